/*
 * Builds the statistics page of the customer history and fills its three boxes: the credit
 * situation of one customer, and the titles and cheques of the whole customer scope held in
 * ORLEX.CLAUSULA_IN under CHAVE = 1. Cria lays out the labels and prepares three queries without
 * opening them; AbrePagina loads the figures through AbreEstatisticas, and Filtrou marks them
 * stale by closing Q_Titulo_Estat. Columns and labels meet by text: a key such as VENCIDOS names
 * the columns QTDE_VENCIDOS and VALOR_VENCIDOS and the labels TIT_VENCIDOS_QTDE and
 * TIT_VENCIDOS_VALOR, so a key must change everywhere at once. Grafico is independent of these
 * figures and opens the product or order chart for two other pages.
 */
#include "collection/HistoricoClienteEstatisticas.h"

#include "collection/U_Grafico_Pedido.h"
#include "collection/U_Grafico_Produto.h"
#include "frame/Consultas.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <cmath>
#include <memory>

namespace orlex::collection {

namespace {

// In these masks the comma asks for thousands separators, a 0 is a digit that is always printed
// and a # one that is dropped when it is not needed. So 7.5 gets two decimals with the money masks
// but a single one with kFormatoMedia.
const QString kFormatoDinheiro = QStringLiteral(",0.00");
const QString kFormatoValorTitulo = QStringLiteral("##,###,##0.00");
const QString kFormatoQuantidade = QStringLiteral("###,###,##0");
const QString kFormatoMedia = QStringLiteral("##,###,##0.##");

// A receivable title (alias T) of a company that participates in credit, that the user may
// see, not left out of the credit figures, and whose commitment is not left out either.
QString TituloContaCredito()
{
    // The fragment opens with AND and names the alias T, so it can stand only after a first
    // condition in a WHERE whose title table is called T.
    return QStringLiteral("   AND EXISTS (SELECT 1 FROM ORLEX_FIS.EMPRESA EC"
                          "                WHERE EC.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
                          "                  AND EC.PARTICIPA_CREDITO_COBRANCA = 1)"
                          "   AND ORLEX.PERMISSAO_EMPRESA(T.CODIGO_EMPRESA) = 1"
                          "   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.CREDITO_EMPRESAS_EXCLUIDAS EX"
                          "                    WHERE EX.CODIGO_EMPRESA = T.CODIGO_EMPRESA)"
                          "   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.CREDITO_EMPENHOS_EXCLUIDOS EE"
                          "                    WHERE EE.CODIGO_EMPENHO = T.CODIGO_EMPENHO)");
}

// One row per title and receipt date of a receipt table: the received value of that date and
// its delay against the due date carried past non-working days; the first date of the title in
// the table also carries the counter 1 and the title's open value.
QString LinhasRecebimento(const QString &tabela)
{
    // R.DATA is a grouping column, so this test may stand beside the SUM in the select list. It is
    // true for one group per title in the table, the earliest receipt date.
    const QString primeira =
        QStringLiteral(
            "R.DATA = (SELECT MIN(R2.DATA) FROM %1 R2"
            "           WHERE R2.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)")
            .arg(tabela);
    // A title with 50 still open that received 100 on the 10th and 30 on the 15th gives two rows:
    // counter 1, received 100, open 50, and counter 0, received 30, open 0. Summing the rows then
    // gives one title, 130 received and 50 open; without the CASE the title and its open value
    // would be counted once per date. The four texts go into a single arg call, which replaces all
    // the markers in one pass and does not scan the inserted SQL again.
    return QStringLiteral(
               "SELECT T.CODIGO_CLIENTE, T.DATA_BAIXA, T.DATA_VENCIMENTO,"
               "       CASE WHEN %2 THEN 1 ELSE 0 END CONTADOR,"
               "       SUM(R.VALOR_LIQUIDO) VALOR_RECEBIDO,"
               "       TRUNC(R.DATA) - ORLEX_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO("
               "           T.CODIGO_EMPRESA, T.DATA_VENCIMENTO) ATRASO,"
               "       CASE WHEN %2 THEN ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
               "           T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) ELSE 0 END VALOR_ABERTO"
               "  FROM ORLEX_FIN.TITULO_RECEBER T"
               "  JOIN %1 R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
               " WHERE %3"
               "%4"
               " GROUP BY T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_CLIENTE, T.CODIGO_EMPRESA,"
               "          T.DATA_BAIXA, T.DATA_VENCIMENTO, R.DATA")
        .arg(tabela, primeira, NoEscopoClientes(QStringLiteral("T.CODIGO_CLIENTE")),
             TituloContaCredito());
}

// The input rows of the titles box: the receipt rows of the three receipt tables, and one row
// per open title without any receipt.
QString LinhasTitulos()
{
    // The arg call at the end belongs to the last literal alone, because a member call binds
    // tighter than +; the three receipt parts arrive already filled in. UNION ALL matters: UNION
    // would merge equal rows of different titles and lose their values. The last part needs its
    // three NOT EXISTS, since an open title with a receipt already brings its open value through
    // the receipt rows. All parts must keep the same columns in the same order.
    return LinhasRecebimento(QStringLiteral("ORLEX_FIN.RECEBIMENTO_TITULO")) +
           QStringLiteral(" UNION ALL ") +
           LinhasRecebimento(QStringLiteral("ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE")) +
           QStringLiteral(" UNION ALL ") +
           LinhasRecebimento(QStringLiteral("ORLEX_FIN.RECEBIMENTO_FATURA")) +
           QStringLiteral(
               " UNION ALL "
               "SELECT T.CODIGO_CLIENTE, T.DATA_BAIXA, T.DATA_VENCIMENTO, 1 CONTADOR,"
               "       0 VALOR_RECEBIDO, NULL ATRASO,"
               "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER,"
               "           SYSDATE) VALOR_ABERTO"
               "  FROM ORLEX_FIN.TITULO_RECEBER T"
               " WHERE %1"
               "   AND T.DATA_BAIXA IS NULL"
               "%2"
               "   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.RECEBIMENTO_TITULO RT"
               "                    WHERE RT.SEQUENCIAL_TITULO_RECEBER = "
               "T.SEQUENCIAL_TITULO_RECEBER)"
               "   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE RC"
               "                    WHERE RC.SEQUENCIAL_TITULO_RECEBER = "
               "T.SEQUENCIAL_TITULO_RECEBER)"
               "   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.RECEBIMENTO_FATURA RF"
               "                    WHERE RF.SEQUENCIAL_TITULO_RECEBER = "
               "T.SEQUENCIAL_TITULO_RECEBER)")
               .arg(NoEscopoClientes(QStringLiteral("T.CODIGO_CLIENTE")), TituloContaCredito());
}

// The open figures add CONTADOR, so they count titles, while the received figures add 1 per row,
// so they count receipt dates: a title due on the 10th and paid in parts on the 12th and the 15th
// adds 2 to QTDE_COM_ATRASO. An open title without receipts has a NULL ATRASO and falls in none of
// the three delay groups. NVL turns the NULL sum of an empty group into 0.
QString SqlTituloEstat()
{
    // This is a value and not a condition, unlike the next two: the statement sums it directly and
    // counts a title when it is not 0. It does not look at DATA_BAIXA; a title with nothing open
    // drops out because its value is 0.
    const QString aVencer = QStringLiteral(
        "CASE WHEN TRUNC(X.DATA_VENCIMENTO) > TRUNC(SYSDATE) THEN X.VALOR_ABERTO ELSE 0 END");
    // TRUNC removes the time of day on both sides, so a title due today is not yet overdue; it
    // belongs to the next condition until the day ends.
    const QString vencido =
        QStringLiteral("X.DATA_BAIXA IS NULL AND TRUNC(X.DATA_VENCIMENTO) < TRUNC(SYSDATE)");
    const QString vincendo =
        QStringLiteral("X.DATA_BAIXA IS NULL AND TRUNC(X.DATA_VENCIMENTO) = TRUNC(SYSDATE)");
    // The markers are filled as %1 the rows, %2 overdue, %3 due today and %4 the value still to
    // fall due; their order in the text differs from their order in the arg call.
    return QStringLiteral(
               "SELECT NVL(SUM(CASE WHEN %2 THEN X.CONTADOR END), 0) QTDE_VENCIDOS,"
               "       NVL(SUM(CASE WHEN %2 THEN X.VALOR_ABERTO END), 0) VALOR_VENCIDOS,"
               "       NVL(SUM(CASE WHEN %4 <> 0 THEN X.CONTADOR END), 0) QTDE_A_VENCER,"
               "       NVL(SUM(%4), 0) VALOR_A_VENCER,"
               "       NVL(SUM(CASE WHEN %3 THEN X.CONTADOR END), 0) QTDE_VINCENDOS,"
               "       NVL(SUM(CASE WHEN %3 THEN X.VALOR_ABERTO END), 0) VALOR_VINCENDOS,"
               "       NVL(SUM(CASE WHEN X.VALOR_ABERTO <> 0 THEN 1 END), 0) QTDE_TOTAL_ABERTO,"
               "       NVL(SUM(X.VALOR_ABERTO), 0) VALOR_TOTAL_ABERTO,"
               "       NVL(SUM(CASE WHEN X.ATRASO > 0 THEN 1 END), 0) QTDE_COM_ATRASO,"
               "       NVL(SUM(CASE WHEN X.ATRASO > 0 THEN X.VALOR_RECEBIDO END), 0) "
               "VALOR_COM_ATRASO,"
               "       NVL(SUM(CASE WHEN X.ATRASO = 0 THEN 1 END), 0) QTDE_EM_DIA,"
               "       NVL(SUM(CASE WHEN X.ATRASO = 0 THEN X.VALOR_RECEBIDO END), 0) VALOR_EM_DIA,"
               "       NVL(SUM(CASE WHEN X.ATRASO < 0 THEN 1 END), 0) QTDE_ANTECIPADOS,"
               "       NVL(SUM(CASE WHEN X.ATRASO < 0 THEN X.VALOR_RECEBIDO END), 0)"
               "           VALOR_ANTECIPADOS,"
               "       NVL(SUM(CASE WHEN X.VALOR_RECEBIDO <> 0 THEN 1 END), 0) "
               "QTDE_TOTAL_RECEBIDOS,"
               "       NVL(SUM(X.VALOR_RECEBIDO), 0) VALOR_TOTAL_RECEBIDOS"
               "  FROM (%1) X")
        .arg(LinhasTitulos(), vencido, vincendo, aVencer);
}

// The cheques (alias C) of the scope in participating companies that the user may see.
QString ChequesDoEscopo()
{
    // Starts at FROM so that the callers can put their own select list before it: the sums of
    // SqlChequeEstat and the list of distinct customers for the average delay. Sharing it keeps
    // both on the same set of cheques.
    return QStringLiteral("  FROM ORLEX_FIN.CHEQUE_PRE C"
                          " WHERE %1"
                          "   AND EXISTS (SELECT 1 FROM ORLEX_FIS.EMPRESA EC"
                          "                WHERE EC.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
                          "                  AND EC.PARTICIPA_CREDITO_COBRANCA = 1)"
                          "   AND ORLEX.PERMISSAO_EMPRESA(C.CODIGO_EMPRESA) = 1")
        .arg(NoEscopoClientes(QStringLiteral("C.CODIGO_CLIENTE")));
}

// Builds one quantity and one value column from each rule. A cheque due today and still open
// counts as VENCIDOS here, whereas a title due today has its own VINCENDOS group; that is why the
// cheque box has no such line.
QString SqlChequeEstat()
{
    struct Regra {
        const char *Nome;
        const char *Condicao;
    };
    // The three delay rules need no test for a missing DATA_BAIXA: comparing with NULL is not true
    // in SQL, so an open cheque matches none of them. A cheque due on the 10th and settled on the
    // 12th counts in COM_ATRASO and again in TOTAL_RECEBIDOS, as the totals overlap their parts.
    const Regra regras[] = {
        {"VENCIDOS", "TRUNC(C.VENCIMENTO) <= TRUNC(SYSDATE) AND C.DATA_BAIXA IS NULL"},
        {"A_VENCER", "TRUNC(C.VENCIMENTO) > TRUNC(SYSDATE) AND C.DATA_BAIXA IS NULL"},
        {"TOTAL_ABERTO", "C.DATA_BAIXA IS NULL"},
        {"COM_ATRASO", "TRUNC(C.VENCIMENTO) < TRUNC(C.DATA_BAIXA)"},
        {"EM_DIA", "TRUNC(C.VENCIMENTO) = TRUNC(C.DATA_BAIXA)"},
        {"ANTECIPADOS", "TRUNC(C.VENCIMENTO) > TRUNC(C.DATA_BAIXA)"},
        {"TOTAL_RECEBIDOS", "C.DATA_BAIXA IS NOT NULL"},
    };
    QStringList colunas;
    for (const Regra &r : regras) {
        colunas << QStringLiteral("NVL(SUM(CASE WHEN %1 THEN 1 END), 0) QTDE_%2")
                       .arg(QLatin1String(r.Condicao), QLatin1String(r.Nome));
        colunas << QStringLiteral("NVL(SUM(CASE WHEN %1 THEN C.VALOR END), 0) VALOR_%2")
                       .arg(QLatin1String(r.Condicao), QLatin1String(r.Nome));
    }
    return QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + ChequesDoEscopo();
}

// The network of the customer of alias A, seen from alias O.
QString NaRede(const QString &o, const QString &a)
{
    // A branch and its headquarters match, and so do two branches with the same CGC_MATRIZ. A NULL
    // CGC_MATRIZ does no harm in the list: the comparison is then unknown instead of true, and a
    // WHERE drops the row.
    return QStringLiteral(
               "(%1.CGC IN (%2.CGC, %2.CGC_MATRIZ) OR %1.CGC_MATRIZ IN (%2.CGC, %2.CGC_MATRIZ))")
        .arg(o, a);
}

// The credit row of one customer (:CODIGO_CLIENTE, the first of the scope). The greatest
// purchase: for a customer without a headquarters, its own titles whose value is the greatest
// among the titles of the scope; with one, the titles of its network whose value is the
// greatest among the titles of the networks of the scope; participating companies only.
QString SqlDadosCredito()
{
    // Written for the alias T, so every subquery that uses it must call its title table T.
    const QString participa = QStringLiteral(
        "EXISTS (SELECT 1 FROM ORLEX_FIS.EMPRESA EC WHERE EC.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
        " AND EC.PARTICIPA_CREDITO_COBRANCA = 1)");
    // The maximum runs over all customers of the scope and not just the one shown. If the shown
    // customer's greatest title is 500 and another customer in the scope has one of 800, no title
    // of the first equals the maximum and, without a headquarters, its MAIOR_COMPRA is 0.
    const QString maiorEscopo =
        QStringLiteral("(SELECT MAX(T.VALOR) FROM ORLEX_FIN.TITULO_RECEBER T WHERE %1 AND %2)")
            .arg(NoEscopoClientes(QStringLiteral("T.CODIGO_CLIENTE")), participa);
    const QString maiorRedes =
        QStringLiteral("(SELECT MAX(T.VALOR) FROM ORLEX_FIN.TITULO_RECEBER T"
                       "  JOIN ORLEX_FIN.CLIENTE O ON O.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
                       " WHERE %1 AND EXISTS (SELECT 1 FROM ORLEX_FIN.CLIENTE K"
                       "  WHERE %2 AND %3))")
            .arg(participa, NoEscopoClientes(QStringLiteral("K.CODIGO_CLIENTE")),
                 NaRede(QStringLiteral("O"), QStringLiteral("K")));
    // Used twice, once for the value and once for its date, so that both come from the same
    // titles. When several titles share the greatest value, the MIN over DATA_EMISSAO takes the
    // earliest one.
    const QString daCompra =
        QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"
                       "  JOIN ORLEX_FIN.CLIENTE O ON O.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
                       " WHERE %1 AND T.VALOR = X.MAXIMO"
                       "   AND (O.CODIGO_CLIENTE = X.CODIGO_CLIENTE"
                       "        OR (X.CGC_MATRIZ IS NOT NULL AND %2))")
            .arg(participa, NaRede(QStringLiteral("O"), QStringLiteral("X")));
    // The inner query X works out MAXIMO so that both purchase subqueries can compare with it. The
    // LEFT JOINs keep the customer's row when it has no matching entity or situation.
    // :processa_maior_exposicao switches MAIOR_ACUMULO and its date between exposure and
    // accumulation, while the two CISP columns stay on the accumulation whatever its value.
    return QStringLiteral(
               "SELECT X.CODIGO_CLIENTE, E.DATA_CADASTRO, S.DESCRICAO SITUACAO_CLIENTE,"
               "       NVL(ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(:CODIGO_CLIENTE), 0) "
               "LIMITE_CREDITO,"
               "       ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_DEBITO_VENCIDO(:CODIGO_CLIENTE) "
               "VENCIDO,"
               "       ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_DEBITO_VINCENDO(:CODIGO_CLIENTE) "
               "VINCENDO,"
               "       ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_DEBITO_A_VENCER(:CODIGO_CLIENTE) "
               "A_VENCER,"
               "       NVL(ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(:CODIGO_CLIENTE), 0)"
               "         - NVL(ORLEX_FIN.PKG_CLIENTE.VALOR_DEBITO(:CODIGO_CLIENTE), 0) "
               "LIMITE_DISPONIVEL,"
               "       NVL((SELECT MAX(T.VALOR) %3), 0) MAIOR_COMPRA,"
               "       (SELECT MIN(T.DATA_EMISSAO) %3) DATA_MAIOR_COMPRA,"
               "       ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_ULTIMA_COMPRA(:CODIGO_CLIENTE) "
               "ULTIMA_COMPRA,"
               "       ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DATA_ULTIMA_COMPRA(:CODIGO_CLIENTE)"
               "         DATA_ULTIMA_COMPRA,"
               "       CASE WHEN :processa_maior_exposicao = 1"
               "            THEN "
               "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_MAIOR_EXPOSICAO(:CODIGO_CLIENTE)"
               "            ELSE "
               "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_MAIOR_ACUMULO(:CODIGO_CLIENTE)"
               "       END MAIOR_ACUMULO,"
               "       CASE WHEN :processa_maior_exposicao = 1"
               "            THEN "
               "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DATA_MAIOR_EXPOSICAO(:CODIGO_CLIENTE)"
               "            ELSE "
               "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DATA_MAIOR_ACUMULO(:CODIGO_CLIENTE)"
               "       END DATA_MAIOR_ACUMULO,"
               "       ORLEX_FIN.PKG_CLIENTE.MEDIA_DIAS_ATRASO(:CODIGO_CLIENTE, 'A') "
               "MEDIA_DIAS_ATRASO,"
               "       ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_MAIOR_ACUMULO(:CODIGO_CLIENTE)"
               "         MAIOR_ACUMULO_CISP,"
               "       ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DATA_MAIOR_ACUMULO(:CODIGO_CLIENTE)"
               "         DATA_MAIOR_ACUMULO_CISP"
               "  FROM (SELECT C.CODIGO_CLIENTE, C.CGC, C.CGC_MATRIZ, C.ID_ENTIDADE,"
               "               C.SEQUENCIAL_SITUACAO_CLIENTE,"
               "               CASE WHEN C.CGC_MATRIZ IS NULL THEN %1 ELSE %2 END MAXIMO"
               "          FROM ORLEX_FIN.CLIENTE C"
               "         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X"
               "  LEFT JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = X.ID_ENTIDADE"
               "  LEFT JOIN ORLEX_FIN.SITUACAO_CLIENTE S"
               "    ON S.SEQUENCIAL_SITUACAO_CLIENTE = X.SEQUENCIAL_SITUACAO_CLIENTE")
        .arg(maiorEscopo, maiorRedes, daCompra);
}

// A missing column and a NULL both read as 0, so a misspelt key shows a zero on the page instead
// of raising an error.
double Numero(TDataSet *d, const char *campo)
{
    TField *f = d->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

TLabel *RotuloEstat(TWinControl *pai, const QString &nome, const QString &texto, int x, int y,
                    int w, bool direita = false)
{
    // Owned by the sheet (the group box's owner), so the page finds its figures by name.
    auto *l = new TLabel(pai->Owner() ? pai->Owner() : pai);
    // Plain captions pass an empty name and stay unnamed; the figures that are filled in later
    // carry a name, because FindComponent has no other way to reach them.
    if (!nome.isEmpty())
        l->SetName(nome);
    l->SetParent(pai);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(texto);
    // Right alignment needs a fixed width, so auto-size goes off first. The bounds are then set
    // again because an auto-sizing label may have taken the width of its caption.
    if (direita) {
        l->SetAutoSize(false);
        l->SetAlignment(taRightJustify);
        l->SetBounds(x, y, w, 16);
    }
    return l;
}

// The sheet is both owner and parent. The labels made by RotuloEstat take the box's owner as
// theirs, so this choice is what puts them in reach of TabSheet7->FindComponent.
TGroupBox *CaixaEstat(TWinControl *pai, const char *nome, const QString &titulo, int x, int w)
{
    auto *g = new TGroupBox(pai);
    g->SetName(QLatin1String(nome));
    g->SetParent(pai);
    g->SetBounds(x, 8, w, 330);
    g->SetCaption(titulo);
    return g;
}

// Chave is the shared part of the column and label names and must match the statements; Titulo is
// what the user reads, held as UTF-8 because of its accents.
struct LinhaCaixa {
    const char *Chave;
    const char *Titulo;
};
// The figure lines of the titles and cheques boxes, under "Em Aberto" and "Recebidos".
const LinhaCaixa kAbertos[] = {{"VENCIDOS", "Vencidos"}, {"A_VENCER", "À Vencer"}};
const LinhaCaixa kRecebidos[] = {{"COM_ATRASO", "Com Atraso"},
                                 {"EM_DIA", "Em dia"},
                                 {"ANTECIPADOS", "Antecipados"},
                                 {"TOTAL_RECEBIDOS", "Total Recebidos"}};

// Fills a titles or cheques box: the section captions, the lines with a quantity and a value
// label each (named <prefix>_<key>_QTDE and <prefix>_<key>_VALOR), and "Média Atraso".
void MontaCaixaQuantidades(TGroupBox *g, const QString &prefixo, bool vincendos)
{
    // The running top of the current line. With Vincendos the lines fall at 60, 80, 100 and 120,
    // Recebidos at 148, its lines at 168 to 228 and the average at 260; without it everything from
    // the open total on moves up by 20. Both fit the box height of 330.
    int y = 20;
    RotuloEstat(g, QString(), QStringLiteral("Quantidade"), 130, y, 70, true);
    RotuloEstat(g, QString(), QStringLiteral("Valor"), 206, y, 110, true);
    // Moves down before it draws, and takes y by reference so that the step carries over to the
    // next call.
    auto linha = [&](const char *chave, const char *titulo) {
        y += 20;
        RotuloEstat(g, QString(), QString::fromUtf8(titulo), 24, y, 100);
        RotuloEstat(g, prefixo + u'_' + QLatin1String(chave) + QStringLiteral("_QTDE"),
                    QStringLiteral("0"), 130, y, 70, true);
        RotuloEstat(g, prefixo + u'_' + QLatin1String(chave) + QStringLiteral("_VALOR"),
                    QStringLiteral("0,00"), 206, y, 110, true);
    };
    y += 20;
    RotuloEstat(g, QString(), QStringLiteral("Em Aberto"), 8, y, 120);
    for (const LinhaCaixa &l : kAbertos)
        linha(l.Chave, l.Titulo);
    if (vincendos)
        linha("VINCENDOS", "Vincendos");
    linha("TOTAL_ABERTO", "Total em Aberto");
    y += 28;
    RotuloEstat(g, QString(), QStringLiteral("Recebidos"), 8, y, 120);
    for (const LinhaCaixa &l : kRecebidos)
        linha(l.Chave, l.Titulo);
    y += 32;
    RotuloEstat(g, QString(), QStringLiteral("Média Atraso"), 8, y, 120);
    RotuloEstat(g, prefixo + QStringLiteral("_MEDIA_ATRASO"), QStringLiteral("0"), 130, y, 70,
                true);
    RotuloEstat(g, QString(), QStringLiteral("Dia(s)"), 206, y, 60);
}

} // namespace

// The statements hold no customer codes: the scope must already be in CLAUSULA_IN when they run,
// and the same text serves for any number of customers. With no rows there, the condition is false
// for every customer and the sums come out as 0.
QString NoEscopoClientes(const QString &colunaCliente)
{
    return colunaCliente +
           QStringLiteral(" IN (SELECT CI.NUMERO FROM ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 1)");
}

// Must run before the other methods of the page. Without a TabSheet7 it stops before any query or
// label is made, which is why the later entry points test for the sheet or for Q_Titulo_Estat.
void TPaginaEstatisticas::Cria(IHistoricoClienteDetalhe &detalhe)
{
    FDetalhe = &detalhe;
    TabSheet7 = detalhe.Pagina(QStringLiteral("TabSheet7"));
    if (!TabSheet7)
        return;
    Q_Titulo_Estat =
        orlex::frame::NovaConsulta(TabSheet7, QStringLiteral("Q_Titulo_Estat"), {SqlTituloEstat()});
    Q_Cheque_Estat =
        orlex::frame::NovaConsulta(TabSheet7, QStringLiteral("Q_Cheque_Estat"), {SqlChequeEstat()});
    Q_DadosCredito = orlex::frame::NovaConsulta(TabSheet7, QStringLiteral("Q_DadosCredito"),
                                                {SqlDadosCredito()});

    TGroupBox *credito =
        CaixaEstat(TabSheet7, "gbSituacaoCredito", QStringLiteral("Situação de Crédito"), 8, 360);
    // CampoData names the date column shown beside the figure, or is nullptr when the line has
    // none.
    struct LinhaCredito {
        const char *Campo;
        const char *Titulo;
        const char *CampoData;
    };
    const LinhaCredito linhas[] = {
        {"DATA_CADASTRO", "Cliente desde", nullptr},
        {"SITUACAO_CLIENTE", "Situação", nullptr},
        {"LIMITE_CREDITO", "Limite de Crédito", nullptr},
        {"VENCIDO", "Vencido", nullptr},
        {"VINCENDO", "Vincendo", nullptr},
        {"A_VENCER", "A Vencer", nullptr},
        {"LIMITE_DISPONIVEL", "Limite Disponível", nullptr},
        {"MAIOR_COMPRA", "Maior Compra", "DATA_MAIOR_COMPRA"},
        {"ULTIMA_COMPRA", "Última Compra", "DATA_ULTIMA_COMPRA"},
        {"MAIOR_ACUMULO", "Maior Acúmulo", "DATA_MAIOR_ACUMULO"},
    };
    int y = 24;
    for (const LinhaCredito &l : linhas) {
        TLabel *titulo = RotuloEstat(credito, QString(), QString::fromUtf8(l.Titulo), 8, y, 120);
        // The pointer is kept because this caption changes with the company's parameter;
        // RotulaMaiorAcumulo rewrites it.
        if (QLatin1String(l.Campo) == QLatin1String("MAIOR_ACUMULO")) {
            titulo->SetName(QStringLiteral("lblMaiorAcumulo"));
            lblMaiorAcumulo = titulo;
        }
        // A figure with a date beside it gets 110 pixels, leaving room for the date at 256; the
        // others get 220. Amounts are aligned to the right, the date and the situation text to the
        // left.
        RotuloEstat(credito, QStringLiteral("CRED_") + QLatin1String(l.Campo), QString(), 130, y,
                    l.CampoData ? 110 : 220,
                    !QLatin1String(l.Campo).startsWith(u"DATA_") &&
                        QLatin1String(l.Campo) != u"SITUACAO_CLIENTE");
        if (l.CampoData)
            RotuloEstat(credito, QStringLiteral("CRED_") + QLatin1String(l.CampoData), QString(),
                        256, y, 90);
        y += 24;
    }
    // Ten lines of 24 starting at 24 end at 264, so the average stands at 272, inside the box.
    y += 8;
    RotuloEstat(credito, QString(), QStringLiteral("Média Atraso"), 8, y, 120);
    RotuloEstat(credito, QStringLiteral("CRED_MEDIA_DIAS_ATRASO"), QString(), 130, y, 110, true);
    RotuloEstat(credito, QString(), QStringLiteral("Dia(s)"), 256, y, 60);

    // The flag must agree with the statements: SqlTituloEstat has VINCENDOS columns and
    // SqlChequeEstat has none. The boxes start at 8, 376 and 714, each 8 pixels after the end of
    // the one before.
    MontaCaixaQuantidades(CaixaEstat(TabSheet7, "gbTitulos", QStringLiteral("Títulos"), 376, 330),
                          QStringLiteral("TIT"), true);
    MontaCaixaQuantidades(
        CaixaEstat(TabSheet7, "gbCheques", QStringLiteral("Cheques Pré"), 714, 330),
        QStringLiteral("CHE"), false);
}

// Read from the database at each call, so a changed parameter takes effect without rebuilding the
// page. A missing row or a NULL gives 0, which selects the accumulation.
int TPaginaEstatisticas::ProcessaMaiorExposicao() const
{
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT PROCESSA_MAIOR_EXPOSICAO FROM ORLEX_VEN.PARAMETROS"
                        " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetAsFloat(FDetalhe ? FDetalhe->EmpresaPadrao().toDouble() : 0.0);
    q->Open();
    const int valor = q->IsEmpty() || q->Fields(0)->IsNull() ? 0 : q->Fields(0)->AsInteger();
    q->Close();
    return valor;
}

// Tests for exactly 1, as the CASE in SqlDadosCredito does, so that the caption names the figure
// the query returns; a value of 2 would mean accumulation in both places.
void TPaginaEstatisticas::RotulaMaiorAcumulo()
{
    if (lblMaiorAcumulo)
        lblMaiorAcumulo->SetCaption(ProcessaMaiorExposicao() == 1
                                        ? QStringLiteral("Maior Exposição")
                                        : QStringLiteral("Maior Acúmulo"));
}

// The caption is refreshed from here and not by AbreEstatisticas, which reads the parameter
// separately for the figures.
void TPaginaEstatisticas::DepoisDoPeriodo()
{
    RotulaMaiorAcumulo();
}

// Closing this one query is enough to mark the page stale, as AbrePagina tests no other and
// AbreEstatisticas reopens all three. The labels keep the old figures until then.
void TPaginaEstatisticas::Filtrou()
{
    if (Q_Titulo_Estat)
        Q_Titulo_Estat->Close();
}

// Called for any page and ignores the others. Once loaded, the page is not queried again until
// Filtrou closes the query or forcada asks for it, which spares the heavy statements when the user
// switches between pages.
void TPaginaEstatisticas::AbrePagina(TTabSheet *pagina, bool forcada)
{
    if (!TabSheet7 || pagina != TabSheet7)
        return;
    if (forcada || !Q_Titulo_Estat->Active())
        AbreEstatisticas();
}

void TPaginaEstatisticas::AbreEstatisticas()
{
    if (!Q_Titulo_Estat)
        return;
    // The titles box: its sums, and the average delay of the customers of its rows, each
    // customer weighed by its rows.
    Q_Titulo_Estat->Close();
    Q_Titulo_Estat->Open();
    {
        // Groups the same rows that feed the sums, so the weight of a customer is its number of
        // receipt rows and open titles, not its number of titles.
        auto porCliente = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT X.CODIGO_CLIENTE, COUNT(*) LINHAS FROM (") + LinhasTitulos() +
             QStringLiteral(") X GROUP BY X.CODIGO_CLIENTE")});
        auto media = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT ORLEX_FIN.PKG_CLIENTE.MEDIA_DIAS_ATRASO(:CODIGO_CLIENTE, 'T')"
                            " FROM DUAL")});
        porCliente->Open();
        double soma = 0;
        double linhas = 0;
        for (; !porCliente->Eof(); porCliente->Next()) {
            // One query serves all customers, so it has to be closed before it gets the next code
            // and then opened again.
            media->Close();
            media->ParamByName(QStringLiteral("CODIGO_CLIENTE"))
                ->SetAsFloat(porCliente->Fields(0)->AsFloat());
            media->Open();
            const double n = porCliente->Fields(1)->AsFloat();
            // Customer A with 3 rows and an average of 10, and B with 1 row and an average of 2,
            // give (30 + 2) / 4 = 8. A NULL average counts as 0 but still keeps its weight.
            soma += n * (media->Fields(0)->IsNull() ? 0.0 : media->Fields(0)->AsFloat());
            linhas += n;
        }
        // Rounds to two decimals: 10 over 3 rows becomes 333.33, then 333, then 3.33. An empty
        // scope gives 0 instead of a division by zero.
        MediaAtrasoTitulos = linhas > 0 ? std::round(soma / linhas * 100.0) / 100.0 : 0.0;
    }
    // The cheques box: its sums, and the average delay over the customers with cheques.
    Q_Cheque_Estat->Close();
    Q_Cheque_Estat->Open();
    {
        auto clientes = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT DISTINCT C.CODIGO_CLIENTE") + ChequesDoEscopo()});
        auto media = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT ORLEX_FIN.PKG_CLIENTE.MEDIA_DIAS_ATRASO(:CODIGO_CLIENTE, 'C')"
                            " FROM DUAL")});
        clientes->Open();
        double soma = 0;
        int quantos = 0;
        for (; !clientes->Eof(); clientes->Next()) {
            media->Close();
            media->ParamByName(QStringLiteral("CODIGO_CLIENTE"))
                ->SetAsFloat(clientes->Fields(0)->AsFloat());
            media->Open();
            // Here every customer weighs the same, however many cheques it has: averages of 10 and
            // 2 give 6. A NULL counts as 0 and the customer is still part of the divisor.
            soma += media->Fields(0)->IsNull() ? 0.0 : media->Fields(0)->AsFloat();
            ++quantos;
        }
        MediaAtrasoCheques = quantos > 0 ? std::round(soma / quantos * 100.0) / 100.0 : 0.0;
    }
    // The credit box: the first customer of the scope.
    Q_DadosCredito->Close();
    {
        // The first customer is the one with the lowest code. MIN returns a row even for an empty
        // scope, with NULL in it; the credit query then finds no customer and MostraCredito clears
        // its labels.
        auto primeiro = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT MIN(CI.NUMERO) FROM ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 1")});
        primeiro->Open();
        Q_DadosCredito->ParamByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetValue(primeiro->Fields(0)->AsVariant());
    }
    // Both parameters have to be set before the query opens, as they decide which customer is read
    // and which accumulation is returned.
    Q_DadosCredito->ParamByName(QStringLiteral("processa_maior_exposicao"))
        ->SetAsInteger(ProcessaMaiorExposicao());
    Q_DadosCredito->Open();
    // The formats are set before MostraCredito runs because it takes the amounts from DisplayText,
    // which applies them.
    for (const char *campo :
         {"LIMITE_CREDITO", "VENCIDO", "VINCENDO", "A_VENCER", "LIMITE_DISPONIVEL", "MAIOR_COMPRA",
          "ULTIMA_COMPRA", "MAIOR_ACUMULO", "MAIOR_ACUMULO_CISP"})
        if (TField *f = Q_DadosCredito->FindField(QLatin1String(campo)))
            f->SetDisplayFormat(kFormatoDinheiro);
    if (TField *f = Q_DadosCredito->FindField(QStringLiteral("MEDIA_DIAS_ATRASO")))
        f->SetDisplayFormat(kFormatoMedia);
    // Shown last, when the three queries are open and both averages are worked out; the labels are
    // filled from nothing else.
    MostraTitulos();
    MostraCheques();
    MostraCredito();
}

void TPaginaEstatisticas::MostraCredito()
{
    auto rotulo = [this](const QString &nome) {
        return dynamic_cast<TLabel *>(TabSheet7->FindComponent(nome));
    };
    // Without a row the loop still runs and empties every label, so figures of an earlier customer
    // do not stay on the page.
    const bool linha = Q_DadosCredito->Active() && !Q_DadosCredito->IsEmpty();
    for (const char *campo :
         {"DATA_CADASTRO", "SITUACAO_CLIENTE", "LIMITE_CREDITO", "VENCIDO", "VINCENDO", "A_VENCER",
          "LIMITE_DISPONIVEL", "MAIOR_COMPRA", "DATA_MAIOR_COMPRA", "ULTIMA_COMPRA",
          "DATA_ULTIMA_COMPRA", "MAIOR_ACUMULO", "DATA_MAIOR_ACUMULO", "MEDIA_DIAS_ATRASO"}) {
        TLabel *l = rotulo(QStringLiteral("CRED_") + QLatin1String(campo));
        if (!l)
            continue;
        QString texto;
        if (linha) {
            // FieldByName raises on an unknown name where FindField answers null, so each name in
            // the list above must remain a column of SqlDadosCredito.
            TField *f = Q_DadosCredito->FieldByName(QLatin1String(campo));
            // The DATA_ prefix decides how a value is shown: such columns are read as dates and
            // the rest through their display format. A NULL leaves the label blank and not at 0.
            if (!f->IsNull())
                texto = QLatin1String(campo).startsWith(u"DATA_")
                            ? FormatDateTime(QStringLiteral("dd/mm/yyyy"), f->AsDateTime())
                            : f->DisplayText();
        }
        l->SetCaption(texto);
    }
}

// Copies the single row of sums into the labels. The list must hold the keys that SqlTituloEstat
// returns and MontaCaixaQuantidades has drawn; a key without a label is skipped silently.
void TPaginaEstatisticas::MostraTitulos()
{
    for (const char *chave : {"VENCIDOS", "A_VENCER", "VINCENDOS", "TOTAL_ABERTO", "COM_ATRASO",
                              "EM_DIA", "ANTECIPADOS", "TOTAL_RECEBIDOS"}) {
        const QString k = QLatin1String(chave);
        // The pointer from constData belongs to a temporary that lives until the end of the whole
        // statement, long enough for Numero. Keeping it in a variable for a later statement would
        // leave it dangling.
        if (auto *l = dynamic_cast<TLabel *>(
                TabSheet7->FindComponent(QStringLiteral("TIT_") + k + QStringLiteral("_QTDE"))))
            l->SetCaption(FormatFloat(
                kFormatoQuantidade, Numero(Q_Titulo_Estat, ("QTDE_" + k).toLatin1().constData())));
        if (auto *l = dynamic_cast<TLabel *>(
                TabSheet7->FindComponent(QStringLiteral("TIT_") + k + QStringLiteral("_VALOR"))))
            l->SetCaption(
                FormatFloat(kFormatoValorTitulo,
                            Numero(Q_Titulo_Estat, ("VALOR_" + k).toLatin1().constData())));
    }
    // The average is no column of the query; it comes from the member that AbreEstatisticas worked
    // out.
    if (auto *l =
            dynamic_cast<TLabel *>(TabSheet7->FindComponent(QStringLiteral("TIT_MEDIA_ATRASO"))))
        l->SetCaption(FormatFloat(kFormatoMedia, MediaAtrasoTitulos));
}

// Works like MostraTitulos, without VINCENDOS, which has neither a column nor a label for cheques.
void TPaginaEstatisticas::MostraCheques()
{
    for (const char *chave : {"VENCIDOS", "A_VENCER", "TOTAL_ABERTO", "COM_ATRASO", "EM_DIA",
                              "ANTECIPADOS", "TOTAL_RECEBIDOS"}) {
        const QString k = QLatin1String(chave);
        if (auto *l = dynamic_cast<TLabel *>(
                TabSheet7->FindComponent(QStringLiteral("CHE_") + k + QStringLiteral("_QTDE"))))
            l->SetCaption(FormatFloat(
                kFormatoQuantidade, Numero(Q_Cheque_Estat, ("QTDE_" + k).toLatin1().constData())));
        if (auto *l = dynamic_cast<TLabel *>(
                TabSheet7->FindComponent(QStringLiteral("CHE_") + k + QStringLiteral("_VALOR"))))
            l->SetCaption(FormatFloat(
                kFormatoDinheiro, Numero(Q_Cheque_Estat, ("VALOR_" + k).toLatin1().constData())));
    }
    if (auto *l =
            dynamic_cast<TLabel *>(TabSheet7->FindComponent(QStringLiteral("CHE_MEDIA_ATRASO"))))
        l->SetCaption(FormatFloat(kFormatoMedia, MediaAtrasoCheques));
}

// Returns what the label shows at the moment, already formatted, and does not load anything. An
// unknown name, or a page that was not built, gives an empty text.
QString TPaginaEstatisticas::Texto(const QString &nomeComponente) const
{
    if (!TabSheet7)
        return QString();
    auto *l = dynamic_cast<TLabel *>(TabSheet7->FindComponent(nomeComponente));
    return l ? l->Caption() : QString();
}

// Answers false when the page has no chart, and true after the chart window has been shown and
// closed. The pages are told apart by component name, so renaming either sheet would turn its
// chart off.
bool TPaginaEstatisticas::Grafico(TTabSheet *pagina)
{
    if (!FDetalhe || !pagina)
        return false;
    const QString nome = pagina->Name();
    if (nome != u"TabSheet6" && nome != u"TabSheet3")
        return false;
    TDataSet *cliente = FDetalhe->Cliente();
    TField *razao = cliente ? cliente->FindField(QStringLiteral("RAZAO_SOCIAL")) : nullptr;
    // QDate writes the month as MM, since mm means minutes there; FormatDateTime in MostraCredito
    // takes mm for the month. A customer without the RAZAO_SOCIAL field leaves the name blank and
    // does not stop the chart.
    const QString titulo = QStringLiteral("Cliente: ") + (razao ? razao->AsString() : QString()) +
                           QStringLiteral(" - Periodo: ") +
                           FDetalhe->DataInicial().toString(QStringLiteral("dd/MM/yyyy")) +
                           QStringLiteral(" a ") +
                           FDetalhe->DataFinal().toString(QStringLiteral("dd/MM/yyyy"));
    // The product chart is fed from the dataset the screen already holds, whereas the order chart
    // further down runs a query of its own. In both cases the unique_ptr destroys the window once
    // ShowModal returns.
    if (nome == u"TabSheet6") {
        std::unique_ptr<TF_Grafico_Produto> janela(TF_Grafico_Produto::Create(FDetalhe->Janela()));
        janela->Carrega(FDetalhe->Produtos());
        janela->DefineTitulo(titulo);
        janela->ShowModal();
        return true;
    }
    // Company and period have to be set before AbreGrafico. EncodeDate gives midnight, so DATA_FIM
    // carries the start of the last day and not its end.
    std::unique_ptr<TF_Grafico_Pedido> janela(TF_Grafico_Pedido::Create(FDetalhe->Janela()));
    janela->QueryGrafico->ParamByName(QStringLiteral("EMPRESA"))
        ->SetAsInteger(int(FDetalhe->EmpresaPadrao().toDouble()));
    janela->QueryGrafico->ParamByName(QStringLiteral("DATA_INI"))
        ->SetAsDateTime(EncodeDate(FDetalhe->DataInicial().year(), FDetalhe->DataInicial().month(),
                                   FDetalhe->DataInicial().day()));
    janela->QueryGrafico->ParamByName(QStringLiteral("DATA_FIM"))
        ->SetAsDateTime(EncodeDate(FDetalhe->DataFinal().year(), FDetalhe->DataFinal().month(),
                                   FDetalhe->DataFinal().day()));
    janela->AbreGrafico();
    janela->DefineTitulo(titulo);
    janela->ShowModal();
    return true;
}

// Hands over a factory and not a page, so that each call makes a new TPaginaEstatisticas with its
// own queries and labels, owned by whoever called it.
void RegistraPaginaEstatisticas()
{
    RegistraPaginaHistorico(QStringLiteral("Estatísticas"),
                            [] { return std::make_unique<TPaginaEstatisticas>(); });
}

} // namespace orlex::collection

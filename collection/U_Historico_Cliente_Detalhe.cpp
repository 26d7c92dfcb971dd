/*
 * Shows one customer's history in tabbed pages, with separate windows for the items of an invoice
 * and the comments on a title or cheque. DefineAbertura hands over the customer data set, then
 * FormShow sets the default period and calls B_ExecutarClick. That handler writes the chosen
 * customers into key list 1 of ORLEX.CLAUSULA_IN, closes the order, title and product queries and
 * refills the page in view. These queries read the list through EscopoClientes, so it must be
 * rebuilt before they open. Pages registered elsewhere are created in FormCreate and told of each
 * stage in the same sequence.
 */
#include "collection/U_Historico_Cliente_Detalhe.h"

#include "collection/U_Cheque_Detalhe.h"
#include "frame/C_EntryGrid2.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "partners/ClienteInterface.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TituloReceberInterface.h"

#include <cmath>
#include <memory>

ORLEX_HANDLERS(TF_Historico_Cliente_Detalhe, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormClose), ORLEX_HANDLER(B_ExecutarClick),
               ORLEX_HANDLER(ckbxConsiderarRedeClick), ORLEX_HANDLER(PageControl1Change),
               ORLEX_HANDLER(cb_LiquidadosClick), ORLEX_HANDLER(cb_EmAbertoClick),
               ORLEX_HANDLER(cbAtrasadoClick), ORLEX_HANDLER(DBGridTituloGetCellColors),
               ORLEX_HANDLER(GridTitleClick), ORLEX_HANDLER(DBGridProdutosKeyPress),
               ORLEX_HANDLER(DBGridPedidoDblClick), ORLEX_HANDLER(B_Detalhes_Itens_NotasClick),
               ORLEX_HANDLER(B_ComentarioClick), ORLEX_HANDLER(bt_GraficoClick),
               ORLEX_HANDLER(b_detalheClick), ORLEX_HANDLER(SpeedButton1Click),
               ORLEX_HANDLER(b_analiseClick))

ORLEX_HANDLERS(TF_Historico_Cliente_Detalhe_Notas, ORLEX_HANDLER(FormShow))

ORLEX_HANDLERS(TF_Consulta_Titulo_Receber_Comentarios_Historico)

namespace {

using orlex::frame::NovaConsulta;

// Key list 1 of ORLEX.CLAUSULA_IN: the customers the history's customer-wide pages read.
constexpr int ChaveClienteHistorico = 1;
// Used for money and percentages: 1234.5 is shown with two decimals, while the count format below
// has none.
const QString FormatoValorHistorico = QStringLiteral("##,###,##0.00");
const QString FormatoContagemHistorico = QStringLiteral("##,###,##0");

// The owner frees the source. A null data set is accepted: DS_Cliente is created that way and gets
// its data in DefineAbertura.
TDataSource *FonteHistorico(TComponent *owner, const char *nome, TDataSet *dados)
{
    auto *ds = new TDataSource(owner);
    ds->SetName(QLatin1String(nome));
    ds->SetDataSet(dados);
    return ds;
}

// The display format of each named field that the data set has.
void FormataCamposHistorico(TDataSet *ds, std::initializer_list<const char *> campos,
                            const QString &formato)
{
    // FindField gives null for a name the data set lacks, so such a name is skipped instead of
    // stopping the opening of the query.
    for (const char *campo : campos)
        if (TField *f = ds->FindField(QLatin1String(campo)))
            f->SetDisplayFormat(formato);
}

// A colour from its red, green and blue parts (0x00BBGGRR).
constexpr TColor CorHistorico(int r, int g, int b)
{
    // Red goes in the lowest byte: (255, 74, 74) becomes 0x004A4AFF, not 0xFF4A4A as in web
    // notation.
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// A TDateTime counts days from 30 December 1899 with the time as the fraction. The floor drops the
// time: 2.75 is two days after the base, 1 January 1900.
QDate ParaQDate(TDateTime data)
{
    return QDate(1899, 12, 30).addDays(qint64(std::floor(data)));
}

// The customer scope of a customer-wide query.
const QString EscopoClientes =
    QStringLiteral("(SELECT CI.NUMERO FROM ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 1)");

// One row set of the titles union: what each set keeps of the period and the three boxes.
QStringList FiltroTitulos(const QString &baixa, const QString &vencimento)
{
    // The boxes are joined by OR and the period by AND, so a row needs at least one box and a due
    // date inside the period; with no box checked nothing comes back. The open box already covers
    // overdue rows, so the range of days narrows the result only while that box is off. With days
    // 5 to 15, an unsettled title due 10 days ago passes the third branch. A row without a due
    // date fails the BETWEEN and is left out.
    return {
        QStringLiteral("           AND ((:LIQUIDADOS = 1 AND %1 IS NOT NULL)").arg(baixa),
        QStringLiteral("                OR (:ABERTOS = 1 AND %1 IS NULL)").arg(baixa),
        QStringLiteral("                OR (:ATRASADOS = 1 AND %1 IS NULL").arg(baixa),
        QStringLiteral("                    AND TRUNC(SYSDATE) - %1 BETWEEN :dia_inicial AND"
                       " :dia_final))")
            .arg(vencimento),
        QStringLiteral("           AND %1 BETWEEN :Data_Ini AND :Data_Fim").arg(vencimento),
    };
}

// Receivable titles of the scope, billed (with a relationship row) or not.
QStringList ConjuntoTitulos(bool faturados)
{
    // UNION ALL matches columns by position, so this list and the one in ConjuntoCheques must keep
    // the same order and compatible types. Titles have no return, and the CASTs give the two empty
    // columns the type that the returned cheques put there. A column added here has to be added
    // there at the same place.
    QStringList sql = {
        QStringLiteral("        SELECT 'TIT' TIPO, T.SEQUENCIAL_TITULO_RECEBER CHAVE,"
                       " T.CODIGO_CLIENTE, T.CODIGO_EMPRESA,"),
        QStringLiteral("               T.DATA_VENCIMENTO, T.NUMERO_TITULO, ET.CODIGO_ESPECIE,"
                       " T.DATA_EMISSAO,"),
        QStringLiteral("               T.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL"
                       " RAZAO_SOCIAL_REPRESENTANTE, T.VALOR, T.DATA_BAIXA,"),
        QStringLiteral("               ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO("
                       "T.SEQUENCIAL_TITULO_RECEBER, SYSDATE, T.CODIGO_INDICE) VALOR_RECEBIDO,"),
        QStringLiteral("               T.SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("               ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO("
                       "T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR_ATUALIZADO,"),
        QStringLiteral("               ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                       "T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR_ABERTO,"),
        QStringLiteral("               CAST(NULL AS DATE) DATA_DEVOLUCAO, CAST(NULL AS"
                       " VARCHAR2(60)) MOTIVO_DEVOLUCAO,"),
        QStringLiteral("               TB.DESCRICAO DESCRICAO_BAIXA,"),
    };
    // A billed title finds its invoice through the relationship row, by the invoice itself or by
    // its order; an unbilled one uses its own invoice key. MAX keeps the subquery to one value,
    // since Oracle raises an error when a scalar subquery returns several rows.
    if (faturados)
        sql << QStringLiteral("               (SELECT MAX(NS.NOTA_SAIDA)")
            << QStringLiteral("                  FROM ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER RT")
            << QStringLiteral("                  JOIN ORLEX_MAT.NOTA_SAIDA NS")
            << QStringLiteral("                    ON NS.SEQUENCIAL_NOTA_SAIDA ="
                              " RT.SEQUENCIAL_NOTA_SAIDA")
            << QStringLiteral("                    OR NS.SEQUENCIAL_PEDIDO = RT.SEQUENCIAL_PEDIDO")
            << QStringLiteral("                 WHERE RT.SEQUENCIAL_TITULO_RECEBER ="
                              " T.SEQUENCIAL_TITULO_RECEBER) NOTA_SAIDA");
    else
        sql << QStringLiteral("               (SELECT MAX(NS.NOTA_SAIDA) FROM ORLEX_MAT.NOTA_SAIDA"
                              " NS")
            << QStringLiteral("                 WHERE NS.SEQUENCIAL_NOTA_SAIDA ="
                              " T.SEQUENCIAL_NOTA_SAIDA) NOTA_SAIDA");
    // The left joins keep titles that have no kind, agent or settlement type. A company must be
    // both permitted to the user and taking part in credit and collection. EXISTS and NOT EXISTS
    // split the titles into two sets with nothing in common, so the UNION ALL in SqlTitulos cannot
    // bring a title twice. In the scope line the + binds before the <<, so the condition and its
    // subquery form one line of the text.
    sql << QStringLiteral("          FROM ORLEX_FIN.TITULO_RECEBER T")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET"
                          " ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.REPRESENTANTE R"
                          " ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.TIPO_BAIXA TB"
                          " ON TB.CODIGO_TIPO_BAIXA = T.CODIGO_TIPO_BAIXA")
        << QStringLiteral("         WHERE T.CODIGO_CLIENTE IN ") + EscopoClientes
        << QStringLiteral("           AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM"
                          " ORLEX.EMPRESAS_PERMITIDAS EP)")
        << QStringLiteral("           AND T.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM"
                          " ORLEX_FIS.EMPRESA E WHERE E.PARTICIPA_CREDITO_COBRANCA = 1)")
        << (faturados ? QStringLiteral("           AND EXISTS")
                      : QStringLiteral("           AND NOT EXISTS"))
        << QStringLiteral("               (SELECT 1 FROM ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER"
                          " RT")
        << QStringLiteral("                 WHERE RT.SEQUENCIAL_TITULO_RECEBER ="
                          " T.SEQUENCIAL_TITULO_RECEBER)");
    // The filter opens with AND, so it can only follow the WHERE conditions above.
    sql << FiltroTitulos(QStringLiteral("T.DATA_BAIXA"), QStringLiteral("T.DATA_VENCIMENTO"));
    // The result is a bare SELECT without ORDER BY, ready to be placed between UNION ALL lines.
    return sql;
}

// Received cheques of the scope, never returned or returned (with their latest return).
QStringList ConjuntoCheques(bool devolvidos)
{
    // The columns follow the order of ConjuntoTitulos. The cheque number fills both CHAVE and
    // SEQUENCIAL_TITULO_RECEBER, so a number alone does not tell a title from a cheque: code that
    // uses the row must look at TIPO first, as B_ComentarioClick and b_detalheClick do.
    QStringList sql = {
        QStringLiteral("        SELECT 'CHE' TIPO, C.SEQUENCIAL_CHEQUE_PRE CHAVE,"
                       " C.CODIGO_CLIENTE, C.CODIGO_EMPRESA,"),
        QStringLiteral("               C.VENCIMENTO DATA_VENCIMENTO, C.NUMERO_CHEQUE"
                       " NUMERO_TITULO, 'CHE' CODIGO_ESPECIE, C.DATA DATA_EMISSAO,"),
        QStringLiteral("               C.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL"
                       " RAZAO_SOCIAL_REPRESENTANTE, C.VALOR, C.DATA_BAIXA,"),
        QStringLiteral("               C.VALOR_BAIXADO VALOR_RECEBIDO,"
                       " C.SEQUENCIAL_CHEQUE_PRE SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("               ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO("
                       "C.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE)) VALOR_ATUALIZADO,"),
        QStringLiteral("               ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO("
                       "C.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE)) VALOR_ABERTO,"),
    };
    // DATA_DEVOLUCAO does more than show a date: the titles grid takes a filled value as the sign
    // of a returned cheque and changes the font colour.
    if (devolvidos)
        sql << QStringLiteral("               M.DATA DATA_DEVOLUCAO, MD.DESCRICAO"
                              " MOTIVO_DEVOLUCAO,");
    else
        sql << QStringLiteral("               CAST(NULL AS DATE) DATA_DEVOLUCAO, CAST(NULL AS"
                              " VARCHAR2(60)) MOTIVO_DEVOLUCAO,");
    sql << QStringLiteral("               TB.DESCRICAO DESCRICAO_BAIXA,")
        << QStringLiteral("               (SELECT MAX(NSC.NOTA_SAIDA) FROM"
                          " ORLEX_VEN.NOTA_SAIDA_CHEQUE NSC")
        << QStringLiteral("                 WHERE NSC.SEQUENCIAL_CHEQUE_PRE ="
                          " C.SEQUENCIAL_CHEQUE_PRE) NOTA_SAIDA")
        << QStringLiteral("          FROM ORLEX_FIN.CHEQUE_PRE C");
    // Example: returns with bank movement 5 and id 10, movement 5 and id 12, and no movement and
    // id 13. NVL turns the missing movement into 0, so id 13 loses to the fives, and id 12 beats
    // id 10 on the tie. Only id 12 is left. Without the second comparison both fives would stay
    // and the cheque would count twice in the totals.
    if (devolvidos)
        // The latest return: the greatest bank movement, the latest recorded among equal ones,
        // so that a cheque returned twice comes once.
        sql << QStringLiteral("          JOIN ORLEX_FIN.MOVIMENTO_CHEQUE_PRE M")
            << QStringLiteral("            ON M.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE"
                              " AND M.TIPO = 2")
            << QStringLiteral("           AND NOT EXISTS (SELECT 1 FROM"
                              " ORLEX_FIN.MOVIMENTO_CHEQUE_PRE M2")
            << QStringLiteral("                WHERE M2.SEQUENCIAL_CHEQUE_PRE ="
                              " M.SEQUENCIAL_CHEQUE_PRE AND M2.TIPO = 2")
            << QStringLiteral("                  AND (NVL(M2.SEQUENCIAL_MOVIMENTO_BANCARIO, 0) >"
                              " NVL(M.SEQUENCIAL_MOVIMENTO_BANCARIO, 0)")
            << QStringLiteral("                       OR (NVL(M2.SEQUENCIAL_MOVIMENTO_BANCARIO, 0)"
                              " = NVL(M.SEQUENCIAL_MOVIMENTO_BANCARIO, 0)")
            << QStringLiteral("                           AND M2.ID_MOVIMENTO_CHEQUE_PRE >"
                              " M.ID_MOVIMENTO_CHEQUE_PRE)))")
            << QStringLiteral("          LEFT JOIN ORLEX_FIN.MOTIVO_DEVOLUCAO MD"
                              " ON MD.CODIGO_MOTIVO_DEVOLUCAO = M.CODIGO_MOTIVO_DEVOLUCAO");
    // The reason, agent and settlement joins are left joins, so a cheque is not lost for lack of a
    // description. The company conditions repeat those of the titles, which keeps both kinds of
    // row under the same limits.
    sql << QStringLiteral("          LEFT JOIN ORLEX_FIN.REPRESENTANTE R"
                          " ON R.CODIGO_REPRESENTANTE = C.CODIGO_REPRESENTANTE")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.TIPO_BAIXA TB"
                          " ON TB.CODIGO_TIPO_BAIXA = C.CODIGO_TIPO_BAIXA")
        << QStringLiteral("         WHERE C.CODIGO_CLIENTE IN ") + EscopoClientes
        << QStringLiteral("           AND C.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM"
                          " ORLEX.EMPRESAS_PERMITIDAS EP)")
        << QStringLiteral("           AND C.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM"
                          " ORLEX_FIS.EMPRESA E WHERE E.PARTICIPA_CREDITO_COBRANCA = 1)");
    // This is the exact opposite of the join on TIPO = 2 above, so a cheque falls into one of the
    // two sets and not into both.
    if (!devolvidos)
        sql << QStringLiteral("           AND NOT EXISTS (SELECT 1 FROM"
                              " ORLEX_FIN.MOVIMENTO_CHEQUE_PRE M")
            << QStringLiteral("                WHERE M.SEQUENCIAL_CHEQUE_PRE ="
                              " C.SEQUENCIAL_CHEQUE_PRE AND M.TIPO = 2)");
    // Cheques name their due date VENCIMENTO. The filter needs the real column, because an alias
    // of the SELECT list cannot be used in the WHERE of the same query.
    sql << FiltroTitulos(QStringLiteral("C.DATA_BAIXA"), QStringLiteral("C.VENCIMENTO"));
    return sql;
}

// Joins the four row sets into the text of Q_Titulo. The count and sums are window functions, so
// each row carries the totals of the whole result and no second query is needed; with no rows
// there is no row to read the totals from either.
QStringList SqlTitulos()
{
    QStringList sql = {
        QStringLiteral("SELECT /*PRG Historico Cliente*/ X.*,"),
        QStringLiteral("       COUNT(*) OVER () QUANTIDADE_TITULO,"),
        QStringLiteral("       SUM(X.VALOR) OVER () VALOR_TOTAL_TITULO,"),
        QStringLiteral("       SUM(X.VALOR_ABERTO) OVER () TOTAL_ABERTO"),
        QStringLiteral("  FROM ("),
    };
    // The ORDER BY stands outside the union and therefore sorts titles and cheques together,
    // latest due date first.
    sql << ConjuntoTitulos(true) << QStringLiteral("        UNION ALL") << ConjuntoTitulos(false)
        << QStringLiteral("        UNION ALL") << ConjuntoCheques(false)
        << QStringLiteral("        UNION ALL") << ConjuntoCheques(true)
        << QStringLiteral("       ) X") << QStringLiteral("/* Clausula ORDER BY */")
        << QStringLiteral(" ORDER BY X.DATA_VENCIMENTO DESC");
    return sql;
}

} // namespace

namespace orlex::collection {

// Works out each end of the period on its own: a fixed date wins, then a number of days, then 180
// days. The days count backwards for the start and forwards for the end. With today as 45000, a
// start of 30 days and nothing set for the end, the result is 44970 to 45180. The two ends are not
// compared with each other.
std::pair<TDateTime, TDateTime> PeriodoPadraoHistorico(TDateTime hoje, const QVariant &dataInicio,
                                                       const QVariant &diaInicio,
                                                       const QVariant &dataFim,
                                                       const QVariant &diaFim)
{
    // Zero counts as set: a start of 0 days means today, not the 180 day default.
    const auto posto = [](const QVariant &v) { return v.isValid() && !v.isNull(); };
    // The time is cut off a fixed date, so the period starts and ends on whole days.
    const auto data = [](const QVariant &v) { return DateOf(orlex::db::VariantToDateTime(v)); };
    const TDateTime inicio = posto(dataInicio)  ? data(dataInicio)
                             : posto(diaInicio) ? hoje - diaInicio.toDouble()
                                                : hoje - 180;
    const TDateTime fim = posto(dataFim)  ? data(dataFim)
                          : posto(diaFim) ? hoje + diaFim.toDouble()
                                          : hoje + 180;
    return {inicio, fim};
}

// Chooses the cell colours from plain values, without touching the grid or the data set. The font
// depends on the row's state and on the selection, the background on the column and on whether the
// title is overdue.
TCoresTitulo CoresTituloHistorico(const QString &campo, bool devolvido, bool liquidado,
                                  TDateTime vencimento, TDateTime hoje, bool selecionadoFocado,
                                  TColor fundo)
{
    TCoresTitulo cores{fundo, clBlack};
    // A returned cheque is written in red until it is settled and in blue afterwards; other rows
    // stay black.
    if (devolvido)
        cores.Fonte = liquidado ? clBlue : clRed;
    // Both sides are cut to whole days, so a title due today is not overdue yet, whatever its time
    // part; one due yesterday is, unless it is settled.
    const bool vencido = DateOf(vencimento) < DateOf(hoje) && !liquidado;
    // These two columns replace the background they were given, even on a selected row. Other
    // columns keep it.
    if (campo == u"DATA_VENCIMENTO")
        cores.Fundo = vencido ? CorHistorico(255, 74, 74) : CorHistorico(117, 185, 185);
    else if (campo == u"VALOR")
        cores.Fundo = vencido ? CorHistorico(255, 128, 128) : CorHistorico(170, 213, 213);
    // This has to come last: white replaces the red or blue chosen above, so a returned cheque
    // loses its font colour while its row is selected in the focused grid.
    if (selecionadoFocado)
        cores.Fonte = clWhite;
    return cores;
}

} // namespace orlex::collection

using namespace orlex::collection;

// Creates the queries and their sources but opens none of them. There is no customer yet:
// DefineAbertura supplies it, and the parameters are filled just before each opening.
TF_Historico_Cliente_Detalhe::TF_Historico_Cliente_Detalhe(TComponent *owner)
    : TF_DetailGrid2(owner)
{
    DS_Cliente = FonteHistorico(this, "DS_Cliente", nullptr);

    // The customer's network seen from either side: headquarters and branches.
    qryMatrizFilial =
        NovaConsulta(this, QStringLiteral("qryMatrizFilial"),
                     {QStringLiteral("SELECT /*PRG Historico Cliente*/ DISTINCT C.CODIGO_CLIENTE"),
                      QStringLiteral("  FROM ORLEX_FIN.CLIENTE C"),
                      QStringLiteral(" WHERE C.CGC IN (:CGC, :CGC_MATRIZ)"),
                      QStringLiteral("    OR C.CGC_MATRIZ IN (:CGC, :CGC_MATRIZ)"),
                      QStringLiteral(" ORDER BY C.CODIGO_CLIENTE")});

    // MATRIZ is used twice, to pick the customers that name this headquarters and to fetch its
    // company name. MAX keeps the name to one value if several customers share the number. The
    // headquarters itself is listed only when its own CGC_MATRIZ holds the same number.
    Q_Rede = NovaConsulta(
        this, QStringLiteral("Q_Rede"),
        {QStringLiteral("SELECT /*PRG Historico Cliente*/ V.*,"),
         QStringLiteral("       (SELECT MAX(M.RAZAO_SOCIAL) FROM ORLEX_FIN.CLIENTE M"
                        " WHERE M.CGC = :MATRIZ) RAZAO_SOCIAL_MATRIZ"),
         QStringLiteral("  FROM ORLEX_FIN.V_CLIENTE V"),
         QStringLiteral(" WHERE V.CGC_MATRIZ = :MATRIZ"), QStringLiteral("/* Clausula ORDER BY */"),
         QStringLiteral(" ORDER BY V.CODIGO_CLIENTE")});
    DS_Rede = FonteHistorico(this, "DS_Rede", Q_Rede);

    // The left join keeps an agent linked to the customer even when ENTIDADE has no row for it;
    // NOME is then empty.
    Q_Representante =
        NovaConsulta(this, QStringLiteral("Q_Representante"),
                     {QStringLiteral("SELECT /*PRG Historico Cliente*/ CR.ID_CLIENTE_REPRESENTANTE,"
                                     " CR.CODIGO_CLIENTE, CR.CODIGO_REPRESENTANTE, E.NOME"),
                      QStringLiteral("  FROM ORLEX_FIN.CLIENTE_REPRESENTANTE CR"),
                      QStringLiteral("  LEFT JOIN ORLEX_VEN.ENTIDADE E ON E.CODIGO_ENTIDADE ="
                                     " CR.CODIGO_REPRESENTANTE"),
                      QStringLiteral(" WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                      QStringLiteral(" ORDER BY CR.CODIGO_REPRESENTANTE")});
    DS_Representante = FonteHistorico(this, "DS_Representante", Q_Representante);

    Q_Proprietario = NovaConsulta(
        this, QStringLiteral("Q_Proprietario"),
        {QStringLiteral("SELECT /*PRG Historico Cliente*/ P.ID_CLIENTE_PROPRIETARIO,"
                        " P.CODIGO_CLIENTE, P.NOME, P.CPF, P.PERCENTUAL, P.DATA_ENTRADA"),
         QStringLiteral("  FROM ORLEX_FIN.CLIENTE_PROPRIETARIO P"),
         QStringLiteral(" WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
         QStringLiteral(" ORDER BY P.ID_CLIENTE_PROPRIETARIO")});
    // The format is applied after the opening, when the result's fields can be looked up by name.
    Q_Proprietario->AfterOpen = [](TDataSet *ds) {
        FormataCamposHistorico(ds, {"PERCENTUAL"}, FormatoValorHistorico);
    };
    DS_Proprietario = FonteHistorico(this, "DS_Proprietario", Q_Proprietario);

    // Invoices of the scope's sales orders, with the inbound invoice of their latest return.
    Q_Pedido = NovaConsulta(
        this, QStringLiteral("Q_Pedido"),
        {QStringLiteral("SELECT /*PRG Historico Cliente*/ NS.DATA_EMISSAO, NS.DATA_EMISSAO"
                        " DATA_CHEGADA, P.CODIGO_CLIENTE,"),
         QStringLiteral("       TO_NUMBER(TO_CHAR(NS.DATA_EMISSAO, 'YYYYMM')) ANO_MES,"),
         QStringLiteral("       P.SEQUENCIAL_PEDIDO, NS.SEQUENCIAL_NOTA_SAIDA, P.NUMERO_PEDIDO,"
                        " P.DATA_FATURAMENTO,"),
         QStringLiteral("       P.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL"
                        " RAZAO_SOCIAL_REPRESENTANTE,"),
         QStringLiteral("       DECODE(P.SITUACAO, 'E', 'EMITIDO', 'A', 'APROVADO', 'C',"
                        " 'CANCELADO', 'F', 'FATURADO') DESCRICAO_SITUACAO,"),
         QStringLiteral("       NS.NOTA_SAIDA NOTA_FISCAL, NS.QUANTIDADE_TOTAL, NS.PESO_BRUTO,"
                        " NS.VALOR_TOTAL VALOR,"),
         QStringLiteral("       NVL((SELECT MAX(DC.NUMERO_NOTA_ENTRADA)"),
         QStringLiteral("              FROM ORLEX_VEN.DEVOLUCAO_CLIENTE DC"),
         QStringLiteral("              JOIN ORLEX_VEN.DEVOLUCAO_CLIENTE_NOTA DN"
                        " ON DN.ID_DEVOLUCAO_CLIENTE = DC.ID_DEVOLUCAO_CLIENTE"),
         QStringLiteral("             WHERE DN.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"),
         QStringLiteral("               AND NVL(DC.SITUACAO, 'A') NOT IN ('C', 'R')),"),
         QStringLiteral("           (SELECT MAX(NE.NOTA_ENTRADA)"),
         QStringLiteral("              FROM ORLEX_VEN.BOLETIM_OCORRENCIA_DEV B"),
         QStringLiteral("              JOIN ORLEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI"
                        " ON BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV"),
         QStringLiteral("              JOIN ORLEX_MAT.NOTA_ENTRADA NE"
                        " ON NE.SEQUENCIAL_NOTA_ENTRADA = BI.SEQUENCIAL_NOTA_ENTRADA"),
         QStringLiteral("             WHERE B.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO))"
                        " NUMERO_NOTA_ENTRADA"),
         QStringLiteral("  FROM ORLEX_VEN.PEDIDO P"),
         QStringLiteral("  JOIN ORLEX_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO ="
                        " P.SEQUENCIAL_PEDIDO"),
         QStringLiteral("  JOIN ORLEX_VEN.CATEGORIA_PEDIDO CP"
                        " ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO"),
         QStringLiteral("  JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.REPRESENTANTE R"
                        " ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE"),
         QStringLiteral(" WHERE P.CODIGO_CLIENTE IN ") + EscopoClientes,
         QStringLiteral("   AND CP.OPERACAO = 'V'"),
         QStringLiteral("   AND E.PARTICIPA_CREDITO_COBRANCA = 1"),
         QStringLiteral("   AND NVL(NS.SITUACAO, 'N') NOT IN ('C', 'R')"),
         QStringLiteral("   AND TRUNC(NS.DATA_EMISSAO) BETWEEN :DATA_INI AND :DATA_FIM"),
         QStringLiteral("/* Clausula ORDER BY */"),
         QStringLiteral(" ORDER BY TRUNC(P.DATA_FATURAMENTO) DESC, NS.SEQUENCIAL_NOTA_SAIDA"
                        " DESC")});
    // Amounts and weights get two decimals, pieces none.
    Q_Pedido->AfterOpen = [](TDataSet *ds) {
        FormataCamposHistorico(ds, {"VALOR"}, FormatoValorHistorico);
        FormataCamposHistorico(ds, {"QUANTIDADE_TOTAL"}, QStringLiteral("###,###,##0"));
        FormataCamposHistorico(ds, {"PESO_BRUTO"}, QStringLiteral("###,###,##0.00"));
    };
    // Moving to another row and closing the query both lead to PedidoMudou, so the items button
    // does not stay enabled over a list that has gone away.
    Q_Pedido->AfterScroll = [this](TDataSet *) { PedidoMudou(); };
    Q_Pedido->AfterClose = [this](TDataSet *) { PedidoMudou(); };
    DS_Pedido = FonteHistorico(this, "DS_Pedido", Q_Pedido);

    // Quantities bought per product in the period.
    Q_Produtos = NovaConsulta(
        this, QStringLiteral("Q_Produtos"),
        {QStringLiteral("SELECT /*PRG Historico Cliente*/ PR.CODIGO_PRODUTO, PR.DESCRICAO,"
                        " SUM(IP.QUANTIDADE) QUANTIDADE,"),
         QStringLiteral("       SUBSTR(PR.DESCRICAO, 1, 20) || ' - ' || PR.CODIGO_PRODUTO ||"
                        " ' - ' || PR.TIPO_UNIDADE_MEDIDA DESCRICAO_GRAFICO"),
         QStringLiteral("  FROM ORLEX_VEN.PEDIDO P"),
         QStringLiteral("  JOIN ORLEX_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO ="
                        " P.SEQUENCIAL_PEDIDO"),
         QStringLiteral("  JOIN ORLEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO ="
                        " IP.SEQUENCIAL_PRODUTO"),
         QStringLiteral(" WHERE P.CODIGO_CLIENTE IN ") + EscopoClientes,
         QStringLiteral("   AND NVL(P.SITUACAO, 'A') <> 'C'"),
         QStringLiteral("   AND P.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM"
                        " ORLEX.EMPRESAS_PERMITIDAS EP)"),
         QStringLiteral("   AND P.DATA_EMISSAO BETWEEN :DATA_INI AND :DATA_FIM"),
         QStringLiteral(" GROUP BY PR.CODIGO_PRODUTO, PR.DESCRICAO, PR.TIPO_UNIDADE_MEDIDA"),
         QStringLiteral("/* Clausula ORDER BY */"),
         QStringLiteral(" ORDER BY SUM(IP.QUANTIDADE), PR.CODIGO_PRODUTO")});
    DS_Produtos = FonteHistorico(this, "DS_Produtos", Q_Produtos);

    // The text is built once and does not change with the filters. The period, the boxes and the
    // days reach it as parameters in AbreTitulos.
    Q_Titulo = NovaConsulta(this, QStringLiteral("Q_Titulo"), SqlTitulos());
    // The totals are ordinary columns of the result, so they take their format here together with
    // the row values; the number of titles is a count and goes without decimals.
    Q_Titulo->AfterOpen = [](TDataSet *ds) {
        FormataCamposHistorico(ds,
                               {"VALOR", "VALOR_RECEBIDO", "VALOR_ATUALIZADO", "VALOR_ABERTO",
                                "VALOR_TOTAL_TITULO", "TOTAL_ABERTO"},
                               FormatoValorHistorico);
        FormataCamposHistorico(ds, {"QUANTIDADE_TITULO"}, FormatoContagemHistorico);
    };
    DS_Titulo = FonteHistorico(this, "DS_Titulo", Q_Titulo);
}

// ---- opening and creation

void TF_Historico_Cliente_Detalhe::DefineAbertura(TDataSet *mainTable,
                                                  const QVariant &empresaPadrao,
                                                  int utilizaBloqueioEntidade)
{
    // To be called before the form is shown, because FormShow reads the customer from here. The
    // data set is kept by pointer, not copied, so it must outlive its use here and its current row
    // decides which customer is shown. MainTable becomes null when the data set is not a TQuery,
    // while ClienteAberto accepts any kind.
    ClienteAberto = mainTable;
    MainTable = dynamic_cast<TQuery *>(mainTable);
    DS_Cliente->SetDataSet(mainTable);
    v_DEFAULT_COMPANY = empresaPadrao;
    v_utiliza_bloqueio_entidade = utilizaBloqueioEntidade;
}

// Builds the registered extra pages once for this form. They are kept in FPaginas in the order of
// the registration, and that is the order in which they are told of each later event.
void TF_Historico_Cliente_Detalhe::FormCreate(TObject *Sender)
{
    inherited::FormCreate(Sender);
    for (const auto &[nome, cria] : PaginasHistoricoRegistradas()) {
        (void)nome;
        // An entry without a factory, or a factory that returns nothing, is passed over, so the
        // loops over FPaginas need no null test.
        if (!cria)
            continue;
        std::unique_ptr<THistoricoClientePagina> pagina = cria();
        if (!pagina)
            continue;
        // The page sets itself up on the form before it joins the list, so an event is not sent to
        // a page that has not been through Cria.
        pagina->Cria(*this);
        FPaginas.push_back(std::move(pagina));
    }
}

// ---- what the pages read

QDate TF_Historico_Cliente_Detalhe::DataAtual() const
{
    // vDataAtual is filled in FormShow from the server's date, so this has no useful value before
    // the first show.
    return ParaQDate(vDataAtual);
}

// An empty edit gives a null QDate rather than the base date of 1899, so callers can test it with
// isNull.
QDate TF_Historico_Cliente_Detalhe::DataInicial() const
{
    return Edit_Data_Inicial->IsEmpty() ? QDate() : ParaQDate(Edit_Data_Inicial->Date());
}

QDate TF_Historico_Cliente_Detalhe::DataFinal() const
{
    return Edit_Data_Final->IsEmpty() ? QDate() : ParaQDate(Edit_Data_Final->Date());
}

// A hidden box does not count even if it is checked.
bool TF_Historico_Cliente_Detalhe::ConsiderarRede() const
{
    return ckbxConsiderarRede->Visible() && ckbxConsiderarRede->Checked();
}

// Gives null when no component has that name and also when the one found is not a tab sheet.
TTabSheet *TF_Historico_Cliente_Detalhe::Pagina(const QString &nomeComponente)
{
    return dynamic_cast<TTabSheet *>(FindComponent(nomeComponente));
}

// An empty text can mean no customer, a closed data set or a missing field; the caller cannot tell
// these apart. AbreRede uses this to fall back from CGC_MATRIZ to CGC.
QString TF_Historico_Cliente_Detalhe::CampoCliente(const char *campo) const
{
    if (!ClienteAberto || !ClienteAberto->Active())
        return QString();
    TField *f = ClienteAberto->FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}

// ---- show

void TF_Historico_Cliente_Detalhe::FormShow(TObject *Sender)
{
    // The first page is chosen before B_ExecutarClick runs below. Abre_Pagina has no query of its
    // own for that page, so orders, titles and products are not read until the user goes to their
    // pages.
    FirstTabField = PageControl1;
    PageControl1->SetActivePage(TabSheet1);
    inherited::FormShow(Sender);
    SetWindowState(wsMaximized);
    DS_Cliente->SetDataSet(ClienteAberto);
    // Every show reads everything again.
    for (TQuery *q : {Q_Rede, Q_Representante, Q_Proprietario, Q_Pedido, Q_Produtos, Q_Titulo})
        q->Close();

    // Set before the pages are called, so DataAtual already answers with this show's day inside
    // AntesDoPeriodo.
    vDataAtual = DateOf(PegaDataServidor());
    for (const auto &pagina : FPaginas)
        pagina->AntesDoPeriodo();

    // The network must be read first: the box below depends on whether it has rows, and
    // ReconstroiClausulaIn walks through them later.
    AbreMatrizFilial();
    {
        // Changing the check from code can fire the box's click handler. The flag makes
        // ckbxConsiderarRedeClick ignore it, otherwise the search would run before the period is
        // set. A hidden box is also unchecked, because ReconstroiClausulaIn looks only at the
        // check and not at the visibility.
        FAjustandoRede = true;
        const bool rede = !qryMatrizFilial->IsEmpty();
        ckbxConsiderarRede->SetVisible(rede);
        if (!rede)
            ckbxConsiderarRede->SetChecked(false);
        FAjustandoRede = false;
    }

    std::unique_ptr<TQuery> parametros = NovaConsulta(
        {QStringLiteral("SELECT /*PRG Historico Cliente*/ DATA_INICIO_HISTORICO_CLIENTE,"
                        " DIA_INICIO_HISTORICO_CLIENTE,"),
         QStringLiteral("       DATA_FIM_HISTORICO_CLIENTE, DIA_FIM_HISTORICO_CLIENTE"),
         QStringLiteral("  FROM ORLEX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    // With no default company the parameter is 0 instead of null; if no row has that code, the
    // period falls back to its built-in default.
    parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetValue(v_DEFAULT_COMPANY.isNull() || !v_DEFAULT_COMPANY.isValid() ? QVariant(0)
                                                                              : v_DEFAULT_COMPANY);
    parametros->Open();
    // Without a parameter row each value is an empty QVariant, which PeriodoPadraoHistorico treats
    // as not set, giving 180 days on each side of today.
    const auto valor = [&](const char *campo) {
        return parametros->IsEmpty() ? QVariant()
                                     : parametros->FieldByName(QLatin1String(campo))->Value();
    };
    const auto [inicio, fim] = PeriodoPadraoHistorico(
        Date(), valor("DATA_INICIO_HISTORICO_CLIENTE"), valor("DIA_INICIO_HISTORICO_CLIENTE"),
        valor("DATA_FIM_HISTORICO_CLIENTE"), valor("DIA_FIM_HISTORICO_CLIENTE"));
    // Both dates must be filled before B_ExecutarClick is called, since it refuses to run with an
    // empty one.
    Edit_Data_Inicial->SetDate(inicio);
    Edit_Data_Final->SetDate(fim);

    // Only the type F changes the caption to CPF. Other types, and a customer whose type cannot be
    // read, show CNPJ.
    L_CGC->SetCaption(CampoCliente("TIPO_PESSOA") == u"F" ? QStringLiteral("CPF")
                                                          : QStringLiteral("CNPJ"));
    // Called directly rather than through a click, so the first show takes the same path as a
    // later search: key list, pages, queries.
    B_ExecutarClick(B_Executar);
    // The titles button belongs to the titles page, and the form has just gone back to the first
    // one. PageControl1Change shows it again.
    b_detalhe->SetVisible(false);
    for (const auto &pagina : FPaginas)
        pagina->DepoisDoPeriodo();
}

// Reads the customers of the network for the current customer. Without a customer both values are
// null, and since IN does not match null in SQL the result is empty. In the same way an empty
// CGC_MATRIZ adds no matches, and the search then rests on CGC alone.
void TF_Historico_Cliente_Detalhe::AbreMatrizFilial()
{
    qryMatrizFilial->Close();
    qryMatrizFilial->ParamByName(QStringLiteral("CGC"))
        ->SetValue(ClienteAberto ? ClienteAberto->FieldByName(QStringLiteral("CGC"))->Value()
                                 : QVariant());
    qryMatrizFilial->ParamByName(QStringLiteral("CGC_MATRIZ"))
        ->SetValue(ClienteAberto ? ClienteAberto->FieldByName(QStringLiteral("CGC_MATRIZ"))->Value()
                                 : QVariant());
    qryMatrizFilial->Open();
}

// Fills the key list that the order, title and product queries use as their scope. Their text has
// CHAVE = 1 written out in EscopoClientes, so that number and ChaveClienteHistorico must change
// together.
void TF_Historico_Cliente_Detalhe::ReconstroiClausulaIn()
{
    // The list is emptied first, or customers of an earlier search would stay in the scope.
    LimpaClausulaIn(ChaveClienteHistorico);
    // With the box checked the whole network goes in, read again from its first row because an
    // earlier pass leaves the query at its end. Otherwise the list holds just the open customer.
    // With neither, it stays empty and the queries that use it find nothing.
    if (ckbxConsiderarRede->Checked()) {
        for (qryMatrizFilial->First(); !qryMatrizFilial->Eof(); qryMatrizFilial->Next())
            InsereClausulaIn(
                ChaveClienteHistorico,
                qryMatrizFilial->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat());
    } else if (ClienteAberto) {
        InsereClausulaIn(ChaveClienteHistorico,
                         ClienteAberto->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat());
    }
}

// ---- period and scope

void TF_Historico_Cliente_Detalhe::B_ExecutarClick(TObject *)
{
    // The period is bound as it stands to the queries, so an empty date stops the search before
    // anything changes.
    if (Edit_Data_Inicial->IsEmpty() || Edit_Data_Final->IsEmpty()) {
        MessageDlg(QStringLiteral("Data não pode estar vazia!"), mtError, {mbOK}, 0);
        return;
    }
    ReconstroiClausulaIn();
    // The days matter only with the overdue box checked. Equal values are allowed: 5 to 5 asks for
    // titles exactly five days late.
    if (cbAtrasado->Checked() && SpinEdit2->AsInteger() < SpinEdit1->AsInteger()) {
        MessageDlg(QStringLiteral("Dias atraso inicial não pode ser maior que o final"), mtError,
                   {mbOK}, 0);
        // SetFocus on a hidden or disabled control raises an error, and this edit is hidden on
        // pages other than the titles page, hence the test.
        if (SpinEdit1->CanFocus())
            SpinEdit1->SetFocus();
        return;
    }
    for (const auto &pagina : FPaginas)
        pagina->Filtrou();
    // All three are closed, not just the one in view. The pages out of sight then find their query
    // inactive on the next visit and read it with the new period and scope.
    Q_Pedido->Close();
    Q_Titulo->Close();
    Q_Produtos->Close();
    // Forced, so the page in view is read again at once.
    Abre_Pagina(true);
}

// Changing the scope runs the full search again, because the key list has to be rebuilt and not
// merely the page refreshed. Changes made by FormShow itself, or before the form is visible, are
// ignored.
void TF_Historico_Cliente_Detalhe::ckbxConsiderarRedeClick(TObject *Sender)
{
    if (!FAjustandoRede && Visible())
        B_ExecutarClick(Sender);
}

// ---- pages

void TF_Historico_Cliente_Detalhe::AbrePedidos()
{
    // Closed first so that the new dates take effect. The query cuts the time off the issue date,
    // so invoices of the last day count whatever their hour.
    Q_Pedido->Close();
    Q_Pedido->ParamByName(QStringLiteral("DATA_INI"))->SetValue(Edit_Data_Inicial->Date());
    Q_Pedido->ParamByName(QStringLiteral("DATA_FIM"))->SetValue(Edit_Data_Final->Date());
    Q_Pedido->Open();
    // Called outright so that the button also follows a result without rows, whether or not the
    // opening moved the cursor.
    PedidoMudou();
}

// Reads the titles with the current dates, boxes and days, but with the customers of the last
// ReconstroiClausulaIn. Clicking a box therefore does not change the scope.
void TF_Historico_Cliente_Detalhe::AbreTitulos()
{
    Q_Titulo->Close();
    Q_Titulo->ParamByName(QStringLiteral("Data_Ini"))->SetValue(Edit_Data_Inicial->Date());
    Q_Titulo->ParamByName(QStringLiteral("Data_Fim"))->SetValue(Edit_Data_Final->Date());
    // The SQL compares these with 1, so the boxes are sent as 1 or 0. The days are sent even when
    // the overdue box is off, because the text always names them.
    Q_Titulo->ParamByName(QStringLiteral("LIQUIDADOS"))->SetValue(cb_Liquidados->Checked() ? 1 : 0);
    Q_Titulo->ParamByName(QStringLiteral("ABERTOS"))->SetValue(cb_EmAberto->Checked() ? 1 : 0);
    Q_Titulo->ParamByName(QStringLiteral("ATRASADOS"))->SetValue(cbAtrasado->Checked() ? 1 : 0);
    Q_Titulo->ParamByName(QStringLiteral("dia_inicial"))->SetValue(SpinEdit1->AsInteger());
    Q_Titulo->ParamByName(QStringLiteral("dia_final"))->SetValue(SpinEdit2->AsInteger());
    Q_Titulo->Open();
}

// Sums the ordered quantities per product over the customers in the key list; cancelled orders are
// left out by the query.
void TF_Historico_Cliente_Detalhe::AbreProdutos()
{
    Q_Produtos->Close();
    Q_Produtos->ParamByName(QStringLiteral("DATA_INI"))->SetValue(Edit_Data_Inicial->Date());
    Q_Produtos->ParamByName(QStringLiteral("DATA_FIM"))->SetValue(Edit_Data_Final->Date());
    Q_Produtos->Open();
}

// Lists the customers under the same headquarters. A list that already has rows is kept, which is
// right only because FormShow and FormClose close it: the next customer starts with a fresh one.
void TF_Historico_Cliente_Detalhe::AbreRede()
{
    if (!ClienteAberto || ClienteAberto->State() == dsInsert)
        return;
    if (Q_Rede->Active() && !Q_Rede->IsEmpty())
        return;
    // A customer that names no headquarters is taken as the headquarters itself, so its own CGC is
    // used to look for branches.
    const QString matriz = CampoCliente("CGC_MATRIZ");
    Q_Rede->Close();
    Q_Rede->ParamByName(QStringLiteral("MATRIZ"))
        ->SetValue(matriz.isEmpty() ? CampoCliente("CGC") : matriz);
    Q_Rede->Open();
}

// Reads the data of the page in view. Orders, titles and products are read only when forced or
// when their query is closed, so going back and forth between pages costs nothing until the next
// search. The pages of agents and owners are read on every visit.
void TF_Historico_Cliente_Detalhe::Abre_Pagina(bool forcada)
{
    TTabSheet *pagina = PageControl1->ActivePage();
    // A grid that cannot take the focus is left alone, since SetFocus would raise an error.
    const auto foca = [](TDBGrid *grid) {
        if (grid->CanFocus())
            grid->SetFocus();
    };
    if (pagina == TabSheet3 && (forcada || !Q_Pedido->Active())) {
        AbrePedidos();
        foca(DBGridPedido);
    } else if (pagina == TabSheet4 && (forcada || !Q_Titulo->Active())) {
        AbreTitulos();
        foca(DBGridTitulo);
    } else if (pagina == TabSheet6 && (forcada || !Q_Produtos->Active())) {
        AbreProdutos();
        foca(DBGridProdutos);
    } else if (pagina == TabSheet8) {
        Q_Representante->Close();
        Q_Representante->ParamByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetValue(ClienteAberto
                           ? ClienteAberto->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()
                           : QVariant());
        Q_Representante->Open();
    } else if (pagina == TabSheet9) {
        Q_Proprietario->Close();
        Q_Proprietario->ParamByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetValue(ClienteAberto
                           ? ClienteAberto->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()
                           : QVariant());
        Q_Proprietario->Open();
        foca(DBGridProprietario);
    }
    // The registered pages are called for every tab, also for those filled above, so each must
    // check whether the tab is its own.
    for (const auto &p : FPaginas)
        p->AbrePagina(pagina, forcada);
}

// Opens the data first and then adjusts the buttons to the page. The chart is offered only for
// orders and products, the details button only for titles, and the network list is read when its
// page is chosen.
void TF_Historico_Cliente_Detalhe::PageControl1Change(TObject *)
{
    Abre_Pagina(false);
    TTabSheet *pagina = PageControl1->ActivePage();
    bt_Grafico->SetEnabled(pagina == TabSheet3 || pagina == TabSheet6);
    if (pagina == TabSheet2)
        AbreRede();
    b_detalhe->SetVisible(pagina == TabSheet4);
    for (const auto &p : FPaginas)
        p->PaginaMudou(pagina);
}

// ---- titles page

void TF_Historico_Cliente_Detalhe::cb_LiquidadosClick(TObject *)
{
    // A box changed before the form is visible, or without a customer, must not start a query. The
    // same test guards the open titles box.
    if (Visible() && ClienteAberto)
        AbreTitulos();
}

void TF_Historico_Cliente_Detalhe::cb_EmAbertoClick(TObject *)
{
    if (Visible() && ClienteAberto)
        AbreTitulos();
}

void TF_Historico_Cliente_Detalhe::cbAtrasadoClick(TObject *)
{
    // This only shows or hides the range of days. Unlike the other two boxes it does not read the
    // titles again; the choice takes effect the next time AbreTitulos runs.
    const bool dias = cbAtrasado->Checked();
    SpinEdit1->SetVisible(dias);
    L_AteDias->SetVisible(dias);
    SpinEdit2->SetVisible(dias);
}

// Takes the values from the row being painted, not from the current record, since the grid paints
// many rows while the cursor stays on one.
void TF_Historico_Cliente_Detalhe::DBGridTituloGetCellColors(TObject *, int RecNo, TColumn *Column,
                                                             bool Selected, TColor &Background,
                                                             TColor &TextColor)
{
    const auto valor = [&](const char *campo) {
        return DBGridTitulo->RowValue(RecNo, QLatin1String(campo));
    };
    const auto vazio = [](const QVariant &v) { return !v.isValid() || v.isNull(); };
    // A title without a due date is given today's date further down and so is not painted as
    // overdue.
    const QVariant vencimento = valor("DATA_VENCIMENTO");
    const TCoresTitulo cores = CoresTituloHistorico(
        Column ? Column->FieldName() : QString(), !vazio(valor("DATA_DEVOLUCAO")),
        !vazio(valor("DATA_BAIXA")),
        vazio(vencimento) ? vDataAtual : orlex::db::VariantToDateTime(vencimento), vDataAtual,
        Selected && DBGridTitulo->Focused(), Background);
    Background = cores.Fundo;
    TextColor = cores.Fonte;
}

// ---- grids

void TF_Historico_Cliente_Detalhe::GridTitleClick(TColumn *Column)
{
    // The title of a grid can be clicked before its page has been read, so the chain stops at the
    // first missing link or at a closed data set.
    if (Column && Column->Grid() && Column->Grid()->DataSet() &&
        Column->Grid()->DataSet()->Active())
        OrdenaGrid(Column->Grid(), Column);
}

void TF_Historico_Cliente_Detalhe::DBGridProdutosKeyPress(TObject *, QChar &Key)
{
    LocalizaTeclaGrid(DBGridProdutos, Key);
}

void TF_Historico_Cliente_Detalhe::PedidoMudou()
{
    // The only place that decides on the items button: it needs an open query with at least one
    // row.
    B_Detalhes_Itens_Notas->SetEnabled(Q_Pedido->Active() && !Q_Pedido->IsEmpty());
}

void TF_Historico_Cliente_Detalhe::DBGridPedidoDblClick(TObject *Sender)
{
    // A double click arrives even while the button is disabled, which is why the handler below
    // tests the query again.
    B_Detalhes_Itens_NotasClick(Sender);
}

void TF_Historico_Cliente_Detalhe::B_Detalhes_Itens_NotasClick(TObject *)
{
    if (!Q_Pedido->Active() || Q_Pedido->IsEmpty())
        return;
    // The window lives until the end of this method. ShowModal returns when it is closed, and the
    // pointer then frees it.
    std::unique_ptr<TF_Historico_Cliente_Detalhe_Notas> notas(
        TF_Historico_Cliente_Detalhe_Notas::Create(Application));
    // The items are read before the window appears, since its FormShow does not open the query.
    notas->AbreNota(Q_Pedido->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value());
    notas->ShowModal();
}

void TF_Historico_Cliente_Detalhe::B_ComentarioClick(TObject *)
{
    if (!Q_Titulo->Active() || Q_Titulo->IsEmpty())
        return;
    std::unique_ptr<TF_Consulta_Titulo_Receber_Comentarios_Historico> comentarios(
        TF_Consulta_Titulo_Receber_Comentarios_Historico::Create(Application));
    // CHAVE holds a title number or a cheque number depending on TIPO. The flag tells the window
    // which column to search, otherwise a cheque could show the comments of a title with the same
    // number.
    comentarios->AbreComentarios(Q_Titulo->FieldByName(QStringLiteral("CHAVE"))->Value(),
                                 Q_Titulo->FieldByName(QStringLiteral("TIPO"))->AsString() ==
                                     u"CHE");
    comentarios->ShowModal();
}

void TF_Historico_Cliente_Detalhe::bt_GraficoClick(TObject *)
{
    TTabSheet *pagina = PageControl1->ActivePage();
    // The pages are asked in turn and the first that answers true ends the search. If none does,
    // the click has no effect.
    for (const auto &p : FPaginas)
        if (p->Grafico(pagina))
            return;
}

// ---- other screens

// "&Detalhes": the title or the cheque of the titles row, read-only.
void TF_Historico_Cliente_Detalhe::b_detalheClick(TObject *)
{
    if (!Q_Titulo->Active() || Q_Titulo->IsEmpty())
        return;
    // The consultation of titles is registered from elsewhere and may be absent, in which case
    // nothing opens. Cheques go to ConsultaCheque with their company and with CHAVE as the cheque
    // number.
    if (Q_Titulo->FieldByName(QStringLiteral("TIPO"))->AsString() == u"TIT") {
        if (IConsultaTituloReceber *consulta =
                orlex::receivables::ConsultaTituloReceberRegistrada())
            consulta->ConsultaTituloReceber(
                this,
                Q_Titulo->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat());
    } else {
        ConsultaCheque(Q_Titulo->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value(),
                       Q_Titulo->FieldByName(QStringLiteral("CHAVE"))->Value(),
                       TOrigemConsultaCheque::HistoricoCliente);
    }
}

// "Detalhe &Cliente": the customer register, read-only.
void TF_Historico_Cliente_Detalhe::SpeedButton1Click(TObject *)
{
    if (!ClienteAberto || !ClienteAberto->Active())
        return;
    // Without a registered consultation the click does nothing.
    if (IConsultaCliente *consulta = orlex::partners::ConsultaClienteRegistrada())
        consulta->ConsultaCliente(
            this, ClienteAberto->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsFloat());
}

// "A&nálise de Crédito": the report uses key list 1 itself; the history's scope is rebuilt
// afterwards.
void TF_Historico_Cliente_Detalhe::b_analiseClick(TObject *)
{
    if (const auto &abre = AnaliseCreditoRegistrada())
        abre(*this);
    // The scope is restored even when no report is registered. The network is read again first,
    // because ReconstroiClausulaIn takes the customers from it. Without these calls the next title
    // or order query would use whatever the report left in the list.
    AbreMatrizFilial();
    ReconstroiClausulaIn();
}

// ---- close

void TF_Historico_Cliente_Detalhe::FormClose(TObject *, TCloseAction &)
{
    // The other queries stay open until the next FormShow closes them. The registered pages get
    // their own call to let go of what they hold.
    Q_Rede->Close();
    for (const auto &pagina : FPaginas)
        pagina->Fecha();
}

// ---- invoice items

TF_Historico_Cliente_Detalhe_Notas::TF_Historico_Cliente_Detalhe_Notas(TComponent *owner)
    : TF_Consult_Form(owner)
{
    // One row per invoice item, with the totals of the invoice repeated on each. The item total
    // depends on the unit: with 10 pieces, a weight of 25 and a price of 4, unit U gives 10 x 4 =
    // 40 and other units give 25 x 4 = 100. The returned quantity is summed per product over the
    // whole order, so two lines with the same product show the same figure.
    Q_Itens_Nota = NovaConsulta(
        this, QStringLiteral("Q_Itens_Nota"),
        {QStringLiteral("SELECT /*PRG Historico Cliente*/ Y.*,"),
         QStringLiteral("       SUM(Y.TOTAL) OVER () TOTAL_GERAL,"),
         QStringLiteral("       SUM(Y.QTD) OVER () QUANTIDADE_GERAL,"),
         QStringLiteral("       SUM(Y.PESO_UNITA) OVER () PESO_GERAL"),
         QStringLiteral("  FROM (SELECT I.ID_ITEM_SAIDA_PRODUTO, PR.DESCRICAO_FATURAMENTO"
                        " PRODUTO,"),
         QStringLiteral("               I.TIPO_UNIDADE_MEDIDA T_U_MEDIDA, I.QUANTIDADE QTD,"
                        " I.PESO PESO_UNITA,"),
         QStringLiteral("               I.DESCONTO, I.VALOR_UNITARIO VALOR_UNITA,"),
         QStringLiteral("               (SELECT SUM(IP.QUANTIDADE_DEVOLVIDA) FROM"
                        " ORLEX_VEN.ITEM_PEDIDO IP"),
         QStringLiteral("                 WHERE IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"),
         QStringLiteral("                   AND IP.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO)"
                        " QUANTIDADE_DEVOLVIDA,"),
         QStringLiteral("               CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U'"
                        " THEN I.QUANTIDADE * I.VALOR_UNITARIO"),
         QStringLiteral("                    ELSE I.PESO * I.VALOR_UNITARIO END TOTAL"),
         QStringLiteral("          FROM ORLEX_VEN.ITEM_SAIDA_PRODUTO I"),
         QStringLiteral("          JOIN ORLEX_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA ="
                        " I.SEQUENCIAL_NOTA_SAIDA"),
         QStringLiteral("          LEFT JOIN ORLEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO ="
                        " I.SEQUENCIAL_PRODUTO"),
         QStringLiteral("         WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA) Y"),
         QStringLiteral(" ORDER BY Y.ID_ITEM_SAIDA_PRODUTO")});
    // Pieces are shown without decimals, weights and amounts with two.
    Q_Itens_Nota->AfterOpen = [](TDataSet *ds) {
        FormataCamposHistorico(ds, {"QTD", "QUANTIDADE_DEVOLVIDA", "QUANTIDADE_GERAL"},
                               QStringLiteral("###,###,##0"));
        FormataCamposHistorico(ds, {"PESO_UNITA", "DESCONTO", "TOTAL", "PESO_GERAL"},
                               QStringLiteral("###,###,##0.00"));
        FormataCamposHistorico(ds, {"VALOR_UNITA", "TOTAL_GERAL"},
                               QStringLiteral("##,###,###,##0.00"));
    };
    DS_Itens_Nota = FonteHistorico(this, "DS_Itens_Nota", Q_Itens_Nota);
}

// Loads the items of one invoice. To be called before the window is shown; a second call replaces
// the items of the first.
void TF_Historico_Cliente_Detalhe_Notas::AbreNota(const QVariant &sequencialNotaSaida)
{
    Q_Itens_Nota->Close();
    Q_Itens_Nota->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))
        ->SetValue(sequencialNotaSaida);
    Q_Itens_Nota->Open();
}

void TF_Historico_Cliente_Detalhe_Notas::FormShow(TObject *)
{
    // Hidden at each show: this window only lists the items.
    b_detalhe->SetVisible(false);
    b_imprime->SetVisible(false);
}

// ---- collection comments

TF_Consulta_Titulo_Receber_Comentarios_Historico::TF_Consulta_Titulo_Receber_Comentarios_Historico(
    TComponent *owner)
    : TFilter(owner)
{
    // Created without SQL, because the column to search is known only when AbreComentarios is
    // called.
    Q_Comentario = NovaConsulta(this, QStringLiteral("Q_Comentario"));
    DS_Comentario = FonteHistorico(this, "DS_Comentario", Q_Comentario);
}

void TF_Consulta_Titulo_Receber_Comentarios_Historico::AbreComentarios(const QVariant &chave,
                                                                       bool cheque)
{
    Q_Comentario->Close();
    // The flag picks the whole WHERE line, as a column name cannot be a parameter; the number
    // itself is bound. Comments are cut to 200 characters and come newest first, with the id
    // deciding between equal dates.
    Q_Comentario->SQL()->SetText(QStringList{
        QStringLiteral("SELECT /*PRG Historico Cliente*/ C.DATA_OCORRENCIA,"
                       " SUBSTR(C.COMENTARIO, 1, 200) COMENTARIO, C.USUARIO"),
        QStringLiteral("  FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER C"),
        cheque ? QStringLiteral(" WHERE C.SEQUENCIAL_CHEQUE_PRE = :CHAVE")
               : QStringLiteral(" WHERE C.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
        QStringLiteral(" ORDER BY C.DATA_OCORRENCIA DESC, C.ID_COMENTARIO_TITULO_RECEBER"
                       " DESC")}
                                     .join(u'\n'));
    // The parameter exists only once the text that names it has been set, so this must follow
    // SetText.
    Q_Comentario->ParamByName(QStringLiteral("CHAVE"))->SetValue(chave);
    Q_Comentario->Open();
}

/*
 * Settles receivable titles in the database: Baixa validates the request, writes one work row per
 * title, hands those rows to a callback for completion and keeps or undoes the result. Each title
 * goes through LeTituloAberto, CalculaLinha and GravaTrabalho; a single-title type then passes
 * through the line detail and ends in RECEBIMENTO_FATURA, while the other types leave completion
 * to the caller's callback. Two undo points nest: Transacao covers the whole action, the inner
 * savepoint only the completion. The helpers share no state besides the work table, which has to
 * be emptied before new rows go in.
 */
#include "receivables/RecebimentoTitulo.h"

#include "platform/db/DBTypes.h"
#include "platform/db/engine/Engine.h"

#include <QHash>

#include <cmath>
#include <memory>

namespace orlex::receivables {

using orlex::engine::Connection;
using orlex::engine::Statement;

namespace {

using Params = QHash<QString, QVariant>;

// Binds by name, so an SQL text that uses :EMPRESA several times needs one map entry. The
// statement comes back unstepped; the caller steps, reads and resets it.
std::shared_ptr<Statement> Consulta(Connection &c, const QString &sql, const Params &params)
{
    auto st = c.Prepare(sql);
    st->ClearBindings();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        st->Bind(it.key(), it.value());
    return st;
}

// First column of the first row; no row and a null column both give a null QVariant. Further rows
// are ignored, so a query that can match several needs an ORDER BY, as in ChaveContaContabil.
QVariant Valor(Connection &c, const QString &sql, const Params &params)
{
    auto st = Consulta(c, sql, params);
    QVariant v;
    if (st->Step() && !st->IsNull(0))
        v = st->Value(0);
    st->Reset();
    return v;
}

int Coluna(Statement &st, const char *nome)
{
    const QString n = QLatin1String(nome);
    for (int i = 0; i < st.ColumnCount(); ++i)
        if (st.ColumnName(i) == n)
            return i;
    return -1;
}

// Null for a null column and also for a name the result set doesn't have, so a misspelled column
// name shows up as an empty value and not as an error.
QVariant Campo(Statement &st, const char *nome)
{
    const int i = Coluna(st, nome);
    return i < 0 || st.IsNull(i) ? QVariant() : st.Value(i);
}

// Reads null and missing columns as 0. Where null has a meaning of its own, as with DATA_DESCONTO,
// the caller has to ask Campo first.
double Numero(Statement &st, const char *nome)
{
    const int i = Coluna(st, nome);
    return i < 0 || st.IsNull(i) ? 0.0 : st.ValueDouble(i);
}

bool Vazia(const QVariant &conta)
{
    return conta.isNull() || conta.toString().trimmed().isEmpty() || conta.toDouble() == 0;
}

// An account stored only beside an amount that is not 0.
QVariant ContaDoValor(const QVariant &conta, double valor)
{
    // The amount is tested after rounding: 0.004 becomes 0.00 and drops its account, 0.005 becomes
    // 0.01 and keeps it.
    return Centavos(valor) == 0 || Vazia(conta) ? QVariant() : conta;
}

QVariant ZeroSeVazia(const QVariant &conta)
{
    return Vazia(conta) ? QVariant(0) : conta;
}

// The settle action's own undo point: a savepoint inside the caller's transaction, or a
// transaction of its own. Whatever is not kept is undone when it goes out of scope.
class Transacao {
public:
    // The mode is chosen once here, since InTransaction would also answer true after the
    // StartTransaction below; Mantem and Desfaz have to end what was opened in the same way.
    explicit Transacao(Connection &c) : C(c), DoChamador(c.InTransaction())
    {
        if (DoChamador)
            C.Savepoint(QStringLiteral("BAIXA_TITULO"));
        else
            C.StartTransaction();
    }
    ~Transacao()
    {
        if (Aberta) {
            // An exception that escapes a destructor ends the program, and this one can run while
            // another exception is already on its way, so a failed rollback is swallowed.
            try {
                Desfaz();
            } catch (...) {
            }
        }
    }
    // Under the caller's transaction this only releases the savepoint, and the writes become
    // permanent when the caller commits. Without one, it commits right here.
    void Mantem()
    {
        if (DoChamador)
            C.ReleaseSavepoint(QStringLiteral("BAIXA_TITULO"));
        else
            C.Commit();
        // Cleared last: if the release or the commit throws, the destructor still tries to undo.
        Aberta = false;
    }
    void Desfaz()
    {
        Aberta = false;
        if (DoChamador) {
            // Rolling back to a savepoint leaves the savepoint itself in place, so it is released
            // afterwards; the caller's earlier writes stay untouched.
            C.RollbackToSavepoint(QStringLiteral("BAIXA_TITULO"));
            C.ReleaseSavepoint(QStringLiteral("BAIXA_TITULO"));
        } else {
            C.Rollback();
        }
    }

private:
    Connection &C;
    bool DoChamador;
    bool Aberta = true;
};

// The result has no lines, a total of 0 and no letter; a caller that wants the letter reported
// fills it in.
ResultadoBaixa Recusa(const QString &mensagem, bool aviso = false)
{
    ResultadoBaixa r;
    r.Resultado = ResultadoBaixa::Situacao::Recusado;
    r.Mensagem = mensagem;
    r.Aviso = aviso;
    return r;
}

const QString TituloInexistente =
    QStringLiteral("Título receber inexistente nesta empresa ou já liquidado !");

} // namespace

double Centavos(double valor)
{
    // The small addend lifts halves that binary fractions hold slightly too low: 1.005 * 100 is
    // 100.49999999999999, which would round to 100, but with 1e-7 it rounds to 101 and gives 1.01.
    // Working on the absolute value and restoring the sign makes -1.005 give -1.01 in the same
    // way.
    const double c = std::round(std::fabs(valor) * 100.0 + 1e-7) / 100.0;
    return valor < 0 ? -c : c;
}

// Computes without touching the database. The net value is the updated value as read, not gross
// plus increments less discounts. The Chave fields stay null until Baixa fills them from the
// account numbers.
LinhaBaixa CalculaLinha(const TituloAberto &t, const ParametrosBaixa &p, int tipoBaixa,
                        TDateTime dataBase, bool devolucaoIntegral)
{
    LinhaBaixa l;
    l.Titulo = t.Chave;
    l.TipoBaixa = tipoBaixa;
    l.Data = std::floor(dataBase);
    if (devolucaoIntegral)
        return l;
    l.ValorLiquido = t.ValorAtualizado;
    l.ValorBruto = t.ValorAberto;
    l.ContaAcrescimo1 = p.ContaAcrescimo1;
    l.ContaAcrescimo2 = p.ContaAcrescimo2;
    l.ContaDesconto1 = p.ContaDesconto1;
    l.ContaDesconto2 = p.ContaDesconto2;
    // Each flag adds on its own: with a fine of 10.00 and interest of 2.50, both flags of
    // increment 1 give 12.50, the fine's flag alone 10.00.
    if (t.DiasAtraso > 0) {
        if (p.Acrescimo1Multa)
            l.Acrescimo1 += t.ValorMulta;
        if (p.Acrescimo1Mora)
            l.Acrescimo1 += t.ValorMora;
        if (p.Acrescimo2Multa)
            l.Acrescimo2 += t.ValorMulta;
        if (p.Acrescimo2Mora)
            l.Acrescimo2 += t.ValorMora;
    }
    // Both dates lose their time, so a settlement at 15:00 on the last discount day still
    // qualifies.
    if (!t.DataDesconto.isNull() && std::floor(dataBase) <= std::floor(t.DataDesconto.toDouble())) {
        // 5 per cent on an open value of 200.00 gives 10.00; a rebate of 3.00 sent to the same
        // discount below brings it to 13.00.
        const double desconto = l.ValorBruto * t.Desconto / 100.0;
        if (p.Desconto1DescontoAte)
            l.Desconto1 += desconto;
        if (p.Desconto2DescontoAte)
            l.Desconto2 += desconto;
    }
    // The rebate applies whatever the dates.
    if (p.Desconto1Abatimento)
        l.Desconto1 += t.Abatimento;
    if (p.Desconto2Abatimento)
        l.Desconto2 += t.Abatimento;
    return l;
}

// PARAMETROS holds account keys, and the joins turn them into account numbers. The left joins keep
// the row when an account isn't set, so nullopt means that the company has no parameter row at
// all.
std::optional<ParametrosBaixa> LeParametrosBaixa(Connection &c, double empresa)
{
    auto st = Consulta(
        c,
        QStringLiteral(
            "SELECT A1.CONTA CONTA_CA1, A2.CONTA CONTA_CA2, D1.CONTA CONTA_CD1, D2.CONTA CONTA_CD2,\n"
            "       P.REC_ACRESCIMO1_MULTA, P.REC_ACRESCIMO1_MORA, P.REC_DESCONTO1_DESCONTO_ATE,\n"
            "       P.REC_DESCONTO1_ABATIMENTO, P.REC_ACRESCIMO2_MULTA, P.REC_ACRESCIMO2_MORA,\n"
            "       P.REC_DESCONTO2_DESCONTO_ATE, P.REC_DESCONTO2_ABATIMENTO\n"
            "  FROM ORLEX_FIN.PARAMETROS P\n"
            "  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL A1 ON A1.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO1\n"
            "  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL A2 ON A2.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO2\n"
            "  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL D1 ON D1.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO1\n"
            "  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL D2 ON D2.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO2\n"
            " WHERE P.CODIGO_EMPRESA = :EMPRESA"),
        {{QStringLiteral("EMPRESA"), empresa}});
    if (!st->Step()) {
        st->Reset();
        return std::nullopt;
    }
    ParametrosBaixa p;
    p.ContaAcrescimo1 = Campo(*st, "CONTA_CA1");
    p.ContaAcrescimo2 = Campo(*st, "CONTA_CA2");
    p.ContaDesconto1 = Campo(*st, "CONTA_CD1");
    p.ContaDesconto2 = Campo(*st, "CONTA_CD2");
    const auto flag = [&](const char *n) { return Numero(*st, n) == 1; };
    p.Acrescimo1Multa = flag("REC_ACRESCIMO1_MULTA");
    p.Acrescimo1Mora = flag("REC_ACRESCIMO1_MORA");
    p.Desconto1DescontoAte = flag("REC_DESCONTO1_DESCONTO_ATE");
    p.Desconto1Abatimento = flag("REC_DESCONTO1_ABATIMENTO");
    p.Acrescimo2Multa = flag("REC_ACRESCIMO2_MULTA");
    p.Acrescimo2Mora = flag("REC_ACRESCIMO2_MORA");
    p.Desconto2DescontoAte = flag("REC_DESCONTO2_DESCONTO_ATE");
    p.Desconto2Abatimento = flag("REC_DESCONTO2_ABATIMENTO");
    st->Reset();
    return p;
}

// Fine, interest and updated value are computed by the database package for dataBase, while the
// open value comes from the view. nullopt means the title isn't in the view of open titles, which
// Baixa turns into a refusal.
std::optional<TituloAberto> LeTituloAberto(Connection &c, double chave, TDateTime dataBase)
{
    auto st = Consulta(
        c,
        QStringLiteral(
            "SELECT V.SEQUENCIAL_TITULO_RECEBER, V.NUMERO_TITULO, V.CODIGO_EMPRESA,\n"
            "       V.CODIGO_EMPRESA_LOCAL, V.CODIGO_CLIENTE, V.VALOR_ABERTO, V.DIAS_ATRASO,\n"
            "       V.DATA_DESCONTO, V.DESCONTO, V.ABATIMENTO, V.ID_ESPECIE_COBRANCA,\n"
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(V.SEQUENCIAL_TITULO_RECEBER,"
            " :DATA_BASE) VALOR_MULTA,\n"
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MORA(V.SEQUENCIAL_TITULO_RECEBER,"
            " :DATA_BASE) VALOR_MORA,\n"
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(V.SEQUENCIAL_TITULO_RECEBER,"
            " :DATA_BASE) VALOR_ATUALIZADO\n"
            "  FROM ORLEX_FIN.V_TITULO_RECEBER_ABERTO V\n"
            " WHERE V.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
        {{QStringLiteral("CHAVE"), chave}, {QStringLiteral("DATA_BASE"), orlex::db::DateTimeToVariant(dataBase)}});
    if (!st->Step()) {
        st->Reset();
        return std::nullopt;
    }
    TituloAberto t;
    t.Chave = Numero(*st, "SEQUENCIAL_TITULO_RECEBER");
    t.Numero = Campo(*st, "NUMERO_TITULO").toString();
    t.CodigoEmpresa = Numero(*st, "CODIGO_EMPRESA");
    t.CodigoEmpresaLocal = Numero(*st, "CODIGO_EMPRESA_LOCAL");
    t.CodigoCliente = Numero(*st, "CODIGO_CLIENTE");
    t.ValorAberto = Numero(*st, "VALOR_ABERTO");
    t.DiasAtraso = Numero(*st, "DIAS_ATRASO");
    t.DataDesconto = Campo(*st, "DATA_DESCONTO");
    // Null is checked before the conversion, because Numero would turn it into 0, a real date
    // value, and CalculaLinha would no longer see that there is no discount date.
    if (!t.DataDesconto.isNull())
        t.DataDesconto = Numero(*st, "DATA_DESCONTO");
    t.Desconto = Numero(*st, "DESCONTO");
    t.Abatimento = Numero(*st, "ABATIMENTO");
    t.IdEspecieCobranca = Campo(*st, "ID_ESPECIE_COBRANCA");
    t.ValorMulta = Numero(*st, "VALOR_MULTA");
    t.ValorMora = Numero(*st, "VALOR_MORA");
    t.ValorAtualizado = Numero(*st, "VALOR_ATUALIZADO");
    st->Reset();
    return t;
}

// The number may exist in more than one company, so the DECODE ranks a match of the company itself
// (0) before one found through FILIAL (1), with the lowest key deciding ties; Valor takes the
// first row.
QVariant ChaveContaContabil(Connection &c, const QVariant &numero, double empresa)
{
    if (Vazia(numero))
        return {};
    return Valor(c,
                 QStringLiteral("SELECT CODIGO_CONTA_CONTABIL FROM ORLEX_FIS.CONTA_CONTABIL\n"
                                " WHERE CONTA = :CONTA\n"
                                "   AND (CODIGO_EMPRESA = :EMPRESA OR CODIGO_EMPRESA IN\n"
                                "        (SELECT F.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL F\n"
                                "          WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n"
                                " ORDER BY DECODE(CODIGO_EMPRESA, :EMPRESA, 0, 1),"
                                " CODIGO_CONTA_CONTABIL"),
                 {{QStringLiteral("CONTA"), numero.toDouble()},
                  {QStringLiteral("EMPRESA"), empresa}});
}

// A row in TIPO_BAIXA_ESPECIE_COBRANCA is a prohibition, not a permission. A title without a
// species matches no row, since SQL equality with null isn't true, and so isn't reported.
QStringList TitulosProibidos(Connection &c, int tipoBaixa, const QVector<double> &chaves)
{
    QStringList numeros;
    for (double chave : chaves) {
        const QVariant numero = Valor(
            c,
            QStringLiteral("SELECT T.NUMERO_TITULO FROM ORLEX_FIN.TITULO_RECEBER T\n"
                           " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE\n"
                           "   AND EXISTS (SELECT 1 FROM ORLEX_FIN.TIPO_BAIXA_ESPECIE_COBRANCA E\n"
                           "                WHERE E.CODIGO_TIPO_BAIXA = :TIPO\n"
                           "                  AND E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA)"),
            {{QStringLiteral("CHAVE"), chave}, {QStringLiteral("TIPO"), tipoBaixa}});
        if (numero.isValid() && !numeros.contains(numero.toString()))
            numeros << numero.toString();
    }
    return numeros;
}

void EsvaziaTrabalho(Connection &c)
{
    c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.WORK_RECEBIMENTO"));
}

// Takes the accounts from the Chave fields, so they have to be resolved before the call. The CAST
// limits the amounts: increments and discounts fit up to 999999.99, gross and net up to
// 9999999999.99, and larger ones make the insert fail.
void GravaTrabalho(Connection &c, const LinhaBaixa &l)
{
    c.Execute(
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.WORK_RECEBIMENTO (SEQUENCIAL_MOVIMENTO_BANCARIO,\n"
            "  SEQUENCIAL_CHEQUE_PRE, SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1,\n"
            "  CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1,\n"
            "  DESCONTO2, DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2, OBSERVACAO)\n"
            "VALUES (1, 1, :TITULO, :CA1, :TIPO, CAST(:BRUTO AS NUMBER(12,2)),\n"
            "  CAST(:LIQUIDO AS NUMBER(12,2)), CAST(:A1 AS NUMBER(8,2)),\n"
            "  CAST(:A2 AS NUMBER(8,2)), CAST(:D1 AS NUMBER(8,2)), CAST(:D2 AS NUMBER(8,2)),\n"
            "  :DATA, :CA2, :CD1, :CD2, :OBSERVACAO)"),
        {{QStringLiteral("TITULO"), l.Titulo},
         {QStringLiteral("CA1"), ContaDoValor(l.ChaveAcrescimo1, l.Acrescimo1)},
         {QStringLiteral("TIPO"), l.TipoBaixa},
         {QStringLiteral("BRUTO"), Centavos(l.ValorBruto)},
         {QStringLiteral("LIQUIDO"), Centavos(l.ValorLiquido)},
         {QStringLiteral("A1"), Centavos(l.Acrescimo1)},
         {QStringLiteral("A2"), Centavos(l.Acrescimo2)},
         {QStringLiteral("D1"), Centavos(l.Desconto1)},
         {QStringLiteral("D2"), Centavos(l.Desconto2)},
         {QStringLiteral("DATA"), orlex::db::DateTimeToVariant(std::floor(l.Data))},
         {QStringLiteral("CA2"), ContaDoValor(l.ChaveAcrescimo2, l.Acrescimo2)},
         {QStringLiteral("CD1"), ContaDoValor(l.ChaveDesconto1, l.Desconto1)},
         {QStringLiteral("CD2"), ContaDoValor(l.ChaveDesconto2, l.Desconto2)},
         {QStringLiteral("OBSERVACAO"),
          l.Observacao.isEmpty() ? QVariant() : QVariant(l.Observacao)}});
}

void ExcluiTrabalho(Connection &c, double titulo)
{
    c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.WORK_RECEBIMENTO\n"
                             " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 1\n"
                             "   AND SEQUENCIAL_CHEQUE_PRE = 1\n"
                             "   AND SEQUENCIAL_TITULO_RECEBER = :TITULO"),
              {{QStringLiteral("TITULO"), titulo}});
}

// Returns the amounts as stored, with two decimals, and the accounts in the Chave fields only; the
// Conta fields stay null.
std::optional<LinhaBaixa> LeTrabalho(Connection &c, double titulo)
{
    auto st = Consulta(c,
                       QStringLiteral("SELECT * FROM ORLEX_FIN.WORK_RECEBIMENTO\n"
                                      " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO > 0\n"
                                      "   AND SEQUENCIAL_CHEQUE_PRE > 0\n"
                                      "   AND SEQUENCIAL_TITULO_RECEBER = :TITULO"),
                       {{QStringLiteral("TITULO"), titulo}});
    if (!st->Step()) {
        st->Reset();
        return std::nullopt;
    }
    LinhaBaixa l;
    l.Titulo = Numero(*st, "SEQUENCIAL_TITULO_RECEBER");
    l.TipoBaixa = int(Numero(*st, "CODIGO_TIPO_BAIXA"));
    l.ValorBruto = Numero(*st, "VALOR_BRUTO");
    l.ValorLiquido = Numero(*st, "VALOR_LIQUIDO");
    l.Acrescimo1 = Numero(*st, "ACRESCIMO1");
    l.Acrescimo2 = Numero(*st, "ACRESCIMO2");
    l.Desconto1 = Numero(*st, "DESCONTO1");
    l.Desconto2 = Numero(*st, "DESCONTO2");
    l.ChaveAcrescimo1 = Campo(*st, "CONTA_ACRESCIMO1");
    l.ChaveAcrescimo2 = Campo(*st, "CONTA_ACRESCIMO2");
    l.ChaveDesconto1 = Campo(*st, "CONTA_DESCONTO1");
    l.ChaveDesconto2 = Campo(*st, "CONTA_DESCONTO2");
    l.Data = Numero(*st, "DATA");
    l.Observacao = Campo(*st, "OBSERVACAO").toString();
    st->Reset();
    return l;
}

// Writes the accounts without looking at the amounts, so it relies on a line read back by
// LeTrabalho, where accounts beside a 0 amount are already null.
void GravaRecebimentoFatura(Connection &c, const LinhaBaixa &l)
{
    c.Execute(
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER,\n"
            "  CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1,\n"
            "  ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1,\n"
            "  CONTA_DESCONTO2, OBSERVACAO)\n"
            "VALUES (:TITULO, :CA1, :TIPO, :BRUTO, :LIQUIDO, :A1, :A2, :D1, :D2, :DATA,\n"
            "  :CA2, :CD1, :CD2, :OBSERVACAO)"),
        {{QStringLiteral("TITULO"), l.Titulo},
         {QStringLiteral("CA1"), ZeroSeVazia(l.ChaveAcrescimo1)},
         {QStringLiteral("TIPO"), l.TipoBaixa},
         {QStringLiteral("BRUTO"), Centavos(l.ValorBruto)},
         {QStringLiteral("LIQUIDO"), Centavos(l.ValorLiquido)},
         {QStringLiteral("A1"), Centavos(l.Acrescimo1)},
         {QStringLiteral("A2"), Centavos(l.Acrescimo2)},
         {QStringLiteral("D1"), Centavos(l.Desconto1)},
         {QStringLiteral("D2"), Centavos(l.Desconto2)},
         {QStringLiteral("DATA"), orlex::db::DateTimeToVariant(std::floor(l.Data))},
         {QStringLiteral("CA2"), ZeroSeVazia(l.ChaveAcrescimo2)},
         {QStringLiteral("CD1"), ZeroSeVazia(l.ChaveDesconto1)},
         {QStringLiteral("CD2"), ZeroSeVazia(l.ChaveDesconto2)},
         {QStringLiteral("OBSERVACAO"),
          l.Observacao.isEmpty() ? QVariant() : QVariant(l.Observacao)}});
}

// Empty covers an unknown type, one whose RECEBER isn't 1 and one the package denies to the user.
// Blanks are trimmed so that Baixa can compare single letters.
QString LetraTipoBaixa(Connection &c, int tipoBaixa)
{
    return Valor(c,
                 QStringLiteral("SELECT TIPO FROM ORLEX_FIN.TIPO_BAIXA\n"
                                " WHERE CODIGO_TIPO_BAIXA = :TIPO AND RECEBER = 1\n"
                                "   AND ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO("
                                "CODIGO_TIPO_BAIXA) = 1"),
                 {{QStringLiteral("TIPO"), tipoBaixa}})
        .toString()
        .trimmed();
}

// Checks that need no writes come first, then the transaction, the work rows and the completion. A
// return or exception between the creation of Transacao and Mantem undoes the lot, work rows
// included.
ResultadoBaixa Baixa(Connection &c, const PedidoBaixa &pedido)
{
    if (pedido.TipoBaixa == 0)
        return Recusa(QStringLiteral("Tipo de baixa inválida !"));
    const QString letra = LetraTipoBaixa(c, pedido.TipoBaixa);
    if (letra.isEmpty())
        return Recusa(QString()); // no such type for this user: stopped without a message
    const bool unico = letra == u"D" || letra == u"F" || letra == u"N";
    if (!unico && letra != u"B" && letra != u"C" && letra != u"V")
        return Recusa(QStringLiteral(
            "Tipo de baixa inválida !\nSó serão permitidas os tipos de baixa 'Cheque Pré-Datado', "
            "'Banco', 'Cancelamento', 'Desconto Folha', 'Conversão' e 'A Vista'."));

    // The titles this press settles, in the order of the list.
    QVector<double> chaves;
    if (unico) {
        if (pedido.TituloAtual != 0)
            chaves << pedido.TituloAtual;
    } else {
        // With 10 and 12 marked and 15 current, MarcaAtual gives 10, 12, 15, and without it 10,
        // 12. With nothing marked, the current title is settled alone.
        chaves = pedido.Marcados;
        if (pedido.MarcaAtual && pedido.TituloAtual != 0 && !chaves.contains(pedido.TituloAtual))
            chaves << pedido.TituloAtual;
        if (chaves.isEmpty() && pedido.TituloAtual != 0)
            chaves << pedido.TituloAtual;
    }
    if (chaves.isEmpty())
        return Recusa(QString());

    Transacao transacao(c);
    EsvaziaTrabalho(c);
    // Every title settled is checked, the one the line detail settles and the one marked
    // by the criterion included.
    const QStringList proibidos = TitulosProibidos(c, pedido.TipoBaixa, chaves);
    if (!proibidos.isEmpty())
        return Recusa(QStringLiteral("O tipo de baixa selecionado não é permitido para a "
                                     "espécie de cobrança do(s) título(s): ") +
                      proibidos.join(QStringLiteral(", ")) + u'!');
    const std::optional<ParametrosBaixa> parametros = LeParametrosBaixa(c, pedido.Empresa);
    if (!parametros)
        return Recusa(
            QStringLiteral("Atenção! É preciso configurar a tabela de parâmetros financeiros!"),
            true);

    ResultadoBaixa r;
    r.Letra = letra;
    // Lookups are cached by the text of the number, as the titles share the same four parameter
    // accounts. A number without an account is cached as null and isn't queried again.
    QHash<QString, QVariant> chavesConta;
    const auto chaveConta = [&](const QVariant &numero) {
        const QString k = numero.toString();
        auto it = chavesConta.constFind(k);
        if (it == chavesConta.cend())
            it = chavesConta.insert(k, ChaveContaContabil(c, numero, pedido.Empresa));
        return *it;
    };
    QVector<double> clientes;
    for (double chave : chaves) {
        const std::optional<TituloAberto> titulo = LeTituloAberto(c, chave, pedido.DataBase);
        if (!titulo)
            return Recusa(TituloInexistente);
        if (!clientes.contains(titulo->CodigoCliente))
            clientes << titulo->CodigoCliente;
        LinhaBaixa l = CalculaLinha(*titulo, *parametros, pedido.TipoBaixa, pedido.DataBase,
                                    unico && pedido.DevolucaoIntegral);
        l.ChaveAcrescimo1 = chaveConta(l.ContaAcrescimo1);
        l.ChaveAcrescimo2 = chaveConta(l.ContaAcrescimo2);
        l.ChaveDesconto1 = chaveConta(l.ContaDesconto1);
        l.ChaveDesconto2 = chaveConta(l.ContaDesconto2);
        GravaTrabalho(c, l);
        // Rounded per line so that the total agrees with the stored rows: two net values of 10.004
        // give 20.00, where the raw sum 20.008 would round to 20.01.
        r.TotalLiquido += Centavos(l.ValorLiquido);
        r.Linhas << l;
    }
    r.TotalLiquido = Centavos(r.TotalLiquido);
    if (letra == u"V" && clientes.size() > 1) {
        ResultadoBaixa recusa = Recusa(QStringLiteral("ATENÇÃO: Os titulos devem ser do mesmo cliente !"));
        recusa.Letra = letra;
        return recusa;
    }

    // The completion: what it writes is kept only when it completes; left another way, the
    // work rows stay until the next settle action and nothing else is written.
    c.Savepoint(QStringLiteral("BAIXA_TITULO_COMPLETA"));
    bool completou = false;
    try {
        if (unico) {
            std::optional<LinhaBaixa> linha = LeTrabalho(c, chaves.front());
            // A missing row, no callback and a false answer all count as left without completing.
            // Detalhe has to leave Titulo as it is, because the old row is deleted by that key.
            if (linha && pedido.Detalhe && pedido.Detalhe(*linha)) {
                // the edited row is posted to the work table, then written as it stands there
                ExcluiTrabalho(c, linha->Titulo);
                GravaTrabalho(c, *linha);
                // Reading back picks up what the insert did: rounded amounts, and null for an
                // account whose amount became 0, which GravaRecebimentoFatura then writes as 0.
                linha = LeTrabalho(c, linha->Titulo);
                GravaRecebimentoFatura(c, *linha);
                r.Linhas.front() = *linha;
                completou = true;
            }
        } else {
            completou = pedido.Completa && pedido.Completa(r.Linhas, r.TotalLiquido);
        }
    } catch (...) {
        // Ends the inner savepoint before the exception goes on; the destructor of Transacao then
        // removes the work rows as well.
        c.RollbackToSavepoint(QStringLiteral("BAIXA_TITULO_COMPLETA"));
        c.ReleaseSavepoint(QStringLiteral("BAIXA_TITULO_COMPLETA"));
        throw;
    }
    if (!completou)
        c.RollbackToSavepoint(QStringLiteral("BAIXA_TITULO_COMPLETA"));
    // Runs on both paths, since a rollback to the savepoint doesn't remove it.
    c.ReleaseSavepoint(QStringLiteral("BAIXA_TITULO_COMPLETA"));
    transacao.Mantem();
    r.Resultado = completou ? ResultadoBaixa::Situacao::Baixado
                            : ResultadoBaixa::Situacao::Abandonado;
    return r;
}

} // namespace orlex::receivables

/*
 * Gives a few payable titles that already exist a past: reversals, settlements, invoice links and
 * a conversion, written as plain SQL rows. The entry function first picks three titles, an account
 * and a settlement type by lowest key, and returns before any write if one is not found. The
 * blocks then run in order, parents before children, since later statements reuse the keys that
 * earlier ones drew or computed. Amounts are mostly taken from the titles by INSERT ... SELECT,
 * and dates are offsets from the day passed in. It inserts no titles and does not commit.
 */
#include "suite/demo/DemoTitulosPagarHistorico.h"

#include "platform/db/engine/Engine.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <tuple>

namespace orlex::suite {

using orlex::engine::Connection;

namespace {

// Returns the first column of the first row as a number, and 0 both when there is no row and when
// the value is NULL. MIN over no rows yields one NULL row, so a search that finds nothing comes
// back as 0, which the callers read as "not there".
double NumeroHistorico(Connection &c, const QString &sql, const QHash<QString, QVariant> &p = {})
{
    auto q = c.Prepare(sql);
    q->Reset();
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q->Bind(it.key(), it.value());
    const double v = q->Step() && !q->IsNull(0) ? q->ValueDouble(0) : 0;
    q->Reset();
    return v;
}

// Advances the sequence, so each call uses up a number. The name is pasted into the text because
// an identifier cannot be a bind parameter; pass literals here, not input.
double ProximoHistorico(Connection &c, const char *sequencia)
{
    return NumeroHistorico(
        c, QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(QLatin1String(sequencia)));
}

} // namespace

// Dates are day numbers whose fraction is the time of day: today - 12 + 0.4 is 09:36 twelve days
// ago, given a whole number for today. Several rows below have fixed keys (1, 95001, 95002), so
// the function is meant to run once per database.
void InsertPayableHistoryDemo(Connection &c, double today)
{
    const auto executa = [&c](const QString &sql, const QHash<QString, QVariant> &p = {}) {
        c.Execute(sql, p);
    };
    // Finds the lowest key among titles that are not settled and have currency index 1. The
    // condition is appended bare after AND, so one containing OR would need its own parentheses.
    const auto primeiro = [&c](const char *condicao) {
        return NumeroHistorico(
            c, QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM ORLEX_FIN.TITULO_PAGAR"
                              " WHERE DATA_BAIXA IS NULL AND CODIGO_INDICE = 1 AND %1")
                   .arg(QLatin1String(condicao)));
    };
    const double conta = NumeroHistorico(
        c, QStringLiteral("SELECT MIN(SEQUENCIAL_CONTA_CORRENTE) FROM ORLEX_FIN.CONTA_CORRENTE"));
    const double tipo = NumeroHistorico(
        c, QStringLiteral("SELECT MIN(CODIGO_TIPO_BAIXA) FROM ORLEX_FIN.TIPO_BAIXA"));
    const double historico = primeiro("ORIGEM = 'D'");
    // NVL keeps titles with no approval state: NULL <> 'R' is unknown in SQL and would drop them.
    const double adiantamento = primeiro("ORIGEM = 'A' AND NVL(SITUACAO_APROVACAO, 'N') <> 'R'");
    // Picked by origin alone, without the open and currency filters of the two titles above.
    const double conversao = NumeroHistorico(
        c,
        QStringLiteral(
            "SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM ORLEX_FIN.TITULO_PAGAR WHERE ORIGEM = 'O'"));
    // This test stands before the first insert, so a missing title, account or settlement type
    // leaves no partial history behind.
    if (conta == 0 || tipo == 0 || historico == 0 || adiantamento == 0 || conversao == 0)
        return;
    // The bind name for a title's key in every block. The value behind it changes: the origin 'D'
    // title first, then the advance, then the conversion title.
    const QString k = QStringLiteral("K");

    // The payment reversed on the next day: the reversed movement and the reversing one.
    {
        // Both movement keys are drawn up front because the reversal row further down has to name
        // the two movements.
        const double estornado = ProximoHistorico(c, "ORLEX_FIN.SQ_MOVIMENTO_BANCARIO");
        const double gerado = ProximoHistorico(c, "ORLEX_FIN.SQ_MOVIMENTO_BANCARIO");
        // One text serves both movements. Company and amount come from the title itself, so the
        // movement agrees with it whatever the demo drew: a title of 1000.00 gives a movement of
        // 250.00. If the title were missing, the SELECT would insert nothing and raise no error.
        const QString movimento =
            QStringLiteral("INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO "
                           "(SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_EMPRESA,"
                           " SEQUENCIAL_CONTA_CORRENTE, DATA, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, "
                           "VALOR, ORIGEM, USUARIO_CRIACAO,"
                           " DATA_CRIACAO, SITUACAO)"
                           " SELECT :M, CODIGO_EMPRESA, :C, :D, :ESP, :DOC, ROUND(VALOR * 0.25, "
                           "2), 'P', :U, :DC, :S"
                           "   FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K");
        executa(movimento, {{QStringLiteral("M"), estornado},
                            {QStringLiteral("C"), conta},
                            {QStringLiteral("D"), today - 12},
                            {QStringLiteral("DC"), today - 12 + 0.4},
                            {QStringLiteral("ESP"), 2},
                            {QStringLiteral("DOC"), QStringLiteral("TED-5120")},
                            {QStringLiteral("U"), QStringLiteral("FSILVA")},
                            {QStringLiteral("S"), QStringLiteral("C")},
                            {k, historico}});
        // The reversing movement repeats the amount one day later, with another kind and its own
        // document number. The empty QVariant stores NULL as its state, where the reversed one has
        // 'C'.
        executa(movimento, {{QStringLiteral("M"), gerado},
                            {QStringLiteral("C"), conta},
                            {QStringLiteral("D"), today - 11},
                            {QStringLiteral("DC"), today - 11 + 0.4},
                            {QStringLiteral("ESP"), 5},
                            {QStringLiteral("DOC"), QStringLiteral("EST-5120")},
                            {QStringLiteral("U"), QStringLiteral("MSOUZA")},
                            {QStringLiteral("S"), QVariant()},
                            {k, historico}});
        const double estorno = ProximoHistorico(c, "ORLEX_FIN.SQ_ESTORNO_PAGAMENTO");
        // Ties the two movements together by key, so it comes after both; its date is that of the
        // reversing movement.
        executa(QStringLiteral("INSERT INTO ORLEX_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, "
                               "ID_MOVIMENTO_ESTORNADO,"
                               " ID_MOVIMENTO_GERADO, DATA, USUARIO_CRIACAO, DATA_CRIACAO)"
                               " VALUES (:E, :ME, :MG, :D, 'MSOUZA', :DC)"),
                {{QStringLiteral("E"), estorno},
                 {QStringLiteral("ME"), estornado},
                 {QStringLiteral("MG"), gerado},
                 {QStringLiteral("D"), today - 11},
                 {QStringLiteral("DC"), today - 11 + 0.4}});
        // The gross amount uses the same quarter of the title as the movements, and the net amount
        // adds the 12.5 surcharge: for a title of 1000.00, gross 250.00 and net 262.50. The
        // rounding expression is written twice and must change in both places, and in the movement
        // text too.
        executa(
            QStringLiteral(
                "INSERT INTO ORLEX_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO_TITULO,"
                " ID_ESTORNO_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, VALOR_BRUTO,"
                " ACRESCIMO1, VALOR_LIQUIDO, MOEDA_PAGAMENTO)"
                " SELECT ORLEX_FIN.SQ_ESTORNO_PAGAMENTO_TITULO.NEXTVAL, :E, :K, :T, ROUND(VALOR * "
                "0.25, 2),"
                " 12.5, ROUND(VALOR * 0.25, 2) + 12.5, CODIGO_INDICE"
                "   FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
            {{QStringLiteral("E"), estorno}, {k, historico}, {QStringLiteral("T"), tipo}});
    }
    // An invoice settlement entered in the receivables, abated by a return note, and one
    // awaiting approval; two settlements cancelled earlier.
    {
        // The next free key, 1 on an empty table. It is kept in a variable because the return
        // note's abatement refers to this settlement.
        const double fatura = NumeroHistorico(
            c, QStringLiteral(
                   "SELECT NVL(MAX(ID_PAGAMENTO_FATURA), 0) + 1 FROM ORLEX_FIN.PAGAMENTO_FATURA"));
        executa(QStringLiteral(
                    "INSERT INTO ORLEX_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, "
                    "SEQUENCIAL_TITULO_PAGAR,"
                    " CODIGO_TIPO_BAIXA, DATA, VALOR_BRUTO, VALOR_LIQUIDO, ORIGEM_LANCAMENTO, "
                    "OBSERVACAO,"
                    " USUARIO_CRIACAO, DATA_CRIACAO) VALUES (:F, :K, :T, :D, 310, 310, 'LTR',"
                    " 'Encontro de contas com a devolução', 'JALVES', :DC)"),
                {{QStringLiteral("F"), fatura},
                 {k, historico},
                 {QStringLiteral("T"), tipo},
                 {QStringLiteral("D"), today - 6},
                 {QStringLiteral("DC"), today - 6 + 0.6}});
        executa(QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, "
                               "NUMERO_NOTA_SAIDA) VALUES (1, 18842)"));
        // Joins return note 1, inserted just above, to the settlement, so both must exist by now.
        executa(QStringLiteral(
                    "INSERT INTO ORLEX_MAT.NOTA_DEVOLUCAO_ABATIMENTO (ID_NOTA_DEVOLUCAO_ABATIMENTO,"
                    " ID_NOTA_DEVOLUCAO, ID_PAGAMENTO_FATURA) VALUES (1, 1, :F)"),
                {{QStringLiteral("F"), fatura}});
        // The settlement awaiting approval lives in a separate table of another schema and has
        // state 'P'; it does not touch the settlements inserted above.
        executa(
            QStringLiteral(
                "INSERT INTO ORLEX_GER.PAGAMENTO_FATURA_WF (ID_PAGAMENTO_FATURA_WF, "
                "SEQUENCIAL_TITULO_PAGAR,"
                " CODIGO_TIPO_BAIXA, SITUACAO, DATA, VALOR_BRUTO, VALOR_LIQUIDO, ORIGEM_LANCAMENTO,"
                " USUARIO_CRIACAO, DATA_CRIACAO) VALUES (1, :K, :T, 'P', :D, 150, 150, 'LTP', "
                "'FSILVA',"
                " :DC)"),
            {{k, historico},
             {QStringLiteral("T"), tipo},
             {QStringLiteral("D"), today - 2},
             {QStringLiteral("DC"), today - 2 + 0.4}});
        // The highest key in use, without the + 1 seen above: the two inserts below add 1 and 2 to
        // it themselves.
        const double cancelamento =
            NumeroHistorico(c, QStringLiteral("SELECT NVL(MAX(ID_HISTORICO_CANCELAMENTO), 0) FROM "
                                              "ORLEX_FIN.HISTORICO_CANCELAMENTO_LIQUIDA"));
        // The title's key goes into ID_DOCUMENTO. In this text :C is the creation time, while in
        // the movement text it is the account.
        const QString cancela =
            QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_CANCELAMENTO_LIQUIDA "
                           "(ID_HISTORICO_CANCELAMENTO, TIPO, ID_DOCUMENTO, DATA,"
                           " VALOR, USUARIO, DATA_CRIACAO) VALUES (:I, 'P', :K, :D, :V, :U, :C)");
        // The creation time falls after the settlement's date: dated 30 days back, recorded 29
        // days back at 10:48. The second one is recorded two days after its date.
        executa(cancela, {{QStringLiteral("I"), cancelamento + 1},
                          {k, historico},
                          {QStringLiteral("D"), today - 30},
                          {QStringLiteral("V"), 480.0},
                          {QStringLiteral("U"), QStringLiteral("MSOUZA")},
                          {QStringLiteral("C"), today - 29 + 0.45}});
        executa(cancela, {{QStringLiteral("I"), cancelamento + 2},
                          {k, historico},
                          {QStringLiteral("D"), today - 20},
                          {QStringLiteral("V"), 1250.0},
                          {QStringLiteral("U"), QStringLiteral("FSILVA")},
                          {QStringLiteral("C"), today - 18 + 0.6}});
    }
    // Inbound invoices with their purchase orders; the advance's invoice links, its cost line,
    // its refund by the receivable received in part, and a settlement it paid.
    {
        // Both invoices below use category 1, so it has to exist; a category already stored under
        // that key is kept as it is.
        executa(QStringLiteral(
            "INSERT INTO ORLEX_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO)"
            " SELECT 1, 'COMPRA DE INSUMOS' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM"
            " ORLEX_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1)"));
        const QString nota =
            QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, "
                           "NOTA_ENTRADA, ESPECIE, SERIE, DATA_ENTRADA,"
                           " DATA_EMISSAO, SEQUENCIAL_CATEGORIA_ENTRADA, VALOR_TOTAL, ORIGEM) "
                           "VALUES (:N, :NUM, 'NFE', '1', :D, :DE, 1,"
                           " :V, 'M')");
        executa(nota, {{QStringLiteral("N"), 95001},
                       {QStringLiteral("NUM"), 31874},
                       {QStringLiteral("D"), today - 25},
                       {QStringLiteral("DE"), today - 26},
                       {QStringLiteral("V"), 16000.0}});
        executa(nota, {{QStringLiteral("N"), 95002},
                       {QStringLiteral("NUM"), 31902},
                       {QStringLiteral("D"), today - 15},
                       {QStringLiteral("DE"), today - 16},
                       {QStringLiteral("V"), 5200.0}});
        // The three rows cover both directions of the relation: invoice 95001 delivers two orders,
        // 4501 and 4502, and order 4502 is spread over two invoices.
        for (const auto &[id, notaEntrada, ordem] :
             {std::tuple{1, 95001, 4501}, std::tuple{2, 95001, 4502}, std::tuple{3, 95002, 4502}})
            executa(QStringLiteral(
                        "INSERT INTO ORLEX_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE,"
                        " SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA) VALUES (:I, :N, :O)"),
                    {{QStringLiteral("I"), id},
                     {QStringLiteral("N"), notaEntrada},
                     {QStringLiteral("O"), ordem}});
        // Leaves a gap above the highest key in use; with the + 1 and + 2 below, an empty table
        // gets 9001 and 9002.
        const double vencimento =
            NumeroHistorico(c, QStringLiteral("SELECT NVL(MAX(SEQUENCIAL_VENCIMENTO_NOTA), 0) + "
                                              "9000 FROM ORLEX_MAT.VENCIMENTOS_NOTA"));
        // :P is the share of the advance that goes to one invoice. The paid amount repeats the
        // same expression, so each link counts as fully paid, and the due date is the advance's
        // own.
        const QString link = QStringLiteral(
            "INSERT INTO ORLEX_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_VENCIMENTO_NOTA, "
            "SEQUENCIAL_TITULO_PAGAR,"
            " SEQUENCIAL_NOTA_ENTRADA, DATA_VENCIMENTO, VALOR, VALOR_PAGO)"
            " SELECT :I, :K, :N, DATA_VENCIMENTO, ROUND(VALOR * :P, 2), ROUND(VALOR * :P, 2)"
            "   FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K");
        // With the 0.25 of the next link, 85 percent of the advance is compensated: 850.00 of
        // 1000.00, leaving 150.00. The refund search below depends on that remainder, so change
        // the shares and its 0.1 limit together.
        executa(link, {{QStringLiteral("I"), vencimento + 1},
                       {k, adiantamento},
                       {QStringLiteral("N"), 95001},
                       {QStringLiteral("P"), 0.6}});
        executa(link, {{QStringLiteral("I"), vencimento + 2},
                       {k, adiantamento},
                       {QStringLiteral("N"), 95002},
                       {QStringLiteral("P"), 0.25}});
        // One cost line for the whole value of the advance, skipped when the title already has
        // one, so that its cost is not counted twice.
        executa(QStringLiteral(
                    "INSERT INTO ORLEX_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, "
                    "SEQUENCIAL_TITULO_PAGAR,"
                    " CODIGO_EMPENHO, VALOR, ORIGEM)"
                    " SELECT ORLEX_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, T.SEQUENCIAL_TITULO_PAGAR,"
                    " (SELECT MIN(CODIGO_EMPENHO) FROM ORLEX_GER.EMPENHO), T.VALOR, 'M'"
                    "   FROM ORLEX_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :K"
                    "    AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.CUSTO_TITULO_PAGAR C"
                    "                     WHERE C.SEQUENCIAL_TITULO_PAGAR = "
                    "T.SEQUENCIAL_TITULO_PAGAR)"),
                {{k, adiantamento}});
        // Looks for a receivable received in part: at least one cent received and at least one
        // still open. The amount received must also be under a tenth of the advance, within the 15
        // percent the links leave. With an advance of 5000.00, a receivable of 800.00 with 500.00
        // open qualifies (300.00 received, limit 500.00); with 200.00 open it does not. Returns 0
        // when none fits.
        const double recebivel = NumeroHistorico(
            c,
            QStringLiteral(
                "SELECT MIN(T.SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER T"
                " WHERE T.DATA_BAIXA IS NULL"
                "   AND ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, "
                ":HOJE)"
                "       BETWEEN 0.01 AND T.VALOR - 0.01"
                // received less than what the invoice links leave of the advance
                "   AND T.VALOR - ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                "T.SEQUENCIAL_TITULO_RECEBER, :HOJE) < (SELECT A.VALOR * 0.1 FROM"
                " ORLEX_FIN.TITULO_PAGAR A WHERE A.SEQUENCIAL_TITULO_PAGAR = :K)"),
            {{QStringLiteral("HOJE"), today}, {k, adiantamento}});
        // Kept in a variable because the refund row has to point to this advance record.
        const double adiantamentoFornecedor = NumeroHistorico(
            c, QStringLiteral("SELECT NVL(MAX(ID_ADIANTAMENTO_FORNECEDOR), 0) + 9001 "
                              "FROM ORLEX_FIN.ADIANTAMENTO_FORNECEDOR"));
        executa(QStringLiteral(
                    "INSERT INTO ORLEX_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR,"
                    " SEQUENCIAL_TITULO_PAGAR, VALOR_ADIANTAMENTO, DATA_CRIACAO)"
                    " SELECT :A, SEQUENCIAL_TITULO_PAGAR, VALOR, DATA_EMISSAO"
                    "   FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                {{QStringLiteral("A"), adiantamentoFornecedor}, {k, adiantamento}});
        // Without a suitable receivable the refund alone is left out and the rest goes on. The MAX
        // in the insert yields a row even on an empty table, so the first refund gets key 9001.
        if (recebivel > 0)
            executa(
                QStringLiteral(
                    "INSERT INTO ORLEX_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_RESARCIMENTO,"
                    " ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_RECEBER)"
                    " SELECT NVL(MAX(ID_ADIANTAMENTO_RESARCIMENTO), 0) + 9001, :A, :R"
                    "   FROM ORLEX_FIN.ADIANTAMENTO_RESARCIMENTO"),
                {{QStringLiteral("A"), adiantamentoFornecedor}, {QStringLiteral("R"), recebivel}});
        // Reads the title table twice, as H for the title being settled and A for the advance that
        // pays it. Each is pinned by its key, so the join without a join condition still gives a
        // single row. The supplier is taken from the advance.
        executa(
            QStringLiteral(
                "INSERT INTO ORLEX_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (ID_PAGAMENTO_TIT_COM_ADIANT,"
                " SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_TITULO_ADIANTAMENTO, CODIGO_FORNECEDOR, DATA,"
                " VALOR_PAGO)"
                " SELECT 1, H.SEQUENCIAL_TITULO_PAGAR, A.SEQUENCIAL_TITULO_PAGAR, "
                "A.CODIGO_FORNECEDOR,"
                " :D, 350"
                "   FROM ORLEX_FIN.TITULO_PAGAR H, ORLEX_FIN.TITULO_PAGAR A"
                "  WHERE H.SEQUENCIAL_TITULO_PAGAR = :H AND A.SEQUENCIAL_TITULO_PAGAR = :K"),
            {{QStringLiteral("D"), today - 8},
             {QStringLiteral("H"), historico},
             {k, adiantamento}});
    }
    // The conversion title made from the first two other titles of its company.
    executa(QStringLiteral(
                "INSERT INTO ORLEX_FIN.CONVERSAO_TITULO_PAGAR (SEQUENCIAL_CONVERSAO, "
                "CODIGO_EMPRESA, DATA,"
                " USUARIO)"
                " SELECT 1, CODIGO_EMPRESA, DATA_EMISSAO, 'FSILVA' FROM ORLEX_FIN.TITULO_PAGAR"
                "  WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
            {{k, conversao}});
    // Links up to two source titles to conversion 1, inserted just above, using each source
    // title's key as the item key. The inner query sorts before ROWNUM cuts, because ROWNUM in the
    // same query would number the rows before the sort and not reliably pick the lowest keys. The
    // conversion title itself and the title carrying the payment history are excluded. If the
    // company has fewer than two matching titles, fewer items are inserted, without an error.
    executa(QStringLiteral(
                "INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_ITEM_CONVERSAO, "
                "SEQUENCIAL_CONVERSAO,"
                " SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO, VALOR)"
                " SELECT O.SEQUENCIAL_TITULO_PAGAR, 1, O.SEQUENCIAL_TITULO_PAGAR, "
                "D.SEQUENCIAL_TITULO_PAGAR,"
                " O.VALOR"
                "   FROM ORLEX_FIN.TITULO_PAGAR D"
                "   JOIN ORLEX_FIN.TITULO_PAGAR O ON O.CODIGO_EMPRESA = D.CODIGO_EMPRESA"
                "  WHERE D.SEQUENCIAL_TITULO_PAGAR = :K AND O.SEQUENCIAL_TITULO_PAGAR <> :K"
                "    AND O.SEQUENCIAL_TITULO_PAGAR <> :H AND O.ORIGEM IN ('D', 'P')"
                "    AND O.SEQUENCIAL_TITULO_PAGAR IN (SELECT S.SEQUENCIAL_TITULO_PAGAR FROM ("
                "          SELECT X.SEQUENCIAL_TITULO_PAGAR FROM ORLEX_FIN.TITULO_PAGAR X"
                "           WHERE X.CODIGO_EMPRESA = D.CODIGO_EMPRESA AND X.ORIGEM IN ('D', 'P')"
                "             AND X.SEQUENCIAL_TITULO_PAGAR NOT IN (:K, :H)"
                "           ORDER BY X.SEQUENCIAL_TITULO_PAGAR) S WHERE ROWNUM <= 2)"),
            {{k, conversao}, {QStringLiteral("H"), historico}});
}

} // namespace orlex::suite

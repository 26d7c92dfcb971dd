/*
 * Adds settled receivables to the demo database, later steps using keys that earlier ones
 * obtained. It picks six titles that are already settled and an account of company 1, then writes
 * the settlement types and ledger accounts, and last the settlements. These take the titles by
 * index: 0 and 1 for the bank movement, 2 for the write-off, 3 for the cheque, 4 and 5 for the
 * conversion. Two early returns end the work when titles, account or cheque are lacking, and the
 * rows written before them stay.
 */
#include "suite/demo/DemoBaixa.h"

#include "platform/db/DBTypes.h"
#include "platform/db/engine/Engine.h"

#include <QHash>
#include <QVariant>
#include <QVector>

namespace orlex::suite {

namespace {

using Params = QHash<QString, QVariant>;

// Runs a query and returns the first column of its first row. No row and a NULL both come back as
// an invalid QVariant, so a caller needs only one isNull() test for either case.
QVariant Valor(orlex::engine::Connection &c, const QString &sql, const Params &p = {})
{
    auto st = c.Prepare(sql);
    st->ClearBindings();
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        st->Bind(it.key(), it.value());
    // MIN over no rows still gives one row, holding NULL, so Step() alone would not show that
    // nothing was found.
    QVariant v;
    if (st->Step() && !st->IsNull(0))
        v = st->Value(0);
    st->Reset();
    return v;
}

} // namespace

// The keys 811 to 814, 8001, 8004 and 8005 are fixed and inserted without a lookup, so a second
// run on the same data would insert the same keys again.
void InsertSettlementDemo(orlex::engine::Connection &c, double today)
{
    // Comes ahead of both returns, so the users get this right even when no settlement can be
    // added.
    c.Execute(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET CANCELAR_LIQUIDACAO = 1"
                             " WHERE USERNAME IS NOT NULL"));
    // six titles of company 1 and local company 1 that the demo settled already, from the
    // middle of their keys and without a boleto, so that no open title, list or desk total
    // changes: two for the movement, one for each of the other kinds, and the new title of the
    // conversion
    QVector<double> titulos;
    {
        // Holds the matching keys in ascending order, because the middle is known only once they
        // have been counted.
        QVector<double> abertos;
        // BOL is the prefix that InsertBoletoDemo gives its title numbers. A title whose number is
        // NULL drops out too, since NOT LIKE on NULL is not true.
        auto st = c.Prepare(QStringLiteral(
            "SELECT SEQUENCIAL_TITULO_RECEBER FROM ORLEX_FIN.TITULO_RECEBER"
            " WHERE DATA_BAIXA IS NOT NULL AND CODIGO_EMPRESA = 1 AND CODIGO_EMPRESA_LOCAL = 1"
            "   AND CODIGO_CLIENTE IS NOT NULL AND VALOR_RECEBIDO IS NOT NULL"
            "   AND NUMERO_TITULO NOT LIKE 'BOL%'"
            " ORDER BY SEQUENCIAL_TITULO_RECEBER"));
        st->Reset();
        while (st->Step())
            abertos << st->ValueDouble(0);
        st->Reset();
        // Starts at the middle and takes up to six keys. Of 20 keys it takes indexes 10 to 15; 11
        // keys are just enough, with indexes 5 to 10; 10 keys leave only indexes 5 to 9, and the
        // function returns below.
        for (int k = int(abertos.size() / 2); k < abertos.size() && titulos.size() < 6; ++k)
            titulos << abertos[k];
    }
    // The lowest account key of company 1 serves both as the account that type 811 proposes and as
    // the account of the bank movement.
    const QVariant conta =
        Valor(c, QStringLiteral("SELECT MIN(SEQUENCIAL_CONTA_CORRENTE) FROM"
                                " ORLEX_FIN.CONTA_CORRENTE WHERE CODIGO_EMPRESA = 1"));
    // The fixed indexes below, up to titulos[5], rely on this check.
    if (titulos.size() < 6 || conta.isNull())
        return;
    // Dates count in days, so dia(3) is three days before today, at the same time of day if the
    // number has a fraction.
    const auto dia = [today](int antes) { return orlex::db::DateTimeToVariant(today - antes); };
    // the settlement types, one per kind, that every demo user may use
    const struct {
        // Later statements repeat these codes as literals in their SQL, so a code changed here
        // must be changed there as well.
        int Codigo;
        const char *Descricao, *Letra;
    } tipos[] = {{811, "DEPÓSITO BANCÁRIO", "B"},
                 {812, "PAGAMENTO EM DINHEIRO", "D"},
                 {813, "CHEQUE PRÉ-DATADO", "C"},
                 {814, "CONVERSÃO EM NOVO TÍTULO", "V"}};
    // These inserts name no account or history. The UPDATE after the loop sets them for 811 alone,
    // with history 102, which InsertBancoDemo adds as 'Liquidação de cobrança'.
    for (const auto &t : tipos) {
        c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA,"
                                 " DESCRICAO, TIPO, RECEBER) VALUES (:T, :D, :L, 1)"),
                  {{QStringLiteral("T"), t.Codigo},
                   {QStringLiteral("D"), QString::fromUtf8(t.Descricao)},
                   {QStringLiteral("L"), QString::fromLatin1(t.Letra)}});
        // DISTINCT works on the upper-cased names, so employees whose user names differ only in
        // case share one row per type.
        c.Execute(QStringLiteral(
                      "INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO,"
                      " CODIGO_TIPO_BAIXA) SELECT DISTINCT UPPER(USERNAME), CAST(:T AS NUMBER(3))"
                      " FROM ORLEX_RH.FUNCIONARIO WHERE USERNAME IS NOT NULL"),
                  {{QStringLiteral("T"), t.Codigo}});
    }
    // the desk can settle at once: the bank type proposes the company's first account and
    // the collection history, both changeable; the accounts of increments and discounts that
    // the settlement parameters name exist in company 1's chart, and the line detail may change
    // every amount and account
    c.Execute(QStringLiteral("UPDATE ORLEX_FIN.TIPO_BAIXA SET SEQUENCIAL_CONTA_CORRENTE = :C,"
                             " PERMITE_ALTERAR_CONTA = 1, CODIGO_HISTORICO_BANCARIO = 102,"
                             " PERMITE_ALTERAR_HISTORICO = 1 WHERE CODIGO_TIPO_BAIXA = 811"),
              {{QStringLiteral("C"), conta}});
    // The number goes into both CONTA and CODIGO_CONTA_CONTABIL.
    const struct {
        int Conta;
        const char *Descricao;
    } contas[] = {{3101, "MULTAS RECEBIDAS"},
                  {3102, "JUROS RECEBIDOS"},
                  {4101, "DESCONTOS CONCEDIDOS"},
                  {4102, "ABATIMENTOS CONCEDIDOS"}};
    for (const auto &k : contas)
        c.Execute(QStringLiteral(
                      "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL,"
                      " CODIGO_EMPRESA, CONTA, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA)"
                      " SELECT NVL(MAX(SEQUENCIAL_CONTA_CONTABIL), 0) + 1, 1, :K, :D, :K, 1"
                      " FROM ORLEX_FIS.CONTA_CONTABIL WHERE NOT EXISTS (SELECT 1 FROM"
                      " ORLEX_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = 1 AND CONTA = :K)"),
                  {{QStringLiteral("K"), k.Conta},
                   {QStringLiteral("D"), QString::fromUtf8(k.Descricao)}});
    // The flags come in pairs, account and value, for two increments and two discounts. The
    // write-off below fills the matching columns: 80 gross plus 1.5 in ACRESCIMO1 gives 81.5 net,
    // and the other amounts and accounts are 0.
    c.Execute(QStringLiteral(
        "UPDATE ORLEX_FIN.PARAMETROS SET REC_ACRESCIMO1_PERMITE_CONTA = 1,"
        " REC_ACRESCIMO1_PERMITE_VALOR = 1, REC_ACRESCIMO2_PERMITE_CONTA = 1,"
        " REC_ACRESCIMO2_PERMITE_VALOR = 1, REC_DESCONTO1_PERMITE_CONTA = 1,"
        " REC_DESCONTO1_PERMITE_VALOR = 1, REC_DESCONTO2_PERMITE_CONTA = 1,"
        " REC_DESCONTO2_PERMITE_VALOR = 1 WHERE CODIGO_EMPRESA = 1"));
    // a bank movement of two titles
    const QVariant movimento =
        Valor(c, QStringLiteral("SELECT ORLEX_FIN.SQ_MOVIMENTO_BANCARIO.NEXTVAL FROM DUAL"));
    // The movement's key is fetched before this insert because both receipts must carry it too.
    // The amount of 100 is a literal and has to equal the sum of liquidos.
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO"
                             " (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_EMPRESA,"
                             " SEQUENCIAL_CONTA_CORRENTE, DATA, DOCUMENTO, VALOR, ORIGEM)"
                             " VALUES (:M, 1, :C, :D, 'DIVERSOS', 100, 'R')"),
              {{QStringLiteral("M"), movimento},
               {QStringLiteral("C"), conta},
               {QStringLiteral("D"), dia(3)}});
    // 60 + 40 = 100, the amount of the movement above.
    const double liquidos[] = {60, 40};
    // One value is bound to gross and net alike, so these receipts carry no increment or discount.
    // Their date is that of the movement.
    for (int i = 0; i < 2; ++i)
        c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO"
                                 " (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER,"
                                 " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
                                 " VALUES (:M, :T, 811, :V, :V, :D)"),
                  {{QStringLiteral("M"), movimento},
                   {QStringLiteral("T"), titulos[i]},
                   {QStringLiteral("V"), liquidos[i]},
                   {QStringLiteral("D"), dia(3)}});
    // a direct write-off with a late fee
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER,"
                             " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1,"
                             " CONTA_ACRESCIMO1, ACRESCIMO2, CONTA_ACRESCIMO2, DESCONTO1,"
                             " CONTA_DESCONTO1, DESCONTO2, CONTA_DESCONTO2, DATA, OBSERVACAO)"
                             " VALUES (:T, 812, 80, 81.5, 1.5, 0, 0, 0, 0, 0, 0, 0, :D,"
                             " 'Pago no caixa')"),
              {{QStringLiteral("T"), titulos[2]}, {QStringLiteral("D"), dia(2)}});
    // a cheque settlement with one of the demo's cheques of company 1
    const QVariant cheque =
        Valor(c, QStringLiteral("SELECT MIN(SEQUENCIAL_CHEQUE_PRE) FROM ORLEX_FIN.CHEQUE_PRE"
                                " WHERE CODIGO_EMPRESA = 1 AND CODIGO_EMPRESA_LOCAL = 1"));
    // Without a cheque the conversion is left out as well, while the movement and the write-off
    // remain.
    if (cheque.isNull())
        return;
    // Drawn separately because the settlement and its link row both need the key.
    const QVariant linha =
        Valor(c, QStringLiteral("SELECT ORLEX_FIN.SQ_RECEBIMENTO_TITULO_CHEQUE.NEXTVAL FROM DUAL"));
    // Gross and net are read from the cheque itself, so the settlement matches its value whichever
    // cheque was found; the title's own value plays no part.
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"
                             " (ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER,"
                             " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
                             " VALUES (:L, :T, 813, (SELECT VALOR FROM ORLEX_FIN.CHEQUE_PRE"
                             " WHERE SEQUENCIAL_CHEQUE_PRE = :K), (SELECT VALOR FROM"
                             " ORLEX_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :K), :D)"),
              {{QStringLiteral("L"), linha},
               {QStringLiteral("T"), titulos[3]},
               {QStringLiteral("K"), cheque},
               {QStringLiteral("D"), dia(1)}});
    // Follows the settlement because it refers to that row by the key in linha.
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE"
                             " (ID_LINK_RECEBIMENTO_CHEQUE, ID_RECEBIMENTO_TITULO_CHEQUE,"
                             " SEQUENCIAL_CHEQUE_PRE) VALUES"
                             " (ORLEX_FIN.SQ_LINK_RECEBIMENTO_CHEQUE.NEXTVAL, :L, :K)"),
              {{QStringLiteral("L"), linha}, {QStringLiteral("K"), cheque}});
    // a conversion of one title into another
    c.Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER,"
                       " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
                       " VALUES (:T, 814, (SELECT VALOR FROM ORLEX_FIN.TITULO_RECEBER"
                       " WHERE SEQUENCIAL_TITULO_RECEBER = :T), (SELECT VALOR FROM"
                       " ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T), :D)"),
        {{QStringLiteral("T"), titulos[4]}, {QStringLiteral("D"), dia(1)}});
    // keys far above those that the sequences and the tests give
    const QVariant conversao = 8001;
    // The conversion takes its client from the origin title, titulos[4]. The title query accepts
    // only titles with a client, so the subquery finds one.
    c.Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO,"
                       " DATA, CODIGO_CLIENTE) VALUES (:V, :D, (SELECT CODIGO_CLIENTE"
                       " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T))"),
        {{QStringLiteral("V"), conversao},
         {QStringLiteral("T"), titulos[4]},
         {QStringLiteral("D"), dia(1)}});
    // Index 4 is the title converted and 5 the title that replaces it, giving the item keys 8004
    // and 8005.
    for (int i : {4, 5}) {
        const QVariant item = 8000 + i;
        // A column name cannot be a bind parameter, so arg() puts the origin or the destination
        // column into the text, and each item row names just one of the two.
        c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_RECEBER"
                                 " (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, %1)"
                                 " VALUES (:I, :V, :T)")
                      .arg(i == 4 ? QStringLiteral("SEQUENCIAL_TITULO_ORIGEM")
                                  : QStringLiteral("SEQUENCIAL_TITULO_DESTINO")),
                  {{QStringLiteral("I"), item},
                   {QStringLiteral("V"), conversao},
                   {QStringLiteral("T"), titulos[i]}});
    }
}

} // namespace orlex::suite

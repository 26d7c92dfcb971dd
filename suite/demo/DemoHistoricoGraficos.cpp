/*
 * Seeds a customer's past orders and invoices so that a monthly chart has something to draw.
 * ValorDemoGrafico answers each lookup with a single value. InsertHistoryChartsDemo first finds
 * the customer, representative and category, then writes order and invoice pairs through one
 * lambda. Each pair takes its keys from the tables' current maximum, so the pairs must be written
 * one after another on the same connection.
 */
#include "suite/demo/DemoHistoricoGraficos.h"

#include "platform/db/DBTypes.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"

#include <QHash>
#include <QVariant>

namespace orlex::suite {

namespace {

using ParamsDemoGrafico = QHash<QString, QVariant>;

// MIN or MAX over no rows still yields one row holding NULL, so a missing row and a NULL cell both
// end as an invalid QVariant, which callers test with isNull().
QVariant ValorDemoGrafico(orlex::engine::Connection &c, const QString &sql,
                          const ParamsDemoGrafico &p = {})
{
    auto st = c.Prepare(sql);
    st->ClearBindings();
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        st->Bind(it.key(), it.value());
    QVariant v;
    if (st->Step() && !st->IsNull(0))
        v = st->Value(0);
    st->Reset();
    return v;
}

} // namespace

void InsertHistoryChartsDemo(orlex::engine::Connection &c, double today)
{
    const QVariant cliente = ValorDemoGrafico(
        c, QStringLiteral("SELECT MIN(CODIGO_CLIENTE) FROM ORLEX_FIN.TITULO_RECEBER"
                          " WHERE CODIGO_EMPRESA = 1"));
    const QVariant representante = ValorDemoGrafico(
        c, QStringLiteral("SELECT MIN(CODIGO_REPRESENTANTE) FROM ORLEX_FIN.REPRESENTANTE"));
    const QVariant categoria = ValorDemoGrafico(
        c,
        QStringLiteral("SELECT MIN(SEQUENCIAL_CATEGORIA_PEDIDO) FROM ORLEX_VEN.CATEGORIA_PEDIDO"));
    // Leaves before the first INSERT, so a database without one of the three gets no partial rows.
    if (cliente.isNull() || representante.isNull() || categoria.isNull())
        return;
    const TDateTime primeiro = StartOfTheMonth(today);
    const auto nota = [&](int mes, int dia, double valor, const QVariant &situacao) {
        // primeiro is day 1, so IncMonth never has to shorten the day for a short month. With
        // today at 15 March 2026, mes -13 and dia 10 give 10 February 2025.
        const TDateTime emissao = IncMonth(primeiro, mes) + (dia - 1);
        // Read again on each call so that it counts the order inserted by the previous one; an
        // empty table gives 0 + 1 = 1.
        const double pedido =
            ValorDemoGrafico(
                c,
                QStringLiteral("SELECT NVL(MAX(SEQUENCIAL_PEDIDO), 0) + 1 FROM ORLEX_VEN.PEDIDO"))
                .toDouble();
        const double chave =
            ValorDemoGrafico(c, QStringLiteral("SELECT NVL(MAX(SEQUENCIAL_NOTA_SAIDA), 0) + 1"
                                               " FROM ORLEX_MAT.NOTA_SAIDA"))
                .toDouble();
        const double numero =
            ValorDemoGrafico(
                c, QStringLiteral("SELECT NVL(MAX(NOTA_SAIDA), 0) + 1 FROM ORLEX_MAT.NOTA_SAIDA"))
                .toDouble();
        // The order goes in before the invoice, which carries its key.
        c.Execute(QStringLiteral("INSERT INTO ORLEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO,"
                                 " CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE,"
                                 " SEQUENCIAL_CATEGORIA_PEDIDO, SITUACAO)"
                                 " VALUES (:P, :NUMERO, 1, :C, :R, :K, 'F')"),
                  {{QStringLiteral("P"), pedido},
                   {QStringLiteral("NUMERO"), QStringLiteral("HC-%1").arg(qint64(pedido))},
                   {QStringLiteral("C"), cliente},
                   {QStringLiteral("R"), representante},
                   {QStringLiteral("K"), categoria}});
        c.Execute(QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA,"
                                 " CODIGO_EMPRESA, NOTA_SAIDA, ESPECIE_NOTA, SERIE_NOTA,"
                                 " DATA_EMISSAO, VALOR_TOTAL, SEQUENCIAL_PEDIDO, SITUACAO)"
                                 " VALUES (:N, 1, :NUMERO, 'NFE', '1', :D, :V, :P, :S)"),
                  {{QStringLiteral("N"), chave},
                   {QStringLiteral("NUMERO"), numero},
                   {QStringLiteral("D"), orlex::db::DateTimeToVariant(emissao)},
                   {QStringLiteral("V"), valor},
                   {QStringLiteral("P"), pedido},
                   {QStringLiteral("S"), situacao}});
    };
    for (int mes = -13; mes <= -1; ++mes) {
        if (mes == -6)
            continue; // a month without invoices
        // The value grows by 125 a month, from 1500 at mes -13 to 3000 at mes -1.
        nota(mes, 10, 1500.0 + 125.0 * (mes + 13), QStringLiteral("N"));
    }
    // Month -3 thus holds 2750 + 480.25 = 3230.25 in situation N; the 9999 in situation C is large
    // enough to stand out if a total counts it.
    nota(-3, 20, 480.25, QStringLiteral("N"));
    nota(-3, 22, 9999.0, QStringLiteral("C"));
}

} // namespace orlex::suite

/*
 * Counts and totals a customer's unsettled receivable titles by how many days late they are. The
 * four registered routines all end in FigurasVencidos, which works out both figures in one pass,
 * and each routine returns just one of them. Vencidos and Atrasos differ only in the window of
 * days they pass on, so a rule changed in FigurasVencidos changes all four.
 */
#include "suite/routines/FinPkgClienteVencidos.h"

#include "suite/routines/FinPkgTituloReceber.h"
#include "suite/routines/RoutineSupport.h"

#include <cmath>
#include <limits>

namespace orlex::suite {

using orlex::engine::Connection;

namespace {

struct TFigurasVencidos {
    double Quantidade = 0;
    double Valor = 0;
};

// The customer's unsettled titles whose days late lie within [menor, maior].
TFigurasVencidos FigurasVencidos(Connection &connection, double cliente, double menor, double maior)
{
    // The clock is read once, so the day window and the open value of each title refer to the same
    // moment.
    const TDateTime agora = connection.Context().Now();
    const double hoje = std::floor(agora);
    std::shared_ptr<orlex::engine::Statement> q =
        connection.Prepare(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, DATA_VENCIMENTO"
                                          "  FROM ORLEX_FIN.TITULO_RECEBER"
                                          " WHERE CODIGO_CLIENTE = :CLIENTE AND DATA_BAIXA IS NULL"
                                          "   AND DATA_VENCIMENTO IS NOT NULL"));
    q->Reset();
    q->Bind(QStringLiteral("CLIENTE"), cliente);
    // The keys are collected first, so the read of the titles is finished before TituloValorAberto
    // starts its own work on the connection.
    QVector<double> chaves;
    while (q->Step()) {
        // Both sides lose their time of day: a title due yesterday at 23:00 is 1 day late at 08:00
        // today. A title not yet due gives a negative number.
        const double dias = hoje - std::floor(q->ValueDouble(1));
        // With a window of 1 to 30, a title due 30 days ago counts and one due today (0) does not.
        // A window whose first day is above its last matches nothing.
        if (dias >= menor && dias <= maior)
            chaves.append(q->ValueDouble(0));
    }
    q->Reset();
    TFigurasVencidos f;
    for (double chave : chaves) {
        f.Quantidade += 1;
        f.Valor += TituloValorAberto(connection, chave, agora);
    }
    f.Valor = RoundMoney(f.Valor);
    return f;
}

TFigurasVencidos Vencidos(Connection &c, const ArgumentReader &a, const QString &nome)
{
    // Starting at 1 leaves out titles due today, and infinity leaves the window without an upper
    // end.
    return FigurasVencidos(c, a.Number(0, nome), 1, std::numeric_limits<double>::infinity());
}

TFigurasVencidos Atrasos(Connection &c, const ArgumentReader &a, const QString &nome)
{
    return FigurasVencidos(c, a.Number(0, nome), a.Number(1, nome), a.Number(2, nome));
}

} // namespace

void RegisterFinPkgClienteVencidos(orlex::engine::RoutineRegistry &registry)
{
    registry.Register(MakeNumberRoutine(
        "ORLEX_FIN.PKG_CLIENTE.QTDE_TITULOS_VENCIDOS_CLIENTE", {"P_CODIGO_CLIENTE"}, 1,
        [](Connection &c, const ArgumentReader &a) {
            return Vencidos(c, a,
                            QStringLiteral("ORLEX_FIN.PKG_CLIENTE.QTDE_TITULOS_VENCIDOS_CLIENTE"))
                .Quantidade;
        }));
    registry.Register(MakeNumberRoutine(
        "ORLEX_FIN.PKG_CLIENTE.VALOR_TITULOS_VENCIDOS_CLIENTE", {"P_CODIGO_CLIENTE"}, 1,
        [](Connection &c, const ArgumentReader &a) {
            return Vencidos(c, a,
                            QStringLiteral("ORLEX_FIN.PKG_CLIENTE.VALOR_TITULOS_VENCIDOS_CLIENTE"))
                .Valor;
        }));
    registry.Register(MakeNumberRoutine(
        "ORLEX_FIN.PKG_CLIENTE.QTDE_TITULOS_ATRASOS_CLIENTE",
        {"P_CODIGO_CLIENTE", "P_DIA_INICIAL", "P_DIA_FINAL"}, 3,
        [](Connection &c, const ArgumentReader &a) {
            return Atrasos(c, a,
                           QStringLiteral("ORLEX_FIN.PKG_CLIENTE.QTDE_TITULOS_ATRASOS_CLIENTE"))
                .Quantidade;
        }));
    registry.Register(MakeNumberRoutine(
        "ORLEX_FIN.PKG_CLIENTE.VALOR_TITULOS_ATRASOS_CLIENTE",
        {"P_CODIGO_CLIENTE", "P_DIA_INICIAL", "P_DIA_FINAL"}, 3,
        [](Connection &c, const ArgumentReader &a) {
            return Atrasos(c, a,
                           QStringLiteral("ORLEX_FIN.PKG_CLIENTE.VALOR_TITULOS_ATRASOS_CLIENTE"))
                .Valor;
        }));
}

} // namespace orlex::suite

/*
 * Computes the open, updated and received values of one cheque and carries out its removal and the
 * listing of its titles. The balance routines take the cheque's facts from the connection's
 * SaldosCache and do their arithmetic in C++, while the removal and the listing run SQL directly.
 * The open value is the base: the updated value adds daily interest to it, and both are also
 * exported as plain functions that other routines call. RegisterFinPkgChequePre ties these
 * functions to the names SQL callers use.
 */
#include "suite/routines/FinPkgChequePre.h"

#include "suite/routines/RoutineSupport.h"
#include "suite/routines/SaldosCache.h"

#include <QStringList>
#include <cmath>

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace {

// What the balance functions read of a cheque (nullptr: there is none), with what its lines
// wrote off up to the moment asked.
struct Cheque {
    const FatosCheque *F = nullptr;
    double Gross = 0;
};

// Fetches the facts and the written-off sum together, so the open value and the interest of one
// call rest on the same reading. When there is no cheque, F stays null and Gross stays 0, which
// Aberto turns into 0.
Cheque LeCheque(Connection &connection, double key, TDateTime moment)
{
    SaldosCache &cache = SaldosCache::Of(connection);
    Cheque c;
    c.F = cache.Cheque(key, cache.Usavel());
    if (c.F)
        c.Gross = c.F->Bruto(moment);
    return c;
}

// A missing or settled cheque is worth 0 whatever its lines add up to. Otherwise a cheque of
// 1000.00 with 250.50 written off gives 749.50. The result is not held at zero, so lines above the
// cheque's value give a negative amount.
double Aberto(const Cheque &c)
{
    return c.F && !c.F->Settled ? RoundMoney(c.F->Valor - c.Gross) : 0;
}

double RecebidoCheque(Connection &connection, double key, TDateTime moment)
{
    SaldosCache &cache = SaldosCache::Of(connection);
    const FatosCheque *f = cache.Cheque(key, cache.Usavel());
    return f ? f->Liquido(moment) : 0;
}

} // namespace

double ChequeValorAberto(Connection &connection, double key, TDateTime moment)
{
    return Aberto(LeCheque(connection, key, moment));
}

double ChequeValorAtualizado(Connection &connection, double key, TDateTime moment)
{
    const Cheque c = LeCheque(connection, key, moment);
    const double open = Aberto(c);
    // Both dates lose their time of day, so a cheque due today counts 0 days late at any hour.
    const double days = std::floor(moment) - std::floor(c.F ? c.F->Vencimento : 0);
    // This return also covers the missing cheque: its open value is 0, so c.F is not dereferenced
    // below when it is null.
    if (open <= 0 || days <= 0)
        return open;
    return RoundMoney(open + RoundMoney(open * c.F->MoraDiaria / 100.0 * days));
}

void RegisterFinPkgChequePre(orlex::engine::RoutineRegistry &registry)
{
    using Args = QVector<QVariant>;
    // The three balance routines share one pattern: argument 0 is the cheque and argument 1 the
    // moment, with MomentOrNow standing in for a date left out. The static name is built on the
    // first call and reused afterwards.
    registry.Register(MakeNumberRoutine(
        "ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO", {"P_SEQUENCIAL_CHEQUE_PRE", "P_DATA"}, 1,
        [](Connection &c, const ArgumentReader &a) {
            static const QString n = QStringLiteral("ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO");
            return ChequeValorAberto(c, a.Number(0, n), a.MomentOrNow(c, 1, n));
        }));
    registry.Register(MakeNumberRoutine(
        "ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO", {"P_SEQUENCIAL_CHEQUE_PRE", "P_DATA"}, 1,
        [](Connection &c, const ArgumentReader &a) {
            static const QString n = QStringLiteral("ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO");
            return ChequeValorAtualizado(c, a.Number(0, n), a.MomentOrNow(c, 1, n));
        }));
    registry.Register(MakeNumberRoutine(
        "ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_RECEBIDO", {"P_SEQUENCIAL_CHEQUE_PRE", "P_DATA"}, 1,
        [](Connection &c, const ArgumentReader &a) {
            static const QString n = QStringLiteral("ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_RECEBIDO");
            return RecebidoCheque(c, a.Number(0, n), a.MomentOrNow(c, 1, n));
        }));
    // Removes a received cheque settled on the receivable side: the settlement lines it paid
    // (their ties to every cheque of that settlement go with them), its own ties, then the
    // cheque. It writes in the caller's transaction; a row that still needs the cheque (its
    // write-off lines, instructions, custody items) makes it fail, and the caller undoes it.
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CHEQUE_PRE.EXCLUIR", false, {"P_SEQUENCIAL_CHEQUE_PRE"}, 1,
        FieldKind::Unknown, [](Connection &c, Args &a) -> QVariant {
            static const QString n = QStringLiteral("ORLEX_FIN.PKG_CHEQUE_PRE.EXCLUIR");
            const QVariant cheque = NumberArgument(a.value(0), n);
            // The settlement lines are found through the cheque's ties, so this must run before
            // the ties are deleted; in the other order the subquery would find nothing and the
            // lines would stay behind.
            c.Execute(QStringLiteral(
                          "DELETE FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE\n"
                          " WHERE ID_RECEBIMENTO_TITULO_CHEQUE IN\n"
                          "       (SELECT L.ID_RECEBIMENTO_TITULO_CHEQUE\n"
                          "          FROM ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE L\n"
                          "         WHERE L.SEQUENCIAL_CHEQUE_PRE = :CHEQUE)"),
                      {{QStringLiteral("CHEQUE"), cheque}});
            c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE"
                                     " WHERE SEQUENCIAL_CHEQUE_PRE = :CHEQUE"),
                      {{QStringLiteral("CHEQUE"), cheque}});
            c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.CHEQUE_PRE"
                                     " WHERE SEQUENCIAL_CHEQUE_PRE = :CHEQUE"),
                      {{QStringLiteral("CHEQUE"), cheque}});
            return {};
        }));
    // The documents the cheque came from: the receivable titles settled with it, by number.
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CHEQUE_PRE.ORIGEM_CHEQUE_PRE", true, {"P_SEQUENCIAL_CHEQUE_PRE"}, 1,
        FieldKind::String, [](Connection &c, Args &a) -> QVariant {
            static const QString n = QStringLiteral("ORLEX_FIN.PKG_CHEQUE_PRE.ORIGEM_CHEQUE_PRE");
            // DISTINCT lists a title once even when the cheque paid several of its settlement
            // lines, and the ordering keeps the text the same from call to call.
            auto q = c.Prepare(QStringLiteral(
                "SELECT DISTINCT T.NUMERO_TITULO\n"
                "  FROM ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE L\n"
                "  JOIN ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE R\n"
                "    ON R.ID_RECEBIMENTO_TITULO_CHEQUE = L.ID_RECEBIMENTO_TITULO_CHEQUE\n"
                "  JOIN ORLEX_FIN.TITULO_RECEBER T\n"
                "    ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
                " WHERE L.SEQUENCIAL_CHEQUE_PRE = :CHEQUE\n"
                " ORDER BY T.NUMERO_TITULO"));
            q->Bind(QStringLiteral("CHEQUE"), NumberArgument(a.value(0), n));
            q->Reset();
            QStringList titulos;
            while (q->Step())
                titulos << q->Value(0).toString();
            q->Reset();
            // No titles gives NULL, not a bare heading. Titles 101 and 205 give "Títulos: 101,
            // 205".
            return titulos.isEmpty()
                       ? QVariant()
                       : QVariant(QStringLiteral("Títulos: ") + titulos.join(QStringLiteral(", ")));
        }));
}

} // namespace orlex::suite

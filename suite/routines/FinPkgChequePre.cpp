#include "suite/routines/FinPkgChequePre.h"

#include "suite/routines/RoutineSupport.h"

#include <cmath>

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace {

struct Cheque {
    bool Found = false;
    bool Settled = false;
    double Valor = 0;
    TDateTime Vencimento = 0;
    double Mora = 0;  // daily percentage of the company
    double Gross = 0; // written off up to the moment
    double Net = 0;
};

Cheque LeCheque(Connection &connection, double key, TDateTime moment)
{
    std::shared_ptr<orlex::engine::Statement> query = connection.Prepare(QStringLiteral(
        "SELECT C.VALOR, C.DATA_BAIXA, C.VENCIMENTO,"
        "       (SELECT NVL(P.PERCENTUAL_MORA_CHEQUE, 0) FROM ORLEX_FIN.PARAMETROS P"
        "         WHERE P.CODIGO_EMPRESA = NVL(C.CODIGO_EMPRESA_LOCAL, C.CODIGO_EMPRESA)),"
        "       (SELECT NVL(SUM(F.VALOR_BRUTO), 0) FROM ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA F"
        "         WHERE F.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE AND F.DATA <= :MOMENTO),"
        "       (SELECT NVL(SUM(F.VALOR_LIQUIDO), 0) FROM ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA F"
        "         WHERE F.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE AND F.DATA <= :MOMENTO)"
        "  FROM ORLEX_FIN.CHEQUE_PRE C"
        " WHERE C.SEQUENCIAL_CHEQUE_PRE = :CHAVE"));
    query->Reset();
    query->Bind(QStringLiteral("CHAVE"), key);
    query->Bind(QStringLiteral("MOMENTO"), moment);
    Cheque c;
    if (query->Step()) {
        c.Found = true;
        c.Valor = query->IsNull(0) ? 0 : query->ValueDouble(0);
        c.Settled = !query->IsNull(1);
        c.Vencimento = query->ValueDouble(2);
        c.Mora = query->IsNull(3) ? 0 : query->ValueDouble(3);
        c.Gross = RoundMoney(query->ValueDouble(4));
        c.Net = RoundMoney(query->ValueDouble(5));
    }
    query->Reset();
    return c;
}

double Aberto(const Cheque &c)
{
    return c.Found && !c.Settled ? RoundMoney(c.Valor - c.Gross) : 0;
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
    const double days = std::floor(moment) - std::floor(c.Vencimento);
    if (open <= 0 || days <= 0)
        return open;
    return RoundMoney(open + RoundMoney(open * c.Mora / 100.0 * days));
}

void RegisterFinPkgChequePre(orlex::engine::RoutineRegistry &registry)
{
    using Args = QVector<QVariant>;
    const auto moment = [](Connection &c, const QVariant &value, const char *routine) {
        return DateArgument(value, c.Context().Now(), QLatin1String(routine));
    };
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO", true, {"P_SEQUENCIAL_CHEQUE_PRE", "P_DATA"}, 1,
        FieldKind::Float, [moment](Connection &c, Args &a) -> QVariant {
            const char *n = "ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO";
            return ChequeValorAberto(c, NumberArgument(a.value(0), QLatin1String(n)),
                                     moment(c, a.value(1), n));
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO", true, {"P_SEQUENCIAL_CHEQUE_PRE", "P_DATA"}, 1,
        FieldKind::Float, [moment](Connection &c, Args &a) -> QVariant {
            const char *n = "ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO";
            return ChequeValorAtualizado(c, NumberArgument(a.value(0), QLatin1String(n)),
                                         moment(c, a.value(1), n));
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_RECEBIDO", true, {"P_SEQUENCIAL_CHEQUE_PRE", "P_DATA"}, 1,
        FieldKind::Float, [moment](Connection &c, Args &a) -> QVariant {
            const char *n = "ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_RECEBIDO";
            return LeCheque(c, NumberArgument(a.value(0), QLatin1String(n)),
                            moment(c, a.value(1), n))
                .Net;
        }));
}

} // namespace orlex::suite

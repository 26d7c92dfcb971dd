/*
 * Runs the small lookups that the cheque queries share, where a statement without a row and a
 * setting without a value each have a fixed answer.
 */
#include "collection/ChequeConsultas.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"

#include <memory>

namespace orlex::collection {

QVariant Valor(const QStringList &sql, const std::vector<std::pair<QString, QVariant>> &params)
{
    const std::unique_ptr<TQuery> q = frame::NovaConsulta(sql);
    for (const auto &[nome, valor] : params)
        q->ParamByName(nome)->SetValue(valor);
    q->Open();
    // An empty result and a Null first column both come back as a Null variant, so a caller cannot
    // tell them apart.
    return q->IsEmpty() ? QVariant() : q->Fields(0)->AsVariant();
}

double Configuracao(const char *coluna)
{
    const QVariant v = PegaConfiguracao(QLatin1String(coluna));
    return v.isNull() ? 0 : v.toDouble();
}

const QStringList &ContasDaEmpresa()
{
    // The parentheses keep the OR inside the caller's WHERE. Both places use the same parameter
    // name, so the caller binds :CODIGO_EMPRESA once.
    static const QStringList linhas = {
        QStringLiteral("   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA"),
        QStringLiteral("                                   FROM ORLEX_FIS.FILIAL F"),
        QStringLiteral("                                  WHERE F.CODIGO_EMPRESA_FILIAL ="
                       " :CODIGO_EMPRESA))"),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL FI"),
        QStringLiteral("                    WHERE FI.CODIGO_EMPRESA = CC.CODIGO_EMPRESA"),
        QStringLiteral("                      AND FI.CONTA_PAI = CC.CONTA)")};
    return linhas;
}

} // namespace orlex::collection

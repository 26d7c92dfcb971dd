// The small query helpers of the cheque screens: the one value a statement answers on the
// module's connection, the company's leaf accounts, a number of the suite's configuration.
#pragma once

#include "platform/db/DBTables.h"

#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace orlex::collection {

// The first column of the first row of a statement with its named parameters; Null without a
// row. A failing statement raises its database error.
QVariant Valor(const QStringList &sql, const std::vector<std::pair<QString, QVariant>> &params);

// The leaf accounts (CC, of ORLEX_FIS.CONTA_CONTABIL) of the company :CODIGO_EMPRESA or of a
// company whose branch row names it, as lines that continue a WHERE clause.
const QStringList &ContasDaEmpresa();

// A number column of the suite's configuration; 0 when it is Null.
double Configuracao(const char *coluna);

} // namespace orlex::collection

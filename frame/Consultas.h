// The queries the module makes on its session's connection ("Data_Base"): one of its own for a
// routine's statement, or one that a screen owns under its component name. Neither is opened.
#pragma once

#include "platform/db/DBTables.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace orlex::frame {

// A query without owner on "Data_Base" whose SQL is the lines given, in order (a line that
// holds line breaks becomes several lines).
std::unique_ptr<TQuery> NovaConsulta(const QStringList &linhas);

// The same query owned by the component (a screen frees it) and named after the component the
// screen's layout and handlers know; without lines its SQL stays empty.
TQuery *NovaConsulta(TComponent *owner, const QString &nome, const QStringList &linhas = {});

} // namespace orlex::frame

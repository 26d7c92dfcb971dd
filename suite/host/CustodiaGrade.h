// Shows the rows of a data set in a table of the host's custody screens, without moving the
// data set: the named columns with their captions.
#pragma once

#include <initializer_list>
#include <utility>

class QTableWidget;
class TDataSet;

namespace orlex::host {

using TColunaGrade = std::pair<const char *, const char *>; // field, caption

void PreencheGrade(QTableWidget *grade, TDataSet *dataSet,
                   std::initializer_list<TColunaGrade> colunas);

} // namespace orlex::host

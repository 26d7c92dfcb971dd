// Shows the rows of a data set in a table of the host's custody screens, without moving the
// data set: the named columns with their captions, numbers and money right-aligned (money with
// the pt-BR mask), tax numbers with the CNPJ or CPF mask and bank codes with three digits.
#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>

class QTableWidget;
class TDataSet;

namespace orlex::host {

enum class TFormatoColuna {
    Texto,
    Numero,    // right-aligned
    Dinheiro,  // right-aligned, 1.234,56
    Documento, // 14 digits as 99.999.999/9999-99, 11 as 999.999.999-99
    Banco,     // three digits: 001, 237
};

struct TColunaGrade {
    const char *Campo;
    const char *Titulo;
    TFormatoColuna Formato = TFormatoColuna::Texto;
};

// The text of a cell as the column's format shows it.
QString TextoColuna(const QString &texto, const QVariant &valor, TFormatoColuna formato);

void PreencheGrade(QTableWidget *grade, TDataSet *dataSet,
                   std::initializer_list<TColunaGrade> colunas);

} // namespace orlex::host

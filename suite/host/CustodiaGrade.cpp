/*
 * Fills a table widget from a data set, one caption and one format per requested column.
 * PreencheGrade sets the grid's size and headers, then reads cells column by column by row number
 * and passes each display text and raw value through TextoColuna. That function depends only on
 * its arguments, so it can be used without a grid.
 */
#include "suite/host/CustodiaGrade.h"

#include "platform/db/DB.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLocale>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableWidget>

namespace orlex::host {

// A text that does not suit its format comes back as it was received, so odd data stays visible.
QString TextoColuna(const QString &texto, const QVariant &valor, TFormatoColuna formato)
{
    switch (formato) {
    case TFormatoColuna::Dinheiro: {
        // A number not formatted by its field gets the pt-BR money mask.
        if (texto.contains(u',') || !valor.isValid() || valor.isNull())
            return texto;
        // The raw value is converted, not the text: 1234.5 becomes "1.234,50". A value that is not
        // a number leaves the text alone.
        bool ok = false;
        const double numero = valor.toDouble(&ok);
        return ok ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(numero, 'f', 2) : texto;
    }
    case TFormatoColuna::Documento: {
        // Only the digits count, so a number that already has its mask is masked again to the same
        // result: "12345678901" and "123.456.789-01" both give "123.456.789-01".
        QString digitos;
        for (QChar c : texto)
            if (c.isDigit())
                digitos += c;
        if (digitos.size() == 14)
            return QStringLiteral("%1.%2.%3/%4-%5")
                .arg(digitos.mid(0, 2), digitos.mid(2, 3), digitos.mid(5, 3), digitos.mid(8, 4),
                     digitos.mid(12, 2));
        if (digitos.size() == 11)
            return QStringLiteral("%1.%2.%3-%4")
                .arg(digitos.mid(0, 3), digitos.mid(3, 3), digitos.mid(6, 3), digitos.mid(9, 2));
        return texto;
    }
    case TFormatoColuna::Banco:
        // Padding never cuts: "1" becomes "001" and a four-digit code stays whole. A blank text is
        // returned before the padding, which would otherwise show it as "000".
        return texto.trimmed().isEmpty() ? texto : texto.trimmed().rightJustified(3, u'0');
    case TFormatoColuna::Texto:
    case TFormatoColuna::Numero:
        break;
    }
    return texto;
}

void PreencheGrade(QTableWidget *grade, TDataSet *dataSet,
                   std::initializer_list<TColunaGrade> colunas)
{
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList titulos;
    for (const TColunaGrade &c : colunas)
        titulos.append(QString::fromUtf8(c.Titulo));
    // A closed data set gives zero rows, so the grid still gets its captions.
    const int linhas = dataSet->Active() ? dataSet->RecordCount() : 0;
    // Until the function returns the grid emits no signals, so slots connected to them do not run
    // on a half-filled table.
    const QSignalBlocker bloqueio(grade);
    grade->clear();
    // The column count must be set before the labels, which only reach columns that exist.
    grade->setColumnCount(int(titulos.size()));
    grade->setHorizontalHeaderLabels(titulos);
    grade->setRowCount(linhas);
    int coluna = 0;
    for (const TColunaGrade &c : colunas) {
        const TField *campo = dataSet->FindField(QLatin1String(c.Campo));
        const bool direita = c.Formato == TFormatoColuna::Numero ||
                             c.Formato == TFormatoColuna::Dinheiro ||
                             c.Formato == TFormatoColuna::Banco;
        // A field the data set does not have leaves its column empty under its caption. Grid rows
        // count from 0 and data set rows from 1, hence linha + 1.
        for (int linha = 0; campo && linha < linhas; ++linha) {
            auto *item =
                new QTableWidgetItem(TextoColuna(dataSet->RowDisplayText(linha + 1, campo),
                                                 dataSet->RowValue(linha + 1, campo), c.Formato));
            if (direita)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item.
            grade->setItem(linha, coluna, item);
        }
        ++coluna;
    }
    grade->resizeColumnsToContents();
    // Sized to its contents the last column no longer fills the grid once it is shown; the
    // stretch is set again after the sizing so that it holds on every refill.
    grade->horizontalHeader()->setStretchLastSection(false);
    grade->horizontalHeader()->setStretchLastSection(true);
}

} // namespace orlex::host

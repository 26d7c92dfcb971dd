#include "suite/host/CustodiaGrade.h"

#include "platform/db/DB.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableWidget>

namespace orlex::host {

void PreencheGrade(QTableWidget *grade, TDataSet *dataSet,
                   std::initializer_list<TColunaGrade> colunas)
{
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList titulos;
    for (const TColunaGrade &c : colunas)
        titulos.append(QString::fromUtf8(c.second));
    const int linhas = dataSet->Active() ? dataSet->RecordCount() : 0;
    const QSignalBlocker bloqueio(grade);
    grade->clear();
    grade->setColumnCount(int(titulos.size()));
    grade->setHorizontalHeaderLabels(titulos);
    grade->setRowCount(linhas);
    int coluna = 0;
    for (const TColunaGrade &c : colunas) {
        const TField *campo = dataSet->FindField(QLatin1String(c.first));
        for (int linha = 0; campo && linha < linhas; ++linha)
            grade->setItem(linha, coluna,
                           new QTableWidgetItem(dataSet->RowDisplayText(linha + 1, campo)));
        ++coluna;
    }
    grade->resizeColumnsToContents();
    // Sized to its contents the last column no longer fills the grid once it is shown; the
    // stretch is set again after the sizing so that it holds on every refill.
    grade->horizontalHeader()->setStretchLastSection(false);
    grade->horizontalHeader()->setStretchLastSection(true);
}

} // namespace orlex::host

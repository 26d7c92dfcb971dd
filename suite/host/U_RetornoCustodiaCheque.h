// The host's check-custody return screen (TF_RetornoCustodiaChequeDetalhe): a return batch
// for one of the company's custody accounts at bank 237 and the file the bank sent, whose
// lines the library's export reads into the batch's return items (program 8799 writes them).
#pragma once

#include "collection/CustodiaInterface.h"
#include "platform/db/DBTables.h"
#include "suite/interface/HostInterface.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace orlex::host {

class TF_RetornoCustodiaChequeDetalhe : public QDialog, public ICustodiaRetorno {
    Q_OBJECT
public:
    // read: the library's ex_retorno_custodia_cheque_bradesco.
    TF_RetornoCustodiaChequeDetalhe(const TSessionHandle &session, TCustodyExportProc read,
                                    QWidget *parent = nullptr);
    ~TF_RetornoCustodiaChequeDetalhe() override;

    // What the library reads and fills (see collection/CustodiaInterface.h).
    TDataSet *MainTable() override { return &FMainTable; }
    TDBDataSet *Q_RetornoCustodia() override { return &FRetornoCustodia; }

    // Creates a return batch of the account for the file and has the library read the file
    // into it; commits when every line was accepted, otherwise nothing stays. Answers the new
    // batch's key, 0 when nothing was recorded.
    double Processa(double sequencialContaCorrente, const QString &arquivo);

private:
    void B_ArquivoClick();
    void B_ProcessarClick();
    void AbreItens(double idRetorno);
    void MostraErro(const QString &texto);

    TDatabase FDatabase;
    TCustodyExportProc FLe;
    TQuery FContas;
    TQuery FMainTable;
    TUpdateSQL FUpdMainTable;
    TUpdateSQL FUpdRetornoCustodia;
    TQuery FRetornoCustodia;

    QComboBox *FConta = nullptr;
    QLineEdit *FArquivo = nullptr;
    QTableWidget *FGradeItens = nullptr;
};

} // namespace orlex::host

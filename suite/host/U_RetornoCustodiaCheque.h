// The host's check-custody return screens: the list of the return batches already imported
// (TF_RetornoCustodiaCheque, "Arquivo de Retorno de Custódia de Cheque"), and the batch screen
// (TF_RetornoCustodiaChequeDetalhe): a return batch for one of the company's custody accounts
// at bank 237 and the file the bank sent, whose lines the library's export reads into the
// batch's return items (program 8799 writes them); an imported batch is shown read-only.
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
    // Shows a batch already imported: its account, file and items; nothing can be processed.
    // False when the batch does not exist.
    bool Mostra(double idRetorno);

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
    QWidget *FBotaoArquivo = nullptr;
    QWidget *FBotaoProcessar = nullptr;
};

class TF_RetornoCustodiaCheque : public QDialog {
    Q_OBJECT
public:
    // read: the library's ex_retorno_custodia_cheque_bradesco, handed to the batch screen.
    TF_RetornoCustodiaCheque(const TSessionHandle &session, TCustodyExportProc read,
                             QWidget *parent = nullptr);
    ~TF_RetornoCustodiaCheque() override;

    // The company's return batches, newest first, with their account and number of items.
    TDataSet *MainTable() { return &FMainTable; }
    // Reads the list again, keeping the current batch when it is still there.
    void Atualiza();
    // "&Novo": the batch screen for a new file; the list is read again afterwards.
    void B_NovoClick();
    // "&Abrir" (and a double click): the current batch in the batch screen.
    void B_AbrirClick();

    // The batch screen being shown (tests reach it while it is modal).
    TF_RetornoCustodiaChequeDetalhe *Detalhe() const { return FDetalhe; }

private:
    void Mostra(TF_RetornoCustodiaChequeDetalhe *tela);

    TSessionHandle FSession;
    TDatabase FDatabase;
    TCustodyExportProc FLe;
    TQuery FMainTable;
    QTableWidget *FGrade = nullptr;
    QWidget *FAbrir = nullptr;
    TF_RetornoCustodiaChequeDetalhe *FDetalhe = nullptr;
};

} // namespace orlex::host

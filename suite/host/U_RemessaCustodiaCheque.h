// The host's check-custody remittance screen (TF_RemessaCustodiaCheque): the company's custody
// batches, the cheques of the chosen batch as the remittance needs them (program 8802), and the
// sending of a batch, for which the library's export writes the file.
#pragma once

#include "collection/CustodiaInterface.h"
#include "platform/db/DBTables.h"
#include "suite/interface/HostInterface.h"

#include <QDialog>
#include <QVariant>

class QTableWidget;

namespace orlex::host {

class TF_RemessaCustodiaCheque : public QDialog, public ICustodiaRemessa {
    Q_OBJECT
public:
    // send: the library's ex_remessa_custodia_cheque_bradesco.
    TF_RemessaCustodiaCheque(const TSessionHandle &session, TCustodyExportProc send,
                             QWidget *parent = nullptr);
    ~TF_RemessaCustodiaCheque() override;

    // What the library reads (see collection/CustodiaInterface.h).
    QString ArquivoRemessa() const override { return FArquivoRemessa; }
    TDataSet *Q_MainTable() override { return &FMainTable; }
    TDataSet *Q_RemessaChequesCustodia() override { return &FRemessaChequesCustodia; }

    // Makes the batch the current one; false when the company has no such batch.
    bool LocalizaLote(double idCustodiaCheque);
    // Sends the current batch to the file: records the moment of sending and the file name,
    // has the library write the file and commits; a refusal or an error undoes the record.
    // True when the file was written.
    bool Envia(const QString &arquivo);

private:
    void B_EnviarClick();
    void Atualiza();
    void MostraCheques();
    void MostraErro(const QString &texto);
    void DesfazEnvio(double lote, const QVariant &envio, const QVariant &nome);

    TDatabase FDatabase;
    TCustodyExportProc FEnvia;
    // The members the remittance writer reads, in the order the screen declares them.
    TQuery FMainTable;
    TDataSource FDSMainTable;
    TQuery FRemessaChequesCustodia;
    TUpdateSQL FUpdMainTable;
    QString FArquivoRemessa;

    QTableWidget *FGradeLotes = nullptr;
    QTableWidget *FGradeCheques = nullptr;
};

} // namespace orlex::host

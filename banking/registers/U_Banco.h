// The bank register's list (caption "Banco", program 3466): the banks of ORLEX_FIN.BANCO with
// the account each names, the record window TF_Banco_Detalhe that edits them, and the query,
// update object and data source that the record window and its companions edit in place.
#pragma once

#include "frame/C_EntryGrid2.h"

class TF_Banco_Detalhe;

class TF_Banco : public TF_EntryGrid2 {
    ORLEX_FORM(TF_Banco, TF_EntryGrid2)
public:
    ORLEX_COMPONENT(TDBGrid, DBGrid1);

    TQuery *Q_Banco = nullptr;
    TUpdateSQL *UPD_Banco = nullptr;
    TDataSource *DS_Banco = nullptr;
    TF_Banco_Detalhe *F_Banco_Detalhe = nullptr;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);

    ~TF_Banco() override;

protected:
    explicit TF_Banco(TComponent *owner);

private:
    void Q_BancoAfterInsert(TDataSet *DataSet);
    void Q_BancoBeforePost(TDataSet *DataSet);
};

// The list while it exists; the record window and the windows it opens reach the list's query
// and data source through it.
extern TF_Banco *F_Banco;

// The register of units of measure (ORLEX_MAT.UNIDADE_MEDIDA): the list TF_Unidade_Medida and
// its record window TF_Unidade_Medida_Detalhe, with the CT-e unit each unit stands for.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "frame/C_EntryGrid2.h"
#include "platform/ui/DBCtrls.h"

class TF_Unidade_Medida_Detalhe;

// The list window. The constructor creates the query, update object and data source with this form
// as owner, and the handlers pass Query1 to the record window, so both windows share one current
// row.
class TF_Unidade_Medida : public TF_EntryGrid2 {
    ORLEX_FORM(TF_Unidade_Medida, TF_EntryGrid2)
public:
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    // Uses cached updates: a post stays in the query's cache until the updates are applied.
    TQuery *Query1 = nullptr;
    TUpdateSQL *UpdateSQL1 = nullptr;
    TDataSource *DataSource1 = nullptr;

    void FormCreate(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);
    void DBGrid1DblClick(TObject *Sender);
    void Query1AfterInsert(TDataSet *DataSet);
    void Query1BeforePost(TDataSet *DataSet);

protected:
    explicit TF_Unidade_Medida(TComponent *owner);
};

// The record window. It has no dataset of its own: its handlers work on the inherited MainTable,
// and those that touch it test it for null first.
class TF_Unidade_Medida_Detalhe : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Unidade_Medida_Detalhe, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit2);
    ORLEX_COMPONENT(TDBEdit, DBEdit3);
    ORLEX_COMPONENT(TDBRadioGroup, DBRadioGroup1);
    ORLEX_COMPONENT(TDBEdit, DBUnidMedCte);
    ORLEX_COMPONENT(TSpeedButton, b_unidadeCTE);
    ORLEX_COMPONENT(TDBEdit, DBDescricaoCte);

    void FormShow(TObject *Sender);
    void b_unidadeCTEClick(TObject *Sender);
    // Also called by b_unidadeCTEClick, so it must not rely on the sender or on focus really
    // leaving the field.
    void DBUnidMedCteExit(TObject *Sender);
    void DBUnidMedCteKeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    using inherited::inherited;
};

extern TF_Unidade_Medida *F_Unidade_Medida;
extern TF_Unidade_Medida_Detalhe *F_Unidade_Medida_Detalhe;

// Screens built on the bases as the module's screens are, on the demo database's customers
// (ORLEX_FIN.CLIENTE): a list of the first generation with its record window, and one of the
// grid-view generation with its record window. The tests of the bases drive them.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "frame/C_DetailGrid5.h"
#include "frame/C_EntryGrid2.h"
#include "frame/C_EntryGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_TesteCliente;

// The customers' list: its query with cached updates written by an update object, the grid,
// and the record window it keeps for its life.
class TF_TesteClientes : public TF_EntryGrid2 {
    ORLEX_FORM(TF_TesteClientes, TF_EntryGrid2)
public:
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    TQuery *Q_Clientes = nullptr;
    TUpdateSQL *UPD_Clientes = nullptr;
    TDataSource *DS_Clientes = nullptr;
    TF_TesteCliente *F_Cliente = nullptr;

    void FormCreate(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);

protected:
    explicit TF_TesteClientes(TComponent *owner);
};

// The customer's record window: its edits stand on the list's data source.
class TF_TesteCliente : public TF_DetailGrid2 {
    ORLEX_FORM(TF_TesteCliente, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, E_Codigo);
    ORLEX_COMPONENT(TDBEdit, E_Razao);
    ORLEX_COMPONENT(TDBEdit, E_Cidade);
    ORLEX_COMPONENT(TDBEdit, E_UF);
    ORLEX_COMPONENT(TDBGrid, G_Clientes);

    int Preparacoes = 0; // runs of the show handler
    void FormShow(TObject *Sender);

protected:
    using inherited::inherited;
};

class TF_TesteCliente5;

// The customers' list of the grid-view generation: its SQL and statements in the base's
// MainTable and UPD_MainTable.
class TF_TesteClientes5 : public TF_EntryGrid5 {
    ORLEX_FORM(TF_TesteClientes5, TF_EntryGrid5)
public:
    ORLEX_COMPONENT(TDBGrid, cxGrid1);
    TF_TesteCliente5 *F_Cliente = nullptr;

    void FormCreate(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);

protected:
    explicit TF_TesteClientes5(TComponent *owner);
};

class TF_TesteCliente5 : public TF_DetailGrid5 {
    ORLEX_FORM(TF_TesteCliente5, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBEdit, E_Razao);
    ORLEX_COMPONENT(TDBEdit, E_Cidade);

protected:
    using inherited::inherited;
};

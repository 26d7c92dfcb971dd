// The record window of one order category of the customer register's "Categoria Pedido"
// sub-tab (TF_Entidade2_ClienteCateg): the category, searched among the active ones the
// customer does not have yet, and whether it is a default one; edited in place on the
// register's Q_Categoria_Pedido_Cliente inside the entity detail's transaction.
#pragma once

#include "frame/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_ClienteCateg : public TF_DetailGrid5 {
    ORLEX_FORM(TF_Entidade2_ClienteCateg, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBEdit, dbSequencialCateg);
    ORLEX_COMPONENT(TSpeedButton, psqCategoria);
    ORLEX_COMPONENT(TDBEdit, dbDescricaoCateg);
    ORLEX_COMPONENT(TDBCheckBox, dbckPadrao);

    void FormShow(TObject *Sender);
    void dbSequencialCategExit(TObject *Sender);
    void dbSequencialCategKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void psqCategoriaClick(TObject *Sender);

protected:
    using inherited::inherited;
};

// The record window of one product-line preference of the "Preferências por Linha de Produto"
// sub-tab (TF_Entidade2_ClienteLinha): the line, the oldest production age accepted, and the
// SIF establishments whose goods of that line the customer refuses, each written at once.
class TF_Entidade2_ClienteLinha : public TF_DetailGrid5 {
    ORLEX_FORM(TF_Entidade2_ClienteLinha, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBEdit, dbCodigoLinha);
    ORLEX_COMPONENT(TSpeedButton, psqLinha);
    ORLEX_COMPONENT(TDBEdit, dbDescricaoLinha);
    ORLEX_COMPONENT(TDBEdit, dbLimiteProducao);
    ORLEX_COMPONENT(TDBGrid, dbgRestricaoSIF);
    ORLEX_COMPONENT(TButton, btnAdicionaSIF);
    ORLEX_COMPONENT(TButton, btnExcluiSIF);

    TQuery *Q_RestricaoSIFCliente = nullptr;
    TUpdateSQL *UPD_RestricaoSIFCliente = nullptr;
    TDataSource *DS_RestricaoSIFCliente = nullptr;

    void FormShow(TObject *Sender);
    void LinhaExit(TObject *Sender);
    void LinhaKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void psqLinhaClick(TObject *Sender);
    void btnAdicionaSIFClick(TObject *Sender);
    void btnExcluiSIFClick(TObject *Sender);

protected:
    explicit TF_Entidade2_ClienteLinha(TComponent *owner);

private:
    // The line row saved (a piece of the detail's transaction) and back in editing.
    void SalvaLinha();
};

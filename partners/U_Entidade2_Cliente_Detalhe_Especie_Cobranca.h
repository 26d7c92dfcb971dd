// The record window of one collection species of a customer (caption "Detalhes Espécie
// Cobrança "): the species by its code, with its search and F3, and the "Padrão" mark, edited
// in place on the customer register's species list. Its save is a piece of the register's
// open transaction, kept or undone, never committed here.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Detalhe_Especie_Cobranca : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Cliente_Detalhe_Especie_Cobranca, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TPanel, Panel_Dados);
    ORLEX_COMPONENT(TDBEdit, DBEdit3);
    ORLEX_COMPONENT(TSpeedButton, b_especie);
    ORLEX_COMPONENT(TDBEdit, DBEdit4);
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBox1);

    // The register's species list.
    TDataSource *dsEspecie = nullptr;

    void FormShow(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void b_especieClick(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);
    void DBEdit3KeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    explicit TF_Entidade2_Cliente_Detalhe_Especie_Cobranca(TComponent *owner);
};

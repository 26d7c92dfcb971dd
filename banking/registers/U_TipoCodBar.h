// The bar-code layout window (caption "Tipo de CodBar"): a layout's description and default
// flag on the bank record window's layout query, and its field rows (ORLEX_FIN.CONFIG_BOLETO
// through the view ORLEX_FIN.V_CONFIG_BOLETO), each edited in TF_Config_Boleto.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_Config_Boleto;

class TF_TipoCodBar : public TF_DetailGrid2 {
    ORLEX_FORM(TF_TipoCodBar, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit_Codigo);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Descricao);
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBox_Padrao);
    ORLEX_COMPONENT(TSpeedButton, B_Adiciona);
    ORLEX_COMPONENT(TSpeedButton, B_Modifica);
    ORLEX_COMPONENT(TSpeedButton, B_Exclui);
    ORLEX_COMPONENT(TDBGrid, DBGrid_Campos);

    TQuery *Q_Config_Boleto = nullptr;
    TUpdateSQL *UPD_Config_Boleto = nullptr;
    TDataSource *DS_Config_Boleto = nullptr;
    TF_Config_Boleto *F_Config_Boleto = nullptr;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    // "Adiciona", "Modifica" and "Exclui" of the field rows, told apart by the sender.
    void ChamaCadastroConfigBoleto(TObject *Sender);

protected:
    explicit TF_TipoCodBar(TComponent *owner);

private:
    void AbreCampos();
    void Q_Config_BoletoAfterInsert(TDataSet *DataSet);
    void Q_Config_BoletoBeforePost(TDataSet *DataSet);
};

// The pre-registration queue TF_ConsultaPreCadastroEntidade: the customers pre-registered
// elsewhere in the suite and still pending; an authorised user turns one into a partner
// ("Efetivar") or cancels it with a reason (TF_PreCadastroEntidadeMotivoCancelamento).
#pragma once

#include "frame/C_Form5.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_ConsultaPreCadastroEntidade : public TF_Single_Form5 {
    ORLEX_FORM(TF_ConsultaPreCadastroEntidade, TF_Single_Form5)
public:
    ORLEX_COMPONENT(TComboBox, cmbCampo);
    ORLEX_COMPONENT(TComboBox, cmbOperador);
    ORLEX_COMPONENT(TEdit, edtConteudo);
    ORLEX_COMPONENT(TSpeedButton, B_Localiza);
    ORLEX_COMPONENT(TSpeedButton, B_Efetivar);
    ORLEX_COMPONENT(TSpeedButton, B_Cancelar);
    ORLEX_COMPONENT(TDBGrid, cxGrid1);

    TQuery *MainTable = nullptr;
    TUpdateSQL *UPD_MainTable = nullptr;
    TDataSource *DS_MainTable = nullptr;
    QString sqlAntiga;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void B_LocalizaClick(TObject *Sender);
    void B_EfetivarClick(TObject *Sender);
    void B_CancelarClick(TObject *Sender);

protected:
    explicit TF_ConsultaPreCadastroEntidade(TComponent *owner);
};

class TF_PreCadastroEntidadeMotivoCancelamento : public TF_Single_Form5 {
    ORLEX_FORM(TF_PreCadastroEntidadeMotivoCancelamento, TF_Single_Form5)
public:
    ORLEX_COMPONENT(TMemo, mmMotivoCancelamento);
    ORLEX_COMPONENT(TSpeedButton, B_Confirmar);

    void FormShow(TObject *Sender);
    void B_ConfirmarClick(TObject *Sender);
    void mmMotivoCancelamentoKeyPress(TObject *Sender, QChar &Key);
    // The reason's rule: filled, and at least ten characters once trimmed.
    bool ValidaMotivoCancelamento();

protected:
    using inherited::inherited;
};

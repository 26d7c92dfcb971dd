// "Gerar Parcelas Contas Pagar": further payable titles made from the saved title that is
// current in the title store, numbered on from its number, due by one of three rules, as the
// source's origin or as forecasts of a company. One run is one piece of work of its own, after
// the title is saved: every instalment is kept, or none.
#pragma once

#include "frame/C_Form.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

#include <functional>

class TDataSet;

namespace orlex::payables {

// What the opener (the title detail) gives the dialog: the store whose current row is the
// source, and its own routines (each may be empty: then it does nothing, or passes).
struct TOrigemParcelasPagar {
    TDataSet *Titulo = nullptr;
    // The detail's saving switch: with it set, an open title in edit or insert is saved first.
    std::function<bool()> AtivaOuDesativa;
    std::function<void()> Grava;
    // The source's cost apportionment check (it shows its own message when it refuses).
    std::function<bool()> VerificaRateio;
};

} // namespace orlex::payables

class TF_GerarParcelasContasPagar : public TF_Single_Form {
    ORLEX_FORM(TF_GerarParcelasContasPagar, TF_Single_Form)
public:
    ORLEX_COMPONENT(TSpeedButton, B_OK);
    ORLEX_COMPONENT(TLabel, Label1);
    ORLEX_COMPONENT(TEdit, Edit1);
    ORLEX_COMPONENT(TLabel, Label4);
    ORLEX_COMPONENT(TLabel, Label7);
    ORLEX_COMPONENT(TRadioGroup, AdrockRadioGroup1);
    ORLEX_COMPONENT(TDateEdit, cxDateEdit1);
    ORLEX_COMPONENT(TEdit, edtDiaFixo);
    ORLEX_COMPONENT(TEdit, Edit2);
    ORLEX_COMPONENT(TRadioGroup, cxRadioGroup1);
    ORLEX_COMPONENT(TPanel, Panel2);
    ORLEX_COMPONENT(TEdit, EditEmpresaLocal);
    ORLEX_COMPONENT(TSpeedButton, B_Local);
    ORLEX_COMPONENT(TLabel, Label10);
    ORLEX_COMPONENT(TDateEdit, cxDateEdit2);

    // The number of the instalment being written, and the key of the last instalment kept (0
    // when none, and after a refusal or failure); the opener reads it after the dialog closes.
    QString v_numero_titulo;
    double v_new_sequencial = 0;

    // Count "1", the title's value, its first agreed due date in the date editor, "Projeção
    // Dias"; shown modally. Answers v_new_sequencial.
    double Executa(const orlex::payables::TOrigemParcelasPagar &origem);
    // The same preparation, without showing (tests and the opener's own modal run).
    void Prepara(const orlex::payables::TOrigemParcelasPagar &origem);

    void FormShow(TObject *Sender);
    void AdrockRadioGroup1Click(TObject *Sender);
    void cxRadioGroup1Click(TObject *Sender);
    void B_LocalClick(TObject *Sender);
    void EditEmpresaLocalExit(TObject *Sender);
    void Edit1Exit(TObject *Sender);
    void B_OKClick(TObject *Sender);

protected:
    using inherited::inherited;

private:
    orlex::payables::TOrigemParcelasPagar FOrigem;
};

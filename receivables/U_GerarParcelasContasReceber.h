// "Gerar Parcelas Contas Receber": turns the title detail's title into a series of instalments
// (copies with the next instalment numbers and their own due dates), the source staying the
// first one. The whole run is one piece of work: all instalments are kept or none.
#pragma once

#include "frame/C_Form.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Titulo_Receber_Novo_Detalhe;

class TF_GerarParcelasContasReceber : public TF_Single_Form {
    ORLEX_FORM(TF_GerarParcelasContasReceber, TF_Single_Form)
public:
    ORLEX_COMPONENT(TSpeedButton, B_OK);
    ORLEX_COMPONENT(TLabel, Label1);
    ORLEX_COMPONENT(TEdit, Edit1);
    ORLEX_COMPONENT(TRadioGroup, AdrockRadioGroup1);
    ORLEX_COMPONENT(TLabel, Label2);
    ORLEX_COMPONENT(TEdit, Edit2);
    ORLEX_COMPONENT(TLabel, Label3);
    ORLEX_COMPONENT(TLabel, Label4);
    ORLEX_COMPONENT(TLabel, Label7);

    // The number of the instalment being written and the key of the last one written in this
    // run (0 when the window is shown, and 0 again when a run keeps nothing); the opener reads
    // the key after the window closes.
    QString v_numero_titulo;
    double v_new_sequencial = 0;

    // The detail whose title is the source: its row gives the key, the due date and the value,
    // and it saves the title when it is being edited.
    TF_Titulo_Receber_Novo_Detalhe *Detalhe = nullptr;

    // Plain mode: "Parcelas" preset to 1, "Projeção Dias" chosen, then shown modally; answers
    // v_new_sequencial.
    double Executa(TF_Titulo_Receber_Novo_Detalhe &detalhe);

    void FormShow(TObject *Sender);
    void AdrockRadioGroup1Click(TObject *Sender);
    void Edit1Exit(TObject *Sender);
    void B_OKClick(TObject *Sender);

protected:
    using inherited::inherited;

private:
    void MostraOrigem();
};

// The credit simulator TF_Simulador_Credito: a requested value converted into the quantity of a
// crop that covers it at a base date, and that quantity into hectares (by the crop's average
// yield) and kilograms. Opened from a customer's credit request, which hands the value in and
// takes back the value confirmed with "&OK".
#pragma once

#include "frame/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

class TF_Simulador_Credito : public TFilter {
    ORLEX_FORM(TF_Simulador_Credito, TFilter)
public:
    ORLEX_COMPONENT(TCurrencyEdit, edValor);
    ORLEX_COMPONENT(TCurrencyEdit, edCultura);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);
    ORLEX_COMPONENT(TLabel, lbCultura);
    ORLEX_COMPONENT(TDateEdit, edDataBase);
    ORLEX_COMPONENT(TCurrencyEdit, edQuantidade);
    ORLEX_COMPONENT(TLabel, lbUnidade);
    ORLEX_COMPONENT(TCurrencyEdit, edQuantidadeHA);
    ORLEX_COMPONENT(TCurrencyEdit, edQuantidadeKG);

    // The requested value: set by the caller before the dialog shows, and by "&OK".
    double valor = 0;

    void FormShow(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void edCulturaExit(TObject *Sender);
    void edCulturaKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void SpeedButton1Click(TObject *Sender);
    void edDataBaseExit(TObject *Sender);
    void edQuantidadeExit(TObject *Sender);

protected:
    using inherited::inherited;

private:
    // The quantity of the crop that the value buys at the base date, with its unit; then the
    // conversion below.
    void CalculaQuantidade();
    // The quantity shown in hectares (whole, 0 when the crop's yield is 0) and kilograms.
    void CalculaConversao();
};

extern TF_Simulador_Credito *F_Simulador_Credito;

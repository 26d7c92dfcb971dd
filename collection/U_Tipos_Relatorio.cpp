/*
 * Makes two tick boxes act as a pair of radio buttons, with a third box usable only alongside the
 * first. The button handlers record the outcome as text and pass the click to the base class. A
 * pointer shared by the free functions keeps the latest registered dialog, so its comment choice
 * can be read later.
 */
#include "collection/U_Tipos_Relatorio.h"


ORLEX_HANDLERS(TF_Tipos_Relatorio, ORLEX_HANDLER(B_OKClick), ORLEX_HANDLER(B_CancelaClick),
               ORLEX_HANDLER(CheckBox1Click), ORLEX_HANDLER(CheckBox2Click))

TF_Tipos_Relatorio::TF_Tipos_Relatorio(TComponent *owner) : TFilter(owner) {}

void TF_Tipos_Relatorio::B_OKClick(TObject *Sender)
{
    resultado = QStringLiteral("mrOK");
    TFilter::B_OKClick(Sender);
}

void TF_Tipos_Relatorio::B_CancelaClick(TObject *Sender)
{
    resultado = QStringLiteral("mrCancel");
    TFilter::B_CancelaClick(Sender);
}

void TF_Tipos_Relatorio::CheckBox1Click(TObject *)
{
    if (CheckBox1->Checked()) {
        CheckBox2->SetChecked(false);
        CheckBox3->SetEnabled(true);
    } else if (!CheckBox2->Checked()) {
        // Unticking the only ticked box ticks its partner. If that fires the partner's handler, it
        // finds this box already clear and changes nothing further.
        CheckBox2->SetChecked(true);
        CheckBox3->SetChecked(false);
        CheckBox3->SetEnabled(false);
    }
}

void TF_Tipos_Relatorio::CheckBox2Click(TObject *)
{
    if (CheckBox2->Checked()) {
        CheckBox1->SetChecked(false);
        CheckBox3->SetChecked(false);
        CheckBox3->SetEnabled(false);
    } else if (!CheckBox1->Checked()) {
        CheckBox1->SetChecked(true);
        CheckBox3->SetEnabled(true);
    }
}

namespace orlex::collection {

namespace {
// The latest dialog; the application owns it and frees it when it ends.
TF_Tipos_Relatorio *Ultimo = nullptr;
} // namespace

bool ImprimeComentarios()
{
    return Ultimo && Ultimo->CheckBox3->Checked();
}

void RegistraTiposRelatorio(TF_Tipos_Relatorio *dialogo)
{
    // Registering the same dialog twice must not free it, or Ultimo would point to a deleted
    // object.
    if (Ultimo == dialogo)
        return;
    delete Ultimo;
    Ultimo = dialogo;
}

} // namespace orlex::collection

/*
 * Runs the click handlers of a report screen's preview and print buttons through a guard, so that
 * one click is handled at a time. FormCreate puts the guard in place of both buttons' handlers and
 * keeps the former ones for it to call. The two buttons share one flag, so a running preview also
 * holds back printing. FormShow enables or disables the pair together, by what PermiteAcesso
 * answers for "print" and the form's name.
 */
#include "frame/C_Print_Form.h"

#include "frame/BaseFormKeys.h"
#include "frame/U_Funcoes.h"
#include "platform/rtl/ScopeGuard.h"

ORLEX_HANDLERS(TF_Print_Form, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormKeyPress), ORLEX_HANDLER(B_VisualizaClick),
               ORLEX_HANDLER(B_ImprimeClick), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(B_ConfiguraClick))

namespace orlex::frame {

void TGuardaBotoes::Guarda(TForm *form, TSpeedButton *botao, TNotifyEvent &filho)
{
    TiraFoco(form);
    if (BotaoClicado)
        return;
    BotaoClicado = true;
    // Cleared on scope exit, so a handler that throws does not leave both buttons dead.
    TScopeExit restaura([&] { BotaoClicado = false; });
    if (filho)
        filho(botao);
}

void TGuardaBotoes::Instala(TForm *form, TSpeedButton *visualiza, TSpeedButton *imprime,
                            TNotifyEvent &eventoVisualiza, TNotifyEvent &eventoImprime)
{
    // Runs once per form: a second call would keep the guard itself as the handler, and its nested
    // call would stop at the flag.
    eventoVisualiza = visualiza->OnClick;
    eventoImprime = imprime->OnClick;
    visualiza->OnClick = [this, form, visualiza, &eventoVisualiza](TObject *) {
        Guarda(form, visualiza, eventoVisualiza);
    };
    imprime->OnClick = [this, form, imprime, &eventoImprime](TObject *) {
        Guarda(form, imprime, eventoImprime);
    };
    BotaoClicado = false;
}

} // namespace orlex::frame

void TF_Print_Form::FormCreate(TObject *)
{
    Application->ProcessMessages();
    FGuarda.Instala(this, B_Visualiza, B_Imprime, EventoVisualizaFilho, EventoImprimeFilho);
}

void TF_Print_Form::FormShow(TObject *)
{
    const bool permite = PermiteAcesso(QStringLiteral("print"), Name());
    B_Imprime->SetEnabled(permite);
    B_Visualiza->SetEnabled(permite);
}

void TF_Print_Form::FormKeyPress(TObject *, QChar &Key)
{
    orlex::frame::TrataEnter(this, Key, {});
}

void TF_Print_Form::B_VisualizaClick(TObject *) {}

void TF_Print_Form::B_ImprimeClick(TObject *) {}

void TF_Print_Form::B_SairClick(TObject *)
{
    Close();
}

void TF_Print_Form::B_ConfiguraClick(TObject *)
{
    orlex::report::ChoosePrint(PrintDialog1, 0);
}

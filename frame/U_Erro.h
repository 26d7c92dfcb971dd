// The error window: the application's exception handler shows the user text that the
// database gives for an error, keeping the raw text as technical information to copy; an
// accounting error ("CTB_ONLINE") lists the recorded inconsistencies instead.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Erro : public TForm {
    ORLEX_FORM(TF_Erro, TForm)
public:
    ORLEX_COMPONENT(TImage, Image1);
    ORLEX_COMPONENT(TImage, Image2);
    ORLEX_COMPONENT(TMemo, Memo1);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu1);
    ORLEX_COMPONENT(TMenuItem, Copiarinformaestcnicas1);
    ORLEX_COMPONENT(TMenuItem, Fechar1);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);

    // The raw message of the last translated exception.
    QString sMensagemTecnica;

    // The application's exception handler; returns when the user has closed the window.
    void Translate(TObject *Sender, Exception &E);
    void SpeedButton1Click(TObject *Sender);
    void Copiarinformaestcnicas1Click(TObject *Sender);
    // What "Copiar informações técnicas" puts on the clipboard.
    QString InformacoesTecnicas() const;

protected:
    explicit TF_Erro(TComponent *owner);

private:
    void MostraInconsistencias();
    void DesenhaFiguras();
};

extern TF_Erro *F_Erro;

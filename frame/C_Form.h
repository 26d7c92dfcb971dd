// The single-screen base of the first generation: a sizeable window with the exit button
// "&Sair" (also Esc), Enter moving to the next control, and the current window's name.
#pragma once

#include "frame/C_Global_Form.h"

class TF_Single_Form : public TF_Global_Form {
    ORLEX_FORM(TF_Single_Form, TF_Global_Form)
public:
    ORLEX_COMPONENT(TSpeedButton, B_Sair);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu3);
    ORLEX_COMPONENT(TMenuItem, Sair1);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void B_SairClick(TObject *Sender);
    void Sair1Click(TObject *Sender);

protected:
    using inherited::inherited;
};

// The single-screen base of the fifth generation: a sizeable window with the exit button
// "&Sair" (also Esc), Enter moving to the next control, the current window's name; Enter stays with
// memos and grid views.
#pragma once

#include "frame/C_Global_Form5.h"

class TF_Single_Form5 : public TF_Global_Form5 {
    ORLEX_FORM(TF_Single_Form5, TF_Global_Form5)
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

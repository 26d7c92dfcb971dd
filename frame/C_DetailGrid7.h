// The record base of the seventh generation: the tool-bar frame of TCF_Global_Form7 with Novo,
// Grava and Sair and their pop-up twins; Novo prepares the window again, saving is the
// descendant's own. How a descendant uses it: docs/screens.md, "Record bases".
#pragma once

#include "frame/C_Global_Form7.h"
#include "platform/ui/Menus.h"

class TCF_DetailGrid7 : public TCF_Global_Form7 {
    ORLEX_FORM(TCF_DetailGrid7, TCF_Global_Form7)
public:
    ORLEX_COMPONENT(TSpeedButton, B_Novo);
    ORLEX_COMPONENT(TSpeedButton, B_Grava);
    ORLEX_COMPONENT(TSpeedButton, B_Sair);
    ORLEX_COMPONENT(TPopupMenu, Detail_PopupMenu);
    ORLEX_COMPONENT(TMenuItem, Novo1);
    ORLEX_COMPONENT(TMenuItem, Grava1);
    ORLEX_COMPONENT(TMenuItem, Sair1);
    ORLEX_COMPONENT(TPopupMenu, Child_PopupMenu);

    // Runs the window's show handler again, when it has one (nothing is saved).
    void B_NovoClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void Novo1Click(TObject *Sender);
    void Grava1Click(TObject *Sender);

protected:
    using inherited::inherited;
};

// Test forms of the screens platform: a base in the manner of the frame's bases and a
// descendant that fills it, with their layouts in forms/.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <vector>

// A base in the manner of the frame's bases: tool bar with Sair, Esc in the window's menu,
// Enter moving to the next control.
class TF_TesteBase : public TForm {
    ORLEX_FORM(TF_TesteBase, TForm)
public:
    ORLEX_COMPONENT(TSpeedButton, B_Sair);
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    std::vector<QString> Log;

    void FormShow(TObject *) { Log.push_back(QStringLiteral("FormShow")); }
    void FormKeyPress(TObject *, QChar &Key)
    {
        if (Key == u'\r' && !dynamic_cast<TMemo *>(ActiveControl())) {
            Key = QChar();
            SelectNext(ActiveControl(), true, true);
        }
    }
    void B_SairClick(TObject *) { Close(); }
    void Sair1Click(TObject *) { B_Sair->Click(); }

protected:
    using inherited::inherited;
};

class TF_TesteDesc : public TF_TesteBase {
    ORLEX_FORM(TF_TesteDesc, TF_TesteBase)
public:
    ORLEX_COMPONENT(TEdit, Edit1);
    ORLEX_COMPONENT(TEdit, Edit2);
    ORLEX_COMPONENT(TMemo, Memo1);
    ORLEX_COMPONENT(TSpeedButton, B_Grava);
    ORLEX_COMPONENT(TButton, Button1);
    int Changes = 0;
    bool FailGrava = false;

    void B_GravaClick(TObject *)
    {
        if (FailGrava)
            throw EDatabaseError(
                QStringLiteral("ORA-00001: unique constraint (ORLEX_FIN.FIN0010_0051) violated"),
                1);
        Log.push_back(QStringLiteral("Grava"));
    }
    void EditExit(TObject *Sender)
    {
        Log.push_back(QStringLiteral("Exit ") + static_cast<TComponent *>(Sender)->Name());
    }
    void Edit1Change(TObject *) { ++Changes; }

protected:
    using inherited::inherited;
};

// Its layout names a handler it does not have.
class TF_TesteFalta : public TForm {
    ORLEX_FORM(TF_TesteFalta, TForm)
protected:
    using inherited::inherited;
};

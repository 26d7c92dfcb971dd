// The frame of the seventh-generation windows: the tool bar with its separators, Enter
// moving to the next control (in a data grid to the next column).
#pragma once

#include "platform/db/DB.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

class TCF_Global_Form7 : public TForm {
    ORLEX_FORM(TCF_Global_Form7, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TPanel, Panel_TopToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TToolButton, Template_Separator1);
    ORLEX_COMPONENT(TPanel, Panel_Separator_1);
    ORLEX_COMPONENT(TBevel, Bevel_Panel);

    void FormKeyPress(TObject *Sender, QChar &Key);

    // The fields named in Keys (any letter case) get exactly pfInUpdate, pfInWhere and
    // pfInKey; every other field of the data set loses pfInWhere (its other flags stay), so a
    // live result finds its rows by the keys alone.
    void SetFlagKey(TDataSet *DataSet, const QStringList &Keys);
    // Each field named in Field gets exactly Flags and stops being required.
    void SetFlagField(TDataSet *DataSet, const QStringList &Field, TProviderFlags Flags);

protected:
    using inherited::inherited;
};

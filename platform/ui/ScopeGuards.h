// What a screen restores however its work ends: the screen's cursor and a control's enabled
// state. Each guard takes its state when made and gives it back when its scope ends, by return
// or by exception.
#pragma once

#include "platform/rtl/Export.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

// The screen's cursor set (the hourglass by default) while the guard lives; the cursor it
// found is set again afterwards.
class ORLEX_PLATFORM_API TCursorGuard {
public:
    explicit TCursorGuard(TCursor cursor = crHourGlass) : FPrevious(Screen->Cursor())
    {
        Screen->SetCursor(cursor);
    }
    ~TCursorGuard() { Screen->SetCursor(FPrevious); }
    TCursorGuard(const TCursorGuard &) = delete;
    TCursorGuard &operator=(const TCursorGuard &) = delete;

private:
    TCursor FPrevious;
};

// The control disabled while the guard lives (a button that must not be clicked again while
// its work runs); afterwards it is enabled again only when it was enabled before.
class ORLEX_PLATFORM_API TControlDisabled {
public:
    explicit TControlDisabled(TControl *control)
        : FControl(control), FWasEnabled(control->Enabled())
    {
        FControl->SetEnabled(false);
    }
    ~TControlDisabled() { FControl->SetEnabled(FWasEnabled); }
    TControlDisabled(const TControlDisabled &) = delete;
    TControlDisabled &operator=(const TControlDisabled &) = delete;

private:
    TControl *FControl;
    bool FWasEnabled;
};

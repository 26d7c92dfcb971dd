// Buttons with pictures: TSpeedButton (a flat tool-bar button that never takes the focus, so
// the focused edit keeps it while the button runs) and TBitBtn (a push button with a kind).
#pragma once

#include "platform/rtl/Export.h"
#include "platform/ui/StdCtrls.h"

class QToolButton;

enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class ORLEX_PLATFORM_API TSpeedButton : public TGraphicControl {
    ORLEX_CLASS(TSpeedButton)
public:
    explicit TSpeedButton(TComponent *owner);
    bool Flat() const;
    void SetFlat(bool flat);
    bool Down() const;
    void SetDown(bool down);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool allow) { FAllowAllUp = allow; }
    // A picture file or resource (":/images/x.png").
    void SetGlyph(const QString &fileName);
    void SetLayout(TButtonLayout layout);
    void Click() override;
    QToolButton *Button() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    QString GetText() const override;
    void SetTextValue(const QString &text) override;

private:
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
};

class ORLEX_PLATFORM_API TBitBtn : public TButton {
    ORLEX_CLASS(TBitBtn)
public:
    explicit TBitBtn(TComponent *owner);
    TBitBtnKind Kind() const { return FKind; }
    // Sets the kind's modal result and, when the caption is empty, its caption; bkOK makes the
    // button Default, bkCancel makes it Cancel.
    void SetKind(TBitBtnKind kind);
    void SetGlyph(const QString &fileName);
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

private:
    TBitBtnKind FKind = bkCustom;
};

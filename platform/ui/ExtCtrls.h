// The further controls: panel, bevel, image, radio group and the timer (a non-visual
// component on QTimer).
#pragma once

#include "platform/rtl/Export.h"
#include "platform/ui/StdCtrls.h"

#include <QPixmap>
#include <QVector>

#include <memory>

class QTimer;
class QButtonGroup;

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// A container with an optional caption in its middle and a raised or lowered edge.
class ORLEX_PLATFORM_API TPanel : public TWinControl {
    ORLEX_CLASS(TPanel)
public:
    explicit TPanel(TComponent *owner);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel bevel);
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel bevel);
    void SetBevelWidth(int width);
    void SetBorderWidth(int width);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    QRect ClientRectForAlign() const override;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    QString GetText() const override { return FCaption; }
    void SetTextValue(const QString &text) override;
    bool ClicksFromMouse() const override { return true; }

private:
    friend class TPanelWidget;
    void UpdateFrame();
    QString FCaption;
    TPanelBevel FBevelOuter = bvRaised;
    TPanelBevel FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TAlignment FAlignment = taCenter;
};

// A line or a box drawn as a raised or lowered edge.
class ORLEX_PLATFORM_API TBevel : public TGraphicControl {
    ORLEX_CLASS(TBevel)
public:
    explicit TBevel(TComponent *owner);
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle style);
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

class ORLEX_PLATFORM_API TImage : public TGraphicControl {
    ORLEX_CLASS(TImage)
public:
    explicit TImage(TComponent *owner);
    // A picture file or resource; throws when it cannot be read.
    void LoadFromFile(const QString &fileName);
    QPixmap Picture() const { return FPicture; }
    void SetPicture(const QPixmap &picture);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool stretch);
    void SetCenter(bool center);
    void SetProportional(bool proportional);
    void SetTransparent(bool) {}
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    bool ClicksFromMouse() const override { return true; }
    bool WidgetEvent(QObject *watched, QEvent *event) override;

private:
    void UpdatePicture();
    QPixmap FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FProportional = false;
};

// Option buttons in a group box; ItemIndex is the chosen one (-1 none). OnClick runs when the
// choice changes, from the user or from code.
class ORLEX_PLATFORM_API TCustomRadioGroup : public TWinControl {
    ORLEX_CLASS(TCustomRadioGroup)
public:
    QStringList Items() const { return FItems; }
    void SetItems(const QStringList &items);
    void AddItem(const QString &item);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    int Columns() const { return FColumns; }
    void SetColumns(int columns);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    // Items enabled one by one (a new item starts enabled); a disabled item cannot be chosen
    // by the user, while the program may still set ItemIndex to it. An index out of range
    // answers false and changes nothing.
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);
    QRect ClientRectForAlign() const override;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    explicit TCustomRadioGroup(TComponent *owner);
    QString GetText() const override;
    void SetTextValue(const QString &text) override;
    bool WidgetEvent(QObject *watched, QEvent *event) override;
    // The choice changed (the data-aware group writes its field here).
    virtual void Changed();

private:
    void Rebuild();
    void Arrange();
    QStringList FItems;
    QVector<bool> FItemEnabled; // one per item
    int FItemIndex = -1;
    int FColumns = 1;
    bool FReadOnly = false;
    QButtonGroup *FGroup = nullptr;
};

class ORLEX_PLATFORM_API TRadioGroup : public TCustomRadioGroup {
    ORLEX_CLASS(TRadioGroup)
public:
    explicit TRadioGroup(TComponent *owner);
};

class ORLEX_PLATFORM_API TTimer : public TComponent, public orlex::ui::TStreamable {
    ORLEX_CLASS(TTimer)
public:
    explicit TTimer(TComponent *owner);
    ~TTimer() override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return FInterval; }
    void SetInterval(int ms);
    TNotifyEvent OnTimer;

    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;
    void SetParentComponent(TComponent *) override {}

private:
    void Update();
    std::unique_ptr<QTimer> FTimer;
    bool FEnabled = true;
    int FInterval = 1000;
};

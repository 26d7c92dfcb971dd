/*
 * Wraps Qt widgets as form controls, plus a timer without a widget. A setter stores its value in a
 * field and then applies it to the widget, mostly through one refresh method per class, so the
 * fields stay the source from which the look can be rebuilt. When a form is loaded, SetProperty
 * turns property names and values into calls of the same setters, and the controls leave unknown
 * names to their base class. In the other direction, resizes arrive through WidgetEvent, and
 * clicks and timer ticks through Qt signals that run the program's handlers inside Guard.
 */
#include "platform/ui/ExtCtrls.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/FormLoader.h"
#include "platform/ui/Forms.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>

using namespace orlex::ui;

// ---- TPanel

// The panel's widget: a frame that writes the caption inside its edge.
class TPanelWidget : public QFrame {
public:
    // Still null while the base class constructor takes the widget; the body of TPanel's
    // constructor sets it, so paintEvent has to test it.
    TPanel *FPanel = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The frame goes first so that the caption is painted over it.
        QFrame::paintEvent(event);
        if (!FPanel || FPanel->FCaption.isEmpty())
            return;
        QPainter p(this);
        Qt::Alignment h = FPanel->FAlignment == taLeftJustify    ? Qt::AlignLeft
                          : FPanel->FAlignment == taRightJustify ? Qt::AlignRight
                                                                 : Qt::AlignHCenter;
        p.drawText(contentsRect(), int(h | Qt::AlignVCenter), FPanel->FCaption);
    }
};

TPanel::TPanel(TComponent *owner) : TWinControl(owner, new TPanelWidget)
{
    static_cast<TPanelWidget *>(Widget())->FPanel = this;
    // A new QFrame has no frame, so the field defaults (raised, width 1) have to be applied once
    // here.
    UpdateFrame();
}

void TPanel::SetTextValue(const QString &text)
{
    FCaption = text;
    // The caption is painted by TPanelWidget and not held by Qt, so a repaint must be requested by
    // hand.
    Widget()->update();
}

// Draws one edge from two bevels: the outer one wins, and the inner one counts only when the outer
// is bvNone. Outer bvNone with inner bvLowered gives a sunken panel; outer bvSpace gives no frame,
// whatever the inner one is.
void TPanel::UpdateFrame()
{
    auto *f = static_cast<QFrame *>(Widget());
    const TPanelBevel b = FBevelOuter != bvNone ? FBevelOuter : FBevelInner;
    if (b == bvNone || b == bvSpace) {
        f->setFrameStyle(QFrame::NoFrame);
    } else {
        f->setFrameStyle(QFrame::Panel | (b == bvRaised ? QFrame::Raised : QFrame::Sunken));
        f->setLineWidth(FBevelWidth);
    }
    f->setContentsMargins(FBorderWidth, FBorderWidth, FBorderWidth, FBorderWidth);
    // Must come after the margins are set, because ClientRectForAlign reports the contents
    // rectangle that they define.
    AlignControls();
}

void TPanel::SetBevelOuter(TPanelBevel bevel)
{
    FBevelOuter = bevel;
    UpdateFrame();
}

void TPanel::SetBevelInner(TPanelBevel bevel)
{
    FBevelInner = bevel;
    UpdateFrame();
}

void TPanel::SetBevelWidth(int width)
{
    FBevelWidth = width;
    UpdateFrame();
}

void TPanel::SetBorderWidth(int width)
{
    FBorderWidth = width;
    UpdateFrame();
}

void TPanel::SetAlignment(TAlignment alignment)
{
    FAlignment = alignment;
    Widget()->update();
}

QRect TPanel::ClientRectForAlign() const
{
    return static_cast<QFrame *>(Widget())->contentsRect();
}

// Returns true for a name it handles, including the Parent ones that need no work. Alignment is
// taken only when its value starts with "ta"; other values go on to the base class.
bool TPanel::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    // The names stand in the order of TPanelBevel, because the position found is cast straight to
    // the enum: "bvRaised" is 2. Keep both lists in step.
    const auto bevel = [&] {
        return TPanelBevel(ToEnum(value, {"bvNone", "bvLowered", "bvRaised", "bvSpace"}));
    };
    if (Is(name, "BevelOuter"))
        SetBevelOuter(bevel());
    else if (Is(name, "BevelInner"))
        SetBevelInner(bevel());
    else if (Is(name, "BevelWidth"))
        SetBevelWidth(ToInt(value));
    else if (Is(name, "BorderWidth"))
        SetBorderWidth(ToInt(value));
    else if (Is(name, "BorderStyle")) {
        if (ToEnum(value, {"bsNone", "bsSingle"}) == 1) {
            static_cast<QFrame *>(Widget())->setFrameStyle(QFrame::Box | QFrame::Plain);
            AlignControls();
        }
    } else if (Is(name, "Alignment") && value.toString().startsWith(QLatin1String("ta")))
        SetAlignment(TAlignment(ToEnum(value, {"taLeftJustify", "taRightJustify", "taCenter"})));
    else if (Is(name, "ParentBackground") || Is(name, "ParentColor") || Is(name, "ParentFont"))
        return true; // Qt widgets inherit their parents' look already
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TBevel

TBevel::TBevel(TComponent *owner) : TGraphicControl(owner, new QFrame)
{
    // Gives the new QFrame the default look, a sunken box.
    SetShape(bsBox);
}

void TBevel::SetShape(TBevelShape shape)
{
    FShape = shape;
    auto *f = static_cast<QFrame *>(Widget());
    const QFrame::Shadow shadow = FStyle == bsRaised ? QFrame::Raised : QFrame::Sunken;
    switch (shape) {
    case bsTopLine:
    case bsBottomLine:
        f->setFrameStyle(QFrame::HLine | shadow);
        break;
    case bsLeftLine:
    case bsRightLine:
        f->setFrameStyle(QFrame::VLine | shadow);
        break;
    case bsSpacer:
        f->setFrameStyle(QFrame::NoFrame);
        break;
    default:
        // bsFrame ends up here too and is drawn like bsBox.
        f->setFrameStyle(QFrame::Box | shadow);
        break;
    }
}

void TBevel::SetStyle(TBevelStyle style)
{
    FStyle = style;
    // Qt sets shape and shadow in one call, so a new style has to apply the shape again.
    SetShape(FShape);
}

bool TBevel::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Shape"))
        SetShape(TBevelShape(ToEnum(value, {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine",
                                            "bsLeftLine", "bsRightLine", "bsSpacer"})));
    else if (Is(name, "Style"))
        SetStyle(TBevelStyle(ToEnum(value, {"bsLowered", "bsRaised"})));
    else
        return TGraphicControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TImage

TImage::TImage(TComponent *owner) : TGraphicControl(owner, new QLabel)
{
    // QLabel centres vertically by default; this matches FCenter being false at the start.
    static_cast<QLabel *>(Widget())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::LoadFromFile(const QString &fileName)
{
    // Loaded into a local first, so a failure throws while the picture shown before stays in
    // place.
    QPixmap p;
    if (!p.load(fileName))
        throw Exception(QStringLiteral("Cannot read the picture %1").arg(fileName));
    SetPicture(p);
}

void TImage::SetPicture(const QPixmap &picture)
{
    // Kept at its original size. UpdatePicture scales from this copy each time, so repeated
    // resizing does not wear the image down.
    FPicture = picture;
    UpdatePicture();
}

void TImage::SetStretch(bool stretch)
{
    FStretch = stretch;
    UpdatePicture();
}

void TImage::SetCenter(bool center)
{
    FCenter = center;
    static_cast<QLabel *>(Widget())->setAlignment(center ? Qt::AlignCenter
                                                         : Qt::AlignLeft | Qt::AlignTop);
}

void TImage::SetProportional(bool proportional)
{
    FProportional = proportional;
    UpdatePicture();
}

// Shows the picture as it is, or scaled to the widget when FStretch is set. A 200x100 picture in a
// 100x100 widget becomes 100x50 with FProportional and 100x100 without it.
void TImage::UpdatePicture()
{
    auto *l = static_cast<QLabel *>(Widget());
    // Scaling to an empty size would give a null pixmap, so the unscaled picture is set until a
    // resize brings a real size.
    if (FPicture.isNull() || !FStretch || Widget()->size().isEmpty()) {
        l->setPixmap(FPicture);
        return;
    }
    l->setPixmap(FPicture.scaled(Widget()->size(),
                                 FProportional ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation));
}

bool TImage::WidgetEvent(QObject *watched, QEvent *event)
{
    // Only a stretched picture depends on the widget's size. The event goes on to the base class
    // either way.
    if (event->type() == QEvent::Resize && watched == Widget() && FStretch)
        UpdatePicture();
    return TGraphicControl::WidgetEvent(watched, event);
}

bool TImage::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Picture") || Is(name, "pixmap"))
        LoadFromFile(ToText(value));
    else if (Is(name, "Stretch"))
        SetStretch(ToBool(value));
    else if (Is(name, "Center"))
        SetCenter(ToBool(value));
    else if (Is(name, "Proportional"))
        SetProportional(ToBool(value));
    else if (Is(name, "Transparent"))
        return true;
    else
        return TGraphicControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TCustomRadioGroup

TCustomRadioGroup::TCustomRadioGroup(TComponent *owner)
    : TWinControl(owner, new QGroupBox), FGroup(new QButtonGroup(Widget()))
{
    SetTabStop(true);
    // idClicked comes from clicks and not from setChecked, so Rebuild can check buttons without
    // ending up here again.
    QObject::connect(FGroup, &QButtonGroup::idClicked, [this](int id) {
        // Qt has already checked the clicked button by now; Rebuild puts the mark back on
        // FItemIndex.
        if (FReadOnly) {
            Rebuild();
            return;
        }
        // A click on the button already chosen is no change and runs no handler.
        if (id != FItemIndex) {
            FItemIndex = id;
            Guard(this, [this] { Changed(); });
        }
    });
}

QString TCustomRadioGroup::GetText() const
{
    return Widget() ? static_cast<QGroupBox *>(Widget())->title() : QString();
}

void TCustomRadioGroup::SetTextValue(const QString &text)
{
    static_cast<QGroupBox *>(Widget())->setTitle(text);
}

// Replaces the items and enables each of them again. The index is kept if it still fits: going
// from three items to two turns index 2 into -1 but leaves 1 alone. Changed is not called in
// either case.
void TCustomRadioGroup::SetItems(const QStringList &items)
{
    FItems = items;
    FItemEnabled = QVector<bool>(items.size(), true);
    if (FItemIndex >= items.size())
        FItemIndex = -1;
    Rebuild();
}

void TCustomRadioGroup::AddItem(const QString &item)
{
    FItems.append(item);
    FItemEnabled.append(true);
    Rebuild();
}

// Chooses an item from code, even when the group is read-only or the item is disabled. With three
// items, 5 becomes -1. Setting the current index again does nothing, so OnClick does not run.
void TCustomRadioGroup::SetItemIndex(int index)
{
    if (index < -1 || index >= FItems.size())
        index = -1;
    if (index == FItemIndex)
        return;
    FItemIndex = index;
    // The buttons are updated before Changed, so a handler already sees the new choice on screen.
    Rebuild();
    Changed();
}

void TCustomRadioGroup::Changed()
{
    Click();
}

void TCustomRadioGroup::SetColumns(int columns)
{
    // Arrange divides by the column count, so it must not fall below 1.
    FColumns = std::max(1, columns);
    Arrange();
}

void TCustomRadioGroup::SetReadOnly(bool readOnly)
{
    // The buttons stay enabled; the click handler in the constructor undoes the user's choice.
    FReadOnly = readOnly;
}

bool TCustomRadioGroup::ItemEnabled(int index) const
{
    return index >= 0 && index < FItemEnabled.size() && FItemEnabled.at(index);
}

void TCustomRadioGroup::SetItemEnabled(int index, bool enabled)
{
    if (index < 0 || index >= FItemEnabled.size())
        return;
    // Stored as well as applied, because Rebuild sets each button's state from this list.
    FItemEnabled[index] = enabled;
    if (QAbstractButton *b = FGroup->button(index))
        b->setEnabled(enabled);
}

// Brings the buttons in line with FItems, FItemEnabled and FItemIndex. They are created anew only
// when their number differs from the items; otherwise the existing ones get new texts and states.
// A button's id in FGroup is its item's index, which the click handler and Arrange rely on.
void TCustomRadioGroup::Rebuild()
{
    const auto buttons = FGroup->buttons();
    if (buttons.size() != FItems.size()) {
        for (QAbstractButton *b : buttons) {
            FGroup->removeButton(b);
            delete b;
        }
        for (int i = 0; i < FItems.size(); ++i) {
            auto *b = new QRadioButton(FItems.at(i), Widget());
            b->setFocusPolicy(Qt::StrongFocus);
            FGroup->addButton(b, i);
            // A child added to a parent that is already visible stays hidden until it is shown.
            b->show();
        }
    }
    for (int i = 0; i < FItems.size(); ++i) {
        QAbstractButton *b = FGroup->button(i);
        b->setText(FItems.at(i));
        b->setEnabled(FItemEnabled.value(i, true));
        b->setChecked(i == FItemIndex);
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for a
    // moment to reach the state with no choice.
    if (FItemIndex < 0) {
        FGroup->setExclusive(false);
        for (QAbstractButton *b : FGroup->buttons())
            b->setChecked(false);
        FGroup->setExclusive(true);
    }
    Arrange();
}

// Asks the style for the area inside the frame and below the title, so the title and both
// subcontrols must be filled in first. An invalid answer falls back to the plain contents
// rectangle.
QRect TCustomRadioGroup::ClientRectForAlign() const
{
    auto *box = static_cast<QGroupBox *>(Widget());
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    QRect r = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                           QStyle::SC_GroupBoxContents, box);
    return r.isValid() ? r : box->contentsRect();
}

// Buttons fill the columns top to bottom, in equal rows.
void TCustomRadioGroup::Arrange()
{
    const auto count = FItems.size();
    if (count == 0)
        return;
    const QRect r = ClientRectForAlign().adjusted(6, 2, -2, -2);
    // Never more columns than items, and the rows are rounded up: five items in two columns give
    // (5 + 1) / 2 = 3 rows. Items 0 to 2 fill the first column, and item 4 lands in column 1, row
    // 1.
    const int columns = std::min<int>(FColumns, int(count));
    const int rows = int((count + columns - 1) / columns);
    const int colWidth = r.width() / columns;
    const int rowHeight = std::max(1, r.height() / rows);
    for (int i = 0; i < count; ++i) {
        QAbstractButton *b = FGroup->button(i);
        if (!b)
            continue;
        const int col = i / rows, row = i % rows;
        // A button is no taller than its size hint and sits in the middle of its row: 20 high in a
        // row of 30 starts 5 lower.
        const int h = std::min(rowHeight, b->sizeHint().height());
        b->setGeometry(r.left() + col * colWidth, r.top() + row * rowHeight + (rowHeight - h) / 2,
                       colWidth, h);
    }
}

bool TCustomRadioGroup::WidgetEvent(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == Widget())
        Arrange();
    return TWinControl::WidgetEvent(watched, event);
}

bool TCustomRadioGroup::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Items"))
        SetItems(ToLines(value));
    else if (Is(name, "ItemIndex")) {
        // Stored directly because ItemIndex may be loaded before Items. An index of 2 waits here
        // until SetItems brings three items, whereas SetItemIndex would turn it into -1. Loading
        // also runs no Changed this way.
        FItemIndex = ToInt(value);
        Rebuild();
    } else if (Is(name, "Columns"))
        SetColumns(ToInt(value));
    else if (Is(name, "ReadOnly"))
        SetReadOnly(ToBool(value));
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

// Adds only a public constructor; the one in the base class is protected.
TRadioGroup::TRadioGroup(TComponent *owner) : TCustomRadioGroup(owner) {}

// ---- TTimer

TTimer::TTimer(TComponent *owner) : TComponent(owner), FTimer(std::make_unique<QTimer>())
{
    // OnTimer is tested at each tick, so the timer may run before a handler is bound.
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
        if (OnTimer)
            Guard(this, [this] { OnTimer(this); });
    });
    // Starts at once with the field defaults: enabled, every 1000 ms.
    Update();
}

// Defined here because unique_ptr needs the complete QTimer to delete it, and the header only
// declares that class.
TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    Update();
}

void TTimer::SetInterval(int ms)
{
    FInterval = ms;
    Update();
}

// Restarts the count, so each change of a setting is followed by a full interval. An interval of 0
// or less keeps the timer stopped even when FEnabled is true; QTimer itself would take 0 as firing
// on every pass of the event loop.
void TTimer::Update()
{
    FTimer->stop();
    if (FEnabled && FInterval > 0)
        FTimer->start(FInterval);
}

// An unknown name is answered with false here instead of going to a base class.
bool TTimer::SetProperty(const QString &name, const QVariant &value, TLoadContext *)
{
    if (Is(name, "Enabled"))
        SetEnabled(ToBool(value));
    else if (Is(name, "Interval"))
        SetInterval(ToInt(value));
    else if (Is(name, "Tag"))
        SetTag(ToInt(value));
    else
        return false;
    return true;
}

bool TTimer::BindEvent(const QString &name, const THandlerRef &handler)
{
    if (!Is(name, "OnTimer"))
        return false;
    handler.To(OnTimer);
    // Starts the interval afresh, so the first tick for the new handler comes a whole interval
    // after binding.
    Update();
    return true;
}

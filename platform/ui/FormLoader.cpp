/*
 * Turns the XML of a layout into live components on a form. ReadLayout parses the text into a tree
 * of TNode, and TReader walks that tree, finding or creating each named widget and handing it its
 * properties and events. New components come from one registry of factories keyed by class name,
 * which RegisterComponentClass extends. TLoadContext is shared by the layouts of one form: it
 * carries the current place for messages and the actions that must wait for RunDeferred. The
 * converters at the end turn property values into the types components ask for and throw on unfit
 * text.
 */
#include "platform/ui/FormLoader.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Chart.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Multilang.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ToolEdit.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMetaProperty>
#include <QRect>
#include <QSize>
#include <QXmlStreamReader>

#include <memory>

namespace orlex::ui {

namespace {

// The map lives inside the function, so a registration made during static initialisation of
// another unit still finds it built. The platform's classes go in on the first call, before any
// caller's own insert.
QHash<QString, TComponentFactory> &Registry()
{
    static QHash<QString, TComponentFactory> registry;
    static bool filled = false;
    if (!filled) {
        filled = true;
        auto add = [](const QString &name, TComponentFactory f) {
            registry.insert(name, std::move(f));
        };
// The class name serves both as the key and as the type to construct, so the key must match the
// class attribute in the .ui file exactly.
#define ORLEX_REGISTER(T) add(QStringLiteral(#T), [](TComponent *o) { return new T(o); })
        ORLEX_REGISTER(TLabel);
        ORLEX_REGISTER(TEdit);
        ORLEX_REGISTER(TMaskEdit);
        ORLEX_REGISTER(TDateEdit);
        ORLEX_REGISTER(TCurrencyEdit);
        ORLEX_REGISTER(TGridFooter);
        ORLEX_REGISTER(TGridFilterRow);
        ORLEX_REGISTER(TMemo);
        ORLEX_REGISTER(TCheckBox);
        ORLEX_REGISTER(TRadioButton);
        ORLEX_REGISTER(TComboBox);
        ORLEX_REGISTER(TListBox);
        ORLEX_REGISTER(TButton);
        ORLEX_REGISTER(TGroupBox);
        ORLEX_REGISTER(TSpeedButton);
        ORLEX_REGISTER(TBitBtn);
        ORLEX_REGISTER(TPanel);
        ORLEX_REGISTER(TBevel);
        ORLEX_REGISTER(TImage);
        ORLEX_REGISTER(TChart);
        ORLEX_REGISTER(TRadioGroup);
        ORLEX_REGISTER(TTimer);
        ORLEX_REGISTER(TToolBar);
        ORLEX_REGISTER(TToolButton);
        ORLEX_REGISTER(TPageControl);
        ORLEX_REGISTER(TTabSheet);
        ORLEX_REGISTER(TStatusBar);
        ORLEX_REGISTER(TProgressBar);
        ORLEX_REGISTER(TMainMenu);
        ORLEX_REGISTER(TPopupMenu);
        ORLEX_REGISTER(TMenuItem);
        ORLEX_REGISTER(TMultiLang);
        ORLEX_REGISTER(TMultiLangDispatcher);
        ORLEX_REGISTER(TDBEdit);
        ORLEX_REGISTER(TDBDateEdit);
        ORLEX_REGISTER(TDBText);
        ORLEX_REGISTER(TDBMemo);
        ORLEX_REGISTER(TDBCheckBox);
        ORLEX_REGISTER(TDBComboBox);
        ORLEX_REGISTER(TDBRadioGroup);
        ORLEX_REGISTER(TDBLookupComboBox);
        ORLEX_REGISTER(TDBImage);
        ORLEX_REGISTER(TDBGrid);
        ORLEX_REGISTER(TDBNavigator);
#undef ORLEX_REGISTER
    }
    return registry;
}

// A small tree of the .ui elements.
struct TNode {
    QString Tag;
    QXmlStreamAttributes Attributes;
    // Only the characters directly inside this element, including the white space between its
    // children.
    QString Text;
    // In document order; a node owns its children, so the root keeps the whole tree alive.
    std::vector<std::unique_ptr<TNode>> Children;
    QString Attr(const char *name) const
    {
        return Attributes.value(QLatin1String(name)).toString();
    }
    const TNode *Child(const char *tag) const
    {
        for (auto &c : Children)
            if (c->Tag == QLatin1String(tag))
                return c.get();
        return nullptr;
    }
    QString ChildText(const char *tag) const
    {
        const TNode *c = Child(tag);
        // A missing child and an empty one look the same here: both give an empty string, which
        // toInt() then reads as 0.
        return c ? c->Text : QString();
    }
};

// Keeps the chain of open elements on a stack: a start tag joins the element on top and becomes
// the new top, an end tag removes it. The stack only borrows pointers; they stay good because
// moving a unique_ptr does not move its node.
std::unique_ptr<TNode> Parse(const QByteArray &xml, const QString &source)
{
    QXmlStreamReader reader(xml);
    std::unique_ptr<TNode> root;
    std::vector<TNode *> stack;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            auto node = std::make_unique<TNode>();
            node->Tag = reader.name().toString();
            node->Attributes = reader.attributes();
            TNode *raw = node.get();
            if (stack.empty())
                root = std::move(node);
            else
                stack.back()->Children.push_back(std::move(node));
            stack.push_back(raw);
        } else if (reader.isEndElement()) {
            stack.pop_back();
        } else if (reader.isCharacters() && !stack.empty()) {
            // Appended rather than assigned, since the text of one element can arrive in several
            // pieces, for instance around a child element.
            stack.back()->Text += reader.text();
        }
    }
    // A syntax error also ends the loop above, so it is noticed only here, and its message is
    // preferred to the one about the missing root.
    if (reader.hasError() || !root || root->Tag != QLatin1String("ui"))
        throw Exception(
            QStringLiteral("%1: not a layout (%2)")
                .arg(source, reader.hasError() ? reader.errorString() : QStringLiteral("no <ui>")));
    return root;
}

// The first child of the property names the type and holds the value, as in
// <property><number>5</number></property>, which gives the int 5. A property without child
// elements gives its own text.
QVariant Value(const TNode &property)
{
    if (property.Children.empty())
        return property.Text;
    const TNode &v = *property.Children.front();
    const QString &t = v.Tag;
    // These types stay text, untrimmed. When the element has no text at all, its first child's
    // text is used instead.
    if (t == QLatin1String("string") || t == QLatin1String("enum") || t == QLatin1String("set") ||
        t == QLatin1String("cstring") || t == QLatin1String("pixmap") ||
        t == QLatin1String("iconset"))
        return v.Text.isEmpty() && !v.Children.empty() ? v.Children.front()->Text : v.Text;
    // Unreadable digits become 0 here without an error, so ToInt later sees a valid int.
    if (t == QLatin1String("number"))
        return v.Text.trimmed().toInt();
    if (t == QLatin1String("double"))
        return v.Text.trimmed().toDouble();
    if (t == QLatin1String("bool"))
        return v.Text.trimmed() == QLatin1String("true");
    if (t == QLatin1String("rect"))
        return QRect(v.ChildText("x").toInt(), v.ChildText("y").toInt(),
                     v.ChildText("width").toInt(), v.ChildText("height").toInt());
    if (t == QLatin1String("size"))
        return QSize(v.ChildText("width").toInt(), v.ChildText("height").toInt());
    if (t == QLatin1String("color"))
        return QColor(v.ChildText("red").toInt(), v.ChildText("green").toInt(),
                      v.ChildText("blue").toInt());
    if (t == QLatin1String("font")) {
        // Family and size are set only when the layout names them and otherwise keep the QFont
        // defaults; the four style flags are always set, and a missing one means off.
        QFont f;
        if (v.Child("family"))
            f.setFamily(v.ChildText("family"));
        if (v.Child("pointsize"))
            f.setPointSize(v.ChildText("pointsize").toInt());
        f.setBold(v.ChildText("bold") == QLatin1String("true"));
        f.setItalic(v.ChildText("italic") == QLatin1String("true"));
        f.setUnderline(v.ChildText("underline") == QLatin1String("true"));
        f.setStrikeOut(v.ChildText("strikeout") == QLatin1String("true"));
        return f;
    }
    if (t == QLatin1String("stringlist")) {
        QStringList list;
        for (auto &s : v.Children)
            list.append(s->Text);
        return list;
    }
    // An unlisted type is passed on as text, leaving the component to accept or refuse it.
    return v.Text;
}

// The capital after "On" separates events from ordinary words: "OnClick" passes, "Only" fails on
// its third letter, and "On" alone is too short.
bool IsEventName(const QString &name)
{
    return name.size() > 2 && name.startsWith(QLatin1String("On")) && name.at(2).isUpper();
}

// Reads one parsed layout into the form. Two targets travel down the tree: the component that
// receives properties and the container that nested widgets join; they differ from the tree's own
// nesting only where a layout or item element comes between.
class TReader {
public:
    TReader(TForm *form, const QString &source, TLoadContext &ctx)
        : FForm(form), FSource(source), FCtx(ctx)
    {
    }

    // Names the form after the layout's window, then applies the window's content to the form
    // itself. When several layouts are read for one form, a later one with another name renames
    // it.
    void Top(const TNode &widget)
    {
        const QString name = widget.Attr("name");
        if (!name.isEmpty() && name.compare(FForm->Name(), Qt::CaseInsensitive) != 0) {
            // A second window of the same class under the same owner takes "_1", "_2", ...
            QString unique = name;
            // Without an owner the name is taken as it stands. The search also stops at this
            // form's own name: if another form is F_Main and this one is already F_Main_1, a
            // descendant's layout naming F_Main tries F_Main_1, finds this form there and keeps
            // it.
            TComponent *owner = FForm->Owner();
            for (int i = 1;
                 owner && owner->FindComponent(unique) && owner->FindComponent(unique) != FForm;
                 ++i)
                unique = QStringLiteral("%1_%2").arg(name).arg(i);
            FForm->SetName(unique);
        }
        Apply(widget, FForm, FForm);
    }

private:
    // Properties of node go to component; nested widgets join it.
    void Apply(const TNode &node, TComponent *component, TComponent *container)
    {
        // Children are handled in document order. Layout and item elements are transparent: what
        // they hold goes to the same component and container. Tags not named here are skipped.
        for (auto &child : node.Children) {
            const QString &tag = child->Tag;
            if (tag == QLatin1String("property"))
                SetProperty(*child, component);
            else if (tag == QLatin1String("attribute") &&
                     child->Attr("name") == QLatin1String("title"))
                SetProperty(*child, component, QStringLiteral("Caption"));
            else if (tag == QLatin1String("widget"))
                Element(*child, container);
            else if (tag == QLatin1String("layout") || tag == QLatin1String("item"))
                Apply(*child, component, container);
        }
    }

    // Names are looked up across the whole form, not within the parent, so a widget name must be
    // unique in the form even when the widgets sit in different panels.
    void Element(const TNode &node, TComponent *parent)
    {
        const QString cls = node.Attr("class");
        const QString name = node.Attr("name");
        FCtx.Where = FSource + QStringLiteral(": ") + name;
        if (name.isEmpty())
            throw Exception(QStringLiteral("%1: a %2 without a name").arg(FSource, cls));
        TComponent *component = FForm->FindComponent(name);
        if (component) {
            // Inherited from a base layout: the descendant changes it and adds to it.
            if (component->ClassName() != cls)
                throw Exception(QStringLiteral("%1: %2 is a %3 in the base layout, not a %4")
                                    .arg(FSource, name, component->ClassName(), cls));
        } else {
            auto it = Registry().constFind(cls);
            if (it == Registry().constEnd())
                throw Exception(
                    QStringLiteral("%1: unknown class %2 of %3").arg(FSource, cls, name));
            // The form owns the new component however deeply it is nested; nesting is expressed
            // only by the parent set below. The name comes first because messages and event
            // references use it.
            component = (*it)(FForm);
            component->SetName(name);
            // The parent is set before the properties and nested widgets are applied. An inherited
            // component does not come through here and so keeps the parent its base layout gave
            // it.
            auto *s = dynamic_cast<TStreamable *>(component);
            if (s)
                s->SetParentComponent(parent);
        }
        Apply(node, component, component);
    }

    // Tries three destinations in turn: an event, a property the component handles itself, and a
    // Qt property of the object behind it. A name that none of them takes is an error, so a
    // misspelt property stops the load. The name argument replaces the one in the file, as for a
    // page's title that becomes Caption.
    void SetProperty(const TNode &property, TComponent *component, QString name = QString())
    {
        if (name.isEmpty())
            name = property.Attr("name");
        const QString where = FSource + QStringLiteral(": ") + component->Name() + u'.' + name;
        FCtx.Where = where;
        auto *s = dynamic_cast<TStreamable *>(component);
        if (!s)
            throw Exception(QStringLiteral("%1: %2 takes no layout properties")
                                .arg(where, component->ClassName()));
        const QVariant value = Value(property);
        // Events are split off first and never reach the component's SetProperty; their value is
        // the name of a handler, not data.
        if (IsEventName(name)) {
            THandlerRef ref(FForm, component->Name(), name, ToText(value).trimmed());
            if (!s->BindEvent(name, ref))
                throw Exception(QStringLiteral("%1: %2 has no event %3")
                                    .arg(where, component->ClassName(), name));
            return;
        }
        // False means the component does not know the name and the search goes on. An exception
        // means it knows the name but not the value; it is thrown again with the place in front,
        // since the converters do not add one.
        try {
            if (s->SetProperty(name, value, &FCtx))
                return;
        } catch (const Exception &e) {
            throw Exception(where + QStringLiteral(": ") + e.Message());
        }
        // Otherwise a Qt property of the widget (alignment, wordWrap, placeholderText, ...).
        QObject *object = s->PropertyObject();
        // Without an object the index is -1 and ends in the same error as an unknown name; so does
        // a value that Qt cannot convert to the property's type.
        const int index =
            object ? object->metaObject()->indexOfProperty(name.toLatin1().constData()) : -1;
        if (index < 0 || !object->metaObject()->property(index).write(object, value))
            throw Exception(QStringLiteral("%1: unknown property %2 of %3")
                                .arg(where, name, component->ClassName()));
    }

    TForm *FForm;
    QString FSource;
    TLoadContext &FCtx;
};

} // namespace

// A name already present gets the new factory, so this can also replace one of the platform's
// classes for components created afterwards.
void RegisterComponentClass(const QString &className, TComponentFactory factory)
{
    Registry().insert(className, std::move(factory));
}

bool IsComponentClassRegistered(const QString &className)
{
    return Registry().contains(className);
}

// Splits at the first dot: "F_Other.Edit1" looks for Edit1 on the form F_Other and does not fall
// back to this form when that one is not found. The form's own name is tested before its
// components.
TComponent *TLoadContext::Find(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    const int dot = name.indexOf(u'.');
    if (dot > 0) {
        TForm *other = Screen->FindForm(name.left(dot));
        return other ? other->FindComponent(name.mid(dot + 1)) : nullptr;
    }
    if (name.compare(FForm->Name(), Qt::CaseInsensitive) == 0)
        return FForm;
    return FForm->FindComponent(name);
}

TComponent *TLoadContext::Require(const QString &name, const QString &property) const
{
    TComponent *c = Find(name);
    if (!c)
        throw Exception(
            QStringLiteral("%1: %2 names %3, which does not exist").arg(Where, property, name));
    return c;
}

// The list is moved out before it runs, so an action may call Defer without disturbing the loop;
// what it adds waits for the next call. An exception drops the actions not yet run.
void TLoadContext::RunDeferred()
{
    auto deferred = std::move(FDeferred);
    FDeferred.clear();
    for (auto &action : deferred)
        action();
}

// The first widget directly under <ui> is taken as the window. Deferred actions are left in ctx,
// so the caller must call RunDeferred after the last layout.
void ReadLayout(TForm *form, const QByteArray &xml, const QString &source, TLoadContext &ctx)
{
    auto root = Parse(xml, source);
    const TNode *top = root->Child("widget");
    if (!top)
        throw Exception(QStringLiteral("%1: the layout has no window").arg(source));
    TReader(form, source, ctx).Top(*top);
}

QString ToText(const QVariant &value)
{
    return value.toString();
}

// The ok flag tells a real 0 from text that is no number: "0" gives 0, "12a" throws.
int ToInt(const QVariant &value)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a whole number").arg(value.toString()));
    return v;
}

// A real bool passes straight through. Anything else is judged by its text, so the number 1 is
// true, 0 is false and 2 throws.
bool ToBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString t = value.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        return false;
    throw EConvertError(QStringLiteral("'%1' is not true or false").arg(t));
}

// Returns a position, which callers cast to their enum, so the names must be listed in the enum's
// order. A scope is cut off first: "TForm::bsDialog" becomes "bsDialog" and gives 3 in the list
// bsNone, bsSingle, bsSizeable, bsDialog.
int ToEnum(const QVariant &value, std::initializer_list<const char *> names)
{
    QString t = value.toString().trimmed();
    const int colon = t.lastIndexOf(QLatin1String("::"));
    if (colon >= 0)
        t = t.mid(colon + 2);
    int i = 0;
    for (const char *n : names) {
        if (t.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return i;
        ++i;
    }
    QStringList all;
    for (const char *n : names)
        all << QLatin1String(n);
    throw EConvertError(
        QStringLiteral("'%1' is not one of %2").arg(t, all.join(QStringLiteral(", "))));
}

// Empty text gives no lines, where split alone would give one empty line. A closing line break
// still counts: "a\n" gives "a" and an empty line.
QStringList ToLines(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    const QString t = value.toString();
    return t.isEmpty() ? QStringList() : t.split(u'\n');
}

} // namespace orlex::ui

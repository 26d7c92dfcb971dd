/*
 * Implements component ownership and the string lists built on it by other code's calls.
 * Components form a tree: an owner holds its children, deletes them when it dies, and hears of
 * arrivals and departures through Notification, while free-notification links carry the same news
 * between components unrelated by ownership. The TStrings methods do their work through a few
 * virtual ones (Get, InsertObject, Delete, Clear), which TStringList supplies over one vector of
 * text and object pairs, adding sorting, duplicate rules and object ownership. Changes made
 * between BeginUpdate and EndUpdate are gathered into one OnChange, raised when the outermost
 * update ends.
 */
#include "platform/rtl/Classes.h"
#include "platform/rtl/SaveFile.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

TComponent::TComponent(TComponent *owner)
{
    // The owner's Notification runs here, before the constructors of derived classes, so at
    // opInsert the new component is only a TComponent.
    if (owner)
        owner->InsertComponent(this);
}

// The order matters: linked components are told first, then the children are deleted, and last the
// component leaves its owner. Derived destructors have already run, so a receiver of opRemove may
// use the pointer to clear its own references but not as the derived type.
TComponent::~TComponent()
{
    FDestroying = true;
    // Tell those who asked; each removes its own link back.
    while (!FFreeNotifies.empty()) {
        // The list is read afresh on each turn because a Notification may add or remove links. The
        // link is taken off both sides before the call, so the other component holds no link to
        // this one when it is told.
        TComponent *other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto &back = other->FFreeNotifies;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        other->Notification(this, TOperation::opRemove);
    }
    while (!FComponents.empty()) {
        TComponent *child = FComponents.back();
        delete child; // leaves our list in its destructor
    }
    // Clears the owner's pointer to this object; without it the owner would delete the component a
    // second time.
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::SetName(const QString &name)
{
    if (name == FName)
        return;
    // Unowned components and empty names are not checked, so several unnamed components can share
    // an owner.
    if (!name.isEmpty() && FOwner) {
        TComponent *other = FOwner->FindComponent(name);
        // The search ignores case, so changing "edit1" to "Edit1" finds the component itself,
        // which must not count as a clash.
        if (other && other != this)
            throw Exception(QStringLiteral("A component named %1 already exists").arg(name));
    }
    FName = name;
}

// The position in the owner's list, found by a linear search; -1 without an owner.
int TComponent::ComponentIndex() const
{
    if (!FOwner)
        return -1;
    auto &list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

TComponent *TComponent::FindComponent(const QString &name) const
{
    // Unnamed components cannot be found by an empty name. This test also makes the back() below
    // valid: a component's last character is read only after its length has matched this non-zero
    // one.
    if (name.isEmpty())
        return nullptr;
    // Names of another length never match (a case-insensitive compare keeps the length), nor
    // names whose last characters differ in more than case (the names of a form's bands often
    // differ only there), so a form of hundreds of components is searched by those first.
    const qsizetype size = name.size();
    const QChar last = name.back();
    // Half of a surrogate pair cannot be case-folded on its own, so for such a name the
    // last-character test is skipped and the full comparison decides.
    const bool plain = !last.isSurrogate();
    const char32_t folded = QChar::toCaseFolded(char32_t(last.unicode()));
    for (TComponent *c : FComponents)
        if (c->FName.size() == size &&
            (!plain || QChar::toCaseFolded(char32_t(c->FName.back().unicode())) == folded) &&
            c->FName.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent *component)
{
    // A component has one owner at most, so it leaves the old one first. Inserting it again into
    // its present owner moves it to the end of the list and sends opRemove, then opInsert.
    if (component->FOwner)
        component->FOwner->RemoveComponent(component);
    FComponents.push_back(component);
    component->FOwner = this;
    Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent *component)
{
    // Looked for from the end: an owner frees its components from the last one.
    auto it = std::find(FComponents.rbegin(), FComponents.rend(), component);
    if (it == FComponents.rend())
        return;
    // A reverse iterator's base() points one element past the one it refers to, so it is advanced
    // first. With three components and a match on the last, it.base() is position 3 and
    // next(it).base() is position 2, the element to erase.
    FComponents.erase(std::next(it).base());
    component->FOwner = nullptr;
    // Sent after the unlinking, so a handler sees the component without an owner and the list
    // without the component.
    Notification(component, TOperation::opRemove);
}

// Links both ways: whichever of the two is destroyed first tells the other. Asking twice adds
// nothing.
void TComponent::FreeNotification(TComponent *component)
{
    if (!component || component == this)
        return;
    // One side is enough to check, since links are added and removed in pairs.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(component);
        component->FFreeNotifies.push_back(this);
    }
}

// Drops the link on both sides; a half left behind would become a dangling pointer when its
// component is destroyed.
void TComponent::RemoveFreeNotification(TComponent *component)
{
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component),
                        FFreeNotifies.end());
    auto &back = component->FFreeNotifies;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

// The base class ignores the news; a derived class overrides this to clear pointers to a component
// that goes away.
void TComponent::Notification(TComponent *, TOperation) {}

// ---- TStrings -----------------------------------------------------------------------------------

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Holds BeginUpdate until the scope ends, also when it ends by an exception.
class UpdateGuard {
public:
    explicit UpdateGuard(TStrings &strings) : FStrings(strings) { FStrings.BeginUpdate(); }
    ~UpdateGuard() { FStrings.EndUpdate(); }
    UpdateGuard(const UpdateGuard &) = delete;
    UpdateGuard &operator=(const UpdateGuard &) = delete;

private:
    TStrings &FStrings;
};

} // namespace

// Windows-1252 at 0x80..0x9F; the five unassigned bytes stay as the same code points.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodeAnsi(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Only 0x80 to 0x9F go through the table: byte 0x85 reads entry 5. Other bytes equal their
        // code points, so 0xE9 becomes U+00E9.
        out += QChar(u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : char16_t(u));
    }
    return out;
}

QByteArray EncodeAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Code points 0x80 to 0x9F are left to the table as well, where just the five unassigned
        // ones match themselves.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += char(u);
            continue;
        }
        // Stays when the table has no match, so a character outside the code page is written as a
        // question mark, and one stored as a surrogate pair as two.
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u)
                mapped = char(0x80 + i);
        out += mapped;
    }
    return out;
}

namespace {

// An explicit ANSI request is taken at its word, even if the bytes begin with a byte order mark.
// For other encodings a UTF-8 mark is stripped, and a UTF-16 mark counts only when UTF-8 was not
// asked for.
QString DecodeFile(const QByteArray &bytes, TEncoding encoding)
{
    if (encoding == TEncoding::ANSI)
        return DecodeAnsi(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    if (encoding == TEncoding::UTF8)
        return QString::fromUtf8(bytes);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        return decoder(QByteArrayView(bytes).sliced(2));
    }
    // With no mark, the bytes are tried as UTF-8 and read as ANSI if any sequence is invalid.
    // Stateless makes a sequence cut off at the end of the data count as an error too; otherwise
    // it would wait for more input.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? DecodeAnsi(bytes) : text;
}

bool IsDelimitedBlank(QChar c)
{
    return c <= u' ';
}

} // namespace

// Replaces a line by deleting and inserting, for lists with no direct way. The object is fetched
// first because Delete takes it away with the line.
void TStrings::Put(int index, const QString &s)
{
    UpdateGuard guard(*this);
    TObject *object = GetObject(index);
    Delete(index);
    InsertObject(index, s, object);
}

// Lists that store no objects need not override this or PutObject: they report nullptr and ignore
// what they are given.
TObject *TStrings::GetObject(int) const
{
    return nullptr;
}

void TStrings::PutObject(int, TObject *) {}

void TStrings::InsertObject(int index, const QString &s, TObject *object)
{
    Insert(index, s);
    PutObject(index, object);
}

int TStrings::Add(const QString &s)
{
    return AddObject(s, nullptr);
}

int TStrings::AddObject(const QString &s, TObject *object)
{
    // The count before the insertion is the index of the appended line.
    const int index = Count();
    InsertObject(index, s, object);
    return index;
}

int TStrings::AddPair(const QString &name, const QString &value)
{
    return Add(name + FNameValueSeparator + value);
}

void TStrings::AddStrings(const TStrings &strings)
{
    UpdateGuard guard(*this);
    // The count is taken once, so adding a list to itself doubles it instead of running on without
    // end.
    const int n = strings.Count();
    for (int i = 0; i < n; ++i)
        AddObject(strings.Get(i), strings.GetObject(i));
}

void TStrings::AddStrings(const QStringList &strings)
{
    UpdateGuard guard(*this);
    for (const QString &s : strings)
        Add(s);
}

void TStrings::Assign(const TStrings &source)
{
    // Clear would empty the source as well if both were the same list.
    if (&source == this)
        return;
    UpdateGuard guard(*this);
    Clear();
    // The separators and flags come along with the lines, so the copy gives the same Text and
    // DelimitedText.
    FDelimiter = source.FDelimiter;
    FQuoteChar = source.FQuoteChar;
    FNameValueSeparator = source.FNameValueSeparator;
    FStrictDelimiter = source.FStrictDelimiter;
    FLineBreak = source.FLineBreak;
    AddStrings(source);
}

void TStrings::Exchange(int index1, int index2)
{
    UpdateGuard guard(*this);
    // Both lines and objects are read before the first Put, which would overwrite one of them. Put
    // keeps the object already at the index, hence the separate PutObject calls.
    const QString s1 = Get(index1), s2 = Get(index2);
    TObject *o1 = GetObject(index1), *o2 = GetObject(index2);
    Put(index1, s2);
    PutObject(index1, o2);
    Put(index2, s1);
    PutObject(index2, o1);
}

void TStrings::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    UpdateGuard guard(*this);
    const QString s = Get(curIndex);
    TObject *object = GetObject(curIndex);
    Delete(curIndex);
    // newIndex counts positions after the removal: moving 0 to 2 in a, b, c gives b, c, a.
    InsertObject(newIndex, s, object);
}

int TStrings::IndexOf(const QString &s) const
{
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (SameStrings(Get(i), s))
            return i;
    return -1;
}

// The name ends at the first separator, so with "=" the line "a=b=c" has the name "a". A line
// without a separator has no name and never matches.
int TStrings::IndexOfName(const QString &name) const
{
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const QString line = Get(i);
        const qsizetype p = line.indexOf(FNameValueSeparator);
        if (p >= 0 && SameStrings(line.left(p), name))
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject *object) const
{
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (GetObject(i) == object)
            return i;
    return -1;
}

QString TStrings::Names(int index) const
{
    const QString line = Get(index);
    const qsizetype p = line.indexOf(FNameValueSeparator);
    return p >= 0 ? line.left(p) : QString();
}

QString TStrings::Values(const QString &name) const
{
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

// An empty value removes the line, so a name set to nothing is afterwards absent. Only the first
// line with the name is changed.
void TStrings::SetValue(const QString &name, const QString &value)
{
    int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    const QString line = name + FNameValueSeparator + value;
    if (i < 0)
        Add(line);
    else
        PutValueLine(i, line);
}

QString TStrings::ValueFromIndex(int index) const
{
    const QString line = Get(index);
    const qsizetype p = line.indexOf(FNameValueSeparator);
    return p >= 0 ? line.mid(p + 1) : QString();
}

void TStrings::SetValueFromIndex(int index, const QString &value)
{
    if (value.isEmpty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    if (index < 0)
        Add(FNameValueSeparator + value);
    else
        PutValueLine(index, Names(index) + FNameValueSeparator + value);
}

// Each line is followed by a break, the last one too: a and b give "a", break, "b", break, and an
// empty list gives an empty text.
QString TStrings::Text() const
{
    QString out;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        out += Get(i);
        out += FLineBreak;
    }
    return out;
}

// Accepts CR, LF and CR LF as one break each, whatever FLineBreak holds. A break at the very end
// starts no further line, so Text can be read back with the same number of lines.
void TStrings::SetText(const QString &text)
{
    UpdateGuard guard(*this);
    Clear();
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const int start = i;
        while (i < n && text[i] != u'\r' && text[i] != u'\n')
            ++i;
        Add(text.mid(start, i - start));
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
    }
}

QString TStrings::JoinDelimited(QChar delimiter, QChar quoteChar, bool strict) const
{
    const int n = Count();
    // A single empty line is written as two quotes; an empty result would read back as a list with
    // no lines.
    if (n == 1 && Get(0).isEmpty())
        return QString(2, quoteChar);
    QString out;
    for (int i = 0; i < n; ++i) {
        const QString s = Get(i);
        bool quote = false;
        for (QChar c : s) {
            // Outside strict mode blanks and control characters also separate items when read, so
            // a line holding one must be quoted to stay whole.
            if (c == quoteChar || c == delimiter || (!strict && IsDelimitedBlank(c))) {
                quote = true;
                break;
            }
        }
        if (i > 0)
            out += delimiter;
        out += quote ? AnsiQuotedStr(s, quoteChar) : s;
    }
    return out;
}

// Reverses JoinDelimited. With comma and double quote, the text a,"b ""c""", gives three items: a,
// then b "c", then an empty one for the delimiter at the end.
void TStrings::SplitDelimited(const QString &text, QChar delimiter, QChar quoteChar, bool strict)
{
    UpdateGuard guard(*this);
    Clear();
    const int n = int(text.size());
    int i = 0;
    auto skipBlanks = [&] {
        if (!strict)
            while (i < n && IsDelimitedBlank(text[i]))
                ++i;
    };
    skipBlanks();
    while (i < n) {
        QString s;
        if (text[i] == quoteChar) {
            // Up to the closing quote (or the end), doubled quotes made single.
            ++i;
            while (i < n) {
                if (text[i] == quoteChar) {
                    // A doubled quote stands for one quote inside the item; a single one closes
                    // it.
                    if (i + 1 < n && text[i + 1] == quoteChar) {
                        s += quoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                s += text[i++];
            }
        } else {
            const int start = i;
            // Outside strict mode a blank ends the item just as the delimiter does, so "a b" gives
            // two items.
            while (i < n && (strict || !IsDelimitedBlank(text[i])) && text[i] != delimiter)
                ++i;
            s = text.mid(start, i - start);
        }
        Add(s);
        skipBlanks();
        if (i < n && text[i] == delimiter) {
            // The loop ends with the text, so the empty item after a final delimiter has to be
            // added here.
            if (i + 1 == n)
                Add(QString());
            ++i;
            skipBlanks();
        }
    }
}

QString TStrings::DelimitedText() const
{
    return JoinDelimited(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStrings::SetDelimitedText(const QString &text)
{
    SplitDelimited(text, FDelimiter, FQuoteChar, FStrictDelimiter);
}

// The fixed form with comma, double quote and blanks as separators, independent of the list's own
// delimiter settings.
QString TStrings::CommaText() const
{
    return JoinDelimited(u',', u'"', false);
}

void TStrings::SetCommaText(const QString &text)
{
    SplitDelimited(text, u',', u'"', false);
}

void SaveBytesToFile(const QString &fileName, const QByteArray &bytes)
{
    orlex::rtl::TSaveFile file(fileName);
    file.write(bytes);
    file.Commit();
}

void TStrings::LoadFromFile(const QString &fileName, TEncoding encoding)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(fileName).isDir())
        throw EFOpenError(QStringLiteral("Não foi possível abrir o arquivo \"%1\". %2")
                              .arg(fileName, QFileInfo(fileName).isDir()
                                                 ? QStringLiteral("é uma pasta")
                                                 : file.errorString()));
    const QByteArray bytes = file.readAll();
    // SetText replaces the lines only after the file has been opened and read, so a file that
    // cannot be opened leaves the list as it was.
    SetText(DecodeFile(bytes, encoding));
}

void TStrings::SaveToFile(const QString &fileName, TEncoding encoding) const
{
    const QString text = Text();
    SaveBytesToFile(fileName, encoding == TEncoding::ANSI ? EncodeAnsi(text) : text.toUtf8());
}

void TStrings::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // The count is already zero when SetUpdateState runs, which lets the OnChange of a TStringList
    // through. A call with no matching BeginUpdate does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

int TStrings::CompareStrings(const QString &a, const QString &b) const
{
    return AnsiCompareText(a, b);
}

bool TStrings::SameStrings(const QString &a, const QString &b) const
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// ---- TStringList --------------------------------------------------------------------------------

TStringList::~TStringList()
{
    // The handlers are dropped first, so nothing done while the objects are deleted can call out
    // of a list half destroyed.
    OnChange = nullptr;
    OnChanging = nullptr;
    if (FOwnsObjects)
        for (Item &item : FItems)
            delete item.object;
}

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= int(FItems.size()))
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

QString TStringList::Get(int index) const
{
    CheckIndex(index);
    return FItems[size_t(index)].text;
}

void TStringList::Put(int index, const QString &s)
{
    // Text put at a chosen index could break the order that Find's binary search relies on.
    // PutObject has no such test, as objects play no part in the order.
    if (FSorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    CheckIndex(index);
    Changing();
    FItems[size_t(index)].text = s;
    Changed();
}

TObject *TStringList::GetObject(int index) const
{
    CheckIndex(index);
    return FItems[size_t(index)].object;
}

void TStringList::PutObject(int index, TObject *object)
{
    CheckIndex(index);
    Changing();
    FItems[size_t(index)].object = object;
    Changed();
}

void TStringList::Insert(int index, const QString &s)
{
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const QString &s, TObject *object)
{
    if (FSorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    // An index equal to the count is valid here and appends, unlike in CheckIndex.
    if (index < 0 || index > int(FItems.size()))
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    InsertItem(index, s, object);
}

// Has no checks of its own: the caller has made sure of the index and, in a sorted list, of the
// order. AddObject needs this way in, because InsertObject refuses sorted lists.
void TStringList::InsertItem(int index, const QString &s, TObject *object)
{
    Changing();
    FItems.insert(FItems.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    Changing();
    TObject *object = FItems[size_t(index)].object;
    // The entry is gone before its object is deleted, so the object's destructor never meets a
    // list that still points to it.
    FItems.erase(FItems.begin() + index);
    if (FOwnsObjects)
        delete object;
    Changed();
}

void TStringList::Clear()
{
    if (FItems.empty())
        return;
    Changing();
    std::vector<Item> items;
    // The list is already empty while the owned objects are deleted. An empty list returned above
    // without raising any event.
    items.swap(FItems);
    if (FOwnsObjects)
        for (Item &item : items)
            delete item.object;
    Changed();
}

int TStringList::AddObject(const QString &s, TObject *object)
{
    // An unsorted list appends at this index; for a sorted one Find replaces it with the place
    // that keeps the order. The duplicate rules therefore apply to sorted lists only.
    int index = int(FItems.size());
    if (FSorted && Find(s, index)) {
        // The index of the line already there is returned; neither the new text nor the object
        // passed is stored.
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            throw EStringListError(QStringLiteral("String list does not allow duplicates"));
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::Assign(const TStrings &source)
{
    if (&source == this)
        return;
    UpdateGuard guard(*this);
    if (const auto *list = dynamic_cast<const TStringList *>(&source)) {
        // Take the source's order and rules, then its lines as they are.
        FSorted = false;
        // With sorting off, each line is appended, so the source's order and its duplicates
        // survive. Object pointers are copied as they are, and FOwnsObjects keeps its own value.
        TStrings::Assign(source);
        FCaseSensitive = list->FCaseSensitive;
        FDuplicates = list->FDuplicates;
        // Set without sorting: the lines have just been copied in the source's order, under the
        // same case rule.
        FSorted = list->FSorted;
        return;
    }
    // From another kind of list the lines are added under this list's own sorting and duplicate
    // rules.
    TStrings::Assign(source);
}

void TStringList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(FItems[size_t(index1)], FItems[size_t(index2)]);
    Changed();
}

void TStringList::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    if (FSorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    Changing();
    // The whole entry is moved rather than deleted and inserted again, since Delete would destroy
    // an owned object.
    Item item = FItems[size_t(curIndex)];
    FItems.erase(FItems.begin() + curIndex);
    FItems.insert(FItems.begin() + newIndex, item);
    Changed();
}

int TStringList::IndexOf(const QString &s) const
{
    // An unsorted list is scanned with SameStrings; a sorted one is searched by halves with
    // CompareStrings.
    if (!FSorted)
        return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

// Binary search; the lines must already be in CompareStrings order. When nothing matches, index is
// where the text belongs: "c" in a, b, d gives 2.
bool TStringList::Find(const QString &s, int &index) const
{
    bool found = false;
    int low = 0, high = int(FItems.size()) - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = CompareStrings(FItems[size_t(mid)].text, s);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                // Without accepted duplicates a match is the only one, and low = mid ends the loop
                // there. With them the search goes on to the left for the first: "b" in a, b, b, c
                // matches at 1, then compares a, and ends with index 1.
                if (FDuplicates != dupAccept)
                    low = mid;
            }
        }
    }
    index = low;
    return found;
}

// Sorts positions instead of lines, and less receives indexes into the unchanged list. If the
// comparison throws, the list keeps its old order. Equal lines stay in their former order.
void TStringList::SortBy(const std::function<bool(int, int)> &less)
{
    if (FItems.size() < 2)
        return;
    std::vector<int> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // The comparison reads the list as it was; the new order is applied at the end.
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<Item> sorted;
    sorted.reserve(FItems.size());
    for (int i : order)
        sorted.push_back(FItems[size_t(i)]);
    Changing();
    FItems.swap(sorted);
    Changed();
}

void TStringList::Sort()
{
    // A sorted list is taken to be in order already, so a caller that changes the rule of
    // comparison must clear FSorted first.
    if (FSorted)
        return;
    SortBy([this](int a, int b) {
        return CompareStrings(FItems[size_t(a)].text, FItems[size_t(b)].text) < 0;
    });
}

void TStringList::CustomSort(const TStringListSortCompare &compare)
{
    if (FSorted)
        return;
    SortBy([this, &compare](int a, int b) { return compare(*this, a, b) < 0; });
}

void TStringList::SetSorted(bool sorted)
{
    if (sorted == FSorted)
        return;
    // Done before the flag is set, because Sort returns at once on a sorted list. Switching
    // sorting off leaves the lines where they are.
    if (sorted)
        Sort();
    FSorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == FCaseSensitive)
        return;
    FCaseSensitive = caseSensitive;
    if (FSorted) {
        // The old order may not hold under the new case rule. The flag is lowered so that Sort
        // does its work, then raised again.
        FSorted = false;
        Sort();
        FSorted = true;
    }
}

void TStringList::SetUpdateState(bool updating)
{
    if (updating)
        Changing();
    else
        Changed();
}

int TStringList::CompareStrings(const QString &a, const QString &b) const
{
    return FCaseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

bool TStringList::SameStrings(const QString &a, const QString &b) const
{
    return FCaseSensitive ? a == b : a.compare(b, Qt::CaseInsensitive) == 0;
}

// Changes a name and value line in a sorted list too: the old line is taken out and the new one
// added where it belongs, so its index may change.
void TStringList::PutValueLine(int index, const QString &s)
{
    if (!FSorted) {
        Put(index, s);
        return;
    }
    UpdateGuard guard(*this);
    TObject *object = GetObject(index);
    Changing();
    FItems.erase(FItems.begin() + index); // the object stays with the new line
    Changed();
    AddObject(s, object);
}

void TStringList::Changed()
{
    // Silent during an update; EndUpdate brings the one event for the whole group.
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

// The exceptions' key functions: their type information and vtables exist once, in the
// platform library, so that the host and the module catch them as the same types.
QString EStringListError::ClassName() const
{
    // Spelled out in each exception class, so the name reported is that of the class thrown.
    return QStringLiteral("EStringListError");
}

QString EFOpenError::ClassName() const
{
    return QStringLiteral("EFOpenError");
}

QString EFCreateError::ClassName() const
{
    return QStringLiteral("EFCreateError");
}

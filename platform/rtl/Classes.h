// The object roots of the runtime library: TObject with its class name, TComponent with its
// owner, name, tag and the components it owns (in creation order, freed with it), the
// notify-event type that every handler of the module has, and the string lists (TStrings,
// TStringList) with their name=value, delimited-text and file behaviours.
#pragma once

#include "platform/rtl/Export.h"
#include "platform/rtl/SysUtils.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// Declares ClassName() of a class as its C++ name, as the module's code compares them.
#define ORLEX_CLASS(Name)                                                                          \
public:                                                                                            \
    static QString StaticClassName()                                                               \
    {                                                                                              \
        return QStringLiteral(#Name);                                                              \
    }                                                                                              \
    QString ClassName() const override                                                             \
    {                                                                                              \
        return QStringLiteral(#Name);                                                              \
    }                                                                                              \
                                                                                                   \
private:

class ORLEX_PLATFORM_API TObject {
public:
    virtual ~TObject() = default;
    static QString StaticClassName() { return QStringLiteral("TObject"); }
    virtual QString ClassName() const { return QStringLiteral("TObject"); }
    // True when this object's class is the named class or derives from it (by ClassName()
    // of the chain is not known in C++: use dynamic_cast where the type is at hand).
};

using TNotifyEvent = std::function<void(TObject *Sender)>;

enum class TOperation { opInsert, opRemove };

class ORLEX_PLATFORM_API TComponent : public TObject {
    ORLEX_CLASS(TComponent)
public:
    explicit TComponent(TComponent *owner = nullptr);
    // Frees the owned components, last created first, then leaves the owner's list.
    ~TComponent() override;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    TComponent *Owner() const { return FOwner; }
    QString Name() const { return FName; }
    void SetName(const QString &name);
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t tag) { FTag = tag; }

    int ComponentCount() const { return int(FComponents.size()); }
    TComponent *Components(int index) const { return FComponents.at(size_t(index)); }
    int ComponentIndex() const;
    // Case-insensitive, among the directly owned components.
    TComponent *FindComponent(const QString &name) const;

    void InsertComponent(TComponent *component);
    void RemoveComponent(TComponent *component);
    // Asks to be told (Notification with opRemove) when the other component is freed.
    void FreeNotification(TComponent *component);
    void RemoveFreeNotification(TComponent *component);

    bool Destroying() const { return FDestroying; }

protected:
    // Called on the owner when a component joins or leaves it, and on every component that
    // asked for a free notification when the other is freed.
    virtual void Notification(TComponent *component, TOperation operation);

private:
    TComponent *FOwner = nullptr;
    QString FName;
    intptr_t FTag = 0;
    bool FDestroying = false;
    std::vector<TComponent *> FComponents;
    std::vector<TComponent *> FFreeNotifies;
};

// ---- String lists -------------------------------------------------------------------------------

class ORLEX_PLATFORM_API EStringListError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override;
};

// A file that cannot be opened for reading ("Não foi possível abrir o arquivo "x". <reason>") or
// written ("Não foi possível gravar o arquivo "x": <reason>").
class ORLEX_PLATFORM_API EFOpenError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override;
};

class ORLEX_PLATFORM_API EFCreateError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override;
};

// Writes bytes as the whole content of fileName, through a file beside it that takes its place
// only once it is complete and on disk: a failure leaves the file as it was and no part of the
// new one. Raises EFCreateError with the reason (a full disk said as such, SysErrorMessage).
ORLEX_PLATFORM_API void SaveBytesToFile(const QString &fileName, const QByteArray &bytes);

// How text files are read and written. Auto (reading only) follows a byte-order mark, else
// takes the bytes as UTF-8 when they are valid UTF-8 and as Windows-1252 (the ANSI code page
// of the suite's files) otherwise; ANSI writes Windows-1252, with "?" for what it cannot hold.
enum class TEncoding { Auto, UTF8, ANSI };

// Windows-1252 text, as files and 8-bit texts of the ANSI code page hold it ("?" for what it
// cannot hold).
ORLEX_PLATFORM_API QByteArray EncodeAnsi(const QString &text);
ORLEX_PLATFORM_API QString DecodeAnsi(QByteArrayView bytes);

enum TDuplicates { dupIgnore, dupAccept, dupError };

// The abstract list of lines, each with an optional object. A descendant provides storage
// (Count, Get, Insert, Delete, Clear and, where it keeps them, the objects); everything else is
// built on those: name=value lines, Text, CommaText, DelimitedText, files.
class ORLEX_PLATFORM_API TStrings : public TObject {
    ORLEX_CLASS(TStrings)
public:
    TStrings() = default;
    TStrings(const TStrings &) = delete;
    TStrings &operator=(const TStrings &) = delete;

    virtual int Count() const = 0;
    virtual QString Get(int index) const = 0;
    // Replaces a line and keeps its object.
    virtual void Put(int index, const QString &s);
    virtual TObject *GetObject(int index) const;
    virtual void PutObject(int index, TObject *object);
    virtual void Insert(int index, const QString &s) = 0;
    virtual void InsertObject(int index, const QString &s, TObject *object);
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    // Adds at the end (a sorted list puts it in its place); returns the line's index.
    virtual int Add(const QString &s);
    virtual int AddObject(const QString &s, TObject *object);
    void Append(const QString &s) { Add(s); }
    int AddPair(const QString &name, const QString &value);
    void AddStrings(const TStrings &strings);
    void AddStrings(const QStringList &strings);
    // Copies the lines, objects and the delimiter settings of `source`.
    virtual void Assign(const TStrings &source);
    virtual void Exchange(int index1, int index2);
    virtual void Move(int curIndex, int newIndex);

    QString Strings(int index) const { return Get(index); }
    QString operator[](int index) const { return Get(index); }
    void SetStrings(int index, const QString &s) { Put(index, s); }
    TObject *Objects(int index) const { return GetObject(index); }
    void SetObjects(int index, TObject *object) { PutObject(index, object); }

    // The first line equal to `s` (without case unless the list says otherwise), or -1.
    virtual int IndexOf(const QString &s) const;
    // The first "name=value" line whose name is `name`, or -1.
    int IndexOfName(const QString &name) const;
    int IndexOfObject(const TObject *object) const;

    // "name=value" lines: the name ("" for a line without the separator), the value by name
    // ("" when absent), and the value of a line. SetValue replaces or adds the line, and an
    // empty value removes it.
    QString Names(int index) const;
    QString Values(const QString &name) const;
    void SetValue(const QString &name, const QString &value);
    QString ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const QString &value);
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar c) { FNameValueSeparator = c; }

    // Every line followed by LineBreak ("\r\n" unless changed). Setting splits at CR LF,
    // LF or CR; a final line break adds no empty line.
    QString Text() const;
    void SetText(const QString &text);
    QString LineBreak() const { return FLineBreak; }
    void SetLineBreak(const QString &lineBreak) { FLineBreak = lineBreak; }

    // The lines joined by Delimiter; a line holding the delimiter, the quote or (unless
    // StrictDelimiter) a blank is quoted with QuoteChar, quotes inside doubled. Reading splits
    // at the delimiter and, unless StrictDelimiter, at blanks too, which are otherwise skipped;
    // quoted parts keep everything. A trailing delimiter adds an empty line.
    QString DelimitedText() const;
    void SetDelimitedText(const QString &text);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar c) { FDelimiter = c; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar c) { FQuoteChar = c; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool strict) { FStrictDelimiter = strict; }
    // DelimitedText with the delimiter "," and the quote '"', blanks separating too, whatever the
    // list's own settings.
    QString CommaText() const;
    void SetCommaText(const QString &text);

    // Throws EFOpenError / EFCreateError. Saving replaces the file only once it is complete.
    void LoadFromFile(const QString &fileName, TEncoding encoding = TEncoding::Auto);
    void SaveToFile(const QString &fileName, TEncoding encoding = TEncoding::UTF8) const;

    // Changes between BeginUpdate and the matching EndUpdate notify once, at the end.
    void BeginUpdate();
    void EndUpdate();

protected:
    int UpdateCount() const { return FUpdateCount; }
    virtual void SetUpdateState(bool updating) {}
    // Orders two lines (<0, 0, >0); without case by default.
    virtual int CompareStrings(const QString &a, const QString &b) const;
    // Equality under CompareStrings, without the cost of collation.
    virtual bool SameStrings(const QString &a, const QString &b) const;
    // Replaces a line for SetValue and SetValueFromIndex; a sorted list moves it to its place.
    virtual void PutValueLine(int index, const QString &s) { Put(index, s); }

private:
    QString JoinDelimited(QChar delimiter, QChar quoteChar, bool strict) const;
    void SplitDelimited(const QString &text, QChar delimiter, QChar quoteChar, bool strict);

    int FUpdateCount = 0;
    QChar FDelimiter = u',';
    QChar FQuoteChar = u'"';
    QChar FNameValueSeparator = u'=';
    bool FStrictDelimiter = false;
    QString FLineBreak = QStringLiteral("\r\n");
};

class TStringList;
// Orders the lines at two indexes of the list (<0, 0, >0), for CustomSort.
using TStringListSortCompare = std::function<int(TStringList &list, int index1, int index2)>;

// The list of lines in memory. Sorted keeps the lines in order as they are added (Find then
// searches by halves) and Duplicates decides what Add does with a line already there: ignore
// it, accept it, or raise "String list does not allow duplicates". Comparisons ignore case
// unless CaseSensitive. Objects are the caller's unless OwnsObjects, which frees them with
// their line. OnChanging and OnChange surround every change.
class ORLEX_PLATFORM_API TStringList : public TStrings {
    ORLEX_CLASS(TStringList)
public:
    TStringList() = default;
    explicit TStringList(bool ownsObjects) : FOwnsObjects(ownsObjects) {}
    ~TStringList() override;

    int Count() const override { return int(FItems.size()); }
    QString Get(int index) const override;
    void Put(int index, const QString &s) override;
    TObject *GetObject(int index) const override;
    void PutObject(int index, TObject *object) override;
    void Insert(int index, const QString &s) override;
    void InsertObject(int index, const QString &s, TObject *object) override;
    void Delete(int index) override;
    void Clear() override;
    int AddObject(const QString &s, TObject *object) override;
    void Assign(const TStrings &source) override;
    void Exchange(int index1, int index2) override;
    void Move(int curIndex, int newIndex) override;
    int IndexOf(const QString &s) const override;

    // In a sorted list: true when `s` is there, with `index` at its first occurrence; else
    // false with `index` where it would go.
    bool Find(const QString &s, int &index) const;
    // Sorts an unsorted list once (a sorted list already is).
    virtual void Sort();
    void CustomSort(const TStringListSortCompare &compare);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates duplicates) { FDuplicates = duplicates; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool caseSensitive);
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool ownsObjects) { FOwnsObjects = ownsObjects; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool updating) override;
    int CompareStrings(const QString &a, const QString &b) const override;
    bool SameStrings(const QString &a, const QString &b) const override;
    void PutValueLine(int index, const QString &s) override;
    virtual void Changed();
    virtual void Changing();

private:
    struct Item {
        QString text;
        TObject *object;
    };
    void CheckIndex(int index) const;
    void InsertItem(int index, const QString &s, TObject *object);
    void SortBy(const std::function<bool(int, int)> &less);

    std::vector<Item> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    bool FOwnsObjects = false;
    TDuplicates FDuplicates = dupIgnore;
};

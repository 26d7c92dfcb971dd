/*
 * Keeps a list of text lines and tells its owner through OnChange when an edit is made. The
 * editing methods end in Changed, which calls the handler at once or, between BeginUpdate and
 * EndUpdate, only notes that a call is due. The name=value methods work on the same lines,
 * splitting them at each lookup, so there is no second store to keep in step.
 */
#include "platform/db/DBStrings.h"

namespace orlex::db {

void TLines::Changed()
{
    if (FUpdating) {
        FPending = true;
        return;
    }
    if (OnChange)
        OnChange();
}

void TLines::EndUpdate()
{
    // After two BeginUpdate calls and three Add calls, the first EndUpdate stays silent and the
    // second raises one event. An EndUpdate without a BeginUpdate does nothing, as the count stops
    // at 0.
    if (FUpdating > 0 && --FUpdating == 0 && FPending) {
        FPending = false;
        Changed();
    }
}

void TLines::SetStrings(int index, const QString &line)
{
    FLines[index] = line;
    Changed();
}

int TLines::Add(const QString &line)
{
    FLines.append(line);
    Changed();
    return Count() - 1;
}

void TLines::Insert(int index, const QString &line)
{
    FLines.insert(index, line);
    Changed();
}

void TLines::Delete(int index)
{
    FLines.removeAt(index);
    Changed();
}

void TLines::Clear()
{
    // Clearing an empty list raises no event.
    if (FLines.isEmpty())
        return;
    FLines.clear();
    Changed();
}

void TLines::AddStrings(const TLines &other)
{
    FLines.append(other.FLines);
    Changed();
}

void TLines::Assign(const TLines &other)
{
    FLines = other.FLines;
    Changed();
}

QString TLines::Text() const
{
    QString out;
    for (const QString &l : FLines) {
        out += l;
        out += u'\n';
    }
    return out;
}

void TLines::SetText(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // CR LF counts as one break; taken as two, it would add an empty line.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // A final break opens no further line: "a\n\nb\n" gives "a", "" and "b", so what Text joins
    // splits back alike.
    if (start < text.size())
        lines.append(text.mid(start));
    FLines = lines;
    Changed();
}

int TLines::IndexOf(const QString &line) const
{
    for (int i = 0; i < Count(); ++i)
        if (FLines[i].compare(line, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TLines::Names(int index) const
{
    const QString &l = FLines.at(index);
    const qsizetype eq = l.indexOf(u'=');
    return eq < 0 ? QString() : l.left(eq);
}

QString TLines::ValueFromIndex(int index) const
{
    const QString &l = FLines.at(index);
    const qsizetype eq = l.indexOf(u'=');
    // The first "=" divides, so "A=B=C" has the value "B=C".
    return eq < 0 ? QString() : l.mid(eq + 1);
}

int TLines::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        const qsizetype eq = FLines[i].indexOf(u'=');
        if (eq >= 0 && QStringView(FLines[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TLines::Values(const QString &name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

// An empty value removes the line, and Values then answers empty for that name.
void TLines::SetValues(const QString &name, const QString &value)
{
    const int i = IndexOfName(name);
    if (i >= 0) {
        if (value.isEmpty())
            FLines.removeAt(i);
        else
            FLines[i] = name + u'=' + value;
    } else if (!value.isEmpty()) {
        FLines.append(name + u'=' + value);
    }
    Changed();
}

} // namespace orlex::db

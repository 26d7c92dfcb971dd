// The line lists of the data-access classes (a query's SQL, a database's name=value parameters)
// until the runtime library's TStringList takes their place: the same calls the module makes
// (Add, Clear, Text, Strings, Values) and a change event that closes the owning query.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace orlex::db {

class TLines {
public:
    int Count() const { return int(FLines.size()); }
    QString Strings(int index) const { return FLines.at(index); }
    QString operator[](int index) const { return FLines.at(index); }
    void SetStrings(int index, const QString &line);
    int Add(const QString &line);
    void Insert(int index, const QString &line);
    void Delete(int index);
    void Clear();
    void AddStrings(const TLines &other);
    void Assign(const TLines &other);
    // Lines joined, each ending with a line break.
    QString Text() const;
    // Splits at CR LF, LF or CR.
    void SetText(const QString &text);
    int IndexOf(const QString &line) const;

    // name=value lines: the first line whose name matches (case-insensitive) answers.
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    int IndexOfName(const QString &name) const;
    QString Values(const QString &name) const;
    void SetValues(const QString &name, const QString &value);

    void BeginUpdate() { ++FUpdating; }
    void EndUpdate();

    std::function<void()> OnChange;

private:
    void Changed();
    QStringList FLines;
    int FUpdating = 0;
    bool FPending = false;
};

} // namespace orlex::db

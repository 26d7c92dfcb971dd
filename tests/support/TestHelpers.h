// What many tests need: QStrings printed as text in failure messages and the message of the
// error an action raises (the single value of a query: tests/support/QueryValue.h).
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QString>

#include <ostream>

// Readable QStrings in failure messages (found by GoogleTest for every QString it prints).
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace orlex::test {

// The message of the Exception the action raises, or noError when it raises none.
template <class F>
QString ErrorOf(F &&action, const QString &noError = QStringLiteral("<no error>"))
{
    try {
        action();
    } catch (const Exception &e) {
        return e.Message();
    }
    return noError;
}

} // namespace orlex::test

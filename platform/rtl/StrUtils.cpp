/*
 * Gives 1-based searches and slices of strings on top of Qt's 0-based calls.
 */
#include "platform/rtl/StrUtils.h"

#include "platform/rtl/SysUtils.h"

int PosEx(const QString &sub, const QString &s, int offset)
{
    if (sub.isEmpty() || offset < 1 || offset > s.size())
        return 0;
    // indexOf gives -1 when nothing is found, which becomes 0; PosEx("b", "abcb", 3) searches from
    // index 2 and gives 4.
    return int(s.indexOf(sub, offset - 1)) + 1;
}

QString DupeString(const QString &s, int count)
{
    return count > 0 ? s.repeated(count) : QString();
}

QString LeftStr(const QString &s, int count)
{
    return count > 0 ? s.left(count) : QString();
}

QString RightStr(const QString &s, int count)
{
    return count > 0 ? s.right(count) : QString();
}

QString MidStr(const QString &s, int start, int count)
{
    return Copy(s, start, count);
}

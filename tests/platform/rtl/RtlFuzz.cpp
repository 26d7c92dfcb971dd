// The libFuzzer target of the runtime's conversions and masks: the first byte picks the routine,
// the rest is a mask and a value separated by the first line break. Every input ends in a
// result or in the runtime's own conversion error.
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <cstdint>
#include <cstring>

namespace {

double DoubleOf(const QString &text)
{
    double value = 0;
    if (TryStrToFloat(text, value))
        return value;
    const QByteArray bytes = text.toUtf8();
    std::memcpy(&value, bytes.constData(), std::min<size_t>(sizeof value, size_t(bytes.size())));
    return value;
}

void Run(uint8_t routine, const QString &mask, const QString &value)
{
    double number = 0;
    int64_t whole = 0;
    TDateTime date = 0;
    switch (routine % 7) {
    case 0:
        TryStrToFloat(value, number);
        TryStrToInt64(value, whole);
        StrToIntDef(value, 0);
        break;
    case 1:
        TryStrToDateTime(value, date);
        TryStrToDate(value, date);
        break;
    case 2:
        FormatFloat(mask, DoubleOf(value));
        break;
    case 3:
        FormatDateTime(mask, TryStrToDateTime(value, date) ? date : DoubleOf(value));
        break;
    case 4: {
        const int n = int(value.size() > 0 ? value[0].unicode() : 0) - 1000;
        Format(mask, {n, value, DoubleOf(value), int64_t(value.size()), n});
        break;
    }
    case 5:
        FloatToStrF(DoubleOf(value), TFloatFormat(routine / 7 % 5), routine / 35 % 20,
                    int(mask.size() % 20));
        break;
    default:
        FormatFloat(mask, double(value.size()) - 5.5);
        FormatDateTime(mask, EncodeDateTime(2024, 2, 29, 13, 45, 10, 250));
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype cut = text.indexOf(u'\n');
    const QString mask = cut < 0 ? text : text.left(cut);
    const QString value = cut < 0 ? QString() : text.mid(cut + 1);
    try {
        Run(data[0], mask, value);
    } catch (const Exception &) {
    }
    return 0;
}

// Currency: a fixed-point value with four decimals held in a 64-bit integer, as the boleto
// library and every amount printed on a bank document need it: no binary fraction ever
// reaches a bar code.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>
#include <compare>
#include <cstdint>

class ORLEX_PLATFORM_API Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    constexpr Currency(int units) : FValue(int64_t(units) * Scale) {}

    // From a double, rounded half away from zero to four decimals.
    static Currency FromDouble(double value);
    // From the raw scaled integer (12345 is 1,2345).
    static constexpr Currency FromRaw(int64_t raw)
    {
        Currency c;
        c.FValue = raw;
        return c;
    }
    // From cents (12345 is 123,45).
    static constexpr Currency FromCents(int64_t cents) { return FromRaw(cents * 100); }
    // Parses "1234,56", "1.234,56", "1234.56" or "-0,5"; throws EConvertError on anything else.
    static Currency Parse(const QString &text);

    constexpr int64_t Raw() const { return FValue; }
    double ToDouble() const { return double(FValue) / Scale; }
    // Cents, rounded half away from zero.
    int64_t Cents() const;
    // Rounded half away from zero to the given number of decimals (0..4).
    Currency Rounded(int decimals) const;
    // "1234,56" with the given number of decimals and the decimal comma, no thousands.
    QString ToString(int decimals = 2) const;

    constexpr Currency operator-() const { return FromRaw(-FValue); }
    constexpr Currency &operator+=(Currency o)
    {
        FValue += o.FValue;
        return *this;
    }
    constexpr Currency &operator-=(Currency o)
    {
        FValue -= o.FValue;
        return *this;
    }
    friend constexpr Currency operator+(Currency a, Currency b) { return a += b; }
    friend constexpr Currency operator-(Currency a, Currency b) { return a -= b; }
    // Products and quotients round half away from zero to four decimals.
    friend ORLEX_PLATFORM_API Currency operator*(Currency a, Currency b);
    friend Currency operator*(Currency a, int64_t n) { return FromRaw(a.FValue * n); }
    friend ORLEX_PLATFORM_API Currency operator/(Currency a, Currency b);
    friend ORLEX_PLATFORM_API Currency operator/(Currency a, int64_t n);
    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

private:
    int64_t FValue = 0;
};

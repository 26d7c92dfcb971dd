// The everyday runtime: the exception classes (Exception, the silent EAbort, EConvertError,
// EDatabaseError), number conversion and formatting, Format, the string routines with 1-based
// positions, and file names and folders. Including it also brings DateUtils and FormatSettings.
#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Export.h"
#include "platform/rtl/FormatSettings.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <exception>
#include <initializer_list>

class ORLEX_PLATFORM_API Exception : public std::exception {
public:
    explicit Exception(const QString &message = QString());
    ~Exception() override;

    QString Message() const { return FMessage; }
    void SetMessage(const QString &message);
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char *what() const noexcept override;

protected:
    QString FMessage;
    QByteArray FWhat;
};

// Ends the current action without any message: handlers and the application's exception
// handler let it pass silently.
class ORLEX_PLATFORM_API EAbort : public Exception {
public:
    explicit EAbort(const QString &message = QStringLiteral("Operation aborted"))
        : Exception(message)
    {
    }
    QString ClassName() const override;
};

class ORLEX_PLATFORM_API EConvertError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override;
};

// A database failure. ErrorCode() is the suite's error number (1 for ORA-00001) or 0 when the
// failure did not come from a statement; the message carries the suite's text.
class ORLEX_PLATFORM_API EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const QString &message = QString(), int errorCode = 0)
        : Exception(message), FErrorCode(errorCode)
    {
    }
    QString ClassName() const override;
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// Raises EAbort.
[[noreturn]] ORLEX_PLATFORM_API void Abort();

class Currency;

// ---- Numbers ------------------------------------------------------------------------------------
// Every routine here reads FormatSettings unless a settings object is given: decimal ",",
// thousands "." in the module. Conversion failures raise EConvertError with these texts
// ("'abc' não é um valor numérico válido", "'x' não é um valor inteiro válido").

ORLEX_PLATFORM_API QString IntToStr(long long value);
// Upper-case hexadecimal of at least `digits` digits; negative values as their two's
// complement in the width of the argument's type.
ORLEX_PLATFORM_API QString IntToHex(int value, int digits);
ORLEX_PLATFORM_API QString IntToHex(long value, int digits);
ORLEX_PLATFORM_API QString IntToHex(long long value, int digits);
ORLEX_PLATFORM_API QString IntToHex(unsigned long long value, int digits);

// The value of one digit of a number in base 10, or in base 16 when `hex` (either case); -1
// for any other character.
inline int DigitValue(char16_t c, bool hex)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (hex && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (hex && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Leading blanks, a sign, decimal digits or "$FF"/"0x1F" hexadecimal; nothing may follow.
ORLEX_PLATFORM_API int StrToInt(const QString &text);
ORLEX_PLATFORM_API int StrToIntDef(const QString &text, int defaultValue);
ORLEX_PLATFORM_API bool TryStrToInt(const QString &text, int &result);
ORLEX_PLATFORM_API int64_t StrToInt64(const QString &text);
ORLEX_PLATFORM_API int64_t StrToInt64Def(const QString &text, int64_t defaultValue);
ORLEX_PLATFORM_API bool TryStrToInt64(const QString &text, int64_t &result);

// Blanks around, a sign, digits with the decimal separator ("1234,5"), an optional exponent
// ("1,5E-3"); thousands separators are refused.
ORLEX_PLATFORM_API double StrToFloat(const QString &text);
ORLEX_PLATFORM_API double StrToFloat(const QString &text, const TFormatSettings &settings);
ORLEX_PLATFORM_API double StrToFloatDef(const QString &text, double defaultValue);
ORLEX_PLATFORM_API bool TryStrToFloat(const QString &text, double &result);
ORLEX_PLATFORM_API bool TryStrToFloat(const QString &text, double &result,
                                      const TFormatSettings &settings);

// The general form with 15 significant digits: "1234,5", "0,1", "1E20", "1,5E-5".
ORLEX_PLATFORM_API QString FloatToStr(double value);
ORLEX_PLATFORM_API QString FloatToStr(double value, const TFormatSettings &settings);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// ffGeneral: `precision` significant digits, shortest form; ffExponent: "1,2345E+003" with
// `digits` exponent digits; ffFixed: `digits` decimals; ffNumber: ffFixed with thousands;
// ffCurrency: "R$ 1.234,56" / "-R$ 1.234,56". Fixed forms fall back to ffExponent when the
// value has more integer digits than `precision`.
ORLEX_PLATFORM_API QString FloatToStrF(double value, TFloatFormat format, int precision,
                                       int digits);
ORLEX_PLATFORM_API QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                                       const TFormatSettings &settings);
// "1234,5": up to four decimals, without trailing zeros.
ORLEX_PLATFORM_API QString CurrToStr(const Currency &value);

// Formats with a mask: "0" digit, "#" optional digit, "." decimal separator, "," thousands
// grouping, "E+00"/"E-00" exponent, "xx" or 'xx' literal, any other character copied; up to
// three sections "positive;negative;zero" (the negative section shows no sign of its own, the
// zero section, else the positive one without a sign, serves values that round to zero, negative
// ones included). Rounding is half away from zero.
// Examples: FormatFloat("#,##0.00", 1234.5) = "1.234,50"; FormatFloat("000000", 42) = "000042".
ORLEX_PLATFORM_API QString FormatFloat(const QString &format, double value);
ORLEX_PLATFORM_API QString FormatFloat(const QString &format, double value,
                                       const TFormatSettings &settings);

// ---- Format -------------------------------------------------------------------------------------

// One argument of Format: an integer, a floating-point value, a string or a character.
class ORLEX_PLATFORM_API TVarRec {
public:
    enum class Kind { Integer, Unsigned, Float, String };
    TVarRec(int v) : FKind(Kind::Integer), FInt(v) {}
    TVarRec(long v) : FKind(Kind::Integer), FInt(v) {}
    TVarRec(long long v) : FKind(Kind::Integer), FInt(v) {}
    TVarRec(unsigned v) : FKind(Kind::Unsigned), FUInt(v) {}
    TVarRec(unsigned long v) : FKind(Kind::Unsigned), FUInt(v) {}
    TVarRec(unsigned long long v) : FKind(Kind::Unsigned), FUInt(v) {}
    TVarRec(double v) : FKind(Kind::Float), FFloat(v) {}
    TVarRec(const Currency &v);
    TVarRec(const QString &v) : FKind(Kind::String), FString(v) {}
    TVarRec(const char *v) : FKind(Kind::String), FString(QString::fromUtf8(v)) {}
    TVarRec(QChar v) : FKind(Kind::String), FString(v) {}
    TVarRec(char v) : FKind(Kind::String), FString(QChar(v)) {}
    // A variant converts by its value: a number serves %s as its text, a
    // text serves %d or %f when it holds a number; a null variant is an empty text.
    TVarRec(const QVariant &v);

    Kind GetKind() const { return FKind; }
    long long AsInteger() const { return FInt; }
    unsigned long long AsUnsigned() const { return FUInt; }
    double AsFloat() const { return FFloat; }
    const QString &AsString() const { return FString; }
    bool FromVariant() const { return FVariant; }

private:
    Kind FKind;
    bool FVariant = false;
    long long FInt = 0;
    unsigned long long FUInt = 0;
    double FFloat = 0;
    QString FString;
};

// The format: "%" [index ":"] ["-"] [width] ["." precision] type, with the types
// d u (integers; precision = minimum digits), x (hexadecimal, upper case), f e g n m (floats;
// f, n and m default to 2 decimals; n and m group thousands, m adds the currency string),
// s (string; precision = maximum length) and "%%". Width and precision may be "*", taken from
// the arguments. A specifier that does not fit its argument raises EConvertError
// "Format '...' invalid or incompatible with argument".
//   Format("%s: %5d|%-6s|%.2f|%x", {"Total", 42, "ab", 3.14159, 255})
//       = "Total:    42|ab    |3,14|FF"
ORLEX_PLATFORM_API QString Format(const QString &format, std::initializer_list<TVarRec> args);
ORLEX_PLATFORM_API QString Format(const QString &format, std::initializer_list<TVarRec> args,
                                  const TFormatSettings &settings);

// ---- Strings ------------------------------------------------------------------------------------
// Positions are 1-based and counts are clamped: Copy("abc", 0, 99) is
// "abc", Copy("abc", 5, 1) is "".

// Position of `sub` in `s`, 0 when absent or when `sub` is empty.
ORLEX_PLATFORM_API int Pos(const QString &sub, const QString &s);
ORLEX_PLATFORM_API QString Copy(const QString &s, int index, int count);
ORLEX_PLATFORM_API void Delete(QString &s, int index, int count);
ORLEX_PLATFORM_API void Insert(const QString &source, QString &s, int index);
// Trimming removes every character up to the space (control characters included).
ORLEX_PLATFORM_API QString Trim(const QString &s);
ORLEX_PLATFORM_API QString TrimLeft(const QString &s);
ORLEX_PLATFORM_API QString TrimRight(const QString &s);
// ASCII letters only; the Ansi* forms handle every letter.
ORLEX_PLATFORM_API QString UpperCase(const QString &s);
ORLEX_PLATFORM_API QString LowerCase(const QString &s);
ORLEX_PLATFORM_API QString AnsiUpperCase(const QString &s);
ORLEX_PLATFORM_API QString AnsiLowerCase(const QString &s);
// ASCII-case-insensitive equality and order (<0, 0, >0), letters compared as capitals
// ("_" after "a"); CompareStr is ordinal.
ORLEX_PLATFORM_API bool SameText(const QString &a, const QString &b);
ORLEX_PLATFORM_API int CompareText(const QString &a, const QString &b);
ORLEX_PLATFORM_API int CompareStr(const QString &a, const QString &b);
// Case-insensitive (every letter) equality and the collating order of names: accents and case
// come after the letters themselves ("Avila" < "Ávila" < "Bruno").
ORLEX_PLATFORM_API bool AnsiSameText(const QString &a, const QString &b);
ORLEX_PLATFORM_API int AnsiCompareText(const QString &a, const QString &b);
// As AnsiCompareText, but case also counts, lower case first ("a" < "A" < "b").
ORLEX_PLATFORM_API int AnsiCompareStr(const QString &a, const QString &b);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
class ORLEX_PLATFORM_API TReplaceFlags {
public:
    TReplaceFlags() = default;
    TReplaceFlags(TReplaceFlag flag) : FBits(flag) {}
    TReplaceFlags(std::initializer_list<TReplaceFlag> flags)
    {
        for (TReplaceFlag f : flags)
            FBits |= f;
    }
    bool Contains(TReplaceFlag flag) const { return FBits & flag; }
    friend TReplaceFlags operator|(TReplaceFlags a, TReplaceFlag b)
    {
        a.FBits |= b;
        return a;
    }

private:
    int FBits = 0;
};
inline TReplaceFlags operator|(TReplaceFlag a, TReplaceFlag b)
{
    return TReplaceFlags{a, b};
}

// Replaces the first occurrence of `oldPattern` (every one with rfReplaceAll), comparing
// without case with rfIgnoreCase. An empty pattern changes nothing.
ORLEX_PLATFORM_API QString StringReplace(const QString &s, const QString &oldPattern,
                                         const QString &newPattern, TReplaceFlags flags = {});
// 'It''s': quotes the text and doubles the quotes inside, as an SQL literal needs.
ORLEX_PLATFORM_API QString QuotedStr(const QString &s);
ORLEX_PLATFORM_API QString AnsiQuotedStr(const QString &s, QChar quote);
// The inverse: the text between the leading quote and its closing quote with doubled quotes
// made single; a text that does not start with the quote, or whose quote is never closed,
// comes back unchanged.
ORLEX_PLATFORM_API QString DequotedStr(const QString &s, QChar quote = u'\'');
ORLEX_PLATFORM_API QString AnsiDequotedStr(const QString &s, QChar quote);
ORLEX_PLATFORM_API QString StringOfChar(QChar c, int count);
// True when the character at `index` (1-based) is one of `delimiters`.
ORLEX_PLATFORM_API bool IsDelimiter(const QString &delimiters, const QString &s, int index);
// 1-based position of the last character of `s` that is one of `delimiters`, 0 if none.
ORLEX_PLATFORM_API int LastDelimiter(const QString &delimiters, const QString &s);

// ---- Files --------------------------------------------------------------------------------------
// Names may use "/" or "\\" (stored settings and texts may carry "\\"); new names
// are built with "/".

inline constexpr char16_t PathDelim = u'/';
ORLEX_PLATFORM_API QString ExtractFileName(const QString &fileName);
ORLEX_PLATFORM_API QString ExtractFilePath(const QString &fileName); // with the trailing delimiter
ORLEX_PLATFORM_API QString ExtractFileDir(const QString &fileName);  // without it
ORLEX_PLATFORM_API QString ExtractFileExt(const QString &fileName);  // ".txt", or ""
ORLEX_PLATFORM_API QString ChangeFileExt(const QString &fileName, const QString &extension);
ORLEX_PLATFORM_API QString IncludeTrailingPathDelimiter(const QString &path);
ORLEX_PLATFORM_API QString ExcludeTrailingPathDelimiter(const QString &path);
ORLEX_PLATFORM_API bool FileExists(const QString &fileName); // a file, not a folder
ORLEX_PLATFORM_API bool DirectoryExists(const QString &directory);
// Creates the folder and any missing parents; true when it exists afterwards.
ORLEX_PLATFORM_API bool ForceDirectories(const QString &directory);
// The same, each folder it makes open to its owner only (0700): the user's own data (a database,
// settings, files for the bank); a folder that exists keeps its mode.
ORLEX_PLATFORM_API bool ForcePrivateDirectories(const QString &directory);
// The reason a call of the system failed (an errno value), as the user reads it, in Portuguese:
// a full disk, a disk quota used up and a file past the size a file may have as such; any other
// reason in the user's words with the system's code ("permissão negada (código 13 do sistema)",
// "erro do sistema (código 9999 do sistema)" for a code without words of its own).
ORLEX_PLATFORM_API QString SysErrorMessage(int errorCode);
// The system's folder for temporary files, with the trailing delimiter.
ORLEX_PLATFORM_API QString GetTempDir();

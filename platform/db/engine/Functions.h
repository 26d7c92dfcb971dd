// The Oracle function library registered on every connection: the functions the translator
// leaves in place (DECODE, NVL2, TRUNC, ROUND, TO_CHAR, ...) and the helpers it calls (ORA_ADD,
// ORA_CONCAT, ORA_NEXTVAL, ORA_CALL, ...), with Oracle's results; plus the formatting and
// parsing routines they share, exposed for the tests.
//
// Numbers: integers stay 64-bit integers; any + - * / or SUM/AVG with a non-integer operand is
// computed in double and rounded to 15 significant digits, the precision a double carries
// exactly, so that sums Oracle's decimal arithmetic gives exactly compare equal (17.4 + 48.8 +
// 33.8 = 100). SUM accumulates with compensated (Neumaier) summation before that rounding. A
// sum or difference (+, -, SUM, AVG, MOD) is also rounded to 15 significant digits of its
// largest operand, so that 100.5 - 100.4 = 0.1 and 1234567.89 - 1234567.88 = 0.01.
// ROUND and TRUNC round the decimal value (ROUND(2.675, 2) = 2.68), half away from zero.
// Text of numbers (implicit conversion, TO_CHAR without mask): decimal ',' as the session's
// NLS settings, no leading zero before the decimal (",5"), no exponent.
// Dates are TDateTime days; a date becomes text (in ||) as 'DD/MM/YYYY'.
// Text: the database character set is AL32UTF8, so LENGTHB, INSTRB and SUBSTRB count UTF-8
// bytes (SUBSTRB gives a character cut at its end as a blank per byte taken, as Oracle does,
// and refuses a part that begins inside a character) and ASCII gives the first character's
// UTF-8 bytes as one number (ASCII('Ç') = 50055); CHR(n) is the character of those bytes, and
// a number that is no such sequence is read as the character's code (CHR(199) = 'Ç' too).
// LENGTH counts the characters of the text Oracle makes of the value (LENGTH(0.5) = 2, of
// ',5'). UPPER, LOWER and INITCAP map each character to one ('ß' stays 'ß').
// A number past Oracle's range (1E126) raises ORA-01426, a negative base of POWER with a
// fractional exponent ORA-01428, never a NULL. A number past a double's exact whole numbers
// (2^53) is written with the 15 significant digits it carries and zeros.
// Masks: an element of Oracle's TO_CHAR/TO_DATE masks that is not built (L, EEEE, RN, TM, X,
// PR, B, C, U of numbers; J, WW, IW, W, Y,YYY, YEAR, SSSSS, FF, TH, SP, CC, AD, A.M., DL, DS,
// RM, TZ.. of dates) is refused with ORA-00900 naming it; $ writes the dollar sign.
// Session: USERENV('SESSIONID' | 'TERMINAL' | 'LANGUAGE' | 'LANG' | 'ISDBA' | 'CLIENT_INFO')
// and SYS_CONTEXT('USERENV', those and SESSION_USER, CURRENT_USER, CURRENT_SCHEMA, SID, HOST,
// OS_USER, NLS_DATE_FORMAT, NLS_TERRITORY, MODULE, ACTION, IP_ADDRESS) from the session
// context; another name raises ORA-02003, another namespace answers NULL.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/Export.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_value;

namespace orlex::engine {

// What the functions need from the connection they run on.
class ORLEX_PLATFORM_API FunctionHost {
public:
    virtual ~FunctionHost(); // the memos still alive outlive it detached
    virtual TDateTime StatementNow() = 0;
    virtual SessionContext &SessionRef() = 0;
    virtual int64_t NextVal(const QString &sequence) = 0; // throws EDatabaseError
    virtual int64_t CurrVal(const QString &sequence) = 0;
    // The routine a call from SQL names ("PKG.F", or "PKG.F@LINK" with the link put in link);
    // raises PLS-00201 when none is registered.
    virtual const Routine &ResolveRoutine(const QString &name, QString &link) = 0;
    virtual QVariant CallRoutine(const Routine &routine, QVector<QVariant> &args,
                                 const QString &link) = 0;
    // A call without a link through the routine's NumberCall.
    virtual std::optional<double> CallNumber(const Routine &routine, const RoutineArgs &args) = 0;
    // A C++ exception raised inside a function; the statement rethrows it.
    virtual void SetPendingException(std::exception_ptr error) = 0;

    // The rows written through views' INSTEAD OF rules so far (ORA_VIEW_ROW): a statement's
    // rows affected are SQLite's changes and the rules that ran for it.
    int64_t ViewRows = 0;

    // The memoised subqueries' state on the connection (ORA_MEMO_FIND, functions/Subqueries.cpp).
    // The look-ups that missed and wait for their subquery's value, the latest last: the
    // subquery's number, the memo that keeps it (null when it keeps nothing) and the key, held
    // (its shape and two words) or as bytes. Only the first MemoDepth are pending; the others
    // keep their buffers for reuse.
    struct MemoLookup {
        int64_t Id = 0;
        void *Memo = nullptr;
        uint64_t Hash = 0;
        uint64_t Key[2] = {0, 0};
        unsigned Shape = 0;
        std::string Bytes;
    };
    std::vector<MemoLookup> MemoLookups;
    size_t MemoDepth = 0;
    // The number of the memo whose last look-up found a NULL kept, for the MISSED that follows
    // it; 0 after any other look-up.
    int64_t MemoFoundNull = 0;
    // The memos of the calls' contexts seen last, four to a set chosen by a hash of the
    // context; the memos alive.
    struct MemoPlace {
        const void *Ctx = nullptr;
        void *Memo = nullptr;
    };
    MemoPlace MemoPlaces[64][4];
    void *MemoLive = nullptr;
};

ORLEX_PLATFORM_API void RegisterFunctions(sqlite3 *db, FunctionHost *host);

// --- shared routines (pure) -----------------------------------------------------------------

// Rounds to 15 significant digits (the nearest double to that decimal).
ORLEX_PLATFORM_API double Round15(double value);

// The state of SUM(x) (and of AVG): integers add exactly until they would overflow, any other
// value is read as a number and added with compensation; the total is rounded as the
// suite's arithmetic rounds. Zero-initialised before the first value; NULL and '' are not
// added. A sign of -1 takes a value out again (a window's rows leaving the frame).
struct SumState {
    int64_t Count;
    int64_t IntSum;
    double Sum;
    double Comp;
    double MaxAbs; // the largest addend's magnitude (RoundAtScaleOf)
    bool Real;
};
ORLEX_PLATFORM_API void SumAddInteger(SumState &s, int64_t value, int sign);
ORLEX_PLATFORM_API void SumAddNumber(SumState &s, double value, int sign);
// SQLITE_NULL, or SQLITE_INTEGER with `i`, or SQLITE_FLOAT with `r`.
ORLEX_PLATFORM_API int SumResult(const SumState &s, bool avg, int64_t &i, double &r);
// Oracle's ROUND(n, places) and TRUNC(n, places) on the decimal value.
ORLEX_PLATFORM_API double OraRound(double value, int places);
ORLEX_PLATFORM_API double OraTrunc(double value, int places);
// TO_CHAR(n) without a mask.
ORLEX_PLATFORM_API QString OraNumberText(double value);
// TO_CHAR(n, mask): 9 0 D G , . V FM S MI, NLS decimal ',' and group '.'.
ORLEX_PLATFORM_API QString OraFormatNumber(double value, const QString &mask);
// TO_CHAR(d, mask): DD MM YYYY YY RR HH24 HH MI SS MON MONTH DAY DY D Q AM FM "text",
// month and day names in Portuguese, case following the mask (Month, MONTH, mon).
ORLEX_PLATFORM_API QString OraFormatDate(TDateTime value, const QString &mask);
// TO_DATE(text, mask); an empty mask means 'DD/MM/YYYY HH24:MI:SS' (the time may be left out).
// Fields the mask lacks come from 'now' (year, month) as Oracle does. Throws EDatabaseError
// with Oracle's error for text that does not fit.
ORLEX_PLATFORM_API TDateTime OraParseDate(const QString &text, const QString &mask, TDateTime now);
// TO_NUMBER(text): ',' or '.' as decimal separator ("1.234,5" too); throws ORA-01722.
ORLEX_PLATFORM_API double OraParseNumber(const QString &text);
ORLEX_PLATFORM_API TDateTime OraAddMonths(TDateTime value, int months);
// TRUNC(d, format) and ROUND(d, format): DD, MM, YYYY, Q, D/DY/DAY (the week from Sunday, as
// the pt-BR territory counts it), IW (from Monday), HH, MI. ROUND goes up from a unit's middle
// (noon, the 16th, July, the 16th of a quarter's second month, half a week).
ORLEX_PLATFORM_API TDateTime OraTruncDate(TDateTime value, const QString &format);
ORLEX_PLATFORM_API TDateTime OraRoundDate(TDateTime value, const QString &format);

} // namespace orlex::engine

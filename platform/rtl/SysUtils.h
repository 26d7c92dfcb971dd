// Exceptions of the runtime library: the base Exception with its Message, the silent EAbort,
// and the conversion and database errors that the module catches by class. Including this unit
// also brings the date routines (DateUtils) and the regional settings (FormatSettings).
#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"

#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception {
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
class EAbort : public Exception {
public:
    explicit EAbort(const QString &message = QStringLiteral("Operation aborted"))
        : Exception(message)
    {
    }
    QString ClassName() const override { return QStringLiteral("EAbort"); }
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EConvertError"); }
};

// A database failure. ErrorCode() is the suite's error number (1 for ORA-00001) or 0 when the
// failure did not come from a statement; the message carries the suite's text.
class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const QString &message = QString(), int errorCode = 0)
        : Exception(message), FErrorCode(errorCode)
    {
    }
    QString ClassName() const override { return QStringLiteral("EDatabaseError"); }
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// Raises EAbort.
[[noreturn]] void Abort();

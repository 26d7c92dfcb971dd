// A file that is written whole or not at all, for an output too large to hold in memory first
// (a report's PDF): what is written goes to a file beside its final name, which takes that name
// only when Commit() finds every byte on the disk; SaveBytesToFile writes through it.
#pragma once

#include "platform/rtl/Export.h"

#include <QIODevice>
#include <QString>

#include <memory>

class QSaveFile;

namespace orlex::rtl {

// Writes size bytes on a file descriptor, again after an interrupted or partial write; 0 once
// all are written, else the errno of the failure (ENOSPC for a write that took nothing).
// written, when given, receives how many bytes went to the file.
ORLEX_PLATFORM_API int WriteWhole(int fd, const char *data, qint64 size, qint64 *written = nullptr);

// Open for writing from its creation (EFCreateError when the file beside the final name cannot
// be made). A write that the disk cannot take whole fails (write() answers -1) and makes every
// later one fail; Commit() then raises EFCreateError "Não foi possível gravar o arquivo "x":
// <reason>", the reason in the user's words (SysErrorMessage: a full disk, a file past the size
// a file may have). Destroyed without a successful Commit(), it leaves the final name as it was
// and no part of the new file.
class ORLEX_PLATFORM_API TSaveFile : public QIODevice {
public:
    explicit TSaveFile(const QString &fileName);
    ~TSaveFile() override;

    QString FileName() const { return FFileName; }
    // Whether a write has failed; RaiseIfFailed() raises its error, as Commit() would.
    bool Failed() const { return FErrno != 0; }
    void RaiseIfFailed() const;
    // Puts the file on the disk and in its place, or raises EFCreateError and leaves no part of it.
    void Commit();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    [[noreturn]] void Raise(const QString &reason) const;

    QString FFileName;
    std::unique_ptr<QSaveFile> FFile;
    int FErrno = 0;
};

} // namespace orlex::rtl

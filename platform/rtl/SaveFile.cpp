#include "platform/rtl/SaveFile.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace orlex::rtl {

int WriteWhole(int fd, const char *data, qint64 size, qint64 *written)
{
    qint64 done = 0;
    int error = 0;
    while (error == 0 && done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n > 0)
            done += n;
        else if (n == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    if (written)
        *written = done;
    return error;
}

TSaveFile::TSaveFile(const QString &fileName)
    : FFileName(fileName), FFile(std::make_unique<QSaveFile>(fileName))
{
    if (!FFile->open(QIODevice::WriteOnly))
        Raise(FFile->errorString());
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// The file beside the final name goes away with the device that was never committed.
TSaveFile::~TSaveFile() = default;

qint64 TSaveFile::readData(char *, qint64)
{
    return -1;
}

// Written on the file's own handle: Qt's file device holds a small write in its buffer and
// renames the file into place at its commit even when that last write failed, and reports a
// write that a full disk cut short without its reason ("Unknown error").
qint64 TSaveFile::writeData(const char *data, qint64 size)
{
    if (FErrno == 0)
        FErrno = WriteWhole(FFile->handle(), data, size);
    return FErrno == 0 ? size : -1;
}

void TSaveFile::RaiseIfFailed() const
{
    if (FErrno != 0)
        Raise(SysErrorMessage(FErrno));
}

void TSaveFile::Commit()
{
    RaiseIfFailed();
    // A disk that takes the bytes into its cache may still refuse them when they go to it (a
    // network disk, a quota): that refusal is a failed write too.
    if (::fsync(FFile->handle()) != 0 && errno != EINVAL && errno != EROFS)
        FErrno = errno;
    RaiseIfFailed();
    close();
    errno = 0;
    if (!FFile->commit()) {
        const int e = errno;
        Raise(e == ENOSPC || e == EDQUOT || e == EFBIG ? SysErrorMessage(e) : FFile->errorString());
    }
}

void TSaveFile::Raise(const QString &reason) const
{
    throw EFCreateError(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(FFileName, reason));
}

} // namespace orlex::rtl

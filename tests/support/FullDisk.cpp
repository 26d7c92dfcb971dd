/*
 * Runs a caller's function where its writes meet a limit: in a forked child that mounts a small
 * tmpfs over the given folder, or in this same process under a lowered file-size limit. The child
 * sends the function's text back through a pipe, and its exit status tells a refused mount from a
 * failed run. Filling the disk is a separate step for the function itself to call, since the
 * child's mount does not show in the parent.
 */
#include "tests/support/FullDisk.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orlex::test {

namespace {

// The child's exit status when it could not mount the file system.
constexpr int NoMount = 77;

bool WriteProcFile(const char *path, const QByteArray &text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The kernel takes an id map in a single write, so a short count is a failure and is not
    // retried.
    const bool ok = write(fd, text.constData(), size_t(text.size())) == text.size();
    close(fd);
    return ok;
}

// A mount namespace of the process's own, whose mounts reach no other: as root directly, else
// in a user namespace where the process is root.
bool OwnMountNamespace()
{
    if (geteuid() == 0 && unshare(CLONE_NEWNS) == 0)
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    // Both ids are read before unshare: in a new user namespace with no map yet, these calls
    // answer the overflow id instead.
    const QByteArray uid = QByteArray::number(geteuid()), gid = QByteArray::number(getegid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    // An unprivileged process may write gid_map only after setgroups is denied, so the order
    // matters. A map reads inside, outside, count: "0 1000 1" makes user 1000 root in the
    // namespace.
    if (!WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/uid_map", "0 " + uid + " 1") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + gid + " 1"))
        return false;
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

QString Run(const std::function<QString()> &work)
{
    try {
        return work();
    } catch (const std::exception &e) {
        return QStringLiteral("exception: ") + QString::fromUtf8(e.what());
    }
}

} // namespace

std::optional<QString> OnSmallDisk(const QString &folder, qint64 bytes,
                                   const std::function<QString()> &work)
{
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0)
        return QStringLiteral("pipe: ") + QString::fromLocal8Bit(strerror(errno));
    const pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        const QByteArray where = QFile::encodeName(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        // The child leaves by _exit, so that it neither runs the exit handlers nor flushes the
        // stdio buffers it inherited from the parent.
        if (!OwnMountNamespace() ||
            mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                  options.constData()) != 0)
            _exit(NoMount);
        const QByteArray text = Run(work).toUtf8();
        qsizetype sent = 0;
        while (sent < text.size()) {
            const ssize_t n = write(answer[1], text.constData() + sent, size_t(text.size() - sent));
            if (n <= 0)
                _exit(1);
            sent += n;
        }
        _exit(0);
    }
    // While the parent held its own write end, the read loop below would not reach end of file.
    close(answer[1]);
    if (child < 0) {
        close(answer[0]);
        return QStringLiteral("fork: ") + QString::fromLocal8Bit(strerror(errno));
    }
    // The pipe is drained before waitpid: a child with more text than the pipe holds would block
    // in write and not exit.
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(answer[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, n);
    }
    close(answer[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == NoMount)
        return std::nullopt;
    // The number shown is the raw wait status, so an exit code of 1 reads as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child process failed (status %1): ").arg(status) +
               QString::fromUtf8(text);
    return QString::fromUtf8(text);
}

void FillDisk(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder + QStringLiteral("/enche"));
    const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    static const char zeros[65536] = {};
    // A short write ends the loop for its chunk size but keeps its bytes, and smaller chunks then
    // try what room is left.
    for (size_t chunk : {sizeof zeros, size_t(4096), size_t(1)})
        while (write(fd, zeros, chunk) == ssize_t(chunk)) {
        }
    close(fd);
}

QString UnderFileSizeLimit(qint64 bytes, const std::function<QString()> &work)
{
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    // SIGXFSZ kills the process by default, so it is ignored before the limit drops and restored
    // after the limit is back.
    sigaction(SIGXFSZ, &ignore, &before);
    rlimit limit = previous;
    // Just the soft limit changes; lowering the hard one could not be undone without privilege.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
    const QString result = Run(work);
    setrlimit(RLIMIT_FSIZE, &previous);
    sigaction(SIGXFSZ, &before, nullptr);
    return result;
}

} // namespace orlex::test

// A full disk for tests of what a write does when there is no room: a small file system of the
// test's own (a tmpfs mounted in a child process's private mount namespace, as root or through
// an unprivileged user namespace), and the process's file-size limit, which every machine has.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace orlex::test {

// Runs work in a child process in which folder (an empty folder that exists) is a new file
// system of bytes bytes (rounded up to whole pages), and returns what work returned; an
// exception work raises comes back as "exception: " and its message. std::nullopt when this
// machine lets the test mount no file system (neither root nor user namespaces).
std::optional<QString> OnSmallDisk(const QString &folder, qint64 bytes,
                                   const std::function<QString()> &work);

// Fills the file system that holds folder to its last byte, with a file named "enche" there.
void FillDisk(const QString &folder);

// Runs work with the process's file-size limit at bytes and SIGXFSZ ignored, so that a write
// past that offset of any file fails with EFBIG, as on a file system that caps a file's size;
// the limit and the signal's disposition are restored afterwards.
QString UnderFileSizeLimit(qint64 bytes, const std::function<QString()> &work);

} // namespace orlex::test

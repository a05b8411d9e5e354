#include "common/PrivateFiles.h"

#include "common/Failure.h"
#include "common/UserText.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar {

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

AtomicFile::AtomicFile(const QString& path) : path_(path)
{
    const QFileInfo target(path);
    // A hidden name of the same folder, so that the rename stays on one file system.
    file_.setFileTemplate(target.dir().filePath(u"."_s + target.fileName() + u".XXXXXX"_s));
    if (!file_.open())
        fail(file_.errorString());
}

void AtomicFile::write(QByteArrayView bytes)
{
    // Straight to the descriptor: the callers buffer, and a full disk must be named as such.
    const char* data = bytes.constData();
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t written = ::write(file_.handle(), data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail(systemReason());
        data += written;
        left -= written;
    }
}

void AtomicFile::commit(Sync sync)
{
    if (!file_.isOpen())
        return;  // committed before
    if (sync == Sync::Synced && ::fsync(file_.handle()) != 0)
        fail(systemReason());
    if (std::rename(QFile::encodeName(file_.fileName()).constData(), QFile::encodeName(path_).constData()) != 0)
        fail(systemReason());
    file_.setAutoRemove(false);
    file_.close();
}

void AtomicFile::fail(const QString& reason) const
{
    throw Failure(u"לא ניתן לכתוב את הקובץ %1: %2"_s.arg(isolated(path_), reason), 75);
}

void writeFileAtomically(const QString& path, const QByteArray& bytes, AtomicFile::Sync sync)
{
    AtomicFile file(path);
    file.write(bytes);
    file.commit(sync);
}

void moveIntoPlace(const QString& written, const QString& target)
{
    const QByteArray from = QFile::encodeName(written);
    if (::chmod(from.constData(), S_IRUSR | S_IWUSR) != 0)
        throw Failure(u"לא ניתן להעביר את הקובץ %1: %2"_s.arg(isolated(written), systemReason()), 75);
    if (std::rename(from.constData(), QFile::encodeName(target).constData()) == 0)
        return;
    if (errno != EXDEV)
        throw Failure(u"לא ניתן לכתוב את הקובץ %1: %2"_s.arg(isolated(target), systemReason()), 75);
    QFile source(written);
    if (!source.open(QIODevice::ReadOnly))
        throw Failure(u"לא ניתן לקרוא את הקובץ %1: %2"_s.arg(isolated(written), source.errorString()));
    AtomicFile copy(target);
    for (QByteArray chunk; !(chunk = source.read(1 << 20)).isEmpty();)
        copy.write(chunk);
    copy.commit();
    source.remove();
}

namespace {

// Whether fd is a regular file of this user's own, not another user's file or a pipe planted
// under its name.
bool isOwnRegularFile(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid();
}

}  // namespace

bool openPrivateRead(QFile& file, const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    if (!isOwnRegularFile(fd)) {
        ::close(fd);
        return false;
    }
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
}

bool openPrivateAppend(QFile& file, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Not blocking: a pipe planted under the name must not hold the run up.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(name.constData(), kFlags, 0600);
    if (fd < 0 && errno == ELOOP && ::unlink(name.constData()) == 0)
        fd = ::open(name.constData(), kFlags, 0600);
    if (fd < 0)
        return false;
    // Only a file of this user's own; fchmod closes one an earlier version left open to all.
    if (!isOwnRegularFile(fd) || ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return false;
    }
    return file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle);
}

int openLockFile(const QString& path, int operation)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    int locked = -1;
    while (fd >= 0 && (locked = ::flock(fd, operation)) != 0 && errno == EINTR) {}
    if (fd < 0 || locked == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

}  // namespace pelmar

#include "outputs/WorkFilesLock.h"

#include "common/Failure.h"
#include "common/PrivateFiles.h"
#include "common/TempFolder.h"
#include "common/UserText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar {

WorkFilesLock::WorkFilesLock()
{
    const QString path = tempFile(u"pelmar-letters.lock"_s);
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        return;
    const bool held = fd_ >= 0 && errno == EWOULDBLOCK;
    const QString reason = systemReason();
    if (fd_ >= 0)
        ::close(fd_);
    if (held)
        throw Failure(u"הכנת מכתבים או פקסים כבר פועלת בתהליך אחר, וקובצי העבודה שלה בתיקייה הזמנית. לא נעשה דבר; "
                      "אפשר להפעיל את הדיוור שוב כשתסתיים."_s);
    throw Failure(u"לא ניתן לנעול את קובץ העבודה %1: %2"_s.arg(isolated(path), isolated(reason)));
}

WorkFilesLock::~WorkFilesLock()
{
    ::close(fd_);
}

}  // namespace pelmar

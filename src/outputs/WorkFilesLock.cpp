#include "outputs/WorkFilesLock.h"

#include "common/Failure.h"
#include "common/PrivateFiles.h"
#include "common/TempFolder.h"
#include "common/UserText.h"

#include <cerrno>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar {

WorkFilesLock::WorkFilesLock()
{
    const QString path = tempFile(u"pelmar-letters.lock"_s);
    fd_ = openLockFile(path, LOCK_EX | LOCK_NB);
    if (fd_ >= 0)
        return;
    if (errno == EWOULDBLOCK)
        throw Failure(u"הכנת מכתבים או פקסים כבר פועלת בתהליך אחר, וקובצי העבודה שלה בתיקייה הזמנית. לא נעשה דבר; "
                      "אפשר להפעיל את הדיוור שוב כשתסתיים."_s);
    throw Failure(u"לא ניתן לנעול את קובץ העבודה %1: %2"_s.arg(isolated(path), isolated(systemReason())));
}

WorkFilesLock::~WorkFilesLock()
{
    ::close(fd_);
}

}  // namespace pelmar

#include "common/BoundedRead.h"

#include "common/Failure.h"
#include "common/UserText.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pelmar {

QString tooLarge(const QString& what, const QString& path, qint64 limit)
{
    return u"%1 %2 גדול מדי: מותרים עד %3 MB. יש לבחור קובץ קטן יותר."_s.arg(what, isolated(path),
                                                                             QString::number(limit / kMegabyte));
}

QByteArray readAtMost(QFile& file, qint64 limit, const QString& what)
{
    // One byte past the limit tells a file of exactly the limit from a longer one, also for a
    // device whose size is not known before it is read. Read a piece at a time: a single read of
    // limit + 1 bytes would take a buffer of the whole limit for every file, however small.
    constexpr qint64 kPiece = 1 << 16;
    QByteArray bytes;
    while (bytes.size() <= limit) {
        const QByteArray piece = file.read(std::min(kPiece, limit + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (file.error() != QFileDevice::NoError)
        throw Failure(u"לא ניתן לקרוא את %1 %2: %3"_s.arg(what, isolated(file.fileName()), file.errorString()), 53);
    if (bytes.size() > limit)
        throw Failure(tooLarge(what, file.fileName(), limit), 53);
    return bytes;
}

}  // namespace pelmar

#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace pelmar {

// The limits of what the program reads whole into memory, each with its reason: no file the
// user names (or that names itself: /dev/zero) may take the memory of the machine.
inline constexpr qint64 kMegabyte = 1024 * 1024;
inline constexpr qint64 kCardFileLimit = 64 * kMegabyte;  // millions of card codes
inline constexpr qint64 kMessageFileLimit = 16 * kMegabyte;  // an HTML body, a list of addresses
inline constexpr qint64 kAttachmentLimit = 64 * kMegabyte;  // more than any mail server takes
inline constexpr qint64 kTemplateLimit = 64 * kMegabyte;  // a Word template, and each of its parts

// "<what> <path> is too large: up to <limit> MB", the message of a file past its limit.
QString tooLarge(const QString& what, const QString& path, qint64 limit);

// The bytes of the open file, at most limit of them. Throws Failure naming the file (what it is
// for, and its path) and the limit when it holds more, or when it cannot be read.
QByteArray readAtMost(QFile& file, qint64 limit, const QString& what);

}  // namespace pelmar

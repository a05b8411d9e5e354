#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pelmar {

// Text from a file a user brings (a card list, an HTML body): UTF-16 or UTF-8 when it carries
// that byte-order mark, UTF-8 when it is valid UTF-8, otherwise windows-1255. A byte-order mark
// is not part of the text.
QString decodeUserText(const QByteArray& bytes);
// An HTML page a user brings: as decodeUserText, except that a page neither marked nor valid
// UTF-8 is read in the code page its own <meta> declares near its start (an Arabic or a Western
// editor's), when one is declared.
QString decodeHtmlText(const QByteArray& bytes);
// The lines of such a file, each decoded on its own unless the file is UTF-16: a file edited in
// two programs may hold lines of UTF-8 and of windows-1255.
QStringList decodeUserLines(const QByteArray& bytes);

// A value from the database or a file as a right-to-left widget should show it: between Unicode
// first-strong isolates, so that it reads in its own direction ("O'Brien & Sons <Ltd>" and
// "+972-4-..." keep their punctuation where it stands). For display only; files keep their bytes.
QString isolated(const QString& text);

// A message for a right-to-left box: each line isolated, so that a line in a left-to-right
// language (a database's own message) reads as written, its full stop at its end.
QString isolatedLines(const QString& text);

// Said after a login refused with an empty password: a password the window keeps in the desktop's
// keyring reads as empty where that keyring cannot be reached (a cron job, an ssh login).
QString emptyPasswordNote();

// The text without the isolates, for a file.
QString withoutIsolates(QString text);

// The text without the isolates and with its control characters, line breaks and tabs aside,
// written out ("\x1b"): a name from the database must not command the terminal it is shown on.
QString forConsole(const QString& text);

}  // namespace pelmar

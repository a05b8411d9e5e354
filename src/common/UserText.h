#pragma once

#include <QByteArray>
#include <QString>

namespace pelmar {

// Text from a file a user brings (a card list, an HTML body): UTF-16 or UTF-8 when it carries
// that byte-order mark, UTF-8 when it is valid UTF-8, otherwise windows-1255. A byte-order mark
// is not part of the text.
QString decodeUserText(const QByteArray& bytes);

// A value from the database or a file as a right-to-left widget should show it: between Unicode
// first-strong isolates, so that it reads in its own direction ("O'Brien & Sons <Ltd>" and
// "+972-4-..." keep their punctuation where it stands). For display only; files keep their bytes.
QString isolated(const QString& text);

// A message for a right-to-left box: each line isolated, so that a line in a left-to-right
// language (a database's own message) reads as written, its full stop at its end.
QString isolatedLines(const QString& text);

// The text without the isolates, for a file.
QString withoutIsolates(QString text);

// The text without the isolates and with its control characters, line breaks and tabs aside,
// written out ("\x1b"): a name from the database must not command the terminal it is shown on.
QString forConsole(const QString& text);

}  // namespace pelmar

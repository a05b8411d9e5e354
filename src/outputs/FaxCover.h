#pragma once

#include <QDate>
#include <QString>

namespace pelmar {

// The desktop fax's cover page: one A4 page, right to left, addressed to the recipient, with the
// subject and the date. HylaFAX's own cover page draws Latin-1 only, so a Hebrew name came out
// as other letters. Needs a QGuiApplication. Written as a private work file (see
// PrivateFiles.h). Throws Failure when it cannot be drawn or written; a file already there is
// then left as it was.
void writeFaxCover(const QString& path, const QString& recipient, const QString& subject, const QDate& date);

}  // namespace pelmar

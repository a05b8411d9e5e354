#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace pelmar {

// The names of the per-recipient letter files of one run: "<CardCode>.pdf", a second letter of
// the same card "<CardCode>-2.pdf", and so on. Characters a file name cannot hold on this or a
// print shop's system (/ \ : * ? " < > | and control characters) become "_"; a name that is
// empty or only dots, so that every letter lands inside the chosen folder, and a name Windows
// keeps for a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension), which a shared
// folder on a Windows server refuses, get a "_" in front.
class LetterFileNames {
public:
    QString next(const QString& cardCode);

private:
    QHash<QString, int> copies_;  // letters so far of each name
    QSet<QString> taken_;
};

// The name of the file holding every letter of a run in one PDF.
inline const char16_t* const kOneLetterFile = u"pelmar-letters.pdf";

// The question asked before a run replaces files already at these paths, or an empty text when
// none of them exists.
QString replaceQuestion(const QStringList& paths);

}  // namespace pelmar

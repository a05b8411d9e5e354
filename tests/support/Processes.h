#pragma once

#include "support/Isolated.h"

#include <QDir>
#include <QString>

namespace pelmar::test {

// True while a process runs whose command line names something under folder (LibreOffice and
// the converter name their profile folder).
inline bool processUnder(const QString& folder)
{
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (readFile(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline")).contains(folder.toUtf8()))
            return true;
    }
    return false;
}

}  // namespace pelmar::test

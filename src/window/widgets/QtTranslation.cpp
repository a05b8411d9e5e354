/*
 * Loads Qt's Hebrew qtbase catalogue from Qt's installed translations folder and installs it for
 * the whole application, returning whether both steps succeeded.
 */
#include "window/widgets/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace pelmar {

bool installQtHebrew(QTranslator& translator)
{
    // The file is looked for as qtbase_ followed by each of the Hebrew locale's language names,
    // with the .qm ending.
    const bool loaded = translator.load(QLocale(QLocale::Hebrew), u"qtbase"_s, u"_"_s,
                                        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return loaded && QCoreApplication::installTranslator(&translator);
}

}  // namespace pelmar

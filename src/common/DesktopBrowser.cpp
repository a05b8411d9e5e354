#include "common/DesktopBrowser.h"

#include "common/Failure.h"
#include "common/UserText.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace pelmar {

void DesktopBrowser::open(const QString& path)
{
    // A value of blanks names no command: the desktop's own opener then.
    QStringList arguments = QProcess::splitCommand(qEnvironmentVariable("PELMAR_BROWSER"));
    if (!arguments.isEmpty()) {
        const QString program = arguments.takeFirst();
        if (!QProcess::startDetached(program, arguments << path))
            throw Failure(u"לא ניתן להפעיל את הדפדפן \"%1\" (PELMAR_BROWSER)."_s.arg(isolated(program)));
        return;
    }
    if (!QProcess::startDetached(u"xdg-open"_s, {path}))
        throw Failure(u"לא ניתן לפתוח את הקובץ %1 בדפדפן: הפקודה xdg-open אינה מותקנת. יש להתקין את xdg-utils "
                      "או להגדיר את המשתנה PELMAR_BROWSER."_s.arg(isolated(path)));
}

}  // namespace pelmar

#include "log/RunLog.h"

#include "common/BrowserWindow.h"
#include "common/Failure.h"
#include "common/PrivateFiles.h"
#include "common/TempFolder.h"
#include "common/Windows1255.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace pelmar {

QString runLogPath()
{
    return tempFile(u"pelmar.log"_s);
}

QString runLogViewPath()
{
    return tempFile(u"pmlog.htm"_s);
}

void InitLog()
{
    QFile::remove(runLogPath());
}

namespace {

// The characters a browser would take as markup; quotes are left as they are.
QString markupEscaped(const QString& text)
{
    QString escaped = text;
    return escaped.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
}

}  // namespace

void WriteLog(const QString& text, const QString& title, const QDateTime& now)
{
    QString entry = u">>"_s + now.toString(u"dd-MM-yy+HH:mm"_s) + u"<br>\r\n"_s;
    if (!title.isEmpty())
        entry += markupEscaped(title) + u"<br>\r\n"_s;
    entry += markupEscaped(text) + u"<br>\r\n"_s;
    QFile log;
    try {
        if (openPrivateAppend(log, runLogPath()))
            log.write(toWindows1255(entry, true));
    } catch (const Failure&) {
        // No private temporary folder: the entry is lost, as the log promises.
    }
}

// A link, a pipe or another user's file planted at the log's name (a shared temporary folder) is
// no log: shown, it would hold the window or pass a page of theirs off as the user's log.
bool ShowLog(BrowserWindow& browser)
{
    QFile log;
    if (!openPrivateRead(log, runLogPath()))
        return false;
    writeFileAtomically(runLogViewPath(), log.readAll());
    browser.open(runLogViewPath());
    return true;
}

}  // namespace pelmar

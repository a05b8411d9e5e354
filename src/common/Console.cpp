#include "common/Console.h"

#include "common/UserText.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// Whether a progress line stands unfinished on standard error: the terminal has one cursor, so
// this is the process's own state, not an object's.
bool progressLineOpen = false;

void endProgressLine(QTextStream& err)
{
    if (progressLineOpen)
        err << Qt::endl;
    progressLineOpen = false;
}

void say(const QString& title, const QString& text)
{
    QTextStream err(stderr);
    endProgressLine(err);
    if (!title.isEmpty())
        err << forConsole(title) << u": "_s;
    err << forConsole(text) << Qt::endl;
}

}  // namespace

bool isYesAnswer(const QString& answer)
{
    const QString word = answer.trimmed().toLower();
    return word == u"y"_s || word == u"yes"_s || word == u"כ"_s || word == u"כן"_s;
}

bool isNoAnswer(const QString& answer)
{
    const QString word = answer.trimmed().toLower();
    return word == u"n"_s || word == u"no"_s || word == u"ל"_s || word == u"לא"_s;
}

namespace {

// The line typed on the terminal after the question; nothing when standard input is no terminal.
// Read a byte at a time, so that what was typed ahead stays for the next question.
std::optional<QString> askTerminal(const QString& title, const QString& text, const QString& choices)
{
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    say(title, text + u' ' + choices);
    QByteArray line;
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n')
        line += c;
    return QString::fromUtf8(line);
}

}  // namespace

bool ConsoleMessages::question(const QString& title, const QString& text)
{
    if (answers_.yes)
        return true;
    if (const auto typed = askTerminal(title, text, u"[y/N]"_s))
        return isYesAnswer(*typed);
    say(title, text + u" (not asked: standard input is not a terminal; run with --yes to answer yes)"_s);
    unanswered_ = true;
    return false;
}

Messages::Answer ConsoleMessages::yesNoCancel(const QString& title, const QString& text)
{
    if (answers_.restart)
        return Answer::No;
    if (answers_.yes)
        return Answer::Yes;
    if (const auto typed = askTerminal(title, text, u"[y/n/C]"_s))
        return isYesAnswer(*typed) ? Answer::Yes : isNoAnswer(*typed) ? Answer::No : Answer::Cancel;
    say(title,
        text
            + u" (not asked: standard input is not a terminal; run with --yes to answer yes or --restart to answer "
              "no)"_s);
    unanswered_ = true;
    return Answer::Cancel;
}

void ConsoleMessages::information(const QString& title, const QString& text)
{
    say(title, text);
}

void ConsoleMessages::critical(const QString& title, const QString& text)
{
    failed_ = true;
    say(title, text);
}

void ConsoleMessages::exclamation(const QString& text)
{
    say({}, text);
}

void ConsoleMessages::plain(const QString& text)
{
    say({}, text);
}

void ConsoleBrowser::open(const QString& path)
{
    QTextStream(stdout) << path << Qt::endl;
    if (open_)
        browser_.open(path);
}

namespace {

std::function<qint64()> elapsedClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

// "1:05" or "2:03:09".
QString duration(qint64 seconds)
{
    const QString minutesAndSeconds = u"%1:%2"_s.arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QChar(u'0'));
    if (seconds < 3600)
        return minutesAndSeconds;
    return u"%1:%2"_s.arg(seconds / 3600).arg(minutesAndSeconds.rightJustified(5, u'0'));
}

}  // namespace

ConsoleProgress::ConsoleProgress(std::function<qint64()> milliseconds)
    : terminal_(::isatty(STDERR_FILENO) != 0), milliseconds_(milliseconds ? std::move(milliseconds) : elapsedClock())
{}

QString ConsoleProgress::counts(qint64 done, qint64 total, qint64 since) const
{
    QString line = total > 0
        ? u"  %1 מתוך %2 (%3%)"_s.arg(done).arg(total).arg(qRound(progressFraction(done, total) * 100))
        : u"  %1 עד כה"_s.arg(done);
    const qint64 elapsed = milliseconds_() - since;
    if (done <= 0 || elapsed <= 0)
        return line;
    const double perSecond = static_cast<double>(done) * 1000.0 / static_cast<double>(elapsed);
    line += u"  %1 בשנייה"_s.arg(qRound64(perSecond));
    if (total > done)
        line += u"  נותרו "_s + duration(qRound64(static_cast<double>(total - done) / perSecond));
    return line;
}

void ConsoleProgress::report(const QString& text, qint64 done, qint64 total)
{
    if (!terminal_)
        return;
    QTextStream err(stderr);
    if (text.isEmpty() && total == 0)
        return endProgressLine(err);
    if (done == 0 || done < lastDone_)
        countingSince_ = milliseconds_();
    lastDone_ = done;
    // "\x1b[K" clears what a longer earlier line left on the right.
    err << u'\r' << forConsole(text) << (done > 0 || total > 0 ? counts(done, total, countingSince_) : QString())
        << u"\x1b[K"_s << Qt::flush;
    progressLineOpen = true;
}

}  // namespace pelmar

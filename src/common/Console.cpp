#include "common/Console.h"

#include "common/UserText.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

void say(const QString& title, const QString& text)
{
    QTextStream err(stderr);
    if (!title.isEmpty())
        err << withoutIsolates(title) << u": "_s;
    err << withoutIsolates(text) << Qt::endl;
}

}  // namespace

bool isYesAnswer(const QString& answer)
{
    const QString word = answer.trimmed().toLower();
    return word == u"y"_s || word == u"yes"_s || word == u"כ"_s || word == u"כן"_s;
}

bool ConsoleMessages::question(const QString& title, const QString& text)
{
    if (yes_)
        return true;
    if (!::isatty(STDIN_FILENO)) {
        say(title, text + u" (no: run with --yes to answer yes)"_s);
        return false;
    }
    say(title, text + u" [y/N]"_s);
    QTextStream in(stdin);
    return isYesAnswer(in.readLine());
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
    if (text.isEmpty() && total == 0) {
        if (shown_)
            err << Qt::endl;
        shown_ = false;
        return;
    }
    if (done == 0 || done < lastDone_)
        countingSince_ = milliseconds_();
    lastDone_ = done;
    // "\x1b[K" clears what a longer earlier line left on the right.
    err << u'\r' << text << (done > 0 || total > 0 ? counts(done, total, countingSince_) : QString()) << u"\x1b[K"_s
        << Qt::flush;
    shown_ = true;
}

}  // namespace pelmar

/*
 * Tests the console helpers: yes/no answer parsing, DesktopBrowser launching a command, and
 * ConsoleProgress and ConsoleMessages writing to standard error. redirected() puts a pipe or a
 * pseudo-terminal in place of a standard stream while the work runs, and written() collects what
 * came out. The output is checked both ways, because the progress line is written only to a
 * terminal.
 */
#include "common/Console.h"
#include "common/DesktopBrowser.h"
#include "common/UserText.h"
#include "support/FailureOf.h"
#include "support/Isolated.h"
#include "support/WaitUntil.h"

#include <cstdio>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// Runs the work with the descriptor standing in for a standard stream.
void redirected(int stream, int descriptor, const std::function<void()>& work)
{
    // Flushing first keeps earlier buffered output out of the pipe. Flushing again after the work
    // pushes its output in before the stream is restored.
    std::fflush(nullptr);
    // The stream's original descriptor is kept here and put back afterwards.
    const int saved = ::dup(stream);
    ::dup2(descriptor, stream);
    work();
    std::fflush(nullptr);
    ::dup2(saved, stream);
    ::close(saved);
}

// What the work writes to a standard stream (1 or 2), read back from a pipe or, when asked,
// from a terminal standing in for the stream.
QByteArray written(int stream, const std::function<void()>& work, bool terminal = false)
{
    int ends[2];  // the reading end, the writing end
    // With openpty, ends[0] is the master, which is read, and ends[1] is the terminal the work
    // writes to.
    terminal ? ::openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr) : ::pipe(ends);
    redirected(stream, ends[1], work);
    ::close(ends[1]);
    QByteArray bytes;
    pollfd ready{ends[0], POLLIN, 0};
    char buffer[512];
    // Reading stops when nothing arrives for 200 ms or read returns 0 or less. The timeout also
    // ends the read on a terminal.
    for (ssize_t size = 0; ::poll(&ready, 1, 200) > 0 && (size = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, size);
    ::close(ends[0]);
    return bytes;
}

TEST(Console, OnlyAnAnswerThatSaysYesIsYesAndOnlyOneThatSaysNoIsNo)
{
    // Answers are trimmed and case-insensitive; Hebrew single letters and words count too.
    for (const QString& yes : {u"y"_s, u"Y"_s, u" yes \n"_s, u"YES"_s, u"כ"_s, u"כן"_s})
        EXPECT_TRUE(isYesAnswer(yes) && !isNoAnswer(yes)) << yes.toStdString();
    for (const QString& no : {u"n"_s, u" NO\n"_s, u"ל"_s, u"לא"_s})
        EXPECT_TRUE(isNoAnswer(no) && !isYesAnswer(no)) << no.toStdString();
    // Empty, misspelt, repeated and unrelated answers are neither yes nor no.
    for (const QString& neither : {u""_s, u"yess"_s, u"y y"_s, u"nope"_s, u"c"_s})
        EXPECT_FALSE(isYesAnswer(neither) || isNoAnswer(neither)) << neither.toStdString();
}

TEST(DesktopBrowser, TheCommandOfTheEnvironmentGetsThePathOrItsFailureIsNamed)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(u"copy"_s);
    const QString page = folder.filePath(u"page.htm"_s);
    writeFile(page, "<p>");
    const QString browser = folder.filePath(u"browser"_s);
    const QByteArray descriptors = QFile::encodeName(folder.filePath(u"descriptors"_s));
    // The fake browser lists its open descriptors and copies its second argument ($2, after
    // --new-window) to copy.
    writeFile(browser, "#!/bin/sh\nls /proc/$$/fd > " + descriptors + "\ncp \"$2\" \"" + copy.toUtf8() + "\"\n");
    QFile::setPermissions(browser, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PELMAR_BROWSER", browser.toUtf8() + " --new-window");
    // As a driver's socket: no close-on-exec. Far above the descriptors the script's shell uses.
    const int connection = ::dup2(STDERR_FILENO, 200);
    ASSERT_EQ(connection, 200);
    DesktopBrowser().open(page);
    waitUntil([&] { return !readFile(copy).isEmpty(); });
    EXPECT_EQ(readFile(copy), "<p>") << "the path is the command's last argument";
    EXPECT_FALSE(readFile(QFile::decodeName(descriptors)).split('\n').contains(QByteArray::number(connection)))
        << "the browser holds none of this program's files";
    ::close(connection);

    qputenv("PELMAR_BROWSER", "/no/such/browser --new-window");
    // A command that cannot be started fails, and the failure names it together with
    // PELMAR_BROWSER.
    EXPECT_EQ(failureOf([&] { DesktopBrowser().open(page); }),
              u"לא ניתן להפעיל את הדפדפן \"%1\" (PELMAR_BROWSER)."_s.arg(isolated(u"/no/such/browser"_s)));
    qputenv("PELMAR_BROWSER", browser.toUtf8());
    // A command still running when open returns is taken as a shown browser, so there is no
    // failure.
    writeFile(browser, "#!/bin/sh\nexec sleep 4\n");
    EXPECT_EQ(failureOf([&] { DesktopBrowser().open(page); }), u"<no failure>"_s)
        << "still running: the browser, shown";
    // A quick exit 2 is a failure that names the code and the page.
    writeFile(browser, "#!/bin/sh\nexit 2\n");
    EXPECT_EQ(
        failureOf([&] { DesktopBrowser().open(page); }),
        u"הדפדפן \"%1\" (PELMAR_BROWSER) הסתיים בקוד 2 ולא פתח את הקובץ %2."_s.arg(isolated(browser), isolated(page)));
    // Blanks name no command: the desktop's opener, here one that is not installed, then one that
    // finds no program for the file.
    qputenv("PELMAR_BROWSER", "   ");
    const QByteArray path = qgetenv("PATH");
    // With PATH holding only the folder, xdg-open is not found, so the fallback reports it as not
    // installed.
    qputenv("PATH", QFile::encodeName(folder.path()));
    EXPECT_TRUE(failureOf([&] { DesktopBrowser().open(page); }).contains(u"הפקודה xdg-open אינה מותקנת"_s));
    // xdg-open now exists but exits 3, and the failure suggests setting PELMAR_BROWSER.
    QFile::rename(browser, folder.filePath(u"xdg-open"_s));
    writeFile(folder.filePath(u"xdg-open"_s), "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n");
    EXPECT_EQ(failureOf([&] { DesktopBrowser().open(page); }),
              u"לא ניתן לפתוח את הקובץ %1: xdg-open הסתיים בקוד 3. יש לבדוק שמותקנת תוכנה שפותחת קבצים מסוג זה, או "
              "להגדיר את המשתנה PELMAR_BROWSER."_s.arg(isolated(page)));
    // PATH and PELMAR_BROWSER are restored for the tests that follow.
    qputenv("PATH", path);
    qunsetenv("PELMAR_BROWSER");
}

TEST(Console, TheProgressLineCountsRateAndTimeLeftInPlaceOnATerminalAndIsNotWrittenElsewhere)
{
    // now is the fake clock in milliseconds that ConsoleProgress reads.
    qint64 now = 0;
    const auto run = [&] {
        ConsoleProgress progress([&] { return now; });
        progress.report(u"כותב"_s, 0, 1000);
        now = 2000;
        progress.report(u"כותב"_s, 250, 1000);
        progress.report(u"כותב"_s, 250, 9000250);
        progress.report(u"רשימה"_s, 0, 0);
        now = 2500;
        progress.report(u"רשימה"_s, 500, 0);
        progress.report({}, 0, 0);
    };
    // Through a pipe, not a terminal, no progress is written at all.
    EXPECT_EQ(written(2, run), QByteArray());
    now = 0;
    // 250 done in 2000 ms is 125 per second, so 750 left take 6 s (0:06), and 9000000 left take
    // 72000 s (20:00:00). A total of 0 shows a count and a rate instead: 500 in 500 ms is 1000 per
    // second. Each line starts with \r and clears the rest with \x1b[K, and the terminal turns the
    // final newline into \r\n.
    EXPECT_EQ(written(2, run, true),
              QByteArray("\rכותב  0 מתוך 1000 (0%)\x1b[K"
                         "\rכותב  250 מתוך 1000 (25%)  125 בשנייה  נותרו 0:06\x1b[K"
                         "\rכותב  250 מתוך 9000250 (0%)  125 בשנייה  נותרו 20:00:00\x1b[K"
                         "\rרשימה\x1b[K"
                         "\rרשימה  500 עד כה  1000 בשנייה\x1b[K\r\n"));
    // The message first ends the progress line and then takes a line of its own. The closing
    // report adds nothing more.
    EXPECT_EQ(written(
                  2,
                  [] {
                      ConsoleProgress progress([] { return 0; });
                      progress.report(u"שולח"_s, 1, 2);
                      ConsoleMessages().information(u"הודעה"_s, u"הסתיים"_s);
                      progress.report({}, 0, 0);
                  },
                  true),
              QByteArray("\rשולח  1 מתוך 2 (50%)\x1b[K\r\nהודעה: הסתיים\r\n"))
        << "a message starts on a line of its own, and the ended run adds no empty line";
}

}  // namespace
}  // namespace pelmar::test

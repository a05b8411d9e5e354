#include "common/Console.h"
#include "support/Fakes.h"
#include "support/QtPrinting.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// What the work writes to a standard stream (1 or 2), read back from a file or, when asked, from
// a terminal standing in for the stream.
QByteArray written(int stream, const std::function<void()>& work, bool terminal = false)
{
    std::fflush(nullptr);
    const int saved = ::dup(stream);
    int reader = -1;
    QTemporaryFile file;
    if (terminal) {
        int writer = -1;
        ::openpty(&reader, &writer, nullptr, nullptr, nullptr);
        ::dup2(writer, stream);
        ::close(writer);
    } else {
        file.open();
        ::dup2(file.handle(), stream);
    }
    work();
    std::fflush(nullptr);
    ::dup2(saved, stream);
    ::close(saved);
    if (!terminal)
        return file.seek(0) ? file.readAll() : QByteArray();
    QByteArray bytes;
    pollfd ready{reader, POLLIN, 0};
    char buffer[512];
    while (::poll(&ready, 1, 200) > 0) {
        const ssize_t size = ::read(reader, buffer, sizeof buffer);
        if (size <= 0)
            break;
        bytes.append(buffer, size);
    }
    ::close(reader);
    return bytes;
}

TEST(Console, MessagesGoToStandardErrorWithTheirTitlesAndACriticalOneFailsTheCommand)
{
    ConsoleMessages messages({.yes = true});
    EXPECT_EQ(
        written(2,
                [&] {
                    EXPECT_TRUE(messages.question(u"שאלה חשובה"_s, u"להתחיל?"_s)) << "--yes answers yes";
                    EXPECT_EQ(messages.yesNoCancel(u"שאלה"_s, u"להמשיך?"_s), Messages::Answer::Yes);
                    EXPECT_EQ(ConsoleMessages({.yes = true, .restart = true}).yesNoCancel({}, {}), Messages::Answer::No)
                        << "--restart answers the three-way question No, whatever --yes says";
                    messages.information(u"הודעה"_s, u"מוכן"_s);
                    messages.plain(u"שורה"_s);
                }),
        QByteArray("הודעה: מוכן\nשורה\n"));
    EXPECT_FALSE(messages.failed());
    written(2, [&] { messages.critical(u"תקלה"_s, u"x"_s); });
    EXPECT_TRUE(messages.failed());
}

TEST(Console, ADatabaseTextCannotCommandTheTerminalItIsShownOn)
{
    ConsoleMessages messages({.yes = false});
    const QString name = u"Evil\x1b]0;owned\x07\x1b[2J\u009b\x7f \u2068שם\u2069\tטאב\nשורה"_s;
    EXPECT_EQ(written(2, [&] { messages.critical(u"תקלה"_s, u"Cannot resolve address '"_s + name + u"'"_s); }),
              QByteArray("תקלה: Cannot resolve address 'Evil\\x1b]0;owned\\x07\\x1b[2J\\x9b\\x7f שם\tטאב\nשורה'\n"));
}

TEST(Console, AQuestionThatNoTerminalCanAnswerIsAnsweredNoOrCancelAndNamesTheOptionsThatWould)
{
    std::fflush(nullptr);
    const int saved = ::dup(STDIN_FILENO);
    QFile nothing(u"/dev/null"_s);
    ASSERT_TRUE(nothing.open(QIODevice::ReadOnly));
    ::dup2(nothing.handle(), STDIN_FILENO);
    ConsoleMessages messages;
    const QByteArray said = written(2, [&] {
        EXPECT_FALSE(messages.question(u"שאלה חשובה"_s, u"לשלוח?"_s));
        EXPECT_EQ(messages.yesNoCancel(u"שאלה"_s, u"להמשיך?"_s), Messages::Answer::Cancel);
    });
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    EXPECT_EQ(said,
              QByteArray("שאלה חשובה: לשלוח? (not asked: standard input is not a terminal; run with --yes to "
                         "answer yes)\nשאלה: להמשיך? (not asked: standard input is not a terminal; run with --yes "
                         "to answer yes or --restart to answer no)\n"));
    EXPECT_TRUE(messages.unanswered());
    EXPECT_FALSE(messages.failed());
}

TEST(Console, OnlyAnAnswerThatSaysYesIsYesAndOnlyOneThatSaysNoIsNo)
{
    for (const QString& yes : {u"y"_s, u"Y"_s, u" yes \n"_s, u"YES"_s, u"כ"_s, u"כן"_s})
        EXPECT_TRUE(isYesAnswer(yes) && !isNoAnswer(yes)) << yes.toStdString();
    for (const QString& no : {u"n"_s, u" NO\n"_s, u"ל"_s, u"לא"_s})
        EXPECT_TRUE(isNoAnswer(no) && !isYesAnswer(no)) << no.toStdString();
    for (const QString& neither : {u""_s, u"yess"_s, u"y y"_s, u"nope"_s, u"c"_s})
        EXPECT_FALSE(isYesAnswer(neither) || isNoAnswer(neither)) << neither.toStdString();
}

TEST(Console, TheBrowserPrintsThePathAndOpensTheFileOnlyWhenAsked)
{
    FakeBrowser real;
    EXPECT_EQ(written(1, [&] { ConsoleBrowser(real, false).open(u"/tmp/a.htm"_s); }), QByteArray("/tmp/a.htm\n"));
    EXPECT_TRUE(real.opened.isEmpty());
    written(1, [&] { ConsoleBrowser(real, true).open(u"/tmp/a.htm"_s); });
    EXPECT_EQ(real.opened, QStringList{u"/tmp/a.htm"_s});
}

TEST(Console, TheProgressLineCountsRateAndTimeLeftInPlaceOnATerminalAndIsNotWrittenElsewhere)
{
    EXPECT_EQ(written(2,
                      [] {
                          ConsoleProgress progress;
                          progress.report(u"שולח"_s, 1, 2);
                          progress.report({}, 0, 0);
                      }),
              QByteArray());
    qint64 now = 0;
    const QByteArray line = written(
        2,
        [&] {
            ConsoleProgress progress([&] { return now; });
            progress.report(u"כותב"_s, 0, 1000);
            now = 2000;
            progress.report(u"כותב"_s, 250, 1000);
            progress.report(u"כותב"_s, 250, 9000250);
            progress.report(u"רשימה"_s, 0, 0);
            now = 2500;
            progress.report(u"רשימה"_s, 500, 0);
            progress.report({}, 0, 0);
        },
        true);
    EXPECT_EQ(line,
              QByteArray("\rכותב  0 מתוך 1000 (0%)\x1b[K"
                         "\rכותב  250 מתוך 1000 (25%)  125 בשנייה  נותרו 0:06\x1b[K"
                         "\rכותב  250 מתוך 9000250 (0%)  125 בשנייה  נותרו 20:00:00\x1b[K"
                         "\rרשימה\x1b[K"
                         "\rרשימה  500 עד כה  1000 בשנייה\x1b[K\r\n"));

    const QByteArray interrupted = written(
        2,
        [] {
            ConsoleProgress progress([] { return 0; });
            progress.report(u"שולח"_s, 1, 2);
            ConsoleMessages().information(u"הודעה"_s, u"הסתיים"_s);
            progress.report({}, 0, 0);
        },
        true);
    EXPECT_EQ(interrupted, QByteArray("\rשולח  1 מתוך 2 (50%)\x1b[K\r\nהודעה: הסתיים\r\n"))
        << "a message starts on a line of its own, and the ended run adds no empty line";
}

}  // namespace
}  // namespace pelmar::test

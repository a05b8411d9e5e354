/*
 * Runs the program's sending commands (letters, fax, email, optout) as a child process against the
 * hand-made company, with SmtpSink as a local mail server, and checks exit codes, standard error
 * and what reached the server. pelmar() runs a command with no terminal, and runOnTerminal() gives
 * it a terminal on which the answers were already typed. Every run in a test shares the fixture's
 * folder, so a journal or dropped list that one run leaves is what the next run in the same test
 * finds. The order of runs inside each test therefore matters: a run stopped half-way sets up the
 * state that the following runs resume or restart.
 */
#include "cli/CommandLineCompany.h"
#include "support/PgCluster.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Result = ProgramResult;

// The commands that send or print, against the hand-made company: its e-mail goes to C1's card
// address and C2's contact address.
class SendingCommandTest : public CommandLineTest {
protected:
    // The fax run writes its failed recipients to this file in the program's temp folder. Each
    // line ends in CRLF: there is a first line, then one line for each failure.
    QByteArray dropped() const { return readFile(path(u"temp/pelmar-dropped.csv"_s)); }
};

TEST_F(SendingCommandTest, NothingIsSentOrPrintedThatNobodyConfirmed)
{
    // email(sink) points the command at this sink. Its connection count proves that none of the
    // refused runs below reached a server.
    SmtpSink sink;
    // Letters, faxes (OptOLE_2=1) and e-mail all ask before acting. With no terminal and no --yes,
    // the run refuses with exit 1 and says to use --yes.
    for (const QStringList& command :
         {letters(u"letters"_s), letters(u"fax"_s, {u"--set"_s, u"OptOLE_2=1"_s}), email(sink)}) {
        const Result refused = pelmar(command);
        EXPECT_EQ(refused.exit, 1) << command.front().toStdString();
        EXPECT_TRUE(refused.err.contains(u"run with --yes to answer yes"_s)) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.endsWith(u"לא נשלח דבר.\n"_s)) << refused.err.toStdString();
        // Only Enter is typed. The empty answer takes the default, No, so the run ends with exit 1
        // again.
        const Result declined = runOnTerminal(folder(), command, "\n");
        EXPECT_EQ(declined.exit, 1) << "a terminal's question defaults to No";
        EXPECT_TRUE(declined.err.contains(u" [y/N]"_s)) << declined.err.toStdString();
    }
    const QString untoldText = u"email: the message's text is not stored; give it with --set txtEmailContent=TEXT (not "
                               "a blank one), or name an HTML file for the body with --set txtEmailHTMLBody=FILE"_s;
    // Each of these is a usage error, exit 2, raised before any question is asked. Neither --yes
    // nor --test gets past it, and a text of a single space counts as no text.
    const std::pair<QStringList, QString> refusals[] = {
        {untold(sink) << u"--yes"_s, untoldText},
        {untold(sink) << u"--test"_s << u"me@x.test"_s, untoldText},
        {untold(sink) + sets({u"txtEmailContent= "_s}), untoldText},
        {untold(sink) + sets({u"txtEmailHTMLBody=body.htm"_s, u"txtEmailContent=מבצע"_s}),
         u"email: the text of txtEmailContent is not sent while an HTML file is the body (txtEmailHTMLBody); to send "
         "the text, clear it with --set txtEmailHTMLBody="_s},
    };
    for (const auto& [command, refusal] : refusals) {
        const Result refused = pelmar(command);
        EXPECT_EQ(refused.exit, 2);
        // The refusal is the first line of standard error, prefixed "pelmar: ".
        EXPECT_TRUE(refused.err.startsWith(u"pelmar: "_s + refusal + u'\n')) << refused.err.toStdString();
    }
    // An empty txtEmailContent beside an HTML body passes the check. Exit 1 rather than 2 shows
    // that the run went past the check and on to the body.
    EXPECT_EQ(pelmar(untold(sink) + sets({u"txtEmailHTMLBody=body.htm"_s, u"txtEmailContent="_s})).exit, 1)
        << "a script's blank text beside an HTML body is no text given: the run goes on to read the body";
    EXPECT_EQ(sink.connections(), 0);
    // Letters would be made as pmfx* files in temp. None exist, so each refusal came before any
    // work was done.
    EXPECT_TRUE(QDir(path(u"temp"_s)).entryList({u"pmfx*"_s}, QDir::Files).isEmpty()) << "no letter was even made";

    // The Hebrew yes answer is accepted. The two messages go to C1's card address and C2's contact
    // address.
    const Result confirmed = runOnTerminal(folder(), email(sink), "כן\n");
    EXPECT_EQ(confirmed.exit, 0) << confirmed.err.toStdString();
    EXPECT_EQ(sink.messages().size(), 2);

    // --test sends one message, only to the given address, with no question even without --yes or
    // a terminal. The sink's count goes from 2 to 3.
    const Result test = pelmar(email(sink, {u"--test"_s, u"me@pelmar.test"_s}));
    EXPECT_EQ(test.exit, 0) << "a test message goes without a question: " << test.err.toStdString();
    ASSERT_EQ(sink.messages().size(), 3);
    EXPECT_EQ(sink.messages()[2].recipients, QStringList{u"me@pelmar.test"_s});
    EXPECT_TRUE(test.err.contains(u"הודעת הבדיקה נשלחה אל \"me@pelmar.test\""_s)) << test.err.toStdString();
}

TEST_F(SendingCommandTest, AStoppedCampaignGoesOnOnlyWhenToldAndStartsOverOnlyWithRestart)
{
    // The server goes away after one message: C1 reached, C2 not, the journal left.
    const auto stopHalfWay = [&] {
        SmtpSink::Options goingAway;
        // acceptLimit = 1 makes the sink take one message and then go away. The run ends with exit
        // 3, and its journal holds C1 only.
        goingAway.acceptLimit = 1;
        SmtpSink sink(goingAway);
        EXPECT_EQ(pelmar(email(sink, {u"--yes"_s})).exit, 3) << "one of two reached";
    };
    stopHalfWay();
    SmtpSink sink;
    // The first y answers the send question. The empty second answer takes the journal question's
    // default, C (cancel), so nothing connects.
    const Result cancelled = runOnTerminal(folder(), email(sink), "y\n\n");
    EXPECT_EQ(cancelled.exit, 1) << "the terminal's default sends nothing";
    EXPECT_TRUE(cancelled.err.contains(u"ביטול: לא לשלוח דבר עכשיו. [y/n/C]"_s)) << cancelled.err.toStdString();
    EXPECT_EQ(sink.connections(), 0);

    // --yes answers the journal question by going on, so only the recipient left unreached gets a
    // message.
    EXPECT_EQ(pelmar(email(sink, {u"--yes"_s})).exit, 0) << "--yes goes on";
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_EQ(sink.messages()[0].recipients, QStringList{u"abc@smith.com"_s}) << "only the one not reached";

    stopHalfWay();
    // Answering y to the journal question also goes on: the count goes from 1 to 2.
    EXPECT_EQ(runOnTerminal(folder(), email(sink), "y\ny\n").exit, 0);
    EXPECT_EQ(sink.messages().size(), 2) << "Yes on the terminal goes on too";

    stopHalfWay();
    // --restart sets the journal aside, so both recipients are sent to again: the count goes from
    // 2 to 4.
    EXPECT_EQ(pelmar(email(sink, {u"--yes"_s, u"--restart"_s})).exit, 0);
    EXPECT_EQ(sink.messages().size(), 4) << "--restart sends to everyone again";
    stopHalfWay();
    // n to the journal question starts over as well: the count goes from 4 to 6.
    EXPECT_EQ(runOnTerminal(folder(), email(sink), "y\nn\n").exit, 0);
    EXPECT_EQ(sink.messages().size(), 6) << "so does No on the terminal";
}

TEST_F(SendingCommandTest, FaxesThatAllFailAreListedAndTheRunAsksOnceWhetherToGoOn)
{
    // txtFaxHost names a loopback port from freeLoopbackPort(). Both faxes in the run below fail.
    const QStringList faxes
        = letters(u"fax"_s, sets({u"OptOLE_1=1"_s, u"txtFaxHost=127.0.0.1:%1"_s.arg(freeLoopbackPort())}));
    // With --yes the run does not stop at the first failure: both failures are listed, and the run
    // exits with 1.
    const Result failed = pelmar(faxes + QStringList{u"--yes"_s});
    EXPECT_EQ(failed.exit, 1) << failed.err.toStdString();
    // Standard error carries only the summary. The reasons go into the dropped list, where C2's
    // line quotes the error text as a CSV field.
    EXPECT_FALSE(failed.err.contains(u"Error number"_s)) << "no message a recipient: the list names the reasons";
    EXPECT_TRUE(failed.err.contains(u"משלוח הפקסים הסתיים\nנשלחו 0 פקסים; 2 לא נשלחו."_s)) << failed.err.toStdString();
    const QByteArray list = dropped();
    EXPECT_TRUE(list.contains("\r\nC1,"));
    EXPECT_TRUE(list.contains("\r\nC2,ABC,1555,\"Error number: 255, ")) << list.toStdString();

    // y sends, and the empty answer after the first failure means No. The run stops there, with
    // one failure message and one failure line in the list.
    const Result stopped = runOnTerminal(folder(), faxes, "y\n\n");
    EXPECT_EQ(stopped.exit, 1);
    EXPECT_EQ(stopped.err.count(u"שליחת הפקס אל"_s), 1) << stopped.err.toStdString();
    EXPECT_EQ(dropped().count("\r\n"), 2) << "the answer No stops the run after the first failure";
    EXPECT_TRUE(stopped.err.contains(u"משלוח הפקסים הסתיים\nנעצר אחרי "_s)) << stopped.err.toStdString();
}

TEST_F(SendingCommandTest, TheOptOutCommandsKeepTheListAndEveryChannelHonoursIt)
{
    // An address copied with its name is matched by its mailbox, whatever the name holds.
    EXPECT_EQ(pelmar({u"optout"_s, u"add"_s, u"כהן בע\"מ <Info@C1.co.il>"_s, u"+972-52-000"_s}).exit, 0);
    // Each of these forms comes down to a mailbox already on the list, whatever the display name
    // holds, the letter case or the invisible marks around it. So 0 entries are added, and the
    // message names the list's path.
    EXPECT_EQ(pelmar({u"optout"_s, u"add"_s, u"info@c1.co.il"_s, u"\"C1 <Info>\" <info@c1.co.il>"_s,
                      u"'info@c1.co.il' <INFO@c1.co.il>"_s, u"\"Sales @ C1 (info@c1.co.il)\" <info@c1.co.il>"_s,
                      u"\u200Einfo@c1.co.il\u200E"_s})
                  .err,
              u"נוספו 0 ערכים לרשימת ההסרה %1\n"_s.arg(path(u"data/Pelmar/optout.txt"_s)));
    // List prints each entry as it was added, display name and case kept.
    EXPECT_EQ(pelmar({u"optout"_s, u"list"_s}).out, u"כהן בע\"מ <Info@C1.co.il>\n+972-52-000\n"_s);
    QFile list(path(u"data/Pelmar/optout.txt"_s));
    ASSERT_TRUE(list.open(QIODevice::Append));
    // The line is written to the file directly, without going through the program, so it holds a
    // raw escape byte.
    list.write("\x1b[2Jevil@x.co\n");
    list.close();
    EXPECT_TRUE(pelmar({u"optout"_s, u"list"_s}).out.endsWith(u"\\x1b[2Jevil@x.co\n"_s)) << "shown, not obeyed";
    // Remove matches the raw line exactly as it is stored.
    EXPECT_EQ(pelmar({u"optout"_s, u"remove"_s, u"\x1b[2Jevil@x.co"_s}).exit, 0);
    // The list file gets no read permission for its group or for others.
    EXPECT_EQ(QFile::permissions(path(u"data/Pelmar/optout.txt"_s)) & (QFile::ReadOther | QFile::ReadGroup), 0);
    SmtpSink sink;
    // C1's card address is on the list, so only C2's contact gets mail. Exit 0 shows that a
    // recipient who opted out does not count as a failure.
    const Result sent = pelmar(email(sink, {u"--yes"_s}));
    EXPECT_EQ(sent.exit, 0) << "one asked to be left alone: not a recipient who was not reached";
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_EQ(sink.messages()[0].recipients, QStringList{u"abc@smith.com"_s});
    EXPECT_EQ(pelmar({u"optout"_s, u"remove"_s, u"052-000"_s, u"INFO@c1.co.il"_s}).exit, 0);
    EXPECT_EQ(pelmar({u"optout"_s, u"list"_s}).out, QString());
    // An unknown action, and add with no values, are usage errors (exit 2).
    EXPECT_EQ(pelmar({u"optout"_s, u"drop"_s, u"x"_s}).exit, 2);
    EXPECT_EQ(pelmar({u"optout"_s, u"add"_s}).exit, 2);

    // An address the list could not read back is refused, and nothing is added.
    const Result hash = pelmar({u"optout"_s, u"add"_s, u"a@b.com"_s, u"sales#il@acme.com"_s});
    EXPECT_EQ(hash.exit, 1);
    EXPECT_EQ(hash.err,
              u"תקלה: הערך \"sales#il@acme.com\" מכיל את התו #, שמתחיל הערה ברשימת ההסרה, ולכן לא נוסף דבר.\n"_s);
    EXPECT_EQ(pelmar({u"optout"_s, u"list"_s}).out, QString());
    // Each value holds two addresses, a display name that is itself an address, trailing text, a
    // mailto: prefix, or a malformed mailbox. None of them is taken as one address.
    for (const QString& two :
         {u"a@b.com; c@d.com"_s, u"A <a@b.com>; \"C, D\" <c@d.com>"_s, u"Dana <d@x.co>; כהן בע\"מ <i@c.co.il>"_s,
          u"Sean <s.o'brien@x.ie>; Mary <m.o'brien@x.ie>"_s, u"\"ron@y.co\" <dana@x.co>"_s, u"Dana <d@x.co>, r@y.co."_s,
          u"דנה <d@x.co> ו-r@y.co"_s, u"Dana <d@x.co>; mailto:r@y.co"_s, u"a..b@x.co"_s}) {
        const Result refused = pelmar({u"optout"_s, u"add"_s, two});
        EXPECT_EQ(refused.exit, 1);
        EXPECT_TRUE(refused.err.startsWith(u"תקלה: הערך \"%1\" אינו כתובת דואר אלקטרוני אחת"_s.arg(two)))
            << refused.err.toStdString();
    }
    // A word with no @ and no digits is neither an address nor a phone number.
    const Result word = pelmar({u"optout"_s, u"add"_s, u"john.smith"_s});
    EXPECT_EQ(word.exit, 1);
    EXPECT_TRUE(word.err.contains(u"אינו כתובת דואר אלקטרוני ואינו מספר טלפון"_s)) << word.err.toStdString();
    // A named list that is not there (a share not mounted) is neither listed as empty nor made;
    // an empty file made by hand starts one.
    const QStringList named = sets({u"txtOptOutFile="_s + path(u"share/optout.txt"_s)});
    // txtOptOutFile names a file in a share folder that does not exist. Every action fails with
    // exit 1 instead of treating the list as empty.
    for (const QString& action : {u"list"_s, u"remove"_s, u"add"_s}) {
        const QStringList values = action == u"list"_s ? QStringList() : QStringList{u"x@y.com"_s};
        const Result missing = pelmar(QStringList{u"optout"_s, action} + values + named);
        EXPECT_EQ(missing.exit, 1) << action.toStdString();
        EXPECT_TRUE(missing.err.contains(u"אינה נמצאת"_s)) << missing.err.toStdString();
    }
    // The failed runs created nothing, not even the folder.
    EXPECT_FALSE(QFileInfo::exists(path(u"share"_s)));
    QDir().mkpath(path(u"share"_s));
    // An empty file made by hand counts as an existing list. Add then writes one LF-ended line to
    // it.
    writeFile(path(u"share/optout.txt"_s), {});
    EXPECT_EQ(pelmar(QStringList{u"optout"_s, u"add"_s, u"x@y.com"_s} + named).exit, 0);
    EXPECT_EQ(readFile(path(u"share/optout.txt"_s)), "x@y.com\n");
}

// The demo company's campaign on four connections, killed once the server hangs after ten
// messages (and the few the other connections had started): the rerun sends to everyone else, and
// to nobody twice.
TEST_F(SendingCommandTest, ACampaignKilledOnFourConnectionsGoesOnWithoutASecondCopyToAnyone)
{
    // demo --force builds the demo company, which has over 200 e-mail recipients.
    ASSERT_EQ(pelmar({u"demo"_s, u"--force"_s}).exit, 0);
    const QStringList fourConnections = QStringList{u"--yes"_s} + sets({u"txtSmtpConnections=4"_s});
    SmtpSink::Options hanging;
    // stallAfter = 10: the sink takes ten messages and then hangs, as do the other connections,
    // once each has had its start.
    hanging.stallAfter = 10;
    SmtpSink first(hanging);
    QProcess run;
    startProgram(run, folder(), email(first, fourConnections));
    // Once every connection hangs, no message can be accepted any more.
    waitUntil([&] {
        // The condition waits until all four connections hang, no connection is left un-hung, and
        // the journal has caught up with what the sink accepted.
        return first.stalled() >= 4 && first.stalled() >= first.connections()
            && journalLines().size() >= first.messages().size();
    });
    // More than ten may have been accepted, since the other connections sent while the first ones
    // stalled.
    const qsizetype accepted = first.messages().size();
    ASSERT_GE(accepted, 10);
    ASSERT_EQ(journalLines().size(), accepted) << "every accepted message journaled while the server hangs";
    ::kill(static_cast<pid_t>(run.processId()), SIGKILL);
    run.waitForFinished();

    SmtpSink rest;
    // A fresh sink takes the rerun. With --yes, the run goes on from the journal the killed run
    // left.
    const Result resumed = pelmar(email(rest, fourConnections));
    EXPECT_EQ(resumed.exit, 0) << resumed.err.toStdString();
    QSet<QString> before;
    for (const ReceivedMail& mail : first.messages())
        before.insert(mail.recipients.front());
    // No recipient got two copies in the killed run either.
    EXPECT_EQ(before.size(), accepted);
    qsizetype again = 0;
    for (const ReceivedMail& mail : rest.messages())
        again += before.contains(mail.recipients.front());
    EXPECT_EQ(again, 0) << "nobody got a second copy";
    EXPECT_GT(rest.messages().size(), 200) << "and everyone else got one";
}

}  // namespace
}  // namespace pelmar::test

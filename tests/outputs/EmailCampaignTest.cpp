#include "common/UserText.h"
#include "outputs/MailFixture.h"
#include "selection/SelectedCards.h"
#include "support/FailureOf.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Box = FakeMessages::Box;

QSet<QString> addressesOf(const QList<ReceivedMail>& mails)
{
    QSet<QString> all;
    for (const ReceivedMail& mail : mails)
        all.unite(QSet<QString>(mail.recipients.begin(), mail.recipients.end()));
    return all;
}

// The To header of each message, decoded and sorted.
QStringList sortedTo(const QList<ReceivedMail>& mails)
{
    QStringList to;
    for (const ReceivedMail& mail : mails)
        to << decodedHeader(mail.header("To"));
    to.sort();
    return to;
}

QString sent(int messages, int notReached)
{
    return u"נשלחו %1 הודעות; %2 נמענים לא קיבלו את ההודעה."_s.arg(messages).arg(notReached);
}

class EmailCampaignTest : public MailTest {
protected:
    // Runs the campaign to a sink of its own; the number of messages the sink took.
    qsizetype messagesOfARun(int stopAt = 0)
    {
        const SmtpSink sink;
        send(sink, stopAt);
        return sink.messages().size();
    }
};

TEST_F(EmailCampaignTest, AJournalServesOneRunAtATimeAndKeepsEachRowWholeAndCounted)
{
    const QString halfACharacter = u"C4\tדנה "_s + QChar(0xD83D);  // a name cut inside an emoji
    const QStringList rows = {u"C1\tדנה"_s, u"C2\tשורה\nשנייה \\ n"_s, u"C1\tדנה"_s, u"C3"_s, halfACharacter};
    const auto J = [&](const QByteArray& campaign, const QByteArray& list = {}, const QByteArray& oldKey = {}) {
        return MailJournal(journalFolder(), campaign, list, oldKey);
    };
    {
        auto first = J("campaign");
        EXPECT_EQ(failureOf([&] { auto second = J("campaign"); }),
                  u"הפצה זו כבר פועלת בתהליך אחר, ולא נשלח דבר כדי שאף נמען לא יקבל את ההודעה פעמיים. אפשר "
                  "להפעיל אותה שוב כשתסתיים."_s);
        EXPECT_TRUE(failureOf([&] { J("campaign", "a list"); }).startsWith(u"הפצה זו"_s))
            << "nor one for a list of its recipients";
        auto other = J("another campaign");
        first.record(rows);
    }
    const auto journalOf = [&](const QByteArray& campaign) {
        const QByteArray digest = QCryptographicHash::hash(campaign, QCryptographicHash::Sha256).toHex().left(32);
        return QDir(journalFolder()).filePath(QString::fromLatin1(digest) + u".journal"_s);
    };
    {
        // A write cut short by a full disk leaves a line without its end: it counts for nothing,
        // and the next run's first row is a line of its own.
        QFile torn(journalOf("campaign"));
        ASSERT_TRUE(torn.open(QIODevice::Append));
        torn.write("C9\tטו");
    }
    J("campaign").record({u"C5"_s});
    auto again = J("campaign");
    EXPECT_EQ(again.sentBefore(), 6);
    EXPECT_TRUE(again.takeSentBefore(u"C5"_s));
    EXPECT_TRUE(again.takeSentBefore(halfACharacter));
    EXPECT_TRUE(again.takeSentBefore(u"C2\tשורה\nשנייה \\ n"_s));
    EXPECT_FALSE(again.takeSentBefore(u"C2\tשורה"_s)) << "a line break in a name does not end its row";
    EXPECT_TRUE(again.takeSentBefore(u"C1\tדנה"_s));
    EXPECT_TRUE(again.takeSentBefore(u"C1\tדנה"_s)) << "a row served twice is skipped twice";
    EXPECT_FALSE(again.takeSentBefore(u"C1\tדנה"_s)) << "and not a third time";
    again.finish();
    EXPECT_EQ(J("campaign").sentBefore(), 0);

    // Starting over keeps the earlier rows until the run writes its first: a run that sends
    // nothing after all leaves them, one that sends leaves its own alone.
    J("restart").record({u"C1"_s, u"C2"_s});
    J("restart").startOver();
    {
        auto restarted = J("restart");
        EXPECT_EQ(restarted.sentBefore(), 2);
        restarted.startOver();
        restarted.record({u"C3"_s});
    }
    auto restarted = J("restart");
    EXPECT_EQ(restarted.sentBefore(), 1);
    EXPECT_TRUE(restarted.holds(u"C3"_s));

    // A run for a list of cards keeps a journal of its own. A finished run for everyone takes the
    // lists' along too, and one for everyone that starts over forgets them.
    J("lists", "L1").record({u"A"_s});
    {
        auto everyone = J("lists");
        EXPECT_EQ(everyone.sentBefore(), 1);
        everyone.finish();
    }
    EXPECT_EQ(J("lists", "L1").sentBefore(), 0);
    J("marked", "L1").record({u"C1\tSales\\done"_s});
    J("marked", "L2").finish();
    EXPECT_TRUE(J("marked", "L1").holds(u"C1\tSales\\done"_s)) << "a row ending as the mark";
    J("over", "L1").record({u"A"_s});
    {
        auto everyone = J("over");
        everyone.startOver();
        everyone.record({u"B"_s});
    }
    EXPECT_EQ(J("over", "L1").sentBefore(), 1);
    J("alone");  // a run for everyone that sent nothing
    J("alone", "L1").record({u"A"_s});
    J("alone", "L1").finish();
    EXPECT_EQ(J("alone", "L1").sentBefore(), 0) << "the campaign's only journal with rows";
    J("alone").finish();
    const auto lockOf
        = [&](const QByteArray& campaign) { return journalOf(campaign).replace(u".journal"_s, u".lock"_s); };
    EXPECT_FALSE(QFileInfo::exists(lockOf("alone"))) << "a campaign done leaves no lock";
    EXPECT_TRUE(QFileInfo::exists(lockOf("restart"))) << "one under way keeps it";

    // A campaign an earlier version knew by another key takes over its journals, part and all,
    // unless the campaign has rows of its own; not while a run of that version holds them.
    J("old key").record({u"A"_s});
    J("old key", "L1").record({u"B"_s});
    {
        auto held = J("old key");
        EXPECT_TRUE(failureOf([&] { J("new key", {}, "old key"); }).startsWith(u"הפצה זו"_s));
    }
    J("new key");  // a run that sent nothing
    EXPECT_EQ(J("new key", {}, "old key").sentBefore(), 2) << "beside its own empty one";
    EXPECT_FALSE(QFileInfo::exists(lockOf("old key")));
    EXPECT_EQ(J("old key").sentBefore(), 0) << "taken over";
    J("old key").record({u"C"_s});
    EXPECT_EQ(J("new key", {}, "old key").sentBefore(), 2) << "its own rows stand";

    // A journal that cannot be read (a pipe under its name) is named, and lets go of its lock.
    const QString pipe = journalOf("unread");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const QString failure = failureOf([&] { J("unread"); });
        EXPECT_TRUE(failure.endsWith(u": Illegal seek. הדיוור נעצר כדי שאף נמען לא יקבל את ההודעה פעמיים."_s))
            << attempt << ' ' << failure.toStdString();
    }
}

// The connections of one run share it: the second message fails while the third is in hand on
// the other connection, which the server accepts a little later.
struct FailureBesideAnother {
    std::mutex mutex;
    std::condition_variable changed;
    bool thirdInHand = false;
    bool secondFailed = false;
};

struct ScriptedTransport : MailTransport {
    explicit ScriptedTransport(std::shared_ptr<FailureBesideAnother> shared) : script(std::move(shared)) {}
    std::shared_ptr<FailureBesideAnother> script;
    QList<RefusedRecipient> send(const QString&, const QStringList& envelope, const QByteArray&,
                                 const QByteArray&) override
    {
        std::unique_lock lock(script->mutex);
        if (envelope.front().startsWith(u"m02"_s)) {
            script->changed.wait(lock, [&] { return script->thirdInHand; });
            script->secondFailed = true;
            script->changed.notify_all();
            throw Failure(u"the server went away"_s);
        }
        if (envelope.front().startsWith(u"m03"_s)) {
            script->thirdInHand = true;
            script->changed.notify_all();
            script->changed.wait(lock, [&] { return script->secondFailed; });
            lock.unlock();
            QThread::msleep(200);
        }
        return {};
    }
};

// The journal's failure is the one the sending ends with, also after another connection's (the
// fourth message finds the second's connection failed): what it could not record would go again.
TEST_F(EmailCampaignTest, AJournalsFailureIsToldBeforeAnotherConnectionsEarlierOne)
{
    const auto script = std::make_shared<FailureBesideAnother>();
    MailSending sending([script] { return std::make_unique<ScriptedTransport>(script); }, 2, 0, stop,
                        [](const OutgoingMail& mail, const MailAnswer&) {
                            if (mail.envelope.front().startsWith(u"m03"_s))
                                throw Failure(u"the journal is full"_s);
                        });
    EXPECT_EQ(failureOf([&] {
                  try {
                      for (const QString& to : {u"m01@x"_s, u"m02@x"_s, u"m03@x"_s, u"m04@x"_s})
                          sending.submit({u"me@x"_s, {to}, {}, {}, 0, {}, {}});
                      sending.finish();
                  } catch (...) {
                      sending.settle();
                      sending.rethrowUnrecorded();
                      throw;
                  }
              }),
              u"the journal is full"_s);
}

// Each fault alone, then all at once; ten connections are taken.
TEST_F(EmailCampaignTest, EveryFaultOfTheOptionsIsNamedAndAllComeInOneBoxBeforeAnythingIsSent)
{
    using O = MailingOptions;
    const QString missing = path(u"missing.html"_s);
    const QString logo = path(u"logo.png"_s);
    const auto groupOutOfRange = [](const QString& size) {
        return u"הערך %1 בשדה \"דיוור בקבוצות של\" מחוץ לתחום המותר: 1 עד 32767."_s.arg(isolated(size));
    };
    const std::pair<std::function<void(O&)>, QString> cases[] = {
        {[&](O& o) { o.emailAttachFile = missing; },
         u"הקובץ המצורף אינו נמצא: \"%1\" (בשדה \"קובץ מצורף\")."_s.arg(isolated(missing))},
        {[&](O& o) { o.emailAttachFile = folder(); },
         u"הקובץ המצורף אינו נמצא: \"%1\" (בשדה \"קובץ מצורף\")."_s.arg(isolated(folder()))},
        {[&](O& o) { o.emailHtmlBody = missing; },
         u"הקובץ לגוף ההודעה אינו נמצא: \"%1\" (בשדה \"קובץ לגוף ההודעה\")."_s.arg(isolated(missing))},
        {[](O& o) { o.emailFrom = u" "_s; }, u"חובה לציין כתובת השולח (בשדה \"הודעה מאת\")."_s},
        {[](O& o) { o.emailFrom = u"Dana <d@x.test>"_s; },
         u"כתובת השולח \"%1\" אינה כתובת דואר אלקטרוני תקינה (בשדה \"הודעה מאת\")."_s.arg(
             isolated(u"Dana <d@x.test>"_s))},
        {[](O& o) { o.emailSubject.clear(); }, u"חובה לציין נושא להודעה (בשדה \"נושא ההודעה\")."_s},
        {[](O& o) { o.emailMethod = 2, o.emailToMain = u" "_s; },
         u"חובה לציין נמען ראשי בשיטה זו (בשדה \"נמען ראשי\")."_s},
        {[](O& o) { o.emailMethod = 2, o.emailToMain = u"lakohot"_s; },
         u"הנמען הראשי \"%1\" אינו כתובת דואר אלקטרוני תקינה (בשדה \"נמען ראשי\")."_s.arg(isolated(u"lakohot"_s))},
        {[](O& o) { o.emailToMain.clear(); }, QString()},
        {[](O& o) { o.emailMethod = 2, o.emailGroupSize = u"0"_s; }, groupOutOfRange(u"0"_s)},
        {[](O& o) { o.emailMethod = 2, o.emailGroupSize = u"-3"_s; }, groupOutOfRange(u"-3"_s)},
        {[](O& o) { o.emailMethod = 2, o.emailGroupSize = u"0.4"_s; }, groupOutOfRange(u"0.4"_s)},
        {[](O& o) { o.emailMethod = 2, o.emailGroupSize = u"32768"_s; }, groupOutOfRange(u"32768"_s)},
        {[](O& o) { o.emailMethod = 2, o.emailGroupSize = u"32767"_s; }, QString()},
        {[](O& o) { o.smtpPort = u"port"_s; },
         u"הערך \"%1\" בשדה \"פורט\" אינו מספר. יש לתקן אותו ולהפעיל שוב."_s.arg(isolated(u"port"_s))},
        {[](O& o) { o.smtpServer = u" "_s; }, u"חובה לציין שרת דואר יוצא (בשדה \"שרת\")."_s},
        {[](O& o) { o.emailSubject = u"שלום {{Nope}}"_s; }, u"שדה לא מוכר בהודעה: {{Nope}}"_s},
        {[](O& o) { o.emailSubject = u"שלום {{CardName}}"_s, o.emailMethod = 2; },
         u"בדיוור בקבוצות נשלחת הודעה אחת לכל קבוצה, ולכן אין בה שדות מיזוג ({{...}}). יש לבחור דיוור נפרד לכל נמען או "
         "להסיר את השדות מההודעה."_s},
        {[&](O& o) { o.emailHtmlBody = fileWith(u"body.html"_s, "<img src=\"logo.png\">"); },
         u"התמונה \"%1\" שבגוף ההודעה אינה נמצאת."_s.arg(isolated(logo))},
        {[](O& o) { o.advertisement = true; },
         u"הודעה פרסומית חייבת לכלול דרך להסרה: יש למלא את השדה \"כתובת להסרה\"."_s},
        {[](O& o) { o.advertisement = true, o.unsubscribe = u"javascript:alert(1)"_s; },
         u"הכתובת להסרה \"%1\" אינה כתובת mailto: או https: תקינה (בשדה \"כתובת להסרה\")."_s.arg(
             isolated(u"javascript:alert(1)"_s))},
        {[](O& o) { o.advertisement = true, o.unsubscribe = u"https://x.test/u?c={{CardCode}}"_s; },
         u"הכתובת להסרה זהה לכל הנמענים, ולכן אין בה שדות מיזוג ({{...}}) (בשדה \"כתובת להסרה\")."_s},
        {[](O& o) { o.advertisement = true, o.unsubscribe = u"mailto:a@b.test?subject="_s + QString(877, u'x'); },
         u"הכתובת להסרה ארוכה מדי לכותרת ההודעה: עד 900 תווים, כשכל אות עברית נספרת כשישה (בשדה \"כתובת להסרה\")."_s},
        {[](O& o) { o.advertisement = true, o.unsubscribe = u"mailto:a@b.test?subject="_s + QString(876, u'x'); },
         QString()},
        {[](O& o) { o.smtpConnections = u"11"_s; },
         u"הערך %1 בשדה \"חיבורים בו-זמנית\" מחוץ לתחום המותר: 1 עד 10."_s.arg(isolated(u"11"_s))},
        {[](O& o) { o.smtpConnections = u"10"_s; }, QString()},
    };
    for (const auto& [change, refusal] : cases) {
        O changed = options;
        change(changed);
        EXPECT_EQ(emailRefusals(changed), refusal.isEmpty() ? QStringList() : QStringList{refusal})
            << refusal.toStdString();
    }

    SmtpSink sink;
    options.emailFrom.clear();
    options.emailSubject.clear();
    send(sink);
    EXPECT_EQ(messages.boxes,
              (QList<Box>{{u"critical"_s, u"שגיאה"_s,
                           u"חובה לציין כתובת השולח (בשדה \"הודעה מאת\").\nחובה לציין נושא להודעה (בשדה "
                           "\"נושא ההודעה\")."_s}}));
    EXPECT_EQ(sink.connections(), 0);
}

// Also: a server that puts a recipient off (4xx) costs that recipient as one that refuses does;
// the transport hands both back alike.
TEST_F(EmailCampaignTest, AddressesAndNamesComeFromTheContactTheCardOrTheAddressAndBadOnesAreDroppedAndListed)
{
    cards(u"A1"_s, u"A9"_s);
    SmtpSink sink(sinkWith([](auto& o) { o.refused = {u"refuse@a5.test"_s}; }));
    EXPECT_EQ(send(sink), withDroppedFile(sent(5, 2) + u" ל-1 נמענים אין כתובת דואר אלקטרוני."_s));
    EXPECT_EQ(delivery.reached, 5);
    EXPECT_EQ(delivery.ending, Delivery::Ending::Completed);
    EXPECT_FALSE(state.StopRequested);
    EXPECT_EQ(sortedTo(sink.messages()),
              (QStringList{u"\"Evil  Bcc: spy@evil.test\" <hostile@a6.test>"_s,
                           u"\"noname@a4.test\" <noname@a4.test>"_s, u"Contact Eight <fallback@a8.test>"_s,
                           u"דנה כהן <dana@a1.test>"_s, u"כרטיס \"שלוש\" <plain@a3.test>"_s}));
    EXPECT_FALSE(addressesOf(sink.messages()).contains(u"spy@evil.test"_s));
    std::sort(messages.boxes.begin(), messages.boxes.end(),
              [](const Box& a, const Box& b) { return a.text.size() < b.text.size(); });
    EXPECT_EQ(
        messages.boxes,
        (QList<Box>{{u"exclamation"_s, {}, u"Cannot resolve address 'חמש<refuse@a5.test>'"_s},
                    {u"exclamation"_s, {}, u"Cannot resolve address 'שבע<x@a7.test>\r\nRCPT TO:<spy@evil.test>'"_s}}));
    EXPECT_EQ(readFile(DroppedRecipients::path()),
              "\xEF\xBB\xBF"
                  + u"CardCode,Contact,Address,Reason\r\n"
                    "A5,,refuse@a5.test,550 5.1.1 <refuse@a5.test>: Recipient address rejected\r\n"
                    "A7,,\"x@a7.test>\r\nRCPT TO:<spy@evil.test\",הכתובת אינה כתובת דואר אלקטרוני תקינה\r\n"_s.toUtf8())
        << "a field with a line break is quoted";

    SmtpSink clean;
    cards(u"M01"_s, u"M02"_s);
    options.emailSubject = u"קוד {{CardCode}}"_s;
    EXPECT_EQ(send(clean), sent(2, 0));
    QStringList subjects;
    for (const ReceivedMail& mail : clean.messages())
        subjects << decodedHeader(mail.header("Subject"));
    subjects.sort();
    EXPECT_EQ(subjects, (QStringList{u"קוד M01"_s, u"קוד M02"_s})) << "each recipient's own fields";
    EXPECT_FALSE(QFile::exists(DroppedRecipients::path())) << "the list always speaks of the last run";
}

// A rate spaces the messages evenly; a stop while a message waits for its turn ends the run with
// that message neither sent nor counted as got past.
TEST_F(EmailCampaignTest, ARateSpacesTheMessagesAndAStopWhileOneWaitsLeavesItUnsent)
{
    cards(u"M01"_s, u"M05"_s);
    options.smtpRate = u"600"_s;
    SmtpSink paced;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(send(paced), sent(5, 0));
    EXPECT_GE(clock.elapsed(), 400) << "five messages a tenth of a second apart";

    options.smtpRate = u"1"_s;
    EXPECT_EQ(messagesOfARun(30), 1);
    EXPECT_EQ(delivery.ending, Delivery::Ending::Stopped);
    EXPECT_EQ(delivery.handled, 1);
    EXPECT_EQ(journal().size(), 1);
}

// A server that goes away, or the stop flag in the middle of a group, leaves a journal of exactly
// the recipients of the accepted messages; the rerun asks: Cancel sends nothing and keeps the
// journal, No starts over, Yes goes on without those who had it.
TEST_F(EmailCampaignTest, AStoppedRunKeepsItsJournalAndTheRerunGoesOnStartsOverOrSendsNothing)
{
    groupsOf(u"20"_s);
    {
        SmtpSink sink(sinkWith([](auto& o) { o.acceptLimit = 2; }));
        send(sink);
        EXPECT_EQ(sink.messages().size(), 2);
    }
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0].title, u"תקלה"_s);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(u"שרת הדואר היוצא \u2068127.0.0.1:"_s)) << messages.boxes[0];
    EXPECT_TRUE(state.StopRequested);
    EXPECT_EQ(journal().size(), 40) << "exactly the recipients of the accepted messages";
    state.StopRequested = false;
    writeFile(DroppedRecipients::path(), "the earlier run's list");
    SmtpSink cancelled;
    EXPECT_EQ(send(cancelled), u"ההפצה לא נשלחה. יומן ההפצה הקודמת נשמר: מי שכבר קיבל את ההודעה לא יקבל אותה שוב."_s)
        << "Cancel (or a closed box)";
    EXPECT_EQ(cancelled.connections(), 0);
    EXPECT_EQ(delivery.ending, Delivery::Ending::Unfinished);
    EXPECT_EQ(progress.reports.last().text, QString());
    EXPECT_EQ(journal().size(), 40);
    EXPECT_EQ(readFile(DroppedRecipients::path()), QByteArray("the earlier run's list"))
        << "a run that went through nobody has nothing to say of the earlier one's recipients";
    options.selectAccount = true;
    replaceSelectedCards(state, {u"M41"_s});
    rerunAnswering(FakeMessages::Answer::Yes);
    EXPECT_EQ(messagesOfARun(), 1);
    EXPECT_EQ(QDir(journalFolder()).entryList({u"*.journal"_s}).size(), 2) << "the list's beside the campaign's";
    options.selectAccount = false;
    rerunAnswering(FakeMessages::Answer::No);
    EXPECT_EQ(messagesOfARun(), 3) << "No sends to everyone again";
    EXPECT_TRUE(journal().isEmpty());

    EXPECT_EQ(messagesOfARun(25), 1) << "the five of the partly filled group are not sent";
    EXPECT_EQ(delivery.handled, 20) << "nor counted as got past";
    EXPECT_EQ(progress.reports.last().text, u"הדיוור הסתיים"_s);
    EXPECT_EQ(journal().size(), 20);
    rerunAnswering(FakeMessages::Answer::Yes);
    messages.boxes.clear();
    SmtpSink rest;
    EXPECT_EQ(send(rest), sent(2, 0) + u" 20 נמענים כבר קיבלו אותה בהפצה הקודמת."_s);
    EXPECT_EQ(messages.boxes.value(0),
              (Box{u"yes/no/cancel"_s, u"שאלה"_s,
                   u"ההפצה הקודמת של הודעה זו נעצרה אחרי 20 נמענים. להמשיך מהמקום שבו נעצרה?\nכן: להמשיך, בלי לשלוח "
                   "שוב למי שכבר קיבל. לא: להתחיל מחדש ולשלוח לכולם. ביטול: לא לשלוח דבר עכשיו."_s}));
    QSet<QString> restAddresses = addressesOf(rest.messages());
    restAddresses.remove(options.emailToMain);
    EXPECT_EQ(restAddresses.size(), 25);
    for (const ReceivedMail& mail : rest.messages()) {
        for (const QString& address : restAddresses)
            EXPECT_FALSE(mail.data.contains(address.toUtf8()))
                << "a group goes in blind copy: " << address.toStdString();
    }
    EXPECT_TRUE(journal().isEmpty());

    // Another message, selection or company is another campaign, which asks nothing; the same
    // recipients in another order, or a main recipient that single messages do not go to, are
    // the same campaign, which asks how to go on.
    options.emailMethod = 1;
    messagesOfARun(1);
    EXPECT_FALSE(journal().isEmpty()) << "a stopped campaign to ask about";
    state.StopRequested = false;
    engine->createDatabase(u"mail2"_s, handMadeCompany(900000, mailCards()));
    const MailingOptions kept = options;
    const SessionState keptState = state;
    const QList<std::pair<std::function<void()>, bool>> changes
        = {{[&] { options.emailSubject += u"!"_s; }, false},
           {[&] { options.toCard = u"M44"_s; }, false},
           {[&] { state.ConnDataBase = u"mail2"_s; }, false},
           {[&] { options.sortBy = 2, options.sortDir = 1; }, true},
           {[&] { options.emailToMain = u"other@pelmar.test"_s; }, true}};
    for (const auto& [change, asks] : changes) {
        options = kept;
        state = keptState;
        change();
        messages.boxes.clear();
        messagesOfARun();
        EXPECT_EQ(messages.boxes.value(0).kind == u"yes/no/cancel"_s, asks) << messages.boxes.value(0);
    }
}

}  // namespace
}  // namespace pelmar::test

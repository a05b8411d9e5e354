#include "options/OptionBindings.h"
#include "settings/SettingsStore.h"
#include "support/Fakes.h"
#include "support/Isolated.h"
#include "support/KeyringDaemon.h"

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The passwords of the options against a GNOME keyring of the test program's own, or in a
// session without a bus. The keyring outlives the tests: each names servers of its own.
class PasswordStoreTest : public Isolated {
protected:
    void TearDown() override
    {
        KeyringDaemon::forget();
        Isolated::TearDown();
    }

    void set(const QString& key, const QString& value) { store.setValue(kPelmarApp, kParamsSection, key, value); }
    QString get(const QString& key) const { return store.value(kPelmarApp, kParamsSection, key, u"<none>"_s); }
    QByteArray file() const { return readFile(store.filePath(kPelmarApp)); }
    void mail(const QString& server, const QString& user, const QString& password)
    {
        options.smtpServer = server;
        options.smtpUser = user;
        options.smtpPassword = password;
    }
    void save()
    {
        SetGetRegParams(1, store, options);
        store.showPasswordNotice(messages);
    }

    KeyringDaemon& keyring = KeyringDaemon::instance();
    SettingsStore store{configFolder()};
    MailingOptions options;
    FakeMessages messages;
};

TEST_F(PasswordStoreTest, WithAKeyringEachPasswordIsKeptThereUnderItsUserAndServerAndNotInTheFile)
{
    keyring.useKeyring();
    set(u"ConnServer"_s, u"db-one,1433"_s);
    set(u"ConnUID"_s, u"sa"_s);
    set(u"ConnPWD"_s, u"p;a}s's ש"_s);
    mail(u"mail-one"_s, u"shivuk"_s, u"smtp secret"_s);
    options.smsGateway = u"http://sms-one/cgi-bin/sendsms"_s;
    options.smsUser = u"pelmar"_s;
    options.smsPassword = u"sms secret"_s;
    save();
    EXPECT_EQ(keyring.lookup(u"ConnPWD:sa@db-one,1433"_s), u"p;a}s's ש"_s);
    EXPECT_EQ(keyring.lookup(u"SmtpPassword:shivuk@mail-one"_s), u"smtp secret"_s);
    EXPECT_EQ(keyring.lookup(u"SmsPassword:pelmar@http://sms-one/cgi-bin/sendsms"_s), u"sms secret"_s);
    for (const char* secret : {"p;a}s", "smtp secret", "sms secret"})
        EXPECT_FALSE(file().contains(secret)) << secret;
    EXPECT_TRUE(file().contains("ConnPWD=\n")) << file().toStdString();
    EXPECT_TRUE(messages.boxes.isEmpty());

    MailingOptions loaded;
    SetGetRegParams(2, store, loaded);
    EXPECT_EQ(loaded.smtpPassword, u"smtp secret"_s);
    EXPECT_EQ(loaded.smsPassword, u"sms secret"_s);
    mail(u"mail-one"_s, {}, {});  // the server no longer asks for a login
    save();
    EXPECT_EQ(keyring.lookup(u"SmtpPassword:shivuk@mail-one"_s), QString()) << "emptied with its user, it leaves too";
    EXPECT_EQ(get(u"ConnPWD"_s), u"p;a}s's ש"_s);
    set(u"ConnPWD"_s, {});
    EXPECT_EQ(keyring.lookup(u"ConnPWD:sa@db-one,1433"_s), QString()) << "an emptied password leaves the keyring";
    EXPECT_EQ(get(u"ConnPWD"_s), QString());

    set(u"ConnServer"_s, u"db-two-a"_s);
    set(u"ConnPWD"_s, u"first"_s);
    set(u"ConnServer"_s, u"db-two-b"_s);
    set(u"ConnPWD"_s, u"second"_s);
    EXPECT_EQ(get(u"ConnPWD"_s), u"second"_s);
    set(u"ConnServer"_s, u"db-two-a"_s);
    EXPECT_EQ(get(u"ConnPWD"_s), u"first"_s) << "two companies on two servers keep two passwords";
}

// A file written by an earlier version, or by a save where no keyring ran after one where it did.
TEST_F(PasswordStoreTest, APasswordInTheFileIsReadBeforeTheKeyringsAndTheNextSaveMovesItThere)
{
    keyring.useKeyring();
    set(u"SmtpServer"_s, u"mail-three"_s);
    set(u"SmtpUser"_s, u"me"_s);
    set(u"SmtpPassword"_s, u"stale"_s);
    ASSERT_EQ(keyring.lookup(u"SmtpPassword:me@mail-three"_s), u"stale"_s);
    writeFile(store.filePath(kPelmarApp),
              "[Params]\nConnServer=db-three\nConnUID=sa\nConnPWD=old-db\n"
              "SmtpServer=mail-three\nSmtpUser=me\nSmtpPassword=old-mail\n");
    SetGetRegParams(2, store, options);
    EXPECT_EQ(options.smtpPassword, u"old-mail"_s);
    EXPECT_EQ(get(u"ConnPWD"_s), u"old-db"_s);
    save();
    EXPECT_FALSE(file().contains("old-")) << file().toStdString();
    EXPECT_EQ(keyring.lookup(u"SmtpPassword:me@mail-three"_s), u"old-mail"_s);
    EXPECT_EQ(keyring.lookup(u"ConnPWD:sa@db-three"_s), u"old-db"_s)
        << "the database's too, which the page never shows";
    EXPECT_EQ(get(u"ConnPWD"_s), u"old-db"_s);
}

// A password read as nothing, here because another window stored it after this one read its
// options (as when the keyring was locked at the reading), is not removed by saving them unchanged.
TEST_F(PasswordStoreTest, SavingAPasswordThatWasReadAsNothingLeavesTheKeyringsAlone)
{
    keyring.useKeyring();
    mail(u"mail-six"_s, u"me"_s, {});
    save();
    SetGetRegParams(2, store, options);
    SettingsStore(configFolder()).setValue(kPelmarApp, kParamsSection, u"SmtpPassword"_s, u"set elsewhere"_s);
    save();
    EXPECT_EQ(keyring.lookup(u"SmtpPassword:me@mail-six"_s), u"set elsewhere"_s);
    SetGetRegParams(2, store, options);
    ASSERT_EQ(options.smtpPassword, u"set elsewhere"_s);
    options.smtpPassword.clear();
    save();
    EXPECT_EQ(keyring.lookup(u"SmtpPassword:me@mail-six"_s), QString()) << "one emptied after it was read goes";
    const auto elsewhere = [this](const QString& password) {
        SettingsStore other(configFolder());
        other.value(kPelmarApp, kParamsSection, u"SmtpPassword"_s, {});
        other.setValue(kPelmarApp, kParamsSection, u"SmtpPassword"_s, password);
    };
    elsewhere(u"set again"_s);
    save();
    EXPECT_EQ(keyring.lookup(u"SmtpPassword:me@mail-six"_s), u"set again"_s) << "nor what was stored after that";
    SetGetRegParams(2, store, options);
    elsewhere({});
    SetGetRegParams(2, store, options);
    elsewhere(u"set a third time"_s);
    save();
    EXPECT_EQ(keyring.lookup(u"SmtpPassword:me@mail-six"_s), u"set a third time"_s)
        << "nor one shown, then read as nothing";
    mail(u"mail-seven"_s, u"me"_s, u"typed here"_s);
    save();
    options.smtpPassword.clear();
    save();
    EXPECT_EQ(keyring.lookup(u"SmtpPassword:me@mail-seven"_s), QString()) << "and one emptied after it was saved";
}

TEST_F(PasswordStoreTest, WithoutABusPasswordsStayInTheFileAndTheFirstSaveSaysSoOnce)
{
    mail(u"mail-four"_s, {}, u"in the file"_s);
    const QList<FakeMessages::Box> notice{
        {u"information"_s, u"הודעה"_s, u"אין מחזיק סיסמאות פעיל; הסיסמה נשמרה בקובץ ההגדרות"_s}};
    save();
    EXPECT_TRUE(file().contains("SmtpPassword=in the file")) << file().toStdString();
    EXPECT_EQ(messages.boxes, notice);
    save();
    EXPECT_EQ(messages.boxes, notice) << "said once";
    EXPECT_TRUE(file().contains("SmtpPassword=in the file")) << "and kept by the next save";
}

TEST_F(PasswordStoreTest, AnAdministratorsFileStoreIsHonouredAlsoWhereAKeyringRuns)
{
    keyring.useKeyring();
    set(u"PasswordStore"_s, u"File"_s);
    mail(u"mail-five"_s, u"me"_s, u"kept in the file"_s);
    save();
    EXPECT_TRUE(file().contains("SmtpPassword=kept in the file"));
    EXPECT_EQ(keyring.lookup(u"SmtpPassword:me@mail-five"_s), QString());
    EXPECT_TRUE(messages.boxes.isEmpty()) << "chosen, not for want of a keyring";
    set(u"PasswordStore"_s, u"keyring"_s);
    save();
    EXPECT_EQ(keyring.lookup(u"SmtpPassword:me@mail-five"_s), u"kept in the file"_s);
    EXPECT_FALSE(file().contains("kept in the file"));
}

}  // namespace
}  // namespace pelmar::test

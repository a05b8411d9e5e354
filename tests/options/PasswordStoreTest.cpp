#include "options/OptionBindings.h"
#include "settings/SettingsStore.h"
#include "support/Fakes.h"
#include "support/Isolated.h"
#include "support/KeyringDaemon.h"

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The passwords of the options against a GNOME keyring of the test program's own. The keyring outlives the tests: each
// names servers of its own.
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

}  // namespace
}  // namespace pelmar::test

#include "settings/SettingsStore.h"

#include "common/BoundedRead.h"
#include "common/Failure.h"
#include "common/Messages.h"
#include "common/UserText.h"
#include "settings/Keyring.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pelmar {

// A password of the options and the settings that say whose it is.
struct StoredPassword {
    QStringView key;
    QStringView server;
    QStringView user;
};

namespace {

// No option is near these; a value or a file past them is a mistake or an attack, not settings.
constexpr qsizetype kValueLimit = 1024 * 1024;
constexpr qint64 kSettingsFileLimit = 64 * kMegabyte;

QString groupKey(const QString& section, const QString& key)
{
    return section + u'/' + key;
}

constexpr StoredPassword kPasswords[] = {{u"ConnPWD", u"ConnServer", u"ConnUID"},
                                         {u"SmtpPassword", u"SmtpServer", u"SmtpUser"},
                                         {u"SmsPassword", u"SmsGateway", u"SmsUser"}};

const StoredPassword* passwordOf(const QString& app, const QString& section, const QString& key)
{
    if (app != kPelmarApp || section != kParamsSection)
        return nullptr;
    const auto* found = std::find_if(std::begin(kPasswords), std::end(kPasswords),
                                     [&](const StoredPassword& s) { return s.key == key; });
    return found == std::end(kPasswords) ? nullptr : found;
}

}  // namespace

SettingsStore::SettingsStore(QString folder) : folder_(std::move(folder))
{}

SettingsStore SettingsStore::forCurrentUser()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return SettingsStore(QDir(config).filePath(QStringLiteral("Pelmar")));
}

QString SettingsStore::filePath(const QString& app) const
{
    return QDir(folder_).filePath(app + QStringLiteral(".conf"));
}

QString SettingsStore::value(const QString& app, const QString& section, const QString& key,
                             const QString& fallback) const
{
    // A password the file holds is newer than the keyring's: every save that reached the keyring
    // emptied it in the file, and one made where no keyring ran (over ssh, say) left it there.
    const StoredPassword* password = passwordOf(app, section, key);
    if (password && keepsPasswordsInKeyring()) {
        const QString name = keyringName(*password, {});
        QString text = fileValue(app, section, key, {});
        if (text.isEmpty())
            text = keyring::read(name).value_or(QString());
        if (!text.isEmpty()) {
            shownPasswords_.insert(name);
            return text;
        }
        // Shown as an empty box now (the keyring locked, or emptied elsewhere): saving the box
        // unchanged must not remove what another window stores there later.
        shownPasswords_.remove(name);
    }
    return fileValue(app, section, key, fallback);
}

QString SettingsStore::fileValue(const QString& app, const QString& section, const QString& key,
                                 const QString& fallback) const
{
    QSettings settings(filePath(app), QSettings::IniFormat);
    const QVariant stored = settings.value(groupKey(section, key), fallback);
    // The INI reader takes an unquoted text with commas for a list.
    return stored.userType() == QMetaType::QStringList ? stored.toStringList().join(u',') : stored.toString();
}

void SettingsStore::checkReadable(const QString& app) const
{
    const QString path = filePath(app);
    if (!QFile::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(u"לא ניתן לקרוא את קובץ ההגדרות %1: %2. יש לתקן את הרשאות הקובץ."_s.arg(isolated(path),
                                                                                              file.errorString()));
    // A file an earlier version or an editor left open to others is closed at its first reading,
    // not only at the next save.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Checked here rather than through QSettings, which parses a file once per process and
    // reports the error to the first reader only.
    const QList<QByteArray> lines = readAtMost(file, kSettingsFileLimit, u"קובץ ההגדרות"_s).split('\n');
    const bool garbled = std::any_of(lines.begin(), lines.end(), [](const QByteArray& line) {
        const QByteArray text = line.trimmed();
        return text.startsWith('[') && !text.contains(']');
    });
    if (garbled)
        throw Failure(u"קובץ ההגדרות %1 פגום ואינו ניתן לקריאה. יש לתקן או למחוק אותו."_s.arg(isolated(path)));
}

bool SettingsStore::contains(const QString& app, const QString& section, const QString& key) const
{
    QSettings settings(filePath(app), QSettings::IniFormat);
    return settings.contains(groupKey(section, key));
}

void SettingsStore::setValue(const QString& app, const QString& section, const QString& key, const QString& text)
{
    setValues(app, section, {{key, text}});
}

void SettingsStore::setValues(const QString& app, const QString& section, const KeyValues& values)
{
    for (const auto& [key, text] : values) {
        if (text.size() > kValueLimit)
            throw Failure(
                u"ההגדרה %1 ארוכה מדי לשמירה: %2 תווים, ומותרים עד %3."_s.arg(key).arg(text.size()).arg(kValueLimit));
    }
    KeyValues inFile = values;
    if (keepsPasswordsInKeyring()) {
        for (auto& [key, text] : inFile) {
            if (const StoredPassword* password = passwordOf(app, section, key))
                text = keepInKeyring(*password, text, values);
        }
    }
    setFileValues(app, section, inFile);
}

// Stores the password in the keyring; returns what the file keeps of it: nothing, or the password
// itself when there is no keyring to keep it.
QString SettingsStore::keepInKeyring(const StoredPassword& password, const QString& text, const KeyValues& saved)
{
    const QString name = keyringName(password, saved);
    if (text.isEmpty()) {
        // The one shown may be under the user and server still stored, where they are emptied or
        // changed with it; what is stored there later is no longer the one shown.
        for (const QString& shown : {name, keyringName(password, {})}) {
            if (shownPasswords_.remove(shown))
                keyring::remove(shown);
        }
        return text;
    }
    shownPasswords_.insert(name);
    if (keyring::write(name, text).isEmpty())
        return {};
    if (!std::exchange(noticeGiven_, true))
        pendingNotice_ = u"אין מחזיק סיסמאות פעיל; הסיסמה נשמרה בקובץ ההגדרות"_s;
    return text;
}

void SettingsStore::movePasswordsToKeyring()
{
    if (!keepsPasswordsInKeyring())
        return;
    KeyValues held;
    for (const StoredPassword& password : kPasswords) {
        const QString key = password.key.toString();
        if (const QString inFile = fileValue(kPelmarApp, kParamsSection, key, {}); !inFile.isEmpty())
            held.append({key, inFile});
    }
    if (!held.isEmpty())
        setValues(kPelmarApp, kParamsSection, held);
}

QString SettingsStore::takePasswordNotice()
{
    return std::exchange(pendingNotice_, {});
}

void SettingsStore::showPasswordNotice(Messages& messages)
{
    if (const QString notice = takePasswordNotice(); !notice.isEmpty())
        messages.information(u"הודעה"_s, notice);
}

bool SettingsStore::keepsPasswordsInKeyring() const
{
    return fileValue(kPelmarApp, kParamsSection, u"PasswordStore"_s, u"keyring"_s).trimmed().toLower() != u"file"_s;
}

// "SmtpPassword:user@server": a password a server and user of its own, so that two companies
// or two mail servers keep two passwords. The server and user are those being saved with it,
// else the stored ones.
QString SettingsStore::keyringName(const StoredPassword& password, const KeyValues& saved) const
{
    const auto current = [&](QStringView key) {
        for (const auto& [savedKey, text] : saved) {
            if (savedKey == key)
                return text;
        }
        return fileValue(kPelmarApp, kParamsSection, key.toString(), {});
    };
    return password.key.toString() + u':' + current(password.user) + u'@' + current(password.server);
}

// One write of the whole file, whatever the number of values: QSettings replaces it atomically.
void SettingsStore::setFileValues(const QString& app, const QString& section, const KeyValues& values)
{
    const QString path = filePath(app);
    checkReadable(app);  // writing would replace what could not be read with defaults
    createPrivateFile(path);
    QSettings settings(path, QSettings::IniFormat);
    for (const auto& [key, text] : values)
        settings.setValue(groupKey(section, key), text);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Failure(u"לא ניתן לשמור את קובץ ההגדרות %1. יש לבדוק שאפשר לכתוב בו ובתיקיה שלו."_s.arg(isolated(path)));
    // The writer keeps the rights of the file it replaces, which may be an older, open one.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The settings writer replaces the file but keeps the permissions of the one it replaces, so a
// file made private before the first write stays private.
void SettingsStore::createPrivateFile(const QString& path) const
{
    if (QFile::exists(path)) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return;
    }
    QDir().mkpath(folder_);
    QFile file(path);
    // Appending: another process may have made and written the file since it was looked for.
    if (!file.open(QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw Failure(u"לא ניתן ליצור את קובץ ההגדרות %1: %2"_s.arg(isolated(path), file.errorString()));
}

}  // namespace pelmar

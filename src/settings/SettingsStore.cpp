#include "settings/SettingsStore.h"

#include "common/Failure.h"
#include "common/UserText.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

QString groupKey(const QString& section, const QString& key)
{
    return section + u'/' + key;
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
    // Checked here rather than through QSettings, which parses a file once per process and
    // reports the error to the first reader only.
    const QList<QByteArray> lines = file.readAll().split('\n');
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
    const QString path = filePath(app);
    checkReadable(app);  // writing would replace what could not be read with defaults
    createPrivateFile(path);
    QSettings settings(path, QSettings::IniFormat);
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
    if (!file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw Failure(u"לא ניתן ליצור את קובץ ההגדרות %1: %2"_s.arg(isolated(path), file.errorString()));
}

}  // namespace pelmar

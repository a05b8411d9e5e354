#include "common/TempFolder.h"

#include "common/Failure.h"
#include "common/PrivateFiles.h"
#include "common/UserText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

[[noreturn]] void refuse(const QString& folder, const QString& reason)
{
    throw Failure(u"לא ניתן להשתמש בתיקיה הזמנית הפרטית %1: %2. יש להגדיר תיקיה אחרת במשתנה Temp."_s.arg(
                      isolated(folder), reason),
                  75);
}

}  // namespace

QString privateFolder(const QString& folder)
{
    QDir().mkpath(QFileInfo(folder).path());
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        refuse(folder, systemReason());
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        refuse(folder, systemReason());
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        refuse(folder, u"זו אינה תיקיה של המשתמש הנוכחי"_s);
    if ((info.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        refuse(folder, systemReason());
    return folder;
}

namespace {

constexpr const char* kTempVariables[] = {"Temp", "TEMP", "TMP", "TMPDIR"};

QString cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/Pelmar"_s;
}

}  // namespace

QString tempFolder()
{
    for (const char* name : kTempVariables) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return privateFolder(cacheFolder() + u"/tmp"_s);
}

void makeTempVariablesAbsolute()
{
    for (const char* name : kTempVariables) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty() && QFileInfo(value).isRelative())
            qputenv(name, QFile::encodeName(QFileInfo(value).absoluteFilePath()));
    }
}

void provideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    try {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(privateFolder(cacheFolder() + u"/runtime"_s)));
    } catch (const Failure&) {
        // Qt then only warns, and the files go to the cache folder all the same.
    }
}

QString tempFile(const QString& name)
{
    return QDir(tempFolder()).filePath(name);
}

}  // namespace pelmar

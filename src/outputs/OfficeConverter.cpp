#include "outputs/OfficeConverter.h"

#include "common/Failure.h"
#include "common/TempFolder.h"
#include "common/UserText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// LibreOffice's first start in a new profile folder takes seconds; a document far less.
constexpr int kStartMs = 180'000;
constexpr int kDocumentMs = 120'000;
constexpr int kEndMs = 40'000;

// Debian's own interpreter: python3-uno is installed for it alone.
const char16_t* const kPython = u"/usr/bin/python3";

const QString& installAdvice()
{
    static const QString advice
        = u"להדפסת מכתבים ולשליחת פקסים יש להתקין את LibreOffice: sudo apt-get install libreoffice-writer-nogui python3-uno"_s;
    return advice;
}

QString converterScript()
{
    QFile file(u":/pelmar/office-converter.py"_s);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

}  // namespace

OfficeConverter::OfficeConverter() = default;

OfficeConverter::~OfficeConverter()
{
    stop();
}

void OfficeConverter::start()
{
    profile_ = std::make_unique<QTemporaryDir>(tempFolder() + u"/pelmar-office-XXXXXX"_s);
    if (!profile_->isValid())
        throw Failure(u"לא ניתן ליצור תיקייה זמנית עבור LibreOffice: "_s + profile_->errorString());
    // A session of its own: LibreOffice and its helpers can then be ended together.
    process_.setChildProcessModifier([] { ::setsid(); });
    process_.setStandardErrorFile(QProcess::nullDevice());
    const QString pipe
        = u"pelmar-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(QFileInfo(profile_->path()).fileName());
    ++starts_;
    process_.start(QString::fromUtf16(kPython), {u"-I"_s, u"-c"_s, converterScript(), profile_->path(), pipe});
    if (!process_.waitForStarted())
        throw Failure(u"לא נמצא python3 של המערכת (%1). "_s.arg(QString::fromUtf16(kPython)) + installAdvice());
    group_ = process_.processId();
    const QString first = answer(kStartMs);
    if (first.startsWith(u"missing "_s))
        throw Failure(u"חסר רכיב של LibreOffice (%1). "_s.arg(first.mid(8)) + installAdvice());
    if (first != u"ready"_s)
        throw Failure(u"LibreOffice לא עלה: "_s + first.section(u' ', 1));
}

// The converter's next line; "failed ..." when it ended or did not answer in time.
QString OfficeConverter::answer(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime())) && !process_.canReadLine()) {
            const bool ended = process_.state() == QProcess::NotRunning;
            stop();
            return ended ? u"failed LibreOffice ended unexpectedly"_s : u"failed LibreOffice did not answer in time"_s;
        }
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
}

void OfficeConverter::convert(const QString& source, const QString& target, Format format)
{
    if (process_.state() != QProcess::Running)
        start();
    // LibreOffice writes into the private profile folder; the whole file then replaces target,
    // readable by its owner only.
    const QString written = profile_->filePath(format == Format::Pdf ? u"converted.pdf"_s : u"converted.docx"_s);
    QFile::remove(written);
    const QJsonObject request{{u"source"_s, QFileInfo(source).absoluteFilePath()},
                              {u"target"_s, written},
                              {u"filter"_s, format == Format::Pdf ? u"writer_pdf_Export"_s : u"MS Word 2007 XML"_s}};
    process_.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    const QString reply = answer(kDocumentMs);
    QString reason = reply.section(u' ', 1);
    if (reply == u"ok"_s) {
        if (QFileInfo(written).size() <= 0)
            reason = u"no file was written"_s;
        else if (::chmod(QFile::encodeName(written).constData(), S_IRUSR | S_IWUSR) == 0
                 && std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) == 0)
            return;
        else
            reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    throw Failure(u"LibreOffice לא הצליח להמיר את המסמך \"%1\": %2"_s.arg(isolated(source), reason));
}

void OfficeConverter::stop()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.closeWriteChannel();
        // LibreOffice ended, the script says "done" and waits to be ended with what is left.
        QDeadlineTimer deadline(kEndMs);
        while (process_.state() == QProcess::Running && !process_.readAll().contains("done")
               && process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {}
    }
    if (group_ > 0)
        ::kill(-static_cast<pid_t>(group_), SIGKILL);
    group_ = 0;
    process_.waitForFinished();
}

}  // namespace pelmar

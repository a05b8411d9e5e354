#include "outputs/OfficeConverter.h"

#include "common/Failure.h"
#include "common/PrivateFiles.h"
#include "common/TempFolder.h"
#include "common/UserText.h"
#include "outputs/ExternalProgram.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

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
constexpr qint64 kSliceMs = 50;  // between two looks at the window

// Debian's own interpreter: python3-uno is installed for it alone.
const char16_t* const kPython = u"/usr/bin/python3";

const QString& installAdvice()
{
    static const QString advice
        = u"להדפסת מכתבים ולשליחת פקסים יש להתקין את LibreOffice: sudo apt-get install python3-uno, ואם אין "
          "במחשב LibreOffice Writer גם libreoffice-writer (או libreoffice-writer-nogui במחשב בלי שולחן עבודה)"_s;
    return advice;
}

// A real folder (not a link to one) of this user's own.
bool isOwnFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::getuid();
}

// Removes the profile folders of converters whose program is gone (killed mid-run): the process
// id in the folder's name is no longer alive. Folders of a running program are left alone, and so
// is anything not a folder of this user's own: in a shared temporary folder another user may
// plant a link under such a name, and removing through it would empty what it leads to.
void removeStaleProfiles()
{
    static const QRegularExpression owned(u"^pelmar-office-(\\d+)-"_s);
    QDir folder(tempFolder());
    for (const QString& name : folder.entryList({u"pelmar-office-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = owned.match(name);
        const pid_t owner = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (isOwnFolder(folder.filePath(name)) && (owner <= 0 || (::kill(owner, 0) != 0 && errno == ESRCH)))
            QDir(folder.filePath(name)).removeRecursively();
    }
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
    removeStaleProfiles();
    profile_ = std::make_unique<QTemporaryDir>(tempFolder() + u"/pelmar-office-%1-XXXXXX"_s.arg(::getpid()));
    if (!profile_->isValid())
        throw Failure(u"לא ניתן ליצור תיקייה זמנית עבור LibreOffice: "_s + profile_->errorString());
    // A session of its own: LibreOffice and its helpers can then be ended together. The script
    // is told when this program dies (SIGTERM), and then ends its whole group.
    startOnItsOwn(process_);
    process_.setStandardErrorFile(QProcess::nullDevice());
    const QString pipe
        = u"pelmar-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(QFileInfo(profile_->path()).fileName());
    ++starts_;
    process_.start(QString::fromUtf16(kPython), {u"-I"_s, u"-c"_s, converterScript(), profile_->path(), pipe});
    if (!process_.waitForStarted())
        throw Failure(u"לא נמצא python3 של המערכת (%1). "_s.arg(isolated(QString::fromUtf16(kPython)))
                      + installAdvice());
    group_ = process_.processId();
    const QString first = answer(kStartMs);
    if (first.startsWith(u"missing "_s))
        throw Failure(u"חסר רכיב של LibreOffice (%1). "_s.arg(first.mid(8)) + installAdvice());
    if (first != u"ready"_s)
        throw Failure(u"תוכנת LibreOffice לא עלתה: "_s + first.section(u' ', 1));
}

// The converter's next line; "failed ..." when it ended or did not answer in time. Waits in
// slices, yielding between them.
QString OfficeConverter::answer(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!process_.canReadLine()) {
        const auto slice = static_cast<int>(std::min<qint64>(deadline.remainingTime(), kSliceMs));
        if (process_.waitForReadyRead(slice) || process_.canReadLine())
            continue;
        const bool ended = process_.state() == QProcess::NotRunning;
        if (ended || deadline.hasExpired()) {
            stop();
            return ended ? u"failed LibreOffice ended unexpectedly"_s : u"failed LibreOffice did not answer in time"_s;
        }
        if (yield_)
            yield_();
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
}

namespace {

// Puts a file LibreOffice wrote in place, whole. Throws the reason.
void putInPlace(const QString& written, const QString& target, const QString& source)
{
    if (QFileInfo(written).size() <= 0)
        throw Failure(u"לא ניתן להמיר ב-LibreOffice את המסמך \"%1\": לא נכתב קובץ."_s.arg(isolated(source)));
    moveIntoPlace(written, target);
}

}  // namespace

void OfficeConverter::send(const QJsonObject& request)
{
    if (process_.state() != QProcess::Running)
        start();
    process_.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    // Out of QProcess's buffer now: without an event loop it would wait there until reply().
    process_.waitForBytesWritten(kDocumentMs);
}

QStringList OfficeConverter::reply(const QString& source)
{
    const QString reply = answer(kDocumentMs);
    if (reply != u"ok"_s && !reply.startsWith(u"ok "_s))
        throw Failure(
            u"לא ניתן להמיר ב-LibreOffice את המסמך \"%1\": %2"_s.arg(isolated(source), reply.section(u' ', 1)));
    return reply.split(u' ', Qt::SkipEmptyParts).mid(1);
}

void OfficeConverter::convert(const QString& source, const QString& target, Format format)
{
    if (process_.state() != QProcess::Running)
        start();
    // LibreOffice writes into the private profile folder; the whole file then replaces target.
    const QString written = profile_->filePath(format == Format::Pdf ? u"converted.pdf"_s : u"converted.docx"_s);
    QFile::remove(written);
    send({{u"source"_s, QFileInfo(source).absoluteFilePath()},
          {u"target"_s, written},
          {u"filter"_s, format == Format::Pdf ? u"writer_pdf_Export"_s : u"MS Word 2007 XML"_s}});
    reply(source);
    putInPlace(written, target, source);
}

QList<int> OfficeConverter::convertBook(const QString& book, int letters, const QStringList& letterPdfs,
                                        const QString& wholePdf)
{
    startBook(book, letters, letterPdfs, wholePdf);
    return finishBook();
}

void OfficeConverter::startBook(const QString& book, int letters, const QStringList& letterPdfs,
                                const QString& wholePdf)
{
    if (process_.state() != QProcess::Running)
        start();
    book_ = {book, letters, letterPdfs, wholePdf};
    QJsonArray outputs;
    for (qsizetype i = 0; i < letterPdfs.size(); ++i)
        outputs.append(profile_->filePath(u"letter-%1.pdf"_s.arg(i + 1)));
    send({{u"source"_s, QFileInfo(book).absoluteFilePath()},
          {u"letters"_s, letters},
          {u"outputs"_s, outputs},
          {u"whole"_s, wholePdf.isEmpty() ? QString() : profile_->filePath(u"book.pdf"_s)}});
}

QList<int> OfficeConverter::finishBook()
{
    const Book book = std::exchange(book_, {});
    const QStringList counts = reply(book.path);
    if (counts.size() != book.letters)
        throw Failure(
            u"לא ניתן להמיר ב-LibreOffice את המסמך \"%1\": המכתבים לא נמצאו בקובץ שהומר."_s.arg(isolated(book.path)));
    for (qsizetype i = 0; i < book.letterPdfs.size(); ++i)
        putInPlace(profile_->filePath(u"letter-%1.pdf"_s.arg(i + 1)), book.letterPdfs[i], book.path);
    if (!book.wholePdf.isEmpty())
        putInPlace(profile_->filePath(u"book.pdf"_s), book.wholePdf, book.path);
    QList<int> pages;
    for (const QString& count : counts)
        pages << count.toInt();
    return pages;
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

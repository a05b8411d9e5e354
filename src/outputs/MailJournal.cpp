#include "outputs/MailJournal.h"

#include "common/Failure.h"
#include "common/PrivateFiles.h"
#include "common/TempFolder.h"
#include "common/UserText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// The line that marks a list's journal done while another run of its campaign is under way. No
// row's line is it: a row's backslashes are doubled.
constexpr char kDoneLine[] = "\\done\n";

// A row as one line of the journal: a line break or a backslash in a name cannot end the line.
QByteArray escapedLine(const QString& row)
{
    QByteArray line;
    for (const char c : row.toUtf8()) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    return line + '\n';
}

// The row's bytes as escapedLine wrote them. Rows are compared as these bytes: a name holding half
// a character (a lone surrogate) is written in a lossy form, and would not compare with the row
// as text.
QByteArray unescapedLine(const QByteArray& line)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            bytes += line[i];
            continue;
        }
        const char next = line[++i];
        bytes += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return bytes;
}

// The first hex digits of the bytes' SHA-256: a journal's name.
QString digestOf(const QByteArray& bytes, int digits)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(digits));
}

Failure runningElsewhere()
{
    return Failure(u"הפצה זו כבר פועלת בתהליך אחר, ולא נשלח דבר כדי שאף נמען לא יקבל את ההודעה פעמיים. אפשר "
                   "להפעיל אותה שוב כשתסתיים."_s);
}

bool sameFile(int fd, const QByteArray& name)
{
    struct stat opened {
    }, named{};
    return ::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

}  // namespace

MailJournal::MailJournal(const QString& folder, const QByteArray& campaign, const QByteArray& part,
                         const QByteArray& earlierKey)
    : wholeCampaign_(part.isEmpty())
{
    try {
        privateFolder(folder);
    } catch (const Failure&) {
        throw Failure(u"לא ניתן ליצור את תיקיית יומני המשלוח \"%1\"."_s.arg(isolated(folder)));
    }
    const QString name = digestOf(campaign, 32);
    path_ = QDir(folder).filePath(name + (wholeCampaign_ ? QString() : u'-' + digestOf(part, 16)) + u".journal"_s);
    // Every run of the campaign, for all of it or for a part, holds the campaign's lock: two at
    // once would both send to whoever both reach.
    lockPath_ = QDir(folder).filePath(name + u".lock"_s);
    campaignLock_ = openLocked(lockPath_);
    // A constructor that throws runs no destructor: the locks would stay taken until the process
    // ends, and every later run of the campaign would be told it runs elsewhere.
    try {
        if (!earlierKey.isEmpty())
            takeOver(QDir(folder), digestOf(earlierKey, 32), name);
        fd_ = openLocked(path_);
        readEarlierRows();
        readOtherJournals(QDir(folder), name);
    } catch (...) {
        if (fd_ >= 0)
            ::close(fd_);
        ::close(campaignLock_);
        throw;
    }
}

MailJournal::~MailJournal()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (campaignLock_ >= 0)
        ::close(campaignLock_);
}

// Renames the journals of the campaign's earlier key to the campaign's, with its lock held.
void MailJournal::takeOver(const QDir& folder, const QString& earlier, const QString& campaign)
{
    const QFileInfoList own = folder.entryInfoList({campaign + u"*.journal"_s}, QDir::Files);
    if (earlier == campaign
        || std::any_of(own.begin(), own.end(), [](const QFileInfo& file) { return file.size() > 0; }))
        return;
    const QByteArray lockName = QFile::encodeName(folder.filePath(earlier + u".lock"_s));
    const int lock = ::open(lockName.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    const auto closeLock = qScopeGuard([lock] {
        if (lock >= 0)
            ::close(lock);
    });
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0)
        throw runningElsewhere();  // a run of the earlier version
    for (const QString& name : folder.entryList({earlier + u"*.journal"_s}, QDir::Files)) {
        const QString renamed = campaign + name.mid(earlier.size());
        if (::rename(QFile::encodeName(folder.filePath(name)).constData(),
                     QFile::encodeName(folder.filePath(renamed)).constData())
            != 0)
            failAt(folder.filePath(name), systemReason());
    }
    ::unlink(lockName.constData());
}

// Opens the file and takes its lock. A run that finished meanwhile removed the journal it
// locked, so the lock only counts while the name still leads to the locked file.
int MailJournal::openLocked(const QString& path) const
{
    const QByteArray name = QFile::encodeName(path);
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            failAt(path, systemReason());
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            const QString reason = systemReason();
            ::close(fd);
            if (held)
                throw runningElsewhere();
            failAt(path, reason);
        }
        if (sameFile(fd, name))
            return fd;
        ::close(fd);
    }
}

void MailJournal::readEarlierRows()
{
    QByteArray bytes;
    char buffer[65536];
    for (ssize_t size; (size = ::pread(fd_, buffer, sizeof buffer, bytes.size())) != 0;) {
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0)
            fail(systemReason());
        bytes.append(buffer, size);
    }
    // A write cut short (a full disk) leaves a line without its end, which no row is: it goes, so
    // that the next row written starts a line of its own.
    if (const qsizetype whole = bytes.lastIndexOf('\n') + 1; whole < bytes.size()) {
        if (::ftruncate(fd_, whole) != 0)
            fail(systemReason());
        bytes.truncate(whole);
    }
    countEarlierRows(bytes);
}

void MailJournal::readOtherJournals(const QDir& folder, const QString& campaign)
{
    for (const QString& name : folder.entryList({campaign + u"*.journal"_s}, QDir::Files)) {
        const QString path = folder.filePath(name);
        if (path == path_)
            continue;
        QFile other;
        QByteArray lines;
        if (openPrivateRead(other, path))
            lines = other.readAll();
        if (!other.isOpen() || other.error() != QFileDevice::NoError)
            throw Failure(u"לא ניתן לקרוא את יומן המשלוח \"%1\" של הפצה אחרת של הודעה זו. הדיוור נעצר כדי שאף "
                          "נמען לא יקבל את ההודעה פעמיים."_s.arg(isolated(path)));
        lines.truncate(lines.lastIndexOf('\n') + 1);  // a line a write cut short is no row
        countEarlierRows(lines);
        if (lines.isEmpty() || lines == kDoneLine)
            continue;  // one of a run that sent nothing says nothing
        others_ << path;
        othersUnderWay_ = othersUnderWay_ || !lines.endsWith('\n' + QByteArray(kDoneLine));
    }
}

void MailJournal::countEarlierRows(const QByteArray& lines)
{
    for (const QByteArray& line : lines.split('\n')) {
        if (!line.isEmpty() && line + '\n' != kDoneLine) {
            ++earlier_[unescapedLine(line)];
            ++sentBefore_;
        }
    }
}

bool MailJournal::takeSentBefore(const QString& row)
{
    const auto found = earlier_.find(row.toUtf8());
    if (found == earlier_.end() || found.value() == 0)
        return false;
    --found.value();
    return true;
}

void MailJournal::startOver()
{
    earlier_.clear();
    sentBefore_ = 0;
    earlierRowsToGo_ = true;
}

// A run for everyone that starts over starts the campaign over; one for a list, its list.
void MailJournal::forgetEarlierRows()
{
    if (::ftruncate(fd_, 0) != 0)
        failUnrecorded(systemReason());
    if (!wholeCampaign_)
        return;
    for (const QString& other : std::as_const(others_))
        ::unlink(QFile::encodeName(other).constData());
    others_.clear();
    othersUnderWay_ = false;
}

void MailJournal::record(const QStringList& rows)
{
    QByteArray lines;
    for (const QString& row : rows)
        lines += escapedLine(row);
    const std::lock_guard lock(writing_);
    if (std::exchange(earlierRowsToGo_, false))
        forgetEarlierRows();
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    for (qsizetype done = 0; done < lines.size();) {
        const ssize_t written = ::write(fd_, lines.constData() + done, static_cast<size_t>(lines.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // The rows written whole stay; a torn one goes, so that another connection's rows
            // written after it start a line of their own.
            const QString reason = systemReason();
            if (before >= 0)
                (void)::ftruncate(fd_, before + (done > 0 ? lines.lastIndexOf('\n', done - 1) + 1 : 0));
            failUnrecorded(reason);
        }
        done += written;
    }
    // On the disk before the next message goes: a machine that loses its power then sends again
    // only the messages in hand, not those of the last half minute. The rows are in the file.
    if (::fdatasync(fd_) != 0)
        fail(systemReason());
}

void MailJournal::finish()
{
    if (wholeCampaign_ || !othersUnderWay_) {
        // The campaign is done: no journal of it is left, and no lock is needed for one.
        const QStringList gone = QStringList(others_) << path_ << lockPath_;
        for (const QString& path : gone)
            ::unlink(QFile::encodeName(path).constData());
    } else {
        // Kept, for the run under way and the later ones to skip whoever this one reached; a
        // mark that fails to be written only keeps the journal longer.
        (void)!::write(fd_, kDoneLine, sizeof kDoneLine - 1);
    }
    ::close(fd_);
    fd_ = -1;
    ::close(campaignLock_);
    campaignLock_ = -1;
}

void MailJournal::fail(const QString& reason) const
{
    failAt(path_, reason);
}

// The rows are of a message already sent: a run that goes on from the journal sends it again.
void MailJournal::failUnrecorded(const QString& reason) const
{
    throw Failure(u"לא ניתן לכתוב ביומן המשלוח \"%1\": %2. הודעות שנשלחו זה עתה לא נרשמו בו, ולכן המשך הדיוור ישלח "
                  "אותן שוב. הדיוור נעצר כדי שלא יישלחו הודעות נוספות בלי רישום."_s.arg(isolated(path_), reason));
}

void MailJournal::failAt(const QString& path, const QString& reason)
{
    throw Failure(u"לא ניתן לכתוב ביומן המשלוח \"%1\": %2. הדיוור נעצר כדי שאף נמען לא יקבל את ההודעה פעמיים."_s.arg(
        isolated(path), reason));
}

QString MailJournal::userFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(u"Pelmar/mail-journal"_s);
}

}  // namespace pelmar

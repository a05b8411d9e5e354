#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryFile>

namespace pelmar {

// Files that hold names and addresses: readable by their owner only (0600), and opened so that a
// link another user planted under the name is never followed, also in a folder others can write.

// A whole file or none. The bytes go to a new temporary file beside the target, which replaces
// the target by rename only on commit(): until then the previous file stays whole, and a writer
// destroyed without commit() (a failed or interrupted run) removes its temporary file. A link
// at the target's name is replaced itself, never written through. Of two writers of one target,
// the later commit wins whole. Every failure throws Failure with the system's reason.
class AtomicFile {
public:
    explicit AtomicFile(const QString& path);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(QByteArrayView bytes);
    // Puts the file in place; a second call does nothing. Synced, the bytes reach the disk before
    // the file takes the name (what a user keeps); unsynced is for work files made again by the
    // next run, where a flush a file would cost more than the file.
    enum class Sync { Synced, Unsynced };
    void commit(Sync sync = Sync::Synced);
    QString path() const { return path_; }

private:
    [[noreturn]] void fail(const QString& reason) const;

    QString path_;
    QTemporaryFile file_;
};

// Writes bytes as the whole file at path through AtomicFile.
void writeFileAtomically(const QString& path, const QByteArray& bytes,
                         AtomicFile::Sync sync = AtomicFile::Sync::Synced);

// Gives a finished file of ours (written whole under another name) the target's name, readable by
// its owner only: renamed when both are on one file system, else copied through AtomicFile and
// then removed. Throws Failure with the system's reason.
void moveIntoPlace(const QString& written, const QString& target);

// Opens path for appending, creating it 0600. A link at the name is removed first (the link,
// never what it points at). False when the file cannot be opened or is not a regular file of
// this user's own (another user's file or pipe planted under the name).
bool openPrivateAppend(QFile& file, const QString& path);
// Opens path for reading when it is a regular file of this user's own, never through a link and
// never waiting on a pipe; false otherwise.
bool openPrivateRead(QFile& file, const QString& path);

// Opens the lock file at path (made 0600, a link at the name not followed) and takes its
// exclusive lock: operation is LOCK_EX to wait for it, LOCK_EX | LOCK_NB not to. Returns the
// descriptor, which holds the lock until it is closed (and never passes to a started program);
// -1 with errno set when the file cannot be opened or the lock not taken.
int openLockFile(const QString& path, int operation);

// The reason of the last failed system call, as the system words it ("No space left on device").
QString systemReason();

}  // namespace pelmar

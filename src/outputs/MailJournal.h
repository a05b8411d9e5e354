#pragma once

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>

namespace pelmar {

// What a campaign has already sent, kept on disk so that a campaign stopped, failed or killed
// half-way can go on without sending anyone a second copy. A campaign is known by everything
// that makes its message and its recipients (sender, subject, body, attachment, method, group
// size, recipient statement); its journal is a file named by a digest of that, in the folder of
// journals. The journal names recipient rows (a row's key, as the run makes it), each written
// before the next message starts, once the server accepted the row's message. A finished run
// removes the journal.
//
// A run for part of the campaign's recipients (a hand-picked list of cards, which the statement
// does not include) keeps a journal of its own beside the campaign's, and reads what the
// campaign's other journals hold as sent before: those recipients got the message. A finished run
// for all of the recipients removes them all, and so does one for a part when no other run of
// the campaign is left unfinished; otherwise its journal is kept, marked done, for the runs still
// to come to see. A campaign whose runs all finished starts afresh the next time.
//
// A server's acceptance and the journal's line are two steps: a process killed between them
// sends that one message again on the next run. Nothing else is sent twice.
//
// The campaign is locked while its run lives (the lock dies with the process), so a second run
// of the same campaign, for all of it or for a part, cannot start beside the first.
class MailJournal {
public:
    // The journal of the campaign, or of the part of it that part names (empty: all of it), in
    // the folder (created 0700 when missing); what earlier runs of the campaign left is read.
    // Throws Failure when the folder or a file cannot be used, or when another run of the
    // campaign's part, or of the campaign under its earlier key, holds its journal. A campaign
    // that an earlier version knew by another key (earlierKey) takes over what it left, unless
    // the campaign has rows of its own.
    MailJournal(const QString& folder, const QByteArray& campaign, const QByteArray& part = {},
                const QByteArray& earlierKey = {});
    ~MailJournal();
    MailJournal(const MailJournal&) = delete;
    MailJournal& operator=(const MailJournal&) = delete;

    // How many rows an earlier, unfinished run of the campaign served.
    qsizetype sentBefore() const { return sentBefore_; }
    // True when an earlier run served this row, and one of its servings is then taken: a row
    // that stands twice in the recipients was served twice before it is skipped twice.
    bool takeSentBefore(const QString& row);
    // True when an earlier run served this row and not all its servings are taken yet.
    bool holds(const QString& row) const { return earlier_.value(row.toUtf8()) > 0; }

    // Forgets what earlier runs sent: the campaign (for a part, its part) starts over. Their rows
    // stay on disk until this run writes its first, so that a run that sends nothing after all
    // (answered No, failed before its first message) leaves the journals as it found them.
    void startOver();
    // Writes the rows of a message the server accepted; any thread may, one at a time. Throws
    // Failure when the journal cannot be written, saying that a run going on from the journal
    // sends the message again: the run must stop, lest more go out unrecorded.
    void record(const QStringList& rows);
    // The campaign, or its part, is done: the journal goes, as the class says.
    void finish();

    // The folder of journals of the user: "Pelmar/mail-journal" in the data folder.
    static QString userFolder();

private:
    int openLocked(const QString& path) const;
    static void takeOver(const QDir& folder, const QString& earlier, const QString& campaign);
    void readEarlierRows();
    void readOtherJournals(const QDir& folder, const QString& campaign);
    void countEarlierRows(const QByteArray& lines);
    void forgetEarlierRows();
    [[noreturn]] void fail(const QString& reason) const;
    [[noreturn]] void failUnrecorded(const QString& reason) const;
    [[noreturn]] static void failAt(const QString& path, const QString& reason);

    QString path_;
    bool wholeCampaign_;
    QStringList others_;  // the campaign's other journals that hold rows, read as sent before
    bool othersUnderWay_ = false;  // one of them is of a run not finished
    int fd_ = -1;
    QString lockPath_;
    int campaignLock_ = -1;
    std::mutex writing_;
    QHash<QByteArray, int> earlier_;  // row (its UTF-8) → how many of its servings are not yet taken
    qsizetype sentBefore_ = 0;
    bool earlierRowsToGo_ = false;  // started over: the file's rows go before the first new one
};

}  // namespace pelmar

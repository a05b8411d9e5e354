#pragma once

#include "common/PrivateFiles.h"

#include <QString>

#include <memory>

namespace pelmar {

// Who a sending run could not reach, for a person or a script to read: "pelmar-dropped.csv" in
// the temporary folder, UTF-8 with a byte-order mark, comma-separated with CR LF line ends, the
// header "CardCode,Contact,Address,Reason", a field with a comma, a quote or a line break
// between quotes. Rows go to the file as they come (memory stays flat however many there are).
// The file speaks of the last run that went through recipients: close() puts it in place when
// anyone was dropped and removes an earlier run's file when nobody was.
class DroppedRecipients {
public:
    DroppedRecipients();
    ~DroppedRecipients();
    DroppedRecipients(const DroppedRecipients&) = delete;
    DroppedRecipients& operator=(const DroppedRecipients&) = delete;

    // Throws Failure when the file cannot be written; the list is then not put in place at all
    // (one without its later rows, or with its last row cut short, would read as whole), and
    // later rows are not written.
    void add(const QString& cardCode, const QString& contact, const QString& address, const QString& reason);
    qint64 count() const { return count_; }
    // Puts the file in place, or removes an earlier one; the file's path when anyone was
    // dropped, else empty. Throws Failure when the file cannot be put in place.
    QString close();

    static QString path();

private:
    std::unique_ptr<AtomicFile> file_;
    qint64 count_ = 0;
    bool failed_ = false;
};

// The line of a finish text that names the file of those not reached; empty for none.
QString droppedFileLine(const QString& path);

}  // namespace pelmar

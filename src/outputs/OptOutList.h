#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace pelmar {

struct MailingOptions;

// The addresses and numbers that must never be written to, whatever the channel: a text file
// (UTF-8, one a line, "#" starting a comment, blank lines passed over) that the user keeps or
// "pelmar optout" does. An address is compared by its mailbox (the part in "<>" of one copied
// with its name) without regard to case, and a line that names several (pasted by hand) keeps
// each off; a number by its digits, Israel's country code read as 0, so that "+972-52-123 4567"
// and "0521234567" are one number.
class OptOutList {
public:
    // The list of the file; a file that is not there is an empty list. Throws Failure naming the
    // file when it cannot be read. With a dialling region ("GB"), numbers also compare in their
    // international form, so that "07911 123456" and "+44 7911 123456" are one number there.
    static OptOutList read(const QString& path, const QString& region = {});

    // The file the options name: txtOptOutFile, else "Pelmar/optout.txt" in the data folder.
    static QString fileOf(const MailingOptions& options);
    // The list of that file. Only the user's own list may be missing (nobody asked yet): a file
    // named in txtOptOutFile that is not there (a share not mounted, a file renamed) throws
    // Failure, since reading it as empty would write to everyone on it.
    static OptOutList of(const MailingOptions& options, const QString& region = {});
    // fileOf, checked as of() checks it: throws Failure when a named list is not there.
    static QString existingFileOf(const MailingOptions& options);

    bool hasAddress(const QString& address) const;
    bool hasNumber(const QString& number) const;
    bool isEmpty() const { return addresses_.isEmpty() && numbers_.isEmpty(); }

    // Adds the values the file does not hold yet, or removes those it holds (comments and other
    // lines kept), rewriting the file whole (0600). Returns how many were added or removed.
    // Throws Failure naming the file when it cannot be read or written; adds nothing when a value
    // holds "#" (it would start a comment), is neither an address nor a number, or names more
    // than one mailbox; removes nothing when a line to go names other addresses too.
    static int add(const QString& path, const QStringList& values);
    static int remove(const QString& path, const QStringList& values);
    // The values the file holds, in its order, comments and blank lines left out.
    static QStringList entries(const QString& path);

private:
    QSet<QString> addresses_;
    QSet<QString> numbers_;
    QString region_;
};

// A number as the opt-out list compares it: its ASCII digits, a leading 00972, +972, or 972
// before eight digits or more, read as 0.
QString comparableNumber(const QString& number);

}  // namespace pelmar

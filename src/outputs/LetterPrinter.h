#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct cups_dest_s;

namespace pelmar {

// A printer CUPS knows, as the printer box lists it.
struct PrinterDestination {
    QString name;
    bool isDefault = false;

    bool operator==(const PrinterDestination&) const = default;
};

// Prints PDF documents through CUPS (libcups, in this process), on the printer of the letters
// page's setting (empty: the default destination, as lp would choose it: LPDEST, PRINTER,
// lpoptions, the server's default). As with lp, the setting may name an instance of lpoptions
// ("printer/letterhead"), and every job takes the options lpoptions keeps for the destination. The CUPS server is the
// one libcups finds itself (CUPS_SERVER, client.conf). A job the server refuses throws Failure saying what to fix.
class LetterPrinter {
public:
    // Finds the CUPS server afresh: a changed CUPS_SERVER or client.conf holds from the next run.
    // While the server holds all the jobs it may (MaxJobs, 500 by default, reached by a long run
    // on a slow printer), the printer waits for it to take the next one, asking stopRequested
    // between tries; ten minutes without a job taken end the wait as a refusal.
    explicit LetterPrinter(
        QString printer, std::function<bool()> stopRequested = [] { return false; });

    // Hands one document to the printer as a job of that title. False when a stop ended the wait
    // for a full server: the document was not printed.
    bool print(const QString& pdf, const QString& title) const;
    // Asks CUPS for the printer (the first print does too): a run finds out that it cannot print
    // before it makes any letter. Throws Failure naming the printer.
    void findDestination() const { destination(); }

    // The destinations the CUPS server offers, in its order; empty when it cannot be reached.
    static QList<PrinterDestination> destinations();

private:
    const cups_dest_s& destination() const;

    QString printer_;
    std::function<bool()> stopRequested_;
    mutable std::shared_ptr<cups_dest_s> destination_;  // found on the first letter
};

}  // namespace pelmar

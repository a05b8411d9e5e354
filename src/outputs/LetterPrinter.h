#pragma once

#include <QString>

namespace pelmar {

// Prints PDF documents through the CUPS command lp (found on PATH), on the printer of the
// letters page's setting (empty: the CUPS default destination). The CUPS server is the one lp
// finds itself (CUPS_SERVER, client.conf). A missing lp or a job the server refuses throws
// Failure saying what to install or fix.
class LetterPrinter {
public:
    explicit LetterPrinter(QString printer) : printer_(std::move(printer)) {}

    // Hands one document to the printer as a job of that title.
    void print(const QString& pdf, const QString& title) const;

private:
    QString printer_;
};

}  // namespace pelmar

#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace pelmar {

// LibreOffice, headless, turning letters into PDF and templates of other formats into .docx.
// It is started once, on the first document, in a profile folder of its own (so that it neither
// meets nor disturbs the user's own LibreOffice), fed the documents one at a time, and ended when
// the converter is destroyed. It needs Debian's python3 with python3-uno and libreoffice-writer.
// Every failure throws Failure with the description the user is shown.
class OfficeConverter {
public:
    enum class Format { Pdf, Docx };

    OfficeConverter();
    ~OfficeConverter();
    OfficeConverter(const OfficeConverter&) = delete;
    OfficeConverter& operator=(const OfficeConverter&) = delete;

    // Writes source converted to target (replacing it). Throws unless target then exists and is
    // not empty: LibreOffice reports success for some conversions it did not make.
    void convert(const QString& source, const QString& target, Format format);

    // How many times LibreOffice was started: 0 for a run that needed none, else 1 (a failed
    // start ends the run).
    int starts() const { return starts_; }

private:
    void start();
    QString answer(int timeoutMs);
    void stop();

    std::unique_ptr<QTemporaryDir> profile_;
    QProcess process_;
    qint64 group_ = 0;  // the process group of the script and LibreOffice
    int starts_ = 0;
};

}  // namespace pelmar

#pragma once

#include "outputs/LettersOrFaxes.h"
#include "outputs/OfficeConverter.h"
#include "support/CompanyRows.h"
#include "support/Docx.h"
#include "support/Engines.h"
#include "support/OutputRun.h"
#include "support/PrintServer.h"

#include <QDir>
#include <QRegularExpression>

namespace pelmar::test {

using namespace Qt::StringLiterals;

// Cards L1..L5 with their contacts: L1 a Hebrew name with "&" and a fax with separators, whose
// contact has a position and notes; L2 a card fax and a contact fax (the contact's wins); L3 no
// name and only a contact fax; L4 no fax at all; L5 a name with a quote, ";", "@" and a line
// break, and a fax of another area.
inline QStringList letterCards()
{
    const auto card = [](const QString& code, const QVariant& name, const QVariant& fax, const QString& contact = {}) {
        QVariantMap values{{u"CardCode"_s, code}, {u"CardName"_s, name}, {u"CardType"_s, u"C"_s}, {u"Fax"_s, fax}};
        if (!contact.isEmpty())
            values.insert(u"CntctPrsn"_s, contact);
        return insertRow(u"OCRD"_s, values);
    };
    const auto contact = [](int id, const QString& code, const QString& name, const QVariantMap& more) {
        QVariantMap values{{u"CntctCode"_s, id}, {u"CardCode"_s, code}, {u"Name"_s, name}};
        values.insert(more);
        return insertRow(u"OCPR"_s, values);
    };
    return {card(u"L1"_s, u"כהן & בניו"_s, u"04-123 4567"_s, u"דנה לוי"_s),
            contact(1, u"L1"_s, u"דנה לוי"_s, {{u"Position"_s, u"מנהלת"_s}, {u"Notes1"_s, u"רכש"_s}}),
            card(u"L2"_s, u"Levi Ltd"_s, u"03-5550000"_s, u"Ron"_s),
            contact(2, u"L2"_s, u"Ron"_s, {{u"Fax"_s, u"+972 (4) 811-2233"_s}}),
            card(u"L3"_s, QVariant(), QVariant(), u"Gil"_s),
            contact(3, u"L3"_s, u"Gil"_s, {{u"Fax"_s, u"04 9876543"_s}}),
            card(u"L4"_s, u"ללא פקס"_s, QVariant()),
            card(u"L5"_s, u"Evil \"Co\"; a@b #5\nJPARM X"_s, u"09-7654321"_s)};
}

// A PDF's text, in its layout, and its pages, as poppler's pdftotext and pdfinfo read them.
inline QString pdfText(const QString& pdf)
{
    return runOrThrow(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
}

inline int pdfPages(const QString& pdf)
{
    static const QRegularExpression pages(u"Pages:\\s+(\\d+)"_s);
    return pages.match(runOrThrow(u"pdfinfo"_s, {pdf})).captured(1).toInt();
}

// The letters and fax runs against the company above on the embedded engine, with a template of
// the four fixed fields and Field4 in a right-to-left paragraph.
class LetterTest : public OutputRunTest {
protected:
    void SetUp() override
    {
        OutputRunTest::SetUp();
        connectTo(u"letters"_s, letterCards());
        options.faxFile = fileWith(u"מכתב.docx"_s, letterTemplate());
        options.codeRange = true;
        options.fromCard = u"L1"_s;
        options.toCard = u"L5"_s;
        QDir().mkpath(tempPath({}));
    }

    void TearDown() override
    {
        qputenv("PATH", savedPath_);
        OutputRunTest::TearDown();
    }

    // Leaves program out of the PATH until the test ends: every other program of /usr/bin stays.
    void leaveOut(const QString& program)
    {
        const QString bin = path(u"bin"_s);
        QDir().mkpath(bin);
        for (const QFileInfo& file : QDir(u"/usr/bin"_s).entryInfoList(QDir::Files | QDir::System)) {
            if (file.fileName() != program)
                QFile::link(file.absoluteFilePath(), bin + u'/' + file.fileName());
        }
        qputenv("PATH", bin.toLocal8Bit());
    }

    static QByteArray letterTemplate()
    {
        QString fields;
        for (const QString& name : {u"CustomerName"_s, u"ContactName"_s, u"Position"_s, u"Department"_s, u"Field4"_s})
            fields += paragraph(name + u": "_s + formField(name, u"     "_s), true);
        return docxWith(fields);
    }

    void tick(std::initializer_list<int> rows)
    {
        for (const int row : rows)
            options.faxField[row] = true;
    }

    // Runs letters (or faxes) as the run button would, through a converter of the test's own.
    void runLetters(bool letters = true)
    {
        RunContext run = context();
        CreateLettersOrFaxes(letters, run, converter);
    }

    // The work documents and PDFs in the temporary folder, by name.
    QStringList workFiles() const { return QDir(tempPath({})).entryList({u"pmfx*"_s}, QDir::Files, QDir::Name); }

    QString lastStep() const { return progress.reports.isEmpty() ? QString() : progress.reports.back().text; }

    OfficeConverter converter;

private:
    QByteArray savedPath_ = qgetenv("PATH");
};

}  // namespace pelmar::test

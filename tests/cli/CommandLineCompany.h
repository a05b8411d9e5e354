#pragma once

#include "cli/Program.h"
#include "outputs/Initialisation.h"
#include "settings/SettingsStore.h"
#include "support/Docx.h"
#include "support/LabelCompany.h"
#include "support/SmtpSink.h"

#include <QDir>

namespace pelmar::test {

// The program against the hand-made company, with this test's settings and temporary folder.
class CommandLineTest : public LabelCompanyTest {
protected:
    void SetUp() override
    {
        using namespace Qt::StringLiterals;
        LabelCompanyTest::SetUp();
        for (const auto& [key, value] :
             {std::pair{u"ConnServer"_s, engine->server()}, std::pair{u"ConnUID"_s, engine->user()},
              std::pair{u"ConnPWD"_s, QString()}, std::pair{u"ConnDataBase"_s, u"labels"_s}})
            store->setValue(u"Pelmar"_s, u"Params"_s, key, value);
        store->setValue(u"Pelmar"_s, u"Params"_s, u"Rows"_s, u"3"_s);
        store->setValue(u"Pelmar"_s, u"Params"_s, u"UseTitle2"_s, u"1"_s);
        store->setValue(u"Pelmar"_s, u"Params"_s, u"UseTitle5"_s, u"1"_s);
        initialiseSession(*store, engine->client(), state, options);
    }

    ProgramResult pelmar(const QStringList& arguments, const QProcessEnvironment& extra = {})
    {
        return runProgram(folder(), arguments, extra);
    }

    // The e-mail campaign's options for the sink, one message a recipient, with the text given.
    static QStringList email(const SmtpSink& sink, const QStringList& more = {})
    {
        return untold(sink) + sets({QStringLiteral("txtEmailContent=מבצע")}) + more;
    }
    // The same without the message's text, which is not stored.
    static QStringList untold(const SmtpSink& sink)
    {
        using namespace Qt::StringLiterals;
        return QStringList{u"email"_s}
        + sets({u"txtSmtpServer=127.0.0.1"_s, u"txtSmtpPort=%1"_s.arg(sink.port()), u"txtEmailHTMLBody="_s,
                u"txtEmailAttachFile="_s});
    }

    // The letters or faxes of C1 and C2 from a template of the customer's name.
    QStringList letters(const QString& command, const QStringList& more = {}) const
    {
        using namespace Qt::StringLiterals;
        const QString letter = fileWith(u"letter.docx"_s, docxWith(paragraph(formField(u"CustomerName"_s, {}), true)));
        return QStringList{command} + sets({u"txtFaxFile="_s + letter, u"chkFaxField_0=1"_s})
            + QStringList{u"--card"_s, u"C1"_s, u"--card"_s, u"C2"_s} + more;
    }

    // The whole lines of the campaigns' journals.
    QList<QByteArray> journalLines() const
    {
        using namespace Qt::StringLiterals;
        QList<QByteArray> lines;
        const QDir journals(path(u"data/Pelmar/mail-journal"_s));
        for (const QString& name : journals.entryList({u"*.journal"_s})) {
            QList<QByteArray> file = readFile(journals.filePath(name)).split('\n');
            file.removeLast();  // what follows the last end of line
            lines += file;
        }
        return lines;
    }

    QString setting(const QString& key)
    {
        using namespace Qt::StringLiterals;
        return SettingsStore(configFolder()).value(u"Pelmar"_s, u"Params"_s, key, u"<none>"_s);
    }
};

}  // namespace pelmar::test

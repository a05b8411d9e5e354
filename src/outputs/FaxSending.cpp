#include "outputs/FaxSending.h"

#include "common/Failure.h"
#include "common/Fields.h"
#include "outputs/ExternalProgram.h"
#include "outputs/FaxCover.h"

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr int kSubmitMs = 60'000;
constexpr int kNotFound = 127;  // as a shell reports a command it cannot find
// The server reads a command line of up to 511 bytes: a value's bytes leave room for the rest.
constexpr qsizetype kMostValueBytes = 400;

// The bytes a character of a value takes on the command line: UTF-8, a quote escaped.
qsizetype lineBytes(QChar c)
{
    if (c == u'"')
        return 2;
    if (c.unicode() < 0x80)
        return 1;
    return c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
}

// A value as one line of a job. The fax protocol carries each parameter on a line of its own,
// so a line break would end it (and the job with it). The server takes a backslash for an
// escape: one at the end left the value's quote open and the job was refused, one inside took
// the next letters with it; it becomes its full-width form. A value too long for the line is cut
// on a character's boundary (a long subject failed every fax).
QString jobText(QString text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() < 0x20 || text[i] == u'\x7f')
            text[i] = u' ';
        else if (text[i] == u'\\')
            text[i] = QChar(0xFF3C);
        bytes += lineBytes(text[i]);
        if (bytes > kMostValueBytes) {
            text.truncate(text[i].isLowSurrogate() ? i - 1 : i);
            break;
        }
    }
    return text;
}

// "name@number": the first "@" ends the name, and sendfax takes what follows a "#" anywhere in
// it for a subaddress (a name "Shop #12" made it crash), so a name's own "@" and "#" become their
// full-width forms.
QString destination(const QString& name, const QString& number)
{
    return jobText(name).replace(u'@', QChar(0xFF20)).replace(u'#', QChar(0xFF03)) + u'@' + number;
}

// The time to send: now + delay minutes; at once for no delay.
QStringList scheduleOption(int delay)
{
    if (delay <= 0)
        return {};
    return {u"-a"_s, u"now + %1 minutes"_s.arg(delay)};
}

}  // namespace

QString GetDigitsOnly(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

QString GetRecipientName(const QVariant& value)
{
    return value.isNull() ? u"לקוח נכבד"_s : FieldText(value);
}

QString faxServiceDialString(const FaxDetails& details)
{
    QString dial = (details.AreaCode == details.LocalAreaPrefix ? QString() : details.AreaCode) + details.FaxNumber;
    if (!details.LocalAreaPrefix.isEmpty() && dial.startsWith(details.LocalAreaPrefix))
        dial.remove(0, details.LocalAreaPrefix.size());
    return dial;
}

QString FaxServerClient::submit(const QStringList& jobOptions, const QString& destination,
                                const QStringList& documents) const
{
    QStringList arguments;
    if (!host_.trimmed().isEmpty())
        arguments << u"-h"_s << host_.trimmed();
    arguments << jobOptions << u"-d"_s << destination << documents;
    const ProgramResult sendfax = runProgram(u"sendfax"_s, arguments, kSubmitMs);
    if (sendfax.succeeded())
        return {};
    if (!sendfax.found)
        return u"Error number: %1, לשליחת הפקסים חסרה התוכנה sendfax. יש להתקין את החבילה hylafax-client: "
               "sudo apt-get install hylafax-client"_s.arg(kNotFound);
    return u"Error number: %1, %2"_s.arg(sendfax.exitCode).arg(sendfax.reason());
}

QString SendFaxByFaxService(const FaxDetails& details, const FaxServerClient& server)
{
    if (details.FaxNumber.trimmed().isEmpty())
        return {};
    const QString subject = jobText(details.Subject);
    const QStringList options
        = QStringList{u"-n"_s, u"-r"_s, subject, u"-i"_s, subject} + scheduleOption(details.Delay);
    return server.submit(options, destination(details.RecipientName, faxServiceDialString(details)), {details.DocFile});
}

QString SendFaxByWinFax(const FaxDetails& details, const FaxServerClient& server)
{
    try {
        writeFaxCover(details.CoverFile, details.RecipientName, details.Subject, QDate::currentDate());
    } catch (const Failure& failure) {
        return u"Error number: %1, %2"_s.arg(failure.number()).arg(failure.description());
    }
    const QStringList options
        = QStringList{u"-n"_s, u"-x"_s, jobText(details.RecipientName), u"-r"_s, jobText(details.Subject)}
        + scheduleOption(details.Delay);
    return server.submit(options, destination(details.RecipientName, details.AreaCode + details.FaxNumber),
                         {details.CoverFile, details.DocFile});
}

}  // namespace pelmar

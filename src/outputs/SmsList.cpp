#include "outputs/SmsList.h"

#include "common/Fields.h"
#include "common/TextFileWriter.h"
#include "db/DatabaseClient.h"
#include "outputs/OptOutList.h"
#include "outputs/RunProgress.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// The number with its digits as ASCII: windows-1255 has no Arabic-Indic or full-width digits, and
// a number written without them would be another number, or none.
QString withAsciiDigits(QString number)
{
    for (QChar& c : number) {
        if (c.isDigit())
            c = QChar(u'0' + c.digitValue());
    }
    return number;
}

// The number without the direction marks a right-to-left program pastes with it: an upload reads
// them as a part of the number, which it then refuses.
QString withoutFormatMarks(QString number)
{
    number.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return number;
}

// The lines of a value as the list has them: a stored "050-1111111<line break>052-2222222" is
// two numbers, each a line; no line is empty.
QStringList linesOf(const QString& number)
{
    static const QRegularExpression breaks(u"[\r\n]+"_s);
    return number.split(breaks, Qt::SkipEmptyParts);
}

}  // namespace

int writeSmsList(const QString& path, const ListQuery& query, const OptOutList& optOut)
{
    TextFileWriter file(path, false);
    query.progress.step(u"פותח רשימת נמענים המתאימים לטווח"_s);
    auto rows = query.client.open(query.statement, query.connString);
    if (rows->eof()) {
        file.close();
        return 0;
    }
    query.progress.step(u"כותב את רשימת הטלפונים הניידים"_s);
    const int contactMobile = rows->requiredColumn(u"CMobile"_s);
    const int cardMobile = rows->requiredColumn(u"Mobile"_s);
    int optedOut = 0;
    for (; !rows->eof(); rows->moveNext()) {
        if (query.wanted && !query.wanted(FieldText(rows->value(u"CardCode"_s))))
            continue;
        // Compared whole, its line breaks parting numbers: one of them on the opt-out list leaves
        // out the recipient's others too.
        const QString number = withoutFormatMarks(
            withAsciiDigits(FieldText(ValueOrDefault(rows->valueAt(contactMobile), rows->valueAt(cardMobile)))));
        if (!optOut.isEmpty() && optOut.hasNumber(number)) {
            ++optedOut;
        } else {
            for (const QString& line : linesOf(number))
                file.line(line);
        }
        query.progress.advance();
    }
    file.close();
    return optedOut;
}

}  // namespace pelmar

#include "outputs/LabelSheet.h"

#include "common/Failure.h"
#include "common/Fields.h"
#include "common/TextFileWriter.h"
#include "db/DatabaseClient.h"
#include "options/MailingOptions.h"
#include "outputs/LabelComposer.h"
#include "outputs/RunParameters.h"
#include "outputs/RunProgress.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr int kMaxShort = 32767;

void writeHead(TextFileWriter& file, const LabelLayout& layout, const MailingOptions& options,
               const LabelDefTable& styles)
{
    file.line(u"<HTML>"_s);
    file.line(u"<HEAD>"_s);
    file.line(u"<TITLE>טרבל מערכות מידע מציגה</TITLE>"_s);
    file.line(u"<meta http-equiv='Content-Type' content='text/html; charset=windows-1255'>"_s);
    file.line(u"<style>"_s);
    file.line(u" TR {vertical-align: middle; text-align: right}"_s);
    file.line(u" TD {vertical-align: middle}"_s);
    file.line(u" .TDL {; height: "_s + cellSizeText(layout.rows) + u"%; width: "_s + cellSizeText(layout.cols)
              + u"%; vertical-align: middle; text-align: center}"_s);
    file.line(u" .TBL1 {padding: 1; border-spacing: 0; border-collapse: collapse; border: none; direction: rtl}"_s);
    // Each page table fills a printed page of its own: without these a browser sizes only the
    // first to the page and runs the later ones on wherever the previous one ended. A line
    // style's "font-family:Arial (Hebrew)" is no CSS (an unquoted name cannot hold brackets) and
    // browsers drop it: the page's own family is what such a line inherits instead of a serif.
    file.line(u" BODY {margin: 0; font-family: 'Arial (Hebrew)', Arial}"_s);
    file.line(u" BODY > TABLE {height: 100vh}"_s);
    file.line(u" BODY > TABLE + TABLE {page-break-before: always}"_s);
    for (int line = 0; line < 13; ++line) {
        if (options.useTitle[line]) {
            for (const QString& rule : labelStyleRules(line, styles[line]))
                file.line(rule);
        }
    }
    file.line(u"</style>"_s);
    file.line(u"</HEAD>"_s);
    file.line(u"<BODY BGCOLOR='#FFFFFF'>"_s);
}

bool passes(const LabelQueries& queries, const Recordset& row)
{
    return !queries.wanted || queries.wanted(FieldText(row.value(u"CardCode"_s)));
}

qint64 countRecipients(Recordset& rows, const LabelQueries& queries)
{
    qint64 count = 0;
    for (; !rows.eof(); rows.moveNext()) {
        if (passes(queries, rows)) {
            ++count;
            queries.progress.advance();
        }
    }
    return count;
}

// The sheet's tables, page by page and cell by cell.
class CellWriter {
public:
    CellWriter(TextFileWriter& file, const LabelLayout& layout, LabelCells& cells, const LabelComposer& composer)
        : file_(file), layout_(layout), cells_(cells), composer_(composer)
    {}

    void page(qint64 number)
    {
        file_.bytes("<table height='100%' width='100%' border='0' cellpadding='0' cellspacing='0' dir='rtl'>\r\n");
        for (int r = 1; r <= layout_.rows; ++r) {
            file_.bytes("  <tr>\r\n");
            for (int c = 1; c <= layout_.cols; ++c)
                cell(number, (r - 1) * layout_.cols + c);
            file_.bytes("  </tr>\r\n");
        }
        file_.bytes("</table>\r\n");
    }

private:
    void cell(qint64 page, int position)
    {
        file_.bytes("    <td class=TDL>\r\n     <table class=TBL1>\r\n");
        if (cells_.holdsLabel(page, position))
            composer_.write(file_);
        else
            file_.bytes("    <tr><td>&nbsp;</td></tr>\r\n");
        file_.bytes("     </table>\r\n    </td>\r\n");
    }

    TextFileWriter& file_;
    const LabelLayout& layout_;
    LabelCells& cells_;
    const LabelComposer& composer_;
};

}  // namespace

std::pair<int, int> readLabelPage(const MailingOptions& options)
{
    const int cols = wholeNumberIn(options.cols, u"עמודות"_s, 1, kMaxShort);
    const int rows = wholeNumberIn(options.rows, u"שורות"_s, 1, kMaxShort);
    if (rows * cols > kMaxShort)
        throw Failure(
            u"דף של %1 שורות ו-%2 עמודות גדול מדי: מותרות עד %3 מדבקות בדף."_s.arg(rows).arg(cols).arg(kMaxShort), 6);
    return {rows, cols};
}

LabelLayout LabelLayout::read(const MailingOptions& options)
{
    LabelLayout layout{};
    std::tie(layout.rows, layout.cols) = readLabelPage(options);
    layout.start = wholeNumberIn(options.startFrom, u"התחל ממדבקה"_s, -kMaxShort - 1, kMaxShort);
    layout.copies = wholeNumberIn(options.copies, u"עותקים"_s, 0, 255);
    return layout;
}

QString cellSizeText(int cells)
{
    const long tenths = std::lround(1000.0 / cells);
    return u"%1.%2"_s.arg(tenths / 10, 2, 10, QChar(u'0')).arg(tenths % 10);
}

std::optional<LabelRecipients> readLabelRecipients(const LabelQueries& queries, const LabelLayout& layout, int perPage)
{
    queries.progress.step(u"פותח רשימת נמענים המתאימים לטווח"_s);
    auto counting = queries.client.open(queries.counting, queries.connString);
    if (counting->eof())
        return std::nullopt;
    queries.progress.step(u"סורק וסופר נמענים"_s);
    const qint64 count = countRecipients(*counting, queries);
    counting->close();
    queries.progress.step(u"כותב את המדבקות"_s, count);

    // A start before the first position blanks nothing; counting from it would leave pages out.
    const qint64 positions = qint64(layout.copies) * (std::max(layout.start, 1) + count - 1);
    LabelRecipients recipients{queries.client.open(queries.labels, queries.connString),
                               positions / perPage + (positions % perPage != 0 ? 1 : 0)};
    if (recipients.rows->eof())
        return std::nullopt;
    return recipients;
}

bool LabelCells::holdsLabel(qint64 page, int position)
{
    if (pending_ && ++copy_ == layout_.copies) {
        copy_ = 0;
        rows_.moveNext();
        queries_.progress.advance();
    }
    pending_ = false;
    while (queries_.wanted && !rows_.eof() && !passes(queries_, rows_))
        rows_.moveNext();
    pending_ = !(page == 1 && position < layout_.start) && !rows_.eof();
    return pending_;
}

void writeLabelSheet(const QString& path, const MailingOptions& options, const LabelDefTable& styles,
                     const LabelQueries& queries)
{
    const LabelLayout layout = LabelLayout::read(options);
    TextFileWriter file(path, true);
    writeHead(file, layout, options, styles);
    const auto recipients = readLabelRecipients(queries, layout, layout.perPage());
    if (!recipients)
        return file.close();
    const LabelComposer composer(options, styles, *recipients->rows);
    LabelCells cells(layout, queries, *recipients->rows);
    CellWriter writer(file, layout, cells, composer);
    for (qint64 number = 1; number <= recipients->pages; ++number)
        writer.page(number);
    file.line(u"</BODY>"_s);
    file.line(u"</HTML>"_s);
    file.close();
}

}  // namespace pelmar

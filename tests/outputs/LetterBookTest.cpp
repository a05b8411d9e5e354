#include "outputs/FormDocument.h"
#include "outputs/LetterFixture.h"

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class LetterBookTest : public Isolated {
protected:
    // A PDF as a reader meets it: its pages, their size and its text.
    static QString shapeOf(const QString& pdf)
    {
        static const QRegularExpression size(u"Page size:\\s+(.*)"_s);
        const QString pageSize = size.match(runOrThrow(u"pdfinfo"_s, {pdf})).captured(1);
        return u"%1 pages of %2\n%3"_s.arg(pdfPages(pdf)).arg(pageSize, pdfText(pdf));
    }
};

// Letters of one template in a book convert to the pages and text each gives alone, page numbers
// included: a one-page letter (the layout then puts an empty page before the next one, which no
// PDF may show), one whose field runs to a second page, and one after it. So with a template of
// two sections that each run on from what is before them, also when the first ends inside a
// content control, and with one whose XML was written with a line break before the body's end.
TEST_F(LetterBookTest, EachLetterOfABookHasThePagesAndTextItHasAlone)
{
    const QString pageField = u"<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText>"
                              "</w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r>"
                              "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"_s;
    const QString greeting = paragraph(
        u"<w:r><w:t xml:space=\"preserve\">לכבוד </w:t></w:r>"_s + formField(u"CustomerName"_s, u"     "_s), true);
    const QString pageLine = paragraph(u"<w:r><w:t xml:space=\"preserve\">עמוד </w:t></w:r>"_s + pageField, true);
    const QString runningOn = u"<w:p><w:pPr>%1</w:pPr></w:p>"_s.arg(a4Section(u"continuous"_s));
    const struct {
        QByteArray docx;
        const char* why;
    } templates[] = {
        {docxWith(greeting + pageLine), "one section"},
        {docxWith(greeting + runningOn + pageLine, a4Section(u"continuous"_s)), "two sections running on"},
        {docxWith(greeting + u"<w:sdt><w:sdtContent>"_s + runningOn + u"</w:sdtContent></w:sdt>"_s + pageLine,
                  a4Section(u"continuous"_s)),
         "the first section ending inside a content control"},
        {docxWith(greeting + pageLine, u"<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr>\n"_s),
         "Letter pages, and a line break before the body's end"},
    };
    const QStringList names = {u"כהן & בניו"_s, u"שורה\n"_s.repeated(70) + u"סוף"_s, u"Levi Ltd"_s};
    OfficeConverter converter;
    for (const auto& t : templates) {
        SCOPED_TRACE(t.why);
        const QString templatePath = fileWith(u"template.docx"_s, t.docx);
        const FormDocument letterTemplate(templatePath);
        LetterBook book(letterTemplate);
        QStringList own, fromBook;
        for (int i = 0; i < names.size(); ++i) {
            FormDocument letter(letterTemplate);
            letter.setResult(u"CustomerName"_s, names[i]);
            const QString docx = path(u"letter%1.docx"_s.arg(i));
            letter.saveAs(docx);
            own << path(u"letter%1.pdf"_s.arg(i));
            fromBook << path(u"book%1.pdf"_s.arg(i));
            converter.convert(docx, own.last(), OfficeConverter::Format::Pdf);
            book.add(letter);
        }
        book.saveAs(path(u"book.docx"_s));
        const QString xml = documentXml(path(u"book.docx"_s));
        EXPECT_EQ(xml.count(u"</w:p><w:sectPr>"_s), 1) << "the body's own section properties, once at its end";
        EXPECT_EQ(xml.count(u"<w:p>"_s), names.size() * documentXml(templatePath).count(u"<w:p>"_s))
            << "each letter ends on its own last paragraph";
        const QList<int> pages = converter.convertBook(path(u"book.docx"_s), 3, fromBook, path(u"whole.pdf"_s));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shapeOf(fromBook[i]), shapeOf(own[i])) << i;
            EXPECT_EQ(pages[i], pdfPages(own[i])) << i;
        }
        EXPECT_EQ(pdfPages(path(u"whole.pdf"_s)), pages[0] + pages[1] + pages[2]);
    }
}

}  // namespace
}  // namespace pelmar::test

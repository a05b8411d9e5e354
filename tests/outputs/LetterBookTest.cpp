#include "outputs/FormDocument.h"
#include "outputs/LetterFixture.h"

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class LetterBookTest : public Isolated {};

// Letters of one template in a book convert to the pages and text each gives alone, page numbers
// included: a one-page letter (the layout then puts an empty page before the next one, which no
// PDF may show), one whose field runs to a second page, and one after it.
TEST_F(LetterBookTest, EachLetterOfABookHasThePagesAndTextItHasAlone)
{
    const QString pageField = u"<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText>"
                              "</w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r>"
                              "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"_s;
    const QString body
        = paragraph(u"<w:r><w:t xml:space=\"preserve\">לכבוד </w:t></w:r>"_s + formField(u"CustomerName"_s, u"     "_s),
                    true)
        + paragraph(u"<w:r><w:t xml:space=\"preserve\">עמוד </w:t></w:r>"_s + pageField, true);
    const FormDocument letterTemplate(fileWith(u"template.docx"_s, docxWith(body)));
    const QStringList names = {u"כהן & בניו"_s, u"שורה\n"_s.repeated(70) + u"סוף"_s, u"Levi Ltd"_s};
    LetterBook book(letterTemplate);
    OfficeConverter converter;
    QStringList own;
    for (int i = 0; i < names.size(); ++i) {
        FormDocument letter(letterTemplate);
        letter.setResult(u"CustomerName"_s, names[i]);
        const QString docx = path(u"letter%1.docx"_s.arg(i));
        letter.saveAs(docx);
        own << path(u"letter%1.pdf"_s.arg(i));
        converter.convert(docx, own.last(), OfficeConverter::Format::Pdf);
        book.add(letter);
    }
    book.saveAs(path(u"book.docx"_s));
    const QStringList fromBook = {path(u"book1.pdf"_s), path(u"book2.pdf"_s), path(u"book3.pdf"_s)};
    const QList<int> pages = converter.convertBook(path(u"book.docx"_s), 3, fromBook, path(u"whole.pdf"_s));
    EXPECT_EQ(pages, (QList<int>{1, 2, 1}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pdfPages(fromBook[i]), pdfPages(own[i])) << i;
        EXPECT_EQ(pdfText(fromBook[i]), pdfText(own[i])) << i;
    }
    EXPECT_EQ(pdfPages(path(u"whole.pdf"_s)), 4);
}

}  // namespace
}  // namespace pelmar::test

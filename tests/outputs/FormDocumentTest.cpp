#include "common/UserText.h"
#include "outputs/FormDocument.h"
#include "support/Docx.h"
#include "support/FailureOf.h"
#include "support/Isolated.h"
#include "support/PrintServer.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class FormDocumentTest : public Isolated {
protected:
    QString templateWith(const QString& paragraphs) { return fileWith(u"template.docx"_s, docxWith(paragraphs)); }
};

// A missing field, a file that is no document, and a package whose main part expands from a few
// kilobytes to more than a template may hold (refused before it is expanded, the document's own
// limit in the message) are failures naming them.
TEST_F(FormDocumentTest, AMissingFieldOrAFileThatIsNoDocumentIsAFailureNamingIt)
{
    const QString tpl = templateWith(paragraph(formField(u"CustomerName"_s, u"x"_s)));
    FormDocument document(tpl);
    EXPECT_EQ(failureOf([&] { document.setResult(u"Department"_s, u"x"_s); }),
              u"במסמך המכתב \"%1\" אין שדה טופס בשם \"%2\"."_s.arg(isolated(tpl), isolated(u"Department"_s)));
    const QString text = fileWith(u"letter.docx"_s, "not a package");
    EXPECT_TRUE(failureOf([&] { FormDocument{text}; }).startsWith(u"לא ניתן לפתוח את מסמך המכתב"_s));
    EXPECT_FALSE(FormDocument::isPackage(text));
    EXPECT_TRUE(FormDocument::isPackage(tpl));

    const QString bomb = path(u"bomb.docx"_s);
    runOrThrow(u"/usr/bin/python3"_s,
               {u"-c"_s,
                u"import sys, zipfile\n"
                "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                "    z.writestr('[Content_Types].xml', '<Types/>')\n"
                "    z.writestr('word/document.xml', b'<' + b' ' * (100 << 20) + b'/>')\n"_s,
                bomb});
    ASSERT_LT(QFileInfo(bomb).size(), 1 << 20);
    const QString refusal = failureOf([&] { FormDocument{bomb}; });
    EXPECT_TRUE(refusal.startsWith(u"לא ניתן לפתוח את מסמך המכתב \"%1\": החלק word/document.xml בחבילה נפרש ליותר "
                                   "מ-64 MB או דחוס מעבר לכל מסמך (104857603 בתים)"_s.arg(isolated(bomb))))
        << refusal.toStdString();
}

// So is a letter with footnotes or a numbered list, given to the paragraph or by its style; a
// bulleted list, or numbering that no paragraph uses, shares a book.
TEST_F(FormDocumentTest, ALetterIsLaidOutAloneWhenItNumbersWhatRunsOnThroughTheDocument)
{
    // A list of one level of the format given; "-" for a level that names no format.
    const auto numbering = [](const QByteArray& format) {
        const QByteArray given = format == "-" ? QByteArray() : "<w:numFmt w:val=\"" + format + "\"/>";
        return "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:abstractNum "
               "w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\">"
            + given
            + "</w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
    };
    // Plain, ListNumber in the list, Steps based on it, and A and B based on each other.
    const QByteArray styles
        = "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:style "
          "w:type=\"paragraph\" w:styleId=\"Plain\"/><w:style w:type=\"paragraph\" w:styleId=\"Steps\"><w:basedOn "
          "w:val=\"ListNumber\"/></w:style><w:style w:type=\"paragraph\" w:styleId=\"ListNumber\"><w:pPr>"
          "<w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style><w:style w:type=\"paragraph\" w:styleId=\"A\">"
          "<w:basedOn w:val=\"B\"/></w:style><w:style w:type=\"paragraph\" w:styleId=\"B\"><w:basedOn w:val=\"A\"/>"
          "</w:style></w:styles>";
    const QString listed = u"<w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"_s;
    const auto styled = [](const QString& style) { return u"<w:pPr><w:pStyle w:val=\"%1\"/></w:pPr>"_s.arg(style); };
    const struct {
        QString paragraph;
        QByteArray format;
        bool alone;
    } cases[] = {
        {listed, "decimal", true},
        {styled(u"ListNumber"_s), "hebrew1", true},
        {listed, "bullet", false},
        {styled(u"Steps"_s), "decimal", true},
        {listed, "-", true},
        {styled(u"Plain"_s), "decimal", false},
        {styled(u"A"_s), "decimal", false},  // a chain of styles that comes round
        {u"<w:r><w:footnoteReference w:id=\"1\"/></w:r>"_s, {}, true},
    };
    for (const auto& c : cases) {
        const QMap<QByteArray, QByteArray> parts{{"word/styles.xml", styles},
                                                 {"word/numbering.xml", numbering(c.format)}};
        const QString letter = fileWith(u"list.docx"_s,
                                        docxWith(u"<w:p>"_s + c.paragraph + u"<w:r><w:t>x</w:t></w:r></w:p>"_s, {},
                                                 c.format.isEmpty() ? QMap<QByteArray, QByteArray>() : parts));
        EXPECT_EQ(FormDocument(letter).laidOutAlone(), c.alone)
            << c.paragraph.toStdString() << ' ' << c.format.constData();
    }
}

}  // namespace
}  // namespace pelmar::test

#include "common/Failure.h"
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
    QString filled(const QString& from, const QList<std::pair<QString, QString>>& values,
                   const QString& target = u"pmfx0001.docx"_s)
    {
        FormDocument document(from);
        for (const auto& [name, text] : values)
            document.setResult(name, text);
        document.saveAs(path(target));
        return path(target);
    }
};

TEST_F(FormDocumentTest, FillsEachFieldByItsNameWithTheTextAsItStandsAndChangesNothingElse)
{
    const QString tpl = templateWith(paragraph(u"לכבוד "_s + formField(u"CustomerName"_s, u"     "_s))
                                     + paragraph(formField(u"ContactName"_s, u"old"_s) + formField(u"Field4"_s, {}))
                                     + paragraph(formField(u"Position"_s, u"x"_s)));
    const QByteArray before = readFile(tpl);
    const QString result = filled(tpl,
                                  {{u"CustomerName"_s, u"כהן & בניו <בע\"מ> 'ש'"_s},
                                   {u"contactname"_s, u"  דנה  "_s},
                                   {u"Field4"_s, u"שורה 1\r\nשורה 2\nשורה 3\rשורה 4\vשורה 5"_s},
                                   {u"Position"_s, u"a\u0001b\u0000c"_s + QChar(0xD800) + u"d\uFFFEe😀\tf"_s}});
    EXPECT_EQ(fieldResult(result, u"CustomerName"_s), u"כהן & בניו <בע\"מ> 'ש'"_s);
    EXPECT_EQ(fieldResult(result, u"ContactName"_s), u"  דנה  "_s) << "names compare without case; blanks kept";
    EXPECT_EQ(fieldResult(result, u"Field4"_s), u"שורה 1\nשורה 2\nשורה 3\nשורה 4\nשורה 5"_s);
    EXPECT_EQ(fieldResult(result, u"Position"_s), u"abcde😀\tf"_s) << "what a Word document cannot hold is left out";
    EXPECT_TRUE(documentXml(result).contains(u"&lt;בע\"מ&gt;"_s)) << "escaped, never raw markup";
    EXPECT_FALSE(documentXml(result).contains(u"old"_s));

    auto original = docxParts(tpl);
    auto copy = docxParts(result);
    EXPECT_EQ(copy.keys(), original.keys()) << "same parts, same order";
    original.remove(u"word/document.xml"_s);
    copy.remove(u"word/document.xml"_s);
    EXPECT_EQ(copy, original);
    EXPECT_EQ(readFile(tpl), before);
    EXPECT_EQ(QFileInfo(result).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString again = filled(result, {{u"CustomerName"_s, u"c"_s}}, u"again.docx"_s);
    EXPECT_EQ(fieldResult(again, u"CustomerName"_s), u"c"_s) << "a saved document opens again and takes new values";
}

// The field's own formatting and right-to-left paragraph stay; a result wrapped in tracked
// changes, or holding a stray second separator, goes whole and its bookmarks stay in order.
TEST_F(FormDocumentTest, KeepsTheFieldsFormattingAndReplacesAResultOfTrackedChangesWhole)
{
    const QString format = u"<w:rFonts w:cs=\"David\"/><w:b/><w:rtl/>"_s;
    const QString tracked
        = formField(u"ContactName"_s, u"x"_s)
              .replace(u"<w:r><w:t xml:space=\"preserve\">x</w:t></w:r>"_s,
                       u"<w:bookmarkStart w:id=\"0\" w:name=\"a\"/><w:ins w:id=\"1\"><w:r><w:t>old</w:t></w:r>"
                       "</w:ins><w:proofErr w:type=\"spellStart\"/><w:r><w:t>text</w:t></w:r>"
                       "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>tail</w:t></w:r>"
                       "<w:bookmarkEnd w:id=\"0\"/>"_s);
    const QString tpl = templateWith(paragraph(u"<w:r><w:rPr><w:rtl/></w:rPr><w:t>שלום </w:t></w:r>"_s
                                                   + formField(u"CustomerName"_s, u"שם"_s, format),
                                               true)
                                     + paragraph(tracked));
    const QString xml = documentXml(filled(tpl, {{u"CustomerName"_s, u"אבג"_s}, {u"ContactName"_s, u"new"_s}}));
    EXPECT_TRUE(xml.contains(u"<w:pPr><w:bidi/><w:jc w:val=\"right\"/></w:pPr>"_s)) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(u"<w:r><w:rPr>"_s + format + u"</w:rPr><w:t xml:space=\"preserve\">אבג</w:t></w:r>"_s));
    EXPECT_TRUE(xml.contains(u"<w:t>שלום </w:t>"_s)) << "text outside the field, blanks included, as it was";
    EXPECT_FALSE(xml.contains(u"old"_s));
    EXPECT_FALSE(xml.contains(u"tail"_s));
    EXPECT_FALSE(xml.contains(u"proofErr"_s));
    EXPECT_TRUE(xml.contains(u"<w:t xml:space=\"preserve\">new</w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"a\"/>"
                             "<w:bookmarkEnd w:id=\"0\"/><w:r><w:fldChar w:fldCharType=\"end\"/>"_s));
}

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

// A letter is laid out alone when a field of its text reads the whole document it is in: it counts
// all pages, reads a bookmark (by a REF-like field or by its bare name) or counts on (SEQ).
TEST_F(FormDocumentTest, ALetterIsLaidOutAloneWhenAFieldReadsTheWholeDocument)
{
    const QString name = u"<w:bookmarkStart w:id=\"1\" w:name=\"Client\"/>"_s + formField(u"Client"_s, {})
        + u"<w:bookmarkEnd w:id=\"1\"/>"_s;
    const auto simple = [](const QString& instruction) {
        return u"<w:fldSimple w:instr=\"%1\"><w:r><w:t>x</w:t></w:r></w:fldSimple>"_s.arg(instruction);
    };
    const auto complex = [](const QString& instruction) {
        return u"<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">%1"
               "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"_s.arg(instruction);
    };
    const std::pair<QString, bool> cases[] = {
        {QString(), false},
        {simple(u" DATE \\@ dd/MM/yyyy "_s), false},
        {complex(u" Clients "_s), false},  // the name of no bookmark
        {simple(u" NUMPAGES\\* Arabic "_s), true},
        {complex(u" ref Client \\h "_s), true},
        {simple(u"PAGEREF Client"_s), true},
        {complex(u" NOTEREF Client "_s), true},
        {simple(u" SEQ Letter \\* ARABIC "_s), true},
        {complex(u" client "_s), true},
    };
    for (const auto& [field, alone] : cases)
        EXPECT_EQ(FormDocument(templateWith(paragraph(name + field))).laidOutAlone(), alone) << field.toStdString();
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

/*
 * Tests readLabelProducts against a templates folder that the fixture fills with one file of many
 * templates, one file cut off mid-tag, and a file named not-a-template.xml whose template does not
 * appear among the products. The helper rectangle pastes a label's and a grid's attributes into a
 * one-label template. namesOf and sheetOf flatten the products into strings, so one expectation
 * compares a whole list or a whole sheet. The test checks which templates become products, in the
 * order the expected list gives, and that every length comes out in millimetres.
 */
#include "labelstock/LabelStock.h"
#include "support/Isolated.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class LabelStock : public Isolated {
protected:
    // A templates file of the test's own in the folder "templates".
    void templates(const QString& name, const QByteArray& body)
    {
        // mkpath succeeds when the folder already exists, so several calls add their files to the
        // same folder.
        QDir().mkpath(path(u"templates"_s));
        fileWith(u"templates/"_s + name,
                 "<?xml version=\"1.0\"?>\n<Glabels-templates>\n" + body + "</Glabels-templates>\n");
    }
};

QStringList namesOf(const QList<LabelProduct>& products)
{
    QStringList names;
    for (const LabelProduct& product : products)
        names << product.name();
    return names;
}

// A sheet's lengths in millimetres and counts: the page, the label, its text margin, the labels
// across and down, the first label's left and top edges, the pitches across and down.
QString sheetOf(const LabelProduct& p)
{
    QStringList numbers;
    for (double n : {p.pageWidth, p.pageHeight, p.labelWidth, p.labelHeight, p.textMargin, double(p.across),
                     double(p.down), p.left, p.top, p.pitchAcross, p.pitchDown})
        numbers << QString::number(n);
    return numbers.join(u' ');
}

// A template of one rectangle label in one grid, its lengths as given.
QByteArray rectangle(const QByteArray& part, const QByteArray& label, const QByteArray& layout,
                     const QByteArray& size = "A4")
{
    // The part, label and layout attributes go in exactly as given, so a test can leave a length
    // out or misspell it. Every template has a 2mm markup margin, which is the 2 that sheetOf
    // reports as the text margin.
    return "<Template brand=\"Test\" part=\"" + part + "\" size=\"" + size + "\" _description=\"Labels\">\n"
        + "  <Label-rectangle id=\"0\" " + label + ">\n    <Markup-margin size=\"2mm\"/>\n    <Layout " + layout
        + "/>\n  </Label-rectangle>\n</Template>\n";
}

TEST_F(LabelStock, LengthsInEveryUnitComeOutInMillimetresAndOnlyWholeGridsOnA4AndLetterWithinThePageCount)
{
    // Two by two labels at a 50mm pitch from the page corner: with 50mm labels the last edge is at
    // 0 + 50 + 50 = 100mm, well inside A4.
    const QByteArray grid = "nx=\"2\" ny=\"2\" x0=\"0\" y0=\"0\" dx=\"50mm\" dy=\"50mm\"";
    const QByteArray square = "width=\"50mm\" height=\"50mm\"";
    const QByteArray label = "width=\"50mm\" height=\"40mm\"";
    // For MM, 7.e1mm is 70mm, 3.7cm is 37mm and 0.5in is 12.7mm, which gives the sheet checked on
    // products[2].
    templates(u"a-templates.xml"_s,
              rectangle("MM", "width=\"7.e1mm\" height=\"3.7cm\"",
                        "nx=\"3\" ny=\"7\" x0=\"0\" y0=\"0.5in\" dx=\"70mm\" dy=\"37mm\"")
                  + rectangle("PT", "width=\"144pt\" height=\"72.\"",
                              "nx=\"2\" ny=\"1\" x0=\"1pc\" y0=\"0pt\" dx=\"150pt\" dy=\"72pt\"", "US-Letter")
                  + rectangle("Good", square, grid) + rectangle("NoWidth", "height=\"50mm\"", grid)
                  + rectangle("NoPitch", square, "nx=\"2\" ny=\"2\" x0=\"0\" y0=\"0\" dy=\"50mm\"")
                  + rectangle("Unitless", "width=\"fifty\" height=\"50mm\"", grid)
                  + rectangle("Wide", square, "nx=\"1\" ny=\"2\" x0=\"0\" y0=\"0\" dx=\"1e400mm\" dy=\"50mm\"")
                  + rectangle("Zero", "width=\"0mm\" height=\"50mm\"", grid)
                  + rectangle("NoCount", square, "nx=\"0\" ny=\"2\" x0=\"0\" y0=\"0\" dx=\"50mm\" dy=\"50mm\"")
                  + rectangle("A5", square, grid, "A5")
                  + "<Template brand=\"Test\" part=\"Round\" size=\"A4\"><Label-round id=\"0\" radius=\"20mm\">"
                    "<Layout nx=\"2\" ny=\"2\" x0=\"0\" y0=\"0\" dx=\"50mm\" dy=\"50mm\"/></Label-round></Template>\n"
                  + "<Template brand=\"Test\" part=\"TwoGrids\" size=\"A4\"><Label-rectangle id=\"0\" " + square + ">"
                  + "<Layout " + grid + "/><Layout " + grid + "/></Label-rectangle></Template>\n"
                  + "<Template brand=\"Test\" part=\"Same\" equiv=\"Good\"/>\n"
                  + "<Template brand=\"Test\" part=\"Orphan\" equiv=\"Missing\"/>\n"
                  + "<Template brand=\"Other\" part=\"Good2\" equiv=\"Good\"/>\n"
                  + rectangle("Touching", label, "nx=\"4\" ny=\"7\" x0=\"5mm\" y0=\"8.5mm\" dx=\"49.95mm\" dy=\"40mm\"")
                  + rectangle("Overlapping", label, "nx=\"4\" ny=\"7\" x0=\"5mm\" y0=\"0\" dx=\"49.4mm\" dy=\"40mm\"")
                  + rectangle("ZeroPitch", label, "nx=\"1\" ny=\"7\" x0=\"5mm\" y0=\"0\" dx=\"0\" dy=\"0\"")
                  + rectangle("OffThePage", label, "nx=\"4\" ny=\"8\" x0=\"5mm\" y0=\"0\" dx=\"50mm\" dy=\"40mm\"")
                  + rectangle("OneLabel", label, "nx=\"1\" ny=\"1\" x0=\"80mm\" y0=\"128mm\"")
                  + rectangle("Column", label, "nx=\"1\" ny=\"7\" x0=\"80mm\" y0=\"0\" dy=\"42mm\"")
                  + rectangle("Row", label, "nx=\"4\" ny=\"1\" x0=\"0\" y0=\"0\" dy=\"42mm\"")
                  + "<Template brand=\"Test\" part=\"Third\" equiv=\"Second\"/>\n"
                  + "<Template brand=\"Test\" part=\"Second\" equiv=\"Touching\"/>\n");
    // A file cut off mid-tag adds no product but does not stop the others from being read.
    templates(u"broken-templates.xml"_s, "<Template brand=\"Test\" part=\"Cut\"");
    templates(u"not-a-template.xml"_s, rectangle("Elsewhere", square, grid));
    const QList<LabelProduct> products = readLabelProducts(path(u"templates"_s));
    // The rejected templates break these rules: Overlapping's 49.4mm pitch is more than the 0.5mm
    // allowance under a 50mm label; OffThePage needs 8 × 40 = 320mm of a 297mm page; Row has four
    // labels across and no dx; ZeroPitch stacks seven labels down on a pitch of 0. Touching fits,
    // since 49.95mm is within the allowance and its last column ends at 5 + 3 × 49.95 + 50 =
    // 204.85mm.
    EXPECT_EQ(namesOf(products),
              (QStringList{u"Test Column"_s, u"Test Good"_s, u"Test MM"_s, u"Test OneLabel"_s, u"Test PT"_s,
                           u"Test Same"_s, u"Test Second"_s, u"Test Third"_s, u"Test Touching"_s, u"Test Wide"_s}))
        << "a pitch may be left out only where the grid has one label that way; an equal of another brand or of a "
           "missing part is no product, an equal of an equal is found whatever the order";
    ASSERT_EQ(products.size(), 10);
    EXPECT_EQ(sheetOf(products[2]), u"210 297 70 37 2 3 7 0 12.7 70 37"_s);
    EXPECT_EQ(products[2].caption(), u"Test MM — 70×37 \u2067מ\"מ, 21 בדף\u2069"_s);
    // 144pt × 25.4 / 72 is 50.8mm, a bare 72 is 25.4mm, 1pc is 12pt or 4.23333mm, and 150pt is
    // 52.9167mm.
    EXPECT_EQ(sheetOf(products[4]), u"215.9 279.4 50.8 25.4 2 2 1 4.23333 0 52.9167 25.4"_s)
        << "a bare number is in points, a pica 12 points";
    EXPECT_EQ(products[5].perSheet(), 4) << "an equal takes the geometry of its original";
    EXPECT_EQ(products[5].description, u"Labels"_s);
    // Third is an equal of Second, which is an equal of Touching, so it takes Touching's 4 × 7 =
    // 28 labels even though it is listed before Second.
    EXPECT_EQ(products[7].perSheet(), 28);
    // Wide has one label across, so its pitch there is not needed, and an unreadable pitch is
    // taken as 0.
    EXPECT_EQ(sheetOf(products[9]), u"210 297 50 50 2 1 2 0 0 0 50"_s)
        << "a pitch past a double's range is none, not an infinite one";
}

}  // namespace
}  // namespace pelmar::test

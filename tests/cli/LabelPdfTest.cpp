// The PDF label sheet, drawn by the program and read back with poppler's pdftotext: which label
// lands in which rectangle of the label product, on every page.

#include "cli/CommandLineCompany.h"
#include "labelstock/LabelStock.h"

#include <QMap>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;

// A word pdftotext found, with its box in points.
struct Word {
    QString text;
    QRectF box;
};

// The words of each page.
QList<QList<Word>> wordsOf(const QString& pdf)
{
    QList<QList<Word>> pages;
    static const QRegularExpression item(
        uR"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    for (auto it = item.globalMatch(toolOutput(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s})); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(5).isNull()) {
            pages.append(QList<Word>());
            continue;
        }
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        pages.last().append({match.captured(5), QRectF(topLeft, bottomRight)});
    }
    return pages;
}

// The rectangles of a product in points, position 1 first: the top row from the right.
QList<QRectF> rectanglesOf(const LabelProduct& product)
{
    QList<QRectF> rectangles;
    for (int row = 0; row < product.down; ++row) {
        for (int column = product.across - 1; column >= 0; --column)
            rectangles.append(QRectF(product.left + column * product.pitchAcross, product.top + row * product.pitchDown,
                                     product.labelWidth, product.labelHeight));
    }
    for (QRectF& rectangle : rectangles)
        rectangle = QRectF(rectangle.topLeft() * kPointsPerMillimetre, rectangle.size() * kPointsPerMillimetre);
    return rectangles;
}

class LabelPdf : public CommandLineTest {
protected:
    // The program draws with Qt's fonts: it needs the offscreen platform plugin, which the
    // other commands must do without.
    ProgramResult draw(QStringList arguments)
    {
        return pelmar(QStringList{u"labels"_s, u"--pdf"_s, pdf()} + arguments, drawingEnvironment());
    }

    QString pdf() const { return path(u"sheet.pdf"_s); }

    // Where each card's code stands: "C1 page/position" for each code found whole inside a
    // rectangle. Every other word must stand between the top and the bottom of one and overlap
    // it (a line too wide for its label is clipped when drawn, but its text runs on).
    QStringList codePlaces(const QList<QRectF>& rectangles)
    {
        static const QRegularExpression code(u"^C\\d$"_s);
        QStringList places;
        const QList<QList<Word>> pages = wordsOf(pdf());
        for (qsizetype page = 0; page < pages.size(); ++page) {
            for (const Word& word : pages[page]) {
                const auto inside = std::find_if(rectangles.begin(), rectangles.end(), [&](const QRectF& r) {
                    return code.match(word.text).hasMatch()
                        ? r.contains(word.box)
                        : r.intersects(word.box) && word.box.top() >= r.top() && word.box.bottom() <= r.bottom();
                });
                EXPECT_NE(inside, rectangles.end()) << word.text.toStdString() << " on page " << page + 1;
                if (inside != rectangles.end() && code.match(word.text).hasMatch())
                    places << u"%1 %2/%3"_s.arg(word.text).arg(page + 1).arg(inside - rectangles.begin() + 1);
            }
        }
        std::sort(places.begin(), places.end());
        return places;
    }

    // The pixels of the first page's image (at 36 dots an inch) that hold ink outside the
    // rectangle.
    int inkOutside(const QRectF& rectangle)
    {
        toolOutput(
            u"pdftoppm"_s,
            {u"-r"_s, u"36"_s, u"-gray"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-singlefile"_s, pdf(), path(u"page"_s)});
        const QByteArray image = readFile(path(u"page.pgm"_s));
        const QList<QByteArray> header = image.left(20).split('\n');  // "P5", "W H", "255"
        const int width = header.value(1).split(' ').value(0).toInt();
        const qsizetype pixels = header.value(0).size() + header.value(1).size() + header.value(2).size() + 3;
        int outside = 0;
        for (qsizetype i = pixels; i < image.size(); ++i) {
            const QPointF point(((i - pixels) % width + 0.5) * 2, ((i - pixels) / width + 0.5) * 2);
            if (quint8(image[i]) < 240 && !rectangle.adjusted(-1, -1, 1, 1).contains(point))
                ++outside;
        }
        EXPECT_GT(image.size(), pixels) << "the page was rendered";
        return outside;
    }

    void SetUp() override
    {
        CommandLineTest::SetUp();
        ASSERT_TRUE(labelProductNamed(installedLabelProducts(), u"Avery L7160"_s)) << "glabels-data is installed";
    }

    const LabelProduct avery = labelProductNamed(installedLabelProducts(), u"Avery L7160"_s).value_or(LabelProduct{});
};

// Hebrew is drawn right to left and reads in its own order; values are text, not markup.
TEST_F(LabelPdf, EachLabelLandsInsideItsRectangleOfTheProductOnEveryPageInItsOwnDirection)
{
    const ProgramResult result
        = draw(sets({u"cmbLabelStock=Avery L7160"_s, u"txtCopies=5"_s, u"ChkTitle_0=1"_s, u"ChkTitle_1=1"_s}));
    ASSERT_EQ(result.exit, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, pdf() + u'\n');
    const QStringList info = toolOutput(u"pdfinfo"_s, {pdf()}).split(u'\n');
    EXPECT_TRUE(info.contains(u"Pages:           2"_s)) << "25 labels on sheets of 21";
    EXPECT_TRUE(info.contains(u"Page size:       595 x 842 pts (A4)"_s)) << info.join(u'\n').toStdString();
    QStringList expected;
    for (int label = 0; label < 25; ++label)
        expected << u"C%1 %2/%3"_s.arg(label / 5 + 1).arg(label / 21 + 1).arg(label % 21 + 1);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(codePlaces(rectanglesOf(avery)), expected);

    const QString text = toolOutput(u"pdftotext"_s, {pdf(), u"-"_s});
    for (const QString& part : {u"לכבוד"_s, u"אבג בע\"מ"_s, u"Smith & <Sons>"_s})
        EXPECT_TRUE(text.contains(part)) << text.toStdString();
    // The right-to-left label's lines end at one right edge; the left-to-right label's start at
    // one left edge.
    const QList<Word> words = wordsOf(pdf()).value(0);
    const auto edges = [&words](const QRectF& label, bool right) {
        QMap<int, double> edgeOfLine;
        for (const Word& word : words) {
            if (!label.contains(word.box))
                continue;
            const int line = qRound(word.box.top());
            const double edge = right ? word.box.right() : -word.box.left();
            edgeOfLine[line] = std::max(edgeOfLine.value(line, -1e9), edge);
        }
        QSet<int> distinct;
        for (const double edge : edgeOfLine)
            distinct.insert(qRound(edge));
        return std::pair{edgeOfLine.size(), distinct.size()};
    };
    EXPECT_EQ(edges(rectanglesOf(avery)[0], true), std::pair(qsizetype(4), qsizetype(1)))
        << "C1: four lines, one right edge";
    EXPECT_EQ(edges(rectanglesOf(avery)[5], false), std::pair(qsizetype(4), qsizetype(1)))
        << "C2: four lines, one left edge";
}

// The drawing's own platform is no display: the viewer --open starts gets the user's.
TEST_F(LabelPdf, TheViewerOfOpenStartsOnTheUsersPlatform)
{
    const QString seen = path(u"platform"_s);
    const QString viewer = fileWith(u"viewer"_s,
                                    "#!/bin/sh\necho \"$QT_QPA_PLATFORM\" > \"" + seen.toUtf8() + ".part\"\nmv \""
                                        + seen.toUtf8() + ".part\" \"" + seen.toUtf8() + "\"\n");
    QFile::setPermissions(viewer, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = drawingEnvironment();
    environment.insert(u"PELMAR_BROWSER"_s, viewer);
    const ProgramResult result = pelmar({u"labels"_s, u"--pdf"_s, pdf(), u"--open"_s}, environment);
    ASSERT_EQ(result.exit, 0) << result.err.toStdString();
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(seen); }, 30'000));
    EXPECT_EQ(readFile(seen), "no-such-platform\n") << "the platform the test gives the program";
}

TEST_F(LabelPdf, ALineTooLongForItsLabelWrapsBetweenWords)
{
    store->setValue(u"Pelmar"_s, u"LabelDef11"_s, u"FixedText"_s, u"one two three four five six"_s);
    store->setValue(u"Pelmar"_s, u"LabelDef11"_s, u"FontSize"_s, u"24"_s);
    const ProgramResult result
        = draw(sets({u"cmbLabelStock=Avery L7160"_s, u"ChkTitle_11=1"_s}) + QStringList{u"--card"_s, u"C2"_s});
    ASSERT_EQ(result.exit, 0) << result.err.toStdString();
    QStringList words;
    QSet<int> lines;
    for (const Word& word : wordsOf(pdf()).value(0)) {
        EXPECT_TRUE(rectanglesOf(avery).first().contains(word.box)) << word.text.toStdString();
        words << word.text;
        lines.insert(qRound(word.box.top()));
    }
    EXPECT_EQ(words.mid(0, 6), (QStringList{u"one"_s, u"two"_s, u"three"_s, u"four"_s, u"five"_s, u"six"_s}));
    EXPECT_GE(lines.size(), 3) << "the fixed text on two lines or more, then the code and the city";
}

TEST_F(LabelPdf, ALabelTooLargeForItsRectangleIsClippedToIt)
{
    store->setValue(u"Pelmar"_s, u"LabelDef0"_s, u"FontSize"_s, u"90"_s);
    store->setValue(u"Pelmar"_s, u"LabelDef1"_s, u"FontSize"_s, u"40"_s);
    const ProgramResult result = draw(sets({u"cmbLabelStock=Avery L7160"_s, u"ChkTitle_0=1"_s, u"ChkTitle_1=1"_s})
                                      + QStringList{u"--card"_s, u"C3"_s});
    ASSERT_EQ(result.exit, 0) << result.err.toStdString();
    EXPECT_EQ(inkOutside(rectanglesOf(avery).first()), 0) << "lines wider and taller than the label";
}

// Without a product the layout divides an A4 page evenly, the first cell left empty by the start
// position; the styles draw with a Hebrew font of their kind.
TEST_F(LabelPdf, WithoutAProductTheLayoutDividesAnA4PageEvenlyAndStylesDrawInTheirFonts)
{
    store->setValue(u"Pelmar"_s, u"LabelDef1"_s, u"Font"_s, u"1"_s);
    store->setValue(u"Pelmar"_s, u"LabelDef2"_s, u"Font"_s, u"2"_s);
    store->setValue(u"Pelmar"_s, u"LabelDef0"_s, u"FontWeight"_s, u"1"_s);
    store->setValue(u"Pelmar"_s, u"LabelDef0"_s, u"FontItalic"_s, u"1"_s);
    ASSERT_EQ(
        draw(sets({u"txtRows=3"_s, u"txtCols=2"_s, u"txtStartFrom=2"_s, u"ChkTitle_0=1"_s, u"ChkTitle_1=1"_s})).exit,
        0);
    QList<QRectF> cells;
    for (int row = 0; row < 3; ++row) {
        for (const int column : {1, 0})
            cells.append(QRectF(column * 297.64, row * 280.63, 297.64, 280.63));
    }
    EXPECT_EQ(codePlaces(cells), (QStringList{u"C1 1/2"_s, u"C2 1/3"_s, u"C3 1/4"_s, u"C4 1/5"_s, u"C5 1/6"_s}));
    const QString fonts = toolOutput(u"pdffonts"_s, {pdf()});
    EXPECT_TRUE(fonts.contains(u"LiberationSans-BoldItalic"_s)) << "line 0: bolder and italic; " << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(u"DavidCLM"_s)) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(u"MiriamCLM"_s)) << fonts.toStdString();
}

TEST_F(LabelPdf, AProductThatIsNotInstalledIsNamedAndNothingIsWritten)
{
    writeFile(pdf(), "earlier");
    const ProgramResult result = draw(sets({u"cmbLabelStock=Nobody X1"_s}));
    EXPECT_EQ(result.exit, 1);
    EXPECT_TRUE(result.err.contains(u"Nobody X1"_s) && result.err.contains(u"glabels-data"_s))
        << result.err.toStdString();
    EXPECT_EQ(readFile(pdf()), QByteArray("earlier"));
}

}  // namespace
}  // namespace pelmar::test

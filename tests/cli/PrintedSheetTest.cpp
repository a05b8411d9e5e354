// The HTML label sheet as a browser prints it: headless Chromium prints the sheet the program
// wrote to PDF, and poppler's pdftotext says where each label's text landed.

#include "cli/CommandLineCompany.h"

#include <QPoint>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The top left-hand corner of each word "C2" on each page, in whole points ("x,y"), sorted
// from the top right-hand corner as the labels are filled.
QList<QStringList> codePositions(const QString& pdf)
{
    QList<QList<QPoint>> pages;
    static const QRegularExpression item(uR"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>C2</word>)re"_s);
    for (auto it = item.globalMatch(toolOutput(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s})); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1).isNull())
            pages.append(QList<QPoint>());
        else
            pages.last().append(QPoint(qRound(match.captured(1).toDouble()), qRound(match.captured(2).toDouble())));
    }
    QList<QStringList> positions;
    for (QList<QPoint>& page : pages) {
        std::sort(page.begin(), page.end(),
                  [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() > b.x(); });
        positions.append(QStringList());
        for (const QPoint point : page)
            positions.last() << u"%1,%2"_s.arg(point.x()).arg(point.y());
    }
    return positions;
}

TEST_F(CommandLineTest, EveryPageOfTheSheetPrintsOnAPageOfItsOwnWithTheLabelsWhereTheFirstHasThem)
{
    const QString sheet = path(u"sheet.htm"_s);
    const ProgramResult written
        = pelmar({u"labels"_s, u"-o"_s, sheet, u"--card"_s, u"C2"_s, u"--set"_s, u"txtRows=8"_s, u"--set"_s,
                  u"txtCols=3"_s, u"--set"_s, u"txtCopies=50"_s, u"--set"_s, u"ChkTitle_5=0"_s});
    ASSERT_EQ(written.exit, 0) << written.err.toStdString();

    const QString pdf = path(u"printed.pdf"_s);
    QTemporaryDir profile;
    QProcess chromium;
    chromium.start(u"chromium"_s,
                   {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--no-pdf-header-footer"_s,
                    u"--user-data-dir="_s + profile.path(), u"--print-to-pdf="_s + pdf, u"file://"_s + sheet});
    ASSERT_TRUE(chromium.waitForFinished(120000));
    ASSERT_TRUE(QFile::exists(pdf)) << chromium.readAllStandardError().toStdString();

    const QList<QStringList> pages = codePositions(pdf);
    ASSERT_EQ(pages.size(), 3) << "50 labels on pages of 24";
    ASSERT_EQ(pages[0].size(), 24);
    EXPECT_EQ(pages[1], pages[0]) << "the second page's labels stand where the first page's do";
    EXPECT_EQ(pages[2], pages[0].mid(0, 2)) << "and so do the last page's two, at the top right";
}

}  // namespace
}  // namespace pelmar::test

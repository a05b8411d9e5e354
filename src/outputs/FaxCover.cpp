#include "outputs/FaxCover.h"

#include "common/Failure.h"
#include "common/PrivateFiles.h"
#include "outputs/LabelPdf.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// Draws the cover's lines from the top of the page down, each right-aligned and wrapped.
class CoverLines {
public:
    explicit CoverLines(QPdfWriter& writer)
        : painter_(&writer), area_(QPointF(), writer.pageLayout().paintRectPixels(writer.resolution()).size())
    {
        option_.setTextDirection(Qt::RightToLeft);
        option_.setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
        option_.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);  // a long address too
    }

    void add(const QString& text, int points, QFont::Weight weight = QFont::Normal)
    {
        QFont font(pdfFontFamily(0));
        font.setPointSize(points);
        font.setWeight(weight);
        painter_.setFont(font);
        const QRectF used = painter_.boundingRect(area_, text, option_);
        painter_.drawText(area_, text, option_);
        area_.setTop(used.bottom() + painter_.fontMetrics().height() / 2.0);
    }

    bool finish() { return painter_.end(); }

private:
    QPainter painter_;
    QRectF area_;
    QTextOption option_;
};

}  // namespace

void writeFaxCover(const QString& path, const QString& recipient, const QString& subject, const QDate& date)
{
    // Drawn in memory (a page of some kilobytes), then written as every work file is: the
    // recipient's name is readable by its owner only, and a link planted under the name is not
    // followed in a shared temporary folder.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    bool drawn = false;
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(u"Pelmar"_s);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 25, 20, 25), QPageLayout::Millimeter);
        CoverLines lines(writer);
        lines.add(u"פקס"_s, 32, QFont::Bold);
        lines.add(u"אל: "_s + recipient, 16);
        lines.add(u"נושא: "_s + subject, 16);
        lines.add(u"תאריך: "_s + date.toString(u"dd/MM/yyyy"_s), 16);
        drawn = lines.finish();
    }
    if (!drawn)
        throw Failure(u"לא ניתן לצייר את דף השער של הפקס."_s);
    writeFileAtomically(path, pdf, AtomicFile::Sync::Unsynced);
}

}  // namespace pelmar

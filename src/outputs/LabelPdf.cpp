#include "outputs/LabelPdf.h"

#include "common/Failure.h"
#include "common/Fields.h"
#include "common/PrivateFiles.h"
#include "common/UserText.h"
#include "db/Recordset.h"
#include "labelstock/LabelStock.h"
#include "options/MailingOptions.h"
#include "outputs/LabelComposer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr int kDotsPerInch = 1200;
constexpr double kMinimumTextMargin = 1.0;  // millimetres kept free inside a label without a margin of its own

double dots(double millimetres)
{
    return millimetres * kDotsPerInch / 25.4;
}

QRectF dots(const QRectF& millimetres)
{
    return {dots(millimetres.x()), dots(millimetres.y()), dots(millimetres.width()), dots(millimetres.height())};
}

// The PDF writer's device: the bytes go to an AtomicFile. Qt does not expect a device to throw,
// so the first failure is kept and thrown once the writer has finished.
class AtomicDevice : public QIODevice {
public:
    explicit AtomicDevice(const QString& path) : file_(path) { open(QIODevice::WriteOnly); }

    // Puts the file in place once the writer has finished whole; throws the failure that
    // stopped it otherwise.
    void commit(bool finished)
    {
        flush();
        if (failure_)
            throw *failure_;
        if (!finished)
            throw Failure(u"לא ניתן להשלים את קובץ ה-PDF %1."_s.arg(isolated(file_.path())));
        file_.commit();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // The writer writes in small pieces: they go to the file a buffer at a time.
    qint64 writeData(const char* data, qint64 size) override
    {
        if (failure_)
            return -1;
        buffer_.append(data, size);
        if (buffer_.size() >= kBufferSize)
            flush();
        return failure_ ? -1 : size;
    }

private:
    static constexpr qsizetype kBufferSize = 1 << 16;

    void flush()
    {
        if (failure_ || buffer_.isEmpty())
            return;
        try {
            file_.write(buffer_);
            buffer_.clear();
        } catch (const Failure& failure) {
            failure_ = failure;
        }
    }

    AtomicFile file_;
    QByteArray buffer_;
    std::optional<Failure> failure_;
};

QFont fontOf(const LabelDefRec& style)
{
    QFont font(pdfFontFamily(style.Font));
    if (style.FontSize > 0)
        font.setPointSize(style.FontSize);
    font.setWeight(style.FontWeight == 0 ? QFont::Normal : QFont::Bold);  // "Bolder" than normal is bold
    font.setItalic(style.FontItalic == 1);
    font.setUnderline(style.FontUL == 1);
    return font;
}

// One label's lines as they are drawn: each printed line split where the sheet breaks it.
struct DrawnLine {
    QString text;
    int style;  // the label line whose style it takes
    double width;  // on one line
    double height = 0;  // wrapped to the label's width
};

// Draws the labels of a sheet; one per cell that holds one.
class LabelPainter {
public:
    LabelPainter(QPdfWriter& writer, const LabelDefTable& styles, const LabelGeometry& geometry) : painter_(&writer)
    {
        for (int line = 0; line < 13; ++line) {
            fonts_[line] = fontOf(styles[line]);
            metrics_.emplace_back(fonts_[line], &writer);
            shown_[line] = styles[line].FontSize > 0;  // a size of 0 shows nothing on the sheet either
        }
        for (const QRectF& label : geometry.labels) {
            // A margin too wide for a small label is cut to a quarter of its width or height, so
            // that half of the label is left for the text.
            const double margin
                = std::min({std::max(geometry.textMargin, kMinimumTextMargin), label.width() / 4, label.height() / 4});
            areas_.append(dots(label.adjusted(margin, margin, -margin, -margin)));
        }
    }

    bool finish() { return painter_.end(); }

    // Draws a label into its rectangle: a block as wide as its widest line (at most the label's
    // width; a longer line wraps between words, as a browser wraps it), centred as the sheet
    // centres its table, from the top when it is taller than the label, clipped to the label.
    void draw(int position, const QList<LabelText>& lines, bool rightToLeft)
    {
        const QRectF& area = areas_.at(position - 1);
        layOut(lines);
        double width = 0;
        for (const DrawnLine& line : drawn_)
            width = std::max(width, line.width);
        width = std::min(width, area.width());
        double height = 0;
        for (DrawnLine& line : drawn_) {
            line.height = line.width <= width
                ? metrics_[line.style].lineSpacing()
                : metrics_[line.style].boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, line.text).height();
            height += line.height;
        }
        double y = area.top() + std::max(0.0, (area.height() - height) / 2);
        const double left = area.left() + (area.width() - width) / 2;
        QTextOption option((rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::WordWrap);
        painter_.save();
        painter_.setClipRect(area);
        for (const DrawnLine& line : drawn_) {
            painter_.setFont(fonts_[line.style]);
            painter_.drawText(QRectF(left, y, width, line.height), line.text, option);
            y += line.height;
        }
        painter_.restore();
    }

private:
    void layOut(const QList<LabelText>& lines)
    {
        drawn_.clear();
        for (const LabelText& line : lines) {
            if (!shown_[line.line])
                continue;
            for (const QString& part : line.text.split(u'\n')) {
                // The spaces at a line's ends do not show in a browser either; no-break spaces do.
                const QString shown = trimmedBlanks(part).toString();
                drawn_.append({shown, line.line, metrics_[line.line].horizontalAdvance(shown)});
            }
        }
    }

    QPainter painter_;
    std::array<QFont, 13> fonts_;
    std::vector<QFontMetricsF> metrics_;
    std::array<bool, 13> shown_{};
    QList<DrawnLine> drawn_;
    QList<QRectF> areas_;
};

}  // namespace

LabelGeometry LabelGeometry::of(const LabelProduct& product)
{
    LabelGeometry geometry{{product.pageWidth, product.pageHeight}, {}, product.textMargin};
    for (int row = 0; row < product.down; ++row) {
        for (int column = product.across - 1; column >= 0; --column)
            geometry.labels.append({product.left + column * product.pitchAcross, product.top + row * product.pitchDown,
                                    product.labelWidth, product.labelHeight});
    }
    return geometry;
}

LabelGeometry LabelGeometry::evenA4(int rows, int cols)
{
    LabelProduct page;
    page.pageWidth = 210.0;
    page.pageHeight = 297.0;
    page.across = cols;
    page.down = rows;
    page.labelWidth = page.pitchAcross = page.pageWidth / cols;
    page.labelHeight = page.pitchDown = page.pageHeight / rows;
    return of(page);
}

QString pdfFontFamily(unsigned char font)
{
    static const QStringList own = {u"Arial"_s, u"David"_s, u"Miriam"_s};
    static const QStringList alike = {u"Liberation Sans"_s, u"David CLM"_s, u"Miriam CLM"_s};
    const int index = font <= 2 ? font : 0;
    return QFontDatabase::hasFamily(own[index]) ? own[index] : alike[index];
}

void writeLabelPdf(const QString& path, const MailingOptions& options, const LabelDefTable& styles,
                   const LabelQueries& queries, const LabelGeometry& geometry)
{
    const LabelLayout layout = LabelLayout::read(options);
    AtomicDevice device(path);
    QPdfWriter writer(&device);
    writer.setCreator(u"Pelmar"_s);
    writer.setResolution(kDotsPerInch);
    writer.setPageSize(QPageSize(geometry.page, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    LabelPainter painter(writer, styles, geometry);
    if (const auto recipients = readLabelRecipients(queries, layout, int(geometry.labels.size()))) {
        const LabelComposer composer(options, styles, *recipients->rows);
        LabelCells cells(layout, queries, *recipients->rows);
        QList<LabelText> lines;
        for (qint64 page = 1; page <= recipients->pages; ++page) {
            if (page > 1)
                writer.newPage();
            for (int position = 1; position <= geometry.labels.size(); ++position) {
                if (cells.holdsLabel(page, position)) {
                    const bool rightToLeft = composer.text(lines);
                    painter.draw(position, lines, rightToLeft);
                }
            }
        }
    }
    device.commit(painter.finish());
}

}  // namespace pelmar

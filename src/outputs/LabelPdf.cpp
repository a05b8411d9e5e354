#include "outputs/LabelPdf.h"

#include "common/Failure.h"
#include "common/PrivateFiles.h"
#include "labelstock/LabelStock.h"
#include "options/MailingOptions.h"
#include "db/Recordset.h"
#include "outputs/LabelComposer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr int kDotsPerInch = 1200;
constexpr double kMinimumTextMargin = 1.0;  // millimetres, as the HTML sheet's cell padding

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

    void commit()
    {
        if (failure_)
            throw *failure_;
        file_.commit();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (failure_)
            return -1;
        try {
            file_.write(QByteArray::fromRawData(data, size));
            return size;
        } catch (const Failure& failure) {
            failure_ = failure;
            return -1;
        }
    }

private:
    AtomicFile file_;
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
    double width;
};

// Draws the labels of a sheet; one per cell that holds one.
class LabelPainter {
public:
    LabelPainter(QPdfWriter& writer, const LabelDefTable& styles, const LabelGeometry& geometry)
        : painter_(&writer)
    {
        for (int line = 0; line < 13; ++line) {
            fonts_[line] = fontOf(styles[line]);
            metrics_.emplace_back(fonts_[line], &writer);
            shown_[line] = styles[line].FontSize > 0;  // a size of 0 shows nothing on the sheet either
        }
        const double margin = std::max(geometry.textMargin, kMinimumTextMargin);
        for (const QRectF& label : geometry.labels)
            areas_.append(dots(label.adjusted(margin, margin, -margin, -margin)));
    }

    bool finish() { return painter_.end(); }

    void draw(int position, const QList<LabelText>& lines, bool rightToLeft)
    {
        const QRectF& area = areas_.at(position - 1);
        layOut(lines);
        double width = 0;
        double height = 0;
        for (const DrawnLine& line : drawn_) {
            width = std::max(width, line.width);
            height += metrics_[line.style].lineSpacing();
        }
        // A block as wide as its widest line, centred in the label as the sheet centres its table.
        width = std::min(width, area.width());
        double y = area.top() + (area.height() - height) / 2;
        const double left = area.left() + (area.width() - width) / 2;
        QTextOption option((rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        painter_.save();
        painter_.setClipRect(area);
        for (const DrawnLine& line : drawn_) {
            const double lineHeight = metrics_[line.style].lineSpacing();
            painter_.setFont(fonts_[line.style]);
            painter_.drawText(QRectF(left, y, width, lineHeight), line.text, option);
            y += lineHeight;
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
    LabelGeometry geometry{{210.0, 297.0}, {}, 0};
    const double width = 210.0 / cols;
    const double height = 297.0 / rows;
    for (int row = 0; row < rows; ++row) {
        for (int column = cols - 1; column >= 0; --column)
            geometry.labels.append({column * width, row * height, width, height});
    }
    return geometry;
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
    painter.finish();
    device.commit();
}

}  // namespace pelmar

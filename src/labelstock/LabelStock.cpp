#include "labelstock/LabelStock.h"

#include <QCollator>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72.0;

QString attribute(const pugi::xml_node& node, const char* name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// A length in millimetres; nullopt for a missing or unreadable one. The makers' files write
// numbers as C does: "11.in", "3.93386e-16pt".
std::optional<double> length(const pugi::xml_node& node, const char* name)
{
    static const QRegularExpression pattern(
        u"^\\s*((?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][-+]?[0-9]+)?)\\s*(mm|cm|in|pc|pt)?\\s*$"_s);
    const QRegularExpressionMatch match = pattern.match(attribute(node, name));
    if (!match.hasMatch())
        return std::nullopt;
    const double value = match.captured(1).toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    const QString unit = match.captured(2);
    if (unit == u"mm"_s)
        return value;
    if (unit == u"cm"_s)
        return value * 10;
    if (unit == u"in"_s)
        return value * 25.4;
    if (unit == u"pc"_s)
        return value * 12 * kMillimetresPerPoint;
    return value * kMillimetresPerPoint;
}

int count(const pugi::xml_node& node, const char* name)
{
    bool ok = false;
    const int value = attribute(node, name).toInt(&ok);
    return ok ? value : 0;
}

// The page's width and height in millimetres; nullopt for a size other than A4 and US Letter.
std::optional<std::pair<double, double>> pageSize(const QString& name)
{
    if (name == u"A4"_s)
        return std::pair{210.0, 297.0};
    if (name == u"US-Letter"_s)
        return std::pair{215.9, 279.4};
    return std::nullopt;
}

// The pitch of a grid direction: given, or 0 where the grid has one label that way.
std::optional<double> pitch(const pugi::xml_node& layout, const char* name, int labels)
{
    const auto given = length(layout, name);
    return given || labels != 1 ? given : 0.0;
}

// True when the labels lie side by side without overlapping and the grid stays on the page,
// holding at most 32767 labels. Half a millimetre is allowed: makers give sizes in points,
// rounded (Zweckform 3475's 70 mm labels are 70.05, three of them 0.15 over A4), and a label's
// text keeps a margin and is cut at its edge.
bool whole(const LabelProduct& p)
{
    constexpr double kRounding = 0.5;
    const auto fits = [](int labels, double pitch, double size, double start, double page) {
        return (labels == 1 || pitch >= size - kRounding) && start + (labels - 1) * pitch + size <= page + kRounding;
    };
    return qint64(p.across) * p.down <= 32767 && fits(p.across, p.pitchAcross, p.labelWidth, p.left, p.pageWidth)
        && fits(p.down, p.pitchDown, p.labelHeight, p.top, p.pageHeight);
}

// The geometry of a template holding one rectangle label in one whole grid; nullopt for any
// other.
std::optional<LabelProduct> geometryOf(const pugi::xml_node& tmpl)
{
    const auto page = pageSize(attribute(tmpl, "size"));
    const pugi::xml_node label = tmpl.child("Label-rectangle");
    if (!page || !label || std::distance(label.children("Layout").begin(), label.children("Layout").end()) != 1)
        return std::nullopt;
    const pugi::xml_node layout = label.child("Layout");
    LabelProduct product;
    product.across = count(layout, "nx");
    product.down = count(layout, "ny");
    const auto width = length(label, "width");
    const auto height = length(label, "height");
    const auto left = length(layout, "x0");
    const auto top = length(layout, "y0");
    const auto pitchAcross = pitch(layout, "dx", product.across);
    const auto pitchDown = pitch(layout, "dy", product.down);
    if (!width || !height || !left || !top || !pitchAcross || !pitchDown || *width <= 0 || *height <= 0
        || product.across < 1 || product.down < 1)
        return std::nullopt;
    std::tie(product.pageWidth, product.pageHeight) = *page;
    product.labelWidth = *width;
    product.labelHeight = *height;
    product.textMargin = length(label.child("Markup-margin"), "size").value_or(0);
    product.left = *left;
    product.top = *top;
    product.pitchAcross = *pitchAcross;
    product.pitchDown = *pitchDown;
    product.description = attribute(tmpl, "_description");
    return whole(product) ? std::optional(product) : std::nullopt;
}

struct Equal {
    QString brand;
    QString part;
    QString of;
};

void readFile(const QString& path, QHash<QString, LabelProduct>& products, QList<Equal>& equals)
{
    pugi::xml_document document;
    if (!document.load_file(QFile::encodeName(path).constData()))
        return;
    for (const pugi::xml_node tmpl : document.child("Glabels-templates").children("Template")) {
        const QString brand = attribute(tmpl, "brand");
        const QString part = attribute(tmpl, "part");
        if (brand.isEmpty() || part.isEmpty())
            continue;
        if (const QString of = attribute(tmpl, "equiv"); !of.isEmpty()) {
            equals.append({brand, part, of});
        } else if (auto product = geometryOf(tmpl)) {
            product->brand = brand;
            product->part = part;
            products.insert(product->name(), *product);
        }
    }
}

}  // namespace

QString LabelProduct::caption() const
{
    // To a tenth of a millimetre, as makers state their sizes.
    const auto size = [](double millimetres) { return QString::number(std::round(millimetres * 10) / 10, 'g', 6); };
    // The maker's name and size read left to right; the Hebrew tail is a right-to-left isolate,
    // so that its number and comma stay in their places beside them.
    return u"%1 — %2×%3 \u2067מ\"מ, %4 בדף\u2069"_s.arg(name(), size(labelWidth), size(labelHeight)).arg(perSheet());
}

QList<LabelProduct> readLabelProducts(const QString& folder)
{
    QHash<QString, LabelProduct> products;
    QList<Equal> equals;
    const QDir dir(folder);
    for (const QString& file : dir.entryList({u"*-templates.xml"_s}, QDir::Files, QDir::Name))
        readFile(dir.filePath(file), products, equals);
    // An equal may name another equal: resolve until a pass finds nothing more.
    for (bool found = true; found;) {
        found = false;
        for (const Equal& equal : equals) {
            const auto original = products.constFind(equal.brand + u' ' + equal.of);
            if (original == products.cend() || products.contains(equal.brand + u' ' + equal.part))
                continue;
            LabelProduct product = *original;
            product.part = equal.part;
            products.insert(product.name(), product);
            found = true;
        }
    }
    QList<LabelProduct> sorted = products.values();
    QCollator collator{QLocale(QLocale::English)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(sorted.begin(), sorted.end(), [&collator](const LabelProduct& a, const LabelProduct& b) {
        const int brand = collator.compare(a.brand, b.brand);
        return brand != 0 ? brand < 0 : collator.compare(a.part, b.part) < 0;
    });
    return sorted;
}

QString labelTemplatesFolder()
{
    const QString chosen = qEnvironmentVariable("PELMAR_LABEL_TEMPLATES");
    return chosen.isEmpty() ? u"/usr/share/libglabels-3.0/templates"_s : chosen;
}

const QList<LabelProduct>& installedLabelProducts()
{
    static const QList<LabelProduct> products = readLabelProducts(labelTemplatesFolder());
    return products;
}

std::optional<LabelProduct> labelProductNamed(const QList<LabelProduct>& products, const QString& name)
{
    for (const LabelProduct& product : products) {
        if (product.name() == name)
            return product;
    }
    return std::nullopt;
}

std::optional<LabelProduct> installedLabelProduct(const QString& name)
{
    if (std::optional<LabelProduct> product = labelProductNamed(installedLabelProducts(), name))
        return product;
    return labelProductNamed(readLabelProducts(labelTemplatesFolder()), name);
}

}  // namespace pelmar

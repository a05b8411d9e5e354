// The label-product reader: readLabelProducts over a folder holding one gLabels template file of
// any bytes, as the label page reads glabels-data (or PELMAR_LABEL_TEMPLATES).
//
// Invariant: every product it gives is what the label sheet can print, as its header promises:
// a brand and a part; an A4 or US Letter page; a positive label size; 1 to 32767 labels in a
// grid whose labels do not overlap and stay on the page (a tenth of a millimetre allowed); every
// length finite; each name once and found by it. The input is the template file.

#include "fuzz/FuzzSupport.h"
#include "labelstock/LabelStock.h"

#include <QSet>

#include <cmath>

using namespace pelmar;
using namespace Qt::StringLiterals;

namespace {

void checkProduct(const LabelProduct& p)
{
    const QString name = p.name();
    fuzz::check(!p.brand.isEmpty() && !p.part.isEmpty(), "a brand and a part", name);
    const bool a4 = p.pageWidth == 210.0 && p.pageHeight == 297.0;
    const bool letter = p.pageWidth == 215.9 && p.pageHeight == 279.4;
    fuzz::check(a4 || letter, "an A4 or US Letter page", name);
    for (const double length : {p.labelWidth, p.labelHeight, p.textMargin, p.left, p.top, p.pitchAcross, p.pitchDown})
        fuzz::check(std::isfinite(length) && length >= 0, "every length finite and not negative", name);
    fuzz::check(p.labelWidth > 0 && p.labelHeight > 0, "a label of some size", name);
    fuzz::check(p.across >= 1 && p.down >= 1 && qint64(p.across) * p.down <= 32767, "1 to 32767 labels", name);
    constexpr double kRounding = 0.5;
    const auto fits = [](int labels, double pitch, double size, double start, double page) {
        const bool apart = labels == 1 || pitch >= size - kRounding;
        return apart && start + (labels - 1) * pitch + size <= page + kRounding;
    };
    fuzz::check(fits(p.across, p.pitchAcross, p.labelWidth, p.left, p.pageWidth), "the columns fit the page", name);
    fuzz::check(fits(p.down, p.pitchDown, p.labelHeight, p.top, p.pageHeight), "the rows fit the page", name);
    fuzz::check(!p.caption().isEmpty(), "a caption", name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::scratchPath("templates");
    static const bool made = std::filesystem::create_directory(folder.toStdString());
    (void)made;
    fuzz::writeFile(folder + u"/fuzz-templates.xml"_s, fuzz::bytesOf(data, size));
    const QList<LabelProduct> products = readLabelProducts(folder);
    QSet<QString> names;
    for (const LabelProduct& product : products) {
        checkProduct(product);
        fuzz::check(!names.contains(product.name()), "each product once", product.name());
        names.insert(product.name());
        fuzz::check(labelProductNamed(products, product.name()).has_value(), "a product is found by its name");
    }
    return 0;
}

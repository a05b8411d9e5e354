#pragma once

#include "outputs/LabelSheet.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace pelmar {

struct LabelProduct;

// Where the labels of a PDF sheet lie on each page, in millimetres from the top left-hand corner,
// in the order of the positions: 1 is the top right-hand label, the rows run right to left as on
// the HTML sheet.
struct LabelGeometry {
    QSizeF page;
    QList<QRectF> labels;
    double textMargin = 0;  // kept free of text inside each label

    // The product's own grid.
    static LabelGeometry of(const LabelProduct& product);
    // An A4 page divided evenly into rows × cols labels, without margins.
    static LabelGeometry evenA4(int rows, int cols);
};

// The family that draws a style's font: the font itself when it is installed, else a font of the
// same kind that holds Hebrew (Liberation Sans for Arial, the Culmus fonts David CLM and Miriam CLM).
QString pdfFontFamily(unsigned char font);

// Writes the labels of the run as a PDF file: the labels, lines, styles, start position and copies
// of the HTML sheet, each label drawn into its rectangle of the geometry (centred, the lines
// aligned and directed as on the sheet, a line too long wrapped between words, everything
// clipped to its label), page by page. Two
// forward passes over the recipients as for the HTML sheet; no page is held once drawn. When
// either statement returns no row the file has one empty page. Needs a QGuiApplication.
// Throws Failure on a database or file failure; the earlier file then stays as it was.
void writeLabelPdf(const QString& path, const MailingOptions& options, const LabelDefTable& styles,
                   const LabelQueries& queries, const LabelGeometry& geometry);

}  // namespace pelmar

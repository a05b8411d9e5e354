#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace pelmar {

// An image a message's HTML shows from a file, sent with the message under its content id.
struct InlineImage {
    QString path;
    QByteArray contentId;  // without "cid:" and without angle brackets
};

// The HTML of a message with its local images: each <img src> that names a file (relative to
// folder, or absolute; "file:" too) reads "cid:<id>" instead, an image named twice is sent once,
// and remote addresses (http:, https:, data:, cid:, "//...") stay as they are.
struct HtmlWithImages {
    QString html;
    QList<InlineImage> images;
};

// Throws Failure naming the first local image that is no file, or a file that is no image.
HtmlWithImages withInlineImages(const QString& html, const QString& folder);

// What is wrong with the local images html names, each once: files that are not there, and files
// that are no image. A body written by someone else could otherwise send any file the user may
// read (<img src="../.ssh/id_rsa">) to every recipient.
QStringList inlineImageFaults(const QString& html, const QString& folder);

}  // namespace pelmar

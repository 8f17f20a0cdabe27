#pragma once
// The preview's two devices: a page drawn into a picture for the screen, and a range of
// pages printed on the current printer (or into its PDF file) as one document.

#include "output/preview/previewdocument.h"

#include <QDate>
#include <QImage>
#include <QSize>
#include <QString>

namespace Preview {

// Draws page `page` of a laid-out document on a white picture of that size in pixels,
// whose whole area is the printable page. scale: the picture's size per page twip.
// *shown receives the page drawn (-1 when none could be placed).
QImage RenderPreviewPage(PreviewDocument &doc, int page, const QSize &pixels, double scale, const QDate &today,
                         int *shown = nullptr);

// Prints pages from..to of a laid-out document on the current printer. False, with a
// French description, when the printer (or the PDF file, written as Impression::FileOutput
// says) could not be written; also false
// without a description when there is nothing to print.
bool PrintOnCurrentPrinter(PreviewDocument &doc, int from, int to, const QDate &today, QString *error);

} // namespace Preview

/*
 * Connects a laid-out document to a real device: an image for the screen or the current printer.
 * Both functions wrap a painter in a PainterSurface with the document's page size and font, then
 * let the document draw itself. Layout must come first, because the page size and page count are
 * read from the document.
 */
#include "output/preview/tableprint.h"
#include "output/preview/impression.h"

#include <QPainter>
#include <QPrinter>

namespace Preview {

QImage RenderPreviewPage(PreviewDocument &doc, int page, const QSize &pixels, double scale, const QDate &today,
                         int *shown)
{
    // A size of zero would give a null image, on which no painter can start.
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterSurface surface(&painter, doc.pageWidth, doc.pageHeight, image.rect());
    surface.setFontName(doc.fontName);
    const int drawn = doc.drawPreviewPage(surface, page, scale, today);
    if (shown)
        *shown = drawn;
    return image;
}

bool PrintOnCurrentPrinter(PreviewDocument &doc, int from, int to, const QDate &today, QString *error)
{
    if (error)
        error->clear();
    // The error text was cleared just before, so an empty one tells the caller that there was
    // nothing to print.
    if (doc.pageCount <= 0)
        return false;
    QPrinter &printer = Impression::CurrentPrinter();
    Impression::FileOutput file(printer);
    if (!file.open(error))
        return false;
    const QString target = file.toFile() ? file.path() : printer.printerName();
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = file.toFile() ? QStringLiteral("Impossible d'écrire le fichier ") + target
                                   : QStringLiteral("Impossible d'imprimer sur ") + target;
        return false;
    }
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    PainterSurface surface(&painter, doc.pageWidth, doc.pageHeight, QRect(QPoint(0, 0), area.size()), &printer);
    surface.setFontName(doc.fontName);
    const bool printed = doc.printPages(surface, from, to, today);
    // The painter is ended before commit() or abandon(), so the printer has finished its output
    // when the file is dealt with.
    const bool ended = painter.end();
    if (!printed || !ended) {
        if (error)
            *error = QStringLiteral("L'impression sur ") + target + QStringLiteral(" n'a pas pu être terminée");
        file.abandon(error);
        return false;
    }
    return file.commit(error);
}

} // namespace Preview

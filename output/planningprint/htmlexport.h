#pragma once
// The HTML export of one view and period: the page with its title, the JPEG image of the
// planning and the image map over it, one detail page per bar, and the image itself, in the
// export folder. Every file is written beside its name and renamed over it when complete,
// so that a failed export leaves neither a half-written nor a temporary file.

#include "output/planningprint/pagedrawing.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace PlanningPrint {

// The view letter of the detail pages and the suffix of the export files, by view.
QString ViewLetter(int view);   // "R", "C", "T"
QString ViewSuffix(int view);   // "_R", "_C", "_T"

// The detail page of a bar: the letter then the task, or for an occurrence of a periodic task
// the letter, "a", the occurrence, "a", the task (R125.htm, Ra3a125.htm). From numbers only.
QString DetailPageName(const QString &viewLetter, qint64 task, int occurrence);

// The image-map line of a bar, its rectangle in image pixels.
QString AreaLine(const QRect &pixels, const QString &pageName);

// The lines of the detail page of one bar of the grid.
QStringList DetailPageLines(const PrintGrid &grid, int row);

// The head of the page (its lines to the opening of the map) and its end.
QStringList PageHeadLines(const QString &dateDebText, int view, const QString &imageName);
QStringList PageEndLines();

struct HtmlExportResult {
    bool written = false;       // every file written
    QString error;              // the failure's message, empty when written
    QString pagePath, imagePath;
    int detailPages = 0, areas = 0;
    QSize imageSize;
};

// Draws the one HTML page of the loaded data (every row on it, 1024 pixels wide) and writes
// the export files in folder for the base name (the period title).
HtmlExportResult WriteHtmlExport(DrawingData &data, const QString &folder, const QString &baseName, const QDate &today);

// Writes lines ended by CR LF, as ISO-8859-1 bytes with references for the other characters,
// through a save-then-rename. False with the reason on failure.
bool WritePageFile(const QString &path, const QStringList &lines, QString *error);
// The same for a detail page, of which an export writes many: written beside its name and
// renamed over it, not synced one by one; nothing of it is left behind on failure.
bool WriteDetailPageFile(const QString &path, const QStringList &lines, QString *error);

} // namespace PlanningPrint

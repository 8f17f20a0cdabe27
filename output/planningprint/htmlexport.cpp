/*
 * Renders the whole planning as one image and builds the clickable page around it. WriteHtmlExport
 * drives everything: it lays out a single page, then RenderPage calls back for each bar drawn, and
 * that callback adds the bar's map line and the lines of its detail page. Files go to disk only
 * after drawing: the detail pages, then the image, then the page that refers to both. The
 * functions returning line lists touch no file; pageBytes turns their lines into bytes for both
 * write functions. The first failure ends the export with its message in the result.
 */
#include "output/planningprint/htmlexport.h"
#include "output/planningprint/dibsection.h"
#include "output/planningprint/htmlentities.h"
#include "output/planningprint/jpegwriter.h"
#include "core/helpers/wholefile.h"
#include "core/sharedstate.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace PlanningPrint {

namespace {
// The page is laid out at 15 twips a pixel whatever the screen, so that it is 1024 pixels wide.
constexpr double kHtmlTwipsPerPixel = 15;
// A JPEG side holds at most 65,535 pixels.
constexpr int kJpegMaxSide = 65535;

// Nearest pixel, with ties going to the even one under the default rounding mode: 7687 / 15 =
// 512.47 gives 512, and 22.5 / 15 = 1.5 gives 2.
int toPixels(double v) { return int(std::nearbyint(v / kHtmlTwipsPerPixel)); }

// Every page says the character set its bytes are in (TxtVersHtml::PageBytes), so that no
// viewer has to guess it.
QString charsetLine() { return QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"); }

QString pluralOf(int view)
{
    switch (view) {
    case 0: return ResourceTerms[1];
    case 1: return ClientTerms[1];
    case 2: return TaskTerms[1];
    default: return QString();
    }
}
} // namespace

QString ViewLetter(int view)
{
    // The order must match the cases of pluralOf: 0 resources, 1 clients, 2 tasks.
    static const char *const letters[] = {"R", "C", "T"};
    return view >= 0 && view <= 2 ? QString::fromLatin1(letters[view]) : QString();
}

QString ViewSuffix(int view)
{
    const QString l = ViewLetter(view);
    return l.isEmpty() ? QString() : QLatin1Char('_') + l;
}

QString DetailPageName(const QString &viewLetter, qint64 task, int occurrence)
{
    if (occurrence <= 0)
        return viewLetter + QString::number(task) + QStringLiteral(".htm");
    // The separators keep the two numbers apart: occurrence 3 of task 125 is Ra3a125 and
    // occurrence 31 of task 25 is Ra31a25, where bare digits would give R3125 for both.
    return viewLetter + QLatin1Char('a') + QString::number(occurrence) + QLatin1Char('a') + QString::number(task)
           + QStringLiteral(".htm");
}

QString AreaLine(const QRect &r, const QString &pageName)
{
    // Drops the four characters of ".htm", which the link adds back below, so the name must end in
    // them.
    const QString stem = pageName.left(pageName.size() - 4);
    return QStringLiteral("         <area shape=\"rect\" coords='") + QString::number(r.left()) + QLatin1Char(',')
           + QString::number(r.top()) + QLatin1Char(',') + QString::number(r.right()) + QLatin1Char(',')
           + QString::number(r.bottom()) + QLatin1Char('\'') + QStringLiteral(" href='javascript:popupcentree(\"./")
           + stem + QStringLiteral(".htm\",400,300,\"menubar=no,scrollbars=yes,statusbar=no\")' ")
           + QStringLiteral(" alt='Cliquez pour le d&eacute;tail'>");
}

QStringList DetailPageLines(const PrintGrid &grid, int row)
{
    using namespace TxtVersHtml;
    QStringList l;
    // The label is escaped before its line breaks become BR tags; the other order would escape the
    // tags too and show them as text.
    l << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>") << charsetLine() << QStringLiteral("</HEAD>")
      << QStringLiteral("<BODY bgcolor=\"#FFFFCC\">")
      << QStringLiteral("<TABLE WIDTH=100% ALIGN=CENTER><TR><TD><DIV ALIGN=CENTER><B>")
             + HtmlText(grid.cellText(row, BoardData::ColLabel)).replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"))
             + QStringLiteral("</B></DIV></TD></TR></TABLE><BR>")
      << QStringLiteral("<TABLE WIDTH=100%><TR><TD WIDTH=30%>")
      << QStringLiteral("<B>D&eacutebut :</B></TD><TD WIDTH=70%>") + grid.cellText(row, BoardData::ColStartDate)
      << QLatin1Char(' ') + grid.cellText(row, BoardData::ColStartTime) + QStringLiteral("</TD></TR>")
      << QStringLiteral("<TR><TD WIDTH=30%><B>Fin :</B></TD><TD WIDTH=70%>") + grid.cellText(row, BoardData::ColEndDate)
      << QLatin1Char(' ') + grid.cellText(row, BoardData::ColEndTime) + QStringLiteral("</TD></TR></TABLE><BR>");
    const QString resources = grid.cellText(row, 29);
    if (!resources.isEmpty())
        l << QStringLiteral("<HR>") << QStringLiteral("<B><U>") + HtmlText(ResourceTerms[1]) + QStringLiteral("</U></B><BR>")
          << resources + QStringLiteral(" <BR>");
    // Clients one per line: the grid separates them by CR LF, which a page shows as a blank.
    const QString clients = grid.cellText(row, 28);
    if (!clients.isEmpty())
        l << QStringLiteral("<HR>") << QStringLiteral("<B><U>Clients</U></B><BR>")
          << QString(clients).replace(QStringLiteral("\r\n"), QStringLiteral("<BR>")) + QStringLiteral(" <BR>");
    // A lone slash counts as no comment, like an empty cell: neither gets a heading.
    const QString comment = grid.cellText(row, BoardData::ColComment);
    if (!comment.isEmpty() && comment != QLatin1String("/"))
        l << QStringLiteral("<HR>") << QStringLiteral("<B><U>Commentaire</U></B><BR>") << HtmlText(comment) + QStringLiteral(" <BR>");
    l << QString() << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    return l;
}

QStringList PageHeadLines(const QString &dateDebText, int view, const QString &imageName)
{
    QStringList l;
    l << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>") << charsetLine()
      << QStringLiteral("<SCRIPT language=JavaScript>") << QStringLiteral("function popupcentree(page,largeur,hauteur,options)")
      << QStringLiteral("{") << QStringLiteral("var top=(screen.height-hauteur)/2;")
      << QStringLiteral("var left=(screen.width-largeur)/2;")
      << QStringLiteral("window.open(page,\"\",\"top=\"+top+\",left=\"+left+\",width=\"+largeur+\",height=\"+hauteur+\",\"+options);")
      << QStringLiteral("}") << QStringLiteral("</SCRIPT>") << QStringLiteral("</HEAD>")
      << QStringLiteral("<BODY bgcolor=\"#FFFFFF\" text=\"#000000\">") << QStringLiteral("<TABLE width=100%>")
      << QStringLiteral("<TR>") << QStringLiteral("     <TD align=center>") << QStringLiteral("         <b>")
      << QStringLiteral("         <font face=\"; Verdana, Arial, Helvetica, sans - serif; \">")
      << QStringLiteral("         Quibrix : Le ") + dateDebText + QStringLiteral(" <BR>");
    if (view >= 0 && view <= 2)
        l << QStringLiteral("Détail par ") + TxtVersHtml::EscapeMarkup(pluralOf(view));
    // The map opened here is closed by PageEndLines, with the area lines in between. Its name has
    // to match the usemap attribute, or the image would not use it.
    l << QStringLiteral("         </b>") << QStringLiteral("         </font>") << QStringLiteral("     </TD>")
      << QStringLiteral("</TR>") << QStringLiteral("<TR>") << QStringLiteral("     <TD>")
      << QStringLiteral("         <img src=\"./") + imageName + QStringLiteral("\" usemap=\"#taches\">")
      << QStringLiteral("         <map name=\"taches\">");
    return l;
}

QStringList PageEndLines()
{
    return {QStringLiteral("         </map>"), QStringLiteral("     </td>"), QStringLiteral("</tr>"),
            QStringLiteral("</table>"), QStringLiteral("</body>"), QStringLiteral("</html>")};
}

namespace {
QByteArray pageBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += TxtVersHtml::PageBytes(l) + "\r\n";
    return bytes;
}
} // namespace

bool WriteDetailPageFile(const QString &path, const QStringList &lines, QString *error)
{
    // Unlike the page and the image, not forced to the disk one by one (an export writes one per
    // task drawn).
    return WholeFile::Write(path, pageBytes(lines), error, {WholeFile::Access::Kept, false});
}

bool WritePageFile(const QString &path, const QStringList &lines, QString *error)
{
    return WholeFile::Write(path, pageBytes(lines), error);
}

// Files completed before a failure stay in the folder. Callers should judge by written, which
// turns true only at the end, and not by pagePath and imagePath, which are set from the start.
HtmlExportResult WriteHtmlExport(DrawingData &data, const QString &folder, const QString &baseName, const QDate &today)
{
    HtmlExportResult res;
    const QDir dir(folder);
    const QString name = baseName + ViewSuffix(data.in.TypeAff);
    res.pagePath = dir.filePath(name + QStringLiteral(".htm"));
    res.imagePath = dir.filePath(name + QStringLiteral(".jpg"));
    // The converter belongs to the class, not to this grid, and stays installed after the export.
    PrintGrid::setHtmlConverter(TxtVersHtml::HtmlText);

    const PageGeometry g = LayoutPage(0, 0, false, true, data.rows.rows.size(), data.display, kHtmlTwipsPerPixel);
    res.imageSize = QSize(toPixels(g.width), qMax(1, toPixels(g.height)));
    // Checked before RenderPage allocates the image. With rows of 450 twips, 30 pixels each, 2181
    // rows make 100 + 65430 = 65530 pixels and pass; one more makes 65560 and is refused.
    if (res.imageSize.height() > kJpegMaxSide) {
        res.error = QStringLiteral("Erreur lors de la création du fichier image\r\nL'image de ") + QString::number(res.imageSize.height())
                    + QStringLiteral(" pixels de haut dépasse la taille d'une image JPEG.");
        return res;
    }

    // The page's map, and the detail pages: bars of one task share their page, the last one
    // drawn writing it.
    QStringList lines = PageHeadLines(data.in.DateDeb.toString(QStringLiteral("dd/MM/yyyy")), data.in.TypeAff,
                                      name + QStringLiteral(".jpg"));
    // Sorted by file name, so the pages are written in name order and not in drawing order.
    QMap<QString, QStringList> details;
    const QString letter = ViewLetter(data.in.TypeAff);
    const QRect inside(QPoint(0, 0), res.imageSize);
    // The callback runs inside RenderPage, once per bar drawn; row is the bar's index in the grid,
    // not a row of the planning. It fills lines, details and the area count, which are complete
    // only when the call returns.
    const QImage image = RenderPage(data, g, 1, 1, res.imageSize, today, [&](int row, const QRectF &r) {
        const BoardData::BoardBar &b = data.grid.bars().bar(row);
        const QString page = DetailPageName(letter, b.task, b.occurrence);
        // Within the image, whatever the rounding of the edges.
        const QRect px = QRect(QPoint(toPixels(r.left()), toPixels(r.top())), QPoint(toPixels(r.right()), toPixels(r.bottom())));
        // Each corner is bounded on its own: a left edge of -3 becomes 0 and a right edge of 1030
        // becomes 1024. Building the rectangle from two points makes right() and bottom() return
        // these same values in AreaLine.
        const QRect clipped(QPoint(qBound(0, px.left(), inside.width()), qBound(0, px.top(), inside.height())),
                            QPoint(qBound(0, px.right(), inside.width()), qBound(0, px.bottom(), inside.height())));
        lines << AreaLine(clipped, page);
        details[page] = DetailPageLines(data.grid, row);
        ++res.areas;
    });
    lines << PageEndLines();

    QString why;
    for (auto it = details.constBegin(); it != details.constEnd(); ++it) {
        if (!WriteDetailPageFile(dir.filePath(it.key()), it.value(), &why)) {
            res.error = QStringLiteral("Erreur lors de l'écriture de la page ") + it.key() + QStringLiteral("\r\n") + why;
            return res;
        }
        // Counts files, while areas counts bars, so areas is the larger when bars share a page.
        ++res.detailPages;
    }
    cDIBSection dib;
    dib.CreateFromPicture(image);
    // 100 is the top of Qt's quality scale: least loss, largest file.
    if (!mIntelJPEGLibrary::SaveDibAsJpeg(dib, res.imagePath, 100, &why)) {
        res.error = QStringLiteral("Failed to save picture.\r\n") + why;
        return res;
    }
    dib.ClearUp();
    // Written last, so that a new page appears only once the image and detail pages it links to
    // are in place.
    if (!WritePageFile(res.pagePath, lines, &why)) {
        res.error = why;
        return res;
    }
    res.written = true;
    return res;
}

} // namespace PlanningPrint

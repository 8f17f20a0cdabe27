#pragma once
// The logic of the generic pick list: how a request's fields become the rows that the list
// window shows (display kinds, the client, resource and recipient rows with their images),
// and the table the window prints. No widget here.

#include "core/database.h"
#include "core/helpers/general.h"
#include "output/preview/tableau.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace ListWindow {

// The window's built-in images, by number (the request's Icon and the row images).
enum Image {
    DefaultImage = 1, ToDefineImage = 2, ListImage = 3, UserImage = 4, GroupImage = 5,
    EquipmentImage = 6, ResourceImage = 7, ManImage = 8, WomanImage = 9, GirlImage = 10, CompanyImage = 11,
};
constexpr int ImageCount = 11;

// The used positions of a request, in order (each one a column of the list).
QVector<int> UsedPositions(const General::ListWindowSetup &request);

// Alignment of a column by kind: -1 left, 0 centred, 1 right.
int KindAlignment(const QString &kind);

// The displayed text of one field by its kind (a null field reads as the empty text first).
// The first column of kind "SPECLI" takes its text from ClientRow instead.
QString DisplayText(const QString &kind, const QString &value);

// The text and image of a client row from its record: field 0 name, 2 kind (0 company),
// 3 civility number, 4 last name, 5 first name.
QString ClientRow(const Db::Recordset &rs, int *image);

// One row of the list, built from the current record.
struct Row {
    QStringList texts;      // one per used position, in order
    int image = DefaultImage;
    QString picture;        // a picture file of the images folder for the row, if any
};
Row BuildRow(const General::ListWindowSetup &request, const Db::Recordset &rs);

// The printed list: row 0 the titles ("|B"), then the rows as displayed; columns of kind
// "R", "D", "I" or "M" right-aligned ("|R") except the first one. Widths in twips.
Preview::Tableau BuildPrintTable(const QStringList &titles, const QStringList &kinds, const QVector<int> &widthsTwips,
                           const QVector<QStringList> &rows);

} // namespace ListWindow

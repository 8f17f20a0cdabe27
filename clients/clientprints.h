#pragma once
// The tables that the client windows hand to the print preview, built from the rows their
// lists show (in the order shown), without a window.

#include "output/preview/tableau.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace ClientPrints {

// A memo as its list shows it: date, type label, title, comment.
struct MemoLine {
    QString date, label, title, comment;
};
// Two columns (3000 and 7500 twips), an empty title row, then per memo a shaded bold row
// (type, title) and a plain one (date, comment).
Preview::Tableau MemoTable(const QVector<MemoLine> &memos);
// "Mémos pour " and the company's name, or the person's name, a space when there is one,
// and the first name.
QString CompanyMemoTitle(const QString &libsoc);
QString PersonMemoTitle(const QString &nom, const QString &prenom);

// A column of the client list as shown: heading, width in twips, right-aligned.
struct ListColumn {
    QString heading;
    double twips = 0;
    bool right = false;
};
// The simple list: the list's columns with their widths (rounded half to even), the
// headings in bold, one row per client with its cells ("|R" after a right-aligned one but
// the first).
Preview::Tableau SimpleClientTable(const QVector<ListColumn> &columns, const QVector<QStringList> &rows);
// The list with addresses: "Libellé" and "Contact" over 6000 twips each; per client a
// shaded bold row (name, contact) and a row with its address and telephone blocks. rows
// hold the twelve cells of the list.
Preview::Tableau AddressClientTable(const QVector<QStringList> &rows);

} // namespace ClientPrints

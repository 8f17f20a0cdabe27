#include "clients/clientprints.h"

#include <cmath>

namespace ClientPrints {

Preview::Tableau MemoTable(const QVector<MemoLine> &memos)
{
    Preview::Tableau t;
    t.setCols(2);
    t.setRows(1);
    t.setColWidth(0, 3000);
    t.setColWidth(1, 7500);
    for (const MemoLine &m : memos) {
        t.addRow({m.label + QStringLiteral("|BO"), m.title + QStringLiteral("|BO")});
        t.addRow({m.date, m.comment});
    }
    return t;
}

QString CompanyMemoTitle(const QString &libsoc) { return QStringLiteral("Mémos pour ") + libsoc; }

QString PersonMemoTitle(const QString &nom, const QString &prenom)
{
    return QStringLiteral("Mémos pour ") + nom + (nom.isEmpty() ? QString() : QStringLiteral(" ")) + prenom;
}

Preview::Tableau SimpleClientTable(const QVector<ListColumn> &columns, const QVector<QStringList> &rows)
{
    Preview::Tableau t;
    t.setCols(columns.size());
    t.setRows(1);
    for (int c = 0; c < columns.size(); ++c) {
        t.setText(0, c, columns[c].heading + QStringLiteral("|B"));
        t.setColWidth(c, int(std::nearbyint(columns[c].twips)));
    }
    for (const QStringList &r : rows) {
        QStringList cells;
        for (int c = 0; c < columns.size(); ++c)
            cells << r.value(c) + (c > 0 && columns[c].right ? QStringLiteral("|R") : QString());
        t.addRow(cells);
    }
    return t;
}

Preview::Tableau AddressClientTable(const QVector<QStringList> &rows)
{
    Preview::Tableau t;
    t.setCols(2);
    t.setRows(1);
    t.setText(0, 0, QStringLiteral("Libellé"));
    t.setText(0, 1, QStringLiteral("Contact"));
    t.setColWidth(0, 6000);
    t.setColWidth(1, 6000);
    const QString crlf = QStringLiteral("\r\n");
    for (const QStringList &r : rows) {
        t.addRow({r.value(0) + QStringLiteral("|BO"), r.value(1) + QStringLiteral("|BO")});
        QString address = r.value(8);
        if (!r.value(9).trimmed().isEmpty())
            address += crlf + r.value(9);
        address += crlf + r.value(10) + QLatin1Char(' ') + r.value(11);
        QString phones = QStringLiteral("Tel : ") + r.value(2);
        if (!r.value(6).trimmed().isEmpty())
            phones += crlf + QStringLiteral("Fax : ") + r.value(6);
        if (!r.value(7).trimmed().isEmpty())
            phones += crlf + QStringLiteral("Mob : ") + r.value(7);
        t.addRow({address, phones});
    }
    return t;
}

} // namespace ClientPrints

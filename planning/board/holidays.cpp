/*
 * Loads the public holidays into a list the caller keeps, annual ones shown as day and month,
 * one-time ones with their year. The list's loaded flag drives reuse: it is set only after a
 * complete read, so a failed load is read again next time. Rows without a usable date are skipped.
 */
#include "planning/board/holidays.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

namespace BoardData {

namespace {
const char *const HolidayReadError = "Erreur lors de la lecture des jours fériés";

// A one-time holiday outside 1850..2100 gets the date check's warning and an empty text.
QString oneTimeText(const QDate &d)
{
    // Both limits are accepted: 01/01/2100 passes, 02/01/2100 warns. The holiday itself stays in
    // the list, with its date and an empty text.
    if (d < QDate(1850, 1, 1) || d > QDate(2100, 1, 1)) {
        Msg::MsgBox(QStringLiteral("Date incorrecte 1850 -> 2100"), Msg::Ok | Msg::Information,
                    QStringLiteral("Attention"));
        return QString();
    }
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}
} // namespace

bool LoadPublicHolidays(HolidayList &list, Reload mode)
{
    if (mode == Reload::IfChanged && list.loaded)
        return true;
    list.items.clear();
    list.loaded = false;
    if (!SharedDatabase)
        return false;
    SharedDatabase->clearError();
    SharedSqlText = Db::SqlStatement("select dateferie,libelle,repet,noferie from qx_joursferies ");
    // Rows with repet 1 come before those with 0, the latest date first in each group.
    SharedSqlText.sql(QStringLiteral(" order by repet desc,dateferie desc "));
    Db::Recordset rs;
    if (!SharedDatabase->query(SharedSqlText, rs)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QString::fromUtf8(HolidayReadError), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    bool failed = false;
    int n = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (rs.isNull(0))
            continue;
        const QDate date = rs.toDate(0);
        if (!date.isValid())
            continue;
        const bool annual = !rs.isNull(2) && rs.toInt(2) == 1;
        PublicHoliday h;
        // Counted after the skips, so keys run C1, C2, C3 without gaps.
        ++n;
        h.key = QStringLiteral("C") + QString::number(n);
        h.date = date;
        h.annual = annual;
        h.text = annual ? date.toString(QStringLiteral("dd/MM")) : oneTimeText(date);
        // A label that cannot be read stops the reading after this row.
        if (rs.isNull(1))
            failed = true;
        else
            h.label = rs.text(1);
        h.number = rs.toInt(3);
        list.items.append(h);
        if (failed)
            break;
    }
    // The rows read so far stay in list.items, although loaded remains false.
    if (failed) {
        Msg::MsgBox(QString::fromUtf8(HolidayReadError), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    list.loaded = true;
    return true;
}

} // namespace BoardData

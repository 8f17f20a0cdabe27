/*
 * Turns the stored working-day row into "HH:MM" texts and a day length in hours. LoadWorkingHours
 * reads the row over the shared connection, applyWorkingHoursRow normalises its columns, and
 * HoursBetween then derives DayHours from the resulting start and end, so that step has to come
 * last.
 */
#include "planning/view/boardhours.h"
#include "core/helpers/boardsettings.h"
#include "planning/periodicity/periodicity_workingtime.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

namespace Board {

namespace {
bool partValue(const QString &part, int *value)
{
    const QString t = part.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    int v = t.toInt(&ok);
    if (!ok)
        return false;
    *value = v;
    return true;
}
}

// Reads fixed positions, hours at 0-1 and minutes at 3-4, so "9:30" fails because its hour part is
// "9:". From "09:30" to "18:00" gives 8.5.
float HoursBetween(const QString &from, const QString &to, bool *ok)
{
    int fh = 0, fm = 0, th = 0, tm = 0;
    bool good = partValue(from.mid(0, 2), &fh) && partValue(from.mid(3, 2), &fm)
             && partValue(to.mid(0, 2), &th) && partValue(to.mid(3, 2), &tm);
    if (ok)
        *ok = good;
    if (!good)
        return 0;
    float a = float(double(fh) + double(fm) / 60.0);
    float b = float(double(th) + double(tm) / 60.0);
    return b - a;
}

QString normaliseWorkingTime(const QString &text, int column)
{
    QString h = text.mid(0, 2);
    QString m = text.mid(3, 2);
    // The end of the day may be the midnight that ends it; no time of the day lies beyond.
    if (column == 1 && digitsValue(h) == 24)
        return QStringLiteral("24:00");
    // Clamping comes before the rounding below, so an end of "23:75" becomes 23:59 and then 24:00.
    if (digitsValue(h) > 23)
        h = QStringLiteral("23");
    if (digitsValue(m) > 59)
        m = QStringLiteral("59");
    if (column == 0 && leadingNumber(m) > 0)
        m = QStringLiteral("00");
    // An end of "17:30" becomes "18:00"; columns from 2 on keep their minutes.
    if (column == 1 && leadingNumber(m) > 0) {
        m = QStringLiteral("00");
        h = QString::number(qint64(digitsValue(h)) + 1);
    }
    // Only digits reach the text: a letter never makes an unreadable time.
    auto two = [](const QString &part) { return (QStringLiteral("00") + keepDigits(part)).right(2); };
    QString field = two(h) + QLatin1Char(':') + two(m);
    if (column == 1 && field == QLatin1String("00:00"))
        field = QStringLiteral("24:00");
    return field;
}

// DayHours is left untouched, so the caller must recompute it afterwards.
void applyWorkingHoursRow(BoardWorkingHours &hours, const QStringList &columns)
{
    // The order must match the select list in LoadWorkingHours, and the index also picks the
    // rounding rule: 0 for the start, 1 for the end.
    QString *fields[8] = {&hours.HorDeb, &hours.HorFin, &hours.HorDMatMens, &hours.HorFMatMens,
                          &hours.HorDApMens, &hours.HorFApMens, &hours.HorDMatAnn, &hours.HorFApAnn};
    for (int c = 0; c < 8; ++c)
        *fields[c] = normaliseWorkingTime(columns.value(c), c);
    hours.WorkingDays = Periodicity::WorkingDaysFromMask(columns.value(8), hours.WorkingDays);
}

bool LoadWorkingHours(BoardWorkingHours &hours)
{
    // Set before the query, so even a failed read leaves Monday to Friday here.
    hours.WorkingDays = {true, true, true, true, true, false, false};
    Db::Recordset rs;
    // A null connection short-circuits into the same error path as a failed query.
    bool opened = SharedDatabase && SharedDatabase->query(
        Db::SqlStatement(QStringLiteral("select hordeb,horfin,hordmatmens,horfmatmens,hordapmens,")
                         + QStringLiteral(" horfapmens,hordmatann,horfapann,jourstrav from qx_paramplan")), rs);
    if (!opened) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des horaires"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    if (rs.recordCount() == 0) {
        BoardWorkingHours defaults;
        hours.HorDeb = defaults.HorDeb; hours.HorFin = defaults.HorFin;
        hours.HorDMatMens = defaults.HorDMatMens; hours.HorFMatMens = defaults.HorFMatMens;
        hours.HorDApMens = defaults.HorDApMens; hours.HorFApMens = defaults.HorFApMens;
        hours.HorDMatAnn = defaults.HorDMatAnn; hours.HorFApAnn = defaults.HorFApAnn;
    } else {
        QStringList cols;
        const QVariantList &row = rs.rows().first();
        // NULL or absent columns become empty texts, keeping the later ones at their index.
        for (int c = 0; c < 9; ++c)
            cols << (c < row.size() && !row[c].isNull() ? row[c].toString() : QString());
        applyWorkingHoursRow(hours, cols);
    }
    // Can be zero or negative when the end is not after the start; scaleHours() then substitutes
    // 24.
    hours.DayHours = HoursBetween(hours.HorDeb, hours.HorFin);
    return true;
}

} // namespace Board

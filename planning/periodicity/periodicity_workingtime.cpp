/*
 * Turns the stored weekday mask into the day flags that rule expansion uses. LoadWorkingDays sets
 * the preset before it reads, then lays the mask over it, so days holds a full week even after a
 * failed read.
 */
#include "planning/periodicity/periodicity_workingtime.h"

#include "core/database.h"
#include "core/msgbox.h"

namespace Periodicity {

ReadStatus ReadCompanyWorkingTime(Db::Database &db, CompanyWorkingTime &time)
{
    Db::Recordset rs;
    if (!db.query(Db::SqlStatement(QStringLiteral("select hordeb, horfin, jourstrav from qx_paramplan")), rs)) {
        db.clearError();
        return ReadStatus::Error;
    }
    if (rs.recordCount() == 0)
        return ReadStatus::NotFound;
    rs.moveFirst();
    time.hordeb = rs.text(0);
    time.horfin = rs.text(1);
    time.jourstrav = rs.text(2);
    return ReadStatus::Ok;
}

WorkingDays WorkingDaysFromMask(const QString &jourstrav, const WorkingDays &preset)
{
    WorkingDays days = preset;
    for (int k = 0; k < 7 && k < jourstrav.size(); ++k) {
        // With a Monday to Friday preset, "0 1" clears Monday, keeps Tuesday at the blank, sets
        // Wednesday and leaves the other four days as they were.
        const QChar c = jourstrav.at(k);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            days[size_t(k)] = c == QLatin1Char('1');
    }
    return days;
}

bool LoadWorkingDays(Db::Database &db, WorkingDays &days)
{
    days = DefaultWorkingDays();
    CompanyWorkingTime time;
    switch (ReadCompanyWorkingTime(db, time)) {
    case ReadStatus::Error:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des horaires"), Msg::Ok | Msg::Critical,
                    QStringLiteral("Erreur"));
        return false;
    case ReadStatus::NotFound:
        return true;
    case ReadStatus::Ok:
        days = WorkingDaysFromMask(time.jourstrav, days);
        return true;
    }
    return true;
}

} // namespace Periodicity

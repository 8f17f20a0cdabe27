/*
 * Turns stored working hours, reminder choices, periodicity rules and predefined slots into the
 * values the task fields take. LoadPlanningHours reads the company's row and passes it to
 * PlanningHoursFrom, whose result PeriodDays and PeriodHours then hand to the shared duration
 * helpers. The two slot readers query qx_horpredef through SharedDatabase and report a failed read
 * with one common message, and SlotEndOf then converts the times read. Nothing is written to the
 * database here.
 */
#include "tasks/data/taskfields.h"

#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "planning/periodicity/periodicity.h"
#include "planning/periodicity/periodicity_workingtime.h"

namespace Tasks {

namespace {

const QString kErr = QStringLiteral("Erreur");

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// hh and mm of a stored "hh:mm", each bounded; false when the text is not of that form.
bool clockParts(const QString &text, int &hh, int &mm)
{
    // The length test comes first because at(2) needs a third character. Text past the fifth
    // character is ignored, so "08:30:00" reads as 08:30.
    const QString t = text.trimmed();
    if (t.size() < 5 || t.at(2) != QLatin1Char(':'))
        return false;
    const QString h = General::KeepDigits(t.mid(0, 2)), m = General::KeepDigits(t.mid(3, 2));
    // A non-digit in either half leaves fewer than two digits, so "1a:30" is refused.
    if (h.size() != 2 || m.size() != 2)
        return false;
    hh = std::min(h.toInt(), 23);
    mm = std::min(m.toInt(), 59);
    return true;
}

// Indexed by the entry's position in AlertLeadCaptions, so both must change together: entry 8 is
// "1 h" and 60, entry 20 "1 jour" and 1440. Entries 0 and 1 ("0 min") both give 0.
const int kLeadMinutes[27] = {0, 0, 2, 5, 10, 15, 30, 45, 60, 120, 180, 240, 300, 360, 420, 480, 540,
                              600, 660, 720, 1440, 2880, 4320, 5760, 7200, 8640, 10080};

void slotsError()
{
    Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des horaires prédéfinis"), Msg::Ok | Msg::Critical, kErr);
}

} // namespace

PlanningHours PlanningHoursFrom(const QString &hordeb, const QString &horfin, const QString &jourstrav)
{
    // Starts from the defaults; each part below replaces its own field only when its text is
    // usable.
    PlanningHours h;
    int hh = 0, mm = 0;
    if (clockParts(hordeb, hh, mm))
        h.dayStart = two(hh) + QStringLiteral(":00"); // rounded down to the full hour
    if (clockParts(horfin, hh, mm)) {
        if (mm > 0)
            ++hh; // rounded up to the next full hour
        // "17:30" becomes "18:00" and "23:15" becomes "24:00". "00:00" also becomes "24:00", so
        // that the day does not end before it starts.
        h.dayEnd = hh == 0 || hh == 24 ? QStringLiteral("24:00") : two(hh) + QStringLiteral(":00");
    }
    if (jourstrav.size() == 7) {
        h.workingDays.clear();
        // Any character other than 1 counts as a day off: "11x1100" gives "1101100".
        for (QChar c : jourstrav)
            h.workingDays += c == QLatin1Char('1') ? QLatin1Char('1') : QLatin1Char('0');
    }
    return h;
}

bool LoadPlanningHours(PlanningHours &hours)
{
    // Reset first, so a failed read or a missing row leaves the defaults, not the caller's earlier
    // values.
    hours = PlanningHours();
    Periodicity::CompanyWorkingTime t;
    // Without an open database the read counts as failed and shows the same message.
    switch (SharedDatabase ? Periodicity::ReadCompanyWorkingTime(*SharedDatabase, t) : Periodicity::ReadStatus::Error) {
    case Periodicity::ReadStatus::Error:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des horaires"), Msg::Ok | Msg::Critical, kErr);
        return false;
    case Periodicity::ReadStatus::NotFound:
        return true;
    case Periodicity::ReadStatus::Ok:
        hours = PlanningHoursFrom(t.hordeb, t.horfin, t.jourstrav);
        return true;
    }
    return true;
}

QString PeriodDays(const PlanningHours &h, const QString &startDate, const QString &startTime, const QString &endDate,
                   const QString &endTime)
{
    return General::TaskDurationDays(startDate, startTime, endDate, endTime, h.dayStart, h.dayEnd, h.workingDays);
}

QString PeriodHours(const PlanningHours &h, const QString &startDate, const QString &startTime, const QString &endDate,
                    const QString &endTime)
{
    return General::TaskDurationHours(startDate, startTime, endDate, endTime, h.dayStart, h.dayEnd, h.workingDays);
}

const QStringList &AlertLeadCaptions()
{
    // Built once, on the first call; the returned reference stays valid afterwards.
    static const QStringList captions = [] {
        QStringList c{QStringLiteral("Pas d'alerte")};
        for (int m : {0, 2, 5, 10, 15, 30, 45})
            c << QStringLiteral("%1 min").arg(m);
        for (int h = 1; h <= 12; ++h)
            c << QStringLiteral("%1 h").arg(h);
        c << QStringLiteral("1 jour");
        for (int d = 2; d <= 7; ++d)
            c << QStringLiteral("%1 jours").arg(d);
        return c;
    }();
    return captions;
}

// The bounds keep the index inside the table, so a list with no selection (-1) gives 0.
int AlertLeadMinutes(int entry) { return entry >= 1 && entry <= 26 ? kLeadMinutes[entry] : 0; }

bool PeriodFromRule(const QStringList &rule, PeriodTexts &period)
{
    const Periodicity::PeriodicityRule r = Periodicity::PeriodicityRule::fromList(rule);
    // Tested before anything is assigned, so period is untouched on false.
    if (!r.datedeb.isValid())
        return false;
    period.startDate = Periodicity::FormatDisplayDate(r.datedeb);
    period.endDate = Periodicity::FormatDisplayDate(r.datedeb.addDays(r.jourfin));
    period.startHours = r.hordeb.mid(0, 2);
    period.startMinutes = r.hordeb.mid(3, 2);
    period.endHours = r.horfin.mid(0, 2);
    period.endMinutes = r.horfin.mid(3, 2);
    return true;
}

bool ReadPredefinedSlots(QVector<PredefinedSlot> &entries)
{
    entries.clear();
    Db::Recordset rs;
    if (!SharedDatabase || !SharedDatabase->query(Db::SqlStatement("select libpredef, noidpredef from qx_horpredef order by libpredef, noidpredef"), rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        slotsError();
        return false;
    }
    // The label is column 0 and the number column 1, the reverse of the struct's order.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        entries.append({rs.toInt(1), rs.text(0)});
    return true;
}

SlotRead ReadPredefinedSlot(qint64 number, SlotTimes &times)
{
    Db::Recordset rs;
    Db::SqlStatement st("select hordeb, horfin, jourfin from qx_horpredef where noidpredef = ");
    st.integer(number);
    if (!SharedDatabase || !SharedDatabase->query(st, rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        slotsError();
        return SlotRead::Failed;
    }
    // times is filled only when a row exists; Missing and Failed leave it as it was.
    if (rs.recordCount() == 0)
        return SlotRead::Missing;
    rs.moveFirst();
    times.hordeb = rs.text(0);
    times.horfin = rs.text(1);
    times.jourfin = int(rs.toInt(2));
    return SlotRead::Found;
}

SlotEnd SlotEndOf(const SlotTimes &times)
{
    const bool midnight = times.horfin.left(2) == QLatin1String("24");
    // The two day shifts add up: "24:00" with jourfin 0 gives "00:00" and 1 day, with jourfin 1 it
    // gives 2. A jourfin other than 1 adds nothing.
    return {midnight ? QStringLiteral("00:00") : times.horfin, (times.jourfin == 1 ? 1 : 0) + (midnight ? 1 : 0)};
}

} // namespace Tasks

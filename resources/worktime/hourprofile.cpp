/*
 * Turns weekly hour ranges into drawing positions and back, keeps the range list in order and
 * stores it by day. A drawing builds a Scale once and hands it to both conversions, so that a time
 * and its position agree. Ranges travel as "hh:mm" text; the numeric helpers at the top give whole
 * minutes for sums and decimal hours for comparisons. Saving reduces the window's list and the
 * locked stored rows to the same keyed form, compares the two, then writes the label and the days
 * that differ.
 */
#include "resources/worktime/hourprofile.h"

#include "core/connection/registry.h"
#include "core/helpers/general.h"

#include <algorithm>
#include <cmath>

using Db::SqlStatement;

namespace Profile {

namespace {
const QString kSection = QStringLiteral("PrefPlan");

// Text without digits counts as 0, and more than nine digits give -1, which the range tests of
// ReadPreferences reject. Nine digits still fit an int.
int digitsValue(const QString &text)
{
    const QString d = General::KeepDigits(text);
    return d.isEmpty() || d.size() > 9 ? (d.isEmpty() ? 0 : -1) : d.toInt();
}

// Rounding matters here: 09:20 is 9.333... decimal hours, and times 60 that can land just under
// 560, so a plain cut to int could lose a minute.
int minutesOf(const QString &t) { return int(std::lround(TimeValue(t) * 60)); }

// "hh.mm" read as a number: the hours with the minutes as hundredths (09:30 is 9.30).
double clockNumber(const QString &t)
{
    const QString hh = (QStringLiteral("00") + t.left(2)).right(2);
    const QString mm = (QStringLiteral("00") + t.right(2)).right(2);
    return General::FormatDecimalForSql(2, hh + QLatin1Char('.') + mm).toDouble();
}

// v(T) of the range check: HH + MM / 60 cut to two decimals.
double checkValue(const QString &t)
{
    // The small addition before the floor keeps a product that falls a hair under a whole
    // hundredth from losing one. 09:20 gives 9.33; neighbouring minutes remain distinct (09:01 is
    // 9.01, 09:02 is 9.03), and equal times give equal values, on which the acceptance of touching
    // ranges rests.
    const double v = General::KeepDigits(t.left(2)).toInt() + General::KeepDigits(t.right(2)).toInt() / 60.0;
    return std::floor(v * 100 + 1e-9) / 100;
}
} // namespace

// The index is the weekday number used by DayColumns. Ranges hold the names in capitals, so
// comparisons with these upper-case both sides.
const QStringList &WeekdayNames()
{
    static const QStringList names = {QStringLiteral("Lundi"), QStringLiteral("Mardi"), QStringLiteral("Mercredi"), QStringLiteral("Jeudi"),
                                      QStringLiteral("Vendredi"), QStringLiteral("Samedi"), QStringLiteral("Dimanche")};
    return names;
}

double TimeValue(const QString &t)
{
    const double hours = General::KeepDigits(t.left(2)).toInt();
    const double minutes = General::KeepDigits(t.right(2)).toInt();
    return hours + ((minutes * 100) / 60) / 100;
}

// A margin of a twentieth of the height stays free above and below. With hours 8 to 18 and a
// height of 5100 the span is 4590, so one hour takes 459 units and 09:30 lies at 255 + 1.5 x 459 =
// 943.5.
Scale MakeScale(double firstHour, double lastHour, double height, double designHeight)
{
    Scale s;
    s.lastHour = lastHour;
    s.firstHour = firstHour < lastHour ? firstHour : lastHour - 1;
    s.height = height > 0 ? height : designHeight;
    const double span = s.height - s.height / 10;
    s.hoursPerUnit = (s.lastHour - s.firstHour) / span;
    s.unitsPerHour = span / (s.lastHour - s.firstHour);
    return s;
}

double TimeToY(const Scale &s, const QString &time) { return s.height / 20 + (TimeValue(time) - s.firstHour) * s.unitsPerHour; }

QString TimeTextFromY(const Scale &s, double y, int snapMinutes)
{
    // Inverse of TimeToY: the top margin is taken off in hours. In the 8 to 18 scale of height
    // 5100, y = 943.5 gives 8 + 688.5 / 459 = 9.5.
    const double t = s.firstHour + y * s.hoursPerUnit - s.height * s.hoursPerUnit / 20;
    // Converting a non-finite value to int below would be undefined behaviour.
    if (!std::isfinite(t))
        return QStringLiteral("00:00");
    double hours = std::floor(t);
    double minutes = std::round(std::floor((t - hours) * 100) * 60 / 100);
    const int snap = snapMinutes <= 0 ? 1 : snapMinutes;
    // Snaps to the nearest multiple, halves upwards: with a step of 15, 37 minutes become 30 and
    // 38 become 45.
    minutes = std::floor(minutes / snap + 0.5) * snap;
    // Snapping can reach a full hour: 09:59 with a step of 15 gives 60 minutes, hence 10:00. The
    // carry comes before the limits below, so that 23:59 ends as 24:00.
    if (minutes >= 60) {
        hours += 1;
        minutes = 0;
    }
    if (hours >= 24) {
        hours = 24;
        minutes = 0;
    }
    // A position far enough above the top margin gives a time before midnight; it is held at
    // 00:00.
    if (hours < 0) {
        hours = 0;
        minutes = 0;
    }
    return QStringLiteral("%1:%2").arg(int(hours), 2, 10, QLatin1Char('0')).arg(int(minutes), 2, 10, QLatin1Char('0'));
}

// Expects firstWeekday within 0 to 6, as ReadPreferences delivers it. With 2 (Wednesday) as first
// day, Wednesday gets column 0 and Monday -2 + 7 = 5.
std::array<int, 7> DayColumns(int firstWeekday)
{
    std::array<int, 7> c{};
    for (int w = 0; w < 7; ++w)
        c[size_t(w)] = w - firstWeekday < 0 ? w - firstWeekday + 7 : w - firstWeekday;
    return c;
}

// Turns the weekday-to-column table round: with first weekday 2, "Mercredi" comes first and
// "Mardi" last. NormalizeRanges takes the position in this list as the leading digit of its sort
// keys.
QStringList ColumnCaptions(int firstWeekday)
{
    const std::array<int, 7> c = DayColumns(firstWeekday);
    QStringList captions(7);
    for (int w = 0; w < 7; ++w)
        captions[c[size_t(w)]] = WeekdayNames().at(w);
    return captions;
}

// Rows can be removed and reordered, so a row index held by the caller may no longer point to the
// same range afterwards. A mere reordering does not make the result true.
bool NormalizeRanges(QVector<Range> &ranges, const QStringList &captions, int *total)
{
    bool changed = false;
    int sum = 0;
    // Walking from the end means that removing a row does not shift those still to be visited.
    for (int r = ranges.size() - 1; r >= 0; --r) {
        Range &x = ranges[r];
        if (x.start == x.end) {
            ranges.removeAt(r);
            changed = true;
            // The reference x is no longer usable after the removal, so the rest of the step must
            // be skipped.
            continue;
        }
        // Text comparison follows clock order because both times have two-digit hours and minutes.
        if (x.end < x.start) {
            std::swap(x.start, x.end);
            changed = true;
        }
        const int d = minutesOf(x.end) - minutesOf(x.start);
        sum += d;
        x.duration = QStringLiteral("%1:%2").arg(d / 60, 2, 10, QLatin1Char('0')).arg(d % 60, 2, 10, QLatin1Char('0'));
        for (int i = 0; i < captions.size(); ++i)
            if (captions.at(i).toUpper() == x.day.toUpper()) {
                // Seven captions give a one-digit column number, so keys sort correctly as text:
                // column 2 at 09:30 gives "209:30", before "214:00" and "308:00".
                x.sortKey = QString::number(i) + x.start;
                break;
            }
    }
    std::stable_sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.sortKey < b.sortKey; });
    if (total)
        *total = sum;
    return changed;
}

QString TotalText(int minutes)
{
    const int hours = minutes / 60;
    return QStringLiteral("%1:%2").arg(hours, hours > 99 ? 3 : 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Only ever lowers the first hour: with 8 shown, a range from 07:30 gives 7.30 < 8 and moves it to
// 7, while 08:15 leaves it alone. Against whole hours, minutes read as hundredths compare just as
// decimal hours would.
int WidenFirstHour(int firstHour, int lastHour, const QVector<Range> &ranges)
{
    int first = firstHour >= lastHour ? lastHour - 1 : firstHour;
    for (const Range &r : ranges)
        if (clockNumber(r.start) < first)
            first = General::KeepDigits(r.start.left(2)).toInt();
    return std::clamp(first, 0, 23);
}

int WidenLastHour(int firstHour, int lastHour, const QVector<Range> &ranges)
{
    int last = lastHour <= firstHour ? firstHour + 1 : lastHour;
    for (const Range &r : ranges)
        if (clockNumber(r.end) > last) {
            // A range ending on the hour needs no extra one: 19:00 shows up to 19, but 18:30 needs
            // 19 as well. 23:30 gives 24, the upper limit.
            const int hh = General::KeepDigits(r.end.left(2)).toInt();
            last = General::KeepDigits(r.end.right(2)).toInt() == 0 ? hh : hh + 1;
        }
    return std::clamp(last, 1, 24);
}

RangeCheck ValidateRange(const QVector<Range> &ranges, const QString &start, const QString &end, const QString &day,
                         double firstHour, double lastHour, int skip)
{
    // The hours are tested before the neighbours, so a range that is both outside and overlapping
    // reports OutsideHours. The overlap tests presume that start is not after end.
    const double vs = checkValue(start), ve = checkValue(end);
    if (vs < firstHour || vs > lastHour || ve < firstHour || ve > lastHour)
        return RangeCheck::OutsideHours;
    for (int r = 0; r < ranges.size(); ++r) {
        if (r == skip || ranges.at(r).day.toUpper() != day.toUpper())
            continue;
        const double rs = checkValue(ranges.at(r).start), re = checkValue(ranges.at(r).end);
        // The new start lies strictly inside the existing range, or the new end does, or the new
        // range covers it, identical ones included. Against 08:00-12:00, a new 12:00-14:00 passes
        // all three tests, while 08:00-10:00 fails on its end.
        if ((rs < vs && vs < re) || (rs < ve && ve < re) || (vs <= rs && ve >= re))
            return RangeCheck::Overlap;
    }
    return RangeCheck::Accepted;
}

// --- Storage ----------------------------------------------------------------------------------

namespace {
// The label and the ranges of a profile as stored (days upper-cased, times normalised); with
// forUpdate locked until the commit.
WorkTime::Read readProfile(Db::Database &db, qint64 number, bool forUpdate, QString *label, QVector<Range> *ranges)
{
    // The ranges are emptied at once, but the label is written only when the profile row exists;
    // otherwise the caller's text stays as it was.
    ranges->clear();
    SqlStatement head("select noidprofil,libprofil from qx_profil  where noidprofil = ");
    head.integer(number);
    SqlStatement rows("select noidprofil,jour,hdeb,hfin from qx_profildet  where noidprofil = ");
    rows.integer(number).sql(QStringLiteral(" order by jour,hdeb"));
    if (forUpdate) {
        Tx::ForUpdate(head, db.kind());
        Tx::ForUpdate(rows, db.kind());
    }
    Db::Recordset rs;
    if (!db.query(head, rs))
        return WorkTime::Read::Failed;
    const bool found = rs.recordCount() > 0;
    if (found) {
        rs.moveFirst();
        *label = rs.text(1) == QLatin1String("/") ? QString() : rs.text(1);
    }
    // The ranges are read even without a profile row, so SaveProfile can take leftover rows under
    // that number into its comparison. LoadProfile discards them.
    if (!db.query(rows, rs))
        return WorkTime::Read::Failed;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        ranges->append({rs.text(1).toUpper(), General::NormalizeTimeText(rs.text(2)), General::NormalizeTimeText(rs.text(3)), {}, {}});
    return found ? WorkTime::Read::Found : WorkTime::Read::Missing;
}
} // namespace

WorkTime::Read LoadProfile(Db::Database &db, qint64 number, QString *label, QVector<Range> *ranges)
{
    db.clearError();
    const WorkTime::Read r = readProfile(db, number, false, label, ranges);
    // The failure is told by the return value alone; no error is left pending on the connection.
    if (r == WorkTime::Read::Failed)
        db.clearError();
    if (r == WorkTime::Read::Missing)
        ranges->clear();
    return r;
}

// Days get keys such as "jLUNDI" holding "08:00-12:00", and the label sits under "libelle".
// Durations and sort keys stay out, as they are derived.
ListWrite::Rows ProfileRows(const QString &label, const QVector<Range> &ranges)
{
    ListWrite::Rows rows;
    rows.insert(QStringLiteral("libelle"), {ListWrite::StoredText(label)});
    for (const Range &r : ranges)
        rows[QStringLiteral("j") + r.day.toUpper()] << General::NormalizeTimeText(r.start) + QLatin1Char('-') + General::NormalizeTimeText(r.end);
    // Sorted values make two days with the same ranges equal, whatever order the window or the
    // query gave them in.
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if (it.key() != QLatin1String("libelle"))
            it->sort();
    return rows;
}

Tx::Outcome SaveProfile(Db::Database &db, qint64 *number, const QString &label, const QVector<Range> &ranges, const ListWrite::Rows *read,
                        QStringList *conflicts)
{
    qint64 n = *number;
    const ListWrite::Rows wanted = ProfileRows(label, ranges);
    const Tx::Outcome out = Tx::RunSerialised(db, QStringLiteral("qx_profil"), [&] {
        // Set again inside the lambda, so that a second run would start from the caller's number
        // and not from one computed by the first.
        n = *number;
        if (n <= 0 && !Tx::NextNumber(db, QStringLiteral("qx_profil"), QStringLiteral("noidprofil"), &n))
            return Tx::Outcome::ReadFailed;
        n = std::max<qint64>(n, 1);
        if (n > 32767) // the column holds 16 bits
            return Tx::Outcome::WriteFailed;
        QString storedLabel;
        QVector<Range> storedRanges;
        // The stored state is read under lock inside the transaction, so the comparison and the
        // writes that follow rest on the same rows.
        const WorkTime::Read found = readProfile(db, n, true, &storedLabel, &storedRanges);
        if (found == WorkTime::Read::Failed)
            return Tx::Outcome::ReadFailed;
        ListWrite::Rows stored = ProfileRows(storedLabel, storedRanges);
        // An empty label read for a missing profile must not pass for a stored one, or the head
        // row would be updated instead of inserted.
        if (found == WorkTime::Read::Missing)
            stored.remove(QStringLiteral("libelle"));
        const ListWrite::Comparison c = ListWrite::CompareSave(read, found == WorkTime::Read::Found, stored, wanted, conflicts);
        // Leaving here, before the first write, is what keeps a refused save from storing half of
        // its changes.
        if (!c.conflicts.isEmpty())
            return Tx::Outcome::Refused;
        for (const ListWrite::Change &ch : c.changes) {
            if (ch.key == QLatin1String("libelle")) {
                SqlStatement head;
                if (ch.stored) {
                    head.sql(QStringLiteral("update qx_profil set  libprofil = ")).text(label);
                    head.sql(QStringLiteral("  where  noidprofil = ")).integer(n);
                } else {
                    head.sql(QStringLiteral("insert into qx_profil(noidprofil,libprofil) values (")).integer(n);
                    head.sql(QStringLiteral(",")).text(label).sql(QStringLiteral(")"));
                }
                if (!db.execute(head))
                    return Tx::Outcome::WriteFailed;
                continue;
            }
            // A day whose ranges changed: its stored ranges give way to the window's.
            const QString day = ch.key.mid(1);
            // The day is replaced as a whole: its rows are deleted, then the wanted ranges
            // inserted. A day emptied in the window has no values, so the delete alone remains.
            SqlStatement del("delete from qx_profildet where noidprofil = ");
            del.integer(n).sql(QStringLiteral(" and jour = ")).text(day);
            if (ch.stored && !db.execute(del))
                return Tx::Outcome::WriteFailed;
            for (const QString &range : ch.values) {
                SqlStatement ins("insert into qx_profildet (noidprofil,jour,hdeb,hfin) values ( ");
                ins.integer(n).sql(QStringLiteral(",")).text(day).sql(QStringLiteral(","));
                // Splits the text built by ProfileRows at its hyphen: "08:00-12:00" gives the
                // start "08:00" and the end "12:00".
                ins.text(range.section(QLatin1Char('-'), 0, 0)).sql(QStringLiteral(",")).text(range.section(QLatin1Char('-'), 1, 1));
                ins.sql(QStringLiteral(")"));
                if (!db.execute(ins))
                    return Tx::Outcome::WriteFailed;
            }
        }
        return Tx::Outcome::Done;
    });
    // The caller's number changes only after success, so a failed save of a new profile keeps its
    // 0 and can be tried again as new.
    if (out == Tx::Outcome::Done)
        *number = n;
    return out;
}

// --- Preferences ------------------------------------------------------------------------------

Preferences ReadPreferences(int outOfRangeInterval, bool cardReading)
{
    Preferences p;
    const int first = digitsValue(Module1::ReadRegistryValue(kSection, QStringLiteral("PremJour"), QStringLiteral("0")));
    p.firstWeekday = first >= 0 && first <= 6 ? first : 0;
    const int interval = digitsValue(Module1::ReadRegistryValue(kSection, QStringLiteral("Intervalle"), QStringLiteral("2")));
    // A stored text without digits counts as index 0, the 5 minute step; the fallback applies to
    // numbers outside 0 to 4.
    p.interval = interval >= 0 && interval <= 4 ? interval : outOfRangeInterval;
    bool ok = false;
    // Colours go through toInt and not digitsValue, so a negative number keeps its sign.
    const qint32 range = Module1::ReadRegistryValue(kSection, QStringLiteral("CoulActiv"), QString::number(DefaultRangeColour)).trimmed().toInt(&ok);
    p.rangeColour = ok ? range : DefaultRangeColour;
    // Must be set before the background colour is read, because that conversion overwrites ok.
    p.rangeColourValid = ok || !cardReading;
    const qint32 back = Module1::ReadRegistryValue(kSection, QStringLiteral("ArrPlan"), QString::number(DefaultBackColour)).trimmed().toInt(&ok);
    p.backColour = ok ? back : (cardReading ? 0 : DefaultBackColour);
    return p;
}

// These four write under the names that ReadPreferences reads. Indexes are stored unchecked; the
// reading side applies the limits.
void StoreFirstWeekday(int index) { Module1::WriteRegistryValue(kSection, QStringLiteral("PremJour"), QString::number(index)); }
void StoreInterval(int index) { Module1::WriteRegistryValue(kSection, QStringLiteral("Intervalle"), QString::number(index)); }
void StoreRangeColour(qint32 colour) { Module1::WriteRegistryValue(kSection, QStringLiteral("CoulActiv"), QString::number(colour)); }
void StoreBackColour(qint32 colour) { Module1::WriteRegistryValue(kSection, QStringLiteral("ArrPlan"), QString::number(colour)); }

} // namespace Profile

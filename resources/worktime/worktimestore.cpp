/*
 * Reads and writes the tables behind working time: company hours, predefined time slots, leave
 * types and public holidays. The ...Rows() functions turn a struct into keyed texts in the form
 * the table stores. A save reads the row again inside its transaction and compares three states:
 * what the window read, what is stored now and what is wanted; a conflict refuses the save. Times,
 * masks and yearless dates are normalised alike for comparing and for writing, so two spellings of
 * one value do not count as a change. Where rights are passed, index 0 is create, 1 modify and 2
 * delete.
 */
#include "resources/worktime/worktimestore.h"

#include "core/helpers/dberrors.h"
#include "core/helpers/coderows.h"
#include "core/helpers/general.h"
#include "core/helpers/locks.h"
#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"
#include "core/schema/schema.h"

using Db::SqlStatement;

namespace WorkTime {

// The index alone ties a time to its column, so this order must match the defaults, the select
// list and the insert list of the company hours.
const char *const CompanyTimeColumns[CompanyTimeCount] = {"hordeb",     "horfin",     "durjour",    "hordmatmens", "horfmatmens",
                                                          "hordapmens", "horfapmens", "hordmatann", "horfapann"};

namespace {

// The error state is cleared before the query and again after a failure, so the false result is
// all that tells the caller of it.
bool readRows(Db::Database &db, const SqlStatement &st, Db::Recordset &rs)
{
    db.clearError();
    if (db.query(st, rs))
        return true;
    db.clearError();
    return false;
}

// One row by its key, made by rowOf.
template <class T, class RowOf> Read readOne(Db::Database &db, const SqlStatement &st, T *out, RowOf rowOf)
{
    // Keeps a read that worked but met no row (Missing) apart from one that went wrong (Failed).
    bool found = false;
    if (!Db::ReadFirst(db, st, out, &found, rowOf))
        return Read::Failed;
    return found ? Read::Found : Read::Missing;
}

// A stored time bounded as the time boxes bound it: "hh:mm", 00:00 to 23:59.
QString boundedTime(const QString &t)
{
    // With a colon the text is split there, so "9:5" gives hours "9" and minutes "5"; without one
    // the first two characters are the hours, so "0930" gives "09" and "30". Each part is then
    // bounded by itself.
    const int colon = t.indexOf(QLatin1Char(':'));
    const QString h = colon < 0 ? t.left(2) : t.left(colon);
    const QString m = colon < 0 ? t.mid(2) : t.mid(colon + 1);
    return General::BoundTimeText(h, true) + QLatin1Char(':') + General::BoundTimeText(m, false);
}

// The result has exactly seven characters, each 0 or 1: missing days count as 0, further
// characters are dropped, and anything but 1 becomes 0. So "11111" gives "1111100".
QString mask(const QString &jourstrav)
{
    QString out;
    for (int i = 0; i < 7; ++i)
        out += i < jourstrav.size() && jourstrav.at(i) == QLatin1Char('1') ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

} // namespace

// The year 2000 is a leap year, so 29 February keeps a valid date. An invalid date stays invalid.
QDate YearlessDate(const QDate &date) { return date.isValid() ? QDate(2000, date.month(), date.day()) : QDate(); }

// --- Company hours ----------------------------------------------------------------------------

CompanyHours DefaultCompanyHours()
{
    CompanyHours h;
    h.times = {QStringLiteral("09:00"), QStringLiteral("18:00"), QStringLiteral("08:00"), QStringLiteral("09:00"), QStringLiteral("13:00"),
               QStringLiteral("14:00"), QStringLiteral("18:00"), QStringLiteral("09:00"), QStringLiteral("18:00")};
    h.jourstrav = QStringLiteral("1111100");
    return h;
}

namespace {
// The defaults are set before the query, so the caller has usable hours after Missing and Failed
// too, and only the result tells them from stored ones. With forUpdate the row is read for a later
// write in the same transaction.
Read readCompanyHours(Db::Database &db, bool forUpdate, CompanyHours *hours)
{
    *hours = DefaultCompanyHours();
    SqlStatement st("select hordeb,horfin,durjour,hordmatmens,horfmatmens,hordapmens,"
                    " horfapmens,hordmatann,horfapann,jourstrav from qx_paramplan");
    if (forUpdate)
        Tx::ForUpdate(st, db.kind());
    Db::Recordset rs;
    if (!db.query(st, rs))
        return Read::Failed;
    if (rs.recordCount() == 0)
        return Read::Missing;
    rs.moveFirst();
    // A null time keeps its default.
    for (int k = 0; k < CompanyTimeCount; ++k)
        if (!rs.isNull(k))
            hours->times[size_t(k)] = rs.text(k);
    hours->jourstrav = mask(rs.text(9));
    return Read::Found;
}
} // namespace

Read LoadCompanyHours(Db::Database &db, CompanyHours *hours)
{
    db.clearError();
    const Read r = readCompanyHours(db, false, hours);
    if (r == Read::Failed)
        db.clearError();
    return r;
}

// Two entries only: the nine times are compared as one value and the working days as another. Two
// workstations changing different times therefore touch the same entry, while a change of the days
// stands apart from it.
ListWrite::Rows CompanyHoursRows(const CompanyHours &hours)
{
    QStringList times;
    for (const QString &t : hours.times)
        times << boundedTime(t);
    return {{QStringLiteral("heures"), times}, {QStringLiteral("jours"), {mask(hours.jourstrav)}}};
}

// The read for update has no row to hold while the table is empty, so the saves also take turns
// under the table's name; otherwise two first saves could both insert. A refusal leaves the
// reasons in conflicts.
Tx::Outcome SaveCompanyHours(Db::Database &db, const CompanyHours &hours, const ListWrite::Rows *read, QStringList *conflicts)
{
    return Tx::RunSerialised(db, QStringLiteral("qx_paramplan"), [&] {
        CompanyHours now;
        const Read r = readCompanyHours(db, true, &now);
        // A failed read must not pass for an empty table, as that would insert a second row beside
        // the stored one.
        if (r == Read::Failed)
            return Tx::Outcome::ReadFailed;
        const ListWrite::Rows stored = r == Read::Found ? CompanyHoursRows(now) : ListWrite::Rows();
        // The times, or the working days, that this workstation changed since it read them. A
        // table without its row was read as the defaults: no read stands for them.
        const ListWrite::Comparison c =
            ListWrite::CompareSave(r == Read::Found ? read : nullptr, r == Read::Found, stored, CompanyHoursRows(hours), conflicts);
        if (!c.conflicts.isEmpty())
            return Tx::Outcome::Refused;
        // Nothing differs from the stored row, so the save succeeds without a write.
        if (c.changes.isEmpty())
            return Tx::Outcome::Done;
        SqlStatement st;
        if (r == Read::Found) {
            // No condition: every row of the table takes the same values, those this workstation
            // changed and, for the others, those of the row every reader reads.
            CompanyHours written = now;
            // Starts from the row just read and takes over only the changed entries. If only the
            // days were changed here, the nine times written are those stored now, including any
            // that another workstation has saved since.
            for (const ListWrite::Change &ch : c.changes) {
                if (ch.key == QLatin1String("jours"))
                    written.jourstrav = hours.jourstrav;
                else
                    written.times = hours.times;
            }
            st.sql(QStringLiteral("update qx_paramplan set jourstrav = ")).text(mask(written.jourstrav));
            for (int k = 0; k < CompanyTimeCount; ++k)
                st.sql(QStringLiteral(", ") + QLatin1String(CompanyTimeColumns[k]) + QStringLiteral(" = ")).text(boundedTime(written.times[size_t(k)]));
        } else {
            st.sql(QStringLiteral("insert into qx_paramplan (hordeb,horfin,durjour,hordmatmens,horfmatmens,hordapmens,horfapmens,"
                                  "hordmatann,horfapann,jourstrav) values ("));
            // Each time brings its own comma, and the mask after the loop closes the list.
            for (int k = 0; k < CompanyTimeCount; ++k)
                st.text(boundedTime(hours.times[size_t(k)])).sql(QStringLiteral(","));
            st.text(mask(hours.jourstrav)).sql(QStringLiteral(")"));
        }
        return DbErrors::Execute(db, st, "company hours write") ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
}

// --- Predefined time slots --------------------------------------------------------------------

namespace {
// Reads by position, so both queries for slots must list the same five columns in the same order.
TimeSlot slotOf(const Db::Recordset &rs)
{
    TimeSlot s;
    s.number = rs.toInt(0);
    // A lone "/" in the table stands for an empty label.
    s.label = rs.text(1) == QLatin1String("/") ? QString() : rs.text(1);
    s.start = rs.text(2);
    s.end = rs.text(3);
    s.endDay = int(rs.toInt(4));
    return s;
}
} // namespace

bool ListTimeSlots(Db::Database &db, QVector<TimeSlot> *list)
{
    // The number settles the order of slots that start at the same time.
    return Db::ReadRows(db, SqlStatement("select noidpredef,libpredef,hordeb,horfin,jourfin from qx_horpredef  order by hordeb, noidpredef"),
                        list, slotOf);
}

Read LoadTimeSlot(Db::Database &db, qint64 number, TimeSlot *slot)
{
    SqlStatement st("select noidpredef,libpredef,hordeb,horfin,jourfin from qx_horpredef where  noidpredef = ");
    st.integer(number);
    return readOne(db, st, slot, slotOf);
}

// Uses the same bounding as the columns written by SaveTimeSlot(), so the comparison sees the
// values as they would be stored. An end day other than 1 counts as 0.
ListWrite::Rows TimeSlotRows(const TimeSlot &slot)
{
    return {{QStringLiteral("libpredef"), {ListWrite::StoredText(slot.label)}},
            {QStringLiteral("hordeb"), {boundedTime(slot.start)}},
            {QStringLiteral("horfin"), {boundedTime(slot.end)}},
            {QStringLiteral("jourfin"), {QString::number(slot.endDay == 1 ? 1 : 0)}}};
}

// SaveNumbered() settles the number and whether its row exists, then runs the body; the number
// goes back to the caller through its last argument.
Tx::Outcome SaveTimeSlot(Db::Database &db, TimeSlot *slot, const ListWrite::Rows *read, QStringList *conflicts)
{
    const QString table = QStringLiteral("qx_horpredef");
    return Tx::SaveNumbered(db, table, QStringLiteral("noidpredef"), slot->number, [&](qint64 number, bool found) {
        using namespace Db;
        // The row found is locked by the numbering.
        TimeSlot now;
        if (found && LoadTimeSlot(db, number, &now) == Read::Failed)
            return Tx::Outcome::ReadFailed;
        // For a new slot these are the texts of an empty struct, and a null pointer is passed
        // below in their place.
        const ListWrite::Rows stored = TimeSlotRows(now);
        return ListWrite::SaveEntry(read, found ? &stored : nullptr, TimeSlotRows(*slot),
                                    {TextColumn("libpredef", slot->label), TextColumn("hordeb", boundedTime(slot->start)),
                                     TextColumn("horfin", boundedTime(slot->end)), IntegerColumn("jourfin", slot->endDay == 1 ? 1 : 0)},
                                    [&](const QVector<Column> &columns) {
                                        // The found flag makes this a write to the existing row or
                                        // a new row under the number given.
                                        return DbErrors::Execute(db, RowWrite(table, {IntegerColumn("noidpredef", number)}, columns, found),
                                                                 "time slot write");
                                    },
                                    conflicts);
    }, &slot->number);
}

// A slot already gone also ends as Done, since a delete that meets no row is no error.
Tx::Outcome DeleteTimeSlot(Db::Database &db, qint64 number)
{
    return Tx::Run(db, [&] {
        SqlStatement st("delete from qx_horpredef where noidpredef = ");
        st.integer(number);
        return DbErrors::Execute(db, st, "time slot delete") ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
}

// --- Leave types ------------------------------------------------------------------------------

namespace {
const QString kLeaveTypes = QStringLiteral("qx_conges");

// leaveTypeOf() reads the rank at index 7, so RankColumn() has to add exactly one column after the
// seven named here. The space at the end lets callers append their own clause.
QString leaveColumns()
{
    return QStringLiteral("select code,libelle,dtdebut,dtfin,nombre,coulfond,coultexte") + CodeRows::RankColumn(kLeaveTypes)
           + QStringLiteral(" from qx_conges ");
}

LeaveType leaveTypeOf(const Db::Recordset &rs)
{
    LeaveType t;
    t.code = rs.text(0);
    t.label = rs.text(1) == QLatin1String("/") ? QString() : rs.text(1);
    t.start = rs.toDate(2);
    t.end = rs.toDate(3);
    t.number = int(rs.toInt(4));
    t.back = qint32(rs.toInt(5));
    t.text = qint32(rs.toInt(6));
    // Tells apart rows that share one code; saving or deleting a type needs it to reach the right
    // one.
    t.rank = int(rs.toInt(7));
    return t;
}

// The row of code and rank (-1: the row the code names) first.
SqlStatement leaveTypeByCode(const QString &code, int rank)
{
    SqlStatement st(leaveColumns() + QStringLiteral(" where code = "));
    st.text(code);
    // 0 is a rank like the others, so only a negative value leaves the choice of row to the code.
    if (rank >= 0)
        return CodeRows::AndRank(st, kLeaveTypes, rank);
    return CodeRows::OrderFor(st, kLeaveTypes, code);
}
} // namespace

bool ListLeaveTypes(Db::Database &db, QVector<LeaveType> *types)
{
    SqlStatement st(leaveColumns() + QStringLiteral("order by code"));
    // Sorting by a column the table does not have would make the whole query fail, so the rank is
    // added only where it exists.
    if (Schema::HasRankColumn(kLeaveTypes))
        st.sql(QStringLiteral(",") + QLatin1String(Schema::DuplicateRankColumn));
    return Db::ReadRows(db, st, types, leaveTypeOf);
}

Read LoadLeaveType(Db::Database &db, const QString &code, int rank, LeaveType *type)
{
    return readOne(db, leaveTypeByCode(code, rank), type, leaveTypeOf);
}

// The dates are compared without their year: 1 May 2023 and 1 May 2024 both give 2000-05-01 and
// count as equal. The code is left out because it identifies the row.
ListWrite::Rows LeaveTypeRows(const LeaveType &t)
{
    return {{QStringLiteral("libelle"), {ListWrite::StoredText(t.label)}},
            {QStringLiteral("dtdebut"), {YearlessDate(t.start).toString(Qt::ISODate)}},
            {QStringLiteral("dtfin"), {YearlessDate(t.end).toString(Qt::ISODate)}},
            {QStringLiteral("nombre"), {QString::number(t.number)}},
            {QStringLiteral("coulfond"), {QString::number(t.back)}},
            {QStringLiteral("coultexte"), {QString::number(t.text)}}};
}

Tx::Outcome SaveLeaveType(Db::Database &db, const LeaveType &t, const Rights &rights, const ListWrite::Rows *read, QStringList *conflicts)
{
    // Cleared before the first refusal, so that Refused with an empty list means an unusable entry
    // or a missing right, never a leftover conflict.
    if (conflicts)
        conflicts->clear();
    // "/" is the stored form of an empty text, so this turns away a type without a code. Both
    // dates are required as well, and the check comes before a transaction is opened.
    if (General::NormalizeSqlText(t.code) == QLatin1String("/") || !t.start.isValid() || !t.end.isValid())
        return Tx::Outcome::Refused;
    return Tx::RunSerialised(db, kLeaveTypes, [&] {
        // Looks for the row by code and rank and reads it for update, so that the comparison and
        // the write below rest on the same state.
        SqlStatement find = leaveTypeByCode(t.code, t.rank);
        Tx::ForUpdate(find, db.kind());
        Db::Recordset rs;
        if (!db.query(find, rs))
            return Tx::Outcome::ReadFailed;
        const bool found = rs.recordCount() > 0;
        LeaveType stored;
        if (found) {
            rs.moveFirst();
            stored = leaveTypeOf(rs);
        }
        // Only after this read is it known which right applies: modify for a row found, create for
        // a new one.
        const ListWrite::Rows now = LeaveTypeRows(stored), wanted = LeaveTypeRows(t);
        // Another workstation's change is told before a missing right.
        if (!ListWrite::CompareEntry(read, found ? &now : nullptr, wanted, conflicts).conflicts.isEmpty() || !rights[found ? 1 : 0])
            return Tx::Outcome::Refused;
        using namespace Db;
        // Gets the same three states as the check above, now with the typed columns and the
        // function that writes them.
        return ListWrite::SaveEntry(read, found ? &now : nullptr, wanted,
                                    {TextColumn("libelle", t.label), DateColumn("dtdebut", YearlessDate(t.start)),
                                     DateColumn("dtfin", YearlessDate(t.end)), IntegerColumn("nombre", t.number),
                                     IntegerColumn("coulfond", t.back), IntegerColumn("coultexte", t.text)},
                                    [&](const QVector<Column> &columns) {
                                        // A stored row keeps its code as stored: only that row is written.
                                        SqlStatement st = RowWrite(kLeaveTypes, {TextColumn("code", found ? stored.code : t.code)}, columns, found);
                                        // Only an existing row needs the rank as a condition;
                                        // without it, an update would also change other rows with
                                        // the same code.
                                        if (found)
                                            CodeRows::AndRank(st, kLeaveTypes, stored.rank);
                                        return DbErrors::Execute(db, st, "leave type write");
                                    },
                                    conflicts);
    });
}

// Refused has two meanings here: with *inUse set, leave entries still use the type; with it clear,
// the delete right is missing.
Tx::Outcome DeleteLeaveType(Db::Database &db, const QString &code, int rank, const Rights &rights, bool *inUse)
{
    *inUse = false;
    if (!rights[2])
        return Tx::Outcome::Refused;
    // In the task writers' turn: a leave entry of this type either commits before the uses are
    // counted, or finds the type gone.
    return Tx::RunSerialised(db, QLatin1String(lecturesbase::TaskWritersTurn), [&] {
        // An entry is of the type its text names; the undo history's copies do not keep a type.
        int target = -1;
        QVector<CodeRows::Reference> uses;
        // FindRank() settles which row the code and rank mean, and References() collects the task
        // rows that use it. A failure of either must not pass for "no uses", or a type still in
        // use would be deleted.
        if (!CodeRows::FindRank(db, kLeaveTypes, code, rank, &target, false)
            || !CodeRows::References(db, kLeaveTypes, code, target, QStringLiteral("qx_taches_desc"), QStringLiteral("codeconge"), &uses))
            return Tx::Outcome::ReadFailed;
        // The type is already gone, so there is nothing left to delete and the call succeeds.
        if (target < 0)
            return Tx::Outcome::Done;
        if (!uses.isEmpty()) {
            *inUse = true;
            return Tx::Outcome::Refused;
        }
        SqlStatement del("delete from qx_conges where code = ");
        del.text(code);
        // Takes the rank found, not the one passed in, which may be negative. Without a rank, rows
        // sharing the code would be deleted together.
        CodeRows::AndRank(del, kLeaveTypes, target);
        return DbErrors::Execute(db, del, "leave type delete") ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
}

// --- Public holidays --------------------------------------------------------------------------

namespace {
Holiday holidayOf(const Db::Recordset &rs)
{
    Holiday h;
    h.date = rs.toDate(0);
    h.label = rs.text(1) == QLatin1String("/") ? QString() : rs.text(1);
    // Any value other than 1 makes the holiday a single date that keeps its year.
    h.annual = rs.toInt(2) == 1;
    h.number = rs.toInt(3);
    return h;
}
} // namespace

bool ListHolidays(Db::Database &db, QVector<Holiday> *holidays)
{
    // Emptied before the query, so after a failure the list holds nothing rather than the holidays
    // of an earlier call.
    holidays->clear();
    Db::Recordset rs;
    // The descending flag puts yearly holidays before single ones, and within each group the
    // latest date comes first.
    if (!readRows(db, SqlStatement("select dateferie,libelle,repet,noferie from qx_joursferies  order by repet desc,dateferie desc "), rs))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (!rs.isNull(0))
            holidays->append(holidayOf(rs));
    return true;
}

Read LoadHoliday(Db::Database &db, qint64 number, Holiday *holiday)
{
    SqlStatement st("select dateferie,libelle,repet,noferie from qx_joursferies  where noferie = ");
    st.integer(number);
    return readOne(db, st, holiday, holidayOf);
}

// A yearly holiday loses its year and a single one keeps it: 14 July 2024 gives 2000-07-14 when
// annual and 2024-07-14 otherwise. SaveHoliday() writes the date by the same rule.
ListWrite::Rows HolidayRows(const Holiday &h)
{
    return {{QStringLiteral("dateferie"), {(h.annual ? YearlessDate(h.date) : h.date).toString(Qt::ISODate)}},
            {QStringLiteral("repet"), {QString::number(h.annual ? 1 : 0)}},
            {QStringLiteral("libelle"), {ListWrite::StoredText(h.label)}}};
}

// A holiday needs a valid date and a label; otherwise it is refused before the transaction, with
// conflicts left empty.
Tx::Outcome SaveHoliday(Db::Database &db, Holiday *h, const Rights &rights, const ListWrite::Rows *read, QStringList *conflicts)
{
    if (conflicts)
        conflicts->clear();
    if (!h->date.isValid() || General::NormalizeSqlText(h->label) == QLatin1String("/"))
        return Tx::Outcome::Refused;
    // A working copy: the caller's struct gets the number only once the whole save has succeeded.
    qint64 number = h->number;
    const Tx::Outcome out = Tx::RunSerialised(db, QStringLiteral("qx_joursferies"), [&] {
        // A row without a date is of no use to any reader; a failure here changes nothing.
        if (!db.execute(SqlStatement("delete from qx_joursferies where dateferie is null")))
            db.clearError();
        // Set again inside the body, so that a repeated run would start from the caller's number
        // and not from one allocated before.
        number = h->number;
        bool found = false;
        // On return, number is the one to write under and found tells whether a row already stands
        // there. That choice decides between the create and the modify right below.
        if (!Tx::NumberRow(db, QStringLiteral("qx_joursferies"), QStringLiteral("noferie"), SqlStatement(), &number, &found))
            return Tx::Outcome::ReadFailed;
        // The row found is locked by the numbering.
        Holiday now;
        // Without this stop an unreadable row would be compared as an empty holiday.
        if (found && LoadHoliday(db, number, &now) == Read::Failed)
            return Tx::Outcome::ReadFailed;
        const ListWrite::Rows stored = HolidayRows(now), wanted = HolidayRows(*h);
        // Another workstation's change is told before a missing right.
        if (!ListWrite::CompareEntry(read, found ? &stored : nullptr, wanted, conflicts).conflicts.isEmpty() || !rights[found ? 1 : 0])
            return Tx::Outcome::Refused;
        using namespace Db;
        return ListWrite::SaveEntry(read, found ? &stored : nullptr, wanted,
                                    {DateColumn("dateferie", h->annual ? YearlessDate(h->date) : h->date),
                                     IntegerColumn("repet", h->annual ? 1 : 0), TextColumn("libelle", h->label)},
                                    [&](const QVector<Column> &columns) {
                                        // The number is the key of the row; the date, flag and
                                        // label arrive as columns from SaveEntry().
                                        return DbErrors::Execute(db, RowWrite(QStringLiteral("qx_joursferies"), {IntegerColumn("noferie", number)},
                                                                              columns, found),
                                                                 "holiday write");
                                    },
                                    conflicts);
    });
    // After a refusal or a failure a new holiday keeps its old number, so trying again still
    // treats it as new.
    if (out == Tx::Outcome::Done)
        h->number = number;
    return out;
}

Tx::Outcome DeleteHoliday(Db::Database &db, qint64 number, const Rights &rights)
{
    // The right does not depend on the row, so it is checked before a transaction is opened.
    if (!rights[2])
        return Tx::Outcome::Refused;
    return Tx::Run(db, [&] {
        SqlStatement st("delete from qx_joursferies where noferie = ");
        st.integer(number);
        // As with the time slots, a holiday that is already gone ends as Done.
        return DbErrors::Execute(db, st, "holiday delete") ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
}

} // namespace WorkTime

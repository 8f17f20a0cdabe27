/*
 * Builds the SQL that moves rules and exception rows between the database and memory, in two
 * forms: the 17-text list of the task window and typed PeriodicityRule values for expansion. The
 * typed readers share one select text and one row mapper, so single, batched and subquery reads
 * agree on columns and on which duplicate row counts. ExpandPeriodicTask ties them together: the
 * rule, then its occurrences, then the exceptions between their first and last start day.
 * ReadRuleForWrite reports a failure by its status alone and leaves the database error in place;
 * the other readers clear it and show a message.
 */
#include "planning/periodicity/occurrences.h"
#include "planning/periodicity/periodicity.h"

#include "core/database.h"
#include "core/helpers/transaction.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

#include <algorithm>

// Reading and writing rules and exception rows. Every outside value is bound.

namespace Periodicity {

namespace {

const QDate kEmptyDate(1900, 1, 1);

// Positions past the end of a short list read as empty texts, so SavePeriodRule can index by
// RuleItem without checking the size.
QString item(const QStringList &items, int i)
{
    return i < items.size() ? items.at(i) : QString();
}

// The margin leaves room for the two date bounds that addExceptionBounds can add to the same
// statement.
constexpr int kIdsPerStatement = 500; // well under SQLite's 999 bound variables

void showError(const QString &text)
{
    Msg::MsgBox(text, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
}

// The column order is a contract with ruleFromRow, which reads by position: a column added or
// moved here must be renumbered there. The text stops after "where " so that each reader appends
// its own condition.
const char *kRuleSelect =
    "select noid, hordeb, horfin, jourfin, periodicite, typequot, jourquot, jourhebdo, jour, typemois, "
    "jourmois, jourfinmois, mois, jourmoisan, moisan, datedeb, datefin from qx_periode where ";

// A rule from a row of kRuleSelect (a fully fetched result or a row being read).
template <class Row>
PeriodicityRule ruleFromRow(const Row &rs)
{
    PeriodicityRule r;
    r.noid = rs.toInt(0);
    r.hordeb = rs.text(1);
    r.horfin = rs.text(2);
    r.jourfin = int(rs.toInt(3));
    r.periodicite = int(rs.toInt(4));
    r.typequot = int(rs.toInt(5));
    r.jourquot = int(rs.toInt(6));
    r.jourhebdo = int(rs.toInt(7));
    r.jour = rs.text(8);
    r.typemois = int(rs.toInt(9));
    r.jourmois = int(rs.toInt(10));
    r.jourfinmois = int(rs.toInt(11));
    r.mois = rs.text(12);
    r.jourmoisan = int(rs.toInt(13));
    r.moisan = int(rs.toInt(14));
    // A null date becomes an invalid QDate, which means no start date here and no end for datefin
    // below.
    r.datedeb = rs.isNull(15) ? QDate() : rs.toDate(15);
    r.datefin = rs.isNull(16) ? QDate() : rs.toDate(16);
    return r;
}

// The exception of a row whose columns c and c + 1 hold the replaced occurrence's start and end.
template <class Row>
void addException(ExceptionSet &set, const Row &row, int c)
{
    // Both columns must decode; otherwise the row adds nothing. Start and end are kept as a pair
    // because ExpandPeriodicTask matches an occurrence on both together.
    QDate startDay, endDay;
    QTime start, end;
    if (Db::DateCodec::decodeParts(row.value(c), &startDay, &start) && Db::DateCodec::decodeParts(row.value(c + 1), &endDay, &end))
        set.add(startDay, start, endDay, end);
}

// Sorts and removes duplicates first, so no number is queried twice: 1200 distinct numbers give
// parts of 500, 500 and 200. An empty input gives no part, so the callers run no query and build
// no empty in-list.
QVector<QVector<qint64>> chunks(const QVector<qint64> &ids)
{
    QVector<qint64> unique = ids;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    QVector<QVector<qint64>> out;
    for (int i = 0; i < unique.size(); i += kIdsPerStatement)
        out << unique.mid(i, kIdsPerStatement);
    return out;
}

// dtdebper carries a time of day, hence the half-open upper bound: toDay 31/03 becomes "before
// 01/04", which keeps an exception starting at 14:00 on the 31st. An invalid day leaves its side
// unbounded.
void addExceptionBounds(Db::SqlStatement &st, const QDate &fromDay, const QDate &toDay)
{
    if (fromDay.isValid())
        st.sql(QStringLiteral(" and dtdebper >= ")).date(fromDay);
    if (toDay.isValid())
        st.sql(QStringLiteral(" and dtdebper < ")).date(toDay.addDays(1));
}

} // namespace

// --- Storage ---------------------------------------------------------------------------------

bool LoadPeriodRule(Db::Database &db, const QString &taskNumberText, QStringList &items, LoadResult *result)
{
    // Set before any return, so the caller holds a full default list whatever the outcome.
    items = DefaultRuleList(taskNumberText);
    auto done = [&](LoadResult r, bool ok) {
        if (result)
            *result = r;
        return ok;
    };
    if (taskNumberText.isEmpty())
        return done(LoadResult::Loaded, true);

    Db::SqlStatement st(QStringLiteral("select "));
    st.sql(RuleColumns().join(QStringLiteral(", "))).sql(QStringLiteral(" from qx_periode where noid = "));
    // A text that is not a number converts to 0 and looks up noid 0.
    st.integer(taskNumberText.trimmed().toLongLong());
    Db::Recordset rs;
    if (!db.query(st, rs)) {
        db.clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture de la période"), Msg::Ok | Msg::Critical,
                    QStringLiteral("Erreur"));
        return done(LoadResult::ReadError, false);
    }
    if (rs.recordCount() == 0)
        return done(LoadResult::NoRule, false);
    rs.moveFirst();
    // The select names RuleColumns() in order, so column c is item c. The two loops must cover 1
    // to 16 without a gap, or the later items would shift.
    items.clear();
    items << taskNumberText;
    for (int c = ItemHordeb; c <= ItemMoisan; ++c) {
        const bool isText = c == ItemHordeb || c == ItemHorfin || c == ItemJour || c == ItemMois;
        items << (isText ? rs.text(c) : QString::number(rs.toInt(c)));
    }
    for (int c : {int(ItemDatedeb), int(ItemDatefin)})
        items << (rs.isNull(c) ? QString() : FormatDisplayDate(rs.toDate(c)));
    return done(LoadResult::Loaded, true);
}

// Checks the dates before touching the database, probes for a row, then builds one update or one
// insert. The number comes from taskNumber alone and item 0 is ignored, so a list started with an
// empty number can be saved once the task has one.
bool SavePeriodRule(Db::Database &db, qint64 taskNumber, const QStringList &items)
{
    auto fail = [&db]() {
        db.clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour de la périodicité"), Msg::Ok | Msg::Critical,
                    QStringLiteral("Erreur"));
        return false;
    };
    // A rule without a first day could never be expanded: refuse it rather than store a date
    // that would read back as 01/01/1900.
    const QDate start = ParseDisplayDate(item(items, ItemDatedeb));
    if (!start.isValid())
        return fail();
    // The end is optional, unlike the start: an empty or malformed text is stored as 01/01/1900.
    QDate end = ParseDisplayDate(item(items, ItemDatefin));
    if (!end.isValid())
        end = kEmptyDate;

    Db::SqlStatement probe(QStringLiteral("select noid from qx_periode where noid = "));
    probe.integer(taskNumber);
    Db::Recordset rs;
    if (!db.query(probe, rs))
        return fail();

    // Shared by both branches, so a column gets the same conversion on update and on insert.
    // Numbers go through LeadingNumber, which stores an empty item as 0; the dates are the ones
    // parsed above, not the item texts.
    auto bindItem = [&](Db::SqlStatement &st, int i) {
        switch (i) {
        case ItemHordeb: case ItemHorfin: case ItemJour: case ItemMois:
            st.rawText(item(items, i));
            break;
        case ItemDatedeb:
            st.date(start);
            break;
        case ItemDatefin:
            st.date(end);
            break;
        default:
            st.integer(LeadingNumber(item(items, i)));
        }
    };
    Db::SqlStatement st;
    const QStringList &cols = RuleColumns();
    if (rs.recordCount() > 0) {
        st.sql(QStringLiteral("update qx_periode set"));
        // Starts after noid, which is the key of the where clause and is not rewritten.
        for (int i = ItemHordeb; i <= ItemDatefin; ++i) {
            st.sql(QLatin1String(i == ItemHordeb ? " " : ", ") + cols.at(i) + QStringLiteral(" = "));
            bindItem(st, i);
        }
        st.sql(QStringLiteral(" where noid = ")).integer(taskNumber);
    } else {
        st.sql(QStringLiteral("insert into qx_periode (") + cols.join(QStringLiteral(", ")) +
               QStringLiteral(") values ("));
        // Bound first because noid leads the column list; the loop then supplies the other 16
        // values in the same order.
        st.integer(taskNumber);
        for (int i = ItemHordeb; i <= ItemDatefin; ++i) {
            st.sql(QStringLiteral(", "));
            bindItem(st, i);
        }
        st.sql(QStringLiteral(")"));
    }
    if (!db.execute(st))
        return fail();
    return true;
}

bool DeletePeriodRule(Db::Database &db, qint64 taskNumber)
{
    Db::SqlStatement st(QStringLiteral("delete from qx_periode where noid = "));
    st.integer(taskNumber);
    return db.execute(st);
}

bool ConfirmCancelRule()
{
    QString article;
    // Tested before the next flag because it wins when both are "1". This form has no trailing
    // space, so the word follows the apostrophe directly.
    if (TaskTerms[3] == QLatin1String("1"))
        article = QStringLiteral("de l'");
    else if (TaskTerms[2] == QLatin1String("1"))
        article = QStringLiteral("de la ");
    else
        article = QStringLiteral("du ");
    return Msg::MsgBox(QStringLiteral("Annuler la périodicité ") + article + TaskTerms[0] + QStringLiteral(" ?"),
                       Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Abandon")) == Msg::ResYes;
}

// --- Database readers --------------------------------------------------------------------------

ReadStatus ReadRule(Db::Database &db, qint64 taskNumber, PeriodicityRule &rule)
{
    // Reads without a row lock. Only Error shows the message, so a task without a rule gives
    // NotFound silently.
    const ReadStatus status = ReadRuleForWrite(db, taskNumber, rule, false);
    if (status == ReadStatus::Error) {
        db.clearError();
        showError(QStringLiteral("Erreur lors de la lecture de la période"));
    }
    return status;
}

// rule is assigned only when a row was read, so its earlier content survives both Error and
// NotFound.
ReadStatus ReadRuleForWrite(Db::Database &db, qint64 taskNumber, PeriodicityRule &rule, bool forUpdate)
{
    Db::SqlStatement st(QString::fromLatin1(kRuleSelect));
    st.sql(QStringLiteral("noid = ")).integer(taskNumber);
    // Comes after the condition, because a row-locking clause follows the where clause in SQL.
    if (forUpdate)
        Tx::ForUpdate(st, db.kind());
    Db::Recordset rs;
    if (!db.query(st, rs))
        return ReadStatus::Error;
    if (rs.recordCount() == 0)
        return ReadStatus::NotFound;
    rs.moveFirst();
    rule = ruleFromRow(rs);
    return ReadStatus::Ok;
}

// Adds to the map without clearing it: a number already present keeps its rule, and a number
// without a row gets no entry. A failure stops at that part, and the rules of the earlier parts
// stay in the map.
bool ReadRules(Db::Database &db, const QVector<qint64> &taskNumbers, QHash<qint64, PeriodicityRule> &rules)
{
    for (const QVector<qint64> &part : chunks(taskNumbers)) {
        Db::SqlStatement st(QString::fromLatin1(kRuleSelect));
        st.sql(QStringLiteral("noid in ")).inList(part);
        Db::Recordset rs;
        if (!db.query(st, rs)) {
            db.clearError();
            showError(QStringLiteral("Erreur lors de la lecture de la période"));
            return false;
        }
        // The first row of a number wins, as the single read takes the first row.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const qint64 id = rs.toInt(0);
            if (!rules.contains(id))
                rules.insert(id, ruleFromRow(rs));
        }
    }
    return true;
}

// Takes the masters as a subquery, so their numbers need not be fetched first or split into parts.
bool ReadRules(Db::Database &db, const Db::SqlStatement &mastersSubquery, QHash<qint64, PeriodicityRule> &rules)
{
    Db::SqlStatement st(QString::fromLatin1(kRuleSelect));
    st.sql(QStringLiteral("noid in (")).append(mastersSubquery).sql(QStringLiteral(")"));
    const bool ok = db.queryRows(st, [&](const Db::RowView &r) {
        const qint64 id = r.toInt(0);
        if (!rules.contains(id)) // the first row of a number wins, as the single read takes the first row
            rules.insert(id, ruleFromRow(r));
        return true;
    });
    if (!ok) {
        db.clearError();
        showError(QStringLiteral("Erreur lors de la lecture de la période"));
    }
    return ok;
}

bool ReadExceptions(Db::Database &db, const Db::SqlStatement &mastersSubquery, QHash<qint64, ExceptionSet> &exceptions,
                    const QDate &fromDay, const QDate &toDay)
{
    Db::SqlStatement st(QStringLiteral("select noidper, dtdebper, dtfinper from qx_taches_desc where noidper in ("));
    st.append(mastersSubquery).sql(QStringLiteral(")"));
    addExceptionBounds(st, fromDay, toDay);
    const bool ok = db.queryRows(st, [&](const Db::RowView &r) {
        // The index operator creates the set on a master's first row, so a master without
        // exception rows gets no key here. Column 0 is the master, so the dates start at column 1.
        addException(exceptions[r.toInt(0)], r, 1);
        return true;
    });
    if (!ok) {
        db.clearError();
        showError(QStringLiteral("Erreur lors de la lecture des périodes"));
    }
    return ok;
}

bool ReadExceptions(Db::Database &db, qint64 taskNumber, ExceptionSet &exceptions, const QDate &fromDay,
                    const QDate &toDay)
{
    Db::SqlStatement st(QStringLiteral("select dtdebper, dtfinper from qx_taches_desc where noidper = "));
    st.integer(taskNumber);
    addExceptionBounds(st, fromDay, toDay);
    Db::Recordset rs;
    if (!db.query(st, rs)) {
        db.clearError();
        showError(QStringLiteral("Erreur lors de la lecture des périodes"));
        return false;
    }
    // This select has no master column, so the dates start at column 0.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        addException(exceptions, rs, 0);
    return true;
}

// All rows of one master come from a single part, since chunks() removes duplicates. The sets are
// added to, not cleared.
bool ReadExceptions(Db::Database &db, const QVector<qint64> &taskNumbers, QHash<qint64, ExceptionSet> &exceptions,
                    const QDate &fromDay, const QDate &toDay)
{
    for (const QVector<qint64> &part : chunks(taskNumbers)) {
        Db::SqlStatement st(
            QStringLiteral("select noidper, dtdebper, dtfinper from qx_taches_desc where noidper in "));
        st.inList(part);
        addExceptionBounds(st, fromDay, toDay);
        Db::Recordset rs;
        if (!db.query(st, rs)) {
            db.clearError();
            showError(QStringLiteral("Erreur lors de la lecture des périodes"));
            return false;
        }
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            addException(exceptions[rs.toInt(0)], rs, 1);
    }
    return true;
}

// Gives false when the rule is missing, unreadable or invalid, and true with an empty list when a
// valid rule has no occurrence in the window. An exception for 09:00 to 10:00 does not remove an
// occurrence from 09:00 to 11:00, as both ends must match.
bool ExpandPeriodicTask(Db::Database &db, qint64 taskNumber, const QDate &windowStart, const QDate &windowEnd,
                        const WorkingDays &workingDays, QVector<Occurrence> &occurrences)
{
    occurrences.clear();
    PeriodicityRule rule;
    if (ReadRule(db, taskNumber, rule) != ReadStatus::Ok)
        return false;
    Expansion ex = ExpandOccurrences(rule, windowStart, windowEnd, workingDays, ExpansionMode::Stored);
    if (!ex.ruleValid)
        return false;
    // first() and last() need a non-empty list. Using them as bounds relies on the expansion
    // returning its occurrences in start-day order.
    if (!ex.occurrences.isEmpty()) {
        // One statement for all the occurrences: the exception rows between the first and
        // the last start day.
        ExceptionSet exceptions;
        if (ReadExceptions(db, taskNumber, exceptions, ex.occurrences.first().startDay,
                           ex.occurrences.last().startDay)) {
            QVector<Occurrence> kept;
            kept.reserve(ex.occurrences.size());
            for (const Occurrence &o : qAsConst(ex.occurrences))
                if (!exceptions.contains(o.start, o.end))
                    kept << o;
            ex.occurrences.swap(kept);
        }
    }
    occurrences = ex.occurrences;
    return true;
}

} // namespace Periodicity

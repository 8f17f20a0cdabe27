#include "planning/board/boarddata.h"
#include "planning/board/bartexts.h"
#include "planning/periodicity/periodicity_workingtime.h"
#include "core/clock.h"
#include "core/helpers/clocktime.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/helpers/dberrors.h"
#include "core/helpers/sortednumbers.h"
#include "core/helpers/unshownrows.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace BoardData {

namespace {

// Seconds from a fixed origin, so that periods compare as integers.
qint64 dayTimeKey(const QDate &d, int seconds) { return d.toJulianDay() * 86400 + seconds; }

// A catalogue row read: its label (column 1) and, withColours, its colours (2 and 3).
CatalogueEntry catalogueEntry(const Db::RowView &r, bool withColours)
{
    CatalogueEntry e;
    e.label = r.text(1);
    if (withColours) {
        e.hasBack = !r.isNull(2);
        e.back = r.toInt(2);
        e.hasText = !r.isNull(3);
        e.text = r.toInt(3);
    }
    return e;
}

// One read of a small catalogue into a map; the first row of a key counts. A failed read
// leaves the map empty, as a failed look-up would.
template <typename Key, typename KeyFn>
QHash<Key, CatalogueEntry> readCatalogue(const char *sql, KeyFn key, bool withColours)
{
    QHash<Key, CatalogueEntry> map;
    NestedSqlText = Db::SqlStatement(sql);
    const bool ok = SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
        const Key k = key(r);
        if (map.contains(k))
            return true;
        map.insert(k, catalogueEntry(r, withColours));
        return true;
    });
    if (!ok) {
        SharedDatabase->clearError();
        map.clear();
    }
    return map;
}

// One read of a small catalogue keyed by a text code: of equal codes the row a code names
// counts (see CodeRows). A failed read leaves it empty, as a failed look-up would.
CodeRows::Lookup<CatalogueEntry> readCodes(const QString &table, const QString &columns, bool withColours)
{
    CodeRows::Lookup<CatalogueEntry> codes;
    NestedSqlText = Db::SqlStatement(QStringLiteral("select code,") + columns + CodeRows::RankColumn(table) + QStringLiteral(" from ") + table);
    const int rank = withColours ? 4 : 2;
    const bool ok = SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
        codes.add(r.text(0), int(r.toInt(rank)), catalogueEntry(r, withColours));
        return true;
    });
    if (!ok) {
        SharedDatabase->clearError();
        codes.clear();
    }
    return codes;
}

// The entry a code names, none for "/".
const CatalogueEntry *entryOf(const CodeRows::Lookup<CatalogueEntry> &codes, const QString &code)
{
    return code.trimmed().isEmpty() || code.trimmed() == QLatin1String("/") ? nullptr : codes.find(code);
}

// The catalogue entry of each of a read's codes (none for "/" and for a code not in it).
QVector<const CatalogueEntry *> entriesOfCodes(const QVector<QString> &codes, const CodeRows::Lookup<CatalogueEntry> &catalogue)
{
    QVector<const CatalogueEntry *> out(codes.size(), nullptr);
    for (int i = 0; i < codes.size(); ++i)
        out[i] = entryOf(catalogue, codes[i]);
    return out;
}

const CatalogueEntry *findNumber(const QHash<qint64, CatalogueEntry> &map, qint64 k)
{
    const auto it = map.constFind(k);
    return it == map.constEnd() ? nullptr : &*it;
}

LinkedColours readColours(const Db::RowView &r, int backColumn, int textColumn)
{
    LinkedColours c;
    bool ok = false;
    const QVariant back = r.value(backColumn), text = r.value(textColumn);
    c.back = back.toLongLong(&ok);
    c.hasBack = !back.isNull() && ok;
    c.text = text.toLongLong(&ok);
    c.hasText = !text.isNull() && ok;
    return c;
}

void setColours(BoardBar &b, const LinkedColours &c)
{
    // A colour that cannot be read leaves its cell as it was.
    if (c.hasBack)
        b.backColour = c.back;
    if (c.hasText)
        b.textColour = c.text;
}

void setColours(BoardBar &b, const CatalogueEntry &e)
{
    if (e.hasBack)
        b.backColour = e.back;
    if (e.hasText)
        b.textColour = e.text;
}

void appendListed(QString &list, const QString &value)
{
    if (value == QLatin1String("/"))
        return;
    if (!list.isEmpty())
        list += QStringLiteral(", ");
    list += value;
}

Db::SqlStatement overlapTest(const QDate &from, const QDate &to, const QString &t)
{
    // For a slice whose start is not after its end this is the Parts' three-way test (starts in
    // the period, ends in it, or spans it), in a form that an index on the end date serves.
    Db::SqlStatement s;
    s.sql(QStringLiteral(" and ") + t + QStringLiteral(".datefin >= ")).date(from);
    s.sql(QStringLiteral(" and ") + t + QStringLiteral(".datedeb <= ")).date(to);
    return s;
}

Db::SqlStatement masterTest(const QString &d)
{
    return Db::SqlStatement(QStringLiteral(" and ") + d + QStringLiteral(".noidper > 0 and (") + d
                            + QStringLiteral(".origine is null or ") + d + QStringLiteral(".origine = 1)"));
}

// The numbers of the periodic masters.
Db::SqlStatement mastersSubquery()
{
    Db::SqlStatement s("select d3.noidper from qx_taches_desc d3 where 1 = 1 ");
    return s.append(masterTest(QStringLiteral("d3")));
}

void appendClauses(Db::SqlStatement &st, std::initializer_list<const Db::SqlStatement *> clauses)
{
    for (const Db::SqlStatement *c : clauses)
        if (!c->isEmpty())
            st.sql(QStringLiteral(" and ")).append(*c);
}

// The client-side conditions as one EXISTS on the task's clients: the same bars as the
// optional join with DISTINCT, without a row per client.
void appendClientExists(Db::SqlStatement &st, const BoardFilterClauses &c, bool withStep, bool withZone)
{
    st.sql(QStringLiteral(" and exists (select c.noid from qx_taches_clients c,qx_societes s "
                          " where c.noid = d.noid and c.noidsoc = s.noidsoc "));
    appendClauses(st, {&c.ClientTypeClause, &c.SectorClause, &c.CompanyClause});
    if (withZone)
        appendClauses(st, {&c.ZoneClause});
    if (withStep && !c.StepClientList.isEmpty())
        st.sql(QStringLiteral(" and ")).append(c.StepClientCondition);
    st.sql(QStringLiteral(")"));
}

void appendResourceExists(Db::SqlStatement &st, const BoardFilterClauses &c)
{
    st.sql(QStringLiteral(" and exists (select tr.noid from qx_taches_ressources tr,qx_ressources r "
                          " where tr.noid = d.noid and tr.noidressource = r.noid "));
    appendClauses(st, {&c.ResourceTypeClause, &c.ResourceClause});
    st.sql(QStringLiteral(")"));
}

// Codes repeat from row to row: each distinct one is made once per read, found by its bytes
// as read, and kept once in a list that the rows refer to by position.
class CodePool {
public:
    explicit CodePool(QVector<QString> &codes) : m_codes(codes)
    {
        m_slots.assign(64, -1);
        find(QByteArrayView("/")); // position 0: no code
    }
    // A column's code; null reads as "/" (position 0).
    int code(const Db::RowView &r, int column)
    {
        QByteArrayView bytes;
        if (r.utf8(column, &bytes))
            return find(bytes);
        if (r.isNull(column))
            return 0;
        return find(r.text(column).toUtf8()); // a value of another kind, as its text
    }

private:
    static size_t hash(QByteArrayView bytes)
    {
        quint64 h = 1469598103934665603ULL; // FNV-1a: codes are a few bytes long
        for (const char c : bytes)
            h = (h ^ quint8(c)) * 1099511628211ULL;
        return size_t(h);
    }
    int find(QByteArrayView bytes)
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = hash(bytes) & mask;
        for (; m_slots[i] >= 0; i = (i + 1) & mask)
            if (m_entries[size_t(m_slots[i])].bytes == bytes)
                return m_entries[size_t(m_slots[i])].code;
        const int code = m_codes.size();
        m_codes.append(Db::textFromUtf8(bytes.data(), bytes.size()));
        m_slots[i] = int(m_entries.size());
        m_entries.push_back({bytes.toByteArray(), code});
        if (m_entries.size() * 2 > m_slots.size())
            rehash();
        return code;
    }
    void rehash()
    {
        std::vector<int> table(m_slots.size() * 2, -1);
        const size_t mask = table.size() - 1;
        for (size_t e = 0; e < m_entries.size(); ++e) {
            size_t i = hash(m_entries[e].bytes) & mask;
            while (table[i] >= 0)
                i = (i + 1) & mask;
            table[i] = int(e);
        }
        m_slots.swap(table);
    }
    struct Entry {
        QByteArray bytes;
        int code;
    };
    QVector<QString> &m_codes;
    std::vector<int> m_slots; // positions in m_entries, -1 free; a power of two long
    std::vector<Entry> m_entries;
};

// The tests that a number column is one of the given numbers (sorted, distinct), written out:
// numbers lying close together as ranges, which an index walks in order, where a range takes in
// few numbers that were not asked for (each costs a row read for nothing); the others as a list,
// one look-up each. No number passes two of them. The caller drops the rows of numbers it did not
// ask for.
QVector<Db::SqlStatement> numberParts(const QString &column, const QVector<qint64> &numbers)
{
    const int MinRun = 8, MaxRanges = 512;
    const qint64 MinDensityPercent = 40;
    qint64 maxGap = 4;
    QVector<QPair<qint64, qint64>> ranges;
    QVector<qint64> singles;
    for (;;) {
        ranges.clear();
        singles.clear();
        for (int i = 0; i < numbers.size();) {
            int j = i;
            while (j + 1 < numbers.size() && numbers[j + 1] - numbers[j] <= maxGap)
                ++j;
            const qint64 count = j - i + 1, span = numbers[j] - numbers[i] + 1;
            if (count >= MinRun && count * 100 >= span * MinDensityPercent)
                ranges.append(qMakePair(numbers[i], numbers[j]));
            else
                singles.append(numbers.mid(i, j - i + 1));
            i = j + 1;
        }
        // Many short runs: longer ones, as long as they stay dense, rather than a statement too
        // long to be worth parsing.
        if (ranges.size() <= MaxRanges || maxGap > (qint64(1) << 40))
            break;
        maxGap *= 2;
    }
    QVector<Db::SqlStatement> parts;
    parts.reserve(ranges.size() + 1);
    for (const auto &r : ranges)
        parts.append(Db::SqlStatement(column + QStringLiteral(" between ") + QString::number(r.first) + QStringLiteral(" and ")
                                      + QString::number(r.second)));
    if (!singles.isEmpty() || ranges.isEmpty())
        parts.append(Db::SqlStatement(column + QStringLiteral(" in ")).inList(singles));
    return parts;
}

// Parts of numberParts as one test.
Db::SqlStatement anyOf(const QVector<Db::SqlStatement> &parts)
{
    Db::SqlStatement s(QStringLiteral("("));
    for (int i = 0; i < parts.size(); ++i)
        s.sql(i > 0 ? QStringLiteral(" or ") : QString()).append(parts[i]);
    return s.sql(QStringLiteral(")"));
}

Db::SqlStatement numberTest(const QString &column, const QVector<qint64> &numbers) { return anyOf(numberParts(column, numbers)); }

// head (a select ending in "where "), the number test and rest (conditions that follow it), as
// one statement. The file's engine reads a test of several parts joined by "or" by collecting
// the row numbers of each part in a set and reading each row through it: a union of the parts,
// which pass no number twice, gives the same rows, each read straight from its index walk. A
// server reads the intervals of one index in one walk already; a test of many parts stays one,
// rather than a statement that repeats its conditions for each.
Db::SqlStatement numberSelect(const QString &head, const QString &column, const QVector<qint64> &numbers,
                              const Db::SqlStatement &rest = Db::SqlStatement())
{
    const QVector<Db::SqlStatement> parts = numberParts(column, numbers);
    if (parts.size() == 1 || parts.size() > 16 || SharedDatabase->kind() != Db::BackendKind::SqliteFile)
        return Db::SqlStatement(head).append(anyOf(parts)).append(rest);
    Db::SqlStatement st;
    for (int i = 0; i < parts.size(); ++i)
        st.sql(i > 0 ? QStringLiteral(" union all ") : QString()).sql(head).append(anyOf({parts[i]})).append(rest);
    return st;
}

// The (task, linked number) pairs of the given tasks (sorted, distinct), each link row once,
// in task then number order, as the look-up of one task reads them. False after a failed read
// (the error pending, no link).
bool readLinks(const char *table, const char *column, const QVector<qint64> &tasks, QVector<QPair<qint64, qint64>> &links)
{
    links.clear();
    NestedSqlText = numberSelect(QStringLiteral("select l.noid,l.") + QLatin1String(column) + QStringLiteral(" from ")
                                     + QLatin1String(table) + QStringLiteral(" l where "),
                                 QStringLiteral("l.noid"), tasks);
    links.reserve(tasks.size());
    SortedNumbers asked(tasks);
    if (!SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
            const qint64 task = r.toInt(0);
            if (asked.contains(task))
                links.append(qMakePair(task, r.toInt(1)));
            return true;
        })) {
        links.clear();
        return false;
    }
    // An index walk gives them nearly in order already.
    if (!std::is_sorted(links.begin(), links.end()))
        std::sort(links.begin(), links.end());
    return true;
}

// The rows of an entity table for the numbers linked, in one statement: by ranges and a list
// of the numbers (see numberParts: a range may take in rows of numbers no task links, which
// nothing refers to), or the whole table when they are many; rest: the conditions that follow.
Db::SqlStatement entityStatement(const char *select, const char *column, const QVector<QPair<qint64, qint64>> &links,
                                 const Db::SqlStatement &rest = Db::SqlStatement())
{
    QVector<qint64> numbers;
    numbers.reserve(links.size());
    for (const auto &l : links)
        numbers.append(l.second);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (numbers.size() <= 10000)
        return numberSelect(QLatin1String(select) + QStringLiteral(" where 1 = 1 and "), QLatin1String(column), numbers, rest);
    Db::SqlStatement st(select);
    return st.sql(QStringLiteral(" where 1 = 1 ")).append(rest);
}

// The records of an entity table that the window's tasks link, each read once, and the
// positions of each task's ones in link order.
template <class Record, class Fill>
void readLinked(const char *linkTable, const char *linkColumn, const char *select, const char *keyColumn,
                const QVector<qint64> &tasks, QVector<Record> &records, TaskLinks &ofTask, Fill fill)
{
    QVector<QPair<qint64, qint64>> links;
    if (!readLinks(linkTable, linkColumn, tasks, links)) {
        SharedDatabase->clearError();
        return;
    }
    if (links.isEmpty()) { // no task has one: no row to read
        ofTask.clear();
        return;
    }
    QVector<QPair<qint64, int>> byNumber; // (number, position in records)
    NestedSqlText = entityStatement(select, keyColumn, links);
    const bool ok = SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
        byNumber.append(qMakePair(r.toInt(0), int(records.size())));
        records.append(fill(r));
        return true;
    });
    if (!ok) {
        SharedDatabase->clearError();
        records.clear();
        return;
    }
    records.squeeze();
    // The original reads each task's links with no order; the number order is kept here so
    // that both back-ends give the same names and colours.
    // The rows of a number in the order read; an index walk gives them by number already.
    if (!std::is_sorted(byNumber.cbegin(), byNumber.cend()))
        std::sort(byNumber.begin(), byNumber.end());
    QVector<QPair<qint64, int>> positions;
    positions.reserve(links.size());
    for (const auto &l : links)
        for (auto it = std::lower_bound(byNumber.cbegin(), byNumber.cend(), qMakePair(l.second, -1));
             it != byNumber.cend() && it->first == l.second; ++it)
            positions.append(qMakePair(l.first, it->second));
    ofTask.assign(positions);
}

// --- The bar read ---------------------------------------------------------------------------
// The bar statement joins the tasks, their slices and the rows of the presentation (resources,
// clients, or the task type) under the filters, for the slices of the window and for the
// periodic masters of any date. It is read here in parts that the engine walks in index order
// (the slices by their end date, the tasks and their links by ranges of task numbers) and joined
// in memory: the same rows, in the statement's order, without an index look-up per row and table.

qint64 readDateKey(const Db::RowView &r, int column)
{
    QDate day;
    int seconds = 0;
    return r.dayTime(column, &day, &seconds) ? dayTimeKey(day, seconds) : 0;
}

// The date and time of a key of readDateKey (none for 0).
QDateTime dateTimeOfKey(qint64 key)
{
    return key == 0 ? QDateTime() : ClockTime::at(QDate::fromJulianDay(key / 86400), int(key % 86400));
}

// A slice whose start or end is no date (null, a text, a number) has no place on any board.
void noteUnreadableSlice(const Db::RowView &r, qint64 task, qint64 slice, bool startRead, bool endRead)
{
    UnshownRows::NoteDates(QStringLiteral("tâche %1, tranche %2").arg(task).arg(slice), r, 2, startRead, endRead);
}

// The slices whose dates are no dates, wherever they stand: such a slice is in no period, so
// the period's read never meets most of them. An engine keeps dates as texts in the file, which
// then sort before or after every date of the years 1000 to 9999 (a server's date column holds
// dates alone, or a date of zeros): four walks of the date indexes, which find no row in a
// database the program wrote. The rows so found whose dates do read are left alone.
void noteUnreadableSlices()
{
    QStringList parts;
    for (const char *column : {"t.datedeb", "t.datefin"})
        for (const char *test : {" < '1000-01-01'", " > '9999-12-31 23:59:59'"})
            parts << QStringLiteral("select t.noid,t.noiddate,t.datedeb,t.datefin from qx_taches_dates t where ")
                         + QLatin1String(column) + QLatin1String(test);
    const Db::SqlStatement st(parts.join(QStringLiteral(" union all ")));
    const bool read = SharedDatabase->queryRows(st, [&](const Db::RowView &r) {
        QDate day;
        int seconds = 0;
        const bool startRead = r.dayTime(2, &day, &seconds), endRead = r.dayTime(3, &day, &seconds);
        if (!startRead || !endRead)
            noteUnreadableSlice(r, r.toInt(0), r.toInt(1), startRead, endRead);
        return true;
    });
    if (!read) {
        DbErrors::Log("unreadable slices read", *SharedDatabase, st);
        SharedDatabase->clearError();
    }
}

// The slices of the window and those of the periodic masters, as read; order: their positions
// by task, then in the order of the statement (start, slice, end), a slice read by both parts
// once (for both).
bool readSlices(const QDate &from, const QDate &to, QVector<SliceRow> &out, QVector<int> &order)
{
    const QString columns = QStringLiteral("select t.noid,t.noiddate,t.datedeb,t.datefin,t.nbjours,t.nbheures,");
    // The slices by their period, and those of the masters from the masters. MariaDB is told
    // the way: with statistics not yet refreshed (a table just filled) it reads every slice for
    // either part.
    const bool server = SharedDatabase->kind() == Db::BackendKind::MySql;
    Db::SqlStatement st(columns + QStringLiteral("1 from qx_taches_dates t ")
                        + (server ? QStringLiteral("force index (ix_qx_taches_dates_period) ") : QString()) + QStringLiteral("where 1 = 1 "));
    st.append(overlapTest(from, to, QStringLiteral("t")));
    if (server)
        st.sql(QStringLiteral(" union all ") + columns + QStringLiteral("0 from (select distinct d3.noid from qx_taches_desc d3 where 1 = 1 "))
            .append(masterTest(QStringLiteral("d3")))
            .sql(QStringLiteral(") m straight_join qx_taches_dates t force index (ix_qx_taches_dates_noid) where t.noid = m.noid"));
    else
        st.sql(QStringLiteral(" union all ") + columns
               + QStringLiteral("0 from qx_taches_dates t where t.noid in (select d3.noid from qx_taches_desc d3 where 1 = 1 "))
            .append(masterTest(QStringLiteral("d3")))
            .sql(QStringLiteral(")"));
    SharedSqlText = st;
    const bool ok = SharedDatabase->queryRows(st, [&](const Db::RowView &r) {
        SliceRow s;
        s.task = r.toInt(0);
        s.slice = r.toInt(1);
        s.startKey = readDateKey(r, 2);
        s.endKey = readDateKey(r, 3);
        s.ofWindow = r.toInt(6) == 1;
        if (s.ofWindow && (s.startKey == 0 || s.endKey == 0))
            noteUnreadableSlice(r, s.task, s.slice, s.startKey != 0, s.endKey != 0);
        s.hasDays = !r.isNull(4);
        s.days = r.toDouble(4);
        s.hasHours = !r.isNull(5);
        s.hours = r.toDouble(5);
        out.append(std::move(s));
        return true;
    });
    if (!ok)
        return false;
    // Kept with the board: the slack of the list's growth goes back to the reads that follow.
    out.squeeze();
    // The keys are sorted, not the rows, which are larger.
    struct Key {
        qint64 task, startKey, slice, endKey;
        int at;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(out.size()));
    for (int i = 0; i < out.size(); ++i)
        keys.push_back({out[i].task, out[i].startKey, out[i].slice, out[i].endKey, i});
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        return std::tie(a.task, a.startKey, a.slice, a.endKey, a.at) < std::tie(b.task, b.startKey, b.slice, b.endKey, b.at);
    });
    order.clear();
    order.reserve(out.size());
    size_t groupStart = 0; // the first kept with the key of the last one
    for (size_t k = 0; k < keys.size(); ++k) {
        const Key &key = keys[k];
        if (k > 0) {
            const Key &p = keys[k - 1];
            if (p.task != key.task || p.startKey != key.startKey || p.slice != key.slice || p.endKey != key.endKey)
                groupStart = size_t(order.size());
        }
        SliceRow &row = out[key.at];
        bool repeated = false;
        for (size_t j = groupStart; j < size_t(order.size()) && !repeated; ++j) {
            SliceRow &kept = out[order[int(j)]];
            if (kept.sameAs(row)) {
                kept.ofWindow = kept.ofWindow || row.ofWindow;
                repeated = true;
            }
        }
        if (!repeated)
            order.append(key.at);
    }
    return true;
}

// The task rows of the given tasks (sorted, distinct) that the filters keep, by task.
bool readTasks(const BoardState &state, const QVector<qint64> &tasks, BoardSource &src)
{
    const BoardFilterClauses &c = state.clauses;
    const bool clientFilter = !c.ClientTypeClause.isEmpty() || !c.SectorClause.isEmpty() || !c.StepClientList.isEmpty()
                              || !c.ZoneClause.isEmpty() || !c.CompanyClause.isEmpty();
    const bool resourceFilter = !c.ResourceTypeClause.isEmpty() || !c.ResourceClause.isEmpty();
    Db::SqlStatement rest;
    switch (state.BoardPresentation) {
    case 1:
        // The row's client takes the client conditions.
        if (resourceFilter)
            appendResourceExists(rest, c);
        appendClauses(rest, {&c.TaskTypeClause, &c.ProjectClause, &c.UrgencyClause, &c.DoneStateClause});
        break;
    case 2:
        if (resourceFilter)
            appendResourceExists(rest, c);
        if (clientFilter)
            appendClientExists(rest, c, true, true);
        appendClauses(rest, {&c.TaskTypeClause, &c.ProjectClause, &c.UrgencyClause, &c.DoneStateClause});
        break;
    default:
        // The row's resource takes the resource conditions.
        if (clientFilter)
            appendClientExists(rest, c, true, true);
        appendClauses(rest, {&c.UrgencyClause, &c.TaskTypeClause, &c.ProjectClause, &c.DoneStateClause});
        break;
    }
    const Db::SqlStatement st = numberSelect(QStringLiteral("select d.noid,d.noidtache,d.urgence,d.codeprojet,d.commentaire,d.codeconge,"
                                                            "d.blocage,d.noidper,d.origine,d.noidprospect,d.noalerte,d.blocadm "
                                                            "from qx_taches_desc d where "),
                                             QStringLiteral("d.noid"), tasks, rest);
    SharedSqlText = st;
    CodePool codes(src.codes);
    QVector<TaskRow> &out = src.tasks;
    out.reserve(tasks.size());
    SortedNumbers asked(tasks);
    const bool ok = SharedDatabase->queryRows(st, [&](const Db::RowView &r) {
        TaskRow d;
        d.task = r.toInt(0);
        if (!asked.contains(d.task))
            return true; // a range of numbers takes in others
        d.taskType = r.toInt(1);
        // Null codes count as none rather than stopping the load.
        d.urgency = codes.code(r, 2);
        d.project = codes.code(r, 3);
        QByteArrayView comment;
        d.commentAt = src.comments.size();
        if (r.utf8(4, &comment))
            src.comments.append(comment);
        else if (!r.isNull(4))
            src.comments.append(r.text(4).toUtf8());
        d.commentSize = src.comments.size() - d.commentAt;
        d.leaveCode = codes.code(r, 5);
        d.locked = !r.isNull(6) && r.toInt(6) == 1;
        d.master = r.isNull(7) ? 0 : r.toInt(7);
        d.originNull = r.isNull(8);
        d.origin = r.toInt(8);
        d.hasProspect = !r.isNull(9);
        d.prospect = r.toInt(9);
        d.alert = r.isNull(10) ? 0 : r.toInt(10);
        d.adminLocked = !r.isNull(11) && r.toInt(11) != 0;
        out.append(std::move(d));
        return true;
    });
    if (!ok)
        return false;
    src.comments.squeeze();
    auto byTask = [](const TaskRow &a, const TaskRow &b) { return a.task < b.task; };
    if (!std::is_sorted(out.begin(), out.end(), byTask))
        std::stable_sort(out.begin(), out.end(), byTask);
    return true;
}

// The rows of the presentation's entity table for the numbers of links (resources or clients)
// that the conditions keep, by number: (number, position in the rows read).
template <class Fill>
bool readEntities(const char *select, const char *keyColumn, const QVector<QPair<qint64, qint64>> &links,
                  std::initializer_list<const Db::SqlStatement *> conditions, QVector<QPair<qint64, int>> &byNumber, Fill fill)
{
    if (links.isEmpty()) // no task has one: no row to read
        return true;
    Db::SqlStatement rest;
    appendClauses(rest, conditions);
    const Db::SqlStatement st = entityStatement(select, keyColumn, links, rest);
    SharedSqlText = st;
    const bool ok = SharedDatabase->queryRows(st, [&](const Db::RowView &r) {
        byNumber.append(qMakePair(r.toInt(0), byNumber.size()));
        fill(r);
        return true;
    });
    std::sort(byNumber.begin(), byNumber.end());
    return ok;
}

// The presentation's rows of the tasks read.
bool readRowLinks(const BoardState &state, const QVector<TaskRow> &taskRows, QVector<RowLink> &out, QVector<QString> &labels)
{
    const BoardFilterClauses &c = state.clauses;
    if (state.BoardPresentation == 2) {
        out.reserve(taskRows.size());
        for (int i = 0; i < taskRows.size(); ++i) {
            // The board's rows are the task types of numbers 0 and up.
            if (taskRows[i].taskType < 0)
                UnshownRows::Note(QStringLiteral("tâche %1").arg(taskRows[i].task),
                                  QStringLiteral("son type de tâche a le numéro %1").arg(taskRows[i].taskType));
            RowLink l;
            l.rowKey = taskRows[i].taskType;
            l.task = taskRows[i].task;
            l.taskRow = i;
            out.append(l);
        }
        return true;
    }
    QVector<qint64> tasks;
    tasks.reserve(taskRows.size());
    for (const TaskRow &d : taskRows)
        if (tasks.isEmpty() || tasks.last() != d.task)
            tasks.append(d.task);
    QVector<QPair<qint64, qint64>> links;
    QVector<QPair<qint64, int>> byNumber;
    QVector<QPair<bool, qint64>> zones;
    bool ok;
    if (state.BoardPresentation == 1) {
        ok = readLinks("qx_taches_clients", "noidsoc", tasks, links)
             && readEntities("select s.noidsoc,s.noidzone from qx_societes s", "s.noidsoc", links,
                             {&c.ClientTypeClause, &c.SectorClause, &c.CompanyClause, &c.ZoneClause}, byNumber,
                             [&](const Db::RowView &r) { zones.append(qMakePair(!r.isNull(1), r.toInt(1))); });
    } else {
        ok = readLinks("qx_taches_ressources", "noidressource", tasks, links)
             && readEntities("select r.noid,r.libelle from qx_ressources r", "r.noid", links,
                             {&c.ResourceTypeClause, &c.ResourceClause}, byNumber,
                             [&](const Db::RowView &r) { labels.append(r.text(1)); });
    }
    if (!ok)
        return false;
    out.reserve(links.size());
    for (const auto &link : links) {
        // The board's rows are the resources of numbers 0 and up.
        if (state.BoardPresentation == 0 && link.second < 0)
            UnshownRows::Note(QStringLiteral("tâche %1, ressource %2").arg(link.first).arg(link.second),
                              QStringLiteral("une ressource a le numéro %1").arg(link.second));
        auto it = std::lower_bound(byNumber.cbegin(), byNumber.cend(), qMakePair(link.second, -1));
        for (; it != byNumber.cend() && it->first == link.second; ++it) {
            RowLink l;
            l.rowKey = link.second;
            l.task = link.first;
            if (state.BoardPresentation == 1) {
                l.hasZone = zones[it->second].first;
                l.zone = zones[it->second].second;
            } else {
                l.label = it->second;
            }
            out.append(l);
        }
    }
    return true;
}

bool sameTask(const BoardSource &src, const TaskRow &a, const TaskRow &b)
{
    return a.task == b.task && a.taskType == b.taskType && a.urgency == b.urgency && a.project == b.project
           && a.leaveCode == b.leaveCode && a.master == b.master && a.origin == b.origin && a.prospect == b.prospect
           && a.alert == b.alert && a.locked == b.locked && a.originNull == b.originNull && a.hasProspect == b.hasProspect
           && a.adminLocked == b.adminLocked
           && QByteArrayView(src.comments.constData() + a.commentAt, a.commentSize)
                  == QByteArrayView(src.comments.constData() + b.commentAt, b.commentSize);
}

// Two rows of the statement with the same values.
bool sameRow(const BoardSource &src, const SourceRecord &a, const SourceRecord &b)
{
    const RowLink &la = src.links[a.link], &lb = src.links[b.link];
    return src.slices[a.slice].sameAs(src.slices[b.slice]) && sameTask(src, src.tasks[a.task], src.tasks[b.task])
           && la.rowKey == lb.rowKey && (la.label == lb.label || src.rowLabel(la) == src.rowLabel(lb))
           && la.hasZone == lb.hasZone && la.zone == lb.zone;
}

// The rows of the bar statement, in its order (row key, task, slice start) with its DISTINCT:
// for each row link, each slice of its task with each task row; a slice of the masters' part
// only with a task row that is a master. order: the slices by task (see readSlices).
void joinRecords(BoardSource &src, const QVector<int> &order)
{
    const QVector<SliceRow> &slices = src.slices;
    const QVector<TaskRow> &taskRows = src.tasks;
    const QVector<RowLink> &links = src.links;
    const QVector<qint64> &tasks = src.taskNumbers;
    // Where each task's slices (in order) and task rows start; those of task i end where those
    // of task i + 1 start (every task row is of one of the tasks).
    QVector<int> sliceFirst(tasks.size() + 1), rowFirst(tasks.size() + 1);
    for (int i = 0, s = 0, d = 0; i < tasks.size(); ++i) {
        while (s < order.size() && slices[order[s]].task < tasks[i])
            ++s;
        while (d < taskRows.size() && taskRows[d].task < tasks[i])
            ++d;
        sliceFirst[i] = s;
        rowFirst[i] = d;
    }
    sliceFirst[tasks.size()] = order.size();
    rowFirst[tasks.size()] = taskRows.size();
    // The links by row key and task; equal ones keep the order of the read.
    struct Key {
        qint64 rowKey, task;
        int at;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(links.size()));
    for (int i = 0; i < links.size(); ++i)
        keys.push_back({links[i].rowKey, links[i].task, i});
    std::sort(keys.begin(), keys.end(),
              [](const Key &a, const Key &b) { return std::tie(a.rowKey, a.task, a.at) < std::tie(b.rowKey, b.task, b.at); });

    QVector<SourceRecord> &out = src.records;
    out.reserve(order.size() + order.size() / 8 + 16);
    for (size_t g = 0; g < keys.size();) {
        size_t gEnd = g + 1;
        while (gEnd < keys.size() && keys[gEnd].rowKey == keys[g].rowKey && keys[gEnd].task == keys[g].task)
            ++gEnd;
        const qint64 task = keys[g].task;
        const int ti = int(std::lower_bound(tasks.cbegin(), tasks.cend(), task) - tasks.cbegin());
        if (ti < tasks.size() && tasks[ti] == task) {
            const int d0 = rowFirst[ti], d1 = rowFirst[ti + 1];
            for (int si = sliceFirst[ti]; si < sliceFirst[ti + 1]; ++si) {
                const int s = order[si];
                const int keyStart = out.size(); // the rows kept with this slice's key
                for (size_t k = g; k < gEnd; ++k) {
                    const int l = keys[k].at;
                    const int first = links[l].taskRow >= 0 ? links[l].taskRow : d0;
                    const int last = links[l].taskRow >= 0 ? first + 1 : d1;
                    for (int d = first; d < last; ++d) {
                        if (!slices[s].ofWindow && !taskRows[d].isSeriesMaster())
                            continue;
                        const SourceRecord r{s, d, l};
                        bool repeated = false; // a row repeated in a table
                        for (int i = keyStart; i < out.size() && !repeated; ++i)
                            repeated = sameRow(src, out.at(i), r);
                        if (!repeated)
                            out.append(r);
                    }
                }
            }
        }
        g = gEnd;
    }
    out.squeeze();
}

// The bar statement's rows of the window [from, to] into the source. False after a failed read
// (the error pending).
bool readBars(const BoardState &state, const QDate &from, const QDate &to, BoardSource &src)
{
    QVector<int> order;
    if (!readSlices(from, to, src.slices, order))
        return false;
    if (order.isEmpty())
        return true;
    QVector<qint64> &tasks = src.taskNumbers;
    tasks.reserve(order.size()); // at most one a slice
    for (int i : order)
        if (tasks.isEmpty() || tasks.last() != src.slices[i].task)
            tasks.append(src.slices[i].task);
    if (!readTasks(state, tasks, src) || !readRowLinks(state, src.tasks, src.links, src.rowLabels))
        return false;
    joinRecords(src, order);
    return true;
}

void readClients(BoardSource &src, const QVector<qint64> &tasks)
{
    readLinked("qx_taches_clients", "noidsoc",
               "select s.noidsoc,s.typesoc,s.libsoc,s.sexecont,s.nomcont,"
               " s.prenomcont,s.adrsoc,s.cpsoc,s.villesoc,s.coulfond,s.coultexte,s.noidzone "
               " from qx_societes s", "s.noidsoc", tasks, src.clients, src.taskClients, [](const Db::RowView &r) {
                   LinkedClient l;
                   l.noidsoc = r.toInt(0);
                   l.typesoc = r.toInt(1);
                   l.libsoc = r.text(2);
                   l.sexecont = r.value(3);
                   l.nomcont = r.text(4);
                   l.prenomcont = r.text(5);
                   l.adrsoc = r.text(6);
                   l.cpsoc = r.text(7);
                   l.villesoc = r.text(8);
                   l.colours = readColours(r, 9, 10);
                   const QVariant zone = r.value(11);
                   l.hasZone = !zone.isNull();
                   l.zone = zone.toLongLong();
                   return l;
               });
}

void readResources(BoardSource &src, const QVector<qint64> &tasks)
{
    readLinked("qx_taches_ressources", "noidressource",
               "select r.noid,r.typeressource,r.libelle,r.adrressource,r.cpressource,"
               " r.villeressource,r.coulfond,r.coultexte "
               " from qx_ressources r", "r.noid", tasks, src.resources, src.taskResources, [](const Db::RowView &r) {
                   LinkedResource l;
                   l.noid = r.toInt(0);
                   l.libelle = r.text(2);
                   l.adr = r.text(3);
                   l.cp = r.text(4);
                   l.ville = r.text(5);
                   l.colours = readColours(r, 6, 7);
                   return l;
               });
}

void readPeriodic(const BoardState &state, BoardSource &src, const QDate &from, const QDate &toExclusive)
{
    bool any = false;
    for (const SourceRecord &r : src.records)
        if (src.tasks[r.task].master != 0 && !src.tasks[r.task].isStoredOccurrence()) {
            any = true;
            break;
        }
    if (!any)
        return;
    // The company's working weekdays (daily rules "every working day"); none read keeps Monday-Friday.
    if (state.WorkingDays) {
        src.workingDays = *state.WorkingDays;
    } else {
        Periodicity::CompanyWorkingTime time;
        if (Periodicity::ReadCompanyWorkingTime(*SharedDatabase, time) == Periodicity::ReadStatus::Ok)
            src.workingDays = Periodicity::WorkingDaysFromMask(time.jourstrav, src.workingDays);
        SharedDatabase->clearError();
    }
    if (!Periodicity::ReadRules(*SharedDatabase, mastersSubquery(), src.rules)) {
        src.rules.clear();
        return; // the masters keep their own bars
    }
    src.rulesRead = true;
    // Exceptions that can replace an occurrence of the window: started up to the longest
    // occurrence before it.
    int maxEndOffset = 0;
    for (const auto &r : src.rules)
        maxEndOffset = qMax(maxEndOffset, r.jourfin);
    if (!Periodicity::ReadExceptions(*SharedDatabase, mastersSubquery(), src.exceptions, from.addDays(-maxEndOffset),
                                     toExclusive.addDays(-1)))
        src.exceptions.clear();
}

} // namespace

QString BoardSource::comment(const TaskRow &d) const
{
    const QByteArrayView bytes(comments.constData() + d.commentAt, d.commentSize);
    return bytes.isEmpty() || bytes == "/" ? QString() : Db::textFromUtf8(bytes.data(), bytes.size());
}

QString BoardSource::text(int record, int col) const
{
    if (record < 0 || record >= records.size())
        return col == ColLeaveCode ? QStringLiteral("/") : QString();
    const TaskRow &d = task(record);
    switch (col) {
    case ColRowLabel: return rowLabel(link(record));
    case ColUrgency: return codes[d.urgency];
    case ColProject: return codes[d.project];
    case ColComment: return comment(d);
    case ColLeaveCode: return codes[d.leaveCode];
    default: return QString();
    }
}

void BoardSource::pieces(int record, BarTextPieces &out, quint32 letters) const
{
    out = BarTextPieces();
    if (record < 0 || record >= records.size())
        return;
    const TaskRow &r = task(record);
    const SliceRow &s = slice(record);
    BarTextPieces *p = &out;
    const int pres = presentation;
    auto wanted = [letters](char letter) { return (letters & PieceLetter(letter)) != 0; };
    if (wanted('L')) {
        const QString &project = codes[r.project];
        p->ProjectLabel = project == QLatin1String("/") ? QString() : project;
        if (!p->ProjectLabel.isEmpty()) {
            if (const CatalogueEntry *e = entryOf(projects, project))
                p->ProjectLabel = e->label == QLatin1String("/") ? QString() : e->label;
        }
    }
    if (wanted('F'))
        p->CommentText = comment(r);
    if (wanted('E')) {
        if (r.taskType > 0) {
            if (const CatalogueEntry *e = findNumber(types, r.taskType))
                p->TaskTypeLabel = e->label;
        } else if (const CatalogueEntry *e = entryOf(leaves, codes[r.leaveCode])) {
            p->TaskTypeLabel = e->label;
        }
    }
    if (wanted('K'))
        if (const CatalogueEntry *e = entryOf(urgencies, codes[r.urgency]))
            p->UrgencyLabel = e->label;
    const quint32 linked = PieceLetter('G') | PieceLetter('H') | PieceLetter('I') | PieceLetter('J');
    if (pres != 1 && (letters & linked)) {
        for (int i : taskClients.value(r.task)) {
            const LinkedClient &c = clients[i];
            if (c.typesoc == 0) {
                if (c.libsoc != QLatin1String("/")) {
                    if (!p->LinkedNames.isEmpty())
                        p->LinkedNames += QStringLiteral(", ");
                    p->LinkedNames += c.libsoc;
                }
            } else {
                if (!p->LinkedNames.isEmpty())
                    p->LinkedNames += QStringLiteral(", ");
                qint64 civ = c.sexecont.isNull() ? 0 : c.sexecont.toLongLong();
                if (civ < 0 || civ > 2)
                    civ = 0;
                p->LinkedNames += Civilities[0][civ];
                const bool noLast = c.nomcont == QLatin1String("/"), noFirst = c.prenomcont == QLatin1String("/");
                if (noLast && noFirst)
                    p->LinkedNames += QStringLiteral(" ???");
                else if (noLast)
                    p->LinkedNames += QLatin1Char(' ') + c.prenomcont;
                else
                    p->LinkedNames += QLatin1Char(' ') + c.nomcont;
            }
            appendListed(p->LinkedAddresses, c.adrsoc);
            appendListed(p->LinkedPostcodes, c.cpsoc);
            appendListed(p->LinkedTowns, c.villesoc);
        }
        if (pres == 2 && !p->LinkedNames.isEmpty())
            p->LinkedNames += QStringLiteral("\r\n");
    }
    if (pres != 0 && (letters & linked)) {
        for (int i : taskResources.value(r.task)) {
            const LinkedResource &res = resources[i];
            if (res.libelle != QLatin1String("/")) {
                if (!p->LinkedNames.isEmpty() && !p->LinkedNames.endsWith(QLatin1String("\r\n")))
                    p->LinkedNames += QStringLiteral(", ");
                p->LinkedNames += res.libelle;
            }
            appendListed(p->LinkedAddresses, res.adr);
            appendListed(p->LinkedPostcodes, res.cp);
            appendListed(p->LinkedTowns, res.ville);
        }
    }
    const quint32 prospectLetters = (PieceLetter('W') * 2 - 1) & ~(PieceLetter('M') - 1); // M to W
    if (r.hasProspect && (letters & prospectLetters)) {
        const auto it = prospects.constFind(r.prospect);
        if (it != prospects.constEnd())
            it->applyTo(*p);
    }
    if (wanted('D'))
        p->DurationText = DurationText(s.hasDays ? QVariant(s.days) : QVariant(), s.hasHours ? QVariant(s.hours) : QVariant());
}

void TaskLinks::assign(const QVector<QPair<qint64, int>> &links)
{
    clear();
    m_positions.reserve(links.size());
    for (const auto &l : links) {
        if (m_tasks.isEmpty() || m_tasks.last() != l.first) {
            m_tasks.append(l.first);
            m_starts.append(m_positions.size());
        }
        m_positions.append(l.second);
    }
    m_starts.append(m_positions.size());
    m_tasks.squeeze();
    m_starts.squeeze();
}

TaskLinks::Positions TaskLinks::value(qint64 task) const
{
    const auto it = std::lower_bound(m_tasks.cbegin(), m_tasks.cend(), task);
    if (it == m_tasks.cend() || *it != task)
        return Positions();
    const int i = int(it - m_tasks.cbegin());
    return {m_positions.constData() + m_starts[i], m_positions.constData() + m_starts[i + 1]};
}

QVector<TaskLinks::Positions> TaskLinks::values(const QVector<qint64> &tasks) const
{
    QVector<Positions> out(tasks.size());
    const qint64 *b = m_tasks.constData(), *e = b + m_tasks.size(), *at = b;
    for (int i = 0; i < tasks.size(); ++i) {
        const qint64 task = tasks[i];
        if (i > 0 && task < tasks[i - 1])
            at = std::lower_bound(b, e, task);
        while (at < e && *at < task)
            ++at;
        if (at < e && *at == task) {
            const int k = int(at - b);
            out[i] = {m_positions.constData() + m_starts[k], m_positions.constData() + m_starts[k + 1]};
        }
    }
    return out;
}

bool SliceRow::sameAs(const SliceRow &o) const
{
    return task == o.task && slice == o.slice && startKey == o.startKey && endKey == o.endKey && hasDays == o.hasDays
           && days == o.days && hasHours == o.hasHours && hours == o.hours;
}

Db::SqlStatement BoardPeriodTest(const QDate &from, const QDate &to, const QString &d, const QString &t)
{
    Db::SqlStatement s = overlapTest(from, to, t);
    Db::SqlStatement out(QStringLiteral(" and ((1 = 1 "));
    out.append(s).sql(QStringLiteral(") or (1 = 1 ")).append(masterTest(d)).sql(QStringLiteral("))"));
    return out;
}

QString BoardSourceKey(const BoardState &state)
{
    const BoardFilterClauses &c = state.clauses;
    QStringList parts;
    parts << QString::number(state.BoardPresentation) << QString::number(state.BarColourMode) << ProspectTableName;
    for (const Db::SqlStatement *s : {&c.ResourceTypeClause, &c.TaskTypeClause, &c.ResourceClause, &c.ProjectClause,
                                      &c.ClientTypeClause, &c.SectorClause, &c.ZoneClause, &c.DoneStateClause,
                                      &c.UrgencyClause, &c.CompanyClause, &c.StepClientCondition})
        parts << s->displayText();
    parts << c.StepClientList;
    return parts.join(QChar(0x1f));
}

bool BoardSource::covers(const BoardState &state) const
{
    const QDate to = state.TextDate.addDays(qMax(1, state.DisplayedDayCount));
    return valid && state.TextDate.isValid() && state.TextDate >= from && to <= toExclusive && key == BoardSourceKey(state);
}

bool ReadBoardSource(const BoardState &state, const QDate &from, const QDate &toExclusive, BoardSource &src)
{
    src.clear();
    if (!SharedDatabase)
        return false;
    // The bars, then what they show in statements of their own: a task deleted meanwhile by
    // another workstation is read whole or not at all.
    const Db::ReadState oneState(SharedDatabase.get());
    SharedDatabase->clearError();
    const QString taskError = QStringLiteral("Erreur lors de la lecture des ") + TaskTerms[1];
    const int pres = state.BoardPresentation;

    if (!readBars(state, from, toExclusive, src)) {
        src.clear();
        DbErrors::Log("board bars read", *SharedDatabase);
        SharedDatabase->clearError();
        Msg::MsgBox(taskError, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    // The rows that no board can show are told once, with those of the period read.
    noteUnreadableSlices();
    UnshownRows::Tell();
    src.presentation = pres;
    src.key = BoardSourceKey(state);
    src.from = from;
    src.toExclusive = toExclusive;
    src.valid = true;
    if (src.records.isEmpty())
        return true;

    // Bulk look-ups.
    auto numberKey = [](const Db::RowView &r) { return r.toInt(0); };
    src.types = readCatalogue<qint64>("select noidtache,libtache,coulfond,coultexte from qx_taches", numberKey, true);
    src.leaves = readCodes(QStringLiteral("qx_conges"), QStringLiteral("libelle,coulfond,coultexte"), true);
    src.urgencies = readCodes(QStringLiteral("qx_urgences"), QStringLiteral("libelle,coulfond,coultexte"), true);
    src.projects = readCodes(QStringLiteral("qx_projets"), QStringLiteral("libelle"), false);
    if (state.BarColourMode == 3)
        src.zones = readCatalogue<qint64>("select noidzone,noidzone,coulfond,coultexte from qx_zones", numberKey, true);
    // The links of the tasks read, rather than of every task of the window: the bars look up
    // no other.
    const QVector<qint64> &taskNumbers = src.taskNumbers;
    if (pres != 1)
        readClients(src, taskNumbers);
    if (pres != 0)
        readResources(src, taskNumbers);
    if (!ProspectTableName.isEmpty()) {
        Db::SqlStatement numbers("select d3.noidprospect from qx_taches_desc d3 where d3.noidprospect is not null and ");
        numbers.append(numberTest(QStringLiteral("d3.noid"), taskNumbers));
        src.prospects = ReadProspects(numbers);
    }
    readPeriodic(state, src, from, toExclusive);
    return true;
}

void BuildBoardGrid(const std::shared_ptr<const BoardSource> &source, const BoardState &state, TabPlanning &grid)
{
    grid.clear();
    grid.setPhrases(state.PhrAffTache, state.PhrAffBulle);
    grid.setTextSource(source);
    const BoardSource &src = *source;
    const QDate from = state.TextDate;
    const QDate to = from.addDays(qMax(1, state.DisplayedDayCount));
    const qint64 fromKey = dayTimeKey(from, 0), toKey = dayTimeKey(to, 0);
    const int pres = state.BoardPresentation;
    const int mode = state.BarColourMode;

    // The zone the zone filter keeps, for the zone colours.
    qint64 zoneFilter = -1;
    const BoardFilterChoices &f = state.filters;
    if (!state.clauses.ZoneClause.isEmpty() && f.SelectedZoneRow - 1 < f.TableauZone.size())
        zoneFilter = f.TableauZone[f.SelectedZoneRow - 1].key.trimmed().toLongLong();

    const bool noUserResource = CurrentUserResource.isEmpty() || CurrentUserResource == QLatin1String("0");
    // The user's resource compared as the text of a number: only a plain number can equal one.
    bool userIsNumber = false;
    const qint64 userResource = CurrentUserResource.toLongLong(&userIsNumber);
    const bool userNumberText = userIsNumber && QString::number(userResource) == CurrentUserResource;
    auto isUser = [&](qint64 n) { return userNumberText && n == userResource; };
    const bool adminLockApplies = AutoLockPastTasks && UserManagementOn && !CurrentUserIsAdmin;
    // Rights on other persons' tasks apply only to a user with a linked resource, and no right
    // applies while user management is off.
    const bool otherModify = !UserManagementOn || noUserResource || state.OtherTasksRights[1];
    const bool leaveModify = !UserManagementOn || state.LeaveRights[1];
    const qint64 pastLimit = dayTimeKey(Clock::today().addDays(-1), 0);
    const QDate last = to.addDays(-1);
    const QVector<const CatalogueEntry *> leaveOf = entriesOfCodes(src.codes, src.leaves);
    const QVector<const CatalogueEntry *> urgencyOf = entriesOfCodes(src.codes, src.urgencies);
    QVector<bool> leaveCode(src.codes.size());
    for (int i = 0; i < src.codes.size(); ++i)
        leaveCode[i] = IsLeaveCode(src.codes[i]);

    QHash<qint64, QVector<Periodicity::Occurrence>> expansions;
    QHash<qint64, bool> expanded;
    grid.bars().reserve(src.records.size() + src.records.size() / 8 + 16);
    // The clients and resources of each task row, found once rather than for each of its bars.
    QVector<qint64> taskOfRow(src.tasks.size());
    for (int i = 0; i < src.tasks.size(); ++i)
        taskOfRow[i] = src.tasks[i].task;
    const QVector<TaskLinks::Positions> clientsOfRow = pres != 1 ? src.taskClients.values(taskOfRow) : QVector<TaskLinks::Positions>();
    const QVector<TaskLinks::Positions> resourcesOfRow = pres != 0 ? src.taskResources.values(taskOfRow) : QVector<TaskLinks::Positions>();

    for (int ri = 0; ri < src.records.size(); ++ri) {
        const int ti = src.records[ri].task;
        const TaskRow &r = src.tasks[ti];
        const SliceRow &sl = src.slice(ri);
        const RowLink &row = src.link(ri);
        const bool seriesMaster = r.master != 0 && !r.isStoredOccurrence();
        // The period test of the window shown: a slice that overlaps it, or a periodic master.
        if (!seriesMaster && !(sl.startKey != 0 && sl.endKey != 0 && sl.endKey >= fromKey && sl.startKey <= toKey))
            continue;
        BoardBar b;
        b.textRecord = ri;
        b.ownBar = noUserResource || (pres == 0 && isUser(row.rowKey));
        b.task = r.task;
        b.rowKey = row.rowKey;
        b.start = dateTimeOfKey(sl.startKey);
        b.end = dateTimeOfKey(sl.endKey);
        b.taskType = r.taskType;
        b.leave = leaveCode[r.leaveCode];
        b.slice = sl.slice;
        b.master = r.master;
        b.alert = r.alert;

        // Lock rules 1 to 4. lockWithoutAdmin is the state the bar has without the administrative
        // lock: the occurrences of a periodic series take it when they are not past themselves.
        int lock = r.locked ? 1 : 0;
        int lockWithoutAdmin = lock;
        const bool adminLocked = adminLockApplies && r.adminLocked;
        if (adminLocked)
            lock = 2;
        const bool leaveLocked = src.codes[r.leaveCode] != QLatin1String("/") && !leaveModify;
        const bool otherRowLocked = pres == 0 && !otherModify && !isUser(row.rowKey);
        for (int *l : {&lock, &lockWithoutAdmin})
            if ((leaveLocked || otherRowLocked) && *l == 0)
                *l = 1;
        b.lock = qint8(lock);

        // Colours: type or leave type, urgency, clients or resources, zone.
        if (mode == 0) {
            const CatalogueEntry *e = r.taskType > 0 ? findNumber(src.types, r.taskType)
                                      : leaveOf[r.leaveCode];
            if (e)
                setColours(b, *e);
        } else if (mode == 2) {
            if (const CatalogueEntry *e = urgencyOf[r.urgency])
                setColours(b, *e);
        }
        const TaskLinks::Positions clients = pres != 1 ? clientsOfRow[ti] : TaskLinks::Positions();
        if (mode == 1)
            for (int i : clients)
                setColours(b, src.clients[i].colours);
        if (pres != 0) {
            for (int i : resourcesOfRow[ti]) {
                const LinkedResource &res = src.resources[i];
                if (isUser(res.noid))
                    b.ownBar = true;
                if (mode == 1)
                    setColours(b, res.colours);
            }
        }
        if (mode == 3) {
            if (pres == 1) {
                if (row.hasZone)
                    if (const CatalogueEntry *e = findNumber(src.zones, row.zone))
                        setColours(b, *e);
            } else {
                for (int i : clients) {
                    const LinkedClient &c = src.clients[i];
                    if (!c.hasZone)
                        continue;
                    const qint64 z = c.zone;
                    if (zoneFilter >= 0 && z != zoneFilter)
                        continue;
                    const CatalogueEntry *e = findNumber(src.zones, z);
                    if (!e)
                        continue;
                    setColours(b, *e);
                    break;
                }
            }
        }
        // Lock rule 5: other persons' bars.
        if (!otherModify && !b.ownBar) {
            if (b.lock == 0)
                b.lock = 1;
            if (lockWithoutAdmin == 0)
                lockWithoutAdmin = 1;
        }

        // Periodic series.
        if (b.master == 0) {
            grid.append(std::move(b));
            continue;
        }
        if (r.isStoredOccurrence()) {
            b.periodic = 0;
            grid.append(std::move(b));
            continue;
        }
        b.periodic = 1;
        if (!expanded.contains(b.master)) {
            QVector<Periodicity::Occurrence> occ;
            const bool ok = src.rulesRead
                            && Periodicity::ExpandPeriodicTask(src.rules, src.exceptions, b.master, from, last,
                                                               src.workingDays, occ);
            expanded.insert(b.master, ok);
            if (ok)
                expansions.insert(b.master, occ);
        }
        if (!expanded.value(b.master)) {
            grid.append(std::move(b));
            continue;
        }
        const QVector<Periodicity::Occurrence> &occ = expansions[b.master];
        for (int k = 0; k < occ.size(); ++k) {
            BoardBar &o = grid.append(b);
            // An occurrence whose time is not a time stands at 00:00 of its day.
            o.start = occ[k].start.isValid() ? occ[k].start : ClockTime::at(occ[k].startDay, 0);
            o.end = occ[k].end.isValid() ? occ[k].end : ClockTime::at(occ[k].endDay, 0);
            o.occurrence = k + 1;
            // The administrative lock is for past tasks: it covers an occurrence that started by
            // yesterday 00:00, as the locking of past tasks does, not the future of the series.
            const qint64 startKey = dayTimeKey(o.start.date(), o.start.time().msecsSinceStartOfDay() / 1000);
            if (adminLocked && !(startKey <= pastLimit))
                o.lock = lockWithoutAdmin;
        }
    }
}

bool LoadBoardBars(BoardState &state, TabPlanning &grid)
{
    grid.clear();
    auto src = std::make_shared<BoardSource>();
    const QDate from = state.TextDate;
    if (!ReadBoardSource(state, from, from.addDays(qMax(1, state.DisplayedDayCount)), *src))
        return false;
    BuildBoardGrid(src, state, grid);
    return true;
}

} // namespace BoardData

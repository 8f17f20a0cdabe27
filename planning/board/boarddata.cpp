#include "planning/board/boarddata.h"
#include "planning/board/bartexts.h"
#include "planning/periodicity/periodicity_workingtime.h"
#include "core/clock.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace BoardData {

namespace {

// Codes compare as the database does: trimmed, without regard to case.
QString codeKey(const QString &code)
{
    const QString t = code.trimmed();
    return (t.isEmpty() ? QStringLiteral("/") : t).toCaseFolded();
}

// Seconds from a fixed origin, so that periods compare as integers.
qint64 dayTimeKey(const QDate &d, int seconds) { return d.toJulianDay() * 86400 + seconds; }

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
        CatalogueEntry e;
        e.label = r.text(1);
        if (withColours) {
            e.hasBack = !r.isNull(2);
            e.back = r.toInt(2);
            e.hasText = !r.isNull(3);
            e.text = r.toInt(3);
        }
        map.insert(k, e);
        return true;
    });
    if (!ok) {
        SharedDatabase->clearError();
        map.clear();
    }
    return map;
}

// Look-ups by a stored code: each distinct text is folded once.
class CodeLookup {
public:
    explicit CodeLookup(const QHash<QString, CatalogueEntry> &map) : m_map(map) {}
    const CatalogueEntry *find(const QString &code)
    {
        auto it = m_seen.constFind(code);
        if (it != m_seen.constEnd())
            return *it;
        const QString k = codeKey(code);
        const auto found = m_map.constFind(k);
        const CatalogueEntry *e = k == QLatin1String("/") || found == m_map.constEnd() ? nullptr : &*found;
        m_seen.insert(code, e);
        return e;
    }
private:
    const QHash<QString, CatalogueEntry> &m_map;
    QHash<QString, const CatalogueEntry *> m_seen;
};

const CatalogueEntry *findNumber(const QHash<qint64, CatalogueEntry> &map, qint64 k)
{
    const auto it = map.constFind(k);
    return it == map.constEnd() ? nullptr : &*it;
}

void setColours(BoardBar &b, const QVariant &back, const QVariant &text)
{
    // A colour that cannot be read leaves its cell as it was.
    bool ok = false;
    const qint64 bv = back.toLongLong(&ok);
    if (!back.isNull() && ok)
        b.backColour = bv;
    const qint64 tv = text.toLongLong(&ok);
    if (!text.isNull() && ok)
        b.textColour = tv;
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

const char *const SelectedFields =
    " d.noidtache,d.urgence,d.codeprojet,d.commentaire,d.codeconge,t.noiddate,"
    " d.blocage,d.noidper,d.origine,d.noidprospect,d.noalerte,";

// One branch of the bar statement: the presentation's tables, joins and filters, then the
// period part. The rows come in no order and may repeat: the reader sorts and removes them.
Db::SqlStatement branch(const BoardState &state, const Db::SqlStatement &period)
{
    const BoardFilterClauses &c = state.clauses;
    const bool clientJoin = !c.ClientTypeClause.isEmpty() || !c.SectorClause.isEmpty() || !c.StepClientList.isEmpty()
                            || !c.ZoneClause.isEmpty() || !c.CompanyClause.isEmpty();
    const bool resourceJoin = !c.ResourceTypeClause.isEmpty() || !c.ResourceClause.isEmpty();
    Db::SqlStatement st;
    switch (state.BoardPresentation) {
    case 1:
        st.sql(QStringLiteral("select d.noid as nntache,c.noidsoc,'//',t.datedeb,t.datefin,"));
        st.sql(QLatin1String(SelectedFields));
        st.sql(QStringLiteral("s.noidzone as noidzone,t.nbjours, t.nbheures,d.blocadm "
                              " from qx_taches_desc d,qx_taches_dates t,qx_taches_clients c,qx_societes s "
                              " where d.noid = t.noid  and d.noid = c.noid  and c.noidsoc = s.noidsoc "));
        appendClauses(st, {&c.ClientTypeClause, &c.SectorClause, &c.CompanyClause});
        if (resourceJoin)
            appendResourceExists(st, c);
        appendClauses(st, {&c.TaskTypeClause, &c.ProjectClause, &c.ZoneClause, &c.UrgencyClause, &c.DoneStateClause});
        st.append(period);
        break;
    case 2:
        st.sql(QStringLiteral("select d.noid as nntache,d.noidtache as lid,'//',t.datedeb,t.datefin,"));
        st.sql(QLatin1String(SelectedFields));
        st.sql(QStringLiteral("0 as noidzone,t.nbjours, t.nbheures,d.blocadm "
                              " from qx_taches_desc d,qx_taches_dates t "
                              " where d.noid = t.noid "));
        if (resourceJoin)
            appendResourceExists(st, c);
        appendClauses(st, {&c.TaskTypeClause, &c.ProjectClause});
        if (clientJoin)
            appendClientExists(st, c, true, true);
        appendClauses(st, {&c.UrgencyClause, &c.DoneStateClause});
        st.append(period);
        break;
    default:
        st.sql(QStringLiteral("select d.noid as nntache,r.noid,r.libelle,t.datedeb,t.datefin,"));
        st.sql(QLatin1String(SelectedFields));
        st.sql(QStringLiteral("0 as noidzone,t.nbjours, t.nbheures,d.blocadm "
                              " from qx_taches_desc d,qx_taches_dates t,qx_taches_ressources e,qx_ressources r"
                              " where  d.noid = t.noid  and d.noid = e.noid "));
        if (clientJoin)
            appendClientExists(st, c, true, true);
        appendClauses(st, {&c.UrgencyClause});
        st.sql(QStringLiteral(" and e.noidressource = r.noid "));
        st.append(period);
        appendClauses(st, {&c.ResourceTypeClause, &c.TaskTypeClause, &c.ResourceClause, &c.ProjectClause,
                           &c.DoneStateClause});
        break;
    }
    return st;
}

// The slices of the window, then the periodic masters of any date, in one statement.
Db::SqlStatement mainStatement(const BoardState &state, const QDate &from, const QDate &to)
{
    Db::SqlStatement st = branch(state, overlapTest(from, to, QStringLiteral("t")));
    st.sql(QStringLiteral(" union all "));
    st.append(branch(state, masterTest(QStringLiteral("d"))));
    return st;
}

// Slice bounds repeat (round hours of a few weeks): each distinct value is made once.
struct DateCache {
    QHash<qint64, QDateTime> values;
    bool read(const Db::RowView &r, int column, QDateTime &out, qint64 &key)
    {
        QDate day;
        int seconds = 0;
        if (!r.dayTime(column, &day, &seconds)) {
            out = QDateTime();
            key = 0;
            return false;
        }
        key = dayTimeKey(day, seconds);
        auto it = values.constFind(key);
        if (it == values.constEnd())
            it = values.insert(key, QDateTime(day, QTime::fromMSecsSinceStartOfDay(seconds * 1000)));
        out = *it;
        return true;
    }
};

// Short texts repeat from row to row (row labels, codes, empty comments): each distinct one is
// made once per read and shared, found by its bytes as read.
class TextPool {
public:
    QString text(const Db::RowView &r, int column, qsizetype longest = 32)
    {
        QByteArrayView bytes;
        if (!r.utf8(column, &bytes) || bytes.size() > longest)
            return r.text(column);
        const size_t h = qHashBits(bytes.data(), size_t(bytes.size()));
        const auto first = m_first.constFind(h);
        int i = first == m_first.constEnd() ? -1 : *first;
        for (; i >= 0; i = m_entries[size_t(i)].next)
            if (m_entries[size_t(i)].bytes == bytes)
                return m_entries[size_t(i)].text;
        const QString t = r.text(column);
        m_entries.push_back({bytes.toByteArray(), t, first == m_first.constEnd() ? -1 : *first});
        m_first.insert(h, int(m_entries.size()) - 1);
        return t;
    }

private:
    struct Entry {
        QByteArray bytes;
        QString text;
        int next;
    };
    QHash<size_t, int> m_first;
    std::vector<Entry> m_entries;
};

bool readRecords(const Db::SqlStatement &st, QVector<SourceRecord> &out)
{
    DateCache dates;
    TextPool texts;
    const QString none = QStringLiteral("/");
    auto code = [&](const Db::RowView &r, int c) { return r.isNull(c) ? none : texts.text(r, c); };
    return SharedDatabase->queryRows(st, [&](const Db::RowView &r) {
        SourceRecord s;
        s.task = r.toInt(0);
        s.rowKey = r.toInt(1);
        s.rowLabel = texts.text(r, 2);
        dates.read(r, 3, s.start, s.startKey);
        dates.read(r, 4, s.end, s.endKey);
        s.taskType = r.toInt(5);
        // Null codes count as none rather than stopping the load.
        s.urgency = code(r, 6);
        s.project = code(r, 7);
        s.comment = texts.text(r, 8, 1); // comments differ: only "/" and "" are shared
        s.leaveCode = code(r, 9);
        s.slice = r.toInt(10);
        s.locked = !r.isNull(11) && r.toInt(11) == 1;
        s.master = r.isNull(12) ? 0 : r.toInt(12);
        s.originNull = r.isNull(13);
        s.origin = r.toInt(13);
        s.hasProspect = !r.isNull(14);
        s.prospect = r.toInt(14);
        s.alert = r.isNull(15) ? 0 : r.toInt(15);
        s.hasZone = !r.isNull(16);
        s.zone = r.toInt(16);
        s.hasDays = !r.isNull(17);
        s.days = r.toDouble(17);
        s.hasHours = !r.isNull(18);
        s.hours = r.toDouble(18);
        s.adminLocked = !r.isNull(19) && r.toInt(19) != 0;
        out.append(std::move(s));
        return true;
    });
}

// The order of the Parts' statement (row key, task, slice start), and the duplicates that its
// DISTINCT removes: rows that the two parts of the statement both return, or that repeated
// link rows give.
void sortAndDeduplicate(QVector<SourceRecord> &records)
{
    // The keys are sorted with the records' positions, not the records themselves (they are
    // large); then each record is moved once into its place, in the same memory.
    struct Key {
        qint64 rowKey, task, startKey, slice, endKey;
        int at;
        bool sameAs(const Key &o) const
        {
            return rowKey == o.rowKey && task == o.task && startKey == o.startKey && slice == o.slice && endKey == o.endKey;
        }
    };
    const int n = records.size();
    std::vector<Key> keys;
    keys.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const SourceRecord &r = records[i];
        keys.push_back({r.rowKey, r.task, r.startKey, r.slice, r.endKey, i});
    }
    // The position last: equal keys keep the order of the read.
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        return std::tie(a.rowKey, a.task, a.startKey, a.slice, a.endKey, a.at)
               < std::tie(b.rowKey, b.task, b.startKey, b.slice, b.endKey, b.at);
    });
    std::vector<int> order; // the positions kept, in board order
    order.reserve(size_t(n));
    size_t groupStart = 0;
    for (size_t k = 0; k < keys.size(); ++k) {
        if (k > 0 && !keys[k].sameAs(keys[k - 1]))
            groupStart = order.size();
        bool repeated = false;
        for (size_t j = groupStart; j < order.size() && !repeated; ++j)
            repeated = records[order[j]] == records[keys[k].at];
        if (!repeated)
            order.push_back(keys[k].at);
    }
    // where[i]: the place of the record read i; who[p]: the record at place p.
    std::vector<int> where(static_cast<size_t>(n)), who(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        where[size_t(i)] = who[size_t(i)] = i;
    for (int i = 0; i < int(order.size()); ++i) {
        const int from = where[size_t(order[size_t(i)])];
        if (from != i) {
            std::swap(records[i], records[from]);
            where[size_t(who[size_t(i)])] = from;
            who[size_t(from)] = who[size_t(i)];
        }
        who[size_t(i)] = order[size_t(i)];
        where[size_t(order[size_t(i)])] = i;
    }
    records.resize(int(order.size()));
    records.squeeze();
}

// A test that a number column is one of the given numbers (sorted, distinct), written out:
// numbers lying close together as ranges, which an index walks in order, instead of one
// look-up each; the others as a list. A range may take in numbers that were not asked for.
Db::SqlStatement numberTest(const QString &column, const QVector<qint64> &numbers)
{
    const int MinRun = 8, MaxTerms = 256;
    qint64 maxGap = 16;
    QVector<QPair<qint64, qint64>> ranges;
    QVector<qint64> singles;
    for (;;) {
        ranges.clear();
        singles.clear();
        for (int i = 0; i < numbers.size();) {
            int j = i;
            while (j + 1 < numbers.size() && numbers[j + 1] - numbers[j] <= maxGap)
                ++j;
            if (j - i + 1 >= MinRun)
                ranges.append(qMakePair(numbers[i], numbers[j]));
            else
                singles.append(numbers.mid(i, j - i + 1));
            i = j + 1;
        }
        // Numbers spread thin: wider ranges rather than a statement too long to be worth parsing.
        if (ranges.size() + singles.size() <= MaxTerms || maxGap > (qint64(1) << 40))
            break;
        maxGap *= 4;
    }
    Db::SqlStatement s(QStringLiteral("("));
    QString text;
    for (const auto &r : ranges)
        text += (text.isEmpty() ? QString() : QStringLiteral(" or ")) + column + QStringLiteral(" between ")
                + QString::number(r.first) + QStringLiteral(" and ") + QString::number(r.second);
    s.sql(text);
    if (!singles.isEmpty() || ranges.isEmpty())
        s.sql((text.isEmpty() ? QString() : QStringLiteral(" or ")) + column + QStringLiteral(" in ")).inList(singles);
    return s.sql(QStringLiteral(")"));
}

// The (task, linked number) pairs of the given tasks (sorted, distinct), each link row once,
// in task then number order, as the look-up of one task reads them.
QVector<QPair<qint64, qint64>> readLinks(const char *table, const char *column, const QVector<qint64> &tasks)
{
    Db::SqlStatement st(QStringLiteral("select l.noid,l.") + QLatin1String(column) + QStringLiteral(" from ")
                        + QLatin1String(table) + QStringLiteral(" l where "));
    st.append(numberTest(QStringLiteral("l.noid"), tasks));
    NestedSqlText = st;
    QVector<QPair<qint64, qint64>> links;
    if (!SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
            const qint64 task = r.toInt(0);
            if (std::binary_search(tasks.begin(), tasks.end(), task))
                links.append(qMakePair(task, r.toInt(1)));
            return true;
        })) {
        SharedDatabase->clearError();
        links.clear();
    }
    std::sort(links.begin(), links.end());
    return links;
}

// The rows of an entity table for the numbers linked, in one statement: by a list of the
// numbers, or the whole table when they are many.
Db::SqlStatement entityStatement(const char *select, const char *column, const QVector<QPair<qint64, qint64>> &links)
{
    QVector<qint64> numbers;
    numbers.reserve(links.size());
    for (const auto &l : links)
        numbers.append(l.second);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    Db::SqlStatement st(select);
    if (numbers.size() <= 10000)
        st.sql(QStringLiteral(" where ") + QLatin1String(column) + QStringLiteral(" in ")).inList(numbers);
    return st;
}

// The records of an entity table that the window's tasks link, each read once, and the
// positions of each task's ones in link order.
template <class Record, class Fill>
void readLinked(const char *linkTable, const char *linkColumn, const char *select, const char *keyColumn,
                const QVector<qint64> &tasks, QVector<Record> &records, QHash<qint64, QVector<int>> &ofTask, Fill fill)
{
    const QVector<QPair<qint64, qint64>> links = readLinks(linkTable, linkColumn, tasks);
    QHash<qint64, QVector<int>> byNumber;
    NestedSqlText = entityStatement(select, keyColumn, links);
    const bool ok = SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
        byNumber[r.toInt(0)].append(records.size());
        records.append(fill(r));
        return true;
    });
    if (!ok) {
        SharedDatabase->clearError();
        records.clear();
        return;
    }
    // The original reads each task's links with no order; the number order is kept here so
    // that both back-ends give the same names and colours.
    for (const auto &l : links)
        for (int i : byNumber.value(l.second))
            ofTask[l.first].append(i);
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
                   l.back = r.value(9);
                   l.text = r.value(10);
                   l.noidzone = r.value(11);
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
                   l.back = r.value(6);
                   l.text = r.value(7);
                   return l;
               });
}

void readPeriodic(BoardSource &src, const QDate &from, const QDate &toExclusive)
{
    bool any = false;
    for (const SourceRecord &r : src.records)
        if (r.master != 0 && !r.isStoredOccurrence()) {
            any = true;
            break;
        }
    if (!any)
        return;
    // The company's working weekdays (daily rules "every working day"); none read keeps Monday-Friday.
    Periodicity::CompanyWorkingTime time;
    if (Periodicity::ReadCompanyWorkingTime(*SharedDatabase, time) == Periodicity::ReadStatus::Ok)
        src.workingDays = Periodicity::WorkingDaysFromMask(time.jourstrav, src.workingDays);
    SharedDatabase->clearError();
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

void BoardSource::pieces(int record, BarTextPieces &out) const
{
    out = BarTextPieces();
    if (record < 0 || record >= records.size())
        return;
    const SourceRecord &r = records[record];
    BarTextPieces *p = &out;
    const int pres = presentation;
    p->ProjectLabel = r.project == QLatin1String("/") ? QString() : r.project;
    if (!p->ProjectLabel.isEmpty()) {
        const auto it = projects.constFind(codeKey(r.project));
        if (it != projects.constEnd())
            p->ProjectLabel = it->label == QLatin1String("/") ? QString() : it->label;
    }
    p->CommentText = r.comment == QLatin1String("/") ? QString() : r.comment;
    if (r.taskType > 0) {
        if (const CatalogueEntry *e = findNumber(types, r.taskType))
            p->TaskTypeLabel = e->label;
    } else if (r.leaveCode != QLatin1String("/")) {
        const auto it = leaves.constFind(codeKey(r.leaveCode));
        if (it != leaves.constEnd())
            p->TaskTypeLabel = it->label;
    }
    const QString urgencyKey = codeKey(r.urgency);
    if (urgencyKey != QLatin1String("/")) {
        const auto it = urgencies.constFind(urgencyKey);
        if (it != urgencies.constEnd())
            p->UrgencyLabel = it->label;
    }
    if (pres != 1) {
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
    if (pres != 0) {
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
    if (r.hasProspect) {
        const auto it = prospects.constFind(r.prospect);
        if (it != prospects.constEnd())
            it->applyTo(*p);
    }
    p->DurationText = DurationText(r.hasDays ? QVariant(r.days) : QVariant(), r.hasHours ? QVariant(r.hours) : QVariant());
}

bool SourceRecord::operator==(const SourceRecord &o) const
{
    return task == o.task && rowKey == o.rowKey && rowLabel == o.rowLabel && startKey == o.startKey
           && endKey == o.endKey && taskType == o.taskType && urgency == o.urgency && project == o.project
           && comment == o.comment && leaveCode == o.leaveCode && slice == o.slice && locked == o.locked
           && master == o.master && originNull == o.originNull && origin == o.origin && hasProspect == o.hasProspect
           && prospect == o.prospect && alert == o.alert && hasZone == o.hasZone && zone == o.zone
           && hasDays == o.hasDays && days == o.days && hasHours == o.hasHours && hours == o.hours
           && adminLocked == o.adminLocked;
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
    SharedDatabase->clearError();
    const QString taskError = QStringLiteral("Erreur lors de la lecture des ") + TaskTerms[1];
    const int pres = state.BoardPresentation;

    SharedSqlText = mainStatement(state, from, toExclusive);
    if (!readRecords(SharedSqlText, src.records)) {
        src.records.clear();
        Msg::MsgBox(SharedDatabase->lastError().description, Msg::Ok);
        SharedDatabase->clearError();
        Msg::MsgBox(taskError, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    sortAndDeduplicate(src.records);
    src.presentation = pres;
    src.key = BoardSourceKey(state);
    src.from = from;
    src.toExclusive = toExclusive;
    src.valid = true;
    if (src.records.isEmpty())
        return true;

    // Bulk look-ups.
    auto numberKey = [](const Db::RowView &r) { return r.toInt(0); };
    auto textKey = [](const Db::RowView &r) { return codeKey(r.text(0)); };
    src.types = readCatalogue<qint64>("select noidtache,libtache,coulfond,coultexte from qx_taches", numberKey, true);
    src.leaves = readCatalogue<QString>("select code,libelle,coulfond,coultexte from qx_conges", textKey, true);
    src.urgencies = readCatalogue<QString>("select code,libelle,coulfond,coultexte from qx_urgences", textKey, true);
    src.projects = readCatalogue<QString>("select code,libelle from qx_projets", textKey, false);
    if (state.BarColourMode == 3)
        src.zones = readCatalogue<qint64>("select noidzone,noidzone,coulfond,coultexte from qx_zones", numberKey, true);
    // The links of the tasks read, rather than of every task of the window: the bars look up
    // no other.
    QVector<qint64> taskNumbers;
    taskNumbers.reserve(src.records.size());
    for (const SourceRecord &r : src.records)
        taskNumbers.append(r.task);
    std::sort(taskNumbers.begin(), taskNumbers.end());
    taskNumbers.erase(std::unique(taskNumbers.begin(), taskNumbers.end()), taskNumbers.end());
    if (pres != 1)
        readClients(src, taskNumbers);
    if (pres != 0)
        readResources(src, taskNumbers);
    if (!ProspectTableName.isEmpty()) {
        Db::SqlStatement numbers("select d3.noidprospect from qx_taches_desc d3 where d3.noidprospect is not null and ");
        numbers.append(numberTest(QStringLiteral("d3.noid"), taskNumbers));
        src.prospects = ReadProspects(numbers);
    }
    readPeriodic(src, from, toExclusive);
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
    CodeLookup leaves(src.leaves), urgencies(src.urgencies);

    QHash<qint64, QVector<Periodicity::Occurrence>> expansions;
    QHash<qint64, bool> expanded;
    QHash<qint64, QDateTime> occurrenceTimes;
    auto occurrenceTime = [&](const QDate &d, const QDateTime &given) {
        // Occurrences repeat their times on many rows: one value per distinct date-time.
        const qint64 k = given.isValid() ? dayTimeKey(given.date(), given.time().msecsSinceStartOfDay() / 1000)
                                         : dayTimeKey(d, 0);
        auto it = occurrenceTimes.constFind(k);
        if (it == occurrenceTimes.constEnd())
            it = occurrenceTimes.insert(k, given.isValid() ? given : QDateTime(d, QTime(0, 0)));
        return *it;
    };
    grid.bars().reserve(src.records.size() + src.records.size() / 8 + 16);
    const QVector<int> noLinks;

    for (int ri = 0; ri < src.records.size(); ++ri) {
        const SourceRecord &r = src.records[ri];
        const bool seriesMaster = r.master != 0 && !r.isStoredOccurrence();
        // The period test of the window shown: a slice that overlaps it, or a periodic master.
        if (!seriesMaster && !(r.startKey != 0 && r.endKey != 0 && r.endKey >= fromKey && r.startKey <= toKey))
            continue;
        BoardBar b;
        b.textRecord = ri;
        b.ownBar = noUserResource || (pres == 0 && isUser(r.rowKey));
        b.task = r.task;
        b.rowKey = r.rowKey;
        b.rowLabel = r.rowLabel;
        b.start = r.start;
        b.end = r.end;
        b.taskType = r.taskType;
        b.urgency = r.urgency;
        b.project = r.project;
        if (r.comment != QLatin1String("/"))
            b.comment = r.comment;
        b.leaveCode = r.leaveCode;
        b.slice = r.slice;
        b.master = r.master;
        b.alert = r.alert;

        // Lock rules 1 to 4. lockWithoutAdmin is the state the bar has without the administrative
        // lock: the occurrences of a periodic series take it when they are not past themselves.
        b.lock = r.locked ? 1 : 0;
        int lockWithoutAdmin = b.lock;
        const bool adminLocked = adminLockApplies && r.adminLocked;
        if (adminLocked)
            b.lock = 2;
        const bool leaveLocked = b.leaveCode != QLatin1String("/") && !leaveModify;
        const bool otherRowLocked = pres == 0 && !otherModify && !isUser(r.rowKey);
        for (int *l : {&b.lock, &lockWithoutAdmin})
            if ((leaveLocked || otherRowLocked) && *l == 0)
                *l = 1;

        // Colours: type or leave type, urgency, clients or resources, zone.
        if (mode == 0) {
            const CatalogueEntry *e = r.taskType > 0 ? findNumber(src.types, r.taskType)
                                      : r.leaveCode != QLatin1String("/") ? leaves.find(r.leaveCode) : nullptr;
            if (e)
                setColours(b, *e);
        } else if (mode == 2) {
            if (const CatalogueEntry *e = urgencies.find(r.urgency))
                setColours(b, *e);
        }
        const QVector<int> &clients = pres != 1 ? src.taskClients.value(r.task, noLinks) : noLinks;
        if (mode == 1)
            for (int i : clients)
                setColours(b, src.clients[i].back, src.clients[i].text);
        if (pres != 0) {
            for (int i : src.taskResources.value(r.task, noLinks)) {
                const LinkedResource &res = src.resources[i];
                if (isUser(res.noid))
                    b.ownBar = true;
                if (mode == 1)
                    setColours(b, res.back, res.text);
            }
        }
        if (mode == 3) {
            if (pres == 1) {
                if (r.hasZone)
                    if (const CatalogueEntry *e = findNumber(src.zones, r.zone))
                        setColours(b, *e);
            } else {
                for (int i : clients) {
                    const LinkedClient &c = src.clients[i];
                    if (c.noidzone.isNull())
                        continue;
                    const qint64 z = c.noidzone.toLongLong();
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
            o.start = occurrenceTime(occ[k].startDay, occ[k].start);
            o.end = occurrenceTime(occ[k].endDay, occ[k].end);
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

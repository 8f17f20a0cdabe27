// The task list and the task detail of both statistics windows: one row (or block of rows) per
// task, entity and slice starting in the period, periodic masters replaced by their
// occurrences in the period, moved and deleted occurrences left out.
//
// A year of a few hundred resources gives some 100,000 rows: each text is made once where it
// is the same for many rows (an entity's label, a task's other side, a party's contact, a
// slice's dates, a master's occurrences, a duration) and the rows share it.

#include "statistics/reportengine.h"
#include "statistics/reportsupport.h"
#include "core/helpers/unshownrows.h"
#include "core/helpers/general.h"
#include "core/sharedstate.h"

#include <QVarLengthArray>
#include <algorithm>
#include <memory>

namespace Statistics {

namespace TaskReports {

// One row of the main statement, its texts final and added to the result list.
struct TaskRecord {
    ResultList::Text entityLabel;
    qint64 task = 0, type = 0;
    ResultList::Text days, hours;          // task list
    ResultList::Text comment, completion;  // task detail
    QDate startDay, endDay;
    int startSec = 0, endSec = 0;
    qint64 master = 0;
    bool originNull = true;
    qint64 origin = 0;

    bool isMaster() const { return master != 0 && (originNull || origin == 1); }
};

} // namespace TaskReports
} // namespace Statistics

// A year's records move as bytes when their list grows.
Q_DECLARE_TYPEINFO(Statistics::TaskReports::TaskRecord, Q_RELOCATABLE_TYPE);

namespace Statistics {

using namespace Support;
using TaskReports::TaskRecord;
using Text = ResultList::Text;

namespace {

Db::SqlStatement fromWhere(const Criteria &c, bool taskList)
{
    const bool client = c.entity == Entity::Client;
    Db::SqlStatement st;
    if (!client) {
        // The resources are read apart (resourceRows), each row finding its own by number.
        st.sql(QStringLiteral(" from qx_taches_desc d,qx_taches_ressources r,qx_taches_dates da where "
                              " d.noid = r.noid  and d.noid = da.noid  and d.codeconge = '/' "));
        appendComment(st, c);
        appendClause(st, entityClause(c, QStringLiteral("r.noidressource"), QString(),
                                      taskList ? QStringLiteral(" r.noidressource >= 0 ") : QString()));
    } else {
        // Every client of the list, on a server: the tasks lead, each then finding its clients,
        // dates and client rows by number, as the file's planner reads them (the list only
        // filters). Left to choose, the server walks the clients and finds each one's tasks
        // through the links by client, and takes half as long again over a long list. The
        // indexes by task are named, so that statistics not yet refreshed cannot turn a look-up
        // into a scan.
        const bool tasksFirst = SharedDatabase->kind() == Db::BackendKind::MySql && c.entityChoiceIndex == 1
                                && !c.entityCodes.isEmpty() && c.company.isEmpty();
        st.sql(tasksFirst ? QStringLiteral(" from qx_taches_desc d straight_join qx_taches_clients c force index (ix_qx_taches_clients_noid_noidsoc)"
                                           " straight_join qx_taches_dates da force index (ix_qx_taches_dates_noid) straight_join qx_societes s where ")
                          : QStringLiteral(" from qx_taches_desc d,qx_taches_clients c,qx_taches_dates da,qx_societes s where "));
        st.sql(QStringLiteral(" d.noid = c.noid  and d.noid = da.noid  and c.noidsoc = s.noidsoc  and d.codeconge = '/' "));
        appendComment(st, c);
        appendClause(st, entityClause(c, QStringLiteral("s.noidsoc")));
        appendCompany(st, c);
    }
    appendProject(st, c);
    appendPeriodOrMaster(st, c);
    appendState(st, c);
    return st;
}

// The main rows, in no order: they are shown by "da.datedeb,s.libsoc,s.nomcont,s.noidsoc,d.noid"
// (clients) or "da.datedeb,re.typeressource,re.libelle,re.noid,d.noid" (resources), which the
// records are put in once read (entityOrder).
Db::SqlStatement mainStatement(const Criteria &c, bool taskList)
{
    const bool client = c.entity == Entity::Client;
    Db::SqlStatement st(client ? "select s.typesoc,s.libsoc,s.sexecont,s.nomcont,s.prenomcont,s.noidsoc," : "select r.noidressource,");
    // The detail shows no day or hour amounts.
    st.sql(taskList ? QStringLiteral(" d.noid,d.noidtache,da.nbjours,da.nbheures,da.datedeb,da.datefin,d.noidper,d.origine")
                    : QStringLiteral(" d.noid,d.noidtache,da.datedeb,da.datefin,d.noidper,d.origine,d.commentaire,d.effect,d.dteffect,"
                                     "d.commenteffect"));
    st.append(fromWhere(c, taskList));
    return st;
}

// The resources the main rows of the resource window may name, read before them in the order
// the rows are shown in (their places): each row then finds its resource by number where the
// engine joined the resource's row to every task row of it, a sixth of the read of a year's
// rows. A row whose resource has no row is left out, as the join left it out.
Db::SqlStatement resourceRows(const Criteria &c)
{
    Db::SqlStatement st("select re.libelle,re.typeressource,re.noid from qx_ressources re");
    const Db::SqlStatement clause = entityClause(c, QStringLiteral("re.noid"));
    if (!clause.isEmpty())
        st.sql(QStringLiteral(" where ")).append(clause);
    st.sql(QStringLiteral(" order by re.typeressource,re.libelle,re.noid"));
    return st;
}

// The entities of the main statement and the columns they are shown in the order of.
StatementOrder entityOrder(const Criteria &c)
{
    return c.entity == Entity::Client
               ? StatementOrder(QStringLiteral("qx_societes"), QStringLiteral("noidsoc"), {QStringLiteral("libsoc"), QStringLiteral("nomcont"), QStringLiteral("noidsoc")})
               : StatementOrder(QStringLiteral("qx_ressources"), QStringLiteral("noid"),
                                {QStringLiteral("typeressource"), QStringLiteral("libelle"), QStringLiteral("noid")});
}

// The completion of a task (columns effect, dteffect and commenteffect from `i`): the day it
// was done and its comment, " " when one of them is null.
QString completionText(const Db::RowView &r, int i)
{
    if (r.isNull(i) || r.isNull(i + 1) || r.isNull(i + 2))
        return QStringLiteral(" ");
    QString text;
    QDate day;
    int seconds = 0;
    const QString shown = r.dayTime(i + 1, &day, &seconds) ? dayText(day) : EmptyDate;
    if (shown != EmptyDate)
        text = shown + QStringLiteral("\r\n");
    const QString comment = r.text(i + 2);
    if (comment != QLatin1String("/"))
        text += comment;
    return text;
}

// The completion texts of a run, each made once for the stored day and comment it shows: most
// tasks share one (not done, or done without a comment).
class CompletionTexts {
public:
    explicit CompletionTexts(ResultList &rows) : m_rows(rows), m_blank(rows.add(QStringLiteral(" "))) {}
    // completionText of a row.
    Text get(const Db::RowView &r, int i)
    {
        if (r.isNull(i) || r.isNull(i + 1) || r.isNull(i + 2))
            return m_blank;
        QByteArrayView comment, day;
        if (!r.utf8(i + 2, &comment))
            return m_rows.add(completionText(r, i));
        // The day as stored (a file's text), or as read (a server's date), then the comment:
        // written in place, a key is made for every row.
        m_key.resize(0);
        if (r.utf8(i + 1, &day)) {
            const qint32 n = qint32(day.size());
            appendBytes(m_key, 't', &n, sizeof n);
            appendBytes(m_key, day);
        } else {
            QDate d;
            int seconds = 0;
            const bool read = r.dayTime(i + 1, &d, &seconds);
            const qint64 parts[2] = {read ? d.toJulianDay() : 0, read ? seconds : 0};
            appendBytes(m_key, read ? 'd' : 'n', parts, sizeof parts);
        }
        appendBytes(m_key, comment);
        auto it = m_texts.constFind(m_key);
        if (it == m_texts.constEnd())
            it = m_texts.insert(m_key, m_rows.add(completionText(r, i)));
        return *it;
    }

private:
    ResultList &m_rows;
    const Text m_blank;
    QByteArray m_key;
    QHash<QByteArray, Text> m_texts;
};

// The main rows, typed, their texts added to `rows`, each record's order keys in `order`.
// Returns the outcome of the read.
ReadOutcome readTasks(const Criteria &c, bool taskList, QVector<TaskRecord> &out, ResultList &rows, StatementOrder &order)
{
    const bool client = c.entity == Entity::Client;
    QVector<Text> labels; // by entity
    // Their entities by number: one each, two or more where an older build stored a number twice.
    QHash<qint64, QVarLengthArray<int, 1>> resources;
    if (!client) {
        SharedSqlText = resourceRows(c);
        const ReadOutcome read = readRows(SharedSqlText, [&](const Db::RowView &r) {
            bool made = false;
            const int entity = order.entity(r, {0, 1, 2}, {1, 0, 2}, 2, &made);
            if (made)
                labels.append(rows.add(r.text(0)));
            resources[r.toInt(2)].append(entity);
            return true;
        });
        // Read part-way, the task rows would lose some of their resources.
        if (read != ReadOutcome::Ok)
            return ReadOutcome::OpenFailed;
    }
    ValueMemo<Text> amounts;
    CompletionTexts completions(rows);
    SharedSqlText = mainStatement(c, taskList);
    return readRows(SharedSqlText, [&](const Db::RowView &r) {
        bool made = false;
        int entity = -1;
        const QVarLengthArray<int, 1> *entities = nullptr;
        if (client) {
            entity = order.entity(r, {0, 1, 2, 3, 4, 5}, {1, 3, 5}, 5, &made);
            if (made)
                labels.append(rows.add(ClientRowLabel(r.toInt(0), r.text(1), r.value(2), r.text(3), r.text(4))));
        } else if (!r.isNull(0)) {
            const auto it = resources.constFind(r.toInt(0));
            if (it != resources.constEnd()) {
                entities = &*it;
                entity = entities->first();
            }
        }
        if (entity < 0)
            return true;
        TaskRecord &t = out.emplaceBack();
        t.entityLabel = labels[entity];
        int i = client ? 6 : 1;
        t.task = r.toInt(i);
        const int dateColumn = taskList ? i + 4 : i + 2;
        order.add(r, dateColumn, entity, t.task);
        t.type = r.toInt(i + 1);
        if (taskList) {
            const QVariant days = r.value(i + 2), hours = r.value(i + 3);
            t.days = amounts.get(days, [&] { return rows.add(AmountText(days)); });
            t.hours = amounts.get(hours, [&] { return rows.add(AmountText(hours)); });
            i += 2;
        }
        const bool startRead = r.dayTime(i + 2, &t.startDay, &t.startSec);
        const bool endRead = r.dayTime(i + 3, &t.endDay, &t.endSec);
        if (!startRead || !endRead)
            UnshownRows::NoteDates(QStringLiteral("tâche %1").arg(t.task), r, i + 2, startRead, endRead);
        t.master = r.toInt(i + 4);
        t.originNull = r.isNull(i + 5);
        t.origin = r.toInt(i + 5);
        if (!taskList) {
            // Most comments are shown once: written straight from the engine's bytes.
            QByteArrayView stored;
            if (r.utf8(i + 6, &stored)) {
                t.comment = stored == QByteArrayView("/") ? Text() : rows.addUtf8(stored);
            } else {
                const QString comment = r.text(i + 6);
                t.comment = comment == QLatin1String("/") ? Text() : rows.add(comment);
            }
            t.completion = completions.get(r, i + 7);
        }
        // A number stored twice: the row again under each other row of its resource, as the
        // engine's join of the rows to the resources gave it.
        for (qsizetype k = 1; entities && k < entities->size(); ++k) {
            TaskRecord again = out.last();
            again.entityLabel = labels[(*entities)[k]];
            order.add(r, dateColumn, (*entities)[k], again.task);
            out.append(again);
        }
        return true;
    });
}

bool startsInPeriod(const Criteria &c, const TaskRecord &t)
{
    return t.startDay.isValid() && t.startDay >= c.from && t.startDay <= c.to;
}

// A slice as the rows show it, its texts in the result list.
struct ShownSlice {
    Text start, end;      // task list: "dd/mm/yyyy hh:nn"
    Text dates;           // task detail: start and end on two lines
    Text key;             // "yyyymmddhhnn" of the start
    qint64 order = -1;    // the key's value; -1 when it is not 12 digits
    bool occurrence = false; // a master's occurrence, out of the main statement's order
};

ShownSlice shownSlice(const QString &start, const QString &end, bool detail, ResultList &rows)
{
    ShownSlice s;
    s.order = keyValue(start);
    if (detail) {
        s.dates = rows.addJoined({start, u"\r\n", end});
    } else {
        s.start = rows.add(start);
        s.end = rows.add(end);
    }
    s.key = rows.add(keyOfText(start.left(16)));
    return s;
}

// The order the task reports sort their rows in, gathered as the rows are added: each row's
// slice key and a second number (the detail's row number).
class RowOrder {
public:
    void reserve(int rows) { m_keys.reserve(rows); }
    void add(const ShownSlice &s, qint64 second)
    {
        m_numeric = m_numeric && s.order >= 0;
        (s.occurrence ? m_occurrences : m_keys).append({s.order, second, m_rows++});
    }
    // Sorts the rows on the text of `column`, rows of equal texts keeping their order. When
    // every key is 12 digits (every slice with a date) the numbers give that order: the rows of
    // the tasks' own slices come in it already (the main statement's), so only the masters'
    // occurrences are sorted, then merged in.
    void sort(ResultList &rows, int column)
    {
        QVector<int> sorted;
        sorted.reserve(rows.count());
        if (!m_numeric || m_rows != rows.count()) {
            for (int r = 0; r < rows.count(); ++r)
                sorted.append(r);
            std::stable_sort(sorted.begin(), sorted.end(),
                             [&rows, column](int a, int b) { return rows.cell(a, column) < rows.cell(b, column); });
            rows.reorder(sorted);
            return;
        }
        if (!std::is_sorted(m_keys.cbegin(), m_keys.cend()))
            std::sort(m_keys.begin(), m_keys.end());
        std::sort(m_occurrences.begin(), m_occurrences.end());
        auto take = [&](const Key &k) { sorted.append(k.row); };
        auto own = m_keys.cbegin(), occurrence = m_occurrences.cbegin();
        while (own != m_keys.cend() && occurrence != m_occurrences.cend())
            take(*occurrence < *own ? *occurrence++ : *own++);
        std::for_each(own, m_keys.cend(), take);
        std::for_each(occurrence, m_occurrences.cend(), take);
        rows.reorder(sorted);
    }

private:
    struct Key {
        qint64 slice, second;
        int row;
        bool operator<(const Key &o) const
        {
            return slice != o.slice ? slice < o.slice : second != o.second ? second < o.second : row < o.row;
        }
    };
    QVector<Key> m_keys, m_occurrences;
    int m_rows = 0;
    bool m_numeric = true;
};

// The occurrences of the masters that the run meets, each expanded once from the rules and
// exceptions read for all of them, and written once for all the rows of its master.
class PeriodicMasters {
public:
    PeriodicMasters(const Criteria &c, const QVector<TaskRecord> &records, bool withDates, ResultList &rows)
        : m_c(c), m_withDates(withDates), m_rows(rows)
    {
        bool any = false;
        for (const TaskRecord &t : records)
            any = any || t.isMaster();
        if (!any)
            return;
        const Db::SqlStatement masters = periodicMasters();
        // A failed read has shown its message; the masters then stay as read.
        if (!Periodicity::ReadRules(*SharedDatabase, masters, m_rules)) {
            SharedDatabase->clearError();
            m_rules.clear();
            return;
        }
        int maxEndOffset = 0;
        for (const auto &r : m_rules)
            maxEndOffset = qMax(maxEndOffset, r.jourfin);
        if (!Periodicity::ReadExceptions(*SharedDatabase, masters, m_exceptions, c.from.addDays(-maxEndOffset), c.to)) {
            SharedDatabase->clearError();
            m_exceptions.clear();
        }
    }

    // The shown slices of a master; null when its rule cannot be walked (it then stays as read).
    const QVector<ShownSlice> *occurrences(qint64 master)
    {
        auto it = m_expanded.find(master);
        if (it == m_expanded.end()) {
            Expanded e;
            QVector<Periodicity::Occurrence> occurrences;
            e.ok = Periodicity::ExpandPeriodicTask(m_rules, m_exceptions, master, m_c.from, m_c.to, m_c.workingDays,
                                                   occurrences);
            e.slices.reserve(occurrences.size());
            // The occurrence grid's texts (Occurrence::startText), the day written without the locale;
            // masters of the same rule share their occurrences' texts.
            for (const Periodicity::Occurrence &o : occurrences) {
                const OccurrenceTimes times{o.startDay.toJulianDay(), o.endDay.toJulianDay(), o.startTime, o.endTime};
                auto shown = m_slices.constFind(times);
                if (shown == m_slices.constEnd()) {
                    ShownSlice slice = shownSlice(dayText(o.startDay) + QLatin1Char(' ') + o.startTime,
                                                  dayText(o.endDay) + QLatin1Char(' ') + o.endTime, m_withDates, m_rows);
                    slice.occurrence = true;
                    shown = m_slices.insert(times, slice);
                }
                e.slices.append(*shown);
            }
            it = m_expanded.insert(master, e);
        }
        return it->ok ? &it->slices : nullptr;
    }

private:
    struct Expanded {
        bool ok = false;
        QVector<ShownSlice> slices;
    };
    const Criteria &m_c;
    const bool m_withDates;
    ResultList &m_rows;
    QHash<qint64, Periodicity::PeriodicityRule> m_rules;
    QHash<qint64, Periodicity::ExceptionSet> m_exceptions;
    // An occurrence's days and stored times, which its texts are made of.
    struct OccurrenceTimes {
        qint64 startDay, endDay;
        QString startTime, endTime;
        bool operator==(const OccurrenceTimes &o) const
        {
            return startDay == o.startDay && endDay == o.endDay && startTime == o.startTime && endTime == o.endTime;
        }
        friend size_t qHash(const OccurrenceTimes &t, size_t seed = 0)
        {
            return qHashMulti(seed, t.startDay, t.endDay, t.startTime, t.endTime);
        }
    };
    QHash<qint64, Expanded> m_expanded;
    QHash<OccurrenceTimes, ShownSlice> m_slices;
};

// The look-ups of the task lists: task types and the other side of every task.
struct Sides {
    QHash<qint64, QString> types;
    TaskLinks<LinkedClient> clients;
    TaskLinks<LinkedResource> resources;

    // False after the messages of a failed read.
    bool read(const Criteria &c, bool taskList, const QVector<TaskRecord> &records)
    {
        QVector<qint64> numbers;
        numbers.reserve(records.size());
        for (const TaskRecord &t : records)
            numbers.append(t.task);
        const TaskNumbers tasks(std::move(numbers));
        return readTaskTypes(types, taskList)
               && (c.entity == Entity::Client ? readTaskResources(tasks, resources, taskList) : readTaskClients(tasks, clients, !taskList, taskList));
    }
};

// The reads of a run: the main rows, then the look-ups and the periodic rules they need.
struct TaskRun {
    enum Step { Go, Done, Failed } step = Go;
    ReadOutcome read = ReadOutcome::Ok;
    QVector<TaskRecord> records;
    Sides sides;
    std::unique_ptr<PeriodicMasters> masters;

    TaskRun(const Criteria &c, bool taskList, ResultList &rows, RunContext &ctx) : m_c(c), m_withDates(!taskList), m_rows(rows)
    {
        startRun(ctx);
        StatementOrder order = entityOrder(c);
        read = readTasks(c, taskList, records, rows, order);
        if (read == ReadOutcome::OpenFailed) {
            showOpenFailure(TaskTerms[1]);
            step = Failed;
        } else if (records.isEmpty() && read == ReadOutcome::Ok) {
            step = Done;
        } else if (c.entity == Entity::Client && !order.readPlaces(QStringLiteral("clients"), taskList)) {
            step = Failed;
        } else {
            // The resources were read in their order (resourceRows).
            if (c.entity != Entity::Client)
                order.placesAsMet();
            order.apply(records);
            if (!sides.read(c, taskList, records))
                step = Failed;
            else
                masters = std::make_unique<PeriodicMasters>(c, records, m_withDates, rows);
        }
    }

    // Calls f with each slice a source row is shown with: a master's occurrences, or its own
    // slice when its rule cannot be expanded (and only when that slice is in the period).
    template <class F>
    void forEachSlice(const TaskRecord &t, F f)
    {
        const QVector<ShownSlice> *occurrences = nullptr;
        if (!shownWith(t, &occurrences))
            return;
        if (!occurrences)
            f(ownSlice(t));
        else
            for (const ShownSlice &s : *occurrences)
                f(s);
    }
private:
    // A row's own slice, written once for all the rows of the same start and end: a year's
    // rows repeat a few thousand of them.
    const ShownSlice &ownSlice(const TaskRecord &t)
    {
        const SliceTimes times{t.startDay.toJulianDay(), t.endDay.toJulianDay(), t.startSec, t.endSec};
        auto it = m_ownSlices.constFind(times);
        if (it == m_ownSlices.constEnd())
            it = m_ownSlices.insert(times, shownSlice(dayTimeText(t.startDay, t.startSec), dayTimeText(t.endDay, t.endSec), m_withDates, m_rows));
        return *it;
    }

    // Whether a source row is shown, and with what: a master's occurrences (then set), else its
    // own slice.
    bool shownWith(const TaskRecord &t, const QVector<ShownSlice> **occurrences)
    {
        if (!t.isMaster())
            return true;
        *occurrences = masters->occurrences(t.master);
        return *occurrences || startsInPeriod(m_c, t);
    }

    struct SliceTimes {
        qint64 startDay, endDay;
        int startSec, endSec;
        bool operator==(const SliceTimes &o) const
        {
            return startDay == o.startDay && endDay == o.endDay && startSec == o.startSec && endSec == o.endSec;
        }
        friend size_t qHash(const SliceTimes &t, size_t seed = 0) { return qHashMulti(seed, t.startDay, t.endDay, t.startSec, t.endSec); }
    };

    const Criteria &m_c;
    const bool m_withDates;
    ResultList &m_rows;
    QHash<SliceTimes, ShownSlice> m_ownSlices;
};

// The texts of the look-ups as the rows show them, each added to the result list once: a task
// type's label, a party's name or contact, a party's header under a type.
class SideTexts {
public:
    SideTexts(ResultList &rows, const Sides &sides) : m_rows(rows), m_sides(sides) {}
    // A task type's label, and the type's place among those met (from 0).
    struct Type {
        Text label;
        int place = 0;
    };
    Type type(qint64 type)
    {
        auto it = m_types.constFind(type);
        if (it == m_types.constEnd()) {
            const int place = int(m_types.size());
            it = m_types.insert(type, Type{m_rows.add(taskTypeLabel(m_sides.types, type)), place});
        }
        return *it;
    }
    // The text of a party (by its position in its links) from what it shows.
    Text party(int party, const QString &text)
    {
        if (party >= m_parties.size())
            m_parties.resize(party + 1, Unmade);
        quint32 &made = m_parties[party];
        if (made == Unmade)
            made = m_rows.add(text).index;
        return Text{made};
    }

    // A party's header text under a task type (the detail's): the type, " - " and the party's
    // name; by the type's place, then the party's among its side's `parties`.
    Text header(qint64 type, const Type &shown, int party, int parties, const QString &name)
    {
        if (shown.place >= m_headers.size())
            m_headers.resize(shown.place + 1);
        QVector<quint32> &ofType = m_headers[shown.place];
        if (ofType.isEmpty())
            ofType.resize(parties, Unmade);
        quint32 &made = ofType[party];
        if (made == Unmade) {
            const QString typeText = taskTypeLabel(m_sides.types, type);
            const QStringView between = typeText.isEmpty() ? QStringView() : QStringView(u" - ");
            made = m_rows.addJoined({typeText, between, name}).index;
        }
        return Text{made};
    }

private:
    static constexpr quint32 Unmade = ~quint32(0);
    ResultList &m_rows;
    const Sides &m_sides;
    QHash<qint64, Type> m_types;
    QVector<quint32> m_parties;
    QVector<QVector<quint32>> m_headers;
};

} // namespace

bool BuildTaskList(const Criteria &c, ResultList &rows, RunContext &ctx)
{
    TaskRun run(c, true, rows, ctx);
    if (run.step != TaskRun::Go)
        return run.step == TaskRun::Done;
    const Text none = rows.add(QStringLiteral(" "));
    SideTexts texts(rows, run.sides);
    PartyNames<LinkedResource> resourceNames(rows, run.sides.resources, none);
    PartyNames<LinkedClient> clientNames(rows, run.sides.clients, none);

    const bool client = c.entity == Entity::Client;
    RowOrder order;
    // Mostly a row per source row.
    rows.reserve(run.records.size(), 8);
    order.reserve(run.records.size());
    const bool abandoned = fillRows(ctx, run.records, [&](const TaskRecord &t) {
        const Text other = client ? resourceNames.of(t.task) : clientNames.of(t.task);
        const Text typeLabel = texts.type(t.type).label;
        run.forEachSlice(t, [&](const ShownSlice &s) {
            order.add(s, 0);
            rows.addRow(t.entityLabel, typeLabel, other, s.start, s.end, t.days, t.hours, s.key);
        });
    });
    if (readFailed(run.read, true)) {
        // The rows stay unsorted and without their keys.
        for (int r = 0; r < rows.count(); ++r)
            rows.setCell(r, 7, Text());
        return false;
    }
    order.sort(rows, 7);
    return finishRun(abandoned);
}

bool BuildTaskDetail(const Criteria &c, ResultList &rows, RunContext &ctx)
{
    TaskRun run(c, false, rows, ctx);
    if (run.step != TaskRun::Go)
        return run.step == TaskRun::Done;
    SideTexts texts(rows, run.sides);

    const bool client = c.entity == Entity::Client;
    const Text doneTitle = rows.add(TaskTerms[2] == QLatin1String("1") ? QStringLiteral("Effectuée") : QStringLiteral("Effectué"));
    const Text mark = rows.add(QStringLiteral("O")), commentTitle = rows.add(QStringLiteral("Commentaire"));
    RowOrder order;
    // The key of the next row: its slice's key and the row's number in the run (from 1) on ten
    // digits, so that the sort keeps each block together and in its order.
    auto key = [&rows, &order](const ShownSlice &s) {
        const int number = rows.count() + 1;
        order.add(s, number);
        return rows.addNumbered(s.key, quint32(number), 10);
    };
    // Mostly a block of two rows per source row: counting them exactly first costs more than
    // the list's growth.
    rows.reserve(2 * run.records.size(), 6);
    order.reserve(2 * run.records.size());

    // The rows of a source row from the links of its task to the other side.
    auto fill = [&](const TaskRecord &t, const auto &links) {
        const SideTexts::Type type = texts.type(t.type);
        const Text typeLabel = type.label;
        const auto [first, last] = links.of(t.task);
        QVarLengthArray<Text, 4> headers, contacts;
        for (auto *l = first; l != last; ++l) {
            headers.append(texts.header(t.type, type, l->party, int(links.parties.size()), links.parties[l->party].name));
            contacts.append(texts.party(l->party, links.parties[l->party].contact));
        }

        // One block per shown slice (the occurrences of a master): a header row and a dates row
        // per party (one pair without party), all under the slice's start.
        run.forEachSlice(t, [&](const ShownSlice &s) {
            if (first == last) {
                rows.addRow(t.entityLabel, typeLabel, mark, commentTitle, doneTitle, key(s));
                rows.addRow(s.dates, Text(), Text(), t.comment, t.completion, key(s));
            }
            for (qsizetype p = 0; p < headers.size(); ++p) {
                rows.addRow(t.entityLabel, headers[p], mark, commentTitle, doneTitle, key(s));
                rows.addRow(s.dates, contacts[p], Text(), t.comment, t.completion, key(s));
            }
        });
    };
    const bool abandoned = fillRows(ctx, run.records, [&](const TaskRecord &t) {
        if (client)
            fill(t, run.sides.resources);
        else
            fill(t, run.sides.clients);
    });
    if (readFailed(run.read))
        return false;
    order.sort(rows, 5);
    return finishRun(abandoned);
}

} // namespace Statistics

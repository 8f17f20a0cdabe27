// The task list and the task detail of both statistics windows: one row (or block of rows) per
// task, entity and slice starting in the period, periodic masters replaced by their
// occurrences in the period, moved and deleted occurrences left out.

#include "statistics/reportengine.h"
#include "statistics/reportsupport.h"
#include "core/helpers/general.h"
#include "core/sharedstate.h"

#include <algorithm>
#include <memory>

namespace Statistics {

using namespace Support;

namespace {

// One row of the main statement.
struct TaskRecord {
    QString entityLabel;
    qint64 task = 0, type = 0;
    QVariant days, hours;
    QDate startDay, endDay;
    int startSec = 0, endSec = 0;
    qint64 master = 0;
    bool originNull = true;
    qint64 origin = 0;
    QString comment;
    QVariant effect, doneDate, doneComment;

    bool isMaster() const { return master != 0 && (originNull || origin == 1); }
};

Db::SqlStatement fromWhere(const Criteria &c, bool taskList)
{
    const bool client = c.entity == Entity::Client;
    Db::SqlStatement st;
    if (!client) {
        st.sql(QStringLiteral(" from qx_taches_desc d,qx_taches_ressources r,qx_taches_dates da,qx_ressources re where "
                              " d.noid = r.noid  and d.noid = da.noid  and r.noidressource = re.noid  and d.codeconge = '/' "));
        appendComment(st, c);
        appendClause(st, entityClause(c, QStringLiteral("r.noidressource"), QString(),
                                      taskList ? QStringLiteral(" r.noidressource >= 0 ") : QString()));
    } else {
        st.sql(QStringLiteral(" from qx_taches_desc d,qx_taches_clients c,qx_taches_dates da,qx_societes s where "
                              " d.noid = c.noid  and d.noid = da.noid  and c.noidsoc = s.noidsoc  and d.codeconge = '/' "));
        appendComment(st, c);
        appendClause(st, entityClause(c, QStringLiteral("s.noidsoc")));
        appendCompany(st, c);
    }
    appendProject(st, c);
    appendPeriodOrMaster(st, c);
    appendState(st, c);
    return st;
}

Db::SqlStatement mainStatement(const Criteria &c, bool taskList)
{
    const bool client = c.entity == Entity::Client;
    Db::SqlStatement st(client ? "select s.typesoc,s.libsoc,s.sexecont,s.nomcont,s.prenomcont," : "select re.libelle,");
    st.sql(QStringLiteral(" d.noid,d.noidtache,da.nbjours,da.nbheures,da.datedeb,da.datefin,d.noidper,d.origine"));
    if (!taskList)
        st.sql(QStringLiteral(",d.commentaire,d.effect,d.dteffect,d.commenteffect"));
    st.append(fromWhere(c, taskList));
    st.sql(client ? QStringLiteral(" order by da.datedeb,s.libsoc,s.nomcont") : QStringLiteral(" order by da.datedeb,re.typeressource,re.libelle"));
    return st;
}

// The main rows, typed. Returns the outcome of the read.
ReadOutcome readTasks(const Criteria &c, bool taskList, QVector<TaskRecord> &out)
{
    const bool client = c.entity == Entity::Client;
    SharedSqlText = mainStatement(c, taskList);
    return readRows(SharedSqlText, [&](const Db::RowView &r) {
        TaskRecord t;
        int i = 0;
        if (client) {
            t.entityLabel = ClientRowLabel(r.toInt(0), r.text(1), r.value(2), r.text(3), r.text(4));
            i = 5;
        } else {
            t.entityLabel = r.text(0);
            i = 1;
        }
        t.task = r.toInt(i);
        t.type = r.toInt(i + 1);
        t.days = r.value(i + 2);
        t.hours = r.value(i + 3);
        r.dayTime(i + 4, &t.startDay, &t.startSec);
        r.dayTime(i + 5, &t.endDay, &t.endSec);
        t.master = r.toInt(i + 6);
        t.originNull = r.isNull(i + 7);
        t.origin = r.toInt(i + 7);
        if (!taskList) {
            t.comment = r.text(i + 8);
            t.effect = r.value(i + 9);
            t.doneDate = r.value(i + 10);
            t.doneComment = r.value(i + 11);
        }
        out.append(t);
        return true;
    });
}

bool startsInPeriod(const Criteria &c, const TaskRecord &t)
{
    return t.startDay.isValid() && t.startDay >= c.from && t.startDay <= c.to;
}

// The occurrences of the masters that the run meets, each expanded once from the rules and
// exceptions read for all of them.
class PeriodicMasters {
public:
    PeriodicMasters(const Criteria &c, const QVector<TaskRecord> &records) : m_c(c)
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

    // False when the master has no rule that could be walked: it then stays as read.
    bool occurrences(qint64 master, const QVector<Periodicity::Occurrence> **out)
    {
        auto it = m_expanded.find(master);
        if (it == m_expanded.end()) {
            Expanded e;
            e.ok = Periodicity::ExpandPeriodicTask(m_rules, m_exceptions, master, m_c.from, m_c.to, m_c.workingDays,
                                                   e.occurrences);
            it = m_expanded.insert(master, e);
        }
        *out = &it->occurrences;
        return it->ok;
    }

private:
    struct Expanded {
        bool ok = false;
        QVector<Periodicity::Occurrence> occurrences;
    };
    const Criteria &m_c;
    QHash<qint64, Periodicity::PeriodicityRule> m_rules;
    QHash<qint64, Periodicity::ExceptionSet> m_exceptions;
    QHash<qint64, Expanded> m_expanded;
};

// What a source row becomes: the slices it is shown with. A master gives its occurrences, or
// its own slice when its rule cannot be expanded (and only when that slice is in the period).
struct ShownSlice {
    QString start, end; // "dd/mm/yyyy hh:nn"
};
QVector<ShownSlice> shownSlices(const Criteria &c, const TaskRecord &t, PeriodicMasters &masters)
{
    QVector<ShownSlice> out;
    if (t.isMaster()) {
        const QVector<Periodicity::Occurrence> *occ = nullptr;
        if (masters.occurrences(t.master, &occ)) {
            for (const Periodicity::Occurrence &o : *occ)
                out.append({o.startText(), o.endText()});
            return out;
        }
        if (!startsInPeriod(c, t))
            return out;
    }
    out.append({dayTimeText(t.startDay, t.startSec), dayTimeText(t.endDay, t.endSec)});
    return out;
}

// "yyyymmddhhnn" from a "dd/mm/yyyy hh:nn" text.
QString keyOfText(const QString &text)
{
    return text.mid(6, 4) + text.mid(3, 2) + text.mid(0, 2) + text.mid(11, 2) + text.mid(14, 2);
}

void sortOn(ResultList &rows, int column)
{
    std::stable_sort(rows.rows.begin(), rows.rows.end(),
                     [column](const QStringList &a, const QStringList &b) { return a.value(column) < b.value(column); });
}

// The look-ups of the task lists: task types and the other side of every task.
struct Sides {
    QHash<qint64, QString> types;
    QHash<qint64, QVector<LinkedClient>> clients;
    QHash<qint64, QVector<LinkedResource>> resources;

    // False after the messages of a failed read.
    bool read(const Criteria &c, bool taskList)
    {
        const Db::SqlStatement tasks = tasksOfPeriod(c);
        return readTaskTypes(types, taskList)
               && (c.entity == Entity::Client ? readTaskResources(tasks, resources, taskList) : readTaskClients(tasks, clients, taskList));
    }
};

// The reads of a run: the main rows, then the look-ups and the periodic rules they need.
struct TaskRun {
    enum Step { Go, Done, Failed } step = Go;
    ReadOutcome read = ReadOutcome::Ok;
    QVector<TaskRecord> records;
    Sides sides;
    std::unique_ptr<PeriodicMasters> masters;

    TaskRun(const Criteria &c, bool taskList, RunContext &ctx)
    {
        startRun(ctx);
        read = readTasks(c, taskList, records);
        if (read == ReadOutcome::OpenFailed) {
            showOpenFailure(TaskTerms[1]);
            step = Failed;
        } else if (records.isEmpty() && read == ReadOutcome::Ok) {
            step = Done;
        } else if (!sides.read(c, taskList)) {
            step = Failed;
        } else {
            masters = std::make_unique<PeriodicMasters>(c, records);
        }
    }
};

} // namespace

bool BuildTaskList(const Criteria &c, ResultList &rows, RunContext &ctx)
{
    TaskRun run(c, true, ctx);
    if (run.step != TaskRun::Go)
        return run.step == TaskRun::Done;
    const QVector<TaskRecord> &records = run.records;
    const Sides &sides = run.sides;
    PeriodicMasters &masters = *run.masters;
    const ReadOutcome read = run.read;

    const bool client = c.entity == Entity::Client;
    const bool abandoned = fillRows(ctx, records, [&](const TaskRecord &t) {
        const QString other = client ? resourceLabels(sides.resources.value(t.task)) : clientNames(sides.clients.value(t.task));
        const QString typeLabel = taskTypeLabel(sides.types, t.type);
        const QString days = AmountText(t.days), hours = AmountText(t.hours);
        for (const ShownSlice &s : shownSlices(c, t, masters))
            rows.rows.append({t.entityLabel, typeLabel, other, s.start, s.end, days, hours, QString()});
    });
    if (readFailed(read, true))
        return false;
    for (QStringList &row : rows.rows)
        row[7] = keyOfText(row[3].left(16));
    sortOn(rows, 7);
    return finishRun(abandoned);
}

namespace {

QString clientContact(const LinkedClient &l)
{
    const QString slash = QStringLiteral("/"), nl = QStringLiteral("\r\n");
    QString t;
    if (l.adrsoc != slash)
        t += l.adrsoc + nl;
    if (l.adrcompsoc != slash)
        t += l.adrcompsoc + nl;
    if (l.cpsoc != slash) {
        t += l.cpsoc;
        if (l.villesoc != slash)
            t += QLatin1Char(' ') + l.villesoc;
        t += nl;
    }
    if (l.telsoc != slash)
        t += QStringLiteral("Tel : ") + l.telsoc + nl;
    if (l.mobsoc != slash)
        t += QStringLiteral("Mobile : ") + l.mobsoc + nl;
    if (t.endsWith(nl))
        t.chop(2);
    return t;
}

QString resourceContact(const LinkedResource &l)
{
    const QString slash = QStringLiteral("/"), nl = QStringLiteral("\r\n");
    QString t;
    if (l.telressource != slash)
        t += QStringLiteral("Tel : ") + l.telressource + nl;
    if (l.mobressource != slash)
        t += QStringLiteral("Mobile : ") + l.mobressource + nl;
    if (t.endsWith(nl))
        t.chop(2);
    return t;
}

QString completionText(const TaskRecord &t)
{
    if (t.effect.isNull() || t.doneDate.isNull() || t.doneComment.isNull())
        return QStringLiteral(" ");
    QString text;
    const QDateTime done = Db::DateCodec::decode(t.doneDate);
    const QString day = done.isValid() ? done.date().toString(QStringLiteral("dd/MM/yyyy")) : EmptyDate;
    if (day != EmptyDate)
        text = day + QStringLiteral("\r\n");
    const QString comment = Db::Value::text(t.doneComment);
    if (comment != QLatin1String("/"))
        text += comment;
    return text;
}

} // namespace

bool BuildTaskDetail(const Criteria &c, ResultList &rows, RunContext &ctx)
{
    TaskRun run(c, false, ctx);
    if (run.step != TaskRun::Go)
        return run.step == TaskRun::Done;
    const QVector<TaskRecord> &records = run.records;
    const Sides &sides = run.sides;
    PeriodicMasters &masters = *run.masters;
    const ReadOutcome read = run.read;

    const bool client = c.entity == Entity::Client;
    const QString doneTitle = QStringLiteral("Effectué") + (TaskTerms[2] == QLatin1String("1") ? QStringLiteral("e") : QString());
    auto rowKey = [&rows](const QString &base) {
        return base + QStringLiteral("%1").arg(rows.count() + 1, 10, 10, QLatin1Char('0'));
    };
    const bool abandoned = fillRows(ctx, records, [&](const TaskRecord &t) {
        const QString typeLabel = taskTypeLabel(sides.types, t.type);
        const QString comment = t.comment == QLatin1String("/") ? QString() : t.comment;
        const QString completion = completionText(t);
        // The parties of the other side: name and contact text.
        QVector<QPair<QString, QString>> parties;
        if (client)
            for (const LinkedResource &l : sides.resources.value(t.task))
                parties.append({l.libelle, resourceContact(l)});
        else
            for (const LinkedClient &l : sides.clients.value(t.task))
                parties.append({TaskClientName(l.typesoc, l.libsoc, l.nomcont, l.prenomcont), clientContact(l)});

        // One block per shown slice (the occurrences of a master): a header row and a dates row
        // per party (one pair without party), all under the slice's start.
        for (const ShownSlice &s : shownSlices(c, t, masters)) {
            const QString base = keyOfText(s.start);
            const QString dates = s.start + QStringLiteral("\r\n") + s.end;
            if (parties.isEmpty()) {
                rows.rows.append({t.entityLabel, typeLabel, QStringLiteral("O"), QStringLiteral("Commentaire"), doneTitle, rowKey(base)});
                rows.rows.append({dates, QString(), QString(), comment, completion, rowKey(base)});
            }
            for (const auto &p : parties) {
                rows.rows.append({t.entityLabel, typeLabel + (typeLabel.isEmpty() ? QString() : QStringLiteral(" - ")) + p.first,
                                  QStringLiteral("O"), QStringLiteral("Commentaire"), doneTitle, rowKey(base)});
                rows.rows.append({dates, p.second, QString(), comment, completion, rowKey(base)});
            }
        }
    });
    if (readFailed(read))
        return false;
    sortOn(rows, 5);
    return finishRun(abandoned);
}

} // namespace Statistics

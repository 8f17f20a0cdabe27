// The counts per task type (both windows), and the leave list and counts per leave type of the
// resource window. Counts run over (task, linked entity, slice) triples, as the database
// groups them; the leave reports read only leave entries.

#include "statistics/reportengine.h"
#include "statistics/reportsupport.h"
#include "core/helpers/unshownrows.h"
#include "core/sharedstate.h"
#include "core/helpers/coderows.h"

namespace Statistics {

using namespace Support;

namespace {

// One grouped row: label, count, sum of days, sum of hours.
struct CountRow {
    QString label;
    // Kept as QVariant so that a null from the database is still a null when the row is written; a
    // null count is then shown as "0".
    QVariant count, days, hours;
};

// Reads a grouped statement and fills one row per group.
bool fillCounts(const Db::SqlStatement &st, const QString &openNoun, ResultList &rows, RunContext &ctx)
{
    // The groups are collected before the first row is added, so fillRows gets the complete set.
    // Both statements passed in also select a fifth column, an id or a code, which serves the
    // grouping and the order and is not read here.
    QVector<CountRow> groups;
    SharedSqlText = st;
    const ReadOutcome read = readRows(SharedSqlText, [&](const Db::RowView &r) {
        groups.append({r.text(0), r.value(1), r.value(2), r.value(3)});
        return true;
    });
    // Without an open statement no row is added. A read that breaks off later goes on instead: the
    // groups collected so far are still shown, and the last line settles the result from the read
    // outcome.
    if (read == ReadOutcome::OpenFailed) {
        showOpenFailure(openNoun);
        return false;
    }
    if (groups.isEmpty() && read == ReadOutcome::Ok)
        return true;
    const bool abandoned = fillRows(ctx, groups, [&](const CountRow &g) {
        rows.addRow(g.label, g.count.isNull() ? QStringLiteral("0") : QString::number(Db::Value::toInt(g.count)), AmountText(g.days),
                    AmountText(g.hours));
    });
    // The test of the read comes first: when it reports a failure, the && skips finishRun and the
    // method returns false.
    return !readFailed(read) && finishRun(abandoned);
}

} // namespace

// Assembles one statement and leaves the reading to fillCounts. The from literals end inside the
// where part, so the append calls must all come before the group by.
bool BuildTaskTypeStats(const Criteria &c, ResultList &rows, RunContext &ctx)
{
    startRun(ctx);
    const bool client = c.entity == Entity::Client;
    // A task with 2 resources and 3 slices of one day each joins to 6 rows, so it adds 6 to the
    // count and 6 to the days. With the clause narrowed to one of those resources it adds 3 and 3.
    Db::SqlStatement st("select t.libtache,count(t.libtache),sum(da.nbjours),sum(da.nbheures),t.noidtache ");
    if (!client)
        st.sql(QStringLiteral(" from qx_taches_desc d,qx_taches_ressources r,qx_taches_dates da,qx_taches t where "
                              " d.noid = r.noid  and d.noid = da.noid  and d.codeconge = '/'  and t.noidtache = d.noidtache "));
    else
        st.sql(QStringLiteral(" from qx_taches_desc d,qx_taches_clients c,qx_taches_dates da,qx_taches t,qx_societes s where "
                              " d.noid = c.noid  and c.noidsoc = s.noidsoc  and d.noid = da.noid  and d.codeconge = '/' "
                              " and t.noidtache = d.noidtache "));
    appendComment(st, c);
    if (!client)
        appendClause(st, entityClause(c, QStringLiteral("r.noidressource")));
    else
        appendClause(st, entityClause(c, QStringLiteral("s.noidsoc"), QStringLiteral("c.noidsoc")));
    appendCompany(st, c);
    appendProject(st, c);
    appendPeriod(st, c, QStringLiteral("da.datedeb"));
    appendState(st, c);
    // Grouping includes the type's id, so two task types with the same label stay two rows, and
    // the id puts them in a fixed order.
    st.sql(QStringLiteral(" group by d.noidtache,t.libtache,t.noidtache  order by t.libtache, t.noidtache "));
    return fillCounts(st, TaskTerms[1], rows, ctx);
}

bool BuildLeaveStats(const Criteria &c, ResultList &rows, RunContext &ctx)
{
    startRun(ctx);
    // Each entry under the one type its code names, however many types an older database holds
    // under equal codes.
    Db::SqlStatement st(QStringLiteral("select t.libelle,count(t.libelle),sum(da.nbjours),sum(da.nbheures),t.code "
                                       " from qx_taches_desc d,qx_taches_ressources r,qx_taches_dates da,qx_conges t where "
                                       " d.noid = r.noid  and d.noid = da.noid  and ")
                        + CodeRows::JoinOn(QStringLiteral("qx_conges"), QStringLiteral("t"), QStringLiteral("code"), QStringLiteral("d.codeconge"))
                        + QStringLiteral("  and d.codeconge <> '/' "));
    // Comment, entity and period are the criteria applied here; company, project and task state
    // have no effect on the leave counts.
    appendComment(st, c);
    appendClause(st, entityClause(c, QStringLiteral("r.noidressource")));
    appendPeriod(st, c, QStringLiteral("da.datedeb"));
    st.sql(QStringLiteral(" group by d.noidtache,t.libelle,t.code  order by t.libelle, t.code"));
    return fillCounts(st, TaskTerms[1], rows, ctx);
}

// Works in two reads: the entries first, then the labels of the leave types, joined in memory when
// the rows are written.
bool BuildLeaveList(const Criteria &c, ResultList &rows, RunContext &ctx)
{
    startRun(ctx);
    Db::SqlStatement st("select re.libelle,d.codeconge,da.nbjours,da.nbheures,da.datedeb,da.datefin,d.noid,da.noiddate "
                        " from qx_taches_desc d,qx_taches_ressources r,qx_taches_dates da,qx_ressources re where "
                        " d.noid = r.noid  and d.noid = da.noid  and r.noidressource = re.noid  and d.codeconge <> '/' ");
    appendComment(st, c);
    appendClause(st, entityClause(c, QStringLiteral("r.noidressource")));
    appendPeriod(st, c, QStringLiteral("da.datedeb"));
    st.sql(QStringLiteral(" order by da.datedeb,re.typeressource,re.libelle,re.noid,d.noid"));

    struct Entry {
        QString resource, code;
        QVariant days, hours;
        QDate startDay, endDay;
        int startSec = 0, endSec = 0;
    };
    QVector<Entry> entries;
    SharedSqlText = st;
    const ReadOutcome read = readRows(SharedSqlText, [&](const Db::RowView &r) {
        Entry e;
        e.resource = r.text(0);
        e.code = r.text(1);
        e.days = r.value(2);
        e.hours = r.value(3);
        // Both dates are read before either is tested, so the note below knows the state of both.
        // The entry is kept even when one could not be read.
        const bool startRead = r.dayTime(4, &e.startDay, &e.startSec), endRead = r.dayTime(5, &e.endDay, &e.endSec);
        if (!startRead || !endRead)
            UnshownRows::NoteDates(QStringLiteral("tâche %1, tranche %2").arg(r.toInt(6)).arg(r.toInt(7)), r, 4, startRead, endRead);
        entries.append(e);
        return true;
    });
    const QString noun = QStringLiteral("congés");
    if (read == ReadOutcome::OpenFailed) {
        showOpenFailure(noun);
        return false;
    }
    // With nothing to label, the second read is skipped.
    if (entries.isEmpty() && read == ReadOutcome::Ok)
        return true;

    // The leave labels, each entry's code matched as the database matches codes.
    CodeRows::Lookup<QString> labels;
    NestedSqlText = Db::SqlStatement(QStringLiteral("select code,libelle") + CodeRows::RankColumn(QStringLiteral("qx_conges"))
                                     + QStringLiteral(" from qx_conges"));
    // If the labels cannot be read the report ends with no row, even though the entries were read.
    if (!SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
            labels.add(r.text(0), int(r.toInt(2)), r.text(1));
            return true;
        })) {
        showLookupFailure(noun);
        showReadFailure(false);
        return false;
    }
    // An entry whose code has no label still gets its row, with a single space as the leave type.
    const bool abandoned = fillRows(ctx, entries, [&](const Entry &e) {
        rows.addRow(e.resource, labels.value(e.code, QStringLiteral(" ")), dayTimeText(e.startDay, e.startSec),
                    dayTimeText(e.endDay, e.endSec), AmountText(e.days), AmountText(e.hours));
    });
    return !readFailed(read) && finishRun(abandoned);
}

} // namespace Statistics

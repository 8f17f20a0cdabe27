// The cost reports: the cost and income lines of the tasks of the chosen resources or clients
// (charges, receipts or the balance), and the charge lines charged to the chosen resources;
// one row per line (per line and client in the client window), then a "Total :" row.
// Totals add the amounts as shown (cut to two decimals) in exact decimal.

#include "statistics/reportengine.h"
#include "statistics/reportsupport.h"
#include "core/helpers/general.h"
#include "core/helpers/unshownrows.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"

#include <QSet>
#include <algorithm>

namespace Statistics {

using namespace Support;

namespace {

enum class Mode { ResourceTasks, ClientTasks, ChargedResource };

} // namespace

namespace CostReports {

// A shown amount (a text of the result list) and the exact value it adds to the totals.
struct Money {
    ResultList::Text text;
    qint64 value = 0;
};

// One line of the main statement, its texts final, each a text of the result list.
struct CostRecord {
    ResultList::Text entityLabel; // client label, or the charged resource's label
    qint64 task = 0, type = 0;
    QDate day;
    ResultList::Text item, quantity;
    Money unit, total;
    qint64 lineResource = 0;     // client window
    qint64 line = 0;             // rgcout, client window
};

} // namespace CostReports
} // namespace Statistics

// A year's lines move as bytes when their list grows.
Q_DECLARE_TYPEINFO(Statistics::CostReports::CostRecord, Q_RELOCATABLE_TYPE);

namespace Statistics {

using CostReports::CostRecord;
using CostReports::Money;

namespace {

// The index a server reaches each line's task through: the primary key where it leads with the
// task number (one look-up), else the task number's own index (one in it, one in the table).
// Named, so that statistics not yet refreshed cannot turn it into a scan.
QString taskIndex()
{
    return Schema::PrimaryKeyLeadsWith(QStringLiteral("qx_taches_desc"), QStringLiteral("noid"))
               ? QStringLiteral(" force index (primary)")
               : QStringLiteral(" force index (ix_qx_taches_desc_noid)");
}

Db::SqlStatement fromWhere(Mode mode, int costKind, const Criteria &c)
{
    Db::SqlStatement st;
    switch (mode) {
    case Mode::ResourceTasks:
        // The period's lines lead, each task then found by its number, as the bare lines are
        // read: left to choose, both engines read every task and look up its lines, for the
        // leave code's sake. The order is fixed by a cross join on SQLite ("+" keeps it from
        // reaching the tasks by their leave code), the lines first: with the cost items first,
        // the file builds an index of the lines by item at every run. On MariaDB a straight
        // join, the few cost items held beside the lines as they are read, and the task index
        // named.
        if (SharedDatabase->kind() == Db::BackendKind::MySql)
            st.sql(QStringLiteral(" from qx_couts c straight_join qx_taches_couts tc straight_join qx_taches_desc d") + taskIndex()
                   + QStringLiteral(" where  d.noid = tc.noidtache  and tc.noidcout = c.noid  and d.codeconge = '/' "));
        else
            st.sql(QStringLiteral(" from qx_taches_couts tc cross join qx_couts c cross join qx_taches_desc d where "
                                  " d.noid = tc.noidtache  and tc.noidcout = c.noid  and +d.codeconge = '/' "));
        break;
    case Mode::ClientTasks:
        // Every client of the list, on a server: the lines lead as in the resource window, each
        // then finding its task, the task's clients and their rows by number (the list only
        // filters). Left to choose, the server walks the clients and finds their tasks through
        // the links by client, half as long again over a long list.
        if (SharedDatabase->kind() == Db::BackendKind::MySql && c.entityChoiceIndex == 1 && !c.entityCodes.isEmpty()
            && c.company.isEmpty())
            st.sql(QStringLiteral(" from qx_couts c straight_join qx_taches_couts tc straight_join qx_taches_desc d") + taskIndex()
                   + QStringLiteral(" straight_join qx_taches_clients cl force index (ix_qx_taches_clients_noid_noidsoc)"
                                    " straight_join qx_societes s where "));
        else
            st.sql(QStringLiteral(" from qx_taches_desc d,qx_taches_couts tc,qx_couts c,qx_societes s,qx_taches_clients cl where "));
        st.sql(QStringLiteral(" d.noid = tc.noidtache  and tc.noidcout = c.noid  and d.noid = cl.noid  and cl.noidsoc = s.noidsoc "
                              " and d.codeconge = '/' "));
        break;
    case Mode::ChargedResource:
        st.sql(QStringLiteral(" from qx_taches_desc d,qx_taches_couts tc,qx_couts c,qx_ressources re where "
                              " d.noid = tc.noidtache  and tc.noidressource = re.noid  and tc.noidcout = c.noid "
                              " and d.codeconge = '/' "));
        break;
    }
    if (costKind != -1 || mode == Mode::ChargedResource)
        st.sql(QStringLiteral(" and c.typecout = ")).integer(costKind);
    appendComment(st, c);
    // The resources of the tasks are chosen once the links are read (ChosenResources).
    switch (mode) {
    case Mode::ResourceTasks:
        break;
    case Mode::ClientTasks:
        appendClause(st, entityClause(c, QStringLiteral("s.noidsoc")));
        appendCompany(st, c);
        break;
    case Mode::ChargedResource:
        appendClause(st, entityClause(c, QStringLiteral("tc.noidressource")));
        break;
    }
    appendProject(st, c);
    appendPeriod(st, c, QStringLiteral("tc.datecout"));
    appendState(st, c);
    return st;
}

// The resource choice of the resource window on the lines of the tasks linked to a chosen
// resource (a link stored to a resource without a row counts): the entity chosen (none for an
// index outside the list) or every entity of the list; no choice when the list is empty.
class ChosenResources {
public:
    explicit ChosenResources(const Criteria &c)
    {
        if (c.entityChoiceIndex != 1) {
            const int i = c.entityChoiceIndex - 2;
            m_codes = {i >= 0 && i < c.entityCodes.size() ? c.entityCodes[i] : -1};
        } else {
            m_codes = c.entityCodes;
            m_all = m_codes.isEmpty();
        }
        std::sort(m_codes.begin(), m_codes.end());
    }
    bool all() const { return m_all; }
    // The tasks' links as stored (sorted, kept alive while this is used).
    void setLinks(const QVector<StoredLink> &links)
    {
        m_links = &links;
        m_runs.build(links, taskOf);
    }
    // Whether a task has a link to a chosen resource.
    bool hasChosen(qint64 task) const
    {
        const auto [b, e] = m_runs.find(*m_links, task, taskOf);
        for (int l = b; l != e; ++l)
            if (std::binary_search(m_codes.cbegin(), m_codes.cend(), (*m_links)[l].second))
                return true;
        return false;
    }

private:
    static qint64 taskOf(const StoredLink &l) { return l.first; }
    QVector<qint64> m_codes;
    bool m_all = false;
    const QVector<StoredLink> *m_links = nullptr;
    NumberRuns m_runs;
};

// The lines, in no order: they are shown by "tc.datecout,tc.noidtache,tc.rgcout" (a resource's
// tasks), "tc.datecout,s.libsoc,tc.noidtache,tc.rgcout,s.noidsoc" (a client's) or
// "tc.datecout,re.typeressource,re.libelle,tc.noidtache,tc.rgcout" (the charged resource's), which
// the records are put in once read (lineOrder); lines of one date thus come in line order on both
// back-ends.
Db::SqlStatement mainStatement(Mode mode, int costKind, const Criteria &c)
{
    Db::SqlStatement st;
    switch (mode) {
    case Mode::ResourceTasks:
        st.sql(QStringLiteral("select d.noid,d.noidtache,tc.datecout,tc.nbunitcout,tc.mtunitcout,tc.mttotcout,c.libcout,c.typecout,"
                              "tc.rgcout "));
        break;
    case Mode::ClientTasks:
        st.sql(QStringLiteral("select s.typesoc,s.libsoc,s.sexecont,s.nomcont,s.prenomcont,"
                              " d.noid,d.noidtache,tc.datecout,tc.nbunitcout,tc.mtunitcout,tc.mttotcout,c.libcout,c.typecout,"
                              "tc.noidressource,tc.rgcout,s.noidsoc "));
        break;
    case Mode::ChargedResource:
        st.sql(QStringLiteral("select re.libelle,d.noid,d.noidtache,tc.datecout,tc.nbunitcout,tc.mtunitcout,tc.mttotcout,c.libcout,"
                              "c.typecout,re.typeressource,re.noid,tc.rgcout "));
        break;
    }
    st.append(fromWhere(mode, costKind, c));
    return st;
}

// The entities of a mode's main statement and the columns it shows them in the order of.
StatementOrder lineOrder(Mode mode)
{
    switch (mode) {
    case Mode::ClientTasks: return StatementOrder(QStringLiteral("qx_societes"), QStringLiteral("noidsoc"), {QStringLiteral("libsoc")});
    case Mode::ChargedResource:
        return StatementOrder(QStringLiteral("qx_ressources"), QStringLiteral("noid"), {QStringLiteral("typeressource"), QStringLiteral("libelle")});
    case Mode::ResourceTasks: break;
    }
    return StatementOrder();
}

// A shown amount: the stored value (null as 0) with the balance's sign, cut to two decimals.
QString shownAmount(const QVariant &value, bool negate)
{
    QString text = NumberText(value);
    if (negate && MoneyFromText(text) != 0)
        text = text.startsWith(QLatin1Char('-')) ? text.mid(1) : QStringLiteral("-") + text;
    return General::FormatDecimalText(2, text);
}

QString quantityText(const QVariant &value)
{
    QString t = NumberText(value);
    t.replace(QLatin1Char('.'), General::RegionalDecimalSeparator());
    return t;
}

// Each distinct stored amount (and sign), quantity and text of a run written once, into the
// result list, for all the rows that show it.
struct CostTexts {
    explicit CostTexts(ResultList &rows) : rows(rows) {}
    ResultList &rows;
    ValueMemo<Money> amounts[2]; // as stored, negated
    ValueMemo<ResultList::Text> quantities;
    RowMemo<ResultList::Text> labels;

    ResultList::Text add(const QString &text) { return text.isNull() ? ResultList::Text() : rows.add(text); }
    Money amount(const QVariant &v, bool negate)
    {
        return amounts[negate].get(v, [&] {
            const QString text = shownAmount(v, negate);
            return Money{add(text), MoneyFromText(text)};
        });
    }
    ResultList::Text quantity(const QVariant &v)
    {
        return quantities.get(v, [&] { return add(quantityText(v)); });
    }
    template <class Make>
    ResultList::Text label(const Db::RowView &r, std::initializer_list<int> columns, Make make)
    {
        return labels.get(r, columns, [&] { return add(make()); });
    }
};

bool buildCosts(Mode mode, int costKind, const Criteria &c, ResultList &rows, RunContext &ctx)
{
    startRun(ctx);
    QVector<CostRecord> records;
    CostTexts texts(rows);
    StatementOrder order = lineOrder(mode);
    QVector<ResultList::Text> labels; // by entity
    SharedSqlText = mainStatement(mode, costKind, c);
    const ReadOutcome read = readRows(SharedSqlText, [&](const Db::RowView &r) {
        CostRecord &l = records.emplaceBack();
        int i = 0, entity = -1;
        bool made = false;
        if (mode == Mode::ClientTasks) {
            entity = order.entity(r, {0, 1, 2, 3, 4, 15}, {1}, 15, &made);
            if (made)
                labels.append(texts.add(ClientRowLabel(r.toInt(0), r.text(1), r.value(2), r.text(3), r.text(4))));
            i = 5;
        } else if (mode == Mode::ChargedResource) {
            entity = order.entity(r, {0, 9, 10}, {9, 0}, 10, &made);
            if (made)
                labels.append(texts.add(r.text(0)));
            i = 1;
        }
        if (entity >= 0)
            l.entityLabel = labels[entity];
        l.task = r.toInt(i);
        // The task's number, then the line's (and the client's).
        const int lineColumn = mode == Mode::ClientTasks ? i + 9 : mode == Mode::ResourceTasks ? i + 8 : i + 10;
        if (mode == Mode::ClientTasks)
            order.add(r, i + 2, entity, l.task, r.toInt(lineColumn), r.toInt(i + 10));
        else
            order.add(r, i + 2, entity, l.task, r.toInt(lineColumn));
        l.type = r.toInt(i + 1);
        int seconds = 0;
        // A line whose date is no date is shown with an empty date, and told (a null date is
        // one the line was saved without).
        if (!r.dayTime(i + 2, &l.day, &seconds) && !r.isNull(i + 2))
            UnshownRows::Note(QStringLiteral("tâche %1, ligne de coût %2").arg(l.task).arg(r.toInt(lineColumn)),
                              QStringLiteral("sa date ") + UnshownRows::NotADate(r.text(i + 2)));
        // In the balance a charge reads negative.
        const bool negate = mode != Mode::ChargedResource && costKind == -1 && r.toInt(i + 7) == 1;
        l.quantity = texts.quantity(r.value(i + 3));
        l.unit = texts.amount(r.value(i + 4), negate);
        l.total = texts.amount(r.value(i + 5), negate);
        l.item = texts.label(r, {i + 6}, [&r, i] { return r.text(i + 6); });
        if (mode == Mode::ClientTasks) {
            l.lineResource = r.toInt(i + 8);
            l.line = r.toInt(i + 9);
        }
        return true;
    });
    if (read == ReadOutcome::OpenFailed) {
        showOpenFailure(TaskTerms[1]);
        return false;
    }
    if (records.isEmpty() && read == ReadOutcome::Ok)
        return true;
    if (!order.readPlaces(mode == Mode::ClientTasks ? QStringLiteral("clients") : ResourceTerms[1], false))
        return false;
    order.apply(records);

    QHash<qint64, QString> types;
    QVector<qint64> numbers;
    numbers.reserve(records.size());
    for (const CostRecord &l : records)
        numbers.append(l.task);
    const TaskNumbers tasks(std::move(numbers));
    TaskLinks<LinkedClient> clients;
    TaskLinks<LinkedResource> resources;
    QVector<StoredLink> stored;
    QHash<qint64, QString> lineResources;
    if (!readTaskTypes(types)
        || (mode != Mode::ChargedResource && !readTaskResources(tasks, resources, false, mode == Mode::ResourceTasks ? &stored : nullptr)))
        return false;
    if (mode == Mode::ResourceTasks) {
        ChosenResources chosen(c);
        if (!chosen.all()) {
            chosen.setLinks(stored);
            records.erase(std::remove_if(records.begin(), records.end(),
                                         [&](const CostRecord &l) { return !chosen.hasChosen(l.task); }),
                          records.end());
            if (records.isEmpty() && read == ReadOutcome::Ok)
                return true;
        }
    }
    if (mode != Mode::ClientTasks && !readTaskClients(tasks, clients, false))
        return false;
    if (mode == Mode::ClientTasks) {
        NestedSqlText = Db::SqlStatement("select le.noid,le.libelle from qx_ressources le where le.noid in (select tc2.noidressource"
                                         " from qx_taches_couts tc2 where 1 = 1 ");
        appendPeriod(NestedSqlText, c, QStringLiteral("tc2.datecout"));
        NestedSqlText.sql(QStringLiteral(")"));
        if (!SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
                if (!lineResources.contains(r.toInt(0)))
                    lineResources.insert(r.toInt(0), r.text(1));
                return true;
            })) {
            showLookupFailure(ResourceTerms[1]);
            showReadFailure(false);
            return false;
        }
    }

    const QString none = QStringLiteral(" ");
    qint64 unitTotal = 0, lineTotal = 0;
    // A line linked to two chosen clients is listed under each, and counted once in the total.
    QSet<QPair<qint64, qint64>> counted;
    rows.reserve(records.size() + 1, 8);
    SharedTexts shared(rows);
    PartyNames<LinkedResource> resourceNames(rows, resources, ResultList::Text());
    PartyNames<LinkedClient> clientNames(rows, clients, shared(none));
    // The lines come by their date: each day's text is written once for its lines.
    QDate shownDay;
    ResultList::Text shownDayText;
    bool dayShown = false;
    const bool abandoned = fillRows(ctx, records, [&](const CostRecord &l) {
        if (l.day != shownDay || !dayShown) {
            shownDay = l.day;
            shownDayText = texts.add(dayText(l.day));
            dayShown = true;
        }
        ResultList::Text first, third;
        switch (mode) {
        case Mode::ResourceTasks:
            first = resourceNames.of(l.task);
            third = clientNames.of(l.task);
            break;
        case Mode::ClientTasks:
            first = l.entityLabel;
            third = shared(l.lineResource != 0 ? lineResources.value(l.lineResource, none) : resources.names(l.task, none));
            break;
        case Mode::ChargedResource:
            first = l.entityLabel;
            third = clientNames.of(l.task);
            break;
        }
        rows.addRow(first, shared(taskTypeLabel(types, l.type)), third, shownDayText, l.item, l.quantity, l.unit.text, l.total.text);
        if (mode != Mode::ClientTasks || !counted.contains({l.task, l.line})) {
            if (mode == Mode::ClientTasks)
                counted.insert({l.task, l.line});
            unitTotal += l.unit.value;
            lineTotal += l.total.value;
        }
    });
    if (readFailed(read))
        return false;
    rows.addRow(QString(), QString(), QString(), QString(), QString(), QStringLiteral("Total :"), MoneyText(unitTotal),
                MoneyText(lineTotal));
    return finishRun(abandoned);
}

} // namespace

bool BuildCostReport(int costKind, const Criteria &c, ResultList &rows, RunContext &ctx)
{
    return buildCosts(c.entity == Entity::Client ? Mode::ClientTasks : Mode::ResourceTasks, costKind, c, rows, ctx);
}

bool BuildCostList(int costKind, const Criteria &c, ResultList &rows, RunContext &ctx)
{
    return buildCosts(Mode::ChargedResource, costKind, c, rows, ctx);
}

} // namespace Statistics

#include "statistics/reportengine.h"
#include "statistics/reportsupport.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

#include <QTime>
#include <algorithm>
#include <cmath>

namespace Statistics {

QColor GaugeColourAt(double x, int width)
{
    const double f = width > 0 ? x / width : 0;
    auto channel = [f](int start, int span) { return qBound(0, int(std::lround(start + span * f)), 255); };
    return QColor(channel(255, 0), channel(255, -255), channel(0, 128));
}

ReportKind KindOf(Entity entity, int i)
{
    if (entity == Entity::Resource) {
        static const ReportKind kinds[] = {ReportKind::TaskList,   ReportKind::TaskDetail,   ReportKind::CostList,
                                           ReportKind::TaskTypeStats, ReportKind::LeaveList, ReportKind::LeaveStats,
                                           ReportKind::CostCharges, ReportKind::CostReceipts, ReportKind::CostBalance};
        return i >= 0 && i < 9 ? kinds[i] : ReportKind::None;
    }
    static const ReportKind kinds[] = {ReportKind::TaskList, ReportKind::TaskDetail, ReportKind::TaskTypeStats,
                                       ReportKind::CostCharges, ReportKind::CostReceipts, ReportKind::CostBalance};
    return i >= 0 && i < 6 ? kinds[i] : ReportKind::None;
}

bool RunReport(ReportKind kind, const Criteria &c, ResultList &rows, RunContext &ctx)
{
    rows.clear();
    const bool client = c.entity == Entity::Client;
    switch (kind) {
    case ReportKind::None: return true;
    case ReportKind::TaskList: return BuildTaskList(c, rows, ctx);
    case ReportKind::TaskDetail: return BuildTaskDetail(c, rows, ctx);
    case ReportKind::TaskTypeStats: return BuildTaskTypeStats(c, rows, ctx);
    case ReportKind::CostCharges: return BuildCostReport(1, c, rows, ctx);
    case ReportKind::CostReceipts: return BuildCostReport(0, c, rows, ctx);
    case ReportKind::CostBalance: return BuildCostReport(-1, c, rows, ctx);
    // The resource window's own kinds.
    case ReportKind::CostList: return client || BuildCostList(1, c, rows, ctx);
    case ReportKind::LeaveList: return client || BuildLeaveList(c, rows, ctx);
    case ReportKind::LeaveStats: return client || BuildLeaveStats(c, rows, ctx);
    }
    return true;
}

// --- Texts ---------------------------------------------------------------------------------

QString NumberText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("0");
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return QStringLiteral("0");
        // 15 significant digits, so that 0.7 + 0.1 reads "0.8" before the cut.
        QString s = QString::number(d, 'g', 15);
        if (s.contains(QLatin1Char('e'))) {
            const int intDigits = d == 0 ? 1 : qMax(1, int(std::floor(std::log10(std::fabs(d)))) + 1);
            s = QString::number(d, 'f', qBound(0, 15 - intDigits, 15));
        }
        return s;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString s = v.toString().trimmed();
        return s.isEmpty() ? QStringLiteral("0") : s;
    }
    default:
        return QString::number(v.toLongLong());
    }
}

QString AmountText(const QVariant &v) { return General::FormatDecimalText(2, NumberText(v)); }

qint64 MoneyFromText(const QString &text)
{
    const QString t = text.trimmed();
    bool negative = false;
    qint64 whole = 0, fraction = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (QChar ch : t) {
        if (ch == QLatin1Char('-')) {
            negative = true;
        } else if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) {
            inFraction = true;
        } else if (ch.isDigit()) {
            const int d = ch.digitValue();
            if (!inFraction) {
                if (whole < 100000000000000LL)
                    whole = whole * 10 + d;
            } else if (fractionDigits < 4) {
                fraction = fraction * 10 + d;
                ++fractionDigits;
            }
        }
    }
    for (; fractionDigits < 4; ++fractionDigits)
        fraction *= 10;
    const qint64 v = whole * 10000 + fraction;
    return negative ? -v : v;
}

QString MoneyText(qint64 v)
{
    const bool negative = v < 0;
    const quint64 a = negative ? quint64(-(v + 1)) + 1 : quint64(v);
    const QString text = (negative ? QStringLiteral("-") : QString()) + QString::number(a / 10000) + QLatin1Char('.')
                         + QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0'));
    return General::FormatDecimalText(2, text);
}

QString ClientRowLabel(qint64 typesoc, const QString &libsoc, const QVariant &sexecont, const QString &nomcont,
                       const QString &prenomcont)
{
    if (typesoc != 1)
        return libsoc;
    const QString slash = QStringLiteral("/");
    if (nomcont == slash && prenomcont == slash)
        return QStringLiteral("????");
    const qint64 sex = sexecont.isNull() ? 0 : sexecont.toLongLong();
    QString label = Civilities[0][sex == 1 ? 1 : sex == 2 ? 2 : 0];
    if (nomcont == slash)
        return label + QLatin1Char(' ') + prenomcont;
    if (prenomcont == slash)
        return label + QLatin1Char(' ') + nomcont;
    return label + QLatin1Char(' ') + nomcont + QLatin1Char(' ') + prenomcont;
}

QString TaskClientName(qint64 typesoc, const QString &libsoc, const QString &nomcont, const QString &prenomcont)
{
    if (typesoc != 1)
        return libsoc;
    const bool hasName = General::NormalizeSqlText(nomcont) != QLatin1String("/");
    const bool hasFirst = General::NormalizeSqlText(prenomcont) != QLatin1String("/");
    if (hasName && hasFirst)
        return nomcont + QLatin1Char(' ') + prenomcont;
    if (hasName)
        return nomcont;
    if (hasFirst)
        return prenomcont;
    return QStringLiteral("?");
}

// --- Support -------------------------------------------------------------------------------

namespace Support {

void appendComment(Db::SqlStatement &st, const Criteria &c)
{
    const QString pattern = General::NormalizeSqlText(c.commentLike);
    if (pattern == QLatin1String("/"))
        return;
    st.sql(QStringLiteral(" and d.commentaire like ")).rawText(LikeWildcard + pattern + LikeWildcard).sql(QStringLiteral(" "));
}

Db::SqlStatement entityClause(const Criteria &c, const QString &column, const QString &allColumn, const QString &emptyForm)
{
    Db::SqlStatement s;
    if (c.entityChoiceIndex != 1) {
        const int i = c.entityChoiceIndex - 2;
        // An index outside the list chooses nothing.
        s.sql(QLatin1Char(' ') + column + QStringLiteral(" = ")).integer(i >= 0 && i < c.entityCodes.size() ? c.entityCodes[i] : -1);
        return s;
    }
    if (c.entityCodes.isEmpty())
        return Db::SqlStatement(emptyForm);
    // The list only filters: "+" keeps the file's planner from driving the join by it, which
    // loops over every entity of a long list.
    s.sql(QStringLiteral(" +") + (allColumn.isEmpty() ? column : allColumn) + QStringLiteral(" in ")).inList(c.entityCodes);
    return s;
}

void appendClause(Db::SqlStatement &st, const Db::SqlStatement &clause)
{
    if (!clause.isEmpty())
        st.sql(QStringLiteral(" and ")).append(clause);
}

void appendCompany(Db::SqlStatement &st, const Criteria &c)
{
    if (c.entity == Entity::Client && !c.company.isEmpty())
        st.sql(QStringLiteral(" and s.libsoc = ")).text(c.company);
}

void appendProject(Db::SqlStatement &st, const Criteria &c)
{
    if (!c.projectCode.isEmpty())
        st.sql(QStringLiteral(" and d.codeprojet = ")).text(c.projectCode).sql(QStringLiteral(" "));
}

namespace {
QDateTime endBound(const QDate &to) { return QDateTime(to, QTime(23, 59, 59)); }
}

void appendPeriod(Db::SqlStatement &st, const Criteria &c, const QString &column)
{
    if (c.from.isValid())
        st.sql(QStringLiteral(" and ") + column + QStringLiteral(" >= ")).date(c.from);
    if (c.to.isValid())
        st.sql(QStringLiteral(" and ") + column + QStringLiteral(" <= ")).date(endBound(c.to));
}

Db::SqlStatement tasksOfPeriod(const Criteria &c)
{
    Db::SqlStatement s("select da2.noid from qx_taches_dates da2 where 1 = 1 ");
    appendPeriod(s, c, QStringLiteral("da2.datedeb"));
    s.sql(QStringLiteral(" union select d2.noid from qx_taches_desc d2 where d2.noidper > 0 and (d2.origine is null or d2.origine = 1)"));
    return s;
}

Db::SqlStatement periodicMasters()
{
    return Db::SqlStatement("select d3.noidper from qx_taches_desc d3 where d3.noidper > 0 and (d3.origine is null or d3.origine = 1)");
}

void appendPeriodOrMaster(Db::SqlStatement &st, const Criteria &c)
{
    // Occurrences moved alone (origine other than 1) are not masters: they are listed only when
    // their own slice starts in the period.
    st.sql(QStringLiteral(" and ((da.datedeb >= ")).date(c.from).sql(QStringLiteral(" and da.datedeb <= ")).date(endBound(c.to));
    st.sql(QStringLiteral(") or (d.noidper > 0 and (d.origine is null or d.origine = 1)))"));
}

void appendState(Db::SqlStatement &st, const Criteria &c)
{
    if (c.taskState == 1)
        st.sql(QStringLiteral(" and d.effect = 1"));
    else if (c.taskState > 1 || c.taskState < 0)
        st.sql(QStringLiteral(" and (d.effect = 0 or d.effect is null)"));
}

ReadOutcome readRows(const Db::SqlStatement &st, const Db::RowHandler &handler)
{
    bool any = false;
    SharedDatabase->clearError();
    const bool ok = SharedDatabase->queryRows(st, [&](const Db::RowView &r) {
        any = true;
        return handler(r);
    });
    if (ok)
        return ReadOutcome::Ok;
    return any ? ReadOutcome::ReadFailed : ReadOutcome::OpenFailed;
}

void showOpenFailure(const QString &noun)
{
    Msg::MsgBox(SharedDatabase->lastError().description, Msg::Ok);
    SharedDatabase->clearError();
    showLookupFailure(noun);
}

void showReadFailure(bool withDescription)
{
    QString text = QStringLiteral("Erreur lors de la lecture des données");
    if (withDescription && SharedDatabase->hasError())
        text += QStringLiteral("\r\n") + SharedDatabase->lastError().description;
    SharedDatabase->clearError();
    Msg::MsgBox(text, Msg::Critical, QStringLiteral("Erreur"));
}

void showLookupFailure(const QString &noun)
{
    Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des ") + noun, Msg::Critical, QStringLiteral("Erreur"));
}

void showAbandon() { Msg::MsgBox(QStringLiteral("Abandon du traitement"), Msg::Information, QStringLiteral("Abandon")); }

namespace {
bool lookupRead(bool ok, const QString &noun, bool withDescription)
{
    if (!ok) {
        showLookupFailure(noun);
        showReadFailure(withDescription);
    }
    return ok;
}
} // namespace

bool readTaskTypes(QHash<qint64, QString> &labels, bool withDescription)
{
    labels.clear();
    NestedSqlText = Db::SqlStatement("select noidtache,libtache from qx_taches");
    const bool ok = SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
        const qint64 k = r.toInt(0);
        if (!labels.contains(k))
            labels.insert(k, r.text(1));
        return true;
    });
    return lookupRead(ok, TaskTerms[1], withDescription);
}

QString taskTypeLabel(const QHash<qint64, QString> &labels, qint64 type)
{
    if (type == 0)
        return QStringLiteral(" ");
    const auto it = labels.constFind(type);
    return it == labels.constEnd() ? QStringLiteral(" ") : *it;
}

namespace {
// Each task's records in number order, a number once (a link stored twice counts once).
template <class Linked>
void orderByNumber(QHash<qint64, QVector<Linked>> &byTask, qint64 Linked::*number)
{
    for (QVector<Linked> &v : byTask) {
        std::stable_sort(v.begin(), v.end(), [number](const Linked &a, const Linked &b) { return a.*number < b.*number; });
        v.erase(std::unique(v.begin(), v.end(), [number](const Linked &a, const Linked &b) { return a.*number == b.*number; }),
                v.end());
    }
}
} // namespace

bool readTaskClients(const Db::SqlStatement &tasks, QHash<qint64, QVector<LinkedClient>> &out, bool withDescription)
{
    out.clear();
    NestedSqlText = Db::SqlStatement("select lk.noid,ls.noidsoc,ls.libsoc,ls.typesoc,ls.nomcont,ls.prenomcont,"
                                     " ls.adrsoc,ls.adrcompsoc,ls.cpsoc,ls.villesoc,ls.telsoc,ls.mobsoc"
                                     " from qx_taches_clients lk,qx_societes ls where lk.noidsoc = ls.noidsoc and lk.noid in (");
    NestedSqlText.append(tasks).sql(QStringLiteral(")"));
    const bool ok = SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
        LinkedClient l;
        l.noidsoc = r.toInt(1);
        l.libsoc = r.text(2);
        l.typesoc = r.toInt(3);
        l.nomcont = r.text(4);
        l.prenomcont = r.text(5);
        l.adrsoc = r.text(6);
        l.adrcompsoc = r.text(7);
        l.cpsoc = r.text(8);
        l.villesoc = r.text(9);
        l.telsoc = r.text(10);
        l.mobsoc = r.text(11);
        out[r.toInt(0)].append(l);
        return true;
    });
    orderByNumber(out, &LinkedClient::noidsoc);
    return lookupRead(ok, QStringLiteral("clients"), withDescription);
}

bool readTaskResources(const Db::SqlStatement &tasks, QHash<qint64, QVector<LinkedResource>> &out, bool withDescription)
{
    out.clear();
    NestedSqlText = Db::SqlStatement("select lk.noid,le.noid,le.libelle,le.telressource,le.mobressource"
                                     " from qx_taches_ressources lk,qx_ressources le where lk.noidressource = le.noid and lk.noid in (");
    NestedSqlText.append(tasks).sql(QStringLiteral(")"));
    const bool ok = SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
        LinkedResource l;
        l.noid = r.toInt(1);
        l.libelle = r.text(2);
        l.telressource = r.text(3);
        l.mobressource = r.text(4);
        out[r.toInt(0)].append(l);
        return true;
    });
    orderByNumber(out, &LinkedResource::noid);
    return lookupRead(ok, ResourceTerms[1], withDescription);
}

QString clientNames(const QVector<LinkedClient> &clients)
{
    QStringList names;
    for (const LinkedClient &l : clients)
        names << TaskClientName(l.typesoc, l.libsoc, l.nomcont, l.prenomcont);
    return names.isEmpty() ? QStringLiteral(" ") : names.join(QLatin1Char(','));
}

QString resourceLabels(const QVector<LinkedResource> &resources, const QString &none)
{
    QStringList labels;
    for (const LinkedResource &l : resources)
        labels << l.libelle;
    return labels.isEmpty() ? none : labels.join(QLatin1Char(','));
}

QString dayTimeText(const QDate &day, int seconds)
{
    if (!day.isValid())
        return QString();
    return day.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
           + QStringLiteral("%1:%2").arg(seconds / 3600, 2, 10, QLatin1Char('0')).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

QString sortKey(const QDate &day, int seconds)
{
    if (!day.isValid())
        return QString();
    return day.toString(QStringLiteral("yyyyMMdd"))
           + QStringLiteral("%1%2").arg(seconds / 3600, 2, 10, QLatin1Char('0')).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

Gauge::Gauge(RunContext &context, qint64 rows) : m_context(context)
{
    m_step = rows > 0 ? double(context.gaugeWidth()) / double(rows) : 0;
}

void Gauge::advance()
{
    m_current += m_step;
    if (std::floor(m_current) != std::floor(m_drawn)) {
        m_context.drawGauge(m_drawn, m_current);
        m_drawn = m_current;
    }
}

void startRun(RunContext &context)
{
    SharedDatabase->clearError();
    context.clearGauge();
    context.letEventsRun();
}

void prepareRows(RunContext &context)
{
    context.setStatus(QStringLiteral("Préparation des données"));
    context.letEventsRun();
}

bool readFailed(ReadOutcome read, bool withDescription)
{
    if (read != ReadOutcome::ReadFailed)
        return false;
    showReadFailure(withDescription);
    return true;
}

bool finishRun(bool abandoned)
{
    if (abandoned)
        showAbandon();
    return true;
}

} // namespace Support
} // namespace Statistics

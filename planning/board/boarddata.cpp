#include "planning/board/boarddata.h"
#include "planning/board/bartexts.h"
#include "planning/board/prospects.h"
#include "core/clock.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

namespace BoardData {

namespace {

struct CatalogueEntry {
    QString label;
    qint64 back = 0, text = 0;
    bool hasBack = false, hasText = false;
};

struct LinkedClient {
    qint64 noidsoc = 0;
    qint64 typesoc = 0;
    QString libsoc, nomcont, prenomcont, adrsoc, cpsoc, villesoc;
    QVariant sexecont, noidzone;
    QVariant back, text;
};

struct LinkedResource {
    qint64 noid = 0;
    QString libelle, adr, cp, ville;
    QVariant back, text;
};

// Codes compare as the database does: trimmed, without regard to case.
QString codeKey(const QString &code)
{
    const QString t = code.trimmed();
    return (t.isEmpty() ? QStringLiteral("/") : t).toCaseFolded();
}

// One read of a small catalogue into a map; the first row of a key counts. A failed read
// leaves the map empty, as a failed look-up would.
template <typename KeyFn>
QHash<QString, CatalogueEntry> readCatalogue(const char *sql, KeyFn key, bool withColours)
{
    QHash<QString, CatalogueEntry> map;
    NestedSqlText = Db::SqlStatement(sql);
    Db::Recordset rs;
    if (!SharedDatabase->query(NestedSqlText, rs)) {
        SharedDatabase->clearError();
        return map;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString k = key(rs);
        if (map.contains(k))
            continue;
        CatalogueEntry e;
        e.label = rs.text(1);
        if (withColours) {
            e.hasBack = !rs.isNull(2);
            e.back = rs.toInt(2);
            e.hasText = !rs.isNull(3);
            e.text = rs.toInt(3);
        }
        map.insert(k, e);
    }
    return map;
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

void setDateTexts(const BoardBar &b, BarTextPieces &p)
{
    p.StartDateText = QStringLiteral("Début : ") + BoardDateText(b.start.date()) + QLatin1Char(' ') + BoardTimeText(b.start.time());
    p.EndDateText = QStringLiteral("Fin : ") + BoardDateText(b.shownEndDate()) + QLatin1Char(' ') + b.shownEndTime();
}

// Slice bounds repeat (round hours of a few weeks): each distinct text is decoded once.
QDateTime readDateTime(const Db::Recordset &rs, int column, QHash<QString, QDateTime> &cache)
{
    const QVariant v = rs.value(column);
    if (v.typeId() != QMetaType::QString)
        return Db::DateCodec::decode(v);
    const QString s = v.toString();
    const auto hit = cache.constFind(s);
    if (hit != cache.constEnd())
        return *hit;
    return *cache.insert(s, Db::DateCodec::decode(v));
}

// The tasks that touch the period (or are periodic masters), as a sub-query of task numbers.
Db::SqlStatement taskSubquery(const QDate &from, const QDate &to)
{
    Db::SqlStatement s("select d2.noid from qx_taches_desc d2,qx_taches_dates t2 where d2.noid = t2.noid ");
    s.append(BoardPeriodTest(from, to, QStringLiteral("d2"), QStringLiteral("t2")));
    return s;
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

Db::SqlStatement mainStatement(const BoardState &state, const QDate &from, const QDate &to)
{
    const BoardFilterClauses &c = state.clauses;
    const bool clientJoin = !c.ClientTypeClause.isEmpty() || !c.SectorClause.isEmpty() || !c.StepClientList.isEmpty()
                            || !c.ZoneClause.isEmpty() || !c.CompanyClause.isEmpty();
    const bool resourceJoin = !c.ResourceTypeClause.isEmpty() || !c.ResourceClause.isEmpty();
    Db::SqlStatement st;
    switch (state.BoardPresentation) {
    case 1:
        st.sql(QStringLiteral("select distinct d.noid as nntache,c.noidsoc,'//',t.datedeb,t.datefin,"));
        st.sql(QLatin1String(SelectedFields));
        st.sql(QStringLiteral("s.noidzone as noidzone,t.nbjours, t.nbheures,d.blocadm "
                              " from qx_taches_desc d,qx_taches_dates t,qx_taches_clients c,qx_societes s "
                              " where d.noid = t.noid  and d.noid = c.noid  and c.noidsoc = s.noidsoc "));
        appendClauses(st, {&c.ClientTypeClause, &c.SectorClause, &c.CompanyClause});
        if (resourceJoin)
            appendResourceExists(st, c);
        appendClauses(st, {&c.TaskTypeClause, &c.ProjectClause, &c.ZoneClause, &c.UrgencyClause, &c.DoneStateClause});
        st.append(BoardPeriodTest(from, to));
        st.sql(QStringLiteral(" order by c.noidsoc,d.noid,t.datedeb"));
        break;
    case 2:
        st.sql(QStringLiteral("select distinct d.noid as nntache,d.noidtache as lid,'//',t.datedeb,t.datefin,"));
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
        st.append(BoardPeriodTest(from, to));
        st.sql(QStringLiteral(" order by d.noidtache,d.noid,t.datedeb"));
        break;
    default:
        st.sql(QStringLiteral("select distinct d.noid as nntache,r.noid,r.libelle,t.datedeb,t.datefin,"));
        st.sql(QLatin1String(SelectedFields));
        st.sql(QStringLiteral("0 as noidzone,t.nbjours, t.nbheures,d.blocadm "
                              " from qx_taches_desc d,qx_taches_dates t,qx_taches_ressources e,qx_ressources r"
                              " where  d.noid = t.noid  and d.noid = e.noid "));
        if (clientJoin)
            appendClientExists(st, c, true, true);
        appendClauses(st, {&c.UrgencyClause});
        st.sql(QStringLiteral(" and e.noidressource = r.noid "));
        st.append(BoardPeriodTest(from, to));
        appendClauses(st, {&c.ResourceTypeClause, &c.TaskTypeClause, &c.ResourceClause, &c.ProjectClause,
                           &c.DoneStateClause});
        st.sql(QStringLiteral(" order by r.noid,d.noid,t.datedeb"));
        break;
    }
    return st;
}

QHash<qint64, QVector<LinkedClient>> readClients(const QDate &from, const QDate &to)
{
    QHash<qint64, QVector<LinkedClient>> out;
    // The original reads each task's clients with no order; the number order is kept here so
    // that both back-ends give the same names and colours.
    NestedSqlText = Db::SqlStatement(
        "select c.noid,s.noidsoc,s.typesoc,s.libsoc,s.sexecont,s.nomcont,"
        " s.prenomcont,s.adrsoc,s.cpsoc,s.villesoc,s.coulfond,s.coultexte,s.noidzone "
        " from qx_taches_clients c,qx_societes s where  c.noidsoc = s.noidsoc and c.noid in (");
    NestedSqlText.append(taskSubquery(from, to)).sql(QStringLiteral(") order by c.noid,c.noidsoc"));
    Db::Recordset rs;
    if (!SharedDatabase->query(NestedSqlText, rs)) {
        SharedDatabase->clearError();
        return out;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        LinkedClient l;
        l.noidsoc = rs.toInt(1);
        l.typesoc = rs.toInt(2);
        l.libsoc = rs.text(3);
        l.sexecont = rs.value(4);
        l.nomcont = rs.text(5);
        l.prenomcont = rs.text(6);
        l.adrsoc = rs.text(7);
        l.cpsoc = rs.text(8);
        l.villesoc = rs.text(9);
        l.back = rs.value(10);
        l.text = rs.value(11);
        l.noidzone = rs.value(12);
        out[rs.toInt(0)].append(l);
    }
    return out;
}

QHash<qint64, QVector<LinkedResource>> readResources(const QDate &from, const QDate &to)
{
    QHash<qint64, QVector<LinkedResource>> out;
    NestedSqlText = Db::SqlStatement(
        "select t.noid,r.noid,r.typeressource,r.libelle,r.adrressource,r.cpressource,"
        " r.villeressource,r.coulfond,r.coultexte "
        " from qx_taches_ressources t,qx_ressources r where  t.noidressource = r.noid and t.noid in (");
    NestedSqlText.append(taskSubquery(from, to)).sql(QStringLiteral(") order by t.noid,t.noidressource"));
    Db::Recordset rs;
    if (!SharedDatabase->query(NestedSqlText, rs)) {
        SharedDatabase->clearError();
        return out;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        LinkedResource l;
        l.noid = rs.toInt(1);
        l.libelle = rs.text(3);
        l.adr = rs.text(4);
        l.cp = rs.text(5);
        l.ville = rs.text(6);
        l.back = rs.value(7);
        l.text = rs.value(8);
        out[rs.toInt(0)].append(l);
    }
    return out;
}

bool isZero(const QVariant &v) { return v.isNull() || v.toLongLong() == 0; }

} // namespace

Db::SqlStatement BoardPeriodTest(const QDate &from, const QDate &to, const QString &d, const QString &t)
{
    // Full date-times are bound: on the file a slice at midnight compares equal to the bound.
    const QString ds = t + QStringLiteral(".datedeb"), fs = t + QStringLiteral(".datefin");
    Db::SqlStatement s;
    s.sql(QStringLiteral(" and ((") + ds + QStringLiteral(" >= ")).date(from).sql(QStringLiteral(" and ") + ds + QStringLiteral(" <= ")).date(to);
    s.sql(QStringLiteral(") or  (") + fs + QStringLiteral(" >= ")).date(from).sql(QStringLiteral(" and ") + fs + QStringLiteral(" <= ")).date(to);
    s.sql(QStringLiteral(") or  (") + ds + QStringLiteral(" <= ")).date(from).sql(QStringLiteral(" and ") + fs + QStringLiteral(" >= ")).date(to);
    // Periodic masters whatever their dates; a stored occurrence only when it touches the period.
    s.sql(QStringLiteral(") or  (") + d + QStringLiteral(".noidper > 0 and (") + d + QStringLiteral(".origine is null or ") + d
          + QStringLiteral(".origine = 1)))"));
    return s;
}

bool LoadBoardBars(BoardState &state, TabPlanning &grid)
{
    grid.clear();
    if (!SharedDatabase)
        return false;
    SharedDatabase->clearError();
    const QDate from = state.TextDate;
    const QDate to = from.addDays(qMax(1, state.DisplayedDayCount));
    const int pres = state.BoardPresentation;
    const int mode = state.BarColourMode;
    const QString taskError = QStringLiteral("Erreur lors de la lecture des ") + TaskTerms[1];

    SharedSqlText = mainStatement(state, from, to);
    Db::Recordset rs;
    if (!SharedDatabase->query(SharedSqlText, rs)) {
        Msg::MsgBox(SharedDatabase->lastError().description, Msg::Ok);
        SharedDatabase->clearError();
        Msg::MsgBox(taskError, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    if (rs.recordCount() == 0)
        return true;

    // Bulk look-ups.
    auto numberKey = [](const Db::Recordset &r) { return QString::number(r.toInt(0)); };
    auto textKey = [](const Db::Recordset &r) { return codeKey(r.text(0)); };
    const auto types = readCatalogue("select noidtache,libtache,coulfond,coultexte from qx_taches", numberKey, true);
    const auto leaves = readCatalogue("select code,libelle,coulfond,coultexte from qx_conges", textKey, true);
    const auto urgencies = readCatalogue("select code,libelle,coulfond,coultexte from qx_urgences", textKey, true);
    const auto projects = readCatalogue("select code,libelle from qx_projets", textKey, false);
    QHash<QString, CatalogueEntry> zones;
    if (mode == 3)
        zones = readCatalogue("select noidzone,noidzone,coulfond,coultexte from qx_zones", numberKey, true);
    QHash<qint64, QVector<LinkedClient>> clients;
    if (pres != 1)
        clients = readClients(from, to);
    QHash<qint64, QVector<LinkedResource>> resources;
    if (pres != 0)
        resources = readResources(from, to);
    QHash<qint64, ProspectPieces> prospects;
    if (!ProspectTableName.isEmpty()) {
        Db::SqlStatement numbers("select d3.noidprospect from qx_taches_desc d3 where d3.noidprospect is not null "
                                 " and d3.noid in (");
        numbers.append(taskSubquery(from, to)).sql(QStringLiteral(")"));
        prospects = ReadProspects(numbers);
    }
    QVector<qint64> masters;
    for (const QVariantList &row : rs.rows()) {
        if (isZero(row.value(12)))
            continue;
        const QVariant origine = row.value(13);
        if (!origine.isNull() && origine.toLongLong() != 1)
            continue;
        const qint64 m = row.value(12).toLongLong();
        if (!masters.contains(m))
            masters.append(m);
    }
    QHash<qint64, MasterOccurrences> expansions;
    if (!masters.isEmpty())
        expansions = ExpandBoardMasters(masters, from, to);

    // The zone the zone filter keeps, for the zone colours.
    qint64 zoneFilter = -1;
    const BoardFilterChoices &f = state.filters;
    if (!state.clauses.ZoneClause.isEmpty() && f.SelectedZoneRow - 1 < f.TableauZone.size())
        zoneFilter = f.TableauZone[f.SelectedZoneRow - 1].key.trimmed().toLongLong();

    const bool noUserResource = CurrentUserResource.isEmpty() || CurrentUserResource == QLatin1String("0");
    const bool adminLockApplies = AutoLockPastTasks && UserManagementOn && !CurrentUserIsAdmin;
    // Rights on other persons' tasks apply only to a user with a linked resource, and no right
    // applies while user management is off.
    const bool otherModify = !UserManagementOn || noUserResource || state.OtherTasksRights[1];
    const bool leaveModify = !UserManagementOn || state.LeaveRights[1];

    const QDateTime pastLimit(Clock::today().addDays(-1), QTime(0, 0));
    QHash<QString, QDateTime> dateCache;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        BarTextPieces p;
        BoardBar b;
        b.ownBar = noUserResource;
        b.task = rs.toInt(0);
        b.rowKey = rs.toInt(1);
        if (pres == 0 && rs.text(1) == CurrentUserResource)
            b.ownBar = true;
        b.rowLabel = rs.text(2);
        b.start = readDateTime(rs, 3, dateCache);
        b.end = readDateTime(rs, 4, dateCache);
        setDateTexts(b, p);
        b.taskType = rs.toInt(5);
        // Null codes count as none rather than stopping the load.
        b.urgency = rs.isNull(6) ? QStringLiteral("/") : rs.text(6);
        b.project = rs.isNull(7) ? QStringLiteral("/") : rs.text(7);
        p.ProjectLabel = b.project == QLatin1String("/") ? QString() : b.project;
        if (!p.ProjectLabel.isEmpty()) {
            const auto it = projects.constFind(codeKey(b.project));
            if (it != projects.constEnd())
                p.ProjectLabel = it->label == QLatin1String("/") ? QString() : it->label;
        }
        const QString comment = rs.text(8);
        b.comment = comment == QLatin1String("/") ? QString() : comment;
        p.CommentText = b.comment;
        b.leaveCode = rs.isNull(9) ? QStringLiteral("/") : rs.text(9);
        b.slice = rs.toInt(10);

        // Lock rules 1 to 4. lockWithoutAdmin is the state the bar has without the administrative
        // lock: the occurrences of a periodic series take it when they are not past themselves.
        b.lock = (!rs.isNull(11) && rs.toInt(11) == 1) ? 1 : 0;
        int lockWithoutAdmin = b.lock;
        const bool adminLocked = adminLockApplies && !isZero(rs.value(19));
        if (adminLocked)
            b.lock = 2;
        const bool leaveLocked = b.leaveCode != QLatin1String("/") && !leaveModify;
        const bool otherRowLocked = pres == 0 && !otherModify && rs.text(1) != CurrentUserResource;
        for (int *l : {&b.lock, &lockWithoutAdmin})
            if ((leaveLocked || otherRowLocked) && *l == 0)
                *l = 1;
        b.master = isZero(rs.value(12)) ? 0 : rs.toInt(12);

        // Type or leave type.
        if (b.taskType > 0) {
            const auto it = types.constFind(QString::number(b.taskType));
            if (it != types.constEnd()) {
                if (mode == 0)
                    setColours(b, *it);
                p.TaskTypeLabel = it->label;
            }
        } else if (b.leaveCode != QLatin1String("/")) {
            const auto it = leaves.constFind(codeKey(b.leaveCode));
            if (it != leaves.constEnd()) {
                if (mode == 0)
                    setColours(b, *it);
                p.TaskTypeLabel = it->label;
            }
        }
        // Urgency.
        const QString urgencyKey = codeKey(b.urgency);
        if (urgencyKey != QLatin1String("/")) {
            const auto it = urgencies.constFind(urgencyKey);
            if (it != urgencies.constEnd()) {
                if (mode == 2)
                    setColours(b, *it);
                p.UrgencyLabel = it->label;
            }
        }
        // Clients.
        const QVector<LinkedClient> noClients;
        const QVector<LinkedClient> &taskClients = pres != 1 ? clients.value(b.task) : noClients;
        for (const LinkedClient &c : taskClients) {
            if (c.typesoc == 0) {
                if (c.libsoc != QLatin1String("/")) {
                    if (!p.LinkedNames.isEmpty())
                        p.LinkedNames += QStringLiteral(", ");
                    p.LinkedNames += c.libsoc;
                }
            } else {
                if (!p.LinkedNames.isEmpty())
                    p.LinkedNames += QStringLiteral(", ");
                qint64 civ = c.sexecont.isNull() ? 0 : c.sexecont.toLongLong();
                if (civ < 0 || civ > 2)
                    civ = 0;
                p.LinkedNames += Civilities[0][civ];
                const bool noLast = c.nomcont == QLatin1String("/"), noFirst = c.prenomcont == QLatin1String("/");
                if (noLast && noFirst)
                    p.LinkedNames += QStringLiteral(" ???");
                else if (noLast)
                    p.LinkedNames += QLatin1Char(' ') + c.prenomcont;
                else
                    p.LinkedNames += QLatin1Char(' ') + c.nomcont;
            }
            appendListed(p.LinkedAddresses, c.adrsoc);
            appendListed(p.LinkedPostcodes, c.cpsoc);
            appendListed(p.LinkedTowns, c.villesoc);
            if (mode == 1)
                setColours(b, c.back, c.text);
        }
        if (pres == 2 && !p.LinkedNames.isEmpty())
            p.LinkedNames += QStringLiteral("\r\n");
        // Resources.
        if (pres != 0) {
            const QVector<LinkedResource> taskResources = resources.value(b.task);
            for (const LinkedResource &r : taskResources) {
                if (QString::number(r.noid) == CurrentUserResource)
                    b.ownBar = true;
                if (r.libelle != QLatin1String("/")) {
                    if (!p.LinkedNames.isEmpty() && !p.LinkedNames.endsWith(QLatin1String("\r\n")))
                        p.LinkedNames += QStringLiteral(", ");
                    p.LinkedNames += r.libelle;
                }
                appendListed(p.LinkedAddresses, r.adr);
                appendListed(p.LinkedPostcodes, r.cp);
                appendListed(p.LinkedTowns, r.ville);
                if (mode == 1)
                    setColours(b, r.back, r.text);
            }
        }
        // Zone.
        if (mode == 3) {
            if (pres == 1) {
                if (!rs.isNull(16)) {
                    const auto it = zones.constFind(QString::number(rs.toInt(16)));
                    if (it != zones.constEnd())
                        setColours(b, *it);
                }
            } else {
                for (const LinkedClient &c : taskClients) {
                    if (c.noidzone.isNull())
                        continue;
                    const qint64 z = c.noidzone.toLongLong();
                    if (zoneFilter >= 0 && z != zoneFilter)
                        continue;
                    const auto it = zones.constFind(QString::number(z));
                    if (it == zones.constEnd())
                        continue;
                    setColours(b, *it);
                    break;
                }
            }
        }
        // Prospect, alert, duration and texts.
        if (!rs.isNull(14)) {
            const auto it = prospects.constFind(rs.toInt(14));
            if (it != prospects.constEnd())
                it->applyTo(p);
        }
        b.alert = isZero(rs.value(15)) ? 0 : rs.toInt(15);
        p.DurationText = DurationText(rs.value(17), rs.value(18));
        b.bubble = BuildPhraseText(state.PhrAffBulle, p);
        b.label = BuildPhraseText(state.PhrAffTache, p);
        // Lock rule 5: other persons' bars.
        if (!otherModify && !b.ownBar) {
            if (b.lock == 0)
                b.lock = 1;
            if (lockWithoutAdmin == 0)
                lockWithoutAdmin = 1;
        }

        // Periodic series.
        if (b.master == 0) {
            grid.append(b);
            continue;
        }
        const QVariant origine = rs.value(13);
        if (!origine.isNull() && origine.toLongLong() != 1) {
            b.periodic = 0;
            grid.append(b);
            continue;
        }
        b.periodic = 1;
        const MasterOccurrences occ = expansions.value(b.master);
        if (!occ.ruleRead) {
            grid.append(b);
            continue;
        }
        for (int k = 0; k < occ.occurrences.size(); ++k) {
            BoardBar o = b;
            o.start = occ.occurrences[k].first;
            o.end = occ.occurrences[k].second;
            o.occurrence = k + 1;
            // The administrative lock is for past tasks: it covers an occurrence that started by
            // yesterday 00:00, as the locking of past tasks does, not the future of the series.
            if (adminLocked && !(o.start <= pastLimit))
                o.lock = lockWithoutAdmin;
            setDateTexts(o, p);
            o.bubble = BuildPhraseText(state.PhrAffBulle, p);
            o.label = BuildPhraseText(state.PhrAffTache, p);
            grid.append(o);
        }
    }
    return true;
}

} // namespace BoardData

/*
 * Turns the choices of the filter bar into SQL fragments, then reads the board's rows with them.
 * LoadBoardRows drives the sequence: team members, filter clauses, caption, step filter, row
 * statement, rows. The fragments and the summary text travel in state.clauses, where an empty
 * fragment means no restriction. BoardRowStatement and ReadBoardRows are tied by column position,
 * so the three presentations must select their columns in the same order. A signature of the
 * choices, stored only after a full load, lets a later call keep the rows. Statements go through
 * the shared database, and failures are reported there and then cleared from it.
 */
#include "planning/board/boardrows.h"
#include "core/helpers/images.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/connection/registry.h"
#include "core/helpers/coderows.h"
#include "core/helpers/dberrors.h"

namespace BoardData {

namespace {

// The first label stands alone and later ones are joined with a dash: "A", then "A - B".
void addLabel(QString &summary, const QString &label)
{
    summary = summary.isEmpty() ? label : summary + QStringLiteral(" - ") + label;
}

// Ticked entries of a drop-down into a bound IN list; labels into the summary.
bool multiClause(const MultiChoice &m, const QString &column, Db::SqlStatement &clause, QString &summary)
{
    // Cleared before the test, so a drop-down that is hidden, fully ticked or without ticks leaves
    // an empty clause, and no older restriction survives.
    clause.clear();
    if (!m.shown || m.allTicked || m.ticked.isEmpty())
        return false;
    QStringList keys;
    bool first = true;
    for (const auto &t : m.ticked) {
        // Only the first label opens a new part of the summary; the others follow with commas.
        // With "A" already there and "X" and "Y" ticked, the result is "A - X, Y".
        if (first)
            addLabel(summary, t.first);
        else
            summary += QStringLiteral(", ") + t.first;
        first = false;
        keys << t.second;
    }
    // Keys are numbers the program read itself; anything else is left out.
    QVector<qint64> ids;
    for (const QString &k : keys) {
        bool ok = false;
        const qint64 v = k.trimmed().toLongLong(&ok);
        if (ok)
            ids << v;
    }
    clause.sql(QStringLiteral(" ") + column + QStringLiteral(" in ")).inList(ids).sql(QStringLiteral(" "));
    return true;
}

QString readUtilValue(const QString &name)
{
    return Module1::ReadRegistryValue(QStringLiteral("UTIL"), name, QString());
}

// What the rows are read for; rows are kept while it stays the same (scroll, resize).
QString rowSignature(const BoardState &st)
{
    // Whatever changes the rows must be part of this text. A choice left out would let
    // LoadBoardRows keep old rows under Reload::IfChanged.
    const BoardFilterChoices &f = st.filters;
    QStringList parts;
    auto list = [&](const ListChoice &c) {
        parts << QString::number(c.shown) + QLatin1Char(':') + QString::number(c.index) + QLatin1Char(':') + c.key
                     + QLatin1Char(':') + QString::number(c.rank) + QLatin1Char(':') + c.text;
    };
    auto multi = [&](const MultiChoice &m) {
        // A shown list, not fully ticked, with keys 3 and 5 gives "10|3|5".
        QString s = QString::number(m.shown) + QString::number(m.allTicked);
        for (const auto &t : m.ticked)
            s += QLatin1Char('|') + t.second;
        parts << s;
    };
    parts << QString::number(st.BoardPresentation) << st.BoardRefreshStamp << CurrentUserCode << CurrentUserResource;
    list(f.team); list(f.closure); list(f.clientType); list(f.sector); list(f.project); list(f.doneState);
    list(f.step); list(f.company);
    multi(f.resourceTypes);
    multi(f.taskTypes);
    parts << QString::number(f.zoneShown) << QString::number(f.SelectedZoneRow)
          << QString::number(f.urgencyShown) << QString::number(f.SelectedUrgencyRow);
    // The key is added as well as the row number, because the same grid row can stand for another
    // entry once the table is reloaded. value() returns a default entry when the row is past the
    // end of the table.
    if (f.SelectedZoneRow > 1)
        parts << f.TableauZone.value(f.SelectedZoneRow - 1).key;
    if (f.SelectedUrgencyRow > 1)
        parts << f.TabUrgence.value(f.SelectedUrgencyRow - 1).key << QString::number(f.TabUrgence.value(f.SelectedUrgencyRow - 1).rank);
    // The control character keeps neighbouring parts apart: "1" and "23" must not give the same
    // text as "12" and "3".
    return parts.join(QChar(0x1f));
}

// Resource types: 0 person -> 3, 1 equipment -> 2, 2 to define -> 1, 3 -> 4.
int resourceIcon(qint64 type)
{
    switch (type) {
    case 0: return IconResourcePerson;
    case 1: return IconResourceEquipment;
    case 2: return IconResourceToDefine;
    case 3: return IconResourceType3;
    default: return 0;
    }
}

} // namespace

// Each clause is emptied before its choice is tested, so switching a filter off removes its
// fragment. The order of the blocks is also the order of the labels in the summary. The step
// filter is not built here; ApplyStepFilter does it afterwards.
bool BuildFilterClauses(BoardState &state, const QVector<qint64> &teamMembers, Db::Database *db)
{
    BoardFilterClauses &c = state.clauses;
    const BoardFilterChoices &f = state.filters;
    bool read = true;
    // " column = code", or with db the condition that reaches the code's own row.
    auto code = [&](Db::SqlStatement &clause, const QString &table, const QString &column, const QString &key, int rank) {
        clause.sql(QStringLiteral(" "));
        if (!db) {
            clause.sql(column + QStringLiteral(" = ")).text(key);
            return;
        }
        Db::SqlStatement condition;
        // The call stands to the left of &&, so the condition is still built after an earlier
        // failure, and one failure keeps read false to the end.
        read = CodeRows::Filter(*db, table, column, {{key, rank}}, &condition) && read;
        clause.append(condition);
    };
    c.FilterSummary.clear();
    c.ResourceClause.clear();

    // Team.
    if (f.team.shown && f.team.index > 0) {
        // The team is the first label, so it is assigned rather than added. With no members the
        // label is still set, but ResourceClause stays empty and the rows are not narrowed by
        // team.
        c.FilterSummary = f.team.text;
        if (!teamMembers.isEmpty())
            c.ResourceClause.sql(QStringLiteral(" r.noid in ")).inList(teamMembers);
    }
    // Closure: no label.
    c.ClosureClause.clear();
    // Here index 0 is a real choice, unlike in the other lists: the index is itself the value
    // compared with s.cloture. Any other index leaves closed and open clients together.
    if (f.closure.shown && (f.closure.index == 0 || f.closure.index == 1))
        c.ClosureClause.sql(QStringLiteral(" s.cloture = ")).integer(f.closure.index);
    // Client kind.
    c.ClientTypeClause.clear();
    if (f.clientType.shown && f.clientType.index > 0) {
        // The list has one entry ahead of the kinds, hence the shift: index 1 filters on typesoc
        // 0, index 2 on typesoc 1.
        c.ClientTypeClause.sql(QStringLiteral(" s.typesoc = ")).integer(f.clientType.index - 1).sql(QStringLiteral(" "));
        addLabel(c.FilterSummary, f.clientType.text);
    }
    // Sector.
    c.SectorClause.clear();
    if (f.sector.shown && f.sector.index > 0) {
        code(c.SectorClause, QStringLiteral("qx_secteurs"), QStringLiteral("s.secteursoc"), f.sector.key, f.sector.rank);
        addLabel(c.FilterSummary, f.sector.text);
    }
    // Project.
    c.ProjectClause.clear();
    if (f.project.shown && f.project.index > 0) {
        code(c.ProjectClause, QStringLiteral("qx_projets"), QStringLiteral("d.codeprojet"), f.project.key, f.project.rank);
        c.ProjectClause.sql(QStringLiteral(" "));
        addLabel(c.FilterSummary, f.project.text);
    }
    // Done state.
    c.DoneStateClause.clear();
    if (f.doneState.shown && f.doneState.index > 0) {
        // A null effect counts as not done, so the second form has to name it: a plain comparison
        // with 0 would drop those rows.
        c.DoneStateClause.sql(f.doneState.index == 1 ? QStringLiteral(" d.effect = 1")
                                                     : QStringLiteral(" (d.effect = 0 or d.effect is null)"));
        addLabel(c.FilterSummary, TaskTerms[1] + QLatin1Char(' ') + f.doneState.text);
    }
    // Zone: the zone number of the chosen grid row.
    c.ZoneClause.clear();
    // Grid row r stands for entry r - 1, and rows 0 and 1 mean no filter. Row 3 takes entry 2,
    // which needs a table of at least 3 entries. The size test protects the direct indexing below
    // from a selection that outlived its table.
    if (f.zoneShown && f.SelectedZoneRow > 1 && f.SelectedZoneRow - 1 < f.TableauZone.size()) {
        const ColourListEntry &z = f.TableauZone[f.SelectedZoneRow - 1];
        c.ZoneClause.sql(QStringLiteral(" s.noidzone = ")).integer(z.key.trimmed().toLongLong());
        addLabel(c.FilterSummary, z.label);
    }
    // Urgency.
    c.UrgencyClause.clear();
    // Same row numbering as for the zone, but the key is a code, so it goes through the code
    // helper with its rank.
    if (f.urgencyShown && f.SelectedUrgencyRow > 1 && f.SelectedUrgencyRow - 1 < f.TabUrgence.size()) {
        const ColourListEntry &u = f.TabUrgence[f.SelectedUrgencyRow - 1];
        code(c.UrgencyClause, QStringLiteral("qx_urgences"), QStringLiteral("d.urgence"), u.key, u.rank);
        addLabel(c.FilterSummary, u.label);
    }
    // Company: applies whether its box is shown or not.
    c.CompanyClause.clear();
    if (f.company.index > 0) {
        c.CompanyClause.sql(QStringLiteral(" s.libsoc = ")).text(f.company.text);
        addLabel(c.FilterSummary, f.company.text);
    }
    // The two drop-downs.
    multiClause(f.resourceTypes, QStringLiteral("r.typeressource"), c.ResourceTypeClause, c.FilterSummary);
    multiClause(f.taskTypes, QStringLiteral("d.noidtache"), c.TaskTypeClause, c.FilterSummary);
    return read;
}

// The user, the resource and the stamp are each left out when empty. A resource of "0" counts as
// none. The last 8 characters of the stamp are cut off, so a stamp of 20 characters shows its
// first 12, and one of 8 or fewer adds nothing.
QString BoardCaption(const QString &userResourceLabel, const QString &refreshStamp)
{
    QString caption = QStringLiteral("Affichage du planning");
    if (!CurrentUserCode.isEmpty())
        caption += QStringLiteral(" - Utilisateur : ") + CurrentUserCode;
    if (!CurrentUserResource.isEmpty() && CurrentUserResource != QLatin1String("0"))
        caption += QStringLiteral(" - ") + ResourceTerms[0] + QStringLiteral(" : ") + userResourceLabel;
    if (refreshStamp.size() > 8)
        caption += QStringLiteral(" - Mise à jour : ") + refreshStamp.left(refreshStamp.size() - 8);
    return caption;
}

QImage LoadRowPicture(const QString &folder, const QString &fileName)
{
    return Images::LoadFolderPicture(folder, fileName.trimmed());
}

// Fills the step fields of state.clauses. StepClientList doubles as the flag that
// BoardRowStatement tests before it appends StepClientCondition, so the two must be set together.
// The result is false only when the criteria cannot be read; true also covers the case of no step
// filter. The label is left to the caller.
bool ApplyStepFilter(BoardState &state)
{
    BoardFilterClauses &c = state.clauses;
    c.stepApplied = false;
    c.StepClients.clear();
    c.StepClientList.clear();
    c.StepClientCondition.clear();
    const ListChoice &step = state.filters.step;
    // Without a chosen step or a database, the fields stay as cleared above and clients are not
    // restricted.
    if (!step.shown || step.index < 1 || !SharedDatabase)
        return true;
    SharedDatabase->clearError();
    SharedSqlText = Db::SqlStatement("select notache,typecrit from qx_etapes_taches where ");
    SharedSqlText.sql(QStringLiteral(" noetape = ")).integer(step.key.trimmed().toLongLong());
    Db::Recordset criteria;
    if (!SharedDatabase->query(SharedSqlText, criteria)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des étapes"), Msg::Ok | Msg::Information,
                    QStringLiteral("Erreur"));
        return false;
    }
    // A step without criteria restricts nothing: the list stays empty and stepApplied stays false.
    if (criteria.recordCount() == 0)
        return true;

    // All criteria in one condition on s.noidsoc: a client at the step meets each of them, which
    // is what narrowing the list criterion by criterion gives.
    Db::SqlStatement cond;
    bool first = true;
    for (criteria.moveFirst(); !criteria.eof(); criteria.moveNext()) {
        if (!first)
            cond.sql(QStringLiteral(" and "));
        first = false;
        // A nonzero typecrit requires the task type, zero forbids it. Criteria (5, 1) and (8, 0)
        // give "exists (... 5 ...) and not exists (... 8 ...)": clients with a task of type 5 and
        // none of type 8.
        const bool mustHave = criteria.toInt(1) != 0;
        cond.sql(mustHave ? QStringLiteral(" exists ") : QStringLiteral(" not exists "));
        // The subquery refers to the outer s.noidsoc. Each statement that takes this condition
        // must therefore select from qx_societes under the alias s, as the query below and both
        // halves of the client statement do.
        cond.sql(QStringLiteral(" (select c2.noid from qx_taches_desc d2,qx_taches_clients c2 "
                                " where d2.noid = c2.noid and  d2.noidtache = "))
            .integer(criteria.toInt(0))
            .sql(QStringLiteral(" and  c2.noidsoc = s.noidsoc )"));
    }
    NestedSqlText = Db::SqlStatement("select s.noidsoc from qx_societes s where ");
    NestedSqlText.append(cond).sql(QStringLiteral(" order by s.noidsoc"));
    Db::Recordset clients;
    // Set before the query runs, so a step whose clients cannot be read still counts as applied.
    c.stepApplied = true;
    if (!SharedDatabase->query(NestedSqlText, clients)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des étapes"), Msg::Ok | Msg::Critical,
                    QStringLiteral("Erreur"));
        // The list must not stay empty here: BoardRowStatement would then leave the condition out
        // and list clients as if no step were chosen.
        c.StepClientList = QStringLiteral("-1");
        c.StepClientCondition.sql(QStringLiteral(" s.noidsoc in ")).inList(QVector<qint64>());
        return true;
    }
    QStringList numbers;
    for (clients.moveFirst(); !clients.eof(); clients.moveNext()) {
        c.StepClients << clients.toInt(0);
        numbers << QString::number(clients.toInt(0));
    }
    // No client at this step is a valid result. It takes the same "-1" marker, for the same reason
    // as after a failed read.
    if (numbers.isEmpty()) {
        c.StepClientList = QStringLiteral("-1");
        c.StepClientCondition.sql(QStringLiteral(" s.noidsoc in ")).inList(QVector<qint64>());
    } else {
        c.StepClientList = numbers.join(QLatin1Char(','));
        // The same condition rather than the list: no statement grows with the number of clients.
        c.StepClientCondition.sql(QStringLiteral(" (")).append(cond).sql(QStringLiteral(")"));
    }
    return true;
}

// All variants return nine columns in the order ReadBoardRows expects: 0 text, 1 kind, 2 other
// name, 3 first name, 4 record number, 5 back colour, 6 text colour, 7 civility, 8 picture file. A
// variant without a value puts 0 or '/' in its place. The project, done state, urgency and task
// type fragments are not used here, as they do not restrict rows.
Db::SqlStatement BoardRowStatement(int pres, int clientType, const BoardFilterClauses &c)
{
    Db::SqlStatement st;
    if (pres == 1) {
        // Appended to each half separately, because a where clause covers only its own side of the
        // union.
        auto conditions = [&](Db::SqlStatement &s) {
            if (!c.SectorClause.isEmpty()) s.sql(QStringLiteral(" and ")).append(c.SectorClause);
            if (!c.CompanyClause.isEmpty()) s.sql(QStringLiteral(" and ")).append(c.CompanyClause);
            // The list is only tested; what goes into the statement is the condition.
            if (!c.StepClientList.isEmpty()) s.sql(QStringLiteral(" and ")).append(c.StepClientCondition);
            if (!c.ClosureClause.isEmpty()) s.sql(QStringLiteral(" and ")).append(c.ClosureClause);
            if (!c.ZoneClause.isEmpty()) s.sql(QStringLiteral(" and ")).append(c.ZoneClause);
        };
        if (clientType == 0 || clientType == 1) {
            st.sql(QStringLiteral("select s.libsoc as ch1,s.typesoc,s.nomcont,s.prenomcont,s.noidsoc,"
                                  " s.coulfond,s.coultexte,s.sexecont,s.nomico from qx_societes s "
                                  " where s.typesoc = 0 "));
            conditions(st);
        }
        // For clientType 0 both halves are built and joined. For 2 the statement is still empty at
        // this point, so no union is written.
        if (clientType == 0 || clientType == 2) {
            if (!st.isEmpty())
                st.sql(QStringLiteral(" union "));
            // Persons are sorted by contact name, so nomcont and libsoc change places compared
            // with the companies' half. Both halves call the first column ch1, which gives the
            // union one name to sort on.
            st.sql(QStringLiteral(" select s.nomcont as ch1,s.typesoc,s.libsoc,s.prenomcont,s.noidsoc,"
                                  " s.coulfond,s.coultexte,s.sexecont,s.nomico from qx_societes s "
                                  " where s.typesoc = 1 "));
            conditions(st);
        }
        // A union can only be sorted by its result columns, hence ch1 and noidsoc without the
        // alias. The number as second key gives equal names a fixed order. Another clientType
        // leaves the statement empty, without an order by.
        if (!st.isEmpty())
            st.sql(clientType == 1 ? QStringLiteral(" order by s.libsoc, s.noidsoc")
                                   : clientType == 2 ? QStringLiteral(" order by s.nomcont, s.noidsoc") : QStringLiteral(" order by ch1, noidsoc"));
    } else if (pres == 2) {
        // The '/' in the last column is the mark for no picture, so task types never reach the
        // picture lookup.
        st.sql(QStringLiteral("select libtache,0,'/' as titi,'/' as tutu,noidtache,"
                              " coulfond,coultexte,0 as toto,'/' as nooo from qx_taches "
                              " where noidtache >= 0 "));
    } else {
        st.sql(QStringLiteral("select r.libelle,r.typeressource,r.nomressource,r.prenomressource,r.noid,"
                              " r.coulfond,r.coultexte,0,r.nomico from qx_ressources r "
                              " where r.noid >= 0 "));
        if (!c.ResourceTypeClause.isEmpty()) st.sql(QStringLiteral(" and ")).append(c.ResourceTypeClause);
        if (!c.ResourceClause.isEmpty()) st.sql(QStringLiteral(" and ")).append(c.ResourceClause);
        st.sql(QStringLiteral(" order by r.typeressource,r.libelle,r.noid"));
    }
    return st;
}

// Lists are emptied first, the signature included, so rows from an earlier load cannot pass for
// current ones. An empty statement is not run and takes the same path as a failed read.
bool ReadBoardRows(const Db::SqlStatement &st, int pres, const QString &imagesFolder, BoardRowList &list)
{
    list.rows.clear();
    list.pictures.clear();
    list.listImages.clear();
    list.signature.clear();
    // Each row is made as it is read: no copy of the result is kept.
    int n = 0;
    const bool read = !st.isEmpty() && SharedDatabase->queryRows(st, [&](const Db::RowView &rs) {
        BoardRow row;
        ++n;
        // Keys number the rows of this read: C1, C2 and so on. The database number is kept apart
        // in recordNo.
        row.key = QStringLiteral("C") + QString::number(n);
        if (pres == 0) {
            row.text = rs.text(0);
            row.smallIcon = resourceIcon(rs.toInt(1));
        } else if (pres == 1) {
            const qint64 kind = rs.toInt(1);
            if (kind == 0) {
                row.text = rs.text(0);
                row.smallIcon = row.largeIcon = IconCompany;
            } else {
                // A null civility, or one outside 0 to 2, becomes 0. The value indexes Civilities
                // just below, so it must stay in that range.
                qint64 civ = rs.isNull(7) ? 0 : rs.toInt(7);
                if (civ < 0 || civ > 2)
                    civ = 0;
                const QString s = Civilities[0][civ];
                const QString last = rs.text(0), firstName = rs.text(3);
                const bool noLast = last == QLatin1String("/"), noFirst = firstName == QLatin1String("/");
                if (noLast && noFirst)
                    row.text = QStringLiteral("????");
                else if (noFirst)
                    row.text = s + QLatin1Char(' ') + last;
                else if (noLast)
                    row.text = s + QLatin1Char(' ') + firstName;
                else
                    row.text = s + QLatin1Char(' ') + last + QLatin1Char(' ') + firstName;
                row.smallIcon = civ == 1 ? IconPersonCivility1 : civ == 2 ? IconPersonCivility2 : IconPersonCivility0;
            }
            row.typesoc = rs.text(1);
        } else {
            row.text = rs.text(0);
            row.smallIcon = row.largeIcon = IconTaskType;
        }
        row.recordNo = rs.toInt(4);
        row.backColour = rs.toInt(5);
        row.textColour = rs.toInt(6);
        // Picture of the images folder, read once per run per file name.
        if (!imagesFolder.isEmpty() && !rs.isNull(8)) {
            const QString ico = rs.text(8);
            if (ico != QLatin1String("/")) {
                // The position of a name in listImages is also the number in its picture key. If
                // "a.png" is the first name met, it gets K0, and a later "A.PNG" finds it again.
                int j = -1;
                for (int k = 0; k < list.listImages.size(); ++k)
                    if (list.listImages[k].compare(ico, Qt::CaseInsensitive) == 0) {
                        j = k;
                        break;
                    }
                if (j < 0) {
                    j = list.listImages.size();
                    // Listed before loading and kept even when no image comes back, so a missing
                    // file is tried once and not for each row that names it.
                    list.listImages << ico;
                    const QImage img = LoadRowPicture(imagesFolder, ico);
                    if (!img.isNull())
                        list.pictures.insert(QStringLiteral("K") + QString::number(j), img);
                }
                const QString key = QStringLiteral("K") + QString::number(j);
                // Only a picture that was really loaded gives the row a key, so a set pictureKey
                // can be found in list.pictures.
                if (list.pictures.contains(key))
                    row.pictureKey = key;
            }
        }
        list.rows.append(row);
        return true;
    });
    if (!read) {
        // Rows read before the failure are dropped, so the caller gets a full list or an empty
        // one.
        list.rows.clear();
        list.pictures.clear();
        list.listImages.clear();
        // Logged before clearError, while the database still holds the error.
        DbErrors::Log("board rows read", *SharedDatabase, st);
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des ") + ResourceTerms[1], Msg::Ok | Msg::Critical,
                    QStringLiteral("Erreur"));
        SharedDatabase->clearError();
        return false;
    }
    return true;
}

// The signature is taken before reading and stored at the very end. Each failure in between leaves
// it empty, so the next Reload::IfChanged reads again instead of keeping an incomplete board.
bool LoadBoardRows(BoardState &state, BoardRowList &list, Reload mode)
{
    const QString signature = rowSignature(state);
    // An empty signature marks a list without a finished load, which is never reused.
    if (mode == Reload::IfChanged && !list.signature.isEmpty() && list.signature == signature)
        return true;
    list.rows.clear();
    list.pictures.clear();
    list.listImages.clear();
    list.signature.clear();
    if (!SharedDatabase)
        return false;
    SharedDatabase->clearError();
    // The team, the filters and the rows of one state of the database.
    const Db::ReadState oneState(SharedDatabase.get());
    state.ImagesFolder = readUtilValue(QStringLiteral("Images"));

    // Team members.
    QVector<qint64> members;
    const ListChoice &team = state.filters.team;
    if (team.shown && team.index > 0) {
        // A resource entered several times in the team is wanted once, hence distinct.
        SharedSqlText = Db::SqlStatement("select distinct r.noressource from qx_equipes_ress r where r.noequipe = ");
        SharedSqlText.integer(team.key.trimmed().toLongLong());
        Db::Recordset rs;
        if (!SharedDatabase->query(SharedSqlText, rs)) {
            SharedDatabase->clearError();
            state.clauses.ResourceClause.clear();
            state.clauses.FilterSummary = team.text;
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des données (Equipes)"), Msg::Ok | Msg::Critical,
                        QStringLiteral("Erreur"));
            return false;
        }
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            members << rs.toInt(0);
    }
    // Needs the members read above. It also resets the summary, so it has to run before the step
    // label is added further down.
    if (!BuildFilterClauses(state, members, SharedDatabase.get())) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des données (Filtres)"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    // A reference and not a copy: ApplyStepFilter fills the step fields later, and
    // BoardRowStatement must see them through c.
    const BoardFilterClauses &c = state.clauses;

    // The user's own resource and the caption.
    state.UserResourceLabel.clear();
    // The label only serves the caption. When the resource is not a number, is not found or cannot
    // be read, the label stays empty and loading goes on.
    if (!CurrentUserResource.isEmpty() && CurrentUserResource != QLatin1String("0")) {
        bool ok = false;
        const qint64 res = CurrentUserResource.trimmed().toLongLong(&ok);
        if (ok) {
            SharedSqlText = Db::SqlStatement("select libelle from qx_ressources where noid = ");
            SharedSqlText.integer(res);
            Db::Recordset rs;
            if (SharedDatabase->query(SharedSqlText, rs)) {
                if (rs.recordCount() > 0) {
                    rs.moveFirst();
                    const QString l = rs.text(0);
                    state.UserResourceLabel = l == QLatin1String("/") ? QString() : l;
                }
            } else {
                SharedDatabase->clearError();
            }
        }
    }
    // Built before the rows are read, so the caption is up to date even when that read fails.
    state.Caption = BoardCaption(state.UserResourceLabel, state.BoardRefreshStamp);

    // Step filter.
    if (ApplyStepFilter(state) && !state.clauses.StepClientList.isEmpty())
        addLabel(state.clauses.FilterSummary, state.filters.step.text);

    // Row statement.
    SharedSqlText = BoardRowStatement(state.BoardPresentation, state.filters.clientType.index, c);
    if (!ReadBoardRows(SharedSqlText, state.BoardPresentation, state.ImagesFolder, list))
        return false;
    // Reached only with all rows read; from here on the list can be reused for the same choices.
    list.signature = signature;
    return true;
}

} // namespace BoardData

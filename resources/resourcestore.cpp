/*
 * Reads and writes resources and what hangs from them (services, skills, contracts, memos,
 * dependants, teams) with SQL built piece by piece, and builds the query of the resource list.
 * Loads tell a failed read from a missing row, and those that fill a vector clear it first, so a
 * failure leaves it empty. An empty text may be stored as "/" and a missing date as 1 January
 * 1900, which Shown and ShownDate undo on the way out. Rights are indexed 0 to create, 1 to modify
 * and 2 to delete. The bodies of the serialised writes may run more than once, so they must start
 * from the caller's values.
 */
#include "resources/resourcestore.h"
#include "core/helpers/coderows.h"

#include "core/clock.h"
#include "core/helpers/general.h"
#include "core/helpers/locks.h"
#include "core/helpers/rowwrite.h"
#include "core/sharedstate.h"
#include "core/helpers/dberrors.h"

#include <QSet>

namespace Resources {

namespace {

using Db::SqlStatement;
using Tx::Outcome;

QDate today() { return Clock::today(); }

// Leaves the cursor on the first row, so callers can loop to eof at once or test recordCount
// first. False means the query failed; a query that finds nothing is a success.
bool readRows(Db::Database &db, const SqlStatement &s, Db::Recordset &rs)
{
    if (db.query(s, rs)) {
        rs.moveFirst();
        return true;
    }
    return false;
}

// Takes the statement by value because the locking clause is added to this copy. found is set only
// when the query succeeds, so test the return value before reading it.
bool exists(Db::Database &db, SqlStatement s, bool *found)
{
    Tx::ForUpdate(s, db.kind());
    Db::Recordset rs;
    if (!db.query(s, rs))
        return false;
    *found = rs.recordCount() > 0;
    return true;
}

// A sub-record of one resource (the rows that where, ending in "= ", selects for noid):
// numbered by Tx::NumberRow, refused past MaxNumber, then written by the statement that write
// builds for the rank and whether the row is stored.
Outcome writeSubRecord(Db::Database &db, const QString &table, const QString &column, const QString &where, qint64 noid,
                       qint64 rank, const std::function<SqlStatement(qint64, bool)> &write)
{
    // rank goes in as the rank asked for and comes out as the one to write. It is this function's
    // own copy: the caller's row keeps its old rank and is not told the new one.
    bool found = false;
    if (!Tx::NumberRow(db, table, column, SqlStatement(where).integer(noid), &rank, &found))
        return Outcome::ReadFailed;
    // A rank equal to MaxNumber is still written; MaxNumber + 1 is refused before anything is
    // stored.
    if (rank > MaxNumber)
        return Outcome::Refused;
    return db.execute(write(rank, found)) ? Outcome::Done : Outcome::WriteFailed;
}

// On a server, creators of one kind of record take their turn: the highest-plus-one read of
// several workstations at once would otherwise deadlock on the unindexed table's gap locks
// more often than a retry absorbs. Inside the caller's transaction the caller holds the turn.
QString creatorsTurn(Db::Database &db, const QString &table, bool creating)
{
    // The table's name serves as the name of the turn. A change to an existing record, or a
    // creation at depth 1 or more, gets the empty name and asks for no turn.
    return creating && db.transactionDepth() == 0 ? table : QString();
}
// Handed to Tx::RunSerialised by SaveResource and SaveTeam; DeleteResource leaves that argument at
// its default.
constexpr int CreatorsTurnSeconds = 60;

} // namespace

// Only a lone slash stands for an empty text: "/" gives "", while "a/b" and "//" come back
// unchanged.
QString Shown(const QString &stored)
{
    return stored == QLatin1String("/") ? QString() : stored;
}

// 1 January 1900 and an invalid date both come back as a null QDate, so callers test isValid
// alone; 2 January 1900 is already a real date.
QDate ShownDate(const QDate &stored)
{
    return (!stored.isValid() || stored == QDate(1900, 1, 1)) ? QDate() : stored;
}

// Reads a text as 0, 1 or 2, with 0 for anything else: "2" gives 2, "7" is out of range and gives
// 0, and a text left without digits fails toInt and gives 0 too.
int ThreeWay(const QString &stored)
{
    bool ok = false;
    const int v = General::KeepDigits(stored).toInt(&ok);
    return ok && v >= 0 && v <= 2 ? v : 0;
}

// --- The resource ---------------------------------------------------------------------------

LoadResult LoadResource(Db::Database &db, qint64 noid, ResourceRow *row)
{
    // Columns are read back by position further down, so one added in the middle of this list
    // shifts every index after it; add new ones at the end.
    SqlStatement s(QStringLiteral(
        "select libelle,typeressource,civilite,nomressource,prenomressource,adrressource,compressource,cpressource,"
        "villeressource,paysressource,etatressource,telressource,mobressource,faxressource,mailressource,coulfond,"
        "coultexte,noidprofil,annivressource,nomico from qx_ressources where  noid = "));
    s.integer(noid);
    Db::Recordset rs;
    if (!readRows(db, s, rs))
        return LoadResult::Failed;
    if (rs.recordCount() == 0)
        return LoadResult::NotFound;
    // The fields go into a local row that is copied out at the end, so the caller's row is
    // untouched when the read fails or the resource does not exist.
    ResourceRow r;
    r.noid = noid;
    r.libelle = Shown(rs.text(0));
    r.typeressource = ThreeWay(rs.text(1));
    r.civilite = int(General::KeepDigits(rs.text(2)).toInt()); // as stored: the card names one its list lacks
    // The pointers follow the select order: texts[0] takes column 3, nomressource, and texts[11]
    // takes column 14, mailressource.
    QString *texts[] = {&r.nom, &r.prenom, &r.adresse, &r.complement, &r.cp, &r.ville, &r.pays, &r.etat,
                        &r.telephone, &r.mobile, &r.fax, &r.mail};
    for (int i = 0; i < 12; ++i)
        *texts[i] = Shown(rs.text(3 + i));
    // Both values are narrowed to signed 32 bits, so a stored 4294967295 is read as -1.
    r.coulfond = qint32(rs.toInt(15));
    r.coultexte = qint32(rs.toInt(16));
    r.noidprofil = rs.toInt(17);
    r.anniversaire = ShownDate(rs.toDate(18));
    r.nomico = Shown(rs.text(19));
    *row = r;
    return LoadResult::Loaded;
}

bool LoadServices(Db::Database &db, qint64 noid, QVector<ServiceRow> *rows)
{
    rows->clear();
    // The left join keeps a link whose service no longer exists. s.code is then null, which sets
    // the last member of the row, so the caller can tell a lost service from one that merely has
    // no label.
    SqlStatement s(QStringLiteral("select r.codeserv,s.libelle,s.code from qx_ressserv r left join qx_services s on ")
                   + CodeRows::JoinOn(QStringLiteral("qx_services"), QStringLiteral("s"), QStringLiteral("code"), QStringLiteral("r.codeserv"))
                   + QStringLiteral(" where r.noressource = "));
    s.integer(noid);
    Db::Recordset rs;
    if (!readRows(db, s, rs))
        return false;
    for (; !rs.eof(); rs.moveNext())
        rows->append({rs.text(0), rs.text(1), rs.isNull(2)});
    return true;
}

bool LoadSkills(Db::Database &db, qint64 noid, QVector<SkillRow> *rows)
{
    rows->clear();
    // Two left joins in a chain, link to skill and skill to domain, so neither a missing skill nor
    // a missing domain hides the link. The id comes from the link itself and stays known in both
    // cases; c.noid is selected to show that the skill is missing.
    SqlStatement s(QStringLiteral("select r.idcompetence,d.libelle as libdom,c.libelle as libcomp,c.noid "
                                  "from qx_resscompetences r left join qx_competences c on r.idcompetence = c.noid "
                                  " left join qx_domaines d on ")
                   + CodeRows::JoinOn(QStringLiteral("qx_domaines"), QStringLiteral("d"), QStringLiteral("code"), QStringLiteral("c.codedomaine")) + QStringLiteral(" where r.noressource = "));
    // c.noid comes last so that skills with the same domain and label keep a fixed order from one
    // load to the next.
    s.integer(noid).sql(QStringLiteral(" order by d.libelle,c.libelle,c.noid"));
    Db::Recordset rs;
    if (!readRows(db, s, rs))
        return false;
    for (; !rs.eof(); rs.moveNext())
        rows->append({rs.toInt(0), rs.text(1), rs.text(2), rs.isNull(3)});
    return true;
}

// Saves the whole card in one serialised transaction: settle the number, write the row, replace
// the service links, replace the skill links if given, then run extra. The first step that fails
// ends the body and names itself in the report. row->noid changes only on Done, so after a failed
// creation the card still counts as new and can be saved again.
Outcome SaveResource(Db::Database &db, ResourceRow *row, const QStringList &serviceCodes, const QVector<qint64> *skills,
                     const Rights &rights, SaveReport *report, const ExtraWrite &extra)
{
    SaveReport local;
    // report may be null; rep then refers to a local one, so the body can set faults without
    // testing the pointer.
    SaveReport &rep = report ? *report : local;
    rep = SaveReport();
    // Put through NormalizeSqlText once here, which is why the statements below add it with
    // rawText and not with text.
    const QString computer = General::NormalizeSqlText(ComputerName);
    qint64 number = row->noid;
    QString errorText;
    const Outcome r = Tx::RunSerialised(db, creatorsTurn(db, QStringLiteral("qx_ressources"), number <= 0), [&]() {
        // A try that runs again starts from the card: the number an earlier try read may be
        // another workstation's resource by now, and what failed in it is not this try's.
        rep = SaveReport();
        number = row->noid;
        bool insert = true;
        // A number of 0 or less means a new resource and needs right 0. Any positive number needs
        // right 1, whether or not its row is still there.
        if (number <= 0) {
            if (!rights[0]) {
                rep.fault = SaveFault::NoRight;
                return Outcome::Refused;
            }
            if (!Tx::NextNumber(db, QStringLiteral("qx_ressources"), QStringLiteral("noid"), &number)) {
                rep.fault = SaveFault::NumberRead;
                return Outcome::ReadFailed;
            }
        } else {
            bool found = false;
            if (!exists(db, SqlStatement(QStringLiteral("select noid from qx_ressources where noid = ")).integer(number), &found)) {
                rep.fault = SaveFault::NumberRead;
                return Outcome::ReadFailed;
            }
            insert = !found;
            // A resource deleted meanwhile comes back under its number: that is a change of
            // the card's record, which the modify right covers.
            if (!rights[1]) {
                rep.fault = SaveFault::NoRight;
                return Outcome::Refused;
            }
        }
        // Tested after both branches and before the first write. If the highest number in use is
        // MaxNumber, the next one is MaxNumber + 1 and the creation is refused here.
        if (number > MaxNumber) {
            rep.fault = SaveFault::TooHigh;
            return Outcome::Refused;
        }
        const ResourceRow &v = *row;
        // This order is kept in three places: here, in the insert's columns after civilite, and in
        // the names array of the update. Moving an entry in one of them alone would store a value
        // in another field's column.
        const QString *texts[] = {&v.nom, &v.prenom, &v.adresse, &v.complement, &v.cp, &v.ville, &v.pays, &v.etat,
                                  &v.telephone, &v.mobile, &v.fax, &v.mail};
        SqlStatement w;
        if (insert) {
            w.sql(QStringLiteral("insert into qx_ressources (noid,libelle,typeressource,civilite,nomressource,prenomressource,"
                                 "adrressource,compressource,cpressource,villeressource,paysressource,etatressource,"
                                 "telressource,mobressource,faxressource,mailressource,annivressource,coulfond,coultexte,"
                                 "icone,noidprofil,dtsaisie,ordisaisie,dtmodif,ordimodif,nomico) values ("));
            // The values follow the column list one for one, with no names to catch a slip. icone
            // is given "/" whatever the card holds, and a new row gets its entry stamp and its
            // modification stamp together.
            w.integer(number).sql(QStringLiteral(",")).text(v.libelle).sql(QStringLiteral(","));
            w.integer(v.typeressource).sql(QStringLiteral(",")).integer(v.civilite);
            for (const QString *t : texts)
                w.sql(QStringLiteral(",")).text(*t);
            w.sql(QStringLiteral(",")).date(v.anniversaire).sql(QStringLiteral(",")).integer(v.coulfond);
            w.sql(QStringLiteral(",")).integer(v.coultexte).sql(QStringLiteral(",'/',")).integer(v.noidprofil);
            w.sql(QStringLiteral(",")).date(today()).sql(QStringLiteral(",")).rawText(computer);
            w.sql(QStringLiteral(",")).date(today()).sql(QStringLiteral(",")).rawText(computer);
            w.sql(QStringLiteral(",")).text(v.nomico).sql(QStringLiteral(")"));
        } else {
            static const char *names[] = {"nomressource", "prenomressource", "adrressource", "compressource",
                                          "cpressource", "villeressource", "paysressource", "etatressource",
                                          "telressource", "mobressource", "faxressource", "mailressource"};
            // The update does not name dtsaisie or ordisaisie, so the stamp of the first entry
            // survives; only dtmodif and ordimodif move.
            w.sql(QStringLiteral("update qx_ressources set libelle = ")).text(v.libelle);
            w.sql(QStringLiteral(", typeressource = ")).integer(v.typeressource);
            w.sql(QStringLiteral(", civilite = ")).integer(v.civilite);
            for (int i = 0; i < 12; ++i)
                w.sql(QStringLiteral(", ") + QLatin1String(names[i]) + QStringLiteral(" = ")).text(*texts[i]);
            w.sql(QStringLiteral(", annivressource = ")).date(v.anniversaire);
            w.sql(QStringLiteral(", coulfond = ")).integer(v.coulfond);
            w.sql(QStringLiteral(", coultexte = ")).integer(v.coultexte);
            w.sql(QStringLiteral(", icone = '/', noidprofil = ")).integer(v.noidprofil);
            w.sql(QStringLiteral(", dtmodif = ")).date(today());
            w.sql(QStringLiteral(", ordimodif = ")).rawText(computer);
            w.sql(QStringLiteral(", nomico = ")).text(v.nomico);
            w.sql(QStringLiteral(" where  noid = ")).integer(number);
        }
        // This is the only step that hands its failed statement back in the report; the later ones
        // give just the fault.
        if (!db.execute(w)) {
            rep.fault = SaveFault::RowWrite;
            rep.failed = w;
            DbErrors::Log("resource write", db, w);
            return Outcome::WriteFailed;
        }
        // The links are replaced as a whole: all are deleted, then one is inserted per code. An
        // empty list therefore leaves the resource without services, and a code listed twice is
        // inserted twice, as nothing here removes duplicates.
        if (!db.execute(SqlStatement(QStringLiteral("delete from qx_ressserv where noressource = ")).integer(number))) {
            rep.fault = SaveFault::ServicesWrite;
            return Outcome::WriteFailed;
        }
        for (const QString &code : serviceCodes) {
            SqlStatement ins(QStringLiteral("insert into qx_ressserv (noressource,codeserv) values ("));
            ins.integer(number).sql(QStringLiteral(",")).text(code).sql(QStringLiteral(")"));
            if (!db.execute(ins)) {
                rep.fault = SaveFault::ServicesWrite;
                return Outcome::WriteFailed;
            }
        }
        // A null pointer and an empty vector mean different things: null leaves the stored skills
        // alone, while an empty vector deletes them all.
        if (skills) {
            if (!db.execute(SqlStatement(QStringLiteral("delete from qx_resscompetences where  noressource = ")).integer(number))) {
                rep.fault = SaveFault::SkillsWrite;
                return Outcome::WriteFailed;
            }
            for (qint64 id : *skills) {
                SqlStatement ins(QStringLiteral("insert into qx_resscompetences (noressource,idcompetence) values ("));
                ins.integer(number).sql(QStringLiteral(",")).integer(id).sql(QStringLiteral(")"));
                if (!db.execute(ins)) {
                    rep.fault = SaveFault::SkillsWrite;
                    return Outcome::WriteFailed;
                }
            }
        }
        // Runs last, when the row exists under its final number, so it can write records that
        // refer to it. It must use the number it is given, because row->noid still holds the old
        // value during a creation. Any outcome but Done ends the save and is returned as it is.
        if (extra) {
            const Outcome e = extra(db, number);
            if (e != Outcome::Done) {
                rep.fault = SaveFault::Extra;
                return e;
            }
        }
        return Outcome::Done;
    }, &errorText, CreatorsTurnSeconds);
    // Copied only after the run, because each try resets rep and would wipe a text put there
    // earlier.
    rep.errorText = errorText;
    if (r == Outcome::Done)
        row->noid = number;
    return r;
}

// Deletes a resource together with the tasks that have no other resource and the occurrences of
// those tasks. The order matters: the tasks are found through the links in qx_taches_ressources,
// which the later deletes remove, and the lock check comes before the first delete, so a refusal
// has changed nothing.
Outcome DeleteResource(Db::Database &db, qint64 noid, const Rights &rights, const QString &computerName, qint64 *busyTask,
                       bool *noRight, QString *errorText)
{
    // Both outputs are optional and are set before the first return, so a refusal for want of the
    // right leaves no old value in either.
    if (busyTask)
        *busyTask = 0;
    if (noRight)
        *noRight = !rights[2];
    if (!rights[2])
        return Outcome::Refused;
    // The names in the lock rows get the same trim and upper case before they are compared, so
    // "pc1 " and "PC1" count as one workstation.
    const QString me = computerName.trimmed().toUpper();
    // In the task writers' turn: a task given this resource meanwhile either commits before its
    // tasks are read, and goes with them, or finds the resource gone.
    return Tx::RunSerialised(db, QLatin1String(lecturesbase::TaskWritersTurn), [&]() {
        // The tasks this resource is the only resource of, found before the links go, and
        // the occurrence rows of those that are periodic masters.
        SqlStatement sole(QStringLiteral("select t.noid from qx_taches_ressources t where t.noidressource = "));
        // Leaves out a task that has any other resource. When resource 5 is deleted, task 10
        // linked to 5 and 7 is spared and loses only its link to 5, while task 11 linked to 5
        // alone is picked.
        sole.integer(noid).sql(QStringLiteral(" and not exists (select o.noid from qx_taches_ressources o "
                                              "where o.noid = t.noid and o.noidressource <> "));
        sole.integer(noid).sql(QStringLiteral(")"));
        Db::Recordset rs;
        if (!readRows(db, sole, rs))
            return Outcome::ReadFailed;
        QVector<qint64> ids;
        // Keeps each task once in ids. A task linked twice to this resource comes back twice from
        // the query, and an occurrence found below may already be listed as a task of its own.
        QSet<qint64> seen;
        for (; !rs.eof(); rs.moveNext())
            if (!seen.contains(rs.toInt(0))) {
                seen.insert(rs.toInt(0));
                ids << rs.toInt(0);
            }
        if (!ids.isEmpty()) {
            // Occurrences point to their master through noidper. They are taken whatever resources
            // they have themselves, and only one level is followed: the numbers added here are not
            // searched for occurrences in turn. With no tasks the block is skipped, so no empty
            // list reaches the SQL.
            SqlStatement occ(QStringLiteral("select noid from qx_taches_desc where noidper in "));
            occ.inList(ids);
            if (!readRows(db, occ, rs))
                return Outcome::ReadFailed;
            for (; !rs.eof(); rs.moveNext())
                if (!seen.contains(rs.toInt(0))) {
                    seen.insert(rs.toInt(0));
                    ids << rs.toInt(0);
                }
            // A task open in another workstation's task window is not deleted under it.
            SqlStatement locks(QStringLiteral("select noid,nomordi from qx_verrou where typeverrou = 0 and noid in "));
            locks.inList(ids);
            // The lock rows are read for update, so those found cannot change hands between this
            // check and the deletes.
            Tx::ForUpdate(locks, db.kind());
            if (!readRows(db, locks, rs))
                return Outcome::ReadFailed;
            // A lock held by this workstation does not stop the deletion. The first one held by
            // another refuses it as a whole, and its task number goes back through busyTask so
            // that the caller can name it.
            for (; !rs.eof(); rs.moveNext())
                if (rs.text(1).trimmed().toUpper() != me) {
                    if (busyTask)
                        *busyTask = rs.toInt(0);
                    return Outcome::Refused;
                }
        }
        auto run = [&](const QString &head, bool byId) {
            SqlStatement st(head);
            if (byId)
                st.integer(noid);
            return DbErrors::Execute(db, st, "resource delete");
        };
        // Each text ends in "= " and gets the resource number appended. The noidsoc = 0 tests
        // spare memos and dependants filed under another noidsoc, which may carry the same
        // resource number. The last two are updates: the user and cost rows stay, with their link
        // set to 0.
        const char *own[] = {
            "delete from qx_resscompetences where noressource = ",
            "delete from qx_resscontrat where noressource = ",
            "delete from qx_ressserv where noressource = ",
            "delete from qx_ressources where noid = ",
            "delete from qx_taches_ressources where noidressource = ",
            "delete from qx_memosoc where noidsoc = 0 and noressource = ",
            "delete from qx_ayants where noidsoc = 0 and noidressource = ",
            "delete from qx_equipes_ress where noressource = ",
            "update qx_utilisateurs set noressource = 0 where noressource = ",
            "update qx_taches_couts set noidressource = 0 where noidressource = ",
        };
        for (const char *head : own)
            if (!run(QLatin1String(head), true))
                return Outcome::WriteFailed;
        if (!ids.isEmpty()) {
            // Each pair is a table and the column that holds the task number, noidtache in the two
            // cost tables and noid elsewhere. qx_taches_ressources was already cleared of this
            // resource above; here it loses every link of the deleted tasks, including those of
            // occurrences to other resources.
            const char *tasks[][2] = {
                {"qx_taches_clients", "noid"}, {"qx_taches_ressources", "noid"}, {"qx_taches_dates", "noid"},
                {"qx_taches_desc", "noid"}, {"qx_taches_couts", "noidtache"}, {"qx_periode", "noid"},
                {"histo_taches_clients", "noid"}, {"histo_taches_ressources", "noid"}, {"histo_taches_dates", "noid"},
                {"histo_taches_desc", "noid"}, {"histo_taches_couts", "noidtache"}, {"histo_periode", "noid"},
                {"histo_alertes", "noid"},
            };
            for (const auto &t : tasks) {
                SqlStatement st(QStringLiteral("delete from ") + QLatin1String(t[0]) + QStringLiteral(" where ")
                                + QLatin1String(t[1]) + QStringLiteral(" in "));
                st.inList(ids);
                if (!DbErrors::Execute(db, st, "resource delete"))
                    return Outcome::WriteFailed;
            }
            // noidtype is tested together with typealerte, so an alert of another type that
            // carries the same number is kept.
            SqlStatement rem(QStringLiteral("delete from qx_alertes where typealerte = 'TACHE' and noidtype in "));
            rem.inList(ids);
            if (!DbErrors::Execute(db, rem, "resource delete"))
                return Outcome::WriteFailed;
            // The check above let through only locks of this workstation; they go with their
            // tasks, so none stays behind on a number that no longer exists.
            SqlStatement freed(QStringLiteral("delete from qx_verrou where typeverrou = 0 and noid in "));
            freed.inList(ids);
            if (!DbErrors::Execute(db, freed, "resource delete"))
                return Outcome::WriteFailed;
        }
        // Other boards see the change at their next poll.
        if (&db == SharedDatabase.get() && !lecturesbase::WriteChangeStamp())
            return Outcome::WriteFailed;
        // A deletion in a database other than SharedDatabase also ends here, without a change
        // stamp.
        return Outcome::Done;
    }, errorText);
}

// --- Work contracts ---------------------------------------------------------------------------

bool ListContracts(Db::Database &db, qint64 noid, QVector<ContractRow> *rows)
{
    rows->clear();
    SqlStatement s(QStringLiteral("select codecontrat,datedeb,datefin,nocontrat,commentaire from qx_resscontrat where  noressource = "));
    // Latest start first; contracts that start on the same day are ordered by number, the higher
    // one first. The number is selected fourth but leads the row, hence index 3 before index 0
    // below.
    s.integer(noid).sql(QStringLiteral(" order by datedeb desc, nocontrat desc"));
    Db::Recordset rs;
    if (!readRows(db, s, rs))
        return false;
    for (; !rs.eof(); rs.moveNext())
        rows->append({rs.toInt(3), rs.text(0), ShownDate(rs.toDate(1)), ShownDate(rs.toDate(2)), Shown(rs.text(4))});
    return true;
}

ReadResult LoadContract(Db::Database &db, qint64 noid, qint64 nocontrat, ContractRow *row)
{
    SqlStatement s(QStringLiteral("select codecontrat,datedeb,datefin,commentaire from qx_resscontrat where  noressource = "));
    // Both keys are needed: nocontrat is numbered within one resource, so the same number can
    // exist under several. The row is filled only on Found.
    s.integer(noid).sql(QStringLiteral(" and  nocontrat = ")).integer(nocontrat);
    Db::Recordset rs;
    if (!readRows(db, s, rs))
        return ReadResult::Failed;
    if (rs.recordCount() == 0)
        return ReadResult::Missing;
    *row = {nocontrat, rs.text(0), ShownDate(rs.toDate(1)), ShownDate(rs.toDate(2)), Shown(rs.text(3))};
    return ReadResult::Found;
}

// Opens no transaction of its own and checks no right, so both are up to the caller. The result
// does not carry the number a new contract was given.
Outcome WriteContract(Db::Database &db, qint64 noid, const ContractRow &row, const QString &computerName)
{
    const QString table = QStringLiteral("qx_resscontrat");
    return writeSubRecord(db, table, QStringLiteral("nocontrat"), QStringLiteral("noressource = "), noid, row.nocontrat,
                          [&](qint64 number, bool found) {
        using namespace Db;
        // The key uses number, which writeSubRecord settled, and not row.nocontrat, which is only
        // the number asked for. found makes the choice between changing the stored row and adding
        // one.
        return StampedRowWrite(table, {IntegerColumn("noressource", noid), IntegerColumn("nocontrat", number)},
                               {TextColumn("codecontrat", row.code), DateColumn("datedeb", row.start), DateColumn("datefin", row.end),
                                TextColumn("commentaire", row.comment)},
                               found, computerName, today());
    });
}

Outcome DeleteContract(Db::Database &db, qint64 noid, qint64 nocontrat, const Rights &rights)
{
    // Removing a contract counts as a change to the card, so it takes right 1 and not the delete
    // right.
    if (!rights[1])
        return Outcome::Refused;
    return Tx::Run(db, [&]() {
        SqlStatement s(QStringLiteral("delete  from qx_resscontrat where  noressource  = "));
        s.integer(noid).sql(QStringLiteral(" and  nocontrat = ")).integer(nocontrat);
        // The number of rows removed is not looked at, so deleting a contract that is already gone
        // also ends as Done.
        return db.execute(s) ? Outcome::Done : Outcome::WriteFailed;
    });
}

// --- Memos ------------------------------------------------------------------------------------

bool ListMemos(Db::Database &db, qint64 noid, QVector<MemoRow> *rows)
{
    rows->clear();
    SqlStatement s(QStringLiteral("select rgmemo,codememo,datememo,titrememo,commentaire,hierar from qx_memosoc "
                                  "where noidsoc = 0 and noressource = "));
    // Memos still at hierar 0 come ahead of those SetMemoOrder has numbered from 1; within one
    // hierar the highest rgmemo comes first.
    s.integer(noid).sql(QStringLiteral(" order by hierar, rgmemo desc"));
    Db::Recordset rs;
    if (!readRows(db, s, rs))
        return false;
    for (; !rs.eof(); rs.moveNext())
        rows->append({rs.toInt(0), rs.text(1), ShownDate(rs.toDate(2)), rs.text(3), rs.text(4), rs.toInt(5)});
    return true;
}

// Title and comment come back with a lone "/" turned into an empty text. ListMemos passes both on
// as stored, so its callers have to expect the slash.
ReadResult LoadMemo(Db::Database &db, qint64 noid, qint64 rgmemo, MemoRow *row)
{
    SqlStatement s(QStringLiteral("select rgmemo,codememo,datememo,titrememo,commentaire,hierar from qx_memosoc "
                                  "where noidsoc = 0 and noressource = "));
    s.integer(noid).sql(QStringLiteral(" and rgmemo = ")).integer(rgmemo);
    Db::Recordset rs;
    if (!readRows(db, s, rs))
        return ReadResult::Failed;
    if (rs.recordCount() == 0)
        return ReadResult::Missing;
    *row = {rs.toInt(0), rs.text(1), ShownDate(rs.toDate(2)), Shown(rs.text(3)), Shown(rs.text(4)), rs.toInt(5)};
    return ReadResult::Found;
}

Outcome WriteMemo(Db::Database &db, qint64 noid, const MemoRow &row, const QString &computerName)
{
    const QString table = QStringLiteral("qx_memosoc");
    // The noidsoc = 0 of this condition and the first key column below must agree; otherwise the
    // rank would be looked up among other rows than the one being written.
    return writeSubRecord(db, table, QStringLiteral("rgmemo"), QStringLiteral("noidsoc = 0 and noressource = "), noid, row.rgmemo,
                          [&](qint64 rank, bool found) {
        using namespace Db;
        return StampedRowWrite(table, {IntegerColumn("noidsoc", 0), IntegerColumn("noressource", noid), IntegerColumn("rgmemo", rank)},
                               {TextColumn("codememo", row.code), DateColumn("datememo", row.date), TextColumn("titrememo", row.title),
                                TextColumn("commentaire", row.comment)},
                               found, computerName, today(), {IntegerColumn("hierar", 0)});
    });
}

// ranks holds the rgmemo values in the wanted order, current the hierar each has now at the same
// index; entry i must end up with i + 1. With ranks 7, 3, 9 and current 1, 3, 2, memo 7 is already
// first, so only memo 3 is set to 2 and memo 9 to 3.
Outcome SetMemoOrder(Db::Database &db, qint64 noid, const QVector<qint64> &ranks, const QVector<qint64> &current)
{
    QVector<int> changed;
    // A current list shorter than ranks reads as -1 past its end. That never equals i + 1, which
    // starts at 1, so those memos are written too.
    for (int i = 0; i < ranks.size(); ++i)
        if (current.value(i, -1) != i + 1)
            changed << i;
    // An order that has not changed ends here without opening a transaction.
    if (changed.isEmpty())
        return Outcome::Done;
    return Tx::Run(db, [&]() {
        for (int i : changed) {
            SqlStatement s(QStringLiteral("update qx_memosoc set hierar = "));
            s.integer(i + 1).sql(QStringLiteral(" where noidsoc = 0 and noressource = ")).integer(noid);
            s.sql(QStringLiteral(" and rgmemo = ")).integer(ranks[i]);
            if (!db.execute(s))
                return Outcome::WriteFailed;
        }
        return Outcome::Done;
    });
}

// --- Dependants -------------------------------------------------------------------------------

namespace {
// Shared by ListDependants and LoadDependant, because dependantFrom reads the columns by position.
// It ends in "= ", ready for the resource number.
const QString kAyantColumns = QStringLiteral("select rgayant,nomayant,prenomayant,sexeayant,codeparente,dtnaiss from qx_ayants "
                                             "where  noidsoc = 0 and  noidressource = ");
// Reads the current row without moving the cursor. The names stay as stored here; LoadDependant
// cleans them afterwards.
DependantRow dependantFrom(const Db::Recordset &rs)
{
    DependantRow d;
    d.rgayant = rs.toInt(0);
    d.nom = rs.text(1);
    d.prenom = rs.text(2);
    d.sexe = int(rs.toInt(3)); // as stored: the card names a civility its list lacks
    d.codeparente = rs.text(4);
    d.naissance = ShownDate(rs.toDate(5));
    return d;
}
} // namespace

// Only builds the statement; the caller runs it. A dependant's key is noidsoc, noidressource and
// rgayant together, and exists must say truly whether that row is stored, since the statement is
// chosen from it. WriteDependant passes 0 for noidsoc, the value the other queries on dependants
// here look for.
SqlStatement DependantWrite(qint64 noidsoc, qint64 noidressource, qint64 rank, const QString &nom, const QString &prenom, int sexe,
                            const QString &codeparente, const QDate &birth, bool exists, const QString &computerName,
                            const QDate &today)
{
    using namespace Db;
    return StampedRowWrite(QStringLiteral("qx_ayants"),
                           {IntegerColumn("noidsoc", noidsoc), IntegerColumn("noidressource", noidressource), IntegerColumn("rgayant", rank)},
                           {TextColumn("nomayant", nom), TextColumn("prenomayant", prenom), IntegerColumn("sexeayant", sexe),
                            TextColumn("codeparente", codeparente), DateColumn("dtnaiss", birth)},
                           exists, computerName, today, {IntegerColumn("hierar", 0)});
}

bool ListDependants(Db::Database &db, qint64 noid, QVector<DependantRow> *rows)
{
    rows->clear();
    SqlStatement s(kAyantColumns);
    // Within one hierar the lowest rank comes first, the reverse of the memo list.
    s.integer(noid).sql(QStringLiteral(" order by hierar, rgayant"));
    Db::Recordset rs;
    if (!readRows(db, s, rs))
        return false;
    for (; !rs.eof(); rs.moveNext())
        rows->append(dependantFrom(rs));
    return true;
}

ReadResult LoadDependant(Db::Database &db, qint64 noid, qint64 rgayant, DependantRow *row)
{
    SqlStatement s(kAyantColumns);
    s.integer(noid).sql(QStringLiteral(" and  rgayant = ")).integer(rgayant);
    Db::Recordset rs;
    if (!readRows(db, s, rs))
        return ReadResult::Failed;
    if (rs.recordCount() == 0)
        return ReadResult::Missing;
    *row = dependantFrom(rs);
    // Done on the caller's row after the copy, so a card shows an empty field where the table
    // holds "/".
    row->nom = Shown(row->nom);
    row->prenom = Shown(row->prenom);
    return ReadResult::Found;
}

Outcome WriteDependant(Db::Database &db, qint64 noid, const DependantRow &row, const QString &computerName)
{
    return writeSubRecord(db, QStringLiteral("qx_ayants"), QStringLiteral("rgayant"), QStringLiteral("noidsoc = 0 and noidressource = "), noid,
                          row.rgayant, [&](qint64 rank, bool found) {
        // rank is the settled one from writeSubRecord; row.rgayant is only what the caller asked
        // for.
        return DependantWrite(0, noid, rank, row.nom, row.prenom, row.sexe, row.codeparente, row.naissance, found, computerName,
                              today());
    });
}

Outcome DeleteDependant(Db::Database &db, qint64 noid, qint64 rgayant, const Rights &rights)
{
    // The modify right governs here, as for contracts, because a dependant is part of the card.
    if (!rights[1])
        return Outcome::Refused;
    return Tx::Run(db, [&]() {
        SqlStatement s(QStringLiteral("delete  from qx_ayants where  noidsoc = 0 and  noidressource = "));
        s.integer(noid).sql(QStringLiteral(" and  rgayant = ")).integer(rgayant);
        return db.execute(s) ? Outcome::Done : Outcome::WriteFailed;
    });
}

// --- Hour profiles ----------------------------------------------------------------------------

bool ListProfiles(Db::Database &db, QVector<QPair<qint64, QString>> *rows)
{
    rows->clear();
    Db::Recordset rs;
    // noidprofil separates profiles that share a label, so their order does not vary between
    // reads.
    if (!readRows(db, SqlStatement(QStringLiteral("select noidprofil,libprofil from qx_profil order by libprofil, noidprofil")), rs))
        return false;
    for (; !rs.eof(); rs.moveNext())
        rows->append(qMakePair(rs.toInt(0), rs.text(1)));
    return true;
}

bool LoadProfileDays(Db::Database &db, qint64 profile, QVector<ProfileDay> *days)
{
    days->clear();
    Db::Recordset rs;
    SqlStatement s(QStringLiteral("select jour,hdeb,hfin from qx_profildet where noidprofil = "));
    // Gives one entry per stored time range, so a day with two ranges appears twice, in the order
    // of hdeb. A profile with no ranges, or an unknown one, gives an empty vector and still
    // returns true.
    s.integer(profile).sql(QStringLiteral(" order by jour,hdeb"));
    if (!readRows(db, s, rs))
        return false;
    for (; !rs.eof(); rs.moveNext())
        days->append({rs.text(0), rs.text(1), rs.text(2)});
    return true;
}

// --- The resource list ------------------------------------------------------------------------

Db::SqlStatement ResourceListStatement(const FilterChoice &types, const FilterChoice &services)
{
    // A filter that is not on "all" and has nothing ticked can match no resource. The empty
    // statement says so, and the caller must test for it before running the query.
    if ((!types.all && types.codes.isEmpty()) || (!services.all && services.codes.isEmpty()))
        return SqlStatement();
    SqlStatement s(QStringLiteral("select libelle,typeressource,nomressource,prenomressource,noid,nomico from qx_ressources "));
    // Always true for numbered resources from 0 up, this first condition also lets each filter
    // below simply add its own "and".
    s.sql(QStringLiteral(" where noid >= 0 "));
    if (!types.all) {
        QStringList codes;
        // Only codes that read as integers reach the SQL, and they are written back from the
        // number: "02" becomes 2 and "x" is dropped.
        for (const QString &c : types.codes) {
            bool ok = false;
            const int v = c.toInt(&ok);
            if (ok)
                codes << QString::number(v);
        }
        // If every code was dropped, the result is again the empty statement and not an "in ()"
        // without values.
        if (codes.isEmpty())
            return SqlStatement();
        s.sql(QStringLiteral(" and typeressource in (") + codes.join(QLatin1Char(',')) + QStringLiteral(") "));
    }
    if (!services.all) {
        QStringList codes;
        for (const QString &c : services.codes)
            codes << General::NormalizeSqlText(c);
        // A subquery and not a join: a resource linked to two of the ticked services is still
        // listed once.
        s.sql(QStringLiteral(" and noid in (select noressource from qx_ressserv where "));
        // A condition supplied with the filter takes the place of the code list. The codes must
        // still be there, though, as an empty list has already ended the method above.
        if (services.condition.isEmpty())
            s.sql(QStringLiteral("codeserv in ")).inList(codes);
        else
            s.append(services.condition);
        s.sql(QStringLiteral(")"));
    }
    // Rows of one kind stay together, sorted by label; noid settles equal labels so that the list
    // does not reorder itself on a refresh.
    s.sql(QStringLiteral(" order by typeressource,libelle,noid"));
    return s;
}

// --- Teams ------------------------------------------------------------------------------------

bool ListTeams(Db::Database &db, QVector<TeamRow> *rows)
{
    rows->clear();
    Db::Recordset rs;
    if (!readRows(db, SqlStatement(QStringLiteral("select libequipe,noequipe from qx_equipes order by libequipe, noequipe")), rs))
        return false;
    for (; !rs.eof(); rs.moveNext())
        rows->append({rs.toInt(1), rs.text(0)});
    return true;
}

LoadResult LoadTeam(Db::Database &db, qint64 noequipe, QString *label, QVector<TeamMember> *members)
{
    members->clear();
    Db::Recordset rs;
    if (!readRows(db, SqlStatement(QStringLiteral("select libequipe from qx_equipes where noequipe = ")).integer(noequipe), rs))
        return LoadResult::Failed;
    if (rs.recordCount() == 0)
        return LoadResult::NotFound;
    *label = Shown(rs.text(0));
    // The label is already set at this point, so a failure of this second read returns Failed with
    // a label but no members. The left join keeps a member whose resource is gone; r.noid is then
    // null, which sets the last field of the entry.
    SqlStatement m(QStringLiteral("select e.noressource,r.libelle,r.typeressource,r.nomico,r.noid from qx_equipes_ress e "
                                  " left join qx_ressources r on e.noressource = r.noid where e.noequipe = "));
    m.integer(noequipe).sql(QStringLiteral(" order by r.typeressource,r.libelle,r.noid"));
    if (!readRows(db, m, rs))
        return LoadResult::Failed;
    // A resource linked twice to the team is listed once, at the place of its first row.
    QSet<qint64> seen;
    for (; !rs.eof(); rs.moveNext()) {
        if (seen.contains(rs.toInt(0)))
            continue;
        seen.insert(rs.toInt(0));
        members->append({rs.toInt(0), rs.text(1), int(rs.toInt(2)), Shown(rs.text(3)), rs.isNull(4)});
    }
    return LoadResult::Loaded;
}

// Puts a team into the keyed form that ListWrite compares: the label under "libelle", and each
// member as a key without values. A team with resources 4 and 9 gives the keys libelle, r4 and r9.
// SaveTeam cuts the "r" off again to get the number, so the prefix must stay one character long.
ListWrite::Rows TeamRows(const QString &label, const QVector<qint64> &members)
{
    ListWrite::Rows rows;
    rows.insert(QStringLiteral("libelle"), {ListWrite::StoredText(label)});
    for (qint64 m : members)
        rows.insert(QStringLiteral("r%1").arg(m), {});
    return rows;
}

// Writes only what differs between the stored team and the wanted one, after CompareSave has
// looked for conflicts with read, the rows passed in by the caller. A number of 0 or less creates
// a team. *noequipe receives the new number only on Done, so a failed creation can be tried again
// as one.
Outcome SaveTeam(Db::Database &db, qint64 *noequipe, const QString &label, const QVector<qint64> &members, const Rights &rights,
                 TeamFault *fault, const ListWrite::Rows *read)
{
    TeamFault localFault = TeamFault::None;
    TeamFault &f = fault ? *fault : localFault;
    f = TeamFault::None;
    qint64 number = *noequipe;
    // An existing team needs right 1, a new one right 0. The test comes before the transaction, so
    // a user without the right does not wait for the creators' turn.
    if (!rights[number > 0 ? 1 : 0]) {
        f = TeamFault::NoRight;
        return Outcome::Refused;
    }
    const ListWrite::Rows wanted = TeamRows(label, members);
    const Outcome r = Tx::RunSerialised(db, creatorsTurn(db, QStringLiteral("qx_equipes"), number <= 0), [&]() {
        // A second try must begin from the caller's number. With the number of the first try still
        // in place, a creation would carry on as a change to that team.
        f = TeamFault::None;
        number = *noequipe;
        // Stays empty for a new team, so the comparison sees nothing stored and the label and
        // members all count as additions.
        ListWrite::Rows stored;
        if (number <= 0) {
            if (!Tx::NextNumber(db, QStringLiteral("qx_equipes"), QStringLiteral("noequipe"), &number)) {
                f = TeamFault::Read;
                return Outcome::ReadFailed;
            }
            if (number > MaxNumber) {
                f = TeamFault::TooHigh;
                return Outcome::Refused;
            }
        } else {
            // The team and its members as stored now, locked until the commit.
            SqlStatement head(QStringLiteral("select libequipe from qx_equipes where noequipe = "));
            head.integer(number);
            SqlStatement m(QStringLiteral("select noressource from qx_equipes_ress where noequipe = "));
            m.integer(number);
            Db::Recordset rs, ms;
            if (!db.query(Tx::ForUpdate(head, db.kind()), rs) || !db.query(Tx::ForUpdate(m, db.kind()), ms)) {
                f = TeamFault::Write;
                return Outcome::ReadFailed;
            }
            QVector<qint64> now;
            for (ms.moveFirst(); !ms.eof(); ms.moveNext())
                now << ms.toInt(0);
            // The label is put in separately because the column already holds its stored form,
            // which TeamRows would pass through StoredText again. If the team's row is gone the
            // key is removed, and its absence is what tells CompareSave so, even when member links
            // remain.
            stored = TeamRows(QString(), now);
            if (rs.recordCount() > 0) {
                rs.moveFirst();
                stored.insert(QStringLiteral("libelle"), {rs.text(0)});
            } else {
                stored.remove(QStringLiteral("libelle"));
            }
        }
        const ListWrite::Comparison c = ListWrite::CompareSave(read, stored.contains(QStringLiteral("libelle")), stored, wanted, nullptr);
        if (!c.conflicts.isEmpty()) {
            // Nothing has been written yet, so a conflict leaves the team as the other user saved
            // it; the fault tells a deleted team from a changed one.
            f = ListWrite::IsGone(c.conflicts) ? TeamFault::Gone : TeamFault::Conflict;
            return Outcome::Refused;
        }
        // One statement per change. The label is updated if its row is stored and inserted if not.
        // A member key is inserted when kept and deleted otherwise: "r12" loses its first
        // character and gives resource 12.
        for (const ListWrite::Change &ch : c.changes) {
            SqlStatement w;
            if (ch.key == QLatin1String("libelle")) {
                if (ch.stored)
                    w.sql(QStringLiteral("update qx_equipes set  libequipe = ")).text(label).sql(QStringLiteral(" where  noequipe = ")).integer(number);
                else
                    w.sql(QStringLiteral("insert into qx_equipes (noequipe,libequipe) values (")).integer(number).sql(QStringLiteral(",")).text(label).sql(QStringLiteral(")"));
            } else if (ch.kept) {
                w.sql(QStringLiteral("insert into qx_equipes_ress (noequipe,noressource) values (")).integer(number);
                w.sql(QStringLiteral(",")).integer(ch.key.mid(1).toLongLong()).sql(QStringLiteral(")"));
            } else {
                w.sql(QStringLiteral("delete from qx_equipes_ress where noequipe = ")).integer(number);
                w.sql(QStringLiteral(" and noressource = ")).integer(ch.key.mid(1).toLongLong());
            }
            if (!db.execute(w)) {
                f = TeamFault::Write;
                return Outcome::WriteFailed;
            }
        }
        return Outcome::Done;
    }, nullptr, CreatorsTurnSeconds);
    if (r == Outcome::Done)
        *noequipe = number;
    return r;
}

Outcome DeleteTeam(Db::Database &db, qint64 noequipe, const Rights &rights)
{
    if (!rights[2])
        return Outcome::Refused;
    // The team and its member links go in one transaction, so neither is left without the other.
    // The second delete is not tried if the first fails, and the resources themselves are not
    // touched.
    return Tx::Run(db, [&]() {
        if (!db.execute(SqlStatement(QStringLiteral("delete from qx_equipes where noequipe = ")).integer(noequipe))
            || !db.execute(SqlStatement(QStringLiteral("delete from qx_equipes_ress where noequipe = ")).integer(noequipe)))
            return Outcome::WriteFailed;
        return Outcome::Done;
    });
}

} // namespace Resources

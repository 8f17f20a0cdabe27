/*
 * Every function here works on SharedDatabase, so open() has to succeed before the others are
 * called. It replaces the database, then ensureTables() tries one select per table and creates
 * those whose select fails. The writers and dropTable() hand back the result of execute, which a
 * test is expected to check. They are inline because more than one test source includes this
 * header.
 */
#pragma once
// A small fixture for the periodicity tests: a fresh database with the three tables they use,
// and writers of rules, exception rows and the company's working time.

#include "core/database.h"
#include "core/sharedstate.h"
#include "tests/support/testdb.h"

namespace PeriodicityFixture {

// The tables as the schema routine makes them, for a database where it has not made them.
inline void ensureTables()
{
    // The probe asks for one column under a condition meant to match no row. Only whether the
    // statement runs matters, not what it returns.
    struct Table { const char *probe; const char *create; };
    const Table tables[] = {
        {"select noid from qx_periode where noid = -1",
         "create table qx_periode (noid integer not null, hordeb varchar(5) not null, horfin varchar(5) not null, "
         "jourfin smallint not null, periodicite smallint not null, typequot smallint not null, jourquot smallint not null, "
         "jourhebdo smallint not null, jour varchar(7) not null, typemois smallint not null, jourmois smallint not null, "
         "jourfinmois smallint not null, mois varchar(12) not null, jourmoisan smallint not null, moisan smallint not null, "
         "datedeb datetime not null, datefin datetime not null)"},
        {"select dtfinper from qx_taches_desc where noid = -1",
         "create table qx_taches_desc (noid integer not null, noidtache integer not null, urgence varchar(10) not null, "
         "codeprojet varchar(10) not null, blocage smallint not null, nbjours smallint not null, nbheures smallint not null, "
         "codeconge varchar(10) not null, commentaire text not null, noidper integer null, dtdebper datetime null, "
         "dtfinper datetime null, origine smallint null)"},
        {"select jourstrav from qx_paramplan where hordeb = '-1'",
         "create table qx_paramplan (hordeb varchar(5) not null, horfin varchar(5) not null, durjour varchar(5) not null, "
         "jourstrav varchar(7) not null, hordmatmens varchar(5) not null, horfmatmens varchar(5) not null, "
         "hordapmens varchar(5) not null, horfapmens varchar(5) not null, hordmatann varchar(5) not null, "
         "horfapann varchar(5) not null)"},
    };
    for (const Table &t : tables) {
        Db::Recordset rs;
        if (!SharedDatabase->query(Db::SqlStatement(t.probe), rs)) {
            // A failed probe is the expected sign of a missing table, so its error is cleared
            // before the create and does not pass for a failure of the test.
            SharedDatabase->clearError();
            SharedDatabase->execute(Db::SqlStatement(t.create));
        }
    }
}

inline bool open(const QString &backend)
{
    // On failure no table is touched, since SharedDatabase may not be usable.
    if (!QxTest::openFreshBackend(backend))
        return false;
    ensureTables();
    return true;
}

// An exception row: an occurrence of master moved (origine 0) or deleted alone (-1).
inline bool addException(qint64 noid, qint64 master, const QDateTime &start, const QDateTime &end, int origine)
{
    // The values follow the column list by position, 13 in all, so a column added to one must be
    // added to the other. Columns that may not be null but play no part here get 0 or '/'.
    Db::SqlStatement st("insert into qx_taches_desc (noid, noidtache, urgence, codeprojet, blocage, nbjours, nbheures, "
                        "codeconge, commentaire, noidper, dtdebper, dtfinper, origine) values (");
    // An origine of -1 also writes DELETED as the comment; any other value leaves the comment
    // empty. The master's number goes into noidper, while noidtache stays 0.
    st.integer(noid).sql(", 0, '/', '/', 0, 0, 0, '/', ").text(origine == -1 ? QStringLiteral("DELETED") : QString());
    st.sql(", ").integer(master).sql(", ").date(start).sql(", ").date(end).sql(", ").integer(origine).sql(")");
    return SharedDatabase->execute(st);
}

inline bool setWorkingTime(const QString &hordeb, const QString &horfin, const QString &jourstrav)
{
    // Adds a row and does not replace one, so a second call leaves two. The day length and the
    // morning and afternoon hours are fixed, whatever hours are passed in.
    Db::SqlStatement st("insert into qx_paramplan (hordeb, horfin, durjour, jourstrav, hordmatmens, horfmatmens, "
                        "hordapmens, horfapmens, hordmatann, horfapann) values (");
    st.text(hordeb).sql(", ").text(horfin).sql(", '08:00', ").text(jourstrav);
    st.sql(", '08:00', '12:00', '14:00', '18:00', '08:00', '18:00')");
    return SharedDatabase->execute(st);
}

inline bool dropTable(const char *name)
{
    // A table name cannot be a bound value, so it is joined into the statement: pass a plain
    // literal.
    return SharedDatabase->execute(Db::SqlStatement(QStringLiteral("drop table ") + QString::fromLatin1(name)));
}

} // namespace PeriodicityFixture

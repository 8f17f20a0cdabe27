/*
 * Gives the task tests a database in a known state and turns stored rows into text that can be
 * compared. open() comes first and close() last: between them the tests share SharedDatabase and
 * the global computer name, user and clock. The readers go through rows() and rowText(), and a
 * failed read shows up as a marker or -1 instead of looking like an empty table.
 */
#pragma once
// A fresh database for the task tests, this computer's name and clock fixed, and readers of
// every row of a task.

#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/database.h"
#include "core/helpers/clocktime.h"
#include "core/sharedstate.h"
#include "tasks/data/taskrecord.h"
#include "tests/support/testdb.h"
#include "tests/support/actionworkstation.h"
#include "tests/support/workstation.h"

#include <QStringList>

namespace TaskFixture {

// target, when given, receives what another workstation opens the database by.
inline bool open(const QString &backend, QString *target = nullptr)
{
    // The call wants two targets; first stands in when the caller gives none, and second is not
    // used further.
    QString first, second;
    if (!QxTest::openForTwoWorkstations(backend, target ? target : &first, &second))
        return false;
    // These globals are set only once the database is open, so a failed open() leaves the name,
    // user and clock as they were.
    ComputerName = QStringLiteral("POSTE-A");
    CurrentUserCode = QStringLiteral("dupont");
    Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(14, 5, 59)));
    return true;
}

// In a test whose _data() has the "backend" column: a fresh task database on that back-end.
#define QX_OPEN_TASK_BACKEND(opener) \
    QFETCH(QString, backend); \
    if (backend == QLatin1String("mariadb")) \
        QX_REQUIRE_MARIADB(); \
    QVERIFY(opener(backend))

inline void close()
{
    Clock::setFixed(QDateTime());
    CurrentUserCode.clear();
    QxTest::closeSharedDatabase();
}

// Days are those of March 2026, the month of the fixed clock: at(16, 9) is 16/03/2026 at 09:00.
inline QDateTime at(int day, int h, int m = 0) { return ClockTime::at(QDate(2026, 3, day), QTime(h, m)); }

// A task of one slice on 16/03/2026 with one resource.
inline Tasks::TaskRecord simpleTask(const QString &comment = QStringLiteral("Révision"))
{
    Tasks::TaskRecord r;
    r.noidtache = 3;
    r.urgence = QStringLiteral("U1");
    r.commentaire = comment;
    r.slices = {{at(16, 9), at(16, 12), 0.5, 0}};
    r.resources = {7};
    return r;
}

// Null is tested before the type, so a null cell reads "NULL" and stays distinct from an empty
// text. Date values pass through the codec both ways, which gives them one written form.
inline QString rowText(const QVariantList &row)
{
    QStringList cells;
    for (const QVariant &v : row) {
        if (v.isNull())
            cells << QStringLiteral("NULL");
        else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            cells << Db::DateCodec::encode(Db::DateCodec::decode(v));
        else
            cells << v.toString();
    }
    return cells.join(QLatin1Char('|'));
}

// A failed read returns one line that quotes the statement, so a comparison with expected rows
// shows which read failed. The error is then cleared on SharedDatabase.
inline QStringList rows(const QString &sql)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs)) {
        SharedDatabase->clearError();
        return {QStringLiteral("<read failed: ") + sql + QLatin1Char('>')};
    }
    QStringList out;
    for (const QVariantList &r : rs.rows())
        out << rowText(r);
    return out;
}

// Every live row that belongs to task id, table by table, in a stable order.
inline QStringList dump(qint64 id)
{
    // Each table's rows follow a label that is present even when the table has none, so two dumps
    // differ when a row changes table as well as when its cells change.
    const QString n = QString::number(id);
    QStringList out;
    out << QStringLiteral("desc") << rows(QStringLiteral("select noid, noidtache, urgence, codeprojet, blocage, nbjours, nbheures, codeconge, "
                                                         "commentaire, noidper, dtdebper, dtfinper, origine, noalerte, noidutil, effect, "
                                                         "dteffect, commenteffect, blocadm from qx_taches_desc where noid = ") + n);
    out << QStringLiteral("dates") << rows(QStringLiteral("select noiddate, datedeb, datefin, nbjours, nbheures from qx_taches_dates where noid = ") + n + QStringLiteral(" order by noiddate"));
    out << QStringLiteral("res") << rows(QStringLiteral("select noidressource from qx_taches_ressources where noid = ") + n + QStringLiteral(" order by noidressource"));
    out << QStringLiteral("cli") << rows(QStringLiteral("select noidsoc from qx_taches_clients where noid = ") + n + QStringLiteral(" order by noidsoc"));
    // Here noidtache holds the task's own number, while in qx_taches_desc the same column name
    // holds the number of the task's type.
    out << QStringLiteral("couts") << rows(QStringLiteral("select rgcout, noidcout, libelle, mttotcout from qx_taches_couts where noidtache = ") + n + QStringLiteral(" order by rgcout"));
    out << QStringLiteral("alertes") << rows(QStringLiteral("select ecart, typealerte, noidtype, commentaire, codeutil, datecreat, codeutilcreat from qx_alertes where noid = ") + n + QStringLiteral(" order by codeutil"));
    out << QStringLiteral("periode") << rows(QStringLiteral("select hordeb, horfin, jourfin, periodicite, jour, datedeb, datefin from qx_periode where noid = ") + n);
    return out;
}

// Reads the first cell of the first row; -1 means the read failed, which no count can give.
inline int count(const QString &sql)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs)) {
        SharedDatabase->clearError();
        return -1;
    }
    rs.moveFirst();
    return int(rs.toInt(0));
}

// This computer's snapshots as "number:kind:task", oldest first.
inline QStringList history(const QString &computer = QStringLiteral("POSTE-A"))
{
    // A row with nohisto 3, typehisto 1 and noid 40 comes out as "3:1:40".
    Db::Recordset rs;
    SharedDatabase->query(Db::SqlStatement(QStringLiteral("select nohisto, typehisto, noid from histo_taches_desc where nomordi = ? order by nohisto"), {computer}), rs);
    QStringList out;
    for (const QVariantList &r : rs.rows())
        out << r.at(0).toString() + QLatin1Char(':') + r.at(1).toString() + QLatin1Char(':') + r.at(2).toString();
    return out;
}

inline bool addCostLine(qint64 task, int rg, const QString &label)
{
    // Only the task, the line number and the label vary. The amounts agree with each other: 2
    // units at 10.5 make the total of 21.
    Db::SqlStatement st("insert into qx_taches_couts (noidtache, rgcout, noidcout, datecout, libelle, noidressource, nofact, "
                        "nbunitcout, mtunitcout, mttotcout) values (");
    st.integer(task).sql(", ").integer(rg).sql(", 1, ").date(QDate(2026, 3, 16)).sql(", ").text(label);
    st.sql(", 0, '/', 2, 10.5, 21)");
    return SharedDatabase->execute(st);
}

} // namespace TaskFixture

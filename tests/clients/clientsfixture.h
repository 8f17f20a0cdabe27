#pragma once
// Helpers of the client tests: rows written straight into the tables, counts, and two
// workstations working at once.

#include "tests/shell/test_users_fixture.h"
#include "core/sharedstate.h"

#include <QCoreApplication>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

namespace ClientsFixture {

using UsersFixture::count;
using UsersFixture::exec;
using UsersFixture::insertRow;

inline void flush()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The user "lea" logged in, with these rights on the clients alone.
inline void setClientRights(bool create, bool modify, bool remove)
{
    UserManagementOn = true;
    CurrentUserCode = QStringLiteral("lea");
    QVERIFY(exec(Db::SqlStatement("delete from qx_autgroupe")));
    QVERIFY(exec(Db::SqlStatement("delete from qx_utilgroupe")));
    QVERIFY(UsersFixture::addMembership(QStringLiteral("lea"), 1));
    QVERIFY(UsersFixture::grant(1, QStringLiteral("SOCIETE"), create, modify, remove));
}

inline QString text(const Db::SqlStatement &s)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(s, rs) || rs.recordCount() == 0) {
        SharedDatabase->clearError();
        return QStringLiteral("<none>");
    }
    rs.moveFirst();
    return rs.text(0);
}

// stations workstations (each its own connection to the test database) each run
// work(db, station, i) for i in 0..perStation-1 at the same time. Returns the number of calls
// that answered false (-1 when a connection failed).
inline int raceStations(int stations, int perStation, const std::function<bool(Db::Database &, int station, int i)> &work)
{
    std::vector<std::unique_ptr<Db::Database>> dbs;
    for (int s = 0; s < stations; ++s) {
        dbs.push_back(QxTest::openSecondConnection());
        if (!dbs.back())
            return -1;
    }
    std::vector<int> failures(stations, 0);
    QList<QThread *> threads;
    for (int s = 0; s < stations; ++s)
        threads << QThread::create([&, s] {
            for (int i = 0; i < perStation; ++i)
                if (!work(*dbs[s], s, i))
                    ++failures[s];
        });
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        t->wait(120000);
        delete t;
    }
    int all = 0;
    for (int f : failures)
        all += f;
    return all;
}

inline int raceTwoStations(int perStation, const std::function<bool(Db::Database &, int station, int i)> &work)
{
    return raceStations(2, perStation, work);
}

} // namespace ClientsFixture

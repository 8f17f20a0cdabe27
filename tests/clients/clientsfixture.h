#pragma once
// Helpers of the client tests: rows written straight into the tables, counts, and two
// workstations working at once.

#include "tests/shell/test_users_fixture.h"
#include "core/sharedstate.h"

#include <QCoreApplication>
#include <QThread>
#include <functional>
#include <memory>

namespace ClientsFixture {

using UsersFixture::count;
using UsersFixture::exec;
using UsersFixture::insertRow;

inline void flush()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

// Two workstations (two connections to the test database) each run work(db, i) for i in
// 0..perStation-1 at the same time. Returns the number of calls that answered false.
inline int raceTwoStations(int perStation, const std::function<bool(Db::Database &, int station, int i)> &work)
{
    std::unique_ptr<Db::Database> stations[2] = {QxTest::openSecondConnection(), QxTest::openSecondConnection()};
    if (!stations[0] || !stations[1])
        return -1;
    int failures[2] = {0, 0};
    QList<QThread *> threads;
    for (int s = 0; s < 2; ++s)
        threads << QThread::create([&, s] {
            for (int i = 0; i < perStation; ++i)
                if (!work(*stations[s], s, i))
                    ++failures[s];
        });
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        t->wait(60000);
        delete t;
    }
    return failures[0] + failures[1];
}

} // namespace ClientsFixture

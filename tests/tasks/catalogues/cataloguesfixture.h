#pragma once
// Helpers of the catalogue tests: rows written straight into the tables, and several
// workstations (each its own connection) working at once.

#include "tests/clients/clientsfixture.h"
#include "tests/support/testdb.h"

#include <QThread>
#include <functional>
#include <memory>
#include <vector>

namespace CataloguesFixture {

using ClientsFixture::count;
using ClientsFixture::exec;
using ClientsFixture::flush;
using ClientsFixture::insertRow;
using ClientsFixture::text;

// stations workstations each run work(db, station, i) for i in 0..perStation-1 at once.
// Returns the number of calls that answered false (-1 when a connection failed).
inline int race(int stations, int perStation, const std::function<bool(Db::Database &, int station, int i)> &work)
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

inline qint64 number(const char *sql)
{
    return count(Db::SqlStatement(sql));
}

} // namespace CataloguesFixture

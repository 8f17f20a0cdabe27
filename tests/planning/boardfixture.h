#pragma once
// A small board database for the board tests and the benchmark: rows of the tables the
// board reads, inserted with every column the table has (columns not given get a neutral
// value by type), on the SQLite file or on MariaDB.

#include "core/database.h"
#include "core/helpers/clocktime.h"
#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace BoardFixture {

// Creates the board's tables that the schema routine has not made (older test databases).
bool ensureTables();

// Inserts one row; false (with a warning) on failure.
bool insert(const QString &table, const QVariantMap &values);

bool addResource(qint64 noid, const QString &libelle, int type = 0, qint64 back = 100, qint64 text = 1,
                 const QVariantMap &more = {});
bool addClient(qint64 noidsoc, const QString &libsoc, int typesoc = 0, const QVariantMap &more = {});
bool addTaskType(qint64 noidtache, const QString &libtache, qint64 back = 200, qint64 text = 2);
// A task with one slice; more sets further qx_taches_desc columns.
bool addTask(qint64 noid, qint64 type, const QDateTime &start, const QDateTime &end, const QVariantMap &more = {});
bool addSlice(qint64 noid, int noiddate, const QDateTime &start, const QDateTime &end, const QVariant &days = QVariant(),
              const QVariant &hours = QVariant());
bool linkResource(qint64 task, qint64 resource);
bool linkClient(qint64 task, qint64 client);
// A weekly rule on the given weekday mask, from datedeb to datefin, hh:mm to hh:mm.
bool addWeeklyRule(qint64 master, const QDate &from, const QDate &to, const QString &weekdays,
                   const QString &hordeb = QStringLiteral("08:00"), const QString &horfin = QStringLiteral("10:00"),
                   int jourfin = 0);
bool addDailyRule(qint64 master, const QDate &from, const QDate &to, const QString &hordeb = QStringLiteral("08:00"),
                  const QString &horfin = QStringLiteral("10:00"));

// A zone-free date and time, as the program makes them.
QDateTime at(int y, int m, int d, int h = 0, int min = 0);

} // namespace BoardFixture

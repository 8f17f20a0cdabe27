#pragma once
// Helpers of the catalogue tests: rows written straight into the tables, counts, and several
// workstations working at once.

#include "tests/clients/clientsfixture.h"

namespace CataloguesFixture {

using ClientsFixture::count;
using ClientsFixture::exec;
using ClientsFixture::flush;
using ClientsFixture::insertRow;
using ClientsFixture::text;
using ClientsFixture::raceStations;

inline qint64 number(const char *sql)
{
    return count(Db::SqlStatement(sql));
}

} // namespace CataloguesFixture

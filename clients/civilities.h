#pragma once
// The three civilities (short and long forms) in qx_civilites and in Civilities.

#include "core/database.h"
#include "core/helpers/transaction.h"

#include <QString>
#include <array>

namespace CivilitiesTable {

constexpr int ShortLength = 5;
constexpr int LongLength = 20;

// Reads rows 0 to 2 as stored into Civilities (a number without a row keeps its forms), so
// that what another workstation wrote since the open is shown and not written over. False
// when the read failed, Civilities unchanged.
bool Read(Db::Database &db);

// Writes rows 0 to 2 (each updated, or inserted when missing) in one transaction, the
// forms trimmed and "/" for an empty one. Civilities in memory takes the forms as typed,
// only once the transaction has committed.
Tx::Outcome Save(Db::Database &db, const std::array<QString, 3> &shortForms, const std::array<QString, 3> &longForms);

} // namespace CivilitiesTable

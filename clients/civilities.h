#pragma once
// The three civilities (short and long forms) in qx_civilites and in Civilities.

#include "core/database.h"
#include "core/helpers/listwrite.h"
#include "core/helpers/transaction.h"

#include <QString>
#include <array>

namespace CivilitiesTable {

constexpr int ShortLength = 5;
constexpr int LongLength = 20;

// Reads rows 0 to 2 as stored into Civilities (a number without a row keeps its forms), so
// that what another workstation wrote since the open is shown and not written over; read, when
// given, receives the rows as Save compares them. False when the read failed, Civilities
// unchanged.
bool Read(Db::Database &db, ListWrite::Rows *read = nullptr);

// Writes, in one transaction, the civilities whose forms differ from those read (each updated,
// or inserted when missing), the forms trimmed and "/" for an empty one; without read, those
// that differ from the stored ones. Refused, with the numbers in *conflicts, when another
// workstation changed one of them since the read. Once committed Civilities in memory takes
// the forms as typed, and the stored ones of the others.
Tx::Outcome Save(Db::Database &db, const std::array<QString, 3> &shortForms, const std::array<QString, 3> &longForms,
                 const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);

} // namespace CivilitiesTable

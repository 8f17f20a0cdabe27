#pragma once
// The free-field and free-data definitions of the database (qx_chlibres and
// qx_donneeslibres, one row of kind 0 each), read into FreeFieldsTitle, FreeFieldDefs,
// FreeTableDefs, FreeDataTitle and FreeDataDefs. A missing row is created from what memory
// holds. Messages are shown here; the client windows go on whatever the result.

#include "core/database.h"

#include <QString>
#include <array>

namespace lecturesbase {

bool ReadFreeFieldDefs();
bool ReadFreeDataDefs();

// The definitions of a row of kind 0 in the form memory holds them: labels "" where "/" is
// stored, flags as stored, the free fields' title "Champs &Libres" where none is stored.
struct FieldDefinitions {
    QString title;
    std::array<QString, 7> labels, visible;
    std::array<QString, 4> tables, tableVisible;
};
struct DataDefinitions {
    QString title;
    std::array<QString, 9> labels;
};
// The row of kind 0 (found false when there is none), locked until the commit with forUpdate.
// False when the read failed, the error pending. No message.
bool ReadFieldDefinitions(Db::Database &db, bool forUpdate, FieldDefinitions *d, bool *found);
bool ReadDataDefinitions(Db::Database &db, bool forUpdate, DataDefinitions *d, bool *found);
// What memory holds.
FieldDefinitions FieldDefinitionsInMemory();
DataDefinitions DataDefinitionsInMemory();

} // namespace lecturesbase

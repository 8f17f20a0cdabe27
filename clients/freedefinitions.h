#pragma once
// The free-field and free-data definitions of the database (qx_chlibres and
// qx_donneeslibres, one row of kind 0 each), read into FreeFieldsTitle, FreeFieldDefs,
// FreeTableDefs, FreeDataTitle and FreeDataDefs. A missing row is created from what memory
// holds. Messages are shown here; the client windows go on whatever the result.

namespace lecturesbase {

bool ReadFreeFieldDefs();
bool ReadFreeDataDefs();

} // namespace lecturesbase

#pragma once
// The optional prospect table: its configured name and the prospect pieces of a bar.

#include "planning/board/bartexts.h"
#include "core/database.h"
#include <QHash>

namespace lecturesbase {
// Sets ProspectTableName from the first row of qx_tableprospect. The name is accepted only as a
// plain identifier of an existing table; anything else counts as "no prospect table".
void ReadProspectTableName();
} // namespace lecturesbase

namespace BoardData {

// Whether a text is a plain SQL identifier (letters, digits, underscore, not starting with a digit).
bool IsPlainIdentifier(const QString &name);

// The eleven prospect pieces of one prospect row, as the label and bubble use them.
struct ProspectPieces {
    QString number, name, address, postcode, town, phone, cellPhone, fax, email, subject, comment;
    void applyTo(BarTextPieces &p) const;
};

// Reads, in one statement, the prospects whose numbers the sub-query selects (a statement that
// returns the numbers). Fails silently: an unreadable table gives an empty map.
QHash<qint64, ProspectPieces> ReadProspects(const Db::SqlStatement &numbersSubquery);

} // namespace BoardData

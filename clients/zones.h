#pragma once
// The geographical zones (qx_zones): a label with a background and a text colour. Clients
// carry a zone number; 0 is the built-in zone "Défaut".

#include "core/database.h"
#include "core/helpers/colouredrows.h"
#include "core/helpers/transaction.h"

#include <QString>
#include <QVector>

namespace Zones {

using ColouredRows::LabelLength;
using ColouredRows::DefaultBackColour;
using ColouredRows::DefaultTextColour;

// A zone is a coloured row and nothing more.
using Zone = ColouredRows::Row;

// Every zone, ordered by label. False on a failed read (error cleared).
bool ReadAll(Db::Database &db, QVector<Zone> *rows);
// One zone; found false when it is gone.
bool Read(Db::Database &db, qint64 number, Zone *zone, bool *found);
// Updates zone number (or, with number < 1, creates a zone under the highest number plus
// one, taken inside the transaction). The label is stored trimmed. *saved: the number.
Tx::Outcome Save(Db::Database &db, qint64 number, const QString &label, qint32 back, qint32 text, qint64 *saved);

} // namespace Zones

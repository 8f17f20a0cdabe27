#pragma once
// The geographical zones (qx_zones): a label with a background and a text colour. Clients
// carry a zone number; 0 is the built-in zone "Défaut".

#include "core/database.h"
#include "core/helpers/colouredrows.h"
#include "core/helpers/listwrite.h"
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
// The zone as Save compares it: its label and its two colours.
ListWrite::Rows EntryRows(const Zone &zone);
// Updates zone number (or, with number < 1, creates a zone under the highest number plus
// one, taken inside the transaction). The label is stored trimmed. *saved: the number. With
// read (EntryRows of the zone as the window read it) only the fields this user changed are
// written (ListWrite::SaveEntry): Refused, nothing written, with the fields that another
// workstation changed too in *conflicts, or ListWrite::GoneKey (deleted since). Without read
// the zone is written as given (inserted again when it has gone).
Tx::Outcome Save(Db::Database &db, qint64 number, const QString &label, qint32 back, qint32 text, qint64 *saved,
                 const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);

} // namespace Zones

#pragma once
// The urgency catalogue (qx_urgences): a code typed by the user, a label and two colours.
// Tasks name their urgency by code in qx_taches_desc.urgence, "/" meaning none.

#include "core/database.h"
#include "core/helpers/transaction.h"

#include <QString>
#include <QVector>

namespace Urgencies {

constexpr int CodeLength = 10;
constexpr int LabelLength = 60;
// A colour never chosen is the window's own: the button face and the button text.
constexpr qint32 DefaultBackColour = qint32(0x8000000Fu);
constexpr qint32 DefaultTextColour = qint32(0x80000012u);

struct Urgency {
    QString code;
    QString label;            // as stored ("/" for an empty label)
    qint32 back = DefaultBackColour;
    qint32 text = DefaultTextColour;
};

// Every urgency ordered by code. False on a failed read (error cleared).
bool ReadAll(Db::Database &db, QVector<Urgency> *rows);
// The urgency of a code (trimmed); found false when there is none.
bool Read(Db::Database &db, const QString &code, Urgency *u, bool *found);
// Updates the urgency of that code, or inserts it: the existence read and the write in one
// transaction, so that two workstations never store one code twice.
Tx::Outcome Save(Db::Database &db, const Urgency &u);
// The live task rows that carry the code.
bool CountUses(Db::Database &db, const QString &code, qint64 *uses);
// Deletes the code and gives its tasks "/" in one transaction.
Tx::Outcome Delete(Db::Database &db, const QString &code);

} // namespace Urgencies

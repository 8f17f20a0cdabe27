#pragma once
// The urgency catalogue (qx_urgences): a code typed by the user, a label and two colours.
// Tasks name their urgency by code in qx_taches_desc.urgence, "/" meaning none.

#include "core/database.h"
#include "core/helpers/listwrite.h"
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
    // Which of the rows of an equal code (an older database's, ranked) this one is; -1 for the
    // row the code names (the one stored with the same text, else the first ranked).
    int rank = -1;
};

// Every urgency ordered by code (equal codes by rank). False on a failed read (error cleared).
bool ReadAll(Db::Database &db, QVector<Urgency> *rows);
// The urgency of a code (trimmed) and rank (-1: the row the code names), its rank read into u;
// found false when there is none.
bool Read(Db::Database &db, const QString &code, Urgency *u, bool *found, int rank = -1);
// The urgency as Save compares it: its label and its two colours.
ListWrite::Rows EntryRows(const Urgency &u);
// Updates the row of that code and rank alone, or inserts it: the existence read and the write
// in one transaction, so that two workstations never store one code twice. With read (EntryRows
// of the urgency as the window read it, empty for a code it did not find) only the fields this
// user changed are written (ListWrite::SaveEntry): Refused, nothing written, with the fields that
// another workstation changed too in *conflicts, or ListWrite::GoneKey (deleted since) or
// ListWrite::ExistsKey (a new code stored since). Without read the urgency is written as given.
Tx::Outcome Save(Db::Database &db, const Urgency &u, const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);
// The live task rows of that urgency (those whose stored text names its row).
bool CountUses(Db::Database &db, const QString &code, qint64 *uses, int rank = -1);
// Deletes the row of the code and rank and gives its tasks "/" in one transaction, in the task
// writers' turn.
Tx::Outcome Delete(Db::Database &db, const QString &code, int rank = -1);

} // namespace Urgencies

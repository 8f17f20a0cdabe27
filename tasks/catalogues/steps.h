#pragma once
// Progress steps (qx_etapes) and their criteria over task types (qx_etapes_taches): a
// criterion of kind 1 is met by a client with at least one task of its type, of kind 0 by a
// client with none; a step holds for a client that meets all its criteria.

#include "core/database.h"
#include "core/helpers/listwrite.h"
#include "core/helpers/transaction.h"

#include <QString>
#include <QVector>

namespace Steps {

constexpr int LabelLength = 60;

struct Step {
    qint64 number = 0;
    QString label;   // as stored
};

struct Criterion {
    qint64 taskType = 0;
    int kind = 0;    // 1 has taken place, 0 has not
};

// Every step ordered by label. False on a failed read (error cleared).
bool ReadAll(Db::Database &db, QVector<Step> *rows);
// The label of a step (found false when it is gone) and its criteria, ordered by task type.
bool Read(Db::Database &db, qint64 number, QString *label, bool *found, QVector<Criterion> *criteria);
// The step as Save compares it: its label, and the criteria of each task type.
ListWrite::Rows StepRows(const QString &label, const QVector<Criterion> &criteria);
// Writes the step and its criteria in one transaction; number < 1 creates it under the highest
// number plus one, taken inside the transaction. With read (StepRows of the step as the window
// read it) only the label and the criteria changed since are written; Refused, with the keys in
// *conflicts, when another workstation changed one of them too, or with ListWrite::GoneKey
// alone when it deleted the step since (nothing is written). Without read the step is written
// as given. *saved: the number.
Tx::Outcome Save(Db::Database &db, qint64 number, const QString &label, const QVector<Criterion> &criteria, qint64 *saved,
                 const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);
// Deletes the step with its criteria in one transaction.
Tx::Outcome Delete(Db::Database &db, qint64 number);

} // namespace Steps

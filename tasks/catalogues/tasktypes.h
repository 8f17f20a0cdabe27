#pragma once
// The task types (qx_taches): a label, two colours, a duration kind with its preset times,
// and the skills a resource needs for such a task (qx_tachescompetences).

#include "core/database.h"
#include "core/helpers/colouredrows.h"
#include "core/helpers/listwrite.h"
#include "core/helpers/transaction.h"

#include <QString>
#include <QVector>

namespace TaskTypes {

using ColouredRows::LabelLength;
using ColouredRows::DefaultBackColour;
using ColouredRows::DefaultTextColour;

// A coloured row (number, label, colours) with its duration kind, typehor: 0 no preset
// duration, 1 a fixed duration (duree), 2 fixed hours (durde to dura).
struct TaskType : ColouredRows::Row {
    int kind = 0;
    QString duree = QStringLiteral("00:00");
    QString durde = QStringLiteral("00:00");
    QString dura = QStringLiteral("00:00");
};

struct RequiredSkill {
    QString domain;   // the domain's label
    QString label;    // the skill's label
    qint64 number = 0;
    bool gone = false; // the skill was deleted since: the editor keeps it
};

// The list's description of a type: "Durée : 01:30", "De : 08:00 A : 12:00", "Sans durée".
QString Description(const TaskType &t);

// Every type ordered by label. False on a failed read (error cleared).
bool ReadAll(Db::Database &db, QVector<TaskType> *rows);
bool Read(Db::Database &db, qint64 number, TaskType *t, bool *found);
// The skills the type requires, with their domain labels.
bool ReadSkills(Db::Database &db, qint64 number, QVector<RequiredSkill> *skills, QString *errorText = nullptr);

// The type as Save compares it: its label, each colour, its duration and one row a skill.
ListWrite::Rows TypeRows(const TaskType &t, const QVector<qint64> &skills);
// Writes the type and its required skills in one transaction. t.number < 1 creates a type
// under the highest number plus one, taken inside the transaction. With read (TypeRows of the
// type as the window read it) only what changed since is written; Refused, with the keys in
// *conflicts, when another workstation changed it too, or with ListWrite::GoneKey alone when it
// deleted the type since (nothing is written). Without read the type is written as given.
// *saved: the number.
Tx::Outcome Save(Db::Database &db, const TaskType &t, const QVector<qint64> &skills, qint64 *saved,
                 const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);

// Deletes the type when no required skill, task row or undo snapshot uses it, the checks
// and the delete in one transaction, in the turns of the task writers and of the type savers;
// Refused when it is in use. Task rows are never deleted.
Tx::Outcome Delete(Db::Database &db, qint64 number);

} // namespace TaskTypes

#pragma once
// Rows of the board (resources, clients or task types), the filter fragments and the
// summary built from the filter bar's choices, the window caption and the step filter.
#include "planning/board/tabplanning.h"

namespace BoardData {

// The filter fragments and summary from the filter bar's choices (the team members are read
// by LoadBoardRows). With db, a code chosen (sector, project, urgency) reaches the rows of its
// own row alone where an older database holds equal codes (CodeRows::Filter, which may read
// the code's rows; false when that read failed); without, every equal code.
bool BuildFilterClauses(BoardState &state, const QVector<qint64> &teamMembers, Db::Database *db = nullptr);

// The row statement of a presentation (0 resources, 1 clients, 2 task types) with the
// fragments that restrict rows; clientType: 0 companies and persons, 1 companies, 2 persons
// (no statement for another value).
Db::SqlStatement BoardRowStatement(int presentation, int clientType, const BoardFilterClauses &clauses);

// Reads rows of a row statement into the list (pictures from imagesFolder). On a failure:
// "Erreur lors de la lecture des " and the resource plural (the engine's words and the
// statement go to the log); false.
bool ReadBoardRows(const Db::SqlStatement &statement, int presentation, const QString &imagesFolder, BoardRowList &rows);

// The window caption from the user, the user's resource and the change stamp.
QString BoardCaption(const QString &userResourceLabel, const QString &refreshStamp);

// Reading of the folder of row pictures (registry UTIL / Images) and of one picture by a
// plain file name inside it (case-blind); null image when refused or unreadable.
QImage LoadRowPicture(const QString &folder, const QString &fileName);

} // namespace BoardData

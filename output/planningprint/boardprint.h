#pragma once
// The planning board's print and export items: the drawing window opened for what the board
// shows, with or without its filters, and the HTML export of every enabled view and period.

#include <QDate>
#include <QString>

class Planning;
class QWidget;
class DessineImgPicture;

namespace BoardPrint {

// Writes the board's period, view, colour mode and titles (and, with criteria, its filters and
// their description) into a loaded drawing window.
void FillDrawingInputs(DessineImgPicture &w, Planning &board, bool withCriteria);

// "&Impression" (without criteria) and "&Impression avec critères": the drawing window shown
// modally for the board's period; it loads its own copy of the data.
void OpenPlanningDrawing(Planning *board, bool withCriteria);

// One export of the batch: period n (0 to 8) from start, view p (0 to 2). The outcome is in
// DialogExchange (empty after a complete export).
void ExportOne(QWidget *owner, const QDate &start, int n, int p, int colourMode, const QString &nbDaysText);

// "&Export HTML": every enabled view and period (settings UTIL HTMLPLAN0-2, HTML0-8,
// HTMLNBJ), the board disabled meanwhile, then "Export terminé", "Export non réalisé" or
// "Vous n'avez paramétré aucun export !".
void RunBoardExportBatch(Planning *board);

// The silent form (from today, colour mode 0, no message): true when it did not run because
// a job or a modal window is under way (busy set, or ModalDepth above zero).
bool RunHtmlExportBatch(QWidget *owner, bool &busy);

// Gives the board's three items their commands.
void RegisterBoardCommands();

} // namespace BoardPrint

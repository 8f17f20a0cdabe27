#pragma once
// The table as text for other programs: the file that "Sauvegarder les données" writes and
// the clipboard text that "Copier le tableau" puts for a spreadsheet. Rows 0 (the titles) to
// the last, as the table holds them (in multi-line mode one line per physical row); columns
// of width 0 left out; every cell without its codes (and, for data rows in multi-line mode,
// without its border code); cells joined by tabs.

#include "output/preview/tableau.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace Preview {

// Called after each row with its index (the progress display).
using RowProgress = std::function<void(int row)>;

// Each row followed by rowEnd: "\r\n" in the file, "\r" on the clipboard.
QString TableText(const Tableau &table, bool multiLine, const QString &rowEnd, const RowProgress &progress = {});

// The file's bytes: lines ended by CR LF, in Windows-1252. A table holding a character that
// the code page lacks is written in UTF-8 with a byte-order mark instead, so that nothing
// is lost and spreadsheets still read it.
QByteArray TableFileBytes(const Tableau &table, bool multiLine, const RowProgress &progress = {});

// Writes bytes into path, replacing it whole only once everything is written (an older file stays
// as it was when the write fails). On failure an error number and its French description, as the
// save reports them: 61 a full disk, 70 a refusal, 75 and 76 a wrong path, 57 anything else.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, int *errorNumber, QString *description);

} // namespace Preview

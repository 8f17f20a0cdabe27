#pragma once
// The child-row pages of the client windows: the contacts of a company, the contracts, the
// free data, the memos, the documents and a person's dependants, on the pages' shared base
// (core/widgets/subrecordtab.h). What is the client windows' own: the page's frames (the
// window's of that tab), the client saved before any of its rows, the messages of the rows'
// reads and writes, and the code lists refilled from the code-table editor.

#include "core/widgets/subrecordtab.h"

#include <QString>
#include <functional>

class ClientEditor;
class QComboBox;
class QLineEdit;

class ClientSubRecordTab : public SubRecordTab {
    Q_OBJECT
public:
    // Built into the window's frame of that tab (item 0, the list's) and its editor's frame:
    // the window's item 1 when it built one, else a new frame named editorFrameName below the
    // list. rankColumn is the list's hidden row-number column.
    ClientSubRecordTab(ClientEditor *window, int tab, const QString &editorFrameName, int rankColumn);

    ClientEditor *const Window;

protected:
    using SubRecordTab::buildToolButtons;
    // The tool buttons with Valid saving through SaveChecked with checks and write.
    void buildToolButtons(const QString &family, const QString &rowLabelName, const QString &arrowSuffix, const ToolTexts &texts,
                          std::function<bool()> checks, std::function<bool()> write, std::function<bool(qint64)> remove);

    // Before a memo or a document is written: the pending box check, a type, a date, the
    // client's name (with their messages), then the client row made sure of (a failure is
    // told and leaves the window as typed). True when the row may be written.
    bool ReadyToSave(const QComboBox *type, const QString &noType, const QLineEdit *date);
    // The save of a contact, a contract or free data: the pending box check, the page's
    // checks, the client's name, the client row made sure of (a failure is told and leaves
    // the window as typed), then the row and a refresh.
    void SaveChecked(const std::function<bool()> &checks, const std::function<bool()> &write);
    // The message of a failed or empty read of one row; true when it was found.
    static bool ReadReported(int outcome, const QString &failed, const QString &missing, const QString &missingTitle, int missingIcon);
    // The message of a save that did not write (readError when a new row's number could not
    // be read); true when it wrote.
    static bool WriteReported(int outcome, bool creating, const QString &readError, const QString &writeError, const QString &tooMany);
    // A list that could not be read: its message, the window marked as failed; false.
    bool ListFailed(const QString &readError);
    // Opens the code-table editor on table, refills, selects the code double-clicked there or
    // what the list held (named under field when it has gone); a failed refill closes the
    // window (marked as failed with markFailed).
    void EditCodes(QComboBox *combo, const QString &table, const QString &message, bool markFailed, const QString &field);
    // A row's one stored code in its combo; one no longer in the list is told at once (field
    // names it) and leaves nothing chosen.
    static void ShowStoredCode(QComboBox *combo, const QString &code, const QString &field);
    qint64 Client() const { return RecordNumber(); }
};

#pragma once
// The free-field and free-data definitions of the database (qx_chlibres and
// qx_donneeslibres, one row of kind 0 each), read into FreeFieldsTitle, FreeFieldDefs,
// FreeTableDefs, FreeDataTitle and FreeDataDefs. A missing row is created from what memory
// holds. Messages are shown here; the client windows go on whatever the result.

#include <QString>
#include <array>

namespace lecturesbase {

bool ReadFreeFieldDefs();
bool ReadFreeDataDefs();

// What the settings window edits: the free-field tab's title, the seven text fields' and four
// coded fields' labels with their visible flags (0 hidden, 1 shown), and the free-data tab's
// title with its nine column labels.
struct FreeFieldDefinitions {
    QString title;
    std::array<QString, 7> labels;
    std::array<int, 7> visible {};
    std::array<QString, 4> tableLabels;
    std::array<int, 4> tableVisible {};
};
struct FreeDataDefinitions {
    QString title;
    std::array<QString, 9> labels;
};

// The definitions held in memory, as the settings window shows them (a flag other than 0
// shows as 1).
FreeFieldDefinitions FreeFieldDefsInMemory();
FreeDataDefinitions FreeDataDefsInMemory();

// Writes the row of kind 0 (updated, or inserted when there is none), the read and the write
// in one transaction. False after the message: "Erreur lors de la lecture des paramètres", or
// "Erreur lors de la mise à jour des champs libres" / "... des données libres" followed by
// the statement. Memory is not changed.
bool SaveFreeFieldDefs(const FreeFieldDefinitions &d);
bool SaveFreeDataDefs(const FreeDataDefinitions &d);

// The settings validation's sequence: the free fields saved, read back into memory, then the
// free data saved. True when all three succeeded and the settings window may close; false
// keeps it open with what the user typed (a failed free-data save included).
bool SaveFreeDefinitions(const FreeFieldDefinitions &fields, const FreeDataDefinitions &data);

} // namespace lecturesbase

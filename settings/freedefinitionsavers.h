#pragma once
// Writes the free-field and free-data definitions of the client records (the qx_chlibres row
// of kind 0 and the qx_donneeslibres row of kind 0) from what the settings window holds: the
// definitions changed since the window read them are updated, or the whole row is inserted
// when it is missing. The caller runs both inside its own transaction and shows the messages.

#include "clients/freedefinitions.h"
#include "core/helpers/listwrite.h"

#include <QString>
#include <array>

namespace FreeDefinitionSavers {

// A stored visibility flag as its box shows it: ticked unless "0".
bool VisibleFlag(const QString &text);

struct FreeFields {
    QString title;
    std::array<QString, 7> labels;
    std::array<bool, 7> visible{};
    std::array<QString, 4> tables;
    std::array<bool, 4> tableVisible{};
};
// The definitions as the window shows them.
FreeFields FieldsShown(const lecturesbase::FieldDefinitions &d);
// One row a definition (the title, a field's label with its flag, a coded field's), keyed by
// its column: what is compared.
ListWrite::Rows FieldRows(const FreeFields &f);
// Without read, every definition that differs from the stored one is written. Refused, with
// the keys in *conflicts, when another workstation changed a definition that this one changed
// too since read was made. ReadFailed, WriteFailed: the read or the write failed (logged).
Tx::Outcome SaveFreeFieldDefs(const FreeFields &f, const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);

struct FreeData {
    QString title;
    std::array<QString, 9> labels;
};
FreeData DataShown(const lecturesbase::DataDefinitions &d);
ListWrite::Rows DataRows(const FreeData &d);
Tx::Outcome SaveFreeDataDefs(const FreeData &d, const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);

} // namespace FreeDefinitionSavers

#pragma once
// Writes the free-field and free-data definitions of the client records (the qx_chlibres row
// of kind 0 and the qx_donneeslibres row of kind 0) from what the settings window holds:
// the row is updated, or inserted when it is missing. Messages are shown here; the caller
// runs both inside its own transaction.

#include <QString>
#include <array>

namespace FreeDefinitionSavers {

struct FreeFields {
    QString title;
    std::array<QString, 7> labels;
    std::array<bool, 7> visible{};
    std::array<QString, 4> tables;
    std::array<bool, 4> tableVisible{};
};
bool SaveFreeFieldDefs(const FreeFields &f);

struct FreeData {
    QString title;
    std::array<QString, 9> labels;
};
bool SaveFreeDataDefs(const FreeData &d);

} // namespace FreeDefinitionSavers

#pragma once
// The two password dialogs of the file road, as the opener uses them (no widget types
// here). Each shows its dialog modally and hands its answer back in DialogResult and
// DialogExchange.

#include <QString>

namespace Connection {

// Set in DialogResult by SaisMotdePasse when it loads; stays there unless it is validated.
QString CreationCancelMarker(); // 42 letters r

// GesMdpAccess: DialogResult = the typed password (left as it was when cancelled).
void AskFilePassword();
// SaisMotdePasse for a new file at path: DialogResult = the marker or the trimmed password,
// DialogExchange = the description typed.
void AskNewFilePassword(const QString &path);

} // namespace Connection

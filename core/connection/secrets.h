#pragma once
// Secrets the program must recover (the file password, the ODBC password ...): kept in the
// desktop keyring where one answers, else scrambled in the user's settings file (mode 0600).
// Never shown or logged.
//
// The keyring is skipped when the environment variable QX_NO_KEYRING is set (tests, CI)
// or the setting UTIL/NoKeyring is "1"; a keyring that does not answer within a short
// time counts as absent for the rest of the run.

#include <QString>

namespace Secrets {

// Stores value under (section, name); an empty value stores the empty text. True when kept.
bool Store(const QString &section, const QString &name, const QString &value);
// The stored value, or the empty text.
QString Load(const QString &section, const QString &name);
void Remove(const QString &section, const QString &name);

// Whether the keyring is tried at all (see above).
bool KeyringEnabled();

} // namespace Secrets

#pragma once
// The system's error numbers as the program's French sentences give them: the system's own
// texts are English whatever the desktop's language.

#include <QString>

namespace SystemError {

// What the error means, as a clause ("le fichier existe déjà"); empty for a number the
// program does not expect.
QString Meaning(int error);
// "erreur 17 du système (le fichier existe déjà)"; "erreur 131 du système" for a number
// without a meaning here.
QString Clause(int error);

} // namespace SystemError

#pragma once
// The program speaks French whatever the desktop's language: Qt's own texts (file, colour
// and printer dialogs, standard buttons) come from Qt's French translations, and the
// calendars draw French day and month names.

#include <QLocale>

namespace General {

// Loads Qt's French translations into the application (once). False when they are not
// installed; Qt's texts then stay as Qt has them.
bool InstallQtFrench();

// The locale of every calendar and date that Qt draws.
QLocale FrenchLocale();

} // namespace General

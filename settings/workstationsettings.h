#pragma once
// The settings of one workstation that the settings window edits (sections UTIL, Connect and
// Mail of the user's settings file, and the start with the system), their defaults and
// stored forms, and the rules of its number boxes. Secrets (the automatic login and the SMTP
// password) go through Secrets: the desktop keyring, or scrambled in the owner-only file.

#include "core/connection/settingsedit.h"

#include <QString>
#include <QStringList>
#include <array>

namespace WorkstationSettings {

struct Values {
    int introSeconds = 2;            // UTIL/pan: 0 (no intro panel) to 5
    int trayOpens = 0;               // UTIL/ouv: 0 clients list, 1 resources list, 2 planning
    int pollPosition = 0;            // UTIL/Messages: 30, 60, 120, 180, 240, 300 s -> 0..5
    std::array<bool, 4> hotKeyOn{};  // UTIL/Racc0..3
    std::array<int, 4> hotKeyPosition{}; // UTIL/Touche0..3 as a position of KeyEntries()
    QString imagesFolder, documentsFolder, htmlFolder; // UTIL/Images, Documents, RepHTML
    std::array<bool, 9> htmlPeriods{};   // UTIL/HTML0..8
    QString htmlDays = QStringLiteral("4");       // UTIL/HTMLNBJ
    QString htmlWidth = QStringLiteral("1024");   // UTIL/HTMLWPIX
    std::array<bool, 3> htmlPlannings{};          // UTIL/HTMLPLAN0..2

    bool autoLogin = false;          // Connect/Auto
    QString login, password;         // Connect/Login, Connect/Mdp (secrets)

    QString mailFrom, smtpServer, smtpPort, smtpAuth, smtpUser, smtpProxy; // Mail/...
    QString smtpPassword;            // Mail/PasseSMTP (secret)
    bool directMail = false;         // Mail/TypeMess
    bool mailDates = false, mailClients = false, mailComment = false; // Mail/EnvoiDate, EnvoiCli, EnvoiComment

    bool startWithSystem = false;    // the autostart entry
};

// Reads every value; loginToo reads the automatic login (only while user management is on).
Values Load(bool loginToo);
// Every value of the window as its validation writes it, in that order (SettingsEdit writes
// them). presentation: 0 tray icon, 1 normal window.
SettingsEdit::Values Written(const Values &v, int presentation);

// The hot key lists: "A" to "Z" then "0" to "9", and their key codes "65".."90", "48".."57".
QStringList KeyEntries();
QStringList KeyCodes();
// The poll intervals in seconds, by list position.
QStringList PollSeconds();

// The number boxes, rewritten when they are left: only their digits; the SMTP port becomes
// "25" when empty, and a port of "0" becomes empty.
QString CheckedSmtpPort(const QString &text);
QString CheckedProxyPort(const QString &text);
QString CheckedDigits(const QString &text);

// A folder as the window keeps it: ending with "/" (empty stays empty).
QString FolderText(const QString &folder);

} // namespace WorkstationSettings

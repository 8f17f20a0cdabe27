#pragma once
// State shared by every window, as the program keeps it for its whole run.
// Set once per connection by the data layer, and by the shell at login.

#include "core/database.h"
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

// --- The connection ---------------------------------------------------------
inline std::unique_ptr<Db::Database> SharedDatabase;   // the one connection; null when none
inline Db::SqlStatement SharedSqlText;                  // scratch statement of the callers
inline Db::Recordset SharedRecordset;
inline Db::SqlStatement NestedSqlText;                  // a second pair for look-ups
inline Db::Recordset NestedRecordset;

// --- Values set per connection ---------------------------------------------
inline bool IsAccessDatabase = true;        // the file road (a SQLite file here)
inline bool IsMySqlDatabase = false;        // ODBC to MySQL / MariaDB
inline Db::BackendKind DatabaseKind = Db::BackendKind::SqliteFile; // the dialect
inline QString AccessDatabasePath;
inline QString DateDelimiter = QStringLiteral("'");
inline QString WriteDateFormat = QStringLiteral("yyyy-mm-dd");
inline QString QueryDateFormat = QStringLiteral("yyyy-mm-dd");
inline QString DisplayDateFormat = QStringLiteral("dd/mm/yyyy");
inline QString EmptyDate = QStringLiteral("01/01/1900");
inline QString LikeWildcard = QStringLiteral("%");
inline const QString EmptyTextMarker = QStringLiteral("/");
// Civilities[0][n] short form, Civilities[1][n] long form, n = 0..2.
inline QString Civilities[2][3] = {
    {QStringLiteral("Mr"), QStringLiteral("Mme"), QStringLiteral("Mle")},
    {QStringLiteral("Monsieur"), QStringLiteral("Madame"), QStringLiteral("Mademoiselle")}};
inline bool DatabaseReady = false;
inline bool DatabaseJustCreated = false;
inline QString DatabaseDescription;
inline bool UserManagementOn = false;
inline bool OfferUserList = true;
inline bool AutoLockPastTasks = false;
inline QString ProspectTableName;
inline QString LastRefreshStamp;

// --- Values of the shell ----------------------------------------------------
inline QString ComputerName;
inline QString DecimalSeparator = QStringLiteral(",");
inline int PresentationMode = 1;            // 0 tray icon, other = normal window
inline QString CurrentUserCode;             // plain; empty when nobody is logged in
inline QString CurrentUserResource;
inline bool CurrentUserIsAdmin = false;
inline QString LoginPassword;
inline std::array<bool, 3> CurrentRights = {false, false, false}; // create, modify, delete

// Free-field labels of the client windows: defaults set by the main window at start-up,
// replaced by the database's definitions when a client window opens.
// FreeFieldDefs[0][i] label of free text field i, [1][i] its visible flag ("0" hides it);
// FreeTableDefs likewise for the coded free fields; FreeDataDefs the nine free-data labels.
inline QString FreeFieldsTitle;
inline QString FreeFieldDefs[2][7];
inline QString FreeTableDefs[2][4];
inline QString FreeDataTitle;
inline QString FreeDataDefs[9];

// Entity words: element 0 singular, 1 plural, 2 feminine "1"/"0", 3 elision "1"/"0".
using EntityTermArray = std::array<QString, 4>;
inline EntityTermArray ResourceTerms = {QStringLiteral("Ressource"), QStringLiteral("Ressources"), QStringLiteral("1"), QStringLiteral("0")};
inline EntityTermArray ClientTerms = {QStringLiteral("Client"), QStringLiteral("Clients"), QStringLiteral("0"), QStringLiteral("0")};
inline EntityTermArray CompanyTerms = {QStringLiteral("Société"), QStringLiteral("Sociétés"), QStringLiteral("1"), QStringLiteral("0")};
inline EntityTermArray PersonTerms = {QStringLiteral("Particulier"), QStringLiteral("Particuliers"), QStringLiteral("0"), QStringLiteral("0")};
inline EntityTermArray TaskTerms = {QStringLiteral("Tâche"), QStringLiteral("Tâches"), QStringLiteral("1"), QStringLiteral("0")};

// --- Dialog and window coordination ----------------------------------------
inline int ModalDepth = 0;                  // every timer idles while > 0
inline QString DialogResult;
inline QString DialogExchange;
inline bool PlanningNeedsRedraw = false;
inline int FastScroll = 0;
inline bool WheelScrollsDates = false;
inline bool PlanningOpen = false;

// Open flags of the windows: true while the window is open. The opener sets the flag, the
// window (or its slot, core/windowref.h) clears it when it closes.
inline bool ClientListOpen = false;
inline bool ResourceListOpen = false;
inline bool MessageComposerOpen = false;
inline bool MailboxOpen = false;
inline bool StepListOpen = false;
inline bool TeamListOpen = false;
inline bool CivilitiesFormOpen = false;
inline bool SkillsFormOpen = false;
inline bool ContractTypesFormOpen = false;
inline bool SettingsFormOpen = false;
inline bool UsersFormOpen = false;
inline bool LanguageTestOpen = false;
inline bool DatabaseChoiceOpen = false;
inline bool NewDatabaseAssistantOpen = false;
inline bool IntroPanelOpen = false;
inline bool ResourceFormOpen = false;
inline bool HolidaysFormOpen = false;
inline bool HourProfilesOpen = false;

// True once quitting has begun: windows closed by the shut-down must not reconnect.
inline bool ShuttingDown = false;

#pragma once
// Per-user settings store: text values grouped in sections, in an INI file of the user's
// configuration folder (the registry of the original). Section paths and value names are
// matched without regard to case, as the registry does: "Protect" and "protect" are one
// section, whichever way the file spells it (a file written by hand, or by an older build in
// lower case), and a write leaves one entry a name. Nothing here throws; a change that could not
// be written (a full disk, a file its owner made read-only, whose values are still read) is told
// once, when the event loop turns, and the file stays as it was; the values so written (or
// deleted) are read back as written for the rest of the run, while the write answers false.

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace Module1 {

// The settings file: GenericConfigLocation + "/quibrix/quibrix.ini", resolved at each call
// so that a changed XDG_CONFIG_HOME (tests) takes effect at once. Written with mode 0600.
QString SettingsFilePath();

// Joins the non-empty parts with "\"; any run of "\" and "/" becomes one "\", and leading
// or trailing separators are dropped, so "a//b", "a\\b" and "a/b" address one key.
QString BuildKeyPath(const QString &part1, const QString &part2 = QString(),
                     const QString &part3 = QString(), const QString &part4 = QString());

// The stored text, or defaultValue when the section or value is missing, when the stored
// text is empty, or on any error.
QString ReadRegistryValue(const QString &section, const QString &valueName, const QString &defaultValue = QString());

// Stores value as text, creating the section (and parents) when missing. True only when
// the file holds it.
bool WriteRegistryValue(const QString &section, const QString &valueName, const QString &value);

// One value of WriteRegistryValues. With onlyOver, written only while the file still holds that
// text for it (the empty text standing for absent or empty, as ReadRegistryValue reads it).
struct RegistryWrite {
    QString section, valueName, value;
    std::optional<QString> onlyOver;
};
// Stores the values in one change of the file (one read and one write under its lock), so that
// another copy of the program meets all of them or none. True only when the file holds every
// value written (those left as onlyOver asks included).
bool WriteRegistryValues(const QVector<RegistryWrite> &values);
// Deletes the values of section whose names are not among kept (its header line stays). True
// when the file holds the change.
bool DeleteOtherRegistryValues(const QString &section, const QStringList &kept);

// Non-empty valueName: deletes that value; True when it existed and is gone.
// Empty valueName: deletes the section with everything below it; True when it existed and
// is gone, False for a section that does not exist.
bool DeleteRegistryEntry(const QString &section, const QString &valueName = QString());

// The logon entry: an XDG autostart file named after the application's title, whose
// command line is the program's full path, then one blank and args when args are given.
// The entry counts as this program's only when its Exec starts this program's file; another
// program's entry of the same name is neither reported nor removed.
bool AddToWindowsStartup(const QString &args = QString());
bool RemoveFromWindowsStartup();
bool IsInWindowsStartup();
// Path of that autostart file (GenericConfigLocation + "/autostart/<title>.desktop").
QString StartupEntryPath();

} // namespace Module1

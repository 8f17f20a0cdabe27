#pragma once
// INI files with the profile functions' rules (language files, the default INI file):
// section and key names matched without regard to case, values trimmed, at most 127
// characters read, an empty or missing value read as the default, and a write that
// creates the file, the section and the key while keeping the rest of the file as it is. The
// lines are read as an editor leaves them (core/connection/initext.h).

#include <QString>
#include <QVector>

namespace ModProfile {

// path followed by a backslash, unless it already ends with one ("" gives one). A text rule, not a
// path join: file paths here are joined with "/".
QString AddBackslash(const QString &path);

// The default file: the data folder, "/", the application's name and ".ini".
QString DefaultIniFile();
// The default section: the application's name.
QString DefaultIniSection();

// Writes value under key in section of file (empty section or file: the defaults).
// True when the file was written.
bool WriteIniValue(const QString &key, const QString &value, const QString &section = QString(),
                   const QString &file = QString());

struct IniValue {
    QString section; // empty: the default section
    QString key;
    QString value;
};
// Writes every value into file (empty: the default file) in one write; the file's other lines
// stay as they were. The file is opened where it stands, never through a link, and written
// only when it is a plain file of one name of this user's (created, mode 0600, when missing).
// False, with why (a French clause: "c'est un lien vers un autre fichier"), when it was not
// written.
bool WriteIniValues(const QVector<IniValue> &values, const QString &file = QString(), QString *why = nullptr);

// The value of key in section of file, or defaultValue when it is missing or empty.
QString INIProfileRead(const QString &key, const QString &defaultValue, const QString &section = QString(),
                       const QString &file = QString());
inline QString ReadIniValue(const QString &key, const QString &defaultValue, const QString &section = QString(),
                            const QString &file = QString())
{
    return INIProfileRead(key, defaultValue, section, file);
}

} // namespace ModProfile

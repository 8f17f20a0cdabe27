#pragma once
// Files a user names, picks or edits (the settings file, the language files, the logo, the
// pictures, an attachment), read whole: through a link, as the user chose it, but only a
// regular file of a bounded size. A pipe at the name would hold the read until someone writes
// into it, a device (a link to /dev/zero) would be read until memory runs out: neither is
// opened for reading.

#include <QByteArray>
#include <QString>

namespace ReadFile {

enum class Refusal { None, Missing, Folder, NotPlain, TooLarge, System };

struct Reading {
    QByteArray bytes;
    Refusal refusal = Refusal::None;
    int error = 0;      // the system's, for System
    qint64 limit = 0;   // the bound it was read with
    bool ok() const { return refusal == Refusal::None; }
};

// The whole of path, at most limit bytes.
Reading Whole(const QString &path, qint64 limit);

// Why it was not read, as a clause ("ce n'est pas un fichier ordinaire"); empty when it was.
QString Cause(const Reading &reading);

// Bounds of the callers, far above anything such a file holds.
constexpr qint64 TextLimit = 16 << 20;      // settings, language and other INI files
constexpr qint64 DocumentLimit = 100 << 20; // pictures, attachments

} // namespace ReadFile

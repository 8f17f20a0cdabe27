#pragma once
// The images folder (settings UTIL / Images) and the pictures of clients and resources in
// it. Records store a bare file name; every reader resolves it here, so that no name taken
// from the database or typed by a user reaches a file outside the folder.

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace Images {

// The folder named by the settings (UTIL / Images), empty when none is set.
QString ImagesFolder();

// True for a name that can only mean a file directly inside a folder: not empty, not "."
// or "..", no "/" or "\", no control character.
bool IsBareFileName(const QString &name);

// The full path of name inside folder, matched without regard to case (records were often
// written on another system), when it is a regular file whose real location stays inside
// the folder. Empty otherwise.
QString ResolveFile(const QString &folder, const QString &name);

// The picture files of the folder (*.ico, *.jpg, *.gif in any letter case, not in
// sub-folders), sorted by name. False with *error set when the folder cannot be listed.
bool ListPictureFiles(const QString &folder, QStringList *names, QString *error);

// Reads a picture file; for an icon file the 32 x 32 entry (or the largest). A picture is
// never decoded larger than maxSize (when given). Null image with *error set on failure.
QImage LoadPicture(const QString &path, QString *error = nullptr, const QSize &maxSize = QSize());

// ResolveFile then LoadPicture; null image, silently, when the name is refused or unreadable.
QImage LoadFolderPicture(const QString &folder, const QString &name, const QSize &maxSize = QSize());

} // namespace Images

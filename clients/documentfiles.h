#pragma once
// Document files of the clients: they lie in one documents folder (settings UTIL /
// Documents) and a reference stores the path relative to it, subfolders joined by "\" as
// every workstation stores them. A stored path opens only as a regular file inside the
// folder, never as a program.

#include <QString>
#include <functional>

class QWidget;

namespace DocumentFiles {

// The documents folder of the settings, read afresh at each call (empty when none is set).
QString Folder();

// The relative path of a chosen file, or empty when it does not lie in the folder or one of
// its subfolders (a sibling folder whose name begins with the folder's is not inside).
QString RelativePath(const QString &folder, const QString &chosenFile);

enum class Target { Ok, Outside, Missing, Program };
// The file a stored path names: Outside for an absolute path, a ".." step or a link out of
// the folder; Missing when no regular file is there; Program for an executable or a
// desktop launcher. *full receives the file's path on Ok.
Target Resolve(const QString &folder, const QString &stored, QString *full);

// Test seam: the file-open dialog, which tests answer; the folder and the file to preselect;
// the chosen file's full path, or empty when cancelled.
using Chooser = std::function<QString(QWidget *parent, const QString &folder, const QString &preset)>;
Chooser &FileChooser();

} // namespace DocumentFiles

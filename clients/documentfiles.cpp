/*
 * Turns a chosen file into the relative path that is stored (RelativePath) and a stored path back
 * into a file to open (Resolve). Both compare canonical paths, links resolved, with the folder's
 * root plus "/", so "/docs2/a.pdf" isn't taken as inside "/docs". FileChooser supplies the dialog
 * in which the file is chosen.
 */
#include "clients/documentfiles.h"

#include "core/connection/registry.h"
#include "messaging/modulemail.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace DocumentFiles {

QString Folder() { return Module1::ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Documents")).trimmed(); }

namespace {
// The folder as the file system knows it; a folder written with "\" is read with "/".
QString canonicalFolder(const QString &folder)
{
    QString f = folder;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Empty when the folder doesn't exist, which both callers test.
    return QFileInfo(f).canonicalFilePath();
}
} // namespace

QString RelativePath(const QString &folder, const QString &chosenFile)
{
    const QString root = canonicalFolder(folder);
    const QString file = QFileInfo(chosenFile).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty())
        return QString();
    // Letter case counts: on this system another case is another folder.
    if (!file.startsWith(root + QLatin1Char('/')))
        return QString();
    // With root "/docs", "/docs/a/b.pdf" gives "a/b.pdf", stored as "a\b.pdf".
    QString rel = file.mid(root.size() + 1);
    rel.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return rel;
}

Target Resolve(const QString &folder, const QString &stored, QString *full)
{
    QString rel = stored.trimmed();
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(rel))
        return Target::Outside;
    // Whole steps are compared, so a name such as "a..b" is allowed.
    for (const QString &step : rel.split(QLatin1Char('/')))
        if (step == QLatin1String(".."))
            return Target::Outside;
    const QString root = canonicalFolder(folder);
    if (root.isEmpty())
        return Target::Missing;
    const QFileInfo fi(root + QLatin1Char('/') + rel);
    if (!fi.exists() || !fi.isFile())
        return Target::Missing;
    // The text checks can't see a link inside the folder that leads out; the resolved path shows
    // it. The program test uses that path too, so a link's own name decides nothing.
    const QString real = fi.canonicalFilePath();
    if (!real.startsWith(root + QLatin1Char('/')))
        return Target::Outside;
    if (ModuleMail::RunsAsProgram(real))
        return Target::Program;
    *full = real;
    return Target::Ok;
}

Chooser &FileChooser()
{
    // Built once and returned by reference, so a replacement assigned to it stays in force.
    static Chooser f = [](QWidget *parent, const QString &folder, const QString &preset) {
        QFileDialog d(parent);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setNameFilter(QStringLiteral("Tous les fichiers (*)"));
        d.setDirectory(folder);
        if (!preset.isEmpty())
            d.selectFile(preset);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return QString();
        return d.selectedFiles().constFirst();
    };
    return f;
}

} // namespace DocumentFiles

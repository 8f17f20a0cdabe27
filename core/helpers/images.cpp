#include "core/helpers/images.h"
#include "core/connection/registry.h"
#include "core/helpers/readfile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace Images {

QString ImagesFolder()
{
    return Module1::ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Images")).trimmed();
}

bool IsBareFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString ResolveFile(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || !IsBareFileName(name))
        return QString();
    const QDir dir(folder);
    QString found;
    const QFileInfo direct(dir.filePath(name));
    if (direct.isFile()) {
        found = direct.absoluteFilePath();
    } else {
        const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &e : entries)
            if (e.compare(name, Qt::CaseInsensitive) == 0) {
                found = dir.filePath(e);
                break;
            }
    }
    if (found.isEmpty())
        return QString();
    // A link inside the folder that points elsewhere is not followed out of it.
    const QFileInfo target(found);
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QString realFile = target.canonicalFilePath();
    if (realFolder.isEmpty() || realFile.isEmpty() || !QFileInfo(realFile).isFile()
        || !realFile.startsWith(realFolder + QLatin1Char('/')))
        return QString();
    return found;
}

bool ListPictureFiles(const QString &folder, QStringList *names, QString *error)
{
    names->clear();
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.exists() || !info.isDir()) {
        if (error)
            *error = QStringLiteral("Chemin d'accès introuvable : ") + folder;
        return false;
    }
    if (!info.isReadable() || !info.isExecutable()) {
        if (error)
            *error = QStringLiteral("Accès refusé : ") + folder;
        return false;
    }
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.ico"), QStringLiteral("*.jpg"), QStringLiteral("*.gif")});
    // Name filters match without regard to case unless told otherwise: "PHOTO.JPG" is listed.
    dir.setFilter(QDir::Files | QDir::Readable);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    *names = dir.entryList();
    return true;
}

QImage LoadPicture(const QString &path, QString *error, const QSize &maxSize)
{
    // Read whole first: a picture folder is the user's, and a pipe or a device in it is neither
    // waited on nor read without end.
    const ReadFile::Reading file = ReadFile::Whole(path, ReadFile::DocumentLimit);
    if (!file.ok()) {
        if (error)
            *error = QStringLiteral("Fichier illisible (") + ReadFile::Cause(file) + QLatin1Char(')');
        return QImage();
    }
    QBuffer bytes;
    bytes.setData(file.bytes);
    bytes.open(QIODevice::ReadOnly);
    // The name's ending is the first guess of the format, its bytes the next, as for a file.
    QImageReader reader(&bytes, QFileInfo(path).suffix().toLower().toLatin1());
    QImage best;
    if (reader.format() == "ico" && reader.imageCount() > 1) {
        // An icon holds several sizes: the 32 x 32 one, else the largest.
        for (int i = 0; i < reader.imageCount(); ++i) {
            if (!reader.jumpToImage(i))
                break;
            const QImage img = reader.read();
            if (img.isNull())
                continue;
            if (img.size() == QSize(32, 32)) {
                best = img;
                break;
            }
            if (best.isNull() || img.width() * img.height() > best.width() * best.height())
                best = img;
        }
    } else {
        const QSize natural = reader.size();
        if (maxSize.isValid() && natural.isValid()
            && (natural.width() > maxSize.width() || natural.height() > maxSize.height()))
            reader.setScaledSize(natural.scaled(maxSize, Qt::KeepAspectRatio));
        best = reader.read();
    }
    if (best.isNull()) {
        if (error)
            *error = reader.errorString(); // Qt's own text, in French with the program's translations
        return QImage();
    }
    if (maxSize.isValid() && (best.width() > maxSize.width() || best.height() > maxSize.height()))
        best = best.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return best;
}

QImage LoadFolderPicture(const QString &folder, const QString &name, const QSize &maxSize)
{
    const QString path = ResolveFile(folder, name);
    return path.isEmpty() ? QImage() : LoadPicture(path, nullptr, maxSize);
}

} // namespace Images

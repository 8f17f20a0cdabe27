#include "output/planningprint/jpegwriter.h"
#include "output/planningprint/dibsection.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace mIntelJPEGLibrary {

bool SaveDibAsJpeg(const cDIBSection &dib, const QString &fileName, int quality, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = QStringLiteral("Failed to save to JPG ") + why;
        return false;
    };
    if (!dib.DIBSectionBitsPtr())
        return fail(QStringLiteral("(aucune image)"));
    const QFileInfo old(fileName);
    const bool existed = old.exists();
    const QFileDevice::Permissions perms = existed ? old.permissions() : QFileDevice::Permissions();
    const QDateTime accessed = existed ? old.lastRead() : QDateTime();
    const QDateTime modified = existed ? old.lastModified() : QDateTime();

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(dib.toImage())) {
        file.cancelWriting();
        return fail(writer.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    if (existed) {
        QFile f(fileName);
        f.setPermissions(perms);
        if (f.open(QIODevice::ReadWrite)) {
            f.setFileTime(accessed, QFileDevice::FileAccessTime);
            f.setFileTime(modified, QFileDevice::FileModificationTime);
        }
    }
    return true;
}

} // namespace mIntelJPEGLibrary

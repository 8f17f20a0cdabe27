/*
 * Encodes a bitmap to JPEG in memory, writes it over the target through WholeFile, then restores
 * the times a replaced file had.
 */
#include "output/planningprint/jpegwriter.h"
#include "output/planningprint/dibsection.h"
#include "core/helpers/wholefile.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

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
    // Read before the write, which replaces the file and with it these times.
    const QFileInfo old(fileName);
    const bool existed = old.exists();
    const QDateTime accessed = existed ? old.lastRead() : QDateTime();
    const QDateTime modified = existed ? old.lastModified() : QDateTime();

    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, "jpeg");
    writer.setQuality(quality);
    // Encoding ends before the target is touched, so an encoder error leaves it as it was.
    if (!writer.write(dib.toImage()))
        return fail(QString::number(int(writer.error()))); // the encoder's status, as the library gave it
    QString why;
    if (!WholeFile::Write(fileName, encoded.data(), &why))
        return fail(why);
    if (existed) {
        // Failing to reopen the file is ignored: the image is written, only its times are new.
        QFile f(fileName);
        if (f.open(QIODevice::ReadWrite)) {
            f.setFileTime(accessed, QFileDevice::FileAccessTime);
            f.setFileTime(modified, QFileDevice::FileModificationTime);
        }
    }
    return true;
}

} // namespace mIntelJPEGLibrary

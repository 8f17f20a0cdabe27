#pragma once
// Writes the pixels of a bitmap as a JPEG file through Qt's JPEG writer, encoded whole in memory
// and then written as every file of the program is (core/helpers/wholefile.h), so that a failed
// write leaves the file that was there; a replaced file's permissions and access and
// modification times are kept.

#include <QString>

class cDIBSection;

namespace mIntelJPEGLibrary {

// True when the file was written. On failure: false and the description in *error
// ("Failed to save to JPG " followed by the encoder's reason, or the French sentence that says
// why the file was not written).
bool SaveDibAsJpeg(const cDIBSection &dib, const QString &fileName, int quality, QString *error = nullptr);

} // namespace mIntelJPEGLibrary

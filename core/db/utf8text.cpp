/*
 * Turns UTF-8 bytes into a QString and keeps a leading byte order mark as U+FEFF, which plain
 * QString::fromUtf8 would drop.
 */
#include "core/database.h"

#include <QStringDecoder>

namespace Db {

QString textFromUtf8(const char *bytes, qsizetype size)
{
    const auto *u = reinterpret_cast<const unsigned char *>(bytes);
    if (size < 3 || u[0] != 0xEF || u[1] != 0xBB || u[2] != 0xBF)
        return QString::fromUtf8(bytes, size);
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decode(QByteArrayView(bytes, size));
}

} // namespace Db

/*
 * Reads a whole file into memory if it is regular and within the caller's bound, and puts a
 * refusal into a French clause. Whole checks the name, opens it, then checks the descriptor again,
 * and its read loop allows for a size that changes meanwhile. A refusal comes back as a Reading
 * without bytes, which Cause can word.
 */
#include "core/helpers/readfile.h"
#include "core/helpers/systemerror.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ReadFile {

namespace {

Reading refused(Refusal refusal, qint64 limit, int error = 0)
{
    Reading r;
    r.refusal = refusal;
    r.error = error;
    r.limit = limit;
    return r;
}

// A size equal to the limit is still accepted.
Refusal standing(const struct stat &st, qint64 limit)
{
    if (S_ISDIR(st.st_mode))
        return Refusal::Folder;
    if (!S_ISREG(st.st_mode))
        return Refusal::NotPlain;
    return st.st_size > limit ? Refusal::TooLarge : Refusal::None;
}

} // namespace

Reading Whole(const QString &path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening some devices does something.
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0)
        return refused(errno == ENOENT ? Refusal::Missing : Refusal::System, limit, errno);
    if (const Refusal r = standing(st, limit); r != Refusal::None)
        return refused(r, limit);
    // Without waiting, and looked at again: something else may have taken the name meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refused(errno == ENOENT ? Refusal::Missing : Refusal::System, limit, errno);
    Reading r;
    r.limit = limit;
    // The checks from here on are about the opened file itself, whatever the name now points to.
    if (::fstat(fd, &st) != 0) {
        r = refused(Refusal::System, limit, errno);
    } else if (const Refusal s = standing(st, limit); s != Refusal::None) {
        r = refused(s, limit);
    } else {
        // One byte more than the bound tells a file that grew past it meanwhile.
        r.bytes.resize(qsizetype(st.st_size) + 1);
        qsizetype done = 0;
        for (;;) {
            // A full buffer does not prove the end of the file. One that reports size 0 but has
            // content starts with 1 byte of room, then grows to 1 * 2 + 4096 = 4098. The cap of
            // limit + 1 bounds the memory used.
            if (done == r.bytes.size()) {
                if (done > limit)
                    break;
                r.bytes.resize(qMin<qsizetype>(done * 2 + 4096, qsizetype(limit) + 1));
            }
            const ssize_t got = ::read(fd, r.bytes.data() + done, size_t(r.bytes.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                // Replaces the whole Reading, so the bytes read so far are dropped.
                r = refused(Refusal::System, limit, errno);
                break;
            }
            if (got == 0)
                break;
            done += got;
        }
        // After a read error ok() is false, and neither branch may touch that refusal.
        if (r.ok() && done > limit)
            r = refused(Refusal::TooLarge, limit);
        else if (r.ok())
            r.bytes.truncate(done);
    }
    ::close(fd);
    return r;
}

QString Cause(const Reading &reading)
{
    switch (reading.refusal) {
    case Refusal::None: return QString();
    case Refusal::Missing: return QStringLiteral("il n'existe pas");
    case Refusal::Folder: return QStringLiteral("c'est un dossier, pas un fichier");
    case Refusal::NotPlain: return QStringLiteral("ce n'est pas un fichier ordinaire");
    case Refusal::TooLarge:
        // The shift turns bytes into whole units of 1048576: 16777216 gives 16. A smaller limit
        // would show 0, so 1 is the least.
        return QStringLiteral("il dépasse %1 Mo").arg(qMax<qint64>(1, reading.limit >> 20));
    case Refusal::System: break;
    }
    if (reading.error == EACCES)
        return QStringLiteral("vous n'avez pas le droit de le lire");
    return SystemError::Clause(reading.error);
}

} // namespace ReadFile

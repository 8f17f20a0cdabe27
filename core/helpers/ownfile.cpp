/*
 * Opens or reads a file under its own name and refuses whatever is not a regular file with exactly
 * one name. Open and Read both open first and then judge by fstat on the descriptor, so the file
 * that is judged is the file that is used, even if the name changes hands in between. Open leaves
 * a good descriptor to the caller to close, while Read closes its own.
 */
#include "core/helpers/ownfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace OwnFile {

namespace {
// A link count of 2 means another hard link, and 0 a file already unlinked; both give SecondName.
Refusal standing(const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return Refusal::NotPlain;
    return st.st_nlink != 1 ? Refusal::SecondName : Refusal::None;
}
} // namespace

int Open(const QByteArray &path, struct stat *st, Refusal *refusal, int *error)
{
    *refusal = Refusal::None;
    *error = 0;
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.constData(), flags);
    // O_EXCL makes creation fail with EEXIST if the name has appeared since the first try; the
    // plain open then gets one more go.
    if (fd < 0 && errno == ENOENT)
        fd = ::open(path.constData(), flags | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) // made by another writer meanwhile (or something put there)
        fd = ::open(path.constData(), flags);
    if (fd < 0) {
        *error = errno;
        *refusal = errno == ELOOP ? Refusal::Link : errno == EISDIR ? Refusal::NotPlain : Refusal::System;
        return -1;
    }
    *refusal = ::fstat(fd, st) != 0 ? Refusal::NotPlain : standing(*st);
    if (*refusal == Refusal::None)
        return fd;
    ::close(fd);
    return -1;
}

QString LogText(Refusal refusal, int error)
{
    switch (refusal) {
    case Refusal::None: return QString();
    case Refusal::Link: return QStringLiteral("a symbolic link");
    case Refusal::NotPlain: return QStringLiteral("not a regular file");
    case Refusal::SecondName: return QStringLiteral("a file with other names");
    case Refusal::System: break;
    }
    return qt_error_string(error);
}

bool ReadAll(int fd, QByteArray *bytes)
{
    bytes->clear();
    char buffer[65536];
    // pread works from this offset, so the descriptor's own position is neither used nor moved.
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        // A failure part way leaves the earlier bytes in place, so they count only when true is
        // returned.
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes->append(buffer, qsizetype(got));
        at += got;
    }
}

bool Read(const QByteArray &path, QByteArray *bytes, struct stat *st, Refusal *refusal, int *error)
{
    bytes->clear();
    *refusal = Refusal::None;
    *error = 0;
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer, which standing then
    // refuses.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        *st = {};
        return true;
    }
    if (fd < 0) {
        *error = errno;
        *refusal = errno == ELOOP ? Refusal::Link : Refusal::System;
        return false;
    }
    *refusal = ::fstat(fd, st) != 0 ? Refusal::NotPlain : standing(*st);
    bool ok = *refusal == Refusal::None && ReadAll(fd, bytes);
    if (*refusal == Refusal::None && !ok) {
        *error = errno;
        *refusal = Refusal::System;
    }
    ::close(fd);
    return ok;
}

} // namespace OwnFile

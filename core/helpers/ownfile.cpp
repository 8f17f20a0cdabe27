#include "core/helpers/ownfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace OwnFile {

int Open(const QByteArray &path, struct stat *st, Refusal *refusal, int *error)
{
    *refusal = Refusal::None;
    *error = 0;
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.constData(), flags);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(path.constData(), flags | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) // made by another writer meanwhile (or something put there)
        fd = ::open(path.constData(), flags);
    if (fd < 0) {
        *error = errno;
        *refusal = errno == ELOOP ? Refusal::Link : errno == EISDIR ? Refusal::NotPlain : Refusal::System;
        return -1;
    }
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode))
        *refusal = Refusal::NotPlain;
    else if (st->st_nlink != 1)
        *refusal = Refusal::SecondName;
    else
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
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes->append(buffer, qsizetype(got));
        at += got;
    }
}

bool Replace(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return ::ftruncate(fd, off_t(bytes.size())) == 0;
}

} // namespace OwnFile

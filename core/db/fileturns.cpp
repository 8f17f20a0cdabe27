#include "core/db/fileturns.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Db {

namespace {

// Bytes 0-7 hold the next ticket and are the door: held while a ticket is drawn. Ticket t is
// the lock of byte SlotBase + t (past the end of the file, which never grows beyond 8 bytes).
constexpr off_t Door = 0;
constexpr off_t DoorLength = 8;
constexpr off_t SlotBase = 1024;
constexpr quint64 SlotSpan = quint64(1) << 40;

bool lockBytes(int fd, int command, short type, off_t start, off_t length)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    for (;;) {
        if (::fcntl(fd, command, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

void unlockBytes(int fd, off_t start, off_t length) { lockBytes(fd, F_OFD_SETLK, F_UNLCK, start, length); }

off_t slotOf(quint64 ticket) { return SlotBase + off_t(ticket % SlotSpan); }

} // namespace

QString FileTurns::pathFor(const QString &databasePath) { return databasePath + QStringLiteral("-turns"); }

FileTurns::FileTurns(const QString &databasePath)
{
    const QByteArray path = QFile::encodeName(pathFor(databasePath));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

FileTurns::~FileTurns()
{
    // Closing the file ends its locks.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileTurns::take(int waitMs)
{
    if (m_fd < 0 || m_slot >= 0)
        return true;
    // The door is held for a read and a write of eight bytes: a blocking wait is short.
    if (!lockBytes(m_fd, F_OFD_SETLKW, F_WRLCK, Door, DoorLength))
        return true;
    uchar bytes[8] = {};
    const ssize_t got = ::pread(m_fd, bytes, sizeof bytes, 0);
    const quint64 ticket = got == ssize_t(sizeof bytes) ? qFromLittleEndian<quint64>(bytes) : 0;
    qToLittleEndian<quint64>(ticket + 1, bytes);
    const bool drawn = ::pwrite(m_fd, bytes, sizeof bytes, 0) == ssize_t(sizeof bytes)
                       && lockBytes(m_fd, F_OFD_SETLK, F_WRLCK, slotOf(ticket), 1);
    unlockBytes(m_fd, Door, DoorLength);
    if (!drawn)
        return true;
    m_slot = slotOf(ticket);
    if (ticket == 0)
        return true;
    // The writer before holds its ticket until its turn has ended (or it has died). Each writer
    // waits on the one before it alone, so none overtakes another.
    const off_t before = slotOf(ticket - 1);
    QElapsedTimer clock;
    clock.start();
    useconds_t pause = 20;
    while (!lockBytes(m_fd, F_OFD_SETLK, F_WRLCK, before, 1)) {
        if ((errno != EAGAIN && errno != EACCES) || clock.elapsed() >= waitMs)
            return errno != EAGAIN && errno != EACCES;
        ::usleep(pause);
        pause = std::min<useconds_t>(pause * 2, 1000);
    }
    unlockBytes(m_fd, before, 1);
    return true;
}

void FileTurns::release()
{
    if (m_fd < 0 || m_slot < 0)
        return;
    unlockBytes(m_fd, off_t(m_slot), 1);
    m_slot = -1;
}

} // namespace Db

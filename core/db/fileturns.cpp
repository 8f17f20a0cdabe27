#include "core/db/fileturns.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace Db {

namespace {

// Bytes 0-7 hold the next ticket and are the door: held while a ticket is drawn. Byte 8 is
// written at the end of each turn, which wakes the waiters that watch the file. Ticket t is
// the lock of byte SlotBase + t (past the end of the file, which never grows beyond 9 bytes).
constexpr off_t Door = 0;
constexpr off_t DoorLength = 8;
constexpr off_t Bell = 8;
// A waiter looks again at least this often: a writer that dies ends its turn without the bell.
constexpr int LookAgainMs = 5;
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
    if (m_fd < 0)
        return;
    // Without a watch (no inotify, a file system without it) waiters look again after a pause.
    m_bell = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_bell >= 0 && ::inotify_add_watch(m_bell, path.constData(), IN_MODIFY) < 0) {
        ::close(m_bell);
        m_bell = -1;
    }
}

FileTurns::~FileTurns()
{
    if (m_bell >= 0)
        ::close(m_bell);
    // Closing the file ends its locks.
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileTurns::forgetRings()
{
    char events[4096];
    if (m_bell >= 0)
        while (::read(m_bell, events, sizeof events) > 0) {
        }
}

void FileTurns::waitForRing(int ms, int *pauseUs)
{
    if (m_bell >= 0) {
        struct pollfd p = {m_bell, POLLIN, 0};
        ::poll(&p, 1, std::min(ms, LookAgainMs));
        return;
    }
    ::usleep(useconds_t(std::min(*pauseUs, ms * 1000)));
    *pauseUs = std::min(*pauseUs * 2, 1000);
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
    // waits on the one before it alone, so none overtakes another. The rings heard before a
    // look are forgotten, so that a turn ending after the look rings for the wait that follows.
    const off_t before = slotOf(ticket - 1);
    QElapsedTimer clock;
    clock.start();
    int pauseUs = 20;
    for (;;) {
        forgetRings();
        if (lockBytes(m_fd, F_OFD_SETLK, F_WRLCK, before, 1))
            break;
        if (errno != EAGAIN && errno != EACCES)
            return true;
        const int left = waitMs - int(clock.elapsed());
        if (left <= 0)
            return false;
        waitForRing(left, &pauseUs);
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
    const char ring = 0;
    if (::pwrite(m_fd, &ring, 1, Bell) != 1) {
        // Waiters then see the end of the turn at their next look.
    }
}

} // namespace Db

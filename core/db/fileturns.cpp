#include "core/db/fileturns.h"
#include "core/database.h"
#include "core/helpers/ownfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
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

// A pause of ms at most, growing from one to the next.
void pauseGrowing(int ms, int *pauseUs)
{
    ::usleep(useconds_t(std::min(*pauseUs, ms * 1000)));
    *pauseUs = std::min(*pauseUs * 2, 1000);
}

// The folder may be shared with other users, who can put anything in the file's place: a link
// or a second name of a file of the writer's would take the tickets' bytes, so the file is
// opened where it stands, made only where nothing is, and kept only when it is a plain file of
// one name, of this user or of the database's owner, that no other user may open (anyone who
// can read it can lock its bytes, and every writer would then wait its whole time), and that is
// not the database itself. -1 (and why) otherwise.
int openTurnFile(const QByteArray &path, const QString &databasePath, QString *why)
{
    struct stat st = {};
    OwnFile::Refusal refusal;
    int error = 0;
    const int fd = OwnFile::Open(path, &st, &refusal, &error);
    if (fd < 0) {
        *why = OwnFile::LogText(refusal, error);
        return -1;
    }
    struct stat db = {};
    const bool dbKnown = ::stat(QFile::encodeName(databasePath).constData(), &db) == 0;
    // The super-user writing another user's database: its turn file stays that user's, whose
    // own program could not open it otherwise (and would write without turns).
    if (dbKnown && st.st_uid == ::geteuid() && db.st_uid != st.st_uid && ::fchown(fd, db.st_uid, db.st_gid) == 0) {
        st.st_uid = db.st_uid;
        st.st_gid = db.st_gid;
    }
    if (st.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH))
        *why = QStringLiteral("other users may read or write it");
    else if (st.st_uid != ::geteuid() && (!dbKnown || db.st_uid != st.st_uid))
        *why = QStringLiteral("owned by another user than the database's");
    else if (dbKnown && db.st_dev == st.st_dev && db.st_ino == st.st_ino)
        *why = QStringLiteral("the database itself");
    else
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

QString FileTurns::pathFor(const QString &databasePath) { return databasePath + QStringLiteral("-turns"); }

FileTurns::FileTurns(const QString &databasePath)
{
    const QByteArray path = QFile::encodeName(pathFor(databasePath));
    QString why = QStringLiteral("the database's name is no file name");
    // A name cut short at a NUL is another file's: the database's own, among others.
    m_fd = NamesAFile(databasePath) ? openTurnFile(path, databasePath, &why) : -1;
    if (m_fd < 0) {
        qWarning("turn file %s not used (%s): writers go on under the database's own lock", path.constData(),
                 qPrintable(why));
        return;
    }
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
    pauseGrowing(ms, pauseUs);
}

bool FileTurns::take(int waitMs)
{
    if (m_fd < 0 || m_slot >= 0)
        return true;
    // A writer holds the door for a read and a write of eight bytes, but anyone who can read
    // the file can lock it (and a stopped process keeps its locks): the door is tried again
    // after short pauses, within the same time as the turn.
    QElapsedTimer clock;
    clock.start();
    int pauseUs = 20;
    while (!lockBytes(m_fd, F_OFD_SETLK, F_WRLCK, Door, DoorLength)) {
        if (errno != EAGAIN && errno != EACCES)
            return true;
        const int left = waitMs - int(clock.elapsed());
        if (left <= 0)
            return false;
        pauseGrowing(left, &pauseUs);
    }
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
    pauseUs = 20;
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

#include "core/helpers/wholefile.h"
#include "core/helpers/systemerror.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace WholeFile {

namespace {

enum Step { NoStep, CreateStep, ReadOnlyTarget, NotPlainTarget, WriteStep, CheckStep, SyncStep, CloseStep, RenameStep };

// The new file is made under one of a few names beside the name it replaces, each the writer
// holds locked while it lives (a lock other workstations see on a shared folder too): the
// part a killed writer left is found where the next writer of that name looks first, and
// removed then, so that kills leave at most one part a name in each of these places.
constexpr int PartSlots = 16;
// A part younger than this is never taken for a killed writer's, locked or not (its writer
// may not hold its lock yet, and a server's clock may be a little off).
constexpr time_t StaleSeconds = 60;

QByteArray native(const QString &path) { return QFile::encodeName(path); }

bool mayAccess(const QString &path, int what)
{
    return ::faccessat(AT_FDCWD, native(path).constData(), what, AT_EACCESS) == 0;
}

// The name written: a link's target, as the user who chose the link meant it.
QString finalName(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? path : target;
}

// A file its owner made read-only is left as it is, by the super-user too.
bool readOnlyFile(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && !(st.st_mode & S_IWUSR);
}

QString partName(const QFileInfo &target, int slot)
{
    // Hidden, and with the name's own ending (a printer takes its format from it).
    return target.absolutePath() + QStringLiteral("/.qx~") + QString::number(slot) + QLatin1Char('.') + target.fileName();
}

bool lockWhole(int fd, int command)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, command, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// The part at name, when a writer that is gone left it: a plain file of one name that nobody
// holds locked and that has not changed for a while. Removed, and its descriptor, still
// locked, given back, so that no other writer takes it for stale while this one takes its
// place; -1 when it stays.
int removeStalePart(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st = {}, now = {};
    const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && lockWhole(fd, F_OFD_SETLK)
                       && std::time(nullptr) - st.st_mtime > StaleSeconds
                       && ::lstat(name.constData(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino
                       && ::unlink(name.constData()) == 0;
    if (stale)
        return fd;
    ::close(fd);
    return -1;
}

// The replaced file's owner and group stay as far as this process may give them: the
// super-user gives both back, another user keeps a group it belongs to (colleagues of that
// group go on replacing the file), the owner being then the writer.
void keepOwner(int fd, const struct stat &old)
{
    struct stat now = {};
    if (::fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid))
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid)
        ::fchown(fd, uid_t(-1), old.st_gid);
}

} // namespace

QString Quoted(const QString &name) { return QStringLiteral("« ") + name + QStringLiteral(" »"); }

QString NotSaved(const QString &what, const QString &cause)
{
    return what + QStringLiteral(" n'a pas été enregistré : ") + cause + QLatin1Char('.');
}

Pending::Pending(const QString &path, const Options &options)
    : m_path(options.throughLink ? finalName(path) : path), m_options(options)
{
}

Pending::~Pending() { discard(); }

bool Pending::fail(int error, int step)
{
    m_error = error;
    m_step = step;
    discard();
    return false;
}

bool Pending::open()
{
    discard();
    m_error = 0;
    m_step = NoStep;
    struct stat old = {};
    const bool replaces = (m_options.throughLink ? ::stat(native(m_path).constData(), &old)
                                                 : ::lstat(native(m_path).constData(), &old)) == 0;
    if (replaces && S_ISDIR(old.st_mode))
        return fail(EISDIR, RenameStep);
    // A pipe or a device (a link to /dev/zero) is not replaced by a file.
    if (replaces && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        return fail(EINVAL, NotPlainTarget);
    if (replaces && readOnlyFile(old))
        return fail(EACCES, ReadOnlyTarget);
    if (replaces && S_ISREG(old.st_mode) && !mayAccess(m_path, W_OK))
        return fail(errno == EPERM || errno == EROFS ? errno : EACCES, ReadOnlyTarget); // EPERM: made immutable
    const QFileInfo target(m_path);
    const mode_t mode = m_options.access == Access::Kept ? 0666 : 0600;
    for (int slot = 0; slot < PartSlots && m_fd < 0; ++slot) {
        const QString part = partName(target, slot);
        const QByteArray name = native(part);
        int stale = -1, why = 0;
        for (;;) {
            m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            why = m_fd >= 0 ? 0 : errno;
            if (why != EEXIST || stale >= 0 || (stale = removeStalePart(name)) < 0)
                break;
        }
        if (stale >= 0)
            ::close(stale);
        if (m_fd >= 0) {
            m_part = part;
            // Held until the checked close, a moment before the rename (the part, just
            // written, is then young). A cleaner of killed parts may hold it a moment; on a
            // file system without locks, parts are never taken for a killed writer's.
            lockWhole(m_fd, F_OFD_SETLKW);
        } else if (why != EEXIST) {
            return fail(why, CreateStep);
        }
    }
    if (m_fd < 0)
        return fail(EEXIST, CreateStep);
    if (replaces && S_ISREG(old.st_mode))
        keepOwner(m_fd, old);
    const mode_t kept = m_options.access == Access::Private ? 0600 : replaces && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : 0;
    if (kept && ::fchmod(m_fd, kept) != 0)
        return fail(errno, CreateStep);
    return true;
}

bool Pending::write(const QByteArray &bytes)
{
    if (m_fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return fail(put < 0 ? errno : ENOSPC, WriteStep);
        done += put;
    }
    return true;
}

bool Pending::commit(const std::function<bool(int fd)> &check)
{
    if (m_fd < 0)
        return false;
    if (check && !check(m_fd)) {
        // A writer that reports no error of its own (the printer) left the file short.
        abandon();
        return false;
    }
    if (m_options.sync && ::fsync(m_fd) != 0)
        return fail(errno, SyncStep);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(errno, CloseStep);
    if (::rename(native(m_part).constData(), native(m_path).constData()) != 0)
        return fail(errno, RenameStep);
    m_part.clear();
    return true;
}

void Pending::abandon()
{
    if (m_fd < 0)
        return;
    struct statvfs disk = {};
    const bool full = ::fstatvfs(m_fd, &disk) == 0 && disk.f_bavail == 0;
    fail(full ? ENOSPC : 0, CheckStep);
}

void Pending::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_part.isEmpty())
        ::unlink(native(m_part).constData());
    m_part.clear();
}

QString Pending::cause() const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    switch (m_error) {
    case 0:
        if (m_step == CheckStep)
            return QStringLiteral("le document n'a pas pu être écrit en entier");
        return QString();
    case ENOSPC:
    case EDQUOT: return QStringLiteral("le disque est plein");
    case EFBIG: return QStringLiteral("le fichier dépasse la taille que le système permet");
    case EROFS: return QStringLiteral("le dossier ") + Quoted(folder) + QStringLiteral(" est en lecture seule");
    case EISDIR: return QStringLiteral("c'est un dossier, pas un fichier");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("le dossier ") + Quoted(folder) + QStringLiteral(" n'existe pas");
    case EIO: return QStringLiteral("le disque a refusé l'écriture");
    case EINVAL:
        if (m_step == NotPlainTarget)
            return QStringLiteral("ce n'est pas un fichier ordinaire");
        break;
    case EACCES:
    case EPERM: {
        if (m_step == ReadOnlyTarget && m_error == EACCES)
            return QStringLiteral("il est en lecture seule");
        if (m_step == ReadOnlyTarget || m_step == RenameStep)
            return QStringLiteral("il est protégé contre toute modification");
        if (!mayAccess(folder, X_OK))
            return QStringLiteral("vous n'avez pas le droit d'ouvrir le dossier ") + Quoted(folder);
        struct stat st = {};
        if (::stat(native(folder).constData(), &st) == 0 && !(st.st_mode & 0222))
            return QStringLiteral("le dossier ") + Quoted(folder) + QStringLiteral(" est en lecture seule");
        if (m_error == EPERM)
            return QStringLiteral("le dossier ") + Quoted(folder) + QStringLiteral(" est protégé contre toute modification");
        return QStringLiteral("vous n'avez pas le droit de créer un fichier dans le dossier ") + Quoted(folder);
    }
    default: break;
    }
    return SystemError::Clause(m_error);
}

QString Pending::sentence() const
{
    return NotSaved(QStringLiteral("Le fichier ") + Quoted(m_path), cause());
}

QString FolderRefusal(const QString &folder)
{
    // A name nothing else uses: its part is made, and forgotten.
    Pending probe(folder + QStringLiteral("/.qx-essai"));
    if (!probe.open())
        return probe.cause();
    probe.discard();
    return QString();
}

bool Write(const QString &path, const QByteArray &bytes, QString *why, const Options &options)
{
    Pending file(path, options);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    if (why)
        *why = file.sentence();
    return false;
}

} // namespace WholeFile

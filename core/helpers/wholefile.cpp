#include "core/helpers/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace WholeFile {

namespace {

enum Step { NoStep, CreateStep, ReadOnlyTarget, WriteStep, CheckStep, SyncStep, CloseStep, RenameStep };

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
    if (replaces && readOnlyFile(old))
        return fail(EACCES, ReadOnlyTarget);
    if (replaces && S_ISREG(old.st_mode) && !mayAccess(m_path, W_OK))
        return fail(errno == EPERM || errno == EROFS ? errno : EACCES, ReadOnlyTarget); // EPERM: made immutable
    const QFileInfo target(m_path);
    const mode_t mode = m_options.access == Access::Kept ? 0666 : 0600;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Hidden, and with the name's own ending (a printer takes its format from it).
        const QString part = target.absolutePath() + QStringLiteral("/.")
                             + QString::number(QRandomGenerator::global()->generate(), 36) + QLatin1Char('.') + target.fileName();
        m_fd = ::open(native(part).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (m_fd >= 0) {
            m_part = part;
            break;
        }
        if (errno != EEXIST)
            return fail(errno, CreateStep);
    }
    if (m_fd < 0)
        return fail(EEXIST, CreateStep);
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
    return QStringLiteral("erreur %1 du système (%2)").arg(m_error).arg(qt_error_string(m_error));
}

QString Pending::sentence() const
{
    return NotSaved(QStringLiteral("Le fichier ") + Quoted(m_path), cause());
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

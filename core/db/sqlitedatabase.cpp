#include "core/db/sqlitedatabase.h"
#include "core/db/sqlitetext.h"

#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>
#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Db {

namespace {

const int BusyTimeoutMs = 10000;

// The write-ahead log's size kept once a checkpoint has emptied it. Readers that overlap one
// another (reports on several workstations while others write) keep every checkpoint short of
// the log's end, and the log grows meanwhile; without a bound it keeps its largest size as
// long as a connection is open. The log's checkpoints come every thousand pages (1 MB, or 4 MB
// for a file without a key).
constexpr qint64 LogSizeLimit = 8 << 20;

// The engine makes its own files beside the database (the write-ahead log, its index, the
// journal), and this version of it opens them through a link. In a folder shared with other
// users, a link or a second name of a file of the writer's put in their place would take the
// engine's pages: the files it makes, or opens again read-only when that fails, are opened
// where they stand, and only as plain files of one name. The database itself is the user's
// choice, opened as it is.
using OpenCall = int (*)(const char *, int, int);
OpenCall engineOpen = nullptr;

// What stood at the name of a file of the database that did not open.
enum class Standing { Unknown, Link, SecondName, Folder, NotPlain };

// The last open of a file of the database for writing that failed or was refused, in this
// thread: the reason a database does not open is told with the file's name.
struct FailedOpen {
    QByteArray path;
    int error = 0;
    Standing standing = Standing::Unknown;
};
thread_local FailedOpen lastFailedOpen;
// The system's error of the engine's last failed call in this thread.
thread_local int lastSystemError = 0;

bool isEngineFile(const char *path, int flags)
{
    if (flags & O_CREAT)
        return true;
    const QByteArray name = QByteArray::fromRawData(path, int(qstrlen(path)));
    return name.endsWith("-wal") || name.endsWith("-shm") || name.endsWith("-journal");
}

Standing standingOf(const struct stat &st)
{
    if (S_ISLNK(st.st_mode))
        return Standing::Link;
    if (S_ISDIR(st.st_mode))
        return Standing::Folder;
    if (!S_ISREG(st.st_mode))
        return Standing::NotPlain;
    return st.st_nlink > 1 ? Standing::SecondName : Standing::Unknown;
}

int refuse(const char *path, Standing standing)
{
    lastFailedOpen = {QByteArray(path), 0, standing};
    errno = EPERM;
    return -1;
}

// Closing any descriptor of a file ends every lock the process holds on it, those of another
// connection to the database included. What stands at an engine file's name is therefore
// looked at through a descriptor that reaches no data (whose close ends no lock), and the file
// is then opened through that descriptor, so that nothing put in its place meanwhile is opened.
int openEngineFile(const char *path, int flags, int mode)
{
    for (int tries = 0; tries < 3; ++tries) {
        const int probe = engineOpen(path, O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
        if (probe < 0) {
            if (errno != ENOENT || !(flags & O_CREAT))
                return -1;
            // Nothing there: a new file, made here, holds nobody's locks.
            const int fd = engineOpen(path, flags | O_EXCL | O_NOFOLLOW, mode);
            if (fd >= 0 || errno != EEXIST)
                return fd;
            continue; // made by another writer meanwhile
        }
        struct stat st = {};
        const Standing standing = ::fstat(probe, &st) == 0 ? standingOf(st) : Standing::NotPlain;
        if (standing != Standing::Unknown) {
            ::close(probe);
            return refuse(path, standing);
        }
        const QByteArray through = "/proc/self/fd/" + QByteArray::number(probe);
        int fd = engineOpen(through.constData(), flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW), mode);
        const int why = errno;
        ::close(probe);
        if (fd < 0 && why == ENOENT) {
            // No /proc: by the name, checked once open.
            fd = engineOpen(path, (flags & ~O_CREAT) | O_NOFOLLOW, mode);
            struct stat now = {};
            if (fd >= 0 && (::fstat(fd, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)) {
                ::close(fd);
                return refuse(path, Standing::NotPlain);
            }
            return fd;
        }
        errno = why;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

int openInPlace(const char *path, int flags, int mode)
{
    const int fd = isEngineFile(path, flags) ? openEngineFile(path, flags, mode) : engineOpen(path, flags, mode);
    if (fd < 0 && ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT)) && lastFailedOpen.path != path) {
        const int why = errno;
        lastFailedOpen = {QByteArray(path), why, why == ELOOP ? Standing::Link : why == EISDIR ? Standing::Folder : Standing::Unknown};
        errno = why;
    }
    return fd;
}

bool openEngineFilesInPlace()
{
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    if (vfs && vfs->iVersion >= 3 && vfs->xGetSystemCall && vfs->xSetSystemCall) {
        engineOpen = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
        if (engineOpen && vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(openInPlace)) == SQLITE_OK)
            return true;
    }
    qWarning("the database engine's own files are opened as it opens them: its file layer takes no other open");
    return false;
}

bool mayAccess(const QString &path, int what)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), what, AT_EACCESS) == 0;
}

QString quoted(const QString &name) { return QStringLiteral("« ") + name + QStringLiteral(" »"); }

// Why the database did not open (or could not be made), in a sentence that names the file
// and the cause; empty when nothing more than the engine's text is known. rc is the engine's code.
QString whyNotOpened(const QString &database, bool creating, int rc)
{
    const FailedOpen &f = lastFailedOpen;
    const QString file = f.path.isEmpty() ? database : QFile::decodeName(f.path);
    const QString folder = QFileInfo(file).absolutePath();
    struct stat st = {};
    QString cause;
    switch (f.standing) {
    case Standing::Link: cause = quoted(file) + QStringLiteral(" est un lien vers un autre fichier"); break;
    case Standing::SecondName: cause = quoted(file) + QStringLiteral(" est un second nom d'un autre fichier"); break;
    case Standing::Folder: cause = quoted(file) + QStringLiteral(" est un dossier, pas un fichier"); break;
    case Standing::NotPlain: cause = quoted(file) + QStringLiteral(" n'est pas un fichier ordinaire"); break;
    case Standing::Unknown: break;
    }
    if (cause.isEmpty()) {
        switch ((rc & 0xff) == SQLITE_FULL ? ENOSPC : f.error) {
        case 0: break;
        case ENOSPC:
        case EDQUOT: cause = QStringLiteral("le disque du dossier ") + quoted(folder) + QStringLiteral(" est plein"); break;
        case EROFS: cause = QStringLiteral("le dossier ") + quoted(folder) + QStringLiteral(" est en lecture seule"); break;
        case ENOENT: cause = quoted(file) + QStringLiteral(" n'existe pas"); break;
        case EEXIST: cause = quoted(file) + QStringLiteral(" existe déjà"); break;
        case EACCES:
        case EPERM:
            if (!mayAccess(folder, X_OK))
                cause = QStringLiteral("vous n'avez pas le droit d'ouvrir le dossier ") + quoted(folder);
            else if (mayAccess(file, F_OK))
                cause = (mayAccess(file, R_OK) ? QStringLiteral("vous n'avez pas le droit d'écrire dans ")
                                               : QStringLiteral("vous n'avez pas le droit de lire ")) + quoted(file);
            else if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && !(st.st_mode & 0222))
                cause = QStringLiteral("le dossier ") + quoted(folder) + QStringLiteral(" est en lecture seule");
            else
                cause = QStringLiteral("vous n'avez pas le droit de créer un fichier dans le dossier ") + quoted(folder);
            break;
        default: cause = quoted(file) + QStringLiteral(" ne s'ouvre pas (erreur %1 du système)").arg(f.error); break;
        }
    }
    if (cause.isEmpty())
        return QString();
    return QStringLiteral("La base de données ") + quoted(database)
           + (creating ? QStringLiteral(" ne peut pas être créée : ") : QStringLiteral(" ne s'ouvre pas : ")) + cause
           + QLatin1Char('.');
}

// A failure that a file of the database explains: the sentence that names the file and the
// cause goes with the engine's text and number, and into the log as one line.
void tellFileFailure(const QString &database, bool creating, DbError *e)
{
    switch (e->number) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_PERM:
        e->fileCause = whyNotOpened(database, creating, e->number);
        break;
    default:
        return;
    }
    if (!e->fileCause.isEmpty())
        qWarning("%s", qPrintable(describeOpenFailure(*e).replace(QLatin1Char('\n'), QLatin1Char(' '))));
}

DbError engineError(int code)
{
    DbError e;
    e.number = code;
    e.sqlState = QString::number(code);
    e.description = QString::fromUtf8(sqlite3_errstr(code));
    return e;
}

// The refusal of a path that names no file, before anything is opened: the sentence shows the
// path with its NUL as a visible mark.
DbError refusedName(const QString &database, bool creating)
{
    DbError e = engineError(SQLITE_CANTOPEN);
    QString shown = database;
    shown.replace(QChar(0), QChar(0x2400));
    e.fileCause = QStringLiteral("La base de données ") + quoted(shown)
                  + (creating ? QStringLiteral(" ne peut pas être créée : ") : QStringLiteral(" ne s'ouvre pas : "))
                  + QStringLiteral("son nom contient un caractère qu'aucun nom de fichier ne peut contenir.");
    qWarning("%s", qPrintable(describeOpenFailure(e).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    return e;
}

// The file's first bytes and size, read through the engine's own descriptor of it: any other
// descriptor's close would end the locks of the process's other connections to the file.
bool readHead(sqlite3 *db, QByteArray *head, qint64 *size)
{
    sqlite3_file *file = nullptr;
    sqlite3_int64 bytes = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods
        || file->pMethods->xFileSize(file, &bytes) != SQLITE_OK)
        return false;
    *size = bytes;
    head->resize(int(qMin<sqlite3_int64>(bytes, 18)));
    return head->isEmpty() || file->pMethods->xRead(file, head->data(), int(head->size()), 0) == SQLITE_OK;
}

// A file that no database can be: empty, shorter than one page, or not a whole number of
// pages (a plain file gives its page size in its header; a keyed one has pages of 1024 bytes).
bool cannotBeDatabase(const QByteArray &head, qint64 size)
{
    if (size < 512)
        return true;
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)) && head.size() == 18) {
        int page = (quint8(head[16]) << 8) | quint8(head[17]);
        if (page == 1)
            page = 65536;
        return page < 512 || size % page != 0;
    }
    return size % 1024 != 0;
}

QString fromFile(const void *p, int bytes) { return textFromUtf8(static_cast<const char *>(p), bytes); }

bool bindValue(sqlite3_stmt *st, int index, const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return sqlite3_bind_null(st, index) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(st, index, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, v.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        QByteArray b = (v.typeId() == QMetaType::QDate ? DateCodec::encode(v.toDate()) : DateCodec::encode(v.toDateTime())).toUtf8();
        return sqlite3_bind_text(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        QByteArray b = v.toString().toUtf8();
        return sqlite3_bind_text(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

// A cell's value as the engine holds it for the current row. The engine's column calls each
// look the cell up again and take and leave the connection's lock around it; a connection is
// used by one thread at a time (it is opened without the engine's locks), so the cell is looked
// up once and read directly until the next step.
QVariant cellValue(sqlite3_value *v, int type)
{
    switch (type) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_BLOB: {
        const void *p = sqlite3_value_blob(v);
        return QVariant(QByteArray(static_cast<const char *>(p), sqlite3_value_bytes(v)));
    }
    case SQLITE_NULL: return QVariant();
    default: {
        const unsigned char *text = sqlite3_value_text(v);
        return QVariant(fromFile(text, sqlite3_value_bytes(v)));
    }
    }
}

// The current row of a statement being stepped, read in place; next() moves it to the row that
// the last step gave.
class StatementRow : public RowView {
public:
    explicit StatementRow(sqlite3_stmt *st) : m_st(st), m_count(sqlite3_column_count(st)), m_cells(size_t(qMax(m_count, 0))) {}
    void next() { ++m_row; }
    int columnCount() const override { return m_count; }
    QVariant value(int column) const override
    {
        if (!inRange(column))
            return QVariant();
        const Cell &c = cell(column);
        return cellValue(c.value, c.type);
    }
    bool isNull(int column) const override { return !inRange(column) || cell(column).type == SQLITE_NULL; }
    qint64 toInt(int column) const override
    {
        if (!inRange(column))
            return 0;
        const Cell &c = cell(column);
        switch (c.type) {
        case SQLITE_INTEGER: return sqlite3_value_int64(c.value);
        case SQLITE_FLOAT: return Value::wholeOf(sqlite3_value_double(c.value));
        case SQLITE_NULL: return 0;
        default: return Value::toInt(cellValue(c.value, c.type));
        }
    }
    bool isWholeNumber(int column) const override
    {
        if (!inRange(column))
            return true;
        const Cell &c = cell(column);
        return c.type == SQLITE_INTEGER || c.type == SQLITE_NULL || Value::isWholeNumber(cellValue(c.value, c.type));
    }
    double toDouble(int column) const override
    {
        if (!inRange(column))
            return 0.0;
        const Cell &c = cell(column);
        switch (c.type) {
        case SQLITE_INTEGER: return double(sqlite3_value_int64(c.value));
        case SQLITE_FLOAT: return sqlite3_value_double(c.value);
        case SQLITE_NULL: return 0.0;
        default: return Value::toDouble(cellValue(c.value, c.type));
        }
    }
    QString text(int column) const override
    {
        if (!inRange(column))
            return QString();
        const Cell &c = cell(column);
        if (c.type == SQLITE_TEXT)
            return fromFile(sqlite3_value_text(c.value), sqlite3_value_bytes(c.value));
        return Value::text(cellValue(c.value, c.type));
    }
    bool utf8(int column, QByteArrayView *bytes) const override
    {
        if (!inRange(column))
            return false;
        const Cell &c = cell(column);
        if (c.type != SQLITE_TEXT)
            return false;
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(c.value));
        *bytes = QByteArrayView(p, sqlite3_value_bytes(c.value));
        return p != nullptr;
    }
    bool dayTime(int column, QDate *day, int *seconds) const override
    {
        // The stored form "yyyy-mm-dd hh:mm:ss", read from the bytes; anything else through the codec.
        const Cell *cl = inRange(column) ? &cell(column) : nullptr;
        const unsigned char *c = cl && cl->type == SQLITE_TEXT ? sqlite3_value_text(cl->value) : nullptr;
        if (c && sqlite3_value_bytes(cl->value) == 19) {
            if (c[4] == '-' && c[7] == '-' && c[10] == ' ' && c[13] == ':' && c[16] == ':') {
                auto dig = [c](int i, int n) {
                    int r = 0;
                    for (int k = 0; k < n; ++k) {
                        if (c[i + k] < '0' || c[i + k] > '9')
                            return -1;
                        r = r * 10 + (c[i + k] - '0');
                    }
                    return r;
                };
                const QDate d(dig(0, 4), dig(5, 2), dig(8, 2));
                const int h = dig(11, 2), m = dig(14, 2), sec = dig(17, 2);
                if (d.isValid() && h >= 0 && h < 24 && m >= 0 && m < 60 && sec >= 0 && sec < 60) {
                    *day = d;
                    *seconds = h * 3600 + m * 60 + sec;
                    return true;
                }
            }
        }
        return RowView::dayTime(column, day, seconds);
    }

private:
    struct Cell {
        sqlite3_value *value = nullptr;
        int type = SQLITE_NULL;
        quint64 row = 0; // the row it was looked up for; none yet
    };
    bool inRange(int column) const { return column >= 0 && column < m_count; }
    // The type is the stored one, taken before any read could convert the value.
    const Cell &cell(int column) const
    {
        Cell &c = m_cells[size_t(column)];
        if (c.row != m_row) {
            c.value = sqlite3_column_value(m_st, column);
            c.type = sqlite3_value_type(c.value);
            c.row = m_row;
        }
        return c;
    }
    sqlite3_stmt *m_st;
    int m_count;
    mutable std::vector<Cell> m_cells;
    quint64 m_row = 0;
};

DbError makeError(sqlite3 *db, int code)
{
    if (db)
        lastSystemError = sqlite3_system_errno(db);
    DbError e;
    e.number = code & 0xff;
    if (e.number == 0)
        e.number = SQLITE_ERROR;
    e.sqlState = QString::number(e.number);
    e.description = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    const QString d = e.description;
    e.missingObject = e.number == SQLITE_ERROR
        && (d.startsWith(QLatin1String("no such table")) || d.startsWith(QLatin1String("no such column"))
            || d.contains(QLatin1String(" has no column named ")));
    return e;
}

} // namespace

SqliteDatabase::~SqliteDatabase() { close(); }

void SqliteDatabase::close()
{
    // A lock release kept while the file stayed busy is made before the connection goes.
    if (m_db && transactionDepth() == 0)
        runReconnectedWork();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_turns.reset();
    resetTransactionDepth();
}

bool SqliteDatabase::beginOutermost()
{
    // A wait that runs out goes on to the engine's own lock, which waits its busy time.
    if (m_turns)
        m_turns->take(BusyTimeoutMs);
    return rawExecute(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteDatabase::outermostEnded()
{
    if (m_turns)
        m_turns->release();
    trimLog();
}

// A log grown past its bound is emptied and cut back at the end of a transaction, the first
// time no reader still needs its pages: a checkpoint that waits for nobody (another
// workstation's reader or writer makes it stop short, and a later end tries again).
void SqliteDatabase::trimLog()
{
    struct stat st = {};
    if (!m_db || ::stat(QFile::encodeName(m_path + QStringLiteral("-wal")).constData(), &st) != 0 || st.st_size <= LogSizeLimit)
        return;
    sqlite3_busy_timeout(m_db, 0);
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const QString &path, const QString &password, bool create, DbError *error)
{
    DbError dummy;
    DbError &err = error ? *error : dummy;
    err = DbError();
    static const bool inPlace = openEngineFilesInPlace();
    Q_UNUSED(inPlace);

    std::unique_ptr<SqliteDatabase> d(new SqliteDatabase);
    d->m_path = path;
    if (path.isEmpty()) {
        err = engineError(SQLITE_CANTOPEN);
        return nullptr;
    }
    if (!NamesAFile(path)) {
        err = refusedName(path, create);
        return nullptr;
    }
    // A folder or anything else that is no file is not opened at all.
    struct stat st = {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    const bool missing = !exists && errno == ENOENT;
    if (exists && !S_ISREG(st.st_mode)) {
        lastFailedOpen = {QFile::encodeName(path), 0, S_ISDIR(st.st_mode) ? Standing::Folder : Standing::NotPlain};
        err = engineError(SQLITE_CANTOPEN);
        return nullptr;
    }
    // One connection is used by one thread at a time: no per-call mutexes. The engine never
    // creates the file itself (it would make it readable by everyone).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (missing && create && !createPrivateFile(path, &err))
        return nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &d->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        err = makeError(d->m_db, rc);
        return nullptr;
    }
    // The engine opens a file it may not write for reading alone; the program writes at every step.
    if (sqlite3_db_readonly(d->m_db, "main") == 1) {
        if (lastFailedOpen.path.isEmpty())
            lastFailedOpen = {QFile::encodeName(path), EACCES, Standing::Unknown};
        err = engineError(SQLITE_READONLY);
        return nullptr;
    }
    QByteArray head;
    qint64 size = 0;
    if (!readHead(d->m_db, &head, &size)) {
        err = engineError(SQLITE_IOERR);
        return nullptr;
    }
    if (!create && cannotBeDatabase(head, size)) {
        err = engineError(SQLITE_NOTADB);
        err.notADatabase = true;
        return nullptr;
    }
    const bool empty = size == 0;
    const bool plain = head.startsWith(QByteArray("SQLite format 3\0", 16));
    sqlite3_extended_result_codes(d->m_db, 0);
    sqlite3_busy_timeout(d->m_db, BusyTimeoutMs);

    // A plain file opens without a key, whatever was stored for it.
    if (!password.isEmpty() && !plain) {
        QByteArray key = password.toUtf8();
        rc = sqlite3_key(d->m_db, key.constData(), int(key.size()));
        if (rc != SQLITE_OK) {
            err = makeError(d->m_db, rc);
            return nullptr;
        }
        // The settings this SQLCipher writes with, stated so that later versions (whose
        // defaults differ) still read the files. The last two are unknown here and ignored.
        for (const char *pragma : {"PRAGMA cipher_page_size = 1024", "PRAGMA kdf_iter = 64000",
                                   "PRAGMA cipher_hmac_algorithm = HMAC_SHA1",
                                   "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1"}) {
            if (!d->rawExecute(QString::fromLatin1(pragma))) {
                err = d->lastError();
                return nullptr;
            }
        }
    }

    registerTextFunctions(d->m_db);

    // SQLCipher accepts any key; a wrong (or missing) one shows at the first read.
    if (!d->rawExecute(QStringLiteral("select count(*) from sqlite_master"))) {
        err = d->lastError();
        if (err.number == SQLITE_NOTADB && !empty)
            err.passwordRefused = true;
        return nullptr;
    }
    // Several workstations on one file: readers do not block the writer.
    if (!d->rawExecute(QStringLiteral("PRAGMA journal_mode = WAL"))) {
        err = d->lastError();
        return nullptr;
    }
    d->rawExecute(QStringLiteral("PRAGMA journal_size_limit = %1").arg(LogSizeLimit));
    // A page cache of 2 MB, the engine's own default. With 16 and 64 MB neither the board's load
    // of a month of 80,000 slices nor the reports of a year of 800 resources ran steadily faster
    // (runs alternating between the sizes in one process came out from 15 % quicker to slower;
    // the system keeps the file's pages in its own cache), and the program kept about 15 and
    // 24 MB (the board) or 4 and 54 MB (the reports) more; only a read that has the engine sort
    // 80,000 rows took half the time. Another workstation's write empties it at the next read.
    d->rawExecute(QStringLiteral("PRAGMA cache_size = -2000"));
    // Writers take their turns in the order they come (a folder that takes no file goes without).
    d->m_turns = std::make_unique<FileTurns>(path);
    if (!d->m_turns->usable())
        d->m_turns.reset();
    d->clearError();
    d->resetStatementCount();
    return d;
}

bool SqliteDatabase::rawExecute(const QString &sql) { return run(SqlStatement(sql), nullptr, nullptr); }

bool SqliteDatabase::execute(const SqlStatement &stmt)
{
    endReadForWrite();
    return run(stmt, nullptr, nullptr);
}

bool SqliteDatabase::query(const SqlStatement &stmt, Recordset &rs)
{
    rs = Recordset();
    recordRead(stmt);
    return run(stmt, &rs, nullptr);
}

bool SqliteDatabase::queryRows(const SqlStatement &stmt, const RowHandler &handler)
{
    recordRead(stmt);
    return run(stmt, nullptr, &handler);
}

bool SqliteDatabase::run(const SqlStatement &stmt, Recordset *rs, const RowHandler *handler)
{
    if (!m_db) {
        DbError e;
        e.number = SQLITE_MISUSE;
        e.sqlState = QString::number(SQLITE_MISUSE);
        e.description = QStringLiteral("database not open");
        setError(e);
        return false;
    }
    QByteArray sql = stmt.textSql().toUtf8();
    const char *tail = sql.constData();
    const char *end = tail + sql.size();
    const QVariantList &params = stmt.params();
    int used = 0;
    QStringList columns;
    QVector<QVariantList> rows;
    bool haveResult = false;

    while (tail < end) {
        sqlite3_stmt *st = nullptr;
        const char *next = nullptr;
        int rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &st, &next);
        if (rc != SQLITE_OK) {
            setError(makeError(m_db, rc));
            return false;
        }
        const char *start = tail;
        tail = next;
        if (!st)
            continue; // blank or comment only
        countStatement([&] { return QString::fromUtf8(start, int(next - start)).trimmed(); });
        int n = sqlite3_bind_parameter_count(st);
        for (int i = 1; i <= n; ++i) {
            if (used >= params.size() || !bindValue(st, i, params[used++])) {
                DbError e;
                e.number = SQLITE_RANGE;
                e.sqlState = QString::number(SQLITE_RANGE);
                e.description = QStringLiteral("bound values do not match the placeholders");
                sqlite3_finalize(st);
                setError(e);
                return false;
            }
        }
        int ncol = sqlite3_column_count(st);
        bool collect = rs && ncol > 0;
        if (collect) {
            columns.clear();
            rows.clear();
            for (int c = 0; c < ncol; ++c)
                columns << fromFile(sqlite3_column_name(st, c), int(qstrlen(sqlite3_column_name(st, c))));
            haveResult = true;
        }
        bool stopped = false;
        StatementRow view(st);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (handler && ncol > 0) {
                view.next();
                if (!(*handler)(view)) {
                    stopped = true;
                    break;
                }
                continue;
            }
            if (!collect)
                continue;
            QVariantList row;
            row.reserve(ncol);
            for (int c = 0; c < ncol; ++c) {
                sqlite3_value *v = sqlite3_column_value(st, c);
                row.append(cellValue(v, sqlite3_value_type(v)));
            }
            rows.append(std::move(row));
        }
        if (rc != SQLITE_DONE && !stopped) {
            DbError e = makeError(m_db, rc);
            sqlite3_finalize(st);
            if (sqlite3_get_autocommit(m_db))
                resetTransactionDepth(); // the engine rolled the transaction back
            setError(e);
            return false;
        }
        sqlite3_finalize(st);
        m_rowsAffected = sqlite3_changes(m_db);
    }
    if (used != params.size()) {
        DbError e;
        e.number = SQLITE_RANGE;
        e.sqlState = QString::number(SQLITE_RANGE);
        e.description = QStringLiteral("bound values do not match the placeholders");
        setError(e);
        return false;
    }
    if (rs && haveResult)
        *rs = Recordset(columns, rows);
    return true;
}

std::unique_ptr<Database> openSqliteFile(const QString &path, const QString &password, bool create, DbError *error)
{
    DbError dummy;
    DbError &err = error ? *error : dummy;
    lastFailedOpen = FailedOpen();
    lastSystemError = 0;
    std::unique_ptr<Database> db = SqliteDatabase::open(path, password, create, &err);
    // A failure that a file explains says which and why (a creation that failed has said so).
    if (!db && err.fileCause.isEmpty()) {
        if (lastFailedOpen.path.isEmpty())
            lastFailedOpen = {QFile::encodeName(path), lastSystemError, Standing::Unknown};
        tellFileFailure(path, false, &err);
    }
    return db;
}

bool NamesAFile(const QString &path)
{
    return !path.contains(QChar(0)) && QFile::decodeName(QFile::encodeName(path)) == path;
}

bool createPrivateFile(const QString &path, DbError *error)
{
    if (!NamesAFile(path)) {
        if (error)
            *error = refusedName(path, true);
        return false;
    }
    // The file holds password hashes and scrambled codes.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int why = errno;
        struct stat st = {};
        lastFailedOpen = {name, why, why == EEXIST && ::lstat(name.constData(), &st) == 0 ? standingOf(st) : Standing::Unknown};
        DbError e = engineError(SQLITE_CANTOPEN);
        tellFileFailure(path, true, &e);
        if (error)
            *error = e;
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace Db

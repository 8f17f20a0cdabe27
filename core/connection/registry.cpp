#include "core/connection/registry.h"
#include "core/msgbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace Module1 {
namespace {

// QSettings is case-sensitive on Linux; the registry is not. A name is looked up among the
// file's own spellings without regard to case and used as the file spells it, so that a file
// written by hand ("[UTIL]", "Poste=") or by an older build (everything in lower case) is read
// and written in place. A name the file lacks is written in lower case, under the file's
// spelling of the sections it already holds.
QString settingsKey(const QString &section, const QString &valueName = QString())
{
    return BuildKeyPath(section, valueName).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString fold(const QString &key) { return key.toCaseFolded(); }

// Where the file spells one name several ways (an entry written by hand beside an older
// build's), the spelling not all in lower case comes first: the older builds wrote no other.
void preferHandWritten(QStringList &spellings)
{
    std::stable_sort(spellings.begin(), spellings.end(), [](const QString &a, const QString &b) {
        return (a != a.toLower()) && (b == b.toLower());
    });
}

// The keys of the file by their folded form, and each section path (every leading part of a
// key) by its folded form: the spellings the file holds, the preferred one first.
class Spellings {
public:
    explicit Spellings(const QStringList &keys)
    {
        for (const QString &key : keys) {
            m_keys[fold(key)].append(key);
            for (int at = key.indexOf(QLatin1Char('/')); at > 0; at = key.indexOf(QLatin1Char('/'), at + 1)) {
                QStringList &groups = m_groups[fold(key.left(at))];
                if (!groups.contains(key.left(at)))
                    groups.append(key.left(at));
            }
        }
        for (QStringList &l : m_keys)
            preferHandWritten(l);
        for (QStringList &l : m_groups)
            preferHandWritten(l);
    }
    // Every spelling of the key in the file.
    QStringList keys(const QString &key) const { return m_keys.value(fold(key)); }
    // The stored key read for a name: empty when the file does not hold it.
    QString read(const QString &key) const
    {
        const QStringList stored = keys(key);
        const QString wanted = write(key);
        return stored.contains(wanted) ? wanted : stored.value(0);
    }
    // The spelling a write gives the key: the file's preferred spelling of its section and
    // of its name, lower case for what the file does not hold.
    QString write(const QString &key) const
    {
        const int cut = key.lastIndexOf(QLatin1Char('/'));
        const QStringList names = keys(key);
        const QString name = names.isEmpty() ? key.mid(cut + 1).toLower() : names.first().mid(names.first().lastIndexOf(QLatin1Char('/')) + 1);
        if (cut < 0)
            return name;
        return group(key.left(cut)) + QLatin1Char('/') + name;
    }
    // The spelling of a section path: the file's for its longest leading part that the file
    // holds, lower case for the rest.
    QString group(const QString &path) const
    {
        for (int cut = path.size(); cut > 0; cut = path.lastIndexOf(QLatin1Char('/'), cut - 1)) {
            const QStringList stored = m_groups.value(fold(path.left(cut)));
            if (!stored.isEmpty())
                return stored.first() + path.mid(cut).toLower();
        }
        return path.toLower();
    }
    // Every stored key inside the section path.
    QStringList keysIn(const QString &path) const
    {
        const QString prefix = fold(path) + QLatin1Char('/');
        QStringList out;
        for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
            if (path.isEmpty() || it.key().startsWith(prefix))
                out += it.value();
        return out;
    }
private:
    QHash<QString, QStringList> m_keys;
    QHash<QString, QStringList> m_groups;
};

// Reads go through one QSettings kept while the file stays as it was: a new QSettings
// parses the whole file again, and some callers (the scrambler's key) read at every call.
class CachedReader {
public:
    template <typename F> auto with(const QString &path, F f)
    {
        QMutexLocker lock(&m_mutex);
        const QFileInfo info(path);
        if (!m_settings || m_path != path || m_modified != info.lastModified() || m_size != info.size()) {
            m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
            m_spellings = std::make_unique<Spellings>(m_settings->allKeys());
            m_path = path;
            m_modified = info.lastModified();
            m_size = info.size();
        }
        return f(*m_settings, *m_spellings);
    }
    void forget()
    {
        QMutexLocker lock(&m_mutex);
        m_settings.reset();
        m_spellings.reset();
    }
private:
    QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<Spellings> m_spellings;
    QString m_path;
    QDateTime m_modified;
    qint64 m_size = -1;
};

CachedReader &reader() { static CachedReader r; return r; }

// The file holds secrets (scrambled passwords): readable by its owner alone, from its
// creation on.
void preparePrivateFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

bool finish(QSettings &s)
{
    s.sync();
    reader().forget();
    QFile::setPermissions(s.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    return s.status() == QSettings::NoError;
}

QString quoteExecArgument(const QString &arg)
{
    // Desktop-entry rules: an argument with reserved characters is double-quoted, with
    // ", `, $ and \ escaped inside the quotes.
    static const QRegularExpression reserved(QStringLiteral("[\\s\"'\\\\><~|&;$*?#()`]"));
    QString out = arg;
    if (arg.contains(reserved)) {
        out.clear();
        for (QChar c : arg) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            out += c;
        }
        out = QLatin1Char('"') + out + QLatin1Char('"');
    }
    return out;
}

// Escapes for a desktop-entry string value: "\" doubled, and "%" doubled for Exec.
QString desktopValue(QString v)
{
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('%'), QStringLiteral("%%"));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return v;
}

// The program that an autostart entry starts: the first argument of the Exec key of its
// [Desktop Entry] group, unquoted and unescaped as the desktop-entry rules say; empty when
// the file has none.
QString entryProgram(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString exec;
    bool inEntry = false;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (inEntry && eq > 0 && line.left(eq).trimmed() == QLatin1String("Exec")) {
            exec = line.mid(eq + 1).trimmed();
            break;
        }
    }
    // String escapes first (\s, \\ ...), then the quoting of the command line.
    QString value;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c != QLatin1Char('\\') || i + 1 == exec.size()) {
            value += c;
            continue;
        }
        switch (exec.at(++i).unicode()) {
        case 's': value += QLatin1Char(' '); break;
        case 't': value += QLatin1Char('\t'); break;
        case 'n': value += QLatin1Char('\n'); break;
        case 'r': value += QLatin1Char('\r'); break;
        case '\\': value += QLatin1Char('\\'); break;
        default: value += QLatin1Char('\\'); value += exec.at(i);
        }
    }
    QString program;
    if (value.startsWith(QLatin1Char('"'))) {
        for (int i = 1; i < value.size(); ++i) {
            QChar c = value.at(i);
            if (c == QLatin1Char('"'))
                break;
            if (c == QLatin1Char('\\') && i + 1 < value.size())
                c = value.at(++i);
            program += c;
        }
    } else {
        program = value.section(QLatin1Char(' '), 0, 0);
    }
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// The autostart entry starts this program (an entry of the same name may be another's).
bool entryIsOurs(const QString &path)
{
    QString program = entryProgram(path);
    if (!program.isEmpty() && !QFileInfo(program).isAbsolute())
        program = QStandardPaths::findExecutable(program);
    const QString ours = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return !program.isEmpty() && !ours.isEmpty() && QFileInfo(program).canonicalFilePath() == ours;
}

} // namespace

QString SettingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/quibrix/quibrix.ini");
}

QString BuildKeyPath(const QString &part1, const QString &part2, const QString &part3, const QString &part4)
{
    QStringList parts;
    for (const QString &p : {part1, part2, part3, part4})
        if (!p.isEmpty())
            parts << p;
    QString path = parts.join(QLatin1Char('\\'));
    static const QRegularExpression separators(QStringLiteral("[\\\\/]+"));
    path.replace(separators, QStringLiteral("\\"));
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

QString ReadRegistryValue(const QString &section, const QString &valueName, const QString &defaultValue)
{
    if (valueName.isEmpty())
        return defaultValue;
    const QString path = SettingsFilePath();
    if (!QFileInfo::exists(path))
        return defaultValue;
    const QVariant v = reader().with(path, [&](QSettings &s, const Spellings &names) {
        const QString key = names.read(settingsKey(section, valueName));
        return s.status() == QSettings::NoError && !key.isEmpty() ? s.value(key) : QVariant();
    });
    if (!v.isValid())
        return defaultValue;
    // A hand-edited unquoted "a, b" comes back as a list: it is still one text.
    const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
    return text.isEmpty() ? defaultValue : text;
}

bool WriteRegistryValue(const QString &section, const QString &valueName, const QString &value)
{
    if (valueName.isEmpty())
        return false;
    const QString path = SettingsFilePath();
    preparePrivateFile(path);
    QSettings s(path, QSettings::IniFormat);
    const Spellings names(s.allKeys());
    const QString key = settingsKey(section, valueName);
    const QString target = names.write(key);
    // One entry a name: the other spellings of it go.
    for (const QString &other : names.keys(key))
        if (other != target)
            s.remove(other);
    s.setValue(target, value);
    return finish(s);
}

bool DeleteRegistryEntry(const QString &section, const QString &valueName)
{
    const QString path = SettingsFilePath();
    if (!QFileInfo::exists(path))
        return false;
    QSettings s(path, QSettings::IniFormat);
    const QString key = settingsKey(section, valueName);
    const Spellings names(s.allKeys());
    const QStringList stored = valueName.isEmpty() ? names.keysIn(key) : names.keys(key);
    if (stored.isEmpty())
        return false;
    for (const QString &k : stored)
        s.remove(k);
    if (!finish(s))
        return false;
    const Spellings after(s.allKeys());
    return (valueName.isEmpty() ? after.keysIn(key) : after.keys(key)).isEmpty();
}

QString StartupEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/") + Msg::applicationTitle() + QStringLiteral(".desktop");
}

bool AddToWindowsStartup(const QString &args)
{
    QString command = quoteExecArgument(QCoreApplication::applicationFilePath());
    if (!args.isEmpty())
        command += QLatin1Char(' ') + args;
    const QString path = StartupEntryPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QString content;
    content += QStringLiteral("[Desktop Entry]\n");
    content += QStringLiteral("Type=Application\n");
    content += QStringLiteral("Name=") + desktopValue(Msg::applicationTitle()) + QLatin1Char('\n');
    content += QStringLiteral("Exec=") + desktopValue(command) + QLatin1Char('\n');
    content += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    f.write(content.toUtf8());
    return f.commit();
}

bool RemoveFromWindowsStartup()
{
    const QString path = StartupEntryPath();
    return IsInWindowsStartup() && QFile::remove(path);
}

bool IsInWindowsStartup()
{
    const QString path = StartupEntryPath();
    return QFileInfo(path).isFile() && entryIsOurs(path);
}

} // namespace Module1

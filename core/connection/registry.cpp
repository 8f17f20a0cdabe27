#include "core/connection/registry.h"
#include "core/msgbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace Module1 {
namespace {

// QSettings is case-sensitive on Linux; the registry is not. Every path part and value
// name is folded to lower case before it reaches the file.
QString settingsKey(const QString &section, const QString &valueName = QString())
{
    return BuildKeyPath(section, valueName).replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
}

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
            m_path = path;
            m_modified = info.lastModified();
            m_size = info.size();
        }
        return f(*m_settings);
    }
    void forget()
    {
        QMutexLocker lock(&m_mutex);
        m_settings.reset();
    }
private:
    QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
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
    const QVariant v = reader().with(path, [&](QSettings &s) {
        return s.status() == QSettings::NoError ? s.value(settingsKey(section, valueName)) : QVariant();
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
    s.setValue(settingsKey(section, valueName), value);
    return finish(s);
}

bool DeleteRegistryEntry(const QString &section, const QString &valueName)
{
    const QString path = SettingsFilePath();
    if (!QFileInfo::exists(path))
        return false;
    QSettings s(path, QSettings::IniFormat);
    if (!valueName.isEmpty()) {
        const QString key = settingsKey(section, valueName);
        if (!s.contains(key))
            return false;
        s.remove(key);
        return finish(s) && !s.contains(key);
    }
    const QString group = settingsKey(section);
    s.beginGroup(group);
    const bool existed = !s.allKeys().isEmpty();
    s.endGroup();
    if (!existed)
        return false;
    if (group.isEmpty())
        s.clear();
    else
        s.remove(group);
    if (!finish(s))
        return false;
    s.beginGroup(group);
    const bool gone = s.allKeys().isEmpty();
    s.endGroup();
    return gone;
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

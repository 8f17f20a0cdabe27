#include "core/connection/registry.h"
#include "core/connection/initext.h"
#include "core/helpers/readfile.h"
#include "core/helpers/wholefile.h"
#include "core/msgbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <memory>
#include <sys/stat.h>


namespace Module1 {
namespace {

// The settings file is edited by hand, with whatever editor is at hand: it is read line by line
// (IniText: a BOM, CRLF, comments, Windows-1252 lines), in the forms that the Qt INI format of
// the earlier builds wrote, and a write changes only the lines of the value it writes.
//
// The registry's names are blind to case, and so are the file's: a section or value name is
// found however the file spells it ("[UTIL]" "Poste=", or an older build's lower case), and a
// value written goes to the line that holds it, as the file spells it. A name the file lacks is
// written in lower case, under the file's spelling of the section when it holds it.

QString settingsKey(const QString &section, const QString &valueName = QString())
{
    return BuildKeyPath(section, valueName).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString fold(const QString &key) { return key.toCaseFolded(); }

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    return u >= '0' && u <= '9' ? u - '0' : u >= 'a' && u <= 'f' ? u - 'a' + 10 : u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
}

// A name as the Qt format writes it: letters, digits, "_", "-" and "." as they are, "/" as
// "\", any other character as "%XX" (or "%UXXXX" beyond Latin-1).
QString escapeName(const QString &name)
{
    QString out;
    for (QChar c : name) {
        const ushort u = c.unicode();
        if (u == '/')
            out += QLatin1Char('\\');
        else if ((u < 0x80 && c.isLetterOrNumber()) || u == '_' || u == '-' || u == '.')
            out += c;
        else if (u <= 0xFF)
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QStringLiteral("%U%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// The name that a written name stands for: "%XX", "%UXXXX" and "\" undone; anything else,
// a name typed by hand with its blanks, as it stands.
QString unescapeName(const QString &name)
{
    QString out;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('\\')) {
            out += QLatin1Char('/');
            continue;
        }
        if (c == QLatin1Char('%') && i + 1 < name.size()) {
            const bool wide = name.at(i + 1) == QLatin1Char('U');
            const int first = i + (wide ? 2 : 1), digits = wide ? 4 : 2;
            int code = 0;
            bool ok = first + digits <= name.size();
            for (int k = 0; ok && k < digits; ++k) {
                const int d = hexDigit(name.at(first + k));
                ok = d >= 0;
                code = code * 16 + d;
            }
            if (ok) {
                out += QChar(ushort(code));
                i = first + digits - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// One "/" between the parts of a path, none at its ends.
QString tidyPath(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// The section that a header line opens: the Qt format's "[General]" holds the values of no
// section, and "[%General]" the section named "General".
QString headerSection(const QString &name)
{
    if (name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
        return QString();
    if (name.compare(QLatin1String("%general"), Qt::CaseInsensitive) == 0)
        return name.mid(1);
    return tidyPath(unescapeName(name));
}

QString headerLine(const QString &section)
{
    const QString name = section.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0
                             ? QLatin1Char('%') + section : escapeName(section);
    return QLatin1Char('[') + name + QLatin1Char(']');
}

bool blank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The character of a one-letter escape after "\", -1 for any other.
int simpleEscape(QChar e)
{
    switch (e.unicode()) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"': case '?': case '\'': case '\\': return e.unicode();
    default: return -1;
    }
}

// The text of a value as the Qt format wrote it and as people write it: blanks around it
// dropped, double quotes around all or part of it, the backslash escapes (\\ \" \n \t \xHH \0
// and the like), a ";" outside quotes beginning a comment; a comma is a character like any other
// (the Qt reader made a list of it, losing the blanks after it), and a backslash before any other
// character stands as it is. commentAt: where the comment begins, or -1.
QString readValue(const QString &text, int from, int *commentAt)
{
    *commentAt = -1;
    QString out;
    int i = from;
    const int n = text.size();
    while (i < n && blank(text.at(i)))
        ++i;
    bool inQuotes = false, quoted = false;
    int keep = 0; // trailing blanks after this length are dropped (unquoted values)
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < n) {
            const QChar e = text.at(i + 1);
            if (const int plain = simpleEscape(e); plain >= 0) {
                out += QChar(ushort(plain));
                i += 2;
            } else if ((e == QLatin1Char('x') && i + 2 < n && hexDigit(text.at(i + 2)) >= 0)
                       || (e.unicode() >= '0' && e.unicode() <= '7')) {
                const bool hex = e == QLatin1Char('x');
                int j = i + (hex ? 2 : 1);
                uint code = 0;
                for (; j < n; ++j) {
                    const int d = hex ? hexDigit(text.at(j)) : (text.at(j).unicode() >= '0' && text.at(j).unicode() <= '7' ? text.at(j).unicode() - '0' : -1);
                    if (d < 0)
                        break;
                    code = (code * (hex ? 16 : 8) + uint(d)) & 0xFFFF;
                }
                out += QChar(ushort(code));
                i = j;
            } else {
                out += c;
                out += e;
                i += 2;
            }
            keep = out.size();
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            quoted = true;
            ++i;
            if (!inQuotes)
                while (i < n && blank(text.at(i)))
                    ++i;
            keep = out.size();
            continue;
        }
        if (c == QLatin1Char(';') && !inQuotes) {
            *commentAt = i;
            break;
        }
        out += c;
        ++i;
    }
    if (!quoted)
        while (out.size() > keep && blank(out.back()))
            out.chop(1);
    // The Qt format's marks for texts: "@@" for a text that begins with "@", "@String(...)" for
    // one that holds a NUL; its other "@...(...)" forms hold no text.
    if (out.startsWith(QLatin1String("@@")))
        return out.mid(1);
    if (out.startsWith(QLatin1Char('@')) && out.endsWith(QLatin1Char(')'))) {
        for (const char *form : {"@String(", "@ByteArray("})
            if (out.startsWith(QLatin1String(form)))
                return out.mid(int(qstrlen(form))).chopped(1);
        static const char *others[] = {"@Invalid(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("};
        for (const char *form : others)
            if (out.startsWith(QLatin1String(form)))
                return QString();
    }
    return out;
}

// A text as the Qt format writes it, so that every build reads the file alike: "@" doubled at
// the head, a NUL inside "@String(...)", backslash escapes for "\", """ and control characters,
// and double quotes around it when it holds ";", "," or "=" or begins or ends with a blank.
QString writtenValue(const QString &value)
{
    QString v = value;
    if (v.contains(QChar(0)))
        v = QStringLiteral("@String(") + v + QLatin1Char(')');
    else if (v.startsWith(QLatin1Char('@')))
        v.prepend(QLatin1Char('@'));
    QString out;
    bool quotes = false, escapeHexDigit = false;
    for (QChar c : v) {
        const ushort u = c.unicode();
        if (u == ';' || u == ',' || u == '=')
            quotes = true;
        if (escapeHexDigit && hexDigit(c) >= 0) {
            out += QStringLiteral("\\x") + QString::number(u, 16);
            continue;
        }
        escapeHexDigit = false;
        switch (u) {
        case 0: out += QStringLiteral("\\0"); escapeHexDigit = true; break;
        case '\a': out += QStringLiteral("\\a"); break;
        case '\b': out += QStringLiteral("\\b"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\v': out += QStringLiteral("\\v"); break;
        case '"':
        case '\\': out += QLatin1Char('\\'); out += c; break;
        default:
            if (u <= 0x1F) {
                out += QStringLiteral("\\x") + QString::number(u, 16);
                escapeHexDigit = true;
            } else {
                out += c;
            }
        }
    }
    if (quotes || out.startsWith(QLatin1Char(' ')) || out.endsWith(QLatin1Char(' ')))
        out = QLatin1Char('"') + out + QLatin1Char('"');
    return out;
}

// The file's lines with the settings they hold: the section of each header, and for every
// value name (folded) the lines that hold it.
class Settings {
public:
    Settings() = default;
    explicit Settings(const QByteArray &bytes) : m_file(IniText::File::Parse(bytes)) { index(); }

    const IniText::File &file() const { return m_file; }
    // The line read for a key: of the spellings the file holds, one not all in lower case
    // before an older build's lower case one, and of those the last (as the Qt reader took
    // it); -1 when the file lacks the key.
    int lineOf(const QString &key) const { return m_read.value(fold(key), -1); }
    QVector<int> linesOf(const QString &key) const { return m_lines.value(fold(key)); }
    // Every line of a value inside the section (every value for the empty section).
    QVector<int> linesIn(const QString &section) const
    {
        const QString prefix = fold(section) + QLatin1Char('/');
        QVector<int> out;
        for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it)
            if (section.isEmpty() || it.key().startsWith(prefix))
                out += it.value();
        return out;
    }
    QString value(int line) const
    {
        int comment = -1;
        const IniText::Line &l = m_file.at(line);
        return readValue(l.text, l.value, &comment);
    }

    // Writes value under key: on the line read for it (the other lines of the key go), or on
    // a new line of its section. A line that holds the value already stays as it was written.
    void write(const QString &key, const QString &value)
    {
        const QString text = writtenValue(value);
        QVector<int> others = linesOf(key);
        const int at = lineOf(key);
        if (at >= 0 && this->value(at) == value) {
            others.removeAll(at);
        } else if (at >= 0) {
            const IniText::Line &l = m_file.at(at);
            int start = l.value;
            while (start < l.text.size() && blank(l.text.at(start)))
                ++start;
            // A comment after the value stays, with the blanks before it.
            int comment = -1;
            readValue(l.text, l.value, &comment);
            QString tail;
            if (comment >= 0) {
                int from = comment;
                while (from > start && blank(l.text.at(from - 1)))
                    --from;
                tail = l.text.mid(from);
            }
            m_file.set(at, l.text.left(start) + text + tail);
            others.removeAll(at);
        } else {
            insert(key, text);
        }
        remove(others);
    }
    void remove(QVector<int> lines)
    {
        std::sort(lines.begin(), lines.end());
        for (int i = int(lines.size()) - 1; i >= 0; --i)
            m_file.remove(lines[i]);
        index();
    }

private:
    void index()
    {
        m_sections.clear();
        m_lines.clear();
        m_read.clear();
        QHash<QString, bool> readIsLower;
        QString section;
        for (int i = 0; i < m_file.size(); ++i) {
            const IniText::Line &l = m_file.at(i);
            if (l.kind == IniText::Line::Header) {
                section = headerSection(l.name);
                m_sections.append({i, section});
                continue;
            }
            if (l.kind != IniText::Line::Entry)
                continue;
            const QString name = tidyPath(unescapeName(l.name));
            if (name.isEmpty())
                continue;
            const QString path = section.isEmpty() ? name : section + QLatin1Char('/') + name;
            const QString key = fold(path);
            const bool lower = path == path.toLower();
            m_lines[key].append(i);
            const auto held = readIsLower.constFind(key);
            if (held == readIsLower.cend() || !lower || *held) {
                m_read.insert(key, i);
                readIsLower.insert(key, lower);
            }
        }
    }

    // A new line for key: in the file's section for its longest leading part that the file
    // holds (after the last value of that section), or in a new section at the end.
    void insert(const QString &key, const QString &text)
    {
        const QStringList parts = key.split(QLatin1Char('/'));
        // A value of a section goes into that section or one of its parents, never to the
        // head of the file.
        for (int cut = int(parts.size()) - 1; cut >= (parts.size() > 1 ? 1 : 0); --cut) {
            const QString section = fold(QStringList(parts.mid(0, cut)).join(QLatin1Char('/')));
            int header = -2; // the line before the section's block (-1: the head of the file)
            if (section.isEmpty() && m_file.size() > 0)
                header = -1;
            for (const auto &s : std::as_const(m_sections))
                if (fold(s.second) == section)
                    header = s.first;
            if (header == -2)
                continue;
            int at = header + 1;
            for (int i = header + 1; i < m_file.size() && m_file.at(i).kind != IniText::Line::Header; ++i)
                if (m_file.at(i).kind == IniText::Line::Entry)
                    at = i + 1;
            if (header == -1 && at == 0)
                break; // no value at the head of the file: a section of its own
            m_file.insert(at, escapeName(QStringList(parts.mid(cut)).join(QLatin1Char('/')).toLower()) + QLatin1Char('=') + text);
            index();
            return;
        }
        const bool topLevel = parts.size() == 1;
        int at = m_file.size();
        if (at > 0 && m_file.at(at - 1).kind != IniText::Line::Blank)
            m_file.insert(at++, QString());
        m_file.insert(at++, topLevel ? QStringLiteral("[General]") : headerLine(parts.first().toLower()));
        m_file.insert(at, escapeName(QStringList(parts.mid(topLevel ? 0 : 1)).join(QLatin1Char('/')).toLower())
                              + QLatin1Char('=') + text);
        index();
    }

    IniText::File m_file;
    QVector<QPair<int, QString>> m_sections; // header line, section
    QHash<QString, QVector<int>> m_lines;    // folded key -> its lines
    QHash<QString, int> m_read;              // folded key -> the line read
};

// The settings file is the user's to edit, and a link to anywhere: what is not a regular file
// (a pipe would hold the start, a device would fill the memory), too large to be settings, or
// not readable is not read, and then not written either (what it holds is not known). Missing,
// it reads empty.
ReadFile::Reading readSettings(const QString &path)
{
    ReadFile::Reading r = ReadFile::Whole(path, ReadFile::TextLimit);
    if (r.refusal == ReadFile::Refusal::Missing)
        r = ReadFile::Reading();
    return r;
}

// The settings file is not read, or a change of it not written: told once, and again only
// after a write went through, so that a run that cannot use the file is not a box for every
// value.
std::atomic<bool> &refusalTold() { static std::atomic<bool> told{false}; return told; }

void tellOnce(const QString &text)
{
    if (!refusalTold().exchange(true))
        Msg::TellWhenIdle(text, Msg::Ok | Msg::Exclamation, QString(), 0);
}

void tellNotRead(const ReadFile::Reading &reading, const QString &path)
{
    if (!reading.ok())
        tellOnce(QStringLiteral("Le fichier des réglages ") + WholeFile::Quoted(path) + QStringLiteral(" n'est pas lu : ")
                 + ReadFile::Cause(reading) + QStringLiteral(".\nLes réglages par défaut sont pris et les réglages changés ne sont pas gardés."));
}

// A change of the settings that was not written (a full disk, a file its owner made
// read-only, a file that was not read), and why.
void tellNotWritten(const QString &path, const QString &cause)
{
    tellOnce(WholeFile::NotSaved(QStringLiteral("Le fichier des réglages ") + WholeFile::Quoted(path), cause)
             + QStringLiteral("\nLes réglages changés ne sont pas gardés."));
}

// Reads go through one parse kept while the file stays as it was: some callers (the scrambler's
// key) read at every call.
class CachedReader {
public:
    template <typename F> auto with(const QString &path, F f)
    {
        QMutexLocker lock(&m_mutex);
        const QFileInfo info(path);
        if (!m_settings || m_path != path || m_modified != info.lastModified() || m_size != info.size()) {
            const ReadFile::Reading r = readSettings(path);
            tellNotRead(r, path);
            m_settings = std::make_unique<Settings>(r.bytes);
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
    std::unique_ptr<Settings> m_settings;
    QString m_path;
    QDateTime m_modified;
    qint64 m_size = -1;
};

CachedReader &reader() { static CachedReader r; return r; }

// Values this run wrote that the settings file did not keep (it was not read, or not written):
// read back for the rest of the run, so that the run goes on as it was set (the first start's
// default database among them), as a registry's writes do; the file stays as it was and the
// write still answers false. A value the file takes later, or a delete of it, ends its hold.
class HeldValues {
public:
    void hold(const QString &path, const QString &key, const QString &value)
    {
        QMutexLocker lock(&m_mutex);
        m_values[path].insert(fold(key), value);
    }
    // The key alone, or with every key below it.
    void release(const QString &path, const QString &key, bool below = false)
    {
        QMutexLocker lock(&m_mutex);
        const auto file = m_values.find(path);
        if (file == m_values.end())
            return;
        const QString folded = fold(key);
        for (auto it = file->begin(); it != file->end();)
            it = it.key() == folded || (below && it.key().startsWith(folded + QLatin1Char('/'))) ? file->erase(it) : std::next(it);
    }
    std::optional<QString> find(const QString &path, const QString &key) const
    {
        QMutexLocker lock(&m_mutex);
        const auto file = m_values.constFind(path);
        if (file == m_values.cend())
            return std::nullopt;
        const auto it = file->constFind(fold(key));
        return it == file->cend() ? std::nullopt : std::optional<QString>(*it);
    }
    QStringList keysBelow(const QString &path, const QString &section) const
    {
        QMutexLocker lock(&m_mutex);
        QStringList keys;
        const QString folded = fold(section) + QLatin1Char('/');
        for (const QString &k : m_values.value(path).keys())
            if (k.startsWith(folded))
                keys << k;
        return keys;
    }
private:
    mutable QMutex m_mutex;
    QHash<QString, QHash<QString, QString>> m_values; // file -> folded key -> value
};

HeldValues &held() { static HeldValues h; return h; }

// The text this run reads for a key: its held value, else the file's ("" when absent).
QString currentText(const QString &path, const QString &key)
{
    if (const std::optional<QString> v = held().find(path, key))
        return *v;
    if (!QFileInfo::exists(path))
        return QString();
    return reader().with(path, [&](const Settings &s) {
        const int line = s.lineOf(key);
        return line < 0 ? QString() : s.value(line);
    });
}

// A change of the file: read, changed and written back whole under the lock file that the Qt
// format's writers take too, so that two writers never lose each other's values. change says
// whether there is anything to write. The file holds secrets (scrambled passwords): readable by
// its owner alone. True when the file holds the change; *refused tells a change the file could
// not take (not read, or not written), as against one with nothing to change.
template <typename F> bool changeFile(const QString &path, F change, bool *refused = nullptr)
{
    if (refused)
        *refused = true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString lockPath = path + QStringLiteral(".lock");
    // The lock file is read by the lock's taker: it too is only ever a regular file.
    struct stat st = {};
    if (::lstat(QFile::encodeName(lockPath).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        tellNotWritten(path, QStringLiteral("son verrou ") + WholeFile::Quoted(lockPath) + QStringLiteral(" n'est pas un fichier ordinaire"));
        return false;
    }
    QLockFile lock(lockPath);
    lock.lock();
    const ReadFile::Reading read = readSettings(path);
    if (!read.ok()) {
        tellNotWritten(path, ReadFile::Cause(read));
        return false;
    }
    const QByteArray &before = read.bytes;
    Settings s(before);
    if (refused)
        *refused = false;
    if (!change(s))
        return false;
    const QByteArray after = s.file().bytes();
    if (after == before && QFileInfo::exists(path))
        return true;
    WholeFile::Pending out(path, {WholeFile::Access::Private});
    const bool ok = out.open() && out.write(after) && out.commit();
    reader().forget();
    if (ok)
        refusalTold() = false;
    else
        tellNotWritten(path, out.cause());
    if (refused)
        *refused = !ok;
    return ok;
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
    const ReadFile::Reading entry = ReadFile::Whole(path, ReadFile::TextLimit);
    QString exec;
    bool inEntry = false;
    for (const QByteArray &raw : entry.bytes.split('\n')) {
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
    const QString text = currentText(SettingsFilePath(), settingsKey(section, valueName));
    return text.isEmpty() ? defaultValue : text;
}

bool WriteRegistryValue(const QString &section, const QString &valueName, const QString &value)
{
    if (valueName.isEmpty())
        return false;
    const QString path = SettingsFilePath();
    const QString key = settingsKey(section, valueName);
    const bool written = changeFile(path, [&](Settings &s) {
        s.write(key, value);
        return true;
    });
    if (written)
        held().release(path, key);
    else
        held().hold(path, key, value);
    return written;
}

bool WriteRegistryValues(const QVector<RegistryWrite> &values)
{
    if (values.isEmpty())
        return true;
    const QString path = SettingsFilePath();
    // What this run reads for the values written only over a text, before the change: the
    // values held when the file did not keep them.
    QVector<QString> seen;
    for (const RegistryWrite &v : values)
        seen << (v.onlyOver && !v.valueName.isEmpty() ? currentText(path, settingsKey(v.section, v.valueName)) : QString());
    const bool written = changeFile(path, [&](Settings &s) {
        for (const RegistryWrite &v : values) {
            if (v.valueName.isEmpty())
                continue;
            const QString key = settingsKey(v.section, v.valueName);
            if (v.onlyOver) {
                const int line = s.lineOf(key);
                if ((line < 0 ? QString() : s.value(line)) != *v.onlyOver)
                    continue;
            }
            s.write(key, v.value);
        }
        return true;
    });
    for (int i = 0; i < values.size(); ++i) {
        const RegistryWrite &v = values.at(i);
        if (v.valueName.isEmpty())
            continue;
        const QString key = settingsKey(v.section, v.valueName);
        if (written)
            held().release(path, key);
        else if (!v.onlyOver || seen.at(i) == *v.onlyOver)
            held().hold(path, key, v.value);
    }
    return written;
}

bool DeleteOtherRegistryValues(const QString &section, const QStringList &kept)
{
    const QString path = SettingsFilePath();
    if (settingsKey(section).isEmpty())
        return false;
    QStringList keptKeys;
    for (const QString &name : kept)
        keptKeys << fold(settingsKey(section, name));
    for (const QString &key : held().keysBelow(path, settingsKey(section)))
        if (!keptKeys.contains(key))
            held().release(path, key);
    if (!QFileInfo::exists(path))
        return true;
    return changeFile(path, [&](Settings &s) {
        QVector<int> lines = s.linesIn(settingsKey(section));
        for (const QString &name : kept)
            for (int line : s.linesOf(settingsKey(section, name)))
                lines.removeAll(line);
        s.remove(lines);
        return true;
    });
}

bool DeleteRegistryEntry(const QString &section, const QString &valueName)
{
    const QString path = SettingsFilePath();
    const QString key = settingsKey(section, valueName);
    held().release(path, key, valueName.isEmpty());
    if (!QFileInfo::exists(path))
        return false;
    // The section's header lines stay, with the comments and blank lines around them: the values
    // written into it again go back to their place.
    bool refused = false;
    const bool deleted = changeFile(path, [&](Settings &s) {
        const QVector<int> lines = valueName.isEmpty() ? s.linesIn(key) : s.linesOf(key);
        s.remove(lines);
        return !lines.isEmpty();
    }, &refused);
    // A value the file could not lose reads as gone for the rest of the run.
    if (refused && !valueName.isEmpty())
        held().hold(path, key, QString());
    return deleted;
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
    QString content;
    content += QStringLiteral("[Desktop Entry]\n");
    content += QStringLiteral("Type=Application\n");
    content += QStringLiteral("Name=") + desktopValue(Msg::applicationTitle()) + QLatin1Char('\n');
    content += QStringLiteral("Exec=") + desktopValue(command) + QLatin1Char('\n');
    content += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return WholeFile::Write(path, content.toUtf8());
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

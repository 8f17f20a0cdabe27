#include "core/connection/iniprofile.h"
#include "core/connection/scrambler.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace ModProfile {
namespace {

constexpr int kMaxValueLength = 127;   // the profile read's buffer of 128 with its NUL

using Section = QHash<QString, QString>;   // folded key -> value

struct ParsedFile {
    QString path;
    QDateTime modified;
    qint64 size = -1;
    QHash<QString, Section> sections;      // folded section name -> keys
};

ParsedFile &cache() { static ParsedFile c; return c; }

QString fold(const QString &name) { return name.trimmed().toLower(); }

// UTF-8 when the bytes are valid UTF-8; older files written in Windows-1252 otherwise.
QString decode(const QByteArray &bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(b);
    if (utf8.hasError())
        text = Codage::FromCp1252(b);
    return text;
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool sectionHeader(const QString &line, QString &name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    name = t.mid(1, close - 1);
    return true;
}

bool keyLine(const QString &line, QString &key, QString &value)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return !key.isEmpty();
}

// The parsed file, re-read only when it changed on disk. Sets error when it exists but
// cannot be read.
const ParsedFile *load(const QString &path, QString &error)
{
    ParsedFile &c = cache();
    const QFileInfo info(path);
    if (!info.exists())
        return nullptr;
    if (c.path == path && c.modified == info.lastModified() && c.size == info.size())
        return &c;
    QFile f(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        error = info.isFile() ? f.errorString() : QStringLiteral("%1 n'est pas un fichier").arg(path);
        return nullptr;
    }
    ParsedFile fresh;
    fresh.path = path;
    fresh.modified = info.lastModified();
    fresh.size = info.size();
    Section *current = nullptr;
    for (const QString &line : splitLines(decode(f.readAll()))) {
        QString name, key, value;
        if (sectionHeader(line, name))
            current = &fresh.sections[fold(name)];
        else if (current && keyLine(line, key, value) && !current->contains(fold(key)))
            current->insert(fold(key), value);
    }
    c = std::move(fresh);
    return &c;
}

QString fileOrDefault(const QString &file) { return file.isEmpty() ? DefaultIniFile() : file; }
QString sectionOrDefault(const QString &section) { return section.isEmpty() ? DefaultIniSection() : section; }

} // namespace

QString AddBackslash(const QString &path)
{
    return path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('\\');
}

QString DefaultIniFile()
{
    return General::DataFolder() + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral(".ini");
}

QString DefaultIniSection()
{
    return QCoreApplication::applicationName();
}

QString INIProfileRead(const QString &key, const QString &defaultValue, const QString &section, const QString &file)
{
    QString error;
    const ParsedFile *parsed = load(fileOrDefault(file), error);
    if (!error.isEmpty())
        Msg::MsgBox(QStringLiteral("ERREUR INIProfileRead ") + error, Msg::Ok);
    if (!parsed)
        return defaultValue;
    const auto s = parsed->sections.constFind(fold(sectionOrDefault(section)));
    if (s == parsed->sections.constEnd())
        return defaultValue;
    const QString value = s->value(fold(key));
    return value.isEmpty() ? defaultValue : value.left(kMaxValueLength);
}

bool WriteIniValue(const QString &key, const QString &value, const QString &section, const QString &file)
{
    if (key.trimmed().isEmpty())
        return false;
    const QString path = fileOrDefault(file);
    const QString sectionName = sectionOrDefault(section);
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    QStringList lines;
    QFile in(path);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return false;
        lines = splitLines(decode(in.readAll()));
        in.close();
    }

    // Find the section, then the key inside it; otherwise add what is missing.
    int sectionAt = -1, sectionEnd = lines.size(), keyAt = -1;
    for (int i = 0; i < lines.size(); ++i) {
        QString name, k, v;
        if (sectionHeader(lines[i], name)) {
            if (sectionAt >= 0) { sectionEnd = i; break; }
            if (fold(name) == fold(sectionName))
                sectionAt = i;
        } else if (sectionAt >= 0 && keyAt < 0 && keyLine(lines[i], k, v) && fold(k) == fold(key)) {
            keyAt = i;
        }
    }
    if (keyAt >= 0) {
        QString k, v;
        keyLine(lines[keyAt], k, v);
        lines[keyAt] = k + QLatin1Char('=') + flat;
    } else if (sectionAt >= 0) {
        int insertAt = sectionEnd;
        while (insertAt - 1 > sectionAt && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, key.trimmed() + QLatin1Char('=') + flat);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + sectionName + QLatin1Char(']') << key.trimmed() + QLatin1Char('=') + flat;
    }

    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    const bool ok = out.commit();
    cache() = ParsedFile();
    return ok;
}

} // namespace ModProfile

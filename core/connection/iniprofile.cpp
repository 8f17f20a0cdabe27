#include "core/connection/iniprofile.h"
#include "core/connection/initext.h"
#include "core/helpers/ownfile.h"
#include "core/helpers/general.h"
#include "core/helpers/readfile.h"
#include "core/helpers/systemerror.h"
#include "core/helpers/wholefile.h"
#include "core/msgbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <cerrno>
#include <unistd.h>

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

// An entry's value: trimmed, without the quotes around it.
QString entryValue(const IniText::Line &l)
{
    QString value = l.text.mid(l.value).trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// A header that opens a section: "[name]".
bool opensSection(const IniText::Line &l) { return l.kind == IniText::Line::Header && l.closed; }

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
    // A pipe or a device at the name (a language file is the user's) is neither waited on nor
    // read without end.
    const ReadFile::Reading read = ReadFile::Whole(path, ReadFile::TextLimit);
    if (read.refusal == ReadFile::Refusal::Missing)
        return nullptr;
    if (!read.ok()) {
        error = QStringLiteral("Le fichier ") + WholeFile::Quoted(path) + QStringLiteral(" n'est pas lu : ") + ReadFile::Cause(read)
                + QLatin1Char('.');
        return nullptr;
    }
    ParsedFile fresh;
    fresh.path = path;
    fresh.modified = info.lastModified();
    fresh.size = info.size();
    Section *current = nullptr;
    const IniText::File text = IniText::File::Parse(read.bytes);
    for (int i = 0; i < text.size(); ++i) {
        const IniText::Line &l = text.at(i);
        if (opensSection(l))
            current = &fresh.sections[fold(l.name)];
        else if (current && l.kind == IniText::Line::Entry && !current->contains(fold(l.name)))
            current->insert(fold(l.name), entryValue(l));
    }
    c = std::move(fresh);
    return &c;
}

// Writes value under key in section: on the key's first line in the section, or on a new line
// after the section's last entry, or in a new section at the end.
void setValue(IniText::File &text, const QString &section, const QString &key, const QString &value)
{
    int sectionAt = -1, keyAt = -1, lastEntry = -1;
    for (int i = 0; i < text.size(); ++i) {
        const IniText::Line &l = text.at(i);
        if (opensSection(l)) {
            if (sectionAt >= 0)
                break;
            if (fold(l.name) == fold(section))
                sectionAt = i;
        } else if (sectionAt >= 0 && l.kind == IniText::Line::Entry) {
            lastEntry = i;
            if (keyAt < 0 && fold(l.name) == fold(key))
                keyAt = i;
        }
    }
    if (keyAt >= 0) {
        const IniText::Line &l = text.at(keyAt);
        text.set(keyAt, l.text.left(l.value).trimmed() + value);
    } else if (sectionAt >= 0) {
        text.insert(lastEntry >= 0 ? lastEntry + 1 : sectionAt + 1, key.trimmed() + QLatin1Char('=') + value);
    } else {
        int at = text.size();
        if (at > 0 && text.at(at - 1).kind != IniText::Line::Blank)
            text.insert(at++, QString());
        text.insert(at++, QLatin1Char('[') + section + QLatin1Char(']'));
        text.insert(at, key.trimmed() + QLatin1Char('=') + value);
    }
}

// Why a file was not written, as a message says it.
QString refusalText(OwnFile::Refusal refusal, int error)
{
    switch (refusal) {
    case OwnFile::Refusal::Link: return QStringLiteral("c'est un lien vers un autre fichier");
    case OwnFile::Refusal::NotPlain: return QStringLiteral("ce n'est pas un fichier ordinaire");
    case OwnFile::Refusal::SecondName: return QStringLiteral("c'est un second nom d'un autre fichier");
    default: break;
    }
    return SystemError::Clause(error);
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
    return !key.trimmed().isEmpty() && WriteIniValues({{section, key, value}}, file);
}

bool WriteIniValues(const QVector<IniValue> &values, const QString &file, QString *why)
{
    QString reason;
    QString &error = why ? *why : reason;
    const QString path = fileOrDefault(file);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Read as the program's own files beside others' are: never through a link, and only a
    // plain file of one name of this user's (a file put in the folder by someone else is not
    // written over). Written whole beside it and renamed over its name, never in place.
    struct stat st = {};
    OwnFile::Refusal refusal;
    int number = 0;
    QByteArray bytes;
    if (!OwnFile::Read(QFile::encodeName(path), &bytes, &st, &refusal, &number)) {
        error = refusalText(refusal, number);
        return false;
    }
    if (st.st_ino != 0 && st.st_uid != ::geteuid()) {
        error = QStringLiteral("il appartient à un autre utilisateur");
        return false;
    }
    IniText::File text = IniText::File::Parse(bytes);
    for (const IniValue &v : values) {
        if (v.key.trimmed().isEmpty())
            continue;
        QString flat = v.value;
        flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        setValue(text, sectionOrDefault(v.section), v.key, flat);
    }
    const QByteArray written = text.bytes();
    if (st.st_ino != 0 && written == bytes)
        return true;
    WholeFile::Pending out(path, {WholeFile::Access::NewPrivate, true, false});
    const bool ok = out.open() && out.write(written) && out.commit();
    if (!ok)
        error = out.cause();
    cache() = ParsedFile();
    return ok;
}

} // namespace ModProfile

#include "core/connection/initext.h"
#include "core/connection/scrambler.h"

#include <QStringDecoder>

namespace IniText {
namespace {

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// The text read as UTF-8; false when the bytes are not UTF-8.
bool fromUtf8(QByteArrayView bytes, QString *text)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = utf8(bytes);
    return !utf8.hasError();
}

void classify(Line &l)
{
    const QString t = l.text.trimmed();
    if (t.isEmpty()) {
        l.kind = Line::Blank;
    } else if (t.front() == QLatin1Char(';') || t.front() == QLatin1Char('#')) {
        l.kind = Line::Comment;
    } else if (t.front() == QLatin1Char('[')) {
        const int close = t.indexOf(QLatin1Char(']'));
        l.kind = Line::Header;
        l.closed = close >= 0;
        l.name = (l.closed ? t.mid(1, close - 1) : t.mid(1)).trimmed();
    } else {
        const int eq = l.text.indexOf(QLatin1Char('='));
        l.name = eq >= 0 ? l.text.left(eq).trimmed() : QString();
        l.kind = l.name.isEmpty() ? Line::Other : Line::Entry;
        l.value = l.kind == Line::Entry ? eq + 1 : -1;
        if (l.kind != Line::Entry)
            l.name.clear();
    }
}

} // namespace

QString DecodeLine(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    QString text;
    return fromUtf8(bytes, &text) ? text : Codage::FromCp1252(bytes.toByteArray());
}

File File::Parse(const QByteArray &data)
{
    File f;
    QByteArrayView rest(data);
    if (rest.startsWith("\xEF\xBB\xBF")) {
        f.m_bom = true;
        rest = rest.sliced(3);
    }
    bool cp1252 = false, utf8 = false;
    // Lines end in LF (or CR LF) where the file holds a LF: a CR alone is then a character of its
    // line (typed inside a value). A file without any LF has CR endings.
    const char breaks = rest.contains('\n') ? '\n' : '\r';
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != breaks)
            ++end;
        qsizetype next = end < rest.size() ? end + 1 : end;
        if (breaks == '\n' && end < rest.size() && end > 0 && rest[end - 1] == '\r')
            --end;
        Line l;
        l.bytes = rest.first(end).toByteArray();
        l.ending = rest.sliced(end, next - end).toByteArray();
        if (isAscii(l.bytes)) {
            l.text = QString::fromLatin1(l.bytes);
        } else if (fromUtf8(l.bytes, &l.text)) {
            utf8 = true;
        } else {
            l.text = Codage::FromCp1252(l.bytes);
            cp1252 = true;
        }
        classify(l);
        f.m_lines.append(std::move(l));
        rest = rest.sliced(next);
    }
    f.m_cp1252 = cp1252 && !utf8;
    if (!f.m_lines.isEmpty() && !f.m_lines.first().ending.isEmpty())
        f.m_newline = f.m_lines.first().ending;
    return f;
}

QByteArray File::bytes() const
{
    QByteArray out;
    if (m_bom)
        out += "\xEF\xBB\xBF";
    for (const Line &l : m_lines)
        out += l.bytes + l.ending;
    return out;
}

Line File::make(const QString &text, const QByteArray &ending) const
{
    Line l;
    l.text = text;
    l.ending = ending;
    // A line in the file's code page when the file is in Windows-1252 and the text reads back the
    // same from it; UTF-8 otherwise (each line is read on its own, so both stay readable).
    if (m_cp1252) {
        const QByteArray cp = Codage::ToCp1252(text);
        if (DecodeLine(cp) == text)
            l.bytes = cp;
    }
    if (l.bytes.isEmpty())
        l.bytes = text.toUtf8();
    classify(l);
    return l;
}

void File::set(int i, const QString &text) { m_lines[i] = make(text, m_lines.at(i).ending); }

void File::insert(int i, const QString &text)
{
    if (i > 0 && m_lines.at(i - 1).ending.isEmpty())
        m_lines[i - 1].ending = m_newline;
    m_lines.insert(i, make(text, m_newline));
}

} // namespace IniText

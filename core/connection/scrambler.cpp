#include "core/connection/scrambler.h"
#include "core/connection/registry.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"

#include <QList>

namespace Codage {
namespace {

// 0x80..0x9F of Windows-1252. The five codes the page leaves undefined map to the C1
// control of the same number, so that all 256 codes go back and forth unchanged.
const char16_t kHighBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

unsigned char toCode(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHighBlock[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    return '?';
}

QChar fromCode(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0)
        return QChar(kHighBlock[c - 0x80]);
    return QChar(c);
}

// The key stream: position p cycles over the phrase, the running sum s is carried over
// the whole text.
class KeyStream {
public:
    explicit KeyStream(const QByteArray &key) : m_key(key) {}
    int next()
    {
        if (m_key.isEmpty())
            return 0;
        if (++m_p > m_key.size())
            m_p = 1;
        m_s += static_cast<unsigned char>(m_key.at(m_p - 1));
        if (m_s > 255)
            m_s -= 256;
        return m_s;
    }
private:
    QByteArray m_key;
    int m_p = 0;
    int m_s = 0;
};

} // namespace

QByteArray ToCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (char32_t u : text.toUcs4())
        out.append(static_cast<char>(toCode(u)));
    return out;
}

QString FromCp1252(const QByteArray &codes)
{
    QString out;
    out.reserve(codes.size());
    for (char c : codes)
        out.append(fromCode(static_cast<unsigned char>(c)));
    return out;
}

QString DefaultKeyPhrase()
{
    return QStringLiteral("QuibrixPlanCle2026!");
}

QString KeyPhrase()
{
    return Module1::ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("CleCodage"), DefaultKeyPhrase());
}

QString EncodeBytes(const QByteArray &codes)
{
    if (codes.isEmpty())
        return QString();
    KeyStream key(ToCp1252(KeyPhrase()));
    QString out;
    out.reserve(codes.size() * 3);
    for (char ch : codes) {
        int v = static_cast<unsigned char>(ch) + key.next();
        if (v > 255)
            v -= 256;
        out += QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
    }
    return out;
}

QByteArray DecodeBytes(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    KeyStream key(ToCp1252(KeyPhrase()));
    QByteArray out;
    out.reserve(text.size() / 3 + 1);
    int d = 0;          // a group that is no number counts as the one before it
    char previous = 0;  // a value above 255 repeats the code before it
    bool havePrevious = false;
    for (int i = 0; i < text.size(); i += 3) {
        const int s = key.next();
        const QString group = text.mid(i, 3);
        bool digits = true;
        int value = 0;
        for (QChar g : group) {
            if (g < QLatin1Char('0') || g > QLatin1Char('9')) { digits = false; break; }
            value = value * 10 + (g.unicode() - '0');
        }
        if (digits)
            d = value;
        int c = d - s;
        if (c < 0)
            c += 256;
        if (c > 255) {
            if (havePrevious)
                out += previous;
            continue;
        }
        previous = static_cast<char>(c);
        havePrevious = true;
        out += previous;
    }
    return out;
}

QString EncodeText(const QString &text) { return EncodeBytes(ToCp1252(text)); }

QString DecodeText(const QString &text) { return FromCp1252(DecodeBytes(text)); }

QString FirstUnstorable(const QString &text)
{
    QString first;
    General::ForEachCharacter(text, [&](char32_t u, qsizetype at, qsizetype length) {
        if (toCode(u) == '?' && u != U'?')
            first = text.mid(at, length);
        return first.isEmpty();
    });
    return first;
}

bool StorableOrSay(const QString &text, const QString &field)
{
    const QString bad = FirstUnstorable(text);
    if (bad.isEmpty())
        return true;
    // An invisible character is named by its code.
    Msg::MsgBox(QStringLiteral("Le caractère « ") + General::VisibleText(bad) + QStringLiteral(" » ne peut pas être enregistré dans ") + field
                    + QStringLiteral(" : utilisez une lettre de l'alphabet latin d'Europe occidentale."),
                Msg::Ok | Msg::Exclamation, QStringLiteral("Caractère non permis"));
    return false;
}

} // namespace Codage

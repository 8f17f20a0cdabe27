/*
 * Prepares text for SQL statements, picks the digits out of a text and makes its unprintable
 * characters readable. The SQL functions strip NULs before they trim, so that spaces hidden behind
 * a NUL at either end go as well. VisibleText walks its input through ForEachCharacter, which
 * keeps surrogate pairs whole.
 */
#include "core/helpers/general.h"

namespace General {
namespace {
QString trimSpaces(const QString &s)
{
    // Cuts U+0020 only: tabs and line breaks at the ends stay, unlike with QString::trimmed.
    int b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' ')) ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}
QString withoutNul(QString s)
{
    s.remove(QChar(0));
    return s;
}
} // namespace

QString QuoteSqlText(const QString &text, const QString &defaultValue)
{
    QString r = trimSpaces(withoutNul(text));
    // "l'an" becomes "l''an"; the enclosing quotes are not added here.
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (r.isEmpty() && !defaultValue.isEmpty())
        r = withoutNul(defaultValue);
    return trimSpaces(r);
}

QString NormalizeSqlText(const QString &text, const QString &defaultValue)
{
    QString r = trimSpaces(withoutNul(text));
    if (r.isEmpty() && !defaultValue.isEmpty())
        r = withoutNul(defaultValue);
    return trimSpaces(r);
}

QString KeepDigits(const QString &text)
{
    QString r;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

// A surrogate half without its partner goes to f alone, with length 1. The walk stops as soon as f
// returns false.
void ForEachCharacter(const QString &text, const std::function<bool(char32_t code, qsizetype at, qsizetype length)> &f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (!f(QChar::surrogateToUcs4(c, text.at(i + 1)), i, 2))
                return;
            ++i;
        } else if (!f(c.unicode(), i, 1)) {
            return;
        }
    }
}

QString VisibleText(const QString &text)
{
    QString r;
    ForEachCharacter(text, [&](char32_t u, qsizetype at, qsizetype length) {
        // A tab becomes "[U+0009]" and a no-break space "[U+00A0]"; only the plain space is let
        // through among the spaces.
        if (u != U' ' && (!QChar::isPrint(u) || QChar::isSpace(u)))
            r += QStringLiteral("[U+%1]").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
        else
            r += text.mid(at, length);
        return true;
    });
    return r;
}

} // namespace General

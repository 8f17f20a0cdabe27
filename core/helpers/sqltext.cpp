#include "core/helpers/general.h"

namespace General {
namespace {
QString trimSpaces(const QString &s)
{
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

QString VisibleText(const QString &text)
{
    QString r;
    for (char32_t u : text.toUcs4()) {
        if (u != U' ' && (!QChar::isPrint(u) || QChar::isSpace(u)))
            r += QStringLiteral("[U+%1]").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
        else
            r += QString::fromUcs4(&u, 1);
    }
    return r;
}

} // namespace General

#include "core/helpers/general.h"
#include "core/sharedstate.h"

#include <QLocale>
#include <cmath>

namespace General {
namespace {

constexpr int kMaxDecimals = 20;

QString trimSpaces(const QString &s)
{
    int b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' ')) ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}

// The digits a part is read from: leading digits, spaces skipped, up to the first other
// character. Kept as a digit string, so long parts keep every digit.
QString leadingDigits(const QString &part)
{
    QString d;
    for (QChar c : part) {
        if (c == QLatin1Char(' '))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        d += c;
    }
    return d;
}

// A part's value written without leading zeros ("" and "000" give "0").
QString writtenValue(const QString &part)
{
    QString d = leadingDigits(part);
    int i = 0;
    while (i < d.size() - 1 && d.at(i) == QLatin1Char('0')) ++i;
    d = d.mid(i);
    return d.isEmpty() ? QStringLiteral("0") : d;
}

struct Normalised {
    bool negative = false;
    QString integer;    // digits, no leading zeros
    QString fraction;   // exactly `decimals` digits (empty when decimals < 1)
};

Normalised normalise(int decimals, const QString &input, QChar sep, QChar other)
{
    Normalised n;
    QString t = trimSpaces(input);
    if (t.startsWith(QLatin1Char('-'))) {
        n.negative = true;
        t.remove(0, 1);
    }
    t.remove(QLatin1Char('-'));
    t.replace(other, sep);
    const int first = t.indexOf(sep);
    if (first >= 0) {
        const int second = t.indexOf(sep, first + 1);
        if (second >= 0)
            t.truncate(second);
    }
    decimals = qMin(decimals, kMaxDecimals);
    if (first < 0) {
        n.integer = writtenValue(t);
        if (decimals >= 1)
            n.fraction = QString(decimals, QLatin1Char('0'));
        return n;
    }
    n.integer = writtenValue(t.left(first));
    if (decimals >= 1) {
        // The typed fraction digits are kept as they stand (leading zeros included); a
        // character that is no digit ends the fraction.
        QString f = leadingDigits(t.mid(first + 1));
        f += QString(decimals, QLatin1Char('0'));
        n.fraction = f.left(decimals);
    }
    return n;
}

QString write(const Normalised &n, QChar sep)
{
    QString r = n.integer;
    if (!n.fraction.isEmpty())
        r += sep + n.fraction;
    if (n.negative)
        r.prepend(QLatin1Char('-'));
    return r;
}

QChar regionalSeparator()
{
    const QString s = RegionalDecimalSeparator();
    DecimalSeparator = s;
    return s.at(0);
}

// Adds one unit at the last digit of a digit string.
QString incrementDigits(QString digits)
{
    int i = digits.size() - 1;
    while (i >= 0) {
        if (digits.at(i) == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        } else {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
    }
    return QLatin1Char('1') + digits;
}

} // namespace

QString RegionalDecimalSeparator()
{
    return QLocale().toString(0.1).contains(QLatin1Char(',')) ? QStringLiteral(",") : QStringLiteral(".");
}

QString SingleToText(float value)
{
    QString s = QString::number(double(value), 'g', 7);
    return s.replace(QLatin1Char('.'), RegionalDecimalSeparator());
}

QString FormatDecimalText(int decimals, const QString &text)
{
    const QChar sep = regionalSeparator();
    const QChar other = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    return write(normalise(decimals, text, sep, other), sep);
}

QString FormatDecimalText(int decimals, QString &text)
{
    text = FormatDecimalText(decimals, static_cast<const QString &>(text));
    return text;
}

QString FormatDecimalForSql(int decimals, const QString &text)
{
    regionalSeparator();
    return write(normalise(decimals, text, QLatin1Char('.'), QLatin1Char(',')), QLatin1Char('.'));
}

QString FormatDecimalForSql(int decimals, QString &text)
{
    text = FormatDecimalForSql(decimals, static_cast<const QString &>(text));
    return text;
}

QString RoundDecimalText(int decimals, const QString &text)
{
    if (decimals <= 0)
        return FormatDecimalText(0, text);
    decimals = qMin(decimals, kMaxDecimals - 1);
    const QChar sep = regionalSeparator();
    const QChar other = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    // Half a unit of the last kept decimal is added to the absolute value, then the extra
    // decimal is cut: 2,345 -> 2,35 and -2,345 -> -2,35 (symmetric around zero).
    Normalised n = normalise(decimals + 1, text, sep, other);
    QString digits = n.integer + n.fraction;
    const int last = digits.at(digits.size() - 1).unicode() - '0';
    digits.chop(1);
    if (last >= 5)
        digits = incrementDigits(digits);
    Normalised r;
    r.integer = writtenValue(digits.left(digits.size() - decimals));
    r.fraction = digits.right(decimals);
    r.negative = n.negative && (r.integer != QLatin1String("0") || r.fraction.count(QLatin1Char('0')) != r.fraction.size());
    return write(r, sep);
}

QString MultiplyDecimalText(int decimals, const QString &amount, qint64 factor)
{
    const QChar sep = regionalSeparator();
    const QChar other = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    decimals = qBound(0, decimals, kMaxDecimals - 1);
    Normalised n = normalise(decimals, amount, sep, other);
    const bool negative = n.negative != (factor < 0);
    const quint64 f = factor < 0 ? quint64(-(factor + 1)) + 1 : quint64(factor);
    // Schoolbook product of the digit string by the factor, from the last digit.
    const QString digits = n.integer + n.fraction;
    QString product;
    unsigned __int128 carry = 0;
    for (int i = digits.size() - 1; i >= 0; --i) {
        const unsigned __int128 v = (unsigned __int128)(digits.at(i).unicode() - '0') * f + carry;
        product.prepend(QChar(char('0' + int(v % 10))));
        carry = v / 10;
    }
    while (carry > 0) {
        product.prepend(QChar(char('0' + int(carry % 10))));
        carry /= 10;
    }
    while (product.size() <= decimals)
        product.prepend(QLatin1Char('0'));
    Normalised r;
    r.integer = writtenValue(product.left(product.size() - decimals));
    r.fraction = product.right(decimals);
    r.negative = negative && product.count(QLatin1Char('0')) != product.size();
    return write(r, sep);
}

QString StoredNumberText(double value) { return QString::number(value, 'g', 15); }

} // namespace General

/*
 * Reads the planning board's display settings from stored text and turns each into a value the
 * board can use. readDisplaySettings pulls the texts through a SettingReader, such as the one
 * planningReader returns over the registry functions, and passes them to the lenient parsers above
 * it. Bad text gives a default or a bound, not an error. Colours are kept as 32-bit numbers and
 * become a QColor in colourFromLong.
 */
#include "core/helpers/boardsettings.h"
#include "core/connection/registry.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <cmath>
#include <limits>

namespace Board {

QString keepDigits(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

// Skips whatever is not a digit, sign and decimal point included: "-12" gives 12, "1.5" gives 15,
// no digits gives 0.
qint64 digitsValue(const QString &text)
{
    qint64 v = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        // Tested before multiplying, so that v * 10 + 9 still fits; a longer number stops at the
        // maximum.
        if (v > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::numeric_limits<qint64>::max();
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// Reads the number a text starts with and ignores the rest: "12.5 cm" gives 12.5, "1e3" gives 1.
// The decimal sign is the point, whatever the user's locale.
double leadingNumber(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    QString num;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        num += text[i++];
    bool digits = false, dot = false;
    while (i < n) {
        QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) { num += c; digits = true; }
        else if (c == QLatin1Char('.') && !dot) { num += c; dot = true; }
        else break;
        ++i;
    }
    if (!digits)
        return 0;
    bool ok = false;
    double v = QLocale::c().toDouble(num, &ok);
    return ok ? v : 0;
}

qint64 roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    // So 2.5 gives 2 and 3.5 gives 4.
    double r = std::nearbyint(value); // default rounding mode: to nearest, ties to even
    // The bounds lie just inside the qint64 range, as casting a double beyond it is undefined.
    if (r >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (r <= -9.2e18) return std::numeric_limits<qint64>::min();
    return qint64(r);
}

// On failure *value is left untouched.
bool parseColourText(const QString &text, qint32 *value)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The user's locale goes first, so "12,6" gives 13 where the comma is the decimal sign; the C
    // locale is the second try.
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    double r = std::nearbyint(v);
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
        return false;
    *value = qint32(r);
    return true;
}

QColor colourFromLong(qint32 value)
{
    // The palette is read at the call; a QColor kept by the caller does not follow a later change.
    return colourFromLong(value, QGuiApplication::palette());
}

QColor colourFromLong(qint32 value, const QPalette &palette)
{
    const quint32 v = quint32(value);
    // With the high bit set (a negative number), the low byte picks a system colour; otherwise red
    // is the lowest byte, so 255 is pure red.
    if (v & 0x80000000u) {
        switch (v & 0xFFu) {
        case 0x0F: return palette.color(QPalette::Button);
        case 0x0C: return QColor(0xAB, 0xAB, 0xAB);           // no palette role for it
        case 0x17: return palette.color(QPalette::ToolTipText);
        case 0x18: return palette.color(QPalette::ToolTipBase);
        case 0x05: return palette.color(QPalette::Base);
        case 0x08: return palette.color(QPalette::Text);
        case 0x12: return palette.color(QPalette::ButtonText);
        case 0x0D: return palette.color(QPalette::Highlight);
        case 0x0E: return palette.color(QPalette::HighlightedText);
        default: return palette.color(QPalette::Window);
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Alpha is dropped and the high bit stays clear, so a palette colour comes back as a fixed one.
// Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
qint32 longFromColour(const QColor &c)
{
    return qint32(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

QString widthValueName(int presentation)
{
    if (presentation == 1) return QStringLiteral("LargMaxRessC");
    if (presentation == 2) return QStringLiteral("LargMaxRessT");
    return QStringLiteral("LargMaxRessR");
}

namespace {
// Compares in 64 bits before narrowing, so the maximum from digitsValue ends at hi.
int clampInt(qint64 v, int lo, int hi) { return int(v < lo ? lo : v > hi ? hi : v); }
}

BoardDisplaySettings readDisplaySettings(const SettingReader &read, int presentation,
                                         const QString &defaultFont, const FontApplier &applyFont)
{
    BoardDisplaySettings s;
    auto colour = [&](const char *name, qint32 &field) {
        // The field still holds its initial value here, which serves as the default both for a
        // missing setting and for unreadable text.
        const qint32 def = field;
        qint32 v = 0;
        field = parseColourText(read(QString::fromLatin1(name), QString::number(def)), &v) ? v : def;
    };
    colour("MoisPair", s.MoisPair);
    colour("MoisImPair", s.MoisImPair);
    colour("SemPair", s.SemPair);
    colour("SemImPair", s.SemImPair);
    colour("Jour", s.Jour);
    colour("TxtMoisPair", s.TxtMoisPair);
    colour("TxtMoisImPair", s.TxtMoisImPair);
    colour("TxtSemPair", s.TxtSemPair);
    colour("TxtSemImPair", s.TxtSemImPair);
    colour("TxtJour", s.TxtJour);
    colour("JoursPairs", s.JoursPairs);
    colour("JoursImpairs", s.JoursImpairs);
    colour("JoursFeries", s.JoursFeries);
    colour("JoursWeek", s.JoursWeek);

    auto font = [&](const char *name, QString &field, int area) {
        QString f = read(QString::fromLatin1(name), defaultFont);
        // Without an applier the name is taken as read; a refused font leaves defaultFont in the
        // field.
        bool ok = applyFont ? applyFont(area, f) : true;
        field = ok ? f : defaultFont;
    };
    font("DateFont", s.DateFont, 0);
    font("DateRess", s.DateRess, 1);
    font("DateDet", s.DateDet, 2);

    s.NbRessMax = clampInt(digitsValue(read(QStringLiteral("NbRessMax"), QStringLiteral("20"))), 5, 50);
    s.LargMaxRess = clampInt(digitsValue(read(widthValueName(presentation), QStringLiteral("20"))), 5, 95);

    {
        double m = leadingNumber(read(QStringLiteral("CoulAffTache"), QStringLiteral("0")));
        // Out of range falls back to 0 instead of the nearest bound: 3.2 gives 0, while 2.5 gives
        // 2.
        s.CoulAffTache = (m < 0 || m > 3) ? 0 : int(roundHalfEven(m));
    }
    s.PhrAffTache = read(QStringLiteral("PhrAffTache"), QStringLiteral("E"));
    s.PhrAffbulle = read(QStringLiteral("PhrAffbulle"), QStringLiteral("ACBCECF"));
    {
        double h = leadingNumber(read(QStringLiteral("HautMaxRess"), QStringLiteral("900")));
        // Text without a number reads as 0 and so ends at 200, not at the default 900.
        s.HautMaxRess = h < 200 ? 200 : h > 5000 ? 5000 : h;
    }
    s.WheelScrollsDates = leadingNumber(read(QStringLiteral("WheelAction"), QStringLiteral("0"))) == 1.0;
    // Compared as text: anything but exactly "0", even "00", turns it on.
    s.FastScroll = read(QStringLiteral("DefilRapide"), QStringLiteral("0")) == QLatin1String("0") ? 0 : 1;
    return s;
}

QString readSetting(const QString &section, const QString &name, const QString &defaultText)
{
    return Module1::ReadRegistryValue(section, name, defaultText);
}

void writeSetting(const QString &section, const QString &name, const QString &value)
{
    Module1::WriteRegistryValue(section, name, value);
}

QString readPlanningSetting(const QString &name, const QString &defaultText)
{
    return readSetting(QStringLiteral("Planning"), name, defaultText);
}

void writePlanningSetting(const QString &name, const QString &value)
{
    writeSetting(QStringLiteral("Planning"), name, value);
}

SettingReader planningReader()
{
    return [](const QString &name, const QString &def) { return readPlanningSetting(name, def); };
}

} // namespace Board

#pragma once
// The board's display settings (section "Planning" of the user's settings): colours of the
// date header and day columns, fonts of the three drawing areas, row counts and sizes, bar
// colour mode, display phrases and what the wheel does. Reading never fails: every value
// falls back to its default or is brought into its range. No widget code here.

#include <QColor>
#include <QString>
#include <functional>

class QPalette;

namespace Board {

// --- Text rules shared by the board's settings readers ---------------------------------
// The digits 0-9 of a text, in order.
QString keepDigits(const QString &text);
// Value of the digits of a text (0 when none; saturates instead of overflowing).
qint64 digitsValue(const QString &text);
// The number written at the start of a text: blanks skipped, sign, digits, "." as the
// decimal sign whatever the locale; 0 when the text does not start with a number.
double leadingNumber(const QString &text);
// Nearest whole number, halves to the even neighbour.
qint64 roundHalfEven(double value);
// A colour text: a number as the user's locale writes it (the C form is accepted too),
// rounded half-even, that fits a signed 32-bit value. False when it is not one.
bool parseColourText(const QString &text, qint32 *value);

// --- Colour longs -----------------------------------------------------------------------
// 0x00BBGGRR; with the high bit set, a system colour 0x80000000 + index.
constexpr qint32 SysButtonFace = qint32(0x8000000F);
constexpr qint32 SysAppWorkspace = qint32(0x8000000C);
constexpr qint32 SysTooltipText = qint32(0x80000017);
constexpr qint32 SysTooltipBack = qint32(0x80000018);
// The screen colour of a colour long; system colours come from the palette.
QColor colourFromLong(qint32 value);
QColor colourFromLong(qint32 value, const QPalette &palette);
// The colour long of a plain colour.
qint32 longFromColour(const QColor &c);

// --- The settings record ------------------------------------------------------------------
struct BoardDisplaySettings {
    qint32 MoisPair = 12648447;
    qint32 MoisImPair = 12648384;
    qint32 SemPair = 12632319;
    qint32 SemImPair = 16777152;
    qint32 Jour = 8421631;
    qint32 TxtMoisPair = 0;
    qint32 TxtMoisImPair = 0;
    qint32 TxtSemPair = 0;
    qint32 TxtSemImPair = 0;
    qint32 TxtJour = 0;
    qint32 JoursPairs = 16777152;
    qint32 JoursImpairs = SysButtonFace;
    qint32 JoursFeries = 255;
    qint32 JoursWeek = SysAppWorkspace;
    QString DateFont;
    QString DateRess;
    QString DateDet;
    int NbRessMax = 20;
    int LargMaxRess = 20;
    int CoulAffTache = 0;
    QString PhrAffTache = QStringLiteral("E");
    QString PhrAffbulle = QStringLiteral("ACBCECF");
    double HautMaxRess = 900;
    bool WheelScrollsDates = false;
    int FastScroll = 0;
};

// Reads one value of section "Planning": (value name, default text) -> text, the default
// when the value is absent or empty.
using SettingReader = std::function<QString(const QString &name, const QString &defaultText)>;
// Applies a font family to a drawing area (0 date header, 1 row labels, 2 bar area and the
// box over a bar); false when the font cannot be applied.
using FontApplier = std::function<bool(int area, const QString &family)>;

// Reads the whole record in the order of its fields; presentation picks the row-label
// width value (0 resources, 1 clients, 2 task types). defaultFont is the design font.
BoardDisplaySettings readDisplaySettings(const SettingReader &read, int presentation,
                                         const QString &defaultFont, const FontApplier &applyFont);

// Settings access through the program's registry: one value of a section (the default when
// absent or empty), writing one value.
QString readSetting(const QString &section, const QString &name, const QString &defaultText);
void writeSetting(const QString &section, const QString &name, const QString &value);
// The same for section "Planning".
QString readPlanningSetting(const QString &name, const QString &defaultText);
void writePlanningSetting(const QString &name, const QString &value);
SettingReader planningReader();

// The name of the row-label width value for a presentation.
QString widthValueName(int presentation);

} // namespace Board

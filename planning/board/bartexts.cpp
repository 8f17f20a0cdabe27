/*
 * Builds the text of a planning bar from a phrase whose letters each name one piece of
 * information. PhraseLetters() tells which pieces a phrase uses, SetBarDateTexts() and
 * DurationText() prepare some of them, and BuildPhraseText() joins the filled ones in the phrase's
 * order.
 */
#include "planning/board/bartexts.h"
#include "planning/board/tabplanning.h"
#include "core/sharedstate.h"
#include <cmath>

namespace BoardData {

// The pointer leads into this object and lives no longer than it. C has no piece because it stands
// for a line break; PhraseLetters() leaves it out too, and its range must follow any letter added
// here.
const QString *BarTextPieces::piece(QChar letter) const
{
    switch (letter.unicode()) {
    case 'A': return &StartDateText;
    case 'B': return &EndDateText;
    case 'D': return &DurationText;
    case 'E': return &TaskTypeLabel;
    case 'F': return &CommentText;
    case 'G': return &LinkedNames;
    case 'H': return &LinkedAddresses;
    case 'I': return &LinkedPostcodes;
    case 'J': return &LinkedTowns;
    case 'K': return &UrgencyLabel;
    case 'L': return &ProjectLabel;
    case 'M': return &ProspectNumber;
    case 'N': return &ProspectName;
    case 'O': return &ProspectAddress;
    case 'P': return &ProspectPostcode;
    case 'Q': return &ProspectTown;
    case 'R': return &ProspectPhone;
    case 'S': return &ProspectCellPhone;
    case 'T': return &ProspectFax;
    case 'U': return &ProspectEmail;
    case 'V': return &ProspectSubject;
    case 'W': return &ProspectComment;
    default: return nullptr;
    }
}

quint32 PhraseLetters(const QString &phrase)
{
    quint32 letters = 0;
    for (const QChar ch : phrase)
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('W') && ch != QLatin1Char('C'))
            letters |= PieceLetter(char(ch.unicode()));
    return letters;
}

QString BuildPhraseText(const QString &phrase, const BarTextPieces &pieces)
{
    QString text;
    QString separator;
    for (const QChar ch : phrase) {
        if (ch == QLatin1Char('C')) {
            text += QStringLiteral("\r\n");
            // A new line starts without a space. With D empty, the phrase ADCG gives the start
            // date, a line break, then the linked names.
            separator.clear();
            continue;
        }
        const QString *p = pieces.piece(ch);
        if (!p)
            continue;
        const QString trimmed = p->trimmed();
        // Trimming serves this test alone; the piece is added with its own spaces. A lone slash
        // counts as empty.
        if (trimmed.isEmpty() || trimmed == QLatin1String("/"))
            continue;
        text += separator + *p;
        separator = QStringLiteral(" ");
    }
    return text;
}

namespace {
// A count as numbers are shown by default: whole numbers without decimals, a fraction with
// the regional decimal separator.
QString countText(double v)
{
    // The bound keeps the value well within the range of qint64 before the cast. So 2 gives "2",
    // while 1.5 goes on to the regional separator.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v)); // the common case, without a conversion of the double
    QString s = QString::number(v, 'g', 15);
    return s.replace(QLatin1Char('.'), DecimalSeparator);
}
// Null, non-numeric, zero and negative values all give false. out may have been overwritten even
// then, so it is meaningful only after true.
bool positive(const QVariant &v, double &out)
{
    if (v.isNull() || !v.isValid())
        return false;
    bool ok = false;
    out = v.toDouble(&ok);
    return ok && out > 0;
}
} // namespace

QString DurationText(const QVariant &days, const QVariant &hours)
{
    QString text;
    double d = 0, h = 0;
    // The plural starts above 1, as in French: 0.5 and 1 take "jour", 1.5 takes "jours". One day
    // and two hours give "1 jour 2 heures".
    if (positive(days, d))
        text = countText(d) + QStringLiteral(" jour") + (d > 1 ? QStringLiteral("s") : QString());
    if (positive(hours, h)) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += countText(h) + QStringLiteral(" heure") + (h > 1 ? QStringLiteral("s") : QString());
    }
    return text;
}

void SetBarDateTexts(const BoardBar &b, BarTextPieces &p)
{
    p.StartDateText = QStringLiteral("Début : ") + BoardDateText(b.start.date()) + QLatin1Char(' ') + BoardTimeText(b.start.time());
    // The end comes from the bar's shown values, and its time is already text, so it skips
    // BoardTimeText().
    p.EndDateText = QStringLiteral("Fin : ") + BoardDateText(b.shownEndDate()) + QLatin1Char(' ') + b.shownEndTime();
}

} // namespace BoardData

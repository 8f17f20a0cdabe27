#pragma once
// Label and bubble texts of a bar: the pieces a display phrase selects, letter by letter.

#include <QString>
#include <QVariant>

namespace BoardData {

// The 22 pieces of one bar (letters A, B, D to W; C is the line break).
struct BarTextPieces {
    QString StartDateText;     // A
    QString EndDateText;       // B
    QString DurationText;      // D
    QString TaskTypeLabel;     // E
    QString CommentText;       // F
    QString LinkedNames;       // G
    QString LinkedAddresses;   // H
    QString LinkedPostcodes;   // I
    QString LinkedTowns;       // J
    QString UrgencyLabel;      // K
    QString ProjectLabel;      // L
    QString ProspectNumber;    // M
    QString ProspectName;      // N
    QString ProspectAddress;   // O
    QString ProspectPostcode;  // P
    QString ProspectTown;      // Q
    QString ProspectPhone;     // R
    QString ProspectCellPhone; // S
    QString ProspectFax;       // T
    QString ProspectEmail;     // U
    QString ProspectSubject;   // V
    QString ProspectComment;   // W

    // The piece of a letter A..W other than C; null for any other character.
    const QString *piece(QChar letter) const;
};

// A piece's letter as a bit, for the sets of letters a phrase names; every piece (A to W).
constexpr quint32 PieceLetter(char letter) { return 1u << (letter - 'A'); }
inline constexpr quint32 AllPieceLetters = (1u << 23) - 1;
// The letters of pieces that a phrase names.
quint32 PhraseLetters(const QString &phrase);

// Builds a label or bubble from a phrase: one space between pieces on a line, "C" a CR LF,
// pieces empty or "/" (once trimmed) skipped, any other character ignored.
QString BuildPhraseText(const QString &phrase, const BarTextPieces &pieces);

// "2 jours 1 heure" from a slice's day and hour counts (null or <= 0 counts give nothing).
QString DurationText(const QVariant &days, const QVariant &hours);

struct BoardBar;
// A and B of a bar: "Début : dd/mm/yyyy hh:mm" and "Fin : ..." after the 24:00 rule.
void SetBarDateTexts(const BoardBar &bar, BarTextPieces &pieces);

} // namespace BoardData

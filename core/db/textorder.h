#pragma once
// How texts compare on every back-end: the weights of MariaDB's utf8mb4_general_ci, which the
// server's tables use, taken over by the SQLite file's collation and like(). Each character
// weighs one 16-bit weight: its capital without accents on the Latin, Greek and Cyrillic pages
// ("é" = "E", "ß" = "S", "œ" = "Œ", not "oe"), its own code elsewhere in the first plane,
// U+FFFD beyond it. Texts compare weight by weight, blanks at the end ignored.

#include <QString>

namespace Db {

char16_t textWeight(char32_t c);

// The next character of UTF-8 text, p moved past it; a byte that starts no valid sequence
// reads as U+FFFD. p < end.
char32_t nextUtf8Char(const unsigned char *&p, const unsigned char *end);

// <0, 0 or >0, as the server compares two UTF-8 texts.
int compareUtf8Texts(const unsigned char *a, int aSize, const unsigned char *b, int bSize);

// A key equal for two texts exactly when the server finds them equal once trimmed (codes
// stored trimmed, read into memory and matched there as a join would).
QString textKey(const QString &text);

// The weights of a text as it stands, for a list sorted in memory in the order the file and
// the server give it: keys compared by compareSortKeys order as the texts do in an order by.
QString sortKey(const QString &text);
// The key of UTF-8 text, read as compareUtf8Texts reads it, written at the end of *keys (many
// keys kept in one text); where it lies.
void appendSortKey(QByteArrayView utf8, QString *keys, qsizetype *at, qsizetype *size);
// <0, 0 or >0, as the texts of the two keys compare (the shorter going on with blanks).
int compareSortKeys(QStringView a, QStringView b);
// The same for two texts.
int compareTexts(const QString &a, const QString &b);

} // namespace Db

#pragma once
// Reversible keyed scrambler: three decimal digits per character. Not a cipher: equal
// texts give equal digits, so scrambled values are compared as they stand in SQL.
// Characters are taken by their Windows-1252 codes, so every peer gets the same digits.

#include <QByteArray>
#include <QString>

namespace Codage {

QString EncodeText(const QString &text);
QString DecodeText(const QString &text);
// The same over codes 0-255 taken as they are (any bytes, UTF-8 text for instance).
QString EncodeBytes(const QByteArray &codes);
QByteArray DecodeBytes(const QString &text);

// The first character of text that the scrambled form cannot hold (it would come back as
// "?"), or the empty text when every character is kept.
QString FirstUnstorable(const QString &text);
// Where a scrambled form is compared in SQL (user codes and labels, group names): true when
// every character is kept; otherwise shows a message naming the first one that is not,
// "dans " + field, and gives false.
bool StorableOrSay(const QString &text, const QString &field);

// The key phrase in use: the setting UTIL/CleCodage, or the built-in phrase when the
// setting is empty. Every workstation sharing a database must use the same one.
QString KeyPhrase();
QString DefaultKeyPhrase();

// Windows-1252 codes of a text; a character outside the code page becomes "?" (63).
QByteArray ToCp1252(const QString &text);
QString FromCp1252(const QByteArray &codes);

} // namespace Codage

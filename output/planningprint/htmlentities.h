#pragma once
// Texts for the HTML pages of the planning export: the named entities of accented letters
// and signs, markup escaping of database text, and the bytes of a page that declares
// iso-8859-1.

#include <QByteArray>
#include <QString>

namespace TxtVersHtml {

// Replaces the 92 accented letters and signs of the table by their HTML 4 named references,
// in the text itself, and returns it. "&", "<", ">" and quotes are left as they are, so
// converting twice gives the same text.
QString ConvertToHtmlEntities(QString &text);

// "&", "<", ">", '"' and "'" as references, once: database text shows as text in a page.
QString EscapeMarkup(const QString &text);

// Database text for a page: escaped, then converted to named references.
QString HtmlText(const QString &text);

// The bytes of a page text in ISO-8859-1; characters outside it become numeric references
// ("&#8364;"), so that the bytes agree with the page's declared character set.
QByteArray PageBytes(const QString &text);

} // namespace TxtVersHtml

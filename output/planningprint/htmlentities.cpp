/*
 * Turns Unicode text into HTML that survives a single-byte page. HtmlText escapes the markup
 * characters and then names the accented letters and signs found in the table; PageBytes turns
 * text into the final bytes, with numeric references for what one byte cannot carry. PageBytes
 * leaves markup characters as they are, so plain text has to be escaped before it gets there.
 */
#include "output/planningprint/htmlentities.h"

namespace TxtVersHtml {

namespace {
// The character is one UTF-16 unit, so nothing above U+FFFF can be listed; the name goes without
// its ampersand and semicolon.
struct Entity {
    char16_t ch;
    const char *name;
};
// In table order.
constexpr Entity kEntities[] = {
    {0x00C0, "Agrave"}, {0x00C1, "Aacute"}, {0x00C2, "Acirc"}, {0x00C3, "Atilde"}, {0x00C4, "Auml"},
    {0x00C5, "Aring"}, {0x00C6, "AElig"}, {0x00E0, "agrave"}, {0x00E1, "aacute"}, {0x00E2, "acirc"},
    {0x00E3, "atilde"}, {0x00E6, "aelig"}, {0x00A2, "cent"}, {0x00C7, "Ccedil"}, {0x00E7, "ccedil"},
    {0x00C8, "Egrave"}, {0x00C9, "Eacute"}, {0x00CA, "Ecirc"}, {0x00CB, "Euml"}, {0x00E8, "egrave"},
    {0x00E9, "eacute"}, {0x00EA, "ecirc"}, {0x00EB, "euml"}, {0x00CC, "Igrave"}, {0x00CD, "Iacute"},
    {0x00CE, "Icirc"}, {0x00CF, "Iuml"}, {0x00EC, "igrave"}, {0x00ED, "iacute"}, {0x00EE, "icirc"},
    {0x00EF, "iuml"}, {0x00D2, "Ograve"}, {0x00D3, "Oacute"}, {0x00D4, "Ocirc"}, {0x00D5, "Otilde"},
    {0x00D6, "Ouml"}, {0x00D8, "Oslash"}, {0x00F2, "ograve"}, {0x00F3, "oacute"}, {0x00F4, "ocirc"},
    {0x00F5, "otilde"}, {0x00F6, "ouml"}, {0x00F8, "oslash"}, {0x00D9, "Ugrave"}, {0x00DA, "Uacute"},
    {0x00DB, "Ucirc"}, {0x00DC, "Uuml"}, {0x00F9, "ugrave"}, {0x00FA, "uacute"}, {0x00FB, "ucirc"},
    {0x00FC, "uuml"}, {0x00BC, "frac14"}, {0x00BD, "frac12"}, {0x00BE, "frac34"}, {0x2122, "trade"},
    {0x00A9, "copy"}, {0x00AE, "reg"}, {0x0192, "fnof"}, {0x2026, "hellip"}, {0x2020, "dagger"},
    {0x2021, "Dagger"}, {0x02C6, "circ"}, {0x2030, "permil"}, {0x0160, "Scaron"}, {0x0161, "scaron"},
    {0x0152, "OElig"}, {0x0153, "oelig"}, {0x2022, "bull"}, {0x2013, "ndash"}, {0x02DC, "tilde"},
    {0x00A1, "iexcl"}, {0x00A3, "pound"}, {0x00A4, "curren"}, {0x00A5, "yen"}, {0x00A6, "brvbar"},
    {0x00A7, "sect"}, {0x00A8, "uml"}, {0x00AA, "ordf"}, {0x00AC, "not"}, {0x00AF, "macr"},
    {0x00B0, "deg"}, {0x00B1, "plusmn"}, {0x00B9, "sup1"}, {0x00B2, "sup2"}, {0x00B3, "sup3"},
    {0x00B4, "acute"}, {0x00B5, "micro"}, {0x00B7, "middot"}, {0x00B8, "cedil"}, {0x00BA, "ordm"},
    {0x00BB, "raquo"}, {0x00BF, "iquest"}};
// Adding or removing an entry stops the build until this count is changed too.
static_assert(sizeof(kEntities) / sizeof(kEntities[0]) == 92, "the table holds 92 characters");

const char *entityOf(char16_t c)
{
    for (const Entity &e : kEntities)
        if (e.ch == c)
            return e.name;
    return nullptr;
}
} // namespace

QString ConvertToHtmlEntities(QString &text)
{
    // One pass gives what the table's replacements one after the other give: no entity holds
    // a character of the table.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The lowest character in the table is U+00A1, so this bound spares plain ASCII the linear
        // search.
        if (const char *name = c.unicode() >= 0xA0 ? entityOf(c.unicode()) : nullptr) {
            out += QLatin1Char('&');
            out += QLatin1String(name);
            out += QLatin1Char(';');
        } else {
            out += c;
        }
    }
    // The caller's string is rewritten as well as returned, which is why HtmlText works on a local
    // copy.
    text = out;
    return text;
}

// Each source character is looked at once, so the ampersands written here are not escaped again; a
// second call on the result would escape them.
QString EscapeMarkup(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

QString HtmlText(const QString &text)
{
    // Markup must be escaped first: in the other order the ampersand that opens an entity such as
    // the one for U+00E9 would itself be escaped, and the reader would see the entity's name.
    QString t = EscapeMarkup(text);
    return ConvertToHtmlEntities(t);
}

QByteArray PageBytes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // ASCII and U+00A0 to U+00FF go out as the byte of the same value; U+0080 to U+009F take
        // the numeric form below, as does U+20AC, written with the decimal number 8364.
        if (c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF)) {
            out += char(c.unicode());
            continue;
        }
        char32_t code = c.unicode();
        // A surrogate pair makes one reference, 128512 for U+1F600; advancing i here keeps the
        // second half from being written again.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text.at(++i));
        out += "&#" + QByteArray::number(quint32(code)) + ';';
    }
    return out;
}

} // namespace TxtVersHtml

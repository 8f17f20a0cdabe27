#include "output/preview/multiline.h"
#include "output/preview/previewcell.h"
#include "output/preview/surface.h"

#include <algorithm>
#include <memory>

namespace Preview {

namespace {

enum class Sep { Space, Dash, Break, End };

struct Word {
    QString text;
    Sep sep;
};

QString trimSpaces(const QString &s)
{
    int a = 0, b = int(s.size());
    while (a < b && s.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

// The words of a text with the separator that follows each. A separator counts only when
// it starts before the text's last character; at one position the first of space, dash,
// CR LF, CR, LF wins, so CR LF is one line break.
QList<Word> splitWords(const QString &text)
{
    struct Candidate {
        const char *s;
        int len;
        Sep sep;
    };
    static const Candidate candidates[] = {
        {" ", 1, Sep::Space}, {"-", 1, Sep::Dash}, {"\r\n", 2, Sep::Break}, {"\r", 1, Sep::Break}, {"\n", 1, Sep::Break}};
    QList<Word> words;
    int from = 0;
    const int len = int(text.size());
    for (;;) {
        int best = -1;
        const Candidate *found = nullptr;
        for (const Candidate &c : candidates) {
            const int p = int(text.indexOf(QLatin1String(c.s, c.len), from));
            if (p >= 0 && p < len - 1 && (best < 0 || p < best)) {
                best = p;
                found = &c;
            }
        }
        if (!found) {
            words.append({text.mid(from), Sep::End});
            return words;
        }
        words.append({trimSpaces(text.mid(from, best - from)), found->sep});
        from = best + found->len;
    }
}

QString sepText(Sep sep)
{
    switch (sep) {
    case Sep::Space: return QStringLiteral(" ");
    case Sep::Dash: return QStringLiteral("-");
    case Sep::Break: return QStringLiteral("\n");
    case Sep::End: break;
    }
    return QString();
}

class Wrapper {
public:
    Wrapper(double width, const QString &codes, const TextMeasure &measure)
        : m_width(width), m_codes(codes), m_measure(measure) {}

    QStringList wrap(const QString &text)
    {
        const QList<Word> words = splitWords(text);
        QString pending;
        for (int k = 0; k < words.size(); ++k) {
            QString current = k == 0 ? words[k].text : pending;
            Sep sep = words[k].sep;
            QString next = k + 1 < words.size() ? words[k + 1].text : QString();
            do {
                pending = placeWord(current, sep, next);
                current = m_remainder;
            } while (!m_remainder.isEmpty());
        }
        if (!pending.isEmpty())
            add(pending, false);
        return m_lines;
    }

private:
    bool fits(const QString &s) const { return m_measure(s, m_codes) <= m_width; }
    void add(const QString &line, bool trim = true) { m_lines << (trim ? trimSpaces(line) : line) + m_codes; }

    // One placement step: returns the line still being built; may leave part of the line in
    // m_remainder (placed by the next steps) and may take the next word into it.
    QString placeWord(const QString &line, Sep &sep, QString &next)
    {
        m_remainder.clear();
        const QString s = sepText(sep);
        if (m_width == 0 || fits(line)) {
            if (m_width == 0 || sep == Sep::Break) {
                add(line);
                return next;
            }
            if (!fits(line + s)) {
                add(line);
                return next;
            }
            if (m_measure(line + s + next, m_codes) >= m_width) {
                if (fits(next)) {
                    add(line + s); // a dash stays at the end of the line, a space goes
                    return next;
                }
                // The next word cannot stand on a line of its own: it is cut from here on.
                m_remainder = line + s + next;
                sep = Sep::End;
                next.clear();
                return QString();
            }
            return line + s + next;
        }
        // The line is wider than the column: the longest start that fits (at least one
        // character) goes on a line of its own. Widths grow with every character.
        const int len = int(line.size());
        int n = 1;
        if (fits(line.left(2))) {
            int lo = 2, hi = len - 1;
            while (lo < hi) {
                const int mid = (lo + hi + 1) / 2;
                if (fits(line.left(mid)))
                    lo = mid;
                else
                    hi = mid - 1;
            }
            n = lo;
        }
        if (n > 1 && line.at(n - 1).isHighSurrogate())
            --n;
        add(line.left(n));
        m_remainder = line.mid(n);
        return next;
    }

    double m_width;
    QString m_codes;
    const TextMeasure &m_measure;
    QString m_remainder;
    QStringList m_lines;
};

// Lines are wrapped to the width their text is drawn in, inside the cell's insets; a column
// too narrow for any text still wraps one character a line, as a column narrower than a
// letter does. A hidden column (width 0) keeps its own rule.
double wrapWidth(int columnWidth)
{
    return columnWidth == 0 ? 0 : std::max(1, CellTextWidth(columnWidth));
}

QString borderCode(int line, int count)
{
    if (count == 1)
        return QStringLiteral("GDHB");
    if (line == 0)
        return QStringLiteral(" GDH");
    if (line == count - 1)
        return QStringLiteral(" GDB");
    return QStringLiteral("  GD");
}

} // namespace

QStringList WrapMemoText(double width, const QString &text, const QString &codes, const TextMeasure &measure)
{
    return Wrapper(width, codes, measure).wrap(text);
}

Tableau BuildBorderCodes(const Tableau &source, const std::vector<int> &widths, const TextMeasure &measure)
{
    const int cols = source.cols();
    auto width = [&](int c) { return c < int(widths.size()) ? widths[size_t(c)] : 0; };
    Tableau out;
    out.setCols(cols);
    for (int c = 0; c < cols; ++c)
        out.setColWidth(c, width(c));
    if (source.rows() == 0)
        return out;

    QStringList titles;
    for (int c = 0; c < cols; ++c)
        titles << (width(c) == 0 ? QString() : source.text(0, c));
    out.addRow(titles);

    std::vector<QStringList> lines(static_cast<size_t>(cols));
    QStringList row;
    for (int r = 1; r < source.rows(); ++r) {
        int count = 0;
        for (int c = 0; c < cols; ++c) {
            const QString cell = width(c) == 0 ? QString() : source.text(r, c);
            const int bar = int(cell.indexOf(QLatin1Char('|')));
            const QString codes = bar < 0 ? QString() : cell.mid(bar);
            const QString text = bar < 0 ? cell : cell.left(bar);
            lines[size_t(c)] = WrapMemoText(wrapWidth(width(c)), text, codes, measure);
            count = std::max(count, int(lines[size_t(c)].size()));
        }
        // A row without any text still prints, as one empty line.
        count = std::max(count, 1);
        for (int p = 0; p < count; ++p) {
            const QString border = borderCode(p, count);
            row.clear();
            for (int c = 0; c < cols; ++c)
                row << lines[size_t(c)].value(p) + border;
            out.addRow(row);
        }
    }
    return out;
}

bool BeginsRecord(const Tableau &reflowed, int row)
{
    return reflowed.cols() == 0 || reflowed.text(row, 0).right(4).contains(QLatin1Char('H'));
}

TextMeasure CellTextMeasure(const QString &fontName, double points)
{
    auto surface = std::make_shared<MeasuringSurface>();
    surface->setFontName(fontName);
    surface->setFontSize(points);
    return [surface](const QString &text, const QString &codes) {
        surface->setBold(codes.contains(QLatin1Char('B')));
        surface->setItalic(codes.contains(QLatin1Char('I')));
        return surface->textWidth(text);
    };
}

} // namespace Preview

/*
 * Runs pdfinfo or pdftotext on a PDF and parses what the tool writes to standard output. Every
 * query goes through run(), which blocks until the process ends or the wait expires, and nothing
 * is cached between calls. A tool that cannot start shows up only as empty output: pageCount()
 * then gives -1, while pageTexts() and words() give empty lists. available() lets a caller check
 * for both tools first.
 */
#pragma once
// Reads a PDF back with poppler-utils (installed by scripts/install-deps): its page count,
// its text page by page, and its words with their positions in points.

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "tests/support/testsupport.h"

namespace PdfReader {

inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

inline QString run(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(QxTest::EventWaitMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pageCount(const QString &pdf)
{
    // MultilineOption lets ^ match at the start of any line, as the count is not on the first one:
    // "Pages:   12" gives 12.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of each page, in reading order.
inline QStringList pageTexts(const QString &pdf)
{
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so "a\fb\f" splits into "a", "b" and "". Only
    // that last piece is dropped, which keeps a blank final page in the count.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

struct Word {
    int page = 0; // from 1
    double x = 0, y = 0; // top left, points from the sheet's top left
    QString text;
};

inline QList<Word> words(const QString &pdf)
{
    const QString xml = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Matches page openings and words in one pass, in document order, so a word belongs to the
    // last page opening seen before it.
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<Word> out;
    int page = 0;
    auto it = tag.globalMatch(xml);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(3);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        out.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(), text});
    }
    return out;
}

} // namespace PdfReader

/*
 * Builds the list of font families from Qt's font database at each call, and answers whether a
 * name is in it. Names are compared without case both when duplicates are dropped and when a
 * family is looked up.
 */
#include "core/helpers/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <algorithm>

namespace General {

QStringList FontFamilies()
{
    QStringList out;
    QSet<QString> seen;
    auto add = [&](const QString &name) {
        const QString key = name.toLower();
        if (!name.isEmpty() && !seen.contains(key)) {
            seen.insert(key);
            out << name;
        }
    };
    for (QString f : QFontDatabase::families()) {
        const int mark = f.indexOf(QStringLiteral(" ["));
        if (mark > 0 && f.endsWith(QLatin1Char(']')))
            f.truncate(mark);
        add(f);
    }
    // Stored settings name the design fonts; the metric-compatible packages serve them
    // through font substitution, under another family name.
    for (const char *design : {"Times New Roman", "Arial", "Courier New"}) {
        const QString name = QString::fromLatin1(design);
        // QFontInfo reports the family really used after substitution, not the one asked for.
        if (QFontInfo(QFont(name)).family().startsWith(QLatin1String("Liberation")))
            add(name);
    }
    // Sorted last, because the design names were appended after the installed ones.
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

bool FontInstalled(const QString &family)
{
    return FontFamilies().contains(family.trimmed(), Qt::CaseInsensitive);
}

} // namespace General

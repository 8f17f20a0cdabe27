/*
 * Turns a table into delimited text, encodes it and writes it to disk. TableFileBytes() builds on
 * TableText() and picks the encoding from the whole text, while WriteWholeFile() takes any bytes
 * and translates failures into the numbers that the save reports.
 */
#include "output/preview/textexport.h"
#include "output/preview/previewcell.h"
#include "core/connection/scrambler.h"
#include "core/helpers/wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace Preview {

QString TableText(const Tableau &table, bool multiLine, const QString &rowEnd, const RowProgress &progress)
{
    QString out;
    for (int r = 0; r < table.rows(); ++r) {
        for (int c = 0; c < table.cols(); ++c) {
            if (table.colWidth(c) == 0)
                continue;
            if (c > 0)
                out += QLatin1Char('\t');
            QString cell = table.text(r, c);
            // The last four characters are cut before CellText() sees the cell: one of 10
            // characters keeps its first 6. Titles and cells shorter than four characters pass
            // unchanged.
            if (multiLine && r > 0) {
                if (cell.size() == 4)
                    cell.clear();
                else if (cell.size() > 4)
                    cell.chop(4);
            }
            out += CellText(cell);
        }
        out += rowEnd;
        if (progress)
            progress(r);
    }
    return out;
}

QByteArray TableFileBytes(const Tableau &table, bool multiLine, const RowProgress &progress)
{
    const QString text = TableText(table, multiLine, QStringLiteral("\r\n"), progress);
    const QByteArray cp1252 = Codage::ToCp1252(text);
    // Converting back and comparing shows whether the code page kept every character; one
    // difference puts the whole file in UTF-8.
    if (Codage::FromCp1252(cp1252) == text)
        return cp1252;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, int *errorNumber, QString *description)
{
    auto fail = [&](int number, const QString &text) {
        *errorNumber = number;
        *description = text;
        return false;
    };
    const QFileInfo info(path);
    // Wrong paths are sorted out before the file is opened, so they get their own number and
    // wording.
    if (!info.absoluteDir().exists())
        return fail(76, QStringLiteral("Chemin d'accès introuvable"));
    if (info.isDir())
        return fail(75, QStringLiteral("Erreur d'accès chemin/fichier"));
    WholeFile::Pending file(path);
    // The chain stops at the first step that fails, so commit() is not reached after a failed
    // write.
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    QString sentence = file.sentence();
    sentence.chop(1); // the number follows
    switch (file.error()) {
    case ENOSPC:
    case EDQUOT: return fail(61, sentence);
    case EACCES:
    case EPERM:
    case EROFS: return fail(70, sentence);
    case ENOENT: return fail(76, sentence);
    case EISDIR: return fail(75, sentence);
    default: return fail(57, sentence);
    }
}

} // namespace Preview

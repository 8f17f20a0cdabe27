#pragma once
// The lines of an INI file as an editor leaves them, for the readers and writers of such files
// (the settings file, the language files): a UTF-8 byte-order mark, CRLF, LF or CR endings (a CR
// alone is a character of its line in a file whose lines end in LF or CRLF), ";"
// and "#" comments, and lines in UTF-8 or in Windows-1252 (a file made or copied on another
// system, or a line typed in an editor of another code page) are all taken. A change touches the
// lines it sets, inserts or removes; every other line is written back byte for byte.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>

namespace IniText {

// The text of a line: UTF-8 when its bytes are valid UTF-8, Windows-1252 otherwise.
QString DecodeLine(QByteArrayView bytes);

struct Line {
    enum Kind : quint8 { Blank, Comment, Header, Entry, Other };
    QByteArray bytes;   // as in the file, without the line ending
    QByteArray ending;  // "\n", "\r\n", "\r", or empty for a last line without one
    QString text;
    Kind kind = Blank;
    // Header: the text between "[" and the first "]" (or the end of the line), trimmed.
    // Entry: the text before the first "=", trimmed (never empty).
    QString name;
    int value = -1;       // Entry: where the value begins in text, just after the "="
    bool closed = false;  // Header: a "]" closes the name
};

class File {
public:
    static File Parse(const QByteArray &bytes);
    QByteArray bytes() const;

    int size() const { return int(m_lines.size()); }
    const Line &at(int i) const { return m_lines.at(i); }
    // The line at i (or a new one before i) becomes text, encoded as the file's own lines are.
    void set(int i, const QString &text);
    void insert(int i, const QString &text);
    void remove(int i) { m_lines.remove(i); }

private:
    Line make(const QString &text, const QByteArray &ending) const;
    QVector<Line> m_lines;
    bool m_bom = false;
    bool m_cp1252 = false;        // lines in Windows-1252, none in UTF-8 beyond ASCII
    QByteArray m_newline = "\n";  // the ending of the file's first line
};

} // namespace IniText

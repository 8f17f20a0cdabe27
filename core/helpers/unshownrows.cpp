/*
 * Gathers the rows a read could not show in one process-wide State, then reports them as a batch.
 * Note and NoteDates add lines during the read; Tell, called after it, moves them to the log and
 * opens a single message box. The set of known rows outlives Tell, so a row stays silent until
 * Forget resets everything.
 */
#include "core/helpers/unshownrows.h"
#include "core/msgbox.h"

#include <QSet>

namespace UnshownRows {
namespace {

struct State {
    QStringList noted;  // "row: why", in the order noted
    QSet<QString> rows; // the rows noted or told in this run
    QStringList told;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void Note(const QString &row, const QString &why)
{
    State &s = state();
    // The row's name alone is the key: a second reason for the same row is dropped.
    if (s.rows.contains(row))
        return;
    s.rows.insert(row);
    s.noted.append(row + QStringLiteral(" : ") + why);
}

QString Quoted(const QString &value)
{
    constexpr int kShown = 40;
    QString shown = value.left(kShown);
    // Line breaks and tabs become spaces, which keeps a quoted value on one log line.
    for (QChar &c : shown)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    // A value of 40 characters closes plainly; one of 41 shows 40 and the ellipsis.
    return QStringLiteral("« ") + shown + (value.size() > kShown ? QStringLiteral("… »") : QStringLiteral(" »"));
}

QString NotADate(const QString &value) { return Quoted(value) + QStringLiteral(" n'est pas une date"); }

void NoteDates(const QString &row, const Db::RowView &r, int startColumn, bool startRead, bool endRead)
{
    const auto why = [&](int column) {
        return r.isNull(column) ? QStringLiteral("vide") : NotADate(r.text(column));
    };
    QStringList parts;
    if (!startRead)
        parts << QStringLiteral("son début ") + why(startColumn);
    if (!endRead)
        parts << QStringLiteral("sa fin ") + why(startColumn + 1);
    // Both ends share one Note, as a second call for this row would be ignored.
    Note(row, parts.join(QStringLiteral(", ")));
}

bool Tell()
{
    State &s = state();
    if (s.noted.isEmpty())
        return false;
    for (const QString &line : std::as_const(s.noted))
        qWarning("row not shown: %s", qPrintable(line));
    s.told += s.noted;
    const int n = int(s.noted.size());
    // Emptied before the box opens, so a Tell reached meanwhile cannot repeat these lines; n keeps
    // the count for the text.
    s.noted.clear();
    Msg::MsgBox(QStringLiteral("Certaines lignes de la base de données ne peuvent pas être affichées (%1) : elles "
                               "contiennent des valeurs que le programme n'écrit jamais, comme une date illisible ou "
                               "un numéro hors des limites.\nLe journal du programme les nomme.")
                    .arg(n == 1 ? QStringLiteral("une ligne") : QStringLiteral("%1 lignes").arg(n)),
                Msg::Ok | Msg::Exclamation, QStringLiteral("Attention"));
    return true;
}

QStringList Told() { return state().told; }

void Forget() { state() = State(); }

} // namespace UnshownRows

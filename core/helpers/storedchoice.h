#pragma once
// A stored reference shown again in an editor window: the entry of a list that holds the
// stored value, or, when the list no longer offers it (deleted since, or a value that was
// never one of the list's), nothing chosen and the window says which entry is missing. While
// nothing is chosen the box keeps the stored value, so that an unchanged save writes exactly
// what was stored (or the save's own checks refuse it); it never writes another entry the
// user did not choose.
//
// A list view row that stands for a stored entry that no longer exists stays, marked as gone:
// it keeps the stored value in its other columns, so that a save writes it back unless the
// user removes the row.

#include <QString>
#include <QStringList>
#include <QVector>
#include <Qt>

class QComboBox;
class QListWidgetItem;
class QTreeWidgetItem;

namespace StoredChoice {

// What a load found missing, said once when the load is over.
class Missing {
public:
    // field: the control as the window names it ("Secteur"); stored: the stored value as the
    // user may know it (a code, "n° 7").
    void add(const QString &field, const QString &stored);
    bool isEmpty() const { return m_lines.isEmpty(); }
    // The message naming every missing entry, empty when none is.
    QString text() const;
    // Shows that message (nothing when none is missing) and empties the list.
    void tell();

private:
    QStringList m_lines;
};

// The position of stored among values, -1 when it is not there. Insensitive: values are codes
// matched as the back-ends compare them (letter case and accents ignored, the blanks around
// trimmed), where an older database may hold several equal codes, ranked: the entry stored
// with the very same text names it first, else of the equal ones the first ranked (ranks.at(i)
// for entry i, 0 for an entry without one), then the first listed.
int Find(const QStringList &values, const QString &stored, Qt::CaseSensitivity cs = Qt::CaseSensitive, const QVector<int> &ranks = {});

// The rank of a box's entry among the rows of equal codes (see Find): Select and Held find a
// stored code among the box's entries by it.
void SetRank(QComboBox *box, int index, int rank);
QVector<int> Ranks(const QComboBox *box);

// Selects the entry of box whose value is stored (values.at(i) is the value of entry i), found
// by Find with the box's ranks, and returns its position. An entry found for another text
// (another case or accents) keeps the stored text: Value gives it back while the entry is
// chosen, so that an unchanged save writes what was stored. When no entry has it, box shows
// no entry and keeps stored, missing (when given) names field with shown (the stored value
// when empty), and the result is -1.
int Select(QComboBox *box, const QStringList &values, const QString &stored, Missing *missing, const QString &field,
           Qt::CaseSensitivity cs = Qt::CaseSensitive, const QString &shown = QString());
// The entry of box whose code is code (found as Find finds codes, with the box's ranks)
// chosen as Select chooses it; its position, -1 (the box left as it was) when there is none.
int Choose(QComboBox *box, const QStringList &values, const QString &code);

// The stored value a box keeps while it shows no entry since Select did not find it; a null
// string once an entry is chosen (or when Select found its value).
QString Kept(const QComboBox *box);
// The value to save of entry i: values.at(i), or the stored text Select found it for.
QString EntryValue(const QComboBox *box, const QStringList &values, int i);
// The value to save: the chosen entry's, else the kept stored value, else none.
QString Value(const QComboBox *box, const QStringList &values, const QString &none);
// Whether box has a value to save past its first entry (the "/" that stands for none): an
// entry from the second on, or the stored value it keeps. A save that asks for a value takes
// a kept one unchanged.
bool HasValue(const QComboBox *box);

// A box's choice across a new fill of its list (a catalogue editor opened from the window
// and closed): taken before the list is cleared, put back once it is filled again, so that
// a refill never gives up what the box held for the fill's default entry.
class Held {
public:
    // values: the values of box's entries as they stand (values.at(i) for entry i). What is
    // held is the chosen entry's value, else the stored value the box keeps, else nothing.
    Held(const QComboBox *box, const QStringList &values);
    // The same for a window that knows what its record holds as stored (stored; a null string
    // for a record not stored yet): a chosen entry of another value that has gone was only
    // chosen in the window, so it is not named and the fill's own choice stands.
    Held(const QComboBox *box, const QStringList &values, const QString &stored);
    // Selects again the entry of the held value among the new values (or picked, the value the
    // editor handed back, when the list has it) and returns its position. A held value the list
    // no longer offers is kept as Select keeps it: a stored value the box kept already stays
    // kept (the window has named it), a chosen entry that has gone is named under its text of
    // before, in missing when given, else in a message at once. With nothing held the fill's
    // own choice stands.
    int restore(QComboBox *box, const QStringList &values, const QString &field, Qt::CaseSensitivity cs = Qt::CaseSensitive,
                const QString &picked = QString(), Missing *missing = nullptr) const;

private:
    QString m_value;
    QString m_text;
    bool m_kept = false;
    bool m_storedKnown = false;
    QString m_stored;
};

// The values of a list whose entry i stands for the number i: "0" .. count - 1.
QStringList Positions(int count);
// The values of a combo's entries: their texts (a hidden twin list of codes) or their data.
QStringList ItemTexts(const QComboBox *box);
QStringList ItemData(const QComboBox *box, int role = Qt::UserRole);

// A stored number as the messages and gone rows name it: "n° 7".
QString NumberText(qint64 number);
// A control's caption as a field name: "Secteur :" gives "Secteur".
QString FieldName(const QString &caption);

// Marks a row as standing for an entry that no longer exists: column shows text (by
// default the stored value followed by " (n'existe plus)") greyed and in italics, with a tool
// tip; the stored value is kept with the row.
void MarkGone(QTreeWidgetItem *row, int column, const QString &stored, const QString &text = QString());
void MarkGone(QListWidgetItem *row, const QString &stored, const QString &text = QString());
bool IsGone(const QTreeWidgetItem *row);
bool IsGone(const QListWidgetItem *row);
// The stored value of a gone row (empty for any other row).
QString GoneValue(const QTreeWidgetItem *row);

} // namespace StoredChoice

/*
 * Matches stored values to the entries of combo boxes and holds on to those that match none. A box
 * carries its own state: ranks and stored spellings in item roles, the unmatched value in a
 * property. Select writes that state, and Value, Kept and Held read it back. Across a refill,
 * restore needs the new entries in place with their ranks set again, since the old roles went with
 * the old entries. Missing gathers what was not found until tell shows it.
 */
#include "core/helpers/storedchoice.h"

#include "core/helpers/coderows.h"
#include "core/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidgetItem>
#include <QPalette>
#include <QTreeWidgetItem>

namespace StoredChoice {

namespace {

// Far from the roles the windows give their rows (keys and hidden values use UserRole).
constexpr int GoneRole = Qt::UserRole + 0x5A0;
// A box entry's rank among equal codes, and the stored text Select found the entry for.
constexpr int RankRole = Qt::UserRole + 0x5A1;
constexpr int StoredAsRole = Qt::UserRole + 0x5A2;

QString goneText(const QString &stored, const QString &text)
{
    return text.isEmpty() ? stored + QStringLiteral(" (n'existe plus)") : text;
}

// Properties belong to the box and outlast a clear of its list, whereas the item roles above go
// with the entries.
const char *const kKeptProperty = "qxStoredChoiceKept";
const char *const kWatchedProperty = "qxStoredChoiceWatched";

const QString kGoneTip = QStringLiteral("Cet élément n'existe plus");

QBrush goneBrush() { return QApplication::palette().brush(QPalette::Disabled, QPalette::Text); }

} // namespace

void Missing::add(const QString &field, const QString &stored)
{
    // The finished line is what gets compared, so the same field and value reported twice is told
    // once, while two fields missing the same value give two lines.
    const QString line = QStringLiteral("- ") + field + QStringLiteral(" : ") + stored;
    if (!m_lines.contains(line))
        m_lines << line;
}

QString Missing::text() const
{
    if (m_lines.isEmpty())
        return QString();
    const QString head = m_lines.size() == 1 ? QStringLiteral("Cet élément enregistré n'existe plus :")
                                             : QStringLiteral("Ces éléments enregistrés n'existent plus :");
    return head + QLatin1Char('\n') + m_lines.join(QLatin1Char('\n'));
}

void Missing::tell()
{
    if (m_lines.isEmpty())
        return;
    // The text is built before the lines are cleared, since it reads them, and they are cleared
    // before the message shows, so that a tell reached meanwhile has nothing to repeat.
    const QString message = text();
    m_lines.clear();
    Msg::MsgBox(message, Msg::Ok | Msg::Exclamation, QStringLiteral("Disparition"));
}

int Find(const QStringList &values, const QString &stored, Qt::CaseSensitivity cs, const QVector<int> &ranks)
{
    // A case-sensitive search takes the first exact match and does not look at the ranks.
    if (cs == Qt::CaseSensitive)
        return values.indexOf(stored);
    // The database's rule, as the reads of a code's row follow it.
    CodeRows::Lookup<int> entries;
    // ranks may be shorter than values: value(i) gives 0 past its end.
    for (int i = 0; i < values.size(); ++i)
        entries.add(values.at(i), ranks.value(i), i);
    return entries.value(stored, -1);
}

void SetRank(QComboBox *box, int index, int rank) { box->setItemData(index, rank, RankRole); }

QVector<int> Ranks(const QComboBox *box)
{
    QVector<int> out;
    out.reserve(box->count());
    // An entry that SetRank never touched has no data under the role, which reads as 0.
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i, RankRole).toInt();
    return out;
}

namespace {
// Chooses the entry of stored, -1 (the box unchanged) when there is none.
int choose(QComboBox *box, const QStringList &values, const QString &stored, Qt::CaseSensitivity cs)
{
    const int at = Find(values, stored, cs, Ranks(box));
    // values may be longer than the box; a match past the last entry counts as none.
    if (at < 0 || at >= box->count())
        return -1;
    // Cleared here as well as by the connection made in Select, which does not run while the box's
    // signals are blocked. A value left behind would come back from Kept once the box shows no
    // entry again.
    box->setProperty(kKeptProperty, QVariant());
    box->setCurrentIndex(at);
    // Every entry is rewritten, so that one entry at most carries a stored spelling and none is
    // left from an earlier choice. With entry "AB" and stored "ab", the entry gets "ab"; with
    // stored "AB" it gets nothing.
    for (int i = 0; i < box->count(); ++i)
        box->setItemData(i, i == at && values.at(at) != stored ? QVariant(stored) : QVariant(), StoredAsRole);
    return at;
}
} // namespace

int Select(QComboBox *box, const QStringList &values, const QString &stored, Missing *missing, const QString &field,
           Qt::CaseSensitivity cs, const QString &shown)
{
    const int at = choose(box, values, stored, cs);
    if (at >= 0)
        return at;
    box->setCurrentIndex(-1);
    box->setProperty(kKeptProperty, stored);
    // Once an entry is chosen the kept value is given up for good.
    if (!box->property(kWatchedProperty).toBool()) {
        // The property keeps repeated calls from connecting again. An index of -1 is ignored, so
        // clearing the list does not lose the kept value; but the first entry added to an empty,
        // non-editable box becomes current and does drop it, which is what Held is there to
        // bridge.
        box->setProperty(kWatchedProperty, true);
        QObject::connect(box, qOverload<int>(&QComboBox::currentIndexChanged), box, [box](int i) {
            if (i >= 0)
                box->setProperty(kKeptProperty, QVariant());
        });
    }
    if (missing)
        missing->add(field, shown.isEmpty() ? stored : shown);
    return -1;
}

QString Kept(const QComboBox *box)
{
    // A chosen entry wins over the property, even if the property is still set.
    if (!box || box->currentIndex() >= 0)
        return QString();
    const QVariant kept = box->property(kKeptProperty);
    return kept.isValid() ? kept.toString() : QString();
}

// A kept empty string does not count as a value here, although Value gives it back.
bool HasValue(const QComboBox *box) { return box && (box->currentIndex() >= 1 || !Kept(box).isEmpty()); }

int Choose(QComboBox *box, const QStringList &values, const QString &code) { return choose(box, values, code, Qt::CaseInsensitive); }

QString EntryValue(const QComboBox *box, const QStringList &values, int i)
{
    // The role is tested for validity, not for text, so a stored empty string is still returned.
    // Without the role, an i outside values gives an empty string.
    const QVariant storedAs = box->itemData(i, StoredAsRole);
    return storedAs.isValid() ? storedAs.toString() : values.value(i);
}

QString Value(const QComboBox *box, const QStringList &values, const QString &none)
{
    const int at = box->currentIndex();
    if (at >= 0)
        return at < values.size() ? EntryValue(box, values, at) : none;
    // The test is isNull, not isEmpty: a stored empty string that was kept is written back as it
    // was, and only a box that keeps nothing gives none.
    const QString kept = Kept(box);
    return kept.isNull() ? none : kept;
}

Held::Held(const QComboBox *box, const QStringList &values)
{
    // An entry past the end of values holds nothing: Kept gives a null string while any entry is
    // chosen.
    const int at = box->currentIndex();
    if (at >= 0 && at < values.size()) {
        m_value = EntryValue(box, values, at);
        m_text = box->itemText(at);
        return;
    }
    m_value = Kept(box);
    m_kept = !m_value.isNull();
}

Held::Held(const QComboBox *box, const QStringList &values, const QString &stored) : Held(box, values)
{
    // Tells a null stored, meaning a record not stored yet, from the other constructor, where
    // nothing is known of the record.
    m_storedKnown = true;
    m_stored = stored;
}

int Held::restore(QComboBox *box, const QStringList &values, const QString &field, Qt::CaseSensitivity cs, const QString &picked,
                  Missing *missing) const
{
    // A picked value that the list lacks is passed over, and the held value is tried instead. One
    // that is found cannot go missing, hence the nullptr.
    if (!picked.isEmpty()) {
        const int at = Find(values, picked, cs, Ranks(box));
        if (at >= 0 && at < box->count())
            return Select(box, values, picked, nullptr, field, cs);
    }
    if (m_value.isNull())
        return box->currentIndex();
    // With "A" stored and "B" chosen in the window, a list that lost "B" leaves the fill's choice
    // alone. Had "B" been the stored value, Find would give 0 and Select below would keep and name
    // it.
    if (!m_kept && m_storedKnown && (m_stored.isNull() || Find({m_stored}, m_value, cs) != 0)
        && Find(values, m_value, cs, Ranks(box)) < 0)
        return box->currentIndex();
    // own is filled only when the caller gave no list and the value was not already kept;
    // otherwise it stays empty and its tell does nothing.
    Missing own;
    Missing *said = m_kept ? nullptr : missing ? missing : &own;
    const int at = Select(box, values, m_value, said, field, cs, m_kept ? QString() : m_text);
    own.tell();
    return at;
}

QStringList Positions(int count)
{
    // A count of 3 gives "0", "1", "2"; zero or less gives an empty list.
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::number(i);
    return out;
}

QStringList ItemTexts(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList ItemData(const QComboBox *box, int role)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i, role).toString();
    return out;
}

QString NumberText(qint64 number) { return QStringLiteral("n° ") + QString::number(number); }

QString FieldName(const QString &caption)
{
    // "Secteur :" loses its colon and becomes "Secteur ", hence the second trim. Only one colon is
    // taken off.
    QString name = caption.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

void MarkGone(QTreeWidgetItem *row, int column, const QString &stored, const QString &text)
{
    row->setText(column, goneText(stored, text));
    row->setToolTip(column, kGoneTip);
    QFont f = row->font(column);
    f.setItalic(true);
    // The whole row is greyed, and each column takes the font of the marked one, in italics.
    for (int c = 0; c < qMax(1, row->columnCount()); ++c) {
        row->setFont(c, f);
        row->setForeground(c, goneBrush());
    }
    // Kept in column 0 whichever column shows the text, because IsGone and GoneValue look there.
    row->setData(0, GoneRole, stored);
}

void MarkGone(QListWidgetItem *row, const QString &stored, const QString &text)
{
    row->setText(goneText(stored, text));
    row->setToolTip(kGoneTip);
    QFont f = row->font();
    f.setItalic(true);
    row->setFont(f);
    row->setForeground(goneBrush());
    row->setData(GoneRole, stored);
}

// Validity is what marks the row, so one whose stored value is an empty string still counts as
// gone. A null row does not.
bool IsGone(const QTreeWidgetItem *row) { return row && row->data(0, GoneRole).isValid(); }
bool IsGone(const QListWidgetItem *row) { return row && row->data(GoneRole).isValid(); }

QString GoneValue(const QTreeWidgetItem *row) { return row ? row->data(0, GoneRole).toString() : QString(); }

} // namespace StoredChoice

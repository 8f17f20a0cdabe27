// The task window's dates, times and counts, its time slices and its predefined time entries.
// Every box that the program fills has its changed flag cleared, so that the counts are
// recomputed only from what the user edits (or by a spin step).

#include "tasks/gestaches.h"

#include "core/clock.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "planning/periodicity/periodicity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

// Minutes of an "hh" and "mm" pair, as the slice and period checks compare them.
int clockOf(const QLineEdit *h, const QLineEdit *m)
{
    // toInt() gives 0 for a text without digits, so an empty box counts as 0; "14" and "30" give
    // 14 * 60 + 30 = 870.
    return General::KeepDigits(h->text()).toInt() * 60 + General::KeepDigits(m->text()).toInt();
}

// The texts are joined as they stand, without padding. ListView1_DblClick cuts such a text at
// fixed places, so the hour box must hold two digits by the time a row is written.
QString timeText(const QLineEdit *h, const QLineEdit *m) { return h->text() + QLatin1Char(':') + m->text(); }

} // namespace

// The flag is cleared after the text is written, so that a flag raised by the write itself does
// not survive.
void GesTaches::setBoxText(QLineEdit *box, const QString &text)
{
    box->setText(text);
    m_changed[box] = false;
}

// For use after a batch of setText calls, for the same reason as in setBoxText: cleared earlier,
// the flags could be raised again by the fills.
void GesTaches::clearChangedFlags(std::initializer_list<QLineEdit *> boxes)
{
    for (QLineEdit *b : boxes)
        m_changed[b] = false;
}

// The link handling is asked first, then the cost handling; the first that takes the event ends
// it. The focus steps below consume nothing, so the boxes still get their normal focus handling.
bool GesTaches::eventFilter(QObject *o, QEvent *e)
{
    if (linkEvent(o, e) || costEvent(o, e))
        return true;
    if (e->type() == QEvent::FocusIn) {
        // One flag for all the spin buttons: the kind of time box entered last.
        for (int i = 0; i < 4; ++i) {
            // Remembered for VscrollHeure_Change: clicking a spin button tells which pair to step,
            // not whether its hours or its minutes are meant.
            if (o == TxtHeures[size_t(i)])
                SpinOnMinutes = false;
            else if (o == TxtMinutes[size_t(i)])
                SpinOnMinutes = true;
        }
        if (o == DateEffect && DateEffect->text().isEmpty() && CheckEffect->isChecked())
            DateEffect->setText(Periodicity::FormatDisplayDate(Clock::today()));
    }
    if (o == ListView1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            // Return loads the current slice as a double click does. The key is consumed because
            // QDialog would otherwise take it for its default button.
            ListView1_DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// --- Counts --------------------------------------------------------------------------------

void GesTaches::RefreshCounts(int group)
{
    // The four time boxes form two pairs: 0 and 1 are the start and end of the single period, 2
    // and 3 those of the slice entry. Group 1 thus reads boxes 2 and 3.
    const int a = group == 0 ? 0 : 2;
    QLineEdit *start = group == 0 ? DtDebut : DtDebFract;
    QLineEdit *end = group == 0 ? DtFin : DtFinFract;
    const QString st = timeText(TxtHeures[size_t(a)], TxtMinutes[size_t(a)]);
    const QString et = timeText(TxtHeures[size_t(a + 1)], TxtMinutes[size_t(a + 1)]);
    // Both counts are overwritten, a typed one included, which is why the callers come here only
    // after a real change of a date or a time.
    NbJours[size_t(group)]->setText(Tasks::PeriodDays(Hours, start->text(), st, end->text(), et));
    NbHeures[size_t(group)]->setText(Tasks::PeriodHours(Hours, start->text(), st, end->text(), et));
}

// The text is completed before the flag is tested, so the counts are computed from the completed
// date. The flag is cleared last: leaving the box again without an edit keeps a typed count.
void GesTaches::DateBox_Validate(QLineEdit *box)
{
    const QString completed = General::CompleteDateText(box->text(), 1);
    if (completed != box->text())
        box->setText(completed);
    if (changed(box))
        RefreshCounts(box == DtDebut || box == DtFin ? 0 : 1);
    m_changed[box] = false;
}

// Same order as DateBox_Validate: bound the text, refresh if changed, clear the flag. Indexes 0
// and 1 refresh the single period's counts, 2 and 3 the slice's.
void GesTaches::TimeBox_Validate(int index, bool minutes)
{
    QLineEdit *box = minutes ? TxtMinutes[size_t(index)] : TxtHeures[size_t(index)];
    const QString bounded = General::BoundTimeText(box->text(), !minutes);
    if (bounded != box->text())
        box->setText(bounded);
    if (changed(box))
        RefreshCounts(index < 2 ? 0 : 1);
    m_changed[box] = false;
}

void GesTaches::CountBox_Validate(QLineEdit *box)
{
    // A typed count stands until a date or a time of its group changes.
    box->setText(General::FormatDecimalText(2, box->text()));
}

// The scroll bar serves as a pair of buttons resting at 1: value 0 steps one way and any value but
// 1 the other way.
void GesTaches::VscrollHeure_Change(int index, int value)
{
    if (value == 1)
        return;
    QLineEdit *target = SpinOnMinutes ? TxtMinutes[size_t(index)] : TxtHeures[size_t(index)];
    target->setText(General::StepTimeText(target->text(), !SpinOnMinutes, value == 0));
    // The counts are refreshed directly below, so the flags go down; otherwise leaving the box
    // would compute them again over a count typed in between.
    clearChangedFlags({TxtHeures[size_t(index)], TxtMinutes[size_t(index)]});
    // Back to rest, so that the next click moves the bar again. Should this call come back here,
    // it carries 1 and ends at the first test.
    VscrollHeure[size_t(index)]->setValue(1);
    RefreshCounts(index < 2 ? 0 : 1);
}

// --- Time slices ---------------------------------------------------------------------------

void GesTaches::ClearSliceEntry()
{
    DtDebFract->clear();
    DtFinFract->clear();
    // The times go to "00" rather than empty, so an untouched entry reads as "00:00".
    for (QLineEdit *t : {TxtHeures[3], TxtMinutes[3], TxtHeures[2], TxtMinutes[2]})
        t->setText(QStringLiteral("00"));
    NbJours[1]->clear();
    NbHeures[1]->clear();
    clearChangedFlags({DtDebFract, DtFinFract, TxtHeures[2], TxtMinutes[2], TxtHeures[3], TxtMinutes[3]});
    // RgFract holds the 1-based position of the loaded row. Empty, it reads as 0, and
    // Valid_Fract_Click then adds a row instead of replacing one.
    RgFract->clear();
    Supp_Fract->setEnabled(false);
}

// Box 0 stands for the split into slices, box 1 for the single period. Going back to the single
// period leaves the rows of ListView1 in place, so a later split finds them again.
void GesTaches::Fractionnement_Click(int index)
{
    {
        // The two boxes always disagree.
        QCheckBox *other = Fractionnement[size_t(1 - index)];
        // Without the blocker, setting the other box could run this method for it as well.
        const QSignalBlocker quiet(other);
        other->setChecked(!Fractionnement[size_t(index)]->isChecked());
    }
    const bool split = Fractionnement[0]->isChecked();
    frm_gene[5]->setVisible(split);
    frm_gene[3]->setVisible(!split);
    ArrangeGeneralTab();
    if (!split)
        return;
    ClearSliceEntry();
    if (ListView1->topLevelItemCount() > 0)
        return;
    // The first slice starts from the single period; the user adds it with Valid_Fract.
    DtDebFract->setText(DtDebut->text());
    DtFinFract->setText(DtFin->text());
    for (int i = 0; i < 2; ++i) {
        TxtHeures[size_t(i + 2)]->setText(TxtHeures[size_t(i)]->text());
        TxtMinutes[size_t(i + 2)]->setText(TxtMinutes[size_t(i)]->text());
    }
    // The counts are copied, not computed, so a count typed for the single period carries over to
    // the slice.
    NbJours[1]->setText(NbJours[0]->text());
    NbHeures[1]->setText(NbHeures[0]->text());
    clearChangedFlags({DtDebFract, DtFinFract, TxtHeures[2], TxtMinutes[2], TxtHeures[3], TxtMinutes[3]});
}

// Columns 0 to 3 hold start date, start time, end date and end time, 4 and 5 the days and hours. A
// time "08:30" is cut into "08" (from 0) and "30" (from 3).
void GesTaches::ListView1_DblClick()
{
    QTreeWidgetItem *row = ListView1->currentItem();
    if (!row)
        return;
    DtDebFract->setText(row->text(0));
    TxtHeures[2]->setText(row->text(1).mid(0, 2));
    TxtMinutes[2]->setText(row->text(1).mid(3, 2));
    DtFinFract->setText(row->text(2));
    TxtHeures[3]->setText(row->text(3).mid(0, 2));
    TxtMinutes[3]->setText(row->text(3).mid(3, 2));
    // Taken from the row rather than recomputed: a count typed for this slice must survive being
    // loaded. The cleared flags below protect it until a date or time is edited.
    NbJours[1]->setText(General::FormatDecimalText(2, row->text(4)));
    NbHeures[1]->setText(General::FormatDecimalText(2, row->text(5)));
    RgFract->setText(QString::number(ListView1->indexOfTopLevelItem(row) + 1));
    Supp_Fract->setEnabled(true);
    clearChangedFlags({DtDebFract, DtFinFract, TxtHeures[2], TxtMinutes[2], TxtHeures[3], TxtMinutes[3]});
    DtDebFract->setFocus();
}

// The checks run before the list is touched, so a refusal leaves both the rows and the typed entry
// as they were. The counts are not checked.
void GesTaches::Valid_Fract_Click()
{
    auto refuse = [](const QString &text, const QString &title) {
        Msg::MsgBox(text, Msg::Ok | Msg::Exclamation, title);
    };
    if (DtDebFract->text().isEmpty() || DtFinFract->text().isEmpty())
        return refuse(QStringLiteral("Vous n'avez pas renseigné toutes les dates"), QStringLiteral("Incomplet"));
    const QDate from = General::ParseDayFirstDate(DtDebFract->text());
    const QDate to = General::ParseDayFirstDate(DtFinFract->text());
    if (to < from)
        return refuse(QStringLiteral("La date de début est supérieure à la date de fin !"), QStringLiteral("Incohérence"));
    // The times matter only when both dates are the same text. Equal times are refused too: 08:00
    // to 08:00 compares 480 with 480.
    if (DtDebFract->text() == DtFinFract->text() && clockOf(TxtHeures[2], TxtMinutes[2]) >= clockOf(TxtHeures[3], TxtMinutes[3]))
        return refuse(QStringLiteral("L'heure de départ est supérieure à l'heure de fin !"), QStringLiteral("Incohérence"));
    const QString start = timeText(TxtHeures[2], TxtMinutes[2]), end = timeText(TxtHeures[3], TxtMinutes[3]);
    const int loaded = RgFract->text().toInt();
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *r = ListView1->topLevelItem(i);
        // The loaded row is left out of the comparison, or saving it with only its counts changed
        // would be refused as its own duplicate.
        if (i + 1 != loaded && r->text(0) == DtDebFract->text() && r->text(1) == start && r->text(2) == DtFinFract->text()
            && r->text(3) == end)
            return refuse(QStringLiteral("La tranche que vous tentez de créer existe déjà !"), QStringLiteral("Doublon"));
    }
    QTreeWidgetItem *row = nullptr;
    if (loaded >= 1 && loaded <= ListView1->topLevelItemCount()) {
        row = ListView1->topLevelItem(loaded - 1);
    } else {
        row = new QTreeWidgetItem(ListView1);
        // The counter rises before use: at 2, the new row gets "C3". A replaced row keeps the key
        // it had, and deleting a row does not give its key back.
        row->setData(0, Qt::UserRole, QStringLiteral("C%1").arg(++SliceKeyCounter));
        row->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    }
    row->setText(0, DtDebFract->text());
    row->setText(1, start);
    row->setText(2, DtFinFract->text());
    row->setText(3, end);
    row->setText(4, General::FormatDecimalText(2, NbJours[1]->text()));
    row->setText(5, General::FormatDecimalText(2, NbHeures[1]->text()));
    ClearSliceEntry();
}

// The row deleted is the one loaded in the entry, not the one currently selected in the list,
// which may differ.
void GesTaches::Supp_Fract_Click()
{
    const int loaded = RgFract->text().toInt();
    if (RgFract->text().isEmpty())
        return;
    if (Msg::MsgBox(QStringLiteral("Etes vous sûr de vouloir supprimer cette tranche ?"), Msg::YesNo | Msg::Question | Msg::Default2,
                    QStringLiteral("Confirmation")) != Msg::ResYes)
        return;
    // takeTopLevelItem detaches the row and hands it to the caller, so it must be deleted here.
    // The range test covers a position that no longer fits the list.
    if (loaded >= 1 && loaded <= ListView1->topLevelItemCount())
        delete ListView1->takeTopLevelItem(loaded - 1);
    ClearSliceEntry();
}

// A loaded row keeps its stored values; only the entry and its link to that row are dropped.
void GesTaches::Aba_Fract_Click() { ClearSliceEntry(); }

// --- Predefined time entries -----------------------------------------------------------------

bool GesTaches::FillPredefinedHours()
{
    // Clearing and filling move the combo's current entry; the flag makes LibHorPredef_Click
    // ignore that. It must come down on both ways out.
    FillingPredefinedHours = true;
    LibHorPredef->clear();
    CodeHorPredef->clear();
    // The two lists are matched by position, so entry 0, the neutral one, needs its line in both.
    LibHorPredef->addItem(QStringLiteral("/"));
    CodeHorPredef->addItem(QStringLiteral("0"));
    QVector<Tasks::PredefinedSlot> entries;
    if (!Tasks::ReadPredefinedSlots(entries)) {
        FillingPredefinedHours = false;
        return false;
    }
    for (const Tasks::PredefinedSlot &s : entries) {
        LibHorPredef->addItem(s.label);
        CodeHorPredef->addItem(QString::number(s.number));
    }
    FillingPredefinedHours = false;
    LibHorPredef->setCurrentIndex(0);
    return true;
}

void GesTaches::ChkHorPredef_Click() { LibHorPredef->setVisible(ChkHorPredef->isChecked()); }

// Copies the chosen entry's times into the single period and derives its end date from the start
// date. Entry 0 and calls made during a fill do nothing.
void GesTaches::LibHorPredef_Click()
{
    const int entry = LibHorPredef->currentIndex();
    if (entry <= 0 || FillingPredefinedHours || !CodeHorPredef->item(entry))
        return;
    Tasks::SlotTimes times;
    switch (Tasks::ReadPredefinedSlot(CodeHorPredef->item(entry)->text().toLongLong(), times)) {
    case Tasks::SlotRead::Failed:
        return;
    case Tasks::SlotRead::Missing:
        Msg::MsgBox(QStringLiteral("Cet horaire n'est plus défini"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        // The entry was deleted since the lists were filled, so they are read again; if even that
        // fails, the window closes.
        if (!FillPredefinedHours())
            unload();
        return;
    case Tasks::SlotRead::Found:
        break;
    }
    // "8" becomes "08" and an empty part "00", so the boxes get two digits.
    auto pad = [](const QString &t) { return t.size() >= 2 ? t : QString(2 - t.size(), QLatin1Char('0')) + t; };
    const Tasks::SlotEnd end = Tasks::SlotEndOf(times);
    TxtHeures[0]->setText(pad(times.hordeb.mid(0, 2)));
    TxtMinutes[0]->setText(pad(times.hordeb.mid(3, 2)));
    TxtHeures[1]->setText(pad(end.time.mid(0, 2)));
    TxtMinutes[1]->setText(pad(end.time.mid(3, 2)));
    // The slot ends on a later day: with days at 1, a start on 31/01 gives an end on 01/02. A
    // start date that can't be read leaves the end date alone.
    if (end.days > 0) {
        DtDebut->setText(General::CompleteDateText(DtDebut->text(), 1));
        const QDate start = Periodicity::ParseDisplayDate(DtDebut->text());
        if (start.isValid())
            DtFin->setText(Periodicity::FormatDisplayDate(start.addDays(end.days)));
    } else {
        DtFin->setText(DtDebut->text());
    }
    // One raised flag: the six boxes are cleaned and the counts refreshed once.
    clearChangedFlags({TxtHeures[0], TxtHeures[1], TxtMinutes[0], TxtMinutes[1], DtDebut, DtFin});
    m_changed[TxtHeures[0]] = true;
    // The six texts are in place by now, so the refresh run by this first call already sees the
    // new end as well as the new start.
    TimeBox_Validate(0, false);
    TimeBox_Validate(1, false);
    TimeBox_Validate(0, true);
    TimeBox_Validate(1, true);
    DateBox_Validate(DtDebut);
    DateBox_Validate(DtFin);
}

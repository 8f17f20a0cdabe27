/*
 * Builds and handles a time of day kept as two separate texts, hours and minutes. MakeTimeField()
 * creates the widgets under one frame and returns their pointers; it connects nothing to the
 * spinner, so the owning window has to call step() itself.
 */
#include "resources/worktime/timefield.h"

#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace WorkTime {

QString TimeField::text() const { return hours->text() + QLatin1Char(':') + minutes->text(); }

void TimeField::setText(const QString &hhmm)
{
    // Cut at fixed places: "08:30" gives "08" and "30", and the third character is skipped
    // whatever it is.
    hours->setText(hhmm.mid(0, 2));
    minutes->setText(hhmm.mid(3, 2));
}

bool TimeField::bound(QLineEdit *box, bool isHours)
{
    const QString t = General::BoundTimeText(box->text(), isHours);
    // An unchanged text is not set again, since setText() would move the cursor to the end.
    if (t == box->text())
        return false;
    box->setText(t);
    return true;
}

void TimeField::boundBoth()
{
    bound(hours, true);
    bound(minutes, false);
}

void TimeField::step(QLineEdit *box, bool isHours, int value)
{
    // 1 is the resting place, so putting the spinner back there does not count as a step.
    if (value == 1)
        return;
    box->setText(General::StepTimeText(box->text(), isHours, value == 0));
}

TimeField MakeTimeField(QWidget *parent, int index)
{
    TimeField f;
    f.frame = new QWidget(parent);
    General::NameArrayElement(f.frame, QStringLiteral("PicHeure"), index);
    auto box = [&](const QString &array) {
        auto *e = new QLineEdit(QStringLiteral("00"), f.frame);
        General::NameArrayElement(e, array, index);
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        FormBehaviour::installSelectAllOnEntry(e);
        return e;
    };
    f.hours = box(QStringLiteral("TxtHeures"));
    f.minutes = box(QStringLiteral("TxtMinutes"));
    f.spin = new QScrollBar(Qt::Vertical, f.frame);
    General::NameArrayElement(f.spin, QStringLiteral("VscrollHeure"), index);
    f.spin->setRange(0, 2);
    f.spin->setPageStep(1);
    // Resting in the middle of 0 to 2 leaves room for a move either way.
    f.spin->setValue(1);
    f.spin->setFixedSize(16, f.hours->sizeHint().height());
    auto *colon = new QLabel(QStringLiteral(":"), f.frame);
    General::NameArrayElement(colon, QStringLiteral("Lbl_Tiret"), index);
    auto *row = new QHBoxLayout(f.frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(f.hours);
    row->addWidget(colon);
    row->addWidget(f.minutes);
    row->addWidget(f.spin);
    row->addStretch();
    return f;
}

} // namespace WorkTime

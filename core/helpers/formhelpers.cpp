/*
 * Small operations on widgets that windows share: selecting text, copying a list's header, naming
 * array elements and sizing a status bar. Each acts directly on the widgets it is given, keeps
 * nothing, and does nothing for a null pointer.
 */
#include "core/helpers/general.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QTreeWidget>

namespace General {

void SelectAllText(QWidget *textBox)
{
    if (auto *e = qobject_cast<QLineEdit *>(textBox))
        e->selectAll();
    else if (auto *c = qobject_cast<QComboBox *>(textBox)) {
        // A combo box that is not editable has no line edit.
        if (c->lineEdit())
            c->lineEdit()->selectAll();
    } else if (auto *s = qobject_cast<QAbstractSpinBox *>(textBox))
        s->selectAll();
    else if (auto *t = qobject_cast<QTextEdit *>(textBox))
        t->selectAll();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(textBox))
        p->selectAll();
}

void CopyListViewLayout(const QTreeWidget *source, QTreeWidget *target)
{
    if (!source || !target)
        return;
    // Geometry is relative to the parent, so the place matches on screen only when both lists have
    // the same parent position.
    target->setGeometry(source->geometry());
    const QTreeWidgetItem *from = source->headerItem();
    const int count = from ? source->columnCount() : 0;
    // Set before the header is filled, and it drops surplus columns of target; a source without a
    // header leaves none.
    target->setColumnCount(count);
    QTreeWidgetItem *to = target->headerItem();
    for (int i = 0; i < count; ++i) {
        to->setText(i, from->text(i));
        to->setTextAlignment(i, Qt::Alignment(from->textAlignment(i)));
        to->setData(i, Qt::UserRole, QStringLiteral("Col%1").arg(i + 1));
        target->setColumnWidth(i, source->columnWidth(i));
    }
}

void NameArrayElement(QObject *control, const QString &arrayName, int index)
{
    if (!control)
        return;
    control->setObjectName(arrayName + QLatin1Char('_') + QString::number(index));
    control->setProperty(ControlIndexProperty, index);
}

void MakeStatusBarReadable(QStatusBar *bar)
{
    if (!bar)
        return;
    const int line = bar->fontMetrics().height();
    // Reaches labels at any depth, but only those present now; a panel added later needs another
    // call.
    for (QLabel *panel : bar->findChildren<QLabel *>()) {
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        panel->setMinimumHeight(line + 4);
    }
    bar->setMinimumHeight(line + 8);
}

} // namespace General

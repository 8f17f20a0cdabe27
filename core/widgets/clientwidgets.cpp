#include "core/widgets/clientwidgets.h"

#include "core/db/textorder.h"
#include "core/helpers/boardsettings.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace ClientWidgets {

QTreeWidget *ReportList(QWidget *parent, const QString &name, const QStringList &titles)
{
    auto *l = new QTreeWidget(parent);
    l->setObjectName(name);
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setAllColumnsShowFocus(true);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setHeaderLabels(titles);
    l->header()->setSectionsMovable(false);
    return l;
}

bool TextOrderRow::operator<(const QTreeWidgetItem &other) const
{
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return Db::compareTexts(text(column), other.text(column)) < 0;
}

QTreeWidgetItem *AddRow(QTreeWidget *list, const QStringList &texts)
{
    auto *it = new TextOrderRow(list, texts);
    it->setData(0, Qt::UserRole, QStringLiteral("C") + QString::number(list->topLevelItemCount()));
    return it;
}

QString RowKey(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

QTreeWidgetItem *NeighbourRow(QTreeWidgetItem *item, int step)
{
    QTreeWidget *list = item->treeWidget();
    const int to = list->indexOfTopLevelItem(item) + step;
    return to >= 0 && to < list->topLevelItemCount() ? list->topLevelItem(to) : nullptr;
}

void ExchangeRowNumbers(QTreeWidgetItem *a, QTreeWidgetItem *b, int column, int role)
{
    const QString n = b->text(column);
    const QVariant stored = b->data(column, role);
    b->setText(column, a->text(column));
    b->setData(column, role, a->data(column, role));
    a->setText(column, n);
    a->setData(column, role, stored);
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &caption, const QString &tip)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

QLabel *Label(QWidget *parent, const QString &name, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

ColourBox::ColourBox(QWidget *parent, const QString &name, const QString &tip) : QFrame(parent)
{
    setObjectName(name);
    setToolTip(tip);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(40, 22);
    setValue(0);
}

void ColourBox::setValue(qint32 value)
{
    m_value = value;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Board::colourFromLong(value));
    setPalette(pal);
    update();
}

ColourBox::Chooser &ColourBox::chooser()
{
    static Chooser c;
    return c;
}

void ColourBox::choose()
{
    const QColor initial = Board::colourFromLong(m_value);
    const QColor picked = chooser() ? chooser()(initial, this)
                                    : QColorDialog::getColor(initial, window(), QString(), QColorDialog::DontUseNativeDialog);
    if (!picked.isValid())
        return;
    setValue(Board::longFromColour(picked));
    emit changed();
}

void ColourBox::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && isEnabled()) {
        setFocus(Qt::MouseFocusReason);
        choose();
        e->accept();
        return;
    }
    QFrame::mousePressEvent(e);
}

void ColourBox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space) {
        choose();
        return;
    }
    QFrame::keyPressEvent(e);
}

} // namespace ClientWidgets

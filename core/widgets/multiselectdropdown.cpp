/*
 * Builds the box's controls, opens and closes its list, and turns the user's ticks into a
 * changed() signal. ListCombo and ListCodeCombo run in parallel: entry k of one belongs to code k
 * of the other, with the all entry at 0. CheckCombo and entry 0 mirror each other through
 * CheckCombo_Click and ListCombo_Click. Filling is raised around ticks set by code, because the
 * list's itemChanged fires for those as well.
 */
#include "core/widgets/multiselectdropdown.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>

MultiSelectDropDown::MultiSelectDropDown(QWidget *parent, int index, int width, int height, int listHeight)
    : QObject(parent)
{
    const QString n = QString::number(index);
    PicCombo = new QFrame(parent);
    PicCombo->setObjectName(QStringLiteral("PicCombo_") + n);
    PicCombo->setFrameShape(QFrame::StyledPanel);
    PicCombo->setFixedSize(width, height);
    CheckCombo = new QCheckBox(PicCombo);
    CheckCombo->setObjectName(QStringLiteral("CheckCombo_") + n);
    CheckCombo->setGeometry(1, 0, 16, height);
    LblCombo = new QLabel(PicCombo);
    LblCombo->setObjectName(QStringLiteral("LblCombo_") + n);
    LblCombo->setTextFormat(Qt::PlainText);
    LblCombo->setGeometry(19, 1, width - 21, height - 2);
    BtnCombo = new QToolButton(parent);
    BtnCombo->setObjectName(QStringLiteral("BtnCombo_") + n);
    BtnCombo->setArrowType(Qt::DownArrow);
    BtnCombo->setFixedSize(height - 2, height - 2);
    ListCombo = new QListWidget(parent);
    ListCombo->setObjectName(QStringLiteral("ListCombo_") + n);
    ListCombo->setFixedHeight(listHeight);
    MinListHeight = listHeight;
    ListCombo->hide();

    connect(BtnCombo, &QToolButton::clicked, this, &MultiSelectDropDown::toggle);
    connect(CheckCombo, &QCheckBox::clicked, this, &MultiSelectDropDown::CheckCombo_Click);
    connect(ListCombo, &QListWidget::itemChanged, this, [this](QListWidgetItem *) { ListCombo_Click(); });
    PicCombo->installEventFilter(this);
    LblCombo->installEventFilter(this);
    ListCombo->installEventFilter(this);
}

void MultiSelectDropDown::fill(const QString &allText, const QVector<QPair<QString, QString>> &entries)
{
    Filling = true;
    ListCombo->clear();
    ListCodeCombo.clear();
    addEntry(allText, QStringLiteral("/"));
    for (const auto &e : entries)
        addEntry(e.first, e.second);
    LblCombo->setText(allText);
    ListCombo->item(0)->setCheckState(Qt::Checked);
    CheckCombo->setChecked(true);
    Filling = false;
}

// Saves and restores Filling, so it can run inside fill without ending the quiet state early, and
// alone without sending changed().
void MultiSelectDropDown::addEntry(const QString &text, const QString &code)
{
    const bool was = Filling;
    Filling = true;
    auto *item = new QListWidgetItem(text, ListCombo);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(Qt::Unchecked);
    ListCodeCombo << code;
    Filling = was;
}

bool MultiSelectDropDown::allTicked() const
{
    return ListCombo->count() == 0 || ListCombo->item(0)->checkState() == Qt::Checked;
}

// Position 0 is skipped and its tick not looked at, so allTicked has to be asked separately. With
// entries 1 and 3 ticked, the result holds these two in that order.
QVector<QPair<QString, QString>> MultiSelectDropDown::tickedEntries() const
{
    QVector<QPair<QString, QString>> out;
    for (int k = 1; k < ListCombo->count(); ++k)
        if (ListCombo->item(k)->checkState() == Qt::Checked)
            out.append(qMakePair(ListCombo->item(k)->text(), ListCodeCombo.value(k)));
    return out;
}

QVector<int> MultiSelectDropDown::tickedPositions() const
{
    QVector<int> out;
    for (int k = 1; k < ListCombo->count(); ++k)
        if (ListCombo->item(k)->checkState() == Qt::Checked)
            out << k;
    return out;
}

QStringList MultiSelectDropDown::tickedCodes() const
{
    QStringList out;
    for (const auto &e : tickedEntries())
        out << e.second;
    return out;
}

// Hidden is the list's own state: it still counts as open while its window is not visible.
bool MultiSelectDropDown::isOpen() const { return !ListCombo->isHidden(); }

void MultiSelectDropDown::closeList()
{
    if (!ListCombo->isHidden())
        ListCombo->hide();
}

void MultiSelectDropDown::toggle()
{
    // Read first, as closeOthers may close this list too, and the click would then open it again.
    const bool wasOpen = isOpen();
    if (closeOthers)
        closeOthers();
    if (wasOpen) {
        closeList();
        return;
    }
    // The list floats over the window, under its panel.
    QWidget *host = PicCombo->window();
    // As a child of the window the list is not cut off at the edge of the box's parent. setParent
    // hides it, so show() must follow.
    if (ListCombo->parentWidget() != host) {
        ListCombo->setParent(host);
        ListCombo->installEventFilter(this);
    }
    const QPoint topLeft = PicCombo->mapTo(host, QPoint(0, PicCombo->height() + ListOffset));
    // As wide as its longest entry and at least eight rows high (all of them when fewer, up to twelve).
    int longest = 0;
    for (int r = 0; r < ListCombo->count(); ++r)
        longest = qMax(longest, ListCombo->fontMetrics().horizontalAdvance(ListCombo->item(r)->text()));
    const int rowHeight = ListCombo->count() > 0 ? ListCombo->sizeHintForRow(0) : ListCombo->fontMetrics().height();
    // Twenty entries give 12 rows and room for a scroll bar. Three give 8 here, but the height
    // below counts only the 3 present, with MinListHeight as the floor.
    const int rows = qMax(8, qMin(int(ListCombo->count()), 12));
    const int frame = 2 * ListCombo->frameWidth();
    const int scroll = ListCombo->count() > rows ? ListCombo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int check = ListCombo->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 12;
    const int width = qMax(PicCombo->width(), longest + check + scroll + frame);
    const int height = qMax(MinListHeight, qMin(int(ListCombo->count()), rows) * rowHeight + frame);
    ListCombo->setFixedHeight(height);
    // Shifts left to stay inside the window: left 600 and width 300 in a window 800 wide gives
    // 500. A list wider than the window starts at 0.
    ListCombo->setGeometry(qMax(0, qMin(topLeft.x(), host->width() - width)), topLeft.y(), width, height);
    ListCombo->show();
    ListCombo->raise();
    ListCombo->setFocus();
}

void MultiSelectDropDown::CheckCombo_Click()
{
    if (!idle())
        return;
    if (ListCombo->count() > 0) {
        // Without this the item's change would reach ListCombo_Click and changed() would go out
        // twice.
        Filling = true;
        ListCombo->item(0)->setCheckState(CheckCombo->isChecked() ? Qt::Checked : Qt::Unchecked);
        Filling = false;
    }
    emit changed();
}

void MultiSelectDropDown::ListCombo_Click()
{
    if (!idle())
        return;
    // The check box is connected by clicked, which setChecked does not send, so this does not loop
    // back.
    CheckCombo->setChecked(allTicked());
    emit changed();
}

bool MultiSelectDropDown::eventFilter(QObject *o, QEvent *e)
{
    if ((o == PicCombo || o == LblCombo) && e->type() == QEvent::MouseButtonPress) {
        toggle();
        // Consumed, because a press the caption ignores passes on to the panel and would toggle
        // the list twice.
        return true;
    }
    if (o == ListCombo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        if (closeOthers)
            closeOthers();
        closeList();
        BtnCombo->setFocus();
        return true;
    }
    return QObject::eventFilter(o, e);
}

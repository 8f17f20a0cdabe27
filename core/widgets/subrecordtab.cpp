/*
 * Keeps one tab's list of sub-records and its editor in step while rows are opened, moved and
 * deleted. Refresh is the centre: it empties the editor, refills the list and marks the row noted
 * in SelectedRank again; moving, deleting, cancelling and a failed read go through it. When it
 * fails, the host's closeAfterFailure is called. A row carries its rank as the text of RankColumn
 * and its stored order under HierarRole in the same column. List must exist before watchList or
 * buildToolButtons runs.
 */
#include "core/widgets/subrecordtab.h"

#include "core/widgets/clientwidgets.h"
#include "core/clock.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int HierarRole = Qt::UserRole + 1;

// A tool button with a picture; a click takes the focus, so that the box being left is
// checked first.
QToolButton *toolButton(QWidget *parent, const QString &name, QStyle::StandardPixmap pic, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(pic));
    b->setIconSize(QSize(20, 20));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}
} // namespace

SubRecordTab::SubRecordTab(QWidget *window, Host host, int tab, QWidget *listFrame, QWidget *editorFrame, int rankColumn)
    : QObject(window), TabIndex(tab), RankColumn(rankColumn), ListFrame(listFrame), EditorFrame(editorFrame), m_host(std::move(host))
{
}

qint64 SubRecordTab::RecordNumber() const { return m_host.recordNumber(); }

bool SubRecordTab::IsCurrentTab() const { return m_host.tabs->currentIndex() == TabIndex; }

qint64 SubRecordTab::RowRank(const QTreeWidgetItem *item, int rankColumn)
{
    return item ? General::KeepDigits(item->text(rankColumn)).toLongLong() : 0;
}

QTreeWidgetItem *SubRecordTab::AddListRow(const QStringList &texts, qint64 rank, qint64 hierar)
{
    auto *it = new QTreeWidgetItem(List, texts);
    // The item is already in the list here, so the count includes it and the first row gets C1.
    it->setData(0, Qt::UserRole, QStringLiteral("C") + QString::number(List->topLevelItemCount()));
    it->setText(RankColumn, QString::number(rank));
    it->setData(RankColumn, HierarRole, hierar);
    it->setIcon(0, Pictures::icon(Pictures::Kind::Item));
    return it;
}

QTreeWidgetItem *SubRecordTab::AddIconRow(const QStringList &texts, qint64 rank, qint64 hierar, const QIcon &icon)
{
    QStringList all = texts;
    // Pads short rows so that the rank has a place: two texts with RankColumn 3 grow to four
    // entries, the last one the rank.
    while (all.size() <= RankColumn)
        all << QString();
    all[RankColumn] = QString::number(rank);
    QTreeWidgetItem *it = ClientWidgets::AddRow(List, all);
    it->setData(RankColumn, HierarRole, hierar);
    it->setIcon(0, icon);
    return it;
}

// Hands WriteOrder the ranks in list order, with the stored order of each. Only when it succeeds
// do the rows take their positions as stored order, so 4, 9, 12 become 1, 2, 3; after a failure
// the old values stay.
void SubRecordTab::RenumberListed()
{
    QVector<qint64> ranks, stored;
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        ranks << RowRank(List->topLevelItem(i), RankColumn);
        stored << List->topLevelItem(i)->data(RankColumn, HierarRole).toLongLong();
    }
    if (WriteOrder(ranks, stored))
        for (int i = 0; i < List->topLevelItemCount(); ++i)
            List->topLevelItem(i)->setData(RankColumn, HierarRole, i + 1);
}

// Returns false only when FillList fails; the old rows and the editor's contents are gone by then,
// and the tab icon is left as it was. Without a positive record number the read is skipped and the
// list stays empty.
bool SubRecordTab::Refresh()
{
    ClearEditor();
    if (RowLabel)
        RowLabel->clear();
    DeleteButton()->setEnabled(false);
    List->clear();
    if (RecordNumber() > 0 && !FillList())
        return false;
    const bool rows = List->topLevelItemCount() > 0;
    // Focus and selection move only on the tab in front, so that reloading a tab behind it does
    // not pull the focus away.
    if (IsCurrentTab()) {
        if (rows) {
            if (ListFrame->isEnabled())
                List->setFocus();
            if (!SelectedRank.isEmpty())
                for (int i = 0; i < List->topLevelItemCount(); ++i)
                    if (List->topLevelItem(i)->text(RankColumn) == SelectedRank) {
                        List->setCurrentItem(List->topLevelItem(i));
                        break;
                    }
        } else if (EditorFrame->isEnabled()) {
            FirstField()->setFocus();
        }
    }
    m_host.tabs->setTabIcon(TabIndex, rows ? Pictures::icon(Pictures::Kind::Star) : QIcon());
    return true;
}

void SubRecordTab::RefreshOrClose()
{
    if (!Refresh())
        CloseAfterFailure();
}

void SubRecordTab::CloseAfterFailure() { m_host.closeAfterFailure(); }

// The current row counts when it is also selected, or on its own when CurrentRowEnough is set.
QTreeWidgetItem *SubRecordTab::ChosenRow() const
{
    QTreeWidgetItem *sel = List->currentItem();
    return sel && (CurrentRowEnough || sel->isSelected()) ? sel : nullptr;
}

void SubRecordTab::OpenSelected()
{
    QTreeWidgetItem *sel = ChosenRow();
    if (!sel)
        return;
    // Noted before the read, so that a failed read reloads the list with this row marked again.
    SelectedRank = sel->text(RankColumn);
    if (ReadRow(RowRank(sel, RankColumn))) {
        // DeleteRow takes its rank from this label, so it is filled only once the row has been
        // read.
        if (RowLabel)
            RowLabel->setText(SelectedRank);
        DeleteButton()->setEnabled(true);
        FirstField()->setFocus();
    } else {
        RefreshOrClose();
    }
}

void SubRecordTab::MoveSelected(int step)
{
    QTreeWidgetItem *sel = ChosenRow();
    if (!sel)
        return;
    QTreeWidgetItem *other = ClientWidgets::NeighbourRow(sel, step);
    if (!other)
        return;
    // Taken before the exchange, after which sel shows the neighbour's rank. Moving rank 3 up in
    // 1, 2, 3 makes the list read 1, 3, 2, and the reload looks for rank 3 wherever it then
    // stands.
    SelectedRank = sel->text(RankColumn);
    ClientWidgets::ExchangeRowNumbers(sel, other, RankColumn, HierarRole);
    RenumberListed();
    RefreshOrClose();
}

QPushButton *SubRecordTab::PictureButton(QWidget *parent, const QString &name, int standardPixmap, const QString &tip)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(QStyle::StandardPixmap(standardPixmap)));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setFixedSize(32, 28);
    return b;
}

QToolButton *SubRecordTab::ListButton(QWidget *parent, const QString &name, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(tip);
    return b;
}

void SubRecordTab::watchList()
{
    List->installEventFilter(this);
    connect(List, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
}

void SubRecordTab::chainEditor(const QList<QWidget *> &order, const QList<QWidget *> &fields, std::function<void()> escapeInFirst)
{
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    FormBehaviour::installFieldNavigation(fields, escapeInFirst ? std::move(escapeInFirst) : [this] { RefreshOrClose(); });
}

// Lays out the list with its arrows, but only creates the label and the editor's buttons, whose
// places are left to the caller. ListFrame must not have a layout yet, because a widget takes just
// one.
void SubRecordTab::buildToolButtons(const QString &family, const QString &rowLabelName, const QString &arrowSuffix,
                                    const ToolTexts &texts, std::function<void()> save, std::function<bool(qint64)> remove)
{
    List->setParent(ListFrame);
    List->setColumnHidden(RankColumn, true);
    List->setToolTip(texts.listTip);
    List->setIconSize(QSize(16, 16));
    watchList();
    Up = toolButton(ListFrame, QStringLiteral("VERSHAUT") + arrowSuffix, QStyle::SP_ArrowUp, texts.upTip);
    Down = toolButton(ListFrame, QStringLiteral("VERSBAS") + arrowSuffix, QStyle::SP_ArrowDown, texts.downTip);
    auto *arrows = new QVBoxLayout;
    arrows->addWidget(Up);
    arrows->addWidget(Down);
    arrows->addStretch();
    auto *lh = new QHBoxLayout(ListFrame);
    lh->addLayout(arrows);
    lh->addWidget(List, 1);

    RowLabel = new QLabel(EditorFrame);
    RowLabel->setObjectName(rowLabelName);
    RowLabel->hide();
    Valid = toolButton(EditorFrame, QStringLiteral("Valid_") + family, QStyle::SP_DialogApplyButton, texts.validTip);
    Aba = toolButton(EditorFrame, QStringLiteral("Aba_") + family, QStyle::SP_DialogCancelButton, texts.abaTip);
    Supp = toolButton(EditorFrame, QStringLiteral("Supp_") + family, QStyle::SP_TrashIcon, texts.suppTip);
    Supp->setEnabled(false);
    // Cancelling skips the check of the box being left, since its text is about to be dropped.
    FormBehaviour::setCausesValidation(Aba, false);
    connect(Up, &QToolButton::clicked, this, [this] { MoveSelected(-1); });
    connect(Down, &QToolButton::clicked, this, [this] { MoveSelected(1); });
    connect(Valid, &QToolButton::clicked, this, std::move(save));
    connect(Aba, &QToolButton::clicked, this, [this] { RefreshOrClose(); });
    // The handler keeps its own copies of texts and remove, as it runs after this call has
    // returned.
    connect(Supp, &QToolButton::clicked, this, [this, texts, remove = std::move(remove)] {
        DeleteRow(RowLabel, texts.deleteQuestion, remove, texts.deleteError, texts.deleted, true);
    });
}

// Nothing happens without an open row, whose empty label gives rank 0, or without a Yes; No is the
// default answer. A failed remove skips the reload. afterFailedRefresh decides whether the done
// message still appears after a failed reload has called CloseAfterFailure.
void SubRecordTab::DeleteRow(const QLabel *rankLabel, const QString &question, const std::function<bool(qint64)> &remove,
                             const QString &failed, const QString &done, bool afterFailedRefresh)
{
    const qint64 rank = General::KeepDigits(rankLabel->text()).toLongLong();
    if (rank == 0)
        return;
    if (Msg::MsgBox(question, Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Suppression")) != Msg::ResYes)
        return;
    if (!remove(rank)) {
        Msg::MsgBox(failed, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return;
    }
    if (!Refresh()) {
        CloseAfterFailure();
        if (!afterFailedRefresh)
            return;
    }
    Msg::MsgBox(done, Msg::Ok | Msg::Information, QStringLiteral("Supprimé"));
}

void SubRecordTab::InstallDateBox(QLineEdit *box, bool todayWhenEmpty)
{
    box->setMaxLength(10);
    FormBehaviour::installSelectAllOnEntry(box);
    // Installed after the select-all filter, so it runs first: today is in the box before
    // its text is selected.
    if (todayWhenEmpty) {
        m_todayBoxes.insert(box);
        box->installEventFilter(this);
    }
    // Completes the text on leaving; returning true lets the focus go whatever was typed.
    FormBehaviour::setLeaveCheck(box, [box] {
        box->setText(General::CompleteDateText(box->text(), 1));
        return true;
    });
}

// Completes the text as the leave check does, so a box that still has the focus reads the same; an
// empty box gives a null date.
QDate SubRecordTab::BoxDate(const QLineEdit *box)
{
    const QString t = box->text().trimmed();
    return t.isEmpty() ? QDate() : General::ParseDayFirstDate(General::CompleteDateText(t, 1));
}

QHBoxLayout *SubRecordTab::WithButton(QWidget *field, QWidget *button)
{
    auto *h = new QHBoxLayout;
    h->addWidget(field, 1);
    h->addWidget(button);
    return h;
}

void SubRecordTab::FitDateBox(QLineEdit *box)
{
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
}

QString SubRecordTab::DateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

bool SubRecordTab::eventFilter(QObject *o, QEvent *e)
{
    // Not consumed: the select-all filter and the box itself still have to see the event.
    if (e->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(o); box && m_todayBoxes.contains(box) && box->text().isEmpty())
            box->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    }
    if (o == List && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            OpenSelected();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            // Escape acts as Shift+Tab and moves the focus back from the list. sendEvent delivers
            // at once, so an event on the stack is enough; it meets this filter again but passes
            // through, because its key is Backtab.
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
            QCoreApplication::sendEvent(List, &back);
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

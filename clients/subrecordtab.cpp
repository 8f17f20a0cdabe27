#include "clients/subrecordtab.h"

#include "clients/clienteditor.h"
#include "clients/clientsubrecords.h"
#include "core/widgets/clientwidgets.h"
#include "core/clock.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {
constexpr int HierarRole = Qt::UserRole + 1;
}

SubRecordTab::SubRecordTab(ClientEditor *window, int tab, const QString &frame1Name, int rankColumn)
    : QObject(window), Window(window), TabIndex(tab), RankColumn(rankColumn)
{
    ListFrame = window->TabFrames[tab].value(0);
    EditorFrame = new QFrame(ListFrame->parentWidget());
    EditorFrame->setObjectName(frame1Name);
    EditorFrame->setFrameShape(QFrame::StyledPanel);
    window->TabFrames[tab].append(EditorFrame);
    if (QLayout *l = ListFrame->parentWidget()->layout())
        l->addWidget(EditorFrame);
}

qint64 SubRecordTab::Client() const { return Window->ClientNumber(); }

bool SubRecordTab::IsCurrentTab() const { return Window->SSTab1->currentIndex() == TabIndex; }

qint64 SubRecordTab::RowRank(const QTreeWidgetItem *item, int rankColumn)
{
    return item ? General::KeepDigits(item->text(rankColumn)).toLongLong() : 0;
}

QTreeWidgetItem *SubRecordTab::AddListRow(const QStringList &texts, qint64 rank, qint64 hierar)
{
    auto *it = new QTreeWidgetItem(List, texts);
    it->setData(0, Qt::UserRole, QStringLiteral("C") + QString::number(List->topLevelItemCount()));
    it->setText(RankColumn, QString::number(rank));
    it->setData(RankColumn, HierarRole, hierar);
    it->setIcon(0, Pictures::icon(Pictures::Kind::Item));
    return it;
}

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

bool SubRecordTab::Refresh()
{
    ClearEditor();
    DeleteButton()->setEnabled(false);
    List->clear();
    if (Client() > 0 && !FillList())
        return false;
    const bool rows = List->topLevelItemCount() > 0;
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
    Window->SSTab1->setTabIcon(TabIndex, rows ? Pictures::icon(Pictures::Kind::Star) : QIcon());
    return true;
}

void SubRecordTab::RefreshOrClose()
{
    if (!Refresh())
        Window->CloseAfterFailure();
}

void SubRecordTab::OpenSelected()
{
    QTreeWidgetItem *sel = List->currentItem();
    if (!sel || !sel->isSelected())
        return;
    SelectedRank = sel->text(RankColumn);
    if (ReadRow(RowRank(sel, RankColumn))) {
        DeleteButton()->setEnabled(true);
        FirstField()->setFocus();
    } else {
        RefreshOrClose();
    }
}

void SubRecordTab::MoveSelected(int step)
{
    QTreeWidgetItem *sel = List->currentItem();
    if (!sel || !sel->isSelected())
        return;
    QTreeWidgetItem *other = ClientWidgets::NeighbourRow(sel, step);
    if (!other)
        return;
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

bool SubRecordTab::ReadyToSave(const QComboBox *type, const QString &noType, const QLineEdit *date)
{
    if (!FormBehaviour::validateFocusedField(Window))
        return false;
    const QString incomplete = QStringLiteral("Incomplet");
    if (type->currentIndex() < 1) {
        Msg::MsgBox(noType, Msg::Ok | Msg::Information, incomplete);
        return false;
    }
    if (date->text().trimmed().isEmpty()) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner la date !"), Msg::Ok | Msg::Information, incomplete);
        return false;
    }
    if (!Window->CheckClientName())
        return false;
    if (!Window->SaveClient(true)) {
        Window->CloseClientWindow();
        return false;
    }
    return true;
}

bool SubRecordTab::ReadReported(int outcome, const QString &failed, const QString &missing, const QString &missingTitle, int missingIcon)
{
    switch (Clients::RowRead(outcome)) {
    case Clients::RowRead::Found:
        return true;
    case Clients::RowRead::Failed:
        Msg::MsgBox(failed, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    case Clients::RowRead::Missing:
        break;
    }
    Msg::MsgBox(missing, Msg::Ok | missingIcon, missingTitle);
    return false;
}

void SubRecordTab::DeleteRow(const QLabel *rankLabel, const QString &question, const std::function<bool(qint64)> &remove,
                             const QString &failed, const QString &done)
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
        Window->CloseAfterFailure();
        return;
    }
    Msg::MsgBox(done, Msg::Ok | Msg::Information, QStringLiteral("Supprimé"));
}

bool SubRecordTab::WriteReported(int outcome, bool creating, const QString &readError, const QString &writeError, const QString &tooMany)
{
    const auto r = Clients::RowWrite(outcome);
    if (r == Clients::RowWrite::Done)
        return true;
    if (r == Clients::RowWrite::TooMany)
        Msg::MsgBox(tooMany + ClientTerms[0], Msg::Ok | Msg::Exclamation, QStringLiteral("Erreur"));
    else
        Msg::MsgBox(r == Clients::RowWrite::ReadFailed && creating ? readError : writeError, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
    return false;
}

void SubRecordTab::InstallDateBox(QLineEdit *box, bool todayWhenEmpty)
{
    box->setMaxLength(10);
    FormBehaviour::installSelectAllOnEntry(box);
    // Installed after the select-all filter, so it runs first: today is in the box before
    // its text is selected.
    if (todayWhenEmpty)
        box->installEventFilter(this);
    FormBehaviour::setLeaveCheck(box, [box] {
        box->setText(General::CompleteDateText(box->text(), 1));
        return true;
    });
}

QDate SubRecordTab::BoxDate(const QLineEdit *box)
{
    const QString t = box->text().trimmed();
    return t.isEmpty() ? QDate() : General::ParseDayFirstDate(General::CompleteDateText(t, 1));
}

bool SubRecordTab::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(o); box && box->text().isEmpty())
            box->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    }
    if (o == List && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            OpenSelected();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
            QCoreApplication::sendEvent(List, &back);
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

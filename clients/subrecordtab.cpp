/*
 * Adds to the shared row page what the client windows need: a row is written only after its client
 * has been saved, and the outcomes of reads and writes become messages. ReadyToSave and
 * SaveChecked apply the same gate, pending field first, then the page's checks, the client's name
 * and the client's save; the first only answers whether the write may go ahead, while the second
 * also writes and refreshes. Outcomes arrive as plain integers and are turned back into
 * Clients::RowRead or Clients::RowWrite here.
 */
#include "clients/subrecordtab.h"

#include "clients/clienteditor.h"
#include "clients/clientsubrecords.h"
#include "core/codetables/saistables.h"
#include "core/helpers/formbehaviour.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/helpers/storedchoice.h"

#include <QComboBox>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

namespace {
// The window's editor frame of the tab, made below the list when the window built none.
QWidget *editorFrame(ClientEditor *window, int tab, const QString &name)
{
    // value(1) gives null instead of failing when the window listed only the list's frame, which
    // leads to the creation below.
    if (QFrame *f = window->TabFrames[tab].value(1))
        return f;
    // The list's frame must exist by now, since its parent receives the new frame.
    QFrame *list = window->TabFrames[tab].value(0);
    auto *f = new QFrame(list->parentWidget());
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    // Recorded as the tab's next frame, so a later lookup of item 1 finds it and no second one is
    // made.
    window->TabFrames[tab].append(f);
    if (QLayout *l = list->parentWidget()->layout())
        l->addWidget(f);
    return f;
}
} // namespace

// The lambdas capture the window argument and not this, because the base class is built before the
// Window member is set.
ClientSubRecordTab::ClientSubRecordTab(ClientEditor *window, int tab, const QString &editorFrameName, int rankColumn)
    : SubRecordTab(window, {window->SSTab1, [window] { return window->ClientNumber(); }, [window] { window->CloseAfterFailure(); }}, tab,
                   window->TabFrames[tab].value(0), editorFrame(window, tab, editorFrameName), rankColumn),
      Window(window)
{
}

// Joins the page's checks and its write into the single save action the base version expects. Both
// functions are moved into the lambda, which must own them after this call has returned.
void ClientSubRecordTab::buildToolButtons(const QString &family, const QString &rowLabelName, const QString &arrowSuffix,
                                          const ToolTexts &texts, std::function<bool()> checks, std::function<bool()> write,
                                          std::function<bool(qint64)> remove)
{
    SubRecordTab::buildToolButtons(family, rowLabelName, arrowSuffix, texts,
                                   [this, checks = std::move(checks), write = std::move(write)] { SaveChecked(checks, write); },
                                   std::move(remove));
}

bool ClientSubRecordTab::ReadyToSave(const QComboBox *type, const QString &noType, const QLineEdit *date)
{
    // Comes first because this check may still complete the date whose text is tested below.
    if (!FormBehaviour::validateFocusedField(Window))
        return false;
    const QString incomplete = QStringLiteral("Incomplet");
    if (!StoredChoice::HasValue(type)) {
        Msg::MsgBox(noType, Msg::Ok | Msg::Information, incomplete);
        return false;
    }
    // A date made only of blanks counts as missing.
    if (date->text().trimmed().isEmpty()) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner la date !"), Msg::Ok | Msg::Information, incomplete);
        return false;
    }
    if (!Window->CheckClientName())
        return false;
    // A client that could not be saved has said why; the window keeps what was typed.
    return Window->SaveClient(true);
}

void ClientSubRecordTab::SaveChecked(const std::function<bool()> &checks, const std::function<bool()> &write)
{
    // A date box left by a click on the button is completed before anything is read.
    if (!FormBehaviour::validateFocusedField(Window))
        return;
    // The page's own checks run first, so the client's name is looked at only when the row itself
    // is acceptable.
    if (!checks() || !Window->CheckClientName())
        return;
    // A failed client save has told its message: the window and the row stay as typed.
    if (!Window->SaveClient(true))
        return;
    // A write that returns false skips the refresh, which would otherwise replace what was typed.
    if (write())
        RefreshOrClose();
}

bool ClientSubRecordTab::ReadReported(int outcome, const QString &failed, const QString &missing, const QString &missingTitle, int missingIcon)
{
    // Missing leaves the switch for the message below, and so would any value outside the three
    // cases.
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

bool ClientSubRecordTab::WriteReported(int outcome, bool creating, const QString &readError, const QString &writeError, const QString &tooMany)
{
    const auto r = Clients::RowWrite(outcome);
    if (r == Clients::RowWrite::Done)
        return true;
    // The client term is appended directly, so tooMany has to end with a space.
    if (r == Clients::RowWrite::TooMany)
        Msg::MsgBox(tooMany + ClientTerms[0], Msg::Ok | Msg::Exclamation, QStringLiteral("Erreur"));
    else
        Msg::MsgBox(r == Clients::RowWrite::ReadFailed && creating ? readError : writeError, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
    return false;
}

// Empties the list so no rows of an earlier read stay visible beside the error. The constant false
// lets a caller return this call's result as its own.
bool ClientSubRecordTab::ListFailed(const QString &readError)
{
    SharedDatabase->clearError();
    List->clear();
    Msg::MsgBox(readError, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
    Window->LoadFailed = true;
    return false;
}

void ClientSubRecordTab::EditCodes(QComboBox *combo, const QString &table, const QString &message, bool markFailed, const QString &field)
{
    // Taken before the editor opens, because the refill rebuilds the combo's items and the earlier
    // choice could not be read from it afterwards.
    const StoredChoice::Held held(combo, StoredChoice::ItemData(combo));
    const QString chosen = SaisTables::Open(Window, table);
    // On failure the window closes and the function returns before ChooseAfterEdit, which needs
    // the refilled items.
    if (!Window->RefillCodes(combo, table, message)) {
        if (markFailed)
            CloseAfterFailure();
        else
            Window->CloseClientWindow();
        return;
    }
    ClientEditor::ChooseAfterEdit(combo, held, chosen, field);
}

void ClientSubRecordTab::ShowStoredCode(QComboBox *combo, const QString &code, const QString &field)
{
    StoredChoice::Missing missing;
    ClientEditor::ShowStoredCode(combo, code, missing, field);
    missing.tell();
}

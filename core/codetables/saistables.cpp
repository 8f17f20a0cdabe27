/*
 * Edits one small table of codes and labels: the list shows the stored rows, and the two boxes
 * below it hold the entry being changed or added. Open puts the table name in Tag, and the first
 * show copies it and loads the list. A code that is clicked, or typed and left, goes through
 * codeLeft to ReadCode, which remembers the label it found, and SaveCode hands that label back so
 * that a change made elsewhere is noticed. A successful save reloads the list, which also empties
 * the entry. DialogResult is shared state, filled here only by a double-click.
 */
#include "core/codetables/saistables.h"

#include "core/widgets/clientwidgets.h"
#include "core/codetables/codetables.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace ClientWidgets;

namespace {
// A text counts as empty when QuoteSqlText answers with the "/" passed as its second argument. The
// Valider button and the reading of a code both rest on this one test.
bool hasValue(const QString &text) { return General::QuoteSqlText(text, QStringLiteral("/")) != QLatin1String("/"); }
}

SaisTables::SaisTables(QWidget *parent) : QDialog(parent), CatalogueWindow(this)
{
    setObjectName(QStringLiteral("SaisTables"));

    buildList(this, {QStringLiteral("Code"), QStringLiteral("Libellé")}, [this] { ListView1_DblClick(); });
    ListView1->setColumnWidth(0, 110);
    code = new QLineEdit(this);
    code->setObjectName(QStringLiteral("code"));
    code->setMaxLength(CodeTables::CodeLength);
    libelle = new QLineEdit(this);
    libelle->setObjectName(QStringLiteral("libelle"));
    libelle->setMaxLength(CodeTables::LabelLength);
    buildButtons({QString(), QStringLiteral("Abandon : Esc"), QStringLiteral("Suppression"), QStringLiteral("Quitter")}, true);
    // No deletion is defined for code tables (other tables refer to the codes by value).
    Supprimer->setEnabled(false);

    auto *fields = new QGridLayout;
    fields->addWidget(Label(this, QStringLiteral("Lbl_Code"), QStringLiteral("Code :")), 0, 0);
    fields->addWidget(code, 0, 1);
    fields->addWidget(Label(this, QStringLiteral("Lbl_Libelle"), QStringLiteral("Libellé :")), 1, 0);
    fields->addWidget(libelle, 1, 1);
    layOut(ListView1, 0, {fields}, QSize(460, 420), {ListView1, code, libelle, Valider, Supprimer, Abandonner, Quitter});

    connect(code, &QLineEdit::textChanged, this, &SaisTables::UpdateValidateButton);
    connect(libelle, &QLineEdit::textChanged, this, &SaisTables::UpdateValidateButton);
    connect(ListView1, &QTreeWidget::itemClicked, this, &SaisTables::ListView1_Click);
    FormBehaviour::installSelectAllOnEntry(code);
    FormBehaviour::installSelectAllOnEntry(libelle);
    // The check returns true whatever the read gave, so the focus may leave the box even after a
    // failed read.
    FormBehaviour::setLeaveCheck(code, [this] {
        codeLeft();
        return true;
    });
    for (QWidget *w : {static_cast<QWidget *>(ListView1), static_cast<QWidget *>(code), static_cast<QWidget *>(libelle)})
        w->installEventFilter(this);
}

QString SaisTables::Open(QWidget *owner, const QString &table)
{
    OpenModal<SaisTables>(SaisTablesInstance, owner, [&table](SaisTables *w) {
        DialogResult.clear();
        w->Tag = table;
    });
    return DialogResult;
}

void SaisTables::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Activated is set only after a successful load, so a later show event does not reload the
    // list over an entry being typed.
    if (Activated)
        return;
    TableName = Tag;
    LoadFailed = false;
    LoadCodeTable();
    if (LoadFailed) {
        closeLater();
        return;
    }
    Activated = true;
}

// Also the way back to a blank entry: after a save, on Esc in the label box and through ResetForm.
// The list is emptied before the read, so after a failure it stays empty and the entry boxes keep
// their text.
void SaisTables::LoadCodeTable()
{
    setWindowTitle(CodeTables::Title(TableName));
    ListView1->clear();
    QVector<CodeTables::CodeRow> rows;
    QString error;
    if (!SharedDatabase || !CodeTables::ReadAll(*SharedDatabase, TableName, &rows, &error)) {
        CatalogueWindow::error(error.isEmpty() ? QStringLiteral("Aucune base de données n'est ouverte") : error);
        LoadFailed = true;
        return;
    }
    // The rank goes with the list item, so that two rows of an equal code can still be told apart
    // when one is clicked. A label stored as EmptyTextMarker shows as blank.
    for (const CodeTables::CodeRow &r : rows)
        setRowRank(AddRow(ListView1, {r.code, r.label == EmptyTextMarker ? QString() : r.label}), r.rank);
    forgetChosenRow();
    ReadEntryCode.clear();
    ReadEntry.clear();
    code->clear();
    libelle->clear();
    code->setEnabled(true);
    libelle->setEnabled(true);
    Valider->setEnabled(false);
    UpdateValidateButton();
    code->setFocus();
}

void SaisTables::UpdateValidateButton()
{
    Valider->setEnabled(hasValue(code->text()) && hasValue(libelle->text()));
}

// A disabled code box means its code was already found; reading it again would overwrite the label
// being edited.
void SaisTables::codeLeft()
{
    if (code->isEnabled() && hasValue(code->text()))
        ReadCode();
}

void SaisTables::ReadCode()
{
    if (!SharedDatabase)
        return;
    QString label, error;
    bool found = false;
    int rank = -1;
    if (!CodeTables::ReadLabel(*SharedDatabase, TableName, code->text(), &label, &found, &error, chosenRank(code->text()), &rank)) {
        Msg::MsgBox(error, Msg::Ok | Msg::Critical, QStringLiteral("Erreur SQL"));
        return;
    }
    // Trimmed as SaveCode trims it, or the two would not compare equal: " A1 " is remembered as
    // "A1". For a code not found, ReadEntry is empty, which tells the save that a new code is
    // meant.
    ReadEntryCode = code->text().trimmed();
    ReadEntry = found ? CodeTables::EntryRows(label) : ListWrite::Rows();
    if (!found)
        return; // a new code: the entry stays as typed
    // The rank found is kept so that the save changes this very row. Locking the code box then
    // ties the label on screen to the code it was read for.
    keepRank(code->text(), rank);
    libelle->setText(label);
    code->setEnabled(false);
    libelle->setFocus();
}

void SaisTables::SaveCode()
{
    if (!Valider->isEnabled() || !SharedDatabase)
        return;
    QString error;
    const QString typed = code->text().trimmed();
    const int rank = chosenRank(typed);
    const ListWrite::Rows none;
    QStringList conflicts;
    // A code other than the one last read goes with empty rows, as a new code: if the table
    // already has it, the save is refused instead of replacing its label.
    switch (CodeTables::SaveCode(*SharedDatabase, TableName, typed, libelle->text(), &error, rank,
                                 typed == ReadEntryCode ? &ReadEntry : &none, &conflicts)) {
    case Tx::Outcome::Done:
        LoadCodeTable();
        return;
    case Tx::Outcome::Refused:
        // The refused code is put back with its rank and read again, so that the next save
        // compares with the label stored now.
        entryRefused(QStringLiteral("le code"), typed, conflicts, [&] {
            if (!LoadFailed) {
                code->setText(typed);
                keepRank(typed, rank);
                codeLeft();
            }
            return true;
        });
        return;
    case Tx::Outcome::ReadFailed:
        Msg::MsgBox(error, Msg::Ok | Msg::Critical, QStringLiteral("Erreur SQL"));
        return;
    default:
        CatalogueWindow::error(error);
        return;
    }
}

void SaisTables::ListView1_Click()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    // The order matters: codeLeft does nothing while the box is disabled, and ReadCode needs the
    // chosen row's rank. The old label is cleared so that it cannot stay beside a code that is no
    // longer found.
    code->setEnabled(true);
    code->setText(it->text(0));
    chooseRow(it);
    libelle->clear();
    codeLeft();
}

void SaisTables::ListView1_DblClick()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    DialogResult = it->text(0);
    accept();
}

bool SaisTables::eventFilter(QObject *o, QEvent *e)
{
    const Key k = keyOf(e);
    // Enter in the list puts its code in the entry, as a click does.
    if (o == ListView1 && k == Key::Enter) {
        ListView1_Click();
        return true;
    }
    if (listKey(o, k))
        return true;
    if (o == code || o == libelle) {
        // Enter leaves the code box: its check runs before the focus moves.
        if (o == code && k == Key::Enter) {
            // When the code is found, ReadCode has already moved the focus to the label, so the
            // key stops here. Otherwise the box is still enabled and Enter goes on to stepKey.
            codeLeft();
            if (!code->isEnabled())
                return true;
        }
        if (o == libelle && k == Key::Esc) {
            LoadCodeTable();
            return true;
        }
        if (stepKey(k))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

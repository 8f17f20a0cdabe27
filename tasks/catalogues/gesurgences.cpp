/*
 * Edits urgencies by code, in two stages: the window first takes a code, then leaving that box or
 * choosing a row reads the urgency and unlocks the label and colours in its place. A code that is
 * not found opens the same fields blank, with the default colours, for a new urgency. The rank
 * remembered for the chosen row goes with the code into reading, saving, counting uses and
 * deleting, and ReadEntry keeps what was read for the save to compare with. A successful save or
 * deletion ends in ResetForm, which returns to the first stage and refills the list.
 */
#include "tasks/catalogues/gesurgences.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/modapi.h"
#include "core/helpers/pictures.h"
#include "core/sharedstate.h"
#include "core/helpers/boardsettings.h"
#include "tasks/catalogues/urgencies.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace ClientWidgets;

namespace {
const QString kReadError = QStringLiteral("Erreur lors de la lecture des urgences");
// True when quoting gives back the bare "/" passed as the fallback, which marks a text without
// content.
bool isEmptyCode(const QString &text) { return General::QuoteSqlText(text, QStringLiteral("/")) == QLatin1String("/"); }
}

GesUrgences::GesUrgences(QWidget *parent) : QDialog(parent), CatalogueWindow(this)
{
    setObjectName(QStringLiteral("GesUrgences"));
    setWindowTitle(QStringLiteral("Gestion des Urgences"));

    buildList(this, {QStringLiteral("Code"), QStringLiteral("Libellé"), QString()}, [this] { ChooseSelectedRow(); });
    ListView1->setColumnWidth(0, 96);
    ListView1->setColumnWidth(1, 167);
    // The untitled third column takes the remaining width, so the colour band runs to the list's
    // right edge.
    ListView1->header()->setStretchLastSection(true);
    ListView1->setMinimumWidth(314);
    CodeUrgence = new QLineEdit(this);
    CodeUrgence->setObjectName(QStringLiteral("CodeUrgence"));
    // The column's width: a server in strict mode refuses a longer code.
    CodeUrgence->setMaxLength(Urgencies::CodeLength);
    LibUrgence = new QLineEdit(this);
    LibUrgence->setObjectName(QStringLiteral("LibUrgence"));
    LibUrgence->setMaxLength(Urgencies::LabelLength);
    PicUrgence = new ColourBox(this, QStringLiteral("PicUrgence"));
    PicTexte = new ColourBox(this, QStringLiteral("PicTexte"));
    // The order matters: SetEditMode treats index 0 as the code's label and 1 to 3 as those of the
    // fields it locks. The accent in a narrow literal is why fromUtf8 is used below.
    const char *captions[] = {"Code Urgence :", "Libellé :", "Couleur :", "Texte :"};
    for (int i = 0; i < 4; ++i) {
        Lbl_Bas[i] = Label(this, QString(), QString::fromUtf8(captions[i]));
        General::NameArrayElement(Lbl_Bas[i], QStringLiteral("Lbl_Bas"), i);
    }
    buildButtons({QString(), QStringLiteral("Abandon : Esc"), QStringLiteral("Suppression"), QString()});
    // Without this, going from the code box to Quitter would run its leave check and read the
    // database just to close the window.
    FormBehaviour::setCausesValidation(Quitter, false);

    auto *fields = new QGridLayout;
    fields->addWidget(Lbl_Bas[0], 0, 0);
    fields->addWidget(CodeUrgence, 0, 1, 1, 3);
    fields->addWidget(Lbl_Bas[1], 1, 0);
    fields->addWidget(LibUrgence, 1, 1, 1, 3);
    fields->addWidget(Lbl_Bas[2], 2, 0);
    fields->addWidget(PicUrgence, 2, 1);
    fields->addWidget(Lbl_Bas[3], 2, 2, Qt::AlignRight);
    fields->addWidget(PicTexte, 2, 3, Qt::AlignLeft);
    fields->setColumnStretch(3, 1);
    layOut(ListView1, 0, {fields}, QSize(440, 420),
           {ListView1, CodeUrgence, LibUrgence, PicUrgence, PicTexte, Valider, Abandonner, Supprimer, Quitter});
    FormBehaviour::installSelectAllOnEntry(CodeUrgence);
    FormBehaviour::installSelectAllOnEntry(LibUrgence);
    FormBehaviour::setLeaveCheck(CodeUrgence, [this] {
        ValidateCode();
        return true;
    });
    for (QWidget *w : {static_cast<QWidget *>(ListView1), static_cast<QWidget *>(CodeUrgence), static_cast<QWidget *>(LibUrgence)})
        w->installEventFilter(this);
}

void GesUrgences::Open(QWidget *owner) { OpenModal(GesUrgencesInstance, owner); }

void GesUrgences::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A restored window gets another show event, which must not reset an entry in progress.
    if (Activated)
        return;
    ModAPI::LockListViewHeader(ListView1);
    ResetForm();
    if (CloseRequested) {
        closeLater();
        return;
    }
    Activated = true;
}

void GesUrgences::resetColours()
{
    PicUrgence->setValue(Urgencies::DefaultBackColour);
    PicTexte->setValue(Urgencies::DefaultTextColour);
}

// Enables either the code or the other fields, not both. Valider belongs to the second group, so
// the button becomes available once ValidateCode has read the code, and locking the code keeps it
// matched with ReadEntry while the rest is edited. Supprimer is left out because it depends on
// whether the code was found.
void GesUrgences::SetEditMode(bool editing)
{
    CodeUrgence->setEnabled(!editing);
    Lbl_Bas[0]->setEnabled(!editing);
    for (QWidget *w : {static_cast<QWidget *>(LibUrgence), static_cast<QWidget *>(PicUrgence), static_cast<QWidget *>(PicTexte),
                       static_cast<QWidget *>(Lbl_Bas[1]), static_cast<QWidget *>(Lbl_Bas[2]), static_cast<QWidget *>(Lbl_Bas[3]),
                       static_cast<QWidget *>(Valider)})
        w->setEnabled(editing);
}

void GesUrgences::ResetForm()
{
    CodeUrgence->clear();
    LibUrgence->clear();
    resetColours();
    Valider->setEnabled(false);
    Supprimer->setEnabled(false);
    // Comes before the code box is handed to listRefilled, since Qt gives no focus to a disabled
    // widget.
    SetEditMode(false);
    // Otherwise the rank of the last chosen row could outlive the entry it belonged to.
    forgetChosenRow();
    if (!listRefilled(FillUrgencyList(), CodeUrgence))
        CloseRequested = true;
}

bool GesUrgences::FillUrgencyList()
{
    ListView1->clear();
    // Emptied together with the list, so that index i in List1 stays the colour of row i.
    List1.clear();
    QVector<Urgencies::Urgency> rows;
    if (!SharedDatabase || !Urgencies::ReadAll(*SharedDatabase, &rows)) {
        error(kReadError);
        return false;
    }
    for (const Urgencies::Urgency &u : rows) {
        QTreeWidgetItem *it = AddRow(ListView1, {u.code, u.label, QString()});
        setRowRank(it, u.rank);
        it->setIcon(0, Pictures::icon(Pictures::Kind::Item));
        // Each urgency's background colour as a band to the right of its label.
        it->setBackground(2, Board::colourFromLong(u.back));
        List1.append(u.back);
    }
    return true;
}

// Returns false just for a failed read. An unknown code is a success with blank fields, default
// colours and Supprimer disabled, which is how a new urgency is started.
bool GesUrgences::LoadUrgency()
{
    Supprimer->setEnabled(false);
    LibUrgence->clear();
    resetColours();
    Urgencies::Urgency u;
    bool found = false;
    if (!SharedDatabase || !Urgencies::Read(*SharedDatabase, CodeUrgence->text(), &u, &found, chosenRank(CodeUrgence->text()))) {
        error(kReadError);
        return false;
    }
    // Replaced for an unknown code too, so a new urgency is not compared with the one read before
    // it.
    ReadEntry = found ? Urgencies::EntryRows(u) : ListWrite::Rows();
    if (found) {
        // Keeps the rank of the urgency actually read, for the later save, use count or deletion.
        keepRank(CodeUrgence->text(), u.rank);
        LibUrgence->setText(u.label);
        PicUrgence->setValue(u.back);
        PicTexte->setValue(u.text);
        Supprimer->setEnabled(true);
    }
    return true;
}

void GesUrgences::ValidateCode()
{
    // A locked box means its code was already read. Disabling it below can move the focus and call
    // this check again, which must not reload the fields.
    if (!CodeUrgence->isEnabled() || isEmptyCode(CodeUrgence->text()))
        return;
    if (LoadUrgency()) {
        // The label has to be enabled before it can take the focus.
        SetEditMode(true);
        LibUrgence->setFocus();
        return;
    }
    // Clearing the code after a failed read also prevents the next leave check from repeating the
    // read and its message.
    CodeUrgence->clear();
    LibUrgence->clear();
    resetColours();
    CodeUrgence->setFocus();
}

void GesUrgences::ChooseSelectedRow()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    // A row can be chosen while another urgency is being edited; its code box is then locked and
    // ValidateCode would return at once.
    CodeUrgence->setEnabled(true);
    LibUrgence->clear();
    resetColours();
    CodeUrgence->setText(it->text(0));
    // Must precede ValidateCode, whose read asks for the chosen row's rank.
    chooseRow(it);
    ValidateCode();
}

bool GesUrgences::SaveUrgency()
{
    if (!SharedDatabase) {
        error(kReadError);
        return false;
    }
    const Urgencies::Urgency u {CodeUrgence->text(), LibUrgence->text(), PicUrgence->value(), PicTexte->value(),
                                chosenRank(CodeUrgence->text())};
    QStringList conflicts;
    const Tx::Outcome saved = Urgencies::Save(*SharedDatabase, u, &ReadEntry, &conflicts);
    if (saved == Tx::Outcome::Refused) {
        // Copied now because the callback writes it back into the box, along with the rank.
        // ValidateCode then reads the urgency afresh and renews ReadEntry, unless the window is
        // already due to close.
        const QString code = CodeUrgence->text().trimmed();
        entryRefused(QStringLiteral("l'urgence"), code, conflicts, [&] {
            if (!CloseRequested) {
                CodeUrgence->setText(code);
                keepRank(code, u.rank);
                ValidateCode();
            }
            return true;
        });
        return false;
    }
    return saveReported(saved, kReadError, QStringLiteral("Erreur lors de la mise à jour du code urgence"));
}

void GesUrgences::Valider_Click()
{
    if (SaveUrgency())
        ResetForm();
}

// Asks once in general, then a second time if the code is in use: with 3 uses the message says
// "utilisé 3 fois". A failed count stops the deletion, since the user could not be told of the
// uses.
void GesUrgences::Supprimer_Click()
{
    if (!SharedDatabase || isEmptyCode(CodeUrgence->text()))
        return;
    if (!confirmed(QStringLiteral("Supprimer ce code ?")))
        return;
    qint64 uses = 0;
    if (!Urgencies::CountUses(*SharedDatabase, CodeUrgence->text(), &uses, chosenRank(CodeUrgence->text()))) {
        error(QStringLiteral("Erreur lors de la suppression du code"));
        return;
    }
    if (uses > 0
        && !confirmed(QStringLiteral("Ce code est utilisé ") + QString::number(uses) + QStringLiteral(" fois.") + QChar(13)
                      + QStringLiteral("Voulez vous quand même le supprimer ?")))
        return;
    if (Urgencies::Delete(*SharedDatabase, CodeUrgence->text(), chosenRank(CodeUrgence->text())) != Tx::Outcome::Done) {
        error(QStringLiteral("Erreur lors de la suppression"));
        return;
    }
    ResetForm();
}

bool GesUrgences::eventFilter(QObject *o, QEvent *e)
{
    const Key k = keyOf(e);
    if (listKey(o, k))
        return true;
    if (o == CodeUrgence) {
        if (k == Key::Enter) {
            // Leaving the code by Enter: its check first, which may move the focus itself.
            ValidateCode();
            // After a successful check the focus is already on the label, and another step would
            // skip it. An empty code leaves the focus here, so it is moved on.
            if (CodeUrgence->hasFocus())
                focusNextChild();
            return true;
        }
        if (k == Key::Esc) { focusPreviousChild(); return true; }
    } else if (o == LibUrgence) {
        if (k == Key::Enter) { focusNextChild(); return true; }
        // Going back from the label means giving up the entry, as the code box stays locked until
        // the reset. The key is consumed because QDialog closes on Esc.
        if (k == Key::Esc) {
            ResetForm();
            if (!CloseRequested)
                CodeUrgence->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

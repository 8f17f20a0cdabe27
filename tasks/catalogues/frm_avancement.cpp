/*
 * Edits one progress step in memory and writes it when the user validates. showEvent fills the
 * combos first, then LoadStep turns the stored criteria into list rows labelled from Tableau, so
 * FillTaskTypes has to run before it. The list is the working copy: ChooseCriterion copies a row
 * into the two combos, Valid_Donnee_Click puts it back, and Valider_Click has SaveStep write the
 * rows. TaskTypeEntry and NoCritere carry positions from 1, with 0 or empty for none. ReadRows
 * holds the step as read, for the save to compare with.
 */
#include "tasks/catalogues/frm_avancement.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/storedchoice.h"
#include "shell/entityterms.h"
#include "core/helpers/general.h"
#include "core/helpers/modapi.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/helpers/boardsettings.h"
#include "shell/rights.h"
#include "tasks/catalogues/steps.h"
#include "tasks/catalogues/tasktypes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ClientWidgets;

namespace {
const QString kError = QStringLiteral("Erreur");
const QString kReadError = QStringLiteral("Erreur lors de la lecture des étapes");
const QString kWriteError = QStringLiteral("Erreur lors de la mise à jour de l'étape");
// In a term array entry 2 is "1" for a feminine noun and entry 3 is "1" for a noun whose article
// is elided; other values count as no.
bool feminine(const EntityTermArray &t) { return t[2] == QLatin1String("1"); }
bool elides(const EntityTermArray &t) { return t[3] == QLatin1String("1"); }
void error(const QString &text) { Msg::MsgBox(text, Msg::Ok | Msg::Critical, kError); }
}

// Besides being shown, this text carries the criterion's kind: ChooseCriterion and SaveStep
// compare column 2 with it to get the kind back. With the singular "Tâche" and the feminine flag
// "1" it gives "Tâche existante".
QString Frm_Avancement::PositiveText()
{
    return TaskTerms[0] + QStringLiteral(" existant") + (feminine(TaskTerms) ? QStringLiteral("e") : QString());
}

QString Frm_Avancement::NegativeText()
{
    return TaskTerms[0] + QStringLiteral(" inexistant") + (feminine(TaskTerms) ? QStringLiteral("e") : QString());
}

Frm_Avancement::Frm_Avancement(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Avancement"));
    setWindowTitle(QStringLiteral("Etats d'avancement"));

    LibEtape = new QLineEdit(this);
    LibEtape->setObjectName(QStringLiteral("LibEtape"));
    LibEtape->setMaxLength(Steps::LabelLength);
    LibEtape->setToolTip(QStringLiteral("Libellé de l'étape"));
    NoEtape = new QLabel(this);
    NoEtape->setObjectName(QStringLiteral("NoEtape"));
    NoEtape->hide();
    NoCritere = new QLabel(this);
    NoCritere->setObjectName(QStringLiteral("NoCritere"));
    NoCritere->hide();
    ListView1 = ReportList(this, QStringLiteral("ListView1"),
                           {QStringLiteral("Tâche"), QStringLiteral("NoTache"), QStringLiteral("Critère"), QStringLiteral("NoCrit")});
    ListView1->setToolTip(QStringLiteral("Double cliquez pour modifier un critère"));
    ListView1->setColumnHidden(1, true);
    ListView1->setColumnHidden(3, true);
    ListView1->setColumnWidth(0, 200);
    LibTache = new QComboBox(this);
    LibTache->setObjectName(QStringLiteral("LibTache"));
    LibTache->setMinimumContentsLength(24);
    LibCritere = new QComboBox(this);
    LibCritere->setObjectName(QStringLiteral("LibCritere"));
    LibCritere->setToolTip(QStringLiteral("Type de critère"));
    Lbl_Bas0 = Label(this, QString(), TaskTerms[0] + QStringLiteral(" :"));
    General::NameArrayElement(Lbl_Bas0, QStringLiteral("Lbl_Bas"), 0);
    Valid_Donnee = Button(this, QStringLiteral("Valid_Donnee"), QStringLiteral("OK"), QStringLiteral("Valider le critère en cours"));
    Aba_Donnee = Button(this, QStringLiteral("Aba_Donnee"), QStringLiteral("Annuler"), QStringLiteral("Abandonner la saisie en cours"));
    Supp_Donnee = Button(this, QStringLiteral("Supp_Donnee"), QStringLiteral("Retirer"), QStringLiteral("Supprimer le critère sélectionné"));
    Supp_Donnee->setEnabled(false);
    Valider = Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"), QStringLiteral("Cliquez ici pour valider l'étape"));
    Quitter = Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"), QStringLiteral("Cliquez ici pour quitter"));

    auto *top = new QHBoxLayout;
    top->addWidget(Label(this, QStringLiteral("Lbl_Etape"), QStringLiteral("Etape :")));
    top->addWidget(LibEtape, 1);
    auto *entry = new QGridLayout;
    entry->addWidget(Lbl_Bas0, 0, 0);
    entry->addWidget(LibTache, 0, 1);
    QLabel *critere = Label(this, QString(), QStringLiteral("Critère :"));
    General::NameArrayElement(critere, QStringLiteral("Lbl_Bas"), 1);
    entry->addWidget(critere, 1, 0);
    entry->addWidget(LibCritere, 1, 1);
    entry->setColumnStretch(1, 1);
    auto *entryButtons = new QHBoxLayout;
    entryButtons->addStretch();
    for (QPushButton *b : {Valid_Donnee, Aba_Donnee, Supp_Donnee})
        entryButtons->addWidget(b);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Valider);
    buttons->addWidget(Quitter);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(ListView1, 1);
    main->addLayout(entry);
    main->addLayout(entryButtons);
    main->addLayout(buttons);
    resize(480, 440);

    const QList<QWidget *> order = {LibEtape, ListView1, LibTache, LibCritere, Valid_Donnee, Aba_Donnee, Supp_Donnee, Valider, Quitter};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    FormBehaviour::installSelectAllOnEntry(LibEtape);
    FormBehaviour::setLeaveCheck(LibTache, [this] {
        // Only the chosen entry counts: leaving the combo selects it again.
        if (TaskTypeEntry >= 1 && TaskTypeEntry <= LibTache->count())
            LibTache->setCurrentIndex(TaskTypeEntry - 1);
        return true;
    });
    for (QWidget *w : {static_cast<QWidget *>(LibEtape), static_cast<QWidget *>(ListView1), static_cast<QWidget *>(LibTache),
                       static_cast<QWidget *>(LibCritere)})
        w->installEventFilter(this);
    // activated comes from the user's choices and not from setCurrentIndex, so code that moves the
    // combo has to set TaskTypeEntry itself. Combo index 0 is entry 1.
    connect(LibTache, qOverload<int>(&QComboBox::activated), this, [this](int index) { TaskTypeEntry = index + 1; });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &Frm_Avancement::ChooseCriterion);
    connect(Valid_Donnee, &QPushButton::clicked, this, &Frm_Avancement::Valid_Donnee_Click);
    connect(Aba_Donnee, &QPushButton::clicked, this, &Frm_Avancement::ClearCriterionEntry);
    connect(Supp_Donnee, &QPushButton::clicked, this, &Frm_Avancement::Supp_Donnee_Click);
    connect(Valider, &QPushButton::clicked, this, &Frm_Avancement::Valider_Click);
    connect(Quitter, &QPushButton::clicked, this, &QDialog::reject);
}

void Frm_Avancement::Open(QWidget *owner, qint64 number)
{
    Frm_Avancement *w = Frm_AvancementInstance.fresh(owner);
    if (owner)
        w->setWindowIcon(owner->windowIcon());
    // The number must be in place before the window is shown, because showEvent decides from
    // NoEtape whether to load a step. For 0 or less the field stays empty, which SaveStep later
    // takes as a creation.
    if (number > 0)
        w->NoEtape->setText(QString::number(number));
    Modal::exec(w);
    Frm_AvancementInstance.release();
}

void Frm_Avancement::closeLater()
{
    // The callers are still inside showEvent or a button's handler, so the reject waits for the
    // next turn of the event loop. With this as context, the call is dropped if the window is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { reject(); });
}

void Frm_Avancement::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A window can get more than one show event, and loading again would throw away rows already
    // edited. The flag is set last, so it stays false when the loading fails.
    if (ActivationDone)
        return;
    Rights = lecturesbase::RightsFor(ScreenCodes::Etapes);
    // The fixed texts end in "l", so just the rest of the article is built here. A masculine
    // client term "Client" and a resource term "Agent" give "A eu lieu pour le Client/Agent"; the
    // resource term's gender plays no part.
    const QString article = elides(ClientTerms) ? QStringLiteral("'") : feminine(ClientTerms) ? QStringLiteral("a ") : QStringLiteral("e ");
    const QString who = article + ClientTerms[0] + QLatin1Char('/') + ResourceTerms[0];
    LibCritere->clear();
    LibCritere->addItems({QStringLiteral("<Sélectionnez un critère>"), QStringLiteral("A eu lieu pour l") + who,
                          QStringLiteral("N'a pas eu lieu pour l") + who});
    LibCritere->setCurrentIndex(0);
    if (!FillTaskTypes()) {
        closeLater();
        return;
    }
    if (!TaskTypesFound) {
        Msg::MsgBox(QStringLiteral("Vous devez d'abord définir des ") + TaskTerms[1], Msg::Ok | Msg::Information, QStringLiteral("Incomplet"));
        closeLater();
        return;
    }
    if (!NoEtape->text().isEmpty() && !LoadStep()) {
        closeLater();
        return;
    }
    ActivationDone = true;
}

bool Frm_Avancement::FillTaskTypes()
{
    Tableau.clear();
    TaskTypesFound = false;
    LibTache->clear();
    QVector<TaskTypes::TaskType> rows;
    if (!SharedDatabase || !TaskTypes::ReadAll(*SharedDatabase, &rows)) {
        error(QStringLiteral("Erreur lors de la lecture des taches"));
        return false;
    }
    if (rows.isEmpty()) {
        LibTache->addItem(QStringLiteral("Pas ") + (elides(TaskTerms) ? QStringLiteral("d'") : QStringLiteral("de ")) + TaskTerms[1]
                          + QStringLiteral(" défini") + (feminine(TaskTerms) ? QStringLiteral("e") : QString()) + QStringLiteral("s"));
        // The placeholder is entry 1 of the combo, yet Tableau has no row for it; that is why
        // Valid_Donnee_Click checks the position against Tableau and not against the combo.
        TaskTypeEntry = 1;
        LibTache->setCurrentIndex(0);
        return true;
    }
    // A swatch of each type's background: a tenth of the combo's width, two thirds of its height.
    const QSize swatch(qMax(8, LibTache->sizeHint().width() / 10), qMax(6, LibTache->sizeHint().height() * 2 / 3));
    LibTache->setIconSize(swatch);
    for (const TaskTypes::TaskType &t : rows) {
        // One row here and one combo entry below per type, in the same order: entry n of the combo
        // is Tableau[n - 1]. Sorting or filtering one of them alone would attach criteria to the
        // wrong type.
        Tableau.append({t.number, t.label});
        QPixmap pm(swatch);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.fillRect(QRect(0, 0, swatch.width() - 1, swatch.height() - 1), Board::colourFromLong(t.back));
        p.end();
        LibTache->addItem(QIcon(pm), t.label);
    }
    TaskTypeEntry = 1;
    TaskTypesFound = true;
    LibTache->setCurrentIndex(0);
    return true;
}

// Serves new and edited rows alike. A kind other than 1 is written as the negative text. The
// identifier in Qt::UserRole is left alone, so an edited row keeps it.
void Frm_Avancement::setRow(QTreeWidgetItem *it, const TaskTypeRow &type, int kind)
{
    it->setText(0, type.label);
    it->setText(1, QString::number(type.number));
    it->setText(2, kind == 1 ? PositiveText() : NegativeText());
    it->setText(3, QString());
}

bool Frm_Avancement::LoadStep()
{
    ListView1->clear();
    CriterionCount = 0;
    QString label;
    bool found = false;
    QVector<Steps::Criterion> criteria;
    if (!SharedDatabase || !Steps::Read(*SharedDatabase, NoEtape->text().toLongLong(), &label, &found, &criteria)) {
        error(kReadError);
        return false;
    }
    // A step deleted since the list showed it is never saved again: the window closes.
    if (!found) {
        Msg::MsgBox(QStringLiteral("Cette étape a été supprimée !"), Msg::Ok | Msg::Exclamation, QStringLiteral("Disparition"));
        return false;
    }
    // A label equal to EmptyTextMarker is shown as an empty field. ReadRows takes the label as
    // stored, marker included, because it is the state the save compares with.
    LibEtape->setText(label == EmptyTextMarker ? QString() : label);
    ReadRows = Steps::StepRows(label, criteria);
    // A criterion whose task type was deleted stays, marked, and is named; the step keeps it.
    StoredChoice::Missing missing;
    for (const Steps::Criterion &c : criteria) {
        // The labels come from the types already read: one statement, whatever the criteria.
        TaskTypeRow type {c.taskType, QStringLiteral("??????")};
        bool found = false;
        for (const TaskTypeRow &r : Tableau)
            if (r.number == c.taskType) {
                type.label = r.label;
                found = true;
                break;
            }
        auto *it = new QTreeWidgetItem(ListView1);
        it->setData(0, Qt::UserRole, QStringLiteral("C") + QString::number(++CriterionCount));
        setRow(it, type, c.kind);
        if (!found) {
            StoredChoice::MarkGone(it, 0, StoredChoice::NumberText(c.taskType), type.label);
            missing.add(EntityTerms::TypeOf(TaskTerms), StoredChoice::NumberText(c.taskType));
        }
    }
    missing.tell();
    return true;
}

void Frm_Avancement::SelectTaskTypeEntry(int entry)
{
    if (entry < 1 || entry > LibTache->count())
        return;
    TaskTypeEntry = entry;
    LibTache->setCurrentIndex(entry - 1);
}

void Frm_Avancement::ChooseCriterion()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    // A deleted type leaves the list with nothing chosen: validating the criterion then
    // changes nothing, and the step keeps it as stored.
    QStringList numbers;
    for (const TaskTypeRow &r : Tableau)
        numbers << QString::number(r.number);
    StoredChoice::Missing missing;
    // Select answers with a combo index, and adding 1 makes it a position: index 2 becomes entry
    // 3, and -1 becomes 0, which Valid_Donnee_Click turns away.
    TaskTypeEntry = StoredChoice::Select(LibTache, numbers, it->text(1), &missing, EntityTerms::TypeOf(TaskTerms), Qt::CaseSensitive,
                                         StoredChoice::NumberText(it->text(1).toLongLong())) + 1;
    missing.tell();
    LibCritere->setCurrentIndex(it->text(2) == PositiveText() ? 1 : 2);
    // Index 0 is stored as 1, because an empty field or 0 stands for a new criterion. The position
    // holds as long as no row is removed or moved, so Supp_Donnee_Click clears it.
    NoCritere->setText(QString::number(ListView1->indexOfTopLevelItem(it) + 1));
    LibTache->setFocus();
    Supp_Donnee->setEnabled(true);
}

void Frm_Avancement::Valid_Donnee_Click()
{
    if (LibCritere->currentIndex() < 1) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner le type de critère"), Msg::Ok | Msg::Information, QStringLiteral("Incomplet"));
        LibCritere->setFocus();
        return;
    }
    if (TaskTypeEntry < 1 || TaskTypeEntry > Tableau.size())
        return;
    const TaskTypeRow &type = Tableau[TaskTypeEntry - 1];
    const int editing = NoCritere->text().toInt();
    // A step has one criterion at most per task type. The row being edited is left out, so
    // changing its kind alone is accepted: with row 2 open, type 7 may stay in row 2 but is
    // refused if row 3 has it.
    for (int i = 1; i <= ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i - 1)->text(1) == QString::number(type.number) && i != editing) {
            Msg::MsgBox(QStringLiteral("Ce critère est déjà donné"), Msg::Ok | Msg::Information, QStringLiteral("Désolé"));
            return;
        }
    QTreeWidgetItem *it = nullptr;
    if (editing < 1) {
        it = new QTreeWidgetItem(ListView1);
        it->setData(0, Qt::UserRole, QStringLiteral("C") + QString::number(++CriterionCount));
    } else {
        it = ListView1->topLevelItem(editing - 1);
    }
    if (it)
        setRow(it, type, LibCritere->currentIndex() == 1 ? 1 : 0);
    ClearCriterionEntry();
}

// Returns the entry to adding mode: clearing NoCritere is what makes the next OK append a row
// instead of overwriting one. Annuler, the validation and the removal of a criterion all end here.
void Frm_Avancement::ClearCriterionEntry()
{
    SelectTaskTypeEntry(1);
    NoCritere->clear();
    LibCritere->setCurrentIndex(0);
    LibTache->setFocus();
    Supp_Donnee->setEnabled(false);
}

void Frm_Avancement::Supp_Donnee_Click()
{
    const int editing = NoCritere->text().toInt();
    if (editing < 1)
        return;
    // Deleting the item takes it out of the tree and moves the rows below it up by one, so
    // NoCritere must be cleared straight after. The stored step changes at the save.
    delete ListView1->topLevelItem(editing - 1);
    ClearCriterionEntry();
}

bool Frm_Avancement::SaveStep()
{
    const bool creating = NoEtape->text().isEmpty();
    // The list checks the rights on its buttons; the save checks them again.
    if (creating ? !Rights[0] : !Rights[1]) {
        Msg::MsgBox(creating ? QStringLiteral("Vous n'avez pas le droit de créer les étapes")
                             : QStringLiteral("Vous n'avez pas le droit de modifier les étapes"),
                    Msg::Ok | Msg::Exclamation, QStringLiteral("Désolé"));
        return false;
    }
    if (!SharedDatabase) {
        error(kWriteError);
        return false;
    }
    QVector<Steps::Criterion> criteria;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = ListView1->topLevelItem(i);
        criteria.append({it->text(1).toLongLong(), it->text(2) == PositiveText() ? 1 : 0});
    }
    QStringList conflicts;
    // A new step goes in as number 0 with no earlier state to compare. An existing one is passed
    // with ReadRows, and a refusal names the entries concerned in conflicts.
    switch (Steps::Save(*SharedDatabase, creating ? 0 : NoEtape->text().toLongLong(), LibEtape->text(), criteria, nullptr,
                        creating ? nullptr : &ReadRows, &conflicts)) {
    case Tx::Outcome::Done:
        return true;
    case Tx::Outcome::Refused: {
        // The label as read, and the criteria by their task types. A step deleted meanwhile is
        // told by its read again, which closes the window.
        QStringList names;
        for (const QString &key : conflicts) {
            if (key == QLatin1String("libelle")) {
                names << ReadRows.value(key).value(0);
                continue;
            }
            // The other keys are one character followed by a type number: whatever the first
            // character, a rest of "12" is looked up as type 12. When Tableau lacks that type, the
            // general term and the number are shown.
            QString type = EntityTerms::TypeOf(TaskTerms) + QLatin1Char(' ') + key.mid(1);
            for (const TaskTypeRow &r : Tableau)
                if (QString::number(r.number) == key.mid(1))
                    type = r.label;
            names << type;
        }
        if (!ListWrite::IsGone(conflicts))
            ListWrite::TellConflict(QStringLiteral("l'étape"), names);
        // Reading again replaces the rows with the stored step and renews ReadRows, so the next
        // attempt is compared with this state and not with the outdated one. Unsaved changes in
        // the window are given up.
        if (!LoadStep())
            closeLater();
        return false;
    }
    case Tx::Outcome::ReadFailed:
        error(kReadError);
        return false;
    default:
        error(kWriteError);
        return false;
    }
}

void Frm_Avancement::Valider_Click()
{
    // The label counts as missing when the helper gives back nothing but the "/" passed to it. The
    // check comes before SaveStep, so a blank label writes nothing.
    if (General::QuoteSqlText(LibEtape->text(), QStringLiteral("/")) == QLatin1String("/")) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner le libellé"), Msg::Ok | Msg::Exclamation, QStringLiteral("Incomplet"));
        return;
    }
    if (SaveStep())
        accept();
}

void Frm_Avancement::TypeAhead(const QString &character)
{
    const int n = LibTache->count();
    if (character.isEmpty() || n == 0)
        return;
    // From the entry after the current one to the last, then from the first to the current.
    for (int step = 1; step <= n; ++step) {
        // With 5 entries and entry 4 current the order is 5, 1, 2, 3, 4, so the same letter
        // pressed again moves on to the next match. With nothing chosen (0) the search begins at
        // entry 1.
        const int entry = (TaskTypeEntry - 1 + step) % n + 1;
        if (LibTache->itemText(entry - 1).startsWith(character, Qt::CaseInsensitive)) {
            SelectTaskTypeEntry(entry);
            return;
        }
    }
}

bool Frm_Avancement::eventFilter(QObject *o, QEvent *e)
{
    // Returning true stops the key here. Enter moves on a field, or opens the criterion in the
    // list; Esc goes back a field, except in the label, where it closes the window as QDialog
    // would do from anywhere.
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const bool esc = k->key() == Qt::Key_Escape;
        if (o == LibEtape) {
            if (enter) { focusNextChild(); return true; }
            if (esc) { reject(); return true; }
        } else if (o == ListView1) {
            if (enter) { ChooseCriterion(); return true; }
            if (esc) { focusPreviousChild(); return true; }
        } else if (o == LibTache || o == LibCritere) {
            if (enter) { focusNextChild(); return true; }
            if (esc) { focusPreviousChild(); return true; }
            // Printable keys go to TypeAhead in place of the combo's own search, so the choice and
            // TaskTypeEntry move together. The key is used up even when no entry matches.
            if (o == LibTache && !k->text().isEmpty() && k->text().at(0).isPrint()) {
                TypeAhead(k->text().left(1));
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

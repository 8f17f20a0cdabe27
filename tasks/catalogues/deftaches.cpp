/*
 * Runs the dialog that lists the task types and edits one of them with its label, colours,
 * duration and required skills. The first show resets the form and fills the list; opening a row
 * puts its number in the hidden NoTache, from which LoadTaskType reads the type into the editor.
 * An empty NoTache means a new type, and this alone decides between creation and update on saving.
 * Loading also keeps the values read in ReadRows, which the save passes on to detect changes made
 * elsewhere. A successful save or deletion goes back through ResetForm, which reads the list
 * again.
 */
#include "tasks/catalogues/deftaches.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/storedchoice.h"
#include "core/helpers/general.h"
#include "core/helpers/modapi.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "output/liste.h"
#include "shell/entityterms.h"
#include "shell/rights.h"
#include "tasks/catalogues/skills.h"
#include "tasks/catalogues/tasktypes.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ClientWidgets;

namespace {
const QString kError = QStringLiteral("Erreur");
const QString kSorry = QStringLiteral("Désolé");
// A text counts as empty when QuoteSqlText gives back just the "/" passed as its second argument.
// The enabling of Valider and the check in Valider_Click both use this test, so they agree on what
// an empty label is.
bool hasValue(const QString &text) { return General::QuoteSqlText(text, QStringLiteral("/")) != QLatin1String("/"); }
QString singular() { return TaskTerms[0]; }
QString plural() { return TaskTerms[1]; }
QString article() { return EntityTerms::Article(TaskTerms); }
// "Ce" + "tte " / "t " / " ": the feminine form is tested first.
QString demonstrative()
{
    // Each form ends with a space so that callers can append singular() directly.
    if (TaskTerms[2] == QLatin1String("1"))
        return QStringLiteral("Cette ");
    if (TaskTerms[3] == QLatin1String("1"))
        return QStringLiteral("Cet ");
    return QStringLiteral("Ce ");
}
// Cuts to two characters, then pads on the left: "9" gives "09" and an empty text gives "00".
QString twoDigits(const QString &text) { return text.left(2).rightJustified(2, QLatin1Char('0')); }
}

DefTaches::DefTaches(QWidget *parent) : QDialog(parent), CatalogueWindow(this)
{
    setObjectName(QStringLiteral("DefTaches"));
    setWindowTitle(QStringLiteral("Définition des ") + plural());
    setWindowIcon(Pictures::icon(Pictures::Kind::List));
    const bool feminine = TaskTerms[2] == QLatin1String("1");

    buildList(this, {QStringLiteral("Libellé"), QStringLiteral("Description"), QStringLiteral("NoId"), QStringLiteral("fond")},
              [this] { OpenSelectedType(); });
    ListView1->setToolTip(QStringLiteral("Double-cliquez ici pour modifier un") + (feminine ? QStringLiteral("e") : QString())
                          + QLatin1Char(' ') + singular());
    ListView1->setColumnWidth(0, 167);
    ListView1->setColumnWidth(1, 167);
    // The hidden number column is what OpenSelectedType reads to know which type to load, so its
    // position must stay in step with FillTaskTypeList.
    ListView1->setColumnHidden(2, true);
    ListView1->setColumnHidden(3, true);
    NoTache = new QLabel(this);
    NoTache->setObjectName(QStringLiteral("NoTache"));
    NoTache->hide();
    LibTache = new QLineEdit(this);
    LibTache->setObjectName(QStringLiteral("LibTache"));
    LibTache->setToolTip(QStringLiteral("Saisissez le libellé"));
    LibTache->setMaxLength(TaskTypes::LabelLength);
    PicFond = new ColourBox(this, QStringLiteral("PicFond"), QStringLiteral("Cliquez ici pour changer la couleur de fond"));
    PicTexte = new ColourBox(this, QStringLiteral("PicTexte"), QStringLiteral("Cliquez ici pour modifier la couleur du texte"));

    Indetermine = new QRadioButton(QStringLiteral("Durée indéterminée"), this);
    Indetermine->setObjectName(QStringLiteral("Indetermine"));
    Indetermine->setToolTip(singular() + QStringLiteral(" sans durée prédéterminée"));
    determine = new QRadioButton(QStringLiteral("Durée :"), this);
    determine->setObjectName(QStringLiteral("determine"));
    determine->setToolTip(singular() + QStringLiteral(" dont la durée est déterminée"));
    de = new QRadioButton(QStringLiteral("De :"), this);
    de->setObjectName(QStringLiteral("de"));
    de->setToolTip(singular() + QStringLiteral(" qui se déroule à heures fixes"));
    // Row 0 is the duration, row 1 the start hour and row 2 the end hour. LoadTaskType,
    // SaveTaskType and ApplyDurationKind all rely on this order.
    for (int i = 0; i < 3; ++i) {
        PicHeure[i] = new QFrame(this);
        General::NameArrayElement(PicHeure[i], QStringLiteral("PicHeure"), i);
        auto *row = new QHBoxLayout(PicHeure[i]);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        TxtHeures[i] = new QLineEdit(QStringLiteral("00"), PicHeure[i]);
        General::NameArrayElement(TxtHeures[i], QStringLiteral("TxtHeures"), i);
        TxtHeures[i]->setToolTip(QStringLiteral("Modifiez l'heure"));
        TxtMinutes[i] = new QLineEdit(QStringLiteral("00"), PicHeure[i]);
        General::NameArrayElement(TxtMinutes[i], QStringLiteral("TxtMinutes"), i);
        TxtMinutes[i]->setToolTip(QStringLiteral("Modifiez les minutes"));
        for (QLineEdit *b : {TxtHeures[i], TxtMinutes[i]}) {
            // More than two characters can be typed; CleanTimeBox brings the text back to two
            // digits when the box is left.
            b->setMaxLength(4);
            b->setFixedWidth(34);
            b->setAlignment(Qt::AlignCenter);
        }
        VscrollHeure[i] = new QScrollBar(Qt::Vertical, PicHeure[i]);
        General::NameArrayElement(VscrollHeure[i], QStringLiteral("VscrollHeure"), i);
        // The scroll bar serves as a pair of arrows. It rests on 1, and a step to 0 or 2 tells
        // VscrollHeure_Change the direction.
        VscrollHeure[i]->setRange(0, 2);
        VscrollHeure[i]->setPageStep(1);
        VscrollHeure[i]->setValue(1);
        VscrollHeure[i]->setFixedSize(16, TxtHeures[i]->sizeHint().height());
        row->addWidget(TxtHeures[i]);
        QLabel *tiret = Label(PicHeure[i], QString(), QStringLiteral(":"));
        General::NameArrayElement(tiret, QStringLiteral("Lbl_Tiret"), i);
        row->addWidget(tiret);
        row->addWidget(TxtMinutes[i]);
        row->addWidget(VscrollHeure[i]);
    }

    ListView2 = ReportList(this, QStringLiteral("ListView2"), {QStringLiteral("Domaine"), QStringLiteral("Libellé"), QStringLiteral("CD")});
    ListView2->setToolTip(QStringLiteral("Liste des compétences nécessaires"));
    ListView2->setColumnWidth(0, 133);
    ListView2->setColumnWidth(1, 167);
    // The hidden column holds the skill's number, used for saving and for spotting a skill that is
    // already listed.
    ListView2->setColumnHidden(2, true);
    Ajout_Ress = Button(this, QStringLiteral("Ajout_Ress"), QStringLiteral("+"), QStringLiteral("Cliquez ici pour ajouter une compétence"));
    Supp_Ress = Button(this, QStringLiteral("Supp_Ress"), QStringLiteral("-"), QStringLiteral("Cliquez ici pour supprimer la compétence sélectionnée"));
    for (QPushButton *b : {Ajout_Ress, Supp_Ress})
        b->setFixedWidth(32);
    buildButtons({QStringLiteral("Cliquez ici pour valider"), QStringLiteral("Cliquez ici pour abandonner la saisie"),
                  QStringLiteral("Suppression"), QStringLiteral("Cliquez ici pour quitter")});
    FormBehaviour::setCausesValidation(Quitter, false);

    auto *editor = new QGridLayout;
    editor->addWidget(Label(this, QStringLiteral("Lbl_Libelle"), QStringLiteral("Libellé :")), 0, 0);
    editor->addWidget(LibTache, 0, 1, 1, 4);
    editor->addWidget(Label(this, QStringLiteral("Lbl_Fond"), QStringLiteral("Couleur de fond :")), 1, 0);
    editor->addWidget(PicFond, 1, 1);
    editor->addWidget(Label(this, QStringLiteral("Lbl_Texte"), QStringLiteral("Couleur du texte :")), 1, 2, Qt::AlignRight);
    editor->addWidget(PicTexte, 1, 3);
    editor->setColumnStretch(4, 1);
    auto *duration = new QGroupBox(QStringLiteral("Durée"), this);
    duration->setObjectName(QStringLiteral("Frm_Duree"));
    // Adding the three radio buttons to this layout makes the group box their common parent. Qt
    // keeps buttons of one parent exclusive, so checking one unchecks the other two.
    auto *dg = new QGridLayout(duration);
    dg->addWidget(Indetermine, 0, 0, 1, 4);
    dg->addWidget(determine, 1, 0);
    dg->addWidget(PicHeure[0], 1, 1);
    dg->addWidget(de, 2, 0);
    dg->addWidget(PicHeure[1], 2, 1);
    dg->addWidget(Label(this, QStringLiteral("lbl_a"), QStringLiteral("A :")), 2, 2);
    dg->addWidget(PicHeure[2], 2, 3);
    dg->setColumnStretch(4, 1);
    auto *skills = new QGroupBox(QStringLiteral("Compétences nécessaires"), this);
    skills->setObjectName(QStringLiteral("Frm_Competences"));
    auto *sk = new QHBoxLayout(skills);
    sk->addWidget(ListView2);
    auto *skButtons = new QVBoxLayout;
    skButtons->addWidget(Ajout_Ress);
    skButtons->addWidget(Supp_Ress);
    skButtons->addStretch();
    sk->addLayout(skButtons);
    layOut(ListView1, 3, {editor, duration, {skills, 2}}, QSize(520, 640),
           {ListView1, LibTache, PicFond, PicTexte, Indetermine, determine, TxtHeures[0], TxtMinutes[0], de, TxtHeures[1],
            TxtMinutes[1], TxtHeures[2], TxtMinutes[2], ListView2, Ajout_Ress, Supp_Ress, Valider, Abandonner, Supprimer, Quitter});

    FormBehaviour::installSelectAllOnEntry(LibTache);
    // These widgets and the six time boxes send their events through eventFilter, which handles
    // the keys and notes which kind of time box has the focus. A new input field needs the same
    // line to follow the keyboard rules.
    for (QWidget *w : {static_cast<QWidget *>(ListView1), static_cast<QWidget *>(LibTache), static_cast<QWidget *>(Indetermine),
                       static_cast<QWidget *>(determine), static_cast<QWidget *>(de)})
        w->installEventFilter(this);
    for (int i = 0; i < 3; ++i) {
        for (int m = 0; m < 2; ++m) {
            QLineEdit *box = m ? TxtMinutes[i] : TxtHeures[i];
            box->installEventFilter(this);
            FormBehaviour::installSelectAllOnEntry(box);
            // The check corrects the text and returns true whatever was typed, so a bad time is
            // replaced and not refused. The indexes are captured by value because the loop has
            // ended by the time the check runs.
            FormBehaviour::setLeaveCheck(box, [this, i, m] {
                CleanTimeBox(i, m == 1);
                return true;
            });
        }
        connect(VscrollHeure[i], &QScrollBar::valueChanged, this, [this, i](int v) { VscrollHeure_Change(i, v); });
    }
    // textChanged also fires when the code sets the text, so loading a type with a label enables
    // Valider without a further call.
    connect(LibTache, &QLineEdit::textChanged, this, [this] { Valider->setEnabled(hasValue(LibTache->text())); });
    // clicked fires on a user's action but not on setChecked. This is why clearEditor and
    // LoadTaskType call ApplyDurationKind themselves after choosing an option.
    for (QRadioButton *r : {Indetermine, determine, de})
        connect(r, &QRadioButton::clicked, this, &DefTaches::ApplyDurationKind);
    connect(Ajout_Ress, &QPushButton::clicked, this, &DefTaches::Ajout_Ress_Click);
    connect(Supp_Ress, &QPushButton::clicked, this, &DefTaches::Supp_Ress_Click);
}

void DefTaches::Open(QWidget *owner) { OpenModal(DefTachesInstance, owner); }

void DefTaches::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A dialog can receive several show events, for instance when it is restored after being
    // minimised. Without this test each one would reset the form and lose what is being typed.
    if (Activated)
        return;
    ModAPI::LockListViewHeader(ListView1);
    ResetForm();
    // In this window, index 0 is the right to create, 1 the right to modify and 2 the right to
    // delete.
    WindowRights = lecturesbase::RightsFor(ScreenCodes::DefTaches);
    Activated = true;
}

// Puts the editor in the state of a new type, without touching the list of types. ReadRows keeps
// its old content, which does no harm because SaveTaskType passes it only when NoTache holds a
// number.
void DefTaches::clearEditor()
{
    LibTache->clear();
    NoTache->clear();
    // Needed as well as the clear above: when the label was already empty, no textChanged is sent
    // to update the button.
    Valider->setEnabled(false);
    PicFond->setValue(TaskTypes::DefaultBackColour);
    PicTexte->setValue(TaskTypes::DefaultTextColour);
    ListView2->clear();
    SkillKeyCounter = 0;
    Supp_Ress->setEnabled(false);
    Indetermine->setChecked(true);
    for (int i = 0; i < 3; ++i) {
        TxtHeures[i]->setText(QStringLiteral("00"));
        TxtMinutes[i]->setText(QStringLiteral("00"));
    }
    ApplyDurationKind();
}

void DefTaches::ResetForm()
{
    // 0 makes the arrows act on the hours until a minutes box receives the focus.
    TimeFieldKind = 0;
    clearEditor();
    // Only a type loaded from the database can be deleted; LoadTaskType enables the button again
    // at its end.
    Supprimer->setEnabled(false);
    ListView1->clear();
    listRefilled(FillTaskTypeList(), LibTache, LibTache);
}

// Appends to ListView1 without emptying it, so the caller must clear it first, as ResetForm does.
// A failed read is reported here and leaves the list as it was.
bool DefTaches::FillTaskTypeList()
{
    QVector<TaskTypes::TaskType> rows;
    if (!SharedDatabase || !TaskTypes::ReadAll(*SharedDatabase, &rows)) {
        error(QStringLiteral("Erreur lors de la lecture des taches"));
        return false;
    }
    const QIcon icon = Pictures::icon(Pictures::Kind::Item);
    for (const TaskTypes::TaskType &t : rows) {
        QTreeWidgetItem *it = AddRow(ListView1, {t.label, TaskTypes::Description(t), QString::number(t.number), QString::number(t.back)});
        it->setIcon(0, icon);
        // Each type in its own colours, as its tasks are shown.
        colourRow(it, 4, t.text, t.back);
    }
    return true;
}

void DefTaches::OpenSelectedType()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    if (!WindowRights[1]) {
        sorry(QStringLiteral("Vous n'avez pas le droit de modifier les ") + plural());
        return;
    }
    // The order matters: clearEditor empties NoTache, so the number is set after it, and
    // LoadTaskType then takes the number from there. When the load fails, ResetForm reads the list
    // again, so a type deleted meanwhile leaves it.
    clearEditor();
    NoTache->setText(it->text(2));
    if (LoadTaskType())
        LibTache->setFocus();
    else
        ResetForm();
}

// Expects NoTache to hold the number and the rest of the editor to be cleared. It fills only the
// time boxes of the stored kind and appends the skill rows, so without clearEditor the times and
// skills of the previous type would stay. It reports its own errors; on false the editor may be
// partly filled and the callers reset the form.
bool DefTaches::LoadTaskType()
{
    const QString readError = QStringLiteral("Erreur lors de la lecture de ") + article() + singular();
    TaskTypes::TaskType t;
    bool found = false;
    const qint64 number = NoTache->text().toLongLong();
    // Without a database read is false, so that case is handled as a failed read.
    const bool read = SharedDatabase && TaskTypes::Read(*SharedDatabase, number, &t, &found);
    if (!readReported(read, found, readError, demonstrative() + singular() + QStringLiteral(" n'existe plus !")))
        return false;
    LibTache->setText(t.label);
    PicFond->setValue(t.back);
    PicTexte->setValue(t.text);
    // Takes the hours from positions 0 and 1 and the minutes from 3 and 4, skipping the separator:
    // "08:30" gives "08" and "30". An empty time gives "00" in both boxes.
    auto fill = [this](int row, const QString &time) {
        TxtHeures[row]->setText(twoDigits(time.mid(0, 2)));
        TxtMinutes[row]->setText(twoDigits(time.mid(3, 2)));
    };
    if (t.kind == 1) {
        determine->setChecked(true);
        fill(0, t.duree);
    } else if (t.kind == 2) {
        de->setChecked(true);
        fill(1, t.durde);
        fill(2, t.dura);
    } else {
        Indetermine->setChecked(true);
    }
    ApplyDurationKind();

    QVector<TaskTypes::RequiredSkill> skills;
    if (!TaskTypes::ReadSkills(*SharedDatabase, number, &skills)) {
        error(readError);
        return false;
    }
    QVector<qint64> numbers;
    for (const TaskTypes::RequiredSkill &s : skills)
        numbers << s.number;
    // Taken from the values read, not from the widgets, so that a later save compares against what
    // the database held at this moment.
    ReadRows = TaskTypes::TypeRows(t, numbers);
    SkillKeyCounter = 0;
    // A skill deleted since stays, marked, and is named.
    StoredChoice::Missing missing;
    for (const TaskTypes::RequiredSkill &s : skills) {
        addSkillRow(s.domain, s.label, QString::number(s.number));
        if (s.gone) {
            StoredChoice::MarkGone(ListView2->topLevelItem(ListView2->topLevelItemCount() - 1), 1, StoredChoice::NumberText(s.number));
            missing.add(QStringLiteral("Compétence"), StoredChoice::NumberText(s.number));
        }
    }
    // Called once after the loop, so the missing skills are told together and not one by one.
    missing.tell();
    Supp_Ress->setEnabled(ListView2->topLevelItemCount() > 0);
    Supprimer->setEnabled(true);
    return true;
}

// Returns false when a right is missing, when there is no database or when the save is refused,
// each after its own handling. Valider_Click resets the form only on true, so after a failed write
// the input stays on screen for another try.
bool DefTaches::SaveTaskType()
{
    const bool creating = NoTache->text().isEmpty();
    // Checked here too, whatever road led to the save.
    if (creating && !WindowRights[0]) {
        sorry(QStringLiteral("Vous n'avez pas le droit de créer les ") + plural());
        return false;
    }
    if (!creating && !WindowRights[1]) {
        sorry(QStringLiteral("Vous n'avez pas le droit de modifier les ") + plural());
        return false;
    }
    if (!SharedDatabase) {
        error(QStringLiteral("Erreur lors de la lecture des ") + plural());
        return false;
    }
    TaskTypes::TaskType t;
    t.number = creating ? 0 : NoTache->text().toLongLong();
    t.label = LibTache->text();
    t.back = PicFond->value();
    t.text = PicTexte->value();
    // The same codes as in LoadTaskType: 2 for fixed hours, 1 for a set duration and 0 for none.
    t.kind = de->isChecked() ? 2 : determine->isChecked() ? 1 : 0;
    auto time = [this](int row) { return TxtHeures[row]->text() + QLatin1Char(':') + TxtMinutes[row]->text(); };
    // The three times are sent whatever the kind, including those of disabled boxes. With a set
    // duration typed as 01 and 30 in a new type, duree is "01:30" while durde and dura are
    // "00:00".
    t.duree = time(0);
    t.durde = time(1);
    t.dura = time(2);
    QVector<qint64> skills;
    // Rows marked as gone are still in the list, so their numbers are passed on with the others
    // until the user removes them.
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i)
        skills << ListView2->topLevelItem(i)->text(2).toLongLong();
    QStringList conflicts;
    const Tx::Outcome r = TaskTypes::Save(*SharedDatabase, t, skills, nullptr, creating ? nullptr : &ReadRows, &conflicts);
    if (r == Tx::Outcome::Refused) {
        // A skill is required or not: only the type's own values can meet another change. A
        // type deleted meanwhile is told by its read again, which drops it from the list.
        QStringList names;
        // The label is named by the value kept in ReadRows, the two colours by fixed names, and
        // any other key counts as the duration.
        for (const QString &key : conflicts)
            names << (key == QLatin1String("libelle") ? ReadRows.value(key).value(0)
                      : key == QLatin1String("fond")  ? QStringLiteral("Couleur de fond")
                      : key == QLatin1String("texte") ? QStringLiteral("Couleur du texte")
                                                      : QStringLiteral("Durée"));
        if (!ListWrite::IsGone(conflicts))
            ListWrite::TellConflict(article() + singular(), names);
        // The number is copied first because clearEditor empties NoTache. Loading again replaces
        // the user's input with the stored values and renews ReadRows; otherwise the next save
        // would meet the same conflict.
        const QString opened = NoTache->text();
        clearEditor();
        NoTache->setText(opened);
        if (!LoadTaskType())
            ResetForm();
        return false;
    }
    return saveReported(r, QStringLiteral("Erreur lors de la lecture des ") + plural(),
                        (creating ? QStringLiteral("Erreur lors de la création de ") : QStringLiteral("Erreur lors de la mise à jour de ")) + article()
                            + singular());
}

void DefTaches::Valider_Click()
{
    // Valider is disabled while the label is empty, but the test is made again here for a call
    // that does not come from the button.
    if (!hasValue(LibTache->text())) {
        Msg::MsgBox(QStringLiteral("Vous devez entrer un libellé"), Msg::Ok | Msg::Critical, QStringLiteral("Incomplet"));
        return;
    }
    // The box being left is cleaned first, as leaving it for the button does.
    FormBehaviour::validateFocusedField(this);
    if (SaveTaskType())
        ResetForm();
}

void DefTaches::Supprimer_Click()
{
    if (NoTache->text().isEmpty())
        return;
    if (!WindowRights[2]) {
        sorry(QStringLiteral("Vous n'avez pas le droit de supprimer les ") + plural());
        return;
    }
    const QString demo = demonstrative();
    if (!confirmed(QStringLiteral("Supprimer ") + demo.toLower() + singular() + QStringLiteral(" ?")))
        return;
    if (!SharedDatabase)
        return;
    // Only Done resets the form. After the other outcomes the type stays open in the editor, so
    // nothing typed is lost. The default case covers the outcomes that have no message of their
    // own.
    switch (TaskTypes::Delete(*SharedDatabase, NoTache->text().toLongLong())) {
    case Tx::Outcome::Done:
        ResetForm();
        return;
    case Tx::Outcome::Refused:
        Msg::MsgBox(QStringLiteral("Impossible de supprimer cette tâche - Des données existent"), Msg::Ok | Msg::Information, kSorry);
        return;
    case Tx::Outcome::ReadFailed:
        Msg::MsgBox(QStringLiteral("ERreur lors de la lecture des données"), Msg::Ok | Msg::Information, kError);
        return;
    default:
        error(QStringLiteral("Erreur lors de la suppression"));
        return;
    }
}

// --- Required skills -----------------------------------------------------------------

bool DefTaches::skillRightsAllow()
{
    if (NoTache->text().isEmpty() && !WindowRights[0]) {
        sorry(QStringLiteral("Vous n'avez pas le droit de créer des ") + plural());
        return false;
    }
    if (!WindowRights[1]) {
        sorry(QStringLiteral("Vous n'avez pas le droit de modifier des ") + plural());
        return false;
    }
    return true;
}

void DefTaches::addSkillRow(const QString &domain, const QString &label, const QString &number)
{
    auto *it = new QTreeWidgetItem(ListView2, {domain, label, number});
    // The key comes from a counter and not from the row's position, so it stays unique while rows
    // are removed: with C1 to C3 listed and C2 deleted, the next row gets C4. The counter goes
    // back to zero only when the list is emptied or loaded.
    it->setData(0, Qt::UserRole, QStringLiteral("C") + QString::number(++SkillKeyCounter));
    it->setIcon(0, Pictures::icon(Pictures::Kind::Star));
}

// Called after rows are added or removed. Selecting the first row gives Supp_Ress a target at
// once, since Supp_Ress_Click does nothing without a selected row.
void DefTaches::followSkillRows()
{
    if (ListView2->topLevelItemCount() > 0) {
        Supp_Ress->setEnabled(true);
        ListView2->setCurrentItem(ListView2->topLevelItem(0));
    } else {
        Supp_Ress->setEnabled(false);
    }
}

void DefTaches::Ajout_Ress_Click()
{
    if (!skillRightsAllow())
        return;
    QVector<qint64> present;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i)
        present << ListView2->topLevelItem(i)->text(2).toLongLong();
    General::ListWindowSetup &p = General::ListWindowParams;
    // The setup is shared by the users of the pick list and carries both the request and the
    // answer. Starting from a fresh one keeps the columns and results of an earlier use out of
    // this list.
    p = General::NewListWindowSetup();
    p.Caption = QStringLiteral("Liste des Compétences");
    const char *titles[] = {"Domaine", "Libellé", "Noid"};
    // The third column has no width but is still requested, because Result[2] gives the number of
    // the chosen skill.
    const int widths[] = {2500, 3500, 0};
    for (int c = 0; c < 3; ++c) {
        p.Used[c] = true;
        p.Title[c] = QString::fromUtf8(titles[c]);
        p.Width[c] = widths[c];
    }
    p.Icon = 3;
    // Built only from numbers this window read itself.
    p.Sql = Skills::PickListQuery(present);
    if (Liste::Pick(this)) {
        // Going through a number gives the same form as the text in the hidden column, so the
        // comparison below holds: "012" would become "12".
        const QString number = QString::number(p.Result[2].toLongLong());
        bool already = false;
        // The picked number is compared with the rows even though the query was given the numbers
        // present, so a skill cannot be listed twice from here.
        for (int i = 0; i < ListView2->topLevelItemCount() && !already; ++i)
            already = ListView2->topLevelItem(i)->text(2) == number;
        if (!already)
            addSkillRow(p.Result[0], p.Result[1], number);
    }
    followSkillRows();
}

void DefTaches::Supp_Ress_Click()
{
    QTreeWidgetItem *it = ListView2->currentItem();
    if (!it || !it->isSelected())
        return;
    if (!skillRightsAllow())
        return;
    if (!confirmed(QStringLiteral("Confirmez vous la suppression de cette compétence ?")))
        return;
    // Deleting the item takes it out of the tree. The database is not touched: the removal takes
    // effect when the type is saved, and Abandonner or a new load is not bound by it.
    delete it;
    followSkillRows();
}

// --- Duration fields ---------------------------------------------------------------------

void DefTaches::ApplyDurationKind()
{
    // Row 0 follows the set duration, rows 1 and 2 follow the fixed hours, and with neither
    // checked all are disabled. The texts are kept, so a user who switches back finds the times as
    // they were.
    const bool fixed = determine->isChecked();
    const bool hours = de->isChecked();
    for (int i = 0; i < 3; ++i) {
        const bool on = i == 0 ? fixed : hours;
        TxtHeures[i]->setEnabled(on);
        TxtMinutes[i]->setEnabled(on);
        VscrollHeure[i]->setEnabled(on);
    }
}

// Turns whatever was typed into a valid two-digit value. Anything without a positive number
// becomes "00", and a value too high becomes the last one allowed: "75" gives "59" in minutes and
// "23" in hours.
void DefTaches::CleanTimeBox(int row, bool minutes)
{
    QLineEdit *box = minutes ? TxtMinutes[row] : TxtHeures[row];
    QString digits = General::KeepDigits(box->text());
    // Nine digits at most fit in an int, so the conversion cannot overflow.
    const int v = digits.left(9).toInt();
    if (v <= 0)
        digits = QStringLiteral("00");
    else if (v >= (minutes ? 60 : 24))
        digits = minutes ? QStringLiteral("59") : QStringLiteral("23");
    // Padding completes a short entry and the cut drops leading zeros: "7" gives "07" and "0012"
    // gives "12".
    box->setText(digits.rightJustified(2, QLatin1Char('0')).right(2));
}

void DefTaches::VscrollHeure_Change(int row, int value)
{
    // Setting the bar back to 1 at the end calls this slot again, and this test stops that second
    // call.
    if (value == 1)
        return;
    // One flag serves the three rows: the row comes from the arrows used, while hours or minutes
    // depends on the time box that last had the focus, in whichever row.
    const bool minutes = TimeFieldKind == 1;
    QLineEdit *target = minutes ? TxtMinutes[row] : TxtHeures[row];
    const int limit = minutes ? 60 : 24;
    // The upper arrow lowers the bar's value to 0 and so adds one. The value wraps without a
    // carry: minutes go from 59 to 0 and leave the hours alone, and hours go from 0 back to 23.
    int n = target->text().toInt() + (value == 0 ? 1 : -1);
    if (n >= limit)
        n = 0;
    else if (n < 0)
        n = limit - 1;
    target->setText(QString::number(n).rightJustified(2, QLatin1Char('0')));
    VscrollHeure[row]->setValue(1);
}

bool DefTaches::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        for (int i = 0; i < 3; ++i) {
            if (o == TxtHeures[i])
                TimeFieldKind = 0;
            else if (o == TxtMinutes[i])
                TimeFieldKind = 1;
        }
        // The focus event is only observed and must still reach the box, so it is passed on.
        return QDialog::eventFilter(o, e);
    }
    const Key k = keyOf(e);
    // The order sets the priority: the list's keys, then Escape, then stepping between fields.
    // Returning true keeps a handled key from reaching the widget.
    if (listKey(o, k) || escapeFromFirst(o, k, LibTache))
        return true;
    // The label, the duration options and the time boxes.
    if (o != ListView1 && stepKey(k))
        return true;
    return QDialog::eventFilter(o, e);
}

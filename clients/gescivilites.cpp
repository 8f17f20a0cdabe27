/*
 * Edits the short and long forms of three civilities in a fixed grid of boxes, one frame for each
 * civility. The first show reads the table into ReadRows and fills the boxes from Civilities;
 * Valider passes the boxes and ReadRows to CivilitiesTable::Save, which can report conflicts. A
 * successful save closes the window, while a conflict reloads the rows and the boxes and leaves it
 * open.
 */
#include "clients/gescivilites.h"
#include "core/helpers/general.h"

#include "clients/civilities.h"
#include "core/widgets/clientwidgets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/pictures.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace ClientWidgets;

GesCivilites::GesCivilites(QWidget *parent) : QWidget(parent, Qt::Window), CatalogueWindow(this)
{
    setObjectName(QStringLiteral("GesCivilites"));
    DeletedOnQuit = true;
    setWindowTitle(QStringLiteral("Gestion des Civilités"));
    static const char *names[3] = {"Monsieur", "Madame", "Mademoiselle"};
    auto *frames = new QHBoxLayout;
    // The index n ties everything together: frame, portrait, boxes and the second index of
    // Civilities. The order of the names must therefore stay that of Civilities, with 0 for
    // Monsieur, 1 for Madame and 2 for Mademoiselle.
    for (int n = 0; n < 3; ++n) {
        const QString who = QString::fromLatin1(names[n]);
        Frm_Sexe[n] = new QGroupBox(this);
        General::NameArrayElement(Frm_Sexe[n], QStringLiteral("Frm_Sexe"), n);
        Images[n] = new QLabel(Frm_Sexe[n]);
        Images[n]->setObjectName(QStringLiteral("Image%1").arg(n + 1));
        Images[n]->setPixmap(Pictures::pixmap(Pictures::civilityPortrait(n), 32));
        Racc[n] = new QLineEdit(Frm_Sexe[n]);
        General::NameArrayElement(Racc[n], QStringLiteral("Racc"), n);
        // The limits come from CivilitiesTable, so the boxes follow when the lengths there change.
        Racc[n]->setMaxLength(CivilitiesTable::ShortLength);
        Racc[n]->setToolTip(QStringLiteral("Saisissez l'abréviation pour ") + who);
        Comp[n] = new QLineEdit(Frm_Sexe[n]);
        General::NameArrayElement(Comp[n], QStringLiteral("Comp"), n);
        Comp[n]->setMaxLength(CivilitiesTable::LongLength);
        Comp[n]->setMinimumWidth(Comp[n]->fontMetrics().averageCharWidth() * 20);
        Comp[n]->setToolTip(QStringLiteral("Saisissez le nom long pour '") + who + QLatin1Char('\''));
        auto *g = new QGridLayout(Frm_Sexe[n]);
        g->addWidget(Images[n], 0, 0, 2, 1, Qt::AlignTop);
        g->addWidget(Label(Frm_Sexe[n], QStringLiteral("Lbl_Court_%1").arg(n), QStringLiteral("Court")), 0, 1);
        g->addWidget(Racc[n], 0, 2);
        g->addWidget(Label(Frm_Sexe[n], QStringLiteral("Lbl_Long_%1").arg(n), QStringLiteral("Long")), 1, 1);
        g->addWidget(Comp[n], 1, 2);
        frames->addWidget(Frm_Sexe[n]);
        FormBehaviour::installSelectAllOnEntry(Racc[n]);
        FormBehaviour::installSelectAllOnEntry(Comp[n]);
    }
    Valider = Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"),
                     QStringLiteral("Cliquez ici pour valider les modifications de civilités"));
    Quitter = Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"),
                     QStringLiteral("Cliquez ici pour quitter la définition des civilités"));
    useButtons({Valider, Quitter});
    layOut({frames}, QSize(), {Racc[0], Comp[0], Racc[1], Comp[1], Racc[2], Comp[2], Valider, Quitter});
    // Esc in the first short form closes without saving; elsewhere it goes back a field.
    FormBehaviour::installFieldNavigation({Racc[0], Comp[0], Racc[1], Comp[1], Racc[2], Comp[2]}, [this] { Quitter_Click(); });
}

// A window can be shown more than once. Activated limits the loading to the first successful show,
// so that a later one does not overwrite what the user has typed.
void GesCivilites::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (Activated)
        return;
    // The table as stored, not the forms read at the open: Valider writes what was changed since.
    if (!SharedDatabase || !CivilitiesTable::Read(*SharedDatabase, &ReadRows)) {
        error(QStringLiteral("Erreur lors de la lecture des civilités"));
        // Activated stays false on this path, and the closing is left to closeLater because the
        // show event is still being handled.
        closeLater();
        return;
    }
    ShowCivilities();
    Activated = true;
    Racc[0]->setFocus();
}

// The first index of Civilities is 0 for the short forms and 1 for the long ones. Whatever was
// typed in the six boxes is replaced.
void GesCivilites::ShowCivilities()
{
    for (int n = 0; n < 3; ++n) {
        Racc[n]->setText(Civilities[0][n]);
        Comp[n]->setText(Civilities[1][n]);
    }
}

// Returns true only when the save is done. Every other outcome shows a message and returns false,
// which keeps the window open.
bool GesCivilites::SaveCivilities()
{
    std::array<QString, 3> shortForms, longForms;
    for (int n = 0; n < 3; ++n) {
        shortForms[n] = Racc[n]->text();
        longForms[n] = Comp[n]->text();
    }
    QStringList conflicts;
    // With no database the outcome is a write failure with no conflicts, so it takes the same
    // message as a failed save.
    const Tx::Outcome r = SharedDatabase ? CivilitiesTable::Save(*SharedDatabase, shortForms, longForms, &ReadRows, &conflicts)
                                         : Tx::Outcome::WriteFailed;
    if (r == Tx::Outcome::Done)
        return true;
    // An empty conflict list means a failure of the database work and leaves the typed text in the
    // boxes for another try. A filled one means that the save was refused for the civilities it
    // names.
    if (conflicts.isEmpty()) {
        error(QStringLiteral("Erreur lors de la mise à jour de la table civilite"));
        return false;
    }
    // Named as the user read them at the open; then shown as they are now.
    QStringList names;
    // Each conflict is the civility's number as text, and value(1) takes the second field of its
    // row. If "1" is not in ReadRows, the long form in Civilities[1][1] is named instead. This has
    // to come before the next read, which refills ReadRows.
    for (const QString &n : conflicts)
        names << ReadRows.value(n, {QString(), Civilities[1][n.toInt()]}).value(1);
    ListWrite::TellConflict(QStringLiteral("les civilités"), names);
    if (!CivilitiesTable::Read(*SharedDatabase, &ReadRows)) {
        error(QStringLiteral("Erreur lors de la lecture des civilités"));
        return false;
    }
    // The user's entries give way to the current forms, and the next Valider compares with the
    // rows just read.
    ShowCivilities();
    return false;
}

void GesCivilites::Valider_Click()
{
    if (SaveCivilities())
        Quitter_Click();
}


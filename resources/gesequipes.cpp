/*
 * Edits one team in a modal window: its label and the resources that belong to it. Open() puts the
 * team number in the hidden NoEquipe label, and the first show event reads it: empty gives a blank
 * creation, anything else makes LoadTeam fill the window and keep what it read in ReadRows. Adding
 * and removing members changes only the list on screen; the database is written when Valider hands
 * the label, the member numbers and ReadRows to SaveTeam. CloseRequested is how a failed read
 * reaches the caller of PrepareTeam, which then closes the window.
 */
#include "resources/gesequipes.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/storedchoice.h"
#include "core/helpers/general.h"
#include "core/helpers/images.h"
#include "core/helpers/pictures.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "output/liste.h"
#include "shell/entityterms.h"
#include "shell/rights.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace Resources;

namespace {
const QString kErr = QStringLiteral("Erreur");
const QString kReadError = QStringLiteral("Erreur lors de la lecture des équipes");
const QString kWriteError = QStringLiteral("Erreur lors de la mise à jour de l'équipe");
} // namespace

// The number must be written before the modal run, because the first showEvent reads it to choose
// between creation and modification.
void GesEquipes::Open(QWidget *owner, const QString &noequipe)
{
    GesEquipes *w = GesEquipesInstance.fresh(owner);
    w->NoEquipe->setText(noequipe);
    Modal::exec(w);
    GesEquipesInstance.release();
}

GesEquipes::GesEquipes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GesEquipes"));
    setWindowTitle(QStringLiteral("Gestion des Equipes"));
    setWindowIcon(Pictures::icon(Pictures::Kind::Group));
    const EntityTermArray &r = ResourceTerms;
    const QString e = EntityTerms::Agreement(r);
    LibEquipe = new QLineEdit(this);
    LibEquipe->setObjectName(QStringLiteral("LibEquipe"));
    LibEquipe->setMaxLength(60);
    LibEquipe->setToolTip(QStringLiteral("Libellé de l'équipe"));
    NoEquipe = ClientWidgets::Label(this, QStringLiteral("NoEquipe"), QString());
    NoEquipe->hide();
    // The hidden NoId column holds the resource number as text; adding, duplicate checks and
    // saving read it back from there.
    ListView1 = ClientWidgets::ReportList(this, QStringLiteral("ListView1"), {EntityTerms::Singular(r), QStringLiteral("NoId")});
    ListView1->setColumnHidden(1, true);
    ListView1->header()->setSectionsClickable(false);
    ListView1->setToolTip(QStringLiteral("Détail des ") + EntityTerms::Plural(r) + QStringLiteral(" composant l'équipe"));
    AjoutRess = ClientWidgets::Button(this, QStringLiteral("AjoutRess"), QStringLiteral("+"),
                                      QStringLiteral("Cliquez ici pour ajouter un") + e + QStringLiteral(" ") + EntityTerms::Singular(r));
    SuppRess = ClientWidgets::Button(this, QStringLiteral("SuppRess"), QStringLiteral("-"),
                                     QStringLiteral("Cliquez ici pour supprimer un") + e + QStringLiteral(" ") + EntityTerms::Singular(r));
    Valider = ClientWidgets::Button(this, QStringLiteral("Valider"), QStringLiteral("&Valider"), QStringLiteral("Cliquez ici pour valider l'équipe"));
    Quitter = ClientWidgets::Button(this, QStringLiteral("Quitter"), QStringLiteral("&Quitter"), QStringLiteral("Quitter"));
    auto *g = new QGridLayout(this);
    g->addWidget(ClientWidgets::Label(this, QStringLiteral("Lbl_LibEquipe"), QStringLiteral("Equipe :")), 0, 0);
    g->addWidget(LibEquipe, 0, 1, 1, 2);
    g->addWidget(ListView1, 1, 0, 4, 2);
    g->addWidget(AjoutRess, 1, 2);
    g->addWidget(SuppRess, 2, 2);
    g->addWidget(Valider, 5, 1, Qt::AlignRight);
    g->addWidget(Quitter, 5, 2);
    // Row 4 is the last row the list spans and holds no button, so spare height goes there and the
    // two buttons stay at the top.
    g->setRowStretch(4, 1);
    connect(AjoutRess, &QPushButton::clicked, this, &GesEquipes::AjoutRess_Click);
    connect(SuppRess, &QPushButton::clicked, this, &GesEquipes::SuppRess_Click);
    connect(Valider, &QPushButton::clicked, this, &GesEquipes::Valider_Click);
    connect(Quitter, &QPushButton::clicked, this, &GesEquipes::Quitter_Click);
    FormBehaviour::installFieldNavigation({LibEquipe}, [this] { Quitter_Click(); });
    FormBehaviour::installSelectAllOnEntry(LibEquipe);
    ListView1->installEventFilter(this);
    resize(420, 380);
}

// Set-up runs on the first show only. Activated is raised at the very end, so a load that failed
// leaves it false.
void GesEquipes::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (Activated)
        return;
    // The picture folder must be known before PrepareTeam, since addMember takes each row's icon
    // from RowPictures.
    ImagesFolder = Images::ImagesFolder();
    RowPictures.reset(ImagesFolder);
    PrepareTeam();
    if (CloseRequested) {
        // The close waits for the event loop because the window is still being shown at this
        // point.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    TeamRights = lecturesbase::RightsFor(ScreenCodes::Equipe);
    Activated = true;
}

// Also run by SaveTeam after a refused save, so whatever was typed or added since the last read is
// dropped. It returns nothing: callers must look at CloseRequested.
void GesEquipes::PrepareTeam()
{
    ListView1->clear();
    LibEquipe->clear();
    if (NoEquipe->text().isEmpty()) {
        LibEquipe->setFocus();
        setWindowTitle(QStringLiteral("Equipe - Création"));
        // LoadTeam does this for an existing team; in creation the list has just been emptied and
        // nothing else would refresh its focus policy.
        updateTabStop();
        return;
    }
    if (!LoadTeam()) {
        CloseRequested = true;
        return;
    }
    setWindowTitle(QStringLiteral("Equipe - Modification"));
}

bool GesEquipes::LoadTeam()
{
    RowCounter = 0;
    QString label;
    QVector<TeamMember> members;
    const LoadResult r = Resources::LoadTeam(*SharedDatabase, General::KeepDigits(NoEquipe->text()).toLongLong(), &label, &members);
    SharedDatabase->clearError();
    if (r == LoadResult::Failed) {
        Msg::MsgBox(kReadError, Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    if (r == LoadResult::NotFound) {
        Msg::MsgBox(QStringLiteral("Cette équipe n'existe plus"), Msg::Ok | Msg::Exclamation, QStringLiteral("Disparition"));
        return false;
    }
    LibEquipe->setText(label);
    QVector<qint64> numbers;
    for (const TeamMember &m : members)
        numbers << m.noid;
    // The snapshot is built from the values read, not from the controls, so that Valider compares
    // against what the database held. It is replaced only by a successful read.
    ReadRows = Resources::TeamRows(label, numbers);
    // A member whose resource was deleted since stays, marked, and is named.
    StoredChoice::Missing missing;
    for (const TeamMember &m : members) {
        addMember(m);
        if (m.gone) {
            // addMember appends, so the row just added is the last one.
            StoredChoice::MarkGone(ListView1->topLevelItem(ListView1->topLevelItemCount() - 1), 0, StoredChoice::NumberText(m.noid));
            missing.add(EntityTerms::Singular(ResourceTerms), StoredChoice::NumberText(m.noid));
        }
    }
    updateTabStop();
    missing.tell();
    return true;
}

void GesEquipes::addMember(const TeamMember &m)
{
    auto *it = new QTreeWidgetItem(ListView1, {m.libelle, QString::number(m.noid)});
    // The counter is not turned back when a row is removed, so keys stay unique within one load:
    // with C1 to C3 listed, removing C2 and adding a resource gives C4.
    it->setData(0, Qt::UserRole, QStringLiteral("C") + QString::number(++RowCounter));
    // Kinds 1 and 2 have their own icon; any other kind shows the person.
    const qint64 kind = m.typeressource == 1 || m.typeressource == 2 ? m.typeressource : 0;
    it->setIcon(0, RowPictures.icon(kind, m.nomico));
}

void GesEquipes::updateTabStop()
{
    // An empty list is taken out of the Tab order. Call this after every change in the number of
    // rows.
    ListView1->setFocusPolicy(ListView1->topLevelItemCount() > 0 ? Qt::StrongFocus : Qt::NoFocus);
}

void GesEquipes::AjoutRess_Click()
{
    // The list window is set up and answers through this shared object, so it starts from a new
    // setup and its Result is read only after Pick returns true.
    General::ListWindowParams = General::NewListWindowSetup();
    auto &p = General::ListWindowParams;
    p.Caption = QStringLiteral("Liste des ") + EntityTerms::Plural(ResourceTerms);
    for (int i = 0; i < 4; ++i)
        p.Used[i] = true;
    p.Title[0] = QStringLiteral("Libellé");
    p.Width[0] = 3500;
    p.Kind[0] = QStringLiteral("SPERESS");
    p.Title[1] = QStringLiteral("NoGroupe");
    p.Title[2] = QStringLiteral("typeressource");
    p.Title[3] = QStringLiteral("icone");
    // Zero-width columns still come back in Result, whose positions follow the select: 0 label, 1
    // number, 2 kind, 3 picture name.
    p.Width[1] = p.Width[2] = p.Width[3] = 0;
    p.Icon = 3;
    QStringList ids;
    // Going through toLongLong lets only integers into the SQL text. With members 4 and 9 the
    // clause becomes "where noid not in (4,9)"; with no member it is left out, as an empty list is
    // not valid SQL.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ids << QString::number(ListView1->topLevelItem(i)->text(1).toLongLong());
    QString sql = QStringLiteral("Select libelle,noid,typeressource,nomico from qx_ressources ");
    if (!ids.isEmpty())
        sql += QStringLiteral(" where noid not in (") + ids.join(QLatin1Char(',')) + QStringLiteral(")");
    sql += QStringLiteral(" order by typeressource,libelle,noid");
    p.Sql = Db::SqlStatement(sql);
    if (Liste::Pick(this)) {
        const auto &res = General::ListWindowParams.Result;
        bool there = false;
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            there = there || ListView1->topLevelItem(i)->text(1) == res[1];
        if (!there) {
            // A picture name of "/" means none and becomes an empty name.
            const QString pic = General::NormalizeSqlText(res[3]);
            addMember({res[1].toLongLong(), res[0], res[2].toInt(), pic == QLatin1String("/") ? QString() : pic});
        }
    }
    updateTabStop();
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setFocus();
}

void GesEquipes::SuppRess_Click()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it)
        return;
    const EntityTermArray &r = ResourceTerms;
    if (Msg::MsgBox(QStringLiteral("Supprimer ") + EntityTerms::TheSingular(r) + QStringLiteral(" sélectionné") + EntityTerms::Agreement(r)
                        + QStringLiteral(" de l'équipe ?"),
                    Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Confirmation")) != Msg::ResYes)
        return;
    // Deleting the item also takes it out of the tree; the stored team keeps the member until
    // Valider.
    delete it;
    updateTabStop();
}

bool GesEquipes::SaveTeam()
{
    // An empty NoEquipe gives 0, a new team. The number is not written back to the label, since a
    // successful save closes the window.
    qint64 number = General::KeepDigits(NoEquipe->text()).toLongLong();
    QVector<qint64> members;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        members << ListView1->topLevelItem(i)->text(1).toLongLong();
    TeamFault fault = TeamFault::None;
    const Tx::Outcome r = Resources::SaveTeam(*SharedDatabase, &number, LibEquipe->text(), members, TeamRights, &fault, &ReadRows);
    if (r == Tx::Outcome::Done)
        return true;
    switch (fault) {
    case TeamFault::Conflict:
    case TeamFault::Gone:
        // Only the label can meet another workstation's change: a member is in or out. A team
        // deleted meanwhile is told by its read again, which closes the window.
        if (fault == TeamFault::Conflict)
            ListWrite::TellConflict(QStringLiteral("l'équipe"), {ReadRows.value(QStringLiteral("libelle")).value(0)});
        // The conflict message comes before this reload because it quotes the label in ReadRows,
        // which the reload replaces. The next Valider then compares with the newly read team.
        PrepareTeam();
        if (CloseRequested)
            close();
        break;
    case TeamFault::NoRight:
        Msg::MsgBox(QStringLiteral("Vous n'avez pas le droit de ") + (number > 0 ? QStringLiteral("modifier cette équipe") : QStringLiteral("créer une équipe")),
                    Msg::Ok | Msg::Exclamation, QStringLiteral("Droits"));
        break;
    case TeamFault::Read:
    case TeamFault::TooHigh:
        Msg::MsgBox(kReadError, Msg::Ok | Msg::Critical, kErr);
        break;
    // A failure that carries no fault of its own ends here too and is told as a write error.
    default:
        Msg::MsgBox(kWriteError, Msg::Ok | Msg::Critical, kErr);
        break;
    }
    return false;
}

void GesEquipes::Valider_Click()
{
    // A label whose quoted form is just "/" counts as missing; nothing is saved and the window
    // stays open.
    if (General::QuoteSqlText(LibEquipe->text(), QStringLiteral("/")) == QLatin1String("/")) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner le libellé"), Msg::Ok | Msg::Exclamation, QStringLiteral("Incomplet"));
        return;
    }
    if (SaveTeam())
        close();
}

void GesEquipes::Quitter_Click() { close(); }

// Gives the list the keys of its two buttons and the Enter and Esc moves of a text field.
// Returning true keeps Enter and Esc from QDialog, where they would press the default button or
// close the window.
bool GesEquipes::eventFilter(QObject *o, QEvent *e)
{
    if (o == ListView1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        switch (k->key()) {
        case Qt::Key_F8: AjoutRess_Click(); return true;
        case Qt::Key_Delete: SuppRess_Click(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: focusNextChild(); return true;
        case Qt::Key_Escape: focusPreviousChild(); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(o, e);
}

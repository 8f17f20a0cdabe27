// The task window's links: the remembered choice of its image combos, the client, resource
// and recipient pickers with their removals, the team's members, the client's record, the
// catalogue editors behind the type, urgency and project lists, and the confirmation mail.

#include "tasks/gestaches.h"

#include "core/connection/registry.h"
#include "core/connection/scrambler.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/images.h"
#include "core/helpers/pictures.h"
#include "core/helpers/storedchoice.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/openers.h"
#include "core/sharedstate.h"
#include "core/codetables/saistables.h"
#include "messaging/frm_sendmail.h"
#include "messaging/qxmailer.h"
#include "output/liste.h"
#include "resources/listequipes.h"
#include "shell/entityterms.h"
#include "tasks/catalogues/deftaches.h"
#include "tasks/catalogues/gesurgences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

const QString kErr = QStringLiteral("Erreur");
const QString kSorry = QStringLiteral("Désolé");

// The ending that agrees the words before a term: "Aucun" becomes "Aucune", "un" becomes "une".
QString feminineE(const EntityTermArray &t) { return EntityTerms::IsFeminine(t) ? QStringLiteral("e") : QString(); }

// The kind picture of a client row: company, or the portrait of a person's civility.
QIcon clientKindIcon(int typesoc, int sexecont)
{
    // A typesoc of 0 is a company. For the others, a sexecont other than 1 or 2 falls back to
    // portrait 0.
    if (typesoc == 0)
        return Pictures::icon(Pictures::Kind::Company);
    return Pictures::icon(Pictures::civilityPortrait(sexecont == 1 || sexecont == 2 ? sexecont : 0));
}

QIcon resourceKindIcon(int typeressource)
{
    // Any type other than 1 and 2 is shown as a person.
    return Pictures::icon(typeressource == 1 ? Pictures::Kind::Equipment
                          : typeressource == 2 ? Pictures::Kind::ToDefine
                                               : Pictures::Kind::Person);
}

QIcon recipientIcon(const QString &code)
{
    // Recipient codes start with a letter for their kind, as AjoutGroupe_Click builds them: "G12"
    // is a group, anything without the G is shown as a user.
    return Pictures::icon(code.startsWith(QLatin1Char('G')) ? Pictures::Kind::Group : Pictures::Kind::User);
}

// The numbers held in the id column of a list (only numbers the window put there).
QVector<qint64> listedIds(const QTreeWidget *list)
{
    // The result feeds the "not in" lists of the pickers. A text that is no number is skipped
    // rather than passed on as 0.
    QVector<qint64> ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        bool ok = false;
        const qint64 id = list->topLevelItem(i)->text(1).toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

// The ids are compared as text, so they must be written the same way everywhere; the pickers use
// QString::number for that.
bool listHolds(const QTreeWidget *list, const QString &id)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == id)
            return true;
    return false;
}

// The column numbers must follow the order of the fields in the select, since the callers read
// Result by the same numbers. Columns of width 0 are there for the values they bring back.
void setColumn(General::ListWindowSetup &p, int c, const QString &title, int width, const QString &kind)
{
    p.Used[size_t(c)] = true;
    p.Title[size_t(c)] = title;
    p.Width[size_t(c)] = width;
    p.Kind[size_t(c)] = kind;
}

} // namespace

// --- Pictures --------------------------------------------------------------------------------

QIcon GesTaches::cachedPicture(const QString &nomico)
{
    // The cache is in two parts: ListImages holds the names, and m_pictures the icons under the
    // position of their name. An empty name or "/" stands for no picture and is not cached.
    const QString name = nomico.trimmed();
    if (ImagesFolder.isEmpty() || name.isEmpty() || name == QLatin1String("/"))
        return QIcon();
    for (int n = 0; n < ListImages.size(); ++n)
        if (ListImages.at(n).compare(name, Qt::CaseInsensitive) == 0)
            return m_pictures.value(n);
    const QImage img = Images::LoadFolderPicture(ImagesFolder, name, QSize(16, 16));
    const QIcon icon = img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
    // The size before the append is the position the name is about to get: the first picture goes
    // under 0. Appending the name first would shift the icons by one against their names.
    m_pictures.insert(ListImages.size(), icon);
    ListImages << name; // a file that could not be read is not tried again
    return icon;
}

// --- Image combos ----------------------------------------------------------------------------

void GesTaches::installLinkBehaviour()
{
    // Installed after the field navigation: these filters run first.
    m_remembered = {{LibTache, &TaskTypeIndex}, {LibUrgence, &UrgencyIndex}, {LibClient, &ClientIndex},
                    {LibRessource, &ResourceIndex}, {LibUtil, &RecipientIndex}};
    for (auto it = m_remembered.cbegin(); it != m_remembered.cend(); ++it) {
        // The map's keys are const because linkEvent only looks objects up by them; the filter and
        // the connection need the box itself.
        auto *box = const_cast<QComboBox *>(static_cast<const QComboBox *>(it.key()));
        box->installEventFilter(this);
        int *index = it.value();
        // QComboBox sends activated for a user's choice, not for setCurrentIndex. Code that moves
        // one of these combos therefore has to set the remembered index itself. That index is
        // 1-based, with 0 for no choice.
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, box, index](int i) {
            if (i >= 0)
                *index = i + 1;
            if (box == LibClient)
                SelectClient();
        });
    }
    // These have no remembered entry; they are watched for the F8, Delete and Escape keys.
    for (QWidget *w : {static_cast<QWidget *>(LibProjet), static_cast<QWidget *>(ListClient), static_cast<QWidget *>(ListRessource),
                       static_cast<QWidget *>(ListUtil)})
        w->installEventFilter(this);
    connect(AjoutClient, &QPushButton::clicked, this, &GesTaches::AjoutClient_Click);
    connect(SuppClient, &QPushButton::clicked, this, &GesTaches::SuppClient_Click);
    connect(AjoutRessource, &QPushButton::clicked, this, &GesTaches::AjoutRessource_Click);
    connect(SuppRessource, &QPushButton::clicked, this, &GesTaches::SuppRessource_Click);
    connect(AjoutEquipe, &QPushButton::clicked, this, &GesTaches::AjoutEquipe_Click);
    connect(AjoutGroupe, &QPushButton::clicked, this, &GesTaches::AjoutGroupe_Click);
    connect(SuppGroupe, &QPushButton::clicked, this, &GesTaches::SuppGroupe_Click);
    connect(Btn_DetCli, &QPushButton::clicked, this, &GesTaches::Btn_DetCli_Click);
    connect(DetTache, &QPushButton::clicked, this, &GesTaches::DetTache_Click);
    connect(DetUrgence, &QPushButton::clicked, this, &GesTaches::DetUrgence_Click);
    connect(DetProjet, &QPushButton::clicked, this, &GesTaches::DetProjet_Click);
    connect(SendMail, &QPushButton::clicked, this, &GesTaches::SendMail_Click);
}

// Returns true when the event has been dealt with, which stops eventFilter and keeps the event
// from the widget. The focus-out step returns false, so the combo still sees it.
bool GesTaches::linkEvent(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const int key = k->key();
        // F8 opens the picker that belongs to the focused combo or list; on any other watched
        // object it passes on.
        if (key == Qt::Key_F8) {
            if (o == LibClient || o == ListClient)
                AjoutClient_Click();
            else if (o == LibRessource || o == ListRessource)
                AjoutRessource_Click();
            else if (o == LibUtil || o == ListUtil)
                AjoutGroupe_Click();
            else
                return false;
            return true;
        }
        // Delete works in the lists alone. In a combo it goes on to the widget.
        if (key == Qt::Key_Delete) {
            if (o == ListClient)
                SuppClient_Click();
            else if (o == ListRessource)
                SuppRessource_Click();
            else if (o == ListUtil)
                SuppGroupe_Click();
            else
                return false;
            return true;
        }
        if (key == Qt::Key_Escape && (o == LibProjet || o == LibUtil || o == ListUtil)) {
            Quitter_Click(); // these lists leave the window without saving
            return true;
        }
        // value() gives a null pointer for an object that is not one of the remembered combos, so
        // typing in a list is left to the list.
        int *index = m_remembered.value(o);
        const QString typed = k->text();
        // Ctrl and Alt combinations are let through, so that shortcuts keep working while a combo
        // has the focus.
        if (index && !typed.isEmpty() && typed.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The next entry whose text begins with the typed letter, after the remembered one.
            auto *box = static_cast<QComboBox *>(o);
            // The position found is 1-based, and 0 or less means no match. The key is consumed
            // even then, which keeps the combo's own letter search from moving away from the
            // remembered entry.
            const int p = FormBehaviour::searchByFirstLetter(box, *index, typed.at(0));
            if (p > 0) {
                *index = p;
                box->setCurrentIndex(p - 1);
            }
            if (box == LibClient)
                Btn_DetCli->setVisible(ClientIndex > 1);
            return true;
        }
    } else if (e->type() == QEvent::FocusOut) {
        if (int *index = m_remembered.value(o)) {
            // Leaving a combo shows its remembered entry again.
            auto *box = static_cast<QComboBox *>(o);
            // With no remembered choice (0), or an index beyond the entries, the combo is left as
            // it is.
            if (*index >= 1 && *index <= box->count())
                box->setCurrentIndex(*index - 1);
            if (box == LibClient)
                Btn_DetCli->setVisible(ClientIndex > 1);
        }
    }
    return false;
}

// A combo showing nothing (-1) keeps the remembered client. Entry 1 is the one for no client, so
// the record button appears from 2 on.
void GesTaches::SelectClient()
{
    if (LibClient->currentIndex() >= 0)
        ClientIndex = LibClient->currentIndex() + 1;
    Btn_DetCli->setVisible(ClientIndex > 1);
}

// Same rule as SelectClient, but a resource combo has no entry for "none", so nothing else depends
// on the value.
void GesTaches::SelectResource()
{
    if (LibRessource->currentIndex() >= 0)
        ResourceIndex = LibRessource->currentIndex() + 1;
}

// The code combos run parallel to the label combos, so the position found in one is valid in the
// other. It is 1-based, like the remembered indexes, and 0 when the id is not there.
int GesTaches::comboEntryOf(const QComboBox *codes, const QString &id) const
{
    const int i = codes->findText(id, Qt::MatchExactly);
    return i < 0 ? 0 : i + 1;
}

// --- Clients and resources: pickers and removal ----------------------------------------------

bool GesTaches::addPicked(QTreeWidget *list, int &counter, const QString &text, const QString &id, const QIcon &icon)
{
    // The test comes before the row is made, so a duplicate changes neither the list nor its key
    // counter.
    if (listHolds(list, id))
        return false;
    QTreeWidgetItem *row = addListRow(list, counter, text, id);
    row->setIcon(0, icon);
    return true;
}

// Brings the list in line with the combo before it is extended or read. From two rows on, the list
// is itself the choice and is left alone.
void GesTaches::rebuildClientList()
{
    // From the single choice: the combo's client (if any) becomes the first entry. A client
    // deleted since stays while nothing else is chosen (the save names it).
    if (ListClient->topLevelItemCount() > 1)
        return;
    if (ClientIndex < 1 && ListClient->topLevelItemCount() == 1 && StoredChoice::IsGone(ListClient->topLevelItem(0)))
        return;
    ListClient->clear();
    ClientKeyCounter = 0;
    // Entry 1 means no client and gives no row. ClientIndex 3 takes item 2 of both combos, the
    // label from one and the id from the other.
    if (ClientIndex > 1 && ClientIndex <= CodeClient->count())
        addPicked(ListClient, ClientKeyCounter, LibClient->itemText(ClientIndex - 1), CodeClient->itemText(ClientIndex - 1),
                  LibClient->itemIcon(ClientIndex - 1));
}

// The resource counterpart of rebuildClientList. Here entry 1 is a real resource, so the combo's
// choice counts from 1.
void GesTaches::rebuildResourceList()
{
    if (ListRessource->topLevelItemCount() > 1)
        return;
    ListRessource->clear();
    ResourceKeyCounter = 0;
    if (ResourceIndex >= 1 && ResourceIndex <= CodeRessource->count())
        addPicked(ListRessource, ResourceKeyCounter, LibRessource->itemText(ResourceIndex - 1),
                  CodeRessource->itemText(ResourceIndex - 1), LibRessource->itemIcon(ResourceIndex - 1));
}

// Called once the rows have changed, to choose between combo and list. Two rows or more show the
// list; a single one goes back to the combo as its choice; with none, ClientIndex stays as it was.
void GesTaches::settleClients()
{
    const int n = ListClient->topLevelItemCount();
    AffMultiClient->setChecked(n >= 2);
    if (n == 1)
        settleSingleChoice(LibClient, CodeClient, ClientIndex, ListClient->topLevelItem(0)->text(1));
    // Runs after the check box is set, since the layout depends on it, and before the focus is
    // given to the control that now stands for the choice.
    ArrangeGeneralTab();
    if (n >= 2)
        ListClient->setFocus();
    else
        LibClient->setFocus();
    Btn_DetCli->setVisible(ClientIndex > 1 || n >= 2);
}

// Same steps as settleClients, without a record button to show or hide.
void GesTaches::settleResources()
{
    const int n = ListRessource->topLevelItemCount();
    AffMultiRessource->setChecked(n >= 2);
    if (n == 1)
        settleSingleChoice(LibRessource, CodeRessource, ResourceIndex, ListRessource->topLevelItem(0)->text(1));
    ArrangeGeneralTab();
    if (n >= 2)
        ListRessource->setFocus();
    else
        LibRessource->setFocus();
}

// The single choice is first turned into a row, so that picking a second client adds to it instead
// of replacing it. settleClients then decides how the result is shown.
void GesTaches::AjoutClient_Click()
{
    rebuildClientList();
    // The setup is shared by the list windows, so it starts afresh here. p refers to that same
    // object, and the picked row comes back in its Result.
    General::ListWindowParams = General::NewListWindowSetup();
    General::ListWindowSetup &p = General::ListWindowParams;
    p.Caption = QStringLiteral("Liste des ") + CompanyTerms[1] + QLatin1Char('/') + PersonTerms[1];
    p.Icon = 3;
    setColumn(p, 0, QStringLiteral("Libellé"), 3500, QStringLiteral("SPECLI"));
    setColumn(p, 1, QStringLiteral("NoID"), 0, QStringLiteral("L"));
    setColumn(p, 2, QStringLiteral("Type"), 0, QStringLiteral("L"));
    setColumn(p, 3, QStringLiteral("sexe"), 0, QStringLiteral("L"));
    setColumn(p, 4, QString(), 0, QStringLiteral("L"));
    setColumn(p, 5, QString(), 0, QStringLiteral("L"));
    setColumn(p, 6, QStringLiteral("nomico"), 0, QStringLiteral("L"));
    p.Sql = Db::SqlStatement(QStringLiteral("Select libsoc,noidsoc,typesoc,sexecont,nomcont,prenomcont,nomico from qx_societes "));
    const QVector<qint64> listed = listedIds(ListClient);
    // The clause is left out for an empty list, because "not in" without values is not valid SQL.
    if (!listed.isEmpty())
        p.Sql.sql(QStringLiteral(" where noidsoc not in ")).inList(listed);
    p.Sql.sql(QStringLiteral(" order by libsoc,nomcont,noidsoc"));
    if (Liste::Pick(this)) {
        const auto &r = General::ListWindowParams.Result;
        bool ok = false;
        const qint64 id = r[1].toLongLong(&ok);
        if (ok && id > 0) {
            // The client's own picture comes first; the picture of its kind stands in when there
            // is none or it can't be read.
            QIcon icon = cachedPicture(r[6]);
            if (icon.isNull())
                icon = clientKindIcon(r[2].toInt(), r[3].toInt());
            const QString code = QString::number(id);
            // A client created elsewhere after the combo was filled joins the combo, so that
            // the single choice can hold it.
            if (comboEntryOf(CodeClient, code) == 0) {
                // Label and code are added together, at the same position, or the two combos would
                // no longer match.
                LibClient->addItem(icon, r[0]);
                CodeClient->addItem(code);
            }
            addPicked(ListClient, ClientKeyCounter, r[0], code, icon);
        }
    }
    // Also needed when the picker was closed without a choice: rebuildClientList may have altered
    // the rows, and the focus has to go back.
    settleClients();
}

// Works as AjoutClient_Click does, on the resource list and its combos.
void GesTaches::AjoutRessource_Click()
{
    rebuildResourceList();
    General::ListWindowParams = General::NewListWindowSetup();
    General::ListWindowSetup &p = General::ListWindowParams;
    p.Caption = QStringLiteral("Liste des ") + ResourceTerms[1];
    p.Icon = 3;
    setColumn(p, 0, QStringLiteral("Libellé"), 3500, QStringLiteral("SPERESS"));
    setColumn(p, 1, QStringLiteral("NoGroupe"), 0, QStringLiteral("L"));
    setColumn(p, 2, QStringLiteral("typeressource"), 0, QStringLiteral("L"));
    setColumn(p, 3, QStringLiteral("nomico"), 0, QStringLiteral("L"));
    p.Sql = Db::SqlStatement(QStringLiteral("Select libelle,noid,typeressource,nomico from qx_ressources "));
    const QVector<qint64> listed = listedIds(ListRessource);
    if (!listed.isEmpty())
        p.Sql.sql(QStringLiteral(" where noid not in ")).inList(listed);
    p.Sql.sql(QStringLiteral(" order by typeressource,libelle,noid"));
    if (Liste::Pick(this)) {
        const auto &r = General::ListWindowParams.Result;
        bool ok = false;
        const qint64 id = r[1].toLongLong(&ok);
        if (ok && id > 0) {
            QIcon icon = cachedPicture(r[3]);
            if (icon.isNull())
                icon = resourceKindIcon(r[2].toInt());
            const QString code = QString::number(id);
            // A resource the combo does not know yet is added before its row, so that
            // settleResources can find it should it end up as the single choice. The combo gets
            // the picture of its kind, the row its own picture if it has one.
            if (comboEntryOf(CodeRessource, code) == 0)
                appendResourceEntry(code, r[0], resourceKindIcon(r[2].toInt()));
            addPicked(ListRessource, ResourceKeyCounter, r[0], code, icon);
        }
    }
    settleResources();
}

// position is the 1-based place of the removed row. The row that moved up into it becomes current,
// or the last one: after removing the third of three, n is 2 and p is clamped to 2. With fewer
// than two rows the list is not the choice and nothing is selected.
void GesTaches::finishRemoval(QTreeWidget *list, int position)
{
    const int n = list->topLevelItemCount();
    if (n >= 2) {
        const int p = std::clamp(position, 1, n);
        list->setCurrentItem(list->topLevelItem(p - 1));
    }
}

void GesTaches::SuppClient_Click()
{
    QTreeWidgetItem *current = ListClient->currentItem();
    if (!current)
        return;
    // Read before the delete, since the row has no position afterwards. Deleting a QTreeWidgetItem
    // also takes it out of its tree, so the count below is the new one.
    const int position = ListClient->indexOfTopLevelItem(current) + 1;
    delete current;
    const int n = ListClient->topLevelItemCount();
    AffMultiClient->setChecked(n >= 2);
    // The last client left becomes the combo's choice again, and the record button follows it.
    if (n == 1) {
        settleSingleChoice(LibClient, CodeClient, ClientIndex, ListClient->topLevelItem(0)->text(1));
        Btn_DetCli->setVisible(ClientIndex > 1);
    } else {
        finishRemoval(ListClient, position);
    }
    ArrangeGeneralTab();
    if (AffMultiClient->isChecked())
        ListClient->setFocus();
    else
        LibClient->setFocus();
}

// The same order as in SuppClient_Click: note the position, delete, then settle the combo or
// select a neighbouring row.
void GesTaches::SuppRessource_Click()
{
    QTreeWidgetItem *current = ListRessource->currentItem();
    if (!current)
        return;
    const int position = ListRessource->indexOfTopLevelItem(current) + 1;
    delete current;
    const int n = ListRessource->topLevelItemCount();
    AffMultiRessource->setChecked(n >= 2);
    if (n == 1) {
        settleSingleChoice(LibRessource, CodeRessource, ResourceIndex, ListRessource->topLevelItem(0)->text(1));
    } else {
        finishRemoval(ListRessource, position);
    }
    ArrangeGeneralTab();
    if (AffMultiRessource->isChecked())
        ListRessource->setFocus();
    else
        LibRessource->setFocus();
}

// --- A team's members ------------------------------------------------------------------------

void GesTaches::AjoutEquipe_Click()
{
    // Zero or less means that no team was picked, and the window stays untouched.
    const qint64 team = ListEquipes::PickTeam(this);
    if (team <= 0)
        return;
    // Turns the single choice into a row first, so the members are added to the resource already
    // chosen.
    rebuildResourceList();
    // The members with their resource rows in one statement; a member whose resource has gone
    // comes back without one and is skipped.
    Db::SqlStatement st(QStringLiteral("select e.noressource,r.libelle,r.noid,r.typeressource,r.nomico "
                                       "from qx_equipes_ress e left join qx_ressources r on r.noid = e.noressource "
                                       "where e.noequipe = "));
    st.integer(team).sql(QStringLiteral(" order by r.typeressource,r.libelle,r.noid"));
    Db::Recordset rs;
    if (!SharedDatabase->query(st, rs)) {
        // The connection is shared with the rest of the program, so the error is not left standing
        // on it.
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des équipes"), Msg::Ok | Msg::Critical, kErr);
        return;
    }
    if (rs.recordCount() == 0) {
        Msg::MsgBox(QStringLiteral("Aucun") + feminineE(ResourceTerms) + QLatin1Char(' ') + ResourceTerms[0]
                        + QStringLiteral(" pour cette équipe"),
                    Msg::Ok, QString());
        return;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // Column 2 is the id from the resource table, not the one from the team, so it is null
        // when the left join found no resource.
        if (rs.isNull(2))
            continue;
        const QString code = QString::number(rs.toInt(2));
        // addPicked would refuse the duplicate too; testing here spares the picture and the combo
        // entry for members already listed.
        if (listHolds(ListRessource, code))
            continue;
        QIcon icon = cachedPicture(rs.text(4));
        if (icon.isNull())
            icon = resourceKindIcon(int(rs.toInt(3)));
        if (comboEntryOf(CodeRessource, code) == 0)
            appendResourceEntry(code, rs.text(1), resourceKindIcon(int(rs.toInt(3))));
        addPicked(ListRessource, ResourceKeyCounter, rs.text(1), code, icon);
    }
    // Called once after the loop, so the layout and focus change a single time however many
    // members were added.
    settleResources();
}

// --- Reminder recipients ---------------------------------------------------------------------

void GesTaches::AjoutGroupe_Click()
{
    // With one row or none, the combo holds the choice and both lists are rebuilt from it.
    // CodeListUtil must match ListUtil line for line: the recipient rows carry an empty id, so the
    // position is the only link to their code.
    if (ListUtil->topLevelItemCount() <= 1) {
        ListUtil->clear();
        CodeListUtil->clear();
        RecipientKeyCounter = 0;
        if (RecipientIndex >= 1 && RecipientIndex <= CodeUtil->count()) {
            const QString code = CodeUtil->itemText(RecipientIndex - 1);
            CodeListUtil->addItem(code);
            addListRow(ListUtil, RecipientKeyCounter, LibUtil->itemText(RecipientIndex - 1), QString())->setIcon(0, recipientIcon(code));
        }
    }
    QVector<qint64> groups;
    QStringList users;
    for (int i = 0; i < CodeListUtil->count(); ++i) {
        // The codes are taken apart for the two exclusions: "G12" gives group number 12, while a
        // user's code stays text without its first letter.
        const QString code = CodeListUtil->item(i)->text();
        if (code.startsWith(QLatin1Char('G')))
            groups << code.mid(1).toLongLong();
        else
            users << code.mid(1);
    }
    General::ListWindowParams = General::NewListWindowSetup();
    General::ListWindowSetup &p = General::ListWindowParams;
    p.Caption = QStringLiteral("Liste des Groupes");
    p.Icon = 3;
    setColumn(p, 0, QStringLiteral("Type"), 2000, QStringLiteral("SPEGROUPE"));
    setColumn(p, 1, QStringLiteral("Libellé"), 3500, QStringLiteral("*"));
    setColumn(p, 2, QStringLiteral("NoGroupe"), 0, QStringLiteral("L"));
    // Only the groups and users that are not recipients yet; the stored codes are bound.
    p.Sql = Db::SqlStatement(QStringLiteral("Select 'GROUPE',codegroupe,nogroupe from qx_groupes "));
    // Each half of the union needs its own exclusion, since groups and users are numbered
    // independently and come from different tables.
    if (!groups.isEmpty())
        p.Sql.sql(QStringLiteral(" where nogroupe not in ")).inList(groups);
    p.Sql.sql(QStringLiteral(" union  select 'UTILISATEUR',libutil,codeutil from qx_utilisateurs "));
    if (!users.isEmpty())
        p.Sql.sql(QStringLiteral(" where codeutil not in ")).inList(users);
    if (Liste::Pick(this)) {
        const auto &r = General::ListWindowParams.Result;
        // The first column is the literal from the select: "GROUPE" with 12 gives "G12",
        // "UTILISATEUR" gives a code starting with U. The prefix keeps a group and a user with the
        // same number apart.
        const QString code = (r[0].startsWith(QLatin1Char('G')) ? QStringLiteral("G") : QStringLiteral("U")) + r[2];
        bool held = false;
        for (int i = 0; i < CodeListUtil->count() && !held; ++i)
            held = CodeListUtil->item(i)->text() == code;
        // An empty identifier is refused, as it would leave a code made of the letter alone.
        if (!held && !r[2].isEmpty()) {
            CodeListUtil->addItem(code);
            addListRow(ListUtil, RecipientKeyCounter, r[1], QString())->setIcon(0, recipientIcon(code));
        }
    }
    MultiRecipient = ListUtil->topLevelItemCount() >= 2;
    ShowRecipientControls();
    if (MultiRecipient)
        ListUtil->setFocus();
    else
        LibUtil->setFocus();
}

void GesTaches::SuppGroupe_Click()
{
    QTreeWidgetItem *current = ListUtil->currentItem();
    if (!current)
        return;
    const int i = ListUtil->indexOfTopLevelItem(current) + 1;
    // Code and row are removed at the same position, which must be read before either goes.
    // takeItem hands over the item, so it is deleted here.
    delete CodeListUtil->takeItem(i - 1);
    delete current;
    if (settleRecipients() >= 2)
        finishRemoval(ListUtil, i);
    ShowRecipientControls();
}

// Decides between combo and list for the recipients, and returns the number of rows so that
// callers can treat an empty or a multiple choice themselves. The code comes from CodeListUtil, as
// the row has none.
int GesTaches::settleRecipients()
{
    const int n = ListUtil->topLevelItemCount();
    MultiRecipient = n >= 2;
    if (n == 1) {
        settleSingleChoice(LibUtil, CodeUtil, RecipientIndex, CodeListUtil->item(0)->text());
        if (RecipientIndex > 0)
            SelectRecipient();
    }
    return n;
}

// --- The client's record ---------------------------------------------------------------------

void GesTaches::Btn_DetCli_Click()
{
    QString number;
    // From two clients on, the record opened is that of the current row; below that, the combo's
    // entry counts. Without a choice, number stays empty, the conversion fails and nothing opens.
    if (ListClient->topLevelItemCount() >= 2) {
        QTreeWidgetItem *it = ListClient->currentItem();
        if (!it) {
            Msg::MsgBox(QStringLiteral("Vous devez sélectionner un") + feminineE(ClientTerms) + QLatin1Char(' ') + ClientTerms[0],
                        Msg::Ok | Msg::Information, kSorry);
            return;
        }
        number = it->text(1);
    } else if (ClientIndex >= 1 && ClientIndex <= CodeClient->count()) {
        number = CodeClient->itemText(ClientIndex - 1);
    }
    bool ok = false;
    const qint64 client = number.toLongLong(&ok);
    if (!ok || client <= 0)
        return;
    // Used before and after the card is shown, since the record can change or vanish while it is
    // open.
    auto read = [&](Db::Recordset &rs) {
        Db::SqlStatement st(QStringLiteral("select typesoc,noidsoc,libsoc,sexecont,nomcont,prenomcont,nomico from qx_societes "
                                           " where noidsoc = "));
        st.integer(client);
        if (SharedDatabase->query(st, rs))
            return true;
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des données"), Msg::Ok | Msg::Information, kSorry);
        return false;
    };
    Db::Recordset rs;
    if (!read(rs))
        return;
    if (rs.recordCount() == 0) {
        // Completes "Ce" to "Cette ", "Cet " or "Ce ". The feminine test comes first, so a
        // feminine term that elides still gets "Cette".
        const QString ce = EntityTerms::IsFeminine(ClientTerms) ? QStringLiteral("tte ")
                           : EntityTerms::Elides(ClientTerms)   ? QStringLiteral("t ")
                                                                : QStringLiteral(" ");
        Msg::MsgBox(QStringLiteral("Ce") + ce + ClientTerms[0] + QStringLiteral(" n'existe plus !!"), Msg::Ok | Msg::Information, kSorry);
        return;
    }
    // The window can be destroyed while the card is open; the QPointer then turns null. It must be
    // tested before read, which uses members of this window.
    QPointer<GesTaches> self(this);
    if (!Openers::open<Openers::Kind::TaskClientCard>(this, client))
        return;
    if (!self || !read(rs))
        return;
    if (rs.recordCount() == 0) {
        // Deleted meanwhile (from another workstation): the task lets it go, its input stays.
        Msg::MsgBox(QStringLiteral("Le contact modifié n'existe plus !!!"), Msg::Ok | Msg::Exclamation, QStringLiteral("ERREUR !"));
        // Counted down, because taking a row out shifts the ones after it.
        for (int i = ListClient->topLevelItemCount() - 1; i >= 0; --i)
            if (ListClient->topLevelItem(i)->text(1) == number)
                delete ListClient->takeTopLevelItem(i);
        // setCurrentIndex does not send activated, so the remembered index is set by hand, to 1,
        // the entry for no client.
        if (ClientIndex > 1 && CodeClient->itemText(ClientIndex - 1) == number) {
            ClientIndex = 1;
            LibClient->setCurrentIndex(0);
        }
        settleClients();
        return;
    }
    rs.moveFirst();
    // The name may have been edited in the card, so the rows and the combo entry that show this
    // client get the new label.
    const QString label = ClientLabel(rs);
    for (int i = 0; i < ListClient->topLevelItemCount(); ++i)
        if (ListClient->topLevelItem(i)->text(1) == number)
            ListClient->topLevelItem(i)->setText(0, label);
    const int entry = comboEntryOf(CodeClient, number);
    if (entry > 0)
        LibClient->setItemText(entry - 1, label);
}

// --- Catalogue editors -----------------------------------------------------------------------

void GesTaches::DetTache_Click()
{
    // What the lists held (a stored entry kept while no longer offered included) is chosen
    // again once they are read anew. The entry of an empty catalogue is no choice: once the
    // editor has made the first types, the fill's own (the first by label) stands.
    const bool placeholder = !TaskTypesFound && LibTache->currentIndex() == 0;
    // Taken before the editor opens, because the refill below replaces the entries and numbers it
    // is read from.
    const StoredChoice::Held held(LibTache, taskTypeNumbers(), m_storedTaskType);
    DefTaches::Open(this);
    // A failed refill keeps the lists as they were (and the window with its input).
    if (FillTaskTypes() && !placeholder)
        TaskTypeIndex = held.restore(LibTache, taskTypeNumbers(), EntityTerms::TypeOf(TaskTerms)) + 1;
}

void GesTaches::DetUrgence_Click()
{
    // "<Defaut>" likewise: the first urgency made in the editor is chosen, never named as gone.
    const bool placeholder = !UrgenciesFound && LibUrgence->currentIndex() == 0;
    // The same steps as for the task types; the codes here are matched without regard to case.
    const StoredChoice::Held held(LibUrgence, urgencyCodes(), m_storedUrgency);
    GesUrgences::Open(this);
    if (FillUrgencies() && !placeholder)
        UrgencyIndex = held.restore(LibUrgence, urgencyCodes(), QStringLiteral("Urgence"), Qt::CaseInsensitive) + 1;
}

// No remembered index to update, since LibProjet is not among the remembered combos. What was
// picked in the editor is handed to restore together with the held choice.
void GesTaches::DetProjet_Click()
{
    const StoredChoice::Held held(LibProjet, StoredChoice::ItemTexts(CodeProjet), m_storedProject);
    const QString picked = SaisTables::Open(this, QStringLiteral("qx_projets"));
    if (FillProjects())
        held.restore(LibProjet, StoredChoice::ItemTexts(CodeProjet), QStringLiteral("Projet"), Qt::CaseInsensitive, picked);
}

// The code combo must have been refilled successfully beforehand, or rows that still exist would
// be dropped. It compares the id column, so it does not suit the recipient rows, whose id is
// empty.
void GesTaches::dropGoneRows(QTreeWidget *list, const QComboBox *codes)
{
    for (int i = list->topLevelItemCount() - 1; i >= 0; --i)
        if (codes->findText(list->topLevelItem(i)->text(1), Qt::MatchExactly) < 0)
            delete list->takeTopLevelItem(i);
}

void GesTaches::ReadRefusedListAgain(Tasks::Reference refused)
{
    // The list shows what is stored now, chosen as a fresh fill chooses (an empty catalogue's
    // placeholder included), so that the next Valider saves what the window shows. A resource,
    // client or recipient that has gone leaves the task's rows, as the refusal says. The
    // refusal has named the record: nothing more is said, and every other field stays.
    switch (refused) {
    case Tasks::Reference::TaskType:
        FillTaskTypes();
        break;
    case Tasks::Reference::Urgency:
        FillUrgencies();
        break;
    case Tasks::Reference::Resource: {
        // The cost entry's resource shares the list: its choice stays.
        auto chargeValues = [this] { return QStringList{QStringLiteral("0")} + StoredChoice::ItemTexts(CodeRessource); };
        // Read before the refill, which replaces the codes. The "0" in front accounts for the
        // extra first entry of LibChargeRessource: its entry 1 is the first code of CodeRessource.
        // Calling the lambda again later gives the new codes.
        const QString charge = StoredChoice::Value(LibChargeRessource, chargeValues(), QString());
        // When none is left the fill says so, and the rows stay for the save to refuse.
        if (!FillResourceChoice())
            break;
        // A null value means that nothing was chosen there, and then nothing is put back.
        if (!charge.isNull())
            ChargeResourceIndex = StoredChoice::Select(LibChargeRessource, chargeValues(), charge, nullptr, ResourceTerms[0]) + 1;
        // The rows go first, because settleResources decides by their number between combo and
        // list.
        dropGoneRows(ListRessource, CodeRessource);
        settleResources();
        break;
    }
    case Tasks::Reference::Client:
        // After a failed fill the codes can't tell who is gone, so the rows are left alone.
        if (!FillClientChoice())
            break;
        dropGoneRows(ListClient, CodeClient);
        settleClients();
        break;
    case Tasks::Reference::Recipient: {
        if (!FillRecipients())
            break;
        // A recipient listed as gone since the load is the stored one, which the save keeps.
        for (int i = ListUtil->topLevelItemCount() - 1; i >= 0; --i)
            if (!StoredChoice::IsGone(ListUtil->topLevelItem(i)) && CodeUtil->findText(CodeListUtil->item(i)->text(), Qt::MatchExactly) < 0) {
                // Row and code go together, from the end, so the remaining positions stay paired.
                delete ListUtil->takeTopLevelItem(i);
                delete CodeListUtil->takeItem(i);
            }
        if (settleRecipients() == 0) {
            // The only recipient has gone: none stands in its place (a reminder goes to no one
            // the user did not choose), and the save says so until one is chosen.
            LibUtil->setCurrentIndex(-1);
            // Zero also stops linkEvent from putting an entry back when the combo loses the focus.
            RecipientIndex = 0;
        }
        ShowRecipientControls();
        break;
    }
    case Tasks::Reference::LeaveType:
    case Tasks::Reference::None:
        break;
    }
}

// --- Confirmation mail -----------------------------------------------------------------------

void GesTaches::SendMail_Click()
{
    // The focused field is normally validated on leaving it; doing it now puts a date or time
    // still being typed in its final form before the text below reads it.
    FormBehaviour::validateFocusedField(this);
    // Emptied at once, so that the early returns leave no addresses from an earlier mail.
    DialogResult.clear();
    // With the single choice turned into a row, one resource and several are handled by the same
    // code.
    rebuildResourceList();
    const QVector<qint64> ids = listedIds(ListRessource);
    QStringList addresses;
    // Without a resource there is no query; the mail window still opens, with no address filled
    // in.
    if (!ids.isEmpty()) {
        Db::SqlStatement st(QStringLiteral("select libelle,mailressource from qx_ressources  where noid in "));
        st.inList(ids).sql(QStringLiteral("  order by libelle, noid"));
        Db::Recordset rs;
        if (!SharedDatabase->query(st, rs)) {
            SharedDatabase->clearError();
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des ") + ResourceTerms[1], Msg::Ok | Msg::Critical, kErr);
            return;
        }
        // A stored address may carry blanks or line breaks around it: no part of it. One that
        // is still no address (a line break inside it joins no two addresses) is named, so that
        // it does not stop the mail to the others.
        QStringList wrong;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString stored = rs.text(1).trimmed();
            // "/" stands for no address: such a resource is passed over without being reported as
            // wrong.
            if (General::NormalizeSqlText(stored) == QLatin1String("/"))
                continue;
            // One stored text may hold several addresses. They are judged one by one, so a bad one
            // does not take the good ones with it.
            for (const QString &a : QXMailer::SplitAddresses(stored)) {
                if (QXMailer::ParseAddress(a, nullptr, nullptr))
                    addresses << a;
                else
                    wrong << rs.text(0) + QStringLiteral(" : ") + General::VisibleText(a);
            }
        }
        if (!wrong.isEmpty()) {
            const QString text = QStringLiteral("Adresse de messagerie incorrecte :\n") + wrong.join(QLatin1Char('\n'));
            // With no good address left the user is merely told, and the mail window opens empty.
            // Otherwise the user is asked, and any answer but Yes gives up the mail.
            if (addresses.isEmpty())
                Msg::MsgBox(text, Msg::Ok | Msg::Exclamation, QStringLiteral("Attention"));
            else if (Msg::MsgBox(text + QStringLiteral("\n\nVoulez-vous envoyer le mail aux autres destinataires ?"),
                                 Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Confirmation"))
                     != Msg::ResYes)
                return;
        }
    }
    DialogResult = addresses.join(QLatin1Char(';'));
    // A setting that is absent reads as "0", so its part of the text is left out until it is set
    // to "1".
    auto on = [](const char *value) {
        return Module1::ReadRegistryValue(QStringLiteral("Mail"), QString::fromLatin1(value), QStringLiteral("0")) == QLatin1String("1");
    };
    QStringList lines;
    if (on("EnvoiDate"))
        lines << TaskTerms[0] + QStringLiteral(" du : ") + DtDebut->text() + QStringLiteral(" (") + TxtHeures[0]->text() + QLatin1Char(':')
                     + TxtMinutes[0]->text() + QStringLiteral(")") + QStringLiteral(" Au : ") + DtFin->text() + QStringLiteral(" (")
                     + TxtHeures[1]->text() + QLatin1Char(':') + TxtMinutes[1]->text() + QStringLiteral(")");
    if (on("EnvoiCli")) {
        // As for the resources, a client chosen in the combo becomes a row and so gets its line;
        // with no client the loop adds nothing.
        rebuildClientList();
        for (int i = 0; i < ListClient->topLevelItemCount(); ++i)
            lines << ClientTerms[0] + QStringLiteral(" : ") + ListClient->topLevelItem(i)->text(0);
    }
    if (on("EnvoiComment"))
        lines << QStringLiteral("Commentaire : ") + Commentaire->toPlainText();
    // With the three settings off, the text is empty and the window opens with the addresses
    // alone.
    Frm_SendMail::Open(this, DialogResult, lines.join(QStringLiteral("\r\n")));
}

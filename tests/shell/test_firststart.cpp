// What a new user meets on the database as the program's first start makes it (nothing but the
// start's own rows): the task window's "<Defaut>" urgency of an empty catalogue saved on every
// road that stores a task (the board's drag, a periodic master, an occurrence copied out of its
// rule, a cost line), never named as gone, also when another workstation (a process of its own)
// made the first urgency meanwhile; the windows' save roads over that database and over
// catalogues that have just lost their last entry, each saved or telling what to create first;
// the task and leave windows after another workstation deleted what they chose, the refused
// list read again; and the board's edits and undo on the first tasks.
#include "tests/support/testsupport.h"
#include "tests/support/firststart.h"
#include "tests/support/testdb.h"
#include "tests/support/workstation.h"
#include "tests/shell/test_users_fixture.h"

#include "clients/clientcards.h"
#include "clients/clientrecord.h"
#include "clients/defzones.h"
#include "clients/gescivilites.h"
#include "clients/gescontrats.h"
#include "core/clock.h"
#include "core/codetables/saistables.h"
#include "core/connection/registry.h"
#include "core/helpers/storedchoice.h"
#include "core/modal.h"
#include "core/sharedstate.h"
#include "planning/view/boardhours.h"
#include "planning/view/frmmenu.h"
#include "planning/view/planning.h"
#include "resources/gesequipes.h"
#include "resources/gesressources.h"
#include "resources/resourcestore.h"
#include "resources/worktime/gesindispo.h"
#include "settings/frmparam.h"
#include "tasks/catalogues/frm_avancement.h"
#include "tasks/catalogues/gescompetences.h"
#include "tasks/catalogues/gescouts.h"
#include "tasks/catalogues/tasktypes.h"
#include "tasks/catalogues/urgencies.h"
#include "tasks/data/taskfields.h"
#include "tasks/gestaches.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <map>

using QxTest::storedRows;

namespace {

const QString kDefault = QStringLiteral("<Defaut>");

// A resource and a task type, as their windows store them: what the task window needs first.
bool resourceAndType()
{
    Resources::ResourceRow r;
    r.libelle = QStringLiteral("Martin Ø");
    TaskTypes::TaskType t;
    t.label = QStringLiteral("Pose Ω");
    return Resources::SaveResource(*SharedDatabase, &r, {}, nullptr, Resources::AllRights, nullptr) == Tx::Outcome::Done && r.noid == 1
           && TaskTypes::Save(*SharedDatabase, t, {}, nullptr) == Tx::Outcome::Done;
}

// A user's work in the windows, one command a line, in the words of the workstation program
// (tests/programs/workstation.cpp): "open <window> [argument]" opens a window as its opener
// does (modally), and the commands after it work that window until it closes by itself or an
// "end" closes it; a window it opens modally in turn takes the commands that follow.
// "shows <control> <text>" checks the text a control shows, "lists <box> <entries>" the entries
// a list box offers (joined by "|"), "enabled <control> <0|1>" whether it can be used;
// "choose <box> <text>" chooses the entry of that text as a click does, "picture <name>" saves
// the window's picture as <name>.png. What went wrong is in errors.
class Work {
public:
    QStringList errors;
    // What "other <action> <arguments>" runs another workstation's action on (the one-action
    // workstation of tests/programs/workstation.cpp): it must have been done ("U").
    QString other;

    void run(const QStringList &commands)
    {
        m_queue = commands;
        QxTest::ModalDriver driver([this](QWidget *w) { work(w); });
        while (!m_queue.isEmpty()) {
            const QString c = m_queue.takeFirst();
            // A window that closed by itself needs no end.
            if (c != QLatin1String("end") && !open(c))
                errors << QStringLiteral("outside a window: ") + c;
        }
    }

private:
    QStringList m_queue;

    static QWidget *control(QWidget *w, const QString &name)
    {
        return w->objectName() == name ? w : w->findChild<QWidget *>(name);
    }
    static QString shown(QWidget *w)
    {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text();
        if (auto *c = qobject_cast<QComboBox *>(w))
            return c->currentText();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            return b->isCheckable() ? QString::number(b->isChecked() ? 1 : 0) : b->text();
        if (auto *l = qobject_cast<QLabel *>(w))
            return l->text();
        if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            return p->toPlainText();
        if (auto *t = qobject_cast<QTreeWidget *>(w)) {
            QStringList rows;
            for (int i = 0; i < t->topLevelItemCount(); ++i)
                rows << t->topLevelItem(i)->text(0);
            return rows.join(QLatin1Char('|'));
        }
        return QString();
    }

    // The commands of the window w, shown modally, until it closes (by itself, or at "end").
    void work(QWidget *w)
    {
        const QPointer<QWidget> alive(w);
        while (!m_queue.isEmpty() && alive && alive->isVisible()) {
            const QString c = m_queue.takeFirst();
            if (c == QLatin1String("end"))
                break;
            if (!apply(w, c))
                errors << w->objectName() + QStringLiteral(": ") + c;
        }
        if (alive && alive->isVisible())
            alive->close();
    }

    bool apply(QWidget *window, const QString &command)
    {
        const QString verb = command.section(QLatin1Char(' '), 0, 0);
        const QString name = command.section(QLatin1Char(' '), 1, 1);
        const QString rest = command.section(QLatin1Char(' '), 2);
        if (verb == QLatin1String("other"))
            return QxTest::runAction(other, QStringList{QStringLiteral("POSTE-B")} + command.mid(6).split(QLatin1Char(' '))).endsWith(QStringLiteral("U"));
        if (verb == QLatin1String("picture"))
            return !QxTest::saveWindowPicture(window, name).isEmpty();
        QWidget *w = control(window, name);
        if (!w)
            return false;
        if (verb == QLatin1String("shows")) {
            if (shown(w) == rest)
                return true;
            errors << name + QStringLiteral(" shows ") + shown(w) + QStringLiteral(", not ") + rest;
            return true;
        }
        if (verb == QLatin1String("lists")) {
            auto *c = qobject_cast<QComboBox *>(w);
            const QString entries = c ? StoredChoice::ItemTexts(c).join(QLatin1Char('|')) : QString();
            if (entries != rest)
                errors << name + QStringLiteral(" lists ") + entries + QStringLiteral(", not ") + rest;
            return c != nullptr;
        }
        if (verb == QLatin1String("choose"))
            return QxTest::choose(qobject_cast<QComboBox *>(w), rest);
        if (verb == QLatin1String("enabled")) {
            if (w->isEnabled() != (rest == QLatin1String("1")))
                errors << name + QStringLiteral(" enabled ") + QString::number(w->isEnabled() ? 1 : 0);
            return true;
        }
        if (verb == QLatin1String("click")) {
            auto *b = qobject_cast<QAbstractButton *>(w);
            if (!b || !b->isEnabled())
                return false;
            b->click();
            return true;
        }
        if (verb == QLatin1String("key")) {
            w->setFocus();
            QTest::keyClick(w, rest == QLatin1String("Esc") ? Qt::Key_Escape : Qt::Key_Return);
            return true;
        }
        if (verb == QLatin1String("set")) {
            if (auto *e = qobject_cast<QLineEdit *>(w)) {
                e->setFocus();
                e->setText(rest);
            } else if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
                t->setPlainText(rest);
            } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                b->setChecked(rest == QLatin1String("1"));
            } else if (auto *c = qobject_cast<QComboBox *>(w)) {
                c->setCurrentIndex(rest.toInt());
                emit c->activated(c->currentIndex());
            } else if (auto *t = qobject_cast<QTabWidget *>(w)) {
                t->setCurrentIndex(rest.toInt());
            } else {
                return false;
            }
            return true;
        }
        if (verb == QLatin1String("pick") || verb == QLatin1String("open-row")) {
            auto *t = qobject_cast<QTreeWidget *>(w);
            for (int i = 0; t && i < t->topLevelItemCount(); ++i) {
                QTreeWidgetItem *it = t->topLevelItem(i);
                for (int c = 0; c < t->columnCount(); ++c)
                    if (it->text(c) == rest) {
                        t->setCurrentItem(it);
                        it->setSelected(true);
                        emit t->itemClicked(it, 0);
                        if (verb == QLatin1String("open-row"))
                            emit t->itemDoubleClicked(it, 0);
                        return true;
                    }
            }
            return false;
        }
        return false;
    }

    // The openers, as the menus, the board and the other windows open each window.
    bool open(const QString &command)
    {
        if (!command.startsWith(QLatin1String("open ")))
            return false;
        const QString window = command.section(QLatin1Char(' '), 1, 1);
        const QString arg = command.section(QLatin1Char(' '), 2);
        const qint64 n = arg.toLongLong();
        if (window == QLatin1String("GesTaches")) {
            // As the board opens it: a stored task, or a range dragged on resource 1's row.
            QPointer<GesTaches> t = new GesTaches;
            if (n > 0) {
                t->NoTache->setText(arg);
            } else {
                t->MemoRessource->setText(QStringLiteral("1"));
                t->DtDebut->setText(QStringLiteral("16/03/2026"));
                t->TxtHeures[0]->setText(QStringLiteral("09"));
                t->TxtMinutes[0]->setText(QStringLiteral("00"));
                t->DtFin->setText(QStringLiteral("16/03/2026"));
                t->TxtHeures[1]->setText(QStringLiteral("12"));
                t->TxtMinutes[1]->setText(QStringLiteral("00"));
            }
            Modal::exec(t);
            delete t.data();
        } else if (window == QLatin1String("GesIndispo")) {
            if (n > 0)
                GesIndispo::Open(nullptr, n);
            else
                GesIndispo::OpenNew(nullptr, 1, QDate(2026, 3, 17), QStringLiteral("09:00"), QDate(2026, 3, 17), QStringLiteral("18:00"));
        } else if (QWidget *b = BoardWindows::Fresh(window)) {
            Modal::exec(b);
        } else if (window == QLatin1String("GesCouts")) {
            GesCouts::Open(nullptr, arg);
        } else if (window == QLatin1String("SaisTables")) {
            SaisTables::Open(nullptr, arg);
        } else if (window == QLatin1String("DefZones")) {
            DefZones::Open(nullptr);
        } else if (window == QLatin1String("GesCompetences")) {
            GesCompetences::Open(nullptr);
        } else if (window == QLatin1String("GesContrats")) {
            GesContrats::OpenModal(nullptr);
        } else if (window == QLatin1String("Frm_Avancement")) {
            Frm_Avancement::Open(nullptr, n);
        } else if (window == QLatin1String("GesRessources")) {
            GesRessources::Open(nullptr, arg);
        } else if (window == QLatin1String("GesSocietes") || window == QLatin1String("GesParticuliers")) {
            ClientCards::Open(nullptr, n, window == QLatin1String("GesSocietes") ? Clients::CompanyKind : Clients::PersonKind);
        } else if (window == QLatin1String("GesEquipes")) {
            GesEquipes::Open(nullptr, arg);
        } else if (window == QLatin1String("GesCivilites")) {
            CivilitiesFormOpen = true;
            Modal::exec(GesCivilitesInstance.get());
            GesCivilitesInstance.release();
        } else if (window == QLatin1String("FrmParam")) {
            SettingsFormOpen = true;
            Modal::exec(FrmParamInstance.get());
            FrmParamInstance.release();
        } else {
            return false;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }
};

// A save road of the windows: what the user does (resources and types made first through
// their windows where the road needs them), what he is told, what is stored then.
struct Road {
    QStringList commands;
    QStringList told;
    QString sql, stored;
};

const QString kValider = QStringLiteral("click Valider");
const QString kEnd = QStringLiteral("end");

const QStringList kResource{QStringLiteral("open GesRessources"), QStringLiteral("set CodeRessource Martin Ø"), kValider, kEnd};
const QStringList kType{QStringLiteral("open DefTaches"), QStringLiteral("set LibTache Pose Ω"), kValider, kEnd};
const QStringList kUrgency{QStringLiteral("open GesUrgences"), QStringLiteral("set CodeUrgence U1"), QStringLiteral("key CodeUrgence Enter"),
                           QStringLiteral("set LibUrgence Haute Ł"), kValider, kEnd};
const QString kTasks = QStringLiteral("select noid, noidtache, urgence, codeconge from qx_taches_desc");
const QString kNoResource = QStringLiteral("Incomplet|Aucune Ressource définie !");
const QString kNoType = QStringLiteral("Incomplet|Vous devez d'abord créer des types de Tâches");

std::map<QString, Road> roads()
{
    std::map<QString, Road> r;
    // The task window, as the board opens it on a range of resource 1.
    r["task, no resource"] = {{QStringLiteral("open GesTaches")}, {kNoResource}, kTasks, QString()};
    r["task, no task type"] = {kResource + QStringList{QStringLiteral("open GesTaches"), QStringLiteral("shows LibTache Pas de Tâches définies"), kValider, kEnd},
                               {kNoType}, kTasks, QString()};
    r["task, no urgency"] = {kResource + kType + QStringList{QStringLiteral("open GesTaches"), QStringLiteral("shows LibUrgence <Defaut>"), kValider},
                             {}, kTasks, QStringLiteral("1|1|0|/")};
    r["task, its first type and urgency made from it"] = {
        kResource + QStringList{QStringLiteral("open GesTaches"), QStringLiteral("click DetTache"), QStringLiteral("set LibTache Pose Ω"), kValider, kEnd,
                                QStringLiteral("shows LibTache Pose Ω"), QStringLiteral("click DetUrgence"), QStringLiteral("set CodeUrgence U1"),
                                QStringLiteral("key CodeUrgence Enter"), QStringLiteral("set LibUrgence Haute Ł"), kValider, kEnd,
                                QStringLiteral("shows LibUrgence Haute Ł"), kValider},
        {}, kTasks, QStringLiteral("1|1|U1|/")};
    r["task, the last urgency deleted"] = {
        kResource + kType + kUrgency + QStringList{QStringLiteral("open GesUrgences"), QStringLiteral("pick ListView1 U1"), QStringLiteral("key ListView1 Enter"),
                                                   QStringLiteral("click Supprimer"), kEnd, QStringLiteral("open GesTaches"), QStringLiteral("shows LibUrgence <Defaut>"), kValider},
        {QStringLiteral("Confirmation|Supprimer ce code ?")}, kTasks, QStringLiteral("1|1|0|/")};
    // Deleted by another workstation while the window shows it: the save names it and the
    // window reads the list again, which offers "<Defaut>" alone; the next Valider saves it.
    r["task, the last urgency deleted meanwhile"] = {
        kResource + kType + kUrgency + QStringList{QStringLiteral("open GesTaches"), QStringLiteral("shows LibUrgence Haute Ł"),
                                                   QStringLiteral("other delete-entry urgency U1"), kValider, QStringLiteral("lists LibUrgence <Defaut>"),
                                                   QStringLiteral("shows LibUrgence <Defaut>"), kValider},
        {QStringLiteral("Attention|L'urgence « Haute Ł » n'existe plus : choisissez-en une autre pour enregistrer.")},
        kTasks, QStringLiteral("1|1|0|/")};
    r["task, the last task type deleted"] = {
        kResource + kType + QStringList{QStringLiteral("open DefTaches"), QStringLiteral("open-row ListView1 Pose Ω"), QStringLiteral("click Supprimer"), kEnd,
                                        QStringLiteral("open GesTaches"), QStringLiteral("shows LibTache Pas de Tâches définies"), kValider, kEnd},
        {QStringLiteral("Confirmation|Supprimer cette Tâche ?"), kNoType}, kTasks, QString()};
    // Its cost lines: the item lists of an empty catalogue, a line that needs the task saved
    // first (its task type, then "<Defaut>").
    const QStringList costItem{QStringLiteral("open GesCouts 1"), QStringLiteral("set LibCout Déplacement Ø"), QStringLiteral("set MtCout 30"), kValider, kEnd};
    const QStringList costLine{QStringLiteral("open GesTaches"), QStringLiteral("set SSTab1 1"), QStringLiteral("set LibCharge 1"),
                               QStringLiteral("set DateCharge 16/03/2026"), QStringLiteral("set QteCharge 2"), QStringLiteral("click Valid_Charge")};
    r["cost line, no cost item"] = {kResource + kType + QStringList{QStringLiteral("open GesTaches"), QStringLiteral("set SSTab1 1"), QStringLiteral("shows LibCharge /"),
                                                                    QStringLiteral("enabled DateCharge 0"), QStringLiteral("enabled Valid_Charge 0"), kEnd},
                                    {}, kTasks, QString()};
    r["cost line, no task type"] = {kResource + costItem + costLine + QStringList{kEnd}, {kNoType}, kTasks, QString()};
    r["cost line, no urgency"] = {kResource + kType + costItem + costLine + QStringList{kEnd}, {}, kTasks + QStringLiteral(" union all select noidtache, noidcout, libelle, nbunitcout from qx_taches_couts"),
                                  QStringLiteral("1|1|0|/;1|1|/|2")};
    // The leave window, as the board opens it on a range of resource 1.
    r["leave, no resource"] = {{QStringLiteral("open GesIndispo")}, {kNoResource}, kTasks, QString()};
    r["leave, no leave type"] = {kResource + QStringList{QStringLiteral("open GesIndispo"), QStringLiteral("shows LibConge /"), kValider, kEnd},
                                 {QStringLiteral("Incomplet|Vous devez renseigner le type de congé")}, kTasks, QString()};
    r["leave, its first leave type"] = {
        kResource + QStringList{QStringLiteral("open GesConges"), QStringLiteral("set CodeConge CP"), QStringLiteral("key CodeConge Enter"),
                                QStringLiteral("set LibConge Congés Ω"), QStringLiteral("set NbDefConge 25"), QStringLiteral("set DebutConge 01/06"),
                                QStringLiteral("set FinConge 31/05"), kValider, kEnd, QStringLiteral("open GesIndispo"), QStringLiteral("set LibConge 1"), kValider},
        {}, kTasks, QStringLiteral("1|0|/|CP")};
    r["leave, the last leave type deleted"] = {
        kResource + QStringList{QStringLiteral("open GesConges"), QStringLiteral("set CodeConge CP"), QStringLiteral("key CodeConge Enter"),
                                QStringLiteral("set LibConge Congés Ω"), QStringLiteral("set NbDefConge 25"), QStringLiteral("set DebutConge 01/06"),
                                QStringLiteral("set FinConge 31/05"), kValider, QStringLiteral("open-row ListView1 CP"), QStringLiteral("click Supprimer"), kEnd,
                                QStringLiteral("open GesIndispo"), QStringLiteral("shows LibConge /"), kValider, kEnd},
        {QStringLiteral("Confirmation|Etes vous sûr(e) de vouloir supprimer ce code congé ?"), QStringLiteral("Suppression OK|Congé supprimé"),
         QStringLiteral("Incomplet|Vous devez renseigner le type de congé")}, kTasks, QString()};

    // The catalogue windows: the first entry of an empty catalogue; where the window deletes,
    // deleted, then made again (under the same code) in the same window.
    auto again = [](const QStringList &make, const QStringList &remove, const QStringList &remake) { return make + remove + remake + QStringList{kEnd}; };
    r["urgencies"] = {again({QStringLiteral("open GesUrgences"), QStringLiteral("set CodeUrgence U1"), QStringLiteral("key CodeUrgence Enter"),
                             QStringLiteral("set LibUrgence Haute Ł"), kValider},
                            {QStringLiteral("pick ListView1 U1"), QStringLiteral("key ListView1 Enter"), QStringLiteral("click Supprimer")},
                            {QStringLiteral("set CodeUrgence U1"), QStringLiteral("key CodeUrgence Enter"), QStringLiteral("set LibUrgence Basse Ω"), kValider}),
                      {QStringLiteral("Confirmation|Supprimer ce code ?")}, QStringLiteral("select code, libelle from qx_urgences"), QStringLiteral("U1|Basse Ω")};
    r["leave types"] = {again({QStringLiteral("open GesConges"), QStringLiteral("set CodeConge CP"), QStringLiteral("key CodeConge Enter"),
                               QStringLiteral("set LibConge Congés Ω"), QStringLiteral("set NbDefConge 25"), QStringLiteral("set DebutConge 01/06"),
                               QStringLiteral("set FinConge 31/05"), kValider},
                              {QStringLiteral("open-row ListView1 CP"), QStringLiteral("click Supprimer")},
                              {QStringLiteral("set CodeConge CP"), QStringLiteral("key CodeConge Enter"), QStringLiteral("set LibConge Congés Ł"),
                               QStringLiteral("set NbDefConge 5"), QStringLiteral("set DebutConge 01/01"), QStringLiteral("set FinConge 31/12"), kValider}),
                        {QStringLiteral("Confirmation|Etes vous sûr(e) de vouloir supprimer ce code congé ?"), QStringLiteral("Suppression OK|Congé supprimé")},
                        QStringLiteral("select code, libelle, nombre from qx_conges"),
                        QStringLiteral("CP|Congés Ł|5")};
    r["task types"] = {again({QStringLiteral("open DefTaches"), QStringLiteral("set LibTache Pose Ω"), kValider},
                             {QStringLiteral("open-row ListView1 Pose Ω"), QStringLiteral("click Supprimer")},
                             {QStringLiteral("set LibTache Dépose Ł"), kValider}),
                       {QStringLiteral("Confirmation|Supprimer cette Tâche ?")}, QStringLiteral("select noidtache, libtache from qx_taches"),
                       QStringLiteral("1|Dépose Ł")};
    r["zones"] = {{QStringLiteral("open DefZones"), QStringLiteral("set LibZone Nord Ø"), kValider, kEnd},
                  {}, QStringLiteral("select noidzone, libzone from qx_zones"), QStringLiteral("1|Nord Ø")};
    // A skill needs a domain, made first through its code table.
    r["skills"] = {{QStringLiteral("open GesCompetences"), QStringLiteral("click DetDomaine"), QStringLiteral("set code ELEC"), QStringLiteral("key code Enter"),
                    QStringLiteral("set libelle Courant Ø"), kValider, kEnd, QStringLiteral("set LibDomaine 1"), QStringLiteral("set LibCompetence Câblage Ł"),
                    kValider, kEnd},
                   {}, QStringLiteral("select noid, codedomaine, libelle from qx_competences"), QStringLiteral("1|ELEC|Câblage Ł")};
    r["cost items"] = {{QStringLiteral("open GesCouts 1"), QStringLiteral("set LibCout Déplacement Ø"), QStringLiteral("set MtCout 30"), kValider, kEnd},
                       {}, QStringLiteral("select noid, libcout, typecout from qx_couts"), QStringLiteral("1|Déplacement Ø|1")};
    r["code table"] = {{QStringLiteral("open SaisTables qx_projets"), QStringLiteral("set code P1"), QStringLiteral("key code Enter"),
                        QStringLiteral("set libelle Projet 中"), kValider, kEnd},
                       {}, QStringLiteral("select code, libelle from qx_projets"), QStringLiteral("P1|Projet 中")};
    r["contract types"] = {again({QStringLiteral("open GesContrats"), QStringLiteral("set CodeContrat C1"), QStringLiteral("key CodeContrat Enter"),
                                  QStringLiteral("set LibContrat Maintenance Ø"), QStringLiteral("set DureeContrat 3"), kValider},
                                 {QStringLiteral("open-row ListView1 C1"), QStringLiteral("click Supprimer")},
                                 {QStringLiteral("set CodeContrat C1"), QStringLiteral("key CodeContrat Enter"), QStringLiteral("set LibContrat Entretien Ł"),
                                  QStringLiteral("set DureeContrat 7"), kValider}),
                           {QStringLiteral("Confirmation|Supprimer ce code contrat ?")}, QStringLiteral("select code, libelle, duree from qx_contrats"),
                           QStringLiteral("C1|Entretien Ł|7")};
    r["holidays"] = {again({QStringLiteral("open GesJoursFer"), QStringLiteral("set DateFerie 01/05"), QStringLiteral("set LibFerie Fête Ø"), kValider},
                           {QStringLiteral("open-row ListView1 Fête Ø"), QStringLiteral("click Supprimer")},
                           {QStringLiteral("set DateFerie 01/05"), QStringLiteral("set LibFerie Fête du travail Ω"), kValider}),
                     {QStringLiteral("Confirmation|Supprimer ce jour férié ?")}, QStringLiteral("select libelle from qx_joursferies"),
                     QStringLiteral("Fête du travail Ω")};
    r["time slots"] = {again({QStringLiteral("open GesHoraires"), QStringLiteral("set SSTab1 2"), QStringLiteral("set LibPredef Matin Ø"),
                              QStringLiteral("set TxtHeures_9 08"), QStringLiteral("set TxtHeures_10 12"), QStringLiteral("click Valid_HorPredef")},
                             {QStringLiteral("open-row ListView1 Matin Ø"), QStringLiteral("click Supp_HorPredef")},
                             {QStringLiteral("set LibPredef Soir Ł"), QStringLiteral("set TxtHeures_9 14"), QStringLiteral("set TxtHeures_10 18"),
                              QStringLiteral("click Valid_HorPredef")}),
                       {QStringLiteral("Confirmation|Voulez-vous supprimer cet horaire ?")}, QStringLiteral("select libpredef, hordeb, horfin from qx_horpredef"),
                       QStringLiteral("Soir Ł|14:00|18:00")};
    r["steps, no task type"] = {{QStringLiteral("open Frm_Avancement")}, {QStringLiteral("Incomplet|Vous devez d'abord définir des Tâches")},
                                QStringLiteral("select libetape from qx_etapes"), QString()};
    r["steps"] = {kType + QStringList{QStringLiteral("open Frm_Avancement"), QStringLiteral("set LibEtape Signé Ø"), kValider, kEnd},
                  {}, QStringLiteral("select libetape from qx_etapes"), QStringLiteral("Signé Ø")};
    // The windows of one record whose table starts empty, or with the start's rows.
    r["company hours"] = {{QStringLiteral("open GesHoraires"), QStringLiteral("set TxtHeures_0 08"), kValider, kEnd},
                          {}, QStringLiteral("select hordeb, horfin, jourstrav from qx_paramplan"), QStringLiteral("08:00|18:00|1111100")};
    r["settings: entity words and free fields"] = {
        {QStringLiteral("open FrmParam"), QStringLiteral("set remplacementsing_0 Technicien Ø"), QStringLiteral("set TxtLibre_0 Secteur Ł"),
         QStringLiteral("set TxtDonnee_0 Taille Ω"), kValider, kEnd},
        {}, QStringLiteral("select (select libsing from qx_remplacement where code = 'Ressource'), (select ch1 from qx_chlibres), "
                           "(select ch1 from qx_donneeslibres) from qx_versions"),
        QStringLiteral("Technicien Ø|Secteur Ł|Taille Ω")};
    r["civilities"] = {{QStringLiteral("open GesCivilites"), QStringLiteral("set Racc_0 M. Ø"), kValider, kEnd},
                       {}, QStringLiteral("select racc from qx_civilites where numero = 0"), QStringLiteral("M. Ø")};
    r["resources"] = {kResource, {}, QStringLiteral("select noid, libelle from qx_ressources"), QStringLiteral("1|Martin Ø")};
    r["clients"] = {{QStringLiteral("open GesSocietes"), QStringLiteral("set LibSoc Atelier 中"), kValider, kEnd},
                    {}, QStringLiteral("select noidsoc, libsoc, noidzone from qx_societes"), QStringLiteral("1|Atelier 中|0")};
    r["private persons"] = {{QStringLiteral("open GesParticuliers"), QStringLiteral("set NomPart Durand Ł"), QStringLiteral("set PrenomPart Zoé"), kValider, kEnd},
                            {}, QStringLiteral("select noidsoc, typesoc, nomcont, prenomcont, noidzone from qx_societes"), QStringLiteral("1|1|Durand Ł|Zoé|0")};
    r["teams"] = {kResource + QStringList{QStringLiteral("open GesEquipes"), QStringLiteral("set LibEquipe Nord Ø"), kValider, kEnd},
                  {}, QStringLiteral("select noequipe, libequipe from qx_equipes"), QStringLiteral("1|Nord Ø")};
    return r;
}

// A save that another workstation's delete (a process of its own) refuses while the window is
// open, each kind of record a task or a leave entry refers to: the box names it, the window
// reads that list again (a task's resource, client or recipient leaves its rows) and keeps
// the rest as typed, and its next Valider saves what it shows. Nothing is said to be gone
// from what was only chosen in the window; what the stored task holds still is. The last
// urgency of its catalogue is the road "task, the last urgency deleted meanwhile".
struct Refusal : Road {
    bool zoe = false; // the user "zoé" (Zoé) made first, who has no window in these roads
};

std::map<QString, Refusal> refusals()
{
    const QStringList typeDepose{QStringLiteral("open DefTaches"), QStringLiteral("set LibTache Dépose Ł"), kValider, kEnd};
    const QStringList urgencyBasse{QStringLiteral("open GesUrgences"), QStringLiteral("set CodeUrgence U2"), QStringLiteral("key CodeUrgence Enter"),
                                   QStringLiteral("set LibUrgence Basse Ω"), kValider, kEnd};
    const QStringList resourceAline{QStringLiteral("open GesRessources"), QStringLiteral("set CodeRessource Aline Ł"), kValider, kEnd};
    auto client = [](const QString &name) { return QStringList{QStringLiteral("open GesSocietes"), QStringLiteral("set LibSoc ") + name, kValider, kEnd}; };
    auto leaveType = [](const QString &code, const QString &label) {
        return QStringList{QStringLiteral("open GesConges"), QStringLiteral("set CodeConge ") + code, QStringLiteral("key CodeConge Enter"),
                           QStringLiteral("set LibConge ") + label, QStringLiteral("set NbDefConge 25"), QStringLiteral("set DebutConge 01/06"),
                           QStringLiteral("set FinConge 31/05"), kValider, kEnd};
    };
    const QString comment = QStringLiteral("set Commentaire Révision Ω"), commentStays = QStringLiteral("shows Commentaire Révision Ω");
    auto refused = [](const QString &text) { return QStringLiteral("Attention|") + text + QStringLiteral(" pour enregistrer."); };
    // A gone row the window takes out of the task itself.
    auto reread = [](const QString &gone) { return QStringLiteral("Attention|") + gone + QStringLiteral(" n'existe plus : la liste est relue."); };
    // The task's row, its resources and its comment.
    const QString task = QStringLiteral("select d.noid, d.noidtache, d.urgence, d.commentaire, r.noidressource from qx_taches_desc d "
                                        "join qx_taches_ressources r on r.noid = d.noid");
    const QString leave = QStringLiteral("select d.noid, d.codeconge, d.commentaire, r.noidressource from qx_taches_desc d "
                                         "join qx_taches_ressources r on r.noid = d.noid");
    const QStringList openTask{QStringLiteral("open GesTaches"), comment};

    std::map<QString, Refusal> r;
    r["task type"] = {kResource + kType + typeDepose + kUrgency + openTask
                          + QStringList{QStringLiteral("shows LibTache Dépose Ł"), QStringLiteral("other delete-entry task-type 2"), kValider,
                                        QStringLiteral("lists LibTache /|Pose Ω"), QStringLiteral("shows LibTache Pose Ω"),
                                        QStringLiteral("shows LibUrgence Haute Ł"), commentStays, kValider},
                      {refused(QStringLiteral("Le Type de Tâche « Dépose Ł » n'existe plus : choisissez-en un autre"))}, task,
                      QStringLiteral("1|1|U1|Révision Ω|1")};
    r["task type, the last"] = {kResource + kType + openTask
                                    + QStringList{QStringLiteral("other delete-entry task-type 1"), kValider,
                                                  QStringLiteral("lists LibTache Pas de Tâches définies"), commentStays, kValider, kEnd},
                                {refused(QStringLiteral("Le Type de Tâche « Pose Ω » n'existe plus : choisissez-en un autre")), kNoType}, task, QString()};
    r["urgency"] = {kResource + kType + kUrgency + urgencyBasse + openTask
                        + QStringList{QStringLiteral("choose LibUrgence Haute Ł"), QStringLiteral("other delete-entry urgency U1"), kValider,
                                      QStringLiteral("lists LibUrgence Basse Ω"), QStringLiteral("shows LibUrgence Basse Ω"),
                                      QStringLiteral("shows LibTache Pose Ω"), commentStays, QStringLiteral("picture gestaches-urgence-relue"), kValider},
                    {refused(QStringLiteral("L'urgence « Haute Ł » n'existe plus : choisissez-en une autre"))}, task,
                    QStringLiteral("1|1|U2|Révision Ω|1")};
    r["resource"] = {kResource + resourceAline + kType + openTask
                         + QStringList{QStringLiteral("shows LibRessource Martin Ø"), QStringLiteral("choose LibRessource Aline Ł"),
                                       QStringLiteral("other delete-entry resource 2"), kValider, QStringLiteral("lists LibRessource Martin Ø"),
                                       QStringLiteral("shows LibRessource Martin Ø"), QStringLiteral("shows ListRessource "), commentStays, kValider},
                     {reread(QStringLiteral("La Ressource « Aline Ł »"))}, task,
                     QStringLiteral("1|1|0|Révision Ω|1")};
    // No resource is left: the window says so, and cannot save until one exists.
    r["resource, the last"] = {kResource + kType + openTask
                                   + QStringList{QStringLiteral("other delete-entry resource 1"), kValider, QStringLiteral("lists LibRessource "),
                                                 commentStays, kValider, kEnd},
                               {reread(QStringLiteral("La Ressource « Martin Ø »")), kNoResource,
                                QStringLiteral("Incomplet|Vous devez sélectionner une Ressource !")},
                               task, QString()};
    r["client"] = {kResource + kType + client(QStringLiteral("Atelier 中")) + client(QStringLiteral("Bistrot Ø")) + openTask
                       + QStringList{QStringLiteral("choose LibClient Bistrot Ø"), QStringLiteral("other delete-entry client 2"), kValider,
                                     QStringLiteral("lists LibClient Sans lien avec un Client|Atelier 中"),
                                     QStringLiteral("shows LibClient Sans lien avec un Client"), QStringLiteral("shows ListClient "), commentStays, kValider},
                   {reread(QStringLiteral("Le Client « Bistrot Ø »"))},
                   QStringLiteral("select d.noid, d.commentaire, (select count(*) from qx_taches_clients c where c.noid = d.noid) from qx_taches_desc d"),
                   QStringLiteral("1|Révision Ω|0")};
    // Zoé, the only recipient, has gone: no one stands in her place, and the save says so.
    r["reminder recipient"] = {kResource + kType + openTask
                                   + QStringList{QStringLiteral("set SSTab1 2"), QStringLiteral("set AlerteAvant 1"), QStringLiteral("choose LibUtil Zoé"),
                                                 QStringLiteral("other delete-entry user zoé"), kValider, QStringLiteral("lists LibUtil Admin|Admin"),
                                                 QStringLiteral("shows LibUtil "), QStringLiteral("shows AlerteAvant ") + Tasks::AlertLeadCaptions().value(1),
                                                 commentStays, kValider, kEnd},
                               {reread(QStringLiteral("L'utilisateur « zoé »")),
                                QStringLiteral("Erreur|Vous n'allez envoyer le message à personne !!!")},
                               QStringLiteral("select d.noid, d.commentaire, (select count(*) from qx_alertes a where a.noid = d.noid) from qx_taches_desc d"),
                               QString(), true};
    // Only chosen in the window, then the editor's refill: the fill's choice, nothing said.
    r["urgency, its editor opened"] = {kResource + kType + kUrgency + urgencyBasse + openTask
                                           + QStringList{QStringLiteral("choose LibUrgence Haute Ł"), QStringLiteral("other delete-entry urgency U1"),
                                                         QStringLiteral("click DetUrgence"), kEnd, QStringLiteral("lists LibUrgence Basse Ω"),
                                                         QStringLiteral("shows LibUrgence Basse Ω"), commentStays, kValider},
                                       {}, task, QStringLiteral("1|1|U2|Révision Ω|1")};
    // The stored task's own urgency deleted: the refill names it, and nothing stands for it.
    const QStringList storedTask{QStringLiteral("open GesTaches"), QStringLiteral("choose LibUrgence Haute Ł"), kValider, QStringLiteral("open GesTaches 1")};
    r["stored urgency, its editor opened"] = {kResource + kType + kUrgency + urgencyBasse + storedTask
                                                  + QStringList{comment, QStringLiteral("other delete-entry urgency U1"), QStringLiteral("click DetUrgence"),
                                                                kEnd, QStringLiteral("shows LibUrgence "), QStringLiteral("choose LibUrgence Basse Ω"), kValider},
                                              {QStringLiteral("Disparition|Cet élément enregistré n'existe plus :\n- Urgence : Haute Ł")}, task,
                                              QStringLiteral("1|1|U2|Révision Ω|1")};
    // Another urgency chosen for the stored task, deleted: not the task's, not named.
    r["stored task, another urgency, its editor opened"] = {
        kResource + kType + kUrgency + urgencyBasse + QStringList{QStringLiteral("open GesTaches"), kValider, QStringLiteral("open GesTaches 1")}
            + QStringList{comment, QStringLiteral("choose LibUrgence Haute Ł"), QStringLiteral("other delete-entry urgency U1"),
                          QStringLiteral("click DetUrgence"), kEnd, QStringLiteral("shows LibUrgence Basse Ω"), kValider},
        {}, task, QStringLiteral("1|1|U2|Révision Ω|1")};

    // The leave window, as the board opens it on a range of resource 1.
    const QString leaveComment = QStringLiteral("set Commentaire Visite Ω"), leaveCommentStays = QStringLiteral("shows Commentaire Visite Ω");
    const QString noType = QStringLiteral("Incomplet|Vous devez renseigner le type de congé");
    r["leave type"] = {kResource + leaveType(QStringLiteral("CP"), QStringLiteral("Congés Ω")) + leaveType(QStringLiteral("MAL"), QStringLiteral("Maladie Ł"))
                           + QStringList{QStringLiteral("open GesIndispo"), leaveComment, QStringLiteral("choose LibConge Maladie Ł"),
                                         QStringLiteral("other delete-entry leave-type MAL"), kValider, QStringLiteral("lists LibConge /|Congés Ω"),
                                         QStringLiteral("shows LibConge /"), QStringLiteral("shows LibRessource Martin Ø"), leaveCommentStays,
                                         QStringLiteral("shows TxtHeures_1 18"), QStringLiteral("picture gesindispo-type-relu"), kValider,
                                         QStringLiteral("choose LibConge Congés Ω"), kValider},
                       {refused(QStringLiteral("Le type de congé « Maladie Ł » n'existe plus : choisissez-en un autre")), noType}, leave,
                       QStringLiteral("1|CP|Visite Ω|1")};
    r["leave type, the last"] = {kResource + leaveType(QStringLiteral("CP"), QStringLiteral("Congés Ω"))
                                     + QStringList{QStringLiteral("open GesIndispo"), leaveComment, QStringLiteral("choose LibConge Congés Ω"),
                                                   QStringLiteral("other delete-entry leave-type CP"), kValider, QStringLiteral("lists LibConge /"),
                                                   leaveCommentStays, kValider, kEnd},
                                 {refused(QStringLiteral("Le type de congé « Congés Ω » n'existe plus : choisissez-en un autre")), noType}, leave,
                                 QString()};
    r["leave resource"] = {kResource + resourceAline + leaveType(QStringLiteral("CP"), QStringLiteral("Congés Ω"))
                               + QStringList{QStringLiteral("open GesIndispo"), leaveComment, QStringLiteral("choose LibConge Congés Ω"),
                                             QStringLiteral("choose LibRessource Aline Ł"), QStringLiteral("other delete-entry resource 2"), kValider,
                                             QStringLiteral("lists LibRessource Martin Ø"), QStringLiteral("shows LibRessource Martin Ø"),
                                             QStringLiteral("shows LibConge Congés Ω"), leaveCommentStays, kValider},
                           {refused(QStringLiteral("La Ressource « Aline Ł » n'existe plus : choisissez-en une autre"))}, leave,
                           QStringLiteral("1|CP|Visite Ω|1")};
    return r;
}

// The messages a recorder saw, "title|text" each.
QStringList said(const QxTest::MsgRecorder &rec)
{
    QStringList out;
    for (const Msg::Message &m : rec.messages())
        out << m.title + QLatin1Char('|') + m.text;
    return out;
}

// The rows of a table of roads, each road on each back-end: "backend/road".
template <typename Roads> void addRoadRows(const Roads &table)
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("road");
    for (const QString &b : QxTest::backends())
        for (const auto &entry : table)
            QTest::newRow(qPrintable(b + QLatin1Char('/') + entry.first)) << b << entry.first;
}

} // namespace

class TestFirstStart : public QObject {
    Q_OBJECT
    Planning *board = nullptr;
    QString menuChoice;

    QPoint px(double x, double y) const
    {
        return QPoint(int(std::lround(x / board->PicDetail->twipsPerPixelX())), int(std::lround(y / board->PicDetail->twipsPerPixelY())));
    }
    // The bar of a task that starts on day, its centre.
    QPoint barOf(qint64 task, const QDate &day) const
    {
        for (int i = 0; i < board->TabPlanning.rowCount(); ++i) {
            const BoardData::BoardBar &b = board->TabPlanning.bar(i);
            if (b.task == task && b.start.date() == day && b.bottom > b.top)
                return px((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        }
        return QPoint(-1, -1);
    }
    void hover(const QPoint &p)
    {
        QMouseEvent me(QEvent::MouseMove, p, board->PicDetail->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(board->PicDetail, &me);
    }
    void drag(const QPoint &from, const QPoint &to)
    {
        hover(from);
        QTest::mousePress(board->PicDetail, Qt::LeftButton, {}, from);
        QTest::mouseMove(board->PicDetail, (from + to) / 2);
        QTest::mouseMove(board->PicDetail, to);
        QTest::mouseRelease(board->PicDetail, Qt::LeftButton, {}, to);
    }
    // The point of a day of the shown week (0 its Monday) at a time, on a row (0 the first).
    QPoint at(int day, double hours, int row = 0) const
    {
        const Board::BoardWorkingHours &h = board->BoardWorkingHours;
        const QTime start = QTime::fromString(h.HorDeb, QStringLiteral("hh:mm"));
        const double from = start.hour() + start.minute() / 60.0;
        return px(day * board->DayWidth + (hours - from) / h.scaleHours() * board->DayWidth + 1, (row + 0.5) * board->RowHeight);
    }
    void rightClick(const QPoint &p, const QString &choice)
    {
        menuChoice = choice;
        hover(p);
        QTest::mousePress(board->PicDetail, Qt::RightButton, {}, p);
        QTest::mouseRelease(board->PicDetail, Qt::RightButton, {}, p);
    }
    void showBoard()
    {
        BoardWindows::setLoadersForTests({});
        Module1::WriteRegistryValue("Planning", "Periode", "Semaine");
        Module1::WriteRegistryValue("Planning", "Presentation", "0");
        board = new Planning;
        board->resize(1400, 800);
        board->show();
        PlanningOpen = true;
        board->Form_Activate();
        board->TextDate->setText(QStringLiteral("16/03/2026"));
        board->RefreshBoard();
    }

private slots:
    void init()
    {
        QxTest::freshSettings();
        Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(8, 0)));
        FrmMenu::setPopupService([this](QMenu *m, const QPoint &) -> QAction * {
            for (QAction *a : m->actions())
                if (FrmMenu::code(a) == menuChoice)
                    return a;
            return nullptr;
        });
    }
    void cleanup()
    {
        delete board;
        board = nullptr;
        PlanningOpen = false;
        FrmMenu::setPopupService({});
        Clock::setFixed(QDateTime());
    }

    // a new database has no urgency; the task window offers "<Defaut>" alone and stores
    // its code "0" from the board's drag, for a periodic master and for an occurrence copied out
    // of its rule; reopened, such a task shows "<Defaut>" again and, once urgencies exist, the
    // first by label, never a box saying it has gone.
    void defaultUrgencyOnEveryRoad_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void defaultUrgencyOnEveryRoad()
    {
        QX_FIRST_START(start);
        QVERIFY(resourceAndType());
        showBoard();
        QxTest::MsgRecorder rec;
        QStringList seen;        // what each task window showed: its urgencies, the chosen one
        bool periodic = false;   // the next new task gets a weekly rule
        QxTest::ModalDriver driver([&](QWidget *w) {
            if (auto *t = qobject_cast<GesTaches *>(w)) {
                seen << StoredChoice::ItemTexts(t->LibUrgence).join(QLatin1Char(',')) + QLatin1Char('>') + t->LibUrgence->currentText();
                if (seen.size() == 1)
                    QVERIFY(!QxTest::saveWindowPicture(t, QStringLiteral("gestaches-defaut")).isEmpty());
                if (periodic)
                    t->Btn_Periodicite->click();
                t->Valider->click();
            } else {
                // The rule's editor: the weekly rule it proposes.
                w->findChild<QAbstractButton *>(QStringLiteral("Valider"))->click();
            }
        });
        drag(at(0, 9), at(0, 12));
        QCOMPARE(storedRows(QStringLiteral("select noid, urgence, noidtache from qx_taches_desc")), QStringLiteral("1|0|1"));
        periodic = true;
        drag(at(1, 14), at(1, 16));
        periodic = false;
        QCOMPARE(storedRows(QStringLiteral("select noid, urgence, noidper from qx_taches_desc where noid = 2")), QStringLiteral("2|0|2"));
        QCOMPARE(storedRows(QStringLiteral("select count(*) from qx_periode where noid = 2")), QStringLiteral("1"));
        QCOMPARE(seen, (QStringList{kDefault + QLatin1Char('>') + kDefault, kDefault + QLatin1Char('>') + kDefault}));
        QCOMPARE(rec.texts(), QStringList());

        // Wednesday's occurrence dragged an hour later and taken out of its rule: the copy
        // keeps "0".
        board->RefreshBoard();
        const QPoint occurrence = barOf(2, QDate(2026, 3, 18));
        QVERIFY(occurrence.x() >= 0);
        rec.answer(Msg::ResYes);
        drag(occurrence, occurrence + (at(2, 15) - at(2, 14)));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Sortir la date de la périodicité ?")});
        QCOMPARE(storedRows(QStringLiteral("select noid, urgence, noidper, origine from qx_taches_desc where noid = 3")), QStringLiteral("3|0|2|0"));

        // Reopened: "<Defaut>" again, saved unchanged without a word.
        rec.clear();
        seen.clear();
        board->RefreshBoard();
        hover(barOf(1, QDate(2026, 3, 16)));
        QTest::mouseDClick(board->PicDetail, Qt::LeftButton, {}, barOf(1, QDate(2026, 3, 16)));
        QCOMPARE(seen, QStringList{kDefault + QLatin1Char('>') + kDefault});
        QCOMPARE(storedRows(QStringLiteral("select urgence from qx_taches_desc where noid = 1")), QStringLiteral("0"));

        // Once urgencies exist, a task stored "0" opens on the first by label, saved with it.
        QCOMPARE(Urgencies::Save(*SharedDatabase, {QStringLiteral("U2"), QStringLiteral("Normale"), 255, 0}), Tx::Outcome::Done);
        QCOMPARE(Urgencies::Save(*SharedDatabase, {QStringLiteral("U1"), QStringLiteral("Haute Ł"), 255, 0}), Tx::Outcome::Done);
        seen.clear();
        for (qint64 task : {1, 3}) {
            const QDate day = task == 1 ? QDate(2026, 3, 16) : QDate(2026, 3, 18);
            board->RefreshBoard();
            hover(barOf(task, day));
            QTest::mouseDClick(board->PicDetail, Qt::LeftButton, {}, barOf(task, day));
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("Haute Ł,Normale>Haute Ł"), QStringLiteral("Haute Ł,Normale>Haute Ł")}));
        QCOMPARE(rec.texts(), QStringList());
        QCOMPARE(storedRows(QStringLiteral("select noid, urgence from qx_taches_desc order by noid")), QStringLiteral("1|U1;2|0;3|U1"));
    }

    // B's task window shows "<Defaut>" while A makes the first urgency. B's Valider stores
    // "0", the code of the catalogue its window read, without a word; reopened, the task shows
    // A's urgency, no box, and is saved with it.
    void firstUrgencyMadeMeanwhile_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void firstUrgencyMadeMeanwhile()
    {
        QX_FIRST_START(start);
        QVERIFY(resourceAndType());
        QxTest::Workstation a(QStringLiteral("POSTE-A"), start.target()), b(QStringLiteral("POSTE-B"), start.target());
        QVERIFY2(a.ready() && b.ready(), qPrintable(a.failure() + b.failure()));
        QVERIFY2(b.run({QStringLiteral("user Admin"), QStringLiteral("open GesTaches"), QStringLiteral("set DtDebut 16/03/2026"),
                        QStringLiteral("set TxtHeures_0 09"), QStringLiteral("set DtFin 16/03/2026"), QStringLiteral("set TxtHeures_1 12")}),
                 qPrintable(b.failure()));
        QCOMPARE(b.value(QStringLiteral("text LibUrgence")), kDefault);
        QVERIFY2(a.run({QStringLiteral("user Admin"), QStringLiteral("open GesUrgences"), QStringLiteral("set CodeUrgence U1"),
                        QStringLiteral("key CodeUrgence Enter"), QStringLiteral("set LibUrgence Haute Ω"), QStringLiteral("click Valider")}),
                 qPrintable(a.failure()));
        QCOMPARE(storedRows(QStringLiteral("select code, libelle from qx_urgences")), QStringLiteral("U1|Haute Ω"));

        QVERIFY2(b.run({QStringLiteral("click Valider")}), qPrintable(b.failure()));
        QCOMPARE(b.messages(), QStringList());
        QCOMPARE(b.value(QStringLiteral("closed")), QStringLiteral("1"));
        QCOMPARE(storedRows(QStringLiteral("select noid, urgence from qx_taches_desc")), QStringLiteral("1|0"));

        QVERIFY2(b.run({QStringLiteral("open GesTaches 1")}), qPrintable(b.failure()));
        QCOMPARE(b.messages(), QStringList());
        QCOMPARE(b.value(QStringLiteral("text LibUrgence")), QStringLiteral("Haute Ω"));
        QVERIFY2(b.run({QStringLiteral("click Valider")}), qPrintable(b.failure()));
        QCOMPARE(b.messages(), QStringList());
        QCOMPARE(storedRows(QStringLiteral("select noid, urgence from qx_taches_desc")), QStringLiteral("1|U1"));
        QCOMPARE(a.messages(), QStringList());
    }

    // the board's edits on the first tasks of a new database: a bar dropped on another
    // resource's row (the row's record checked as a save checks it) and undone, an occurrence of
    // a periodic master deleted alone, a task deleted and its deletion undone. Each is done, and
    // nothing is said but the board's questions.
    void boardEditsOnFirstStart_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void boardEditsOnFirstStart()
    {
        QX_FIRST_START(start);
        QxTest::MsgRecorder rec;
        // The board of an empty database, and its undo with nothing to undo: not a word.
        showBoard();
        board->findChild<QAction *>(QStringLiteral("MenAnnulation"))->trigger();
        QCOMPARE(said(rec), QStringList());
        Work made;
        made.run(kResource + QStringList{QStringLiteral("open GesRessources"), QStringLiteral("set CodeRessource Zoé Ł"), kValider, kEnd} + kType);
        QCOMPARE(made.errors, QStringList());
        board->RefreshBoard();
        bool periodic = false;
        QxTest::ModalDriver driver([&](QWidget *w) {
            if (auto *t = qobject_cast<GesTaches *>(w)) {
                if (periodic)
                    t->Btn_Periodicite->click();
                t->Valider->click();
            } else {
                w->findChild<QAbstractButton *>(QStringLiteral("Valider"))->click();
            }
        });
        const QString task1 = QStringLiteral("select noidressource from qx_taches_ressources where noid = 1");
        const QString slice1 = QStringLiteral("select datedeb from qx_taches_dates where noid = 1");
        drag(at(0, 9), at(0, 12));
        QCOMPARE(storedRows(task1), QStringLiteral("1"));
        const QString monday = storedRows(slice1);

        board->RefreshBoard();
        drag(barOf(1, QDate(2026, 3, 16)), barOf(1, QDate(2026, 3, 16)) + (at(1, 9, 1) - at(0, 9, 0)));
        QCOMPARE(storedRows(task1), QStringLiteral("2"));
        QVERIFY(storedRows(slice1) != monday);
        board->findChild<QAction *>(QStringLiteral("MenAnnulation"))->trigger();
        QCOMPARE(storedRows(task1), QStringLiteral("1"));
        QCOMPARE(storedRows(slice1), monday);

        periodic = true;
        drag(at(2, 14), at(2, 16));
        periodic = false;
        board->RefreshBoard();
        const QPoint thursday = barOf(2, QDate(2026, 3, 19));
        QVERIFY(thursday.x() >= 0);
        rec.answer(Msg::ResYes);
        rightClick(thursday, QStringLiteral("SUPP"));
        QCOMPARE(storedRows(QStringLiteral("select noidper, commentaire, origine from qx_taches_desc where noid = 3")), QStringLiteral("2|DELETED|-1"));

        rec.answer(Msg::ResYes);
        rightClick(barOf(1, QDate(2026, 3, 16)), QStringLiteral("SUPP"));
        QCOMPARE(storedRows(QStringLiteral("select count(*) from qx_taches_desc where noid = 1")), QStringLiteral("0"));
        board->findChild<QAction *>(QStringLiteral("MenAnnulation"))->trigger();
        QCOMPARE(storedRows(QStringLiteral("select noid, urgence from qx_taches_desc where noid = 1")), QStringLiteral("1|0"));
        QCOMPARE(storedRows(task1), QStringLiteral("1"));
        QCOMPARE(said(rec), (QStringList{QStringLiteral("COnfirmation|Supprimer uniquement l'occurence en cours ?"),
                                         QStringLiteral("Confirmation|Confirmez vous la suppression ?")}));
    }

    // every save road of the windows on the database as the first start makes it, and on
    // one whose catalogue has just lost its last entry: saved, or the user told what to create
    // first, never refused for an entry the windows offer themselves.
    void saveRoads_data() { addRoadRows(roads()); }
    void saveRoads()
    {
        QFETCH(QString, road);
        QX_FIRST_START(start);
        play(roads().at(road), start.target());
    }

    // a record deleted by another workstation while the task or the leave window was open
    // (refusals()): the refusal, the list read again, the next Valider.
    void refusedListReadAgain_data() { addRoadRows(refusals()); }
    void refusedListReadAgain()
    {
        QFETCH(QString, road);
        const Refusal r = refusals().at(road);
        QX_FIRST_START(start);
        if (r.zoe)
            QVERIFY(UsersFixture::addUser(QStringLiteral("zoé"), QStringLiteral("Zoé"), {}));
        play(r, start.target());
    }

private:
    // The road's commands worked, another workstation's on other: what was told, then stored.
    void play(const Road &r, const QString &other)
    {
        QxTest::MsgRecorder rec;
        Work work;
        work.other = other;
        work.run(r.commands);
        QCOMPARE(work.errors, QStringList());
        QCOMPARE(said(rec), r.told);
        QCOMPARE(storedRows(r.sql), r.stored);
    }
};

QX_TEST(TestFirstStart)
#include "test_firststart.moc"

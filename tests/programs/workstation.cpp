// Another workstation in a process of its own, on the database of QX_WORKSTATION_DB (an ODBC
// connect text, or a file's path), doing what a user does and saying on its output what the
// user saw. One user action:
//
//   qx_workstation NAME [--hold PREFIX] lock TASK
//       opens the task's window: takes its lock, then reads its first slice as the window does
//   qx_workstation NAME [--hold PREFIX] move TASK START END [SLICE]
//       drags the task's first slice (or slice number SLICE) on the board to START-END
//       (yyyy-MM-ddTHH:mm), from where the board read it
//   qx_workstation NAME [--hold PREFIX] move-row TASK PRESENTATION FROM TO
//       drops the task's bar from the board's row FROM on the row TO (resources, clients or
//       task types: presentation 0, 1 or 2)
//   qx_workstation NAME [--hold PREFIX] rule TASK HORDEB HORFIN WEEKDAYS
//       saves the periodic master with its rule's hours and weekday mask changed, as its window saves it
//   qx_workstation NAME [--hold PREFIX] comment TASK TEXT
//       saves the task with its comment changed, as its window saves it
//   qx_workstation NAME [--hold PREFIX] delete-user CODE
//       deletes the user, as the users window does once its question is answered yes
//   qx_workstation NAME [--hold PREFIX] set-groups CODE GROUP...
//       saves the user (its label, resource and password kept) as a member of those groups alone
//   qx_workstation NAME [--hold PREFIX] delete-tasks TASK...
//       deletes the tasks one after the other, as the task window does
//   qx_workstation NAME [--hold PREFIX] delete-entry WHAT KEY
//       deletes a record that task rows refer to, as its window does once its questions are
//       answered yes: WHAT task-type, urgency, leave-type, resource, client or user
//   qx_workstation NAME [--hold PREFIX] choose TASK WHAT KEY
//       saves the task with another task-type or urgency, or as the only resource, client or
//       reminder recipient, each named as the task window lists it, as that window saves it
//   qx_workstation NAME [--hold PREFIX] leave RESOURCE CODE
//       stores a new leave entry of the resource and leave type on 16/03/2026 09:00-18:00, as
//       the leave window does
//   qx_workstation NAME [--hold PREFIX] add-skill TYPE SKILL
//       saves the task type with one more required skill, as its window saves it
//
// --hold stops the action once the first statement whose text begins with PREFIX has been
// answered, before the next one: it prints "H" and goes on when a line comes on its standard input, so that another
// workstation's action comes in between at a point of the caller's choosing.
// Lines: "S" the action starts, "T" lock taken, "D start end" the slice read, "M" move done, "U" the user's or the
// tasks' write done, "R" refused or failed, "E text" each message shown. Status 0 when the action ran (granted or
// refused), 2 otherwise.
//
//   qx_workstation NAME windows
//       works windows, one command a line on its standard input, as a user works them: it reads
//       what the program reads of the database at its start, opens windows and works their
//       controls by name. Every message box is printed ("M title|text", a question "Q title|text")
//       and answered as a user who agrees would answer it (Yes, OK). Each command ends with "ok"
//       or "error <why>", then "." alone; so does the start.
//
//   user <code>                  logs the user in (the code the windows work as)
//   open <window> [number]       GesCivilites, FrmParam, GesEquipes, GesProfilHoraire, GesHoraires,
//                                DefTaches, Frm_Avancement, GesUtilisateurs, GesGroupeUtil, ListEquipes,
//                                ListEtapes, GesUrgences, GesConges, DefZones, GesCompetences, GesJoursFer,
//                                GesContrats; GesCouts <mode>, SaisTables <table>; GesTaches (the task's
//                                number), Frm_GesBoiteLettres; GesRessources, GesSocietes (the record's number);
//                                the board's ParamPlanning and Frm_Param_Filtres, the mail window Frm_SendMail
//   set <control> <text>         a text box's text, a box's tick (0/1), a list's entry number (chosen), a
//                                colour's value, a tab's number
//   key <control> <Enter|Esc>    the key pressed in the control
//   click <control>              a button
//   pick <list> <text>           the row (or item) of a list whose text is given, chosen
//   open-row <list> <text>       the same, double-clicked
//   check <list> <row> <0|1>     the tick of an item of a list
//   range-menu <column> <hh:mm>  the right button on the hour profile's day column at a time
//   get <control>                "= <text>": what the control shows (a list: its rows' texts, or
//                                ticks, joined by "|"; a colour: its value)
//   text <control>               "= <text>": the text a box shows (a list box: its chosen entry's)
//   closed                       "= 1" once the window has gone, else "= 0"
#include "clients/civilities.h"
#include "clients/clientrecord.h"
#include "clients/defzones.h"
#include "clients/freedefinitions.h"
#include "clients/gescivilites.h"
#include "clients/gescontrats.h"
#include "clients/gessocietes.h"
#include "core/codetables/saistables.h"
#include "core/connection/description.h"
#include "core/database.h"
#include "core/helpers/locks.h"
#include "core/msgbox.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include "core/widgets/clientwidgets.h"
#include "messaging/frm_gesboitelettres.h"
#include "messaging/frm_sendmail.h"
#include "planning/view/frm_param_filtres.h"
#include "planning/view/paramplanning.h"
#include "resources/gesequipes.h"
#include "resources/gesressources.h"
#include "resources/resourcestore.h"
#include "resources/listequipes.h"
#include "resources/worktime/gesconges.h"
#include "resources/worktime/geshoraires.h"
#include "resources/worktime/gesjoursfer.h"
#include "resources/worktime/gesprofilhoraire.h"
#include "resources/worktime/leaveentry.h"
#include "resources/worktime/profileweek.h"
#include "settings/frmparam.h"
#include "shell/entityterms.h"
#include "shell/gesgroupeutil.h"
#include "shell/gesutilisateurs.h"
#include "shell/users.h"
#include "tasks/catalogues/deftaches.h"
#include "tasks/catalogues/frm_avancement.h"
#include "tasks/catalogues/gescompetences.h"
#include "tasks/catalogues/gescouts.h"
#include "tasks/catalogues/gesurgences.h"
#include "tasks/catalogues/listetapes.h"
#include "tasks/catalogues/tasktypes.h"
#include "tasks/catalogues/urgencies.h"
#include "planning/periodicity/periodicity.h"
#include "tasks/data/boardwrites.h"
#include "tasks/data/taskrecord.h"
#include "tasks/gestaches.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>

namespace {

// One line of output; a line break inside shows as "\n".
void line(const QString &text)
{
    std::fputs((QString(text).replace(QLatin1Char('\n'), QStringLiteral("\\n")) + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

bool open(const QString &target)
{
    Db::DbError err;
    const bool server = target.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive);
    SharedDatabase = server ? Db::openOdbc(target, &err) : Db::openSqliteFile(target, QString(), false, &err);
    if (!SharedDatabase) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(err.description));
        return false;
    }
    // On a node of a cluster, what the cluster committed before the start (what the test wrote
    // through another node a moment ago) is applied before the first read.
    if (SharedDatabase->clusterNode()) {
        Db::Recordset synced;
        if (!SharedDatabase->execute(Db::SqlStatement("set session wsrep_sync_wait = 1"))
            || !SharedDatabase->query(Db::SqlStatement("select count(*) from qx_refresh"), synced)
            || !SharedDatabase->execute(Db::SqlStatement("set session wsrep_sync_wait = 0"))) {
            std::fprintf(stderr, "the node did not apply the cluster's commits: %s\n", qPrintable(SharedDatabase->lastError().description));
            return false;
        }
    }
    IsAccessDatabase = !server;
    IsMySqlDatabase = server;
    DatabaseKind = SharedDatabase->kind();
    DateDelimiter = QStringLiteral("'");
    WriteDateFormat = QueryDateFormat = QStringLiteral("yyyy-mm-dd");
    DatabaseReady = true;
    return true;
}

// The task's first slice (or slice number slice): its number and stored dates, as the board
// and the window read them.
bool firstSlice(qint64 task, Tasks::BoardWrites::SliceRef *ref, qint64 slice = 0)
{
    Db::SqlStatement st(QStringLiteral("select noiddate, datedeb, datefin from qx_taches_dates where noid = "));
    st.integer(task);
    if (slice > 0)
        st.sql(QStringLiteral(" and noiddate = ")).integer(slice);
    st.sql(QStringLiteral(" order by noiddate"));
    Db::Recordset rs;
    if (!SharedDatabase->query(st, rs) || rs.recordCount() == 0)
        return false;
    rs.moveFirst();
    *ref = {task, rs.toInt(0), rs.toDateTime(1), rs.toDateTime(2)};
    return true;
}

QString minute(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm")); }

// The label of a record as its lists show it ("" when there is none).
QString labelOf(const QString &what, const QString &key)
{
    static const std::map<QString, QString> heads = {
        {QStringLiteral("task-type"), QStringLiteral("select libtache from qx_taches where noidtache = ")},
        {QStringLiteral("urgency"), QStringLiteral("select libelle from qx_urgences where code = ")},
        {QStringLiteral("leave-type"), QStringLiteral("select libelle from qx_conges where code = ")},
        {QStringLiteral("resource"), QStringLiteral("select libelle from qx_ressources where noid = ")},
        {QStringLiteral("client"), QStringLiteral("select libsoc from qx_societes where noidsoc = ")},
    };
    const auto it = heads.find(what);
    if (it == heads.end())
        return key;
    Db::SqlStatement st(it->second);
    st.text(key);
    Db::Recordset rs;
    if (!SharedDatabase->query(st, rs) || rs.recordCount() == 0)
        return QString();
    rs.moveFirst();
    return rs.text(0);
}

// The deletes of delete-entry, as each window calls its store: done or not.
bool deleteEntry(const QString &what, const QString &key)
{
    Db::Database &db = *SharedDatabase;
    const qint64 n = key.toLongLong();
    if (what == QLatin1String("task-type"))
        return TaskTypes::Delete(db, n) == Tx::Outcome::Done;
    if (what == QLatin1String("urgency"))
        return Urgencies::Delete(db, key) == Tx::Outcome::Done;
    if (what == QLatin1String("leave-type")) {
        bool inUse = false;
        return WorkTime::DeleteLeaveType(db, key, -1, WorkTime::Rights{{true, true, true}}, &inUse) == Tx::Outcome::Done;
    }
    if (what == QLatin1String("resource"))
        return Resources::DeleteResource(db, n, Resources::AllRights, ComputerName, nullptr, nullptr) == Tx::Outcome::Done;
    if (what == QLatin1String("client"))
        return Clients::Delete(db, n, ComputerName) == Clients::DeleteOutcome::Done;
    return what == QLatin1String("user") && Users::DeleteUser(key);
}

// What the action reads first, as its window did, then the action itself to run; empty when the
// command is unknown or its record cannot be read.
std::function<int()> prepare(const QString &action, qint64 task, const QStringList &args)
{
    const auto told = [](bool done) {
        line(done ? QStringLiteral("U") : QStringLiteral("R"));
        return 0;
    };
    const auto done = [](bool ok) {
        line(ok ? QStringLiteral("M") : QStringLiteral("R"));
        return 0;
    };
    if (action == QLatin1String("lock")) {
        return [task] {
            if (!lecturesbase::TakeLock(0, task)) {
                line(QStringLiteral("R"));
                return 0;
            }
            line(QStringLiteral("T"));
            Tasks::BoardWrites::SliceRef ref;
            if (!firstSlice(task, &ref))
                return 2;
            line(QStringLiteral("D ") + minute(ref.readStart) + QLatin1Char(' ') + minute(ref.readEnd));
            return 0;
        };
    }
    if (action == QLatin1String("delete-user") && args.size() == 2)
        return [=] { return told(Users::DeleteUser(args[1])); };
    if (action == QLatin1String("set-groups") && args.size() >= 3) {
        Users::UserRecord stored;
        if (Users::ReadUser(args[1], &stored) != Users::Lookup::Found)
            return {};
        Users::UserEdit edit;
        edit.code = stored.code;
        edit.label = stored.label;
        edit.resource = stored.resource;
        for (const QString &g : args.mid(2))
            edit.groups << g.toLongLong();
        return [=] { return told(Users::SaveUser(edit)); };
    }
    if (action == QLatin1String("delete-tasks") && args.size() >= 2) {
        return [=] {
            bool all = true;
            for (const QString &t : args.mid(1))
                all = Tasks::DeleteTask(t.toLongLong()) && all;
            return told(all);
        };
    }
    if (action == QLatin1String("delete-entry") && args.size() == 3)
        return [=] { return told(deleteEntry(args[1], args[2])); };
    if (action == QLatin1String("leave") && args.size() == 3) {
        Leave::LeaveEntry e;
        e.resource = args[1].toLongLong();
        e.code = args[2];
        e.start = QDateTime(QDate(2026, 3, 16), QTime(9, 0));
        e.end = QDateTime(QDate(2026, 3, 16), QTime(18, 0));
        e.days = 1;
        e.resourceName = labelOf(QStringLiteral("resource"), args[1]);
        e.typeName = labelOf(QStringLiteral("leave-type"), args[2]);
        return [=]() mutable { return told(Leave::SaveLeaveEntry(&e, WorkTime::Rights{{true, true, true}}) == Leave::Fault::None); };
    }
    if (action == QLatin1String("add-skill") && args.size() == 3) {
        TaskTypes::TaskType t;
        bool found = false;
        QVector<TaskTypes::RequiredSkill> required;
        if (!TaskTypes::Read(*SharedDatabase, task, &t, &found) || !found || !TaskTypes::ReadSkills(*SharedDatabase, task, &required))
            return {};
        QVector<qint64> skills;
        for (const TaskTypes::RequiredSkill &s : required)
            skills << s.number;
        const ListWrite::Rows read = TaskTypes::TypeRows(t, skills);
        skills << args[2].toLongLong();
        return [=] {
            QStringList conflicts;
            return told(TaskTypes::Save(*SharedDatabase, t, skills, nullptr, &read, &conflicts) == Tx::Outcome::Done);
        };
    }
    if (action == QLatin1String("choose") && args.size() == 4) {
        Tasks::TaskRecord r;
        if (Tasks::LoadTask(task, r) != Tasks::LoadResult::Loaded)
            return {};
        const QString &what = args[2], &key = args[3];
        Tasks::SaveOptions options;
        options.checkLinks = true;
        const QString name = labelOf(what, key);
        if (what == QLatin1String("task-type")) {
            r.noidtache = key.toLongLong();
            options.names.taskType = name;
        } else if (what == QLatin1String("urgency")) {
            r.urgence = key;
            options.names.urgency = name;
        } else if (what == QLatin1String("resource")) {
            r.resources = {key.toLongLong()};
            options.names.resources.insert(key.toLongLong(), name);
        } else if (what == QLatin1String("client")) {
            r.clients = {key.toLongLong()};
            options.names.clients.insert(key.toLongLong(), name);
        } else if (what == QLatin1String("recipient")) {
            r.reminder.active = true;
            r.reminder.leadMinutes = 10;
            r.reminder.recipients = {key};
            options.names.chosenRecipients = {key};
        } else {
            return {};
        }
        return [=]() mutable { return done(Tasks::SaveTask(r, options)); };
    }
    if (action == QLatin1String("move") && (args.size() == 4 || args.size() == 5)) {
        Tasks::BoardWrites::SliceRef ref;
        const QDateTime start = Db::DateCodec::decode(args[2]), end = Db::DateCodec::decode(args[3]);
        if (!firstSlice(task, &ref, args.value(4).toLongLong()) || !start.isValid() || !end.isValid())
            return {};
        return [=] { return done(Tasks::BoardWrites::MoveSlice(ref, start, end, Tasks::PlanningHours())); };
    }
    if (action == QLatin1String("move-row") && args.size() == 5) {
        const Tasks::BoardWrites::RowChange row{args[2].toInt(), args[3].toLongLong(), args[4].toLongLong(), QString()};
        return [=] { return done(Tasks::BoardWrites::MoveBar(task, nullptr, QDateTime(), QDateTime(), row, Tasks::PlanningHours())); };
    }
    if ((action == QLatin1String("rule") && args.size() == 5) || (action == QLatin1String("comment") && args.size() >= 3)) {
        Tasks::TaskRecord r;
        if (Tasks::LoadTask(task, r) != Tasks::LoadResult::Loaded)
            return {};
        if (action == QLatin1String("comment")) {
            r.commentaire = args.mid(2).join(QLatin1Char(' '));
        } else {
            if (!r.rule.HasPeriodicity || r.rule.DetPeriode.size() <= Periodicity::ItemJour)
                return {};
            r.rule.DetPeriode[Periodicity::ItemHordeb] = args[2];
            r.rule.DetPeriode[Periodicity::ItemHorfin] = args[3];
            r.rule.DetPeriode[Periodicity::ItemJour] = args[4];
        }
        return [=]() mutable { return done(Tasks::SaveTask(r)); };
    }
    return {};
}

} // namespace

// The action's status, once the connection is closed as the program closes it.
int closed(int status)
{
    Db::setStatementObserver({});
    if (SharedDatabase)
        SharedDatabase->close();
    SharedDatabase.reset();
    return status;
}

// The action of the command line, held as --hold asks. What its window showed (the record, the
// names it lists, the slice the board drew) is read before "S", as the window read it when it
// opened: a caller that lets another workstation go once it sees "S" then finds the action at
// its write.
int act(const QString &hold, const QString &action, qint64 task, const QStringList &args)
{
    Msg::setAnswerer([](const Msg::Message &m) {
        line(QStringLiteral("E ") + QString(m.text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return Msg::ResOk;
    });
    // Held before the statement that follows the matching one: that one has been answered then.
    bool held = hold.isEmpty(), matched = false;
    Db::setStatementObserver([&](const QString &sql, bool answered) {
        if (answered || held)
            return false;
        if (!matched) {
            matched = sql.startsWith(hold);
        } else {
            held = true;
            line(QStringLiteral("H"));
            char buf[16];
            if (!std::fgets(buf, sizeof buf, stdin))
                std::exit(2);
        }
        return false;
    });
    const std::function<int()> run = prepare(action, task, args);
    if (!run)
        return 2;
    line(QStringLiteral("S"));
    return run();
}

namespace {

// What the program reads of the database at its start, beside the open: its schema routine
// (on a current database the reads of what its index step left, the ranks of codes an older
// database holds twice included), then the description and the words.
bool readAtStart()
{
    DisplayDateFormat = QStringLiteral("dd/mm/yyyy");
    EmptyDate = QStringLiteral("01/01/1900");
    LikeWildcard = QStringLiteral("%");
    return Connection::CreateOrUpgradeSchema() && Connection::ReadDescription() && EntityTerms::Read() && lecturesbase::ReadFreeFieldDefs()
           && lecturesbase::ReadFreeDataDefs() && CivilitiesTable::Read(*SharedDatabase);
}

// Lets the window's posted work (a close asked for later, a deferred delete) run.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QPointer<QWidget> g_window;

// The windows, each opened as its opener opens it (its input written first), but not modal:
// the next command finds it open.
QWidget *openWindow(const QString &name, const QString &number)
{
    const std::map<QString, std::function<QWidget *()>> windows = {
        {QStringLiteral("GesCivilites"), [] { CivilitiesFormOpen = true; return static_cast<QWidget *>(GesCivilitesInstance.get()); }},
        {QStringLiteral("FrmParam"), [] { SettingsFormOpen = true; return static_cast<QWidget *>(FrmParamInstance.get()); }},
        {QStringLiteral("GesEquipes"), [&] {
             GesEquipes *w = GesEquipesInstance.fresh(nullptr);
             w->NoEquipe->setText(number);
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("GesProfilHoraire"), [&] {
             GesProfilHoraire *w = GesProfilHoraireInstance.fresh(nullptr);
             w->NoIdProfil->setText(number);
             HourProfilesOpen = true;
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("GesHoraires"), [] { return static_cast<QWidget *>(GesHorairesInstance.fresh(nullptr)); }},
        {QStringLiteral("DefTaches"), [] { return static_cast<QWidget *>(DefTachesInstance.fresh(nullptr)); }},
        {QStringLiteral("Frm_Avancement"), [&] {
             Frm_Avancement *w = Frm_AvancementInstance.fresh(nullptr);
             w->NoEtape->setText(number);
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("GesUtilisateurs"), [] { UsersFormOpen = true; return static_cast<QWidget *>(GesUtilisateursInstance.get()); }},
        {QStringLiteral("GesGroupeUtil"), [&] {
             GesGroupeUtil *w = GesGroupeUtilInstance.fresh(nullptr);
             w->memonogroupe->setText(number);
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("ListEquipes"), [] { TeamListOpen = true; return static_cast<QWidget *>(ListEquipesInstance.get()); }},
        {QStringLiteral("ListEtapes"), [] { StepListOpen = true; return static_cast<QWidget *>(ListEtapesInstance.get()); }},
        {QStringLiteral("GesUrgences"), [] { return static_cast<QWidget *>(GesUrgencesInstance.fresh(nullptr)); }},
        {QStringLiteral("GesConges"), [] { return static_cast<QWidget *>(GesCongesInstance.fresh(nullptr)); }},
        {QStringLiteral("DefZones"), [] { return static_cast<QWidget *>(DefZonesInstance.fresh(nullptr)); }},
        {QStringLiteral("GesCompetences"), [] { SkillsFormOpen = true; return static_cast<QWidget *>(GesCompetencesInstance.get()); }},
        {QStringLiteral("GesJoursFer"), [] { HolidaysFormOpen = true; return static_cast<QWidget *>(GesJoursFerInstance.fresh(nullptr)); }},
        {QStringLiteral("GesContrats"), [] { ContractTypesFormOpen = true; return static_cast<QWidget *>(GesContratsInstance.get()); }},
        {QStringLiteral("GesCouts"), [&] {
             GesCouts *w = GesCoutsInstance.fresh(nullptr);
             w->Tag = number;
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("SaisTables"), [&] {
             SaisTables *w = SaisTablesInstance.fresh(nullptr);
             w->Tag = number;
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("GesTaches"), [&] {
             GesTaches *w = GesTachesInstance.fresh(nullptr);
             w->NoTache->setText(number);
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("Frm_GesBoiteLettres"), [] { return static_cast<QWidget *>(Frm_GesBoiteLettresInstance.fresh(nullptr)); }},
        {QStringLiteral("GesRessources"), [&] {
             GesRessources *w = GesRessourcesInstance.fresh(nullptr);
             w->MemoNoRessource->setText(number);
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("ParamPlanning"), [] { return static_cast<QWidget *>(new ParamPlanning); }},
        {QStringLiteral("Frm_Param_Filtres"), [] { return static_cast<QWidget *>(new Frm_Param_Filtres); }},
        {QStringLiteral("Frm_SendMail"), [] { return static_cast<QWidget *>(new Frm_SendMail); }},
        {QStringLiteral("GesSocietes"), [&] {
             GesSocietes *w = GesSocietesInstance.fresh(nullptr);
             w->NoIdSoc->setText(number);
             return static_cast<QWidget *>(w);
         }},
    };
    const auto it = windows.find(name);
    if (it == windows.end())
        return nullptr;
    QWidget *w = it->second();
    w->show();
    return w;
}

QWidget *control(const QString &name)
{
    if (!g_window)
        return nullptr;
    return g_window->objectName() == name ? g_window.data() : g_window->findChild<QWidget *>(name);
}

QString shown(QWidget *w)
{
    if (auto *c = qobject_cast<ClientWidgets::ColourBox *>(w))
        return QString::number(c->value());
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->isCheckable() ? QString::number(b->isChecked() ? 1 : 0) : b->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return QString::number(c->currentIndex());
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return t->toPlainText();
    if (auto *t = qobject_cast<QTreeWidget *>(w)) {
        QStringList rows;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            rows << t->topLevelItem(i)->text(0);
        return rows.join(QLatin1Char('|'));
    }
    if (auto *l = qobject_cast<QListWidget *>(w)) {
        QStringList rows;
        for (int i = 0; i < l->count(); ++i)
            rows << (l->item(i)->flags() & Qt::ItemIsUserCheckable ? QString::number(l->item(i)->checkState() == Qt::Checked ? 1 : 0)
                                                                   : l->item(i)->text());
        return rows.join(QLatin1Char('|'));
    }
    return QString();
}

// The row of a list whose text (in any column) is text, made current; false when none is.
bool pick(QWidget *w, const QString &text, bool twice)
{
    if (auto *t = qobject_cast<QTreeWidget *>(w)) {
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem *it = t->topLevelItem(i);
            for (int c = 0; c < t->columnCount(); ++c)
                if (it->text(c) == text) {
                    t->setCurrentItem(it);
                    it->setSelected(true);
                    emit t->itemClicked(it, 0);
                    if (twice)
                        emit t->itemDoubleClicked(it, 0);
                    return true;
                }
        }
        return false;
    }
    if (auto *l = qobject_cast<QListWidget *>(w)) {
        const QList<QListWidgetItem *> found = l->findItems(text, Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        l->setCurrentItem(found.first());
        found.first()->setSelected(true);
        emit l->itemClicked(found.first());
        if (twice)
            emit l->itemDoubleClicked(found.first());
        return true;
    }
    return false;
}

QString run(const QString &command)
{
    const QString verb = command.section(QLatin1Char(' '), 0, 0);
    const QString first = command.section(QLatin1Char(' '), 1, 1);
    const QString rest = command.section(QLatin1Char(' '), 2);
    if (verb == QLatin1String("user")) {
        CurrentUserCode = first;
        return QString();
    }
    if (verb == QLatin1String("open")) {
        g_window = openWindow(first, rest);
        return g_window ? QString() : QStringLiteral("no window ") + first;
    }
    if (verb == QLatin1String("closed")) {
        line(QStringLiteral("= ") + (g_window && g_window->isVisible() ? QStringLiteral("0") : QStringLiteral("1")));
        return QString();
    }
    if (verb == QLatin1String("range-menu")) {
        auto *w = qobject_cast<GesProfilHoraire *>(g_window.data());
        const int column = first.toInt();
        if (!w || column < 0 || column > 6)
            return QStringLiteral("no day column ") + first;
        QWidget *day = w->Week->PicWeek[size_t(column)];
        const QPoint at(10, w->Week->toPixels(w->TimeToY(rest)));
        QTest::mousePress(day, Qt::RightButton, {}, at);
        QTest::mouseRelease(day, Qt::RightButton, {}, at);
        return QString();
    }
    QWidget *w = control(first);
    if (!w)
        return QStringLiteral("no control ") + first;
    if (verb == QLatin1String("get")) {
        line(QStringLiteral("= ") + shown(w));
        return QString();
    }
    if (verb == QLatin1String("text")) {
        auto *c = qobject_cast<QComboBox *>(w);
        line(QStringLiteral("= ") + (c ? c->currentText() : shown(w)));
        return QString();
    }
    if (verb == QLatin1String("click")) {
        auto *b = qobject_cast<QAbstractButton *>(w);
        if (!b || !b->isEnabled())
            return first + QStringLiteral(" cannot be clicked");
        b->click();
        return QString();
    }
    if (verb == QLatin1String("set")) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(rest);
        else if (auto *t = qobject_cast<QPlainTextEdit *>(w))
            t->setPlainText(rest);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setChecked(rest == QLatin1String("1"));
        else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // Chosen as a user chooses: the window hears of it.
            c->setCurrentIndex(rest.toInt());
            emit c->activated(c->currentIndex());
        }
        else if (auto *c = qobject_cast<ClientWidgets::ColourBox *>(w))
            c->setValue(rest.toInt());
        else if (auto *t = qobject_cast<QTabWidget *>(w))
            t->setCurrentIndex(rest.toInt());
        else
            return first + QStringLiteral(" takes no value");
        return QString();
    }
    if (verb == QLatin1String("key")) {
        if (rest != QLatin1String("Enter") && rest != QLatin1String("Esc"))
            return QStringLiteral("no key ") + rest;
        QTest::keyClick(w, rest == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);
        return QString();
    }
    if (verb == QLatin1String("pick") || verb == QLatin1String("open-row"))
        return pick(w, rest, verb == QLatin1String("open-row")) ? QString() : QStringLiteral("no row ") + rest;
    if (verb == QLatin1String("check")) {
        auto *l = qobject_cast<QListWidget *>(w);
        const int row = rest.section(QLatin1Char(' '), 0, 0).toInt();
        if (!l || row < 0 || row >= l->count())
            return QStringLiteral("no item ") + rest;
        l->item(row)->setCheckState(rest.section(QLatin1Char(' '), 1, 1) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        return QString();
    }
    return QStringLiteral("unknown command ") + verb;
}

} // namespace

// The commands of the standard input, one a line, on windows.
int windows()
{
    Msg::setAnswerer([](const Msg::Message &m) {
        const bool question = m.buttons == Msg::YesNo || m.buttons == Msg::YesNoCancel;
        line((question ? QStringLiteral("Q ") : QStringLiteral("M ")) + m.title + QLatin1Char('|') + m.text);
        return question ? Msg::ResYes : Msg::ResOk;
    });
    const bool opened = readAtStart();
    line(opened ? QStringLiteral("ok") : QStringLiteral("error the database was not read"));
    line(QStringLiteral("."));
    if (!opened)
        return 2;
    for (std::string input; std::getline(std::cin, input);) {
        const QString command = QString::fromUtf8(input.c_str()).trimmed();
        if (command.isEmpty())
            continue;
        const QString failed = run(command);
        settle();
        line(failed.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error ") + failed);
        line(QStringLiteral("."));
    }
    // The windows go before the database, as the program's end unloads them.
    WindowRefs::releaseAll();
    return 0;
}

int main(int argc, char **argv)
{
    // Windows need the widgets' application; one action needs none.
    const bool works = argc == 3 && std::strcmp(argv[2], "windows") == 0;
    std::unique_ptr<QCoreApplication> app(works ? new QApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("quibrix"));
    QStringList args = app->arguments().mid(1);
    if (args.size() < 2 || (!works && args.size() < 3))
        return 2;
    ComputerName = args.takeFirst();
    QString hold;
    if (args.first() == QLatin1String("--hold") && args.size() > 3) {
        args.removeFirst();
        hold = args.takeFirst();
    }
    if (!open(qEnvironmentVariable("QX_WORKSTATION_DB")))
        return 2;
    return closed(works ? windows() : act(hold, args.value(0), args.value(1).toLongLong(), args));
}

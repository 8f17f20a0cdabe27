// The task window and its stored task: the load into the controls, the record built from
// them for the save, the validation with its reminder recipients, the deletion and the
// periodicity buttons.

#include "tasks/gestaches.h"

#include "core/connection/registry.h"
#include "core/connection/scrambler.h"
#include "core/helpers/clocktime.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/locks.h"
#include "core/helpers/pictures.h"
#include "core/helpers/storedchoice.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "planning/periodicity/periodicity.h"
#include "shell/entityterms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QString dayText(const QDate &d) { return Periodicity::FormatDisplayDate(d); }
QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// The boxes' day and time as typed; an hour or minute out of range is bounded as its box's
// own rule bounds it (25 is 23), never wrapped into another time.
QDateTime periodAt(const QString &date, const QString &hours, const QString &minutes)
{
    const QDate d = General::ParseDayFirstDate(date);
    return ClockTime::at(d, QTime(General::BoundTimeText(hours, true).toInt(), General::BoundTimeText(minutes, false).toInt()));
}

double count(const QString &text) { return General::FormatDecimalForSql(2, text).toDouble(); }

} // namespace

QTreeWidgetItem *GesTaches::addListRow(QTreeWidget *list, int &counter, const QString &text, const QString &id)
{
    auto *row = new QTreeWidgetItem(list);
    row->setData(0, Qt::UserRole, QStringLiteral("C%1").arg(++counter));
    row->setText(0, text);
    if (list->columnCount() > 1)
        row->setText(1, id);
    return row;
}

// --- Load ----------------------------------------------------------------------------------

bool GesTaches::LoadTask()
{
    Tasks::TaskRecord r;
    Tasks::LoadReport report;
    switch (Tasks::LoadTask(Tasks::ParseTaskNumber(NoTache->text()), r, &report)) {
    case Tasks::LoadResult::Failed:
        return false;
    case Tasks::LoadResult::NotFound:
        NoTache->clear(); // deleted meanwhile: the window goes on as for a new task
        return true;
    case Tasks::LoadResult::Loaded:
        break;
    }
    showRecord(r, report);
    return true;
}

void GesTaches::rememberStored(const Tasks::TaskRecord &r)
{
    m_storedTaskType = QString::number(r.noidtache);
    m_storedUrgency = r.urgence;
    m_storedProject = r.codeprojet;
}

void GesTaches::showRecord(const Tasks::TaskRecord &r, const Tasks::LoadReport &report)
{
    Q_UNUSED(report);
    Commentaire->setPlainText(r.commentaire);
    YaUnePeriode->setChecked(r.noidper != 0);
    RgOrig->setText(QString::number(r.origine.value_or(1)));
    RgAlerte->setText(r.noalerte != 0 ? QString::number(r.noalerte) : QString());
    CheckEffect->setChecked(r.effect);
    DateEffect->setText(r.dteffect.isValid() ? dayText(r.dteffect) : QString());
    CommentEffect->setPlainText(r.commenteffect);
    BlocTache->setChecked(r.blocadm != 0);

    // A stored choice the lists no longer offer is named once the load is over, and nothing
    // (or a row marked as gone) stands in its place: no other entry is written for it.
    StoredChoice::Missing missing;
    rememberStored(r);
    TaskTypeIndex = StoredChoice::Select(LibTache, taskTypeNumbers(), QString::number(r.noidtache), &missing, EntityTerms::TypeOf(TaskTerms),
                                         Qt::CaseSensitive, StoredChoice::NumberText(r.noidtache)) + 1;
    // "/" is no urgency: nothing is chosen and "/" is written back. "<Defaut>", saved while
    // the catalogue was empty, opens on the first urgency by label once urgencies exist.
    const QString urgency = General::NormalizeSqlText(r.urgence);
    const bool noUrgency = urgency == QLatin1String("/");
    if (urgency == Tasks::DefaultUrgencyCode && StoredChoice::Find(urgencyCodes(), urgency, Qt::CaseInsensitive, StoredChoice::Ranks(LibUrgence)) < 0) {
        LibUrgence->setCurrentIndex(0);
        UrgencyIndex = 1;
    } else {
        UrgencyIndex = StoredChoice::Select(LibUrgence, urgencyCodes(), r.urgence, noUrgency ? nullptr : &missing, QStringLiteral("Urgence"),
                                            Qt::CaseInsensitive) + 1;
    }
    StoredChoice::Select(LibProjet, StoredChoice::ItemTexts(CodeProjet), r.codeprojet, &missing, QStringLiteral("Projet"), Qt::CaseInsensitive);

    // Resources and clients: one in the combo, several in the list; one that no longer exists
    // is listed as gone (the save refuses it until it is removed) or, alone, leaves the combo
    // with nothing chosen.
    auto showLinks = [&](const QVector<qint64> &ids, QTreeWidget *list, int &counter, QComboBox *shown, const QComboBox *codes,
                         int &index, const QString &field) {
        counter = 0;
        list->clear();
        for (qint64 id : ids) {
            const QString code = QString::number(id);
            const int i = codes->findText(code, Qt::MatchExactly);
            QTreeWidgetItem *row = addListRow(list, counter, i < 0 ? QString() : shown->itemText(i), code);
            if (i < 0) {
                StoredChoice::MarkGone(row, 0, StoredChoice::NumberText(id));
                missing.add(field, StoredChoice::NumberText(id));
                continue;
            }
            row->setIcon(0, shown->itemIcon(i));
            index = i + 1;
        }
        if (list->topLevelItemCount() == 1)
            settleSingleChoice(shown, codes, index, list->topLevelItem(0)->text(1));
        return list->topLevelItemCount() >= 2;
    };
    AffMultiRessource->setChecked(showLinks(r.resources, ListRessource, ResourceKeyCounter, LibRessource, CodeRessource, ResourceIndex,
                                            ResourceTerms[0]));
    if (!AffMultiRessource->isChecked())
        ApplyResourceChoice();
    AffMultiClient->setChecked(showLinks(r.clients, ListClient, ClientKeyCounter, LibClient, CodeClient, ClientIndex, ClientTerms[0]));
    if (AffMultiClient->isChecked()) {
        Btn_DetCli->setVisible(true);
    } else {
        Btn_DetCli->setVisible(false);
        ApplyClientChoice();
    }

    // Slices: one stored slice loads as the single period, several as the slice list.
    SliceKeyCounter = 0;
    ListView1->clear();
    for (const Tasks::TaskSlice &s : r.slices) {
        QTreeWidgetItem *row = addListRow(ListView1, SliceKeyCounter, dayText(s.start.date()), QString());
        row->setText(1, two(s.start.time().hour()) + QLatin1Char(':') + two(s.start.time().minute()));
        row->setText(2, dayText(s.end.date()));
        row->setText(3, two(s.end.time().hour()) + QLatin1Char(':') + two(s.end.time().minute()));
        row->setText(4, General::FormatDecimalText(2, QString::number(s.days, 'f', 2)));
        row->setText(5, General::FormatDecimalText(2, QString::number(s.hours, 'f', 2)));
        row->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (r.slices.isEmpty()) {
        setBoxText(DtDebut, QString());
        setBoxText(DtFin, QString());
        for (int i = 0; i < 2; ++i) {
            setBoxText(TxtHeures[size_t(i)], QStringLiteral("00"));
            setBoxText(TxtMinutes[size_t(i)], QStringLiteral("00"));
        }
        NbJours[0]->clear();
        NbHeures[0]->clear();
        Fractionnement[0]->setChecked(false);
    } else {
        Fractionnement[0]->setChecked(r.slices.size() >= 2);
        const Tasks::TaskSlice &first = r.slices.first();
        setBoxText(DtDebut, dayText(first.start.date()));
        setBoxText(TxtHeures[0], two(first.start.time().hour()));
        setBoxText(TxtMinutes[0], two(first.start.time().minute()));
        setBoxText(DtFin, dayText(first.end.date()));
        setBoxText(TxtHeures[1], two(first.end.time().hour()));
        setBoxText(TxtMinutes[1], two(first.end.time().minute()));
        if (r.slices.size() == 1) {
            NbJours[0]->setText(ListView1->topLevelItem(0)->text(4));
            NbHeures[0]->setText(ListView1->topLevelItem(0)->text(5));
        }
    }
    Fractionnement_Click(0);
    ArrangeGeneralTab();

    // Periodicity: a master shows its rule; an occurrence row cannot become periodic.
    Rule = r.rule;
    YaUnePeriode->setChecked(Rule.YaUnePeriode);
    if (r.noidper != 0 && RgOrig->text() != QLatin1String("1")) {
        Rule.HasPeriodicity = false;
        Btn_Periodicite->setEnabled(false);
    }
    showRuleState();

    // Reminder: its recipients, one chosen in the combo or several listed; a user deleted since
    // is listed as gone (alone, the combo has nothing chosen and the save asks for one).
    showReminder(r, missing);
    missing.tell();
}

void GesTaches::showReminder(const Tasks::TaskRecord &r, StoredChoice::Missing &missing)
{
    CodeListUtil->clear();
    ListUtil->clear();
    RecipientKeyCounter = 0;
    if (RgAlerte->text().isEmpty())
        return;
    RgAlerte->setText(NoTache->text());
    if (r.noalerte == 0) {
        RgAlerte->clear();
    } else if (r.reminder.active) {
        CommentAlerte->setText(r.reminder.comment);
        SetAlertLeadIndex(r.reminder.leadMinutes, &missing);
        for (const QString &stored : r.reminder.storedCodes) {
            const QString code = QStringLiteral("U") + stored;
            const int entry = CodeUtil->findText(code, Qt::MatchExactly);
            CodeListUtil->addItem(code);
            // Shown by the user's label, as the combo and the pick list show it.
            QTreeWidgetItem *row = addListRow(ListUtil, RecipientKeyCounter, entry < 0 ? QString() : LibUtil->itemText(entry), QString());
            row->setIcon(0, Pictures::icon(Pictures::Kind::User));
            if (entry < 0) {
                StoredChoice::MarkGone(row, 0, Codage::DecodeText(stored));
                missing.add(QStringLiteral("Destinataire de l'alerte"), Codage::DecodeText(stored));
            }
        }
    }
    MultiRecipient = ListUtil->topLevelItemCount() >= 2;
    if (ListUtil->topLevelItemCount() == 1) {
        settleSingleChoice(LibUtil, CodeUtil, RecipientIndex, CodeListUtil->item(0)->text());
        if (RecipientIndex > 0)
            SelectRecipient();
    }
    ShowRecipientControls();
}

void GesTaches::settleSingleChoice(QComboBox *shown, const QComboBox *codes, int &index, const QString &code)
{
    const int i = codes->findText(code, Qt::MatchExactly);
    index = i + 1;
    shown->setCurrentIndex(i);
}

// --- Periodicity ---------------------------------------------------------------------------

void GesTaches::showRuleState()
{
    // The rule block takes the place of the single period while a rule is in force.
    YaUnePeriode->setChecked(Rule.YaUnePeriode);
    DetPeriode->clear();
    DetPeriode->addItems(Rule.DetPeriode);
    LblPeriodicite->setText(Rule.LblPeriodicite);
    frm_gene[6]->setVisible(Rule.HasPeriodicity);
    frm_gene[3]->setVisible(!Rule.HasPeriodicity && !Fractionnement[0]->isChecked());
}

void GesTaches::Btn_Periodicite_Click()
{
    Rule.YaUnePeriode = YaUnePeriode->isChecked();
    if (Periodicity::CreateTaskRule(Rule, DtDebut->text(), this))
        showRuleState();
}

void GesTaches::Btn_ModifPeriode_Click()
{
    if (Periodicity::ChangeTaskRule(Rule, this))
        showRuleState();
}

void GesTaches::Btn_Finperiodicite_Click()
{
    if (Periodicity::CancelTaskRule(Rule))
        showRuleState();
}

// --- Save ----------------------------------------------------------------------------------

Tasks::TaskRecord GesTaches::recordFromControls() const
{
    Tasks::TaskRecord r;
    r.noid = Tasks::ParseTaskNumber(NoTache->text());
    // Nothing chosen where the stored entry is no longer offered: the stored value goes back.
    if (TaskTypeIndex > 0 && TaskTypeIndex <= Tableau.size())
        r.noidtache = Tableau.at(TaskTypeIndex - 1).value(0).toLongLong();
    else
        r.noidtache = StoredChoice::Kept(LibTache).toLongLong();
    if (UrgencyIndex > 0 && UrgencyIndex <= TabUrgence.size())
        r.urgence = StoredChoice::EntryValue(LibUrgence, urgencyCodes(), UrgencyIndex - 1);
    else if (!StoredChoice::Kept(LibUrgence).isNull())
        r.urgence = StoredChoice::Kept(LibUrgence);
    r.codeprojet = StoredChoice::Value(LibProjet, StoredChoice::ItemTexts(CodeProjet), QStringLiteral("/"));
    r.blocage = Module1::ReadRegistryValue(QStringLiteral("Planning"), QStringLiteral("BlocAuto"), QStringLiteral("0")) == QLatin1String("1");
    r.commentaire = Commentaire->toPlainText();
    r.origine = RgOrig->text().toInt();
    r.effect = CheckEffect->isChecked();
    r.dteffect = General::ParseDayFirstDate(DateEffect->text());
    r.commenteffect = CommentEffect->toPlainText();
    r.blocadm = BlocTache->isChecked() ? 1 : 0;
    r.rule = Rule;
    r.rule.YaUnePeriode = YaUnePeriode->isChecked();
    if (Fractionnement[0]->isChecked()) {
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = ListView1->topLevelItem(i);
            r.slices << Tasks::TaskSlice{periodAt(row->text(0), row->text(1).mid(0, 2), row->text(1).mid(3, 2)),
                                         periodAt(row->text(2), row->text(3).mid(0, 2), row->text(3).mid(3, 2)),
                                         count(row->text(4)), count(row->text(5))};
        }
    } else {
        r.slices << Tasks::TaskSlice{periodAt(DtDebut->text(), TxtHeures[0]->text(), TxtMinutes[0]->text()),
                                     periodAt(DtFin->text(), TxtHeures[1]->text(), TxtMinutes[1]->text()),
                                     count(NbJours[0]->text()), count(NbHeures[0]->text())};
    }
    for (int i = 0; i < ListRessource->topLevelItemCount(); ++i)
        r.resources << ListRessource->topLevelItem(i)->text(1).toLongLong();
    for (int i = 0; i < ListClient->topLevelItemCount(); ++i)
        r.clients << ListClient->topLevelItem(i)->text(1).toLongLong();
    r.reminder.active = reminderOn();
    const QString keptLead = StoredChoice::Kept(AlerteAvant);
    r.reminder.leadMinutes = keptLead.isNull() ? GetAlertLeadMinutes() : keptLead.toInt();
    r.reminder.comment = CommentAlerte->text();
    for (int i = 0; i < ListEnvoi->count(); ++i)
        r.reminder.recipients << ListEnvoi->item(i)->text();
    return r;
}

bool GesTaches::SaveTask(bool fromCostTab, const std::function<bool(qint64, Tasks::Write::Failure &)> &thenWrite)
{
    auto refuse = [](const QString &text, const QString &title) {
        Msg::MsgBox(text, Msg::Ok | Msg::Exclamation, title);
        return false;
    };
    if (RgOrig->text().isEmpty())
        RgOrig->setText(QStringLiteral("1"));
    const bool split = Fractionnement[0]->isChecked();
    Tasks::PeriodTexts period;
    if (!split && Rule.HasPeriodicity && Tasks::PeriodFromRule(Rule.DetPeriode, period)) {
        // A master's period is its rule's first occurrence; its counts follow it.
        setBoxText(DtDebut, period.startDate);
        setBoxText(DtFin, period.endDate);
        setBoxText(TxtHeures[0], period.startHours);
        setBoxText(TxtMinutes[0], period.startMinutes);
        setBoxText(TxtHeures[1], period.endHours);
        setBoxText(TxtMinutes[1], period.endMinutes);
        RefreshCounts(0);
    }
    if (!split) {
        if (DtDebut->text().isEmpty() || DtFin->text().isEmpty())
            return refuse(QStringLiteral("Vous devez renseigner les dates de début et de fin !!"), QStringLiteral("Incomplet"));
        const int start = General::KeepDigits(TxtHeures[0]->text()).toInt() * 60 + General::KeepDigits(TxtMinutes[0]->text()).toInt();
        const int end = General::KeepDigits(TxtHeures[1]->text()).toInt() * 60 + General::KeepDigits(TxtMinutes[1]->text()).toInt();
        if (DtDebut->text() == DtFin->text()) {
            if (start >= end)
                return refuse(QStringLiteral("L'heure de de début est supérieure à l'heure de fin !!"), QStringLiteral("Incohérence"));
        } else if (General::ParseDayFirstDate(DtFin->text()) < General::ParseDayFirstDate(DtDebut->text())) {
            return refuse(QStringLiteral("La date de début est supérieure à la date de fin !!"), QStringLiteral("Incohérence"));
        }
    } else if (ListView1->topLevelItemCount() == 0) {
        return refuse(QStringLiteral("Vous n'avez défini aucun fractionnement !"), QStringLiteral("Incomplet"));
    }
    // A task always has a resource: refused here rather than failing in the save.
    if (ListRessource->topLevelItemCount() < 2) {
        if (ResourceIndex < 1 || ResourceIndex > CodeRessource->count())
            return refuse(QStringLiteral("Vous devez sélectionner ") + EntityTerms::IndefiniteArticle(ResourceTerms) + ResourceTerms[0]
                              + QStringLiteral(" !"),
                          QStringLiteral("Incomplet"));
        ListRessource->clear();
        ResourceKeyCounter = 0;
        addListRow(ListRessource, ResourceKeyCounter, LibRessource->itemText(ResourceIndex - 1), CodeRessource->itemText(ResourceIndex - 1));
    }
    rebuildClientList();
    Tasks::TaskRecord r = recordFromControls();
    Tasks::SaveOptions options;
    options.fromCostTab = fromCostTab;
    options.snapshotStored = IsExistingTask;
    options.thenWrite = thenWrite;
    // What the window chose that another workstation removed while it was open is named, not stored.
    options.checkLinks = true;
    auto labels = [](const QTreeWidget *list, QHash<qint64, QString> &out) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = list->topLevelItem(i);
            out.insert(row->text(1).toLongLong(), StoredChoice::IsGone(row) ? StoredChoice::GoneValue(row) : row->text(0));
        }
    };
    labels(ListClient, options.names.clients);
    labels(ListRessource, options.names.resources);
    options.names.taskType = LibTache->currentText();
    options.names.urgency = LibUrgence->currentText();
    for (int i = 0; i < CodeListUtil->count(); ++i) {
        const QString code = CodeListUtil->item(i)->text();
        if (code.startsWith(QLatin1Char('U')))
            options.names.chosenRecipients << Codage::DecodeText(code.mid(1));
    }
    Tasks::Reference refused = Tasks::Reference::None;
    options.refused = &refused;
    const bool stored = !NoTache->text().isEmpty();
    if (!Tasks::SaveTask(r, options)) {
        if (refused != Tasks::Reference::None)
            ReadRefusedListAgain(refused);
        return false;
    }
    // A cost line leaves a stored row as it was.
    if (!fromCostTab || !stored)
        rememberStored(r);
    PlanningNeedsRedraw = true;
    // A task this window created is kept from other workstations while it stays open (taken
    // again by the next save when the take fails).
    if (m_lockedTask == 0 && lecturesbase::TakeOwnLock(0, r.noid))
        m_lockedTask = r.noid;
    NoTache->setText(QString::number(r.noid));
    RgAlerte->setText(NoTache->text());
    return true;
}

bool GesTaches::reminderOn() const
{
    // A lead time is chosen, or the stored one that the list does not offer is kept.
    return AlerteAvant->currentIndex() > 0 || !StoredChoice::Kept(AlerteAvant).isNull();
}

bool GesTaches::buildRecipientList()
{
    if (ListUtil->topLevelItemCount() <= 1) {
        ListUtil->clear();
        CodeListUtil->clear();
        RecipientKeyCounter = 0;
        if (RecipientIndex >= 1 && RecipientIndex <= CodeUtil->count()) {
            CodeListUtil->addItem(CodeUtil->itemText(RecipientIndex - 1));
            addListRow(ListUtil, RecipientKeyCounter, LibUtil->itemText(RecipientIndex - 1), QString());
        }
    }
    ListEnvoi->clear();
    QVector<qint64> groups;
    for (int i = 0; i < CodeListUtil->count(); ++i) {
        const QString code = CodeListUtil->item(i)->text();
        if (code.startsWith(QLatin1Char('G')))
            groups << code.mid(1).toLongLong();
        else
            ListEnvoi->addItem(Codage::DecodeText(code.mid(1)));
    }
    if (!groups.isEmpty()) {
        Db::SqlStatement st(QStringLiteral("select distinct codeutil from qx_utilgroupe where nogroupe in "));
        st.inList(groups);
        Db::Recordset rs;
        if (!SharedDatabase->query(st, rs)) {
            SharedDatabase->clearError();
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des groupes"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
            return false;
        }
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            ListEnvoi->addItem(Codage::DecodeText(rs.text(0)));
    }
    if (reminderOn() && ListEnvoi->count() == 0) {
        Msg::MsgBox(QStringLiteral("Vous n'allez envoyer le message à personne !!!"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    // Each user once, at the place of the first mention.
    for (int i = ListEnvoi->count() - 1; i >= 1; --i)
        for (int j = 0; j < i; ++j)
            if (ListEnvoi->item(j)->text() == ListEnvoi->item(i)->text()) {
                delete ListEnvoi->takeItem(i);
                break;
            }
    return true;
}

void GesTaches::Valider_Click()
{
    FormBehaviour::validateFocusedField(this);
    if (readOnly())
        return;
    if (!TaskTypesFound) {
        Msg::MsgBox(QStringLiteral("Vous devez d'abord créer des types ") + (EntityTerms::Elides(TaskTerms) ? QStringLiteral("d'") : QStringLiteral("de "))
                        + TaskTerms[1],
                    Msg::Ok | Msg::Information, QStringLiteral("Incomplet"));
        return;
    }
    if (!buildRecipientList() || !SaveTask(false))
        return;
    PlanningNeedsRedraw = true;
    close();
    deleteLater();
}

void GesTaches::Supprimer_Click()
{
    const qint64 id = Tasks::ParseTaskNumber(NoTache->text());
    if (id <= 0 || readOnly())
        return;
    if (Msg::MsgBox(QStringLiteral("Supprimer ") + EntityTerms::TheSingular(TaskTerms) + QStringLiteral(" ?"),
                    Msg::YesNo | Msg::Question | Msg::Default1, QStringLiteral("Suppression")) != Msg::ResYes)
        return;
    if (!Tasks::DeleteTask(id))
        return;
    PlanningNeedsRedraw = true;
    close();
    deleteLater();
}

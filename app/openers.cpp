#include "app/openers.h"

#include "app/principal.h"
#include "clients/clienteditor.h"
#include "clients/frm_envoimailclient.h"
#include "clients/gescivilites.h"
#include "clients/gescontrats.h"
#include "core/openers.h"
#include "output/planningprint/boardprint.h"
#include "resources/gesressources.h"
#include "resources/worktime/gesindispo.h"
#include "resources/worktime/worktimewindows.h"
#include "statistics/frm_histo.h"
#include "tasks/catalogues/deftaches.h"
#include "tasks/catalogues/gescompetences.h"
#include "tasks/catalogues/gesurgences.h"

#include <QDate>

namespace App {

void RegisterOpeners()
{
    using Openers::Kind;
    // The catalogues of the board's settings menu: a fresh window for each modal use.
    Openers::set<Kind::Window>(
        [] {
            DefTachesInstance.release();
            return static_cast<QWidget *>(DefTachesInstance.get());
        },
        QStringLiteral("DefTaches"));
    Openers::set<Kind::Window>(
        [] {
            GesUrgencesInstance.release();
            return static_cast<QWidget *>(GesUrgencesInstance.get());
        },
        QStringLiteral("GesUrgences"));
    Openers::set<Kind::Window>([] { return static_cast<QWidget *>(new Frm_EnvoiMailClient); },
                               QStringLiteral("Frm_EnvoiMailClient"));
    ClientEditor::RegisterOpeners();
    BoardPrint::RegisterBoardCommands();
    StatisticsWindows::RegisterOpeners();
    WorkTime::RegisterWindows();
    // The leave entry window of the board's bars, menus and creation ranges.
    Openers::set<Kind::LeaveEditor>([](QWidget *owner, const Openers::LeaveEditorInput &in) {
        if (in.entry > 0) {
            GesIndispo::Open(owner, in.entry);
            return;
        }
        const QString f = QStringLiteral("dd/MM/yyyy");
        GesIndispo::OpenNew(owner, in.resource, QDate::fromString(in.startDate, f), in.startHours + QLatin1Char(':') + in.startMinutes,
                            QDate::fromString(in.endDate, f), in.endHours + QLatin1Char(':') + in.endMinutes);
    });
    Openers::set<Kind::ResourceCard>([](QWidget *owner, const QString &noid) { GesRessources::Open(owner, noid); });
    Openers::set<Kind::SkillsEditor>([](QWidget *owner) { GesCompetences::Open(owner); });
    // The post-its' diagnostic window runs the main window's message poll.
    Openers::set<Kind::ReceiveMessages>([] { PrincipalInstance.get()->zyva(); });
    // The windows of the language dump that live above the language files.
    auto loaded = [](const char *name, QWidget *(*get)()) { Openers::set<Kind::LoadedWindow>(get, QString::fromLatin1(name)); };
    loaded("GesCivilites", [] { return static_cast<QWidget *>(GesCivilitesInstance.get()); });
    loaded("GesContrats", [] { return static_cast<QWidget *>(GesContratsInstance.get()); });
    loaded("GesCompetences", [] { return static_cast<QWidget *>(GesCompetencesInstance.get()); });
    loaded("GesUrgences", [] { return static_cast<QWidget *>(GesUrgencesInstance.get()); });
    // The main window exists for the whole run; the dump never creates a second one.
    loaded("Principal", [] { return static_cast<QWidget *>(PrincipalInstance.peek()); });
}

} // namespace App

#include "app/openers.h"

#include "app/principal.h"
#include "clients/clientcards.h"
#include "clients/gescivilites.h"
#include "clients/gescontrats.h"
#include "clients/gesparticuliers.h"
#include "clients/gessocietes.h"
#include "core/openers.h"
#include "output/planningprint/boardprint.h"
#include "resources/gesressources.h"
#include "statistics/frm_histo.h"
#include "tasks/catalogues/gescompetences.h"
#include "tasks/catalogues/gesurgences.h"

namespace App {

void RegisterOpeners()
{
    using Openers::Kind;
    ClientCards::RegisterOpeners();
    BoardPrint::RegisterBoardCommands();
    StatisticsWindows::RegisterOpeners();
    Openers::set<Kind::ResourceCard>([](QWidget *owner, const QString &noid) { GesRessources::Open(owner, noid); });
    Openers::set<Kind::SkillsEditor>([](QWidget *owner) { GesCompetences::Open(owner); });
    // The post-its' diagnostic window runs the main window's message poll.
    Openers::set<Kind::ReceiveMessages>([] { PrincipalInstance.get()->zyva(); });
    // The windows of the language dump that live above the language files.
    auto loaded = [](const char *name, QWidget *(*get)()) { Openers::set<Kind::LoadedWindow>(get, QString::fromLatin1(name)); };
    loaded("GesSocietes", [] { return static_cast<QWidget *>(GesSocietesInstance.get()); });
    loaded("GesParticuliers", [] { return static_cast<QWidget *>(GesParticuliersInstance.get()); });
    loaded("GesCivilites", [] { return static_cast<QWidget *>(GesCivilitesInstance.get()); });
    loaded("GesContrats", [] { return static_cast<QWidget *>(GesContratsInstance.get()); });
    loaded("GesCompetences", [] { return static_cast<QWidget *>(GesCompetencesInstance.get()); });
    loaded("GesUrgences", [] { return static_cast<QWidget *>(GesUrgencesInstance.get()); });
    // The main window exists for the whole run; the dump never creates a second one.
    loaded("Principal", [] { return static_cast<QWidget *>(PrincipalInstance.peek()); });
}

} // namespace App

#include "resources/worktime/worktimewindows.h"

#include "core/openers.h"
#include "resources/worktime/gesconges.h"
#include "resources/worktime/geshoraires.h"
#include "resources/worktime/gesindispo.h"
#include "resources/gesressources.h"
#include "resources/worktime/gesjoursfer.h"
#include "resources/worktime/gesprofilhoraire.h"

namespace WorkTime {

void RegisterWindows()
{
    // A fresh window for each modal use; the board releases it once it has closed.
    Openers::set<Openers::Kind::Window>(
        [] {
            GesHorairesInstance.release();
            return static_cast<QWidget *>(GesHorairesInstance.get());
        },
        QStringLiteral("GesHoraires"));
    Openers::set<Openers::Kind::Window>(
        [] {
            GesCongesInstance.release();
            return static_cast<QWidget *>(GesCongesInstance.get());
        },
        QStringLiteral("GesConges"));
    Openers::set<Openers::Kind::Window>(
        [] {
            GesJoursFerInstance.release();
            HolidaysFormOpen = true;
            return static_cast<QWidget *>(GesJoursFerInstance.get());
        },
        QStringLiteral("GesJoursFer"));
    // The leave entry window, for an opener that fills NoConge or MemoRessource and the period
    // itself (GesIndispo::Open and OpenNew do all of it).
    Openers::set<Openers::Kind::Window>(
        [] {
            GesIndispoInstance.release();
            return static_cast<QWidget *>(GesIndispoInstance.get());
        },
        QStringLiteral("GesIndispo"));
    GesRessources::OpenProfileEditor() = [](QWidget *owner, qint64 profile) { GesProfilHoraire::Open(owner, profile); };
}

} // namespace WorkTime

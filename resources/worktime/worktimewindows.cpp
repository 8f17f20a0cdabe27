#include "resources/worktime/worktimewindows.h"

#include "planning/view/planning.h"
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
    BoardWindows::setFactory(QStringLiteral("GesHoraires"), [] {
        GesHorairesInstance.release();
        return static_cast<QWidget *>(GesHorairesInstance.get());
    });
    BoardWindows::setFactory(QStringLiteral("GesConges"), [] {
        GesCongesInstance.release();
        return static_cast<QWidget *>(GesCongesInstance.get());
    });
    BoardWindows::setFactory(QStringLiteral("GesJoursFer"), [] {
        GesJoursFerInstance.release();
        HolidaysFormOpen = true;
        return static_cast<QWidget *>(GesJoursFerInstance.get());
    });
    // The leave entry window, for an opener that fills NoConge or MemoRessource and the period
    // itself (GesIndispo::Open and OpenNew do all of it).
    BoardWindows::setFactory(QStringLiteral("GesIndispo"), [] {
        GesIndispoInstance.release();
        return static_cast<QWidget *>(GesIndispoInstance.get());
    });
    GesRessources::OpenProfileEditor() = [](QWidget *owner, qint64 profile) { GesProfilHoraire::Open(owner, profile); };
}

} // namespace WorkTime

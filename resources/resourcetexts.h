#pragma once
// Messages about resources built from the configurable words (ResourceTerms, TaskTerms).

#include "core/sharedstate.h"
#include <QString>

namespace ResourceTexts {

// "cette ", "cet " or "ce " (feminine first).
QString Demonstrative(const EntityTermArray &t);
// "Erreur lors de la mise à jour de la Ressource".
QString UpdateErrorText();
// "Cette Ressource n'existe plus !"
QString GoneText();
// "Vous devez d'abord saisir un libellé pour la Ressource".
QString LabelFirstText();
// what: 0 create, 1 modify, 2 delete: "Vous n'avez pas le droit de créer une Ressource" ...
QString NoRightText(int what);
// A task that the deletion would remove is open on another workstation.
QString BusyTaskText();

} // namespace ResourceTexts

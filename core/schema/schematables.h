#pragma once
// The table definitions of the schema steps (internal to core/schema).

#include "core/schema/schema.h"

namespace Schema {

struct SchemaTables {
    const TableDef *versions, *description, *societes, *contactsoc, *fonctions, *services, *civilites,
        *contrats, *contratsoc, *secteurs, *typedoc, *documents, *chlibres, *libre1, *libre2, *libre3,
        *libre4, *tabledonne1, *tabledonne2, *libresoc, *memosoc, *typememo, *donneeslibres, *donneesoc,
        *utilisateurs, *contrattravail, *groupes, *autgroupe, *domaines, *parentes, *villes, *competences,
        *ressources, *ressserv, *resscontrat, *resscompetences, *joursferies, *profil, *profildet, *urgences,
        *conges, *ayants, *messages, *taches, *zones, *tachescompetences, *projets, *utilgroupe, *tachesDesc,
        *tachesDates, *tachesRessources, *tachesClients, *paramplan, *horpredef, *couts, *tachesCouts,
        *equipes, *equipesRess, *etapes, *etapesTaches, *verrou, *periode, *alertes, *tableprospect,
        *histoDesc, *histoDates, *histoRessources, *histoClients, *histoCouts, *histoPeriode, *histoAlertes,
        *refresh, *remplacement;
};
const SchemaTables &schemaTables();

} // namespace Schema

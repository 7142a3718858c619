/*
 * Gives the default nil store out of line, where IPersistanceColonnes is a complete type.
 */
#include "list/I_UtilitaireAffichageColonne.h"

#include "list/I_PersistanceColonnes.h"

IPtr<IPersistanceColonnes> IUtilitaireAffichageColonneStr::Persistance() { return nullptr; }

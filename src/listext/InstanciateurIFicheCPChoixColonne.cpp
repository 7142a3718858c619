/*
 * Builds the column chooser, plain or fed with generated column sources, and returns it as its
 * interface, so that callers need not include the concrete window classes.
 */
#include "listext/InstanciateurIFicheCPChoixColonne.h"

#include "listext/FicheCP_ChoixColonne.h"

IPtr<IFicheCPChoixColonne> TInstanciateurFicheCPColonne::CreerFiche(TComponent* AOwner) {
  return IPtr<IFicheCPChoixColonne>(static_cast<IFicheCPChoixColonne*>(Creer<TFicheCPChoixColonne>(AOwner)));
}

IPtr<IFicheCPChoixColonne> TInstanciateurFicheCPColonne::CreerFicheDynamique(
    TComponent* AOwner, const std::vector<IPtr<IUtilitaireAffichageColonneDynamique>>& ASources) {
  return IPtr<IFicheCPChoixColonne>(
      static_cast<IFicheCPChoixColonne*>(Creer<TFicheCPChoixColonneDynamique>(AOwner, ASources)));
}

// The factory is handed over as an interface reference; no pointer to it is kept here.
void RecenserInstanciateurFicheCPColonne() {
  RecenserInstanciateurFicheChoixColonne(CreerInterface<IInstanciateurFicheChoixColonne, TInstanciateurFicheCPColonne>());
}

#pragma once
// The factory that hands the column chooser (plain or with generated columns) to the lists, and
// its registration at start-up.

#include "core/ObjetInterfacable.h"
#include "list/I_FicheCPColonne.h"

class TInstanciateurFicheCPColonne : public TObjetInterfacable, public IInstanciateurFicheChoixColonne {
 public:
  TInstanciateurFicheCPColonne() : TObjetInterfacable(true) {}
  IPtr<IFicheCPChoixColonne> CreerFiche(TComponent* AOwner) override;
  IPtr<IFicheCPChoixColonne> CreerFicheDynamique(
      TComponent* AOwner, const std::vector<IPtr<IUtilitaireAffichageColonneDynamique>>& ASources) override;
};

// Registers a factory for every list of the program (main thread).
void RecenserInstanciateurFicheCPColonne();

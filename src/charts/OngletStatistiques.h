#pragma once
// What the three tabs of a list's statistics window share: a skinned panel of a given size that
// answers IFicheStats, over the list's statistics source and the two views of it the tabs read.

#include "charts/I_GenerationStatistiquesListe.h"
#include "core/ObjetInterfacable.h"
#include "forms/VrSkinPanel.h"
#include "list/StatistiquesListe.h"

class TOngletStatistiques : public TVrSkinPanel, public TObjetInterfacable, public IFicheStats {
 protected:
  TOngletStatistiques(TComponent* AOwner, IInterface* ASource, int ALargeur, int AHauteur)
      : TVrSkinPanel(AOwner), TObjetInterfacable(false), FSource(ASource) {
    SetBounds(0, 0, ALargeur, AHauteur);
    (void)Supports<IDataAccess>(ASource, FAcces);
    (void)Supports<IDataSourceListe>(ASource, FSourceListe);
  }

  IPtr<IInterface> FSource;
  IPtr<IDataAccess> FAcces;
  IPtr<IDataSourceListe> FSourceListe;
};

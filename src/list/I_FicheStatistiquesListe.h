#pragma once
// The statistics window of a list ("Tableur et statistiques") as the list sees it, and the factory
// that makes it. The list subsystem does not build the window: the program registers a factory at
// start-up (RecenserInstanciateurFicheStatistiquesListe); without one, a list cannot enter its
// statistics mode.

#include "core/ObjetInterfacable.h"
#include "forms/VrSkinForm.h"
#include "list/StatistiquesListe.h"

class TVrCustomSkinListe;

class IFicheStatistiquesListe : public virtual IInterface {
 public:
  VR_INTERFACE(IFicheStatistiquesListe, "{5B0D2E63-8C41-4F7A-9D3E-2A6C1F0B7E54}");
  // The statistics of the columns were reset: the window starts over.
  virtual void Recommencer() = 0;
  // The selection changed: the window computes its figures again.
  virtual void Rafraichir() = 0;
  // The window itself (placed, shown and closed through it); nil when it is not one.
  virtual IWindowForm* Fenetre() = 0;
};

class IInstanciateurFicheStatistiquesListe : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurFicheStatistiquesListe, "{A3E7C915-2D6B-4B08-8F1A-6E9D3C5B2F70}");
  // A window for the list and its statistics source.
  virtual IPtr<IFicheStatistiquesListe> CreerFiche(TVrCustomSkinListe* AListe,
                                                   const IPtr<IDataSourceListe>& ASource) = 0;
};

// The factory of the program (main thread only): registered in the extension registry under its
// interface; nil removes it. InstanciateurFicheStatistiquesListe answers nil when none is registered.
void RecenserInstanciateurFicheStatistiquesListe(const IPtr<IInstanciateurFicheStatistiquesListe>& AInstanciateur);
[[nodiscard]] IPtr<IInstanciateurFicheStatistiquesListe> InstanciateurFicheStatistiquesListe();

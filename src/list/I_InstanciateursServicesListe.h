#pragma once
// The windows a list opens that higher subsystems make: the application shell registers their
// factories at start-up; without a registry (or without a factory in it) the list's commands that
// open them do nothing.

#include "platform/rtl/Interface.h"

class TVrCustomSkinListe;

// The statistics window of a list (also a window: it answers IWindowForm through dynamic_cast).
class IFenetreStatistiquesListe : public virtual IInterface {
 public:
  VR_INTERFACE(IFenetreStatistiquesListe, "{22277BF7-1C2A-4B44-B52C-52625370666C}");
  // The columns' statistics were reset: the window starts over.
  virtual void Recommencer() = 0;
  // The selection changed: the window computes its figures again.
  virtual void Rafraichir() = 0;
};

class IInstanciateursServicesListe : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateursServicesListe, "{327140D9-3B90-4AE8-BD98-CE97C4C7C39A}");
  // This registry makes statistics windows.
  [[nodiscard]] virtual bool AvecFenetreStatistiques() = 0;
  // The statistics window of a list panel over its statistics source (null while the list has
  // none); null when it could not be made.
  virtual IPtr<IFenetreStatistiquesListe> CreerFenetreStatistiques(TVrCustomSkinListe& AListe, IInterface* ASource) = 0;
};

// The program-wide registry (none until the shell registers one).
IPtr<IInstanciateursServicesListe>& InstanciateursServicesListe();
// Statistics windows can be made.
[[nodiscard]] bool FabriqueStatistiquesRecensee();

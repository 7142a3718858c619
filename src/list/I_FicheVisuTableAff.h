#pragma once
// The table viewer of a list (a debugging window that shows the record behind the selected row) as
// the list sees it, and the factory that makes it. The list subsystem does not build the window: the
// program registers a factory at start-up (RecenserInstanciateurFicheVisuTableAff); without one,
// the list's viewer button opens nothing.

#include <cstdint>

#include "core/ObjetInterfacable.h"
#include "forms/VrSkinForm.h"
#include "xi/I_InterfaceurListe.h"

class TVrCustomSkinListe;

// What the viewer asks of the list: show the row of an article. False when the article is not shown
// (the selection is then kept).
class IHandlerEventFicheVisuTableAff : public virtual IInterface {
 public:
  VR_INTERFACE(IHandlerEventFicheVisuTableAff, "{E6B3027D-91C4-4F5A-8D2E-3A7F1C9B4D05}");
  virtual bool SelectionnerArticle(uint32_t ANumero) = 0;
};

class IFicheVisuTableAff : public virtual IInterface {
 public:
  VR_INTERFACE(IFicheVisuTableAff, "{0D4F8B61-2C7E-4A93-B5E1-6F2A9C3D8E74}");
  // The article of the list's new selection.
  virtual void ArticleSelectionne(uint32_t ANumero) = 0;
  // The window itself (brought forward, closed through it); nil when it is not one.
  virtual IWindowForm* Fenetre() = 0;
};

class IInstanciateurFicheVisuTableAff : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurFicheVisuTableAff, "{8A1C5E93-47B2-4D0F-9E6A-2B8D4F1C7A39}");
  // A viewer for the list and its row provider, at a screen point; AModifiable: it may change the table.
  virtual IPtr<IFicheVisuTableAff> CreerFiche(TVrCustomSkinListe* AListe, TPoint APosition,
                                              const IPtr<xi::IInterfaceurListe>& AInterfaceur,
                                              const IPtr<IHandlerEventFicheVisuTableAff>& AHandler,
                                              bool AModifiable) = 0;
};

// The factory of the program (main thread only): registered in the extension registry under its
// interface; nil removes it. InstanciateurFicheVisuTableAff answers nil when none is registered.
void RecenserInstanciateurFicheVisuTableAff(const IPtr<IInstanciateurFicheVisuTableAff>& AInstanciateur);
[[nodiscard]] IPtr<IInstanciateurFicheVisuTableAff> InstanciateurFicheVisuTableAff();

#pragma once
// The list panel's table viewer: the window (made by the factory the program registers) that shows
// the record behind the list's selected row, opened by the viewer button, brought forward when
// opened again, told of every new selection, and able to select an article's row in the list.

#include <cstdint>

#include "list/I_FicheVisuTableAff.h"

class TVrCustomSkinListe;

// The list's side for the viewer. It answers False once its list is gone.
class THandlerEventFicheVisuTableAff : public TObjetInterfacable, public virtual IHandlerEventFicheVisuTableAff {
 public:
  explicit THandlerEventFicheVisuTableAff(TVrCustomSkinListe* AListe) : TObjetInterfacable(true), FListe(AListe) {}
  // The article's row becomes the only selection and is scrolled into view; False when the article
  // is not shown (nothing changes).
  bool SelectionnerArticle(uint32_t ANumero) override;
  void Detacher() { FListe = nullptr; }

 private:
  TVrCustomSkinListe* FListe;
};

class TVisuTableAffListe {
 public:
  explicit TVisuTableAffListe(TVrCustomSkinListe& APanneau) : FPanneau(APanneau) {}
  ~TVisuTableAffListe();
  TVisuTableAffListe(const TVisuTableAffListe&) = delete;
  TVisuTableAffListe& operator=(const TVisuTableAffListe&) = delete;

  [[nodiscard]] IFicheVisuTableAff* Fiche() const { return FSuiviSelection.get(); }
  // Brings the open viewer forward, or opens one at the right of the list (nothing without a factory).
  void Ouvrir();
  // Closes the open viewer (its closing notification removed first).
  void Fermer();
  // The article of the first selected row (or cell) goes to the open viewer.
  void SignalerSelection();
  // Whether the viewer may change the table.
  bool Modifiable = true;

 private:
  TVrCustomSkinListe& FPanneau;
  IPtr<IFicheVisuTableAff> FSuiviSelection;
  IPtr<THandlerEventFicheVisuTableAff> FHandler;
};

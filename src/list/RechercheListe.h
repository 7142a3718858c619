#pragma once
// The smart search of a list panel: an incremental-search edit in the list's top-right corner
// (Ctrl+F or the search button) offers, in its drop-down, the rows whose text matches the typed
// words, and hides every row that matches nothing, keeping the parents of each match in a tree;
// the cells highlight the words. The rows' texts are the list's own text export (no second way of
// turning a cell into text). Escape, validating, or leaving the empty edit closes it: the rows come
// back, and a selection emptied by the search is put back as it was before.

#include <cstdint>
#include <string>
#include <vector>

#include "forms/VrSmartSearch.h"
#include "platform/rtl/ResourceString.h"

class TVrCustomSkinListe;
class TVrSkinPanel;

RESOURCESTRING(RechercheListe_RS_Indication, "Rechercher dans les lignes affichées (Ctrl + F)");

// The list's search edit: Enter with no drop-down open validates, Escape with none closes.
class TListeSmartSearch : public TVrSmartSearch {
 public:
  using TVrSmartSearch::TVrSmartSearch;
  std::function<void()> SurValidation, SurEchappement;
  // Enter reaches the edit as a window message before any key handling.
  void WndProc(TMessage& AMessage) override;

 protected:
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
};

class TRechercheListe {
 public:
  explicit TRechercheListe(TVrCustomSkinListe& APanneau) : P(APanneau) {}
  // The edit outlives this object (the panel's children go last): its handlers are taken back.
  ~TRechercheListe();
  TRechercheListe(const TRechercheListe&) = delete;
  TRechercheListe& operator=(const TRechercheListe&) = delete;

  [[nodiscard]] bool RechercheVisible() const;
  // Opens the search (nothing on a list without data rows) and gives the edit the focus.
  void AfficherRecherche();
  [[nodiscard]] bool OuvrirRecherche();
  void PositionnerRecherche();
  // AAppliquer: an emptied selection is put back, a kept one is scrolled to.
  void FermerRecherche(bool AAppliquer);
  // Runs the search again on the current rows, keeping the typed text and the caret.
  void RelancerRecherche();
  // The rows of the edit's results are shown with their ancestors; every other row is hidden.
  void FiltrerRecherche(const std::string& ATexte, const TSearchResults& AResultats);

  // Around a sort: the articles of the hidden rows, then the rows those articles moved to.
  [[nodiscard]] std::vector<uint32_t> ArticlesMasques() const;
  void MasquerArticles(const std::vector<uint32_t>& ANumeros);

  [[nodiscard]] bool LigneMasquee(int32_t ARow) const {
    return ARow >= 0 && static_cast<size_t>(ARow) < FLignesMasquees.size() && FLignesMasquees[static_cast<size_t>(ARow)];
  }
  [[nodiscard]] int32_t NombreLignesMasquees() const;
  // Changes with every change of the hidden rows.
  [[nodiscard]] uint64_t GenerationMasques() const { return FGenerationMasques; }
  [[nodiscard]] std::string Texte() const;
  TListeSmartSearch* Edit() const { return FEditRecherche; }
  TVrSkinPanel* Panneau() const { return FPanneauRecherche; }
  [[nodiscard]] const std::vector<uint32_t>& LignesAvantRecherche() const { return FLignesAvantRecherche; }

 private:
  void Choisir();
  void Masquer(int32_t ARow, bool AMasquee);

  TVrCustomSkinListe& P;
  TVrSkinPanel* FPanneauRecherche = nullptr;   // a child of the panel, owned through the component ownership
  TListeSmartSearch* FEditRecherche = nullptr;  // owned by the search panel
  std::vector<uint32_t> FLignesAvantRecherche;
  std::vector<bool> FLignesMasquees;  // by grid row
  uint64_t FGenerationMasques = 0;
};

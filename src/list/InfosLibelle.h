#pragma once
// A caption label of a list's horizontal bar (the number of rows, the number of selected rows or
// cells) as the panel publishes it: the caption's settings (automatic text, colours) over the
// label's own properties. The panel writes the texts; counts are grouped by thousands.

#include <cstdint>
#include <functional>
#include <string>

#include "forms/VrControlesSkin.h"

class TVrAscenseurHListe;

inline constexpr TColor KCouleurAutomatique = 0x1FFFFFFF;

// A count with the user's thousands separator between groups of three digits; "-" before a
// negative one.
[[nodiscard]] std::string EntierEnChaineAvecSeparateurs(int64_t AValeur);

class TInfosLibelle {
 public:
  // ABarre: the bar that holds the label and lays it out; AMettreAJourLibelles: the panel's
  // refresh of its captions.
  TInfosLibelle(TVrAscenseurHListe& ABarre, TVrLabel& ALabel, std::function<void()> AMettreAJourLibelles);

  [[nodiscard]] TVrLabel& Label() { return FLabel; }
  // The horizontal alignment (DT_LEFT, DT_CENTER or DT_RIGHT).
  [[nodiscard]] uint32_t Alignment() const { return FLabel.Alignement & (DT_CENTER | DT_RIGHT); }
  void SetAlignment(uint32_t AAlignement);
  [[nodiscard]] const std::string& Caption() const { return FLabel.Caption(); }
  void SetCaption(const std::string& ACaption);
  [[nodiscard]] bool Visible() const { return FLabel.Visible(); }
  void SetVisible(bool AVisible);
  [[nodiscard]] bool Automatique() const { return FAutomatique; }
  void SetAutomatique(bool A) { FAutomatique = A; }
  [[nodiscard]] bool Autosize() const { return FAutosize; }
  void SetAutosize(bool A);
  [[nodiscard]] const std::string& Hint() const { return FLabel.Hint; }
  void SetHint(const std::string& AHint);
  [[nodiscard]] TColor CustomColor() const { return FCustomColor; }
  void SetCustomColor(TColor A);
  [[nodiscard]] TColor CustomFontColor() const { return FCustomFontColor; }
  void SetCustomFontColor(TColor A);

 private:
  TVrAscenseurHListe& FBarre;
  TVrLabel& FLabel;
  std::function<void()> FMettreAJourLibelles;
  bool FAutomatique = true;
  bool FAutosize = true;
  TColor FCustomColor = KCouleurAutomatique;
  TColor FCustomFontColor = KCouleurAutomatique;
};

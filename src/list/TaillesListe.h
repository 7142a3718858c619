#pragma once
// The sizes of a list panel that screens read to size their windows (the width and height needed
// to show every column and row, the height of N rows, the width a column can take), the spreading
// of the panel's width over its columns in proportion to their content (AjusterLargeursColonnes),
// the free caption zone under the list, and the hourglass shown over the grid during long work.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas/Geometrie.h"

class TVrCustomSkinListe;
class THourglass;
class TCanvas;

// The free caption zone under the list: hidden and empty at creation.
class TInfosZoneLibre {
 public:
  explicit TInfosZoneLibre(TVrCustomSkinListe& AProprietaire) : FProprietaire(AProprietaire) {}
  [[nodiscard]] bool Visible() const { return FVisible; }
  [[nodiscard]] const std::string& Caption() const { return FCaption; }
  // Blanks and control characters at both ends are dropped.
  void SetCaption(const std::string& AValeur);
  void SetVisible(bool AValeur);

 private:
  void Changed();
  TVrCustomSkinListe& FProprietaire;
  bool FVisible = false;
  std::string FCaption;
};

class TTaillesListe {
 public:
  explicit TTaillesListe(TVrCustomSkinListe& APanneau);
  ~TTaillesListe();
  TTaillesListe(const TTaillesListe&) = delete;
  TTaillesListe& operator=(const TTaillesListe&) = delete;

  // ---- Measures (pixels) ----
  [[nodiscard]] int LargeurHorsCellules() const;
  [[nodiscard]] int LargeurTotale() const;
  [[nodiscard]] int HauteurHorsCellules() const;
  [[nodiscard]] int HauteurBoutonsAscenseurV() const;
  [[nodiscard]] int HauteurMinimale() const;
  [[nodiscard]] int HauteurTotale() const;
  [[nodiscard]] int HauteurPourLignes(int N) const;
  [[nodiscard]] int LargeurDisponibleColonne(int ACol) const;

  // ---- Column widths ----
  // The width each column's content needs, measured by the grid without applying it.
  void CalculerLargeursReference();
  // Forgotten when the row count changes.
  void OublierLargeursReference() { FLargeursReference.clear(); }
  [[nodiscard]] const std::vector<int>& LargeursReference() const { return FLargeursReference; }
  void DefinirLargeursReference(std::vector<int> ALargeurs) { FLargeursReference = std::move(ALargeurs); }
  // Spreads the panel's width over the columns in proportion to their reference widths, within
  // each column's minimum and maximum; what is left goes to the first columns that take it.
  void AjusterLargeursColonnes();

  // ---- Free zone ----
  TInfosZoneLibre& ZoneLibre() { return FZoneLibre; }
  [[nodiscard]] int CalculerHauteurZoneLibre(int AWidth);
  void DessinerZoneLibre(TCanvas& ACanvas, int ATop, int AHauteur);

  // ---- Hourglass ----
  // The long task starts now (the hourglass waits half a second before it shows).
  void DebuterTraitement();
  void AfficherProgression(double AMin, double AMax, double APosition);
  void CacherProgression();
  [[nodiscard]] TRect RectSablier() const;
  // Null until it was first needed.
  THourglass* Sablier() const { return FSablier; }
  static constexpr int64_t KDelaiSablierMs = 500;

 private:
  TVrCustomSkinListe& P;
  TInfosZoneLibre FZoneLibre;
  std::vector<int> FLargeursReference;
  THourglass* FSablier = nullptr;  // a child of the panel, owned through the component ownership
  int64_t FDebutTraitement = 0;
};

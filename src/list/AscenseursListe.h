#pragma once
// The two scroll bars of a list panel. They are panels of their own beside the grid: the
// horizontal one under the cells holds an inner scroll bar, the two caption labels (rows, selected
// rows) and the zoom buttons; the vertical one at the right holds an inner scroll bar under the
// list's button bar (search, columns, create, delete, expand, grouping levels, export...). Both
// turn the grid's columns or rows, each of its own size, into a pixel range and the scroll bar's
// moves back into a first shown column or row (DefilementListe).
//
// The bars reach the list through IHoteAscenseurs, which the list panel implements over its grid.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "forms/VrControlesSkin.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrPopupMenu.h"
#include "forms/VrSkinPanel.h"
#include "forms/VrStdCtrls.h"
#include "list/DefilementListe.h"

// The built-in buttons of the vertical bar, in this order.
enum TypeBoutonInterne : uint8_t {
  bRecherche,
  bCle,
  bCrayon,
  bPlus,
  bPoubelle,
  bDeploiement,
  bVisuTableAff,
  bStat,
  bCumulEnListe,
  bExport,
  bImport,
  bFlecheHaut,
  bFlecheBas
};
inline constexpr int KNombreBoutonsInternes = 13;
// The enumeration name of a kind ("bRecherche").
const char* NomBoutonInterne(TypeBoutonInterne AKind);

// A flat image button of a list's bars: owned by the panel; gives the focus back to the grid after
// a click when RendreFocus is set.
class TVrSkinListeBoutonImage : public TVrFlatBoutonImage {
 public:
  using TVrFlatBoutonImage::TVrFlatBoutonImage;
  bool RendreFocus = false;
  std::function<void()> OnRendreFocus;

 protected:
  void Click() override;
};

// What the bars need of the list panel and its grid model.
class IHoteAscenseurs {
 public:
  virtual ~IHoteAscenseurs() = default;
  // The grid: counts, first shown column and row, sizes, grid lines.
  [[nodiscard]] virtual int ColCount() = 0;
  [[nodiscard]] virtual int RowCount() = 0;
  [[nodiscard]] virtual int FixedCols() = 0;
  [[nodiscard]] virtual int FixedRows() = 0;
  [[nodiscard]] virtual int LeftCol() = 0;
  [[nodiscard]] virtual int TopRow() = 0;
  [[nodiscard]] virtual int LargeurColonne(int ACol) = 0;
  [[nodiscard]] virtual int HauteurLigne(int ARow) = 0;
  // The heights of the rows from ADe to AA - 1 that take room (height above 0), summed, and their
  // number; a host that keeps them running answers without reading every row.
  virtual void SommerHauteursLignes(int ADe, int AA, int64_t& AHauteurs, int& ANombre) {
    AHauteurs = 0;
    ANombre = 0;
    for (int i = ADe; i < AA; ++i)
      if (const int h = HauteurLigne(i); h > 0) {
        AHauteurs += h;
        ++ANombre;
      }
  }
  // The grid line widths of the last geometry: between columns (horizontal bar) and between rows.
  [[nodiscard]] virtual int LigneEntreColonnes() = 0;
  [[nodiscard]] virtual int LigneEntreLignes() = 0;
  [[nodiscard]] virtual int LargeurGrille() = 0;
  [[nodiscard]] virtual int HauteurGrille() = 0;
  // The pixels available to the scrollable columns and rows.
  [[nodiscard]] virtual int TailleVisibleColonnes() = 0;
  [[nodiscard]] virtual int TailleVisibleLignes() = 0;
  virtual void DeplacerTopLeft(int ACol, int ARow) = 0;
  // Pulls back a view scrolled beyond what the last column and row need.
  virtual void AjusterPositionAffichage() = 0;
  [[nodiscard]] virtual bool EnEditionCellule() = 0;
  virtual void ArreterRecherche() = 0;
  [[nodiscard]] virtual bool ZoomPossible() = 0;
  virtual void ZoomerDe(int APas) = 0;
  virtual void RendreFocusGrille() = 0;

  // The panel.
  [[nodiscard]] virtual bool EnMiseAJour() = 0;
  virtual void DiffererAscenseurs() = 0;
  virtual void CalculerDisposition() = 0;
  [[nodiscard]] virtual int HauteurAscenseurH() = 0;
  [[nodiscard]] virtual int LargeurAscenseurV() = 0;
  virtual void DebutDefilement(TControl* ABarre) = 0;
  virtual void FinDefilement(TControl* ABarre) = 0;
  // The button bar: a built-in button was clicked (the toggles already switched), a level button.
  virtual void ClicBoutonInterne(TypeBoutonInterne AKind, TVrFlatBoutonImage* ABouton) = 0;
  [[nodiscard]] virtual int NombreNiveaux() = 0;
  virtual void ClicNiveau(int ATag) = 0;
  // The export menu: the panel's own CSV event is set, fired; the rows of one grouping level (-1
  // every row) copied; the selection copied.
  [[nodiscard]] virtual bool AvecEvenementCSV() = 0;
  virtual void DoBoutonCSVClick() = 0;
  virtual void CopierListe(int ANiveau) = 0;
  virtual void CopierSelection() = 0;
  [[nodiscard]] virtual bool ADesColonnes() = 0;
  [[nodiscard]] virtual bool ADesLignesOuCellulesSelectionnees() = 0;
  // The grouping levels of the first shown column's data rows (the column's cells gathered);
  // False when it has none.
  [[nodiscard]] virtual bool NiveauxPremiereColonne(int& AMin, int& AMax) = 0;
  // The statistics command: statistics windows can be made; its text; run.
  [[nodiscard]] virtual bool StatistiquesDisponibles() = 0;
  [[nodiscard]] virtual std::string LibelleStatistiques() = 0;
  virtual void CommandeStatistiques() = 0;
};

// The developers' items of the export menu, with the structure spy option on.
inline constexpr const char* KHintExportEspion = "Export, tableur et statistiques";

class TVrAscenseurListe : public TVrSkinPanel, public TElementsDefiles {
 public:
  TVrAscenseurListe(TComponent* AOwner, IHoteAscenseurs& AHote, TScrollBarKind AKind);
  ~TVrAscenseurListe() override;

  // Places the bar's children.
  virtual void Disposer() = 0;
  // Pulls the view back within the cells, then sets the range.
  virtual void Actualiser();
  // Puts the scroll position back in line with the first shown column or row.
  virtual void MettreAJourPosition() {}
  // Shows or hides the bar by what it holds (deferred in update mode).
  virtual void MettreAJourVisibilite() = 0;

  TVrScrollBar& ScrollBar() { return *FScrollBar; }
  // The extra buttons the panel added, in order (owned by the bar).
  const std::vector<TVrSkinListeBoutonImage*>& Boutons() const { return FBoutons; }
  TVrSkinListeBoutonImage* AjouterBouton(int APosition);
  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint() override;
  void SurDefilement(TScrollCode ACode, int& APos);
  [[nodiscard]] virtual TEtatDefilement EtatDefilement() = 0;
  // Range T, page P: the inner scroll bar is enabled exactly when T > P.
  void DefinirPlageAscenseur(int ATotal, int APage);
  [[nodiscard]] virtual int TailleVisible() = 0;
  // The bar wants to be shown; it takes AVisible and has the panel arrange itself when it changes.
  void AppliquerVisibilite(bool AVisible);

  IHoteAscenseurs& FHote;
  TVrScrollBar* FScrollBar;
  std::vector<TVrSkinListeBoutonImage*> FBoutons;
};

class TVrAscenseurHListe : public TVrAscenseurListe {
 public:
  TVrAscenseurHListe(TComponent* AOwner, IHoteAscenseurs& AHote);
  ~TVrAscenseurHListe() override;

  void Disposer() override;
  void MettreAJourPosition() override;
  void MettreAJourVisibilite() override;
  int TailleElement(int ARang) override;
  int TailleTotale() override;
  void PositionnerSur(int ARang) override;

  TVrLabel& LabelExtraction() { return *FLabelExtraction; }
  TVrLabel& LabelSelection() { return *FLabelSelection; }
  TVrFlatBoutonImage& BoutonZoomPlus() { return *FBoutonZoomPlus; }
  TVrFlatBoutonImage& BoutonZoomMoins() { return *FBoutonZoomMoins; }
  // Written by the panel before it places the bar.
  int FLargeurColonnesFixes = 0;
  bool FAjuste = false;

 protected:
  void Paint() override;
  TEtatDefilement EtatDefilement() override;
  int TailleVisible() override;

 private:
  TVrLabel* CreerLibelle(const char* ANom);
  TVrFlatBoutonImage* CreerBoutonZoom(const char* ANom, uint16_t AGlyphe);
  TVrLabel* FLabelExtraction;
  TVrLabel* FLabelSelection;
  TVrFlatBoutonImage* FBoutonZoomPlus;
  TVrFlatBoutonImage* FBoutonZoomMoins;
};

class TVrAscenseurVListe : public TVrAscenseurListe {
 public:
  struct TBackupBouton {
    TVrFlatBoutonImage* Bouton;
    bool Actif;
    bool Enfonce;
  };
  static constexpr int KSansCumul = 9;
  // The Tag of the separator among the copy items.
  static constexpr int KSeparateurCopie = -1000;

  TVrAscenseurVListe(TComponent* AOwner, IHoteAscenseurs& AHote);
  ~TVrAscenseurVListe() override;

  void Disposer() override;
  void MettreAJourPosition() override;
  void MettreAJourVisibilite() override;
  int TailleElement(int ARang) override;
  int TailleTotale() override;
  void PositionnerSur(int ARang) override;

  // The built-in button of that kind, created (hidden) on the first call.
  TVrSkinListeBoutonImage& BoutonInterne(TypeBoutonInterne AKind);
  [[nodiscard]] bool AUnBouton(TypeBoutonInterne AKind) const { return FBoutonsInternes[AKind] != nullptr; }
  // Rebuilds the grouping-level buttons for the host's number of levels.
  void CreerBoutonsNiveaux();
  void AfficherBoutonSansCumul(bool AValue);
  // Level slot 0..9 (9: the no-grouping button); null when empty.
  TVrSkinListeBoutonImage* BoutonNiveau(int ASlot) const { return FBoutonsNiveaux.at(static_cast<size_t>(ASlot)); }
  void ConstruireMenuExport();
  void PreparerCopieLignes();
  TVrPopupMenu* MenuExport() const { return FMenuExport; }
  TMenuItem* ItemExportCSV() const { return FItemExportCSV; }
  TMenuItem* ItemExportSelCSV() const { return FItemExportSelCSV; }
  // The statistics item (only with the structure spy option on); null otherwise.
  TMenuItem* ItemModeStatistiques() const { return FItemModeStatistiques; }
  void SauverEtatBoutons();
  void RestaurerEtatBoutons();
  [[nodiscard]] bool EtatBoutonsSauve() const { return FSauvegardeBoutons != nullptr; }
  int FYSuivant = 0;

 protected:
  TEtatDefilement EtatDefilement() override;
  int TailleVisible() override;

 private:
  TVrSkinListeBoutonImage* CreerBoutonSkin(const std::string& AName, uint16_t AGlyphe, uint16_t AGlypheEnfonce,
                                           bool ARendreFocus, const std::string& AChaineGlyphe);
  void Placer(TControl* AControle, int& AOrdre);
  std::array<TVrSkinListeBoutonImage*, KNombreBoutonsInternes> FBoutonsInternes{};
  std::array<TVrSkinListeBoutonImage*, 10> FBoutonsNiveaux{};
  TVrPopupMenu* FMenuExport = nullptr;
  TMenuItem* FItemExportCSV = nullptr;
  TMenuItem* FItemExportSelCSV = nullptr;
  TMenuItem* FItemModeStatistiques = nullptr;
  TMenuItem* AjouterItemCopie(int AIndex, const std::string& ACaption, int ANiveau);
  std::unique_ptr<std::vector<TBackupBouton>> FSauvegardeBoutons;
};

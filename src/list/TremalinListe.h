#pragma once
// TTremalinListe: the grid inside every list panel. It owns the columns, the geometry of rows and
// columns, the selection, the zoom and the painting; the rows stay in the row provider
// (IInterfaceurListe) and the cells are asked of the columns at each paint. It stores no cell data:
// what it keeps beyond the table's data is its extents (only when sizes are stored), its selection
// and the descriptions of the last paint's visible cells.
//
// The grid hands every event to its host, the list panel (THoteTremalinListe). Its families are
// separate units: geometry (GeometrieListe, pure), painting (PeintureListe), keyboard (ClavierListe),
// mouse (SourisListe), column tables (ColonnesListe), cell selection (SelectionCellules), dragging
// (GlisserListe).

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/GenericsEnsemble.h"
#include "forms/VrListBox.h"
#include "list/CanvasExportCSV.h"
#include "list/ColonnesListe.h"
#include "list/ControlesCellules.h"
#include "list/EditionListe.h"
#include "list/ExtentsListe.h"
#include "list/GeometrieListe.h"
#include "list/GlisserListe.h"
#include "list/HoteTremalinListe.h"
#include "list/IndexRechercheListe.h"
#include "list/I_PersistanceColonnes.h"
#include "list/MetaInfosCellule.h"
#include "list/ParseurListe.h"
#include "list/PeintreCellules.h"
#include "list/SelectionCellules.h"
#include "list/TypeInfoColonne.h"
#include "list/TypesListeTremalin.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/Image.h"
#include "platform/ui/Controles.h"
#include "platform/ws/Timer.h"
#include "xi/I_InterfaceurListe.h"

class TAbstractInfoColonne;
class TPeintureListe;
class TClavierListe;
class TSourisListe;
class TGestionnaireSelectionGrille;
class IFournisseurTexteRemplacementImage;

// Posted by a double click on a column's edge (WParam: the column): the column takes the width of
// its content.
inline constexpr uint32_t WM_AJUSTERLARGEURCOLONNE = WM_USER + 0x2000;

// The state of the mouse gestures of the grid.
enum TEtatGrille : uint8_t { egNormal, egRedimLigne, egRedimColonne, egDeplacementLigne, egDeplacementColonne, egSelection };

// A merged cell on its row: its first and last columns, its rectangle from the first column's
// left edge to the last one's right edge, its width in columns, and whether it was cut at the last
// column or at the fixed columns' edge.
struct TypeFusion {
  int32_t Premiere = 0;
  int32_t Derniere = 0;
  TRect Rect{};
  int32_t ColSpan = 1;
  bool Coupee = false;
};

// The result of the last type-ahead search.
struct TResultatRecherche {
  TypeMethodeParseur Methode = apPire;
  int32_t Ponderation = 0;
  int32_t Index = -1;  // grid row found; -1 none
  bool Avant = true;
  bool Approche = false;  // the row is only the nearest to the typed text (not an exact match)
};

class TTremalinListe : public TCustomControl,
                       public ITaillesGrille,
                       public IGrilleColonne,
                       public IHoteCellules,
                       public IHoteControlesCellules,
                       public ISaisieCustomEdition,
                       public IHoteSaisieEnPlace {
 public:
  using TypeMetaInfosCell = ::TypeMetaInfosCell;
  using TLigneMetaInfosCells = ::TLigneMetaInfosCells;
  using TGridCellsSelection = ::TGridCellsSelection;

  // AHote: the panel (null: the fixed answers of unassigned events).
  TTremalinListe(TComponent* AOwner, THoteTremalinListe* AHote = nullptr);
  ~TTremalinListe() override;

  THoteTremalinListe& Hote() const { return *FHote; }
  void SetHote(THoteTremalinListe* AHote);
  // A change of resolution: sizes follow AM / AD (stored heights and default height, title heights,
  // widths unless columns compute their own), inside the update mode.
  void ScaleBy(int AM, int AD) override;
  // Takes the grid's colours from its painters' palette (after the panel changed the colour set).
  void AppliquerPalette();

  // ---- Dimensions and options ----
  int32_t ColCount() const { return FColCount; }
  int32_t RowCount() const { return FRowCount; }
  int32_t FixedCols() const { return FFixedCols; }
  int32_t FixedRows() const { return FFixedRows; }
  void SetColCount(int32_t AValue);
  void SetRowCount(int32_t AValue);
  void SetFixedCols(int32_t AValue);
  void SetFixedRows(int32_t AValue);
  int32_t LeftCol() const { return FTopLeft.X; }
  int32_t TopRow() const { return FTopLeft.Y; }
  void SetLeftCol(int32_t AValue);
  void SetTopRow(int32_t AValue);
  const TListCoord& TopLeft() const { return FTopLeft; }
  int32_t ListLineWidth() const { return FListLineWidth; }
  void SetListLineWidth(int32_t AValue);
  TListOptions Options() const { return FOptions; }
  void SetOptions(TListOptions AValue);
  TOruOptions OruOptions() const { return FOruOptions; }
  void SetOruOptions(TOruOptions AValue);
  bool AOption(TListOption A) const { return Dans(FOptions, A); }
  bool AOruOption(TOruOption A) const { return Dans(FOruOptions, A); }
  bool Editable = true;
  bool AvecEdition() const { return AOruOption(AvecCreation) || AOruOption(AvecModification); }
  // The one way the grid's size changes (see the .cpp); restores the counts when it raises.
  void ChangerTaille(int32_t ANbColonnes, int32_t ANbLignes, bool AReconstruire);

  // ---- Widths and heights ----
  [[nodiscard]] int32_t GetColWidths(int32_t ACol) const;
  void SetColWidths(int32_t ACol, int32_t AWidth);
  [[nodiscard]] int32_t HauteurLigneDefinie(int32_t ARow) const;
  // The height the row is painted with: computed title heights, 0 for a hidden row, zoomed.
  [[nodiscard]] int32_t GetRowHeights(int32_t ARow) const;
  // The grid computes the title rows' heights: the panel does not size them itself and no title row
  // holds a stored height other than the base or default one.
  [[nodiscard]] bool TitresCalcules() const;
  void SetRowHeights(int32_t ARow, int32_t AHeight);
  int32_t DefaultColWidth() const { return FDefaultColWidth; }
  int32_t DefaultRowHeight() const { return FDefaultRowHeight; }
  int32_t DefaultMinColWidth() const { return FDefaultMinColWidth; }
  void SetDefaultColWidth(int32_t AValue);
  void SetDefaultRowHeight(int32_t AValue);
  void SetDefaultMinColWidth(int32_t AValue);
  bool LargeursStockees() const { return !FColWidths.empty(); }
  bool HauteursStockees() const { return !FRowHeights.empty(); }
  // The grid's update mode: invalidation and width synchronisation deferred (calls do not nest).
  void DebuterMiseAJour();
  void TerminerMiseAJour();
  bool EnMiseAJour() const { return FInvalidationSuspendue; }
  void SynchroniserLargeursColonnes();
  // Title row heights set by the panel (screen pixels).
  int32_t HauteurTitreTri = 30;
  int32_t HauteurTitreDeuxNiveaux = 18;
  // The list uses the taller row size.
  bool AjusterPolice = false;
  [[nodiscard]] int32_t BaseHauteurLigne() const { return AjusterPolice ? 22 : 18; }
  // ITaillesGrille.
  [[nodiscard]] int32_t LargeurColonne(int32_t ACol) const override { return GetColWidths(ACol); }
  [[nodiscard]] int32_t HauteurLigne(int32_t ARow) const override { return GetRowHeights(ARow); }
  [[nodiscard]] int32_t LigneOccupeeSuivante(int32_t ARow) const override;
  [[nodiscard]] int32_t LigneOccupeePrecedente(int32_t ARow) const override;
  // The heights of the scrollable rows from ADe to AA - 1 that take room, summed, and their number.
  void SommerLignesOccupees(int32_t ADe, int32_t AA, int64_t& AHauteurs, int32_t& ANombre) const;

  // ---- Geometry ----
  void CalculerInfosDessin();
  void CalculerInfosDessin(int32_t AW, int32_t AH);
  const TListOruDrawInfo& DrawInfo() const { return FDrawInfo; }
  [[nodiscard]] TParametresGeometrie ParametresGeometrie() const;
  [[nodiscard]] TListCoord CoordDepuisPoint(int32_t AX, int32_t AY) const;
  [[nodiscard]] TRect RectCellules(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom, bool AAvecLignes,
                                   bool AClip) const;
  [[nodiscard]] TRect RectCellule(int32_t ACol, int32_t ARow, bool AClip = false) const;
  [[nodiscard]] TRect CellRect(int32_t ACol, int32_t ARow) const { return RectCellule(ACol, ARow, false); }
  [[nodiscard]] TListCoord TopLeftMax(const TListCoord& ACell) const;
  [[nodiscard]] TListCoord TaillePage() const;
  [[nodiscard]] int32_t HauteurTitres() const;
  const TListCoord& CelluleCourante() const { return FCelluleCourante; }
  void SetCelluleCourante(int32_t ACol, int32_t ARow);
  void InitialiserTopLeft();
  void DeplacerTopLeft(int32_t ALeft, int32_t ATop);
  void RendreVisible(TListCoord ACell);
  // Makes a cell current, then clicks as the mouse would.
  void ChoisirCellule(int32_t ACol, int32_t ARow);
  // The first shown column whose rectangle spans AX (ends included), or null.
  [[nodiscard]] TAbstractInfoColonne* ColonneEnX(int32_t AX) const;
  [[nodiscard]] TListCoord DecalerColonneLigne(const TListCoord& ACell) const;
  [[nodiscard]] bool ColonneALEcran(const TListOruDrawInfo& AInfo, int32_t ACol) const override;

  // ---- Zoom and fonts ----
  int32_t TaillePolice() const { return FTaillePolice; }
  double Zoom() const { return FZoom; }
  double ZoomLargeur() const { return FZoomLargeur; }
  bool ZoomAutorise = true;
  [[nodiscard]] bool ZoomPossible() const;
  void ZoomerDe(int32_t ADelta);
  void RemettreZoom(bool AInvalider);
  [[nodiscard]] int32_t TaillePoliceCellules() const;
  void PreparerPolice(TCanvas& ACanvas, bool AGras = false) const;
  // The resolution the list lays itself out and paints at (PPIMiseEnPage).
  [[nodiscard]] int PPIListe() const;
  void MesurerCaractere();
  const TSize& TailleCaractere() const { return FTailleCaractere; }
  // The zoomed size of a 96-DPI size, to the nearest integer, halves to even.
  [[nodiscard]] int32_t EchelleZoom(int32_t AValeur) const;

  // ---- Row provider ----
  void SetInterfaceurListe(const IPtr<xi::IInterfaceurListe>& AInterfaceur);
  xi::IInterfaceurListe* InterfaceurListe() const { return FInterfaceurListe.get(); }
  // The provider changed its articles: the row count follows the display index.
  void SurModificationArticles(const uint32_t* ANumeros, int32_t ADernier, xi::TypeModificationArticles AGenre);
  int32_t NombreNiveaux = 0;

  // ---- Cell queries ----
  [[nodiscard]] bool NumeroArticleLigne(int32_t ALigne, uint32_t& ANumero, bool AAvecArborescence = false) const;
  [[nodiscard]] uint32_t NumeroArticle(int32_t ALigne) const;
  [[nodiscard]] bool InfosCumulLigne(int32_t ALigne, TypeInfoCumul& AInfos);
  [[nodiscard]] bool InfosCumulCellule(int32_t ACol, int32_t ALigne, TypeInfoCumul& AInfos, TypeInfosCell& ACellule,
                                       uint32_t ANumero = 0);
  // ANumero: the row's article when the caller knows it (0: read from the row).
  [[nodiscard]] bool GetInfosCellule(int32_t ACol, int32_t ALigne, TypeInfosCell& AInfos, TRect& ARect,
                                     uint32_t ANumero = 0);
  [[nodiscard]] int32_t ColSpanCellule(const TListCoord& ACell);
  [[nodiscard]] TListCoord OrigineFusion(const TListCoord& ACell);
  // The merged cell covering ACell, scanned from the left of its area (fixed or scrollable columns).
  [[nodiscard]] bool TrouverFusion(const TListCoord& ACell, TypeFusion& AFusion);
  // That scan: the first column of ACol's area whose cell's span (read by ASpan(column), clamped)
  // reaches ACol, among the columns before ALimite; -1 if none.
  template <class TSpan>
  [[nodiscard]] int32_t DebutFusion(int32_t ACol, int32_t ALimite, TSpan&& ASpan) const {
    for (int32_t c = ACol < FFixedCols ? 0 : FFixedCols; c < ALimite;) {
      const int32_t span = ASpan(c);
      if (span > 0 && c + span - 1 >= ACol) return c;
      c += span > 1 ? span : 1;
    }
    return -1;
  }
  // The layout entry of a shown cell, or of the cell at its left that covers it.
  [[nodiscard]] TypeMetaInfosCell MetaInfosCelluleAffichee(const TListCoord& ACell) const;
  const TTableMetaInfosCells& MetaInfosCells() const { return *FMetaInfosCells; }
  [[nodiscard]] TOruDrawState AlternanceLigne(int32_t ARow) const;
  [[nodiscard]] TListOruDrawState FlagsAlternance(int32_t ARow, TListOruDrawState AEtat) const;
  [[nodiscard]] std::string ReferenceCellule(const TListCoord& ACell) const;
  [[nodiscard]] std::string NumeroLigneReference(int32_t ARow) const;
  [[nodiscard]] bool EstCelluleEditee(int32_t ACol, int32_t ARow);
  bool EnEditionCellule() const { return FEnEditionCellule; }

  // ---- In-place editing (EditionListe) ----
  void DebuterEdition(const TListCoord& ACell);
  void FinirEdition();
  // Ends the cell edit in progress and repaints.
  void AnnulerRectEdition();
  bool EditerCellule(const TListCoord& ACell, bool AParSouris = false, int32_t AX = 0, int32_t AY = 0);
  void CreerLigne(int32_t ACol);
  const TListCoord& CelluleEdition() const { return FCelluleEdition; }
  const TRect& RectEdition() const { return FRectEdition; }
  const TRect& RectEditionEcran() const { return FRectEditionEcran; }
  // The cell edit call: runs the column's edit procedure on a cell, giving the key that ended the
  // entry and whether the walk goes on. The panel may do it otherwise.
  virtual void EditerCelluleColonne(TAbstractInfoColonne* AColonne, const TListCoord& ACell, TypeEditionParties AMode,
                                    int32_t AX, int32_t AY, std::set<int32_t>& AParties,
                                    TypeToucheDeValidation& ATouche, bool& AContinuer);
  // The rectangle in which a cell's text is edited in place: the merged cell covering it, after the
  // grouping indentation of its row, narrowed to one text line with AMarge at least 1.
  [[nodiscard]] TRect RectEditionCellule(int32_t ACol, int32_t ARow, int32_t AMarge);
  // One line of text in ASource: with AMarge at least 1, AMarge in from the sides and from the top
  // (centred when the source is too low for a line and two margins), one text line high.
  [[nodiscard]] TRect RectLigneTexte(const TRect& ASource, int32_t AMarge) const;
  // A repetition or deepest-level cell's text rectangle after the level indentation.
  [[nodiscard]] TRect RectTexteCumul(const TAbstractInfoColonne* AColonne, const TRect& ARect, const TypeInfoCumul& ACumul);
  // Where an input field places its editor over ARect (client coordinates), and its font size in
  // points (the list's zoom step): what the in-place fields ask their host (ISaisieCustomEdition).
  [[nodiscard]] TRect RectSaisie(const TRect& ARect);
  // The text rectangle of the cell under the centre of ARect, with the standard margin; ARect when
  // no cell lies there.
  [[nodiscard]] TRect RectEditionAuPoint(const TRect& ARect);
  [[nodiscard]] TRect RectangleSaisie(const TRect& ARect) override { return RectSaisie(ARect); }
  [[nodiscard]] int TaillePoliceSaisie() override;
  // The cell being edited, for the in-place text field: its rectangle, and whether it lies on the
  // creation row.
  [[nodiscard]] TRect RectangleEdition() const override { return FRectEdition; }
  [[nodiscard]] bool EnCreation() const override { return FEnEditionCellule && EstLigneCreation(FCelluleEdition); }
  // The grid is a component: its interfaces are not counted (the owner frees it).
  HRESULT QueryInterface(const TGUID& AIID, IInterface*& AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // ---- Requests to the owner ----
  [[nodiscard]] bool DemandeCreation(const TListCoord& ACell);
  [[nodiscard]] bool DemandeModification(const TListCoord& ACell);
  [[nodiscard]] bool DemandeSuppression(const TListCoord& ACell);
  [[nodiscard]] bool DemandeDeplacement(const TListCoord& ACell);
  [[nodiscard]] bool EstLigneCreation(const TListCoord& ACell) const;
  [[nodiscard]] bool EstCelluleSelectionnable(const TListCoord& ACell, bool AAvecColonnesFixes);
  [[nodiscard]] bool DemandeSelection(const TListCoord& ACell, bool AAvecColonnesFixes);
  bool Creer();
  void Modifier();
  void Supprimer();
  void SupprimerSelection();
  virtual bool TraiterToucheSpeciale(uint16_t /*AKey*/, TShiftState /*AShift*/) { return true; }

  // ---- Row selection (by rank, 1 = first data row) ----
  const TypeEnsemble<uint32_t>& LignesSelectionnees() const { return FLignesSelectionnees; }
  [[nodiscard]] uint32_t LigneSelectionnee(int32_t ARang) const;
  [[nodiscard]] int32_t NombreLignesSelectionnees() const { return FLignesSelectionnees.Nombre(); }
  [[nodiscard]] bool EstLigneSelectionnee(int32_t ARang) const;
  bool AjouterLigneSelection(uint32_t ARang);
  bool RetirerLigneSelection(uint32_t ARang);
  void ViderLignesSelectionnees();
  void DeselectionnerLignes();
  void SelectionnerLignes(const std::vector<uint32_t>& ARangs);
  void RemplacerLignesSelectionnees(const std::vector<uint32_t>& ARangs);
  void ToutSelectionner();
  void RendreLigneSelectionVisible();
  void RendreCelluleSelectionVisible();
  void DefinirNombreLignes(int32_t ANombre, int32_t AMode, int32_t ALigne);
  void ChangerNombreLignes(int32_t ANombre, bool AReconstruire);
  // The provider's side (ISelectionManagerListe): stores without notification or repaint.
  void DefinirLignesSelectionnees(const std::vector<uint32_t>& ARangs);

  // ---- Selection of rows, cells and columns ----
  void SelectionnerLigne(const TListCoord& ACell);
  void SelectionnerPlageLignes(const TListCoord& ACell);
  void BasculerLigne(const TListCoord& ACell);
  void SelectionnerCellule(TListCoord ACell);
  void SelectionnerPlageCellules(const TListCoord& AAncre, const TListCoord& ACell);
  void SelectionnerColonne(int32_t AColonne, bool ASelectionner);
  void SelectionnerUneColonne(int32_t AColonne);
  void SelectionnerColonnes(int32_t APremiere, int32_t ADerniere);
  void DeselectionnerColonnes();
  // Every selected cell of the row leaves the selection when its first cell is selected; otherwise
  // every cell of the row is added.
  void BasculerCellulesLigne(int32_t ARow);
  // The click rules; True when the cell lies in the selectable area.
  bool SelectionnerSurClic(const TListCoord& ACell, TShiftState AShift);
  const TGridCellsSelection& CellsSelection() const { return FCellsSelection; }
  bool SelectionClicDroit = true;
  // The cursor outside the special zones.
  int NormalCursor = 0;
  // How a click on a mail or link cell opens its address (the user's default program).
  std::function<void(const std::string& AAdresse)> OuvrirAdresse;

  // ---- Expanding groups with the selection kept ----
  void MemoriserSelection();
  void RestaurerSelectionNumeros(const std::vector<uint32_t>& ANumeros);
  bool DeployerLigne(const TypeInfoCumul& ACumul, bool ADeployer);
  void ToutDeployer(bool ADeployer);
  bool DeployerNiveau(int32_t ANiveau);

  // ---- Type-ahead search ----
  const std::string& TexteRecherche() const { return FTexteRecherche; }
  // The rows or the display order may have changed without a change of the data (a re-sort): what
  // the grid keeps of its cells between paints (the type-ahead's column) is read again.
  void DonneesChangees() { ++FGenerationDonnees; }
  // The type-ahead search's column: its rows' grouping levels, and the index of its cells, kept
  // while the data, the order and the row heights stay as they were. The index is read ahead while
  // the grid has the focus and the program waits (the kind of a column that does not declare it is
  // found by that reading); a search answered from it asks again for the few cells it compares. A
  // search that cannot use it keeps the cells it describes: a declared kind's as the search reaches
  // them (Lus), the others all at once.
  struct TCacheRechercheColonne {
    const TAbstractInfoColonne* Colonne = nullptr;
    uint64_t Generation = 0, GenerationHauteurs = 0;
    int32_t NombreLignes = -1;
    const void* Index = nullptr;
    TypeDrawCell GenreDeclare = dwDefault;
    std::vector<TCandidatParseur> Cellules;  // by grid row; the title rows' are empty
    // A declared kind's cells, by grid row in blocks of KBlocRecherche rows, each block made when
    // the search first reaches one of its rows.
    static constexpr size_t KBlocRecherche = 4096;
    std::vector<std::unique_ptr<TCandidatParseur[]>> BlocsLus;
    // The next row the reading ahead describes (while the program waits, a few ms at a time): the
    // blocks in the search's order, the rows of a block upwards; LectureFinie once past the last.
    int32_t ProchaineLectureAvance = -1;
    bool LectureFinie = false;
    // The anchor row the reading was prepared for (its level is the index's).
    int32_t AncreLecture = -1;
    // The block being read, described for its sorting and then let go.
    std::vector<TCandidatParseur> BlocLecture;
    // The kinds of the candidates of a search over every row, counted by the reading so far.
    std::array<int32_t, KNombreTypeDrawCell> CompteLecture{};
    // CompteTous counts every row (the reading went through them, or they are all described).
    bool CompteComplet = false;
    // The cells a search from the index described, by row, for the next keystrokes; let go when
    // they grow past a few thousand.
    std::unordered_map<int32_t, TCandidatParseur> Decrits;
    // A declared kind's searched rows in the order they are tried, kept for the next keystrokes of
    // the same range: its first and last rows, level and order, and the next row to look at.
    struct TParcours {
      int32_t Premiere = -1, Derniere = -1, Niveau = 0, Suivante = 0;
      bool Groupee = false, Descendant = false;
      std::vector<int32_t> Lignes;
    } Parcours;
    TCandidatParseur& CelluleDeclaree(int32_t ARow) {
      const size_t k = static_cast<size_t>(ARow), b = k / KBlocRecherche;
      if (b >= BlocsLus.size()) BlocsLus.resize(b + 1);
      if (!BlocsLus[b]) BlocsLus[b] = std::make_unique<TCandidatParseur[]>(KBlocRecherche);
      return BlocsLus[b][k % KBlocRecherche];
    }
    // The kept cells sorted, block by block, for the candidates of one kind of search (in a tree,
    // those at one level); made by the reading ahead.
    TIndexRechercheColonne IndexCellules;
    bool IndexCle = false, IndexGroupee = false;
    int32_t IndexNiveau = 0;
    std::vector<int32_t> Niveaux;
    std::vector<uint8_t> Details;  // the row is a detail row of the provider, or not grouped
    std::vector<uint8_t> Lus;      // the row's cell (bit 0) and level (bit 1) are read
    // The candidates of a search over every row outside a tree (shown rows at level 0 or detail
    // rows), in both orders, and the count of their kinds.
    std::vector<const TCandidatParseur*> Tous, TousInverses;
    std::array<int32_t, KNombreTypeDrawCell> CompteTous{};
    [[nodiscard]] size_t Octets() const;
  };
  // Number of cells the type-ahead search described since the grid was made.
  int64_t CellulesRecherchees() const { return FCellulesRecherchees; }
  // Number of cells the type-ahead's searches from its column's index read (walked or compared),
  // kept or described, since the grid was made.
  int64_t CellulesLuesRecherche() const { return FCellulesLuesRecherche; }
  // The bytes the type-ahead's index of its column takes, and all that the type-ahead keeps of its
  // column (the index, the rows' levels, the cells kept).
  [[nodiscard]] size_t OctetsIndexRecherche() const { return FCacheRecherche.IndexCellules.Octets(); }
  [[nodiscard]] size_t OctetsRecherche() const { return FCacheRecherche.Octets(); }
  uint8_t EtatRecherche() const { return FEtatRecherche; }
  const TResultatRecherche& DernierResultatRecherche() const { return FDernierResultatRecherche; }
  void ArreterRecherche();
  [[nodiscard]] bool LigneSuivante(TListCoord& ACell);
  [[nodiscard]] bool LignePrecedente(TListCoord& ACell);

  // ---- Columns (the three tables and the groups) ----
  TColonnesListe& Colonnes() { return *FColonnes; }
  const TColonnesListe& Colonnes() const { return *FColonnes; }
  int32_t AjouterInfoColonne(TAbstractInfoColonne* AInfoCol);
  void ViderInfoColonnes();
  void MettreAJourColonnes();
  void AfficherColonne(int32_t ANumero, bool AVisible);
  void SetColonneVisible(const std::string& ANom, bool AVisible);
  void DeplacerColonneNumero(int32_t ANumero, int32_t ARang);
  void DeplacerColonne(const std::string& ANom, int32_t ARang);
  void DefinirOrdreColonnes(const std::vector<int32_t>& ANumeros, const std::vector<bool>& AVisibles);
  void DefinirLargeurColonne(const std::string& ANom, int32_t ALargeur);
  [[nodiscard]] TAbstractInfoColonne* InfoColonneVisible(int32_t AIndice) const;
  void RetablirLargeursParDefaut();
  [[nodiscard]] int32_t LargeurColonneNumero(int32_t ANumero) const;
  [[nodiscard]] int32_t LargeurColonne(const std::string& ANom) const;
  // AWidth kept within the bounds of the shown column at AIndice (its sample text or its numbers
  // of characters, its title buttons and picture).
  [[nodiscard]] int32_t BornerLargeurColonne(int32_t AIndice, int32_t ALargeur);
  [[nodiscard]] int32_t PositionColonneX(const std::string& ANom) const;
  void DefinirColonneCreation(int32_t ANumero, int32_t ARang) { FColonnes->DefinirColonneCreation(ANumero, ARang); }
  int32_t AjouterColonneAuGroupe(const std::string& ANomColonne, int32_t AID, int32_t ARow, const std::string& ATitre);
  void DefinirTitreGroupe(int32_t AID, const std::string& ATitre, int32_t ARow) {
    FColonnes->DefinirTitreGroupe(AID, ATitre, ARow);
  }
  [[nodiscard]] std::string NomColonneAuPoint(int32_t AX) const;
  [[nodiscard]] int32_t DebutZoneDonnees() const;
  void SetColonneCoches(bool AValeur) { FColonneCoches = AValeur; }
  // Moves of a gesture's release.
  void ColonneDeplacee(int32_t AFrom, int32_t ATo);
  void LigneDeplacee(int32_t AFrom, int32_t ATo);

  // ---- Painting ----
  void Invalidate() override;
  // The canvas painters draw on: an explicit one set for the current paint, else the bitmap's.
  TCanvas& GetCanvasPeinture();
  void FixerCanvasPeinture(TCanvas* ACanvas) { FCanvasExplicite = ACanvas; }
  const TImage& BitmapPeinture() const { return FBitmapPeinture; }
  bool PeintureEnCours() const { return FPeintureEnCours; }
  // Number of cells described by the last paint (its cost does not depend on the row count).
  int64_t CellulesDecrites() const { return FCellulesDecrites; }
  // A cell's ColSpan kept within the grid: from 0 to the columns from ACol to the last.
  [[nodiscard]] int32_t BornerColSpan(int32_t ASpan, int32_t ACol) const;
  // Number of cells drawn by the last paint (after a change of the data, those whose rows changed).
  int64_t CellulesDessinees() const { return FCellulesDessinees; }
  // Colours (the palette's defaults; the panel applies its colour set).
  TColor FixedColor = clBtnFace;
  TColor CouleurFondFixe = clBtnFace;
  TColor CouleurLigne = clBtnShadow;
  TColor CouleurCadreTitre = clBtnShadow;
  TColor CouleurLigneCreation = clWhite;
  TColor CouleurSelection = clHighlight;
  TColor CouleurTexteSelection = clHighlightText;
  TColor CouleurFondTitre = clBtnFace;
  TColor CouleurTexteTitre = clWindowText;
  TColor CouleurFond = clWindow;
  TColor CouleurTexte = clWindowText;
  TColor CouleurAlternee = clWindow;
  TColor CouleurAccent = clHighlight;
  // The column layout's partners a screen may attach (EchangeColonnesListe): the maker of columns
  // the grid does not have, and the column-settings utility the layout is saved through.
  IPtr<IInstanciateurInfoColonne> InstanciateurColonnes;
  IPtr<IUtilitaireAffichageColonneStr> UtilitaireColonnes;
  int32_t LargeurSeparation = 5;
  // The creation row: its short and long labels, drawn from column ColonneLibelleCreation on.
  std::string LibelleCreationCourt;
  std::string LibelleCreationLong;
  int32_t ColonneLibelleCreation = 0;
  // Asked at each phase of a paint (0, 1, 2); False stops the paint.
  std::function<bool(TTremalinListe* Sender, int32_t APhase)> SurEtapePeinture;

  // ---- What the columns and the painters ask of the grid (IGrilleColonne, IHoteCellules) ----
  TCanvas& CanvasGrille() override { return GetCanvasPeinture(); }
  int PPIGrille() override;
  void PreparerPoliceMesure(TCanvas& ACanvas) override { PreparerPolice(ACanvas); }
  TPeintreCellules* Peintre() override { return FPeintre.get(); }
  bool AvecColonneCoches() override { return FColonneCoches; }
  void MasquerColonne(TAbstractInfoColonne* AColonne) override;
  bool AvecGroupesColonnes() override { return FColonnes->AvecGroupesColonnes(); }
  int32_t RectGroupeColonne(const std::string& ANom, int32_t ARow, TRect& ARect) override;
  // The title of the panel's right column ACol at title row ARow over ARect: a column in no group
  // there spans the title rows no group of it takes; a group takes the right columns after it that
  // it holds (AEtendu), is marked painted with that rectangle and given in AGroupe (True).
  bool PreparerTitreColonneDroite(int32_t ACol, int32_t ARow, TRect& ARect, bool& AEtendu, TGroupeColonne& AGroupe);
  bool ChercherGroupe(int32_t AID, int32_t ARow, TGroupeColonne& AGroupe) override {
    return FColonnes->ChercherGroupe(AID, AGroupe, ARow);
  }
  void ModifierGroupe(const TGroupeColonne& AGroupe) override { FColonnes->ModifierGroupe(AGroupe); }
  TDrawButton* CreerBoutonTitre() override;
  void LibererControle(TDrawControl* AControle) override;
  int TailleControlePicto(TypeSarpFontRatio ARatio) override;
  TCanvas& CanvasPeinture() override { return GetCanvasPeinture(); }
  // Every painted cell, with a column or not, goes to the panel (its owner's OnDrawCell).
  void DoDrawCell(int32_t ACol, int32_t ARow, const TRect& ARect, TListOruDrawState AState) override {
    FHote->DoDrawCell(ACol, ARow, ARect, AState);
  }
  int32_t FixedRows() override { return FFixedRows; }
  int32_t FixedCols() override { return FFixedCols; }
  TListOptions Options() override { return FOptions; }
  TOruOptions OruOptions() override { return FOruOptions; }
  bool ColonneCoches() override { return FColonneCoches; }
  int32_t TaillePolice() override { return FTaillePolice; }
  void PreparerPoliceCellule(TCanvas& ACanvas, bool ATitre) override { PreparerPolice(ACanvas, ATitre); }
  int TaillePicto() override;
  TRect RectPictoRatio(TypeSarpFontRatio ARatio) override;
  const std::vector<std::string>& MotsRecherche() override { return FMotsRecherche; }
  bool CanvasExpliciteInstalle() override { return FCanvasExplicite != nullptr; }
  bool PeintSurSonBitmap() override { return !FCanvasExport && !FCanvasExplicite; }
  int LargeurColonne(int32_t ACol) override { return ACol >= 0 && ACol < FColCount ? GetColWidths(ACol) : 0; }
  int EpaisseurLigneVerticale() override { return FDrawInfo.EffectiveHorzLineWidth; }
  int HauteurLigneStandard() override { return EchelleZoom(FDefaultRowHeight); }
  int32_t LeftCol() override { return FTopLeft.X; }
  bool LigneAvecFils(uint32_t ANumero) override;
  bool CelluleSelectionneeSurLigne(int32_t ARow) override {
    return FHote->ModeStatistiques() && FCellsSelection.ContientLigne(ARow);
  }
  [[nodiscard]] int32_t MargePicto(TypeSarpFontRatio ARatio) const;
  // The width a cell's pictures and drawn controls take (0 when none has a width): the hint code
  // takes it off the cell's width to tell whether its text fits.
  [[nodiscard]] int32_t LargeurElementsCellule(const TypeInfosCell& ACell);
  // The keyboard's mark on a grouping row's prefix: the arrows reached the row, which cannot be
  // selected, so it shows where the keyboard is.
  bool MarqueClavierCumul(uint32_t ANumero) override;
  // Drawn controls of the cells and titles, owned by the grid.
  TControlesCellules& Controles() { return *FControles; }
  bool SurfaceControles(TypeDrawCtrlKind AGenre, TSurfaceControles& ASurface) override;
  int TailleControle(int AClasse) override { return TailleControlePicto(static_cast<TypeSarpFontRatio>(AClasse)); }
  int MargeStd() override { return FPeintre->Metriques().MargeStd(); }
  void InvaliderGrille() override { Invalidate(); }
  // The enabled drawn control of the data cells under a point, if any.
  [[nodiscard]] TDrawControl* ControleCelluleAuPoint(int32_t AX, int32_t AY);
  // The drop-down list shared by the combo boxes of the cells, made on the first call; whether it is open.
  TAbstractAutoCloseListBox* ListeDeroulante() override;
  // A combo box of a fixed area opens its list under itself: its point, in its area's image, moved
  // to the grid's coordinates.
  void ControleInscrit(TDrawControl* AControle, TypeDrawCtrlKind AGenre) override;
  void PositionListeDeroulante(TypeDrawCtrlKind AGenre, TPoint& APoint);
  [[nodiscard]] bool ListeDeroulanteOuverte() const { return FListeDeroulante && FListeDeroulante->DroppedDown(); }
  void FermerListeDeroulante() {
    if (ListeDeroulanteOuverte()) FListeDeroulante->Hide();
  }
  // The cached HTML documents the last paint drew in the cell under a point, still the ones the
  // row provider gives for that cell (a document it has freed since is never among them).
  [[nodiscard]] std::vector<THtmlDocument*> DocumentsHtmlAuPoint(int32_t AX, int32_t AY);

  // ---- Messages in the panel's toast ----
  // A non-empty ATexte goes to the clipboard and AMessage shows in the toast; nothing otherwise.
  void CopierEtAnnoncer(const std::string& ATexte, const std::string& AMessage);
  void AfficherToast(uint8_t AGenre, const std::string& AMessage);
  // A shown toast goes; the grid is then repainted and takes the focus back.
  void MasquerToast();

  // ---- Export and measuring passes (ExportListe) ----
  // The canvas of the running pass (null outside one); while it is open every painter draws on it.
  void CreerCanvasExport(TModeExport AMode);
  void LibererCanvasExport();
  void PreparerCelluleExport(const TRect& ARect);
  void EtendreRectExport(const TRect& ARect);
  [[nodiscard]] int32_t LargeurExport() const;
  [[nodiscard]] const TImage* GraphiqueExport() const;
  [[nodiscard]] std::string TexteExport() const;
  TCanvasExportCSV* CanvasExport() const { return FCanvasExport.get(); }
  // The information of every cell of a column, one item per grid row (empty items for titles);
  // AMode 1 measures the texts and gathers pictures (statistics), otherwise texts only.
  void CollecterInfosColonne(int32_t ACol, uint8_t AMode);
  const std::vector<TypeInfosCell>& InfosCellulesColonne() const { return FInfosCellulesColonne; }
  void ViderInfosCellulesColonne() { FInfosCellulesColonne.clear(); }
  // The width column ACol needs for its content, within its bounds and margins; with AAppliquer the
  // column takes it. 0 when nothing could be measured.
  int32_t CalculerLargeurColonne(int32_t ACol, bool AAppliquer);
  // The list (ANiveau -1), the rows of one grouping level, or the selection (ASelectionSeule) as
  // lines of fields separated by ASeparateur; with AVersPressePapiers the text goes to the
  // clipboard with its message and no line is returned. A data cell that shows only a picture
  // takes the text ASurTexteImage gives (AEmetteur its sender), else AFournisseurImage's; the
  // columns left without text are listed once each in AColonnesSansTexte. Each may be absent.
  std::vector<std::string> ExporterLignes(char ASeparateur, TComponent* AEmetteur,
                                          IFournisseurTexteRemplacementImage* AFournisseurImage,
                                          const TSurAccederHintEvent& ASurTexteImage,
                                          std::vector<std::string>* AColonnesSansTexte, int32_t ANiveau,
                                          bool ASelectionSeule, bool AVersPressePapiers);
  // The grouping level of each grid row (one description per row) that a copy of one level
  // follows: the rows past its end are not copied. Filled by the copy menu.
  void DefinirInfosLignes(std::vector<TypeInfosCell> AInfos) { FInfosLignes = std::move(AInfos); }
  const std::vector<TypeInfosCell>& InfosLignes() const { return FInfosLignes; }
  // The description of a cell for an export, the statistics or the parser (ExportListe).
  void InfosCelluleUsage(const TListCoord& ACell, TypeInfosCell& AInfos, TypeInfoCellExport AUsage,
                         bool AFusions = true);
  // The text of ExporterLignes with CR LF after each line.
  [[nodiscard]] std::string TexteExportLignes(char ASeparateur, int32_t ANiveau, bool ASelectionSeule);
  bool EstPeintureSansHandle() override { return FCanvasExport != nullptr; }
  TSize AjouterTexteExportCanvas(int AX, int AY, const std::string& ATexte, TFontStyles AStyle, TColor ACouleurTexte,
                                 TColor ACouleurFond) override;
  bool EstExportCSV() override { return FCanvasExport && FCanvasExport->ModeExport() == meCSV; }

  // ---- Mouse gestures (state read by the hover feedback and the panel) ----
  TEtatGrille EtatGrille() const { return FEtatGrille; }
  // The state the cursor shows: the grid state, or in the normal state the resize zone under the
  // pointer at the last move (1 a row's edge, 2 a column's edge, 0 none).
  uint8_t EtatSurvol() const { return FEtatSurvol; }
  // The grid hosts a window of its own (an in-place editor), the shared drop-down list aside.
  [[nodiscard]] bool AvecControlesEnfants() const;
  // The panel's gestures over its own area (the statistics headers).
  void DefinirEtatGrille(TEtatGrille AEtat) { FEtatGrille = AEtat; }
  void OublierAppui() { FPointAppui = {-1, -1}; }
  // Every drawn control of the grid forgets a press it took (the end of a drag or of a release).
  void RelacherControles();
  [[nodiscard]] bool AppuiEnCours() const { return FPointAppui.X >= 0; }
  int32_t PositionRedim() const { return FPositionRedim; }
  int32_t CibleRedim() const { return FCibleRedim; }
  int32_t DestinationDeplacement() const { return FDestinationDeplacement; }
  // Dragging rows and cells (GlisserListe).
  TGlisserListe& Glisser() { return *FGlisser; }

  // ---- Animated overlay: moving dashed frames around rectangles (timer 2, every 40 ms) ----
  void DefinirRectsAnimes(const std::vector<TRect>& ARects);
  const std::vector<TRect>& RectsAnimes() const { return FRectsAnimes; }
  int32_t PhaseAnimation() const { return FPhaseAnimation; }

  // ---- Timers (type-ahead end is timer 4) ----
  bool TimerRechercheActif() const { return FTimerRecherche && FTimerRecherche->GetEnabled(); }
  // The type-ahead's reading ahead of a declared column is under way.
  [[nodiscard]] bool LectureAvanceRechercheActive() const {
    return FTimerLectureRecherche && FTimerLectureRecherche->GetEnabled();
  }

 protected:
  void Paint() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyUp(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(uint32_t& AKey) override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  void Click() override;
  void DblClick() override;
  intptr_t TouchesVoulues() const override;
  void EffacerFond(TCanvas&) override {}
  // A paint fills a bitmap of at least the grid's size, then copies it whole; one asked during a
  // paint, a request (which shows the last bitmap) or with a paint hook may show less.
  bool CouvreSonRect() const override {
    return !FPeintureEnCours && !FEnEdition && !SurEtapePeinture && Width() <= 65535 && Height() <= 65535;
  }
  void WndProc(TMessage& AMessage) override;

  virtual void DoTopLeftChanged() { FHote->DoTopLeftChanged(); }
  virtual void DoChangementNombreLignes() { FHote->DoChangementNombreLignes(); }
  virtual void DoRowCountChanged();
  virtual void DoPreTopLeftChanged(const TListCoord& AOld, const TListCoord& ANew) {
    FHote->DoPreTopLeftChanged(AOld, ANew);
  }
  virtual void DoRowHeightsChanged() { FHote->DoRowHeightsChanged(); }

 private:
  void HauteursChangees();
  friend class TPeintureListe;
  friend class TClavierListe;
  friend class TSourisListe;
  friend class TEditionListe;
  friend class TExportListe;
  friend class TGlisserListe;
  friend class TTremalinListeTestApi;

  void TopLeftDeplace(const TListCoord& AOld);
  void AppliquerZoom();
  void DelierInterfaceur();
  void DemarrerTimerRecherche();
  // After a keystroke on a column declaring its cells' kind, the rows the search did not reach yet
  // are described in blocks while the program waits for the next key, so a later text found far
  // down reads what is kept.
  void DemarrerLectureAvanceRecherche();
  void PreparerDeploiement(std::vector<uint32_t>& ANumeros, bool& AConserver, std::vector<uint32_t>& ARangs);
  void FinirDeploiement(bool ADeployer, const std::vector<uint32_t>& ANumeros, bool AConserver,
                        const std::vector<uint32_t>& ARangs);
  [[nodiscard]] bool SuiviParNumero() const;
  [[nodiscard]] bool ParReference() const;
  void DonnerSelectionAuFournisseur();
  // The selected and visible rows still show the articles they showed (no row moved).
  [[nodiscard]] bool OrdreInchange() const;
  // Notes the articles of the selection, so that it follows them when rows move.
  void NoterSelection() { MemoriserSelection(); }
  [[nodiscard]] int32_t LigneDeRang(uint32_t ARang) const { return static_cast<int32_t>(ARang) + FFixedRows - 1; }
  [[nodiscard]] uint32_t RangDeLigne(int32_t ALigne) const { return static_cast<uint32_t>(ALigne - FFixedRows + 1); }

  THoteTremalinListe* FHote;
  bool FColonneCoches = false;
  std::unique_ptr<TPeintreCellules> FPeintre;
  std::unique_ptr<TControlesCellules> FControles;
  std::unique_ptr<TAutoCloseListBoxAbstractLinker> FListeDeroulante;
  // The drawn control that took the press; it keeps the mouse until the release.
  TDrawControl* FControleAppuye = nullptr;
  std::vector<std::string> FMotsRecherche;
  int32_t FColCount = 5;
  TExtents FColWidths;
  TListCoord FCelluleCourante{1, 1};
  int32_t FDefaultColWidth = 64;
  int32_t FDefaultRowHeight = 0;
  int32_t FFixedCols = 1;
  int32_t FFixedRows = 1;
  int32_t FListLineWidth = 1;
  TListOptions FOptions = 0;
  int32_t FRowCount = 5;
  TExtents FRowHeights;
  TListCoord FTopLeft{1, 1};
  bool FInvalidationSuspendue = false;
  uint8_t FMisesAJour = 0;
  int32_t FDefaultMinColWidth = 5;
  TOruOptions FOruOptions = 0;
  bool FEnEdition = false;
  TypeEnsemble<uint32_t> FLignesSelectionnees;
  TGridCellsSelection FCellsSelection;
  uint32_t FAncreLignes = 0;
  std::unique_ptr<TColonnesListe> FColonnes;
  IPtr<xi::IInterfaceurListe> FInterfaceurListe;
  IPtr<TGestionnaireSelectionGrille> FGestionnaire;
  TSize FTailleCaractere{7, 13};
  int32_t FTaillePolice = 1;
  double FZoom = 1.0;
  double FZoomLargeur = 1.0;
  TListOruDrawInfo FDrawInfo;
  // The scrollable rows that take room and their running heights, rebuilt once when the heights,
  // the counts, the zoom or the rows the search hides have changed since (their marks below):
  // the walks over a list whose rows are mostly hidden then cost a search, not a row each.
  struct TLignesOccupees {
    uint64_t Masques = ~uint64_t{0};
    uint64_t Hauteurs = ~uint64_t{0};
    double Zoom = 0;
    int32_t Defaut = -1;
    int32_t Nombre = -1;
    int32_t Fixes = -1;
    std::vector<int32_t> Lignes;  // in order
    std::vector<int64_t> Cumul;   // Cumul[k]: the heights of Lignes[0] to Lignes[k - 1]
  };
  mutable TLignesOccupees FLignesOccupees;
  uint64_t FGenerationHauteurs = 0;  // changes with every stored row height
  const TLignesOccupees& LignesOccupees() const;
  // Painting.
  TImage FBitmapPeinture;
  std::unique_ptr<TCanvasImage> FCanvasBitmap;
  TSize FTailleCanvasBitmap;
  TCanvas* FCanvasExplicite = nullptr;
  std::unique_ptr<TCanvasExportCSV> FCanvasExport;
  std::vector<TypeInfosCell> FInfosCellulesColonne;
  std::vector<TypeInfosCell> FInfosLignes;
  bool FPeintureComplete = true;
  TColor FCouleurSelectionPeinte = clNone;  // the selection's colour at the last whole paint
  // The data changed (articles inserted, deleted or modified): the next paint describes the visible
  // rows again and draws those whose records differ from the last paint's.
  bool FChangementDonnees = false;
  bool FComparerLignes = false;
  std::shared_ptr<TTableMetaInfosCells> FMetaInfosCells = std::make_shared<TTableMetaInfosCells>();
  bool FPeintureEnCours = false;
  int32_t FPeinturesImbriquees = 0;
  int64_t FCellulesDecrites = 0;
  int64_t FCellulesDessinees = 0;
  // Cell queries and editing.
  bool FLectureCellule = false;
  bool FEnEditionCellule = false;
  TListCoord FCelluleEdition = TListCoord::Aucune();
  bool FEditionValidee = false;
  bool FEditionEnchainee = false;
  TRect FRectEdition;
  TRect FRectEditionEcran;
  // 4 during a creation walk, 16 during an edition walk, 64 when a move drag is armed.
  uint8_t FEtatSouris = 0;
  // Mouse.
  TEtatGrille FEtatGrille = egNormal;
  uint8_t FEtatSurvol = 0;
  TPoint FPointAppui{-1, -1};
  TListCoord FCelluleAppui = TListCoord::Aucune();
  int32_t FCibleRedim = -1;
  int32_t FPositionRedim = 0;
  int32_t FDecalageRedim = 0;
  int32_t FOrigineDeplacement = -1;
  int32_t FDestinationDeplacement = -1;
  TRect FRectDeplacement;
  bool FDeplacementEffectue = false;
  bool FRedimEffectue = false;
  bool FSansRelaisMouseUp = false;
  bool FSelectionColonneParTitre = false;  // the press selected a column: its release does not sort
  bool FFocusClavier = false;
  // Type-ahead search.
  std::string FTexteRecherche;
  uint64_t FGenerationDonnees = 0;
  TCacheRechercheColonne FCacheRecherche;
  int64_t FCellulesRecherchees = 0;
  int64_t FCellulesLuesRecherche = 0;
  uint8_t FEtatRecherche = 0;
  int32_t FPremiereLigneRecherche = 0;
  int32_t FDerniereLigneRecherche = 0;
  TResultatRecherche FDernierResultatRecherche;
  std::unique_ptr<TTimer> FTimerRecherche;
  std::unique_ptr<TTimer> FTimerLectureRecherche;
  // After a picture, when the program waits: the texts of the rows just past the view laid out.
  std::unique_ptr<TTimer> FTimerTextesVoisins;
  // Animated overlay.
  std::vector<TRect> FRectsAnimes;
  std::unique_ptr<TTimer> FTimerAnimation;
  int32_t FPhaseAnimation = 0;
  int32_t FDemiHauteurAnimation = 1;
  // Expansion: rank (or grid row) of a selected item -> its article.
  std::map<int32_t, uint32_t> FNumerosSelection;
  std::unique_ptr<TGlisserListe> FGlisser;
};

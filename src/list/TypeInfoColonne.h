#pragma once
// The column descriptors: every column of a list is an object that describes it (name, titles,
// widths, flags) and produces its cells. TAbstractInfoColonneBase holds the description and
// declares what the grid asks of a column (a cell, a title, a cursor, an edit), each adding nothing
// by default; TAbstractInfoColonne ties the column to the grid that owns it (measuring with the
// grid's canvas, the standard title with its buttons, the grouping questions of the painters);
// TInfoColonne is the class screens use or derive from. The column tables look columns up.
//
// A column is created by a screen and handed to the grid, which owns it from then on and calls
// LibererRessources before freeing it. The grid reaches the column's services through
// IGrilleColonne, which it implements and gives with AttacherGrille.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/I_ActionCommande.h"
#include "inputs/I_Saisies.h"
#include "list/TypesListeTremalin.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/rtl/ResourceString.h"

class TTremalinListe;
class TPeintreCellules;
class TDrawButton;
class TDrawControl;
class TVrPopupMenu;
class TAbstractInfoColonne;

RESOURCESTRING(TypeInfoColonne_RS_OuvrirParametres, "Ouvrir les paramètres");
RESOURCESTRING(TypeInfoColonne_RS_AfficherOptions, "Afficher les options");


using TGraphic = TImage;
using TCursor = int16_t;

// What a column asks of the grid that owns it. The grid implements it; a test host may too.
class IGrilleColonne {
 public:
  virtual ~IGrilleColonne() = default;
  // The canvas the grid paints and measures on.
  virtual TCanvas& CanvasGrille() = 0;
  // Dots per inch of the grid.
  virtual int PPIGrille() = 0;
  // Sets the canvas font to the list's font size with no style.
  virtual void PreparerPoliceMesure(TCanvas& ACanvas) = 0;
  // The painters of the grid (titles), null when the grid has none yet.
  virtual TPeintreCellules* Peintre() = 0;
  // The first column is the fixed check-box column of a selection list.
  virtual bool AvecColonneCoches() = 0;
  // Hides a column that became fixed.
  virtual void MasquerColonne(TAbstractInfoColonne* AColonne) = 0;
  // Column groups: whether there are any; the group rectangle of a column at a title row (widens
  // ARect, answers the group's ID or -1); look-up by ID and row; store a group back.
  virtual bool AvecGroupesColonnes() = 0;
  virtual int32_t RectGroupeColonne(const std::string& ANom, int32_t ARow, TRect& ARect) = 0;
  virtual bool ChercherGroupe(int32_t AID, int32_t ARow, TGroupeColonne& AGroupe) = 0;
  virtual void ModifierGroupe(const TGroupeColonne& AGroupe) = 0;
  // Drawn title buttons: created on the grid's canvases and kept in its drawn controls (which free
  // them on LibererControle).
  virtual TDrawButton* CreerBoutonTitre() = 0;
  virtual void LibererControle(TDrawControl* AControle) = 0;
  // The side of the grid's square pictogram of a size class.
  virtual int TailleControlePicto(TypeSarpFontRatio ARatio) = 0;
};

class TAbstractInfoColonneBase {
 public:
  TAbstractInfoColonneBase() { Initialiser(); }
  virtual ~TAbstractInfoColonneBase() = default;
  TAbstractInfoColonneBase(const TAbstractInfoColonneBase&) = delete;
  TAbstractInfoColonneBase& operator=(const TAbstractInfoColonneBase&) = delete;

  // ---- creation (each runs Initialiser first) ----
  virtual void Create(const std::string& ANom, const std::string& ATitreCourt, const std::string& ATitreLong,
                      int32_t ALargeur, const std::string& ADefaultHintCelluleTitre, bool AToujoursVisible,
                      TGraphic* AImage);
  virtual void CreateNbCar(const std::string& ANom, const std::string& ATitreCourt, const std::string& ATitreLong,
                           const std::string& ADefaultHintCelluleTitre, int32_t ANombreDefaultChar,
                           bool AToujoursVisible, TGraphic* AImage);
  virtual void CreateChaineLargeur(const std::string& ANom, const std::string& ATitreCourt,
                                   const std::string& ATitreLong, const std::string& AChaineLargeurInitialeUC,
                                   const std::string& ADefaultHintCelluleTitre, bool AToujoursVisible,
                                   TGraphic* AImage);
  virtual void CreateNom(const std::string& ANom, int32_t ALargeur, const std::string& ADefaultHintCelluleTitre);

  // ---- virtual operations (defaults add nothing) ----
  virtual void Initialiser();
  virtual TCanvas* GetCanvas() { return nullptr; }
  virtual bool GetEditable() { return FEditable; }
  virtual void SetFixed(bool AValue);
  virtual int32_t CalculerLargeur() { return 0; }
  virtual bool EstColonneRetraitCumul(uint32_t ANumero, int32_t ACol, const TypeInfoCumul& AInfosCumul) { return false; }
  virtual bool EstColonneBoutonCumul(uint32_t ANumero, int32_t ACol, const TypeInfoCumul& AInfosCumul) { return false; }
  virtual std::string HintCelluleTitre() { return FDefaultHintCelluleTitre; }
  virtual bool GetInfosCell(uint32_t ANumero, TListOruDrawState& AState, TypeInfosCell& AInfosCell) { return false; }
  // The background alternation of row ARow of the grid (article ANumero), asked before the cell's
  // colours are picked: a column answering True sets AAlternance (gdAlternate1 or gdAlternate2) and
  // the cell is filled with it. False (the default): the rows alternate by their place on screen.
  virtual bool AlternanceLigne(uint32_t ANumero, int32_t ARow, TOruDrawState& AAlternance) { return false; }
  virtual bool GetFixedInfosCell(uint32_t ANumero, TypeFixedCellKind ACellKind, int32_t AIndex,
                                 TListOruDrawState& AState, TypeInfosCell& AInfosCell) {
    return false;
  }
  virtual bool GetFixedBottomTitleInfosCell(int32_t AIndex, TListOruDrawState& AState, TypeInfosCell& AInfosCell) {
    return false;
  }
  virtual bool GetTitleInfosCellAtypique(int32_t AIndex, TListOruDrawState& AState, TypeInfosCell& AInfosCell) {
    return false;
  }
  virtual void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) {}
  virtual void DessinerCumulPersonnalise(uint32_t ANumero, const TRect& ACellRect, const TRect& ALineRect,
                                         TListOruDrawState AState, const TypeInfoCumul& AInfosCumul) {}
  virtual bool CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfosCumul, TypeInfosCell& ASpecialiserCell) {
    return true;
  }
  virtual void DessinerCelluleOverlay(int32_t ACol, int32_t ARow, const TRect& ARect, TCanvas* ACanvasOverlay,
                                      bool ASurLigneCreation, bool& ARefresh) {
    ARefresh = false;
  }
  virtual void DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) {}
  virtual void DessinerCelluleCreation(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) {}
  virtual void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                         bool& AContinuerEdition) {}
  virtual bool AppliquerProcedureEditionInfosCell(uint32_t ANumero, const TypeInfosCell& AInfosCell,
                                                  TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition) {
    return false;
  }
  virtual bool EditableAvecProcedureEdition() { return GetEditable(); }
  virtual TypeActionEdition GetActionEdition(uint32_t ANumero, int32_t ARang) { return aeDblClick; }
  virtual void DessinerFixedBottomRowTitre(int32_t ACol, int32_t ARow, const TRect& ATitleRect,
                                           TListOruDrawState AState) {}
  virtual void DessinerFixedBottomRow(int32_t ACol, int32_t ARow, const TRect& ACellRect, TListOruDrawState AState) {}
  virtual void DoubleClickFixedBottomRow(int32_t ACol, int32_t ARow) {}
  virtual std::string HintFixedBottomRow(int32_t ARow) { return {}; }
  virtual TCursor GetFixedBottomCursor(int32_t AX, int32_t AY, int32_t ACol, int32_t ARow) { return 0; }
  virtual TCursor GetFixedRightCursor(int32_t AX, int32_t AY, int32_t ACol, int32_t ARow) { return 0; }

  // ---- other operations ----
  void DefinirTitres(const std::string& ATitreCourt, const std::string& ATitreLong);
  void SetLargeurLuePersistance() { FLargeurLuePersistance = true; }
  void SetNombreDefaultChar(int32_t ANombre);
  void SetRect(const TRect& ARect) { FRect = ARect; }
  void SetIsListBreaker(bool AValue);
  // The lowest and highest Level of the statistics cells from AFrom on; -1 when none.
  bool NiveauxStatInfosCell(int32_t AFrom, int32_t& AMin, int32_t& AMax) const;
  void ParametrerImageTitre(TGraphic* AImage, TPicTextPosition APosition);
  void ParametrerSarpFontTitre(const TypeInfoChar& AInfoChar, TPicTextPosition APosition);
  void ParametrerShapeTitre(const TShapeInfos& AShapeInfos, TPicTextPosition APosition);

  [[nodiscard]] bool Fixed() const { return FFixed; }
  [[nodiscard]] bool Editable() const { return FEditable; }
  // A saved layout or the column-settings utility decides.
  void SetEditable(bool AValeur) { FEditable = AValeur; }
  [[nodiscard]] const TRect& Rect() const { return FRect; }
  [[nodiscard]] TGraphic* Image() const { return FImage; }
  [[nodiscard]] const TypeInfoChar& SarpFontTitre() const { return FSarpFontTitre; }
  [[nodiscard]] const TShapeInfos& ShapeInfosTitre() const { return FShapeInfosTitre; }
  [[nodiscard]] TPicTextPosition TitrePicTxtPosition() const { return FTitrePicTxtPosition; }
  [[nodiscard]] bool IsListBreaker() const { return FIsListBreaker; }
  [[nodiscard]] int32_t NombreDefaultChar() const { return FNombreDefaultChar; }
  [[nodiscard]] int32_t LargeurDefautDPI96() const { return FLargeurDefautDPI96; }

 protected:
  // What every creation does first: Initialiser, then the column allowed and editable, its name,
  // its titles and the hint of its title cell.
  void CommencerCreation(const std::string& ANom, const std::string& ATitreCourt, const std::string& ATitreLong,
                         const std::string& ADefaultHintCelluleTitre);

  bool FEditable = true;
  bool FFixed = false;
  TRect FRect;
  TGraphic* FImage = nullptr;  // not owned
  TypeInfoChar FSarpFontTitre;
  TShapeInfos FShapeInfosTitre;
  TPicTextPosition FTitrePicTxtPosition = ptpRightPicCenterTxt;

 public:
  bool FIsListBreaker = false;
  bool FLargeurLuePersistance = false;
  int32_t FLargeurDefautDPI96 = 0;
  std::string FDefaultHintCelluleTitre;
  int32_t FNombreDefaultChar = 0;
  int32_t NombreMinChar = 3;
  int32_t NombreMaxChar = 100;
  TypeInfosCell ChaineTypeCol;
  std::string Nom;
  // The kind every cell of the column is drawn as (dwTexte, dwNombre...), when the column knows it:
  // the type-ahead search then describes only the rows it walks through (it stops at the first
  // match) instead of every row to find the column's kind. dwDefault: not known, every cell is
  // described once. Searches find the same row either way while every cell is of that kind (a
  // cell covered by a merged cell at its left is drawn as none: a declaring column has none).
  TypeDrawCell GenreCellules = dwDefault;
  // With a declared kind (GenreCellules), the provider promises that it shows its rows in the
  // increasing order of this column's cells as type-ahead compares them: by value in a value column
  // (numbers, times, durations, dates), by parser text in a text column (the cell's text trimmed,
  // lower-cased in the user's locale and without diacritics, as CandidatParseur reads it, compared
  // UTF-16 unit by unit), the rows of a level in a tree among their siblings, and in the reverse
  // order when the list's sort direction is reversed. A search then finds where its walk would stop
  // by halving the rows, without reading those before.
  bool CellulesTriees = false;
  int32_t Largeur = 0;
  int32_t LargeurMM = 0;
  std::string ChaineLargeurInitialeUC;
  int32_t Numero = 0;
  bool Autorisee = true;
  std::string TitreCourt;
  std::string TitreLong;
  bool ToujoursVisible = false;
  TypeCellBorders Borders = KToutesBordures;
  bool TitrePersonnalise = false;
  TCtrlColors ParametresCouleursTitre;
  TFontStyles StylePolice = 0;
  bool DrawTitleLine = true;
  bool Highlighted = false;
  TypeDrawCell FStatTypeCell = dwDefault;
  std::vector<TypeInfosCell> FStatInfosCell;
  bool Selected = false;
};

class TAbstractInfoColonne : public TAbstractInfoColonneBase {
 public:
  TAbstractInfoColonne() = default;
  ~TAbstractInfoColonne() override;

  // Called by the grid when it takes the column.
  void AttacherGrille(TTremalinListe* AListe, IGrilleColonne* AGrille) {
    OruStringList = AListe;
    FGrille = AGrille;
  }
  [[nodiscard]] IGrilleColonne* Grille() const { return FGrille; }

  TCanvas* GetCanvas() override;
  void SetFixed(bool AValue) override;
  int32_t CalculerLargeur() override;
  bool EstColonneRetraitCumul(uint32_t ANumero, int32_t ACol, const TypeInfoCumul& AInfosCumul) override;
  bool EstColonneBoutonCumul(uint32_t ANumero, int32_t ACol, const TypeInfoCumul& AInfosCumul) override;
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) override;

  void DeclarerBtnTitreParametre(const std::string& AHint, TNotifyEvent AOnClick);
  void DeclarerBtnTitrePopup(TVrPopupMenu* APopupMenu, const std::string& AHint, TNotifyEvent AOnClick);
  void DeclarerBtnTitreAction(const TypeInfoChar& AInfo, const std::string& AHint, TNotifyEvent AOnClick,
                              const std::string& ATexte);
  void DessinerCelluleTitreStd(TRect& ARect, const std::string& ATitreLong, const std::string& ATitreCourt);
  // The title of a column group over ARect, with the group's buttons.
  void DessinerTitreGroupe(TRect& ARect, const TGroupeColonne& AGroupe);
  bool LargeurChaineTypeCol(int32_t& ALargeur);
  // Frees the statistics cells and hands the title buttons back to the grid.
  void LibererRessources();

  [[nodiscard]] TDrawButton* BtnTitlePopupMenu() const { return FBtnTitlePopupMenu; }
  [[nodiscard]] TDrawButton* BtnTitleParametre() const { return FBtnTitleParametre; }
  [[nodiscard]] TDrawButton* BtnTitleAction() const { return FBtnTitleAction; }

  TTremalinListe* OruStringList = nullptr;

 protected:
  // The common title routine: background, buttons, picture or texts, then buttons next to them.
  void DessinerTitreCommun(TRect& ARect, const std::string& ATitreLong, const std::string& ATitreCourt,
                           TDrawButton* APopup, TDrawButton* AAction, TDrawButton* AParametres, bool AGroupe,
                           const TCtrlColors& ACouleurs, TFontStyles AStyle, bool APersonnalise);

  TDrawButton* FBtnTitlePopupMenu = nullptr;  // owned by the grid's drawn controls
  TDrawButton* FBtnTitleParametre = nullptr;
  TDrawButton* FBtnTitleAction = nullptr;

 private:
  void DimensionnerBouton(TDrawButton* ABouton);
  IGrilleColonne* FGrille = nullptr;
};

class TInfoColonne : public TAbstractInfoColonne {
 public:
  TInfoColonne() = default;
  // The creations screens use: a descendant's CreateNom / Create are honoured.
  template <class T = TInfoColonne>
  static std::unique_ptr<T> CreerNom(const std::string& ANom, int32_t ALargeur,
                                     const std::string& ADefaultHintCelluleTitre) {
    auto c = std::make_unique<T>();
    c->CreateNom(ANom, ALargeur, ADefaultHintCelluleTitre);
    return c;
  }
  template <class T = TInfoColonne>
  static std::unique_ptr<T> Creer(const std::string& ANom, const std::string& ATitreCourt,
                                  const std::string& ATitreLong, int32_t ALargeur,
                                  const std::string& ADefaultHintCelluleTitre, bool AToujoursVisible,
                                  TGraphic* AImage = nullptr) {
    auto c = std::make_unique<T>();
    c->Create(ANom, ATitreCourt, ATitreLong, ALargeur, ADefaultHintCelluleTitre, AToujoursVisible, AImage);
    return c;
  }
};

// A list of columns, owning them or not.
class TTableInfoColonne {
 public:
  explicit TTableInfoColonne(bool AProprietaire) : FProprietaire(AProprietaire) {}
  virtual ~TTableInfoColonne();
  TTableInfoColonne(const TTableInfoColonne&) = delete;
  TTableInfoColonne& operator=(const TTableInfoColonne&) = delete;

  void Ajouter(TAbstractInfoColonne* AColonne);
  // Takes the column out (freeing it when the table owns it).
  void Supprimer(TAbstractInfoColonne* AColonne);
  void Vider();
  [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(FColonnes.size()); }
  [[nodiscard]] TAbstractInfoColonne* Item(int32_t AIndice) const { return FColonnes.at(static_cast<size_t>(AIndice)); }
  [[nodiscard]] TAbstractInfoColonne* ChercherParNom(const std::string& ANom) const;
  [[nodiscard]] TAbstractInfoColonne* ColonneParRang(int32_t ARang) const;
  [[nodiscard]] TAbstractInfoColonne* ChercherParNumero(int32_t ANumero) const;
  [[nodiscard]] bool Proprietaire() const { return FProprietaire; }

 private:
  bool FProprietaire;
  std::vector<TAbstractInfoColonne*> FColonnes;
};

// The columns in the order they were added; owns them.
class TTableInfoColonneOrdreCreation : public TTableInfoColonne {
 public:
  TTableInfoColonneOrdreCreation() : TTableInfoColonne(true) {}
};

// The columns in display order; does not own them.
class TTableInfoColonneOrdonnee : public TTableInfoColonne {
 public:
  TTableInfoColonneOrdonnee() : TTableInfoColonne(false) {}
};

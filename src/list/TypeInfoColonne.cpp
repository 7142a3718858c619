/*
 * Holds a grid column's titles, width sources and title buttons, measures its width, paints its
 * title cell and stores columns in tables. The creation methods share one reset, then each records
 * its own width source, which CalculerLargeur turns into pixels once a grid is attached. Title
 * buttons are created by the grid on first declaration and handed back by LibererRessources.
 * Painting picks the group's title or the column's own, and both end in DessinerTitreCommun, which
 * places the buttons around the text. A table deletes its columns only when it is marked as their
 * owner.
 */
#include "list/TypeInfoColonne.h"

#include <algorithm>
#include <cmath>

#include "graphics/VrDrawControls.h"
#include "list/PeintreCellules.h"
#include "platform/rtl/Assertion.h"

namespace {
constexpr TypeCodeChar KGlypheRouage = 0xF013;           // settings
constexpr TypeCodeChar KGlypheFlecheNumBas = 0xE96C;     // options
constexpr int KMargeStandard96 = 4;

int ArrondiPair(double AValeur) { return static_cast<int>(std::nearbyint(AValeur)); }
}  // namespace

// ---- TAbstractInfoColonneBase ----

void TAbstractInfoColonneBase::Initialiser() {
  // Largeur, FLargeurDefautDPI96 and ChaineLargeurInitialeUC are not reset here; the creation
  // methods set those they use.
  FEditable = true;
  FFixed = false;
  FRect = {};
  FImage = nullptr;
  FSarpFontTitre = TypeInfoChar::Empty();
  FShapeInfosTitre = TShapeInfos();
  FTitrePicTxtPosition = ptpRightPicCenterTxt;
  FIsListBreaker = false;
  FLargeurLuePersistance = false;
  FNombreDefaultChar = 0;
  NombreMinChar = 3;
  NombreMaxChar = 100;
  ChaineTypeCol = TypeInfosCell();
  Borders = KToutesBordures;
  TitrePersonnalise = false;
  ParametresCouleursTitre = TCtrlColors::CreateMulti(clNone, clNone, clNone, 0);
  StylePolice = 0;
  DrawTitleLine = true;
  FStatInfosCell.clear();
}

void TAbstractInfoColonneBase::CommencerCreation(const std::string& ANom, const std::string& ATitreCourt,
                                                 const std::string& ATitreLong,
                                                 const std::string& ADefaultHintCelluleTitre) {
  // The reset has to come first: it clears the image and the character count, which the creation
  // methods assign after this call.
  Initialiser();
  Autorisee = true;
  FEditable = true;
  Nom = ANom;
  FDefaultHintCelluleTitre = ADefaultHintCelluleTitre;
  DefinirTitres(ATitreCourt, ATitreLong);
}

void TAbstractInfoColonneBase::Create(const std::string& ANom, const std::string& ATitreCourt,
                                      const std::string& ATitreLong, int32_t ALargeur,
                                      const std::string& ADefaultHintCelluleTitre, bool AToujoursVisible,
                                      TGraphic* AImage) {
  CommencerCreation(ANom, ATitreCourt, ATitreLong, ADefaultHintCelluleTitre);
  // The same value is kept twice: Largeur is the current width, while FLargeurDefautDPI96 stays
  // the 96 ppi reference that CalculerLargeur scales.
  Largeur = ALargeur;
  FLargeurDefautDPI96 = ALargeur;
  ToujoursVisible = AToujoursVisible;
  FImage = AImage;
}

void TAbstractInfoColonneBase::CreateNbCar(const std::string& ANom, const std::string& ATitreCourt,
                                           const std::string& ATitreLong, const std::string& ADefaultHintCelluleTitre,
                                           int32_t ANombreDefaultChar, bool AToujoursVisible, TGraphic* AImage) {
  CommencerCreation(ANom, ATitreCourt, ATitreLong, ADefaultHintCelluleTitre);
  // Only the number of characters is recorded; CalculerLargeur later measures that many zeros in
  // the grid's font.
  FNombreDefaultChar = ANombreDefaultChar;
  ToujoursVisible = AToujoursVisible;
  FImage = AImage;
}

void TAbstractInfoColonneBase::CreateChaineLargeur(const std::string& ANom, const std::string& ATitreCourt,
                                                   const std::string& ATitreLong,
                                                   const std::string& AChaineLargeurInitialeUC,
                                                   const std::string& ADefaultHintCelluleTitre, bool AToujoursVisible,
                                                   TGraphic* AImage) {
  CommencerCreation(ANom, ATitreCourt, ATitreLong, ADefaultHintCelluleTitre);
  // The width stays 0 until CalculerLargeur measures the sample text, which needs a grid.
  Largeur = 0;
  FLargeurDefautDPI96 = 0;
  ChaineLargeurInitialeUC = AChaineLargeurInitialeUC;
  ToujoursVisible = AToujoursVisible;
  FImage = AImage;
}

void TAbstractInfoColonneBase::CreateNom(const std::string& ANom, int32_t ALargeur,
                                         const std::string& ADefaultHintCelluleTitre) {
  CommencerCreation(ANom, "", "", ADefaultHintCelluleTitre);
  Largeur = ALargeur;
  FLargeurDefautDPI96 = ALargeur;
}

void TAbstractInfoColonneBase::SetFixed(bool AValue) {
  FFixed = AValue;
  // One way only: releasing the column later does not make it permanently visible again.
  if (AValue) ToujoursVisible = false;
}

void TAbstractInfoColonneBase::DefinirTitres(const std::string& ATitreCourt, const std::string& ATitreLong) {
  // Each empty title borrows the other. Both lines read the arguments, not the fields, so their
  // order does not matter, and two empty titles stay empty.
  TitreCourt = ATitreCourt.empty() ? ATitreLong : ATitreCourt;
  TitreLong = ATitreLong.empty() ? ATitreCourt : ATitreLong;
}

void TAbstractInfoColonneBase::SetNombreDefaultChar(int32_t ANombre) {
  FNombreDefaultChar = ANombre;
  // Zero or less is stored without touching the other width sources. A positive count clears them,
  // because CalculerLargeur would prefer the sample text. A width read from persistence is kept as
  // it is.
  if (ANombre <= 0) return;
  FLargeurDefautDPI96 = 0;
  ChaineLargeurInitialeUC.clear();
  if (!FLargeurLuePersistance) Largeur = CalculerLargeur();
}

void TAbstractInfoColonneBase::SetIsListBreaker(bool AValue) {
  FIsListBreaker = AValue;
  // Clearing the flag later leaves DrawTitleLine off.
  if (AValue) DrawTitleLine = false;
}

// Finds the lowest and highest level from index AFrom onwards, a negative index counting as 0.
// Levels 3, 1, 2 read from index 1 give 1 and 2. With no entry left, both stay at -1 and the
// result is false.
bool TAbstractInfoColonneBase::NiveauxStatInfosCell(int32_t AFrom, int32_t& AMin, int32_t& AMax) const {
  AMin = -1;
  AMax = -1;
  for (size_t i = static_cast<size_t>(std::max(AFrom, 0)); i < FStatInfosCell.size(); ++i) {
    const int32_t l = FStatInfosCell[i].Level;
    if (AMin == -1 || l < AMin) AMin = l;
    if (AMax == -1 || l > AMax) AMax = l;
  }
  return AMin > -1;
}

void TAbstractInfoColonneBase::ParametrerImageTitre(TGraphic* AImage, TPicTextPosition APosition) {
  // Image, font glyph and shape share a single position, so the last of the three setters called
  // decides it for whichever is drawn.
  FImage = AImage;
  FTitrePicTxtPosition = APosition;
}

void TAbstractInfoColonneBase::ParametrerSarpFontTitre(const TypeInfoChar& AInfoChar, TPicTextPosition APosition) {
  FSarpFontTitre = AInfoChar;
  FTitrePicTxtPosition = APosition;
}

void TAbstractInfoColonneBase::ParametrerShapeTitre(const TShapeInfos& AShapeInfos, TPicTextPosition APosition) {
  FShapeInfosTitre = AShapeInfos;
  FTitrePicTxtPosition = APosition;
}

// ---- TAbstractInfoColonne ----

TAbstractInfoColonne::~TAbstractInfoColonne() = default;

TCanvas* TAbstractInfoColonne::GetCanvas() { return FGrille ? &FGrille->CanvasGrille() : nullptr; }

void TAbstractInfoColonne::SetFixed(bool AValue) {
  TAbstractInfoColonneBase::SetFixed(AValue);
  // Fixing a column also hides it in the grid and withdraws its authorisation; passing false
  // restores neither.
  if (!AValue) return;
  if (FGrille) FGrille->MasquerColonne(this);
  Autorisee = false;
}

// Takes the first available source: the typical cell, the sample text, the character count, then
// the fixed width. Without a grid there is no font or resolution, so the unscaled 96 ppi width is
// returned.
int32_t TAbstractInfoColonne::CalculerLargeur() {
  if (!FGrille) return FLargeurDefautDPI96;
  TCanvas& c = FGrille->CanvasGrille();
  // TextWidth depends on the canvas font, so the font must be set up before the first measurement.
  FGrille->PreparerPoliceMesure(c);
  const int ppi = FGrille->PPIGrille();
  const int marge = ArrondiPair(KMargeStandard96 * ppi / 96.0);
  auto mesure = [&](const std::string& s) { return c.TextWidth(s) + 2 * marge; };
  if (ChaineTypeCol.Initialized()) {
    // The canvas belongs to the grid and serves other drawing, so its style is put back after
    // measuring.
    const TFontStyles avant = c.Font.Style;
    c.Font.Style = ChaineTypeCol.FFontStyle;
    const int r = mesure(ChaineTypeCol.ToString(iceDefault));
    c.Font.Style = avant;
    return r;
  }
  if (ChaineLargeurInitialeUC.empty()) {
    // Ten characters at 96 ppi give the width of ten zeros plus 8 pixels, 4 on each side.
    if (FNombreDefaultChar >= 1) return mesure(std::string(static_cast<size_t>(FNombreDefaultChar), '0'));
    // A fixed width is scaled without added margins: 100 becomes 125 at 120 ppi.
    return ArrondiPair(FLargeurDefautDPI96 * ppi / 96.0);
  }
  const TFontStyles avant = c.Font.Style;
  c.Font.Style = static_cast<TFontStyles>(avant | fsBold);
  // Taking the larger of the two keeps a short title longer than the sample from being cut; both
  // are measured in bold.
  const int r = std::max(mesure(TitreCourt), mesure(ChaineLargeurInitialeUC));
  c.Font.Style = avant;
  return r;
}

// Tells whether ACol carries the button of a total row. At level 2 of 4 without a custom column,
// that is column 1. When AvecColonneCoches holds, column 0 is excluded and column L qualifies too.
// The deepest level has no button, since L must be below FLevelMax.
bool TAbstractInfoColonne::EstColonneBoutonCumul(uint32_t, int32_t ACol, const TypeInfoCumul& I) {
  if (I.DessinCumul != dcCellule && I.DessinCumul != dcCustom) return false;
  const bool coches = FGrille && FGrille->AvecColonneCoches();
  if (coches && ACol == 0) return false;
  const int32_t L = I.FLevel, Lmax = I.FLevelMax;
  if (I.CustomColIndex == -1 && L >= 1 && L < Lmax && ACol == L - 1) return true;
  return coches && L >= 1 && L < Lmax && ACol == L;
}

// Tells whether ACol is indentation in a total row. At level 3 without a custom column, columns 0
// and 1 are; with AvecColonneCoches it is columns 1 and 2, column 0 being excluded. A custom index
// of 1 or more also indents the columns before it.
bool TAbstractInfoColonne::EstColonneRetraitCumul(uint32_t, int32_t ACol, const TypeInfoCumul& I) {
  if (I.DessinCumul != dcCellule && I.DessinCumul != dcCustom) return false;
  const bool coches = FGrille && FGrille->AvecColonneCoches();
  if (coches && ACol == 0) return false;
  const int32_t L = I.FLevel, C = I.CustomColIndex;
  if (C == -1 && L >= 2 && ACol < L - 1) return true;
  if (coches && L >= 2 && ACol <= L - 1) return true;
  return C >= 1 && ACol < C;
}

void TAbstractInfoColonne::DimensionnerBouton(TDrawButton* ABouton) {
  if (!ABouton || !FGrille) return;
  // The size comes from the grid's current resolution and zoom, so declaring a button again also
  // resizes it.
  const int t = FGrille->TailleControlePicto(rMoyen);
  ABouton->FixerTaillePicto(t, t);
}

void TAbstractInfoColonne::DeclarerBtnTitreParametre(const std::string& AHint, TNotifyEvent AOnClick) {
  VR_ASSERT(FGrille);
  const std::string hint = AHint.empty() ? LoadResString(TypeInfoColonne_RS_OuvrirParametres) : AHint;
  // The glyph and the click handler are set on creation only. A later call refreshes the hint and
  // the size, and its AOnClick is ignored.
  if (!FBtnTitleParametre) {
    FBtnTitleParametre = FGrille->CreerBoutonTitre();
    FBtnTitleParametre->FixerGlyphe(KGlypheRouage, 0, 0);
    FBtnTitleParametre->SetOnClick(std::move(AOnClick));
  }
  FBtnTitleParametre->FixerHint(hint);
  DimensionnerBouton(FBtnTitleParametre);
}

void TAbstractInfoColonne::DeclarerBtnTitrePopup(TVrPopupMenu* APopupMenu, const std::string& AHint,
                                                 TNotifyEvent AOnClick) {
  VR_ASSERT(FGrille);
  const std::string hint = AHint.empty() ? LoadResString(TypeInfoColonne_RS_AfficherOptions) : AHint;
  // The menu is bound on creation as well, so a later call with another APopupMenu keeps the first
  // one.
  if (!FBtnTitlePopupMenu) {
    FBtnTitlePopupMenu = FGrille->CreerBoutonTitre();
    FBtnTitlePopupMenu->FixerGlyphe(KGlypheFlecheNumBas, 0, 0);
    FBtnTitlePopupMenu->FixerMenu(APopupMenu);
    FBtnTitlePopupMenu->SetOnClick(std::move(AOnClick));
  }
  FBtnTitlePopupMenu->FixerHint(hint);
  DimensionnerBouton(FBtnTitlePopupMenu);
}

void TAbstractInfoColonne::DeclarerBtnTitreAction(const TypeInfoChar& AInfo, const std::string& AHint,
                                                  TNotifyEvent AOnClick, const std::string& ATexte) {
  VR_ASSERT(FGrille);
  if (!FBtnTitleAction) {
    FBtnTitleAction = FGrille->CreerBoutonTitre();
    FBtnTitleAction->FixerInfoChar(AInfo, 0, 0);
    FBtnTitleAction->SetOnClick(std::move(AOnClick));
  }
  // Hint and caption follow each call, whereas AInfo and the handler count only the first time. An
  // empty hint is passed on as it is, with no default text.
  FBtnTitleAction->FixerHint(AHint);
  FBtnTitleAction->FixerCaption(ATexte);
  DimensionnerBouton(FBtnTitleAction);
}

// Measures the typical cell's bare text in the canvas's current font, without the margins that
// CalculerLargeur adds. False means there was nothing to measure, which a width of 0 alone would
// not tell.
bool TAbstractInfoColonne::LargeurChaineTypeCol(int32_t& ALargeur) {
  ALargeur = 0;
  if (!ChaineTypeCol.Initialized() || !FGrille) return false;
  TCanvas& c = FGrille->CanvasGrille();
  const TFontStyles avant = c.Font.Style;
  c.Font.Style = ChaineTypeCol.FFontStyle;
  ALargeur = c.TextWidth(ChaineTypeCol.ToString(iceDefault));
  c.Font.Style = avant;
  return true;
}

void TAbstractInfoColonne::LibererRessources() {
  FStatInfosCell.clear();
  FStatInfosCell.shrink_to_fit();
  // The pointers are cleared through their addresses, so a second call finds nothing to release
  // and a later declaration creates new buttons. Without a grid they are cleared but not handed
  // back.
  for (TDrawButton** b : {&FBtnTitlePopupMenu, &FBtnTitleParametre, &FBtnTitleAction}) {
    if (*b && FGrille) FGrille->LibererControle(*b);
    *b = nullptr;
  }
}

void TAbstractInfoColonne::DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) {
  if (FGrille && FGrille->AvecGroupesColonnes()) {
    const int32_t id = FGrille->RectGroupeColonne(Nom, ARow, ARect);
    TGroupeColonne g;
    if (id >= 0 && FGrille->ChercherGroupe(id, ARow, g)) {
      // g is a local variable, so PeintureOk reaches the grid only through ModifierGroupe.
      g.PeintureOk = true;
      FGrille->ModifierGroupe(g);
      DessinerTitreGroupe(ARect, g);
      return;
    }
  }
  // Also reached when the column belongs to no group at this row, or when the group is not found.
  DessinerCelluleTitreStd(ARect, TitreLong, TitreCourt);
}

void TAbstractInfoColonne::DessinerTitreGroupe(TRect& ARect, const TGroupeColonne& AGroupe) {
  // A group has a single title, passed as both long and short, and draws neither the column's
  // picture nor its custom colours.
  DessinerTitreCommun(ARect, AGroupe.Titre, AGroupe.Titre, AGroupe.BtnPopup, AGroupe.BtnAction, AGroupe.BtnParametres,
                      true, TCtrlColors::CreateMulti(clNone, clNone, clNone, 0), 0, false);
}

void TAbstractInfoColonne::DessinerCelluleTitreStd(TRect& ARect, const std::string& ATitreLong,
                                                   const std::string& ATitreCourt) {
  DessinerTitreCommun(ARect, ATitreLong, ATitreCourt, FBtnTitlePopupMenu, FBtnTitleAction, FBtnTitleParametre, false,
                      ParametresCouleursTitre, StylePolice, TitrePersonnalise);
}

void TAbstractInfoColonne::DessinerTitreCommun(TRect& ARect, const std::string& ATitreLong,
                                               const std::string& ATitreCourt, TDrawButton* APopup,
                                               TDrawButton* AAction, TDrawButton* AParametres, bool AGroupe,
                                               const TCtrlColors& ACouleurs, TFontStyles AStyle, bool APersonnalise) {
  TPeintreCellules* p = FGrille ? FGrille->Peintre() : nullptr;
  if (!p) return;
  const TListOruDrawState etat = EtatCellule(gdFixed);
  TPicTextPosition position = FTitrePicTxtPosition;
  TRect reste = ARect;
  const bool avecBoutons = APopup || AAction || AParametres;
  if (avecBoutons) {
    // Buttons take the outer edges, so a picture meant for an edge moves to the centre beside the
    // text.
    if (position == ptpLeftPicCenterTxt) position = ptpCenterPicRightTxt;
    else if (position == ptpRightPicCenterTxt) position = ptpCenterPicLeftTxt;
    // The background is painted over the full cell first, because the title is then drawn only in
    // what the buttons leave.
    p->DrawTitleBackground(ARect, etat, AGroupe);
    reste.Right -= p->Metriques().MargeBouton();
    auto placerADroite = [&](TDrawButton* b) {
      if (!b) return;
      const int w = b->Largeur(), h = b->Hauteur();
      // A button at least as wide as the remaining space is not placed and takes no room from the
      // title.
      if (w >= reste.Width()) return;
      const int top = reste.Top + (reste.Height() - h) / 2;
      b->FixerBornes(reste.Right - w, top, w, h);
      b->FixerVisible(true);
      reste.Right -= w;
    };
    // The first one placed is outermost. With 100 pixels left and two buttons of 20, the settings
    // button covers 80 to 100 and the menu button 60 to 80.
    placerADroite(AParametres);
    placerADroite(APopup);
    if (AAction) {
      const int w = AAction->Largeur(), h = AAction->Hauteur();
      if (w < reste.Width()) {
        // This centred place is provisional: once the title's extent is known, the button moves
        // next to it. Its width is reserved on the left meanwhile.
        const int left = reste.Left + (reste.Width() - w) / 2;
        AAction->FixerBornes(left, reste.Top + (reste.Height() - h) / 2, w, h);
        AAction->FixerVisible(true);
        reste.Left += w;
      }
    }
  }
  TRect dessine{};
  if (!AGroupe && (FImage || FSarpFontTitre.Initialized() || FShapeInfosTitre.Initialized())) {
    const TypeResultatPicto r = p->DrawTitlePicto(reste, FImage, FSarpFontTitre, FShapeInfosTitre, position,
                                                  ATitreLong, ATitreCourt, etat);
    // The union lets the buttons be set clear of both the text and the picture.
    dessine = UnionRect(r.RectTexte, r.RectPicto);
  } else if (!ATitreLong.empty() || !ATitreCourt.empty()) {
    const bool perso = APersonnalise && !AGroupe;
    dessine = p->DrawTitleExt(reste, ATitreLong, ATitreCourt, etat, AGroupe, perso ? &ACouleurs : nullptr,
                              perso ? AStyle : 0);
  } else if (!avecBoutons) {
    // With buttons the background is already painted, so only a cell with no title, picture or
    // button needs it here.
    p->DrawTitleBackground(ARect, etat, AGroupe);
  }
  if (!dessine.IsEmpty()) {
    const int marge = p->Metriques().MargeStd();
    if (AAction && AAction->Visible()) {
      const TRect b = AAction->Bornes();
      // Set just left of the title, but not beyond the cell: a title starting at 60, a width of 16
      // and a margin of 4 give 40, while a title starting at 10 gives the cell's left edge.
      const int left = std::max(dessine.Left - b.Width() - marge, ARect.Left);
      AAction->FixerBornes(left, b.Top, b.Width(), b.Height());
    }
    if (APopup && APopup->Visible()) {
      const TRect b = APopup->Bornes();
      // The menu button may only move left, towards the title. Placed at 80 with a margin of 4, it
      // goes to 74 for a title ending at 70 and stays put for one ending at 90.
      const int left = std::min(dessine.Right + marge, b.Left);
      APopup->FixerBornes(left, b.Top, b.Width(), b.Height());
    }
  }
  // The buttons are drawn over the title as a step of the paint.
  if (p->EstPeintureSansHandle()) return;
  for (TDrawButton* b : {AParametres, APopup, AAction})
    if (b && b->Visible()) b->DessinerPourHote();
}

// ---- column tables ----

TTableInfoColonne::~TTableInfoColonne() { Vider(); }

void TTableInfoColonne::Ajouter(TAbstractInfoColonne* AColonne) {
  VR_ASSERT(AColonne);
  // Duplicates are not checked. An owning table must receive each column once, since Vider deletes
  // each entry.
  FColonnes.push_back(AColonne);
}

void TTableInfoColonne::Supprimer(TAbstractInfoColonne* AColonne) {
  auto it = std::find(FColonnes.begin(), FColonnes.end(), AColonne);
  if (it == FColonnes.end()) return;
  // The entry goes before the object, so the table holds no pointer to a column being destroyed.
  // In an owning table, the caller's pointer is unusable afterwards.
  FColonnes.erase(it);
  if (FProprietaire) delete AColonne;
}

void TTableInfoColonne::Vider() {
  std::vector<TAbstractInfoColonne*> colonnes;
  // The table is already empty while the columns are destroyed, so a destructor that looks into it
  // finds nothing half deleted.
  colonnes.swap(FColonnes);
  if (FProprietaire)
    for (TAbstractInfoColonne* c : colonnes) delete c;
}

TAbstractInfoColonne* TTableInfoColonne::ChercherParNom(const std::string& ANom) const {
  // The comparison is exact, case included; if two columns share a name, the first added is
  // returned.
  for (TAbstractInfoColonne* c : FColonnes)
    if (c->Nom == ANom) return c;
  return nullptr;
}

TAbstractInfoColonne* TTableInfoColonne::ColonneParRang(int32_t ARang) const {
  // Ranks start at 1: rank 1 is the first column, and rank 0 or one above Count() gives null.
  if (ARang < 1 || ARang > Count()) return nullptr;
  return FColonnes[static_cast<size_t>(ARang - 1)];
}

// Searches by the number stored in the column, which is independent of its position in the table;
// ColonneParRang uses the position.
TAbstractInfoColonne* TTableInfoColonne::ChercherParNumero(int32_t ANumero) const {
  for (TAbstractInfoColonne* c : FColonnes)
    if (c->Numero == ANumero) return c;
  return nullptr;
}

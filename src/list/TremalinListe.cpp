#include "list/TremalinListe.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/ObjetInterfacable.h"
#include "core/ProcessusExterne.h"
#include "graphics/VrDPI.h"
#include "graphics/I_GestionCacheImages.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrDrawEdits.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/ClavierListe.h"
#include "list/ExportListe.h"
#include "list/HintsListe.h"
#include "list/InspectionListe.h"
#include "list/EditionListe.h"
#include "list/PeintureListe.h"
#include "list/ReferencesCellule.h"
#include "list/SourisListe.h"
#include "list/TypeInfoColonne.h"
#include "list/ZonesFixesListe.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Formes.h"
#include "platform/ws/SystemeFenetres.h"
#include "xi/XiObj.h"

// The grid as its provider sees it: a counted object that forwards to the grid while it lives (the
// provider may outlive the grid's binding by a moment, the grid never outlives the unbinding).
class TGestionnaireSelectionGrille : public TObjetInterfacable,
                                     public virtual xi::ISelectionManagerListe,
                                     public virtual xi::IDrawControlManager {
 public:
  explicit TGestionnaireSelectionGrille(TTremalinListe* AGrille) : TObjetInterfacable(true), FGrille(AGrille) {}
  void Detacher() { FGrille = nullptr; }
  void DefinirLignesSelectionnees(const std::vector<uint32_t>& ARangs) override {
    if (FGrille) FGrille->DefinirLignesSelectionnees(ARangs);
  }
  std::vector<uint32_t> LignesSelectionnees() override {
    return FGrille ? FGrille->LignesSelectionnees().EnTableauCopie() : std::vector<uint32_t>();
  }

 private:
  TTremalinListe* FGrille;
};

namespace {

constexpr uint8_t KMajLargeurs = 1;
constexpr uint8_t KMajHauteurs = 2;
constexpr uint8_t KMajColonnes = 4;

THoteTremalinListe& HoteParDefaut() {
  // Answers as a panel whose events are all unassigned; it has no state, so one serves every grid.
  static THoteTremalinListe* hote = new THoteTremalinListe();
  return *hote;
}

// Nearest integer, halves to even.
int32_t ArrondiPair(double AValeur) { return static_cast<int32_t>(std::nearbyint(AValeur)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and destruction

TTremalinListe::TTremalinListe(TComponent* AOwner, THoteTremalinListe* AHote)
    : TCustomControl(AOwner), FHote(AHote ? AHote : &HoteParDefaut()), FColonnes(std::make_unique<TColonnesListe>()) {
  FPeintre = std::make_unique<TPeintreCellules>(*this);
  FControles = std::make_unique<TControlesCellules>(*this);
  FGlisser = std::make_unique<TGlisserListe>(*this);
  FixedColor = CouleurFondForme();
  SetColor(CouleurFondForme());
  AppliquerPalette();
  FOruOptions = Avec(TOruOptions{0}, AvecMultiSelec);
  FOptions = Avec(Avec(Avec(Avec(Avec(TListOptions{0}, goFixedVertLine), goFixedHorzLine), goVertLine), goHorzLine),
                  goThumbTracking);
  TabStop = true;
  OuvrirAdresse = [](const std::string& AAdresse) { OuvrirUrl(AAdresse); };
  FGestionnaire = IPtr<TGestionnaireSelectionGrille>(::Creer<TGestionnaireSelectionGrille>(this));
  SetBounds(0, 0, FColCount * FDefaultColWidth, std::max(FRowCount * FDefaultRowHeight, 1));
  InitialiserTopLeft();
}

TTremalinListe::~TTremalinListe() {
  if (FTimerRecherche) FTimerRecherche->SetEnabled(false);
  if (FTimerAnimation) FTimerAnimation->SetEnabled(false);
  DelierInterfaceur();
  FGestionnaire->Detacher();
  FColonnes->Vider();
  FColCount = 0;
  FControleAppuye = nullptr;
  FControles.reset();
}

void TTremalinListe::SetHote(THoteTremalinListe* AHote) { FHote = AHote ? AHote : &HoteParDefaut(); }

void TTremalinListe::AppliquerPalette() {
  const TPaletteListe& p = FPeintre->Palette();
  CouleurFondFixe = p.FCouleurFondFixe;
  CouleurLigne = p.FCouleurLigne;
  CouleurCadreTitre = p.FCouleurCadreTitre;
  CouleurFondTitre = p.FCouleurFondTitre;
  CouleurTexteTitre = p.FCouleurTexteTitre;
  CouleurAccent = p.FCouleurAccent;
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Counts and options

void TTremalinListe::ChangerTaille(int32_t ANbColonnes, int32_t ANbLignes, bool AReconstruire) {
  const int32_t ancCol = FColCount, ancLig = FRowCount;
  if (!FInterfaceurListe && FHote->RechercheVisible()) FHote->FermerRecherche(ANbLignes == ancLig);
  struct TGardeInvalidation {
    TTremalinListe& G;
    ~TGardeInvalidation() { G.Invalidate(); }
  } garde{*this};
  FColCount = ANbColonnes;
  FRowCount = ANbLignes;
  if (FFixedCols > FColCount) FFixedCols = FColCount;
  if (FRowCount != ancLig) DoChangementNombreLignes();
  if (FFixedRows > FRowCount) FFixedRows = FRowCount;
  try {
    if (!FColWidths.empty()) MettreAJourExtent(FColWidths, FColCount, FDefaultColWidth);
    if (!FRowHeights.empty()) MettreAJourExtent(FRowHeights, FRowCount, FDefaultRowHeight);
    Invalidate();
    if (FRowCount != ancLig) DoRowCountChanged();
    if (FRowCount != ancLig || FColCount != ancCol) FHote->AjusterCellulesZonesFixes();
    if (AReconstruire && SuiviParNumero() && !FNumerosSelection.empty()) {
      std::vector<uint32_t> numeros;
      for (const auto& [cle, n] : FNumerosSelection) numeros.push_back(n);
      RestaurerSelectionNumeros(numeros);
    }
  } catch (...) {
    FColCount = ancCol;
    FRowCount = ancLig;
    if (!FColWidths.empty() && NombreEntreesExtent(FColWidths) != FColCount)
      MettreAJourExtent(FColWidths, FColCount, FDefaultColWidth);
    if (!FRowHeights.empty() && NombreEntreesExtent(FRowHeights) != FRowCount)
      MettreAJourExtent(FRowHeights, FRowCount, FDefaultRowHeight);
    throw;
  }
  // The top-left cell stays where the last cells still fill the list (a list that shrank while
  // scrolled to its end shows its last rows, not an empty area).
  if (FRowCount < ancLig || FColCount < ancCol) {
    const TListCoord ancien = FTopLeft;
    CalculerInfosDessin();
    const TListCoord max = TopLeftMax({std::max(FColCount - 1, 0), std::max(FRowCount - 1, 0)});
    FTopLeft = {std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, max.X)),
                std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, max.Y))};
    if (!(ancien == FTopLeft)) DoTopLeftChanged();
  }
}

void TTremalinListe::SetColCount(int32_t AValue) {
  if (AValue == FColCount) return;
  if (AValue == 0) {
    FFixedCols = 0;
  } else {
    if (AValue < 0) AValue = 1;
    if (AValue <= FFixedCols) FFixedCols = AValue - 1;
  }
  ChangerTaille(AValue, FRowCount, true);
}

void TTremalinListe::SetRowCount(int32_t AValue) {
  if (AValue < 1) AValue = 1;
  if (AValue == FRowCount) return;
  if (AValue < FFixedRows) FFixedRows = AValue;
  ChangerTaille(FColCount, AValue, true);
}

void TTremalinListe::SetFixedCols(int32_t AValue) {
  if (AValue == FFixedCols || AValue < 0) return;
  FFixedCols = AValue;
  if (AValue > FColCount) SetColCount(AValue);
  InitialiserTopLeft();
  Invalidate();
}

void TTremalinListe::SetFixedRows(int32_t AValue) {
  if (AValue == FFixedRows || AValue < 0) return;
  FFixedRows = AValue;
  if (AValue > FRowCount) SetRowCount(AValue);
  InitialiserTopLeft();
  Invalidate();
}

void TTremalinListe::SetLeftCol(int32_t AValue) { DeplacerTopLeft(AValue, FTopLeft.Y); }
void TTremalinListe::SetTopRow(int32_t AValue) { DeplacerTopLeft(FTopLeft.X, AValue); }

void TTremalinListe::SetListLineWidth(int32_t AValue) {
  if (AValue == FListLineWidth) return;
  FListLineWidth = AValue;
  Invalidate();
}

void TTremalinListe::SetOptions(TListOptions AValue) {
  if (AValue == FOptions) return;
  const bool avant = Dans(FOptions, goCellSelect), apres = Dans(AValue, goCellSelect);
  if (apres && !avant) ViderLignesSelectionnees();
  if (!apres && avant) FCellsSelection.Vider();
  FOptions = AValue;
  Invalidate();
}

void TTremalinListe::SetOruOptions(TOruOptions AValue) {
  if (Dans(AValue, SansSelection)) AValue = Sans(AValue, AvecMultiSelec);
  if (AValue == FOruOptions) return;
  if (Dans(AValue, AvecCreation) && !Dans(FOruOptions, AvecCreation) && FFixedRows == 0) SetFixedRows(1);
  FOruOptions = AValue;
}

// ---------------------------------------------------------------------------------------------
// Widths and heights

int32_t TTremalinListe::GetColWidths(int32_t ACol) const {
  if (!FColWidths.empty() && ACol >= 0 && ACol < FColCount && ACol < NombreEntreesExtent(FColWidths))
    return EntreeExtent(FColWidths, ACol);
  return FDefaultColWidth;
}

void TTremalinListe::SetColWidths(int32_t ACol, int32_t AWidth) {
  if (FColWidths.empty()) MettreAJourExtent(FColWidths, FColCount, FDefaultColWidth);
  if (ACol < 0 || ACol >= FColCount) throw EInvalidListOperation(LoadResString(ExtentsListe_RS_IndiceHorsLimites));
  DefinirEntreeExtent(FColWidths, ACol, std::max(AWidth, FDefaultMinColWidth));
  if (FInvalidationSuspendue) {
    FMisesAJour |= KMajLargeurs;
    return;
  }
  SynchroniserLargeursColonnes();
  Invalidate();
}

int32_t TTremalinListe::HauteurLigneDefinie(int32_t ARow) const {
  if (!FRowHeights.empty() && ARow >= 0 && ARow < FRowCount && ARow < NombreEntreesExtent(FRowHeights))
    return EntreeExtent(FRowHeights, ARow);
  return FDefaultRowHeight;
}

int32_t TTremalinListe::GetRowHeights(int32_t ARow) const {
  if (ARow >= FFixedRows && FHote->LigneMasqueeRecherche(ARow)) return 0;
  const int32_t c = AOruOption(AvecCreation) ? 1 : 0;
  const int32_t t = FFixedRows - c;
  if (ARow < t && TitresCalcules()) {
    if (t == 1) return EchelleZoom(HauteurTitreTri);
    if (t == 2 && FColonnes->AvecGroupesColonnes()) return EchelleZoom(ARow == 0 ? HauteurTitreDeuxNiveaux : HauteurTitreTri);
    if (FHote->NombreTris() > 0 && ARow == t - 1) return EchelleZoom(HauteurTitreTri);
  }
  return EchelleZoom(HauteurLigneDefinie(ARow));
}

const TTremalinListe::TLignesOccupees& TTremalinListe::LignesOccupees() const {
  TLignesOccupees& o = FLignesOccupees;
  const uint64_t masques = FHote->EtatMasquesRecherche();
  if (o.Masques == masques && o.Hauteurs == FGenerationHauteurs && o.Zoom == FZoom && o.Defaut == FDefaultRowHeight &&
      o.Nombre == FRowCount && o.Fixes == FFixedRows)
    return o;
  o.Lignes.clear();
  o.Cumul.assign(1, 0);
  // The scrollable rows' heights as GetRowHeights gives them (no title row among them), without a
  // stored height the default one, worked out once.
  const int32_t hauteurDefaut = EchelleZoom(FDefaultRowHeight);
  for (int32_t r = std::max(FFixedRows, 0); r < FRowCount; ++r) {
    if (FHote->LigneMasqueeRecherche(r)) continue;
    if (const int32_t h = FRowHeights.empty() ? hauteurDefaut : EchelleZoom(HauteurLigneDefinie(r)); h > 0) {
      o.Lignes.push_back(r);
      o.Cumul.push_back(o.Cumul.back() + h);
    }
  }
  o.Masques = masques;
  o.Hauteurs = FGenerationHauteurs;
  o.Zoom = FZoom;
  o.Defaut = FDefaultRowHeight;
  o.Nombre = FRowCount;
  o.Fixes = FFixedRows;
  return o;
}

int32_t TTremalinListe::LigneOccupeeSuivante(int32_t ARow) const {
  if (ARow < FFixedRows) return ARow;
  const TLignesOccupees& o = LignesOccupees();
  const auto p = std::lower_bound(o.Lignes.begin(), o.Lignes.end(), ARow);
  return p == o.Lignes.end() ? std::max(ARow, FRowCount) : *p;
}

int32_t TTremalinListe::LigneOccupeePrecedente(int32_t ARow) const {
  if (ARow < FFixedRows) return ARow;
  const TLignesOccupees& o = LignesOccupees();
  const auto p = std::upper_bound(o.Lignes.begin(), o.Lignes.end(), ARow);
  return p == o.Lignes.begin() ? FFixedRows - 1 : *(p - 1);
}

void TTremalinListe::SommerLignesOccupees(int32_t ADe, int32_t AA, int64_t& AHauteurs, int32_t& ANombre) const {
  AHauteurs = 0;
  ANombre = 0;
  ADe = std::max(ADe, FFixedRows);
  if (AA <= ADe) return;
  const TLignesOccupees& o = LignesOccupees();
  const auto d = std::lower_bound(o.Lignes.begin(), o.Lignes.end(), ADe);
  const auto f = std::lower_bound(d, o.Lignes.end(), AA);
  const auto i = static_cast<size_t>(d - o.Lignes.begin()), j = static_cast<size_t>(f - o.Lignes.begin());
  AHauteurs = o.Cumul[j] - o.Cumul[i];
  ANombre = static_cast<int32_t>(j - i);
}

bool TTremalinListe::TitresCalcules() const {
  if (FHote->TitresDimensionnesParPanneau()) return false;
  if (FRowHeights.empty()) return true;
  const int32_t t = FFixedRows - (AOruOption(AvecCreation) ? 1 : 0);
  const int32_t base = ScaleDPI(BaseHauteurLigne());
  for (int32_t r = 0; r < t && r < NombreEntreesExtent(FRowHeights); ++r)
    if (EntreeExtent(FRowHeights, r) != base && EntreeExtent(FRowHeights, r) != FDefaultRowHeight) return false;
  return true;
}

void TTremalinListe::SetRowHeights(int32_t ARow, int32_t AHeight) {
  if (FRowHeights.empty()) MettreAJourExtent(FRowHeights, FRowCount, FDefaultRowHeight);
  if (ARow < 0 || ARow >= FRowCount) throw EInvalidListOperation(LoadResString(ExtentsListe_RS_IndiceHorsLimites));
  DefinirEntreeExtent(FRowHeights, ARow, AHeight);
  ++FGenerationHauteurs;
  if (FInvalidationSuspendue) {
    FMisesAJour |= KMajHauteurs;
    return;
  }
  DoRowHeightsChanged();
  Invalidate();
}

void TTremalinListe::SetDefaultColWidth(int32_t AValue) {
  FColWidths.clear();
  FDefaultColWidth = std::max(AValue, FDefaultMinColWidth);
  if (FInvalidationSuspendue) {
    FMisesAJour |= KMajLargeurs;
    return;
  }
  SynchroniserLargeursColonnes();
  Invalidate();
}

void TTremalinListe::SetDefaultRowHeight(int32_t AValue) {
  FRowHeights.clear();
  FDefaultRowHeight = AValue;
  ++FGenerationHauteurs;
  if (FInvalidationSuspendue) {
    FMisesAJour |= KMajHauteurs;
    return;
  }
  DoRowHeightsChanged();
  Invalidate();
}

void TTremalinListe::SetDefaultMinColWidth(int32_t AValue) {
  if (AValue == FDefaultMinColWidth) return;
  if (FDefaultColWidth < AValue) FDefaultColWidth = AValue;
  if (FColWidths.empty()) MettreAJourExtent(FColWidths, FColCount, FDefaultColWidth);
  FDefaultMinColWidth = AValue;
  for (int32_t i = 0; i < NombreEntreesExtent(FColWidths); ++i)
    if (EntreeExtent(FColWidths, i) < AValue) DefinirEntreeExtent(FColWidths, i, AValue);
  SynchroniserLargeursColonnes();
  Invalidate();
}

void TTremalinListe::DebuterMiseAJour() {
  if (FInvalidationSuspendue) return;
  FInvalidationSuspendue = true;
  FMisesAJour = 0;
}

void TTremalinListe::TerminerMiseAJour() {
  if (!FInvalidationSuspendue) return;
  FInvalidationSuspendue = false;
  const uint8_t travail = FMisesAJour;
  FMisesAJour = 0;
  if (travail & KMajLargeurs) SynchroniserLargeursColonnes();
  if (travail & KMajHauteurs) DoRowHeightsChanged();
  if (travail & KMajColonnes) {
    MettreAJourColonnes();
    InitialiserTopLeft();
  }
  Invalidate();
}

void TTremalinListe::SynchroniserLargeursColonnes() {
  if (FInvalidationSuspendue) return;
  CalculerInfosDessin();
  for (int32_t k = 0; k < FColonnes->NombreVisibles() && k < FColCount; ++k) {
    TAbstractInfoColonne* c = FColonnes->InfoColonneVisible(k);
    const int32_t w = GetColWidths(k);
    if (c->Largeur != w) {
      c->Largeur = w;
      FHote->DoTailleColonneChangee(c->Numero);
    }
  }
  FHote->DoColWidthsChanged();
}

int TTremalinListe::PPIGrille() { return ScaleDPI(96); }

// Scaled to the screen's resolution, then zoomed.
int TTremalinListe::TaillePicto() {
  const int ppi = PPIGrille();
  return EchelleZoom(MulDiv96(BaseHauteurLigne() - MulDiv96(2, ppi), ppi));
}

int32_t TTremalinListe::MargePicto(TypeSarpFontRatio ARatio) const {
  const int32_t p = static_cast<int32_t>(ARatio) + (AjusterPolice ? 1 : 0);
  return MulDiv96(p, ScaleDPI(96));
}

int TTremalinListe::TailleControlePicto(TypeSarpFontRatio ARatio) { return TaillePicto() - 2 * MargePicto(ARatio); }

TRect TTremalinListe::RectPictoRatio(TypeSarpFontRatio ARatio) {
  const int32_t t = TailleControlePicto(ARatio);
  return {0, MargePicto(ARatio), t, MargePicto(ARatio) + t};
}

int32_t TTremalinListe::LargeurElementsCellule(const TypeInfosCell& ACell) {
  int32_t w = 0, n = 0;
  auto ajouter = [&](const TElementInfo& E) {
    ++n;
    switch (E.FKind) {
      case pkSarp:
        w += RectPictoRatio(E.FInfoChar.FRatio).Width();
        break;
      case pkShapeEF:
        w += TaillePicto();
        break;
      case pkShapeTxt:
        w += DessinerForme(GetCanvasPeinture(), E.FInfoShape.FShape, ACell.FCellRect, E.FInfoShape.Colors,
                           E.FInfoShape.FText, E.FInfoShape.FPerimetre, true, true)
                 .RectForme.Width();
        break;
      case pkPng:
        try {
          if (const TVrPngImage* i = GestionCacheImages::Image(E.FText)) w += i->Width();
        } catch (const Exception&) {
          // No image cache registered or no such image: the element takes no room.
        }
        break;
      case pkDrawCtrl:
        if (E.FDrawCtrl) w += E.FDrawCtrl->LargeurParDefaut();
        break;
      case pkEmpty:
        break;
    }
  };
  ajouter(ACell.FSingleElementInfo);
  for (const auto* liste : {&ACell.FLeftElementInfos, &ACell.FCenterElementInfos, &ACell.FRightElementInfos})
    for (const TElementInfo& e : *liste) ajouter(e);
  if (w <= 0) return 0;
  return w + n * FPeintre->Metriques().MargeBouton() + FPeintre->Metriques().MargeStd();
}

void TTremalinListe::MasquerColonne(TAbstractInfoColonne* AColonne) {
  if (AColonne) AfficherColonne(AColonne->Numero, false);
}

TDrawButton* TTremalinListe::CreerBoutonTitre() {
  return FControles->CreerBoutonGlyphe({}, 0, {}, nullptr, 0, 0, dckInnerCells);
}

void TTremalinListe::LibererControle(TDrawControl* AControle) {
  if (FControleAppuye == AControle) FControleAppuye = nullptr;
  FControles->SupprimerDrawControl(AControle);
}

bool TTremalinListe::SurfaceControles(TypeDrawCtrlKind AGenre, TSurfaceControles& ASurface) {
  if (AGenre == dckFixedBottomCells || AGenre == dckFixedRightCells) return FHote->SurfaceControlesZonesFixes(AGenre, ASurface);
  if (AGenre != dckInnerCells && AGenre != dckInnerCellsOverlay) return false;
  ASurface.Canvas = &GetCanvasPeinture();
  ASurface.CanvasSurvol = &CanvasFenetre();
  ASurface.Proprietaire = this;
  return true;
}

bool TTremalinListe::AvecControlesEnfants() const {
  for (int i = 0; i < ControlCount(); ++i)
    if (!FListeDeroulante || Controls(i) != &FListeDeroulante->Liste()) return true;
  return false;
}

void TTremalinListe::ControleInscrit(TDrawControl* AControle, TypeDrawCtrlKind AGenre) {
  const bool zoneFixe = TZonesFixesListe::EstGenreZoneFixe(AGenre);
  // Its canvas is the screen's buffer: nothing is drawn there during an export or measuring pass,
  // nor while the owner edits a cell; a column describing its cell mid-paint does not draw the
  // control either (the painter places and draws it right after).
  AControle->OnAvantDessin = [this](TDrawControl*) {
    return !EstPeintureSansHandle() && !FEnEdition && !(FPeintureEnCours && FLectureCellule);
  };
  // Nor is it moved by a column describing its cell.
  AControle->OnAvantDeplacement = [this](TDrawControl*) { return !FLectureCellule; };
  // Drawn on its own (a change of caption, of state), it is shown: over the grid's buffer, or in
  // its fixed area's image.
  AControle->OnApresDessin = [this, zoneFixe](TDrawControl*) {
    if (zoneFixe)
      FHote->RecopierZonesFixes();
    else if (!FPeintureEnCours && HandleAllocated())
      FHote->RedessinerSurvol();
  };
  AControle->OnEchelle = [this](TDrawControl*) { return FZoom; };
  // The cells' font and colour; a picture of a title takes the titles' bold font and colour.
  AControle->OnPolice = [this, zoneFixe](TDrawControl* C) {
    TCanvas* c = C->Canvas();
    if (!c) return;
    const bool titre = !zoneFixe && dynamic_cast<TCellImage*>(C) && C->Position().Y < HauteurTitres();
    PreparerPolice(*c, titre);
    c->Font.Color = titre ? CouleurTexteTitre : CouleurTexteParDefaut(true);
  };
  if (!zoneFixe) return;
  if (auto* combo = dynamic_cast<TDrawCombobox*>(AControle))
    combo->OnPlacerListe = [this, AGenre](TDrawControl*, TPoint& P) { PositionListeDeroulante(AGenre, P); };
}

void TTremalinListe::PositionListeDeroulante(TypeDrawCtrlKind AGenre, TPoint& APoint) {
  const TZonesFixesListe* z = FHote->ZonesFixes();
  if (!z || !TZonesFixesListe::EstGenreZoneFixe(AGenre)) return;
  const TPoint o = z->OrigineZone(AGenre);
  APoint.X += o.X - Left();
  APoint.Y += o.Y - Top();
}

TAbstractAutoCloseListBox* TTremalinListe::ListeDeroulante() {
  if (!FListeDeroulante) FListeDeroulante = std::make_unique<TAutoCloseListBoxAbstractLinker>(this);
  return FListeDeroulante.get();
}

std::vector<THtmlDocument*> TTremalinListe::DocumentsHtmlAuPoint(int32_t AX, int32_t AY) {
  std::vector<THtmlDocument*> documents;
  if (FPeintre->TailleCacheHtml() == 0) return documents;
  // The row provider owns the documents and may free one at any time: only what it gives now for
  // the cell under the point is touched, when the last paint drew it (its layout is current).
  CalculerInfosDessin();
  const TListCoord c = CoordDepuisPoint(AX, AY);
  if (c.X < 0 || c.Y < FFixedRows) return documents;
  std::function<void(const TypeInfosCell&)> recueillir = [&](const TypeInfosCell& ACell) {
    if (ACell.FDrawCell == dwHtml && ACell.FHtmlDoc && FPeintre->DocumentCacheDessine(ACell.FHtmlDoc) &&
        std::find(documents.begin(), documents.end(), ACell.FHtmlDoc) == documents.end())
      documents.push_back(ACell.FHtmlDoc);
    for (const TypeInfosCell& partie : ACell.FSplittedCells) recueillir(partie);
  };
  const TListCoord origine = OrigineFusion(c);
  for (const TListCoord& cellule : {c, origine}) {
    TypeInfoCumul cumul;
    TypeInfosCell description;
    if (InfosCumulCellule(cellule.X, cellule.Y, cumul, description)) recueillir(description);
    TRect r = RectCellule(cellule.X, cellule.Y);
    if (GetInfosCellule(cellule.X, cellule.Y, description, r)) recueillir(description);
    if (origine == c) break;
  }
  return documents;
}

void TTremalinListe::CopierEtAnnoncer(const std::string& ATexte, const std::string& AMessage) {
  if (ATexte.empty()) return;
  if (TSystemeFenetres* s = TSystemeFenetres::Courant()) s->EcrirePressePapiers(ATexte);
  AfficherToast(0, AMessage);
}

void TTremalinListe::AfficherToast(uint8_t AGenre, const std::string& AMessage) {
  FHote->AfficherMessage(AGenre, AMessage, KDureeMessageCopie);
}

void TTremalinListe::MasquerToast() {
  if (!FHote->MasquerMessage() || Destroying()) return;
  Invalidate();
  if (CanFocus() && !Focused()) SetFocus();
}

TDrawControl* TTremalinListe::ControleCelluleAuPoint(int32_t AX, int32_t AY) {
  for (TDrawControl* c : FControles->Controles()) {
    const TypeDrawCtrlKind g = FControles->GenreDrawControl(c);
    if ((g == dckInnerCells || g == dckInnerCellsOverlay) && c->Visible() && c->Enabled() &&
        c->ContientPoint({AX, AY}))
      return c;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Geometry

namespace {
// The window system's multiply-divide: a 64-bit product, rounded to the nearest, halves away from zero.
int32_t MulDivSysteme(int32_t AValeur, int32_t AM, int32_t AD) {
  if (AD == 0) return -1;
  const int64_t p = static_cast<int64_t>(AValeur) * AM;
  const int64_t q = (std::llabs(p) * 2 + std::llabs(AD)) / (2 * std::llabs(AD));
  return static_cast<int32_t>(((p < 0) != (AD < 0)) ? -q : q);
}
}  // namespace

void TTremalinListe::ScaleBy(int AM, int AD) {
  TCustomControl::ScaleBy(AM, AD);
  if (AM == AD || AD == 0) return;
  DebuterMiseAJour();
  try {
    if (!AOption(goRowSizing)) {
      RemettreZoom(false);
      if (!FRowHeights.empty())
        for (int32_t i = 0; i < FRowCount; ++i) SetRowHeights(i, MulDivSysteme(GetRowHeights(i), AM, AD));
      FDefaultRowHeight = MulDivSysteme(FDefaultRowHeight, AM, AD);
      HauteurTitreTri = MulDivSysteme(HauteurTitreTri, AM, AD);
      HauteurTitreDeuxNiveaux = MulDivSysteme(HauteurTitreDeuxNiveaux, AM, AD);
      LargeurSeparation = MulDivSysteme(LargeurSeparation, AM, AD);
      FMisesAJour |= KMajHauteurs;
    }
    if (AOption(goColSizing)) {
      for (int32_t k = 0; k < FColCount; ++k)
        if (auto* c = FColonnes->InfoColonneVisible(k); c && !c->FLargeurLuePersistance) SetColWidths(k, c->CalculerLargeur());
    } else {
      if (!FColWidths.empty())
        for (int32_t i = 0; i < FColCount; ++i) SetColWidths(i, MulDivSysteme(GetColWidths(i), AM, AD));
      FDefaultColWidth = MulDivSysteme(FDefaultColWidth, AM, AD);
      FMisesAJour |= KMajLargeurs;
    }
  } catch (...) {
    TerminerMiseAJour();
    throw;
  }
  TerminerMiseAJour();
}

TParametresGeometrie TTremalinListe::ParametresGeometrie() const {
  TParametresGeometrie p;
  p.ColCount = FColCount;
  p.RowCount = FRowCount;
  p.FixedCols = FFixedCols;
  p.FixedRows = FFixedRows;
  p.TopLeft = FTopLeft;
  p.Options = FOptions;
  p.ListLineWidth = FListLineWidth;
  p.LargeurControle = Width();
  p.HauteurControle = Height();
  return p;
}

void TTremalinListe::CalculerInfosDessin() { CalculerInfosDessin(Width(), Height()); }

void TTremalinListe::CalculerInfosDessin(int32_t AW, int32_t AH) {
  for (int32_t k = 0; k < FColonnes->NombreVisibles(); ++k) FColonnes->InfoColonneVisible(k)->SetRect(TRect());
  FDrawInfo = ::CalculerInfosDessin(ParametresGeometrie(), *this, AW, AH);
  // The shown columns' rectangles: fixed ones, then the visible scrollable ones.
  int32_t x = 0;
  for (int32_t c = 0; c < FFixedCols && c < FColCount; ++c) {
    if (auto* col = FColonnes->InfoColonneVisible(c)) col->SetRect({x, 0, x + GetColWidths(c), Height()});
    x += GetColWidths(c) + FDrawInfo.EffectiveHorzLineWidth;
  }
  x = FDrawInfo.FixedBoundaryX;
  for (int32_t c = FTopLeft.X; c < FColCount && c <= FDrawInfo.LastColVisible; ++c) {
    if (auto* col = FColonnes->InfoColonneVisible(c)) col->SetRect({x, 0, x + GetColWidths(c), Height()});
    x += GetColWidths(c) + FDrawInfo.EffectiveHorzLineWidth;
  }
}

TListCoord TTremalinListe::CoordDepuisPoint(int32_t AX, int32_t AY) const {
  return ::CoordDepuisPoint(ParametresGeometrie(), *this, FDrawInfo, AX, AY);
}

TRect TTremalinListe::RectCellules(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom, bool AAvecLignes,
                                   bool AClip) const {
  return ::RectCellules(ParametresGeometrie(), *this, FDrawInfo, ALeft, ATop, ARight, ABottom, AAvecLignes, AClip);
}

TRect TTremalinListe::RectCellule(int32_t ACol, int32_t ARow, bool AClip) const {
  return RectCellules(ACol, ARow, ACol, ARow, false, AClip);
}

TListCoord TTremalinListe::TopLeftMax(const TListCoord& ACell) const {
  return ::TopLeftMax(ParametresGeometrie(), *this, FDrawInfo, ACell);
}

TListCoord TTremalinListe::TaillePage() const { return ::TaillePage(ParametresGeometrie(), FDrawInfo); }

int32_t TTremalinListe::HauteurTitres() const {
  const int32_t t = FFixedRows - (AOruOption(AvecCreation) ? 1 : 0);
  int32_t h = 0;
  for (int32_t r = 0; r < t; ++r)
    if (const int32_t hr = GetRowHeights(r); hr > 0) h += hr + FDrawInfo.EffectiveVertLineWidth;
  return std::max(h - FDrawInfo.EffectiveVertLineWidth, 0);
}

void TTremalinListe::SetCelluleCourante(int32_t ACol, int32_t ARow) {
  if (ACol >= 0 && ACol < FColCount && ARow >= 0 && ARow < FRowCount) FCelluleCourante = {ACol, ARow};
}

void TTremalinListe::InitialiserTopLeft() {
  if (Destroying()) return;
  const TListCoord cible{FFixedCols, FFixedRows};
  if (FTopLeft == cible) return;
  FTopLeft = cible;
  FCelluleCourante = cible;
  DoTopLeftChanged();
}

void TTremalinListe::DeplacerTopLeft(int32_t ALeft, int32_t ATop) {
  if (FTopLeft == TListCoord{ALeft, ATop}) return;
  const TListCoord ancien = FTopLeft;
  FTopLeft = {ALeft, ATop};
  TopLeftDeplace(ancien);
}

void TTremalinListe::TopLeftDeplace(const TListCoord& AOld) {
  DoPreTopLeftChanged(AOld, FTopLeft);
  Invalidate();
  DoTopLeftChanged();
}

void TTremalinListe::RendreVisible(TListCoord ACell) {
  ACell.X = std::max(ACell.X, FFixedCols);
  ACell.Y = std::max(ACell.Y, FFixedRows);
  CalculerInfosDessin();
  const bool visibleX = ACell.X >= FTopLeft.X && ACell.X <= FDrawInfo.LastFullVisibleCol;
  const bool visibleY = ACell.Y >= FTopLeft.Y && ACell.Y <= FDrawInfo.LastFullVisibleRow;
  if (visibleX && visibleY) return;
  const TListCoord ancien = FTopLeft;
  const TListCoord max = TopLeftMax(ACell);
  if (ACell.X < FTopLeft.X)
    FTopLeft.X = ACell.X;
  else if (ACell.X > FDrawInfo.LastFullVisibleCol)
    FTopLeft.X = max.X;
  if (ACell.Y < FTopLeft.Y)
    FTopLeft.Y = ACell.Y;
  else if (ACell.Y > FDrawInfo.LastFullVisibleRow)
    FTopLeft.Y = max.Y;
  if (!(ancien == FTopLeft)) TopLeftDeplace(ancien);
}

void TTremalinListe::ChoisirCellule(int32_t ACol, int32_t ARow) {
  SetCelluleCourante(ACol, ARow);
  Click();
}

TAbstractInfoColonne* TTremalinListe::ColonneEnX(int32_t AX) const {
  for (int32_t k = 0; k < FColonnes->NombreVisibles(); ++k) {
    TAbstractInfoColonne* c = FColonnes->InfoColonneVisible(k);
    const TRect& r = c->Rect();
    if (!r.IsEmpty() && AX >= r.Left && AX <= r.Right) return c;
  }
  return nullptr;
}

TListCoord TTremalinListe::DecalerColonneLigne(const TListCoord& ACell) const {
  TListCoord p = ACell;
  if (p.X >= FFixedCols) p.X = p.X - FTopLeft.X + FFixedCols;
  if (p.Y >= FFixedRows) p.Y = p.Y - FTopLeft.Y + FFixedRows;
  return p;
}

bool TTremalinListe::ColonneALEcran(const TListOruDrawInfo& AInfo, int32_t ACol) const {
  if (ACol >= FFixedCols && ACol < FTopLeft.X) return false;
  return ACol <= AInfo.LastColVisible;
}

// ---------------------------------------------------------------------------------------------
// Zoom and fonts

bool TTremalinListe::ZoomPossible() const {
  return ZoomAutorise && !FHote->GestionExportMultiListes() && FHote->BarreVerticaleUtilisable();
}

void TTremalinListe::ZoomerDe(int32_t ADelta) {
  if (!ZoomPossible()) return;
  if (FTaillePolice == 1) RemettreZoom(false);
  const int32_t pas = std::clamp(FTaillePolice + ADelta, 1, 6);
  FHote->ActiverBoutonsZoom(pas > 1, pas < 6);
  if (pas == FTaillePolice) return;
  FTaillePolice = pas;
  AppliquerZoom();
  FHote->CalculerDisposition();
  Invalidate();
}

void TTremalinListe::RemettreZoom(bool AInvalider) {
  FHote->ActiverBoutonsZoom(false, true);
  if (FTaillePolice == 1) return;
  FTaillePolice = 1;
  MesurerCaractere();
  FZoom = 1.0;
  FZoomLargeur = 1.0;
  if (AInvalider) Invalidate();
}

int32_t TTremalinListe::TaillePoliceCellules() const {
  return DecalageTaillePolice(PasTaillePoliceCourant(), fontDefault) + FTaillePolice - 1;
}

void TTremalinListe::PreparerPolice(TCanvas& ACanvas, bool AGras) const {
  InitialiserPoliceListe(&ACanvas.Font);
  ACanvas.Font.SetSize(TaillePoliceCellules());
  ACanvas.Font.Style = AGras ? fsBold : 0;
}

void TTremalinListe::MesurerCaractere() {
  TImage image(1, 1);
  TCanvasImage c(image);
  PreparerPolice(c);
  FTailleCaractere = c.TextExtent("0");
}

void TTremalinListe::AppliquerZoom() {
  TImage image(1, 1);
  TCanvasImage c(image);
  InitialiserPoliceListe(&c.Font);
  c.Font.Style = 0;
  const TSize a = c.TextExtent("0");
  c.Font.SetSize(TaillePoliceCellules());
  const TSize b = c.TextExtent("0");
  FTailleCaractere = b;
  FZoom = a.cy > 0 ? static_cast<double>(b.cy) / a.cy : 1.0;
  FZoomLargeur = a.cx > 0 ? FZoom * b.cx / a.cx : FZoom;
}

int32_t TTremalinListe::EchelleZoom(int32_t AValeur) const { return ArrondiPair(AValeur * FZoom); }

// ---------------------------------------------------------------------------------------------
// Row provider

void TTremalinListe::DelierInterfaceur() {
  if (!FInterfaceurListe) return;
  FInterfaceurListe->SetSelectionManager(nullptr);
  FInterfaceurListe->SetDrawControlManager(nullptr);
  FInterfaceurListe->SetSurModificationArticles(nullptr);
  FInterfaceurListe->SetSurDestructionTable(nullptr);
  FInterfaceurListe = nullptr;
}

void TTremalinListe::SetInterfaceurListe(const IPtr<xi::IInterfaceurListe>& AInterfaceur) {
  DelierInterfaceur();
  FInterfaceurListe = AInterfaceur;
  if (FInterfaceurListe) {
    FInterfaceurListe->SetSurModificationArticles(
        [this](const uint32_t* ANumeros, int32_t ADernier, xi::TypeModificationArticles AGenre) {
          SurModificationArticles(ANumeros, ADernier, AGenre);
        });
    FInterfaceurListe->SetSurDestructionTable([this](xi::TCustomXi*) { DelierInterfaceur(); });
    FInterfaceurListe->SetDrawControlManager(IPtr<xi::IDrawControlManager>(FGestionnaire.get()));
    FInterfaceurListe->SetSelectionManager(IPtr<xi::ISelectionManagerListe>(FGestionnaire.get()));
    FHote->ReconstruireMenuTri();
  }
  FHote->QuitterModeStatistiques();
}

void TTremalinListe::SurModificationArticles(const uint32_t* ANumeros, int32_t ADernier,
                                             xi::TypeModificationArticles AGenre) {
  if (FHote->RechercheVisible() &&
      (AGenre == xi::maInsertion || AGenre == xi::maSuppression || AGenre == xi::maToutSupprime))
    FHote->FermerRecherche(false);
  FHote->RafraichirStatistiques();
  // The row count follows the display index; only the rows that show changed articles need a new
  // paint, and a paint only describes the visible rows.
  xi::TIndexXi* index = FInterfaceurListe ? FInterfaceurListe->GetIndexTri() : nullptr;
  if (!index) return;
  const int32_t n = FFixedRows + index->Nombre();
  if (AGenre == xi::maModification && n == FRowCount && ANumeros && OrdreInchange()) {
    // Articles modified in place: only their rows are painted again.
    for (int32_t i = 0; i <= ADernier; ++i)
      if (const int32_t r = index->RangDeNumero(ANumeros[i]); r > 0) InvaliderLigne(LigneDeRang(static_cast<uint32_t>(r)));
    return;
  }
  // Rows were inserted, deleted or re-sorted: the selection follows its articles. After a rollback
  // any article may hold other values: everything is painted again.
  FChangementDonnees = AGenre != xi::maAnnulation;
  struct TFin {
    bool& F;
    ~TFin() { F = false; }
  } fin{FChangementDonnees};
  const auto notes = FNumerosSelection;
  if (n != FRowCount) ChangerTaille(FColCount, n, false);
  if (SuiviParNumero() && !notes.empty()) {
    std::vector<uint32_t> numeros;
    for (const auto& [cle, numero] : notes) numeros.push_back(numero);
    FNumerosSelection = notes;
    RestaurerSelectionNumeros(numeros);
    MemoriserSelection();
    FHote->DoSelection();
  }
  Invalidate();
  // Modified articles whose rows moved are painted again where they now stand.
  if (AGenre == xi::maModification && ANumeros)
    for (int32_t k = 0; k <= ADernier; ++k)
      if (const int32_t r = index->RangDeNumero(ANumeros[k]); r > 0) InvaliderLigne(LigneDeRang(static_cast<uint32_t>(r)));
}

bool TTremalinListe::OrdreInchange() const {
  xi::TIndexXi* index = FInterfaceurListe->GetIndexTri();
  const int32_t decalage = FCellsSelection.Vide() ? 0 : FFixedRows - 1;  // cell notes are keyed by grid row
  for (const auto& [cle, numero] : FNumerosSelection)
    if (index->RangDeNumero(numero) + decalage != cle) return false;
  for (const auto& ligne : *FMetaInfosCells)
    for (const auto& m : ligne)
      if (m.FPositionCell.X >= 0 && m.FPositionCell.Y >= FFixedRows) {
        if (m.FNumeroArticle != NumeroArticle(m.FPositionCell.Y)) return false;
        break;
      }
  return true;
}

void TTremalinListe::DoRowCountChanged() {
  FHote->DoRowCountChanged();
  if (ParReference()) FInterfaceurListe->RestaurerSelection();
}

// ---------------------------------------------------------------------------------------------
// Cell queries

bool TTremalinListe::NumeroArticleLigne(int32_t ALigne, uint32_t& ANumero, bool AAvecArborescence) const {
  ANumero = 0;
  if (ALigne < FFixedRows || !FInterfaceurListe) return false;
  xi::TIndexXi* index = FInterfaceurListe->GetIndexTri();
  if (!index || (AAvecArborescence && !FInterfaceurListe->GetArborescence())) return false;
  const int32_t rang = ALigne - FFixedRows + 1;
  if (rang > index->Nombre()) return false;
  ANumero = index->NumeroParRang(rang);
  return ANumero > 0;
}

bool TTremalinListe::LigneAvecFils(uint32_t ANumero) {
  if (!FInterfaceurListe || !FInterfaceurListe->GetArborescence()) return true;
  return FInterfaceurListe->AFils(ANumero);
}

uint32_t TTremalinListe::NumeroArticle(int32_t ALigne) const {
  uint32_t n = 0;
  (void)NumeroArticleLigne(ALigne, n);
  return n;
}

bool TTremalinListe::InfosCumulLigne(int32_t ALigne, TypeInfoCumul& AInfos) {
  AInfos = TypeInfoCumul();
  uint32_t n = 0;
  if (!NumeroArticleLigne(ALigne, n)) return false;
  AInfos.NumeroArticle = n;
  if (!FInterfaceurListe->InfoCumul(n, AInfos)) return false;
  for (int32_t k = 0; k < FColonnes->NombreVisibles(); ++k) {
    TypeInfosCell cellule;
    if (FColonnes->InfoColonneVisible(k)->CompleterInfosCumul(n, AInfos, cellule)) break;
  }
  return true;
}

bool TTremalinListe::InfosCumulCellule(int32_t ACol, int32_t ALigne, TypeInfoCumul& AInfos, TypeInfosCell& ACellule,
                                       uint32_t ANumero) {
  AInfos = TypeInfoCumul();
  ACellule = TypeInfosCell();
  uint32_t n = ANumero;
  if (n == 0 && !NumeroArticleLigne(ALigne, n)) return false;
  TAbstractInfoColonne* col = FColonnes->InfoColonneVisible(ACol);
  if (!col) return false;
  AInfos.NumeroArticle = n;
  if (!FInterfaceurListe->InfoCumul(n, AInfos)) return false;
  if (AInfos.DessinCumul == xi::dcCellule || AInfos.DessinCumul == xi::dcCustom) {
    if (col->EstColonneBoutonCumul(n, ACol, AInfos))
      AInfos.FCelluleCumul = xi::ccPremiereCelluleDeNiveau;
    else if (col->EstColonneRetraitCumul(n, ACol, AInfos))
      AInfos.FCelluleCumul = xi::ccRepetition;
  }
  if (!col->CompleterInfosCumul(n, AInfos, ACellule)) {
    ACellule = TypeInfosCell();
    return false;
  }
  AInfos.Initialized = true;
  AInfos.NumeroArticle = n;
  return true;
}

bool TTremalinListe::GetInfosCellule(int32_t ACol, int32_t ALigne, TypeInfosCell& AInfos, TRect& ARect) {
  AInfos = TypeInfosCell();
  AInfos.DefaultsProps(ARect, TPoint{ACol, ALigne});
  uint32_t n = 0;
  TAbstractInfoColonne* col = FColonnes->InfoColonneVisible(ACol);
  if (!col || !NumeroArticleLigne(ALigne, n)) return false;
  TListOruDrawState etat = 0;
  FLectureCellule = true;
  bool r = false;
  try {
    r = col->GetInfosCell(n, etat, AInfos);
  } catch (...) {
    FLectureCellule = false;
    throw;
  }
  FLectureCellule = false;
  if (r) {
    AInfos.DefaultsProps(ARect, TPoint{ACol, ALigne});
    if (Dans(etat, gdNotEditable)) AInfos.NonEditable = true;
  }
  return r;
}

int32_t TTremalinListe::ColSpanCellule(const TListCoord& ACell) {
  TypeInfoCumul cumul;
  TypeInfosCell cellule;
  if (InfosCumulCellule(ACell.X, ACell.Y, cumul, cellule) &&
      (cumul.FLevel < cumul.FLevelMax || cumul.FCelluleCumul == xi::ccRepetition))
    return cellule.ColSpan;
  TRect r = RectCellule(ACell.X, ACell.Y);
  if (!GetInfosCellule(ACell.X, ACell.Y, cellule, r)) return 0;
  return cellule.ColSpan;
}

TListCoord TTremalinListe::OrigineFusion(const TListCoord& ACell) {
  if (!FInterfaceurListe || ACell.X < 0) return ACell;
  const int32_t debut = ACell.X < FFixedCols ? 0 : FFixedCols;
  for (int32_t c = debut; c <= ACell.X;) {
    const int32_t span = ColSpanCellule({c, ACell.Y});
    if (span > 0 && c + span - 1 >= ACell.X) return {c, ACell.Y};
    c += std::max(1, span);
  }
  return ACell;
}

TypeMetaInfosCell TTremalinListe::MetaInfosCelluleAffichee(const TListCoord& ACell) const {
  TypeMetaInfosCell r;
  TListCoord p = DecalerColonneLigne(ACell);
  auto chercher = [&](TypeMetaInfosCell& AResultat) {
    if (p.Y < 0 || p.Y >= static_cast<int32_t>(FMetaInfosCells->size())) return false;
    const auto& ligne = (*FMetaInfosCells)[static_cast<size_t>(p.Y)];
    if (p.X < 0 || p.X >= static_cast<int32_t>(ligne.size())) return false;
    AResultat = ligne[static_cast<size_t>(p.X)];
    return true;
  };
  if (!chercher(r)) return r;
  while (r.FPositionCell.X == -1) {
    --p.X;
    if (!chercher(r)) break;
  }
  return r;
}

TOruDrawState TTremalinListe::AlternanceLigne(int32_t ARow) const {
  return ((ARow - FFixedRows) % 2 == 0) ? gdAlternate1 : gdAlternate2;
}

TListOruDrawState TTremalinListe::FlagsAlternance(int32_t ARow, TListOruDrawState AEtat) const {
  return Avec(AEtat, AlternanceLigne(ARow));
}

std::string TTremalinListe::ReferenceCellule(const TListCoord& ACell) const { return ::ReferenceCellule(ACell, FFixedRows); }

std::string TTremalinListe::NumeroLigneReference(int32_t ARow) const { return ::NumeroLigneReference(ARow, FFixedRows); }

bool TTremalinListe::EstCelluleEditee(int32_t ACol, int32_t ARow) {
  if (!FEnEditionCellule || ARow != FCelluleEdition.Y) return false;
  return OrigineFusion({ACol, ARow}).X == FCelluleEdition.X;
}

// ---------------------------------------------------------------------------------------------
// Requests to the owner

bool TTremalinListe::EstLigneCreation(const TListCoord& ACell) const {
  return AOruOption(AvecCreation) && ACell.Y == FFixedRows - 1;
}

bool TTremalinListe::DemandeCreation(const TListCoord& ACell) {
  if (!EstLigneCreation(ACell)) return false;
  return FHote->DoRequeteCreation(ACell);
}

bool TTremalinListe::DemandeModification(const TListCoord& ACell) {
  return AOruOption(AvecModification) && FHote->DoRequeteModification(ACell);
}

bool TTremalinListe::DemandeSuppression(const TListCoord& ACell) {
  if (!AOruOption(AvecSuppression) || ACell.Y < FFixedRows) return false;
  if (ACell.X < FFixedCols && !AOruOption(AvecSelectionFixedCol)) return false;
  return FHote->DoRequeteSuppression(ACell);
}

bool TTremalinListe::DemandeDeplacement(const TListCoord& ACell) {
  if (!AOruOption(AvecDragDrop) || ACell.Y < FFixedRows || ACell.X < FFixedCols) return false;
  return FHote->DoRequeteDeplacement(ACell);
}

namespace {
enum class TReponseSelection { Non, Oui, DemanderHote };
}

static TReponseSelection TesterSelection(TTremalinListe& AGrille, THoteTremalinListe& AHote, const TListCoord& ACell,
                                         bool AAvecColonnesFixes) {
  if (ACell.Y < 0 || ACell.Y >= AGrille.RowCount()) return TReponseSelection::Non;
  if (AHote.ModeStatistiques()) return AGrille.GetRowHeights(ACell.Y) != 0 ? TReponseSelection::Oui : TReponseSelection::Non;
  if (AGrille.AOruOption(SansSelection) || ACell.Y < AGrille.FixedRows() || AGrille.GetRowHeights(ACell.Y) == 0)
    return TReponseSelection::Non;
  if (AAvecColonnesFixes && ACell.X < AGrille.FixedCols() && !AGrille.AOruOption(AvecSelectionFixedCol))
    return TReponseSelection::Non;
  TypeInfoCumul cumul;
  if (AGrille.InfosCumulLigne(ACell.Y, cumul))
    return cumul.AOption(xi::ocSelectionnable) ? TReponseSelection::Oui : TReponseSelection::Non;
  return TReponseSelection::DemanderHote;
}

bool TTremalinListe::EstCelluleSelectionnable(const TListCoord& ACell, bool AAvecColonnesFixes) {
  return TesterSelection(*this, *FHote, ACell, AAvecColonnesFixes) != TReponseSelection::Non;
}

bool TTremalinListe::DemandeSelection(const TListCoord& ACell, bool AAvecColonnesFixes) {
  switch (TesterSelection(*this, *FHote, ACell, AAvecColonnesFixes)) {
    case TReponseSelection::Non:
      return false;
    case TReponseSelection::Oui:
      return true;
    case TReponseSelection::DemanderHote:
      return FHote->DoRequeteSelection(ACell);
  }
  return false;
}

bool TTremalinListe::Creer() { return FHote->DoCreation(); }

void TTremalinListe::Modifier() {
  FEnEdition = true;
  struct TGarde {
    bool& F;
    ~TGarde() { F = false; }
  } garde{FEnEdition};
  FHote->DoModification();
  FEnEdition = false;
  Invalidate();
}

void TTremalinListe::Supprimer() {
  {
    FEnEdition = true;
    struct TGarde {
      bool& F;
      ~TGarde() { F = false; }
    } garde{FEnEdition};
    FHote->DoSuppression();
  }
  Invalidate();
  if (CanFocus()) SetFocus();
}

void TTremalinListe::SupprimerSelection() {
  if (FLignesSelectionnees.Nombre() == 0) return;
  if (DemandeSuppression({FFixedCols, LigneDeRang(FLignesSelectionnees.Lire(0))})) Supprimer();
}

// ---------------------------------------------------------------------------------------------
// Row selection set

bool TTremalinListe::ParReference() const { return FInterfaceurListe && FInterfaceurListe->AvecSelectionParReference(); }

bool TTremalinListe::SuiviParNumero() const {
  return FInterfaceurListe && FInterfaceurListe->GetIndexTri() && !FInterfaceurListe->AvecSelectionParReference();
}

void TTremalinListe::DonnerSelectionAuFournisseur() {
  if (ParReference()) FInterfaceurListe->DefinirSelection(FLignesSelectionnees.EnTableauCopie());
}

uint32_t TTremalinListe::LigneSelectionnee(int32_t ARang) const {
  if (ARang < 1 || ARang > FLignesSelectionnees.Nombre()) return 0;
  return FLignesSelectionnees.Lire(ARang - 1);
}

bool TTremalinListe::EstLigneSelectionnee(int32_t ARang) const {
  return ARang > 0 && FLignesSelectionnees.Contient(static_cast<uint32_t>(ARang));
}

bool TTremalinListe::AjouterLigneSelection(uint32_t ARang) {
  const int32_t y = LigneDeRang(ARang);
  if (!DemandeSelection({0, y}, false)) return false;
  const bool ajoute = FLignesSelectionnees.Ajouter(ARang);
  if (ajoute && ParReference()) FInterfaceurListe->AjouterSelection(ARang);
  if (ajoute) NoterSelection();
  SetCelluleCourante(FCelluleCourante.X, y);
  return ajoute;
}

bool TTremalinListe::RetirerLigneSelection(uint32_t ARang) {
  int32_t p = 0;
  if (!FLignesSelectionnees.ChercherPosition(ARang, p)) return false;
  (void)FLignesSelectionnees.Extraire(p);
  if (ParReference()) FInterfaceurListe->RetirerSelection(ARang);
  NoterSelection();
  return true;
}

void TTremalinListe::ViderLignesSelectionnees() {
  if (ParReference()) FInterfaceurListe->DefinirSelection({});
  FLignesSelectionnees = TypeEnsemble<uint32_t>();
  NoterSelection();
}

void TTremalinListe::DeselectionnerLignes() {
  RemplacerLignesSelectionnees({});
  FCelluleCourante.Y = FFixedRows - 1;
}

void TTremalinListe::SelectionnerLignes(const std::vector<uint32_t>& ARangs) {
  FLignesSelectionnees = TypeEnsemble<uint32_t>();
  if (ParReference()) FInterfaceurListe->DefinirSelection({});
  for (uint32_t r : ARangs)
    if (r > 0) (void)AjouterLigneSelection(r);
  DonnerSelectionAuFournisseur();
  Invalidate();
}

void TTremalinListe::RemplacerLignesSelectionnees(const std::vector<uint32_t>& ARangs) {
  std::vector<uint32_t> gardes;
  for (uint32_t r : ARangs) {
    const int32_t y = LigneDeRang(r);
    if (y >= FFixedRows && y < FRowCount && GetRowHeights(y) != 0) gardes.push_back(r);
  }
  TypeEnsemble<uint32_t> nouveau = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(gardes));
  if (nouveau.EnTableauCopie() != FLignesSelectionnees.EnTableauCopie()) {
    FLignesSelectionnees = nouveau;
    DonnerSelectionAuFournisseur();
  }
  DeselectionnerColonnes();
  FCellsSelection.Vider();
  NoterSelection();
  Invalidate();
  FHote->DoSelection();
}

void TTremalinListe::DefinirLignesSelectionnees(const std::vector<uint32_t>& ARangs) {
  FLignesSelectionnees = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(ARangs));
  NoterSelection();
}

void TTremalinListe::ToutSelectionner() {
  if (!AOruOption(AvecMultiSelec) || AOruOption(SansSelection)) return;
  FLignesSelectionnees = TypeEnsemble<uint32_t>();
  FCellsSelection.Vider();
  if (AOption(goCellSelect)) {
    FCellsSelection.Reserver(static_cast<size_t>(std::max(0, FRowCount - FFixedRows)) *
                             static_cast<size_t>(std::max(0, FColCount)));
    for (int32_t y = FFixedRows; y < FRowCount; ++y)
      for (int32_t x = 0; x < FColCount; ++x) {
        const TypeCellSelectKind k = FHote->DoSelectKind(x, y);
        if (k == ctkCol || k == ctkCell) FCellsSelection.Ajouter({x, y});
      }
  } else {
    std::vector<uint32_t> rangs;
    for (int32_t y = FFixedRows; y < FRowCount; ++y)
      if (DemandeSelection({FFixedCols, y}, true)) rangs.push_back(RangDeLigne(y));
    FLignesSelectionnees = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(rangs));
  }
  DonnerSelectionAuFournisseur();
  NoterSelection();
  Invalidate();
  FHote->DoSelection();
}

void TTremalinListe::RendreLigneSelectionVisible() {
  if (FLignesSelectionnees.Nombre() == 0) return;
  CalculerInfosDessin();
  for (uint32_t r : FLignesSelectionnees) {
    const int32_t y = LigneDeRang(r);
    if (y >= FTopLeft.Y && y <= FDrawInfo.LastFullVisibleRow) return;
  }
  RendreVisible({FTopLeft.X, LigneDeRang(FLignesSelectionnees.Lire(0))});
}

void TTremalinListe::RendreCelluleSelectionVisible() {
  if (FCellsSelection.Vide()) return;
  CalculerInfosDessin();
  for (const auto& c : FCellsSelection.Cellules())
    if (c.Y >= FTopLeft.Y && c.Y <= FDrawInfo.LastFullVisibleRow && c.X >= FTopLeft.X &&
        c.X <= FDrawInfo.LastFullVisibleCol)
      return;
  RendreVisible(FCellsSelection[0]);
}

void TTremalinListe::DefinirNombreLignes(int32_t ANombre, int32_t AMode, int32_t ALigne) {
  ChangerTaille(FColCount, FFixedRows + ANombre, true);
  if (ALigne > 0) SetTopRow(ALigne + FFixedRows - 1);
  if (AMode == 2) RendreLigneSelectionVisible();
}

void TTremalinListe::ChangerNombreLignes(int32_t ANombre, bool AReconstruire) {
  ChangerTaille(FColCount, FFixedRows + ANombre, AReconstruire);
  if (AReconstruire) RendreLigneSelectionVisible();
}

// ---------------------------------------------------------------------------------------------
// Selection of rows, cells and columns

void TTremalinListe::SelectionnerLigne(const TListCoord& ACell) {
  if (ACell.Y < FFixedRows || !DemandeSelection(ACell, true)) return;
  FAncreLignes = RangDeLigne(ACell.Y);
  RemplacerLignesSelectionnees({RangDeLigne(ACell.Y)});
  FCelluleCourante = ACell;
}

void TTremalinListe::SelectionnerPlageLignes(const TListCoord& ACell) {
  if (FLignesSelectionnees.Nombre() == 0 || ACell.Y < FFixedRows) return;
  if (FAncreLignes == 0 || !FLignesSelectionnees.Contient(FAncreLignes)) FAncreLignes = FLignesSelectionnees.Lire(0);
  const uint32_t clic = RangDeLigne(ACell.Y);
  const uint32_t de = std::min(FAncreLignes, clic), a = std::max(FAncreLignes, clic);
  std::vector<uint32_t> rangs;
  for (uint32_t r = de; r <= a; ++r)
    if (DemandeSelection({ACell.X, LigneDeRang(r)}, true)) rangs.push_back(r);
  if (rangs != FLignesSelectionnees.EnTableauCopie()) {
    FLignesSelectionnees = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(rangs));
    DonnerSelectionAuFournisseur();
    DeselectionnerColonnes();
    FCellsSelection.Vider();
    NoterSelection();
    Invalidate();
    FHote->DoRequeteSelectionBloc();
  }
}

void TTremalinListe::BasculerLigne(const TListCoord& ACell) {
  const uint32_t r = RangDeLigne(ACell.Y);
  std::vector<uint32_t> rangs = FLignesSelectionnees.EnTableauCopie();
  const auto it = std::find(rangs.begin(), rangs.end(), r);
  if (it != rangs.end()) {
    rangs.erase(it);
  } else {
    if (DemandeSelection(ACell, true)) rangs.push_back(r);
    FAncreLignes = r;
  }
  RemplacerLignesSelectionnees(rangs);
}

void TTremalinListe::SelectionnerCellule(TListCoord ACell) {
  ViderLignesSelectionnees();
  DeselectionnerColonnes();
  ACell = OrigineFusion(ACell);
  const int32_t colMin = AOruOption(AvecSelectionFixedCol) ? 0 : FFixedCols;
  if (ACell.X < colMin || ACell.Y < FFixedRows || !DemandeSelection(ACell, true)) return;
  if (FCellsSelection.Nombre() <= 1 && FCellsSelection.Contient(ACell)) {
    FCelluleCourante = ACell;
  } else {
    FCellsSelection.Definir({ACell});
    FCelluleCourante = ACell;
  }
  NoterSelection();
  Invalidate();
  FHote->DoSelection();
}

void TTremalinListe::SelectionnerPlageCellules(const TListCoord& AAncre, const TListCoord& ACell) {
  if (AAncre.X < 0 || AAncre.Y < 0 || ACell.X < 0 || ACell.Y < 0) return;
  ViderLignesSelectionnees();
  DeselectionnerColonnes();
  TGridCellsSelection resultat;
  const int32_t pasX = ACell.X >= AAncre.X ? 1 : -1, pasY = ACell.Y >= AAncre.Y ? 1 : -1;
  for (int32_t x = AAncre.X;; x += pasX) {
    for (int32_t y = AAncre.Y;; y += pasY) {
      const TListCoord c = OrigineFusion({x, y});
      if (!resultat.Contient(c) && DemandeSelection(c, true)) resultat.Ajouter(c);
      if (y == ACell.Y) break;
    }
    if (x == ACell.X) break;
  }
  if (!(resultat == FCellsSelection)) {
    FCellsSelection = resultat;
    NoterSelection();
    Invalidate();
    FHote->DoSelection();
    FHote->DoRequeteSelectionBloc();
  }
}

void TTremalinListe::SelectionnerColonne(int32_t AColonne, bool ASelectionner) {
  TAbstractInfoColonne* col = FColonnes->InfoColonneVisible(AColonne);
  const bool actuel = col && col->Selected;
  if (actuel == ASelectionner) return;
  if (!ASelectionner) {
    std::vector<TListCoord> cellules = FCellsSelection.Cellules();
    std::erase_if(cellules, [&](const TListCoord& c) { return c.X == AColonne; });
    FCellsSelection.Definir(std::move(cellules));
  } else {
    for (int32_t r = FFixedRows; r < FRowCount; ++r) FCellsSelection.Ajouter({AColonne, r});
  }
  if (col) col->Selected = ASelectionner;
}

void TTremalinListe::SelectionnerUneColonne(int32_t AColonne) {
  FCellsSelection.Vider();
  ViderLignesSelectionnees();
  DeselectionnerColonnes();
  SelectionnerColonne(AColonne, true);
  Invalidate();
  FHote->DoSelection();
}

void TTremalinListe::SelectionnerColonnes(int32_t APremiere, int32_t ADerniere) {
  ViderLignesSelectionnees();
  const int32_t de = std::min(APremiere, ADerniere), a = std::max(APremiere, ADerniere);
  for (int32_t i = 0; i < FColonnes->NombreVisibles(); ++i) SelectionnerColonne(i, i >= de && i <= a);
  Invalidate();
  FHote->DoSelection();
}

void TTremalinListe::BasculerCellulesLigne(int32_t ARow) {
  if (ARow < 0 || ARow >= FRowCount) return;
  ViderLignesSelectionnees();
  if (FCellsSelection.Contient(OrigineFusion({0, ARow}))) {
    std::vector<TListCoord> cellules = FCellsSelection.Cellules();
    std::erase_if(cellules, [&](const TListCoord& c) { return c.Y == ARow; });
    FCellsSelection.Definir(std::move(cellules));
  } else {
    // Added in place: the cost is the row's cells, whatever the selection already holds.
    for (int32_t x = 0; x < FColCount; ++x) {
      const TListCoord c = OrigineFusion({x, ARow});
      if (!FCellsSelection.Contient(c) && DemandeSelection(c, true)) FCellsSelection.Ajouter(c);
    }
  }
  NoterSelection();
  Invalidate();
  FHote->DoSelection();
}

void TTremalinListe::DeselectionnerColonnes() {
  bool une = false;
  for (int32_t i = 0; i < FColonnes->NombreVisibles(); ++i)
    if (auto* c = FColonnes->InfoColonneVisible(i); c->Selected) {
      c->Selected = false;
      une = true;
    }
  if (une) FCellsSelection.Vider();
}

bool TTremalinListe::SelectionnerSurClic(const TListCoord& ACell, TShiftState AShift) {
  const int32_t colMin = AOruOption(AvecSelectionFixedCol) ? 0 : FFixedCols;
  SetCelluleCourante(ACell.X, ACell.Y);
  if (ACell.X < colMin || ACell.Y < FFixedRows) return false;
  const bool shift = (AShift & ssShift) != 0, ctrl = (AShift & ssCtrl) != 0;
  const bool multi = AOruOption(AvecMultiSelec), dragMulti = AOruOption(AvecDragMulti);
  if (AOption(goCellSelect)) {
    const TListCoord c = OrigineFusion(ACell);
    if (multi && shift) {
      if (FCellsSelection.Vide())
        SelectionnerCellule(ACell);
      else
        SelectionnerPlageCellules(FCellsSelection[0], ACell);
    } else if (multi && ctrl) {
      if (!FCellsSelection.Retirer(c) && DemandeSelection(c, true)) FCellsSelection.Ajouter(c);
      ViderLignesSelectionnees();
      NoterSelection();
      Invalidate();
      FHote->DoSelection();
    } else if (multi && dragMulti && FCellsSelection.Contient(c)) {
      // The multiple selection stays, ready to be dragged.
    } else if (!multi && ctrl) {
      FCellsSelection.Vider();
      Invalidate();
      FHote->DoSelection();
    } else {
      SelectionnerCellule(ACell);
    }
    return true;
  }
  const bool selectionnee = FLignesSelectionnees.Contient(RangDeLigne(ACell.Y));
  if (shift && multi)
    SelectionnerPlageLignes(ACell);
  else if (ctrl && (multi || selectionnee))
    BasculerLigne(ACell);
  else if (dragMulti && selectionnee) {
  } else
    SelectionnerLigne(ACell);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Expanding groups with the selection kept

void TTremalinListe::MemoriserSelection() {
  if (!FInterfaceurListe || !FInterfaceurListe->GetIndexTri()) return;
  FNumerosSelection.clear();
  if (FInterfaceurListe->AvecSelectionParReference()) return;
  xi::TIndexXi* index = FInterfaceurListe->GetIndexTri();
  for (uint32_t r : FLignesSelectionnees)
    if (const uint32_t n = index->NumeroParRang(static_cast<int32_t>(r)); n != 0)
      FNumerosSelection[static_cast<int32_t>(r)] = n;
  for (const auto& c : FCellsSelection.Cellules()) {
    const uint32_t n = index->NumeroParRang(c.Y - FFixedRows + 1);
    if (n != 0 && !FNumerosSelection.contains(c.Y)) FNumerosSelection[c.Y] = n;
  }
}

void TTremalinListe::RestaurerSelectionNumeros(const std::vector<uint32_t>& ANumeros) {
  if (ANumeros.empty() || !SuiviParNumero()) return;
  xi::TIndexXi* index = FInterfaceurListe->GetIndexTri();
  if (FCellsSelection.Vide()) {
    std::vector<uint32_t> rangs;
    for (uint32_t n : ANumeros) {
      const int32_t r = index->RangDeNumero(n);
      if (r > 0 && DemandeSelection({0, LigneDeRang(static_cast<uint32_t>(r))}, false))
        rangs.push_back(static_cast<uint32_t>(r));
    }
    FLignesSelectionnees = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(rangs));
    NoterSelection();
    return;
  }
  if (FNumerosSelection.empty()) return;
  const TypeEnsemble<uint32_t> s = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(ANumeros));
  std::vector<TListCoord> cellules = FCellsSelection.Cellules();
  for (int32_t i = static_cast<int32_t>(cellules.size()) - 1; i >= 0; --i) {
    TListCoord& c = cellules[static_cast<size_t>(i)];
    const auto it = FNumerosSelection.find(c.Y);
    bool garder = false;
    if (it != FNumerosSelection.end() && s.Contient(it->second)) {
      const TListCoord deplacee{c.X, index->RangDeNumero(it->second) + FFixedRows - 1};
      if (deplacee.Y >= FFixedRows && DemandeSelection(deplacee, false)) {
        c = deplacee;
        garder = true;
      }
    }
    if (!garder) cellules.erase(cellules.begin() + i);
  }
  FCellsSelection.Definir(std::move(cellules));
  FNumerosSelection.clear();
  NoterSelection();
}

void TTremalinListe::PreparerDeploiement(std::vector<uint32_t>& ANumeros, bool& AConserver,
                                         std::vector<uint32_t>& ARangs) {
  MemoriserSelection();
  ANumeros.clear();
  for (const auto& [cle, n] : FNumerosSelection) ANumeros.push_back(n);
  AConserver = false;
  ARangs = FLignesSelectionnees.EnTableauCopie();
}

void TTremalinListe::FinirDeploiement(bool ADeployer, const std::vector<uint32_t>& ANumeros, bool AConserver,
                                      const std::vector<uint32_t>& ARangs) {
  // The numbers noted are applied below, not by the resize.
  const auto notes = std::move(FNumerosSelection);
  FNumerosSelection.clear();
  ChangerTaille(FColCount, FFixedRows + FInterfaceurListe->GetIndexTri()->Nombre(), false);
  FHote->MettreAJour();
  FNumerosSelection = notes;
  if (AConserver) {
    if (ParReference()) FInterfaceurListe->DefinirSelection(ARangs);
    FLignesSelectionnees = TypeEnsemble<uint32_t>::Creer(std::span<const uint32_t>(ARangs));
    NoterSelection();
  } else {
    RestaurerSelectionNumeros(ANumeros);
  }
  Invalidate();
  FHote->DoDeploiement(ADeployer);
}

bool TTremalinListe::DeployerLigne(const TypeInfoCumul& ACumul, bool ADeployer) {
  if (ACumul.FEstDeploye == ADeployer) return false;
  if (!ACumul.EstDeployable() || FHote->RechercheVisible() || !FInterfaceurListe) return false;
  std::vector<uint32_t> numeros, rangs;
  bool conserver = false;
  PreparerDeploiement(numeros, conserver, rangs);
  if (!FInterfaceurListe->Deployer(ACumul.NumeroArticle, ADeployer, conserver, rangs)) return false;
  FinirDeploiement(ADeployer, numeros, conserver, rangs);
  return true;
}

void TTremalinListe::ToutDeployer(bool ADeployer) {
  if (!FInterfaceurListe || !FInterfaceurListe->GetIndexTri() || FHote->RechercheVisible()) return;
  std::vector<uint32_t> numeros, rangs;
  bool conserver = false;
  PreparerDeploiement(numeros, conserver, rangs);
  if (FInterfaceurListe->DeployerTout(ADeployer, conserver, rangs)) FinirDeploiement(ADeployer, numeros, conserver, rangs);
}

bool TTremalinListe::DeployerNiveau(int32_t ANiveau) {
  if (ANiveau == NombreNiveaux) {
    ToutDeployer(true);
    return true;
  }
  ToutDeployer(false);
  bool r = false;
  if (ANiveau > 1 && FInterfaceurListe && FInterfaceurListe->GetIndexTri()) {
    if (!FHote->RechercheVisible()) {
      TypeEnsemble<uint32_t> a;
      const std::vector<uint32_t> premiers = FInterfaceurListe->Fils(0, true, false);
      for (uint32_t n : premiers) a.Ajouter(n);
      // Depth first: the articles of levels 1 to ANiveau - 1.
      std::function<void(const std::vector<uint32_t>&, int32_t)> parcourir = [&](const std::vector<uint32_t>& S,
                                                                                int32_t ANiveauCourant) {
        if (ANiveauCourant >= ANiveau) return;
        std::vector<uint32_t> tries = S;
        std::sort(tries.begin(), tries.end());
        for (uint32_t n : tries) {
          const std::vector<uint32_t> enfants = FInterfaceurListe->Fils(n, true, false);
          for (uint32_t e : enfants) a.Ajouter(e);
          parcourir(enfants, ANiveauCourant + 1);
        }
      };
      parcourir(premiers, 2);
      bool conserver = true;
      std::vector<uint32_t> resultat;
      r = FInterfaceurListe->DeployerNumeros(a.EnTableauCopie(), true, conserver, resultat);
    }
    DefinirNombreLignes(FInterfaceurListe->GetIndexTri()->Nombre(), 1, 0);
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Type-ahead search

void TTremalinListe::ArreterRecherche() {
  FDernierResultatRecherche = TResultatRecherche();
  if (!FTexteRecherche.empty()) {
    FTexteRecherche.clear();
    if (FEtatRecherche != 0) {
      if (FTimerRecherche) FTimerRecherche->SetEnabled(false);
      Invalidate();
    }
  }
  FEtatRecherche = 0;
}

void TTremalinListe::DemarrerTimerRecherche() {
  if (!FTimerRecherche) {
    FTimerRecherche = std::make_unique<TTimer>();
    FTimerRecherche->OnTimer = [this] {
      FTimerRecherche->SetEnabled(false);
      ArreterRecherche();
      Invalidate();
    };
  }
  FTimerRecherche->SetEnabled(false);
  // Counted in characters, not in UTF-8 bytes: "éé" waits as long as "ee".
  FTimerRecherche->SetInterval(1000 + 300 * std::min<uint32_t>(5, static_cast<uint32_t>(LongueurUtf16(FTexteRecherche))));
  FTimerRecherche->SetEnabled(true);
}

void TTremalinListe::DefinirRectsAnimes(const std::vector<TRect>& ARects) {
  if (!FRectsAnimes.empty()) {
    if (FTimerAnimation) FTimerAnimation->SetEnabled(false);
    if (ARects.empty()) Invalidate();
    FRectsAnimes.clear();
  }
  FRectsAnimes = ARects;
  if (FRectsAnimes.empty()) return;
  if (!FTimerAnimation) {
    FTimerAnimation = std::make_unique<TTimer>();
    FTimerAnimation->SetInterval(40);
    FTimerAnimation->OnTimer = [this] {
      if (FPeintureEnCours || FEnEdition || FEtatGrille != egNormal) return;
      FPhaseAnimation = (FPhaseAnimation + 1) % std::max(2 * FDemiHauteurAnimation, 1);
      TPeintureListe(*this).DessinerRectsAnimes(CanvasFenetre());
    };
  }
  FDemiHauteurAnimation = std::max(FTailleCaractere.cy / 2, 1);
  FTimerAnimation->SetEnabled(false);
  FTimerAnimation->SetEnabled(true);
  Invalidate();
}

bool TTremalinListe::LigneSuivante(TListCoord& ACell) {
  const int32_t origine = ACell.Y;
  for (int32_t y = ACell.Y + 1; y < FRowCount; ++y)
    if (DemandeSelection({ACell.X, y}, false) && GetRowHeights(y) != 0) {
      ACell.Y = y;
      return true;
    }
  ACell.Y = origine;
  return false;
}

bool TTremalinListe::LignePrecedente(TListCoord& ACell) {
  const int32_t origine = ACell.Y;
  for (int32_t y = ACell.Y - 1; y >= FFixedRows; --y)
    if (DemandeSelection({ACell.X, y}, false) && GetRowHeights(y) != 0) {
      ACell.Y = y;
      return true;
    }
  ACell.Y = origine;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Columns

int32_t TTremalinListe::AjouterInfoColonne(TAbstractInfoColonne* AInfoCol) {
  VR_ASSERT(AInfoCol != nullptr);
  AInfoCol->AttacherGrille(this, this);
  const int32_t n = FColonnes->Ajouter(std::unique_ptr<TAbstractInfoColonne>(AInfoCol));
  if (!AInfoCol->FLargeurLuePersistance) AInfoCol->Largeur = AInfoCol->CalculerLargeur();
  MettreAJourColonnes();
  return n;
}

void TTremalinListe::ViderInfoColonnes() {
  FColonnes->Vider();
  FColCount = 0;
  InitialiserTopLeft();
}

void TTremalinListe::MettreAJourColonnes() {
  SetColCount(FColonnes->NombreVisibles());
  const bool entree = !FInvalidationSuspendue;
  if (entree)
    DebuterMiseAJour();
  else
    FMisesAJour |= KMajColonnes;
  for (int32_t k = 0; k < FColCount; ++k) SetColWidths(k, FColonnes->InfoColonneVisible(k)->Largeur);
  if (entree) {
    FMisesAJour |= KMajLargeurs;
    TerminerMiseAJour();
  }
}

void TTremalinListe::AfficherColonne(int32_t ANumero, bool AVisible) {
  if (FColonnes->ChangerVisibilite(FColonnes->GetInfoColonne(ANumero), AVisible)) MettreAJourColonnes();
  if (!AVisible) FHote->RafraichirCurseursTri();
}

void TTremalinListe::SetColonneVisible(const std::string& ANom, bool AVisible) {
  if (const auto* c = FColonnes->InfoColonneParNom(ANom)) AfficherColonne(c->Numero, AVisible);
}

void TTremalinListe::DeplacerColonneNumero(int32_t ANumero, int32_t ARang) {
  auto* c = FColonnes->GetInfoColonne(ANumero);
  if (ARang < 1 || !c) return;
  const int32_t cible = std::min(ARang - 1, FColonnes->NombreColonnes() - 1);
  if (FColonnes->DeplacerDansOrdre(c, cible)) MettreAJourColonnes();
}

void TTremalinListe::DeplacerColonne(const std::string& ANom, int32_t ARang) {
  const int32_t n = FColonnes->NumeroColonne(ANom);
  if (n > 0) DeplacerColonneNumero(n, ARang);
}

void TTremalinListe::DefinirOrdreColonnes(const std::vector<int32_t>& ANumeros, const std::vector<bool>& AVisibles) {
  if (FColonnes->DefinirOrdre(ANumeros, AVisibles)) SetColCount(FColonnes->NombreVisibles());
}

void TTremalinListe::DefinirLargeurColonne(const std::string& ANom, int32_t ALargeur) {
  auto* c = FColonnes->InfoColonneParNom(ANom);
  if (!c) return;
  c->Largeur = ALargeur;
  const int32_t k = FColonnes->IndiceVisible(c);
  if (k >= 0 && k < FColCount) SetColWidths(k, ALargeur);
}

TAbstractInfoColonne* TTremalinListe::InfoColonneVisible(int32_t AIndice) const {
  return FColonnes->InfoColonneVisible(AIndice);
}

void TTremalinListe::RetablirLargeursParDefaut() {
  const bool entree = !FInvalidationSuspendue;
  DebuterMiseAJour();
  for (int32_t k = 0; k < FColCount; ++k)
    if (auto* c = FColonnes->InfoColonneVisible(k)) SetColWidths(k, c->CalculerLargeur());
  if (entree) {
    FMisesAJour |= KMajLargeurs;
    TerminerMiseAJour();
  }
}

int32_t TTremalinListe::LargeurColonneNumero(int32_t ANumero) const {
  if (const auto* c = FColonnes->GetInfoColonne(ANumero)) return c->Largeur;
  return GetColWidths(ANumero - 1);
}

int32_t TTremalinListe::LargeurColonne(const std::string& ANom) const {
  if (const auto* c = FColonnes->InfoColonneParNom(ANom)) return c->Largeur;
  return GetColWidths(0);
}

int32_t TTremalinListe::BornerLargeurColonne(int32_t AIndice, int32_t ALargeur) {
  MesurerCaractere();
  const int32_t cx = FTailleCaractere.cx;
  const int32_t m = FPeintre->Metriques().MargeStd(), b = FPeintre->Metriques().MargeBouton();
  int32_t min = 3 * cx, max = 100 * cx;
  if (TAbstractInfoColonne* c = FColonnes->InfoColonneVisible(AIndice)) {
    int32_t w = 0;
    if (c->LargeurChaineTypeCol(w)) {
      min = w + 2 * m;
      max = 2 * w;
    } else {
      min = c->NombreMinChar * cx + 2 * m;
      max = c->NombreMaxChar * cx + 2 * m;
    }
    int32_t e = 0;
    for (TDrawButton* bouton : {c->BtnTitlePopupMenu(), c->BtnTitleParametre(), c->BtnTitleAction()})
      if (bouton) e += bouton->LargeurParDefaut() + b;
    if (c->Image())
      e += c->Image()->Width() + b;
    else if (c->SarpFontTitre().FCodeChar != 0)
      e += cx + b;
    if (e > 0) {
      min = std::max(min, e + b);
      max = std::max(max, e + b);
    }
  }
  if (ALargeur < min) return min;
  if (ALargeur > max) return max;
  return ALargeur;
}

int32_t TTremalinListe::PositionColonneX(const std::string& ANom) const {
  const int32_t l = ::CalculerInfosFixes(ParametresGeometrie(), *this, 0).EffectiveHorzLineWidth;
  int32_t x = l;
  for (int32_t k = 0; k < FColCount; ++k) {
    const auto* c = FColonnes->InfoColonneVisible(k);
    if (c && c->Nom == ANom) break;
    x += GetColWidths(k) + l;
  }
  return x;
}

int32_t TTremalinListe::AjouterColonneAuGroupe(const std::string& ANomColonne, int32_t AID, int32_t ARow,
                                              const std::string& ATitre) {
  bool change = false;
  const int32_t r = FColonnes->AjouterColonneAuGroupe(ANomColonne, AID, ARow, ATitre, change);
  if (change) MettreAJourColonnes();
  return r;
}

std::string TTremalinListe::NomColonneAuPoint(int32_t AX) const {
  if (AX < 0 || FColonnes->NombreVisibles() == 0) return {};
  const int32_t l = ::CalculerInfosFixes(ParametresGeometrie(), *this, 0).EffectiveHorzLineWidth;
  int32_t s = 0;
  for (int32_t k = 0; k < FColCount; ++k) {
    s += GetColWidths(k) + l;
    if (AX <= s) return FColonnes->NomColonneAffichee(k + 1);
  }
  return FColonnes->NomColonneAffichee(FColonnes->NombreVisibles());
}

int32_t TTremalinListe::DebutZoneDonnees() const {
  return (FColonneCoches && FColCount >= 1) ? GetColWidths(0) + FListLineWidth : 0;
}

void TTremalinListe::ColonneDeplacee(int32_t AFrom, int32_t ATo) {
  (void)FColonnes->DeplacerVisible(AFrom, ATo);
  Invalidate();
  FHote->DoColumnMoved(AFrom, ATo);
}

void TTremalinListe::LigneDeplacee(int32_t AFrom, int32_t ATo) {
  Invalidate();
  FHote->DoRowMoved(AFrom, ATo);
}

// ---------------------------------------------------------------------------------------------
// Painting, input and messages: PeintureListe, ClavierListe, SourisListe

void TTremalinListe::Invalidate() {
  if (FInvalidationSuspendue) return;
  if (FChangementDonnees)
    FComparerLignes = true;
  else
    FPeintureComplete = true;
  TCustomControl::Invalidate();
  for (int32_t i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

TCanvas& TTremalinListe::GetCanvasPeinture() {
  if (FCanvasExport) return *FCanvasExport;
  if (FCanvasExplicite) return *FCanvasExplicite;
  return TPeintureListe(*this).CanvasBitmap();
}

// ---------------------------------------------------------------------------------------------
// Export and measuring passes

void TTremalinListe::CreerCanvasExport(TModeExport AMode) {
  TCanvas& reference = TPeintureListe(*this).CanvasBitmap();
  PreparerPolice(reference, false);
  const TMetriquesListe& m = FPeintre->Metriques();
  FCanvasExport = std::make_unique<TCanvasExportCSV>(reference, m.MargeStd(), m.PetiteMarge(), AMode);
}

void TTremalinListe::LibererCanvasExport() { FCanvasExport.reset(); }

void TTremalinListe::PreparerCelluleExport(const TRect& ARect) {
  if (FCanvasExport) FCanvasExport->PrepareNextCellExportCSV(ARect);
}

void TTremalinListe::EtendreRectExport(const TRect& ARect) {
  if (FCanvasExport) FCanvasExport->UpdateRect(ARect);
}

int32_t TTremalinListe::LargeurExport() const { return FCanvasExport ? FCanvasExport->GetWidth() : 0; }

const TImage* TTremalinListe::GraphiqueExport() const {
  return FCanvasExport ? FCanvasExport->DernierGraphique() : nullptr;
}

std::string TTremalinListe::TexteExport() const { return FCanvasExport ? FCanvasExport->GetTexte() : std::string(); }

TSize TTremalinListe::AjouterTexteExportCanvas(int AX, int AY, const std::string& ATexte, TFontStyles, TColor,
                                               TColor) {
  return FCanvasExport ? FCanvasExport->AjouterTexte(AX, AY, ATexte) : TSize{};
}

void TTremalinListe::CollecterInfosColonne(int32_t ACol, uint8_t AMode) {
  TExportListe(*this).CollecterInfosColonne(ACol, AMode);
}

int32_t TTremalinListe::CalculerLargeurColonne(int32_t ACol, bool AAppliquer) {
  return TExportListe(*this).CalculerLargeurColonne(ACol, AAppliquer);
}

std::vector<std::string> TTremalinListe::ExporterLignes(char ASeparateur, int32_t ANiveau, bool ASelectionSeule,
                                                        bool AVersPressePapiers) {
  return TExportListe(*this).ExporterLignes(ASeparateur, ANiveau, ASelectionSeule, AVersPressePapiers);
}

std::string TTremalinListe::TexteExportLignes(char ASeparateur, int32_t ANiveau, bool ASelectionSeule) {
  return TexteLignesExport(ExporterLignes(ASeparateur, ANiveau, ASelectionSeule, false));
}

void TTremalinListe::Paint() { TPeintureListe(*this).Peindre(); }

void TTremalinListe::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_ESCAPE && FGlisser->EnCours()) {
    FGlisser->Annuler();
    AKey = 0;
    return;
  }
  TCustomControl::KeyDown(AKey, AShift);
  TClavierListe(*this).ToucheEnfoncee(AKey, AShift);
}

void TTremalinListe::KeyUp(uint16_t& AKey, TShiftState AShift) {
  TCustomControl::KeyUp(AKey, AShift);
  FHote->DoKeyUp(AKey, AShift);
  // A selection made with Shift and the movement keys ends with the key; one dragged with the mouse
  // ends with the button's release.
  if (FEtatGrille == egSelection && !AppuiEnCours()) FEtatGrille = egNormal;
}

void TTremalinListe::KeyPress(uint32_t& AKey) {
  TCustomControl::KeyPress(AKey);
  TClavierListe(*this).Caractere(AKey);
}

void TTremalinListe::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TSourisListe(*this).Appui(AButton, AShift, AX, AY);
}

void TTremalinListe::MouseMove(TShiftState AShift, int AX, int AY) {
  if (FGlisser->Deplacement(AShift, AX, AY)) return;
  TSourisListe(*this).Deplacement(AShift, AX, AY);
}

void TTremalinListe::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (AButton == TBoutonSouris::mbLeft && FGlisser->Relachement(AX, AY)) return;
  TSourisListe(*this).Relachement(AButton, AShift, AX, AY);
}

void TTremalinListe::MouseEnter() { FHote->DoMouseEnter(); }
void TTremalinListe::MouseLeave() { FHote->DoMouseLeave(); }

bool TTremalinListe::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  // An open drop-down list of a cell's combo box scrolls instead of the rows under it.
  if (ListeDeroulanteOuverte()) {
    TAutoCloseListBox& liste = FListeDeroulante->Liste();
    const TPoint p = liste.ScreenToClient(ClientToScreen(AMousePos));
    (void)liste.Perform(WM_MOUSEWHEEL,
                        (static_cast<intptr_t>(static_cast<uint16_t>(ADelta)) << 16) | (AShift & 0xFFFF),
                        LParamDePoint(p.X, p.Y));
    return true;
  }
  if (TCustomControl::DoMouseWheel(AShift, ADelta, AMousePos)) return true;
  return TSourisListe(*this).Molette(AShift, ADelta);
}

void TTremalinListe::Click() { FHote->DoClick(); }

void TTremalinListe::DblClick() { TSourisListe(*this).DoubleClic(); }

intptr_t TTremalinListe::TouchesVoulues() const { return DLGC_WANTARROWS; }

void TTremalinListe::WndProc(TMessage& AMessage) {
  TCustomControl::WndProc(AMessage);
  if (AMessage.Msg == WM_SETFOCUS || AMessage.Msg == WM_KILLFOCUS) Invalidate();
  if (AMessage.Msg == CM_HINTSHOW && AMessage.LParam != 0 && FEtatGrille == egNormal && !FControleAppuye) {
    THintInfo& info = *reinterpret_cast<THintInfo*>(AMessage.LParam);
    ComposerHintGrille(*this, info);
    // With the paint spy on, the hint tells how the cell under the mouse was obtained.
    if (EspionPeinturesActif() && info.HintStr) {
      std::string inspection;
      HintInspectionCellule(*this, inspection, *info.HintStr, info.CursorPos.X, info.CursorPos.Y);
      *info.HintStr = inspection;
      info.ReshowTimeout = 400;
    }
  }
  if (AMessage.Msg == WM_AJUSTERLARGEURCOLONNE) (void)CalculerLargeurColonne(static_cast<int32_t>(AMessage.WParam), true);
}

bool TTremalinListe::PreparerTitreColonneDroite(int32_t ACol, int32_t ARow, TRect& ARect, bool& AEtendu,
                                                TGroupeColonne& AGroupe) {
  AEtendu = false;
  if (!FColonnes->AvecGroupesColonnes()) return false;
  TZonesFixesListe* z = FHote->ZonesFixes();
  if (!z || ACol < 0 || ACol >= z->NombreColonnesDroite() || !z->ColonneDroite(ACol).InfoColonne) return false;
  const std::string& nom = z->ColonneDroite(ACol).InfoColonne->Nom;
  const int32_t t = FFixedRows - (AOruOption(AvecCreation) ? 1 : 0);
  const int32_t l = FDrawInfo.EffectiveHorzLineWidth;
  TGroupeColonne g;
  if (!FColonnes->GroupeDeColonne(nom, g, ARow)) {
    int32_t derniere = -1;
    for (int32_t r = 0; r < t; ++r) {
      TGroupeColonne autre;
      if (FColonnes->GroupeDeColonne(nom, autre, r)) {
        if (r > ARow) return false;
        derniere = r;
      }
    }
    for (int32_t r = ARow - 1; r >= derniere + 1; --r) ARect.Top -= GetRowHeights(r) + l;
    for (int32_t r = ARow + 1; r < t; ++r) ARect.Bottom += GetRowHeights(r) + l;
    return false;
  }
  for (int32_t k = ACol + 1; k < z->NombreColonnesDroite(); ++k) {
    const TAbstractInfoColonne* suivante = z->ColonneDroite(k).InfoColonne;
    if (!suivante || !g.NomsColonnes.Contient(suivante->Nom)) break;
    ARect.Right += z->ColonneDroite(k).GetLargeur();
    AEtendu = true;
  }
  g.Rect = ARect;
  g.PeintureOk = true;
  FColonnes->ModifierGroupe(g);
  AGroupe = g;
  return true;
}

int32_t TTremalinListe::RectGroupeColonne(const std::string& ANom, int32_t ARow, TRect& ARect) {
  if (!FColonnes->AvecGroupesColonnes()) return -1;
  const int32_t t = FFixedRows - (AOruOption(AvecCreation) ? 1 : 0);
  const int32_t l = FDrawInfo.EffectiveHorzLineWidth;
  auto* colonne = FColonnes->InfoColonneVisibleParNom(ANom);
  const int32_t acol = colonne ? FColonnes->IndiceVisible(colonne) : -1;
  TGroupeColonne g;
  if (!FColonnes->GroupeDeColonne(ANom, g, ARow)) {
    // A column without a group on this row: its title spans the title rows no group of it takes.
    int32_t derniere = -1;
    for (int32_t r = 0; r < t; ++r) {
      TGroupeColonne autre;
      if (FColonnes->GroupeDeColonne(ANom, autre, r)) {
        if (r >= ARow) return -1;
        derniere = r;
      }
    }
    for (int32_t r = ARow - 1; r >= derniere + 1; --r) ARect.Top -= GetRowHeights(r) + l;
    for (int32_t r = ARow + 1; r < t; ++r) ARect.Bottom += GetRowHeights(r) + l;
    return -1;
  }
  auto dansGroupe = [&](int32_t c) {
    const auto* col = FColonnes->InfoColonneVisible(c);
    return col && g.NomsColonnes.Contient(col->Nom);
  };
  for (int32_t c = acol - 1; c >= 0 && dansGroupe(c) && !FColonnes->InfoColonneVisible(c)->IsListBreaker(); --c)
    ARect.Left -= GetColWidths(c) + l;
  const int32_t derniere = std::min(FDrawInfo.LastColVisible, FColCount - 1);
  int32_t e = acol;  // where the scan to the right stopped
  if (acol >= FTopLeft.X || acol + 1 < FFixedCols) {
    const int32_t fin = acol + 1 < FFixedCols ? FFixedCols : derniere;
    for (int32_t c = acol + 1; c <= fin; ++c) {
      e = c;
      if (!dansGroupe(c)) break;
      if (FColonnes->InfoColonneVisible(c)->IsListBreaker()) {
        ARect.Right -= 2 * LargeurSeparation;
        break;
      }
      ARect.Right += GetColWidths(c) + l;
    }
  }
  // The header's own width: its title (laid out on several lines when the row is tall enough) and
  // its buttons.
  TCanvas& c = GetCanvasPeinture();
  PreparerPolice(c, true);
  const int32_t m = FPeintre->Metriques().MargeStd(), b = FPeintre->Metriques().MargeBouton();
  int32_t w = 0;
  if (GetRowHeights(ARow) > 2 * (FTailleCaractere.cy + m)) {
    TRect mesure{0, 0, std::max(ARect.Width() - 2 * m, 1), 0};
    (void)c.DrawText(g.Titre, mesure, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    w = mesure.Width();
  } else {
    w = c.TextWidth(g.Titre);
  }
  for (TDrawButton* bouton : {g.BtnParametres, g.BtnAction, g.BtnPopup})
    if (bouton) w += bouton->Largeur() + b;
  // A header in the scrollable columns starts after the fixed ones.
  int32_t borne = ARect.Left;
  if (FFixedCols == 0) {
    borne = 0;
  } else if (e > FFixedCols) {
    borne = RectCellule(FFixedCols - 1, 0, true).Right + FListLineWidth;
    ARect.Left = std::max(ARect.Left, borne);
  }
  // Centred, the title must stay on the screen.
  const int32_t x = ARect.Left + (ARect.Width() - w) / 2;
  if (x < 0)
    ARect.Left = borne;
  else if (x > Width() - w)
    ARect.Right = std::min(Width(), RectCellule(e, 0).Right);
  g.Rect = ARect;
  FColonnes->ModifierGroupe(g);
  return g.ID;
}

void TTremalinListe::InvaliderLigne(int32_t ARow) {
  if (FInvalidationSuspendue || FPeintureComplete || ARow < FTopLeft.Y || ARow > FDrawInfo.LastRowVisible) {
    if (ARow >= FTopLeft.Y && ARow <= FDrawInfo.LastRowVisible) Invalidate();
    return;
  }
  const TRect r = RectCellules(0, ARow, FColCount - 1, ARow, true, true);
  if (r.IsEmpty()) return;
  FZonePartielle = FZonePartielle.IsEmpty() ? TRect{0, r.Top, Width(), r.Bottom}
                                            : TRect{0, std::min(FZonePartielle.Top, r.Top), Width(),
                                                    std::max(FZonePartielle.Bottom, r.Bottom)};
  TForm* f = Visible() ? FormeParente() : nullptr;
  const TPoint p = f ? PositionDansForme() : TPoint{};
  if (f) f->InvaliderZone({p.X, p.Y + FZonePartielle.Top, p.X + Width(), p.Y + FZonePartielle.Bottom});
  // Once per change: the rows showing totals or drawn from other rows are painted again too.
  if (FDependantesAInvalider) return;
  FDependantesAInvalider = true;
  for (const TLigneMetaInfosCells& ligne : *FMetaInfosCells) {
    if (ligne.empty() || ligne.front().FPositionCell.Y < FFixedRows || !LigneDependante(ligne)) continue;
    const TRect d = RectCellules(0, ligne.front().FPositionCell.Y, FColCount - 1, ligne.front().FPositionCell.Y, true, true);
    if (f && !d.IsEmpty()) f->InvaliderZone({p.X, p.Y + d.Top, p.X + Width(), p.Y + d.Bottom});
  }
  FHote->ZonesFixesPerimees();
}

bool TTremalinListe::LigneDependante(const TLigneMetaInfosCells& ALigne) {
  const uint32_t numero = ALigne.front().FNumeroArticle;
  TypeInfoCumul cumul;
  if (numero != 0 && FInterfaceurListe && FInterfaceurListe->InfoCumul(numero, cumul) && cumul.FLevel < cumul.FLevelMax)
    return true;
  for (const TypeMetaInfosCell& m : ALigne) {
    if (m.FPositionCell.X < 0) continue;
    if (m.FInfosCell.FDrawCell == dwCustom) return true;
    if (m.FInfosCell.FDrawCell == dwDefault && m.FNumeroArticle != 0 && !m.FResultatGetInfosCell && m.FInfoCol) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// In-place editing

void TTremalinListe::DebuterEdition(const TListCoord& ACell) { TEditionListe(*this).DebuterEdition(ACell); }
void TTremalinListe::FinirEdition() { TEditionListe(*this).FinirEdition(); }
void TTremalinListe::AnnulerRectEdition() {
  FinirEdition();
  Invalidate();
}
bool TTremalinListe::EditerCellule(const TListCoord& ACell, bool AParSouris, int32_t AX, int32_t AY) {
  return TEditionListe(*this).EditerCellule(ACell, AParSouris, AX, AY);
}
void TTremalinListe::CreerLigne(int32_t ACol) { TEditionListe(*this).CreerLigne(ACol); }

void TTremalinListe::EditerCelluleColonne(TAbstractInfoColonne* AColonne, const TListCoord& ACell,
                                          TypeEditionParties AMode, int32_t AX, int32_t AY, std::set<int32_t>& AParties,
                                          TypeToucheDeValidation& ATouche, bool& AContinuer) {
  // The pop-up menus (the grid's, the panel's) stay aside while the cell is edited, and come back
  // however it ends.
  struct TGardeMenu {
    TControl* Controle;
    TPopupMenu* Menu;
    explicit TGardeMenu(TControl* AControle) : Controle(AControle), Menu(AControle ? AControle->PopupMenu : nullptr) {
      if (Controle) Controle->PopupMenu = nullptr;
    }
    ~TGardeMenu() {
      if (Controle) Controle->PopupMenu = Menu;
    }
  } gardeGrille(this), gardePanneau(Parent());
  OublierAppui();
  // While the cell is edited the provider may free the documents the last paint drew: none is
  // looked at again before the next paint.
  FPeintre->ViderCacheHtml();
  // The column first edits the cell as it describes it (it knows the article); a column that
  // does not edit from the description edits by the grid's position.
  bool editee = false;
  uint32_t numero = 0;
  if (NumeroArticleLigne(ACell.Y, numero) && numero != 0) {
    TypeInfosCell d;
    d.DefaultsProps(FRectEdition, {ACell.X, ACell.Y});
    TListOruDrawState etat{};
    if (AColonne->GetInfosCell(numero, etat, d)) {
      if (d.FDrawCell != dwSplittedCell) {
        editee = AColonne->AppliquerProcedureEditionInfosCell(numero, d, ATouche, AContinuer);
      } else {
        // A split cell: its parts depth-first (a part's own parts before it), each laid out as
        // painted; by mouse only the parts under the point, then the parts of the same identifier,
        // otherwise every part that edits.
        std::vector<TypeInfosCell> parties;
        std::function<void(const TypeInfosCell&, const TRect&)> etaler = [&](const TypeInfosCell& C, const TRect& R) {
          if (C.FDrawCell == dwSplittedCell) {
            const std::vector<TRect> rects = FPeintre->RectsCellulesScindees(C, R);
            for (size_t i = 0; i < C.FSplittedCells.size() && i < rects.size(); ++i) etaler(C.FSplittedCells[i], rects[i]);
          }
          parties.push_back(C);
          parties.back().FCellRect = R;
        };
        etaler(d, FRectEdition);
        const TRect rectCellule = FRectEdition;
        for (TypeInfosCell& p : parties) {
          if (p.CustomIdEditionSplitted < 0 || p.FDrawCell == dwSplittedCell) continue;
          if (AMode == epSousPoint) {
            if (!p.FCellRect.Contains({AX, AY})) continue;
            AParties.insert(p.CustomIdEditionSplitted);
          } else if (AMode == epMemesParties && AParties.count(p.CustomIdEditionSplitted) == 0) {
            continue;
          }
          FRectEdition = p.FCellRect;
          FRectEditionEcran = p.FCellRect;
          FRectEditionEcran.Offset(ClientOrigin().X, ClientOrigin().Y);
          Invalidate();
          if (AColonne->AppliquerProcedureEditionInfosCell(numero, p, ATouche, AContinuer)) editee = true;
        }
        FRectEdition = rectCellule;
      }
    }
  }
  if (!editee) AColonne->AppliquerProcedureEdition(ACell.X, ACell.Y, ATouche, AContinuer);
  Invalidate();
}

TRect TTremalinListe::RectSaisie(const TRect& ARect) {
  const int32_t m = FPeintre->Metriques().MargeStd();
  if (FEnEditionCellule && !FRectEdition.IsEmpty()) {
    FEditionValidee = true;
    TRect r = FRectEdition;
    if (m < 1) return r;
    const int32_t h = FTailleCaractere.cy;
    if (TMetriquesListe::HauteurSuffisante(r, m, h)) {
      r.Top += m;
      r.Bottom -= m;
    } else {
      r.Top += (r.Height() - h) / 2;
    }
    r.Left += m;
    r.Right -= m;
    r.Bottom = r.Top + h;
    return r;
  }
  return RectEditionAuPoint(ARect);
}

TRect TTremalinListe::RectEditionAuPoint(const TRect& ARect) {
  CalculerInfosDessin();
  const TListCoord c = CoordDepuisPoint((ARect.Left + ARect.Right) / 2, (ARect.Top + ARect.Bottom) / 2);
  if (c.X < 0 || c.Y < 0) return ARect;
  FEditionValidee = true;
  return RectEditionCellule(c.X, c.Y, FPeintre->Metriques().MargeStd());
}

TRect TTremalinListe::RectTexteCumul(const TAbstractInfoColonne* AColonne, const TRect& ARect, const TypeInfoCumul& ACumul) {
  TRect r = ARect;
  const int32_t indent = ACumul.CustomLastLevelOrRepetitionIndent;
  if (indent == 0) {
    const int32_t position = AColonne ? FColonnes->IndiceVisible(AColonne) : -1;
    r.Left = FPeintre->LargeurPrefixeCumul(TypeInfoCumul::CreateLevel(ACumul.FEstDeploye, position + 1, ACumul.FLevelMax, xi::dcCellule));
  } else {
    r.Left += indent * FPeintre->TailleBoutonCumul(false) + FPeintre->Metriques().MargeStd();
  }
  return r;
}

TRect TTremalinListe::RectEditionCellule(int32_t ACol, int32_t ARow, int32_t AMarge) {
  // The merged cell covering it, else the cell clipped to the visible area.
  const TListCoord o = OrigineFusion({ACol, ARow});
  const int32_t span = std::max(ColSpanCellule(o), 1);
  TRect r = span > 1 ? RectCellules(o.X, ARow, o.X + span - 1, ARow, false, true) : RectCellule(ACol, ARow, true);
  const int32_t c0 = span > 1 ? o.X : ACol;
  TypeInfoCumul cumul;
  TypeInfosCell cellule;
  if (InfosCumulCellule(c0, ARow, cumul, cellule)) {
    TAbstractInfoColonne* colonne = FColonnes->InfoColonneVisible(ACol);
    if ((colonne && colonne->EstColonneRetraitCumul(cumul.NumeroArticle, ACol, cumul)) ||
        cumul.CustomLastLevelOrRepetitionIndent >= 1) {
      r = RectTexteCumul(colonne, r, cumul);
      if (!cellule.Initialized()) r.Left -= FPeintre->Metriques().MargeStd();
    } else if (!(FColonneCoches && ACol == 0)) {
      // After the row's prefix and buttons; a grouping row's text spans the list.
      const int32_t x = FPeintre->FinBoutonsCumul(cumul);
      if (cumul.DessinCumul == xi::dcLigne || cumul.DessinCumul == xi::dcTitre) {
        r.Left = x;
        r.Right = FDrawInfo.ListWidth;
      } else if (r.Left <= x && x <= r.Right) {
        r.Left = x;
      }
    }
  }
  if (AMarge >= 1) {
    const int32_t h = FTailleCaractere.cy;
    r.Top += r.Height() >= h + 2 * AMarge ? AMarge : (r.Height() - h) / 2;
    r.Left += AMarge;
    r.Right -= AMarge;
    r.Bottom = r.Top + h;
  }
  return r;
}

HRESULT TTremalinListe::QueryInterface(const TGUID& AIID, IInterface*& AObjet) {
  AObjet = nullptr;
  if (auto caster = CasterInterface(AIID))
    if (IInterface* p = caster(static_cast<ISaisieCustomEdition*>(this))) {
      AObjet = p;
      return S_OK;
    }
  return E_NOINTERFACE;
}

int TTremalinListe::TaillePoliceSaisie() {
  return DecalageTaillePolice(0, fontDefault) + FTaillePolice - 1;
}

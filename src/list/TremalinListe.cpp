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
#include "list/GardeZoneDessin.h"
#include "list/ExportListe.h"
#include "list/HintsListe.h"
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
#include "platform/rtl/DrapeauLeve.h"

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
  if (FTimerLectureRecherche) FTimerLectureRecherche->SetEnabled(false);
  if (FTimerTextesVoisins) FTimerTextesVoisins->SetEnabled(false);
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
  ++FGenerationDonnees;
  const int32_t ancCol = FColCount, ancLig = FRowCount;
  // The cells a statistics pass read belong to the old size.
  FInfosCellulesColonne.clear();
  FHote->RafraichirStatistiques();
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
// Zoom and fonts

bool TTremalinListe::ZoomPossible() const {
  return ZoomAutorise && !FHote->GestionExportMultiListes() && FHote->BarreVerticaleUtilisable();
}

void TTremalinListe::ZoomerDe(int32_t ADelta) {
  if (!ZoomPossible()) return;
  if (FTaillePolice == 1) RemettreZoom(false);
  const int32_t pas = std::clamp(FTaillePolice + ADelta, 1, 6);
  FHote->ActiverBoutonsZoom(pas > 1, pas < 6);
  if (pas != FTaillePolice) {
    FTaillePolice = pas;
    AppliquerZoom();
    FHote->CalculerDisposition();
    Invalidate();
  }
  // Whether the step changed or not, an open drop-down list of a cell's combo box closes.
  FermerListeDeroulante();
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

// The cells' font in points at the screen's resolution: the canvases the list paints on (its
// bitmap, measuring images) know nothing of the window's resolution.
void TTremalinListe::PreparerPolice(TCanvas& ACanvas, bool AGras) const {
  ACanvas.Font.PixelsPerInch = PPIListe();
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
  c.Font.PixelsPerInch = PPIListe();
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
  ++FGenerationDonnees;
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
  ++FGenerationDonnees;
  (void)ADernier;
  // The row count follows the display index. The next paint describes the visible rows again and
  // draws only those that changed: a row may show other articles than its own (a group row counting
  // its children, a total, a share), whether the changed article is in sight or not.
  xi::TIndexXi* index = FInterfaceurListe ? FInterfaceurListe->GetIndexTri() : nullptr;
  if (!index) return;
  const int32_t n = FFixedRows + index->Nombre();
  // After a rollback any article may hold other values: everything is painted again.
  const TDrapeauLeve changement(FChangementDonnees, AGenre != xi::maAnnulation);
  if (AGenre == xi::maModification && n == FRowCount && ANumeros && OrdreInchange()) {
    // Articles modified in place: the fixed rows and columns (totals) are drawn again too.
    Invalidate();
    FHote->ZonesFixesPerimees();
    return;
  }
  // Rows were inserted, deleted or re-sorted: the selection follows its articles.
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

void TTremalinListe::DemarrerLectureAvanceRecherche() {
  if (!FTimerLectureRecherche) {
    FTimerLectureRecherche = std::make_unique<TTimer>();
    // A block of rows takes a few milliseconds: the next key waits at most that long.
    FTimerLectureRecherche->SetInterval(4);
    FTimerLectureRecherche->OnTimer = [this] {
      if (!TClavierListe(*this).LireEnAvance()) {
        FTimerLectureRecherche->SetEnabled(false);
        // Done, or what it read went stale (the rows, their order or heights changed): a focused
        // grid reads again what the next keys search.
        if (Focused()) TClavierListe(*this).PreparerLecture();
        return;
      }
      // The next slice 1 ms after this one ends: the paint, the input and the other timers have
      // their turn between two slices.
      FTimerLectureRecherche->SetInterval(1);
      FTimerLectureRecherche->SetEnabled(true);
    };
  }
  FTimerLectureRecherche->SetInterval(4);
  FTimerLectureRecherche->SetEnabled(true);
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
  // Nothing selectable above: the first data row still comes into view (a group title the user
  // cannot select would otherwise stay out of reach of the keys once scrolled past).
  ACell.Y = origine > FFixedRows && FFixedRows < FRowCount && GetRowHeights(FFixedRows) != 0 ? FFixedRows : origine;
  return false;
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

void TTremalinListe::Paint() {
  TPeintureListe(*this).Peindre();
  // The row the next scroll step brings in finds its texts shaped: they are laid out once the
  // events that came with this picture are handled, while the program waits.
  if (!FTimerTextesVoisins) {
    FTimerTextesVoisins = std::make_unique<TTimer>();
    FTimerTextesVoisins->SetInterval(1);
    FTimerTextesVoisins->OnTimer = [this] {
      FTimerTextesVoisins->SetEnabled(false);
      if (Showing()) TPeintureListe(*this).PreparerTextesVoisins();
    };
  }
  FTimerTextesVoisins->SetEnabled(true);
  // The rows, their order, heights or the searched level may have changed: the type-ahead's index
  // is read again for the next keys while the focused grid waits.
  if (Focused() && !LectureAvanceRechercheActive()) TClavierListe(*this).PreparerLecture();
}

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
  // The focused grid reads its searched column ahead while the program waits, so that keys typed
  // back to back find their rows from the column's index; without the focus it reads nothing.
  if (AMessage.Msg == WM_SETFOCUS) TClavierListe(*this).PreparerLecture();
  if (AMessage.Msg == WM_KILLFOCUS && FTimerLectureRecherche) FTimerLectureRecherche->SetEnabled(false);
  // The hint is composed in every state of the grid; only the panel's cell hint waits for the end of
  // a sizing or moving gesture (ComposerHintGrille). A row being dragged shows the drag's picture, no
  // hint.
  if (AMessage.Msg == CM_HINTSHOW && AMessage.LParam != 0 && !FControleAppuye && !FGlisser->EnCours()) {
    THintInfo& info = *reinterpret_cast<THintInfo*>(AMessage.LParam);
    ComposerHintGrille(*this, info);
  }
  if (AMessage.Msg == WM_AJUSTERLARGEURCOLONNE) {
    const TGardeZoneDessin garde(*this);
    (void)CalculerLargeurColonne(static_cast<int32_t>(AMessage.WParam), true);
  }
}


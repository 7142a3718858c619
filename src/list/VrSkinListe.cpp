/*
 * Builds a composite list panel around a grid: two scroll bars that also carry buttons and
 * captions, fixed right columns and bottom rows, a free zone, statistics headers and a search box.
 * Most setters forward to the grid, then refresh what depends on it through CalculerDisposition
 * (geometry), MettreAJour (button states) or MettreAJourLibelles (captions). Between BeginUpdate
 * and EndUpdate layout requests are only recorded as bits in FMisesAJourDifferees, and EndUpdate
 * carries them out once. CalculerDisposition sets FARecalculer, which makes the next Paint redraw
 * the pictures of the fixed areas before copying them. Clicks on the bars come back through
 * ClicBoutonInterne and ClicNiveau, which call the owner's handler or a default action.
 */
#include "list/VrSkinListe.h"

#include <algorithm>

#include "core/OptionsLibrairies.h"
#include "forms/Theme.h"
#include "graphics/I_FournisseurTexteRemplacementImage.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/HintsCelluleListe.h"
#include "list/FichiersListe.h"
#include "list/EchangeColonnesListe.h"
#include "list/ExportListe.h"
#include "list/GardeZoneDessin.h"
#include "list/HintsListe.h"
#include "list/PersonnalisationListe.h"
#include "list/TextesListe.h"
#include "list/TypeInfoColonne.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Formes.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ws/SystemeFenetres.h"
#include "xi/XiObj.h"

// Read by SetAvecBouton at the moment an export or import button is switched, so a later change
// leaves buttons already shown as they are until the next call.
bool ExportsListesInterdits = false;

namespace {

constexpr TColor KGrisSelectionVide = 0x00808080;
// The size of a list breaker's mark.
constexpr int KMarqueRupture = 5;
// A veil without a frame.
constexpr TColor KSansCouleurVoile = 0x1FFFFFFF;

// Black or white, whichever reads on AFond.
TColor TexteContraste(TColor AFond) {
  // The lowest byte is red, then green, then blue. The weighted sum is a brightness from 0 to 255:
  // pure red gives about 76, below 140, so white text; pure green gives about 150, so black text.
  uint32_t c = static_cast<uint32_t>(AFond) & 0xFFFFFFu;
  double r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return 0.299 * r + 0.587 * g + 0.114 * b < 140 ? TColor(0x00FFFFFF) : TColor(0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TVrCustomSkinListe::TVrCustomSkinListe(TComponent* AOwner) : TVrSkinPanel(AOwner) {
  // Made at 96 pixels per inch, on no form: SetParent or the form's scaling takes it to its form's.
  FLargeurAscenseurV = KEpaisseurBarreDefilement + 2;
  FHauteurAscenseurH = KEpaisseurBarreDefilement + 2;
  // Raised during construction so that a layout request, such as the one FZonesFixes can make
  // through its callback, returns at once instead of reaching bars that do not exist yet.
  FEnMiseAJour = true;
  FStatistiques = std::make_unique<TModeStatistiquesListe>(*this);
  FVisuTableAff = std::make_unique<TVisuTableAffListe>(*this);
  FListe = CreerTremalinListe();
  FListe->Name = "Liste";
  FListe->ShowHint = true;
  FSurvol = std::make_unique<TSurvolListe>(*FListe, *this);
  FZonesFixes = std::make_unique<TZonesFixesListe>(*FListe, [this] { CalculerDisposition(); });
  FTailles = std::make_unique<TTaillesListe>(*this);
  FRecherche = std::make_unique<TRechercheListe>(*this);
  FListe->SetParent(this);
  {
    const std::vector<TJeuxCouleurs> jeux = JeuxCouleursPredefinis();
    AppliquerCouleurs(jeux.empty() ? TJeuxCouleurs() : jeux.front());
  }
  // The bars are created with the panel as owner and kept as plain pointers, so the destructor
  // does not delete them itself.
  FAscenseurV = new TVrAscenseurVListe(this, *this);
  FAscenseurV->SetParent(this);
  FAscenseurH = new TVrAscenseurHListe(this, *this);
  FAscenseurH->SetParent(this);
  FLibelleExtraction = std::make_unique<TInfosLibelle>(*FAscenseurH, FAscenseurH->LabelExtraction(),
                                                       [this] { MettreAJourLibelles(); });
  FLibelleSelection = std::make_unique<TInfosLibelle>(*FAscenseurH, FAscenseurH->LabelSelection(),
                                                      [this] { MettreAJourLibelles(); });
  SetScrollBars(TScrollStyle::ssBoth);
  SetColor(CouleurFondForme());
  ShowHint = true;
  SetAvecBouton(bExport, true);
  FListe->CouleurLigneCreation = ThemeSombreActif() ? TColor(0) : TColor(0x00FFFFFF);
  SetBounds(Left(), Top(), FListe->Width(), FListe->Height());
  MesurerLargeurCaractere(true);
  FListe->RemettreZoom(false);
  // The flag is lowered without EndUpdate and the recorded requests are dropped: nothing is laid
  // out here. The first layout comes with a form in SetParent, with WM_SIZE or with a later
  // setter.
  FEnMiseAJour = false;
  FMisesAJourDifferees = 0;
}

TVrCustomSkinListe::~TVrCustomSkinListe() {
  // Comes before any release: Invalidate, CalculerDisposition, MettreAJour and the message
  // handling give up when Destroying() is true, so a late notification does not work on members
  // already gone.
  MarquerDestruction();
  if (FStatistiques) FStatistiques->FermerFenetreStatistiques();
  if (FVisuTableAff) FVisuTableAff->Fermer();
  // The column layout is saved while the grid still holds its columns. The pointer is cleared
  // after Terminer so that nothing later in the teardown reaches the utility through it.
  if (FListe && FListe->UtilitaireColonnes) {
    SauverColonnesUtilitaire(*this);
    FListe->UtilitaireColonnes->Terminer();
    FListe->UtilitaireColonnes = nullptr;
  }
  delete FMenuTri;
  FMenuTri = nullptr;
  // PopupMenu may point to the menu owned here; it is cleared before that menu is freed, or it
  // would dangle. A menu set by someone else is left alone.
  if (PopupMenu == FPopupMenuListe.get()) PopupMenu = nullptr;
  // The context menu was built on the popup menu, so it goes first.
  FMenuContextuel.reset();
  FPopupMenuListe.reset();
  FLibelleExtraction.reset();
  FLibelleSelection.reset();
  // An open statistics window closes first.
  FStatistiques.reset();
  // The grid before the bars: its last notifications still find a whole panel.
  FSurvol.reset();
  FRecherche.reset();
  FTailles.reset();
  FZonesFixes.reset();
  FListe.reset();
}

TVrPopupMenu* TVrCustomSkinListe::GetPopupMenuListe() {
  // Created at the first request, which also installs it as the panel's PopupMenu, replacing the
  // one that was set. Later calls return the same menu without installing it again.
  if (!FPopupMenuListe) {
    FPopupMenuListe = std::make_unique<TVrPopupMenu>(nullptr);
    PopupMenu = FPopupMenuListe.get();
  }
  return FPopupMenuListe.get();
}

TMenuContextuel* TVrCustomSkinListe::GetMenuContextuel() {
  if (!FMenuContextuel) FMenuContextuel = IPtr<TMenuContextuel>(Creer<TMenuContextuel>(GetPopupMenuListe()));
  return FMenuContextuel.get();
}

TypeDicoDebug TVrCustomSkinListe::InfosDebug(TypeDebugGeneriques AGenres) { return InfosDebugPanneau(*this, AGenres); }

TDbgCommandList TVrCustomSkinListe::CommandesDebug() {
  TDbgCommandList r;
  const TCommandesDebugListe liste = ::CommandesDebug(*this);
  // Each closure keeps its own copy of the command, because the local list is gone when the method
  // returns.
  for (const TCommandeDebugListe& c : liste.Commandes())
    r.push_back(TDbgCommand{c.Name, c.Tag, [c] { c.Execute(c); }});
  return r;
}

std::unique_ptr<TTremalinListe> TVrCustomSkinListe::CreerTremalinListe() {
  return std::make_unique<TTremalinListe>(nullptr, this);
}

void TVrCustomSkinListe::Invalidate() {
  // Invalidates panel and grid together and asks the next Paint to rebuild the fixed areas. Code
  // that must repaint the panel alone calls TVrSkinPanel::Invalidate by name instead.
  if (Destroying()) return;
  TVrSkinPanel::Invalidate();
  if (FListe) FListe->Invalidate();
  FARecalculer = true;
}

void TVrCustomSkinListe::WndProc(TMessage& AMessage) {
  // The context menu of the list (the grid passes its own request up): only over the selection.
  if (AMessage.Msg == WM_CONTEXTMENU && PopupMenu && FListe) {
    TPoint p;
    if (PointMenuContextuel(*FListe, PointDeLParam(AMessage.LParam), p)) {
      bool traite = false;
      if (OnContextPopup) OnContextPopup(this, ScreenToClient(p), traite);
      if (!traite && PopupMenu->AutoPopup) {
        FListe->OublierAppui();
        PopupMenu->PopupComponent = FListe.get();
        PopupMenu->Popup(p.X, p.Y);
      }
    }
    // The request counts as handled even when the point was refused or the owner's handler took
    // it, so the base class does not open a menu of its own.
    AMessage.Result = 1;
    return;
  }
  // The base class goes first, so the layout below works from the size it has just taken.
  TVrSkinPanel::WndProc(AMessage);
  if (AMessage.Msg == WM_SIZE && !Destroying() && FListe) {
    CalculerDisposition();
    FPostResize.Relancer();
  }
  if (AMessage.Msg == CM_VISIBLECHANGED && AMessage.WParam && !Destroying()) FPostResize.SurVisible();
  // The hints of the fixed areas (the grid gives those of its cells).
  if (AMessage.Msg == CM_HINTSHOW && AMessage.LParam != 0 && FListe && !Destroying()) {
    THintInfo& info = *reinterpret_cast<THintInfo*>(AMessage.LParam);
    // Only an empty hint is filled, so a text already supplied wins. Over a fixed area with a hint
    // the question is asked again after 400 ms, which lets the text follow the mouse from cell to
    // cell of the same control.
    if (info.HintStr && info.HintStr->empty()) {
      *info.HintStr = HintZonesFixes(info.CursorPos);
      info.ReshowTimeout = info.HintStr->empty() ? 0 : 400;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Update cycle

bool TVrCustomSkinListe::BeginUpdate() {
  // Updates do not nest. An inner call gets false and must not call EndUpdate, which would end the
  // outer update too early.
  if (FEnMiseAJour) return false;
  FMisesAJourDifferees = 0;
  FEnMiseAJour = true;
  FListe->DebuterMiseAJour();
  return true;
}

void TVrCustomSkinListe::EndUpdate() {
  FListe->TerminerMiseAJour();
  // The default sizes are applied while FEnMiseAJour is still true, so a layout they ask for is
  // only recorded and joins the single one below.
  FZonesFixes->AppliquerHauteurParDefautLignesBas();
  FZonesFixes->AppliquerLargeurParDefautColonnesDroite();
  FEnMiseAJour = false;
  // The bars' visibility is settled before the layout, because CalculerDisposition reads Visible()
  // on both to know how much room the grid has.
  if (FMisesAJourDifferees & mdAscenseurs) {
    FMisesAJourDifferees &= ~mdAscenseurs;
    FAscenseurV->MettreAJourVisibilite();
    FAscenseurH->MettreAJourVisibilite();
  }
  if (FMisesAJourDifferees & mdDisposition) {
    FMisesAJourDifferees &= ~mdDisposition;
    CalculerDisposition();
  }
  MettreAJour();
}

// Shares the panel between grid, bars and fixed areas. It starts from the largest room for the
// grid, shrinks it to whole columns, then to whole rows when there are bottom rows, and places
// everything around the result. The grid's drawing figures are recomputed after each change of
// size, because the next step reads them.
void TVrCustomSkinListe::CalculerDisposition() {
  if (FEnMiseAJour) {
    FMisesAJourDifferees |= mdDisposition;
    return;
  }
  if (!FListe || !FZonesFixes || Destroying()) return;
  // The cells move: the toast and an open drop-down list of a cell's combo box would stay beside
  // nothing.
  FListe->MasquerToast();
  FListe->FermerListeDeroulante();
  const int W = Width(), H = Height();
  const bool vVisible = FAscenseurV->Visible(), hVisible = FAscenseurH->Visible();
  // The fixed right columns and bottom rows take their room first, and the statistics mode's headers.
  const int WD = FZonesFixes->LargeurColonnesFixesDroite();
  const int HB = FZonesFixes->HauteurLignesFixesBas();
  int ml = 0, mh = 0;
  FStatistiques->Marges(ml, mh);
  // The constant 1 is the frame's pixel, and a hidden bar still costs one. With W = 400, WD = 60,
  // no statistics margin and a bar of 19 pixels, wg = 400 - 60 - 1 - 0 - 19 = 320.
  int wg = W - WD - 1 - ml - (vVisible ? FLargeurAscenseurV : 1);
  int hg = H - HB - 1 - mh - (hVisible ? FHauteurAscenseurH : 1);
  // A panel smaller than its bars and fixed areas would give a negative size; the grid gets zero
  // instead.
  wg = std::max(0, wg);
  hg = std::max(0, hg);
  // A first computation on the provisional size: the test for fitted columns and the loops below
  // read its boundaries.
  FListe->CalculerInfosDessin(wg, hg);
  // Fitted: all columns fit (the horizontal scroll bar has nothing to scroll), computed here from the
  // columns rather than read from the bar, whose range is only refreshed at the end.
  const bool ajuste = WD >= 1 || HB >= 1 || !hVisible ||
                      FAscenseurH->TailleTotale() <= std::max(0, wg - FListe->DrawInfo().FixedBoundaryX);

  if (vVisible) {
    // Shrink the width to the columns, taking back the columns scrolled out on the left that fit.
    TListOruDrawInfo info = FListe->DrawInfo();
    const int ligne = info.EffectiveHorzLineWidth;
    int total = info.ListBoundaryX;
    bool colonneCacheeTient = false;
    bool premier = true;
    // Walks back from the first scrolled column to the left while whole columns fit. With wg =
    // 320, a boundary at 250, a 1-pixel line and hidden columns of 40 then 50, the first brings
    // the total to 290; the second would make it 341, so the loop stops and the width becomes 290.
    for (int c = FListe->LeftCol() - 1; c >= FListe->FixedCols(); --c) {
      int ajout = FListe->GetColWidths(c) + (premier ? 0 : ligne);
      if (total + ajout > wg) break;
      total += ajout;
      premier = false;
      if (c == FListe->LeftCol() - 1) colonneCacheeTient = true;
    }
    // Changes the local copy only; the grid's own figures follow when CalculerInfosDessin runs
    // again with the new width.
    if (!premier) info.ListBoundaryX = info.FullVisBoundaryX = total;
    // When everything fits, the last column is in view and no hidden column was taken back, the
    // line after the last column is left out of the width.
    if (ajuste && !colonneCacheeTient && info.LastFullVisibleCol == FListe->ColCount() - 1)
      wg = info.ListBoundaryX - ligne;
    else
      wg = info.ListBoundaryX;
    wg = std::max(0, wg);
  }
  // The free zone takes its height under the rows.
  FHauteurZoneLibre = FTailles->CalculerHauteurZoneLibre(wg);
  // The free zone's height is computed from the final width, so it can only be taken off once the
  // columns are settled.
  hg = std::max(0, hg - FHauteurZoneLibre);
  FListe->CalculerInfosDessin(wg, hg);

  // Without bottom rows these values stand: the vertical bar covers the grid plus its frame of two
  // pixels, and the horizontal bar stays at the bottom of the panel.
  int hautV = hg + 2;
  int hautH = H - FHauteurAscenseurH;
  if (HB >= 1) {
    // Shrink the height to the rows: the bottom rows sit right under the last row.
    const TListOruDrawInfo& info = FListe->DrawInfo();
    const int ligne = info.EffectiveVertLineWidth;
    int total = info.ListBoundaryY;
    bool premier = true;
    for (int r = FListe->TopRow() - 1; r >= FListe->FixedRows(); --r) {
      const int hr = FListe->GetRowHeights(r);
      // Rows of zero height are passed over, so that they do not add a separating line to the
      // total either.
      if (hr <= 0) continue;
      const int ajout = hr + (premier ? 0 : ligne);
      if (total + ajout > hg) break;
      total += ajout;
      premier = false;
    }
    // With the last row fully in view, the line under it is dropped so that the bottom rows touch
    // it; otherwise the total is kept whole.
    hg = info.LastFullVisibleRow == FListe->RowCount() - 1 ? total - ligne : total;
    // The height is capped again by the room really left, so the rows taken back cannot push the
    // bottom rows or the bar out of the panel.
    hg = std::max(0, std::min(hg, H - HB - FHauteurZoneLibre - 1 - mh - (hVisible ? FHauteurAscenseurH : 1)));
    FListe->CalculerInfosDessin(wg, hg);
    // The horizontal bar now follows the bottom rows instead of the panel's edge: with mh = 0, hg
    // = 200 and HB = 40 it starts at 241.
    hautH = mh + hg + HB + 1;
    hautV = hg + 2;
  }

  // Fitted, the vertical bar stands right after the last column and the fixed right columns;
  // otherwise it keeps to the panel's right edge.
  FAscenseurV->SetBounds(ajuste ? ml + wg + WD + 1 : W - FLargeurAscenseurV, 0, FLargeurAscenseurV, mh + hautV);
  if (hVisible) {
    FAscenseurH->FLargeurColonnesFixes =
        FListe->FixedCols() == 0
            ? 0
            : FListe->CellRect(FListe->FixedCols() - 1, 0).Right + FListe->DrawInfo().EffectiveHorzLineWidth + 1;
    FAscenseurH->FAjuste = ajuste;
    // Fitted or alone, the bar covers the grid and its two frame pixels. Otherwise it runs up to
    // the vertical bar, which therefore has to be placed first.
    FAscenseurH->SetBounds(ml, hautH, ajuste || !vVisible ? wg + 2 : FAscenseurV->Left() - ml, FHauteurAscenseurH);
    FAscenseurH->Disposer();
  }
  // Outside the statistics mode the grid starts one pixel in, leaving room for the frame that
  // Paint draws around it.
  const int gx = FStatistiques->Actif() ? ml : 1, gy = FStatistiques->Actif() ? mh : 1;
  FListe->SetBounds(gx, gy, wg, hg);
  // The fixed areas place their cells from this rectangle, so it must stay equal to the bounds
  // just given to the grid.
  FZonesFixes->RectGrille = Rect(gx, gy, gx + wg, gy + hg);
  FARecalculer = true;
  // The scroll ranges are refreshed last, since they depend on the grid's final size.
  if (FAscenseurV->Visible()) FAscenseurV->Actualiser();
  if (FAscenseurH->Visible()) FAscenseurH->Actualiser();
  // After a scroll the panel's own picture is as it was when nothing it is drawn from moved and it
  // shows nothing of the rows: no fixed right columns or bottom rows, no free zone, no statistics'
  // headers.
  const TDispositionPeinte d{FListe->BoundsRect(), FAscenseurV->BoundsRect(), FAscenseurH->BoundsRect(),
                             FAscenseurV->Visible(), FAscenseurH->Visible(), FHauteurZoneLibre, FListe->LeftCol()};
  const bool suitLesLignes = FZonesFixes->NombreColonnesDroite() > 0 || FZonesFixes->NombreLignesBas() > 0 ||
                             FHauteurZoneLibre > 0 || FStatistiques->Actif();
  // The base method is called by name: the panel's own Invalidate would repaint the grid as well,
  // which a plain scroll does not need from here.
  if (!FDefilementSeul || suitLesLignes || !(d == FDispositionPeinte)) TVrSkinPanel::Invalidate();
  FDispositionPeinte = d;
  if (FRecherche) FRecherche->PositionnerRecherche();
}

void TVrCustomSkinListe::ScaleBy(int AM, int AD) {
  TVrSkinPanel::ScaleBy(AM, AD);
  MettreAEchelleDisposition(AM, AD);
  // The panel's new size laid the bars out at their old thickness.
  if (AD > 0 && AM != AD) CalculerDisposition();
}

void TVrCustomSkinListe::MettreAEchelleDisposition(int AM, int AD) {
  if (FZonesFixes) FZonesFixes->Echelonner(AM, AD);
  if (AD <= 0 || AM == AD) return;
  // The product is made on 64 bits and half the divisor is added to round to the nearest: 96
  // scaled by 120/96 gives (11520 + 48) / 96 = 120. The result is kept at 1 or more because
  // SetParent divides by it.
  FPPIDisposition = std::max(1, static_cast<int>((static_cast<int64_t>(FPPIDisposition) * AM + AD / 2) / AD));
  // The scroll and button bars (the status bar at the bottom) are as thick as the scroll bar at
  // the panel's resolution, inside their one-pixel frame.
  FLargeurAscenseurV = KEpaisseurBarreDefilement * FPPIDisposition / 96 + 2;
  FHauteurAscenseurH = KEpaisseurBarreDefilement * FPPIDisposition / 96 + 2;
}

void TVrCustomSkinListe::SetParent(TWinControl* AParent) {
  TVrSkinPanel::SetParent(AParent);
  if (!AParent || Destroying()) return;
  // The form lays its controls out at ppi already (it showed, or the desktop told its scale): the
  // form's scaling has passed and will not come for this panel, so it scales its insides itself.
  // Its own bounds, margins and anchors are the caller's, in the form's pixels: they stay.
  const int ppi = PPIMiseEnPage(*this);
  // FPPIDisposition is the resolution the insides already have. It equals ppi after this block, so
  // a second call at the same resolution does not scale them twice.
  if (ppi != FPPIDisposition && FormeParente()) {
    const int avant = FPPIDisposition;
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->ScaleBy(ppi, avant);
    // The division drops the fraction and keeps the sign: a height of -11 taken from 96 to 144
    // becomes -16.
    Font().Height = static_cast<int>(static_cast<int64_t>(Font().Height) * ppi / avant);
    Font().PixelsPerInch = static_cast<int>(static_cast<int64_t>(Font().PixelsPerInch) * ppi / avant);
    MettreAEchelleDisposition(ppi, avant);
  }
  // On a form, the bars measure their captions now.
  if (FormeParente()) CalculerDisposition();
}

void TVrCustomSkinListe::AppliquerCouleurs(const TJeuxCouleurs& AJeu) {
  // The set is kept so that Paint can apply it again after a theme switch, and FThemeSombre
  // records which theme the palette was made for.
  FJeuCouleurs = AJeu;
  FThemeSombre = ThemeSombreActif();
  FListe->Peintre()->Palette().DefinirJeuCouleurs(AJeu, CouleurFondForme());
  FListe->AppliquerPalette();
}

void TVrCustomSkinListe::EffacerFond(TCanvas& ACanvas) {
  TVrSkinPanel::EffacerFond(ACanvas);
  const bool sombre = ThemeSombreActif();
  // When the current theme and the dark flag agree, the base class has already painted the right
  // background.
  if (ThemeCourant().Sombre() == sombre) return;
  // The dark flag switched without the window style (the library options, a style file): the grid
  // and the bars follow the flag, and so does the area around them.
  static const TTheme clair = TTheme::DepuisRessource("THEME_VR");
  // Both themes are loaded once, at the first disagreement, and kept from then on.
  static const TTheme fonce = TTheme::DepuisRessource("THEME_VRSOMBRE");
  ACanvas.Brush.Color = (sombre ? fonce : clair).Couleur(ParentBackground ? "forme.fond" : "panneau.fond");
  ACanvas.FillRect(ClientRect());
}

void TVrCustomSkinListe::Paint() {
  // A theme switched since the last paint: the panel, the grid and the bars take its colours.
  if (FThemeSombre != ThemeSombreActif()) {
    // Must run before the creation row's colour is chosen below, because it is what brings
    // FThemeSombre up to date.
    AppliquerCouleurs(FJeuCouleurs);
    SetColor(CouleurFondForme());
    FAscenseurH->SetColor(CouleurGrilleSeparateur());
    FAscenseurV->SetColor(CouleurGrilleSeparateur());
    FListe->CouleurLigneCreation = FThemeSombre ? TColor(0) : TColor(0x00FFFFFF);
  }
  TVrSkinPanel::Paint();
  TCanvas& c = Canvas();
  // The fixed areas are redrawn into their pictures only after a layout or an Invalidate; other
  // paints copy the pictures as they are.
  if (FARecalculer) FZonesFixes->DessinerZonesFixes(Height());
  FARecalculer = false;
  if (!FZonesFixes->ImageColonnesDroite().Empty()) {
    const TPoint o = FZonesFixes->OrigineColonnesDroite();
    c.Draw(o.X, o.Y, FZonesFixes->ImageColonnesDroite());
  }
  if (!FZonesFixes->ImageLignesBas().Empty()) {
    const TPoint o = FZonesFixes->OrigineLignesBas();
    c.Draw(o.X, o.Y, FZonesFixes->ImageLignesBas());
  }
  // The free zone: under the bottom rows and their bar, else right under the rows.
  if (FHauteurZoneLibre > 0) {
    // Starts one pixel under the grid. When bottom rows exist, their height and that of a visible
    // horizontal bar are added, since the layout puts both above the free zone.
    int haut = FListe->Top() + FListe->Height() + 1;
    if (FZonesFixes->NombreLignesBas() > 0)
      haut += FZonesFixes->HauteurLignesFixesBas() + (FAscenseurH->Visible() ? FHauteurAscenseurH : 0);
    FTailles->DessinerZoneLibre(c, haut, FHauteurZoneLibre);
  }
  // The hovered fixed cell gets the veil of what a click would reach.
  {
    // The hovered cell is checked against the present counts at each paint. One that no longer
    // exists leaves r empty, and no veil is drawn.
    const TListCoord s = FZonesFixes->CelluleSurvolee();
    if (!(s == TListCoord::Aucune())) {
      TRect r;
      if (FZonesFixes->ZoneSurvolee() == fckFixedBottomRow) {
        if (s.Y < FZonesFixes->NombreLignesBas()) {
          const auto& cellules = FZonesFixes->LigneBas(s.Y).Cellules;
          // Title cells come first in the row, at negative X: with one title column, X = -1 is
          // cell 0 and X = 0 is cell 1. A sum below zero turns into a huge index, which the size
          // test refuses.
          const size_t j = static_cast<size_t>(s.X + FZonesFixes->ColonnesTitreBas());
          if (j < cellules.size()) r = cellules[j].Rect;
        }
      } else if (s.X < FZonesFixes->NombreColonnesDroite()) {
        const auto& cellules = FZonesFixes->ColonneDroite(s.X).Cellules;
        if (static_cast<size_t>(s.Y) < cellules.size()) r = cellules[static_cast<size_t>(s.Y)].Rect;
      }
      if (!r.IsEmpty()) VoilerRect(c, KAlphaSurvol, r, KSansCouleurVoile, FListe->CouleurSelection);
    }
  }
  const int x0 = FListe->DebutZoneDonnees();
  const int droite = FAscenseurV->Visible() ? FAscenseurV->Left() + FAscenseurV->Width()
                                             : FListe->Left() + FListe->Width() + 1;
  const int bas = FAscenseurH->Visible() ? FAscenseurH->Top() + FAscenseurH->Height()
                                          : FListe->Top() + FListe->Height() + FZonesFixes->HauteurLignesFixesBas() + 1;
  FStatistiques->DessinerEnTetes(c);
  // The clear brush makes Rectangle draw the outline alone, without covering what was just
  // painted; the solid style must be back before the fills that follow.
  c.Brush.Style = TBrushStyle::bsClear;
  c.Pen.Color = FListe->CouleurLigne;
  c.Rectangle(Rect(x0, 0, droite, bas));
  c.Brush.Style = TBrushStyle::bsSolid;
  // The marks of the list breakers along the top edge, at their columns' right boundary.
  const int l = FListe->DrawInfo().EffectiveHorzLineWidth;
  for (int k = 0; k < FListe->Colonnes().NombreVisibles(); ++k) {
    TAbstractInfoColonne* col = FListe->InfoColonneVisible(k);
    if (!col || !col->IsListBreaker()) continue;
    const int r = FListe->Left() + FListe->CellRect(k, 0).Right;
    c.Brush.Color = FListe->CouleurFondFixe;
    // A line ten pixels long and one high that ends with the column's separating line: for r = 120
    // and l = 1 it covers 111 to 120.
    c.FillRect(Rect(r - 2 * KMarqueRupture + l, 0, r + l, 1));
  }
  // Fills the corner that neither bar covers, in two cases: the vertical bar starts to the right
  // of the horizontal one, or the horizontal bar starts below the vertical one. Each rectangle
  // overlaps its neighbours by a pixel so that the frames join.
  if (FAscenseurV->Visible() && FAscenseurH->Visible()) {
    const TRect h = FAscenseurH->BoundsRect(), v = FAscenseurV->BoundsRect();
    if (v.Left + 1 > h.Right - 1) {
      c.Brush.Color = FAscenseurH->Color();
      c.Rectangle(Rect(h.Right - 1, h.Top, v.Left + 1, h.Bottom));
    }
    if (h.Top + 1 > v.Bottom - 1) {
      c.Brush.Color = FAscenseurV->Color();
      c.Rectangle(Rect(v.Left, v.Bottom - 1, v.Right, h.Top + 1));
    }
  }
}

// A bound table is counted through its sort index, not through the grid's rows; without an index,
// the rows below the fixed ones are counted.
bool TVrCustomSkinListe::LignesPresentes() {
  if (xi::IInterfaceurListe* p = FListe->InterfaceurListe())
    if (xi::TIndexXi* index = p->GetIndexTri()) return index->Nombre() >= 1;
  return FListe->RowCount() - FListe->FixedRows() >= 1;
}

uint32_t TVrCustomSkinListe::RangUniqueSelectionne() {
  // Zero stands for no selected row or several. Ranks start at 1, which is why MettreAJour tests
  // for rang > 0.
  return FListe->NombreLignesSelectionnees() == 1 ? FListe->LignesSelectionnees().Lire(0) : 0;
}

void TVrCustomSkinListe::MettreAJour() {
  if (!FListe || Destroying()) return;
  const bool lignes = LignesPresentes();
  bool haut = false, bas = false;
  const bool fleches = GetAvecBouton(bFlecheHaut);
  // An owner that handles the event decides both arrows itself. The rank is consulted only when
  // DoUpdateEtatBoutonsFleches answers false.
  if (fleches && !DoUpdateEtatBoutonsFleches(bas, haut)) {
    const uint32_t rang = RangUniqueSelectionne();
    const int creation = FListe->AOruOption(AvecCreation) ? 1 : 0;
    // With one fixed row and no creation row, rank 1 gives 1 > 1, so it cannot go up, while rank 2
    // can. With a creation row and two fixed rows, rank 1 gives 2 > 2 and is held back as well.
    haut = lignes && rang > 0 && static_cast<int>(rang) + creation > std::max(1, FListe->FixedRows());
    // The last row cannot go down: with 10 rows of which 1 is fixed, rank 9 gives 9 < 9, which is
    // false.
    bas = rang > 0 && static_cast<int>(rang) < FListe->RowCount() - FListe->FixedRows();
  }
  if (!fleches || FStatistiques->Actif()) haut = bas = false;  // no row moves in the statistics mode
  FAscenseurV->BoutonInterne(bFlecheHaut).SetEnabled(haut);
  FAscenseurV->BoutonInterne(bFlecheBas).SetEnabled(bas);
  // The button is set to the table's state without raising its event; a simulated click would
  // expand or collapse all the rows again.
  if (GetAvecBouton(bDeploiement))
    if (xi::IInterfaceurListe* p = FListe->InterfaceurListe(); p && p->GetIndexTri())
      FAscenseurV->BoutonInterne(bDeploiement).SetEnfonceSansEvenement(p->EstToutDeploye());
  if (GetAvecBouton(bRecherche)) FAscenseurV->BoutonInterne(bRecherche).SetEnabled(lignes);
}

void TVrCustomSkinListe::MettreAJourLibelles() {
  if (!FListe || Destroying()) return;
  // A caption whose text colour changes is painted again (the bar paints only when its pieces move).
  auto couleurTexte = [](TVrLabel& ALabel, TColor ACouleur) {
    if (ALabel.Font().Color == ACouleur) return;
    ALabel.Font().Color = ACouleur;
    ALabel.Invalidate();
  };
  TVrLabel& ext = FAscenseurH->LabelExtraction();
  if (ext.Visible()) {
    // Only an automatic caption is rewritten, so a text chosen by the owner survives. The count
    // leaves out the fixed rows.
    if (FLibelleExtraction->Automatique())
      ext.SetCaption(EntierEnChaineAvecSeparateurs(FListe->RowCount() - FListe->FixedRows()));
    TColor fond = FLibelleExtraction->CustomColor() == KCouleurAutomatique ? FAscenseurH->Color()
                                                                           : FLibelleExtraction->CustomColor();
    ext.SetColor(fond);
    couleurTexte(ext, FLibelleExtraction->CustomFontColor() == KCouleurAutomatique ? TexteContraste(fond)
                                                                                  : FLibelleExtraction->CustomFontColor());
  }
  TVrLabel& sel = FAscenseurH->LabelSelection();
  if (sel.Visible()) {
    const bool cellules = FListe->AOption(goCellSelect);
    const bool quelqueChose = ADesLignesOuCellulesSelectionnees();
    // With the automatic colour the caption also shows the state: grey while nothing is selected,
    // the selection's own colour otherwise.
    if (FLibelleSelection->CustomColor() == KCouleurAutomatique) {
      if (!quelqueChose) {
        sel.SetColor(KGrisSelectionVide);
        couleurTexte(sel, 0);
      } else {
        sel.SetColor(FListe->CouleurSelection);
        couleurTexte(sel, clHighlightText);
      }
    } else {
      sel.SetColor(FLibelleSelection->CustomColor());
      couleurTexte(sel, TexteContraste(FLibelleSelection->CustomColor()));
    }
    if (FLibelleSelection->Automatique()) {
      if (cellules) {
        std::vector<int32_t> colonnes, lignes;
        int n = 0;
        for (const auto& c : FListe->CellsSelection().Cellules()) {
          colonnes.push_back(c.X);
          lignes.push_back(c.Y);
          ++n;
        }
        // std::unique only removes neighbours that are equal, so both lists must be sorted before
        // distinct columns and rows can be counted.
        std::sort(colonnes.begin(), colonnes.end());
        std::sort(lignes.begin(), lignes.end());
        const auto nc = std::unique(colonnes.begin(), colonnes.end()) - colonnes.begin();
        const auto nl = std::unique(lignes.begin(), lignes.end()) - lignes.begin();
        // Cells spread over at least two columns and two rows are shown as columns by rows: a
        // block of 3 columns and 2 rows gives "3x2". Three cells of one row give a plain "3".
        sel.SetCaption(nc < 2 || nl < 2 ? EntierEnChaineAvecSeparateurs(n)
                                        : std::to_string(nc) + "x" + std::to_string(nl));
      } else {
        sel.SetCaption(EntierEnChaineAvecSeparateurs(FListe->NombreLignesSelectionnees()));
      }
    }
  }
  // The captions may have changed width, so the bar places its pieces again before the owner's
  // handler is told.
  FAscenseurH->Disposer();
  if (SurAfficherInfos) SurAfficherInfos(this);
}

// ---------------------------------------------------------------------------------------------
// Forwarding

IPtr<xi::IInterfaceurListe> TVrCustomSkinListe::GetInterfaceurListe() const {
  return IPtr<xi::IInterfaceurListe>(FListe->InterfaceurListe());
}

void TVrCustomSkinListe::SetInterfaceurListe(const IPtr<xi::IInterfaceurListe>& AInterfaceur) {
  if (AInterfaceur) SetAvecBouton(bVisuTableAff, OptionsLibrairiesGlobales().EspionStructureTremalin);
  // A null table is accepted: the handler and the row count are skipped, but the sort menu, the
  // captions and the buttons are still refreshed.
  FListe->SetInterfaceurListe(AInterfaceur);
  if (AInterfaceur) {
    // The table going: the column layout is saved first (through the screen's utility).
    AInterfaceur->SetSurDestructionTable(
        [this, delier = AInterfaceur->GetSurDestructionTable()](xi::TCustomXi* ATable) {
          // The handler that was there before is captured by value and called after the save, so
          // installing this one does not cut it off.
          SauverColonnesUtilitaire(*this);
          if (delier) delier(ATable);
        });
  }
  // The rows of a table filled before it was bound: the row count follows its display index.
  if (AInterfaceur)
    if (xi::TIndexXi* index = AInterfaceur->GetIndexTri()) DefinirNombreLignes(index->Nombre(), 0, 0);
  ConstruireMenuTri();
  MettreAJourLibelles();
  MettreAJour();
}

void TVrCustomSkinListe::SetColCount(int AValue) {
  FListe->SetColCount(AValue);
  FAscenseurH->Actualiser();
}

void TVrCustomSkinListe::SetFixedCols(int AValue) {
  FListe->SetFixedCols(AValue);
  CalculerDisposition();
}

void TVrCustomSkinListe::SetFixedRows(int AValue) {
  FListe->SetFixedRows(AValue);
  MettreAJour();
}

void TVrCustomSkinListe::SetTopRow(int AValue) {
  if (AValue != FListe->TopRow()) FListe->SetTopRow(AValue);
}

int32_t TVrCustomSkinListe::AjouterInfoColonne(TAbstractInfoColonne* AInfoCol) {
  return FListe->AjouterInfoColonne(AInfoCol);
}

int TVrCustomSkinListe::PositionColonneAffichee(int ANumero) {
  // Numbers from 0 to NombreColonnes() are accepted when a column answers to them; -1 means the
  // column is unknown.
  if (ANumero < 0 || ANumero >= NombreColonnes() + 1 || FListe->Colonnes().GetInfoColonne(ANumero) == nullptr)
    return -1;
  return FListe->Colonnes().RangColonneAffichee(ANumero);
}

void TVrCustomSkinListe::SetColonneVisible(const std::string& ANom, bool AVisible) {
  const bool avant = FListe->Colonnes().ColonneVisible(ANom);
  FListe->SetColonneVisible(ANom, AVisible);
  // The state is read back from the grid instead of relying on AVisible: the sort cursors are
  // refreshed only when a column that was visible really went away.
  if (avant && !FListe->Colonnes().ColonneVisible(ANom)) RafraichirCurseursTri();
}

void TVrCustomSkinListe::SetColonneCoches(bool AValue) {
  FListe->SetColonneCoches(AValue);
  // The check boxes need a fixed column to stand in, so one is created when there is none.
  if (AValue && FListe->FixedCols() < 1) FListe->SetFixedCols(1);
  if (!FEnMiseAJour) Repaint();
}

int TVrCustomSkinListe::PositionColonneOrdonnee(int ANumero) {
  if (ANumero < 0 || FListe->Colonnes().GetInfoColonne(ANumero) == nullptr) return -1;
  return FListe->Colonnes().RangColonneOrdonnee(ANumero);
}

void TVrCustomSkinListe::DefinirNombreLignes(int ANombre, int AMode, int ALigne) {
  FListe->DefinirNombreLignes(ANombre, AMode, ALigne);
  MettreAJour();
}

void TVrCustomSkinListe::ChangerNombreLignes(int ANombre, bool AReconstruire) {
  FListe->ChangerNombreLignes(ANombre, AReconstruire);
  MettreAJour();
}

void TVrCustomSkinListe::ViderSelection() {
  FListe->DeselectionnerLignes();
  MettreAJour();
}

void TVrCustomSkinListe::MesurerLargeurCaractere(bool AAjusterPolice) {
  // The heights are given for 96 pixels per inch and scaled here: at 144, the sort title of 30
  // becomes 45 and the two-level title of 18 becomes 27.
  const int ppi = FPPIDisposition;
  FListe->AjusterPolice = AAjusterPolice;
  FListe->SetDefaultRowHeight(FListe->BaseHauteurLigne() * ppi / 96);
  FListe->HauteurTitreTri = 30 * ppi / 96;
  FListe->HauteurTitreDeuxNiveaux = 18 * ppi / 96;
  FListe->MesurerCaractere();
}

// ---------------------------------------------------------------------------------------------
// Bars and buttons

void TVrCustomSkinListe::SetScrollBars(TScrollStyle AStyle) {
  // Only the scroll bars inside the two bars are switched here. Whether a whole bar shows is then
  // worked out by MettreAJourVisibilite, which SetAvecBouton also calls.
  FScrollBars = AStyle;
  FAscenseurH->ScrollBar().SetVisible(AStyle == TScrollStyle::ssBoth || AStyle == TScrollStyle::ssHorizontal);
  FAscenseurV->ScrollBar().SetVisible(AStyle == TScrollStyle::ssBoth || AStyle == TScrollStyle::ssVertical);
  FAscenseurV->MettreAJourVisibilite();
  FAscenseurH->MettreAJourVisibilite();
}

bool TVrCustomSkinListe::GetAvecBouton(TypeBoutonInterne AKind) const {
  // The first test matters: a kind the bar does not have answers false without its button being
  // asked for.
  return FAscenseurV->AUnBouton(AKind) && FAscenseurV->BoutonInterne(AKind).Visible();
}

void TVrCustomSkinListe::SetAvecBouton(TypeBoutonInterne AKind, bool AValue) {
  // The two arrows go together under bFlecheHaut, which is also the only one MettreAJour tests.
  if (AKind == bFlecheHaut) FAscenseurV->BoutonInterne(bFlecheBas).SetVisible(AValue);
  TVrSkinListeBoutonImage& b = FAscenseurV->BoutonInterne(AKind);
  if (AKind == bExport || AKind == bImport)
    b.SetVisible(AValue && !ExportsListesInterdits);
  else
    b.SetVisible(AValue);
  FAscenseurV->MettreAJourVisibilite();
}

TVrSkinListeBoutonImage* TVrCustomSkinListe::AjouterBoutonAscenseur(bool AVertical, int APosition) {
  TVrAscenseurListe& barre = AVertical ? static_cast<TVrAscenseurListe&>(*FAscenseurV) : *FAscenseurH;
  TVrSkinListeBoutonImage* b = barre.AjouterBouton(APosition);
  b->OnRendreFocus = [this] { RendreFocusGrille(); };
  return b;
}

bool TVrCustomSkinListe::BarreVerticaleUtilisable() {
  return FAscenseurV->ScrollBar().Visible();
}

void TVrCustomSkinListe::ActiverBoutonsZoom(bool AZoomArriere, bool AZoomAvant) {
  FAscenseurH->BoutonZoomMoins().SetEnabled(AZoomArriere);
  FAscenseurH->BoutonZoomPlus().SetEnabled(AZoomAvant);
}

// The width left for scrolling columns, computed from the panel and not from the grid, whose own
// width has been shrunk to its columns.
int TVrCustomSkinListe::TailleVisibleColonnes() {
  int w = Width() - 1 - (FAscenseurV->Visible() ? FLargeurAscenseurV : 1);
  // In the statistics mode the row headers take the room left of the grid.
  if (ModeStatistiques()) w -= FListe->Left();
  // The fixed columns' boundary, computed without disturbing the grid's own geometry.
  int fixes = 0;
  for (int c = 0; c < FListe->FixedCols(); ++c) fixes += FListe->GetColWidths(c) + FListe->DrawInfo().EffectiveHorzLineWidth;
  return std::max(0, w - fixes - FZonesFixes->LargeurColonnesFixesDroite());
}

int TVrCustomSkinListe::TailleVisibleLignes() {
  // The free zone below the rows takes its height too.
  int h = Height() - 1 - (FAscenseurH->Visible() ? FHauteurAscenseurH : 1) - FHauteurZoneLibre;
  return std::max(0, h - FListe->DrawInfo().FixedBoundaryY - FZonesFixes->HauteurLignesFixesBas());
}

void TVrCustomSkinListe::AjusterPositionAffichage() {
  FListe->CalculerInfosDessin();
  // The furthest useful scroll position, the one that still shows the last cell. The view only
  // moves back to it, when it has gone beyond after rows or columns were removed or the panel
  // grew, and not when it would fall among the fixed cells.
  const TListCoord m = FListe->TopLeftMax({FListe->ColCount() - 1, FListe->RowCount() - 1});
  int gauche = FListe->LeftCol(), haut = FListe->TopRow();
  if (gauche > m.X && m.X >= FListe->FixedCols()) gauche = m.X;
  if (haut > m.Y && m.Y >= FListe->FixedRows()) haut = m.Y;
  if (gauche != FListe->LeftCol() || haut != FListe->TopRow()) FListe->DeplacerTopLeft(gauche, haut);
}

void TVrCustomSkinListe::RendreFocusGrille() {
  if (FListe->CanFocus()) FListe->SetFocus();
}

void TVrCustomSkinListe::DebutDefilement(TControl* ABarre) {
  if (SurDebutDefilement) SurDebutDefilement(this, ABarre);
}

void TVrCustomSkinListe::FinDefilement(TControl* ABarre) {
  if (SurFinDefilement) SurFinDefilement(this, ABarre);
}

void TVrCustomSkinListe::ClicBoutonInterne(TypeBoutonInterne AKind, TVrFlatBoutonImage* ABouton) {
  auto lancer = [this](const TNotify& AEvenement) {
    if (AEvenement) AEvenement(this);
  };
  switch (AKind) {
    case bCle:
      // The statistics window closes first (the columns may change under it). Without the owner's
      // own action, the column chooser, the fixed columns always shown.
      FStatistiques->FermerFenetreStatistiques();
      if (OnBoutonCleClick) {
        OnBoutonCleClick(this);
      } else {
        std::vector<std::string> fixes;
        // The names of displayed columns are asked for from 1, while k counts from 0.
        for (int k = 0; k < FListe->FixedCols(); ++k) fixes.push_back(FListe->Colonnes().NomColonneAffichee(k + 1));
        int32_t niveaux = 0;
        (void)OuvrirPersonnalisation(*this, fixes, {}, {}, {}, niveaux, 0, false, false);
      }
      break;
    case bCrayon: lancer(OnBoutonCrayonClick); break;
    case bPlus: lancer(OnBoutonPlusClick); break;
    case bPoubelle:
      // The owner's handler replaces the deletion; it does not come in addition to it.
      if (OnBoutonPoubelleClick)
        OnBoutonPoubelleClick(this);
      else
        FListe->SupprimerSelection();
      break;
    case bDeploiement:
      // The rows are expanded or collapsed first, so the owner's handler finds them in their new
      // state.
      FListe->ToutDeployer(ABouton->EstEnfonce());
      lancer(OnBoutonDeploiementClick);
      break;
    case bStat: lancer(OnBoutonStatClick); break;
    case bCumulEnListe: lancer(OnBoutonFamillesClick); break;
    case bImport: lancer(OnBoutonImportClick); break;
    case bFlecheHaut:
    // Both arrows share one handler, and the button's Tag tells it which one was pressed.
    case bFlecheBas: DoBoutonFlecheClick(ABouton->Tag); break;
    case bRecherche: AfficherRecherche(); break;
    case bVisuTableAff: FVisuTableAff->Ouvrir(); break;
    case bExport: break;  // the export button opens its menu itself
  }
}

void TVrCustomSkinListe::ClicNiveau(int ATag) {
  // Tags run opposite to levels: with three levels, tag 0 gives level 3 and tag 2 gives level 1.
  // The tag for no grouping gives level 0.
  SetNiveauCourant(ATag == TVrAscenseurVListe::KSansCumul ? 0 : NombreNiveaux() - ATag);
  if (OnBoutonNiveauClick)
    OnBoutonNiveauClick(this);
  else
    FListe->DeployerNiveau(FNiveauCourant);
}

void TVrCustomSkinListe::DoBoutonCSVClick() {
  if (OnBoutonCSVClick) OnBoutonCSVClick(this);
}

namespace {
// The copies ask the panel's SurAccederHint for the text of a cell that shows only a picture.
TSurAccederHintEvent TexteImageCopie(TVrCustomSkinListe& AListe) {
  // Without a handler an empty function is returned. Otherwise the closure keeps a reference to
  // the panel, so it must not outlive it, and it passes the panel as sender in place of the
  // component received.
  if (!AListe.SurAccederHint) return {};
  return [&AListe](TComponent*, int32_t AColonne, int32_t ALigne, const std::string& ANomCol, int32_t& ALargeur) {
    return AListe.SurAccederHint(&AListe, AColonne, ALigne, ANomCol, ALargeur);
  };
}
}  // namespace

void TVrCustomSkinListe::CopierListe(int ANiveau) {
  if (FListe->ColCount() == 0 || FListe->RowCount() == 0) return;
  // When a manager for several lists is set, its text replaces this list's, and ANiveau is not
  // used.
  if (FGestionExportCSVMultiListes) {
    CopierMultiListes();
    return;
  }
  (void)FListe->ExporterLignes('\t', this, FournisseurTexteRemplacementImage().get(), TexteImageCopie(*this), nullptr, ANiveau,
                               false, true);
}

void TVrCustomSkinListe::SetGestionExportCSVMultiListes(const IPtr<IGestionExportCSVMultiListes>& AGestion) {
  FGestionExportCSVMultiListes = AGestion;
  CalculerDisposition();
}

void TVrCustomSkinListe::CopierMultiListes() {
  FListe->CopierEtAnnoncer(FGestionExportCSVMultiListes->TexteListes('\t'), LoadResString(ExportListe_RS_ClipboardList));
}

void TVrCustomSkinListe::CopierSelection(bool ASelectionSeule) {
  // Copying from the grid depends on the export button being present, visible and enabled, so
  // hiding that button also stops this copy. Only then does the manager for several lists, if set,
  // take over.
  const bool bouton = FAscenseurV->AUnBouton(bExport) && FAscenseurV->BoutonInterne(bExport).Visible() &&
                      FAscenseurV->BoutonInterne(bExport).Enabled();
  if (bouton)
    (void)FListe->ExporterLignes('\t', this, FournisseurTexteRemplacementImage().get(), TexteImageCopie(*this), nullptr, -1,
                                 ASelectionSeule, true);
  else if (FGestionExportCSVMultiListes)
    CopierMultiListes();
}

void TVrCustomSkinListe::AfficherMessage(uint8_t AGenre, const std::string& AMessage, int32_t ADureeMs) {
  if (Destroying()) return;
  // A negative duration is taken as zero; converted directly to unsigned it would become an
  // enormous one.
  AfficherToastTemporaire(AGenre, AMessage, false, static_cast<uint32_t>(std::max(0, ADureeMs)));
}

// The answer tells the caller whether a message was really there to be hidden.
bool TVrCustomSkinListe::MasquerMessage() {
  if (Destroying() || !ToastVisible()) return false;
  MasquerToast();
  return true;
}

// Finds the lowest and highest level among the first column's rows, leaving out the fixed ones:
// levels 2, 0 and 1 give 0 and 2. Without a visible column or a row it answers false.
bool TVrCustomSkinListe::NiveauxPremiereColonne(int& AMin, int& AMax) {
  if (!FListe->InfoColonneVisible(0)) return false;
  // Gathered at each call: the rows may have changed since the last menu.
  {
    const TGardeZoneDessin garde(*FListe);
    FListe->CollecterInfosColonne(0, 1);
  }
  const std::vector<TypeInfosCell>& cellules = FListe->InfosCellulesColonne();
  // -1 means that no level has been met yet, so the first row sets both bounds.
  AMin = AMax = -1;
  for (size_t i = static_cast<size_t>(std::max(0, FListe->FixedRows())); i < cellules.size(); ++i) {
    const int l = cellules[i].Level;
    if (AMin == -1 || l < AMin) AMin = l;
    if (AMax == -1 || l > AMax) AMax = l;
  }
  if (AMin == -1) return false;
  // The copy of one level follows these rows' levels.
  FListe->DefinirInfosLignes(cellules);
  return true;
}

bool TVrCustomSkinListe::StatistiquesDisponibles() { return FabriqueStatistiquesRecensee(); }
std::string TVrCustomSkinListe::LibelleStatistiques() { return FStatistiques->LibelleCommande(); }
void TVrCustomSkinListe::CommandeStatistiques() { FStatistiques->Basculer(); }

bool TVrCustomSkinListe::ADesLignesOuCellulesSelectionnees() {
  return FListe->NombreLignesSelectionnees() > 0 || !FListe->CellsSelection().Cellules().empty();
}

void TVrCustomSkinListe::DoBoutonFlecheClick(intptr_t ATag) {
  if (OnBoutonFlecheClick) OnBoutonFlecheClick(this, ATag);
  // The owner's handler may have moved the row, so the arrows are worked out again for its new
  // rank before the grid is repainted.
  MettreAJour();
  FListe->Repaint();
}

bool TVrCustomSkinListe::DoUpdateEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled) {
  // False tells MettreAJour to work out the arrows itself; the two references are then left
  // untouched.
  if (!SurUpdateEtatBoutonsFleches) return false;
  SurUpdateEtatBoutonsFleches(this, ABasEnabled, AHautEnabled);
  return true;
}

// ---- Files dragged from the desktop ----

bool TVrCustomSkinListe::DoFileDragOver(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor, bool& AAfficherCadre) {
  // The position arrives in the panel's coordinates and goes through the screen's to reach the
  // grid's.
  const TPoint point = FListe->ScreenToClient(ClientToScreen(AMousePos));
  TCibleFichiers cible = CibleFichiers(*FListe, point);
  // Stored before the owner's event and the base method, so that whatever they call can already
  // find the target cell.
  FCelluleFichiers = cible.Cellule;
  if (OnFileCustomDrag) {
    const TListCoord c = FListe->ClientRect().Contains(point) ? FListe->CoordDepuisPoint(point.X, point.Y) : TListCoord::Aucune();
    OnFileCustomDrag(this, point, c.X, c.Y, cible.Rect);
  }
  const bool accepte = TVrSkinPanel::DoFileDragOver(AShift, AMousePos, ACursor, AAfficherCadre);
  // The cell is veiled on the grid instead of the panel's frame.
  AAfficherCadre = false;
  // The veil is drawn again when the target rectangle changes, and at every move while the files
  // are accepted. A refusal over the same cell draws nothing new.
  if (cible.Rect != FRectSurvolFichier || accepte) VoilerCibleFichiers(*FListe, cible.Rect, accepte);
  FRectSurvolFichier = cible.Rect;
  return accepte;
}

bool TVrCustomSkinListe::DoFileDrop(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor) {
  // The target is computed again from the release point rather than taken from the last move.
  FCelluleFichiers = CibleFichiers(*FListe, FListe->ScreenToClient(ClientToScreen(AMousePos))).Cellule;
  const bool accepte = TVrSkinPanel::DoFileDrop(AShift, AMousePos, ACursor);
  // An empty rectangle takes the veil away. FCelluleFichiers is kept after a drop; DoFileDragLeave
  // is what clears it.
  if (!FRectSurvolFichier.IsEmpty()) VoilerCibleFichiers(*FListe, TRect{}, false);
  FRectSurvolFichier = TRect{};
  return accepte;
}

bool TVrCustomSkinListe::DoFileDragLeave() {
  // The base method runs before the veil and the target cell are cleared, so it still finds them
  // as the last move left them.
  const bool r = TVrSkinPanel::DoFileDragLeave();
  if (!FRectSurvolFichier.IsEmpty()) VoilerCibleFichiers(*FListe, TRect{}, false);
  FRectSurvolFichier = TRect{};
  FCelluleFichiers = TListCoord::Aucune();
  return r;
}

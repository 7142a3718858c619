/*
 * Builds the two scroll bars of a list and lays out the buttons, captions and export menu that sit
 * on them. Measures come from the host FHote, and clicks and moves go back to it. Actualiser turns
 * the sizes given by the derived bar into the scroll range; a user's scroll passes through
 * SurDefilement with the derived bar's EtatDefilement, and MettreAJourPosition then sets the thumb
 * back on the real first column or row. Disposer places the pieces of each bar, and
 * MettreAJourVisibilite decides whether the bar shows, or puts that off while the host is
 * updating.
 */
#include "list/AscenseursListe.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "graphics/VrJeuxCouleurs.h"
#include "html/VrHTMLUtils.h"
#include "core/OptionsLibrairies.h"
#include "list/TextesListe.h"
#include "list/TypesListeTremalin.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Actions.h"

namespace {

// The bars' background: the link and heading colour of the theme.
TColor CouleurFondAscenseur() { return ThemeSombreActif() ? TColor(0x00FFFFFF) : TColor(0x00C5C5C5); }
constexpr TColor KSansCouleur = 0x1FFFFFFF;
constexpr TColor KGris3 = 0x00E2E2E2;
constexpr TColor KGris5 = 0x00C5C5C5;

// A GlypheEnfonce of 0 gives the button an empty pressed image, and a null Hint leaves its hint
// unset.
struct TDescriptionBouton {
  const char* Nom;
  uint16_t Glyphe;
  uint16_t GlypheEnfonce;
  const TResourceString* Hint;
};

// Indexed by TypeBoutonInterne, so the rows must keep the order of that enumeration. A new kind
// needs its row here: a missing one still compiles, with a null Nom from which no button name can
// be built.
const std::array<TDescriptionBouton, KNombreBoutonsInternes> KBoutons = {{
    {"bRecherche", 0xF002, 0, &TextesListe_RS_HintRechercher},
    {"bCle", 0xF0AD, 0, &TextesListe_RS_HintBoutonClef},
    {"bCrayon", 0xF040, 0, nullptr},
    {"bPlus", 0xF067, 0, nullptr},
    {"bPoubelle", 0xF014, 0, nullptr},
    {"bDeploiement", 0xE95D, 0xE96C, &TextesListe_RS_HintBoutonDeploiement},
    {"bVisuTableAff", 0xF188, 0, nullptr},
    {"bStat", 0xEA0F, 0, nullptr},
    {"bCumulEnListe", 0xE961, 0xF03A, nullptr},
    {"bExport", 0xE946, 0, &TextesListe_RS_ExportCSV},
    {"bImport", 0xE908, 0, &TextesListe_RS_HintCollerListe},
    {"bFlecheHaut", 0xF077, 0, &TextesListe_RS_HintFlecheHaut},
    {"bFlecheBas", 0xF078, 0, &TextesListe_RS_HintFlecheBas},
}};

// The order of the button bar, top down (the level slots and extra buttons go after bCumulEnListe).
constexpr std::array<TypeBoutonInterne, 8> KOrdreHaut = {bRecherche, bCle,         bCrayon, bPlus,
                                                          bPoubelle,  bDeploiement, bStat,   bCumulEnListe};
// These go under the extra buttons, just above the scroll bar. A kind must appear in KOrdreHaut or
// here, otherwise Disposer never gives its button a place.
constexpr std::array<TypeBoutonInterne, 5> KOrdreBas = {bExport, bImport, bFlecheHaut, bFlecheBas, bVisuTableAff};
// The buttons the smart search disables (and gives back).
constexpr std::array<TypeBoutonInterne, 8> KBoutonsSauves = {bRecherche,    bCle,        bPlus,     bDeploiement,
                                                              bStat,         bCumulEnListe, bFlecheHaut, bFlecheBas};

}  // namespace


// The bare name, without the underscore CreerBoutonSkin puts before it. An unknown kind raises
// std::out_of_range, through at.
const char* NomBoutonInterne(TypeBoutonInterne AKind) { return KBoutons.at(AKind).Nom; }

// The members are read after the inherited Click has returned, so nothing that click runs may
// delete the button.
void TVrSkinListeBoutonImage::Click() {
  TVrFlatBoutonImage::Click();
  if (RendreFocus && OnRendreFocus) OnRendreFocus();
}

// ---------------------------------------------------------------------------------------------
// Common bar

TVrAscenseurListe::TVrAscenseurListe(TComponent* AOwner, IHoteAscenseurs& AHote, TScrollBarKind AKind)
    : TVrSkinPanel(AOwner), FHote(AHote) {
  FScrollBar = new TVrScrollBar(this);
  FScrollBar->SetKind(AKind);
  FScrollBar->SetParent(this);
  FScrollBar->OnBeforeChange = [this](TControl*, bool& AAccept) { AAccept = !FHote.EnEditionCellule(); };
  FScrollBar->OnScroll = [this](TControl*, TScrollCode ACode, int& APos) { SurDefilement(ACode, APos); };
  FScrollBar->OnBeginScroll = [this](TControl*) { FHote.DebutDefilement(this); };
  // The thumb may have been released in the middle of a column or row; it is set to the offset of
  // the first one really shown before the host learns that the scroll is over.
  FScrollBar->OnEndScroll = [this](TControl*) {
    MettreAJourPosition();
    FHote.FinDefilement(this);
  };
  SetColor(CouleurGrilleSeparateur());
}

// The derived destructors have run by now and deleted the controls they made; what is left is the
// extra buttons and the scroll bar.
TVrAscenseurListe::~TVrAscenseurListe() {
  for (auto* b : FBoutons) delete b;
  FBoutons.clear();
  delete FScrollBar;
}

void TVrAscenseurListe::WndProc(TMessage& AMessage) {
  TVrSkinPanel::WndProc(AMessage);
  if (AMessage.Msg == WM_SIZE && !Destroying()) Disposer();
}

void TVrAscenseurListe::Paint() {
  TVrSkinPanel::Paint();
  Canvas().Brush.Color = CouleurFondAscenseur();
  Canvas().FillRect(ClientRect());
}

// APosition counts among the extra buttons only. With two of them, 0 to 2 inserts at that place,
// while -1 or 3 appends. The bar keeps ownership and deletes the button in its destructor, so the
// caller must not.
TVrSkinListeBoutonImage* TVrAscenseurListe::AjouterBouton(int APosition) {
  auto* b = new TVrSkinListeBoutonImage(this);
  b->TabStop = false;
  b->SetParent(this);
  if (APosition >= 0 && APosition <= static_cast<int>(FBoutons.size()))
    FBoutons.insert(FBoutons.begin() + APosition, b);
  else
    FBoutons.push_back(b);
  Disposer();
  return b;
}

// Both values are kept at 1 or more and the page never exceeds the total. An empty list gives 1
// and 1, which disables the scroll bar; 1000 pixels of rows with 300 visible give a range of 1000
// and a page of 300.
void TVrAscenseurListe::Actualiser() {
  FHote.AjusterPositionAffichage();
  int t = std::max(1, TailleTotale());
  int p = std::max(1, std::min(t, TailleVisible()));
  DefinirPlageAscenseur(t, p);
}

// When everything fits, the bar is only disabled and its former range stays in place, so Max and
// PageSize are then not those of the present content.
void TVrAscenseurListe::DefinirPlageAscenseur(int ATotal, int APage) {
  bool actif = ATotal > APage;
  FScrollBar->SetEnabled(actif);
  if (actif) FScrollBar->DefinirPlage(0, ATotal, FScrollBar->Position(), APage);
}

void TVrAscenseurListe::SurDefilement(TScrollCode ACode, int& APos) {
  // While a cell is edited the bar refuses every move: its change notification alone would let
  // the scroll itself through.
  if (FHote.EnEditionCellule()) {
    // Writing the current position back through the reference is what cancels the move.
    APos = FScrollBar->Position();
    return;
  }
  FHote.ArreterRecherche();
  CalculerDefilement(ACode, APos, EtatDefilement());
}

// The pieces are laid out at each call, but the host's own layout is redone only when the
// visibility really changes.
void TVrAscenseurListe::AppliquerVisibilite(bool AVisible) {
  Disposer();
  if (AVisible != Visible()) {
    SetVisible(AVisible);
    FHote.CalculerDisposition();
  }
}

// ---------------------------------------------------------------------------------------------
// Horizontal bar

TVrAscenseurHListe::TVrAscenseurHListe(TComponent* AOwner, IHoteAscenseurs& AHote)
    : TVrAscenseurListe(AOwner, AHote, TScrollBarKind::sbHorizontal) {
  Name = "AscenseurH";
  SetCaption("");
  FScrollBar->Name = "ScrollH";
  // The height must be set before the captions are made, because CreerLibelle takes their first
  // width from it.
  SetHeight(FHote.HauteurAscenseurH());
  FLabelExtraction = CreerLibelle("Extraction");
  FLabelSelection = CreerLibelle("Selection");
  FBoutonZoomPlus = CreerBoutonZoom("ZoomPlus", 0xF00E);
  FBoutonZoomMoins = CreerBoutonZoom("ZoomMoins", 0xF010);
  FLabelExtraction->SetColor(KGris5);
  FLabelExtraction->Font().Color = 0;
  FLabelSelection->SetColor(0x00808080);
  FLabelSelection->Font().Color = 0x00FFFFFF;
}

TVrAscenseurHListe::~TVrAscenseurHListe() {
  delete FLabelExtraction;
  delete FLabelSelection;
  delete FBoutonZoomPlus;
  delete FBoutonZoomMoins;
}

// The caption starts as wide as the bar is high; Disposer gives it the width of its text once it
// is visible. It is opaque so that the background colours set by the constructor show.
TVrLabel* TVrAscenseurHListe::CreerLibelle(const char* ANom) {
  auto* l = new TVrLabel(this);
  l->Name = ANom;
  l->SetCaption("");
  l->SetParent(this);
  l->Alignement = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  l->SetWidth(Height());
  l->Transparent = false;
  return l;
}

TVrFlatBoutonImage* TVrAscenseurHListe::CreerBoutonZoom(const char* ANom, uint16_t AGlyphe) {
  auto* b = new TVrFlatBoutonImage(this);
  b->SetParent(this);
  b->SetGlyphe(AGlyphe, KSansCouleur);
  b->SetAutosize(false);
  // The comparison is made at the click, when both members are set; while the first button is
  // being created FBoutonZoomPlus has no value to capture yet.
  b->OnClick = [this, b](TControl*) { FHote.ZoomerDe(b == FBoutonZoomPlus ? +1 : -1); };
  b->Name = ANom;
  b->SetDrawButtonFace(false);
  b->TabStop = false;
  b->Hint = MarquerContenuHtml(LoadResString(TextesListe_RS_HintZoom), 0);
  b->ShowHint = true;
  return b;
}

int TVrAscenseurHListe::TailleElement(int ARang) {
  return ARang >= 0 && ARang <= FHote.ColCount() - 1 ? FHote.LargeurColonne(ARang) : 0;
}

// Fixed columns do not scroll and are left out, and no line is counted after the last column.
// Scrolling widths of 100, 50 and 80 with a line of 1 give 100 + 1 + 50 + 1 + 80 = 232.
int TVrAscenseurHListe::TailleTotale() {
  int t = 0, n = FHote.ColCount(), l = FHote.LigneEntreColonnes();
  for (int i = FHote.FixedCols(); i < n; ++i) t += FHote.LargeurColonne(i) + (i < n - 1 ? l : 0);
  return t;
}

// A fixed column, a rank out of range or the column already at the left changes nothing. The top
// row is passed on unchanged.
void TVrAscenseurHListe::PositionnerSur(int ARang) {
  if (ARang >= FHote.FixedCols() && ARang <= FHote.ColCount() - 1 && ARang != FHote.LeftCol())
    FHote.DeplacerTopLeft(ARang, FHote.TopRow());
}

// The position is the pixel offset of the left column: each scrolled-out column counts with its
// line, so columns of 100 and 50 with a line of 1 give 152. A list with a single column keeps the
// position it has.
void TVrAscenseurHListe::MettreAJourPosition() {
  if (FHote.ColCount() == 1) return;
  int p = 0, l = FHote.LigneEntreColonnes();
  for (int i = FHote.FixedCols(); i < FHote.LeftCol(); ++i) p += FHote.LargeurColonne(i) + l;
  FScrollBar->SetPositionSansEvenement(p);
}

// The values are matched to the fields by position: first scrolling rank, first shown rank, count,
// grid size, line, maximum, page. The vertical bar must give them in the same order, since
// SurDefilement treats both alike.
TEtatDefilement TVrAscenseurHListe::EtatDefilement() {
  return {FHote.FixedCols(),          FHote.LeftCol(),       FHote.ColCount(),         FHote.LargeurGrille(),
          FHote.LigneEntreColonnes(), FScrollBar->Max(), FScrollBar->PageSize()};
}

int TVrAscenseurHListe::TailleVisible() { return FHote.TailleVisibleColonnes(); }

// Only the scroll bar and the two captions keep this bar on screen; zoom or extra buttons alone do
// not.
void TVrAscenseurHListe::MettreAJourVisibilite() {
  if (FHote.EnMiseAJour()) {
    FHote.DiffererAscenseurs();
    return;
  }
  // This is a first answer: Disposer, run by AppliquerVisibilite, hides the zoom buttons again
  // when they lack room.
  bool zoom = FHote.ZoomPossible();
  FBoutonZoomPlus->SetVisible(zoom);
  FBoutonZoomMoins->SetVisible(zoom);
  AppliquerVisibilite(FScrollBar->Visible() || FLabelExtraction->Visible() || FLabelSelection->Visible());
}

void TVrAscenseurHListe::Disposer() {
  // The captions are measured on the window: a list built away from any form (a frame made in code
  // before it is placed) lays its bar out once it is on one.
  if (!FormeParente() || Destroying()) return;
  // The grid lays the bar out again at every paint: a bar whose pieces stay where they were is not
  // painted again (a second picture after each scroll), its pieces mark what they change themselves.
  std::vector<std::pair<TRect, bool>> avant;
  for (int i = 0; i < ControlCount(); ++i) avant.emplace_back(Controls(i)->BoundsRect(), Controls(i)->Visible());
  const int h = Height(), wb = Width();
  int x = 1;
  for (TVrLabel* l : {FLabelSelection, FLabelExtraction}) {
    if (!l->Visible()) continue;
    int w = l->Canvas().TextWidth(l->Caption()) + 10;
    l->SetBounds(x, 1, w, h - 2);
    x += w;
  }
  // r is the room to keep for the extra buttons and a usable scroll bar, at least four times its
  // thickness when enabled and three times when disabled. Two buttons 18 wide and an enabled bar
  // 20 thick need 2 * 19 + 4 * 20 = 118.
  int r = 0;
  for (auto* b : FBoutons) r += b->Width() + 1;
  if (FScrollBar->Visible()) r += (FScrollBar->Enabled() ? 4 : 3) * FScrollBar->Height();
  // When the captions leave too little room, the buttons and the bar win and start over the end of
  // the captions. In a width of 200 with r at 118 and captions ending at 100, x goes back to 82.
  if (r > wb - x) x = wb - r;
  for (auto* b : FBoutons) {
    b->SetBounds(x, 1, h - 2, h - 2);
    x += b->Width() + 1;
  }
  int w;
  if (FScrollBar->Visible()) {
    // The scroll bar never starts before the end of the fixed columns, which it does not move.
    x = std::max(FLargeurColonnesFixes, x);
    w = wb - x - (FAjuste ? 1 : 0);
  } else {
    // Without a scroll bar, w only serves to decide whether the zoom buttons fit.
    w = wb - x;
  }
  const int lz = h - 2;  // the zoom buttons are square
  // The pair shows only if the minimum room r is still free beside it. With h at 20, lz is 18: w
  // at 300 and r at 118 leave 182, more than 36, so both are shown.
  if (FHote.ZoomPossible() && 2 * lz < w - r) {
    // The scroll bar gives up all the room the buttons take, gaps included, so that it still
    // ends at the bar's right edge.
    const int debut = x;
    FBoutonZoomMoins->SetBounds(x + 1, 1, lz, h - 2);
    x += FBoutonZoomMoins->Width() + 2;
    FBoutonZoomPlus->SetBounds(x, 1, lz, h - 2);
    x += FBoutonZoomPlus->Width() + 1;
    FBoutonZoomMoins->Show();
    FBoutonZoomPlus->Show();
    // With buttons 18 wide, x has advanced by 39, two buttons and three gaps of one pixel, so a w
    // of 300 becomes 261.
    w -= x - debut;
  } else {
    FBoutonZoomMoins->Hide();
    FBoutonZoomPlus->Hide();
  }
  if (FScrollBar->Visible()) FScrollBar->SetBounds(x, 1, std::max(0, w), h - 2);
  // A different number of controls settles the answer before the loop, so avant is never read past
  // its end.
  bool bouge = static_cast<int>(avant.size()) != ControlCount();
  for (int i = 0; !bouge && i < ControlCount(); ++i)
    bouge = avant[static_cast<size_t>(i)] != std::pair{Controls(i)->BoundsRect(), Controls(i)->Visible()};
  if (bouge) Invalidate();
}

void TVrAscenseurHListe::Paint() {
  TVrAscenseurListe::Paint();
  // m is the right edge of the last visible piece other than the scroll bar. The space from there
  // to the bar is filled in a lighter grey; it opens up when the fixed columns push the bar to the
  // right of the buttons.
  int m = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (TControl* c = Controls(i); c != FScrollBar && c->Visible()) m = std::max(m, c->Left() + c->Width());
  if (FScrollBar->Visible()) {
    Canvas().Brush.Color = KGris3;
    Canvas().FillRect(Rect(m + 1, 1, FScrollBar->Left(), Height() - 1));
  }
}

// ---------------------------------------------------------------------------------------------
// Vertical bar and its button bar

TVrAscenseurVListe::TVrAscenseurVListe(TComponent* AOwner, IHoteAscenseurs& AHote)
    : TVrAscenseurListe(AOwner, AHote, TScrollBarKind::sbVertical) {
  Name = "AscenseurV";
  SetCaption("");
  SetWidth(FHote.LargeurAscenseurV());
  FScrollBar->Name = "ScrollV";
}

TVrAscenseurVListe::~TVrAscenseurVListe() {
  // The saved states point to the buttons deleted below, so they go first.
  FSauvegardeBoutons.reset();
  for (auto*& b : FBoutonsInternes) {
    delete b;
    b = nullptr;
  }
  for (auto*& b : FBoutonsNiveaux) {
    delete b;
    b = nullptr;
  }
  // The menu was created without an owner, so it is deleted here, after the button that uses it.
  delete FMenuExport;
}

int TVrAscenseurVListe::TailleElement(int ARang) {
  return ARang >= 0 && ARang <= FHote.RowCount() - 1 ? FHote.HauteurLigne(ARang) : 0;
}

int TVrAscenseurVListe::TailleTotale() {
  // Each row that takes room, and the line under it but under the last row.
  const int n = FHote.RowCount(), l = FHote.LigneEntreLignes(), f = FHote.FixedRows();
  // The sum is made in 64 bits and narrowed to int only in the result. Rows of 20, 0 and 20 with a
  // line of 1 give 40 for two counted rows, then 41, as the last row's line is taken off.
  int64_t hauteurs = 0;
  int nombre = 0;
  FHote.SommerHauteursLignes(f, n, hauteurs, nombre);
  const bool derniere = n - 1 >= f && FHote.HauteurLigne(n - 1) > 0;
  return static_cast<int>(hauteurs + int64_t{l} * (nombre - (derniere ? 1 : 0)));
}

void TVrAscenseurVListe::PositionnerSur(int ARang) {
  if (ARang >= FHote.FixedRows() && ARang <= FHote.RowCount() - 1 && ARang != FHote.TopRow())
    FHote.DeplacerTopLeft(FHote.LeftCol(), ARang);
}

// Rows above the top row count with their line, and hidden ones for nothing: three rows of 20 with
// a line of 1 give 63.
void TVrAscenseurVListe::MettreAJourPosition() {
  int64_t hauteurs = 0;
  int nombre = 0;
  FHote.SommerHauteursLignes(FHote.FixedRows(), FHote.TopRow(), hauteurs, nombre);
  FScrollBar->SetPositionSansEvenement(static_cast<int>(hauteurs + int64_t{FHote.LigneEntreLignes()} * nombre));
}

TEtatDefilement TVrAscenseurVListe::EtatDefilement() {
  return {FHote.FixedRows(),       FHote.TopRow(),    FHote.RowCount(),      FHote.HauteurGrille(),
          FHote.LigneEntreLignes(), FScrollBar->Max(), FScrollBar->PageSize()};
}

int TVrAscenseurVListe::TailleVisible() { return FHote.TailleVisibleLignes(); }

void TVrAscenseurVListe::MettreAJourVisibilite() {
  if (FHote.EnMiseAJour()) {
    FHote.DiffererAscenseurs();
    return;
  }
  // Unlike the horizontal bar, one visible child of whatever kind is enough to keep this bar.
  bool visible = false;
  for (int i = 0; i < ControlCount(); ++i) visible = visible || Controls(i)->Visible();
  AppliquerVisibilite(visible);
}

TVrSkinListeBoutonImage* TVrAscenseurVListe::CreerBoutonSkin(const std::string& AName, uint16_t AGlyphe,
                                                             uint16_t AGlypheEnfonce, bool ARendreFocus,
                                                             const std::string& AChaineGlyphe) {
  auto* b = new TVrSkinListeBoutonImage(this);
  b->RendreFocus = ARendreFocus;
  b->OnRendreFocus = [this] { FHote.RendreFocusGrille(); };
  TypeInfoChar enfonce = AGlypheEnfonce ? TypeInfoChar::CreateBasic(AGlypheEnfonce, KSansCouleur, efsNormal, rNormal)
                                        : TypeInfoChar::Empty();
  // The glyph string wins over the glyph code; with neither, the image is empty.
  TypeInfoChar normal = !AChaineGlyphe.empty()
                            ? TypeInfoChar::CreateBaseString(AChaineGlyphe, KSansCouleur, efsNormal)
                            : (AGlyphe ? TypeInfoChar::CreateBasic(AGlyphe, KSansCouleur, efsNormal, rNormal)
                                       : TypeInfoChar::Empty());
  b->SetImages(normal, enfonce);
  b->Name = "_" + AName;
  b->SetParent(this);
  b->ShowHint = true;
  b->TabStop = false;
  // The button starts hidden, and Placer gives it no room until the caller or the host shows it.
  b->SetVisible(false);
  b->SetDrawButtonFace(false);
  return b;
}

// Creates the button at its first request and returns the same one afterwards. It comes back
// hidden, and the bar is not laid out again here.
TVrSkinListeBoutonImage& TVrAscenseurVListe::BoutonInterne(TypeBoutonInterne AKind) {
  VR_ASSERT(AKind < KNombreBoutonsInternes);
  if (FBoutonsInternes[AKind]) return *FBoutonsInternes[AKind];
  const TDescriptionBouton& d = KBoutons[AKind];
  TVrSkinListeBoutonImage* b = CreerBoutonSkin(d.Nom, d.Glyphe, d.GlypheEnfonce, AKind != bRecherche, "");
  // The button must be recorded before the rest is set up: for bExport, ConstruireMenuExport below
  // calls this method again and would create buttons without end if it did not find it.
  FBoutonsInternes[AKind] = b;
  // Each of these has a group of its own, numbered by its kind, so that pressing one does not
  // raise another.
  if (AKind == bDeploiement || AKind == bStat || AKind == bCumulEnListe) {
    b->SetAllowAllUp(true);
    b->GroupIndex = AKind;
  }
  if (AKind == bDeploiement) b->SetSarpFontRatio(rMoyen);
  if (AKind == bVisuTableAff) {
    b->SetGlyphe(d.Glyphe, 0x000000FF);
    b->Hint = "[DEBUG] Visualiser le contenu de la table d'affichage";
  }
  // The host receives the button with the click, and the two arrows differ there by this step.
  if (AKind == bFlecheHaut) b->Tag = -1;
  if (AKind == bFlecheBas) b->Tag = +1;
  if (d.Hint) b->Hint = LoadResString(*d.Hint);
  if (AKind == bCumulEnListe) {
    b->HintNormal = LoadResString(TextesListe_RS_HintBoutonFamillesUp);
    b->HintEnfonce = LoadResString(TextesListe_RS_HintBoutonFamillesDown);
  }
  if (AKind == bExport) {
    ConstruireMenuExport();
  } else {
    b->OnClick = [this, AKind, b](TControl*) { FHote.ClicBoutonInterne(AKind, b); };
  }
  return *b;
}

// Replaces all the slot buttons, including the one at KSansCumul, which must then be asked for
// again. It must not run between SauverEtatBoutons and RestaurerEtatBoutons, because the saved
// states would point to deleted buttons.
void TVrAscenseurVListe::CreerBoutonsNiveaux() {
  for (auto& b : FBoutonsNiveaux) {
    delete b;
    b = nullptr;
  }
  const int n = FHote.NombreNiveaux();
  VR_ASSERT(n >= 0 && n <= 9);
  for (int k = 0; k < n; ++k) {
    // Slots run against the levels: with three levels, slots 0, 1 and 2 hold levels 3, 2 and 1.
    // The Tag keeps the slot, from which PreparerCopieLignes finds the level again.
    const int niveau = n - k;
    TVrSkinListeBoutonImage* b =
        CreerBoutonSkin(std::to_string(niveau) + "Cumul", 0, 0, true, LibelleBoutonNiveau(niveau));
    FBoutonsNiveaux[static_cast<size_t>(k)] = b;
      b->Tag = k;
    b->OnClick = [this, k](TControl*) { FHote.ClicNiveau(k); };
    b->Hint = LoadResString(HintCumulNiveau(niveau));
    b->Show();
  }
  Disposer();
}

void TVrAscenseurVListe::AfficherBoutonSansCumul(bool AValue) {
  // Without levels a request to show is ignored, but a request to hide still goes through.
  if (FHote.NombreNiveaux() == 0 && AValue) return;
  if (TVrSkinListeBoutonImage* b = FBoutonsNiveaux[KSansCumul]) {
    b->SetVisible(AValue);
  } else if (AValue) {
    b = CreerBoutonSkin("SansCumul", 48, 0, true, "");
    FBoutonsNiveaux[KSansCumul] = b;
      b->Tag = KSansCumul;
    b->OnClick = [this](TControl*) { FHote.ClicNiveau(KSansCumul); };
    b->Show();
  }
  MettreAJourVisibilite();
}

void TVrAscenseurVListe::ConstruireMenuExport() {
  const bool espion = OptionsLibrairiesGlobales().EspionStructureTremalin;
  // If the button does not exist yet, this call creates it and runs the present method once
  // inside; the outer call then clears that menu and fills it again.
  TVrSkinListeBoutonImage& b = BoutonInterne(bExport);
  b.OnClick = [this](TControl*) { PreparerCopieLignes(); };
  b.Hint = espion ? std::string(KHintExportEspion) : LoadResString(TextesListe_RS_ExportCSV);
  if (!FMenuExport) {
    FMenuExport = new TVrPopupMenu(nullptr);
    b.SetMenuDeroulant(FMenuExport);
  }
  FMenuExport->Items()->Clear();
  // Its item has just left the menu, and the pointer is tested elsewhere to know whether the item
  // exists; it is set again only with the spy option.
  FItemModeStatistiques = nullptr;
  FItemExportCSV = new TMenuItem(FMenuExport);
  FItemExportCSV->SetCaption(LoadResString(TextesListe_RS_ExportCSV));
  FItemExportCSV->SetShortCut(ShortCut('C', ssCtrl | ssShift));
  FItemExportCSV->OnClick = [this](TComponent* ASender) {
    if (FHote.AvecEvenementCSV()) {
      FHote.DoBoutonCSVClick();
      return;
    }
    // With the copy items under it, the item only opens them.
    if (FItemExportCSV->Count() > 0 && dynamic_cast<TMenuItem*>(ASender)) return;
    // Here -1 asks for all the rows with their groupings, as the submenu's own item for that does.
    FHote.CopierListe(-1);
  };
  FMenuExport->Items()->Add(FItemExportCSV);
  FItemExportSelCSV = new TMenuItem(FMenuExport);
  FItemExportSelCSV->SetCaption(LoadResString(TextesListe_RS_ExportSelCSV));
  FItemExportSelCSV->SetShortCut(ShortCut('C', ssCtrl));
  FItemExportSelCSV->OnClick = [this](TComponent*) { FHote.CopierSelection(); };
  FMenuExport->Items()->Add(FItemExportSelCSV);
  if (espion) {
    FItemModeStatistiques = new TMenuItem(FMenuExport);
    FItemModeStatistiques->SetCaption("DEBUG - " + FHote.LibelleStatistiques());
    FItemModeStatistiques->SetVisible(FHote.StatistiquesDisponibles());
    FItemModeStatistiques->OnClick = [this](TComponent*) {
      FHote.CommandeStatistiques();
      if (FItemModeStatistiques) FItemModeStatistiques->SetCaption("DEBUG - " + FHote.LibelleStatistiques());
    };
    FMenuExport->Items()->Add(FItemModeStatistiques);
  }
}

// Adds an item under the CSV export item. ANiveau is what CopierListe will receive;
// KSeparateurCopie marks a separator, which gets no click handler.
TMenuItem* TVrAscenseurVListe::AjouterItemCopie(int AIndex, const std::string& ACaption, int ANiveau) {
  auto* item = new TMenuItem(FMenuExport);
  item->SetCaption(ACaption);
  item->Tag = ANiveau;
  if (ANiveau != KSeparateurCopie) item->OnClick = [this, ANiveau](TComponent*) { FHote.CopierListe(ANiveau); };
  FItemExportCSV->Insert(AIndex, item);
  return item;
}

void TVrAscenseurVListe::PreparerCopieLignes() {
  if (FHote.AvecEvenementCSV() || !FItemExportCSV) return;
  // The submenu is rebuilt at each click on the export button. Clearing it before the returns
  // below leaves the item without children, and it then copies the whole list itself.
  FItemExportCSV->Clear();
  if (!FHote.ADesColonnes()) return;
  FItemExportSelCSV->SetEnabled(FHote.ADesLignesOuCellulesSelectionnees());
  if (FItemModeStatistiques) {
    FItemModeStatistiques->SetVisible(FHote.StatistiquesDisponibles());
    FItemModeStatistiques->SetCaption("DEBUG - " + FHote.LibelleStatistiques());
  }
  if (!OptionsLibrairiesGlobales().EspionStructureTremalin) return;
  int min = 0, max = 0;
  if (!FHote.NiveauxPremiereColonne(min, max) || max <= 1) return;
  const int n = FHote.NombreNiveaux();
  // An index beyond any real number of items, used to mean the end of the submenu.
  constexpr int KFin = 1 << 30;
  int nommes = 0;
  for (int slot = 0; slot <= KSansCumul; ++slot) {
    TVrSkinListeBoutonImage* b = FBoutonsNiveaux[static_cast<size_t>(slot)];
    // n - Tag turns the slot back into its level. With n at 3 and max at 2, slot 0 is level 3 and
    // is skipped, while slots 1 and 2 give levels 2 and 1.
    if (!b || n - b->Tag > max) continue;
    (void)AjouterItemCopie(KFin, Format("Copier les lignes affichées de niveau \"%s\"", {b->Hint}), n - b->Tag);
    ++nommes;
  }
  int derniers = max;
  // The rows without groupings are asked for as level max when min is above 0, and as level 0
  // otherwise. For levels 1 to 3 the numbered items then stop at 2, since 3 is already offered;
  // for 0 to 3 they go up to 3.
  if (min > 0) {
    (void)AjouterItemCopie(KFin, "Copier les lignes sans les groupements", max);
    derniers = max - 1;
  } else {
    (void)AjouterItemCopie(KFin, "Copier les lignes sans les groupements", 0);
  }
  // Both go in at index 0, so the second ends up above the first: all rows, separator, then the
  // items already added.
  if (nommes > 0) {
    (void)AjouterItemCopie(0, "-", KSeparateurCopie);
    (void)AjouterItemCopie(0, "Copier toutes les lignes avec les groupements", -1);
    return;
  }
  (void)AjouterItemCopie(KFin, "Copier toutes les lignes avec les groupements", -1);
  (void)AjouterItemCopie(KFin, "-", KSeparateurCopie);
  for (int k = 1; k <= derniers; ++k)
    (void)AjouterItemCopie(KFin, Format("Copier les lignes affichées de niveau %d", {k}), k);
}

// Each save needs its restore before the next one: a second save would record the buttons as
// disabled, and that later entry would be applied last. Buttons not created yet are skipped.
void TVrAscenseurVListe::SauverEtatBoutons() {
  if (!FSauvegardeBoutons) FSauvegardeBoutons = std::make_unique<std::vector<TBackupBouton>>();
  auto sauver = [this](TVrFlatBoutonImage* b) {
    if (!b) return;
    FSauvegardeBoutons->push_back({b, b->Enabled(), b->EstEnfonce()});
    b->SetEnabled(false);
  };
  for (TypeBoutonInterne k : KBoutonsSauves) sauver(FBoutonsInternes[k]);
  for (auto* b : FBoutons) sauver(b);
  for (auto* b : FBoutonsNiveaux) sauver(b);
}

// Does nothing without a save, and dropping the saved states makes a second call harmless.
void TVrAscenseurVListe::RestaurerEtatBoutons() {
  if (!FSauvegardeBoutons) return;
  for (const TBackupBouton& s : *FSauvegardeBoutons) {
    s.Bouton->SetEnabled(s.Actif);
    s.Bouton->SetEnfonce(s.Enfonce);
  }
  FSauvegardeBoutons.reset();
}

// Stacks visible controls as squares two pixels narrower than the bar, one pixel apart: in a width
// of 20 they are 18 high, at 1, 20 and 39. A hidden control takes neither room nor a tab rank.
void TVrAscenseurVListe::Placer(TControl* AControle, int& AOrdre) {
  if (!AControle || !AControle->Visible()) return;
  const int s = Width() - 2;
  AControle->SetBounds(1, FYSuivant, s, s);
  if (auto* w = dynamic_cast<TWinControl*>(AControle)) w->SetTabOrder(AOrdre);
  FYSuivant += s + 1;
  ++AOrdre;
}

void TVrAscenseurVListe::Disposer() {
  if (!Parent() || Destroying()) return;
  FYSuivant = 1;
  int ordre = 0;
  for (TypeBoutonInterne k : KOrdreHaut) Placer(FBoutonsInternes[k], ordre);
  // Going down the slots puts level 1 above the deeper levels.
  for (int slot = 9; slot >= 0; --slot) Placer(FBoutonsNiveaux[static_cast<size_t>(slot)], ordre);
  for (auto* b : FBoutons) Placer(b, ordre);
  for (TypeBoutonInterne k : KOrdreBas) Placer(FBoutonsInternes[k], ordre);
  if (FScrollBar->Visible()) {
    // The scroll bar takes the height that is left, less one pixel at the bottom. After three
    // buttons in a width of 20, FYSuivant is 58, so a height of 300 leaves 241; with no room left
    // it gets 0.
    FScrollBar->SetBounds(1, FYSuivant, Width() - 2, std::max(0, Height() - FYSuivant - 1));
    FScrollBar->SetTabOrder(ordre);
  }
  Invalidate();
}

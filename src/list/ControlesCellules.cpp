/*
 * Creates the controls drawn inside a grid's cells, keeps the list of them and computes where each
 * one sits in its cell. Every factory goes through Creer, which asks the host FHote for a drawing
 * surface and registers the control, then sets what is particular to its type. FControles and
 * FGenres run in parallel, index for index, and FSuivis holds the registered controls whose hover
 * is followed. A control stays hidden until it is placed, and lives until SupprimerDrawControl or
 * the destructor releases it. The title button methods at the end create a button on the first
 * call and refresh it on later ones.
 */
#include "list/ControlesCellules.h"

#include <algorithm>

#include "forms/VrPopupMenu.h"
#include "platform/rtl/Assertion.h"

namespace {
constexpr TypeCodeChar KGlypheRouage = 0xF013;
constexpr TypeCodeChar KGlypheFlecheNumBas = 0xE96C;

// The enumerator's value is used directly as the size class given to TailleControle, so reordering
// TypeSarpFontRatio would change the default size of buttons.
int ClasseRatio(TypeSarpFontRatio ARatio) { return static_cast<int>(ARatio); }
}  // namespace

// Does nothing for a button without a menu.
void TCellButton::AfficherMenu(int X, int Y) {
  if (TVrPopupMenu* m = MenuPopup()) m->Popup(X, Y);
}

// The list holds plain pointers, so the controls have to be released explicitly; destroying the
// vectors would not free them.
TControlesCellules::~TControlesCellules() { ViderDrawControls(); }

// Common start of the factories. It answers nullptr when the kind lies past dckFixedRightCells or
// the host has no surface for it, so each factory tests the result before setting anything more.
template <class T>
T* TControlesCellules::Creer(const std::string& ANom, const std::string& AHint, TypeDrawCtrlKind AGenre) {
  TSurfaceControles s;
  if (AGenre > dckFixedRightCells || !FHote.SurfaceControles(AGenre, s)) return nullptr;
  T* c = TDrawControl::Creer<T>(s.Proprietaire, s.Canvas, s.CanvasSurvol, false);
  // Hidden until PlacerControleDansCellule gives it a rectangle and shows it.
  c->FixerVisible(false);
  c->FixerNom(ANom);
  c->FixerHint(AHint);
  // Registered last, so the host receives a control that already has its name and hint. What the
  // calling factory sets, such as the image or click handler, comes after this notice.
  Inscrire(c, AGenre);
  return c;
}

// Both lists grow together, because GenreDrawControl finds a kind by the control's index. The host
// is told once both entries are in place.
void TControlesCellules::Inscrire(TDrawControl* AControle, TypeDrawCtrlKind AGenre) {
  FControles.push_back(AControle);
  FGenres.push_back(AGenre);
  FHote.ControleInscrit(AControle, AGenre);
}

TCellButton* TControlesCellules::CreerBoutonPng(const std::string& ANom, const std::string& ANomRes,
                                                const std::string& AHint, TSurClicControle ASurClic,
                                                TypeDrawCtrlKind AGenre) {
  TCellButton* b = Creer<TCellButton>(ANom, AHint, AGenre);
  if (!b) return nullptr;
  b->FixerImage(ANomRes);
  b->OnClick = std::move(ASurClic);
  return b;
}

TCellGroupedButton* TControlesCellules::CreerGroupeBoutons(const std::string& ANom,
                                                           std::function<void(TDrawControl*, int, bool&)> ASurClicBouton,
                                                           TypeDrawCtrlKind AGenre) {
  TCellGroupedButton* g = Creer<TCellGroupedButton>(ANom, {}, AGenre);
  if (!g) return nullptr;
  g->OnClicBouton = std::move(ASurClicBouton);
  // Size class 0 is the height given to button groups, zones and edits alike, and also the ceiling
  // that placement puts on a control's height.
  g->FixerHauteur(FHote.TailleControle(0));
  return g;
}

TDrawZoneRects* TControlesCellules::CreerZonesRects(std::function<void(TDrawControl*, int)> ASurClicZone,
                                                    TypeDrawCtrlKind AGenre) {
  TDrawZoneRects* z = Creer<TDrawZoneRects>({}, {}, AGenre);
  if (!z) return nullptr;
  z->OnFinSelection = std::move(ASurClicZone);
  z->FixerHauteur(FHote.TailleControle(0));
  return z;
}

TCellComboBox* TControlesCellules::CreerComboBox(const std::string& ANom, const std::string& AHint,
                                                 std::function<void(TDrawControl*, int)> ASurChangement,
                                                 TypeDrawCtrlKind AGenre) {
  TCellComboBox* c = Creer<TCellComboBox>(ANom, AHint, AGenre);
  if (!c) return nullptr;
  // The combo receives the drop-down list supplied by the host instead of making its own, which is
  // why ListeDeroulanteOuverte has only the host to ask.
  c->FixerListe(FHote.ListeDeroulante());
  c->OnChange = std::move(ASurChangement);
  return c;
}

TCellButton* TControlesCellules::CreerBoutonCoche(const std::string& ANom, const std::string& AHint,
                                                  TSurClicControle ASurClic, int32_t, TypeDrawCtrlKind AGenre) {
  // Built as a glyph button with glyph 0 and no requested size, so it takes the default size of
  // its ratio class.
  TCellButton* b = CreerBoutonGlyphe(ANom, 0, AHint, std::move(ASurClic), 0, 0, AGenre);
  if (!b) return nullptr;
  b->FixerCoche(true);
  return b;
}

TCellButton* TControlesCellules::CreerBoutonGlyphe(const std::string& ANom, TypeCodeChar AGlyphe,
                                                   const std::string& AHint, TSurClicControle ASurClic, int ALargeur,
                                                   int AHauteur, TypeDrawCtrlKind AGenre) {
  // clNone, efsNormal and rNormal leave only the glyph to the caller. Another ratio, and so
  // another default size, needs CreerBoutonInfoChar or CreerBoutonInfoChars.
  return CreerBoutonInfoChars(ANom, TypeInfoChar::CreateBasic(AGlyphe, clNone, efsNormal, rNormal), TypeInfoChar::Empty(),
                              AHint, std::move(ASurClic), ALargeur, AHauteur, AGenre);
}

TCellButton* TControlesCellules::CreerBoutonDeuxGlyphes(const std::string& ANom, TypeCodeChar AGlyphe,
                                                        TypeCodeChar AGlypheAlternatif, const std::string& AHint,
                                                        TSurClicControle ASurClic, int ALargeur, int AHauteur,
                                                        TypeDrawCtrlKind AGenre) {
  return CreerBoutonInfoChars(ANom, TypeInfoChar::CreateBasic(AGlyphe, clNone, efsNormal, rNormal),
                              TypeInfoChar::CreateBasic(AGlypheAlternatif, clNone, efsNormal, rNormal), AHint,
                              std::move(ASurClic), ALargeur, AHauteur, AGenre);
}

// All the glyph buttons end here, with an empty second character when they have no alternative.
TCellButton* TControlesCellules::CreerBoutonInfoChars(const std::string& ANom, const TypeInfoChar& AInfoChar,
                                                      const TypeInfoChar& AInfoCharAlternatif, const std::string& AHint,
                                                      TSurClicControle ASurClic, int ALargeur, int AHauteur,
                                                      TypeDrawCtrlKind AGenre) {
  TCellButton* b = Creer<TCellButton>(ANom, AHint, AGenre);
  if (!b) return nullptr;
  // The default size comes from the main character's ratio; the alternative's ratio plays no part.
  // Width and height fall back separately: with a default of 24, a width of 40 and a height of 0
  // give a button 40 wide and 24 high. FixerInfoChars takes the height first.
  const int taille = FHote.TailleControle(ClasseRatio(AInfoChar.FRatio));
  b->FixerInfoChars(AInfoChar, AInfoCharAlternatif, AHauteur > 0 ? AHauteur : taille, ALargeur > 0 ? ALargeur : taille);
  b->OnClick = std::move(ASurClic);
  return b;
}

TCellButton* TControlesCellules::CreerBoutonInfoChar(const std::string& ANom, const TypeInfoChar& AInfoChar,
                                                     const std::string& AHint, TSurClicControle ASurClic, int ALargeur,
                                                     int AHauteur, TypeDrawCtrlKind AGenre) {
  return CreerBoutonInfoChars(ANom, AInfoChar, TypeInfoChar::Empty(), AHint, std::move(ASurClic), ALargeur, AHauteur,
                              AGenre);
}

TCellCheckbox* TControlesCellules::CreerCheckbox(const std::string& ANom, const std::string& ALibelle,
                                                 const std::string& AHint, TSurClicControle ASurClic,
                                                 TypeDrawCtrlKind AGenre) {
  TCellCheckbox* c = Creer<TCellCheckbox>(ANom, AHint, AGenre);
  if (!c) return nullptr;
  c->FixerCaption(ALibelle);
  c->OnClick = std::move(ASurClic);
  return c;
}

TCellRadioButton* TControlesCellules::CreerRadioButton(const std::string& ANom, const std::string& ALibelle,
                                                       const std::string& AHint, int32_t AGroupe,
                                                       TSurClicControle ASurClic, TypeDrawCtrlKind AGenre) {
  TCellRadioButton* r = Creer<TCellRadioButton>(ANom, AHint, AGenre);
  if (!r) return nullptr;
  r->FixerCaption(ALibelle);
  r->FixerGroupe(AGroupe);
  r->OnClick = std::move(ASurClic);
  // The handler captures this registry, so the button must not outlive it; the destructor sees to
  // that by releasing every control. The cast relies on the sender being the radio button the
  // handler was set on.
  r->OnChange = [this](TDrawControl* Sender) { RadioCoche(static_cast<TDrawRadioButton*>(Sender)); };
  return r;
}

// Keeps at most one button checked per group number. The search covers all registered controls
// whatever their kind, so two sets of radio buttons in the same grid need different group numbers.
void TControlesCellules::RadioCoche(TDrawRadioButton* ABouton) {
  // Only a button that has just been checked clears the others. Should FixerCoche(false) below
  // raise OnChange in its turn, the nested call stops here.
  if (!ABouton->Coche()) return;
  for (TDrawControl* c : FControles) {
    auto* r = dynamic_cast<TDrawRadioButton*>(c);
    if (!r || r == ABouton || r->Groupe() != ABouton->Groupe() || !r->Coche()) continue;
    r->FixerCoche(false);
  }
  // One repaint request once the whole group is settled, because the cleared buttons may lie in
  // other cells.
  FHote.InvaliderGrille();
}

TCellToggleSwitch* TControlesCellules::CreerToggleSwitch(const std::string& ANom, const std::string& ALibelleCoche,
                                                         const std::string& ALibelleNonCoche, const std::string& AHint,
                                                         TSurClicControle ASurClic, TypeDrawCtrlKind AGenre) {
  TCellToggleSwitch* t = Creer<TCellToggleSwitch>(ANom, AHint, AGenre);
  if (!t) return nullptr;
  // FixerLibelles takes the unchecked label first, the reverse of this method's own parameters.
  t->FixerLibelles(ALibelleNonCoche, ALibelleCoche);
  t->OnClick = std::move(ASurClic);
  return t;
}

TCellImage* TControlesCellules::CreerImagePng(const std::string& ANom, const std::string& ANomRes,
                                              const std::string& AHint, TypeDrawCtrlKind AGenre) {
  TCellImage* i = Creer<TCellImage>(ANom, AHint, AGenre);
  if (i) i->FixerImage(ANomRes);
  return i;
}

TCellImage* TControlesCellules::CreerImageInfoChar(const std::string& ANom, const TypeInfoChar& AInfoChar,
                                                   const std::string& AHint, int ATaille, TypeDrawCtrlKind AGenre) {
  TCellImage* i = Creer<TCellImage>(ANom, AHint, AGenre);
  if (!i) return nullptr;
  // Without a size the image takes class 1, and the same value serves for width and height.
  const int t = ATaille > 0 ? ATaille : FHote.TailleControle(1);
  i->FixerInfoChar(AInfoChar, t, t);
  return i;
}

TCellZoneClick* TControlesCellules::CreerZoneClic(const std::string& ANom, const std::string& AHint,
                                                  TSurClicControle ASurClic, TypeDrawCtrlKind AGenre) {
  TCellZoneClick* z = Creer<TCellZoneClick>(ANom, AHint, AGenre);
  if (z) z->OnClick = std::move(ASurClic);
  return z;
}

TDrawEdit* TControlesCellules::CreerEdit(const std::string& ANom, const std::string& AHint, TSurClicControle ASurClic,
                                         TypeDrawCtrlKind AGenre) {
  TDrawEdit* e = Creer<TDrawEdit>(ANom, AHint, AGenre);
  if (!e) return nullptr;
  e->OnClick = std::move(ASurClic);
  e->FixerHauteur(FHote.TailleControle(0));
  return e;
}

// Unregisters the control everywhere before releasing it, so code reached from Liberer no longer
// finds it in the lists. A control that is not registered is ignored and not released.
void TControlesCellules::SupprimerDrawControl(TDrawControl* AControle) {
  auto it = std::find(FControles.begin(), FControles.end(), AControle);
  if (it == FControles.end()) return;
  // The kind goes first, because its index comes from the iterator that the next erase
  // invalidates.
  FGenres.erase(FGenres.begin() + (it - FControles.begin()));
  FControles.erase(it);
  FSuivis.erase(std::remove(FSuivis.begin(), FSuivis.end(), AControle), FSuivis.end());
  AControle->Liberer();
}

void TControlesCellules::SuivreSurvol(TDrawControl* AControle, bool ASuivi) {
  // Removing first keeps a control from being listed twice when it is followed again.
  FSuivis.erase(std::remove(FSuivis.begin(), FSuivis.end(), AControle), FSuivis.end());
  // Only registered controls are followed. With the removal done in SupprimerDrawControl, this
  // keeps FSuivis free of released pointers.
  if (ASuivi && std::find(FControles.begin(), FControles.end(), AControle) != FControles.end())
    FSuivis.push_back(AControle);
}

bool TControlesCellules::SuitSurvol(TDrawControl* AControle) const {
  return std::find(FSuivis.begin(), FSuivis.end(), AControle) != FSuivis.end();
}

// Takes the last control each time, so the others are not shifted, and tests the list afresh after
// each release.
void TControlesCellules::ViderDrawControls() {
  while (!FControles.empty()) SupprimerDrawControl(FControles.back());
}

// An unregistered control also answers dckInnerCells, so this cannot serve to test whether a
// control is registered.
TypeDrawCtrlKind TControlesCellules::GenreDrawControl(TDrawControl* AControle) const {
  auto it = std::find(FControles.begin(), FControles.end(), AControle);
  return it == FControles.end() ? dckInnerCells : FGenres[static_cast<size_t>(it - FControles.begin())];
}

bool TControlesCellules::ListeDeroulanteOuverte() {
  TAbstractAutoCloseListBox* l = FHote.ListeDeroulante();
  return l && l->DroppedDown();
}

// Works out the width left by the margins, then the control's width, its position and its height,
// and finally shows it there. The control must not be null, and its own size may be raised on the
// way.
TRect PlacerControleDansCellule(TDrawControl* AControle, const TRect& ARectCellule, TAlignment AAlignement,
                                bool AMargeStandard, TVerticalAlignment AAlignementVertical, bool ASansMarge,
                                const TMesuresPlacement& AMesures) {
  VR_ASSERT(AControle);
  const int demiMarge = AMesures.MargeStd / 2;
  // ASansMarge wins over AMargeStandard, which wins over the control's own half margin. With
  // MargeStd at 8, the side margin is 0, 8 or 4.
  const int m = ASansMarge ? 0 : AMargeStandard ? AMesures.MargeStd : AControle->AvecMarge() ? demiMarge : 0;
  const int largeurCellule = ARectCellule.Width();
  // A cell narrower than its two margins offers its whole width instead of a negative remainder:
  // with margins of 8, a cell of 100 leaves 84 and a cell of 10 leaves 10.
  const int a = largeurCellule < 2 * m ? std::max(0, largeurCellule) : largeurCellule - 2 * m;
  const int mini = AMesures.TailleClasse3;
  // The minimum is written into the control itself, before its width and height are read below.
  // The width finally used can still be smaller when the cell has less room.
  if (AControle->Largeur() < mini) AControle->FixerLargeur(mini);
  if (AControle->Hauteur() < mini) AControle->FixerHauteur(mini);
  int w = 0;
  if (AControle->PleineLargeur()) {
    w = a;
    // Centring what the margins leave puts the left edge exactly one margin in: (100 - 84) / 2 =
    // 8. The caller's alignment no longer matters.
    AAlignement = taCenter;
  } else {
    int voulue = AControle->Largeur();
    if (AControle->AvecLargeurParDefaut()) {
      voulue = AControle->LargeurParDefaut();
      // The imposed width only lowers a default width, and 0 or less means no limit. A default of
      // 120 with 90 imposed asks for 90, then gets 84 if that is all the cell leaves.
      if (AMesures.LargeurImposee > 0) voulue = std::min(voulue, AMesures.LargeurImposee);
    }
    w = std::min(a, voulue);
  }
  // In a cell from 0 to 100, with a width of 30 and a margin of 8, x is 62 on the right, 35 in the
  // centre and 8 on the left.
  const int x = AAlignement == taRightJustify ? ARectCellule.Right - w - m
                : AAlignement == taCenter     ? ARectCellule.Left + (largeurCellule - w) / 2
                                              : ARectCellule.Left + m;
  // The vertical margin depends on the control alone; ASansMarge and AMargeStandard act only on
  // the sides. It is not used when the control is centred vertically.
  const int v = AControle->AvecMarge() ? demiMarge : 0;
  const int h = std::min(AMesures.TailleClasse0, AControle->Hauteur());
  const int y = AAlignementVertical == taAlignBottom      ? ARectCellule.Bottom - h - v
                : AAlignementVertical == taVerticalCenter ? ARectCellule.Top + (ARectCellule.Height() - h) / 2
                                                          : ARectCellule.Top + v;
  const TRect r{x, y, x + w, y + h};
  AControle->FixerVisible(true);
  AControle->FixerRect(r);
  return r;
}

TRect TControlesCellules::PlacerDrawControl(TDrawControl* AControle, const TRect& ARectCellule, TAlignment AAlignement,
                                            bool AMargeStandard, TVerticalAlignment AAlignementVertical,
                                            bool ASansMarge) {
  // The measures are given by position, so their order here must follow the fields of
  // TMesuresPlacement.
  return PlacerControleDansCellule(AControle, ARectCellule, AAlignement, AMargeStandard, AAlignementVertical,
                                   ASansMarge, {FHote.MargeStd(), FHote.TailleControle(0), FHote.TailleControle(3)});
}

// ABouton is the caller's variable and must start out null. The first call creates the button;
// later calls renew its hint, caption and glyph size but keep the first character and click
// handler. The registry owns the button, and SupprimerDrawControl does not reset this variable.
void TControlesCellules::DeclarerBoutonTitreAction(const TypeInfoChar& AInfoChar, const std::string& AHint,
                                                   TSurClicControle ASurClic, const std::string& ATexte,
                                                   TDrawButton*& ABouton) {
  if (!ABouton) ABouton = CreerBoutonInfoChar({}, AInfoChar, AHint, std::move(ASurClic), 0, 0, dckInnerCells);
  else ABouton->FixerHint(AHint);
  // When creation failed the variable stays null, and the next call tries again.
  if (!ABouton) return;
  ABouton->FixerCaption(ATexte);
  // Asked again on each call, so the glyph follows a change in the host's size for class 2.
  const int t = FHote.TailleControle(2);
  ABouton->FixerTaillePicto(t, t);
}

void TControlesCellules::DeclarerBoutonTitreParametre(const std::string& AHint, TSurClicControle ASurClic,
                                                      TDrawButton*& ABouton) {
  // The default text is resolved on each call, so an empty hint on a later call puts it back in
  // place of an earlier specific one.
  const std::string hint = AHint.empty() ? LoadResString(ControlesCellules_RS_OuvrirParametres) : AHint;
  if (!ABouton) ABouton = CreerBoutonGlyphe({}, KGlypheRouage, hint, std::move(ASurClic), 0, 0, dckInnerCells);
  else ABouton->FixerHint(hint);
  if (!ABouton) return;
  const int t = FHote.TailleControle(2);
  ABouton->FixerTaillePicto(t, t);
}

void TControlesCellules::DeclarerBoutonTitrePopup(TVrPopupMenu* APopupMenu, const std::string& AHint,
                                                  TSurClicControle ASurClic, TDrawButton*& ABouton) {
  const std::string hint = AHint.empty() ? LoadResString(ControlesCellules_RS_AfficherOptions) : AHint;
  if (!ABouton) {
    // Held as a TCellButton long enough to attach the menu, since the caller's variable is only a
    // TDrawButton pointer. The menu is attached at creation only: a different APopupMenu on a
    // later call changes nothing.
    TCellButton* b = CreerBoutonGlyphe({}, KGlypheFlecheNumBas, hint, std::move(ASurClic), 0, 0, dckInnerCells);
    if (b) b->FixerMenuPopup(APopupMenu);
    ABouton = b;
  } else {
    ABouton->FixerHint(hint);
  }
  if (!ABouton) return;
  const int t = FHote.TailleControle(2);
  ABouton->FixerTaillePicto(t, t);
}

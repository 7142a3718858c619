/*
 * Keeps a set of numbered elements split between an origin vector held in ascending order and a
 * destination vector in free order, and shows each in its own list. Buttons, double clicks and
 * drags all end in one transfer routine or in one reordering routine, and both ask the owner
 * through callbacks. List selections are 1-based rows, not elements, so code that changes a vector
 * must recompute them. FEnSelection is raised while the panel itself changes selections, so that
 * the selection handler ignores those changes. The vectors can be filled before the panel has a
 * form; the lists catch up in SetParent.
 */
#include "listext/VrSkinTransfert.h"

#include <algorithm>

#include "list/TypeInfoColonne.h"
#include "platform/rtl/Format.h"

namespace {

bool Contient(const std::vector<uint32_t>& AValeurs, uint32_t AValeur) {
  return std::find(AValeurs.begin(), AValeurs.end(), AValeur) != AValeurs.end();
}

// AValeurs must already be ascending, because lower_bound searches by halves. With {2, 5, 9},
// inserting 7 puts it before 9, and inserting 5 changes nothing, so the result stays free of
// duplicates.
void InsererTrie(std::vector<uint32_t>& AValeurs, uint32_t AValeur) {
  const auto it = std::lower_bound(AValeurs.begin(), AValeurs.end(), AValeur);
  if (it == AValeurs.end() || *it != AValeur) AValeurs.insert(it, AValeur);
}

// The rows (1-based) of some elements of a side.
std::vector<uint32_t> Rangs(const std::vector<uint32_t>& ACote, const std::vector<uint32_t>& AElements) {
  // Elements missing from ACote are skipped, and the rows come back ascending whatever the order
  // of AElements. For a side {7, 3, 9} and the elements {9, 3} the result is {2, 3}.
  std::vector<uint32_t> r;
  for (uint32_t e : AElements) {
    const auto it = std::find(ACote.begin(), ACote.end(), e);
    if (it != ACote.end()) r.push_back(static_cast<uint32_t>(it - ACote.begin()) + 1);
  }
  std::sort(r.begin(), r.end());
  return r;
}

}  // namespace

TVrSkinTransfert::TVrSkinTransfert(TComponent* AOwner) : TVrSkinPanel(AOwner), TObjetInterfacable(false) {
  SetCaption("");
  SetBounds(0, 0, 314, 174);
  // The middle panel must exist before the buttons, since CreerBouton makes it their owner and
  // parent. AlignControls returns early while the panel, the destination list or the last button
  // is still null, so a layout triggered during construction does nothing.
  PanelMilieu = new TVrSkinPanel(this);
  PanelMilieu->SetParent(this);
  PanelMilieu->Name = "PanelMilieu";
  SkinListeOrigine = CreerListe("SkinListeOrigine", TAlign::alLeft);
  SkinListeDestination = CreerListe("SkinListeDestination", TAlign::alRight);
  // The arrow buttons stay hidden until SetOnMoveItem receives a handler, because reordering is
  // carried out through that handler.
  SkinListeDestination->SetAvecBouton(bFlecheHaut, false);
  BoutonSelecVersDest = CreerBouton(">>", [this] { TransfererSelectionVersDestination(); });
  BoutonSelecVersOrig = CreerBouton("<<", [this] { TransfererSelectionVersOrigine(); });
  BoutonToutVersDest = CreerBouton(LoadResString(VrSkinTransfert_RS_Tous), [this] { TransfererToutVersDestination(); });
  BoutonToutVersOrig = CreerBouton(LoadResString(VrSkinTransfert_RS_Aucun), [this] { TransfererToutVersOrigine(); });
  MettreAJourBoutons();
}

void TVrSkinTransfert::SetParent(TWinControl* AParent) {
  TVrSkinPanel::SetParent(AParent);
  // The lists measure their texts on their form's canvas: they are set up once placed.
  if (FormeParente() && !FListesPretes) {
    // Raised before the setup so that later parent changes do not repeat it.
    FListesPretes = true;
    for (TVrSkinListe* l : {SkinListeOrigine, SkinListeDestination}) {
      (void)l->BeginUpdate();
      l->SetFixedCols(0);
      l->SetFixedRows(1);
      // No captions, no zoom: the horizontal bar goes with them.
      l->LibelleExtraction().SetVisible(false);
      l->LibelleSelection().SetVisible(false);
      l->Liste().ZoomAutorise = false;
      l->SetScrollBars(TScrollStyle::ssVertical);
      l->SetAvecBouton(bExport, false);
      l->EndUpdate();
    }
  }
  // Runs on each placement in a form, not just the first. MettreAJour skips the lists while there
  // is no form, so this call is what shows elements added earlier.
  if (FormeParente()) {
    Realign();
    MettreAJour();
  }
}

TVrSkinTransfert::~TVrSkinTransfert() {
  FHints.clear();
  FElementsOrigine.clear();
  FElementsDestination.clear();
}

TVrSkinListe* TVrSkinTransfert::CreerListe(const char* ANom, TAlign) {
  auto* l = new TVrSkinListe(this);
  l->SetParent(this);
  l->Name = ANom;
  l->ViderInfoColonnes();
  l->SetOruOptions(Avec(Avec(Avec(l->GetOruOptions(), AvecMultiSelec), AvecDragMulti), AvecDragDrop));
  l->ShowHint = true;
  l->SetAvecBouton(bRecherche, true);
  l->SurSelection = [this](TVrCustomSkinListe* L) { SurSelectionListe(static_cast<TVrSkinListe*>(L)); };
  l->OnMouseDown = [this](TVrCustomSkinListe* L, TBoutonSouris B, TShiftState S, int X, int Y) {
    SurAppui(static_cast<TVrSkinListe*>(L), B, S, X, Y);
  };
  l->OnMouseUp = [this](TVrCustomSkinListe* L, TBoutonSouris B, TShiftState S, int X, int Y) {
    SurRelachement(static_cast<TVrSkinListe*>(L), B, S, X, Y);
  };
  l->SurAccederHint = [this](TVrCustomSkinListe* L, int, int ALigne, const std::string&, int&) {
    // Turns a grid row into the 1-based row HintLigne expects: with one fixed row, grid row 1
    // gives 1.
    return HintLigne(L == SkinListeDestination, ALigne - L->FixedRows() + 1);
  };
  // An element's hint shows even when its row's text fits.
  l->SurForcerHint = [](TVrCustomSkinListe*, int, const std::string&) { return true; };
  l->SurSuppression = [this](TVrCustomSkinListe* L) {
    // The handler is looked up at the moment of the event, not when the list is created, so the
    // owner can assign or replace it at any time. The same holds for the other callbacks below.
    const TNotifyTransfert& e = L == SkinListeDestination ? SurSuppressionDestination : SurSuppressionOrigine;
    if (e) e(this);
  };
  // The row walk of the paints and copies: the owner's columns follow it on their elements.
  l->SurSauverPointeurs = [this](TVrCustomSkinListe* L) {
    const TNotifyTransfert& e = L == SkinListeDestination ? SurSauverDestination : SurSauverOrigine;
    if (e) e(this);
  };
  l->SurRestaurerPointeurs = [this](TVrCustomSkinListe* L) {
    const TNotifyTransfert& e = L == SkinListeDestination ? SurRestaurerDestination : SurRestaurerOrigine;
    if (e) e(this);
  };
  l->SurAccederAuPremier = [this](TVrCustomSkinListe* L, const TListCoord& ACellule) {
    const TRequeteEvent& e = L == SkinListeDestination ? SurAccederAuPremierDestination : SurAccederAuPremierOrigine;
    return e ? e(this, ACellule) : false;
  };
  l->SurAvancer = [this](TVrCustomSkinListe* L, const TListCoord& ACellule) {
    const TRequeteEvent& e = L == SkinListeDestination ? SurAvancerDestination : SurAvancerOrigine;
    return e ? e(this, ACellule) : false;
  };
  l->OnDragTitle = [this, l](TComponent*, int32_t ACol, int32_t ARow) {
    const TChaineTransfertEvent& e = l == SkinListeDestination ? SurInfoDragDestination : SurInfoDragOrigine;
    // Here the owner receives a row counted from 0 below the fixed rows, unlike the hints, which
    // count from 1. With one fixed row, grid row 1 is passed as 0.
    return e ? e(this, ACol, ARow - l->FixedRows()) : std::string();
  };
  l->OnDragInfos = [this](TComponent* AGrille, TDragControlTremalin* ADrag, TDragStateListe AEtat,
                          const TListCoord& AOrigine, const TListCoord& ADestination) {
    if (ADrag) InfosGlisser(dynamic_cast<TTremalinListe*>(AGrille), *ADrag, AEtat, AOrigine, ADestination);
  };
  l->OnDropInfos = [this](TComponent* AGrille, TDragControlTremalin* ADrag, TDropTargetInfo AInfo,
                          const TListCoord& AOrigine, const TListCoord& ADestination) {
    if (ADrag) Deposer(dynamic_cast<TTremalinListe*>(AGrille), *ADrag, AInfo, AOrigine, ADestination);
  };
  // The side is read from the name because SkinListeDestination is still null here: the
  // constructor assigns it after this method returns. The lambdas can compare with the pointer
  // since they run later.
  const bool destination = std::string(ANom) == "SkinListeDestination";
  if (!destination)
    l->Liste().Glisser().OnEndDrag = [this](TTremalinListe*, TControl* ACible, int32_t AX, int32_t AY, bool ADepose) {
      FinGlisserOrigine(ACible, AX, AY, ADepose);
    };
  if (destination) {
    // "< Aucun" never moves the rows a search hides: it waits, disabled, while the search is open.
    l->SurRechercheOuverteFermee = [this](TVrCustomSkinListe*, bool) { MettreAJourBoutons(); };
    l->SurUpdateEtatBoutonsFleches = [this](TVrCustomSkinListe*, bool& ABas, bool& AHaut) { EtatFleches(ABas, AHaut); };
    // The button's tag is used directly as the signed distance in rows.
    l->OnBoutonFlecheClick = [this](TVrCustomSkinListe*, intptr_t ATag) {
      if (OnMoveItem) DeplacerSelectionDestination(static_cast<int32_t>(ATag));
    };
  }
  return l;
}

TVrButton* TVrSkinTransfert::CreerBouton(const std::string& ACaption, std::function<void()> AClic) {
  auto* b = new TVrButton(PanelMilieu);
  b->SetParent(PanelMilieu);
  b->SetCaption(ACaption);
  b->SetBounds(0, 0, b->LargeurNaturelle(), 25);
  b->OnClick = [AClic = std::move(AClic)](TControl*) { AClic(); };
  return b;
}

void TVrSkinTransfert::AlignControls(TRect&) {
  // Skips layouts that arrive before the constructor has created the last button.
  if (!PanelMilieu || !SkinListeDestination || !BoutonToutVersOrig) return;
  const std::vector<TVrButton*> boutons = {BoutonSelecVersDest, BoutonSelecVersOrig, BoutonToutVersDest,
                                           BoutonToutVersOrig};
  // The column is as wide as its widest button, and each button counts 2 pixels of spacing below
  // it. Four buttons 25 high give h = 108, so in a height of 174 the first one starts at y = 33.
  int w = 0, h = 0;
  for (TVrButton* b : boutons) {
    w = std::max(w, b->Width());
    h += b->Height() + 2;
  }
  const TRect client = ClientRect();
  const int cw = client.Width(), ch = client.Height();
  // Both lists get the same width, and the odd pixel lost by the division goes to the destination.
  // With cw = 315 and w = 60, l is 127 and the destination gets 128, which adds up to 315.
  const int l = (cw - w) / 2;
  SkinListeOrigine->SetBounds(0, 0, l, ch);
  PanelMilieu->SetBounds(l, 0, w, ch);
  SkinListeDestination->SetBounds(l + w, 0, l + (cw - w) % 2, ch);
  int y = (ch - h) / 2;
  for (TVrButton* b : boutons) {
    b->SetBounds(0, y, w, b->Height());
    y += b->Height() + 2;
  }
  DisposerColonnes(SkinListeOrigine);
  DisposerColonnes(SkinListeDestination);
}

void TVrSkinTransfert::DisposerColonnes(TVrSkinListe* L) {
  const int n = L->Liste().Colonnes().NombreVisibles();
  if (n == 0) return;
  const int ligne = L->Liste().DrawInfo().EffectiveHorzLineWidth;
  // Shares out what is left after the vertical scroll bar, one grid line per column and 2 more
  // pixels; a list too narrow for these gives 0 rather than a negative width. The last column
  // takes the remainder, so 100 pixels over 3 columns become 33, 33 and 34.
  const int a = std::max(0, L->Width() - L->GetLargeurAscenseurV() - n * ligne - 2);
  for (int k = 0; k < n; ++k) {
    const std::string nom = L->NomColonneAffichee(k + 1);
    L->SetLargeurColonne(nom, a / n + (k == n - 1 ? a % n : 0));
  }
  L->AppliquerColonnesVisibles();
}

// ---- elements ----

std::vector<uint32_t> TVrSkinTransfert::GetSelectionDestination() { return Selection(SkinListeDestination); }

// Positions count from 0, and a negative one counts from the end: with 5 elements, -1 means 4.
// Both are checked before anything changes, so the exception leaves the order intact; it reports
// the position after that adjustment. The lists are not refreshed here.
void TVrSkinTransfert::DeplacerDestination(int32_t AAncienne, int32_t ANouvelle) {
  const int32_t n = static_cast<int32_t>(FElementsDestination.size());
  if (AAncienne < 0) AAncienne += n;
  if (ANouvelle < 0) ANouvelle += n;
  if (AAncienne < 0 || AAncienne >= n || ANouvelle < 0 || ANouvelle >= n)
    throw EInvalidListOperation(FormatRes(VrSkinTransfert_RS_IndexHorsLimites_D,
                                          {AAncienne < 0 || AAncienne >= n ? AAncienne : ANouvelle}));
  const uint32_t e = FElementsDestination[static_cast<size_t>(AAncienne)];
  // The new position is the final index, counted once the element has been taken out. Moving 0 to
  // 2 in {A, B, C, D} leaves {B, C, D}, then gives {B, C, A, D}. The last valid position inserts
  // at the end.
  FElementsDestination.erase(FElementsDestination.begin() + AAncienne);
  FElementsDestination.insert(FElementsDestination.begin() + ANouvelle, e);
}

void TVrSkinTransfert::TrierDestination(const std::function<int(uint32_t, uint32_t)>& AComparer) {
  // AComparer returns a negative number when its first element goes first. Elements it holds equal
  // keep their current order, so successive sorts can be combined.
  std::stable_sort(FElementsDestination.begin(), FElementsDestination.end(),
                   [&](uint32_t a, uint32_t b) { return AComparer(a, b) < 0; });
}

void TVrSkinTransfert::AjouterOrigine(uint32_t AElement) { InsererTrie(FElementsOrigine, AElement); }

void TVrSkinTransfert::Vider() {
  FElementsOrigine.clear();
  FElementsDestination.clear();
  // Keeps SurSelectionListe from reacting while both selections are emptied. The columns go too,
  // so the owner must add them again, while the hints stay until ViderHints.
  FEnSelection = true;
  SkinListeOrigine->Liste().ViderLignesSelectionnees();
  SkinListeDestination->Liste().ViderLignesSelectionnees();
  FEnSelection = false;
  ViderColonnes();
}

// Returns false when the element is already on the requested side; the other side is not checked.
// The destination needs a linear search because its order is free, while the origin's binary
// search relies on its ascending order. Pass ARafraichir as false to add many elements, then call
// MettreAJour once.
bool TVrSkinTransfert::AjouterElement(uint32_t AElement, bool ADestination, bool ARafraichir) {
  bool ajoute = false;
  if (ADestination) {
    if (!Contient(FElementsDestination, AElement)) {
      FElementsDestination.push_back(AElement);
      ajoute = true;
    }
  } else if (!std::binary_search(FElementsOrigine.begin(), FElementsOrigine.end(), AElement)) {
    InsererTrie(FElementsOrigine, AElement);
    ajoute = true;
  }
  if (ajoute && ARafraichir) MettreAJour();
  return ajoute;
}

void TVrSkinTransfert::RetirerElement(uint32_t AElement) {
  // The destination is searched first, and an element on neither side is ignored. The row count is
  // left as it is until the next MettreAJour.
  const bool destination = Contient(FElementsDestination, AElement);
  std::vector<uint32_t>& cote = destination ? FElementsDestination : FElementsOrigine;
  const auto it = std::find(cote.begin(), cote.end(), AElement);
  if (it == cote.end()) return;
  const uint32_t rang = static_cast<uint32_t>(it - cote.begin()) + 1;
  cote.erase(it);
  // The selection stays on the same elements: the rows after the removed one move up by one.
  TVrSkinListe* l = destination ? SkinListeDestination : SkinListeOrigine;
  std::vector<uint32_t> selection;
  // The list still holds the rows from before the removal. With rows {2, 4, 5} selected and row 4
  // removed, 2 stays, 4 is dropped and 5 becomes 4.
  for (uint32_t r : Selection(l))
    if (r != rang) selection.push_back(r > rang ? r - 1 : r);
  Selectionner(l, selection);
}

// ---- columns and captions ----

void TVrSkinTransfert::SetOnMoveItem(TTriEvent AEvenement) {
  OnMoveItem = std::move(AEvenement);
  SkinListeDestination->SetAvecBouton(bFlecheHaut, static_cast<bool>(OnMoveItem));
}

void TVrSkinTransfert::DefinirLibellesTousAucun(const std::string& ATous, const std::string& AAucun) {
  BoutonToutVersDest->SetCaption(ATous);
  BoutonToutVersOrig->SetCaption(AAucun);
  // AlignControls works from the current widths, so the natural widths for the new captions must
  // be set before Realign if a longer caption is to widen the middle column.
  for (TVrButton* b : {BoutonToutVersDest, BoutonToutVersOrig}) b->SetWidth(b->LargeurNaturelle());
  Realign();
}

void TVrSkinTransfert::AjouterColonne(bool ADestination, TAbstractInfoColonne* AColonne) {
  if (!AColonne) return;
  TVrSkinListe* l = ADestination ? SkinListeDestination : SkinListeOrigine;
  (void)l->AjouterInfoColonne(AColonne);
  // The widths are shared out again over all the visible columns, not just the new one.
  DisposerColonnes(l);
}

void TVrSkinTransfert::ViderColonnes() {
  SkinListeOrigine->ViderInfoColonnes();
  SkinListeDestination->ViderInfoColonnes();
}

void TVrSkinTransfert::RegrouperTitresColonnes() {
  for (TVrSkinListe* l : {SkinListeOrigine, SkinListeDestination}) {
    TColonnesListe& colonnes = l->Liste().Colonnes();
    if (colonnes.NombreVisibles() < 2) continue;
    std::string titre;
    // The first visible column with a non-empty long title names the group, and all the visible
    // columns then join it. A list with fewer than two visible columns is left alone.
    for (int k = 1; k <= colonnes.NombreVisibles() && titre.empty(); ++k) titre = colonnes.ColonneAffichee(k)->TitreLong;
    for (int k = 1; k <= colonnes.NombreVisibles(); ++k) {
      bool change = false;
      (void)colonnes.AjouterColonneAuGroupe(colonnes.NomColonneAffichee(k), 1, 0, titre, change);
    }
    l->Invalidate();
  }
}

// ---- hints ----

void TVrSkinTransfert::AjouterHint(uint32_t AElement, const std::string& AHint) { FHints.emplace(AElement, AHint); }

std::string TVrSkinTransfert::HintLigne(bool ADestination, int32_t ALigne) const {
  const std::vector<uint32_t>& cote = ADestination ? FElementsDestination : FElementsOrigine;
  if (ADestination && Dans(SkinListeDestination->GetOruOptions(), AvecCreation)) ++ALigne;
  // Rows outside the side's elements give an empty hint instead of reading past the vector.
  if (ALigne < 1 || ALigne > static_cast<int32_t>(cote.size())) return {};
  const auto it = FHints.find(cote[static_cast<size_t>(ALigne - 1)]);
  return it == FHints.end() ? std::string() : it->second;
}

// ---- refresh ----

std::vector<uint32_t> TVrSkinTransfert::Selection(TVrSkinListe* L) {
  std::vector<uint32_t> r;
  const TypeEnsemble<uint32_t>& s = L->GetLignesSelectionnees();
  for (int32_t i = 0; i < s.Nombre(); ++i) r.push_back(s.Lire(i));
  // Callers rely on ascending rows: EtatFleches takes the first and last as the extremes, and
  // DeplacerSelectionDestination derives its order of moves from them.
  std::sort(r.begin(), r.end());
  return r;
}

// Replaces the whole selection; an empty ARangs just clears it.
void TVrSkinTransfert::Selectionner(TVrSkinListe* L, const std::vector<uint32_t>& ARangs) {
  L->Liste().ViderLignesSelectionnees();
  for (uint32_t r : ARangs) (void)L->Liste().AjouterLigneSelection(r);
  L->Liste().Invalidate();
}

// Without a handler every element may move. The handler takes a non-const panel, hence the cast in
// this const method.
bool TVrSkinTransfert::Passe(uint32_t AElement, TypeRequete ARequete) const {
  return !SurRequetePassage || SurRequetePassage(const_cast<TVrSkinTransfert*>(this), AElement, ARequete);
}

// A button is enabled as soon as one of its candidates may move, so a selection mixing accepted
// and refused elements still enables it. SurRequetePassage is therefore asked on selection
// changes, refreshes and drag steps, well before any move takes place.
void TVrSkinTransfert::MettreAJourBoutons() {
  auto selectionPasse = [this](TVrSkinListe* L, const std::vector<uint32_t>& ACote, TypeRequete ARequete) {
    for (uint32_t r : Selection(L))
      if (r >= 1 && r <= ACote.size() && Passe(ACote[r - 1], ARequete)) return true;
    return false;
  };
  auto unPasse = [this](const std::vector<uint32_t>& ACote, TypeRequete ARequete) {
    return std::any_of(ACote.begin(), ACote.end(), [&](uint32_t e) { return Passe(e, ARequete); });
  };
  BoutonSelecVersDest->SetEnabled(selectionPasse(SkinListeOrigine, FElementsOrigine, SelecVersDest));
  BoutonSelecVersOrig->SetEnabled(selectionPasse(SkinListeDestination, FElementsDestination, SelecVersOrig));
  BoutonToutVersDest->SetEnabled(unPasse(FElementsOrigine, ToutVersDest));
  BoutonToutVersOrig->SetEnabled(unPasse(FElementsDestination, ToutVersOrig) && !RecherchesAffichee());
}

void TVrSkinTransfert::EtatFleches(bool& ABas, bool& AHaut) {
  const std::vector<uint32_t> s = Selection(SkinListeDestination);
  const uint32_t n = static_cast<uint32_t>(FElementsDestination.size());
  // The selection moves as a block, so its first row limits the way up and its last row the way
  // down. With 5 elements and rows {1, 3} selected, up is disabled and down is possible. The owner
  // is asked only when there is room.
  AHaut = !s.empty() && s.front() >= 2 && (!SurAutoriserBoutonHaut || SurAutoriserBoutonHaut(this));
  ABas = !s.empty() && s.back() < n && (!SurAutoriserBoutonBas || SurAutoriserBoutonBas(this));
}

void TVrSkinTransfert::MettreAJour() {
  // The buttons are updated even without a form; the lists need one. Each row count adds 1 for the
  // title row.
  MettreAJourBoutons();
  if (!FormeParente()) return;
  SkinListeOrigine->SetRowCount(1 + static_cast<int>(FElementsOrigine.size()));
  SkinListeDestination->SetRowCount(1 + static_cast<int>(FElementsDestination.size()));
  DisposerColonnes(SkinListeOrigine);
  DisposerColonnes(SkinListeDestination);
  SkinListeOrigine->MettreAJour();
  SkinListeDestination->MettreAJour();
  SkinListeOrigine->Invalidate();
  SkinListeDestination->Invalidate();
}

// ---- the four moves ----

void TVrSkinTransfert::TransfererSelectionVersDestination() { Transferer(SelecVersDest); }
void TVrSkinTransfert::TransfererSelectionVersOrigine() { Transferer(SelecVersOrig); }
void TVrSkinTransfert::TransfererToutVersDestination() { Transferer(ToutVersDest); }
void TVrSkinTransfert::TransfererToutVersOrigine() { Transferer(ToutVersOrig); }

// Side c gives and side t receives. With origin {2, 5, 8}, rows 1 and 2 selected, element 2
// refused and destination {9}, the origin becomes {2, 8} with row 1 selected, and the destination
// {9, 5} with row 2 selected.
void TVrSkinTransfert::Transferer(TypeRequete ARequete) {
  const bool versDestination = ARequete == SelecVersDest || ARequete == ToutVersDest;
  const bool tout = ARequete == ToutVersDest || ARequete == ToutVersOrig;
  TVrSkinListe* c = versDestination ? SkinListeOrigine : SkinListeDestination;
  TVrSkinListe* t = versDestination ? SkinListeDestination : SkinListeOrigine;
  std::vector<uint32_t>& elementsC = versDestination ? FElementsOrigine : FElementsDestination;
  std::vector<uint32_t>& elementsT = versDestination ? FElementsDestination : FElementsOrigine;
  if (ARequete == ToutVersDest && FElementsOrigine.empty()) return;
  if (ARequete == ToutVersOrig && RecherchesAffichee()) return;
  // From here until it is lowered, selection changes made by the transfer do not reach
  // SurSelectionListe. Each exit below has to lower it, or the lists would stop reacting to the
  // user's selections.
  FEnSelection = true;
  // 1. The candidates.
  std::vector<uint32_t> candidats;
  if (tout) {
    for (uint32_t r = 1; r <= elementsC.size(); ++r) candidats.push_back(r);
    if (ToutSelectionnerSurToutTransferer) Selectionner(c, candidats);
  } else {
    for (uint32_t r : Selection(c))
      if (r >= 1 && r <= elementsC.size()) candidats.push_back(r);
  }
  // 2. Accepted and refused elements, ascending.
  std::vector<uint32_t> acceptes, refuses;
  // Rows are turned into elements before anything moves, since rows shift as elements leave.
  // Elements sent to the destination thus arrive in ascending order, whatever the order they were
  // selected in.
  for (uint32_t r : candidats) {
    const uint32_t e = elementsC[r - 1];
    InsererTrie(Passe(e, ARequete) ? acceptes : refuses, e);
  }
  // 3. The owner's say.
  const bool oui = !SurRequeteTransfert ||
                   SurRequeteTransfert(this, static_cast<uint32_t>(candidats.size()), static_cast<uint32_t>(acceptes.size()));
  // A refusal by the owner moves nothing, but OnListeChange is still called and the display
  // refreshed.
  if (!oui) {
    FEnSelection = false;
    if (OnListeChange) OnListeChange(this);
    MettreAJour();
    return;
  }
  if (ARequete == SelecVersDest) Selectionner(SkinListeDestination, {});
  if (ARequete == SelecVersOrig) {
    Selectionner(SkinListeOrigine, {});
    Selectionner(SkinListeDestination, {});
  }
  // 4. The move, then the owner hears of it.
  for (uint32_t e : acceptes) {
    // Searching by value is needed because each removal shifts the positions behind it.
    elementsC.erase(std::find(elementsC.begin(), elementsC.end(), e));
    if (versDestination)
      elementsT.push_back(e);
    else
      InsererTrie(elementsT, e);
  }
  // The rows selected next are computed from the changed vectors, so the row counts are brought in
  // line with them first.
  SkinListeOrigine->SetRowCount(1 + static_cast<int>(FElementsOrigine.size()));
  SkinListeDestination->SetRowCount(1 + static_cast<int>(FElementsDestination.size()));
  if (ARequete == ToutVersOrig) Selectionner(t, Rangs(elementsT, acceptes));
  const TPassageEvent& passage = versDestination ? SurPassageVersDestination : SurPassageVersOrigine;
  // Called with the vectors already changed and FEnSelection still raised, and not called at all
  // when no element was accepted.
  if (passage && !acceptes.empty()) passage(this, acceptes);
  // 5. The refused stay selected where they were.
  Selectionner(c, Rangs(elementsC, refuses));
  FEnSelection = false;
  // 6. The owner hears of the change; the moved elements end up selected on their new side.
  auto selectionnerArrives = [&] {
    // The rows are computed from the elements at the time of the call, so they stay right if
    // OnListeChange has just reordered the destination. The flag is raised again because it was
    // lowered before the owner was called.
    FEnSelection = true;
    Selectionner(t, Rangs(elementsT, acceptes));
    FEnSelection = false;
  };
  switch (ARequete) {
    case SelecVersDest:
    case ToutVersDest:
      if (OnListeChange) OnListeChange(this);
      selectionnerArrives();
      MettreAJour();
      break;
    case SelecVersOrig:
      if (OnListeChange) OnListeChange(this);
      MettreAJour();
      selectionnerArrives();
      // MettreAJour computed the buttons before the arrived rows were selected, so they are
      // computed again. The moves to the destination select first and need no second pass.
      MettreAJourBoutons();
      break;
    case ToutVersOrig:
      MettreAJour();
      if (OnListeChange) OnListeChange(this);
      break;
  }
}

void TVrSkinTransfert::DeplacerSelectionDestination(int32_t ADistance) {
  const std::vector<uint32_t> s = Selection(SkinListeDestination);
  const int32_t n = static_cast<int32_t>(FElementsDestination.size());
  if (s.empty()) return;
  // All or nothing: one row that would leave the list cancels the whole move. With 5 elements and
  // rows {2, 5}, a distance of 1 would send 5 to 6, so row 2 does not move either.
  for (uint32_t r : s) {
    const int32_t cible = static_cast<int32_t>(r) + ADistance;
    if (static_cast<int32_t>(r) < 1 || static_cast<int32_t>(r) > n || cible < 1 || cible > n) return;
  }
  FEnSelection = true;
  Selectionner(SkinListeDestination, {});
  std::vector<uint32_t> ordre = s;
  // Rows nearest the direction of travel go first, so that no move displaces a selected row still
  // waiting. For rows {2, 3} and a distance of 1, 3 goes to 4, then 2 to 3.
  if (ADistance >= 0) std::reverse(ordre.begin(), ordre.end());
  std::vector<uint32_t> nouvelles;
  for (uint32_t r : ordre) {
    const uint32_t cible = static_cast<uint32_t>(static_cast<int32_t>(r) + ADistance);
    // The vector is not reordered here: the handler receives the moved element and the one at the
    // target row, and the reordering is its job. Both are read afresh at each step, so changes
    // made by the previous call count.
    if (OnMoveItem) OnMoveItem(this, FElementsDestination[r - 1], FElementsDestination[cible - 1]);
    nouvelles.push_back(cible);
  }
  std::sort(nouvelles.begin(), nouvelles.end());
  Selectionner(SkinListeDestination, nouvelles);
  FEnSelection = false;
  MettreAJour();
  if (OnListeChange) OnListeChange(this);
}

// ---- selection, double click and dragging ----

void TVrSkinTransfert::SurSelectionListe(TVrSkinListe* L) {
  // Ignores changes made by the panel itself, and those between the press and the release of a
  // double click, when the transfer has set its own selection.
  if (FEnSelection || FDoubleClic) return;
  TVrSkinListe* autre = L == SkinListeOrigine ? SkinListeDestination : SkinListeOrigine;
  FEnSelection = true;
  // Only one list keeps a selection at a time, so selecting on one side clears the other.
  Selectionner(autre, {});
  FEnSelection = false;
  MettreAJourBoutons();
  SkinListeDestination->MettreAJour();
  const TNotifyTransfert& e = L == SkinListeOrigine ? SurSelectionOrigine : SurSelectionDestination;
  if (e) e(this);
  autre->Invalidate();
}

void TVrSkinTransfert::SurAppui(TVrSkinListe* L, TBoutonSouris, TShiftState AShift, int, int) {
  if ((AShift & ssDouble) != 0) {
    // Raised before the transfer and kept until the mouse is released, where SurRelachement uses
    // it. A simple press lowers it, in case no release came.
    FDoubleClic = true;
    if (L == SkinListeOrigine)
      TransfererSelectionVersDestination();
    else
      TransfererSelectionVersOrigine();
    return;
  }
  FDoubleClic = false;
}

void TVrSkinTransfert::SurRelachement(TVrSkinListe* L, TBoutonSouris, TShiftState, int, int) {
  if (!FDoubleClic) return;
  // The double click's release clears the selection of the list that was clicked.
  FDoubleClic = false;
  FEnSelection = true;
  Selectionner(L, {});
  FEnSelection = false;
  MettreAJourBoutons();
}

void TVrSkinTransfert::InfosGlisser(TTremalinListe* AGrille, TDragControlTremalin& ADrag, TDragStateListe AEtat,
                                    const TListCoord& AOrigine, const TListCoord& ADestination) {
  TTremalinListe* origine = &SkinListeOrigine->Liste();
  TTremalinListe* destination = &SkinListeDestination->Liste();
  TControl* source = ADrag.Control();
  // Refused by default; only the branches that allow the drop turn it on, so an early return
  // leaves it refused.
  ADrag.SetAcceptDrag(false);
  // The enabled state of ">>" and "<<" serves below as the answer for a drag between the lists, so
  // it must match the current selection.
  MettreAJourBoutons();
  if (AGrille == destination && source == origine) {
    const bool ok = BoutonSelecVersDest->Enabled();
    ADrag.SetLookDragAction(dlaDeplacement);
    ADrag.SetAcceptDrag(ok);
    ADrag.Hint = LoadResString(ok ? VrSkinTransfert_RS_AjouterSelection : VrSkinTransfert_RS_ImpossibleAjouterSelection);
  } else if (AGrille == origine && source == destination) {
    const bool ok = BoutonSelecVersOrig->Enabled();
    ADrag.SetLookDragAction(dlaDeplacement);
    ADrag.SetAcceptDrag(ok);
    ADrag.Hint = LoadResString(ok ? VrSkinTransfert_RS_RetirerSelection : VrSkinTransfert_RS_ImpossibleRetirerSelection);
  } else if (AGrille == destination && source == destination) {
    if (AEtat == dsDragLeave) return;
    ADrag.SetLookDragAction(dlaChangerPosition);
    const int32_t n = static_cast<int32_t>(FElementsDestination.size());
    // Grid rows become 1-based element rows, with -1 for a position outside the grid. With one
    // fixed row, the title row gives 0 and is refused by the range check.
    const int32_t de = AOrigine.Y < 0 ? -1 : AOrigine.Y - destination->FixedRows() + 1;
    const int32_t vers = ADestination.Y < 0 ? -1 : ADestination.Y - destination->FixedRows() + 1;
    if (de < 1 || de > n || vers < 1 || vers > n) {
      ADrag.SetLookDragAction(dlaAucun);
      ADrag.HintParDefaut();
      return;
    }
    // Asking with the same row twice checks whether the row may move at all. The next question
    // concerns the target, so the user gets a different hint for a fixed row and for a refused
    // place.
    if (OnAcceptMove && !OnAcceptMove(this, de, de)) {
      ADrag.Hint = LoadResString(VrSkinTransfert_RS_LigneFixe);
      return;
    }
    if (OnAcceptMove && !OnAcceptMove(this, de, vers)) {
      ADrag.Hint = LoadResString(Selection(SkinListeDestination).size() == 1 ? VrSkinTransfert_RS_DepotMonoRefuse
                                                                              : VrSkinTransfert_RS_DepotMultiRefuse);
      return;
    }
    ADrag.SetAcceptDrag(true);
    // The line is drawn where the row will land: above the target when moving up, below it when
    // moving down, as a row moved from 2 to 4 ends up after the former row 4.
    ADrag.OverlayLine = vers < de ? TDragControlTremalin::dlpTop : TDragControlTremalin::dlpBottom;
    ADrag.HintParDefaut();
  } else {
    ADrag.SetLookDragAction(dlaAucun);
  }
}

void TVrSkinTransfert::Deposer(TTremalinListe* AGrille, TDragControlTremalin& ADrag, TDropTargetInfo AInfo,
                               const TListCoord& AOrigine, const TListCoord& ADestination) {
  TTremalinListe* origine = &SkinListeOrigine->Liste();
  TTremalinListe* destination = &SkinListeDestination->Liste();
  switch (AInfo) {
    case dtiReceiveDrop:
      // Here AGrille is the list that received the drop, so this handles rows going back to the
      // origin. For the outer drop below it is the list the drag started from, which is why the
      // same test on the origin leads the other way.
      if (AGrille == origine && ADrag.Control() == destination) TransfererSelectionVersOrigine();
      break;
    case dtiOuterDrop:
      if (AGrille == origine) TransfererSelectionVersDestination();
      break;
    case dtiExchangePos:
      // The fixed rows cancel out in the difference, so grid rows can be used directly. The
      // distance applies to the whole selection, not just the dragged row.
      if (AGrille == destination && ADestination.Y >= destination->FixedRows() && ADestination.Y != AOrigine.Y)
        DeplacerSelectionDestination(ADestination.Y - AOrigine.Y);
      break;
  }
}

void TVrSkinTransfert::FinGlisserOrigine(TControl* ACible, int32_t AX, int32_t AY, bool ADepose) {
  // A drop a list took was reported to it already; a cancelled drag moves nothing.
  if (ACible || !ADepose || !BoutonSelecVersDest->Enabled()) return;
  // The pointer is in the origin grid's coordinates; going through the screen lets it be compared
  // with both lists.
  const TPoint ecran = SkinListeOrigine->Liste().ClientToScreen({AX, AY});
  for (TVrSkinListe* l : {SkinListeOrigine, SkinListeDestination}) {
    const TPoint p = l->ScreenToClient(ecran);
    // A release inside either list, its borders and title included, moves nothing. The right and
    // bottom limits are excluded, so a list 100 wide covers 0 to 99.
    if (p.X >= 0 && p.Y >= 0 && p.X < l->Width() && p.Y < l->Height()) return;
  }
  TransfererSelectionVersDestination();
}

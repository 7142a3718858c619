// The selection list's contents: the provider attached, loaded and reloaded, the choice it gives
// back, the texts and looks of its cells, and the choice shown again in the inner list.
#include "listext/VrListeSelec.h"

#include <algorithm>

#include "graphics/VrJeuxCouleurs.h"
#include "list/PeintreCellules.h"
#include "list/VrSkinListe.h"
#include "listext/InterfaceurListeSelec.h"
#include "listext/OutilsListeSelec.h"
#include "platform/rtl/Assertion.h"

using namespace OutilsListeSelec;

// ---- Contents ----

void TListeSelec::AttacherFournisseur() { FCellulesSelectionnees.clear(); }

// Both ways of attaching a provider end here, once the provider, the row count and the choice are
// set, because the steps below read them.
void TListeSelec::MettreEnPlace() {
  VR_ASSERT(FContenu != nullptr);
  if (ModeCoche()) {
    // The check states are noted before the user can change them, for checkable rows only; a row
    // missing from the map is one the provider did not call checkable.
    FEtatsCocheInitiaux.clear();
    for (int32_t r = 0; r < FNombreLignes; ++r)
      if (FContenu->EstCochable(r)) FEtatsCocheInitiaux[r] = FContenu->GetEtatCoche(this, r);
  }
  // Searching on the sort column means nothing without one, so the option goes when no first sort
  // key is set.
  if (Option(cSelecParseurSurColonneDeTri) && ColonneTri1 < 0) FOptions.Exclure(cSelecParseurSurColonneDeTri);
  // Set before the layout below, since MettreAJourHauteursLignes fits rows to their text only once
  // this flag is true.
  FMisEnPlace = true;
  if (ColonneTri1 >= 0) FContenu->SurTri(this, ColonneTri1, ColonneTri2);
  // The room the list asks for; the window decides.
  MettreAJourAffichage(0);
  FContenu->ApresMiseEnPlace(this);
}

// Attaches a provider whose row count and choice the caller already knows: Charger is not called,
// and the content has the single column 0. ASelection goes into FChoisis as given, without the
// range filter of SetChoix, so its rows must lie between 0 and ANombreLignes - 1.
void TListeSelec::DefinirContenuSimple(TContenuSelec* AContenu, int32_t ANombreLignes, const TypeRangs& ASelection,
                                       TypeOptionsListeSelec AOptions, int32_t ALargeur) {
  VR_ASSERT(AContenu != nullptr);
  VR_ASSERT(ANombreLignes >= 0);
  TypeOptionsListeSelec o = AOptions;
  if (o.Contient(cSelecAvecCheck)) {
    o.Inclure(cSelecSansColorierSelection);
  } else if (!FAvecCocheEtSelection) {
    // Without checks the choice shows through the selected rows, so multiple selection and
    // colouring are forced whatever AOptions says, unless the list combines checks and selection.
    o.Inclure(cSelecAvecMultiSelection);
    o.Exclure(cSelecSansColorierSelection);
  }
  SetOptions(o);
  FNombreLignes = ANombreLignes;
  FChoisis = TypeEnsembleRangs::Creer(std::span<const int32_t>(ASelection));
  FDecoches = {};
  FContenu = AContenu;
  Initialiser({0}, {ALargeur});
  AttacherFournisseur();
  FContenu->ApresAttachement(this);
  MettreEnPlace();
  // Outside check mode the grid's selection mirrors the choice; in check mode the two live apart
  // and FSelectionGrille is left as it was.
  if (!ModeCoche()) FSelectionGrille = EnTableau(FChoisis);
  if (FListeChoix) AttacherListeChoix(FListeChoix);
}

// Attaches a provider and has it load its rows and choice. A false return means Charger had
// nothing to give: the provider stays attached, but the row count and choice are unchanged and
// MettreEnPlace has not run.
bool TListeSelec::DefinirContenu(TContenuSelec* AContenu, TypeOptionsListeSelec AOptions) {
  VR_ASSERT(AContenu != nullptr);
  SetOptions(AOptions);
  // Another provider: the captions count again on their own.
  if (FContenu && FContenu != AContenu) {
    TexteLibelleExtraction = TexteLibelleSelection = HintLibelleExtraction = nullptr;
    if (FListeChoix) {
      FListeChoix->LibelleExtraction().SetAutomatique(true);
      FListeChoix->LibelleSelection().SetAutomatique(true);
    }
  }
  FContenu = AContenu;
  AttacherFournisseur();
  FContenu->ApresAttachement(this);
  // The provider learns the sort keys before it loads, with a null list because nothing is in
  // place yet; MettreEnPlace tells it again with the list.
  if (ColonneTri1 >= 0) FContenu->SurTri(nullptr, ColonneTri1, ColonneTri2);
  TypeRangs s, d;
  int32_t n = FNombreLignes;
  // Charger returns true when nothing was loaded. The count starts from the current one, so a
  // provider that leaves it alone keeps it.
  if (FContenu->Charger(this, s, d, n, false)) return false;
  VR_ASSERT(n >= 0);
  // The count comes before SetChoix, which drops rows by comparing them with FNombreLignes.
  FNombreLignes = n;
  SetChoix(s, d);
  MettreEnPlace();
  if (!ModeCoche()) FSelectionGrille = EnTableau(FChoisis);
  if (FListeChoix) AttacherListeChoix(FListeChoix);
  return true;
}

// Hands the provider back and leaves the list without one; the row count and the choice stay.
// Recharger and AppliquerChangementChoix then return false, while Valider asserts.
TContenuSelec* TListeSelec::DetacherContenu() { return std::exchange(FContenu, nullptr); }

// Loads the content again from the same provider, offering it the present choice as a starting
// point. Returns false without a provider or when Charger loads nothing.
bool TListeSelec::Recharger(bool AGarderChoix) {
  if (!FContenu) return false;
  TypeRangs s = EnTableau(FChoisis), d = EnTableau(FDecoches);
  // The cells move: the controls placed over them go.
  NettoyerControles();
  if (!AGarderChoix) {
    FSelectionGrille.clear();
    FCellulesSelectionnees.clear();
    if (FListeChoix && !FSynchronisation) {
      // The grid's rows and cells go too, without the selection coming back to the choice.
      FSynchronisation = true;
      FListeChoix->Liste().RemplacerLignesSelectionnees({});
      FSynchronisation = false;
    }
  }
  int32_t n = FNombreLignes;
  if (FContenu->Charger(this, s, d, n, AGarderChoix)) return false;
  FNombreLignes = std::max(0, n);
  SetChoix(s, d);
  (void)AppliquerChangementChoix(true, true);
  // New rows may ask the window for more room.
  MettreAJourAffichage(0);
  return true;
}

// With FNombreLignes at 3, a selection {0, 3, -1, 2} becomes {0, 2}; unchecked rows {1, 2} then
// become {1}, because row 2 is already chosen.
void TListeSelec::SetChoix(const TypeRangs& ASelection, const TypeRangs& ADecoches) {
  // Rows beyond the content are dropped: a provider's stale row must not become a chosen row.
  auto garder = [&](const TypeRangs& A) {
    TypeRangs r;
    for (int32_t x : A)
      if (x >= 0 && x < FNombreLignes) r.push_back(x);
    return TypeEnsembleRangs::Creer(std::span<const int32_t>(r));
  };
  FChoisis = garder(ASelection);
  FDecoches = garder(ADecoches);
  // A row is in at most one of the two sets: the chosen one wins.
  for (int32_t r : FChoisis) (void)Retirer(FDecoches, r);
}

// Asks the provider to accept the choice. When it refuses, a reload is tried: rvRecharge means new
// rows and a new choice have replaced the old ones, rvRienACharger that nothing was loaded and
// both are kept. The container hears any of the three outcomes, except in pure edition.
TypeResultatValidation TListeSelec::Valider() {
  VR_ASSERT(FContenu != nullptr);
  TypeRangs s = EnTableau(FChoisis), d = EnTableau(FDecoches);
  TypeResultatValidation resultat;
  if (FContenu->Valider(this, s, d)) {
    resultat = rvValide;
  } else {
    int32_t n = FNombreLignes;
    if (!FContenu->Charger(this, s, d, n, false)) {
      FNombreLignes = std::max(0, n);
      SetChoix(s, d);
      MettreAJourAffichage(0);
      resultat = rvRecharge;
    } else {
      resultat = rvRienACharger;
    }
  }
  if (!Option(cSelecEditionPure) && FConteneur) FConteneur->SurFinValidation(this, resultat);
  return resultat;
}

// Runs after the choice has changed: the provider first adjusts it, then completes it, both on the
// same copies. The result tells only whether the completion changed something, not the adjustment.
bool TListeSelec::AppliquerChangementChoix(bool AAjout, bool AParCoche) {
  if (!FContenu) return false;
  TypeRangs s = EnTableau(FChoisis), d = EnTableau(FDecoches);
  bool a = FContenu->AjusterSelectionApresChangement(this, AAjout, AParCoche, s, d);
  // Kept as a separate call: folded into the test below, it would be skipped whenever the
  // adjustment had already returned true.
  bool b = FContenu->CompleterSelection(this, s, d);
  if (a || b) SetChoix(s, d);
  if (!ModeCoche()) FSelectionGrille = GetRangsSelectionnes();
  if (!Option(cSelecEditionPure) && FConteneur) FConteneur->ActualiserValidation(this);
  RafraichirListeChoix();
  return b;
}

// Title rows, numbered below 0, keep the base options and are shown without asking the provider.
// For data rows the provider gets the prepared options last, so its changes prevail, and its
// answer decides whether the cell is drawn.
TypeOptionsAffichageCellule TListeSelec::OptionsAffichageCellule(int32_t AColonne, int32_t ARang, bool ASelectionnee,
                                                                 bool& AAfficher) {
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(ARang, false);
  if (Option(cSelecCentrer)) o.HAlign = taCenter;
  o.FEstSelectionne = ASelectionnee && !Option(cSelecSansColorierSelection);
  AAfficher = true;
  if (ARang >= 0 && FContenu) {
    o.EstEditable = EstCelluleEditable(AColonne, ARang);
    AAfficher = FContenu->GetOptionsAffichageCellule(this, AColonne, ARang, o);
  }
  return o;
}

std::string TListeSelec::TexteCellule(int32_t AColonne, int32_t ARang) {
  if (!FContenu) return {};
  std::string t = FContenu->GetTexteCellule(this, AColonne, ARang);
  // Row -1 is the fixed row just above the data; when the provider has no text for it, its first
  // visible column carries the creation caption.
  if (ARang == -1 && Option(cSelecAvecLigneNouveau) && t.empty() && !FColonnesVisibles.empty() &&
      AColonne == FColonnesVisibles[0])
    return LibelleCreationCourt;
  return t;
}

// Turns a grid cell into a content cell: column -1 is the check column, -2 no content column, and
// rows above the data come out negative. In check mode with one fixed row and visible columns {4,
// 2}, grid column 2, row 3 gives content column 2, row 2.
TypeCoordListeSelec TListeSelec::CelluleContenu(int32_t ACol, int32_t ARow) const {
  TypeCoordListeSelec r{-2, 0};
  if (!FListeChoix) return r;
  r.Rang = ARow - FListeChoix->FixedRows();
  int32_t position = ACol;
  if (ModeCoche()) {
    if (ACol == 0) {
      r.Colonne = -1;
      return r;
    }
    --position;
  }
  if (position >= 0 && position < static_cast<int32_t>(FColonnesVisibles.size()))
    r.Colonne = FColonnesVisibles[static_cast<size_t>(position)];
  return r;
}

void TListeSelec::RafraichirListeChoix() {
  if (!FListeChoix || FSynchronisation) return;
  // Selecting rows below can raise the grid's selection event, whose handler returns while this
  // flag is set. A return added before the flag is cleared would leave later selections and
  // refreshes ignored.
  FSynchronisation = true;
  TVrCustomSkinListe& L = *FListeChoix;
  if (FInterfaceur && FInterfaceur->GetIndexTri()->Nombre() != FNombreLignes) FInterfaceur->DefinirNombre(FNombreLignes);
  // Selected cells of the grid's cell mode stand for the choice: the rows are left alone.
  const bool cellules = L.Liste().AOption(goCellSelect) && !L.Liste().CellsSelection().Vide();
  if ((!ModeCoche() || FAvecCocheEtSelection) && !cellules) {
    std::vector<uint32_t> voulues;
    // The grid numbers its lines from 1, so row 0 is sent as 1; the selection handler takes the 1
    // off again.
    for (int32_t r : (ModeCoche() ? FSelectionGrille : GetRangsSelectionnes()))
      if (r >= 0 && r < FNombreLignes) voulues.push_back(static_cast<uint32_t>(r + 1));
    // An empty list is still sent, so that rows coloured earlier lose their colour.
    if (Option(cSelecSansColorierSelection)) voulues.clear();
    L.Liste().SelectionnerLignes(voulues);
  }
  if (Option(cSelecAdapterHauteurLignes)) MettreAJourHauteursLignes();
  L.SetAvecBouton(bPoubelle, PoubelleVisible());
  if (PoubelleVisible()) L.GetBouton(bPoubelle).SetEnabled(PoubelleActive());
  L.MettreAJourLibelles();
  AppliquerTextesLibelles();
  L.Liste().Invalidate();
  FSynchronisation = false;
}

void TListeSelec::AppliquerTextesLibelles() {
  if (!FListeChoix) return;
  TVrCustomSkinListe& L = *FListeChoix;
  TInfosLibelle& extraction = L.LibelleExtraction();
  if (TexteLibelleExtraction) {
    extraction.SetAutomatique(false);
    extraction.SetCaption(TexteLibelleExtraction());
  }
  if (HintLibelleExtraction) extraction.SetHint(HintLibelleExtraction());
  if (TexteZoneLibre) {
    const std::string zone = TexteZoneLibre();
    L.GetZoneLibre().SetCaption(zone);
    L.GetZoneLibre().SetVisible(!zone.empty());
  }
  TInfosLibelle& selection = L.LibelleSelection();
  if (TexteLibelleSelection) {
    // With this flag and the automatic mode both off, SurAfficherInfos no longer writes over the
    // caption.
    FLibelleSelectionPropre = false;  // the frame's text, not its count
    selection.SetAutomatique(false);
    selection.SetCaption(TexteLibelleSelection());
  }
  // In check mode the count stands out once a row is checked.
  if (ModeCoche() && FContenu) {
    const bool aucune = GetLignesDEtatsCoches({cEtatCoche, cEtatMixte, cEtatPseudoCoche, cEtatPseudoMixte}).empty();
    const TColor couleur = aucune ? static_cast<TColor>(0x808080) : CouleurBordureFocus();
    if (selection.CustomColor() != couleur) selection.SetCustomColor(couleur);
  }
}

// ---- Row heights ----

void TListeSelec::MettreAJourHauteursLignes() {
  if (!FListeChoix || !FContenu) return;
  TVrCustomSkinListe& L = *FListeChoix;
  TTremalinListe& g = L.Liste();
  // BeginUpdate tells whether an EndUpdate is owed, hence the test at the end.
  const bool miseAJour = L.BeginUpdate();
  if (Option(cSelecAdapterHauteurLignes) && FMisEnPlace) {
    const bool visible = L.Visible(), focus = g.Focused();
    for (int32_t r = 0; r < FNombreLignes; ++r)
      if (!LigneMasqueeParRecherche(r)) AdapterHauteurLigne(r, true, false);
    // A list hidden while its rows changed height comes back with the focus it had.
    if (visible && !L.Visible()) {
      L.SetVisible(true);
      if (focus && g.CanFocus()) g.SetFocus();
    }
  } else {
    // Title rows too: their rows are numbered below 0.
    const int32_t fixes = g.FixedRows();
    for (int32_t y = 0; y < g.RowCount(); ++y) {
      if (LigneMasqueeParRecherche(y - fixes)) continue;  // the search keeps its rows hidden
      const int32_t voulue = FContenu->GetHauteurLigne(this, y - fixes);
      // A negative height means the provider sets none. Equal heights are skipped, as a height
      // change makes the list remove the controls placed over its cells.
      if (voulue >= 0 && g.HauteurLigneDefinie(y) != voulue) g.SetRowHeights(y, voulue);
    }
  }
  if (miseAJour) L.EndUpdate();
}

// Gives one row the height its tallest cell needs, starting from the provider's own height.
// AMasquer hides the list at the first real change, and the caller must show it again;
// AEncadrerMiseAJour is false when the caller has already opened an update.
void TListeSelec::AdapterHauteurLigne(int32_t ARang, bool AMasquer, bool AEncadrerMiseAJour) {
  if (!FListeChoix || !FContenu || !Option(cSelecAdapterHauteurLignes) || ARang < 0) return;
  TVrCustomSkinListe& L = *FListeChoix;
  TTremalinListe& g = L.Liste();
  const int32_t fixes = g.FixedRows(), ligne = ARang + fixes;
  if (ligne >= g.RowCount() || !g.Peintre()) return;
  const bool miseAJour = AEncadrerMiseAJour && L.BeginUpdate();
  // The grid column of a shown content column (-1 when hidden).
  const int32_t decalage = ModeCoche() ? 1 : 0;
  auto colonneGrille = [&](int32_t AColonne) {
    const auto it = std::find(FColonnesVisibles.begin(), FColonnesVisibles.end(), AColonne);
    return it == FColonnesVisibles.end() ? -1 : static_cast<int32_t>(it - FColonnesVisibles.begin()) + decalage;
  };
  // Articles of the first grouping levels take the whole row.
  bool ligneEntiere = false;
  uint32_t numero = 0;
  if (xi::IInterfaceurListe* fournisseur = g.InterfaceurListe(); fournisseur && FContenu->GetNumeroDeRang(ARang, numero)) {
    xi::TypeInfoCumul cumul;
    ligneEntiere = fournisseur->InfoCumul(numero, cumul) && cumul.FLevel <= 1;
  }
  int32_t h = FContenu->GetHauteurLigne(this, ARang);
  int32_t portee = 0;  // the height the rows merged with this one carry beyond it
  // Declared columns, not just visible ones: a hidden column's cell still counts when it is merged
  // over a visible one.
  for (int32_t c : FColonnesDeclarees) {
    TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(ARang, false);
    o.FusionLigneEntiere = ligneEntiere;
    if (!FContenu->GetOptionsAffichageCellule(this, c, ARang, o)) continue;
    // The columns the cell covers: the whole row, the merged ones, or its own.
    std::vector<int32_t> couvertes;
    if (o.FusionLigneEntiere) couvertes = FColonnesVisibles;
    else if (std::find(o.ColsContenuAFusionner.begin(), o.ColsContenuAFusionner.end(), c) != o.ColsContenuAFusionner.end())
      couvertes = o.ColsContenuAFusionner;
    else couvertes = {c};
    // Starting one grid line below zero leaves only the lines between columns: widths 100 and 50
    // with a line of 1 give 151. The leftmost covered column supplies the text.
    int32_t largeur = -LargeurLigne, affichee = -1;
    for (int32_t x : couvertes)
      if (const int32_t gc = colonneGrille(x); gc >= 0) {
        largeur += g.GetColWidths(gc) + LargeurLigne;
        if (affichee < 0 || gc < colonneGrille(affichee)) affichee = x;
      }
    if (affichee < 0) continue;
    // The rows the cell covers, and whether it starts above this one.
    const int32_t haut = std::min(o.RowsViewAFusionner[0], o.RowsViewAFusionner[1]),
                  bas = std::max(o.RowsViewAFusionner[0], o.RowsViewAFusionner[1]);
    int32_t hauteurFusion = 0;
    if (haut != bas) {
      hauteurFusion = -LargeurLigne;
      for (int32_t y = std::max(haut + fixes, fixes); y <= std::min(bas + fixes, g.RowCount() - 1); ++y)
        hauteurFusion += g.GetRowHeights(y) + LargeurLigne;
      // For rows of 20 and 30 merged with a line of 1, the block is 51 and 31 of it lies beyond
      // the first row. If the text needs 70, the first row gets 70 - 31 = 39, and 39 + 1 + 30
      // makes 70.
      portee = std::max(portee, hauteurFusion - g.GetRowHeights(ligne));
    }
    // A merged text is measured on the row where it starts; the rows below it just take part in
    // the block's height.
    if (haut >= ARang && !o.AppliquerHauteurLigneDefaut) {
      const std::string texte = TexteCellule(affichee, ARang);
      const int32_t place = std::max(1, largeur - o.MargeGauche);
      h = std::max(h, o.FAfficherEnHtml ? g.Peintre()->HauteurHtml(place, texte)
                                        : g.Peintre()->HauteurTexte(place, texte, o.FontStyles));
    }
    h = std::max(h, hauteurFusion);
  }
  const int32_t voulue = std::max(0, h - portee);
  if (voulue != g.HauteurLigneDefinie(ligne)) {
    if (AMasquer && L.Visible()) L.SetVisible(false);
    g.SetRowHeights(ligne, voulue);
  }
  if (miseAJour) L.EndUpdate();
}

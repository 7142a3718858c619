#include "listext/VrListeSelec.h"

#include <algorithm>
#include <cstdlib>

#include "core/Comparaisons_TypesCommuns.h"
#include "core/OptionsLibrairies.h"
#include "list/GlisserListe.h"
#include "list/VrSkinListe.h"
#include "listext/InterfaceurListeSelec.h"
#include "listext/OutilsListeSelec.h"
#include "platform/rtl/Assertion.h"
#include "platform/ws/Timer.h"

using namespace OutilsListeSelec;

namespace {

constexpr uint16_t KToucheSuppr = 0x2E;
constexpr uint16_t KToucheF2 = 0x71;
constexpr TShiftState KShift = 1, KCtrl = 4;

}  // namespace

TListeSelec::TListeSelec(IPtr<IContainerListeSelec> AConteneur, TComponent* AOwner)
    : TVrSkinFrame(AOwner), TObjetInterfacable(false), FConteneur(std::move(AConteneur)) {
  LibelleCreationCourt = LoadResString(VrListeSelec_RS_Nouveau);
  LibelleCreationLong = LibelleCreationCourt;
  ConstruireComposants();
  Initialiser({0}, {150});
  // Once the list has its skin, the sort combo stands 3 pixels right of its label.
  OnPostInitSkinData = [this](TVrSkinData*) {
    if (PanneauTriVisible()) PlacerComboTri();
  };
}

TListeSelec::~TListeSelec() {
  DetacherListeChoix();
  FConteneur.reset();
}

// ---- Options ----

void TListeSelec::SetOptions(TypeOptionsListeSelec AOptions) {
  FOptions = AOptions;
  FAvecCocheEtSelection =
      FOptions.Contient(cSelecAvecCheck) &&
      FOptions.ContientUne({cSelecEditableDoubleClic, cSelecEditableCrayon, cSelecSupprPoubelle,
                            cSelecSupprAvecInfoFantome, cSelecSupprSansInfoFantome, cSelecLectureSeule,
                            cSelecAvecBoutonsFleches});
  if (FOptions.Contient(cSelecAvecCheck) && !FAvecCocheEtSelection) {
    FOptions.Inclure(cSelecSansColorierSelection);
    FOptions.Exclure(cSelecAvecMultiSelection);
  }
  FOptionsDefinies = true;
}

bool TListeSelec::EstCelluleEditable(int32_t AColonne, int32_t ARang) {
  if (Option(cSelecLectureSeule) || !Contient(FColonnesEditables, AColonne)) return false;
  if (!FOptions.ContientUne({cSelecEditableDoubleClic, cSelecEditableCrayon})) return false;
  return !(FContenu && FContenu->EstLectureSeule(this, AColonne, ARang));
}

// ---- IListeSelec ----

bool TListeSelec::EstChoisi(int32_t ARang) {
  if (FChoisis.Contient(ARang)) return true;
  return ModeCoche() && FContenu && !FDecoches.Contient(ARang) && FContenu->GetEtatCoche(this, ARang) == cEtatCoche;
}

TypeRangs TListeSelec::GetRangsSelectionnes() {
  TypeRangs r;
  for (int32_t i = 0; i < FNombreLignes; ++i)
    if (EstChoisi(i)) r.push_back(i);
  return r;
}

void TListeSelec::SetRangsSelectionnes(const TypeRangs& ARangs) {
  const size_t n = static_cast<size_t>(FNombreLignes);
  std::vector<bool> cible(n), actuels(n), faits(n);
  int64_t nCible = 0, nActuels = 0;
  for (int32_t r : ARangs)
    if (r >= 0 && r < FNombreLignes && !cible[static_cast<size_t>(r)]) cible[static_cast<size_t>(r)] = true, ++nCible;
  for (int32_t r : GetRangsSelectionnes()) actuels[static_cast<size_t>(r)] = true, ++nActuels;
  auto marquer = [&](int32_t l) {
    if (l >= 0 && l < FNombreLignes) faits[static_cast<size_t>(l)] = true;
  };
  // Rows leave the sets from their end: when the choice shrinks the rows are taken from the last,
  // so that unchecking every row stays linear (a linked group toggles as a whole either way).
  const bool descendant = nCible < nActuels;
  for (int32_t i = 0; i < FNombreLignes; ++i) {
    const int32_t r = descendant ? FNombreLignes - 1 - i : i;
    const size_t k = static_cast<size_t>(r);
    if (cible[k] == actuels[k] || faits[k]) continue;
    if (ModeCoche()) {
      bool ok = FContenu->EstSelectionnable(this, r, -1);
      FContenu->AjusterSelectionnable(this, r, -1, ok);
      if (!ok) continue;
      if (cible[k] != EstChoisi(r)) ClicCoche(r, 1);
      for (int32_t l : FContenu->GetLignesLiees(r)) marquer(l);
    } else {
      if (cible[k]) FChoisis.Ajouter(r);
      else (void)Retirer(FChoisis, r);
      marquer(r);
    }
  }
  if (AppliquerChangementChoix(true, true)) (void)Recharger(true);
}

TypeRangs TListeSelec::GetRangsCourants() {
  if (FAvecCocheEtSelection) return FSelectionGrille;
  return GetRangsSelectionnes();
}

bool TListeSelec::EstSelectionNonVide() {
  for (int32_t r = 0; r < FNombreLignes; ++r) {
    if (FChoisis.Contient(r)) return true;
    if (ModeCoche() && FContenu && !FDecoches.Contient(r) && FContenu->GetEtatCoche(this, r) != cEtatDecoche)
      return true;
  }
  return false;
}

TypeRangs TListeSelec::GetRangsSelectionnables() {
  TypeRangs r;
  if (!FContenu || !Contient(FColonnesVisibles, ColonneCourante)) return r;
  for (int32_t i = 0; i < FNombreLignes; ++i)
    if (FContenu->EstSelectionnable(this, i, ColonneCourante)) r.push_back(i);
  RetirerLignesMasquees(r);
  return r;
}

bool TListeSelec::PanneauRechercheVisible() const { return FListeChoix && FListeChoix->RechercheVisible(); }

bool TListeSelec::LigneMasqueeParRecherche(int32_t ARang) const {
  if (!PanneauRechercheVisible()) return false;
  const int32_t ligne = ARang + FListeChoix->FixedRows();
  return ligne >= 0 && ligne < FListeChoix->RowCount() && FListeChoix->Liste().GetRowHeights(ligne) == 0;
}

void TListeSelec::RetirerLignesMasquees(TypeRangs& ARangs) const {
  if (!PanneauRechercheVisible()) return;
  std::erase_if(ARangs, [this](int32_t r) { return LigneMasqueeParRecherche(r); });
}

void TListeSelec::SelectionnerRangs(const TypeRangs& ARangs) {
  if (ModeCoche() && !FAvecCocheEtSelection) return;
  TypeRangs rangs;
  for (int32_t r : ARangs)
    if (r >= 0 && r < FNombreLignes) rangs.push_back(r);
  std::sort(rangs.begin(), rangs.end());
  // The inner list selects them as if the user had: outside check mode they are the choice.
  if (ModeCoche()) FSelectionGrille = rangs;
  else SelectionGrilleChangee(rangs);
  RafraichirListeChoix();
}

bool TListeSelec::EstValidable() {
  if (Option(cSelecSelectionVideNonValidable) && !EstSelectionNonVide()) return false;
  if (Option(cSelecLectureSeule)) return false;
  if (Option(cSelecToujoursValidable)) return true;
  return FContenu && FContenu->EstValidable(this, FChoisis, FDecoches);
}

// ---- Check boxes ----

TypeEtatCoche TListeSelec::GetEtatCoche(int32_t ARang) {
  if (!FContenu) return cEtatDecoche;
  if (ARang < 0) return FContenu->GetEtatCocheGenerale(this);
  if (FChoisis.Contient(ARang)) return cEtatCoche;
  if (FDecoches.Contient(ARang)) return cEtatDecoche;
  return FContenu->GetEtatCoche(this, ARang);
}

void TListeSelec::SetEtatCoche(int32_t ARang, uint8_t AEtat, uint8_t AMode, bool APropager) {
  VR_ASSERT(FContenu != nullptr);
  TypeEtatCoche p = FContenu->GetEtatCoche(this, ARang);
  switch (AEtat) {
    case ecdDecocher:
      (void)Retirer(FChoisis, ARang);
      if (p == cEtatCoche || p == cEtatMixte) FDecoches.Ajouter(ARang);
      break;
    case ecdCocher:
      (void)Retirer(FDecoches, ARang);
      if (p != cEtatCoche) FChoisis.Ajouter(ARang);
      break;
    case ecdEtatFournisseur:
      (void)Retirer(FChoisis, ARang);
      (void)Retirer(FDecoches, ARang);
      break;
    default: break;
  }
  if ((AEtat == ecdCocher || AEtat == ecdEtatFournisseur) && APropager) DecocherIncompatibles(ARang);
  if (AMode != 2) ApresChangementCoche(AEtat == ecdCocher);
}

void TListeSelec::ApresChangementCoche(bool ACoche) {
  if (AppliquerChangementChoix(ACoche, true)) (void)Recharger(true);
}

void TListeSelec::DecocherIncompatibles(int32_t ARang) {
  for (int32_t x : GetLignesDEtatsCoches({cEtatCoche, cEtatMixte, cEtatPseudoCoche, cEtatPseudoMixte})) {
    if (x == ARang || FContenu->SontCompatibles(this, x, ARang)) continue;
    FContenu->AvantDecocherIncompatible(this, x);
    SetEtatCoche(x, ecdDecocher, 2, true);
  }
}

void TListeSelec::ClicCoche(int32_t ARang, uint8_t AGenre) {
  VR_ASSERT(FContenu != nullptr);
  bool propager = AGenre == 0 && ModeCoche();
  if (!FContenu->EstCocheModifiable(ARang)) return;
  TypeRangs liees = FContenu->GetLignesLiees(ARang);
  TypeEtatCoche p = FContenu->GetEtatCoche(this, ARang);
  TypeEtatCoche q;
  if (FChoisis.Contient(ARang)) {
    for (int32_t l : liees) (void)Retirer(FChoisis, l);
    (void)Retirer(FChoisis, ARang);
    q = cEtatCoche;
  } else if (FDecoches.Contient(ARang)) {
    for (int32_t l : liees) (void)Retirer(FDecoches, l);
    (void)Retirer(FDecoches, ARang);
    q = cEtatDecoche;
    if (propager) DecocherIncompatibles(ARang);
  } else {
    q = p;
  }
  auto choisir = [&] {
    for (int32_t l : liees) {
      (void)Retirer(FDecoches, l);
      FChoisis.Ajouter(l);
      if (propager) DecocherIncompatibles(l);
    }
  };
  if (q == cEtatDecoche && p == cEtatDecoche) choisir();
  else if (q == cEtatCoche && p != cEtatDecoche)
    for (int32_t l : liees) {
      (void)Retirer(FChoisis, l);
      FDecoches.Ajouter(l);
    }
  else if (q == cEtatMixte && p != cEtatCoche) choisir();
  if (AGenre == 0)
    for (size_t i = 0; i < liees.size(); ++i) ApresChangementCoche(q == cEtatDecoche || q == cEtatMixte);
}

int32_t TListeSelec::GetNbChoix() { return static_cast<int32_t>(GetLignesCochesEditables().size()); }

TypeRangs TListeSelec::GetLignesAvecCoche() {
  TypeRangs r;
  for (int32_t i = 0; i < FNombreLignes; ++i)
    if (FContenu->EstCochable(i)) r.push_back(i);
  return r;
}

TypeRangs TListeSelec::GetLignesCochesEditables() {
  TypeRangs r;
  if (!FContenu) return r;
  for (int32_t i = 0; i < FNombreLignes; ++i)
    if (FContenu->EstCocheModifiable(i)) r.push_back(i);
  return r;
}

TypeRangs TListeSelec::GetLignesCocheesNonEditables() {
  TypeRangs r;
  for (int32_t i = 0; i < FNombreLignes; ++i) {
    auto it = FEtatsCocheInitiaux.find(i);
    if (FContenu->EstCochable(i) && it != FEtatsCocheInitiaux.end() && it->second == cEtatCoche &&
        !FContenu->EstCocheModifiable(i))
      r.push_back(i);
  }
  return r;
}

TypeRangs TListeSelec::GetLignesDEtatCocheInitial(TypeEtatCoche AEtat) {
  TypeRangs r;
  for (int32_t i = 0; i < FNombreLignes; ++i) {
    auto it = FEtatsCocheInitiaux.find(i);
    if (FContenu->EstCochable(i) && it != FEtatsCocheInitiaux.end() && it->second == AEtat) r.push_back(i);
  }
  return r;
}

TypeRangs TListeSelec::GetLignesDEtatsCoches(std::initializer_list<TypeEtatCoche> AEtats) {
  TypeRangs r;
  for (int32_t i = 0; i < FNombreLignes; ++i) {
    if (!FContenu->EstCochable(i)) continue;
    TypeEtatCoche e = GetEtatCoche(i);
    if (std::find(AEtats.begin(), AEtats.end(), e) != AEtats.end()) r.push_back(i);
  }
  return r;
}

std::string TListeSelec::GetLibelleSelectionAvecCheck() {
  int64_t n = FChoisis.Nombre();
  for (int32_t r = 0; r < FNombreLignes; ++r)
    if (!FChoisis.Contient(r) && !FDecoches.Contient(r) && FContenu->GetEtatCoche(this, r) != cEtatDecoche) ++n;
  return std::to_string(n);
}

// ---- The user's actions ----

bool TListeSelec::AvecActionsLigne() const {
  return FOptions.ContientUne({cSelecEditableCrayon, cSelecSupprPoubelle, cSelecDropAvecInfoFantome,
                               cSelecAvecBoutonsFleches});
}

bool TListeSelec::EstColonneEditableDoubleClic(int32_t AColonne) const {
  return Option(cSelecEditableDoubleClic) && Contient(FColonnesEditables, AColonne);
}

// The provider hears of it by zone 0 (no row), with the column under the point (-2 under none),
// and the frame does nothing else with it.
void TListeSelec::ClicHorsCellules(int32_t AX, int32_t AY) {
  if (!FContenu || !FListeChoix) return;
  TTremalinListe& g = FListeChoix->Liste();
  int32_t colonne = -2;
  if (g.RowCount() > 0) {
    const TRect r = g.CellRect(0, g.FixedRows() > 0 ? 0 : g.TopRow());
    if (const TListCoord c = g.CoordDepuisPoint(AX, (r.Top + r.Bottom) / 2); c.X >= 0 && c.Y >= 0)
      colonne = CelluleContenu(c.X, c.Y).Colonne;
  }
  FContenu->SurClicHorsCellule(this, 0, colonne, {AX, AY});
}

void TListeSelec::ClicSouris(int32_t ARang, int32_t AColonne, TShiftState AShift, int64_t ATickMs, TPoint APoint) {
  if (!FContenu) return;
  // The cell pressed becomes the current one.
  if (ARang >= 0 && ARang < FNombreLignes) RangCourant = ARang;
  if (AColonne >= 0) ColonneCourante = AColonne;
  bool shift = (AShift & KShift) != 0;
  // The provider hears of the press first, with the point pressed: a data cell, or a title row by
  // its zone (its negative position, the new-row line not counted).
  const bool ligneNouveau = Option(cSelecAvecLigneNouveau);
  if (ARang >= 0) FContenu->SurClicCellule(this, ARang, AColonne, AShift, APoint);
  else if (!(ligneNouveau && ARang == -1)) FContenu->SurClicHorsCellule(this, ARang + (ligneNouveau ? 1 : 0), AColonne, APoint);
  if (!ModeCoche()) {
    if (ARang >= 0 && Option(cSelecSansColorierSelection)) {
      bool b = true;
      FContenu->AjusterSelectionnable(this, ARang, AColonne, b);
    }
    return;
  }
  // The anchor of a Shift range.
  bool ancreParCeClic = false;
  if (!(shift && (FAncreMaj >= 0 || ARang < 0))) {
    ancreParCeClic = shift;
    FAncreMaj = ARang;
  }
  if (Option(cSelecAvecLigneNouveau) && ARang == -1) return;
  if (AColonne >= 0 && ARang >= 0 && FContenu->EstCochePassive(this, ARang)) {
    FHorodatageCoche = 0;
    FDoubleClicValidant = false;
    return;
  }
  bool clicCoche = AColonne == -1 || (!AvecActionsLigne() && !EstColonneEditableDoubleClic(AColonne));
  if (!clicCoche) {
    FHorodatageCoche = 0;
    FDoubleClicValidant = false;
    return;
  }
  if (shift && !ancreParCeClic && FAncreMaj >= 0 && ARang >= 0) {
    int32_t a = FAncreMaj;
    TypeEtatCoche e = GetEtatCoche(a);
    TypeRangs rangs;
    bool avecAncre = e == cEtatMixte || e == cEtatPseudoMixte;
    for (int32_t r = std::min(a, ARang); r <= std::max(a, ARang); ++r)
      if (r != a || avecAncre) rangs.push_back(r);
    if (e == cEtatMixte || e == cEtatPseudoCoche || e == cEtatPseudoMixte) e = cEtatCoche;
    FContenu->CocherLignes(this, e, rangs);
    if (AppliquerChangementChoix(true, true)) (void)Recharger(true);
    return;
  }
  TypeEtatCoche e = GetEtatCoche(ARang);
  bool ok = FContenu->EstSelectionnable(this, ARang, AColonne);
  FContenu->AjusterSelectionnable(this, ARang, AColonne, ok);
  if (!ok) {
    TypeEtatCoche maintenant = GetEtatCoche(ARang);
    if (e == cEtatDecoche && (maintenant == cEtatPseudoCoche || maintenant == cEtatPseudoMixte))
      DecocherIncompatibles(ARang);
    return;
  }
  if (ARang >= 0) {
    FHorodatageCoche = ATickMs == 0 ? 1 : ATickMs;
    FDoubleClicValidant = FChoisis.Nombre() == 0 && FDecoches.Nombre() == 0 && !Option(cSelecEditionPure);
    ClicCoche(ARang, 0);
  } else if (AColonne == -1) {
    TypeRangs rangs = GetRangsSelectionnes();
    if (!Option(cSelecSansCocheGenerale) &&
        FContenu->ClicCocheGenerale(this, FContenu->GetEtatCocheGenerale(this), rangs)) {
      // The rows an open search hides keep their check.
      for (int32_t r : GetRangsSelectionnes())
        if (LigneMasqueeParRecherche(r) && !Contient(rangs, r)) rangs.push_back(r);
      std::sort(rangs.begin(), rangs.end());
      SetRangsSelectionnes(rangs);
    }
  }
}

bool TListeSelec::DoubleClic(int32_t ARang, int32_t AColonne, TShiftState AShift, int64_t ATickMs) {
  if (!FContenu || ARang < 0) return false;
  if (ModeCoche()) {
    bool valide = false;
    if (EstColonneEditableDoubleClic(AColonne) && AColonne != -1) {
      // Through the frame: the window hears of the edit, and the rows are loaded again.
      int32_t r = ARang;
      (void)ModifierCelluleClic(r, AColonne, true);
    } else if (FHorodatageCoche != 0 && FDoubleClicValidant && FContenu->ValiderSurDoubleClic(this) &&
               ATickMs - FHorodatageCoche <= DelaiDoubleClicMs && EstValidable()) {
      valide = Valider() == rvValide;
    }
    FHorodatageCoche = 0;
    return valide;
  }
  if (Option(cSelecEditionPure)) return false;
  if (!FChoisis.Contient(ARang) || FDecoches.Contient(ARang) || !EstValidable() || !ValiderSurDoubleClic) return false;
  if ((AShift & (KShift | KCtrl)) != 0) return false;
  if (EstColonneEditableDoubleClic(AColonne)) return false;  // the edit takes the double click
  return Valider() == rvValide;
}

void TListeSelec::SelectionGrilleChangee(const TypeRangs& ARangs) {
  if (!FContenu) return;
  FContenu->SurChangementSelection(this);
  // The grid's current cell, moved by the mouse or the keys.
  if (FListeChoix) {
    const TListCoord cellule = FListeChoix->Liste().CelluleCourante();
    const TypeCoordListeSelec courante = CelluleContenu(cellule.X, cellule.Y);
    if (courante.Rang >= 0 && courante.Rang < FNombreLignes) RangCourant = courante.Rang;
    if (courante.Colonne >= 0) ColonneCourante = courante.Colonne;
  }
  if (Option(cSelecSansColorierSelection)) {
    FSelectionGrille.clear();
    return;
  }
  FSelectionGrille = ARangs;
  std::sort(FSelectionGrille.begin(), FSelectionGrille.end());
  if (FAvecCocheEtSelection) {
    if (FConteneur) FConteneur->ActualiserValidation(this);
    return;
  }
  TypeEnsembleRangs avant = FChoisis;
  FChoisis = {};
  FDecoches = {};
  TypeRangs gardees;
  for (int32_t r : FSelectionGrille) {
    if (r < 0 || r >= FNombreLignes) continue;
    FChoisis.Ajouter(r);
    gardees.push_back(r);
  }
  FSelectionGrille = gardees;
  bool ajout = FChoisis.Nombre() == 1 ? avant.Contient(FChoisis.Lire(0)) : FChoisis.Nombre() >= avant.Nombre();
  // A change the provider answers with a reload waits the editability delay first, so that the
  // second press of a double click still finds its row.
  if (AppliquerChangementChoix(ajout, false)) DifferentRechargement();
}

void TListeSelec::DifferentRechargement() {
  const uint32_t delai = OptionsLibrairiesGlobales().GuiTremalin.DelaiEditabiliteDoubleClicMultilignes;
  if (delai == 0) {
    (void)Recharger(true);
    return;
  }
  if (!FMinuterieRechargement) {
    FMinuterieRechargement = std::make_unique<TTimer>();
    FMinuterieRechargement->OnTimer = [this] {
      FMinuterieRechargement->SetEnabled(false);
      (void)Recharger(true);
    };
  }
  FMinuterieRechargement->SetInterval(delai);
  FMinuterieRechargement->SetEnabled(true);
}

void TListeSelec::ToucheEnfoncee(uint16_t& AKey, TShiftState AShift) {
  if (!FContenu) return;
  if (AKey == KToucheSuppr && Option(cSelecSupprSansInfoFantome) && !Option(cSelecLectureSeule))
    (void)SupprimerRangsCourants();
  else if (AKey == KToucheF2 && Option(cSelecEditableCrayon))
    ModifierLignes();
  FContenu->SurToucheEnfoncee(this, AKey, AShift);
}

bool TListeSelec::PoubelleActive() { return PoubelleVisible() && !Option(cSelecLectureSeule) && !GetRangsCourants().empty(); }

void TListeSelec::ClicPoubelle() {
  if (PoubelleActive()) (void)SupprimerRangsCourants();
}

bool TListeSelec::SupprimerRangsCourants() {
  if (!FContenu || Option(cSelecLectureSeule)) return false;
  // The provider answers even without a current row; the window's edition state ends whatever
  // the deletion came to.
  const TypeRangs rangs = GetRangsCourants();
  std::string message;
  bool supprime = false;
  if (FConteneur) FConteneur->SetEditionEnCours(this, true);
  try {
    if (!FContenu->PeutSupprimer(this, rangs, message)) {
      FContenu->SignalerSuppressionImpossible(this, rangs);
    } else if (!rangs.empty() && FContenu->ConfirmerSuppression(this, rangs)) {
      FContenu->Supprimer(this, rangs);
      supprime = true;
      if (FConteneur) FConteneur->SurRequeteTraitee(this, rtSuppression, KRangRequeteSansLigne);
      if (FAvecCocheEtSelection) FSelectionGrille.clear();
      // The provider's reload renumbers the user's sets (its Charger receives them).
      (void)Recharger(true);
    }
  } catch (const Exception& e) {
    if (FConteneur) FConteneur->SetEditionEnCours(this, false);
    if (!FContenu->GererException(3, e)) throw;
    return false;
  }
  if (FConteneur) FConteneur->SetEditionEnCours(this, false);
  return supprime;
}

void TListeSelec::EtatBoutonsFleches(bool& AHaut, bool& ABas) {
  AHaut = ABas = false;
  if (!FContenu || !Option(cSelecAvecBoutonsFleches) || Option(cSelecLectureSeule)) return;
  TypeRangs rangs = GetRangsCourants();
  if (rangs.size() != 1) return;
  int32_t prec, suiv;
  FContenu->GetLignesVoisines(this, rangs[0], prec, suiv);
  // No row moves among the rows an open search shows.
  if (PanneauRechercheVisible()) return;
  const int32_t c0 = FColonnesVisibles.empty() ? 0 : FColonnesVisibles[0];
  TypeCoordListeSelec o{c0, rangs[0]}, haut{c0, prec}, bas{c0, suiv};
  AHaut = rangs[0] > 0 && prec >= 0 && FContenu->PeutDeplacer(this, o, haut, false);
  o = {c0, rangs[0]};
  ABas = suiv >= 0 && suiv < FNombreLignes && FContenu->PeutDeplacer(this, o, bas, false);
}

bool TListeSelec::DeplacerParFleche(bool AVersLeHaut) {
  bool haut, bas;
  EtatBoutonsFleches(haut, bas);
  if (AVersLeHaut ? !haut : !bas) return false;
  int32_t rang = GetRangsCourants()[0];
  int32_t prec, suiv;
  FContenu->GetLignesVoisines(this, rang, prec, suiv);
  const int32_t c0 = FColonnesVisibles.empty() ? 0 : FColonnesVisibles[0];
  return DeplacerLigne({c0, rang}, {c0, AVersLeHaut ? prec : suiv}, false);
}

bool TListeSelec::DeplacerParGlisser(int32_t ADe, int32_t AVers) {
  if (!FContenu || !Option(cSelecDropAvecInfoFantome) || Option(cSelecLectureSeule)) return false;
  if (ADe < 0 || ADe >= FNombreLignes || AVers < 0 || AVers >= FNombreLignes || ADe == AVers) return false;
  const int32_t c0 = FColonnesVisibles.empty() ? 0 : FColonnesVisibles[0];
  return DeplacerLigne({c0, ADe}, {c0, AVers}, true);
}

bool TListeSelec::PeutCommencerGlisser(int32_t ARang, bool ASuppression) {
  if (!FContenu || ARang < 0 || ARang >= FNombreLignes) return false;
  const int32_t c0 = FColonnesVisibles.empty() ? 0 : FColonnesVisibles[0];
  if (!ASuppression && Option(cSelecDropAvecInfoFantome) && Option(cSelecAvecBoutonsFleches)) {
    FGlisserEnCours = true;
    if (FConteneur) FConteneur->SetEditionEnCours(this, true);
    return true;
  }
  // The drag the inner list is starting.
  TDragControlTremalin* glisser = FListeChoix ? FListeChoix->Liste().Glisser().DragCtrl() : nullptr;
  return FContenu->PeutGlisser(this, glisser, {c0, ARang});
}

std::string TListeSelec::TitreGlisser(int32_t ARang) {
  std::string t;
  if (FContenu) t = FContenu->GetLibelleGlisser(this, {FColonnesVisibles.empty() ? 0 : FColonnesVisibles[0], ARang});
  if (t.empty()) t = FMessageSuppression;
  if (t.empty()) t = LoadResString(VrListeSelec_RS_Selection);
  return t;
}

bool TListeSelec::PeutDeposer(int32_t ADe, int32_t AVers) {
  if (!FContenu || !Option(cSelecDropAvecInfoFantome) || Option(cSelecLectureSeule)) return false;
  if (ADe < 0 || ADe >= FNombreLignes || AVers < 0 || AVers >= FNombreLignes || ADe == AVers) return false;
  const int32_t c0 = FColonnesVisibles.empty() ? 0 : FColonnesVisibles[0];
  TypeCoordListeSelec o{c0, ADe}, d{c0, AVers};
  return FContenu->PeutDeplacer(this, o, d, true);
}

void TListeSelec::DeposerDansLaListe(int32_t ADe, int32_t AVers) {
  if (PeutDeposer(ADe, AVers)) (void)DeplacerParGlisser(ADe, AVers);
  if (FGlisserEnCours) {
    FGlisserEnCours = false;
    if (FConteneur) FConteneur->SetEditionEnCours(this, false);
  }
}

bool TListeSelec::DeplacerLigne(TypeCoordListeSelec AOrigine, TypeCoordListeSelec ADestination, bool AParGlisser) {
  if (!FContenu->PeutDeplacer(this, AOrigine, ADestination, AParGlisser)) return false;
  const int32_t a = AOrigine.Rang;
  const int32_t b = FContenu->Deplacer(this, AOrigine, ADestination);
  if (b < 0) {
    // Not moved: the rows are loaded again all the same and the window hears of the request.
    if (FConteneur) FConteneur->SurRequeteTraitee(this, rtDeplacement, KRangRequeteSansLigne);
    (void)Recharger(true);
    return false;
  }
  // The moved row keeps its check: when exactly one of its old and new rows is in a set, the set
  // takes the other instead.
  for (TypeEnsembleRangs* e : {&FChoisis, &FDecoches}) {
    const bool dansA = e->Contient(a), dansB = e->Contient(b);
    if (dansA == dansB) continue;
    (void)Retirer(*e, dansA ? a : b);
    e->Ajouter(dansA ? b : a);
  }
  if (FAvecCocheEtSelection || !ModeCoche()) FSelectionGrille = {b};
  if (FConteneur) FConteneur->SurRequeteTraitee(this, rtDeplacement, KRangRequeteSansLigne);
  (void)Recharger(true);
  return true;
}

int32_t TListeSelec::SurParseur(const std::string& AChaine) {
  if (Option(cSelecSansParseur) || FNombreLignes == 0 || AChaine.empty() || !FContenu) return -1;
  int32_t r = FContenu->Rechercher(this, AChaine);
  if (r == -2) {
    int32_t c = ColonneRecherche;
    if (c < 0) c = ColonneTri1 >= 0 ? ColonneTri1 : (FColonnesVisibles.empty() ? 0 : FColonnesVisibles[0]);
    r = Rechercher(AChaine, RechercheTriee, LigneDebutRecherche, c, true);
  }
  if (r < 0) return r;
  if (!ModeCoche()) return r + 1;
  FContenu->SurRechercheTrouvee(this, r);
  return r;
}

int32_t TListeSelec::Rechercher(const std::string& ATexte, bool ATriee, int32_t ADebut, int32_t AColonne,
                                bool AFiltre) {
  int32_t derniere = -1;
  for (int32_t r = std::max(0, ADebut); r < FNombreLignes; ++r) {
    if (AFiltre && !FContenu->EstCandidatRecherche(this, r)) continue;
    derniere = r;
    std::string x = FContenu->GetTexteRecherche(this, AColonne, r);
    int32_t c = 0;
    if (ATriee) {
      (void)ComparerTexte(ATexte, x, c);
      if (c <= 0) return r;
    } else {
      (void)ComparerTexte(ATexte, x.substr(0, std::min(x.size(), ATexte.size())), c);
      if (c == 0) return r;
    }
  }
  return ATriee ? derniere : -1;
}

// ---- Editing and creation ----

bool TListeSelec::ModifierCelluleClic(int32_t& ARang, int32_t AColonne, bool AFinEdition) {
  if (!FContenu || ARang < 0 || !Contient(FColonnesEditables, AColonne) || !EstCelluleEditable(AColonne, ARang))
    return false;
  if (FConteneur) FConteneur->SetEditionEnCours(this, true);
  int32_t r0 = ARang;
  bool change = false;
  try {
    change = FContenu->ModifierCellule(this, 0, AColonne, ARang);
  } catch (const Exception& e) {
    if (FConteneur) FConteneur->SetEditionEnCours(this, false);
    if (!FContenu->GererException(1, e)) throw;
    return false;
  }
  if (change) {
    if (FConteneur) FConteneur->SurRequeteTraitee(this, rtModification, r0);
    if (ARang > r0 + 1) SetChoix({ARang}, {});
    (void)Recharger(true);
  }
  if (AFinEdition && FConteneur) FConteneur->SetEditionEnCours(this, false);
  return change;
}

void TListeSelec::TerminerEdition() {
  if (FConteneur) FConteneur->SetEditionEnCours(this, false);
}

bool TListeSelec::RequeteCreation() {
  if (Option(cSelecLectureSeule) || !Option(cSelecAvecLigneNouveau) || !FContenu) return false;
  return FContenu->Creer(this);
}

bool TListeSelec::CreerCellule(int32_t AColonne, bool AFinEdition, bool& AContinuer) {
  AContinuer = false;
  if (!FContenu || Option(cSelecLectureSeule)) return false;
  if (FConteneur) FConteneur->SetEditionEnCours(this, true);
  try {
    if (FEtatCreation != 1) FEtatCreation = 0;
    FContenu->SurEtatCreation(this, FEtatCreation);
    if (!Contient(FColonnesCreation, AColonne)) {
      FEtatCreation = 2;
      FContenu->SurEtatCreation(this, FEtatCreation);
      FEtatCreation = 0;
      if (FConteneur) FConteneur->SetEditionEnCours(this, false);
      return false;
    }
    int32_t rang = -1;
    bool derniere = FColonnesCreation.back() == AColonne;
    if (FContenu->ModifierCellule(this, 2, AColonne, rang)) FEtatCreation = derniere ? 3 : 1;
    else FEtatCreation = 2;
    FContenu->SurEtatCreation(this, FEtatCreation);
    bool reussi = FEtatCreation != 2;
    // A cancelled step ends the edit: no column follows it.
    if (!reussi) AFinEdition = true;
    FDerniereCreationFaite = FEtatCreation == 3;
    if (FEtatCreation == 3) {
      (void)Recharger(true);
      if (FConteneur) FConteneur->SurRequeteTraitee(this, rtCreation, -1);
    }
    if (FEtatCreation >= 2) FEtatCreation = 0;
    if (AFinEdition && FConteneur) FConteneur->SetEditionEnCours(this, false);
    AContinuer = reussi && (Option(cSelecItererCreation) || !derniere);
    return reussi;
  } catch (const Exception& e) {
    FEtatCreation = 0;
    if (FConteneur) FConteneur->SetEditionEnCours(this, false);
    if (!FContenu->GererException(2, e)) throw;
    return false;
  }
}

bool TListeSelec::ModifierLigne(int32_t& ARang) {
  if (!FContenu || !FContenu->ModifierLigne(this, 0, ARang)) return false;
  uint8_t phase = 2;
  if (FConteneur) FConteneur->SetEditionEnCours(this, true);
  try {
    for (int32_t c : FColonnesEditables) {
      if (!Contient(FColonnesVisibles, c)) continue;
      if (Option(cSelecLectureSeule) || FContenu->EstLectureSeule(this, -1, ARang) || !EstCelluleEditable(c, ARang))
        continue;
      TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(ARang, false);
      (void)FContenu->GetOptionsAffichageCellule(this, c, ARang, o);
      if (!FContenu->ModifierCellule(this, 1, c, ARang)) {
        phase = 2;
        break;
      }
      phase = 3;
      if (FConteneur) FConteneur->SurRequeteTraitee(this, rtModification, ARang);
    }
    bool r = FContenu->ModifierLigne(this, phase, ARang);
    if (r && phase == 3 && FConteneur) FConteneur->SurRequeteTraitee(this, rtModification, ARang);
    if (FConteneur) FConteneur->SetEditionEnCours(this, false);
    return r;
  } catch (const Exception& e) {
    if (FConteneur) FConteneur->SetEditionEnCours(this, false);
    if (!FContenu->GererException(1, e)) throw;
    return false;
  }
}

void TListeSelec::ModifierLignes() {
  if (!FContenu || !Option(cSelecEditableCrayon) || Option(cSelecLectureSeule)) return;
  TypeRangs rangs = GetRangsCourants();
  // A provider that keeps moving on is stopped after one pass over the rows.
  int32_t garde = FNombreLignes + 1;
  for (size_t i = 0; i < rangs.size() && garde-- > 0;) {
    int32_t r = rangs[i];
    int32_t edite = r;
    if (ModifierLigne(r)) {
      (void)Recharger(true);
      if ((rangs.size() == 1 || ModeCoche()) && r != edite && r >= 0 && r < FNombreLignes) {
        rangs[i] = r;
        continue;
      }
    }
    ++i;
  }
}

bool TListeSelec::RequeteSuppression() {
  if (Option(cSelecLectureSeule) || !FContenu) return false;
  FMessageSuppression.clear();
  return FContenu->PeutSupprimer(this, GetRangsCourants(), FMessageSuppression);
}

void TListeSelec::SuppressionParGlisser() {
  if (Option(cSelecSupprAvecInfoFantome)) (void)SupprimerRangsCourants();
}

// ---- The inner list ----

TypeCocheSelec TListeSelec::CocheAffichee(int32_t ARang, bool ATitre) {
  if (!FContenu || !ModeCoche()) return csPasDeCoche;
  if (ATitre) {
    if (Option(cSelecSansCocheGenerale) || !FContenu->EstCochable(-1)) return csPasDeCoche;
  } else if (ARang < 0 || ARang >= FNombreLignes || !FContenu->EstCochable(ARang)) {
    return csPasDeCoche;
  }
  TypeEtatCoche e = GetEtatCoche(ATitre ? -1 : ARang);
  bool grise = Option(cSelecLectureSeule) || (!ATitre && !FContenu->EstCocheModifiable(ARang)) ||
               (FListeChoix && !FListeChoix->Enabled());
  switch (e) {
    case cEtatCoche:
    case cEtatPseudoCoche: return grise ? csCocheVerteInactiveAvecCadre : csCocheVerteAvecCadre;
    case cEtatMixte:
    case cEtatPseudoMixte: return grise ? csCocheGriseInactiveAvecCadre : csCocheGriseAvecCadre;
    default: return grise ? csCocheVideInactiveAvecCadre : csCocheVideAvecCadre;
  }
}

void TListeSelec::AttacherListeChoix(TVrCustomSkinListe* AListe) {
  if (!AListe) AListe = &ListeInterne();
  if (FListeChoix && FListeChoix != AListe) DetacherListeChoix();
  FListeChoix = AListe;
  FComposantListeChoix = AListe;
  FreeNotification(AListe);
  TVrCustomSkinListe& L = *AListe;
  HauteurLigneDefaut = L.Liste().DefaultRowHeight();
  const bool miseAJour = L.BeginUpdate();
  ConstruireColonnes();
  TOruOptions o = L.GetOruOptions() & static_cast<TOruOptions>(1u << AvecSelectionFixedCol);
  if (Option(cSelecAvecMultiSelection)) o |= 1u << AvecMultiSelec;
  if (Option(cSelecEditableDoubleClic) && !ModeCoche()) o |= 1u << AvecModification;
  if (Option(cSelecSupprAvecInfoFantome)) o |= 1u << AvecSuppression;
  if (Option(cSelecDropAvecInfoFantome)) o |= 1u << AvecDragDrop;
  if (Option(cSelecAvecLigneNouveau)) o |= 1u << AvecCreation;
  L.SetOruOptions(o);
  TListOptions options = L.GetOptions() & static_cast<TListOptions>(~((1u << goColMoving) | (1u << goColSizing)));
  if (Option(cSelecAvecColonnesManuelles)) {
    if (L.GetAvecBouton(bCle)) options |= 1u << goColMoving;
    options |= 1u << goColSizing;
  }
  // Cell selection is the grid's cell mode, whatever the provider's own selection kind.
  if (Option(cSelecSelectionCellule)) options |= 1u << goCellSelect;
  L.SetOptions(options);
  L.SetAvecBouton(bCrayon, Option(cSelecEditableCrayon));
  L.SetAvecBouton(bPoubelle, Option(cSelecSupprPoubelle));
  L.SetAvecBouton(bRecherche, AvecBoutonRecherche());
  L.SetAvecBouton(bFlecheHaut, Option(cSelecAvecBoutonsFleches));
  L.SetAvecBouton(bFlecheBas, Option(cSelecAvecBoutonsFleches));
  switch (Ascenseurs()) {
    case saAucun: L.SetScrollBars(TScrollStyle::ssNone); break;
    case saLesDeux: L.SetScrollBars(TScrollStyle::ssBoth); break;
    default: L.SetScrollBars(TScrollStyle::ssVertical); break;
  }
  L.SetFixedRows(LignesFixesGrille());
  // Grouping levels: the inner list shows NombreNiveaux of them, its level zone holds the shown
  // level columns (a saved layout may give both back below).
  if (AvecNiveaux()) {
    L.SetNombreNiveaux(NombreNiveaux);
    int32_t zone = 0;
    for (int32_t c : FColonnesVisibles)
      if (Contient(ColonnesNiveaux, c)) ++zone;
    L.SetEtatListe(zone);
  }
  if (Option(cSelecAvecLigneNouveau)) {
    L.Liste().LibelleCreationCourt = LibelleCreationCourt;
    L.Liste().LibelleCreationLong = LibelleCreationLong;
    L.Liste().ColonneLibelleCreation = ModeCoche() ? 1 : 0;
  }
  IPtr<xi::IInterfaceurListe> fournisseur = FContenu ? FContenu->GetInterfaceurListe() : nullptr;
  if (!fournisseur) {
    if (!FInterfaceur) FInterfaceur = Creer<TInterfaceurListeSelec>();
    FInterfaceur->DefinirNombre(FNombreLignes);
    fournisseur = IPtr<xi::IInterfaceurListe>(FInterfaceur.get());
  }
  L.SetInterfaceurListe(fournisseur);
  ConnecterEvenements();
  const bool dispositionChargee = ChargerDispositionColonnes();
  if (!dispositionChargee) DonnerClesTri();
  if (FMisEnPlace) PreparerMiseEnPlaceListeChoix(dispositionChargee);
  if (miseAJour) L.EndUpdate();
  RafraichirListeChoix();
  L.SetAvecBouton(bExport, FAvecBoutonExportCSV);
  FHauteurMinMesuree = 0;
  // A frame set up lays itself out over the list it now shows; one already shown fits its
  // columns to its width at once.
  if (FMisEnPlace) {
    MettreAJourAffichage(0);
    TerminerMiseEnPlaceListeChoix();
  } else if (FOptionsDefinies && Showing() && !Option(cSansAjusterLargeurAuto)) AjusterLargeursColonnes(Width());
}

void TListeSelec::DetacherListeChoix() {
  if (!FListeChoix) return;
  TVrCustomSkinListe& L = *FListeChoix;
  DeconnecterEvenements();
  L.SetInterfaceurListe(nullptr);
  L.ViderInfoColonnes();
  RemoveFreeNotification(FComposantListeChoix);
  FListeChoix = nullptr;
  FComposantListeChoix = nullptr;
}

void TListeSelec::Notification(TComponent* AComponent, TOperation AOperation) {
  TVrSkinFrame::Notification(AComponent, AOperation);
  if (AOperation != TOperation::opRemove || !AComponent || AComponent != FComposantListeChoix) return;
  // Nothing of the list may be touched any more: its events go with it, the cell controls lived
  // on its grid, and a scroll in progress ends without it.
  FListeChoix = nullptr;
  FComposantListeChoix = nullptr;
  FControlesParesseux.clear();
  if (FTimerDefilement) FTimerDefilement->SetEnabled(false);
  FDefilement = false;
}

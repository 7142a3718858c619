#include "listext/VrListeSelec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Comparaisons_TypesCommuns.h"
#include "forms/VrComboBox.h"
#include "forms/VrControlesSkin.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawText.h"
#include "list/ColonnesListe.h"
#include "list/EchangeColonnesListe.h"
#include "list/PersonnalisationListe.h"
#include "list/VrDragControlTremalin.h"
#include "list/VrSkinListe.h"
#include "listext/InfoColonneListeSelec.h"
#include "listext/InterfaceurListeSelec.h"
#include "platform/thread/Horloge.h"
#include "platform/rtl/Assertion.h"

namespace {

bool Retirer(TypeEnsembleRangs& AEnsemble, int32_t AValeur) {
  int32_t p;
  if (!AEnsemble.ChercherPosition(AValeur, p)) return false;
  (void)AEnsemble.Extraire(p);
  return true;
}

TypeRangs EnTableau(const TypeEnsembleRangs& AEnsemble) { return AEnsemble.EnTableauCopie(); }

bool Contient(const std::vector<int32_t>& AListe, int32_t AValeur) {
  return std::find(AListe.begin(), AListe.end(), AValeur) != AListe.end();
}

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
}

// The frame at its design size: the sort panel on top (hidden while its combo is empty), the
// skinned list over the rest.
void TListeSelec::ConstruireComposants() {
  SetBounds(0, 0, 251, 304);
  TabStop = true;
  FPanelTri = new TVrSkinPanel(this);
  FPanelTri->SetParent(this);
  FPanelTri->SetBounds(0, 0, 251, 21);
  FPanelTri->SetAlign(TAlign::alTop);
  FPanelTri->ParentBackground = true;
  FLabelPar = new TVrLabel(this);
  FLabelPar->SetParent(FPanelTri);
  FLabelPar->SetCaption(LoadResString(VrListeSelec_RS_LabelPar));
  FLabelPar->SetBounds(0, 4, 41, 13);
  FComboBoxTri = new TVrComboBox(this);
  FComboBoxTri->SetParent(FPanelTri);
  FComboBoxTri->SetBounds(51, 0, 60, 21);
  FComboBoxTri->OnSelect = [this](TControl*) { ChangementTri(); };
  FPanelTri->SetVisible(false);
}

// The inner list is made when first asked for: a list measures its text on its window.
TVrSkinListe& TListeSelec::ListeInterne() {
  if (!FListeInterne) {
    FListeInterne = new TVrSkinListe(this);
    FListeInterne->SetParent(this);
    FListeInterne->SetBounds(0, 21, Width(), std::max(0, Height() - 21));
    FListeInterne->SetAlign(TAlign::alClient);
  }
  return *FListeInterne;
}

bool TListeSelec::PanneauTriVisible() const { return !FComboBoxTri->Items().empty(); }

// The combo 3 pixels right of its label, as wide as its lines need within the list's width.
void TListeSelec::PlacerComboTri() {
  // The label as wide as its caption, vertically centred in the panel.
  const TSize texte = MesurerTexteAvecPolice(&FLabelPar->Font(), FLabelPar->Caption(), ScaleDPI(96));
  FLabelPar->SetBounds(FLabelPar->Left(), std::max(0, (FPanelTri->Height() - texte.cy) / 2), std::max(41, texte.cx + 2),
                       texte.cy);
  const int32_t gauche = FLabelPar->Left() + FLabelPar->Width() + ScaleDPI(3);
  TCanvas& canvas = ListeInterne().Liste().CanvasGrille();
  ListeInterne().Liste().PreparerPoliceMesure(canvas);
  int32_t voulue = ScaleDPI(60);
  for (const std::string& ligne : FComboBoxTri->Items())
    voulue = std::max(voulue, canvas.TextWidth(ligne) + ScaleDPI(24));
  const int32_t place = Width() - gauche;
  if (place > 0) FComboBoxTri->SetBounds(gauche, FComboBoxTri->Top(), std::min(place, voulue), FComboBoxTri->Height());
}

void TListeSelec::ChangementTri() {
  if (FContenu) FContenu->AvantChangementTri(this);
  if (SurChangementTri) SurChangementTri(this, FComboBoxTri->ItemIndex());
  if (FContenu) FContenu->ApresChangementTri(this);
  if (FAvecCocheEtSelection && FListeChoix && !FSelectionGrille.empty()) {
    FSelectionGrille.clear();
    FListeChoix->Liste().SelectionnerLignes({});
  }
  MettreAJourAffichage(0);
  if (FListeChoix) FListeChoix->Liste().Invalidate();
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

// ---- Columns ----

void TListeSelec::Initialiser(const std::vector<int32_t>& AColonnes, const std::vector<int32_t>& ALargeurs,
                              const std::vector<int32_t>& AMasquees, const std::vector<std::string>& ANoms) {
  VR_ASSERT(ALargeurs.size() == AColonnes.size());
  VR_ASSERT(ANoms.empty() || ANoms.size() == AColonnes.size());
  FColonnesDeclarees = AColonnes;
  FColonnesVisibles.clear();
  FColonnesMasquees = TypeEnsembleRangs();
  for (int32_t c : AMasquees) FColonnesMasquees.Ajouter(c);
  for (int32_t c : AColonnes)
    if (!Contient(AMasquees, c)) FColonnesVisibles.push_back(c);
  FLargeursDeclarees.clear();
  FLargeursCourantes.clear();
  FNomsColonnes.clear();
  for (size_t i = 0; i < AColonnes.size(); ++i) {
    int32_t w = ALargeurs[i];
    if (w != 0 && std::abs(w) < LargeurMinColonne) w = w < 0 ? -LargeurMinColonne : LargeurMinColonne;
    FLargeursDeclarees[AColonnes[i]] = w;
    FLargeursCourantes[AColonnes[i]] = w;
    FNomsColonnes[AColonnes[i]] = ANoms.empty() ? "TListeSelec_" + std::to_string(AColonnes[i]) : ANoms[i];
  }
  // The sort keys stay on visible columns.
  if (ColonneTri1 >= 0 && !Contient(FColonnesVisibles, ColonneTri1) && !FColonnesDeclarees.empty()) {
    ColonneTri1 = FColonnesDeclarees[0];
    if (ColonneTri2 >= 0 && !Contient(FColonnesVisibles, ColonneTri2)) {
      if (FColonnesDeclarees[0] != ColonneTri1) ColonneTri2 = FColonnesDeclarees[0];
      else ColonneTri2 = FColonnesDeclarees.size() > 1 ? FColonnesDeclarees[1] : -1;
    }
  }
  if (FMisEnPlace) MettreEnPlace();
}

void TListeSelec::DefinirColonnesEditables(const std::vector<int32_t>& AEditables,
                                           const std::vector<int32_t>& ACreation) {
  FColonnesEditables = AEditables;
  FColonnesCreation = ACreation;
}

int32_t TListeSelec::LargeurDeclaree(int32_t AColonne) const {
  auto it = FLargeursDeclarees.find(AColonne);
  return it == FLargeursDeclarees.end() ? 0 : it->second;
}

int32_t TListeSelec::LargeurCourante(int32_t AColonne) const {
  auto it = FLargeursCourantes.find(AColonne);
  return it == FLargeursCourantes.end() ? 0 : it->second;
}

std::string TListeSelec::NomColonne(int32_t AColonne) const {
  auto it = FNomsColonnes.find(AColonne);
  return it == FNomsColonnes.end() ? std::string() : it->second;
}

int32_t TListeSelec::Bordures() const {
  int32_t bordures = static_cast<int32_t>(FColonnesVisibles.size()) * LargeurLigne;
  const int32_t ascenseur =
      FListeChoix && FListeChoix->AscenseurVVisible() ? FListeChoix->GetLargeurAscenseurV() : LargeurAscenseur;
  bordures += ascenseur > 0 ? ascenseur + 3 : 2;
  if (Option(cSelecSansSeparateurColonne)) bordures -= 1;
  if (ModeCoche()) bordures += LargeurColonneCoche + LargeurLigne;
  return bordures;
}

int32_t TListeSelec::LargeurPreferee() const {
  int32_t somme = 0;
  for (int32_t c : FColonnesVisibles) somme += std::abs(LargeurCourante(c));
  const int32_t bordures = Bordures();
  if (PanneauTriVisible()) return std::max(somme + bordures, FComboBoxTri->Left() + FComboBoxTri->Width());
  return somme + bordures;
}

void TListeSelec::AjusterLargeursColonnes(int32_t ADisponible, bool ASansBordures) {
  if (!FOptionsDefinies) return;
  bool courantes = Option(cSelecAvecColonnesManuelles);
  int64_t poids = 0, fixes = 0;
  for (int32_t c : FColonnesVisibles) {
    int32_t w = courantes ? LargeurCourante(c) : LargeurDeclaree(c);
    if (w > 0) poids += w;
    else fixes += std::abs(w);
  }
  int64_t place = ADisponible;
  if (!ASansBordures) place -= Bordures();
  place = std::max(place, fixes) - fixes;
  if (poids <= 0) return;
  int64_t donne = 0;
  int32_t derniere = -1;
  bool complet = true;
  for (int32_t c : FColonnesVisibles) {
    if (LargeurDeclaree(c) <= 0) continue;
    int32_t w = courantes ? LargeurCourante(c) : LargeurDeclaree(c);
    int64_t part = std::llrint(static_cast<double>(place) * w / static_cast<double>(poids));  // halves to even
    if (part < LargeurMinColonne) {
      complet = false;
      break;
    }
    if (donne + part > place) part = place - donne;
    donne += part;
    FLargeursCourantes[c] = static_cast<int32_t>(part);
    derniere = c;
  }
  if (complet && derniere >= 0 && donne != place)
    FLargeursCourantes[derniere] += static_cast<int32_t>(place - donne);
  // The bound list shows the widths in force.
  if (!FListeChoix) return;
  TTremalinListe& g = FListeChoix->Liste();
  const TColonnesListe& colonnes = g.Colonnes();
  const bool avant = FRedimensionnementEnCours;
  FRedimensionnementEnCours = true;
  for (int32_t c : FColonnesVisibles) {
    const int32_t indice = colonnes.IndiceVisible(colonnes.InfoColonneParNom(NomColonne(c)));
    const int32_t w = std::abs(LargeurCourante(c));
    if (indice >= 0 && w > 0 && g.GetColWidths(indice) != w) g.SetColWidths(indice, w);
  }
  FRedimensionnementEnCours = avant;
}

void TListeSelec::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool autreLargeur = AWidth != Width();
  TVrSkinFrame::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (autreLargeur && !FEnCoursDeMiseEnPage && FOptionsDefinies && Showing() && !Option(cSansAjusterLargeurAuto))
    AjusterLargeursColonnes(Width());
}

void TListeSelec::DoShowingChanged() {
  TVrSkinFrame::DoShowingChanged();
  if (!FEnCoursDeMiseEnPage && FOptionsDefinies && Showing() && !Option(cSansAjusterLargeurAuto))
    AjusterLargeursColonnes(Width());
}

TRect TListeSelec::RectangleSaisie(const TRect& ARectangle) {
  if (!FListeChoix) return ARectangle;
  IPtr<ISaisieCustomEdition> grille;
  if (!Supports<ISaisieCustomEdition>(&FListeChoix->Liste(), grille)) return ARectangle;
  return grille->RectangleSaisie(ARectangle);
}

int TListeSelec::TaillePoliceSaisie() {
  IPtr<ISaisieCustomEdition> grille;
  if (FListeChoix && Supports<ISaisieCustomEdition>(&FListeChoix->Liste(), grille)) return grille->TaillePoliceSaisie();
  // No list to ask: the fields take the frame's own font size.
  return Font().Size();
}

bool TListeSelec::EstCelluleEditable(int32_t AColonne, int32_t ARang) {
  if (Option(cSelecLectureSeule) || !Contient(FColonnesEditables, AColonne)) return false;
  if (!FOptions.ContientUne({cSelecEditableDoubleClic, cSelecEditableCrayon})) return false;
  return !(FContenu && FContenu->EstLectureSeule(this, AColonne, ARang));
}

// ---- Contents ----

void TListeSelec::AttacherFournisseur() { FCellulesSelectionnees.clear(); }

void TListeSelec::MettreEnPlace() {
  VR_ASSERT(FContenu != nullptr);
  if (ModeCoche()) {
    FEtatsCocheInitiaux.clear();
    for (int32_t r = 0; r < FNombreLignes; ++r)
      if (FContenu->EstCochable(r)) FEtatsCocheInitiaux[r] = FContenu->GetEtatCoche(this, r);
  }
  if (Option(cSelecParseurSurColonneDeTri) && ColonneTri1 < 0) FOptions.Exclure(cSelecParseurSurColonneDeTri);
  FMisEnPlace = true;
  if (ColonneTri1 >= 0) FContenu->SurTri(this, ColonneTri1, ColonneTri2);
  if (FConteneur) {
    // The room the list asks for; the window decides.
    FConteneur->AjusterTaille(this, LargeurPreferee(), 0);
  }
  FContenu->ApresMiseEnPlace(this);
}

void TListeSelec::DefinirContenuSimple(TContenuSelec* AContenu, int32_t ANombreLignes, const TypeRangs& ASelection,
                                       TypeOptionsListeSelec AOptions, int32_t ALargeur) {
  VR_ASSERT(AContenu != nullptr);
  VR_ASSERT(ANombreLignes >= 0);
  TypeOptionsListeSelec o = AOptions;
  if (o.Contient(cSelecAvecCheck)) {
    o.Inclure(cSelecSansColorierSelection);
  } else if (!FAvecCocheEtSelection) {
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
  if (!ModeCoche()) FSelectionGrille = EnTableau(FChoisis);
  if (FListeChoix) AttacherListeChoix(FListeChoix);
}

bool TListeSelec::DefinirContenu(TContenuSelec* AContenu, TypeOptionsListeSelec AOptions) {
  VR_ASSERT(AContenu != nullptr);
  SetOptions(AOptions);
  FContenu = AContenu;
  AttacherFournisseur();
  FContenu->ApresAttachement(this);
  if (ColonneTri1 >= 0) FContenu->SurTri(nullptr, ColonneTri1, ColonneTri2);
  TypeRangs s, d;
  int32_t n = FNombreLignes;
  if (FContenu->Charger(this, s, d, n, false)) return false;
  VR_ASSERT(n >= 0);
  FNombreLignes = n;
  SetChoix(s, d);
  MettreEnPlace();
  if (!ModeCoche()) FSelectionGrille = EnTableau(FChoisis);
  if (FListeChoix) AttacherListeChoix(FListeChoix);
  return true;
}

TContenuSelec* TListeSelec::DetacherContenu() { return std::exchange(FContenu, nullptr); }

bool TListeSelec::Recharger(bool AGarderChoix) {
  if (!FContenu) return false;
  TypeRangs s = EnTableau(FChoisis), d = EnTableau(FDecoches);
  if (!AGarderChoix) {
    FSelectionGrille.clear();
    FCellulesSelectionnees.clear();
  }
  int32_t n = FNombreLignes;
  if (FContenu->Charger(this, s, d, n, AGarderChoix)) return false;
  FNombreLignes = std::max(0, n);
  SetChoix(s, d);
  (void)AppliquerChangementChoix(true, true);
  RafraichirListeChoix();
  return true;
}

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
      resultat = rvRecharge;
    } else {
      resultat = rvRienACharger;
    }
  }
  if (!Option(cSelecEditionPure) && FConteneur) FConteneur->SurFinValidation(this, resultat);
  return resultat;
}

bool TListeSelec::AppliquerChangementChoix(bool AAjout, bool AParCoche) {
  if (!FContenu) return false;
  TypeRangs s = EnTableau(FChoisis), d = EnTableau(FDecoches);
  bool a = FContenu->AjusterSelectionApresChangement(this, AAjout, AParCoche, s, d);
  bool b = FContenu->CompleterSelection(this, s, d);
  if (a || b) SetChoix(s, d);
  if (!ModeCoche()) FSelectionGrille = GetRangsSelectionnes();
  if (!Option(cSelecEditionPure) && FConteneur) FConteneur->ActualiserValidation(this);
  RafraichirListeChoix();
  return b;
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
  FSelectionGrille = ARangs;
  std::sort(FSelectionGrille.begin(), FSelectionGrille.end());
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

void TListeSelec::ClicSouris(int32_t ARang, int32_t AColonne, TShiftState AShift, int64_t ATickMs) {
  if (!FContenu) return;
  bool shift = (AShift & KShift) != 0;
  if (ARang >= 0) FContenu->SurClicCellule(this, ARang, AColonne, AShift, {});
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
  } else {
    FContenu->SurClicHorsCellule(this, ARang, AColonne, {});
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
  if (AppliquerChangementChoix(ajout, false)) (void)Recharger(true);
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
  TypeRangs rangs = GetRangsCourants();
  if (rangs.empty()) return false;
  std::string message;
  if (FConteneur) FConteneur->SetEditionEnCours(this, true);
  if (!FContenu->PeutSupprimer(this, rangs, message)) {
    FContenu->SignalerSuppressionImpossible(this, rangs);
    if (FConteneur) FConteneur->SetEditionEnCours(this, false);
    return false;
  }
  if (!FContenu->ConfirmerSuppression(this, rangs)) {
    if (FConteneur) FConteneur->SetEditionEnCours(this, false);
    return false;
  }
  try {
    FContenu->Supprimer(this, rangs);
  } catch (const Exception& e) {
    if (FConteneur) FConteneur->SetEditionEnCours(this, false);
    if (!FContenu->GererException(3, e)) throw;
    return false;
  }
  if (FConteneur) FConteneur->SurRequeteTraitee(this, rtSuppression, KRangRequeteSansLigne);
  if (FAvecCocheEtSelection) FSelectionGrille.clear();
  // The provider's reload renumbers the user's sets (its Charger receives them).
  (void)Recharger(true);
  if (FConteneur) FConteneur->SetEditionEnCours(this, false);
  return true;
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
  return FContenu->PeutGlisser(this, {c0, ARang});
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
  if (b < 0) return false;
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
      if (AFinEdition && FConteneur) FConteneur->SetEditionEnCours(this, false);
      return false;
    }
    int32_t rang = -1;
    bool derniere = FColonnesCreation.back() == AColonne;
    if (FContenu->ModifierCellule(this, 2, AColonne, rang)) FEtatCreation = derniere ? 3 : 1;
    else FEtatCreation = 2;
    FContenu->SurEtatCreation(this, FEtatCreation);
    bool reussi = FEtatCreation != 2;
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

// ---- What the inner list shows ----

TListeSelec::TypeAscenseurs TListeSelec::Ascenseurs() const {
  if (Option(cSelecSansScrollBars)) return saAucun;
  if (Option(cSansAjusterLargeurAuto)) return saLesDeux;
  return saVertical;
}

bool TListeSelec::PeutDimensionnerColonne(int32_t AColonne) const {
  return Option(cSelecAvecColonnesManuelles) && LargeurDeclaree(AColonne) >= 0;
}

bool TListeSelec::PeutDeplacerColonne(int32_t ADe, int32_t AVers) const {
  if (!Option(cSelecAvecColonnesManuelles)) return false;
  if (ModeCoche() && (ADe == 0 || AVers == 0)) return false;
  if (!AvecNiveaux() || !FListeChoix) return true;
  // The level zone (its first E columns, after the check column) keeps the level columns in front.
  const int32_t debut = ModeCoche() ? 1 : 0;
  const int32_t e = debut + FListeChoix->GetEtatListe();
  const TColonnesListe& colonnes = FListeChoix->Liste().Colonnes();
  auto estNiveau = [&](int32_t APosition) {
    const auto* c = dynamic_cast<const TInfoColonneListeSelec*>(colonnes.InfoColonneVisible(APosition));
    return c && !c->EstColonneCoches() && Contient(ColonnesNiveaux, c->ColContenu());
  };
  if (!estNiveau(ADe)) return AVers >= e;
  if (ADe < e && AVers >= e) return estNiveau(e);
  return true;
}

void TListeSelec::LireColonnesListeChoix() {
  if (!FListeChoix) return;
  TTremalinListe& g = FListeChoix->Liste();
  const TColonnesListe& colonnes = g.Colonnes();
  std::vector<int32_t> declarees, visibles;
  for (int32_t i = 0; i < colonnes.NombreColonnes(); ++i) {
    const auto* c = dynamic_cast<const TInfoColonneListeSelec*>(colonnes.InfoColonneOrdonnee(i));
    if (!c || c->EstColonneCoches() || !Contient(FColonnesDeclarees, c->ColContenu())) continue;
    declarees.push_back(c->ColContenu());
    const int32_t indice = colonnes.IndiceVisible(c);
    if (indice < 0) continue;
    visibles.push_back(c->ColContenu());
    const int32_t largeur = g.GetColWidths(indice);
    const int32_t avant = LargeurCourante(c->ColContenu());
    if (avant != 0 && largeur > 0) FLargeursCourantes[c->ColContenu()] = avant < 0 ? -largeur : largeur;
  }
  // Columns the inner list does not know keep their places at the end.
  for (int32_t c : FColonnesDeclarees)
    if (!Contient(declarees, c)) declarees.push_back(c);
  FColonnesDeclarees = declarees;
  FColonnesVisibles = visibles;
}

void TListeSelec::ColonneDeplacee() {
  LireColonnesListeChoix();
  if (SurOrdreColonnesModifie && FListeChoix) {
    const size_t e = static_cast<size_t>(std::max(0, FListeChoix->GetEtatListe()));
    SurOrdreColonnesModifie(this, std::vector<int32_t>(FColonnesVisibles.begin(),
                                                       FColonnesVisibles.begin() + static_cast<std::ptrdiff_t>(
                                                                                       std::min(e, FColonnesVisibles.size()))));
  }
  DonnerClesTri();
  if (SurColonnesModifiees) SurColonnesModifiees(this);
  SauverDispositionColonnes();
}

void TListeSelec::ColonneRedimensionnee() {
  if (!FListeChoix || FColonnesVisibles.empty()) return;
  int32_t total = 0;
  for (int32_t c : FColonnesVisibles) total += std::abs(LargeurCourante(c));
  LireColonnesListeChoix();
  const int32_t derniere = FColonnesVisibles.back();
  if (Option(cSansAjusterLargeurAuto)) {
    MettreAJourAffichage(0);
  } else if (LargeurDeclaree(derniere) >= 0) {
    int32_t autres = 0;
    for (size_t i = 0; i + 1 < FColonnesVisibles.size(); ++i) autres += std::abs(LargeurCourante(FColonnesVisibles[i]));
    const int32_t lue = std::abs(LargeurCourante(derniere));
    int32_t reste = total - autres;
    if (reste < std::min(20, lue)) reste = 20;
    FLargeursCourantes[derniere] = reste;
    const TColonnesListe& colonnes = FListeChoix->Liste().Colonnes();
    const int32_t indice = colonnes.IndiceVisible(colonnes.InfoColonneParNom(NomColonne(derniere)));
    if (indice >= 0) FListeChoix->Liste().SetColWidths(indice, reste);
  }
  if (SurColonnesModifiees) SurColonnesModifiees(this);
  SauverDispositionColonnes();
}

void TListeSelec::RetablirLargeursDeclarees() {
  for (int32_t c : FColonnesDeclarees) FLargeursCourantes[c] = LargeurDeclaree(c);
  if (!FListeChoix) return;
  TTremalinListe& g = FListeChoix->Liste();
  const TColonnesListe& colonnes = g.Colonnes();
  FRedimensionnementEnCours = true;
  for (int32_t c : FColonnesVisibles) {
    const int32_t indice = colonnes.IndiceVisible(colonnes.InfoColonneParNom(NomColonne(c)));
    if (indice >= 0 && LargeurDeclaree(c) != 0) g.SetColWidths(indice, std::abs(LargeurDeclaree(c)));
  }
  FRedimensionnementEnCours = false;
}

TypeOptionsColonnes TListeSelec::FlagsPersistance() const {
  TypeOptionsColonnes f = 0;
  if (FListeChoix && Dans(FListeChoix->GetOptions(), goColMoving))
    f |= FListeChoix->GetAvecBouton(bCle) ? (KColRangs | KColVisibles) : KColRangs;
  if (FListeChoix && Dans(FListeChoix->GetOptions(), goColSizing)) f |= KColLargeurs;
  if (ColonneTri1 >= 0) f |= KColTris;
  if (AvecNiveaux()) f |= KColEtatListe | KColNiveaux;
  return f;
}

void TListeSelec::SauverDispositionColonnes() {
  if (!PersistanceColonnes || !FListeChoix) return;
  TColonnesListe& colonnes = FListeChoix->Liste().Colonnes();
  // The columns the frame keeps hidden are saved at their places too; the ones the user hid are
  // saved hidden.
  std::vector<TAbstractInfoColonne*> masquees;
  for (int32_t c : FColonnesDeclarees)
    if (TAbstractInfoColonne* i = colonnes.InfoColonneParNom(NomColonne(c));
        i && FColonnesMasquees.Contient(c) && !colonnes.ColonneVisible(i->Nom)) {
      masquees.push_back(i);
      (void)colonnes.ChangerVisibilite(i, true);
    }
  SauverColonnes(*FListeChoix, *PersistanceColonnes, FlagsPersistance());
  for (TAbstractInfoColonne* i : masquees) (void)colonnes.ChangerVisibilite(i, false);
}

bool TListeSelec::ChargerDispositionColonnes() {
  if (!PersistanceColonnes || !FListeChoix) return false;
  const TypeOptionsColonnes flags = FlagsPersistance() | KColTris;
  // What is shown comes from the store when the user can choose it (the key button).
  if (!ChargerColonnes(*FListeChoix, *PersistanceColonnes, flags)) return false;
  if (flags & KColVisibles) {
    TColonnesListe& colonnes = FListeChoix->Liste().Colonnes();
    // The columns the frame keeps hidden stay hidden whatever the store says.
    for (int32_t c : FColonnesDeclarees)
      if (TAbstractInfoColonne* i = colonnes.InfoColonneParNom(NomColonne(c));
          i && FColonnesMasquees.Contient(c) && colonnes.ColonneVisible(i->Nom))
        (void)colonnes.ChangerVisibilite(i, false);
    // A store that hides every column would leave an empty list: the first column the frame
    // shows stays.
    bool uneVisible = false;
    for (int32_t c : FColonnesDeclarees)
      if (TAbstractInfoColonne* i = colonnes.InfoColonneParNom(NomColonne(c)); i && colonnes.ColonneVisible(i->Nom))
        uneVisible = true;
    if (!uneVisible)
      for (int32_t c : FColonnesDeclarees)
        if (TAbstractInfoColonne* i = colonnes.InfoColonneParNom(NomColonne(c)); i && !FColonnesMasquees.Contient(c)) {
          (void)colonnes.ChangerVisibilite(i, true);
          break;
        }
  }
  LireColonnesListeChoix();
  auto colonneDe = [&](const std::string& ANom) {
    for (int32_t c : FColonnesDeclarees)
      if (NomColonne(c) == ANom) return c;
    return -1;
  };
  ColonneTri1 = colonneDe(FListeChoix->GetNomColonneTri(1));
  ColonneTri2 = ColonneTri1 < 0 ? -1 : colonneDe(FListeChoix->GetNomColonneTri(2));
  if (FContenu) FContenu->SurTri(this, ColonneTri1, ColonneTri2);
  DonnerClesTri();
  return true;
}

void TListeSelec::DonnerClesTri() {
  if (!FListeChoix) return;
  auto handler = std::move(FListeChoix->SurTrierColonnes);
  FListeChoix->SurTrierColonnes = nullptr;
  if (ColonneTri1 >= 0 && Contient(FColonnesVisibles, ColonneTri1)) FListeChoix->SetNomColonneTri(1, NomColonne(ColonneTri1));
  if (ColonneTri2 >= 0 && Contient(FColonnesVisibles, ColonneTri2)) FListeChoix->SetNomColonneTri(2, NomColonne(ColonneTri2));
  FListeChoix->SurTrierColonnes = std::move(handler);
}

void TListeSelec::MettreAJourAffichage(int32_t ALargeurDisponible) {
  FEnCoursDeMiseEnPage = true;
  if (FPanelTri->Visible() != PanneauTriVisible()) FPanelTri->SetVisible(PanneauTriVisible());
  if (PanneauTriVisible()) PlacerComboTri();
  if (FConteneur) FConteneur->AjusterTaille(this, LargeurPreferee(), 0);
  // The columns share the room the frame was given (or the room asked).
  if (!Option(cSansAjusterLargeurAuto)) AjusterLargeursColonnes(ALargeurDisponible > 0 ? ALargeurDisponible : Width());
  FEnCoursDeMiseEnPage = false;
}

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
  if (ARang == -1 && Option(cSelecAvecLigneNouveau) && t.empty() && !FColonnesVisibles.empty() &&
      AColonne == FColonnesVisibles[0])
    return LibelleCreationCourt;
  return t;
}

void TListeSelec::SelectionnerCellules(const std::vector<TypeCoordListeSelec>& ACellules) {
  if (!Option(cSelecSelectionCellule)) return;
  FCellulesSelectionnees.clear();
  for (const TypeCoordListeSelec& c : ACellules)
    if (c.Rang >= 0 && c.Rang < FNombreLignes && Contient(FColonnesVisibles, c.Colonne)) FCellulesSelectionnees.push_back(c);
}

void TListeSelec::Deploiement(bool ADeployer) {
  if (!FContenu) return;
  FContenu->SurDeploiement(this, ADeployer);
  FNombreLignes = std::max(0, FContenu->GetNombreLignes(this));
}

int32_t TListeSelec::HauteurLigne(int32_t ARang) {
  if (!FContenu) return HauteurLigneDefaut;
  int32_t h = FContenu->GetHauteurLigne(this, ARang);
  if (!Option(cSelecAdapterHauteurLignes) || ARang < 0) return h;
  // Rows follow their content: as many row heights as the tallest cell has lines.
  const int32_t base = std::max(h, 1);
  for (int32_t c : FColonnesVisibles) {
    bool afficher = true;
    TypeOptionsAffichageCellule o = OptionsAffichageCellule(c, ARang, false, afficher);
    if (!afficher || o.AppliquerHauteurLigneDefaut) continue;
    const std::string t = TexteCellule(c, ARang);
    const int32_t lignes = 1 + static_cast<int32_t>(std::count(t.begin(), t.end(), '\n'));
    h = std::max(h, lignes * base);
  }
  return h;
}

void TListeSelec::MettreAJourHauteursLignes() {
  if (!FListeChoix || !FContenu) return;
  TTremalinListe& g = FListeChoix->Liste();
  const int32_t fixes = g.FixedRows();
  for (int32_t y = 0; y < g.RowCount(); ++y) {
    const int32_t voulue = y < fixes ? FContenu->GetHauteurLigne(this, y - fixes) : HauteurLigne(y - fixes);
    if (voulue > 0 && g.GetRowHeights(y) != voulue) g.SetRowHeights(y, voulue);
  }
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

void TListeSelec::ConstruireColonnes() {
  TVrCustomSkinListe& L = *FListeChoix;
  L.ViderInfoColonnes();
  // The level columns stand in front, in their declared order.
  if (AvecNiveaux())
    for (std::vector<int32_t>* v : {&FColonnesDeclarees, &FColonnesVisibles})
      (void)std::stable_partition(v->begin(), v->end(), [&](int32_t c) { return Contient(ColonnesNiveaux, c); });
  if (ModeCoche()) {
    auto* c = new TInfoColonneListeSelec(this, -1);
    c->Creer(KNomColonneCoches, LargeurColonneCoche, "", true);
    (void)L.AjouterInfoColonne(c);
  }
  for (int32_t col : FColonnesDeclarees) {
    auto* c = new TInfoColonneListeSelec(this, col);
    c->Creer(NomColonne(col), std::abs(LargeurCourante(col)), "", Contient(FColonnesEditables, col));
    c->TitreCourt = c->TitreLong = FContenu ? FContenu->GetLibelleTitre(this, col, -1) : std::string();
    (void)L.AjouterInfoColonne(c);
    if (!Contient(FColonnesVisibles, col)) L.SetColonneVisible(NomColonne(col), false);
  }
  L.SetColonneCoches(ModeCoche());
  L.SetFixedCols(ModeCoche() ? 1 : 0);
  // The columns a creation fills, in order; the other entries of the creation table are emptied.
  if (!FColonnesCreation.empty()) {
    TColonnesListe& colonnes = L.Liste().Colonnes();
    const int32_t n = static_cast<int32_t>(colonnes.ColonnesCreation().size());
    for (int32_t i = 0; i < n; ++i) {
      int32_t numero = 0;
      if (i < static_cast<int32_t>(FColonnesCreation.size()))
        numero = std::max(0, colonnes.NumeroColonne(NomColonne(FColonnesCreation[static_cast<size_t>(i)])));
      colonnes.DefinirColonneCreation(numero, i + 1);
    }
  }
}

void TListeSelec::ConnecterEvenements() {
  TVrCustomSkinListe& L = *FListeChoix;
  // Presses reach the choice before the inner list acts on them (the check column's cells and
  // the title's general box included); the second press of a double click is the double click.
  L.OnBeforeMouseDown = [this](TVrCustomSkinListe* S, TBoutonSouris B, TShiftState Sh, int X, int Y) {
    if (B != TBoutonSouris::mbLeft) return;
    S->Liste().CalculerInfosDessin();
    TListCoord c = S->Liste().CoordDepuisPoint(X, Y);
    if (c.X < 0 || c.Y < 0) return;
    TypeCoordListeSelec cc = CelluleContenu(c.X, c.Y);
    if (cc.Colonne == -2) return;
    const int64_t maintenant = HorlogeCourante().TickCountMs();
    if ((Sh & ssDouble) != 0)
      (void)DoubleClic(cc.Rang, cc.Colonne, static_cast<TShiftState>(Sh & ~ssDouble), maintenant);
    else
      ClicSouris(cc.Rang, cc.Colonne, Sh, maintenant);
    RafraichirListeChoix();
  };
  L.OnKeyDown = [this](TVrCustomSkinListe*, uint16_t& K, TShiftState Sh) { ToucheEnfoncee(K, Sh); };
  L.OnBoutonPoubelleClick = [this](TVrCustomSkinListe*) { ClicPoubelle(); };
  L.OnBoutonCrayonClick = [this](TVrCustomSkinListe*) { ModifierLignes(); };
  L.SurUpdateEtatBoutonsFleches = [this](TVrCustomSkinListe*, bool& ABas, bool& AHaut) { EtatBoutonsFleches(AHaut, ABas); };
  L.OnBoutonFlecheClick = [this](TVrCustomSkinListe*, intptr_t ATag) { (void)DeplacerParFleche(ATag < 1); };
  L.SurParseurListe = [this](TVrCustomSkinListe*, const std::string& T) {
    int32_t r = SurParseur(T);
    return r < 0 ? 0 : r;
  };
  auto selection = [this](TVrCustomSkinListe* S) {
    if (FSynchronisation) return;
    TypeRangs rangs;
    for (uint32_t g : S->GetLignesSelectionnees()) rangs.push_back(static_cast<int32_t>(g) - 1);
    SelectionGrilleChangee(rangs);
  };
  L.SurSelection = selection;
  // A range selected with Shift comes as a block.
  L.SurRequeteSelectionBloc = [this, selection](TVrCustomSkinListe* S) {
    FCellulesSelectionnees.clear();
    selection(S);
  };
  // Hints: the provider's, dropped when the cell's text fits unless the provider forces them.
  L.SurAccederHint = [this](TVrCustomSkinListe* S, int AColonne, int ALigne, const std::string&, int& ALargeurSup) {
    ALargeurSup = 0;
    const TypeCoordListeSelec cc = CelluleContenu(AColonne - 1, ALigne - 1 + S->FixedRows());
    if (!FContenu || cc.Colonne == -2) return std::string();
    bool forcer = false;
    std::string hint = FContenu->GetHintCellule(this, cc.Colonne, cc.Rang, forcer);
    if (hint.empty() || forcer || cc.Colonne < 0) return hint;
    TCanvas& canvas = S->Liste().CanvasGrille();
    S->Liste().PreparerPoliceMesure(canvas);
    const TRect r = S->Liste().CellRect(AColonne - 1, ALigne - 1 + S->FixedRows());
    return canvas.TextWidth(TexteCellule(cc.Colonne, cc.Rang)) > r.Width() - 4 ? hint : std::string();
  };
  L.SurForcerHint = [this](TVrCustomSkinListe* S, int ALigne, const std::string& ANomCol) {
    if (!FContenu) return false;
    int32_t colonne = ANomCol == KNomColonneCoches ? -1 : -2;
    for (int32_t c : FColonnesDeclarees)
      if (NomColonne(c) == ANomCol) colonne = c;
    if (colonne == -2) return false;
    bool forcer = false;
    (void)FContenu->GetHintCellule(this, colonne, ALigne - 1, forcer);
    (void)S;
    return forcer;
  };
  L.ShowHintTitre = true;
  L.OnHintTitre = [this](TVrCustomSkinListe* S, int ACol, int ARow) {
    const TypeCoordListeSelec cc = CelluleContenu(ACol, ARow);
    (void)S;
    return FContenu && cc.Colonne >= 0 ? FContenu->GetHintTitre(this, cc.Colonne, cc.Rang) : std::string();
  };
  // Sorting: never by the check column, nor by a column kept from it; else the provider decides.
  L.SurAutoriserTri = [this](TVrCustomSkinListe*, int AX, int AY, const std::string& ANom, bool& AAccept) {
    AAccept = false;
    if (!FContenu || (ModeCoche() && ANom == KNomColonneCoches)) return;
    int32_t colonne = -1;
    for (int32_t c : FColonnesDeclarees)
      if (NomColonne(c) == ANom) colonne = c;
    if (colonne < 0 || Contient(ColonnesNonTriables, colonne)) return;
    AAccept = FContenu->AutoriserTri(this, colonne, {AX, AY});
  };
  // A sort key changed: the key columns are read back by name (a column kept from sorting puts
  // the key on the first visible column), the provider hears it and the content is reloaded.
  L.SurTrierColonnes = [this](TVrCustomSkinListe* S, TypeTrisChanges ATris) {
    if (!FContenu) return;
    auto colonneDe = [&](const std::string& ANom) {
      for (int32_t c : FColonnesDeclarees)
        if (NomColonne(c) == ANom) return c;
      return -1;
    };
    for (int cle : {1, 2}) {
      if ((ATris & (cle == 1 ? KTri1 : KTri2)) == 0) continue;
      int32_t c = colonneDe(S->GetNomColonneTri(cle));
      if (c >= 0 && Contient(ColonnesNonTriables, c)) c = FColonnesVisibles.empty() ? -1 : FColonnesVisibles[0];
      (cle == 1 ? ColonneTri1 : ColonneTri2) = c;
    }
    FContenu->SurTri(this, ColonneTri1, ColonneTri2);
    SauverDispositionColonnes();
    (void)Recharger(true);
  };
  // Columns moved and sized by hand.
  L.SurAutoriserDeplacementColonne = [this](TVrCustomSkinListe*, int ADe, int AVers) {
    return PeutDeplacerColonne(ADe, AVers);
  };
  L.OnColumnMoved = [this](TVrCustomSkinListe*, int, int) { ColonneDeplacee(); };
  L.SurAutoriserChangerTailleColonne = [this](TVrCustomSkinListe*, int ACol, bool& AAccept) {
    const TypeCoordListeSelec cc = CelluleContenu(ACol, 0);
    AAccept = cc.Colonne >= 0 && PeutDimensionnerColonne(cc.Colonne);
  };
  // Only the user's sizing counts; the handler is off while it runs (it sets a width itself).
  // "Default widths" of the list's column menu: the declared widths come back.
  L.OnActionPersoColonne = [this](TVrCustomSkinListe*, uint8_t AAction) {
    if (AAction != pcParDefaut || !Option(cSelecAvecColonnesManuelles)) return false;
    RetablirLargeursDeclarees();
    return true;
  };
  L.SurTailleColonneChangee = [this](TVrCustomSkinListe* S, int) {
    if (S->Liste().EtatGrille() != egRedimColonne || FRedimensionnementEnCours) return;
    FRedimensionnementEnCours = true;
    ColonneRedimensionnee();
    FRedimensionnementEnCours = false;
  };
  // The captions under the rows: the provider's texts, else in check mode the rows counted as chosen.
  L.SurAfficherInfos = [this](TVrCustomSkinListe* S) {
    if (!FContenu || FAffichageInfos) return;
    FAffichageInfos = true;
    TInfosLibelle& extraction = S->LibelleExtraction();
    if (extraction.Visible() && extraction.Automatique() && FContenu->FonctionLibelleExtraction) {
      extraction.SetAutomatique(false);
      extraction.SetCaption(FContenu->FonctionLibelleExtraction());
    }
    TInfosLibelle& selection = S->LibelleSelection();
    if (selection.Visible() && (selection.Automatique() || FLibelleSelectionPropre)) {
      if (FContenu->FonctionLibelleSelection) {
        selection.SetAutomatique(false);
        selection.SetCaption(FContenu->FonctionLibelleSelection());
      } else if (ModeCoche()) {
        selection.SetAutomatique(false);
        FLibelleSelectionPropre = true;
        selection.SetCaption(GetLibelleSelectionAvecCheck());
      }
    }
    FAffichageInfos = false;
  };
  L.SurRequeteCreation = [this](TVrCustomSkinListe*, const TListCoord&) { return RequeteCreation(); };
  // After the last creation column: another row only when creation goes on and this one was made.
  L.SurTerminerCreation = [this](TVrCustomSkinListe*) { return Option(cSelecItererCreation) && FDerniereCreationFaite; };
  L.SurRequeteModification = [this](TVrCustomSkinListe*, const TListCoord& C) {
    TypeCoordListeSelec cc = CelluleContenu(C.X, C.Y);
    if (cc.Colonne == -1) return true;
    return cc.Colonne >= 0 && EstCelluleEditable(cc.Colonne, cc.Rang);
  };
  L.SurRequeteSuppression = [this](TVrCustomSkinListe*, const TListCoord&) { return RequeteSuppression(); };
  L.SurSuppression = [this](TVrCustomSkinListe*) { SuppressionParGlisser(); };
  // The grid's own drag: rows moved inside the list, or dragged out to be deleted.
  L.SurRequeteDeplacement = [this](TVrCustomSkinListe*, const TListCoord& C) {
    const TypeCoordListeSelec cc = CelluleContenu(C.X, C.Y);
    return Option(cSelecDropAvecInfoFantome) && !Option(cSelecLectureSeule) && cc.Rang >= 0 && cc.Rang < FNombreLignes;
  };
  L.OnDragCreate = [this](TControl*, const TListCoord& AOrigine, TDragControlTremalin* ADrag) {
    const int32_t rang = CelluleContenu(AOrigine.X, AOrigine.Y).Rang;
    ADrag->Title = TitreGlisser(rang);
    return PeutCommencerGlisser(rang, ADrag->DefaultAction() == dlaSuppression);
  };
  // A move drag cancelled (Escape, the mouse lost) gives the host its buttons back.
  L.OnMouseUp = [this](TVrCustomSkinListe* S, TBoutonSouris, TShiftState, int, int) {
    if (FGlisserEnCours && !S->Liste().Glisser().EnCours()) DeposerDansLaListe(-1, -1);
  };
  L.OnDragInfos = [this](TComponent* ASender, TDragControlTremalin* ADrag, TDragStateListe AEtat,
                         const TListCoord& AOrigine, const TListCoord& ADestination) {
    // Only the rows of this list over this list.
    if (!FListeChoix || ADrag->Control() != ASender || ADestination.Y < 0) return;
    const TypeCoordListeSelec origine = CelluleContenu(AOrigine.X, AOrigine.Y),
                              destination = CelluleContenu(ADestination.X, ADestination.Y);
    // A deletion drag keeps the grid's own look.
    if (ADrag->DefaultAction() != dlaSuppression) {
      ADrag->SetLookDragAction(dlaChangerPosition);
      ADrag->SetAcceptDrag(PeutDeposer(origine.Rang, destination.Rang));
      ADrag->OverlayLine = destination.Rang >= origine.Rang ? TDragControlTremalin::dlpBottom : TDragControlTremalin::dlpTop;
    }
    if (FContenu) FContenu->SurInfosGlisser(this, ADrag, AEtat, origine, destination);
  };
  L.OnDropInfos = [this](TComponent*, TDragControlTremalin* ADrag, TDropTargetInfo AInfo, const TListCoord& AOrigine,
                         const TListCoord& ADestination) {
    // Dropped on another control: the move drag is over here.
    if (AInfo == dtiOuterDrop) DeposerDansLaListe(-1, -1);
    if (AInfo != dtiExchangePos) return;
    const TypeCoordListeSelec origine = CelluleContenu(AOrigine.X, AOrigine.Y),
                              destination = CelluleContenu(ADestination.X, ADestination.Y);
    if (ADrag->AcceptDrag()) DeposerDansLaListe(origine.Rang, destination.Rang);
    else DeposerDansLaListe(-1, -1);
    // The provider hears of the drop last, whatever it came to.
    if (FContenu) FContenu->ApresDepot(this, ADrag, AInfo, origine, destination);
  };
  L.SurRequeteSelection = [this](TVrCustomSkinListe* S, const TListCoord& C) {
    if (Option(cSelecSansColorierSelection)) return true;
    TypeCoordListeSelec cc = CelluleContenu(C.X, C.Y);
    if (cc.Colonne < 0 || !FContenu) return cc.Colonne == -1;
    bool ok = FContenu->EstSelectionnable(this, cc.Rang, cc.Colonne);
    FContenu->AjusterSelectionnable(this, cc.Rang, cc.Colonne, ok);
    return ok;
  };
}

void TListeSelec::AttacherListeChoix(TVrCustomSkinListe* AListe) {
  if (!AListe) AListe = &ListeInterne();
  if (FListeChoix && FListeChoix != AListe) DetacherListeChoix();
  FListeChoix = AListe;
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
  if (!ChargerDispositionColonnes()) DonnerClesTri();
  if (miseAJour) L.EndUpdate();
  RafraichirListeChoix();
  // A frame already shown fits its columns to its width at once.
  if (FOptionsDefinies && Showing() && !Option(cSansAjusterLargeurAuto)) AjusterLargeursColonnes(Width());
}

void TListeSelec::DetacherListeChoix() {
  if (!FListeChoix) return;
  TVrCustomSkinListe& L = *FListeChoix;
  L.OnBeforeMouseDown = nullptr;
  L.OnKeyDown = nullptr;
  L.OnBoutonPoubelleClick = nullptr;
  L.OnBoutonCrayonClick = nullptr;
  L.SurUpdateEtatBoutonsFleches = nullptr;
  L.OnBoutonFlecheClick = nullptr;
  L.SurParseurListe = nullptr;
  L.SurSelection = nullptr;
  L.SurAccederHint = nullptr;
  L.SurForcerHint = nullptr;
  L.OnHintTitre = nullptr;
  L.SurAutoriserTri = nullptr;
  L.SurTrierColonnes = nullptr;
  L.SurAfficherInfos = nullptr;
  L.SurRequeteSelectionBloc = nullptr;
  L.SurRequeteCreation = nullptr;
  L.SurRequeteModification = nullptr;
  L.SurTerminerCreation = nullptr;
  L.SurRequeteSuppression = nullptr;
  L.SurSuppression = nullptr;
  L.SurRequeteSelection = nullptr;
  L.SurAutoriserDeplacementColonne = nullptr;
  L.SurRequeteDeplacement = nullptr;
  L.OnDragCreate = nullptr;
  L.OnDragInfos = nullptr;
  L.OnMouseUp = nullptr;
  L.OnActionPersoColonne = nullptr;
  L.OnDropInfos = nullptr;
  L.OnColumnMoved = nullptr;
  L.SurAutoriserChangerTailleColonne = nullptr;
  L.SurTailleColonneChangee = nullptr;
  L.SetInterfaceurListe(nullptr);
  L.ViderInfoColonnes();
  FListeChoix = nullptr;
}

void TListeSelec::RafraichirListeChoix() {
  if (!FListeChoix || FSynchronisation) return;
  FSynchronisation = true;
  TVrCustomSkinListe& L = *FListeChoix;
  if (FInterfaceur && FInterfaceur->GetIndexTri()->Nombre() != FNombreLignes) FInterfaceur->DefinirNombre(FNombreLignes);
  if (!ModeCoche() || FAvecCocheEtSelection) {
    std::vector<uint32_t> voulues;
    for (int32_t r : (ModeCoche() ? FSelectionGrille : GetRangsSelectionnes()))
      if (r >= 0 && r < FNombreLignes) voulues.push_back(static_cast<uint32_t>(r + 1));
    if (Option(cSelecSansColorierSelection)) voulues.clear();
    L.Liste().SelectionnerLignes(voulues);
  }
  if (Option(cSelecAdapterHauteurLignes)) MettreAJourHauteursLignes();
  L.SetAvecBouton(bPoubelle, PoubelleVisible());
  if (PoubelleVisible()) L.GetBouton(bPoubelle).SetEnabled(PoubelleActive());
  L.MettreAJourLibelles();
  L.Liste().Invalidate();
  FSynchronisation = false;
}

// The selection list's frame laid out: its sort panel, its columns and their widths, the room it
// asks of its window, the saved column layout and the rows' heights.
#include "listext/VrListeSelec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "forms/VrComboBox.h"
#include "forms/VrControlesSkin.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawText.h"
#include "list/ColonnesListe.h"
#include "list/EchangeColonnesListe.h"
#include "list/PersonnalisationListe.h"
#include "list/VrSkinListe.h"
#include "listext/InfoColonneListeSelec.h"
#include "listext/OutilsListeSelec.h"
#include "platform/rtl/Assertion.h"

using namespace OutilsListeSelec;

namespace {

// A declared width at the resolution APPI, its sign kept.
int32_t LargeurEcran(int32_t ALargeur, int APPI) {
  return ALargeur < 0 ? -MulDiv96(-ALargeur, APPI) : MulDiv96(ALargeur, APPI);
}

}  // namespace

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
// The columns' widths as shown scale with the frame (their list scales its columns the same way).
void TListeSelec::ScaleBy(int AM, int AD) {
  TVrSkinFrame::ScaleBy(AM, AD);
  if (AD <= 0 || AM == AD) return;
  for (auto& [colonne, largeur] : FLargeursCourantes)
    largeur = static_cast<int32_t>(static_cast<int64_t>(largeur) * AM / AD);
}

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
  // The label as wide as its caption, vertically centred in the panel; all at the resolution the list
  // lays out at (96 until its window shows and scales them).
  const int ppp = PPIMiseEnPage(*this);
  const TSize texte = MesurerTexteAvecPolice(&FLabelPar->Font(), FLabelPar->Caption(), ppp);
  FLabelPar->SetBounds(FLabelPar->Left(), std::max(0, (FPanelTri->Height() - texte.cy) / 2), std::max(41, texte.cx + 2),
                       texte.cy);
  const int32_t gauche = FLabelPar->Left() + FLabelPar->Width() + MulDiv96(3, ppp);
  int32_t voulue = MulDiv96(60, ppp);
  for (const std::string& ligne : FComboBoxTri->Items()) voulue = std::max(voulue, LargeurTexte(ligne) + MulDiv96(24, ppp));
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

void TListeSelec::DefinirTris(const std::vector<std::string>& ALibelles, int32_t APositionCourante,
                              std::function<void(TListeSelec* AListe, int32_t ALigne)> ASurChangement) {
  FComboBoxTri->SetItems(ALibelles);
  FComboBoxTri->SetItemIndex(APositionCourante >= 0 && APositionCourante < static_cast<int32_t>(ALibelles.size())
                                 ? APositionCourante
                                 : -1);
  SurChangementTri = std::move(ASurChangement);
  if (!ALibelles.empty())
    FComboBoxTri->SetBounds(FComboBoxTri->Left(), FComboBoxTri->Top(),
                            std::max(FComboBoxTri->Width(), FComboBoxTri->LargeurListeNecessaire()),
                            FComboBoxTri->Height());
  if (FPanelTri->Visible() != PanneauTriVisible()) FPanelTri->SetVisible(PanneauTriVisible());
  if (PanneauTriVisible()) PlacerComboTri();
}

void TListeSelec::SetLibellePar(const std::string& ATexte) {
  FLabelPar->SetCaption(ATexte);
  PlacerComboTri();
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
  int32_t dernierePositive = -1;
  for (size_t i = 0; i < AColonnes.size(); ++i) {
    int32_t w = ALargeurs[i];
    if (w != 0 && std::abs(w) < LargeurMinColonne) w = w < 0 ? -LargeurMinColonne : LargeurMinColonne;
    if (w > 0) dernierePositive = AColonnes[i];
    FLargeursDeclarees[AColonnes[i]] = w;
    FLargeursCourantes[AColonnes[i]] = LargeurEcran(w, PPIMiseEnPage(*this));
    FNomsColonnes[AColonnes[i]] = ANoms.empty() ? "TListeSelec_" + std::to_string(AColonnes[i]) : ANoms[i];
  }
  // A frame held wider than its columns by its minimum width gives the room left to its last
  // column of positive width.
  if (dernierePositive >= 0) {
    const int32_t manque = Constraints().MinWidth - LargeurPreferee();
    if (manque > 0) FLargeursCourantes[dernierePositive] += manque;
  }
  // The sort keys stay on visible columns.
  if (ColonneTri1 >= 0 && !Contient(FColonnesVisibles, ColonneTri1) && !FColonnesDeclarees.empty()) {
    ColonneTri1 = FColonnesDeclarees[0];
    if (ColonneTri2 >= 0 && !Contient(FColonnesVisibles, ColonneTri2)) {
      if (FColonnesDeclarees[0] != ColonneTri1) ColonneTri2 = FColonnesDeclarees[0];
      else ColonneTri2 = FColonnesDeclarees.size() > 1 ? FColonnesDeclarees[1] : -1;
    }
  }
  // A frame not yet set up is as wide as its columns want; the layout pass sizes one set up.
  if (!FMisEnPlace) {
    SetWidth(LargeurPreferee());
    return;
  }
  // A frame already set up is set up again over its new columns: the bound list takes them, the
  // saved layout comes back, and the rows are sorted again by the sort keys over the new columns.
  MettreEnPlace();
  if (FListeChoix) AttacherListeChoix(FListeChoix);
  if (FContenu && ColonneTri1 >= 0) {
    FContenu->SurTri(this, ColonneTri1, ColonneTri2);
    SauverDispositionColonnes();
    (void)Recharger(true);
  }
}

void TListeSelec::DefinirColonnesEditables(const std::vector<int32_t>& AEditables,
                                           const std::vector<int32_t>& ACreation) {
  FColonnesEditables = AEditables;
  FColonnesCreation = ACreation;
  // The bound list's columns of both lists are edited in place.
  if (!FListeChoix) return;
  TColonnesListe& colonnes = FListeChoix->Liste().Colonnes();
  for (const std::vector<int32_t>* liste : {&AEditables, &ACreation})
    for (int32_t c : *liste)
      if (TAbstractInfoColonne* i = colonnes.InfoColonneParNom(NomColonne(c))) i->SetEditable(true);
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
  // The check column as the list lays it out (twice as wide at 192).
  if (ModeCoche()) bordures += MulDiv96(LargeurColonneCoche, PPIMiseEnPage(*this)) + LargeurLigne;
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
    else fixes += std::abs(courantes ? w : LargeurEcran(w, PPIMiseEnPage(*this)));  // a declared fixed width, as shown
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
  for (int32_t c : FColonnesDeclarees) FLargeursCourantes[c] = LargeurEcran(LargeurDeclaree(c), PPIMiseEnPage(*this));
  if (!FListeChoix) return;
  TTremalinListe& g = FListeChoix->Liste();
  const TColonnesListe& colonnes = g.Colonnes();
  const bool avant = FRedimensionnementEnCours;
  FRedimensionnementEnCours = true;
  for (int32_t c : FColonnesVisibles) {
    const int32_t indice = colonnes.IndiceVisible(colonnes.InfoColonneParNom(NomColonne(c)));
    const int32_t w = std::abs(LargeurCourante(c));
    if (indice >= 0 && w != 0 && g.GetColWidths(indice) != w) g.SetColWidths(indice, w);
  }
  FRedimensionnementEnCours = avant;
}

void TListeSelec::PreparerMiseEnPlaceListeChoix(bool ADispositionChargee) {
  if (!FListeChoix) return;
  if (!ADispositionChargee && Option(cSansAjusterLargeurAuto)) RetablirLargeursDeclarees();
  FListeChoix->LibelleSelection().SetAutomatique(true);
  FListeChoix->LibelleExtraction().SetAutomatique(true);
}

void TListeSelec::TerminerMiseEnPlaceListeChoix() {
  if (FListeChoix && !Option(cSelecSansColorierSelection)) FListeChoix->RendreSelectionVisible();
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

void TListeSelec::MettreAJourAffichage(int32_t AHauteurImposee) {
  if (FPanelTri->Visible() != PanneauTriVisible()) FPanelTri->SetVisible(PanneauTriVisible());
  if (PanneauTriVisible()) PlacerComboTri();
  FEnCoursDeMiseEnPage = true;
  if (FListeChoix) {
    TVrCustomSkinListe& L = *FListeChoix;
    if (Option(cSelecAvecLigneNouveau)) {
      L.Liste().LibelleCreationCourt = LibelleCreationCourt;
      L.Liste().LibelleCreationLong = LibelleCreationLong;
    }
    // The rows, their heights and the selection as the choice has them.
    RafraichirListeChoix();
    // The lines between the columns, unless the frame goes without them.
    const TListOptions verticales = (1u << goFixedVertLine) | (1u << goVertLine);
    const TListOptions options = Option(cSelecSansSeparateurColonne) ? L.GetOptions() & ~verticales
                                                                     : L.GetOptions() | verticales;
    if (options != L.GetOptions()) L.SetOptions(options);
    const int32_t largeur = std::min(LargeurMax, LargeurPreferee());
    const int32_t hauteur =
        std::min(HauteurMax, std::max(HauteurMin(), AHauteurImposee > 0 ? AHauteurImposee : HauteurPreferee()));
    if (FConteneur) {
      FConteneur->AjusterTaille(this, largeur, hauteur);
    } else if (Align() == TAlign::alLeft) {
      SetWidth(largeur);
    } else if (Align() != TAlign::alClient) {
      SetBounds(Left(), Top(), largeur, hauteur);
    }
  } else if (FConteneur) {
    // Nothing to measure rows on yet: the window hears of the width only.
    FConteneur->AjusterTaille(this, std::min(LargeurMax, LargeurPreferee()), 0);
  }
  // The columns share the room the frame was given, once it is shown.
  if (Showing() && !Option(cSansAjusterLargeurAuto)) AjusterLargeursColonnes(Width());
  FEnCoursDeMiseEnPage = false;
  // The chosen rows moved or the frame changed size: they are brought back into view.
  if (FListeChoix) FListeChoix->RendreSelectionVisible();
}

// ---- Sizes ----

void TListeSelec::SetNombreLignesFixes(int32_t ANombre) {
  NombreLignesFixes = std::max(0, ANombre);
  FHauteurMinMesuree = 0;
  if (FListeChoix) FListeChoix->SetFixedRows(LignesFixesGrille());
}

void TListeSelec::SetNombreLignesVisibles(int32_t ANombre) { FNombreLignesVisiblesMax = std::max(0, ANombre); }

void TListeSelec::SetHauteurMin(int32_t AHauteur) {
  FHauteurMin = std::max(0, AHauteur);
  if (Height() < FHauteurMin) SetHeight(FHauteurMin);
}

int32_t TListeSelec::HauteurPourLignes(int32_t ALignes, bool AHauteurDefaut) const {
  if (!FListeChoix) return 0;
  TTremalinListe& g = FListeChoix->Liste();
  const int32_t trait = std::max(0, g.DrawInfo().EffectiveVertLineWidth);  // between rows
  const int32_t fixes = std::min(g.FixedRows(), g.RowCount());
  int32_t h = 0;
  for (int32_t y = 0; y < fixes; ++y) h += g.GetRowHeights(y) + trait;
  for (int32_t i = 0; i < ALignes; ++i) {
    const int32_t y = fixes + i;
    h += (!AHauteurDefaut && y < g.RowCount() ? g.GetRowHeights(y) : g.DefaultRowHeight()) + trait;
  }
  // The list's own bars and border around its grid, and the sort panel above the frame's list.
  h += std::max(0, FListeChoix->Height() - g.Height()) + 2;
  if (FListeChoix == FListeInterne && PanneauTriVisible()) h += FPanelTri->Height();
  return h;
}

// Measured once over the bound list: the rows counted later after a resize do not move it.
int32_t TListeSelec::HauteurMin() const {
  if (FHauteurMin > 0) return FHauteurMin;
  if (FHauteurMinMesuree <= 0) FHauteurMinMesuree = HauteurPourLignes(FNombreLignesMin, true);
  return FHauteurMinMesuree;
}

int32_t TListeSelec::HauteurPreferee() const {
  if (!FListeChoix) return HauteurMin();
  const TTremalinListe& g = FListeChoix->Liste();
  const int32_t lignes = std::max(0, g.RowCount() - g.FixedRows());
  return std::max(HauteurMin(), HauteurPourLignes(std::min(lignes, FNombreLignesVisiblesMax), false));
}

int32_t TListeSelec::AjusterNombreLignesSelonHauteur() {
  int32_t n = 2;
  if (FListeChoix) {
    TTremalinListe& g = FListeChoix->Liste();
    const int32_t trait = std::max(0, g.DrawInfo().EffectiveVertLineWidth);  // between rows
    int32_t place = g.ClientRect().Height();
    for (int32_t y = 0; y < std::min(g.FixedRows(), g.RowCount()); ++y) place -= g.GetRowHeights(y) + trait;
    n = std::max(2, place / std::max(1, g.DefaultRowHeight() + trait));
  }
  FNombreLignesVisiblesMax = FNombreLignesMin = n;
  return n;
}

int32_t TListeSelec::LargeurTexte(const std::string& ATexte) {
  TTremalinListe& g = FListeChoix ? FListeChoix->Liste() : ListeInterne().Liste();
  TCanvas& canvas = g.CanvasGrille();
  g.PreparerPoliceMesure(canvas);
  return canvas.TextWidth(ATexte);
}

void TListeSelec::SetAvecBoutonExportCSV(bool AAvec) {
  FAvecBoutonExportCSV = AAvec;
  if (FListeChoix) FListeChoix->SetAvecBouton(bExport, AAvec);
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
  // The layout column: the first shown column that is one of ColonnesMiseEnPage, else the first
  // shown one, after the check column.
  int32_t miseEnPage = 0;
  for (size_t i = 0; i < FColonnesVisibles.size(); ++i)
    if (Contient(ColonnesMiseEnPage, FColonnesVisibles[i])) {
      miseEnPage = static_cast<int32_t>(i);
      break;
    }
  L.Liste().Colonnes().SetParametreMiseEnPage(miseEnPage + (ModeCoche() ? 1 : 0));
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

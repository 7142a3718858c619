#pragma once
// A content provider for the selection-list tests: rows with texts and the provider's own check
// states, rows without a box or with a locked one, linked rows, pairs of incompatible rows, and a
// journal of the calls the list makes. Validation accepts when Accepter is set; deletion, moves
// and creation change the rows as a real provider would.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "list/VrDragControlTremalin.h"
#include "listext/ContenuSelec.h"
#include "listext/VrControleParesseux.h"
#include "listext/VrListeSelec.h"

namespace testlistext {

class TContenuTest : public TContenuSelec {
 public:
  explicit TContenuTest(std::vector<std::string> ATextes)
      : TContenuSelec(false), Textes(std::move(ATextes)), Etats(Textes.size(), cEtatDecoche) {}

  bool Valider(TListeSelec*, const TypeRangs& S, const TypeRangs& D) override {
    Journal.push_back("Valider");
    ValideS = S;
    ValideD = D;
    return Accepter;
  }
  bool Charger(TListeSelec*, TypeRangs& S, TypeRangs& D, int32_t& N, bool ARecharger) override {
    Journal.push_back(ARecharger ? "Recharger" : "Charger");
    if (RienACharger) return true;
    N = static_cast<int32_t>(Textes.size());
    if (!ARecharger) {
      S = SelectionInitiale;
      D.clear();
    }
    return false;
  }
  TypeEtatCoche GetEtatCoche(TListeSelec*, int32_t R) override {
    return R >= 0 && R < static_cast<int32_t>(Etats.size()) ? Etats[static_cast<size_t>(R)] : cEtatDecoche;
  }
  bool EstCochable(int32_t R) override { return !SansCoche.count(R); }
  bool EstCocheVerrouillee(int32_t R) override { return Verrouillees.count(R) > 0; }
  TypeRangs GetLignesLiees(int32_t R) override {
    auto it = Liees.find(R);
    return it == Liees.end() ? TypeRangs{R} : it->second;
  }
  bool SontCompatibles(TListeSelec*, int32_t A, int32_t B) override {
    return !Incompatibles.count({std::min(A, B), std::max(A, B)});
  }
  void AvantDecocherIncompatible(TListeSelec*, int32_t R) override {
    Journal.push_back("AvantDecocherIncompatible " + std::to_string(R));
  }
  std::string GetTexteCellule(TListeSelec*, int32_t, int32_t R) override {
    return R >= 0 && R < static_cast<int32_t>(Textes.size()) ? Textes[static_cast<size_t>(R)] : std::string();
  }
  bool ValiderSurDoubleClic(TListeSelec*) override { return DoubleClicValide; }
  bool ConfirmerSuppression(TListeSelec*, const TypeRangs&) override { return Confirmer; }
  void Supprimer(TListeSelec*, const TypeRangs& R) override {
    Journal.push_back("Supprimer");
    for (auto it = R.rbegin(); it != R.rend(); ++it) {
      Textes.erase(Textes.begin() + *it);
      Etats.erase(Etats.begin() + *it);
    }
  }
  void SignalerSuppressionImpossible(TListeSelec*, const TypeRangs&) override { Journal.push_back("SuppressionImpossible"); }
  // The drags asked about: their starting row and whether it was a deletion drag.
  bool PeutGlisser(TListeSelec* L, TDragControlTremalin* C, const TypeCoordListeSelec& O) override {
    Glissers.emplace_back(O.Rang, C && C->DefaultAction() == dlaSuppression);
    return TContenuSelec::PeutGlisser(L, C, O);
  }
  // The drag of the list's rows: the rows it went over, the drops (origin, destination).
  void SurInfosGlisser(TListeSelec*, TDragControlTremalin*, TDragStateListe, const TypeCoordListeSelec& O,
                       const TypeCoordListeSelec& D) override {
    Survols.emplace_back(O.Rang, D.Rang);
  }
  void ApresDepot(TListeSelec*, TDragControlTremalin*, TDropTargetInfo, const TypeCoordListeSelec& O,
                  const TypeCoordListeSelec& D) override {
    Depots.emplace_back(O.Rang, D.Rang);
  }
  int32_t Deplacer(TListeSelec*, const TypeCoordListeSelec& O, const TypeCoordListeSelec& D) override {
    if (RefuserDeplacement) return -1;
    std::swap(Textes[static_cast<size_t>(O.Rang)], Textes[static_cast<size_t>(D.Rang)]);
    std::swap(Etats[static_cast<size_t>(O.Rang)], Etats[static_cast<size_t>(D.Rang)]);
    return D.Rang;
  }
  // The grouping lines' article numbers are the rows of the texts.
  bool GetRangDeNumero(uint32_t ANumero, int32_t& ARang) override {
    if (ANumero >= Textes.size()) return TContenuSelec::GetRangDeNumero(ANumero, ARang);
    ARang = static_cast<int32_t>(ANumero);
    return true;
  }
  bool ModifierCellule(TListeSelec*, uint8_t AGenre, int32_t AColonne, int32_t& ARang) override {
    Journal.push_back("ModifierCellule " + std::to_string(AGenre) + " " + std::to_string(AColonne) + " " +
                      std::to_string(ARang));
    if (AGenre == 2) {
      if (!NouveauTexte.empty()) {
        if (AColonne == 0) Textes.push_back(NouveauTexte), Etats.push_back(cEtatDecoche);
        return true;
      }
      return false;
    }
    if (EditionAccepte && AGenre != 2 && !TexteModifie.empty() && ARang >= 0 &&
        ARang < static_cast<int32_t>(Textes.size()))
      Textes[static_cast<size_t>(ARang)] = TexteModifie;
    // The edited row goes to DeplacerApresEdition (once), as a sorted provider would move it.
    if (EditionAccepte && AGenre != 2 && DeplacerApresEdition >= 0 && ARang >= 0 &&
        ARang < static_cast<int32_t>(Textes.size())) {
      const std::string t = Textes[static_cast<size_t>(ARang)];
      Textes.erase(Textes.begin() + ARang);
      Textes.insert(Textes.begin() + DeplacerApresEdition, t);
      ARang = DeplacerApresEdition;
      DeplacerApresEdition = -1;
    }
    return EditionAccepte;
  }
  bool ModifierLigne(TListeSelec*, uint8_t APhase, int32_t& ARang) override {
    Journal.push_back("ModifierLigne " + std::to_string(APhase) + " " + std::to_string(ARang));
    return true;
  }
  bool CompleterSelection(TListeSelec*, TypeRangs&, TypeRangs&) override { return CompleterRecharge; }
  bool EstSelectionnable(TListeSelec*, int32_t R, int32_t C) override { return !NonSelectionnables.count({R, C}); }
  void GetGenreSelectionCellule(TListeSelec*, int32_t C, int32_t R, TypeCellSelectKind& G) override {
    Journal.push_back("GenreSelection " + std::to_string(C) + "," + std::to_string(R));
    if (auto i = GenresSelection.find(C); i != GenresSelection.end()) G = i->second;
  }
  void AvantChangementTri(TListeSelec*) override { Journal.push_back("AvantChangementTri"); }
  void ApresChangementTri(TListeSelec*) override { Journal.push_back("ApresChangementTri"); }
  void SurTri(TListeSelec*, int32_t A, int32_t B) override {
    Journal.push_back("SurTri " + std::to_string(A) + " " + std::to_string(B));
  }
  void SurEtatCreation(TListeSelec*, uint8_t AEtat) override { Journal.push_back("SurEtatCreation " + std::to_string(AEtat)); }
  bool GetOptionsAffichageCellule(TListeSelec*, int32_t, int32_t R, TypeOptionsAffichageCellule& O) override {
    if (Html.count(R)) O.AfficherHtml(false);
    if (auto it = Fusions.find(R); it != Fusions.end()) O.ColsContenuAFusionner = it->second;
    O.AppliquerHauteurLigneDefaut = HauteurParDefaut.count(R) > 0;
    return true;
  }
  int32_t GetHauteurLigne(TListeSelec* L, int32_t R) override {
    auto it = Hauteurs.find(R);
    return it == Hauteurs.end() ? TContenuSelec::GetHauteurLigne(L, R) : it->second;
  }
  void ApresNettoyageControles(TListeSelec*) override { Journal.push_back("ApresNettoyageControles"); }
  std::string GetHintCellule(TListeSelec* L, int32_t C, int32_t R, bool& F) override {
    auto it = Hints.find(R);
    if (it == Hints.end() || C == -1) return TContenuSelec::GetHintCellule(L, C, R, F);
    F = HintsForces;
    return it->second;
  }
  void SurRechercheTrouvee(TListeSelec*, int32_t R) override { Journal.push_back("Trouvee " + std::to_string(R)); }
  void AjusterSelectionnable(TListeSelec*, int32_t R, int32_t C, bool&) override {
    Journal.push_back("AjusterSelectionnable " + std::to_string(R) + " " + std::to_string(C));
  }

  [[nodiscard]] bool AEntendu(const std::string& A) const {
    return std::find(Journal.begin(), Journal.end(), A) != Journal.end();
  }

  std::vector<std::string> Textes;
  std::vector<TypeEtatCoche> Etats;
  std::set<int32_t> SansCoche, Verrouillees, Html;
  std::set<int32_t> HauteurParDefaut;           // rows whose cells keep the default row height
  std::map<int32_t, std::vector<int32_t>> Fusions;  // by row: the columns its cells merge
  std::map<int32_t, int32_t> Hauteurs;          // by row (titles below 0): the provider's row height
  std::map<int32_t, TypeRangs> Liees;
  std::map<int32_t, std::string> Hints;
  bool HintsForces = false;
  std::set<std::pair<int32_t, int32_t>> Incompatibles;
  std::set<std::pair<int32_t, int32_t>> NonSelectionnables;  // (row, column) the provider refuses
  std::map<int32_t, TypeCellSelectKind> GenresSelection;    // selection kind by column (else the default)
  bool CompleterRecharge = false;                            // a change of choice asks for a reload
  bool RefuserDeplacement = false;                           // Deplacer moves nothing
  int32_t DeplacerApresEdition = -1;                         // where an edited row goes
  TypeRangs SelectionInitiale, ValideS, ValideD;
  bool Accepter = true, RienACharger = false, DoubleClicValide = true, Confirmer = true, EditionAccepte = true;
  std::string NouveauTexte;
  std::string TexteModifie;  // the text an accepted edit of an existing row gives it
  std::vector<std::string> Journal;
  std::vector<std::pair<int32_t, int32_t>> Survols, Depots;
  std::vector<std::pair<int32_t, bool>> Glissers;
};

// A control placed over a cell by another component: it records what the frame asks of it.
class TControleTest : public TControleParesseuxBase {
 public:
  void Installer(TTremalinListe* AGrille, intptr_t AParametre, bool ADefilement) override {
    Journal.push_back("Installer " + std::to_string(AParametre) + (AGrille ? " grille" : "") + (ADefilement ? " defilement" : ""));
  }
  void Rafraichir(bool ADefilement) override { Journal.push_back(ADefilement ? "Rafraichir defilement" : "Rafraichir"); }
  void Retirer() override { Journal.push_back("Retirer"); }
  bool PeutEtreRetire() override { return true; }
  bool EstAffiche() override { return true; }
  std::vector<std::string> Journal;
};

// The hosting window: counts what the list tells it.
class TConteneurTest : public TObjetInterfacable, public IContainerListeSelec {
 public:
  TConteneurTest() : TObjetInterfacable(false) {}
  void ActualiserValidation(IListeSelec*) override { ++Actualisations; }
  void SurFinValidation(IListeSelec*, uint8_t R) override { Resultats.push_back(R); }
  void SurRequeteTraitee(IListeSelec*, uint8_t G, int32_t R) override { Requetes.emplace_back(G, R); }
  void SetEditionEnCours(IListeSelec*, bool E) override { Editions.push_back(E); }
  void AjusterTaille(IListeSelec*, int32_t L, int32_t H) override {
    Largeur = L;
    Hauteur = H;
  }
  int Actualisations = 0;
  std::vector<uint8_t> Resultats;
  std::vector<std::pair<uint8_t, int32_t>> Requetes;
  std::vector<bool> Editions;
  int32_t Largeur = 0, Hauteur = 0;
};

}  // namespace testlistext

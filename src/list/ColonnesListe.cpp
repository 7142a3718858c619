/*
 * Keeps four views of one set of columns: an owning table, two tables of plain pointers for the
 * display order and the shown columns, and a list of numbers for row creation. Ajouter feeds all
 * four, and lookups by number, position or name answer nullptr, -1 or an empty string when nothing
 * matches. Changes to the order or to visibility mostly end in ReconstruireVisibles, which makes
 * the shown table follow the display order again. Column groups sit apart, identified by ID and
 * row together, and refer to columns by name.
 */
#include "list/ColonnesListe.h"

#include <algorithm>

#include "list/TypeInfoColonne.h"

TColonnesListe::TColonnesListe() = default;

TColonnesListe::~TColonnesListe() { Vider(); }

// The raw pointer is taken first because AColonne is empty after the move. The number is read
// after the push, so the first column gets 1 and Numero - 1 is its index in FColonnes. AColonne
// must not be null.
int32_t TColonnesListe::Ajouter(std::unique_ptr<TAbstractInfoColonne> AColonne) {
  TAbstractInfoColonne* c = AColonne.get();
  FColonnes.push_back(std::move(AColonne));
  c->Numero = NombreColonnes();
  FOrdonnees.push_back(c);
  FVisibles.push_back(c);
  FCreation.push_back(c->Numero);
  return c->Numero;
}

// The pointer tables are emptied before any column is released, so none of them refers to a dying
// column. Every column releases its resources before the first one is destroyed.
void TColonnesListe::Vider() {
  FOrdonnees.clear();
  FVisibles.clear();
  for (auto& c : FColonnes) c->LibererRessources();
  FColonnes.clear();
  FGroupes.clear();
  // The numbers start again at 1: the columns a new row is created over are those added from now on.
  FCreation.clear();
}

// The pointer stays owned by FColonnes and is invalid once Vider has run.
TAbstractInfoColonne* TColonnesListe::GetInfoColonne(int32_t ANumero) const {
  if (ANumero < 1 || ANumero > NombreColonnes()) return nullptr;
  return FColonnes[static_cast<size_t>(ANumero - 1)].get();
}

TAbstractInfoColonne* TColonnesListe::InfoColonneVisible(int32_t AIndice) const {
  if (AIndice < 0 || AIndice >= NombreVisibles()) return nullptr;
  return FVisibles[static_cast<size_t>(AIndice)];
}

TAbstractInfoColonne* TColonnesListe::InfoColonneOrdonnee(int32_t AIndice) const {
  if (AIndice < 0 || AIndice >= static_cast<int32_t>(FOrdonnees.size())) return nullptr;
  return FOrdonnees[static_cast<size_t>(AIndice)];
}

TAbstractInfoColonne* TColonnesListe::InfoColonneVisibleParNom(const std::string& ANom) const {
  for (auto* c : FVisibles)
    if (c->Nom == ANom) return c;
  return nullptr;
}

TAbstractInfoColonne* TColonnesListe::InfoColonneOrdonneeParNom(const std::string& ANom) const {
  for (auto* c : FOrdonnees)
    if (c->Nom == ANom) return c;
  return nullptr;
}

TAbstractInfoColonne* TColonnesListe::InfoColonneParNom(const std::string& ANom) const {
  for (const auto& c : FColonnes)
    if (c->Nom == ANom) return c.get();
  return nullptr;
}

int32_t TColonnesListe::NumeroColonne(const std::string& ANom) const {
  const auto* c = InfoColonneParNom(ANom);
  return c ? c->Numero : -1;
}

int32_t TColonnesListe::NumeroColonneAffichee(int32_t ARang) const {
  const auto* c = ColonneAffichee(ARang);
  return c ? c->Numero : -1;
}

int32_t TColonnesListe::NumeroColonneOrdonnee(int32_t ARang) const {
  const auto* c = InfoColonneOrdonnee(ARang - 1);
  return c ? c->Numero : -1;
}

// Searches the display order, hidden columns included, and answers a 1-based position, unlike
// IndiceVisible, which counts from 0 among the shown columns.
int32_t TColonnesListe::IndiceColonneAffichee(const std::string& ANom) const {
  for (size_t i = 0; i < FOrdonnees.size(); ++i)
    if (FOrdonnees[i]->Nom == ANom) return static_cast<int32_t>(i) + 1;
  return -1;
}

// An unknown number gives -1 and a known but hidden column gives 0, since IndiceVisible answers -1
// for it. EstColonneVisible therefore tests for more than 0.
int32_t TColonnesListe::RangColonneAffichee(int32_t ANumero) const {
  const auto* c = GetInfoColonne(ANumero);
  if (!c) return -1;
  return IndiceVisible(c) + 1;
}

// A column can exist and still give -1 here, when DefinirOrdre was called without its number.
int32_t TColonnesListe::RangColonneOrdonnee(int32_t ANumero) const {
  const auto* c = GetInfoColonne(ANumero);
  if (!c) return -1;
  const auto it = std::find(FOrdonnees.begin(), FOrdonnees.end(), c);
  return it == FOrdonnees.end() ? -1 : static_cast<int32_t>(it - FOrdonnees.begin()) + 1;
}

std::string TColonnesListe::NomColonne(int32_t ANumero) const {
  const auto* c = GetInfoColonne(ANumero);
  return c ? c->Nom : std::string();
}

std::string TColonnesListe::NomColonneAffichee(int32_t ARang) const {
  const auto* c = ColonneAffichee(ARang);
  return c ? c->Nom : std::string();
}

int32_t TColonnesListe::IndiceVisible(const TAbstractInfoColonne* AColonne) const {
  const auto it = std::find(FVisibles.begin(), FVisibles.end(), AColonne);
  return it == FVisibles.end() ? -1 : static_cast<int32_t>(it - FVisibles.begin());
}

// Walks the display order and picks out the columns that were shown. With the order A B C D and D,
// B shown, the result is B, D; if B is no longer allowed, only D remains. A column dropped this
// way does not come back by itself when it is allowed again.
void TColonnesListe::ReconstruireVisibles() {
  std::vector<TAbstractInfoColonne*> restants = FVisibles;
  std::vector<TAbstractInfoColonne*> nouveaux;
  for (auto* c : FOrdonnees) {
    if (restants.empty()) break;
    const auto it = std::find(restants.begin(), restants.end(), c);
    if (it == restants.end()) continue;
    // Each shown entry is used up once found, which lets the loop stop as soon as none is left.
    restants.erase(it);
    if (c->Autorisee) nouveaux.push_back(c);
  }
  FVisibles = std::move(nouveaux);
}

bool TColonnesListe::ChangerVisibilite(TAbstractInfoColonne* AColonne, bool AVisible) {
  // Also refuses when the column is already in the requested state, so a true answer means the
  // table changed.
  if (!AColonne || (IndiceVisible(AColonne) >= 0) == AVisible) return false;
  if (!AVisible) {
    if (AColonne->ToujoursVisible) return false;
    FVisibles.erase(FVisibles.begin() + IndiceVisible(AColonne));
    return true;
  }
  if (!AColonne->Autorisee) return false;
  // The end is only a provisional place: the rebuild moves the column to its rank in the display
  // order, and also drops other shown columns that are no longer allowed.
  FVisibles.push_back(AColonne);
  ReconstruireVisibles();
  return true;
}

bool TColonnesListe::DeplacerDansOrdre(TAbstractInfoColonne* AColonne, int32_t ACible) {
  const auto it = std::find(FOrdonnees.begin(), FOrdonnees.end(), AColonne);
  if (it == FOrdonnees.end()) return false;
  const int32_t p = static_cast<int32_t>(it - FOrdonnees.begin());
  if (p == ACible) return false;
  FOrdonnees.erase(it);
  // The bound is taken after the removal, so ACible is the final position. In A B C D, moving A to
  // 2 gives B C A D, and a target of 9 becomes 3, the end.
  ACible = std::clamp<int32_t>(ACible, 0, static_cast<int32_t>(FOrdonnees.size()));
  FOrdonnees.insert(FOrdonnees.begin() + ACible, AColonne);
  ReconstruireVisibles();
  return true;
}

bool TColonnesListe::DefinirOrdre(const std::vector<int32_t>& ANumeros, const std::vector<bool>& AVisibles) {
  // Checked before anything is cleared, so a refused call leaves both tables as they were.
  if (ANumeros.size() != AVisibles.size()) return false;
  FOrdonnees.clear();
  FVisibles.clear();
  for (size_t i = 0; i < ANumeros.size(); ++i) {
    auto* c = GetInfoColonne(ANumeros[i]);
    // Unknown numbers are skipped. A column missing from ANumeros leaves both tables but stays
    // owned and reachable by its number.
    if (!c) continue;
    FOrdonnees.push_back(c);
    if (AVisibles[i]) FVisibles.push_back(c);
  }
  return true;
}

// Moves the column in both tables directly, without a rebuild. Hidden columns keep their relative
// order.
bool TColonnesListe::DeplacerVisible(int32_t AFrom, int32_t ATo) {
  if (AFrom < 0 || ATo < 0 || AFrom >= NombreVisibles() || ATo >= NombreVisibles()) return false;
  TAbstractInfoColonne* moved = FVisibles[static_cast<size_t>(AFrom)];
  TAbstractInfoColonne* cible = FVisibles[static_cast<size_t>(ATo)];
  const auto io = std::find(FOrdonnees.begin(), FOrdonnees.end(), moved);
  const auto ic = std::find(FOrdonnees.begin(), FOrdonnees.end(), cible);
  if (io == FOrdonnees.end() || ic == FOrdonnees.end()) return false;
  // The target's position is read before the removal shifts it. With the order A H B C and H
  // hidden, moving A onto C reads 3; the order becomes H B C A and the shown columns B C A. Moving
  // to the right lands after the target, moving to the left before it.
  const int32_t posCible = static_cast<int32_t>(ic - FOrdonnees.begin());
  FVisibles.erase(FVisibles.begin() + AFrom);
  FVisibles.insert(FVisibles.begin() + ATo, moved);
  FOrdonnees.erase(io);
  FOrdonnees.insert(FOrdonnees.begin() + std::min<int32_t>(posCible, static_cast<int32_t>(FOrdonnees.size())), moved);
  return true;
}

void TColonnesListe::DefinirColonneCreation(int32_t ANumero, int32_t ARang) {
  const int32_t n = static_cast<int32_t>(FCreation.size());
  if (ARang > n) return;
  int32_t p = ARang - 1;
  // With three entries, 0 reaches the last one, -1 the second and -2 the first; -3 is still
  // negative after the addition and throws.
  if (p < 0) p += n;
  if (p < 0 || p >= n) throw ERangeError("Index de liste hors limites (" + std::to_string(ARang) + ")");
  FCreation[static_cast<size_t>(p)] = ANumero;
}

// ATitre serves only when the group is created; an existing group keeps its title.
int32_t TColonnesListe::AjouterColonneAuGroupe(const std::string& ANomColonne, int32_t AID, int32_t ARow,
                                              const std::string& ATitre, bool& AChange) {
  AChange = false;
  for (auto& g : FGroupes)
    if (g.ID == AID && g.Row == ARow) {
      AChange = g.NomsColonnes.Ajouter(ANomColonne);
      return g.Index;
    }
  TGroupeColonne g;
  g.Row = ARow;
  g.ID = AID;
  g.NomsColonnes.Ajouter(ANomColonne);
  // Index is the group's position in FGroupes. ModifierGroupe writes back through it, so groups
  // must not be removed or reordered one by one.
  g.Index = static_cast<int32_t>(FGroupes.size());
  g.Titre = ATitre;
  FGroupes.push_back(std::move(g));
  AChange = true;
  return FGroupes.back().Index;
}

void TColonnesListe::DefinirTitreGroupe(int32_t AID, const std::string& ATitre, int32_t ARow) {
  for (auto& g : FGroupes)
    if (g.ID == AID && g.Row == ARow) {
      g.Titre = ATitre;
      return;
    }
  // The group may be titled before it has columns: AjouterColonneAuGroupe then finds it and keeps
  // this title.
  TGroupeColonne g;
  g.Row = ARow;
  g.ID = AID;
  g.Titre = ATitre;
  g.Index = static_cast<int32_t>(FGroupes.size());
  FGroupes.push_back(std::move(g));
}

// Gives a copy, left untouched when nothing is found. Changes made to it reach the table only
// through ModifierGroupe.
bool TColonnesListe::ChercherGroupe(int32_t AID, TGroupeColonne& AGroupe, int32_t ARow) const {
  for (const auto& g : FGroupes)
    if (g.ID == AID && g.Row == ARow) {
      AGroupe = g;
      return true;
    }
  return false;
}

// When several groups of the row hold the name, the first one created answers.
bool TColonnesListe::GroupeDeColonne(const std::string& ANom, TGroupeColonne& AGroupe, int32_t ARow) const {
  for (const auto& g : FGroupes)
    if (g.Row == ARow && g.NomsColonnes.Contient(ANom)) {
      AGroupe = g;
      return true;
    }
  return false;
}

// Replaces the whole entry, names and title included; an index outside the table is ignored.
void TColonnesListe::ModifierGroupe(const TGroupeColonne& AGroupe) {
  if (AGroupe.Index >= 0 && AGroupe.Index < static_cast<int32_t>(FGroupes.size()))
    FGroupes[static_cast<size_t>(AGroupe.Index)] = AGroupe;
}

int32_t TColonnesListe::ColonneMiseEnPage(int32_t AColCount) const {
  if (FColonneMiseEnPage < 0 || AColCount <= 0) return -1;
  // Position 7 in a grid of 5 columns gives 4.
  return std::min(FColonneMiseEnPage, AColCount - 1);
}

/*
 * Feeds a displayed list from a table and keeps the two in step. The list asks its questions
 * through a provider, which forwards them to the table while it has one; a hook on the table sends
 * changes the other way. Visibility is a Boolean field and sort position an integer field, both
 * written into the records, so the display index follows them by itself. In a tree, a row's
 * visibility depends on its parent's, and expanding or collapsing triggers a new calculation. The
 * selection can be kept as references (the values of the level fields), turned back into ranks
 * after a sort, a deletion or a tree change.
 */
#include "xi/XiTableAffListe.h"

#include <algorithm>
#include <unordered_set>

#include "platform/rtl/Format.h"

RESOURCESTRING(XiTableAffListe_RS_ChampTriManquant, "Aucun champ de tri n'est déclaré pour la liste");

namespace xi {

// ---- Row provider ----------------------------------------------------------------------------------

TInterfaceurListe::TInterfaceurListe(TXiTableAffListe_* ATable)
    : TObjetInterfacable(true), FTable(ATable) {}

std::string TInterfaceurListe::NomClasseTable() {
  // Asked of the table itself: while it was being built, only its base class was known.
  if (FTable) FNomClasse = FTable->NomClasse();
  // Without a table, the name kept by the last call made with one is returned.
  return FNomClasse;
}

bool TInterfaceurListe::InfoCumul(uint32_t ANumero, TypeInfoCumul& AInfo) {
  return FTable && FTable->InfoCumul(ANumero, AInfo);
}
// The result list is emptied before the table is tested, so a refusal never leaves the caller with
// old numbers.
bool TInterfaceurListe::Deployer(uint32_t ANumero, bool ADeploye, bool& AConserver, std::vector<uint32_t>& ANumeros) {
  ANumeros.clear();
  return FTable && FTable->Deployer(ANumero, ADeploye, AConserver, ANumeros);
}
bool TInterfaceurListe::DeployerNumeros(const std::vector<uint32_t>& ANumeros, bool ADeploye, bool& AConserver,
                                        std::vector<uint32_t>& AResultat) {
  AResultat.clear();
  return FTable && FTable->DeployerNumeros(ANumeros, ADeploye, AConserver, AResultat);
}
bool TInterfaceurListe::DeployerTout(bool ADeploye, bool& AConserver, std::vector<uint32_t>& ANumeros) {
  ANumeros.clear();
  return FTable && FTable->DeployerTout(ADeploye, AConserver, ANumeros);
}
bool TInterfaceurListe::EstToutDeploye() { return FTable && FTable->EstToutDeploye(); }
std::vector<uint32_t> TInterfaceurListe::Fils(uint32_t ANumeroPere, bool ASeulementDirects, bool ATrier) {
  return FTable ? FTable->Fils(ANumeroPere, ASeulementDirects, ATrier) : std::vector<uint32_t>{};
}
uint32_t TInterfaceurListe::NumeroPere(uint32_t ANumero) { return FTable ? FTable->NumeroPere(ANumero) : 0; }
bool TInterfaceurListe::AFils(uint32_t ANumero) { return FTable && FTable->AFils(ANumero); }
bool TInterfaceurListe::ArticleExiste(uint32_t ANumero) { return FTable && FTable->ArticleExiste(ANumero); }
void TInterfaceurListe::RestaurerSelection() {
  if (FTable) FTable->RestaurerSelection(2);
}
void TInterfaceurListe::DefinirSelection(const std::vector<uint32_t>& ARangs) {
  if (FTable) FTable->DefinirRangs(ARangs);
}
void TInterfaceurListe::AjouterSelection(uint32_t ARang) {
  if (FTable) FTable->AjouterRangs({ARang});
}
void TInterfaceurListe::RetirerSelection(uint32_t ARang) {
  if (FTable) FTable->RetirerRang(ARang);
}
bool TInterfaceurListe::AvecSelectionParReference() { return FTable && FTable->AvecSelectionParReference(); }
TCustomXi* TInterfaceurListe::GetCustomXi() { return FTable; }

// ---- Change relay ----------------------------------------------------------------------------------

THookXiModification::THookXiModification(TXiTableAffListe_* ATable, TInterfaceurListe* AInterfaceur)
    : THookXi(ATable), FTableListe(ATable), FInterfaceur(static_cast<IInterfaceurListe*>(AInterfaceur)),
      FProvider(AInterfaceur) {}

// Signaler's second argument is the last index of the array, not a count: 0 for one number, 2 for
// three, -1 when no number is passed.
void THookXiModification::ApresInsertion(uint32_t ANumero) { FProvider->Signaler(&ANumero, 0, maInsertion); }
void THookXiModification::ApresModification(uint32_t ANumero) { FProvider->Signaler(&ANumero, 0, maModification); }
// Never refuses: the question serves to tell the table while the articles can still be read.
// Answering True does not settle the deletion, which another hook can veto.
bool THookXiModification::AutoriserSuppression(std::span<const uint32_t> ANumeros) {
  FTableListe->SuppressionDemandee(ANumeros);
  return true;
}
void THookXiModification::ApresSuppression(std::span<const uint32_t> ANumeros) {
  FProvider->Signaler(ANumeros.data(), int32_t(ANumeros.size()) - 1, maSuppression);
}
void THookXiModification::AvantToutSupprimer() {
  // The numbers are collected now because the articles are still there; the answer is ignored,
  // since emptying the table cannot be refused here.
  std::vector<uint32_t> tous = FTableListe->NumerosArticles();
  (void)AutoriserSuppression(tous);
  FProvider->Signaler(nullptr, -1, maToutSupprime);
}
void THookXiModification::AnnulerTransaction(TEtatTransactionHook*) {
  // Rows may have come back, gone or moved: the list rebuilds from the display index.
  FProvider->Signaler(nullptr, -1, maAnnulation);
}

// ---- The list table --------------------------------------------------------------------------------

TXiTableAffListe_::TXiTableAffListe_(const TInfoType* ATypeEnregistrement) : TCustomXi(ATypeEnregistrement) {
  FProvider = Creer<TInterfaceurListe>(this);
  FInterfaceur = IPtr<IInterfaceurListe>(static_cast<IInterfaceurListe*>(FProvider));
  FProvider->SetSurChangementColonnes([this](const std::vector<std::string>& c) { ColonnesModifiees(c); });
  // The table's hook list takes ownership; the plain pointer is kept so that the destructor can
  // take this hook out again.
  auto hook = std::make_unique<THookXiModification>(this, FProvider);
  FHookModification = hook.get();
  AjouterHook(std::move(hook));
}

// The order matters. The destruction callback runs while the table is still attached, the hook
// goes before the rest is dismantled so that it relays nothing more, and SuppressionDemandee gets
// the numbers while the records exist. FInterfaceur is let go last because FProvider, used until
// then, is the same object.
TXiTableAffListe_::~TXiTableAffListe_() {
  if (auto e = FProvider->GetSurDestructionTable()) e(this);
  (void)FProvider->NomClasseTable();  // kept for a list that outlives the table
  RetirerHook(FHookModification).reset();
  FHookModification = nullptr;
  std::vector<uint32_t> tous = NumerosArticles();
  SuppressionDemandee(tous);
  FProvider->SetSurChangementColonnes(nullptr);
  FProvider->DetacherTable();
  FChampTri = nullptr;
  FChampTriAvecParente = nullptr;
  FCalculVisibilite = nullptr;
  FInterfaceur = nullptr;
}

// Binds the list to record fields by name. Only the rank field is required; any other name that is
// empty, unknown or of the wrong type gives a null field, and what depends on it is switched off
// without an error.
void TXiTableAffListe_::DefinirTris(const std::string& ANomPere, const std::string& ANomCumul,
                                    const std::string& ANomDeployable, const std::string& ANomDeploye,
                                    const std::string& ANomValeurTri, const std::string& ANomVisible) {
  TInfosChamps* infos = InfosChamps();
  auto champ = [&](const std::string& nom, bool (xi::TInfoChamp::*test)() const) -> xi::TInfoChamp* {
    if (nom.empty() || !infos) return nullptr;
    xi::TInfoChamp* c = infos->GetInfoChamp(nom);
    return c && (c->*test)() ? c : nullptr;
  };
  xi::TInfoChamp* valeurTri = champ(ANomValeurTri, &xi::TInfoChamp::EstEntier32);
  // The rank is written into this field: a missing or mistyped one is refused before anything is set.
  if (!valeurTri)
    throw EExceptionErreurCreationIndex(ANomValeurTri.empty()
                                            ? LoadResString(XiTableAffListe_RS_ChampTriManquant)
                                            : Format(LoadResString(ChampsRTTI_RS_PasDeComparateur_S), {ANomValeurTri}));
  FChampValeurTri = valeurTri;
  FChampPere = champ(ANomPere, &xi::TInfoChamp::EstCardinal);
  FChampCumul = champ(ANomCumul, &xi::TInfoChamp::EstBooleen);
  FChampDeployable = champ(ANomDeployable, &xi::TInfoChamp::EstBooleen);
  FChampDeploye = champ(ANomDeploye, &xi::TInfoChamp::EstBooleen);
  FChampVisible = champ(ANomVisible, &xi::TInfoChamp::EstBooleen);
  // The calculation was built on the previous fields; the next Rafraichir makes a new one.
  FCalculVisibilite = nullptr;
  FProvider->SetArborescence(FChampPere != nullptr);
  // Only articles whose visible field is True enter this index, or all of them without such a
  // field. It accepts equal ranks, which are then ordered by article number.
  FProvider->SetIndexTri(
      CreerIndex(false, {FChampValeurTri->NomChamp()}, FChampVisible ? FChampVisible->NomChamp() : std::string()));
  // The direction is read at each comparison, so a changed direction counts at the next sort
  // without rebuilding the keys: a result of 1 with direction -1 becomes -1. At least one
  // direction must exist.
  auto comparaison = [this](const void* a, const void* b) { return ComparerPourTri(a, b) * FProvider->GetSensTris()[0]; };
  FChampTri = CreerChampTri(this, FChampValeurTri, comparaison);
  FChampTriAvecParente = FChampPere ? CreerChampTriAvecParente(this, FChampValeurTri, FChampPere, comparaison) : nullptr;
}

// Rewrites the ranks, with the parent-aware key when the tree is on. Rows have moved by then, so
// the selection is set again; mode 1 keeps the references that find no row for now.
void TXiTableAffListe_::Reinitialiser() {
  IChampTri* cle = EstArborescente() && FChampTriAvecParente ? FChampTriAvecParente.get() : FChampTri.get();
  if (cle) cle->MettreAJour();
  RestaurerSelection(1);
}

// Recalculates the visible field through ActualiserArticle. The calculation object is made at
// first use and kept.
void TXiTableAffListe_::Rafraichir() {
  if (FChampVisible) {
    if (!FCalculVisibilite) {
      auto calcul = [this](uint32_t n, const void* r) { return ActualiserArticle(n, r); };
      FCalculVisibilite = FChampPere ? CreerCalculChampBoolAvecParente(this, FChampVisible, FChampPere, calcul)
                                     : CreerCalculChampBool(this, FChampVisible, calcul);
    }
    FCalculVisibilite->MettreAJour();
  }
  // Rearms the expansion of the selection's ancestors for the next pass.
  FEnCalcul = false;
}

// Decides whether a row is shown. It reads the visible and expanded fields stored in the parent,
// so a parent has to be calculated before its children.
bool TXiTableAffListe_::ActualiserArticle(uint32_t ANumero, const void* AEnregistrement) {
  if (!FChampVisible) return true;
  if (EstArborescente() && !FEnCalcul) {
    // Rows selected by reference stay reachable: their ancestors are expanded first.
    FEnCalcul = true;
    // Done once per pass: the flag is raised before the call, so later articles, and any
    // calculation started by these expansions, do not start it again.
    DeployerAncetresSelection();
  }
  const void* r = EnregistrementParNumero(ANumero);
  if (!r || !ArticleAffichable(AEnregistrement)) return false;
  uint32_t pere = FChampPere ? FChampPere->GetCardinal(r) : 0;
  // Roots are shown, and so is a row inside a parent cycle: with 2 under 5 and 5 under 2, each
  // would otherwise wait for the other.
  if (pere == 0 || !EstArborescente() || DansUnCycle(ANumero)) return true;
  const void* rp = EnregistrementParNumero(pere);
  // A parent number without an article hides the row. So does a parent that is collapsed, or
  // expanded but itself hidden, which carries the hiding down the whole branch.
  return rp && (!FChampDeploye || FChampDeploye->GetBoolean(rp)) && FChampVisible->GetBoolean(rp);
}

// True only when the climb comes back to ANumero. With 1 under 2, 2 under 3 and 3 under 2, rows 2
// and 3 are in the cycle; from 1 the climb meets 2 a second time, stops and answers False.
bool TXiTableAffListe_::DansUnCycle(uint32_t ANumero) {
  std::unordered_set<uint32_t> vus;
  for (uint32_t n = NumeroPere(ANumero); n != 0 && vus.insert(n).second; n = NumeroPere(n))
    if (n == ANumero) return true;
  return false;
}

// Tells whether a row can be expanded or collapsed. Without a field for it, only a cumulative row
// that is not at the deepest level can.
bool TXiTableAffListe_::ValeurBooleenne(uint32_t ANumero, const void* AEnregistrement) {
  if (FChampDeployable) return FChampDeployable->GetBoolean(AEnregistrement);
  TypeInfoCumul info;
  return InfoCumul(ANumero, info) && info.FLevel != info.FLevelMax;
}

// AInfo is filled only when the answer is True; callers must not read it otherwise.
bool TXiTableAffListe_::InfoCumul(uint32_t ANumero, TypeInfoCumul& AInfo) {
  if (!FChampCumul || !EstArborescente()) return false;
  // Each call reads through its own buffer: a nested call (a paint inside a paint) cannot free or
  // overwrite the record of the outer one.
  TTamponEnregistrement tampon(this);
  if (!LireArticle(ANumero, tampon.get()) || !FChampCumul->GetBoolean(tampon.get())) return false;
  RemplirInfoCumul(AInfo, ANumero, tampon.get());
  return true;
}

// Reads the record into the caller's buffer, which holds the new state when the answer is True.
// False covers an absent article, a row that cannot be expanded, one already in the wanted state
// and a vetoed change; after a veto the buffer differs from the stored record.
bool TXiTableAffListe_::ChangerDeploye(uint32_t ANumero, void* ATampon, bool AValeur) {
  if (!LireArticle(ANumero, ATampon) || !FChampDeploye) return false;
  if (!ValeurBooleenne(ANumero, ATampon) || FChampDeploye->GetBoolean(ATampon) == AValeur) return false;
  FChampDeploye->SetBoolean(ATampon, AValeur);
  return Modifier(ANumero, ATampon);
}

void TXiTableAffListe_::FinirDeploiement(bool& AConserver, std::vector<uint32_t>& ANumeros) {
  // Raised beforehand so that the refresh does not expand the ancestors of selected rows:
  // collapsing a row above a selected one would reopen it at once.
  FEnCalcul = true;
  if (FChampVisible) Rafraichir();
  // Needed when there is no visible field, as Rafraichir has then not lowered the flag.
  FEnCalcul = false;
  NumerosASelectionner(AConserver, ANumeros);
}

bool TXiTableAffListe_::Deployer(uint32_t ANumero, bool ADeploye, bool& AConserver, std::vector<uint32_t>& ANumeros) {
  ANumeros.clear();
  if (!ArticleExiste(ANumero) || !FChampDeploye) return false;
  TTamponEnregistrement tampon(this);
  bool change = ChangerDeploye(ANumero, tampon.get(), ADeploye);
  if (change) FinirDeploiement(AConserver, ANumeros);
  (void)LireArticle(ANumero, tampon.get());
  // Called even when nothing changed, with the record read again: the buffer could hold a refused
  // value or predate the refresh.
  ApresDeploiement(ANumero, tampon.get(), ADeploye);
  return change;
}

// Visibility is recalculated once for the whole batch, after the loop. AResultat must not be the
// same vector as ANumeros, since it is emptied first.
bool TXiTableAffListe_::DeployerNumeros(const std::vector<uint32_t>& ANumeros, bool ADeploye, bool& AConserver,
                                        std::vector<uint32_t>& AResultat) {
  AResultat.clear();
  if (!FChampDeploye) return false;
  bool change = false;
  TTamponEnregistrement tampon(this);
  for (uint32_t n : ANumeros)
    if (ChangerDeploye(n, tampon.get(), ADeploye)) {
      change = true;
      ApresDeploiement(n, tampon.get(), ADeploye);
    }
  if (change) FinirDeploiement(AConserver, AResultat);
  return change;
}

bool TXiTableAffListe_::DeployerTout(bool ADeploye, bool& AConserver, std::vector<uint32_t>& ANumeros) {
  return DeployerNumeros(NumerosArticles(), ADeploye, AConserver, ANumeros);
}

// Rows that cannot be expanded do not count, so a table holding only such rows answers True; an
// empty table answers False.
bool TXiTableAffListe_::EstToutDeploye() {
  if (!FChampDeploye) return false;
  for (uint32_t n : NumerosArticles()) {
    const void* r = EnregistrementParNumero(n);
    if (ValeurBooleenne(n, r) && !FChampDeploye->GetBoolean(r)) return false;
  }
  return NbArticles() > 0;
}

TIndexComparaison_* TXiTableAffListe_::IndexPeres() {
  // Made at the first request and owned by the table as a hook; null as long as there is no parent
  // field.
  if (!FIndexPeres && FChampPere) FIndexPeres = CreerIndex(false, {FChampPere->NomChamp()});
  return FIndexPeres;
}

// Descendants come depth first, each child followed by its own; ANumeroPere itself is never
// included. Parent 0 gives the roots.
std::vector<uint32_t> TXiTableAffListe_::Fils(uint32_t ANumeroPere, bool ASeulementDirects, bool ATrier) {
  std::vector<uint32_t> r;
  if (!FChampPere) return r;
  TTamponEnregistrement cle(this);
  std::unordered_set<uint32_t> vus{ANumeroPere};  // a parent cycle is walked once
  auto parcourir = [&](auto& soi, uint32_t pere) -> void {
    FChampPere->SetCardinal(cle.get(), pere);
    // The numbers come back as a separate vector, so the recursive call can overwrite the shared
    // key record without disturbing this loop.
    for (uint32_t f : IndexPeres()->NumerosPourCle(cle.get(), 0)) {
      if (!vus.insert(f).second) continue;
      r.push_back(f);
      if (!ASeulementDirects) soi(soi, f);
    }
  };
  parcourir(parcourir, ANumeroPere);
  if (ATrier) {
    // If the list is not on a sorted index, the order of the walk is kept.
    if (auto* index = dynamic_cast<TIndexComparaison_*>(Liste())) r = index->NumerosDansOrdre(r, false);
  }
  return r;
}

bool TXiTableAffListe_::AFils(uint32_t ANumero) { return NombreFils(ANumero) > 0; }

int32_t TXiTableAffListe_::NombreFils(uint32_t ANumero) {
  if (!FChampPere) return 0;
  TTamponEnregistrement cle(this);
  FChampPere->SetCardinal(cle.get(), ANumero);
  LeafNodeRef c;
  return IndexPeres()->CompterPourCle(cle.get(), 0, c);
}

// 0 stands for a root, an absent article and a table without a parent field alike.
uint32_t TXiTableAffListe_::NumeroPere(uint32_t ANumero) {
  const void* r = FChampPere ? EnregistrementParNumero(ANumero) : nullptr;
  return r ? FChampPere->GetCardinal(r) : 0;
}

void TXiTableAffListe_::SetArborescence(bool AValeur) {
  FProvider->SetArborescence(AValeur);
  // Visibility comes before the ranks, because Reinitialiser ends by restoring the selection on
  // the rows shown by then.
  if (FChampVisible) Rafraichir();
  if (FChampTri) Reinitialiser();
}

bool TXiTableAffListe_::Supprimer(std::span<const uint32_t> ANumeros) {
  bool r = TCustomXi::Supprimer(ANumeros);
  // Mode 2 forgets the references that no longer lead to a displayed row. It runs whatever the
  // deletion answered.
  RestaurerSelection(2);
  return r;
}

// Names are all checked before anything is replaced: an exception leaves the previous levels and
// references as they were. On success the references are dropped, since their values match the old
// levels position by position.
void TXiTableAffListe_::DefinirNiveaux(const std::vector<std::string>& ANoms) {
  std::vector<xi::TInfoChamp*> champs;
  for (const std::string& n : ANoms) {
    xi::TInfoChamp* c = InfosChamps() ? InfosChamps()->GetInfoChamp(n) : nullptr;
    if (!c || !c->EstCardinal())
      throw EExceptionErreurCreationIndex(Format(LoadResString(ChampsRTTI_RS_ChampInexistant_S), {n}));
    champs.push_back(c);
  }
  FChampsNiveaux = std::move(champs);
  FReferences.clear();
}

std::vector<uint32_t> TXiTableAffListe_::Reference(uint32_t ANumero) {
  std::vector<uint32_t> r;
  const void* e = EnregistrementParNumero(ANumero);
  if (!e) return r;
  for (xi::TInfoChamp* c : FChampsNiveaux) r.push_back(c->GetCardinal(e));
  return r;
}

// Finds an article for a reference, or 0. AReference must hold at least one value per level. The
// exact values are tried first, then the deepest level that is not 0: {3, 12, 0} falls back to the
// articles whose second level is 12, without comparing the 3.
uint32_t TXiTableAffListe_::Resoudre(const std::vector<uint32_t>& AReference) {
  if (!FIndexReferences) {
    std::vector<std::string> noms;
    for (xi::TInfoChamp* c : FChampsNiveaux) noms.push_back(c->NomChamp());
    // The rank comes last in the key, so among articles with the same level values the first in
    // display order is found.
    if (FChampValeurTri) noms.push_back(FChampValeurTri->NomChamp());
    FIndexReferences = CreerIndex(false, noms);
  }
  TTamponEnregistrement cle(this);
  for (size_t i = 0; i < FChampsNiveaux.size(); ++i) FChampsNiveaux[i]->SetCardinal(cle.get(), AReference[i]);
  if (uint32_t n = FIndexReferences->PremierNumeroPourCle(cle.get(), int32_t(FChampsNiveaux.size()))) return n;
  // With a single level, the fallback would only repeat the search just made.
  if (FChampsNiveaux.size() < 2) return 0;
  // The row itself is gone: the first displayable article of its deepest known level.
  size_t k = AReference.size();
  while (k > 0 && AReference[k - 1] == 0) --k;
  if (k == 0) return 0;
  if (FIndexNiveaux.size() < FChampsNiveaux.size()) FIndexNiveaux.resize(FChampsNiveaux.size(), nullptr);
  TIndexComparaison_*& index = FIndexNiveaux[k - 1];
  if (!index) index = CreerIndex(false, {FChampsNiveaux[k - 1]->NomChamp()});
  TTamponEnregistrement cleNiveau(this);
  FChampsNiveaux[k - 1]->SetCardinal(cleNiveau.get(), AReference[k - 1]);
  // A walk of that level's index from the value on: it stops at the first one shown, without
  // collecting all the articles of the value.
  TParcoursArticlesXi parcours;
  parcours.Commencer(index, cleNiveau.get(), 1);
  // ArticleAffichable is asked rather than the visible field, so a row hidden only by a collapsed
  // parent is still found and DeployerAncetresSelection can open the way to it.
  while (parcours.Suivant() && parcours.CleCorrespond(cleNiveau.get(), 1))
    if (ArticleAffichable(EnregistrementParNumero(parcours.Courant))) return parcours.Courant;
  return 0;
}

void TXiTableAffListe_::AjouterRangs(const std::vector<uint32_t>& ARangs) {
  if (!AvecSelectionParReference()) return;
  for (uint32_t r : ARangs)
    if (auto ref = Reference(RelaisListe17(int32_t(r))); !ref.empty()) FReferences.insert(std::move(ref));
}

// Without selection by reference, this only empties the set.
void TXiTableAffListe_::DefinirRangs(const std::vector<uint32_t>& ARangs) {
  FReferences.clear();
  AjouterRangs(ARangs);
}

// The rank is read in the current display, so it must be given before rows move.
void TXiTableAffListe_::RetirerRang(uint32_t ARang) {
  if (auto ref = Reference(RelaisListe17(int32_t(ARang))); !ref.empty()) FReferences.erase(ref);
}

// Mode 0 answers the list's own selection when a selection manager is attached. Otherwise the
// ranks come from the references, in descending order of reference and not of rank; mode 2 also
// erases those that give rank 0.
std::vector<uint32_t> TXiTableAffListe_::Rangs(uint8_t AMode) {
  IPtr<ISelectionManagerListe> liste = FProvider->GetSelectionManager();
  if (AMode == 0 && liste) return liste->LignesSelectionnees();
  std::vector<uint32_t> r;
  for (auto it = FReferences.rbegin(); it != FReferences.rend();) {
    int32_t rang = RelaisListe18(Resoudre(*it));
    if (rang > 0) r.push_back(uint32_t(rang));
    // A reverse iterator designates the element before its base, so std::next(it).base() is the
    // current element. In {A, B, C} at B, erasing returns C, and the reverse iterator made from it
    // designates A, the next one to visit.
    if (rang == 0 && AMode == 2)
      it = std::make_reverse_iterator(FReferences.erase(std::next(it).base()));
    else
      ++it;
  }
  return r;
}

void TXiTableAffListe_::RestaurerSelection(uint8_t AMode) {
  if (!AvecSelectionParReference()) return;
  if (IPtr<ISelectionManagerListe> liste = FProvider->GetSelectionManager()) liste->DefinirLignesSelectionnees(Rangs(AMode));
}

void TXiTableAffListe_::DeployerAncetresSelection() {
  std::set<uint32_t> ancetres;
  for (const auto& ref : FReferences) {
    uint32_t n = Resoudre(ref);
    if (!n || !ArticleAffichable(EnregistrementParNumero(n))) continue;
    // The climb stops at an ancestor already collected, because those above it are collected too;
    // this also ends a parent cycle. With 9 under 5 under 2 and 8 under 5, the climb from 8 stops
    // at 5.
    for (uint32_t p = NumeroPere(n); p != 0 && ArticleExiste(p) && ancetres.insert(p).second; p = NumeroPere(p)) {
    }
  }
  if (!FChampDeploye || ancetres.empty()) return;
  // In the order of the parents' index: by their own parent, then by number.
  const std::vector<uint32_t> numeros(ancetres.begin(), ancetres.end());
  const std::vector<uint32_t> ordre = IndexPeres() ? IndexPeres()->NumerosDansOrdre(numeros, true) : numeros;
  TTamponEnregistrement tampon(this);
  // Ancestors already expanded are passed over by ChangerDeploye, so ApresDeploiement is told only
  // of real changes.
  for (uint32_t p : ordre)
    if (ChangerDeploye(p, tampon.get(), true)) ApresDeploiement(p, tampon.get(), true);
}

}  // namespace xi

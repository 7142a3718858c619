/*
 * Keeps a tree of nodes as records in a display table and answers a list control that shows it as
 * rows. Each record holds its parent's number and the ordered numbers of its children; number 0
 * stands for a root kept outside the table. Operations read a copy of a node, change it, write it
 * back, then call Actualiser, which renumbers, reapplies checks or recomputes visibility according
 * to its flags. DebutMiseAJour suspends that step until FinMiseAJour runs all of it once. The list
 * reaches the tree through a provider object that can outlive the model and is cut off from it on
 * destruction.
 */
#include "listext/VrTreeTabAffList.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "core/ObjetInterfacable.h"

// ---- Row provider ----------------------------------------------------------------------------------

// The provider the list holds: the tree's own answers, the rest from the table's provider. Once the
// model is gone it answers as a provider without data.
class TInterfaceurTreeList : public TObjetInterfacable, public virtual ITreeTabAffList, public virtual xi::IGetCustomXi {
 public:
  explicit TInterfaceurTreeList(TTableAffTreeList* AModele)
      : TObjetInterfacable(true), FModele(AModele), FBase(AModele->Interfaceur()) {}
  // After this call both pointers are null, and the methods that test them fall back to their
  // defaults. The base provider's reference is dropped as well, so no question reaches the
  // destroyed table through it.
  void Detacher() {
    FModele = nullptr;
    FBase = nullptr;
  }

  // ---- IInterfaceurListe ----
  std::array<int8_t, 2> GetSensTris() override { return FBase ? FBase->GetSensTris() : std::array<int8_t, 2>{1, 1}; }
  // Like the other setters forwarded to FBase, this one drops the value without a signal once the
  // model is gone.
  void SetSensTris(std::array<int8_t, 2> ASens) override {
    if (FBase) FBase->SetSensTris(ASens);
  }
  bool InfoCumul(uint32_t ANumero, xi::TypeInfoCumul& AInfo) override {
    return FModele && FModele->InfoCumulNoeud(ANumero, AInfo);
  }
  // Form of the toggle used by the list. Both output parameters get a value before the model is
  // tested, so the caller never reads stale ones, even when the toggle is refused.
  bool Deployer(uint32_t ANumero, bool ADeploye, bool& AConserver, std::vector<uint32_t>& ANumeros) override {
    ANumeros.clear();
    AConserver = false;
    return FModele && FModele->BasculerDeploiement(ANumero, ADeploye);
  }
  // Tries each number even after a refusal. The result is true as soon as one node was toggled, so
  // true does not mean that all of them were.
  bool DeployerNumeros(const std::vector<uint32_t>& ANumeros, bool ADeploye, bool& AConserver,
                       std::vector<uint32_t>& AResultat) override {
    AResultat.clear();
    AConserver = false;
    bool r = false;
    for (uint32_t n : ANumeros)
      if (FModele && FModele->BasculerDeploiement(n, ADeploye)) r = true;
    return r;
  }
  bool DeployerTout(bool ADeploye, bool& AConserver, std::vector<uint32_t>& ANumeros) override {
    ANumeros.clear();
    AConserver = false;
    return FModele && FModele->ToutBasculer(ADeploye);
  }
  bool EstToutDeploye() override { return FModele && FModele->ToutDeploye(); }
  // The unnamed last argument is ignored: hidden and shown children are returned alike.
  std::vector<uint32_t> Fils(uint32_t ANumeroPere, bool ASeulementDirects, bool) override {
    return FModele ? FModele->FilsPourListe(ANumeroPere, ASeulementDirects) : std::vector<uint32_t>{};
  }
  uint32_t NumeroPere(uint32_t ANumero) override { return FModele ? FModele->GetNumeroPere(ANumero) : 0; }
  // A node that only announces children also answers true, because FilsPourListe then returns a
  // list holding a single 0.
  bool AFils(uint32_t ANumero) override { return FModele && !FModele->FilsPourListe(ANumero, true).empty(); }
  bool ArticleExiste(uint32_t ANumero) override { return FModele && FModele->ArticleExiste(ANumero); }
  xi::TIndexXi* GetIndexTri() override { return FBase ? FBase->GetIndexTri() : nullptr; }
  void SetIndexTri(xi::TIndexXi* AIndex) override {
    if (FBase) FBase->SetIndexTri(AIndex);
  }
  bool GetArborescence() override { return FBase && FBase->GetArborescence(); }
  void SetArborescence(bool AValeur) override {
    if (FBase) FBase->SetArborescence(AValeur);
  }
  xi::TSurModificationArticles GetSurModificationArticles() override {
    return FBase ? FBase->GetSurModificationArticles() : nullptr;
  }
  void SetSurModificationArticles(xi::TSurModificationArticles AEvenement) override {
    if (FBase) FBase->SetSurModificationArticles(std::move(AEvenement));
  }
  xi::TSurDestructionTable GetSurDestructionTable() override { return FBase ? FBase->GetSurDestructionTable() : nullptr; }
  void SetSurDestructionTable(xi::TSurDestructionTable AEvenement) override {
    if (FBase) FBase->SetSurDestructionTable(std::move(AEvenement));
  }
  xi::TSurChangementColonnes GetSurChangementColonnes() override {
    return FBase ? FBase->GetSurChangementColonnes() : nullptr;
  }
  void SetSurChangementColonnes(xi::TSurChangementColonnes AEvenement) override {
    if (FBase) FBase->SetSurChangementColonnes(std::move(AEvenement));
  }
  IPtr<xi::IDrawControlManager> GetDrawControlManager() override {
    return FBase ? FBase->GetDrawControlManager() : nullptr;
  }
  void SetDrawControlManager(const IPtr<xi::IDrawControlManager>& AManager) override {
    if (FBase) FBase->SetDrawControlManager(AManager);
  }
  void DefinirSelection(const std::vector<uint32_t>& ARangs) override {
    if (FBase) FBase->DefinirSelection(ARangs);
  }
  void AjouterSelection(uint32_t ARang) override {
    if (FBase) FBase->AjouterSelection(ARang);
  }
  void RetirerSelection(uint32_t ARang) override {
    if (FBase) FBase->RetirerSelection(ARang);
  }
  void RestaurerSelection() override {
    if (FBase) FBase->RestaurerSelection();
  }
  IPtr<xi::ISelectionManagerListe> GetSelectionManager() override {
    return FBase ? FBase->GetSelectionManager() : nullptr;
  }
  void SetSelectionManager(const IPtr<xi::ISelectionManagerListe>& AManager) override {
    if (FBase) FBase->SetSelectionManager(AManager);
  }
  bool AvecSelectionParReference() override { return FBase && FBase->AvecSelectionParReference(); }
  std::string NomClasseTable() override { return "TTableAffTreeList"; }
  // Hands out the bare model pointer without ownership; it is null after Detacher.
  xi::TCustomXi* GetCustomXi() override { return FModele; }

  // ---- ITreeTabAffList ----
  uint32_t AjouterFils(uint32_t APere, TypePositionNoeud APosition, const TypeTreeNode& ANode) override {
    return FModele ? FModele->AjouterFils(APere, APosition, ANode) : 0;
  }
  uint32_t AjouterFrere(uint32_t AFrere, TypePositionNoeud APosition, const TypeTreeNode& ANode) override {
    return FModele ? FModele->AjouterFrere(AFrere, APosition, ANode) : 0;
  }
  uint32_t NumeroDeLigne(int32_t ALigne) override { return FModele ? FModele->NumeroDeLigne(ALigne) : 0; }
  int32_t LigneDeNumero(uint32_t ANumero) override { return FModele ? FModele->LigneDeNumero(ANumero) : 0; }
  void CustomSortNode(uint32_t ANumero, bool ARafraichir) override {
    if (FModele) FModele->CustomSortNode(ANumero, ARafraichir);
  }
  // Without a model the answer is -1, the same as for a node that is not found, because 0 is the
  // valid index of a first child.
  int32_t IndiceDansPere(uint32_t ANumero) override { return FModele ? FModele->IndiceDansPere(ANumero) : -1; }
  int32_t NombreFils(uint32_t ANumero) override { return FModele ? FModele->NombreFils(ANumero) : 0; }
  // The fallback of 1 is what the model itself answers for the root or an unknown number.
  int32_t Profondeur(uint32_t ANumero) override { return FModele ? FModele->Profondeur(ANumero) : 1; }
  uint32_t PremierFils(uint32_t ANumero) override { return FModele ? FModele->PremierFils(ANumero) : 0; }
  uint32_t DernierFils(uint32_t ANumero) override { return FModele ? FModele->DernierFils(ANumero) : 0; }
  uint32_t DernierNoeud() override { return FModele ? FModele->DernierNoeud() : 0; }
  uint32_t FrereSuivant(uint32_t ANumero) override { return FModele ? FModele->FrereSuivant(ANumero) : 0; }
  uint32_t FrerePrecedent(uint32_t ANumero) override { return FModele ? FModele->FrerePrecedent(ANumero) : 0; }
  int32_t NombreNoeuds() override { return FModele ? FModele->NombreNoeuds() : 0; }
  int32_t NombreLignesListe() override { return FModele ? FModele->NombreLignesListe() : 0; }
  uint32_t PremierNoeud() override { return FModele ? FModele->PremierNoeud() : 0; }
  bool EnMiseAJour() override { return FModele && FModele->EnMiseAJour(); }
  std::vector<uint32_t> NumerosNoeuds() override { return FModele ? FModele->NumerosNoeuds() : std::vector<uint32_t>{}; }
  uint32_t GetNumeroPere(uint32_t ANumero) override { return FModele ? FModele->GetNumeroPere(ANumero) : 0; }
  void Replier(uint32_t ANumero, bool ARecursif) override {
    if (FModele) FModele->Replier(ANumero, ARecursif);
  }
  // Tree form of the operation: unlike the list overload above it can go through the whole
  // subtree, and it reports nothing back.
  void Deployer(uint32_t ANumero, bool ARecursif) override {
    if (FModele) FModele->Deployer(ANumero, ARecursif);
  }
  void RendreVisible(uint32_t ANumero) override {
    if (FModele) FModele->RendreVisible(ANumero);
  }
  void ActiverNoeud(uint32_t ANumero, bool AActif) override {
    if (FModele) FModele->ActiverNoeud(ANumero, AActif);
  }
  void SupprimerNoeuds(const std::vector<uint32_t>& ANumeros) override {
    if (FModele) FModele->SupprimerNoeuds(ANumeros);
  }
  bool DebutMiseAJour() override { return FModele && FModele->DebutMiseAJour(); }
  bool FinMiseAJour() override { return FModele && FModele->FinMiseAJour(); }
  void Vider() override {
    if (FModele) FModele->Vider();
  }
  bool DeplacerNoeud(uint32_t AOrigine, uint32_t ADestination, TypeDropKind AGenre) override {
    return FModele && FModele->DeplacerNoeud(AOrigine, ADestination, AGenre);
  }
  bool MonterDescendre(uint32_t ANumero, int32_t ASens) override {
    return FModele && FModele->MonterDescendre(ANumero, ASens);
  }
  void PeutMonterDescendre(uint32_t ANumero, bool& ABas, bool& AHaut) override {
    // Cleared here as well as in the model, so that the caller gets two defined values when the
    // model is gone.
    ABas = AHaut = false;
    if (FModele) FModele->PeutMonterDescendre(ANumero, ABas, AHaut);
  }
  bool PeutBasculer(uint32_t ANumero, const TypeTreeNode& ANode) override {
    return FModele && FModele->PeutBasculer(ANumero, ANode);
  }
  void CocherNoeud(uint32_t ANumero, bool AChecked, TypeCheckContext AContext) override {
    if (FModele) FModele->CocherNoeud(ANumero, AChecked, AContext);
  }
  bool LireNoeud(uint32_t ANumero, TypeTreeNode& ANode) override { return FModele && FModele->LireNoeud(ANumero, ANode); }
  void EcrireNoeud(uint32_t ANumero, const TypeTreeNode& ANode) override {
    if (FModele) FModele->EcrireNoeud(ANumero, ANode);
  }
  TypeTreeNode GetRacine() override { return FModele ? FModele->GetRacine() : TypeTreeNode{}; }
  void SetRacine(const TypeTreeNode& ANode) override {
    if (FModele) FModele->SetRacine(ANode);
  }

 private:
  // Not owned. The model resets it from its destructor through Detacher.
  TTableAffTreeList* FModele;
  // The table's own provider, which keeps sorting, selection, events and drawing.
  IPtr<xi::IInterfaceurListe> FBase;
};

// ---- Model -----------------------------------------------------------------------------------------

TTableAffTreeList::TTableAffTreeList() {
  // The index of shown nodes is the list's row source; visibility is computed parents first
  // (ActualiserArticle of the base: a node is shown when its parent is shown and expanded).
  DefinirTris("NumeroPere", "", "", "EstDeploye", "ChampTri", "Visible");
  // Second index, ordered by ChampTri alone. PremierNoeud and DernierNoeud use it, so they also
  // see nodes hidden under a collapsed parent.
  FIndexTous = CreerIndex(false, {"ChampTri"});
  FInterfaceur = Creer<TInterfaceurTreeList>(this);
  // This member holds the model's reference to the provider; Interface() hands out the same
  // object.
  FInterface = IPtr<ITreeTabAffList>(static_cast<ITreeTabAffList*>(FInterfaceur));
  // The root has no record in the table. It lives in FRacine, counted as shown and expanded from
  // the start.
  FRacine.DefaultTreeNode(std::string(), nullptr);
  FRacine.Visible = true;
  FRacine.EstDeploye = true;
}

TTableAffTreeList::~TTableAffTreeList() {
  // Detach before giving up the reference: anyone still holding the provider then meets null
  // pointers instead of a destroyed model.
  FInterfaceur->Detacher();
  FInterface = nullptr;
}

IPtr<ITreeTabAffList> TTableAffTreeList::Interface() const { return FInterface; }

// Fills a copy, so changes to ANode reach the table only through Stocker. Number 0 is refused
// here; code that must accept the root goes through LirePere.
bool TTableAffTreeList::LireNoeud(uint32_t ANumero, TypeTreeNode& ANode) const {
  if (ANumero == 0 || !ArticleExiste(ANumero)) return false;
  return LireArticle(ANumero, &ANode);
}

// Single write path for nodes and root. It replaces the whole record, so a copy read before an
// event handler ran can overwrite what that handler stored; this is why several methods read again
// after an event.
void TTableAffTreeList::Stocker(uint32_t ANumero, const TypeTreeNode& ANode) {
  if (ANumero == 0) {
    FRacine = ANode;
    return;
  }
  (void)Modifier(ANumero, ANode);
}

// Writes the record as given and calls neither Actualiser nor OnChecked. A caller that changes
// NumerosFils this way has the order and levels recomputed only at the next Actualiser with
// actNumeroter.
void TTableAffTreeList::EcrireNoeud(uint32_t ANumero, const TypeTreeNode& ANode) { Stocker(ANumero, ANode); }

void TTableAffTreeList::StockerAvecEvenement(uint32_t ANumero, const TypeTreeNode& ANode, TypeCheckContext AContext) {
  // Stored before the event, so a handler that reads the node back sees the new state.
  Stocker(ANumero, ANode);
  if (OnChecked) OnChecked(ANumero, ANode, AContext);
}

// Reads a node in its role as a parent: 0 gives the root and succeeds, which lets first-level
// nodes follow the same path as the others.
bool TTableAffTreeList::LirePere(uint32_t APere, TypeTreeNode& ANode) {
  if (APere == 0) {
    ANode = FRacine;
    return true;
  }
  return LireNoeud(APere, ANode);
}

void TTableAffTreeList::EcrirePere(uint32_t APere, const TypeTreeNode& ANode) { Stocker(APere, ANode); }

// ---- Refresh ---------------------------------------------------------------------------------------

void TTableAffTreeList::Numeroter(uint32_t ANumero, int32_t AProfondeur, int32_t& ACompteur,
                                  std::unordered_set<uint32_t>& AVus) {
  // Walks parents before children and gives each node its place in ChampTri. With root children 3
  // and 5, and 4 under 3, the results are 3: order 1 level 1, 4: order 2 level 2, 5: order 3 level
  // 1.
  TypeTreeNode n;
  // A child list written by a caller may name a node twice or an ancestor: each node once.
  if (!AVus.insert(ANumero).second || !LireNoeud(ANumero, n)) return;
  // Both maxima are gathered during the walk and are therefore only as recent as the last
  // numbering.
  FNombreMaxImagesGauche = std::max(FNombreMaxImagesGauche, int32_t(n.LeftImageIndex.size()));
  FNiveauMax = std::max(FNiveauMax, AProfondeur);
  // Only nodes whose place or level changed are written, which spares the table an update for each
  // unchanged node.
  if (n.ChampTri != ACompteur || n.Level != AProfondeur) {
    n.ChampTri = ACompteur;
    n.Level = AProfondeur;
    Stocker(ANumero, n);
  }
  ++ACompteur;
  for (uint32_t f : n.NumerosFils) Numeroter(f, AProfondeur + 1, ACompteur, AVus);
}

// Sets each node again to the check it already has, parents first, so that CocherNoeud enforces
// its radio, group and parent rules. The ccConstraints context keeps a parent's check from being
// copied down to its children.
void TTableAffTreeList::AppliquerCoches(const std::vector<uint32_t>& ANumeros, std::unordered_set<uint32_t>& AVus) {
  for (uint32_t n : ANumeros) {
    TypeTreeNode noeud;
    if (!AVus.insert(n).second || !LireNoeud(n, noeud)) continue;
    CocherNoeud(n, noeud.Checked, ccConstraints);
    // Read again because CocherNoeud stores nodes and raises OnChecked, after which the first copy
    // may be out of date.
    if (LireNoeud(n, noeud)) AppliquerCoches(noeud.NumerosFils, AVus);
  }
}

void TTableAffTreeList::Actualiser(TypeActualisations AFlags) {
  // During an update nothing is remembered about the flags requested; FinMiseAJour makes up for it
  // by asking for everything.
  if (FVerrou) return;
  if (AFlags & actNumeroter) {
    // Restarted at each numbering, otherwise a deleted or moved node would keep the maxima too
    // high.
    FNombreMaxImagesGauche = 0;
    FNiveauMax = 1;
    int32_t compteur = 1;
    std::unordered_set<uint32_t> vus;
    // A copy, because storing nodes during the walk could lead to a change of the root's list
    // while it is being iterated.
    const std::vector<uint32_t> premiers = FRacine.NumerosFils;
    for (uint32_t f : premiers) Numeroter(f, 1, compteur, vus);
  }
  if (AFlags & actCoches) {
    std::unordered_set<uint32_t> vus;
    AppliquerCoches(FRacine.NumerosFils, vus);
  }
  // Comes after numbering and checks, so the refresh works on records that are already final.
  if (AFlags & actVisibilite) Rafraichir();
  if (OnActualise) OnActualise();
}

// The lock does not nest. A caller that gets false did not take it and must not call FinMiseAJour,
// which would release the lock of the outer caller.
bool TTableAffTreeList::DebutMiseAJour() {
  if (FVerrou) return false;
  FVerrou = true;
  return true;
}

bool TTableAffTreeList::FinMiseAJour() {
  if (!FVerrou) return false;
  // Released before the refresh, because Actualiser returns at once while the lock is set.
  FVerrou = false;
  Actualiser(KActualiserTout);
  return true;
}

// ---- Adding and deleting ---------------------------------------------------------------------------

uint32_t TTableAffTreeList::AjouterFils(uint32_t APere, TypePositionNoeud APosition, const TypeTreeNode& ANode) {
  // The parent is only written after the record has been created, so a refused insertion returns 0
  // and leaves the parent's list as it was.
  TypeTreeNode pere;
  if (!LirePere(APere, pere)) return 0;
  TypeTreeNode n = ANode;
  n.Level = pere.Level + 1;
  n.NumeroPere = APere;
  // Under a cascading parent the new node takes the state the cascade would give: disabled when
  // the parent has an unchecked check, otherwise enabled exactly when the parent is. Without the
  // cascade flag the caller's Enabled stays.
  if (pere.CheckCtrls.Contient(ccDisableCascade))
    n.Enabled = pere.CheckType != ncNone && !pere.Checked ? false : pere.Enabled;
  const uint32_t numero = Ajouter(n);
  if (numero == 0) return 0;
  // Before and after have no reference node among the children: the node goes last, so that it
  // always belongs to its parent's list.
  if (APosition == pnPremier)
    pere.NumerosFils.insert(pere.NumerosFils.begin(), numero);
  else
    pere.NumerosFils.push_back(numero);
  EcrirePere(APere, pere);
  Actualiser(KActualiserTout);
  return numero;
}

uint32_t TTableAffTreeList::AjouterFrere(uint32_t AFrere, TypePositionNoeud APosition, const TypeTreeNode& ANode) {
  // The new node joins the parent of AFrere, which may be the root, hence LirePere for the second
  // read. AFrere itself has to be a stored node.
  TypeTreeNode frere, pere;
  if (!LireNoeud(AFrere, frere) || !LirePere(frere.NumeroPere, pere)) return 0;
  TypeTreeNode n = ANode;
  n.Level = frere.Level;
  n.NumeroPere = frere.NumeroPere;
  if (pere.CheckType != ncNone && !pere.Checked) n.Enabled = false;
  const uint32_t numero = Ajouter(n);
  if (numero == 0) return 0;
  auto& fils = pere.NumerosFils;
  const auto it = std::find(fils.begin(), fils.end(), AFrere);
  // A sibling absent from its parent's list counts as standing past the end. With children 5 and
  // 8, adding 9 after 5 gives i = 0 and an insertion at 1: 5, 9, 8. The min for pnApres keeps the
  // position within the list when i is already the size.
  const size_t i = it == fils.end() ? fils.size() : size_t(it - fils.begin());
  switch (APosition) {
    case pnAvant: fils.insert(fils.begin() + std::ptrdiff_t(i), numero); break;
    case pnApres: fils.insert(fils.begin() + std::ptrdiff_t(std::min(i + 1, fils.size())), numero); break;
    case pnPremier: fils.insert(fils.begin(), numero); break;
    default: fils.push_back(numero); break;
  }
  EcrirePere(frere.NumeroPere, pere);
  Actualiser(KActualiserTout);
  return numero;
}

// Removes the number from one parent's child list, each occurrence of it. The node's own
// NumeroPere is left alone, so the caller must then delete the node or give it a new parent.
void TTableAffTreeList::Detacher(uint32_t ANumero, uint32_t APere) {
  TypeTreeNode pere;
  if (!LirePere(APere, pere)) return;
  auto& fils = pere.NumerosFils;
  fils.erase(std::remove(fils.begin(), fils.end(), ANumero), fils.end());
  // A parent that loses its last child is collapsed unless the handler refuses. The root is
  // excluded because it has to stay expanded.
  if (APere != 0 && fils.empty() && pere.EstDeploye) {
    bool accepte = true;
    // The parent is not stored yet: a handler that reads it from the table still finds the old
    // child list, and what it writes there is replaced by EcrirePere below.
    if (OnAutoCollapsing) OnAutoCollapsing(APere, pere, accepte);
    if (accepte) pere.EstDeploye = false;
  }
  EcrirePere(APere, pere);
}

// Deletes the given nodes with their whole subtrees. Asking for 3, with children 4 and 5, submits
// 3, 4 and 5 to OnDeleting as one ascending list without duplicates; a refusal leaves the tree
// untouched.
void TTableAffTreeList::SupprimerNoeuds(const std::vector<uint32_t>& ANumeros) {
  std::set<uint32_t> tous;
  auto collecter = [&](auto& soi, uint32_t n) -> void {
    TypeTreeNode noeud;
    // Insertion into the set also ends the recursion when a child list loops back.
    if (!LireNoeud(n, noeud) || !tous.insert(n).second) return;
    for (uint32_t f : noeud.NumerosFils) soi(soi, f);
  };
  for (uint32_t n : ANumeros) collecter(collecter, n);
  if (tous.empty()) return;
  const std::vector<uint32_t> liste(tous.begin(), tous.end());
  bool accepte = true;
  if (OnDeleting) OnDeleting(liste, accepte);
  if (!accepte) return;
  // Must run before the records are deleted, since it reads each node's parent. Only the requested
  // nodes are detached: their descendants disappear together with the lists that name them.
  for (uint32_t n : ANumeros) {
    TypeTreeNode noeud;
    if (LireNoeud(n, noeud)) Detacher(n, noeud.NumeroPere);
  }
  (void)Supprimer(std::span<const uint32_t>(liste));
  // No renumbering is needed for the order: the remaining nodes keep their ChampTri values, with
  // gaps but in the same sequence.
  Actualiser(actVisibilite);
}

void TTableAffTreeList::ToutSupprimer() {
  // The root is not a record, so deleting the records would leave its list naming nodes that no
  // longer exist.
  FRacine.NumerosFils.clear();
  TXiTableAffListe<TypeTreeNode>::ToutSupprimer();
}

void TTableAffTreeList::Vider() { ToutSupprimer(); }

// ---- Shape -----------------------------------------------------------------------------------------

std::vector<uint32_t> TTableAffTreeList::NumerosFils(uint32_t ANumero) {
  TypeTreeNode n;
  return LirePere(ANumero, n) ? n.NumerosFils : std::vector<uint32_t>{};
}

// Counts from 0. The answer is -1 for an unknown node and for one that its parent's list does not
// name.
int32_t TTableAffTreeList::IndiceDansPere(uint32_t ANumero) {
  TypeTreeNode n, pere;
  if (!LireNoeud(ANumero, n) || !LirePere(n.NumeroPere, pere)) return -1;
  const auto it = std::find(pere.NumerosFils.begin(), pere.NumerosFils.end(), ANumero);
  return it == pere.NumerosFils.end() ? -1 : int32_t(it - pere.NumerosFils.begin());
}

int32_t TTableAffTreeList::NombreFils(uint32_t ANumero) {
  TypeTreeNode n;
  return LireNoeud(ANumero, n) ? int32_t(n.NumerosFils.size()) : 0;
}

// Climbs the parent links and counts the node itself on top of the starting 1: a first-level node
// gives 2 and its child 3, one more than their Level after numbering.
int32_t TTableAffTreeList::Profondeur(uint32_t ANumero) {
  int32_t r = 1;
  std::unordered_set<uint32_t> vus;  // a damaged chain is climbed once
  TypeTreeNode n;
  for (uint32_t k = ANumero; k != 0 && vus.insert(k).second && LireNoeud(k, n); k = n.NumeroPere) ++r;
  return r;
}

uint32_t TTableAffTreeList::PremierFils(uint32_t ANumero) {
  TypeTreeNode n;
  if (ANumero != 0) n = *static_cast<const TypeTreeNode*>(ArticleParNumero(ANumero, 1)->Enregistrement());
  // Zero selects the root's list, so PremierFils(0) is the first top-level node. A result of 0
  // means there are no children.
  const auto& fils = ANumero == 0 ? FRacine.NumerosFils : n.NumerosFils;
  return fils.empty() ? 0 : fils.front();
}

uint32_t TTableAffTreeList::DernierFils(uint32_t ANumero) {
  TypeTreeNode n;
  if (ANumero != 0) n = *static_cast<const TypeTreeNode*>(ArticleParNumero(ANumero, 1)->Enregistrement());
  const auto& fils = ANumero == 0 ? FRacine.NumerosFils : n.NumerosFils;
  return fils.empty() ? 0 : fils.back();
}

// Ranks in the index start at 1, so the last node is at rank Nombre().
uint32_t TTableAffTreeList::PremierNoeud() { return FIndexTous->NumeroParRang(1); }
uint32_t TTableAffTreeList::DernierNoeud() { return FIndexTous->NumeroParRang(FIndexTous->Nombre()); }

uint32_t TTableAffTreeList::FrereSuivant(uint32_t ANumero) {
  const TypeTreeNode n = *static_cast<const TypeTreeNode*>(ArticleParNumero(ANumero, 1)->Enregistrement());
  const std::vector<uint32_t> fils = NumerosFils(n.NumeroPere);
  const auto it = std::find(fils.begin(), fils.end(), ANumero);
  // The end test comes first, so the element after the last one is never read. First-level nodes
  // find their siblings in the root's list.
  return it == fils.end() || it + 1 == fils.end() ? 0 : *(it + 1);
}

uint32_t TTableAffTreeList::FrerePrecedent(uint32_t ANumero) {
  const TypeTreeNode n = *static_cast<const TypeTreeNode*>(ArticleParNumero(ANumero, 1)->Enregistrement());
  const std::vector<uint32_t> fils = NumerosFils(n.NumeroPere);
  const auto it = std::find(fils.begin(), fils.end(), ANumero);
  return it == fils.end() || it == fils.begin() ? 0 : *(it - 1);
}

// Gives 0 both for a first-level node and for an unknown number; loops that climb towards the root
// stop on either.
uint32_t TTableAffTreeList::GetNumeroPere(uint32_t ANumero) {
  TypeTreeNode n;
  return LireNoeud(ANumero, n) ? n.NumeroPere : 0;
}

// A node is not its own descendant, and asking about ancestor 0 answers false because the climb
// stops there. The visited set ends the climb if parent links form a loop.
bool TTableAffTreeList::EstDescendantDe(uint32_t ANumero, uint32_t AAncetre) {
  std::unordered_set<uint32_t> vus;
  for (uint32_t p = GetNumeroPere(ANumero); p != 0 && vus.insert(p).second; p = GetNumeroPere(p))
    if (p == AAncetre) return true;
  return false;
}

// ---- Expanding -------------------------------------------------------------------------------------

bool TTableAffTreeList::PeutBasculer(uint32_t ANumero, const TypeTreeNode& ANode) {
  // A node without children has nothing to toggle, unless HasChildren announces some that are
  // still to be loaded.
  if (ANode.NumerosFils.empty() && !ANode.HasChildren) return false;
  bool accepte = true;
  // The handler is chosen by the node's present state, not by the state requested. Without a
  // handler the toggle is accepted.
  const TProcAcceptNodeEvent& e = ANode.EstDeploye ? OnCollapsing : OnExpanding;
  if (e) e(ANumero, ANode, accepte);
  return accepte;
}

bool TTableAffTreeList::BasculerDeploiement(uint32_t ANumero, bool ADeploye) {
  TypeTreeNode n;
  if (!LireNoeud(ANumero, n) || !PeutBasculer(ANumero, n)) return false;
  // Children announced but not loaded: the expanding handler may have added them.
  if (n.HasChildren && n.NumerosFils.empty() && OnExpanding) {
    // The fresh copy carries the children the handler has just added; storing the old one would
    // erase them from the list. If none were added, the node stays as it is.
    if (!LireNoeud(ANumero, n) || n.NumerosFils.empty()) return false;
  }
  n.EstDeploye = ADeploye;
  Stocker(ANumero, n);
  // Each toggle refreshes visibility on its own. For many nodes, a surrounding DebutMiseAJour and
  // FinMiseAJour reduces this to one refresh.
  Actualiser(actVisibilite);
  return true;
}

void TTableAffTreeList::Deployer(uint32_t ANumero, bool ARecursif) {
  std::unordered_set<uint32_t> vus;
  BasculerSousArbre(ANumero, true, ARecursif, vus);
}

void TTableAffTreeList::Replier(uint32_t ANumero, bool ARecursif) {
  std::unordered_set<uint32_t> vus;
  BasculerSousArbre(ANumero, false, ARecursif, vus);
}

void TTableAffTreeList::BasculerSousArbre(uint32_t ANumero, bool ADeploye, bool ARecursif,
                                          std::unordered_set<uint32_t>& AVus) {
  // A leaf or a refused node returns false and ends that branch, so nothing below a refusal is
  // toggled.
  if (!AVus.insert(ANumero).second || !BasculerDeploiement(ANumero, ADeploye) || !ARecursif) return;
  // The list is read after the toggle, so children loaded by the expanding handler are included.
  for (uint32_t f : NumerosFils(ANumero)) BasculerSousArbre(f, ADeploye, true, AVus);
}

// Expands the collapsed ancestors from the nearest upwards. A refusal stops the climb, and the
// ancestors expanded before it stay expanded.
void TTableAffTreeList::RendreVisible(uint32_t ANumero) {
  TypeTreeNode n;
  if (!LireNoeud(ANumero, n) || n.Visible) return;
  std::unordered_set<uint32_t> vus;
  for (uint32_t p = n.NumeroPere; p != 0 && vus.insert(p).second; p = GetNumeroPere(p)) {
    TypeTreeNode pere;
    if (!LireNoeud(p, pere)) return;
    if (!pere.EstDeploye && !BasculerDeploiement(p, true)) return;
  }
}

bool TTableAffTreeList::ToutBasculer(bool ADeploye) {
  for (uint32_t n : NumerosArticles()) (void)BasculerDeploiement(n, ADeploye);
  return true;
}

// True only if at least one node has loaded children and each such node is expanded; a flat or
// empty tree answers false. Children merely announced by HasChildren do not count.
bool TTableAffTreeList::ToutDeploye() {
  bool avecFils = false;
  for (uint32_t n : NumerosArticles()) {
    const auto* e = static_cast<const TypeTreeNode*>(EnregistrementParNumero(n));
    if (!e || e->NumerosFils.empty()) continue;
    avecFils = true;
    if (!e->EstDeploye) return false;
  }
  return avecFils;
}

// ---- Checks ----------------------------------------------------------------------------------------

void TTableAffTreeList::CascadeActivation(uint32_t ANumero, bool AValeur) {
  std::unordered_set<uint32_t> vus;
  CascadeActivation(ANumero, AValeur, vus);
}

// Recomputes Enabled for the descendants of ANumero, not for ANumero itself. Each child is stored
// before the recursion reads it as a parent, so a disabled node disables everything below it.
void TTableAffTreeList::CascadeActivation(uint32_t ANumero, bool AValeur, std::unordered_set<uint32_t>& AVus) {
  TypeTreeNode x;
  if (!AVus.insert(ANumero).second || !LireNoeud(ANumero, x)) return;
  for (uint32_t f : x.NumerosFils) {
    TypeTreeNode c;
    if (!LireNoeud(f, c)) continue;
    // A parent without a check passes on its own Enabled; one with a check must also be checked.
    // An enabled but unchecked parent therefore disables its children even when AValeur is true.
    const bool actif = x.CheckType != ncNone ? x.Checked && x.Enabled && AValeur : x.Enabled && AValeur;
    c.Enabled = actif && !c.LockEnableCheck;
    Stocker(f, c);
    CascadeActivation(f, AValeur, AVus);
  }
}

// Sets one check, then restores the rules around it in a fixed order: enabling below, radio
// siblings, group, children, ancestors. The node is stored first because the later steps read
// siblings and children from the table. Nodes without a check or with LockEnableCheck are left
// untouched.
void TTableAffTreeList::CocherNoeud(uint32_t ANumero, bool AChecked, TypeCheckContext AContext) {
  TypeTreeNode n;
  if (!LireNoeud(ANumero, n) || n.CheckType == ncNone || n.LockEnableCheck) return;
  // Kept because the radio rule needs the former state after the new one has been stored.
  const bool avant = n.Checked;
  n.Checked = AChecked;
  StockerAvecEvenement(ANumero, n, AContext);
  if (n.CheckCtrls.Contient(ccDisableCascade)) CascadeActivation(ANumero, AChecked);

  if (n.CheckType == ncRadio) {
    std::vector<uint32_t> coches;
    uint32_t premierRadio = 0;
    // A radio group is formed by the radio nodes under one parent, whatever their GroupIndex.
    for (uint32_t f : NumerosFils(n.NumeroPere)) {
      TypeTreeNode s;
      if (!LireNoeud(f, s) || s.CheckType != ncRadio) continue;
      if (premierRadio == 0) premierRadio = f;
      if (s.Checked) coches.push_back(f);
    }
    if (coches.empty()) {
      // The checked radio of a group cannot be unchecked directly.
      const uint32_t cible = avant ? ANumero : premierRadio;
      TypeTreeNode s;
      if (cible != 0 && LireNoeud(cible, s)) {
        s.Checked = true;
        StockerAvecEvenement(cible, s, ccConstraints);
      }
    } else if (coches.size() > 1) {
      for (size_t i = 0; i < coches.size(); ++i) {
        const uint32_t f = coches[i];
        // Picks the one radio that stays checked: the node just checked, or else the first in the
        // list. With 4 checked and 6 being checked, both are found and 4 is unchecked.
        if (AChecked ? f == ANumero : i == 0) continue;
        TypeTreeNode s;
        if (!LireNoeud(f, s)) continue;
        s.Checked = false;
        StockerAvecEvenement(f, s, ccConstraints);
        if (s.CheckCtrls.Contient(ccDisableCascade)) CascadeActivation(f, false);
      }
    }
    // Radios stop here: the group, child and ancestor rules below do not apply to them.
    return;
  }

  // A GroupIndex of 0 or more asks that one member stay checked. If 9 is unchecked while 7, first
  // in the same group, is unchecked too, 7 is checked. The nested call passes true, so it does not
  // enter this branch again.
  if (!AChecked && n.GroupIndex >= 0) {
    uint32_t premier = 0;
    bool resteCoche = false;
    for (uint32_t f : NumerosFils(n.NumeroPere)) {
      TypeTreeNode s;
      if (!LireNoeud(f, s) || s.GroupIndex != n.GroupIndex) continue;
      if (premier == 0) premier = f;
      if (s.Checked) resteCoche = true;
    }
    if (!resteCoche && premier != 0) CocherNoeud(premier, true, ccConstraints);
  }

  if (AContext == ccUserAction && n.CheckCtrls.Contient(ccCheckedLink)) {
    // Each node of the subtree once, even when a caller wrote a child list that loops.
    const bool premier = FDescenteCoches.empty();
    // Clears the set when the block is left, even by an exception; a number left behind would make
    // the next descent skip that node and never clear the set.
    struct TFin {
      bool Premier;
      std::unordered_set<uint32_t>& S;
      ~TFin() {
        if (Premier) S.clear();
      }
    } fin{premier, FDescenteCoches};
    FDescenteCoches.insert(ANumero);
    for (uint32_t f : n.NumerosFils) {
      TypeTreeNode c;
      if (!FDescenteCoches.insert(f).second) continue;
      // The context stays ccUserAction so that the descent goes on below the child. A child
      // without a check returns at once, and its subtree is not reached.
      if (LireNoeud(f, c) && !c.LockEnableCheck) CocherNoeud(f, AChecked, ccUserAction);
    }
  }

  TypeTreeNode pere;
  if (n.NumeroPere == 0 || !LireNoeud(n.NumeroPere, pere) || !pere.CheckCtrls.Contient(ccCheckedLink)) return;
  std::unordered_set<uint32_t> vus;
  // Each ancestor is checked when at least one of its check or toggle children is. Unchecking one
  // of two checked children changes nothing above; unchecking the second unchecks the parent.
  for (uint32_t a = n.NumeroPere; a != 0 && vus.insert(a).second;) {
    TypeTreeNode anc;
    if (!LireNoeud(a, anc)) break;
    bool unCoche = false;
    for (uint32_t f : anc.NumerosFils) {
      TypeTreeNode c;
      if (LireNoeud(f, c) && (c.CheckType == ncCheck || c.CheckType == ncToggle) && c.Checked) {
        unCoche = true;
        break;
      }
    }
    // Written only on a real change, so OnChecked is not raised for ancestors that already have
    // the right state.
    if (unCoche != anc.Checked) {
      anc.Checked = unCoche;
      StockerAvecEvenement(a, anc, ccConstraints);
      if (anc.CheckCtrls.Contient(ccDisableCascade)) CascadeActivation(a, unCoche);
    }
    a = anc.NumeroPere;
  }
}

void TTableAffTreeList::ActiverNoeud(uint32_t ANumero, bool AActif) {
  TypeTreeNode n;
  if (!LireNoeud(ANumero, n)) return;
  n.Enabled = AActif;
  // Enabling also lifts the lock, without which CocherNoeud would go on ignoring the node.
  // Disabling does not set it.
  if (AActif) n.LockEnableCheck = false;
  Stocker(ANumero, n);
}

// ---- Moves -----------------------------------------------------------------------------------------

bool TTableAffTreeList::DeplacerNoeud(uint32_t AOrigine, uint32_t ADestination, TypeDropKind AGenre) {
  TypeTreeNode origine, destination;
  if (!LireNoeud(AOrigine, origine) || !LireNoeud(ADestination, destination)) return false;
  // A node put under itself would leave the tree: its subtree would hang in no child list.
  if (AOrigine == ADestination || EstDescendantDe(ADestination, AOrigine)) return false;
  const uint32_t ancienPere = origine.NumeroPere;
  if (AGenre == dkInside) {
    Detacher(AOrigine, ancienPere);
    // The destination may be the old parent, whose list Detacher has just changed. The earlier
    // copy still names the node, and adding to it would list the node twice.
    if (!LireNoeud(ADestination, destination)) return false;
    auto& fils = destination.NumerosFils;
    if (destination.IndexDropIn == idiInsertFirst)
      fils.insert(fils.begin(), AOrigine);
    else
      fils.push_back(AOrigine);
    // Detacher may have run a handler that changed the node, so a fresh copy is taken before
    // writing.
    if (!LireNoeud(AOrigine, origine)) return false;
    origine.Level = destination.Level + 1;
    origine.NumeroPere = ADestination;
    Stocker(ADestination, destination);
    Stocker(AOrigine, origine);
    (void)BasculerDeploiement(ADestination, true);
  } else {
    const uint32_t pereDest = destination.NumeroPere;
    TypeTreeNode pere;
    if (!LirePere(pereDest, pere)) return false;
    auto& fils = pere.NumerosFils;
    const auto itDest = std::find(fils.begin(), fils.end(), ADestination);
    if (itDest == fils.end()) return false;
    // Taken before anything is removed. Among siblings the node takes the rank the destination
    // had: in 1, 2, 3, moving 1 onto 3 gives i = 2 and 2, 3, 1, while moving 3 onto 1 gives 3, 1,
    // 2.
    const size_t i = size_t(itDest - fils.begin());
    if (ancienPere == pereDest) {
      fils.erase(std::find(fils.begin(), fils.end(), AOrigine));
      fils.insert(fils.begin() + std::ptrdiff_t(std::min(i, fils.size())), AOrigine);
      EcrirePere(pereDest, pere);
    } else {
      // dkUp places the node before the destination, other kinds after it. With 7, 8 and
      // destination 7, i is 0, so node 4 gives 4, 7, 8 or 7, 4, 8.
      fils.insert(fils.begin() + std::ptrdiff_t(AGenre == dkUp ? i : i + 1), AOrigine);
      EcrirePere(pereDest, pere);
      // The two parents differ in this branch and Detacher reads its own copy, so removing the
      // node from the old list does not overwrite the new one.
      Detacher(AOrigine, ancienPere);
      if (!LireNoeud(AOrigine, origine)) return false;
      origine.NumeroPere = pereDest;
      origine.Level = destination.Level;
      Stocker(AOrigine, origine);
    }
  }
  // Only the moved node received its new Level above; the numbering brings its whole subtree to
  // the right levels and order.
  Actualiser(actNumeroter | actVisibilite);
  return true;
}

bool TTableAffTreeList::MonterDescendre(uint32_t ANumero, int32_t ASens) {
  TypeTreeNode n, pere;
  if (!LireNoeud(ANumero, n) || !LirePere(n.NumeroPere, pere)) return false;
  auto& fils = pere.NumerosFils;
  const auto it = std::find(fils.begin(), fils.end(), ANumero);
  bool bouge = false;
  if (it != fils.end()) {
    // 1 moves the node down one place and -1 up one place. At the end of the list, or for another
    // value, nothing moves and the result is false.
    if (ASens == 1 && it + 1 != fils.end()) {
      std::iter_swap(it, it + 1);
      bouge = true;
    } else if (ASens == -1 && it != fils.begin()) {
      std::iter_swap(it, it - 1);
      bouge = true;
    }
  }
  EcrirePere(n.NumeroPere, pere);
  // The swap only changes the child list; the numbering turns it into ChampTri values, which move
  // the whole subtree with the node.
  Actualiser(actNumeroter);
  return bouge;
}

void TTableAffTreeList::PeutMonterDescendre(uint32_t ANumero, bool& ABas, bool& AHaut) {
  ABas = AHaut = false;
  const int32_t i = IndiceDansPere(ANumero);
  if (i < 0) return;
  // With three children, index 0 allows only down (1 < 3) and index 2 only up (3 < 3 fails).
  AHaut = i > 0;
  ABas = i + 1 < int32_t(NumerosFils(GetNumeroPere(ANumero)).size());
}

void TTableAffTreeList::CustomSortNode(uint32_t ANumero, bool ARafraichir) {
  TypeTreeNode n;
  if (!LirePere(ANumero, n)) return;
  if (ANumero == 0 || !n.NumerosFils.empty()) {
    std::vector<std::pair<int32_t, uint32_t>> cles;
    for (uint32_t f : n.NumerosFils) {
      TypeTreeNode c;
      // A child that cannot be read gets the key -1, which puts it ahead of those with an index of
      // 0 or more instead of dropping it from the list.
      cles.emplace_back(LireNoeud(f, c) ? c.CustomSortIndex : -1, f);
    }
    // Stable, so children with equal keys keep their present order. Only direct children are
    // sorted, not the levels below.
    std::stable_sort(cles.begin(), cles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < cles.size(); ++i) n.NumerosFils[i] = cles[i].second;
    Stocker(ANumero, n);
  }
  // Without ARafraichir the new order stays in the child list until a later numbering, which lets
  // a caller sort several nodes before refreshing once.
  if (ARafraichir) Actualiser(actNumeroter);
}

// ---- Row provider answers --------------------------------------------------------------------------

bool TTableAffTreeList::InfoCumulNoeud(uint32_t ANumero, xi::TypeInfoCumul& AInfo) {
  TypeTreeNode n;
  if (!LireNoeud(ANumero, n)) return false;
  // Level is the stored value from the last numbering, while the depth is counted afresh from the
  // parent links. A first-level node gives 1 and 2.
  AInfo = xi::TypeInfoCumul::CreateLevel(n.EstDeploye, n.Level, Profondeur(ANumero), xi::dcLigneCustom);
  AInfo.AvecCouleurs = false;
  AInfo.NumeroArticle = ANumero;
  return true;
}

std::vector<uint32_t> TTableAffTreeList::FilsPourListe(uint32_t ANumero, bool ASeulementDirects) {
  TypeTreeNode n;
  if (!LirePere(ANumero, n)) return {};
  // The single 0 is a placeholder for children announced but not loaded. No node has that number,
  // so a caller must not treat it as one.
  if (n.NumerosFils.empty()) return n.HasChildren ? std::vector<uint32_t>{0} : std::vector<uint32_t>{};
  if (ASeulementDirects) return n.NumerosFils;
  std::vector<uint32_t> r;
  std::unordered_set<uint32_t> vus;
  // Lists the whole subtree in display order, each node followed by its descendants. The visited
  // set ends the recursion on a looping list, and numbers without a record are left out.
  auto parcourir = [&](auto& soi, const std::vector<uint32_t>& fils) -> void {
    for (uint32_t f : fils) {
      TypeTreeNode c;
      if (!vus.insert(f).second || !LireNoeud(f, c)) continue;
      r.push_back(f);
      soi(soi, c.NumerosFils);
    }
  };
  parcourir(parcourir, n.NumerosFils);
  return r;
}

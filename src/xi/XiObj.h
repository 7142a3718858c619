#pragma once
// The in-memory table: records of one described type held as numbered articles, observers (hooks)
// that may veto and follow every change, sorted indexes over record fields, and nested
// transactions undone level by level.
//
// Article numbers start after the table's base and are reused after deletion; 0 means none. A veto
// is reported by the operation's answer and by CodeResultat, never by an exception.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "ipc/InfoType.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"
#include "xi/AllocateurObjets.h"
#include "xi/BTree.h"
#include "xi/ChampsRTTI.h"
#include "xi/CollectionTransactionnelle.h"

RESOURCESTRING(XiObj_RS_ArticleInexistant, "Article inexistant");
RESOURCESTRING(XiObj_RS_ErreurTri, "Erreur de tri !");
RESOURCESTRING(XiObj_RS_ErreurTriMode, "Erreur de tri (mode indexation) !");
RESOURCESTRING(XiObj_RS_ErreurTriDoublon, "Erreur de tri (doublon) !");
RESOURCESTRING(XiObj_RS_ErreurTriNumeros, "Erreur de tri (numéros articles sur tri non unique)");
RESOURCESTRING(XiObj_RS_ChampFiltreInvalide_S, "Le champ de filtre \"%s\" n'est pas un champ booléen de l'article");

namespace xi {

class TCustomXi;
class THookXi;

// Outcome of the last insertion, modification or deletion.
enum TypeCodeResultat : int32_t {
  crInsertionReussie = 1,
  crReussi = 0,              // modification done, deletion accepted
  crInsertionRefusee = -2,   // vetoed by a hook
  crSuppressionInexistant = -3,
  crModificationInexistant = -4,
  crModificationRefusee = -5,
  crSuppressionRefusee = -6,  // vetoed by a hook: nothing deleted
};

// Header of every article; the record follows at kOffsetEnregistrement.
struct TArticleXi_ {
  int32_t Marque;  // transaction mark; -1 once released
  uint32_t Numero;
  TArticleXi_* ArticleSauve;  // in a backup copy: the live article it saves
  void* Enregistrement() { return reinterpret_cast<char*>(this) + kOffsetEnregistrement; }
  const void* Enregistrement() const { return reinterpret_cast<const char*>(this) + kOffsetEnregistrement; }
  static constexpr int32_t kOffsetEnregistrement = 16;
};

class EExceptionArticleInexistant : public Exception {
 public:
  EExceptionArticleInexistant(TCustomXi* ATable, uint32_t ANumero);
  const char* ClassName() const noexcept override { return "EExceptionArticleInexistant"; }
  TCustomXi* Table;
  uint32_t Numero;
};

// What a hook saves when a transaction begins and gets back at its end.
class TEtatTransactionHook {
 public:
  virtual ~TEtatTransactionHook() = default;
};

class THookXi : public TObjetInterfacable {
 public:
  explicit THookXi(TCustomXi* ATable) : TObjetInterfacable(false), Table(ATable) {}
  virtual bool AutoriserInsertion(uint32_t ANumero, const void* AEnregistrement) { return true; }
  virtual void ApresInsertion(uint32_t ANumero) {}
  virtual bool AutoriserModification(uint32_t ANumero, const void* AAncien, const void* ANouveau) { return true; }
  virtual void ApresModification(uint32_t ANumero) {}
  virtual bool AutoriserSuppression(std::span<const uint32_t> ANumeros) { return true; }
  virtual void AvantSuppression(std::span<const uint32_t> ANumeros) {}
  virtual void ApresSuppression(std::span<const uint32_t> ANumeros) {}
  virtual void AvantToutSupprimer() {}
  virtual std::unique_ptr<TEtatTransactionHook> DebutTransaction() { return nullptr; }
  virtual void AnnulerTransaction(TEtatTransactionHook* AEtat) {}
  virtual void ValiderTransaction(TEtatTransactionHook* AEtat) {}
  virtual bool DedoublonnerCle(void* AEnregistrement) { return false; }
  // Indexes follow a change before the other hooks hear of it, so that an observer that reads an
  // index after a change (the list) sees it up to date.
  bool EstIndex() const { return FEstIndex; }
  TCustomXi* const Table;

 protected:
  // Set by the indexes' base class: every change reads it, without a virtual call.
  bool FEstIndex = false;
};

enum TypeModeIndexation : uint8_t { modeNonIndexe = 0, modeUnique = 1, modeNonUnique = 2 };
using TModeIndexation = std::function<TypeModeIndexation(const void* AEnregistrement)>;

// A B-tree set whose change counter lets walks and caches notice structural changes.
class TListeTrieeParNumeros : public BTreeSet {
 public:
  using BTreeSet::BTreeSet;
  uint32_t Version = 0;

 protected:
  void BeforeChange() override { ++Version; }
};

class TIndexXi : public THookXi {
 public:
  explicit TIndexXi(TCustomXi* ATable) : THookXi(ATable) { FEstIndex = true; }
  // A walk: ARang = 1 and the first article (0 when empty).
  virtual uint32_t Premier(int32_t& ARang, LeafNodeRef& ACurseur, uint32_t& AVersion, uint32_t& ANumero) = 0;
  virtual uint32_t Suivant(int32_t& ARang, LeafNodeRef& ACurseur, uint32_t& AVersion, uint32_t& ANumero) = 0;
  virtual uint32_t NumeroParRang(int32_t ARang) = 0;
  virtual int32_t RangDeNumero(uint32_t ANumero) = 0;
  virtual std::vector<uint32_t> Numeros() = 0;
  virtual int32_t Nombre() = 0;
  virtual std::string ToString() const { return ClassName(); }
};

// Articles in number order, derived from the table's numbering.
class TIndexCreation_ : public TIndexXi {
 public:
  using TIndexXi::TIndexXi;
  uint32_t Premier(int32_t& ARang, LeafNodeRef& ACurseur, uint32_t& AVersion, uint32_t& ANumero) override;
  uint32_t Suivant(int32_t& ARang, LeafNodeRef& ACurseur, uint32_t& AVersion, uint32_t& ANumero) override;
  uint32_t NumeroParRang(int32_t ARang) override;
  int32_t RangDeNumero(uint32_t ANumero) override;
  std::vector<uint32_t> Numeros() override;
  int32_t Nombre() override;
};

// A sorted index: the numbers of the articles it holds, ordered by key fields, then unique before
// non-unique, then by number.
class TIndexComparaison_ : public TIndexXi {
 public:
  TIndexComparaison_(TCustomXi* ATable, std::unique_ptr<TComparateurChamps> AComparateur, TModeIndexation AMode,
                     bool AModeConstant);
  uint32_t Premier(int32_t& ARang, LeafNodeRef& ACurseur, uint32_t& AVersion, uint32_t& ANumero) override;
  uint32_t Suivant(int32_t& ARang, LeafNodeRef& ACurseur, uint32_t& AVersion, uint32_t& ANumero) override;
  uint32_t NumeroParRang(int32_t ARang) override;
  int32_t RangDeNumero(uint32_t ANumero) override;
  std::vector<uint32_t> Numeros() override;
  int32_t Nombre() override;
  std::string ToString() const override;

  // Key queries (ACle: a record holding the key values; ANbChamps 0 = every key field).
  bool ChercherPremier(const void* ACle, int32_t ANbChamps, LeafNodeRef& ACurseur);
  int32_t CompterPourCle(const void* ACle, int32_t ANbChamps, LeafNodeRef& ACurseur);
  std::vector<uint32_t> NumerosPourCle(const void* ACle, int32_t ANbChamps);
  uint32_t PremierNumeroPourCle(const void* ACle, int32_t ANbChamps);
  std::vector<uint32_t> NumerosDansOrdre(std::span<const uint32_t> ANumeros, bool ASansDoublons);
  void VerifierIndex();

  bool AutoriserInsertion(uint32_t ANumero, const void* AEnregistrement) override;
  void ApresInsertion(uint32_t ANumero) override;
  bool AutoriserModification(uint32_t ANumero, const void* AAncien, const void* ANouveau) override;
  void ApresModification(uint32_t ANumero) override;
  void AvantSuppression(std::span<const uint32_t> ANumeros) override;
  void AvantToutSupprimer() override;
  std::unique_ptr<TEtatTransactionHook> DebutTransaction() override;
  void AnnulerTransaction(TEtatTransactionHook* AEtat) override;
  void ValiderTransaction(TEtatTransactionHook* AEtat) override;
  bool DedoublonnerCle(void* AEnregistrement) override;

  const TComparateurChamps& Comparateur() const { return *FComparateur; }
  const std::vector<xi::TInfoChamp*>& Champs() const { return FChamps; }
  TypeModeIndexation Mode(const void* AEnregistrement) const {
    return FModeConstant ? FModeFixe : FModeIndexation(AEnregistrement);
  }
  uint32_t Version() const { return Ensemble.Version; }

 private:
  static int32_t ComparerNumeros(void* AContexte, uint32_t A, uint32_t B);
  static uint32_t CleDeNumero(void* AContexte, uint32_t ANumero);
  // The first key of a record as a number, where the set keeps it beside each article.
  uint32_t CleDe(const void* AEnregistrement) const { return FCle ? FCle.Lire(AEnregistrement) : 0; }
  int32_t Ordre(uint32_t A, const void* ra, TypeModeIndexation ma, uint32_t B, const void* rb,
                TypeModeIndexation mb) const;
  // The same without taking two equal numbers for one article (probes with a record that is not the
  // stored one).
  int32_t OrdreCles(uint32_t A, const void* ra, TypeModeIndexation ma, uint32_t B, const void* rb,
                    TypeModeIndexation mb) const;
  // AStocke: AEnregistrement is the article's own record, so the article itself compares equal
  // without being read. ACle: the record's first key (CleDe), read once by the caller.
  LeafNodeRef Position(uint32_t ANumero, const void* AEnregistrement, uint32_t ACle, TypeModeIndexation AMode,
                       bool AStocke = false) const;
  bool DoublonUnique(uint32_t ANumero, const void* AEnregistrement, uint32_t ACle, LeafNodeRef& APosition) const;
  void Indexer(uint32_t ANumero);
  // Places the pending articles (one sort for all of them); every read starts with it. With the
  // option that checks the indexes, every read checks the whole index first (before and after the
  // placement when articles were pending): a key written through an article behind the index's
  // back is reported at the next read, not only at the next change.
  void ViderAttente() {
    if (!EnAttente.IsEmpty())
      PlacerEnAttente();
    else if (*FVerifierIndexes)
      VerifierIndex();
  }
  void PlacerEnAttente();

  std::unique_ptr<TComparateurChamps> FComparateur;
  std::vector<xi::TInfoChamp*> FChamps;
  TModeIndexation FModeIndexation;
  // A mode that is the same for every article is not asked per article.
  bool FModeConstant = false;
  TypeModeIndexation FModeFixe = modeNonIndexe;
  // The option that checks the whole index after each change, read at each change through its
  // address (it may change at run time).
  const bool* FVerifierIndexes = nullptr;
  // Where the first key field allows it, the set keeps that key beside each article number: most
  // comparisons then read the nodes only, not the articles.
  TCleEntiere FCle;
  TListeTrieeParNumeros Ensemble;
  // Between an Autoriser... call and its Apres... call.
  TypeModeIndexation ModeEnAttente = modeNonIndexe;
  uint8_t EtatAncien = 0;  // 0 nothing moves, 1 pending, 2 not indexed, 3 in the set
  uint32_t NumeroPosition = 0;
  uint32_t VersionPosition = 0;
  LeafNodeRef PositionInsertion;
  uint32_t ClePosition = 0;  // the inserted record's key, read once
  // The last place found by RangDeNumero: consecutive articles are answered without a search.
  struct {
    int32_t Rang = 0;
    LeafNodeRef Position;
    uint32_t Numero = 0;
    uint32_t Version = 0;
  } FCacheRang;
  // Articles indexed as non-unique, added or re-keyed since the last read, in number order: bulk
  // changes cost one sort instead of one search each.
  BTreeSet EnAttente;
};

// A walk over an index, from its start or from a key.
struct TParcoursArticlesXi {
  uint8_t Etat = 0;  // 0 not started, 1 running, 2 finished
  LeafNodeRef Curseur;
  uint32_t Version = 0;
  int32_t Rang = 0;
  uint32_t Courant = 0;
  TIndexXi* IndexParcouru = nullptr;
  TCustomXi* Table = nullptr;

  void Commencer(TIndexComparaison_* AIndex, const void* ACle, int32_t ANbChamps);
  void CommencerTout(TIndexXi* AIndex);
  bool Suivant();
  bool CleCorrespond(const void* ACle, int32_t ANbChamps) const;
  void Fin() {
    Courant = 0;
    Etat = 2;
  }
};

struct TInfosTransaction;

class TCustomXi : public TObjetInterfacable {
 public:
  explicit TCustomXi(const TInfoType* ATypeEnregistrement);
  ~TCustomXi() override;

  // Inserts a copy of the record; its number, or 0 when a hook vetoed it.
  [[nodiscard]] uint32_t ArticlePasseFiltres(const void* AEnregistrement);
  [[nodiscard]] virtual bool Modifier(uint32_t ANumero, const void* AEnregistrement);
  // False when a number is not live (nothing deleted, crSuppressionInexistant) or when a hook
  // vetoed (nothing deleted, crSuppressionRefusee). A number named twice is deleted once.
  virtual bool Supprimer(std::span<const uint32_t> ANumeros);
  bool Supprimer(std::initializer_list<uint32_t> ANumeros) {
    return Supprimer(std::span<const uint32_t>(ANumeros.begin(), ANumeros.size()));
  }
  virtual void ToutSupprimer();
  // Copies the record; for an absent number, the empty record and False.
  bool LireArticle(uint32_t ANumero, void* AEnregistrement) const;
  // Mode 0: nil; 1: raises EExceptionArticleInexistant; 2 or 3: the default article.
  TArticleXi_* ArticleParNumero(uint32_t ANumero, uint8_t AMode);
  const void* EnregistrementParNumero(uint32_t ANumero) const;
  uint32_t NumeroDeEnregistrement(const void* AEnregistrement) const;
  bool ArticleExiste(uint32_t ANumero) const;
  uint32_t NumeroSuivant() const {
    return (NbLibres() == 0 ? FNbArticles + 1 : FNumerosLibres->FindNThElement(1)) + FNumeroBase;
  }
  std::vector<uint32_t> NumerosArticles() const;
  uint32_t NbArticles() const { return FNbArticles; }
  uint32_t NumeroBase() const { return FNumeroBase; }
  virtual bool ValeursValides(const void* AEnregistrement, std::span<xi::TInfoChamp* const> AChamps, int32_t ANombre) const;

  virtual void DebuterTransaction() { ++FTransactionsEnAttente; }
  virtual void ValiderTransaction();
  virtual void AnnulerTransaction();
  bool EnTransaction() const { return FTransactionsEnAttente > 0 || FInfosTransaction != nullptr; }

  // The table owns the hooks registered, and frees them in reverse order. RetirerHook hands the
  // hook back to the caller (nil when it was not registered).
  void AjouterHook(THookXi* AHook);
  void AjouterHook(std::unique_ptr<THookXi> AHook) { AjouterHook(AHook.release()); }
  std::unique_ptr<THookXi> RetirerHook(THookXi* AHook);
  std::vector<THookXi*> Hooks() const;
  THookXi* HookRefus() const { return FHookRefus; }
  int32_t CodeResultat() const { return FCodeResultat; }

  TInfosChamps* InfosChamps();
  // Says what a field's values mean (a date, a time, a duration, a colour); False for an unknown
  // field or one that cannot hold such values.
  bool DefinirNatureChamp(std::string_view ANomChamp, TypeNatureChamp ANature);
  TIndexCreation_* IndexCreation() { return FIndexCreation.get(); }
  const TInfoType* TypeEnregistrement() const { return FType; }
  // A new sorted index registered on the table (which owns it). AChamps: names, "!" in front for
  // descending, "^" behind for a text order ignoring case and accents. ANomChampFiltre: a Boolean
  // field deciding membership ("!" in front: the articles where it is False).
  TIndexComparaison_* CreerIndex(bool AUnique, const std::vector<std::string>& AChamps,
                                 const std::string& ANomChampFiltre = "");
  TIndexComparaison_* CreerIndexAvecMode(TModeIndexation AMode, const std::vector<std::string>& AChamps);
  void AjouterFiltreChampBool(const std::string& ANomChampFiltre, bool AUnique, TModeIndexation& AMode,
                              bool& AModeConstant);

  // Scratch records.
  [[nodiscard]] void* AllouerBuffer(bool AInitialiser = true);
  void LibererBuffer(void* ABuffer, bool AFinaliser = true);
  void CopierEnregistrement(const void* ASource, void* ADestination) const { FType->Copier(ADestination, ASource); }

  // The class name without namespaces ("TTableAffEvenement", "TXiTable<TypeFiche>").
  std::string NomClasse() const;
  // Class-level: the count of a table, 0 for nil.
  static uint32_t NumeroArticleXi(const TCustomXi* ATable) { return ATable ? ATable->FNbArticles : 0; }

 private:
  friend class TIndexCreation_;
  TArticleXi_* ArticleVivant(uint32_t ANumero) const;
  TArticleXi_* CreerArticle() {
    auto* a = static_cast<TArticleXi_*>(FAllocateurArticles->AllouerObjet());
    FType->Construire(a->Enregistrement());
    return a;
  }
  void DetruireArticle(TArticleXi_* AArticle);
  void LibererArticle(TArticleXi_* AArticle, TInfosTransaction* ATransaction);
  // Really begins the levels asked for (DebuterTransaction) at the first change.
  void CommencerTransactionEnAttente() {
    if (FTransactionsEnAttente > 0) OuvrirTransactionEnAttente();
  }
  void OuvrirTransactionEnAttente();
  int32_t Plafond() const { return int32_t(FNbArticles) + NbLibres(); }
  int32_t NbLibres() const { return FNumerosLibres ? FNumerosLibres->Len() : 0; }
  // The set of free numbers, made at the first hole with the transaction levels begun so far.
  BTreeSet& Libres();
  template <class F>
  void PourChaqueHook(F&& AAppel);

  bool HookInscrit(const THookXi* AHook) const;

  uint32_t FNumeroBase = 0;
  // The innermost transaction really begun; it owns the one enclosing it.
  std::unique_ptr<TInfosTransaction> FInfosTransaction;
  const TInfoType* FType;
  std::unique_ptr<TAllocateurRawObjects> FAllocateurArticles;
  std::unique_ptr<TAllocateurRawObjects> FAllocateurBackups;
  std::unique_ptr<TAllocateurParBloc> FAllocateurBuffers;
  uint32_t FNbArticles = 0;
  std::vector<std::unique_ptr<THookXi>> FHooks;
  // The hooks registered that are not indexes: without any, a change is told in one walk.
  int32_t FNbAutresHooks = 0;
  TCollection_Transactionnelle<TArticleXi_*> FArticles;
  // Answered for absent numbers: number 0, an empty record.
  TArticleXi_* FArticleParDefaut = nullptr;
  void* FEnregistrementParDefaut = nullptr;
  // The free positions below the highest article, in a tree: taking the lowest, freeing one and
  // counting those below a position each cost a search, however many there are. None until the
  // first hole: most tables never have one.
  std::unique_ptr<BTreeSet> FNumerosLibres;
  std::unique_ptr<TInfosChamps> FInfosChamps;
  std::unique_ptr<TIndexCreation_> FIndexCreation;
  THookXi* FHookRefus = nullptr;
  int32_t FTransactionsEnAttente = 0;
  int32_t FCodeResultat = 0;
};

// A table of records T (declared with VR_ENREGISTREMENT).
template <class T>
class TXiTable : public TCustomXi {
 public:
  TXiTable() : TCustomXi(InfoType<T>()) {}
  [[nodiscard]] uint32_t Ajouter(const T& E) { return ArticlePasseFiltres(&E); }
  T Lire(uint32_t ANumero) {
    return *static_cast<const T*>(ArticleParNumero(ANumero, 1)->Enregistrement());
  }
  bool Lire(uint32_t ANumero, T& E) const { return LireArticle(ANumero, &E); }
  [[nodiscard]] bool Modifier(uint32_t ANumero, const T& E) { return TCustomXi::Modifier(ANumero, &E); }
  using TCustomXi::Modifier;
};

}  // namespace xi

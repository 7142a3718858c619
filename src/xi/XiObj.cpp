/*
 * Keeps records of one described type in numbered articles, with hooks, nested transactions and
 * ordered indexes. An insertion, a modification or a deletion by number is first put to the hooks,
 * which may refuse it; then a pending transaction is opened, the articles change, and the hooks
 * are told, indexes before the rest. Freed numbers are kept as holes and used again, and the
 * creation-order index computes ranks from those holes. A sorted index is itself a hook: it holds
 * article numbers in a B-tree and puts non-unique insertions aside until a read needs them. Walks
 * step through either kind of index.
 */
#include "xi/XiObj.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <new>
#include <typeinfo>
#include <random>

#include "core/OptionsLibrairies.h"
#include "platform/rtl/Format.h"
#include "xi/MergeSort.h"
#include "xi/TamponEvaluationsDebogueur.h"

namespace xi {

// ---- Articles and errors -------------------------------------------------------------------------

std::string TCustomXi::NomClasse() const {
  int statut = 0;
  // __cxa_demangle returns a malloc'ed buffer or null, hence std::free below; on failure the raw
  // type name is used.
  char* d = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &statut);
  std::string nom = statut == 0 && d ? d : typeid(*this).name();
  std::free(d);
  // Taken out first: the space inside this 23-character marker would otherwise pass for the start
  // of a new name in the loop below.
  for (size_t p; (p = nom.find("(anonymous namespace)::")) != std::string::npos;) nom.erase(p, 23);
  // Namespaces out, template arguments kept: "TXiTable<TypeFiche>".
  std::string r;
  // Where the current name starts in r; a "::" cuts r back to it. For
  // "xi::TXiTable<app::TypeFiche>", "xi" goes at the first "::", the "<" moves debut to 9, then
  // "app" goes, which leaves "TXiTable<TypeFiche>".
  size_t debut = 0;
  for (size_t i = 0; i < nom.size(); ++i) {
    char c = nom[i];
    if (c == ':' && i + 1 < nom.size() && nom[i + 1] == ':') {
      r.erase(debut);
      ++i;
      continue;
    }
    r += c;
    if (c == '<' || c == ',' || c == ' ') debut = r.size();
  }
  return r;
}

EExceptionArticleInexistant::EExceptionArticleInexistant(TCustomXi* ATable, uint32_t ANumero)
    : Exception((OptionsLibrairiesGlobales().debug && ATable ? ATable->NomClasse() + " " : std::string()) +
                LoadResString(XiObj_RS_ArticleInexistant)),
      Table(ATable),
      Numero(ANumero) {}

// One level of transaction that has really been opened. Levels form a chain through Externe, with
// the innermost in FInfosTransaction. A level holds what a rollback restores and what a commit
// releases or hands to the enclosing level.
struct TInfosTransaction {
  // The table's header when the transaction really began.
  std::unique_ptr<TInfosTransaction> Externe;
  // Enclosing begins that were still unopened when this level was opened: two begins followed by a
  // change open one level, with 1 here. Commits count this down before the level itself is
  // committed.
  int32_t TransactionsEnAttente;
  uint32_t NbArticles;
  // What each hook saved, in the order of the hooks registered then.
  std::vector<THookXi*> HooksAuDebut;
  std::vector<std::unique_ptr<TEtatTransactionHook>> Etats;
  // Steps by 4 from level to level: 4, 8, 12. An article carries Marque + 1 when the level created
  // it and Marque + 2 when the level has saved it, so at level 8 the marks 9 and 10 say that no
  // backup is needed.
  int32_t Marque;
  // Backup articles: ArticleSauve leads to the original, and the backup's own mark is the one the
  // original had before.
  std::vector<TArticleXi_*> Sauvegardes;
  std::unordered_set<TArticleXi_*> Crees;
  // Out of the table but still allocated, because a rollback puts their pointers back in
  // FArticles.
  std::vector<TArticleXi_*> Supprimes;
};

namespace {
uint32_t GCompteurNumerotation = 0;

// Header plus the record rounded up to a multiple of 8: a 20-byte record takes 24, so its article
// has 16 + 24 = 40 bytes.
int32_t Taille(const TInfoType* t) {
  return TArticleXi_::kOffsetEnregistrement + int32_t((t->TailleCpp + 7) & ~size_t(7));
}
// The record lies 16 bytes into its article: an article on the record's own boundary (up to 16)
// keeps the record on it.
int32_t Alignement(const TInfoType* t) { return t->AlignementCpp > 8 ? int32_t(t->AlignementCpp) : 8; }
constexpr std::align_val_t kAlignementArticleParDefaut{16};
}  // namespace

// ---- The table -------------------------------------------------------------------------------------

TCustomXi::TCustomXi(const TInfoType* ATypeEnregistrement) : TObjetInterfacable(false), FType(ATypeEnregistrement) {
  assert(FType && FType->Construire && FType->Detruire && FType->Copier);
  assert(FType->AlignementCpp <= 16);
  auto& opt = OptionsLibrairiesGlobales().xi;
  if (opt.decalagenumeros != cDecalageAucun) {
    // The counter is shared between tables and moves by 1000 for each. Without the random part,
    // the first table gets base 11000 and its first article 11001, the next table 12000. From 2^30
    // on it starts again, which keeps bases well inside 32 bits.
    if (GCompteurNumerotation == 0 || GCompteurNumerotation >= (1u << 30)) {
      GCompteurNumerotation = 10000;
      if (opt.decalagenumeros == cDecalageAleatoire) {
        std::random_device rd;
        // Adds 0 to 98 thousands, so the first base lies between 11000 and 109000.
        GCompteurNumerotation += 1000 * (rd() % 99);
      }
    }
    GCompteurNumerotation += 1000;
    FNumeroBase = GCompteurNumerotation;
  }
  // Records that need no destroyer are not visited when released nor when the table ends, and
  // their articles carry no owner slot.
  TAllocateurRawObjects::TProcDetruire detruire = nullptr;
  if (!FType->DestructionTriviale)
    detruire = [](void* AObjet, void* AContexte) {
      auto* a = static_cast<TArticleXi_*>(AObjet);
      static_cast<TCustomXi*>(AContexte)->FType->Detruire(a->Enregistrement());
      a->Marque = -1;
    };
  FAllocateurArticles = std::make_unique<TAllocateurRawObjects>(Taille(FType), 10, detruire, this, Alignement(FType));
  FAllocateurBackups = std::make_unique<TAllocateurRawObjects>(Taille(FType), 5, detruire, this, Alignement(FType));
  FAllocateurBuffers = std::make_unique<TAllocateurParBloc>(int32_t(FType->TailleCpp), 1, Alignement(FType));
  FIndexCreation = std::make_unique<TIndexCreation_>(this);
  // A whole article of its own (header and empty record), outside every allocator: a caller may
  // write through what ArticleParNumero answers without touching any block.
  void* d = ::operator new(size_t(Taille(FType)), kAlignementArticleParDefaut);
  // Zeroed before the record is constructed, so the default article's header reads number 0, which
  // ArticleVivant answers with nullptr.
  std::memset(d, 0, size_t(Taille(FType)));
  FArticleParDefaut = static_cast<TArticleXi_*>(d);
  FType->Construire(FArticleParDefaut->Enregistrement());
  FEnregistrementParDefaut = FArticleParDefaut->Enregistrement();
}

TCustomXi::~TCustomXi() {
  while (FInfosTransaction) {
    // AnnulerTransaction counts off a pending begin before it touches a level, and puts back the
    // begins folded into the level it undoes. Clearing the count on each turn makes the call undo
    // one level.
    FTransactionsEnAttente = 0;
    AnnulerTransaction();
  }
  FIndexCreation.reset();
  // Newest first, each taken out of the list before it is freed.
  while (!FHooks.empty()) {
    std::unique_ptr<THookXi> h = std::move(FHooks.back());
    FHooks.pop_back();
  }
  // The destroyer given to the allocators reads FType through this table, so they are cleared
  // while its members are alive. The default article belongs to no allocator and is destroyed by
  // hand.
  FAllocateurArticles->Clear();
  FAllocateurBackups->Clear();
  FType->Detruire(FArticleParDefaut->Enregistrement());
  ::operator delete(FArticleParDefaut, kAlignementArticleParDefaut);
}

// Indexes are told before the other hooks, so those can read an order that already matches the
// change. The second pass is skipped when no such hook is registered.
template <class F>
void TCustomXi::PourChaqueHook(F&& AAppel) {
  // By position: a hook may register others while it is told.
  for (size_t i = 0; i < FHooks.size(); ++i)
    if (FHooks[i]->EstIndex()) AAppel(FHooks[i].get());
  if (FNbAutresHooks == 0) return;
  for (size_t i = 0; i < FHooks.size(); ++i)
    if (!FHooks[i]->EstIndex()) AAppel(FHooks[i].get());
}

// Positions run from 1 and slots from 0: with base 11000, number 11003 is position 3 in slot 2. A
// number at or under the base, past the highest position or on a freed slot gives nullptr.
TArticleXi_* TCustomXi::ArticleVivant(uint32_t ANumero) const {
  if (ANumero <= FNumeroBase) return nullptr;
  int64_t k = int64_t(ANumero) - FNumeroBase;
  if (k > Plafond() || k > FArticles.Count()) return nullptr;
  return FArticles.Items(int32_t(k - 1));
}

bool TCustomXi::ArticleExiste(uint32_t ANumero) const { return ArticleVivant(ANumero) != nullptr; }

std::vector<uint32_t> TCustomXi::NumerosArticles() const {
  std::vector<uint32_t> r;
  r.reserve(FNbArticles);
  for (int32_t k = 1; k <= Plafond(); ++k)
    if (FArticles.Items(k - 1)) r.push_back(uint32_t(k) + FNumeroBase);
  return r;
}

void TCustomXi::DetruireArticle(TArticleXi_* AArticle) { FAllocateurArticles->DetruireObjet(AArticle); }

// Created when the first hole appears. The set needs as many transaction levels as the table has
// open, or a later Commit or Rollback on it would have no matching InitTrans.
BTreeSet& TCustomXi::Libres() {
  if (!FNumerosLibres) {
    FNumerosLibres = std::make_unique<BTreeSet>();
    for (const TInfosTransaction* t = FInfosTransaction.get(); t; t = t->Externe.get()) FNumerosLibres->InitTrans();
  }
  return *FNumerosLibres;
}

// Needs at least one pending begin. The begins left over move into the new level and
// FTransactionsEnAttente restarts at 0, so later begins nest inside this level.
void TCustomXi::OuvrirTransactionEnAttente() {
  --FTransactionsEnAttente;
  auto t = std::make_unique<TInfosTransaction>();
  t->TransactionsEnAttente = FTransactionsEnAttente;
  t->NbArticles = FNbArticles;
  // A hook and its saved state share the same position in HooksAuDebut and Etats. A hook
  // registered later has no state here and is not told how this level ends.
  t->HooksAuDebut = Hooks();
  for (THookXi* h : t->HooksAuDebut) t->Etats.push_back(h->DebutTransaction());
  if (FNumerosLibres) FNumerosLibres->InitTrans();
  FArticles.InitTrans();
  t->Marque = FInfosTransaction ? FInfosTransaction->Marque + 4 : 4;
  t->Externe = std::move(FInfosTransaction);
  FInfosTransaction = std::move(t);
  FTransactionsEnAttente = 0;
}

// Inserts a copy of the record and returns its number, or 0 when a hook refuses. Hooks are asked
// before the transaction is opened and before an article is made, so a refusal leaves the articles
// as they were and FHookRefus pointing at the hook.
uint32_t TCustomXi::ArticlePasseFiltres(const void* AEnregistrement) {
  FHookRefus = nullptr;
  uint32_t numero = NumeroSuivant();
  for (size_t i = 0; i < FHooks.size(); ++i)
    if (THookXi* h = FHooks[i].get(); !h->AutoriserInsertion(numero, AEnregistrement)) {
      FHookRefus = h;
      FCodeResultat = crInsertionRefusee;
      return 0;
    }
  CommencerTransactionEnAttente();
  // When there are holes, the new article takes the lowest one. It leaves the set after the
  // transaction is opened, so that a rollback brings the hole back.
  if (NbLibres() > 0) {
    const LeafNodeRef premier = FNumerosLibres->FindNThElementNodeRef(1);
    FNumerosLibres->RemoveAtRef(RefValue(premier), premier);
  }
  TArticleXi_* a = CreerArticle();
  if (FInfosTransaction) {
    // Marks the article as created by this level: a rollback destroys it whole, so changes made to
    // it in this level need no backup.
    a->Marque = FInfosTransaction->Marque + 1;
    FInfosTransaction->Crees.insert(a);
  }
  a->Numero = numero;
  FType->Copier(a->Enregistrement(), AEnregistrement);
  int32_t slot = int32_t(numero - FNumeroBase - 1);
  // A slot below the count was freed by an earlier deletion; otherwise the number is one past the
  // end and the list grows.
  if (slot < FArticles.Count())
    (void)FArticles.SetItem(slot, a);
  else
    FArticles.Add(a);
  ++FNbArticles;
  PourChaqueHook([&](THookXi* h) { h->ApresInsertion(numero); });
  FCodeResultat = crInsertionReussie;
  return numero;
}

bool TCustomXi::Modifier(uint32_t ANumero, const void* AEnregistrement) {
  FHookRefus = nullptr;
  TArticleXi_* a = ArticleVivant(ANumero);
  if (!a) {
    FCodeResultat = crModificationInexistant;
    return false;
  }
  for (size_t i = 0; i < FHooks.size(); ++i)
    if (THookXi* h = FHooks[i].get(); !h->AutoriserModification(ANumero, a->Enregistrement(), AEnregistrement)) {
      FHookRefus = h;
      FCodeResultat = crModificationRefusee;
      return false;
    }
  CommencerTransactionEnAttente();
  // The first change in a level saves the old record; later ones see the mark and skip this. At
  // level 8, an article marked 6 was saved by level 4 and is saved again, since each level rolls
  // back to its own start.
  if (TInfosTransaction* t = FInfosTransaction.get(); t && a->Marque != t->Marque + 1 && a->Marque != t->Marque + 2) {
    auto* b = static_cast<TArticleXi_*>(FAllocateurBackups->AllouerObjet());
    FType->Construire(b->Enregistrement());
    // The old mark is copied into the backup before it is replaced: commit and rollback both put
    // it back from there.
    b->Marque = a->Marque;
    b->Numero = a->Numero;
    b->ArticleSauve = a;
    a->Marque = t->Marque + 2;
    t->Sauvegardes.push_back(b);
    FType->Copier(b->Enregistrement(), a->Enregistrement());
  }
  // The new record may be a part of the article itself (a caller's pointer into it).
  if (AEnregistrement != a->Enregistrement()) FType->Copier(a->Enregistrement(), AEnregistrement);
  PourChaqueHook([&](THookXi* h) { h->ApresModification(ANumero); });
  FCodeResultat = crReussi;
  return true;
}

// Outside a transaction the article is destroyed at once. So is one created by level t, after it
// leaves Crees, where a rollback would otherwise destroy it a second time. An older article waits
// in Supprimes, as t may still have to restore it.
void TCustomXi::LibererArticle(TArticleXi_* a, TInfosTransaction* t) {
  if (!t) {
    DetruireArticle(a);
  } else if (a->Marque == t->Marque + 1) {
    t->Crees.erase(a);
    DetruireArticle(a);
  } else {
    t->Supprimes.push_back(a);
  }
}

// Numbers are checked and hooks asked before the first deletion, so one unknown number or one
// refusal leaves the whole list in place. An empty list succeeds without opening a transaction or
// telling the hooks.
bool TCustomXi::Supprimer(std::span<const uint32_t> ANumeros) {
  FCodeResultat = crReussi;
  FHookRefus = nullptr;
  // A number named twice is deleted once.
  std::vector<uint32_t> numeros;
  numeros.reserve(ANumeros.size());
  {
    std::unordered_set<uint32_t> vus;
    for (uint32_t n : ANumeros)
      if (vus.insert(n).second) numeros.push_back(n);
  }
  for (uint32_t n : numeros)
    if (!ArticleVivant(n)) {
      FCodeResultat = crSuppressionInexistant;
      return false;
    }
  if (numeros.empty()) return true;
  std::span<const uint32_t> liste(numeros);
  for (size_t i = 0; i < FHooks.size(); ++i)
    if (THookXi* h = FHooks[i].get(); !h->AutoriserSuppression(liste)) {
      FHookRefus = h;
      FCodeResultat = crSuppressionRefusee;
      return false;
    }
  CommencerTransactionEnAttente();
  // Told while the records can still be read; ApresSuppression follows once the numbers are gone.
  PourChaqueHook([&](THookXi* h) { h->AvantSuppression(liste); });
  for (uint32_t n : numeros) {
    int32_t k = int32_t(n - FNumeroBase);
    TArticleXi_* a = FArticles.Items(k - 1);
    (void)FArticles.SetItem(k - 1, nullptr);
    --FNbArticles;
    // Example: positions 1, 2, 3 and 5 are live and 4 is free. Deleting 5 brings Plafond() to 4,
    // so 5 is not recorded as a hole; hole 4 then equals Plafond() and goes too, which leaves 3 as
    // the highest position.
    if (k == Plafond() + 1) {
      // The highest article: the free positions just below it are no longer holes.
      while (NbLibres() > 0) {
        const LeafNodeRef dernier = FNumerosLibres->FindNThElementNodeRef(FNumerosLibres->Len());
        if (int32_t(RefValue(dernier)) != Plafond()) break;
        FNumerosLibres->RemoveAtRef(RefValue(dernier), dernier);
      }
    } else {
      (void)Libres().Add(uint32_t(k));
    }
    LibererArticle(a, FInfosTransaction.get());
  }
  PourChaqueHook([&](THookXi* h) { h->ApresSuppression(liste); });
  return true;
}

// Hooks are told but not asked, so none can refuse. Inside a transaction, articles older than the
// level are kept for a rollback. With the holes and the list cleared, numbering starts again just
// above the base.
void TCustomXi::ToutSupprimer() {
  CommencerTransactionEnAttente();
  PourChaqueHook([&](THookXi* h) { h->AvantToutSupprimer(); });
  std::vector<TArticleXi_*> vivants;
  for (int32_t k = 1; k <= Plafond(); ++k)
    if (TArticleXi_* a = FArticles.Items(k - 1)) vivants.push_back(a);
  for (TArticleXi_* a : vivants) LibererArticle(a, FInfosTransaction.get());
  if (FNumerosLibres) FNumerosLibres->Clear();
  FArticles.Clear();
  FNbArticles = 0;
}

// An unknown number still fills the output, with the empty default record; the return value tells
// the two cases apart.
bool TCustomXi::LireArticle(uint32_t ANumero, void* AEnregistrement) const {
  TArticleXi_* a = ArticleVivant(ANumero);
  FType->Copier(AEnregistrement, a ? a->Enregistrement() : FEnregistrementParDefaut);
  return a != nullptr;
}

// AMode decides what an unknown number gives: 1 raises, 2 and 3 return the table's shared default
// article, other values return nullptr.
TArticleXi_* TCustomXi::ArticleParNumero(uint32_t ANumero, uint8_t AMode) {
  if (TArticleXi_* a = ArticleVivant(ANumero)) return a;
  if (AMode == 1) throw EExceptionArticleInexistant(this, ANumero);
  if (AMode == 2 || AMode == 3) return FArticleParDefaut;
  return nullptr;
}

const void* TCustomXi::EnregistrementParNumero(uint32_t ANumero) const {
  TArticleXi_* a = ArticleVivant(ANumero);
  return a ? a->Enregistrement() : nullptr;
}

// Steps back over the article header, so the pointer has to be the record inside an article. A
// record from AllouerBuffer has no header in front of it.
uint32_t TCustomXi::NumeroDeEnregistrement(const void* AEnregistrement) const {
  return reinterpret_cast<const TArticleXi_*>(static_cast<const char*>(AEnregistrement) -
                                              TArticleXi_::kOffsetEnregistrement)->Numero;
}

bool TCustomXi::ValeursValides(const void* AEnregistrement, std::span<xi::TInfoChamp* const> AChamps,
                               int32_t ANombre) const {
  // A count of 0 or less means the whole list, and one above the list is cut to it: with 5 fields,
  // 2 checks the first two and 9 checks the five.
  size_t n = AChamps.size();
  if (ANombre > 0 && size_t(ANombre) < n) n = size_t(ANombre);
  for (size_t i = 0; i < n; ++i)
    if (!AChamps[i]->CheckValue(AEnregistrement)) return false;
  return true;
}

void TCustomXi::ValiderTransaction() {
  // A begin that was not opened has changed nothing, so it is merely counted off.
  if (FTransactionsEnAttente > 0) {
    --FTransactionsEnAttente;
    return;
  }
  if (!FInfosTransaction) {
    assert(!"commit without a transaction");
    return;
  }
  // The level also stands for enclosing begins that were folded into it. This commit ends one of
  // them, and the changes stay in the level, where a later rollback can still undo them.
  if (FInfosTransaction->TransactionsEnAttente > 0) {
    --FInfosTransaction->TransactionsEnAttente;
    return;
  }
  std::unique_ptr<TInfosTransaction> t = std::move(FInfosTransaction);
  FInfosTransaction = std::move(t->Externe);
  TInfosTransaction* e = FInfosTransaction.get();
  // Backups are settled before Supprimes and Crees: LibererArticle reads the original's mark,
  // which has to be restored by then, and the original must still exist. A backup passes to the
  // enclosing level if that level neither created nor saved the article; otherwise that level can
  // already undo further back, and the backup is freed.
  for (TArticleXi_* b : t->Sauvegardes) {
    TArticleXi_* a = b->ArticleSauve;
    a->Marque = b->Marque;
    if (e && a->Marque != e->Marque + 1 && a->Marque != e->Marque + 2) {
      e->Sauvegardes.push_back(b);
      a->Marque = e->Marque + 2;
    } else {
      FAllocateurBackups->DetruireObjet(b);
    }
  }
  for (TArticleXi_* a : t->Supprimes) LibererArticle(a, e);
  // The enclosing level takes these over as its own creations. After an outermost commit, -2
  // matches the marks of no level, so a later transaction saves the article before changing it.
  for (TArticleXi_* a : t->Crees) {
    if (e) {
      a->Marque = e->Marque + 1;
      e->Crees.insert(a);
    } else {
      a->Marque = -2;
    }
  }
  if (FNumerosLibres) FNumerosLibres->Commit();
  FArticles.Commit();
  // A hook removed since the level was opened is skipped; HookInscrit compares its pointer without
  // following it.
  for (size_t i = 0; i < t->HooksAuDebut.size(); ++i)
    if (HookInscrit(t->HooksAuDebut[i])) t->HooksAuDebut[i]->ValiderTransaction(t->Etats[i].get());
}

void TCustomXi::AnnulerTransaction() {
  if (FTransactionsEnAttente > 0) {
    --FTransactionsEnAttente;
    return;
  }
  if (!FInfosTransaction) {
    assert(!"rollback without a transaction");
    return;
  }
  std::unique_ptr<TInfosTransaction> t = std::move(FInfosTransaction);
  FInfosTransaction = std::move(t->Externe);
  // Old contents are copied back into the original articles, so pointers to those articles stay
  // valid. Deleted articles need no step of their own: they are still allocated, and
  // FArticles.Rollback puts them back in their slots.
  for (auto it = t->Sauvegardes.rbegin(); it != t->Sauvegardes.rend(); ++it) {
    TArticleXi_* b = *it;
    FType->Copier(b->ArticleSauve->Enregistrement(), b->Enregistrement());
    b->ArticleSauve->Marque = b->Marque;
    FAllocateurBackups->DetruireObjet(b);
  }
  for (TArticleXi_* a : t->Crees) DetruireArticle(a);
  if (FNumerosLibres) FNumerosLibres->Rollback();
  FNbArticles = t->NbArticles;
  // Begins folded into this level become pending again: after two begins, a change and a rollback,
  // the count is 1 and the next change opens a fresh level.
  FTransactionsEnAttente = t->TransactionsEnAttente;
  FArticles.Rollback();
  // Hooks last: they see the table as it was (the list reads it when told of the rollback).
  for (size_t i = 0; i < t->HooksAuDebut.size(); ++i)
    if (HookInscrit(t->HooksAuDebut[i]) && t->HooksAuDebut[i]->EstIndex())
      t->HooksAuDebut[i]->AnnulerTransaction(t->Etats[i].get());
  for (size_t i = 0; i < t->HooksAuDebut.size(); ++i)
    if (HookInscrit(t->HooksAuDebut[i]) && !t->HooksAuDebut[i]->EstIndex())
      t->HooksAuDebut[i]->AnnulerTransaction(t->Etats[i].get());
}

// The table takes ownership of the hook. FNbAutresHooks has to follow additions and removals,
// because PourChaqueHook skips its second pass when it is 0.
void TCustomXi::AjouterHook(THookXi* AHook) {
  FHooks.emplace_back(AHook);
  if (AHook && !AHook->EstIndex()) ++FNbAutresHooks;
}

// Ownership goes back to the caller; nullptr means the hook was not registered.
std::unique_ptr<THookXi> TCustomXi::RetirerHook(THookXi* AHook) {
  auto it = std::find_if(FHooks.begin(), FHooks.end(), [AHook](const auto& h) { return h.get() == AHook; });
  if (it == FHooks.end()) return nullptr;
  std::unique_ptr<THookXi> h = std::move(*it);
  FHooks.erase(it);
  if (!h->EstIndex()) --FNbAutresHooks;
  return h;
}

std::vector<THookXi*> TCustomXi::Hooks() const {
  std::vector<THookXi*> r;
  r.reserve(FHooks.size());
  for (const auto& h : FHooks) r.push_back(h.get());
  return r;
}

bool TCustomXi::HookInscrit(const THookXi* AHook) const {
  return std::any_of(FHooks.begin(), FHooks.end(), [AHook](const auto& h) { return h.get() == AHook; });
}

TInfosChamps* TCustomXi::InfosChamps() {
  if (!FInfosChamps) FInfosChamps = TInfosChamps::CreerInfosChamps(FType);
  return FInfosChamps.get();
}

bool TCustomXi::DefinirNatureChamp(std::string_view ANomChamp, TypeNatureChamp ANature) {
  TInfosChamps* infos = InfosChamps();
  TInfoChamp* champ = infos ? infos->GetInfoChamp(ANomChamp) : nullptr;
  return champ && champ->DefinirNature(ANature);
}

void* TCustomXi::AllouerBuffer(bool AInitialiser) {
  void* b = FAllocateurBuffers->Allouer();
  std::memset(b, 0, size_t(FAllocateurBuffers->TailleElement()));
  FType->Construire(b);
  (void)AInitialiser;  // a constructed record is always an initialised one
  return b;
}

void TCustomXi::LibererBuffer(void* ABuffer, bool AFinaliser) {
  if (!ABuffer) return;
  FType->Detruire(ABuffer);
  (void)AFinaliser;  // a record always holds constructed fields: it is always finalised
  FAllocateurBuffers->Liberer(ABuffer);
}

// Turns a filter field into a function from record to mode. An empty name gives one mode whatever
// the record, and sets AModeConstant. A leading "!" inverts the field: "!Archive" with AUnique
// leaves a record out when Archive is true and makes it unique when Archive is false.
void TCustomXi::AjouterFiltreChampBool(const std::string& ANomChampFiltre, bool AUnique, TModeIndexation& AMode,
                                       bool& AModeConstant) {
  TypeModeIndexation m = AUnique ? modeUnique : modeNonUnique;
  if (ANomChampFiltre.empty()) {
    AMode = [m](const void*) { return m; };
    AModeConstant = true;
    return;
  }
  std::string nom = ANomChampFiltre;
  TypeModeIndexation siFaux = modeNonIndexe, siVrai = m;
  if (nom[0] == '!') {
    nom.erase(0, 1);
    siFaux = m;
    siVrai = modeNonIndexe;
  }
  xi::TInfoChamp* c = InfosChamps() ? InfosChamps()->GetInfoChamp(nom) : nullptr;
  if (!c || !c->EstBooleen())
    throw EExceptionErreurCreationIndex(Format(LoadResString(XiObj_RS_ChampFiltreInvalide_S), {ANomChampFiltre}));
  // The offset is captured by value, so choosing a mode costs one byte read and no field lookup.
  int32_t offset = c->Offset();
  AMode = [offset, siFaux, siVrai](const void* r) {
    return static_cast<const uint8_t*>(r)[offset] ? siVrai : siFaux;
  };
  AModeConstant = false;
}

// The index's constructor registers it with the table, which owns it from then on: the returned
// pointer is not for the caller to delete.
TIndexComparaison_* TCustomXi::CreerIndex(bool AUnique, const std::vector<std::string>& AChamps,
                                          const std::string& ANomChampFiltre) {
  TModeIndexation mode;
  bool constant;
  AjouterFiltreChampBool(ANomChampFiltre, AUnique, mode, constant);
  return new TIndexComparaison_(this, TComparateurChamps::CreerDepuisChamps(AChamps, InfosChamps()), mode, constant);
}

TIndexComparaison_* TCustomXi::CreerIndexAvecMode(TModeIndexation AMode, const std::vector<std::string>& AChamps) {
  return new TIndexComparaison_(this, TComparateurChamps::CreerDepuisChamps(AChamps, InfosChamps()), std::move(AMode),
                                false);
}

// ---- Creation-order index ------------------------------------------------------------------------

uint32_t TIndexCreation_::NumeroParRang(int32_t ARang) {
  const TCustomXi& t = *Table;
  if (ARang <= 0 || uint32_t(ARang) > t.FNbArticles) return 0;
  // The holes below the wanted position: the holes h_i (i from 0) with h_i - i - 1 < ARang.
  const BTreeSet* h = t.FNumerosLibres.get();
  const int32_t trous =
      h ? h->NombreEnTete([ARang](uint32_t AValeur, int32_t i) { return int32_t(AValeur) - i - 1 < ARang; }) : 0;
  return uint32_t(ARang + trous) + t.FNumeroBase;
}

// Inverse of NumeroParRang: with holes 2 and 5, position 4 has one hole below it and gives rank 3.
// An unknown number gives 0.
int32_t TIndexCreation_::RangDeNumero(uint32_t ANumero) {
  const TCustomXi& t = *Table;
  if (!t.ArticleVivant(ANumero)) return 0;
  uint32_t k = ANumero - t.FNumeroBase;
  // The holes below k: the rank of the place k would take, less one.
  const BTreeSet* h = t.FNumerosLibres.get();
  const int32_t trous = h ? h->RankOfRef(h->FindNodeRef(k)) - 1 : 0;
  return int32_t(k) - trous;
}

std::vector<uint32_t> TIndexCreation_::Numeros() { return Table->NumerosArticles(); }
int32_t TIndexCreation_::Nombre() { return int32_t(Table->NbArticles()); }

// The rank alone drives this walk, so the cursor is left empty and the version is a filler.
// Suivant asks for the next rank and gets 0 past the end.
uint32_t TIndexCreation_::Premier(int32_t& ARang, LeafNodeRef& ACurseur, uint32_t& AVersion, uint32_t& ANumero) {
  ARang = 1;
  ACurseur = {};
  AVersion = uint32_t(-1);
  ANumero = NumeroParRang(1);
  return ANumero;
}

uint32_t TIndexCreation_::Suivant(int32_t& ARang, LeafNodeRef&, uint32_t&, uint32_t& ANumero) {
  ANumero = NumeroParRang(++ARang);
  return ANumero;
}

// ---- Sorted index ------------------------------------------------------------------------------

TIndexComparaison_::TIndexComparaison_(TCustomXi* ATable, std::unique_ptr<TComparateurChamps> AComparateur,
                                       TModeIndexation AMode, bool AModeConstant)
    : TIndexXi(ATable),
      FComparateur(std::move(AComparateur)),
      FChamps(FComparateur->GetChamps()),
      FModeIndexation(std::move(AMode)),
      FCle(FComparateur->CleEntiere()),
      Ensemble(32, NodeComparer{&TIndexComparaison_::ComparerNumeros, this},
               FCle ? NodeCle{&TIndexComparaison_::CleDeNumero, this} : NodeCle{}),
      EnAttente(32) {
  FVerifierIndexes = &OptionsLibrairiesGlobales().xi.verifindexes;
  if (AModeConstant) {
    FModeConstant = true;
    // A constant mode function ignores its argument, so it is asked once, with nullptr, and the
    // answer is kept.
    FModeFixe = FModeIndexation(nullptr);
  }
  Table->AjouterHook(this);
  // Article numbers lie above the table's base: each one's leaf is kept.
  Ensemble.GarderFeuilles(Table->NumeroBase());
  // Articles already in the table are sorted in one go and appended, without those the mode leaves
  // out; later changes arrive through the hook calls.
  std::vector<uint32_t> numeros = Table->NumerosArticles();
  std::vector<std::pair<uint32_t, const void*>> a;
  for (uint32_t n : numeros) {
    const void* r = Table->EnregistrementParNumero(n);
    if (Mode(r) != modeNonIndexe) a.push_back({n, r});
  }
  TMergeSort<std::pair<uint32_t, const void*>>::Sort(a, [this](const auto& x, const auto& y) {
    return Ordre(x.first, x.second, Mode(x.second), y.first, y.second, Mode(y.second));
  });
  // Ordered already: each goes at the end without a search.
  for (auto& [n, r] : a) Ensemble.AddAtRef(n, CleDe(r), Ensemble.EndRef());
  if (*FVerifierIndexes) VerifierIndex();
}

int32_t TIndexComparaison_::Ordre(uint32_t A, const void* ra, TypeModeIndexation ma, uint32_t B, const void* rb,
                                  TypeModeIndexation mb) const {
  if (A == B) return 0;
  return OrdreCles(A, ra, ma, B, rb, mb);
}

// Key fields decide first, then the mode, then the article number, so two different articles do
// not compare equal. Articles with the same key are thus grouped by mode, which DoublonUnique and
// VerifierIndex rely on.
int32_t TIndexComparaison_::OrdreCles(uint32_t A, const void* ra, TypeModeIndexation ma, uint32_t B, const void* rb,
                                      TypeModeIndexation mb) const {
  int32_t c = FComparateur->ComparerArticles(ra, rb, 0);
  if (c != 0) return c;
  if (ma != mb) return int32_t(ma) - int32_t(mb);
  return A < B ? -1 : (A > B ? 1 : 0);
}

// A plain function with a context pointer, in the form the B-tree's comparer takes. Both numbers
// have to be live, since their records are read.
int32_t TIndexComparaison_::ComparerNumeros(void* AContexte, uint32_t A, uint32_t B) {
  auto* i = static_cast<TIndexComparaison_*>(AContexte);
  const void* ra = i->Table->EnregistrementParNumero(A);
  const void* rb = i->Table->EnregistrementParNumero(B);
  return i->Ordre(A, ra, i->Mode(ra), B, rb, i->Mode(rb));
}

uint32_t TIndexComparaison_::CleDeNumero(void* AContexte, uint32_t ANumero) {
  auto* i = static_cast<TIndexComparaison_*>(AContexte);
  return i->FCle.Lire(i->Table->EnregistrementParNumero(ANumero));
}

// Inline in the duplicate check, which an insertion runs once: one call for the search, not two.
inline LeafNodeRef TIndexComparaison_::Position(uint32_t ANumero, const void* r, uint32_t ACle, TypeModeIndexation m,
                                         bool AStocke) const {
  // The probe holds copies of what it reads: five stores, where references would first store the
  // arguments to take their addresses.
  return Ensemble.FindRefCle(ACle, [this, ANumero, r, m, AStocke](uint32_t k) {
    // With AStocke the article is already in the table and may meet its own number in the set;
    // this answers without reading a record.
    if (AStocke && k == ANumero) return 0;
    const void* rk = Table->EnregistrementParNumero(k);
    return OrdreCles(k, rk, Mode(rk), ANumero, r, m);
  });
}

// Searches for the place as a unique article. The set is to hold at most one unique article per
// key, and equal keys sort by mode, then number, so a duplicate lies right beside that place: if
// article 3 has the key, a probe numbered 7 lands just after it; if article 9 has it, just before.
[[gnu::always_inline]] inline bool TIndexComparaison_::DoublonUnique(uint32_t ANumero, const void* r, uint32_t cle, LeafNodeRef& APosition) const {
  // Kept in registers: the caller's copy is written once, not read back.
  const LeafNodeRef p = Position(ANumero, r, cle, modeUnique);
  APosition = p;
  // A neighbour whose first key is the sought one's: a duplicate when its article is unique with
  // the same key fields.
  auto doublon = [&](uint32_t k) {
    if (k == 0 || k == ANumero) return false;
    const void* rk = Table->EnregistrementParNumero(k);
    return Mode(rk) == modeUnique && FComparateur->ComparerArticles(rk, r, 0) == 0;
  };
  // The neighbours of the place, read along the leaves; another first key is another key, without
  // reading the article.
  const Node* f = p.node;
  int32_t i = p.index - 1;
  if (i < 0 && f->pLeft) {
    f = f->pLeft;
    i = f->keysCount - 1;
  }
  if (i >= 0 && (!FCle || f->cles[i] == cle) && doublon(f->Keys()[i])) return true;
  // If the probe itself was found, its successor is one further on. The index may then lie past
  // the last key of the leaf, hence NormalizeRef before the key is read.
  LeafNodeRef s{p.node, p.found ? p.index + 1 : p.index, false};
  NormalizeRef(s);
  return RefIsValid(s) && (!FCle || s.node->cles[s.index] == cle) && doublon(s.node->Keys()[s.index]);
}

// Runs before the article exists and leaves its mode and place for ApresInsertion. Pending
// articles are placed first, since placing them afterwards would shift the place found here.
// Non-unique and unindexed records pass without a search.
bool TIndexComparaison_::AutoriserInsertion(uint32_t ANumero, const void* r) {
  ModeEnAttente = Mode(r);
  if (ModeEnAttente != modeUnique) return true;
  ViderAttente();
  LeafNodeRef pos;
  const uint32_t cle = CleDe(r);
  if (DoublonUnique(ANumero, r, cle, pos)) return false;
  PositionInsertion = pos;
  ClePosition = cle;
  NumeroPosition = ANumero;
  VersionPosition = Ensemble.Version;
  return true;
}

// For an article already stored in the table, hence the last argument given to Position.
void TIndexComparaison_::Indexer(uint32_t ANumero) {
  const void* r = Table->EnregistrementParNumero(ANumero);
  const uint32_t cle = CleDe(r);
  Ensemble.AddAtRef(ANumero, cle, Position(ANumero, r, cle, Mode(r), true));
}

void TIndexComparaison_::PlacerEnAttente() {
  const bool verifier = *FVerifierIndexes;
  if (verifier) VerifierIndex();
  std::vector<std::pair<uint32_t, const void*>> a;
  for (uint32_t n : EnAttente.GetItems()) {
    const void* r = Table->EnregistrementParNumero(n);
    if (r && Mode(r) != modeNonIndexe) a.push_back({n, r});
  }
  EnAttente.Clear();
  TMergeSort<std::pair<uint32_t, const void*>>::Sort(a, [this](const auto& x, const auto& y) {
    return Ordre(x.first, x.second, Mode(x.second), y.first, y.second, Mode(y.second));
  });
  for (auto& [n, r] : a) {
    // As the batch is sorted, a run that follows the last key of the set goes in by appends; an
    // article that falls earlier is searched for. dernier has no meaning in an empty set, so
    // IsEmpty is tested before it is compared.
    uint32_t dernier = Ensemble.FindNThElement(Ensemble.Len());
    if (Ensemble.IsEmpty() || ComparerNumeros(this, dernier, n) < 0)
      Ensemble.AddAtRef(n, CleDe(r), Ensemble.EndRef());  // after everything: no search
    else
      Indexer(n);
  }
  if (verifier) VerifierIndex();
}

void TIndexComparaison_::ApresInsertion(uint32_t ANumero) {
  if (ModeEnAttente == modeNonIndexe) return;
  // Placing is put off: a run of non-unique insertions costs small additions here and one sorted
  // pass at the next read of the index.
  if (ModeEnAttente == modeNonUnique) {
    (void)EnAttente.Add(ANumero);
    return;
  }
  // The place saved by AutoriserInsertion holds for this number and an unchanged set. If either
  // differs, the search is made again.
  if (ModeEnAttente == modeUnique && NumeroPosition == ANumero && VersionPosition == Ensemble.Version)
    Ensemble.AddAtRef(ANumero, ClePosition, PositionInsertion);
  else
    Indexer(ANumero);
  // The saved place serves one insertion; 0 matches no article.
  NumeroPosition = 0;
  if (*FVerifierIndexes) VerifierIndex();
}

// Works out, while the old record can still be read, where the article stands: 0 nothing to move,
// 1 pending, 2 not indexed, 3 in the set. ApresModification acts on it after the copy. The
// duplicate search does without placing pending articles first, because those are non-unique.
bool TIndexComparaison_::AutoriserModification(uint32_t ANumero, const void* AAncien, const void* ANouveau) {
  EtatAncien = 0;
  TypeModeIndexation ancien = Mode(AAncien), nouveau = Mode(ANouveau);
  if (ancien == nouveau && (ancien == modeNonIndexe || FComparateur->ComparerArticles(AAncien, ANouveau, 0) == 0))
    return true;
  if (nouveau == modeUnique) {
    LeafNodeRef pos;
    if (DoublonUnique(ANumero, ANouveau, CleDe(ANouveau), pos)) return false;
  }
  ModeEnAttente = nouveau;
  if (ancien == modeNonIndexe) {
    EtatAncien = 2;
  } else if (ancien == modeNonUnique && EnAttente.Contains(ANumero)) {
    EtatAncien = 1;
  } else {
    EtatAncien = 3;
  }
  return true;
}

void TIndexComparaison_::ApresModification(uint32_t ANumero) {
  if (EtatAncien == 0) return;
  uint8_t etat = EtatAncien;
  EtatAncien = 0;
  if (etat == 1) {
    if (ModeEnAttente == modeNonUnique) return;  // stays pending
    (void)EnAttente.Remove(ANumero);
  } else if (etat == 3) {
    // The record has changed already: the old place comes from the article's leaf.
    LeafNodeRef p = Ensemble.RefDeValeur(ANumero);
    // The old entry now stands under a changed key, which puts the set out of order. It has to
    // leave before Indexer searches by key.
    if (p.found) Ensemble.RemoveAtRef(ANumero, p);
  }
  if (ModeEnAttente == modeNonUnique)
    (void)EnAttente.Add(ANumero);
  else if (ModeEnAttente == modeUnique)
    Indexer(ANumero);
  if (ModeEnAttente == modeUnique && *FVerifierIndexes) VerifierIndex();
}

// A number is either pending or in the set. One found in neither was not indexed and is passed
// over.
void TIndexComparaison_::AvantSuppression(std::span<const uint32_t> ANumeros) {
  for (uint32_t n : ANumeros) {
    if (EnAttente.Remove(n)) continue;
    LeafNodeRef p = Ensemble.RefDeValeur(n);
    if (p.found) Ensemble.RemoveAtRef(n, p);
  }
}

void TIndexComparaison_::AvantToutSupprimer() {
  EnAttente.Clear();
  Ensemble.Clear();
}

// Both sets keep their own history level by level, so there is no state to return, and the commit
// and rollback calls ignore theirs.
std::unique_ptr<TEtatTransactionHook> TIndexComparaison_::DebutTransaction() {
  EnAttente.InitTrans();
  Ensemble.InitTrans();
  return nullptr;
}
void TIndexComparaison_::AnnulerTransaction(TEtatTransactionHook*) {
  EnAttente.Rollback();
  Ensemble.Rollback();
}
void TIndexComparaison_::ValiderTransaction(TEtatTransactionHook*) {
  EnAttente.Commit();
  Ensemble.Commit();
}

uint32_t TIndexComparaison_::NumeroParRang(int32_t ARang) {
  ViderAttente();
  // The same place as RangDeNumero's: a row read again, or the next one, is answered without a
  // search (a column is read row after row).
  auto& c = FCacheRang;
  // The cache holds as long as the set's Version is the same. After rank 10, rank 11 is one step
  // along the leaves and rank 10 again needs no search; other ranks go through the tree.
  if (c.Numero != 0 && c.Version == Ensemble.Version) {
    if (ARang == c.Rang) return c.Numero;
    LeafNodeRef suivant = c.Position;
    if (ARang == c.Rang + 1 && NextRef(suivant)) {
      c.Position = suivant;
      c.Numero = RefValue(suivant);
      c.Rang = ARang;
      return c.Numero;
    }
  }
  // Ranks run from 1 to Len(); outside them the answer is 0 and the cache stays as it was.
  if (ARang < 1 || ARang > Ensemble.Len()) return 0;
  const LeafNodeRef p = Ensemble.FindNThElementNodeRef(ARang);
  const uint32_t n = RefValue(p);
  if (n != 0) c = {ARang, p, n, Ensemble.Version};
  return n;
}

int32_t TIndexComparaison_::RangDeNumero(uint32_t ANumero) {
  ViderAttente();
  auto& c = FCacheRang;
  // A cached number of 0 means an empty cache, so 0 is ruled out before the numbers are compared.
  if (ANumero != 0 && c.Numero != 0 && c.Version == Ensemble.Version) {
    if (c.Numero == ANumero) return c.Rang;
    LeafNodeRef suivant = c.Position;
    if (NextRef(suivant) && RefValue(suivant) == ANumero) {
      c.Position = suivant;
      c.Numero = ANumero;
      return ++c.Rang;
    }
  }
  // The article's leaf, without reading the article.
  LeafNodeRef p = Ensemble.RefDeValeur(ANumero);
  if (!p.found) {
    c.Numero = 0;
    return 0;
  }
  c = {Ensemble.RankOfRef(p), p, ANumero, Ensemble.Version};
  return c.Rang;
}

std::vector<uint32_t> TIndexComparaison_::Numeros() {
  ViderAttente();
  return Ensemble.GetItems();
}
int32_t TIndexComparaison_::Nombre() {
  ViderAttente();
  return Ensemble.Len();
}

std::string TIndexComparaison_::ToString() const { return ClassName() + " " + FComparateur->ToString(); }

uint32_t TIndexComparaison_::Premier(int32_t& ARang, LeafNodeRef& ACurseur, uint32_t& AVersion, uint32_t& ANumero) {
  ViderAttente();
  ARang = 1;
  ACurseur = Ensemble.FindNThElementNodeRef(1);
  AVersion = Ensemble.Version;
  ANumero = RefValue(ACurseur);
  return ANumero;
}

uint32_t TIndexComparaison_::Suivant(int32_t& ARang, LeafNodeRef& ACurseur, uint32_t& AVersion, uint32_t& ANumero) {
  ViderAttente();
  ++ARang;
  if (ARang > Ensemble.Len()) {
    ANumero = 0;
    return 0;
  }
  if (AVersion != Ensemble.Version) {
    // The set changed under the walk: back on the rank of the last article returned.
    ACurseur = Ensemble.FindNThElementNodeRef(ARang - 1);
    AVersion = Ensemble.Version;
    if (RefValue(ACurseur) != ANumero) {
      // It left the index, or moved back: going on would skip the order the walk followed or
      // return articles of a lower rank again, so the walk ends. It moved on: resume after it.
      const int32_t r = RangDeNumero(ANumero);
      // Example: the last article returned was at rank 4, so ARang is now 5. Found at rank 7, it
      // moved on and the walk resumes at 8; found at rank 3, it moved back and the walk ends, as
      // it does when r is 0.
      if (r == 0 || r + 1 <= ARang) {
        ANumero = 0;
        return 0;
      }
      ACurseur = Ensemble.FindNThElementNodeRef(r);
      ARang = r + 1;
    }
  }
  if (!NextRef(ACurseur)) {
    ANumero = 0;
    return 0;
  }
  ANumero = RefValue(ACurseur);
  return ANumero;
}

bool TIndexComparaison_::ChercherPremier(const void* ACle, int32_t ANbChamps, LeafNodeRef& ACurseur) {
  ViderAttente();
  // The probe answers 1 or -1 and not 0, so the search does not stop inside a run of equal keys
  // but goes to its start.
  ACurseur = Ensemble.FindRefCle(CleDe(ACle), [&](uint32_t k) {
    int32_t c = FComparateur->ComparerArticles(Table->EnregistrementParNumero(k), ACle, ANbChamps);
    return c >= 0 ? 1 : -1;  // the first key not below ACle
  });
  // The place can fall after the last key of a leaf while the first match opens the next one.
  NormalizeRef(ACurseur);
  uint32_t n = RefValue(ACurseur);
  // When the answer is false, the cursor still stands on the first key above ACle, if there is
  // one, which lets a walk start between two keys.
  return n && FComparateur->ComparerArticles(Table->EnregistrementParNumero(n), ACle, ANbChamps) == 0;
}

int32_t TIndexComparaison_::CompterPourCle(const void* ACle, int32_t ANbChamps, LeafNodeRef& ACurseur) {
  if (!ChercherPremier(ACle, ANbChamps, ACurseur)) return 0;
  int32_t debut = Ensemble.RankOfRef(ACurseur);
  LeafNodeRef fin = Ensemble.FindRefCle(CleDe(ACle), [&](uint32_t k) {
    int32_t c = FComparateur->ComparerArticles(Table->EnregistrementParNumero(k), ACle, ANbChamps);
    return c > 0 ? 1 : -1;
  });
  // fin is the place just after the last equal key. If ranks 4 to 6 hold the key, debut is 4 and
  // fin ranks 7, so the count is 3.
  return Ensemble.RankOfRef(fin) - debut;
}

std::vector<uint32_t> TIndexComparaison_::NumerosPourCle(const void* ACle, int32_t ANbChamps) {
  LeafNodeRef c;
  // The count fixes the number of steps, so the loop compares no key and stops before the cursor
  // leaves the run.
  int32_t n = CompterPourCle(ACle, ANbChamps, c);
  std::vector<uint32_t> r;
  for (int32_t i = 0; i < n; ++i) {
    r.push_back(RefValue(c));
    (void)NextRef(c);
  }
  return r;
}

uint32_t TIndexComparaison_::PremierNumeroPourCle(const void* ACle, int32_t ANbChamps) {
  LeafNodeRef c;
  return ChercherPremier(ACle, ANbChamps, c) ? RefValue(c) : 0;
}

// Sorts the given numbers by the index's order without reading the set, so pending articles need
// not be placed. Unknown and unindexed numbers drop out.
std::vector<uint32_t> TIndexComparaison_::NumerosDansOrdre(std::span<const uint32_t> ANumeros, bool ASansDoublons) {
  std::vector<uint32_t> r;
  for (uint32_t n : ANumeros) {
    const void* e = Table->EnregistrementParNumero(n);
    if (e && Mode(e) != modeNonIndexe) r.push_back(n);
  }
  TMergeSort<uint32_t>::Sort(r, [this](uint32_t a, uint32_t b) { return ComparerNumeros(this, a, b); });
  // Two entries compare equal when they are the same number, so repeats end up side by side, as
  // std::unique needs.
  if (ASansDoublons) r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}

// Alters the first text field of the key until no indexed article has the whole key, in five tries
// at most. The suffix goes on before the first test, and tries add up: "a.txt", "a_dupl.txt",
// "a_dupl_dupl.txt". After five failures the record keeps its last text; without a text field it
// is left untouched.
bool TIndexComparaison_::DedoublonnerCle(void* AEnregistrement) {
  xi::TInfoChamp* texte = nullptr;
  for (xi::TInfoChamp* c : FChamps)
    if (c->TypeKind() == TypeGenre::tkUString) {
      texte = c;
      break;
    }
  if (!texte) return false;
  auto& s = *static_cast<std::string*>(texte->Adresse(AEnregistrement));
  for (int essai = 0; essai < 5; ++essai) {
    AjouterSuffixeDoublon(s);
    if (PremierNumeroPourCle(AEnregistrement, 0) == 0) return true;
  }
  return false;
}

void TIndexComparaison_::VerifierIndex() {
  // Reads the set alone, without the pending articles. Checking neighbours is enough for an order:
  // keys rise, equal keys have rising modes, two unique articles do not share a key, and
  // non-unique ones follow their numbers.
  std::vector<uint32_t> n = Ensemble.GetItems();
  for (size_t i = 1; i < n.size(); ++i) {
    const void* ra = Table->EnregistrementParNumero(n[i - 1]);
    const void* rb = Table->EnregistrementParNumero(n[i]);
    TypeModeIndexation ma = Mode(ra), mb = Mode(rb);
    int32_t c = FComparateur->ComparerArticles(ra, rb, 0);
    if (c > 0) throw Exception(LoadResString(XiObj_RS_ErreurTri));
    if (c == 0 && ma > mb) throw Exception(LoadResString(XiObj_RS_ErreurTriMode));
    if (c == 0 && ma == modeUnique && mb == modeUnique) throw Exception(LoadResString(XiObj_RS_ErreurTriDoublon));
    if (c == 0 && ma == modeNonUnique && mb == modeNonUnique && n[i - 1] > n[i])
      throw Exception(LoadResString(XiObj_RS_ErreurTriNumeros));
  }
}

// ---- Walks ---------------------------------------------------------------------------------------

void TParcoursArticlesXi::Commencer(TIndexComparaison_* AIndex, const void* ACle, int32_t ANbChamps) {
  // The walk starts on the first article not below the key, whether it matches or not;
  // CleCorrespond tells the caller whether the current article still has the key.
  IndexParcouru = AIndex;
  Table = AIndex->Table;
  Etat = 0;
  (void)AIndex->ChercherPremier(ACle, ANbChamps, Curseur);
  // Suivant adds one to this rank before it moves, so it has to be that of the current article.
  // The qualified name calls this class's method directly, without virtual dispatch.
  Rang = AIndex->Nombre() > 0 ? AIndex->TIndexComparaison_::RangDeNumero(RefValue(Curseur)) : 0;
  Version = AIndex->Version();
  Courant = RefValue(Curseur);
}

void TParcoursArticlesXi::CommencerTout(TIndexXi* AIndex) {
  // Works for either kind of index, since the index's own Premier fills the rank, cursor and
  // version in the form its Suivant reads.
  IndexParcouru = AIndex;
  Table = AIndex->Table;
  Etat = 0;
  (void)AIndex->Premier(Rang, Curseur, Version, Courant);
}

// State 0 hands out the starting article without moving, provided it still exists; state 1 moves
// on; another value means the walk is over and the answer stays false.
bool TParcoursArticlesXi::Suivant() {
  switch (Etat) {
    case 0:
      if (Courant && Table->ArticleExiste(Courant)) {
        Etat = 1;
        return true;
      }
      Fin();
      return false;
    case 1:
      (void)IndexParcouru->Suivant(Rang, Curseur, Version, Courant);
      if (Courant > 0) return true;
      Fin();
      return false;
    default:
      return false;
  }
}

// A creation-order index has no key: the cast gives null and the answer is false, as it is when
// there is no current article.
bool TParcoursArticlesXi::CleCorrespond(const void* ACle, int32_t ANbChamps) const {
  auto* i = dynamic_cast<TIndexComparaison_*>(IndexParcouru);
  const void* r = Courant ? Table->EnregistrementParNumero(Courant) : nullptr;
  return i && r && i->Comparateur().ComparerArticles(r, ACle, ANbChamps) == 0;
}

}  // namespace xi

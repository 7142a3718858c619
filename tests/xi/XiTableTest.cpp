/*
 * Checks an in-memory table of typed records, mostly by comparing what the table and its indexes
 * answer with small literal lists or with a slower recomputation. Records go in through Ajouter,
 * which hands back a number or 0 on refusal; hooks, sorted indexes among them, may veto a change
 * and are told of it afterwards. Reads then go through numbers, ranks, keys or walks, and nested
 * transactions must bring back records, index orders and numbering together. The larger tests
 * drive these parts with seeded random operations, so a failing run repeats exactly. Several tests
 * change the global library options, which the whole process shares, and must put them back before
 * they end.
 */
#include "xi/XiObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <random>

#include "core/GestionIcu.h"
#include "VerificationsTest.h"
#include "core/OptionsLibrairies.h"
#include "xi/DbgXi.h"
#include "xi/TamponEvaluationsDebogueur.h"

using namespace xi;

namespace xitest {
// The fields are named here as the tests later name them to CreerIndex: "Nom" or "!Age" as keys,
// "Masque" as a filter. Renaming one means changing those strings too, which are looked up at run
// time and not by the compiler.
VR_ENREGISTREMENT(TypeFiche, (std::string, Nom), (int32_t, Age), (int16_t, Ecart), (bool, Masque), (uint32_t, Code));

// A record on a 16-byte boundary (vector registers, 128-bit atomics), described by hand.
struct alignas(16) TypeAligne {
  int32_t Cle;
  double X;
  bool operator==(const TypeAligne&) const = default;
};
// The unnamed pointer parameter only selects the overload for this type. The description is a
// function-local static, so it is built once and its address stays valid for the rest of the
// program.
inline const TInfoType* VrInfoType(TypeAligne*) {
  static const TInfoType info = detail_infotype::Enregistrement<TypeAligne>(
      "TypeAligne", {{"Cle", InfoType<int32_t>(), offsetof(TypeAligne, Cle)}, {"X", InfoType<double>(), offsetof(TypeAligne, X)}});
  return &info;
}

// A record that counts its live copies.
struct TypeCompte {
  int32_t Cle = 0;
  // Each constructor adds one and the destructor takes one away, so the value returns to its
  // starting point only if every construction was matched by a destruction. Declaring the copy
  // constructor suppresses the implicit move constructor, so moves are copies here and are counted
  // as well.
  static inline int32_t Vivants = 0;
  TypeCompte() { ++Vivants; }
  explicit TypeCompte(int32_t ACle) : Cle(ACle) { ++Vivants; }
  TypeCompte(const TypeCompte& o) : Cle(o.Cle) { ++Vivants; }
  // Assignment leaves the count alone: it overwrites an object that already exists and creates
  // none.
  TypeCompte& operator=(const TypeCompte&) = default;
  ~TypeCompte() { --Vivants; }
};
inline const TInfoType* VrInfoType(TypeCompte*) {
  static const TInfoType info =
      detail_infotype::Enregistrement<TypeCompte>("TypeCompte", {{"Cle", InfoType<int32_t>(), offsetof(TypeCompte, Cle)}});
  return &info;
}
}  // namespace xitest
using xitest::TypeAligne;
using xitest::TypeCompte;
using xitest::TypeFiche;

namespace {

TypeFiche Fiche(std::string nom, int32_t age = 0, int16_t ecart = 0, bool masque = false, uint32_t code = 0) {
  return TypeFiche{std::move(nom), age, ecart, masque, code};
}

// A hook that records what it is told and may veto.
class THookEspion : public THookXi {
 public:
  using THookXi::THookXi;
  // The call is noted before the answer is given, so a refused insertion still appears in the
  // journal. An empty journal therefore means that the hook was not asked at all.
  bool AutoriserInsertion(uint32_t, const void*) override {
    Journal.push_back("AI");
    return !RefuserInsertion;
  }
  // The entry carries how many numbers came in the call: one number gives "AS1". The matching "PS"
  // entry appears only if the deletion went through.
  bool AutoriserSuppression(std::span<const uint32_t> n) override {
    Journal.push_back("AS" + std::to_string(n.size()));
    return !RefuserSuppression;
  }
  void ApresSuppression(std::span<const uint32_t> n) override { Journal.push_back("PS" + std::to_string(n.size())); }
  std::vector<std::string> Journal;
  bool RefuserInsertion = false;
  bool RefuserSuppression = false;
};

// Turns an index's order into names, by reading each number back from the table. The two arguments
// must belong together, since a number means nothing in another table.
std::vector<std::string> Noms(TXiTable<TypeFiche>& t, TIndexXi* i) {
  std::vector<std::string> r;
  for (uint32_t n : i->Numeros()) r.push_back(t.Lire(n).Nom);
  return r;
}

}  // namespace

TEST(XiTable, NumerotationEtReutilisation) {
  TXiTable<TypeFiche> t;
  EXPECT_EQ(t.Ajouter(Fiche("a")), 1u);
  EXPECT_EQ(t.Ajouter(Fiche("b")), 2u);
  EXPECT_EQ(t.Ajouter(Fiche("c")), 3u);
  EXPECT_TRUE(t.Supprimer({2}));
  EXPECT_EQ(t.NumeroSuivant(), 2u);
  EXPECT_TRUE(t.Supprimer({3}));  // the highest: no hole left
  // Article 1 is alone now, so 2 and 3 are simply the next numbers after the highest.
  EXPECT_EQ(t.Ajouter(Fiche("d")), 2u);
  EXPECT_EQ(t.Ajouter(Fiche("e")), 3u);
  EXPECT_EQ(t.NumerosArticles(), (std::vector<uint32_t>{1, 2, 3}));
  TypeFiche f = Fiche("x", 5);
  // A failed read also resets the caller's record: the name "x" and age 5 put there beforehand
  // must be gone, leaving an empty record.
  EXPECT_FALSE(t.LireArticle(0, &f));
  EXPECT_EQ(f, TypeFiche{});
  EXPECT_THROW((void)t.Lire(9), EExceptionArticleInexistant);
  try {
    (void)t.ArticleParNumero(9, 1);
  } catch (const EExceptionArticleInexistant& e) {
    EXPECT_EQ(e.Numero, 9u);
    EXPECT_STREQ(e.what(), "Article inexistant");
  }
}

TEST(XiTable, ArticleParDefautEstUnArticleAPart) {
  TXiTable<TypeFiche> t;
  (void)t.Ajouter(Fiche("a"));
  // The second argument chooses what a missing number yields: with 2 or 3 the shared empty
  // article, with 0 or 4 a null pointer, and with 1, as other tests show, an exception.
  TArticleXi_* d = t.ArticleParNumero(99, 2);
  ASSERT_TRUE(d);
  EXPECT_EQ(t.ArticleParNumero(0, 3), d);
  EXPECT_EQ(t.ArticleParNumero(99, 0), nullptr);
  EXPECT_EQ(t.ArticleParNumero(99, 4), nullptr);
  EXPECT_EQ(d->Numero, 0u);
  EXPECT_EQ(*static_cast<const TypeFiche*>(d->Enregistrement()), TypeFiche{});
  // Callers write through what they get: the header is the article's own, no block's.
  d->Marque = -7;
  // These values would mislead the table if it took this header for that of one of its blocks. The
  // allocations, returns and insertions that follow give it the occasion to do so, and its
  // destruction at the end of the test is part of the check.
  d->Numero = 0xDEAD;
  d->ArticleSauve = d;
  std::vector<void*> b;
  for (int i = 0; i < 5; ++i) b.push_back(t.AllouerBuffer());
  for (void* p : b) t.LibererBuffer(p);
  for (int i = 0; i < 30; ++i) (void)t.Ajouter(Fiche("n" + std::to_string(i)));
  // The empty record must still be empty after all this: a failed read copies it over the "x" and
  // the 5.
  TypeFiche f = Fiche("x", 5);
  EXPECT_FALSE(t.LireArticle(99, &f));
  EXPECT_EQ(f, TypeFiche{});
  EXPECT_EQ(t.NbArticles(), 31u);
}  // the table gives its blocks back

// Goes through every way the table hands out record memory: inserted articles, copies restored by
// a rollback, scratch buffers and the shared empty article. Forty articles are used so that more
// than the first few places are looked at.
TEST(XiTable, EnregistrementsAlignesSurSeizeOctets) {
  static_assert(alignof(TypeAligne) == 16);
  TXiTable<TypeAligne> t;
  auto aligne = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % 16 == 0; };
  for (int32_t i = 1; i <= 40; ++i) {
    uint32_t n = t.Ajouter({i, i * 0.5});
    ASSERT_TRUE(aligne(t.EnregistrementParNumero(n))) << n;
  }
  // Copies saved by a transaction, scratch records and the empty record too.
  t.DebuterTransaction();
  // Each modification makes the transaction keep the former record. After the rollback article 7
  // must again hold key 7 and X = 7 * 0.5 = 3.5, not key 107 and 0.
  for (uint32_t n = 1; n <= 40; ++n) ASSERT_TRUE(t.Modifier(n, TypeAligne{int32_t(n) + 100, 0}));
  t.AnnulerTransaction();
  EXPECT_EQ(t.Lire(7), (TypeAligne{7, 3.5}));
  std::vector<void*> b;
  for (int i = 0; i < 5; ++i) {
    b.push_back(t.AllouerBuffer());
    EXPECT_TRUE(aligne(b.back()));
  }
  for (void* p : b) t.LibererBuffer(p);
  EXPECT_TRUE(aligne(t.ArticleParNumero(0, 2)->Enregistrement()));
}

// Records whose type has a destroyer are all destroyed: deleted, saved by a transaction, rolled
// back, or still in the table at its end, an open transaction with it.
TEST(XiTable, ChaqueEnregistrementDetruit) {
  // The count is compared with this starting value and not with zero, so records still alive
  // elsewhere would not disturb the test. The inner block matters: the table must be destroyed
  // before the last comparison.
  const int32_t avant = TypeCompte::Vivants;
  {
    TXiTable<TypeCompte> t;
    (void)t.CreerIndex(true, {"Cle"});
    for (int32_t i = 1; i <= 30; ++i) ASSERT_NE(t.Ajouter(TypeCompte(i)), 0u);
    // Key 5 is already in the unique index, so the insertion fails after a record was passed in.
    // Whatever copy the table made of it has to be destroyed too.
    EXPECT_EQ(t.Ajouter(TypeCompte(5)), 0u);  // refused by the index
    ASSERT_TRUE(t.Supprimer({3, 4}));
    t.DebuterTransaction();
    ASSERT_TRUE(t.Modifier(5, TypeCompte(105)));
    ASSERT_NE(t.Ajouter(TypeCompte(31)), 0u);
    ASSERT_TRUE(t.Supprimer({6}));
    t.ValiderTransaction();
    t.DebuterTransaction();
    ASSERT_TRUE(t.Modifier(7, TypeCompte(107)));
    ASSERT_NE(t.Ajouter(TypeCompte(32)), 0u);
    ASSERT_TRUE(t.Supprimer({8}));
    t.AnnulerTransaction();
    // This last transaction is left open on purpose, so that the table ends while it still holds
    // saved records, a changed one and a new one.
    t.DebuterTransaction();
    ASSERT_TRUE(t.Modifier(9, TypeCompte(109)));
    ASSERT_NE(t.Ajouter(TypeCompte(33)), 0u);
    // 30 insertions less 2 deletions leave 28; the committed transaction adds one and removes one,
    // the rolled-back one changes nothing, and the open one has added one so far: 29.
    EXPECT_EQ(t.NbArticles(), 29u);
  }
  EXPECT_EQ(TypeCompte::Vivants, avant);
}

namespace {
// A named subclass, needed because the debug message starts with the class name of the table that
// raised the error.
class TTableAffEvenement : public TXiTable<TypeFiche> {};
}  // namespace

TEST(XiTable, MessageArticleInexistantEnDebogage) {
  TTableAffEvenement t;
  // With this option on, the message gains the class name in front; with it off it is the bare
  // "Article inexistant" that the first test expects. Hence the reset further down.
  OptionsLibrairiesGlobales().debug = true;
  try {
    (void)t.ArticleParNumero(4, 1);
    ADD_FAILURE();
  } catch (const EExceptionArticleInexistant& e) {
    EXPECT_STREQ(e.what(), "TTableAffEvenement Article inexistant");
    EXPECT_EQ(e.Table, &t);
  }
  OptionsLibrairiesGlobales().debug = false;
  TXiTable<TypeFiche> typee;
  EXPECT_EQ(typee.NomClasse(), "TXiTable<TypeFiche>");
}

TEST(XiTable, IndexCreationAvecTrous) {
  TXiTable<TypeFiche> t;
  for (int i = 0; i < 6; ++i) (void)t.Ajouter(Fiche("n"));
  ASSERT_TRUE(t.Supprimer({2, 5}));
  // Numbers 1, 3, 4 and 6 are left, so rank 3 is number 4 and rank 4 is number 6. A rank past the
  // end, rank 0, a deleted number and number 0 all answer 0.
  TIndexXi* c = t.IndexCreation();
  EXPECT_EQ(c->NumeroParRang(3), 4u);
  EXPECT_EQ(c->NumeroParRang(4), 6u);
  EXPECT_EQ(c->NumeroParRang(5), 0u);
  EXPECT_EQ(c->NumeroParRang(0), 0u);
  EXPECT_EQ(c->RangDeNumero(6), 4);
  EXPECT_EQ(c->RangDeNumero(5), 0);
  EXPECT_EQ(c->RangDeNumero(0), 0);
}

// Thousands of holes freed in random order, so that they fill many leaves: insertions take them
// lowest first, the creation index counts them, the highest articles' deletion drops the holes
// below them, and a rollback brings them all back.
TEST(XiTable, TrousNombreuxDansLOrdre) {
  TXiTable<TypeCompte> t;
  constexpr uint32_t kNombre = 5000;
  for (uint32_t i = 0; i < kNombre; ++i) ASSERT_EQ(t.Ajouter(TypeCompte(int32_t(i))), i + 1);
  // 2,990 numbers at random below 4,990, and the ten right below the highest article.
  std::vector<uint32_t> trous(kNombre - 11);
  std::iota(trous.begin(), trous.end(), 1u);
  std::mt19937 rng(20261219);
  std::shuffle(trous.begin(), trous.end(), rng);
  trous.resize(2990);
  for (uint32_t n = kNombre - 10; n < kNombre; ++n) trous.push_back(n);
  std::shuffle(trous.begin(), trous.end(), rng);
  t.DebuterTransaction();
  // Deletes in groups of three, which makes a thousand calls. The minimum keeps the last span
  // inside the vector should the number of holes stop being a multiple of three.
  for (size_t i = 0; i < trous.size(); i += 3)
    ASSERT_TRUE(t.Supprimer(std::span<const uint32_t>(trous.data() + i, std::min<size_t>(3, trous.size() - i))));
  // The holes are sorted only now, after the deletions in random order: the binary searches below
  // and the lowest-first refill both depend on it.
  std::sort(trous.begin(), trous.end());
  const std::vector<uint32_t> vivants = t.NumerosArticles();
  ASSERT_EQ(vivants.size(), kNombre - trous.size());
  TIndexXi* c = t.IndexCreation();
  // Ranks start at 1 while the vector starts at 0, hence the r + 1. Both directions are checked,
  // so that number to rank and rank to number cannot drift apart.
  for (size_t r = 0; r < vivants.size(); ++r) {
    ASSERT_EQ(c->NumeroParRang(int32_t(r + 1)), vivants[r]) << r;
    ASSERT_EQ(c->RangDeNumero(vivants[r]), int32_t(r + 1)) << vivants[r];
  }
  for (uint32_t n : trous) ASSERT_EQ(c->RangDeNumero(n), 0) << n;
  EXPECT_EQ(t.NumeroSuivant(), trous.front());

  // The highest article: the holes right below it go with it.
  ASSERT_TRUE(t.Supprimer({kNombre}));
  // Works out the new highest article independently of the table, going down from 4999 past each
  // hole. As 4990 to 4999 are all holes, it ends at 4989 or lower.
  uint32_t haut = kNombre - 1;
  while (std::binary_search(trous.begin(), trous.end(), haut)) --haut;
  ASSERT_LE(haut, kNombre - 11);
  // Numbers above the new highest article are no longer holes but plain unused numbers. Every
  // number from 1 to haut is now either live or in the list, which is why the live count is haut
  // less the size of the list.
  trous.erase(std::upper_bound(trous.begin(), trous.end(), haut), trous.end());
  ASSERT_EQ(t.NbArticles(), haut - trous.size());
  EXPECT_EQ(t.NumerosArticles().back(), haut);

  // Each insertion must take the lowest remaining hole. Once the list is used up, numbering goes
  // on just past the highest article.
  for (uint32_t n : trous) ASSERT_EQ(t.Ajouter(TypeCompte(-1)), n);
  EXPECT_EQ(t.Ajouter(TypeCompte(-1)), haut + 1);
  // The transaction began before the first deletion, so the rollback undoes the deletions, the
  // dropped holes and the refill at once. Article 1234 was inserted with key 1233 and must have it
  // back.
  t.AnnulerTransaction();
  EXPECT_EQ(t.NbArticles(), kNombre);
  EXPECT_EQ(t.NumeroSuivant(), kNombre + 1);
  EXPECT_EQ(c->NumeroParRang(1234), 1234u);
  EXPECT_EQ(t.Lire(1234).Cle, 1233);
}

// The first hole of a table made inside nested levels: each level's end, whichever it is, leaves
// the numbering as it stood.
TEST(XiTransactions, PremierTrouDansUnNiveauInterne) {
  struct Cas {
    const char* nom;
    bool validerInterne, validerExterne;
    std::vector<uint32_t> numerosApres;
    uint32_t suivant;
  };
  for (const Cas& c : std::vector<Cas>{{"interne annulé, externe validé", false, true, {1, 3, 4, 5}, 2},
                                       {"interne validé, externe annulé", true, false, {1, 2, 3, 4, 5}, 6},
                                       {"les deux validés", true, true, {1, 3, 5}, 2},
                                       {"les deux annulés", false, false, {1, 2, 3, 4, 5}, 6}}) {
    SCOPED_TRACE(c.nom);
    TXiTable<TypeCompte> t;
    auto terminer = [&t](bool AValider) { AValider ? t.ValiderTransaction() : t.AnnulerTransaction(); };
    for (int32_t i = 0; i < 5; ++i) (void)t.Ajouter(TypeCompte(i));
    t.DebuterTransaction();
    (void)t.Ajouter(TypeCompte(9));  // begins the outer level
    ASSERT_TRUE(t.Supprimer({6}));   // the highest: no hole yet
    t.DebuterTransaction();
    ASSERT_TRUE(t.Supprimer({4}));
    EXPECT_EQ(t.NumeroSuivant(), 4u);
    terminer(c.validerInterne);
    ASSERT_TRUE(t.Supprimer({2}));
    // Whether or not 4 is still a hole, 2 is lower and must be offered first.
    EXPECT_EQ(t.NumeroSuivant(), 2u);
    terminer(c.validerExterne);
    EXPECT_EQ(t.NumerosArticles(), c.numerosApres);
    EXPECT_EQ(t.NumeroSuivant(), c.suivant);
    // Article 5 is the highest in all four cases, so its rank in creation order equals the number
    // of live articles: 4 in the first case, 3 when both levels are committed.
    EXPECT_EQ(t.IndexCreation()->RangDeNumero(5), int32_t(c.numerosApres.size()));
  }
}

// Faults mended: a number named twice, a vetoed deletion.
TEST(XiTable, SuppressionDuMemeNumeroDeuxFois) {
  TXiTable<TypeFiche> t;
  for (int i = 0; i < 4; ++i) (void)t.Ajouter(Fiche("n" + std::to_string(i)));
  auto* index = t.CreerIndex(false, {"Nom"});
  // Number 2 counts once although it is named twice, so two articles go, not three. The insertions
  // below would show a hole recorded twice: they must receive 2, then 3, then 5.
  EXPECT_TRUE(t.Supprimer({2, 2, 3}));
  EXPECT_EQ(t.NbArticles(), 2u);
  EXPECT_EQ(t.NumerosArticles(), (std::vector<uint32_t>{1, 4}));
  EXPECT_EQ(index->Nombre(), 2);
  EXPECT_EQ(t.Ajouter(Fiche("x")), 2u);
  EXPECT_EQ(t.Ajouter(Fiche("y")), 3u);
  EXPECT_EQ(t.Ajouter(Fiche("z")), 5u);
}

TEST(XiTable, SuppressionRefuseeRepondEchec) {
  TXiTable<TypeFiche> t;
  (void)t.Ajouter(Fiche("a"));
  // The table owns the hook once it is added, so the test does not delete it; the pointer is kept
  // to steer the hook and read its journal.
  auto* h = new THookEspion(&t);
  t.AjouterHook(h);
  h->RefuserSuppression = true;
  EXPECT_FALSE(t.Supprimer({1}));
  EXPECT_EQ(t.CodeResultat(), crSuppressionRefusee);
  EXPECT_EQ(t.HookRefus(), h);
  EXPECT_TRUE(t.ArticleExiste(1));
  // Only the request for permission is recorded: a refused deletion sends no "PS1" afterwards.
  EXPECT_EQ(h->Journal, (std::vector<std::string>{"AS1"}));
  // The hook would still refuse, yet the result speaks of a missing article: one unknown number
  // fails the whole call, and this reason comes before the veto.
  EXPECT_FALSE(t.Supprimer({1, 7}));
  EXPECT_EQ(t.CodeResultat(), crSuppressionInexistant);
}

TEST(XiTable, RetirerHookLeRendAuDemandeurQuiNEstPlusAverti) {
  TXiTable<TypeFiche> t;
  auto* h1 = new THookEspion(&t);
  auto* h2 = new THookEspion(&t);
  t.AjouterHook(h1);
  t.AjouterHook(std::unique_ptr<THookXi>(h2));
  // Ownership comes back to the caller here. The returned pointer must live until the end of the
  // test, since h1's journal is read further down. Removing the same hook again finds nothing and
  // returns null.
  std::unique_ptr<THookXi> rendu = t.RetirerHook(h1);
  EXPECT_EQ(rendu.get(), h1);
  EXPECT_EQ(t.RetirerHook(h1), nullptr);
  EXPECT_EQ(t.Hooks().back(), h2);
  EXPECT_EQ(t.Ajouter(Fiche("a")), 1u);
  EXPECT_TRUE(h1->Journal.empty());
  EXPECT_FALSE(h2->Journal.empty());
}

// An index that registers an observer while it is told of an insertion: the observer hears of
// that insertion too, after the indexes, and of the next ones.
TEST(XiTable, HookInscritParUnIndexPendantLAvisEstAverti) {
  class TObservateur : public THookXi {
   public:
    using THookXi::THookXi;
    void ApresInsertion(uint32_t ANumero) override { Vus.push_back(ANumero); }
    std::vector<uint32_t> Vus;
  };
  class TIndexQuiInscrit : public TIndexCreation_ {
   public:
    using TIndexCreation_::TIndexCreation_;
    void ApresInsertion(uint32_t) override {
      // Registers the observer on the first insertion only; without this test each insertion would
      // add another one.
      if (Observateur) return;
      Observateur = new TObservateur(Table);
      // The list of hooks grows while the table is in the middle of notifying it, so the table's
      // loop must cope with an addition at that moment.
      Table->AjouterHook(Observateur);
    }
    TObservateur* Observateur = nullptr;
  };
  TXiTable<TypeFiche> t;
  auto* index = new TIndexQuiInscrit(&t);
  t.AjouterHook(index);
  const uint32_t a = t.Ajouter(Fiche("a"));
  const uint32_t b = t.Ajouter(Fiche("b"));
  ASSERT_NE(index->Observateur, nullptr);
  EXPECT_EQ(index->Observateur->Vus, (std::vector<uint32_t>{a, b}));
}

TEST(XiTable, VetoArreteLesHooksSuivants) {
  TXiTable<TypeFiche> t;
  auto* h1 = new THookEspion(&t);
  auto* h2 = new THookEspion(&t);
  t.AjouterHook(h1);
  t.AjouterHook(h2);
  h1->RefuserInsertion = true;
  EXPECT_EQ(t.Ajouter(Fiche("a")), 0u);
  EXPECT_EQ(t.CodeResultat(), crInsertionRefusee);
  EXPECT_EQ(t.HookRefus(), h1);
  // An empty journal shows that h2 was not even asked: the first refusal ends the round, which
  // makes the order of registration matter.
  EXPECT_TRUE(h2->Journal.empty());
}

// The check of a whole index after each change follows the option as it stands at the change,
// whenever it was set: an index put out of order behind its back (a key written through the
// article) is reported at the next insertion only while the option is on.
TEST(XiIndex, VerificationSuitLOptionDuMoment) {
  bool& option = OptionsLibrairiesGlobales().xi.verifindexes;
  // The former value is copied into the function while the option itself is held by reference, so
  // the guard can put it back even when the test leaves early.
  testsolvard::TGardeReglage garde([&option, avant = option] { option = avant; });
  for (bool verifier : {false, true}) {
    option = false;
    TXiTable<TypeFiche> t;
    (void)t.CreerIndex(true, {"Age"});
    for (int32_t age : {10, 20, 30}) ASSERT_NE(t.Ajouter(Fiche("a", age)), 0u);
    // Writes straight into the stored record, so the index is not told. The ages in index order
    // become 25, 20, 30, which is no longer sorted.
    static_cast<TypeFiche*>(t.ArticleParNumero(1, 1)->Enregistrement())->Age = 25;
    option = verifier;
    if (verifier)
      EXPECT_THROW((void)t.Ajouter(Fiche("b", 40)), Exception);
    else
      EXPECT_NE(t.Ajouter(Fiche("b", 40)), 0u);
  }
}

// With the check option on, every read of a sorted index checks the whole index first: a key
// written through an article behind the index's back is reported by the next read of any kind
// (the list's rank queries, a walk, a key query), not only at the next change; with the option
// off the same reads answer. Articles pending placement are checked as well once placed.
TEST(XiIndex, VerificationAChaqueLecture) {
  bool& option = OptionsLibrairiesGlobales().xi.verifindexes;
  testsolvard::TGardeReglage garde([&option, avant = option] { option = avant; });
  // Each entry performs one kind of read and drops its result, as only the presence of an error
  // matters. Together with the two flags below this makes 6 x 2 x 2 = 24 cases, each on a fresh
  // table.
  struct {
    const char* Nom;
    std::function<void(TIndexComparaison_&)> Lire;
  } const lectures[] = {
      {"NumeroParRang", [](TIndexComparaison_& i) { (void)i.NumeroParRang(1); }},
      {"RangDeNumero", [](TIndexComparaison_& i) { (void)i.RangDeNumero(2); }},
      {"Nombre", [](TIndexComparaison_& i) { (void)i.Nombre(); }},
      {"Numeros", [](TIndexComparaison_& i) { (void)i.Numeros(); }},
      {"Parcours",
       [](TIndexComparaison_& i) {
         // Starting the walk is enough to trigger the check; no article needs to be fetched.
         TParcoursArticlesXi p;
         p.CommencerTout(&i);
       }},
      {"PremierNumeroPourCle",
       [](TIndexComparaison_& i) {
         const TypeFiche cle = Fiche("", 20);
         (void)i.PremierNumeroPourCle(&cle, 1);
       }},
  };
  for (const auto& lecture : lectures) {
    for (bool enAttente : {false, true}) {
      for (bool verifier : {false, true}) {
        SCOPED_TRACE(std::string(lecture.Nom) + (enAttente ? " en attente" : "") + (verifier ? " vérifié" : ""));
        // The option has to be off while the table is built and its key damaged, or the insertion
        // of the pending article would already report the error.
        option = false;
        TXiTable<TypeFiche> t;
        TIndexComparaison_* index = t.CreerIndex(false, {"Age"});
        for (int32_t age : {10, 20, 30}) ASSERT_NE(t.Ajouter(Fiche("a", age)), 0u);
        // Counting is itself a read and so places the three articles before a key is altered. If
        // they were still pending, the altered key 25 could be sorted into its right place and
        // there would be nothing to report.
        ASSERT_EQ(index->Nombre(), 3);
        static_cast<TypeFiche*>(t.ArticleParNumero(1, 1)->Enregistrement())->Age = 25;
        if (enAttente) {
          ASSERT_NE(t.Ajouter(Fiche("b", 40)), 0u);  // placed by the read
        }
        option = verifier;
        if (verifier) {
          try {
            lecture.Lire(*index);
            ADD_FAILURE() << "no error";
          } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Erreur de tri !");
          }
        } else {
          EXPECT_NO_THROW(lecture.Lire(*index));
        }
      }
    }
  }
}

TEST(XiIndex, UniqueRefuseLeDoublon) {
  TXiTable<TypeFiche> t;
  auto* u = t.CreerIndex(true, {"Nom"});
  EXPECT_EQ(t.Ajouter(Fiche("a")), 1u);
  EXPECT_EQ(t.Ajouter(Fiche("a")), 0u);
  EXPECT_EQ(t.CodeResultat(), crInsertionRefusee);
  EXPECT_EQ(t.HookRefus(), u);
  EXPECT_EQ(u->Nombre(), 1);
  // The refused insertion used up no number, so this one still gets 2.
  EXPECT_EQ(t.Ajouter(Fiche("b")), 2u);
  EXPECT_FALSE(t.Modifier(2, Fiche("a")));
  EXPECT_EQ(t.CodeResultat(), crModificationRefusee);
  EXPECT_TRUE(t.Modifier(2, Fiche("0")));
  EXPECT_EQ(Noms(t, u), (std::vector<std::string>{"0", "a"}));
  EXPECT_FALSE(t.Modifier(7, Fiche("q")));
  EXPECT_EQ(t.CodeResultat(), crModificationInexistant);
}

TEST(XiIndex, NonUniqueParNumeroEtDescendant) {
  TXiTable<TypeFiche> t;
  auto* n = t.CreerIndex(false, {"Age"});
  auto* d = t.CreerIndex(false, {"!Age", "Nom"});
  (void)t.Ajouter(Fiche("c", 2));
  (void)t.Ajouter(Fiche("a", 1));
  (void)t.Ajouter(Fiche("b", 2));
  // Article 2 has age 1 and comes first; articles 1 and 3 share age 2 and follow by number. In the
  // other index the exclamation mark puts the highest age first, and the name then separates "b"
  // from "c".
  EXPECT_EQ(n->Numeros(), (std::vector<uint32_t>{2, 1, 3}));
  EXPECT_EQ(Noms(t, d), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(n->RangDeNumero(3), 3);
  EXPECT_EQ(n->NumeroParRang(1), 2u);
  TypeFiche cle = Fiche("", 2);
  // Only the age needs filling in the key record, since it is this index's only key. A key that
  // matches no article answers 0, which is never an article's number.
  EXPECT_EQ(n->NumerosPourCle(&cle, 0), (std::vector<uint32_t>{1, 3}));
  cle.Age = 5;
  EXPECT_EQ(n->PremierNumeroPourCle(&cle, 0), 0u);
}

// Fault mended: signed small integers sort with their sign.
TEST(XiIndex, PetitsEntiersSignes) {
  TXiTable<TypeFiche> t;
  auto* i = t.CreerIndex(false, {"Ecart"});
  (void)t.Ajouter(Fiche("plus", 0, 3));
  (void)t.Ajouter(Fiche("moins", 0, -3));
  // Read as an unsigned 16-bit value, -3 would be 65533 and would sort after 3.
  EXPECT_EQ(Noms(t, i), (std::vector<std::string>{"moins", "plus"}));
}

TEST(XiIndex, SansCasseNiAccentsParIcu) {
  // Declared before the table so that it is destroyed after it: the index with the "^" key needs
  // ICU for its comparisons.
  TGestionIcu icu;
  TXiTable<TypeFiche> t;
  auto* u = t.CreerIndex(true, {"Nom^"});
  EXPECT_EQ(t.Ajouter(Fiche("Éloïse")), 1u);
  EXPECT_EQ(t.Ajouter(Fiche("eloise")), 0u);  // the same key once case and accents are set aside
  EXPECT_EQ(t.Ajouter(Fiche("Zoé")), 2u);
  EXPECT_EQ(t.Ajouter(Fiche("ambre")), 3u);
  // Byte order would put "Éloïse" last, because its first letter is coded beyond ASCII in UTF-8.
  // The expected order places it as if it began with a plain "e".
  EXPECT_EQ(Noms(t, u), (std::vector<std::string>{"ambre", "Éloïse", "Zoé"}));
}

TEST(XiIndex, FiltreSurChampBooleen) {
  TXiTable<TypeFiche> t;
  auto* visibles = t.CreerIndex(false, {"Nom"}, "!Masque");
  auto* masques = t.CreerIndex(false, {"Nom"}, "Masque");
  (void)t.Ajouter(Fiche("a", 0, 0, false));
  (void)t.Ajouter(Fiche("b", 0, 0, true));
  EXPECT_EQ(Noms(t, visibles), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Noms(t, masques), (std::vector<std::string>{"b"}));
  // Clearing the flag moves article 2 from one filtered index to the other: a modification may be
  // an insertion for one index and a removal for another.
  ASSERT_TRUE(t.Modifier(2, Fiche("b", 0, 0, false)));
  EXPECT_EQ(Noms(t, visibles), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(masques->Nombre(), 0);
  // A filter must name an existing boolean field. Both a numeric field and an unknown one are
  // rejected when the index is created, not at the first insertion.
  EXPECT_THROW(t.CreerIndex(false, {"Nom"}, "Age"), EExceptionErreurCreationIndex);
  EXPECT_THROW(t.CreerIndex(false, {"Nom"}, "Inconnu"), EExceptionErreurCreationIndex);
}

TEST(XiIndex, DedoublonnerCle) {
  TXiTable<TypeFiche> t;
  auto* u = t.CreerIndex(true, {"Nom"});
  (void)t.Ajouter(Fiche("a.txt"));
  (void)t.Ajouter(Fiche("a_dupl.txt"));
  TypeFiche f = Fiche("a.txt");
  EXPECT_TRUE(u->DedoublonnerCle(&f));
  // The suffix goes before the extension and is added again until the key is free: "a.txt" is
  // taken, "a_dupl.txt" too, so the third form is kept.
  EXPECT_EQ(f.Nom, "a_dupl_dupl.txt");
}

TEST(XiIndex, ParcoursReprisApresChangement) {
  TXiTable<TypeFiche> t;
  auto* i = t.CreerIndex(true, {"Age"});
  for (int a = 1; a <= 10; ++a) (void)t.Ajouter(Fiche("n", a * 10));
  TParcoursArticlesXi p;
  TypeFiche cle = Fiche("", 30);
  p.Commencer(i, &cle, 0);
  std::vector<int32_t> vus;
  while (p.Suivant()) {
    vus.push_back(t.Lire(p.Courant).Age);
    // Age 40 was at rank 4 and is pushed to rank 5 by this insertion. A walk that merely
    // remembered its rank would return 40 a second time; it must go on from the article last
    // returned.
    if (vus.size() == 2) (void)t.Ajouter(Fiche("n", 5));  // before the walk's place
  }
  EXPECT_EQ(vus, (std::vector<int32_t>{30, 40, 50, 60, 70, 80, 90, 100}));
}

// A walk whose last article left the index, or went back before the walk's place, ends; one that
// moved on is followed.
TEST(XiIndex, ParcoursFiniQuandLeDernierArticleRenduQuitteLIndexOuRecule) {
  struct Cas {
    const char* Nom;
    std::function<void(TXiTable<TypeFiche>&, uint32_t)> Changement;
    std::vector<int32_t> Attendu;
  };
  const std::vector<Cas> cas{
      {"supprimé", [](TXiTable<TypeFiche>& T, uint32_t N) { (void)T.Supprimer({N}); }, {10, 20}},
      {"reculé", [](TXiTable<TypeFiche>& T, uint32_t N) {
         TypeFiche f = T.Lire(N);
         f.Age = 5;
         (void)T.Modifier(N, f);
       }, {10, 20}},
      {"avancé", [](TXiTable<TypeFiche>& T, uint32_t N) {
         TypeFiche f = T.Lire(N);
         f.Age = 45;
         (void)T.Modifier(N, f);
       }, {10, 20, 50, 60}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TXiTable<TypeFiche> t;
    auto* i = t.CreerIndex(true, {"Age"});
    for (int a = 1; a <= 6; ++a) (void)t.Ajouter(Fiche("n", a * 10));
    TParcoursArticlesXi p;
    p.CommencerTout(i);
    std::vector<int32_t> vus;
    while (p.Suivant()) {
      vus.push_back(t.Lire(p.Courant).Age);
      // The change is made to the article just returned, before the walk asks for the next one.
      // That is the case where its place in the index has to be found again.
      if (vus.size() == 2) c.Changement(t, p.Courant);
    }
    EXPECT_EQ(vus, c.Attendu);
  }
}

// Random sequences of inserts, modifications and deletes with nested commits and rollbacks: the
// table and every index are exactly as before the rolled-back part.
namespace {
// Everything a rollback must restore: the records by number, each index's order, and the next
// number to be given, which also depends on the holes. Default equality compares all three.
struct Photo {
  std::map<uint32_t, TypeFiche> Articles;
  std::vector<std::vector<uint32_t>> Index;
  uint32_t Suivant;
  bool operator==(const Photo&) const = default;
};
Photo Prendre(TXiTable<TypeFiche>& t, const std::vector<TIndexXi*>& index) {
  Photo p;
  for (uint32_t n : t.NumerosArticles()) p.Articles[n] = t.Lire(n);
  for (TIndexXi* i : index) p.Index.push_back(i->Numeros());
  p.Suivant = t.NumeroSuivant();
  return p;
}
}  // namespace

TEST(XiTransactions, SequencesAleatoiresImbriquees) {
  OptionsLibrairiesGlobales().xi.verifindexes = true;
  std::mt19937 rng(20261217);
  TXiTable<TypeFiche> t;
  std::vector<TIndexXi*> index{t.IndexCreation(), t.CreerIndex(true, {"Nom"}), t.CreerIndex(false, {"!Age", "Ecart"}),
                               t.CreerIndex(false, {"Ecart"}, "Masque")};
  // One picture per open transaction, the innermost last. A commit only drops its picture: the
  // changes then belong to the enclosing level, whose older picture still tells what a rollback
  // there must restore.
  std::vector<Photo> pile;
  for (int tour = 0; tour < 4000; ++tour) {
    unsigned op = rng() % 24;
    std::vector<uint32_t> vivants = t.NumerosArticles();
    if (op == 0 && pile.size() < 4) {
      t.DebuterTransaction();
      // Taken right after the transaction opens and before any change inside it, so it describes
      // the state to return to.
      pile.push_back(Prendre(t, index));
    } else if (op == 1 && !pile.empty()) {
      t.ValiderTransaction();
      pile.pop_back();
    } else if (op == 2 && !pile.empty()) {
      t.AnnulerTransaction();
      ASSERT_EQ(Prendre(t, index), pile.back()) << "tour " << tour;
      pile.pop_back();
    } else if (op == 3 && rng() % 8 == 0) {
      t.ToutSupprimer();
    } else if (op < 12 || vivants.empty()) {
      (void)t.Ajouter(Fiche("n" + std::to_string(rng() % 400), int32_t(rng() % 20), int16_t(int(rng() % 9) - 4),
                            rng() % 3 == 0));
    } else if (op < 18) {
      uint32_t n = vivants[rng() % vivants.size()];
      TypeFiche f = t.Lire(n);
      f.Age = int32_t(rng() % 20);
      if (rng() % 2) f.Nom = "n" + std::to_string(rng() % 400);
      f.Masque = rng() % 3 == 0;
      (void)t.Modifier(n, f);
    } else {
      // The two draws may give the same number, which the deletion has to accept as one.
      std::vector<uint32_t> s{vivants[rng() % vivants.size()], vivants[rng() % vivants.size()]};
      ASSERT_TRUE(t.Supprimer(s));
    }
  }
  while (!pile.empty()) {
    t.AnnulerTransaction();
    ASSERT_EQ(Prendre(t, index), pile.back());
    pile.pop_back();
  }
  OptionsLibrairiesGlobales().xi.verifindexes = false;
}

// Indexes whose first key is a number keep it beside each article: their order, ranks and key
// look-ups match a full sort of the records through changes, repeated changes of one article
// and rollbacks.
TEST(XiIndex, ClesDansLesNoeudsCommeUnTriComplet) {
  std::mt19937 rng(37);
  TXiTable<TypeFiche> t;
  TIndexComparaison_* parCode = t.CreerIndex(true, {"Code"});
  TIndexComparaison_* parEcart = t.CreerIndex(false, {"Ecart", "!Nom"});
  TIndexComparaison_* parMasque = t.CreerIndex(false, {"!Masque", "Age"});
  // Sorts all live numbers with a comparison written by hand. The list starts in ascending order
  // and the sort is stable, so equal records stay in number order, as they do in the non-unique
  // indexes.
  auto ordre = [&](auto avant) {
    std::vector<uint32_t> n = t.NumerosArticles();
    std::stable_sort(n.begin(), n.end(), [&](uint32_t a, uint32_t b) { return avant(t.Lire(a), t.Lire(b)); });
    return n;
  };
  auto verifier = [&]() {
    ASSERT_EQ(parCode->Numeros(), ordre([](const TypeFiche& a, const TypeFiche& b) { return a.Code < b.Code; }));
    ASSERT_EQ(parEcart->Numeros(), ordre([](const TypeFiche& a, const TypeFiche& b) {
                return a.Ecart != b.Ecart ? a.Ecart < b.Ecart : a.Nom > b.Nom;
              }));
    ASSERT_EQ(parMasque->Numeros(), ordre([](const TypeFiche& a, const TypeFiche& b) {
                // Descending order on a boolean puts true before false, hence the "greater than"
                // on the flag; the age then sorts upwards.
                return a.Masque != b.Masque ? a.Masque > b.Masque : a.Age < b.Age;
              }));
    std::vector<uint32_t> n = parCode->Numeros();
    // Looks at every seventh article only, which keeps the check quick while still reaching all
    // along the index.
    for (size_t r = 0; r < n.size(); r += 7) {
      ASSERT_EQ(parCode->RangDeNumero(n[r]), int32_t(r) + 1);
      TypeFiche cle = t.Lire(n[r]);
      ASSERT_EQ(parCode->PremierNumeroPourCle(&cle, 0), n[r]);
    }
  };
  int profondeur = 0;
  for (int tour = 0; tour < 3000; ++tour) {
    std::vector<uint32_t> vivants = t.NumerosArticles();
    unsigned op = rng() % 20;
    if (op == 0 && profondeur < 3) {
      t.DebuterTransaction();
      ++profondeur;
    } else if (op == 1 && profondeur > 0) {
      (rng() % 2 ? t.ValiderTransaction() : t.AnnulerTransaction());
      --profondeur;
    } else if (op < 10 || vivants.empty()) {
      (void)t.Ajouter(Fiche("n" + std::to_string(rng() % 50), int32_t(rng() % 1000) - 500,
                            int16_t(int(rng() % 200) - 100), rng() % 2 == 0, rng() % 600));
    } else if (op < 16) {
      // The same article changed several times in a row.
      uint32_t n = vivants[rng() % vivants.size()];
      // The record is read again each time because the previous change may have been refused for a
      // code already in use. Going on from the table's own state keeps the sequence valid either
      // way.
      for (int k = 0; k < 3; ++k) {
        TypeFiche f = t.Lire(n);
        f.Code = rng() % 600;
        f.Ecart = int16_t(int(rng() % 200) - 100);
        f.Age = int32_t(rng() % 1000) - 500;
        f.Masque = !f.Masque;
        (void)t.Modifier(n, f);
      }
    } else {
      ASSERT_TRUE(t.Supprimer({vivants[rng() % vivants.size()]}));
    }
    if (tour % 50 == 0) verifier();
  }
  while (profondeur-- > 0) t.AnnulerTransaction();
  verifier();
  // The option goes on only for the three full checks at the end; during the random rounds the
  // comparison with the full sort does that work.
  OptionsLibrairiesGlobales().xi.verifindexes = true;
  parCode->VerifierIndex();
  parEcart->VerifierIndex();
  parMasque->VerifierIndex();
  OptionsLibrairiesGlobales().xi.verifindexes = false;
}

// Ranks of articles through inserts, modifications (several in a row, moving articles in and out
// of a filtered index), deletions, rollbacks and a wholesale clear, on a table whose numbers start
// far from 1: every index answers each article's place in its order and 0 for other numbers.
TEST(XiIndex, RangsDeTousLesNumerosApresChangements) {
  OptionsLibrairiesGlobales().xi.decalagenumeros = cDecalageFixe;
  // Two tables are created under the shifted numbering only so that the second one, t, starts
  // above zero; the first is not used further. The base is fixed at construction, so the option
  // can be put back at once.
  TXiTable<TypeFiche> avant, t;
  OptionsLibrairiesGlobales().xi.decalagenumeros = cDecalageAucun;
  ASSERT_GT(t.NumeroBase(), 0u);
  std::vector<TIndexXi*> index{t.CreerIndex(true, {"Code"}), t.CreerIndex(false, {"Nom", "!Age"}),
                               t.CreerIndex(false, {"Ecart"}, "Masque")};
  std::mt19937 rng(53);
  auto verifier = [&](int tour) {
    for (TIndexXi* i : index) {
      std::vector<uint32_t> ordre = i->Numeros();
      std::vector<uint32_t> vivants = t.NumerosArticles();
      // Goes three numbers past the highest article, so that numbers not yet given are asked for
      // as well. An empty table is probed from its base for the same reason.
      const uint32_t fin = (vivants.empty() ? t.NumeroBase() : vivants.back()) + 4;
      std::vector<int32_t> attendu(fin - t.NumeroBase(), 0);
      // Position 0 stands for the base itself, which no article bears. If base+3 comes before
      // base+1 in the index, the expected ranks from the base on are 0, 2, 0, 1, 0, 0, 0. Articles
      // left out by the filter keep their 0.
      for (size_t r = 0; r < ordre.size(); ++r) attendu[ordre[r] - t.NumeroBase()] = int32_t(r) + 1;
      for (uint32_t n = t.NumeroBase(); n < fin; ++n)
        ASSERT_EQ(i->RangDeNumero(n), attendu[n - t.NumeroBase()]) << i->ToString() << " " << n << " tour " << tour;
    }
  };
  int profondeur = 0;
  for (int tour = 0; tour < 1500; ++tour) {
    std::vector<uint32_t> vivants = t.NumerosArticles();
    unsigned op = rng() % 20;
    if (op == 0 && profondeur < 3) {
      t.DebuterTransaction();
      ++profondeur;
    } else if (op == 1 && profondeur > 0) {
      (rng() % 2 ? t.ValiderTransaction() : t.AnnulerTransaction());
      --profondeur;
    } else if (op == 2 && rng() % 10 == 0) {
      t.ToutSupprimer();
    } else if (op < 11 || vivants.empty()) {
      (void)t.Ajouter(Fiche("n" + std::to_string(rng() % 40), int32_t(rng() % 30), int16_t(int(rng() % 9) - 4),
                            rng() % 2 == 0, rng() % 500));
    } else if (op < 16) {
      uint32_t n = vivants[rng() % vivants.size()];
      for (int k = 0; k < 2; ++k) {
        TypeFiche f = t.Lire(n);
        f.Code = rng() % 500;
        f.Age = int32_t(rng() % 30);
        f.Masque = !f.Masque;
        (void)t.Modifier(n, f);
      }
    } else {
      ASSERT_TRUE(t.Supprimer({vivants[rng() % vivants.size()], vivants[rng() % vivants.size()]}));
    }
    if (tour % 25 == 0) verifier(tour);
  }
  while (profondeur-- > 0) t.AnnulerTransaction();
  verifier(-1);
}

TEST(XiTransactions, NiveauxEnAttenteEtDestructionOuverte) {
  auto* t = new TXiTable<TypeFiche>();
  (void)t->Ajouter(Fiche("a"));
  t->DebuterTransaction();
  // Two levels are opened with no change between them. Committing the inner one hands "b" to the
  // outer one, so the rollback below removes both "b" and "c" and leaves one article.
  t->DebuterTransaction();
  EXPECT_TRUE(t->EnTransaction());
  (void)t->Ajouter(Fiche("b"));
  t->ValiderTransaction();  // a folded level
  (void)t->Ajouter(Fiche("c"));
  t->AnnulerTransaction();
  EXPECT_EQ(t->NbArticles(), 1u);
  EXPECT_FALSE(t->EnTransaction());
  t->DebuterTransaction();
  ASSERT_TRUE(t->Modifier(1, Fiche("z")));
  delete t;  // rolls back and releases everything
}


namespace xitest {
VR_ENREGISTREMENT(TypeAB, (std::string, A), (int32_t, B));
}

TEST(DbgXi, VuesEtEvaluations) {
  TXiTable<xitest::TypeAB> t;
  (void)t.Ajouter({"x;y\\z", 4});
  EXPECT_EQ(DecrireChamps(t), (std::vector<std::string>{"Numero @0 : tkInteger", "A @0 : tkUString",
                                                        "B @" + std::to_string(offsetof(xitest::TypeAB, B)) + " : tkInteger"}));
  // Number 7 does not exist. The table view gives it a single cell, its number, and three cells to
  // article 1, hence four; the text view fills its missing fields with "<>" and so has six
  // entries.
  std::vector<uint32_t> numeros{7, 1};
  auto tab = ContenuTabulaire(t, numeros);
  ASSERT_EQ(tab.size(), 4u);
  EXPECT_EQ(tab[0].AsString, "7");
  EXPECT_EQ(tab[1].AsString, "1");
  EXPECT_EQ(tab[3].AsString, "4");
  EXPECT_EQ(ContenuTexte(t, numeros), (std::vector<std::string>{"7", "<>", "<>", "1", "x;y\\z", "4"}));
  // A range from 1 to 0 is empty and a null table has no fields; both answer 0 instead of an
  // evaluation.
  EXPECT_EQ(TDbgXi::EvaluerArticles(&t, nullptr, 1, 0), 0);
  EXPECT_EQ(TDbgXi::EvaluerChamps(nullptr), 0);
  int32_t id = TDbgXi::EvaluerArticles(&t, nullptr, 1, 1);
  // Each value ends with a semicolon, so a semicolon or backslash inside the text gets a backslash
  // in front. Otherwise the name would read as two fields.
  EXPECT_EQ(TTamponEvaluationsDebogueur::GetEvaluation(id), "1;x\\;y\\\\z;4;");
}

TEST(XiTable, DecalageDesNumerosEntreTables) {
  OptionsLibrairiesGlobales().xi.decalagenumeros = cDecalageFixe;
  TXiTable<TypeFiche> a, b;
  OptionsLibrairiesGlobales().xi.decalagenumeros = cDecalageAucun;
  // Bases 1000 apart mean that a number taken from one table is not mistaken for an article of the
  // other, as the check on b below shows. Ranks are unaffected and still start at 1.
  EXPECT_EQ(b.NumeroBase(), a.NumeroBase() + 1000);
  uint32_t n = a.Ajouter(Fiche("x"));
  EXPECT_EQ(n, a.NumeroBase() + 1);
  EXPECT_FALSE(b.ArticleExiste(n));
  EXPECT_EQ(a.IndexCreation()->RangDeNumero(n), 1);
  EXPECT_EQ(a.IndexCreation()->NumeroParRang(1), n);
  TXiTable<TypeFiche> c;
  EXPECT_EQ(c.NumeroBase(), 0u);
}

TEST(XiIndex, RangsSuccessifsDepuisLeCache) {
  TXiTable<TypeFiche> t;
  auto* i = t.CreerIndex(false, {"Age"});
  // As 7 and 50 have no common factor, each age from 0 to 49 occurs six times, so many ranks
  // depend on the order among equal keys.
  for (int a = 0; a < 300; ++a) (void)t.Ajouter(Fiche("n", (a * 7) % 50));
  for (int tour = 0; tour < 3; ++tour) {
    std::vector<uint32_t> ordre = i->Numeros();
    for (size_t k = 0; k < ordre.size(); ++k) ASSERT_EQ(i->RangDeNumero(ordre[k]), int32_t(k + 1));
    // Asks for the same ranks backwards, so that an answer kept from the previous question must
    // serve in both directions. The test comes before the decrement, so the unsigned counter
    // handles 0 and then stops.
    for (size_t k = ordre.size(); k-- > 0;) ASSERT_EQ(i->RangDeNumero(ordre[k]), int32_t(k + 1));
    TypeFiche f = t.Lire(ordre[10]);
    // Sends an article from near the front to the far end, which shifts the ranks of those
    // between. Ranks remembered from the loops above would now be wrong.
    f.Age = 1000;
    ASSERT_TRUE(t.Modifier(ordre[10], f));
    std::vector<uint32_t> apres = i->Numeros();
    EXPECT_EQ(i->RangDeNumero(ordre[10]),
              int32_t(std::find(apres.begin(), apres.end(), ordre[10]) - apres.begin()) + 1);
    EXPECT_EQ(i->RangDeNumero(apres.back()), int32_t(apres.size()));
    ASSERT_TRUE(t.Supprimer({ordre[20]}));
    // The deleted number must answer 0 and not its former rank. The insertion that follows brings
    // the table back to 300 articles for the next round.
    EXPECT_EQ(i->RangDeNumero(ordre[20]), 0);
    (void)t.Ajouter(Fiche("n", 3));
  }
}

/*
 * Exercises the invoker that relays one call on an interface to all its subscribers. A test
 * subscribes objects, takes the broadcaster from the invoker and calls it like a single
 * subscriber; each TAbonne reached adds "name:value" to GJournal. That list is shared by the whole
 * program and cleared before each test, so its content shows who was called and in which order.
 * The last test covers the variant that works with method pointers instead of interfaces.
 */
#include "ipc/InvocateurMultiple.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "VerificationsTest.h"

namespace {

class IAbonneTest : public virtual IInterface {
 public:
  VR_INTERFACE(IAbonneTest, "{0D3E5A71-2B94-4C68-A1F7-93E2C05B8D16}");
  virtual void Notifier(int AValeur, std::string& AJournal) = 0;
};

}  // namespace

// Supplies the calling side for IAbonneTest: every call on the broadcaster is repeated on each
// subscriber through Diffuser. AJournal is captured by reference, so all subscribers append to the
// caller's string. The anonymous namespace is closed first because a specialisation must be
// declared in a namespace that encloses its template.
template <>
class TDiffuseur<IAbonneTest> : public TDiffuseurBase<IAbonneTest> {
 public:
  using TDiffuseurBase::TDiffuseurBase;
  void Notifier(int AValeur, std::string& AJournal) override {
    Diffuser([&](IAbonneTest& a) { a.Notifier(AValeur, AJournal); });
  }
};

namespace {

std::vector<std::string> GJournal;

class TAbonne : public TObjetInterfacable, public IAbonneTest {
 public:
  TAbonne(std::string ANom, bool ALever = false) : TObjetInterfacable(true), Nom(std::move(ANom)), Lever(ALever) {}
  void Notifier(int AValeur, std::string& AJournal) override {
    GJournal.push_back(Nom + ":" + std::to_string(AValeur));
    AJournal += Nom;
    if (Pendant) {
      // Run from a local variable, so the callback may assign Pendant again without destroying
      // itself while it runs.
      auto p = std::move(Pendant);
      p();
    }
    // Thrown after the entry is written, so a subscriber that fails still counts as called.
    if (Lever) throw Exception("erreur " + Nom);
  }
  std::string Nom;
  bool Lever;
  std::function<void()> Pendant;
};

IPtr<IAbonneTest> Abonne(const std::string& ANom, bool ALever = false) {
  return CreerInterface<IAbonneTest, TAbonne>(ANom, ALever);
}

class InvocateurMultipleTest : public ::testing::Test {
 protected:
  void SetUp() override { GJournal.clear(); }
};

}  // namespace

// The second subscription of a is refused and changes nothing, leaving three. Passing true puts c
// ahead of those already there, hence "cab".
TEST_F(InvocateurMultipleTest, ChaqueAbonneRecoitLAppelDansLOrdreAvecSesArguments) {
  auto inv = TInvocateurMultiple::CreerPourType<IAbonneTest>(geiAbandonner);
  auto a = Abonne("a"), b = Abonne("b"), c = Abonne("c");
  EXPECT_TRUE(inv->Abonner(a));
  EXPECT_TRUE(inv->Abonner(b));
  EXPECT_FALSE(inv->Abonner(a));
  EXPECT_TRUE(inv->Abonner(c, true));
  EXPECT_EQ(inv->NombreAbonnes(), 3);
  std::string journal;
  inv->GetDiffuseur()->Notifier(7, journal);
  EXPECT_EQ(journal, "cab");
  EXPECT_EQ(GJournal, (std::vector<std::string>{"c:7", "a:7", "b:7"}));
  inv->Desabonner(a);
  EXPECT_FALSE(inv->EstAbonne(a));
}

// Suspensions are counted: two minus one resumption leaves one, so call 1 reaches nobody. It is
// dropped rather than kept for later, since after the second resumption only "a:2" appears.
TEST_F(InvocateurMultipleTest, SuspendreDeuxFoisEtReprendreUneFoisLaisseMuet) {
  auto inv = TInvocateurMultiple::CreerPourType<IAbonneTest>(geiAbandonner);
  inv->Abonner(Abonne("a"));
  inv->Suspendre();
  inv->Suspendre();
  inv->Reprendre();
  std::string j;
  inv->GetDiffuseur()->Notifier(1, j);
  EXPECT_TRUE(GJournal.empty());
  inv->Reprendre();
  inv->GetDiffuseur()->Notifier(2, j);
  EXPECT_EQ(GJournal, (std::vector<std::string>{"a:2"}));
}

TEST_F(InvocateurMultipleTest, GestionDesExceptions) {
  // Both b and c throw. With geiAbandonner the error of b reaches the caller and c is not called;
  // with geiPoursuivre all three are called and no error comes out.
  struct {
    TypeGestionExceptionInvocationMultiple Gestion;
    std::vector<std::string> Appels;
    bool Leve;
  } cas[] = {{geiAbandonner, {"a:1", "b:1"}, true}, {geiPoursuivre, {"a:1", "b:1", "c:1"}, false}};
  for (auto& k : cas) {
    GJournal.clear();
    auto inv = TInvocateurMultiple::CreerPourType<IAbonneTest>(k.Gestion);
    inv->Abonner(Abonne("a"));
    inv->Abonner(Abonne("b", true));
    inv->Abonner(Abonne("c", true));
    std::string j;
    if (k.Leve) {
      EXPECT_LEVE(Exception, "erreur b", inv->GetDiffuseur()->Notifier(1, j));
    } else {
      EXPECT_NO_THROW(inv->GetDiffuseur()->Notifier(1, j));
    }
    EXPECT_EQ(GJournal, k.Appels);
  }
}

// While a handles call 1, it calls inv2. Because both invokers share the stack, that call waits
// until inv1 has also served b, giving a:1, b:1, x:2; it is still finished before the outer
// Notifier returns.
TEST_F(InvocateurMultipleTest, NotificationsImbriqueesSurUnePilePartageeDansLOrdreDesAppels) {
  auto pile = std::make_shared<TPileInvocationsMultiples>();
  auto inv1 = TInvocateurMultiple::CreerPourType<IAbonneTest>(geiAbandonner, pile);
  auto inv2 = TInvocateurMultiple::CreerPourType<IAbonneTest>(geiAbandonner, pile);
  // The concrete pointer is needed to set Pendant; ia holds the reference that keeps the object
  // alive.
  auto* a = Creer<TAbonne>("a");
  IPtr<IAbonneTest> ia(a);
  inv1->Abonner(ia);
  inv1->Abonner(Abonne("b"));
  inv2->Abonner(Abonne("x"));
  std::string j2;
  a->Pendant = [&] { inv2->GetDiffuseur()->Notifier(2, j2); };
  std::string j1;
  inv1->GetDiffuseur()->Notifier(1, j1);
  EXPECT_EQ(GJournal, (std::vector<std::string>{"a:1", "b:1", "x:2"}));
  EXPECT_TRUE(pile->EstVide());
}

TEST_F(InvocateurMultipleTest, LeGestionnaireDonneUnInvocateurParInterface) {
  TGestionnaireInvocateursMultiples g(geiPoursuivre);
  auto a = g.ObtenirInvocateur<IAbonneTest>();
  auto b = g.ObtenirInvocateur<IAbonneTest>();
  EXPECT_EQ(a.get(), b.get());
}

TEST_F(InvocateurMultipleTest, LeDiffuseurGardeLInvocateurEnVie) {
  IPtr<IAbonneTest> diffuseur;
  {
    auto inv = TInvocateurMultiple::CreerPourType<IAbonneTest>(geiAbandonner);
    inv->Abonner(Abonne("a"));
    diffuseur = inv->GetDiffuseur();
  }
  std::string j;
  diffuseur->Notifier(3, j);
  EXPECT_EQ(GJournal, (std::vector<std::string>{"a:3"}));
  IPtr<IAbonneTest> q;
  EXPECT_TRUE(Supports<IAbonneTest>(static_cast<IInterface*>(diffuseur.get()), q));
}

// A subscription is identified by target and method together: Sur on x is refused the second time,
// while the same method on y is accepted. A single 5 in x confirms it was not called twice.
TEST_F(InvocateurMultipleTest, PointeursDeMethode) {
  struct TCible {
    std::vector<int> Recu;
    void Sur(int v) { Recu.push_back(v); }
  } x, y;
  using TInv = TObjInvocateurMultiplePtrMethode<int>;
  TInv inv(geiAbandonner);
  EXPECT_TRUE(inv.Abonner(TInv::PtrMethode<TCible, &TCible::Sur>(&x)));
  EXPECT_FALSE(inv.Abonner(TInv::PtrMethode<TCible, &TCible::Sur>(&x)));
  EXPECT_TRUE(inv.Abonner(TInv::PtrMethode<TCible, &TCible::Sur>(&y), true));
  inv(5);
  EXPECT_EQ(x.Recu, std::vector<int>{5});
  EXPECT_EQ(y.Recu, std::vector<int>{5});
}

/*
 * Tests a static registry of background services that are run in passes, one trigger at a time. A
 * service is added with a trigger, a priority and an active flag; Invoquer runs those that are due
 * and combines their answers into one. The registry outlives a test, so the fixture empties it
 * before and after. TServiceTest logs its passes in GJournal, which lets a test compare who ran
 * and in what order.
 */
#include "core/ServiceTremalin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "VerificationsTest.h"

class TServicesApplicationTestApi {
 public:
  static void Reinitialiser() {
    // Finaliser runs on the state still in place; only then is that state replaced by a fresh one.
    // The other way round it would find nothing to finish.
    TServicesApplication::Finaliser();
    TServicesApplication::Etat() = {};
  }
};

namespace {

std::vector<std::string> GJournal;

// A service driven by the test. The name is logged before Pendant is called, so a pass that throws
// still leaves its trace, and Fini is the answer given to the registry.
class TServiceTest : public TServiceTremalinNonReentrant {
 public:
  explicit TServiceTest(std::string ANom, bool AFini = true) : Fini(AFini), FNom(std::move(ANom)) {}
  bool Fini;
  std::function<void()> Pendant;

 protected:
  bool ExecuterPassage() override {
    GJournal.push_back(FNom);
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (Pendant) Pendant();
    return Fini;
  }

 private:
  std::string FNom;
};

// Gives the service twice: the returned pointer owns it, while AObjet is a plain pointer for
// reaching the test members and is valid only while an owner remains.
IPtr<IServiceTremalin> Service(TServiceTest*& AObjet, const std::string& ANom, bool AFini = true) {
  AObjet = Creer<TServiceTest>(ANom, AFini);
  return IPtr<IServiceTremalin>(AObjet);
}

class ServiceTremalinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplicationTestApi::Reinitialiser();
    GJournal.clear();
  }
  void TearDown() override { TServicesApplicationTestApi::Reinitialiser(); }
};

}  // namespace

// The combined answer is a logical AND, which is true when there is nothing to combine.
TEST_F(ServiceTremalinTest, SansServiceInvoquerRepondVrai) { EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle)); }

TEST_F(ServiceTremalinTest, LesPrioritesOrdonnentLePassage) {
  TServiceTest* o;
  auto dernier = Service(o, "dernier");
  auto indifferent = Service(o, "indifferent");
  auto premier = Service(o, "premier");
  // Added in the reverse of the expected order, so only the priorities can explain the result.
  TServicesApplication::Ajouter(dernier, dsiIdle, psiEnDernier, true);
  TServicesApplication::Ajouter(indifferent, dsiIdle, psiIndifferent, true);
  TServicesApplication::Ajouter(premier, dsiIdle, psiEnPremier, true);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(GJournal, (std::vector<std::string>{"premier", "indifferent", "dernier"}));
}

TEST_F(ServiceTremalinTest, AvantLaBouclePrincipaleLesDeclenchementsSeConfondent) {
  TServiceTest* o;
  auto boucle = Service(o, "boucle");
  TServicesApplication::Ajouter(boucle, dsiBouclePrincApp, psiIndifferent, true);
  // While the main loop is not active, the idle trigger also runs a service registered for the
  // main loop.
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(GJournal, std::vector<std::string>{"boucle"});
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(GJournal.size(), 2u);
  // Once the loop is active, the main-loop trigger has its own (empty) lists.
  TServicesApplication::SetBouclePrincipaleActive(true);
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(GJournal.size(), 2u);
}

TEST_F(ServiceTremalinTest, UnServiceInactifOuDejaEnPassageNeComptePas) {
  TServiceTest* inactif;
  // Would answer false if it ran. Since Invoquer still returns true, an inactive service is left
  // out of the result.
  auto s1 = Service(inactif, "inactif", false);
  TServicesApplication::Ajouter(s1, dsiIdle, psiIndifferent, false);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_TRUE(GJournal.empty());

  TServiceTest* reentrant;
  auto s2 = Service(reentrant, "reentrant", true);
  bool resultatInterne = false;
  bool dejaFait = false;
  reentrant->Pendant = [&] {
    // Stops the recursion if the service were entered again; the journal would then hold two
    // entries and the test would fail instead of looping.
    if (dejaFait) return;
    dejaFait = true;
    // A modal loop inside the pass calls the registry again: the service refuses to re-enter.
    s1->Activer(false);
    resultatInterne = TServicesApplication::Invoquer(dsiIdle);
  };
  TServicesApplication::Ajouter(s2, dsiIdle, psiIndifferent, true);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  // The nested call finds no service it may run: one is inactive and the other is already in its
  // pass. It therefore answers true, as with an empty registry.
  EXPECT_TRUE(resultatInterne);
  EXPECT_EQ(GJournal, std::vector<std::string>{"reentrant"});
}

TEST_F(ServiceTremalinTest, LeResultatEstLeEtDesReponses) {
  TServiceTest* o;
  auto fini = Service(o, "fini", true);
  auto encore = Service(o, "encore", false);
  TServicesApplication::Ajouter(fini, dsiIdle, psiIndifferent, true);
  TServicesApplication::Ajouter(encore, dsiIdle, psiIndifferent, true);
  EXPECT_FALSE(TServicesApplication::Invoquer(dsiIdle));
}

TEST_F(ServiceTremalinTest, UnServiceQuiLeveEstIgnoreEtResteEnPlace) {
  TServiceTest* leve;
  // Its answer would be false, but the exception comes first, so it does not count and the pass
  // returns true. The service stays registered and runs again in the second pass.
  auto s1 = Service(leve, "leve", false);
  leve->Pendant = [] { throw Exception("panne"); };
  TServiceTest* o;
  auto s2 = Service(o, "suivant");
  TServicesApplication::Ajouter(s1, dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(s2, dsiIdle, psiEnDernier, true);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(GJournal, (std::vector<std::string>{"leve", "suivant", "leve", "suivant"}));
  EXPECT_TRUE(s1->Entrer());  // left after each pass
}

TEST_F(ServiceTremalinTest, AjoutsEtRetraitsPendantUnPassage) {
  TServiceTest* a;
  auto sa = Service(a, "a");
  TServiceTest* b;
  auto sb = Service(b, "b");
  TServiceTest* c;
  auto sc = Service(c, "c");
  // Changes the registry in the middle of a pass. Removing "a" must not make the pass skip "b",
  // and "c" has to wait for the next one: first a, b, then b, c.
  a->Pendant = [&] {
    TServicesApplication::Enlever(sa);
    TServicesApplication::Ajouter(sc, dsiIdle, psiIndifferent, true);
  };
  TServicesApplication::Ajouter(sa, dsiIdle, psiIndifferent, true);
  TServicesApplication::Ajouter(sb, dsiIdle, psiIndifferent, true);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(GJournal, (std::vector<std::string>{"a", "b"}));
  GJournal.clear();
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(GJournal, (std::vector<std::string>{"b", "c"}));
}

TEST_F(ServiceTremalinTest, AjouterUnServiceDejaRecenseLeDeplace) {
  TServiceTest* o;
  auto s1 = Service(o, "1");
  auto s2 = Service(o, "2");
  EXPECT_TRUE(TServicesApplication::Ajouter(s1, dsiIdle, psiIndifferent, true));
  EXPECT_TRUE(TServicesApplication::Ajouter(s2, dsiIdle, psiIndifferent, true));
  // False means already registered. The service is moved behind the others of its priority instead
  // of being listed twice, so the order becomes 2, 1.
  EXPECT_FALSE(TServicesApplication::Ajouter(s1, dsiIdle, psiIndifferent, true));
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(GJournal, (std::vector<std::string>{"2", "1"}));
  EXPECT_TRUE(TServicesApplication::Enlever(s1));
  EXPECT_FALSE(TServicesApplication::Enlever(s1));
}

TEST_F(ServiceTremalinTest, ArreterUnDeclenchement) {
  TServiceTest* o;
  auto s = Service(o, "s");
  TServicesApplication::Ajouter(s, dsiIdle, psiIndifferent, true);
  TServicesApplication::Arreter(dsiIdle);
  EXPECT_FALSE(s->EstActif());
  EXPECT_TRUE(TServicesApplication::GetArretEnCours(dsiIdle));
  EXPECT_FALSE(TServicesApplication::GetArretEnCours(dsiBouclePrincApp));
  EXPECT_LEVE(Exception, "Arrêt de l'application en cours...",
              TServicesApplication::Ajouter(s, dsiIdle, psiIndifferent, true));
  // Nothing active is left under this trigger, so the answer is true again.
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_TRUE(GJournal.empty());
  // The main-loop trigger now has its own lists, so stopping the idle one does not keep the
  // service from being added there.
  TServicesApplication::SetBouclePrincipaleActive(true);
  EXPECT_TRUE(TServicesApplication::Ajouter(s, dsiBouclePrincApp, psiIndifferent, true));
}

TEST_F(ServiceTremalinTest, ConditionDeLaBouclePrincipale) {
  TServicesApplication::SetBouclePrincipaleActive(true);
  TServiceTest* o;
  auto s = Service(o, "s", false);
  TServicesApplication::Ajouter(s, dsiBouclePrincApp, psiIndifferent, true);
  IPtr<IConditionFinDAttente> c = TConditionAttenteBouclePrincipale::CreerCondition();
  // With the second flag false the condition does not run the services, as the empty journal
  // confirms.
  EXPECT_FALSE(c->EstTerminee(false, false));
  EXPECT_TRUE(GJournal.empty());
  // With that flag true it makes a pass and returns the opposite of the combined answer: a service
  // that is not finished ends the wait, and once Fini is true the wait goes on.
  EXPECT_TRUE(c->EstTerminee(false, true));
  o->Fini = true;
  EXPECT_FALSE(c->EstTerminee(false, true));
}

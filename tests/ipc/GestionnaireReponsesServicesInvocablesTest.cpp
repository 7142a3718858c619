/*
 * Checks the table that matches incoming replies to pending calls. Enregistrer gives a subscriber
 * an exchange identifier; data, errors and ends are then distributed by that identifier, and the
 * subscriber leaves the table once its exchange ends. Subscribers write to the journal shared by
 * the fixture, so the tests verify the order of deliveries as well as their content.
 */
#include "ipc/GestionnaireReponsesServicesInvocables.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"

namespace {

class TAbonne : public TObjetInterfacable, public IAbonneReponseServiceInvocable {
 public:
  explicit TAbonne(std::vector<std::string>& AJournal) : TObjetInterfacable(true), FJournal(AJournal) {}
  void RecevoirDonnees(int32_t AMethode, const IPtr<IContexteSerialisation>&, const TOctets& ADonnees, uint32_t) override {
    FJournal.push_back("donnees:" + std::to_string(AMethode) + ":" + std::to_string(ADonnees.size()));
  }
  void RecevoirErreur(std::exception_ptr AException) override {
    try {
      // Rethrowing is the way to reach the message inside an exception_ptr; a type not derived
      // from Exception would escape from here.
      std::rethrow_exception(AException);
    } catch (const Exception& e) {
      FJournal.push_back("erreur:" + e.Message());
    }
  }
  void Terminer(bool AInterrompu, const std::string& AMessage) override {
    FJournal.push_back(std::string("fin:") + (AInterrompu ? "1:" : "0:") + AMessage);
  }

 private:
  std::vector<std::string>& FJournal;
};

class GestionnaireReponsesTest : public ::testing::Test {
 protected:
  IPtr<IAbonneReponseServiceInvocable> Abonne() { return CreerInterface<IAbonneReponseServiceInvocable, TAbonne>(FJournal); }
  TGestionnaireReponsesServicesInvocables* FObjet = Creer<TGestionnaireReponsesServicesInvocables>();
  IPtr<IGestionnaireReponsesServicesInvocables> FGestionnaire{FObjet};
  std::vector<std::string> FJournal;
};

}  // namespace

TEST_F(GestionnaireReponsesTest, IdentifiantsDe1AuPlusGrandPuis1) {
  EXPECT_EQ(FGestionnaire->Enregistrer(Abonne()), 1);
  EXPECT_EQ(FGestionnaire->Enregistrer(Abonne()), 2);
  // Identifier 0 ends the exchanges still registered, which frees 1 for reuse after the
  // wrap-around below.
  FGestionnaire->TerminerEchange(0, false, {});
  FObjet->SetDernierIdentifiant(std::numeric_limits<int32_t>::max());
  EXPECT_EQ(FGestionnaire->Enregistrer(Abonne()), 1);
  // Still registered after a full wrap-around: the dictionary refuses it.
  FObjet->SetDernierIdentifiant(0);
  EXPECT_THROW(FGestionnaire->Enregistrer(Abonne()), EListError);
}

TEST_F(GestionnaireReponsesTest, UnRappelLaisseLaSouscriptionLaReponseLaTermine) {
  int32_t id = FGestionnaire->Enregistrer(Abonne());
  FGestionnaire->DistribuerReponse(id, 4, nullptr, TOctets(3), 0);
  // Method 4 was a callback and kept the subscription; -1 is the reply, so it delivers its data,
  // then the end, and removes the subscriber. The next call finds nobody and is ignored.
  FGestionnaire->DistribuerReponse(id, -1, nullptr, TOctets(2), 0);
  FGestionnaire->DistribuerReponse(id, -1, nullptr, TOctets(1), 0);
  EXPECT_EQ(FJournal, (std::vector<std::string>{"donnees:4:3", "donnees:-1:2", "fin:0:"}));
  EXPECT_TRUE(FGestionnaire->EstVide());
}

TEST_F(GestionnaireReponsesTest, ErreursEtFinsDEchange) {
  int32_t a = FGestionnaire->Enregistrer(Abonne());
  FGestionnaire->DistribuerErreur(a, std::make_exception_ptr(Exception("x")));
  // The first error already ended this exchange, so "y" never reaches the journal.
  FGestionnaire->DistribuerErreur(a, std::make_exception_ptr(Exception("y")));
  FGestionnaire->Enregistrer(Abonne());
  FGestionnaire->Enregistrer(Abonne());
  FGestionnaire->TerminerEchange(0, true, "fermé");
  EXPECT_EQ(FJournal, (std::vector<std::string>{"erreur:x", "fin:0:", "fin:1:fermé", "fin:1:fermé"}));
  EXPECT_TRUE(FGestionnaire->EstVide());
}

TEST_F(GestionnaireReponsesTest, TerminerRecentsNeTermineQueLesEnregistrementsDepuisLOubli) {
  FGestionnaire->Enregistrer(Abonne());
  FGestionnaire->OublierRecents();
  FGestionnaire->Enregistrer(Abonne());
  // The first subscriber was registered before OublierRecents, so it stays pending and the table
  // is not empty.
  FGestionnaire->TerminerRecents("annexes");
  EXPECT_EQ(FJournal, (std::vector<std::string>{"fin:1:annexes"}));
  EXPECT_FALSE(FGestionnaire->EstVide());
}

/*
 * Tests how simple message calls reach a handler through a stack registered in the process-wide
 * extension dictionary. The helper functions look up the stack, which passes the call to its top
 * handler and returns that handler's answer. A recording handler notes the arguments it receives,
 * so the tests can check both the values passed and who answered. Calls with no stack, from a
 * worker thread or on an empty stack have their own expected results.
 */
#include "core/I_MessageSimple.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/SingletonDictionnaireExtensions.h"
#include "platform/rtl/Exception.h"
#include "VerificationsTest.h"

namespace {

class TGestionTest : public TObjetInterfacable, public IGestionMessageSimple {
 public:
  TGestionTest(int32_t AReponse) : TObjetInterfacable(true), FReponse(AReponse) {}
  int32_t AfficherMessage(bool AAfficher, const std::string& ATexte, const std::string& ATitre, uint8_t AGenre,
                          uint16_t ABoutons, void*, bool A1, bool A2, bool A3, bool A4) override {
    // The record reads text, title, kind, buttons, then five flags as digits, starting with
    // AAfficher; "10101" means that AAfficher, A2 and A4 are true.
    Vus.push_back(ATexte + "|" + ATitre + "|" + std::to_string(AGenre) + "|" + std::to_string(ABoutons) + "|" +
                  std::to_string(AAfficher) + std::to_string(A1) + std::to_string(A2) + std::to_string(A3) +
                  std::to_string(A4));
    return FReponse;
  }
  int32_t AfficherMessageAvecDelai(const std::string& ATexte, const std::string&, uint32_t ADelai, uint8_t, uint16_t,
                                   bool, bool, bool) override {
    Vus.push_back(ATexte + "|" + std::to_string(ADelai));
    return FReponse;
  }
  bool AvecSkin() override { return true; }
  std::vector<std::string> Vus;

 private:
  int32_t FReponse;
};

class MessageSimpleTest : public ::testing::Test {
 protected:
  // The dictionary outlives each test, so a stack left there would answer in the test that expects
  // none.
  void TearDown() override { TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IPileGestionMessageSimple::IID); }
  // The raw pointer is returned only for reading Vus; the handler is held through the IPtr given
  // to the stack.
  TGestionTest* Enregistrer(int32_t AReponse) {
    TGestionTest* g = Creer<TGestionTest>(AReponse);
    FPile = CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(IPtr<IGestionMessageSimple>(g));
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IPileGestionMessageSimple::IID,
                                                                                    IPtr<IInterface>(FPile));
    return g;
  }
  IPtr<IPileGestionMessageSimple> FPile;
};

}  // namespace

TEST_F(MessageSimpleTest, SansPileLaConfirmationRepondOuiSansRienMontrer) {
  // 6 is the yes answer, given here on the main thread when no stack is registered.
  EXPECT_EQ(DemanderConfirmationSimple("Continuer ?", "Titre"), 6);
}

TEST_F(MessageSimpleTest, LesFormesFixesPassentLeursValeurs) {
  TGestionTest* g = Enregistrer(2);
  EXPECT_EQ(DemanderConfirmationSimple("q", "t", true), 2);
  EXPECT_EQ(AfficherInformationSimple("i", "t"), 2);
  EXPECT_EQ(AfficherMessageOk("o"), 2);
  AfficherMessageOkAvecTitre("o", "t");
  EXPECT_EQ(g->Vus, (std::vector<std::string>{"q|t|1|3|10101", "i|t|0|8|10100", "o||3|8|10100", "o|t|3|8|10100"}));
}

TEST_F(MessageSimpleTest, UneQuestionDUnThreadDeTravailNEstJamaisUnOuiInvisible) {
  TGestionTest* g = Enregistrer(6);
  int32_t confirmation = 0;
  int32_t information = 0;
  bool pileVue = true;
  std::thread t([&] {
    // A worker thread gets no stack even though one is registered, so its confirmation must come
    // back negative, unlike the automatic yes on the main thread.
    pileVue = static_cast<bool>(GetGestionMessageSimple());
    confirmation = DemanderConfirmationSimple("Supprimer ?", "t");
    information = AfficherInformationSimple("i", "t");
  });
  // Joining first makes the values written by the worker visible here without a lock.
  t.join();
  EXPECT_FALSE(pileVue);
  EXPECT_EQ(confirmation, ResultatMessageSimpleNegatif);
  EXPECT_NE(information, 6);
  EXPECT_TRUE(g->Vus.empty());
}

TEST_F(MessageSimpleTest, LeDernierEmpileRepond) {
  TGestionTest* premier = Enregistrer(1);
  // This separate reference keeps the second handler alive after Depiler, so that its record can
  // still be read.
  IPtr<TGestionTest> second(Creer<TGestionTest>(2));
  FPile->Empiler(IPtr<IGestionMessageSimple>(second.get()));
  EXPECT_EQ(AfficherMessageOk("a"), 2);
  EXPECT_EQ(FPile->AfficherMessageAvecDelai("d", "t", 500, 0, 8, false, false, false), 2);
  FPile->Depiler();
  EXPECT_EQ(AfficherMessageOk("b"), 1);
  EXPECT_EQ(premier->Vus.size(), 1u);
  EXPECT_EQ(second->Vus, (std::vector<std::string>{"a||3|8|10100", "d|500"}));
  // The stack gives its own answer here, false, although the handler on top returns true.
  EXPECT_FALSE(FPile->AvecSkin());
}

TEST_F(MessageSimpleTest, UnSommetVideOuUnePileVide) {
  // A null handler given at construction leaves the stack empty, so both removing and displaying
  // raise an exception.
  IPtr<IPileGestionMessageSimple> pile = CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(nullptr);
  EXPECT_LEVE(EListError, "Opération en file d'attente ou pile déséquilibrée", pile->Depiler());
  EXPECT_THROW(pile->AfficherMessage(true, "", "", 0, 0, nullptr, false, false, false, false), EListError);
  // A null handler pushed explicitly does count as an entry: displaying then answers 6, and the
  // delayed form 0.
  pile->Empiler(nullptr);
  EXPECT_EQ(pile->AfficherMessage(true, "", "", 0, 0, nullptr, false, false, false, false), 6);
  EXPECT_EQ(pile->AfficherMessageAvecDelai("", "", 1, 0, 0, false, false, false), 0);
}

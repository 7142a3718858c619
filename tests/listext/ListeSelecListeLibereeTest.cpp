// A selection list frame on a window whose skinned list is freed before the frame: the frame forgets
// the list, its later events and its own destruction leave the freed list alone.

#include <gtest/gtest.h>

#include <memory>

#include "forms/EnvironnementFormes.h"
#include "list/VrSkinListe.h"
#include "listext/ContenuGroupesTest.h"
#include "listext/ContenuSelecTest.h"
#include "listext/VrListeSelec.h"

using testlistext::TContenuGroupes;
using testlistext::TControleTest;

namespace {

class ListeSelecListeLibereeTest : public FormesTest {
 protected:
  // A frame made first on AForme, then the list it shows (the form frees the list first).
  TListeSelec* Monter(TForm* AForme) {
    auto* selec = new TListeSelec(nullptr, AForme);
    selec->SetParent(AForme);
    selec->SetBounds(10, 10, 300, 40);
    auto* liste = new TVrSkinListe(AForme);
    liste->SetParent(AForme);
    liste->SetBounds(10, 60, 290, 200);
    selec->Initialiser({0}, {200});
    selec->NombreLignesFixes = 1;
    EXPECT_TRUE(selec->DefinirContenu(&Contenu, {}));
    selec->AttacherListeChoix(liste);
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(selec->ListeChoix(), liste);
    return selec;
  }

  TContenuGroupes Contenu;
};

TEST_F(ListeSelecListeLibereeTest, AFrameWhoseListIsFreedForgetsItAndItsCellControls) {
  TListeSelec* selec = Monter(Principale);
  TControleTest controle;
  (void)selec->Perform(KMessageControleParesseux, 7, reinterpret_cast<intptr_t>(&controle));
  ASSERT_EQ(selec->ControlesParesseux().size(), 1u);

  delete selec->ListeChoix();
  EXPECT_EQ(selec->ListeChoix(), nullptr);
  EXPECT_TRUE(selec->ControlesParesseux().empty());

  // What still reaches the frame: a change of selection, a resize of the frame, a new cell control.
  selec->SetRangsSelectionnes({1});
  selec->SetBounds(10, 10, 260, 50);
  E.Pilote.Avancer(1000);
  E.Pilote.JusquAuRepos();
  TControleTest autre;
  (void)selec->Perform(KMessageControleParesseux, 3, reinterpret_cast<intptr_t>(&autre));
  EXPECT_EQ(autre.Journal, (std::vector<std::string>{"Installer 3"}));
  EXPECT_EQ(controle.Journal, (std::vector<std::string>{"Installer 7 grille"}));
  delete selec;
}

TEST_F(ListeSelecListeLibereeTest, AWindowFreeingItsListBeforeTheFrameClosesSafely) {
  std::unique_ptr<TForm> forme(Application().CreateForm<TForm>());
  forme->SetBounds(120, 120, 340, 300);
  forme->Show();
  Monter(forme.get());
  forme.reset();
  E.Pilote.JusquAuRepos();
}

}  // namespace

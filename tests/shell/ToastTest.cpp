#include "shell/InstanciateursServicesComposants.h"

#include <gtest/gtest.h>

#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/StdCtrls.h"

namespace {

class Toast : public ::testing::Test {
 protected:
  Toast() {
    Principale = Application().CreateForm<TForm>();
    Principale->SetBounds(100, 100, 600, 400);
    Principale->Show();
    E.Pilote.JusquAuRepos();
  }
  TEcranVirtuel E;
  TForm* Principale = nullptr;
  TInstanciateursServicesComposants Registre;
};

TEST_F(Toast, CentredOnItsAnchorOrInItsCornerAndHiddenByAClick) {
  IPtr<IToast> t = Registre.InstanciateurToast()->CreerToast(Principale);
  ASSERT_TRUE(t);
  t->Afficher(0, "Certificat installé", false);
  E.Pilote.JusquAuRepos();
  auto* f = dynamic_cast<TVrToastForm*>(t.get());
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(t->EstVisible());
  EXPECT_EQ(f->Left(), 100 + 300 - 120);
  EXPECT_EQ(f->Top(), 100 + 200 - 25);
  EXPECT_EQ(f->Color(), TColor(0x345700));
  t->Afficher(3, "Attention", true);
  EXPECT_EQ(f->Left() + f->Width(), 100 + 600 - 2);
  EXPECT_EQ(f->Color(), TColor(0x0000B5));
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*f));
  EXPECT_FALSE(t->EstVisible());
}

TEST_F(Toast, NoOwnerNoToastAndPresetFactoriesWin) {
  EXPECT_FALSE(Registre.InstanciateurToast()->CreerToast(nullptr));
  EXPECT_FALSE(Registre.InstanciateurSearchPopupMenuItem());
  auto preset = Registre.InstanciateurToast();
  Registre.Toast = preset;
  EXPECT_EQ(Registre.InstanciateurToast().get(), preset.get());
}

}  // namespace

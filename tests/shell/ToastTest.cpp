/*
 * Checks the toast and the menu search, both obtained from the component factories, on a virtual
 * screen whose clock and input the test drives. The toast cases create a toast for a main form at
 * a known place, then read its position, colour and opacity from its window. The menu cases build
 * small menus and compare the command paths drawn from them, then run the search dialog with
 * posted keys. That dialog is reached through a static hook, which has to be cleared afterwards.
 */
#include "shell/InstanciateursServicesComposants.h"

#include <gtest/gtest.h>

#include "VerificationsTest.h"
#include "platform/ui/EcranVirtuel.h"
#include "forms/VrSmartSearch.h"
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
  // The form's centre is (400, 300); taking off 120 and 25, half the toast's expected size, gives
  // a corner at (280, 275).
  EXPECT_EQ(f->Left(), 100 + 300 - 120);
  EXPECT_EQ(f->Top(), 100 + 200 - 25);
  EXPECT_EQ(f->Color(), TColor(0x345700));
  t->Afficher(3, "Attention", true);
  // The same toast is shown again without being hidden first: it must move at once, its right edge
  // at 698, two pixels inside the form's 700.
  EXPECT_EQ(f->Left() + f->Width(), 100 + 600 - 2);
  EXPECT_EQ(f->Color(), TColor(0x0000B5));
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*f));
  EXPECT_FALSE(t->EstVisible());
}

TEST_F(Toast, FadesInOverTwoHundredMilliseconds) {
  IPtr<IToast> t = Registre.InstanciateurToast()->CreerToast(Principale);
  auto* f = dynamic_cast<TVrToastForm*>(t.get());
  t->Afficher(1, "Information", false);
  // Read before the clock moves, so the fade has barely begun.
  EXPECT_LT(f->Fenetre().Opacite(), 0.2);
  E.Pilote.Avancer(TVrFondu::KDureeMs / 2);
  EXPECT_GT(f->Fenetre().Opacite(), 0.3);
  EXPECT_LT(f->Fenetre().Opacite(), 0.7);
  // One and a half durations have now passed in all, so the fade is over and the opacity must be
  // exactly 1.
  E.Pilote.Avancer(TVrFondu::KDureeMs);
  EXPECT_DOUBLE_EQ(f->Fenetre().Opacite(), 1.0);
}

TEST_F(Toast, NoOwnerNoToastAndPresetFactoriesWin) {
  EXPECT_FALSE(Registre.InstanciateurToast()->CreerToast(nullptr));
  EXPECT_TRUE(dynamic_cast<TInstanciateurSearchPopupMenuItem*>(Registre.InstanciateurSearchPopupMenuItem().get()));
  auto preset = Registre.InstanciateurToast();
  // A factory stored in the field is handed back as it is, hence the comparison of pointers.
  Registre.Toast = preset;
  EXPECT_EQ(Registre.InstanciateurToast().get(), preset.get());
}

// The menu search lists the commands by their path.
struct CasCommande {
  const char* Nom;
  std::function<void(TMenuItem* ARacine)> Construire;
  // Expected paths, in the menu's order: the comparison is of whole vectors.
  std::vector<std::string> Chemins;
};

class CommandesMenu : public ::testing::TestWithParam<CasCommande> {};

// Adds an item under `AParent`; with `AClic` false it has no handler, as for a submenu's head or
// an entry that does nothing.
TMenuItem* Item(TMenuItem* AParent, const std::string& ACaption, bool AClic = true) {
  auto* i = new TMenuItem(AParent);
  i->SetCaption(ACaption);
  if (AClic) i->OnClick = [](TComponent*) {};
  AParent->Add(i);
  return i;
}

TEST_P(CommandesMenu, PathsOfTheCommandsThatCanRun) {
  TPopupMenu menu(nullptr);
  GetParam().Construire(menu.Items());
  std::vector<std::string> chemins;
  for (const auto& [chemin, item] : TInstanciateurSearchPopupMenuItem::Commandes(menu.Items())) chemins.push_back(chemin);
  EXPECT_EQ(chemins, GetParam().Chemins);
}

INSTANTIATE_TEST_SUITE_P(
    Recherche, CommandesMenu,
    ::testing::Values(
        CasCommande{"ParentPathAndFirstAcceleratorRemoved",
                    [](TMenuItem* R) {
                      // "&Fichier" has no handler, so it appears only as a prefix. A single "&" is
                      // dropped and "&&" becomes one "&", which gives "Fichier > Ouvrir & fermer".
                      auto* p = Item(R, "&Fichier", false);
                      Item(p, "&Ouvrir && fermer");
                      Item(R, "A&ide");
                    },
                    {"Fichier > Ouvrir & fermer", "Aide"}},
        CasCommande{"TheSearchEntrysTagIsNeverListed",
                    [](TMenuItem* R) {
                      // This item has a handler and is enabled, so only its tag can keep it out.
                      Item(R, "Chercher")->Tag = TVrPopupMenu::KTagRecherche;
                      Item(R, "Copier");
                    },
                    {"Copier"}},
        CasCommande{"SeparatorsHiddenDisabledAndClicklessItemsAreLeft",
                    [](TMenuItem* R) {
                      Item(R, "-");
                      Item(R, "Cachée")->SetVisible(false);
                      Item(R, "Grisée")->SetEnabled(false);
                      Item(R, "Sans action", false);
                      // "Dessous" could run by itself; its disabled parent is what excludes it.
                      auto* p = Item(R, "Grisé", false);
                      p->SetEnabled(false);
                      Item(p, "Dessous");
                      Item(R, "Coller");
                    },
                    {"Coller"}}),
    testsolvard::NomDuCas());

TEST_F(Toast, TheMenuSearchRunsTheChosenCommandOrNothingWhenCancelled) {
  TVrPopupMenu menu(Principale);
  int copies = 0;
  auto* edition = Item(menu.Items(), "&Edition", false);
  Item(edition, "Couper");
  edition->Items(0)->OnClick = [](TComponent*) {};
  auto* copier = Item(edition, "&Copier");
  copier->OnClick = [&](TComponent*) { ++copies; };
  TInstanciateurSearchPopupMenuItem recherche;
  bool ouvert = false;
  // The hook runs inside `DoSearch`, once the dialog exists. It posts the keys instead of typing
  // them, so that they arrive from the event queue after it has returned.
  TInstanciateurSearchPopupMenuItem::SurOuverture() = [&](TForm& ADialogue, TVrSmartSearch& ARecherche) {
    ouvert = true;
    EXPECT_EQ(ARecherche.NombreEntrees(), 2);
    EXPECT_EQ(ARecherche.MaxResults, 10);
    EXPECT_EQ(ADialogue.Width(), 20 * ARecherche.Height());
    E.Systeme.Poster([&] {
      E.Pilote.Taper("copier");
      // The search starts only after a delay; waiting 50 ms beyond it lets the results come before
      // the down arrow selects one.
      E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche + 50);
      E.Pilote.Touche(VK_DOWN);
      E.Pilote.Touche(VK_RETURN);
    });
  };
  EXPECT_TRUE(recherche.DoSearch(&menu));
  EXPECT_TRUE(ouvert);
  EXPECT_EQ(copies, 1);
  TInstanciateurSearchPopupMenuItem::SurOuverture() = [&](TForm&, TVrSmartSearch&) {
    E.Systeme.Poster([&] { E.Pilote.Touche(VK_ESCAPE); });
  };
  EXPECT_FALSE(recherche.DoSearch(&menu));
  EXPECT_EQ(copies, 1);
  // The hook is static and its lambda captures by reference, so left in place it would outlive
  // this test and refer to a destroyed fixture.
  TInstanciateurSearchPopupMenuItem::SurOuverture() = nullptr;
}

}  // namespace

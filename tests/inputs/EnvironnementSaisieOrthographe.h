/*
 * Builds a main window holding a spell-checking entry, with the surrounding services replaced by
 * ones a test can observe. SetUp registers the message handler, starts the form environment,
 * installs the checker, and then creates the entry and clicks in it. Right clicks end in the
 * recording lambda, which Item and Propositions read afterwards. TearDown undoes the global
 * settings, so that the next test starts without them.
 */
#pragma once
// The spell-checking entry on the headless screen: a spelling folder of the test's own, the
// system's checker in a chosen language, a message handler that answers for the user, the skinned
// windows' services, and the pop-up menus recorded instead of shown.
#include <unistd.h>

#include <filesystem>

#include "forms/EnvironnementFormes.h"
#include "graphics/VrJeuxCouleurs.h"
#include "inputs/EnvironnementOrthographe.h"
#include "inputs/SystemeTremalinSpellChecker.h"
#include "inputs/VrSpellRichEdit.h"

namespace testsolvard {

class SaisieOrthographeTest : public FormesTest {
 protected:
  void SetUp() override {
    char modele[] = "/tmp/solvard-saisie-orthographe-XXXXXX";
    Dossier = ::mkdtemp(modele);
    // The default answer is 6; a test that needs another one changes Reponse.
    Messages = Creer<TMessagesEnregistres>(6);
    FPile = CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(IPtr<IGestionMessageSimple>(Messages));
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IPileGestionMessageSimple::IID,
                                                                                    IPtr<IInterface>(FPile));
    FormesTest::SetUp();
    InstallerCouleursSystemeTheme();
    Installer("fr-FR");
    DefinirAfficheurMenuSaisie([this](TVrSpellRichEdit&, TItemsMenuSaisie& AItems, TPoint AEcran) {
      // Keeps the address of the entry's own items, so that a test can run the OnClick of the one
      // it finds.
      Menu = &AItems;
      PointMenu = AEcran;
      ++MenusOuverts;
    });
    Ed = new TVrSpellRichEdit(Principale);
    Ed->SetParent(Principale);
    Ed->SetBounds(10, 10, 300, 120);
    E.Pilote.JusquAuRepos();
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(*Ed, 20, 20));
    E.Pilote.Avancer(1000);
  }
  void TearDown() override {
    // The lambda captures this fixture, so it must be unregistered before the fixture is
    // destroyed.
    DefinirAfficheurMenuSaisie(nullptr);
    FormesTest::TearDown();
    DefinirResolveurCouleurSysteme(nullptr);
    TSpellTremalin::SetNil();
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IPileGestionMessageSimple::IID);
    std::error_code ec;
    std::filesystem::remove_all(Dossier, ec);
  }
  // Can be called again during a test to replace the checker with one in another language.
  void Installer(const std::string& ALangue) {
    TOptionsCorrecteurSysteme o;
    o.DossierOrthographe = Dossier;
    o.LanguePreferee = ALangue;
    TSpellTremalin::Init(CreerInterface<ITremalinSpellChecker, TSystemeTremalinSpellChecker>(o));
  }
  // Underlined ranges as "start+length" ('.' for dotted).
  std::vector<std::string> Soulignes() const {
    std::vector<std::string> r;
    for (const TSoulignement& s : Ed->Soulignements())
      r.push_back(std::to_string(s.Debut) + (s.Pointille ? "." : "+") + std::to_string(s.Longueur));
    return r;
  }
  // Returns null when no menu has opened yet or when no caption matches exactly, so callers check
  // the result before using it.
  TItemMenuSaisie* Item(const std::string& ACaption) {
    if (!Menu) return nullptr;
    for (TItemMenuSaisie& i : *Menu)
      if (i.Caption == ACaption) return &i;
    return nullptr;
  }
  // An item counts as a proposal when its Tag is 0 and it is not a separator.
  std::vector<std::string> Propositions() const {
    std::vector<std::string> r;
    if (Menu)
      for (const TItemMenuSaisie& i : *Menu)
        if (i.Tag == 0 && !i.EstSeparateur()) r.push_back(i.Caption);
    return r;
  }
  // Right click on the character at a text position.
  void ClicDroit(int APosition) {
    const TPoint p = Ed->PointDePosition(APosition);
    // Two pixels to the right and half a line down put the click inside the character and not on
    // its edge.
    const TPoint ecran = Ed->ClientToScreen({p.X + 2, p.Y + Ed->HauteurLigne() / 2});
    E.Pilote.Cliquer(ecran, TBoutonSouris::mbRight);
  }

  std::string Dossier;
  TMessagesEnregistres* Messages = nullptr;
  IPtr<IPileGestionMessageSimple> FPile;
  TVrSpellRichEdit* Ed = nullptr;
  TItemsMenuSaisie* Menu = nullptr;
  TPoint PointMenu;
  int MenusOuverts = 0;
};

}  // namespace testsolvard

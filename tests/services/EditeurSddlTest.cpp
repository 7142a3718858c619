// The permission editor: descriptors read into accounts and rights and written back, account names
// checked against the system's well-known accounts and the Unix users and groups, and the window
// on the headless screen (an account added, a right ticked, an account removed), in both themes.
#include "services/EditeurSddl.h"

#include <grp.h>
#include <pwd.h>
#include <gtest/gtest.h>

#include "VerificationsTest.h"
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "shell/MessagesEnregistres.h"

namespace {

// Descriptor conversion is checked as static calls first, then name lookup, then the modal window
// built on both. The two masks are the bits that SDDL spells GX and GW, and their order here is
// the order of the boxes in each row, so Droits[0] is GX and Droits[1] is GW. Window tests hand
// their clicks to Ensuite before calling Editer, because those steps need the form that Editer
// opens and have to close it for Editer to return. The result is then read from the return value
// and from the descriptor variable passed in.
const std::vector<TypeDroitPropose> KDroits = {{0x20000000u, "Écouter"}, {0x40000000u, "Déléguer"}};

// A group that no user is named after, when the system has one.
std::string GroupeSeul() {
  // A group is kept only if no user shares its name: users are looked up first, so a shared name
  // would yield a user SID and the group branch would go untested.
  for (const char* nom : {"adm", "tty", "disk", "staff", "users", "nogroup"})
    if (getgrnam(nom) && !getpwnam(nom)) return nom;
  // Empty means that no candidate fits this machine, and the caller then leaves out its group
  // check.
  return {};
}

TEST(EditeurSddl, ReadsAccountsAndRightsAndWritesThemBack) {
  struct Cas {
    const char* Nom;
    const char* Sddl;
    // Each entry pairs an account SID with the union of its rights.
    std::vector<TypeEntreeSddl> Entrees;
    const char* Ecrit;
  };
  // Aliases are expanded on reading (BU becomes S-1-5-32-545) and shortened again on writing.
  // Rights combine bitwise: GX 0x20000000 with GW 0x40000000 gives 0x60000000, whether they come
  // from one entry or from two entries of the same account. Two entries for BU therefore come back
  // as a single GXGW entry.
  const Cas cas[] = {
      {"the default reservation", "D:(A;;GX;;;BU)", {{"S-1-5-32-545", 0x20000000u}}, "D:(A;;GX;;;BU)"},
      {"full access shown as both rights", "D:(A;;GXGW;;;WD)", {{"S-1-1-0", 0x60000000u}}, "D:(A;;GXGW;;;WD)"},
      {"two entries of one account merge", "D:(A;;GX;;;BU)(A;;GW;;;BU)", {{"S-1-5-32-545", 0x60000000u}}, "D:(A;;GXGW;;;BU)"},
      {"a Unix user", "D:(A;;GW;;;S-1-22-1-0)", {{"S-1-22-1-0", 0x40000000u}}, "D:(A;;GW;;;S-1-22-1-0)"},
      {"no entry", "D:", {}, "D:"},
  };
  for (const Cas& c : cas) {
    const auto e = TEditeurSddl::LireEntrees(c.Sddl);
    EXPECT_EQ(e, c.Entrees) << c.Nom;
    // Writing starts from the entries just read, so this checks the full round trip rather than
    // the writer alone.
    EXPECT_EQ(TEditeurSddl::EcrireSddl(e), c.Ecrit) << c.Nom;
  }
  // An account left without any right is not written.
  EXPECT_EQ(TEditeurSddl::EcrireSddl({{"S-1-5-32-545", 0}, {"S-1-5-18", 0x20000000u}}), "D:(A;;GX;;;SY)");
}

TEST(EditeurSddl, RefusesWhatItCannotShow) {
  // Each descriptor holds something that a list of accounts and rights has no place for: a deny
  // entry, inheritance flags, an owner ahead of the access list, and the absence of access
  // control. Accepting one would lose that part when the list is written back.
  for (const char* sddl : {"D:(D;;GX;;;BU)", "D:(A;OICI;GX;;;BU)", "O:BAD:(A;;GX;;;BU)", "D:NO_ACCESS_CONTROL"})
    EXPECT_LEVE(Exception, "Ces autorisations contiennent des règles qui ne peuvent pas être modifiées ici.",
                (void)TEditeurSddl::LireEntrees(sddl))
        << sddl;
  // The entry has a supported form but its account is not a SID or a known alias. Just the
  // exception class is checked here, not its wording.
  EXPECT_THROW((void)TEditeurSddl::LireEntrees("D:(A;;GX;;;nobody)"), Exception);
}

TEST(EditeurSddl, AccountNamesAreWellKnownAccountsUnixUsersThenGroups) {
  EXPECT_EQ(TEditeurSddl::SidDeCompte("BUILTIN\\Utilisateurs"), "S-1-5-32-545");
  // The surrounding spaces are ignored, so a name typed loosely still resolves.
  EXPECT_EQ(TEditeurSddl::SidDeCompte("  tout le monde "), "S-1-1-0");
  EXPECT_EQ(TEditeurSddl::SidDeCompte("root"), "S-1-22-1-0") << "a user before the group of the same name";
  if (const std::string g = GroupeSeul(); !g.empty()) {
    // Unix accounts map to S-1-22-1-uid for users and S-1-22-2-gid for groups; a group with gid 4
    // would give S-1-22-2-4.
    EXPECT_EQ(TEditeurSddl::SidDeCompte(g), "S-1-22-2-" + std::to_string(getgrnam(g.c_str())->gr_gid));
  }
  EXPECT_LEVE(Exception, "Veuillez indiquer le nom d'un utilisateur ou d'un groupe.", (void)TEditeurSddl::SidDeCompte("   "));
  EXPECT_LEVE(Exception, "Le compte \"personne-inconnue-42\" est inconnu sur ce poste.",
              (void)TEditeurSddl::SidDeCompte("personne-inconnue-42"));
  // The octal escape stops after three digits, so the name is "ro", a control byte, then "t".
  EXPECT_THROW((void)TEditeurSddl::SidDeCompte("ro\001t"), Exception);
  EXPECT_THROW((void)TEditeurSddl::SidDeCompte(std::string(300, 'a')), Exception);
}

class FicheEditeurSddlTest : public FormesCouleursTest {
 protected:
  void SetUp() override {
    // The recorder is in place before the base fixture starts and is withdrawn after it has
    // stopped, so messages raised during either phase are captured too.
    Messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
    GardeMessages.emplace(Messages);
    FormesCouleursTest::SetUp();
  }
  void TearDown() override {
    FormesCouleursTest::TearDown();
    GardeMessages.reset();
  }
  // Null when the active form is of another type, hence the ASSERT_NE in each caller before it
  // touches the rows.
  static TFicheEditeurSddl* Fiche() { return dynamic_cast<TFicheEditeurSddl*>(Application().ActiveForm()); }
  // Types an account name and adds it.
  void Ajouter(TFicheEditeurSddl& F, const std::string& ANom) {
    F.EdCompte->SetText(ANom);
    Cliquer(F.BtnAjouter);
    // The click's effects have to settle before the caller reads the rows or adds another account.
    E.Pilote.JusquAuRepos();
  }
  IPtr<TMessagesEnregistres> Messages;
  std::optional<TGardeMessagesEnregistres> GardeMessages;
};

TEST_F(FicheEditeurSddlTest, AnAccountAddedAndARightTickedChangeTheDescriptor) {
  std::string sddl = "D:(A;;GX;;;BU)";
  Ensuite([&] {
    TFicheEditeurSddl* f = Fiche();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "Autorisations pour http://+:80/solvard/");
    EXPECT_EQ(f->Lignes[0].Nom->Caption(), "BUILTIN\\Utilisateurs");
    EXPECT_TRUE(f->Lignes[0].Droits[0]->Checked());
    EXPECT_FALSE(f->Lignes[0].Droits[1]->Checked());
    EXPECT_FALSE(f->Lignes[1].Nom->Visible());
    // The unknown name is refused with a message and takes no row, so the first "root" lands in
    // row 1. The second "root" is refused as a duplicate, which leaves two entries in the final
    // descriptor.
    Ajouter(*f, "personne-inconnue-42");
    Ajouter(*f, "root");
    Ajouter(*f, "root");
    EXPECT_EQ(f->Lignes[1].Nom->Caption(), "root");
    EXPECT_TRUE(f->Lignes[1].Nom->Visible());
    Cliquer(f->Lignes[0].Droits[1]);  // BU may delegate
    E.Pilote.JusquAuRepos();
    Cliquer(f->Bouton(VrBOK));
  });
  TEditeurSddl editeur;
  EXPECT_TRUE(editeur.Editer(Principale, "http://+:80/solvard/", sddl, KDroits));
  // The added account carries GX although no box was ticked for it: a new row starts with the
  // first right. BU gained GW from the tick.
  EXPECT_EQ(sddl, "D:(A;;GXGW;;;BU)(A;;GX;;;S-1-22-1-0)");
  EXPECT_EQ(Messages->Textes, (std::vector<std::string>{"Le compte \"personne-inconnue-42\" est inconnu sur ce poste.",
                                                        "Le compte root figure déjà dans la liste."}));
}

TEST_F(FicheEditeurSddlTest, CancelledOrUnchangedRightsAreNoChange) {
  struct Cas {
    const char* Nom;
    bool Valider;
  };
  // Editer has to return false in both cases: a removal followed by Escape is dropped, and OK on
  // untouched rights does not count as a change.
  for (const Cas c : {Cas{"cancelled after a removal", false}, Cas{"validated as it was", true}}) {
    std::string sddl = "D:(A;;GX;;;BU)";
    Ensuite([&] {
      TFicheEditeurSddl* f = Fiche();
      ASSERT_NE(f, nullptr);
      if (!c.Valider) {
        Cliquer(f->Lignes[0].Retirer);
        E.Pilote.JusquAuRepos();
        EXPECT_FALSE(f->Lignes[0].Nom->Visible());
        E.Pilote.Touche(VK_ESCAPE);
      } else {
        Cliquer(f->Bouton(VrBOK));
      }
    });
    TEditeurSddl editeur;
    EXPECT_FALSE(editeur.Editer(Principale, "http://+:80/", sddl, KDroits)) << c.Nom;
    EXPECT_EQ(sddl, "D:(A;;GX;;;BU)") << c.Nom;
  }
}

class ImagesEditeurSddl : public FicheEditeurSddlTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesEditeurSddl, MatchesItsReference) {
  Skin()->SetThemeSombre(GetParam());
  // A placeholder, filled while the window is open; the comparison waits until Editer has
  // returned.
  TImage image(1, 1);
  Ensuite([&] {
    TFicheEditeurSddl* f = Fiche();
    ASSERT_NE(f, nullptr);
    // Typed keys go to the focused control, so the field needs the focus first.
    f->EdCompte->SetFocus();
    // The name is typed but never added, so the picture does not depend on whether this account
    // exists on the machine.
    E.Pilote.Taper("www-data");
    E.Pilote.JusquAuRepos();
    image = E.Pilote.Image(f->Fenetre().Id());
    E.Pilote.Touche(VK_ESCAPE);
  });
  std::string sddl = "D:(A;;GX;;;BU)(A;;GXGW;;;WD)";
  TEditeurSddl editeur;
  EXPECT_FALSE(editeur.Editer(Principale, "https://+:8443/solvard/", sddl, KDroits));
  ComparerAvecReference(image, std::string("editeur_sddl_") + (GetParam() ? "sombre" : "clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesEditeurSddl, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });

}  // namespace

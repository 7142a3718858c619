// The proxy-password dialog on the headless screen: typed credentials come back with the password
// scrambled, the password never shows in clear nor reaches the clipboard.

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/Couleur.h"
#include "shell/Fiche_VerificationMDP.h"
#include "core/I_MessageSimple.h"
#include "shell/MessagesEnregistres.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/ObjetInterfacable.h"
#include "inputs/I_Saisies.h"

namespace {
// The call that opens the dialog returns only once the dialog is closed, so each test first queues
// its steps with Ensuite. Those steps run against the open form and finish by pressing a button or
// a key that closes it. What the call returned is then checked in the test body. Two ways in are
// exercised: Demander goes through the registered extension and hands back a scrambled password,
// while the static Saisir hands back plain strings.
class DialogueMDPTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    // Demander looks the dialog service up in the extension dictionary, so it has to be registered
    // before a test body runs. TearDown withdraws it before the base fixture is taken down.
    InscrireDialogueAuthentificationProxy();
  }
  void TearDown() override {
    DesinscrireDialogueAuthentificationProxy();
    FormesTest::TearDown();
  }
  // Null when the active form is absent or of another class, so comparing the result with an
  // earlier pointer also tells whether the dialog is still open.
  static TDlgVerificationMDP* Dialogue() { return dynamic_cast<TDlgVerificationMDP*>(Application().ActiveForm()); }
  bool Demander(std::string& AIdentifiant, TypeMotDePasseOffusque& AMotDePasse) {
    IPtr<IDialogueAuthentificationProxy> d;
    EXPECT_TRUE(TSingletonDictionnaireExtensions::TryGet(d));
    return d->Demander("Demande d'authentification", "Veuillez vous authentifier auprès du serveur proxy 127.0.0.1:3128",
                       AIdentifiant, AMotDePasse);
  }
  // The password field's pixels.
  TImage ImageMotDePasse() {
    // Typed characters must have been handled and painted before the window is captured.
    E.Pilote.JusquAuRepos();
    TDlgVerificationMDP* d = Dialogue();
    const TImage tout = E.Pilote.Image(d->Fenetre().Id());
    // The capture covers the whole window, so the field is cut out at its position in the form,
    // not at its position in its direct parent.
    const TPoint o = d->EditMotDePasse->PositionDansForme();
    return tout.Extraire(RectTaille(o.X, o.Y, d->EditMotDePasse->Width(), d->EditMotDePasse->Height()));
  }
};
}  // namespace

TEST_F(DialogueMDPTest, TypedCredentialsComeBackWithThePasswordScrambled) {
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TDlgVerificationMDP* d = Dialogue();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), "Demande d'authentification");
    EXPECT_TRUE(d->LabelExplication->Visible());
    EXPECT_EQ(d->LUserName->Caption(), "Identifiant de connexion :");
    // No focus is set first: the text reaches the user name only because an empty dialog opens
    // with the focus there.
    E.Pilote.Taper("alice");
    E.Pilote.Touche(VK_RETURN);  // on to the password
    E.Pilote.Taper("s3cret");
    Cliquer(d->Bouton(VrBOK));
  });
  std::string identifiant;
  TypeMotDePasseOffusque motDePasse;
  ASSERT_TRUE(Demander(identifiant, motDePasse));
  EXPECT_EQ(identifiant, "alice");
  EXPECT_EQ(motDePasse.EnClair(), "s3cret");
  // The scrambled bytes are copied into a string just to search them for the clear text; EnClair
  // above shows that they can still be turned back.
  const std::string octets(motDePasse.ValeurOffusquee.begin(), motDePasse.ValeurOffusquee.end());
  EXPECT_EQ(octets.find("s3cret"), std::string::npos);
}

// Fault mended: blanks for a user name or a password were accepted, then stored and sent again.
TEST_F(DialogueMDPTest, BlankCredentialsAreRefusedWithTheFieldsMessage) {
  IPtr<TMessagesEnregistres> vus(Creer<TMessagesEnregistres>());
  IPtr<IPileGestionMessageSimple> pile(Creer<TPileGestionMessageSimple>(IPtr<IGestionMessageSimple>(vus)));
  // The dictionary may already hold a message stack. The recorder then goes on top of it;
  // otherwise a new stack built around the recorder is registered. The flag is kept because the
  // end of the test must undo whichever was done.
  const bool ajoutee = !TSingletonDictionnaireExtensions::Connait(IPileGestionMessageSimple::IID);
  if (ajoutee)
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IPileGestionMessageSimple::IID,
                                                                                  IPtr<IInterface>(static_cast<IInterface*>(pile.get())));
  else
    GetGestionMessageSimple()->Empiler(IPtr<IGestionMessageSimple>(vus));
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TDlgVerificationMDP* d = Dialogue();
    ASSERT_NE(d, nullptr);
    // Three attempts follow: a blank user name is refused, then "alice" with a blank password is
    // refused, then "alice" with " s3cret " is accepted.
    E.Pilote.Taper("  \t");
    Cliquer(d->Bouton(VrBOK));
    E.Pilote.JusquAuRepos();
    ASSERT_EQ(Dialogue(), d);  // still open
    d->PUserName->SetText("alice");
    d->EditMotDePasse->SetText("   ");
    Cliquer(d->Bouton(VrBOK));
    E.Pilote.JusquAuRepos();
    ASSERT_EQ(Dialogue(), d);
    d->EditMotDePasse->SetText(" s3cret ");
    Cliquer(d->Bouton(VrBOK));
  });
  std::string identifiant, motDePasse;
  ASSERT_TRUE(TDlgVerificationMDP::Saisir("", "", "", identifiant, motDePasse));
  EXPECT_EQ(identifiant, "alice");
  EXPECT_EQ(motDePasse, " s3cret ");  // kept with its blanks
  // One message per refusal, in this order: the first attempt reports the user name alone,
  // although the password is empty too.
  EXPECT_EQ(vus->Textes, (std::vector<std::string>{"La saisie de votre idenfiant est obligatoire",
                                                "La saisie du mot de passe est obligatoire"}));
  if (ajoutee)
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IPileGestionMessageSimple::IID);
  else
    GetGestionMessageSimple()->Depiler();
}

TEST_F(DialogueMDPTest, EscapeCancelsAndGivesNothing) {
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    E.Pilote.Taper("bob");
    E.Pilote.Touche(VK_ESCAPE);
  });
  std::string identifiant = "ancien";
  TypeMotDePasseOffusque motDePasse;
  EXPECT_FALSE(Demander(identifiant, motDePasse));
  EXPECT_TRUE(motDePasse.ValeurOffusquee.empty());
}

TEST_F(DialogueMDPTest, ThePasswordNeverShowsInClearNorReachesTheClipboard) {
  // Declared outside the queued steps because it is filled while the dialog is open and checked
  // after it has closed.
  std::string ecrit;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TDlgVerificationMDP* d = Dialogue();
    d->EditMotDePasse->SetFocus();
    E.Pilote.Taper("abcdef");
    const TImage a = ImageMotDePasse();
    // Emptied first so that both captures hold six characters. Narrow and wide letters would give
    // different pixels if the field drew the real text.
    d->EditMotDePasse->SetText("");
    E.Pilote.Taper("WWWWWW");
    const TImage b = ImageMotDePasse();
    // Same length, same pixels: the field paints no character of its own.
    EXPECT_EQ(PixelsDifferents(a, b, 0), 0);
    // A known value is put on the clipboard so that any copy or cut from the field would replace
    // it.
    E.Systeme.EcrirePressePapiers("avant");
    E.Pilote.Touche('A', ssCtrl);
    E.Pilote.Touche('C', ssCtrl);
    E.Pilote.Touche('X', ssCtrl);
    E.Pilote.Touche(VK_DELETE, ssShift);
    ecrit = E.Systeme.LirePressePapiers();
    // Ctrl+X and Shift+Delete both act on the selected text, so an unchanged field shows that
    // cutting removes nothing either.
    EXPECT_EQ(d->EditMotDePasse->Text(), "WWWWWW");
    E.Pilote.Touche(VK_ESCAPE);
  });
  std::string l, m;
  EXPECT_FALSE(TDlgVerificationMDP::Saisir("", "", "alice", l, m));
  EXPECT_EQ(ecrit, "avant");
}

TEST_F(DialogueMDPTest, AnInitialUserNameSendsTheFocusToThePassword) {
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TDlgVerificationMDP* d = Dialogue();
    EXPECT_EQ(d->Caption(), "Identification");
    EXPECT_FALSE(d->LabelExplication->Visible());
    EXPECT_EQ(d->PUserName->Text(), "carole");
    // Typed without moving the focus; "carole" coming back unchanged beside "mdp" proves that the
    // keys went to the password.
    E.Pilote.Taper("mdp");
    E.Pilote.Touche(VK_RETURN);  // the default button
  });
  std::string l, m;
  EXPECT_TRUE(TDlgVerificationMDP::Saisir("", "", "carole", l, m));
  EXPECT_EQ(l, "carole");
  EXPECT_EQ(m, "mdp");
}

namespace {
// As in the program: the system colours follow the theme; at 96 pixels per inch and on a screen at 192.
class ImagesDialogueMDP : public DialogueMDPTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {
 protected:
  void SetUp() override {
    DialogueMDPTest::SetUp();
    InstallerCouleursSystemeTheme();
    Skin()->SetThemeSombre(std::get<0>(GetParam()));
    // The simulated screen and the forms' own density setting are given the same value, so that
    // both agree when the dialog is built.
    E.Systeme.SetPPIEcran(std::get<1>(GetParam()));
    DefinirDPIEcranCourant(std::get<1>(GetParam()));  // the main form of the test stays at 96
  }
  void TearDown() override {
    // These settings outlive the fixture object, so they are cleared for the tests that follow.
    DefinirDPIEcranCourant(0);
    DefinirResolveurCouleurSysteme(nullptr);
    DialogueMDPTest::TearDown();
  }
};
}  // namespace

TEST_P(ImagesDialogueMDP, MatchesItsReference) {
  TImage image(1, 1);
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    E.Pilote.Taper("alice");
    E.Pilote.Touche(VK_RETURN);
    E.Pilote.Taper("s3cret");
    E.Pilote.JusquAuRepos();
    // The image has to be taken before Escape, while the window still exists.
    image = E.Pilote.Image(Dialogue()->Fenetre().Id());
    E.Pilote.Touche(VK_ESCAPE);
  });
  std::string identifiant;
  TypeMotDePasseOffusque motDePasse;
  EXPECT_FALSE(Demander(identifiant, motDePasse));
  const auto [sombre, ppp] = GetParam();
  // The dark theme at 192 gives "formes_mot_de_passe_proxy_sombre_192"; the light one at 96 gives
  // "formes_mot_de_passe_proxy_clair" with no suffix.
  ComparerAvecReference(image, std::string(sombre ? "formes_mot_de_passe_proxy_sombre" : "formes_mot_de_passe_proxy_clair") +
                                   (ppp == 96 ? "" : "_192"));
}

// Two themes by two densities make four cases, named clair, clair192, sombre and sombre192.
INSTANTIATE_TEST_SUITE_P(Themes, ImagesDialogueMDP, ::testing::Combine(::testing::Bool(), ::testing::Values(96, 192)),
                         [](const auto& I) {
                           return std::string(std::get<0>(I.param) ? "sombre" : "clair") + (std::get<1>(I.param) == 96 ? "" : "192");
                         });

TEST_F(DialogueMDPTest, TheFieldsStackFromTheTopInsideTheirMargins) {
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    TDlgVerificationMDP* d = Dialogue();
    ASSERT_NE(d, nullptr);
    struct Attendu {
      const char* Nom;
      TControl* Controle;
      TRect Bornes;
    };
    // 210 wide inside margins of 3; the password's label has 6 above it.
    const Attendu attendus[] = {
        {"LabelExplication", d->LabelExplication, Rect(3, 3, 213, 35)}, {"LUserName", d->LUserName, Rect(3, 41, 213, 57)},
        {"PUserName", d->PUserName, Rect(3, 63, 213, 85)},              {"Label1", d->Label1, Rect(3, 94, 213, 110)},
        {"EditMotDePasse", d->EditMotDePasse, Rect(3, 116, 213, 136)},
    };
    // Neighbouring margins add up: the first label ends at 35, and 3 below plus 3 above put the
    // next at 41. Label1 starts at 85 + 3 + 6 = 94.
    for (const Attendu& a : attendus) EXPECT_EQ(a.Controle->BoundsRect(), a.Bornes) << a.Nom;
    // The last field ends at 136 and its bottom margin of 3 gives 139; the width is 3 + 210 + 3 =
    // 216.
    EXPECT_EQ(d->Panneau->ClientRect(), Rect(0, 0, 216, 139)) << "as high as its shown fields need";
    E.Pilote.Touche(VK_ESCAPE);
  });
  std::string identifiant;
  TypeMotDePasseOffusque motDePasse;
  EXPECT_FALSE(Demander(identifiant, motDePasse));
}

namespace {
// An in-place input running behind the dialog (a list's cell being typed in).
class TChampEnPlace : public TObjetInterfacable, public IControleDynamiqueSaisie {
 public:
  TChampEnPlace() : TObjetInterfacable(true) {}
  // The fixed answers describe a visible field with content but no window handle, which is enough
  // for the input manager to hold it as the running input.
  bool EstVisible() override { return true; }
  uintptr_t GetHandle() override { return 0; }
  bool EstVide() override { return false; }
};
}  // namespace

TEST_F(DialogueMDPTest, PressingEitherButtonEndsARunningInPlaceInputAsAValidation) {
  for (TVrBDBouton k : {VrBOK, VrBCancel}) {
    SCOPED_TRACE(k == VrBOK ? "OK" : "Annuler");
    IPtr<IControleDynamiqueSaisie> champ(Creer<TChampEnPlace>());
    Ensuite([&] {
      E.Pilote.JusquAuRepos();
      TDlgVerificationMDP* d = Dialogue();
      ASSERT_NE(d, nullptr);
      E.Pilote.Taper("alice");
      E.Pilote.Touche(VK_RETURN);
      E.Pilote.Taper("s3cret");
      // Installed only after the typing, so that the keys above are handled with no in-place input
      // running.
      TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(champ);
      const TPoint centre = TEcranVirtuel::Centre(*d->Bouton(k));
      // Press and release are sent separately because the state must be read in between: the
      // release completes the click and closes the dialog.
      E.Pilote.Appuyer(centre);
      EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esValidationParSortirSiEnSaisie);
      TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
      E.Pilote.Relacher(centre);
    });
    std::string identifiant, motDePasse;
    // The in-place input is validated for both buttons, yet the dialog's own result still depends
    // on the button: true for OK, false for Cancel.
    EXPECT_EQ(TDlgVerificationMDP::Saisir("", "", "", identifiant, motDePasse), k == VrBOK);
  }
}

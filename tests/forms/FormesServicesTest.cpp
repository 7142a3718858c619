// What skinned forms and panels offer around their skin: toasts, fading, files dropped from the
// desktop, the monitors they are fitted into, the help of the windows, the taskbar entry, the
// frame's caption, the HTML title of the title panel and the gauge's outlined text.

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "forms/MonsieurFiche.h"
#include "forms/NotificationsBarreTaches.h"
#include "forms/VrMessages.h"
#include "forms/VrPanelTitre.h"
#include "ToastTemoin.h"
#include "forms/VrSkinPanel.h"
#include "graphics/ReferencesImages.h"

namespace {

// ---- toasts ----

class ToastTest : public FormesTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Both hosts exist in each case, the panel as a child of the main form, and Sur picks the one
  // under test. The factory is registered before a test body can ask for a toast.
  void SetUp() override {
    FormesTest::SetUp();
    Fabrique = Creer<TFabriqueToastTemoin>();
    Garde = IPtr<IInstanciateursServicesComposants>(Fabrique);
    InstanciateursServicesComposants() = Garde;
    Panneau = new TVrSkinPanel(Principale);
    Panneau->SetParent(Principale);
    Panneau->SetBounds(10, 10, 200, 100);
  }
  void TearDown() override {
    // The registry does not belong to the fixture, so it is emptied here; otherwise the next test
    // would start with this factory. Garde still holds the object until the fixture itself is
    // destroyed.
    InstanciateursServicesComposants() = nullptr;
    FormesTest::TearDown();
  }
  // The form or the panel, as the parameter says.
  template <class F>
  void Sur(F AAction) {
    // AAction is a generic lambda compiled for both host types, so whatever it calls must exist on
    // the panel and on the form, even though a case runs only one branch.
    if (GetParam()) AAction(*Panneau);
    else AAction(*Principale);
  }
  // A plain pointer for reading what the factory made; the reference in Garde is what keeps it
  // valid.
  TFabriqueToastTemoin* Fabrique = nullptr;
  IPtr<IInstanciateursServicesComposants> Garde;  // the factory outlives the registry's reference
  TVrSkinPanel* Panneau = nullptr;
};

// Time moves only through Avancer, which lets the test check the exact millisecond: still visible
// at 2999, gone at 3000.
TEST_P(ToastTest, ATemporaryToastIsGoneAfterItsDurationOnTheProcessClock) {
  Sur([](auto& C) { C.AfficherToastTemporaire(3, "Certificat installé", true, 3000); });
  ASSERT_NE(Fabrique->Dernier, nullptr);
  // The two branches have different pointer types; the cast gives the conditional a common one to
  // compare with the owner.
  EXPECT_EQ(Fabrique->Dernier->Proprietaire, GetParam() ? static_cast<TControl*>(Panneau) : Principale);
  EXPECT_EQ(Fabrique->Dernier->Texte, "Certificat installé");
  EXPECT_EQ(Fabrique->Dernier->Genre, 3);
  E.Pilote.Avancer(2999);
  Sur([](auto& C) { EXPECT_TRUE(C.ToastVisible()); });
  E.Pilote.Avancer(1);
  Sur([](auto& C) { EXPECT_FALSE(C.ToastVisible()); });
  // The toast is made once and shown again; a toast shown without a duration stays.
  Sur([](auto& C) { C.AfficherToast(0, "Enregistré", false); });
  // Twenty times the first toast's duration: a countdown left over from the temporary toast would
  // hide this one here.
  E.Pilote.Avancer(60000);
  Sur([](auto& C) { EXPECT_TRUE(C.ToastVisible()); });
  EXPECT_EQ(Fabrique->Crees, 1);
  Sur([](auto& C) { C.MasquerToast(); });
  Sur([](auto& C) { EXPECT_FALSE(C.ToastVisible()); });
}

TEST_P(ToastTest, WithoutTheApplicationsFactoryNothingIsShown) {
  // SetUp has registered the factory, so it is withdrawn again. Garde keeps the object alive,
  // which is why its counter can still be read at the end.
  InstanciateursServicesComposants() = nullptr;
  Sur([](auto& C) {
    C.AfficherToastTemporaire(1, "Rien", false, 100);
    EXPECT_FALSE(C.ToastVisible());
  });
  // Goes past the 100 ms duration, so the end of a toast that was never shown is covered as well.
  E.Pilote.Avancer(200);
  EXPECT_EQ(Fabrique->Crees, 0);
}

// False runs the case on the form, true on the panel, as in Sur.
INSTANTIATE_TEST_SUITE_P(Hotes, ToastTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "panneau" : "forme"); });

// ---- fading ----

TEST_F(FormesTest, AFormFadesInAndOutInTenStepsOf20Ms) {
  auto* f = Application().CreateForm<TVrSkinForm>(1);
  f->SetBounds(200, 200, 300, 200);
  // The form is visible from the start but fully transparent; ten steps of 20 ms then bring it to
  // opaque in 200 ms.
  f->AfficherEnFondu();
  EXPECT_TRUE(f->Visible());
  EXPECT_TRUE(f->Animation());
  EXPECT_DOUBLE_EQ(f->Fenetre().Opacite(), 0.0);
  for (int pas = 1; pas <= 10; ++pas) {
    E.Pilote.Avancer(20);
    // Compared with a tolerance because tenths have no exact binary form, so adding or dividing
    // them may differ in the last digits.
    EXPECT_NEAR(f->Fenetre().Opacite(), pas / 10.0, 1e-9) << "step " << pas;
  }
  EXPECT_FALSE(f->Animation());
  f->MasquerEnFondu();
  // Five of the ten steps: the opacity is down from 1.0 to 0.5, and the form must stay visible
  // until the last step.
  E.Pilote.Avancer(100);
  EXPECT_TRUE(f->Visible());
  EXPECT_NEAR(f->Fenetre().Opacite(), 0.5, 1e-9);
  E.Pilote.Avancer(100);
  // Hiding resets the opacity, since a form left at zero would stay invisible when shown again by
  // a plain Show.
  EXPECT_FALSE(f->Visible());
  EXPECT_FALSE(f->Animation());
  EXPECT_DOUBLE_EQ(f->Fenetre().Opacite(), 1.0) << "opaque again for its next showing";
}

// ---- files dropped from the desktop ----

struct CasDepot {
  const char* Nom;
  std::vector<std::string> Fichiers;  // relative to a temporary folder; "dossier" is a folder
  int Reponse;                        // the handler's answer: -1 none, 0 refuse, 1 link
  // Expected from the drag over the panel and again from the drop.
  TEffetGlisser Effet;
  std::vector<std::string> Livres;    // what the drop handler reads
};

// Works on real files, as the panel sorts out folders and missing paths by itself: the folder
// holds a.pem, b.txt and the subfolder "dossier", while absent.pem is never created.
class DepotFichiersTest : public FormesTest, public ::testing::WithParamInterface<CasDepot> {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    // The process number keeps apart two runs of the test program at the same time.
    Dossier = std::filesystem::temp_directory_path() / ("depot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dossier / "dossier");
    for (const char* n : {"a.pem", "b.txt"}) std::ofstream(Dossier / n) << n;
    Panneau = new TVrSkinPanel(Principale);
    Panneau->SetParent(Principale);
    Panneau->SetBounds(20, 20, 200, 150);
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    std::filesystem::remove_all(Dossier);
    FormesTest::TearDown();
  }
  std::vector<std::string> Chemins(const std::vector<std::string>& ANoms) const {
    std::vector<std::string> r;
    for (const auto& n : ANoms) r.push_back((Dossier / n).string());
    return r;
  }
  // The offset (50, 40) lies inside the 200 by 150 panel, so the drag lands on it and not on the
  // form around it.
  TPoint Point() const { return TEcranVirtuel::Ecran(*Panneau, 50, 40); }
  std::filesystem::path Dossier;
  TVrSkinPanel* Panneau = nullptr;
};

TEST_P(DepotFichiersTest, TheDropDeliversTheExistingFilesWithTheHandlersAnswer) {
  const CasDepot c = GetParam();
  int appels = 0;
  std::vector<std::string> livres;
  // With -1 the three events stay unset, which leaves the panel to its default answer, a copy.
  if (c.Reponse >= 0) {
    // One handler serves enter, over and drop. Each call overwrites livres, so after the drop it
    // holds the list read last; appels counts the calls of all three.
    auto reponse = [&, c](TVrSkinPanel* P, TShiftState, TPoint, TDragCursor& ACurseur) {
      ++appels;
      livres = P->FichiersGlisses();
      // Set even when the handler is about to refuse: the refusing case expects no effect, which
      // shows that a false result outweighs the chosen cursor.
      ACurseur = TDragCursor::dcLink;
      return c.Reponse == 1;
    };
    Panneau->OnFileDragEnter = reponse;
    Panneau->OnFileDragOver = reponse;
    Panneau->OnFileDrop = reponse;
  }
  EXPECT_EQ(E.Pilote.GlisserFichiers(Point(), Chemins(c.Fichiers)), c.Effet);
  // A refusal by the handler still draws the frame, since the files themselves were acceptable.
  // Only the case with nothing but a folder and a missing file has no effect and an answer other
  // than 0, and there no frame appears.
  if (c.Effet != TEffetGlisser::egAucun || c.Reponse == 0) {
    EXPECT_EQ(Panneau->CadreGlisser(), Rect(0, 0, 200, 150)) << "the frame covers the whole panel";
  } else {
    EXPECT_TRUE(Panneau->CadreGlisser().IsEmpty());
  }
  EXPECT_EQ(E.Pilote.DeposerFichiers(Point(), Chemins(c.Fichiers)), c.Effet);
  EXPECT_TRUE(Panneau->CadreGlisser().IsEmpty()) << "the frame goes with the drop";
  if (c.Reponse >= 0) {
    EXPECT_EQ(livres, Chemins(c.Livres));
  }
  // The case without handlers comes through here too; its count stays at 0 because there is
  // nothing to call.
  if (c.Livres.empty()) {
    EXPECT_EQ(appels, 0) << "refused before any handler";
  }
}

// In the link case the folder stands between the two files: it is dropped from the list and the
// order of the others is kept.
INSTANTIATE_TEST_SUITE_P(
    Cas, DepotFichiersTest,
    ::testing::Values(CasDepot{"only_folders_and_missing_files_are_refused", {"dossier", "absent.pem"}, 1, TEffetGlisser::egAucun, {}},
                      CasDepot{"without_handlers_files_are_copied", {"a.pem", "dossier"}, -1, TEffetGlisser::egCopie, {}},
                      CasDepot{"the_handler_chooses_a_link", {"a.pem", "dossier", "b.txt"}, 1, TEffetGlisser::egLien, {"a.pem", "b.txt"}},
                      CasDepot{"the_handler_refuses", {"b.txt"}, 0, TEffetGlisser::egAucun, {"b.txt"}}),
    testsolvard::NomDuCas());

// A plain test on the parameterized fixture: no case is set here, so GetParam must not be called.
TEST_F(DepotFichiersTest, LeavingClearsTheFrameAndCallsTheLeaveHandler) {
  int departs = 0;
  Panneau->OnFileDragLeave = [&](TVrSkinPanel*) {
    ++departs;
    return true;
  };
  // The frame comes by reference and the handler replaces it, so the drag shows a square of 50
  // pixels where the whole panel would be framed by default.
  Panneau->OnFileCustomDrag = [](TVrSkinPanel*, TPoint, TRect& ACadre) { ACadre = Rect(10, 10, 60, 60); };
  EXPECT_EQ(E.Pilote.GlisserFichiers(Point(), Chemins({"a.pem"})), TEffetGlisser::egCopie);
  EXPECT_EQ(Panneau->CadreGlisser(), Rect(10, 10, 60, 60));
  EXPECT_TRUE(Panneau->GlisserAccepte());
  E.Pilote.AbandonnerGlisser();
  EXPECT_EQ(departs, 1);
  EXPECT_TRUE(Panneau->CadreGlisser().IsEmpty());
  // Over the form's own body no control takes the files.
  EXPECT_EQ(E.Pilote.GlisserFichiers(TEcranVirtuel::Ecran(*Principale, 350, 250), Chemins({"a.pem"})), TEffetGlisser::egAucun);
}

// ---- monitors ----

struct CasMoniteur {
  const char* Nom;
  TRect Proprietaire;  // the form it belongs to (empty: none shown but the main form, hidden)
  // The bounds given to the form before it is shown; Attendu holds them after the fitting.
  TRect Bornes;
  TRect Attendu;
};

// Rectangles are left, top, right, bottom. The work area of the first monitor is 1280 by 984 and
// that of the second 1024 by 728, starting at (1280, 200).
class DeuxMoniteursTest : public FormesTest, public ::testing::WithParamInterface<CasMoniteur> {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    // The second monitor is right of the first, lower and smaller; each keeps a panel of 40 pixels.
    E.Systeme.SetMoniteurs({Rect(0, 0, 1280, 984), Rect(1280, 200, 2304, 928)});
  }
};

TEST_P(DeuxMoniteursTest, AFormIsFittedIntoTheMonitorNearestToItsOwner) {
  const CasMoniteur c = GetParam();
  // The main form is hidden: the owner, alone, stays on its monitor.
  Principale->Hide();
  TForm* proprietaire = nullptr;
  // An empty rectangle leaves the owner null. With the main form hidden too, only the tested
  // form's own bounds can tell which monitor is meant.
  if (!c.Proprietaire.IsEmpty()) {
    proprietaire = Application().CreateForm<TVrSkinForm>(1);
    proprietaire->SetBounds(c.Proprietaire.Left, c.Proprietaire.Top, c.Proprietaire.Width(), c.Proprietaire.Height());
    proprietaire->Show();
  }
  E.Pilote.JusquAuRepos();
  TVrSkinForm f(proprietaire, 1);
  f.SetBounds(c.Bornes.Left, c.Bornes.Top, c.Bornes.Width(), c.Bornes.Height());
  f.Show();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(f.BoundsRect(), c.Attendu);
}

// The form is moved back inside before it is shrunk. In the first case a 300 by 200 form keeps its
// size and lands at 2304 - 300 = 2004 and 928 - 200 = 728. In the second, 1200 pixels exceed the
// 1024 available, so it starts at 1280 and takes the full width.
INSTANTIATE_TEST_SUITE_P(
    Cas, DeuxMoniteursTest,
    ::testing::Values(
        CasMoniteur{"past_the_second_monitors_corner", Rect(1400, 300, 1800, 600), Rect(2200, 850, 2500, 1050),
                    Rect(2004, 728, 2304, 928)},
        // It grows by the horizontal scroll bar it gets (16 pixels).
        CasMoniteur{"too_wide_for_the_second_monitor", Rect(1400, 300, 1800, 600), Rect(1500, 300, 2700, 500),
                    Rect(1280, 300, 2304, 516)},
        CasMoniteur{"on_the_first_monitor", Rect(100, 100, 500, 400), Rect(1100, 900, 1400, 1100), Rect(980, 784, 1280, 984)},
        CasMoniteur{"alone_on_the_second_monitor", TRect(), Rect(2200, 850, 2500, 1050), Rect(2004, 728, 2304, 928)}),
    testsolvard::NomDuCas());

// The main form, 400 by 300 at (100, 100), puts the 200 by 100 form at (200, 200). Once it is
// hidden, the second monitor gives 1280 + 412 = 1692 and 200 + 314 = 514.
TEST_F(DeuxMoniteursTest, CentringWithoutAFormCentresOnTheMainFormElseOnTheFormsOwnMonitor) {
  TVrSkinForm f(nullptr, 1);
  f.SetBounds(1500, 300, 200, 100);
  f.CentrerSur(nullptr);
  const TRect p = Principale->BoundsRect();
  EXPECT_EQ(f.BoundsRect(), RectTaille(p.Left + (p.Width() - 200) / 2, p.Top + (p.Height() - 100) / 2, 200, 100));
  Principale->Hide();
  // The first centring moved the form to the first monitor; without putting it back, its own
  // monitor would no longer be the second.
  f.SetBounds(1500, 300, 200, 100);
  f.CentrerSur(nullptr);
  EXPECT_EQ(f.BoundsRect(), RectTaille(1280 + (1024 - 200) / 2, 200 + (728 - 100) / 2, 200, 100));
}

TEST(ZoneTravailPres, TheMonitorOverlappedMostElseTheClosest) {
  TEcranVirtuel e;
  e.Systeme.SetMoniteurs({Rect(0, 0, 1280, 1024), Rect(1280, 0, 2560, 1024)});
  EXPECT_EQ(e.Systeme.ZoneTravail(), Rect(0, 0, 1280, 1024)) << "the primary one";
  // 80 pixels of the width lie on the first monitor and 120 on the second, so the second wins.
  EXPECT_EQ(e.Systeme.ZoneTravailPres(Rect(1200, 10, 1400, 100)), Rect(1280, 0, 2560, 1024));
  // This rectangle and the next touch neither monitor, so distance decides: one lies beyond the
  // second's lower right corner, the other left of the first.
  EXPECT_EQ(e.Systeme.ZoneTravailPres(Rect(3000, 2000, 3100, 2100)), Rect(1280, 0, 2560, 1024));
  EXPECT_EQ(e.Systeme.ZoneTravailPres(Rect(-500, 10, -400, 100)), Rect(0, 0, 1280, 1024));
}

// ---- the help of the windows ----

class TAideTemoin : public TObjetInterfacable, public IMonsieurFiche {
 public:
  TAideTemoin() : TObjetInterfacable(true) {}
  // Keeps the identifiers in the order asked for, so a test can tell which help was requested and
  // how often.
  void AfficherAide(const std::string& AIdentifiant) override { Affichees.push_back(AIdentifiant); }
  std::string TexteAide(const std::string& AIdentifiant) override { return "Aide : " + AIdentifiant; }
  std::vector<std::string> Affichees;
};

class AideFichesTest : public FormesTest {
 protected:
  // The help registration is not held by the fixture, so it is reset with an empty address before
  // the services go.
  void TearDown() override {
    (void)InscrireAideFiches("");
    FormesTest::TearDown();
  }
  // Calls the click handler directly, with the button as sender: no pointer or visible window is
  // needed, but a handler must already be installed.
  static void Presser(TControl* ABouton) { ABouton->OnClick(ABouton); }
  // The returned pointer owns nothing. The local reference ends with this function, and the one
  // given to the dictionary keeps the witness alive, so the pointer is good only while the
  // extension stays registered.
  TAideTemoin* InscrireTemoin() {
    IPtr<IMonsieurFiche> aide = CreerInterface<IMonsieurFiche, TAideTemoin>();
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IMonsieurFiche::IID, IPtr<IInterface>(aide));
    return dynamic_cast<TAideTemoin*>(aide.get());
  }
};

TEST_F(AideFichesTest, OnlyAnHttpsSiteIsAcceptedAndTheIdentifierCannotLeaveItsPath) {
  EXPECT_FALSE(InscrireAideFiches("http://aide.exemple.fr/"));
  EXPECT_FALSE(InscrireAideFiches("file:///etc/"));
  // A refused address must leave no service behind, not merely return false.
  EXPECT_EQ(AideFiches(), nullptr);
  ASSERT_TRUE(InscrireAideFiches("https://aide.exemple.fr/fenetres"));
  EXPECT_NE(AideFiches(), nullptr);
  TMonsieurFiche m("https://aide.exemple.fr/fenetres");
  EXPECT_EQ(m.AdressePage("ChoixCertificat"), "https://aide.exemple.fr/fenetres/ChoixCertificat");
  // Slash, question mark and hash are escaped, so the identifier stays a single path segment and
  // cannot begin a query or a fragment. The accented letter is escaped byte by byte in UTF-8,
  // hence two codes.
  EXPECT_EQ(m.AdressePage("../x?y=1#z @é"), "https://aide.exemple.fr/fenetres/..%2Fx%3Fy%3D1%23z%20%40%C3%A9");
  EXPECT_EQ(m.AdressePage(""), "");
}

TEST_F(AideFichesTest, AMessageShowsTheHelpButtonOnlyWithAnIdentifierAndTheService) {
  TVrConfirmation m(Principale, BoutonsBD({VrBYes, VrBNo}), nullptr);
  m.SetIdentifiantAide("Confirmation");
  EXPECT_FALSE(m.Titre()->BoutonVisible(TVrPanelTitre::Aide)) << "no help service";
  TAideTemoin* aide = InscrireTemoin();
  int repli = 0;
  // The fallback event is set although the service exists: its count must stay at 0, which proves
  // that the service takes the click alone.
  m.OnBoutonAideClick = [&](TControl*) { ++repli; };
  // The identifier is the same as before; what differs is the service registered in between, and
  // the button now appears.
  m.SetIdentifiantAide("Confirmation");
  ASSERT_TRUE(m.Titre()->BoutonVisible(TVrPanelTitre::Aide));
  EXPECT_EQ(m.Titre()->Bouton(TVrPanelTitre::Aide)->Hint, "Aide : Confirmation");
  Presser(m.Titre()->Bouton(TVrPanelTitre::Aide));
  EXPECT_EQ(aide->Affichees, std::vector<std::string>{"Confirmation"});
  EXPECT_EQ(repli, 0);
  m.SetIdentifiantAide("");
  EXPECT_FALSE(m.Titre()->BoutonVisible(TVrPanelTitre::Aide));
}

// The identifier is set once, before any service exists. The first press goes to the event and the
// second, after the registration, to the service: the choice is made at the click, not when the
// identifier is set.
TEST_F(AideFichesTest, TheFormsHelpHandlerFallsBackToItsEventWithoutTheService) {
  TVrSkinForm f(nullptr, 1);
  auto* titre = new TVrPanelTitre(&f);
  titre->SetParent(&f);
  titre->SetBoutonVisible(TVrPanelTitre::Aide, true);
  int repli = 0;
  f.OnBoutonAideTitreClick = [&](TControl*) { ++repli; };
  f.SetIdentifiantAide("Parametres", titre->Bouton(TVrPanelTitre::Aide));
  Presser(titre->Bouton(TVrPanelTitre::Aide));
  EXPECT_EQ(repli, 1);
  TAideTemoin* aide = InscrireTemoin();
  Presser(titre->Bouton(TVrPanelTitre::Aide));
  EXPECT_EQ(aide->Affichees, std::vector<std::string>{"Parametres"});
  EXPECT_EQ(repli, 1);
}

// ---- the taskbar entry ----

TEST_F(FormesTest, AMessageInTheBackgroundAsksForAttentionUntilItGoes) {
  IPtr<ITaskbarNotifications> b = NotificationsBarreTaches();
  ASSERT_NE(b, nullptr);
  // The interface does not give the state this test reads, so the concrete class is needed.
  auto* service = dynamic_cast<TNotificationsBarreTaches*>(b.get());
  ASSERT_NE(service, nullptr);
  {
    // Building the message is enough to ask for attention, without showing it; the inner block
    // ends its life, and its destruction must withdraw the request.
    TVrInformation m(Principale, nullptr);
    EXPECT_EQ(service->Etat(), TNotificationsBarreTaches::TEtat::ebAttention);
    // The state is set in either case, but the window is marked urgent only when none of the
    // program's windows is active. The comparison holds for both situations.
    EXPECT_TRUE(Principale->Fenetre().Urgence() == (E.Systeme.FenetreActive() == 0));
  }
  EXPECT_EQ(service->Etat(), TNotificationsBarreTaches::TEtat::ebAucun);
  EXPECT_FALSE(Principale->Fenetre().Urgence());
  // In the background (no window of ours has the keyboard) the desktop is asked.
  Principale->Hide();
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(E.Systeme.FenetreActive(), 0u);
  b->ConfirmationAffichee();
  EXPECT_TRUE(Principale->Fenetre().Urgence());
  b->Effacer();
  EXPECT_FALSE(Principale->Fenetre().Urgence());
}

// ---- frames and panels ----

struct CasCaption {
  const char* Nom;
  TAlignment H;
  TVerticalAlignment V;
};

class CaptionCadreTest : public FormesTest, public ::testing::WithParamInterface<CasCaption> {};

// The caption is set on a frame of 300 by 200, and its rectangle is then checked edge by edge;
// each case tests only the sides its alignments fix.
TEST_P(CaptionCadreTest, TheCaptionIsDrawnWhereItsAlignmentsSay) {
  const CasCaption c = GetParam();
  auto* cadre = new TVrSkinFrame(Principale);
  cadre->SetParent(Principale);
  cadre->SetBounds(0, 0, 300, 200);
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(cadre->RectCaption().IsEmpty());
  cadre->SetShowCaption("Aucun certificat");
  cadre->SetShowCaptionHAlign(c.H);
  cadre->SetShowCaptionVAlign(c.V);
  E.Pilote.JusquAuRepos();
  const TRect r = cadre->RectCaption();
  ASSERT_FALSE(r.IsEmpty());
  // A rectangle as wide as the frame would pass the centring check without the text being centred,
  // so it must fit the text more closely.
  EXPECT_LT(r.Width(), 300);
  const int centreX = (r.Left + r.Right) / 2, centreY = (r.Top + r.Bottom) / 2;
  // Two pixels of margin on each side.
  if (c.H == taLeftJustify) {
    EXPECT_EQ(r.Left, 2);
  }
  if (c.H == taRightJustify) {
    EXPECT_EQ(r.Right, 298);
  }
  if (c.H == taCenter) {
    // Halving an odd sum of edges rounds, hence the tolerance of one pixel.
    EXPECT_NEAR(centreX, 150, 1);
  }
  // The margin is horizontal only: at the top and at the bottom the rectangle touches the frame's
  // edge.
  if (c.V == taAlignTop) {
    EXPECT_EQ(r.Top, 0);
  }
  if (c.V == taAlignBottom) {
    EXPECT_EQ(r.Bottom, 200);
  }
  if (c.V == taVerticalCenter) {
    EXPECT_NEAR(centreY, 100, 1);
  }
  // The argument is a mask with one bit for each kind of information, so this asks for a single
  // kind. Only the end of the text is compared, as the start describes the skin.
  const std::string infos = cadre->InfosDebug(1u << dgInfos).Info(dgInfos);
  EXPECT_TRUE(infos.ends_with("</div><br>LabelRect: (" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " +
                              std::to_string(r.Right) + ", " + std::to_string(r.Bottom) + ")"))
      << infos;
  cadre->SetShowCaption("");
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(cadre->RectCaption().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Alignements, CaptionCadreTest,
                         ::testing::Values(CasCaption{"centre", taCenter, taVerticalCenter},
                                           CasCaption{"haut_gauche", taLeftJustify, taAlignTop},
                                           CasCaption{"bas_droite", taRightJustify, taAlignBottom}),
                         testsolvard::NomDuCas());

TEST_F(FormesTest, APanelDescribesItsSkinToTheControlSpy) {
  // A plain form supplies no skin data, which gives the panel its error case; moving the same
  // panel to the skinned main form gives the other.
  TForm hote(nullptr);
  auto* p = new TVrSkinPanel(&hote);
  p->SetParent(&hote);
  // Without skin data it is an error; the skin's colour set is an information.
  using TInfos = std::map<TypeDebugGenerique, std::string>;
  EXPECT_EQ(p->InfosDebug(0xFF).Infos(), (TInfos{{dgErreur, "VrSkinInformations.VrSkinData NIL"}}));
  p->SetParent(Principale);
  IInfoDebug& info = *p;
  EXPECT_EQ(info.InfosDebug(0xFF).Infos(), (TInfos{{dgInfos, "<div>JeuCouleur: " + Skin()->SkinData(1)->JeuCouleur.Nom + "</div>"}}));
}

// ---- the HTML title ----

class TitreHtmlTest : public FormesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TitreHtmlTest, TheHtmlTitleIsDrawnInPlaceOfTheCaption) {
  Skin()->SetThemeSombre(GetParam());
  Principale->SetBounds(100, 100, 400, 120);
  auto* titre = new TVrPanelTitre(Principale);
  titre->SetParent(Principale);
  titre->SetAlign(TAlign::alTop);
  titre->SetIcone(TypeInfoChar::CreateBasic(0xE975, clNone, efsNormal, rNormal));
  // The plain title is set as well, so that the HTML one has something to replace.
  titre->SetTitre("ignoré");
  titre->SetTitreHtml("Certificat de <u>Jeanne Martin</u>, <i>expire le 12/03</i>");
  titre->SetBoutonVisible(TVrPanelTitre::Quitter, true);
  auto* second = new TVrPanelTitre(Principale);
  second->SetParent(Principale);
  second->SetAlign(TAlign::alBottom);
  second->SetNiveauTitre(TypeTitre::TT_Secondaire);
  second->SetTitreHtml("Hébergement <span style=\"color:#E53935\">4521</span>");
  E.Pilote.JusquAuRepos();
  ASSERT_FALSE(titre->RectTitre().IsEmpty());
  // Drawn: the title's rectangle holds the text colour.
  const TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  const TRect r = titre->RectTitre();
  // Counts the pixels that differ from the rectangle's top left corner, taken as background; more
  // than 100 means text was drawn, whatever the theme's colours.
  int encre = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (image.Couleur(x, y) != image.Couleur(r.Left, r.Top)) ++encre;
  EXPECT_GT(encre, 100);
  ComparerAvecReference(image, GetParam() ? "formes_titre_html_sombre" : "formes_titre_html_clair");
  // A cut HTML title is offered whole as the hint.
  Principale->SetBounds(100, 100, 200, 120);
  E.Pilote.JusquAuRepos();
  // The form is now half as wide, so the title no longer fits and the hint has to carry the whole
  // of it.
  EXPECT_LT(titre->RectTitre().Width(), 223);
  ASSERT_FALSE(titre->RectTitre().IsEmpty());
  std::string hint;
  THintInfo info;
  // The message carries a pointer to the local string, and the panel writes its hint there before
  // Perform returns. The cursor is placed one pixel inside the title, since the hint depends on
  // the part pointed at.
  info.HintStr = &hint;
  info.CursorPos = {titre->RectTitre().Left + 1, titre->Height() / 2};
  titre->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info));
  EXPECT_EQ(hint, "<div style=\"font-weight: bold\">Certificat de <u>Jeanne Martin</u>, <i>expire le 12/03</i></div>");
}

INSTANTIATE_TEST_SUITE_P(Themes, TitreHtmlTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace

// The Internet connection check on the headless screen: the access test's results are the
// sessions' (given here), the messages are recorded, the problem box is a real window.
#include "mail/DialogueTestAccesInternet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <filesystem>

#include "core/AttenteBloquante.h"
#include "core/ImplInformationApplication.h"
#include "forms/EnvironnementFormes.h"
#include "forms/VrHTMLViewer.h"
#include "html/VrDrawHTML.h"
#include "platform/fs/DossiersSysteme.h"
#include "shell/MessagesEnregistres.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "shell/SessionsClientsHttpAppGraphique.h"

namespace {

namespace fs = std::filesystem;

TypeResultatTestConfigClientsHttp Resultat(const std::string& AUrl, TypeEtatTestConfigClientsHttp AEtat) {
  TypeResultatTestConfigClientsHttp r;
  r.UrlTest = AUrl;
  r.Etat = AEtat;
  return r;
}

// Sessions whose access test answers the results given for each run, and which may offer the
// HTTP configuration dialog.
class TSessionsDeTest : public TSessionsClientsHttp {
 public:
  using TSessionsClientsHttp::TSessionsClientsHttp;
  // Run n answers Reponses[n - 1], and runs past the end repeat the last entry: with two entries,
  // run 1 reads index 0, runs 2 and 3 read index 1. Reponses must be filled before the first run,
  // since with an empty list at(0) throws.
  TypeTabResultatsTestsConfigClientsHttp TesterConfigEnVigueur(const IPtr<IAttente>&) override {
    ++Tests;
    return Reponses.at(std::min<size_t>(Tests - 1, Reponses.size() - 1));
  }
  std::vector<TypeTabResultatsTestsConfigClientsHttp> Reponses;
  // Both the number of runs made and the cursor into Reponses, so setting it back to 0 also
  // replays the answers from the first.
  int Tests = 0;
};

// Keeps a reference to the sessions, which must therefore outlive it; the tests create it on the
// stack while the fixture owns the sessions.
class TObjetSessions : public TObjetInterfacable, public ISessionsClientsHttp {
 public:
  explicit TObjetSessions(TSessionsDeTest& ASessions) : TObjetInterfacable(true), FSessions(ASessions) {}
  TSessionsClientsHttp& Sessions() override { return FSessions; }
  TSessionClientsHttp& SessionHttp() override { return FSessions.GetSession(); }

 protected:
  TSessionsDeTest& FSessions;
};

// Adds the interface through which the check can open the configuration dialog. The call records
// its arguments and returns at once, as if the user had closed the dialog, so the check goes
// straight on to its second run.
class TObjetSessionsAvecDialogue : public TObjetSessions, public ISessionsClientsHttpAppGraphique {
 public:
  using TObjetSessions::TObjetSessions;
  void AfficherConfigClientsHttp(TComponent* AProprietaire, const IPtr<IAttente>&, bool ARechercher) override {
    ++Dialogues;
    Proprietaire = AProprietaire;
    Rechercher = ARechercher;
    // Copies the run counter at the moment the dialog opens: 1 means that the first run was over
    // and the second not yet started.
    TestsAvantDialogue = FSessions.Tests;
  }
  int Dialogues = 0;
  int TestsAvantDialogue = 0;
  TComponent* Proprietaire = nullptr;
  bool Rechercher = false;
};

// Depth-first search through the child controls. A child is tried as a viewer before its own
// children are searched, and nullptr comes back when no level holds one.
TVrCustomHTMLViewer* VisionneuseDe(TWinControl* AParent) {
  for (int i = 0; i < AParent->ControlCount(); ++i) {
    if (auto* v = dynamic_cast<TVrCustomHTMLViewer*>(AParent->Controls(i))) return v;
    if (auto* w = dynamic_cast<TWinControl*>(AParent->Controls(i)))
      if (auto* v = VisionneuseDe(w)) return v;
  }
  return nullptr;
}

}  // namespace

class TestAccesInternet : public FormesTest {
 protected:
  // The message recorder and the application information are in place before the base SetUp runs.
  // The information goes into a process-wide dictionary, so TearDown has to take it out again
  // under the same IID or the next test would find it.
  void SetUp() override {
    Messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
    GardeMessages.emplace(Messages);
    Info = CreerInterface<IInformationApplication, TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                           TypeVersion{2026, 0, 3, 1}, 1, FRANCE, SEN_Aucune);
    D().AjouterExtension(IInformationApplication::IID, IPtr<IInterface>(Info));
    FormesTest::SetUp();
    RecenserPersistanceParametresApplicatif();
    // The process id and the test name make the folder unique, so tests run in parallel processes
    // don't share session files.
    Dossier = DossierTemporairePrive() + "/acces-" + std::to_string(::getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::create_directories(Dossier);
    Sessions = std::make_unique<TSessionsDeTest>(Dossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{},
                                                 [] { return TypeInfoProxyHttp{}; });
  }
  // The sessions are destroyed before their folder is deleted, so that nothing still uses it. The
  // rest is undone after the base TearDown, in the reverse order of SetUp.
  void TearDown() override {
    Sessions.reset();
    fs::remove_all(Dossier);
    FormesTest::TearDown();
    D().SupprimerExtension(IInformationApplication::IID);
    GardeMessages.reset();
  }
  static TDictionnaireExtensions& D() { return TSingletonDictionnaireExtensions::GetDictionnaireExtensions(); }
  // Runs the check while AScript answers the problem box, if one comes.
  bool Verifier(ISessionsClientsHttp& AObjet, uint8_t AOptions, std::function<void(TVrInformationProblemeInternet&)> AScript = {}) {
    // The script is handed over before the check starts, because the check does not return until
    // the box is answered.
    if (AScript)
      Ensuite([this, AScript] {
        auto* boite = dynamic_cast<TVrInformationProblemeInternet*>(Application().ActiveForm());
        // The assertion leaves this lambda only, not the test. BoitesVues therefore stays
        // unchanged when no box came, and tests can compare it.
        ASSERT_NE(boite, nullptr) << "no problem box on screen";
        BoitesVues++;
        AScript(*boite);
      });
    return TesterAccesInternet(AObjet, CreerInterface<IAttente, TAttenteBloquante>(), AOptions, [this] { ++Notifications; });
  }
  // Finds the link by its visible text among the flattened nodes of the HTML document, then clicks
  // on it with the mouse pilot as a user would.
  void CliquerLeLien(TVrInformationProblemeInternet& ABoite) {
    TVrCustomHTMLViewer* v = VisionneuseDe(&ABoite);
    ASSERT_NE(v, nullptr);
    // The rectangles read below come from the layout, so pending screen work has to finish first.
    E.Pilote.JusquAuRepos();
    for (THtmlContent* n : v->Document().FlatChildNodes()) {
      auto* hi = dynamic_cast<THtmlInLine*>(n);
      if (!hi || hi->ClearText().find("Configuration HTTP") == std::string::npos || n->Rects().empty()) continue;
      const TRect r = n->Rects().front();
      // Aims at the middle of the rectangle. Subtracting the viewer's position turns a document
      // ordinate into one inside the viewer: a middle at 300 with position 120 is clicked at 180.
      E.Pilote.Cliquer(TEcranVirtuel::Ecran(*v, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 - v->Position()));
      return;
    }
    ADD_FAILURE() << "the link to the HTTP configuration is not in the text";
  }

  IPtr<TMessagesEnregistres> Messages;

  std::optional<TGardeMessagesEnregistres> GardeMessages;
  IPtr<IInformationApplication> Info;
  std::string Dossier;
  std::unique_ptr<TSessionsDeTest> Sessions;
  int BoitesVues = 0;
  int Notifications = 0;
};

// Enough for a first run to succeed: the http address had a communication error, but the https one
// was reached, even if its server answered with an error.
const TypeTabResultatsTestsConfigClientsHttp Reussi = {Resultat("http://a.example/", etcErreurComm),
                                                       Resultat("https://b.example/", etcErreurServeur)};
// The opposite mix: the http address succeeds but the https one has a communication error, which
// brings up the problem box on a first run and answers false on a second.
const TypeTabResultatsTestsConfigClientsHttp Echoue = {Resultat("http://a.example/", etcSucces),
                                                       Resultat("https://b.example/", etcErreurComm)};
// No communication error is left; used as the second answer, it turns the check into a success
// despite the server error.
const TypeTabResultatsTestsConfigClientsHttp ToutFini = {Resultat("http://a.example/", etcSucces),
                                                         Resultat("https://b.example/", etcErreurServeur)};

TEST_F(TestAccesInternet, AReachableInternetIsAnnouncedOnlyWhenAsked) {
  Sessions->Reponses = {Reussi};
  TObjetSessions objet(*Sessions);
  EXPECT_TRUE(Verifier(objet, 0));
  EXPECT_TRUE(Messages->Textes.empty());
  // This second run reads past the single answer and gets Reussi again; only the option differs,
  // so the message can come from nothing else.
  EXPECT_TRUE(Verifier(objet, TaiAnnoncerSucces));
  ASSERT_EQ(Messages->Textes.size(), 1u);
  EXPECT_EQ(Messages->Textes[0], Info->GetNomProduit() + " parvient à accéder à internet.");
  // The callback ran for both successes, including the one that was not announced.
  EXPECT_EQ(Notifications, 2);
}

// The second answer would make the check succeed, so a false result together with a single run
// shows that closing the box does not test again.
TEST_F(TestAccesInternet, ClosingTheProblemBoxWithoutTheLinkAnswersFalseAndOpensNoDialog) {
  Sessions->Reponses = {Echoue, ToutFini};
  TObjetSessionsAvecDialogue objet(*Sessions);
  EXPECT_FALSE(Verifier(objet, TaiAnnoncerSucces, [this](TVrInformationProblemeInternet& ABoite) {
    E.Pilote.JusquAuRepos();
    E.Pilote.Touche(VK_ESCAPE);
    (void)ABoite;
  }));
  EXPECT_EQ(BoitesVues, 1);
  EXPECT_EQ(objet.Dialogues, 0);
  EXPECT_EQ(Sessions->Tests, 1);
  EXPECT_EQ(Notifications, 0);
  EXPECT_TRUE(Messages->Textes.empty());
}

TEST_F(TestAccesInternet, TheLinkOpensTheDialogAndOnlyTheSecondRunDecides) {
  Sessions->Reponses = {Echoue, ToutFini};
  TObjetSessionsAvecDialogue objet(*Sessions);
  EXPECT_TRUE(Verifier(objet, 0, [this](TVrInformationProblemeInternet& ABoite) {
    const std::string texte = VisionneuseDe(&ABoite)->TexteBrut();
    EXPECT_NE(texte.find(Info->GetNomProduit() + " ne parvient pas à accéder à internet."), std::string::npos) << texte;
    // The expected process name is taken from the running executable, so the text follows the name
    // of the test binary.
    EXPECT_NE(texte.find("ne bloque pas le processus " + fs::path(CheminExecutable()).filename().string()), std::string::npos);
    CliquerLeLien(ABoite);
  }));
  EXPECT_EQ(objet.Dialogues, 1);
  EXPECT_EQ(objet.TestsAvantDialogue, 1);
  EXPECT_TRUE(objet.Rechercher);
  EXPECT_EQ(Sessions->Tests, 2);
  EXPECT_EQ(Notifications, 1);
  // A second run that still leaves an address unfinished answers false.
  Sessions->Tests = 0;
  Sessions->Reponses = {Echoue, Echoue};
  EXPECT_FALSE(Verifier(objet, 0, [this](TVrInformationProblemeInternet& ABoite) { CliquerLeLien(ABoite); }));
  EXPECT_EQ(objet.Dialogues, 2);
}

// The object lacks the dialog interface, so the link has nothing to open; the second run must
// still take place and decide the result.
TEST_F(TestAccesInternet, WithoutTheDialogTheLinkStillTestsAgain) {
  Sessions->Reponses = {Echoue, ToutFini};
  TObjetSessions objet(*Sessions);
  EXPECT_TRUE(Verifier(objet, 0, [this](TVrInformationProblemeInternet& ABoite) { CliquerLeLien(ABoite); }));
  EXPECT_EQ(Sessions->Tests, 2);
}

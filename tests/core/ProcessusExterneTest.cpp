/*
 * Exercises the launching of outside programs: opening addresses and documents, starting a process
 * with parameters, and waiting for its end. The fixture installs a small shell script as the
 * opener. The script logs what it receives, so a test can compare the exact arguments of
 * successive launches. The last tests cover the ways a wait ends: a normal exit, a time limit, and
 * an application stop simulated by TAttenteArret.
 */
#include "core/ProcessusExterne.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/AttenteBloquante.h"
#include "platform/process/Processus.h"
#include "VerificationsTest.h"

namespace {

class ProcessusExterne : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char modele[] = "/tmp/processus-externe-XXXXXX";
    FDossier = ::mkdtemp(modele);
    FScript = FDossier + "/enregistreur";
    {
      // The inner scope closes the stream before any launch. Until then the text may still be
      // buffered, and Linux refuses to execute a file that is open for writing.
      std::ofstream f(FScript);
      // Writes one line per argument, then "--" to end the launch. The quoted "$@" keeps an
      // argument with spaces on a single line, and a launch without arguments still shows up as a
      // lone "--". The log sits beside the script, found through $0.
      f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$(dirname \"$0\")/recu\"\necho -- >> "
           "\"$(dirname \"$0\")/recu\"\n";
    }
    std::filesystem::permissions(FScript, std::filesystem::perms::owner_all);
    DefinirProgrammeOuverture(FScript);
  }
  void TearDown() override {
    DefinirProgrammeOuverture("");
    std::filesystem::remove_all(FDossier);
  }
  // Returns the log of all launches so far, since the script appends. If nothing was launched the
  // file does not exist, getline fails at once and the result is empty.
  std::vector<std::string> Recu() {
    std::vector<std::string> r;
    std::ifstream f(FDossier + "/recu");
    for (std::string l; std::getline(f, l);) r.push_back(l);
    return r;
  }
  std::string FDossier, FScript;
};

TEST(Adresses, OnlyAbsoluteHttpHttpsAndMailto) {
  struct Cas {
    const char* Adresse;
    bool Acceptee;
    bool HoteNu;
  };
  const Cas cas[] = {
      {"https://console.exemple.fr/a?b=c#d", true, false},
      {"HTTP://exemple.fr", true, false},
      {"mailto:support@exemple.fr", true, false},
      {"http://[::1]:8080/", true, false},
      {"https://", false, false},
      {"http:///chemin", false, false},
      {"mailto:", false, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"https://exemple.fr/a b", false, false},
      {"https://exemple.fr/\n", false, false},
      {"www.exemple.fr", false, true},
      {"exemple.fr:8443/aide", false, true},
      {"localhost", false, true},
      {"-e x", false, false},
      {"--help", false, false},
      {"exemple.fr;rm", false, false},
      {"../../etc/passwd", false, false},
      {"exemple.fr:port", false, false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(EstUrlAcceptee(c.Adresse), c.Acceptee) << c.Adresse;
    EXPECT_EQ(EstNomHoteNu(c.Adresse), c.HoteNu) << c.Adresse;
  }
}

TEST_F(ProcessusExterne, UrlsReachTheOpenerAsOneArgumentAndBareHostsGetHttp) {
  OuvrirUrl("   ");
  OuvrirUrl("javascript:alert(1)");
  OuvrirUrl("$(touch pwned)");
  EXPECT_TRUE(Recu().empty());
  OuvrirUrl("  https://console.exemple.fr/?a=1&b=2 ");
  OuvrirUrl("www.exemple.fr");
  // With true as second argument only https gets through: the http address and the bare host are
  // dropped, while the upper-case scheme passes and reaches the opener unchanged. Five calls thus
  // leave three launches in the log.
  OuvrirUrl("http://console.exemple.fr/", true);
  OuvrirUrl("console.exemple.fr", true);
  OuvrirUrl("HTTPS://console.exemple.fr/", true);
  EXPECT_EQ(Recu(), (std::vector<std::string>{"https://console.exemple.fr/?a=1&b=2", "--", "http://www.exemple.fr", "--",
                                              "HTTPS://console.exemple.fr/", "--"}));
}

TEST_F(ProcessusExterne, DocumentsAreExistingPathsMadeAbsolute) {
  // The leading dash would look like an option if the name were passed alone; as an absolute path
  // the argument starts with "/".
  std::string document = FDossier + "/-rapport.txt";
  std::ofstream(document) << "x";
  EXPECT_TRUE(OuvrirDocument(document));
  EXPECT_FALSE(OuvrirDocument(FDossier + "/absent.txt"));
  EXPECT_FALSE(OuvrirDocument(document, "print"));
  EXPECT_EQ(Recu(), (std::vector<std::string>{document, "--"}));
}

TEST_F(ProcessusExterne, ParametersOnlyWhenAskedAndNeverThroughAShell) {
  IPtr<IHandle> h = CreerHandle();
  // Quotes group words, so "b c" arrives as one argument, and $HOME;x arrives literally because no
  // shell expands or splits it.
  ASSERT_TRUE(LancerProcessusExterne(FScript, "a \"b c\" $HOME;x", {}, {}, true, 1, true, nullptr, h));
  uint32_t code = 1;
  // The log is complete only once the script has ended, so each launch is waited for before Recu
  // is called.
  ASSERT_TRUE(AttendreFinProcessus(h->GetHandle(), -1, code));
  // With the flag at false the parameters are dropped, which leaves the second "--" alone in the
  // log.
  ASSERT_TRUE(LancerProcessusExterne(FScript, "ignorés", {}, "open", false, 1, true, nullptr, h));
  ASSERT_TRUE(AttendreFinProcessus(h->GetHandle(), -1, code));
  EXPECT_EQ(Recu(), (std::vector<std::string>{"a", "b c", "$HOME;x", "--", "--"}));
}

TEST_F(ProcessusExterne, OpenOnAnAddressStartsTheBrowserOrMailProgram) {
  IPtr<IHandle> h = CreerHandle();
  uint32_t code = 1;
  ASSERT_TRUE(LancerProcessusExterne("mailto:support@exemple.fr", "", {}, "open", false, 5, true, nullptr, h));
  ASSERT_TRUE(AttendreFinProcessus(h->GetHandle(), -1, code));
  // An address is opened without parameters even when the flag is true: "ignorés" never reaches
  // the log.
  ASSERT_TRUE(LancerProcessusExterne("https://exemple.fr/aide", "ignorés", {}, {}, true, 5, true, nullptr, h));
  ASSERT_TRUE(AttendreFinProcessus(h->GetHandle(), -1, code));
  EXPECT_FALSE(LancerProcessusExterne("javascript:alert(1)", "", {}, "open", false, 5, false, nullptr, nullptr));
  EXPECT_FALSE(LancerProcessusExterne("https://exemple.fr/", "", {}, "runas", false, 5, false, nullptr, nullptr));
  EXPECT_EQ(Recu(), (std::vector<std::string>{"mailto:support@exemple.fr", "--", "https://exemple.fr/aide", "--"}));
}

TEST_F(ProcessusExterne, RefusedLaunchRaisesOnlyWhenAsked) {
  EXPECT_FALSE(LancerProcessusExterne("/nonexistent/programme", "", {}, {}, true, 1, false, nullptr, nullptr));
  EXPECT_FALSE(LancerProcessusExterne(FScript, "", {}, "edit", true, 1, false, nullptr, nullptr));
  // 2 is ENOENT, no such file. Only the start of the message is compared, because the system's own
  // wording follows.
  EXPECT_LEVE(Exception, ::testing::StartsWith("Impossible de lancer /nonexistent/programme (2 - "),
              LancerProcessusExterne("/nonexistent/programme", "", {}, {}, true, 1, true, nullptr, nullptr));
}

TEST_F(ProcessusExterne, WaitsThroughTheWaitServiceForTheExitCode) {
  IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
  // Starts at 0 so that the 3 can only come from the script's exit status.
  uint32_t code = 0;
  std::string sortie = FDossier + "/sortie3";
  { std::ofstream(sortie) << "#!/bin/sh\nexit 3\n"; }
  std::filesystem::permissions(sortie, std::filesystem::perms::owner_all);
  EXPECT_TRUE(LancerProcessusEtAttendre(sortie, "", {}, {}, true, 1, true, nullptr, code, attente, 0));
  EXPECT_EQ(code, 3u);
  EXPECT_FALSE(LancerProcessusEtAttendre("/nonexistent", "", {}, {}, true, 1, false, nullptr, code, attente, 0));
}

TEST_F(ProcessusExterne, TimeOutWithoutWaitServiceEndsTheProcess) {
  uint32_t code = 0;
  // Without a wait service the limit of 100 applies by itself: the call returns false and the code
  // becomes ERROR_TIMEOUT, instead of lasting the 30 seconds of the sleep.
  EXPECT_FALSE(LancerProcessusEtAttendre("sleep", "30", {}, {}, true, 1, true, nullptr, code, nullptr, 100));
  EXPECT_EQ(code, ERROR_TIMEOUT);
}

// A wait service that polls the condition with both flags true until it reports the end, which the
// launcher answers by ending the process and raising EAbort. The two counters show whether windows
// were disabled and enabled again in pairs.
class TAttenteArret : public TObjetInterfacable, public IAttente {
 public:
  TAttenteArret() : TObjetInterfacable(true) {}
  void Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t) override {
    while (!ACondition->EstTerminee(true, true)) {
    }
  }
  bool EstEnAttente() override { return false; }
  TJetonFenetres DesactiverFenetres() override {
    ++Desactivations;
    return {};
  }
  void ReactiverFenetres(const TJetonFenetres&) override { ++Reactivations; }
  void Reveiller() override {}
  void ActiverReveilSurInactiviteLongue() override {}
  void DesactiverReveilSurInactiviteLongue() override {}
  int Desactivations = 0, Reactivations = 0;
};

TEST_F(ProcessusExterne, ApplicationStopEndsTheProcessAndRaisesAbort) {
  // The raw pointer is kept only to read the counters; attente holds the object, so brut is valid
  // as long as attente is.
  TAttenteArret* brut = Creer<TAttenteArret>();
  IPtr<IAttente> attente(brut);
  uint32_t code = 0;
  EXPECT_THROW(LancerProcessusEtAttendre("sleep", "30", {}, {}, true, 1, true, nullptr, code, attente, 0), EAbort);
  EXPECT_EQ(brut->Desactivations, 1);
  // Windows must be enabled again even though the call leaves through an exception.
  EXPECT_EQ(brut->Reactivations, 1);
}

}  // namespace

// File dialogs: the request built from the plain parameters and answered by the headless screen's
// script, and GTK's own chooser on an X server started by the test, answered with xdotool as a
// user would (type a path, press Enter). The screenshot is kept beside the test program
// ("fichiers_gtk.png"). Skipped, saying why, only when no X server can start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "VerificationsTest.h"
#include "BoucleGtkTest.h"
#include "forms/ServicesFormes.h"
#include "inputs/VrDialogueSystemeFichiers.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ws/SystemeFenetresGtk.h"

namespace {

struct CasFiltre {
  const char* Nom;
  const char* Filtre;
  std::vector<std::pair<std::string, std::string>> Types;
};

class Filtres : public ::testing::TestWithParam<CasFiltre> {};

TEST_P(Filtres, DonnentLesTypesDansLOrdre) {
  std::vector<std::pair<std::string, std::string>> obtenus;
  for (const TTypeFichier& t : TVrDialogueFichiers::TypesDuFiltre(GetParam().Filtre)) obtenus.emplace_back(t.Libelle, t.Masque);
  EXPECT_EQ(obtenus, GetParam().Types);
}

INSTANTIATE_TEST_SUITE_P(
    Fichiers, Filtres,
    ::testing::Values(CasFiltre{"DeuxPaires", "Textes|*.txt;*.log|Tous|*.*", {{"Textes", "*.txt;*.log"}, {"Tous", "*.*"}}},
                      CasFiltre{"SansSeparateur", "*.txt", {}},
                      CasFiltre{"DescriptionSansMasque", "Images|*.png|Reste", {{"Images", "*.png"}}}),
    testsolvard::NomDuCas());

class DialogueFichiersTest : public ::testing::Test {
 protected:
  void TearDown() override { OublierReponsesFichiers(); }
  TEcranVirtuel E;
};

TEST_F(DialogueFichiersTest, LeDossierVientDuPremierFichierSinonDuDefaut) {
  const TOpenOptions o = OptionOuverture(ofAllowMultiSelect) | OptionOuverture(ofOverwritePrompt) | OptionOuverture(ofShowHelp);
  TDemandeFichiers d = TVrDialogueFichiers::Demande({"/srv/pieces/a.pdf"}, "", "txt", "/defaut", "Joindre", "Ajouter", o);
  EXPECT_EQ(d.Dossier, "/srv/pieces/");
  EXPECT_EQ(d.Titre, "Joindre");
  EXPECT_EQ(d.LibelleOk, "Ajouter");
  EXPECT_TRUE(d.MultiSelection);
  EXPECT_TRUE(d.ConfirmerEcrasement);
  EXPECT_EQ(TVrDialogueFichiers::Demande({}, "", "", "/defaut", "", "", 0).Dossier, "/defaut");
  EXPECT_EQ(TVrDialogueFichiers::Demande({}, "", "", "", "", "", 0).Dossier, "");  // the system's choice
}

TEST_F(DialogueFichiersTest, LaReponseDuScriptRemplaceLaListeEtLAnnulationLaGarde) {
  std::vector<std::string> fichiers{"/home/u/avant.txt"};
  ScripterReponseFichiers([](const TDemandeFichiers& D, std::vector<std::string>& F) {
    EXPECT_EQ(D.Dossier, "/home/u/");
    F = {"/home/u/rapport", "/home/u/b.log"};
    return true;
  });
  EXPECT_TRUE(TVrDialogueFichiers::ChoisirFichiers(fichiers, "Textes|*.txt", "txt", "", "", "", 0));
  EXPECT_EQ(fichiers, std::vector<std::string>{"/home/u/rapport.txt"});  // one file, with the default extension
  ScripterReponseFichiers([](const TDemandeFichiers&, std::vector<std::string>&) { return false; });
  EXPECT_FALSE(TVrDialogueFichiers::ChoisirFichiers(fichiers, "", "", "", "", "", OptionOuverture(ofAllowMultiSelect)));
  EXPECT_EQ(fichiers, std::vector<std::string>{"/home/u/rapport.txt"});
  EXPECT_FALSE(TVrDialogueFichiers::ChoisirFichiers(fichiers, "", "", "", "", "", 0));  // nothing scripted: cancelled
}

// The chooser runs in a child process: GTK's chooser keeps font and settings caches for the life of
// the process, allocated through GLib frames the sanitizers' fast unwinder cannot attribute; the
// child leaves with _exit and hands its answer back through a pipe. The pipe closes on exec: the
// programs the child starts do not hold it, so a child that dies ends the parent's read.
// Called only in a process where GTK has not started: a forked child has none of its parent's
// threads, and GIO's (the chooser's volume monitor waits for its worker thread) would never answer.
std::string ChoisirDansUnEnfant(const std::string& AAffichage, const std::string& AFichier) {
  int tube[2];
  if (pipe2(tube, O_CLOEXEC) != 0) return "pipe";
  const pid_t enfant = fork();
  if (enfant < 0) return "fork";
  if (enfant == 0) {
    close(tube[0]);
    std::string reponse;
    try {
      std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
      InstallerServicesFormes();
      TForm* f = Application().CreateForm<TForm>();
      f->SetCaption("Solvard envoi");
      f->SetBounds(20, 20, 300, 160);
      f->Show();
      testsolvard::Pomper(*s, 300);
      // A user: waits for the chooser (a minute at most), types the path, looks, presses Enter.
      const std::string script =
          "timeout 60 xdotool search --sync --name 'Solvard pieces jointes' windowactivate --sync %1; "
          "sleep 0.5; xdotool type --delay 25 '" + AFichier + "'; sleep 0.5; "
          "import -window root fichiers_gtk.png; xdotool key Return";
      const pid_t utilisateur = LancerProgramme({"sh", "-c", script});
      std::vector<std::string> choisis;
      const bool confirme =
          TVrDialogueFichiers::ChoisirFichiers(choisis, "Textes|*.txt|Tous|*", "", "/", "Solvard pieces jointes", "Joindre", 0);
      int statut = 0;
      waitpid(utilisateur, &statut, 0);
      reponse = confirme ? "OK" : "ANNULE";
      for (const std::string& c : choisis) reponse += "\n" + c;
      DesinstallerServicesFormes();
      LibererApplication();
    } catch (const std::exception& e) {
      reponse = std::string("ERREUR ") + e.what();
    }
    const ssize_t n = write(tube[1], reponse.data(), reponse.size());
    _exit(n == static_cast<ssize_t>(reponse.size()) ? 0 : 1);
  }
  close(tube[1]);
  std::string lu;
  char tampon[512];
  for (ssize_t n; (n = read(tube[0], tampon, sizeof tampon)) > 0;) lu.append(tampon, static_cast<size_t>(n));
  close(tube[0]);
  int statut = 0;
  waitpid(enfant, &statut, 0);
  (void)AAffichage;
  return lu;
}

TEST(DialogueFichiersGtk, UnCheminTapeEtEntreeChoisissentLeFichier) {
  // Among the other tests of this program GTK has already started, and its threads are not
  // the child's: the test runs alone in a new run of the program, where the child is forked first.
  if (testsolvard::DansUnProcessusAPart("SOLVARD_TEST_DIALOGUE_FICHIERS", "seul")) return;
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  setenv("GTK_USE_PORTAL", "0", 1);        // no desktop portal on the test's own server
  setenv("GSETTINGS_BACKEND", "memory", 1);  // the chooser's settings stay in the process
  char modele[] = "/tmp/solvard-fichiers-XXXXXX";
  ASSERT_NE(mkdtemp(modele), nullptr);
  const std::string dossier = modele;
  const std::string fichier = dossier + "/piece jointe.txt";
  std::ofstream(fichier) << "contenu\n";
  std::filesystem::remove("fichiers_gtk.png");  // an earlier run's screenshot proves nothing

  const std::string reponse = ChoisirDansUnEnfant(x.Affichage(), fichier);

  std::filesystem::remove_all(dossier);
  unsetenv("GTK_USE_PORTAL");
  unsetenv("GSETTINGS_BACKEND");
  EXPECT_EQ(reponse, "OK\n" + fichier);
  EXPECT_TRUE(std::filesystem::exists("fichiers_gtk.png"));
}

}  // namespace

// The administration mode: the program started with "CONFIG_ADMIN_WINDOWS" and a request, directly
// and through a stand-in pkexec that records its arguments and runs the command.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "VerificationsTest.h"
#include "../VerificationsTest.h"
#include "core/LigneDeCommande.h"
#include "net/TestCertificatServeur.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/xml/DocumentXml.h"
#include "shell/AffichageConfigAdminWindows.h"
#include "shell/ConfigAdminServicesWindows.h"
#include "shell/ImplParametresServiceNT.h"
#include "shell/ApplicationConfigAdminWindows.h"
#include "ServicesLanceur.h"
#include "MessagesEnregistres.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "services/I_ClientSvcMaj.h"
#include "shell/FicheLanceurSolvard.h"
#include "shell/InformationApplicationLanceur.h"

namespace fs = std::filesystem;
using testsolvard::TGardeEnvironnement;

namespace {

// Checks what an elevated copy of the program accepts, does and answers. A request is filled in as
// a parameter record, turned into one text by EcrireParametreConfigAdmin, then handed either to
// Executer, which runs the program and reads back its exit code and output, or to
// AfficherConfigAdminWindows, which goes through a recording pkexec script placed first on PATH.
// The fixture gives a test its own temporary home and data folder, and resets the command line and
// the administrator answer, which are shared by the process. Tests that set other static hooks
// clear them before they end.
std::string Lire(const std::string& AChemin) {
  std::ifstream f(AChemin);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class Administration : public ::testing::Test {
 protected:
  Administration() {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char modele[] = "/tmp/administration-XXXXXX";
    Dossier = mkdtemp(modele);
    Donnees = Dossier + "/donnees";
    fs::create_directories(Donnees + "/Tremalin");
  }
  ~Administration() override {
    // Both settings belong to the process, not to the fixture, so what one test sets would
    // otherwise reach the next one.
    TLigneDeCommande::DefinirArguments({});
    TTestCertificatServeurTestApi::SetAdministrateur(-1);
    fs::remove_all(Dossier);
  }
  // Runs the program in the mode with the request as its second word; its exit code, what it said.
  int Executer(const std::string& ARequete, std::string& ASortie, const std::string& AEnvironnement = {}) {
    // In the command built below, AEnvironnement comes after HOME and XDG_DATA_HOME. env applies
    // assignments from left to right, so a caller can add a variable or replace one of these two.
    const std::string requete = Dossier + "/requete", sortie = Dossier + "/sortie";
    // The request travels through a file and a quoted "$(cat ...)", so the shell does not
    // interpret the quotes, dollars or semicolons it contains. Only newlines at its very end would
    // be lost.
    std::ofstream(requete) << ARequete;
    // The test's folder stands for the asking user's home.
    const std::string commande = "env HOME='" + Dossier + "' XDG_DATA_HOME='" + Donnees + "' " + AEnvironnement + " '" SOLVARD_PROGRAMME
                                 "' CONFIG_ADMIN_WINDOWS \"$(cat '" + requete + "')\" >'" + sortie + "' 2>&1";
    const int r = std::system(commande.c_str());
    ASortie = Lire(sortie);
    // system() returns a wait status, not an exit code. A program killed by a signal gives -1
    // here, which cannot be confused with a real code from 0 to 255.
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  }
  // A pkexec first on PATH that writes each argument on a line of its journal and runs them.
  std::string InstallerPkexec(int ACodeRefus = 0) {
    const std::string bin = Dossier + "/bin";
    fs::create_directories(bin);
    std::ofstream f(bin + "/pkexec");
    // "$@" in quotes keeps each argument whole, spaces included, so one journal line is one
    // argument as long as the argument has no newline. The >> makes successive runs add to the
    // same journal.
    f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << Dossier << "/journal'; done\n";
    // With a refusal code the script still writes its journal but leaves before exec: the command
    // is recorded and never run, as when pkexec itself says no.
    if (ACodeRefus) f << "exit " << ACodeRefus << "\n";
    f << "exec \"$@\"\n";
    // The script has to be completely written, and no longer open for writing, before anything
    // tries to execute it.
    f.close();
    fs::permissions(bin + "/pkexec", fs::perms::owner_all);
    // The script's folder comes first so that it hides an installed pkexec. The rest of PATH
    // stays, since the script and the program may need ordinary commands.
    return bin + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  }
  std::string Dossier, Donnees;
};

struct TCasRequete {
  const char* Nom;
  // A function and not a ready text, because the data folder's name is known only once the fixture
  // has been constructed. Lambdas without captures convert to this pointer type.
  std::string (*Requete)(const std::string& ADonnees);
  int Code;
  const char* Message;
};

// Builds a silent service request. Without AExecutable the path stays empty, which suits actions
// on a service that is expected to exist already.
TypeParamConfigAdminWindows Service(TypeGenreActionServiceWindows AAction, const std::string& AIdent,
                                    const std::string& AExecutable = {}) {
  TypeParamConfigAdminWindows p;
  p.ModeSilencieux = true;
  p.ServiceWindows.Action = AAction;
  p.ServiceWindows.Identifiant = AIdent;
  p.ServiceWindows.Executable = AExecutable;
  return p;
}

class RequetesAdministration : public Administration, public ::testing::WithParamInterface<TCasRequete> {};

TEST_P(RequetesAdministration, TheProgramRefusesWithAClearErrorAndItsCode) {
  std::string sortie;
  EXPECT_EQ(Executer(GetParam().Requete(Donnees), sortie), GetParam().Code) << sortie;
  EXPECT_NE(sortie.find(GetParam().Message), std::string::npos) << sortie;
  // This is where the request for Donnees + "/../ailleurs" would land: ".." leaves "donnees",
  // which gives Dossier + "/ailleurs". For the other cases the check simply holds.
  EXPECT_FALSE(fs::exists(Dossier + "/ailleurs"));
}

// The malformed requests are typed by hand, while the others go through EcrireParametreConfigAdmin
// and are therefore well formed and refused for what they ask. "UnterminatedField" has one
// semicolon fewer at its end than the two requests after it: eight follow GASW_Aucune instead of
// nine, so its last field is never closed.
INSTANTIATE_TEST_SUITE_P(
    Cas, RequetesAdministration,
    ::testing::Values(
        TCasRequete{"UnterminatedField", [](const std::string&) { return std::string("CAW3;0;0;02;T;0;;0;;;;GASW_Aucune;;;;;;;;"); },
                    2, "Paramètre incorrect"},
        TCasRequete{"LowerCaseMarker", [](const std::string&) { return std::string("caw3;0;0;02;T;0;;0;;;;GASW_Aucune;;;;;;;;;"); },
                    2, "Paramètre incorrect"},
        TCasRequete{"NotABoolean", [](const std::string&) { return std::string("CAW3;oui;0;02;T;0;;0;;;;GASW_Aucune;;;;;;;;;"); },
                    2, "n'est pas une valeur booléenne"},
        TCasRequete{"FolderOutsideTheDataFolder",
                    [](const std::string& D) {
                      TypeParamConfigAdminWindows p;
                      // As text this path starts with the data folder, yet it resolves to a
                      // neighbour of it. Comparing prefixes without resolving ".." would let it
                      // through.
                      p.DossierConfig = D + "/../ailleurs";
                      return EcrireParametreConfigAdmin(p);
                    },
                    2, "Demande d'administration refusée"},
        TCasRequete{"ServiceWithoutTheMakersPrefix",
                    [](const std::string&) { return EcrireParametreConfigAdmin(Service(GASW_Demarrage, "sshd")); }, 2,
                    "Demande d'administration refusée : sshd"},
        TCasRequete{"ExecutableOutsideTheInstallation",
                    [](const std::string&) {
                      // The message expected below names "/bin/sh" and not the service, which
                      // shows that the name was accepted and the executable caused the refusal.
                      return EcrireParametreConfigAdmin(Service(GASW_Creation, "TremalinEssai", "/bin/sh"));
                    },
                    2, "Demande d'administration refusée : /bin/sh"}),
    testsolvard::NomDuCas());

TEST_F(Administration, AFolderOfTheProgramGetsItsRightsAndTheCopyEndsWithoutAWindow) {
  TypeParamConfigAdminWindows p;
  p.Titre = "Attribution des droits";
  // The fixture creates only "Tremalin", so the copy has to make "Journaux" itself before it can
  // set its rights.
  p.DossierConfig = Donnees + "/Tremalin/Journaux";
  std::string sortie;
  ASSERT_EQ(Executer(EcrireParametreConfigAdmin(p), sortie), CodeSortieAdministrationReussie) << sortie;
  struct stat st {};
  ASSERT_EQ(::stat(p.DossierConfig.c_str(), &st), 0);
  // The owner must hold read, write and search together: masking with S_IRWXU and comparing with
  // the same mask fails if a single one of the three is absent.
  EXPECT_EQ(st.st_mode & 0777 & S_IRWXU, S_IRWXU);
  EXPECT_EQ(st.st_mode & 0002, 0u);  // never opened to others
  EXPECT_NE(sortie.find("ont été modifiés avec succès"), std::string::npos) << sortie;
}

TEST_F(Administration, TheRepairedFolderIsTheAskingUsersAndOnlyWhatIsTrueIsReported) {
  // Giving folders to another user with chown needs root, and so does playing the elevated copy
  // that hands them over.
  if (::geteuid() != 0) GTEST_SKIP() << "the elevated copy runs as root";
  TypeParamConfigAdminWindows p;
  p.Titre = "Attribution des droits";
  p.DossierConfig = Donnees + "/Tremalin/Journaux/Lanceur";
  ::chmod(Dossier.c_str(), 0755);
  // chown is not recursive: uid 65534 now owns "donnees", while "Tremalin" inside it still belongs
  // to root. That inner level is the one the first run has to refuse.
  ASSERT_EQ(::chown(Donnees.c_str(), 65534, 65534), 0);
  // The data folder is root's, not the asking user's: nothing is made in it or given away.
  std::string sortie;
  // pkexec passes the uid of the person who asked in PKEXEC_UID. Setting it by hand makes the
  // program, started directly as root, act for uid 65534.
  EXPECT_EQ(Executer(EcrireParametreConfigAdmin(p), sortie, "PKEXEC_UID=65534"), CodeSortieAdministrationEchec) << sortie;
  EXPECT_EQ(sortie.find("ont été modifiés avec succès"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("Échec de la modification des droits"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("\"" + Donnees + "/Tremalin\" n'appartient pas à l'utilisateur"), std::string::npos) << sortie;
  // Even the intermediate folder must be absent: ownership has to be checked before the first
  // folder is created, not after a part of the path exists.
  EXPECT_FALSE(fs::exists(Donnees + "/Tremalin/Journaux"));
  // The user's own data folder: the folders made and the folder repaired are the user's.
  ASSERT_EQ(::chown((Donnees + "/Tremalin").c_str(), 65534, 65534), 0);
  // The request is the same as before. Only the owner of "Tremalin" has changed, so the different
  // outcome comes from that alone.
  EXPECT_EQ(Executer(EcrireParametreConfigAdmin(p), sortie, "PKEXEC_UID=65534"), CodeSortieAdministrationReussie) << sortie;
  EXPECT_NE(sortie.find("ont été modifiés avec succès"), std::string::npos) << sortie;
  // "Journaux" is created on the way and "Lanceur" is the folder named. Both are checked, since a
  // parent left to root would keep the user from managing what is inside.
  for (const std::string& d : {Donnees + "/Tremalin/Journaux", p.DossierConfig}) {
    struct stat st {};
    ASSERT_EQ(::stat(d.c_str(), &st), 0) << d;
    EXPECT_EQ(st.st_uid, 65534u) << d;
    EXPECT_EQ(st.st_mode & 0077, 0u) << d;  // never opened to others
  }
}

// A data folder, or a folder above it in the home, linked to a folder of root's: the elevated copy
// would otherwise make folders there and give them to the user.
TEST_F(Administration, ALinkedDataFolderIsRefusedAndNothingIsMadeWhereItPoints) {
  if (::geteuid() != 0) GTEST_SKIP() << "the elevated copy runs as root";
  struct TCas {
    const char* Nom;
    std::string Lien;  // the level replaced by a link to root's folder
    std::string Cible;
  };
  ::chmod(Dossier.c_str(), 0755);
  const std::string racine = Dossier + "/racine";
  // In the first case "Tremalin" points to "racine", so "Journaux" would appear directly in
  // "racine". In the second "donnees" points to "racine/donnees", and it would appear in
  // "racine/donnees/Tremalin". The two checks on absent folders below cover both landing places.
  const TCas cas[] = {{"DataFolder", Donnees + "/Tremalin", racine},
                      {"FolderAboveIt", Donnees, racine + "/donnees"}};
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // remove_all deletes a symbolic link itself and does not follow it, so clearing the previous
    // round leaves the target to the next call. Both trees are rebuilt, which keeps the rounds
    // independent.
    fs::remove_all(Donnees);
    fs::remove_all(racine);
    fs::create_directories(racine + "/donnees/Tremalin");
    // When "donnees" is itself the link, it must not exist yet or create_symlink would fail.
    // Otherwise it is made as a real folder belonging to the user, which leaves the link below it
    // as the obstacle.
    if (c.Lien != Donnees) {
      fs::create_directories(Donnees);
      ASSERT_EQ(::chown(Donnees.c_str(), 65534, 65534), 0);
    }
    fs::create_symlink(c.Cible, c.Lien);
    TypeParamConfigAdminWindows p;
    p.Titre = "Attribution des droits";
    p.DossierConfig = Donnees + "/Tremalin/Journaux";
    std::string sortie;
    EXPECT_EQ(Executer(EcrireParametreConfigAdmin(p), sortie, "PKEXEC_UID=65534"), CodeSortieAdministrationEchec) << sortie;
    // The message has to name the level that is the link, which in the second case is a parent two
    // levels above the folder requested.
    EXPECT_NE(sortie.find("\"" + c.Lien + "\" est un lien"), std::string::npos) << sortie;
    EXPECT_EQ(sortie.find("ont été modifiés avec succès"), std::string::npos) << sortie;
    EXPECT_FALSE(fs::exists(racine + "/Journaux"));
    EXPECT_FALSE(fs::exists(racine + "/donnees/Tremalin/Journaux"));
    for (const std::string& d : {racine, racine + "/donnees/Tremalin"}) {
      struct stat st {};
      ASSERT_EQ(::stat(d.c_str(), &st), 0) << d;
      // Creating nothing is not enough: the folders the link leads to must also keep root as
      // owner, because a chown on a path follows links.
      EXPECT_EQ(st.st_uid, 0u) << d;
    }
  }
}

// Outside the asking user's home nothing is made or given away, even inside the data folder named.
TEST_F(Administration, AFolderOutsideTheAskingUsersHomeIsRefused) {
  TypeParamConfigAdminWindows p;
  p.DossierConfig = Donnees + "/Tremalin/Journaux";
  std::string sortie;
  // This HOME replaces the one Executer sets, while XDG_DATA_HOME still points to Donnees. The
  // requested folder is thus inside the data folder but outside the home, so only the home rule
  // can refuse it.
  EXPECT_EQ(Executer(EcrireParametreConfigAdmin(p), sortie, "HOME=" + Dossier + "/autre"), CodeSortieAdministrationEchec)
      << sortie;
  EXPECT_NE(sortie.find("n'est pas dans le dossier personnel"), std::string::npos) << sortie;
  EXPECT_FALSE(fs::exists(p.DossierConfig));
}

TEST_F(Administration, ElevationPassesTheRequestAsOneArgumentThroughPkexec) {
  TGardeEnvironnement chemin("PATH", InstallerPkexec().c_str());
  // The script and the copy it runs inherit these variables, so the asking process and the copy
  // agree on the data folder and the home.
  TGardeEnvironnement donnees("XDG_DATA_HOME", Donnees.c_str());
  TGardeEnvironnement personnel("HOME", Dossier.c_str());
  // Makes this process pass for one without administrator rights, so that the request goes through
  // pkexec even when the tests run as root.
  TTestCertificatServeurTestApi::SetAdministrateur(0);
  TLigneDeCommande::DefinirArguments({SOLVARD_PROGRAMME});
  TypeParamConfigAdminWindows p;
  // If a shell ever read this title, the $(touch ...) part would create "ailleurs", whose absence
  // is checked after the run.
  p.Titre = "Droits \"x\"; $(touch " + Dossier + "/ailleurs) `y` \\ z";  // nothing a shell would read
  p.ModeSilencieux = true;
  p.DossierConfig = Donnees + "/Tremalin/Sous dossier";
  EXPECT_EQ(AfficherConfigAdminWindows(p, nullptr), TIssueConfigAdmin::Reussie);
  // Comparing the entire journal proves there were exactly three arguments, in this order, with
  // the request in one piece. It has to be read before the second call below, which appends to it.
  EXPECT_EQ(Lire(Dossier + "/journal"),
            std::string(SOLVARD_PROGRAMME) + "\nCONFIG_ADMIN_WINDOWS\n" + EcrireParametreConfigAdmin(p) + "\n");
  EXPECT_TRUE(fs::is_directory(p.DossierConfig));
  EXPECT_FALSE(fs::exists(Dossier + "/ailleurs"));

  // The answer must be Echouee and not NonLancee: the copy did start, and it is the copy that
  // turned the folder down.
  p.DossierConfig = "/etc/solvard-essai";  // refused by the elevated copy
  EXPECT_EQ(AfficherConfigAdminWindows(p, nullptr), TIssueConfigAdmin::Echouee);
  EXPECT_FALSE(fs::exists(p.DossierConfig));
}

TEST_F(Administration, TheElevatedCopyIsNamedByItsCanonicalPathAndHeldCtrlShiftAskForBothPages) {
  // With 126 the script records its arguments and stops, which is enough here: the test is about
  // the command line, not about its effect.
  TGardeEnvironnement chemin("PATH", InstallerPkexec(126).c_str());
  TTestCertificatServeurTestApi::SetAdministrateur(0);
  // Started through a link and a "." in its path: pkexec is given the program's own path, which
  // the polkit action names.
  const fs::path programme(SOLVARD_PROGRAMME);
  fs::create_directory_symlink(programme.parent_path(), Dossier + "/lien");
  TLigneDeCommande::DefinirArguments({Dossier + "/lien/./" + programme.filename().string()});
  TEcranVirtuel ecran;
  // The keys are held on the virtual screen before the call, since they are read while the request
  // is being prepared.
  ecran.Systeme.SetModificateursEnfonces(ssShift | ssCtrl);
  TypeParamConfigAdminWindows p = Service(GASW_Demarrage, "TremalinEssaiAbsent");
  EXPECT_EQ(AfficherConfigAdminWindows(p, nullptr), TIssueConfigAdmin::NonLancee);
  // p asks for no page of its own. The held keys must add both page bits to the request that is
  // sent and leave its other fields as they were.
  TypeParamConfigAdminWindows attendu = p;
  attendu.Affichages = (1u << cawServeurHttp) | (1u << cawServices);
  EXPECT_EQ(Lire(Dossier + "/journal"),
            fs::canonical(programme).string() + "\nCONFIG_ADMIN_WINDOWS\n" + EcrireParametreConfigAdmin(attendu) + "\n");
}

TEST_F(Administration, TheCopyMakesItsOwnUpdateClientWhenTheAskingProcessHasOne) {
  TEcranVirtuel ecran;
  InstallerServicesLanceur();
  // The asking side says whether it has an update client.
  EXPECT_FALSE(TApplicationConfigAdminWindows::ClientSvcMajPresent()());
  bool client = false;
  // This hook takes the place of the screen and notes whether the update client is registered at
  // the moment the pages would open. It writes to a local variable by reference, so it must be
  // removed before the test returns.
  TApplicationConfigAdminWindows::Ecran() = [&](const TypeParamConfigAdminWindows&, const IPtr<IAttente>&, std::function<void()>) {
    client = TSingletonDictionnaireExtensions::Connait(IClientSvcMaj::IID);
    return false;  // nothing left to show: the copy ends
  };
  TypeParamConfigAdminWindows p;
  p.Titre = "Services";
  p.Affichages = 1u << cawServices;
  p.SignalementSvcMiseAJour = true;
  TLigneDeCommande::DefinirArguments({SOLVARD_PROGRAMME, "CONFIG_ADMIN_WINDOWS"});
  {
    // The inner block destroys the application before the dictionary is examined, so the client it
    // registered must be gone by then.
    TApplicationConfigAdminWindows app(
        CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, FRANCE),
        EcrireParametreConfigAdmin(p), {Donnees + "/Tremalin", Dossier, Dossier});
    app.Execute();
  }
  EXPECT_TRUE(client);
  EXPECT_FALSE(TSingletonDictionnaireExtensions::Connait(IClientSvcMaj::IID));
  // Without the flag the copy makes none.
  p.SignalementSvcMiseAJour = false;
  {
    TApplicationConfigAdminWindows app(
        CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, FRANCE),
        EcrireParametreConfigAdmin(p), {Donnees + "/Tremalin", Dossier, Dossier});
    app.Execute();
  }
  // client was left true by the first run, so false here also proves that the hook ran again and
  // found nothing registered.
  EXPECT_FALSE(client);
  // These hooks are static and would outlive the test. The first one refers to a local variable,
  // and the others were put in place with the launcher's services or by the application.
  TApplicationConfigAdminWindows::Ecran() = nullptr;
  TApplicationConfigAdminWindows::Executeur() = nullptr;
  TApplicationConfigAdminWindows::ClientSvcMaj() = {};
  TApplicationConfigAdminWindows::ClientSvcMajPresent() = nullptr;
  FicheConfigAdminDansLeProcessus() = nullptr;
  TServicesLanceur::Fabrique() = nullptr;
  TFicheLanceurSolvard::FabriqueActionMiseAJour() = nullptr;
}

TEST(ActionPolkit, NamesTheInstalledProgramForAdministratorsAndKeepsItsDisplay) {
  std::ifstream f(SOLVARD_ACTION_POLKIT);
  ASSERT_TRUE(f) << SOLVARD_ACTION_POLKIT;
  const std::string texte((std::istreambuf_iterator<char>(f)), {});
  TNoeudXml racine = TNoeudXml::ChargerDocument(texte);
  const TNoeudXml action = racine.SelectionnerNoeud("/policyconfig/action");
  // An absent node would make the reads below meaningless, so the test stops here.
  ASSERT_TRUE(static_cast<bool>(action));
  EXPECT_EQ(action.Attribut("id"), "com.tremalin.solvard.administration");
  // pkexec chooses the action whose path annotation matches the program it is asked to run. This
  // is why the asking side passes a canonical path: a link or "./" in it would miss this action.
  EXPECT_EQ(action.SelectionnerNoeud("annotate[@key='org.freedesktop.policykit.exec.path']/text()").Valeur(),
            SOLVARD_CHEMIN_PROGRAMME_INSTALLE);
  EXPECT_EQ(fs::path(SOLVARD_CHEMIN_PROGRAMME_INSTALLE).is_absolute(), true);
  // Without this annotation pkexec removes the display variables from the environment, and the
  // elevated copy could not open its pages.
  EXPECT_EQ(action.SelectionnerNoeud("annotate[@key='org.freedesktop.policykit.exec.allow_gui']/text()").Valeur(), "true");
  // The three entries cover the kinds of session polkit distinguishes. auth_admin asks for an
  // administrator's authentication in each, without keeping the answer for later requests as
  // auth_admin_keep would.
  for (const char* genre : {"allow_any", "allow_inactive", "allow_active"})
    EXPECT_EQ(action.SelectionnerNoeud(std::string("defaults/") + genre + "/text()").Valeur(), "auth_admin") << genre;
}

TEST_F(Administration, ARefusedPromptIsNotTakenForTheCopysAnswer) {
  TGardeEnvironnement chemin("PATH", InstallerPkexec(126).c_str());
  TTestCertificatServeurTestApi::SetAdministrateur(0);
  TLigneDeCommande::DefinirArguments({SOLVARD_PROGRAMME});
  TypeParamConfigAdminWindows p;
  p.ModeSilencieux = true;
  p.DossierConfig = Donnees + "/Tremalin/Refus";
  // 126 comes from pkexec before any copy exists, so the caller must hear that nothing was
  // started, not that the action failed.
  EXPECT_EQ(AfficherConfigAdminWindows(p, nullptr), TIssueConfigAdmin::NonLancee);
  EXPECT_FALSE(fs::exists(p.DossierConfig));
}

// pkexec's answer when the rights cannot be asked for: one failure saying so and why, then the
// pages the request asks for, read-only, and nothing more (no action tried, no later message).
struct TCasElevationImpossible {
  const char* Nom;
  int Code;
  // The end of the message only: the test adds the common beginning and the final full stop.
  const char* Cause;
};

class ElevationImpossible : public Administration, public ::testing::WithParamInterface<TCasElevationImpossible> {};

TEST_P(ElevationImpossible, IsToldOnceWithItsCauseAndThePagesOpenReadOnly) {
  TGardeEnvironnement chemin("PATH", InstallerPkexec(GetParam().Code).c_str());
  TTestCertificatServeurTestApi::SetAdministrateur(0);
  TLigneDeCommande::DefinirArguments({SOLVARD_PROGRAMME});
  IPtr<TMessagesEnregistres> messages(Creer<TMessagesEnregistres>());
  // While this guard lives, messages are collected in the record instead of being shown, so the
  // test needs nobody to answer them.
  TGardeMessagesEnregistres garde(messages);
  std::vector<std::pair<TypeParamConfigAdminWindows, bool>> ouvertures;
  // Keeps the parameters and the administrator flag of each opening. As the vector is local, the
  // hook is cleared at the end of the test.
  FicheConfigAdminDansLeProcessus() = [&](const TypeParamConfigAdminWindows& AParam, const IPtr<IAttente>&, bool AAdmin) {
    ouvertures.emplace_back(AParam, AAdmin);
    return false;
  };
  TypeParamConfigAdminWindows p;
  // An action on purpose: the read-only opening further down must have dropped it, otherwise it
  // would be attempted without the rights.
  p.ChangerConfigHttpSysteme = true;  // "Copier ces paramètres vers ceux par défaut du système"
  EXPECT_EQ(AfficherConfigAdminWindows(p, nullptr), TIssueConfigAdmin::NonLancee);
  const std::string attendu = std::string("Les droits d'administrateur n'ont pas pu être demandés : ") + GetParam().Cause + ".";
  // Equality with a list of one text rules out a second message as well as a wrong one.
  EXPECT_EQ(messages->Textes, std::vector<std::string>{attendu});
  EXPECT_EQ(messages->Genres, std::vector<uint8_t>{GenreMessageErreur});
  EXPECT_TRUE(ouvertures.empty());  // no page asked: no screen

  // Ctrl and Shift held (both pages): the same failure, then the screen that only shows.
  messages->Textes.clear();
  messages->Genres.clear();
  EXPECT_EQ(AfficherConfigAdminWindows(p, nullptr, true), TIssueConfigAdmin::NonLancee);
  EXPECT_EQ(messages->Textes, std::vector<std::string>{attendu});
  // The element read below exists only if the size is right, so a wrong size has to stop the test.
  ASSERT_EQ(ouvertures.size(), 1u);
  EXPECT_FALSE(ouvertures[0].second);
  EXPECT_FALSE(ouvertures[0].first.ChangerConfigHttpSysteme);
  EXPECT_EQ(ouvertures[0].first.Affichages, (1u << cawServeurHttp) | (1u << cawServices));
  FicheConfigAdminDansLeProcessus() = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Pkexec, ElevationImpossible,
    ::testing::Values(TCasElevationImpossible{"PromptRefused", 126, "la demande d'authentification a été refusée (pkexec, code 126)"},
                      TCasElevationImpossible{"NotAuthorisedOrNoAgent", 127,
                                              "vous n'êtes pas autorisé à administrer ce poste, ou aucun agent "
                                              "d'authentification (polkit) ne peut vous le demander (pkexec, code 127)"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST_F(Administration, StartingAServiceRunsTheElevatedCopyWithARequestWithoutPages) {
  TGardeEnvironnement chemin("PATH", InstallerPkexec().c_str());
  TTestCertificatServeurTestApi::SetAdministrateur(0);
  TLigneDeCommande::DefinirArguments({SOLVARD_PROGRAMME});
  // No such service on this machine: the copy ends with its failure code.
  EXPECT_EQ(DemarrerServiceWindows("TremalinEssaiAbsent", true, false), TIssueConfigAdmin::Echouee);
  const std::string journal = Lire(Dossier + "/journal");
  // The newlines on both sides tie the match to a full journal line, so the request is exactly one
  // argument with nothing before or after it.
  EXPECT_NE(journal.find("\nCAW3;-1;0;00;Gestion des services Windows;0;;0;;;;GASW_Demarrage;;TremalinEssaiAbsent;;;;;;;\n"),
            std::string::npos)
      << journal;
}

TEST_F(Administration, ACreationWithoutAnExecutableRaisesBeforeAnythingStarts) {
  TGardeEnvironnement chemin("PATH", InstallerPkexec().c_str());
  TTestCertificatServeurTestApi::SetAdministrateur(0);
  IPtr<IParametresServicesNT> p(Creer<TParametresServiceNTStd>(nullptr, "TremalinEssai", "Essai", "", "", "",
                                                              std::vector<std::string>{}, TypeLoginOffusque{},
                                                              TypeMotDePasseOffusque{}));
  // The script writes its journal before doing anything else, so the absent journal checked next
  // proves that the exception came before pkexec was launched.
  EXPECT_LEVE(Exception, "Chemin de l'exécutable du service Windows non renseigné",
              (void)GererServiceWindows(GASW_CreationDemarrage, p, "Solvard", true, true));
  EXPECT_FALSE(fs::exists(Dossier + "/journal"));
}

TEST_F(Administration, StartedByHandWithoutARequestBothPagesAreAskedFor) {
  TypeParamConfigAdminWindows vide;
  TLigneDeCommande::DefinirArguments({SOLVARD_PROGRAMME, "CONFIG_ADMIN_WINDOWS"});
  // The empty text takes the place of the request and must be read as "no request", not as a
  // malformed one.
  TApplicationConfigAdminWindows app(nullptr, "", {Donnees + "/Tremalin", Dossier, Dossier});
  app.Execute();
  // 3 is binary 11: two page bits are set and no other.
  EXPECT_EQ(app.Parametre().Affichages, 3);
  // No request means no title either, so the name of the running executable is used.
  EXPECT_EQ(app.Parametre().Titre, fs::path(CheminExecutable()).filename().string());
}

}  // namespace

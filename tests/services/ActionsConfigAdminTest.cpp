// The work of an administration request on the maker's services, through the in-memory manager.
#include "services/ActionsConfigAdminWindows.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "core/AttenteBloquante.h"
#include "net/SessionsClientsHttp.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/registry/Registre.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "ipc/BoucleTest.h"
#include "services/GestionnaireServicesMemoireTest.h"
#include "platform/thread/Horloge.h"
#include "services/ServiceControlManager.h"

namespace {

// Cases on the service part of a request. Each one passes a request to
// AppliquerRequeteConfigAdmin, then compares the returned messages with what FMemoire, the
// in-memory manager, holds afterwards.
class ActionsConfigAdmin : public GestionnaireServicesMemoireTest {
 protected:
  // Varies only the action, so successive requests in one case concern the same service, which the
  // cases then look up as "TremalinEssai".
  TypeParamConfigAdminWindows Requete(TypeGenreActionServiceWindows AAction) {
    TypeParamConfigAdminWindows p;
    // The values are positional and must follow the order in which the structure declares its
    // fields.
    p.ServiceWindows = {AAction, "Solvard", "TremalinEssai", "Essai", "Un service", "/opt/solvard/bin/svc", "-x", "", {}};
    return p;
  }
  IPtr<IAttente> FAttente{new TAttenteBloquante()};
};

TEST_F(ActionsConfigAdmin, CreatingAndStartingInstallsTheServiceAndStartsIt) {
  TResultatConfigAdmin r = AppliquerRequeteConfigAdmin(Requete(GASW_CreationDemarrage), FAttente);
  EXPECT_TRUE(r.Reussi);
  // The whole list is compared: the start that follows the creation must add no message of its
  // own.
  EXPECT_EQ(r.Messages, (std::vector<std::string>{"Le service Windows Solvard a bien été installé. Vous pouvez le démarrer."}));
  TEtatServiceSysteme etat;
  // Fatal on failure, because the state read next means nothing unless the call filled it.
  ASSERT_EQ(FMemoire->LireEtat("TremalinEssai", etat), 0);
  EXPECT_EQ(etat.Etat, essDemarre);
  const TDefinitionServiceSysteme* d = FMemoire->Definition("TremalinEssai");
  ASSERT_TRUE(d);
  // The request gives only the program and "-x"; the creation itself appends "-svc" as the last
  // argument.
  EXPECT_EQ(d->Arguments, (std::vector<std::string>{"/opt/solvard/bin/svc", "-x", "-svc"}));
}

TEST_F(ActionsConfigAdmin, AStartRefusedByAnUpdateSaysSoThenAsksToTryAgain) {
  // The service has to exist first, otherwise the start below would fail for another reason than
  // the one prepared.
  ASSERT_TRUE(AppliquerRequeteConfigAdmin(Requete(GASW_Creation), FAttente).Reussi);
  // Set after the creation, so that only the later start request meets this refusal.
  FMemoire->DefinirEchecDemarrage("TremalinEssai", CodeRaisonArretServiceNT(RA_MiseAJour));
  TResultatConfigAdmin r = AppliquerRequeteConfigAdmin(Requete(GASW_Demarrage), FAttente);
  EXPECT_FALSE(r.Reussi);
  ASSERT_EQ(r.Messages.size(), 2u);
  // rfind with position 0 is a prefix test: the text must begin the message, and whatever follows
  // it is left free.
  EXPECT_EQ(r.Messages[0].rfind("L'application associée au service Tremalin - Essai est en cours de mise à jour.", 0), 0u)
      << r.Messages[0];
  EXPECT_EQ(r.Messages[1], "Veuillez renouveler l'opération plus tard.");
}

TEST_F(ActionsConfigAdmin, SilentAndUnknownActionsSayNothingAndFail) {
  auto p = Requete(static_cast<TypeGenreActionServiceWindows>(255));
  p.ModeSilencieux = true;
  TResultatConfigAdmin r = AppliquerRequeteConfigAdmin(p, FAttente);
  EXPECT_FALSE(r.Reussi);
  EXPECT_TRUE(r.Messages.empty());
  // The manager lists the calls it receives, so an empty list shows that the request ended without
  // asking it anything.
  EXPECT_TRUE(FMemoire->Appels().empty());
}

TEST_F(ActionsConfigAdmin, AFolderThatCannotBeMadeRaisesWithTheSystemsText) {
  TypeParamConfigAdminWindows p;
  // /proc is the kernel's own file system and refuses new folders even to root, so the case also
  // holds when the tests run as root.
  p.DossierConfig = "/proc/solvard-essai";
  try {
    (void)AppliquerRequeteConfigAdmin(p, FAttente);
    FAIL();
  } catch (const Exception& e) {
    // The compared prefix stops at "0x": the error code and the system's text after it may differ
    // between machines.
    EXPECT_EQ(std::string(e.Message()).rfind("Échec de la modification des droits sur le dossier \"/proc/solvard-essai\" (0x", 0), 0u)
        << e.Message();
  }
}

}  // namespace

namespace {

// The copy of the program's own proxy settings to the machine's default, as the administration
// mode does it for the HTTP configuration dialog.
class CopieConfigHttpSysteme : public testing::Test {
 protected:
  // Moves the data folder and both registry files into a new temporary folder, so that the copy
  // under test leaves the user's own settings alone.
  void SetUp() override {
    RecenserPersistanceParametresApplicatif();
    std::string modele = (std::filesystem::temp_directory_path() / "copie-config-http-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, hence a modifiable string rather than a
    // constant.
    Dossier = mkdtemp(modele.data());
    const char* ancien = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. An empty optional
    // records that the variable was not set, which differs from set but empty.
    AncienXdg = ancien ? std::optional<std::string>(ancien) : std::nullopt;
    ::setenv("XDG_DATA_HOME", (Dossier / "donnees").c_str(), 1);
    TRegistre::DefinirFichiersRuches((Dossier / "m.json").string(), (Dossier / "u.json").string());
  }
  void TearDown() override {
    TRegistre::DefinirFichiersRuches("", "");
    if (AncienXdg) ::setenv("XDG_DATA_HOME", AncienXdg->c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    // Comes last, once the environment no longer points into the folder.
    std::filesystem::remove_all(Dossier);
  }
  std::filesystem::path Dossier;
  std::optional<std::string> AncienXdg;
  IPtr<IAttente> FAttente{new TAttenteBloquante()};
};

TEST_F(CopieConfigHttpSysteme, TheProgramsOwnProxiesBecomeTheMachinesDefault) {
  {
    // The object is gone before the request runs, and the request is not given it: the settings
    // can reach the copy only through what was stored.
    TSessionsClientsHttp s(DossierDonneesApplicationCommunes() + "/Tremalin/", "Solvard-Test/1.0", {},
                           [] { return TypeInfoProxyHttp{}; });
    ASSERT_TRUE(s.SetProxyHttpTremalin("proxy.exemple.fr:3128"));
    ASSERT_TRUE(s.SetTabExceptionsProxiesTremalin({"*.exemple.fr"}));
    // The copy takes the program's own settings whatever the mode in force.
    ASSERT_TRUE(s.SetGenreConfigProxy(gcpWpad));
  }
  TypeParamConfigAdminWindows p;
  p.ChangerConfigHttpSysteme = true;
  TResultatConfigAdmin r = AppliquerRequeteConfigAdmin(p, FAttente);
  EXPECT_TRUE(r.Reussi);
  EXPECT_EQ(r.Messages, std::vector<std::string>{"Les paramètres de proxy ont été copiés vers ceux par défaut du système."});
  const TypeInfoProxyHttp systeme = GetConfigProxyParDefaut();
  // A named proxy is expected although the mode chosen above is gcpWpad.
  EXPECT_EQ(systeme.GenreConfig, static_cast<uint32_t>(WINHTTP_ACCESS_TYPE_NAMED_PROXY));
  EXPECT_NE(systeme.ServeurProxy.find("proxy.exemple.fr:3128"), std::string::npos) << systeme.ServeurProxy;
  EXPECT_NE(systeme.PasDeProxyPour.find("*.exemple.fr"), std::string::npos) << systeme.PasDeProxyPour;
}

TEST_F(CopieConfigHttpSysteme, WithoutAConfigurationFileTheCopyFailsWithAClearMessage) {
  // No sessions object is created in this case, so nothing has written a configuration file in the
  // new data folder.
  TypeParamConfigAdminWindows p;
  p.ChangerConfigHttpSysteme = true;
  try {
    (void)AppliquerRequeteConfigAdmin(p, FAttente);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.Message()).rfind("Le fichier de configuration HTTP ", 0), 0u) << e.Message();
  }
  // The failed copy must leave the machine's default at no proxy.
  EXPECT_EQ(GetConfigProxyParDefaut().GenreConfig, static_cast<uint32_t>(WINHTTP_ACCESS_TYPE_NO_PROXY));
}

}  // namespace

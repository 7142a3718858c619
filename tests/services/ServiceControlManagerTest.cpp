// Service control through the in-memory service manager (every call of the unit), and through
// systemd's user manager where one runs.
#include "services/ServiceControlManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ipc/BoucleTest.h"
#include "services/GestionnaireServicesMemoireTest.h"
#include "platform/services/GestionnaireServicesSystemd.h"
#include "platform/thread/Horloge.h"

namespace {

// Shortens installation to what the tests vary: identifier, title, title prefix and executable.
// The description and the argument text, with its quoted "b c", are the same for each service.
class ServiceControlManagerTest : public GestionnaireServicesMemoireTest {
 protected:
  bool Installer(const std::string& AIdent, const std::string& ATitre, bool APrefixe = true,
                 const std::string& AExe = "/opt/tremalin/bin/svc") {
    return TServiceControlManager::InstallerServiceNT(AIdent, ATitre, "La description", AExe, "-a \"b c\"", "", "",
                                                      {}, APrefixe, false);
  }
};

}  // namespace

TEST_F(ServiceControlManagerTest, InstallerPasseUnVecteurDArgumentsEtLePrefixeDuTitre) {
  ASSERT_TRUE(Installer("TremalinMaj", "Mise à jour"));
  const TDefinitionServiceSysteme* d = FMemoire->Definition("TremalinMaj");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Titre, "Tremalin - Mise à jour");
  // The argument text is split with its quotes respected, so "b c" stays one argument, and -svc is
  // added at the end to tell the program that it runs as a service.
  EXPECT_EQ(d->Arguments, (std::vector<std::string>{"/opt/tremalin/bin/svc", "-a", "b c", "-svc"}));
  // The identifier alone decides: a second installation is refused even under another title.
  EXPECT_FALSE(Installer("TremalinMaj", "Encore"));
  TypeInfosServiceNT infos;
  ASSERT_TRUE(TServiceControlManager::GetInfosServiceNT("TremalinMaj", infos));
  // Reading goes the other way, joining the vector into one line and quoting again the argument
  // that holds a space.
  EXPECT_EQ(infos.Executable, "/opt/tremalin/bin/svc -a \"b c\" -svc");
  EXPECT_EQ(infos.Etat, 1u);
  EXPECT_EQ(infos.Description, "La description");
  EXPECT_TRUE(infos.Version.EstVide());
  EXPECT_FALSE(TServiceControlManager::GetInfosServiceNT("TremalinAbsent", infos));
  // A failed lookup also clears the structure, so the details of the service read before cannot be
  // mistaken for the answer.
  EXPECT_EQ(infos.Ident, "");
}

TEST_F(ServiceControlManagerTest, LesNomsHorsDuPrefixeDuFabricantSontRefuses) {
  // The four refusals differ: a vendor prefix in the title only, path characters after the prefix,
  // the prefix with nothing after it, and the prefix in the middle of the name.
  EXPECT_FALSE(Installer("sshd", "Tremalin - pas le nôtre"));
  EXPECT_FALSE(Installer("Tremalin../../x", "x"));
  EXPECT_FALSE(Installer("Tremalin", "x"));
  EXPECT_FALSE(Installer("MajTremalinServices", "x"));
  // The empty call log proves that the names are rejected before the service manager is reached.
  EXPECT_TRUE(FMemoire->Appels().empty());
  EXPECT_FALSE(TServiceControlManager::DesinstallerServiceNT("dbus"));
  uint32_t etat = 0, code = 0;
  try {
    TServiceControlManager::ChangerEtatServiceNT("dbus", 1, Attente(), etat, code);
    // Reached only if no exception came; without it the test would pass on a silent return.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Le service dbus n'est pas un service Tremalin : l'opération est refusée.");
  }
  EXPECT_TRUE(FMemoire->Appels().empty());
}

TEST_F(ServiceControlManagerTest, ListerNeGardeQueLesServicesDuFabricantTriesSansCasse) {
  ASSERT_TRUE(Installer("TremalinB", "beta"));
  ASSERT_TRUE(Installer("TremalinA", "Alpha"));
  ASSERT_TRUE(Installer("TremalinC", "Autre", false));
  ASSERT_TRUE(Installer("TremalinD", "BETA", true, "/usr/lib/autre/svc"));
  auto liste = TServiceControlManager::ListerServicesTremalin("", "", false);
  // TremalinC was installed without the title prefix and is left out, although its identifier
  // qualifies.
  ASSERT_EQ(liste.size(), 3u);
  EXPECT_EQ(liste[0].Ident, "TremalinA");
  // Equal titles: the one enumerated later comes first.
  EXPECT_EQ(liste[1].Ident, "TremalinD");
  EXPECT_EQ(liste[2].Ident, "TremalinB");
  // The text filter matches either the title without its prefix or the identifier.
  EXPECT_EQ(TServiceControlManager::ListerServicesTremalin("Alpha", "", false).size(), 1u);
  EXPECT_EQ(TServiceControlManager::ListerServicesTremalin("TremalinB", "", false).size(), 1u);
  // The folder filter ignores case. TremalinA and TremalinB lie under /opt/tremalin, TremalinD
  // lies elsewhere, and TremalinC is already excluded.
  EXPECT_EQ(TServiceControlManager::ListerServicesTremalin("", "/OPT/tremalin", false).size(), 2u);
}

TEST_F(ServiceControlManagerTest, DemarrerArreterEtUnEtatDejaAtteint) {
  ASSERT_TRUE(Installer("TremalinMaj", "Mise à jour"));
  uint32_t etat = 0, code = 0;
  int64_t debut = TickCountMs();
  // States use the Windows numbers: 1 is stopped, 2 is starting, 4 is running.
  EXPECT_TRUE(TServiceControlManager::ChangerEtatServiceNT("TremalinMaj", 4, Attente(), etat, code));
  EXPECT_EQ(etat, 4u);
  EXPECT_LE(TickCountMs() - debut, 2000);
  size_t appels = FMemoire->Appels().size();
  EXPECT_TRUE(TServiceControlManager::ChangerEtatServiceNT("TremalinMaj", 4, Attente(), etat, code));
  // Asking for a state already reached succeeds without adding a call to the manager's log.
  EXPECT_EQ(FMemoire->Appels().size(), appels);
  EXPECT_TRUE(TServiceControlManager::ChangerEtatServiceNT("TremalinMaj", 1, Attente(), etat, code));
  EXPECT_EQ(etat, 1u);
}

TEST_F(ServiceControlManagerTest, UnServiceLentEstAttenduTantQueSonPointDeControleAvance) {
  ASSERT_TRUE(Installer("TremalinLent", "Lent"));
  FMemoire->DefinirLenteur("TremalinLent", 30, 2000, true);
  uint32_t etat = 0, code = 0;
  int64_t debut = TickCountMs();
  EXPECT_TRUE(TServiceControlManager::ChangerEtatServiceNT("TremalinLent", 4, Attente(), etat, code));
  EXPECT_EQ(etat, 4u);
  // The start takes at least 30 s, far beyond the 2000 ms given as the hint, so there is no fixed
  // overall limit while the checkpoint moves.
  EXPECT_GE(TickCountMs() - debut, 30000);
  // A checkpoint that stops moving is given up once the wait hint has passed.
  ASSERT_TRUE(Installer("TremalinBloque", "Bloqué"));
  FMemoire->DefinirLenteur("TremalinBloque", 1000, 5000, false);
  debut = TickCountMs();
  EXPECT_FALSE(TServiceControlManager::ChangerEtatServiceNT("TremalinBloque", 4, Attente(), etat, code));
  // The caller gets the state at the moment of giving up, still starting. With a hint of 5000 ms,
  // the wait has to end within 8000.
  EXPECT_EQ(etat, 2u);
  EXPECT_LE(TickCountMs() - debut, 8000);
}

TEST_F(ServiceControlManagerTest, UnDemarrageRefuseDonneLeCodeDeSortieDuService) {
  ASSERT_TRUE(Installer("TremalinMaj", "Mise à jour"));
  // The stop reason is turned into an exit code, which must come back unchanged through the last
  // parameter as 1000, with the service stopped again.
  FMemoire->DefinirEchecDemarrage("TremalinMaj", CodeRaisonArretServiceNT(RA_MiseAJour));
  uint32_t etat = 0, code = 0;
  EXPECT_FALSE(TServiceControlManager::ChangerEtatServiceNT("TremalinMaj", 4, Attente(), etat, code));
  EXPECT_EQ(etat, 1u);
  EXPECT_EQ(code, 1000u);
}

TEST_F(ServiceControlManagerTest, SupprimerUnServiceEnMarcheCompteCommeAtteint) {
  ASSERT_TRUE(Installer("TremalinMaj", "Mise à jour"));
  uint32_t etat = 0, code = 0;
  ASSERT_TRUE(TServiceControlManager::ChangerEtatServiceNT("TremalinMaj", 4, Attente(), etat, code));
  FMemoire->DefinirLenteur("TremalinMaj", 2, 0, true);
  // Marked for deletion while it runs; gone once stopped.
  EXPECT_TRUE(TServiceControlManager::DesinstallerServiceNT("TremalinMaj"));
  // The service may vanish while its stop is awaited, so either outcome is accepted: the state
  // reached, or a state of 0. The empty list below is the firm check.
  EXPECT_TRUE(TServiceControlManager::ChangerEtatServiceNT("TremalinMaj", 1, Attente(), etat, code) || etat == 0);
  EXPECT_EQ(FMemoire->Lister().size(), 0u);
}

TEST_F(ServiceControlManagerTest, UnServiceInconnuEstUneErreurSysteme) {
  uint32_t etat = 0, code = 0;
  try {
    TServiceControlManager::ChangerEtatServiceNT("TremalinAbsent", 4, Attente(), etat, code);
    ADD_FAILURE();
  } catch (const Exception& e) {
    // The system's text in the C library's language (French once the toolkit has set it up).
    EXPECT_EQ(e.Message(), std::string("Erreur interne (OpenService, 0x00000002) : ") + std::strerror(ENOENT));
  }
}

TEST_F(ServiceControlManagerTest, DesinstallerTousRendCompteDeChacun) {
  ASSERT_TRUE(Installer("TremalinA", "Alpha"));
  ASSERT_TRUE(Installer("TremalinB", "Beta"));
  uint32_t etat = 0, code = 0;
  // One service is running and the other stopped, so that the report shows both wordings.
  ASSERT_TRUE(TServiceControlManager::ChangerEtatServiceNT("TremalinB", 4, Attente(), etat, code));
  std::string message;
  int64_t debut = TickCountMs();
  TServiceControlManager::DesinstallerServicesTremalin("", message);
  // The pause is 2000 ms for the whole operation, not for each of the two services.
  EXPECT_EQ(TickCountMs() - debut, 2000);
  // One sentence per service, named by its full title; CR LF stands between them and not after the
  // last.
  EXPECT_EQ(message,
            "Le service Tremalin - Alpha est arrêté, vous devez fermer le gestionnaire des services Windows et "
            "recommencer l'opération ou redémarrer Windows.\r\nLe service Tremalin - Beta est lancé ...");
}

TEST(TextesServiceNT, EtatsEtModesDeDemarrage) {
  EXPECT_EQ(TexteEtatServiceNT(4), "Démarré");
  // An unknown state or start mode gives an empty text, not an error.
  EXPECT_EQ(TexteEtatServiceNT(8), "");
  EXPECT_EQ(TexteModeDemarrageServiceNT(1), "Automatique");
  EXPECT_EQ(TexteModeDemarrageServiceNT(3), "Manuel");
  EXPECT_EQ(TexteModeDemarrageServiceNT(5), "");
  // A quoted path is taken whole, spaces included, and loses its quotes; an unquoted one stops
  // before the switch and keeps its upper-case extension.
  EXPECT_EQ(TServiceControlManager::CheminExecutable("\"C:\\a b\\x.exe\" -svc"), "C:\\a b\\x.exe");
  EXPECT_EQ(TServiceControlManager::CheminExecutable("C:\\x.EXE -svc"), "C:\\x.EXE");
}

TEST(UniteSystemd, UnSautDeLigneNePeutPasAjouterDeLignesALUnite) {
  TDefinitionServiceSysteme d{"TremalinX", "Tremalin - X", "desc", {"/bin/true", "a\nExecStartPre=/bin/sh"}, {}, "", false};
  // In a unit file a line break starts a new directive, so this argument would add an
  // ExecStartPre. The whole text is refused, not just the argument.
  EXPECT_EQ(TGestionnaireServicesSystemd::TexteUnite(d), "");
  d.Arguments = {"/bin/echo", "$HOME", "100%", "a \"b\""};
  std::string texte = TGestionnaireServicesSystemd::TexteUnite(d);
  // systemd expands $ and % even inside quotes, so both are doubled to stay literal; inner quotes
  // get a backslash, and each argument is quoted separately.
  EXPECT_NE(texte.find("ExecStart=\"/bin/echo\" \"$$HOME\" \"100%%\" \"a \\\"b\\\"\"\n"), std::string::npos) << texte;
}

TEST(UniteSystemd, CycleDeVieDUneUniteDansLeGestionnaireDeLUtilisateur) {
  std::string raison;
  if (!TGestionnaireServicesSystemd::Disponible(true, raison)) GTEST_SKIP() << raison;
  auto g = CreerInterface<TGestionnaireServicesSystemd>(true);
  // The process id keeps simultaneous runs from using the same unit name in the shared user
  // manager.
  std::string nom = "TremalinEssai" + std::to_string(::getpid());
  // The 300 s sleep outlasts the polling below, so the service cannot end by itself before it is
  // stopped.
  TDefinitionServiceSysteme d{nom, "Tremalin - Essai", "Unité d'essai", {"/bin/sleep", "300"}, {}, "", false};
  ASSERT_EQ(g->Creer(d), 0);
  TInfosServiceSysteme infos;
  ASSERT_EQ(g->Lire(nom, infos), 0);
  EXPECT_EQ(infos.Titre, "Tremalin - Essai");
  EXPECT_EQ(infos.Etat.Etat, 1u);
  EXPECT_EQ(g->Demarrer(nom), 0);
  TEtatServiceSysteme etat;
  // Starting is not immediate, so the state is polled up to 50 times, 100 ms apart, about 5 s in
  // all; a failed read ends the loop early and the check after it decides.
  for (int i = 0; i < 50 && g->LireEtat(nom, etat) == 0 && etat.Etat != 4; ++i) usleep(100000);
  EXPECT_EQ(etat.Etat, 4u);
  EXPECT_EQ(g->Arreter(nom), 0);
  for (int i = 0; i < 50 && g->LireEtat(nom, etat) == 0 && etat.Etat != 1; ++i) usleep(100000);
  EXPECT_EQ(etat.Etat, 1u);
  EXPECT_EQ(g->Supprimer(nom), 0);
  // Results are error numbers with 0 for success, so any other value shows that the deleted unit
  // can no longer be read.
  EXPECT_NE(g->Lire(nom, infos), 0);
}

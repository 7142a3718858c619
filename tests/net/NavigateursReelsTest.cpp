// After the certificate road, the browsers the console may open in present the installed
// certificate to a server that demands one: Chromium (from the shared NSS database) and Firefox ESR
// (from its profile's own database). A browser that is not installed is skipped, saying so.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Commande.h"

#include "net/EnvironnementRoute.h"
#include "net/GestionnaireCertificat.h"
#include "net/ImplResponsableHebergementTm.h"
#include "testhttpd/ServeurHttpTest.h"

namespace {

bool Installe(const std::string& AProgramme) {
  return std::system(("command -v " + AProgramme + " >/dev/null 2>&1").c_str()) == 0;
}

// Chromium chooses a client certificate by itself only where a managed policy says so.
class TPolitiqueChromium {
 public:
  explicit TPolitiqueChromium(const std::string& AOrigine) {
    std::filesystem::create_directories(Dossier);
    std::ofstream(Fichier) << R"({"AutoSelectCertificateForUrls":["{\"pattern\":\")" << AOrigine
                           << R"(\",\"filter\":{}}"]})";
  }
  ~TPolitiqueChromium() { std::filesystem::remove(Fichier); }
  TPolitiqueChromium(const TPolitiqueChromium&) = delete;
  TPolitiqueChromium& operator=(const TPolitiqueChromium&) = delete;
  static constexpr const char* Dossier = "/etc/chromium/policies/managed";
  const std::string Fichier = std::string(Dossier) + "/solvard-test-" + std::to_string(getpid()) + ".json";
};

// The road of the demonstration hosting "4242", from nothing to the installed certificate.
IPtr<IResponsableHebergement> InstallerCertificat(TEnvironnementRoute& AEnv) {
  auto responsable = CreerInterface<IResponsableHebergement, TResponsableHebergementTm>(
      "4242", nullptr, AEnv.Attente, TypeLoginOffusque(), TypeMotDePasseOffusque("Mot de passe"), *AEnv.Session,
      AEnv.Information);
  responsable->CommencerInstallation(0);
  responsable->SetNumeroFacture("F2026-0001");
  responsable->CreerEtInstallerCertificat();
  return responsable;
}

class NavigateursReels : public ::testing::Test {
 protected:
  void SetUp() override {
    FPersonnel = certstore::EmplacementsMagasins().Profils;
    // A Firefox ESR profile as the browser leaves it, whose preference picks the certificate itself.
    FProfil = FPersonnel + "/.mozilla/firefox/t3st.default-esr";
    std::filesystem::create_directories(FProfil);
    std::ofstream(FPersonnel + "/.mozilla/firefox/profiles.ini")
        << "[Profile0]\nName=default-esr\nIsRelative=1\nPath=t3st.default-esr\nDefault=1\n";
    std::ofstream(FProfil + "/user.js") << "user_pref(\"security.default_personal_cert\", \"Select Automatically\");\n"
                                           "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                                           "user_pref(\"app.update.enabled\", false);\n"
                                           "user_pref(\"network.captive-portal-service.enabled\", false);\n";

    InstallerCertificat(FEnv);

    // The console stand-in: a loopback server that demands a certificate of the hosting's authority.
    testhttpd::TOptionsServeur o;
    o.Tls = FEnv.Service.Autorite().EmettreServeur();
    o.AutoritesClients = {FEnv.Service.Autorite().Identite().Certificat};
    o.ExigerCertificatClient = true;
    FConsole = std::make_unique<testhttpd::TServeurHttpTest>(
        [](const testhttpd::TRequeteRecue&, testhttpd::TReponse& r) { r.Corps = "<html><body>console</body></html>"; }, o);
    // The browsers trust the server's authority, as they trust the real console's.
    const std::string ca = testpki::EcrireFichier(FPersonnel, "autorite.pem", FEnv.Service.Autorite().CertificatPem());
    for (const auto& d : {certstore::EmplacementsMagasins().Nss, FProfil})
      ExecuterCommande("certutil -A -n 'Autorite test' -t C,, -i " + ca + " -d sql:" + d);
  }

  // The subject of the client certificate the console received from the browser, "" when none.
  std::string SujetRecu() {
    FConsole->AttendreRequetes(1, 100);
    for (const auto& r : FConsole->Requetes())
      if (!r.SujetCertificatClient.empty()) return r.SujetCertificatClient;
    return {};
  }

  // Runs the browser's command until the console has seen a request: a headless browser that
  // stalls at its start on a loaded machine is ended and started again, three times at most.
  std::string Naviguer(const std::string& ACommande) {
    std::string sortie;
    for (int essai = 0; essai < 3 && FConsole->NombreRequetes() == 0; ++essai)
      sortie = ExecuterCommande("HOME=" + FPersonnel + " timeout -k 5 45 " + ACommande);
    return sortie;
  }

  TEnvironnementRoute FEnv{{}, true};
  std::string FPersonnel, FProfil;
  std::unique_ptr<testhttpd::TServeurHttpTest> FConsole;
};

TEST_F(NavigateursReels, ChromiumPresentsTheInstalledCertificate) {
  if (!Installe("chromium")) GTEST_SKIP() << "chromium is not installed";
  if (geteuid() != 0) GTEST_SKIP() << "Chromium's certificate auto-selection is a managed policy under /etc: needs root";
  TPolitiqueChromium politique("https://127.0.0.1:" + std::to_string(FConsole->Port()));
  const std::string sortie =
      Naviguer("chromium --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --no-first-run "
               "--disable-background-networking --disable-component-update --disable-sync --user-data-dir=" +
               FPersonnel + "/chromium --dump-dom " + FConsole->Url("/"));
  EXPECT_NE(sortie.find("console"), std::string::npos) << sortie.substr(0, 2000);
  EXPECT_NE(SujetRecu().find("4242@"), std::string::npos) << sortie.substr(0, 2000);
}

TEST_F(NavigateursReels, FirefoxEsrPresentsTheInstalledCertificate) {
  if (!Installe("firefox-esr")) GTEST_SKIP() << "firefox-esr is not installed";
  const std::string sortie = Naviguer("firefox-esr --headless --no-remote --profile " + FProfil + " --screenshot " +
                                      FPersonnel + "/firefox.png " + FConsole->Url("/"));
  EXPECT_NE(SujetRecu().find("4242@"), std::string::npos) << sortie.substr(0, 2000);
}

// The simulated service's own demonstration console: the address the road opens is its page on
// loopback, which Chromium reaches only by presenting the installed certificate, and which names it.
TEST(ConsoleDemonstration, ChromiumOpensThePageThatNamesTheInstalledCertificate) {
  if (!Installe("chromium")) GTEST_SKIP() << "chromium is not installed";
  if (geteuid() != 0) GTEST_SKIP() << "Chromium's certificate auto-selection is a managed policy under /etc: needs root";
  simhebergement::TOptionsServiceSimule options;
  options.ConsoleDemonstration = true;
  TEnvironnementRoute env(options, true);
  const std::string personnel = certstore::EmplacementsMagasins().Profils;
  InstallerCertificat(env)->OuvrirConsole();
  ASSERT_EQ(env.AdressesOuvertes.size(), 1u);
  const std::string adresse = env.AdressesOuvertes[0];
  ASSERT_EQ(adresse.rfind(env.Service.UrlPageConsole() + "?jeton=", 0), 0u) << adresse;

  const std::string ca = testpki::EcrireFichier(personnel, "autorite.pem", env.Service.Autorite().CertificatPem());
  ExecuterCommande("certutil -A -n 'Autorite test' -t C,, -i " + ca + " -d sql:" + certstore::EmplacementsMagasins().Nss);
  const std::string origine = adresse.substr(0, adresse.find('/', std::string("https://").size()));
  TPolitiqueChromium politique(origine);
  // One page as the browser shows it; a loaded machine may need a second start of the browser.
  auto ouvrir = [&](const std::string& AAdresse, const std::string& AAttendu) {
    const std::string commande = "HOME=" + personnel +
                                 " timeout -k 5 45 chromium --headless --no-sandbox --disable-gpu --disable-dev-shm-usage "
                                 "--no-first-run --disable-background-networking --disable-component-update --disable-sync "
                                 "--user-data-dir=" + personnel + "/chromium --dump-dom '" + AAdresse + "'";
    std::string r;
    for (int essai = 0; essai < 3 && r.find(AAttendu) == std::string::npos; ++essai) r = ExecuterCommande(commande);
    return r;
  };
  const std::string page = ouvrir(adresse, "Console d'hébergement (démonstration)");
  EXPECT_NE(page.find("<h1>Console d'hébergement (démonstration)</h1>"), std::string::npos) << page.substr(0, 2000);
  EXPECT_NE(page.find("Hébergement 4242"), std::string::npos) << page.substr(0, 2000);
  EXPECT_NE(page.find("4242@hebergement.test"), std::string::npos) << page.substr(0, 2000);

  // Without the address's token the page refuses; without a certificate the server does not answer.
  const std::string sansJeton = ouvrir(env.Service.UrlPageConsole() + "?jeton=autre", "n'a pas été donné par le service");
  EXPECT_NE(sansJeton.find("n'a pas été donné par le service"), std::string::npos) << sansJeton.substr(0, 2000);
  EXPECT_EQ(sansJeton.find("Hébergement 4242"), std::string::npos);
}

}  // namespace

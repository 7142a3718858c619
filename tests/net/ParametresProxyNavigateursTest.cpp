#include "net/ParametresProxyNavigateurs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "net/ConfigClientsHttp.h"
#include "VerificationsTest.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/fs/ProfilsFirefox.h"

namespace fs = std::filesystem;

namespace {

void Ecrire(const std::string& AChemin, const std::string& ATexte) {
  fs::create_directories(fs::path(AChemin).parent_path());
  std::ofstream(AChemin, std::ios::binary) << ATexte;
}

class ProxyNavigateurs : public testing::Test {
 protected:
  void SetUp() override {
    FHome = DossierTemporairePrive() + "/navigateurs-" + std::to_string(::getpid());
    fs::remove_all(FHome);
    fs::create_directories(FHome);
    FEnv.Home = FHome;
    FEnv.Variables = {{"PATH", "/usr/bin"}};
    FEnv.DossiersChromiumSysteme = {FHome + "/etc-chromium.d"};
    FEnv.AvecGnome = false;
  }
  void TearDown() override { fs::remove_all(FHome); }

  const TParametresProxyNavigateur* Source(const std::vector<TParametresProxyNavigateur>& AListe, const std::string& ANom) {
    for (const auto& p : AListe)
      if (p.Source == ANom) return &p;
    return nullptr;
  }

  std::string FHome;
  TEnvironnementNavigateurs FEnv;
};

TEST(PrefsFirefox, KeysAreReadInTheirOrder) {
  auto p = LirePrefsFirefox(
      "user_pref(\"network.proxy.autoconfig_url\", \"http://pac.example/p.pac\");\n"
      "user_pref(\"network.proxy.http\", \"proxy.example\");\n"
      "user_pref(\"network.proxy.http_port\", 3128);\n"
      "user_pref(\"network.proxy.no_proxies_on\", \"localhost, .intranet\");\n"
      "user_pref(\"network.proxy.ssl\", \"secure.example\");\n"
      "user_pref(\"network.proxy.ssl_port\", 8443);\n");
  EXPECT_EQ(p.UrlsScript, (std::vector<std::string>{"http://pac.example/p.pac"}));
  EXPECT_EQ(p.Proxies, (std::vector<std::string>{"proxy.example:3128", "secure.example:8443"}));
  EXPECT_EQ(p.Exceptions, (std::vector<std::string>{"localhost", ".intranet"}));
  // A host without its port adds nothing.
  EXPECT_TRUE(LirePrefsFirefox("user_pref(\"network.proxy.http\", \"p\");").Proxies.empty());
}

TEST_F(ProxyNavigateurs, EverySourceIsReadAndABadProfileSpoilsNothing) {
  Ecrire(FHome + "/.mozilla/firefox/profiles.ini",
         "[Profile0]\nName=abc\nPath=abc.default\n[Profile1]\nName=bad\nPath=bad.profile\n[Profile2]\nName=junk\nPath=junk.profile\n");
  Ecrire(FHome + "/.mozilla/firefox/abc.default/prefs.js",
         "user_pref(\"network.proxy.http\", \"ff.example\");\nuser_pref(\"network.proxy.http_port\", 8080);\n");
  // A profile whose prefs.js is a folder, and one with garbage.
  fs::create_directories(FHome + "/.mozilla/firefox/bad.profile/prefs.js");
  Ecrire(FHome + "/.mozilla/firefox/junk.profile/prefs.js", std::string("\xff\xfe\x00garbage", 10));
  Ecrire(FHome + "/.config/kioslaverc",
         "[Other]\nhttpProxy=http://wrong 1\n[Proxy Settings]\nProxyType=1\nhttpProxy=http://kde.example 3128\n"
         "httpsProxy=http://user:secret@kdes.example:443/\nProxy Config Script=http://wpad.kde/wpad.dat\n"
         "NoProxyFor=localhost,127.0.0.1\n");
  Ecrire(FHome + "/.config/chromium-flags.conf", "--proxy-server=\"http=cr.example:81;https=crs.example:82\"\n"
                                                  "--proxy-bypass-list=*.lan;10.*\n");
  Ecrire(FHome + "/etc-chromium.d/proxy", "export CHROMIUM_FLAGS=\"$CHROMIUM_FLAGS --proxy-pac-url=http://pac.cr/p.pac\"\n");
  FEnv.Variables["https_proxy"] = "http://alice:pw@env.example:3129/";
  FEnv.Variables["no_proxy"] = "localhost,.corp";
  auto l = LireParametresProxyNavigateurs(FEnv);

  auto* ff = Source(l, "firefox:abc.default");
  ASSERT_TRUE(ff);
  EXPECT_EQ(ff->Proxies, (std::vector<std::string>{"ff.example:8080"}));
  auto* kde = Source(l, "kde");
  ASSERT_TRUE(kde);
  EXPECT_EQ(kde->Proxies, (std::vector<std::string>{"kde.example:3128", "kdes.example:443"}));
  EXPECT_EQ(kde->UrlsScript, (std::vector<std::string>{"http://wpad.kde/wpad.dat"}));
  auto* cr = Source(l, "chromium");
  ASSERT_TRUE(cr);
  EXPECT_EQ(cr->Proxies, (std::vector<std::string>{"cr.example:81", "crs.example:82"}));
  EXPECT_EQ(cr->UrlsScript, (std::vector<std::string>{"http://pac.cr/p.pac"}));
  EXPECT_EQ(cr->Exceptions, (std::vector<std::string>{"*.lan", "10.*"}));
  auto* env = Source(l, "environnement");
  ASSERT_TRUE(env);
  EXPECT_EQ(env->Proxies, (std::vector<std::string>{"env.example:3129"}));

  TypeConfigClientsHttp c;
  AjouterParametresNavigateurs(c, l);
  EXPECT_EQ(c.FTabProxiesConnus.size(), 6u);
  for (const auto& p : c.FTabProxiesConnus) EXPECT_EQ(p.find("secret"), std::string::npos) << p;
  for (const auto& p : c.FTabProxiesConnus) EXPECT_EQ(p.find("alice"), std::string::npos) << p;
  EXPECT_EQ(c.FTabUrlConfigProxiesConnues.size(), 2u);
}

struct TCasFoyerFirefox {
  const char* Nom;
  const char* Foyer;  // below the home folder
};

void PrintTo(const TCasFoyerFirefox& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class FoyersFirefox : public ProxyNavigateurs, public testing::WithParamInterface<TCasFoyerFirefox> {};

// Each of Firefox's homes gives its profiles' proxies, and they are the profiles the certificate
// copies go to.
TEST_P(FoyersFirefox, AProfileOfThisHomeGivesItsProxies) {
  const std::string foyer = FHome + GetParam().Foyer;
  Ecrire(foyer + "/profiles.ini", "[General]\nStartWithLastProfile=1\n[Profile0]\nName=principal\nIsRelative=1\nPath=x1.principal\n");
  Ecrire(foyer + "/x1.principal/prefs.js",
         "user_pref(\"network.proxy.ssl\", \"foyer.example\");\nuser_pref(\"network.proxy.ssl_port\", 3129);\n");
  // A folder that no profiles.ini lists is no profile.
  Ecrire(foyer + "/orphelin/prefs.js", "user_pref(\"network.proxy.ssl\", \"orphelin.example\");\nuser_pref(\"network.proxy.ssl_port\", 1);\n");
  const auto l = LireParametresProxyNavigateurs(FEnv);
  const auto* ff = Source(l, "firefox:x1.principal");
  ASSERT_TRUE(ff) << GetParam().Foyer;
  EXPECT_EQ(ff->Proxies, (std::vector<std::string>{"foyer.example:3129"}));
  EXPECT_FALSE(Source(l, "firefox:orphelin"));
  const auto profils = ProfilsFirefox(FHome);
  ASSERT_EQ(profils.size(), 1u);
  EXPECT_EQ(profils[0].Dossier, foyer + "/x1.principal");
}

const TCasFoyerFirefox CasFoyersFirefox[] = {
    {"Habituel", "/.mozilla/firefox"},
    {"DossierConfiguration", "/.config/mozilla/firefox"},
    {"Snap", "/snap/firefox/common/.mozilla/firefox"},
    {"Flatpak", "/.var/app/org.mozilla.firefox/.mozilla/firefox"},
};
INSTANTIATE_TEST_SUITE_P(Cas, FoyersFirefox, testing::ValuesIn(CasFoyersFirefox), testsolvard::NomDuCas());

TEST_F(ProxyNavigateurs, TheConfigurationFolderIsTheOneTheEnvironmentNames) {
  const std::string config = FHome + "/ailleurs";
  FEnv.Variables["XDG_CONFIG_HOME"] = config;
  Ecrire(config + "/mozilla/firefox/profiles.ini", "[Profile0]\nName=xdg\nPath=y.xdg\n");
  Ecrire(config + "/mozilla/firefox/y.xdg/prefs.js",
         "user_pref(\"network.proxy.autoconfig_url\", \"http://pac.xdg/p.pac\");\n");
  const auto l = LireParametresProxyNavigateurs(FEnv);
  const auto* ff = Source(l, "firefox:y.xdg");
  ASSERT_TRUE(ff);
  EXPECT_EQ(ff->UrlsScript, (std::vector<std::string>{"http://pac.xdg/p.pac"}));
}

TEST_F(ProxyNavigateurs, GnomeSettings) {
  std::string fichier = FHome + "/gsettings.keyfile";
  Ecrire(fichier,
         "[system/proxy]\nmode='manual'\nautoconfig-url='http://gnome.pac/p.pac'\nignore-hosts=['localhost', '::1']\n"
         "[system/proxy/http]\nhost='gnome.example'\nport=3128\n");
  FEnv.AvecGnome = true;
  FEnv.FichierGSettings = fichier;
  auto l = LireParametresProxyNavigateurs(FEnv);
  auto* g = Source(l, "gnome");
  if (!g && !fs::exists("/usr/share/glib-2.0/schemas/org.gnome.system.proxy.gschema.xml"))
    GTEST_SKIP() << "GNOME's proxy settings schema is not installed (gsettings-desktop-schemas)";
  ASSERT_TRUE(g);
  EXPECT_EQ(g->Proxies, (std::vector<std::string>{"gnome.example:3128"}));
  EXPECT_EQ(g->UrlsScript, (std::vector<std::string>{"http://gnome.pac/p.pac"}));
  EXPECT_EQ(g->Exceptions, (std::vector<std::string>{"localhost", "::1"}));
}

TEST(PrefsFirefox, AnAddressHoldingANulNeverBecomesAKnownProxy) {
  const std::string prefs = std::string("user_pref(\"network.proxy.http\", \"[::") + '\0' +
                            "evil.example]\");\nuser_pref(\"network.proxy.http_port\", 3128);\n"
                            "user_pref(\"network.proxy.ssl\", \"secure.example\");\n"
                            "user_pref(\"network.proxy.ssl_port\", 8443);\n";
  TypeConfigClientsHttp c;
  AjouterParametresNavigateurs(c, {LirePrefsFirefox(prefs)});
  EXPECT_EQ(c.FTabProxiesConnus, (std::vector<std::string>{"secure.example:8443"}));
}

TEST(ProxyNavigateursAdresses, CredentialsAndSchemesAreDropped) {
  EXPECT_EQ(AdresseDepuisUrlProxy("http://u:p@h.example:8080/"), "h.example:8080");
  EXPECT_EQ(AdresseDepuisUrlProxy(" h:1 "), "h:1");
  EXPECT_EQ(AdresseDepuisUrlProxy("socks5://s:1080"), "s:1080");
}

}  // namespace

#include <gtest/gtest.h>

#include "core/ExceptionWinhttp.h"
#include "core/UrlDecomposee.h"
#include "VerificationsTest.h"

TEST(UrlDecomposee, SplitsAndRebuilds) {
  struct {
    const char* Url;
    bool Https;
    const char* Protocole;
    const char* Serveur;
    uint16_t Port;
    const char* Chemin;
    const char* Extra;
    const char* Rebati;
  } cas[] = {
      {"HTTPS://Host/a", true, "https", "Host", 443, "/a", "", "https://Host/a"},
      {"http://h:8080/p/q?x=1#f", false, "http", "h", 8080, "/p/q", "?x=1#f", "http://h:8080/p/q?x=1#f"},
      {"https://h:443/", true, "https", "h", 443, "/", "", "https://h/"},
      {"soap://h:81/s", false, "soap", "h", 81, "/s", "", "soap://h:81/s"},
      {"http://u:p@h/", false, "http", "h", 80, "/", "", "http://u:p@h/"},
      {"https://h", true, "https", "h", 443, "", "", "https://h"},
  };
  for (const auto& c : cas) {
    TypeUrlDecomposee u;
    ASSERT_TRUE(u.TrySetUrlComplete(c.Url)) << c.Url;
    EXPECT_EQ(u.Https, c.Https) << c.Url;
    EXPECT_EQ(u.Protocole, c.Protocole) << c.Url;
    EXPECT_EQ(u.NomServeur, c.Serveur) << c.Url;
    EXPECT_EQ(u.PortTcp, c.Port) << c.Url;
    EXPECT_EQ(u.ParamUrl, c.Chemin) << c.Url;
    EXPECT_EQ(u.ExtraInfo, c.Extra) << c.Url;
    EXPECT_EQ(u.GetUrlComplete(), c.Rebati) << c.Url;
  }
  TypeUrlDecomposee u = TypeUrlDecomposee::Create("http://u:p@h/");
  EXPECT_EQ(u.Identifiant, "u");
  EXPECT_EQ(u.MotDePasse, "p");
  // Parts filled by hand without a port: the scheme's default, written as none.
  TypeUrlDecomposee m;
  m.Https = true;
  m.NomServeur = "h";
  m.ParamUrl = "/x";
  EXPECT_EQ(m.GetUrlComplete(), "https://h/x");
}

TEST(UrlDecomposee, TextsWithoutAKnownSchemeAreRefused) {
  for (const char* t : {"host/path", "", "http://", "http://h:99999/", "http://h:x/", "mailto:x@y"}) {
    TypeUrlDecomposee u;
    u.NomServeur = "avant";
    EXPECT_FALSE(u.TrySetUrlComplete(t)) << t;
    EXPECT_EQ(u.NomServeur, "avant");
    EXPECT_LEVE(EExceptionWinhttp, ::testing::HasSubstr("(WinHttpCrackUrl - 0x00002EE"), u.SetUrlComplete(t));
  }
  EXPECT_THROW(TypeUrlDecomposee::Create("host/path"), EExceptionWinhttp);
}

TEST(UrlDecomposee, BasicAuthorizationInUtf8) {
  TypeUrlDecomposee u;
  EXPECT_EQ(u.AuthentificationBasique(), "");
  u.MotDePasse = "x";
  EXPECT_EQ(u.AuthentificationBasique(), "");
  u.Identifiant = "Aladdin";
  u.MotDePasse = "open sesame";
  EXPECT_EQ(u.AuthentificationBasique(), "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  u.Identifiant = "zoé";
  u.MotDePasse = "";
  EXPECT_EQ(u.AuthentificationBasique(), "Authorization: Basic em/DqTo=");
}

TEST(ExceptionWinhttp, MessagesAsWritten) {
  EXPECT_EQ(EExceptionWinhttp(0, "").Message(), "Échec de la requête http");
  EXPECT_EQ(EExceptionWinhttp(0, "WinHttpOpen").Message(), "Échec de la requête http (WinHttpOpen)");
  EXPECT_EQ(EExceptionWinhttp(12029, "WinHttpSendRequest").Message(),
            "Échec de la requête http (WinHttpSendRequest - 0x00002EFD)\r\nImpossible d'établir une connexion avec le serveur.");
  struct {
    uint32_t Code;
    const char* Texte;
  } speciaux[] = {{12153, "Entête HTTP invalide."},
                  {12178, "Auncun proxy n'a pu être localisé pour l'URL spécifiée."},
                  {12185, "Le contexte pour le certificat SSL client ne dispose pas d'une clé privée associée."},
                  {12186, "L'application n'a pas les privilèges requis pour accéder à la clé privée associée au certificat client."},
                  {99, "Erreur non précisée."}};
  for (const auto& s : speciaux) {
    std::string m = EExceptionWinhttp(s.Code, "").Message();
    EXPECT_EQ(m.substr(m.find("\r\n") + 2), s.Texte);
    EXPECT_EQ(m.find(" - "), std::string::npos);
  }
  EXPECT_EQ(EExceptionWinhttp(12002, "API_READ_DATA").Code(), 12002u);
}

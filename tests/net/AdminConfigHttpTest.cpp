/*
 * Exercises the administration of URL reservations and certificate bindings, from creation to the
 * French text shown for them. The fixture's tests work on a configuration folder of their own,
 * whose serveurhttp.json is reached both through TAdminConfigHttp and through the lower httpcfg
 * calls. The lower calls answer with status codes, whereas TAdminConfigHttp throws exceptions
 * whose messages the tests compare. Sorting and the reading of SDDL are static and need no stored
 * entry.
 */
#include "net/AdminConfigHttp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/fs/DossiersSysteme.h"
#include "platform/httpcfg/ConfigServeurHttp.h"
#include "platform/httpcfg/DossierConfigHttp.h"

namespace fs = std::filesystem;

namespace {

class AdminConfigHttp : public testing::Test {
 protected:
  testsolvard::TDossierConfigHttp FConfig;
  // Initialised from FConfig, so it must stay declared after it.
  const std::string FDossier = FConfig.Dossier();
};

// Turns an expected exception into a string to compare. If nothing is thrown, the fixed text
// returned makes the comparison fail visibly.
std::string Message(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(aucune erreur)";
}

TEST_F(AdminConfigHttp, ReservationsAreCreatedListedAndRefusedTwice) {
  TAdminConfigHttp a;
  EXPECT_FALSE(a.AccesRefuse());
  a.CreerReservation(TypeReservationUrl::Create("https://+:8443/solvard/", "D:(A;;GX;;;WD)"));
  a.CreerReservation(TypeReservationUrl::Create("http://+:80/app/", "D:(A;;GA;;;S-1-5-18)"));
  // The prefix alone decides: this request has different rights, an empty SDDL, and is still
  // refused as a duplicate.
  EXPECT_EQ(Message([&] { a.CreerReservation(TypeReservationUrl::Create("https://+:8443/solvard/", "")); }),
            "Le préfixe d'URL https://+:8443/solvard/ est déjà réservé.");
  auto l = a.ListerReservationsUrl();
  ASSERT_EQ(l.size(), 2u);
  // Sorts in place; the indexes used below, including the entry deleted through l[1], depend on
  // this order.
  TAdminConfigHttp::TrierListeReservationsUrl(l);
  // HTTPS first.
  EXPECT_EQ(l[0].PrefixeUrlDecompose.PortTcp, 8443);
  EXPECT_EQ(l[1].PrefixeUrl, "http://+:80/app/");
  EXPECT_TRUE(a.PrefixeUrlDejaReserve("http://+:80/app/"));
  // One text per reservation, in list order. GX for WD reads as everyone may listen, while GA for
  // S-1-5-18, the local system account, adds delegation.
  EXPECT_EQ(TAdminConfigHttp::DroitsEnClair(l, false),
            (std::vector<std::string>{"Tout le monde peut écouter", "AUTORITE NT\\Système peut écouter et déléguer"}));
  a.SupprimerReservation(l[1]);
  // The entry is already gone, so the second deletion must report an error instead of passing
  // silently.
  EXPECT_EQ(Message([&] { a.SupprimerReservation(l[1]); }),
            "La suppression de la réservation du préfixe d'URL http://+:80/app/ a échoué (0x00000002) : L'élément est "
            "introuvable.");
  EXPECT_EQ(a.ListerReservationsUrl().size(), 1u);
}

// HTTPS before HTTP; for one scheme "+" before named hosts before "*"; ports as numbers; a path
// without its final "/" is the same path.
TEST(ComparateurReservationsUrl, SortsAsTheAdministrationScreenShowsThem) {
  const std::vector<std::string> attendu{"https://+:443/", "https://+:1000/", "https://+:8443/", "https://www.exemple.fr:443/",
                                         "https://*:443/", "http://+:80/a/", "http://+:80/b/", "http://*:80/"};
  std::vector<TypeReservationUrl> l;
  // Given out of order on purpose for the comparison: as text, port 1000 would come before 443,
  // but as numbers the order is 443, 1000, 8443.
  for (const char* p : {"http://*:80/", "http://+:80/b/", "https://*:443/", "https://+:8443/", "https://www.exemple.fr:443/",
                        "http://+:80/a/", "https://+:1000/", "https://+:443/"})
    l.push_back(TypeReservationUrl::Create(p, ""));
  TAdminConfigHttp::TrierListeReservationsUrl(l);
  std::vector<std::string> vu;
  for (const auto& r : l) vu.push_back(r.PrefixeUrl);
  EXPECT_EQ(vu, attendu);
  EXPECT_EQ(TComparateurReservationsUrl::Compare(TypeReservationUrl::Create("http://+:80/app", ""),
                                                 TypeReservationUrl::Create("http://+:80/app/", "")),
            0);
}

TEST_F(AdminConfigHttp, RightsInClearText) {
  // In SDDL, NO_ACCESS_CONTROL stands for a null access list, which grants everything. That is the
  // opposite of the next case, where only an owner is named and no right is found.
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair("D:NO_ACCESS_CONTROL", false), "Droits illimités");
  // The second argument adds the raw SDDL after a blank line.
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair("O:BA", true), "Aucun droit\r\n\r\nSDDL : O:BA");
  // Each entry gives one line: D makes it a refusal, A a permission, and the well-known SID
  // S-1-5-32-544 is shown as the administrators' group name.
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair("D:(D;;GR;;;WD)(A;;GW;;;S-1-5-32-544)", false),
            "Tout le monde ne peut pas lire\r\nBUILTIN\\Administrateurs peut déléguer");
  // An unknown mask empties the whole description.
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair("D:(A;;GX;;;WD)(A;;FA;;;WD)", false), "");
}

TEST_F(AdminConfigHttp, BindingsShowTheirHostPortAndCertificate) {
  TAdminConfigHttp a;
  TypeLiaisonCertificat l;
  // MasqueReseau is raw socket address storage, so it is filled through a view of the right
  // family, with the port in network byte order. No address is set here, and the binding is later
  // listed as the IPv4 default.
  auto& v4 = reinterpret_cast<sockaddr_in&>(l.MasqueReseau);
  v4.sin_family = AF_INET;
  v4.sin_port = htons(443);
  l.EmpreinteCertificat = {0xAB, 0xCD, 0x01};
  a.CreerLiaisonCertificat(l);
  TypeLiaisonCertificat sni;
  sni.Hote = "www.example.test";
  reinterpret_cast<sockaddr_in&>(sni.MasqueReseau).sin_family = AF_INET;
  FixerPortAdresse(sni.MasqueReseau, 8443);
  sni.EmpreinteCertificat = {0x01};
  sni.NomMagasin = "WebHosting";
  a.CreerLiaisonCertificat(sni);
  TypeLiaisonCertificat v6l;
  auto& v6 = reinterpret_cast<sockaddr_in6&>(v6l.MasqueReseau);
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(443);
  inet_pton(AF_INET6, "fe80::1", &v6.sin6_addr);
  a.CreerLiaisonCertificat(v6l);
  // The list does not follow the order of creation (IPv4, named host, IPv6): the named host comes
  // first, then IPv4, then IPv6.
  auto liste = a.ListerLiaisonsCertificats();
  ASSERT_EQ(liste.size(), 3u);
  EXPECT_EQ(liste[0].StrHote, "www.example.test");
  EXPECT_EQ(liste[0].StrPortTcp, "8443");
  EXPECT_EQ(liste[0].NomMagasin, "WebHosting");
  EXPECT_EQ(liste[1].StrHote, "Hôte par défaut pour IP v4");
  EXPECT_EQ(liste[1].StrPortTcp, "443");
  // With no certificate found for the thumbprint, its bytes AB, CD, 01 are shown in hexadecimal
  // instead.
  EXPECT_EQ(liste[1].ObjetCertificat, "Certificat introuvable ABCD01");
  EXPECT_EQ(liste[2].StrHote, "Masque réseau IP v6 : fe80::1");
  EXPECT_EQ(Message([&] { a.VerifierLiaisonsCertificatsAveclePort(8080); }),
            "Aucune liaison avec un certificat n'a été définie pour le port 8080.");
  // Port 8443 has a binding, unlike 8080, but it is judged invalid. rfind from position 0 gives 0
  // only if the message starts with this text, so the reason that follows is left open.
  EXPECT_EQ(Message([&] { a.VerifierLiaisonsCertificatsAveclePort(8443); }).rfind("La liaison pour www.example.test:8443 est invalide : ", 0),
            0u);
  // The same binding a second time is refused, and the message carries the system's error code.
  std::string m = Message([&] { a.CreerLiaisonCertificat(l); });
  EXPECT_NE(m.find("(0x000000B7)"), std::string::npos) << m;
  a.SupprimerLiaisonCertificat(l);
  EXPECT_EQ(a.ListerLiaisonsCertificats().size(), 2u);
}

TEST_F(AdminConfigHttp, AFileThisUserCannotWriteAnswersAccessDenied) {
  // This first write also creates the file, which must exist before its permissions can be
  // changed.
  ASSERT_EQ(httpcfg::DefinirConfiguration(httpcfg::ConfigUrlAcl, "http://+:1/", ""), httpcfg::Succes);
  if (::geteuid() == 0) GTEST_SKIP() << "root writes any file";
  ::chmod((FDossier + "/serveurhttp.json").c_str(), 0444);
  EXPECT_EQ(httpcfg::DefinirConfiguration(httpcfg::ConfigUrlAcl, "http://+:2/", ""), httpcfg::AccesRefuse);
  TAdminConfigHttp a;
  // The same refusal seen one level up: the status code becomes an exception that quotes it in
  // hexadecimal.
  EXPECT_NE(Message([&] { a.CreerReservation(TypeReservationUrl::Create("http://+:3/", "")); }).find("0x00000005"),
            std::string::npos);
}

TEST_F(AdminConfigHttp, AnUnreadableFileIsReportedNotReplaced) {
  // The temporary stream is destroyed at the end of this statement, so the text is on disk before
  // the next line reads it.
  std::ofstream(FDossier + "/serveurhttp.json") << "{ pas du json";
  EXPECT_EQ(httpcfg::DefinirConfiguration(httpcfg::ConfigUrlAcl, "http://+:1/", ""), httpcfg::DonneesInvalides);
  EXPECT_THROW(TAdminConfigHttp(), Exception);
  std::ifstream f(FDossier + "/serveurhttp.json");
  // Neither the refused write nor the failed constructor may have touched the file: its content
  // must be identical, so a user's damaged settings can still be repaired by hand.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "{ pas du json");
}

}  // namespace

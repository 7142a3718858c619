/*
 * Resolves loopback names and literal addresses, then checks how an address is picked, given a
 * port and turned into text, and how bad families and names are refused.
 */
#include "net/UtilitairesWinsock.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>

namespace {

TEST(UtilitairesWinsock, ResolvesEveryAddressAndPicksIPv4) {
  // AF_UNSPEC lets IPv6 entries come back too, which is why the IPv4 one has to be picked; the
  // port comes from the service text.
  auto a = ResoudreNomDns("localhost", "443", AI_NUMERICSERV, AF_UNSPEC, SOCK_STREAM, 0);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(PremiereAdresseIPv4(a).ss_family, AF_INET);
  EXPECT_EQ(PortAdresse(PremiereAdresseIPv4(a)), 443);
  EXPECT_EQ(AdresseEnTexte(PremiereAdresseIPv4(a)), "127.0.0.1:443");
  auto v6 = ResoudreNomDns("::1", "", AI_NUMERICHOST, AF_INET6, SOCK_STREAM, 0);
  ASSERT_EQ(v6.size(), 1u);
  // An empty service leaves the port at zero, and the text then has neither port nor brackets.
  EXPECT_EQ(AdresseEnTexte(v6[0]), "::1");
  FixerPortAdresseIPv6(v6[0], 8443);
  EXPECT_EQ(AdresseEnTexte(v6[0]), "[::1]:8443");
  // Without an IPv4 entry the pick falls back on the IPv6 one.
  EXPECT_EQ(PremiereAdresseIPv4(v6).ss_family, AF_INET6);
}

TEST(UtilitairesWinsock, PortsAndFamiliesAreChecked) {
  TAdresseSocket a{};
  a.ss_family = AF_INET6;
  try {
    FixerPortAdresse(a, 443);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "L'adresse n'est pas une adresse valide pour ce protocole.");
  }
  a.ss_family = AF_INET;
  FixerPortAdresse(a, 443);
  // The port is stored in network byte order: 443 is 0x01BB, high byte first.
  auto* octets = reinterpret_cast<const uint8_t*>(&reinterpret_cast<sockaddr_in&>(a).sin_port);
  EXPECT_EQ(octets[0], 0x01);
  EXPECT_EQ(octets[1], 0xBB);
  a.ss_family = AF_UNIX;
  EXPECT_THROW((void)AdresseEnTexte(a), Exception);
  try {
    (void)ResoudreNomDns("nom invalide!", "", AI_NUMERICHOST, AF_UNSPEC, SOCK_STREAM, 0);
    FAIL();
  } catch (const Exception& e) {
    std::string m = e.Message();
    EXPECT_NE(m.find("\"nom invalide!\" (GetAddrInfoW"), std::string::npos) << m;
    EXPECT_NE(m.find("l'adresse saisie \"nom invalide!\""), std::string::npos) << m;
  }
}

}  // namespace

/*
 * Resolves host names with getaddrinfo and reads, changes or prints the addresses, each held in a
 * sockaddr_storage record. The family stored in a record decides which socket type it is read as,
 * so the port functions check it before they cast. Ports stay in network order inside the records
 * and are in host order for callers. A failed resolution or an unexpected family raises an
 * Exception with a resource text.
 */
#include "net/UtilitairesWinsock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rtl/Format.h"

TTabAdressesSocket ResoudreNomDns(const std::string& ANom, const std::string& AService, int ADrapeaux, int AFamille,
                                  int AGenreSocket, int AProtocole) {
  addrinfo indications{};
  indications.ai_flags = ADrapeaux;
  indications.ai_family = AFamille;
  indications.ai_socktype = AGenreSocket;
  indications.ai_protocol = AProtocole;
  addrinfo* liste = nullptr;
  // An empty service is passed as null, which leaves the port of the results at 0.
  int r = getaddrinfo(ANom.c_str(), AService.empty() ? nullptr : AService.c_str(), &indications, &liste);
  if (r != 0 || !liste)
    throw Exception(FormatRes(UtilitairesWinsock_RS_EchecGetAddrInfo_SDS, {ANom, r, std::string(gai_strerror(r))}));
  TTabAdressesSocket adresses;
  for (addrinfo* a = liste; a; a = a->ai_next) {
    TAdresseSocket s{};
    // The copy is bounded by both sizes and goes into a zeroed record, so the results remain
    // usable after the list is freed.
    std::memcpy(&s, a->ai_addr, std::min<size_t>(a->ai_addrlen, sizeof s));
    adresses.push_back(s);
  }
  freeaddrinfo(liste);
  return adresses;
}

// Without an IPv4 address the first one of any family is returned, and an empty list makes at()
// throw. The reference points into AAdresses, which must outlive it.
const TAdresseSocket& PremiereAdresseIPv4(const TTabAdressesSocket& AAdresses) {
  for (const auto& a : AAdresses)
    if (a.ss_family == AF_INET) return a;
  return AAdresses.at(0);
}

std::string AdresseEnTexte(const TAdresseSocket& AAdresse) {
  char tampon[INET6_ADDRSTRLEN] = {};
  if (AAdresse.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(AAdresse);
    inet_ntop(AF_INET, &a.sin_addr, tampon, sizeof tampon);
    return a.sin_port ? std::string(tampon) + ":" + std::to_string(ntohs(a.sin_port)) : std::string(tampon);
  }
  if (AAdresse.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(AAdresse);
    inet_ntop(AF_INET6, &a.sin6_addr, tampon, sizeof tampon);
    // The brackets keep the port apart from the colons of the address itself, so they are left out
    // when the port is 0.
    return a.sin6_port ? "[" + std::string(tampon) + "]:" + std::to_string(ntohs(a.sin6_port)) : std::string(tampon);
  }
  throw Exception(FormatRes(UtilitairesWinsock_RS_EchecWSAAddressToString_DS, {EAFNOSUPPORT, std::string(strerror(EAFNOSUPPORT))}));
}

// Returns its own argument so that PortAdresse can check and cast in one expression.
const TAdresseSocket& VerifierAdresseIPv4(const TAdresseSocket& AAdresse) {
  if (AAdresse.ss_family != AF_INET) throw Exception(LoadResString(UtilitairesWinsock_RS_MauvaisProtocole));
  return AAdresse;
}

const TAdresseSocket& VerifierAdresseIPv6(const TAdresseSocket& AAdresse) {
  if (AAdresse.ss_family != AF_INET6) throw Exception(LoadResString(UtilitairesWinsock_RS_MauvaisProtocole));
  return AAdresse;
}

uint16_t PortAdresse(const TAdresseSocket& AAdresse) {
  return ntohs(reinterpret_cast<const sockaddr_in&>(VerifierAdresseIPv4(AAdresse)).sin_port);
}

uint16_t PortAdresseIPv6(const TAdresseSocket& AAdresse) {
  return ntohs(reinterpret_cast<const sockaddr_in6&>(VerifierAdresseIPv6(AAdresse)).sin6_port);
}

void FixerPortAdresse(TAdresseSocket& AAdresse, uint16_t APort) {
  // Checked before the write, so a record of another family is left unchanged when this raises.
  VerifierAdresseIPv4(AAdresse);
  reinterpret_cast<sockaddr_in&>(AAdresse).sin_port = htons(APort);
}

void FixerPortAdresseIPv6(TAdresseSocket& AAdresse, uint16_t APort) {
  VerifierAdresseIPv6(AAdresse);
  reinterpret_cast<sockaddr_in6&>(AAdresse).sin6_port = htons(APort);
}

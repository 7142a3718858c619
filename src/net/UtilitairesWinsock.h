#pragma once
// What the program's socket users need: resolving a host name into socket addresses, an address
// as text, and the port of an IPv4 or IPv6 address. Addresses are whole sockaddr_storage records.

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(UtilitairesWinsock_RS_EchecGetAddrInfo_SDS,
               "Échec de la résolution DNS du nom \"%0:s\" (GetAddrInfoW, %1:d) : %2:s.\r\nVeuillez vérifier que "
               "l'adresse saisie \"%0:s\" est correcte.");
RESOURCESTRING(UtilitairesWinsock_RS_EchecWSAAddressToString_DS, "Adresse invalide (WSAAddressToString, %0:d) : %1:s");
RESOURCESTRING(UtilitairesWinsock_RS_MauvaisProtocole, "L'adresse n'est pas une adresse valide pour ce protocole.");

using TAdresseSocket = sockaddr_storage;
using TTabAdressesSocket = std::vector<TAdresseSocket>;

// Nothing to start on this system; kept so callers read as they do elsewhere.
inline void InitialiserWinsock() {}

TTabAdressesSocket ResoudreNomDns(const std::string& ANom, const std::string& AService, int ADrapeaux, int AFamille,
                                  int AGenreSocket, int AProtocole);
const TAdresseSocket& PremiereAdresseIPv4(const TTabAdressesSocket& AAdresses);
// "a.b.c.d" or "a.b.c.d:port"; "[v6]:port" or "v6" (the port shown when not 0).
std::string AdresseEnTexte(const TAdresseSocket& AAdresse);
const TAdresseSocket& VerifierAdresseIPv4(const TAdresseSocket& AAdresse);
const TAdresseSocket& VerifierAdresseIPv6(const TAdresseSocket& AAdresse);
uint16_t PortAdresse(const TAdresseSocket& AAdresse);
uint16_t PortAdresseIPv6(const TAdresseSocket& AAdresse);
void FixerPortAdresse(TAdresseSocket& AAdresse, uint16_t APort);
void FixerPortAdresseIPv6(TAdresseSocket& AAdresse, uint16_t APort);

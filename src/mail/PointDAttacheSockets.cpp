/*
 * Client side of a TCP connection: keeps its own copy of the server's address, then creates a
 * channel, ties it to the completion port, binds it and starts connecting. The steps run in that
 * order and the first non-zero code stops them.
 */
#include "mail/PointDAttacheSockets.h"

#include <netinet/in.h>

#include <cerrno>
#include <cstring>

#include "platform/ipc/CanalTcp.h"
#include "platform/ipc/TubeNomme.h"
#include "platform/rtl/Format.h"

TPointDAttacheClientSocket::TPointDAttacheClientSocket(const sockaddr* AAdresse, socklen_t ALongueur) {
  // The length is capped at the size of the storage, so the copy cannot overrun it.
  FLongueur = std::min<socklen_t>(ALongueur, sizeof FAdresse);
  std::memcpy(&FAdresse, AAdresse, FLongueur);
  // Any local address and port of the server's family.
  FAdresseLocale.ss_family = FAdresse.ss_family;
}

uint32_t TPointDAttacheClientSocket::OuvrirCanal(TPortCompletion& APort, TOverlapped* AOverlapped, uint8_t*,
                                                 THandle& ACanal) {
  // Opens a single channel in the object's life: later calls return 0 and leave ACanal alone. The
  // flag is set before the attempt, so a failed opening is not retried.
  if (FCanalOuvert) return 0;
  FCanalOuvert = true;
  if (uint32_t e = CreerCanalTcp(FAdresse.ss_family, ACanal)) return e;
  if (uint32_t e = AssocierPortCompletion(ACanal, APort)) return e;
  socklen_t l = FAdresse.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  if (uint32_t e = LierCanalTcp(ACanal, reinterpret_cast<const sockaddr*>(&FAdresseLocale), l)) return e;
  return ConnecterCanalTcp(ACanal, reinterpret_cast<const sockaddr*>(&FAdresse), FLongueur, AOverlapped);
}

bool TPointDAttacheClientSocket::DecrireCanal(THandle ACanal, std::string& ADescription) {
  sockaddr_storage locale{}, distante{};
  if (AdressesCanalTcp(ACanal, locale, distante) != 0) return false;
  ADescription = Format(R"({"type":"tcp","role":"client","localaddress":"%0:s","remoteaddress":"%1:s","id":"CN_%2:d"})",
                        {TexteAdresseSocket(locale), TexteAdresseSocket(distante), static_cast<int64_t>(ACanal)});
  return true;
}

uint32_t TPointDAttacheClientSocket::FermerCanal(THandle ACanal) {
  // An invalid handle counts as already closed.
  if (ACanal == INVALID_HANDLE_VALUE) return 0;
  return FermerHandleTube(ACanal);
}

// An aborted or reset connection and a broken pipe are the ordinary ways to lose the peer, so they
// are not fatal.
bool TPointDAttacheClientSocket::EstErreurFatale(uint32_t ACodeErreur) {
  return ACodeErreur != ECONNABORTED && ACodeErreur != ECONNRESET && ACodeErreur != ERROR_BROKEN_PIPE;
}

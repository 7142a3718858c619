#pragma once
// Outgoing TCP connections as channels of the completion port: a byte stream read and written
// like a pipe's channel (LireTube, EcrireTube, AnnulerEntreesSorties, FermerHandleTube), without
// the pipes' peer check or message framing. A reset by the peer ends a read like a broken pipe.

#include <sys/socket.h>

#include <cstdint>
#include <string>

#include "platform/ipc/PortCompletion.h"

// A non-blocking TCP socket of the family (AF_INET or AF_INET6), registered as a channel.
uint32_t CreerCanalTcp(int AFamille, THandle& ACanal);
uint32_t LierCanalTcp(THandle ACanal, const sockaddr* AAdresse, socklen_t ALongueur);
// Starts the connection once the channel is associated with a port: 0 when it connected at once
// (no packet), ERROR_IO_PENDING (its packet comes with 0 or the connection's errno), or the errno
// it failed with at once (no packet).
uint32_t ConnecterCanalTcp(THandle ACanal, const sockaddr* AAdresse, socklen_t ALongueur, TOverlapped* AOverlapped);
uint32_t AdressesCanalTcp(THandle ACanal, sockaddr_storage& ALocale, sockaddr_storage& ADistante);
// "1.2.3.4:25" or "[::1]:25"; empty for another family.
std::string TexteAdresseSocket(const sockaddr_storage& AAdresse);

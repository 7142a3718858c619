#pragma once
// Named pipes on Unix-domain stream sockets.
//
// A pipe name "\\.\pipe\A\B\C" is the socket <runtime>/pipe/A/B/C, where <runtime> is
// $XDG_RUNTIME_DIR, else /run/user/<uid> when it exists, else a private folder
// ${TMPDIR:-/tmp}/solvard-<uid> (0700, ours). Folders made on the way are 0700, the socket 0600.
//
// Message mode (the pipe's PIPE_READMODE_MESSAGE) is kept over the stream: every write travels as
// a 4-byte little-endian length and its bytes; a read longer than the buffer completes with
// ERROR_MORE_DATA and the rest of the message comes with the next reads. Messages above the cap
// (TailleMaxMessageTube) are refused on both sides with EMSGSIZE.
//
// Before any byte is exchanged the other end is checked with SO_PEERCRED: its uid must be one
// of the accepted uids (by default our own and root's); otherwise the connection is refused with
// EACCES.
//
// Handles are the sockets' descriptors. Every operation answers 0, ERROR_IO_PENDING (a packet will
// come to the associated port) or an error code; an operation that completes at once still posts
// its packet, so callers handle both cases on one path.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ipc/PortCompletion.h"

inline constexpr uint32_t PIPE_READMODE_BYTE = 0;
inline constexpr uint32_t PIPE_READMODE_MESSAGE = 2;

std::string CheminSocketTube(const std::string& ANomTube);

// Accepted uids of the other end (SO_PEERCRED).
void DefinirUidsAutorisesTube(std::vector<uint32_t> AUids);
std::vector<uint32_t> UidsAutorisesTube();
void DefinirTailleMaxMessageTube(uint32_t ATaille);
uint32_t TailleMaxMessageTube();

// Client end: connects to the pipe's socket (2 when it does not exist, 111 when nobody listens).
uint32_t OuvrirTubeClient(const std::string& ANomTube, THandle& ACanal);
// Server end: listens on the pipe's socket (replacing a stale socket file).
uint32_t CreerEcouteurTube(const std::string& ANomTube, THandle& AEcouteur);
// Two connected ends in this process (tests, in-process peers).
uint32_t CreerPaireTubes(THandle& AExtremite1, THandle& AExtremite2);

uint32_t AssocierPortCompletion(THandle AHandle, TPortCompletion& APort);
uint32_t DefinirModeTube(THandle ACanal, uint32_t AMode);
uint32_t LireTube(THandle ACanal, uint8_t* ATampon, uint32_t ATaille, TOverlapped* AOverlapped);
uint32_t EcrireTube(THandle ACanal, const uint8_t* ADonnees, uint32_t ATaille, TOverlapped* AOverlapped);
// Accepts one connection: the new handle is written as 8 little-endian bytes at the start of
// ATampon (at least 8 bytes) when the packet comes (byte count 8).
uint32_t AccepterTube(THandle AEcouteur, uint8_t* ATampon, uint32_t ATaille, TOverlapped* AOverlapped);
THandle HandleAccepte(const uint8_t* ATampon);
// Cancels the pending operations of a handle: each gets a packet with ERROR_OPERATION_ABORTED.
uint32_t AnnulerEntreesSorties(THandle AHandle);
uint32_t FermerHandleTube(THandle AHandle);

// Called by the port's wait when a handle's descriptor is ready.
void TraiterEvenementTube(THandle AHandle, uint32_t AEvenements);

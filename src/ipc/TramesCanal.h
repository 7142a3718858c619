#pragma once
// The byte layouts of the channel frames, kept apart from the channel object so that each layout
// is tested byte for byte.
//
// Version 17: {17, N, N x (length R, R bytes)}; a record is its flags in clear then the protected
// inner record {flags, source, destination, exchange id, payload length P, payload}.
// Version 3: {3, flags, exchange id, L, kind (0 request, 1 response), 3 unused bytes, the frame
// value (16 bytes), L bytes of protected payload}; a request payload starts with the request value
// (16 bytes), a response payload is {length, status, 3 filler bytes, data}.
// Protection: zlib (flag 0x400) then encryption with the initial cipher (flag 0x100) or the
// negotiated one. Decompression stops at the cap on decompressed sizes.

#include <cstdint>
#include <vector>

#include "ipc/I_Chiffreur.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(TramesCanal_RS_FormatIncorrect, "Les données reçues ont un format incorrect");
RESOURCESTRING(TramesCanal_RS_CleNonDefinie, "Clé de chiffrement non définie.");

inline constexpr uint32_t VersionTrame3 = 3;
inline constexpr uint32_t VersionTrame17 = 17;
inline constexpr size_t TailleEnteteTrame3 = 36;
inline constexpr size_t TailleEnteteEnregistrement17 = 44;

// The fixed 16-byte values of the version-3 protocol, shared with the other end.
inline constexpr TGUID ValeurTrame3 = TGUID::Litteral("{5E7B1D42-93C8-4A06-B2F1-6C0D8E3A9F57}");
inline constexpr TGUID ValeurRequete3 = TGUID::Litteral("{A3C94E10-27D5-4B8F-9E61-0F4B7D2C5A83}");

struct TypeMessageCanal {
  TGUID Source;
  TGUID Destination;
  int32_t IdEchange = 0;
  uint32_t Options = 0;
  TOctets Donnees;
};

// The ciphers a channel protects with; the negotiated one may be absent.
struct TypeChiffreursCanal {
  IChiffreur* Initial = nullptr;
  IChiffreur* Negocie = nullptr;
};

// The cap on decompressed payloads (a setting; 64 MiB by default).
void DefinirTailleMaxDecompressee(uint32_t ATaille);
uint32_t TailleMaxDecompressee();

TOctets Compresser(const TOctets& ADonnees);
// Raises the format error for a corrupt stream or one that inflates beyond the cap.
TOctets Decompresser(const TOctets& ADonnees);

// Compresses (0x400), then encrypts with the cipher the flags name; no negotiated cipher raises
// "Clé de chiffrement non définie.".
TOctets ProtegerCharge(const TOctets& ADonnees, uint32_t AOptions, const TypeChiffreursCanal& AChiffreurs);
// The reverse; without a negotiated cipher a notification (0x10) gives an empty result.
TOctets DeprotegerCharge(const uint8_t* ADonnees, size_t ATaille, uint32_t AOptions,
                         const TypeChiffreursCanal& AChiffreurs);

TOctets ConstruireEnregistrement17(const TypeMessageCanal& AMessage, const TypeChiffreursCanal& AChiffreurs);
TOctets ConstruireTrame17(const std::vector<TOctets>& AEnregistrements);
// Every record of a frame; any malformed count, length or record raises the format error.
std::vector<TypeMessageCanal> LireTrame17(const TOctets& ATrame, const TypeChiffreursCanal& AChiffreurs);

// AGenre: 0 request (the request value is put before the payload), 1 response (the payload must
// be at least 5 bytes: it is rotated and padded).
TOctets ConstruireTrame3(uint32_t AOptions, int32_t AIdEchange, uint8_t AGenre, const TOctets& ACharge,
                         const TypeChiffreursCanal& AChiffreurs);
struct TypeTrame3 {
  uint32_t Options = 0;  // the frame's flags with the kind's bit added (0x4 or 0x8)
  int32_t IdEchange = 0;
  uint8_t Genre = 0;
  TOctets Charge;  // the peer's payload (request value dropped, response restored)
};
TypeTrame3 LireTrame3(const TOctets& ATrame, const TypeChiffreursCanal& AChiffreurs);

void EcrireEntier32(TOctets& AOctets, uint32_t AValeur);
uint32_t LireEntier32(const uint8_t* AOctets);

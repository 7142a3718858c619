#pragma once
// What the encrypted parts of a key file ask the machine to compute. A PKCS #12 file and an
// encrypted PEM key name their own iteration counts (PBKDF2, the PKCS #12 derivation, scrypt's
// N x r x p): a file from anywhere could ask for minutes of work. The counts are read, without
// deriving anything, before any key is derived, and a file that asks for more than the limits is
// refused.
//
// The limits: 100,000 iterations per derivation, 250,000 for the whole file (each derivation the
// reading runs, the MAC's and the encrypted parts' counted as often as they run). The exporters in
// use write 2,000 (the system's certificate export), 2,048 (OpenSSL) and 10,000 (Java's keytool):
// ten times the largest still opens. A derivation costs about 1.8 microseconds per iteration on an
// ordinary machine, so a file at the limit is read in under half a second and the screen that
// imports it keeps answering; a file asking for 20 million iterations took two minutes.

#include <cstdint>
#include <string>
#include <vector>

#include <openssl/pkcs12.h>

#include "platform/certstore/Magasin.h"

namespace certstore {

inline constexpr uint64_t IterationsDerivationMax = 100'000;
inline constexpr uint64_t IterationsFichierMax = 250'000;

// The limits in force: the two above, unless a fuzz target lowered them (its sanitizers make each
// iteration some twenty times dearer, and it looks for faults of the reading, not of the cost).
struct TLimitesDerivation {
  uint64_t ParDerivation = IterationsDerivationMax;
  uint64_t ParFichier = IterationsFichierMax;
};
[[nodiscard]] TLimitesDerivation LimitesDerivation();
void DefinirLimitesDerivation(const TLimitesDerivation& ALimites);

// A key file asks for more computing than the limits allow.
class EDerivationTropCouteuse : public EErreurMagasin {
 public:
  explicit EDerivationTropCouteuse(uint64_t AIterations)
      : EErreurMagasin(0, "derivation de cle trop couteuse (" + std::to_string(AIterations) + " iterations)", "PKCS12_parse"),
        Iterations(AIterations) {}
  uint64_t Iterations;
};

// A key file laid out beyond what the check reads: bags nested deeper than ProfondeurSacsMax, or a
// PEM text of more than BlocsPemMax blocks. No exporter writes such files; the readers would go on
// and derive keys the check has not counted, so the file is refused.
inline constexpr int ProfondeurSacsMax = 8;
inline constexpr int BlocsPemMax = 64;
class EFichierCleTropComplexe : public EErreurMagasin {
 public:
  explicit EFichierCleTropComplexe(const std::string& ACause) : EErreurMagasin(0, ACause, "PKCS12_parse") {}
};

// The iterations asked for by every derivation of the blob: its MAC, its encrypted parts (opened
// with the password to read the keys they hold) and its encrypted keys. Raises
// EDerivationTropCouteuse before a derivation over the limits would run, EFichierCleTropComplexe
// for bags nested too deep; a part that does not open is left to PKCS12_parse, which fails on it
// the same way.
void VerifierCoutPfx(const PKCS12* AP12, const std::string& AMotDePasse);

// The same for the encrypted keys ("ENCRYPTED PRIVATE KEY") of a PEM text; EFichierCleTropComplexe
// for a text of more blocks than are read.
void VerifierCoutPem(const std::vector<uint8_t>& AOctets);

}  // namespace certstore

#pragma once
// Certificate names as text, in the forms the rest of the program knows from the system's name
// strings: simple (values only), OID ("2.5.4.3=...") and X.500 ("CN=...", "E=" for the e-mail
// attribute), with the quoting, separator and reverse-order flags. Written over OpenSSL's X509_NAME;
// the text form and the parser are our own, so that the texts match what the program searches for.

#include <cstdint>
#include <string>
#include <vector>

#include <openssl/x509.h>

namespace certstore {

// Forms and flags of a name string.
inline constexpr uint32_t FormeNomSimple = 1;
inline constexpr uint32_t FormeNomOid = 2;
inline constexpr uint32_t FormeNomX500 = 3;
inline constexpr uint32_t DrapeauNomPointVirgule = 0x40000000;
inline constexpr uint32_t DrapeauNomSansPlus = 0x20000000;
inline constexpr uint32_t DrapeauNomSansGuillemets = 0x10000000;
inline constexpr uint32_t DrapeauNomCrLf = 0x08000000;
inline constexpr uint32_t DrapeauNomVirgule = 0x04000000;
inline constexpr uint32_t DrapeauNomInverse = 0x02000000;

// The name as text in the given form (low byte) with the given flags. Never fails.
std::string NomVersTexte(const X509_NAME* ANom, uint32_t AForme);
// Same over a DER-encoded name; an encoding that does not decode gives an empty text.
std::string NomDerVersTexte(const std::vector<uint8_t>& ADer, uint32_t AForme);

// Parses a name text ("CN=a, O=b", keys as X.500 short names, "OID.x.y" or dotted OIDs; values
// optionally in double quotes with doubled inner quotes; "," or ";" between components, "+" inside
// a multi-valued one) and encodes it in DER. Components are encoded in the order written, reversed
// with DrapeauNomInverse. Returns false with the position of the fault in AErreur when the text
// is not a name.
bool TexteVersNomDer(const std::string& ATexte, uint32_t AForme, std::vector<uint8_t>& ADer,
                     std::string& AErreur);

// DER of a name / name from DER (the caller frees it with X509_NAME_free; null when invalid).
std::vector<uint8_t> NomVersDer(const X509_NAME* ANom);
X509_NAME* NomDepuisDer(const std::vector<uint8_t>& ADer);

// True when two encoded names are the same name (compared in OpenSSL's canonical form: string
// types, letter case and inner white space do not matter).
bool NomsEgaux(const std::vector<uint8_t>& ANom1, const std::vector<uint8_t>& ANom2);

}  // namespace certstore

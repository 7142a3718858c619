#pragma once
// The HTTP server configuration that the maker's server programs read: URL reservations (who may
// listen on a URL prefix) and certificate bindings (which certificate answers on an address and
// port, or on a host name and port). Kept in one root-owned file (/etc/solvard/serveurhttp.json),
// changed under a lock and replaced atomically; the calls answer the codes callers expect:
// 0 done, 2 not found, 5 access denied (the file can't be written by this user), 183 already
// there, 259 no more items, 87 a bad argument, 13 an unreadable file.

#include <cstdint>
#include <string>

namespace httpcfg {

inline constexpr uint32_t ConfigSsl = 1;      // binding by address and port
inline constexpr uint32_t ConfigUrlAcl = 2;   // URL reservation
inline constexpr uint32_t ConfigSslSni = 5;   // binding by host name and port

inline constexpr uint32_t Succes = 0;
inline constexpr uint32_t Introuvable = 2;
inline constexpr uint32_t AccesRefuse = 5;
inline constexpr uint32_t DonneesInvalides = 13;
inline constexpr uint32_t ParametreIncorrect = 87;
inline constexpr uint32_t ExisteDeja = 183;
inline constexpr uint32_t PlusDElements = 259;

// The file (tests point it elsewhere); empty: the machine's.
void DefinirFichier(const std::string& AChemin);
std::string Fichier();

// 0 when the configuration can be read (a missing file is an empty configuration).
[[nodiscard]] uint32_t Initialiser();
[[nodiscard]] uint32_t DefinirConfiguration(uint32_t AId, const std::string& ACle, const std::string& AParametre);
[[nodiscard]] uint32_t SupprimerConfiguration(uint32_t AId, const std::string& ACle);
// Exact look-up.
[[nodiscard]] uint32_t ChercherConfiguration(uint32_t AId, const std::string& ACle, std::string& AParametre);
// The item at position AJeton (0, 1, 2...), in the order of creation; 259 past the last.
[[nodiscard]] uint32_t ElementConfiguration(uint32_t AId, uint32_t AJeton, std::string& ACle, std::string& AParametre);
// The system's text for a code.
std::string TexteCode(uint32_t ACode);

}  // namespace httpcfg

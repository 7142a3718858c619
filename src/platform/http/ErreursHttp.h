#pragma once
// The HTTP layer's error codes (the values the calling code knows from the system's HTTP client)
// and their message table.

#include <cstdint>
#include <string>

namespace http {

inline constexpr uint32_t ErreurDelaiDepasse = 12002;             // time-out
inline constexpr uint32_t ErreurInterne = 12004;
inline constexpr uint32_t ErreurUrlInvalide = 12005;
inline constexpr uint32_t ErreurSchemaNonReconnu = 12006;
inline constexpr uint32_t ErreurNomNonResolu = 12007;
inline constexpr uint32_t ErreurOperationAnnulee = 12017;
inline constexpr uint32_t ErreurConnexionImpossible = 12029;
inline constexpr uint32_t ErreurConnexionInterrompue = 12030;
inline constexpr uint32_t ErreurRenvoyerRequete = 12032;
inline constexpr uint32_t ErreurDateCertificat = 12037;
inline constexpr uint32_t ErreurNomCertificat = 12038;
inline constexpr uint32_t ErreurCertificatClientDemande = 12044;
inline constexpr uint32_t ErreurAutoriteNonApprouvee = 12045;
inline constexpr uint32_t ErreurReponseInvalide = 12152;
inline constexpr uint32_t ErreurEnteteInvalide = 12153;
inline constexpr uint32_t ErreurRedirection = 12156;
inline constexpr uint32_t ErreurCertificatInvalide = 12169;
inline constexpr uint32_t ErreurSecurite = 12175;
inline constexpr uint32_t ErreurAucunProxy = 12178;
inline constexpr uint32_t ErreurCertificatClientSansCle = 12185;
inline constexpr uint32_t ErreurCleClientInaccessible = 12186;
inline constexpr uint32_t ErreurReponseTropGrande = 12184;          // answer over the size allowed

// The message table's text for a code; empty when the table has none.
std::string TexteErreurHttp(uint32_t ACode);

}  // namespace http

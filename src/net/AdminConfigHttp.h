#pragma once
// Administration of the HTTP server configuration (platform/httpcfg): URL reservations and
// certificate bindings, with the readable texts the administration screen shows.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/UrlDecomposee.h"
#include "net/Certificat.h"
#include "net/UtilitairesWinsock.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(AdminConfigHttp_RS_EchecInitialisation_DS,
               "La connexion au service de configuration du serveur HTTP a échoué (0x%0:.8x) : %1:s");
RESOURCESTRING(AdminConfigHttp_RS_Doublon_S, "Le préfixe d'URL %s est déjà réservé.");
RESOURCESTRING(AdminConfigHttp_RS_Conflit_SS,
               "Le prefixe d'URL %0:s ne peut pas être réservé car le préfixe %1:s est déjà réservé.");
RESOURCESTRING(AdminConfigHttp_RS_EchecCreationReservation_SDS,
               "La réservation du préfixe d'URL %0:s a échoué (0x%1:.8x) : %2:s");
RESOURCESTRING(AdminConfigHttp_RS_EchecSuppressionReservation_SDS,
               "La suppression de la réservation du préfixe d'URL %0:s a échoué (0x%1:.8x) : %2:s");
RESOURCESTRING(AdminConfigHttp_RS_EchecInterrogation_DS,
               "L'interrogation du service de configuration du serveur HTTP a échoué (0x%0:.8x) : %1:s");
RESOURCESTRING(AdminConfigHttp_RS_EchecCreationLiaison_SDS,
               "La création de la liaison avec le certificat %0:s a échoué (0x%1:.8x) : %2:s");
RESOURCESTRING(AdminConfigHttp_RS_EchecSuppressionLiaison_SDS,
               "La suppression de la liaison avec le certificat %0:s a échoué (0x%1:.8x) : %2:s");
RESOURCESTRING(AdminConfigHttp_RS_LiaisonIncorrecte_SSS, "La liaison pour %0:s:%1:s est invalide : %2:s");
RESOURCESTRING(AdminConfigHttp_RS_LiaisonNonTrouvee_D, "Aucune liaison avec un certificat n'a été définie pour le port %d.");
RESOURCESTRING(AdminConfigHttp_RS_HoteDefautV4, "Hôte par défaut pour IP v4");
RESOURCESTRING(AdminConfigHttp_RS_HoteDefautV6, "Hôte par défaut pour IP v6");
RESOURCESTRING(AdminConfigHttp_RS_MasqueV4, "Masque réseau IP v4 :");
RESOURCESTRING(AdminConfigHttp_RS_MasqueV6, "Masque réseau IP v6 :");
RESOURCESTRING(AdminConfigHttp_RS_Masque, "Masque réseau :");
RESOURCESTRING(AdminConfigHttp_RS_MasqueInvalide, "Masque réseau invalide");
RESOURCESTRING(AdminConfigHttp_RS_CertificatIntrouvable_S, "Certificat introuvable %s");
RESOURCESTRING(AdminConfigHttp_RS_AucunDroit, "Aucun droit");
RESOURCESTRING(AdminConfigHttp_RS_DroitsIllimites, "Droits illimités");

struct TypeReservationUrl {
  std::string PrefixeUrl;
  std::string Sddl;
  TypeUrlDecomposee PrefixeUrlDecompose;
  static TypeReservationUrl Create(const std::string& APrefixe, const std::string& ASddl);
};

struct TypeLiaisonCertificat {
  TAdresseSocket MasqueReseau{};
  std::string Hote;
  std::vector<uint8_t> EmpreinteCertificat;
  TGUID AppId{};
  std::string NomMagasin;
  std::string StrHote;
  std::string StrPortTcp;
  std::string ObjetCertificat;
  IPtr<ICertificat> GetObjetCertificat() const;
  void MajChampsCalcules();
  // The key under which the binding is stored: "address:port" or "host:port".
  std::string Cle() const;
};

// The order of the administration screen's reservations: HTTPS before HTTP, then the host ("+"
// first, "*" last, names between them), the port as a number, the path and the rest.
class TComparateurReservationsUrl {
 public:
  // < 0, 0 or > 0.
  static int Compare(const TypeReservationUrl& A, const TypeReservationUrl& B);
};

class TAdminConfigHttp {
 public:
  TAdminConfigHttp();
  bool AccesRefuse() const { return FAccesRefuse; }
  bool SupporteSni() const { return FSupporteSni; }
  bool IpV4Actif() const { return FIpV4Actif; }
  bool IpV6Actif() const { return FIpV6Actif; }

  void CreerReservation(const TypeReservationUrl& AReservation);
  void SupprimerReservation(const TypeReservationUrl& AReservation);
  std::vector<TypeReservationUrl> ListerReservationsUrl();
  static void TrierListeReservationsUrl(std::vector<TypeReservationUrl>& AListe);
  bool ChercherReservationParPrefixe(TypeReservationUrl& AReservation);
  bool PrefixeUrlDejaReserve(const std::string& APrefixe);

  void CreerLiaisonCertificat(TypeLiaisonCertificat ALiaison);
  void SupprimerLiaisonCertificat(TypeLiaisonCertificat ALiaison);
  std::vector<TypeLiaisonCertificat> ListerLiaisonsCertificats();
  void VerifierLiaisonsCertificatsAveclePort(uint16_t APort);

  // Whether a text is a URL prefix the HTTP server takes ("http://+:80/chemin/"); anything else
  // is refused by CreerReservation with the server's "bad argument" code.
  static bool PrefixeUrlValide(const std::string& APrefixe);
  static constexpr size_t KLongueurMaxPrefixeUrl = 2048;
  // The readable name of an account given by its SID text: the system's well-known accounts, Unix
  // users (S-1-22-1-<uid>) and groups (S-1-22-2-<gid>); the SID itself when none is known.
  static std::string NomCompte(const std::string& ASid);
  // The well-known accounts: SID text and name.
  static const std::vector<std::pair<std::string, std::string>>& ComptesConnus();

  static std::string SddlEnClair(const std::string& ASddl, bool AAvecSddl);
  static std::vector<std::string> DroitsEnClair(const std::vector<TypeReservationUrl>& AReservations, bool AAvecSddl);

 private:
  bool FAccesRefuse = false;
  bool FSupporteSni = false;
  bool FIpV4Actif = false;
  bool FIpV6Actif = false;
};

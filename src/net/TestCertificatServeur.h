#pragma once
// The check that a certificate can serve as a server's identity before it is bound to an HTTPS
// port: role, private key, validity, and a chain that the machine can present. Missing
// intermediates of a chain that verifies are added to the machine's "CA" store (with administrator
// rights); nothing of a chain that does not verify is ever added.

#include <string>

#include "core/I_Certificat.h"
#include "net/ContexteSecuriteTLS.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(TestCertificatServeur_RS_CertificatIntrouvable, "Le certificat est introuvable.");
RESOURCESTRING(TestCertificatServeur_RS_RoleCertificatIncorrect,
               "Le certificat ne convient pas car il n'a pas pour rôle de garantir l'identité d'un serveur distant.");
RESOURCESTRING(TestCertificatServeur_RS_CertificatSansClePrivee,
               "Le certificat ne convient pas car il n'y a pas de clé privée associée.");
RESOURCESTRING(TestCertificatServeur_RS_CertificatHorsPeriodeValidite_SS, "Le certificat n'est valide que du %0:s au %1:s.");
RESOURCESTRING(TestCertificatServeur_RS_ChaineCertificationInvalide_DSS, "Le certificat ne convient pas (%2:s, 0x%0:.8x) : %1:s");
RESOURCESTRING(TestCertificatServeur_RS_CertificatsIntermediairesAbsents,
               "Le certificat ne convient pas car le certificat racine ou un certificat intermédiaire est manquant. "
               "Veuillez retenter l'opération en exécutant l'application en tant qu'administrateur Windows.");
RESOURCESTRING(TestCertificatServeur_RS_ErreurEchangesTLS, "Les échanges de données ne peuvent pas être sécurisés avec ce certificat");

// Raises on the first failed condition, with a message for the user.
void VerifierCertificatServeur(const IPtr<ICertificat>& ACertificat);

// Runs a whole TLS session in memory between a client that verifies the server as ANomServeur and
// a server that presents the certificate, one short text each way. A handshake failure (name not
// covered, untrusted chain, unusable key) raises the TLS context's error.
void TesterEchangeTLS(const std::string& ANomServeur, const IPtr<ICertificat>& ACertificat);

// Hands each side's pending bytes to the other until neither has anything left to send.
void TransfererEchanges(const IPtr<IContexteSecuriteTLS>& A, const IPtr<IContexteSecuriteTLS>& B);

// Whether the process has the administrator's rights (root).
bool EstMembreAdministrateurs();

// Lets tests decide the administrator's rights.
class TTestCertificatServeurTestApi {
 public:
  // 1: administrator, 0: not, -1: as the process is.
  static void SetAdministrateur(int AValeur);
};

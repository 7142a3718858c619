/*
 * Declares the contract between the program and the installation service: one abstract port and
 * the four records its operations return. Two sequences run through it. In the first, a creation
 * operation gives an identifier that the matching download operation needs. In the second, a
 * request for an activation code gives an e-mail identifier that the report operation needs.
 * Records come back in a unique_ptr, so the caller owns them and has to test for null before
 * reading.
 */
#pragma once
// The installation port of the hosting service (PortInstallationHebergement): certificate creation
// and download, activation-code e-mails and their report, password rules, invoice number.
// SOAP 1.2, document style; every parameter and result is nillable; a nil record result is null.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Interface.h"

// The two fields belong together, since the blob cannot be opened without the password delivered
// beside it.
struct TResultatTelechargementCertificat {
  std::vector<uint8_t> Certificat;  // the PKCS #12 blob
  std::string MotDePasse;           // the blob's password
};
struct TRetourDemandeGenerationMotDePasseTelechargementCertificat {
  std::string EmailUtilise;
  // To be kept by the caller: it is the argument RecupererResultatEnvoiEmail expects.
  std::string IdentifiantEnvoiMail;
  // When true, the administrator has to choose a new password before the certificate is created.
  bool ForcerPersonnalisationMdP = false;
};
struct TResultatEnvoiEmails {
  std::string Rapport;
  // Decides how the report is read: when true, DetailsEchec holds the text to show as the error.
  bool AuMoinsUnEchec = false;
  std::string DetailsEchec;
};
// Rules for entering a password. As an example of the mask, Options = 5 has bits 0 and 2 set and
// the others clear.
struct TOptionSaisieMotDePasse {
  int32_t TailleMinMotDePasse = 0;
  int32_t Options = 0;  // bit i for the i-th TypeOptionGenerationMotDePasse
};

// Operations are stateless from the caller's side: login values, country and language travel with
// the calls that need them.
class ISWInstallationHebergement : public virtual IInterface {
 public:
  VR_INTERFACE(ISWInstallationHebergement, "{2813812C-8BCD-58AE-03A1-677C18204BD4}");
  // First step for the hosting responsible. The returned text identifies the creation and is not
  // the certificate itself.
  virtual std::string CreerCertificat(const std::string& ANumeroHebergement, const std::string& AAdresseEmail,
                                      const std::string& AMotDePasseHebergement, const std::string& ANumeroFacture,
                                      const std::string& APaysDistribution, const std::string& ALangue) = 0;
  // Second step, taking the identifier from CreerCertificat. Null means there was no certificate
  // in the answer, so the caller may ask again with the same identifier.
  virtual std::unique_ptr<TResultatTelechargementCertificat> TelechargerCertificat(
      const std::string& ANumeroHebergement, const std::string& AAdresseEmail, const std::string& AMotDePasseHebergement,
      const std::string& AIdentifiantCreationCertificat, const std::string& APaysDistribution, const std::string& ALangue) = 0;
  // The administrator's first step. ACodeActivation comes from the e-mail requested below, so that
  // request is made before this call.
  virtual std::string CreerCertificatPourAdministrateur(const std::string& ANumeroHebergement,
                                                        const std::string& ALoginAdministrateur,
                                                        const std::string& AMotDePasseAdministrateur,
                                                        const std::string& ACodeActivation,
                                                        const std::string& ANouveauMotDePasseAdministrateur,
                                                        const std::string& APaysDistribution, const std::string& ALangue) = 0;
  virtual std::unique_ptr<TResultatTelechargementCertificat> TelechargerCertificatPourAdministrateur(
      const std::string& ANumeroHebergement, const std::string& ALoginAdministrateur,
      const std::string& AMotDePasseAdministrateur, const std::string& AIdentifiantCreationCertificat,
      const std::string& APaysDistribution, const std::string& ALangue) = 0;
  virtual std::unique_ptr<TRetourDemandeGenerationMotDePasseTelechargementCertificat>
  DemandeGenerationMotDePasseTelechargementCertificat(const std::string& ANumeroHebergement, const std::string& ALogin,
                                                      const std::string& AMotDePasse, const std::string& APaysDistribution,
                                                      const std::string& ALangue) = 0;
  // Reports on one e-mail, designated by the IdentifiantEnvoiMail of the earlier request. Null
  // means no report was returned.
  virtual std::unique_ptr<TResultatEnvoiEmails> RecupererResultatEnvoiEmail(const std::string& ANumeroHebergement,
                                                                            const std::string& AIdentifiantEnvoiMail,
                                                                            const std::string& APaysDistribution,
                                                                            const std::string& ALangue) = 0;
  // Needs no login, only the hosting number, so it can be asked before the user has identified
  // himself.
  virtual std::unique_ptr<TOptionSaisieMotDePasse> GetOptionSaisieMotDePasse(const std::string& ANumeroHebergement,
                                                                             const std::string& APaysDistribution,
                                                                             const std::string& ALangue) = 0;
  // The language comes before the country here, unlike every other operation.
  virtual std::string DemandeNumeroFactureHebergement(const std::string& ANumeroHebergement,
                                                      const std::string& AAdresseEmail,
                                                      const std::string& AMotDePasseHebergement,
                                                      const std::string& ALangue, const std::string& APaysDistribution) = 0;
};

// Files the port with the SOAP client (once; later calls do nothing).
void RecenserISWInstallationHebergement();
// "http://<namespace host>/frahtm/LanceurSolvard.html"
std::string EspaceNomsInstallationHebergement();

#pragma once
// The one class through which the hosting users call the hosting service: it adds the distribution
// country and the interface language to every call, sends the responsible's credentials in clear
// and the administrator's only in their stored text form, and turns the ports' faults into
// TExceptionAvecTitre.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ClientHttp.h"
#include "core/I_Attente.h"
#include "core/I_Certificat.h"
#include "core/I_InformationApplication.h"
#include "core/Offuscation.h"
#include "core/Type_OptionsGenerationMotDePasse.h"
#include "net/I_SWInstallationHebergement.h"
#include "net/I_SWUrlSolvard.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(InterrogationService_RS_ReponseVide_S, "Le service d'hébergement n'a pas donné de réponse à la demande %0:s.");

struct TRetourTelechargementCertificat {
  std::vector<uint8_t> Certificat;
  std::string MotDePasse;
};
struct TRetourDemandeCodeActivation {
  std::string EmailUtilise;
  std::string IdentifiantEnvoiMail;
  bool ForcerPersonnalisationMdP = false;
};
struct TRetourOptionsSaisieMotDePasse {
  int32_t TailleMinMotDePasse = 0;
  TypeOptionsGenerationMotDePasse Options;
};

// The endpoint of each port: the internal options' override when debug is on and it is not empty,
// else the deployment environment's build setting followed by the port's path.
std::string ChoisirUrlServiceInstallation(const IPtr<IInformationApplication>& AInformationApplication);
std::string ChoisirUrlServiceUrlSolvard(const IPtr<IInformationApplication>& AInformationApplication);

inline constexpr int32_t DelaiResolutionSoap = 0;
inline constexpr int32_t DelaiConnexionSoap = 60000;
inline constexpr int32_t DelaiEnvoiSoap = 60000;
inline constexpr int32_t DelaiReceptionSoap = 60000;

class TInterrogationService {
 public:
  // Builds the installation port at once (an endpoint that does not split raises there).
  TInterrogationService(const std::string& AUrlWSInstallationHebergement, const std::string& AUrlWSUrlSolvard,
                        TSessionClientsHttp& ASessionHttp, IPtr<IAttente> AAttente,
                        IPtr<IInformationApplication> AInformationApplication);

  std::string CreerCertificat(const std::string& ANumeroHebergement, const TypeLoginOffusque& AAdresseEMail,
                              const TypeMotDePasseOffusque& AMotDePasse, const std::string& ANumeroFacture);
  bool DemanderCertificat(const std::string& ANumeroHebergement, const TypeLoginOffusque& AAdresseEMail,
                          const TypeMotDePasseOffusque& AMotDePasse, const std::string& AIdCreationCertificat,
                          TRetourTelechargementCertificat& ARetourTelechargementCertificat);
  std::string CreerCertificatPourAdministrateur(const std::string& ANumeroHebergement, const TypeLoginOffusque& ALogin,
                                                const TypeMotDePasseOffusque& AMotDePasse,
                                                const TypeMotDePasseOffusque& ACodeActivation,
                                                const TypeMotDePasseOffusque& ANouveauMotDePasse);
  bool DemanderCertificatPourAdministrateur(const std::string& ANumeroHebergement, const TypeLoginOffusque& ALogin,
                                            const TypeMotDePasseOffusque& AMotDePasse,
                                            const std::string& AIdCreationCertificat,
                                            TRetourTelechargementCertificat& ARetourTelechargementCertificat);
  TRetourDemandeCodeActivation DemanderGenerationMotdePasseTelechargementCertificat(const std::string& ANumeroHebergement,
                                                                                    const TypeLoginOffusque& ALogin,
                                                                                    const TypeMotDePasseOffusque& AMotDePasse);
  // False while the sending is not finished; a failed sending raises its details.
  bool RecupererResultatEnvoiEMail(const std::string& ANumeroHebergement, const std::string& AIdentifiantEnvoiEMail);
  TRetourOptionsSaisieMotDePasse DemanderOptionsSaisieMotDePasse(const std::string& ANumeroHebergement);
  std::string DemandeNumeroFactureHebergement(const std::string& ANumeroHebergement, const TypeLoginOffusque& AAdresseEMail,
                                              const TypeMotDePasseOffusque& AMotDePasse);
  std::string DemanderUrlSolvard(const IPtr<ICertificat>& ACertificat, const std::string& ANumeroHebergement,
                                 const TypeLoginOffusque& AAdresseEMail, const TypeMotDePasseOffusque& AMotDePasse);
  std::string DemanderUrlSolvardAdminServeur(const IPtr<ICertificat>& ACertificat, const std::string& ANumeroHebergement,
                                             const TypeLoginOffusque& ALogin, const TypeMotDePasseOffusque& AMotDePasse);

  const IPtr<IAttente>& Attente() const { return FAttente; }

 private:
  std::string Pays() const;
  std::string Langue() const;
  IPtr<ISWUrlSolvard> PortUrlSolvard(const IPtr<ICertificat>& ACertificat);
  // Runs one port call; a REAvecTitre fault comes out as TExceptionAvecTitre.
  template <class F>
  auto Invoquer(F AAppel) -> decltype(AAppel());

  IPtr<ISWInstallationHebergement> FSWInstallationHebergement;
  std::string FUrlWSUrlSolvard;
  TSessionClientsHttp& FSessionHttp;
  IPtr<IAttente> FAttente;
  IPtr<IInformationApplication> FInformationApplication;
};

// Chooses both endpoints and creates the service.
std::unique_ptr<TInterrogationService> CreerInterrogationService(TSessionClientsHttp& ASessionHttp,
                                                                 const IPtr<IAttente>& AAttente,
                                                                 const IPtr<IInformationApplication>& AInformationApplication);

/*
 * Stands between the user objects and the two SOAP ports. It picks the service addresses, converts
 * scrambled login values to text, adds country and language, and turns SOAP errors and empty
 * answers into the program's own exceptions. The installation port is created once in the
 * constructor and reused, while a console port is created for a call because it depends on the
 * user's certificate. For downloads and e-mail reports a null answer is an ordinary "nothing yet"
 * and gives false; for requests whose result is indispensable it is an error.
 */
#include "net/InterrogationService.h"

#include "core/CodeLangueCourante.h"
#include "core/OptionsSolvard.h"
#include "net/EnveloppeSoap.h"
#include "net/ExceptionAvecTitre.h"
#include "net/ParametresHebergement.h"
#include "net/TransportSoapWinHTTP.h"
#include "platform/rtl/Format.h"

namespace {

// The values are matched by position: name resolution, connection, sending, receiving.
constexpr TypeTimeOutsSoap CTimeOuts{DelaiResolutionSoap, DelaiConnexionSoap, DelaiEnvoiSoap, DelaiReceptionSoap};

// Joins the base address of the current environment and the service path. Nothing is inserted
// between them, so AChemin has to bring its own leading slash, as in "/SWUrlSolvard.svc".
std::string UrlEnvironnement(const IPtr<IInformationApplication>& AInfo, const char* AProduction,
                             const char* APreProduction, const char* ADeveloppement, const char* AChemin) {
  switch (AInfo->GetEnvironnement()) {
    case EDP_Production: return std::string(AProduction) + AChemin;
    case EDP_PreProduction: return std::string(APreProduction) + AChemin;
    case EDP_Developpement: return std::string(ADeveloppement) + AChemin;
  }
  // Reached when the environment is none of the three listed values; production is then the
  // default.
  return std::string(AProduction) + AChemin;
}

// The clear text of a scrambled value; an empty value (the responsible's e-mail) is an empty text.
std::string Clair(const TypeValeurOffusquee& AValeur) {
  // The scrambled form is tested first, so EnClair is not called on an empty value.
  return AValeur.ValeurOffusquee.empty() ? std::string() : AValeur.EnClair();
}

// Being marked as not returning, it lets callers use a pointer right after "if (!r)
// ReponseVide(...)" with no else branch.
[[noreturn]] void ReponseVide(const char* AOperation) {
  throw Exception(FormatRes(InterrogationService_RS_ReponseVide_S, {AOperation}));
}

// A creation identifier or an address the caller cannot do without.
std::string NonVide(const char* AOperation, std::string AValeur) {
  // Passes a non-empty value through untouched. An empty one becomes an exception naming the
  // operation, so the failure shows here and not at a later step.
  if (AValeur.empty()) ReponseVide(AOperation);
  return AValeur;
}

}  // namespace

std::string ChoisirUrlServiceInstallation(const IPtr<IInformationApplication>& AInformationApplication) {
  const TypeOptionsSolvard& o = OptionsSolvard();
  // The replacement address needs both debug mode and a non-empty option. It is returned whole,
  // without the service path, so it must already include it.
  if (o.debug && !o.UrlWSInstallationHebergement.empty()) return o.UrlWSInstallationHebergement;
  return UrlEnvironnement(AInformationApplication, SOLVARD_URL_INSTALLATION_PRODUCTION,
                          SOLVARD_URL_INSTALLATION_PREPRODUCTION, SOLVARD_URL_INSTALLATION_DEVELOPPEMENT,
                          "/SWInstallationHebergement.svc");
}

std::string ChoisirUrlServiceUrlSolvard(const IPtr<IInformationApplication>& AInformationApplication) {
  const TypeOptionsSolvard& o = OptionsSolvard();
  // Same rule as for the installation service but with its own option, so one address can be
  // replaced without the other.
  if (o.debug && !o.UrlWSUrlSolvard.empty()) return o.UrlWSUrlSolvard;
  return UrlEnvironnement(AInformationApplication, SOLVARD_URL_CONSOLE_PRODUCTION, SOLVARD_URL_CONSOLE_PREPRODUCTION,
                          SOLVARD_URL_CONSOLE_DEVELOPPEMENT, "/SWUrlSolvard.svc");
}

std::unique_ptr<TInterrogationService> CreerInterrogationService(TSessionClientsHttp& ASessionHttp,
                                                                 const IPtr<IAttente>& AAttente,
                                                                 const IPtr<IInformationApplication>& AInformationApplication) {
  // Both addresses are chosen now and kept by the object; a later change of options or environment
  // does not affect it.
  return std::make_unique<TInterrogationService>(ChoisirUrlServiceInstallation(AInformationApplication),
                                                 ChoisirUrlServiceUrlSolvard(AInformationApplication), ASessionHttp,
                                                 AAttente, AInformationApplication);
}

TInterrogationService::TInterrogationService(const std::string& AUrlWSInstallationHebergement,
                                             const std::string& AUrlWSUrlSolvard, TSessionClientsHttp& ASessionHttp,
                                             IPtr<IAttente> AAttente,
                                             IPtr<IInformationApplication> AInformationApplication)
    : FUrlWSUrlSolvard(AUrlWSUrlSolvard),
      FSessionHttp(ASessionHttp),
      FAttente(std::move(AAttente)),
      FInformationApplication(std::move(AInformationApplication)) {
  // The two ports must be filed before an invoker is created for them, because the filing supplies
  // the namespace and the factory. Repeating it for another service object has no effect.
  RecenserISWInstallationHebergement();
  RecenserISWUrlSolvard();
  // FAttente is passed and not AAttente, which was moved from in the initializer list. The null in
  // the certificate's place means that this port works without a client certificate.
  FSWInstallationHebergement = TFabriqueInvocateursSoapWinHttp::CreerInvocateur<ISWInstallationHebergement>(
      AUrlWSInstallationHebergement, FSessionHttp, FAttente, CTimeOuts, "", 0, nullptr, false, nullptr);
}

std::string TInterrogationService::Pays() const { return CodePays(FInformationApplication->GetPaysDistribution()); }

std::string TInterrogationService::Langue() const { return LoadResString(CodeLangueCourante_RS_SP_CodeLangueIetf); }

// Runs a call and returns its result with the type unchanged. A titled SOAP error is rethrown as
// TExceptionAvecTitre with its title, message and fault code, so callers need not know the SOAP
// type. Other exceptions pass through as they are.
template <class F>
auto TInterrogationService::Invoquer(F AAppel) -> decltype(AAppel()) {
  try {
    return AAppel();
  } catch (const REAvecTitre& e) {
    throw TExceptionAvecTitre(e.Titre, e.Message(), e.FaultCode);
  }
}

// Builds a new port at each call, since the certificate is part of the connection's settings and
// is not known when the service object is created.
IPtr<ISWUrlSolvard> TInterrogationService::PortUrlSolvard(const IPtr<ICertificat>& ACertificat) {
  return TFabriqueInvocateursSoapWinHttp::CreerInvocateur<ISWUrlSolvard>(FUrlWSUrlSolvard, FSessionHttp, FAttente,
                                                                        CTimeOuts, "", 0, ACertificat, false, nullptr);
}

std::string TInterrogationService::CreerCertificat(const std::string& ANumeroHebergement,
                                                   const TypeLoginOffusque& AAdresseEMail,
                                                   const TypeMotDePasseOffusque& AMotDePasse,
                                                   const std::string& ANumeroFacture) {
  // NonVide sits outside Invoquer, so its exception is not subject to the SOAP translation. Clair
  // lets the responsible's empty e-mail address go out as an empty text.
  return NonVide("CreerCertificat", Invoquer([&] {
    return FSWInstallationHebergement->CreerCertificat(ANumeroHebergement, Clair(AAdresseEMail), Clair(AMotDePasse),
                                                       ANumeroFacture, Pays(), Langue());
  }));
}

bool TInterrogationService::DemanderCertificat(const std::string& ANumeroHebergement, const TypeLoginOffusque& AAdresseEMail,
                                               const TypeMotDePasseOffusque& AMotDePasse,
                                               const std::string& AIdCreationCertificat,
                                               TRetourTelechargementCertificat& ARetourTelechargementCertificat) {
  // Cleared before the call, so that neither a false result nor an exception leaves an earlier
  // certificate in the caller's record.
  ARetourTelechargementCertificat = {};
  auto r = Invoquer([&] {
    return FSWInstallationHebergement->TelechargerCertificat(ANumeroHebergement, Clair(AAdresseEMail),
                                                             Clair(AMotDePasse), AIdCreationCertificat, Pays(), Langue());
  });
  // No certificate in the answer is not an error here: the caller can ask again with the same
  // identifier.
  if (!r) return false;
  // The record belongs to this function alone and is about to be destroyed, so its contents can be
  // moved without a copy.
  ARetourTelechargementCertificat.Certificat = std::move(r->Certificat);
  ARetourTelechargementCertificat.MotDePasse = std::move(r->MotDePasse);
  return true;
}

std::string TInterrogationService::CreerCertificatPourAdministrateur(const std::string& ANumeroHebergement,
                                                                     const TypeLoginOffusque& ALogin,
                                                                     const TypeMotDePasseOffusque& AMotDePasse,
                                                                     const TypeMotDePasseOffusque& ACodeActivation,
                                                                     const TypeMotDePasseOffusque& ANouveauMotDePasse) {
  // The administrator's values go through VersTexteStocke, whereas the responsible's go through
  // Clair. The two conversions are not interchangeable, so a new administrator operation should
  // follow this one.
  return NonVide("CreerCertificatPourAdministrateur", Invoquer([&] {
    return FSWInstallationHebergement->CreerCertificatPourAdministrateur(
        ANumeroHebergement, ALogin.VersTexteStocke(), AMotDePasse.VersTexteStocke(), ACodeActivation.VersTexteStocke(),
        ANouveauMotDePasse.VersTexteStocke(), Pays(), Langue());
  }));
}

bool TInterrogationService::DemanderCertificatPourAdministrateur(const std::string& ANumeroHebergement,
                                                                 const TypeLoginOffusque& ALogin,
                                                                 const TypeMotDePasseOffusque& AMotDePasse,
                                                                 const std::string& AIdCreationCertificat,
                                                                 TRetourTelechargementCertificat& ARetourTelechargementCertificat) {
  // Same contract as DemanderCertificat: the output is emptied first, and it is filled only when
  // the result is true.
  ARetourTelechargementCertificat = {};
  auto r = Invoquer([&] {
    return FSWInstallationHebergement->TelechargerCertificatPourAdministrateur(
        ANumeroHebergement, ALogin.VersTexteStocke(), AMotDePasse.VersTexteStocke(), AIdCreationCertificat, Pays(), Langue());
  });
  if (!r) return false;
  ARetourTelechargementCertificat.Certificat = std::move(r->Certificat);
  ARetourTelechargementCertificat.MotDePasse = std::move(r->MotDePasse);
  return true;
}

TRetourDemandeCodeActivation TInterrogationService::DemanderGenerationMotdePasseTelechargementCertificat(
    const std::string& ANumeroHebergement, const TypeLoginOffusque& ALogin, const TypeMotDePasseOffusque& AMotDePasse) {
  auto r = Invoquer([&] {
    return FSWInstallationHebergement->DemandeGenerationMotDePasseTelechargementCertificat(
        ANumeroHebergement, ALogin.VersTexteStocke(), AMotDePasse.VersTexteStocke(), Pays(), Langue());
  });
  // Without an answer there would be no e-mail identifier to poll with, so null is an error here,
  // unlike in the downloads.
  if (!r) ReponseVide("DemandeGenerationMotDePasseTelechargementCertificat");
  return {r->EmailUtilise, r->IdentifiantEnvoiMail, r->ForcerPersonnalisationMdP};
}

bool TInterrogationService::RecupererResultatEnvoiEMail(const std::string& ANumeroHebergement,
                                                        const std::string& AIdentifiantEnvoiEMail) {
  auto r = Invoquer([&] {
    return FSWInstallationHebergement->RecupererResultatEnvoiEmail(ANumeroHebergement, AIdentifiantEnvoiEMail, Pays(), Langue());
  });
  // Three outcomes: false while there is no report, an exception carrying the service's details if
  // at least one sending failed, true otherwise. The administrator's polling relies on this, as it
  // arms another poll on false and stops on the other two.
  if (!r) return false;
  if (r->AuMoinsUnEchec) throw Exception(r->DetailsEchec);
  return true;
}

TRetourOptionsSaisieMotDePasse TInterrogationService::DemanderOptionsSaisieMotDePasse(const std::string& ANumeroHebergement) {
  auto r = Invoquer([&] { return FSWInstallationHebergement->GetOptionSaisieMotDePasse(ANumeroHebergement, Pays(), Langue()); });
  if (!r) ReponseVide("GetOptionSaisieMotDePasse");
  // The integer mask becomes a typed set: with 5, for example, bits 0 and 2 are the ones set.
  return {r->TailleMinMotDePasse, TypeOptionsGenerationMotDePasse::DepuisEntier(r->Options)};
}

std::string TInterrogationService::DemandeNumeroFactureHebergement(const std::string& ANumeroHebergement,
                                                                   const TypeLoginOffusque& AAdresseEMail,
                                                                   const TypeMotDePasseOffusque& AMotDePasse) {
  // The result is returned even when empty, without NonVide, so the caller has to handle a missing
  // number. Langue() comes before Pays() here because the port declares them in that order.
  return Invoquer([&] {
    return FSWInstallationHebergement->DemandeNumeroFactureHebergement(ANumeroHebergement, Clair(AAdresseEMail),
                                                                       Clair(AMotDePasse), Langue(), Pays());
  });
}

std::string TInterrogationService::DemanderUrlSolvard(const IPtr<ICertificat>& ACertificat,
                                                      const std::string& ANumeroHebergement,
                                                      const TypeLoginOffusque& AAdresseEMail,
                                                      const TypeMotDePasseOffusque& AMotDePasse) {
  // The temporary port lives until the end of the whole expression, hence through the call, and is
  // then released. The address is returned by value and does not depend on it.
  return NonVide("DemanderUrlSolvard", Invoquer([&] {
    return PortUrlSolvard(ACertificat)
        ->DemanderUrlSolvard(ANumeroHebergement, Clair(AAdresseEMail), Clair(AMotDePasse), Pays(), Langue());
  }));
}

std::string TInterrogationService::DemanderUrlSolvardAdminServeur(const IPtr<ICertificat>& ACertificat,
                                                                  const std::string& ANumeroHebergement,
                                                                  const TypeLoginOffusque& ALogin,
                                                                  const TypeMotDePasseOffusque& AMotDePasse) {
  // Uses the certificate like DemanderUrlSolvard, but converts the login values as the other
  // administrator operations do. An empty address is an error, since there would be no console to
  // open.
  return NonVide("DemanderUrlSolvardAdminServeur", Invoquer([&] {
    return PortUrlSolvard(ACertificat)
        ->DemanderUrlSolvardAdminServeur(ANumeroHebergement, ALogin.VersTexteStocke(), AMotDePasse.VersTexteStocke(), Pays(),
                                         Langue());
  }));
}

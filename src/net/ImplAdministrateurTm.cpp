/*
 * Carries a server administrator through activation: it requests the code, watches for the
 * e-mail's report, creates and downloads the certificate, then asks for the console address. The
 * request leaves an e-mail identifier in the object, and the polls use it. Polling is a chain of
 * single timed calls that ends with a notification to the subscribers, either of reception or of
 * an error. Simulation options can replace the request and the polls without any service call.
 */
#include "net/ImplAdministrateurTm.h"

#include "core/OptionsSolvard.h"
#include "net/ExceptionAvecTitre.h"

namespace {
constexpr uint32_t DelaiRecuperationEnvoiMail = 1000;
}

TActionRecupererResultatEnvoiMail::TActionRecupererResultatEnvoiMail(TAdministrateurTm* AUtilisateurAdministrateur,
                                                                     uint32_t aDelai)
    : TActionDifferee(aDelai), FUtilisateurAdministrateur(AUtilisateurAdministrateur) {}

void TActionRecupererResultatEnvoiMail::Lancer() { FUtilisateurAdministrateur->RecupererResultatEnvoiMail(); }

TAdministrateurTm::TAdministrateurTm(const std::string& ANumeroHebergement, IPtr<ICertificat> ACertificat,
                                     IPtr<IAttente> AAttente, TypeLoginOffusque ALogin, TypeMotDePasseOffusque AMotDePasse,
                                     TSessionClientsHttp& ASessionHttp,
                                     const IPtr<IInformationApplication>& AInformationApplication)
    : TUtilisateurSolvard(ANumeroHebergement, std::move(ACertificat), std::move(AAttente)),
      FLogin(std::move(ALogin)),
      FMotDePasse(std::move(AMotDePasse)),
      FAbonnesEnvoiMail(TInvocateurMultiple::CreerPourType<INotifResultatEnvoiMail>(geiPoursuivre)) {
  // The base constructor receives neither the HTTP session nor the application information, so the
  // service is created here, once the base part exists.
  CreerService(ASessionHttp, AInformationApplication);
}

TAdministrateurTm::~TAdministrateurTm() = default;

TypeEtatLanceurSolvard TAdministrateurTm::DemanderGenerationMotDePasse() {
  const TypeOptionsSolvard& o = OptionsSolvard();
  // Simulation fills the same three fields as the real answer, so the rest of the sequence runs
  // unchanged.
  if (o.SimulerGeneMdp.Simuler) {
    FEmailUtilise = o.SimulerGeneMdp.EmailUtilise;
    FIdentifiantEnvoiMail = o.SimulerGeneMdp.IdentifiantEnvoiMail;
    FForcerPersonnalisationMdP = o.SimulerGeneMdp.ForcerPersonnalisationMdP;
  } else {
    TRetourDemandeCodeActivation r =
        Service().DemanderGenerationMotdePasseTelechargementCertificat(NumeroHebergement(), FLogin, FMotDePasse);
    FEmailUtilise = r.EmailUtilise;
    FIdentifiantEnvoiMail = r.IdentifiantEnvoiMail;
    FForcerPersonnalisationMdP = r.ForcerPersonnalisationMdP;
  }
  // A forced personal password leads to the password entry step; otherwise the sequence goes
  // straight to installation.
  return FForcerPersonnalisationMdP ? elsChangementMotDePasse : elsInstallationCertificat;
}

std::string TAdministrateurTm::CreerCertificat() {
  // The call needs the old and the new password together, so FMotDePasse must not be replaced
  // before it returns. If it throws, the old password is still in place for another attempt.
  std::string id = Service().CreerCertificatPourAdministrateur(NumeroHebergement(), FLogin, FMotDePasse, FCodeActivation,
                                                               FNouveauMotDePasse);
  // From now on the new password is the password (download and console address use it).
  if (!FNouveauMotDePasse.ValeurOffusquee.empty() && !FNouveauMotDePasse.EnClair().empty()) FMotDePasse = FNouveauMotDePasse;
  return id;
}

bool TAdministrateurTm::DemanderCertificat(TRetourTelechargementCertificat& ARetour) {
  return Service().DemanderCertificatPourAdministrateur(NumeroHebergement(), FLogin, FMotDePasse, IdentifiantCreation(), ARetour);
}

std::string TAdministrateurTm::DemanderUrlConsole() {
  return Service().DemanderUrlSolvardAdminServeur(Certificat(), NumeroHebergement(), FLogin, FMotDePasse);
}

// Starts the polling and also continues it. The first poll comes one delay after arming: if two
// polls find no report, the third begins about 3000 ms after the start, plus the time of the
// calls.
void TAdministrateurTm::LancerRecuperationResultatEnvoiMail() {
  // One poll object, re-armed: a poll re-arms itself from inside its own timer's call.
  if (!FRecuperationResultatEnvoiMail)
    FRecuperationResultatEnvoiMail = std::make_unique<TActionRecupererResultatEnvoiMail>(this, DelaiRecuperationEnvoiMail);
  FRecuperationResultatEnvoiMail->ArmerLancement();
}

void TAdministrateurTm::RecupererResultatEnvoiMail() {
  // Holds a reference on this object during the poll, since a subscriber told of the result may
  // release the last one from outside.
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<IAdministrateurTm*>(this)));
  try {
    const TypeOptionsSolvard& o = OptionsSolvard();
    if (o.SimulerGeneMdp.Simuler) {
      // Thrown, not notified directly, so that a simulated error takes the same path to SurErreur
      // as a real one.
      if (!o.SimulerGeneMdp.ErreurCodeActivation.empty()) throw Exception(o.SimulerGeneMdp.ErreurCodeActivation);
      FAbonnesEnvoiMail->GetDiffuseur()->SurReception();
    } else if (Service().RecupererResultatEnvoiEMail(NumeroHebergement(), FIdentifiantEnvoiMail)) {
      FAbonnesEnvoiMail->GetDiffuseur()->SurReception();
    } else {
      // No report yet: nobody is notified and one more poll is armed. An exception does not come
      // here, so an error ends the polling.
      LancerRecuperationResultatEnvoiMail();
    }
  } catch (const TExceptionAvecTitre& e) {
    // This handler must stay ahead of the general one, which passes an empty title.
    FAbonnesEnvoiMail->GetDiffuseur()->SurErreur(e.Message(), e.FTitre);
  } catch (const std::exception& e) {
    FAbonnesEnvoiMail->GetDiffuseur()->SurErreur(e.what(), "");
  }
}

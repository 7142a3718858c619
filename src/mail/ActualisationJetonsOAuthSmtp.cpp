/*
 * Keeps the SMTP OAuth access token usable by exchanging the stored refresh token for a new one on
 * a worker thread. Actualiser reads the settings, decides whether a renewal is due and starts the
 * request; once it has ended, AppliquerFin or the idle pass delivers the answer to TraiterReponse,
 * which writes the tokens back to storage. The endpoint, body digest and next-try time kept
 * between calls tie an answer to the settings that requested it and hold back repeated failures.
 * AttendreFin blocks until the running request has been applied.
 */
#include "mail/ActualisationJetonsOAuthSmtp.h"

#include <openssl/sha.h>

#include <algorithm>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/AttenteBloquante.h"
#include "core/ClientHttp.h"
#include "core/ServiceTremalin.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "shell/SessionsClientsHttpAppGraphique.h"
#include "platform/thread/Horloge.h"

namespace {

// Milliseconds. Renewal is due once five minutes or less remain: with an expiration at 1000000,
// tick 699999 still counts as valid and 700000 asks for a new token.
constexpr int64_t MARGE_EXPIRATION = 300000;
constexpr int64_t DELAI_APRES_ECHEC_RESEAU = 600000;

// A digest of the request body lets later calls recognise the same settings without a member
// holding the secrets themselves.
std::array<uint8_t, 32> Empreinte(const std::string& ATexte) {
  std::array<uint8_t, 32> r{};
  SHA256(reinterpret_cast<const unsigned char*>(ATexte.data()), ATexte.size(), r.data());
  return r;
}

bool EstHttps(const std::string& AUrl) {
  std::string debut = AUrl.substr(0, 8);
  std::transform(debut.begin(), debut.end(), debut.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return debut == "https://";
}

}  // namespace

// The wait for the end of the running request.
class TConditionFinDAttenteMajJetonsOAuthSmtp : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  TConditionFinDAttenteMajJetonsOAuthSmtp(TActualisationJetonsOAuthSmtp& AActualisation, bool AArreterSiFinApplication)
      : TObjetInterfacable(true), FActualisation(AActualisation), FArreter(AArreterSiFinApplication) {}
  bool EstTerminee(bool AArretApplication, bool) override {
    // The flag is cleared after the first stop, so repeated polling asks for it once.
    if (AArretApplication && FArreter) {
      FActualisation.Arreter();
      FArreter = false;
    }
    // Both tests are needed: the idle pass may already have joined the request during the wait, or
    // it has finished and still awaits delivery.
    return !FActualisation.RequeteEnCours() || FActualisation.RequeteTerminee();
  }

 private:
  TActualisationJetonsOAuthSmtp& FActualisation;
  bool FArreter;
};

TActualisationJetonsOAuthSmtp::TActualisationJetonsOAuthSmtp(IStockageParametresInternet& AStockage, IPtr<IAttente> AAttente)
    : FStockage(AStockage), FAttente(AAttente ? std::move(AAttente) : CreerInterface<IAttente, TAttenteBloquante>()) {}

void TActualisationJetonsOAuthSmtp::AppliquerFin() {
  // The idle pass: leaves the idle services, joins the worker, delivers its answer, then asks again.
  if (RequeteTerminee()) (void)Executer();
}

void TActualisationJetonsOAuthSmtp::AttendreFin(bool AArreterSiFinApplication) {
  if (!RequeteEnCours()) return;
  IPtr<IConditionFinDAttente> condition(Creer<TConditionFinDAttenteMajJetonsOAuthSmtp>(*this, AArreterSiFinApplication));
  FAttente->Attendre(condition, 0);
  // The idle pass may have applied it meanwhile.
  AppliquerFin();
}

// Asking again starts a request at once if the settings changed meanwhile; after a failure with
// unchanged settings, FProchainEssai prevents an endless loop.
void TActualisationJetonsOAuthSmtp::ApresTraitement() {
  if (!FArret) (void)Actualiser();
}

// This text is both what is sent and what Empreinte digests, so changing the client id, secret or
// refresh token makes it a different request. The endpoint isn't part of it and is compared
// separately.
std::string TActualisationJetonsOAuthSmtp::CorpsRequete(const TypeConfigOAuthSmtp& AConfig) {
  return "grant_type=refresh_token&client_id=" + EncoderValeurFormulaire(EnClairOuVide(AConfig.IdClient)) +
         "&client_secret=" + EncoderValeurFormulaire(EnClairOuVide(AConfig.SecretClient)) +
         "&refresh_token=" + EncoderValeurFormulaire(EnClairOuVide(AConfig.JetonActualisation));
}

bool TActualisationJetonsOAuthSmtp::LireReponseJeton(const std::string& AStatut, const std::string& ATypeContenu,
                                                     const std::string& ACorps, TypeReponseJetonOAuth& AReponse) {
  AReponse = {};
  std::string type = ATypeContenu;
  std::transform(type.begin(), type.end(), type.begin(), [](char x) { return static_cast<char>(std::tolower(static_cast<unsigned char>(x))); });
  // A prefix test, so "application/json; charset=utf-8" is accepted.
  if (AStatut != "200" || type.rfind("application/json", 0) != 0) return false;
  // With exceptions turned off, malformed text gives a discarded value, which the object test
  // below refuses.
  nlohmann::json j = nlohmann::json::parse(ACorps, nullptr, false);
  if (!j.is_object()) return false;
  auto acces = j.find("access_token");
  auto duree = j.find("expires_in");
  auto actualisation = j.find("refresh_token");
  if (acces == j.end() || !acces->is_string() || duree == j.end() || !duree->is_number_integer()) return false;
  // The refresh token is optional, but one of the wrong type refuses the whole answer.
  if (actualisation != j.end() && !actualisation->is_string()) return false;
  // Seconds as the endpoint wrote them, read without overflow: an unsigned value beyond int64's
  // range would otherwise come back negative.
  int64_t secondes;
  // The integer test above also accepts unsigned values. The parser stores non-negative numbers as
  // unsigned and negative ones as signed; the latter are clamped to 0.
  if (duree->is_number_unsigned())
    secondes = static_cast<int64_t>(std::min<uint64_t>(duree->get<uint64_t>(), DUREE_VALIDITE_MAX_MS / 1000));
  else
    secondes = std::clamp<int64_t>(duree->get<int64_t>(), 0, DUREE_VALIDITE_MAX_MS / 1000);
  AReponse.JetonAcces = acces->get<std::string>();
  // Cannot overflow, as the seconds were capped at the maximum divided by 1000; 3600 gives
  // 3600000.
  AReponse.DureeValiditeMs = secondes * 1000;
  AReponse.AvecJetonActualisation = actualisation != j.end();
  if (AReponse.AvecJetonActualisation) AReponse.JetonActualisation = actualisation->get<std::string>();
  return true;
}

void TActualisationJetonsOAuthSmtp::TraiterReponse(const std::vector<uint8_t>& AReponse, const std::string& ACodeStatut,
                                                   const std::string&, const std::string& ATypeContenu,
                                                   const std::vector<std::pair<std::string, std::string>>&,
                                                   std::exception_ptr AErreur) {
  // Read afresh, since this copy is both compared with the request's settings and written back
  // whole.
  TypeConfigSmtp c = FStockage.LireConfigSmtp();
  // Settings changed while the request ran: its answer belongs to other settings.
  if (c.ConfigOAuth.PointTermJeton != FPointTermJeton || Empreinte(CorpsRequete(c.ConfigOAuth)) != FEmpreinte) return;
  int64_t maintenant = HorlogeCourante().TickCountMs();
  if (AErreur) {
    // No answer: name, connection or transmission failure.
    FProchainEssai = maintenant + DELAI_APRES_ECHEC_RESEAU;
    return;
  }
  TypeReponseJetonOAuth reponse;
  bool accepte = LireReponseJeton(ACodeStatut, ATypeContenu, std::string(AReponse.begin(), AReponse.end()), reponse);
  if (accepte) {
    c.ConfigOAuth.JetonAcces.Affecter(reponse.JetonAcces);
    // Counted from delivery: at tick 1000000 with 3600 seconds, expiration is 4600000 and renewal
    // is due from 4300000.
    c.ConfigOAuth.ExpirationJetonAcces = maintenant + reponse.DureeValiditeMs;
    // Without a new refresh token in the answer, the stored one stays in use.
    if (reponse.AvecJetonActualisation) c.ConfigOAuth.JetonActualisation.Affecter(reponse.JetonActualisation);
    c.ConfigOAuth.AvecJetons = true;
    FStockage.EcrireConfigSmtp(c);
    FProchainEssai = 0;
  }
  // A refusal by the endpoint would repeat with the same data, so no retry happens until the
  // endpoint or body changes.
  if (!accepte) FProchainEssai = std::numeric_limits<int64_t>::max();
}

TypeEtatJetonsOAuthSmtp TActualisationJetonsOAuthSmtp::Actualiser() {
  // Must come first, so that the settings read below include the tokens of a request that has just
  // finished.
  AppliquerFin();
  if (FStockage.LireComptesExpediteur().EnvoyerSurLeServeur) return ejoSansObjet;
  TypeConfigSmtp c = FStockage.LireConfigSmtp();
  if (c.EstIncomplet()) return ejoParametresIncomplets;
  if (!c.AvecAuthentification || c.GenreAuthentification != gasOAuth) return ejoSansOAuth;
  int64_t maintenant = HorlogeCourante().TickCountMs();
  int64_t expiration = c.ConfigOAuth.ExpirationJetonAcces;
  if (maintenant + MARGE_EXPIRATION < expiration) return ejoJetonValide;
  TypeEtatJetonsOAuthSmtp etat;
  if (RequeteEnCours()) {
    etat = ejoActualisationEnCours;
  } else if (FArret || !EstHttps(c.ConfigOAuth.PointTermJeton)) {
    // The refresh token never travels in clear.
    etat = ejoEchecActualisation;
  } else {
    std::string corps = CorpsRequete(c.ConfigOAuth);
    std::array<uint8_t, 32> empreinte = Empreinte(corps);
    // The delay holds only for the same endpoint and body; corrected settings are tried
    // immediately.
    if (maintenant < FProchainEssai && c.ConfigOAuth.PointTermJeton == FPointTermJeton && empreinte == FEmpreinte) {
      etat = ejoEchecActualisation;
    } else {
      // Recorded before the start because TraiterReponse discards an answer that doesn't match
      // them.
      FPointTermJeton = c.ConfigOAuth.PointTermJeton;
      FEmpreinte = empreinte;
      // The application's sessions, with their proxy configuration; a storage used outside the
      // application (no sessions registered) goes out directly. The worker sends on a set of its own.
      IPtr<ISessionsClientsHttp> sessions;
      (void)TSingletonDictionnaireExtensions::TryGet(sessions);
      std::unique_ptr<TSessionClientsHttp> propre;
      if (!sessions) propre = CreerSessionHttpEMail();
      auto requete = std::make_unique<TThreadRequeteHttp>(sessions ? TSourceSessionRequete(sessions) : TSourceSessionRequete(*propre), FPointTermJeton, "POST",
                                                          "Content-Type: application/x-www-form-urlencoded",
                                                          std::vector<uint8_t>(corps.begin(), corps.end()),
                                                          std::vector<std::string>{}, std::array<int, 4>{0, 60000, 30000, 30000});
      // Set before the thread starts, so that its end cannot come before the wake-up is in place.
      requete->ReveillerALaFin(IPtr<IReveilThread>(FAttente));
      DemarrerTraitement(std::move(requete));
      try {
        Inscrire();
      } catch (const Exception&) {
        // The application is ending: the answer is applied by the next call or wait.
      }
      etat = ejoActualisationEnCours;
    }
  }
  // Inside the margin the old token still works, whatever the renewal's state: with expiration
  // 1000000 and tick 800000, a request may be running yet the answer is ejoJetonValide.
  if (maintenant < expiration) etat = ejoJetonValide;
  return etat;
}

#pragma once
// Renews the OAuth 2 access token of the SMTP settings with the refresh token: a refresh-token grant
// posted to the token endpoint (https only) as a worker's HTTP request, sent on a duplicate of the
// application's HTTP session (its proxy decision asked on the storage's thread). The answer is
// applied on the storage's thread as soon as the request ends: by the service itself, registered
// among the idle services of the main loop while the request runs, or by a wait through the
// storage's wait service (the main thread keeps handling its messages meanwhile), which the worker
// wakes when it ends. A request that failed is not sent again unchanged: for ten minutes after a
// network failure, never after a refusal.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/I_Attente.h"
#include "core/ServiceTremalin.h"
#include "mail/StockageParametresInternet.h"
#include "shell/ServiceTremalinGestionThreadSecondaire.h"

// What an accepted answer of the token endpoint brings.
struct TypeReponseJetonOAuth {
  std::string JetonAcces;
  int64_t DureeValiditeMs = 0;  // within [0, DUREE_VALIDITE_MAX_MS]
  bool AvecJetonActualisation = false;
  std::string JetonActualisation;
};

// The longest lifetime taken from an answer: a year; an endpoint announcing more gets a year.
inline constexpr int64_t DUREE_VALIDITE_MAX_MS = 365LL * 24 * 3'600'000;

class TActualisationJetonsOAuthSmtp : public TServiceRequeteHttpThreadSecondaire {
 public:
  // AStockage owns this service and outlives it (it waits for the running request before it goes);
  // AAttente is how its thread waits (a plain blocking wait when nil); the request's worker wakes it
  // when it ends.
  TActualisationJetonsOAuthSmtp(IStockageParametresInternet& AStockage, IPtr<IAttente> AAttente);
  TActualisationJetonsOAuthSmtp(const TActualisationJetonsOAuthSmtp&) = delete;
  TActualisationJetonsOAuthSmtp& operator=(const TActualisationJetonsOAuthSmtp&) = delete;

  TypeEtatJetonsOAuthSmtp Actualiser();
  // Waits through the wait service, without a limit, until no request runs; the answer of the one
  // that ran is applied. With AArreterSiFinApplication, an application that ends stops the service
  // (no new request) while the wait goes on.
  void AttendreFin(bool AArreterSiFinApplication);
  // A request exists whose answer has not been applied yet.
  bool RequeteEnCours() { return EstActif(); }
  // Its worker has ended: the answer can be applied.
  bool RequeteTerminee() const { return TraitementTermine(); }
  void Arreter() { FArret = true; }

  // The request body (form-encoded); the same settings always give the same body.
  static std::string CorpsRequete(const TypeConfigOAuthSmtp& AConfig);
  // Reads a token endpoint's answer: accepted when the status is "200", the content type JSON and
  // the body an object with a text "access_token" and an integer "expires_in" (negative read as 0,
  // beyond a year as a year); a "refresh_token", when present, must be a text.
  [[nodiscard]] static bool LireReponseJeton(const std::string& AStatut, const std::string& ATypeContenu,
                                             const std::string& ACorps, TypeReponseJetonOAuth& AReponse);

 protected:
  // The answer, on the storage's thread.
  void TraiterReponse(const std::vector<uint8_t>& AReponse, const std::string& ACodeStatut, const std::string& ATexteStatut,
                      const std::string& ATypeContenu, const std::vector<std::pair<std::string, std::string>>& AEntetesLus,
                      std::exception_ptr AErreur) override;
  // Asks again once the worker is gone: a token still about to expire is refreshed once more.
  void ApresTraitement() override;

 private:
  // Delivers the answer of a request that has ended, as the idle pass would.
  void AppliquerFin();

  IStockageParametresInternet& FStockage;
  IPtr<IAttente> FAttente;
  bool FArret = false;
  std::string FPointTermJeton;
  std::array<uint8_t, 32> FEmpreinte{};
  int64_t FProchainEssai = 0;
};

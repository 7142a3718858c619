#pragma once
// Renews the OAuth 2 access token of the SMTP settings with the refresh token: a refresh-token grant
// posted to the token endpoint (https only) on a worker thread; the answer is applied by the calling
// thread, at its next call or when it waits. A request that failed is not sent again unchanged: for
// ten minutes after a network failure, never after a refusal.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "mail/StockageParametresInternet.h"

// What an accepted answer of the token endpoint brings.
struct TypeReponseJetonOAuth {
  std::string JetonAcces;
  int64_t DureeValiditeMs = 0;  // within [0, DUREE_VALIDITE_MAX_MS]
  bool AvecJetonActualisation = false;
  std::string JetonActualisation;
};

// The longest lifetime taken from an answer: a year; an endpoint announcing more gets a year.
inline constexpr int64_t DUREE_VALIDITE_MAX_MS = 365LL * 24 * 3'600'000;

class TActualisationJetonsOAuthSmtp {
 public:
  TActualisationJetonsOAuthSmtp();
  ~TActualisationJetonsOAuthSmtp();

  TypeEtatJetonsOAuthSmtp Actualiser(IStockageParametresInternet& AStockage);
  // Blocks until the running request (if any) has ended and applies its answer.
  void AttendreFin(IStockageParametresInternet& AStockage);
  bool RequeteEnCours() const;
  void Arreter() { FArret = true; }

  // The request body (form-encoded); the same settings always give the same body.
  static std::string CorpsRequete(const TypeConfigOAuthSmtp& AConfig);
  // Reads a token endpoint's answer: accepted when the status is "200", the content type JSON and
  // the body an object with a text "access_token" and an integer "expires_in" (negative read as 0,
  // beyond a year as a year); a "refresh_token", when present, must be a text.
  [[nodiscard]] static bool LireReponseJeton(const std::string& AStatut, const std::string& ATypeContenu,
                                             const std::string& ACorps, TypeReponseJetonOAuth& AReponse);

 private:
  class TThreadRequete;
  void TraiterFin(IStockageParametresInternet& AStockage);

  std::unique_ptr<TThreadRequete> FThread;
  bool FArret = false;
  std::string FPointTermJeton;
  std::array<uint8_t, 32> FEmpreinte{};
  int64_t FProchainEssai = 0;
};

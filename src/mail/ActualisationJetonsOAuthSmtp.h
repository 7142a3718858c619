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

 private:
  class TThreadRequete;
  void TraiterFin(IStockageParametresInternet& AStockage);

  std::unique_ptr<TThreadRequete> FThread;
  bool FArret = false;
  std::string FPointTermJeton;
  std::array<uint8_t, 32> FEmpreinte{};
  int64_t FProchainEssai = 0;
};

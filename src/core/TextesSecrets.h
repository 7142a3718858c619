#pragma once
// Texts that reach neither the terminal nor a log: a secret the service answered (an invoice
// number) or that the user typed is held by a guard while a message may carry it, and every text
// written to the error output passes through MasquerSecrets. The query of a web address (where
// the console's login token travels) is masked whatever it holds.

#include <string>

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(TextesSecrets_RS_Masque, "[masqué]");

// While it lives, its text is masked in what MasquerSecrets gives. Main thread only.
class TGardeSecret {
 public:
  explicit TGardeSecret(std::string ASecret);
  ~TGardeSecret();
  TGardeSecret(const TGardeSecret&) = delete;
  TGardeSecret& operator=(const TGardeSecret&) = delete;

 private:
  std::string FSecret;
};

// The text with every guarded secret, and the query of every http(s) address, replaced by
// "[masqué]".
std::string MasquerSecrets(std::string ATexte);

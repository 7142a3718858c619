#include "core/TextesSecrets.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(TextesSecrets, AGuardedSecretIsMaskedWhileItsGuardLives) {
  std::optional<TGardeSecret> garde(std::in_place, "F2026-0001");
  EXPECT_EQ(MasquerSecrets("Votre facture : F2026-0001 (F2026-0001)"), "Votre facture : [masqué] ([masqué])");
  garde.reset();
  EXPECT_EQ(MasquerSecrets("Votre facture : F2026-0001"), "Votre facture : F2026-0001");
}

TEST(TextesSecrets, TheLongestSecretIsMaskedWhole) {
  TGardeSecret court("mot"), long_("mot-de-passe");
  EXPECT_EQ(MasquerSecrets("mot-de-passe et mot"), "[masqué] et [masqué]");
}

TEST(TextesSecrets, TheQueryOfEveryWebAddressIsMasked) {
  struct TCas {
    const char* Nom;
    std::string Texte, Attendu;
  } cas[] = {
      {"token", "ouvrir https://console.solvard.test/connexion?jeton=AbC123 dans le navigateur",
       "ouvrir https://console.solvard.test/connexion?[masqué] dans le navigateur"},
      {"fragment", "http://h/p#acces=x\"fin", "http://h/p#[masqué]\"fin"},
      {"two addresses", "https://a/?x=1 https://b/?y=2", "https://a/?[masqué] https://b/?[masqué]"},
      {"no query", "https://console.solvard.test/connexion", "https://console.solvard.test/connexion"},
      {"empty query", "https://a/? reste", "https://a/?[masqué] reste"},
      {"no address", "un ? et ://", "un ? et ://"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(MasquerSecrets(c.Texte), c.Attendu);
  }
}

}  // namespace

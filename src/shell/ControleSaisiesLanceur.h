#pragma once
// The checks of the launcher's entries, made before anything is sent to the hosting service: each
// answers the message to show, or nothing when the entry may go. Their limits are also the edits'
// maximum lengths.

#include <string>

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ControleSaisiesLanceur_RS_NumeroHebergement_D,
               "Le numéro d'hébergement ne peut contenir que des chiffres, des lettres sans accent, des points, des "
               "tirets et des soulignés, %0:d caractères au plus.");
RESOURCESTRING(ControleSaisiesLanceur_RS_NumeroFacture_D,
               "Le numéro de facture ne peut contenir que des chiffres, des lettres sans accent, des espaces, des "
               "points, des barres obliques, des tirets et des soulignés, %0:d caractères au plus.");
RESOURCESTRING(ControleSaisiesLanceur_RS_CodeActivation_D,
               "Le code d'activation ne peut contenir que des chiffres, des lettres sans accent et des signes sans "
               "espace, %0:d caractères au plus.");
RESOURCESTRING(ControleSaisiesLanceur_RS_TexteInvalide_SD,
               "Le champ \"%0:s\" ne peut contenir ni retour à la ligne ni caractère de contrôle, et compte %1:d "
               "caractères au plus.");

class TControleSaisiesLanceur {
 public:
  static constexpr int KLongueurNumeroHebergement = 32;
  static constexpr int KLongueurIdentifiant = 128;
  static constexpr int KLongueurMotDePasse = 128;
  static constexpr int KLongueurNumeroFacture = 64;
  static constexpr int KLongueurCodeActivation = 64;

  // The hosting number, already trimmed: ASCII letters, digits, ".", "-" and "_".
  [[nodiscard]] static std::string VerifierNumeroHebergement(const std::string& ANumero);
  // Letters, digits, blanks and ". / - _"; at least one letter or digit.
  [[nodiscard]] static std::string VerifierNumeroFacture(const std::string& ANumero);
  // Visible ASCII characters, no blank.
  [[nodiscard]] static std::string VerifierCodeActivation(const std::string& ACode);
  // A login or a password (any language): no control character, at most ALongueurMax UTF-16 units;
  // AChamp names the field in the message.
  [[nodiscard]] static std::string VerifierTexte(const std::string& ATexte, const std::string& AChamp, int ALongueurMax);
};

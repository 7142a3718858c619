#pragma once
// Whole-text reading and writing with byte-order marks. Reading detects the mark (UTF-8, UTF-16 LE
// or BE) and otherwise decodes with the caller's default; writing replaces the whole content with
// the encoding's mark and the text, and writes nothing at all for an empty text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Encodage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(FluxTexte_RS_RessourceIntrouvable_SS, "Ressource introuvable : %0:s (type %1:s).");
RESOURCESTRING(FluxTexte_RS_ErreurFichier_DSSS, "Erreur d'accès au fichier \"%3:s\" (%2:s, 0x%0:.8x) : %1:s");

VR_DECLARE_EXCEPTION(EResNotFound, Exception);

class TFichierTexte {
 public:
  enum class TypeOuverture { foLecture, foCreation, foLectureEcriture };
  TFichierTexte(const std::string& ANomFichier, TypeOuverture AOuverture);
  ~TFichierTexte();
  TFichierTexte(const TFichierTexte&) = delete;
  TFichierTexte& operator=(const TFichierTexte&) = delete;

  // Returns the number of bytes read. The second form leaves AEffectif unchanged for an empty file.
  size_t LireContenu(const TEncodage& ADefaut, std::string& ATexte);
  size_t LireContenu(const TEncodage& ADefaut, std::string& ATexte, TEncodage& AEffectif);
  // Returns the number of bytes written (0 for an empty text: the file is left empty).
  size_t EcrireContenu(std::string_view ATexte, const TEncodage& AEncodage);

 private:
  [[noreturn]] void Echec(const char* AFonction) const;
  std::string FNom;
  int FDescripteur = -1;
};

class TFluxMemoireTexte {
 public:
  TFluxMemoireTexte() = default;
  explicit TFluxMemoireTexte(std::vector<uint8_t> AOctets) : FOctets(std::move(AOctets)) {}
  size_t LireContenu(const TEncodage& ADefaut, std::string& ATexte) const;
  size_t LireContenu(const TEncodage& ADefaut, std::string& ATexte, TEncodage& AEffectif) const;
  size_t EcrireContenu(std::string_view ATexte, const TEncodage& AEncodage);
  const std::vector<uint8_t>& Octets() const { return FOctets; }

 private:
  std::vector<uint8_t> FOctets;
};

// An embedded resource read as text (read only).
class TRessourceTexte {
 public:
  TRessourceTexte(std::string_view ANom, std::string_view AType);
  size_t LireContenu(const TEncodage& ADefaut, std::string& ATexte) const;
  size_t LireContenu(const TEncodage& ADefaut, std::string& ATexte, TEncodage& AEffectif) const;

 private:
  std::span<const uint8_t> FOctets;
};

// The decoding shared by the three: mark detection, then the text after it.
size_t DecoderContenuTexte(std::span<const uint8_t> AOctets, const TEncodage& ADefaut, std::string& ATexte,
                           TEncodage* AEffectif);
// The bytes that EcrireContenu writes: the mark and the encoded text, nothing for an empty text.
std::vector<uint8_t> EncoderContenuTexte(std::string_view ATexte, const TEncodage& AEncodage);

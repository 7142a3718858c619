#pragma once
// In-memory scrambling of secrets (passwords, logins, a few keys), and the records that keep a
// password or a login scrambled until the point of use, with their text form for settings files.
//
// Scrambled form of a byte string: 4 random header bytes, then the input padded to the next
// multiple of 16 bytes (PKCS #7: 1 to 16 pad bytes, each equal to their count), the whole body
// combined with a key stream derived from the header alone (SHA-256 in counter mode over a fixed
// label and the header). Scrambling hides a secret from a casual look at memory or at a settings
// file; it is not encryption (nothing secret goes into it).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Offuscation_RS_ErreurDesoffuscation, "Erreur de déssoffuscation.");

using TOctets = std::vector<uint8_t>;

// Options of the locale-aware comparison of two scrambled values.
enum TypeOptionComparaison : uint32_t {
  ocIgnorerCasse = 1,          // letter case does not matter
  ocIgnorerNonEspacement = 2,  // accents (non-spacing marks) do not matter
};
using TypeModeComparaison = uint32_t;  // a set of TypeOptionComparaison

TOctets Offusquer(const TOctets& AOctets);
TOctets OffusquerChaine(const std::string& ATexte);
// False, with an empty result, when the form is wrong.
bool Desoffusquer(const TOctets& AOctets, TOctets& AResultat);
// Raises "Erreur de déssoffuscation." when the form is wrong.
TOctets DesoffusquerAvecControle(const TOctets& AOctets);
bool DesoffusquerChaine(const TOctets& AOctets, std::string& ATexte);
std::string DesoffusquerChaineAvecControle(const TOctets& AOctets);
// -1, 0 or 1: equal bytes are equal; otherwise both texts are compared in the user's locale.
int ComparerOffusques(const TOctets& A, const TOctets& B, TypeModeComparaison AOptions);

// Shared by the password and the login.
struct TypeValeurOffusquee {
  TOctets ValeurOffusquee;
  TypeModeComparaison ModeComparaison = 0;

  std::string EnClair() const;
  // Hexadecimal of the scrambled bytes then 8 digits of the options code (least significant byte
  // first): "...00000000" for a password, "...01000000" for a login.
  std::string VersTexteStocke() const;
  // Reads the stored form back. Raises EConvertError "Valeur héxadécimale incorrecte" when the
  // text is shorter than the 8 digits of the options, has an odd length or a non-hexadecimal digit.
  void DepuisTexteStocke(const std::string& ATexte);
};

struct TypeMotDePasseOffusque : TypeValeurOffusquee {
  TypeMotDePasseOffusque() = default;
  explicit TypeMotDePasseOffusque(const std::string& AValeur) { Affecter(AValeur); }
  static TypeMotDePasseOffusque Create(const std::string& AValeur) { return TypeMotDePasseOffusque(AValeur); }
  // Trims characters at or below the space at both ends, then scrambles.
  void Affecter(const std::string& AValeur);
  static int Comparer(const TypeMotDePasseOffusque& AGauche, const TypeMotDePasseOffusque& ADroite);
  bool MemeValeurQue(const TypeMotDePasseOffusque& AMotDePasse) const { return Comparer(*this, AMotDePasse) == 0; }
  TypeMotDePasseOffusque Dupliquer() const { return *this; }
};

struct TypeLoginOffusque : TypeValeurOffusquee {
  TypeLoginOffusque() { ModeComparaison = ocIgnorerCasse; }
  explicit TypeLoginOffusque(const std::string& AValeur) { Affecter(AValeur); }
  static TypeLoginOffusque Create(const std::string& AValeur) { return TypeLoginOffusque(AValeur); }
  void Affecter(const std::string& AValeur);
  static int Comparer(const TypeLoginOffusque& AGauche, const TypeLoginOffusque& ADroite);
  bool MemeValeurQue(const TypeLoginOffusque& ALogin) const { return Comparer(*this, ALogin) == 0; }
  TypeLoginOffusque Dupliquer() const { return *this; }
};

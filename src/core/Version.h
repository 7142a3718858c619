#pragma once
// A version as a list of numbers, most significant first (5.2.0.1), with its comparison, its text,
// its compact byte form (exchanged with the update service) and its XML form (error reports).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/AttributsRTTI.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Version_RS_NumerosVersionInvalides, "Numéros de version invalides.");

struct _xmlNode;

struct TypeVersion {
  std::vector<uint32_t> Numeros;

  TypeVersion() = default;
  TypeVersion(std::initializer_list<uint32_t> ANumeros) : Numeros(ANumeros) {}
  explicit TypeVersion(std::vector<uint32_t> ANumeros) : Numeros(std::move(ANumeros)) {}
  // The first ANombreNumeros numbers of AVersion; with AAgrandirSiNecessaire exactly that many
  // (missing ones are 0), otherwise at most that many.
  TypeVersion(const TypeVersion& AVersion, int ANombreNumeros, bool AAgrandirSiNecessaire);
  TypeVersion(const TypeVersion&) = default;
  TypeVersion(TypeVersion&&) noexcept = default;
  TypeVersion& operator=(const TypeVersion&) = default;
  TypeVersion& operator=(TypeVersion&&) noexcept = default;

  // Byte form: empty; short (one byte per number, first below 255); long (255, then 4 bytes
  // big-endian per number). A long form whose length is not 1 + 4n raises "Numéros de version invalides.".
  static TypeVersion DepuisOctets(const std::vector<uint8_t>& AOctets);
  std::vector<uint8_t> EnOctets() const;
  explicit operator std::vector<uint8_t>() const { return EnOctets(); }

  // Numbers from position ACommencerA (0 is the first) to the end, joined by ASeparateur.
  std::string EnChaine(const std::string& ASeparateur = ".", int ACommencerA = 0) const;
  // -1, 0 or 1, number by number (unsigned); a prefix is smaller (1.2 < 1.2.0).
  static int Comparer(const TypeVersion& AGauche, const TypeVersion& ADroite);
  uint32_t GetNumeroOuZero(int AIndice) const;
  uint32_t VersionMajeure() const { return GetNumeroOuZero(0); }
  void EnleverZerosALaFin();
  bool EstVide() const { return Numeros.empty(); }
  int Nombre() const { return static_cast<int>(Numeros.size()); }

  // Appends <TypeVersion><Numero>n</Numero>...</TypeVersion> under ANoeud, after removing an
  // element TypeVersion already there; returns the new element.
  _xmlNode* SerialiserDansXml(_xmlNode* ANoeud) const;
  // Reads the XML form back (the element TypeVersion itself); a bad number raises.
  static TypeVersion DepuisXml(_xmlNode* AElement);

  friend bool operator==(const TypeVersion& A, const TypeVersion& B) { return Comparer(A, B) == 0; }
  friend bool operator!=(const TypeVersion& A, const TypeVersion& B) { return Comparer(A, B) != 0; }
  friend bool operator>(const TypeVersion& A, const TypeVersion& B) { return Comparer(A, B) > 0; }
  friend bool operator<(const TypeVersion& A, const TypeVersion& B) { return Comparer(A, B) < 0; }
};

// Exactly 4 numbers and the fourth at least 128.
bool EstVersionSpeciale(const TypeVersion& AVersion);
// Two numbers: the first, and the second shifted right by 8 bits.
TypeVersion VersionMajeureMineure(const TypeVersion& AVersion);

// The declared comparer of versions: TypeVersion::Comparer of two values given by address.
class TComparerVersion {
 public:
  static int32_t ComparerVersion(const void* A, const void* B);
  static IPtr<IComparateurNonType> GetComparateur();
};

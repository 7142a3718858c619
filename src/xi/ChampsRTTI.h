#pragma once
// The fields of a described record type (VR_ENREGISTREMENT), by name and in order, so that generic
// code can read, check, compare and display any field of any article. Nested records and static
// arrays are flattened: Adresse.Ville, Notes[2]. Field names match without regard to case.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ipc/InfoType.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"
#include "xi/RegistresTypes.h"

RESOURCESTRING(ChampsRTTI_RS_ChampInexistant_S,
               "Erreur lors de la création de l'index : Champ \"%s\" inexistant ou infos RTTI non renseignées ! : ");
RESOURCESTRING(ChampsRTTI_RS_PasDeComparateur_S,
               "Erreur lors de la création de l'index : pas de comparateur pour le champ \"%s\"");

VR_DECLARE_EXCEPTION(EExceptionErreurCreationIndex, Exception);

namespace xi {

enum class TypeModeFiltreChamps { mfRaw, mfStd };

struct TValueAffichable {
  std::string AsString;
  const TInfoType* Type = nullptr;
  const void* Valeur = nullptr;  // inside the article read
};

// What a field's value means beyond its C++ type: a date, a time, a duration (days) and a colour
// are plain double and int32_t in C++, so the table says it of the field.
enum class TypeNatureChamp : uint8_t { ncValeur, ncDate, ncHeure, ncDuree, ncCouleur };

class TInfoChamp {
 public:
  TInfoChamp(TInfoChamp* AParent, std::string ANom, int32_t AOffset, int32_t ASize, const TInfoType* ATypeInfo);

  const std::string& NomChamp() const { return FNomChamp; }
  TInfoChamp* Parent() const { return FParent; }
  int32_t Offset() const { return FOffset; }
  int32_t Size() const { return FSize; }
  const TInfoType* TypeInfo() const { return FTypeInfo; }
  TypeGenre TypeKind() const { return FTypeKind; }
  const IPtr<IComparateurNonType>& Comparateur() const { return FComparateur; }
  TSerialiseur_ Serialiseur() const { return FSerialiseur; }
  TClassStringReprDecl StringRepr() const { return FStringRepr; }
  const std::vector<std::string>& ValeursEnum() const { return FValeursEnum; }

  const void* Adresse(const void* AData) const { return static_cast<const char*>(AData) + FOffset; }
  void* Adresse(void* AData) const { return static_cast<char*>(AData) + FOffset; }
  std::string StrContenuChamp(const void* AData) const;
  bool CheckValue(const void* AData) const;
  bool GetBoolean(const void* AData) const;
  void SetBoolean(void* AData, bool ADeValeur) const;
  uint32_t GetCardinal(const void* AData) const;
  void SetCardinal(void* AData, uint32_t ADeValeur) const;
  bool EstBooleen() const { return FTypeInfo == InfoType<bool>(); }
  bool EstCardinal() const { return FTypeInfo == InfoType<uint32_t>(); }
  bool EstEntier32() const {
    return FTypeInfo && FTypeInfo->Genre == TypeGenre::tkInteger && FSize == 4;
  }
  bool Parent_Has_Repr() const;
  std::string ToString() const;
  [[nodiscard]] TypeNatureChamp Nature() const { return FNature; }
  // False (nothing changes) when the field cannot hold such values: dates, times and durations
  // are reals, colours 32-bit integers.
  [[nodiscard]] bool DefinirNature(TypeNatureChamp ANature);

 private:
  friend class TInfosChamps;
  std::string FNomChamp;
  TInfoChamp* FParent;
  int32_t FOffset;
  int32_t FSize;
  const TInfoType* FTypeInfo;
  TypeGenre FTypeKind;
  IPtr<IComparateurNonType> FComparateur;
  TSerialiseur_ FSerialiseur = nullptr;
  TClassStringReprDecl FStringRepr = nullptr;
  std::vector<std::string> FValeursEnum;
  TypeNatureChamp FNature = TypeNatureChamp::ncValeur;
};

class TInfosChamps {
 public:
  // Nil when the type is not a record.
  static std::unique_ptr<TInfosChamps> CreerInfosChamps(const TInfoType* ATypeInfo);
  void AjouterChamp(std::unique_ptr<TInfoChamp> AInfo);
  TInfoChamp* GetInfoChamp(std::string_view ANomChamp) const;
  std::vector<std::string> GetNomChamps() const;
  std::vector<std::string> NomsChamps(TypeModeFiltreChamps AFiltre) const;
  std::vector<std::string> StrContenuSimple(const void* AData, TypeModeFiltreChamps AFiltre) const;
  std::vector<TValueAffichable> GetValuesAffichables(const void* AData, TypeModeFiltreChamps AFiltre) const;
  std::vector<std::string> ContenuInexistant(TypeModeFiltreChamps AFiltre) const;
  const std::vector<std::unique_ptr<TInfoChamp>>& Champs() const { return FChamps; }
  std::string ToString() const;

 private:
  static bool Passe(const TInfoChamp& c, TypeModeFiltreChamps AFiltre);
  void Parcourir(TInfoChamp* AParent, const TInfoType* AType, const std::string& APrefixe, int32_t ABase);
  std::unordered_map<std::string, TInfoChamp*> FChampsParNom;
  std::vector<std::unique_ptr<TInfoChamp>> FChamps;
};

// A comparison of two records on several fields, each ascending or descending ("!" in front);
// "^" behind a text field compares it ignoring case and accents.
// A key field read as a 32-bit number that follows the field's order (and the key's direction):
// where two records' numbers differ, they decide their order without the field's comparer.
struct TCleEntiere {
  int32_t Offset = 0;
  uint8_t Taille = 0;  // bytes read: 1, 2 or 4; 0 when the field allows no such number
  bool Signe = false;
  bool Inverse = false;
  explicit operator bool() const { return Taille != 0; }
  uint32_t Lire(const void* ARecord) const {
    const auto* p = static_cast<const uint8_t*>(ARecord) + Offset;
    uint32_t v;
    switch (Taille) {
      case 1: {
        uint8_t x;
        std::memcpy(&x, p, 1);
        v = Signe ? uint32_t(x ^ 0x80u) : x;
        break;
      }
      case 2: {
        uint16_t x;
        std::memcpy(&x, p, 2);
        v = Signe ? uint32_t(x ^ 0x8000u) : x;
        break;
      }
      default: {
        std::memcpy(&v, p, 4);
        if (Signe) v ^= 0x80000000u;
      }
    }
    return Inverse ? ~v : v;
  }
};

class TComparateurChamps {
 public:
  struct TypeComparateur {
    TInfoChamp* FField = nullptr;
    int32_t FOffset = 0;
    IPtr<IComparateurNonType> FComparateur;
    bool FInverse = false;
  };
  static std::unique_ptr<TComparateurChamps> CreerDepuisChamps(const std::vector<std::string>& AChamps,
                                                              const TInfosChamps* AInfosChamps);
  static std::unique_ptr<TComparateurChamps> CreerDepuisInfosChamps(const std::vector<TInfoChamp*>& AChamps);
  // ALevel < 1: every key; otherwise the first ALevel keys.
  int32_t ComparerArticles(const void* ARecord1, const void* ARecord2, int32_t ALevel = 0) const;
  std::vector<TInfoChamp*> GetChamps() const;
  // The first key as a number, when its field is an integer, a Boolean, a character or an
  // enumeration of at most 4 bytes compared by value; otherwise an empty answer.
  TCleEntiere CleEntiere() const;
  int32_t NbChamps() const { return int32_t(FComparateurs.size()); }
  std::string ToString() const;

 private:
  std::vector<TypeComparateur> FComparateurs;
};

// ASCII lower case of a field name (names are identifiers).
std::string MinusculesInvariant(std::string_view S);

}  // namespace xi

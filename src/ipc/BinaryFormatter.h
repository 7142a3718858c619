/*
 * Turns typed values into bytes and back through two private block methods. The fixed-width calls
 * go through Poser and Prendre, which take the width from the C++ type. Blocks move inline when
 * the stream is a plain memory stream, and otherwise pass through the stream's own Read and Write,
 * with the same bytes either way. Nothing on the wire says what comes next, so a reader must make
 * the matching calls in the order of the writer.
 */
#pragma once
// The formatter of the communication channels: bare little-endian bytes, no tags; strings, byte
// arrays, arrays and streams carry a 4-byte count. This is a wire format shared with processes
// outside this program: every width, order and limit is fixed.

#include <cstring>

#include "ipc/CustomFormateur.h"
#include "ipc/I_BinaryFormatter.h"

// The number is the limit in GiB: 2 for counted blocks and arrays, 4 for streams.
RESOURCESTRING(BinaryFormatter_RS_ElementTropGros_D, "Les éléments de plus de %d Go ne sont pas gérés.");
RESOURCESTRING(BinaryFormatter_RS_TypeElementsInconnu_S,
               "Les éléments d'un tableau de type %s n'ont pas d'informations de type à l'exécution");

class TBinaryFormatter final : public TCustomFormateur, public virtual IBinaryFormatter {
 public:
  TBinaryFormatter(TypeEncodage AEncodage = TypeEncodage::UTF8, TStream* AFlux = nullptr, bool APossedeFlux = false);

  // Same four bytes as EcrireInt32. A 1 written here and read by LireInt16 gives 1 but leaves two
  // zero bytes, which the next read would take as its own.
  void EcrireEntier(int32_t AValeur) override { Poser(AValeur); }
  int32_t LireEntier() override { return Prendre<int32_t>(); }
  void EcrireCardinal(uint32_t AValeur) override { Poser(AValeur); }
  uint32_t LireCardinal() override { return Prendre<uint32_t>(); }

  // Written as 0 or 1, but any non-zero byte reads as true.
  void EcrireBooleen(bool AValeur) override { EcrireUInt8(AValeur ? 1 : 0); }
  bool LireBooleen() override { return LireUInt8() != 0; }
  void EcrireInt8(int8_t AValeur) override { Poser(AValeur); }
  int8_t LireInt8() override { return Prendre<int8_t>(); }
  void EcrireInt16(int16_t AValeur) override { Poser(AValeur); }
  int16_t LireInt16() override { return Prendre<int16_t>(); }
  void EcrireInt32(int32_t AValeur) override { Poser(AValeur); }
  int32_t LireInt32() override { return Prendre<int32_t>(); }
  void EcrireInt64(int64_t AValeur) override { Poser(AValeur); }
  int64_t LireInt64() override { return Prendre<int64_t>(); }
  void EcrireUInt8(uint8_t AValeur) override { Poser(AValeur); }
  uint8_t LireUInt8() override { return Prendre<uint8_t>(); }
  void EcrireUInt16(uint16_t AValeur) override { Poser(AValeur); }
  uint16_t LireUInt16() override { return Prendre<uint16_t>(); }
  void EcrireUInt32(uint32_t AValeur) override { Poser(AValeur); }
  uint32_t LireUInt32() override { return Prendre<uint32_t>(); }
  void EcrireUInt64(uint64_t AValeur) override { Poser(AValeur); }
  uint64_t LireUInt64() override { return Prendre<uint64_t>(); }
  void EcrireSingle(float AValeur) override { Poser(AValeur); }
  float LireSingle() override { return Prendre<float>(); }
  void EcrireDouble(double AValeur) override { Poser(AValeur); }
  double LireDouble() override { return Prendre<double>(); }
  // The flag is ignored: a date takes the same eight bytes as a double in both cases.
  void EcrireDateHeure(double AValeur, bool) override { Poser(AValeur); }
  double LireDateHeure(bool) override { return Prendre<double>(); }
  // One UTF-16 unit in two bytes; a character above U+FFFF needs two calls.
  void EcrireCaractere(char16_t AValeur) override { Poser(static_cast<uint16_t>(AValeur)); }
  char16_t LireCaractere() override { return static_cast<char16_t>(Prendre<uint16_t>()); }
  void EcrireChaine(const std::string& AValeur) override;
  std::string LireChaine() override;
  void EcrireGuid(const TGUID& AValeur) override;
  TGUID LireGuid() override;
  void EcrireOctets(const std::vector<uint8_t>& AValeur) override;
  std::vector<uint8_t> LireOctets() override;
  // No count is written, so the reader must already know the length.
  void EcrireTampon(const void* ATampon, int32_t ANombre) override;
  void LireTampon(void* ATampon, int32_t ANombre) override;
  // Element names and limits leave no trace on the wire, so these calls may be nested or omitted
  // without changing the bytes.
  void DebutEcritureElement(const std::string&) override {}
  void DebutLectureElement(const std::string&) override {}
  void FinEcritureElement() override {}
  void FinLectureElement() override {}

  void Write(const void* AValeur, TypeOptionsFormateur AOptions, const TInfoType* AType) override;
  void Read(void* AValeur, TypeOptionsFormateur AOptions, const TInfoType* AType) override;

  void EcrireFlux(TStream& AFlux) override;
  void LireFlux(TStream& AFlux) override;
  // These three consume the value only when it matches; otherwise they return false with the
  // position back where it was.
  bool LireOctetsAttendus(const std::vector<uint8_t>& AOctets) override;
  bool LireChaineAttendue(const std::string& AChaine) override;
  bool LireCardinalAttendu(uint32_t AValeur) override;

 protected:
  // Values have no tag or separator, so the binary size is itself the minimum.
  int64_t OctetsMinimaux(int64_t ATailleBinaire) const override { return ATailleBinaire; }

 private:
  // A zero or negative size falls to EcrireBlocFlux, which then does nothing.
  void EcrireBloc(const void* ATampon, int64_t ANombre) {
    if (FMemoire && ANombre > 0)
      FMemoire->EcrireEnLigne(ATampon, static_cast<size_t>(ANombre));
    else
      EcrireBlocFlux(ATampon, ANombre);
  }
  // If Prendre gives null, the ordinary read takes over and throws when it comes up short.
  void LireBloc(void* ATampon, int64_t ANombre) {
    if (const uint8_t* p = FMemoire && ANombre > 0 ? FMemoire->Prendre(static_cast<size_t>(ANombre)) : nullptr)
      std::memcpy(ATampon, p, static_cast<size_t>(ANombre));
    else
      LireBlocFlux(ATampon, ANombre);
  }
  void EcrireBlocFlux(const void* ATampon, int64_t ANombre);
  void LireBlocFlux(void* ATampon, int64_t ANombre);
  // The values are written little-endian, as this platform holds them.
  template <class T>
  void Poser(T AValeur) {
    // The parameter type of the calling method sets the wire width, so changing that type changes
    // the format.
    EcrireBloc(&AValeur, sizeof(T));
  }
  template <class T>
  T Prendre() {
    // Left unset on purpose: LireBloc either fills it whole or throws, so a partly read value is
    // never returned.
    T v;
    LireBloc(&v, sizeof(T));
    return v;
  }
  // The stream when it is a plain memory stream, moved inline; null for any other.
  TMemoryStream* const FMemoire;
  void EcrireBlocCompte(const void* ATampon, size_t ANombre);
  bool LireBlocAttendu(const void* ATampon, size_t ANombre);
};

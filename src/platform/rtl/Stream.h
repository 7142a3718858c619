#pragma once
// Byte streams: the class library's stream abstraction as the serialisation layer and its callers
// use it. A stream has a size and a position; Read and Write move the position and answer how many
// bytes they transferred (a short count is for the caller to judge).

#include <cstdint>
#include <string>
#include <vector>

enum class TypeOrigineFlux { soDebut, soCourant, soFin };

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  virtual int64_t Read(void* ATampon, int64_t ANombre) = 0;
  virtual int64_t Write(const void* ATampon, int64_t ANombre) = 0;
  virtual int64_t Seek(int64_t ADecalage, TypeOrigineFlux AOrigine) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t ATaille) = 0;
  // Asks the stream to make room for this total size; streams that cannot, ignore it.
  virtual void AjusterCapacite(int64_t) {}

  int64_t Position() { return Seek(0, TypeOrigineFlux::soCourant); }
  void SetPosition(int64_t APosition) { Seek(APosition, TypeOrigineFlux::soDebut); }
  // Copies ANombre bytes from ASource (all of it from its beginning when ANombre is 0) through
  // a buffer of ATailleTampon bytes; answers the number of bytes copied.
  int64_t CopyFrom(TStream& ASource, int64_t ANombre, int64_t ATailleTampon = 1048576);
};

// An in-memory stream of bytes.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> AOctets) : FOctets(std::move(AOctets)) {}

  int64_t Read(void* ATampon, int64_t ANombre) override;
  int64_t Write(const void* ATampon, int64_t ANombre) override;
  int64_t Seek(int64_t ADecalage, TypeOrigineFlux AOrigine) override;
  int64_t Size() override { return static_cast<int64_t>(FOctets.size()); }
  void SetSize(int64_t ATaille) override;
  void AjusterCapacite(int64_t ATaille) override;

  const std::vector<uint8_t>& Octets() const { return FOctets; }
  std::vector<uint8_t>& Octets() { return FOctets; }
  const uint8_t* Memory() const { return FOctets.data(); }
  // Inline forms of Write and Read for a caller that holds this very class and moves many small
  // values (a formatter writing one field at a time): no call through the virtual table.
  void EcrireEnLigne(const void* ATampon, size_t ANombre) {
    if (static_cast<size_t>(FPosition) != FOctets.size()) {
      Write(ATampon, static_cast<int64_t>(ANombre));
      return;
    }
    const auto* octets = static_cast<const uint8_t*>(ATampon);
    FOctets.insert(FOctets.end(), octets, octets + ANombre);
    FPosition += static_cast<int64_t>(ANombre);
  }
  // The next ANombre bytes, the position moved past them; null, the position unmoved, when fewer
  // are left.
  const uint8_t* Prendre(size_t ANombre) {
    if (FOctets.size() < static_cast<size_t>(FPosition) || FOctets.size() - static_cast<size_t>(FPosition) < ANombre)
      return nullptr;
    const uint8_t* p = FOctets.data() + FPosition;
    FPosition += static_cast<int64_t>(ANombre);
    return p;
  }
  void Clear() {
    FOctets.clear();
    FPosition = 0;
  }

 private:
  std::vector<uint8_t> FOctets;
  int64_t FPosition = 0;
};

// The class library's stream messages.
#include "platform/rtl/ResourceString.h"
RESOURCESTRING(Classes_RS_SReadError, "Erreur de lecture du flux");
RESOURCESTRING(Classes_RS_SWriteError, "Erreur d'écriture dans le flux");

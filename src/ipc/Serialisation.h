#pragma once
// The formatter interface and the serialisation formats.
//
// A formatter writes and reads values on a stream; the reader performs exactly the writer's
// sequence of operations. A format (a class-level object, TypeClasseFormatSerialisation) chooses
// which of an object's serialisations is used.

#include <cstdint>
#include <string>
#include <vector>

#include "core/MetaInfo.h"
#include "ipc/I_ContexteSerialisation.h"
#include "ipc/InfoType.h"
#include "platform/rtl/Stream.h"

// The text encoding of the formatters. Strings are held as UTF-8 and every creator asks for UTF-8.
enum class TypeEncodage { UTF8 };

// Options of a generic value (one byte).
enum : uint8_t { ofParNom = 1, ofTolerant = 2 };
using TypeOptionsFormateur = uint8_t;

class TCustomFormatSerialisation;
using TypeClasseFormatSerialisation = const TCustomFormatSerialisation*;

class IFormatter;

// The generic write and read of any value whose type is described at run time.
class TMethodesParametreesFormateur {
 public:
  virtual ~TMethodesParametreesFormateur() = default;
  virtual void Write(const void* AValeur, TypeOptionsFormateur AOptions, const TInfoType* AType) = 0;
  virtual void Read(void* AValeur, TypeOptionsFormateur AOptions, const TInfoType* AType) = 0;

  template <class T>
  void Ecrire(const T& AValeur, TypeOptionsFormateur AOptions = 0) {
    Write(&AValeur, AOptions, InfoType<T>());
  }
  template <class T>
  void Lire(T& AValeur, TypeOptionsFormateur AOptions = 0) {
    Read(&AValeur, AOptions, InfoType<T>());
  }
};

class IFormatter : public virtual IInterface {
 public:
  VR_INTERFACE(IFormatter, "{C69B3581-A8CD-40B4-A22A-2E1B4DFB30B3}");
  virtual TStream* GetFlux() = 0;
  virtual TMethodesParametreesFormateur* GetMethodesParametrees() = 0;
  virtual TypeEncodage GetEncodage() = 0;
  virtual void SetEncodage(TypeEncodage AEncodage) = 0;
  virtual IPtr<IContexteSerialisation> GetContexte() = 0;
  virtual void SetContexte(const IPtr<IContexteSerialisation>& AContexte) = 0;
  virtual void EcrireBooleen(bool AValeur) = 0;
  virtual bool LireBooleen() = 0;
  virtual void EcrireInt8(int8_t AValeur) = 0;
  virtual int8_t LireInt8() = 0;
  virtual void EcrireInt16(int16_t AValeur) = 0;
  virtual int16_t LireInt16() = 0;
  virtual void EcrireInt32(int32_t AValeur) = 0;
  virtual int32_t LireInt32() = 0;
  virtual void EcrireInt64(int64_t AValeur) = 0;
  virtual int64_t LireInt64() = 0;
  virtual void EcrireEntier(int32_t AValeur) = 0;
  virtual int32_t LireEntier() = 0;
  virtual void EcrireUInt8(uint8_t AValeur) = 0;
  virtual uint8_t LireUInt8() = 0;
  virtual void EcrireUInt16(uint16_t AValeur) = 0;
  virtual uint16_t LireUInt16() = 0;
  virtual void EcrireUInt32(uint32_t AValeur) = 0;
  virtual uint32_t LireUInt32() = 0;
  virtual void EcrireUInt64(uint64_t AValeur) = 0;
  virtual uint64_t LireUInt64() = 0;
  virtual void EcrireCardinal(uint32_t AValeur) = 0;
  virtual uint32_t LireCardinal() = 0;
  virtual void EcrireSingle(float AValeur) = 0;
  virtual float LireSingle() = 0;
  virtual void EcrireDouble(double AValeur) = 0;
  virtual double LireDouble() = 0;
  // A date-time: days since 30 December 1899, the fraction being the time of day.
  virtual void EcrireDateHeure(double AValeur, bool AEstUtc) = 0;
  virtual double LireDateHeure(bool AEstUtc) = 0;
  virtual void EcrireCaractere(char16_t AValeur) = 0;
  virtual char16_t LireCaractere() = 0;
  virtual void EcrireChaine(const std::string& AValeur) = 0;
  virtual std::string LireChaine() = 0;
  virtual void EcrireClasse(TClasse AClasse) = 0;
  virtual TClasse LireClasse() = 0;
  virtual void EcrireGuid(const TGUID& AValeur) = 0;
  virtual TGUID LireGuid() = 0;
  virtual void EcrireOctets(const std::vector<uint8_t>& AValeur) = 0;
  virtual std::vector<uint8_t> LireOctets() = 0;
  virtual void EcrireTableauEntiers(const std::vector<int32_t>& AValeur) = 0;
  virtual std::vector<int32_t> LireTableauEntiers() = 0;
  virtual void EcrireTableauCardinaux(const std::vector<uint32_t>& AValeur) = 0;
  virtual std::vector<uint32_t> LireTableauCardinaux() = 0;
  virtual void EcrireTampon(const void* ATampon, int32_t ANombre) = 0;
  virtual void LireTampon(void* ATampon, int32_t ANombre) = 0;
  virtual void DebutEcritureElement(const std::string& ANom) = 0;
  virtual void DebutLectureElement(const std::string& ANom) = 0;
  virtual void FinEcritureElement() = 0;
  virtual void FinLectureElement() = 0;
  virtual void EcrireInterfaceMetaInfo(IInterface* AInterface, TypeClasseFormatSerialisation AFormat) = 0;
  virtual IPtr<IInterface> LireInterfaceMetaInfo(TypeClasseFormatSerialisation AFormat) = 0;
  // Objects given and returned as objects: the object's IInterface face, uncounted. What
  // LireObjet returns belongs to the caller (an exception to raise or free, an object to Liberer).
  virtual void EcrireObjet(IInterface* AObjet, TypeClasseFormatSerialisation AFormat) = 0;
  virtual IInterface* LireObjet(TypeClasseFormatSerialisation AFormat) = 0;
  virtual void AjusterCapacite(int32_t ANombre) = 0;
};

// A serialisation format. The formats are class-level objects, reached by their class's
// Format() (TFSTout::Format(), ...); the one in force is passed on to nested objects.
class TCustomFormatSerialisation {
 public:
  TCustomFormatSerialisation() = default;
  TCustomFormatSerialisation(const TCustomFormatSerialisation&) = delete;
  TCustomFormatSerialisation& operator=(const TCustomFormatSerialisation&) = delete;
  virtual ~TCustomFormatSerialisation() = default;

  // Writes the object behind AInterface in this format, AFormat being the format in force.
  virtual void SerialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                                   TypeClasseFormatSerialisation AFormat) const = 0;
  virtual void DeserialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                                     TypeClasseFormatSerialisation AFormat) const = 0;
  void SerialiserInterface(IInterface* AInterface, IFormatter* AFormateur) const {
    SerialiserInterface(AInterface, AFormateur, this);
  }
  void DeserialiserInterface(IInterface* AInterface, IFormatter* AFormateur) const {
    DeserialiserInterface(AInterface, AFormateur, this);
  }
  // Objects held as objects: nothing for an object that offers no interface.
  void Serialiser(IInterface* AObjet, IFormatter* AFormateur) const {
    if (AObjet) SerialiserInterface(AObjet, AFormateur);
  }
  void Deserialiser(IInterface* AObjet, IFormatter* AFormateur) const {
    if (AObjet) DeserialiserInterface(AObjet, AFormateur);
  }
  virtual const char* Nom() const = 0;
};

#pragma once
// The serialisation procedures of the basic types and of cycle domains through the formatter
// interface: reading replaces the value with what the formatter reads, writing hands it over.

#include <cstdint>
#include <string>

#include "core/Domaine.h"
#include "ipc/Serialisation.h"

// The shape of a serialisation procedure: reading flag, value address, formatter.
using TProcSerialisation = void (*)(bool ALecture, void* AValeur, IFormatter* AFormateur);

class TBaseSerialiseur {
 public:
  TBaseSerialiseur() = delete;
  static void SerialiserBool(bool ALecture, void* AValeur, IFormatter* AFormateur);
  static void SerialiserChar(bool ALecture, void* AValeur, IFormatter* AFormateur);  // char16_t
  static void SerialiserInteger(bool ALecture, void* AValeur, IFormatter* AFormateur);
  static void SerialiserWord(bool ALecture, void* AValeur, IFormatter* AFormateur);
  static void SerialiserCardinal(bool ALecture, void* AValeur, IFormatter* AFormateur);
  static void SerialiserDouble(bool ALecture, void* AValeur, IFormatter* AFormateur);
  static void SerialiserTDateTime(bool ALecture, void* AValeur, IFormatter* AFormateur);  // local time
  static void SerialiserString(bool ALecture, void* AValeur, IFormatter* AFormateur);     // std::string
};

// The first word, then the other three only for an extended domain.
void SerialiserTypeDomaine(const TypeDomaine& ADomaine, IFormatter* AFormateur);
// Reads one word; three more when its bit 0 is set, else the other words become 0.
void DeserialiserTypeDomaine(TypeDomaine& ADomaine, IFormatter* AFormateur);
// Mode 0 writes, mode 1 reads, other modes do nothing.
void SerialiserDomaine(int AMode, TypeDomaine& ADomaine, IFormatter* AFormateur);

class TSerializerDomaine {
 public:
  static void (*GetSerialiseur())(int, TypeDomaine&, IFormatter*) { return &SerialiserDomaine; }
};

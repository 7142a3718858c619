/*
 * Pairs the interface an object implements to save itself in full with the format that calls it.
 * The format is also the base on which more specific formats fall back.
 */
#pragma once
// The default, complete serialisation format: objects that implement IFSTout write all they hold.

#include "ipc/Serialisation.h"

class IFSTout : public virtual IInterface {
 public:
  VR_INTERFACE(IFSTout, "{F6766612-2D48-4121-A057-46E58AF0585A}");
  // AFormat is the format asked for by the caller, which may be one derived from TFSTout.
  virtual void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

class TFSTout : public TCustomFormatSerialisation {
 public:
  // Gives a pointer to one shared constant object, which callers must not free.
  static TypeClasseFormatSerialisation Format();
  using TCustomFormatSerialisation::DeserialiserInterface;
  using TCustomFormatSerialisation::SerialiserInterface;
  void SerialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                           TypeClasseFormatSerialisation AFormat) const override;
  void DeserialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                             TypeClasseFormatSerialisation AFormat) const override;
  const char* Nom() const override { return "TFSTout"; }
};

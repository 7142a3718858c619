/*
 * Declares two interfaces that objects implement and two formats that look for them. The formats
 * form a chain by inheritance, from the sub-parameter format through the V1 format to TFSTout, and
 * each one overrides both directions so that it can fall back to its base.
 */
#pragma once
// The format of the update-service channel (V1) and its sub-format for the element
// descriptions of arrays. Objects without their own V1 form are written as by TFSTout.

#include "ipc/FSTout.h"

// The two methods are a pair: DeserialiserV1 has to consume what SerialiserV1 wrote, in the same
// order.
class IFSSerialisationGeneriqueV1 : public virtual IInterface {
 public:
  VR_INTERFACE(IFSSerialisationGeneriqueV1, "{A6E66493-A0F3-40A1-B608-D3DE6A9E895D}");
  virtual void SerialiserV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

// Separate from IFSSerialisationGeneriqueV1 and not derived from it, so an object may implement
// either one or both, with a different layout in each.
class IFSSerialisationGeneriqueV1SousParametre : public virtual IInterface {
 public:
  VR_INTERFACE(IFSSerialisationGeneriqueV1SousParametre, "{F18F7CF8-43DF-40B9-A7EB-CBDA817A9AE6}");
  virtual void SerialiserV1SousParametre(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserV1SousParametre(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

class TFSSerialisationGeneriqueV1 : public TFSTout {
 public:
  // Static, so the class named in the call decides the format: TFSTout::Format() called in its
  // place would skip the V1 forms.
  static TypeClasseFormatSerialisation Format();
  using TCustomFormatSerialisation::DeserialiserInterface;
  using TCustomFormatSerialisation::SerialiserInterface;
  void SerialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                           TypeClasseFormatSerialisation AFormat) const override;
  void DeserialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                             TypeClasseFormatSerialisation AFormat) const override;
  const char* Nom() const override { return "TFSSerialisationGeneriqueV1"; }
};

class TFSSerialisationGeneriqueV1SousParametre : public TFSSerialisationGeneriqueV1 {
 public:
  // Hides the inherited Format(); without it the call would compile and return the plain V1
  // format.
  static TypeClasseFormatSerialisation Format();
  using TCustomFormatSerialisation::DeserialiserInterface;
  using TCustomFormatSerialisation::SerialiserInterface;
  void SerialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                           TypeClasseFormatSerialisation AFormat) const override;
  void DeserialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                             TypeClasseFormatSerialisation AFormat) const override;
  const char* Nom() const override { return "TFSSerialisationGeneriqueV1SousParametre"; }
};

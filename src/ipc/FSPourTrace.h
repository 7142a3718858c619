#pragma once
// The format of readable dumps: objects that implement IFSPourTrace write their trace; the others
// are written as by TFSTout. Nothing is read in this format.

#include "ipc/FSTout.h"

class IFSPourTrace : public virtual IInterface {
 public:
  VR_INTERFACE(IFSPourTrace, "{D4A6F564-CD4E-408B-98B6-96CCB6025934}");
  virtual void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

class TFSPourTrace : public TFSTout {
 public:
  static TypeClasseFormatSerialisation Format();
  using TCustomFormatSerialisation::DeserialiserInterface;
  using TCustomFormatSerialisation::SerialiserInterface;
  void SerialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                           TypeClasseFormatSerialisation AFormat) const override;
  void DeserialiserInterface(IInterface*, IFormatter*, TypeClasseFormatSerialisation) const override {}
  const char* Nom() const override { return "TFSPourTrace"; }
};

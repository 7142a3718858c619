/*
 * Picks, for each object, the most specific V1 form it offers. The sub-parameter format asks for
 * its own interface first, then falls back to TFSSerialisationGeneriqueV1, which in turn falls
 * back to TFSTout. Reading goes down the same chain as writing, so an object must offer the same
 * interfaces on both sides, or it will read data laid out by another form.
 */
#include "ipc/FSSerialisationGeneriqueV1.h"

#include "core/ListeMetaInfo.h"

namespace {
// The comma expression makes the constant true whatever happens in its left part; what counts is
// that its initialisation hands over the lambda, which ties both interface names to their
// identifiers.
const bool GRecense = (TSingletonMetaInfo::DeclarerAuDemarrage([] {
                          TSingletonMetaInfo::GetMetaInfo(IFSSerialisationGeneriqueV1::IID,
                                                          "IFSSerialisationGeneriqueV1");
                          TSingletonMetaInfo::GetMetaInfo(IFSSerialisationGeneriqueV1SousParametre::IID,
                                                          "IFSSerialisationGeneriqueV1SousParametre");
                        }),
                        true);
}

TypeClasseFormatSerialisation TFSSerialisationGeneriqueV1::Format() {
  static const TFSSerialisationGeneriqueV1 f;
  (void)GRecense;
  return &f;
}

void TFSSerialisationGeneriqueV1::SerialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                                                      TypeClasseFormatSerialisation AFormat) const {
  IPtr<IFSSerialisationGeneriqueV1> o;
  if (Supports<IFSSerialisationGeneriqueV1>(AInterface, o))
    o->SerialiserV1(AFormateur, AFormat);
  else
    TFSTout::SerialiserInterface(AInterface, AFormateur, AFormat);
}

void TFSSerialisationGeneriqueV1::DeserialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                                                        TypeClasseFormatSerialisation AFormat) const {
  IPtr<IFSSerialisationGeneriqueV1> o;
  // This test must mirror the one in SerialiserInterface; changing one alone would make the two
  // directions use different forms.
  if (Supports<IFSSerialisationGeneriqueV1>(AInterface, o))
    o->DeserialiserV1(AFormateur, AFormat);
  else
    TFSTout::DeserialiserInterface(AInterface, AFormateur, AFormat);
}

TypeClasseFormatSerialisation TFSSerialisationGeneriqueV1SousParametre::Format() {
  static const TFSSerialisationGeneriqueV1SousParametre f;
  (void)GRecense;
  return &f;
}

// The fallback is a qualified call on the base class, but AFormat is passed on as received. An
// object with only the plain V1 interface therefore runs SerialiserV1 and still sees the format
// its caller gave.
void TFSSerialisationGeneriqueV1SousParametre::SerialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                                                                   TypeClasseFormatSerialisation AFormat) const {
  IPtr<IFSSerialisationGeneriqueV1SousParametre> o;
  if (Supports<IFSSerialisationGeneriqueV1SousParametre>(AInterface, o))
    o->SerialiserV1SousParametre(AFormateur, AFormat);
  else
    TFSSerialisationGeneriqueV1::SerialiserInterface(AInterface, AFormateur, AFormat);
}

void TFSSerialisationGeneriqueV1SousParametre::DeserialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                                                                     TypeClasseFormatSerialisation AFormat) const {
  IPtr<IFSSerialisationGeneriqueV1SousParametre> o;
  if (Supports<IFSSerialisationGeneriqueV1SousParametre>(AInterface, o))
    o->DeserialiserV1SousParametre(AFormateur, AFormat);
  else
    TFSSerialisationGeneriqueV1::DeserialiserInterface(AInterface, AFormateur, AFormat);
}

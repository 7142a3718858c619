/*
 * Passes the formatter to an object's own IFSTout methods and holds no state. It is the last step
 * for the formats derived from it, so what happens here to an object without the interface happens
 * there too.
 */
#include "ipc/FSTout.h"

#include "core/ListeMetaInfo.h"

namespace {
const bool GRecense =
    (TSingletonMetaInfo::DeclarerAuDemarrage([] { TSingletonMetaInfo::GetMetaInfo(IFSTout::IID, "IFSTout"); }), true);
}

TypeClasseFormatSerialisation TFSTout::Format() {
  static const TFSTout f;
  (void)GRecense;
  return &f;
}

void TFSTout::SerialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                                  TypeClasseFormatSerialisation AFormat) const {
  IPtr<IFSTout> o;
  // An object without IFSTout writes nothing and raises no error.
  if (Supports<IFSTout>(AInterface, o)) o->Serialiser(AFormateur, AFormat);
}

void TFSTout::DeserialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                                    TypeClasseFormatSerialisation AFormat) const {
  IPtr<IFSTout> o;
  if (Supports<IFSTout>(AInterface, o)) o->Deserialiser(AFormateur, AFormat);
}

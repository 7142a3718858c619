/*
 * Writes one object to a dump, choosing on each call between the object's own trace form and the
 * TFSTout form, so objects of both kinds can stand in the same dump.
 */
#include "ipc/FSPourTrace.h"

#include "core/ListeMetaInfo.h"

namespace {
const bool GRecense = (TSingletonMetaInfo::DeclarerAuDemarrage([] {
                          TSingletonMetaInfo::GetMetaInfo(IFSPourTrace::IID, "IFSPourTrace");
                        }),
                        true);
}

TypeClasseFormatSerialisation TFSPourTrace::Format() {
  // Built on the first call and kept until the program ends, so the returned address stays valid
  // for callers.
  static const TFSPourTrace f;
  (void)GRecense;
  return &f;
}

void TFSPourTrace::SerialiserInterface(IInterface* AInterface, IFormatter* AFormateur,
                                       TypeClasseFormatSerialisation AFormat) const {
  IPtr<IFSPourTrace> o;
  if (Supports<IFSPourTrace>(AInterface, o))
    o->SerialiserPourTrace(AFormateur, AFormat);
  else
    TFSTout::SerialiserInterface(AInterface, AFormateur, AFormat);
}

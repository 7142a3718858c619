// The binary formatter and its object envelopes, as read from another process: objects (results,
// exceptions, proxies), exceptions alone, and the counted and typed values; and the same envelopes
// in the XML formatter's form.
#include "Fuzz.h"
#include "ipc/BinaryFormatter.h"
#include "ipc/ContexteSerialisation.h"
#include "ipc/ExceptionSerialisable.h"
#include "ipc/FSTout.h"
#include "ipc/FormateurXml.h"
#include "ipc/Resultat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const auto octets = fuzz::Octets(ADonnees, ATaille);
  fuzz::Essayer([&] {
    TMemoryStream flux(octets);
    TBinaryFormatter f(TypeEncodage::UTF8, &flux, false);
    f.SetContexte(CreerInterface<IContexteSerialisation, TContexteSerialisation>());
    IPtr<IInterface> o = f.LireInterfaceMetaInfo(TFSTout::Format());
    IPtr<IResultat> r;
    if (Supports<IResultat>(o, r)) r->GetTousLesSousResultats();
  });
  fuzz::Essayer([&] { DeserialiserException(octets); });
  fuzz::Essayer([&] {
    TMemoryStream flux(octets);
    TBinaryFormatter f(TypeEncodage::UTF8, &flux, false);
    f.LireChaine();
    f.LireOctets();
    f.LireTableauEntiers();
    f.LireTableauCardinaux();
    f.LireGuid();
    TMemoryStream copie;
    f.LireFlux(copie);
  });
  fuzz::Essayer([&] {
    TMemoryStream flux(octets);
    TFormateurXml f(&flux, false);
    f.LireInterfaceMetaInfo(TFSTout::Format());
  });
  fuzz::Essayer([&] {
    TMemoryStream flux(octets);
    TFormateurXml f(&flux, false);
    f.DebutLectureElement("R");
    f.LireChaine();
    f.LireDateHeure(true);
    f.FinLectureElement();
  });
  return 0;
}

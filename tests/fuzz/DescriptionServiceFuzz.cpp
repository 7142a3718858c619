// Service descriptions as another process sends them: the current form and the version-1 form of
// a service's methods and parameters, read through the generic serialisation.
#include "Fuzz.h"
#include "ipc/BinaryFormatter.h"
#include "ipc/ContexteSerialisation.h"
#include "ipc/FSSerialisationGeneriqueV1.h"
#include "ipc/FSTout.h"
#include "ipc/SerialisationGenerique.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const auto octets = fuzz::Octets(ADonnees, ATaille);
  for (TypeClasseFormatSerialisation format : {TFSTout::Format(), TFSSerialisationGeneriqueV1::Format()}) {
    fuzz::Essayer([&] {
      TMemoryStream flux(octets);
      TBinaryFormatter f(TypeEncodage::UTF8, &flux, false);
      f.SetContexte(CreerInterface<IContexteSerialisation, TContexteSerialisation>());
      IPtr<IInfoServiceInvocable> info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocable>(0u);
      format->DeserialiserInterface(info.get(), &f, format);
      info->SansParametreSortant(true);
    });
  }
  return 0;
}

// Channel frames as they arrive from a pipe: the record frames (17), the request and response
// frames (3) and the protected payloads (compressed, encrypted) they carry.
#include "Fuzz.h"
#include "ipc/Chiffreur.h"
#include "ipc/TramesCanal.h"

namespace {
struct TChiffreurs {
  IPtr<IChiffreur> Initial, Negocie;
  TChiffreurs() {
    CreerChiffreurAes(Initial, TOctets(32, 0x11), {});
    CreerChiffreurDepuisDonnees(Negocie, TOctets{'k'});
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  static TChiffreurs chiffreurs;
  const TypeChiffreursCanal avec{chiffreurs.Initial.get(), chiffreurs.Negocie.get()};
  const TypeChiffreursCanal sansNegocie{chiffreurs.Initial.get(), nullptr};
  const auto octets = fuzz::Octets(ADonnees, ATaille);
  fuzz::Essayer([&] { LireTrame17(octets, avec); });
  fuzz::Essayer([&] { LireTrame17(octets, sansNegocie); });
  fuzz::Essayer([&] { LireTrame3(octets, avec); });
  fuzz::Essayer([&] { Decompresser(octets); });
  if (ATaille >= 4) {
    // The first four bytes as the frame's flags, the rest as the payload.
    const uint32_t options = LireEntier32(ADonnees);
    fuzz::Essayer([&] { DeprotegerCharge(ADonnees + 4, ATaille - 4, options, avec); });
  }
  return 0;
}

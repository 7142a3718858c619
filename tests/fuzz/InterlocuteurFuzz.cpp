// The payloads a peer receives from a channel: route declarations and withdrawals, requests to
// its services (the proxy-management service answers every new connection), responses and the
// channel's key and closing messages. The first four bytes are the message's flags.
#include "Fuzz.h"
#include "ipc/I_Interlocuteur.h"
#include "ipc/Interlocuteur.h"

namespace {
// The channel the messages come from: it swallows the answers.
class TCanalMuet : public TObjetInterfacable, public IIntermediaire {
 public:
  TCanalMuet() : TObjetInterfacable(true) {}
  IPtr<IRefJsonObject> GetInfoProtection() override { return nullptr; }
  void TransmettreMessage(const IPtr<IIntermediaire>&, const TGUID&, const TGUID&, int32_t, uint32_t,
                          const TOctets&) override {}
};

constexpr uint32_t OptionsEssayees =
    OptDeclarationRoutes | OptRetraitRoutes | OptRequete | OptReponse | OptNotification | OptChiffrementInitial |
    OptCompresse | OptSansDonneesAnnexes | OptSansReponse | OptDonneesChiffrement | OptFermetureCanal;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  if (ATaille < 4) return 0;
  const uint32_t options = (uint32_t(ADonnees[0]) | uint32_t(ADonnees[1]) << 8 | uint32_t(ADonnees[2]) << 16 |
                            uint32_t(ADonnees[3]) << 24) & OptionsEssayees;
  const TOctets charge(ADonnees + 4, ADonnees + ATaille);
  IPtr<IInterlocuteur> pair = TInterlocuteur::Creer(1);
  IPtr<IIntermediaire> canal = CreerInterface<IIntermediaire, TCanalMuet>();
  fuzz::Essayer([&] {
    pair->TransmettreMessage(canal, TGUID::Litteral("{0A1B2C3D-0000-4000-8000-000000000001}"), pair->GetIdentifiant(), 1,
                             options, charge);
  });
  pair->SetActif(false);
  return 0;
}

// Round trips of a small remote call over the pipe's socket (a server-side peer and a client
// peer in this process, on the main thread's wait), and the throughput of channel frames of
// 64 KB, compressed and not.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "core/AttenteApplication.h"
#include "core/ServiceTremalin.h"
#include "ipc/Chiffreur.h"
#include "ipc/InterlocuteurServiceCommunication.h"
#include "ipc/InvocateurInterlocuteur.h"
#include "ipc/PointDAttacheTubesNommes.h"
#include "ipc/TramesCanal.h"
#include "platform/ipc/TubeNomme.h"
#include "serveurinterlocuteur/ServeurInterlocuteur.h"

namespace {

// The method list from which the macro below declares the interface: result type, name, then
// direction, type and name of each parameter. TServiceBanc::Ajouter overrides the method declared
// here, so the two signatures change together.
#define IServiceBanc_METHODES(M) M(int32_t, Ajouter, (in, int32_t, A), (in, int32_t, B))
VR_INTERFACE_INVOCABLE(IServiceBanc, IInterface, "{B3A0D5E7-61C2-4F98-8E4A-2C7D9F1B0E35}", IServiceBanc_METHODES);

class TServiceBanc : public TServiceInvocable, public virtual IServiceBanc {
 public:
  using TServiceInvocable::TServiceInvocable;
  int32_t Ajouter(int32_t A, int32_t B) override { return A + B; }

 protected:
  // AllerRetour builds the client's proxy from the same interface description and arguments.
  void CreerProxy() override {
    RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<IServiceBanc>(OptChiffrementInitial), 0xFFFFFFFFu, false));
  }
};

// Ends a wait once the function answers true, or at shutdown whatever it answers; the end of a
// wait alone therefore does not prove the condition.
class TConditionFonction : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  explicit TConditionFonction(std::function<bool()> F) : TObjetInterfacable(true), FF(std::move(F)) {}
  bool EstTerminee(bool AArret, bool) override { return AArret || FF(); }
  std::function<bool()> FF;
};

// Server and client share one thread and one event loop. The inner block destroys them, with the
// wait object, before the loop is withdrawn.
void AllerRetour(benchmark::State& AEtat) {
  TBoucleEvenements boucle;
  DefinirBoucleEvenementsPrincipale(&boucle);
  {
    IPtr<TAttenteApplication> attenteObjet = CreerInterface<TAttenteApplication>(&boucle);
    IPtr<IAttente> attente(attenteObjet.get());
    // The process id keeps two simultaneous runs off the same pipe name.
    std::string nom = "\\\\.\\pipe\\Tremalin\\Banc\\b" + std::to_string(getpid());
    TServeurInterlocuteur serveur(attente, nom, 3);
    serveur.Publier<TServiceBanc>();
    serveur.Demarrer();
    auto fabrique = CreerInterface<IFabriqueInvocateursInterlocuteurs, TFabriqueInvocateursInterlocuteurs>(32u, attente);
    auto connecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurClientTubeNomme>(
        attente, nom, IPtr<IInterface>(static_cast<IInterface*>(fabrique.get())), 3, GENERIC_READ | GENERIC_WRITE,
        PIPE_READMODE_MESSAGE);
    IPtr<IInterlocuteur> client = TInterlocuteurServiceCommunication::Creer(0, connecteur);
    client->ActiverConnecteur(true);
    // The list of connected peers must have an entry before front() is called on it below.
    attente->Attendre(CreerInterface<IConditionFinDAttente, TConditionFonction>(
                          [&] { return !client->GetInterlocuteursConnectes().empty(); }),
                      50);
    IPtr<IInterlocuteur> image = client->GetInterlocuteursConnectes().front();
    auto proxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<IServiceBanc>(OptChiffrementInitial), 0xFFFFFFFFu, false);
    IPtr<IInvocateurService> invocateur;
    // The invoker is obtained from the connected peer, then given to the proxy, which needs it
    // before the first call.
    image->GetFournisseurServices()->CreerInvocateur(invocateur, image, image->GetIdInterlocuteurOrig(), 0, 0);
    proxy->SetInvocateur(invocateur);
    IPtr<IServiceBanc> distant;
    Supports<IServiceBanc>(proxy, distant);
    int32_t i = 0;
    // One iteration is one remote call; connecting stays outside the measurement.
    for (auto _ : AEtat) benchmark::DoNotOptimize(distant->Ajouter(i++, 1));
    AEtat.SetItemsProcessed(AEtat.iterations());
    // The proxy's references go before the client is finalised.
    distant.reset();
    proxy.reset();
    client->Finaliser();
  }
  // The loop is a local variable: the global pointer must not outlive it.
  DefinirBoucleEvenementsPrincipale(nullptr);
  TServicesApplication::Finaliser();
}
BENCHMARK(AllerRetour)->Unit(benchmark::kMicrosecond);

void Trames64Ko(benchmark::State& AEtat) {
  IPtr<IChiffreur> initial;
  CreerChiffreurAes(initial, CleChiffrementInitialeCanal(), {});
  // Holds a bare pointer, so initial must live as long as this structure.
  TypeChiffreursCanal chiffreurs{initial.get(), nullptr};
  TOctets charge(65536);
  // A regular, repeatable content: the shift alters the pattern every 128 bytes, so byte 0 is 0x00
  // and byte 128 is 0x80 ^ 1 = 0x81. Both variants get the same bytes.
  for (size_t k = 0; k < charge.size(); ++k) charge[k] = static_cast<uint8_t>((k * 31) ^ (k >> 7));
  uint32_t options = OptRequete | OptChiffrementInitial | (AEtat.range(0) ? OptCompresse : 0u);
  TypeMessageCanal m{TGUID::Nouveau(), TGUID::Nouveau(), 1, options, charge};
  for (auto _ : AEtat) {
    // Each iteration both builds and reads back a frame of one record.
    TOctets trame = ConstruireTrame17({ConstruireEnregistrement17(m, chiffreurs)});
    auto lus = LireTrame17(trame, chiffreurs);
    benchmark::DoNotOptimize(lus);
  }
  // Counts the payload once, before compression, so the two variants' rates compare directly.
  AEtat.SetBytesProcessed(int64_t(AEtat.iterations()) * int64_t(charge.size()));
  AEtat.SetLabel(AEtat.range(0) ? "compresse" : "non compresse");
}
BENCHMARK(Trames64Ko)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

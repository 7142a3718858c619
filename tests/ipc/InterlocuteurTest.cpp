#include "ipc/Interlocuteur.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "BoucleTest.h"
#include "ipc/InterlocuteurServiceCommunication.h"
#include "ipc/InvocateurInterlocuteur.h"
#include "ipc/PointDAttacheTubesNommes.h"
#include "platform/ipc/TubeNomme.h"
#include "serveurinterlocuteur/ServeurInterlocuteur.h"

namespace {

#define IServiceDistant_METHODES(M)                                  \
  M(int32_t, Ajouter, (in, int32_t, A), (in, int32_t, B))            \
  M(void, Echouer, (const, std::string, AMessage))                   \
  M(std::string, Saluer, (const, std::string, ANom))
VR_INTERFACE_INVOCABLE(IServiceDistant, IInterface, "{8B5E0F17-3C42-4A96-B1D8-2E7F6A9C0D53}", IServiceDistant_METHODES);

class TServiceDistant : public TServiceInvocable, public virtual IServiceDistant {
 public:
  TServiceDistant(TListeProxiesServicesInvocables* AListe, uint32_t AAutorisations = 0)
      : TServiceInvocable(AListe), FAutorisations(AAutorisations) {}
  int32_t Ajouter(int32_t A, int32_t B) override { return A + B; }
  void Echouer(const std::string& AMessage) override { throw EExceptionSerialisableAvecTitre(AMessage, "Titre"); }
  std::string Saluer(const std::string& ANom) override { return "Bonjour " + ANom; }

 protected:
  void CreerProxy() override {
    RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<IServiceDistant>(FAutorisations), 0xFFFFFFFFu, false));
  }

 private:
  uint32_t FAutorisations;
};

std::string NomTubeUnique() {
  static int n = 0;
  return "\\\\.\\pipe\\Tremalin\\Test\\i" + std::to_string(getpid()) + "_" + std::to_string(++n);
}

class InterlocuteurTest : public BoucleTest {
 protected:
  void TearDown() override {
    if (FClient) FClient->Finaliser();
    FClient.reset();
    FServeur.reset();
    BoucleTest::TearDown();
  }
  IPtr<IInterlocuteur> Client(const IPtr<IConnecteurServiceCommunication>& AConnecteur) {
    FClient = TInterlocuteurServiceCommunication::Creer(0, AConnecteur);
    return FClient;
  }
  IPtr<IConnecteurServiceCommunication> ConnecteurPaire(THandle AExtremite, uint32_t AVersion) {
    auto point = MakeInterfaced<TPointDAttacheExtremiteTube>(AExtremite, "client");
    return CreerInterface<IConnecteurServiceCommunication, TConnecteurPointDAttache>(
        Attente(), IPtr<IPointDAttacheCanauxCommunication>(point.get()), Fabrique(), AVersion);
  }
  IPtr<IInterface> Fabrique() {
    auto f = CreerInterface<IFabriqueInvocateursInterlocuteurs, TFabriqueInvocateursInterlocuteurs>(32u, Attente());
    return IPtr<IInterface>(static_cast<IInterface*>(f.get()));
  }
  // The image of the server's peer, once the routes have been exchanged.
  IPtr<IInterlocuteur> AttendreImage() {
    EXPECT_TRUE(AttendreQue([&] { return !FClient->GetInterlocuteursConnectes().empty(); }));
    auto c = FClient->GetInterlocuteursConnectes();
    return c.empty() ? nullptr : c.front();
  }
  template <class I>
  IPtr<I> ServiceDistant(const IPtr<IInterlocuteur>& AImage) {
    AImage->RecupererServices(nullptr);
    IPtr<I> s;
    EXPECT_TRUE(AImage->GetListeProxies().TryGetService(s));
    return s;
  }

  IPtr<IInterlocuteur> FClient;
  std::unique_ptr<TServeurInterlocuteur> FServeur;
};

}  // namespace

TEST_F(InterlocuteurTest, AppelCompletSurUnePaireDeSocketsEnVersion17) {
  THandle a, b;
  ASSERT_EQ(CreerPaireTubes(a, b), 0u);
  FServeur = std::make_unique<TServeurInterlocuteur>(Attente(), b, 17);
  FServeur->Publier<TServiceDistant>(OptChiffrementInitial);
  FServeur->Demarrer();
  Client(ConnecteurPaire(a, 17))->ActiverConnecteur(true);
  IPtr<IInterlocuteur> image = AttendreImage();
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->EstImage());
  EXPECT_EQ(image->GetIdInterlocuteurOrig(), FServeur->Interlocuteur()->GetIdentifiant());
  auto distant = ServiceDistant<IServiceDistant>(image);
  ASSERT_TRUE(distant);
  EXPECT_EQ(distant->Ajouter(2, 3), 5);
  EXPECT_EQ(distant->Saluer("Ada"), "Bonjour Ada");
  try {
    distant->Echouer("refusé");
    ADD_FAILURE();
  } catch (const EExceptionSerialisableAvecTitre& e) {
    EXPECT_EQ(e.Message(), "refusé");
    EXPECT_EQ(e.Titre(), "Titre");
  }
}

TEST_F(InterlocuteurTest, AppelCompletSurLeVraiCheminDuTubeEnVersion3) {
  std::string nom = NomTubeUnique();
  FServeur = std::make_unique<TServeurInterlocuteur>(Attente(), nom, 3);
  FServeur->Publier<TServiceDistant>(OptChiffrementInitial);
  FServeur->Demarrer();
  auto connecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurClientTubeNomme>(
      Attente(), nom, Fabrique(), 3, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE);
  Client(connecteur)->ActiverConnecteur(true);
  IPtr<IInterlocuteur> image = AttendreImage();
  ASSERT_TRUE(image);
  // Version 3 carries no addresses: the channel stands for the server with an identifier of its own.
  auto proxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
      TInfoServiceInvocableAuto::Creer<IServiceDistant>(OptChiffrementInitial), 0xFFFFFFFFu, false);
  IPtr<IInvocateurService> invocateur;
  image->GetFournisseurServices()->CreerInvocateur(invocateur, image, image->GetIdInterlocuteurOrig(), 0, 0);
  proxy->SetInvocateur(invocateur);
  IPtr<IServiceDistant> distant;
  ASSERT_TRUE(Supports<IServiceDistant>(proxy, distant));
  EXPECT_EQ(distant->Ajouter(40, 2), 42);
  EXPECT_EQ(distant->Saluer("v3"), "Bonjour v3");
}

TEST_F(InterlocuteurTest, SansChiffrementNegocieUnServiceOrdinaireEstRefusePuisAccepteApresLaNegociation) {
  THandle a, b;
  ASSERT_EQ(CreerPaireTubes(a, b), 0u);
  FServeur = std::make_unique<TServeurInterlocuteur>(Attente(), b, 17);
  FServeur->Publier<TServiceDistant>();
  FServeur->Demarrer();
  Client(ConnecteurPaire(a, 17))->ActiverConnecteur(true);
  IPtr<IInterlocuteur> image = AttendreImage();
  ASSERT_TRUE(image);
  auto distant = ServiceDistant<IServiceDistant>(image);
  ASSERT_TRUE(distant);
  try {
    distant->Ajouter(1, 1);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Clé de chiffrement non définie.");
  }
  // Key material given to the channel next to each peer.
  TOctets cle{'s', 'e', 'c', 'r', 'e', 't'};
  FClient->TraiterDonneesChiffrement(FClient->GetIdentifiant(), image->GetIdInterlocuteurOrig(), FClient->GetIdentifiant(), cle);
  auto cote = FServeur->Interlocuteur()->GetInterlocuteursConnectes();
  ASSERT_FALSE(cote.empty());
  FServeur->Interlocuteur()->TraiterDonneesChiffrement(FServeur->Interlocuteur()->GetIdentifiant(),
                                                       cote.front()->GetIdInterlocuteurOrig(),
                                                       FServeur->Interlocuteur()->GetIdentifiant(), cle);
  EXPECT_EQ(distant->Ajouter(20, 22), 42);
}

/*
 * Connects a client peer and a server peer in the same process, over a socket pair or a named
 * pipe, and checks what crosses between them: calls, exceptions, callbacks, notifications,
 * refusals and teardown. Services are published on the server before it starts; then the client's
 * connector is activated and the test waits for the image that stands for the server on the client
 * side. Calls go through a proxy, either imported from that image or built from a service
 * description and given an invoker. The fixture owns both peers and shares them with its helpers.
 * Both ends are created with the same version number.
 */
#include "ipc/Interlocuteur.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "ipc/AbonneInterlocuteurNeutre.h"
#include "BoucleTest.h"
#include "ipc/InterlocuteurServiceCommunication.h"
#include "ipc/InvocateurInterlocuteur.h"
#include "ipc/PointDAttacheTubesNommes.h"
#include "ipc/FabriqueProgression.h"
#include "ipc/SerialisateurParametreCallback.h"
#include "platform/ipc/TubeNomme.h"
#include "serveurinterlocuteur/ServeurInterlocuteur.h"
#include "VerificationsTest.h"

namespace {

// Each entry gives the return type, the method name, then one tuple per parameter: passing mode,
// type, name. A (const, std::string, X) tuple matches a const std::string& in the implementing
// class.
#define IServiceDistant_METHODES(M)                                  \
  M(int32_t, Ajouter, (in, int32_t, A), (in, int32_t, B))            \
  M(void, Echouer, (const, std::string, AMessage))                   \
  M(std::string, Saluer, (const, std::string, ANom))
VR_INTERFACE_INVOCABLE(IServiceDistant, IInterface, "{8B5E0F17-3C42-4A96-B1D8-2E7F6A9C0D53}", IServiceDistant_METHODES);

// Covers three outcomes of a remote call: a plain value, an exception and a string built from the
// argument.
class TServiceDistant : public TServiceInvocable, public virtual IServiceDistant {
 public:
  // With the default of 0 the service is described without OptChiffrementInitial, and calls to it
  // are refused until both peers hold a key.
  TServiceDistant(TListeProxiesServicesInvocables* AListe, uint32_t AAutorisations = 0)
      : TServiceInvocable(AListe), FAutorisations(AAutorisations) {}
  int32_t Ajouter(int32_t A, int32_t B) override { return A + B; }
  // The title travels as well as the message, so the caller can check that both fields survive the
  // trip.
  void Echouer(const std::string& AMessage) override { throw EExceptionSerialisableAvecTitre(AMessage, "Titre"); }
  std::string Saluer(const std::string& ANom) override { return "Bonjour " + ANom; }

 protected:
  void CreerProxy() override {
    // The options given to the constructor take effect here, in the description that the proxy
    // carries.
    RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<IServiceDistant>(FAutorisations), 0xFFFFFFFFu, false));
  }

 private:
  uint32_t FAutorisations;
};

// The process id separates test runs going on at the same time, and the counter separates calls
// within one run: in process 4321 the first two names end in i4321_1 and i4321_2. The counter has
// no lock, so call this from one thread.
std::string NomTubeUnique() {
  static int n = 0;
  return "\\\\.\\pipe\\Tremalin\\Test\\i" + std::to_string(getpid()) + "_" + std::to_string(++n);
}

class InterlocuteurTest : public BoucleTest {
 protected:
  // The client is finalised and released before the server, and the base fixture goes last. The
  // null check matters because some tests finalise and reset the client themselves.
  void TearDown() override {
    if (FClient) FClient->Finaliser();
    FClient.reset();
    FServeur.reset();
    BoucleTest::TearDown();
  }
  // Keeps the client in FClient so that the waiting helpers and TearDown can reach it, and returns
  // it so the caller can chain ActiverConnecteur. A second call would replace the first client
  // without finalising it.
  IPtr<IInterlocuteur> Client(const IPtr<IConnecteurServiceCommunication>& AConnecteur) {
    FClient = TInterlocuteurServiceCommunication::Creer(0, AConnecteur);
    return FClient;
  }
  // Wraps the client's end of a socket pair as an attachment point. AVersion has to match the one
  // given to the server on the other end.
  IPtr<IConnecteurServiceCommunication> ConnecteurPaire(THandle AExtremite, uint32_t AVersion) {
    auto point = CreerInterface<TPointDAttacheExtremiteTube>(AExtremite, "client");
    return CreerInterface<IConnecteurServiceCommunication, TConnecteurPointDAttache>(
        Attente(), IPtr<IPointDAttacheCanauxCommunication>(point.get()), Fabrique(), AVersion);
  }
  IPtr<IInterface> Fabrique() {
    auto f = CreerInterface<IFabriqueInvocateursInterlocuteurs, TFabriqueInvocateursInterlocuteurs>(32u, Attente());
    return IPtr<IInterface>(static_cast<IInterface*>(f.get()));
  }
  // The image of the server's peer, once the routes have been exchanged.
  IPtr<IInterlocuteur> AttendreImage() {
    // EXPECT is used because ASSERT needs a function returning void. On a timeout the failure is
    // recorded and null is returned, so callers assert the image before using it.
    EXPECT_TRUE(AttendreQue([&] { return !FClient->GetInterlocuteursConnectes().empty(); }));
    auto c = FClient->GetInterlocuteursConnectes();
    return c.empty() ? nullptr : c.front();
  }
  template <class I>
  IPtr<I> ServiceDistant(const IPtr<IInterlocuteur>& AImage) {
    // The services must be fetched first: the lookup below searches the image's proxy list, which
    // this call fills. The null argument means no local subscribers are attached to the server's
    // notifications.
    AImage->RecupererServices(nullptr);
    IPtr<I> s;
    EXPECT_TRUE(AImage->GetListeProxies().TryGetService(s));
    return s;
  }

  // A server peer (not started yet) on one end of a socket pair; answers the client's end.
  THandle ServeurSurPaire(uint32_t AVersion) {
    // Both handles start with a defined value because the EXPECT below lets the function carry on
    // if the pair can't be created.
    THandle a = INVALID_HANDLE_VALUE, b = INVALID_HANDLE_VALUE;
    EXPECT_EQ(CreerPaireTubes(a, b), 0u);
    // The server takes one end and the caller gets the other. The caller still has to publish its
    // services, then call Demarrer.
    FServeur = std::make_unique<TServeurInterlocuteur>(Attente(), b, AVersion);
    return a;
  }

  IPtr<IInterlocuteur> FClient;
  std::unique_ptr<TServeurInterlocuteur> FServeur;
};

}  // namespace

TEST_F(InterlocuteurTest, AppelCompletSurUnePaireDeSocketsEnVersion17) {
  THandle a, b;
  ASSERT_EQ(CreerPaireTubes(a, b), 0u);
  FServeur = std::make_unique<TServeurInterlocuteur>(Attente(), b, 17);
  // This option lets calls through before any key has been exchanged.
  FServeur->Publier<TServiceDistant>(OptChiffrementInitial);
  FServeur->Demarrer();
  Client(ConnecteurPaire(a, 17))->ActiverConnecteur(true);
  IPtr<IInterlocuteur> image = AttendreImage();
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->EstImage());
  // The image has an identifier of its own; its origin identifier is the one that must equal the
  // server's.
  EXPECT_EQ(image->GetIdInterlocuteurOrig(), FServeur->Interlocuteur()->GetIdentifiant());
  auto distant = ServiceDistant<IServiceDistant>(image);
  ASSERT_TRUE(distant);
  EXPECT_EQ(distant->Ajouter(2, 3), 5);
  EXPECT_EQ(distant->Saluer("Ada"), "Bonjour Ada");
  EXPECT_TRUE(testsolvard::LeveEt<EExceptionSerialisableAvecTitre>([&] { distant->Echouer("refusé"); }, [&](const EExceptionSerialisableAvecTitre& e) {
    EXPECT_EQ(e.Message(), "refusé");
    EXPECT_EQ(e.Titre(), "Titre");
  }));
}

TEST_F(InterlocuteurTest, AppelCompletSurLeVraiCheminDuTubeEnVersion3) {
  std::string nom = NomTubeUnique();
  FServeur = std::make_unique<TServeurInterlocuteur>(Attente(), nom, 3);
  FServeur->Publier<TServiceDistant>(OptChiffrementInitial);
  FServeur->Demarrer();
  // The client opens the pipe by the name the server was given, with the same version.
  auto connecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurClientTubeNomme>(
      Attente(), nom, Fabrique(), 3, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE);
  Client(connecteur)->ActiverConnecteur(true);
  IPtr<IInterlocuteur> image = AttendreImage();
  ASSERT_TRUE(image);
  // Version 3 carries no addresses: the channel stands for the server with an identifier of its own.
  auto proxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
      TInfoServiceInvocableAuto::Creer<IServiceDistant>(OptChiffrementInitial), 0xFFFFFFFFu, false);
  IPtr<IInvocateurService> invocateur;
  // No services are fetched here: the proxy is built from the shared description and its invoker
  // is addressed to the image's origin identifier.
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
  // Published with no option, so the service can be imported but its calls need a key.
  FServeur->Publier<TServiceDistant>();
  FServeur->Demarrer();
  Client(ConnecteurPaire(a, 17))->ActiverConnecteur(true);
  IPtr<IInterlocuteur> image = AttendreImage();
  ASSERT_TRUE(image);
  auto distant = ServiceDistant<IServiceDistant>(image);
  ASSERT_TRUE(distant);
  // The import above succeeded, so the refusal comes from the call itself and not from the lookup.
  EXPECT_LEVE(Exception, "Clé de chiffrement non définie.", distant->Ajouter(1, 1));
  // Key material given to the channel next to each peer.
  TOctets cle{'s', 'e', 'c', 'r', 'e', 't'};
  // Each side names itself, the other peer, then itself again, and both receive the same bytes.
  FClient->TraiterDonneesChiffrement(FClient->GetIdentifiant(), image->GetIdInterlocuteurOrig(), FClient->GetIdentifiant(), cle);
  auto cote = FServeur->Interlocuteur()->GetInterlocuteursConnectes();
  // Stops the test before front() is called on an empty container.
  ASSERT_FALSE(cote.empty());
  FServeur->Interlocuteur()->TraiterDonneesChiffrement(FServeur->Interlocuteur()->GetIdentifiant(),
                                                       cote.front()->GetIdInterlocuteurOrig(),
                                                       FServeur->Interlocuteur()->GetIdentifiant(), cle);
  // The proxy obtained before the key was set works without being imported again.
  EXPECT_EQ(distant->Ajouter(20, 22), 42);
}

namespace {

// Implemented on the client and called by the server while it handles Compter.
#define IRappel_METHODES(M) M(void, Notifier, (in, int32_t, AValeur))
VR_INTERFACE_INVOCABLE(IRappel, IInterface, "{1D6A9F30-C2B8-4E71-9A05-7E3F2B8C4D96}", IRappel_METHODES);

#define IServiceAvecRappel_METHODES(M)                                                     \
  M(int32_t, Compter, (in, IPtr<IRappel>, ARappel), (in, int32_t, ANombre))                \
  M(void, Travailler, (in, IPtr<IFabriqueProgression>, AFabrique))
VR_INTERFACE_INVOCABLE(IServiceAvecRappel, IInterface, "{E2B7C6A1-0F95-4D38-8B14-6A2C9E7D5F03}",
                       IServiceAvecRappel_METHODES);

// The description both sides use: the callback parameters take their serialisers.
IPtr<IInfoServiceInvocable> DescriptionAvecRappel() {
  auto info = TInfoServiceInvocableAuto::Creer<IServiceAvecRappel>(OptChiffrementInitial);
  auto* compter = info->GetMethodeParNom("Compter");
  compter->GetParametre(1)->Serialisateur = CreerInterface<ISerialisateurParametre, TSerialisateurParametreCallback>(
      TInfoServiceInvocableAuto::Creer<IRappel>(OptChiffrementInitial), InfoType<IPtr<IRappel>>());
  // The parameter is an IFabriqueProgression, but the serialiser is given the description of
  // IFabriqueProgressionAsync, the interface the test's window factory provides.
  auto* travailler = info->GetMethodeParNom("Travailler");
  travailler->GetParametre(0)->Serialisateur = CreerInterface<ISerialisateurParametre, TSerialisateurFabriqueProgression>(
      TInfoServiceInvocableAuto::Creer<IFabriqueProgressionAsync>(OptChiffrementInitial),
      InfoType<IPtr<IFabriqueProgression>>());
  return info;
}

class TServiceAvecRappel : public TServiceInvocable, public virtual IServiceAvecRappel {
 public:
  using TServiceInvocable::TServiceInvocable;
  int32_t Compter(IPtr<IRappel> ARappel, int32_t ANombre) override {
    // Counts from 1, so ANombre = 3 notifies 1, 2, 3. With 0 the loop never touches ARappel, which
    // is what allows a null callback in that case.
    for (int32_t i = 1; i <= ANombre; ++i) ARappel->Notifier(i);
    return ANombre;
  }
  void Travailler(IPtr<IFabriqueProgression> AFabrique) override {
    // The local reference to the progress object ends with this method; the test then waits for
    // the list of open windows to empty.
    IPtr<IProgression> p = AFabrique->CreerProgression(0, "Travail");
    p->Afficher();
    p->SetValeur(100);
    p->SetTexteInfo("fini");
  }

 protected:
  void CreerProxy() override {
    // Uses the description with the callback serialisers, the same one from which the test builds
    // its client proxy.
    RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(DescriptionAvecRappel(),
                                                                                          0xFFFFFFFFu, false));
  }
};

// Records the values received and how the exchange ended, so the test can check both the order and
// the ending.
class TRappel : public TObjetInterfacable, public IRappel, public IAbonneFinEchangeCallback {
 public:
  TRappel() : TObjetInterfacable(true) {}
  void Notifier(int32_t AValeur) override { Valeurs.push_back(AValeur); }
  void FinEchange(bool AInterrompu, const std::string&) override { Fin = AInterrompu ? 2 : 1; }
  std::vector<int32_t> Valeurs;
  // 0 while the exchange is open, 1 after a normal end, 2 after an interruption. The test waits
  // for it to leave 0.
  int Fin = 0;
};

}  // namespace

TEST_F(InterlocuteurTest, LesRappelsArriventDansLEchangeDeLAppelEtDansLOrdre) {
  THandle a, b;
  ASSERT_EQ(CreerPaireTubes(a, b), 0u);
  FServeur = std::make_unique<TServeurInterlocuteur>(Attente(), b, 17);
  FServeur->Publier<TServiceAvecRappel>();
  FServeur->Demarrer();
  Client(ConnecteurPaire(a, 17))->ActiverConnecteur(true);
  IPtr<IInterlocuteur> image = AttendreImage();
  ASSERT_TRUE(image);
  auto proxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(DescriptionAvecRappel(), 0xFFFFFFFFu, false);
  IPtr<IInvocateurService> invocateur;
  image->GetFournisseurServices()->CreerInvocateur(invocateur, image, image->GetIdInterlocuteurOrig(), 0, 0);
  proxy->SetInvocateur(invocateur);
  IPtr<IServiceAvecRappel> distant;
  ASSERT_TRUE(Supports<IServiceAvecRappel>(proxy, distant));

  auto* rappel = Creer<TRappel>();
  // Holds a reference for the whole test, while the raw pointer gives access to the recorded
  // fields.
  IPtr<IRappel> garde(rappel);
  EXPECT_EQ(distant->Compter(garde, 3), 3);
  // The end of the exchange is waited for separately, since Compter returning doesn't show that
  // FinEchange has run.
  ASSERT_TRUE(AttendreQue([&] { return rappel->Fin != 0; }));
  EXPECT_EQ(rappel->Valeurs, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(rappel->Fin, 1);
  // A nil callback travels as 0 and registers nothing.
  EXPECT_EQ(distant->Compter(nullptr, 0), 0);
  // Checked after both calls: neither the finished callback nor the null one may leave an entry
  // behind.
  EXPECT_TRUE(FClient->GetGestionnaireReponses()->EstVide());

  // A progress factory drives the caller's wait windows from the other side.
  auto* fenetres = Creer<TFabriqueMerePatienceSansFenetre>(false);
  IPtr<IFabriqueProgressionAsync> async(fenetres);
  IPtr<IFabriqueProgression> fabrique = CreerInterface<IFabriqueProgression, TFabriqueProgression>(async);
  distant->Travailler(fabrique);
  // An empty window list is also the state before anything is created, so the count of
  // instantiations is needed to tell "finished" from "not started".
  ASSERT_TRUE(AttendreQue([&] { return fenetres->Fenetres().empty() && fenetres->NombreInstanciations() > 0; }));
  // Must hold before element 0 is read.
  ASSERT_EQ(fenetres->Historique().size(), 1u);
  auto& vue = fenetres->Historique()[0];
  EXPECT_EQ(vue.Titre, "Travail");
  EXPECT_TRUE(vue.Affichee);
  EXPECT_EQ(vue.Valeur, 100);
  EXPECT_EQ(vue.TexteInfo, "fini");
}

namespace {

#define INotificationDistante_METHODES(M) M(void, Signaler, (in, int32_t, AValeur), (const, std::string, ATexte))
VR_INTERFACE_INVOCABLE(INotificationDistante, IInterface, "{4C7E2B90-6A1D-4F35-8E02-B9D5F3A71C68}",
                       INotificationDistante_METHODES);

class TNotifie : public TObjetInterfacable, public INotificationDistante {
 public:
  TNotifie() : TObjetInterfacable(true) {}
  // Joins both arguments into one string, so 1 and "avant" give "1avant" and a single comparison
  // checks values and order.
  void Signaler(int32_t AValeur, const std::string& ATexte) override { Recus.push_back(std::to_string(AValeur) + ATexte); }
  std::vector<std::string> Recus;
};

}  // namespace

TEST_F(InterlocuteurTest, LesNotificationsDuServeurAtteignentLesAbonnesLocauxDuClient) {
  THandle a = ServeurSurPaire(17);
  FServeur->Demarrer();
  Client(ConnecteurPaire(a, 17))->ActiverConnecteur(true);
  IPtr<IInterlocuteur> image = AttendreImage();
  ASSERT_TRUE(image);
  // The server addresses the client's image of it, which its routing table maps back to itself.
  IPtr<IInterlocuteur> serveur = FServeur->Interlocuteur();
  // AttendreImage only shows that the client side is ready. The server must also know the image's
  // identifier before it can address it.
  ASSERT_TRUE(AttendreQue([&] { return serveur->GetIdentifiantsImages().count(image->GetIdentifiant()) != 0; }));
  // The server's notification proxy: its generated interface is a subscriber of the local invoker,
  // its calls travel as notifications (0x10) with the initial cipher.
  auto proxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
      TInfoServiceInvocableAuto::Creer<INotificationDistante>(OptNotification | OptChiffrementInitial), 0xFFFFFFFFu, true);
  IPtr<IInvocateurService> invocateur;
  // The target is the image's own identifier, not the origin identifier used for calls from client
  // to server.
  serveur->GetFournisseurServices()->CreerInvocateur(invocateur, serveur, image->GetIdentifiant(), 0, 0);
  proxy->SetInvocateur(invocateur);
  // Attaches the proxy to the server's local invoker, so that a call on the broadcaster obtained
  // below leaves through the channel.
  serveur->GetGestionnaireInvocateursCS().AjouterProxy(proxy, apiInvocateurDelencheProxy);
  IPtr<INotificationDistante> diffuseur;
  ASSERT_TRUE(Supports<INotificationDistante>(
      serveur->GetGestionnaireInvocateursCS().ObtenirInvocateurDecrit<INotificationDistante>().GetDiffuseur(), diffuseur));

  // Sent before the client has obtained the services: it waits in the image, then arrives.
  diffuseur->Signaler(1, "avant");
  TGestionnaireInvocateursMultiplesCS local;
  auto* notifie = Creer<TNotifie>();
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<INotificationDistante*>(notifie)));
  // Subscribed before the services are fetched, so the notification already waiting finds a
  // listener when it is delivered.
  local.ObtenirInvocateurDecrit<INotificationDistante>().Abonner(garde);
  image->RecupererServices(&local);
  EXPECT_TRUE(image->ServicesDisponibles());
  ASSERT_TRUE(AttendreQue([&] { return notifie->Recus.size() == 1; }));
  EXPECT_EQ(notifie->Recus[0], "1avant");
  // Once the services are there, each notification reaches the local subscribers in order.
  diffuseur->Signaler(2, "deux");
  diffuseur->Signaler(3, "trois");
  ASSERT_TRUE(AttendreQue([&] { return notifie->Recus.size() == 3; }));
  EXPECT_EQ(notifie->Recus, (std::vector<std::string>{"1avant", "2deux", "3trois"}));
  // Released services: the subscribers no longer hear the server.
  image->LibererServices(&local);
  diffuseur->Signaler(4, "apres");
  // The condition is never true, so the wait runs to its limit and gives a stray notification time
  // to arrive. Its result is ignored for that reason.
  AttendreQue([] { return false; }, 200);
  EXPECT_EQ(notifie->Recus.size(), 3u);
  serveur->GetGestionnaireInvocateursCS().ViderListeProxies();
}

namespace {

// Records each caller, then refuses if Refus holds a message. The refusal is handed back through
// AException instead of being thrown, and an empty Refus accepts.
class TAbonneContraintes : public TAbonneInterlocuteurNeutre {
 public:
  void SurVerificationContraintesApplicatives(const TGUID& AId, std::exception_ptr& AException) override {
    Appelants.push_back(AId);
    if (!Refus.empty()) AException = std::make_exception_ptr(EExceptionSerialisable(Refus));
  }
  std::string Refus;
  std::vector<TGUID> Appelants;
};

}  // namespace

TEST_F(InterlocuteurTest, LeServeurPeutRefuserLaConnexionALObtentionDesServices) {
  THandle a = ServeurSurPaire(17);
  FServeur->Publier<TServiceDistant>(OptChiffrementInitial);
  auto* contraintes = Creer<TAbonneContraintes>();
  contraintes->Refus = "Version trop ancienne";
  // Subscribed before the server starts, so it is in place for the first request.
  FServeur->Interlocuteur()->GetAbonnes()->Abonner(IPtr<IAbonneInterlocuteur>(contraintes));
  FServeur->Demarrer();
  Client(ConnecteurPaire(a, 17))->ActiverConnecteur(true);
  IPtr<IInterlocuteur> image = AttendreImage();
  ASSERT_TRUE(image);
  // The connection itself was accepted; the refusal appears only when the services are requested,
  // and carries the subscriber's message to the client.
  EXPECT_LEVE(Exception, "Version trop ancienne", image->RecupererServices(nullptr));
  // The subscribers were asked with the identifier of the calling peer; nothing was imported.
  ASSERT_EQ(contraintes->Appelants.size(), 1u);
  EXPECT_EQ(contraintes->Appelants[0], image->GetIdentifiant());
  EXPECT_FALSE(image->ServicesDisponibles());
  IPtr<IServiceDistant> distant;
  EXPECT_FALSE(image->GetListeProxies().TryGetService(distant));
  // Accepted: the services are there.
  contraintes->Refus.clear();
  // The same image can ask again after a refusal, without a new connection.
  image->RecupererServices(nullptr);
  EXPECT_TRUE(image->ServicesDisponibles());
  ASSERT_TRUE(image->GetListeProxies().TryGetService(distant));
  EXPECT_EQ(distant->Ajouter(1, 2), 3);
}

namespace {

// A client connected to a server on a socket pair, with the image of the server's peer.
class DepartInterlocuteurTest : public InterlocuteurTest {
 protected:
  // Returns null if the image never appears, so callers assert the result.
  IPtr<IInterlocuteur> Connecter() {
    THandle a = ServeurSurPaire(17);
    FServeur->Publier<TServiceDistant>(OptChiffrementInitial);
    FServeur->Demarrer();
    Client(ConnecteurPaire(a, 17))->ActiverConnecteur(true);
    return AttendreImage();
  }
};

TEST_F(DepartInterlocuteurTest, UnClientQuiSEnVaLibereLImageDuServeurEtSesProxies) {
  IPtr<IInterlocuteur> image = Connecter();
  ASSERT_TRUE(image);
  auto distant = ServiceDistant<IServiceDistant>(image);
  ASSERT_TRUE(distant);
  EXPECT_EQ(distant->Ajouter(2, 3), 5);
  // Both counts are taken while the client is alive, because its lists can't be read once it has
  // been released.
  const size_t importes = image->GetListeProxies().TableauProxies(0xFFFFFFFFu).size();
  // With no imported proxy, the final sum would say nothing about the image's proxies.
  ASSERT_GT(importes, 0u);
  const size_t propres = FClient->GetListeProxies().TableauProxies(0xFFFFFFFFu).size();
  // The test drops its own references first, so that nothing here keeps the proxy or the image
  // alive past the client.
  distant.reset();
  image.reset();
  // Each freed proxy parks its generated interface: the image's imported proxies go with the
  // client, as its own services do.
  const size_t parques = TSingletonInjecteurCode::NombreParques();
  FClient->Finaliser();
  FClient.reset();
  EXPECT_EQ(TSingletonInjecteurCode::NombreParques(), parques + propres + importes);
}

TEST_F(DepartInterlocuteurTest, UnServiceGardeApresLeDepartDuClientTrouveLeCanalFerme) {
  IPtr<IInterlocuteur> image = Connecter();
  ASSERT_TRUE(image);
  auto distant = ServiceDistant<IServiceDistant>(image);
  ASSERT_TRUE(distant);
  // Leaves the service proxy as the only thing this test still holds from the client side.
  image.reset();
  FClient->Finaliser();
  FClient.reset();
  // The proxy held here does not keep the server's image alive: the image went with the client.
  try {
    distant->Ajouter(1, 2);
    // Reached only if the call returns, which would mean that the closed channel went unnoticed.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Le canal de communication a été fermé.");
  }
}

}  // namespace

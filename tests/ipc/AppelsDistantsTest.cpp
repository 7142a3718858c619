// Remote calls that last: the patience window, the user's interruption, the maximum wait and the
// application's stop, on a virtual clock that moves only when the test says so.
#include <gtest/gtest.h>

#include <chrono>

#include <thread>

#include <atomic>

#include <functional>

#include "BoucleTest.h"
#include "core/OptionsLibrairies.h"
#include "ipc/FabriqueProgression.h"
#include "ipc/GestionAttenteMaxInterlocuteur.h"
#include "ipc/InterlocuteurServiceCommunication.h"
#include "ipc/InvocateurInterlocuteur.h"
#include "ipc/PointDAttacheTubesNommes.h"
#include "platform/ipc/TubeNomme.h"
#include "platform/thread/Horloge.h"
#include "serveurinterlocuteur/ServeurInterlocuteur.h"
#include "AbonneJournal.h"
#include "ipc/ThreadCommunication.h"
#include "VerificationsTest.h"

namespace {

#define IServiceLent_METHODES(M) M(int32_t, Traiter, (in, int32_t, X))
VR_INTERFACE_INVOCABLE(IServiceLent, IInterface, "{C71D2A58-4E09-4B3F-8D62-95A0E7F31B4C}", IServiceLent_METHODES);

// The server side of a call that lasts as long as the test wants. It keeps a pointer to the
// fixture's std::function, not a copy, so a test can replace the hook after the service was
// published and the next call runs the new one.
class TServiceLent : public TServiceInvocable, public virtual IServiceLent {
 public:
  TServiceLent(TListeProxiesServicesInvocables* AListe, std::function<void()>* APendant)
      : TServiceInvocable(AListe), FPendant(APendant) {}
  int32_t Traiter(int32_t X) override {
    // An empty hook is skipped, because calling an empty std::function would throw. With FPendant
    // set to nullptr the call is plain: Traiter(2) gives 20.
    if (*FPendant) (*FPendant)();
    return X * 10;
  }

 protected:
  void CreerProxy() override {
    RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<IServiceLent>(OptChiffrementInitial), 0xFFFFFFFFu, false));
  }

 private:
  std::function<void()>* FPendant;
};

// Joins a real server and a real client through the two ends of one pair of pipes. Calls on
// FDistant cross the pipes to TServiceLent, which runs FPendant while the caller is still waiting;
// that is where the tests move the clock and look at the patience state.
class AppelsDistantsTest : public BoucleTest {
 protected:
  void SetUp() override {
    BoucleTest::SetUp();
    THandle a, b;
    ASSERT_EQ(CreerPaireTubes(a, b), 0u);
    FServeur = std::make_unique<TServeurInterlocuteur>(Attente(), b, 17);
    FServeur->Publier<TServiceLent>(&FPendant);
    FServeur->Demarrer();
    // FPatience is a plain pointer that keeps nothing alive, there for the tests to inspect the
    // object. The counted reference is gestion, handed to the factory on the next lines.
    FPatience = Creer<TPatienceInterlocuteur>(true);
    IPtr<IGestionAttenteMaxInterlocuteur> gestion(FPatience);
    auto fabrique = CreerInterface<IFabriqueInvocateursInterlocuteurs, TFabriqueInvocateursInterlocuteurs>(32u, Attente(), gestion);
    auto point = CreerInterface<TPointDAttacheExtremiteTube>(a, "client");
    auto connecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurPointDAttache>(
        Attente(), IPtr<IPointDAttacheCanauxCommunication>(point.get()), IPtr<IInterface>(static_cast<IInterface*>(fabrique.get())), 17);
    FClient = TInterlocuteurServiceCommunication::Creer(0, connecteur);
    FClient->ActiverConnecteur(true);
    // The connection is not taken as immediate after activation: front() on an empty list would be
    // undefined, so the wait must succeed first.
    ASSERT_TRUE(AttendreQue([&] { return !FClient->GetInterlocuteursConnectes().empty(); }));
    IPtr<IInterlocuteur> image = FClient->GetInterlocuteursConnectes().front();
    // The services are fetched before the list of proxies is asked for IServiceLent.
    image->RecupererServices(nullptr);
    ASSERT_TRUE(image->GetListeProxies().TryGetService(FDistant));
  }
  void TearDown() override {
    // Closing may take the forced stop's 3000 ms: let the clock run on its own from here.
    FHorloge.SetAvanceAutomatique(true);
    FDistant.reset();
    FGarde.reset();
    FClient->Finaliser();
    FClient.reset();
    // The service points to FPendant, which is declared last and so destroyed first. Dropping the
    // server here, before any member goes, keeps that pointer from outliving its target.
    FServeur.reset();
    BoucleTest::TearDown();
  }
  // The result of the cast is dereferenced unchecked, so this holds only while the patience
  // object's factory is a TFabriqueMerePatienceSansFenetre.
  TFabriqueMerePatienceSansFenetre& Fenetres() {
    return *dynamic_cast<TFabriqueMerePatienceSansFenetre*>(FPatience->FabriqueProgression()->GetFabriqueAsync().get());
  }
  bool FenetreAffichee() {
    // An entry may exist without being displayed, so the presence of entries is not enough.
    for (auto& [id, e] : Fenetres().Fenetres())
      if (e.Affichee) return true;
    return false;
  }

  // The clock moves only when the test moves it; waits end on the channels' real events.
  THorlogeVirtuelle FHorloge{1'000'000, 0, false};
  // Declared after FHorloge, so it is destroyed before the clock it refers to.
  THorlogeInstallee FInstallee{FHorloge};
  std::unique_ptr<TServeurInterlocuteur> FServeur;
  IPtr<IInterlocuteur> FClient;
  IPtr<IServiceLent> FDistant;
  TPatienceInterlocuteur* FPatience = nullptr;
  IPtr<IInterface> FGarde;
  std::function<void()> FPendant;
};

}  // namespace

TEST_F(AppelsDistantsTest, UnAppelRapideNAfficheJamaisLaFenetreMaisLeSablier) {
  int32_t curseur = 0;
  // Read from inside the call, while the caller waits; read after the return, the cursor would
  // already be back to 0.
  FPendant = [&] { curseur = TPatienceInterlocuteur::CurseurEcran(); };
  EXPECT_EQ(FDistant->Traiter(4), 40);
  EXPECT_EQ(curseur, -11);
  EXPECT_EQ(TPatienceInterlocuteur::CurseurEcran(), 0);
  EXPECT_FALSE(FenetreAffichee());
  // Stronger than the line above: no window was even prepared, not just none displayed.
  EXPECT_TRUE(Fenetres().Fenetres().empty());
}

TEST_F(AppelsDistantsTest, LaFenetreParaitApres3000MsEtLUtilisateurPeutInterrompre) {
  FPendant = [&] {
    FHorloge.Avancer(2999);
    // The condition is never true, so the result is ignored. The call only lets anything due at
    // 2999 ms take effect before the window is checked; one more millisecond then reaches 3000.
    AttendreQue([] { return false; }, 0);
    EXPECT_FALSE(FenetreAffichee());
    FHorloge.Avancer(1);
    // A failed ASSERT leaves only this lambda, not the test: the service would then answer
    // normally and the expected exception below would be missing.
    ASSERT_TRUE(AttendreQue([&] { return FenetreAffichee(); }, 0));
    auto& fenetres = Fenetres().Fenetres();
    ASSERT_EQ(fenetres.size(), 1u);
    EXPECT_EQ(fenetres.begin()->second.Options, VrPOAvecInterruption | VrPOInfinie);
    Fenetres().DemanderInterruption(fenetres.begin()->first);
    // The hook returns only once the interruption has been noted. Otherwise the service's answer
    // could arrive first and the call would end normally.
    ASSERT_TRUE(AttendreQue([&] { return FPatience->Interruption(); }, 0));
  };
  EXPECT_LEVE(EInterruptionAttenteReponse, "Appel interrompu sur demande de l'utilisateur", FDistant->Traiter(1));
  // The interrupted call must leave nothing behind: a remaining exchange, flag or window would
  // affect the next call.
  EXPECT_EQ(FPatience->NombreEchanges(), 0u);
  EXPECT_FALSE(FPatience->Interruption());
  EXPECT_TRUE(Fenetres().Fenetres().empty());
  // The answer that comes after the interruption is dropped; the next call works.
  FPendant = nullptr;
  EXPECT_EQ(FDistant->Traiter(2), 20);
}

namespace {

// A client whose requests reach a raw end that never answers (version 3: no routes to exchange).
class AppelSansReponseTest : public BoucleTest {
 protected:
  void SetUp() override {
    BoucleTest::SetUp();
    THandle a, b;
    ASSERT_EQ(CreerPaireTubes(a, b), 0u);
    auto pointBrut = CreerInterface<TPointDAttacheExtremiteTube>(b, "brut");
    // The raw end only reads and records in the journal, so a request is received but no reply is
    // ever sent.
    FBrut = std::make_unique<TThreadCommunication>(nullptr, IPtr<IPointDAttacheCanauxCommunication>(pointBrut.get()),
                                                   IPtr<IAbonneCommunication>(FJournalBrut.get()), true);
    FBrut->Start();
    // No patience object is given here, unlike in the other fixture, so these tests do not depend
    // on a window.
    auto fabrique = CreerInterface<IFabriqueInvocateursInterlocuteurs, TFabriqueInvocateursInterlocuteurs>(32u, Attente());
    auto point = CreerInterface<TPointDAttacheExtremiteTube>(a, "client");
    auto connecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurPointDAttache>(
        Attente(), IPtr<IPointDAttacheCanauxCommunication>(point.get()), IPtr<IInterface>(static_cast<IInterface*>(fabrique.get())), 3);
    FClient = TInterlocuteurServiceCommunication::Creer(0, connecteur);
    FClient->ActiverConnecteur(true);
    ASSERT_TRUE(AttendreQue([&] { return !FClient->GetInterlocuteursConnectes().empty(); }));
    IPtr<IInterlocuteur> image = FClient->GetInterlocuteursConnectes().front();
    // The silent end cannot answer a request for its services, so the proxy is built by hand with
    // the same arguments as TServiceLent::CreerProxy, then tied to an invoker made for this
    // connection.
    auto proxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<IServiceLent>(OptChiffrementInitial), 0xFFFFFFFFu, false);
    IPtr<IInvocateurService> invocateur;
    image->GetFournisseurServices()->CreerInvocateur(invocateur, image, image->GetIdInterlocuteurOrig(), 0, 0);
    proxy->SetInvocateur(invocateur);
    FProxy = proxy;
    ASSERT_TRUE(Supports<IServiceLent>(proxy, FDistant));
  }
  void TearDown() override {
    FHorloge.SetAvanceAutomatique(true);
    FDistant.reset();
    FProxy.reset();
    FClient->Finaliser();
    FClient.reset();
    // The raw thread is stopped after the client has been finalised, so the client closes while
    // its other end still exists.
    FBrut->Proxy().DemanderArret(true);
    FBrut.reset();
    BoucleTest::TearDown();
  }
  THorlogeVirtuelle FHorloge{1'000'000, 0, false};
  THorlogeInstallee FInstallee{FHorloge};
  IPtr<TAbonneJournal> FJournalBrut = CreerInterface<TAbonneJournal>();
  std::unique_ptr<TThreadCommunication> FBrut;
  IPtr<IInterlocuteur> FClient;
  IPtr<IProxyServiceInvocable> FProxy;
  IPtr<IServiceLent> FDistant;
};

}  // namespace

TEST_F(AppelSansReponseTest, UnAppelEstBorneParLAttenteMaximaleEtSaSouscriptionRetiree) {
  // The old limit is captured here, before the next statement changes it: the option is global and
  // would otherwise leak into other tests.
  testsolvard::TGardeReglage garde(
      [ancien = OptionsLibrairiesGlobales().Interlocuteur.DelaiAttenteMax] { OptionsLibrairiesGlobales().Interlocuteur.DelaiAttenteMax = ancien; });
  OptionsLibrairiesGlobales().Interlocuteur.DelaiAttenteMax = 300000;
  // Once the request has been read, time moves on by five minutes whenever every thread sleeps.
  // The communication threads sleep on the same clock, so one move is not enough: the caller may
  // begin its wait only after it.
  std::atomic<bool> lu{false}, fini{false};
  // Set from the communication thread and read by avanceur, hence the atomic.
  FJournalBrut->SurReception = [&] { lu = true; };
  std::thread avanceur([&] {
    while (!fini) {
      // Each move equals the whole limit, 300000 ms, so a single one made after the caller has
      // begun to wait is enough to expire it. Without the test on lu, time could run out before
      // the request was even read.
      if (lu && FHorloge.NombreAttentesBloquees() > 0) FHorloge.Avancer(300000);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  EXPECT_LEVE(Exception, "Le délai maximal d'attente de la réponse est dépassé.", FDistant->Traiter(1));
  fini = true;
  // The thread must be joined before it goes out of scope, since destroying a joinable std::thread
  // ends the program. It also uses lu and fini, which are locals.
  avanceur.join();
  // A subscription left after the timeout would keep waiting for an answer nobody wants.
  EXPECT_TRUE(FClient->GetGestionnaireReponses()->EstVide());
}

TEST_F(AppelSansReponseTest, UneAttenteInterrompueParLArretDeLApplicationRetireSaSouscription) {
  // The loop is ended from the communication thread, once the raw end has received the request, so
  // the stop hits a call already sent and not one that has yet to start.
  FJournalBrut->SurReception = [&] { FBoucle.Terminer(); };
  EXPECT_LEVE(EAbort, "L'attente a été interrompue avant d'obtenir une réponse.", FDistant->Traiter(1));
  EXPECT_TRUE(FClient->GetGestionnaireReponses()->EstVide());
}

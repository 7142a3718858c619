/*
 * Checks calls to a service made through generic proxies, with no real transport. The client list
 * FClient hands out an IServiceCalcul whose methods turn their arguments into bytes;
 * TInvocateurLocal passes those to the server list FServeur, whose proxy calls TServiceCalcul and
 * returns the outputs as bytes. A proxy must be given its invoker and added to a list before a
 * service obtained from that list can be called. The later tests write proxies to a stream and
 * check what is read back, including its lifetime.
 */
#include "ipc/ProxyServiceInvocable.h"

#include <gtest/gtest.h>

#include "ipc/BinaryFormatter.h"
#include "ipc/ContexteSerialisation.h"
#include "ipc/FSSerialisationGeneriqueV1.h"
#include "ipc/FSTout.h"
#include "ipc/SerialisationAuto.h"
#include "VerificationsTest.h"

namespace {

// Each M entry gives the return type, the name, then one (direction, type, name) group per
// parameter. An out parameter becomes a reference in the C++ method, as with Y in Doubler.
// Implementations must follow the list, and a change here also changes the bytes exchanged.
#define IServiceCalcul_METHODES(M)                                                   \
  M(int32_t, Doubler, (in, int32_t, X), (out, int32_t, Y))                           \
  M(void, Nommer, (in, int32_t, A), (out, std::string, B))                           \
  M(void, Rien)
VR_INTERFACE_INVOCABLE(IServiceCalcul, IInterface, "{3E1A7C55-90B2-4D6E-A18F-5C2B7D9E0F31}", IServiceCalcul_METHODES);

class TServiceCalcul : public TServiceInvocable, public virtual IServiceCalcul {
 public:
  using TServiceInvocable::TServiceInvocable;
  // The two outputs differ, so a mix-up between them shows: for X = 20, Y is 40 and the result is
  // 21.
  int32_t Doubler(int32_t X, int32_t& Y) override {
    Y = X * 2;
    return X + 1;
  }
  void Nommer(int32_t A, std::string& B) override { B = "n" + std::to_string(A); }
  void Rien() override { ++Appels; }
  int Appels = 0;
  uint32_t Autorisations = 0;

 protected:
  void CreerProxy() override {
    RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<IServiceCalcul>(Autorisations), 0xFFFFFFFFu, false));
  }
};

// Carries calls straight to a proxy list of this process, recording the bytes.
class TInvocateurLocal : public TObjetInterfacable, public IInvocateurService {
 public:
  explicit TInvocateurLocal(TListeProxiesServicesInvocables& AListe) : TObjetInterfacable(true), FListe(AListe) {}
  uint32_t GetCodeClient() override { return 32; }
  bool EstInvocateurCallback() override { return false; }
  IPtr<IContexteSerialisation> GetContexteSerialisation() override { return FContexte; }
  void Invoquer(TOctets& AResultat, const TGUID& AGuid, int32_t AIndice, TOctets& AParametres, uint32_t AOptions,
                bool) override {
    Requete = AParametres;
    Options = AOptions;
    // The added options are merged only here, after Options has kept what the client asked for.
    // This lets a test play a peer that sends other options than those declared. The call is
    // direct, so the response is complete when it returns.
    FListe.InvoquerService(AResultat, AGuid, AIndice, AParametres, {}, nullptr, FContexte, AOptions | OptionsAjoutees);
    Reponse = AResultat;
  }
  TOctets Requete, Reponse;
  uint32_t Options = 0;
  uint32_t OptionsAjoutees = 0;

 private:
  TListeProxiesServicesInvocables& FListe;
  IPtr<IContexteSerialisation> FContexte = CreerInterface<IContexteSerialisation, TContexteSerialisation>();
};

class ProxyServiceInvocableTest : public ::testing::Test {
 protected:
  // The server side comes first, because the invoker needs the list it will call. FInvocateur is a
  // bare pointer whose first reference is the one handed to FProxy, so it should be used only
  // while that proxy is alive.
  void SetUp() override {
    FService = CreerServiceInvocable<TServiceCalcul>(&FServeur);
    FInvocateur = Creer<TInvocateurLocal>(FServeur);
    FProxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<IServiceCalcul>(), 0xFFFFFFFFu, false);
    FProxy->SetInvocateur(IPtr<IInvocateurService>(FInvocateur));
    FClient.AjouterProxy(FProxy);
  }
  IPtr<IServiceCalcul> Distant() {
    IPtr<IServiceCalcul> s;
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value. On
    // failure the caller receives a null pointer.
    EXPECT_TRUE(FClient.TryGetService(s));
    return s;
  }
  TListeProxiesServicesInvocables FServeur, FClient;
  TServiceCalcul* FService;
  TInvocateurLocal* FInvocateur;
  IPtr<IProxyServiceInvocable> FProxy;
};

}  // namespace

TEST_F(ProxyServiceInvocableTest, UnAppelAtteintLImplementationAvecSesParametresEtRevient) {
  int32_t y = 0;
  EXPECT_EQ(Distant()->Doubler(20, y), 21);
  EXPECT_EQ(y, 40);
  // The request holds X; the response Y then the result (outputs in reverse order).
  EXPECT_EQ(FInvocateur->Requete, (TOctets{20, 0, 0, 0}));
  EXPECT_EQ(FInvocateur->Reponse, (TOctets{40, 0, 0, 0, 21, 0, 0, 0}));
  std::string b;
  Distant()->Nommer(7, b);
  EXPECT_EQ(b, "n7");
  // A string is written as its length in four bytes, here 2, followed by its characters.
  EXPECT_EQ(FInvocateur->Reponse, (TOctets{2, 0, 0, 0, 'n', '7'}));
  Distant()->Rien();
  // With no parameter and no result nothing needs to be written, yet the call still arrives, as
  // the counter shows.
  EXPECT_TRUE(FInvocateur->Requete.empty());
  EXPECT_TRUE(FInvocateur->Reponse.empty());
  EXPECT_EQ(FService->Appels, 1);
}

TEST_F(ProxyServiceInvocableTest, LesOptionsDeSecuriteDoiventEtreCellesDeclarees) {
  // Bits a peer sets per call are accepted on top of the declared options.
  FInvocateur->OptionsAjoutees = 0x10 | 0x100000;
  EXPECT_NO_THROW(Distant()->Rien());
  // The service was declared with 0, so this bit is not among its options. The refusal comes
  // before the implementation is reached: Appels stays at 1, from the accepted call.
  FInvocateur->OptionsAjoutees = 0x100;
  EXPECT_LEVE(Exception, "Accès refusé, les options de sécurité de communication n'ont pas les valeurs attendues.",
              Distant()->Rien());
  EXPECT_EQ(FService->Appels, 1);
}

TEST_F(ProxyServiceInvocableTest, ListeDesProxies) {
  // The argument filters the list by bits: 0 selects nothing, and all bits set selects the one
  // proxy registered by SetUp.
  EXPECT_EQ(FClient.TableauProxies(0).size(), 0u);
  EXPECT_EQ(FClient.TableauProxies(0xFFFFFFFFu).size(), 1u);
  auto autre = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
      TInfoServiceInvocableAuto::Creer<IServiceCalcul>(), 1u, false);
  FClient.AjouterProxy(autre);
  // Two proxies now stand for the same service, and the one added last is returned.
  EXPECT_EQ(FClient.GetProxy(IServiceCalcul::IID).get(), autre.get());
  EXPECT_LEVE(EProxyNonRecense_GraveNePasIgnorer, "Service non recensé {00000000-0000-0000-0000-000000000001}",
              FClient.GetProxy(TGUID::Litteral("{00000000-0000-0000-0000-000000000001}")));
}

TEST_F(ProxyServiceInvocableTest, UnProxyLibereRefuseLesAppels) {
  // The temporary pointer ends with this statement, so brut keeps nothing alive. The list and
  // FProxy each hold a reference, and both have to go before the proxy is freed.
  IServiceCalcul* brut = Distant().get();
  FClient.Vider();
  FProxy.reset();
  EXPECT_LEVE(Exception, "Tentative d'accès à du code dynamique libéré.", brut->Rien());
}

namespace {

TEST_F(ProxyServiceInvocableTest, UnProxyImporteVitDansSaListeEtPartQuandElleEstVidee) {
  TBinaryFormatter e;
  e.EcrireInterfaceMetaInfo(FProxy.get(), TFSTout::Format());
  const TOctets octets = static_cast<TMemoryStream*>(e.GetFlux())->Octets();
  // Each call reads the same bytes through a new stream, so each gives an independent proxy with
  // no reference but the one returned.
  auto importer = [&] {
    TMemoryStream flux(octets);
    TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
    IPtr<IProxyServiceInvocable> p;
    EXPECT_TRUE(Supports<IProxyServiceInvocable>(l.LireInterfaceMetaInfo(TFSTout::Format()), p));
    return p;
  };
  // A freed proxy parks its generated interface: the count of parked ones shows each release.
  const size_t parques = TSingletonInjecteurCode::NombreParques();
  // The result is discarded, so this proxy is freed at once and the count goes up by one.
  importer();
  EXPECT_EQ(TSingletonInjecteurCode::NombreParques(), parques + 1);

  TListeProxiesServicesInvocables liste;
  {
    IPtr<IProxyServiceInvocable> p = importer();
    p->SetInvocateur(IPtr<IInvocateurService>(FInvocateur));
    liste.AjouterProxy(p);
  }
  IPtr<IServiceCalcul> s;
  ASSERT_TRUE(liste.TryGetService(s));
  int32_t y = 0;
  EXPECT_EQ(s->Doubler(3, y), 4);
  s.reset();
  // Neither the end of p nor the release of s has freed the second proxy: the list still holds it.
  // Only Vider lets it go, taking the count from +1 to +2.
  EXPECT_EQ(TSingletonInjecteurCode::NombreParques(), parques + 1);
  liste.Vider();
  EXPECT_EQ(TSingletonInjecteurCode::NombreParques(), parques + 2);
}

}  // namespace

namespace {
// The formats are held as functions, so they are obtained when a test runs and not while the table
// of cases is being built.
struct TCasTransportProxy {
  const char* Nom;
  TypeClasseFormatSerialisation (*FormatProxy)();
  TypeClasseFormatSerialisation (*FormatEchange)();
};
TypeClasseFormatSerialisation FormatTout() { return TFSTout::Format(); }
TypeClasseFormatSerialisation FormatV1() { return TFSSerialisationGeneriqueV1::Format(); }
class TransportProxy : public ProxyServiceInvocableTest, public ::testing::WithParamInterface<TCasTransportProxy> {};
}  // namespace

// A proxy sent to another peer is written in the format of the exchange that carries it, whatever
// format it marshals its own calls in, and reads back with its description.
TEST_P(TransportProxy, AProxySentInAFormatReadsBackAndCalls) {
  auto proxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
      TInfoServiceInvocableAuto::Creer<IServiceCalcul>(), 0xFFFFFFFFu, false, GetParam().FormatProxy());
  TBinaryFormatter e;
  // Reading must use this same exchange format. The proxy's own format, given when it was created,
  // may differ from it.
  e.EcrireInterfaceMetaInfo(proxy.get(), GetParam().FormatEchange());
  TMemoryStream flux(static_cast<TMemoryStream*>(e.GetFlux())->Octets());
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  IPtr<IProxyServiceInvocable> relu;
  ASSERT_TRUE(Supports<IProxyServiceInvocable>(l.LireInterfaceMetaInfo(GetParam().FormatEchange()), relu));
  EXPECT_EQ(relu->GetGuidService(), IServiceCalcul::IID);
  IPtr<IAvecInfoServiceInvocable> info;
  ASSERT_TRUE(Supports<IAvecInfoServiceInvocable>(relu, info));
  EXPECT_EQ(info->GetInfoServiceInvocable()->NombreMethodes(), TInfoServiceInvocableAuto::Creer<IServiceCalcul>()->NombreMethodes());
  EXPECT_TRUE(info->GetInfoServiceInvocable()->GetMethodeParNom("Nommer"));
  // The 256 found here is 0x100, the bit refused in
  // LesOptionsDeSecuriteDoiventEtreCellesDeclarees, so a call to this service would fail. The two
  // cases exchanged in V1 therefore end here, and only the two exchanged in FormatTout go on to
  // call.
  if (GetParam().FormatEchange() == TFSSerialisationGeneriqueV1::Format()) {
    // The update service's format marks the service it reads with the communication-security
    // option, which the calls then carry (and this side's service, declared without it, refuses).
    EXPECT_EQ(info->GetInfoServiceInvocable()->GetAutorisationsSpeciales(), 256u);
    return;
  }
  // A proxy that has been read back is given its invoker here, before it is added to a list and
  // called.
  relu->SetInvocateur(IPtr<IInvocateurService>(FInvocateur));
  TListeProxiesServicesInvocables liste;
  liste.AjouterProxy(relu);
  IPtr<IServiceCalcul> s;
  ASSERT_TRUE(liste.TryGetService(s));
  int32_t y = 0;
  EXPECT_EQ(s->Doubler(20, y), 21);
  EXPECT_EQ(y, 40);
  liste.Vider();
}

// In each name the first part is the proxy's own format and the part after "Dans" is the exchange
// format. gtest builds the test names from them, so they must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Formats, TransportProxy,
                         ::testing::Values(TCasTransportProxy{"ToutDansTout", FormatTout, FormatTout},
                                           TCasTransportProxy{"V1DansV1", FormatV1, FormatV1},
                                           TCasTransportProxy{"ToutDansV1", FormatTout, FormatV1},
                                           TCasTransportProxy{"V1DansTout", FormatV1, FormatTout}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// Peers of one process: message formats, routing between linked peers, the incoming-call
// security check, blocked sources.
#include <gtest/gtest.h>

#include <set>

#include "ipc/AbonneInterlocuteurNeutre.h"
#include "ipc/ContexteSerialisation.h"
#include "ipc/Interlocuteur.h"
#include "ipc/InvocateurInterlocuteur.h"
#include "ipc/SerialisateurParametreCallback.h"
#include "core/AttenteBloquante.h"
#include "core/VrTickCount.h"
#include "ipc/BinaryFormatter.h"
#include "platform/rtl/Stream.h"
#include "platform/thread/Horloge.h"
#include "VerificationsTest.h"

namespace {

// The raw messages below call Tripler as method 3, the number of the first method this interface
// adds to IInterface.
#define IServiceLocal_METHODES(M) M(int32_t, Tripler, (in, int32_t, X))
VR_INTERFACE_INVOCABLE(IServiceLocal, IInterface, "{5A8C1E27-D94B-4F30-B6E2-03F7A9D1C58E}", IServiceLocal_METHODES);

class TServiceLocal : public TServiceInvocable, public virtual IServiceLocal {
 public:
  using TServiceInvocable::TServiceInvocable;
  int32_t Tripler(int32_t X) override { return 3 * X; }

 protected:
  void CreerProxy() override {
    // The description declares OptChiffrementInitial for the service. That declaration is what
    // incoming calls are checked against: a request without the option is refused before Tripler
    // runs.
    RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<IServiceLocal>(OptChiffrementInitial), 0xFFFFFFFFu, false));
  }
};

// Builds the body of a request by hand: 16 bytes of service identifier, then the method, the
// parameter length and the annex length as 32-bit integers, then the parameters. The header is
// therefore 28 bytes, and Tripler(2) makes 32. ALongueurAnnexes is merely announced; no annex
// bytes are appended, which lets a test build a message whose lengths disagree.
TOctets Requete(const TGUID& AService, int32_t AMethode, const TOctets& AParametres, uint32_t ALongueurAnnexes = 0) {
  TOctets r;
  auto g = AService.OctetsMemoire();
  r.insert(r.end(), g.begin(), g.end());
  // The integers are written low byte first: method 3 becomes 03 00 00 00, and -1 becomes four FF
  // bytes.
  for (uint32_t v : {static_cast<uint32_t>(AMethode), static_cast<uint32_t>(AParametres.size()), ALongueurAnnexes})
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(v >> (8 * i)));
  r.insert(r.end(), AParametres.begin(), AParametres.end());
  return r;
}

// Records what a peer sends back to the node a message came from.
class TNoeud : public TObjetInterfacable, public IIntermediaire {
 public:
  TNoeud() : TObjetInterfacable(true) {}
  IPtr<IRefJsonObject> GetInfoProtection() override { return nullptr; }
  void TransmettreMessage(const IPtr<IIntermediaire>&, const TGUID& S, const TGUID& D, int32_t I, uint32_t F,
                          const TOctets& B) override {
    Recus.push_back({S, D, I, F, B});
  }
  // Keeps the arguments of one message in the order of the call: source, destination, exchange
  // identifier, option flags and body. They are copies, so tests can examine them long after the
  // call.
  struct TRecu {
    TGUID S, D;
    int32_t I;
    uint32_t F;
    TOctets B;
  };
  std::vector<TRecu> Recus;
};

class InterlocuteurMessagesTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT has stopped the test, so peers linked by a test are ended in that
  // case too.
  void TearDown() override {
    FA->Finaliser();
    FB->Finaliser();
  }
  IPtr<IInterlocuteur> FA = TInterlocuteur::Creer(1);
  IPtr<IInterlocuteur> FB = TInterlocuteur::Creer(2);
  TNoeud* FNoeud = Creer<TNoeud>();
  // Holds the node for the whole test; FNoeud is a plain pointer used to read Recus.
  IPtr<IIntermediaire> FGardeNoeud{FNoeud};
};

// Reverses the byte order used by Requete, to read an integer back from a recorded body.
uint32_t Lire32Test(const uint8_t* A) { return uint32_t(A[0]) | uint32_t(A[1]) << 8 | uint32_t(A[2]) << 16 | uint32_t(A[3]) << 24; }

}  // namespace

TEST_F(InterlocuteurMessagesTest, FormatsDesRequetesEtDesReponses) {
  // Sizes sit just beside the valid ones. A request needs its 28-byte header, so 27 fails; the
  // second case has 4 parameter bytes but announces 1 annex byte that does not follow. A response
  // needs at least 5 bytes, and a channel closing is refused at both 15 and 17. A message with no
  // kind flag is reported as a bad request.
  struct {
    const char* Nom;
    uint32_t Options;
    TOctets Charge;
    const char* Erreur;
  } cas[] = {
      {"requete de 27 octets", OptRequete, TOctets(27, 0), "La requête a un format incorrect."},
      {"longueurs incoherentes", OptRequete, Requete({}, 3, TOctets(4), 1), "La requête a un format incorrect."},
      {"reponse de 4 octets", OptReponse, TOctets(4, 0), "La réponse a un format incorrect."},
      {"fermeture de 15 octets", OptFermetureCanal, TOctets(15, 0), "La réponse a un format incorrect."},
      {"fermeture de 17 octets", OptFermetureCanal, TOctets(17, 0), "La réponse a un format incorrect."},
      {"sans genre", 0, TOctets{}, "La requête a un format incorrect."},
  };
  for (auto& c : cas) {
    // A malformed message throws out of TransmettreMessage to whoever delivered it. The source
    // identifier is new for each case, so no case depends on an earlier one.
    EXPECT_LEVE(EExceptionSerialisable, c.Erreur,
                FA->TransmettreMessage(FGardeNoeud, TGUID::Nouveau(), FA->GetIdentifiant(), 0, c.Options, c.Charge)) << c.Nom;
  }
  // Valid edge sizes: a 5-byte response with length 0, 20 bytes of cipher data with length 0.
  EXPECT_NO_THROW(FA->TransmettreMessage(FGardeNoeud, TGUID::Nouveau(), FA->GetIdentifiant(), 9, OptReponse, TOctets(5, 0)));
  EXPECT_NO_THROW(FA->TransmettreMessage(FGardeNoeud, TGUID::Nouveau(), FA->GetIdentifiant(), 0, OptDonneesChiffrement, TOctets(20, 0)));
}

TEST_F(InterlocuteurMessagesTest, UneRequeteSansLOptionDeclareeEstRefusee) {
  CreerServiceInvocable<TServiceLocal>(&FA->GetListeProxies());
  TInterlocuteur::LierInterlocuteurs(FA, FB);
  // From an unknown source the answer goes straight back to the node it came from.
  FA->TransmettreMessage(FGardeNoeud, TGUID::Nouveau(), FA->GetIdentifiant(), 5, OptRequete,
                         Requete(IServiceLocal::IID, 3, TOctets{2, 0, 0, 0}));
  ASSERT_EQ(FNoeud->Recus.size(), 1u);
  EXPECT_EQ(FNoeud->Recus[0].F & OptReponse, OptReponse);
  // The first byte of the response body is 1 for this refused call.
  EXPECT_EQ(FNoeud->Recus[0].B[0], 1);
  // Through the routes of a linked peer: refused for the missing 0x100, accepted with it.
  std::vector<IPtr<IAbonneReponseServiceInvocable>> gardes;
  // Makes a call the way a waiting client does: the subscriber is registered with FB first,
  // because the response is matched by the identifier that this returns, and then FB routes the
  // request to FA. The caller gets a plain pointer, so gardes has to keep the subscribers alive
  // after the lambda returns.
  auto appeler = [&](uint32_t AOptions) {
    auto* abonne = Creer<TAbonneReponseServiceInvocableSynchrone>(true, 0);
    gardes.emplace_back(abonne);
    int32_t id = FB->GetGestionnaireReponses()->Enregistrer(gardes.back());
    FB->TraiterRequete(FB->GetIdentifiant(), FA->GetIdentifiant(), id, AOptions, IServiceLocal::IID, 3, TOctets{2, 0, 0, 0}, {});
    return abonne;
  };
  auto* refuse = appeler(0);
  TOctets r;
  IPtr<TAttenteBloquante> attente = CreerInterface<TAttenteBloquante>();
  // The refusal happens in FA, but it travels back as a response and is thrown here, in the thread
  // that waits.
  EXPECT_LEVE(Exception, "Accès refusé, les options de sécurité de communication n'ont pas les valeurs attendues.",
              refuse->Attendre(r, *attente, 0));
  auto* accepte = appeler(OptChiffrementInitial);
  accepte->Attendre(r, *attente, 0);
  // Tripler(2) is 6, returned as a 32-bit integer with the low byte first.
  EXPECT_EQ(r, (TOctets{6, 0, 0, 0}));
}

TEST_F(InterlocuteurMessagesTest, UneSondePourUneDestinationInconnueEstRepondueParUnRetrait) {
  TGUID inconnue = TGUID::Nouveau();
  // The probe must not be dropped silently: the withdrawal sent back names the unknown destination
  // as both identifier and target, which tells the sender that no route leads there through this
  // peer.
  FA->TransmettreMessage(FGardeNoeud, TGUID::Nouveau(), inconnue, 0, OptionsSondeRoute, {});
  ASSERT_EQ(FNoeud->Recus.size(), 1u);
  EXPECT_EQ(FNoeud->Recus[0].F, OptionsRetraitRoutes);
  EXPECT_EQ(FNoeud->Recus[0].D, GuidDestinationRoutage);
  EXPECT_EQ(FNoeud->Recus[0].S, FA->GetIdentifiant());
  auto record = LireInfosRoutage(FNoeud->Recus[0].B);
  ASSERT_EQ(record.InfoConnectes.size(), 1u);
  EXPECT_EQ(record.InfoConnectes[0].Identifiant, inconnue);
  EXPECT_EQ(record.InfoConnectes[0].IdCible, inconnue);
}

TEST_F(InterlocuteurMessagesTest, DeclarationEtRetraitDesRoutesDUnVoisin) {
  // A neighbour declares a remote peer: an image stands for it, reached through the neighbour.
  TGUID distant = TGUID::Nouveau();
  TypeInfoInterlocuteursConnectesPortableEtDeclarant record{distant, {}};
  TypeInfoInterlocuteurConnectePortable p;
  // The three identifiers are equal because the record describes the remote peer itself, not an
  // image of it under another identifier.
  p.Identifiant = p.IdCible = p.IdInterlocuteurOrig = distant;
  p.Roles = 8;
  record.InfoConnectes.push_back(p);
  FA->TransmettreMessage(FGardeNoeud, distant, GuidDestinationRoutage, 0, OptionsDeclarationRoutes, EcrireInfosRoutage(record));
  // This vector also keeps the image alive after the withdrawal, so that EstActif can still be
  // asked at the end.
  auto connectes = FA->GetInterlocuteursConnectes();
  ASSERT_EQ(connectes.size(), 1u);
  EXPECT_TRUE(connectes[0]->EstImage());
  EXPECT_EQ(connectes[0]->GetIdInterlocuteurOrig(), distant);
  EXPECT_EQ(connectes[0]->GetRoles(), 8);
  // The withdrawal removes it; the image deactivates itself.
  FA->TransmettreMessage(FGardeNoeud, distant, GuidDestinationRoutage, 0, OptionsRetraitRoutes, EcrireInfosRoutage(record));
  EXPECT_TRUE(FA->GetInterlocuteursConnectes().empty());
  EXPECT_FALSE(connectes[0]->EstActif());
}

TEST_F(InterlocuteurMessagesTest, UnEnregistrementDeRoutageDUneAutreVersionEstRefuse) {
  TOctets mauvais = EcrireInfosRoutage({TGUID::Nouveau(), {}});
  // The first byte is checked on reading: changing it makes LireInfosRoutage throw instead of
  // interpreting the rest.
  mauvais[0] = 3;
  EXPECT_LEVE(Exception, "Les informations de routage ont un format incorrect", LireInfosRoutage(mauvais));
  // A record that lists no route is valid and survives writing and reading.
  EXPECT_TRUE(LireInfosRoutage(EcrireInfosRoutage({TGUID::Nouveau(), {}})).InfoConnectes.empty());
}

TEST_F(InterlocuteurMessagesTest, UneSourceBloqueeRecoitLaRaisonEnErreur) {
  CreerServiceInvocable<TServiceLocal>(&FA->GetListeProxies());
  TInterlocuteur::LierInterlocuteurs(FA, FB);
  // Blocking comes after linking, so the route between the peers exists. The request below also
  // carries the required option, which leaves the block as the one reason for refusal.
  FA->BloquerInterlocuteur(FB->GetIdentifiant(), 0, "bloqué");
  auto* abonne = Creer<TAbonneReponseServiceInvocableSynchrone>(true, 0);
  IPtr<IAbonneReponseServiceInvocable> a(abonne);
  int32_t id = FB->GetGestionnaireReponses()->Enregistrer(a);
  FB->TraiterRequete(FB->GetIdentifiant(), FA->GetIdentifiant(), id, OptChiffrementInitial, IServiceLocal::IID, 3,
                     TOctets{1, 0, 0, 0}, {});
  TOctets r;
  IPtr<TAttenteBloquante> attente = CreerInterface<TAttenteBloquante>();
  // A blocked caller is not left waiting: the text given to BloquerInterlocuteur comes back as the
  // error of its call.
  EXPECT_LEVE(Exception, "bloqué", abonne->Attendre(r, *attente, 0));
}

namespace {

// The destinations a node heard of in the route declarations it received.
std::set<TGUID> RoutesDeclarees(const TNoeud& ANoeud) {
  // Withdrawals are not taken into account: a destination that was declared and later withdrawn
  // stays in the result.
  std::set<TGUID> r;
  for (auto& m : ANoeud.Recus)
    if (m.F == OptionsDeclarationRoutes)
      for (auto& p : LireInfosRoutage(m.B).InfoConnectes) r.insert(p.Identifiant);
  return r;
}

std::set<TGUID> Destinations(const TypeInfosInterlocuteursConnectes& ARoutes) {
  std::set<TGUID> r;
  for (auto& t : ARoutes) r.insert(t.Identifiant);
  return r;
}

}  // namespace

TEST(IsolationRoutage, ChaqueVoisinNApprendQueLesRoutesDeSonIsolation) {
  TGUID isolationA = TGUID::Nouveau();
  // This peer has an isolation identifier of its own, whereas b is created without one; the steps
  // below compare how routes of both sorts spread.
  IPtr<IInterlocuteur> a = TInterlocuteur::Creer(1, nullptr, nullptr, true, &isolationA);
  IPtr<IInterlocuteur> b = TInterlocuteur::Creer(2);
  TNoeud *n1 = Creer<TNoeud>(), *n2 = Creer<TNoeud>(), *n3 = Creer<TNoeud>();
  IPtr<IIntermediaire> g1(n1), g2(n2), g3(n3);
  // Two channels each declare one remote peer without isolation identifier: each route takes its
  // declarant as identifier.
  auto declarer = [&](const IPtr<IIntermediaire>& ANoeud, const TGUID& ADeclarant, const TGUID& ADistant) {
    TypeInfoInterlocuteursConnectesPortableEtDeclarant record{ADeclarant, {}};
    TypeInfoInterlocuteurConnectePortable p;
    p.Identifiant = p.IdCible = p.IdInterlocuteurOrig = ADistant;
    record.InfoConnectes.push_back(p);
    // The node plays the neighbour: it is the intermediary of the message, and the declarant is
    // both the source of the message and the author of the record.
    a->TransmettreMessage(ANoeud, ADeclarant, GuidDestinationRoutage, 0, OptionsDeclarationRoutes, EcrireInfosRoutage(record));
  };
  TGUID d1 = TGUID::Nouveau(), d2 = TGUID::Nouveau(), x1 = TGUID::Nouveau(), x2 = TGUID::Nouveau();
  declarer(g1, d1, x1);
  declarer(g2, d2, x2);
  // The two routes take d1 and d2 as isolation identifiers. They differ, so a must not pass x2 on
  // to the first node, nor x1 to the second.
  EXPECT_EQ(RoutesDeclarees(*n1).count(x2), 0u);
  EXPECT_EQ(RoutesDeclarees(*n2).count(x1), 0u);
  TypeInfosInterlocuteursConnectes routes;
  a->ObtenirInfosConnectes(routes, g1, false);
  // What a tells the first node includes x1, learned through that very node, and a itself, but not
  // x2.
  EXPECT_EQ(Destinations(routes).count(x1), 1u);
  EXPECT_EQ(Destinations(routes).count(x2), 0u);
  EXPECT_EQ(Destinations(routes).count(a->GetIdentifiant()), 1u);

  // A neighbour with a route without isolation identifier learns every route; its routes (no
  // identifier) reach every neighbour.
  TInterlocuteur::LierInterlocuteurs(a, b);
  b->ObtenirInfosConnectes(routes, nullptr, false);
  EXPECT_EQ(Destinations(routes).count(x1), 1u);
  EXPECT_EQ(Destinations(routes).count(x2), 1u);
  EXPECT_EQ(RoutesDeclarees(*n1).count(b->GetIdentifiant()), 1u);
  EXPECT_EQ(RoutesDeclarees(*n2).count(b->GetIdentifiant()), 1u);

  // A new channel, with no route through it yet, is told only the routes without isolation
  // identifier or with this peer's.
  dynamic_cast<TInterlocuteur*>(a.get())->DeclarerInfosConnectes(g3);
  std::set<TGUID> declarees = RoutesDeclarees(*n3);
  EXPECT_EQ(declarees.count(a->GetIdentifiant()), 1u);
  EXPECT_EQ(declarees.count(b->GetIdentifiant()), 1u);
  EXPECT_EQ(declarees.count(x1), 0u);
  EXPECT_EQ(declarees.count(x2), 0u);
  // These peers do not belong to the fixture, so the test has to end them itself.
  a->Finaliser();
  b->Finaliser();
}

TEST_F(InterlocuteurMessagesTest, CasParticuliersDesDeclarationsEtDesRetraits) {
  TNoeud* n2 = Creer<TNoeud>();
  IPtr<IIntermediaire> g2(n2);
  auto declarer = [&](const IPtr<IIntermediaire>& ANoeud, const TypeInfoInterlocuteursConnectesPortableEtDeclarant& R) {
    FA->TransmettreMessage(ANoeud, R.IdInterlocuteurDeclarant, GuidDestinationRoutage, 0, OptionsDeclarationRoutes,
                           EcrireInfosRoutage(R));
  };
  // Identifiant and IdCible are the same here, while the original identifier is given separately.
  // When the two arguments differ, the route presents a known peer under another identifier.
  auto route = [](const TGUID& AId, const TGUID& AOrig) {
    TypeInfoInterlocuteurConnectePortable p;
    p.Identifiant = p.IdCible = AId;
    p.IdInterlocuteurOrig = AOrig;
    return p;
  };
  TGUID d1 = TGUID::Nouveau();
  // A record with no route changes nothing.
  declarer(FGardeNoeud, {d1, {}});
  EXPECT_TRUE(FNoeud->Recus.empty());
  EXPECT_TRUE(FA->GetInterlocuteursConnectes().empty());
  // A route that leads to this very peer (its own original identifier) makes no image.
  TGUID alias = TGUID::Nouveau();
  declarer(FGardeNoeud, {d1, {route(alias, FA->GetIdInterlocuteurOrig())}});
  EXPECT_TRUE(FA->GetInterlocuteursConnectes().empty());
  // The alias is still remembered among the image identifiers, even though no image object was
  // made for it.
  EXPECT_EQ(FA->GetIdentifiantsImages().count(alias), 1u);
  // A route describing an image of something this peer declared comes back as a withdrawal, with
  // no image.
  TGUID orig = TGUID::Nouveau();
  auto retour = route(TGUID::Nouveau(), orig);
  // Naming FA as declarant is what marks the route as FA's own declaration coming back to it.
  retour.IdInterlocuteurDeclarant = FA->GetIdentifiant();
  declarer(FGardeNoeud, {d1, {retour}});
  EXPECT_TRUE(FA->GetInterlocuteursConnectes().empty());
  ASSERT_EQ(FNoeud->Recus.size(), 1u);
  EXPECT_EQ(FNoeud->Recus[0].F, OptionsRetraitRoutes);
  auto retrait = LireInfosRoutage(FNoeud->Recus[0].B);
  ASSERT_EQ(retrait.InfoConnectes.size(), 1u);
  // The withdrawal names the original peer, not the new identifier under which the route arrived.
  EXPECT_EQ(retrait.InfoConnectes[0].Identifiant, orig);
  EXPECT_EQ(retrait.InfoConnectes[0].IdCible, orig);

  // A remote peer known through the first channel, with its itinerary; another through the second.
  TGUID x = TGUID::Nouveau(), z = TGUID::Nouveau();
  auto rx = route(x, x);
  rx.InfoItineraire.push_back({nullptr, true, x, nullptr});
  declarer(FGardeNoeud, {d1, {rx}});
  declarer(g2, {TGUID::Nouveau(), {route(z, z)}});
  ASSERT_EQ(FA->GetInterlocuteursConnectes().size(), 2u);
  // Earlier declarations have already caused messages, so the checks below compare with these
  // counts instead of expecting empty lists.
  size_t avant1 = FNoeud->Recus.size(), avant2 = n2->Recus.size();
  // The same declaration again through the same channel changes nothing and sends nothing.
  declarer(FGardeNoeud, {d1, {rx}});
  EXPECT_EQ(FNoeud->Recus.size(), avant1);
  EXPECT_EQ(n2->Recus.size(), avant2);
  EXPECT_EQ(FA->GetInterlocuteursConnectes().size(), 2u);
  // The same peer declared through a new channel while the first still routes it: a probe goes
  // down the old path and the new route is not learned.
  TNoeud* n3 = Creer<TNoeud>();
  IPtr<IIntermediaire> g3(n3);
  declarer(g3, {TGUID::Nouveau(), {rx}});
  ASSERT_EQ(FNoeud->Recus.size(), avant1 + 1);
  EXPECT_EQ(FNoeud->Recus.back().F, OptionsSondeRoute);
  EXPECT_EQ(FNoeud->Recus.back().S, FA->GetIdentifiant());
  EXPECT_EQ(FNoeud->Recus.back().D, x);
  EXPECT_TRUE(FNoeud->Recus.back().B.empty());
  EXPECT_EQ(FA->GetInterlocuteursConnectes().size(), 2u);
  // Withdrawn without naming an intermediary: gone, and no withdrawal of it goes to the channels.
  TypeInfosInterlocuteursConnectes routes;
  FA->ObtenirInfosConnectes(routes, nullptr, false);
  // Reduces the list to the route of x, so that the withdrawal leaves z alone; that is why one
  // connected peer remains afterwards.
  std::erase_if(routes, [&](auto& t) { return t.Identifiant != x; });
  ASSERT_EQ(routes.size(), 1u);
  avant1 = FNoeud->Recus.size();
  avant2 = n2->Recus.size();
  FA->SupprimerInfosConnectes(routes, nullptr);
  EXPECT_EQ(FA->GetInterlocuteursConnectes().size(), 1u);
  EXPECT_TRUE(FA->ObtenirItineraire(x).empty());
  // (The image that stood for it goes too: its own identifier may be withdrawn, not x.)
  for (auto [n, avant] : {std::pair{FNoeud, avant1}, {n2, avant2}})
    for (size_t i = avant; i < n->Recus.size(); ++i) {
      // LireInfosRoutage needs a routing record, and other messages may have none: the probe seen
      // above has an empty body.
      if (n->Recus[i].F != OptionsRetraitRoutes) continue;
      for (auto& p : LireInfosRoutage(n->Recus[i].B).InfoConnectes) EXPECT_NE(p.Identifiant, x);
    }
}

TEST_F(InterlocuteurMessagesTest, InvocateursAsynchroneEtDeRappel) {
  // A remote peer reached through the node.
  TGUID x = TGUID::Nouveau();
  TypeInfoInterlocuteursConnectesPortableEtDeclarant record{x, {}};
  TypeInfoInterlocuteurConnectePortable p;
  p.Identifiant = p.IdCible = p.IdInterlocuteurOrig = x;
  record.InfoConnectes.push_back(p);
  FA->TransmettreMessage(FGardeNoeud, x, GuidDestinationRoutage, 0, OptionsDeclarationRoutes, EcrireInfosRoutage(record));
  // Drops whatever the declaration caused, so that the indexes below count call messages alone.
  FNoeud->Recus.clear();
  IPtr<TAttenteBloquante> attente = CreerInterface<TAttenteBloquante>();
  auto fabrique = CreerInterface<IFabriqueInvocateursInterlocuteurs, TFabriqueInvocateursInterlocuteurs>(
      32u, IPtr<IAttente>(attente.get()));

  // An asynchronous call returns at once, empty, with exchange 0 and nothing registered.
  IPtr<IInvocateurService> service;
  fabrique->CreerInvocateur(service, FA, x, 0, 0);
  // r starts with a byte in it, so the check after the call proves that Invoquer empties the
  // output and does not merely leave it untouched.
  TOctets r{9}, parametres{1, 2, 3, 4};
  service->Invoquer(r, IServiceLocal::IID, 3, parametres, OptChiffrementInitial, true);
  EXPECT_TRUE(r.empty());
  EXPECT_TRUE(FA->GetGestionnaireReponses()->EstVide());
  ASSERT_EQ(FNoeud->Recus.size(), 1u);
  // Exchange 0 is never given to a registered subscriber, whose identifiers start at 1, so it
  // cannot be mistaken for a pending call.
  EXPECT_EQ(FNoeud->Recus[0].I, 0);
  EXPECT_EQ(FNoeud->Recus[0].F, OptChiffrementInitial | OptRequete);

  // A callback invoker: no response asked, received, within the exchange; its end sends the
  // end-of-callbacks request (method -1).
  {
    // The braces matter: destroying the invoker at the end of this block sends the
    // end-of-callbacks request. Message 0 is the asynchronous call above, 1 is this call and 2 is
    // that end.
    IPtr<IInvocateurService> rappel;
    fabrique->CreerInvocateur(rappel, FA, x, 7, OptCallback);
    EXPECT_TRUE(rappel->EstInvocateurCallback());
    rappel->Invoquer(r, IServiceLocal::IID, 3, parametres, 0, false);
  }
  ASSERT_EQ(FNoeud->Recus.size(), 3u);
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(FNoeud->Recus[i].I, 7);
    EXPECT_EQ(FNoeud->Recus[i].F, OptCallback | OptSansReponse | OptRecu | OptRequete);
  }
  // The method number follows the 16 bytes of the service identifier.
  EXPECT_EQ(static_cast<int32_t>(Lire32Test(FNoeud->Recus[2].B.data() + 16)), -1);
  // Once the peer that passed the callback has left the image identifiers, nothing more is sent,
  // not even the end of the callbacks.
  {
    IPtr<IInvocateurService> rappel;
    fabrique->CreerInvocateur(rappel, FA, x, 8, OptCallback);
    // Raises the removal event by hand, after the invoker was created. Invoquer must then return
    // normally without sending, and so must the destruction of the invoker: the count stays at 3,
    // where a live target would bring it to 5.
    FA->GetAbonnes()->GetDiffuseur()->SurSuppressionIdentifiantImage(x);
    rappel->Invoquer(r, IServiceLocal::IID, 3, parametres, 0, false);
  }
  EXPECT_EQ(FNoeud->Recus.size(), 3u);
}

TEST(AbonneReponseSynchrone, UnAppelNonInterruptibleAttendMalgreLArretDeLApplication) {
  auto* interruptible = Creer<TAbonneReponseServiceInvocableSynchrone>(true, 0);
  auto* obstine = Creer<TAbonneReponseServiceInvocableSynchrone>(false, 0);
  IPtr<IAbonneReponseServiceInvocable> g1(interruptible), g2(obstine);
  EXPECT_TRUE(interruptible->EstTerminee(true, true));
  // The first constructor argument decides how a stop of the application is treated: with false,
  // the wait goes on until the exchange has ended.
  EXPECT_FALSE(obstine->EstTerminee(true, true));
  obstine->RecevoirDonnees(-1, nullptr, TOctets{4}, 0);
  // Data and end arrive as separate calls; once both have been received, the stop no longer
  // matters and the result can be read.
  obstine->Terminer(false, {});
  EXPECT_TRUE(obstine->EstTerminee(true, true));
  IPtr<TAttenteBloquante> attente = CreerInterface<TAttenteBloquante>();
  TOctets r;
  obstine->Attendre(r, *attente, 0);
  EXPECT_EQ(r, TOctets{4});
  // This one had no reply, and EstTerminee was told of a stop above, so Attendre throws EAbort
  // instead of filling r.
  EXPECT_THROW(interruptible->Attendre(r, *attente, 0), EAbort);
}

namespace {
// Refuses one target and counts how often it is asked. For other targets it leaves AAutoriser as
// it found it, so a refusal already made by another subscriber would stand.
class TAbonneVeto : public TAbonneInterlocuteurNeutre {
 public:
  void SurEnvoiNotification(const IPtr<IInterlocuteur>&, const TGUID& AIdCible, uint32_t, bool& AAutoriser) override {
    ++Appels;
    if (AIdCible == Refusee) AAutoriser = false;
  }
  TGUID Refusee{};
  int Appels = 0;
};
}  // namespace

TEST_F(InterlocuteurMessagesTest, AutorisationDesNotifications) {
  TGUID filtre = TGUID::Nouveau(), autre = TGUID::Nouveau(), refusee = TGUID::Nouveau();
  auto* veto = Creer<TAbonneVeto>();
  veto->Refusee = refusee;
  FA->GetAbonnes()->Abonner(IPtr<IAbonneInterlocuteur>(veto));
  // Without a filter every target is allowed unless a subscriber objects.
  EXPECT_TRUE(FA->AutoriserNotification(autre, OptNotificationCiblee));
  // Subscribers are asked about untargeted notifications too: the option value 0 does not get
  // round a refusal.
  EXPECT_FALSE(FA->AutoriserNotification(refusee, 0));
  // With a filter, a targeted notification goes only to the filter's peer (subscribers not asked
  // otherwise); an untargeted one still goes anywhere.
  FA->SetIdCibleNotifications(filtre);
  int appels = veto->Appels;
  EXPECT_FALSE(FA->AutoriserNotification(autre, OptNotificationCiblee));
  // The filter alone decided: an unchanged count shows that the subscriber was not consulted.
  EXPECT_EQ(veto->Appels, appels);
  EXPECT_TRUE(FA->AutoriserNotification(filtre, OptNotificationCiblee));
  EXPECT_TRUE(FA->AutoriserNotification(autre, 0));
}

namespace {

#define IRappelLocal_METHODES(M) M(void, Noter, (in, int32_t, AValeur))
VR_INTERFACE_INVOCABLE(IRappelLocal, IInterface, "{3E9B5D12-8A47-4C06-B1F3-D72E0A6C9B84}", IRappelLocal_METHODES);
#define IServiceAvecRappelLocal_METHODES(M) M(void, Compter, (in, IPtr<IRappelLocal>, ARappel))
VR_INTERFACE_INVOCABLE(IServiceAvecRappelLocal, IInterface, "{91D0C47E-5B23-4A8F-8E6D-1F4A7B3C2E59}",
                       IServiceAvecRappelLocal_METHODES);

// Replaces the serialiser of Compter's first parameter with one that knows the callback interface
// and its description. The service and the calling proxy both use this function, so the two ends
// agree on how the callback is written and read.
IPtr<IInfoServiceInvocable> DescriptionRappelLocal() {
  auto info = TInfoServiceInvocableAuto::Creer<IServiceAvecRappelLocal>(OptChiffrementInitial);
  info->GetMethodeParNom("Compter")->GetParametre(0)->Serialisateur =
      CreerInterface<ISerialisateurParametre, TSerialisateurParametreCallback>(
          TInfoServiceInvocableAuto::Creer<IRappelLocal>(OptChiffrementInitial), InfoType<IPtr<IRappelLocal>>());
  return info;
}

class TServiceAvecRappelLocal : public TServiceInvocable, public virtual IServiceAvecRappelLocal {
 public:
  using TServiceInvocable::TServiceInvocable;
  // Calls back while Compter is still running, so the caller has to be reachable from the service
  // side before its own call has returned.
  void Compter(IPtr<IRappelLocal> ARappel) override { ARappel->Noter(1); }

 protected:
  void CreerProxy() override {
    RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(DescriptionRappelLocal(),
                                                                                          0xFFFFFFFFu, false));
  }
};

// Records the values it receives, which lets the test prove that no callback arrived.
class TRappelLocal : public TObjetInterfacable, public IRappelLocal {
 public:
  TRappelLocal() : TObjetInterfacable(true) {}
  void Noter(int32_t AValeur) override { Valeurs.push_back(AValeur); }
  std::vector<int32_t> Valeurs;
};

}  // namespace

TEST_F(InterlocuteurMessagesTest, UnRappelVersUnPairSansFournisseurDInvocateursEchoueProprement) {
  // FA has no connector, so no invoker factory to call a callback back with.
  CreerServiceInvocable<TServiceAvecRappelLocal>(&FA->GetListeProxies());
  TInterlocuteur::LierInterlocuteurs(FA, FB);
  IPtr<TAttenteBloquante> attente = CreerInterface<TAttenteBloquante>();
  auto fabrique = CreerInterface<IFabriqueInvocateursInterlocuteurs, TFabriqueInvocateursInterlocuteurs>(
      32u, IPtr<IAttente>(attente.get()));
  // The caller's side is assembled by hand: a proxy with the same description as the service, then
  // an invoker that sends from FB to FA, and finally the service interface obtained from the proxy
  // through Supports. SetInvocateur has to come before the first call, since the proxy sends
  // through it.
  auto proxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(DescriptionRappelLocal(),
                                                                                        0xFFFFFFFFu, false);
  IPtr<IInvocateurService> invocateur;
  fabrique->CreerInvocateur(invocateur, FB, FA->GetIdentifiant(), 0, 0);
  proxy->SetInvocateur(invocateur);
  IPtr<IServiceAvecRappelLocal> service;
  ASSERT_TRUE(Supports<IServiceAvecRappelLocal>(proxy, service));
  auto* rappel = Creer<TRappelLocal>();
  // Keeps the callback object alive for the check of Valeurs that follows the failed call.
  IPtr<IRappelLocal> garde(rappel);
  // The failure arises on FA's side and must come back as the error of Compter itself, rather than
  // leave the caller waiting.
  EXPECT_LEVE(Exception, "Élément introuvable", service->Compter(garde));
  EXPECT_TRUE(rappel->Valeurs.empty());
}

TEST(SerialisateurParametreTickCountRel, ValeursRelativesEtPrecision) {
  THorlogeVirtuelle horloge{1'000'000, 0};
  // With a virtual clock, two calls to TickCountMs return the same value unless Avancer is called
  // between them, so the comparisons can be exact.
  THorlogeInstallee installee{horloge};
  TSerialisateurParametreTickCountRel relatif(gctRelatifAMaintenant, 0);
  TConteneurParametre c("t", nullptr);
  int64_t v = TickCountMs() + 5000;
  c.FAdresseValeur = &v;
  TBinaryFormatter f;
  relatif.EcrireValeur(&c, &f, nullptr, false);
  // What is written is the distance from now, not the instant: 5000 is 0x1388, stored in eight
  // bytes as 88 13 followed by zeros.
  EXPECT_EQ(static_cast<TMemoryStream*>(f.GetFlux())->Octets(), (TOctets{0x88, 0x13, 0, 0, 0, 0, 0, 0}));
  horloge.Avancer(100);
  TMemoryStream flux(static_cast<TMemoryStream*>(f.GetFlux())->Octets());
  TBinaryFormatter lecteur(TypeEncodage::UTF8, &flux, false);
  int64_t lu = 0;
  c.FAdresseValeur = &lu;
  relatif.LireValeur(&c, &lecteur, nullptr, false);
  // The reader adds its own current time. As 100 ms have passed, the result is 100 ms later than
  // v: the remaining delay is kept, not the instant.
  EXPECT_EQ(lu, TickCountMs() + 5000);
  for (auto [brut, arrondi] : {std::pair<int64_t, int64_t>{1499, 1000}, {1500, 2000}}) {
    TSerialisateurParametreTickCountRel precis(gctRelatifAMaintenant, 1000);
    TBinaryFormatter e;
    // Writes the value relative to now, so that reading adds now back and recovers 1499 or 1500.
    // With a precision of 1000 the sum is then rounded to the nearest thousand: 1499 gives 1000
    // and 1500 gives 2000.
    e.EcrireInt64(brut - TickCountMs());
    TMemoryStream fl(static_cast<TMemoryStream*>(e.GetFlux())->Octets());
    TBinaryFormatter l(TypeEncodage::UTF8, &fl, false);
    // The container still points at lu, so each pass overwrites the value read before.
    precis.LireValeur(&c, &l, nullptr, false);
    EXPECT_EQ(lu, arrondi);
  }
}

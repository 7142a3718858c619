// Peers of one process: message formats, routing between linked peers, the incoming-call
// security check, blocked sources.
#include <gtest/gtest.h>

#include "ipc/ContexteSerialisation.h"
#include "ipc/Interlocuteur.h"
#include "ipc/InvocateurInterlocuteur.h"
#include "ipc/SerialisateurParametreCallback.h"
#include "core/AttenteBloquante.h"
#include "core/VrTickCount.h"
#include "ipc/BinaryFormatter.h"
#include "platform/rtl/Stream.h"
#include "platform/thread/Horloge.h"

namespace {

#define IServiceLocal_METHODES(M) M(int32_t, Tripler, (in, int32_t, X))
VR_INTERFACE_INVOCABLE(IServiceLocal, IInterface, "{5A8C1E27-D94B-4F30-B6E2-03F7A9D1C58E}", IServiceLocal_METHODES);

class TServiceLocal : public TServiceInvocable, public virtual IServiceLocal {
 public:
  using TServiceInvocable::TServiceInvocable;
  int32_t Tripler(int32_t X) override { return 3 * X; }

 protected:
  void CreerProxy() override {
    RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<IServiceLocal>(OptChiffrementInitial), 0xFFFFFFFFu, false));
  }
};

TOctets Requete(const TGUID& AService, int32_t AMethode, const TOctets& AParametres, uint32_t ALongueurAnnexes = 0) {
  TOctets r;
  auto g = AService.OctetsMemoire();
  r.insert(r.end(), g.begin(), g.end());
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
  void TearDown() override {
    FA->Finaliser();
    FB->Finaliser();
  }
  IPtr<IInterlocuteur> FA = TInterlocuteur::Creer(1);
  IPtr<IInterlocuteur> FB = TInterlocuteur::Creer(2);
  TNoeud* FNoeud = Creer<TNoeud>();
  IPtr<IIntermediaire> FGardeNoeud{FNoeud};
};

}  // namespace

TEST_F(InterlocuteurMessagesTest, FormatsDesRequetesEtDesReponses) {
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
    try {
      FA->TransmettreMessage(FGardeNoeud, TGUID::Nouveau(), FA->GetIdentifiant(), 0, c.Options, c.Charge);
      ADD_FAILURE() << c.Nom;
    } catch (const EExceptionSerialisable& e) {
      EXPECT_EQ(e.Message(), c.Erreur) << c.Nom;
    }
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
  EXPECT_EQ(FNoeud->Recus[0].B[0], 1);
  // Through the routes of a linked peer: refused for the missing 0x100, accepted with it.
  std::vector<IPtr<IAbonneReponseServiceInvocable>> gardes;
  auto appeler = [&](uint32_t AOptions) {
    auto* abonne = Creer<TAbonneReponseServiceInvocableSynchrone>(true, 0);
    gardes.emplace_back(abonne);
    int32_t id = FB->GetGestionnaireReponses()->Enregistrer(gardes.back());
    FB->TraiterRequete(FB->GetIdentifiant(), FA->GetIdentifiant(), id, AOptions, IServiceLocal::IID, 3, TOctets{2, 0, 0, 0}, {});
    return abonne;
  };
  auto* refuse = appeler(0);
  TOctets r;
  IPtr<TAttenteBloquante> attente = MakeInterfaced<TAttenteBloquante>();
  try {
    refuse->Attendre(r, *attente, 0);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Accès refusé, les options de sécurité de communication n'ont pas les valeurs attendues.");
  }
  auto* accepte = appeler(OptChiffrementInitial);
  accepte->Attendre(r, *attente, 0);
  EXPECT_EQ(r, (TOctets{6, 0, 0, 0}));
}

TEST_F(InterlocuteurMessagesTest, UneSondePourUneDestinationInconnueEstRepondueParUnRetrait) {
  TGUID inconnue = TGUID::Nouveau();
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
  p.Identifiant = p.IdCible = p.IdInterlocuteurOrig = distant;
  p.Roles = 8;
  record.InfoConnectes.push_back(p);
  FA->TransmettreMessage(FGardeNoeud, distant, GuidDestinationRoutage, 0, OptionsDeclarationRoutes, EcrireInfosRoutage(record));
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
  mauvais[0] = 3;
  try {
    LireInfosRoutage(mauvais);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Les informations de routage ont un format incorrect");
  }
  EXPECT_TRUE(LireInfosRoutage(EcrireInfosRoutage({TGUID::Nouveau(), {}})).InfoConnectes.empty());
}

TEST_F(InterlocuteurMessagesTest, UneSourceBloqueeRecoitLaRaisonEnErreur) {
  CreerServiceInvocable<TServiceLocal>(&FA->GetListeProxies());
  TInterlocuteur::LierInterlocuteurs(FA, FB);
  FA->BloquerInterlocuteur(FB->GetIdentifiant(), 0, "bloqué");
  auto* abonne = Creer<TAbonneReponseServiceInvocableSynchrone>(true, 0);
  IPtr<IAbonneReponseServiceInvocable> a(abonne);
  int32_t id = FB->GetGestionnaireReponses()->Enregistrer(a);
  FB->TraiterRequete(FB->GetIdentifiant(), FA->GetIdentifiant(), id, OptChiffrementInitial, IServiceLocal::IID, 3,
                     TOctets{1, 0, 0, 0}, {});
  TOctets r;
  IPtr<TAttenteBloquante> attente = MakeInterfaced<TAttenteBloquante>();
  try {
    abonne->Attendre(r, *attente, 0);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "bloqué");
  }
}

TEST(SerialisateurParametreTickCountRel, ValeursRelativesEtPrecision) {
  THorlogeVirtuelle horloge{1'000'000, 0};
  THorlogeInstallee installee{horloge};
  TSerialisateurParametreTickCountRel relatif(gctRelatifAMaintenant, 0);
  TConteneurParametre c("t", nullptr);
  int64_t v = TickCountMs() + 5000;
  c.FAdresseValeur = &v;
  TBinaryFormatter f;
  relatif.EcrireValeur(&c, &f, nullptr, false);
  EXPECT_EQ(static_cast<TMemoryStream*>(f.GetFlux())->Octets(), (TOctets{0x88, 0x13, 0, 0, 0, 0, 0, 0}));
  horloge.Avancer(100);
  TMemoryStream flux(static_cast<TMemoryStream*>(f.GetFlux())->Octets());
  TBinaryFormatter lecteur(TypeEncodage::UTF8, &flux, false);
  int64_t lu = 0;
  c.FAdresseValeur = &lu;
  relatif.LireValeur(&c, &lecteur, nullptr, false);
  EXPECT_EQ(lu, TickCountMs() + 5000);
  for (auto [brut, arrondi] : {std::pair<int64_t, int64_t>{1499, 1000}, {1500, 2000}}) {
    TSerialisateurParametreTickCountRel precis(gctRelatifAMaintenant, 1000);
    TBinaryFormatter e;
    e.EcrireInt64(brut - TickCountMs());
    TMemoryStream fl(static_cast<TMemoryStream*>(e.GetFlux())->Octets());
    TBinaryFormatter l(TypeEncodage::UTF8, &fl, false);
    precis.LireValeur(&c, &l, nullptr, false);
    EXPECT_EQ(lu, arrondi);
  }
}

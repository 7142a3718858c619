#include "ipc/SerialisationAuto.h"

#include <gtest/gtest.h>

#include "ipc/BinaryFormatter.h"

namespace {

VR_ENREGISTREMENT(TypeTroisOctets, (uint8_t, A), (uint8_t, B), (uint8_t, C));
VR_ENREGISTREMENT(TypeSeizeOctets, (int64_t, X), (double, Y));
VR_ENREGISTREMENT(TypeOctetEntier, (uint8_t, O), (int32_t, E));
VR_ENREGISTREMENT_COMPACTE(TypeOctetEntierCompacte, (uint8_t, O), (int32_t, E));

#define IServiceEssai_METHODES(M)                                                                  \
  M(int32_t, Ajouter, (in, int32_t, A), (in, int32_t, B))                                          \
  M(std::string, Saluer, (const, std::string, ANom))                                               \
  M(void, Mesurer, (in, double, D), (in, int32_t, I))                                              \
  M(void, Petit, (in, TypeTroisOctets, R))                                                         \
  M(void, Grand, (in, TypeSeizeOctets, R))                                                         \
  M(void, Cinq, (in, int64_t, A), (in, int64_t, B), (in, int64_t, C), (in, int64_t, D), (in, int64_t, E)) \
  M(int32_t, Echanger, (in, int32_t, X), (out, int32_t, Y), (var, std::vector<std::string>, L))    \
  M(void, Arreter)
VR_INTERFACE_INVOCABLE(IServiceEssai, IInterface, "{6A0D7E52-2B7C-4B1E-9E55-3F0C8F1D2A11}", IServiceEssai_METHODES);

#define IServiceEssaiEtendu_METHODES(M) M(bool, EstPret)
VR_INTERFACE_INVOCABLE(IServiceEssaiEtendu, IServiceEssai, "{0B7E2E4A-5D1C-4F7B-8A3E-1C2D3E4F5A6B}",
                       IServiceEssaiEtendu_METHODES);

class TServiceEssai : public TObjetInterfacable, public virtual IServiceEssaiEtendu {
 public:
  TServiceEssai() : TObjetInterfacable(true) {}
  int32_t Ajouter(int32_t A, int32_t B) override { return A + B; }
  std::string Saluer(const std::string& ANom) override { return "Bonjour " + ANom; }
  void Mesurer(double D, int32_t I) override { Dernier = D * I; }
  void Petit(TypeTroisOctets R) override { Dernier = R.A + R.B + R.C; }
  void Grand(TypeSeizeOctets R) override { Dernier = double(R.X) + R.Y; }
  void Cinq(int64_t A, int64_t B, int64_t C, int64_t D, int64_t E) override { Dernier = double(A + B + C + D + E); }
  int32_t Echanger(int32_t X, int32_t& Y, std::vector<std::string>& L) override {
    Y = X * 2;
    L.push_back("fin");
    return X + 1;
  }
  void Arreter() override { Arrete = true; }
  bool EstPret() override { return true; }
  double Dernier = 0;
  bool Arrete = false;
};

TInfoMethodeServiceInvocable* Methode(const IPtr<IInfoServiceInvocable>& AInfo, const char* ANom) {
  return AInfo->GetMethodeParNom(ANom);
}

TEST(SerialisationAuto, MethodesNumeroteesApresLesTroisDeIInterface) {
  auto info = TInfoServiceInvocableAuto::Creer<IServiceEssai>();
  EXPECT_EQ(info->GetGuidService(), IServiceEssai::IID);
  EXPECT_EQ(info->GetNomService(), "IServiceEssai");
  ASSERT_EQ(info->NombreMethodes(), 8 + 3);
  EXPECT_EQ(info->GetMethode(0)->Nom, "QueryInterface");
  EXPECT_EQ(info->GetMethode(2)->Nom, "_Release");
  EXPECT_EQ(info->GetMethode(3)->Nom, "Ajouter");
  // A descendant lists its parent's methods first.
  auto etendu = TInfoServiceInvocableAuto::Creer<IServiceEssaiEtendu>();
  ASSERT_EQ(etendu->NombreMethodes(), 12);
  EXPECT_EQ(etendu->GetMethode(11)->Nom, "EstPret");
  EXPECT_EQ(Methode(info, "aJOUTER"), info->GetMethode(3));
}

TEST(SerialisationAuto, DispositionDesTrames) {
  auto info = TInfoServiceInvocableAuto::Creer<IServiceEssai>();
  auto* ajouter = Methode(info, "Ajouter");
  ASSERT_EQ(ajouter->NombreParametres(), 3);
  EXPECT_EQ(ajouter->GetParametre(0)->Nom, "Result");
  EXPECT_EQ(ajouter->GetParametre(0)->Offset, 0);  // returned in a register
  EXPECT_EQ(ajouter->GetParametre(0)->Modes, mpSortant);
  EXPECT_EQ(ajouter->GetParametre(1)->Offset, 32);
  EXPECT_EQ(ajouter->GetParametre(2)->Offset, 40);
  EXPECT_EQ(ajouter->OffsetInterface, 24);

  auto* saluer = Methode(info, "Saluer");
  EXPECT_EQ(saluer->GetParametre(0)->ModesAPriori, mpSortant | mpParReference);
  EXPECT_EQ(saluer->GetParametre(0)->Modes, mpSortant | mpParReference);
  EXPECT_EQ(saluer->GetParametre(0)->Offset, 32);  // hidden result address
  EXPECT_EQ(saluer->GetParametre(1)->Offset, 40);
  EXPECT_EQ(saluer->MasqueSse & 2, 0);

  EXPECT_EQ(Methode(info, "Mesurer")->MasqueSse, 2);

  auto* petit = Methode(info, "Petit")->GetParametre(0);
  EXPECT_EQ(petit->Taille(), 3);
  EXPECT_EQ(petit->Modes, mpEntrant | mpParReference);
  auto* grand = Methode(info, "Grand");
  EXPECT_EQ(grand->GetParametre(0)->Modes, mpEntrant);
  EXPECT_EQ(grand->TaillePile, 32);

  auto* cinq = Methode(info, "Cinq");
  EXPECT_EQ(cinq->GetParametre(0)->Offset, 32);
  EXPECT_EQ(cinq->GetParametre(4)->Offset, 64);
  EXPECT_EQ(cinq->TaillePile, 48);
}

TEST(SerialisationAuto, DispositionDesEnregistrements) {
  auto naturel = SerialisateurPourType(InfoType<TypeOctetEntier>());
  auto* r = dynamic_cast<TSerialisateurParametreRecord*>(naturel.get());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetChamp(0)->Offset, 0);
  EXPECT_EQ(r->GetChamp(1)->Offset, 4);
  EXPECT_EQ(r->Taille(), 8);
  EXPECT_EQ(r->Alignement(), 4);
  auto compacte = SerialisateurPourType(InfoType<TypeOctetEntierCompacte>());
  auto* c = dynamic_cast<TSerialisateurParametreRecord*>(compacte.get());
  EXPECT_EQ(c->GetChamp(1)->Offset, 1);
  EXPECT_EQ(c->Taille(), 5);
}

// A receiver that runs every call on a real implementation through the declaration's invoker.
class TRecepteurDirect : public IRecepteurAppels {
 public:
  explicit TRecepteurDirect(IInterface* ACible, const TDescriptionInterface& ADescription)
      : FCible(ACible), FDescription(ADescription) {}
  void Invoquer(int32_t ARang, void* ATrame) override {
    Rangs.push_back(ARang);
    FDescription.Invoquer(FCible, ARang, ATrame);
  }
  std::vector<int32_t> Rangs;

 private:
  IInterface* FCible;
  const TDescriptionInterface& FDescription;
};

TEST(SerialisationAuto, ImplementationGenereeEtInvocationDUneTrame) {
  IPtr<IServiceEssaiEtendu> reel = CreerInterface<IServiceEssaiEtendu, TServiceEssai>();
  const TDescriptionInterface* d = DescriptionInterface(IServiceEssaiEtendu::IID);
  ASSERT_TRUE(d);
  TRecepteurDirect recepteur(reel.get(), *d);
  TInterfaceGeneree* genere = d->CreerImplementation(&recepteur, true);
  IPtr<IServiceEssaiEtendu> proxy;
  ASSERT_TRUE(Supports<IServiceEssaiEtendu>(static_cast<IInterface*>(genere), proxy));

  EXPECT_EQ(proxy->Ajouter(2, 3), 5);
  EXPECT_EQ(proxy->Saluer("Léa"), "Bonjour Léa");
  int32_t y = 0;
  std::vector<std::string> l{"a"};
  EXPECT_EQ(proxy->Echanger(20, y, l), 21);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(l, (std::vector<std::string>{"a", "fin"}));
  proxy->Petit({1, 2, 3});
  EXPECT_EQ(dynamic_cast<TServiceEssai*>(reel.get())->Dernier, 6);
  proxy->Arreter();
  EXPECT_TRUE(dynamic_cast<TServiceEssai*>(reel.get())->Arrete);
  EXPECT_TRUE(proxy->EstPret());
  EXPECT_EQ(recepteur.Rangs, (std::vector<int32_t>{3, 4, 9, 6, 10, 11}));
}

}  // namespace

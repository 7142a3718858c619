/*
 * Checks how an interface declared through macros becomes a service description, a call frame and
 * bytes. A declaration yields a TInfoServiceInvocableAuto with ranks, offsets and passing modes,
 * and a generated implementation that turns each call into a rank and a frame for an
 * IRecepteurAppels. One receiver here invokes the real object straight from the frame; the other
 * serialises the inputs, executes the call from those bytes and puts the outputs back into the
 * frame. The remaining tests write descriptions in the TFSTout, V1 and trace formats and compare
 * bytes, text or reread values. Receivers keep raw pointers, so the real object and the receiver
 * must outlive the proxy.
 */
#include "ipc/SerialisationAuto.h"

#include <gtest/gtest.h>

#include "ipc/BinaryFormatter.h"
#include "ipc/FormateurTexte.h"

namespace {

// Three bytes is a size no general register load or store handles in one go, and the layout test
// expects such a record to be passed by reference.
VR_ENREGISTREMENT(TypeTroisOctets, (uint8_t, A), (uint8_t, B), (uint8_t, C));
VR_ENREGISTREMENT(TypeSeizeOctets, (int64_t, X), (double, Y));
// One byte followed by a four-byte integer, so natural alignment leaves a gap of three bytes. The
// packed twin below has the same fields without the gap.
VR_ENREGISTREMENT(TypeOctetEntier, (uint8_t, O), (int32_t, E));
VR_ENREGISTREMENT_COMPACTE(TypeOctetEntierCompacte, (uint8_t, O), (int32_t, E));

// Each entry gives the result type, the method name, then one (mode, type, name) group per
// parameter. The order of entries fixes the ranks: Ajouter is 3 and Arreter is 10, so inserting or
// moving an entry changes the ranks and counts expected by the tests.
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
// The parent's ranks stay as they are and the new method follows them: 3 + 8 gives ranks 0 to 10,
// so EstPret takes rank 11.
VR_INTERFACE_INVOCABLE(IServiceEssaiEtendu, IServiceEssai, "{0B7E2E4A-5D1C-4F7B-8A3E-1C2D3E4F5A6B}",
                       IServiceEssaiEtendu_METHODES);

// Real target of the calls. Methods without a result leave a trace in Dernier or Arrete, which
// lets a test confirm that the arguments reached this object through the proxy.
class TServiceEssai : public TObjetInterfacable, public virtual IServiceEssaiEtendu {
 public:
  TServiceEssai() : TObjetInterfacable(true) {}
  int32_t Ajouter(int32_t A, int32_t B) override { return A + B; }
  std::string Saluer(const std::string& ANom) override { return "Bonjour " + ANom; }
  void Mesurer(double D, int32_t I) override { Dernier = D * I; }
  void Petit(TypeTroisOctets R) override { Dernier = R.A + R.B + R.C; }
  void Grand(TypeSeizeOctets R) override { Dernier = double(R.X) + R.Y; }
  void Cinq(int64_t A, int64_t B, int64_t C, int64_t D, int64_t E) override { Dernier = double(A + B + C + D + E); }
  // Covers the three passing modes in one call: X is read, Y is overwritten whatever it held, and
  // L is extended, so its earlier content must have travelled in for the final list to be right.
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

// Ranks 0 to 2 belong to QueryInterface, its neighbour and _Release, so the first declared method
// has rank 3.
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
  // 3 from IInterface + 8 from the parent + 1 of its own = 12, which makes 11 the last valid rank.
  ASSERT_EQ(etendu->NombreMethodes(), 12);
  EXPECT_EQ(etendu->GetMethode(11)->Nom, "EstPret");
  // Lookup by name ignores case, and both calls give the same method object, not merely an equal
  // one.
  EXPECT_EQ(Methode(info, "aJOUTER"), info->GetMethode(3));
}

// Offsets are relative to a frame where the interface pointer sits at 24 and the following
// arguments take 8-byte slots from 32. A result returned in a register has no slot and keeps
// offset 0, whereas a hidden result address uses the first slot and pushes the declared parameters
// along.
TEST(SerialisationAuto, DispositionDesTrames) {
  auto info = TInfoServiceInvocableAuto::Creer<IServiceEssai>();
  auto* ajouter = Methode(info, "Ajouter");
  ASSERT_EQ(ajouter->NombreParametres(), 3);
  EXPECT_EQ(ajouter->GetParametre(0)->Nom, "Result");
  EXPECT_EQ(ajouter->GetParametre(0)->Offset, 0);  // returned in a register
  EXPECT_EQ(ajouter->GetParametre(0)->Modes, mpSortant);
  // A is a four-byte integer but still occupies a full slot, hence 32 for A and 40 for B.
  EXPECT_EQ(ajouter->GetParametre(1)->Offset, 32);
  EXPECT_EQ(ajouter->GetParametre(2)->Offset, 40);
  EXPECT_EQ(ajouter->OffsetInterface, 24);

  auto* saluer = Methode(info, "Saluer");
  EXPECT_EQ(saluer->GetParametre(0)->ModesAPriori, mpSortant | mpParReference);
  EXPECT_EQ(saluer->GetParametre(0)->Modes, mpSortant | mpParReference);
  EXPECT_EQ(saluer->GetParametre(0)->Offset, 32);  // hidden result address
  EXPECT_EQ(saluer->GetParametre(1)->Offset, 40);
  // Bit 1 stands for the first slot after the interface pointer. Here that slot holds the address
  // of the string result, which is not a floating-point value, so the bit stays clear.
  EXPECT_EQ(saluer->MasqueSse & 2, 0);

  EXPECT_EQ(Methode(info, "Mesurer")->MasqueSse, 2);

  auto* petit = Methode(info, "Petit")->GetParametre(0);
  EXPECT_EQ(petit->Taille(), 3);
  // The declaration only says "in"; the by-reference mode comes from the record's size of 3 bytes.
  // The 16-byte record below is not given that mode, so the rule is not simply that larger records
  // go by reference.
  EXPECT_EQ(petit->Modes, mpEntrant | mpParReference);
  auto* grand = Methode(info, "Grand");
  EXPECT_EQ(grand->GetParametre(0)->Modes, mpEntrant);
  EXPECT_EQ(grand->TaillePile, 32);

  auto* cinq = Methode(info, "Cinq");
  EXPECT_EQ(cinq->GetParametre(0)->Offset, 32);
  EXPECT_EQ(cinq->GetParametre(4)->Offset, 64);
  // Six slots, the interface pointer and five arguments, make 6 * 8 = 48 bytes. The last argument
  // is at 32 + 4 * 8 = 64. Shorter calls do not go below 32: method F of IServiceV1 needs two
  // slots and still records 32.
  EXPECT_EQ(cinq->TaillePile, 48);
}

// With natural alignment E moves from 1 to 4, and the record ends at 4 + 4 = 8. Packed, E follows
// O directly at 1 and the record ends at 1 + 4 = 5.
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
    // The rank is recorded before the call is forwarded, so the list shows the order in which the
    // proxy issued its calls, even for a call that fails in the target.
    Rangs.push_back(ARang);
    FDescription.Invoquer(FCible, ARang, ATrame);
  }
  std::vector<int32_t> Rangs;

 private:
  // Raw pointer that holds no reference: the test's own IPtr must keep the target alive as long as
  // calls can arrive.
  IInterface* FCible;
  const TDescriptionInterface& FDescription;
};

TEST(SerialisationAuto, ImplementationGenereeEtInvocationDUneTrame) {
  // Declared before the receiver and the proxy, so it is destroyed after them. The proxy calls the
  // receiver, which calls this object, and the reverse order would leave dangling pointers.
  IPtr<IServiceEssaiEtendu> reel = CreerInterface<IServiceEssaiEtendu, TServiceEssai>();
  const TDescriptionInterface* d = DescriptionInterface(IServiceEssaiEtendu::IID);
  // The lookup by IID can yield null, and the next line dereferences the result, so the test has
  // to stop here rather than carry on.
  ASSERT_TRUE(d);
  TRecepteurDirect recepteur(reel.get(), *d);
  TInterfaceGeneree* genere = d->CreerImplementation(&recepteur, true);
  IPtr<IServiceEssaiEtendu> proxy;
  // From here the generated object is held through the proxy pointer; genere itself is a plain
  // pointer that owns nothing.
  ASSERT_TRUE(Supports<IServiceEssaiEtendu>(static_cast<IInterface*>(genere), proxy));

  EXPECT_EQ(proxy->Ajouter(2, 3), 5);
  EXPECT_EQ(proxy->Saluer("Léa"), "Bonjour Léa");
  int32_t y = 0;
  std::vector<std::string> l{"a"};
  EXPECT_EQ(proxy->Echanger(20, y, l), 21);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(l, (std::vector<std::string>{"a", "fin"}));
  proxy->Petit({1, 2, 3});
  // The interface is a virtual base of TServiceEssai, and C++ forbids static_cast from a virtual
  // base down to a derived class, so dynamic_cast is required. The value is 1 + 2 + 3 = 6, exact
  // in a double.
  EXPECT_EQ(dynamic_cast<TServiceEssai*>(reel.get())->Dernier, 6);
  proxy->Arreter();
  EXPECT_TRUE(dynamic_cast<TServiceEssai*>(reel.get())->Arrete);
  EXPECT_TRUE(proxy->EstPret());
  // Ranks in call order: Ajouter 3, Saluer 4, Echanger 9, Petit 6, Arreter 10, EstPret 11.
  // Mesurer, Grand and Cinq (5, 7, 8) are not called.
  EXPECT_EQ(recepteur.Rangs, (std::vector<int32_t>{3, 4, 9, 6, 10, 11}));
}

}  // namespace

namespace {

// A receiver that goes through the call bytes, as a remote call does.
class TRecepteurOctets : public IRecepteurAppels {
 public:
  TRecepteurOctets(IInterface* ACible, const TDescriptionInterface& ADescription)
      : FCible(ACible), FDescription(ADescription) {}
  // Plays both ends of a remote call: the caller's frame gives the request, the request alone
  // feeds the execution on the target, and the response is written back into the same frame, where
  // the proxy picks up the outputs and the result.
  void Invoquer(int32_t ARang, void* ATrame) override {
    auto* m = FDescription.Info()->GetMethode(ARang);
    Requete = SerialiserEntreesAppel(m, ATrame, nullptr, TFSTout::Format());
    Reponse = ExecuterAppel(FDescription, FCible, ARang, Requete, nullptr, TFSTout::Format());
    DeserialiserSortiesAppel(m, ATrame, Reponse, nullptr, TFSTout::Format());
  }
  // Replaced at each call, so a test must examine them before making the next one.
  std::vector<uint8_t> Requete, Reponse;

 private:
  IInterface* FCible;
  const TDescriptionInterface& FDescription;
};

TEST(SerialisationAuto, OctetsDUnAppel) {
  IPtr<IServiceEssai> reel = CreerInterface<IServiceEssai, TServiceEssai>();
  const auto& d = TInfoServiceInvocableAuto::DescriptionDe<IServiceEssai>();
  TRecepteurOctets recepteur(reel.get(), d);
  TInterfaceGeneree* genere = d.CreerImplementation(&recepteur, true);
  IPtr<IServiceEssai> proxy;
  ASSERT_TRUE(Supports<IServiceEssai>(static_cast<IInterface*>(genere), proxy));

  // Inputs in order; outputs in reverse order with the result last; arrays with their counts.
  int32_t y = 0;
  std::vector<std::string> l{"a"};
  EXPECT_EQ(proxy->Echanger(7, y, l), 8);
  EXPECT_EQ(y, 14);
  EXPECT_EQ(l, (std::vector<std::string>{"a", "fin"}));
  // X = 7, then the list: count 1, string length 1, 'a'. Y is an output and contributes no bytes.
  // Integers take four bytes, lowest byte first.
  EXPECT_EQ(recepteur.Requete, (std::vector<uint8_t>{7, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a'}));
  // L comes first with count 2, "a" and "fin", then Y = 7 * 2 = 14, then the result 7 + 1 = 8.
  // Reading in any other order would take the list count for an integer output.
  EXPECT_EQ(recepteur.Reponse, (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 'a', 3, 0, 0, 0, 'f', 'i', 'n', 14, 0, 0,
                                                     0, 8, 0, 0, 0}));
  EXPECT_EQ(proxy->Saluer("Zoé"), "Bonjour Zoé");
  TypeSeizeOctets g{2, 0.5};
  proxy->Grand(g);
  EXPECT_EQ(dynamic_cast<TServiceEssai*>(reel.get())->Dernier, 2.5);
}

// Writes a description and rereads it into an empty one. Offsets and final modes must agree on
// both sides, although the bytes carry the a-priori modes and no offsets, because the reader
// computes the layout again.
TEST(SerialisationAuto, DescriptionsRelues) {
  auto info = TInfoServiceInvocableAuto::Creer<IServiceEssai>(0x8100);
  TBinaryFormatter e;
  e.EcrireInterfaceMetaInfo(nullptr, TFSTout::Format());  // a mark before
  TFSTout::Format()->Serialiser(dynamic_cast<IInterface*>(info.get()), &e);
  TMemoryStream flux(static_cast<TMemoryStream*>(e.GetFlux())->Octets());
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  // Consumes the mark written ahead of the description; without this read, Deserialiser would
  // start on the mark's bytes.
  l.LireInterfaceMetaInfo(TFSTout::Format());
  // Created with authorisations 0, so the 0x8100 checked below can only have come from the stream.
  IPtr<IInfoServiceInvocable> relu = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocable>(0u);
  TFSTout::Format()->Deserialiser(dynamic_cast<IInterface*>(relu.get()), &l);
  EXPECT_EQ(relu->GetAutorisationsSpeciales(), 0x8100u);
  EXPECT_EQ(relu->GetNomService(), "IServiceEssai");
  ASSERT_EQ(relu->NombreMethodes(), info->NombreMethodes());
  for (int32_t i = 0; i < info->NombreMethodes(); ++i) {
    auto* a = info->GetMethode(i);
    auto* b = relu->GetMethode(i);
    EXPECT_EQ(a->Nom, b->Nom);
    // Methods 0 to 2 are never laid out when built; the reader lays out every method it reads.
    EXPECT_EQ(a->TaillePile, i < 3 ? 0 : b->TaillePile);
    if (i < 3) {
      EXPECT_EQ(b->TaillePile, 32);
    }
    EXPECT_EQ(a->MasqueSse, b->MasqueSse);
    ASSERT_EQ(a->NombreParametres(), b->NombreParametres());
    for (int32_t j = 0; j < a->NombreParametres(); ++j) {
      EXPECT_EQ(a->GetParametre(j)->Offset, b->GetParametre(j)->Offset) << a->Nom << j;
      // The message names the method and the parameter index, since a failure inside two nested
      // loops would otherwise not tell which one differs.
      EXPECT_EQ(a->GetParametre(j)->Modes, b->GetParametre(j)->Modes) << a->Nom << j;
      EXPECT_TRUE(a->GetParametre(j)->Serialisateur->EstCompatibleAvec(b->GetParametre(j)->Serialisateur.get()));
    }
  }
}

// The V1 form does not bring back every value: the description is built with authorisations 7 and
// is reread with 256. Names, return flags and offsets do come back.
TEST(SerialisationAuto, FormeV1) {
  auto info = TInfoServiceInvocableAuto::Creer<IServiceEssai>(7);
  TBinaryFormatter e;
  TFSSerialisationGeneriqueV1::Format()->Serialiser(dynamic_cast<IInterface*>(info.get()), &e);
  auto octets = static_cast<TMemoryStream*>(e.GetFlux())->Octets();
  // GUID, then the name's count.
  EXPECT_EQ(std::vector<uint8_t>(octets.begin() + 16, octets.begin() + 20), (std::vector<uint8_t>{13, 0, 0, 0}));
  TMemoryStream flux(octets);
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  IPtr<IInfoServiceInvocable> relu = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocable>(0u);
  TFSSerialisationGeneriqueV1::Format()->Deserialiser(dynamic_cast<IInterface*>(relu.get()), &l);
  EXPECT_EQ(relu->GetAutorisationsSpeciales(), 256u);
  EXPECT_TRUE(relu->GetMethodeParNom("Ajouter")->AvecValeurRetour);
  EXPECT_EQ(relu->GetMethodeParNom("Ajouter")->GetParametre(2)->Offset, 40);
  EXPECT_FALSE(relu->GetMethodeParNom("Arreter")->AvecValeurRetour);
  // The reader must stop exactly at the end; leftover bytes would mean that writer and reader
  // disagree on some field.
  EXPECT_EQ(flux.Position(), flux.Size());
}

// The stream is built by hand in the V1 field order, because a generated description names its
// result "Result" and could not produce this case.
TEST(SerialisationAuto, ResultatV1ReconnuSelonLaCasse) {
  // A V1 method whose first parameter is "result" in lower case is a procedure.
  TBinaryFormatter e;
  e.EcrireChaine("F");
  e.EcrireEntier(32);
  e.EcrireBooleen(true);
  e.EcrireEntier(0);
  // V1 offsets are 8 lower than those in memory, so the interface offset 24 is written as 16.
  e.EcrireEntier(16);
  e.EcrireEntier(1);
  e.EcrireChaine("result");
  e.EcrireEntier(0);
  e.EcrireUInt8(mpSortant);
  auto s = CreerInterface<ISerialisateurParametre, TSerialisateurParametreRaw>(4, -1, nullptr);
  e.EcrireInterfaceMetaInfo(s.get(), TFSSerialisationGeneriqueV1::Format());
  e.EcrireBooleen(false);
  e.EcrireBooleen(false);
  TMemoryStream flux(static_cast<TMemoryStream*>(e.GetFlux())->Octets());
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  auto* m = Creer<TInfoMethodeServiceInvocable>();
  TFSSerialisationGeneriqueV1::Format()->Deserialiser(static_cast<IInterface*>(m), &l);
  EXPECT_FALSE(m->AvecValeurRetour);
  EXPECT_EQ(m->NombreParametres(), 1);
  // Made with Creer and held by a plain pointer, so it is released by hand.
  m->Liberer();
}

}  // namespace

namespace {

VR_ENREGISTREMENT(TypeDouzeOctets, (int32_t, A), (int32_t, B), (int32_t, C));

// Its whole state is one integer, so a call that carries it sends Valeur to the target and must
// bring the changed value back.
class TCompteur : public TObjetSerialisable {
  VR_SERIALISABLE(TCompteur, TObjetSerialisable);

 public:
  explicit TCompteur(bool AAutoLiberation = false) : TObjetSerialisable(AAutoLiberation) {}
  void Serialiser(IFormatter* F, TypeClasseFormatSerialisation) override { F->EcrireEntier(Valeur); }
  void Deserialiser(IFormatter* F, TypeClasseFormatSerialisation) override { Valeur = F->LireEntier(); }
  int32_t Valeur = 0;
};
VR_DECLARER_SERIALISABLE(TCompteur);

#define IServiceModes_METHODES(M)                                            \
  M(void, Constantes, (const, double, D), (const, TypeDouzeOctets, R))       \
  M(void, Incrementer, (in, TCompteur*, ACompteur))
VR_INTERFACE_INVOCABLE(IServiceModes, IInterface, "{3C5D7E9F-1A2B-4C3D-8E9F-0A1B2C3D4E5F}", IServiceModes_METHODES);

class TServiceModes : public TObjetInterfacable, public virtual IServiceModes {
 public:
  TServiceModes() : TObjetInterfacable(true) {}
  // The C++ signature takes D by reference, yet the description classes a const double as passed
  // by value; the signature and the call frame are separate matters.
  void Constantes(const double& D, const TypeDouzeOctets& R) override { Somme = D + R.A + R.B + R.C; }
  void Incrementer(TCompteur* ACompteur) override { ACompteur->Valeur += 1; }
  double Somme = 0;
};

TEST(SerialisationAuto, ModesAPrioriDesParametres) {
  auto info = TInfoServiceInvocableAuto::Creer<IServiceModes>();
  auto* c = info->GetMethodeParNom("Constantes");
  EXPECT_EQ(c->GetParametre(0)->ModesAPriori, mpEntrant);  // a const float kind goes by value
  EXPECT_EQ(c->GetParametre(1)->ModesAPriori, mpEntrant | mpParReference);
  EXPECT_EQ(c->GetParametre(1)->Modes, mpEntrant | mpParReference);  // 12 bytes: by reference
  auto* i = info->GetMethodeParNom("Incrementer");
  // Declared "in", but an object's content can be changed by the target, so the final modes add
  // the outgoing direction.
  EXPECT_EQ(i->GetParametre(0)->Modes, mpEntrant | mpSortant);
}

TEST(SerialisationAuto, ObjetEnvoyeEtReluDansLeMemeObjet) {
  IPtr<IServiceModes> reel = CreerInterface<IServiceModes, TServiceModes>();
  const auto& d = TInfoServiceInvocableAuto::DescriptionDe<IServiceModes>();
  TRecepteurOctets recepteur(reel.get(), d);
  IPtr<IServiceModes> proxy;
  ASSERT_TRUE(Supports<IServiceModes>(static_cast<IInterface*>(d.CreerImplementation(&recepteur, true)), proxy));
  // Created with automatic release off and owned by the test, hence the explicit Liberer after the
  // call.
  TCompteur* compteur = Creer<TCompteur>(false);
  compteur->Valeur = 41;
  proxy->Incrementer(compteur);
  // 41 goes out in the request and 42 comes back in the response, written into the caller's own
  // object rather than a new one.
  EXPECT_EQ(compteur->Valeur, 42);
  compteur->Liberer();
  proxy->Constantes(0.5, {1, 2, 3});
  EXPECT_EQ(dynamic_cast<TServiceModes*>(reel.get())->Somme, 6.5);
}

}  // namespace

namespace {

// A single method, at rank 3, keeps the expected byte sequences short enough to write out in full.
#define IServiceV1_METHODES(M) M(int32_t, F, (in, int32_t, A))
VR_INTERFACE_INVOCABLE(IServiceV1, IInterface, "{4D5E6F70-8192-4A3B-9C4D-5E6F708192A3}", IServiceV1_METHODES);

// Expected form of a string: its length in bytes on four bytes, lowest first, then the characters.
// "F" gives 1, 0, 0, 0, 'F'.
std::vector<uint8_t> Chaine(std::string_view ATexte) {
  std::vector<uint8_t> r;
  r.reserve(4 + ATexte.size());
  for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(ATexte.size() >> (8 * i)));
  for (char c : ATexte) r.push_back(static_cast<uint8_t>(c));
  return r;
}
void Ajouter(std::vector<uint8_t>& A, std::initializer_list<std::vector<uint8_t>> AParties) {
  for (const auto& p : AParties)
    for (uint8_t o : p) A.push_back(o);
}

TEST(SerialisationAuto, OctetsV1DUneMethode) {
  auto info = TInfoServiceInvocableAuto::Creer<IServiceV1>();
  TBinaryFormatter e;
  TFSSerialisationGeneriqueV1::Format()->Serialiser(dynamic_cast<IInterface*>(info->GetMethode(3)), &e);
  std::vector<uint8_t> attendu;
  const std::vector<uint8_t> raw4 = {4, 0, 0, 0, 4, 0, 0, 0};  // useful size, alignment
  // The order is name, stack size 32, register-result flag, a four-byte zero, interface offset 24
  // - 8 = 16, then two parameters. "Result" keeps offset 0, since the shift of 8 applies to real
  // frame positions.
  Ajouter(attendu, {Chaine("F"), {32, 0, 0, 0}, {1}, {0, 0, 0, 0}, {16, 0, 0, 0}, {2, 0, 0, 0},
                    // "Result": returned in a register, offset 0, modes {mpSortant}
                    Chaine("Result"), {0, 0, 0, 0}, {2}, Chaine("TSERIALISATEURPARAMETRERAW"), raw4, {0, 0},
                    // "A" at 32, written as 24
                    Chaine("A"), {24, 0, 0, 0}, {1}, Chaine("TSERIALISATEURPARAMETRERAW"), raw4, {0, 0}});
  EXPECT_EQ(static_cast<TMemoryStream*>(e.GetFlux())->Octets(), attendu);

  // Methods 0 to 2 have no layout: stack size 0, no register result, interface offset 0.
  TBinaryFormatter q;
  TFSSerialisationGeneriqueV1::Format()->Serialiser(dynamic_cast<IInterface*>(info->GetMethode(0)), &q);
  std::vector<uint8_t> query;
  Ajouter(query, {Chaine("QueryInterface"), {0, 0, 0, 0}, {0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  EXPECT_EQ(static_cast<TMemoryStream*>(q.GetFlux())->Octets(), query);
}

TEST(SerialisationAuto, OctetsToutDUneMethode) {
  auto info = TInfoServiceInvocableAuto::Creer<IServiceV1>();
  TBinaryFormatter e;
  TFSTout::Format()->Serialiser(dynamic_cast<IInterface*>(info->GetMethode(3)), &e);
  std::vector<uint8_t> attendu;
  const std::vector<uint8_t> raw4 = {4, 0, 0, 0, 4, 0, 0, 0};
  // Name, function, authorisations, parameters with their a-priori modes, no coupling.
  Ajouter(attendu, {Chaine("F"), {1}, {0, 0, 0, 0}, {2, 0, 0, 0},
                    Chaine("Result"), {mpSortant | mpParReference}, Chaine("TSERIALISATEURPARAMETRERAW"), raw4, {0, 0},
                    Chaine("A"), {mpEntrant}, Chaine("TSERIALISATEURPARAMETRERAW"), raw4, {0, 0}, {0, 0, 0, 0}});
  EXPECT_EQ(static_cast<TMemoryStream*>(e.GetFlux())->Octets(), attendu);
}

// The argument decides whether objects sent for input count as outputs. IServiceModes has no
// result and no out parameter, so Incrementer's object alone changes the answer from true to
// false.
TEST(SerialisationAuto, SansParametreSortant) {
  EXPECT_FALSE(TInfoServiceInvocableAuto::Creer<IServiceV1>()->SansParametreSortant(false));  // its result
  auto modes = TInfoServiceInvocableAuto::Creer<IServiceModes>();
  EXPECT_TRUE(modes->SansParametreSortant(false));
  EXPECT_FALSE(modes->SansParametreSortant(true));  // the object goes there and back
}

TEST(SerialisationAuto, TraceDUneDescription) {
  auto info = TInfoServiceInvocableAuto::Creer<IServiceV1>();
  TMemoryStream flux;
  {
    // The formatter lives in its own block so that it is destroyed, with anything it still had to
    // write, before the stream is read.
    TFormateurTexte f(TypeEncodage::UTF8, &flux, false, "", " ");
    TFSPourTrace::Format()->Serialiser(dynamic_cast<IInterface*>(info->GetMethode(3)), &f);
  }
  std::string t(flux.Octets().begin(), flux.Octets().end());
  // Each value is on its own line, one space deeper than its label, and lines end in CR LF. The
  // deeper indents below come from nesting inside the parameter list.
  EXPECT_NE(t.find("Classe\r\n TInfoMethodeServiceInvocable\r\nNom\r\n F\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("  Modes\r\n   Mode\r\n    mpSortant\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("   Classe\r\n    TSerialisateurParametreRaw\r\n   TailleUtile\r\n    4\r\n"), std::string::npos) << t;
}

}  // namespace

/*
 * Checks coupling paths between parameters and the byte stability of a service description.
 * Coupling paths are lists of indexes that are resolved against a tree of TConteneurParametre, and
 * a path that leads nowhere must give null and create no coupling. The second test writes a
 * description, rereads it into an empty one, compares the two field by field, then writes the copy
 * and compares the bytes. Writer and reader each get a serialisation context before use.
 */
#include "ipc/SerialisationGenerique.h"

#include <gtest/gtest.h>

#include "ipc/BinaryFormatter.h"
#include "ipc/ContexteSerialisation.h"
#include "ipc/FSTout.h"
#include "ipc/SerialisationAuto.h"

namespace {

#define IDescriptionEssai_METHODES(M)                       \
  M(int32_t, Ajouter, (in, int32_t, A), (in, int32_t, B)) \
  M(void, Nommer, (const, std::string, ANom))
VR_INTERFACE_INVOCABLE(IDescriptionEssai, IInterface, "{3E0C7A51-9B24-4D6F-8E13-5A7C2D9B4F60}", IDescriptionEssai_METHODES);

// Used for the original and for the reread copy, with a new formatter and context each time, so
// state left by one write cannot affect the other.
std::vector<uint8_t> OctetsDescription(IInfoServiceInvocable* AInfo) {
  TBinaryFormatter f;
  f.SetContexte(CreerInterface<IContexteSerialisation, TContexteSerialisation>());
  TFSTout::Format()->SerialiserInterface(AInfo, &f);
  return static_cast<TMemoryStream*>(f.GetFlux())->Octets();
}

TEST(SerialisationGenerique, CheminsDeCouplageHorsLimitesNeDesignentRien) {
  TConteneurParametre a("A", nullptr), b("B", nullptr), a0("A.0", nullptr);
  a.SetNombreSousConteneurs(1);
  a.SetSousConteneurs(0, &a0);
  const std::vector<TConteneurParametre*> conteneurs{&a, &b};
  auto* m = Creer<TInfoMethodeServiceInvocable>();
  // The first index picks a container in the list, and each following index goes down one level:
  // {0, 0} is a, then its first child a0.
  EXPECT_EQ(m->ConteneurParChemin(conteneurs, {0, 0}), &a0);
  EXPECT_EQ(m->ConteneurParChemin(conteneurs, {1}), &b);
  // Paths read from a peer's description may point anywhere.
  const std::vector<std::vector<int32_t>> chemins{{}, {2}, {-1}, {0, 1}, {0, -1}, {1, 0}, {0, 0, 0}};
  for (const auto& chemin : chemins) EXPECT_EQ(m->ConteneurParChemin(conteneurs, chemin), nullptr);
  // One unresolved end is enough to drop the coupling, whether it is the first path, as here, or
  // the second, as in the next call.
  m->Coupler({{0, 5}, {1}}, conteneurs);
  m->Coupler({{1}, {7}}, conteneurs);
  EXPECT_EQ(a.NombreConteneursCouples() + b.NombreConteneursCouples(), 0);
  m->Coupler({{0, 0}, {1}}, conteneurs);
  ASSERT_EQ(a0.NombreConteneursCouples(), 1);
  // The coupling is recorded on the container of the first path and points to that of the second.
  EXPECT_EQ(a0.GetConteneurCouple(0), &b);
  m->Liberer();
}

TEST(SerialisationGenerique, UneDescriptionDeServiceRelueSeReecritALOctetPres) {
  IPtr<IInfoServiceInvocable> info = TInfoServiceInvocableAuto::Creer<IDescriptionEssai>(0x21u);
  // Paths of length 0, 1 and 2 all have to survive the trip; they are stored as plain indexes and
  // are not resolved here.
  info->GetMethodeParNom("Ajouter")->InfoCouplages = {{{1}, {2}}, {{2, 0}, {}}};
  const std::vector<uint8_t> octets = OctetsDescription(info.get());

  TMemoryStream flux(octets);
  TBinaryFormatter f(TypeEncodage::UTF8, &flux, false);
  f.SetContexte(CreerInterface<IContexteSerialisation, TContexteSerialisation>());
  IPtr<IInfoServiceInvocable> relue = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocable>(0u);
  TFSTout::Format()->DeserialiserInterface(relue.get(), &f);
  // A reader that stopped early or late would show that it disagrees with the writer on some
  // field.
  EXPECT_EQ(flux.Position(), static_cast<int64_t>(octets.size()));

  EXPECT_EQ(relue->GetGuidService(), info->GetGuidService());
  EXPECT_EQ(relue->GetNomService(), info->GetNomService());
  EXPECT_EQ(relue->GetAutorisationsSpeciales(), 0x21u);
  ASSERT_EQ(relue->NombreMethodes(), info->NombreMethodes());
  for (int32_t i = 0; i < info->NombreMethodes(); ++i) {
    TInfoMethodeServiceInvocable* a = info->GetMethode(i);
    TInfoMethodeServiceInvocable* b = relue->GetMethode(i);
    EXPECT_EQ(b->Nom, a->Nom);
    EXPECT_EQ(b->AvecValeurRetour, a->AvecValeurRetour);
    ASSERT_EQ(b->NombreParametres(), a->NombreParametres());
    for (int32_t j = 0; j < a->NombreParametres(); ++j) {
      EXPECT_EQ(b->GetParametre(j)->Nom, a->GetParametre(j)->Nom);
      EXPECT_EQ(b->GetParametre(j)->ModesAPriori, a->GetParametre(j)->ModesAPriori);
      EXPECT_EQ(b->GetParametre(j)->Taille(), a->GetParametre(j)->Taille());
    }
    ASSERT_EQ(b->InfoCouplages.size(), a->InfoCouplages.size());
    for (size_t k = 0; k < a->InfoCouplages.size(); ++k) {
      EXPECT_EQ(b->InfoCouplages[k].CheminParamUtilisateur, a->InfoCouplages[k].CheminParamUtilisateur);
      EXPECT_EQ(b->InfoCouplages[k].CheminParamUtilise, a->InfoCouplages[k].CheminParamUtilise);
    }
  }
  // Catches a difference in any written field that the comparisons above do not look at.
  EXPECT_EQ(OctetsDescription(relue.get()), octets);
}

}  // namespace

#include "ipc/SerialisationGenerique.h"

#include <gtest/gtest.h>

namespace {

TEST(SerialisationGenerique, CheminsDeCouplageHorsLimitesNeDesignentRien) {
  TConteneurParametre a("A", nullptr), b("B", nullptr), a0("A.0", nullptr);
  a.SetNombreSousConteneurs(1);
  a.SetSousConteneurs(0, &a0);
  const std::vector<TConteneurParametre*> conteneurs{&a, &b};
  auto* m = Creer<TInfoMethodeServiceInvocable>();
  EXPECT_EQ(m->ConteneurParChemin(conteneurs, {0, 0}), &a0);
  EXPECT_EQ(m->ConteneurParChemin(conteneurs, {1}), &b);
  // Paths read from a peer's description may point anywhere.
  const std::vector<std::vector<int32_t>> chemins{{}, {2}, {-1}, {0, 1}, {0, -1}, {1, 0}, {0, 0, 0}};
  for (const auto& chemin : chemins) EXPECT_EQ(m->ConteneurParChemin(conteneurs, chemin), nullptr);
  m->Coupler({{0, 5}, {1}}, conteneurs);
  m->Coupler({{1}, {7}}, conteneurs);
  EXPECT_EQ(a.NombreConteneursCouples() + b.NombreConteneursCouples(), 0);
  m->Coupler({{0, 0}, {1}}, conteneurs);
  ASSERT_EQ(a0.NombreConteneursCouples(), 1);
  EXPECT_EQ(a0.GetConteneurCouple(0), &b);
  m->Liberer();
}

}  // namespace

#pragma once
// The clients' list on the main form, the set-up most list screen tests share: Durand, Bernard,
// Martin, Petit and Leroy (or the first of them), the list 390 wide on a 420×320 form, the screen
// settled.

#include <cstdint>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"

class FormeClientsTest : public FormesTest {
 protected:
  // AClients: how many of the five clients the table holds.
  explicit FormeClientsTest(size_t AClients = 5) : FClients(AClients) {}
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    std::vector<TypeClient> clients = {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"),
                                       Client("Martin", 4500, "Paris"), Client("Petit", 80, "Lille"),
                                       Client("Leroy", 2600, "Brest")};
    clients.resize(FClients);
    L = PoserEcranClients(Principale, 390, Table, clients, &Numeros);
    E.Pilote.JusquAuRepos();
  }
  TTableClients Table;
  // The clients' article numbers, in the order above.
  std::vector<uint32_t> Numeros;
  TVrSkinListe* L = nullptr;

 private:
  size_t FClients;
};

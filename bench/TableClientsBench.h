#pragma once
// The list benchmarks' data: a table of N clients (three texts, three numbers), the column that
// describes one of its six fields, and the six columns added to a list.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "list/TypeInfoColonne.h"
#include "xi/XiTableAffListe.h"

namespace benchliste {
VR_ENREGISTREMENT(TypeLigneClient, (std::string, Nom), (std::string, Ville), (std::string, Code), (int32_t, Montant),
                  (int32_t, Quantite), (int32_t, Rang), (int32_t, FValeurTri));

class TTableClients : public xi::TXiTableAffListe<TypeLigneClient> {
 public:
  TTableClients() { DefinirTris("", "", "", "", "FValeurTri", ""); }
  // The clients in the order of their names as type-ahead compares them (lower-cased: the names are
  // ASCII), instead of their numbers.
  bool ParNom = false;
  int32_t Comparer(const TypeLigneClient& A, const TypeLigneClient& B) override {
    if (!ParNom) return 0;
    const auto minuscule = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; };
    const bool avant = std::lexicographical_compare(A.Nom.begin(), A.Nom.end(), B.Nom.begin(), B.Nom.end(),
                                                    [&](char X, char Y) { return minuscule(X) < minuscule(Y); });
    const bool apres = std::lexicographical_compare(B.Nom.begin(), B.Nom.end(), A.Nom.begin(), A.Nom.end(),
                                                    [&](char X, char Y) { return minuscule(X) < minuscule(Y); });
    return avant ? -1 : apres ? 1 : 0;
  }
  const TypeLigneClient& Lire(uint32_t N) const { return *static_cast<const TypeLigneClient*>(EnregistrementParNumero(N)); }
  // Clients 0 to N-1, in that order.
  void Remplir(int N) {
    for (int i = 0; i < N; ++i) {
      TypeLigneClient l{};
      l.Nom = "Client " + std::to_string(i);
      l.Ville = "Ville " + std::to_string(i % 97);
      l.Code = "C" + std::to_string(i * 7);
      l.Montant = i * 3;
      l.Quantite = i % 100;
      l.Rang = i;
      l.FValeurTri = i;
      (void)Ajouter(l);
    }
    Reinitialiser();
  }
};

// The column of field AChamp (0 to 5) of the table.
class TColonneClients : public TInfoColonne {
 public:
  TColonneClients(TTableClients& T, int AChamp) : FTable(T), FChamp(AChamp) {}
  bool GetInfosCell(uint32_t N, TListOruDrawState&, TypeInfosCell& C) override {
    const TypeLigneClient& l = FTable.Lire(N);
    switch (FChamp) {
      case 0: C.CreateStd(l.Nom, taLeftJustify, ""); break;
      case 1: C.CreateStd(l.Ville, taLeftJustify, ""); break;
      case 2: C.CreateStd(l.Code, taLeftJustify, ""); break;
      case 3: C.CreateNombre(l.Montant, 0, TypeAffichageZero{}, false); break;
      case 4: C.CreateNombre(l.Quantite, 0, TypeAffichageZero{}, false); break;
      default: C.CreateNombre(l.Rang, 0, TypeAffichageZero{}, false); break;
    }
    return true;
  }

 private:
  TTableClients& FTable;
  int FChamp;
};

// The six columns of the table, 90 pixels wide, "Nom" to "Rang", added to AListe (a list control).
template <class TListe>
void AjouterColonnesClients(TListe& AListe, TTableClients& T) {
  const char* noms[] = {"Nom", "Ville", "Code", "Montant", "Quantite", "Rang"};
  for (int c = 0; c < 6; ++c) {
    auto col = std::make_unique<TColonneClients>(T, c);
    col->CreateNom(noms[c], 90, "");
    (void)AListe.AjouterInfoColonne(col.release());
  }
}
}  // namespace benchliste

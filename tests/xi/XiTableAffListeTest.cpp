#include "xi/XiTableAffListe.h"

#include <gtest/gtest.h>

#include <random>

#include "xi/ChampsCalcules.h"

using namespace xi;

namespace listetest {
VR_ENREGISTREMENT(TypeLigne, (std::string, Nom), (int32_t, Poids), (uint32_t, FNumeroPere), (bool, FEstUnCumul),
                  (bool, FEstDeploye), (int32_t, FValeurTri), (bool, FVisible), (uint32_t, Code));
}
using listetest::TypeLigne;

namespace {

TypeLigne Ligne(std::string nom, int32_t poids, uint32_t pere = 0, bool cumul = false, bool deploye = true) {
  TypeLigne l{};
  l.Nom = std::move(nom);
  l.Poids = poids;
  l.FNumeroPere = pere;
  l.FEstUnCumul = cumul;
  l.FEstDeploye = deploye;
  return l;
}

class TTableLignes : public TXiTableAffListe<TypeLigne> {
 public:
  int32_t Comparer(const TypeLigne& a, const TypeLigne& b) override { return a.Poids - b.Poids; }
  void RemplirInfoCumulT(TypeInfoCumul& AInfo, uint32_t ANumero, const TypeLigne& E) override {
    AInfo = TypeInfoCumul{};
    AInfo.FLevel = 1;
    AInfo.FLevelMax = 2;
    AInfo.NumeroArticle = ANumero;
    AInfo.Texte = E.Nom;
    if (Imbriquer && ANumero != Imbriquer) {
      // A paint inside a paint: another row's group information is asked in the middle.
      TypeInfoCumul autre;
      (void)InfoCumul(Imbriquer, autre);
      AInfo.Texte = E.Nom;  // E must still be this row's record
    }
  }
  uint32_t Imbriquer = 0;
};

// A small list: it follows its provider as the real list does and reads the display index at every
// notification.
class TListeFactice : public TObjetInterfacable, public virtual ISelectionManagerListe {
 public:
  TListeFactice() : TObjetInterfacable(false) {}
  ~TListeFactice() override { Delier(); }
  void Delier() {
    if (!Provider) return;
    Provider->SetSurModificationArticles(nullptr);
    Provider->SetSurDestructionTable(nullptr);
    Provider->SetSelectionManager(nullptr);
    Provider = nullptr;
  }
  void Lier(IInterfaceurListe* AProvider) {
    Provider = AProvider;
    Provider->SetSurModificationArticles([this](const uint32_t* n, int32_t dernier, TypeModificationArticles g) {
      std::string e = std::to_string(int(g)) + ":";
      for (int32_t i = 0; i <= dernier; ++i) {
        e += std::to_string(n[i]);
        // The display index already holds the change when the list hears of it.
        if (g != maSuppression && Provider->GetIndexTri())
          e += "@" + std::to_string(Provider->GetIndexTri()->RangDeNumero(n[i]));
        e += " ";
      }
      Evenements.push_back(e);
    });
    Provider->SetSurDestructionTable([this](TCustomXi*) { Delier(); });
    Provider->SetSelectionManager(IPtr<ISelectionManagerListe>(static_cast<ISelectionManagerListe*>(this)));
  }
  std::vector<std::string> Lignes() {
    std::vector<std::string> r;
    TIndexXi* i = Provider->GetIndexTri();
    auto* table = dynamic_cast<IGetCustomXi*>(Provider.get())->GetCustomXi();
    for (int32_t rang = 1; i && rang <= i->Nombre(); ++rang)
      r.push_back(static_cast<const TypeLigne*>(table->EnregistrementParNumero(i->NumeroParRang(rang)))->Nom);
    return r;
  }
  void DefinirLignesSelectionnees(const std::vector<uint32_t>& ARangs) override { Selection = ARangs; }
  std::vector<uint32_t> LignesSelectionnees() override { return Selection; }
  IPtr<IInterfaceurListe> Provider;
  std::vector<std::string> Evenements;
  std::vector<uint32_t> Selection;
};

}  // namespace

TEST(XiTableAffListe, TriPlatParComparerPuisNumero) {
  TTableLignes t;
  t.DefinirTris("", "", "", "", "FValeurTri", "");
  TListeFactice liste;
  liste.Lier(t.Interfaceur());
  (void)t.Ajouter(Ligne("c", 3));
  (void)t.Ajouter(Ligne("a", 1));
  (void)t.Ajouter(Ligne("b", 1));
  t.Reinitialiser();
  EXPECT_EQ(liste.Lignes(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(t.Interfaceur()->GetArborescence());
  EXPECT_EQ(t.Interfaceur()->NomClasseTable(), "TTableLignes");
  TypeInfoCumul info;
  EXPECT_FALSE(t.Interfaceur()->InfoCumul(1, info));
  EXPECT_FALSE(t.Interfaceur()->AFils(1));
  EXPECT_EQ(t.Interfaceur()->NumeroPere(1), 0u);
  EXPECT_TRUE(t.Interfaceur()->Fils(1, false, false).empty());
  t.Interfaceur()->SetSensTris({-1, 1});
  t.Reinitialiser();
  EXPECT_EQ(liste.Lignes(), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(t.RelaisListe18(1), 1);
  EXPECT_EQ(t.RelaisListe20(), 3);
}

// Fault mended: the list hears of a change once every index holds it, in the order of the changes.
TEST(XiTableAffListe, NotificationsApresLesIndexEtDansLOrdre) {
  TTableLignes t;
  t.DefinirTris("", "", "", "", "FValeurTri", "");
  TListeFactice liste;
  liste.Lier(t.Interfaceur());
  TypeLigne l = Ligne("a", 1);
  l.FValeurTri = 5;
  (void)t.Ajouter(l);
  l.FValeurTri = 1;
  (void)t.Ajouter(l);
  ASSERT_TRUE(t.Modifier(1, Ligne("a", 1)));
  ASSERT_TRUE(t.Supprimer({2}));
  t.ToutSupprimer();
  EXPECT_EQ(liste.Evenements, (std::vector<std::string>{"0:1@1 ", "0:2@1 ", "1:1@1 ", "2:2 ", "3:"}));
}

// Fault mended: a rollback is reported to the list, which then reads the restored rows.
TEST(XiTableAffListe, AnnulationSignaleeALaListe) {
  TTableLignes t;
  t.DefinirTris("", "", "", "", "FValeurTri", "");
  TListeFactice liste;
  liste.Lier(t.Interfaceur());
  (void)t.Ajouter(Ligne("a", 1));
  t.DebuterTransaction();
  (void)t.Ajouter(Ligne("b", 2));
  t.Reinitialiser();
  EXPECT_EQ(liste.Lignes().size(), 2u);
  liste.Evenements.clear();
  t.AnnulerTransaction();
  EXPECT_EQ(liste.Evenements, (std::vector<std::string>{"4:"}));
  EXPECT_EQ(liste.Lignes(), (std::vector<std::string>{"a"}));
}

TEST(XiTableAffListe, NiveauxEtDeploiement) {
  TTableLignes t;
  t.DefinirTris("FNumeroPere", "FEstUnCumul", "", "FEstDeploye", "FValeurTri", "FVisible");
  TListeFactice liste;
  liste.Lier(t.Interfaceur());
  uint32_t g1 = t.Ajouter(Ligne("G1", 2, 0, true));
  uint32_t g2 = t.Ajouter(Ligne("G2", 1, 0, true));
  (void)t.Ajouter(Ligne("a", 9, g1));
  (void)t.Ajouter(Ligne("b", 0, g1));
  uint32_t s = t.Ajouter(Ligne("S", 5, g2, true));
  (void)t.Ajouter(Ligne("x", 1, s));
  t.Reinitialiser();
  t.Rafraichir();
  EXPECT_EQ(liste.Lignes(), (std::vector<std::string>{"G2", "S", "x", "G1", "b", "a"}));
  EXPECT_TRUE(t.Interfaceur()->GetArborescence());
  EXPECT_TRUE(t.Interfaceur()->EstToutDeploye());
  EXPECT_TRUE(t.Interfaceur()->AFils(g1));
  EXPECT_EQ(t.Interfaceur()->NumeroPere(s), g2);
  EXPECT_EQ(t.Interfaceur()->Fils(g2, false, true), (std::vector<uint32_t>{s, 6}));
  EXPECT_EQ(t.Interfaceur()->Fils(g2, true, false), (std::vector<uint32_t>{s}));
  bool conserver = false;
  std::vector<uint32_t> numeros;
  EXPECT_TRUE(t.Interfaceur()->Deployer(g2, false, conserver, numeros));
  EXPECT_EQ(liste.Lignes(), (std::vector<std::string>{"G2", "G1", "b", "a"}));
  EXPECT_FALSE(t.Interfaceur()->EstToutDeploye());
  EXPECT_FALSE(t.Interfaceur()->Deployer(g2, false, conserver, numeros));
  EXPECT_FALSE(t.Interfaceur()->Deployer(4, true, conserver, numeros));  // not a group row
  EXPECT_TRUE(t.Interfaceur()->DeployerTout(true, conserver, numeros));
  EXPECT_EQ(liste.Lignes().size(), 6u);
  EXPECT_FALSE(t.Interfaceur()->DeployerTout(true, conserver, numeros));
  TypeInfoCumul info;
  ASSERT_TRUE(t.Interfaceur()->InfoCumul(g1, info));
  EXPECT_EQ(info.Texte, "G1");
}

// Fault mended: parent cycles end instead of looping.
TEST(XiTableAffListe, CyclesDeParente) {
  TTableLignes t;
  t.DefinirTris("FNumeroPere", "FEstUnCumul", "", "FEstDeploye", "FValeurTri", "FVisible");
  (void)t.Ajouter(Ligne("a", 1, 2, true));
  (void)t.Ajouter(Ligne("b", 2, 1, true));
  (void)t.Ajouter(Ligne("c", 3, 3, true));  // its own parent
  (void)t.Ajouter(Ligne("d", 0, 0, true));
  t.Reinitialiser();
  t.Rafraichir();
  EXPECT_EQ(t.RelaisListe20(), 4);
  EXPECT_EQ(t.Fils(1, false, false), (std::vector<uint32_t>{2}));
  EXPECT_EQ(t.Fils(3, false, false), (std::vector<uint32_t>{}));
}

// Fault mended: a nested paint reads its own record.
TEST(XiTableAffListe, PeintureImbriquee) {
  TTableLignes t;
  t.DefinirTris("FNumeroPere", "FEstUnCumul", "", "FEstDeploye", "FValeurTri", "");
  (void)t.Ajouter(Ligne("un", 1, 0, true));
  (void)t.Ajouter(Ligne("deux", 2, 0, true));
  t.Imbriquer = 2;
  TypeInfoCumul info;
  ASSERT_TRUE(t.InfoCumul(1, info));
  EXPECT_EQ(info.Texte, "un");
}

// Fault mended: the sort field is type-checked before the rank is written into it.
TEST(XiTableAffListe, ChampDeTriVerifie) {
  TTableLignes t;
  EXPECT_THROW(t.DefinirTris("", "", "", "", "Nom", ""), EExceptionErreurCreationIndex);
  EXPECT_THROW(t.DefinirTris("", "", "", "", "", ""), EExceptionErreurCreationIndex);
  EXPECT_THROW(CreerChampTri(&t, t.InfosChamps()->GetInfoChamp("FEstDeploye"), nullptr), EExceptionErreurCreationIndex);
  t.DefinirTris("", "Code", "", "", "FValeurTri", "");  // a Cardinal as cumul field is left out
  (void)t.Ajouter(Ligne("a", 1, 0, true));
  TypeInfoCumul info;
  EXPECT_FALSE(t.InfoCumul(1, info));
}

TEST(XiTableAffListe, DestructionDelieLaListe) {
  TListeFactice liste;
  {
    TTableLignes t;
    t.DefinirTris("", "", "", "", "FValeurTri", "");
    liste.Lier(t.Interfaceur());
    (void)t.Ajouter(Ligne("a", 1));
  }
  EXPECT_FALSE(liste.Provider);
}

TEST(ChampsCalcules, RangsParNumeroSurEgalite) {
  TTableLignes t;
  auto* infos = t.InfosChamps();
  (void)t.Ajouter(Ligne("a", 1));
  (void)t.Ajouter(Ligne("b", 1));
  (void)t.Ajouter(Ligne("c", 0));
  auto cle = CreerChampTri(&t, infos->GetInfoChamp("FValeurTri"), [](const void* a, const void* b) {
    return static_cast<const TypeLigne*>(a)->Poids - static_cast<const TypeLigne*>(b)->Poids;
  });
  cle->MettreAJour();
  EXPECT_EQ(t.Lire(3).FValeurTri, 1);
  EXPECT_EQ(t.Lire(1).FValeurTri, 2);
  EXPECT_EQ(t.Lire(2).FValeurTri, 3);
}

TEST(ChampsCalcules, CalculParentsDAbord) {
  TTableLignes t;
  auto* infos = t.InfosChamps();
  // Children numbered before their parents.
  (void)t.Ajouter(Ligne("petit", 0, 2));
  (void)t.Ajouter(Ligne("fils", 0, 3));
  (void)t.Ajouter(Ligne("racine", 1, 0));
  auto calcul = CreerCalculChampBoolAvecParente(
      &t, infos->GetInfoChamp("FVisible"), infos->GetInfoChamp("FNumeroPere"), [&](uint32_t, const void* r) {
        auto* l = static_cast<const TypeLigne*>(r);
        if (l->FNumeroPere == 0) return l->Poids == 1;
        return t.Lire(l->FNumeroPere).FVisible;
      });
  calcul->MettreAJour();
  EXPECT_TRUE(t.Lire(1).FVisible);
  EXPECT_TRUE(t.Lire(2).FVisible);
}

// Random nested transactions on a list table: the display index and the rows of the list come back
// exactly as they were, and each rollback reaches the list.
TEST(XiTableAffListe, TransactionsAleatoiresEtIndexDAffichage) {
  std::mt19937 rng(11);
  TTableLignes t;
  t.DefinirTris("FNumeroPere", "FEstUnCumul", "", "FEstDeploye", "FValeurTri", "FVisible");
  TListeFactice liste;
  liste.Lier(t.Interfaceur());
  struct Etat {
    std::vector<uint32_t> Affichage;
    std::vector<std::string> Lignes;
  };
  std::vector<Etat> pile;
  int annulations = 0;
  for (int tour = 0; tour < 1500; ++tour) {
    unsigned op = rng() % 16;
    std::vector<uint32_t> vivants = t.NumerosArticles();
    if (op == 0 && pile.size() < 3) {
      t.DebuterTransaction();
      pile.push_back({t.Liste()->Numeros(), liste.Lignes()});
    } else if (op == 1 && !pile.empty()) {
      t.ValiderTransaction();
      pile.pop_back();
    } else if (op == 2 && !pile.empty()) {
      liste.Evenements.clear();
      t.AnnulerTransaction();
      // A level that changed nothing never began: nothing to report.
      if (!liste.Evenements.empty()) {
        ++annulations;
        ASSERT_EQ(liste.Evenements, (std::vector<std::string>{"4:"}));
      }
      ASSERT_EQ(t.Liste()->Numeros(), pile.back().Affichage);
      ASSERT_EQ(liste.Lignes(), pile.back().Lignes);
      pile.pop_back();
    } else if (op < 9 || vivants.empty()) {
      uint32_t pere = vivants.empty() || rng() % 2 ? 0 : vivants[rng() % vivants.size()];
      (void)t.Ajouter(Ligne("l" + std::to_string(tour), int32_t(rng() % 10), pere, rng() % 3 == 0, rng() % 4 != 0));
    } else if (op < 13) {
      uint32_t n = vivants[rng() % vivants.size()];
      TypeLigne l = t.Lire(n);
      l.Poids = int32_t(rng() % 10);
      l.FEstDeploye = rng() % 4 != 0;
      ASSERT_TRUE(t.Modifier(n, l));
    } else {
      ASSERT_TRUE(t.Supprimer({vivants[rng() % vivants.size()]}));
    }
    if (tour % 7 == 0) {
      t.Reinitialiser();
      t.Rafraichir();
    }
  }
  EXPECT_GT(annulations, 10);
}

TEST(XiTableAffListe, SelectionParReference) {
  TTableLignes t;
  t.DefinirTris("FNumeroPere", "FEstUnCumul", "", "FEstDeploye", "FValeurTri", "FVisible");
  EXPECT_FALSE(t.Interfaceur()->AvecSelectionParReference());
  t.DefinirNiveaux({"Code"});
  EXPECT_TRUE(t.Interfaceur()->AvecSelectionParReference());
  EXPECT_THROW(t.DefinirNiveaux({"Poids"}), EExceptionErreurCreationIndex);
  TListeFactice liste;
  liste.Lier(t.Interfaceur());
  auto ligne = [](std::string nom, int32_t poids, uint32_t pere, uint32_t code) {
    TypeLigne l = Ligne(std::move(nom), poids, pere, pere == 0, true);
    l.Code = code;
    return l;
  };
  uint32_t g = t.Ajouter(ligne("G", 1, 0, 100));
  (void)t.Ajouter(ligne("a", 3, g, 101));
  (void)t.Ajouter(ligne("b", 2, g, 102));
  t.Reinitialiser();
  t.Rafraichir();
  ASSERT_EQ(liste.Lignes(), (std::vector<std::string>{"G", "b", "a"}));
  t.Interfaceur()->DefinirSelection({3});  // "a"
  // The order changes: "a" moves to row 2 and the list is told so.
  TypeLigne a = t.Lire(2);
  a.Poids = 0;
  ASSERT_TRUE(t.Modifier(2, a));
  t.Reinitialiser();
  EXPECT_EQ(liste.Lignes(), (std::vector<std::string>{"G", "a", "b"}));
  EXPECT_EQ(liste.Selection, (std::vector<uint32_t>{2}));
  // The user may collapse the parent of a selected row; when the data are refreshed, the parent is
  // expanded again so that the selected row can be shown.
  bool conserver = false;
  std::vector<uint32_t> n;
  ASSERT_TRUE(t.Deployer(g, false, conserver, n));
  EXPECT_EQ(liste.Lignes().size(), 1u);
  t.Rafraichir();
  EXPECT_TRUE(t.Lire(g).FEstDeploye);
  EXPECT_EQ(liste.Lignes().size(), 3u);
  // A deleted row is forgotten.
  ASSERT_TRUE(t.Supprimer({2}));
  EXPECT_TRUE(liste.Selection.empty());
  EXPECT_TRUE(t.References().empty());
}

namespace {
// Rows named with a leading "-" are not shown.
class TTableLignesMasquees : public TTableLignes {
 public:
  bool EstAffichable(const TypeLigne& E) override { return E.Nom.empty() || E.Nom[0] != '-'; }
};
}  // namespace

// With two levels, a selected row whose whole reference no longer resolves (it moved to another
// group) is found again by its deepest level's value: the first row shown with that value, in that
// level's index order, hidden rows passed over; a value no row shows any more selects nothing.
TEST(XiTableAffListe, SelectionParLeNiveauLePlusProfond) {
  TTableLignesMasquees t;
  t.DefinirTris("FNumeroPere", "FEstUnCumul", "", "FEstDeploye", "FValeurTri", "FVisible");
  t.DefinirNiveaux({"FNumeroPere", "Code"});
  TListeFactice liste;
  liste.Lier(t.Interfaceur());
  auto ligne = [](std::string nom, int32_t poids, uint32_t pere, uint32_t code) {
    TypeLigne l = Ligne(std::move(nom), poids, pere, pere == 0, true);
    l.Code = code;
    return l;
  };
  const uint32_t g = t.Ajouter(ligne("G", 1, 0, 100));
  const uint32_t h = t.Ajouter(ligne("H", 2, 0, 200));
  ASSERT_NE(t.Ajouter(ligne("-x", 3, h, 7)), 0u);
  const uint32_t a = t.Ajouter(ligne("a", 4, g, 7));
  (void)t.Ajouter(ligne("b", 5, h, 8));
  t.Reinitialiser();
  t.Rafraichir();
  ASSERT_EQ(liste.Lignes(), (std::vector<std::string>{"G", "a", "H", "b"}));
  t.Interfaceur()->DefinirSelection({2});  // "a", referenced as (G, 7)
  // "a" moves under H: (G, 7) names no row, the first row shown with code 7 is "a" itself, past
  // the hidden "-x" that comes first in the codes' index.
  TypeLigne la = t.Lire(a);
  la.FNumeroPere = h;
  ASSERT_TRUE(t.Modifier(a, la));
  t.Reinitialiser();
  ASSERT_EQ(liste.Lignes(), (std::vector<std::string>{"G", "H", "a", "b"}));
  t.RestaurerSelection(1);
  EXPECT_EQ(liste.Selection, (std::vector<uint32_t>{3}));
  // Once no row shown has code 7, the reference resolves to nothing and is forgotten.
  ASSERT_TRUE(t.Supprimer({a}));
  EXPECT_TRUE(liste.Selection.empty());
  EXPECT_TRUE(t.References().empty());
}

namespace {
class TTableLignesDeploiements : public TTableLignes {
 public:
  std::vector<uint32_t> Deployes;

 protected:
  void ApresDeploiementT(uint32_t ANumero, const TypeLigne&, bool ADeploye) override {
    if (ADeploye) Deployes.push_back(ANumero);
  }
};
}  // namespace

// The collapsed ancestors of a selected row are expanded again in the order of the parents' index
// (by their own parent, then by number), not in number order.
TEST(XiTableAffListe, AncetresDeLaSelectionDeployesDansLOrdreDesPeres) {
  TTableLignesDeploiements t;
  t.DefinirTris("FNumeroPere", "FEstUnCumul", "", "FEstDeploye", "FValeurTri", "FVisible");
  t.DefinirNiveaux({"Code"});
  TListeFactice liste;
  liste.Lier(t.Interfaceur());
  auto ligne = [](std::string nom, uint32_t pere, bool cumul, uint32_t code) {
    TypeLigne l = Ligne(std::move(nom), 1, pere, cumul, true);
    l.Code = code;
    return l;
  };
  const uint32_t racine = t.Ajouter(ligne("R", 0, true, 100));
  const uint32_t x = t.Ajouter(ligne("X", 0, true, 101));  // its parent comes later
  const uint32_t y = t.Ajouter(ligne("Y", racine, true, 102));
  TypeLigne lx = t.Lire(x);
  lx.FNumeroPere = y;
  ASSERT_TRUE(t.Modifier(x, lx));
  const uint32_t z = t.Ajouter(ligne("z", x, false, 103));
  t.Reinitialiser();
  t.Rafraichir();
  t.Interfaceur()->DefinirSelection({z});
  // The user collapses them all; the data are refreshed.
  bool conserver = false;
  std::vector<uint32_t> n;
  for (uint32_t a : {x, y, racine}) ASSERT_TRUE(t.Deployer(a, false, conserver, n));
  t.Deployes.clear();
  t.Rafraichir();
  EXPECT_EQ(t.Deployes, (std::vector<uint32_t>{racine, y, x}));
  EXPECT_TRUE(t.Lire(x).FEstDeploye && t.Lire(y).FEstDeploye && t.Lire(racine).FEstDeploye);
}


// The display index read rank after rank (as a list reads a column), across many leaves, again on
// the same rank, by rank and by number in turn, then after a change that moves every rank: each
// answer is the index's own order.
TEST(XiTableAffListe, LesRangsLusALaSuiteSuiventLOrdreDeLIndex) {
  TTableLignes t;
  t.DefinirTris("", "", "", "", "FValeurTri", "");
  constexpr int32_t kNombre = 3000;
  for (int32_t i = 0; i < kNombre; ++i) {
    TypeLigne l = Ligne("n" + std::to_string(i), 0);
    l.FValeurTri = (i * 7919) % kNombre;
    (void)t.Ajouter(l);
  }
  t.Reinitialiser();
  TIndexXi* index = t.Interfaceur()->GetIndexTri();
  ASSERT_NE(index, nullptr);
  auto verifier = [&] {
    const std::vector<uint32_t> ordre = index->Numeros();
    ASSERT_EQ(static_cast<int32_t>(ordre.size()), index->Nombre());
    for (int32_t r = 1; r <= index->Nombre(); ++r) {
      ASSERT_EQ(index->NumeroParRang(r), ordre[static_cast<size_t>(r - 1)]) << r;
      ASSERT_EQ(index->NumeroParRang(r), ordre[static_cast<size_t>(r - 1)]) << r;
      if (r % 97 == 0) {
        ASSERT_EQ(index->RangDeNumero(ordre[static_cast<size_t>(r - 1)]), r) << r;
      }
    }
    EXPECT_EQ(index->NumeroParRang(index->Nombre() + 1), 0u);
    EXPECT_EQ(index->NumeroParRang(0), 0u);
  };
  verifier();
  // A new first row: every rank moves by one.
  TypeLigne premiere = Ligne("premiere", 0);
  premiere.FValeurTri = -1;
  (void)t.Ajouter(premiere);
  ASSERT_EQ(index->NumeroParRang(1), static_cast<uint32_t>(kNombre + 1));
  verifier();
}

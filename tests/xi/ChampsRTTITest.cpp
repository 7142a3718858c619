/*
 * Checks the run-time type descriptions of records, the transactional collection, the merge sort,
 * the debugger's evaluation buffer and the duplicate suffix. Record types declared with the macros
 * below feed TInfosChamps, which flattens them into named fields with offsets, and
 * TComparateurChamps, which builds an ordering from those names. The comparator, serialiser and
 * evaluation registries are reached through static calls, so their content outlives a single test;
 * checks on them compare counts or ids with one another rather than with fixed totals.
 */
#include "xi/ChampsRTTI.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "core/GestionIcu.h"
#include "xi/CollectionTransactionnelle.h"
#include "xi/MergeSort.h"
#include "xi/RegistresTypes.h"
#include "xi/TamponEvaluationsDebogueur.h"

using namespace xi;

namespace champs_test {
VR_ENUMERATION(TypeJour, uint8_t, jLundi, jMardi);
using TypeTroisEntiers = std::array<int32_t, 3>;
VR_ENREGISTREMENT(TypeAdresse, (std::string, Rue), (std::string, Ville));
// Mixes a nested record, an enumeration, a fixed array, a small signed integer and a byte vector,
// so that one description exercises each of these field kinds.
VR_ENREGISTREMENT(TypePersonne, (std::string, Nom), (int32_t, Age), (TypeAdresse, Adr), (TypeJour, Jour),
                  (TypeTroisEntiers, T), (int16_t, Ecart), (std::vector<uint8_t>, Blob));
VR_ENREGISTREMENT(TypeTrois, (int32_t, A), (bool, B), (double, C));
using TypeNotesParJour = TTableauParEnum<TypeJour, double>;
VR_ENREGISTREMENT(TypeSemaine, (TypeNotesParJour, Notes), (TypeTroisEntiers, T));

// A type that shows its values its own way.
VR_ENREGISTREMENT(TypeMontant, (int64_t, Centimes));
// Receives the address of the value untyped, so it must be called with a TypeMontant. The cents
// are padded to two digits: 1205 gives 12, then "0" and 5, hence "12,05 €".
inline std::string TexteMontant(const void* AValeur) {
  int64_t c = static_cast<const TypeMontant*>(AValeur)->Centimes;
  return std::to_string(c / 100) + "," + (c % 100 < 10 ? "0" : "") + std::to_string(c % 100) + " €";
}
VR_DEFAULT_STRING_REPR(TypeMontant, TexteMontant);
VR_ENREGISTREMENT(TypeLigne, (std::string, Libelle), (TypeMontant, Prix));
}  // namespace champs_test
using namespace champs_test;

TEST(RegistresTypes, CardinalGardeSonComparateurNonSigne) {
  auto c = TInfosGlobalesComparateurs::Obtenir(InfoType<uint32_t>(), 4);
  // Read as signed, 0xFFFFFFFF would be -1 and sort before 1; the expected -1 holds only for an
  // unsigned comparison.
  uint32_t a = 1, b = 0xFFFFFFFFu;
  EXPECT_EQ(c->Comparer(&a, &b), -1);
}

TEST(RegistresTypes, PetitsEntiersSignesTriesAvecLeurSigne) {
  auto c = TInfosGlobalesComparateurs::Obtenir(InfoType<int16_t>(), 2);
  // The same bits read as unsigned would be 65535 here, and 251 for the -5 below, which would
  // reverse both answers.
  int16_t a = -1, b = 1;
  EXPECT_EQ(c->Comparer(&a, &b), -1);
  auto c8 = TInfosGlobalesComparateurs::Obtenir(InfoType<int8_t>(), 1);
  int8_t x = -5, y = 3;
  EXPECT_EQ(c8->Comparer(&x, &y), -1);
}

TEST(RegistresTypes, EnregistrementSansComparateurMisEnCache) {
  size_t avant = TInfosGlobalesComparateurs::NombreConnus();
  EXPECT_FALSE(TInfosGlobalesComparateurs::Obtenir(InfoType<TypeAdresse>(), 16));
  // Taken after the first failed lookup: the second one must find the remembered absence and leave
  // the count as it is.
  size_t apres = TInfosGlobalesComparateurs::NombreConnus();
  EXPECT_FALSE(TInfosGlobalesComparateurs::Obtenir(InfoType<TypeAdresse>(), 16));
  EXPECT_EQ(TInfosGlobalesComparateurs::NombreConnus(), apres);
  // Equality with the earlier count is allowed because another test in the same process may
  // already have looked this type up.
  EXPECT_LE(avant + 0, apres);
  // An enumeration has a comparator but no serialiser, so the two registries must be asked
  // separately.
  EXPECT_TRUE(TInfosGlobalesComparateurs::Obtenir(InfoType<TypeJour>(), 1));
  EXPECT_FALSE(TInfosGlobalesSerialiseurs::Obtenir(InfoType<TypeJour>(), 1));
  EXPECT_THROW(TInfosGlobalesComparateurs::Enregistrer(InfoType<uint32_t>(), nullptr), std::logic_error);
}

TEST(ChampsRTTI, ChampsImbriquesEtTableaux) {
  auto infos = TInfosChamps::CreerInfosChamps(InfoType<TypePersonne>());
  ASSERT_TRUE(infos);
  // Lookup ignores case, while NomChamp gives back the declared spelling. The offset of a nested
  // field counts from the start of the outermost record, so it is the sum of both levels.
  xi::TInfoChamp* ville = infos->GetInfoChamp("ADR.VILLE");
  ASSERT_TRUE(ville);
  EXPECT_EQ(ville->NomChamp(), "Adr.Ville");
  EXPECT_EQ(ville->Offset(), int32_t(offsetof(TypePersonne, Adr) + offsetof(TypeAdresse, Ville)));
  EXPECT_TRUE(infos->GetInfoChamp("T[0]"));
  EXPECT_TRUE(infos->GetInfoChamp("t[2]"));
  // The array has three elements, indexed 0 to 2; an index past the end gives no field rather than
  // an error.
  EXPECT_FALSE(infos->GetInfoChamp("T[3]"));
  EXPECT_EQ(infos->GetInfoChamp("T[1]")->Offset(), int32_t(offsetof(TypePersonne, T) + 4));
  EXPECT_TRUE(infos->GetInfoChamp("Blob")->Comparateur());
  EXPECT_EQ(infos->GetInfoChamp("Age")->ToString(), "Age @" + std::to_string(offsetof(TypePersonne, Age)) + " : tkInteger");
}

TEST(ChampsRTTI, TableauIndexeParEnumerationNommeParSesValeurs) {
  auto infos = TInfosChamps::CreerInfosChamps(InfoType<TypeSemaine>());
  ASSERT_TRUE(infos);
  // The array comes before its elements, and fields follow declaration order. Elements of an
  // enumeration-indexed array are named by the enumeration's values, those of a plain array by
  // number.
  EXPECT_EQ(infos->GetNomChamps(),
            (std::vector<std::string>{"Notes", "Notes[jLundi]", "Notes[jMardi]", "T", "T[0]", "T[1]", "T[2]"}));
  // jMardi has ordinal 1, so its element lies one double after the start of Notes.
  EXPECT_EQ(infos->GetInfoChamp("NOTES[JMARDI]")->Offset(), int32_t(offsetof(TypeSemaine, Notes) + sizeof(double)));
  EXPECT_EQ(infos->GetInfoChamp("Notes")->ValeursEnum(), (std::vector<std::string>{"jLundi", "jMardi"}));
  TypeSemaine s{};
  s.Notes[jMardi] = 2.5;
  s.Notes[jLundi] = 1;
  EXPECT_EQ(infos->GetInfoChamp("Notes[jMardi]")->StrContenuChamp(&s), "2.5");
  // Elements are listed in enumeration order, whatever the order in which they were assigned
  // above.
  EXPECT_EQ(infos->GetInfoChamp("Notes")->StrContenuChamp(&s), "[1,2.5]");
  EXPECT_EQ(InfoType<TypeNotesParJour>()->Nom, "array[TypeJour] of Double");
  EXPECT_EQ(InfoType<TypeNotesParJour>()->Index, InfoType<TypeJour>());
}

TEST(ChampsRTTI, FormeTexteDeclareeParLeType) {
  // Compares function addresses: the registry must hand back the very function declared for the
  // type.
  EXPECT_EQ(TInfosGlobalesStringRepr::Obtenir(InfoType<TypeMontant>(), 8), &TexteMontant);
  EXPECT_FALSE(TInfosGlobalesStringRepr::Obtenir(InfoType<TypeAdresse>(), 16));
  EXPECT_FALSE(TInfosGlobalesStringRepr::Obtenir(InfoType<int32_t>(), 4));
  auto infos = TInfosChamps::CreerInfosChamps(InfoType<TypeLigne>());
  TypeLigne l{"Café", {1205}};
  EXPECT_EQ(infos->GetInfoChamp("Prix")->StrContenuChamp(&l), "12,05 €");
  // A person reads the price as a whole; its inner fields show only in the raw view.
  EXPECT_EQ(infos->StrContenuSimple(&l, TypeModeFiltreChamps::mfStd), (std::vector<std::string>{"Café", "12,05 €"}));
  EXPECT_EQ(infos->StrContenuSimple(&l, TypeModeFiltreChamps::mfRaw).size(), 3u);
}

TEST(ChampsRTTI, ContenusEtControles) {
  auto infos = TInfosChamps::CreerInfosChamps(InfoType<TypePersonne>());
  TypePersonne p{"Éloïse", 30, {"rue", "Lyon"}, jMardi, {1, 2, 3}, -4, {}};
  EXPECT_EQ(infos->GetInfoChamp("Jour")->StrContenuChamp(&p), "jMardi");
  EXPECT_EQ(infos->GetInfoChamp("T")->StrContenuChamp(&p), "[1,2,3]");
  EXPECT_EQ(infos->GetInfoChamp("Blob")->StrContenuChamp(&p), "[]");
  EXPECT_TRUE(infos->GetInfoChamp("Jour")->CheckValue(&p));
  // Forces a value outside the enumeration, whose ordinals are 0 and 1, so that CheckValue has
  // something to refuse.
  reinterpret_cast<uint8_t&>(p.Jour) = 7;
  EXPECT_FALSE(infos->GetInfoChamp("Jour")->CheckValue(&p));
  // Age holds 30, yet the answer is 0: a mismatched accessor yields zero instead of converting.
  EXPECT_EQ(infos->GetInfoChamp("Age")->GetCardinal(&p), 0u);  // not a Cardinal field
  auto trois = TInfosChamps::CreerInfosChamps(InfoType<TypeTrois>());
  TypeTrois t{};
  EXPECT_EQ(trois->ContenuInexistant(TypeModeFiltreChamps::mfRaw), (std::vector<std::string>{"<>", "<>", "<>"}));
  trois->GetInfoChamp("B")->SetBoolean(&t, true);
  EXPECT_TRUE(t.B);
}

TEST(ChampsRTTI, LaNatureDUnChampSuitCeQuIlPeutContenir) {
  struct TCas {
    const char* Nom;
    const char* Champ;
    TypeNatureChamp Nature;
    bool Acceptee;
  };
  // A real accepts date, time and duration, and an integer accepts a colour; the crossed
  // combinations and the boolean must be refused.
  const TCas cas[] = {
      {"ReelEnDate", "C", TypeNatureChamp::ncDate, true},
      {"ReelEnHeure", "C", TypeNatureChamp::ncHeure, true},
      {"ReelEnDuree", "C", TypeNatureChamp::ncDuree, true},
      {"EntierEnCouleur", "A", TypeNatureChamp::ncCouleur, true},
      {"EntierPasEnDate", "A", TypeNatureChamp::ncDate, false},
      {"ReelPasEnCouleur", "C", TypeNatureChamp::ncCouleur, false},
      {"BooleenPasEnCouleur", "B", TypeNatureChamp::ncCouleur, false},
      {"RetourALaValeur", "A", TypeNatureChamp::ncValeur, true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Rebuilt for each case because DefinirNature changes the field itself; a nature accepted
    // earlier would otherwise hide the ncValeur expected after a refusal.
    auto infos = TInfosChamps::CreerInfosChamps(InfoType<champs_test::TypeTrois>());
    xi::TInfoChamp* champ = infos->GetInfoChamp(c.Champ);
    ASSERT_NE(champ, nullptr);
    EXPECT_EQ(champ->DefinirNature(c.Nature), c.Acceptee);
    EXPECT_EQ(champ->Nature(), c.Acceptee ? c.Nature : TypeNatureChamp::ncValeur);
  }
}

TEST(ComparateurChamps, DescendantSansCasseNiAccentsPuisAge) {
  TGestionIcu icu;
  auto infos = TInfosChamps::CreerInfosChamps(InfoType<TypePersonne>());
  // The marks around Nom ask for a descending order that ignores case and accents, while the bare
  // Age is ascending. "eloise" and "ÉLOÏSE" therefore tie, and age decides.
  auto c = TComparateurChamps::CreerDepuisChamps({"!Nom^", "Age"}, infos.get());
  EXPECT_EQ(c->ToString(), "[!Nom, Age]");
  TypePersonne a{}, b{};
  a.Nom = "eloise";
  b.Nom = "ÉLOÏSE";
  a.Age = 1;
  b.Age = 2;
  EXPECT_LT(c->ComparerArticles(&a, &b), 0);  // equal names, then age
  b.Nom = "Zoé";
  EXPECT_GT(c->ComparerArticles(&a, &b), 0);  // descending name
  EXPECT_EQ(c->ComparerArticles(&a, &b, 1), 1);
}

TEST(ComparateurChamps, ChampInconnuOuSansComparateur) {
  auto infos = TInfosChamps::CreerInfosChamps(InfoType<TypePersonne>());
  EXPECT_THROW(TComparateurChamps::CreerDepuisChamps({"Inconnu"}, infos.get()), EExceptionErreurCreationIndex);
  // Adr exists, but a record has no comparator, so it is refused when the ordering is created, not
  // at the first comparison.
  EXPECT_THROW(TComparateurChamps::CreerDepuisChamps({"Adr"}, infos.get()), EExceptionErreurCreationIndex);
}

TEST(CollectionTransactionnelle, CroissanceParMoitiePlusUn) {
  TCollection_Transactionnelle<uint32_t> c;
  c.Insert(0, 1);
  EXPECT_EQ(c.Capacity(), 20);
  // With the value already inserted this makes 21 elements, one more than the capacity of 20,
  // which grows to 20 + 20 / 2 + 1 = 31.
  for (uint32_t i = 2; i <= 21; ++i) c.Add(i);
  EXPECT_EQ(c.Capacity(), 31);
}

TEST(CollectionTransactionnelle, AnnulationRestaureOrdreEtCompte) {
  TCollection_Transactionnelle<uint64_t> c;
  for (uint64_t i = 1; i <= 10; ++i) c.Add(i * 100);
  // Copies the content out by value, so the picture taken before the changes is not affected by
  // them.
  auto photo = [&] {
    std::vector<uint64_t> v;
    for (int32_t i = 0; i < c.Count(); ++i) v.push_back(c.Items(i));
    return v;
  };
  auto avant = photo();
  c.InitTrans();
  c.Insert(3, 7);
  c.Move(0, 5);
  (void)c.Delete(2);
  // Opens a nested level. Its Commit hands the change over to the outer level, so the final
  // Rollback must undo it too.
  c.InitTrans();
  (void)c.SetItem(1, 9);
  c.Commit();
  // Emptying and refilling is the hard case for the undo: the count goes from 10 to 0, then 1, and
  // must come back to 10 in the original order.
  c.Clear();
  c.Insert(0, 5);
  c.Rollback();
  EXPECT_EQ(photo(), avant);
}

struct CasTri {
  const char* Nom;
  int Taille;
  int Motif;  // 0 random, 1 ascending runs, 2 descending, 3 few keys, 4 sorted
};
class MergeSortCommeStableSort : public ::testing::TestWithParam<CasTri> {};
TEST_P(MergeSortCommeStableSort, MemeResultat) {
  // The seed depends only on the case, for example 1000 * 31 + 0 = 31000, so a failure can be
  // replayed with the same data.
  std::mt19937 rng(uint32_t(GetParam().Taille * 31 + GetParam().Motif));
  std::vector<std::pair<int, int>> v;
  for (int i = 0; i < GetParam().Taille; ++i) {
    int cle;
    switch (GetParam().Motif) {
      // Ascending stretches of 97 keys, roughened by 0 to 2, so neighbours are sometimes out of
      // order.
      case 1: cle = (i % 97) + int(rng() % 3); break;
      case 2: cle = GetParam().Taille - i; break;
      // Four distinct keys over the whole array produce long ties, where a loss of stability would
      // show.
      case 3: cle = int(rng() % 4); break;
      case 4: cle = i / 3; break;
      default: cle = int(rng() % 100000);
    }
    // The second member records the original position. The comparison ignores it, so equal keys
    // stay distinguishable and the final equality also proves stability.
    v.push_back({cle, i});
  }
  auto attendu = v;
  std::stable_sort(attendu.begin(), attendu.end(), [](auto& a, auto& b) { return a.first < b.first; });
  TMergeSort<std::pair<int, int>>::Sort(v, [](auto& a, auto& b) { return a.first < b.first ? -1 : (a.first > b.first); });
  EXPECT_EQ(v, attendu);
}
INSTANTIATE_TEST_SUITE_P(Cas, MergeSortCommeStableSort,
                         ::testing::Values(CasTri{"Court", 31, 0}, CasTri{"Mille", 1000, 0}, CasTri{"Runs", 5000, 1},
                                           CasTri{"Descendant", 3000, 2}, CasTri{"PeuDeCles", 20000, 3},
                                           CasTri{"DejaTrie", 4000, 4}, CasTri{"Grand", 100000, 0}),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST(MergeSort, BornesEtContrat) {
  // By the usual timsort rule 1000 is halved down to 31, and the bit lost when halving 125 adds
  // one, giving 32.
  EXPECT_EQ(TMergeSort<int>::MinRunLength(1000), 32);
  int t[3] = {3, 2, 1};
  // The upper bound is exclusive, so 1..1 is an empty range: accepted, and nothing moves.
  TMergeSort<int>::Sort(t, 3, [](int a, int b) { return a - b; }, 1, 1);
  EXPECT_EQ(t[0], 3);
  // A range outside the array is refused with the sort's own texts, the array untouched.
  struct {
    int32_t Lo, Hi;
    // Each range breaks a single rule, so the message does not depend on the order in which the
    // bounds are checked.
    const char* Message;
  } const bornes[] = {{2, 1, "fromIndex > toIndex"}, {-1, 2, "fromIndex < 0"}, {0, 4, "toIndex > arrayLen"}};
  for (const auto& b : bornes) {
    // Stays empty if the sort accepts the range, which makes the comparison below fail.
    std::string message;
    try {
      TMergeSort<int>::Sort(t, 3, [](int a, int b) { return a - b; }, b.Lo, b.Hi);
    } catch (const Exception& e) {
      message = e.what();
    }
    EXPECT_EQ(message, b.Message) << b.Lo << ".." << b.Hi;
    EXPECT_EQ(t[0], 3);
  }
  // An inconsistent comparison never corrupts memory; it may end with the contract error.
  int contrats = 0;
  for (uint32_t graine = 0; graine < 20; ++graine) {
    std::mt19937 rng(graine);
    std::vector<int> v(5000);
    std::iota(v.begin(), v.end(), 0);
    try {
      // Answers -1, 0 or 1 without looking at its arguments, so successive answers can contradict
      // one another.
      TMergeSort<int>::Sort(v, [&](int, int) { return int(rng() % 3) - 1; });
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Comparison method violates its general contract!");
      ++contrats;
    }
  }
  // Recorded rather than asserted, since ending without the contract error is also allowed.
  RecordProperty("Contrats", contrats);
}

TEST(MergeSort, UnSeulBlocPourToutesLesFusions) {
  std::vector<int> v(100000);
  std::iota(v.begin(), v.end(), 0);
  std::shuffle(v.begin(), v.end(), std::mt19937(3));
  auto cmp = [](int a, int b) { return a < b ? -1 : (a > b); };
  TTamponTri<int> tampon;
  // The caller owns the buffer, so its allocation count can be read after the sort, and the block
  // can serve again.
  TMergeSort<int>::Sort(v, cmp, tampon);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  EXPECT_EQ(tampon.NbAllocations(), 1);
  // Another sort of no more elements reuses it.
  std::shuffle(v.begin(), v.end(), std::mt19937(4));
  TMergeSort<int>::Sort(v, cmp, tampon);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  EXPECT_EQ(tampon.NbAllocations(), 1);
  // Ordered input merges nothing: no block at all.
  TTamponTri<int> autre;
  // The array is still sorted from the previous step, and a fresh buffer is used so that its count
  // starts at zero.
  TMergeSort<int>::Sort(v, cmp, autre);
  EXPECT_EQ(autre.NbAllocations(), 0);
}

TEST(TamponEvaluations, IdsEtTailles) {
  EXPECT_EQ(TTamponEvaluationsDebogueur::AjouterEvaluation(""), 0);
  int32_t a = TTamponEvaluationsDebogueur::AjouterEvaluation("abc");
  int32_t b = TTamponEvaluationsDebogueur::AjouterEvaluation("it's");
  // Ids are consecutive, but the buffer is shared by the process, so just the difference is
  // checked.
  EXPECT_EQ(b, a + 1);
  // The sizes fit a text stored between quotes with inner apostrophes doubled: 3 + 2 = 5, then 4 +
  // 2 + 1 = 7 for "it's", and 2 for the empty text of id 0.
  EXPECT_EQ(TTamponEvaluationsDebogueur::TailleEvaluation(a), 5);
  EXPECT_EQ(TTamponEvaluationsDebogueur::TailleEvaluation(b), 7);
  EXPECT_EQ(TTamponEvaluationsDebogueur::TailleEvaluation(0), 2);
  EXPECT_THROW((void)TTamponEvaluationsDebogueur::GetEvaluation(99999), EListError);
}

struct CasSuffixe {
  const char* Nom;
  const char* Avant;
  const char* Apres;
};
class SuffixeDoublon : public ::testing::TestWithParam<CasSuffixe> {};
TEST_P(SuffixeDoublon, Insere) {
  std::string s = GetParam().Avant;
  // Changes the string in place. The suffix goes before the last dot, so "a.b.c" becomes
  // "a.b_dupl.c", or at the end when there is no dot.
  AjouterSuffixeDoublon(s);
  EXPECT_EQ(s, GetParam().Apres);
}
INSTANTIATE_TEST_SUITE_P(Cas, SuffixeDoublon,
                         ::testing::Values(CasSuffixe{"Extension", "rapport.txt", "rapport_dupl.txt"},
                                           CasSuffixe{"PlusieursPoints", "a.b.c", "a.b_dupl.c"},
                                           CasSuffixe{"SansPoint", "Nom", "Nom_dupl"}),
                         [](const auto& i) { return std::string(i.param.Nom); });

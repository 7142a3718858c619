/*
 * Checks the lists of descriptors that identify interfaces by GUID and classes by their
 * TInfoClasse record, and that also answer to names. The first request creates a descriptor, later
 * ones return the same object, and asking for a class brings its ancestors along. A name shared by
 * two descriptors finds neither. The tests use a list of their own except the last, which works on
 * the process-wide one.
 */
#include "core/ListeMetaInfo.h"

#include <gtest/gtest.h>

namespace {

// Root of a four-level chain. Each class below names its direct parent in VR_CLASSE, and that link
// is what the ancestor test climbs.
class TRacineEssai : public TObjetInterfacable {
  VR_CLASSE_RACINE(TRacineEssai);

 public:
  explicit TRacineEssai(bool AAutoLiberation = true) : TObjetInterfacable(AAutoLiberation) {}
};
class TEnfantEssai : public TRacineEssai {
  VR_CLASSE(TEnfantEssai, TRacineEssai);
};
class TPetitEnfantEssai : public TEnfantEssai {
  VR_CLASSE(TPetitEnfantEssai, TEnfantEssai);
};
class TArrierePetitEnfantEssai : public TPetitEnfantEssai {
  VR_CLASSE(TArrierePetitEnfantEssai, TPetitEnfantEssai);
};

// The three GUIDs differ in their last digit alone, so a comparison of less than the whole value
// would mix them up.
constexpr TGUID G1 = TGUID::Litteral("{6F8B2D11-4C3E-4F22-8D1B-8E2F3A110001}");
constexpr TGUID G2 = TGUID::Litteral("{6F8B2D11-4C3E-4F22-8D1B-8E2F3A110002}");
constexpr TGUID G3 = TGUID::Litteral("{6F8B2D11-4C3E-4F22-8D1B-8E2F3A110003}");

TEST(ListeMetaInfo, MemeGuidMemeDescripteurQuiGardeSonPremierNom) {
  TListeMetaInfo l;
  auto a = l.GetMetaInfo(G1, "IPremier");
  // The GUID decides: a different name neither creates a second descriptor nor renames the first.
  auto b = l.GetMetaInfo(G1, "IAutre");
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->GetNom(), "IPremier");
  EXPECT_EQ(l.GetMetaInfoParNom("ipremier"), a);  // without regard to case
  IPtr<ICacheGuid> cache;
  ASSERT_TRUE(Supports<ICacheGuid>(a, cache));
  EXPECT_EQ(cache->GetGuid(), G1);
  EXPECT_TRUE(cache->GetGuidConnu());
}

TEST(ListeMetaInfo, NomPartageIntrouvableParNom) {
  TListeMetaInfo l;
  auto a = l.GetMetaInfo(G2, "IDouble");
  auto b = l.GetMetaInfo(G3, "IDouble");
  // An ambiguous name gives null rather than an arbitrary choice. Both descriptors stay reachable
  // by GUID, where the empty name has no effect.
  EXPECT_FALSE(l.GetMetaInfoParNom("IDouble"));
  EXPECT_EQ(l.GetMetaInfo(G2, ""), a);
  EXPECT_EQ(l.GetMetaInfo(G3, ""), b);
  EXPECT_FALSE(l.GetMetaInfoParNom("inconnu"));
  // Other names find the descriptor as its own name does.
  auto c = l.GetMetaInfo(G1, "IAvecAlias", {"IAlias", "IAutreAlias"});
  EXPECT_EQ(l.GetMetaInfoParNom("ialias"), c);
  EXPECT_EQ(l.GetMetaInfoParNom("IAUTREALIAS"), c);
  EXPECT_EQ(c->GetNom(), "IAvecAlias");
}

TEST(ListeMetaInfo, ClassesEtAncetresCreesUneFois) {
  TListeMetaInfo l;
  auto m = l.GetMetaInfoClasse(TArrierePetitEnfantEssai::Classe());
  // Class names come back in capitals.
  EXPECT_EQ(m->GetNom(), "TARRIEREPETITENFANTESSAI");
  EXPECT_EQ(m->GetClasse(), TArrierePetitEnfantEssai::Classe());
  int profondeur = 0;
  for (auto p = m; p; p = p->GetMetaInfoClasseParente()) ++profondeur;
  // The count includes the class itself and stops at TRacineEssai, the one declared with
  // VR_CLASSE_RACINE.
  EXPECT_EQ(profondeur, 4);
  // Two steps up from the deepest class is TEnfantEssai, and asking for it directly gives the same
  // descriptor.
  EXPECT_EQ(l.GetMetaInfoClasse(TEnfantEssai::Classe()), m->GetMetaInfoClasseParente()->GetMetaInfoClasseParente());
  EXPECT_EQ(l.GetMetaInfoClasse(TArrierePetitEnfantEssai::Classe()), m);
  EXPECT_FALSE(l.GetMetaInfoClasse(nullptr));
}

TEST(ListeMetaInfo, DeuxClassesDeMemeNom) {
  // Same text, two records: a class is identified by the address of its record. They are static,
  // so they outlive the list that refers to them.
  static const TInfoClasse a{"TJumelle", nullptr, nullptr}, b{"TJumelle", nullptr, nullptr};
  TListeMetaInfo l;
  auto ma = l.GetMetaInfoClasse(&a);
  auto mb = l.GetMetaInfoClasse(&b);
  EXPECT_FALSE(ma == mb);
  EXPECT_EQ(ma->GetClasse(), &a);
  EXPECT_EQ(mb->GetClasse(), &b);
  EXPECT_FALSE(l.GetMetaInfoParNom("TJUMELLE"));
}

TEST(ListeMetaInfo, ConstructeurVirtuel) {
  IInterface* o = TEnfantEssai::Classe()->Construire(true);
  ASSERT_TRUE(o);
  IPtr<IInterface> r(o);
  // The class reported is the one that was built, even when asked through a pointer to the root.
  EXPECT_EQ(dynamic_cast<TRacineEssai*>(o)->ClasseDe(), TEnfantEssai::Classe());
  EXPECT_TRUE(TEnfantEssai::Classe()->HeriteDe(TRacineEssai::Classe()));
}

TEST(SingletonMetaInfo, RecreeApresFinalisation) {
  auto m = TSingletonMetaInfo::GetMetaInfo(G1, "IPremierSingleton");
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom("IPREMIERSINGLETON"), m);
  // After this the list has forgotten its descriptors, but it must remain usable: a look-up
  // answers null and the critical section can still be entered.
  TSingletonMetaInfo::Finaliser();
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom("IPremierSingleton"));
  TSingletonMetaInfo::EntrerSectionCritique();
  TSingletonMetaInfo::EntrerSectionCritique();  // re-entrant
  TSingletonMetaInfo::SortirSectionCritique();
  TSingletonMetaInfo::SortirSectionCritique();
}

}  // namespace

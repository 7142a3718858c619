#include "core/ObjetInterfacableExtensible.h"

#include <gtest/gtest.h>

namespace {

class IExtensionEssai : public virtual IInterface {
 public:
  VR_INTERFACE(IExtensionEssai, "{5E7A1C00-3B2D-4E11-9C0A-7D1E2F000001}");
  virtual int Valeur() = 0;
};
class IAutreEssai : public virtual IInterface {
 public:
  VR_INTERFACE(IAutreEssai, "{5E7A1C00-3B2D-4E11-9C0A-7D1E2F000002}");
};

int GDetruites = 0;
class TExtension : public TObjetInterfacable, public virtual IExtensionEssai {
 public:
  TExtension() : TObjetInterfacable(true) {}
  ~TExtension() override { ++GDetruites; }
  int Valeur() override { return 42; }
};

TEST(ObjetInterfacableExtensible, LesDeuxFacesRepondentLesMemesInterfaces) {
  GDetruites = 0;
  {
    IPtr<IInterfaceExtensible> agregat = CreerInterface<IInterfaceExtensible, TObjetInterfacableExtensible>(true);
    IPtr<IAvecConteneur> extension = CreerInterface<IAvecConteneur, TExtension>();
    EXPECT_TRUE(agregat->AjouterInterfaceDeleguee(IIDDe<IExtensionEssai>(), extension));
    EXPECT_FALSE(agregat->AjouterInterfaceDeleguee(IIDDe<IExtensionEssai>(), extension));  // the first stays
    EXPECT_FALSE(agregat->AjouterInterfaceDeleguee(IIDDe<IAutreEssai>(), CreerInterface<IAvecConteneur, TExtension>()));
    IPtr<IExtensionEssai> e;
    ASSERT_TRUE(Supports<IExtensionEssai>(agregat, e));
    EXPECT_EQ(e->Valeur(), 42);
    IPtr<IInterfaceExtensible> retour;
    EXPECT_TRUE(Supports<IInterfaceExtensible>(e, retour));  // asked of the extension, answered by the aggregate
    extension.reset();
    EXPECT_EQ(GDetruites, 1);  // the refused one
  }
  EXPECT_EQ(GDetruites, 2);  // the attached one goes with its aggregate
}

}  // namespace

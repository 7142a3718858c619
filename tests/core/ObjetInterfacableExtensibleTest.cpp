/*
 * Checks aggregation: an object receives another object's interface at run time, and from then on
 * both answer the same queries. References taken on the extension count on the aggregate, so
 * neither goes while the other is still held. GExtensionsDetruites, zeroed before each test, shows
 * when an extension is really destroyed.
 */
#include "core/ObjetInterfacableExtensible.h"

#include <gtest/gtest.h>

namespace {

class IExtensionA : public virtual IInterface {
 public:
  VR_INTERFACE(IExtensionA, "{22222222-0000-0000-0000-00000000000A}");
  virtual int A() = 0;
};
class IAutre : public virtual IInterface {
 public:
  VR_INTERFACE(IAutre, "{22222222-0000-0000-0000-00000000000B}");
};

int GExtensionsDetruites = 0;

class TExtensionA : public TObjetInterfacable, public IExtensionA {
 public:
  TExtensionA() : TObjetInterfacable(true) {}
  ~TExtensionA() override { ++GExtensionsDetruites; }
  int A() override { return 42; }
};

class TAgregat : public TObjetInterfacableExtensible {
 public:
  TAgregat() : TObjetInterfacableExtensible(true) {}
};

class ExtensibleTest : public ::testing::Test {
 protected:
  void SetUp() override { GExtensionsDetruites = 0; }
};

}  // namespace

TEST_F(ExtensibleTest, LesDeuxFacesRepondentLesMemesInterfaces) {
  TAgregat* agregat = Creer<TAgregat>();
  IPtr<IInterfaceExtensible> ext(agregat);
  // The extension comes in as a temporary, so after this line only the aggregate keeps it alive.
  EXPECT_TRUE(ext->AjouterInterfaceDeleguee(IExtensionA::IID, CreerInterface<IAvecConteneur, TExtensionA>()));
  // Together with ext, this makes the two references counted below.
  IPtr<IExtensionA> a = QueryInterfaceDe<IExtensionA>(ext);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->A(), 42);
  // The reference taken through the extension counts on the aggregate.
  EXPECT_EQ(agregat->RefCount(), 2);
  // Going back from the extension's interface must lead to the same object, not to a second face
  // with its own identity.
  IPtr<IInterfaceExtensible> retour = QueryInterfaceDe<IInterfaceExtensible>(a);
  EXPECT_TRUE(retour == ext);
  EXPECT_EQ(GExtensionsDetruites, 0);
  retour.reset();
  ext.reset();
  EXPECT_EQ(GExtensionsDetruites, 0);  // still held through its delegated interface
  a.reset();
  EXPECT_EQ(GExtensionsDetruites, 1);
}

TEST_F(ExtensibleTest, RefusSansInterfaceOuEnDouble) {
  IPtr<IInterfaceExtensible> ext = CreerInterface<IInterfaceExtensible, TAgregat>();
  IPtr<IAvecConteneur> extension = CreerInterface<IAvecConteneur, TExtensionA>();
  // TExtensionA does not implement IAutre, so it is refused, and a refused extension must be left
  // without a container.
  EXPECT_FALSE(ext->AjouterInterfaceDeleguee(IAutre::IID, extension));
  EXPECT_FALSE(extension->GetConteneur());
  EXPECT_TRUE(ext->AjouterInterfaceDeleguee(IExtensionA::IID, extension));
  // The interface is already delegated, so a second provider is turned away and the first stays in
  // charge.
  IPtr<IAvecConteneur> seconde = CreerInterface<IAvecConteneur, TExtensionA>();
  EXPECT_FALSE(ext->AjouterInterfaceDeleguee(IExtensionA::IID, seconde));
  EXPECT_FALSE(seconde->GetConteneur());
  EXPECT_FALSE(QueryInterfaceDe<IAutre>(ext));
  // A reference on the extension keeps the aggregate alive; with the last one both go.
  ext.reset();
  EXPECT_TRUE(extension->GetConteneur());
  // The extension's own interface is still found although the caller's direct reference to the
  // aggregate is gone.
  EXPECT_TRUE(QueryInterfaceDe<IExtensionA>(extension));
  extension.reset();
  EXPECT_EQ(GExtensionsDetruites, 1);
  // Never attached, this one lived on its own count and goes by itself.
  seconde.reset();
  EXPECT_EQ(GExtensionsDetruites, 2);
}

/*
 * Checks the life of reference-counted objects: freed at zero or by an owner, protected against
 * being freed too early or twice, queried for interfaces, placed in a container and watched by
 * weak references. TObjetA serves for both ways of living, chosen by AAuto, and destructors raise
 * GDetruits, which the fixture sets back to zero before each test.
 */
#include "core/ObjetInterfacable.h"

#include <gtest/gtest.h>
#include "VerificationsTest.h"

namespace {

class ITestA : public virtual IInterface {
 public:
  VR_INTERFACE(ITestA, "{11111111-0000-0000-0000-00000000000A}");
  virtual int A() = 0;
};
class ITestB : public virtual IInterface {
 public:
  VR_INTERFACE(ITestB, "{11111111-0000-0000-0000-00000000000B}");
  virtual int B() = 0;
};

int GDetruits = 0;

class TObjetA : public TObjetInterfacable, public ITestA {
 public:
  explicit TObjetA(bool AAuto, bool ASeDonner = false) : TObjetInterfacable(AAuto) {
    if (ASeDonner) {
      // The count goes up and back to zero here. Were zero acted upon during construction, the
      // object would be gone before Creer returned it.
      IPtr<ITestA> moi(this);  // handed out and dropped while the constructor runs
    }
  }
  ~TObjetA() override { ++GDetruits; }
  int A() override { return 1; }
};

// Offers ITestB, which TObjetA lacks, so an answer for that interface can only come from the
// container.
class TConteneurB : public TObjetInterfacable, public ITestB {
 public:
  TConteneurB() : TObjetInterfacable(true) {}
  int B() override { return 2; }
};

// Its destructor runs code that tries to free the object again (an owner told of the end too late).
class TObjetRelibere : public TObjetInterfacable {
 public:
  TObjetRelibere() : TObjetInterfacable(false) {}
  ~TObjetRelibere() override {
    // The exception must be caught here: destructors are noexcept by default, and one that escaped
    // would end the program.
    try {
      Liberer();
    } catch (const Exception& e) {
      Message = e.Message();
    }
    ++GDetruits;
  }
  // Static, because the test reads it after the object is gone.
  static inline std::string Message;
};

class ObjetInterfacableTest : public ::testing::Test {
 protected:
  void SetUp() override { GDetruits = 0; }
};

TEST_F(ObjetInterfacableTest, AutoLiberationFreesExactlyOnceAtZero) {
  {
    IPtr<ITestA> a(Creer<TObjetA>(true));
    // With two references, the first one to go must not free the object; a destructor run twice
    // would show as 2 below.
    IPtr<ITestA> copie = a;
    EXPECT_EQ(GDetruits, 0);
  }
  EXPECT_EQ(GDetruits, 1);
}

TEST_F(ObjetInterfacableTest, WithoutAutoLiberationTheOwnerFrees) {
  auto* o = Creer<TObjetA>(false);
  { IPtr<ITestA> a(o); }
  // The only reference has come and gone, yet the object stays until its owner calls Liberer.
  EXPECT_EQ(GDetruits, 0);
  o->Liberer();
  EXPECT_EQ(GDetruits, 1);
}

TEST_F(ObjetInterfacableTest, NotFreedDuringItsConstructor) {
  auto* o = Creer<TObjetA>(true, true);
  EXPECT_EQ(GDetruits, 0);
  IPtr<ITestA> a(o);
  a.reset();
  EXPECT_EQ(GDetruits, 1);
}

TEST_F(ObjetInterfacableTest, FreeingAReferencedObjectRaisesAndKeepsIt) {
  auto* o = Creer<TObjetA>(false);
  IPtr<ITestA> a(o);
  EXPECT_LEVE(Exception, "Erreur interne : tentative de destruction d'un objet de classe TObjetA référencé comme interface.",
              o->Liberer());
  // The refused call must leave the object usable and its reference valid. Once that reference is
  // dropped, the same Liberer succeeds.
  EXPECT_EQ(a->A(), 1);
  a.reset();
  o->Liberer();
  EXPECT_EQ(GDetruits, 1);
}

TEST_F(ObjetInterfacableTest, ASecondDestructionIsRefused) {
  TObjetRelibere::Message.clear();
  Creer<TObjetRelibere>()->Liberer();
  EXPECT_EQ(TObjetRelibere::Message, "Erreur interne : double destruction d'un objet de classe TObjetRelibere.");
  EXPECT_EQ(GDetruits, 1);
}

TEST_F(ObjetInterfacableTest, QueryAnswersImplementedInterfacesOnly) {
  IPtr<ITestA> a(Creer<TObjetA>(true));
  IPtr<ITestB> b;
  EXPECT_FALSE(Supports<ITestB>(a, b));
  IPtr<IAvecConteneur> c;
  EXPECT_TRUE(Supports<IAvecConteneur>(a, c));
}

TEST_F(ObjetInterfacableTest, ContainerCarriesTheCountAndAnswersWhenDelegating) {
  auto* o = Creer<TObjetA>(false);
  IPtr<ITestA> r1(o), r2(o), r3(o);
  auto* conteneur1 = Creer<TConteneurB>();
  IPtr<ITestB> tient1(conteneur1);
  o->SetConteneur(IPtr<IInterface>(static_cast<IInterface*>(static_cast<ITestB*>(conteneur1))), false);
  // One for tient1 plus the three references already held on o, which now weigh on the container.
  // The temporary passed in is gone by this point.
  EXPECT_EQ(conteneur1->RefCount(), 4);

  auto* conteneur2 = Creer<TConteneurB>();
  IPtr<ITestB> tient2(conteneur2);
  IPtr<IInterface> c2(static_cast<IInterface*>(static_cast<ITestB*>(conteneur2)));
  o->SetConteneur(c2, false);
  // The three references moved over, leaving tient1 alone here. The new container has tient2, c2
  // and those three, hence 5.
  EXPECT_EQ(conteneur1->RefCount(), 1);
  EXPECT_EQ(conteneur2->RefCount(), 5);
  o->SetConteneur(c2, true);  // same container: only the delegation flag changes
  EXPECT_EQ(conteneur2->RefCount(), 5);

  IPtr<ITestB> b;
  // o has no ITestB; with delegation on, the query made through r1 is answered by the container.
  EXPECT_TRUE(Supports<ITestB>(r1, b));
  EXPECT_EQ(b->B(), 2);
  b.reset();
  // These must go before the end: Liberer refuses an object that is still referenced.
  r1.reset();
  r2.reset();
  r3.reset();
  o->SetConteneur(nullptr, false);
  o->Liberer();
}

}  // namespace

namespace {

TEST_F(ObjetInterfacableTest, AWeakReferenceNeitherKeepsNorOutlivesItsObject) {
  IPtr<ITestA> a(Creer<TObjetA>(true));
  TReferenceFaible<ITestA> faible(a);
  {
    IPtr<ITestA> tenu = faible.Verrouiller();
    // tenu is a real reference; the block ends it so that the reset of a below drops the last one.
    ASSERT_TRUE(tenu);
    EXPECT_EQ(tenu->A(), 1);
  }
  a.reset();
  EXPECT_EQ(GDetruits, 1);
  EXPECT_FALSE(faible.Verrouiller());
  // A weak reference that was never bound gives null as well.
  EXPECT_FALSE(TReferenceFaible<ITestA>().Verrouiller());

  // An object its owner frees: gone for the weak reference too.
  auto* o = Creer<TObjetA>(false);
  // The IPtr is a temporary, and o survives it because it does not free itself. The braces matter:
  // with parentheses this line would declare a function.
  TReferenceFaible<ITestA> f2{IPtr<ITestA>(o)};
  // The reference obtained ends with the statement, so the following Liberer is not refused.
  EXPECT_TRUE(f2.Verrouiller());
  o->Liberer();
  EXPECT_FALSE(f2.Verrouiller());
}

}  // namespace

/*
 * Checks the dictionary that finds a service object by the GUID of an interface, then the single
 * instance shared by the program. The service used here implements two of the three declared
 * interfaces, which lets a test register it under one it cannot supply. The shared instance
 * belongs to one thread, so its test clears the owner before each change of thread.
 */
#include "core/DictionnaireExtensions.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/ClasseFinalisable.h"
#include "core/ObjetInterfacable.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "VerificationsTest.h"

class TSingletonDictionnaireExtensionsTestApi {
 public:
  // A default thread id stands for no thread, so the next caller becomes the owner.
  static void OublierProprietaire() { TSingletonDictionnaireExtensions::ThreadProprietaire() = std::thread::id{}; }
};

namespace {

class IServiceX : public virtual IInterface {
 public:
  VR_INTERFACE(IServiceX, "{22222222-0000-0000-0000-000000000001}");
};
class IServiceY : public virtual IInterface {
 public:
  VR_INTERFACE(IServiceY, "{22222222-0000-0000-0000-000000000002}");
};
class IServiceZ : public virtual IInterface {
 public:
  VR_INTERFACE(IServiceZ, "{22222222-0000-0000-0000-000000000003}");
};

// Leaves out IServiceZ on purpose: a lookup by that type has to fail even when the GUID is
// registered.
class TServiceXY : public TObjetInterfacable, public IServiceX, public IServiceY {
 public:
  TServiceXY() : TObjetInterfacable(true) {}
};

IPtr<IInterface> NouveauService() {
  // Going through IServiceX fixes the path by which the object is seen as IInterface.
  return IPtr<IInterface>(static_cast<IInterface*>(static_cast<IServiceX*>(Creer<TServiceXY>())));
}

TEST(DictionnaireExtensions, RemovingOneGuidRemovesTheObjectUnderAll) {
  TDictionnaireExtensions d;
  auto s = NouveauService();
  auto autre = NouveauService();
  d.AjouterExtensions({IServiceX::IID, IServiceY::IID, IServiceZ::IID}, s);
  d.AjouterExtension(TGUID::Litteral("{22222222-0000-0000-0000-000000000009}"), autre);
  // Removal finds the object by one GUID and then drops its other entries. Of four entries three
  // go, and the one for the second object stays.
  d.SupprimerExtension(IServiceY::IID);
  EXPECT_FALSE(d.Connait(IServiceX::IID));
  EXPECT_FALSE(d.Connait(IServiceZ::IID));
  EXPECT_EQ(d.Nombre(), 1u);
  d.SupprimerExtension(IServiceY::IID);  // absent: nothing
}

TEST(DictionnaireExtensions, EmptyDuplicateAndMissingEntries) {
  TDictionnaireExtensions d;
  // Adding a null object is ignored rather than recorded as an empty entry.
  d.AjouterExtension(IServiceX::IID, nullptr);
  EXPECT_EQ(d.Nombre(), 0u);
  auto s = NouveauService();
  d.AjouterExtension(IServiceX::IID, s);
  // A duplicate throws and leaves the first object in place, as the next line confirms.
  EXPECT_THROW(d.AjouterExtension(IServiceX::IID, NouveauService()), EListError);
  EXPECT_TRUE(d.GetNonType(IServiceX::IID, false) == s);
  // The last argument chooses what a missing GUID does: true returns null, false throws.
  EXPECT_FALSE(d.GetNonType(IServiceY::IID, true));
  EXPECT_LEVE(EExtensionNonSupportee_GraveNePasIgnorer, "Extension non recensée {22222222-0000-0000-0000-000000000002}",
              d.GetNonType(IServiceY::IID, false));
}

TEST(DictionnaireExtensions, AnObjectWithoutTheInterfaceCountsAsMissing) {
  TDictionnaireExtensions d;
  // Registration does not check that the object supports the interface; the mismatch shows up in
  // TryGet, which returns false instead of throwing.
  d.AjouterExtension(IServiceZ::IID, NouveauService());
  EXPECT_TRUE(d.Connait(IServiceZ::IID));
  IPtr<IServiceZ> z;
  EXPECT_FALSE(d.TryGet<IServiceZ>(z));
}

TEST(SingletonDictionnaireExtensions, BelongsToTheFirstThreadThatAsks) {
  // An earlier test in the same process may already have claimed the instance.
  TSingletonDictionnaireExtensionsTestApi::OublierProprietaire();
  // Joining at once ensures the other thread asked first. Its ownership outlasts it, so this
  // thread is refused even though the owner has ended.
  std::thread([] { TSingletonDictionnaireExtensions::GetDictionnaireExtensions(); }).join();
  EXPECT_LEVE(Exception, "On ne doit pas accéder aux extensions plusieurs threads.",
              TSingletonDictionnaireExtensions::GetDictionnaireExtensions());
  TSingletonDictionnaireExtensionsTestApi::OublierProprietaire();
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IServiceX::IID, NouveauService());
  IPtr<IServiceX> x;
  EXPECT_TRUE(TSingletonDictionnaireExtensions::TryGet(x));
  // Gives up the test's own reference before finalisation, so the last lookup starts from an empty
  // pointer.
  x.reset();
  // Early finalisation empties the shared dictionary, so the service registered above can no
  // longer be found.
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  EXPECT_FALSE(TSingletonDictionnaireExtensions::TryGet(x));
}

}  // namespace

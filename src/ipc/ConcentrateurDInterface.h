#pragma once
// The implementation at run time of an interface that no class of the program implements: for a
// declared invocable interface, the generated implementation (a proxy object of the declaration)
// hands every call, as a frame, to the concentrator's Invoquer. The concentrator's owner (a
// multicast invoker or a generic proxy) is its container: holding the generated interface keeps
// the owner alive.
//
// When a concentrator goes, its generated implementation is not freed at once: it is parked for
// ten minutes by the code injector, its calls raising "Tentative d'accès à du code dynamique
// libéré.", so that a late caller that still holds a raw reference fails cleanly.

#include <cstdint>
#include <vector>

#include "core/ClasseFinalisable.h"
#include "core/ObjetInterfacable.h"
#include "ipc/SerialisationAuto.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ConcentrateurDInterface_RS_AccesVTableLiberee, "Tentative d'accès à du code dynamique libéré.");
RESOURCESTRING(ConcentrateurDInterface_RS_InterfaceNonDeclaree_S, "L'interface %s n'est pas déclarée dans ce programme.");

class TConcentrateurDInterface : public TObjetInterfacable, public IRecepteurAppels {
 public:
  TConcentrateurDInterface() : TObjetInterfacable(false) {}
  ~TConcentrateurDInterface() override;

  // Keeps the description and builds the generated implementation of the interface it describes
  // (the interface of that GUID must be declared in this program).
  void ConstruireInterface(const IPtr<IInfoServiceInvocable>& AInfo);
  const IPtr<IInfoServiceInvocable>& Info() const { return FInfo; }
  const TDescriptionInterface* Description() const { return FDescription; }
  // The generated interface, as IInterface (its face for the service's GUID answers queries).
  IPtr<IInterface> GetInterfaceGeneree();
  IInterface* InterfaceGeneree() const;

  // Every call made through the generated interface (methods 3 and above).
  void Invoquer(int32_t ARang, void* ATrame) override {}
  // Runs a captured call on a real implementation of the same interface.
  static void InvoquerSurCible(IInterface* ACible, const TDescriptionInterface& ADescription, int32_t ARang,
                               void* ATrame);

 protected:
  bool ObtenirInterface(const TGUID& AIID, IInterface*& AObjet) override;

 private:
  IPtr<IInfoServiceInvocable> FInfo;
  const TDescriptionInterface* FDescription = nullptr;
  TInterfaceGeneree* FGeneree = nullptr;
};

// Keeps released generated implementations for ten minutes (tick clock), then frees them at the
// next release or allocation after that time.
class TSingletonInjecteurCode : public TClasseFinalisable {
 public:
  static void Parquer(TInterfaceGeneree* AGeneree);
  static void Purger();
  static size_t NombreParques();
  static void Finaliser();
};

/*
 * Declares a context that can be nested: a child sees its parent's entries and can hide them under
 * the same name without changing them. Objects and interfaces have separate maps, so one name may
 * serve in both.
 */
#pragma once
// A serialisation context: named objects (not owned) and interfaces, searched from the nearest
// context up its chain of parents.

#include <map>
#include <string>

#include "core/ObjetInterfacable.h"
#include "ipc/I_ContexteSerialisation.h"

RESOURCESTRING(ContexteSerialisation_RS_ElementIntrouvable, "Élément introuvable");

class TContexteSerialisation : public TObjetInterfacable, public virtual IContexteSerialisation {
 public:
  explicit TContexteSerialisation(IPtr<IContexteSerialisation> AParent = nullptr)
      : TObjetInterfacable(true), FParent(std::move(AParent)) {}

  void* GetObjetNomme(const std::string& ANom) override;
  void SetObjetNomme(const std::string& ANom, void* AObjet) override;
  IPtr<IInterface> GetInterfaceNommee(const std::string& ANom) override;
  void SetInterfaceNommee(const std::string& ANom, const IPtr<IInterface>& AInterface) override;
  bool TryGetObjetNomme(const std::string& ANom, void*& AObjet) override;
  bool TryGetInterfaceNommee(const std::string& ANom, IPtr<IInterface>& AInterface) override;

 private:
  // Raw pointers: whoever registers an object must keep it alive while it can be looked up here.
  std::map<std::string, void*> FObjets;
  std::map<std::string, IPtr<IInterface>> FInterfaces;
  // Null at the root, where the search ends.
  IPtr<IContexteSerialisation> FParent;
};

VR_DECLARE_EXCEPTION(EListeElementIntrouvable, EListError);

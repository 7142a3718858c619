#pragma once
// The registry in which services are found by interface GUID.

#include <map>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Interface.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(DictionnaireExtensions_RS_ExtensionIntrouvable_S, "Extension non recensée %s");
RESOURCESTRING(DictionnaireExtensions_RS_DoublonsNonAutorises, "Doublons non autorisés");

VR_DECLARE_EXCEPTION(EExtensionNonSupportee_GraveNePasIgnorer, Exception);

class TDictionnaireExtensions {
 public:
  explicit TDictionnaireExtensions(bool AOrdreStrictSuppressions = false);
  TDictionnaireExtensions(const TDictionnaireExtensions&) = delete;
  TDictionnaireExtensions& operator=(const TDictionnaireExtensions&) = delete;
  virtual ~TDictionnaireExtensions();

  // Removes every entry whose value is that object (by identity).
  virtual void SupprimerInstance(const IPtr<IInterface>& AExtension);
  // An empty extension adds nothing; a GUID already present raises EListError.
  virtual void AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension);
  virtual void AjouterExtensions(const std::vector<TGUID>& AGuids, const IPtr<IInterface>& AExtension);
  // Removes the object found under AGuid under all its GUIDs.
  virtual void SupprimerExtension(const TGUID& AGuid);

  void Vider();
  bool Connait(const TGUID& AGuid) const;
  bool TryGetNonType(const TGUID& AGuid, IPtr<IInterface>& AExtension) const;
  IPtr<IInterface> GetNonType(const TGUID& AGuid, bool AAutoriserNil) const;

  template <class I>
  bool TryGet(IPtr<I>& AExtension) const {
    AExtension.reset();
    IPtr<IInterface> brut;
    if (!TryGetNonType(IIDDe<I>(), brut)) return false;
    return Supports<I>(brut.get(), AExtension);
  }
  template <class I>
  IPtr<I> Get(bool AAutoriserNil = false) const {
    IPtr<IInterface> brut = GetNonType(IIDDe<I>(), AAutoriserNil);
    IPtr<I> r;
    if (brut) Supports<I>(brut.get(), r);
    return r;
  }

  size_t Nombre() const { return FExtensions.size(); }

 private:
  std::map<TGUID, IPtr<IInterface>> FExtensions;
};

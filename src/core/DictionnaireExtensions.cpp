#include "core/DictionnaireExtensions.h"

#include "platform/rtl/Format.h"

TDictionnaireExtensions::TDictionnaireExtensions(bool) {}

TDictionnaireExtensions::~TDictionnaireExtensions() = default;

void TDictionnaireExtensions::SupprimerInstance(const IPtr<IInterface>& AExtension) {
  std::vector<TGUID> cles;
  cles.reserve(FExtensions.size());
  for (const auto& [guid, objet] : FExtensions)
    if (objet == AExtension) cles.push_back(guid);
  for (const auto& g : cles) FExtensions.erase(g);
}

void TDictionnaireExtensions::AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension) {
  if (!AExtension) return;
  if (FExtensions.contains(AGuid)) throw EListError(LoadResString(DictionnaireExtensions_RS_DoublonsNonAutorises));
  FExtensions.emplace(AGuid, AExtension);
}

void TDictionnaireExtensions::AjouterExtensions(const std::vector<TGUID>& AGuids,
                                                const IPtr<IInterface>& AExtension) {
  for (const auto& g : AGuids) AjouterExtension(g, AExtension);
}

void TDictionnaireExtensions::SupprimerExtension(const TGUID& AGuid) {
  auto it = FExtensions.find(AGuid);
  if (it == FExtensions.end()) return;
  IPtr<IInterface> objet = it->second;
  SupprimerInstance(objet);
}

void TDictionnaireExtensions::Vider() {
  // Released outside the map, so that a destructor that looks the registry up finds it consistent.
  auto anciennes = std::move(FExtensions);
  FExtensions.clear();
}

bool TDictionnaireExtensions::Connait(const TGUID& AGuid) const { return FExtensions.contains(AGuid); }

bool TDictionnaireExtensions::TryGetNonType(const TGUID& AGuid, IPtr<IInterface>& AExtension) const {
  AExtension.reset();
  auto it = FExtensions.find(AGuid);
  if (it == FExtensions.end()) return false;
  IInterface* p = nullptr;
  if (it->second->QueryInterface(AGuid, p) != S_OK || !p) return false;
  AExtension = IPtr<IInterface>::Attacher(p);
  return true;
}

IPtr<IInterface> TDictionnaireExtensions::GetNonType(const TGUID& AGuid, bool AAutoriserNil) const {
  IPtr<IInterface> r;
  if (TryGetNonType(AGuid, r)) return r;
  if (AAutoriserNil) return nullptr;
  throw EExtensionNonSupportee_GraveNePasIgnorer(
      FormatRes(DictionnaireExtensions_RS_ExtensionIntrouvable_S, {AGuid.ToString()}));
}

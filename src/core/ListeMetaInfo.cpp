/*
 * Files descriptors under GUIDs and upper-cased names, creating them on demand. The static entry
 * points take a re-entrant lock, then go through Liste, which builds the registry when there is
 * none and runs the filed declarations. Finaliser takes the registry away, and a later call builds
 * a fresh one from the same declarations. Descriptors obtained before a finalisation are therefore
 * not the ones found after it.
 */
#include "core/ListeMetaInfo.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

TMetaInfo::TMetaInfo(const TGUID& AGuid, bool AGuidConnu, std::string ANom)
    : TObjetInterfacableExtensible(true), FGuid(AGuid), FGuidConnu(AGuidConnu), FNom(std::move(ANom)) {}

// Describes the descriptor's own C++ class, through the virtual ClasseDe, not the class that a
// TMetaInfoClasse stands for (that one is GetClasse).
IPtr<IMetaInfoClasse> TMetaInfo::GetMetaInfoClasse() { return TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe()); }

TMetaInfoClasse::TMetaInfoClasse(std::string ANom, TClasse AClasse, IPtr<IMetaInfoClasse> AParent)
    : TMetaInfo(GUID_NULL, false, std::move(ANom)), FClasse(AClasse), FParent(std::move(AParent)) {}

TListeMetaInfo::~TListeMetaInfo() {
  FAssocGuidInterface.clear();
  FAssocStringInterface.clear();
}

// The root locale keeps keys independent of the user's language: under Turkish rules "i" would not
// become "I".
std::string TListeMetaInfo::Cle(const std::string& ANom) {
  std::string r;
  icu::UnicodeString::fromUTF8(ANom).toUpper(icu::Locale::getRoot()).toUTF8String(r);
  return r;
}

// An unknown key gets an empty list on the spot, so a failed look-up also adds an entry.
std::vector<IPtr<IMetaInfo>>& TListeMetaInfo::ListePourCle(const std::string& ACle) {
  return FAssocStringInterface[ACle];
}

IPtr<IMetaInfo> TListeMetaInfo::GetMetaInfo(const TGUID& AGuid, const std::string& ANom,
                                            const std::vector<std::string>& AAutresNoms) {
  // The GUID alone decides: when it is already filed, the names passed here are ignored.
  if (auto it = FAssocGuidInterface.find(AGuid); it != FAssocGuidInterface.end()) return it->second;
  IPtr<IMetaInfo> m = CreerInterface<IMetaInfo, TMetaInfo>(AGuid, true, ANom);
  FAssocGuidInterface.emplace(AGuid, m);
  ListePourCle(Cle(ANom)).push_back(m);
  for (const auto& autre : AAutresNoms) ListePourCle(Cle(autre)).push_back(m);
  return m;
}

IPtr<IMetaInfoClasse> TListeMetaInfo::GetMetaInfoClasse(TClasse AClasse) {
  if (!AClasse) return nullptr;
  std::string cle = Cle(AClasse->Nom);
  // Classes of different namespaces, or an interface, can share a key, so the class reference
  // settles the match.
  for (const auto& m : ListePourCle(cle)) {
    IPtr<IMetaInfoClasse> c;
    if (Supports<IMetaInfoClasse>(m, c) && c->GetClasse() == AClasse) return c;
  }
  // Ancestors are filed first, the recursion ending at the null parent of a root class. The key
  // also serves as the descriptor's name, so GetNom gives "TERREUR" for TErreur.
  IPtr<IMetaInfoClasse> parent = GetMetaInfoClasse(AClasse->Parent);
  IPtr<IMetaInfoClasse> c = CreerInterface<IMetaInfoClasse, TMetaInfoClasse>(cle, AClasse, parent);
  // The recursive call may have grown the dictionary: look the list up again.
  ListePourCle(cle).push_back(IPtr<IMetaInfo>(c));
  return c;
}

IPtr<IMetaInfo> TListeMetaInfo::GetMetaInfoParNom(const std::string& ANom) {
  auto& l = ListePourCle(Cle(ANom));
  // No descriptor or several under the key both give null, so an ambiguous name is not resolved
  // arbitrarily.
  return l.size() == 1 ? l.front() : nullptr;
}

namespace {
// Plain, never-destroyed storage: the registry may be finalised among the static destructors.
std::recursive_mutex& Section() {
  static auto* s = new std::recursive_mutex;
  return *s;
}
std::unique_ptr<TListeMetaInfo>& Instance() {
  static auto* i = new std::unique_ptr<TListeMetaInfo>;
  return *i;
}
// Never destroyed: static initialisers of any unit may file into it.
std::vector<void (*)()>& Declarations() {
  static auto* d = new std::vector<void (*)()>();
  return *d;
}
}  // namespace

TListeMetaInfo& TSingletonMetaInfo::Liste() {
  std::lock_guard l(Section());
  auto& i = Instance();
  if (!i) {
    // The instance is stored before the declarations run: they call back into the registry, and
    // Liste must then find it instead of building another.
    i = std::make_unique<TListeMetaInfo>();
    Recenser<TSingletonMetaInfo>(cfFinalisationPrecoce);
    // Indexing and rereading the size keep the loop valid if a declaration files another one and
    // the vector grows.
    for (size_t k = 0; k < Declarations().size(); ++k) Declarations()[k]();
  }
  return *i;
}

IPtr<IMetaInfo> TSingletonMetaInfo::GetMetaInfo(const TGUID& AGuid, const std::string& ANom,
                                                const std::vector<std::string>& AAutresNoms) {
  std::lock_guard l(Section());
  return Liste().GetMetaInfo(AGuid, ANom, AAutresNoms);
}

IPtr<IMetaInfoClasse> TSingletonMetaInfo::GetMetaInfoClasse(TClasse AClasse) {
  std::lock_guard l(Section());
  return Liste().GetMetaInfoClasse(AClasse);
}

IPtr<IMetaInfo> TSingletonMetaInfo::GetMetaInfoParNom(const std::string& ANom) {
  std::lock_guard l(Section());
  return Liste().GetMetaInfoParNom(ANom);
}

void TSingletonMetaInfo::EntrerSectionCritique() {
  // Makes sure the registry exists before the section is held. The lock then stays with the
  // calling thread until its matching SortirSectionCritique.
  Liste();
  Section().lock();
}

void TSingletonMetaInfo::SortirSectionCritique() { Section().unlock(); }

void TSingletonMetaInfo::DeclarerAuDemarrage(void (*ADeclaration)()) {
  std::lock_guard l(Section());
  // Kept even when run at once, since a registry rebuilt after a finalisation needs it again.
  Declarations().push_back(ADeclaration);
  if (Instance()) ADeclaration();
}

void TSingletonMetaInfo::Finaliser() {
  std::unique_ptr<TListeMetaInfo> ancienne;
  {
    std::lock_guard l(Section());
    ancienne = std::move(Instance());
  }
  // Descriptors are released outside the section: their destructors may reach the registry.
}

/*
 * Creates the extension registry on first request, ties it to the calling thread and deletes it at
 * finalisation.
 */
#include "core/SingletonDictionnaireExtensions.h"

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace {
TDictionnaireExtensions* GDictionnaire = nullptr;  // plain pointer: see ClasseFinalisable
}  // namespace

TDictionnaireExtensions& TSingletonDictionnaireExtensions::GetDictionnaireExtensions(bool AOrdreStrictSuppressions) {
  const std::thread::id moi = std::this_thread::get_id();
  std::thread::id attendu{};
  // The default id means no owner yet. The first caller takes its place; later the exchange fails
  // and loads the owner into attendu, which must equal the caller.
  if (!ThreadProprietaire().compare_exchange_strong(attendu, moi) && attendu != moi)
    throw Exception("On ne doit pas accéder aux extensions plusieurs threads.");
  if (!GDictionnaire) {
    GDictionnaire = new TDictionnaireExtensions(AOrdreStrictSuppressions);
    Recenser<TSingletonDictionnaireExtensions>(cfFinalisationPrecoce);
  }
  return *GDictionnaire;
}

bool TSingletonDictionnaireExtensions::Connait(const TGUID& AGuid) {
  return GetDictionnaireExtensions(false).Connait(AGuid);
}

TThreadId& TSingletonDictionnaireExtensions::ThreadProprietaire() {
  // Stays recorded for the life of the process, across a release of the registry.
  static TThreadId proprietaire{};
  return proprietaire;
}

void TSingletonDictionnaireExtensions::Finaliser() {
  // The pointer is cleared before the deletion, so a second call deletes nothing and a later
  // request builds a new registry.
  delete std::exchange(GDictionnaire, nullptr);
}

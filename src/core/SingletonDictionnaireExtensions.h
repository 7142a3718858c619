#pragma once
// The process-wide extension registry. It belongs to the first thread that asks for it (the main
// thread, through the application object's constructor); any other thread is refused.

#include "core/ClasseFinalisable.h"
#include "core/DictionnaireExtensions.h"

#include <atomic>
#include <thread>

using TThreadId = std::atomic<std::thread::id>;

class TSingletonDictionnaireExtensions : public TClasseFinalisable {
 public:
  static TDictionnaireExtensions& GetDictionnaireExtensions(bool AOrdreStrictSuppressions = false);
  static bool Connait(const TGUID& AGuid);
  template <class I>
  static IPtr<I> Get(bool AAutoriserNil = false) {
    return GetDictionnaireExtensions(false).Get<I>(AAutoriserNil);
  }
  template <class I>
  static bool TryGet(IPtr<I>& AExtension) {
    AExtension.reset();
    return GetDictionnaireExtensions(false).TryGet<I>(AExtension);
  }
  static void Finaliser();

 private:
  friend class TSingletonDictionnaireExtensionsTestApi;
  static TThreadId& ThreadProprietaire();
};

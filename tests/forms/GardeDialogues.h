#pragma once
// For the tests that answer the program's dialogs on a real window system: the dialog now on
// screen, and a guard that escapes any dialog left unanswered so that a test never hangs.

#include <memory>

#include "forms/VrBoiteDeDialogue.h"
#include "platform/ui/Application.h"
#include "platform/ws/Timer.h"

namespace testsolvard {

// The last visible form of type T in the application's list, or nullptr.
template <class T>
T* FormeVisible() {
  T* d = nullptr;
  for (TForm* f : Application().Formes())
    if (auto* b = dynamic_cast<T*>(f); b && b->Visible()) d = b;
  return d;
}

// Escapes every visible dialog after 30 seconds. Freed before the loop it runs on.
[[nodiscard]] inline std::unique_ptr<TTimer> GarderDialogues() {
  auto garde = std::make_unique<TTimer>();
  garde->SetInterval(30000);
  garde->OnTimer = [] {
    for (TForm* f : Application().Formes())
      if (auto* d = dynamic_cast<TVrCustomBoiteDeDialogue*>(f); d && d->Visible()) d->Echapper();
  };
  garde->SetEnabled(true);
  return garde;
}

}  // namespace testsolvard

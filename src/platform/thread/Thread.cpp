#include "platform/thread/Thread.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Thread_RS_AucunMessage, "Aucun message");

namespace {
std::mutex& VerrouReveil() {
  static std::mutex m;
  return m;
}
std::function<void()>& ReveilPrincipal() {
  static std::function<void()> f;
  return f;
}
}  // namespace

TThread::TThread() = default;

TThread::~TThread() {
  // Derived classes stop their thread in their own destructor: by now Execute is gone, so a thread
  // that never started must not be started here, and one still running is only waited for.
  if (FStarted) {
    Terminate();
    WaitFor();
  }
}

void TThread::DefinirReveilThreadPrincipal(std::function<void()> AReveil) {
  std::lock_guard l(VerrouReveil());
  ReveilPrincipal() = std::move(AReveil);
}

void TThread::Start() {
  if (FStarted) return;
  FStarted = true;
  FThread = std::thread([this] { Corps(); });
}

void TThread::Corps() {
  try {
    Execute();
  } catch (...) {
    std::lock_guard l(FVerrou);
    FException = std::current_exception();
  }
  {
    std::lock_guard l(FVerrou);
    FFini = true;
  }
  FCondition.notify_all();
  try {
    ReveillerFinThread();
  } catch (...) {
  }
}

bool TThread::Finished() {
  std::lock_guard l(FVerrou);
  return FFini;
}

void TThread::ReveillerFinThread() { ReveillerThreadPrincipal(); }

void TThread::ReveillerThreadPrincipal() {
  // Under the lock: once the program has taken its wake-up back, no call is still on its way to
  // a loop that may be gone. A wake-up only signals, it never waits.
  std::lock_guard l(VerrouReveil());
  if (ReveilPrincipal()) ReveilPrincipal()();
}

void TThread::WaitFor() {
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

void TThread::Arreter() {
  Terminate();
  Start();
  WaitFor();
}

void TThread::ModifierSousVerrou(const std::function<void()>& AAction) {
  {
    std::lock_guard l(FVerrou);
    AAction();
  }
  FCondition.notify_all();
}

bool TThread::AttendreFinOu(const std::function<bool()>& APredicat) {
  std::unique_lock l(FVerrou);
  FCondition.wait(l, [&] { return APredicat() || FFini; });
  return APredicat();
}

std::exception_ptr TThread::GetExceptionNonGeree(bool AEffacer, bool AGenererSiAbsente) {
  std::lock_guard l(FVerrou);
  if (!FFini) return nullptr;
  std::exception_ptr e = FException;
  if (AEffacer) FException = nullptr;
  if (!e && AGenererSiAbsente) e = std::make_exception_ptr(Exception(LoadResString(Thread_RS_AucunMessage)));
  return e;
}

void TThread::AttendreArret() {
  WaitFor();
  if (std::exception_ptr e = GetExceptionNonGeree(true, false)) std::rethrow_exception(e);
}

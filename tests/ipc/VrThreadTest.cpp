/*
 * Checks the start handshake of a thread, the wake-up it sends when it ends, and the destruction
 * of one that never started. The body of each test thread is a function given to TThreadTest. The
 * caller starts the thread, then waits for it to signal the end of its initialisation, and gets an
 * exception if it dies before that.
 */
#include "ipc/VrThread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "core/AttenteBloquante.h"
#include "VerificationsTest.h"

namespace {

class TThreadTest : public TVrThread {
 public:
  TThreadTest(std::function<void(TThreadTest&)> ACorps, IPtr<IReveilThread> AReveil = nullptr)
      : TVrThread(std::move(AReveil), true), FCorps(std::move(ACorps)) {}
  // The thread must be stopped here: FCorps, which Execute runs, is destroyed before the base
  // destructor begins.
  ~TThreadTest() override { Arreter(); }

 protected:
  void Execute() override { FCorps(*this); }

 private:
  std::function<void(TThreadTest&)> FCorps;
};

}  // namespace

TEST(VrThread, LaPoigneeDeMainRendLaMainUneFoisLInitialisationSignalee) {
  // Holds the thread in its body after the signal, so AttendreFinInitialisation has to return
  // while the thread still runs. Were it to wait for the end, the test would hang.
  std::atomic<bool> suite{false};
  TThreadTest t([&](TThreadTest& s) {
    s.SignalerFinInitialisation();
    while (!suite) std::this_thread::yield();
  });
  t.Start();
  EXPECT_NO_THROW(t.AttendreFinInitialisation());
  suite = true;
  t.WaitFor();
}

TEST(VrThread, UnThreadMortAvantDeSignalerTransmetSonExceptionOuAucunMessage) {
  TThreadTest leve([](TThreadTest&) { throw Exception("échec au démarrage"); });
  leve.Start();
  EXPECT_LEVE(Exception, "échec au démarrage", leve.AttendreFinInitialisation());
  TThreadTest muet([](TThreadTest&) {});
  muet.Start();
  // A body that returns without signalling or throwing must not leave the caller waiting; it gets
  // a fixed message instead.
  EXPECT_LEVE(Exception, "Aucun message", muet.AttendreFinInitialisation());
}

TEST(VrThread, LaFinDuThreadReveilleLeServiceDAttente) {
  IPtr<TAttenteBloquante> attente = CreerInterface<TAttenteBloquante>();
  class TFini : public TObjetInterfacable, public IConditionFinDAttente {
   public:
    explicit TFini(TThread& AThread) : TObjetInterfacable(true), FThread(AThread) {}
    bool EstTerminee(bool, bool) override { return FThread.Finished(); }
    TThread& FThread;
  };
  TThreadTest t([](TThreadTest&) {}, IPtr<IReveilThread>(attente.get()));
  t.Start();
  attente->Attendre(CreerInterface<IConditionFinDAttente, TFini>(t), 0);
  EXPECT_TRUE(t.Finished());
}

namespace {
// Global, because the thread object no longer exists when the count is read.
std::atomic<int> GExecutionsSansArret{0};
class TThreadSansArret : public TVrThread {
 public:
  TThreadSansArret() : TVrThread(nullptr, false) {}

 protected:
  void Execute() override { ++GExecutionsSansArret; }
};
}  // namespace

TEST(VrThread, UnThreadJamaisDemarreNEstPasLanceParSaDestruction) {
  { TThreadSansArret t; }
  EXPECT_EQ(GExecutionsSansArret, 0);
}

#pragma once
// The class library's thread: created suspended, started by its owner, asked to terminate through
// a flag its body reads, and joined. It keeps the exception that ended its body and runs a virtual
// end-of-thread wake-up on the thread itself once it is marked finished.

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class TThread {
 public:
  TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  // The most derived class must call Arreter() in its own destructor: the body may still use it.
  virtual ~TThread();

  void Start();
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }
  bool Started() const { return FStarted; }
  bool Finished();
  // Waits for the end of the body (returns at once when the thread was never started).
  void WaitFor();
  // Asks the thread to terminate, starts it when it was suspended, waits for its end.
  void Arreter();

  // Changes, under the thread's lock, state that AttendreFinOu's predicates read, and wakes them.
  void ModifierSousVerrou(const std::function<void()>& AAction);
  // Waits until the thread is finished or APredicat (tested under the thread's lock) holds;
  // answers whether the predicate held.
  bool AttendreFinOu(const std::function<bool()>& APredicat);

  // Only once finished: the exception that ended the body, or nothing. With AEffacer the thread
  // forgets it; with AGenererSiAbsente a plain exception "Aucun message" stands for a missing one.
  std::exception_ptr GetExceptionNonGeree(bool AEffacer, bool AGenererSiAbsente);
  // Waits for the end, then raises the exception that ended the body (taken over), if any.
  void AttendreArret();

  // What the default end-of-thread wake-up calls: the main thread's wake-up, set by the program.
  static void DefinirReveilThreadPrincipal(std::function<void()> AReveil);
  // Any thread: that wake-up (nothing before the program sets one).
  static void ReveillerThreadPrincipal();

 protected:
  virtual void Execute() = 0;
  // Called on the thread itself after its body returned and it is marked finished.
  virtual void ReveillerFinThread();

 private:
  void Corps();

  std::thread FThread;
  std::mutex FVerrou;
  std::condition_variable FCondition;
  std::exception_ptr FException;
  bool FFini = false;
  std::atomic<bool> FTerminated{false};
  bool FStarted = false;
};

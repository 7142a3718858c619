#pragma once
// An auto-reset event: Signaler wakes one wait (or is remembered until the next one), and a
// successful wait clears it. Timed waits go through the current clock (platform/thread/Horloge.h).

#include <condition_variable>
#include <cstdint>
#include <mutex>

class THorlogeVirtuelle;

class TEvenement {
 public:
  explicit TEvenement(bool AInitialementSignale = false) : FSignale(AInitialementSignale) {}
  TEvenement(const TEvenement&) = delete;
  TEvenement& operator=(const TEvenement&) = delete;

  void Signaler();
  // Clears a remembered signal.
  void Reinitialiser();
  bool EstSignale();
  // Through the current clock: true when signalled (and the signal consumed), false after ADelaiMs
  // milliseconds of that clock; ADelaiMs < 0 waits without limit.
  bool Attendre(int64_t ADelaiMs);

 private:
  friend class THorlogeSysteme;
  friend class THorlogeVirtuelle;
  std::mutex FVerrou;
  std::condition_variable FCondition;
  bool FSignale;
  // The virtual clock whose wait sleeps on this event, told of each signal.
  THorlogeVirtuelle* FObservateur = nullptr;
};

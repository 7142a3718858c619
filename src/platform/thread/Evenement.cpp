/*
 * Keeps the signal flag under the event's lock and hands waiting to the current clock.
 */
#include "platform/thread/Evenement.h"

#include "platform/thread/Horloge.h"

void TEvenement::Signaler() {
  THorlogeVirtuelle* observateur;
  {
    std::lock_guard<std::mutex> v(FVerrou);
    FSignale = true;
    observateur = FObservateur;
  }
  FCondition.notify_all();
  // Called without FVerrou: a virtual wait locks the clock first, then the event.
  if (observateur) observateur->SignalRecu();
}

void TEvenement::Reinitialiser() {
  std::lock_guard<std::mutex> v(FVerrou);
  FSignale = false;
}

bool TEvenement::EstSignale() {
  std::lock_guard<std::mutex> v(FVerrou);
  return FSignale;
}

bool TEvenement::Attendre(int64_t ADelaiMs) { return HorlogeCourante().AttendreEvenement(*this, ADelaiMs); }

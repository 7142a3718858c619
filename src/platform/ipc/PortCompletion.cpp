/*
 * Runs a queue of completion packets and an epoll set on the thread that waits. Attendre hands out
 * a queued packet first; with none queued it sleeps in epoll_wait and passes channel events to
 * TraiterEvenementTube, which may post packets that the next turn of the loop returns. Poster also
 * writes to an eventfd in the same epoll set, so a post from another thread ends that sleep. The
 * mutex covers the packet queue alone.
 */
#include "platform/ipc/PortCompletion.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/ipc/TubeNomme.h"

uint32_t TPortCompletion::Creer(std::shared_ptr<TPortCompletion>& APort) {
  std::shared_ptr<TPortCompletion> p(new TPortCompletion());
  p->FEpoll = epoll_create1(EPOLL_CLOEXEC);
  // On an early return the destructor closes whichever descriptors were opened; -1 marks the
  // others.
  if (p->FEpoll < 0) return static_cast<uint32_t>(errno);
  p->FEventFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (p->FEventFd < 0) return static_cast<uint32_t>(errno);
  epoll_event ev{};
  ev.events = EPOLLIN;
  // -1 tags the eventfd, a value no channel has, since channel handles are descriptor numbers.
  ev.data.u64 = static_cast<uint64_t>(INVALID_HANDLE_VALUE);
  if (epoll_ctl(p->FEpoll, EPOLL_CTL_ADD, p->FEventFd, &ev) != 0) return static_cast<uint32_t>(errno);
  APort = std::move(p);
  return 0;
}

TPortCompletion::~TPortCompletion() {
  if (FEventFd >= 0) close(FEventFd);
  if (FEpoll >= 0) close(FEpoll);
}

void TPortCompletion::Poster(TOverlapped* AOverlapped, uint32_t ACode, uint32_t ANbOctets) {
  {
    std::lock_guard l(FVerrou);
    FPaquets.push_back({AOverlapped, ACode, ANbOctets});
  }
  // The packet is queued before the wake-up, so the woken thread finds it.
  uint64_t un = 1;
  [[maybe_unused]] ssize_t n = write(FEventFd, &un, sizeof un);
}

bool TPortCompletion::Prendre(TOverlapped*& AOverlapped, uint32_t& ACode, uint32_t& ANbOctets) {
  std::lock_guard l(FVerrou);
  if (FPaquets.empty()) return false;
  TPaquet p = FPaquets.front();
  FPaquets.pop_front();
  AOverlapped = p.Overlapped;
  ACode = p.Code;
  ANbOctets = p.NbOctets;
  return true;
}

void TPortCompletion::TraiterEvenements(int ADelaiMs) {
  epoll_event evs[32];
  int n = epoll_wait(FEpoll, evs, 32, ADelaiMs);
  for (int i = 0; i < n; ++i) {
    auto h = static_cast<THandle>(evs[i].data.u64);
    if (h == INVALID_HANDLE_VALUE) {
      uint64_t v;
      // The set is level-triggered, so an undrained counter would end each later wait at once.
      while (read(FEventFd, &v, sizeof v) > 0) {
      }
      continue;
    }
    TraiterEvenementTube(h, evs[i].events);
  }
}

uint32_t TPortCompletion::Attendre(uint32_t ADelaiMs, TOverlapped*& AOverlapped, uint32_t& ANbOctets) {
  using namespace std::chrono;
  AOverlapped = nullptr;
  ANbOctets = 0;
  auto echeance = steady_clock::now() + milliseconds(ADelaiMs == DELAI_INFINI ? 0 : ADelaiMs);
  for (;;) {
    uint32_t code;
    if (Prendre(AOverlapped, code, ANbOctets)) return code;
    int delai = -1;
    if (ADelaiMs != DELAI_INFINI) {
      auto reste = duration_cast<milliseconds>(echeance - steady_clock::now()).count();
      if (reste <= 0) {
        // One last look at the channels without sleeping.
        TraiterEvenements(0);
        if (Prendre(AOverlapped, code, ANbOctets)) return code;
        AOverlapped = nullptr;
        return WAIT_TIMEOUT;
      }
      delai = static_cast<int>(reste);
    }
    TraiterEvenements(delai);
  }
}

#pragma once
// Our completion port: a queue of completion packets that any thread may post to, and an epoll
// set over the channels associated with it. The one thread that waits on the port also drives
// the I/O of its channels: when a channel becomes ready during a wait, the pending operation is
// carried out and its packet queued. Codes are those the callers were written against
// (0 success, 997 pending, 258 time-out, 234 more data, 109 broken pipe, 995 cancelled); every
// other code is an errno value.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

using THandle = intptr_t;
inline constexpr THandle INVALID_HANDLE_VALUE = -1;

inline constexpr uint32_t ERROR_SUCCESS = 0;
inline constexpr uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr uint32_t ERROR_BROKEN_PIPE = 109;
inline constexpr uint32_t ERROR_PIPE_NOT_CONNECTED = 233;
inline constexpr uint32_t ERROR_MORE_DATA = 234;
inline constexpr uint32_t WAIT_TIMEOUT = 258;
inline constexpr uint32_t ERROR_OPERATION_ABORTED = 995;
inline constexpr uint32_t ERROR_IO_PENDING = 997;
inline constexpr uint32_t DELAI_INFINI = 0xFFFFFFFFu;

// The record whose address identifies one overlapped operation.
struct TOverlapped {
  uint64_t Internal = 0;
  uint64_t InternalHigh = 0;
  uint32_t Offset = 0;
  uint32_t OffsetHigh = 0;
  void* hEvent = nullptr;
};

class TPortCompletion : public std::enable_shared_from_this<TPortCompletion> {
 public:
  // 0 and the new port, or the errno of the failed epoll_create1 / eventfd.
  static uint32_t Creer(std::shared_ptr<TPortCompletion>& APort);
  TPortCompletion(const TPortCompletion&) = delete;
  TPortCompletion& operator=(const TPortCompletion&) = delete;
  ~TPortCompletion();

  // Queues a packet; safe from any thread.
  void Poster(TOverlapped* AOverlapped, uint32_t ACode, uint32_t ANbOctets);
  // Waits at most ADelaiMs (DELAI_INFINI: no limit) for a packet. A packet gives its overlapped
  // record, its byte count and its status as the result; no packet gives a null record and
  // WAIT_TIMEOUT, or the errno of a failed wait.
  uint32_t Attendre(uint32_t ADelaiMs, TOverlapped*& AOverlapped, uint32_t& ANbOctets);

  // Used by the channels of this layer.
  int DescripteurEpoll() const { return FEpoll; }

 private:
  TPortCompletion() = default;
  bool Prendre(TOverlapped*& AOverlapped, uint32_t& ACode, uint32_t& ANbOctets);
  void TraiterEvenements(int ADelaiMs);

  struct TPaquet {
    TOverlapped* Overlapped;
    uint32_t Code;
    uint32_t NbOctets;
  };
  int FEpoll = -1;
  int FEventFd = -1;
  std::mutex FVerrou;
  std::deque<TPaquet> FPaquets;
};

#pragma once
// A single-threaded loop over one completion port that completes overlapped operations, each
// described by a TParamOperationOverlapped filed under the address of its overlapped record.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/ipc/PortCompletion.h"

class TParamOperationOverlapped {
 public:
  TParamOperationOverlapped() : PtrOverlapped(&Overlapped) {}
  TParamOperationOverlapped(const TParamOperationOverlapped&) = delete;
  TParamOperationOverlapped& operator=(const TParamOperationOverlapped&) = delete;
  virtual ~TParamOperationOverlapped() = default;

  virtual void Terminer(uint32_t ACodeErreur, uint32_t ANbOctets) = 0;

  TOverlapped Overlapped{};
  // What the start of the operation returned: 0, ERROR_IO_PENDING or an error (no packet).
  uint32_t CodeErreur = 0;
  uint32_t NbOctets = 0;
  bool Annulee = false;
  TOverlapped* PtrOverlapped;
};

class TSequenceurOperationsOverlapped {
 public:
  TSequenceurOperationsOverlapped();
  TSequenceurOperationsOverlapped(const TSequenceurOperationsOverlapped&) = delete;
  TSequenceurOperationsOverlapped& operator=(const TSequenceurOperationsOverlapped&) = delete;
  // Frees neither the pending operations nor ParamCommandes.
  virtual ~TSequenceurOperationsOverlapped();

  void AjouterParamOperation(TParamOperationOverlapped* AParam);
  void EnleverParamOperation(TParamOperationOverlapped* AParam);
  // Posts a packet for that record; safe from any thread.
  void SignalerPtrOverlapped(TOverlapped* APtrOverlapped);
  void SignalerParamOperation(TParamOperationOverlapped* AParam);
  void SignalerCommandes();
  void DetruireParamCommandes();
  // Runs until no operation is pending.
  void Boucler();
  // 0 or less: no limit. A finite delay needs ParamCommandes (its time-out path calls it).
  void SetDelai(int64_t ADelai);

  TPortCompletion& PortCompletion() { return *FPort; }
  TParamOperationOverlapped* ParamCommandes = nullptr;
  const std::unordered_map<TOverlapped*, TParamOperationOverlapped*>& ParamOperations() const { return FOperations; }

 protected:
  virtual void TraiterFinOperationInconnue(TOverlapped* APtrOverlapped, uint32_t ACodeErreur, uint32_t ANbOctets) = 0;

 private:
  void Completer(TParamOperationOverlapped* AParam, uint32_t ACodeErreur, uint32_t ANbOctets);

  std::shared_ptr<TPortCompletion> FPort;
  int64_t FDelai = 0;
  std::unordered_map<TOverlapped*, TParamOperationOverlapped*> FOperations;
};

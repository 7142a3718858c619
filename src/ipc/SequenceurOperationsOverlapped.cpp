/*
 * Runs filed operations to their end on one thread. Operations enter a table keyed by their
 * overlapped address; Boucler matches the port's packets to them, and Completer removes, finishes
 * and frees them. Finishing one may file others, and the loop ends when the table is empty.
 */
#include "ipc/SequenceurOperationsOverlapped.h"

#include "core/ExceptionSysteme.h"

TSequenceurOperationsOverlapped::TSequenceurOperationsOverlapped() {
  if (uint32_t e = TPortCompletion::Creer(FPort))
    throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, e, "CreateIoCompletionPort");
}

TSequenceurOperationsOverlapped::~TSequenceurOperationsOverlapped() = default;

// From here the table holds the operation until Completer deletes it; EnleverParamOperation gives
// it back undeleted.
void TSequenceurOperationsOverlapped::AjouterParamOperation(TParamOperationOverlapped* AParam) {
  FOperations[AParam->PtrOverlapped] = AParam;
}

void TSequenceurOperationsOverlapped::EnleverParamOperation(TParamOperationOverlapped* AParam) {
  FOperations.erase(AParam->PtrOverlapped);
}

void TSequenceurOperationsOverlapped::SignalerPtrOverlapped(TOverlapped* APtrOverlapped) {
  FPort->Poster(APtrOverlapped, 0, 0);
}

void TSequenceurOperationsOverlapped::SignalerParamOperation(TParamOperationOverlapped* AParam) {
  SignalerPtrOverlapped(AParam->PtrOverlapped);
}

// ParamCommandes is not filed by this class, so by itself it does not keep Boucler running.
void TSequenceurOperationsOverlapped::SignalerCommandes() {
  if (ParamCommandes) SignalerParamOperation(ParamCommandes);
}

void TSequenceurOperationsOverlapped::DetruireParamCommandes() {
  delete ParamCommandes;
  ParamCommandes = nullptr;
}

void TSequenceurOperationsOverlapped::SetDelai(int64_t ADelai) { FDelai = ADelai; }

void TSequenceurOperationsOverlapped::Completer(TParamOperationOverlapped* AParam, uint32_t ACodeErreur,
                                                uint32_t ANbOctets) {
  // Removed before Terminer, which may file new operations or scan the table. The unique_ptr frees
  // the operation even if Terminer throws.
  FOperations.erase(AParam->PtrOverlapped);
  std::unique_ptr<TParamOperationOverlapped> liberer(AParam);
  if (!AParam->Annulee) AParam->Terminer(ACodeErreur, ANbOctets);
}

void TSequenceurOperationsOverlapped::Boucler() {
  // Read once, so a SetDelai made during the loop takes effect at the next Boucler.
  const uint32_t delai = FDelai <= 0 ? DELAI_INFINI : static_cast<uint32_t>(FDelai);
  while (!FOperations.empty()) {
    // An operation whose start did not stay pending may have no packet coming. The port is then
    // polled without waiting, and the operation is completed from its stored code once the queue
    // is empty.
    TParamOperationOverlapped* candidat = nullptr;
    for (auto& [ptr, op] : FOperations) {
      if (op->CodeErreur != ERROR_IO_PENDING) {
        candidat = op;
        break;
      }
    }
    TOverlapped* ovl = nullptr;
    uint32_t nb = 0;
    uint32_t err = FPort->Attendre(candidat ? 0 : delai, ovl, nb);
    if (ovl) {
      auto it = FOperations.find(ovl);
      if (it != FOperations.end()) {
        Completer(it->second, err, nb);
      } else if (ParamCommandes && ovl == ParamCommandes->PtrOverlapped) {
        ParamCommandes->Terminer(err, nb);
      } else {
        TraiterFinOperationInconnue(ovl, err, nb);
      }
      continue;
    }
    if (err != WAIT_TIMEOUT)
      throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, err, "GetQueuedCompletionStatus");
    if (candidat) {
      Completer(candidat, candidat->CodeErreur, candidat->NbOctets);
    } else if (ParamCommandes) {
      ParamCommandes->Terminer(WAIT_TIMEOUT, nb);
    }
  }
}

/*
 * Holds the undo records of all open levels in one list, newest first, headed by FOp. A level
 * remembers the head at its opening and, once cleared, its backup record; levels stack through the
 * ownership chain Next. Committing an inner level leaves its records in the list, where they fall
 * to the enclosing level, while Defaire pops records down to the mark of the innermost one.
 */
#include "xi/JournalRollback.h"

#include <cassert>
#include <cstdlib>

namespace xi {

TJournalRollback::TJournalRollback(TMemFree ABackupMemFree, void* AContexte)
    : TAllocateurParBloc(sizeof(TypeOpRollback), 3), FBackupMemFree(ABackupMemFree), FContexte(AContexte) {}

TJournalRollback::~TJournalRollback() {
  while (FNbTrans > 0) FinTrans();
  // Backups handed to no transaction any more (kept by committed inner levels) are still in the
  // record list.
  for (TOpRollback op = FOp; op; op = op->Next)
    if (op->Genre == opRestore) LibererBackup(op);
}

void TJournalRollback::InitNewTrans() {
  FTransactionCourante = std::make_unique<TTransaction>(TTransaction{std::move(FTransactionCourante), FOp, nullptr});
  ++FNbTrans;
}

void TJournalRollback::AddOp(TypeGenreRollback AGenre, int32_t A, int32_t B, uint64_t C) {
  assert(FTransactionCourante);
  // The backup restores the whole content as it was before this change, so no finer record is
  // needed.
  if (FTransactionCourante->FullBackup) return;
  auto* op = static_cast<TOpRollback>(Allouer());
  op->Genre = AGenre;
  op->Next = FOp;
  op->A = A;
  op->B = B;
  op->C = C;
  FOp = op;
}

bool TJournalRollback::AddRestore(int32_t ACompte, void* ADonnees) {
  assert(FTransactionCourante);
  if (FTransactionCourante->FullBackup) return true;
  auto* op = static_cast<TOpRollback>(Allouer());
  op->Genre = opRestore;
  op->Next = FOp;
  op->A = ACompte;
  op->B = 0;
  op->C = reinterpret_cast<uintptr_t>(ADonnees);
  FOp = op;
  FTransactionCourante->FullBackup = op;
  ++FNbBackups;
  return false;
}

bool TJournalRollback::LibererBackup(TOpRollback AOp) {
  // A negative count marks data already released, so a second call frees nothing and the backup
  // count drops once.
  if (AOp->A < 0) return false;
  void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(AOp->C));
  if (p) {
    if (FBackupMemFree)
      FBackupMemFree(FContexte, p);
    else
      std::free(p);
  }
  AOp->A = -1;
  AOp->C = 0;
  return true;
}

void TJournalRollback::PurgerApresBackup() {
  TOpRollback backup = FTransactionCourante ? FTransactionCourante->FullBackup : nullptr;
  if (!backup) return;
  // Newer records come from inner levels committed after the backup. Their changes vanish with the
  // restored block, and replaying them on it would corrupt it.
  while (FOp != backup) {
    TOpRollback op = FOp;
    FOp = op->Next;
    ReleaseOp(op);
  }
}

void TJournalRollback::FinTrans() {
  assert(FTransactionCourante);
  std::unique_ptr<TTransaction> t = std::move(FTransactionCourante);
  if (t->FullBackup && LibererBackup(t->FullBackup)) --FNbBackups;
  // Next must be moved out before t dies, or the enclosing levels would be destroyed with it.
  FTransactionCourante = std::move(t->Next);
  --FNbTrans;
}

void TJournalRollback::CommitInterne() {
  TTransaction* t = FTransactionCourante.get();
  assert(t && t->Next);
  if (t->FullBackup) {
    if (t->Next->FullBackup) {
      if (LibererBackup(t->FullBackup)) --FNbBackups;
    } else {
      t->Next->FullBackup = t->FullBackup;
    }
    // Cleared so that FinTrans does not free data just handed to the enclosing level.
    t->FullBackup = nullptr;
  }
  FinTrans();
}

void TJournalRollback::Ouvrir(std::unique_ptr<TJournalRollback>& AJournal, TMemFree ABackupMemFree,
                              void* AContexte) {
  // The release callback counts only when the journal is made; nested levels keep the first one.
  if (!AJournal) AJournal = std::make_unique<TJournalRollback>(ABackupMemFree, AContexte);
  AJournal->InitNewTrans();
}

void TJournalRollback::Valider(std::unique_ptr<TJournalRollback>& AJournal) {
  assert(AJournal);
  if (AJournal->NbTrans() > 1)
    AJournal->CommitInterne();
  else
    AJournal.reset();
}

}  // namespace xi

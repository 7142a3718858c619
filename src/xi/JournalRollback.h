#pragma once
// Undo journal of a container that supports nested transactions: each change writes the inverse
// operation; a wholesale clear writes one full backup instead. The container interprets the
// records when it rolls back; an inner commit leaves its records to the enclosing transaction.

#include <cstdint>
#include <memory>

#include "xi/AllocateurObjets.h"

namespace xi {

enum TypeGenreRollback : int32_t { opInsert = 0, opDel = 1, opMove = 2, opRestore = 3, opSet = 4 };

struct TypeOpRollback {
  TypeGenreRollback Genre;
  TypeOpRollback* Next;
  // Owner data follow (16 bytes): two 32-bit values, a 32-bit and a 64-bit value, or (backup) a
  // count and a pointer to the saved data.
  int32_t A;
  int32_t B;
  uint64_t C;
};
using TOpRollback = TypeOpRollback*;

// One open level; it owns the level enclosing it.
struct TTransaction {
  std::unique_ptr<TTransaction> Next;
  TOpRollback PrevOp;
  TOpRollback FullBackup;
};

class TJournalRollback : public TAllocateurParBloc {
 public:
  using TMemFree = void (*)(void* AContexte, void* ADonnees);
  TJournalRollback(TMemFree ABackupMemFree, void* AContexte);
  ~TJournalRollback() override;

  void InitNewTrans();
  // Writes one record unless the current transaction already holds a full backup.
  void AddOp(TypeGenreRollback AGenre, int32_t A, int32_t B, uint64_t C = 0);
  // A full backup (count and saved data), once per transaction. False when written; True when the
  // transaction already had one (the caller then releases the data itself).
  [[nodiscard]] bool AddRestore(int32_t ACompte, void* ADonnees);
  void ReleaseOp(TOpRollback AOp) { Liberer(AOp); }
  bool LibererBackup(TOpRollback AOp);
  void PurgerApresBackup();
  void FinTrans();
  // Commit of the innermost of several transactions: its backup goes to the enclosing one unless
  // that one has its own.
  void CommitInterne();

  // The container side of the protocol, on the container's journal slot (nil outside transactions):
  // opening a level (the journal made on first use), committing the innermost level (the journal
  // freed with the outermost), and detaching the journal for a rollback then ending its level.
  static void Ouvrir(std::unique_ptr<TJournalRollback>& AJournal, TMemFree ABackupMemFree, void* AContexte);
  static void Valider(std::unique_ptr<TJournalRollback>& AJournal);
  template <class F>
  static void Annuler(std::unique_ptr<TJournalRollback>& AJournal, F&& AAnnuler);

  TOpRollback Op() const { return FOp; }
  void SetOp(TOpRollback AOp) { FOp = AOp; }
  TTransaction* TransactionCourante() const { return FTransactionCourante.get(); }
  int32_t NbTrans() const { return FNbTrans; }
  int32_t NbBackups() const { return FNbBackups; }

  // Walks the records of the innermost transaction newest first, handing each to AAnnuler before
  // releasing it (the backup record, when there is one, is handed over with its data still held).
  template <class F>
  void Defaire(F&& AAnnuler);

 private:
  int32_t FNbBackups = 0;
  TOpRollback FOp = nullptr;
  std::unique_ptr<TTransaction> FTransactionCourante;
  int32_t FNbTrans = 0;
  TMemFree FBackupMemFree;
  void* FContexte;
};

template <class F>
void TJournalRollback::Defaire(F&& AAnnuler) {
  PurgerApresBackup();
  TOpRollback mark = FTransactionCourante->PrevOp;
  while (FOp && FOp != mark) {
    TOpRollback op = FOp;
    FOp = op->Next;
    AAnnuler(*op);
    if (op->Genre == opRestore) {
      // The container took the saved data back.
      op->A = -1;
      op->C = 0;
      --FNbBackups;
      FTransactionCourante->FullBackup = nullptr;
    }
    ReleaseOp(op);
  }
}

template <class F>
void TJournalRollback::Annuler(std::unique_ptr<TJournalRollback>& AJournal, F&& AAnnuler) {
  std::unique_ptr<TJournalRollback> j = std::move(AJournal);  // the undo steps write no records
  j->Defaire(AAnnuler);
  if (j->NbTrans() > 1) {
    j->FinTrans();
    AJournal = std::move(j);
  }
}

}  // namespace xi

/*
 * Keeps the values in one malloc block, changes it in place and, while a journal exists, passes it
 * the inverse of each change. InitTrans opens a level, and Commit or Rollback ends the innermost
 * one. Rollback takes the journal out of its slot first, so the Insert and Delete calls that
 * replay the records write none of their own. Clear inside a transaction hands the whole block to
 * the journal instead of recording single values.
 */
#pragma once
// Growable arrays of plain 4- or 8-byte values whose every change can be undone through a
// rollback journal.

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "xi/JournalRollback.h"

namespace xi {

template <class T>
class TCollection_Transactionnelle {
  // Blocks are moved with realloc and memmove, and a value must fit the 64-bit field of a record.
  static_assert(std::is_trivially_copyable_v<T> && (sizeof(T) == 4 || sizeof(T) == 8));

 public:
  TCollection_Transactionnelle() = default;
  TCollection_Transactionnelle(const TCollection_Transactionnelle&) = delete;
  TCollection_Transactionnelle& operator=(const TCollection_Transactionnelle&) = delete;
  virtual ~TCollection_Transactionnelle() {
    // Frees the blocks that open transactions still hold as backups; FData is a separate block.
    FJournal.reset();
    std::free(FData);
  }

  int32_t Count() const { return FCount; }
  int32_t Capacity() const { return FCapacity; }
  T Items(int32_t AIndex) const {
    assert(AIndex >= 0 && AIndex < FCount);
    return FData[AIndex];
  }
  void Insert(int32_t AIndex, T AVal) {
    assert(AIndex >= 0 && AIndex <= FCount);
    // Grows before anything is changed: 0 gives 20, then 20 + 10 + 1 = 31, then 47.
    if (FCount == FCapacity) Redimensionner(FCapacity == 0 ? 20 : FCount + FCount / 2 + 1);
    // Most often at the end: nothing moves.
    if (AIndex < FCount) std::memmove(FData + AIndex + 1, FData + AIndex, size_t(FCount - AIndex) * sizeof(T));
    FData[AIndex] = AVal;
    ++FCount;
    if (FJournal) FJournal->AddOp(opDel, AIndex, 0, Brut(AVal));
  }
  // At the end: with room left and no transaction, a store and a count, without the call.
  [[gnu::always_inline]] void Add(T AVal) {
    if (FCount < FCapacity && !FJournal) {
      FData[FCount++] = AVal;
      return;
    }
    Insert(FCount, AVal);
  }
  T Delete(int32_t AIndex) {
    assert(AIndex >= 0 && AIndex < FCount);
    T v = FData[AIndex];
    std::memmove(FData + AIndex, FData + AIndex + 1, size_t(FCount - AIndex - 1) * sizeof(T));
    --FCount;
    std::memset(static_cast<void*>(FData + FCount), 0, sizeof(T));
    if (FJournal) FJournal->AddOp(opInsert, AIndex, 0, Brut(v));
    return v;
  }
  void Move(int32_t ADe, int32_t AVers) {
    if (ADe == AVers) return;
    DeplacerBrut(ADe, AVers);
    // Source and target are swapped: Move(1, 3) turns a b c d into a c d b, and the record (3, 1)
    // moves b back.
    if (FJournal) FJournal->AddOp(opMove, AVers, ADe);
  }
  T SetItem(int32_t AIndex, T AVal) {
    assert(AIndex >= 0 && AIndex < FCount);
    T ancien = FData[AIndex];
    FData[AIndex] = AVal;
    if (FJournal) FJournal->AddOp(opSet, AIndex, 0, Brut(ancien));
    return ancien;
  }
  void Clear() {
    if (!FJournal) {
      FCount = 0;
      return;
    }
    // True means this level already holds an earlier state, so the block is of no use to a
    // rollback; otherwise the journal owns it, and FData must be dropped without a free.
    if (FJournal->AddRestore(FCount, FData)) std::free(FData);
    FCount = 0;
    FCapacity = 0;
    FData = nullptr;
  }

  void InitTrans() { TJournalRollback::Ouvrir(FJournal, nullptr, nullptr); }
  void Commit() { TJournalRollback::Valider(FJournal); }
  void Rollback() {
    assert(FJournal);
    TJournalRollback::Annuler(FJournal, [this](const TypeOpRollback& op) {
      switch (op.Genre) {
        case opInsert: Insert(op.A, DeBrut(op.C)); break;
        case opDel: (void)Delete(op.A); break;
        case opMove: DeplacerBrut(op.A, op.B); break;
        case opSet: FData[op.A] = DeBrut(op.C); break;
        case opRestore:
          std::free(FData);
          FData = reinterpret_cast<T*>(static_cast<uintptr_t>(op.C));
          // The capacity was not recorded by Clear; the count is the part of the block known to
          // exist.
          FCount = FCapacity = op.A;
          break;
      }
    });
  }
  bool EnTransaction() const { return FJournal != nullptr; }

 protected:
  T* FData = nullptr;

 private:
  static uint64_t Brut(T v) {
    uint64_t r = 0;
    std::memcpy(&r, &v, sizeof(T));
    return r;
  }
  static T DeBrut(uint64_t r) {
    T v;
    std::memcpy(&v, &r, sizeof(T));
    return v;
  }
  void DeplacerBrut(int32_t ADe, int32_t AVers) {
    T v = FData[ADe];
    if (ADe < AVers)
      std::memmove(FData + ADe, FData + ADe + 1, size_t(AVers - ADe) * sizeof(T));
    else
      std::memmove(FData + AVers + 1, FData + AVers, size_t(ADe - AVers) * sizeof(T));
    FData[AVers] = v;
  }
  void Redimensionner(int32_t ACapacite) {
    void* p = std::realloc(FData, size_t(ACapacite) * sizeof(T));
    // On failure the old block and the fields are unchanged.
    if (!p) throw std::bad_alloc();
    FData = static_cast<T*>(p);
    FCapacity = ACapacite;
  }

  int32_t FCount = 0;
  int32_t FCapacity = 0;
  std::unique_ptr<TJournalRollback> FJournal;  // while a transaction is open
};

}  // namespace xi

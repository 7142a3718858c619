/*
 * Lets code that knows only the addresses of two values compare them through one interface. A
 * comparer either forwards to a function pointer or compares a fixed number of bytes with
 * ComparerOctets. The functions of TBaseComparer have the TFonctionComparaison signature, so they
 * can be handed as they are to TComparateurNonTypeFoncComparaison.
 */
#pragma once
// Comparisons of values whose type is known only at run time: the untyped comparer interface, its
// two implementations and the comparison functions of the basic types.

#include <cstdint>
#include <string>
#include <vector>

#include "core/GestionIcu.h"
#include "core/ObjetInterfacable.h"
#include "platform/rtl/Guid.h"

using TFonctionComparaison = int32_t (*)(const void* A, const void* B);

class IComparateurNonType : public virtual IInterface {
 public:
  VR_INTERFACE(IComparateurNonType, "{1EB112D2-0307-4DA0-83A4-08D86B787C8E}");
  // A and B point to the values themselves, and the sign of the result gives the order: negative
  // when A comes first, 0 when they are equal, positive when B comes first.
  virtual int32_t Comparer(const void* A, const void* B) = 0;
};

class TComparateurNonTypeFoncComparaison : public TObjetInterfacable, public virtual IComparateurNonType {
 public:
  // The pointer is stored as given and called without a test, so a comparer that will be used
  // needs a real function.
  explicit TComparateurNonTypeFoncComparaison(TFonctionComparaison AFonction)
      : TObjetInterfacable(true), FFonction(AFonction) {}
  int32_t Comparer(const void* A, const void* B) override { return FFonction(A, B); }
  // Lets a holder of the object find out which comparison it wraps, or call it directly without
  // the interface.
  TFonctionComparaison Fonction() const { return FFonction; }

 private:
  TFonctionComparaison FFonction;
};

// Compares a fixed number of bytes (sets without a dedicated function).
class TComparateurEnsemble : public TObjetInterfacable, public virtual IComparateurNonType {
 public:
  // ATaille is the storage size of the set in bytes; both operands of Comparer must have at least
  // that many readable bytes.
  explicit TComparateurEnsemble(int32_t ATaille) : TObjetInterfacable(true), FTaille(ATaille) {}
  int32_t Comparer(const void* A, const void* B) override;

 private:
  // With 0 or less, ComparerOctets reads nothing and any two values compare equal.
  int32_t FTaille;
};

// Byte comparison of n bytes in memory order; n below 1 gives 0.
int32_t ComparerOctets(const void* A, const void* B, int32_t ATaille);

class TBaseComparer {
 public:
  // No instance can be made: the class just groups functions whose addresses are taken.
  TBaseComparer() = delete;
  static int32_t ComparerAnsiChar(const void* A, const void* B);
  static int32_t ComparerBoolean(const void* A, const void* B);
  static int32_t ComparerByte(const void* A, const void* B);
  static int32_t ComparerChar(const void* A, const void* B);
  static int32_t ComparerWord(const void* A, const void* B);
  static int32_t ComparerCardinal(const void* A, const void* B);
  static int32_t ComparerInteger(const void* A, const void* B);
  static int32_t ComparerInt64(const void* A, const void* B);
  static int32_t ComparerDate(const void* A, const void* B);
  static int32_t ComparerDouble(const void* A, const void* B);
  static int32_t ComparerTexte(const void* A, const void* B);  // std::string, user locale, case ignored
  static int32_t ComparerTObject(const void* A, const void* B);
  static int32_t ComparerTGUID(const void* A, const void* B);
  static int32_t ComparerBlob(const void* A, const void* B);  // std::vector<uint8_t>
  static int32_t ComparerEnsembleDeuxOctets(const void* A, const void* B);
  static int32_t ComparerEnsembleQuatreOctets(const void* A, const void* B);
  static int32_t ComparerEnsembleCinqOctets(const void* A, const void* B);
  static int32_t ComparerEnsembleSixOctets(const void* A, const void* B);
  static int32_t ComparerEnsembleSeptOctets(const void* A, const void* B);
  static int32_t ComparerEnsembleHuitOctets(const void* A, const void* B);
  static int32_t ComparerEnsembleNeufOctets(const void* A, const void* B);
};

#pragma once
// Work items linked into an intrusive first-in first-out queue. The queue takes no lock: its users
// guard it with their own, swapping a shared queue into a private one in constant time.

class TObjetEmpilable {
 public:
  TObjetEmpilable() = default;
  TObjetEmpilable(const TObjetEmpilable&) = delete;
  TObjetEmpilable& operator=(const TObjetEmpilable&) = delete;
  virtual ~TObjetEmpilable() = default;

 private:
  friend class TPileObjetsEmpilables;
  TObjetEmpilable* FSuivant = nullptr;
};

// Despite its name, a first-in first-out queue.
class TPileObjetsEmpilables {
 public:
  TPileObjetsEmpilables() = default;
  TPileObjetsEmpilables(const TPileObjetsEmpilables&) = delete;
  TPileObjetsEmpilables& operator=(const TPileObjetsEmpilables&) = delete;
  ~TPileObjetsEmpilables();

  void Empiler(TObjetEmpilable* AObjetEmpilable);
  bool TryDepiler(TObjetEmpilable*& AObjetEmpilable, const TObjetEmpilable* APasLui = nullptr);
  void Vider(bool ADetruireObjets);
  bool EstVide() const { return FPremierObjetEmpilable == nullptr; }
  void TransfererDepuis(TPileObjetsEmpilables& APile);

 private:
  TObjetEmpilable* FPremierObjetEmpilable = nullptr;
  TObjetEmpilable* FDernierObjetEmpilable = nullptr;
};

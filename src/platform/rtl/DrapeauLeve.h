#pragma once
// A flag held for the length of a scope: set when the guard is made, lowered when the scope ends,
// however it ends (a return, an exception), so that code reached from inside can see what is going on.

class TDrapeauLeve {
 public:
  explicit TDrapeauLeve(bool& ADrapeau, bool AValeur = true) : FDrapeau(ADrapeau) { FDrapeau = AValeur; }
  ~TDrapeauLeve() { FDrapeau = false; }
  TDrapeauLeve(const TDrapeauLeve&) = delete;
  TDrapeauLeve& operator=(const TDrapeauLeve&) = delete;

 private:
  bool& FDrapeau;
};

#pragma once
// The row provider a selection list gives its inner list when its contents have none of their
// own: rank r shows article r (content row r - 1), as many as the list has rows. A change of the
// row count or of the rows' texts is announced to the inner list as a change of every row.

#include <cstdint>
#include <vector>

#include "xi/InterfaceurListePlat.h"
#include "xi/XiObj.h"

class TIndexListeSelec : public xi::TIndexXi {
 public:
  TIndexListeSelec() : TIndexXi(nullptr) {}
  uint32_t Premier(int32_t& ARang, xi::LeafNodeRef&, uint32_t&, uint32_t& ANumero) override;
  uint32_t Suivant(int32_t& ARang, xi::LeafNodeRef&, uint32_t&, uint32_t& ANumero) override;
  uint32_t NumeroParRang(int32_t ARang) override;
  int32_t RangDeNumero(uint32_t ANumero) override;
  std::vector<uint32_t> Numeros() override;
  int32_t Nombre() override { return FNombre; }
  void DefinirNombre(int32_t ANombre) { FNombre = ANombre < 0 ? 0 : ANombre; }

 private:
  int32_t FNombre = 0;
};

class TInterfaceurListeSelec : public xi::TInterfaceurListePlat {
 public:
  TInterfaceurListeSelec() : TInterfaceurListePlat(FIndex, "TInterfaceurListeSelec") {}
  // New row count; the inner list hears that every row may have changed.
  void DefinirNombre(int32_t ANombre);
  // The rows' texts changed: the inner list repaints them.
  void Signaler();

 private:
  TIndexListeSelec FIndex;
};

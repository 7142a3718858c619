/*
 * Serves the inner list a flat numbering in which rank and article number are the same value, from
 * 1 to the row count, and 0 means no row.
 */
#include "listext/InterfaceurListeSelec.h"

uint32_t TIndexListeSelec::Premier(int32_t& ARang, xi::LeafNodeRef&, uint32_t&, uint32_t& ANumero) {
  ARang = 1;
  return ANumero = FNombre > 0 ? 1 : 0;
}

// The rank moves before the test: with 3 rows, a walk gives 2, 3, then 0 with the rank left at 4.
uint32_t TIndexListeSelec::Suivant(int32_t& ARang, xi::LeafNodeRef&, uint32_t&, uint32_t& ANumero) {
  ++ARang;
  return ANumero = ARang <= FNombre ? static_cast<uint32_t>(ARang) : 0;
}

uint32_t TIndexListeSelec::NumeroParRang(int32_t ARang) {
  return ARang >= 1 && ARang <= FNombre ? static_cast<uint32_t>(ARang) : 0;
}

int32_t TIndexListeSelec::RangDeNumero(uint32_t ANumero) {
  return ANumero >= 1 && ANumero <= static_cast<uint32_t>(FNombre) ? static_cast<int32_t>(ANumero) : 0;
}

std::vector<uint32_t> TIndexListeSelec::Numeros() {
  std::vector<uint32_t> r(static_cast<size_t>(FNombre));
  for (int32_t i = 0; i < FNombre; ++i) r[static_cast<size_t>(i)] = static_cast<uint32_t>(i + 1);
  return r;
}

// The count is stored first, so a handler that reads the rows back sees the new one.
void TInterfaceurListeSelec::DefinirNombre(int32_t ANombre) {
  FIndex.DefinirNombre(ANombre);
  Signaler();
}

void TInterfaceurListeSelec::Signaler() {
  if (SurModification()) SurModification()(nullptr, -1, xi::maAnnulation);
}

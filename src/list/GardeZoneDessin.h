#pragma once
// A pass that lays a grid's cells out on an area of its own (a column's measure, the gathering of
// its cells) leaves the grid's drawing information computed for that area. Held around such a
// pass, this guard puts the information back on the area the grid had before, so that a hit test
// before the next paint finds the cells where they are shown. Whoever recomputed the information
// for the screen meanwhile (a width applied, the panel laid out again) is left alone: an area wider
// or taller than the control is never one of the screen's.

#include <cstdint>

class TTremalinListe;

class TGardeZoneDessin {
 public:
  explicit TGardeZoneDessin(TTremalinListe& AGrille);
  ~TGardeZoneDessin();
  TGardeZoneDessin(const TGardeZoneDessin&) = delete;
  TGardeZoneDessin& operator=(const TGardeZoneDessin&) = delete;

 private:
  TTremalinListe& FGrille;
  int32_t FLargeur, FHauteur;
};

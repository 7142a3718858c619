/*
 * Saves the list area's size on construction; on destruction, recomputes the drawing information
 * if its area exceeds the control, with the saved size if that is positive and fits, else with the
 * grid's default.
 */
#include "list/GardeZoneDessin.h"

#include "list/TremalinListe.h"

TGardeZoneDessin::TGardeZoneDessin(TTremalinListe& AGrille)
    : FGrille(AGrille), FLargeur(AGrille.DrawInfo().ListWidth), FHauteur(AGrille.DrawInfo().ListHeight) {}

TGardeZoneDessin::~TGardeZoneDessin() {
  const TListOruDrawInfo& info = FGrille.DrawInfo();
  if (info.ListWidth <= FGrille.Width() && info.ListHeight <= FGrille.Height()) return;
  if (FLargeur > 0 && FHauteur > 0 && FLargeur <= FGrille.Width() && FHauteur <= FGrille.Height())
    FGrille.CalculerInfosDessin(FLargeur, FHauteur);
  else
    FGrille.CalculerInfosDessin();
}

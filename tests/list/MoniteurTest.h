#pragma once
// The desktop moves a form to a monitor of another resolution (geEchelle), as it does when the
// user drags the window there; a form that shows on a screen at that resolution takes the same
// scaling once.

#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/Formes.h"

inline void DeplacerSurMoniteur(TEcranVirtuel& AEcran, TForm& AForme, int APixelsParPouce) {
  TEvenementFenetre e;
  e.Genre = TGenreEvenement::geEchelle;
  e.Fenetre = AForme.Fenetre().Id();
  e.X = APixelsParPouce;
  AEcran.Systeme.Empiler(e);
  AEcran.Pilote.JusquAuRepos();
}

#pragma once
// The desktop moves a form to a monitor of another resolution (geEchelle), as it does when the
// user drags the window there; a form that shows on a screen at that resolution takes the same
// scaling once.

#include "forms/VrSkinForm.h"
#include "platform/ui/Application.h"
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

// A second form beside the main one, shown: the form a test moves alone to another monitor while the
// main form stays where it is.
inline TForm* MontrerFormeSecondaire() {
  auto* f = Application().CreateForm<TVrSkinForm>();
  f->SetBounds(200, 150, 500, 400);
  f->Show();
  return f;
}

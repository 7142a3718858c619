#pragma once
// The set-up of every window test: a virtual clock, the headless backend, its driver, and the
// application object freed at the end (with its forms) before the backend goes.

#include <string>

#include "platform/thread/Horloge.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresVirtuel.h"

struct TEcranVirtuel {
  THorlogeVirtuelle Horloge{1'000'000, 0};
  THorlogeInstallee Installee{Horloge};
  TSystemeFenetresVirtuel Systeme;
  TPiloteVirtuel Pilote{Systeme};
  TEcranVirtuel() { Application(); }
  ~TEcranVirtuel() { LibererApplication(); }

  // A point of a control's client area on the screen.
  static TPoint Ecran(const TControl& AControl, int AX, int AY) { return AControl.ClientToScreen({AX, AY}); }
  static TPoint Centre(const TControl& AControl) { return Ecran(AControl, AControl.Width() / 2, AControl.Height() / 2); }

  // The user resizes a window: the desktop gives it new bounds and tells the program.
  void Redimensionner(TFenetreSysteme& AFenetre, const TRect& ABornes) {
    AFenetre.SetBornes(ABornes);
    TEvenementFenetre e;
    e.Genre = TGenreEvenement::geRedimension;
    e.Fenetre = AFenetre.Id();
    e.Rect = ABornes;
    Systeme.Empiler(e);
    Pilote.JusquAuRepos();
  }
};

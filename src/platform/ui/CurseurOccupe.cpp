/*
 * Saves the application's global cursor before setting the hourglass, and puts it back only if the
 * constructor had found an application to change.
 */
#include "platform/ui/CurseurOccupe.h"

#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetres.h"

TGardeCurseurOccupe::TGardeCurseurOccupe() : FAvant(crDefault) {
  TApplication* a = ApplicationSiCreee();
  if (!a) return;
  FAvant = a->CurseurGlobal();
  a->SetCurseurGlobal(crHourGlass);
  FActif = true;
}

TGardeCurseurOccupe::~TGardeCurseurOccupe() {
  if (!FActif) return;
  if (TApplication* a = ApplicationSiCreee()) a->SetCurseurGlobal(FAvant);
}

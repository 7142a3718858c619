/*
 * Keeps the state and progress last reported, and sets or clears the urgency hint of the main
 * window. Without a main form or a created window, only the stored values change.
 */
#include "forms/NotificationsBarreTaches.h"

#include "core/SingletonDictionnaireExtensions.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetres.h"

namespace {
TForm* FormePrincipale() {
  TApplication* a = ApplicationSiCreee();
  return a ? a->MainForm() : nullptr;
}
}  // namespace

void TNotificationsBarreTaches::DemanderAttention() {
  FEtat = TEtat::ebAttention;
  TForm* f = FormePrincipale();
  // While one of our windows has the keyboard, the message is seen: the desktop is not asked.
  TSystemeFenetres* s = TSystemeFenetres::Courant();
  if (f && f->FenetreCreee() && s && s->FenetreActive() == 0) f->Fenetre().SetUrgence(true);
}

void TNotificationsBarreTaches::Effacer() {
  FEtat = TEtat::ebAucun;
  FMaximum = FValeur = 0;
  TForm* f = FormePrincipale();
  // The hint is cleared only when set, sparing the window a needless request.
  if (f && f->FenetreCreee() && f->Fenetre().Urgence()) f->Fenetre().SetUrgence(false);
}

IPtr<ITaskbarNotifications> NotificationsBarreTaches() {
  // The cast of a null main form gives null, so the registered service is then tried.
  if (auto* propre = dynamic_cast<ITaskbarNotifications*>(FormePrincipale())) return IPtr<ITaskbarNotifications>(propre);
  IPtr<ITaskbarNotifications> s;
  if (!TSingletonDictionnaireExtensions::TryGet(s)) return nullptr;
  return s;
}

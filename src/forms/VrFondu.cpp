/*
 * Fades a form in or out by moving its window's opacity one step at each timer tick, the step
 * count being kept so that a fade can turn round midway.
 */
#include "forms/VrFondu.h"

#include "platform/ui/Formes.h"

void TVrFondu::Afficher() {
  if (FForme.Visible() && !EnCours()) return;
  Demarrer(true);
}

void TVrFondu::Masquer() {
  if (!FForme.Visible()) return;
  Demarrer(false);
}

void TVrFondu::Demarrer(bool AApparition) {
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->SetInterval(KDureeMs / KPas);
    FTimer->OnTimer = [this] { Etape(); };
  }
  // Reversing a running fade starts from where it is.
  if (EnCours() && AApparition != FApparition) FPas = KPas - FPas;
  else if (!EnCours()) FPas = 0;
  FApparition = AApparition;
  // A fade-in reversed at step 3 resumes at step 7, and 1 - 0.7 keeps the opacity at 0.3. It is
  // set before Show, so the form does not flash opaque.
  FForme.Fenetre().SetOpacite(AApparition ? static_cast<double>(FPas) / KPas : 1.0 - static_cast<double>(FPas) / KPas);
  if (AApparition && !FForme.Visible()) FForme.Show();
  FTimer->SetEnabled(true);
}

void TVrFondu::Etape() {
  ++FPas;
  const double part = static_cast<double>(FPas) / KPas;
  FForme.Fenetre().SetOpacite(FApparition ? part : 1.0 - part);
  if (FPas < KPas) return;
  FTimer->SetEnabled(false);
  if (FApparition) {
    FForme.Invalidate();
    return;
  }
  FForme.Hide();
  FForme.Fenetre().SetOpacite(1.0);
}

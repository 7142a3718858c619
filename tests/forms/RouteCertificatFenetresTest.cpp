// The certificate road with the skinned wait windows on the headless screen: its interruptible
// wait is a real window, and a click on its "Interrompre" button ends the wait.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "forms/VrFichePatience.h"
#include "net/EnvironnementRoute.h"
#include "net/ExceptionAvecTitre.h"
#include "net/ImplResponsableHebergementTm.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresVirtuel.h"

namespace {
// Returns the first form that is of the wait window type, visible and created with the interrupt
// option, or null when none is. The test relies on both answers: a window during the wait, null
// once it is over.
TVrMerePatience* FenetreInterruptible() {
  for (TForm* f : Application().Formes())
    if (auto* w = dynamic_cast<TVrMerePatience*>(f); w && w->Visible() && (w->Options() & VrPOAvecInterruption)) return w;
  return nullptr;
}
}  // namespace

TEST(RouteCertificatFenetres, TheInterruptButtonOfTheWaitWindowEndsTheCertificateWait) {
  TEnvironnementRoute env;
  TSystemeFenetresVirtuel systeme;
  TPiloteVirtuel pilote(systeme);
  // The road's waits and timers stay on its own loop; the windows live on the headless screen.
  DefinirBoucleEvenementsPrincipale(&env.Boucle);
  auto& extensions = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // Whatever is registered under this IID goes first, so the skinned factory added next does not
  // stand beside an earlier one.
  extensions.SupprimerExtension(IInstanciateurFabriqueMerePatience::IID);
  extensions.AjouterExtension(IInstanciateurFabriqueMerePatience::IID,
                              IPtr<IInterface>(static_cast<IInterface*>(Creer<TInstanciateurFabriqueMerePatienceSkin>())));
  simhebergement::TComportementSimule bloquer;
  bloquer.Type = simhebergement::TypeComportementSimule::tcsBloquer;
  // The blocked download keeps the wait open, so that only the click is expected to end it.
  env.Service.Programmer("TelechargerCertificat", bloquer);
  auto r = CreerInterface<IResponsableHebergement, TResponsableHebergementTm>(
      "4242", nullptr, env.Attente, TypeLoginOffusque(), TypeMotDePasseOffusque("Mot de passe"), *env.Session, env.Information);
  bool clique = false;
  // The main thread is held inside CreerEtInstallerCertificat, so a second thread watches for the
  // download call, for at most 5000 x 2 ms, about ten seconds. It touches no window itself: the
  // closure it posts does that on the loop.
  std::thread bouton([&] {
    for (int i = 0; i < 5000 && env.Service.Appels("TelechargerCertificat").empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    env.Boucle.Poster([&] {
      TVrMerePatience* w = FenetreInterruptible();
      // A failed ASSERT leaves only this closure; clique then stays false and the check after the
      // join fails as well.
      ASSERT_TRUE(w) << "no interruptible wait window on screen";
      EXPECT_EQ(w->Jauge()->EnCours(), true);
      pilote.Cliquer(w->BoutonInterrompre()->ClientToScreen({10, 10}));
      clique = true;
    });
  });
  try {
    r->CreerEtInstallerCertificat();
    ADD_FAILURE() << "the wait was not interrupted";
  } catch (const TExceptionAvecTitre& e) {
    EXPECT_EQ(e.Message(), "La demande de création de certificat a bien été annulée.");
  }
  // The thread holds references to locals of the test, and a std::thread destroyed while joinable
  // terminates the program.
  bouton.join();
  EXPECT_TRUE(clique);
  EXPECT_EQ(FenetreInterruptible(), nullptr) << "the wait window is gone";
  r.reset();
  LibererApplication();
}

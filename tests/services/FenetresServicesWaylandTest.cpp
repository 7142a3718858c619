// The update settings and the journal viewer on a Wayland output at scale 2 (headless Weston, see
// tests/EcranWayland.h), reached as a user reaches them: the update action opens its dialog over
// the registered update-service client, and the dialog's journal button opens the viewer over the
// client's journals. In both themes; each window is found in Weston's screenshot and looks as its
// reference. Skipped, saying why, only when Weston cannot start.

#include <gtest/gtest.h>

#include "ClientSvcMajEssai.h"
#include "EcranWayland.h"
#include "core/DateHeure.h"
#include "platform/services/GestionnaireServices.h"
#include "services/ActionMiseAJour.h"
#include "services/Fiche_JournalEvenements.h"
#include "services/FrameConfigMaj.h"
#include "services/FrameJournalEvenements.h"
#include "services/ServiceControlManager.h"
#include "services/SourceJournalEssai.h"

namespace {

using namespace testsolvard;
using WaylandEchelleDeux = TEcranWayland<2>;

TEST_F(WaylandEchelleDeux, TheUpdateSettingsAndTheJournalInBothThemes) {
  auto services = CreerInterface<TGestionnaireServicesMemoire>();
  TServiceControlManager::DefinirGestionnaire(IPtr<IGestionnaireServices>(services.get()));
  auto client = IPtr<TClientEssai>(Creer<TClientEssai>());
  client->Parametres.Options.Inclure(osmMajAutomatique);
  client->Parametres.Options.Inclure(osmMajHeureFixe);
  client->Parametres.HeureMaj = 120;
  client->Connue = TypeVersion{5, 3, 0, 0};
  client->Extraits = TroisCategories();
  TDictionnaireExtensions& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  d.AjouterExtension(IClientSvcMaj::IID, IPtr<IInterface>(static_cast<IInterface*>(static_cast<IClientSvcMaj*>(client.get()))));
  TForm& principale = OuvrirPrincipale();
  TAction_MiseAJour action(&principale);
  for (bool sombre : {false, true}) {
    const std::string theme = sombre ? "_sombre" : "_clair";
    Theme(sombre);
    bool journal = false;
    const bool reglages = PendantModale<TVrBoiteDeDialogueGenerale>(
        [&] { action.Execute(); },
        [&](TVrBoiteDeDialogueGenerale& b) {
          Verifier(b, "config_maj" + theme);
          auto* cadre = dynamic_cast<TFrameConfigMaj*>(b.Contenu());
          ASSERT_NE(cadre, nullptr);
          journal = PendantModale<TFicheModaleJournalEvenements>([&] { Cliquer(*cadre->btnJournal); },
                                                                 [&](TFicheModaleJournalEvenements& j) {
                                                                   // A period that does not depend on today's date.
                                                                   j.Frame->DCAu->SetDateSansEvenement(EncodeDate(2026, 3, 5));
                                                                   j.Frame->DCDateChange();
                                                                   Pomper(*S, 300);
                                                                   // 0.01 %: a date in another order shows.
                                                                   Verifier(j, "journal_evenements" + theme, 1);
                                                                 });
        });
    EXPECT_TRUE(reglages) << "the update settings did not show";
    EXPECT_TRUE(journal) << "the journal did not show";
  }
  d.SupprimerExtension(IClientSvcMaj::IID);
  TServiceControlManager::DefinirGestionnaire(nullptr);
}

}  // namespace

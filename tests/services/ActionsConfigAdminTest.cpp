// The work of an administration request on the maker's services, through the in-memory manager.
#include "services/ActionsConfigAdminWindows.h"

#include <gtest/gtest.h>

#include "core/AttenteBloquante.h"
#include "ipc/BoucleTest.h"
#include "services/GestionnaireServicesMemoireTest.h"
#include "platform/thread/Horloge.h"
#include "services/ServiceControlManager.h"

namespace {

class ActionsConfigAdmin : public GestionnaireServicesMemoireTest {
 protected:
  TypeParamConfigAdminWindows Requete(TypeGenreActionServiceWindows AAction) {
    TypeParamConfigAdminWindows p;
    p.ServiceWindows = {AAction, "Solvard", "TremalinEssai", "Essai", "Un service", "/opt/solvard/bin/svc", "-x", "", {}};
    return p;
  }
  IPtr<IAttente> FAttente{new TAttenteBloquante()};
};

TEST_F(ActionsConfigAdmin, CreatingAndStartingInstallsTheServiceAndStartsIt) {
  TResultatConfigAdmin r = AppliquerRequeteConfigAdmin(Requete(GASW_CreationDemarrage), FAttente);
  EXPECT_TRUE(r.Reussi);
  EXPECT_EQ(r.Messages, (std::vector<std::string>{"Le service Windows Solvard a bien été installé. Vous pouvez le démarrer."}));
  TEtatServiceSysteme etat;
  ASSERT_EQ(FMemoire->LireEtat("TremalinEssai", etat), 0);
  EXPECT_EQ(etat.Etat, essDemarre);
  const TDefinitionServiceSysteme* d = FMemoire->Definition("TremalinEssai");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Arguments, (std::vector<std::string>{"/opt/solvard/bin/svc", "-x", "-svc"}));
}

TEST_F(ActionsConfigAdmin, AStartRefusedByAnUpdateSaysSoThenAsksToTryAgain) {
  ASSERT_TRUE(AppliquerRequeteConfigAdmin(Requete(GASW_Creation), FAttente).Reussi);
  FMemoire->DefinirEchecDemarrage("TremalinEssai", CodeRaisonArretServiceNT(RA_MiseAJour));
  TResultatConfigAdmin r = AppliquerRequeteConfigAdmin(Requete(GASW_Demarrage), FAttente);
  EXPECT_FALSE(r.Reussi);
  ASSERT_EQ(r.Messages.size(), 2u);
  EXPECT_EQ(r.Messages[0].rfind("L'application associée au service Tremalin - Essai est en cours de mise à jour.", 0), 0u)
      << r.Messages[0];
  EXPECT_EQ(r.Messages[1], "Veuillez renouveler l'opération plus tard.");
}

TEST_F(ActionsConfigAdmin, SilentAndUnknownActionsSayNothingAndFail) {
  auto p = Requete(static_cast<TypeGenreActionServiceWindows>(255));
  p.ModeSilencieux = true;
  TResultatConfigAdmin r = AppliquerRequeteConfigAdmin(p, FAttente);
  EXPECT_FALSE(r.Reussi);
  EXPECT_TRUE(r.Messages.empty());
  EXPECT_TRUE(FMemoire->Appels().empty());
}

TEST_F(ActionsConfigAdmin, AFolderThatCannotBeMadeRaisesWithTheSystemsText) {
  TypeParamConfigAdminWindows p;
  p.DossierConfig = "/proc/solvard-essai";
  try {
    (void)AppliquerRequeteConfigAdmin(p, FAttente);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.Message()).rfind("Échec de la modification des droits sur le dossier \"/proc/solvard-essai\" (0x", 0), 0u)
        << e.Message();
  }
}

}  // namespace

/*
 * Checks the registry that publishes peers by role, finds them by role, and deactivates them on
 * DepublierTout.
 */
#include "ipc/GestionnaireInterlocuteurs.h"

#include <gtest/gtest.h>

#include "ipc/Interlocuteur.h"
#include "VerificationsTest.h"

TEST(GestionnaireInterlocuteurs, UnSeulInterlocuteurParRole) {
  IPtr<IGestionnaireInterlocuteurs> g = CreerInterface<IGestionnaireInterlocuteurs, TGestionnaireInterlocuteurs>();
  auto trois = TInterlocuteur::Creer(3);
  auto un = TInterlocuteur::Creer(1);
  auto quatre = TInterlocuteur::Creer(4);
  g->Publier(trois);
  // Roles are bit masks: 1 shares a bit with 3 and is refused, while 4 shares none.
  EXPECT_LEVE(Exception, "Deux interlocuteurs partageant le même rôle ne peuvent pas être publiés simultanément.",
              g->Publier(un));
  g->Publier(quatre);
  IPtr<IInterlocuteur> trouve;
  g->Trouver(trouve, 2);
  EXPECT_EQ(trouve.get(), trois.get());
  g->Trouver(trouve, 0);
  EXPECT_FALSE(trouve);
  g->DepublierTout();
  EXPECT_FALSE(trois->EstActif());
  g->Trouver(trouve, 4);
  EXPECT_FALSE(trouve);
  // It was never published, so DepublierTout did not end it.
  un->Finaliser();
}

// The peer published for a role, found through the peer manager the application registered.
#include "shell/InterlocuteurPourRole.h"

#include <gtest/gtest.h>

#include "core/SingletonDictionnaireExtensions.h"
#include "ipc/GestionnaireInterlocuteurs.h"
#include "ipc/Interlocuteur.h"

namespace {

TEST(InterlocuteurPourRole, FindsThePublishedPeerAndNothingWithoutAManager) {
  EXPECT_FALSE(InterlocuteurPourRole(1));
  EXPECT_FALSE(InterlocuteurPourRoleOuVia(1, 2));
  IPtr<IGestionnaireInterlocuteurs> g = CreerInterface<IGestionnaireInterlocuteurs, TGestionnaireInterlocuteurs>();
  auto& dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  dictionnaire.AjouterExtension(IGestionnaireInterlocuteurs::IID, IPtr<IInterface>(g));
  auto rapports = TInterlocuteur::Creer(4);
  auto relais = TInterlocuteur::Creer(8);
  g->Publier(rapports);
  g->Publier(relais);
  EXPECT_EQ(InterlocuteurPourRole(4 | 16).get(), rapports.get());
  EXPECT_EQ(InterlocuteurPourRoleOuVia(4, 8).get(), rapports.get());
  EXPECT_FALSE(InterlocuteurPourRole(16));
  // Not published, and the relay knows no peer of that role.
  EXPECT_FALSE(InterlocuteurPourRoleOuVia(16, 8));
  EXPECT_FALSE(InterlocuteurPourRoleOuVia(16, 32));
  g->DepublierTout();
  dictionnaire.SupprimerExtension(IGestionnaireInterlocuteurs::IID);
}

}  // namespace

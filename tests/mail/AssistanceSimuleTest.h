#pragma once
// The set-up of the assistance windows' tests against the strict test peer over HTTPS: the peer
// with its own authority (trusted while the test runs), the recorded messages, the forms on the
// headless screen with a clock that does not run ahead (a real peer's time-outs must not jump)
// and the theme's system colours installed as the application does at start-up, and the
// registry's hives in a temporary folder of the test's own.

#include <stdlib.h>

#include <optional>
#include <filesystem>
#include <string>

#include "assistancesimule/ServeurAssistanceSimule.h"
#include "core/ConfianceTest.h"
#include "forms/EnvironnementFormes.h"
#include "shell/SessionsClientsHttpAppGraphique.h"
#include "platform/registry/Registre.h"
#include "shell/MessagesEnregistres.h"
#include "shell/PersistanceParametresApplicatif.h"

class AssistanceSimuleTest : public FormesCouleursTest {
 protected:
  // AOptions: the peer's; APrefixe: the start of the temporary folder's name.
  AssistanceSimuleTest(const assistancesimule::TOptionsServeurAssistance& AOptions, std::string APrefixe)
      : Serveur(Autorite.EmettreServeur(), AOptions), Confiance(Autorite), FPrefixe(std::move(APrefixe)) {}
  void SetUp() override {
    Messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
    GardeMessages.emplace(Messages);
    FormesCouleursTest::SetUp();
    RecenserPersistanceParametresApplicatif();
    E.Horloge.SetAvanceAutomatique(false);  // a real peer: its time-outs must not jump
    std::string modele = (std::filesystem::temp_directory_path() / (FPrefixe + "XXXXXX")).string();
    Dossier = mkdtemp(modele.data());
    TRegistre::DefinirFichiersRuches((Dossier / "m.json").string(), (Dossier / "u.json").string());
  }
  // The forms go, then the sessions (which may still write into the folder), then the folder.
  void TearDown() override {
    FormesCouleursTest::TearDown();
    Sessions.reset();
    GardeMessages.reset();
    TRegistre::DefinirFichiersRuches("", "");
    std::filesystem::remove_all(Dossier);
  }
  static TDictionnaireExtensions& D() { return TSingletonDictionnaireExtensions::GetDictionnaireExtensions(); }

  testpki::TAutoriteTest Autorite;
  assistancesimule::TServeurAssistanceSimule Serveur;
  TConfianceTest Confiance;
  std::filesystem::path Dossier;
  IPtr<TMessagesEnregistres> Messages;
  std::optional<TGardeMessagesEnregistres> GardeMessages;
  // The HTTP sessions the derived test makes in Dossier / "http".
  IPtr<ISessionsClientsHttp> Sessions;

 private:
  std::string FPrefixe;
};

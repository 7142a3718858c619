#pragma once
// The error-report manager of a program with windows: an exception that reaches the message loop
// opens "Une erreur est survenue" with the button "&Envoyer le rapport"; the button asks for a
// comment and posts the report. Nothing about the report itself is ever shown.
#include "mail/I_GestionRapportErreur.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(GestionRapportErreur_RS_UneErreurEstSurvenue, "Une erreur est survenue");
RESOURCESTRING(GestionRapportErreur_RS_TitreMemo, "Envoi du rapport d'erreur");
RESOURCESTRING(GestionRapportErreur_RS_LibelleMemo, "Complément d'informations");
RESOURCESTRING(GestionRapportErreur_RS_ExplicationMemo,
               "Merci de saisir ici les circonstances d'utilisation ayant générées l'erreur (fonctionnalité utilisée, "
               "commande activée ...)");

class TControl;

class TGestionRapportErreurAppGraphique : public TGestionRapportErreur {
 public:
  TGestionRapportErreurAppGraphique(IPtr<IInformationApplication> AInformationApplication, IPtr<ISessionsClientsHttp> ASessions,
                                    std::vector<TClasseException> AClassesIgnorees = {},
                                    std::vector<TClasseException> AClassesMessageSimple = {});

  void SurException(TComponent* ASender, const Exception& AException) override;
  void EnvoyerRapport(const Exception& AException, int64_t ADateMs, const std::string& ACommentaire, TForm* AFiche) override;

 private:
  void SurEnvoyerRapportClick(TControl* ASender);
  const Exception* FExceptionCourante = nullptr;
  int64_t FDateErreur = 0;  // ms since 1970-01-01 (UTC)
};

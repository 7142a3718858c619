/*
 * Turns an action on a Windows service into an administration request and hands it to
 * AfficherConfigAdminWindows. DemarrerServiceWindows wraps a bare identifier in a parameters
 * object and goes through GererServiceWindows, which has RequeteServiceWindows fill the request
 * first.
 */
#include "shell/ConfigAdminServicesWindows.h"

#include "platform/rtl/Exception.h"
#include "shell/ImplParametresServiceNT.h"

// P must not be null, as its values are read straight away.
TypeParamConfigAdminWindows RequeteServiceWindows(TypeGenreActionServiceWindows AAction,
                                                  const IPtr<IParametresServicesNT>& P, const std::string& ANomApplication,
                                                  bool ASilencieux, bool ASansMessageReussite) {
  TypeParamConfigAdminWindows r;
  r.Titre = LoadResString(ConfigAdminServicesWindows_RS_GestionServiceNT);
  r.ModeSilencieux = ASilencieux;
  r.SansMessageReussite = ASansMessageReussite;
  // A reference into r, so the assignments below fill the request that is returned.
  auto& s = r.ServiceWindows;
  s.Action = AAction;
  s.NomApplication = ANomApplication;
  s.Identifiant = P->Identifiant();
  s.Titre = P->Titre();
  s.Description = P->Description();
  s.Executable = P->Executable();
  s.LigneDeCommande = P->LigneDeCommande();
  s.Dependances = P->Dependances();
  // Only the two creating actions need the executable's path; a start passes without one, which
  // DemarrerServiceWindows relies on.
  if ((AAction == GASW_Creation || AAction == GASW_CreationDemarrage) && s.Executable.empty())
    throw Exception(LoadResString(ConfigAdminServicesWindows_RS_ExecutableNonRenseigne));
  return r;
}

TIssueConfigAdmin GererServiceWindows(TypeGenreActionServiceWindows AAction, const IPtr<IParametresServicesNT>& AParametres,
                                      const std::string& ANomApplication, bool ASilencieux, bool ASansMessageReussite,
                                      const IPtr<IAttente>& AAttente) {
  return AfficherConfigAdminWindows(
      RequeteServiceWindows(AAction, AParametres, ANomApplication, ASilencieux, ASansMessageReussite), AAttente);
}

TIssueConfigAdmin DemarrerServiceWindows(const std::string& AIdentifiant, bool ASilencieux, bool ASansMessageReussite,
                                         const IPtr<IAttente>& AAttente) {
  // A start finds the service by its identifier, so the texts, the dependencies, the login and the
  // password are left empty.
  IPtr<IParametresServicesNT> p(Creer<TParametresServiceNTStd>(nullptr, AIdentifiant, "", "", "", "",
                                                              std::vector<std::string>{}, TypeLoginOffusque{},
                                                              TypeMotDePasseOffusque{}));
  return GererServiceWindows(GASW_Demarrage, p, {}, ASilencieux, ASansMessageReussite, AAttente);
}

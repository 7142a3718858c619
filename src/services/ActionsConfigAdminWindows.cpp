#include "services/ActionsConfigAdminWindows.h"

#include <filesystem>

#include "core/ExceptionSysteme.h"
#include "net/SessionsClientsHttp.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Format.h"
#include "services/ServiceControlManager.h"
#include "shell/ApplicationConfigAdminWindows.h"

namespace {

std::string Remplir(const std::string& AModele, const std::string& ATexte) {
  return AModele.find("%s") == std::string::npos ? AModele : Format(AModele, {ATexte});
}

}  // namespace

bool OperationSurService(const std::string& AIdent, uint32_t AEtat, const IPtr<IAttente>& AAttente,
                         std::vector<std::string>& AMessages) {
  TypeInfosServiceNT infos;
  if (!TServiceControlManager::GetInfosServiceNT(TServiceControlManager::Gestionnaire(), AIdent, infos, true)) return false;
  uint32_t obtenu = 0, codeSpecifique = 0;
  if (TServiceControlManager::ChangerEtatServiceNT(AIdent, AEtat, AAttente, obtenu, codeSpecifique)) return true;
  std::string modele;
  if (obtenu == 2 || obtenu == 3 || obtenu == 5 || obtenu == 6)
    modele = LoadResString(FrameConfigAdminWindows_RS_OperationTarde_S);
  else if (AEtat == 4 && codeSpecifique == CodeRaisonArretServiceNT(RA_MiseAJour))
    modele = LoadResString(FrameConfigAdminWindows_RS_MiseAJourEnCours_S);
  else if (AEtat == 4 && codeSpecifique == CodeRaisonArretServiceNT(RA_TropInstancesLancees))
    modele = LoadResString(FrameConfigAdminWindows_RS_TropInstances);
  else if (AEtat == 4 && codeSpecifique == CodeRaisonArretServiceNT(RA_ServeurMemeContexteExecution))
    modele = LoadResString(FrameConfigAdminWindows_RS_DeuxServeurs);
  else
    modele = LoadResString(FrameConfigAdminWindows_RS_OperationImpossible_S);
  AMessages.push_back(Remplir(modele, infos.Titre));
  return false;
}

bool ExecuterActionServiceWindows(const TypeParamGestionServiceWindows& A, bool ASilencieux, bool ASansMessageReussite,
                                  const IPtr<IAttente>& AAttente, std::vector<std::string>& AMessages) {
  bool reussi = false;
  std::string message;
  switch (A.Action) {
    case GASW_Creation:
    case GASW_CreationDemarrage:
      reussi = TServiceControlManager::InstallerServiceNT(A.Identifiant, A.Titre, A.Description, A.Executable,
                                                          A.LigneDeCommande, {}, {}, A.Dependances, true, true);
      if (reussi) {
        message = Format(LoadResString(FrameConfigAdminWindows_RS_ServiceInstalle_S), {A.NomApplication});
        if (A.Action == GASW_CreationDemarrage) reussi = OperationSurService(A.Identifiant, 4, AAttente, AMessages);
      }
      break;
    case GASW_Suppression:
      reussi = TServiceControlManager::DesinstallerServiceNT(A.Identifiant);
      if (reussi) message = Format(LoadResString(FrameConfigAdminWindows_RS_ServiceDesinstalle_S), {A.NomApplication});
      break;
    case GASW_SuppressionServicesWindowsTremalin:
      reussi = true;
      TServiceControlManager::DesinstallerServicesTremalin(A.CritereTitre, message);
      break;
    case GASW_Demarrage: reussi = OperationSurService(A.Identifiant, 4, AAttente, AMessages); break;
    case GASW_Arret: reussi = OperationSurService(A.Identifiant, 1, AAttente, AMessages); break;
    default: reussi = false; break;  // a name the reader did not know
  }
  if (!ASilencieux) {
    if (!reussi)
      AMessages.push_back(LoadResString(FrameConfigAdminWindows_RS_RenouvelerOperation));
    else if (!ASansMessageReussite && !message.empty())
      AMessages.push_back(message);
  }
  return reussi;
}

void CopierConfigHttpVersSysteme() {
  // Started through pkexec the process has root's environment: the settings are those of the user
  // who asked, in the data folder the request's checks use.
  const std::string dossier = LimitesAdministrationProcessus().DossierDonnees;
  if (dossier.empty())
    throw Exception(FormatRes(SessionsClientsHttp_RS_ConfigIntrouvable_S, {std::string(TThreadConfigClientsHttp::NomFichier)}));
  CopierConfigTremalinVersConfigSysteme(dossier);
}

TResultatConfigAdmin AppliquerRequeteConfigAdmin(const TypeParamConfigAdminWindows& P, const IPtr<IAttente>& AAttente) {
  TResultatConfigAdmin r;
  if (!P.DossierConfig.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(P.DossierConfig, ec);
    const int code = ec ? ec.value() : AjouterDroitDossier(P.DossierConfig, true);
    if (code != 0)
      throw Exception(Format(LoadResString(FrameConfigAdminWindows_RS_EchecModificationDroits_SDS),
                             {P.DossierConfig, static_cast<uint32_t>(code), TexteErreurSysteme(static_cast<uint32_t>(code))}));
    r.Messages.push_back(Format(LoadResString(FrameConfigAdminWindows_RS_DroitsModifies_S), {P.DossierConfig}));
  }
  if (P.ChangerConfigHttpSysteme) {
    CopierConfigHttpVersSysteme();
    r.Messages.push_back(LoadResString(FrameConfigAdminWindows_RS_ConfigHttpCopiee));
  }
  if (P.ServiceWindows.Action != GASW_Aucune)
    r.Reussi = ExecuterActionServiceWindows(P.ServiceWindows, P.ModeSilencieux, P.SansMessageReussite, AAttente, r.Messages);
  return r;
}

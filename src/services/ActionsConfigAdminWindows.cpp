#include "services/ActionsConfigAdminWindows.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// The folders of AChemin that do not exist yet, the outermost first.
std::vector<std::filesystem::path> DossiersAbsents(const std::filesystem::path& AChemin) {
  std::vector<std::filesystem::path> r;
  std::error_code ec;
  for (std::filesystem::path p = AChemin; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
    r.insert(r.begin(), p);
    if (p == p.parent_path()) break;
  }
  return r;
}

// Whether the user may make files in the folder, asked as that user (its groups included).
bool UtilisateurPeutEcrire(const std::string& ADossier, uid_t AUid) {
  if (AUid == ::geteuid() && AUid != 0) return ::access(ADossier.c_str(), W_OK | X_OK) == 0;
  if (AUid == 0) return true;
  const passwd* pw = ::getpwuid(AUid);
  const gid_t gid = pw ? pw->pw_gid : static_cast<gid_t>(AUid);
  std::vector<gid_t> groupes(64);
  int n = static_cast<int>(groupes.size());
  if (pw && ::getgrouplist(pw->pw_name, gid, groupes.data(), &n) < 0) {
    groupes.resize(static_cast<size_t>(n));
    if (::getgrouplist(pw->pw_name, gid, groupes.data(), &n) < 0) n = 0;
  }
  if (!pw) {
    groupes = {gid};
    n = 1;
  }
  const pid_t fils = ::fork();
  if (fils < 0) return false;
  if (fils == 0) {
    // Only calls that are safe after a fork: the test runs with the user's identity, then ends.
    if (::setgroups(static_cast<size_t>(n), groupes.data()) != 0 || ::setgid(gid) != 0 || ::setuid(AUid) != 0) ::_exit(2);
    ::_exit(::access(ADossier.c_str(), W_OK | X_OK) == 0 ? 0 : 1);
  }
  int statut = 0;
  while (::waitpid(fils, &statut, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

// The data folder repaired for the user who asked: the folders made here are theirs (not root's),
// the folder gives its owner every right, and what counts is what the user can do afterwards.
int RendreDossierAuDemandeur(const std::string& ADossier) {
  const int64_t demandeur = UtilisateurDemandeur();
  if (demandeur < 0) return EPERM;
  const uid_t uid = static_cast<uid_t>(demandeur);
  const std::vector<std::filesystem::path> absents = DossiersAbsents(ADossier);
  std::error_code ec;
  std::filesystem::create_directories(ADossier, ec);
  if (ec) return ec.value();
  if (::geteuid() == 0 && uid != 0) {
    const passwd* pw = ::getpwuid(uid);
    const gid_t gid = pw ? pw->pw_gid : static_cast<gid_t>(uid);
    std::vector<std::filesystem::path> aDonner = absents;
    if (absents.empty() || absents.back() != std::filesystem::path(ADossier)) aDonner.emplace_back(ADossier);
    for (const auto& p : aDonner)
      if (::lchown(p.c_str(), uid, gid) != 0) return errno;
  }
  if (const int code = AjouterDroitDossier(ADossier, true); code != 0) return code;
  return UtilisateurPeutEcrire(ADossier, uid) ? 0 : EACCES;
}

}  // namespace

std::string ReparerDossierDemandeur(const std::string& ADossier) {
  const int code = RendreDossierAuDemandeur(ADossier);
  if (code != 0)
    throw Exception(Format(LoadResString(FrameConfigAdminWindows_RS_EchecModificationDroits_SDS),
                           {ADossier, static_cast<uint32_t>(code), TexteErreurSysteme(static_cast<uint32_t>(code))}));
  return Format(LoadResString(FrameConfigAdminWindows_RS_DroitsModifies_S), {ADossier});
}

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
  if (!P.DossierConfig.empty()) r.Messages.push_back(ReparerDossierDemandeur(P.DossierConfig));
  if (P.ChangerConfigHttpSysteme) {
    CopierConfigHttpVersSysteme();
    r.Messages.push_back(LoadResString(FrameConfigAdminWindows_RS_ConfigHttpCopiee));
  }
  if (P.ServiceWindows.Action != GASW_Aucune)
    r.Reussi = ExecuterActionServiceWindows(P.ServiceWindows, P.ModeSilencieux, P.SansMessageReussite, AAttente, r.Messages);
  return r;
}

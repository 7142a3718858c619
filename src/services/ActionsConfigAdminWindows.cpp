#include "services/ActionsConfigAdminWindows.h"

#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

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

// Why a repair could not be done: the system's error number, and the text that says it when the
// system's own would not.
struct TEchecReparation {
  int Code = 0;
  std::string Texte;
};

// A folder descriptor closed with its holder.
class TDescripteur {
 public:
  explicit TDescripteur(int AFd = -1) : FFd(AFd) {}
  TDescripteur(const TDescripteur&) = delete;
  TDescripteur& operator=(const TDescripteur&) = delete;
  TDescripteur& operator=(TDescripteur&& A) noexcept {
    std::swap(FFd, A.FFd);
    return *this;
  }
  ~TDescripteur() {
    if (FFd >= 0) ::close(FFd);
  }
  [[nodiscard]] int Fd() const { return FFd; }

 private:
  int FFd;
};

// The data folder repaired for the user who asked. The privileged side goes down from the user's
// home one folder at a time without following links (each opened from its parent's descriptor):
// a level that is a link, or that is not the user's, stops the repair before anything is made or
// changed, so a folder linked to another place can never make root act there. The folders made here
// are the user's (not root's); the folder gives its owner every right; what counts is what the user
// can do afterwards.
TEchecReparation RendreDossierAuDemandeur(const std::string& ADossier, const std::string& APersonnel) {
  const int64_t demandeur = UtilisateurDemandeur();
  if (demandeur < 0) return {EPERM, {}};
  const uid_t uid = static_cast<uid_t>(demandeur);
  const passwd* pw = ::getpwuid(uid);
  const gid_t gid = pw ? pw->pw_gid : static_cast<gid_t>(uid);
  const bool donner = ::geteuid() == 0 && uid != 0;
  const std::filesystem::path personnel = std::filesystem::path(APersonnel).lexically_normal();
  const std::filesystem::path dossier = std::filesystem::path(ADossier).lexically_normal();
  if (APersonnel.empty() || !EstDossierDans(ADossier, APersonnel))
    return {EPERM, Format(LoadResString(FrameConfigAdminWindows_RS_HorsDossierPersonnel_S), {APersonnel})};
  // The home itself is the account's, wherever the system keeps it: only the levels under it are checked.
  TDescripteur courant(::open(personnel.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (courant.Fd() < 0) return {errno, {}};
  std::filesystem::path atteint = personnel;
  for (const auto& niveau : dossier.lexically_relative(personnel)) {
    if (niveau.empty() || niveau == ".") continue;
    atteint /= niveau;
    const int options = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(courant.Fd(), niveau.c_str(), options);
    if (fd < 0 && errno == ENOENT) {
      if (::mkdirat(courant.Fd(), niveau.c_str(), 0700) != 0 && errno != EEXIST) return {errno, {}};
      fd = ::openat(courant.Fd(), niveau.c_str(), options);
      if (fd >= 0 && donner) {
        struct stat st {};
        // Only a folder this copy made (root's, never a user's link or folder put there meanwhile).
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::fchown(fd, uid, gid) != 0) {
          const int e = errno;
          ::close(fd);
          return {e, {}};
        }
      }
    }
    if (fd < 0) {
      if (errno == ELOOP || errno == ENOTDIR)
        return {errno, Format(LoadResString(FrameConfigAdminWindows_RS_DossierLien_S), {atteint.string()})};
      return {errno, {}};
    }
    TDescripteur suivant(fd);
    struct stat st {};
    if (::fstat(suivant.Fd(), &st) != 0) return {errno, {}};
    if (st.st_uid != uid)
      return {EPERM, Format(LoadResString(FrameConfigAdminWindows_RS_DossierAutreProprietaire_S), {atteint.string()})};
    courant = std::move(suivant);
  }
  struct stat st {};
  if (::fstat(courant.Fd(), &st) != 0) return {errno, {}};
  if (::fchmod(courant.Fd(), (st.st_mode & 07777) | S_IRWXU) != 0) return {errno, {}};
  return UtilisateurPeutEcrire(ADossier, uid) ? TEchecReparation{} : TEchecReparation{EACCES, {}};
}

}  // namespace

std::string ReparerDossierDemandeur(const std::string& ADossier) {
  const TEchecReparation e = RendreDossierAuDemandeur(ADossier, LimitesAdministrationProcessus().DossierPersonnel);
  if (e.Code != 0)
    throw Exception(Format(LoadResString(FrameConfigAdminWindows_RS_EchecModificationDroits_SDS),
                           {ADossier, static_cast<uint32_t>(e.Code),
                            e.Texte.empty() ? TexteErreurSysteme(static_cast<uint32_t>(e.Code)) : e.Texte}));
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

#include "platform/fs/DossierTemporaire.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(DossierTemporaire_RS_EchecDossierPrive_S, "Aucun dossier temporaire privé n'a pu être créé (%s).");

namespace {

std::string Variable(const char* ANom) {
  const char* v = std::getenv(ANom);
  return v ? v : "";
}

std::string SansSeparateurFinal(std::string AChemin) {
  while (AChemin.size() > 1 && AChemin.back() == '/') AChemin.pop_back();
  return AChemin;
}

// Creates (or checks) a folder that only the user can enter. False when the name is taken by
// something that is not a private folder of ours.
bool PreparerDossierPrive(const std::string& AChemin) {
  if (mkdir(AChemin.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(AChemin.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  if ((st.st_mode & 0777) != 0700 && chmod(AChemin.c_str(), 0700) != 0) return false;
  return true;
}

// A parent folder is usable when it is an existing folder.
bool DossierExiste(const std::string& AChemin) {
  struct stat st {};
  return !AChemin.empty() && stat(AChemin.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreerChemin(const std::string& AChemin, mode_t AMode) {
  std::string partiel;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = AChemin.find('/', pos + 1);
    partiel = AChemin.substr(0, pos);
    if (!partiel.empty() && mkdir(partiel.c_str(), AMode) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string DossierTemporairePrive(const std::string& AParent) {
  const std::string parent = SansSeparateurFinal(AParent);
  const std::string dossier = parent + "/solvard-" + std::to_string(geteuid());
  if (DossierExiste(parent) && PreparerDossierPrive(dossier)) return dossier + "/";
  // The name is taken by someone else (or the parent is unusable): use the user's own cache.
  std::string cache = Variable("XDG_CACHE_HOME");
  if (cache.empty() || cache[0] != '/') {
    const std::string home = Variable("HOME");
    if (home.empty()) throw EInOutError(FormatRes(DossierTemporaire_RS_EchecDossierPrive_S, {dossier}));
    cache = SansSeparateurFinal(home) + "/.cache";
  }
  const std::string secours = SansSeparateurFinal(cache) + "/solvard";
  if (!CreerChemin(secours, 0700) || !PreparerDossierPrive(secours + "/tmp"))
    throw EInOutError(FormatRes(DossierTemporaire_RS_EchecDossierPrive_S, {secours + "/tmp"}));
  return secours + "/tmp/";
}

std::string DossierTemporaireUtilisateur() {
  std::string runtime = Variable("XDG_RUNTIME_DIR");
  if (!runtime.empty() && runtime[0] == '/' && DossierExiste(runtime)) return DossierTemporairePrive(runtime);
  std::string tmp = Variable("TMPDIR");
  if (tmp.empty() || tmp[0] != '/' || !DossierExiste(tmp)) tmp = "/tmp";
  return DossierTemporairePrive(tmp);
}

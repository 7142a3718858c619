/*
 * Works out per-user folders from environment variables, with fallbacks below the home folder. The
 * path getters only compute a string, while DossierTemporairePrive also creates its folder and
 * checks type, owner and mode before handing it out. CreerDossiers builds missing parents and
 * backs the last temporary fallback. System call failures that must reach the caller become
 * EInOutError with the call, code and text.
 */
#include "platform/fs/DossiersSysteme.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/rtl/Format.h"

namespace {
std::string Env(const char* ANom) {
  const char* v = std::getenv(ANom);
  return v ? std::string(v) : std::string();
}

std::string SansSeparateurFinal(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The variable counts only when absolute; unset, empty or relative values give the default below
// the home folder. With HOME=/home/u and no XDG_CONFIG_HOME, ".config" gives /home/u/.config.
std::string DossierXdg(const char* AVariable, const char* ADefautSousHome) {
  std::string v = Env(AVariable);
  if (!v.empty() && v[0] == '/') return SansSeparateurFinal(v);
  return DossierPersonnel() + "/" + ADefautSousHome;
}

[[noreturn]] void LeverErreurSysteme(const char* AFonction, const std::string& AChemin, int ACode) {
  throw EInOutError(Format("%0:s (%1:s, 0x%2:.8x) : %3:s",
                           {AChemin, AFonction, static_cast<uint32_t>(ACode), std::string(strerror(ACode))}));
}

// lstat looks at the name itself, so a link fails S_ISDIR even when it points to a private folder.
// Mode 0755 & 077 leaves 055, so such a folder passes only if ACorriger is set and chmod succeeds.
bool EstDossierPrive(const std::string& AChemin, bool ACorriger) {
  struct stat st{};
  if (::lstat(AChemin.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  if ((st.st_mode & 077) != 0) {
    if (!ACorriger || ::chmod(AChemin.c_str(), 0700) != 0) return false;
  }
  return true;
}
}  // namespace

std::string DossierPersonnel() {
  std::string h = Env("HOME");
  if (!h.empty()) return SansSeparateurFinal(h);
  struct passwd pw{};
  struct passwd* r = nullptr;
  std::vector<char> tampon(16384);
  // getpwuid_r can return 0 with r null when the user has no entry, hence both tests. pw_dir
  // points into tampon, so it is copied out before the buffer goes.
  if (::getpwuid_r(::getuid(), &pw, tampon.data(), tampon.size(), &r) == 0 && r && r->pw_dir)
    return SansSeparateurFinal(r->pw_dir);
  return "/";
}

std::string DossierDonneesApplicationCommunes() { return DossierDonneesApplicationUtilisateur(); }

std::string DossierDonneesApplicationUtilisateur() { return DossierXdg("XDG_DATA_HOME", ".local/share"); }

std::string DossierConfigurationUtilisateur() { return DossierXdg("XDG_CONFIG_HOME", ".config"); }

std::string DossierDocumentsUtilisateur() {
  std::string home = DossierPersonnel();
  std::ifstream f(DossierConfigurationUtilisateur() + "/user-dirs.dirs");
  std::string ligne;
  while (std::getline(f, ligne)) {
    const std::string cle = "XDG_DOCUMENTS_DIR=";
    if (ligne.rfind(cle, 0) != 0) continue;
    std::string v = ligne.substr(cle.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // The quotes are already off here: "$HOME/Docs" becomes home + "/Docs", 5 being the length of
    // $HOME. A value still not absolute is passed over and the search goes on.
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    if (!v.empty() && v[0] == '/') return SansSeparateurFinal(v);
  }
  return home + "/Documents";
}

std::string DossierTemporairePrive() {
  std::string runtime = Env("XDG_RUNTIME_DIR");
  // The runtime folder is only inspected, never chmodded; if it is not private, the shared folder
  // is tried instead.
  if (!runtime.empty() && runtime[0] == '/' && EstDossierPrive(SansSeparateurFinal(runtime), false)) {
    std::string d = SansSeparateurFinal(runtime) + "/solvard";
    if (::mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) LeverErreurSysteme("mkdir", d, errno);
    if (EstDossierPrive(d, true)) return d;
    throw EInOutError(FormatRes(DossiersSysteme_RS_DossierTemporaireDangereux_S, {d}));
  }
  // The system's shared temporary folder: $TMPDIR when it names one, else /tmp.
  std::string partage = Env("TMPDIR");
  if (partage.empty() || partage[0] != '/') partage = "/tmp";
  std::string d = SansSeparateurFinal(partage) + "/solvard-" + std::to_string(::getuid());
  // errno is read only when mkdir failed, and an existing folder must still pass the ownership
  // check.
  if ((::mkdir(d.c_str(), 0700) == 0 || errno == EEXIST) && EstDossierPrive(d, true)) return d;
  // Another user may hold that name in the shared folder: never use it, fall back to the user's cache.
  std::string cache = DossierXdg("XDG_CACHE_HOME", ".cache") + "/solvard/tmp";
  CreerDossiers(cache, true);
  if (!EstDossierPrive(cache, true))
    throw EInOutError(FormatRes(DossiersSysteme_RS_DossierTemporaireDangereux_S, {cache}));
  return cache;
}

std::string CheminExecutable() {
  std::vector<char> tampon(4096);
  ssize_t n = ::readlink("/proc/self/exe", tampon.data(), tampon.size() - 1);
  if (n <= 0) return {};
  return std::string(tampon.data(), static_cast<size_t>(n));
}

void CreerDossiers(const std::string& AChemin, bool APrive) {
  std::string chemin = SansSeparateurFinal(AChemin);
  if (chemin.empty()) return;
  struct stat st{};
  if (::stat(chemin.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return;
    LeverErreurSysteme("mkdir", chemin, ENOTDIR);
  }
  size_t pos = chemin.find_last_of('/');
  // Parents come first: for /a/b/c with only /a present, the recursion stops at /a, then makes
  // /a/b and /a/b/c. EEXIST is accepted below because another process may create the same folder
  // in between.
  if (pos != std::string::npos && pos > 0) CreerDossiers(chemin.substr(0, pos), APrive);
  if (::mkdir(chemin.c_str(), APrive ? 0700 : 0755) != 0 && errno != EEXIST) LeverErreurSysteme("mkdir", chemin, errno);
}

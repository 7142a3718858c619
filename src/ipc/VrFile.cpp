#include "ipc/VrFile.h"

#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "core/VrPath.h"
#include "ipc/VrFactoryGUID.h"
#include "platform/thread/HeureUnix.h"

namespace {
// The search pattern of a path: "*" and "?" are the only wildcards; "[" is a plain character of a
// file name and must not open a character class.
std::string Motif(const std::string& AChemin) {
  std::string r;
  for (char c : AChemin) {
    if (c == '[')
      r += "[[]";
    else
      r += c;
  }
  return r;
}

std::optional<struct stat> PremiereEntree(const std::string& AChemin) {
  glob_t resultat{};
  std::optional<struct stat> r;
  if (::glob(Motif(AChemin).c_str(), GLOB_NOSORT | GLOB_NOESCAPE, nullptr, &resultat) == 0 && resultat.gl_pathc > 0) {
    struct stat st{};
    if (::stat(resultat.gl_pathv[0], &st) == 0) r = st;
  }
  ::globfree(&resultat);
  return r;
}
}  // namespace

TFile::TFonctionSuppression& TFile::FonctionSuppression() {
  static TFonctionSuppression fonction = &::unlink;
  return fonction;
}

int64_t TFile::GetSize(const std::string& AChemin) {
  auto st = PremiereEntree(AChemin);
  // A folder matches too, and has no size of its own.
  if (!st || S_ISDIR(st->st_mode)) return 0;
  return static_cast<int64_t>(st->st_size);
}

TDateTime TFile::LastWriteTime(const std::string& AChemin) {
  auto st = PremiereEntree(AChemin);
  if (!st) return 0;
  int64_t ms = UnixVersMs1601(int64_t(st->st_mtim.tv_sec) * 1000 + st->st_mtim.tv_nsec / 1000000);
  return MillisecondesVersDateHeure(ms, false);
}

bool TFile::DroitReelDEcrireDansRepertoire(const std::string& ARepertoire) {
  try {
    std::string chemin = TPath::Make(ARepertoire, TVrFactoryGUID::CreateGUID());
    int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return FonctionSuppression()(chemin.c_str()) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

/*
 * Every failure after the temporary file exists goes through one lambda that removes it and
 * reports the call, and the target is untouched until the rename.
 */
#include "platform/rtl/EcritureAtomique.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

TEchecEcritureAtomique EcrireFichierAtomique(const std::string& AChemin, std::string_view AContenu, mode_t AMode,
                                             const std::function<bool(const std::string&)>& AVerifier) {
  // The same folder means the same file system, which rename requires.
  std::string modele = AChemin + ".XXXXXX";
  std::vector<char> nom(modele.begin(), modele.end());
  nom.push_back('\0');
  int fd = ::mkostemp(nom.data(), O_CLOEXEC);
  if (fd < 0) return {"mkostemp", errno};
  // errno comes in as an argument, read before close and unlink can change it.
  auto echec = [&](const char* AFonction, int ACode) -> TEchecEcritureAtomique {
    if (fd >= 0) ::close(fd);
    ::unlink(nom.data());
    return {AFonction, ACode};
  };
  if (::fchmod(fd, AMode) != 0) return echec("fchmod", errno);
  size_t ecrit = 0;
  while (ecrit < AContenu.size()) {
    ssize_t n = ::write(fd, AContenu.data() + ecrit, AContenu.size() - ecrit);
    if (n < 0) {
      if (errno == EINTR) continue;
      return echec("write", errno);
    }
    ecrit += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return echec("fsync", errno);
  int f = fd;
  // Cleared first so that echec does not close the descriptor again, as its number may already
  // belong to another thread.
  fd = -1;
  if (::close(f) != 0) return echec("close", errno);
  if (AVerifier && !AVerifier(std::string(nom.data()))) return echec("verification", 0);
  if (::rename(nom.data(), AChemin.c_str()) != 0) return echec("rename", errno);
  // The new name itself reaches the disk with its folder.
  const size_t barre = AChemin.find_last_of('/');
  const std::string dossier = barre == std::string::npos ? "." : (barre == 0 ? "/" : AChemin.substr(0, barre));
  // The new file is already in place, so a failure to open or sync the folder is not reported.
  const int d = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return {};
}

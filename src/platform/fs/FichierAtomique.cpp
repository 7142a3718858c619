/*
 * Writes whole files and turns failures into EInOutError. Replacement is delegated to
 * EcrireFichierAtomique, while creation writes straight to the final name and unlinks it if a
 * write or the close fails. EtatFichier gives callers a value to compare before and after.
 */
#include "platform/fs/FichierAtomique.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/rtl/EcritureAtomique.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace {
[[noreturn]] void Echec(const char* AAppel, const std::string& AChemin, int ACode) {
  throw EInOutError(Format("%0:s (%1:s, 0x%2:.8x) : %3:s",
                           {AChemin, std::string(AAppel), static_cast<uint32_t>(ACode), std::string(strerror(ACode))}));
}
}  // namespace

void RemplacerFichier(const std::string& AChemin, std::string_view AContenu, unsigned AMode) {
  if (auto e = EcrireFichierAtomique(AChemin, AContenu, static_cast<mode_t>(AMode))) Echec(e.Fonction, AChemin, e.Code);
}

bool CreerFichierNouveau(const std::string& AChemin, std::string_view AContenu, unsigned AMode) {
  // O_EXCL makes the existence test and the creation one step, so of two processes racing for a
  // name only one gets the file.
  const int fd = ::open(AChemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(AMode));
  if (fd < 0) {
    if (errno == EEXIST) return false;
    Echec("open", AChemin, errno);
  }
  size_t ecrit = 0;
  while (ecrit < AContenu.size()) {
    const ssize_t n = ::write(fd, AContenu.data() + ecrit, AContenu.size() - ecrit);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // errno is saved before close and unlink can overwrite it; a zero-byte write sets no errno,
      // so EIO stands in.
      const int code = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(AChemin.c_str());
      Echec("write", AChemin, code);
    }
    ecrit += static_cast<size_t>(n);
  }
  // Some file systems report a delayed write error only at close, so the file counts as written
  // only after this succeeds.
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(AChemin.c_str());
    Echec("close", AChemin, code);
  }
  return true;
}

TEtatFichier EtatFichier(const std::string& AChemin) {
  struct stat st;
  if (::stat(AChemin.c_str(), &st) != 0) return {};
  return {static_cast<unsigned long long>(st.st_ino),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
          static_cast<long long>(st.st_size)};
}

#include "platform/fs/FichierAtomique.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace {
[[noreturn]] void Echec(const char* AAppel, const std::string& AChemin, int ACode) {
  throw EInOutError(Format("%0:s (%1:s, 0x%2:.8x) : %3:s",
                           {AChemin, std::string(AAppel), static_cast<uint32_t>(ACode), std::string(strerror(ACode))}));
}
}  // namespace

void EcrireFichierAtomique(const std::string& AChemin, std::string_view AContenu, unsigned AMode) {
  size_t barre = AChemin.find_last_of('/');
  std::string dossier = barre == std::string::npos ? "." : (barre == 0 ? "/" : AChemin.substr(0, barre));
  std::string modele = AChemin + ".XXXXXX";
  std::vector<char> nom(modele.begin(), modele.end());
  nom.push_back('\0');
  int fd = ::mkostemp(nom.data(), O_CLOEXEC);
  if (fd < 0) Echec("mkostemp", AChemin, errno);
  auto abandonner = [&](const char* AAppel) {
    int code = errno;
    ::close(fd);
    ::unlink(nom.data());
    Echec(AAppel, AChemin, code);
  };
  if (::fchmod(fd, AMode) != 0) abandonner("fchmod");
  const char* p = AContenu.data();
  size_t reste = AContenu.size();
  while (reste > 0) {
    ssize_t n = ::write(fd, p, reste);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) abandonner("write");
    p += n;
    reste -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) abandonner("fsync");
  if (::close(fd) != 0) {
    int code = errno;
    ::unlink(nom.data());
    Echec("close", AChemin, code);
  }
  if (::rename(nom.data(), AChemin.c_str()) != 0) {
    int code = errno;
    ::unlink(nom.data());
    Echec("rename", AChemin, code);
  }
  int d = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
}

TEtatFichier EtatFichier(const std::string& AChemin) {
  struct stat st;
  if (::stat(AChemin.c_str(), &st) != 0) return {};
  return {static_cast<unsigned long long>(st.st_ino),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
          static_cast<long long>(st.st_size)};
}

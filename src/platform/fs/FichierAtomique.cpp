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

TEtatFichier EtatFichier(const std::string& AChemin) {
  struct stat st;
  if (::stat(AChemin.c_str(), &st) != 0) return {};
  return {static_cast<unsigned long long>(st.st_ino),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
          static_cast<long long>(st.st_size)};
}

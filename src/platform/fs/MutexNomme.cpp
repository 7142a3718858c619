/*
 * Turns a name into a lock file path, opens that file and uses flock on the descriptor as a mutex
 * between processes. The constructor only opens the file; Acquerir takes the lock and Liberer or
 * the destructor gives it up. FAcquis records whether this object holds it.
 */
#include "platform/fs/MutexNomme.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace {
uint64_t Fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}
}  // namespace

bool VerrouillerFichier(int AFichier, int64_t ADelaiMs) {
  if (ADelaiMs < 0) {
    while (::flock(AFichier, LOCK_EX) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }
  // A delay of 0 still makes one attempt. The steady clock keeps changes of the system time from
  // stretching or cutting the wait.
  auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ADelaiMs);
  for (;;) {
    if (::flock(AFichier, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string TMutexNomme::CheminPourNom(const std::string& ANom) {
  std::string lisible;
  for (char c : ANom) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.';
    lisible += ok ? c : '_';
  }
  if (lisible.size() > 100) lisible = lisible.substr(lisible.size() - 100);
  // The hash covers the full original name, so "a/b" and "a_b", both readable as "a_b", still get
  // different files, as do long names sharing their last 100 characters.
  return DossierTemporairePrive() + "/verrous/" + lisible + "-" + Format("%0:.16x", {Fnv1a(ANom)}) + ".lock";
}

TMutexNomme::TMutexNomme(const std::string& ANom) : FChemin(CheminPourNom(ANom)) {
  CreerDossiers(FChemin.substr(0, FChemin.find_last_of('/')), true);
  FFichier = ::open(FChemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (FFichier < 0) {
    int code = errno;
    throw EInOutError(Format("%0:s (open, 0x%1:.8x) : %2:s", {FChemin, static_cast<uint32_t>(code), std::string(strerror(code))}));
  }
}

// The lock file stays on disk: unlinking it would let a newcomer lock a fresh inode while another
// process holds the old one.
TMutexNomme::~TMutexNomme() {
  Liberer();
  if (FFichier >= 0) ::close(FFichier);
}

bool TMutexNomme::Acquerir(int64_t ADelaiMs) {
  // Taking the lock twice is not counted, so one Liberer releases it whatever the number of
  // Acquerir calls.
  if (FAcquis) return true;
  FAcquis = VerrouillerFichier(FFichier, ADelaiMs);
  return FAcquis;
}

void TMutexNomme::Liberer() {
  if (!FAcquis) return;
  ::flock(FFichier, LOCK_UN);
  FAcquis = false;
}

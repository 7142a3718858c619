#include "platform/thread/NomThread.h"

#include <pthread.h>
#include <unistd.h>

namespace {
thread_local std::string GNomThread;
constexpr size_t LongueurMaxSysteme = 15;
}  // namespace

std::string CouperSurCaractere(const std::string& ANom, size_t AOctets) {
  if (ANom.size() <= AOctets) return ANom;
  size_t fin = AOctets;
  // Back off continuation bytes so the cut falls before a character's first byte.
  while (fin > 0 && (static_cast<unsigned char>(ANom[fin]) & 0xC0) == 0x80) --fin;
  return ANom.substr(0, fin);
}

void DefinirNomThread(const std::string& ANom) {
  GNomThread = ANom;
  // The main thread's system name is the process's (ps, top, pgrep): it keeps the program's.
  if (::gettid() == ::getpid()) return;
  pthread_setname_np(pthread_self(), CouperSurCaractere(ANom, LongueurMaxSysteme).c_str());
}

std::string NomThread() { return GNomThread; }

std::string NomThreadSysteme() {
  char nom[64] = {};
  if (pthread_getname_np(pthread_self(), nom, sizeof nom) != 0) return {};
  return nom;
}

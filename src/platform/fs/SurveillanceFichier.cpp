/*
 * Watches a file through inotify on its folder, since a replacement by rename puts a new inode
 * under the name and a watch on the old inode would miss it. The constructor records the starting
 * state and sets up the watch, then starts Executer on its own thread. The destructor wakes that
 * thread through the FArret eventfd, joins it, and only then closes the descriptors it was
 * polling.
 */
#include "platform/fs/SurveillanceFichier.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/thread/NomThread.h"

namespace {
[[noreturn]] void Echec(const char* AAppel, int ACode) {
  throw EInOutError(Format("Erreur interne (%2:s, 0x%0:.8x) : %1:s",
                           {static_cast<uint32_t>(ACode), std::string(strerror(ACode)), std::string(AAppel)}));
}
}  // namespace

TSurveillanceFichier::TSurveillanceFichier(std::string AChemin, std::function<void()> AChangement)
    : FChemin(std::move(AChemin)), FChangement(std::move(AChangement)) {
  FArret = ::eventfd(0, EFD_CLOEXEC);
  if (FArret < 0) Echec("eventfd", errno);
  FEtat = EtatFichier(FChemin);
  // Watching starts before the constructor returns, so no write after it is missed.
  try {
    size_t barre = FChemin.find_last_of('/');
    std::string dossier = barre == std::string::npos ? "." : (barre == 0 ? "/" : FChemin.substr(0, barre));
    FNotification = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (FNotification < 0) Echec("inotify_init1", errno);
    if (::inotify_add_watch(FNotification, dossier.c_str(),
                            IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB |
                                IN_DELETE_SELF | IN_MOVE_SELF) < 0)
      Echec("inotify_add_watch", errno);
  } catch (...) {
    // A failed watch is not thrown: the object exists without a thread, Termine() is already true
    // and Erreur() holds the cause. Only a failing eventfd or thread start raises from the
    // constructor.
    FErreur = std::current_exception();
    FTermine = true;
    return;
  }
  FThread = std::thread([this] { Executer(); });
}

TSurveillanceFichier::~TSurveillanceFichier() {
  uint64_t un = 1;
  (void)!::write(FArret, &un, sizeof un);
  if (FThread.joinable()) FThread.join();
  if (FNotification >= 0) ::close(FNotification);
  ::close(FArret);
}

void TSurveillanceFichier::Executer() {
  DefinirNomThread("SurveillanceFichier");
  int notif = FNotification;
  try {
    for (;;) {
      pollfd p[2] = {{FArret, POLLIN, 0}, {notif, POLLIN, 0}};
      int r = ::poll(p, 2, -1);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) Echec("poll", errno);
      if (p[0].revents) break;
      if (p[1].revents) {
        alignas(inotify_event) char tampon[8192];
        bool dossierParti = false;
        // The descriptor is non-blocking, so the queue is read until EAGAIN and a burst of events
        // leads to one comparison.
        for (;;) {
          ssize_t n = ::read(notif, tampon, sizeof tampon);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0 && errno == EAGAIN) break;
          if (n <= 0) Echec("read", n < 0 ? errno : EIO);
          for (ssize_t i = 0; i < n;) {
            auto* e = reinterpret_cast<inotify_event*>(tampon + i);
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) dossierParti = true;
            // Records have variable length: the fixed header plus len bytes of name.
            i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
          }
        }
        // Events concern anything in the folder and their names are not examined; this comparison
        // decides whether the watched file changed.
        TEtatFichier etat = EtatFichier(FChemin);
        if (!(etat == FEtat)) {
          FEtat = etat;
          // Runs on the worker thread, so the callback must not destroy this object, which would
          // join its own thread. An exception from it ends the watching and is kept in FErreur.
          FChangement();
        }
        // Raised after the comparison, so the disappearance of the file is notified before the
        // watching ends.
        if (dossierParti) Echec("inotify (folder removed)", ENOENT);
      }
    }
  } catch (...) {
    FErreur = std::current_exception();
  }
  // Set after FErreur: Erreur() reads that field only once this atomic flag is true, so the two
  // threads never touch it together.
  FTermine = true;
}

/*
 * Carries named pipes and outgoing TCP connections over non-blocking sockets, with a handle that
 * is the socket's descriptor number, looked up in a shared table. An operation is tried as soon as
 * it is started; if the socket isn't ready it is parked in its object and epoll is armed for it.
 * The thread waiting on the port then comes in through TraiterEvenementTube, carries the operation
 * on and posts its packet. A handle must be associated with a port before it reads, writes,
 * accepts or connects. Mutexes guard the table and the settings but not an object's pending
 * operations, so those belong to one thread.
 */
#include "platform/ipc/TubeNomme.h"
#include "platform/ipc/CanalTcp.h"
#include "platform/rtl/Texte.h"
#include "platform/rtl/PetitBoutiste.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Serves both as the size of one recv and as the amount of consumed input tolerated before FEntree
// is compacted.
constexpr size_t TailleLectureSocket = 65536;

std::mutex& VerrouReglages() {
  static std::mutex m;
  return m;
}
// By default the peer must run as our effective user or as root (uid 0).
std::vector<uint32_t>& Uids() {
  static std::vector<uint32_t> u{static_cast<uint32_t>(geteuid()), 0u};
  return u;
}
// 64 MiB (67108864 bytes), applied to messages we send and to the length announced by the peer.
uint32_t& TailleMax() {
  static uint32_t t = 64u * 1024u * 1024u;
  return t;
}

// A null Overlapped means that no read is pending. Tampon is the caller's memory and must stay
// valid until the read completes or is cancelled.
struct TOperationLecture {
  TOverlapped* Overlapped = nullptr;
  uint8_t* Tampon = nullptr;
  uint32_t Taille = 0;
};
// Octets is a private copy, with the 4-byte length in front in message mode, and Envoyes counts
// over all of it. TailleUtile is what the packet reports: a 10-byte message sends 14 bytes but
// completes with 10.
struct TOperationEcriture {
  TOverlapped* Overlapped;
  std::vector<uint8_t> Octets;
  size_t Envoyes = 0;
  uint32_t TailleUtile;
};

// Owns the descriptor, closed when the last shared reference goes, and keeps its port alive
// through Port.
class TObjetTube {
 public:
  explicit TObjetTube(int AFd) : Fd(AFd) {}
  virtual ~TObjetTube() {
    if (Fd >= 0) close(Fd);
  }
  virtual void Traiter(uint32_t AEvenements) = 0;
  virtual void Annuler() = 0;
  void MettreAJourEpoll(uint32_t AEvenements) {
    // FEvenementsArmes mirrors the mask held by epoll, so an unchanged mask costs no system call.
    if (!Port || AEvenements == FEvenementsArmes) return;
    epoll_event ev{};
    ev.events = AEvenements;
    // EPOLL_CTL_MOD replaces the data along with the mask, so the handle has to be given again.
    ev.data.u64 = static_cast<uint64_t>(Fd);
    epoll_ctl(Port->DescripteurEpoll(), EPOLL_CTL_MOD, Fd, &ev);
    FEvenementsArmes = AEvenements;
  }
  void Detacher() {
    if (Port) epoll_ctl(Port->DescripteurEpoll(), EPOLL_CTL_DEL, Fd, nullptr);
  }
  int Fd;
  std::shared_ptr<TPortCompletion> Port;
  uint32_t FEvenementsArmes = 0;
};

// Holds at most one connection attempt and one read, but a queue of writes sent in the order they
// were started.
class TCanal : public TObjetTube {
 public:
  using TObjetTube::TObjetTube;

  uint32_t Lire(uint8_t* ATampon, uint32_t ATaille, TOverlapped* AOverlapped) {
    if (!Port) return ERROR_INVALID_HANDLE;
    // FLecture has a single slot; a second read would overwrite the first one's record and buffer.
    if (FLecture.Overlapped) return static_cast<uint32_t>(EBUSY);
    FLecture = {AOverlapped, ATampon, ATaille};
    uint32_t code;
    // Bytes already buffered may complete the read here; its packet is then posted as well, even
    // though the code is returned directly.
    if (Avancer(code)) {
      if (code == 0 || code == ERROR_MORE_DATA) return code;
      return code;  // failed at its start: no packet
    }
    ArmerEpoll();
    return ERROR_IO_PENDING;
  }

  uint32_t Ecrire(const uint8_t* ADonnees, uint32_t ATaille, TOverlapped* AOverlapped) {
    if (!Port) return ERROR_INVALID_HANDLE;
    // The data is copied into the operation, so the caller may reuse its buffer on return. Writes
    // in flight need distinct records, because Vider recognises the new one by its address.
    TOperationEcriture op{AOverlapped, {}, 0, ATaille};
    if (Mode == PIPE_READMODE_MESSAGE) {
      if (ATaille > TailleMaxMessageTube()) return static_cast<uint32_t>(EMSGSIZE);
      op.Octets.resize(4 + size_t(ATaille));
      EcrirePetitBoutiste(op.Octets.data(), ATaille);
      // An empty message still sends its 4-byte length, and the test avoids a memcpy from a
      // pointer that may be null.
      if (ATaille) std::memcpy(op.Octets.data() + 4, ADonnees, ATaille);
    } else {
      op.Octets.assign(ADonnees, ADonnees + ATaille);
    }
    FEcritures.push_back(std::move(op));
    // Earlier writes go out first; their outcomes arrive as packets, and only this write's outcome
    // is returned.
    uint32_t code = Vider(AOverlapped);
    ArmerEpoll();
    return code;
  }

  // An outgoing TCP connection: 0 when connected at once (no packet), ERROR_IO_PENDING (its packet
  // comes with 0 or the connection's error), or the error it failed with at once (no packet).
  uint32_t Connecter(const sockaddr* AAdresse, socklen_t ALongueur, TOverlapped* AOverlapped) {
    if (!Port) return ERROR_INVALID_HANDLE;
    if (FConnexion) return static_cast<uint32_t>(EALREADY);
    for (;;) {
      if (connect(Fd, AAdresse, ALongueur) == 0) return 0;
      if (errno == EINTR) continue;
      if (errno != EINPROGRESS) return static_cast<uint32_t>(errno);
      break;
    }
    // While this is set, Traiter and ArmerEpoll deal with the connection alone.
    FConnexion = AOverlapped;
    ArmerEpoll();
    return ERROR_IO_PENDING;
  }

  void Traiter(uint32_t AEvenements) override {
    if (FConnexion) {
      if (!(AEvenements & (EPOLLOUT | EPOLLERR | EPOLLHUP))) return;
      int erreur = 0;
      socklen_t l = sizeof erreur;
      // SO_ERROR holds the outcome of the asynchronous connect, 0 for success, and either outcome
      // is posted as the packet's code.
      if (getsockopt(Fd, SOL_SOCKET, SO_ERROR, &erreur, &l) != 0) erreur = errno;
      TOverlapped* o = FConnexion;
      FConnexion = nullptr;
      // FConnexion is already null, so a read or write parked during the connection gets armed
      // now.
      ArmerEpoll();
      Port->Poster(o, static_cast<uint32_t>(erreur), 0);
      return;
    }
    if (FLecture.Overlapped && (AEvenements & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP))) {
      uint32_t code;
      // Avancer clears FLecture, so the record is saved first. Success and ERROR_MORE_DATA have
      // posted their packet inside; only the other codes are posted here.
      TOverlapped* o = FLecture.Overlapped;
      if (Avancer(code) && code != 0 && code != ERROR_MORE_DATA) Port->Poster(o, code, 0);
    }
    // With no caller waiting for a direct answer, null makes Vider report failures as packets too.
    if (!FEcritures.empty() && (AEvenements & (EPOLLOUT | EPOLLHUP | EPOLLERR))) Vider(nullptr);
    ArmerEpoll();
  }

  // Each pending operation gets its packet with code 995 and 0 bytes. FEntree and FResteMessage
  // are left alone, so a later read resumes at the same byte.
  void Annuler() override {
    if (!Port) return;
    if (FConnexion) Port->Poster(FConnexion, ERROR_OPERATION_ABORTED, 0);
    FConnexion = nullptr;
    if (FLecture.Overlapped) Port->Poster(FLecture.Overlapped, ERROR_OPERATION_ABORTED, 0);
    FLecture = {};
    for (auto& e : FEcritures) Port->Poster(e.Overlapped, ERROR_OPERATION_ABORTED, 0);
    FEcritures.clear();
    ArmerEpoll();
  }

  uint32_t Mode = PIPE_READMODE_BYTE;

 private:
  // Arms just what the pending work needs. EPOLLOUT stays off when nothing is queued, since a
  // writable socket would otherwise wake the port again and again.
  void ArmerEpoll() {
    uint32_t ev = 0;
    if (FConnexion) {
      MettreAJourEpoll(EPOLLOUT);
      return;
    }
    if (FLecture.Overlapped) ev |= EPOLLIN | EPOLLRDHUP;
    if (!FEcritures.empty()) ev |= EPOLLOUT;
    MettreAJourEpoll(ev);
  }

  // Completes the pending read when the buffered bytes allow it (true, with its code; a success
  // or ERROR_MORE_DATA has posted its packet). False: still pending.
  bool Avancer(uint32_t& ACode) {
    for (;;) {
      // The buffer is tried before the socket, so bytes received ahead of a close are delivered
      // before the close is reported.
      if (EssayerTerminer(ACode)) return true;
      uint8_t tampon[TailleLectureSocket];
      ssize_t n = recv(Fd, tampon, sizeof tampon, MSG_DONTWAIT);
      if (n > 0) {
        FEntree.insert(FEntree.end(), tampon, tampon + n);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
      if (n < 0 && errno == EINTR) continue;
      // An orderly end (n == 0) is tested first because errno means something only after a
      // failure. Both an end and a reset become code 109.
      ACode = (n == 0 || errno == ECONNRESET || errno == EPIPE) ? ERROR_BROKEN_PIPE : static_cast<uint32_t>(errno);
      // No packet is posted on this path: Lire returns the code to its caller, and Traiter posts
      // it.
      FLecture = {};
      return true;
    }
  }

  // Tries to finish the read from FEntree alone. In message mode, a 10-byte message read with a
  // 4-byte buffer gives 4 bytes with 234 (6 left), 4 bytes with 234 (2 left), then 2 bytes with 0,
  // and FResteMessage returns to -1.
  bool EssayerTerminer(uint32_t& ACode) {
    size_t disponible = FEntree.size() - FDebut;
    uint32_t n = 0;
    if (Mode == PIPE_READMODE_MESSAGE) {
      if (FResteMessage < 0) {
        if (disponible < 4) return false;
        uint32_t l = LirePetitBoutiste<uint32_t>(FEntree.data() + FDebut);
        // The length is consumed once and kept in FResteMessage, so a read that must still wait
        // for the body doesn't parse it again.
        FDebut += 4;
        disponible -= 4;
        // An excessive length is refused from the prefix, without waiting for the body.
        if (l > TailleMaxMessageTube()) {
          ACode = static_cast<uint32_t>(EMSGSIZE);
          FLecture = {};
          return true;
        }
        FResteMessage = l;
      }
      auto reste = static_cast<uint64_t>(FResteMessage);
      // The rest of the message fits, so the read waits for all of it. An empty message completes
      // at once with 0 bytes and code 0.
      if (reste <= FLecture.Taille) {
        if (disponible < reste) return false;
        n = static_cast<uint32_t>(reste);
        ACode = 0;
        FResteMessage = -1;
      } else {
        // A partial read waits until it can fill the caller's buffer. With a size of 0 it
        // completes immediately with 0 bytes and ERROR_MORE_DATA.
        if (disponible < FLecture.Taille) return false;
        n = FLecture.Taille;
        ACode = ERROR_MORE_DATA;
        FResteMessage -= n;
      }
    } else {
      // In byte mode whatever has arrived is enough: with 100 bytes buffered and 40 asked for, 40
      // are given and 60 stay.
      if (disponible == 0) return false;
      n = static_cast<uint32_t>(std::min<size_t>(disponible, FLecture.Taille));
      ACode = 0;
    }
    if (n) std::memcpy(FLecture.Tampon, FEntree.data() + FDebut, n);
    FDebut += n;
    // Consumed bytes are skipped by moving FDebut; shifting the vector is put off until more than
    // 65536 of them have built up, which spares a move on each small read.
    if (FDebut == FEntree.size()) {
      FEntree.clear();
      FDebut = 0;
    } else if (FDebut > TailleLectureSocket) {
      FEntree.erase(FEntree.begin(), FEntree.begin() + static_cast<ptrdiff_t>(FDebut));
      FDebut = 0;
    }
    TOverlapped* o = FLecture.Overlapped;
    // The slot is freed before the packet is posted, so the next read can be started as soon as
    // the packet is taken.
    FLecture = {};
    Port->Poster(o, ACode, n);
    return true;
  }

  // Sends what is queued. Returns, for the write of AImmediat (the one just started), 0 when it
  // completed (packet posted), ERROR_IO_PENDING, or the error it failed with (no packet).
  uint32_t Vider(TOverlapped* AImmediat) {
    uint32_t resultat = ERROR_IO_PENDING;
    while (!FEcritures.empty()) {
      TOperationEcriture& e = FEcritures.front();
      ssize_t n = 0;
      // An empty write in byte mode has nothing to send and completes directly with 0 bytes.
      if (e.Envoyes < e.Octets.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of a SIGPIPE, which by
        // default ends the process.
        n = send(Fd, e.Octets.data() + e.Envoyes, e.Octets.size() - e.Envoyes, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0) {
          if (errno == EINTR) continue;
          // The operation stays at the front with its Envoyes count; ArmerEpoll then asks for
          // EPOLLOUT and the next event resumes from there.
          if (errno == EAGAIN || errno == EWOULDBLOCK) break;
          auto code = static_cast<uint32_t>(errno);
          TOverlapped* o = e.Overlapped;
          FEcritures.pop_front();
          if (o == AImmediat) {
            resultat = code;
          } else {
            Port->Poster(o, code, 0);
          }
          // A failure drops this write alone; those behind it are still tried and get their own
          // result.
          continue;
        }
        e.Envoyes += static_cast<size_t>(n);
      }
      if (e.Envoyes < e.Octets.size()) break;
      // Both values are copied out because pop_front destroys the operation that e refers to.
      TOverlapped* o = e.Overlapped;
      uint32_t utile = e.TailleUtile;
      FEcritures.pop_front();
      Port->Poster(o, 0, utile);
      if (o == AImmediat) resultat = 0;
    }
    return resultat;
  }

  TOverlapped* FConnexion = nullptr;
  TOperationLecture FLecture;
  std::deque<TOperationEcriture> FEcritures;
  std::vector<uint8_t> FEntree;
  // Offset of the first unread byte in FEntree, at most its size.
  size_t FDebut = 0;
  // Bytes of the current message still to deliver, or -1 when the next bytes are a length prefix.
  // Signed 64-bit, to hold -1 beside the full range of a 32-bit length.
  int64_t FResteMessage = -1;
};

// Pairs waiting accept operations with incoming clients, oldest operation first, one client for
// each.
class TEcouteur : public TObjetTube {
 public:
  using TObjetTube::TObjetTube;
  uint32_t Accepter(uint8_t* ATampon, uint32_t ATaille, TOverlapped* AOverlapped);
  void Traiter(uint32_t AEvenements) override;
  void Annuler() override {
    if (Port)
      for (auto& a : FAcceptations) Port->Poster(a.Overlapped, ERROR_OPERATION_ABORTED, 0);
    FAcceptations.clear();
    MettreAJourEpoll(0);
  }
  // Path of the socket file, which FermerHandleTube removes.
  std::string Chemin;

 private:
  struct TAcceptation {
    TOverlapped* Overlapped;
    uint8_t* Tampon;
  };
  // Accepts for the oldest waiting operation: true with its code when it completed (a success
  // has posted its packet), false when no client is waiting.
  bool Essayer(uint32_t& ACode);
  std::deque<TAcceptation> FAcceptations;
};

std::mutex& VerrouTable() {
  static std::mutex m;
  return m;
}
std::map<THandle, std::shared_ptr<TObjetTube>>& Table() {
  static std::map<THandle, std::shared_ptr<TObjetTube>> t;
  return t;
}
// The returned reference keeps the object alive even if its handle is closed while the caller is
// using it.
std::shared_ptr<TObjetTube> Trouver(THandle AHandle) {
  std::lock_guard l(VerrouTable());
  auto it = Table().find(AHandle);
  return it == Table().end() ? nullptr : it->second;
}
// The descriptor number is a unique key: FermerHandleTube removes the entry before the descriptor
// can be closed and its number used again.
THandle Recenser(std::shared_ptr<TObjetTube> AObjet) {
  auto h = static_cast<THandle>(AObjet->Fd);
  std::lock_guard l(VerrouTable());
  Table()[h] = std::move(AObjet);
  return h;
}

// Relies on the credentials the kernel recorded for the socket, not on anything the peer sends. If
// they can't be read, the peer is refused.
bool PairAutorise(int AFd) {
  ucred cred{};
  socklen_t l = sizeof cred;
  if (getsockopt(AFd, SOL_SOCKET, SO_PEERCRED, &cred, &l) != 0) return false;
  auto uids = UidsAutorisesTube();
  return std::find(uids.begin(), uids.end(), static_cast<uint32_t>(cred.uid)) != uids.end();
}

bool Ecrire8(uint8_t* ATampon, THandle AHandle) {
  auto v = static_cast<uint64_t>(AHandle);
  EcrirePetitBoutiste(ATampon, v);
  return true;
}

uint32_t TEcouteur::Accepter(uint8_t* ATampon, uint32_t ATaille, TOverlapped* AOverlapped) {
  if (!Port) return ERROR_INVALID_HANDLE;
  // The buffer receives the new channel's handle as 8 bytes, and must stay valid until the packet
  // comes.
  if (ATaille < 8) return static_cast<uint32_t>(EINVAL);
  FAcceptations.push_back({AOverlapped, ATampon});
  // Tried at once only when no older operation is waiting; otherwise the next client belongs to
  // the older one.
  if (FAcceptations.size() == 1) {
    uint32_t code;
    if (Essayer(code)) return code;
  }
  MettreAJourEpoll(EPOLLIN);
  return ERROR_IO_PENDING;
}

// Needs at least one waiting operation, since both outcomes that return true take the front one
// off the queue.
bool TEcouteur::Essayer(uint32_t& ACode) {
  for (;;) {
    int fd = accept4(Fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // ECONNABORTED means that this client left before being accepted; the next one may be fine.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
      ACode = static_cast<uint32_t>(errno);
      FAcceptations.pop_front();
      return true;
    }
    // A client of another user is turned away; the listener keeps waiting for the next one.
    if (!PairAutorise(fd)) {
      close(fd);
      continue;
    }
    THandle h = Recenser(std::make_shared<TCanal>(fd));
    TAcceptation a = FAcceptations.front();
    FAcceptations.pop_front();
    // The handle is written before the packet is posted, so whoever takes the packet can read it
    // with HandleAccepte. The new channel has no port yet and must be associated before use.
    Ecrire8(a.Tampon, h);
    Port->Poster(a.Overlapped, 0, 8);
    ACode = 0;
    return true;
  }
}

void TEcouteur::Traiter(uint32_t) {
  while (!FAcceptations.empty()) {
    // Essayer removes the operation, so its record is kept for the failure packet.
    TOverlapped* o = FAcceptations.front().Overlapped;
    uint32_t code;
    if (!Essayer(code)) break;
    if (code != 0) Port->Poster(o, code, 0);
  }
  // With no accept waiting, clients stay in the listen queue; leaving EPOLLIN armed would make
  // them wake the port continually.
  MettreAJourEpoll(FAcceptations.empty() ? 0u : uint32_t(EPOLLIN));
}

// Takes the first usable choice. For uid 1000 without XDG_RUNTIME_DIR that is /run/user/1000 if it
// is a folder of ours, else solvard-1000 under TMPDIR or /tmp. Relative values of the variables
// are ignored.
std::string DossierExecution() {
  std::string uid = std::to_string(geteuid());
  if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x == '/') return x;
  std::string run = "/run/user/" + uid;
  struct stat st{};
  if (stat(run.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()) return run;
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp == '/') ? tmp : "/tmp";
  return base + "/solvard-" + uid;
}

// Makes every folder of the path below the runtime folder, owner only; refuses a folder that is
// not ours or that others may write to.
uint32_t PreparerDossiers(const std::string& AChemin) {
  std::string dossier = AChemin.substr(0, AChemin.rfind('/'));
  std::string racine = DossierExecution();
  std::string courant;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = dossier.find('/', pos + 1);
    courant = dossier.substr(0, pos);
    // Levels above the runtime folder are neither made nor checked. For /run/user/1000/pipe/a/b,
    // /run and /run/user are skipped, then /run/user/1000, its pipe folder and pipe/a are handled;
    // b is the socket itself.
    if (courant.size() < racine.size()) continue;
    if (mkdir(courant.c_str(), 0700) != 0 && errno != EEXIST) return static_cast<uint32_t>(errno);
    struct stat st{};
    // An existing folder is accepted by mkdir's EEXIST, so it is checked here; lstat doesn't
    // follow a symbolic link, which therefore fails the folder test.
    if (lstat(courant.c_str(), &st) != 0) return static_cast<uint32_t>(errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 0022)) return static_cast<uint32_t>(EACCES);
  }
  return 0;
}

uint32_t AdresseSocket(const std::string& ANomTube, sockaddr_un& AAdresse) {
  std::string chemin = CheminSocketTube(ANomTube);
  if (chemin.empty()) return static_cast<uint32_t>(EINVAL);
  // The terminating zero must fit as well, so a path as long as sun_path is already too long.
  if (chemin.size() >= sizeof AAdresse.sun_path) return static_cast<uint32_t>(ENAMETOOLONG);
  AAdresse = {};
  AAdresse.sun_family = AF_UNIX;
  std::memcpy(AAdresse.sun_path, chemin.c_str(), chemin.size() + 1);
  return 0;
}

}  // namespace

// Maps a pipe name to a socket path: the pipe prefix is dropped in any letter case and backslashes
// become folder levels, so a name a\b gives pipe/a/b under the runtime folder. An empty result
// means an invalid name, which AdresseSocket turns into EINVAL.
std::string CheminSocketTube(const std::string& ANomTube) {
  std::string nom = ANomTube;
  static const std::string prefixe = "\\\\.\\pipe\\";
  if (CommenceSansCasseAscii(nom, prefixe)) nom = nom.substr(prefixe.size());
  std::replace(nom.begin(), nom.end(), '\\', '/');
  // No level may climb out of the pipe folder.
  std::string resultat;
  size_t debut = 0;
  while (debut <= nom.size()) {
    size_t fin = nom.find('/', debut);
    if (fin == std::string::npos) fin = nom.size();
    std::string niveau = nom.substr(debut, fin - debut);
    if (niveau == "." || niveau == "..") return {};
    // Empty levels vanish, so doubled or trailing separators lead to the same socket.
    if (!niveau.empty()) resultat += "/" + niveau;
    debut = fin + 1;
  }
  if (resultat.empty()) return {};
  return DossierExecution() + "/pipe" + resultat;
}

// Applies to later connections; channels already open aren't checked again.
void DefinirUidsAutorisesTube(std::vector<uint32_t> AUids) {
  std::lock_guard l(VerrouReglages());
  Uids() = std::move(AUids);
}
// Returns a copy, so the caller can search it without holding the lock.
std::vector<uint32_t> UidsAutorisesTube() {
  std::lock_guard l(VerrouReglages());
  return Uids();
}
void DefinirTailleMaxMessageTube(uint32_t ATaille) {
  std::lock_guard l(VerrouReglages());
  TailleMax() = ATaille;
}
uint32_t TailleMaxMessageTube() {
  std::lock_guard l(VerrouReglages());
  return TailleMax();
}

uint32_t OuvrirTubeClient(const std::string& ANomTube, THandle& ACanal) {
  ACanal = INVALID_HANDLE_VALUE;
  sockaddr_un adresse;
  if (uint32_t e = AdresseSocket(ANomTube, adresse)) return e;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return static_cast<uint32_t>(errno);
  if (connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 && errno != EINPROGRESS) {
    auto e = static_cast<uint32_t>(errno);
    close(fd);
    return e;
  }
  // The client checks too: a server run by a user outside the list is refused before any data is
  // exchanged.
  if (!PairAutorise(fd)) {
    close(fd);
    return static_cast<uint32_t>(EACCES);
  }
  ACanal = Recenser(std::make_shared<TCanal>(fd));
  return 0;
}

uint32_t CreerEcouteurTube(const std::string& ANomTube, THandle& AEcouteur) {
  AEcouteur = INVALID_HANDLE_VALUE;
  sockaddr_un adresse;
  if (uint32_t e = AdresseSocket(ANomTube, adresse)) return e;
  if (uint32_t e = PreparerDossiers(adresse.sun_path)) return e;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return static_cast<uint32_t>(errno);
  struct stat st{};
  // A socket file left by an earlier listener would make bind fail with EADDRINUSE. Only a socket
  // is removed; another kind of file stays and bind fails on it.
  if (lstat(adresse.sun_path, &st) == 0 && S_ISSOCK(st.st_mode)) unlink(adresse.sun_path);
  // Mask 0177 leaves the socket file with mode 0600. The mask belongs to the whole process, hence
  // its restoration right after bind.
  mode_t ancien = umask(0177);
  int r = bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse);
  umask(ancien);
  if (r != 0 || listen(fd, 16) != 0) {
    auto e = static_cast<uint32_t>(errno);
    close(fd);
    return e;
  }
  auto ecouteur = std::make_shared<TEcouteur>(fd);
  ecouteur->Chemin = adresse.sun_path;
  AEcouteur = Recenser(ecouteur);
  return 0;
}

// Two channels already connected to each other, with no name, socket file or peer check.
uint32_t CreerPaireTubes(THandle& AExtremite1, THandle& AExtremite2) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return static_cast<uint32_t>(errno);
  AExtremite1 = Recenser(std::make_shared<TCanal>(fds[0]));
  AExtremite2 = Recenser(std::make_shared<TCanal>(fds[1]));
  return 0;
}

uint32_t AssocierPortCompletion(THandle AHandle, TPortCompletion& APort) {
  auto o = Trouver(AHandle);
  if (!o) return ERROR_INVALID_HANDLE;
  epoll_event ev{};
  // No events yet, which matches the initial FEvenementsArmes of 0; the first parked operation
  // arms them.
  ev.events = 0;
  ev.data.u64 = static_cast<uint64_t>(AHandle);
  if (epoll_ctl(APort.DescripteurEpoll(), EPOLL_CTL_ADD, o->Fd, &ev) != 0) return static_cast<uint32_t>(errno);
  // Set only after epoll accepted the descriptor, so a failed association leaves the channel
  // without a port. shared_from_this requires a port held by a shared_ptr, as Creer makes it.
  o->Port = APort.shared_from_this();
  return 0;
}

// The mode decides both how writes are framed and how input is parsed, so the two ends must agree
// on it before exchanging data.
uint32_t DefinirModeTube(THandle ACanal, uint32_t AMode) {
  auto c = std::dynamic_pointer_cast<TCanal>(Trouver(ACanal));
  if (!c) return ERROR_INVALID_HANDLE;
  c->Mode = (AMode & PIPE_READMODE_MESSAGE) ? PIPE_READMODE_MESSAGE : PIPE_READMODE_BYTE;
  return 0;
}

uint32_t LireTube(THandle ACanal, uint8_t* ATampon, uint32_t ATaille, TOverlapped* AOverlapped) {
  // The cast also yields null for a listener's handle, which is answered like an unknown one.
  auto c = std::dynamic_pointer_cast<TCanal>(Trouver(ACanal));
  if (!c) return ERROR_INVALID_HANDLE;
  return c->Lire(ATampon, ATaille, AOverlapped);
}

uint32_t EcrireTube(THandle ACanal, const uint8_t* ADonnees, uint32_t ATaille, TOverlapped* AOverlapped) {
  auto c = std::dynamic_pointer_cast<TCanal>(Trouver(ACanal));
  if (!c) return ERROR_INVALID_HANDLE;
  return c->Ecrire(ADonnees, ATaille, AOverlapped);
}

uint32_t AccepterTube(THandle AEcouteur, uint8_t* ATampon, uint32_t ATaille, TOverlapped* AOverlapped) {
  auto e = std::dynamic_pointer_cast<TEcouteur>(Trouver(AEcouteur));
  if (!e) return ERROR_INVALID_HANDLE;
  return e->Accepter(ATampon, ATaille, AOverlapped);
}

THandle HandleAccepte(const uint8_t* ATampon) {
  return static_cast<THandle>(LirePetitBoutiste<uint64_t>(ATampon));
}

// The cancelled operations still deliver their packets at a later wait, so their records must
// outlive this call.
uint32_t AnnulerEntreesSorties(THandle AHandle) {
  auto o = Trouver(AHandle);
  if (!o) return ERROR_INVALID_HANDLE;
  o->Annuler();
  return 0;
}

uint32_t FermerHandleTube(THandle AHandle) {
  std::shared_ptr<TObjetTube> o;
  {
    std::lock_guard l(VerrouTable());
    auto it = Table().find(AHandle);
    if (it == Table().end()) return ERROR_INVALID_HANDLE;
    o = it->second;
    // Once out of the table the handle is unknown to new calls and events, while o keeps the
    // object alive for the steps below.
    Table().erase(it);
  }
  o->Annuler();
  // Done explicitly while the descriptor is still open, as another holder of the object may delay
  // its closing.
  o->Detacher();
  if (auto e = std::dynamic_pointer_cast<TEcouteur>(o)) unlink(e->Chemin.c_str());
  return 0;
}

void TraiterEvenementTube(THandle AHandle, uint32_t AEvenements) {
  // An event for a handle closed in the meantime finds no object and is dropped.
  if (auto o = Trouver(AHandle)) o->Traiter(AEvenements);
}

uint32_t CreerCanalTcp(int AFamille, THandle& ACanal) {
  ACanal = INVALID_HANDLE_VALUE;
  if (AFamille != AF_INET && AFamille != AF_INET6) return static_cast<uint32_t>(EAFNOSUPPORT);
  int fd = socket(AFamille, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) return static_cast<uint32_t>(errno);
  int un = 1;
  // Sends small writes without waiting to group them. The result is ignored because a failure
  // would affect only delay.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
  ACanal = Recenser(std::make_shared<TCanal>(fd));
  return 0;
}

// Chooses the local address, so it comes before ConnecterCanalTcp; it needs no port association.
uint32_t LierCanalTcp(THandle ACanal, const sockaddr* AAdresse, socklen_t ALongueur) {
  auto c = std::dynamic_pointer_cast<TCanal>(Trouver(ACanal));
  if (!c) return ERROR_INVALID_HANDLE;
  return bind(c->Fd, AAdresse, ALongueur) == 0 ? 0 : static_cast<uint32_t>(errno);
}

uint32_t ConnecterCanalTcp(THandle ACanal, const sockaddr* AAdresse, socklen_t ALongueur, TOverlapped* AOverlapped) {
  auto c = std::dynamic_pointer_cast<TCanal>(Trouver(ACanal));
  if (!c) return ERROR_INVALID_HANDLE;
  return c->Connecter(AAdresse, ALongueur, AOverlapped);
}

uint32_t AdressesCanalTcp(THandle ACanal, sockaddr_storage& ALocale, sockaddr_storage& ADistante) {
  auto c = std::dynamic_pointer_cast<TCanal>(Trouver(ACanal));
  if (!c) return ERROR_INVALID_HANDLE;
  socklen_t l = sizeof ALocale;
  if (getsockname(c->Fd, reinterpret_cast<sockaddr*>(&ALocale), &l) != 0) return static_cast<uint32_t>(errno);
  // The length is both input and output, so it is reset before the second call. On an unconnected
  // channel that call fails, with ALocale already filled.
  l = sizeof ADistante;
  if (getpeername(c->Fd, reinterpret_cast<sockaddr*>(&ADistante), &l) != 0) return static_cast<uint32_t>(errno);
  return 0;
}

std::string TexteAdresseSocket(const sockaddr_storage& AAdresse) {
  char hote[INET6_ADDRSTRLEN] = {};
  if (AAdresse.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&AAdresse);
    inet_ntop(AF_INET, &a->sin_addr, hote, sizeof hote);
    return std::string(hote) + ":" + std::to_string(ntohs(a->sin_port));
  }
  if (AAdresse.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&AAdresse);
    inet_ntop(AF_INET6, &a->sin6_addr, hote, sizeof hote);
    // The brackets keep the address's own colons apart from the one before the port.
    return "[" + std::string(hote) + "]:" + std::to_string(ntohs(a->sin6_port));
  }
  return {};
}

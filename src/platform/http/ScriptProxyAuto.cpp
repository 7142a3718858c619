#include "platform/http/ScriptProxyAuto.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sched.h>
#include <sys/time.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/fs/DossiersSysteme.h"
#include "platform/http/BacASableScriptProxy.h"
#include "platform/http/MoteurHttp.h"
#include "platform/rtl/Format.h"
#include "platform/thread/HeureUnix.h"
#include "platform/thread/Horloge.h"

namespace {

int64_t MaintenantReelMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

std::string ResoudreNomIpv4(const std::string& AHote) { return bacasablepac::ResoudreIpv4(AHote); }

std::string AdresseIpv4Locale() {
  ifaddrs* liste = nullptr;
  std::string r = "127.0.0.1";
  if (getifaddrs(&liste) != 0) return r;
  for (ifaddrs* i = liste; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    char tampon[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, tampon, sizeof tampon);
    r = tampon;
    break;
  }
  freeifaddrs(liste);
  return r;
}

TScriptProxyAuto::TScriptProxyAuto(std::string AScript, TLimitesScriptProxy ALimites, std::string ALocale,
                                   TResolveurNoms AResolveur)
    : FScript(std::move(AScript)), FLimites(ALimites), FLocale(std::move(ALocale)), FResolveur(std::move(AResolveur)) {}

TScriptProxyAuto::~TScriptProxyAuto() { Arreter(); }

void TScriptProxyAuto::Arreter() {
  if (FSocket >= 0) ::close(FSocket);
  FSocket = -1;
  if (FPid > 0) {
    ::kill(FPid, SIGKILL);
    while (::waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  FPid = -1;
}

namespace {

std::string& CheminBacASableDefini() {
  static std::string* c = new std::string();
  return *c;
}

// Frees the spawn attributes and file actions however the start ends.
struct TPreparationLancement {
  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attributs;
  TPreparationLancement() {
    posix_spawn_file_actions_init(&Actions);
    posix_spawnattr_init(&Attributs);
  }
  ~TPreparationLancement() {
    posix_spawn_file_actions_destroy(&Actions);
    posix_spawnattr_destroy(&Attributs);
  }
  TPreparationLancement(const TPreparationLancement&) = delete;
  TPreparationLancement& operator=(const TPreparationLancement&) = delete;
};

// Writes the whole text before the limit (a sandbox that stops reading cannot hold us).
bool EcrireAvant(int AFd, const std::string& ATexte, int64_t ALimite) {
  size_t fait = 0;
  while (fait < ATexte.size()) {
    ssize_t n = ::send(AFd, ATexte.data() + fait, ATexte.size() - fait, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      fait += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int64_t reste = ALimite - MaintenantReelMs();
      if (reste <= 0) return false;
      pollfd p{AFd, POLLOUT, 0};
      (void)::poll(&p, 1, static_cast<int>(std::min<int64_t>(reste, 1000)));
      continue;
    }
    return false;
  }
  return true;
}

std::string Message(char AGenre, const std::string& ADonnees) {
  std::string m(5, '\0');
  m[0] = AGenre;
  const uint32_t n = static_cast<uint32_t>(ADonnees.size());
  for (int i = 0; i < 4; ++i) m[1 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  m += ADonnees;
  return m;
}

}  // namespace

void DefinirCheminBacASableScriptProxy(const std::string& AChemin) { CheminBacASableDefini() = AChemin; }

std::string CheminBacASableScriptProxy() {
  if (!CheminBacASableDefini().empty()) return CheminBacASableDefini();
  std::string programme = CheminExecutable();
  size_t barre = programme.rfind('/');
  return (barre == std::string::npos ? std::string(".") : programme.substr(0, barre)) + "/" + NomProgrammeBacASableScriptProxy;
}

void TScriptProxyAuto::Demarrer() {
  if (FLocale.empty()) FLocale = AdresseIpv4Locale();
  int paire[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, paire) != 0)
    throw EScriptProxyAuto(FormatRes(ScriptProxyAuto_RS_Lancement_S, {std::string("socketpair: ") + std::strerror(errno)}));
  const std::string chemin = CheminBacASableScriptProxy();
  // Only the script's limits go on the command line; the script goes over the socket.
  std::vector<std::string> arguments = {chemin,
                                        "--memoire", std::to_string(FLimites.MemoireMax),
                                        "--reponse", std::to_string(FLimites.LongueurReponseMax),
                                        "--processeur", std::to_string(FLimites.SecondesProcesseur)};
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  char* envp[] = {nullptr};
  pid_t pid = -1;
  int e;
  {
    TPreparationLancement p;
    // The socket becomes descriptor 3; nothing else of ours is inherited but stderr.
    e = posix_spawn_file_actions_adddup2(&p.Actions, paire[1], bacasablepac::DescripteurCanal);
    if (e == 0) e = posix_spawn_file_actions_addopen(&p.Actions, 0, "/dev/null", O_RDONLY, 0);
    if (e == 0) e = posix_spawn_file_actions_addopen(&p.Actions, 1, "/dev/null", O_WRONLY, 0);
    if (e == 0) e = posix_spawn_file_actions_addclosefrom_np(&p.Actions, bacasablepac::DescripteurCanal + 1);
    sigset_t aucun, tous;
    sigemptyset(&aucun);
    sigfillset(&tous);
    if (e == 0) e = posix_spawnattr_setsigmask(&p.Attributs, &aucun);
    if (e == 0) e = posix_spawnattr_setsigdefault(&p.Attributs, &tous);
    if (e == 0) e = posix_spawnattr_setflags(&p.Attributs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (e == 0) e = posix_spawn(&pid, chemin.c_str(), &p.Actions, &p.Attributs, argv.data(), envp);
  }
  ::close(paire[1]);
  if (e != 0) {
    ::close(paire[0]);
    throw EScriptProxyAuto(FormatRes(ScriptProxyAuto_RS_Lancement_S, {chemin + " : " + std::strerror(e)}));
  }
  FSocket = paire[0];
  FPid = pid;
  FDelaiReceptionMs = 0;
  // The script's load answers first.
  std::string chargement = FLocale;
  chargement.push_back('\0');
  chargement.push_back(FResolveur ? '1' : '0');
  chargement.push_back('\0');
  chargement += FScript;
  (void)Echanger(Message(bacasablepac::MessageChargement, chargement), true);
}

std::string TScriptProxyAuto::Echanger(const std::string& AMessage, bool AChargement) {
  // Further bytes (a resolution asked by the script included) never extend the call's limit.
  const int64_t limite = MaintenantReelMs() + FLimites.DelaiMs;
  auto arret = [&](const std::string& ATexte) {
    Arreter();
    return EScriptProxyAuto(ATexte);
  };
  if (!EcrireAvant(FSocket, AMessage, limite)) {
    if (MaintenantReelMs() >= limite) throw arret(FormatRes(ScriptProxyAuto_RS_DelaiDepasse_D, {FLimites.DelaiMs}));
    throw arret(LoadResString(ScriptProxyAuto_RS_ArretAnormal));
  }
  std::string recu;
  for (;;) {
    // One frame: a status byte, a 32-bit length, the text.
    size_t attendu = 5;
    if (recu.size() >= 5) {
      uint32_t longueur = 0;
      for (int i = 0; i < 4; ++i) longueur |= static_cast<uint32_t>(static_cast<unsigned char>(recu[1 + i])) << (8 * i);
      if (longueur > FLimites.LongueurReponseMax + 64) throw arret(LoadResString(ScriptProxyAuto_RS_ArretAnormal));
      attendu = 5 + longueur;
    }
    if (recu.size() >= attendu) {
      const uint8_t statut = static_cast<uint8_t>(recu[0]);
      std::string texte = recu.substr(5, attendu - 5);
      recu.erase(0, attendu);
      if (statut == bacasablepac::StatutResolution) {
        std::string adresse = FResolveur && texte.size() <= 253 ? FResolveur(texte) : std::string();
        if (!EcrireAvant(FSocket, Message(bacasablepac::MessageAdresse, adresse), limite))
          throw arret(LoadResString(ScriptProxyAuto_RS_ArretAnormal));
        continue;
      }
      if (!recu.empty()) throw arret(LoadResString(ScriptProxyAuto_RS_ArretAnormal));
      if (statut == bacasablepac::StatutReponse) return texte;
      // A sandbox that failed to load the script has ended: the next call starts afresh.
      if (AChargement) Arreter();
      if (statut == bacasablepac::StatutPasUnTexte) throw EScriptProxyAuto(FormatRes(ScriptProxyAuto_RS_PasUnTexte_S, {texte}));
      if (statut == bacasablepac::StatutErreur) throw EScriptProxyAuto(FormatRes(ScriptProxyAuto_RS_Erreur_S, {texte}));
      throw arret(LoadResString(ScriptProxyAuto_RS_ArretAnormal));
    }
    char tampon[4096];
    // The caller looks for the answer a bounded number of times before it sleeps. Asleep, it
    // would be woken by the sandbox's answer while the sandbox still holds its processor, so on
    // another one (an idle one, halted on some machines: 20-40 us to wake), and the sandbox
    // would follow it there at the next call; looking, it stays runnable on its own
    // processor, its yields hand that processor to the sandbox, and the answer needs no wake-up.
    auto [n, erreur] = http::RecevoirGuette(FSocket, tampon, sizeof tampon, [&] { return MaintenantReelMs() >= limite; });
    if (n < 0 && erreur == EINTR) continue;
    if (n >= 0 || (erreur != EAGAIN && erreur != EWOULDBLOCK)) {
      if (n <= 0) throw arret(LoadResString(ScriptProxyAuto_RS_ArretAnormal));
      recu.append(tampon, static_cast<size_t>(n));
      continue;
    }
    const int64_t reste = limite - MaintenantReelMs();
    if (reste <= 0) throw arret(FormatRes(ScriptProxyAuto_RS_DelaiDepasse_D, {FLimites.DelaiMs}));
    // One blocking read per wait, bounded by the socket's receive time-out (one system call and
    // one wake-up instead of poll's two calls). The time-out is set again only when it would
    // outlast the call's limit, or end a wait much too early: almost never on the usual calls.
    if (FDelaiReceptionMs > reste || FDelaiReceptionMs * 2 < reste) {
      timeval t{};
      t.tv_sec = static_cast<time_t>(reste / 1000);
      t.tv_usec = static_cast<suseconds_t>(reste % 1000 * 1000);
      if (::setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t) != 0)
        throw arret(LoadResString(ScriptProxyAuto_RS_ArretAnormal));
      FDelaiReceptionMs = reste;
    }
    n = ::recv(FSocket, tampon, sizeof tampon, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) throw arret(LoadResString(ScriptProxyAuto_RS_ArretAnormal));
    recu.append(tampon, static_cast<size_t>(n));
  }
}

std::string TScriptProxyAuto::TrouverProxy(const std::string& AUrl, const std::string& AHote, int64_t AHeureMs) {
  if (FPid <= 0) Demarrer();
  if (AHeureMs == 0) AHeureMs = HeureUnixMs();
  std::string m = AUrl;
  m.push_back('\0');
  m += AHote;
  m.push_back('\0');
  m += std::to_string(AHeureMs);
  // A call hands the processor to the sandbox and takes it back when the answer comes: on one
  // processor that is two switches, where a sandbox on another processor costs both processes the
  // wake-up across processors and the caches moved over, several times the call's own work on a
  // busy machine (the caller and the sandbox each spent 25-30 us a call there, against 8-10 us on
  // one processor). The sandbox moves itself to the caller's processor when it reads the call: moved
  // from here while it runs, it would take the kernel's migration thread, whose end wakes this
  // thread on yet another processor, and the sandbox would be moved after it at every call.
  m.push_back('\0');
  const int processeur = ::sched_getcpu();
  if (processeur >= 0) m += std::to_string(processeur);
  return Echanger(Message(bacasablepac::MessageAppel, m), false);
}

std::string TScriptProxyAuto::HotePourUrl(const std::string& AUrl) {
  size_t debut = AUrl.find("://");
  debut = debut == std::string::npos ? 0 : debut + 3;
  size_t fin = AUrl.find_first_of("/?#", debut);
  std::string autorite = AUrl.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
  size_t arobase = autorite.rfind('@');
  if (arobase != std::string::npos) autorite.erase(0, arobase + 1);
  if (!autorite.empty() && autorite[0] == '[') {
    size_t f = autorite.find(']');
    return f == std::string::npos ? autorite : autorite.substr(1, f - 1);
  }
  size_t deuxPoints = autorite.find(':');
  if (deuxPoints != std::string::npos) autorite.erase(deuxPoints);
  return autorite;
}

// ---------- the script's answer ----------

bool AdresseProxyValide(const std::string& AAdresse) {
  if (AAdresse.empty() || AAdresse.size() > LongueurMaxAdresseProxy) return false;
  size_t deuxPoints = AAdresse.rfind(':');
  if (deuxPoints == std::string::npos || deuxPoints == 0) return false;
  std::string hote = AAdresse.substr(0, deuxPoints), port = AAdresse.substr(deuxPoints + 1);
  if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  long p = std::strtol(port.c_str(), nullptr, 10);
  if (p < 1 || p > 65535) return false;
  if (hote.front() == '[') {
    if (hote.back() != ']' || hote.size() < 4) return false;
    // inet_pton reads up to the first NUL: the text between the brackets must be the address whole.
    std::string interieur = hote.substr(1, hote.size() - 2);
    if (!std::all_of(interieur.begin(), interieur.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
        }))
      return false;
    in6_addr a6;
    return inet_pton(AF_INET6, interieur.c_str(), &a6) == 1;
  }
  if (hote.size() > 253) return false;
  // A host name: labels of letters, digits and hyphens (an IPv4 address is one).
  size_t debutLabel = 0;
  for (size_t i = 0; i <= hote.size(); ++i) {
    if (i == hote.size() || hote[i] == '.') {
      size_t l = i - debutLabel;
      if (l == 0 || l > 63 || hote[debutLabel] == '-' || hote[i - 1] == '-') return false;
      debutLabel = i + 1;
      continue;
    }
    char c = hote[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  }
  return true;
}

TReponseScriptProxy AnalyserReponseScriptProxy(const std::string& AReponse) {
  TReponseScriptProxy r;
  size_t debut = 0;
  while (debut <= AReponse.size()) {
    size_t fin = AReponse.find(';', debut);
    if (fin == std::string::npos) fin = AReponse.size();
    std::string entree = Trim(std::string_view(AReponse).substr(debut, fin - debut));
    debut = fin + 1;
    if (entree.empty()) continue;
    if (r.Entrees.size() >= NombreMaxEntreesReponseProxy) {
      r.Rejets.push_back(entree.substr(0, LongueurMaxAdresseProxy));
      continue;
    }
    size_t espace = entree.find_first_of(" \t");
    std::string mot = entree.substr(0, espace);
    std::string adresse = espace == std::string::npos ? std::string() : Trim(std::string_view(entree).substr(espace));
    for (auto& c : mot) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    TEntreeReponseProxy e;
    if (mot == "DIRECT" && adresse.empty()) {
      e.Genre = TypeEntreeReponseProxy::treDirect;
    } else if ((mot == "PROXY" || mot == "HTTP" || mot == "HTTPS") && AdresseProxyValide(adresse)) {
      e.Genre = TypeEntreeReponseProxy::treProxy;
      e.Adresse = adresse;
    } else if ((mot == "SOCKS" || mot == "SOCKS4" || mot == "SOCKS5") && AdresseProxyValide(adresse)) {
      e.Genre = TypeEntreeReponseProxy::treSocks;
      e.Adresse = adresse;
    } else {
      r.Rejets.push_back(entree.substr(0, LongueurMaxAdresseProxy));
      continue;
    }
    r.Entrees.push_back(std::move(e));
  }
  return r;
}

std::string TReponseScriptProxy::ListeProxies() const {
  std::string r;
  for (const auto& e : Entrees) {
    if (e.Genre == TypeEntreeReponseProxy::treDirect) break;
    if (e.Genre != TypeEntreeReponseProxy::treProxy) continue;
    if (!r.empty()) r += ';';
    r += e.Adresse;
  }
  return r;
}

std::string TReponseScriptProxy::PremierProxy() const {
  for (const auto& e : Entrees) {
    if (e.Genre == TypeEntreeReponseProxy::treDirect) return {};
    if (e.Genre == TypeEntreeReponseProxy::treProxy) return e.Adresse;
  }
  return {};
}

bool TReponseScriptProxy::Utilisable() const {
  if (Entrees.empty() && Rejets.empty()) return true;
  return std::any_of(Entrees.begin(), Entrees.end(), [](const TEntreeReponseProxy& e) {
    return e.Genre == TypeEntreeReponseProxy::treDirect || e.Genre == TypeEntreeReponseProxy::treProxy;
  });
}

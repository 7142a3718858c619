#include "diagnostics/Debug_PointDArret.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "diagnostics/Debug_BreakPoint.h"
#include "forms/VrMessagesNCheckBox.h"
#include "forms/VrSkinForm.h"
#include "platform/thread/ThreadPrincipal.h"
#include "platform/ws/BoucleEvenements.h"

namespace {
// 0 while no thread is frozen, else the number of the freeze in force: the frozen threads stay
// parked while it holds.
std::atomic<int> GGel{0};
std::atomic<int> GNumeroGel{0};
static_assert(sizeof(std::atomic<int>) == sizeof(int), "the futex word is the atomic itself");
// Threads parked in the handler, and who they are (written by the handler, read by the freezer).
constexpr int KMaxParques = 4096;
std::atomic<int> GParques{0};
std::atomic<int> GInscrits{0};
std::array<std::atomic<pid_t>, KMaxParques> GIdsParques{};
// Dialogs open: only the outermost freezes and lets go.
std::atomic<int> GProfondeurSuspension{0};
std::once_flag GSignalInstalle;
// The thread that lets the frozen threads go when the main thread hangs on them; never frozen.
std::atomic<pid_t> GIdVeilleur{0};

int SignalGel() { return SIGRTMIN + 4; }

long Futex(std::atomic<int>* AMot, int AOperation, int AValeur, const timespec* ADelai = nullptr) {
  return syscall(SYS_futex, reinterpret_cast<int*>(AMot), AOperation, AValeur, ADelai, nullptr, 0);
}

// Only async-signal-safe calls: atomics, gettid and futex.
void GestionnaireGel(int) {
  const int erreur = errno;
  const int rang = GInscrits.fetch_add(1);
  if (rang < KMaxParques) GIdsParques[static_cast<size_t>(rang)].store(static_cast<pid_t>(syscall(SYS_gettid)));
  GParques.fetch_add(1);
  for (int gel; (gel = GGel.load()) != 0;) Futex(&GGel, FUTEX_WAIT_PRIVATE, gel);
  GParques.fetch_sub(1);
  errno = erreur;
}

// From a thread's /proc syscall file: the number of the system call it is blocked in and its first
// argument (for a futex, the word it waits on), as the kernel writes them ("202 0x7f..."); their
// length in ABuffer, 0 while the thread runs or when unreadable. Opens and reads into ABuffer only:
// nothing a frozen thread may hold.
size_t LireAppelSysteme(const char* AChemin, char (&ABuffer)[96]) {
  const int fd = open(AChemin, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const ssize_t n = read(fd, ABuffer, sizeof ABuffer - 1);
  close(fd);
  if (n <= 0 || ABuffer[0] < '0' || ABuffer[0] > '9') return 0;
  // The number and the first argument.
  size_t fin = 0;
  for (int champs = 0; fin < static_cast<size_t>(n); ++fin)
    if (ABuffer[fin] == ' ' && ++champs == 2) break;
  return fin;
}

long NumeroAppel(const char* ATexte, size_t ALongueur) {
  long numero = 0;
  (void)std::from_chars(ATexte, ATexte + ALongueur, numero);
  return numero;
}

// While threads are frozen, the main thread (which shows every box) may need a lock that a frozen
// thread holds (the heap's, fontconfig's, ...): then it waits on that futex for ever. Seen waiting
// on the same futex, outside its loop's idle wait, for a second: the frozen threads are let go and
// the box goes on with them running. Allocates, locks and starts nothing once running.
void Veiller() {
  sigset_t masque;
  sigemptyset(&masque);
  sigaddset(&masque, SignalGel());
  pthread_sigmask(SIG_BLOCK, &masque, nullptr);
  char chemin[64];
  std::snprintf(chemin, sizeof chemin, "/proc/self/task/%d/syscall", static_cast<int>(getpid()));
  GIdVeilleur.store(static_cast<pid_t>(syscall(SYS_gettid)));
  constexpr int KToursAvantRelache = 10;
  const timespec tour{0, 100'000'000};
  char vu[96], precedent[96];
  size_t longueurPrecedente = 0;
  int tours = 0, gelSuivi = 0;
  for (;;) {
    const int gel = GGel.load();
    if (gel == 0) {
      Futex(&GGel, FUTEX_WAIT_PRIVATE, 0);
      continue;
    }
    if (gel != gelSuivi) {
      gelSuivi = gel;
      tours = 0;
    }
    Futex(&GGel, FUTEX_WAIT_PRIVATE, gel, &tour);
    if (GGel.load() != gel) continue;
    const size_t n = LireAppelSysteme(chemin, vu);
    const bool bloque = n > 0 && NumeroAppel(vu, n) == SYS_futex && !BoucleEvenementsPrincipale().AuRepos();
    if (!bloque) {
      tours = 0;
      continue;
    }
    if (tours == 0 || n != longueurPrecedente || std::memcmp(vu, precedent, n) != 0) {
      std::memcpy(precedent, vu, n);
      longueurPrecedente = n;
      tours = 1;
      continue;
    }
    if (++tours < KToursAvantRelache) continue;
    int attendu = gel;
    if (GGel.compare_exchange_strong(attendu, 0)) Futex(&GGel, FUTEX_WAKE_PRIVATE, INT_MAX);
    tours = 0;
  }
}

void InstallerSignal() {
  std::call_once(GSignalInstalle, [] {
    struct sigaction sa {};
    sa.sa_handler = &GestionnaireGel;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SignalGel(), &sa, nullptr);
    // Made here, before the first freeze; the main loop's instance is made too, so that the
    // watcher only reads it.
    (void)BoucleEvenementsPrincipale();
    std::thread(&Veiller).detach();
    while (GIdVeilleur.load() == 0) sched_yield();
  });
}

// Freezes on construction when no dialog froze the threads yet, lets them go on destruction.
class TGelThreads {
 public:
  explicit TGelThreads(pid_t AEpargne) : FExterieur(GProfondeurSuspension.load() < 1) {
    if (FExterieur) FThreads = SuspendreAutresThreads(AEpargne);
    GProfondeurSuspension.fetch_add(1);
  }
  ~TGelThreads() {
    GProfondeurSuspension.fetch_sub(1);
    // Boxes shown inside the dialog leave the threads frozen: the outermost lets them go.
    if (FExterieur) ReprendreThreads(FThreads);
  }
  TGelThreads(const TGelThreads&) = delete;
  TGelThreads& operator=(const TGelThreads&) = delete;

 private:
  const bool FExterieur;
  std::vector<pid_t> FThreads;
};

// The button kind of each message-box identifier (1 to 11); VrBAucun where the dialogs have none.
constexpr std::array<TVrBDBouton, 11> KBoutonsParIdentifiant = {VrBOK,   VrBCancel, VrBInterrompre, VrBRetry,
                                                                 VrBAucun, VrBYes,   VrBNo,          VrBFermer,
                                                                 VrBAucun, VrBRetry, VrBAucun};

int32_t MontrerSurThreadPrincipal(const std::string& ATitre, const std::string& ATexte, TVrBDBoutons ABoutons,
                                  const TLegendesBoutons& ALegendes) {
  auto boite = std::make_unique<TVrConfirmationNCheckBox>(FichePremierPlan(), ABoutons);
  TVrConfirmationNCheckBox& d = *boite;
  d.SetTitre(ATitre);
  d.NCheck().SetTextePrincipal(ATexte);
  for (size_t i = 0; i < ALegendes.size(); ++i) {
    if (ALegendes[i].empty() || KBoutonsParIdentifiant[i] == VrBAucun) continue;
    if (TVrButton* b = d.Bouton(KBoutonsParIdentifiant[i])) {
      b->SetCaption(ALegendes[i]);
      b->SetWidth(b->LargeurNaturelle());
    }
  }
  d.AjusterTaille(true);
  return d.AfficherMessage(true);
}

// A question handed from another thread to the main thread's loop.
struct TQuestion {
  std::mutex Verrou;
  std::condition_variable Fin;
  bool Prise = false;
  bool Abandonnee = false;
  bool Repondue = false;
  int32_t Reponse = KPointDArretSansReponse;
};
}  // namespace

pid_t IdThreadNoyau() { return static_cast<pid_t>(syscall(SYS_gettid)); }
pid_t IdThreadNoyauPrincipal() { return getpid(); }

std::vector<pid_t> ListerThreadsProcessus(bool AInclureAppelant) {
  std::vector<pid_t> ids;
  DIR* d = opendir("/proc/self/task");
  if (!d) return ids;
  const pid_t moi = IdThreadNoyau();
  while (dirent* e = readdir(d)) {
    char* fin = nullptr;
    const long id = std::strtol(e->d_name, &fin, 10);
    if (fin == e->d_name || *fin != '\0' || id <= 0) continue;
    if (!AInclureAppelant && id == moi) continue;
    ids.push_back(static_cast<pid_t>(id));
  }
  closedir(d);
  return ids;
}

std::vector<pid_t> SuspendreAutresThreads(pid_t AEpargne) {
  std::vector<pid_t> geles;
  if (GProfondeurSuspension.load() >= 1) return geles;
  InstallerSignal();
  GInscrits.store(0);
  int numero = GNumeroGel.fetch_add(1) + 1;
  if (numero <= 0) numero = 1;
  GGel.store(numero);
  Futex(&GGel, FUTEX_WAKE_PRIVATE, INT_MAX);  // the watcher
  int envoyes = 0;
  const pid_t processus = getpid();
  const pid_t veilleur = GIdVeilleur.load();
  for (pid_t id : ListerThreadsProcessus(false))
    if (id != AEpargne && id != veilleur && syscall(SYS_tgkill, processus, id, SignalGel()) == 0) ++envoyes;
  // A thread that blocks the signal never parks: it is left running after the wait.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (GParques.load() < envoyes && std::chrono::steady_clock::now() < limite) sched_yield();
  const int n = std::min(GInscrits.load(), KMaxParques);
  for (int i = 0; i < n; ++i) geles.push_back(GIdsParques[static_cast<size_t>(i)].load());
  return geles;
}

void ReprendreThreads(const std::vector<pid_t>& AThreads) {
  // Already let go when the main thread hung on a frozen thread.
  if (GGel.exchange(0) != 0) Futex(&GGel, FUTEX_WAKE_PRIVATE, INT_MAX);
  // Each one leaves the handler before another freeze may count the parked threads again.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (GParques.load() > 0 && std::chrono::steady_clock::now() < limite) sched_yield();
  (void)AThreads;
}

int32_t BoiteMessageBoutonsRenommes(const std::string& ATitre, const std::string& ATexte, TVrBDBoutons ABoutons,
                                    const TLegendesBoutons& ALegendes) {
  if (EstThreadPrincipal()) {
    TGelThreads gel(0);
    return MontrerSurThreadPrincipal(ATitre, ATexte, ABoutons, ALegendes);
  }
  TGelThreads gel(IdThreadNoyauPrincipal());
  auto q = std::make_shared<TQuestion>();
  BoucleEvenementsPrincipale().Poster([q, ATitre, ATexte, ABoutons, ALegendes] {
    {
      std::lock_guard<std::mutex> l(q->Verrou);
      if (q->Abandonnee) return;
      q->Prise = true;
    }
    const int32_t r = MontrerSurThreadPrincipal(ATitre, ATexte, ABoutons, ALegendes);
    std::lock_guard<std::mutex> l(q->Verrou);
    q->Reponse = r;
    q->Repondue = true;
    q->Fin.notify_all();
  });
  std::unique_lock<std::mutex> l(q->Verrou);
  // The main thread may be waiting for this very thread: without its loop, nobody is asked.
  if (!q->Fin.wait_for(l, std::chrono::minutes(1), [&] { return q->Prise || q->Repondue; })) {
    q->Abandonnee = true;
    return KPointDArretSansReponse;
  }
  q->Fin.wait(l, [&] { return q->Repondue; });
  return q->Reponse;
}

int32_t BoiteMessage(const std::string& ATitre, const std::string& ATexte, TVrBDBoutons ABoutons) {
  return BoiteMessageBoutonsRenommes(ATitre, ATexte, ABoutons, TLegendesBoutons{});
}

namespace {
std::string NomProgramme() {
  char chemin[4096];
  const ssize_t n = readlink("/proc/self/exe", chemin, sizeof chemin - 1);
  return n > 0 ? std::string(chemin, static_cast<size_t>(n)) : std::string("?");
}
}  // namespace

int DemanderPointDArret(const std::string& ATitre, const std::string& ATexte, const std::string& AConfirmation) {
  TGelThreads gel(EstThreadPrincipal() ? 0 : IdThreadNoyauPrincipal());
  TLegendesBoutons legendes{};
  legendes[5] = "Arrêter (INT3)";
  legendes[6] = "Continuer";
  legendes[1] = "Tjs ignorer";
  for (;;) {
    const int32_t r = BoiteMessageBoutonsRenommes(ATitre, ATexte, BoutonsBD({VrBYes, VrBNo, VrBCancel}), legendes);
    if (r == KPointDArretSansReponse) return KPointDArretSansReponse;
    if (r == mrYes) {
      if (OutilsDebogueur().Attache()) return KPointDArretArreter;
      const int32_t ok = BoiteMessage("Opération impossible",
                                      "Aucun débugger n'a été détecté.\nVeuiller attacher un debugger au processus actuel.\n\n" +
                                          NomProgramme() + " (" + std::to_string(getpid()) + ")",
                                      BoutonsBD({VrBOK}));
      if (ok == KPointDArretSansReponse) return KPointDArretSansReponse;
      continue;
    }
    if (r == mrCancel) {
      const int32_t c = BoiteMessage("Confirmation", AConfirmation + "\n\n(Cliquez sur \"Non\" pour revenir à l'écran précédent)",
                                     BoutonsBD({VrBYes, VrBNo}));
      if (c == mrYes) return KPointDArretToujoursIgnorer;
      if (c == KPointDArretSansReponse) return KPointDArretSansReponse;
      continue;
    }
    return KPointDArretContinuer;
  }
}

/*
 * Opens documents and addresses with the default application, and launches external programs, with
 * or without waiting for their end. LancerProcessusExterne turns a file and a verb into an
 * argument list and obtains a pidfd. The waiting functions put that pidfd in a handle and give it
 * to AttendreProcessusLance, which either hands a TConditionAttenteFinProcessus to the wait
 * service or blocks. A wait that passes its deadline ends the process and gives ERROR_TIMEOUT.
 */
#include "core/ProcessusExterne.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <thread>

#include "core/ExceptionSysteme.h"
#include "core/LigneDeCommande.h"
#include "core/Texte.h"
#include "core/VrTickCount.h"
#include "platform/process/Processus.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Texte.h"

namespace {
// Refuses control characters, space and DEL. The unsigned type matters: UTF-8 bytes from 128 up
// pass, where a signed char would be negative and refused.
bool SansCaractereDangereux(const std::string& s) {
  for (unsigned char c : s)
    if (c <= 32 || c == 127) return false;
  return true;
}

bool EstNomHote(const std::string& AHote) {
  if (AHote.empty() || AHote.size() > 253) return false;
  size_t debut = 0;
  // The "<=" lets a final dot be seen: in "a.b." debut reaches 4, the size, and the empty last
  // label is refused; "a.b" ends with debut at 4, past its size of 3.
  while (debut <= AHote.size()) {
    size_t fin = AHote.find('.', debut);
    if (fin == std::string::npos) fin = AHote.size();
    std::string etiquette = AHote.substr(debut, fin - debut);
    if (etiquette.empty() || etiquette.size() > 63 || etiquette.front() == '-' || etiquette.back() == '-') return false;
    for (char c : etiquette)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
    debut = fin + 1;
  }
  return true;
}

// Wakes a waiting thread when a process ends, so its wait does not sleep past the end.
class TVeilleFinProcessus {
 public:
  TVeilleFinProcessus(int APidFd, IReveilThread* AReveil) : FArret(::eventfd(0, EFD_CLOEXEC)) {
    // Without a stop descriptor no thread is started, since the destructor could not end it; the
    // wait then goes without this early wake-up.
    if (FArret < 0 || APidFd < 0 || !AReveil) return;
    FThread = std::thread([this, APidFd, AReveil] {
      pollfd p[2] = {{APidFd, POLLIN, 0}, {FArret, POLLIN, 0}};
      while (::poll(p, 2, -1) < 0 && errno == EINTR) {
      }
      if (p[0].revents) AReveil->Reveiller();
    });
  }
  ~TVeilleFinProcessus() {
    if (FArret >= 0) {
      // Makes the thread's poll return even if the process still runs; the descriptor is closed
      // only after the join, as the thread polls it until then.
      uint64_t un = 1;
      (void)!::write(FArret, &un, sizeof un);
    }
    if (FThread.joinable()) FThread.join();
    if (FArret >= 0) ::close(FArret);
  }
  TVeilleFinProcessus(const TVeilleFinProcessus&) = delete;
  TVeilleFinProcessus& operator=(const TVeilleFinProcessus&) = delete;

 private:
  int FArret;
  std::thread FThread;
};
}  // namespace

bool EstUrlAcceptee(const std::string& AAdresse) {
  if (!SansCaractereDangereux(AAdresse)) return false;
  std::string minuscules = MinusculesAscii(AAdresse);
  if (minuscules.rfind("mailto:", 0) == 0) return AAdresse.size() > 7;
  size_t prefixe = 0;
  if (minuscules.rfind("http://", 0) == 0)
    prefixe = 7;
  else if (minuscules.rfind("https://", 0) == 0)
    prefixe = 8;
  else
    return false;
  std::string autorite = AAdresse.substr(prefixe, AAdresse.find_first_of("/?#", prefixe) - prefixe);
  // The last '@' ends any user part: "user@host:80" leaves "host:80", then "host".
  size_t arobase = autorite.rfind('@');
  std::string hote = arobase == std::string::npos ? autorite : autorite.substr(arobase + 1);
  // An IPv6 host such as "[::1]:80" holds colons, so it is judged before the cut at ':'.
  if (!hote.empty() && hote.front() == '[') return hote.find(']') != std::string::npos && hote.size() > 2;
  hote = hote.substr(0, hote.find(':'));
  return !hote.empty();
}

bool EstNomHoteNu(const std::string& AAdresse) {
  if (!SansCaractereDangereux(AAdresse)) return false;
  // For "localhost:8080/x" this keeps "localhost:8080"; the port "8080" must be one to five
  // digits, and "localhost" goes to EstNomHote. A '?' is not cut off, so it makes the text fail.
  std::string hote = AAdresse.substr(0, AAdresse.find('/'));
  size_t deuxPoints = hote.find(':');
  if (deuxPoints != std::string::npos) {
    std::string port = hote.substr(deuxPoints + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    hote.resize(deuxPoints);
  }
  return EstNomHote(hote);
}

bool OuvrirDocument(const std::string& ADocument, const std::string& AVerbe) {
  if (!AVerbe.empty() && MinusculesAscii(AVerbe) != "open") return false;
  if (EstUrlAcceptee(ADocument)) return OuvrirAvecApplicationParDefaut(ADocument);
  std::error_code ec;
  if (ADocument.empty() || !std::filesystem::exists(ADocument, ec)) return false;
  // Made absolute, a path can never be read by the opener as one of its options.
  return OuvrirAvecApplicationParDefaut(std::filesystem::absolute(ADocument, ec).string());
}

bool EstUrlHttps(const std::string& AAdresse) {
  return EstUrlAcceptee(AAdresse) && MinusculesAscii(AAdresse).rfind("https://", 0) == 0;
}

void OuvrirUrl(const std::string& AAdresse, bool AHttpsSeulement) {
  std::string adresse = Trim(AAdresse);
  if (adresse.empty()) return;
  if (AHttpsSeulement) {
    if (EstUrlHttps(adresse)) OuvrirAvecApplicationParDefaut(adresse);
    return;
  }
  if (EstUrlAcceptee(adresse)) {
    OuvrirAvecApplicationParDefaut(adresse);
    return;
  }
  if (EstNomHoteNu(adresse)) OuvrirAvecApplicationParDefaut("http://" + adresse);
}

bool LancerProcessusExterne(const std::string& AFichier, const std::string& AParametres, const std::string& ADossier,
                            const std::string& AVerbe, bool AAvecParametres, int AModeAffichage, bool ALeverSurEchec,
                            void* AFenetreProprietaire, const IPtr<IHandle>& AHandle) {
  std::string verbe = MinusculesAscii(AVerbe);
  std::vector<std::string> arguments;
  // Non-zero means there is nothing to launch: ENOENT for a file that cannot be used, EINVAL for
  // an unknown verb. It skips the launch and gives the exception its number and text.
  int code = 0;
  if ((verbe.empty() || verbe == "open") && EstUrlAcceptee(AFichier)) {
    // "open" on a web or mailto address starts the browser or the mail program.
    arguments = {ProgrammeOuverture(), AFichier};
  } else if (verbe.empty() || verbe == "open" || verbe == "runas") {
    // An executable is run itself, with its parameters if asked; another existing file goes to the
    // opener without them. "runas" accepts just an executable.
    if (EstExecutable(AFichier)) {
      arguments.push_back(AFichier);
      if (AAvecParametres)
        for (auto& p : DecouperParametres(AParametres)) arguments.push_back(std::move(p));
      if (verbe == "runas") arguments = ArgumentsEleves(arguments);
    } else if (verbe != "runas" && !AFichier.empty() && std::filesystem::exists(AFichier)) {
      std::error_code ec;
      arguments = {ProgrammeOuverture(), std::filesystem::absolute(AFichier, ec).string()};
    } else {
      code = ENOENT;
    }
  } else {
    code = EINVAL;
  }
  int pidfd = -1;
  if (code == 0 && LancerProcessus(arguments, ADossier, pidfd, code)) {
    // One side must take over the pidfd: the caller's handle, or the background harvest when no
    // handle was given.
    if (AHandle)
      AHandle->SetHandle(pidfd);
    else
      RecolterEnArrierePlan(pidfd);
    return true;
  }
  if (ALeverSurEchec)
    throw Exception(FormatRes(ProcessusExterne_RS_ImpossibleDeLancer_SDS,
                              {AFichier, code, TexteErreurSysteme(static_cast<uint32_t>(code))}));
  return false;
}

// A delay of 0 or less means no deadline, marked by the largest int64_t.
TConditionAttenteFinProcessus::TConditionAttenteFinProcessus(const IPtr<IHandle>& AHandle, int64_t ADelaiMaxMs)
    : TObjetInterfacable(true),
      FHandle(AHandle),
      FEcheance(ADelaiMaxMs > 0 ? TickCountMs() + ADelaiMaxMs : std::numeric_limits<int64_t>::max()) {}

bool TConditionAttenteFinProcessus::EstTerminee(bool AArretApplication, bool) {
  // The first outcome is final, so later calls neither change it nor end the process again.
  if (FTermine) return true;
  int pidfd = FHandle ? FHandle->GetHandle() : INVALID_HANDLE_VALUE;
  uint32_t code = 0;
  // Tested before the stop and the deadline, so a process found ended keeps its own exit code even
  // if the delay has passed. A missing handle counts as ended, with code 0.
  if (pidfd == INVALID_HANDLE_VALUE || ProcessusTermine(pidfd, code)) {
    FCodeSortie = code;
    FTermine = true;
  } else if (AArretApplication) {
    FArreteParApplication = true;
    FTermine = true;
    TerminerProcessus(pidfd);
  } else if (FEcheance != std::numeric_limits<int64_t>::max() && TickCountMs() > FEcheance) {
    FDelaiDepasse = true;
    FCodeSortie = ERROR_TIMEOUT;
    FTermine = true;
    TerminerProcessus(pidfd);
  }
  return FTermine;
}

namespace {

// Waits for a launched process: through the wait service when there is one, else by blocking.
bool AttendreProcessusLance(const IPtr<IHandle>& handle, uint32_t& ACodeSortie, const IPtr<IAttente>& AAttente,
                            int64_t ADelaiMaxMs) {
  if (AAttente) {
    // brut stays valid for the reads below because condition holds the object until the return.
    TConditionAttenteFinProcessus* brut = Creer<TConditionAttenteFinProcessus>(handle, ADelaiMaxMs);
    IPtr<IConditionFinDAttente> condition(brut);
    {
      TVeilleFinProcessus veille(handle->GetHandle(), AAttente.get());
      AAttente->Attendre(condition, 1000);
    }
    // An application stop leaves by exception, not by false, which here means the delay ran out.
    if (brut->ArreteParApplication()) throw ExceptionArretApplication();
    ACodeSortie = brut->CodeSortie();
    return !brut->DelaiDepasse();
  }
  uint32_t code = 0;
  if (AttendreFinProcessus(handle->GetHandle(), ADelaiMaxMs > 0 ? ADelaiMaxMs : -1, code)) {
    ACodeSortie = code;
    return true;
  }
  ACodeSortie = ERROR_TIMEOUT;
  TerminerProcessus(handle->GetHandle());
  return false;
}

// Greys the windows out while waiting, and gives them back whatever happens.
struct TFenetresDesactivees {
  explicit TFenetresDesactivees(const IPtr<IAttente>& AAttente) : Attente(AAttente) {
    if (Attente) Jeton = Attente->DesactiverFenetres();
  }
  ~TFenetresDesactivees() {
    if (Attente) Attente->ReactiverFenetres(Jeton);
  }
  const IPtr<IAttente>& Attente;
  TJetonFenetres Jeton;
};

}  // namespace

bool LancerProcessusEtAttendre(const std::string& AFichier, const std::string& AParametres,
                               const std::string& ADossier, const std::string& AVerbe, bool AAvecParametres,
                               int AModeAffichage, bool ALeverSurEchec, void* AFenetreProprietaire,
                               uint32_t& ACodeSortie, const IPtr<IAttente>& AAttente, int64_t ADelaiMaxMs) {
  // When the result is false, this tells the cases apart: 0 if the launch failed, ERROR_TIMEOUT if
  // the delay ran out.
  ACodeSortie = 0;
  TJetonFenetres jeton;
  if (AAttente) jeton = AAttente->DesactiverFenetres();
  struct TReactivation {
    const IPtr<IAttente>& Attente;
    TJetonFenetres& Jeton;
    ~TReactivation() {
      if (Attente) Attente->ReactiverFenetres(Jeton);
    }
  } reactivation{AAttente, jeton};

  // Passing a handle makes LancerProcessusExterne store the pidfd in it, for the wait below.
  IPtr<IHandle> handle = CreerHandle(INVALID_HANDLE_VALUE);
  if (!LancerProcessusExterne(AFichier, AParametres, ADossier, AVerbe, AAvecParametres, AModeAffichage, ALeverSurEchec,
                              AFenetreProprietaire, handle))
    return false;
  return AttendreProcessusLance(handle, ACodeSortie, AAttente, ADelaiMaxMs);
}

bool LancerArgumentsEtAttendre(const std::vector<std::string>& AArguments, uint32_t& ACodeSortie,
                               const IPtr<IAttente>& AAttente, int64_t ADelaiMaxMs, int& ACodeErreur) {
  ACodeSortie = 0;
  ACodeErreur = 0;
  TFenetresDesactivees fenetres(AAttente);
  int pidfd = -1;
  // Arguments go as given, with no verb, splitting or opener; an empty list gives false with
  // ACodeErreur still 0.
  if (AArguments.empty() || !LancerProcessus(AArguments, {}, pidfd, ACodeErreur)) return false;
  IPtr<IHandle> handle = CreerHandle(pidfd);
  return AttendreProcessusLance(handle, ACodeSortie, AAttente, ADelaiMaxMs);
}

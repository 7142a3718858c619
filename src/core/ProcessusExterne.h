#pragma once
// Handing work to other programs: launching a program (elevated with the verb "runas", through
// pkexec), opening a document, folder or web address in the user's default application
// (xdg-open), and launching a program and waiting for its end while the calling thread keeps
// running its wait service.
//
// Nothing goes through a shell: a parameter text is split into arguments as command lines are
// (blanks separate, double quotes group) and passed as an argument vector. Only absolute http,
// https and mailto addresses are opened; a bare host name is retried with "http://" in front.

#include <cstdint>
#include <string>
#include <vector>

#include "core/I_Attente.h"
#include "core/I_Handle.h"
#include "core/ObjetInterfacable.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ProcessusExterne_RS_ImpossibleDeLancer_SDS, "Impossible de lancer %0:s (%1:d - %2:s).");

// The exit code given to a process ended because its time was up.
inline constexpr uint32_t ERROR_TIMEOUT = 1460;

// Whether the text is an absolute http, https or mailto address with nothing unsafe in it.
bool EstUrlAcceptee(const std::string& AAdresse);
// Whether the text is a host name (with an optional port and path) that "http://" makes an address.
bool EstNomHoteNu(const std::string& AAdresse);

// Opens an accepted address, or an existing file or folder, in the user's default application
// (verb empty or "open"); true when the opener succeeded. Anything else is refused (false).
bool OuvrirDocument(const std::string& ADocument, const std::string& AVerbe = {});
// Opens a web address; a bare host name is opened as "http://" + name. Failures are silent.
// With AHttpsSeulement (the console's address) only an https address is opened, never retried.
void OuvrirUrl(const std::string& AAdresse, bool AHttpsSeulement = false);
// Whether the text is an accepted address whose scheme is https.
bool EstUrlHttps(const std::string& AAdresse);

// Launches AFichier with the parameters (only when AAvecParametres) in ADossier (empty: the
// current folder). Verb empty or "open": a program is run, a document or folder is opened, an
// accepted web or mailto address goes to the browser or mail program; "runas": the program is run
// elevated. With a handle holder, the process's handle (a pidfd) is
// given to it; without one, the process is reaped in the background. A refused launch raises
// "Impossible de lancer %0:s (%1:d - %2:s)." when ALeverSurEchec, else answers false.
bool LancerProcessusExterne(const std::string& AFichier, const std::string& AParametres, const std::string& ADossier,
                            const std::string& AVerbe, bool AAvecParametres, int AModeAffichage, bool ALeverSurEchec,
                            void* AFenetreProprietaire, const IPtr<IHandle>& AHandle);

// Launches and waits for the end: true when the process ended by itself within ADelaiMaxMs
// (0 or less: no limit), its exit code in ACodeSortie. A process still running when the time is
// up is ended (exit code 1460, false); when the wait service reports the application's stop, it is
// ended and EAbort "Arrêt de l'application en cours..." is raised.
bool LancerProcessusEtAttendre(const std::string& AFichier, const std::string& AParametres,
                               const std::string& ADossier, const std::string& AVerbe, bool AAvecParametres,
                               int AModeAffichage, bool ALeverSurEchec, void* AFenetreProprietaire,
                               uint32_t& ACodeSortie, const IPtr<IAttente>& AAttente, int64_t ADelaiMaxMs);

// The same for a program and its arguments given one by one (AArguments[0] looked up in PATH):
// nothing is split or interpreted. False with the launch's error code in ACodeErreur when it could
// not start (ACodeErreur 0 then means the time was up).
bool LancerArgumentsEtAttendre(const std::vector<std::string>& AArguments, uint32_t& ACodeSortie,
                               const IPtr<IAttente>& AAttente, int64_t ADelaiMaxMs, int& ACodeErreur);

// The wait condition over a launched process.
class TConditionAttenteFinProcessus : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  TConditionAttenteFinProcessus(const IPtr<IHandle>& AHandle, int64_t ADelaiMaxMs);
  bool EstTerminee(bool AArretApplication, bool ATraitementPermis) override;

  bool Termine() const { return FTermine; }
  uint32_t CodeSortie() const { return FCodeSortie; }
  bool DelaiDepasse() const { return FDelaiDepasse; }
  bool ArreteParApplication() const { return FArreteParApplication; }

 private:
  IPtr<IHandle> FHandle;
  int64_t FEcheance;
  bool FTermine = false;
  uint32_t FCodeSortie = 0;
  bool FDelaiDepasse = false;
  bool FArreteParApplication = false;
};

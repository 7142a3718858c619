/*
 * Installs, removes, lists and drives the maker's services through one IGestionnaireServices
 * shared by the whole process. Installing, removing, listing and changing state pass each name
 * through NomServiceAutorise first, whereas GetInfosServiceNT reads whatever name it is given.
 * States and start modes are the numeric codes of the Windows service manager, although the
 * default manager is systemd. Most operations report failure by their result; ChangerEtatServiceNT
 * throws when the name is refused or a command fails, and returns false when the state is not
 * reached in time.
 */
#include "services/ServiceControlManager.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "core/ExceptionSysteme.h"
#include "core/InfosVersionExecutable.h"
#include "core/VrTickCount.h"
#include "platform/rtl/Format.h"
#include "platform/services/GestionnaireServicesSystemd.h"
#include "platform/thread/Evenement.h"
#include "shell/Type_ParamConfigAdminWindows.h"

namespace {

IPtr<IGestionnaireServices>& GGestionnaire() {
  // Being local to the function, the slot exists by the time of its first use, even during static
  // initialisation. It is returned by reference so that DefinirGestionnaire can replace its
  // content.
  static IPtr<IGestionnaireServices> g;
  return g;
}

std::string Minuscules(std::string A) {
  // The cast to unsigned char is required: passing a negative char, such as a byte of an accented
  // letter, to tolower is undefined.
  for (char& c : A) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return A;
}

// Split like a command line: blanks separate, double quotes group.
std::vector<std::string> Decouper(const std::string& ATexte) {
  std::vector<std::string> r;
  std::string courant;
  // The flag present separates an empty quoted argument from no argument at all: -a "b c" "" gives
  // three entries, the last one empty, while a run of blanks adds none.
  bool guillemets = false, present = false;
  for (char c : ATexte) {
    // Quotes are dropped and may open in the middle of a word: a"b c"d gives the single argument
    // ab cd.
    if (c == '"') {
      guillemets = !guillemets;
      present = true;
    } else if ((c == ' ' || c == '\t') && !guillemets) {
      if (present) r.push_back(courant);
      courant.clear();
      present = false;
    } else {
      courant += c;
      present = true;
    }
  }
  // Adds the last argument, which no blank follows. A quote left open simply runs to the end of
  // the text.
  if (present) r.push_back(courant);
  return r;
}

[[noreturn]] void LeverRefus(const std::string& AIdent) {
  throw Exception(Format(LoadResString(ServiceControlManager_RS_NomServiceRefuse_S), {AIdent}));
}

// AFonction names the failed step with the Windows call that corresponds to it, such as
// OpenService, whichever manager did the work.
[[noreturn]] void LeverSysteme(int32_t ACode, const char* AFonction) {
  throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, static_cast<uint32_t>(ACode), AFonction);
}

}  // namespace

uint32_t CodeRaisonArretServiceNT(TypeRaisonArretServiceNT ARaison) {
  // Indexed by the enumeration's value, so the table must keep the order and the number of its
  // four reasons.
  static constexpr uint32_t Codes[] = {0, 1000, 1001, 1002};
  return Codes[ARaison];
}

std::string TexteEtatServiceNT(uint32_t AEtat) {
  switch (AEtat) {
    case 1: return LoadResString(ServiceControlManager_RS_Arrete);
    case 2: return LoadResString(ServiceControlManager_RS_DemarrageEnCours);
    case 3: return LoadResString(ServiceControlManager_RS_ArretEnCours);
    case 4: return LoadResString(ServiceControlManager_RS_Demarre);
    case 5: return LoadResString(ServiceControlManager_RS_RedemarrageEnCours);
    case 6: return LoadResString(ServiceControlManager_RS_VaEtreSuspendu);
    case 7: return LoadResString(ServiceControlManager_RS_Suspendu);
    // A code outside 1 to 7, including the 0 used for a removed service, gives an empty text.
    default: return {};
  }
}

std::string TexteModeDemarrageServiceNT(uint32_t AMode) {
  switch (AMode) {
    // Windows distinguishes boot (0), system (1) and automatic (2) starts; all three are shown as
    // automatic.
    case 0: case 1: case 2: return LoadResString(ServiceControlManager_RS_Automatique);
    case 3: return LoadResString(ServiceControlManager_RS_Manuel);
    case 4: return LoadResString(ServiceControlManager_RS_Desactive);
    default: return {};
  }
}

IPtr<IGestionnaireServices> TServiceControlManager::Gestionnaire() {
  // The maker's services are the machine's (the update service serves every user): system units,
  // read by any user and started or installed by the elevated copy, on that one manager.
  if (!GGestionnaire()) GGestionnaire() = CreerInterface<IGestionnaireServices, TGestionnaireServicesSystemd>(false);
  return GGestionnaire();
}

void TServiceControlManager::DefinirGestionnaire(const IPtr<IGestionnaireServices>& AGestionnaire) {
  // Passing nil restores the default, since Gestionnaire creates a systemd manager whenever the
  // slot is empty.
  GGestionnaire() = AGestionnaire;
}

bool TServiceControlManager::NomServiceAutorise(const std::string& AIdent) { return EstNomServiceTremalin(AIdent); }

std::string TServiceControlManager::CheminExecutable(const std::string& ALigne) {
  // A quoted program ends at its closing quote: "/opt/a b/x" -svc gives /opt/a b/x. Without a
  // closing quote the result is empty.
  if (!ALigne.empty() && ALigne[0] == '"') {
    size_t fin = ALigne.find('"', 1);
    return fin == std::string::npos ? std::string() : ALigne.substr(1, fin - 1);
  }
  // The search runs on a lower-case copy of the same length, so the position found is valid in the
  // original: C:\a b\x.EXE -svc is cut after position 8 + 4 and keeps its blank and its capitals.
  std::string bas = Minuscules(ALigne);
  size_t exe = bas.rfind(".exe");
  if (exe != std::string::npos) return ALigne.substr(0, exe + 4);
  // Without ".exe" the path ends at the first blank; if there is none, find returns npos and the
  // whole line is kept.
  return ALigne.substr(0, ALigne.find(' '));
}

bool TServiceControlManager::InstallerServiceNT(const std::string& AIdentifiant, const std::string& ATitre,
                                                const std::string& ADescription, const std::string& AExecutable,
                                                const std::string& AParametresLigneDeCommande,
                                                const std::string& ANomCompte, const std::string&,
                                                const std::vector<std::string>& ADependances,
                                                bool AAjouterPrefixeTremalin, bool ADebutDiffere) {
  if (!NomServiceAutorise(AIdentifiant)) return false;
  // A single bad dependency refuses the whole installation before anything is created; an empty
  // list is accepted.
  for (const std::string& d : ADependances)
    if (d.empty() || d.find_first_of("/\r\n") != std::string::npos) return false;
  TDefinitionServiceSysteme d;
  d.Nom = AIdentifiant;
  d.Titre = AAjouterPrefixeTremalin ? PrefixeTitre + ATitre : ATitre;
  d.Description = ADescription;
  // The executable goes in unsplit, so a path with blanks stays one argument. With /opt/x and the
  // parameters -p "a b", the list becomes /opt/x, -p, a b, -svc.
  d.Arguments.push_back(AExecutable);
  for (std::string& a : Decouper(AParametresLigneDeCommande)) d.Arguments.push_back(std::move(a));
  d.Arguments.push_back("-svc");
  d.Dependances = ADependances;
  d.Compte = ANomCompte;
  d.DebutDiffere = ADebutDiffere;
  return Gestionnaire()->Creer(d) == 0;
}

bool TServiceControlManager::DesinstallerServiceNT(const std::string& AIdentService) {
  if (!NomServiceAutorise(AIdentService)) return false;
  return Gestionnaire()->Supprimer(AIdentService) == 0;
}

// Works on a list drawn up before the first removal, so removing services does not disturb the
// loop. AMessage receives one line per service, separated by line breaks, and stays empty when
// none matches.
void TServiceControlManager::DesinstallerServicesTremalin(const std::string& ACritereTitre, std::string& AMessage) {
  static const TResourceString* Lignes[] = {
      &ServiceControlManager_RS_NTServiceEstSupprime, &ServiceControlManager_RS_NTServiceEstArrete,
      &ServiceControlManager_RS_NTServiceDemarre,      &ServiceControlManager_RS_NTServiceSArrete,
      &ServiceControlManager_RS_NTServiceEstDemarre,   &ServiceControlManager_RS_NTServiceReDemarre,
      &ServiceControlManager_RS_NTServiceVaEtreSuspendu, &ServiceControlManager_RS_NTServiceEstSuspendu};
  AMessage.clear();
  for (const TypeInfosServiceNT& s : ListerServicesTremalin(ACritereTitre, "", true)) {
    (void)DesinstallerServiceNT(s.Ident);
    // Nothing signals this event, so the wait lasts its full time and serves as a pause after each
    // removal.
    TEvenement jamais;
    (void)jamais.Attendre(1000);
    // The state indexes Lignes, which has eight entries for 0 to 7; a higher value adds no line.
    if (s.Etat < 8) {
      if (!AMessage.empty()) AMessage += "\r\n";
      AMessage += Format(LoadResString(*Lignes[s.Etat]), {s.Titre});
    }
  }
}

namespace {

// Common body of the three GetInfosServiceNT overloads. AInfos is cleared first, so a failed read
// leaves no details of an earlier service, and a nil manager is reported as ENOTCONN.
bool LireInfosServiceNT(const IPtr<IGestionnaireServices>& AGestionnaire, const std::string& AIdent,
                        TypeInfosServiceNT& AInfos, bool AAvecVersion, int32_t& ACodeEchec) {
  AInfos = {};
  TInfosServiceSysteme infos;
  ACodeEchec = AGestionnaire ? AGestionnaire->Lire(AIdent, infos) : ENOTCONN;
  if (ACodeEchec != 0) return false;
  AInfos.Ident = AIdent;
  AInfos.ModeDemarrage = infos.ModeDemarrage;
  AInfos.Executable = infos.LigneDeCommande;
  AInfos.Titre = infos.Titre;
  AInfos.Description = infos.Description;
  AInfos.Etat = infos.Etat.Etat;
  if (AAvecVersion) {
    // Executable holds the full command line, so the program's path has to be cut out before its
    // version can be read.
    std::string exe = TServiceControlManager::CheminExecutable(AInfos.Executable);
    std::error_code ec;
    // The error_code form keeps an unreadable path from throwing; the version then just stays
    // empty.
    if (!exe.empty() && std::filesystem::is_regular_file(exe, ec)) AInfos.Version = VersionFichier(exe);
  }
  return true;
}

}  // namespace

bool TServiceControlManager::GetInfosServiceNT(const std::string& AIdent, TypeInfosServiceNT& AInfos) {
  int32_t code = 0;
  return LireInfosServiceNT(Gestionnaire(), AIdent, AInfos, true, code);
}

bool TServiceControlManager::GetInfosServiceNT(const std::string& AIdent, TypeInfosServiceNT& AInfos, int32_t& ACodeEchec) {
  return LireInfosServiceNT(Gestionnaire(), AIdent, AInfos, true, ACodeEchec);
}

// Lets the caller reuse one manager over many services and skip opening each executable when the
// version is not needed. The failure code is dropped.
bool TServiceControlManager::GetInfosServiceNT(const IPtr<IGestionnaireServices>& AGestionnaire,
                                               const std::string& AIdent, TypeInfosServiceNT& AInfos,
                                               bool AAvecVersion) {
  int32_t code = 0;
  return LireInfosServiceNT(AGestionnaire, AIdent, AInfos, AAvecVersion, code);
}

std::vector<TypeInfosServiceNT> TServiceControlManager::ListerServicesTremalin(const std::string& ACritereTitre,
                                                                               const std::string& AFichierExe,
                                                                               bool AAvecVersionExe) {
  std::vector<TypeInfosServiceNT> r;
  IPtr<IGestionnaireServices> g = Gestionnaire();
  std::string prefixe = PrefixeTitre;
  for (const std::string& nom : g->Lister()) {
    TypeInfosServiceNT infos;
    if (!NomServiceAutorise(nom) || !GetInfosServiceNT(g, nom, infos, AAvecVersionExe)) continue;
    // A service installed without the prefix in its title is therefore left out, even if its name
    // is allowed.
    if (infos.Titre.compare(0, prefixe.size(), prefixe) != 0) continue;
    // The criterion may appear anywhere in the title or the name, and its case counts, unlike the
    // comparison on the executable below.
    if (!ACritereTitre.empty() && infos.Titre.find(ACritereTitre) == std::string::npos &&
        nom.find(ACritereTitre) == std::string::npos)
      continue;
    if (!AFichierExe.empty()) {
      std::string exe = infos.Executable;
      if (exe.size() >= 2 && exe.front() == '"') exe = CheminExecutable(exe);
      // A match at the start is enough, so giving a folder selects the services whose program lies
      // beneath it, and arguments after an unquoted path do no harm.
      if (Minuscules(exe).rfind(Minuscules(AFichierExe), 0) != 0) continue;
    }
    // Inserts before the first title that is not smaller, which keeps the list sorted without
    // regard to case at every step.
    auto position = std::find_if(r.begin(), r.end(), [&](const TypeInfosServiceNT& A) {
      return Minuscules(A.Titre) >= Minuscules(infos.Titre);
    });
    r.insert(position, std::move(infos));
  }
  return r;
}

// Requests a state and waits for it: 0 removes, 1 stops and 4 starts the service. Any other code
// sends no command and only waits for a transition under way to end. AEtatObtenu holds the last
// state read, whatever the result.
bool TServiceControlManager::ChangerEtatServiceNT(const std::string& AIdentService, uint32_t AEtatDemande,
                                                  const IPtr<IAttente>& AAttente, uint32_t& AEtatObtenu,
                                                  uint32_t& AExitCodeSpecifique) {
  AExitCodeSpecifique = 0;
  if (!NomServiceAutorise(AIdentService)) LeverRefus(AIdentService);
  IPtr<IGestionnaireServices> g = Gestionnaire();
  TEtatServiceSysteme etat;
  auto lire = [&] {
    // A failed read resets the state instead of throwing: after a removal the service can no
    // longer be read, and the default state is what the final comparison then sees.
    if (g->LireEtat(AIdentService, etat) != 0) etat = {};
    AEtatObtenu = etat.Etat;
  };
  // This first read is kept apart from lire because a service that cannot be read at the outset is
  // an error, not a completed removal.
  int32_t code = g->LireEtat(AIdentService, etat);
  if (code != 0) LeverSysteme(code, "OpenService");
  AEtatObtenu = etat.Etat;
  if (AEtatObtenu == AEtatDemande) return true;
  if (AEtatDemande == 0) {
    code = g->Supprimer(AIdentService);
    if (code != 0) LeverSysteme(code, "DeleteService");
  } else if (AEtatDemande == 1) {
    code = g->Arreter(AIdentService);
    // EALREADY is not a failure: the wait below then follows the operation already in progress.
    if (code != 0 && code != EALREADY) LeverSysteme(code, "ControlService");
  } else if (AEtatDemande == 4) {
    code = g->Demarrer(AIdentService);
    if (code != 0 && code != EALREADY) LeverSysteme(code, "StartService");
  }
  AttendreDelai(AAttente, 1000);
  lire();
  // The service's own estimate sets the patience, with 10000 ms when it gives none. It is taken
  // once, so later hints do not change it.
  int64_t attente = etat.WaitHint == 0 ? 10000 : etat.WaitHint;
  int64_t echeance = TickCountMs() + attente;
  uint32_t checkpoint = etat.CheckPoint;
  // The pending states are 2, 3, 5 and 6; the loop ends as soon as a stable one is read, whether
  // or not it is the one requested.
  while (etat.Etat == 2 || etat.Etat == 3 || etat.Etat == 5 || etat.Etat == 6) {
    AttendreDelai(AAttente, 1000);
    lire();
    int64_t maintenant = TickCountMs();
    // A rising checkpoint shows progress and grants the full delay again. With a hint of 30000, a
    // service that advances every 20 seconds is waited for as long as it does so, while a stalled
    // one is given up after about 30 seconds.
    if (etat.CheckPoint > checkpoint) {
      echeance = maintenant + attente;
      checkpoint = etat.CheckPoint;
    } else if (maintenant > echeance) {
      break;
    }
  }
  bool atteint = etat.Etat == AEtatDemande;
  // The service's own exit code is passed on only for a start that failed; in all other cases it
  // stays 0.
  if (!atteint && AEtatDemande == 4) AExitCodeSpecifique = etat.ExitCodeSpecifique;
  return atteint;
}

/*
 * Manages services by writing unit files into systemd's folder and calling its manager over D-Bus.
 * Operations that need the bus go through Borner, which runs them on a detached thread over one
 * shared connection and limits how long the caller waits. Inside, the bus helpers answer negative
 * errno codes as sd-bus does; the operations turn them positive for the interface. Listing reads
 * the folder alone. Built without libsystemd, the class keeps its shape and its operations answer
 * ENOSYS or an empty list.
 */
#include "platform/services/GestionnaireServicesSystemd.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/thread/Evenement.h"

#ifdef SOLVARD_AVEC_SYSTEMD
#include <systemd/sd-bus.h>
#endif

namespace {

constexpr const char* Destination = "org.freedesktop.systemd1";
constexpr const char* CheminGestionnaire = "/org/freedesktop/systemd1";
constexpr const char* InterfaceGestionnaire = "org.freedesktop.systemd1.Manager";

std::string NomUnite(const std::string& ANom) { return ANom + ".service"; }

// Quoted for systemd's command-line syntax: double quotes, with \ " $ % escaped.
std::string ArgumentUnite(const std::string& A) {
  std::string r = "\"";
  for (char c : A) {
    if (c == '\\' || c == '"') r += '\\';
    // systemd expands $ and % in command lines, and doubling them keeps them literal: 5% "x" is
    // written as "5%% \"x\"".
    if (c == '$') {
      r += "$$";
      continue;
    }
    if (c == '%') {
      r += "%%";
      continue;
    }
    r += c;
  }
  return r + "\"";
}

// A unit file holds one setting per line, so a line break inside a value would start another
// setting.
bool SansSautDeLigne(const std::string& A) { return A.find_first_of("\r\n") == std::string::npos; }

}  // namespace

// Answers an empty text when a field contains a line break or there is no program to run; Creer
// turns that into EINVAL.
std::string TGestionnaireServicesSystemd::TexteUnite(const TDefinitionServiceSysteme& D) {
  std::vector<const std::string*> champs{&D.Nom, &D.Titre, &D.Description, &D.Compte};
  for (auto& a : D.Arguments) champs.push_back(&a);
  for (auto& a : D.Dependances) champs.push_back(&a);
  for (auto* c : champs)
    if (!SansSautDeLigne(*c)) return {};
  if (D.Arguments.empty()) return {};
  std::ostringstream u;
  u << "[Unit]\nDescription=" << D.Titre << "\n";
  // systemd ignores keys starting with X-, so the description can be kept here for LireSur to read
  // back.
  if (!D.Description.empty()) u << "X-Solvard-Description=" << D.Description << "\n";
  // Requires= pulls the dependency in but sets no order; After= makes this unit wait for it.
  for (auto& d : D.Dependances) u << "Requires=" << NomUnite(d) << "\nAfter=" << NomUnite(d) << "\n";
  u << "\n[Service]\nType=simple\nExecStart=";
  for (size_t i = 0; i < D.Arguments.size(); ++i) u << (i ? " " : "") << ArgumentUnite(D.Arguments[i]);
  u << "\n";
  if (!D.Compte.empty()) u << "User=" << D.Compte << "\n";
  // Restarts after failures, as the maker's services ask.
  u << "Restart=on-failure\nRestartSec=60\n";
  u << "\n[Install]\nWantedBy=" << (D.Compte.empty() ? "default.target" : "multi-user.target") << "\n";
  return u.str();
}

#ifdef SOLVARD_AVEC_SYSTEMD

// The bus, used by one operation at a time: the operation that holds it marks it busy.
struct TGestionnaireServicesSystemd::TBus {
  sd_bus* Bus = nullptr;
  std::atomic<bool> Occupe{false};
  // Runs when the last shared owner lets go, be it the manager or a detached thread still waiting
  // for an answer.
  ~TBus() {
    if (Bus) sd_bus_flush_close_unref(Bus);
  }
};

namespace {

int OuvrirBus(bool AUtilisateur, sd_bus** ABus) {
  int r = AUtilisateur ? sd_bus_open_user(ABus) : sd_bus_open_system(ABus);
  // A call left without an answer ends there too, not after libsystemd's 25 s.
  if (r >= 0) sd_bus_set_method_call_timeout(*ABus, static_cast<uint64_t>(TGestionnaireServicesSystemd::DelaiReponseMs) * 1000);
  return r;
}

// Calls one method of the systemd manager. ATypes is the D-Bus signature of the arguments that
// follow, or null for none; an array such as "as" takes its element count first. The caller passes
// AReponse as null and releases the reply.
int Appeler(sd_bus* ABus, const char* AMethode, sd_bus_message** AReponse, const char* ATypes, ...) {
  sd_bus_error erreur{};
  sd_bus_message* m = nullptr;
  int r = sd_bus_message_new_method_call(ABus, &m, Destination, CheminGestionnaire, InterfaceGestionnaire, AMethode);
  if (r >= 0 && ATypes) {
    va_list ap;
    va_start(ap, ATypes);
    r = sd_bus_message_appendv(m, ATypes, ap);
    va_end(ap);
  }
  if (r >= 0) r = sd_bus_call(ABus, m, 0, &erreur, AReponse);
  // Gives callers a plain "no such unit", whatever errno sd-bus derives from this error name.
  if (r < 0 && sd_bus_error_has_name(&erreur, "org.freedesktop.systemd1.NoSuchUnit")) r = -ENOENT;
  sd_bus_error_free(&erreur);
  sd_bus_message_unref(m);
  return r;
}

// On failure AValeur keeps its content, which lets LireSur ignore errors on optional fields.
int ProprieteTexte(sd_bus* ABus, const std::string& AChemin, const char* AInterface, const char* ANom, std::string& AValeur) {
  sd_bus_error erreur{};
  char* v = nullptr;
  int r = sd_bus_get_property_string(ABus, Destination, AChemin.c_str(), AInterface, ANom, &erreur, &v);
  sd_bus_error_free(&erreur);
  if (r >= 0 && v) AValeur = v;
  // sd-bus hands over an allocated copy, which must be freed here; free accepts null.
  std::free(v);
  return r;
}

// Finds the D-Bus object path of a unit, first among the loaded ones. Answers -ENOENT for a unit
// that systemd does not know.
int CheminUnite(sd_bus* ABus, const std::string& ANom, std::string& AChemin) {
  sd_bus_message* rep = nullptr;
  int r = Appeler(ABus, "GetUnit", &rep, "s", NomUnite(ANom).c_str());
  if (r == -ETIMEDOUT) return r;  // no answer: loading would wait as long again
  if (r < 0) {
    // Not loaded: loading gives a path whose LoadState tells whether the unit exists.
    r = Appeler(ABus, "LoadUnit", &rep, "s", NomUnite(ANom).c_str());
    if (r < 0) return r;
  }
  const char* chemin = nullptr;
  r = sd_bus_message_read(rep, "o", &chemin);
  // The text read belongs to the message, so it is copied before the message is released.
  if (r >= 0) AChemin = chemin;
  sd_bus_message_unref(rep);
  if (r < 0) return r;
  std::string charge;
  // LoadUnit succeeds even for a name with no unit file, so only this state reveals that the unit
  // is missing. If the property cannot be read, the path is accepted.
  if (ProprieteTexte(ABus, AChemin, "org.freedesktop.systemd1.Unit", "LoadState", charge) >= 0 && charge == "not-found")
    return -ENOENT;
  return 0;
}

}  // namespace

// Runs AOperation on its own thread and waits for it up to DelaiReponseMs. AResultat is written
// only if the operation ends in time; after a timeout it stays as it was, and the thread goes on
// until its calls return.
template <class R>
int32_t TGestionnaireServicesSystemd::Borner(R& AResultat, std::function<int32_t(sd_bus*, R&)> AOperation) {
  if (!FBus->Bus) return ENOTCONN;
  bool libre = false;
  // The connection must not be used by two threads at once. A second caller is not queued but
  // refused immediately, whether the first is still waiting or has given up.
  if (!FBus->Occupe.compare_exchange_strong(libre, true)) return ETIMEDOUT;  // an earlier call still waits for its answer
  struct TAppel {
    TEvenement Fin;
    R Resultat;
    int32_t Code = ETIMEDOUT;
  };
  // Shared by caller and thread, so it outlives whichever finishes first.
  auto appel = std::make_shared<TAppel>();
  // Starts from the caller's value, so an operation that fails before filling it hands the same
  // value back.
  appel->Resultat = AResultat;
  // The operation and what it fills belong to its thread: a caller that stopped waiting has gone.
  std::thread([bus = FBus, appel, operation = std::move(AOperation)] {
    const int32_t code = operation(bus->Bus, appel->Resultat);
    appel->Code = code;
    // Freed before the signal, so a caller woken by it can start its next operation without
    // finding the bus busy.
    bus->Occupe = false;
    appel->Fin.Signaler();
  }).detach();
  // The limit covers the whole operation, while each bus call inside has the same limit for
  // itself. An operation of several slow calls can therefore outlast the wait and still take
  // effect after ETIMEDOUT was answered.
  if (!appel->Fin.Attendre(DelaiReponseMs)) return ETIMEDOUT;
  AResultat = appel->Resultat;
  return appel->Code;
}

TGestionnaireServicesSystemd::TGestionnaireServicesSystemd(bool AUtilisateur)
    : FBus(std::make_shared<TBus>()), FUtilisateur(AUtilisateur) {
  // The result is not kept: if opening fails the bus stays null, and the operations that need it
  // answer ENOTCONN.
  OuvrirBus(AUtilisateur, &FBus->Bus);
  if (AUtilisateur) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // XDG_CONFIG_HOME counts only as an absolute path. Otherwise a HOME of /home/u gives
    // /home/u/.config/systemd/user.
    std::string base = config && *config == '/' ? config : std::string(home ? home : "") + "/.config";
    FDossierUnites = base + "/systemd/user";
  } else {
    FDossierUnites = "/etc/systemd/system";
  }
}

TGestionnaireServicesSystemd::~TGestionnaireServicesSystemd() = default;

bool TGestionnaireServicesSystemd::Disponible(bool AUtilisateur, std::string& ARaison) {
  sd_bus* bus = nullptr;
  int r = OuvrirBus(AUtilisateur, &bus);
  if (r >= 0) {
    sd_bus_message* rep = nullptr;
    // Opening a bus does not prove that systemd answers on it, so a harmless query about one unit
    // is sent as well.
    r = Appeler(bus, "ListUnitsByNames", &rep, "as", 1, "default.target");
    sd_bus_message_unref(rep);
  }
  if (bus) sd_bus_flush_close_unref(bus);
  if (r < 0) ARaison = std::string(AUtilisateur ? "no user service manager: " : "no system service manager: ") + std::strerror(-r);
  return r >= 0;
}

namespace {

int32_t LireEtatSur(sd_bus* ABus, const std::string& ANom, TEtatServiceSysteme& AEtat) {
  std::string chemin;
  int r = CheminUnite(ABus, ANom, chemin);
  if (r < 0) return -r;
  std::string actif;
  r = ProprieteTexte(ABus, chemin, "org.freedesktop.systemd1.Unit", "ActiveState", actif);
  if (r < 0) return -r;
  // Reset only once the state has been read, so a failure leaves the caller's value alone.
  AEtat = {};
  // States not named here, such as "inactive" and "failed", count as stopped; the exit status read
  // below tells a failure from a normal end.
  if (actif == "active" || actif == "reloading") AEtat.Etat = essDemarre;
  else if (actif == "activating") AEtat.Etat = essDemarrage;
  else if (actif == "deactivating") AEtat.Etat = essArret;
  else AEtat.Etat = essArrete;
  if (AEtat.Etat == essArrete) {
    sd_bus_error erreur{};
    int32_t statut = 0;
    if (sd_bus_get_property_trivial(ABus, Destination, chemin.c_str(), "org.freedesktop.systemd1.Service",
                                    "ExecMainStatus", &erreur, 'i', &statut) >= 0)
      AEtat.ExitCodeSpecifique = static_cast<uint32_t>(statut);
    sd_bus_error_free(&erreur);
  }
  return 0;
}

int32_t LireSur(sd_bus* ABus, const std::string& ANom, TInfosServiceSysteme& AInfos) {
  std::string chemin;
  int r = CheminUnite(ABus, ANom, chemin);
  if (r < 0) return -r;
  AInfos = {};
  AInfos.Nom = ANom;
  // Apart from the path and the state, what cannot be read is left at its default and does not
  // fail the call.
  ProprieteTexte(ABus, chemin, "org.freedesktop.systemd1.Unit", "Description", AInfos.Titre);
  std::string etatFichier;
  // "disabled", "static" and other states count as on demand; only "masked" forbids starting.
  if (ProprieteTexte(ABus, chemin, "org.freedesktop.systemd1.Unit", "UnitFileState", etatFichier) >= 0)
    AInfos.ModeDemarrage = etatFichier == "enabled" ? mdsAutomatique : etatFichier == "masked" ? mdsDesactive : mdsManuel;
  std::string fragment;
  if (ProprieteTexte(ABus, chemin, "org.freedesktop.systemd1.Unit", "FragmentPath", fragment) >= 0) {
    std::ifstream f(fragment);
    std::string ligne;
    while (std::getline(f, ligne)) {
      // 10 and 22 are the lengths of the two prefixes. The command line comes back as written in
      // the file, quotes and doubled signs included, and the last matching line wins.
      if (ligne.rfind("ExecStart=", 0) == 0) AInfos.LigneDeCommande = ligne.substr(10);
      if (ligne.rfind("X-Solvard-Description=", 0) == 0) AInfos.Description = ligne.substr(22);
    }
  }
  return LireEtatSur(ABus, ANom, AInfos.Etat);
}

// systemd answers once the job is queued, not once the service has started or stopped, so 0 means
// accepted and LireEtat shows the progress. "replace" lets the new job supersede a conflicting one
// in the queue.
int32_t ChangerUnite(sd_bus* ABus, const char* AMethode, const std::string& ANom) {
  sd_bus_message* rep = nullptr;
  int r = Appeler(ABus, AMethode, &rep, "ss", NomUnite(ANom).c_str(), "replace");
  sd_bus_message_unref(rep);
  return r < 0 ? -r : 0;
}

}  // namespace

int32_t TGestionnaireServicesSystemd::Creer(const TDefinitionServiceSysteme& D) {
  // Tested before anything touches the disk, so that no unit file is written when systemd cannot
  // be told of it.
  if (!FBus->Bus) return ENOTCONN;
  std::string texte = TexteUnite(D);
  if (texte.empty()) return EINVAL;
  std::string fichier = FDossierUnites + "/" + NomUnite(D.Nom);
  std::error_code ec;
  if (std::filesystem::exists(fichier, ec)) return EEXIST;
  // An error here needs no test of its own: without the folder the file cannot be opened, and EIO
  // follows.
  std::filesystem::create_directories(FDossierUnites, ec);
  {
    // The block closes the file, and so flushes it, before systemd is asked to read it.
    std::ofstream f(fichier);
    f << texte;
    if (!f) return EIO;
  }
  int sans = 0;
  // The unit name is captured by value because the thread may outlive this call and its arguments;
  // the other operations do the same.
  return Borner<int>(sans, [unite = NomUnite(D.Nom)](sd_bus* ABus, int&) -> int32_t {
    sd_bus_message* rep = nullptr;
    int r = Appeler(ABus, "Reload", &rep, nullptr);
    sd_bus_message_unref(rep);
    if (r < 0) return -r;
    // The old reply is released, and a failing call may leave rep as it is, so it must not be
    // released twice.
    rep = nullptr;
    // One unit name, then runtime false, so that enabling survives a reboot, and force true, so
    // that conflicting links are replaced.
    r = Appeler(ABus, "EnableUnitFiles", &rep, "asbb", 1, unite.c_str(), 0, 1);
    sd_bus_message_unref(rep);
    return r < 0 ? -r : 0;
  });
}

int32_t TGestionnaireServicesSystemd::Supprimer(const std::string& ANom) {
  if (!FBus->Bus) return ENOTCONN;
  std::string fichier = FDossierUnites + "/" + NomUnite(ANom);
  std::error_code ec;
  if (!std::filesystem::exists(fichier, ec)) return ENOENT;
  int sans = 0;
  return Borner<int>(sans, [unite = NomUnite(ANom), fichier](sd_bus* ABus, int&) -> int32_t {
    sd_bus_message* rep = nullptr;
    // Comes before the removal, while systemd can still read the file's install section. Its
    // result is ignored, so a failure here does not prevent the deletion.
    Appeler(ABus, "DisableUnitFiles", &rep, "asb", 1, unite.c_str(), 0);
    sd_bus_message_unref(rep);
    std::error_code e;
    std::filesystem::remove(fichier, e);
    rep = nullptr;
    // Makes systemd drop the definition it had loaded from the deleted file.
    int r = Appeler(ABus, "Reload", &rep, nullptr);
    sd_bus_message_unref(rep);
    return r < 0 ? -r : 0;
  });
}

int32_t TGestionnaireServicesSystemd::Lire(const std::string& ANom, TInfosServiceSysteme& AInfos) {
  return Borner<TInfosServiceSysteme>(AInfos, [ANom](sd_bus* ABus, TInfosServiceSysteme& AResultat) {
    return LireSur(ABus, ANom, AResultat);
  });
}

std::vector<std::string> TGestionnaireServicesSystemd::Lister() {
  std::vector<std::string> r;
  std::error_code ec;
  // With the error code, a missing folder gives an empty list instead of an exception. Every unit
  // in the folder is listed, whoever put it there.
  for (auto& e : std::filesystem::directory_iterator(FDossierUnites, ec)) {
    std::string n = e.path().filename().string();
    // 8 is the length of ".service": "a.service" gives "a", and a file named just ".service" is
    // left out.
    if (n.size() > 8 && n.compare(n.size() - 8, 8, ".service") == 0) r.push_back(n.substr(0, n.size() - 8));
  }
  return r;
}

int32_t TGestionnaireServicesSystemd::Demarrer(const std::string& ANom) {
  int sans = 0;
  return Borner<int>(sans, [ANom](sd_bus* ABus, int&) { return ChangerUnite(ABus, "StartUnit", ANom); });
}

int32_t TGestionnaireServicesSystemd::Arreter(const std::string& ANom) {
  int sans = 0;
  return Borner<int>(sans, [ANom](sd_bus* ABus, int&) { return ChangerUnite(ABus, "StopUnit", ANom); });
}

int32_t TGestionnaireServicesSystemd::LireEtat(const std::string& ANom, TEtatServiceSysteme& AEtat) {
  return Borner<TEtatServiceSysteme>(AEtat, [ANom](sd_bus* ABus, TEtatServiceSysteme& AResultat) {
    return LireEtatSur(ABus, ANom, AResultat);
  });
}

#else

// Completes the nested type so that the class builds the same way without libsystemd. Disponible
// gives callers the reason.
struct TGestionnaireServicesSystemd::TBus {};
TGestionnaireServicesSystemd::TGestionnaireServicesSystemd(bool AUtilisateur) : FUtilisateur(AUtilisateur) {}
TGestionnaireServicesSystemd::~TGestionnaireServicesSystemd() = default;
bool TGestionnaireServicesSystemd::Disponible(bool, std::string& ARaison) {
  ARaison = "built without libsystemd";
  return false;
}
int32_t TGestionnaireServicesSystemd::Creer(const TDefinitionServiceSysteme&) { return ENOSYS; }
int32_t TGestionnaireServicesSystemd::Supprimer(const std::string&) { return ENOSYS; }
int32_t TGestionnaireServicesSystemd::Lire(const std::string&, TInfosServiceSysteme&) { return ENOSYS; }
std::vector<std::string> TGestionnaireServicesSystemd::Lister() { return {}; }
int32_t TGestionnaireServicesSystemd::Demarrer(const std::string&) { return ENOSYS; }
int32_t TGestionnaireServicesSystemd::Arreter(const std::string&) { return ENOSYS; }
int32_t TGestionnaireServicesSystemd::LireEtat(const std::string&, TEtatServiceSysteme&) { return ENOSYS; }

#endif

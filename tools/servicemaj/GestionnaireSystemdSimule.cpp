// A stand-in for systemd's service manager on a bus of the test's own: it starts that bus (a
// dbus-daemon listening at ADRESSE, "unix:path=..."), then answers the manager's calls the program
// makes on the maker's services, over units named on the command line, each stopped until started.
// Every call is written, one line each, to the journal file; the file named second is made once the
// manager answers. It ends with the process that started it, and the bus with it. With
// --sans-reponse the manager writes the calls down and answers none of them (a manager that hangs).
// With --tous-utilisateurs the bus takes every user's connections, as the system bus does (a
// session bus takes its owner's only).
//   systemdsimule [--sans-reponse] [--tous-utilisateurs] JOURNAL PRET ADRESSE NOM "Titre" [NOM "Titre"]...
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr const char* Prefixe = "/org/freedesktop/systemd1/unit";

struct TUnite {
  std::string Titre;
  std::string Etat = "inactive";
};

std::map<std::string, TUnite> GUnites;  // by unit name ("x.service")
std::string GJournal;
bool GSansReponse = false;
bool GTousUtilisateurs = false;

void Noter(const std::string& ALigne) {
  std::ofstream f(GJournal, std::ios::app);
  f << ALigne << "\n";
}

std::string Chemin(const std::string& AUnite) {
  char* p = nullptr;
  if (sd_bus_path_encode(Prefixe, AUnite.c_str(), &p) < 0) return {};
  std::string r = p;
  std::free(p);
  return r;
}

int Inconnue(sd_bus_error* AErreur, const char* AUnite) {
  return sd_bus_error_setf(AErreur, "org.freedesktop.systemd1.NoSuchUnit", "Unit %s not found.", AUnite);
}

int ObtenirUnite(sd_bus_message* m, void*, sd_bus_error* e) {
  const char* nom = nullptr;
  if (int r = sd_bus_message_read(m, "s", &nom); r < 0) return r;
  Noter(std::string(sd_bus_message_get_member(m)) + " " + nom);
  if (GSansReponse) return 1;  // the caller waits
  if (!GUnites.count(nom)) return Inconnue(e, nom);
  return sd_bus_reply_method_return(m, "o", Chemin(nom).c_str());
}

int ChangerUnite(sd_bus_message* m, void*, sd_bus_error* e) {
  const char* nom = nullptr;
  const char* mode = nullptr;
  if (int r = sd_bus_message_read(m, "ss", &nom, &mode); r < 0) return r;
  const std::string membre = sd_bus_message_get_member(m);
  Noter(membre + " " + nom);
  if (GSansReponse) return 1;
  auto it = GUnites.find(nom);
  if (it == GUnites.end()) return Inconnue(e, nom);
  it->second.Etat = membre == "StartUnit" ? "active" : "inactive";
  return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/1");
}

int Rien(sd_bus_message* m, void*, sd_bus_error*) {
  Noter(sd_bus_message_get_member(m));
  return sd_bus_reply_method_return(m, "");
}

int ListerParNoms(sd_bus_message* m, void*, sd_bus_error*) {
  sd_bus_message* rep = nullptr;
  int r = sd_bus_message_new_method_return(m, &rep);
  if (r >= 0) r = sd_bus_message_open_container(rep, 'a', "(ssssssouso)");
  if (r >= 0) r = sd_bus_message_close_container(rep);
  if (r >= 0) r = sd_bus_send(nullptr, rep, nullptr);
  sd_bus_message_unref(rep);
  return r;
}

int Trouver(sd_bus*, const char* APath, const char*, void*, void** AObjet, sd_bus_error*) {
  char* nom = nullptr;
  if (sd_bus_path_decode(APath, Prefixe, &nom) <= 0) return 0;
  auto it = GUnites.find(nom);
  std::free(nom);
  if (it == GUnites.end()) return 0;
  *AObjet = &*it;
  return 1;
}

int Propriete(sd_bus*, const char*, const char*, const char* AProp, sd_bus_message* ARep, void* AObjet, sd_bus_error*) {
  auto& [nom, u] = *static_cast<std::pair<const std::string, TUnite>*>(AObjet);
  const std::string p = AProp;
  if (p == "ExecMainStatus") return sd_bus_message_append(ARep, "i", 0);
  const std::string v = p == "LoadState" ? "loaded" : p == "ActiveState" ? u.Etat : p == "Description" ? u.Titre
                        : p == "UnitFileState" ? "enabled" : "";
  return sd_bus_message_append(ARep, "s", v.c_str());
}

const sd_bus_vtable GGestionnaire[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetUnit", "s", "o", ObtenirUnite, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("LoadUnit", "s", "o", ObtenirUnite, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("StartUnit", "ss", "o", ChangerUnite, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("StopUnit", "ss", "o", ChangerUnite, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Reload", "", "", Rien, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ListUnitsByNames", "as", "a(ssssssouso)", ListerParNoms, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

const sd_bus_vtable GUnite[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("LoadState", "s", Propriete, 0, 0),
    SD_BUS_PROPERTY("ActiveState", "s", Propriete, 0, 0),
    SD_BUS_PROPERTY("Description", "s", Propriete, 0, 0),
    SD_BUS_PROPERTY("UnitFileState", "s", Propriete, 0, 0),
    SD_BUS_PROPERTY("FragmentPath", "s", Propriete, 0, 0),
    SD_BUS_VTABLE_END};

const sd_bus_vtable GService[] = {SD_BUS_VTABLE_START(0), SD_BUS_PROPERTY("ExecMainStatus", "i", Propriete, 0, 0),
                                  SD_BUS_VTABLE_END};

}  // namespace

// A failure, on the error output and in the journal (the test shows the journal).
void Echec(const std::string& ATexte) {
  std::fprintf(stderr, "systemdsimule: %s\n", ATexte.c_str());
  if (!GJournal.empty()) Noter("systemdsimule: " + ATexte);
}

// The bus, a child that ends with this process; false when it does not listen within 30 s.
// The daemon's socket file shows before the daemon listens on it (it binds, then listens): a
// connection in between is refused. The daemon writes its address once it listens, and that line
// is what is waited for.
bool DemarrerBus(const std::string& AAdresse) {
  if (AAdresse.rfind("unix:path=", 0) != 0) return false;
  // The session bus's rules, and every user allowed to connect.
  const std::string configuration = GJournal + ".dbus.conf";
  if (GTousUtilisateurs) {
    std::ofstream c(configuration);
    c << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig><listen>" << AAdresse << "</listen><auth>EXTERNAL</auth>"
         "<policy context=\"default\"><allow user=\"*\"/><allow send_destination=\"*\" eavesdrop=\"true\"/>"
         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    if (!c) return false;
  }
  const std::string genre = GTousUtilisateurs ? "--config-file=" + configuration : std::string("--session");
  int tube[2];
  if (::pipe2(tube, O_CLOEXEC) != 0) return false;
  const std::string option = "--address=" + AAdresse;
  const std::string adresse = "--print-address=" + std::to_string(tube[1]);
  const pid_t fils = ::fork();
  if (fils < 0) {
    ::close(tube[0]);
    ::close(tube[1]);
    return false;
  }
  if (fils == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::fcntl(tube[1], F_SETFD, 0);  // kept across exec for the daemon's address line
    ::execlp("dbus-daemon", "dbus-daemon", genre.c_str(), "--nofork", option.c_str(), adresse.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(tube[1]);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool lue = false;
  while (!lue) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now()).count();
    pollfd p{tube[0], POLLIN, 0};
    const int pret = reste > 0 ? ::poll(&p, 1, static_cast<int>(reste)) : 0;
    if (pret < 0 && errno == EINTR) continue;
    if (pret == 0) {
      Echec("dbus-daemon did not listen within 30 s");
      break;
    }
    char c = 0;
    const ssize_t n = ::read(tube[0], &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int statut = 0;
      ::waitpid(fils, &statut, 0);
      Echec("dbus-daemon ended before it listened, status " + std::to_string(statut));
      break;
    }
    lue = c == '\n';
  }
  ::close(tube[0]);
  return lue && ::setenv("DBUS_SESSION_BUS_ADDRESS", AAdresse.c_str(), 1) == 0;
}

int main(int argc, char** argv) {
  for (; argc > 1 && std::strncmp(argv[1], "--", 2) == 0; --argc, ++argv) {
    if (std::strcmp(argv[1], "--sans-reponse") == 0)
      GSansReponse = true;
    else if (std::strcmp(argv[1], "--tous-utilisateurs") == 0)
      GTousUtilisateurs = true;
    else
      break;
  }
  if (argc < 4 || (argc - 4) % 2 != 0) {
    std::fprintf(stderr, "usage: systemdsimule [--sans-reponse] [--tous-utilisateurs] JOURNAL PRET ADRESSE [NOM TITRE]...\n");
    return 2;
  }
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  GJournal = argv[1];
  for (int i = 4; i + 1 < argc; i += 2) GUnites[std::string(argv[i]) + ".service"].Titre = argv[i + 1];
  if (!DemarrerBus(argv[3])) {
    Echec(std::string("no bus at ") + argv[3]);
    return 1;
  }
  sd_bus* bus = nullptr;
  const char* etape = "sd_bus_open_user";
  int r = sd_bus_open_user(&bus);
  if (r >= 0) r = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager",
                                           GGestionnaire, nullptr);
  if (r >= 0) r = sd_bus_add_fallback_vtable(bus, nullptr, Prefixe, "org.freedesktop.systemd1.Unit", GUnite, Trouver, nullptr);
  if (r >= 0) r = sd_bus_add_fallback_vtable(bus, nullptr, Prefixe, "org.freedesktop.systemd1.Service", GService, Trouver, nullptr);
  if (r >= 0) {
    etape = "sd_bus_request_name";
    r = sd_bus_request_name(bus, "org.freedesktop.systemd1", 0);
  }
  if (r < 0) {
    Echec(std::string(etape) + ": " + std::strerror(-r));
    return 1;
  }
  std::ofstream(argv[2]) << "pret\n";
  for (;;) {
    r = sd_bus_process(bus, nullptr);
    if (r < 0) break;
    if (r > 0) continue;
    if (sd_bus_wait(bus, UINT64_MAX) < 0) break;
  }
  sd_bus_flush_close_unref(bus);
  return 0;
}

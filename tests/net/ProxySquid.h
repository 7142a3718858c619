#pragma once
// Squid started by a test on a free loopback port, with its own configuration, log and runtime
// folders under a temporary folder, asking Basic credentials checked by its basic_ncsa_auth helper
// against a password file the test writes. Stopped (and its folder removed) by the destructor.

#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsquid {

inline uint16_t PortLibre() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
  ::close(s);
  return ntohs(a.sin_port);
}

inline bool Accepte(uint16_t APort) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(APort);
  bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

inline int Lancer(const std::vector<std::string>& AArguments, pid_t* APid = nullptr) {
  std::vector<char*> argv;
  for (const auto& a : AArguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  if (APid) {
    *APid = pid;
    return 0;
  }
  int statut = 0;
  ::waitpid(pid, &statut, 0);
  return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}

class TProxySquid {
 public:
  static constexpr const char* Programme = "/usr/sbin/squid";
  static constexpr const char* Aide = "/usr/lib/squid/basic_ncsa_auth";

  static bool Disponible() { return ::access(Programme, X_OK) == 0 && ::access(Aide, X_OK) == 0; }

  // An empty identifier: no authentication (the proxy still listens on loopback only).
  TProxySquid(const std::string& AIdentifiant, const std::string& AMotDePasse) {
    const bool avecAuth = !AIdentifiant.empty();
    char modele[] = "/tmp/solvard-squid-XXXXXX";
    FDossier = ::mkdtemp(modele) ? modele : "";
    if (FDossier.empty()) return;
    // Squid started by root works as its own user, which must reach its folder.
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    std::string utilisateur;
    if (uid == 0) {
      passwd* p = ::getpwnam("proxy");
      if (!p) return;
      uid = p->pw_uid;
      gid = p->pw_gid;
      utilisateur = "proxy";
    }
    ::chmod(FDossier.c_str(), 0700);
    (void)!::chown(FDossier.c_str(), uid, gid);
    // The password file, in the helper's MD5 form.
    if (avecAuth && Lancer({"/usr/bin/htpasswd", "-bcm", FDossier + "/htpasswd", AIdentifiant, AMotDePasse}) != 0) return;
    (void)!::chown((FDossier + "/htpasswd").c_str(), uid, gid);
    // The port is chosen free but may be taken by another test before Squid binds it: Squid then
    // ends, and another port is tried. Ready once Squid itself says it accepts on the port, not only
    // when something answers there.
    for (int essai = 0; essai < 5 && !FPret; ++essai) {
      if (FPid > 0) {
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
        FPid = -1;
      }
      std::filesystem::remove(FDossier + "/cache.log");
      FPort = PortLibre();
      std::ofstream c(FDossier + "/squid.conf");
      c << "http_port 127.0.0.1:" << FPort << "\n"
        << "pid_filename " << FDossier << "/squid.pid\n"
        << "cache_log " << FDossier << "/cache.log\n"
        << "access_log " << FDossier << "/access.log\n"
        << "coredump_dir " << FDossier << "\n"
        << "cache deny all\ncache_mem 4 MB\nshutdown_lifetime 0 seconds\npinger_enable off\n"
        << "netdb_filename none\nvisible_hostname localhost\nhosts_file /etc/hosts\n"
        << "dns_nameservers 127.0.0.1\n"
        << (utilisateur.empty() ? "" : "cache_effective_user " + utilisateur + "\n")
        << (avecAuth ? "auth_param basic program " + std::string(Aide) + " " + FDossier + "/htpasswd\n"
                       "auth_param basic children 2 startup=1 idle=1\n"
                       "auth_param basic realm solvard-test\n"
                       "acl authentifies proxy_auth REQUIRED\n"
                       "http_access allow authentifies\nhttp_access deny all\n"
                     : "acl boucle src 127.0.0.1/32\nhttp_access allow boucle\nhttp_access deny all\n");
      c.close();
      (void)!::chown((FDossier + "/squid.conf").c_str(), uid, gid);
      // A service name of its own: Squid names its shared-memory segments after it, and the tests
      // beside this one run their own Squid at the same time.
      const std::string service = "solvardtest" + FDossier.substr(FDossier.size() - 6);
      if (Lancer({Programme, "-N", "-n", service, "-f", FDossier + "/squid.conf"}, &FPid) != 0) return;
      for (int i = 0; i < 200; ++i) {
        if (::waitpid(FPid, nullptr, WNOHANG) == FPid) {
          FPid = -1;
          break;
        }
        if (Journal().find("Accepting HTTP Socket connections") != std::string::npos && Accepte(FPort)) {
          FPret = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
  }

  ~TProxySquid() {
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      for (int i = 0; i < 100; ++i) {
        if (::waitpid(FPid, nullptr, WNOHANG) == FPid) {
          FPid = -1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (FPid > 0) {
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
      }
    }
    if (!FDossier.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(FDossier, ec);
    }
  }

  bool Pret() const { return FPret; }
  std::string Adresse() const { return "127.0.0.1:" + std::to_string(FPort); }
  std::string Journal() const {
    std::ifstream f(FDossier + "/cache.log");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The requests it relayed (its access log, written as each request ends).
  std::string Acces() const {
    std::ifstream f(FDossier + "/access.log");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

 private:
  std::string FDossier;
  uint16_t FPort = 0;
  pid_t FPid = -1;
  bool FPret = false;
};

}  // namespace testsquid

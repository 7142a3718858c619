// WPAD by DHCP against a real bus daemon started by the test, on which a stand-in for
// NetworkManager answers the three properties the discovery reads: the active connections, each
// one's DHCP configuration and that configuration's options.

#include "net/WpadDhcp.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "net/ThreadConfigClientsHttp.h"
#include "net/TraitementAutoProxy.h"
#include "core/AttenteBloquante.h"
#include "platform/fs/DossiersSysteme.h"

extern char** environ;

namespace {

constexpr const char* Introspection = R"(<node>
  <interface name="org.freedesktop.NetworkManager"><property name="ActiveConnections" type="ao" access="read"/></interface>
  <interface name="org.freedesktop.NetworkManager.Connection.Active"><property name="Dhcp4Config" type="o" access="read"/></interface>
  <interface name="org.freedesktop.NetworkManager.DHCP4Config"><property name="Options" type="a{sv}" access="read"/></interface>
</node>)";

// A bus daemon of its own, stopped by the destructor.
class TBusDeTest {
 public:
  // Starts the daemon with its standard output on a pipe and blocks until it has printed its
  // address there. If it cannot start, the address stays empty, which a test can assert on.
  TBusDeTest() {
    int tube[2];
    EXPECT_EQ(::pipe(tube), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], 1);
    posix_spawn_file_actions_addclose(&actions, tube[0]);
    // The argv pointers point into these strings, so the vector must stay unchanged until the
    // spawn. With --nofork the spawned process is the daemon itself, so FPid is the one to stop.
    std::vector<std::string> args = {"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(::posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(tube[1]);
    // The parent's own write end has to be closed before this loop; otherwise a daemon that died
    // without printing would never give an end of file and the read would hang.
    char c;
    while (::read(tube[0], &c, 1) == 1 && c != '\n') FAdresse += c;
    ::close(tube[0]);
  }
  ~TBusDeTest() {
    // FPid starts at -1, and kill with -1 would signal every process the user may signal.
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      ::waitpid(FPid, nullptr, 0);
    }
  }
  const std::string& Adresse() const { return FAdresse; }

 private:
  pid_t FPid = -1;
  std::string FAdresse;
};

// The stand-in: one active connection per entry of AWpad; "-" is a connection without DHCP, ""
// a DHCP configuration without the option. Served on its own thread and main context.
class TNetworkManagerFactice {
 public:
  // Returns only once the service thread has registered its objects and asked for the bus name, so
  // a test can query the bus at once.
  TNetworkManagerFactice(const std::string& ABus, std::vector<std::string> AWpad) : FWpad(std::move(AWpad)) {
    FContexte = g_main_context_new();
    FBoucle = g_main_loop_new(FContexte, FALSE);
    FThread = std::thread([this, ABus] {
      // GDBus delivers the calls for an object on the context that was the thread default when it
      // was registered, so this must come before the registrations.
      g_main_context_push_thread_default(FContexte);
      GError* e = nullptr;
      // The message bus flag makes GDBus do the initial Hello exchange that a bus daemon requires
      // of its clients.
      FConnexion = g_dbus_connection_new_for_address_sync(
          ABus.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, &e);
      g_clear_error(&e);
      GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(Introspection, nullptr);
      static const GDBusInterfaceVTable vtable = {nullptr, &TNetworkManagerFactice::Propriete, nullptr, {}};
      auto enregistrer = [&](const std::string& AChemin, int AInterface) {
        g_dbus_connection_register_object(FConnexion, AChemin.c_str(), info->interfaces[AInterface], &vtable, this,
                                          nullptr, nullptr);
      };
      enregistrer("/org/freedesktop/NetworkManager", 0);
      // The number that ends each path is the index into FWpad, which Propriete reads back. A "-"
      // entry gets a DHCP object too, but its connection does not point to it.
      for (size_t i = 0; i < FWpad.size(); ++i) {
        enregistrer("/org/freedesktop/NetworkManager/ActiveConnection/" + std::to_string(i), 1);
        enregistrer("/org/freedesktop/NetworkManager/DHCP4Config/" + std::to_string(i), 2);
      }
      g_dbus_node_info_unref(info);
      // The name is requested after the objects are registered, so a client that finds the name
      // also finds the properties.
      GVariant* r = g_dbus_connection_call_sync(FConnexion, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", "org.freedesktop.NetworkManager", 4u), nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (r) g_variant_unref(r);
      {
        // The flag changes under the mutex so that the constructor cannot miss the wake-up between
        // its test and its wait. Requests that arrive before the loop runs wait in the context.
        std::lock_guard<std::mutex> l(FVerrou);
        FPret = true;
      }
      FCondition.notify_all();
      g_main_loop_run(FBoucle);
      g_object_unref(FConnexion);
      g_main_context_pop_thread_default(FContexte);
    });
    std::unique_lock<std::mutex> l(FVerrou);
    FCondition.wait(l, [this] { return FPret; });
  }
  ~TNetworkManagerFactice() {
    // The quit is queued on the context rather than called from here: called directly before
    // g_main_loop_run had begun, it would be lost and the join would never return.
    g_main_context_invoke(FContexte, [](gpointer b) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(b));
      return G_SOURCE_REMOVE;
    }, FBoucle);
    // The thread still uses the loop and the context until it ends, so they are released after the
    // join.
    FThread.join();
    g_main_loop_unref(FBoucle);
    g_main_context_unref(FContexte);
  }

 private:
  // Answers property reads on the service thread. It takes no lock because FWpad is not modified
  // after the constructor has started the thread.
  static GVariant* Propriete(GDBusConnection*, const gchar*, const gchar* AChemin, const gchar*, const gchar* ANom,
                             GError**, gpointer ASoi) {
    auto& soi = *static_cast<TNetworkManagerFactice*>(ASoi);
    std::string chemin = AChemin, nom = ANom;
    size_t n = chemin.rfind('/') + 1;
    // Handled before the index is parsed, since this object's path ends in "NetworkManager" and
    // std::stoul would throw on it.
    if (nom == "ActiveConnections") {
      GVariantBuilder b;
      g_variant_builder_init(&b, G_VARIANT_TYPE("ao"));
      for (size_t i = 0; i < soi.FWpad.size(); ++i)
        g_variant_builder_add(&b, "o", ("/org/freedesktop/NetworkManager/ActiveConnection/" + std::to_string(i)).c_str());
      return g_variant_builder_end(&b);
    }
    size_t i = std::stoul(chemin.substr(n));
    // The path "/" is how D-Bus services commonly say that there is no object, here a connection
    // without DHCP.
    if (nom == "Dhcp4Config")
      return g_variant_new_object_path(
          soi.FWpad[i] == "-" ? "/" : ("/org/freedesktop/NetworkManager/DHCP4Config/" + std::to_string(i)).c_str());
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
    // Present for each configuration, so an empty entry gives options that merely lack wpad, not
    // an empty dictionary.
    g_variant_builder_add(&b, "{sv}", "ip_address", g_variant_new_string("192.0.2.10"));
    if (!soi.FWpad[i].empty()) g_variant_builder_add(&b, "{sv}", "wpad", g_variant_new_string(soi.FWpad[i].c_str()));
    return g_variant_builder_end(&b);
  }

  std::vector<std::string> FWpad;
  GMainContext* FContexte = nullptr;
  GMainLoop* FBoucle = nullptr;
  GDBusConnection* FConnexion = nullptr;
  std::thread FThread;
  // Guards FPret only.
  std::mutex FVerrou;
  std::condition_variable FCondition;
  bool FPret = false;
};

}  // namespace

TEST(WpadDhcp, TheFirstActiveConnectionWhoseDhcpServerGaveAnAddressWins) {
  TBusDeTest bus;
  ASSERT_FALSE(bus.Adresse().empty());
  // The first three entries must each be passed over: no DHCP, no option, then a scheme that is
  // not a web one. The fifth is valid but comes after the winner.
  TNetworkManagerFactice nm(bus.Adresse(), {"-", "", "ftp://wpad.example.test/wpad.dat",
                                            "http://wpad.corp.example.test/wpad.dat", "http://other.example.test/p.pac"});
  EXPECT_EQ(AdresseWpadParDhcp(2000, bus.Adresse()), "http://wpad.corp.example.test/wpad.dat");
}

TEST(WpadDhcp, NoNetworkManagerOnTheBusMeansNoAddress) {
  TBusDeTest bus;
  EXPECT_EQ(AdresseWpadParDhcp(2000, bus.Adresse()), "");
  // A bus that cannot be reached gives the same empty answer as a bus without the service, not an
  // exception.
  EXPECT_EQ(AdresseWpadParDhcp(2000, "unix:path=/nonexistent/bus"), "");
}

TEST(WpadDhcp, OnlySaneWebAddressesAreAccepted) {
  EXPECT_TRUE(AdresseWpadAcceptable("http://wpad.example.test/wpad.dat"));
  EXPECT_TRUE(AdresseWpadAcceptable("HTTPS://wpad.example.test:8443/proxy.pac"));
  // In turn: nothing, no host, another scheme, a space, a line break and no scheme.
  for (const char* a : {"", "http://", "file:///etc/passwd", "http://a b/wpad.dat", "http://a\n/wpad.dat", "wpad.dat"})
    EXPECT_FALSE(AdresseWpadAcceptable(a)) << a;
  EXPECT_FALSE(AdresseWpadAcceptable("http://" + std::string(3000, 'a')));
}

// A DHCP answer ends the discovery: DNS is asked only when the DHCP means is not asked or gives nothing.
TEST(WpadDhcp, DhcpIsAskedFirstAndDnsOnlyWhenAskedFor) {
  TEnvironnementAutoProxy env;
  bool dnsDemande = false;
  env.WpadDhcp = [] { return std::string("http://wpad.dhcp.example.test/wpad.dat"); };
  // Records that DNS was consulted and answers with an empty string, so the second discovery ends
  // with no address.
  env.Resolveur = [&](const std::string&) {
    dnsDemande = true;
    return std::string();
  };
  env.DomainesRecherche = {"corp.example.test"};
  TEvaluateurAutoProxy e(env);
  EXPECT_EQ(e.DecouvrirWpad(DetectionWpadDhcp), "http://wpad.dhcp.example.test/wpad.dat");
  EXPECT_FALSE(dnsDemande);
  // With DNS alone requested, the DHCP address that is still available must not be returned.
  EXPECT_EQ(e.DecouvrirWpad(DetectionWpadDns), "");
  EXPECT_TRUE(dnsDemande);
}

/*
 * Follows NetworkManager's D-Bus objects from the active connections to the DHCPv4 options of
 * each, and returns the first "wpad" value that AdresseWpadAcceptable lets through. Properties are
 * read through Propriete, which turns a failed call into null, so a connection that lacks
 * something is skipped and the walk goes on. The bus connection and the values are held by
 * unique_ptr with GLib deleters, which releases them on each early exit.
 */
#include "net/WpadDhcp.h"

#include <gio/gio.h>

#include <memory>
#include <vector>

#include "platform/rtl/Texte.h"

namespace {

constexpr const char* ServiceNm = "org.freedesktop.NetworkManager";
// Counted in bytes; an address of exactly this length is still accepted.
constexpr size_t LongueurMaxAdresse = 2048;

// unique_ptr does not call its deleter on null, so no test is needed here.
struct TLibererVariant {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using TVariant = std::unique_ptr<GVariant, TLibererVariant>;

struct TLibererObjet {
  void operator()(gpointer o) const { g_object_unref(o); }
};

// One property of one object, unboxed; null when the call fails.
TVariant Propriete(GDBusConnection* ABus, const std::string& AObjet, const char* AInterface, const char* ANom,
                   int ADelaiMs) {
  GError* erreur = nullptr;
  // The expected type "(v)" makes GLib fail the call when the reply has another shape, so the
  // unpacking below can rely on it. NO_AUTO_START keeps the question from launching the service.
  GVariant* r = g_dbus_connection_call_sync(ABus, ServiceNm, AObjet.c_str(), "org.freedesktop.DBus.Properties", "Get",
                                            g_variant_new("(ss)", AInterface, ANom), G_VARIANT_TYPE("(v)"),
                                            G_DBUS_CALL_FLAGS_NO_AUTO_START, ADelaiMs, nullptr, &erreur);
  if (!r) {
    g_clear_error(&erreur);
    return nullptr;
  }
  GVariant* valeur = nullptr;
  // This takes a new reference on the inner value, which therefore survives the release of the
  // reply and passes to the caller.
  g_variant_get(r, "(v)", &valeur);
  g_variant_unref(r);
  return TVariant(valeur);
}

std::vector<std::string> Chemins(const TVariant& AValeur) {
  std::vector<std::string> r;
  if (!AValeur || !g_variant_is_of_type(AValeur.get(), G_VARIANT_TYPE_OBJECT_PATH_ARRAY)) return r;
  gsize n = 0;
  const gchar** chemins = g_variant_get_objv(AValeur.get(), &n);
  for (gsize i = 0; i < n; ++i) r.emplace_back(chemins[i]);
  // Only the array is freed: the strings belong to the variant, which is why they were copied.
  g_free(chemins);
  return r;
}

GDBusConnection* OuvrirBus(const std::string& ABus) {
  GError* erreur = nullptr;
  GDBusConnection* c = nullptr;
  if (ABus.empty()) {
    c = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &erreur);
  } else {
    c = g_dbus_connection_new_for_address_sync(
        ABus.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &erreur);
  }
  // The error is dropped; the caller only sees a null connection.
  g_clear_error(&erreur);
  return c;
}

}  // namespace

bool AdresseWpadAcceptable(const std::string& AAdresse) {
  if (AAdresse.empty() || AAdresse.size() > LongueurMaxAdresse) return false;
  // unsigned char matters: as negative values, bytes from 0x80 up would pass for control
  // characters and be refused.
  for (unsigned char c : AAdresse)
    if (c <= ' ' || c == 0x7F) return false;
  auto commence = [&](const char* APrefixe) {
    std::string p(APrefixe);
    return AAdresse.size() > p.size() && EgauxSansCasseAscii(std::string_view(AAdresse).substr(0, p.size()), p);
  };
  return commence("http://") || commence("https://");
}

std::string AdresseWpadParDhcp(int ADelaiMs, const std::string& ABus) {
  std::unique_ptr<GDBusConnection, TLibererObjet> bus(OuvrirBus(ABus));
  if (!bus) return {};
  auto actives = Chemins(Propriete(bus.get(), "/org/freedesktop/NetworkManager", ServiceNm, "ActiveConnections", ADelaiMs));
  for (const auto& active : actives) {
    // The delay applies to each property call, not to the whole search: with two connections there
    // can be 1 + 2 x 2 = 5 calls, up to 10000 ms at the default 2000.
    auto config = Propriete(bus.get(), active, "org.freedesktop.NetworkManager.Connection.Active", "Dhcp4Config", ADelaiMs);
    if (!config || !g_variant_is_of_type(config.get(), G_VARIANT_TYPE_OBJECT_PATH)) continue;
    std::string chemin = g_variant_get_string(config.get(), nullptr);
    // D-Bus has no null object path; "/" stands for a connection without a DHCPv4 configuration.
    if (chemin == "/") continue;
    auto options = Propriete(bus.get(), chemin, "org.freedesktop.NetworkManager.DHCP4Config", "Options", ADelaiMs);
    if (!options || !g_variant_is_of_type(options.get(), G_VARIANT_TYPE_VARDICT)) continue;
    // The lookup gives null both when the key is absent and when its value is not a string.
    TVariant wpad(g_variant_lookup_value(options.get(), "wpad", G_VARIANT_TYPE_STRING));
    if (!wpad) continue;
    std::string adresse = g_variant_get_string(wpad.get(), nullptr);
    // Some servers end the option with a NUL byte or blanks.
    while (!adresse.empty() && (adresse.back() == '\0' || adresse.back() == ' ' || adresse.back() == '\n'))
      adresse.pop_back();
    if (AdresseWpadAcceptable(adresse)) return adresse;
  }
  return {};
}

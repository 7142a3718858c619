// Proxy auto-configuration: one FindProxyForURL call on a typical corporate script, through our
// sandbox and through pacparser (Debian's libpacparser) on the same script and addresses.
#include <benchmark/benchmark.h>
#include <pacparser.h>

#include <string>
#include <vector>

#include "platform/http/ScriptProxyAuto.h"

namespace {

constexpr const char* ScriptEntreprise = R"JS(
function FindProxyForURL(url, host) {
  if (isPlainHostName(host) || dnsDomainIs(host, ".corp.example") || localHostOrDomainIs(host, "intranet.corp.example"))
    return "DIRECT";
  if (/^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$/.test(host) &&
      (isInNet(host, "10.0.0.0", "255.0.0.0") || isInNet(host, "192.168.0.0", "255.255.0.0")))
    return "DIRECT";
  if (shExpMatch(url, "*.example.org/*") || shExpMatch(host, "*.partner.example")) return "PROXY partner.example:3128";
  if (url.substring(0, 6) == "https:") return "PROXY secure.example:8443; PROXY backup.example:8080; DIRECT";
  return "PROXY proxy.example:8080; DIRECT";
}
)JS";

const std::vector<std::pair<std::string, std::string>>& Adresses() {
  static const std::vector<std::pair<std::string, std::string>> a = {
      {"http://printer/status", "printer"},
      {"https://wiki.corp.example/page", "wiki.corp.example"},
      {"http://10.1.2.3/x", "10.1.2.3"},
      {"http://www.example.org/a", "www.example.org"},
      {"https://shop.partner.example/", "shop.partner.example"},
      {"https://93.184.216.34/", "93.184.216.34"},
      {"http://www.example.com/index.html", "www.example.com"},
  };
  return a;
}

void Solvard(benchmark::State& AEtat) {
  TScriptProxyAuto s(ScriptEntreprise, {}, "192.168.1.20", [](const std::string&) { return std::string(); });
  size_t i = 0;
  for (auto _ : AEtat) {
    const auto& [url, hote] = Adresses()[i++ % Adresses().size()];
    benchmark::DoNotOptimize(s.TrouverProxy(url, hote, 1741185015000LL));
  }
}
BENCHMARK(Solvard)->Name("Pac/FindProxyForURL/solvard");

void Pacparser(benchmark::State& AEtat) {
  pacparser_init();
  pacparser_setmyip("192.168.1.20");
  pacparser_parse_pac_string(ScriptEntreprise);
  size_t i = 0;
  for (auto _ : AEtat) {
    const auto& [url, hote] = Adresses()[i++ % Adresses().size()];
    benchmark::DoNotOptimize(pacparser_find_proxy(url.c_str(), hote.c_str()));
  }
  pacparser_cleanup();
}
BENCHMARK(Pacparser)->Name("Pac/FindProxyForURL/pacparser");

}  // namespace

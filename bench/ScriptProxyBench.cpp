// Proxy auto-configuration: one FindProxyForURL call on a typical corporate script, through our
// sandbox (a long-lived helper process answering over one socket) and through pacparser (Debian's
// libpacparser, in the caller's process) on the same script and addresses. Goal: no slower than
// pacparser, in wall time and in processor time (ours: the caller's CPU plus SandboxCPU).
#include <benchmark/benchmark.h>
#include <pacparser.h>
#include <time.h>

#include <algorithm>
#include <chrono>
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

int64_t TempsProcesseurNs(clockid_t AHorloge) {
  timespec t{};
  clock_gettime(AHorloge, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// "Time" is the caller's wall time per call, "CPU" its own thread's; the sandbox's processor time
// per call is the counter SandboxCPU, so the whole cost is CPU + SandboxCPU.
void Solvard(benchmark::State& AEtat) {
  TScriptProxyAuto s(ScriptEntreprise, {}, "192.168.1.20", [](const std::string&) { return std::string(); });
  (void)s.TrouverProxy("http://a/", "a", 1741185015000LL);  // the sandbox started and the script loaded
  clockid_t horloge;
  const bool avecHorloge = clock_getcpuclockid(s.PidBacASable(), &horloge) == 0;
  const int64_t debut = avecHorloge ? TempsProcesseurNs(horloge) : 0;
  size_t i = 0;
  for (auto _ : AEtat) {
    const auto& [url, hote] = Adresses()[i++ % Adresses().size()];
    benchmark::DoNotOptimize(s.TrouverProxy(url, hote, 1741185015000LL));
  }
  if (avecHorloge)
    AEtat.counters["SandboxCPU"] = benchmark::Counter(static_cast<double>(TempsProcesseurNs(horloge) - debut) * 1e-9,
                                                      benchmark::Counter::kAvgIterations);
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

// The two in one run, as ratios (ours / pacparser): rounds of calls through each in turn, each
// first every other round, each side keeping its fastest round. On a shared machine a round is
// slowed by the turns other processes take on the processors, and ours more than pacparser's: each
// call wakes two processes, the sandbox and then the caller, where pacparser wakes none, so that
// under load the wall time mostly counts the waits for a free processor. The fastest round is the
// one least disturbed. "ratio_mur": wall time; "ratio_processeur": processor time (the caller's
// thread plus the sandbox against pacparser's thread), the measure to read on a loaded machine.
void Rapport(benchmark::State& AEtat) {
  constexpr int KTours = 31, KAppels = 200;
  using THorloge = std::chrono::steady_clock;
  TScriptProxyAuto s(ScriptEntreprise, {}, "192.168.1.20", [](const std::string&) { return std::string(); });
  (void)s.TrouverProxy("http://a/", "a", 1741185015000LL);
  clockid_t horlogeBacASable;
  if (clock_getcpuclockid(s.PidBacASable(), &horlogeBacASable) != 0) {
    AEtat.SkipWithError("no processor clock for the sandbox");
    return;
  }
  pacparser_init();
  pacparser_setmyip("192.168.1.20");
  pacparser_parse_pac_string(ScriptEntreprise);
  struct TMesure {
    double Mur = 1e30, Processeur = 1e30;
  };
  TMesure nous, pair;
  const auto appelsSolvard = [&] {
    const auto t0 = THorloge::now();
    const int64_t p0 = TempsProcesseurNs(CLOCK_THREAD_CPUTIME_ID), b0 = TempsProcesseurNs(horlogeBacASable);
    for (int i = 0; i < KAppels; ++i) {
      const auto& [url, hote] = Adresses()[static_cast<size_t>(i) % Adresses().size()];
      benchmark::DoNotOptimize(s.TrouverProxy(url, hote, 1741185015000LL));
    }
    const int64_t p1 = TempsProcesseurNs(CLOCK_THREAD_CPUTIME_ID), b1 = TempsProcesseurNs(horlogeBacASable);
    nous.Mur = std::min(nous.Mur, std::chrono::duration<double>(THorloge::now() - t0).count());
    nous.Processeur = std::min(nous.Processeur, static_cast<double>((p1 - p0) + (b1 - b0)) * 1e-9);
  };
  const auto appelsPacparser = [&] {
    const auto t0 = THorloge::now();
    const int64_t p0 = TempsProcesseurNs(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < KAppels; ++i) {
      const auto& [url, hote] = Adresses()[static_cast<size_t>(i) % Adresses().size()];
      benchmark::DoNotOptimize(pacparser_find_proxy(url.c_str(), hote.c_str()));
    }
    const int64_t p1 = TempsProcesseurNs(CLOCK_THREAD_CPUTIME_ID);
    pair.Mur = std::min(pair.Mur, std::chrono::duration<double>(THorloge::now() - t0).count());
    pair.Processeur = std::min(pair.Processeur, static_cast<double>(p1 - p0) * 1e-9);
  };
  for (auto _ : AEtat) {
    for (int tour = 0; tour < KTours; ++tour) {
      if (tour % 2 == 0) {
        appelsSolvard();
        appelsPacparser();
      } else {
        appelsPacparser();
        appelsSolvard();
      }
    }
  }
  pacparser_cleanup();
  AEtat.counters["ratio_mur"] = nous.Mur / pair.Mur;
  AEtat.counters["ratio_processeur"] = nous.Processeur / pair.Processeur;
  AEtat.counters["us_par_appel_mur"] = nous.Mur / KAppels * 1e6;
  AEtat.counters["us_par_appel_processeur"] = nous.Processeur / KAppels * 1e6;
  AEtat.counters["us_par_appel_pacparser"] = pair.Processeur / KAppels * 1e6;
}
BENCHMARK(Rapport)->Name("Pac/FindProxyForURL/rapport_solvard_sur_pacparser")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

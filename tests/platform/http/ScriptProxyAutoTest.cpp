/*
 * Exercises proxy auto-configuration (PAC) scripts, which run in a separate helper process, and
 * the checking of the text they answer. TrouverProxy starts the helper when it is needed, sends it
 * the call and serves the script's name lookups through the resolver given by the test. Script
 * state lasts from call to call in one sandbox; a call that exceeds its time limit ends it, while
 * an answer that is not a text leaves it running. Tables cover the script helpers, scripts that
 * misbehave and the parsing of answers, and single tests look at the process itself through /proc.
 */
#include "platform/http/ScriptProxyAuto.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

#include "VerificationsTest.h"

namespace {

// Wednesday 2025-03-05 14:30:15 UTC, in ms since 1970.
constexpr int64_t Mercredi = 1741185015000LL;

// A fixed table keeps the results independent of the network. An unknown name gives an empty text,
// which the script sees as null from dnsResolve and as false from isResolvable.
TResolveurNoms ResolveurTable() {
  return [](const std::string& AHote) -> std::string {
    static const std::map<std::string, std::string> table = {
        {"intranet.corp.example", "10.1.2.3"}, {"web.example.com", "93.184.216.34"}, {"localhost", "127.0.0.1"}};
    auto it = table.find(AHote);
    return it == table.end() ? std::string() : it->second;
  };
}

constexpr const char* ScriptEntreprise = R"JS(
function FindProxyForURL(url, host) {
  if (isPlainHostName(host) || dnsDomainIs(host, ".corp.example")) return "DIRECT";
  if (isInNet(host, "10.0.0.0", "255.0.0.0")) return "DIRECT";
  if (shExpMatch(url, "*.example.org/*")) return "PROXY special.example:3129";
  if (url.substring(0, 6) == "https:") return "PROXY secure.example:8443; PROXY backup.example:8080; DIRECT";
  return "PROXY proxy.example:8080; DIRECT";
}
)JS";

// Attendu is the script's raw text, before it is parsed into proxies.
struct TCasPac {
  const char* Nom;
  const char* Script;
  const char* Url;
  const char* Attendu;
};

// GoogleTest picks this up to print a case by its name; otherwise it would dump the bytes of the
// structure, pointers included.
void PrintTo(const TCasPac& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class ScriptProxyAutoTable : public testing::TestWithParam<TCasPac> {};

TEST_P(ScriptProxyAutoTable, AnswersAsTheScriptSays) {
  const auto& c = GetParam();
  TScriptProxyAuto s(c.Script, {}, "192.168.1.20", ResolveurTable());
  // The host is derived from the URL by the code under test, and the fixed time keeps the date and
  // time cases from depending on the day they run.
  EXPECT_EQ(s.TrouverProxy(c.Url, TScriptProxyAuto::HotePourUrl(c.Url), Mercredi), c.Attendu);
}

// Relies on adjacent literals being joined, so corps has to be a string literal.
#define FONCTION(corps) "function FindProxyForURL(url, host) { " corps " }"

// ConvertAddr: 1*16777216 + 2*65536 + 3*256 + 4 = 16909060. The ranges are read at Wednesday 5
// March 2025, 14:30:15. FRI to WED wraps round the week and includes it; NOV to FEB wraps round
// the year and stops short of March; 22 to 6 wraps past midnight and leaves the afternoon out;
// 14:30:16 to 14:30:20 starts one second too late. DnsDomainLevels adds 2 dots and 0 dots.
// IsInNetHighAddresses uses 200, which sets the top bit of a 32-bit number, where JavaScript's bit
// operations give negative values.
INSTANTIATE_TEST_SUITE_P(
    Pac, ScriptProxyAutoTable,
    testing::Values(
        TCasPac{"PlainHostDirect", ScriptEntreprise, "http://printer/status", "DIRECT"},
        TCasPac{"DomainDirect", ScriptEntreprise, "http://intranet.corp.example/", "DIRECT"},
        TCasPac{"NetworkDirect", ScriptEntreprise, "http://10.9.9.9/x", "DIRECT"},
        TCasPac{"PatternProxy", ScriptEntreprise, "http://www.example.org/page", "PROXY special.example:3129"},
        TCasPac{"HttpsList", ScriptEntreprise, "https://web.example.com/",
                "PROXY secure.example:8443; PROXY backup.example:8080; DIRECT"},
        TCasPac{"Default", ScriptEntreprise, "http://web.example.com:8081/a?b", "PROXY proxy.example:8080; DIRECT"},
        TCasPac{"HostWithoutPortAndUser", FONCTION("return host;"), "http://u:p@Web.Example.com:81/x", "Web.Example.com"},
        TCasPac{"DnsResolve", FONCTION("return String(dnsResolve('intranet.corp.example'));"), "http://a/", "10.1.2.3"},
        TCasPac{"DnsResolveFails", FONCTION("return String(dnsResolve('nowhere.invalid'));"), "http://a/", "null"},
        TCasPac{"IsResolvable", FONCTION("return isResolvable('localhost') + ',' + isResolvable('x.invalid');"),
                "http://a/", "true,false"},
        TCasPac{"MyIpAddress", FONCTION("return myIpAddress();"), "http://a/", "192.168.1.20"},
        TCasPac{"IsInNetResolvesNames", FONCTION("return String(isInNet('web.example.com', '93.184.0.0', '255.255.0.0'));"),
                "http://a/", "true"},
        TCasPac{"IsInNetHighAddresses", FONCTION("return String(isInNet('200.1.2.3', '200.1.0.0', '255.255.0.0'));"),
                "http://a/", "true"},
        TCasPac{"IsInNetUnresolved", FONCTION("return String(isInNet('x.invalid', '0.0.0.0', '0.0.0.0'));"),
                "http://a/", "false"},
        TCasPac{"DnsDomainLevels", FONCTION("return String(dnsDomainLevels('www.a.b') + dnsDomainLevels('www'));"),
                "http://a/", "2"},
        TCasPac{"LocalHostOrDomainIs",
                FONCTION("return [localHostOrDomainIs('www', 'www.mozilla.org'), localHostOrDomainIs('www.mozilla.org', "
                         "'www.mozilla.org'), localHostOrDomainIs('home.mozilla.org', 'www.mozilla.org')].join();"),
                "http://a/", "true,true,false"},
        TCasPac{"ShExpMatchSpecials",
                FONCTION("return [shExpMatch('a.b(c)', 'a.b(*)'), shExpMatch('axb', 'a.b'), shExpMatch('abc', 'a?c'), "
                         "shExpMatch('x/y/z', '*/z')].join();"),
                "http://a/", "true,false,true,true"},
        TCasPac{"ShExpMatchStars",
                FONCTION("return [shExpMatch('a.b.example.com', '*.example.com'), shExpMatch('example.com', '*.example.com'), "
                         "shExpMatch('aXbYb', '*a*b'), shExpMatch('ab', 'a**b*'), shExpMatch('a\\nb', 'a*b'), "
                         "shExpMatch('http://h/é/x', 'http://h/?/*'), shExpMatch('', '*'), shExpMatch('a', '')].join();"),
                "http://a/", "true,false,true,true,false,true,true,false"},
        TCasPac{"HelpersTakeAnyValue",
                FONCTION("return [isPlainHostName(undefined), dnsDomainIs(12345, 45), localHostOrDomainIs('www', 'www.'), "
                         "isInNet('1.2.3.4', '1.2.3.0'), convert_addr('256.1.1.1'), convert_addr('1.2.3.4.5'), "
                         "isInNet('web.example.com', '93.184.216.34', '255.255.255.255')].join();"),
                "http://a/", "true,true,true,false,0,0,true"},
        TCasPac{"ConvertAddr", FONCTION("return String(convert_addr('1.2.3.4'));"), "http://a/", "16909060"},
        TCasPac{"WeekdayRange",
                FONCTION("return [weekdayRange('MON', 'FRI', 'GMT'), weekdayRange('WED', 'GMT'), weekdayRange('SAT', 'SUN', "
                         "'GMT'), weekdayRange('FRI', 'WED', 'GMT')].join();"),
                "http://a/", "true,true,false,true"},
        TCasPac{"DateRange",
                FONCTION("return [dateRange(5, 'GMT'), dateRange('MAR', 'GMT'), dateRange(2025, 'GMT'), dateRange(1, 15, "
                         "'GMT'), dateRange('NOV', 'FEB', 'GMT'), dateRange(1, 'MAR', 2025, 4, 'MAR', 2025, 'GMT'), "
                         "dateRange('DEC', 2024, 'APR', 2025, 'GMT')].join();"),
                "http://a/", "true,true,true,true,false,false,true"},
        TCasPac{"TimeRange",
                FONCTION("return [timeRange(14, 'GMT'), timeRange(9, 17, 'GMT'), timeRange(14, 30, 14, 31, 'GMT'), "
                         "timeRange(22, 6, 'GMT'), timeRange(14, 30, 16, 14, 30, 20, 'GMT')].join();"),
                "http://a/", "true,true,true,false,false"},
        TCasPac{"EmptyText", FONCTION("return '';"), "http://a/", ""},
        TCasPac{"AlertIsSilent", FONCTION("alert('hello'); return 'DIRECT';"), "http://a/", "DIRECT"}),
    testsolvard::NomDuCas());

// Extrait ties each case to the limit or refusal it is meant to meet, so that a script failing for
// another reason does not pass.
struct TCasHostile {
  const char* Nom;
  const char* Script;
  const char* Extrait;  // part of the error text
  // The endless loops use 300 so that they end soon, and the memory cases 10000 so that memory
  // runs out before time does.
  int64_t DelaiMs = 3000;
};

void PrintTo(const TCasHostile& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class ScriptProxyAutoHostile : public testing::TestWithParam<TCasHostile> {};

TEST_P(ScriptProxyAutoHostile, EndsWithinItsLimitsWithAClearError) {
  TLimitesScriptProxy limites;
  limites.DelaiMs = GetParam().DelaiMs;
  // 4 MiB, small enough for the allocation cases to reach it quickly.
  limites.MemoireMax = 4u * 1024 * 1024;
  TScriptProxyAuto s(GetParam().Script, limites, "10.0.0.1", ResolveurTable());
  auto debut = std::chrono::steady_clock::now();
  try {
    (void)s.TrouverProxy("http://a.example/", "a.example");
    // Reached when the call returns normally. An exception of another type is not caught below and
    // fails the test as well.
    FAIL() << "no error";
  } catch (const EScriptProxyAuto& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().Extrait), std::string::npos) << e.what();
  }
  // Wide on purpose: it exceeds the longest limit in the table, 10 s, and is there to catch a call
  // that hangs, not to measure precision.
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(25));
  // The engine recovers: a later call starts a fresh sandbox (and meets the same script).
  EXPECT_THROW((void)s.TrouverProxy("http://b.example/", "b.example"), EScriptProxyAuto);
}

// EndlessLoopAtLoad never gets as far as the function, so the time limit has to cover loading too.
// HugeAllocation doubles b up to 1048576 characters, then adds a.length to make each pushed string
// a new one. AnswerTooLong doubles 10 characters up to 327680, which fits in the memory limit and
// so fails on the length of the answer. The access cases fail because the names they use do not
// exist in the sandbox.
INSTANTIATE_TEST_SUITE_P(
    Pac, ScriptProxyAutoHostile,
    testing::Values(
        TCasHostile{"EndlessLoop", FONCTION("for (;;) {}"), "300 ms", 300},
        TCasHostile{"EndlessLoopAtLoad", "while (true) {} function FindProxyForURL(u, h) { return 'DIRECT'; }", "300 ms", 300},
        TCasHostile{"HugeAllocation", FONCTION("var b = 'x'; while (b.length < 1000000) b += b; var a = []; for (;;) a.push(b + a.length);"),
                    "alloc failed", 10000},
        TCasHostile{"HugeString", FONCTION("var s = 'x'; for (;;) s = s + s;"), "alloc failed", 10000},
        TCasHostile{"FileAccess", FONCTION("var f = require('fs'); return f.readFileSync('/etc/passwd');"), "require"},
        TCasHostile{"NetworkAccess", FONCTION("var x = new XMLHttpRequest(); x.open('GET', 'http://evil/');"),
                    "XMLHttpRequest"},
        TCasHostile{"EngineObject", FONCTION("return Duktape.version;"), "Duktape"},
        TCasHostile{"SyntaxError", "function FindProxyForURL(url, host) { return 'DIRECT' ", "SyntaxError"},
        TCasHostile{"NoFunction", "var x = 1;", "FindProxyForURL"},
        TCasHostile{"Throws", FONCTION("throw new Error('refused');"), "refused"},
        TCasHostile{"AnswerTooLong", FONCTION("var s = 'PROXY a:1;'; while (s.length < 200000) s += s; return s;"),
                    "too long"}),
    testsolvard::NomDuCas());

// Corps is the end of the function's body, and Type the word JavaScript's typeof gives for what it
// returns.
struct TCasPasUnTexte {
  const char* Nom;
  const char* Corps;
  const char* Type;
};

void PrintTo(const TCasPasUnTexte& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class ScriptProxyAutoPasUnTexte : public testing::TestWithParam<TCasPasUnTexte> {};

// Only a text is an answer; the sandbox lives on and answers the next call.
TEST_P(ScriptProxyAutoPasUnTexte, IsAFailureNeverADirectConnection) {
  // The branch for 'texte' lets the same script, in the same sandbox, give a proper answer after
  // the failed one.
  TScriptProxyAuto s(std::string("function FindProxyForURL(u, h) { if (h === 'texte') return 'DIRECT'; ") + GetParam().Corps + " }",
                     {}, "10.0.0.1", ResolveurTable());
  EXPECT_TRUE(testsolvard::LeveAvecMessage<EScriptProxyAuto>(
      [&] { (void)s.TrouverProxy("http://a.example/", "a.example", Mercredi); },
      std::string("Le script de configuration automatique du proxy n'a pas répondu par un texte (") + GetParam().Type + ")."));
  // Read after the failure and compared after the next call: an equal number shows that the
  // sandbox was not restarted.
  const int pid = s.PidBacASable();
  EXPECT_EQ(s.TrouverProxy("http://texte/", "texte", Mercredi), "DIRECT");
  EXPECT_EQ(s.PidBacASable(), pid);
}

// Objects are refused even when they could be turned into text: typeof new String('DIRECT') is
// "object", and a toString method is not called on to help. With an empty body the function ends
// without a return, which gives undefined.
INSTANTIATE_TEST_SUITE_P(
    Pac, ScriptProxyAutoPasUnTexte,
    testing::Values(TCasPasUnTexte{"NothingReturned", "", "undefined"},
                    TCasPasUnTexte{"Undefined", "return undefined;", "undefined"},
                    TCasPasUnTexte{"Null", "return null;", "null"},
                    TCasPasUnTexte{"Number", "return 8080;", "number"},
                    TCasPasUnTexte{"Boolean", "return false;", "boolean"},
                    TCasPasUnTexte{"Object", "return {toString: function() { return 'DIRECT'; }};", "object"},
                    TCasPasUnTexte{"StringObject", "return new String('DIRECT');", "object"},
                    TCasPasUnTexte{"Array", "return ['PROXY p:80'];", "object"},
                    TCasPasUnTexte{"Function", "return FindProxyForURL;", "function"}),
    testsolvard::NomDuCas());

// readlink does not end its result with a null byte, so the length it returns sets the size of the
// string. A failure gives an empty text.
std::string LireLien(const std::string& AChemin) {
  char tampon[4096];
  ssize_t n = ::readlink(AChemin.c_str(), tampon, sizeof tampon);
  return n < 0 ? std::string() : std::string(tampon, static_cast<size_t>(n));
}

// Files under /proc report a size of 0, so the content is read up to its end and not by its size.
std::string LireFichierProc(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Started from a process with other threads running, the sandbox is the helper program itself:
// nothing of ours (threads, locks, memory, descriptors, environment) reaches it.
TEST(ScriptProxyAuto, TheSandboxIsAProgramOfItsOwnWithOnlyItsSocket) {
  std::atomic<bool> fin{false};
  std::mutex verrou;
  // Takes a lock and allocates without pause, so that the sandbox is started while another thread
  // may hold either lock. A child that merely copied this process could inherit one of them
  // locked, with no thread left to release it.
  std::thread autre([&] {
    while (!fin) {
      std::lock_guard<std::mutex> l(verrou);
      void* p = std::malloc(64);
      std::free(p);
    }
  });
  TScriptProxyAuto s("function FindProxyForURL(u, h) { return 'DIRECT'; }");
  EXPECT_EQ(s.TrouverProxy("http://x/", "x"), "DIRECT");
  fin = true;
  autre.join();
  const std::string proc = "/proc/" + std::to_string(s.PidBacASable());
  // The exe link shows the resolved path, so the configured one has to be made canonical before
  // they are compared.
  EXPECT_EQ(LireLien(proc + "/exe"), std::filesystem::canonical(CheminBacASableScriptProxy()).string());
  EXPECT_EQ(LireFichierProc(proc + "/environ"), "");
  std::set<std::string> descripteurs;
  for (const auto& e : std::filesystem::directory_iterator(proc + "/fd")) descripteurs.insert(e.path().filename().string());
  // Descriptors 0 to 2 are the standard streams and 3 is the socket to this process; any other
  // number would be one that leaked in.
  EXPECT_EQ(descripteurs, (std::set<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(LireLien(proc + "/fd/0"), "/dev/null");
  EXPECT_NE(LireLien(proc + "/fd/3").find("socket:"), std::string::npos);
  EXPECT_NE(LireFichierProc(proc + "/status").find("\nThreads:\t1\n"), std::string::npos);
}

TEST(ScriptProxyAuto, AMissingSandboxProgramIsAClearError) {
  const std::string chemin = CheminBacASableScriptProxy();
  // The path is a shared setting, so the guard captures the current one before it is replaced and
  // puts it back when the test ends.
  testsolvard::TGardeReglage garde([chemin] { DefinirCheminBacASableScriptProxy(chemin); });
  DefinirCheminBacASableScriptProxy("/nonexistent/solvard-scriptproxy");
  // Construction succeeds without the program: the helper is started by the first call, which is
  // where the error appears.
  TScriptProxyAuto s("function FindProxyForURL(u, h) { return 'DIRECT'; }");
  EXPECT_TRUE(testsolvard::LeveAvecMessage<EScriptProxyAuto>(
      [&] { (void)s.TrouverProxy("http://x/", "x"); },
      "Impossible de lancer l'évaluation du script de configuration automatique du proxy : "
      "/nonexistent/solvard-scriptproxy : No such file or directory"));
}

TEST(ScriptProxyAuto, AResolutionAskedDuringACallDoesNotExtendItsLimit) {
  TLimitesScriptProxy limites;
  limites.DelaiMs = 1500;
  int demandes = 0;
  // The random number makes each name differ, so a remembered answer cannot replace a request to
  // the resolver. The 'x' branch allows a first call that asks for nothing.
  TScriptProxyAuto s("function FindProxyForURL(u, h) { if (h === 'x') return 'DIRECT'; for (;;) dnsResolve('a' + Math.random()); }",
                     limites, "10.0.0.1", [&](const std::string&) {
                       ++demandes;
                       return std::string("10.0.0.2");
                     });
  ASSERT_EQ(s.TrouverProxy("http://x/", "x"), "DIRECT");  // started and loaded
  auto debut = std::chrono::steady_clock::now();
  EXPECT_TRUE(testsolvard::LeveAvecMessage<EScriptProxyAuto>([&] { (void)s.TrouverProxy("http://y/", "y"); },
                                                             testing::HasSubstr("1500 ms")));
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(20));
  // More than one lookup was answered before the limit struck. Had each answer restarted the
  // clock, this loop would have gone on without end.
  EXPECT_GT(demandes, 1);
  // 0 means that no sandbox is running: the call that ran out of time ended it.
  EXPECT_EQ(s.PidBacASable(), 0);
}

// The counter n is a global of the script, so it grows by one at each call as long as the same
// sandbox answers. A restart would bring the answer back to p1.
TEST(ScriptProxyAuto, KeepsItsStateBetweenCallsAndAnswersManyCalls) {
  TScriptProxyAuto s("var n = 0; function FindProxyForURL(u, h) { n++; return 'PROXY p' + n + ':80'; }");
  for (int i = 1; i <= 200; ++i) ASSERT_EQ(s.TrouverProxy("http://x/", "x"), "PROXY p" + std::to_string(i) + ":80");
  // One sandbox answered them all.
  const int pid = s.PidBacASable();
  EXPECT_GT(pid, 0);
  EXPECT_EQ(s.TrouverProxy("http://x/", "x"), "PROXY p201:80");
  EXPECT_EQ(s.PidBacASable(), pid);
}

// Counts the processor time of the calling thread alone, so time asleep and the work of other
// threads are left out. For example, 1 s and 250000000 ns give 1250.
int64_t TempsProcesseurFilMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

TEST(ScriptProxyAuto, AnAnswerThatDoesNotComeIsAwaitedAsleepAfterABoundedLook) {
  // The caller looks for the answer a bounded number of times, then sleeps until the call's
  // limit: a sandbox that keeps silent (stopped here once it asked for a name) costs the caller
  // no processor time for as long as it keeps silent.
  TLimitesScriptProxy limites;
  limites.DelaiMs = 800;
  // Captured by reference, because the number is known only after the first call. That call must
  // not resolve a name: with pid still 0, kill would stop the test's own process group.
  int pid = 0;
  TScriptProxyAuto s("function FindProxyForURL(u, h) { if (h === 'x') return 'DIRECT'; dnsResolve('a'); return 'DIRECT'; }",
                     limites, "10.0.0.1", [&](const std::string&) {
                       ::kill(pid, SIGSTOP);
                       // The answer is still sent, but the stopped sandbox does not read it, so
                       // the caller is left waiting.
                       return std::string("10.0.0.2");
                     });
  ASSERT_EQ(s.TrouverProxy("http://x/", "x"), "DIRECT");  // started and loaded
  pid = s.PidBacASable();
  const int64_t processeur = TempsProcesseurFilMs();
  const auto debut = std::chrono::steady_clock::now();
  EXPECT_TRUE(testsolvard::LeveAvecMessage<EScriptProxyAuto>([&] { (void)s.TrouverProxy("http://y/", "y"); },
                                                             testing::HasSubstr("800 ms")));
  EXPECT_GE(std::chrono::steady_clock::now() - debut, std::chrono::milliseconds(800));
  // The call lasts at least 800 ms, so a caller that kept looking throughout would use far more
  // than 200 ms of processor time.
  EXPECT_LT(TempsProcesseurFilMs() - processeur, 200);
  EXPECT_EQ(s.PidBacASable(), 0);  // the silent sandbox is ended
}

TEST(ScriptProxyAuto, ASandboxAwaitingItsNextCallSleepsAfterABoundedLookAndWakesForIt) {
  TScriptProxyAuto s("var n = 0; function FindProxyForURL(u, h) { n++; return 'PROXY p' + n + ':80'; }");
  ASSERT_EQ(s.TrouverProxy("http://x/", "x"), "PROXY p1:80");
  // Looking for its next call it is runnable ("R"); only asleep in its read is it "S".
  const std::string stat = "/proc/" + std::to_string(s.PidBacASable()) + "/stat";
  // The state letter follows the program's name, which stands in parentheses and may itself hold
  // one, hence the search from the end. In "12 (nom) S 1", the letter is two characters after the
  // last parenthesis. '?' stands for a process that is gone or a text cut short.
  const auto etat = [&] {
    const std::string t = LireFichierProc(stat);
    const size_t p = t.rfind(')');
    return p == std::string::npos || p + 2 >= t.size() ? '?' : t[p + 2];
  };
  // Polls until the sandbox is asleep and does not assume how long its look lasts. The deadline
  // only bounds a run in which it never sleeps, and the check after the loop then fails.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (etat() != 'S' && std::chrono::steady_clock::now() < limite) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(etat(), 'S');
  // p2 shows that the sleeping sandbox itself woke up: a new one would have answered p1.
  EXPECT_EQ(s.TrouverProxy("http://x/", "x"), "PROXY p2:80");
}

TEST(ScriptProxyAuto, TheSandboxKeepsToTheProcessorOfTheCallingThreadWhereverItMoves) {
  cpu_set_t permis;
  ASSERT_EQ(sched_getaffinity(0, sizeof permis, &permis), 0);
  std::vector<int> processeurs;
  // Takes the first two processors this process may use. On a machine that allows just one, the
  // loop below runs once and the move is not exercised.
  for (int p = 0; p < CPU_SETSIZE && processeurs.size() < 2; ++p)
    if (CPU_ISSET(p, &permis)) processeurs.push_back(p);
  TScriptProxyAuto s("function FindProxyForURL(u, h) { return 'DIRECT'; }");
  // A thread of its own, so the test's thread keeps its processors.
  std::thread([&] {
    for (int p : processeurs) {
      cpu_set_t un;
      CPU_ZERO(&un);
      CPU_SET(p, &un);
      // 0 means the calling thread, so the rest of the process keeps its processors.
      ASSERT_EQ(sched_setaffinity(0, sizeof un, &un), 0);
      // The call has to come between the move and the check, since it is during a call that the
      // sandbox follows its caller. The same object serves both rounds, so the second one shows a
      // running sandbox being moved.
      ASSERT_EQ(s.TrouverProxy("http://x/", "x"), "DIRECT");
      cpu_set_t bacASable;
      ASSERT_EQ(sched_getaffinity(s.PidBacASable(), sizeof bacASable, &bacASable), 0);
      EXPECT_EQ(CPU_COUNT(&bacASable), 1) << p;
      EXPECT_TRUE(CPU_ISSET(p, &bacASable)) << p;
    }
  }).join();
}

// Brackets round an IPv6 address are removed. The user part ends at the last @ before the path, so
// "a@b:c@" is dropped whole, while the @ in the query plays no part.
TEST(ScriptProxyAuto, HotePourUrl) {
  EXPECT_EQ(TScriptProxyAuto::HotePourUrl("https://[::1]:8443/x"), "::1");
  EXPECT_EQ(TScriptProxyAuto::HotePourUrl("http://h.example"), "h.example");
  EXPECT_EQ(TScriptProxyAuto::HotePourUrl("http://a@b:c@h.example:1/?q=@"), "h.example");
}

// Liste holds the accepted proxies joined by semicolons, Premier the first of them, and Rejets the
// number of entries refused.
struct TCasReponse {
  const char* Nom;
  const char* Reponse;
  const char* Liste;
  const char* Premier;
  size_t Rejets;
};

void PrintTo(const TCasReponse& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class ReponseScriptProxy : public testing::TestWithParam<TCasReponse> {};

TEST_P(ReponseScriptProxy, IsCheckedAndTrimmed) {
  auto r = AnalyserReponseScriptProxy(GetParam().Reponse);
  EXPECT_EQ(r.ListeProxies(), GetParam().Liste);
  EXPECT_EQ(r.PremierProxy(), GetParam().Premier);
  EXPECT_EQ(r.Rejets.size(), GetParam().Rejets);
}

// DIRECT ends the list, so a proxy after it is dropped without counting as refused. SOCKS entries
// and empty ones are passed over uncounted too, while an unknown keyword counts as a refusal. In
// BadPort, 0, 65536, x and a missing port make 4. Injection loses the whole entry holding the line
// break and keeps the next one. TooMany lists ten proxies: eight are kept and two refused.
INSTANTIATE_TEST_SUITE_P(
    Pac, ReponseScriptProxy,
    testing::Values(TCasReponse{"Direct", "DIRECT", "", "", 0},
                    TCasReponse{"Empty", "", "", "", 0},
                    TCasReponse{"FirstIsTrimmed", "  PROXY  a.example:8080 ;PROXY b.example:3128;; DIRECT", "a.example:8080;b.example:3128",
                                "a.example:8080", 0},
                    TCasReponse{"DirectFirst", "DIRECT; PROXY a:1", "", "", 0},
                    TCasReponse{"SocksSkipped", "SOCKS s:1080; PROXY p:80", "p:80", "p:80", 0},
                    TCasReponse{"LowerCaseKeyword", "proxy p:80", "p:80", "p:80", 0},
                    TCasReponse{"Ipv6", "PROXY [::1]:3128", "[::1]:3128", "[::1]:3128", 0},
                    TCasReponse{"BadPort", "PROXY p:0; PROXY q:65536; PROXY r:x; PROXY s", "", "", 4},
                    TCasReponse{"Injection", "PROXY a:1\r\nX-Evil: 1; PROXY b:2", "b:2", "b:2", 1},
                    TCasReponse{"BadHost", "PROXY a b:1; PROXY -a:1; PROXY a..b:1; PROXY user@h:1", "", "", 4},
                    TCasReponse{"TooMany",
                                "PROXY a:1;PROXY b:1;PROXY c:1;PROXY d:1;PROXY e:1;PROXY f:1;PROXY g:1;PROXY h:1;PROXY i:1;PROXY j:1",
                                "a:1;b:1;c:1;d:1;e:1;f:1;g:1;h:1", "a:1", 2},
                    TCasReponse{"UnknownKeyword", "FTP f:21; PROXY p:80", "p:80", "p:80", 1}),
    testsolvard::NomDuCas());

struct TCasAdresseProxy {
  const char* Nom;
  // A std::string and not a char pointer as in the other tables, because some addresses contain
  // null bytes that must be part of the value.
  std::string Adresse;
  bool Valide;
};

void PrintTo(const TCasAdresseProxy& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class AdresseProxy : public testing::TestWithParam<TCasAdresseProxy> {};

TEST_P(AdresseProxy, IsTheAddressWhole) { EXPECT_EQ(AdresseProxyValide(GetParam().Adresse), GetParam().Valide); }

using namespace std::string_literals;

// The s suffix keeps the full length of a literal with a null byte in it. Read as a C string,
// "::\0evil.example" would stop at "::", a valid IPv6 address, so the check has to take in the
// bytes after the null as well. A zone such as %eth0 is refused too.
INSTANTIATE_TEST_SUITE_P(
    Pac, AdresseProxy,
    testing::Values(TCasAdresseProxy{"Ipv6", "[2001:db8::1]:3128", true},
                    TCasAdresseProxy{"Ipv6MappedIpv4", "[::ffff:192.0.2.1]:80", true},
                    TCasAdresseProxy{"Ipv6NulThenBytes", "[::\0evil.example]:3128"s, false},
                    TCasAdresseProxy{"Ipv6NulAtEnd", "[::1\0]:3128"s, false},
                    TCasAdresseProxy{"Ipv6TextAfter", "[::1 x]:3128", false},
                    TCasAdresseProxy{"Ipv6Zone", "[fe80::1%eth0]:3128", false},
                    TCasAdresseProxy{"NameWithNul", "proxy\0.example:80"s, false},
                    TCasAdresseProxy{"PortWithNul", "proxy.example:80\0"s, false}),
    testsolvard::NomDuCas());

// A DNS label holds at most 63 characters, so 63 passes and 64 does not, even though the whole
// name is still short.
TEST(ReponseScriptProxy, LongHostIsRefused) {
  std::string hote(300, 'a');
  EXPECT_FALSE(AdresseProxyValide(hote + ":80"));
  EXPECT_TRUE(AdresseProxyValide(std::string(63, 'a') + ".example:80"));
  EXPECT_FALSE(AdresseProxyValide(std::string(64, 'a') + ".example:80"));
}

}  // namespace

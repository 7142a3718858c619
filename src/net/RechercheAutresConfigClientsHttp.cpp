/*
 * Searches for HTTP configurations that work, in two stages. Traiter is called again at each turn:
 * it starts script evaluations and proxy tests, and returns early until both groups have finished.
 * It then lays their results out as a table of proxies against addresses, from which
 * ConclureRecherche builds the proposals without any network work of its own. The lists that
 * describe the addresses must stay aligned, and row 0 must be the direct connection, because the
 * conclusion measures the other proxies against it.
 */
#include "net/RechercheAutresConfigClientsHttp.h"

#include "core/GestionIcu.h"
#include <algorithm>

#include "core/UrlDecomposee.h"

namespace {

// Takes the list by value, so the cut leaves the configuration's own list whole.
std::vector<std::string> Premiers(std::vector<std::string> ATab, size_t AMax) {
  if (ATab.size() > AMax) ATab.resize(AMax);
  return ATab;
}

}  // namespace

// Proposals come out in a fixed order: the system's setting, then pairs of proxies, then scripts
// in the order of D.Scripts.
TypeTabPropositionsModifConfigClientsHttp ConclureRecherche(const TDonneesConclusionRecherche& D,
                                                            const TypeConfigClientsHttp& AConfig) {
  TypeTabPropositionsModifConfigClientsHttp r;
  const auto& U = D.Urls;
  const auto& P = D.Proxies;
  // A row or column outside the table counts as not reached.
  auto atteint = [&](size_t p, size_t u) { return p < D.Atteint.size() && u < D.Atteint[p].size() && D.Atteint[p][u]; };
  auto indexProxy = [&](const std::string& AProxy) -> long {
    for (size_t p = 0; p < P.size(); ++p)
      if (EgauxSansCasse(P[p], AProxy)) return static_cast<long>(p);
    return -1;
  };
  // The system's setting works unless the proxy it gives for some address is known not to reach it.
  bool systeme = true;
  for (size_t u = 0; u < U.size() && systeme; ++u) {
    long p = indexProxy(AConfig.GetProxyEffectifConfigSysteme(D.ServeursUrls[u], D.UrlsHttps[u]));
    if (p >= 0 && !atteint(static_cast<size_t>(p), u)) systeme = false;
  }
  if (systeme) r.push_back(TypePropositionModifConfigClientsHttp{gcpConfigSysteme, {}, {}, {}, {}});
  // Which proxies serve which kind.
  auto sert = [&](size_t p, bool AHttps) {
    // When the direct connection misses some addresses of this kind, a proxy must reach all of
    // those; when it misses none, reaching one address is enough. If direct reaches u0 but not u1
    // and u2, a proxy reaching u0 and u1 is refused, and one reaching u1 and u2 is kept.
    std::vector<size_t> f;
    bool unDeGenre = false;
    for (size_t u = 0; u < U.size(); ++u) {
      if (D.UrlsHttps[u] != AHttps) continue;
      unDeGenre = true;
      if (!atteint(0, u)) f.push_back(u);
    }
    if (!f.empty()) {
      for (size_t u : f)
        if (!atteint(p, u)) return false;
      return true;
    }
    // A kind without a test address is served by no proxy, so no pair is proposed at all.
    if (!unDeGenre) return false;
    for (size_t u = 0; u < U.size(); ++u)
      if (D.UrlsHttps[u] == AHttps && atteint(p, u)) return true;
    return false;
  };
  for (size_t p1 = 0; p1 < P.size(); ++p1) {
    if (!sert(p1, false)) continue;
    for (size_t p2 = 0; p2 < P.size(); ++p2) {
      if (!sert(p2, true)) continue;
      // Two different proxies are paired only when neither could do the other's work. If A serves
      // both kinds and B only HTTP, A with A is kept and B with A is dropped.
      if (!(p1 == p2 || (!sert(p1, true) && !sert(p2, false)))) continue;
      // Such a pair would repeat the system proposal already in the list.
      if (systeme && EgauxSansCasse(P[p1], AConfig.FProxyHttpSysteme) && EgauxSansCasse(P[p2], AConfig.FProxyHttpsSysteme))
        continue;
      TypePropositionModifConfigClientsHttp prop{gcpConfigTremalin, P[p1], P[p2], {}, {}};
      for (size_t u = 0; u < U.size(); ++u) {
        // Addresses reached directly but not through the chosen proxy become its exceptions. Row 0
        // can add none for itself.
        if (!atteint(0, u)) continue;
        size_t pu = D.UrlsHttps[u] ? p2 : p1;
        if (!atteint(pu, u)) TypeConfigClientsHttp::InsererDansTabExceptions(D.ServeursUrls[u], prop.TabExceptionsProxiesTremalin);
      }
      r.push_back(prop);
    }
  }
  for (const auto& [script, trouves] : D.Scripts) {
    // A failed evaluation arrives as an empty list and is dropped here by its size.
    if (trouves.size() != U.size() || U.empty()) continue;
    bool marche = true;
    for (size_t u = 0; u < U.size() && marche; ++u) {
      long p = indexProxy(trouves[u]);
      // Stricter than for the system's setting: a script that names an untested proxy is refused.
      marche = p >= 0 && atteint(static_cast<size_t>(p), u);
    }
    if (!marche) continue;
    TypePropositionModifConfigClientsHttp prop;
    prop.GenreConfigProxy = script.empty() ? gcpWpad : gcpUrlConfig;
    prop.UrlConfigProxies = script;
    r.push_back(prop);
  }
  return r;
}

TTraitementRechercheAutresConfigClientsHttp::TTraitementRechercheAutresConfigClientsHttp(const IPtr<IReveilThread>& AAbonne,
                                                                                         TThreadConfigClientsHttp& AThread,
                                                                                         const TypeConfigClientsHttp& ABase)
    : TTraitementConfigClientsHttp(AAbonne), FThread(AThread), FBase(ABase.Dupliquer()) {}

// The direct connection counts as a proxy: once 3 known proxies are taken with 5 addresses, the
// result is 4 x 5 = 20. Before the first Traiter it is 0.
size_t TTraitementRechercheAutresConfigClientsHttp::NombreRequetesTest() const {
  return FProxies.size() * std::min(FBase.GetTabUrlTestPlusBuiltIn().size(), NombreMaxUrlsRecherche);
}

void TTraitementRechercheAutresConfigClientsHttp::ArreterTravail() {
  for (auto& p : FProxies) p.Tests->Abandonner({});
  for (auto& s : FScripts)
    for (auto& e : s.Evaluations) e->Abandonner({});
}

void TTraitementRechercheAutresConfigClientsHttp::Traiter(TypeConfigClientsHttp& AConfig) {
  if (EstTermine()) return;
  auto U = Premiers(AConfig.GetTabUrlTestPlusBuiltIn(), NombreMaxUrlsRecherche);
  auto S = Premiers(AConfig.FTabUrlConfigProxiesConnues, NombreMaxScriptsRecherche);
  // The empty address stands for discovery. Added after the cut, it keeps its place even when the
  // list of scripts is full.
  S.push_back({});
  bool a = true;
  for (const auto& adresse : S) {
    auto it = std::find_if(FScripts.begin(), FScripts.end(), [&](const TScript& s) { return EgauxSansCasse(s.Adresse, adresse); });
    if (it == FScripts.end()) {
      FScripts.push_back({adresse, {}});
      // push_back may move the elements, so the iterator has to be taken again.
      it = FScripts.end() - 1;
    }
    for (const auto& url : U) {
      bool present = false;
      for (const auto& e : it->Evaluations) present = present || EgauxSansCasse(e->GetUrl(), url);
      if (!present) it->Evaluations.emplace_back(new TTraitementAutoProxy(nullptr, FThread, adresse, url));
    }
    for (auto& e : it->Evaluations) {
      if (!e->EstTermine()) e->Traiter(AConfig);
      a = a && e->EstTermine();
    }
  }
  // The direct connection goes first to become row 0 of the table.
  std::vector<std::string> P{std::string()};
  for (const auto& p : Premiers(AConfig.FTabProxiesConnus, NombreMaxProxiesRecherche)) P.push_back(p);
  bool b = true;
  for (const auto& proxy : P) {
    auto it = std::find_if(FProxies.begin(), FProxies.end(), [&](const TProxy& p) { return EgauxSansCasse(p.Adresse, proxy); });
    if (it == FProxies.end()) {
      // One proxy for both kinds and no exceptions: no address may bypass the proxy under test.
      TypeConfigClientsHttp candidat = FBase.Dupliquer();
      candidat.SetGenreConfigProxy(gcpConfigTremalin);
      candidat.SetProxyHttpTremalin(proxy);
      candidat.SetProxyHttpsTremalin(proxy);
      candidat.SetTabExceptionsProxiesTremalin({});
      FProxies.push_back({proxy, CreerInterface<TTraitementTestConfigClientsHttp>(nullptr, FThread, candidat)});
      it = FProxies.end() - 1;
    }
    // The call stands on the left of && so that an unfinished proxy does not keep the next ones
    // from starting in this turn.
    b = it->Tests->EffectuerTraitements(AConfig, U) && b;
  }
  if (!(a && b)) return;

  TDonneesConclusionRecherche d;
  for (const auto& url : U) {
    TypeUrlDecomposee u;
    bool ok = u.TrySetUrlComplete(url);
    d.Urls.push_back(url);
    // An address that cannot be parsed keeps its place, as plain HTTP with no server name.
    d.UrlsHttps.push_back(ok && u.Https);
    d.ServeursUrls.push_back(ok ? u.NomServeur : std::string());
  }
  d.Proxies = P;
  TypeTabDemandesAuthProxy demandes;
  for (const auto& proxy : P) {
    auto it = std::find_if(FProxies.begin(), FProxies.end(), [&](const TProxy& p) { return EgauxSansCasse(p.Adresse, proxy); });
    std::vector<bool> ligne(U.size(), false);
    // The tests of a proxy run in the group's own order; match them by address.
    it->Tests->Traiter(AConfig);
    // Relies on the order of the state values: from etcErreurServeur upwards the address counts as
    // reached.
    for (const auto& res : it->Tests->GetTabResultats())
      for (size_t u = 0; u < U.size(); ++u)
        if (EgauxSansCasse(res.UrlTest, U[u]) && res.Etat >= etcErreurServeur) ligne[u] = true;
    d.Atteint.push_back(ligne);
    FusionnerDemandesAuthProxy(demandes, it->Tests->GetTabDemandesAuthProxy());
  }
  for (const auto& s : FScripts) {
    // FScripts keeps entries from earlier turns; those outside the current selection are left out.
    if (std::find_if(S.begin(), S.end(), [&](const std::string& a) { return EgauxSansCasse(a, s.Adresse); }) == S.end()) continue;
    std::vector<std::string> trouves;
    bool tous = true;
    for (const auto& url : U) {
      auto e = std::find_if(s.Evaluations.begin(), s.Evaluations.end(),
                            [&](const IPtr<TTraitementAutoProxy>& t) { return EgauxSansCasse(t->GetUrl(), url); });
      if (e == s.Evaluations.end() || !(*e)->GetSucces()) {
        tous = false;
        break;
      }
      trouves.push_back((*e)->GetProxy());
    }
    d.Scripts.emplace_back(s.Adresse, tous ? trouves : std::vector<std::string>{});
  }
  // Results are stored before the end is signalled, since the caller reads them once its wait
  // returns.
  FPropositions = ConclureRecherche(d, AConfig);
  FDemandes = demandes;
  SignalerFin();
}

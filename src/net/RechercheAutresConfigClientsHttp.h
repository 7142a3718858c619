#pragma once
// The search for working configurations: every known script address (and discovery) evaluated
// for every test address, every known proxy (and the direct connection) tested against every
// test address, all in parallel worker threads; what works becomes an ordered list of proposals
// for the user to choose from. The candidates and addresses taken are capped, so a search sends a
// bounded number of test requests (and no more than the program-wide bound at once).

#include <string>
#include <vector>

#include "net/TestConfigClientsHttp.h"
#include "net/ThreadConfigClientsHttp.h"

using TypeTabPropositionsModifConfigClientsHttp = std::vector<TypePropositionModifConfigClientsHttp>;

inline constexpr size_t NombreMaxProxiesRecherche = 16;
inline constexpr size_t NombreMaxScriptsRecherche = 8;
inline constexpr size_t NombreMaxUrlsRecherche = 8;

// What the conclusion of a search works from.
struct TDonneesConclusionRecherche {
  std::vector<std::string> Urls;          // the test addresses
  std::vector<bool> UrlsHttps;            // their kinds
  std::vector<std::string> ServeursUrls;  // their server names
  std::vector<std::string> Proxies;       // the direct connection (empty) first, then the proxies
  std::vector<std::vector<bool>> Atteint; // [proxy][address]: the server answered through it
  // For each script address (empty: discovery) the first proxy found per address, or nothing when
  // an evaluation failed.
  std::vector<std::pair<std::string, std::vector<std::string>>> Scripts;
};

TypeTabPropositionsModifConfigClientsHttp ConclureRecherche(const TDonneesConclusionRecherche& ADonnees,
                                                            const TypeConfigClientsHttp& AConfig);

class TTraitementRechercheAutresConfigClientsHttp : public TTraitementConfigClientsHttp {
 public:
  TTraitementRechercheAutresConfigClientsHttp(const IPtr<IReveilThread>& AAbonne, TThreadConfigClientsHttp& AThread,
                                              const TypeConfigClientsHttp& ABase);
  void Traiter(TypeConfigClientsHttp& AConfig) override;
  TypeTabPropositionsModifConfigClientsHttp GetTabPropositions() const { return FPropositions; }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() const { return FDemandes; }
  // Test requests the search started (for the bound).
  size_t NombreRequetesTest() const;

 protected:
  void ArreterTravail() override;

 private:
  struct TScript {
    std::string Adresse;
    std::vector<IPtr<TTraitementAutoProxy>> Evaluations;
  };
  struct TProxy {
    std::string Adresse;
    IPtr<TTraitementTestConfigClientsHttp> Tests;
  };
  TThreadConfigClientsHttp& FThread;
  TypeConfigClientsHttp FBase;
  std::vector<TScript> FScripts;
  std::vector<TProxy> FProxies;
  TypeTabPropositionsModifConfigClientsHttp FPropositions;
  TypeTabDemandesAuthProxy FDemandes;
};

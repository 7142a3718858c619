#pragma once
// Configuration tests: a GET of each test address through a candidate configuration, in parallel
// worker threads, each result telling success, a server's other answer, a proxy asking for
// credentials that are not stored, or a failure. The number of test requests in flight in the
// whole program is bounded, and a test that outlives its processing's deadline is interrupted.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/ClientHttp.h"
#include "net/ThreadConfigClientsHttp.h"

RESOURCESTRING(TraitementTestElemConfigClientsHttp_RS_CodeHttp_SS, "Code HTTP %0:s (%1:s)");
RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ErreurComm, "Échec");
RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_AuthProxyNecessaire, "Authentification nécessaire");
RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_ErreurServeur, "Avertissement");
RESOURCESTRING(Type_ResultatTestConfigClientsHttp_RS_Succes, "Succès");

enum TypeEtatTestConfigClientsHttp : uint8_t {
  etcErreurComm = 0,
  etcAuthProxyNecessaire = 1,
  etcErreurServeur = 2,
  etcSucces = 3,
};
std::string TexteEtatTest(TypeEtatTestConfigClientsHttp AEtat);

struct TypeResultatTestConfigClientsHttp {
  std::string UrlTest;
  TypeEtatTestConfigClientsHttp Etat = etcErreurComm;
  std::string InfoCompl;
  std::string Proxy;
  std::string TracesAutoProxy;
};
using TypeTabResultatsTestsConfigClientsHttp = std::vector<TypeResultatTestConfigClientsHttp>;

bool TestsUrlsInacheves(const TypeTabResultatsTestsConfigClientsHttp& AResultats);
bool TestHttpsReussi(const TypeTabResultatsTestsConfigClientsHttp& AResultats);

// The bound on test requests in flight.
class TLimiteRequetesTest {
 public:
  static inline int Maximum = 8;
  static void Entrer();
  static void Sortir();
  static int EnCours();

 private:
  static std::mutex& Verrou();
  static std::condition_variable& Condition();
  static int& Compteur();
};

// The test of one address through one candidate.
class TTraitementTestElemConfigClientsHttp : public TTraitementConfigClientsHttp {
 public:
  TTraitementTestElemConfigClientsHttp(const IPtr<IReveilThread>& AAbonne, TThreadConfigClientsHttp& AThread,
                                       const TypeConfigClientsHttp& ACandidat, std::string AUrl);
  ~TTraitementTestElemConfigClientsHttp() override;
  void Traiter(TypeConfigClientsHttp& AConfig) override;
  const std::string& GetUrl() const { return FUrl; }
  TypeResultatTestConfigClientsHttp GetResultat() const { return FResultat; }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() const { return FDemandes; }

 protected:
  void ArreterTravail() override;

 private:
  void Executer(TThreadConfigClientsHttp& AThread, TypeConfigClientsHttp ACandidat);
  std::string FUrl;
  TypeResultatTestConfigClientsHttp FResultatTravail;
  TypeTabDemandesAuthProxy FDemandesTravail;
  TypeResultatTestConfigClientsHttp FResultat;
  TypeTabDemandesAuthProxy FDemandes;
  std::mutex FVerrouRequete;
  TRequeteHttp* FRequete = nullptr;
  std::atomic<bool> FArrete{false};
  std::unique_ptr<TTravailleur> FTravailleur;
};

// The tests of every test address through one candidate.
class TTraitementTestConfigClientsHttp : public TTraitementConfigClientsHttp {
 public:
  TTraitementTestConfigClientsHttp(const IPtr<IReveilThread>& AAbonne, TThreadConfigClientsHttp& AThread,
                                   const TypeConfigClientsHttp& ACandidat);
  void Traiter(TypeConfigClientsHttp& AConfig) override;
  TypeTabResultatsTestsConfigClientsHttp GetTabResultats() const { return FResultats; }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() const { return FDemandes; }
  // Drives the tests; true when all have finished (for groups driven by a search).
  bool EffectuerTraitements(TypeConfigClientsHttp& AConfig, const std::vector<std::string>& AUrls);

 protected:
  void ArreterTravail() override;

 private:
  TThreadConfigClientsHttp& FThread;
  TypeConfigClientsHttp FCandidat;
  std::vector<IPtr<TTraitementTestElemConfigClientsHttp>> FTests;
  TypeTabResultatsTestsConfigClientsHttp FResultats;
  TypeTabDemandesAuthProxy FDemandes;
};

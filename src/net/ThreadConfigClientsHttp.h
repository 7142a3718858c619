#pragma once
// The HTTP configuration thread: the one owner of the live HTTP client configuration. It loads it
// from "ConfigClientsHttp.xcfg" (through the settings-store interface), saves it after every
// change, reloads it when another process rewrites the file, follows the machine's default proxy,
// and drives a queue of processings (proxy evaluations, discoveries, tests, searches), one turn at
// a time. Other threads hold copies stamped with a revision; a change made on an out-of-date copy
// is refused and the copy refreshed.
//
// Nothing a processing does can end the thread: each turn of each processing is guarded, and a
// processing that raises or outlives its deadline is finished with that error. Every worker has
// a deadline, so a stop request always ends the thread.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/I_Attente.h"
#include "core/I_PersistanceParametresApplicatif.h"
#include "net/ConfigClientsHttp.h"
#include "net/TraitementAutoProxy.h"
#include "platform/fs/SurveillanceFichier.h"
#include "platform/rtl/ConditionFinDAttente.h"
#include "platform/rtl/Interface.h"
#include "platform/rtl/ResourceString.h"
#include "platform/thread/Evenement.h"

RESOURCESTRING(ThreadConfigClientsHttp_RS_SlashInterdit, "Un nom de serveur ne doit pas contenir le caractère \"/\"");
RESOURCESTRING(ThreadConfigClientsHttp_RS_DelaiDepasse_D, "Le traitement n'a pas abouti dans le délai de %0:d ms.");
RESOURCESTRING(ThreadConfigClientsHttp_RS_AucunMessage, "Aucun message");

class TThreadConfigClientsHttp;

class ITraitementConfigClientsHttp : public virtual IInterface {
 public:
  VR_INTERFACE(ITraitementConfigClientsHttp, "{2B0D3E9A-8C51-4C1B-9E3F-6A7D2C4B8E10}");
  // One turn, in the configuration thread, under its lock.
  virtual void Traiter(TypeConfigClientsHttp& AConfig) = 0;
  virtual bool EstTermine() = 0;
  // The deadline passed or the thread stops: ends the work in flight and finishes.
  virtual void Abandonner(const std::string& ARaison) = 0;
  virtual int64_t Echeance() = 0;
  // The failure that finished it, or empty.
  virtual std::string Erreur() = 0;
};

// A worker thread with its end flag; its end wakes the configuration thread.
class TTravailleur {
 public:
  TTravailleur(TThreadConfigClientsHttp& AThreadConfig, std::function<void()> ACorps);
  ~TTravailleur();
  bool EstTermine() const { return FTermine.load(); }

 private:
  std::atomic<bool> FTermine{false};
  std::thread FThread;
};

class TTraitementConfigClientsHttp : public TInterfacedObject, public ITraitementConfigClientsHttp {
 public:
  // How long a processing may take before it is abandoned.
  static inline int64_t DelaiMaxMs = 120000;

  explicit TTraitementConfigClientsHttp(const IPtr<IReveilThread>& AAbonne);
  bool EstTermine() override { return FTermine.load(); }
  void Abandonner(const std::string& ARaison) override;
  int64_t Echeance() override { return FEcheance; }
  std::string Erreur() override;

 protected:
  void SignalerFin();
  void SignalerErreur(const std::string& AErreur);
  virtual void ArreterTravail() {}

 private:
  std::atomic<bool> FTermine{false};
  IPtr<IReveilThread> FAbonne;
  int64_t FEcheance;
  std::mutex FVerrouErreur;
  std::string FErreur;
};

// The wait for a processing from another thread: raises when the configuration thread has ended.
class TConditionFinDAttenteTraitementConfigClientsHttp : public TInterfacedObject, public IConditionFinDAttente {
 public:
  TConditionFinDAttenteTraitementConfigClientsHttp(TThreadConfigClientsHttp& AThread,
                                                   const IPtr<ITraitementConfigClientsHttp>& ATraitement)
      : FThread(AThread), FTraitement(ATraitement) {}
  bool EstTerminee(bool AArretApplication, bool ATraitementPermis) override;

 private:
  TThreadConfigClientsHttp& FThread;
  IPtr<ITraitementConfigClientsHttp> FTraitement;
};

struct TypeDemandeAuthProxy {
  std::string Proxy;
  uint32_t SchemaRetenu = 0;
  friend bool operator==(const TypeDemandeAuthProxy&, const TypeDemandeAuthProxy&) = default;
};
using TypeTabDemandesAuthProxy = std::vector<TypeDemandeAuthProxy>;
void FusionnerDemandesAuthProxy(TypeTabDemandesAuthProxy& AListe, const TypeTabDemandesAuthProxy& AAutre);

class TThreadConfigClientsHttp {
 public:
  static constexpr const char* NomFichier = "ConfigClientsHttp.xcfg";
  static inline int64_t DelaiReveilMs = 10000;
  static inline int64_t DelaiProxyParDefautMs = 50000;

  // AOuvrir: opens the settings file (null: the settings-store factory of the core).
  TThreadConfigClientsHttp(std::string ADossier, const std::string& AUserAgent, TEnvironnementAutoProxy AEnvironnement = {},
                           std::function<TypeInfoProxyHttp()> ALireProxyParDefaut = nullptr);
  ~TThreadConfigClientsHttp();
  TThreadConfigClientsHttp(const TThreadConfigClientsHttp&) = delete;
  TThreadConfigClientsHttp& operator=(const TThreadConfigClientsHttp&) = delete;

  // Starts the thread and waits for its initial load (whose failure is raised here).
  void Demarrer();
  void DemanderArret();
  // Waits for the thread's end (after DemanderArret).
  void Attendre();
  bool EstTermine() const { return FTermine.load(); }
  // The exception that ended the thread, taken once.
  std::exception_ptr PrendreErreur();

  void SignalerEvenement() { FEvenement.Signaler(); }
  void AjouterTraitement(const IPtr<ITraitementConfigClientsHttp>& ATraitement);
  [[nodiscard]] bool VerifierChangementConfig(TypeConfigClientsHttp& ACopie, bool ARelireProxyParDefaut);
  [[nodiscard]] bool TryGetInfoAuthProxy(const std::string& AProxy, uint32_t ASchemas, uint32_t APremier,
                                         uint32_t& ASchemaRetenu, TypeInfoAuthHttp& AInfoAuth);
  void SetInfoAuthProxy(const std::string& AProxy, const TypeInfoAuthHttp& AInfoAuth);
  std::vector<std::string> GetTabProxiesAvecInfoAuth();
  // The stored proxy passwords in clear: what a trace written for the user must leave out.
  std::vector<std::string> MotsDePasseProxies();
  void SupprimerInfoAuthDeProxies(const std::vector<std::string>& AProxies);

  // Changes, by compare-and-apply on the caller's copy: true when the copy changed.
  bool SetAnciennesVersionsTLS(bool AValeur, TypeConfigClientsHttp& ACopie);
  bool SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur, TypeConfigClientsHttp& ACopie);
  bool SetProxyHttpTremalin(const std::string& AValeur, TypeConfigClientsHttp& ACopie);
  bool SetProxyHttpsTremalin(const std::string& AValeur, TypeConfigClientsHttp& ACopie);
  bool SetTabExceptionsProxiesTremalin(const std::vector<std::string>& AValeur, TypeConfigClientsHttp& ACopie);
  bool SetUrlConfigProxies(const std::string& AValeur, TypeConfigClientsHttp& ACopie);
  bool AjouterProxyConnu(const std::string& AProxy, TypeConfigClientsHttp& ACopie);
  bool RenommerProxyConnu(const std::string& AAncien, const std::string& ANouveau, TypeConfigClientsHttp& ACopie);
  bool SupprimerTabProxiesConnus(const std::vector<std::string>& AProxies, TypeConfigClientsHttp& ACopie);
  bool AjouterExceptionProxiesConnue(const std::string& AException, TypeConfigClientsHttp& ACopie);
  bool RenommerExceptionProxiesConnue(const std::string& AAncienne, const std::string& ANouvelle,
                                      TypeConfigClientsHttp& ACopie);
  bool RenommerUrlConfigProxiesConnue(const std::string& AAncienne, const std::string& ANouvelle,
                                      TypeConfigClientsHttp& ACopie);
  bool RenommerUrlTest(const std::string& AAncienne, const std::string& ANouvelle, TypeConfigClientsHttp& ACopie);
  bool SupprimerTabExceptionsProxiesConnues(const std::vector<std::string>& AExceptions, TypeConfigClientsHttp& ACopie);
  bool SupprimerTabUrlConfigProxiesConnues(const std::vector<std::string>& AUrls, TypeConfigClientsHttp& ACopie);
  bool AjouterUrlConfigProxiesConnue(const std::string& AUrl, TypeConfigClientsHttp& ACopie);
  bool AjouterUrlTest(const std::string& AUrl, TypeConfigClientsHttp& ACopie);
  bool SupprimerTabUrlTest(const std::vector<std::string>& AUrls, TypeConfigClientsHttp& ACopie);
  bool AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition,
                                       TypeConfigClientsHttp& ACopie);

  // What a request sent on another thread needs: the configuration with its stored proxy
  // credentials, and the environment its scripts are evaluated in.
  [[nodiscard]] TypeConfigClientsHttp CopieAvecInfoAuth();
  const TEnvironnementAutoProxy& EnvironnementAutoProxy() const { return FEnvironnementAutoProxy; }
  // For processings' workers: the automatic-proxy evaluations (one at a time).
  TResultatAutoProxy EvaluerAutoProxy(const std::string& AUrlScript, const std::string& AUrl);
  std::string DecouvrirWpad(uint32_t AGenres);
  // The path of the settings file.
  std::string CheminFichier() const { return FDossier + NomFichier; }
  const std::string& Dossier() const { return FDossier; }
  // Turns served so far (tests).
  int64_t NombreTours() const { return FNombreTours.load(); }

 private:
  bool ComparerEtAppliquer(TypeConfigClientsHttp& ACopie, const std::function<void(TypeConfigClientsHttp&)>& AChangement);
  static bool Rafraichir(const TypeConfigClientsHttp& AVivante, TypeConfigClientsHttp& ACopie);
  void SuiviProxyParDefaut();
  void RetirerNomsAvecBarre();
  void ChargerDepuisFichier();
  void Executer();
  void Tour();

  std::recursive_mutex FVerrou;
  TypeConfigClientsHttp FConfig;
  TypeConfigClientsHttp FConfigInitiale;
  TEvenement FEvenement;
  std::string FDossier;
  int32_t FRevisionSauvee = 0;
  std::vector<IPtr<ITraitementConfigClientsHttp>> FFile;
  TypeInfoProxyHttp FDernierProxyParDefaut;
  bool FProxyParDefautLu = false;
  std::function<TypeInfoProxyHttp()> FLireProxyParDefaut;
  std::atomic<bool> FArretDemande{false};
  std::atomic<bool> FTermine{false};
  std::atomic<bool> FFichierModifie{false};
  std::atomic<int64_t> FNombreTours{0};
  std::exception_ptr FErreur;
  std::exception_ptr FErreurInit;
  TEvenement FFinInit;
  IPtr<IPersistanceParametresApplicatif> FFichier;
  std::unique_ptr<TSurveillanceFichier> FSurveillance;
  std::atomic<bool> FRecharger{false};
  std::mutex FVerrouEvaluateur;
  const TEnvironnementAutoProxy FEnvironnementAutoProxy;
  TEvaluateurAutoProxy FEvaluateur;
  std::thread FThread;
};

// Evaluation of the proxy of one URL through a script (or discovery when the address is empty).
class TTraitementAutoProxy : public TTraitementConfigClientsHttp {
 public:
  TTraitementAutoProxy(const IPtr<IReveilThread>& AAbonne, TThreadConfigClientsHttp& AThread, std::string AUrlScript,
                       std::string AUrl);
  void Traiter(TypeConfigClientsHttp& AConfig) override;
  const std::string& GetUrl() const { return FUrl; }
  bool GetSucces() const { return FResultat.Succes; }
  const std::string& GetProxy() const { return FResultat.PremierProxy; }
  // The script's decision: its first proxy, direct for its DIRECT, and the session's own
  // configuration when the evaluation failed.
  TChoixProxy Choix() const {
    return FResultat.Succes ? TChoixProxy::ParOuDirect(FResultat.PremierProxy) : TChoixProxy::DefautSession();
  }
  const std::string& GetTraces() const { return FResultat.Traces; }

 private:
  std::string FUrl;
  TResultatAutoProxy FResultatTravail;
  TResultatAutoProxy FResultat;
  std::unique_ptr<TTravailleur> FTravailleur;
};

// WPAD discovery by the means asked (DetectionWpad* flags): the address found becomes the script
// address when there is none yet, else is only added to the known addresses.
class TTraitementWpad : public TTraitementConfigClientsHttp {
 public:
  TTraitementWpad(const IPtr<IReveilThread>& AAbonne, TThreadConfigClientsHttp& AThread,
                  uint32_t AGenres = DetectionWpadDhcp | DetectionWpadDns);
  void Traiter(TypeConfigClientsHttp& AConfig) override;

 private:
  std::string FAdresse;
  std::unique_ptr<TTravailleur> FTravailleur;
};

// Queues a processing and waits for it in the caller's wait service.
void AttendreTraitement(TThreadConfigClientsHttp& AThread, const IPtr<IAttente>& AAttente,
                        const IPtr<ITraitementConfigClientsHttp>& ATraitement);

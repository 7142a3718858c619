#pragma once
// The application's HTTP client sessions with proxy management: the configuration thread, a copy
// of the configuration, and up to three sessions (modern TLS, compatible TLS, as configured)
// whose hooks give each request the proxy of its server (through a script or discovery when the
// configuration says so) and, when a proxy asks, the stored credentials or those the user types
// into the proxy-password dialog (reached through the extension registry). Credentials typed are
// stored scrambled in the configuration file and reused.

#include <memory>
#include <string>
#include <vector>

#include "core/ClientHttp.h"
#include "core/I_Attente.h"
#include "net/ParametresProxyNavigateurs.h"
#include "net/RechercheAutresConfigClientsHttp.h"
#include "net/TestConfigClientsHttp.h"
#include "net/ThreadConfigClientsHttp.h"

RESOURCESTRING(SessionsClientsHttp_RS_AuthentificationNecessaire, "Demande d'authentification");
RESOURCESTRING(SessionsClientsHttp_RS_AuthentificationNecessaire_S,
               "Veuillez vous authentifier auprès du serveur proxy %s");

RESOURCESTRING(SessionsClientsHttp_RS_ConfigIntrouvable_S, "Le fichier de configuration HTTP %s est introuvable.");

class IInformationApplication;

// The administration side of "Copier ces paramètres vers ceux par défaut du système": the program's
// own proxy settings saved in ADossier become the machine's default proxy configuration (needs
// root). Raises Exception when the folder holds no configuration file.
void CopierConfigTremalinVersConfigSysteme(const std::string& ADossier);

// The user agent of every request: product code, kind, version, platform, country, the system
// and, when asked (the maker's own workstations), the machine's DNS name.
std::string ConstruireUserAgent(IInformationApplication& AInformation, bool AAvecNomMachine);

// The proxy-password dialog, registered by the windowed application.
class IDialogueAuthentificationProxy : public virtual IInterface {
 public:
  VR_INTERFACE(IDialogueAuthentificationProxy, "{C5F0B7E2-4D8A-4E61-9B3C-2A7E5D9F1B44}");
  // True when the user confirmed; the password is handed over scrambled.
  virtual bool Demander(const std::string& ATitre, const std::string& AExplication, std::string& AIdentifiant,
                        TypeMotDePasseOffusque& AMotDePasse) = 0;
};

class TSessionsClientsHttp;

// Told after each change of the HTTP client (proxy) configuration, on the thread that made it.
class IAbonneChangementConfigClientsHttp : public virtual IInterface {
 public:
  VR_INTERFACE(IAbonneChangementConfigClientsHttp, "{8C0F3A6E-2B7D-4E15-9A3C-5D1E7B2F4A60}");
  virtual void SurChangementConfig() = 0;
};

class TSessionClientsHttpAvecGestionProxy : public TSessionClientsHttp {
 public:
  TSessionClientsHttpAvecGestionProxy(const TypeInfoCreationSessionClientsHttp& AInfo, TSessionsClientsHttp& ASessions)
      : TSessionClientsHttp(AInfo), FSessions(ASessions) {}
  void DebutRequete() override;
  void FinRequete() override;
  TChoixProxy ChoisirProxy(const std::string& ANomServeur, uint16_t APort, bool AHttps,
                           const IPtr<IAttente>& AAttente) override;
  bool TryGetInfoAuthProxy(const std::string& AProxy, uint32_t ASchemas, uint32_t APremier, uint32_t ANumeroEssai,
                           TypeInfoAuthHttp& AInfoAuth) override;
  TSessionsClientsHttp& Sessions() { return FSessions; }

 private:
  TSessionsClientsHttp& FSessions;
};

class TSessionsClientsHttp {
 public:
  // How many times a test or a search starts again after the user typed credentials.
  static inline int NombreMaxRelances = 3;

  TSessionsClientsHttp(const std::string& ADossier, const std::string& AUserAgent, TEnvironnementAutoProxy AEnvironnement = {},
                       std::function<TypeInfoProxyHttp()> ALireProxyParDefaut = nullptr);
  // A secondary set over the configuration thread of another (which owns it and outlives this
  // one): the same configuration, with sessions, a copy and a request count of its own, for the
  // requests of another thread.
  explicit TSessionsClientsHttp(TThreadConfigClientsHttp& AThread);
  virtual ~TSessionsClientsHttp();
  TSessionsClientsHttp(const TSessionsClientsHttp&) = delete;
  TSessionsClientsHttp& operator=(const TSessionsClientsHttp&) = delete;

  TSessionClientsHttp& GetSession();
  TSessionClientsHttp& GetSessionAnciennesVersionsTLS();
  TSessionClientsHttp& GetSessionSelonConfig();

  TThreadConfigClientsHttp& ThreadConfig() { return *FThread; }
  const TypeConfigClientsHttp& Config() const { return FConfig; }
  bool VerifierChangementConfig(bool ARelireProxyParDefaut);
  // Subscribers of the configuration's changes (a change that changes nothing tells nobody).
  void Abonner(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne);
  void Desabonner(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne);
  // The changes of the configuration dialog (true when the copy changed; the sessions follow).
  bool SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre);
  bool SetProxyHttpTremalin(const std::string& AProxy);
  bool SetProxyHttpsTremalin(const std::string& AProxy);
  bool SetUrlConfigProxies(const std::string& AUrl);
  bool SetTabUrlTest(const std::vector<std::string>& AUrls);
  bool SetAnciennesVersionsTLS(bool AValeur);
  bool SetTabExceptionsProxiesTremalin(const std::vector<std::string>& AExceptions);
  bool AjouterProxyConnu(const std::string& AProxy);
  // Renames (equal texts change nothing).
  bool RenommerProxyConnu(const std::string& AAncien, const std::string& ANouveau);
  bool RenommerExceptionProxiesConnue(const std::string& AAncienne, const std::string& ANouvelle);
  bool RenommerUrlConfigProxiesConnue(const std::string& AAncienne, const std::string& ANouvelle);
  bool RenommerUrlTest(const std::string& AAncienne, const std::string& ANouvelle);
  bool SupprimerTabProxiesConnus(const std::vector<std::string>& AProxies);
  bool AjouterExceptionProxiesConnue(const std::string& AException);
  bool AjouterUrlConfigProxiesConnue(const std::string& AUrl);
  bool SupprimerTabExceptionsProxiesConnues(const std::vector<std::string>& AExceptions);
  bool SupprimerTabUrlConfigProxiesConnues(const std::vector<std::string>& AUrls);
  bool AjouterUrlTest(const std::string& AUrl);
  // Forgets the saved credentials of these proxies.
  void SupprimerInfoAuthDeProxies(const std::vector<std::string>& AProxies);
  [[nodiscard]] std::vector<std::string> GetTabProxiesAvecInfoAuth() { return FThread->GetTabProxiesAvecInfoAuth(); }
  bool AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition);

  // Hooks' targets.
  [[nodiscard]] TChoixProxy ProxyPourServeur(const std::string& AServeur, uint16_t APort, bool AHttps,
                                             const IPtr<IAttente>& AAttente);
  bool InfoAuthProxy(const std::string& AProxy, uint32_t ASchemas, uint32_t APremier, uint32_t ANumeroEssai,
                     TypeInfoAuthHttp& AInfoAuth);
  void DebutRequete();
  void FinRequete() { --FRequetesActives; }

  // The user's credentials for a proxy (false: refused, or no dialog registered).
  virtual bool DemanderInfoAuthProxy(const std::string& AProxy, TypeInfoAuthHttp& AInfoAuth);
  // Whether a proxy that a script found by discovery named gets the credentials stored for its
  // address. Where the user can be asked (who typed and stored them), yes; a set that asks nobody
  // (another thread's) keeps them from it: the network's choice alone would receive them.
  [[nodiscard]] virtual bool StockesPourProxyDecouvert() const { return true; }

  // Tests of a configuration, of a proxy and of a script address, with the user asked for the
  // credentials proxies want (a bounded number of times).
  TypeTabResultatsTestsConfigClientsHttp TesterConfig(const TypeConfigClientsHttp& ACandidat, const IPtr<IAttente>& AAttente);
  TypeTabResultatsTestsConfigClientsHttp TesterProxy(const std::string& AProxy, const IPtr<IAttente>& AAttente);
  TypeTabResultatsTestsConfigClientsHttp TesterUrlConfig(const std::string& AUrl, const IPtr<IAttente>& AAttente);
  // The access test: the configuration in force, brought up to date first.
  virtual TypeTabResultatsTestsConfigClientsHttp TesterConfigEnVigueur(const IPtr<IAttente>& AAttente);
  // Other configurations that work, in the order to propose them.
  TypeTabPropositionsModifConfigClientsHttp RechercherAutresConfigs(const IPtr<IAttente>& AAttente);
  // Reads the browsers' settings and discovers the network's script (the dialog opens).
  void LancerDetectionProxies();
  // Where the browsers' settings are read (tests; by default the user's own).
  void DefinirEnvironnementNavigateurs(TEnvironnementNavigateurs AEnvironnement) { FNavigateurs = std::move(AEnvironnement); }

 private:
  bool DemanderInfoAuthProxies(const TypeTabDemandesAuthProxy& ADemandes);
  // A cleared candidate with this copy's user agent, TLS choices and test addresses.
  TypeConfigClientsHttp CandidatDeTest(TypeGenreConfigProxyClientsHttp AGenre) const;
  TSessionClientsHttp& Session(std::unique_ptr<TSessionClientsHttpAvecGestionProxy>& ASession, bool AAnciennesVersionsTLS);
  void AppliquerConfig();

  // Null in a secondary set.
  std::unique_ptr<TThreadConfigClientsHttp> FThreadPossede;
  TThreadConfigClientsHttp* FThread;
  TEnvironnementNavigateurs FNavigateurs;
  TypeConfigClientsHttp FConfig;
  int32_t FRequetesActives = 0;
  std::unique_ptr<TSessionClientsHttpAvecGestionProxy> FSessionModerne;
  std::unique_ptr<TSessionClientsHttpAvecGestionProxy> FSessionCompatible;
  std::unique_ptr<TSessionClientsHttpAvecGestionProxy> FSessionConfiguree;
  std::vector<IPtr<IAbonneChangementConfigClientsHttp>> FAbonnes;
};

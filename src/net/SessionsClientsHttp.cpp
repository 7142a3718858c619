/*
 * Gives HTTP sessions their proxy and their proxy credentials from a configuration that a separate
 * thread holds. Each set works on its own copy, FConfig: changes go through the thread first, then
 * AppliquerConfig passes the new copy on to the open sessions and the subscribers. During a
 * request the session hooks call back into the set, which counts the request, chooses the proxy
 * and answers demands for credentials. Tests and searches are handed to the same thread, waited
 * for, and run again when the user types credentials that were lacking. The copy is refreshed from
 * the thread only while no request is active.
 */
#include "net/SessionsClientsHttp.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/AttenteBloquante.h"
#include "core/I_PersistanceParametresApplicatif.h"
#include "core/I_InformationApplication.h"
#include "core/Type_PaysDistribution.h"
#include "core/Type_ProduitTremalin.h"
#include "core/Version.h"
#include "net/UtilitairesIpHlpApi.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/UrlDecomposee.h"
#include "net/ParametresProxyNavigateurs.h"
#include "platform/rtl/Format.h"

namespace {

// What a request was last given for each proxy, so that credentials a proxy has just refused are
// not offered again (the user is asked instead). Requests run in their caller's thread.
thread_local std::map<std::string, TypeInfoAuthHttp> GDonnees;
// The proxy that a script found by discovery named for the thread's request: the network, not the
// user, chose it, so a set that asks nobody gives it no stored credentials.
thread_local std::string GProxyDecouvert;

// A job for the configuration thread that adds what the browsers are set to use to the
// configuration it is handed. It has no subscriber to wake, so its outcome shows only in that
// configuration.
class TTraitementRechercheParamProxyNavigateurs : public TTraitementConfigClientsHttp {
 public:
  explicit TTraitementRechercheParamProxyNavigateurs(TEnvironnementNavigateurs AEnvironnement)
      : TTraitementConfigClientsHttp(nullptr), FEnvironnement(std::move(AEnvironnement)) {}
  void Traiter(TypeConfigClientsHttp& AConfig) override {
    // Each source is read on its own; none can end the thread.
    try {
      AjouterParametresNavigateurs(AConfig, LireParametresProxyNavigateurs(FEnvironnement));
    } catch (const std::exception& e) {
      // The failure ends this job alone. Returning here keeps the normal end from being signalled
      // as well.
      SignalerErreur(e.what());
      return;
    }
    SignalerFin();
  }

 private:
  TEnvironnementNavigateurs FEnvironnement;
};

}  // namespace

// Optional parts carry their own separator, so an absent one leaves no stray mark: an empty kind
// gives "product/version", otherwise "product_kind/version". The machine's name is looked up only
// when it is asked for.
std::string ConstruireUserAgent(IInformationApplication& AInformation, bool AAvecNomMachine) {
  std::string genre = VersChaine(AInformation.GetGenre());
  std::string version;
  // Joins the numbers with dots and puts none in front of the first: 3, 2 and 1 give "3.2.1".
  for (auto n : AInformation.GetVersion().Numeros) version += (version.empty() ? "" : ".") + std::to_string(n);
  auto os = GetInfoOS();
  // The system's part keeps the shape servers read: "<system> <version>[ <detail>]".
  return Format("%0:s%1:s/%2:s (%3:s; %4:s; Linux %5:s%6:s; %7:s; %8:s%9:s%10:s)",
                {VersCode(AInformation.GetProduit()), genre.empty() ? std::string() : "_" + genre, version,
                 std::string(AInformation.GetArchitecture() == 0 ? "32bit" : "64bit"),
                 CodePays(AInformation.GetPaysDistribution()), os.Version,
                 os.ServicePack.empty() ? std::string() : " " + os.ServicePack, os.ProductType, os.ProcesseurArchitecture,
                 os.InformationsComplementaires.empty() ? std::string() : "; " + os.InformationsComplementaires,
                 AAvecNomMachine ? "; " + NomDnsComplet() : std::string()});
}

void TSessionClientsHttpAvecGestionProxy::DebutRequete() { FSessions.DebutRequete(); }
void TSessionClientsHttpAvecGestionProxy::FinRequete() { FSessions.FinRequete(); }

// The hooks keep no state of their own. Every session of a set shares its request count and its
// copy of the configuration through FSessions.
TChoixProxy TSessionClientsHttpAvecGestionProxy::ChoisirProxy(const std::string& ANomServeur, uint16_t APort,
                                                              bool AHttps, const IPtr<IAttente>& AAttente) {
  return FSessions.ProxyPourServeur(ANomServeur, APort, AHttps, AAttente);
}

bool TSessionClientsHttpAvecGestionProxy::TryGetInfoAuthProxy(const std::string& AProxy, uint32_t ASchemas,
                                                              uint32_t APremier, uint32_t ANumeroEssai,
                                                              TypeInfoAuthHttp& AInfoAuth) {
  return FSessions.InfoAuthProxy(AProxy, ASchemas, APremier, ANumeroEssai, AInfoAuth);
}

// The owning form: it creates the configuration thread and stops it in the destructor. FThread is
// initialised from FThreadPossede, which works because the header declares FThreadPossede first.
TSessionsClientsHttp::TSessionsClientsHttp(const std::string& ADossier, const std::string& AUserAgent,
                                           TEnvironnementAutoProxy AEnvironnement,
                                           std::function<TypeInfoProxyHttp()> ALireProxyParDefaut)
    : FThreadPossede(std::make_unique<TThreadConfigClientsHttp>(ADossier, AUserAgent, std::move(AEnvironnement),
                                                                std::move(ALireProxyParDefaut))),
      FThread(FThreadPossede.get()) {
  // The thread is started before the first copy of the configuration is taken from it.
  FThread->Demarrer();
  (void)FThread->VerifierChangementConfig(FConfig, false);
}

// FThreadPossede stays null here, which is how the destructor knows to leave the thread running
// for its owner.
TSessionsClientsHttp::TSessionsClientsHttp(TThreadConfigClientsHttp& AThread) : FThread(&AThread) {
  (void)FThread->VerifierChangementConfig(FConfig, false);
}

// The sessions go first because they hold a reference to this set. An owned thread is then asked
// to stop and waited for, so it has ended before its object is destroyed with the members.
TSessionsClientsHttp::~TSessionsClientsHttp() {
  FSessionModerne.reset();
  FSessionCompatible.reset();
  FSessionConfiguree.reset();
  if (!FThreadPossede) return;
  FThread->DemanderArret();
  FThread->Attendre();
}

// Sessions are created on first use. Until then AppliquerConfig passes them over, so a new one has
// to start from the current configuration.
TSessionClientsHttp& TSessionsClientsHttp::Session(std::unique_ptr<TSessionClientsHttpAvecGestionProxy>& ASession,
                                                   bool AAnciennesVersionsTLS) {
  if (!ASession) {
    // Refreshes the copy before the session is built from it. While a request is active this does
    // nothing, and the session is built from the copy that request uses.
    VerifierChangementConfig(false);
    ASession = std::make_unique<TSessionClientsHttpAvecGestionProxy>(FConfig.ConstruireInfoCreation(AAnciennesVersionsTLS), *this);
  }
  return *ASession;
}

TSessionClientsHttp& TSessionsClientsHttp::GetSession() { return Session(FSessionModerne, false); }
TSessionClientsHttp& TSessionsClientsHttp::GetSessionAnciennesVersionsTLS() { return Session(FSessionCompatible, true); }
TSessionClientsHttp& TSessionsClientsHttp::GetSessionSelonConfig() {
  return Session(FSessionConfiguree, FConfig.FAnciennesVersionsTLS);
}

// Reads the saved file directly, without a configuration thread. The system receives the program's
// own proxies even if the file selects another kind of configuration, because the kind is imposed
// in the last call.
void CopierConfigTremalinVersConfigSysteme(const std::string& ADossier) {
  std::string chemin = ADossier;
  // Adds a slash only where one is needed: "/etc/x" and "/etc/x/" lead to the same file, and an
  // empty folder leaves the name relative.
  if (!chemin.empty() && chemin.back() != '/') chemin += '/';
  chemin += TThreadConfigClientsHttp::NomFichier;
  std::error_code ec;
  // With the error code passed in, a failed lookup returns false instead of throwing, so an
  // unreadable path ends in the same message as a missing file. The check comes before the file is
  // opened.
  if (!std::filesystem::is_regular_file(chemin, ec)) throw Exception(FormatRes(SessionsClientsHttp_RS_ConfigIntrouvable_S, {chemin}));
  IPtr<IPersistanceParametresApplicatif> fichier = OuvrirPersistanceParametres(chemin, "1");
  TypeConfigClientsHttp config;
  config.LireXml(fichier->GetNodeRoot());
  SetConfigProxyParDefaut(config.ConstruireInfoProxyDeGenre(gcpConfigTremalin));
}

// Passes FConfig on after it has changed. The modern and compatible sessions keep their fixed TLS
// choice, while the third follows the configuration's flag. Subscribers are told last, when the
// open sessions already have the new settings.
void TSessionsClientsHttp::AppliquerConfig() {
  auto info = FConfig.ConstruireInfoProxy();
  if (FSessionModerne) FSessionModerne->Reconfigurer(info, false);
  if (FSessionCompatible) FSessionCompatible->Reconfigurer(info, true);
  if (FSessionConfiguree) FSessionConfiguree->Reconfigurer(info, FConfig.FAnciennesVersionsTLS);
  const auto abonnes = FAbonnes;  // a subscriber may leave while it is told
  for (const auto& a : abonnes) a->SurChangementConfig();
}

// A null or already registered subscriber is ignored, so each one is told once per change however
// often it subscribes.
void TSessionsClientsHttp::Abonner(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne) {
  if (AAbonne && std::find(FAbonnes.begin(), FAbonnes.end(), AAbonne) == FAbonnes.end()) FAbonnes.push_back(AAbonne);
}

// Removing a subscriber that is not in the list has no effect.
void TSessionsClientsHttp::Desabonner(const IPtr<IAbonneChangementConfigClientsHttp>& AAbonne) {
  FAbonnes.erase(std::remove(FAbonnes.begin(), FAbonnes.end(), AAbonne), FAbonnes.end());
}

// False has two meanings: nothing changed, or a request was active and the thread was not even
// asked. In the second case a later call can still pick the change up.
bool TSessionsClientsHttp::VerifierChangementConfig(bool ARelireProxyParDefaut) {
  // The copy never changes under a running request.
  if (FRequetesActives != 0) return false;
  if (!FThread->VerifierChangementConfig(FConfig, ARelireProxyParDefaut)) return false;
  AppliquerConfig();
  return true;
}

// Body shared by the simple setters. The thread's method of the same name makes the change and
// brings FConfig up to date; when it returns false, neither sessions nor subscribers hear of it.
#define CHANGEUR(Nom, TypeArg)                                  \
  bool TSessionsClientsHttp::Nom(TypeArg AValeur) {             \
    if (!FThread->Nom(AValeur, FConfig)) return false;          \
    AppliquerConfig();                                          \
    return true;                                                \
  }
// Each line needs a method of the same name in TThreadConfigClientsHttp that takes the value and
// then the configuration copy, and a matching declaration in the header.
CHANGEUR(SetGenreConfigProxy, TypeGenreConfigProxyClientsHttp)
CHANGEUR(SetProxyHttpTremalin, const std::string&)
CHANGEUR(SetProxyHttpsTremalin, const std::string&)
CHANGEUR(SetUrlConfigProxies, const std::string&)
CHANGEUR(AppliquerPropositionModifConfig, const TypePropositionModifConfigClientsHttp&)
CHANGEUR(SetAnciennesVersionsTLS, bool)
CHANGEUR(SetTabExceptionsProxiesTremalin, const std::vector<std::string>&)
CHANGEUR(AjouterProxyConnu, const std::string&)
CHANGEUR(SupprimerTabProxiesConnus, const std::vector<std::string>&)
CHANGEUR(AjouterExceptionProxiesConnue, const std::string&)
CHANGEUR(AjouterUrlConfigProxiesConnue, const std::string&)
CHANGEUR(AjouterUrlTest, const std::string&)
CHANGEUR(SupprimerTabExceptionsProxiesConnues, const std::vector<std::string>&)
CHANGEUR(SupprimerTabUrlConfigProxiesConnues, const std::vector<std::string>&)
#undef CHANGEUR

#define RENOMMEUR(Nom)                                                              \
  bool TSessionsClientsHttp::Nom(const std::string& AAncien, const std::string& ANouveau) { \
    if (AAncien == ANouveau || !FThread->Nom(AAncien, ANouveau, FConfig)) return false;  \
    AppliquerConfig();                                                                    \
    return true;                                                                          \
  }
RENOMMEUR(RenommerProxyConnu)
RENOMMEUR(RenommerExceptionProxiesConnue)
RENOMMEUR(RenommerUrlConfigProxiesConnue)
RENOMMEUR(RenommerUrlTest)
#undef RENOMMEUR

void TSessionsClientsHttp::SupprimerInfoAuthDeProxies(const std::vector<std::string>& AProxies) {
  // FConfig is not involved here, so the sessions are not reconfigured. The subscribers are still
  // told, because a display of the saved credentials would be out of date.
  FThread->SupprimerInfoAuthDeProxies(AProxies);
  const auto abonnes = FAbonnes;
  for (const auto& a : abonnes) a->SurChangementConfig();
}

// Replaces the list by removing the addresses held and then adding the new ones. Sessions and
// subscribers are told once at the end, not once per address.
bool TSessionsClientsHttp::SetTabUrlTest(const std::vector<std::string>& AUrls) {
  bool r = FThread->SupprimerTabUrlTest(FConfig.FTabUrlTest, FConfig);
  // The addition is on the left of || so that it runs for each address, even after r has become
  // true.
  for (const auto& u : AUrls) r = FThread->AjouterUrlTest(u, FConfig) || r;
  if (r) AppliquerConfig();
  return r;
}

// Opens a request and must be matched by FinRequete, or the count never returns to zero and the
// copy is no longer refreshed.
void TSessionsClientsHttp::DebutRequete() {
  // Has to come before the increment, since VerifierChangementConfig refuses to act once the count
  // is above zero.
  if (FRequetesActives == 0) VerifierChangementConfig(false);
  ++FRequetesActives;
  // A new request starts with no memory of credentials given, so those in store may be offered
  // again.
  GDonnees.clear();
}

// Most of the work is avoided when the configuration can answer without a script. Otherwise the
// script, or discovery when its address is empty, is evaluated in the configuration thread while
// the caller waits.
TChoixProxy TSessionsClientsHttp::ProxyPourServeur(const std::string& AServeur, uint16_t APort, bool AHttps,
                                                   const IPtr<IAttente>& AAttente) {
  std::string script;
  // Cleared before any return, otherwise a proxy discovered for an earlier server on this thread
  // would still be treated as discovered.
  GProxyDecouvert.clear();
  if (std::optional<TChoixProxy> choix = FConfig.ChoixProxySansScript(AServeur, AHttps, script)) return *choix;
  std::string url = std::string(AHttps ? "https" : "http") + "://" + AServeur + ":" + std::to_string(APort) + "/";
  // A caller that supplies no wait gets a blocking one, since the evaluation needs something to
  // wake when it ends.
  IPtr<IAttente> attente = AAttente ? AAttente : CreerInterface<IAttente, TAttenteBloquante>();
  IPtr<TTraitementAutoProxy> t = CreerInterface<TTraitementAutoProxy>(IPtr<IReveilThread>(attente.get()), *FThread, script, url);
  AttendreTraitement(*FThread, attente, IPtr<ITraitementConfigClientsHttp>(t.get()));
  TChoixProxy choix = t->Choix();
  // Only discovery marks the proxy. One named by a script whose address is configured is handled
  // like any other.
  if (script.empty() && choix.Decision == TDecisionProxy::dpProxy) GProxyDecouvert = choix.Proxy;
  return choix;
}

// Looks for credentials in the store first, then asks the user. On success the answer is noted in
// GDonnees, so the next attempt of the same request knows what was tried. On failure AInfoAuth is
// left as it was.
bool TSessionsClientsHttp::InfoAuthProxy(const std::string& AProxy, uint32_t ASchemas, uint32_t APremier,
                                         uint32_t ANumeroEssai, TypeInfoAuthHttp& AInfoAuth) {
  uint32_t schema = 0;
  TypeInfoAuthHttp tenu;
  auto it = GDonnees.find(AProxy);
  // Attempt 0 has had nothing refused yet. From attempt 1 on, the lookup receives what was given
  // last and can tell it apart from what is stored.
  if (ANumeroEssai > 0 && it != GDonnees.end()) tenu = it->second;
  const bool decouvert = !StockesPourProxyDecouvert() && !GProxyDecouvert.empty() && AProxy == GProxyDecouvert;
  if (decouvert) {
    // Only the scheme is chosen: the stored credentials stay out of the answer.
    schema = TypeConfigClientsHttp::SchemaRetenu(ASchemas, APremier);
  } else if (FThread->TryGetInfoAuthProxy(AProxy, ASchemas, APremier, schema, tenu)) {
    AInfoAuth = tenu;
    GDonnees[AProxy] = tenu;
    return true;
  }
  // No scheme was retained, so a password would be of no use and the user is not disturbed.
  if (schema == 0) return false;
  TypeInfoAuthHttp saisi;
  if (!DemanderInfoAuthProxy(AProxy, saisi)) return false;
  saisi.Schema = schema;
  // Credentials typed for a discovered proxy serve this request without being stored for its
  // address.
  if (!decouvert) FThread->SetInfoAuthProxy(AProxy, saisi);
  AInfoAuth = saisi;
  GDonnees[AProxy] = saisi;
  return true;
}

// Returns false when no dialog is registered or the user declines, and AInfoAuth is then
// untouched. The scheme is not filled in here: callers set it from the proxy's demand.
bool TSessionsClientsHttp::DemanderInfoAuthProxy(const std::string& AProxy, TypeInfoAuthHttp& AInfoAuth) {
  IPtr<IDialogueAuthentificationProxy> dialogue;
  if (!TSingletonDictionnaireExtensions::TryGet<IDialogueAuthentificationProxy>(dialogue) || !dialogue) return false;
  std::string identifiant;
  TypeMotDePasseOffusque motDePasse;
  if (!dialogue->Demander(LoadResString(SessionsClientsHttp_RS_AuthentificationNecessaire),
                          FormatRes(SessionsClientsHttp_RS_AuthentificationNecessaire_S, {AProxy}), identifiant, motDePasse))
    return false;
  AInfoAuth.Identifiant.Affecter(identifiant);
  AInfoAuth.MotDePasse = motDePasse;
  return true;
}

// The first refusal stops the questions, but what was typed before it is kept. With three proxies,
// confirming the first and cancelling the second leaves the third unasked and returns true, so the
// caller runs again with one more set of credentials.
bool TSessionsClientsHttp::DemanderInfoAuthProxies(const TypeTabDemandesAuthProxy& ADemandes) {
  bool r = false;
  for (const auto& d : ADemandes) {
    TypeInfoAuthHttp info;
    if (!DemanderInfoAuthProxy(d.Proxy, info)) break;
    info.Schema = d.SchemaRetenu;
    FThread->SetInfoAuthProxy(d.Proxy, info);
    r = true;
  }
  return r;
}

TypeTabResultatsTestsConfigClientsHttp TSessionsClientsHttp::TesterConfig(const TypeConfigClientsHttp& ACandidat,
                                                                          const IPtr<IAttente>& AAttente) {
  // Each pass uses a new job, so results of an earlier pass do not mix with the new ones. With the
  // limit at 3 there are at most 4 passes.
  for (int relance = 0;; ++relance) {
    IPtr<TTraitementTestConfigClientsHttp> t(
        new TTraitementTestConfigClientsHttp(IPtr<IReveilThread>(AAttente.get()), *FThread, ACandidat));
    AttendreTraitement(*FThread, AAttente, IPtr<ITraitementConfigClientsHttp>(t.get()));
    auto demandes = t->GetTabDemandesAuthProxy();
    // The limit is tested before the dialog is shown: on the last pass nobody is asked for a
    // password that no further pass would use.
    if (relance < NombreMaxRelances && !demandes.empty() && DemanderInfoAuthProxies(demandes)) continue;
    return t->GetTabResultats();
  }
}

// Starts from an empty configuration so that the current proxies and exceptions cannot influence
// the test. The setters act on this local object alone, and nothing reaches the thread or the
// sessions.
TypeConfigClientsHttp TSessionsClientsHttp::CandidatDeTest(TypeGenreConfigProxyClientsHttp AGenre) const {
  TypeConfigClientsHttp c;
  c.SetUserAgent(FConfig.FUserAgent);
  c.SetUtiliserVersionsTLSDuSysteme(FConfig.FUtiliserVersionsTLSDuSysteme);
  c.SetSansSupportTls1_3(FConfig.FSansSupportTls1_3);
  c.SetAnciennesVersionsTLS(FConfig.FAnciennesVersionsTLS);
  c.SetTabUrlTest(FConfig.FTabUrlTest);
  c.SetGenreConfigProxy(AGenre);
  return c;
}

TypeTabResultatsTestsConfigClientsHttp TSessionsClientsHttp::TesterProxy(const std::string& AProxy,
                                                                         const IPtr<IAttente>& AAttente) {
  TypeConfigClientsHttp c = CandidatDeTest(gcpConfigTremalin);
  // The proxy is set for both kinds, so HTTP and HTTPS test addresses alike go through it.
  c.SetProxyHttpTremalin(AProxy);
  c.SetProxyHttpsTremalin(AProxy);
  return TesterConfig(c, AAttente);
}

TypeTabResultatsTestsConfigClientsHttp TSessionsClientsHttp::TesterConfigEnVigueur(const IPtr<IAttente>& AAttente) {
  (void)VerifierChangementConfig(false);
  // The copy keeps the tested configuration the same from one pass to the next, even if FConfig is
  // refreshed in between.
  TypeConfigClientsHttp copie = FConfig;
  return TesterConfig(copie, AAttente);
}

TypeTabResultatsTestsConfigClientsHttp TSessionsClientsHttp::TesterUrlConfig(const std::string& AUrl,
                                                                             const IPtr<IAttente>& AAttente) {
  // The script address takes effect only because the candidate's kind is gcpUrlConfig.
  TypeConfigClientsHttp c = CandidatDeTest(gcpUrlConfig);
  c.SetUrlConfigProxies(AUrl);
  return TesterConfig(c, AAttente);
}

// Hands three jobs to the configuration thread and returns without waiting. What they find reaches
// this set when its copy is next refreshed.
void TSessionsClientsHttp::LancerDetectionProxies() {
  FThread->AjouterTraitement(CreerInterface<ITraitementConfigClientsHttp, TTraitementRechercheParamProxyNavigateurs>(FNavigateurs));
  // The two discoveries run side by side, each taken in at the turn after it ends.
  FThread->AjouterTraitement(CreerInterface<ITraitementConfigClientsHttp, TTraitementWpad>(nullptr, *FThread, DetectionWpadDhcp));
  FThread->AjouterTraitement(CreerInterface<ITraitementConfigClientsHttp, TTraitementWpad>(nullptr, *FThread, DetectionWpadDns));
}

// Follows the same pattern as TesterConfig, with a complete search in each pass. FConfig serves as
// the base of the candidates, while the known proxies and scripts are read from the configuration
// the thread hands to the job.
TypeTabPropositionsModifConfigClientsHttp TSessionsClientsHttp::RechercherAutresConfigs(const IPtr<IAttente>& AAttente) {
  for (int relance = 0;; ++relance) {
    IPtr<TTraitementRechercheAutresConfigClientsHttp> t(
        new TTraitementRechercheAutresConfigClientsHttp(IPtr<IReveilThread>(AAttente.get()), *FThread, FConfig));
    AttendreTraitement(*FThread, AAttente, IPtr<ITraitementConfigClientsHttp>(t.get()));
    auto demandes = t->GetTabDemandesAuthProxy();
    if (relance < NombreMaxRelances && !demandes.empty() && DemanderInfoAuthProxies(demandes)) continue;
    return t->GetTabPropositions();
  }
}

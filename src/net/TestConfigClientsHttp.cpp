/*
 * Tests a candidate configuration by fetching each test address through it, with one result per
 * address. TTraitementTestConfigClientsHttp holds one element processing per address; each of
 * these runs its GET on its own worker, which fills working fields that Traiter publishes once the
 * worker has ended. The worker takes a slot from TLimiteRequetesTest, then uses a session that
 * picks the candidate's proxy and asks the configuration thread for stored credentials. A stop
 * reaches the worker through FArrete and through FRequete, which FVerrouRequete guards.
 */
#include "net/TestConfigClientsHttp.h"

#include "core/AttenteBloquante.h"
#include "core/GestionIcu.h"
#include "core/UrlDecomposee.h"
#include "net/GestionException.h"
#include "platform/rtl/Format.h"

namespace {

bool CommencePar(const std::string& APrefixe, const std::string& ATexte) {
  return ATexte.size() >= APrefixe.size() && EgauxSansCasse(ATexte.substr(0, APrefixe.size()), APrefixe);
}

// Ties a slot to a scope, so that a request that ends by an exception gives its slot back too.
class TGardeLimite {
 public:
  TGardeLimite() { TLimiteRequetesTest::Entrer(); }
  ~TGardeLimite() { TLimiteRequetesTest::Sortir(); }
};

// The session of one test: the candidate's proxy for each request, and its credentials from the
// configuration thread only (the user is asked by whoever runs the test, from the demands).
class TSessionClientsHttpTest : public TSessionClientsHttp {
 public:
  // The session keeps references only: the candidate, the result and the demands must outlive it.
  // Executer satisfies this with its own parameter and the processing's members.
  TSessionClientsHttpTest(TThreadConfigClientsHttp& AThread, const TypeConfigClientsHttp& ACandidat,
                          TypeResultatTestConfigClientsHttp& AResultat, TypeTabDemandesAuthProxy& ADemandes)
      : TSessionClientsHttp(ACandidat.ConstruireInfoCreation(ACandidat.FAnciennesVersionsTLS)),
        FThread(AThread),
        FCandidat(ACandidat),
        FResultat(AResultat),
        FDemandes(ADemandes) {}

  TChoixProxy ChoisirProxy(const std::string& ANomServeur, uint16_t APort, bool AHttps,
                           const IPtr<IAttente>& AAttente) override {
    std::string script;
    std::optional<TChoixProxy> choix = FCandidat.ChoixProxySansScript(ANomServeur, AHttps, script);
    if (!choix) {
      std::string url = std::string(AHttps ? "https" : "http") + "://" + ANomServeur + ":" + std::to_string(APort) + "/";
      // Queued like any evaluation and waited for on this worker's own wait: the configuration
      // thread serves it between its other processings and never waits for this worker.
      IPtr<IAttente> attente = AAttente ? AAttente : CreerInterface<IAttente, TAttenteBloquante>();
      // The same wait object is given to the processing as the one to wake and is then waited on,
      // so the end of the evaluation wakes this worker directly.
      IPtr<TTraitementAutoProxy> t = CreerInterface<TTraitementAutoProxy>(IPtr<IReveilThread>(attente.get()), FThread, script, url);
      AttendreTraitement(FThread, attente, IPtr<ITraitementConfigClientsHttp>(t.get()));
      FResultat.TracesAutoProxy = t->GetTraces();
      choix = t->Choix();
    }
    FResultat.Proxy = choix->Proxy;
    return *choix;
  }

  bool TryGetInfoAuthProxy(const std::string& AProxy, uint32_t ASchemas, uint32_t APremier, uint32_t ANumeroEssai,
                           TypeInfoAuthHttp& AInfoAuth) override {
    uint32_t schema = 0;
    // The first attempt starts with empty credentials; a later one hands the configuration the
    // last credentials it gave for this session.
    TypeInfoAuthHttp tenu = ANumeroEssai == 0 ? TypeInfoAuthHttp{} : FDonne;
    bool r = FThread.TryGetInfoAuthProxy(AProxy, ASchemas, APremier, schema, tenu);
    if (r) {
      AInfoAuth = tenu;
      FDonne = tenu;
    } else if (schema != 0) {
      // A refusal that still names a scheme means that credentials are what is missing. The list
      // is replaced, not extended, so one test holds at most one demand.
      FResultat.Etat = etcAuthProxyNecessaire;
      FDemandes = {{AProxy, schema}};
    }
    return r;
  }

 private:
  TThreadConfigClientsHttp& FThread;
  const TypeConfigClientsHttp& FCandidat;
  TypeResultatTestConfigClientsHttp& FResultat;
  TypeTabDemandesAuthProxy& FDemandes;
  TypeInfoAuthHttp FDonne;
};

}  // namespace

std::string TexteEtatTest(TypeEtatTestConfigClientsHttp AEtat) {
  switch (AEtat) {
    case etcAuthProxyNecessaire: return LoadResString(Type_ResultatTestConfigClientsHttp_RS_AuthProxyNecessaire);
    case etcErreurServeur: return LoadResString(Type_ResultatTestConfigClientsHttp_RS_ErreurServeur);
    case etcSucces: return LoadResString(Type_ResultatTestConfigClientsHttp_RS_Succes);
    default: return LoadResString(Type_ResultatTestConfigClientsHttp_RS_ErreurComm);
  }
}

// Relies on the order of the enumeration: failure (0) and missing credentials (1) lie below
// etcErreurServeur (2). An empty list gives false.
bool TestsUrlsInacheves(const TypeTabResultatsTestsConfigClientsHttp& AResultats) {
  for (const auto& r : AResultats)
    if (r.Etat < etcErreurServeur) return true;
  return false;
}

// A warning is enough: a 404 received over HTTPS still shows that the server was reached.
bool TestHttpsReussi(const TypeTabResultatsTestsConfigClientsHttp& AResultats) {
  for (const auto& r : AResultats)
    if (r.Etat >= etcErreurServeur && CommencePar("https://", r.UrlTest)) return true;
  return false;
}

std::mutex& TLimiteRequetesTest::Verrou() {
  // Allocated once and never destroyed, so a worker still running while the program's statics are
  // torn down can go on using it. Condition follows the same rule.
  static std::mutex* m = new std::mutex;
  return *m;
}
std::condition_variable& TLimiteRequetesTest::Condition() {
  static std::condition_variable* c = new std::condition_variable;
  return *c;
}
int& TLimiteRequetesTest::Compteur() {
  static int n = 0;
  return n;
}
void TLimiteRequetesTest::Entrer() {
  std::unique_lock<std::mutex> l(Verrou());
  // The predicate is tested again after each wake-up, so waking all the waiters cannot exceed the
  // bound. With Maximum at 8, a ninth caller waits until Sortir brings the count down to 7.
  Condition().wait(l, [] { return Compteur() < Maximum; });
  ++Compteur();
}
void TLimiteRequetesTest::Sortir() {
  {
    std::lock_guard<std::mutex> l(Verrou());
    --Compteur();
  }
  // Notified after the lock is released, so that a woken thread does not run straight into it.
  Condition().notify_all();
}
int TLimiteRequetesTest::EnCours() {
  std::lock_guard<std::mutex> l(Verrou());
  return Compteur();
}

TTraitementTestElemConfigClientsHttp::TTraitementTestElemConfigClientsHttp(const IPtr<IReveilThread>& AAbonne,
                                                                           TThreadConfigClientsHttp& AThread,
                                                                           const TypeConfigClientsHttp& ACandidat,
                                                                           std::string AUrl)
    : TTraitementConfigClientsHttp(AAbonne), FUrl(std::move(AUrl)) {
  // Started in the constructor's body, when the members the worker writes to exist. The candidate
  // is duplicated on the caller's thread, because the caller's reference may be gone when the
  // worker runs.
  FTravailleur = std::make_unique<TTravailleur>(AThread, [this, &AThread, candidat = ACandidat.Dupliquer()] {
    Executer(AThread, candidat);
  });
}

TTraitementTestElemConfigClientsHttp::~TTraitementTestElemConfigClientsHttp() {
  // The request is interrupted before the worker is joined; otherwise the destructor would wait
  // for the request to run its course.
  ArreterTravail();
  FTravailleur.reset();
}

void TTraitementTestElemConfigClientsHttp::ArreterTravail() {
  // The flag is raised before FRequete is looked at. Either the request is already published and
  // is interrupted here, or the worker publishes it later and then finds the flag set.
  FArrete = true;
  std::lock_guard<std::mutex> l(FVerrouRequete);
  if (FRequete) FRequete->Interrompre();
}

void TTraitementTestElemConfigClientsHttp::Executer(TThreadConfigClientsHttp& AThread, TypeConfigClientsHttp ACandidat) {
  FResultatTravail.UrlTest = FUrl;
  try {
    TGardeLimite garde;
    // The wait for a slot may have been long: a test stopped meanwhile ends here without opening
    // anything.
    if (FArrete) throw EAbort("");
    auto u = TypeUrlDecomposee::Create(FUrl);
    IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
    TSessionClientsHttpTest session(AThread, ACandidat, FResultatTravail, FDemandesTravail);
    TClientHttp client(session, u.NomServeur, u.PortTcp);
    TRequeteHttp requete(client, attente, "GET", u.ParamUrl + u.ExtraInfo, u.Https, false, "HTTP/1.1");
    // A redirection is the server's answer, not the page.
    requete.DesactiverFonctionsHttp(Fonctions({fhdRedirects}));
    {
      std::lock_guard<std::mutex> l(FVerrouRequete);
      FRequete = &requete;
    }
    // Declared after the request, so destroyed before it: FRequete is cleared while the request
    // still exists, and the lock makes this wait for an interruption in progress.
    struct TOubli {
      TTraitementTestElemConfigClientsHttp& T;
      ~TOubli() {
        std::lock_guard<std::mutex> l(T.FVerrouRequete);
        T.FRequete = nullptr;
      }
    } oubli{*this};
    // Second look, needed after publication: a stop that came just before it found FRequete null
    // and interrupted nothing.
    if (FArrete) throw EAbort("");
    requete.Executer(std::string(), "Accept: text/html\r\nAccept-Language: fr-FR\r\n", false);
    std::string code = requete.StatutReponse();
    // The session may have set etcAuthProxyNecessaire during the request, and only a 200 overrides
    // it. A 407 without such a demand is a failure; any other code, such as 302 or 404, is a
    // server's answer and gives a warning.
    if (code == "200")
      FResultatTravail.Etat = etcSucces;
    else if (FResultatTravail.Etat == etcAuthProxyNecessaire)
      ;
    else if (code == "407")
      FResultatTravail.Etat = etcErreurComm;
    else
      FResultatTravail.Etat = etcErreurServeur;
    FResultatTravail.InfoCompl =
        FormatRes(TraitementTestElemConfigClientsHttp_RS_CodeHttp_SS, {code, requete.StrStatutReponse()});
  } catch (const std::exception& e) {
    FResultatTravail.Etat = etcErreurComm;
    FResultatTravail.InfoCompl = TexteEchecRequete(e);
  }
}

void TTraitementTestElemConfigClientsHttp::Traiter(TypeConfigClientsHttp&) {
  // Once the worker has ended, nothing writes to the working fields any more, so they are copied
  // without a lock.
  if (EstTermine() || !FTravailleur->EstTermine()) return;
  FResultat = FResultatTravail;
  FDemandes = FDemandesTravail;
  SignalerFin();
}

// Starts no request: the tests are created at the first Traiter, from the duplicate of the
// candidate taken here.
TTraitementTestConfigClientsHttp::TTraitementTestConfigClientsHttp(const IPtr<IReveilThread>& AAbonne,
                                                                   TThreadConfigClientsHttp& AThread,
                                                                   const TypeConfigClientsHttp& ACandidat)
    : TTraitementConfigClientsHttp(AAbonne), FThread(AThread), FCandidat(ACandidat.Dupliquer()) {}

bool TTraitementTestConfigClientsHttp::EffectuerTraitements(TypeConfigClientsHttp& AConfig,
                                                            const std::vector<std::string>& AUrls) {
  for (const auto& url : AUrls) {
    bool present = false;
    for (const auto& t : FTests) present = present || EgauxSansCasse(t->GetUrl(), url);
    if (!present) FTests.emplace_back(new TTraitementTestElemConfigClientsHttp(nullptr, FThread, FCandidat, url));
  }
  bool tous = true;
  for (auto& t : FTests) {
    if (!t->EstTermine()) t->Traiter(AConfig);
    // An abandoned test counts as finished, so one failure does not hold back the group. With no
    // address at all the answer is true.
    tous = tous && t->EstTermine();
  }
  return tous;
}

void TTraitementTestConfigClientsHttp::Traiter(TypeConfigClientsHttp& AConfig) {
  if (EstTermine()) return;
  // The addresses of the live record at every turn: one added while the test runs is tested too.
  if (!EffectuerTraitements(AConfig, AConfig.GetTabUrlTestPlusBuiltIn())) return;
  FResultats.clear();
  FDemandes.clear();
  for (auto& t : FTests) {
    FResultats.push_back(t->GetResultat());
    // Addresses that go through the same proxy lead to a single demand for credentials.
    FusionnerDemandesAuthProxy(FDemandes, t->GetTabDemandesAuthProxy());
  }
  SignalerFin();
}

void TTraitementTestConfigClientsHttp::ArreterTravail() {
  // The tests are not in the thread's queue, so their own deadlines are not looked at there: the
  // group's abandonment is what stops them.
  for (auto& t : FTests) t->Abandonner(LoadResString(ThreadConfigClientsHttp_RS_AucunMessage));
}

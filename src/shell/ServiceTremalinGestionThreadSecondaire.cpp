#include "shell/ServiceTremalinGestionThreadSecondaire.h"

#include "core/AttenteBloquante.h"
#include "core/UrlDecomposee.h"
#include "net/SessionsClientsHttp.h"
#include "net/TraitementAutoProxy.h"
#include "platform/rtl/Base64.h"
#include "platform/rtl/Exception.h"

TThreadSecondaire::~TThreadSecondaire() { Attendre(); }

void TThreadSecondaire::Demarrer() {
  FThread = std::thread([this] {
    try {
      Executer();
    } catch (...) {
      FException = std::current_exception();
    }
    FTermine.store(true);
    if (FReveil) FReveil->Reveiller();
  });
}

void TThreadSecondaire::Attendre() {
  if (FThread.joinable()) FThread.join();
}

TServiceTraitementLongBloquantThreadSecondaire::~TServiceTraitementLongBloquantThreadSecondaire() {
  // The worker runs code of its own class: it ends before that class goes.
  if (FThread) FThread->Attendre();
}

void TServiceTraitementLongBloquantThreadSecondaire::DemarrerTraitement(std::unique_ptr<TThreadSecondaire> AThread) {
  FThread = std::move(AThread);
  FThread->Demarrer();
}

void TServiceTraitementLongBloquantThreadSecondaire::Inscrire() {
  TServicesApplication::Ajouter(IPtr<IServiceTremalin>(this), dsiIdle, psiIndifferent, true);
}

void TServiceTraitementLongBloquantThreadSecondaire::Activer(bool AActif) {
  if (!AActif && FThread) {
    FThread->Attendre();
    FThread.reset();
  }
}

bool TServiceTraitementLongBloquantThreadSecondaire::Entrer() {
  if (FEntrees != 0) return false;
  FEntrees = 1;
  return true;
}

bool TServiceTraitementLongBloquantThreadSecondaire::Executer() {
  if (FThread && FThread->Termine()) {
    IPtr<IServiceTremalin> garde(this);  // the registry may hold the last reference
    TServicesApplication::Enlever(garde);
    FThread->Attendre();
    std::unique_ptr<TThreadSecondaire> fini = std::move(FThread);
    TraiterFin(*fini);
    fini.reset();
    ApresTraitement();
  }
  return true;
}

namespace {

// The worker's session: the caller's settings when the request was made, and its proxy decision for
// the request's address. It calls nothing of the caller's.
class TSessionDupliquee : public TSessionClientsHttp {
 public:
  TSessionDupliquee(const TypeInfoCreationSessionClientsHttp& AInfo, TChoixProxy AChoix)
      : TSessionClientsHttp(AInfo), FChoix(std::move(AChoix)) {}
  TChoixProxy ChoisirProxy(const std::string&, uint16_t, bool, const IPtr<IAttente>&) override { return FChoix; }

 private:
  const TChoixProxy FChoix;
};

// The worker's session for the application's sessions: a copy of their configuration with its
// stored proxy credentials, taken on the caller's thread when the request is made. The proxy is
// decided on the worker (a proxy script may take long: the caller's window never waits for it),
// and a proxy that asks for credentials gets the stored ones once, unless a script found by
// discovery named it. The user is never asked from the worker.
class TSessionDupliqueeAvecConfig : public TSessionClientsHttp {
 public:
  TSessionDupliqueeAvecConfig(const TypeInfoCreationSessionClientsHttp& AInfo, TypeConfigClientsHttp AConfig,
                              TEnvironnementAutoProxy AEnvironnement)
      : TSessionClientsHttp(AInfo), FConfig(std::move(AConfig)), FEnvironnement(std::move(AEnvironnement)) {}

  TChoixProxy ChoisirProxy(const std::string& ANomServeur, uint16_t APort, bool AHttps, const IPtr<IAttente>&) override {
    std::string script;
    if (std::optional<TChoixProxy> choix = FConfig.ChoixProxySansScript(ANomServeur, AHttps, script)) return *choix;
    FParScriptDecouvert = script.empty();
    TEvaluateurAutoProxy evaluateur(FEnvironnement);
    const TResultatAutoProxy r = evaluateur.Evaluer(
        script, std::string(AHttps ? "https" : "http") + "://" + ANomServeur + ":" + std::to_string(APort) + "/");
    return r.Succes ? TChoixProxy::ParOuDirect(r.PremierProxy) : TChoixProxy::DefautSession();
  }

  bool TryGetInfoAuthProxy(const std::string& AProxy, uint32_t ASchemas, uint32_t APremier, uint32_t ANumeroEssai,
                           TypeInfoAuthHttp& AInfoAuth) override {
    if (ANumeroEssai > 0 || FParScriptDecouvert) return false;
    uint32_t schema = 0;
    return FConfig.TryGetInfoAuthProxy(AProxy, ASchemas, APremier, schema, AInfoAuth);
  }

 private:
  TypeConfigClientsHttp FConfig;
  const TEnvironnementAutoProxy FEnvironnement;
  bool FParScriptDecouvert = false;
};

std::unique_ptr<TSessionClientsHttp> DupliquerSession(TSessionClientsHttp& ASession, const std::string& AUrl) {
  if (auto* geree = dynamic_cast<TSessionClientsHttpAvecGestionProxy*>(&ASession)) {
    TThreadConfigClientsHttp& config = geree->Sessions().ThreadConfig();
    return std::make_unique<TSessionDupliqueeAvecConfig>(ASession.InfoCreation(), config.CopieAvecInfoAuth(),
                                                         config.EnvironnementAutoProxy());
  }
  // Another session decides with its own hooks, which belong to the caller's thread.
  TChoixProxy choix;
  try {
    const TypeUrlDecomposee url = TypeUrlDecomposee::Create(AUrl);
    choix = ASession.ChoisirProxy(url.NomServeur, url.PortTcp, url.Https, nullptr);
  } catch (const Exception&) {
    // A malformed address fails on the worker, where its failure is delivered.
  }
  return std::make_unique<TSessionDupliquee>(ASession.InfoCreation(), std::move(choix));
}

}  // namespace

TThreadRequeteHttp::TThreadRequeteHttp(TSessionClientsHttp& ASession, std::string AUrl, std::string AVerbe, std::string AEntetes,
                                       std::vector<uint8_t> ACorps, const std::vector<std::string>& AEntetesALire,
                                       std::array<int, 4> ATimeOuts)
    : FSession(DupliquerSession(ASession, AUrl)),
      FUrl(std::move(AUrl)),
      FVerbe(std::move(AVerbe)),
      FEntetes(std::move(AEntetes)),
      FCorps(std::move(ACorps)),
      FTimeOuts(ATimeOuts) {
  for (const auto& n : AEntetesALire) EntetesLus.emplace_back(n, std::string());
}

void TThreadRequeteHttp::Executer() {
  IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
  const TypeUrlDecomposee url = TypeUrlDecomposee::Create(FUrl);
  TClientHttp client(*FSession, url.NomServeur, url.PortTcp);
  TRequeteHttp requete(client, attente, FVerbe, url.ParamUrl + url.ExtraInfo, url.Https, false, "HTTP/1.1");
  requete.AffecterTimeOuts(FTimeOuts[0], FTimeOuts[1], FTimeOuts[2], FTimeOuts[3]);
  std::string entetes = FEntetes;
  if (!url.Identifiant.empty()) {
    if (!entetes.empty()) entetes += "\r\n";
    entetes += "Authorization: Basic " + Base64Encoder(url.Identifiant + ":" + url.MotDePasse);
  }
  requete.Executer(FCorps, entetes);
  Reponse = requete.Reponse();
  TypeContenu = requete.GetEnteteHttpParCode(WINHTTP_QUERY_CONTENT_TYPE);
  Cookie = requete.GetEnteteHttpParCode(WINHTTP_QUERY_SET_COOKIE);
  CodeStatut = requete.GetEnteteHttpParCode(WINHTTP_QUERY_STATUS_CODE);
  TexteStatut = requete.GetEnteteHttpParCode(WINHTTP_QUERY_STATUS_TEXT);
  for (auto& [nom, valeur] : EntetesLus) valeur = requete.GetEnteteHttpParNom(nom);
}

void TServiceRequeteHttpThreadSecondaire::TraiterFin(TThreadSecondaire& AThread) {
  auto& t = static_cast<TThreadRequeteHttp&>(AThread);
  TraiterReponse(t.Reponse, t.CodeStatut, t.TexteStatut, t.TypeContenu, t.EntetesLus, t.PrendreException());
}

void TServiceRequeteHttpThreadSecondaire::TraiterReponse(const std::vector<uint8_t>& AReponse, const std::string& ACodeStatut,
                                                        const std::string& ATexteStatut, const std::string& ATypeContenu,
                                                        const std::vector<std::pair<std::string, std::string>>& AEntetesLus,
                                                        std::exception_ptr AErreur) {
  if (!AErreur && !(ACodeStatut.size() == 3 && ACodeStatut[0] == '2'))
    AErreur = std::make_exception_ptr(Exception(ATexteStatut));
  SurResultat(AReponse, ATypeContenu, AEntetesLus, AErreur);
}

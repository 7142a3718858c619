/*
 * Runs a blocking job on its own thread and delivers its result from an idle service, with HTTP
 * requests as the concrete job. A caller gives a worker to DemarrerTraitement and registers the
 * service with Inscrire; idle passes then test the atomic end flag, and once it is set the service
 * unregisters itself, joins the worker and hands it to TraiterFin. The request worker prepares its
 * session and inputs at construction, and its outputs are read after the join, so they need no
 * lock.
 */
#include "shell/ServiceTremalinGestionThreadSecondaire.h"

#include <cassert>

#include "core/AttenteBloquante.h"
#include "core/UrlDecomposee.h"
#include "net/SessionsClientsHttp.h"
#include "platform/rtl/Base64.h"
#include "platform/rtl/Exception.h"

// This join comes after the derived part is gone, so a derived class whose Executer uses its own
// fields must call Attendre in its own destructor.
TThreadSecondaire::~TThreadSecondaire() { Attendre(); }

void TThreadSecondaire::Demarrer() {
  FThread = std::thread([this] {
    try {
      Executer();
    } catch (...) {
      // An exception leaving a std::thread function would end the program through std::terminate.
      FException = std::current_exception();
    }
    // Set after the results and the exception are written, so whoever reads true also sees them.
    // Waking comes last, or the woken thread could still read false.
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
  // AThread must not be null. A worker still held is destroyed here, which blocks until it ends
  // and loses its result.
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

// Refuses a nested entry, as when delivering a result runs the main loop again. Only a caller that
// got true may call Sortir: after a refusal it would bring the count from 1 to 0 during the outer
// pass.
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
    // Emptying FThread first makes EstActif false during TraiterFin, which may then start another
    // worker without destroying the one it reads. If TraiterFin throws, the worker is still freed
    // but ApresTraitement is skipped.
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

std::unique_ptr<TSessionClientsHttp> DupliquerSession(TSessionClientsHttp& ASession, const std::string& AUrl) {
  // The application's sessions decide on their configuration thread: they come as a whole.
  assert(dynamic_cast<TSessionClientsHttpAvecGestionProxy*>(&ASession) == nullptr);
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

// Member order matters: FSession points to a session made by the two members before it, and
// DupliquerSession reads AUrl before it is moved into FUrl.
TThreadRequeteHttp::TThreadRequeteHttp(const TSourceSessionRequete& ASource, std::string AUrl, std::string AVerbe, std::string AEntetes,
                                       std::vector<uint8_t> ACorps, const std::vector<std::string>& AEntetesALire,
                                       std::array<int, 4> ATimeOuts)
    : FSessionsSecondaires(ASource.FSessions ? ASource.FSessions->CreerSessionsSecondaires() : nullptr),
      FSessionDupliquee(FSessionsSecondaires ? nullptr : DupliquerSession(*ASource.FSession, AUrl)),
      FSession(FSessionsSecondaires ? &FSessionsSecondaires->SessionHttp() : FSessionDupliquee.get()),
      FUrl(std::move(AUrl)),
      FVerbe(std::move(AVerbe)),
      FEntetes(std::move(AEntetes)),
      FCorps(std::move(ACorps)),
      FTimeOuts(ATimeOuts) {
  for (const auto& n : AEntetesALire) EntetesLus.emplace_back(n, std::string());
}

// The sessions go on the thread that drops the request, once the worker has ended.
TThreadRequeteHttp::~TThreadRequeteHttp() { Attendre(); }

void TThreadRequeteHttp::Executer() {
  IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
  const TypeUrlDecomposee url = TypeUrlDecomposee::Create(FUrl);
  TClientHttp client(*FSession, url.NomServeur, url.PortTcp);
  TRequeteHttp requete(client, attente, FVerbe, url.ParamUrl + url.ExtraInfo, url.Https, false, "HTTP/1.1");
  requete.AffecterTimeOuts(FTimeOuts[0], FTimeOuts[1], FTimeOuts[2], FTimeOuts[3]);
  std::string entetes = FEntetes;
  // Credentials in the address become a Basic header after the caller's own: "a" and "b" give
  // "Authorization: Basic YTpi", preceded by CRLF only when other headers exist.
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
  // The cast is unchecked: this service must only be started with a TThreadRequeteHttp.
  auto& t = static_cast<TThreadRequeteHttp&>(AThread);
  TraiterReponse(t.Reponse, t.CodeStatut, t.TexteStatut, t.TypeContenu, t.EntetesLus, t.PrendreException());
}

void TServiceRequeteHttpThreadSecondaire::TraiterReponse(const std::vector<uint8_t>& AReponse, const std::string& ACodeStatut,
                                                        const std::string& ATexteStatut, const std::string& ATypeContenu,
                                                        const std::vector<std::pair<std::string, std::string>>& AEntetesLus,
                                                        std::exception_ptr AErreur) {
  // The worker's own exception wins over the status. Without one, "204" passes, while "404" or an
  // empty code becomes an error; SurResultat is called either way.
  if (!AErreur && !(ACodeStatut.size() == 3 && ACodeStatut[0] == '2'))
    AErreur = std::make_exception_ptr(Exception(ATexteStatut));
  SurResultat(AReponse, ATypeContenu, AEntetesLus, AErreur);
}

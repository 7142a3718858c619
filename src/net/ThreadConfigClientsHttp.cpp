/*
 * Runs the thread that keeps the live HTTP client configuration, loads it from a settings file and
 * saves it back. Callers read or change FConfig under FVerrou, or queue processings that Tour
 * serves; a revision that differs from FRevisionSauvee makes Tour write the file. Slow work
 * (scripts, WPAD discovery, tests) runs in TTravailleur threads, whose end wakes the configuration
 * thread so that Traiter can publish the result. FEvenement is the common wake-up for queued
 * processings, changes, file notifications and stop requests. Demarrer comes first and returns
 * once the record is loaded, or raises what prevented it.
 */
#include "net/ThreadConfigClientsHttp.h"

#include <algorithm>

#include "core/GestionIcu.h"
#include "core/VrTickCount.h"
#include "platform/rtl/Format.h"
#include "platform/thread/NomThread.h"
#include "platform/thread/Thread.h"

namespace {

// Raises before the lock is taken, so a refused name leaves both the live record and the caller's
// copy as they were. RetirerNomsAvecBarre applies the same rule to a record that has just been
// loaded.
void VerifierNom(const std::string& ANom) {
  if (ANom.find('/') != std::string::npos) throw EArgumentException(LoadResString(ThreadConfigClientsHttp_RS_SlashInterdit));
}

// The starting record, which also replaces a file whose content cannot be read as a configuration.
TypeConfigClientsHttp ConfigInitiale(const std::string& AUserAgent) {
  TypeConfigClientsHttp c;
  c.SetUserAgent(AUserAgent);
  for (const char* e : {"127.0.0.1", "localhost", "<local>"}) c.AjouterExceptionProxiesConnue(e);
  for (const char* u : {"https://www.debian.org/", "https://www.wikipedia.org/"}) c.AjouterUrlTest(u);
  return c;
}

// Another process changed the file: the thread reloads it at its next turn.
class TTraitementModifExterneConfigClientsHttp : public TInterfacedObject,
                                                 public ITraitementModifExternePersistanceApplicatif {
 public:
  TTraitementModifExterneConfigClientsHttp(std::atomic<bool>& ARecharger, TEvenement& AEvenement)
      : FRecharger(ARecharger), FEvenement(AEvenement) {}
  // Only leaves a mark: the reload itself happens in Executer. The flag is set before the event,
  // so the woken thread is sure to see it.
  void SurModificationExterne(const IPtr<IPersistanceParametresApplicatif>&, bool) override {
    FRecharger = true;
    FEvenement.Signaler();
  }

 private:
  std::atomic<bool>& FRecharger;
  TEvenement& FEvenement;
};

}  // namespace

// ---------- workers and processings ----------

TTravailleur::TTravailleur(TThreadConfigClientsHttp& AThreadConfig, std::function<void()> ACorps) {
  FThread = std::thread([this, &AThreadConfig, corps = std::move(ACorps)] {
    DefinirNomThread("TraitementConfigHttp");
    try {
      corps();
    } catch (...) {
      // The bodies turn their failures into results; anything else only ends the worker.
    }
    // Set before the event: in the reverse order the thread could wake, find the worker still
    // running, and not look again until its next wake-up.
    FTermine = true;
    AThreadConfig.SignalerEvenement();
  });
}

// The bodies use the processing that owns the worker, so its destruction has to wait for them to
// end.
TTravailleur::~TTravailleur() {
  if (FThread.joinable()) FThread.join();
}

// The deadline counts from construction, so time spent waiting in the queue is part of it.
TTraitementConfigClientsHttp::TTraitementConfigClientsHttp(const IPtr<IReveilThread>& AAbonne)
    : FAbonne(AAbonne), FEcheance(TickCountMs() + DelaiMaxMs) {}

void TTraitementConfigClientsHttp::SignalerFin() {
  // The first end wins: whether it comes from a result or from an abandonment, the subscriber is
  // woken once.
  if (FTermine.exchange(true)) return;
  if (FAbonne) FAbonne->Reveiller();
}

void TTraitementConfigClientsHttp::SignalerErreur(const std::string& AErreur) {
  {
    // The text is stored before the end is signalled, so whoever sees the processing finished
    // because of an error can read the reason.
    std::lock_guard<std::mutex> l(FVerrouErreur);
    FErreur = AErreur;
  }
  SignalerFin();
}

// The work is told to stop, then the processing ends at once with the reason. A result the worker
// still delivers is ignored, since Traiter returns immediately on a finished processing.
void TTraitementConfigClientsHttp::Abandonner(const std::string& ARaison) {
  ArreterTravail();
  SignalerErreur(ARaison);
}

std::string TTraitementConfigClientsHttp::Erreur() {
  std::lock_guard<std::mutex> l(FVerrouErreur);
  return FErreur;
}

bool TConditionFinDAttenteTraitementConfigClientsHttp::EstTerminee(bool, bool) {
  // Without this test a waiter would stay blocked on a processing that no thread serves any more.
  // The thread is looked at first: if it has ended, the processing's state read next is final,
  // whereas the reverse order could miss an end that falls between the two reads. PrendreErreur
  // hands the error out once, so further waiters get the general message.
  if (FThread.EstTermine() && !FTraitement->EstTermine()) {
    if (auto e = FThread.PrendreErreur()) std::rethrow_exception(e);
    throw Exception(LoadResString(ThreadConfigClientsHttp_RS_AucunMessage));
  }
  return FTraitement->EstTermine();
}

// The first demand for a proxy wins, whatever the case of its name: {p1} merged with {P1, p2}
// gives {p1, p2}.
void FusionnerDemandesAuthProxy(TypeTabDemandesAuthProxy& AListe, const TypeTabDemandesAuthProxy& AAutre) {
  if (AListe.empty()) {
    AListe = AAutre;
    return;
  }
  // Comparisons stop at the entries present before the call; those of AAutre are not compared with
  // each other.
  size_t avant = AListe.size();
  for (const auto& d : AAutre) {
    bool present = false;
    for (size_t i = 0; i < avant && !present; ++i) present = EgauxSansCasse(AListe[i].Proxy, d.Proxy);
    if (!present) AListe.push_back(d);
  }
}

// Must not be called on the configuration thread, which would wait for itself, nor with FVerrou
// held, which would keep Tour from serving the processing. It raises if that thread ends first.
void AttendreTraitement(TThreadConfigClientsHttp& AThread, const IPtr<IAttente>& AAttente,
                        const IPtr<ITraitementConfigClientsHttp>& ATraitement) {
  AThread.AjouterTraitement(ATraitement);
  IPtr<IConditionFinDAttente> c = CreerInterface<IConditionFinDAttente, TConditionFinDAttenteTraitementConfigClientsHttp>(AThread, ATraitement);
  AAttente->Attendre(c, 1000);
}

TTraitementAutoProxy::TTraitementAutoProxy(const IPtr<IReveilThread>& AAbonne, TThreadConfigClientsHttp& AThread,
                                           std::string AUrlScript, std::string AUrl)
    : TTraitementConfigClientsHttp(AAbonne), FUrl(std::move(AUrl)) {
  // The script's address moves into the worker's closure, while the tested address stays in FUrl,
  // which lives as long as the worker does.
  FTravailleur = std::make_unique<TTravailleur>(AThread, [this, &AThread, script = std::move(AUrlScript)] {
    FResultatTravail = AThread.EvaluerAutoProxy(script, FUrl);
  });
}

void TTraitementAutoProxy::Traiter(TypeConfigClientsHttp& AConfig) {
  if (EstTermine() || !FTravailleur->EstTermine()) return;
  FResultat = FResultatTravail;
  // Only proxies that passed the answer's checks reach the known list.
  for (size_t debut = 0; debut <= FResultat.Proxies.size();) {
    size_t fin = FResultat.Proxies.find(';', debut);
    if (fin == std::string::npos) fin = FResultat.Proxies.size();
    // Tested for each proxy, so a script with a long list stops adding as soon as the known list
    // reaches the limit.
    if (AConfig.FTabProxiesConnus.size() < NombreMaxProxiesConnusDepuisScript)
      AConfig.AjouterProxyConnu(FResultat.Proxies.substr(debut, fin - debut));
    debut = fin + 1;
  }
  SignalerFin();
}

TTraitementWpad::TTraitementWpad(const IPtr<IReveilThread>& AAbonne, TThreadConfigClientsHttp& AThread,
                                 uint32_t AGenres)
    : TTraitementConfigClientsHttp(AAbonne) {
  FTravailleur = std::make_unique<TTravailleur>(AThread,
                                                [this, &AThread, AGenres] { FAdresse = AThread.DecouvrirWpad(AGenres); });
}

void TTraitementWpad::Traiter(TypeConfigClientsHttp& AConfig) {
  if (EstTermine() || !FTravailleur->EstTermine()) return;
  // An address found by discovery becomes the configured one only if none is set; otherwise it
  // joins the known addresses and the user's choice stays. Finding none still ends the processing
  // normally.
  if (!FAdresse.empty()) {
    if (AConfig.FUrlConfigProxies.empty())
      AConfig.SetUrlConfigProxies(FAdresse);
    else
      AConfig.AjouterUrlConfigProxiesConnue(FAdresse);
  }
  SignalerFin();
}

// ---------- the configuration thread ----------

TThreadConfigClientsHttp::TThreadConfigClientsHttp(std::string ADossier, const std::string& AUserAgent,
                                                   TEnvironnementAutoProxy AEnvironnement,
                                                   std::function<TypeInfoProxyHttp()> ALireProxyParDefaut)
    : FConfig(ConfigInitiale(AUserAgent)),
      FDossier(std::move(ADossier)),
      FLireProxyParDefaut(std::move(ALireProxyParDefaut)),
      FEnvironnementAutoProxy(AEnvironnement),
      FEvaluateur(std::move(AEnvironnement)) {
  // A non-empty folder gets one closing slash: "/x" becomes "/x/", and "/x/" is left alone. An
  // empty one stays empty.
  if (!FDossier.empty() && FDossier.back() != '/') FDossier += '/';
  // Kept aside for ChargerDepuisFichier, which returns to it when the file holds a bad value.
  FConfigInitiale = FConfig;
}

TThreadConfigClientsHttp::~TThreadConfigClientsHttp() {
  DemanderArret();
  if (FThread.joinable()) FThread.join();
  // A normal stop empties the queue first. What remains was queued after the thread ended, or was
  // left by a thread that failed or never started. The list is taken under the lock and abandoned
  // outside it, so subscribers are woken without FVerrou held.
  std::vector<IPtr<ITraitementConfigClientsHttp>> file;
  {
    std::lock_guard<std::recursive_mutex> l(FVerrou);
    file.swap(FFile);
  }
  for (auto& t : file) t->Abandonner(LoadResString(ThreadConfigClientsHttp_RS_AucunMessage));
}

void TThreadConfigClientsHttp::Demarrer() {
  FThread = std::thread([this] { Executer(); });
  // Waits until the thread has either loaded the record or stored its error. FErreurInit is
  // written before that signal, so it can be read here without the lock.
  while (!FFinInit.Attendre(-1)) {
  }
  if (FErreurInit) std::rethrow_exception(FErreurInit);
}

// Only a request: the thread goes on until its queue is empty and its last change has been handed
// to the file.
void TThreadConfigClientsHttp::DemanderArret() {
  FArretDemande = true;
  FEvenement.Signaler();
}

void TThreadConfigClientsHttp::Attendre() {
  if (FThread.joinable()) FThread.join();
}

// Taking the error clears it, so only one caller can raise it.
std::exception_ptr TThreadConfigClientsHttp::PrendreErreur() {
  std::lock_guard<std::recursive_mutex> l(FVerrou);
  auto e = FErreur;
  FErreur = nullptr;
  return e;
}

void TThreadConfigClientsHttp::AjouterTraitement(const IPtr<ITraitementConfigClientsHttp>& ATraitement) {
  {
    std::lock_guard<std::recursive_mutex> l(FVerrou);
    FFile.push_back(ATraitement);
  }
  // Signalled once the lock is free, so the thread does not wake only to wait for it.
  FEvenement.Signaler();
}

// The revision stands for the content: equal numbers mean that the copy is current, and any
// difference, in either direction, replaces it whole.
bool TThreadConfigClientsHttp::Rafraichir(const TypeConfigClientsHttp& AVivante, TypeConfigClientsHttp& ACopie) {
  if (ACopie.FRevision == AVivante.FRevision) return false;
  ACopie = AVivante.Dupliquer();
  return true;
}

// The default proxy is read again under the same lock as the comparison, so a change found there
// is already in the copy returned.
bool TThreadConfigClientsHttp::VerifierChangementConfig(TypeConfigClientsHttp& ACopie, bool ARelireProxyParDefaut) {
  std::lock_guard<std::recursive_mutex> l(FVerrou);
  if (ARelireProxyParDefaut) SuiviProxyParDefaut();
  return Rafraichir(FConfig, ACopie);
}

TypeConfigClientsHttp TThreadConfigClientsHttp::CopieAvecInfoAuth() {
  std::lock_guard<std::recursive_mutex> l(FVerrou);
  return FConfig;
}

// The lookup may itself modify the record, which the revision reveals; the thread is then woken to
// save it. A plain lookup wakes nobody.
bool TThreadConfigClientsHttp::TryGetInfoAuthProxy(const std::string& AProxy, uint32_t ASchemas, uint32_t APremier,
                                                   uint32_t& ASchemaRetenu, TypeInfoAuthHttp& AInfoAuth) {
  std::lock_guard<std::recursive_mutex> l(FVerrou);
  int32_t revision = FConfig.FRevision;
  bool r = FConfig.TryGetInfoAuthProxy(AProxy, ASchemas, APremier, ASchemaRetenu, AInfoAuth);
  if (FConfig.FRevision != revision) FEvenement.Signaler();
  return r;
}

void TThreadConfigClientsHttp::SetInfoAuthProxy(const std::string& AProxy, const TypeInfoAuthHttp& AInfoAuth) {
  std::lock_guard<std::recursive_mutex> l(FVerrou);
  FConfig.SetInfoAuthProxy(AProxy, AInfoAuth.Dupliquer());
  // Signalled without comparing revisions: if nothing changed, the thread makes one turn and
  // writes nothing.
  FEvenement.Signaler();
}

std::vector<std::string> TThreadConfigClientsHttp::GetTabProxiesAvecInfoAuth() {
  std::lock_guard<std::recursive_mutex> l(FVerrou);
  return FConfig.GetTabProxiesAvecInfoAuth();
}

// Returns the passwords in clear, one per stored entry and in the order of FTabInfoAuth.
std::vector<std::string> TThreadConfigClientsHttp::MotsDePasseProxies() {
  std::lock_guard<std::recursive_mutex> l(FVerrou);
  std::vector<std::string> r;
  for (const auto& info : FConfig.FTabInfoAuth) r.push_back(info.MotDePasse.EnClair());
  return r;
}

void TThreadConfigClientsHttp::SupprimerInfoAuthDeProxies(const std::vector<std::string>& AProxies) {
  std::lock_guard<std::recursive_mutex> l(FVerrou);
  int32_t revision = FConfig.FRevision;
  for (const auto& p : AProxies) FConfig.SupprimerInfoAuthDeProxy(p);
  // One signal covers the whole list, so the removals lead to a single save.
  if (FConfig.FRevision != revision) FEvenement.Signaler();
}

// A change applies only if the caller decided on the current record. With the copy at revision 5
// and the live record at 6, the copy is refreshed, AChangement does not run and the answer is
// true. With both at 6, the change runs, and the answer is true if it moved the revision. True
// therefore means that the copy was replaced, not that the change was made.
bool TThreadConfigClientsHttp::ComparerEtAppliquer(TypeConfigClientsHttp& ACopie,
                                                   const std::function<void(TypeConfigClientsHttp&)>& AChangement) {
  std::lock_guard<std::recursive_mutex> l(FVerrou);
  if (Rafraichir(FConfig, ACopie)) return true;
  AChangement(FConfig);
  bool r = Rafraichir(FConfig, ACopie);
  FEvenement.Signaler();
  return r;
}

// The lambda captures its argument by reference, which holds because ComparerEtAppliquer calls it
// before returning and does not keep it.
#define CHANGEMENT(Nom, TypeArg, Appel)                                                                   \
  bool TThreadConfigClientsHttp::Nom(TypeArg AValeur, TypeConfigClientsHttp& ACopie) {                    \
    return ComparerEtAppliquer(ACopie, [&](TypeConfigClientsHttp& c) { c.Appel(AValeur); });              \
  }
CHANGEMENT(SetAnciennesVersionsTLS, bool, SetAnciennesVersionsTLS)
CHANGEMENT(SetGenreConfigProxy, TypeGenreConfigProxyClientsHttp, SetGenreConfigProxy)
CHANGEMENT(SetProxyHttpTremalin, const std::string&, SetProxyHttpTremalin)
CHANGEMENT(SetProxyHttpsTremalin, const std::string&, SetProxyHttpsTremalin)
CHANGEMENT(SetTabExceptionsProxiesTremalin, const std::vector<std::string>&, SetTabExceptionsProxiesTremalin)
CHANGEMENT(SetUrlConfigProxies, const std::string&, SetUrlConfigProxies)
CHANGEMENT(AjouterUrlConfigProxiesConnue, const std::string&, AjouterUrlConfigProxiesConnue)
CHANGEMENT(AjouterUrlTest, const std::string&, AjouterUrlTest)
CHANGEMENT(AppliquerPropositionModifConfig, const TypePropositionModifConfigClientsHttp&, AppliquerPropositionModif)
#undef CHANGEMENT

bool TThreadConfigClientsHttp::AjouterProxyConnu(const std::string& AProxy, TypeConfigClientsHttp& ACopie) {
  VerifierNom(AProxy);
  return ComparerEtAppliquer(ACopie, [&](TypeConfigClientsHttp& c) { c.AjouterProxyConnu(AProxy); });
}

bool TThreadConfigClientsHttp::RenommerProxyConnu(const std::string& AAncien, const std::string& ANouveau,
                                                  TypeConfigClientsHttp& ACopie) {
  // Only the new name is checked, so an old one that contains a slash can still be renamed.
  VerifierNom(ANouveau);
  return ComparerEtAppliquer(ACopie, [&](TypeConfigClientsHttp& c) { c.RenommerProxyConnu(AAncien, ANouveau); });
}

bool TThreadConfigClientsHttp::SupprimerTabProxiesConnus(const std::vector<std::string>& AProxies,
                                                         TypeConfigClientsHttp& ACopie) {
  // The whole list goes as one change: no other thread sees it half removed, and the copy is
  // refreshed once.
  return ComparerEtAppliquer(ACopie, [&](TypeConfigClientsHttp& c) {
    for (const auto& p : AProxies) c.SupprimerProxyConnu(p);
  });
}

bool TThreadConfigClientsHttp::AjouterExceptionProxiesConnue(const std::string& AException, TypeConfigClientsHttp& ACopie) {
  VerifierNom(AException);
  return ComparerEtAppliquer(ACopie, [&](TypeConfigClientsHttp& c) { c.AjouterExceptionProxiesConnue(AException); });
}

bool TThreadConfigClientsHttp::RenommerExceptionProxiesConnue(const std::string& AAncienne, const std::string& ANouvelle,
                                                              TypeConfigClientsHttp& ACopie) {
  VerifierNom(ANouvelle);
  return ComparerEtAppliquer(ACopie,
                             [&](TypeConfigClientsHttp& c) { c.RenommerExceptionProxiesConnue(AAncienne, ANouvelle); });
}

bool TThreadConfigClientsHttp::RenommerUrlConfigProxiesConnue(const std::string& AAncienne, const std::string& ANouvelle,
                                                              TypeConfigClientsHttp& ACopie) {
  // No slash check here: these entries are addresses, which normally contain some. The same goes
  // for the test addresses.
  return ComparerEtAppliquer(ACopie,
                             [&](TypeConfigClientsHttp& c) { c.RenommerUrlConfigProxiesConnue(AAncienne, ANouvelle); });
}

bool TThreadConfigClientsHttp::RenommerUrlTest(const std::string& AAncienne, const std::string& ANouvelle,
                                               TypeConfigClientsHttp& ACopie) {
  return ComparerEtAppliquer(ACopie, [&](TypeConfigClientsHttp& c) { c.RenommerUrlTest(AAncienne, ANouvelle); });
}

bool TThreadConfigClientsHttp::SupprimerTabExceptionsProxiesConnues(const std::vector<std::string>& AExceptions,
                                                                    TypeConfigClientsHttp& ACopie) {
  return ComparerEtAppliquer(ACopie, [&](TypeConfigClientsHttp& c) {
    for (const auto& e : AExceptions) c.SupprimerExceptionProxiesConnue(e);
  });
}

bool TThreadConfigClientsHttp::SupprimerTabUrlConfigProxiesConnues(const std::vector<std::string>& AUrls,
                                                                   TypeConfigClientsHttp& ACopie) {
  return ComparerEtAppliquer(ACopie, [&](TypeConfigClientsHttp& c) {
    for (const auto& u : AUrls) c.SupprimerUrlConfigProxiesConnue(u);
  });
}

bool TThreadConfigClientsHttp::SupprimerTabUrlTest(const std::vector<std::string>& AUrls, TypeConfigClientsHttp& ACopie) {
  return ComparerEtAppliquer(ACopie, [&](TypeConfigClientsHttp& c) {
    for (const auto& u : AUrls) c.SupprimerUrlTest(u);
  });
}

TResultatAutoProxy TThreadConfigClientsHttp::EvaluerAutoProxy(const std::string& AUrlScript, const std::string& AUrl) {
  // The evaluator has its own lock because a script may take long: workers queue up here while
  // FVerrou stays available to the configuration thread and to readers of the record.
  std::lock_guard<std::mutex> l(FVerrouEvaluateur);
  return FEvaluateur.Evaluer(AUrlScript, AUrl);
}

std::string TThreadConfigClientsHttp::DecouvrirWpad(uint32_t AGenres) {
  // Shares the evaluator's lock, so a discovery waits for an evaluation in progress, and the
  // reverse.
  std::lock_guard<std::mutex> l(FVerrouEvaluateur);
  return FEvaluateur.DecouvrirWpad(AGenres);
}

// Runs with FVerrou held by the caller, since it writes to the live record.
void TThreadConfigClientsHttp::SuiviProxyParDefaut() {
  TypeInfoProxyHttp info;
  try {
    info = FLireProxyParDefaut ? FLireProxyParDefaut() : GetConfigProxyParDefaut();
  } catch (const std::exception&) {
    return;  // an unreadable machine setting leaves the record as it is
  }
  // FProxyParDefautLu sets the first reading apart from an unchanged one: an empty setting equals
  // the initial FDernierProxyParDefaut and still has to be applied once.
  if (FProxyParDefautLu && info == FDernierProxyParDefaut) return;
  FProxyParDefautLu = true;
  FDernierProxyParDefaut = info;
  FConfig.AffecterInfoProxySysteme(info);
  FEvenement.Signaler();
}

void TThreadConfigClientsHttp::RetirerNomsAvecBarre() {
  int32_t revision = FConfig.FRevision;
  // Goes through a copy, because each removal modifies the list itself; the exceptions below are
  // handled in the same way.
  for (const auto& p : std::vector<std::string>(FConfig.FTabProxiesConnus))
    if (p.find('/') != std::string::npos) FConfig.SupprimerProxyConnu(p);
  for (const auto& e : std::vector<std::string>(FConfig.FTabExceptionsProxiesConnues))
    if (e.find('/') != std::string::npos) FConfig.SupprimerExceptionProxiesConnue(e);
  if (FConfig.FRevision != revision) FEvenement.Signaler();
}

void TThreadConfigClientsHttp::ChargerDepuisFichier() {
  std::lock_guard<std::recursive_mutex> l(FVerrou);
  try {
    FConfig.LireXml(FFichier->GetNodeRoot());
  } catch (const std::exception&) {
    // A bad value in the file: the defaults, and the file stays as it is until the next change.
    int32_t revision = FConfig.FRevision;
    // The initial record brings its own revision number with it. One more than the number reached
    // so far makes every copy taken at that number differ, so it will be refreshed.
    FConfig = FConfigInitiale;
    FConfig.FRevision = revision + 1;
    // Makes the next line apply the machine's proxy to the reset record, even if that setting has
    // not changed since the last reading.
    FProxyParDefautLu = false;
  }
  SuiviProxyParDefaut();
  // Placed between the two steps on purpose: the load and the machine's proxy do not count as
  // changes to save, while names removed by the next call move the revision past this mark and are
  // written at the next turn.
  FRevisionSauvee = FConfig.FRevision;
  RetirerNomsAvecBarre();
}

// One turn: serve the queued processings, write a changed record into the settings document, then
// save it to disk. The lock is dropped before the save and taken again for it, and the main thread
// is woken with no lock held by this method.
void TThreadConfigClientsHttp::Tour() {
  bool change = false;
  bool fin = false;
  {
    std::lock_guard<std::recursive_mutex> l(FVerrou);
    ++FNombreTours;
    // The turn goes through a copy, since finished processings are erased from FFile on the way
    // and FVerrou is recursive, so a Traiter could queue another one. The copy also keeps each
    // processing alive until the turn ends.
    auto instantane = FFile;
    int64_t maintenant = TickCountMs();
    for (const auto& t : instantane) {
      try {
        // The deadline comes first: a processing past it is abandoned even if its worker has just
        // finished.
        if (!t->EstTermine() && maintenant >= t->Echeance())
          t->Abandonner(FormatRes(ThreadConfigClientsHttp_RS_DelaiDepasse_D, {TTraitementConfigClientsHttp::DelaiMaxMs}));
        else if (!t->EstTermine())
          t->Traiter(FConfig);
      } catch (const std::exception& e) {
        // A processing that fails ends with its own message, and the others are still served in
        // the same turn.
        t->Abandonner(e.what());
      }
      if (t->EstTermine()) {
        // Searched for again rather than erased by position, because earlier removals have shifted
        // the queue.
        auto it = std::find(FFile.begin(), FFile.end(), t);
        if (it != FFile.end()) FFile.erase(it);
      }
    }
    // However many changes came since the last turn, they are written together. The revision is
    // marked as saved before the disk is reached.
    if (FConfig.FRevision != FRevisionSauvee) {
      FConfig.EcrireXml(FFichier->GetNodeRoot());
      FRevisionSauvee = FConfig.FRevision;
      change = true;
    }
    // A stop waits for the queue: processings still running keep the thread turning until they
    // finish or reach their deadline.
    fin = FArretDemande && FFile.empty();
  }
  if (change) {
    try {
      // Skipped when another process changed the file meanwhile: its file is reloaded instead.
      std::lock_guard<std::recursive_mutex> l(FVerrou);
      (void)FFichier->EcrireFichier();
    } catch (const std::exception&) {
      // A save that fails (full disk, busy file) is tried again at the next change.
    }
    // The main thread's copies (an open dialog among them) take the change at its next idle pass.
    TThread::ReveillerThreadPrincipal();
  }
  if (fin) FArretDemande = true;
}

void TThreadConfigClientsHttp::Executer() {
  DefinirNomThread("ConfigClientsHttp");
  try {
    FFichier = OuvrirPersistanceParametres(CheminFichier(), "1");
    // The handler refers to this object's flag and event, so it is detached at the end of this
    // method, before they can disappear.
    FFichier->SetTraitementModifExterne(IPtr<ITraitementModifExternePersistanceApplicatif>(
        new TTraitementModifExterneConfigClientsHttp(FRecharger, FEvenement)));
    ChargerDepuisFichier();
    // The watch starts after the first load. Its callback touches neither the file nor the record;
    // it leaves a flag for the loop.
    FSurveillance = std::make_unique<TSurveillanceFichier>(CheminFichier(), [this] {
      FFichierModifie = true;
      FEvenement.Signaler();
    });
  } catch (...) {
    FErreurInit = std::current_exception();
    // Set before Demarrer is released, so a waiter learns that no processing will be served.
    FTermine = true;
    FFinInit.Signaler();
    return;
  }
  FFinInit.Signaler();
  int64_t prochainSuivi = TickCountMs() + DelaiProxyParDefautMs;
  try {
    for (;;) {
      // The wait is bounded, so deadlines and the default proxy are looked at even when nothing
      // signals the event.
      bool reveil = FEvenement.Attendre(DelaiReveilMs);
      // The flag is cleared before the check: a file change that comes during the check sets it
      // again and is handled at the next turn.
      if (FFichierModifie.exchange(false)) {
        std::lock_guard<std::recursive_mutex> l(FVerrou);
        // Our own saves are recognised by the settings file itself.
        (void)FFichier->VerifierModifExterne();
      }
      // Tested after the check above, whose handler sets this flag, so a change by another process
      // can be reloaded in the same turn.
      if (FRecharger.exchange(false)) {
        bool recharge = false;
        {
          std::lock_guard<std::recursive_mutex> l(FVerrou);
          try {
            FFichier->LireFichier();
            ChargerDepuisFichier();
            recharge = true;
          } catch (const std::exception&) {
            // Unreadable for now: the live record stays; the next change notification retries.
          }
        }
        // Outside the lock, as after a save: the main thread's copies take the other copy's record.
        if (recharge) TThread::ReveillerThreadPrincipal();
      }
      (void)reveil;
      // Every turn also looks at the processings' deadlines.
      Tour();
      {
        // The three conditions are read under one lock: a processing queued since Tour released it
        // also sends the loop round again instead of being left unserved.
        std::lock_guard<std::recursive_mutex> l(FVerrou);
        // A change that came while the last turn ended is saved before the thread ends.
        if (FArretDemande && FFile.empty() && FConfig.FRevision == FRevisionSauvee) break;
      }
      if (TickCountMs() >= prochainSuivi) {
        // Counted from now rather than from the missed time, so a long turn is not followed by a
        // series of catch-up readings.
        prochainSuivi = TickCountMs() + DelaiProxyParDefautMs;
        std::lock_guard<std::recursive_mutex> l(FVerrou);
        SuiviProxyParDefaut();
      }
    }
  } catch (...) {
    std::lock_guard<std::recursive_mutex> l(FVerrou);
    // Stored before FTermine is set below, so a waiter that sees the thread ended finds the cause
    // through PrendreErreur.
    FErreur = std::current_exception();
  }
  // The watch goes first, then the handler, then the file they concern. FTermine comes last, since
  // it tells waiters that nothing more will be served.
  FSurveillance.reset();
  if (FFichier) FFichier->SetTraitementModifExterne(nullptr);
  FFichier = nullptr;
  FTermine = true;
}

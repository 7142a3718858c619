/*
 * Plays an update service over a pipe for tests: client calls are answered from one configuration,
 * and many are written to the journal callback. The published services hold a plain pointer to the
 * owning TServiceMajSimule, and the configuration is read at call time, so a change made between
 * two calls shows in the next answer. A subscriber turns connections into entries of FClients,
 * which announcements, progress and stop requests then walk. No lock guards this state: calls,
 * notifications and outside commands must run on the main event loop's thread.
 */
#include "servicemaj/ServiceMajSimule.h"

#include "ipc/FSSerialisationGeneriqueV1.h"
#include "ipc/ProxyServiceInvocable.h"
#include "platform/ws/BoucleEvenements.h"
#include "services/ErreursSvcMaj.h"
#include "services/ProxySvcMaj.h"

namespace {

// Converts to IResultat before wrapping, so that each error class below can be handed to EResultat
// in the same way.
template <class T>
IPtr<IResultat> Resultat(T* AErreur) {
  return IPtr<IResultat>(static_cast<IResultat*>(AErreur));
}

// Leaves by throwing in every case. The caller filters out the empty string, which stands for no
// error; here it would end in the last throw like an unknown name.
[[noreturn]] void LeverErreurTelechargement(const std::string& ANature, const TypeVersion& AVersion) {
  std::string v = AVersion.EnChaine();
  if (ANature == "mime") {
    auto* e = Creer<TSvcMajErreurTypeMimeNonValide>(true);
    e->TypeMime = "text/html";
    e->ContenuReponse = "<html><body>Accès refusé par le proxy</body></html>";
    throw EResultat(Resultat(e));
  }
  if (ANature == "version") {
    auto* e = Creer<TSvcMajErreurVersionInexistante>(true);
    e->Version = v;
    throw EResultat(Resultat(e));
  }
  if (ANature == "encours") {
    auto* e = Creer<TSvcMajErreurVersionEnCours>(true);
    e->Version = v;
    throw EResultat(Resultat(e));
  }
  if (ANature == "place") {
    auto* e = Creer<TSvcMajErreurPlaceDisqueInsuffisante>(true);
    e->PlaceLibreMo = 12;
    e->Lecteur = "C";
    throw EResultat(Resultat(e));
  }
  if (ANature == "connexion") {
    auto* e = Creer<TSvcMajErreurConnecWinHttp>(true);
    e->CodeErreur = 12029;
    throw EResultat(Resultat(e));
  }
  if (ANature == "nonsigne") {
    auto* e = Creer<TSvcMajErreurFichierNonSigne>(true);
    e->CodeErreur = "0x800B0100";
    throw EResultat(Resultat(e));
  }
  if (ANature == "installation") {
    auto* e = Creer<TSvcMajErreurInstallation>(true);
    e->Detail = "solvard (1234)";
    throw EResultat(Resultat(e));
  }
  // "signature" has no test of its own: it lands here, and so does a misspelt name, which
  // therefore raises a signature error instead of being rejected.
  throw EResultat(Resultat(Creer<TSvcMajErreurSignature>(true)));
}

class TServiceSvcMajSimule : public TServiceInvocable, public virtual IServiceSvcMaj {
 public:
  TServiceSvcMajSimule(TListeProxiesServicesInvocables* AListe, TServiceMajSimule* AService)
      : TServiceInvocable(AListe), FService(AService) {}
  void ChangerOptionsMaj(uint32_t AIdProcessus, const TypeOptionsSvcMaj& AOptions, int32_t AHeure) override {
    int bits = 0;
    // Packs the set into a number, option i giving bit i: options 0 and 2 present give 1 + 4,
    // written as 5. A fourth option would not show until the bound of 3 is raised, here and in
    // SurConnexion.
    for (int i = 0; i < 3; ++i)
      if (AOptions.Contient(static_cast<TypeOptionSvcMaj>(i))) bits |= 1 << i;
    FService->Journaliser("ChangerOptionsMaj " + std::to_string(AIdProcessus) + " " + std::to_string(bits) + " " +
                          std::to_string(AHeure));
  }
  // Answers at once and writes no journal line; BloquerRecherche holds back
  // ChercherDerniereVersionEx alone.
  int32_t ChercherDerniereVersion(uint32_t, bool, TypeVersionV1& AVersion) override {
    AVersion = FService->Config().Derniere.EnOctets();
    return 0;
  }
  bool VersionDisponible(uint32_t, const TypeVersionV1& AVersion) override {
    FService->Journaliser("VersionDisponible " + TypeVersion::DepuisOctets(AVersion).EnChaine());
    return FService->Config().Disponible;
  }
  void TelechargerVersion(uint32_t, const TypeVersionV1& AVersion) override {
    TypeVersion v = TypeVersion::DepuisOctets(AVersion);
    FService->Journaliser("TelechargerVersion " + v.EnChaine());
    // Raised after the journal line, so the test sees the request even when it fails, and before
    // Disponible is set, so a failed download leaves availability as it was.
    if (!FService->Config().ErreurTelechargement.empty()) LeverErreurTelechargement(FService->Config().ErreurTelechargement, v);
    // From now on VersionDisponible answers true, whatever version it is asked about: one flag
    // serves them all.
    FService->Config().Disponible = true;
  }
  int32_t NombreAutresClientsDeMemeExecutable(uint32_t) override { return FService->Config().AutresClients; }
  // Installs nothing; the journal line is the only effect.
  void InstallerVersion(uint32_t, const TypeVersionV1& AVersion) override {
    FService->Journaliser("InstallerVersion " + TypeVersion::DepuisOctets(AVersion).EnChaine());
  }
  void ValiderParametresWinhttp() override { FService->Journaliser("ValiderParametresWinhttp"); }
  bool ServiceTelechargementAccessible() override { return true; }
  bool DroitDEcrireDans(const std::string& AChemin) override {
    FService->Journaliser("DroitDEcrireDans " + AChemin);
    return FService->Config().Ecriture;
  }
  std::string GetJournal(const std::vector<std::string>& ACategories, int32_t AIndice) override {
    std::string c;
    // Each category brings its own leading space: index 3 with "x" and "y" gives "GetJournal 3 x
    // y". The arguments do not filter the reply, which is the configured text as a whole.
    for (auto& x : ACategories) c += " " + x;
    FService->Journaliser("GetJournal " + std::to_string(AIndice) + c);
    return FService->Config().Journal;
  }
  bool InstallerVersionAEchoue(uint32_t, const TypeVersionV1& AVersion, int32_t AIntervalle) override {
    FService->Journaliser("InstallerVersionAEchoue " + TypeVersion::DepuisOctets(AVersion).EnChaine() + " " +
                          std::to_string(AIntervalle));
    return true;
  }
  void ChercherDerniereVersionEx(uint32_t, bool AForcer, TypeVersionV1& AVersion) override {
    FService->Journaliser(std::string("ChercherDerniereVersionEx ") + (AForcer ? "1" : "0"));
    // Held before the version is read, so a Derniere changed during the wait is the one returned.
    if (FService->Config().BloquerRecherche) FService->AttendreDeblocage();
    AVersion = FService->Config().Derniere.EnOctets();
  }

 protected:
  // Records the proxy that describes IServiceSvcMaj, with the same OptChiffrementInitial that
  // SurConnexion uses when it asks for the client's services.
  void CreerProxy() override {
    RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<IServiceSvcMaj>(OptChiffrementInitial), 0xFFFFFFFFu, false));
  }

 private:
  TServiceMajSimule* FService;
};

class TServiceSvcMajMajeureSimule : public TServiceInvocable, public virtual IServiceSvcMajMajeure {
 public:
  TServiceSvcMajMajeureSimule(TListeProxiesServicesInvocables* AListe, TServiceMajSimule* AService)
      : TServiceInvocable(AListe), FService(AService) {}
  // Returns its own arguments joined, so a test can check that each one crossed the channel
  // intact. Ids "A" and "B", then "M", "C" and "FR", give "A,B, M C FR " followed by the version.
  std::string LaVersionEstInstallee(const std::vector<std::string>& AIds, const std::string& AMeilleur,
                                    const std::string& AComposante, const std::string& APays,
                                    const TypeVersionSvcMaj& AVersion) override {
    FService->Journaliser("LaVersionEstInstallee");
    std::string ids;
    for (auto& i : AIds) ids += i + ",";
    return ids + " " + AMeilleur + " " + AComposante + " " + APays + " " + DepuisVersionSvcMaj(AVersion).EnChaine();
  }
  std::string InstallerVersionMajeure(uint32_t, const std::string& AMeilleur, const std::string& ANom,
                                      const TypeVersionSvcMaj& AVersion) override {
    FService->Journaliser("InstallerVersionMajeure");
    return AMeilleur + " " + ANom + " " + DepuisVersionSvcMaj(AVersion).EnChaine();
  }

 protected:
  void CreerProxy() override {
    RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<IServiceSvcMajMajeure>(OptChiffrementInitial), 0xFFFFFFFFu, false));
  }

 private:
  TServiceMajSimule* FService;
};

// Links the peer's notifications to the service. It can outlive that service, because a posted
// task keeps a reference to it; hence Oublier, and the null test before each use of FService.
class TAbonneServiceMajSimule : public TAbonneInterlocuteurNeutre {
 public:
  explicit TAbonneServiceMajSimule(TServiceMajSimule* AService) : FService(AService) {}
  void Oublier() { FService = nullptr; }
  // Calls cannot be made from inside the peer's notification: they wait for the next message.
  void SurConnexion(const IPtr<IInterlocuteur>& AImage) override {
    // Copied because the task runs after this method has returned, when the caller's reference may
    // no longer be valid.
    IPtr<IInterlocuteur> image = AImage;
    // Keeps this subscriber alive until the task has run; the captured this would not do so by
    // itself.
    IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
    BoucleEvenementsPrincipale().Poster([this, garde, image] {
      // Tested when the task runs, not when it is posted: the service may have been destroyed in
      // between.
      if (FService) FService->SurConnexion(image);
    });
  }
  void SurDeconnexion(const IPtr<IInterlocuteur>& AImage) override {
    if (FService) FService->SurDeconnexion(AImage);
  }
  void SurErreur(const IPtr<IInterlocuteur>&, const std::string& AMessage, bool AFatale) override {
    if (FService) FService->Journaliser(std::string("erreur canal ") + (AFatale ? "fatale " : "") + AMessage);
  }

 private:
  TServiceMajSimule* FService;
};

}  // namespace

TServiceMajSimule::TServiceMajSimule(const IPtr<IAttente>& AAttente, TConfigServiceMajSimule AConfig, TJournal AJournal,
                                     const std::string& ANomTube)
    : FConfig(std::move(AConfig)), FJournal(std::move(AJournal)), FAttente(AAttente) {
  // The update service's channel format, as the real service speaks it.
  FServeur = std::make_unique<TServeurInterlocuteur>(AAttente, ANomTube, VersionCanalServiceMiseAJour, false, 0,
                                                     TFSSerialisationGeneriqueV1::Format());
  // The services receive this as a plain pointer, so they must not be called once this object is
  // gone.
  FServeur->Publier<TServiceSvcMajSimule>(this);
  // Majeure is read here only; changing it later through Config() publishes nothing more.
  if (FConfig.Majeure) FServeur->Publier<TServiceSvcMajMajeureSimule>(this);
  FAbonne = CreerInterface<IAbonneInterlocuteur, TAbonneServiceMajSimule>(this);
  // Subscribed before Demarrer activates the connector, so the first client's connection is
  // notified too.
  FServeur->Interlocuteur()->GetAbonnes()->Abonner(FAbonne);
}

TServiceMajSimule::~TServiceMajSimule() {
  // The order matters. The subscriber is cut off first, so that neither a task still queued nor a
  // disconnection raised by the server's shutdown comes back into this object; then the client
  // proxies are released, and the server that carried them goes last.
  dynamic_cast<TAbonneServiceMajSimule&>(*FAbonne).Oublier();
  FClients.clear();
  FServeur.reset();
}

void TServiceMajSimule::Demarrer() { FServeur->Demarrer(); }

void TServiceMajSimule::SurConnexion(const IPtr<IInterlocuteur>& AImage) {
  TClient c;
  c.Image = AImage;
  try {
    // The client's services, asked of the client as the service asks them.
    AImage->RecupererServices(nullptr);
    c.Notif = ServiceImporteSvcMaj<INotifClientSvcMaj>(AImage, OptChiffrementInitial, true, TFSSerialisationGeneriqueV1::Format());
    c.Service = ServiceImporteSvcMaj<IServiceClientSvcMaj>(AImage, OptChiffrementInitial, false, TFSSerialisationGeneriqueV1::Format());
    // A peer lacking either service is not recorded, so the loops over FClients can use both
    // pointers without testing them.
    if (!c.Notif || !c.Service) {
      Journaliser("connexion sans services");
      return;
    }
    TypeInfoMajSvcMaj info = c.Service->GetInfoMaj();
    int bits = 0;
    for (int i = 0; i < 3; ++i)
      if (info.OptionsMaj.Contient(static_cast<TypeOptionSvcMaj>(i))) bits |= 1 << i;
    Journaliser("connexion " + info.NomProduit + " " + info.NomComposant + " " + info.PaysDistrib + " " +
                std::to_string(info.IdProcessus) + " " + TypeVersion::DepuisOctets(info.Version).EnChaine() + " " +
                std::to_string(bits) + " " + std::to_string(info.HeureMaj));
    // Recorded before PretAServir: if that call throws, the client still stays in the list and the
    // error goes to the journal.
    FClients.push_back(c);
    if (FConfig.Pret) c.Notif->PretAServir();
  } catch (const std::exception& e) {
    Journaliser(std::string("erreur connexion ") + e.what());
  }
}

// Finds the entry by its image. A peer that SurConnexion turned down has no entry, so its
// departure writes no line.
void TServiceMajSimule::SurDeconnexion(const IPtr<IInterlocuteur>& AImage) {
  for (auto it = FClients.begin(); it != FClients.end(); ++it)
    if (it->Image == AImage) {
      FClients.erase(it);
      Journaliser("deconnexion");
      // The erase has made the iterator invalid, so the loop must not go on.
      return;
    }
}

void TServiceMajSimule::AnnoncerVersion(const TypeVersion& AVersion) {
  for (auto& c : FClients) c.Notif->NouvelleVersionDisponible(AVersion.EnOctets());
  // Written after the calls, so a test that reads this line knows the clients in the list have
  // been notified.
  Journaliser("annonce " + AVersion.EnChaine());
}

void TServiceMajSimule::Progression(int32_t ATelecharge, int32_t ATotal) {
  for (auto& c : FClients) c.Notif->ProgressionTelechargement(ATelecharge, ATotal);
  Journaliser("progression");
}

void TServiceMajSimule::DemanderArret() {
  // Walks a copy: a client that stops may disconnect while its call is being served, and
  // SurDeconnexion would then erase from FClients under the loop. The copy also keeps the proxies
  // referenced until the end.
  auto clients = FClients;
  for (auto& c : clients) {
    // One try for each client, so a failing one is journalled and the next are still asked.
    try {
      std::string raison;
      bool possible = c.Service->ArretPossiblePourMaj(raison);
      // The reason is added only when there is one: a refusal with "occupe" gives "arretpossible 0
      // occupe".
      Journaliser(std::string("arretpossible ") + (possible ? "1" : "0") + (raison.empty() ? "" : " " + raison));
      if (!possible) continue;
      bool relancer = false;
      c.Service->ArretPourMaj(relancer);
      Journaliser(std::string("relancer ") + (relancer ? "1" : "0"));
    } catch (const std::exception& e) {
      Journaliser(std::string("erreur arret ") + e.what());
    }
  }
}

namespace {
// Ends the wait when the search is let go or when a stop is signalled. It refers to the live
// configuration rather than a copy, otherwise a later change of BloquerRecherche would go unseen.
class TConditionDeblocage : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  explicit TConditionDeblocage(TConfigServiceMajSimule& AConfig) : TObjetInterfacable(true), FConfig(AConfig) {}
  bool EstTerminee(bool AArret, bool) override { return AArret || !FConfig.BloquerRecherche; }

 private:
  TConfigServiceMajSimule& FConfig;
};
}  // namespace

// Runs inside the client's call, which gets its answer only after this returns. The loop must keep
// turning meanwhile, since the command that clears the flag arrives through it.
void TServiceMajSimule::AttendreDeblocage() {
  Journaliser("bloque");
  FAttente->Attendre(CreerInterface<IConditionFinDAttente, TConditionDeblocage>(FConfig), 100);
  Journaliser("debloque");
}

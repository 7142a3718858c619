/*
 * Keeps one pipe connection to the update service and carries calls both ways over it. The
 * constructor reads the settings, fills the description and builds the peer with its two callback
 * services; Demarrer then registers the periodic reconnection and opens the pipe. A connection is
 * handled later on the main loop, where SurConnexion imports FService and FServiceMajeur, while
 * FPret is set separately by the PretAServir callback. Outgoing requests go through ExigerPret,
 * which demands both FPret and FService. A disconnection or Arreter clears the flag and the
 * interfaces together.
 */
#include "services/ImplClientBasNiveauSvcMaj.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <fstream>
#include <iterator>

#include "core/LigneDeCommande.h"
#include "core/VrTickCount.h"
#include "ipc/FSSerialisationGeneriqueV1.h"
#include "ipc/GestionnaireInterlocuteurs.h"
#include "ipc/InterlocuteurServiceCommunication.h"
#include "ipc/InvocateurInterlocuteur.h"
#include "ipc/PointDAttacheTubesNommes.h"
#include "ipc/ProxyServiceInvocable.h"
#include "ipc/VrFile.h"
#include "platform/ipc/TubeNomme.h"
#include "platform/rtl/Format.h"
#include "platform/ws/BoucleEvenements.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "services/JournalEvenements.h"
#include "services/LancementADistance.h"
#include "services/ProxySvcMaj.h"

// ---- Tables ----------------------------------------------------------------------------------

std::string IdentifiantProduitSvcMaj(TypeProduitTremalin AProduit) { return VersCode(AProduit); }

// The table is indexed by the numeric value of the kind, so its order must follow the enumeration:
// 2 gives "serveur" and 16 gives "data". A value of 17 or more is outside the table and takes the
// fallback text instead of reading past the end.
std::string TexteGenreSvcMaj(TypeGenreApplicationTremalin AGenre) {
  static constexpr std::array<const char*, 17> Textes{
      "monoposte", "client", "serveur", "relais", "net", "controleur", "serviceweb", "adminserveur", "adminrelais",
      "adminnet", "admincontroleur", "adminserviceweb", "kestrova", "", "surveillant", "admindata", "data"};
  return AGenre < Textes.size() ? Textes[AGenre] : "";
}

std::string TextePaysSvcMaj(TypePaysDistribution APays) { return CodePays(APays); }

// ---- Companions --------------------------------------------------------------------------------

class TAbonneSvcMaj : public TAbonneInterlocuteurNeutre {
 public:
  // The client pointer is not counted: the client owns this subscriber, and a counted reference
  // back would keep both alive.
  explicit TAbonneSvcMaj(TClientBasNiveauSvcMaj* AClient) : FClient(AClient) {}
  // Called by Arreter. A closure already posted can outlive the client, and this is what tells it
  // that there is nobody left to notify.
  void Oublier() { FClient = nullptr; }
  // The services are asked for once the peer's own notification is over.
  void SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override {
    if (!FClient) return;
    // The closure captures a bare this, so it also carries a counted reference to the subscriber;
    // otherwise Arreter could release the last one before the loop runs the closure.
    IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
    IPtr<IInterlocuteur> image = AInterlocuteur;
    BoucleEvenementsPrincipale().Poster([this, garde, image] {
      // Tested a second time because Oublier may have run between the posting and this moment.
      if (FClient) FClient->SurConnexion(image);
    });
  }
  // Handled at once, not posted, so the interfaces are dropped without delay. It can therefore run
  // before a connection still waiting in the loop, which is why SurConnexion checks that the peer
  // is active.
  void SurDeconnexion(const IPtr<IInterlocuteur>&) override {
    if (FClient) FClient->SurDeconnexion();
  }

 private:
  TClientBasNiveauSvcMaj* FClient;
};

RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_Categorie, "Application");
RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_ParametresIllisibles,
               "Les paramètres de mise à jour du fichier de configuration sont incorrects : les valeurs par défaut sont utilisées.");

namespace {

// Ends on readiness, on the deadline, on a disconnection, or when the application stops.
class TConditionAttenteSvcMajPretAServir : public TAbonneInterlocuteurNeutre, public IConditionFinDAttente {
 public:
  // The deadline is fixed at construction: a condition created at tick 10000 ends from tick 13000
  // on, however often it is tested.
  TConditionAttenteSvcMajPretAServir(TClientBasNiveauSvcMaj* AClient, IPtr<IAttente> AAttente)
      : FClient(AClient), FAttente(std::move(AAttente)),
        FEcheance(TickCountMs() + TClientBasNiveauSvcMaj::DelaiAttentePret) {}
  bool EstTerminee(bool AArret, bool) override {
    // The result is sticky: once the condition has ended it stays ended, even if FPret falls back
    // to false before the wait looks again.
    FTermine = FTermine || AArret || FClient->GetPretAServir() || TickCountMs() >= FEcheance;
    return FTermine;
  }
  void SurDeconnexion(const IPtr<IInterlocuteur>&) override { Terminer(); }
  // The pipe could not be opened (no service listens): nothing will come, the start goes on.
  void SurDesactivationConnecteur() override { Terminer(); }

 private:
  // The wait tests its condition again at once, not after its 3 s.
  void Terminer() {
    FTermine = true;
    if (FAttente) FAttente->Reveiller();
  }
  TClientBasNiveauSvcMaj* FClient;
  IPtr<IAttente> FAttente;
  int64_t FEcheance;
  bool FTermine = false;
};

// Receives the service's notifications and hands them to the client, turning the transmitted
// version bytes back into a TypeVersion. None of these calls returns a value, and its proxy is
// created with true as last argument, where TServiceClientSvcMaj passes false.
class TNotifClientSvcMaj : public TServiceInvocable, public virtual INotifClientSvcMaj {
 public:
  TNotifClientSvcMaj(TListeProxiesServicesInvocables* AListe, TClientBasNiveauSvcMaj* AClient)
      : TServiceInvocable(AListe), FClient(AClient) {}
  void PretAServir() override { FClient->SurPretAServir(); }
  void NouvelleVersionDisponible(const TypeVersionV1& AVersion) override {
    FClient->SurNouvelleVersionDisponible(TypeVersion::DepuisOctets(AVersion));
  }
  void ProgressionTelechargement(int32_t ATelecharge, int32_t ATailleTotale) override {
    FClient->SurProgressionTelechargement(ATelecharge, ATailleTotale);
  }

 protected:
  void CreerProxy() override {
    RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<INotifClientSvcMaj>(OptChiffrementInitial), 0xFFFFFFFFu, true));
  }

 private:
  TClientBasNiveauSvcMaj* FClient;
};

// Answers the service's questions. The refusal reason and the relaunch flag are reference
// parameters that the client fills in before the call returns, so they form part of the reply.
class TServiceClientSvcMaj : public TServiceInvocable, public virtual IServiceClientSvcMaj {
 public:
  TServiceClientSvcMaj(TListeProxiesServicesInvocables* AListe, TClientBasNiveauSvcMaj* AClient)
      : TServiceInvocable(AListe), FClient(AClient) {}
  TypeInfoMajSvcMaj GetInfoMaj() override { return FClient->GetInfoMaj(); }
  bool ArretPossiblePourMaj(std::string& ARaisonRefus) override { return FClient->ArretPossiblePourMaj(ARaisonRefus); }
  void ArretPourMaj(bool& ARelancer) override { FClient->ArretPourMaj(ARelancer); }

 protected:
  void CreerProxy() override {
    RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        TInfoServiceInvocableAuto::Creer<IServiceClientSvcMaj>(OptChiffrementInitial), 0xFFFFFFFFu, false));
  }

 private:
  TClientBasNiveauSvcMaj* FClient;
};

// Rebuilds one line from the separate arguments, putting quotes around those that contain a space:
// the arguments prog and "my file" become prog "my file".
std::string LigneDeCommandeProcessus() {
  std::string r;
  for (const std::string& a : TLigneDeCommande::Arguments()) {
    if (!r.empty()) r += ' ';
    r += a.find(' ') != std::string::npos ? "\"" + a + "\"" : a;
  }
  return r;
}

std::string ModuleProgramme() {
  std::array<char, PATH_MAX> tampon{};
  // readlink does not write a terminating zero, so the text is built from the returned length. A
  // failure returns -1 and gives an empty path.
  ssize_t n = ::readlink("/proc/self/exe", tampon.data(), tampon.size() - 1);
  return n > 0 ? std::string(tampon.data(), static_cast<size_t>(n)) : std::string();
}

std::string DossierCourant() {
  std::array<char, PATH_MAX> tampon{};
  // getcwd returns null when it fails, including when the path does not fit the buffer; the result
  // is then an empty string.
  return ::getcwd(tampon.data(), tampon.size()) ? std::string(tampon.data()) : std::string();
}

}  // namespace

// Reopens the peer's connector at most once per interval, from the application's service passes.
// The first attempt is due one full interval after creation, since Demarrer opens the connector
// itself straight away.
class TServiceReconnexionServeurSvcMaj : public TServiceTremalinNonReentrant {
 public:
  explicit TServiceReconnexionServeurSvcMaj(IPtr<IInterlocuteur> AInterlocuteur)
      : FInterlocuteur(std::move(AInterlocuteur)),
        FProchaineTentative(TickCountMs() + TClientBasNiveauSvcMaj::IntervalleReconnexion) {}
  int64_t ProchaineTentative() const { return FProchaineTentative; }

 protected:
  bool ExecuterPassage() override {
    int64_t maintenant = TickCountMs();
    if (maintenant >= FProchaineTentative) {
      // The next attempt counts from now, not from the date that was due, so a long pause causes
      // one attempt and not a burst. Due at 30000 but run at 95000, it sets the next one at
      // 125000.
      FProchaineTentative = maintenant + TClientBasNiveauSvcMaj::IntervalleReconnexion;
      if (FInterlocuteur && FInterlocuteur->EstActif()) {
        IPtr<IConnecteurInterlocuteur> connecteur = FInterlocuteur->GetConnecteur();
        // Does nothing while the communication thread runs.
        if (connecteur) connecteur->Activer(true);
      }
    }
    return true;
  }

 private:
  IPtr<IInterlocuteur> FInterlocuteur;
  int64_t FProchaineTentative;
};

// ---- The client ---------------------------------------------------------------------------------

bool& TClientBasNiveauSvcMaj::SimulerMajDisponible() {
  // One flag for the whole process, shared by every client and returned by reference so that it
  // can be set. Reprogrammer reads it in place of FDisponible, so a change shows only at its next
  // run.
  static bool simuler = false;
  return simuler;
}

// The order matters: the effective options need the parameters and the description, the subscriber
// and the services need the peer, and the notifier needs the diffuser of FAbonnes. The connector
// is not activated here, so no callback has to cope with a half-built client.
TClientBasNiveauSvcMaj::TClientBasNiveauSvcMaj(const IPtr<IInformationApplication>& AInformation,
                                               const IPtr<IAttente>& AAttente,
                                               const IPtr<IStockageParametresXml>& AStockage,
                                               const TypeParamClientSvcMajV1& AParametresDefaut,
                                               const IPtr<IInterface>& AFournisseurPatience)
    : TObjetInterfacable(true), FParametres(AParametresDefaut), FInformation(AInformation), FAttente(AAttente),
      FStockage(AStockage) {
  bool lus = false;
  if (FStockage) {
    try {
      lus = LireParamClientSvcMaj(FParametres, FStockage->GetNodeRoot());
    } catch (const Exception& e) {
      // A malformed element (a hand-edited file): the defaults stand, the element stays as it was
      // until the settings are next changed, and the journal says why.
      lus = true;
      // The read may have changed some fields before it threw, so the defaults are put back as a
      // whole.
      FParametres = AParametresDefaut;
      IPtr<IJournalEvenements> journal;
      if (TSingletonDictionnaireExtensions::TryGet(journal))
        journal->EcrireEvenement(LoadResString(ImplClientBasNiveauSvcMaj_RS_Categorie),
                                 LoadResString(I_JournalEvenements_RS_PrioriteWarning),
                                 LoadResString(ImplClientBasNiveauSvcMaj_RS_ParametresIllisibles), e.Message());
    }
  }
  // Nothing was read, so the defaults are written out. If the program was launched from a remote
  // disk whose folder cannot be written to, automatic updating and the check at start are switched
  // off first, and that choice is what gets saved.
  if (FStockage && !lus) {
    if (TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant()) {
      std::string exe = TSingletonLancementADistance::ExeOriginalDistant();
      // Keeps the final slash: "/srv/app/prog" gives "/srv/app/". Without any slash, npos + 1
      // wraps to 0 and the folder is empty.
      std::string dossier = exe.substr(0, exe.find_last_of('/') + 1);
      if (!TFile::DroitReelDEcrireDansRepertoire(dossier)) {
        FParametres.Options.Exclure(osmMajAutomatique);
        FParametres.MajDemarrage = false;
      }
    }
    EcrireParametres();
  }
  FIdProcessus = static_cast<uint32_t>(::getpid());
  // Kept for ArretPourMaj, which asks for a relaunch only when the service did not start this
  // process.
  FLanceParService = TLigneDeCommande::ParametrePresent("maj");

  // The description of the application.
  std::string produit = IdentifiantProduitSvcMaj(FInformation->GetProduit());
  static constexpr std::array<const char*, 3> Suffixes{"", "_win64", "_osx64"};
  uint8_t architecture = FInformation->GetArchitecture();
  FDescription.IdProcessus = FIdProcessus;
  // The architecture picks the suffix: 1 gives "_win64" and 2 gives "_osx64". A value of 3 or more
  // adds nothing rather than reading outside the table.
  FDescription.NomProduit = produit + (architecture < Suffixes.size() ? Suffixes[architecture] : "");
  FDescription.NomComposant = TexteGenreSvcMaj(FInformation->GetGenre());
  FDescription.PaysDistrib = TextePaysSvcMaj(FInformation->GetPaysDistribution());
  FDescription.NomCommercial = FInformation->TitreVersion(4, 2);
  // For a launch from a remote disk the service must be told of the original executable and
  // command line, not those of the running process. InstallerVersion later derives the folder to
  // check from this same NomExecutable.
  if (TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant()) {
    FDescription.NomExecutable = TSingletonLancementADistance::ExeOriginalDistant();
    FDescription.LigneDeCommande = TSingletonLancementADistance::LigneDeCommandeOriginale();
  } else {
    FDescription.NomExecutable = ModuleProgramme();
    FDescription.LigneDeCommande = LigneDeCommandeProcessus();
  }
  FDescription.CheminDemarrage = DossierCourant();
  FDescription.Version = FInformation->GetVersion().EnOctets();
  CalculerOptionsEffectives();
  // These identifiers do not depend on the architecture found above; they serve the major-update
  // calls, while NomProduit carries the suffix of the running program.
  FIdsProduit = {produit, produit + "_win64", produit + "_osx64"};
  FMeilleurIdProduit = produit + "_win64";

  // The patience provider is optional: the dynamic_cast gives null both for a null pointer and for
  // an object without that interface.
  auto fabrique = CreerInterface<IFabriqueInvocateursInterlocuteurs, TFabriqueInvocateursInterlocuteurs>(
      32u, FAttente, IPtr<IGestionAttenteMaxInterlocuteur>(dynamic_cast<IGestionAttenteMaxInterlocuteur*>(AFournisseurPatience.get())));
  FConnecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurClientTubeNomme>(
      FAttente, NomTubeServiceMiseAJour, IPtr<IInterface>(static_cast<IInterface*>(fabrique.get())),
      VersionCanalServiceMiseAJour, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE);
  // The update service's channel format.
  FInterlocuteur = TInterlocuteurServiceCommunication::Creer(0, FConnecteur, nullptr, TFSSerialisationGeneriqueV1::Format());
  // Published for the components that look the update service's peer up.
  IPtr<IGestionnaireInterlocuteurs> gestionnaire;
  if (TSingletonDictionnaireExtensions::TryGet(gestionnaire)) gestionnaire->Publier(FInterlocuteur);
  // Kept in a member, not only in the peer's list, so that Arreter can unsubscribe this very
  // object and make it forget the client.
  FAbonneInterlocuteur = IPtr<TAbonneSvcMaj>(Creer<TAbonneSvcMaj>(this));
  FInterlocuteur->GetAbonnes()->Abonner(IPtr<IAbonneInterlocuteur>(FAbonneInterlocuteur.get()));
  // Both callback services join the peer's list before the connector is ever activated, so they
  // are in place when the connection opens.
  CreerServiceInvocable<TNotifClientSvcMaj>(&FInterlocuteur->GetListeProxies(), this);
  CreerServiceInvocable<TServiceClientSvcMaj>(&FInterlocuteur->GetListeProxies(), this);
  FAbonnes = TInvocateurMultiple::CreerPourType<IAbonneClientSvcMaj>(geiPoursuivre);
  FNotificateur = std::make_unique<TNotificateurMajProgrammee>(FAbonnes->GetDiffuseur());
}

TClientBasNiveauSvcMaj::~TClientBasNiveauSvcMaj() {
  // An exception leaving a destructor would end the program. After an explicit Arreter this call
  // finds its members already empty and has nothing left to undo. Being made from the destructor,
  // it runs this class's Arreter, not a derived one.
  try {
    Arreter();
  } catch (...) {
  }
}

// Without storage the parameters live in memory only. Otherwise the document's node is updated
// first, then the file is written from it.
void TClientBasNiveauSvcMaj::EcrireParametres() {
  if (!FStockage) return;
  EcrireParamClientSvcMaj(FParametres, FStockage->GetNodeRoot());
  FStockage->EcrireFichier();
}

// Computes what the service is told, which can differ from what is stored. Without
// osmMajAutomatique it gets no options and hour 0, so a stored hour of 5 is sent as 0 but stays 5
// in FParametres. Returns true if the description changed.
bool TClientBasNiveauSvcMaj::CalculerOptionsEffectives() {
  TypeOptionsSvcMaj options;
  int32_t heure = 0;
  if (FParametres.Options.Contient(osmMajAutomatique)) {
    options = FParametres.Options;
    heure = FParametres.HeureMaj;
  }
  bool change = !(options == FDescription.OptionsMaj) || heure != FDescription.HeureMaj;
  FDescription.OptionsMaj = options;
  FDescription.HeureMaj = heure;
  return change;
}

void TClientBasNiveauSvcMaj::SetParametres(const TypeParamClientSvcMajV1& AParametres) {
  FParametres = AParametres;
  EcrireParametres();
  // The file is written in all cases, but the service and the notifier hear only of an effective
  // change: altering MajDemarrage alone goes no further than the file. When not connected, the new
  // values wait in FDescription, which the service obtains through GetInfoMaj.
  if (CalculerOptionsEffectives()) {
    if (FPret && FService) FService->ChangerOptionsMaj(FIdProcessus, FDescription.OptionsMaj, FDescription.HeureMaj);
    Reprogrammer();
  }
}

// FDisponible speaks of FVersionConnue alone, so a different version starts as not available until
// the service says otherwise. Setting the same version again keeps the flag.
void TClientBasNiveauSvcMaj::SetVersionConnue(const TypeVersion& AVersion) {
  if (AVersion != FVersionConnue) {
    FVersionConnue = AVersion;
    FDisponible = false;
  }
}

void TClientBasNiveauSvcMaj::SetNotificationMajProgrammee(bool AValeur) {
  FNotification = AValeur;
  Reprogrammer();
}

// Brings the notifier in line with the current state. An update is scheduled only if notification
// is wanted, the version is available (or simulated so), and both the automatic and the fixed-hour
// options are set; if one is missing, the schedule is cancelled. Whatever changes one of these
// must call this method for it to take effect.
void TClientBasNiveauSvcMaj::Reprogrammer() {
  if (!FNotificateur) return;
  if (FNotification && (FDisponible || SimulerMajDisponible()) && FParametres.Options.Contient(osmMajAutomatique) &&
      FParametres.Options.Contient(osmMajHeureFixe))
    FNotificateur->SetProchaineMaj(FInformation->GetProduit(), FInformation->GetGenre(), FVersionConnue,
                                   FParametres.HeureMaj);
  else
    FNotificateur->AnnulerMaj();
}

// Two conditions, because they arrive by separate paths: FService from the import, FPret from the
// service's own callback. The EAbort type lets callers tell "not connected" from a real failure.
void TClientBasNiveauSvcMaj::ExigerPret() {
  if (!FPret || !FService) throw EAbort(LoadResString(ImplClientBasNiveauSvcMaj_RS_SvcMajNonConnecte));
}

void TClientBasNiveauSvcMaj::ChercherDerniereVersion(TypeVersion& AVersion, bool AForcer) {
  ExigerPret();
  TypeVersionV1 octets;
  FService->ChercherDerniereVersionEx(FIdProcessus, AForcer, octets);
  // Assigned after the remote call has returned, so the caller's version is untouched if it
  // throws.
  AVersion = TypeVersion::DepuisOctets(octets);
}

bool TClientBasNiveauSvcMaj::VersionDisponible(const TypeVersion& AVersion) {
  ExigerPret();
  bool disponible = FService->VersionDisponible(FIdProcessus, AVersion.EnOctets());
  // The answer is remembered only when it concerns the known version; asking about another one
  // must not change what Reprogrammer relies on.
  if (AVersion == FVersionConnue) FDisponible = disponible;
  return disponible;
}

void TClientBasNiveauSvcMaj::TelechargerVersion(const TypeVersion& AVersion) {
  ExigerPret();
  FService->TelechargerVersion(FIdProcessus, AVersion.EnOctets());
}

int32_t TClientBasNiveauSvcMaj::NombreAutresClientsDeMemeExecutable() {
  ExigerPret();
  return FService->NombreAutresClientsDeMemeExecutable(FIdProcessus);
}

void TClientBasNiveauSvcMaj::InstallerVersion(const TypeVersion& AVersion) {
  ExigerPret();
  const std::string& exe = FDescription.NomExecutable;
  std::string dossier = exe.substr(0, exe.find_last_of('/') + 1);
  // The question goes to the service, because its rights on the folder count for the installation,
  // not those of this process. A refusal throws a plain Exception that names the folder, before
  // any installation is requested.
  if (!FService->DroitDEcrireDans(dossier))
    throw Exception(Format(LoadResString(ImplClientBasNiveauSvcMaj_RS_DossierInaccessible_S), {dossier}));
  FService->InstallerVersion(FIdProcessus, AVersion.EnOctets());
}

bool TClientBasNiveauSvcMaj::ServiceTelechargementAccessible() {
  ExigerPret();
  return FService->ServiceTelechargementAccessible();
}

bool TClientBasNiveauSvcMaj::DroitDEcrireDans(const std::string& AChemin) {
  ExigerPret();
  return FService->DroitDEcrireDans(AChemin);
}

std::string TClientBasNiveauSvcMaj::GetJournal(const std::vector<std::string>& ACategories, int32_t AIndiceJournal) {
  ExigerPret();
  return FService->GetJournal(ACategories, AIndiceJournal);
}

bool TClientBasNiveauSvcMaj::InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) {
  ExigerPret();
  return FService->InstallerVersionAEchoue(FIdProcessus, AVersion.EnOctets(), AIntervalle);
}

std::string TClientBasNiveauSvcMaj::LaVersionEstInstallee(const TypeVersion& AVersion) {
  // Passes the three product identifiers, so the question covers each variant of the product and
  // not just the running one.
  return AppelMajeur([&] {
    return FServiceMajeur->LaVersionEstInstallee(FIdsProduit, FMeilleurIdProduit, FDescription.NomComposant,
                                                 FDescription.PaysDistrib, VersVersionSvcMaj(AVersion));
  });
}

std::string TClientBasNiveauSvcMaj::InstallerVersionMajeure(const TypeVersion& AVersion) {
  // The title is made from the version to install, not from the running one.
  std::string nom = FInformation->TitreVersionDonnee(AVersion, 4, 2);
  return AppelMajeur([&] {
    return FServiceMajeur->InstallerVersionMajeure(FIdProcessus, FMeilleurIdProduit, nom, VersVersionSvcMaj(AVersion));
  });
}

// A service without major updates does not publish their interface: its first refusal says so.
std::string TClientBasNiveauSvcMaj::AppelMajeur(const std::function<std::string()>& AAppel) {
  ExigerPret();
  // Null after a disconnection or after an earlier refusal; the call then fails here without
  // reaching the service.
  if (!FServiceMajeur)
    throw EAbort(LoadResString(ImplClientBasNiveauSvcMaj_RS_SvcMajSansCapaciteMiseAJourMajeure));
  try {
    return AAppel();
  } catch (const Exception& e) {
    // Only the "service not registered" error means that major updates are missing; other errors
    // go on to the caller unchanged.
    if (!EstServiceNonRecense(e)) throw;
    // Dropping the interface remembers the refusal, so later calls stop at the test above. The
    // next connection imports it again and so gives the service a new chance.
    FServiceMajeur.reset();
    throw EAbort(LoadResString(ImplClientBasNiveauSvcMaj_RS_SvcMajSansCapaciteMiseAJourMajeure));
  }
}

// The default never refuses. A derived class adds its own reasons and can end by calling this one.
bool TClientBasNiveauSvcMaj::PeutArreter(bool, std::string& ARaison) {
  ARaison.clear();
  return true;
}

// FReconnexion doubles as the "already started" mark, so a second call does nothing. The
// reconnection is registered before the first wait, so a service that is absent now is tried again
// later.
void TClientBasNiveauSvcMaj::Demarrer() {
  if (FReconnexion) return;
  FReconnexion = CreerInterface<IServiceTremalin, TServiceReconnexionServeurSvcMaj>(FInterlocuteur);
  TServicesApplication::Ajouter(FReconnexion, dsiIdle, psiIndifferent, true);
  AttendrePretAServir();
}

// Waits at most 3 s and returns in either case without reporting an error: the caller must look at
// GetPretAServir. Returns at once if already ready, or after Arreter has emptied FInterlocuteur.
void TClientBasNiveauSvcMaj::AttendrePretAServir() {
  if (FPret || !FInterlocuteur) return;
  auto condition = IPtr<TConditionAttenteSvcMajPretAServir>(Creer<TConditionAttenteSvcMajPretAServir>(this, FAttente));
  IPtr<IAbonneInterlocuteur> abonne(static_cast<IAbonneInterlocuteur*>(condition.get()));
  // Subscribed before the connector is activated; a pipe that fails to open straight away would
  // otherwise go unnoticed and cost the whole delay.
  FInterlocuteur->GetAbonnes()->Abonner(abonne);
  // Unsubscribes on every way out, exceptions included. It holds its own reference to the peer
  // because Arreter empties FInterlocuteur.
  struct TRetrait {
    IPtr<IInterlocuteur> I;
    IPtr<IAbonneInterlocuteur> A;
    ~TRetrait() { I->GetAbonnes()->Desabonner(A); }
  } retrait{FInterlocuteur, abonne};
  FInterlocuteur->ActiverConnecteur(true);
  FAttente->Attendre(IPtr<IConditionFinDAttente>(static_cast<IConditionFinDAttente*>(condition.get())), DelaiAttentePret);
}

// Undoes the connection in an order that keeps late calls out: first the interfaces and FPret, so
// ExigerPret refuses new requests, then the subscriber, so that closing the peer does not call
// back into the client. Each block tests its member, so a repeated call skips what is already
// gone.
void TClientBasNiveauSvcMaj::Arreter() {
  if (FInterlocuteur) {
    FService.reset();
    FServiceMajeur.reset();
    FPret = false;
    if (FAbonneInterlocuteur) {
      FInterlocuteur->GetAbonnes()->Desabonner(IPtr<IAbonneInterlocuteur>(FAbonneInterlocuteur.get()));
      FAbonneInterlocuteur->Oublier();
      FAbonneInterlocuteur.reset();
    }
    // Moved to a local first, so that FInterlocuteur is already null for whatever runs during
    // Finaliser.
    IPtr<IInterlocuteur> i = std::move(FInterlocuteur);
    i->Finaliser();
  }
  if (FReconnexion) {
    FReconnexion->Activer(false);
    TServicesApplication::Enlever(FReconnexion);
    FReconnexion.reset();
  }
  if (FNotificateur) {
    // Must come before the reset: without a notifier, Reprogrammer returns early and the pending
    // update would not be cancelled.
    SetNotificationMajProgrammee(false);
    FNotificateur.reset();
  }
  FConnecteur.reset();
}

bool TClientBasNiveauSvcMaj::MajProgrammee(TypeProduitTremalin& AProduit, TypeGenreApplicationTremalin& AGenreApp,
                                           TypeVersion& AVersion, int32_t& ANbSecondes,
                                           TypeNatureDelaiAvantMaj& ANature) {
  // Cleared first, so the caller gets a blank version, not a stale one, when there is no notifier.
  AVersion = TypeVersion();
  return FNotificateur && FNotificateur->MajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondes, ANature);
}

void TClientBasNiveauSvcMaj::SurChangementConfigurationHttp() {
  if (FPret && FService) FService->ValiderParametresWinhttp();
}

// With 4.2.1 known, an announcement of 4.2.1 marks it available; 4.2.3 replaces it only under
// osmDerniereVersion; 4.2.0 changes nothing. The notifier is brought up to date in all three
// cases.
void TClientBasNiveauSvcMaj::SurNouvelleVersionDisponible(const TypeVersion& AVersion) {
  int c = TypeVersion::Comparer(AVersion, FVersionConnue);
  if (c == 0) {
    FDisponible = true;
  } else if (c > 0 && FParametres.Options.Contient(osmDerniereVersion)) {
    FVersionConnue = AVersion;
    FDisponible = true;
  }
  Reprogrammer();
}

TypeInfoMajSvcMaj TClientBasNiveauSvcMaj::GetInfoMaj() {
  // Refreshed just before sending, so the service receives options that match the current
  // parameters; the change flag is not needed here.
  CalculerOptionsEffectives();
  return FDescription;
}

bool TClientBasNiveauSvcMaj::ArretPossiblePourMaj(std::string& ARaisonRefus) {
  ARaisonRefus.clear();
  // Asks in interactive mode, unlike ArretPossible, so an override may question the user. A
  // refusal also cancels the scheduled update, which could not go through.
  bool possible = PeutArreter(true, ARaisonRefus);
  if (!possible && FNotificateur) FNotificateur->AnnulerMaj();
  return possible;
}

void TClientBasNiveauSvcMaj::ArretPourMaj(bool& ARelancer) {
  // A program that the service started itself is not to be relaunched; one started by the user is.
  ARelancer = !FLanceParService;
  // From here on ExigerPret refuses requests, and FArret lets dialogues know that they must stay
  // silent. The loop is asked to end before the subscribers are told.
  FPret = false;
  FArret = true;
  BoucleEvenementsPrincipale().Terminer();
  FAbonnes->GetDiffuseur()->SurArretPourMaj();
}

void TClientBasNiveauSvcMaj::SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur) {
  // This runs from a posted closure, so the peer may have been lost since; importing from it would
  // be pointless.
  if (!AInterlocuteur->EstActif()) return;
  // The services the update service publishes, as it describes them (the major one only when it
  // has it).
  FImageService = AInterlocuteur;
  try {
    AInterlocuteur->RecupererServices(nullptr);
  } catch (const std::exception&) {
    // Refused or cut while importing: the client stays unconnected, which its calls say.
    return;
  }
  // Taken only after RecupererServices has succeeded. FPret is deliberately left alone: having the
  // interface does not yet mean that the service is ready.
  FService = ServiceImporteSvcMaj<IServiceSvcMaj>(AInterlocuteur, OptChiffrementInitial, false, TFSSerialisationGeneriqueV1::Format());
  FServiceMajeur = ServiceImporteSvcMaj<IServiceSvcMajMajeure>(AInterlocuteur, OptChiffrementInitial, false,
                                                              TFSSerialisationGeneriqueV1::Format());
}

// The client's own interfaces are dropped before the imported services are released.
// FInterlocuteur is kept, since the reconnection service needs it to open the pipe again.
void TClientBasNiveauSvcMaj::SurDeconnexion() {
  FPret = false;
  FService.reset();
  FServiceMajeur.reset();
  if (FImageService) FImageService->LibererServices(nullptr);
  FImageService.reset();
}

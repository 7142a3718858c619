#include "net/UtilisateurSolvard.h"

#include <mutex>
#include <utility>

#include <unistd.h>

#include "core/ExceptionSysteme.h"
#include "core/ExceptionWinhttp.h"
#include "core/I_MessageSimple.h"
#include "core/OptionsSolvard.h"
#include "core/ProcessusExterne.h"
#include "core/VrTickCount.h"
#include "ipc/FabriqueProgression.h"
#include "net/ExceptionAvecTitre.h"
#include "net/GestionException.h"
#include "net/GestionnaireCertificat.h"
#include "platform/crypto/Crypto.h"
#include "platform/process/Processus.h"
#include "platform/rtl/Format.h"
#include "platform/ws/BoucleEvenements.h"

namespace {

constexpr uint32_t DelaiRecuperation = 1000;
constexpr int64_t DelaiCreationCertificat = 120000;
// A transport failure of a poll may pass (a connection dropped once): the next poll tries again.
// This many in a row (a service gone, a network down) end the wait with the last one, a few
// seconds after the service went rather than at the deadline.
constexpr int EchecsTransportFinAttente = 3;

// How long the opener has to fail before the browser counts as started: an opener that refuses
// (a browser that will not run as root, no browser at all) ends at once; one that stays with the
// browser it started is left running.
constexpr int64_t DelaiEchecOuvreur = 3000;

// The end of the opener, or its deadline.
class TFinOuvreur : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  explicit TFinOuvreur(int APidFd) : TObjetInterfacable(true), FPidFd(APidFd), FEcheance(TickCountMs() + DelaiEchecOuvreur) {}
  bool EstTerminee(bool AArretApplication, bool) override {
    if (!FTermine && ProcessusTermine(FPidFd, FCode)) FTermine = FFini = true;
    if (!FTermine && (AArretApplication || TickCountMs() > FEcheance)) FTermine = true;
    return FTermine;
  }
  // Whether the opener ended, and its exit code.
  bool Fini() const { return FFini; }
  uint32_t Code() const { return FCode; }

 private:
  int FPidFd;
  int64_t FEcheance;
  bool FTermine = false, FFini = false;
  uint32_t FCode = 0;
};

// The failure of the opener with what its exit code means, when it is one of the opener's own.
std::string MessageEchecOuvreur(const std::string& AProgramme, uint32_t ACode) {
  // xdg-open's own: 3, a tool it needs is missing; 4, the browser it started failed.
  if (ACode == 3 || ACode == 4)
    return FormatRes(UtilisateurSolvard_RS_OuvreurEchecCause_SDS,
                     {AProgramme, static_cast<int>(ACode),
                      LoadResString(ACode == 3 ? UtilisateurSolvard_RS_OuvreurCode3 : UtilisateurSolvard_RS_OuvreurCode4)});
  return FormatRes(UtilisateurSolvard_RS_OuvreurEchec_SD, {AProgramme, static_cast<int>(ACode)});
}

// The system's opener (xdg-open): a failure to start it, or an exit code other than 0 within its
// first seconds, is raised with what failed.
void OuvrirAvecOuvreurSysteme(const std::string& AAdresse, const IPtr<IAttente>& AAttente) {
  const std::string programme = ProgrammeOuverture();
  int pidfd = -1, erreur = 0;
  if (!LancerProcessus({programme, AAdresse}, "", pidfd, erreur)) {
    if (erreur == ENOENT) throw Exception(FormatRes(UtilisateurSolvard_RS_OuvreurIntrouvable_S, {programme}));
    throw Exception(FormatRes(UtilisateurSolvard_RS_OuvreurLancement_SS, {programme, TexteErreurSysteme(static_cast<uint32_t>(erreur))}));
  }
  TFinOuvreur* fin = Creer<TFinOuvreur>(pidfd);
  IPtr<IConditionFinDAttente> condition(fin);
  if (AAttente) AAttente->Attendre(condition, 50);
  else {
    uint32_t code = 0;
    if (AttendreFinProcessus(pidfd, DelaiEchecOuvreur, code)) {
      ::close(pidfd);
      if (code != 0) throw Exception(MessageEchecOuvreur(programme, code));
    } else {
      RecolterEnArrierePlan(pidfd);
    }
    return;
  }
  if (!fin->Fini()) {
    // Still running: it stays with the browser it started, and is reaped when it ends.
    RecolterEnArrierePlan(pidfd);
    return;
  }
  ::close(pidfd);
  if (fin->Code() != 0) throw Exception(MessageEchecOuvreur(programme, fin->Code()));
}

std::mutex GVerrouOuvreur;
// None: the system's opener.
TOuvreurConsole& OuvreurConsole() {
  static TOuvreurConsole ouvreur;
  return ouvreur;
}

}  // namespace

void TParametresSaisieMotsDePasseHebergement::Initialiser() {
  FTailleMinMotDePasse = 12;
  FOptionsGenerationMotDePasse = {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecMelangeMinusculeMajuscule};
}

TActionRecupererResultatCreationCertificat::TActionRecupererResultatCreationCertificat(TUtilisateurSolvard* AUtilisateur,
                                                                                       uint32_t aDelai)
    : TActionDifferee(aDelai), FUtilisateur(AUtilisateur) {}

void TActionRecupererResultatCreationCertificat::Lancer() { FUtilisateur->RecupererResultatCreation(); }

TUtilisateurSolvard::TUtilisateurSolvard(const std::string& ANumeroHebergement, IPtr<ICertificat> ACertificat,
                                         IPtr<IAttente> AAttente)
    : TObjetInterfacable(true),
      FAbonnesCreation(TInvocateurMultiple::CreerPourType<INotifResultatCreationCertificat>(geiPoursuivre)),
      FNumeroHebergement(ANumeroHebergement),
      FCertificat(std::move(ACertificat)),
      FAttente(std::move(AAttente)),
      FAttenteService(CreerInterface<IAttenteAvecInterruption, TAttenteAvecInterruption>(FAttente)) {}

TUtilisateurSolvard::~TUtilisateurSolvard() = default;

void TUtilisateurSolvard::DefinirOuvreurConsole(TOuvreurConsole AOuvreur) {
  std::lock_guard<std::mutex> v(GVerrouOuvreur);
  OuvreurConsole() = std::move(AOuvreur);
}

void TUtilisateurSolvard::CreerService(TSessionClientsHttp& ASessionHttp,
                                       const IPtr<IInformationApplication>& AInformationApplication) {
  FService = CreerInterrogationService(ASessionHttp, IPtr<IAttente>(FAttenteService), AInformationApplication);
}

std::shared_ptr<void> TUtilisateurSolvard::AfficherAttente(bool AAvecInterruption, IPtr<IProgression>* AProgression) {
  IPtr<IFabriqueProgression> fabrique;
  GetFabriqueMerePatience(fabrique, false);
  IPtr<IProgression> p =
      fabrique->CreerProgression(static_cast<TVrPatienceOptions>(VrPOInfinie | (AAvecInterruption ? VrPOAvecInterruption : 0)), "");
  if (AProgression) *AProgression = p;
  else p->Afficher();
  return std::shared_ptr<void>(nullptr, [p](void*) mutable {
    try {
      if (p->EstAffichee()) p->Masquer();
    } catch (const std::exception&) {
      // Hiding a wait window never hides the failure being reported.
    }
  });
}

TypeEtatLanceurSolvard TUtilisateurSolvard::CommencerInstallation(int64_t ATickcountAbsFinValidite) {
  FTickcountAbsFinValidite = ATickcountAbsFinValidite;
  auto attente = AfficherAttente(false);
  return DemanderGenerationMotDePasse();
}

std::string TUtilisateurSolvard::DemanderNumeroFacture() {
  auto attente = AfficherAttente(false);
  return DemandeNumeroFacture();
}

void TUtilisateurSolvard::ArmerRecuperationResultatCreation() {
  // One poll object, re-armed: a poll re-arms itself from inside its own timer's call.
  if (!FRecuperationResultatCreation)
    FRecuperationResultatCreation = std::make_unique<TActionRecupererResultatCreationCertificat>(this, DelaiRecuperation);
  FRecuperationResultatCreation->ArmerLancement();
}

void TUtilisateurSolvard::CreerEtInstallerCertificat() {
  auto premiere = AfficherAttente(false);
  IPtr<IProgression> interruptible;
  auto seconde = AfficherAttente(true, &interruptible);
  // Counted from before the creation request.
  TAttenteCreationCertificat* attente = Creer<TAttenteCreationCertificat>(TickCountMs() + DelaiCreationCertificat, interruptible);
  IPtr<INotifResultatCreationCertificat> abonne(attente);
  FAbonnesCreation->Abonner(abonne);
  struct TNettoyage {
    TUtilisateurSolvard& U;
    IPtr<INotifResultatCreationCertificat>& Abonne;
    TAttenteCreationCertificat* Attente;
    ~TNettoyage() {
      U.FRecuperationResultatCreation.reset();
      U.FAttenteService->SetSourceInterruption(nullptr);
      U.FAbonnesCreation->Desabonner(Abonne);
      Abonne.reset();
      Attente->Liberer();
    }
  } nettoyage{*this, abonne, attente};

  FEchecsTransportSuccessifs = 0;
  FEchecTransportCreation = nullptr;
  FIdentifiantCreation = CreerCertificat();
  FAttenteService->SetSourceInterruption(interruptible);
  ArmerRecuperationResultatCreation();
  interruptible->Afficher();
  // No limit of its own: nested waits (the polls' requests) inherit it, and the polls wake the loop.
  FAttente->Attendre(IPtr<IConditionFinDAttente>(attente), 0);
  FRecuperationResultatCreation.reset();
  interruptible->Masquer();

  if (attente->Etat() == eacErreur && FEchecTransportCreation) std::rethrow_exception(std::exchange(FEchecTransportCreation, nullptr));
  if (attente->Etat() == eacInterruption) throw EAnnulationUtilisateur(attente->Message());
  if (attente->Etat() != eacRecu) throw TExceptionAvecTitre(attente->Titre(), attente->Message(), "");
  // Kept even when a browser could not receive its copy: opening the console tries that copy again.
  IPtr<ICertificat> installe;
  const auto garder = [&] {
    if (!installe) return;
    FCertificat = installe;
    FCertificatInstalleIci = true;
  };
  try {
    TGestionnaireCertificat::InstallerCertificat(attente->Certificat(), attente->MotDePasseCertificat(), &installe);
  } catch (...) {
    garder();
    throw;
  }
  garder();
}

void TUtilisateurSolvard::RecupererResultatCreation() {
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<IUtilisateurSolvard*>(this)));
  TRetourTelechargementCertificat retour;
  try {
    const bool recu = DemanderCertificat(retour);
    FEchecsTransportSuccessifs = 0;
    if (recu) {
      TypeMotDePasseOffusque motDePasse(retour.MotDePasse);
      crypto::Effacer(retour.MotDePasse);
      FAbonnesCreation->GetDiffuseur()->SurReception(retour.Certificat, motDePasse);
    } else {
      ArmerRecuperationResultatCreation();
    }
  } catch (const EAbort&) {
    // The request was dropped (interruption, application ending): the wait's condition says why.
  } catch (const EExceptionWinhttp& e) {
    // A transport failure (connection, TLS, time-out) may pass: the next poll tries again; several
    // in a row end the wait with the last one.
    if (++FEchecsTransportSuccessifs < EchecsTransportFinAttente) {
      ArmerRecuperationResultatCreation();
    } else {
      FEchecTransportCreation = std::current_exception();
      FAbonnesCreation->GetDiffuseur()->SurErreur(e.what(), LoadResString(GestionException_RS_TitreConnexionImpossible));
    }
  } catch (const TExceptionAvecTitre& e) {
    FAbonnesCreation->GetDiffuseur()->SurErreur(e.Message(), e.FTitre);
  } catch (const std::exception& e) {
    FAbonnesCreation->GetDiffuseur()->SurErreur(e.what(), "");
  }
}

std::unique_ptr<TParametresSaisieMotsDePasseHebergement> TUtilisateurSolvard::LireOptionsSaisieMotDePasse() {
  auto attente = AfficherAttente(false);
  auto r = std::make_unique<TParametresSaisieMotsDePasseHebergement>();
  r->Initialiser();
  const TypeOptionsSolvard& o = OptionsSolvard();
  if (o.SimulerGeneMdp.Simuler) {
    r->FTailleMinMotDePasse = o.SimulerGeneMdp.TailleMinMdp;
    r->FOptionsGenerationMotDePasse = o.SimulerGeneMdp.OptionsMdp;
  } else {
    TRetourOptionsSaisieMotDePasse s = FService->DemanderOptionsSaisieMotDePasse(FNumeroHebergement);
    r->FTailleMinMotDePasse = s.TailleMinMotDePasse;
    r->FOptionsGenerationMotDePasse = s.Options;
  }
  return r;
}

void TUtilisateurSolvard::OuvrirConsole() {
  std::string adresse;
  {
    auto attente = AfficherAttente(false);
    try {
      // The console asks the browser for the certificate: it is opened only once every browser has it.
      if (FCertificat) TGestionnaireCertificat::VerifierCopiesNavigateurs(FCertificat);
      try {
        adresse = DemanderUrlConsole();
      } catch (const TExceptionAvecTitre&) {
        // The console refuses the certificate this user has just installed: it serves nothing,
        // so it leaves the store and the browsers' databases again.
        if (FCertificat && FCertificatInstalleIci) {
          try {
            TGestionnaireCertificat::RetirerCertificat(FCertificat);
          } catch (const std::exception&) {
            // The console's refusal is what the user must read.
          }
          FCertificat = nullptr;
          FCertificatInstalleIci = false;
        }
        throw;
      }
      // Only a secure address of the console is opened.
      if (!EstUrlHttps(adresse)) throw Exception(FormatRes(UtilisateurSolvard_RS_AdresseConsoleNonSecurisee_S, {adresse}));
    } catch (const EAbort&) {
      throw;  // the request was dropped (the application is ending): nothing to tell
    } catch (const std::exception& e) {
      attente.reset();
      // The program's markup around the service's escaped words.
      AfficherErreurSimple(FormaterMessageException(e), "", true);
      return;
    }
  }
  TOuvreurConsole ouvreur;
  {
    std::lock_guard<std::mutex> v(GVerrouOuvreur);
    ouvreur = OuvreurConsole();
  }
  const auto ouvrir = [&] {
    try {
      if (ouvreur) ouvreur(adresse);
      else OuvrirAvecOuvreurSysteme(adresse, FAttente);
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& e) {
      // The program goes on: the user reads what failed and can open the address by hand.
      throw EOuvertureConsoleImpossible(e.what(), adresse);
    }
  };
  const TypeOptionsSolvard& o = OptionsSolvard();
  if (o.debug && o.DoublerUtilisationToken) {
    ouvrir();
    AttendreDelai(FAttente, 100);
  }
  ouvrir();
  BoucleEvenementsPrincipale().Terminer();
}

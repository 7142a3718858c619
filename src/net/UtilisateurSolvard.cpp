#include "net/UtilisateurSolvard.h"

#include <mutex>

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
#include "platform/rtl/Format.h"
#include "platform/ws/BoucleEvenements.h"

namespace {

constexpr uint32_t DelaiRecuperation = 1000;
constexpr int64_t DelaiCreationCertificat = 120000;

std::mutex GVerrouOuvreur;
TOuvreurConsole& OuvreurConsole() {
  static TOuvreurConsole ouvreur = [](const std::string& AAdresse) {
    LancerProcessusExterne(AAdresse, "", "", "open", false, 5, true, nullptr, nullptr);
  };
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
  OuvreurConsole() = AOuvreur ? std::move(AOuvreur) : [](const std::string& AAdresse) {
    LancerProcessusExterne(AAdresse, "", "", "open", false, 5, true, nullptr, nullptr);
  };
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

  FIdentifiantCreation = CreerCertificat();
  FAttenteService->SetSourceInterruption(interruptible);
  ArmerRecuperationResultatCreation();
  interruptible->Afficher();
  // No limit of its own: nested waits (the polls' requests) inherit it, and the polls wake the loop.
  FAttente->Attendre(IPtr<IConditionFinDAttente>(attente), 0);
  FRecuperationResultatCreation.reset();
  interruptible->Masquer();

  if (attente->Etat() != eacRecu) throw TExceptionAvecTitre(attente->Titre(), attente->Message(), "");
  // Kept even when a browser could not receive its copy: opening the console tries that copy again.
  TGestionnaireCertificat::InstallerCertificat(attente->Certificat(), attente->MotDePasseCertificat(), &FCertificat);
}

void TUtilisateurSolvard::RecupererResultatCreation() {
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<IUtilisateurSolvard*>(this)));
  TRetourTelechargementCertificat retour;
  try {
    if (DemanderCertificat(retour)) {
      TypeMotDePasseOffusque motDePasse(retour.MotDePasse);
      crypto::Effacer(retour.MotDePasse);
      FAbonnesCreation->GetDiffuseur()->SurReception(retour.Certificat, motDePasse);
    } else {
      ArmerRecuperationResultatCreation();
    }
  } catch (const EAbort&) {
    // The request was dropped (interruption, application ending): the wait's condition says why.
  } catch (const EExceptionWinhttp&) {
    // A transport failure (connection, TLS, time-out) may pass: the next poll tries again, until
    // the deadline ends the wait.
    ArmerRecuperationResultatCreation();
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
      adresse = DemanderUrlConsole();
      // Only a secure address of the console is opened.
      if (!EstUrlHttps(adresse)) throw Exception(FormatRes(UtilisateurSolvard_RS_AdresseConsoleNonSecurisee_S, {adresse}));
    } catch (const std::exception& e) {
      attente.reset();
      AfficherMessageOk(FormaterMessageException(e));
      return;
    }
  }
  TOuvreurConsole ouvreur;
  {
    std::lock_guard<std::mutex> v(GVerrouOuvreur);
    ouvreur = OuvreurConsole();
  }
  const TypeOptionsSolvard& o = OptionsSolvard();
  if (o.debug && o.DoublerUtilisationToken) {
    ouvreur(adresse);
    AttendreDelai(FAttente, 100);
  }
  ouvreur(adresse);
  BoucleEvenementsPrincipale().Terminer();
}

/*
 * Sends service requests to a destination peer in one of two ways, chosen by the exchange number.
 * Zero gives an invoker that opens an exchange per synchronous call: it registers a subscriber,
 * sends the request under the number obtained, then waits with that subscriber as the end
 * condition. Any other number gives an invoker that sends one-way callbacks inside the existing
 * exchange and stops sending once its destination's identifier is removed.
 */
#include "ipc/InvocateurInterlocuteur.h"

#include <algorithm>

#include "core/OptionsLibrairies.h"
#include "core/VrTickCount.h"

namespace {

// Holds a plain pointer, so the subscription does not keep the invoker alive; Detacher must clear
// it before the invoker goes, as a reference to this object may outlast it.
class TAbonneInterlocuteurPourCallback : public TObjetInterfacable, public IAbonneInterlocuteur {
 public:
  explicit TAbonneInterlocuteurPourCallback(TInvocateurCallbackInterlocuteur& AInvocateur)
      : TObjetInterfacable(true), FInvocateur(&AInvocateur) {}
  void Detacher() { FInvocateur = nullptr; }
  void SurConnexion(const IPtr<IInterlocuteur>&) override {}
  void SurDeconnexion(const IPtr<IInterlocuteur>&) override {}
  void SurVerificationContraintesApplicatives(const TGUID&, std::exception_ptr&) override {}
  void SurAjoutIdentifiantImage(const TGUID&) override {}
  void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) override {
    if (FInvocateur) FInvocateur->SurSuppressionIdentifiantImage(AIdentifiant);
  }
  void SurTrace(const std::string&) override {}
  void SurErreur(const IPtr<IInterlocuteur>&, const std::string&, bool) override {}
  void SurEnvoiNotification(const IPtr<IInterlocuteur>&, const TGUID&, uint32_t, bool&) override {}
  void SurActivationConnecteur() override {}
  void SurDesactivationConnecteur() override {}

 private:
  TInvocateurCallbackInterlocuteur* FInvocateur;
};

}  // namespace

void TFabriqueInvocateursInterlocuteurs::CreerInvocateur(IPtr<IInvocateurService>& AInvocateur,
                                                         const IPtr<IInterlocuteur>& AInterlocuteur,
                                                         const TGUID& ADestination, int32_t AIdEchange,
                                                         uint32_t AOptions) {
  if (AIdEchange == 0) {
    // AOptions is not used here: this invoker takes its options from each call, whereas the
    // callback invoker keeps them for all its sends.
    AInvocateur = CreerInterface<IInvocateurService, TInvocateurServiceInterlocuteur>(
        AInterlocuteur, FCodeClient, ADestination, FAttente, FGestionAttenteMax);
  } else {
    AInvocateur = CreerInterface<IInvocateurService, TInvocateurCallbackInterlocuteur>(AInterlocuteur, FCodeClient,
                                                                                       ADestination, AIdEchange, AOptions);
  }
}

void TAbonneReponseServiceInvocableSynchrone::Terminer(bool AInterrompu, const std::string& AMessage) {
  // The first ending wins: a termination arriving after a timeout or an interruption changes
  // nothing.
  if (FTermine) return;
  FTermine = true;
  // An error already received takes precedence over the general interruption message.
  if (AInterrompu && !FException) FException = std::make_exception_ptr(Exception(AMessage));
}

bool TAbonneReponseServiceInvocableSynchrone::EstTerminee(bool AArretApplication, bool) {
  // A non-interruptible call ignores the application's shutdown and goes on until its response or
  // its deadline.
  if (!FTermine && AArretApplication && FInterruptible) {
    FInterrompu = true;
    FTermine = true;
  }
  // FEcheance stays 0 when there is no limit. The deadline is noticed only when this test runs, so
  // a wait can overrun it slightly.
  if (!FTermine && FEcheance > 0 && TickCountMs() >= FEcheance) {
    FDelaiDepasse = true;
    FTermine = true;
  }
  return FTermine;
}

bool TAbonneReponseServiceInvocableSynchrone::Attendre(TOctets& AResultat, IAttente& AAttente, int64_t ADelai) {
  if (FDelaiMax > 0) {
    FEcheance = TickCountMs() + FDelaiMax;
    // The limit also caps the test interval: with a limit of 30000, an ADelai of 500 stays 500 and
    // 0 becomes 30000; with a limit of 200, 500 becomes 200.
    ADelai = ADelai > 0 ? std::min(ADelai, FDelaiMax) : FDelaiMax;
  }
  AAttente.Attendre(IPtr<IConditionFinDAttente>(static_cast<IConditionFinDAttente*>(this)), ADelai);
  // A received error comes before an interruption or a timeout; the data is handed over only when
  // none of them occurred.
  if (FException) {
    std::exception_ptr e = std::move(FException);
    FException = nullptr;
    std::rethrow_exception(e);
  }
  if (FInterrompu) throw EAbort(LoadResString(I_Interlocuteur_RS_AttenteInterrompue));
  if (FDelaiDepasse) throw Exception(LoadResString(InvocateurInterlocuteur_RS_DelaiDepasse));
  AResultat = std::move(FDonnees);
  return false;
}

IPtr<IInterlocuteur> TInvocateurServiceInterlocuteur::Pair() const {
  IPtr<IInterlocuteur> p = FPair.Verrouiller();
  if (!p) throw Exception(LoadResString(I_Interlocuteur_RS_CanalFerme));
  return p;
}

void TInvocateurServiceInterlocuteur::Invoquer(TOctets& AResultat, const TGUID& AGuidService, int32_t AIndiceMethode,
                                               TOctets& AParametres, uint32_t AOptions, bool AAsynchrone) {
  IPtr<IInterlocuteur> pair = Pair();
  TGUID source = pair->GetIdentifiant();
  TOctets annexes = pair->SerialiserDonneesAnnexes(AOptions);
  // Exchange number 0 means that no response is matched, so nothing is registered and the result
  // is empty.
  if (AAsynchrone) {
    pair->TraiterRequete(source, FDestination, 0, AOptions, AGuidService, AIndiceMethode, AParametres, annexes);
    AResultat.clear();
    return;
  }
  auto* objet = Creer<TAbonneReponseServiceInvocableSynchrone>(!(AOptions & OptNonInterruptible),
                                                                int64_t(OptionsLibrairiesGlobales().Interlocuteur.DelaiAttenteMax));
  IPtr<IAbonneReponseServiceInvocable> abonne(objet);
  IPtr<IGestionnaireReponsesServicesInvocables> reponses = pair->GetGestionnaireReponses();
  // Registration comes before sending because the request carries the number, and a response could
  // arrive before TraiterRequete returns.
  int32_t id = reponses->Enregistrer(abonne);
  try {
    pair->TraiterRequete(source, FDestination, id, AOptions, AGuidService, AIndiceMethode, AParametres, annexes);
  } catch (...) {
    // A failed send ends the exchange here, since the guard that withdraws the subscription does
    // not exist yet.
    reponses->TerminerEchange(id, true, {});
    throw;
  }
  AParametres.clear();
  // A wait that ends without its response (interrupted, timed out, raised) leaves no subscription
  // behind: a late response finds nothing.
  struct TRetrait {
    IGestionnaireReponsesServicesInvocables& R;
    int32_t Id;
    ~TRetrait() { R.TerminerEchange(Id, true, {}); }
  } retrait{*reponses, id};
  if (FGestionAttenteMax) {
    FGestionAttenteMax->AjouterEchange(pair, source, FDestination, id, AOptions);
    // Declared after retrait, so destroyed before it: the exchange leaves the wait manager first,
    // then its subscription ends. Exceptions are swallowed because one leaving a destructor would
    // terminate the program.
    struct TRetirer {
      IGestionAttenteMaxInterlocuteur& G;
      IPtr<IInterlocuteur> I;
      int32_t Id;
      ~TRetirer() {
        try {
          G.RetirerEchange(I, Id);
        } catch (...) {
        }
      }
    } retirer{*FGestionAttenteMax, pair, id};
    objet->Attendre(AResultat, *FAttente, 500);
  } else {
    objet->Attendre(AResultat, *FAttente, 0);
  }
}

// Unlike the service invoker, this one holds its peer strongly. The two options added here apply
// to every send, including the final one.
TInvocateurCallbackInterlocuteur::TInvocateurCallbackInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur,
                                                                   uint32_t ACodeClient, const TGUID& ADestination,
                                                                   int32_t AIdEchange, uint32_t AOptions)
    : TInvocateurInterlocuteur(std::move(AInterlocuteur), ACodeClient, true),
      FDestination(ADestination),
      FIdEchange(AIdEchange),
      FOptions(AOptions | OptSansReponse | OptRecu) {
  FAbonne = CreerInterface<IAbonneInterlocuteur, TAbonneInterlocuteurPourCallback>(*this);
  FInterlocuteur->GetAbonnes()->Abonner(FAbonne);
}

TInvocateurCallbackInterlocuteur::~TInvocateurCallbackInterlocuteur() {
  FInterlocuteur->GetAbonnes()->Desabonner(FAbonne);
  // Detaching follows unsubscribing, in case a delivery under way still holds the subscriber.
  static_cast<TAbonneInterlocuteurPourCallback*>(FAbonne.get())->Detacher();
  if (FAnnule) return;
  try {
    TOctets annexes = FInterlocuteur->SerialiserDonneesAnnexes(FOptions);
    // The empty service GUID and method index -1 set this last request apart from a method call;
    // it is skipped once the destination is gone.
    FInterlocuteur->TraiterRequete(FInterlocuteur->GetIdentifiant(), FDestination, FIdEchange, FOptions, TGUID{}, -1, {},
                                   annexes);
  } catch (...) {
  }
}

void TInvocateurCallbackInterlocuteur::Invoquer(TOctets& AResultat, const TGUID& AGuidService, int32_t AIndiceMethode,
                                                TOctets& AParametres, uint32_t AOptions, bool) {
  AResultat.clear();
  if (FAnnule) return;
  // A call can add options but cannot remove those fixed at construction.
  uint32_t options = AOptions | FOptions;
  TOctets annexes = FInterlocuteur->SerialiserDonneesAnnexes(options);
  FInterlocuteur->TraiterRequete(FInterlocuteur->GetIdentifiant(), FDestination, FIdEchange, options, AGuidService,
                                 AIndiceMethode, AParametres, annexes);
}

void TInvocateurCallbackInterlocuteur::SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) {
  // Removals of other identifiers are ignored; once set, the flag is never reset.
  if (!FAnnule && AIdentifiant == FDestination) FAnnule = true;
}

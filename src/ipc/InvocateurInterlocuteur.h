#pragma once
// Invokers over peers: the service invoker sends a request to a destination peer and, unless the
// call is asynchronous, waits for the matched response in the wait service; the callback invoker
// sends callback requests back to the peer that passed a callback parameter, inside the exchange
// of the call that carried it. A call waits at most the library option Interlocuteur.DelaiAttenteMax
// (0: no limit); a wait that ends without its response withdraws its subscription.

#include <cstdint>
#include <string>

#include "core/I_Attente.h"
#include "core/ObjetInterfacable.h"
#include "ipc/I_Interlocuteur.h"
#include "ipc/ProxyServiceInvocable.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(InvocateurInterlocuteur_RS_DelaiDepasse, "Le délai maximal d'attente de la réponse est dépassé.");

class IGestionAttenteMaxInterlocuteur : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionAttenteMaxInterlocuteur, "{E4B27C90-1F63-4D8A-9B05-6C3A8E2F7D41}");
  virtual void AjouterEchange(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& ASource,
                              const TGUID& ADestination, int32_t AIdEchange, uint32_t AOptions) = 0;
  virtual void RetirerEchange(const IPtr<IInterlocuteur>& AInterlocuteur, int32_t AIdEchange) = 0;
};

class TFabriqueInvocateursInterlocuteurs : public TObjetInterfacable, public IFabriqueInvocateursInterlocuteurs {
 public:
  TFabriqueInvocateursInterlocuteurs(uint32_t ACodeClient, IPtr<IAttente> AAttente,
                                     IPtr<IGestionAttenteMaxInterlocuteur> AGestionAttenteMax = nullptr)
      : TObjetInterfacable(true),
        FCodeClient(ACodeClient),
        FAttente(std::move(AAttente)),
        FGestionAttenteMax(std::move(AGestionAttenteMax)) {}
  void CreerInvocateur(IPtr<IInvocateurService>& AInvocateur, const IPtr<IInterlocuteur>& AInterlocuteur,
                       const TGUID& ADestination, int32_t AIdEchange, uint32_t AOptions) override;

 private:
  uint32_t FCodeClient;
  IPtr<IAttente> FAttente;
  IPtr<IGestionAttenteMaxInterlocuteur> FGestionAttenteMax;
};

class TInvocateurInterlocuteur : public TObjetInterfacable, public IInvocateurService {
 public:
  TInvocateurInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur, uint32_t ACodeClient, bool ACallback)
      : TObjetInterfacable(true), FInterlocuteur(std::move(AInterlocuteur)), FCodeClient(ACodeClient), FCallback(ACallback) {}
  uint32_t GetCodeClient() override { return FCodeClient; }
  bool EstInvocateurCallback() override { return FCallback; }
  IPtr<IContexteSerialisation> GetContexteSerialisation() override { return FInterlocuteur->GetContexteSerialisation(); }

 protected:
  IPtr<IInterlocuteur> FInterlocuteur;
  uint32_t FCodeClient;
  bool FCallback;
};

// The invoker of a peer's services. The peer owns it (through its proxy list and the proxies), so
// it refers back to the peer weakly: a peer that goes away frees its proxies and their invoker,
// and a late call through a proxy still held elsewhere finds the channel closed.
class TInvocateurServiceInterlocuteur : public TInvocateurInterlocuteur {
 public:
  TInvocateurServiceInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur, uint32_t ACodeClient, const TGUID& ADestination,
                                  IPtr<IAttente> AAttente, IPtr<IGestionAttenteMaxInterlocuteur> AGestionAttenteMax)
      : TInvocateurInterlocuteur(nullptr, ACodeClient, false),
        FPair(AInterlocuteur),
        FDestination(ADestination),
        FAttente(std::move(AAttente)),
        FGestionAttenteMax(std::move(AGestionAttenteMax)) {}
  IPtr<IContexteSerialisation> GetContexteSerialisation() override { return Pair()->GetContexteSerialisation(); }
  void Invoquer(TOctets& AResultat, const TGUID& AGuidService, int32_t AIndiceMethode, TOctets& AParametres,
                uint32_t AOptions, bool AAsynchrone) override;

 private:
  // The peer, held for the time of a call; raises "Le canal de communication a été fermé." once it is gone.
  IPtr<IInterlocuteur> Pair() const;
  TReferenceFaible<IInterlocuteur> FPair;
  TGUID FDestination;
  IPtr<IAttente> FAttente;
  IPtr<IGestionAttenteMaxInterlocuteur> FGestionAttenteMax;
};

class TInvocateurCallbackInterlocuteur : public TInvocateurInterlocuteur {
 public:
  TInvocateurCallbackInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur, uint32_t ACodeClient, const TGUID& ADestination,
                                   int32_t AIdEchange, uint32_t AOptions);
  ~TInvocateurCallbackInterlocuteur() override;
  void Invoquer(TOctets& AResultat, const TGUID& AGuidService, int32_t AIndiceMethode, TOctets& AParametres,
                uint32_t AOptions, bool AAsynchrone) override;
  void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant);
  bool Annule() const { return FAnnule; }

 private:
  TGUID FDestination;
  int32_t FIdEchange;
  uint32_t FOptions;
  bool FAnnule = false;
  IPtr<IAbonneInterlocuteur> FAbonne;
};

// The waiting party of one synchronous call: a response subscriber and the wait's condition.
class TAbonneReponseServiceInvocableSynchrone : public TObjetInterfacable,
                                                public IConditionFinDAttente,
                                                public IAbonneReponseServiceInvocable {
 public:
  TAbonneReponseServiceInvocableSynchrone(bool AInterruptible, int64_t ADelaiMax)
      : TObjetInterfacable(true), FInterruptible(AInterruptible), FDelaiMax(ADelaiMax) {}
  void RecevoirDonnees(int32_t, const IPtr<IContexteSerialisation>&, const TOctets& ADonnees, uint32_t) override {
    FDonnees = ADonnees;
  }
  void RecevoirErreur(std::exception_ptr AException) override { FException = std::move(AException); }
  void Terminer(bool AInterrompu, const std::string& AMessage) override;
  bool EstTerminee(bool AArretApplication, bool ATraitementPermis) override;
  // Waits through AAttente (testing at least every ADelai ms; 0: as the wait service decides),
  // then gives the response or raises what ended the wait. True when the wait ended without the
  // exchange (interrupted or timed out): the caller withdraws the subscription.
  bool Attendre(TOctets& AResultat, IAttente& AAttente, int64_t ADelai);

 private:
  bool FInterruptible;
  int64_t FDelaiMax;
  int64_t FEcheance = 0;
  bool FInterrompu = false;
  bool FDelaiDepasse = false;
  bool FTermine = false;
  TOctets FDonnees;
  std::exception_ptr FException;
};

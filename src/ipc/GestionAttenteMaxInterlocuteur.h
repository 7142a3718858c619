#pragma once
// Pending peer calls: while a service call waits for its response, its exchange is recorded
// here; an idle application service runs as long as one is pending, and every pending exchange
// can be interrupted at once. TPatienceInterlocuteur shows a wait window 3000 ms after the first
// pending call and interrupts all of them when the user asks the window to.

#include <cstdint>
#include <vector>

#include "core/ServiceTremalin.h"
#include "ipc/InvocateurInterlocuteur.h"
#include "ipc/VrPatience.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(GestionAttenteMaxInterlocuteur_RS_InterruptionEnCours, "Interruption en cours.");
RESOURCESTRING(PatienceInterlocuteur_RS_AppelInterrompu, "Appel interrompu sur demande de l'utilisateur");

class IInfoEchangeInterlocuteur : public virtual IInterface {
 public:
  VR_INTERFACE(IInfoEchangeInterlocuteur, "{6F2C9E41-B307-4D85-A1E6-0C7B3F58D924}");
  virtual IPtr<IInterlocuteur> GetInterlocuteur() = 0;
  virtual int32_t GetIdEchange() = 0;
  virtual void Interrompre(const std::string& AMessage) = 0;
};

class TGestionAttenteMaxInterlocuteur : public TObjetInterfacable, public IGestionAttenteMaxInterlocuteur {
 public:
  TGestionAttenteMaxInterlocuteur();
  ~TGestionAttenteMaxInterlocuteur() override;

  void AjouterEchange(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& ASource, const TGUID& ADestination,
                      int32_t AIdEchange, uint32_t AOptions) override;
  void RetirerEchange(const IPtr<IInterlocuteur>& AInterlocuteur, int32_t AIdEchange) override;
  void InterrompreTout(const std::string& AMessage);

  size_t NombreEchanges() const { return FEchanges.size(); }
  bool Interruption() const { return FInterruption; }
  // The pass of the idle service.
  virtual void Verifier() = 0;

 protected:
  virtual void Demarrer();
  virtual void Arreter();

 private:
  std::vector<IPtr<IInfoEchangeInterlocuteur>> FEchanges;
  IPtr<IServiceTremalin> FService;
  bool FInterruption = false;
};

class TPatienceInterlocuteur : public TGestionAttenteMaxInterlocuteur {
 public:
  explicit TPatienceInterlocuteur(bool AInterruptible);
  ~TPatienceInterlocuteur() override;
  void Verifier() override;
  // The screen cursor the window layer shows: -11 (hourglass) while calls are pending, else 0.
  static int32_t CurseurEcran();
  const IPtr<IFabriqueProgression>& FabriqueProgression() const { return FFabrique; }
  const IPtr<IProgression>& Progression() const { return FProgression; }

 protected:
  void Demarrer() override;
  void Arreter() override;
  virtual bool DoitAfficher() { return true; }

 private:
  int64_t FHeureAffichage = 0;
  IPtr<IFabriqueProgression> FFabrique;
  IPtr<IProgression> FProgression;
  bool FInterruptible;
};

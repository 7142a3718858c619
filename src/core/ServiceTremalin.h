#pragma once
// Application services: background work of the main thread, called again and again from the main
// loop (dsiBouclePrincApp) or when the application is idle (dsiIdle), first / indifferent / last.
// All of it runs on the main thread and takes no lock; re-entry is refused by Entrer/Sortir.

#include <array>
#include <cstdint>
#include <vector>

#include "core/ClasseFinalisable.h"
#include "core/ObjetInterfacable.h"
#include "platform/rtl/ConditionFinDAttente.h"
#include "platform/rtl/Interface.h"

enum TypeDeclenchementServiceTremalin { dsiBouclePrincApp, dsiIdle };
enum TypePrioriteServiceTremalin { psiEnPremier, psiIndifferent, psiEnDernier };

class IServiceTremalin : public virtual IInterface {
 public:
  VR_INTERFACE(IServiceTremalin, "{1C4FC6CA-13B2-43DA-896D-A8534D13CB79}");
  virtual bool EstActif() = 0;
  virtual void Activer(bool AActif) = 0;
  // One pass of work: true when the service has nothing more to do for now.
  virtual bool Executer() = 0;
  // False refuses this pass (a pass is already running).
  virtual bool Entrer() = 0;
  virtual void Sortir() = 0;
};

// A service that refuses a pass while an earlier one is running; descendants supply the pass.
class TServiceTremalinNonReentrant : public TObjetInterfacable, public IServiceTremalin {
 public:
  TServiceTremalinNonReentrant() : TObjetInterfacable(true) {}
  bool EstActif() override { return FActif; }
  void Activer(bool AActif) override { FActif = AActif; }
  bool Executer() override { return ExecuterPassage(); }
  bool Entrer() override;
  void Sortir() override { --FEntrees; }

 protected:
  // The pass itself.
  virtual bool ExecuterPassage() = 0;

 private:
  bool FActif = false;
  int32_t FEntrees = 0;
};

class TServicesApplication : public TClasseFinalisable {
 public:
  // Registers a service (moving it when it was registered already); true when it was new. Raises
  // "Arrêt de l'application en cours..." once the trigger was stopped.
  static bool Ajouter(const IPtr<IServiceTremalin>& AServiceTremalin, TypeDeclenchementServiceTremalin ADeclenchement,
                      TypePrioriteServiceTremalin APriorite, bool AActiverService);
  static bool Enlever(const IPtr<IServiceTremalin>& AServiceTremalin);
  // One pass of the trigger's services: true when every service that ran has nothing more to do.
  static bool Invoquer(TypeDeclenchementServiceTremalin ADeclenchement);
  // Stops the trigger for the rest of the process: its services are switched off and dropped.
  static void Arreter(TypeDeclenchementServiceTremalin ADeclenchement);
  static bool GetArretEnCours(TypeDeclenchementServiceTremalin ADeclenchement);
  // Set by the window-system application while its main loop runs. Until then the main-loop trigger
  // folds into the idle one.
  static bool BouclePrincipaleActive();
  static void SetBouclePrincipaleActive(bool AActive);
  static void Finaliser();

 private:
  friend class TServicesApplicationTestApi;
  using TListe = std::vector<IPtr<IServiceTremalin>>;
  struct TEtat {
    bool ListesCreees = false;
    std::array<bool, 2> ArretEnCours{};
    bool BouclePrincipaleActive = false;
    std::array<std::array<TListe, 3>, 2> Listes;
  };
  static TEtat& Etat();
  static void CreerListes();
  static TypeDeclenchementServiceTremalin Replier(TypeDeclenchementServiceTremalin ADeclenchement);
};

// The main loop's wait condition: over as soon as one main-loop service has pending work.
class TConditionAttenteBouclePrincipale : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  TConditionAttenteBouclePrincipale() : TObjetInterfacable(true) {}
  static IPtr<IConditionFinDAttente> CreerCondition();
  bool EstTerminee(bool AArretApplication, bool ATraitementPermis) override;
};

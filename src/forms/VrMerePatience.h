#pragma once
// The wait window: a small borderless skinned window with a text, the busy gauge, "Veuillez
// patienter." and, when the work can be interrupted, an "Interrompre" button. While it shows, the
// other windows of the application are disabled; the user can't close it.

#include "core/ObjetInterfacable.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrGaugeInfinie.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "graphics/VrJeuxCouleurs.h"
#include "ipc/VrPatience.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrMerePatience_RS_TraitementEnCours, "Traitement en cours...");
RESOURCESTRING(VrMerePatience_RS_Patientez, "Veuillez patienter.");
RESOURCESTRING(VrMerePatience_RS_Interrompre, "&Interrompre");

class IDesactivateurFenetres : public virtual IInterface {
 public:
  VR_INTERFACE(IDesactivateurFenetres, "{C33A8B64-364F-40F4-AC22-31E21A0477E6}");
  virtual void Desactiver() = 0;
  virtual void Reactiver() = 0;
};

// A form that must stay enabled while the others are disabled.
class IRequeteFenetreDesactivable {
 public:
  virtual ~IRequeteFenetreDesactivable() = default;
  virtual bool ResterActive() = 0;
};

class TDesactivateurFenetres : public TObjetInterfacable, public IDesactivateurFenetres {
 public:
  TDesactivateurFenetres() : TObjetInterfacable(true) {}
  ~TDesactivateurFenetres() override { Reactiver(); }
  void Desactiver() override;
  void Reactiver() override;

 private:
  std::vector<TForm*> FFormes;
  int FActive = -1;
};
IPtr<IDesactivateurFenetres> CreerDesactivateurFenetres();

// A simple progress a caller drives directly.
class IProgressable {
 public:
  virtual ~IProgressable() = default;
  // Maximum set, minimum and position 0, options emptied, window shown.
  virtual void InitialiserProgression(int AMax) = 0;
  // The maximum grows by AExtra when not 0; the position advances by APas; pending messages run.
  virtual void Progresser(int APas, int AExtra) = 0;
  virtual void SetTitreProgression(const std::string& ATexte) = 0;
  virtual int GetValeurProgression() = 0;
  virtual void SetValeurProgression(int AValeur) = 0;
  // The hourglass over every window, or the default cursor.
  virtual void SetSablier(bool AActif) = 0;
};

class IFabriqueMerePatience {
 public:
  virtual ~IFabriqueMerePatience() = default;
  virtual void OublierMerePatience(const TGUID& AIdentifiant) = 0;
};

class TVrMerePatience : public TVrSkinForm, public IRequeteFenetreDesactivable, public IProgressable {
 public:
  TVrMerePatience(TComponent* AOwner, IPtr<IDesactivateurFenetres> ADesactivateur, IFabriqueMerePatience* ANotification,
                  const TGUID& AIdentifiant, const std::string& ATitre, TVrPatienceOptions AOptions);
  ~TVrMerePatience() override;

  void Afficher();
  void Masquer();
  void SetTitre(const std::string& ATexte);
  void SetTexteInfo(const std::string& ATexte);
  void SetValeur(int AValeur);
  void SetValeurMin(int AValeur);
  void SetValeurMax(int AValeur);
  void Avancer(int APas);
  void SetOptions(TVrPatienceOptions AOptions);
  // Handles pending messages first, so a click on "Interrompre" is seen.
  bool Interruption();
  void NettoyerInterruption() { FInterrompu = false; }
  bool ResterActive() override { return true; }
  void InitialiserProgression(int AMax) override;
  void Progresser(int APas, int AExtra) override;
  void SetTitreProgression(const std::string& ATexte) override { SetTitre(ATexte); }
  int GetValeurProgression() override { return FPosition; }
  void SetValeurProgression(int AValeur) override { SetValeur(AValeur); }
  void SetSablier(bool AActif) override;
  // A shown wait window stays until its work ends; its close box does what "Interrompre" does when
  // the work can be interrupted.
  bool CloseQuery() override;

  int Valeur() const { return FPosition; }
  int ValeurMin() const { return FMin; }
  int ValeurMax() const { return FMax; }
  TVrPatienceOptions Options() const { return FOptions; }
  TVrLabel* LabelTitre() const { return FLabelTitre; }
  TVrGaugeInfinie* Jauge() const { return FJauge; }
  TVrButton* BoutonInterrompre() const { return FBoutonInterrompre; }
  // Holds the "Interrompre" button, shown when the work can be interrupted.
  TVrSkinPanel* PanelPlaceBoutonStatique;

 protected:
  void Paint() override;

 private:
  static constexpr int KPadding = 2;
  static constexpr TColor KGrisTextes = CouleursNeutres[8];

  void Rafraichir();
  void MettreAJourJauge(bool ATraiterMessages);
  IPtr<IDesactivateurFenetres> FDesactivateur;
  bool FDesactiverALAffichage = false;
  IFabriqueMerePatience* FNotification;
  TGUID FIdentifiant;
  std::string FTitre;
  std::string FTexteInfo;
  TVrPatienceOptions FOptions;
  bool FInterrompu = false;
  int FMin = 0, FMax = 100, FPosition = 0;
  TVrLabel* FLabelTitre;
  TVrGaugeInfinie* FJauge;
  TVrLabel* FLabelPatientez;
  TVrButton* FBoutonInterrompre;
};

#pragma once
// Progress objects over an asynchronous wait-window factory, possibly in another process.
// TFabriqueProgression wraps an IFabriqueProgressionAsync as an IFabriqueProgression; each of its
// progresses owns one window (identified by a new GUID) from its creation to its release, and
// sends value updates at most every 250 ms (except those that reach a bound).
// TFabriqueMerePatienceSansFenetre is the factory used where no window layer is registered: it
// keeps each window's state (tests read it) and shows nothing.

#include <map>

#include "core/ObjetInterfacable.h"
#include "ipc/VrPatience.h"

class TFabriqueProgression : public TObjetInterfacable, public IFabriqueProgression {
 public:
  explicit TFabriqueProgression(IPtr<IFabriqueProgressionAsync> AFabrique);
  IPtr<IFabriqueProgressionAsync> GetFabriqueAsync() override { return FFabrique; }
  IPtr<IProgression> CreerProgression(TVrPatienceOptions AOptions, const std::string& ACaption) override;

 private:
  IPtr<IFabriqueProgressionAsync> FFabrique;
};

class TProgressionFabriqueAsync : public TObjetInterfacable, public IProgression {
 public:
  TProgressionFabriqueAsync(IPtr<IFabriqueProgressionAsync> AFabrique, TVrPatienceOptions AOptions,
                            const std::string& ACaption);
  ~TProgressionFabriqueAsync() override;

  bool InterruptionDemandee() override;
  void NettoyerInterruption() override;
  void SetTitre(const std::string& ATitre) override;
  void SetTexteInfo(const std::string& ATexte) override;
  int32_t GetValeur() override { return FValeur; }
  void SetValeur(int32_t AValeur) override;
  int32_t GetValeurMin() override;
  void SetValeurMin(int32_t AValeur) override;
  int32_t GetValeurMax() override;
  void SetValeurMax(int32_t AValeur) override;
  void Avancer(int32_t ADelta) override;
  TVrPatienceOptions GetOptions() override { return FOptions; }
  void SetOptions(TVrPatienceOptions AOptions) override;
  bool EstAffichee() override { return FAffichee; }
  TRectanglePatience GetScreenRect() override;
  void Afficher() override;
  void Masquer() override;

  const TGUID& Identifiant() const { return FIdentifiant; }

 private:
  TGUID FIdentifiant;
  IPtr<IFabriqueProgressionAsync> FFabrique;
  IPtr<IFabriqueProgressionAsyncLocale> FFabriqueLocale;
  int64_t FProchaineMiseAJour = 0;
  int32_t FValeur = 0;
  int32_t FDerniereValeurEnvoyee = 0;
  int32_t FValeurMin = 0;
  int32_t FValeurMax = 100;
  TVrPatienceOptions FOptions;
  bool FAffichee = false;
};

class TFabriqueMerePatienceSansFenetre : public TObjetInterfacable,
                                         public IFabriqueProgressionAsync,
                                         public IFabriqueProgressionAsyncLocale {
 public:
  struct TypeEtatFenetre {
    TVrPatienceOptions Options = 0;
    std::string Titre;
    std::string TexteInfo;
    int32_t Valeur = 0;
    int32_t ValeurMin = 0;
    int32_t ValeurMax = 100;
    bool Affichee = false;
    bool InterruptionDemandee = false;
    int NombreValeursRecues = 0;
  };

  explicit TFabriqueMerePatienceSansFenetre(bool AOption);

  void Instancier(const TGUID& AIdentifiant, TVrPatienceOptions AOptions, const std::string& ACaption) override;
  void Liberer(const TGUID& AIdentifiant) override;
  void Afficher(const TGUID& AIdentifiant) override;
  void Masquer(const TGUID& AIdentifiant) override;
  void SetChangeTitre(const TGUID& AIdentifiant, const std::string& ATexte) override;
  void SetTexteInfo(const TGUID& AIdentifiant, const std::string& ATexte) override;
  void SetValeur(const TGUID& AIdentifiant, int32_t AValeur) override;
  void SetValeurMin(const TGUID& AIdentifiant, int32_t AValeur) override;
  void SetValeurMax(const TGUID& AIdentifiant, int32_t AValeur) override;
  void SetOptions(const TGUID& AIdentifiant, TVrPatienceOptions AOptions) override;
  bool Interruption(const TGUID& AIdentifiant) override;
  void NettoyerInterruption(const TGUID& AIdentifiant) override;
  TRectanglePatience GetScreenRect(const TGUID& AIdentifiant) override;

  // What a user would do to a window: ask it to interrupt.
  void DemanderInterruption(const TGUID& AIdentifiant);
  // The windows that exist, by identifier.
  const std::map<TGUID, TypeEtatFenetre>& Fenetres() const { return FFenetres; }
  // Every window made so far, with the state it had when it was freed (or has now).
  const std::vector<TypeEtatFenetre>& Historique() const { return FHistorique; }
  size_t NombreInstanciations() const { return FHistorique.size() + FFenetres.size(); }
  bool CreationDifferee() const { return FCreationDifferee; }

 private:
  TypeEtatFenetre* Trouver(const TGUID& AIdentifiant);
  bool FCreationDifferee;
  std::map<TGUID, TypeEtatFenetre> FFenetres;
  std::vector<TypeEtatFenetre> FHistorique;
};

// A new wait-window factory (the window layer's when it registered its maker in the extension
// registry, else one without windows), wrapped as a progress factory.
void GetFabriqueMerePatience(IPtr<IFabriqueProgression>& AFabrique, bool AOption);

// An endless wait window with this title, shown for as long as the guard lives and hidden whatever
// happens (a failure to hide it never hides what the guarded operation raised).
class TGardeAttenteAffichee {
 public:
  explicit TGardeAttenteAffichee(const std::string& ATitre);
  ~TGardeAttenteAffichee();
  TGardeAttenteAffichee(const TGardeAttenteAffichee&) = delete;
  TGardeAttenteAffichee& operator=(const TGardeAttenteAffichee&) = delete;
  [[nodiscard]] IProgression* Attente() const { return FAttente.get(); }

 private:
  IPtr<IProgression> FAttente;
};

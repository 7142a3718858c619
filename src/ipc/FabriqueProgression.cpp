/*
 * Turns calls on a progress object into calls on an asynchronous window factory, each carrying the
 * GUID of the window. The progress keeps its own copy of value, bounds, options and visibility, so
 * its getters for these answer without asking the factory. Interruption and screen position need
 * the factory's local interface, and without it they give neutral answers. GetFabriqueMerePatience
 * picks the factory, and TGardeAttenteAffichee uses it to show a wait for the length of a scope.
 */
#include "ipc/FabriqueProgression.h"

#include <algorithm>
#include <limits>

#include "core/SingletonDictionnaireExtensions.h"
#include "core/VrTickCount.h"

namespace {
// In milliseconds, like TickCountMs(), to which it is added.
constexpr int64_t IntervalleMiseAJour = 250;
}

TFabriqueProgression::TFabriqueProgression(IPtr<IFabriqueProgressionAsync> AFabrique)
    : TObjetInterfacable(true), FFabrique(std::move(AFabrique)) {}

IPtr<IProgression> TFabriqueProgression::CreerProgression(TVrPatienceOptions AOptions, const std::string& ACaption) {
  return CreerInterface<IProgression, TProgressionFabriqueAsync>(FFabrique, AOptions, ACaption);
}

TProgressionFabriqueAsync::TProgressionFabriqueAsync(IPtr<IFabriqueProgressionAsync> AFabrique,
                                                     TVrPatienceOptions AOptions, const std::string& ACaption)
    : TObjetInterfacable(true), FIdentifiant(TGUID::Nouveau()), FFabrique(std::move(AFabrique)), FOptions(AOptions) {
  // FFabriqueLocale stays empty when the factory has no local side; the other methods test it for
  // that reason.
  Supports<IFabriqueProgressionAsyncLocale>(static_cast<IInterface*>(FFabrique.get()), FFabriqueLocale);
  // Without a local side no interruption could be read back, so the option is removed before the
  // window is created with it.
  if (!FFabriqueLocale) FOptions &= static_cast<TVrPatienceOptions>(~VrPOAvecInterruption);
  FFabrique->Instancier(FIdentifiant, FOptions, ACaption);
}

TProgressionFabriqueAsync::~TProgressionFabriqueAsync() {
  try {
    // An exception leaving a destructor would end the program, hence the catch around this call.
    FFabrique->Liberer(FIdentifiant);
  } catch (...) {
    // The window's side may be gone (another process): nothing left to free here.
  }
}

bool TProgressionFabriqueAsync::InterruptionDemandee() {
  // A window that is not shown never reports an interruption, whatever the factory holds.
  return FAffichee && FFabriqueLocale && FFabriqueLocale->Interruption(FIdentifiant);
}

void TProgressionFabriqueAsync::NettoyerInterruption() {
  if (FFabriqueLocale) FFabriqueLocale->NettoyerInterruption(FIdentifiant);
}

void TProgressionFabriqueAsync::SetTitre(const std::string& ATitre) { FFabrique->SetChangeTitre(FIdentifiant, ATitre); }

void TProgressionFabriqueAsync::SetTexteInfo(const std::string& ATexte) { FFabrique->SetTexteInfo(FIdentifiant, ATexte); }

// Clamps the value, then decides whether to send it. With bounds 0 and 100, a first call with 10
// at time 1000 is sent and sets the next slot to 1250; 11 at 1100 is only kept in FValeur; 100 at
// 1120 is sent at once and moves the slot to 1370.
void TProgressionFabriqueAsync::SetValeur(int32_t AValeur) {
  bool force = false;
  // An endless progress has no bounds, so its value is neither clamped nor forced through.
  if (FOptions & VrPOInfinie) {
    FValeur = AValeur;
  } else if (AValeur <= FValeurMin) {
    FValeur = FValeurMin;
    force = true;
  } else if (AValeur >= FValeurMax) {
    FValeur = FValeurMax;
    force = true;
  } else {
    FValeur = AValeur;
  }
  // Comes before the time test, so repeating a value, even a bound, sends nothing and does not use
  // up the slot.
  if (FValeur == FDerniereValeurEnvoyee) return;
  int64_t maintenant = TickCountMs();
  // A value held back here is not queued; GetValeur() returns it, and the window hears of progress
  // from a later call.
  if (!force && maintenant < FProchaineMiseAJour) return;
  FProchaineMiseAJour = maintenant + IntervalleMiseAJour;
  FDerniereValeurEnvoyee = FValeur;
  FFabrique->SetValeur(FIdentifiant, FValeur);
}

int32_t TProgressionFabriqueAsync::GetValeurMin() { return (FOptions & VrPOInfinie) ? 0 : FValeurMin; }

int32_t TProgressionFabriqueAsync::GetValeurMax() {
  return (FOptions & VrPOInfinie) ? std::numeric_limits<int32_t>::max() : FValeurMax;
}

void TProgressionFabriqueAsync::SetValeurMin(int32_t AValeur) {
  if ((FOptions & VrPOInfinie) || AValeur == FValeurMin) return;
  FValeurMin = AValeur;
  // Keeps the value inside the new bound: a value of 5 becomes 20 when the minimum rises to 20.
  if (FValeur < AValeur) FValeur = AValeur;
  FFabrique->SetValeurMin(FIdentifiant, AValeur);
}

void TProgressionFabriqueAsync::SetValeurMax(int32_t AValeur) {
  if ((FOptions & VrPOInfinie) || AValeur == FValeurMax) return;
  FValeurMax = AValeur;
  if (FValeur > AValeur) FValeur = AValeur;
  FFabrique->SetValeurMax(FIdentifiant, AValeur);
}

void TProgressionFabriqueAsync::Avancer(int32_t ADelta) {
  // The option only turns the direction round: from 40, a delta of 5 gives 45, or 35 when
  // decreasing. SetValeur then applies the bounds and the sending interval.
  SetValeur((FOptions & VrPODecroissant) ? FValeur - ADelta : FValeur + ADelta);
}

void TProgressionFabriqueAsync::SetOptions(TVrPatienceOptions AOptions) {
  // Same rule as in the constructor. Masking comes before the comparison, so a request that
  // differs only by this option sends nothing.
  if (!FFabriqueLocale) AOptions &= static_cast<TVrPatienceOptions>(~VrPOAvecInterruption);
  if (AOptions == FOptions) return;
  FOptions = AOptions;
  FFabrique->SetOptions(FIdentifiant, AOptions);
}

TRectanglePatience TProgressionFabriqueAsync::GetScreenRect() {
  // Without a local side the window is in another process: its place is not known here.
  return FFabriqueLocale ? FFabriqueLocale->GetScreenRect(FIdentifiant) : TRectanglePatience{};
}

void TProgressionFabriqueAsync::Afficher() {
  if (FAffichee) return;
  // Set before the call, so if the factory fails the progress still counts as shown and Masquer()
  // will still reach the window.
  FAffichee = true;
  FFabrique->Afficher(FIdentifiant);
}

void TProgressionFabriqueAsync::Masquer() {
  if (!FAffichee) return;
  FAffichee = false;
  FFabrique->Masquer(FIdentifiant);
}

TFabriqueMerePatienceSansFenetre::TFabriqueMerePatienceSansFenetre(bool AOption)
    : TObjetInterfacable(true), FCreationDifferee(AOption) {}

// Returns null for an unknown identifier, which the callers treat as nothing to do, except
// Interruption. The pointer stays valid while other windows come and go, until this entry is
// erased.
TFabriqueMerePatienceSansFenetre::TypeEtatFenetre* TFabriqueMerePatienceSansFenetre::Trouver(const TGUID& AIdentifiant) {
  auto it = FFenetres.find(AIdentifiant);
  return it == FFenetres.end() ? nullptr : &it->second;
}

void TFabriqueMerePatienceSansFenetre::Instancier(const TGUID& AIdentifiant, TVrPatienceOptions AOptions,
                                                  const std::string& ACaption) {
  TypeEtatFenetre e;
  e.Options = AOptions;
  e.Titre = ACaption;
  // An identifier already present has its state replaced by a fresh one.
  FFenetres[AIdentifiant] = e;
}

void TFabriqueMerePatienceSansFenetre::Liberer(const TGUID& AIdentifiant) {
  auto it = FFenetres.find(AIdentifiant);
  if (it == FFenetres.end()) return;
  // The copy must be taken before erase destroys the entry. A second release finds nothing and
  // adds no duplicate to the history.
  FHistorique.push_back(it->second);
  FFenetres.erase(it);
}

void TFabriqueMerePatienceSansFenetre::Afficher(const TGUID& AIdentifiant) {
  if (auto* e = Trouver(AIdentifiant)) e->Affichee = true;
}

void TFabriqueMerePatienceSansFenetre::Masquer(const TGUID& AIdentifiant) {
  if (auto* e = Trouver(AIdentifiant)) e->Affichee = false;
}

void TFabriqueMerePatienceSansFenetre::SetChangeTitre(const TGUID& AIdentifiant, const std::string& ATexte) {
  if (auto* e = Trouver(AIdentifiant)) e->Titre = ATexte;
}

void TFabriqueMerePatienceSansFenetre::SetTexteInfo(const TGUID& AIdentifiant, const std::string& ATexte) {
  if (auto* e = Trouver(AIdentifiant)) e->TexteInfo = ATexte;
}

void TFabriqueMerePatienceSansFenetre::SetValeur(const TGUID& AIdentifiant, int32_t AValeur) {
  if (auto* e = Trouver(AIdentifiant)) {
    e->Valeur = AValeur;
    // Counts the updates that arrive, equal values included, which makes the effect of the sending
    // interval visible.
    ++e->NombreValeursRecues;
  }
}

void TFabriqueMerePatienceSansFenetre::SetValeurMin(const TGUID& AIdentifiant, int32_t AValeur) {
  if (auto* e = Trouver(AIdentifiant)) e->ValeurMin = AValeur;
}

void TFabriqueMerePatienceSansFenetre::SetValeurMax(const TGUID& AIdentifiant, int32_t AValeur) {
  if (auto* e = Trouver(AIdentifiant)) e->ValeurMax = AValeur;
}

void TFabriqueMerePatienceSansFenetre::SetOptions(const TGUID& AIdentifiant, TVrPatienceOptions AOptions) {
  if (auto* e = Trouver(AIdentifiant)) e->Options = AOptions;
}

bool TFabriqueMerePatienceSansFenetre::Interruption(const TGUID& AIdentifiant) {
  auto* e = Trouver(AIdentifiant);
  // An unknown window counts as interrupted, so work that outlives its window is told to stop.
  return !e || e->InterruptionDemandee;
}

void TFabriqueMerePatienceSansFenetre::NettoyerInterruption(const TGUID& AIdentifiant) {
  if (auto* e = Trouver(AIdentifiant)) e->InterruptionDemandee = false;
}

TRectanglePatience TFabriqueMerePatienceSansFenetre::GetScreenRect(const TGUID&) { return {}; }

void TFabriqueMerePatienceSansFenetre::DemanderInterruption(const TGUID& AIdentifiant) {
  if (auto* e = Trouver(AIdentifiant)) e->InterruptionDemandee = true;
}

void GetFabriqueMerePatience(IPtr<IFabriqueProgression>& AFabrique, bool AOption) {
  IPtr<IFabriqueProgressionAsync> asynchrone;
  IPtr<IInstanciateurFabriqueMerePatience> instanciateur;
  // The windowless factory is used in three cases: nothing is registered, the registered entry is
  // null, or the maker returns no factory.
  if (TSingletonDictionnaireExtensions::TryGet(instanciateur) && instanciateur)
    asynchrone = instanciateur->CreerFabriqueMerePatience(AOption);
  if (!asynchrone)
    asynchrone = CreerInterface<IFabriqueProgressionAsync, TFabriqueMerePatienceSansFenetre>(AOption);
  AFabrique = CreerInterface<IFabriqueProgression, TFabriqueProgression>(asynchrone);
}

TGardeAttenteAffichee::TGardeAttenteAffichee(const std::string& ATitre) {
  IPtr<IFabriqueProgression> fabrique;
  GetFabriqueMerePatience(fabrique, false);
  FAttente = fabrique->CreerProgression(VrPOInfinie, ATitre);
  if (FAttente) FAttente->Afficher();
}

TGardeAttenteAffichee::~TGardeAttenteAffichee() {
  try {
    // Hides the window only if it is still shown, as the guarded code may have hidden it through
    // Attente().
    if (FAttente && FAttente->EstAffichee()) FAttente->Masquer();
  } catch (const std::exception&) {
    // Hiding the wait window never hides what the guarded operation raised.
  }
}

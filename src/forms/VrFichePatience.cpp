/*
 * Each call names its window by identifier and looks first among the built windows, then among the
 * recorded requests. Instancier fills one of the two maps, depending on the mode; Afficher moves a
 * record from the second to the first and replays the settings received meanwhile. An identifier
 * is in at most one map at a time, which the duplicate check and the move both keep. The factory
 * deletes the windows it made, in Liberer or in its destructor.
 */
#include "forms/VrFichePatience.h"

#include "forms/VrUtilitairesAffichage.h"
#include "ipc/FabriqueProgression.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"

TFabriqueMerePatience::TFabriqueMerePatience(bool ADiffere) : TObjetInterfacable(true), FDiffere(ADiffere) {}

TFabriqueMerePatience::~TFabriqueMerePatience() {
  // Windows left behind by a caller are freed with their factory.
  while (!FFenetres.empty()) delete FFenetres.begin()->second;
}

TVrMerePatience* TFabriqueMerePatience::Fenetre(const TGUID& AIdentifiant) const {
  const auto it = FFenetres.find(AIdentifiant);
  return it == FFenetres.end() ? nullptr : it->second;
}

// Overwrites the map entry without looking, so the caller must have ruled out a window already
// registered under this identifier.
TVrMerePatience* TFabriqueMerePatience::Creer(const TGUID& AIdentifiant, TForm* AProprietaire,
                                              IPtr<IDesactivateurFenetres> ADesactivateur, TVrPatienceOptions AOptions,
                                              const std::string& ACaption) {
  auto* f = new TVrMerePatience(AProprietaire, std::move(ADesactivateur), this, AIdentifiant, ACaption, AOptions);
  FFenetres[AIdentifiant] = f;
  return f;
}

void TFabriqueMerePatience::Instancier(const TGUID& AIdentifiant, TVrPatienceOptions AOptions, const std::string& ACaption) {
  // Checked before anything is built: a refused duplicate leaves no window behind.
  if (FFenetres.count(AIdentifiant) || FDifferees.count(AIdentifiant)) throw EListError(LoadResString(VrFichePatience_RS_Doublons));
  if (FDiffere) {
    TInfoDifferee i;
    // The owner and the disabler are taken at the time of the request, since another form may be
    // in front by the time the window is shown.
    i.Proprietaire = FichePremierPlan();
    i.Desactivateur = CreerDesactivateurFenetres();
    i.Desactivateur->Desactiver();
    i.Options = AOptions;
    i.Caption = ACaption;
    FDifferees.emplace(AIdentifiant, std::move(i));
    return;
  }
  (void)Creer(AIdentifiant, FichePremierPlan(), nullptr, AOptions, ACaption);
}

void TFabriqueMerePatience::Liberer(const TGUID& AIdentifiant) {
  if (TVrMerePatience* f = Fenetre(AIdentifiant)) {
    // Erased before the delete, so that the identifier no longer leads to a window being
    // destroyed.
    FFenetres.erase(AIdentifiant);
    delete f;
    return;
  }
  FDifferees.erase(AIdentifiant);
}

void TFabriqueMerePatience::Afficher(const TGUID& AIdentifiant) {
  if (TVrMerePatience* f = Fenetre(AIdentifiant)) {
    f->Afficher();
    return;
  }
  const auto it = FDifferees.find(AIdentifiant);
  if (it == FDifferees.end()) return;
  TInfoDifferee i = std::move(it->second);
  // The record goes before the window is built, so the identifier is never in both maps.
  FDifferees.erase(it);
  TApplication& a = Application();
  // The owner may have been destroyed since the request: its address is looked up among the live
  // forms before Visible() is called on it. A vanished or hidden owner is replaced by the form now
  // in front.
  const bool proprietaireVivant = std::find(a.Formes().begin(), a.Formes().end(), i.Proprietaire) != a.Formes().end() &&
                                  i.Proprietaire->Visible();
  TVrMerePatience* f = Creer(AIdentifiant, proprietaireVivant ? i.Proprietaire : FichePremierPlan(), i.Desactivateur, i.Options, i.Caption);
  if (i.Titre) f->SetTitre(*i.Titre);
  if (i.TexteInfo) f->SetTexteInfo(*i.TexteInfo);
  // The limits go in before the value: with a recorded maximum of 200 and a value of 150, the
  // window knows its range when 150 arrives.
  if (i.Min) f->SetValeurMin(*i.Min);
  if (i.Max) f->SetValeurMax(*i.Max);
  if (i.Valeur) f->SetValeur(*i.Valeur);
  f->Afficher();
}

void TFabriqueMerePatience::Masquer(const TGUID& AIdentifiant) {
  if (TVrMerePatience* f = Fenetre(AIdentifiant)) f->Masquer();
}

// A setting goes to the window if it exists, else into the record, where a later call replaces an
// earlier one. An unknown identifier is ignored.
#define VR_SETTER_PATIENCE(Nom, Type, Champ)                                                   \
  void TFabriqueMerePatience::Nom(const TGUID& AIdentifiant, Type AValeur) {                   \
    if (TVrMerePatience* f = Fenetre(AIdentifiant)) f->Nom(AValeur);                           \
    else if (auto it = FDifferees.find(AIdentifiant); it != FDifferees.end()) it->second.Champ = AValeur; \
  }
VR_SETTER_PATIENCE(SetTexteInfo, const std::string&, TexteInfo)
VR_SETTER_PATIENCE(SetValeur, int32_t, Valeur)
VR_SETTER_PATIENCE(SetValeurMin, int32_t, Min)
VR_SETTER_PATIENCE(SetValeurMax, int32_t, Max)
VR_SETTER_PATIENCE(SetOptions, TVrPatienceOptions, Options)
#undef VR_SETTER_PATIENCE

void TFabriqueMerePatience::SetChangeTitre(const TGUID& AIdentifiant, const std::string& ATexte) {
  if (TVrMerePatience* f = Fenetre(AIdentifiant)) f->SetTitre(ATexte);
  else if (auto it = FDifferees.find(AIdentifiant); it != FDifferees.end()) it->second.Titre = ATexte;
}

bool TFabriqueMerePatience::Interruption(const TGUID& AIdentifiant) {
  if (TVrMerePatience* f = Fenetre(AIdentifiant)) return f->Interruption();
  return !FDifferees.count(AIdentifiant);
}

void TFabriqueMerePatience::NettoyerInterruption(const TGUID& AIdentifiant) {
  if (TVrMerePatience* f = Fenetre(AIdentifiant)) f->NettoyerInterruption();
}

TRectanglePatience TFabriqueMerePatience::GetScreenRect(const TGUID& AIdentifiant) {
  TVrMerePatience* f = Fenetre(AIdentifiant);
  if (!f) return {};
  const TRect r = PositionEcranControle(*f);
  return {r.Left, r.Top, r.Right, r.Bottom};
}

IPtr<IFabriqueProgressionAsync> TInstanciateurFabriqueMerePatienceSkin::CreerFabriqueMerePatience(bool AOption) {
  return CreerInterface<IFabriqueProgressionAsync, TFabriqueMerePatience>(AOption);
}

IPtr<IProgression> InstancierMerePatience(TVrPatienceOptions AOptions, const std::string& ACaption) {
  IPtr<IFabriqueProgression> f =
      CreerInterface<IFabriqueProgression, TFabriqueProgression>(CreerInterface<IFabriqueProgressionAsync, TFabriqueMerePatience>(false));
  return f->CreerProgression(AOptions, ACaption);
}

/*
 * Builds the internal menu that switches the deployment environment, provided that the machine's
 * registry admits it. InstallerMenuTremalinLanceur gives the launcher a function that calls
 * Configurer, which asks EstVisible first and then inserts entries above those the item already
 * has. The registry answer is kept in static fields, so later calls do not read it again.
 */
#include "diagnostics/MenuTremalin.h"

#include "core/Offuscation.h"
#include "platform/registry/Registre.h"
#include "shell/LanceurSolvard.h"
#include "shell/UtilitairePosteEmployeTremalin.h"

bool TMenuTremalin::FVisibiliteCalculee = false;
bool TMenuTremalin::FVisible = false;

bool& VerifRegistreMenuTremalin() {
  static bool verifier = true;
  return verifier;
}

TActionMenuTremalinEnvironnement::TActionMenuTremalinEnvironnement(TComponent* AOwner, TypeEnvironnementDeploiement AEnvironnement,
                                                                   IPtr<IInformationApplication> AInfo)
    : TActionMenuTremalin(AOwner, LibelleEnvironnement(AEnvironnement)), FEnvironnement(AEnvironnement), FInfo(std::move(AInfo)) {}

bool TActionMenuTremalinEnvironnement::Update() {
  SetChecked(FInfo && FInfo->GetEnvironnement() == FEnvironnement);
  return true;
}

bool TActionMenuTremalinEnvironnement::Execute() {
  if (!FInfo) return false;
  FInfo->SetEnvironnement(FEnvironnement);
  return true;
}

TMenuItemTremalin::~TMenuItemTremalin() {
  // The action is unbound first so that the item no longer refers to it when it is deleted.
  // FActionPossedee is null when the action has another owner, and the delete then does nothing.
  SetAction(nullptr);
  delete FActionPossedee;
}

void TMenuItemTremalin::AdopterAction(TCustomAction* AAction) {
  // An action that already has an owner stays its owner's.
  if (!AAction->Owner()) FActionPossedee = AAction;
  SetAction(AAction);
}

bool TMenuTremalin::LireVerrouRegistre() {
  TRegistre r(rrMachine);
  if (!r.OuvrirCleLectureSeule(CleUsageInterne)) return false;
  std::vector<uint8_t> brut;
  if (!r.TryLireBinaire(ValeurConfigMenuTremalin, brut)) return false;
  TOctets clair;
  if (!Desoffusquer(brut, clair)) return false;
  // The size test guards both index reads; a value of just the two marker bytes is refused.
  return clair.size() > 2 && clair[0] == KMarqueurMenuTremalin[0] && clair[1] == KMarqueurMenuTremalin[1];
}

bool TMenuTremalin::EstVisible() {
  if (!VerifRegistreMenuTremalin()) return true;
  if (!FVisibiliteCalculee) {
    // Set before the read, so a refusal is remembered as well.
    FVisibiliteCalculee = true;
    FVisible = LireVerrouRegistre();
  }
  return FVisible;
}

void TMenuTremalin::AjouterSeparateur(TMenuItem* AItem) {
  auto* s = new TMenuItem(AItem);
  s->SetCaption("-");
  AItem->Insert(0, s);
}

void TMenuTremalin::AjouterMenuAction(TMenuItem* AItem, TCustomAction* AAction) {
  auto* i = new TMenuItemTremalin(AItem);
  i->SetCaption(AAction->Caption());
  AItem->Insert(0, i);
  i->AdopterAction(AAction);
}

bool TMenuTremalin::Configurer(TMenuItem* AItem, const IPtr<IInformationApplication>& AInfo,
                               const std::vector<TActionMenuTremalin*>& AActions) {
  if (!EstVisible()) return false;
  if (AItem->Count() > 0) AjouterSeparateur(AItem);
  // Insertion is at position 0, so going backwards keeps the caller's order: for {A, B}, B goes in
  // first and A lands above it.
  for (auto it = AActions.rbegin(); it != AActions.rend(); ++it) AjouterMenuAction(AItem, *it);
  if (!AActions.empty()) AjouterSeparateur(AItem);
  // These entries come out in reverse of the list, Developpement on top and Production last. Their
  // actions have no owner, so the menu items delete them.
  if (AInfo && AInfo->EnvironnementModifiable())
    for (auto e : {EDP_Production, EDP_PreProduction, EDP_Developpement})
      AjouterMenuAction(AItem, new TActionMenuTremalinEnvironnement(nullptr, e, AInfo));
  return true;
}

void InstallerMenuTremalinLanceur() {
  TFicheLanceurSolvard::ConfigurateurMenuTremalin() = [](TMenuItem* AItem, const IPtr<IInformationApplication>& AInfo) {
    return TMenuTremalin::Configurer(AItem, AInfo, {});
  };
}

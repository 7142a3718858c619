/*
 * Holds one process-wide record of the in-place input and ends that input by moving its state away
 * from esInit. BoucleSaisie handles messages while the state is esInit; a click elsewhere,
 * SortirSiEnSaisie or the loss of the host sets another value, which the loop then returns. A
 * field has to be registered before the loop starts, because registering it puts the state back to
 * esInit.
 */
#include "inputs/I_Saisies.h"

namespace {

struct TEtatGlobal {
  TEtatSaisie Etat = esInit;
  bool ParClavier = false;
  IPtr<IControleDynamiqueSaisie> Controle;
  TypeFonctionTestEnSaisie Test;
};

TEtatGlobal& Global() {
  static TEtatGlobal etat;
  return etat;
}

bool TestEnSaisieParDefaut() { return Global().Controle && Global().Controle->EstVisible(); }

const bool Recense = [] {
  TClasseFinalisable::Recenser<TSingletonGestionSaisies>(cfFinalisationPrecoce);
  return true;
}();

}  // namespace

bool FenetreDansSaisie(const TCibleClic& ACible) {
  if (ACible.EstLeChamp || ACible.FicheDuChampDesactivee) return true;
  if (ACible.EstControle) return ACible.DescendDuChamp;
  return ACible.EstListeOuMenu;
}

void TSingletonGestionSaisies::Finaliser() {
  Global().Controle.reset();
  Global().Test = nullptr;
}

TEtatSaisie TSingletonGestionSaisies::EtatSaisie() { return Global().Etat; }

void TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie AEtat) {
  Global().Etat = AEtat;
  // The keyboard flag outlives the state that raised it: a later ending such as esAnnulation
  // leaves it set, and only the return to esInit clears it.
  if (AEtat == esInit) Global().ParClavier = false;
  if (AEtat == esValidationParClavier) Global().ParClavier = true;
}

bool TSingletonGestionSaisies::EstEnSaisie() { return Global().Test ? Global().Test() : TestEnSaisieParDefaut(); }

bool TSingletonGestionSaisies::SortirSiEnSaisie(bool AAnnuler) {
  bool enSaisie = EstEnSaisie();
  if (enSaisie) SetEtatSaisie(AAnnuler ? esAnnulation : esValidationParSortirSiEnSaisie);
  return enSaisie;
}

void TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(const IPtr<IControleDynamiqueSaisie>& AControle) {
  Global().Controle = AControle;
  // Unregistering with null keeps the state, so how the input ended can still be read afterwards.
  if (AControle) SetEtatSaisie(esInit);
}

void TSingletonGestionSaisies::AffecterFonctionTestEnSaisie(TypeFonctionTestEnSaisie ATest) {
  Global().Test = std::move(ATest);
}

bool TSingletonGestionSaisies::SaisieTermineeAvecClavier() { return Global().ParClavier; }

bool TSingletonGestionSaisies::CrochetSouris(TypeMessageSouris AMessage, const TCibleClic& ACible) {
  if (AMessage == TypeMessageSouris::Deplacement || AMessage == TypeMessageSouris::Molette) return false;
  if (!ACible.VisibleEtActive || !Global().Controle) return false;
  if (FenetreDansSaisie(ACible)) return false;
  if (EstEnSaisie()) SetEtatSaisie(esValidationParClickAilleurs);
  return true;
}

TEtatSaisie TSingletonGestionSaisies::BoucleSaisie(const std::function<bool()>& ATraiterUnMessage) {
  while (Global().Etat == esInit) {
    bool continuer = false;
    try {
      continuer = ATraiterUnMessage();
    } catch (...) {
      SetEtatSaisie(esError);
      throw;
    }
    // The state is tested again because the last message may itself have ended the input, and a
    // validation must not be overwritten by a cancellation.
    if (!continuer && Global().Etat == esInit) SetEtatSaisie(esAnnulation);
  }
  return Global().Etat;
}

void TSingletonGestionSaisies::HoteDetruit() {
  if (Global().Controle && Global().Etat == esInit) SetEtatSaisie(esAnnulation);
}

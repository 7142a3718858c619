#pragma once
// The toasts of the forms, recorded instead of shown: the factory the services hand out keeps the
// last toast it made and how many; a toast keeps its owner, whether it shows, the kind and text of
// its last message and every text it was given.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "forms/I_Toast.h"

class TToastTemoin : public TObjetInterfacable, public IToast {
 public:
  explicit TToastTemoin(TControl* AProprietaire) : TObjetInterfacable(true), Proprietaire(AProprietaire) {}
  void Afficher(uint8_t AGenre, const std::string& ATexte, bool) override {
    Visible = true;
    Genre = AGenre;
    Texte = ATexte;
    Textes.push_back(ATexte);
  }
  void Masquer() override { Visible = false; }
  bool EstVisible() override { return Visible; }
  TControl* Proprietaire;
  bool Visible = false;
  uint8_t Genre = 0xFF;
  std::string Texte;
  std::vector<std::string> Textes;
};

class TFabriqueToastTemoin : public TObjetInterfacable, public IInstanciateurToast, public IInstanciateursServicesComposants {
 public:
  TFabriqueToastTemoin() : TObjetInterfacable(true) {}
  IPtr<IToast> CreerToast(TControl* AProprietaire) override {
    Dernier = Creer<TToastTemoin>(AProprietaire);
    ++Crees;
    return IPtr<IToast>(static_cast<IToast*>(Dernier));
  }
  IPtr<IInstanciateurToast> InstanciateurToast() override { return IPtr<IInstanciateurToast>(this); }
  IPtr<IInterface> InstanciateurSpellRichEditDialog() override { return nullptr; }
  IPtr<IInterface> InstanciateurMemoDebugger() override { return nullptr; }
  IPtr<IInterface> InstanciateurTVDebugger() override { return nullptr; }
  IPtr<IInterface> InstanciateurSearchPopupMenuItem() override { return nullptr; }
  TToastTemoin* Dernier = nullptr;
  int Crees = 0;
};

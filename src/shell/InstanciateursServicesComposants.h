#pragma once
// The registry of the factories the component library asks for the windows it does not create
// itself, and the toast: a small coloured window with a glyph and a line of text, over a control
// or in its corner, hidden by a click.
#include <cstdint>
#include <string>

#include "core/ObjetInterfacable.h"
#include "forms/I_Toast.h"
#include "platform/ui/Formes.h"

class TInstanciateursServicesComposants : public TObjetInterfacable, public IInstanciateursServicesComposants {
 public:
  TInstanciateursServicesComposants() : TObjetInterfacable(true) {}
  IPtr<IInstanciateurToast> InstanciateurToast() override;
  IPtr<IInterface> InstanciateurSpellRichEditDialog() override { return FSpell; }
  IPtr<IInterface> InstanciateurMemoDebugger() override { return FMemo; }
  IPtr<IInterface> InstanciateurTVDebugger() override { return FArbre; }
  IPtr<IInterface> InstanciateurSearchPopupMenuItem() override { return FRecherche; }
  // Preset factories, returned in place of the standard ones.
  IPtr<IInstanciateurToast> Toast;
  IPtr<IInterface> FSpell, FMemo, FArbre, FRecherche;
};

// Owned by its form like any window: interface references do not free it.
class TVrToastForm : public TForm, public TObjetInterfacable, public IToast {
 public:
  // The anchor is AProprietaire (the main form when none).
  explicit TVrToastForm(TControl* AProprietaire);
  void Afficher(uint8_t AGenre, const std::string& ATexte, bool ADansLeCoin) override;
  void Masquer() override { Hide(); }
  bool EstVisible() override { return Visible(); }
  TControl* Ancre() const { return FAncre; }
  const std::string& Texte() const { return FTexte; }
  uint8_t Genre() const { return FGenre; }

 protected:
  void Paint() override;

 private:
  TControl* FAncre;
  std::string FTexte;
  uint8_t FGenre = 0;
};

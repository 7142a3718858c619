#pragma once
// The registry of the factories the component library asks for the windows it does not create
// itself, and the toast: a small coloured window with a glyph and a line of text, over a control
// or in its corner, hidden by a click.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "forms/I_Toast.h"
#include "forms/VrFondu.h"
#include "forms/VrPopupMenu.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Formes.h"

class TInstanciateursServicesComposants : public TObjetInterfacable, public IInstanciateursServicesComposants {
 public:
  TInstanciateursServicesComposants() : TObjetInterfacable(true) {}
  IPtr<IInstanciateurToast> InstanciateurToast() override;
  IPtr<IInterface> InstanciateurSpellRichEditDialog() override { return FSpell; }
  IPtr<IInterface> InstanciateurMemoDebugger() override { return FMemo; }
  IPtr<IInterface> InstanciateurTVDebugger() override { return FArbre; }
  // The preset factory, else the standard one (an IInstanciateurSearchPopupMenuItem).
  IPtr<IInterface> InstanciateurSearchPopupMenuItem() override;
  // Preset factories, returned in place of the standard ones.
  IPtr<IInstanciateurToast> Toast;
  IPtr<IInterface> FSpell, FMemo, FArbre, FRecherche;
};

RESOURCESTRING(InstanciateurSearchPopupMenuItem_RS_Titre, "Chercher dans ce menu");
RESOURCESTRING(InstanciateurSearchPopupMenuItem_RS_Indication, "Validez avec la touche \"Entrée\"");

// The search over a popup menu's commands: a small dialog at the menu's place with an incremental
// search over the paths of its items; the chosen one runs.
class TInstanciateurSearchPopupMenuItem : public TObjetInterfacable, public IInstanciateurSearchPopupMenuItem {
 public:
  TInstanciateurSearchPopupMenuItem() : TObjetInterfacable(true) {}
  void Rechercher(TVrPopupMenu* AMenu) override { (void)DoSearch(AMenu); }
  // True when an item was chosen and run.
  bool DoSearch(TPopupMenu* AMenu);
  // The commands the search offers, each with its path ("Parent > Item", accelerators removed):
  // visible, enabled, not separators, with a click handler and not the search entry's own tag.
  static std::vector<std::pair<std::string, TMenuItem*>> Commandes(TMenuItem* ARacine);
  // Tests drive the open dialog through this (called once it is shown).
  static std::function<void(TForm& ADialogue, class TVrSmartSearch& ARecherche)>& SurOuverture();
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
  // Shows the window, its opacity rising from nothing to full over the fade-in.
  void AfficherEnFondu();
  std::unique_ptr<TVrFondu> FFondu;
  TControl* FAncre;
  std::string FTexte;
  uint8_t FGenre = 0;
};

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
#include "forms/VrPopupMenu.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Formes.h"
#include "platform/ws/Timer.h"

class IToast : public virtual IInterface {
 public:
  VR_INTERFACE(IToast, "{48474FE7-0E85-4003-8F28-5EBBF1D7C980}");
  // AGenre 0 success, 1 information, 2 notice, 3 warning.
  virtual void Afficher(uint8_t AGenre, const std::string& ATexte, bool ADansLeCoin) = 0;
  virtual void Masquer() = 0;
  virtual bool EstVisible() = 0;
};

class IInstanciateurToast : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurToast, "{8B4B3C52-4EA9-4C27-8B73-18A72FA3AE57}");
  // Nil without an owner.
  virtual IPtr<IToast> CreerToast(TControl* AProprietaire) = 0;
};

class IInstanciateursServicesComposants : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateursServicesComposants, "{E672EB3E-E06B-46C1-9CF4-F311A67AE6D6}");
  virtual IPtr<IInstanciateurToast> InstanciateurToast() = 0;
  // The spelling dialog, the two debuggers and the menu search come with the controls they serve:
  // nil until a factory is preset.
  virtual IPtr<IInterface> InstanciateurSpellRichEditDialog() = 0;
  virtual IPtr<IInterface> InstanciateurMemoDebugger() = 0;
  virtual IPtr<IInterface> InstanciateurTVDebugger() = 0;
  virtual IPtr<IInstanciateurSearchPopupMenuItem> InstanciateurSearchPopupMenuItem() = 0;
};

class TInstanciateursServicesComposants : public TObjetInterfacable, public IInstanciateursServicesComposants {
 public:
  TInstanciateursServicesComposants() : TObjetInterfacable(true) {}
  IPtr<IInstanciateurToast> InstanciateurToast() override;
  IPtr<IInterface> InstanciateurSpellRichEditDialog() override { return FSpell; }
  IPtr<IInterface> InstanciateurMemoDebugger() override { return FMemo; }
  IPtr<IInterface> InstanciateurTVDebugger() override { return FArbre; }
  IPtr<IInstanciateurSearchPopupMenuItem> InstanciateurSearchPopupMenuItem() override;
  // Preset factories, returned in place of the standard ones.
  IPtr<IInstanciateurToast> Toast;
  IPtr<IInterface> FSpell, FMemo, FArbre;
  IPtr<IInstanciateurSearchPopupMenuItem> FRecherche;
};

// The program-wide registry (created by the common graphical application; none before).
IPtr<IInstanciateursServicesComposants>& InstanciateursServicesComposants();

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
  // The fade-in's length, in milliseconds.
  static constexpr int KDureeFondu = 200;

 protected:
  void Paint() override;

 private:
  // Shows the window, its opacity rising from nothing to full over the fade-in.
  void AfficherEnFondu();
  std::unique_ptr<TTimer> FFondu;
  int64_t FDebutFondu = 0;
  TControl* FAncre;
  std::string FTexte;
  uint8_t FGenre = 0;
};

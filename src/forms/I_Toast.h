#pragma once
// The toast and the registry of the factories the skinned controls ask for the windows they do not
// create themselves. The application fills the registry at start-up (the toast, the spelling
// dialog, the debuggers, the menu search); until then the controls show no toast.
#include <cstdint>
#include <string>

#include "core/ObjetInterfacable.h"

class TControl;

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
  virtual IPtr<IInterface> InstanciateurSearchPopupMenuItem() = 0;
};

// The program-wide registry (created by the common graphical application; none before).
IPtr<IInstanciateursServicesComposants>& InstanciateursServicesComposants();

#pragma once
// The internal menu of the maker's staff: the deployment environment of the running application
// and the window's diagnostic actions. It shows only where the machine admits it: a scrambled value
// under the machine's "Software\Tremalin\UsageInterne" key whose first two bytes are the marker.

#include <vector>

#include "core/I_InformationApplication.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Menus.h"

inline constexpr const char* ValeurConfigMenuTremalin = "ConfigMenuTremalin";
// The first two bytes of the unscrambled value that admit the menu.
inline constexpr uint8_t KMarqueurMenuTremalin[2] = {'T', 'M'};

// On by default, and nothing in the program turns it off: off, the menu shows everywhere.
bool& VerifRegistreMenuTremalin();

class TActionMenuTremalin : public TAction {
 public:
  TActionMenuTremalin(TComponent* AOwner, const std::string& ACaption) : TAction(AOwner) { SetCaption(ACaption); }
};

// One entry per deployment environment: checked when it is the running one; executing it switches.
class TActionMenuTremalinEnvironnement : public TActionMenuTremalin {
 public:
  TActionMenuTremalinEnvironnement(TComponent* AOwner, TypeEnvironnementDeploiement AEnvironnement,
                                   IPtr<IInformationApplication> AInfo);
  bool Update() override;
  bool Execute() override;
  TypeEnvironnementDeploiement Environnement() const { return FEnvironnement; }

 private:
  TypeEnvironnementDeploiement FEnvironnement;
  IPtr<IInformationApplication> FInfo;
};

// A menu item that owns the action bound to it.
class TMenuItemTremalin : public TMenuItem {
 public:
  using TMenuItem::TMenuItem;
  ~TMenuItemTremalin() override;
  void AdopterAction(TCustomAction* AAction);

 private:
  TCustomAction* FActionPossedee = nullptr;
};

class TMenuTremalin {
 public:
  TMenuTremalin() = delete;
  // Whether the internal menu may show in this process (read once from the registry).
  [[nodiscard]] static bool EstVisible();
  // Fills AItem (environment entries, then AActions, then its own sub-items, separated) when the
  // menu may show; answers EstVisible.
  [[nodiscard]] static bool Configurer(TMenuItem* AItem, const IPtr<IInformationApplication>& AInfo,
                                       const std::vector<TActionMenuTremalin*>& AActions);
  static void AjouterSeparateur(TMenuItem* AItem);
  static void AjouterMenuAction(TMenuItem* AItem, TCustomAction* AAction);

 private:
  friend struct TMenuTremalinTestApi;
  static bool LireVerrouRegistre();
  static bool FVisibiliteCalculee;
  static bool FVisible;
};

// Hands the launcher's main window the internal menu's configurator (the program's entry calls it
// once). "Options debug" stays disabled until the options list registers its window.
void InstallerMenuTremalinLanceur();

#pragma once
// The window of the administration screen: the frame filling a skinned form, F5 and the close query
// routed to it. It is the main window of the administration mode, and a window like any other when
// the screen opens in the asking process.
#include "forms/VrSkinForm.h"
#include "services/FrameConfigAdminWindows.h"

class TFicheConfigAdminWindows : public TVrSkinForm {
 public:
  TFicheConfigAdminWindows(TComponent* AOwner, bool AEstAdministrateur);

  // Sets the caption to the request's title and applies the request; answers whether a page
  // remains to be shown. Raises what stops the request.
  [[nodiscard]] bool AppliquerParametres(const TypeParamConfigAdminWindows& AParam, const IPtr<IAttente>& AAttente);

  TFrameConfigAdminWindows* Frame;
};

// The same screen in the asking process, a dialog of the window that asked: an administrator's
// process acts on the request there; any other process (after a refused elevation) only reads.
class TFicheConfigAdminWindowsSkinnee : public TFicheConfigAdminWindows {
 public:
  TFicheConfigAdminWindowsSkinnee(TComponent* AOwner, bool AEstAdministrateur);
};

// Applies the request in that dialog, shows it modally while a page remains (else lets the
// deferred messages appear) and frees it; answers whether the request's work was done. Raises
// what stops the request.
[[nodiscard]] bool AfficherFicheConfigAdminWindowsSkinnee(const TypeParamConfigAdminWindows& AParam,
                                                          const IPtr<IAttente>& AAttente, bool AEstAdministrateur);

// The administration mode's screen as the program's main window: created, the request applied and
// the window shown. Answers false, with no window left, when the request shows no page. ASurEchec
// is called whenever an action of the screen fails.
[[nodiscard]] bool OuvrirEcranConfigAdminWindows(const TypeParamConfigAdminWindows& AParam, const IPtr<IAttente>& AAttente,
                                                 bool AEstAdministrateur, std::function<void()> ASurEchec = {});

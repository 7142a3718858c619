/*
 * Hosts the administration frame in a skinned window and opens it either as a modal dialog freed
 * on return, or as a window that outlives the call. Both paths create the window, hand the request
 * to the frame and show the window only if the frame answers that a page remains. Keys, resizing
 * and the close query go straight to the frame, which holds the screen's state.
 */
#include "services/FicheConfigAdminWindows.h"

#include <memory>

#include "platform/ui/Application.h"

TFicheConfigAdminWindows::TFicheConfigAdminWindows(TComponent* AOwner, bool AEstAdministrateur) : TVrSkinForm(AOwner) {
  Name = "FicheConfigAdminWindows";
  SetRedimensionnable(true);
  SetBounds(0, 0, 884, 562);
  Position = TPosition::poMainFormCenter;
  KeyPreview = true;
  Frame = new TFrameConfigAdminWindows(this, AEstAdministrateur);
  OnKeyDown = [this](TControl*, uint16_t& AKey, TShiftState AShift) { Frame->KeyDownCadre(AKey, AShift); };
  OnCloseQuery = [this](TForm*, bool& APeutFermer) { APeutFermer = Frame->PeutFermer(); };
  OnResize = [this](TControl*) { Frame->AjusterColonnes(); };
  OnClose = [this](TForm*, TCloseAction&) {
    if (Application().MainForm() == this) Application().Terminate();
  };
}

bool TFicheConfigAdminWindows::AppliquerParametres(const TypeParamConfigAdminWindows& AParam,
                                                   const IPtr<IAttente>& AAttente) {
  SetCaption(AParam.Titre);
  return Frame->AppliquerParametres(AParam, AAttente);
}

TFicheConfigAdminWindowsSkinnee::TFicheConfigAdminWindowsSkinnee(TComponent* AOwner, bool AEstAdministrateur)
    : TFicheConfigAdminWindows(AOwner, AEstAdministrateur) {
  Name = "FicheConfigAdminWindowsSkinnee";
  SetBounds(0, 0, 892 + 2 * LargeurBordure, 566 + 2 * LargeurBordure);
}

bool AfficherFicheConfigAdminWindowsSkinnee(const TypeParamConfigAdminWindows& AParam, const IPtr<IAttente>& AAttente,
                                            bool AEstAdministrateur) {
  std::unique_ptr<TFicheConfigAdminWindowsSkinnee> f(new TFicheConfigAdminWindowsSkinnee(nullptr, AEstAdministrateur));
  if (f->AppliquerParametres(AParam, AAttente))
    (void)f->ShowModal();
  else
    Application().ProcessMessages();
  // The administrator test is needed because the frame also counts a request without a service
  // action as done, even in consultation.
  return AEstAdministrateur && f->Frame->ActionReussie();
}

bool OuvrirEcranConfigAdminWindows(const TypeParamConfigAdminWindows& AParam, const IPtr<IAttente>& AAttente,
                                   bool AEstAdministrateur, std::function<void()> ASurEchec) {
  auto* f = Application().CreateForm<TFicheConfigAdminWindows>(AEstAdministrateur);
  f->Frame->SurEchec = std::move(ASurEchec);
  // The guard frees the window on the refusal and exception paths; it is released just before
  // Show, after which the window lives on its own.
  std::unique_ptr<TFicheConfigAdminWindows> garde(f);
  if (Application().MainForm() == f) f->Position = TPosition::poScreenCenter;
  bool affiche = false;
  try {
    affiche = f->AppliquerParametres(AParam, AAttente);
  } catch (...) {
    // The application must forget its main window before the guard destroys it during unwinding.
    if (Application().MainForm() == f) Application().SetMainForm(nullptr);
    throw;
  }
  if (!affiche) {
    if (Application().MainForm() == f) Application().SetMainForm(nullptr);
    return false;
  }
  (void)garde.release();
  f->Show();
  return true;
}

#pragma once
// Forms: the top-level controls, each bound to a window of the backend (created at the first show).
// A form owns the back-store its controls paint into, the dirty region of its next paint, its
// focused control, and the dialog keys: Tab and Shift+Tab move the focus; Enter and Escape go as
// CM_DIALOGKEY to the controls (a default or cancel button clicks itself) when the focused control
// does not keep them. ShowModal disables the other windows and waits through the application's
// modal wait (the main thread's wait service once the window-system application runs).

#include <map>
#include <memory>

#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Controles.h"

enum class TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition : uint8_t { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum class TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrClose = 8;

class TForm : public TCustomControl {
 public:
  explicit TForm(TComponent* AOwner, TGenreFenetre AGenre = TGenreFenetre::gfPrincipale);
  ~TForm() override;

  // The backend window, created when first needed.
  TFenetreSysteme& Fenetre();
  bool FenetreCreee() const { return FFenetre != nullptr; }

  void SetVisible(bool AVisible) override;
  // Gives the desktop's frame the border style: its decoration, resizing and maximising.
  virtual void AppliquerCadre();
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TPoint ClientOrigin() const override { return {Left(), Top()}; }
  void SetEnabled(bool AEnabled) override;
  // Shows the form modally: disables the other windows, waits until ModalResult is set (or the
  // form is closed: mrCancel), hides it and answers the result.
  virtual TModalResult ShowModal();
  bool Modal() const { return FModal; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult AResultat);
  // Asks CloseQuery, then OnClose decides: hide (the default), free, minimise or nothing.
  void Close();
  virtual bool CloseQuery();
  void Activer();
  bool Active() const;

  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* AControl);
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  TPosition Position = TPosition::poDesigned;
  bool KeyPreview = false;
  int PixelsPerInch = 96;
  // Lays the form out again at APixelsParPouce: every control, font and margin scales from the
  // current resolution; then WM_DPICHANGED.
  void ChangerResolution(int APixelsParPouce);
  // At the first show: the form laid out at 96 pixels per inch takes the screen's resolution
  // (once; a form the desktop already told keeps it). Forms that fit themselves to the work area
  // before they show call it first, so that they fit their real size.
  void PrendreResolutionEcran();
  // Whether PixelsPerInch is the screen's (the form was shown, or the desktop told its scale).
  bool ResolutionConnue() const { return FResolutionConnue; }
  // The form this one stays above (its owner window); set by ShowModal to the active form.
  TForm* FormeProprietaire = nullptr;

  std::function<void(TForm* Sender, bool& CanClose)> OnCloseQuery;
  std::function<void(TForm* Sender, TCloseAction& Action)> OnClose;
  TEvenementControle OnShow;
  TEvenementControle OnHide;
  TEvenementControle OnActivate;
  TEvenementControle OnDeactivate;
  TEvenementControle OnResize;

  // The paint step: draws the dirty region into the back-store and presents it (and what was drawn
  // straight on the window since the last step).
  void PeindreZoneSale();
  void InvaliderZone(const TRect& ARect);
  const TRect& ZoneSale() const { return FZoneSale; }
  // Handles one event of the backend for this form (the application routes them here).
  void TraiterEvenement(const TEvenementFenetre& AEvenement);
  void WndProc(TMessage& AMessage) override;

 protected:
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void DoClose(TCloseAction& AAction);
  void Placer();

 private:
  friend TCanvas& CanvasFenetreDe(TControl& AControl);
  friend class TControl;
  void PeindreControle(TControl& AControl, TImage& AImage, TPoint AOrigine, const TRect& AClip);
  void SourisVers(const TEvenementFenetre& AEvenement);
  void ClavierVers(const TEvenementFenetre& AEvenement);
  void GlisserVers(const TEvenementFenetre& AEvenement);
  // Gives the window the form's Constraints as the sizes the desktop lets the user give it.
  void TransmettreContraintes();
  TGenreFenetre FGenre;
  // The client point of the file drag under way, while one is over the form.
  bool FGlisserEnCours = false;
  TPoint FPointGlisser;
  std::unique_ptr<TFenetreSysteme> FFenetre;
  TRect FZoneSale;
  TRect FZoneAPresenter;
  std::map<TControl*, std::unique_ptr<TCanvasZoneImage>> FCanvasFenetre;
  TWinControl* FActiveControl = nullptr;
  bool FModal = false;
  TModalResult FModalResult = mrNone;
  // Told the screen's resolution (at its first show, or by the desktop).
  bool FResolutionConnue = false;
};

// The pixels per inch of the control's form (96 while it has none).
int PPIDe(const TControl& AControl);
// A control laid out at APixelsParPouce away from any form (a frame built in code), now placed on a
// form: it and its children take the form's resolution.
void AdapterAResolutionForme(TControl& AControl, int APixelsParPouce = 96);

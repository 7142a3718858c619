#pragma once
// The application object of the window layer: the forms, the main form, the message loop with its
// idle pass, hints, the mouse capture and hover, the modal level and the exception handler. One per
// process (Application()), bound to the installed backend (TSystemeFenetres::Courant()).
//
// A message "taken from the queue" is an event of the backend turned into a TMsg (WM_KEYDOWN,
// WM_LBUTTONDOWN ...) or a message posted with PostMessage. Each goes first to OnMessage (Handled
// stops it), then to its form, which routes it (docs/windows.md).

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/ConditionFinDAttente.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Formes.h"
#include "platform/ws/Timer.h"

class THintWindow;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Creates a form owned by the application; the first one becomes the main form.
  template <class T, class... A>
  T* CreateForm(A&&... AArgs) {
    T* f = new T(this, std::forward<A>(AArgs)...);
    if (!FMainForm) FMainForm = f;
    return f;
  }
  TForm* MainForm() const { return FMainForm; }
  void SetMainForm(TForm* AForm) { FMainForm = AForm; }
  // The form that has the keyboard (null when none of ours).
  TForm* ActiveForm() const;
  const std::vector<TForm*>& Formes() const { return FFormes; }
  int ModalLevel() const { return FModalLevel; }

  // The message loop: handles messages until the application is terminated (at least once).
  void Run(const IPtr<IConditionFinDAttente>& ACondition = {});
  // One message of the queue; when none is pending, one idle pass (Idle).
  void HandleMessage(const IPtr<IConditionFinDAttente>& ACondition = {});
  // Handles every pending message, then returns (no idle pass, no wait).
  void ProcessMessages();
  // One idle pass: hint upkeep, OnIdle, then a wait for the next message when everything is done
  // and the condition (when given) says its wait is not over.
  void Idle(const IPtr<IConditionFinDAttente>& ACondition = {});
  // Queues the quit message; Terminated becomes true when it is taken.
  void Terminate();
  bool Terminated() const { return FTerminated; }
  bool Running() const { return FRunning; }
  // Queues a message for a control (delivered with Perform when taken).
  void PostMessage(TControl* AControl, uint32_t AMsg, intptr_t AWParam = 0, intptr_t ALParam = 0);

  std::function<void(TMsg& Msg, bool& Handled)> OnMessage;
  std::function<void(bool& Done)> OnIdle;
  // Receives the exceptions of message handling and idle passes; without it they are written to
  // the standard error and the loop goes on.
  std::function<void(const Exception& E)> OnException;
  void HandleException(const std::exception_ptr& AException);
  // Called once, just before the quit message sets Terminated.
  std::function<void()> QuitHook;
  // How a modal form waits for its result; the window-system application binds it to the main
  // thread's wait service. The default handles messages until the condition is over.
  std::function<void(const IPtr<IConditionFinDAttente>& ACondition)> AttenteModale;

  // Hints (milliseconds).
  bool ShowHint = true;
  int HintPause = 500;
  int HintShortPause = 50;
  int HintHidePause = 2500;
  // The colour a hint window is given before it shows (THintInfo::HintColor starts as it).
  TColor HintColor = clInfoBk;
  const std::string& HintCourant() const { return FHintTexte; }
  // May change a hint's text, refuse it (CanShow false) or name its window class.
  std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)> OnShowHint;
  bool HintVisible() const;
  void CancelHint();

  // Mouse capture and the control under the mouse.
  TControl* CaptureControl() const { return FCapture; }
  void SetCaptureControl(TControl* AControl);
  TControl* ControleSouris() const { return FSouris; }
  // The cursor shown over every window while set (crHourGlass during long work); crDefault: none.
  void SetCurseurGlobal(int ACurseur);
  [[nodiscard]] int CurseurGlobal() const;

  // Disables every visible form but AExcept; the list goes back to ReactiverFormes.
  std::vector<TForm*> DesactiverFormes(TForm* AExcept);
  void ReactiverFormes(const std::vector<TForm*>& AFormes);

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  friend class TForm;
  friend class TControl;
  friend class TWinControl;
  void Recevoir(const TEvenementFenetre& AEvenement);
  void Peindre();
  void SuivreSouris(TForm* AForm, TPoint AClient);
  void LacherSouris(const TForm* AForme);
  void ArmerHint(TControl* AControl);
  void MontrerHint();
  TForm* FormeDe(uint32_t AFenetre) const;
  TSystemeFenetres& Systeme() const;

  TForm* FMainForm = nullptr;
  std::vector<TForm*> FFormes;
  int FModalLevel = 0;
  bool FTerminated = false;
  bool FRunning = false;
  TControl* FCapture = nullptr;
  TControl* FSouris = nullptr;
  TControl* FControleHint = nullptr;
  std::string FHintTexte;
  std::unique_ptr<THintWindow> FFenetreHint;
  TFabriqueFenetreHint FFabriqueHint = nullptr;
  std::unique_ptr<TTimer> FTimerHint;
  std::unique_ptr<TTimer> FTimerFinHint;
};

// The application of the process; created at first use, once a backend is installed.
TApplication& Application();
// The application when it exists, else null (never creates it).
TApplication* ApplicationSiCreee();
// Frees the application object (and its forms), for tests and the end of the program.
void LibererApplication();

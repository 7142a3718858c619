/*
 * Connects the window system to the forms: events reach Recevoir and paint requests reach Peindre,
 * which pass them on and send exceptions to HandleException. Run repeats HandleMessage, which
 * handles one message or, when there was none, calls Idle. SuivreSouris tracks the control under
 * the pointer and starts the hint cycle, in which ArmerHint sets the delay, MontrerHint shows the
 * window and CancelHint hides it. Terminate and PostMessage hand their work to Poster instead of
 * doing it on the spot.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/FenetreHint.h"

namespace {
TApplication* GApplication = nullptr;

}  // namespace

TApplication& Application() {
  if (!GApplication) GApplication = new TApplication();
  return *GApplication;
}

// Unlike Application(), this does not create the object, so the answer may be null.
TApplication* ApplicationSiCreee() { return GApplication; }

void LibererApplication() {
  delete GApplication;
  GApplication = nullptr;
}

TApplication::TApplication() : TComponent(nullptr) {
  TSystemeFenetres& s = Systeme();
  // These callbacks and both timers capture this, so the destructor has to detach them.
  s.DefinirRecepteur([this](const TEvenementFenetre& E) { Recevoir(E); });
  s.DefinirPeinture([this] { Peindre(); });
  FTimerHint = std::make_unique<TTimer>(&s);
  FTimerHint->OnTimer = [this] { MontrerHint(); };
  FTimerFinHint = std::make_unique<TTimer>(&s);
  FTimerFinHint->OnTimer = [this] { CancelHint(); };
}

TApplication::~TApplication() {
  MarquerDestruction();
  // The timers go first, so that neither can call into an object being taken apart.
  FTimerHint.reset();
  FTimerFinHint.reset();
  FFenetreHint.reset();
  // Forms go before the application's own state (their destructors look it up).
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  // Copied because a form's destruction may change FFormes.
  for (TForm* f : std::vector<TForm*>(FFormes)) delete f;  // forms without owner
  // Asks Courant() directly, since Systeme() asserts that a backend still exists.
  if (TSystemeFenetres* s = TSystemeFenetres::Courant()) {
    s->DefinirRecepteur(nullptr);
    s->DefinirPeinture(nullptr);
  }
  if (GApplication == this) GApplication = nullptr;
}

TSystemeFenetres& TApplication::Systeme() const {
  TSystemeFenetres* s = TSystemeFenetres::Courant();
  assert(s && "the application needs a window-system backend");
  return *s;
}

// Tests FenetreCreee() before reading the window's Id, so forms without a window are passed over.
TForm* TApplication::FormeDe(uint32_t AFenetre) const {
  for (TForm* f : FFormes)
    if (f->FenetreCreee() && f->Fenetre().Id() == AFenetre) return f;
  return nullptr;
}

TForm* TApplication::ActiveForm() const {
  const uint32_t id = Systeme().FenetreActive();
  return id ? FormeDe(id) : nullptr;
}

void TApplication::Notification(TComponent* AComponent, TOperation AOperation) {
  if (AOperation == TOperation::opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::Recevoir(const TEvenementFenetre& E) {
  TForm* f = FormeDe(E.Fenetre);
  // An event for a window that belongs to no known form is dropped.
  if (!f) return;
  try {
    f->TraiterEvenement(E);
  } catch (...) {
    HandleException(std::current_exception());
  }
}

void TApplication::Peindre() {
  // Works on a copy, since painting may open or close forms. The try sits inside the loop so that
  // one failing form does not keep the others from being painted.
  for (TForm* f : std::vector<TForm*>(FFormes)) {
    try {
      f->PeindreZoneSale();
    } catch (...) {
      HandleException(std::current_exception());
    }
  }
}

// Rethrows to sort by type. EAbort is caught ahead of Exception so that it is not reported, and a
// standard exception is wrapped so that OnException receives one type. Anything else thrown passes
// through to the caller.
void TApplication::HandleException(const std::exception_ptr& AException) {
  try {
    std::rethrow_exception(AException);
  } catch (const EAbort&) {
    // Silent by definition.
  } catch (const Exception& e) {
    if (OnException)
      OnException(e);
    else
      std::fprintf(stderr, "%s\n", e.Message().c_str());
  } catch (const std::exception& e) {
    if (OnException)
      OnException(Exception(e.what()));
    else
      std::fprintf(stderr, "%s\n", e.what());
  }
}

void TApplication::HandleMessage(const IPtr<IConditionFinDAttente>& ACondition) {
  bool traite = false;
  try {
    traite = Systeme().TraiterUnMessage(0);
  } catch (...) {
    HandleException(std::current_exception());
    return;
  }
  if (!traite) Idle(ACondition);
}

void TApplication::ProcessMessages() {
  while (true) {
    bool traite = false;
    try {
      traite = Systeme().TraiterUnMessage(0);
    } catch (...) {
      HandleException(std::current_exception());
      // A failed message still counts as handled, so the ones behind it are processed too.
      traite = true;
    }
    if (!traite || FTerminated) return;
  }
}

void TApplication::Idle(const IPtr<IConditionFinDAttente>& ACondition) {
  // The mouse-idle work: a hint over no control goes.
  if (!FSouris && HintVisible()) CancelHint();
  bool fini = true;
  try {
    if (OnIdle) OnIdle(fini);
  } catch (...) {
    HandleException(std::current_exception());
  }
  // Returns straight away when OnIdle asks for more idle time, the program is ending or ACondition
  // is met, so the caller's loop can test again. Otherwise the TraiterUnMessage(-1) call follows.
  fini = fini && !FTerminated && (!ACondition || !ACondition->EstTerminee(false, true));
  if (!fini) return;
  try {
    Systeme().TraiterUnMessage(-1);
  } catch (...) {
    HandleException(std::current_exception());
  }
}

void TApplication::Run(const IPtr<IConditionFinDAttente>& ACondition) {
  FRunning = true;
  try {
    if (FMainForm && !FMainForm->Visible()) FMainForm->Show();
    do {
      HandleMessage(ACondition);
    } while (!FTerminated);
  } catch (...) {
    // Reached when HandleException lets something out, for instance because OnException itself
    // threw.
    FRunning = false;
    throw;
  }
  FRunning = false;
}

void TApplication::Terminate() {
  Systeme().Poster([this] {
    if (FTerminated) return;
    if (QuitHook) {
      // Taken out and cleared before the call, so a hook that calls Terminate again does not run
      // twice. FTerminated is still false while it runs, so ProcessMessages keeps working inside
      // it.
      auto hook = std::move(QuitHook);
      QuitHook = nullptr;
      hook();
    }
    FTerminated = true;
    Systeme().Terminer();
  });
}

void TApplication::PostMessage(TControl* AControl, uint32_t AMsg, intptr_t AWParam, intptr_t ALParam) {
  // The control may go before the message is taken: it is delivered only while it exists.
  struct TGardien : TComponent {
    TControl* Cible;
    explicit TGardien(TControl* C) : TComponent(nullptr), Cible(C) { FreeNotification(C); }
    void Notification(TComponent* A, TOperation O) override {
      if (O == TOperation::opRemove && A == Cible) Cible = nullptr;
    }
  };
  // Copies of the callback share this one guard, so clearing Cible once is seen by them all.
  auto gardien = std::make_shared<TGardien>(AControl);
  Systeme().Poster([gardien, AMsg, AWParam, ALParam, this] {
    if (!gardien->Cible) return;
    TMsg m{0, {AMsg, AWParam, ALParam, 0}};
    bool traite = false;
    // OnMessage comes first; when it sets traite, the control does not receive the message.
    if (OnMessage) OnMessage(m, traite);
    if (!traite) gardien->Cible->Perform(m.Message.Msg, m.Message.WParam, m.Message.LParam);
  });
}

void TApplication::SetCaptureControl(TControl* AControl) { FCapture = AControl; }

void TApplication::SetCurseurGlobal(int ACurseur) { Systeme().SetCurseurGlobal(ACurseur); }
int TApplication::CurseurGlobal() const { return Systeme().CurseurGlobal(); }

// A captured control takes precedence over the one at the point, and a null AForm means the
// pointer is over nothing. FSouris is updated before the notifications, so handlers see the new
// state, and the old control leaves before the new one enters.
void TApplication::SuivreSouris(TForm* AForm, TPoint AClient) {
  TControl* sous = nullptr;
  if (AForm) sous = FCapture ? FCapture : AForm->ControleAuPoint(AClient);
  if (sous == FSouris) return;
  TControl* ancien = FSouris;
  FSouris = sous;
  if (ancien) ancien->Perform(CM_MOUSELEAVE);
  if (sous) sous->Perform(CM_MOUSEENTER);
  ArmerHint(sous);
}

// A disabled form is told no pointer moves (the desktop sends it none), so the control under the
// pointer that it holds leaves as it is disabled: a form under a modal window keeps no hot control.
// Entering again waits for a move over it once the form is enabled.
void TApplication::LacherSouris(const TForm* AForme) {
  if (FSouris && FSouris->FormeParente() == AForme) SuivreSouris(nullptr, {});
}

bool TApplication::HintVisible() const { return FFenetreHint && FFenetreHint->Visible(); }

void TApplication::CancelHint() {
  FTimerHint->SetEnabled(false);
  FTimerFinHint->SetEnabled(false);
  if (FFenetreHint) FFenetreHint->Hide();
  FControleHint = nullptr;
  FHintTexte.clear();
}

void TApplication::ArmerHint(TControl* AControl) {
  // Read before the window is hidden: moving on from a visible hint uses HintShortPause, while a
  // first hint waits the full HintPause.
  const bool dejaVisible = HintVisible();
  if (FFenetreHint) FFenetreHint->Hide();
  FTimerFinHint->SetEnabled(false);
  FControleHint = AControl;
  if (!ShowHint || !AControl || !AControl->ShowHint) {
    FTimerHint->SetEnabled(false);
    return;
  }
  FTimerHint->SetInterval(dejaVisible ? HintShortPause : HintPause);
  FTimerHint->SetEnabled(true);
}

void TApplication::MontrerHint() {
  // Makes the timer fire once for each arming.
  FTimerHint->SetEnabled(false);
  TControl* c = FControleHint;
  if (!c || !c->Showing()) return;
  // A local copy, so that the control can change the text through HintStr without touching its own
  // Hint. A nonzero answer to CM_HINTSHOW, or an empty text, cancels the hint.
  std::string texte = c->Hint;
  THintInfo info;
  info.HintControl = c;
  info.CursorPos = c->ScreenToClient(Systeme().PositionSouris());
  info.HintStr = &texte;
  info.HideTimeout = HintHidePause;
  info.HintColor = HintColor;
  if (c->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info)) != 0 || texte.empty()) return;
  bool montrer = true;
  if (OnShowHint) OnShowHint(texte, montrer, info);
  if (!montrer || texte.empty()) return;
  const TFabriqueFenetreHint fabrique = info.HintWindowClass ? info.HintWindowClass : &THintWindow::Creer;
  // The window is kept between hints and rebuilt only when another factory is asked for.
  if (!FFenetreHint || FFabriqueHint != fabrique) {
    FFenetreHint.reset(fabrique(nullptr));
    FFabriqueHint = fabrique;
  }
  FFenetreHint->SetColor(info.HintColor);
  TRect r = FFenetreHint->CalcHintRect(info.HintMaxWidth > 0 ? info.HintMaxWidth : 300, texte);
  if (r.IsEmpty()) return;
  FHintTexte = texte;
  const TPoint p = Systeme().PositionSouris();
  // Placed 20 below the pointer: with the pointer at (100, 50) the hint starts at (100, 70).
  r.SetLocation(p.X, p.Y + 20);
  FFenetreHint->ActivateHint(r, texte);
  // Without a positive timeout the hint stays until CancelHint or ArmerHint hides it.
  if (info.HideTimeout > 0) {
    FTimerFinHint->SetInterval(static_cast<uint32_t>(info.HideTimeout));
    FTimerFinHint->SetEnabled(true);
  }
}

// Returns only the forms it disabled itself. With nested calls, the inner list leaves out forms
// the outer call had already disabled, so undoing the inner one does not enable them early.
std::vector<TForm*> TApplication::DesactiverFormes(TForm* AExcept) {
  std::vector<TForm*> l;
  for (TForm* f : FFormes)
    if (f != AExcept && f->Visible() && f->Enabled() && f->FenetreCreee()) {
      f->SetEnabled(false);
      l.push_back(f);
    }
  return l;
}

// A listed form may have been destroyed meanwhile, so its pointer is looked up in FFormes before
// it is used.
void TApplication::ReactiverFormes(const std::vector<TForm*>& AFormes) {
  for (TForm* f : AFormes)
    if (std::find(FFormes.begin(), FFormes.end(), f) != FFormes.end()) f->SetEnabled(true);
}

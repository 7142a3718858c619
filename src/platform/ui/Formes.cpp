/*
 * Runs a top-level form: creates its system window on first need, places and scales it, shows it
 * normally or modally, repaints what is dirty and routes input. Events enter through
 * TraiterEvenement, which passes keys, mouse and file drags to their own paths; these pick a
 * target control and send it messages with Perform. For drawing, InvaliderZone gathers a dirty
 * rectangle, and PeindreZoneSale paints it into the window's buffer and presents it. The canvases
 * of CanvasFenetreDe draw on that same buffer, so they are dropped before the window goes or when
 * the size changes.
 */
#include "platform/ui/Formes.h"

#include <algorithm>
#include <cassert>

#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"

TForm::TForm(TComponent* AOwner, TGenreFenetre AGenre) : TCustomControl(AOwner), FGenre(AGenre) {
  // The qualified calls skip this class's own versions, so building a form neither creates a
  // window nor calls OnResize.
  TControl::SetVisible(false);
  TControl::SetBounds(0, 0, 320, 240);
  Application().FFormes.push_back(this);
}

TForm::~TForm() {
  // The application may already be gone here, so the pointer is tested; otherwise the form leaves
  // its list and stops being the main form.
  TApplication* a = ApplicationSiCreee();
  if (a) {
    std::erase(a->FFormes, this);
    if (a->FMainForm == this) a->FMainForm = nullptr;
  }
  // The cached canvases draw on the window's buffer, so they go first.
  FCanvasFenetre.clear();
  FFenetre.reset();
}

// The window is created by the first call and takes over the caption, limits, bounds and enabled
// state set until then. Code that must not create one tests FFenetre instead.
TFenetreSysteme& TForm::Fenetre() {
  if (!FFenetre) {
    TSystemeFenetres* s = TSystemeFenetres::Courant();
    assert(s && "a window-system backend must be installed");
    FFenetre = s->CreerFenetre(FGenre);
    FFenetre->SetTitre(Caption());
    TransmettreContraintes();
    FFenetre->SetBornes(BoundsRect());
    FFenetre->SetEnabled(Enabled());
  }
  return *FFenetre;
}

void TForm::Placer() {
  TSystemeFenetres* s = TSystemeFenetres::Courant();
  if (!s) return;
  TRect zone = s->ZoneTravailPres(BoundsRect());
  const TForm* ref = nullptr;
  switch (Position) {
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter:
      break;
    case TPosition::poMainFormCenter:
      ref = Application().MainForm();
      break;
    case TPosition::poOwnerFormCenter:
      ref = FormeProprietaire ? FormeProprietaire : Application().MainForm();
      break;
    default:
      return;
  }
  // A reference form that is absent, hidden or this form itself leaves the work area of the
  // monitor as the zone to centre in.
  if (ref && ref != this && ref->Visible()) zone = ref->BoundsRect();
  int gauche = zone.Left + (zone.Width() - Width()) / 2, haut = zone.Top + (zone.Height() - Height()) / 2;
  // Centred on a window near the edge, it stays inside the work area of that window's monitor.
  const TRect ecran = s->ZoneTravailPres(RectTaille(gauche, haut, Width(), Height()));
  // The outer max wins when the form is larger than the work area: 1000 wide on an area from 0 to
  // 800, the inner min gives -200 and the max brings the left edge back to 0.
  gauche = std::max(ecran.Left, std::min(gauche, ecran.Right - Width()));
  haut = std::max(ecran.Top, std::min(haut, ecran.Bottom - Height()));
  SetBounds(gauche, haut, Width(), Height());
}

void TForm::AppliquerCadre() {
  // Only the sizeable styles let the user resize or maximise the window; a borderless one has no frame.
  const bool redim = BorderStyle == TFormBorderStyle::bsSizeable || BorderStyle == TFormBorderStyle::bsSizeToolWin;
  Fenetre().SetCadre(BorderStyle != TFormBorderStyle::bsNone, redim, redim);
}

void TForm::ChangerResolution(int APixelsParPouce) {
  // The equality test makes a repeated notice of the same resolution harmless: nothing is scaled
  // twice.
  if (APixelsParPouce <= 0 || APixelsParPouce == PixelsPerInch) return;
  // The controls that lay themselves out while they scale read the new resolution.
  const int ancienne = PixelsPerInch;
  PixelsPerInch = APixelsParPouce;
  // The ratio is new over old: going from 96 to 144 passes 144 and 96.
  ScaleBy(APixelsParPouce, ancienne);
  Perform(WM_DPICHANGED, APixelsParPouce);
}

void TForm::PrendreResolutionEcran() {
  // The screen is asked once at most, and not at all if a geEchelle event has already given the
  // resolution; hiding and showing again keeps the current one.
  if (FResolutionConnue) return;
  FResolutionConnue = true;
  if (TSystemeFenetres* s = TSystemeFenetres::Courant()) ChangerResolution(s->PPIEcran());
}

// Showing follows a fixed order: scale, place, create the window, give it its frame and bounds,
// then become visible. OnShow runs before the first painting, so what it changes is in the first
// picture, and PeindreZoneSale would return at once if the form were not yet marked visible.
void TForm::SetVisible(bool AVisible) {
  if (AVisible == Visible()) return;
  if (AVisible) {
    // The screen's resolution before the form is placed (centred at its real size); the desktop
    // may tell another one for its monitor afterwards.
    PrendreResolutionEcran();
    Placer();
    TFenetreSysteme& f = Fenetre();
    f.SetTitre(Caption());
    AppliquerCadre();
    f.SetBornes(BoundsRect());
    TControl::SetVisible(true);
    if (OnShow) OnShow(this);
    // The first picture is drawn before the window appears.
    PeindreZoneSale();
    f.SetVisible(true);
    // A form shown again keeps its active control; only one without any gets the first that
    // FindNextControl offers.
    if (!FActiveControl) {
      if (TWinControl* c = FindNextControl(nullptr, true, true)) SetActiveControl(c);
    }
  } else {
    if (OnHide) OnHide(this);
    TControl::SetVisible(false);
    if (FFenetre) FFenetre->SetVisible(false);
  }
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The comparison must come before the base call, which replaces the old size.
  const bool taille = AWidth != Width() || AHeight != Height();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FFenetre) {
    // New limits (or the same at another resolution) place the form again: the window takes them
    // before its new size.
    TransmettreContraintes();
    FFenetre->SetBornes(BoundsRect());
    if (taille) {
      // The canvases were made for the former size, and the whole client area has to be painted
      // again.
      FCanvasFenetre.clear();
      InvaliderZone(ClientRect());
    }
  }
  if (taille && OnResize) OnResize(this);
}

// Expects an existing window. SetBounds calls this on every move, so the limits are sent only when
// they differ from those the window has.
void TForm::TransmettreContraintes() {
  const TSizeConstraints& c = Constraints();
  const TFenetreSysteme::TLimitesTaille limites{c.MinWidth, c.MinHeight, c.MaxWidth, c.MaxHeight};
  if (limites != FFenetre->LimitesTaille()) FFenetre->SetLimitesTaille(limites);
}

void TForm::SetEnabled(bool AEnabled) {
  TCustomControl::SetEnabled(AEnabled);
  if (FFenetre) FFenetre->SetEnabled(AEnabled);
  if (!AEnabled) Application().LacherSouris(this);
}

TModalResult TForm::ShowModal() {
  assert(!Visible() && !FModal && "ShowModal on a shown form");
  TApplication& a = Application();
  a.CancelHint();
  a.SetCaptureControl(nullptr);
  // An owner chosen by the caller is kept; otherwise the active form becomes the owner and stays
  // in FormeProprietaire after the call.
  if (!FormeProprietaire) FormeProprietaire = a.ActiveForm();
  if (FormeProprietaire == this) FormeProprietaire = nullptr;
  Fenetre().SetProprietaire(FormeProprietaire ? FormeProprietaire->Fenetre().Id() : 0);
  // The list returned here is what ReactiverFormes needs to enable those same forms again.
  std::vector<TForm*> desactivees = a.DesactiverFormes(this);
  FModal = true;
  FModalResult = mrNone;
  ++a.FModalLevel;
  // The wait ends when the application stops, when a result is set or when the form is hidden by
  // other means.
  struct TFin : TInterfacedObject, IConditionFinDAttente {
    TForm* F;
    explicit TFin(TForm* AF) : F(AF) {}
    bool EstTerminee(bool AArret, bool) override { return AArret || F->FModalResult != mrNone || !F->Visible(); }
  };
  // Runs on the normal way out and on an exception, so the modal level and the disabled forms are
  // restored either way. The forms are enabled again before the owner is activated.
  auto restaurer = [&] {
    --a.FModalLevel;
    FModal = false;
    a.ReactiverFormes(desactivees);
    if (FormeProprietaire) FormeProprietaire->Activer();
  };
  try {
    Show();
    IPtr<IConditionFinDAttente> fin = CreerInterface<TFin>(this);
    if (a.AttenteModale)
      a.AttenteModale(fin);
    else
      while (!fin->EstTerminee(a.Terminated(), false)) a.HandleMessage(fin);
    // A wait ended without a result, by hiding the form or stopping the application, answers
    // mrCancel.
    if (FModalResult == mrNone) FModalResult = mrCancel;
    Hide();
  } catch (...) {
    restaurer();
    throw;
  }
  restaurer();
  return FModalResult;
}

// In a modal form storing the value is enough, since the wait in ShowModal tests it; elsewhere any
// value but mrNone closes the form.
void TForm::SetModalResult(TModalResult AResultat) {
  FModalResult = AResultat;
  if (AResultat != mrNone && !FModal) Close();
}

bool TForm::CloseQuery() {
  bool ok = true;
  if (OnCloseQuery) OnCloseQuery(this, ok);
  return ok;
}

void TForm::DoClose(TCloseAction& AAction) {
  if (OnClose) OnClose(this, AAction);
}

// A modal close hides nothing itself: it sets a result, and ShowModal hides the form once its wait
// ends. A refusal by CloseQuery or by caNone puts the result back to mrNone, so the wait goes on.
// Outside a modal wait the action chosen in OnClose decides.
void TForm::Close() {
  if (FModal) {
    if (!CloseQuery()) {
      FModalResult = mrNone;
      return;
    }
    TCloseAction action = TCloseAction::caHide;
    DoClose(action);
    if (action == TCloseAction::caNone) {
      FModalResult = mrNone;
      return;
    }
    if (FModalResult == mrNone) FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  switch (action) {
    case TCloseAction::caNone:
      return;
    case TCloseAction::caMinimize:
      Fenetre().SetEtat(TFenetreSysteme::TEtatFenetre::efMinimise);
      return;
    case TCloseAction::caFree:
      Hide();
      // The deletion is posted, not done here, because callers up the stack may still be using the
      // form.
      Application().PostMessage(this, CM_RELEASE);
      return;
    default:
      Hide();
  }
  // Closing the main form ends the application.
  if (Application().MainForm() == this) Application().Terminate();
}

void TForm::Activer() {
  if (FFenetre && Visible()) FFenetre->Activer();
}

bool TForm::Active() const {
  return Application().ActiveForm() == this;
}

// A control of another form, or one that cannot take the focus, is refused and the old one stays;
// null clears the focus. FActiveControl changes before any message goes out, so the handlers of
// the losing control already see the new one.
void TForm::SetActiveControl(TWinControl* AControl) {
  if (AControl == FActiveControl) return;
  if (AControl && (AControl->FormeParente() != this || !AControl->CanFocus())) return;
  TWinControl* ancien = FActiveControl;
  FActiveControl = AControl;
  if (ancien) {
    ancien->Perform(WM_KILLFOCUS);
    ancien->Perform(CM_EXIT);
  }
  if (AControl) {
    AControl->Perform(WM_SETFOCUS);
    AControl->Perform(CM_ENTER);
  }
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(AControl));
}

// One rectangle holds all the damage: corners 0 to 10 and 90 to 100 on both axes merge into 0 to
// 100. Parts outside the client area are dropped.
void TForm::InvaliderZone(const TRect& ARect) {
  TRect r = IntersectionRect(ARect, ClientRect());
  if (!r.IsEmpty()) FZoneSale = UnionRect(FZoneSale, r);
}

// AOrigine is the control's top left corner in the form's coordinates. The clip shrinks at each
// level of the recursion, so a child never paints outside its parent.
void TForm::PeindreControle(TControl& AControl, TImage& AImage, TPoint AOrigine, const TRect& AClip) {
  const TRect zone = RectTaille(AOrigine.X, AOrigine.Y, AControl.Width(), AControl.Height());
  const TRect c = IntersectionRect(AClip, zone);
  if (c.IsEmpty()) return;
  auto* w = dynamic_cast<TWinControl*>(&AControl);
  {
    TCanvasZoneImage canvas(AImage, zone, c);
    // The background under a visible child that covers its rectangle opaquely is not erased: the
    // child paints every pixel of it right after.
    std::vector<TRect> fond, reste;
    bool couvert = false;
    if (w) {
      // The background pieces are in the control's own coordinates, like the bounds of its
      // children, hence the subtraction of the origin.
      fond.push_back(Rect(c.Left - AOrigine.X, c.Top - AOrigine.Y, c.Right - AOrigine.X, c.Bottom - AOrigine.Y));
      for (int i = 0; i < w->ControlCount(); ++i) {
        TControl* e = w->Controls(i);
        if (!e->Visible() || !e->CouvreSonRect()) continue;
        const TRect r = e->BoundsRect();
        // A child that touches none of the remaining pieces would change nothing.
        if (std::none_of(fond.begin(), fond.end(), [&](const TRect& f) { return !IntersectionRect(f, r).IsEmpty(); }))
          continue;
        couvert = true;
        reste.clear();
        // Each piece is replaced by what is left of it around the child; the list may end up empty
        // when children cover everything.
        for (const TRect& f : fond) SoustraireRect(f, r, reste);
        fond.swap(reste);
      }
    }
    if (couvert) {
      AControl.PeindreSur(canvas, fond);
    } else {
      AControl.PeindreSur(canvas);
    }
  }
  if (w) {
    // Children are painted after their parent and in list order, so a later one covers an earlier
    // one where they overlap.
    for (int i = 0; i < w->ControlCount(); ++i) {
      TControl* e = w->Controls(i);
      if (!e->Visible()) continue;
      PeindreControle(*e, AImage, {AOrigine.X + e->Left(), AOrigine.Y + e->Top()}, c);
    }
  }
}

void TForm::PeindreZoneSale() {
  if (!FFenetre || !Visible()) return;
  FCanvasFenetre.clear();
  // The zone is taken and emptied before painting, so an invalidation made while painting is kept
  // for the next pass. On a hidden form the early return leaves it pending.
  TRect z = FZoneSale;
  FZoneSale = {};
  if (!z.IsEmpty()) PeindreControle(*this, FFenetre->Tampon(), {0, 0}, z);
  // Read after the painting, this adds what controls drew directly through CanvasFenetreDe; that
  // part is already in the buffer and only needs presenting.
  z = UnionRect(z, FZoneAPresenter);
  FZoneAPresenter = {};
  if (!z.IsEmpty()) FFenetre->Presenter(z);
}

TCanvas& CanvasFenetreDe(TControl& AControl) {
  TForm* f = AControl.FormeParente();
  assert(f && "a control drawn on its window must be placed on a form");
  auto& c = f->FCanvasFenetre[&AControl];
  TPoint p = AControl.PositionDansForme();
  const TRect zone = RectTaille(p.X, p.Y, AControl.Width(), AControl.Height());
  // Visible only inside every parent.
  TRect clip = zone;
  // The walk stops at the topmost parent, the one without a parent itself, so the form adds no
  // clip of its own.
  for (TControl* a = AControl.Parent(); a && a->Parent(); a = a->Parent()) {
    TPoint q = a->PositionDansForme();
    clip = IntersectionRect(clip, RectTaille(q.X, q.Y, a->Width(), a->Height()));
  }
  // The area is noted on every call, even when the canvas comes from the cache, since the caller
  // is about to draw there.
  f->FZoneAPresenter = UnionRect(f->FZoneAPresenter, clip);
  if (!c) {
    c = std::make_unique<TCanvasZoneImage>(f->Fenetre().Tampon(), zone, clip);
    c->Font = AControl.Font();
  }
  return *c;
}

// ---- input ----

void TForm::TraiterEvenement(const TEvenementFenetre& E) {
  switch (E.Genre) {
    case TGenreEvenement::geExposition:
      // The buffer still holds the picture, so uncovering the window only presents it again,
      // without painting.
      if (FFenetre) FFenetre->Presenter(E.Rect);
      break;
    case TGenreEvenement::geRedimension:
      SetBounds(E.Rect.Left, E.Rect.Top, E.Rect.Width(), E.Rect.Height());
      break;
    case TGenreEvenement::geFermeture:
      Close();
      break;
    case TGenreEvenement::geFocusEntree:
      Perform(CM_ACTIVATE);
      // The active control is redrawn when the window gains or loses the focus, as its look may
      // depend on it.
      if (FActiveControl) FActiveControl->Invalidate();
      if (OnActivate) OnActivate(this);
      break;
    case TGenreEvenement::geFocusSortie:
      Perform(CM_DEACTIVATE);
      if (FActiveControl) FActiveControl->Perform(CM_CANCELMODE);
      if (FActiveControl) FActiveControl->Invalidate();
      if (OnDeactivate) OnDeactivate(this);
      break;
    case TGenreEvenement::geEchelle:
      // Set first, so that a later SetVisible does not replace this resolution with the screen's.
      FResolutionConnue = true;
      ChangerResolution(E.X);
      break;
    case TGenreEvenement::geToucheBas:
    case TGenreEvenement::geToucheHaut:
    case TGenreEvenement::geTexte:
      ClavierVers(E);
      break;
    case TGenreEvenement::geFichiersEntree:
    case TGenreEvenement::geFichiersSurvol:
    case TGenreEvenement::geFichiersSortie:
    case TGenreEvenement::geFichiersDepot:
      GlisserVers(E);
      break;
    default:
      SourisVers(E);
      break;
  }
}

namespace {
// Sends one step of a file drag to the control under the point, then to its parents, until one
// takes it; answers the effect given.
uint8_t EnvoyerGlisser(TForm& AForme, TGlisserFichiers::TEtape AEtape, TPoint AClient, const TEvenementFenetre& E) {
  TGlisserFichiers g;
  g.Etape = AEtape;
  g.Shift = E.Shift;
  // The names come separated by line feeds, and empty ones are skipped: "a\n\nb" gives a and b.
  for (size_t debut = 0; debut < E.Texte.size();) {
    size_t fin = E.Texte.find('\n', debut);
    if (fin == std::string::npos) fin = E.Texte.size();
    if (fin > debut) g.Fichiers.push_back(E.Texte.substr(debut, fin - debut));
    debut = fin + 1;
  }
  for (TControl* c = AForme.ControleAuPoint(AClient); c; c = c->Parent()) {
    // The point is converted again for each parent, so every control gets it in its own
    // coordinates.
    g.Point = c->ScreenToClient(AForme.ClientToScreen(AClient));
    if (c->Perform(CM_GLISSERFICHIERS, 0, reinterpret_cast<intptr_t>(&g)) != 0) return g.Effet;
  }
  return 0;
}
}  // namespace

void TForm::GlisserVers(const TEvenementFenetre& E) {
  using TEtape = TGlisserFichiers::TEtape;
  const TPoint client{E.X, E.Y};
  uint8_t effet = 0;
  switch (E.Genre) {
    case TGenreEvenement::geFichiersSortie:
      // The leaving step goes to the last point recorded, as that is where the control that was
      // entered lies.
      if (FGlisserEnCours) (void)EnvoyerGlisser(*this, TEtape::geSortie, FPointGlisser, E);
      FGlisserEnCours = false;
      return;
    case TGenreEvenement::geFichiersDepot:
      // A drop may land on another control than the last one hovered; that one is told of the
      // leaving first.
      if (FGlisserEnCours && ControleAuPoint(FPointGlisser) != ControleAuPoint(client))
        (void)EnvoyerGlisser(*this, TEtape::geSortie, FPointGlisser, E);
      FGlisserEnCours = false;
      if (Enabled()) effet = EnvoyerGlisser(*this, TEtape::geDepot, client, E);
      break;
    default: {
      // Moving onto another control is leaving the first and entering the second.
      const bool entree = E.Genre == TGenreEvenement::geFichiersEntree || !FGlisserEnCours ||
                          ControleAuPoint(FPointGlisser) != ControleAuPoint(client);
      // Must precede the update of FPointGlisser, which still designates the control being left.
      if (entree && FGlisserEnCours) (void)EnvoyerGlisser(*this, TEtape::geSortie, FPointGlisser, E);
      FGlisserEnCours = true;
      FPointGlisser = client;
      // A disabled form keeps following the drag but answers the effect 0.
      if (!Enabled()) break;
      if (entree) effet = EnvoyerGlisser(*this, TEtape::geEntree, client, E);
      // A hover that reaches a new control sends both the entry and the hover, and the effect of
      // the second is the one answered.
      if (E.Genre == TGenreEvenement::geFichiersSurvol) effet = EnvoyerGlisser(*this, TEtape::geSurvol, client, E);
      break;
    }
  }
  if (FFenetre) FFenetre->RepondreGlisser(static_cast<TEffetGlisser>(effet));
}

void TForm::SourisVers(const TEvenementFenetre& E) {
  TApplication& a = Application();
  const TPoint client{E.X, E.Y};
  if (E.Genre == TGenreEvenement::geSourisSortie) {
    a.SuivreSouris(nullptr, client);
    return;
  }
  if (E.Genre == TGenreEvenement::geSourisEntree) return;
  if (!Enabled()) return;
  a.SuivreSouris(this, client);
  TControl* cible = a.CaptureControl();
  // The control that captured the mouse gets the event even when the pointer is outside it,
  // provided it belongs to this form.
  if (!cible || cible->FormeParente() != this) cible = ControleAuPoint(client);
  if (!cible) return;
  const TPoint p = cible->ScreenToClient(ClientToScreen(client));
  uint32_t msg = WM_MOUSEMOVE;
  intptr_t w = E.Shift;
  switch (E.Genre) {
    case TGenreEvenement::geSourisBas:
      if (E.Bouton == TBoutonSouris::mbLeft) {
        msg = (E.Shift & ssDouble) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        // A press gives the focus to the windowed control under it that can take it.
        for (TControl* c = cible; c && c != this; c = c->Parent())
          if (auto* wc = dynamic_cast<TWinControl*>(c); wc && wc->TabStop && wc->CanFocus()) {
            // The search ends at the first control that could take the focus, even if its
            // FocusAuClic declines the click.
            if (wc->FocusAuClic(wc->ScreenToClient(ClientToScreen(client)))) wc->SetFocus();
            break;
          }
      } else {
        const bool double_ = (E.Shift & ssDouble) != 0;
        msg = E.Bouton == TBoutonSouris::mbRight ? (double_ ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN)
                                                  : (double_ ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN);
      }
      break;
    case TGenreEvenement::geSourisHaut:
      msg = E.Bouton == TBoutonSouris::mbLeft ? WM_LBUTTONUP : E.Bouton == TBoutonSouris::mbRight ? WM_RBUTTONUP : WM_MBUTTONUP;
      break;
    case TGenreEvenement::geMolette:
      msg = WM_MOUSEWHEEL;
      // The wheel step sits in the upper 16 bits and the shift state below: a Delta of -120 is
      // stored as 0xFF88 up there, without its sign spreading further.
      w = (static_cast<intptr_t>(static_cast<uint16_t>(E.Delta)) << 16) | E.Shift;
      break;
    default:
      break;
  }
  TMsg m{FFenetre ? FFenetre->Id() : 0, {msg, w, LParamDePoint(p.X, p.Y), 0}};
  bool traite = false;
  if (a.OnMessage) a.OnMessage(m, traite);
  if (traite) return;
  // The message is read back from m, so changes made by OnMessage reach the control.
  cible->Perform(m.Message.Msg, m.Message.WParam, m.Message.LParam);
  if (FFenetre) {
    // Read after Perform, because the handler may just have taken or released the capture. While
    // it lasts, the cursor is that of the capturing control.
    FFenetre->CapturerSouris(a.CaptureControl() != nullptr);
    TControl* sous = a.CaptureControl() ? a.CaptureControl() : ControleAuPoint(client);
    int curseur = sous ? sous->Cursor : crDefault;
    FFenetre->SetCurseur(curseur);
  }
}

void TForm::ClavierVers(const TEvenementFenetre& E) {
  TApplication& a = Application();
  if (!Enabled()) return;
  TWinControl* cible = FActiveControl ? FActiveControl : this;
  if (E.Genre == TGenreEvenement::geTexte) {
    for (size_t pos = 0; pos < E.Texte.size();) {
      // LireCodePoint moves pos past the character, so the continue statements below still advance
      // through the text.
      const char32_t cp = LireCodePoint(E.Texte, pos);
      TMsg m{FFenetre ? FFenetre->Id() : 0, {WM_CHAR, static_cast<intptr_t>(cp), 0, 0}};
      bool traite = false;
      if (a.OnMessage) a.OnMessage(m, traite);
      if (traite) continue;
      auto k = static_cast<uint32_t>(m.Message.WParam);
      if (KeyPreview && cible != this) {
        KeyPress(k);
        // A character that the form's KeyPress leaves at 0 never reaches the control.
        if (k == 0) continue;
      }
      cible->Perform(WM_CHAR, k);
    }
    return;
  }
  const uint32_t msg = E.Genre == TGenreEvenement::geToucheBas ? WM_KEYDOWN : WM_KEYUP;
  TMsg m{FFenetre ? FFenetre->Id() : 0, {msg, E.Touche, E.Shift, 0}};
  bool traite = false;
  if (a.OnMessage) a.OnMessage(m, traite);
  if (traite) return;
  auto k = static_cast<uint16_t>(m.Message.WParam);
  if (msg == WM_KEYUP) {
    if (KeyPreview && cible != this) KeyUp(k, E.Shift);
    if (k) cible->Perform(WM_KEYUP, k, E.Shift);
    return;
  }
  if (KeyPreview && cible != this) {
    KeyDown(k, E.Shift);
    // With KeyPreview the form sees the key first and cancels it by setting it to 0.
    if (k == 0) return;
  }
  // Dialog keys serve the form unless the focused control keeps them.
  const intptr_t voulues = cible->Perform(WM_GETDLGCODE, k);
  bool dialogue = false;
  // An arrow on a control answering DLGC_WANTARROWS stays with that control; without that flag or
  // DLGC_WANTALLKEYS it may move the focus.
  switch (k) {
    case VK_TAB:
      // Ctrl+Tab is a dialog key too: the controls in turn (a page control switches pages).
      dialogue = !(voulues & (DLGC_WANTTAB | DLGC_WANTALLKEYS));
      break;
    case VK_RETURN:
    case VK_ESCAPE:
      dialogue = !(voulues & DLGC_WANTALLKEYS);
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      dialogue = !(voulues & (DLGC_WANTARROWS | DLGC_WANTALLKEYS));
      break;
    default:
      break;
  }
  if (dialogue && cible != this) {
    // The control sees the key first; what it leaves goes to the dialog.
    if (cible->Perform(WM_KEYDOWN, k, E.Shift)) return;
  } else if (cible != this) {
    cible->Perform(WM_KEYDOWN, k, E.Shift);
    return;
  }
  // With no active control the form is the target, and any key pressed arrives as CM_DIALOGKEY.
  if (dialogue || cible == this) Perform(CM_DIALOGKEY, k, E.Shift);
}

void TForm::KeyDown(uint16_t& AKey, TShiftState AShift) { TCustomControl::KeyDown(AKey, AShift); }

namespace {
// Goes depth first, each control before its own children, and stops at the first that sets Result.
// A hidden or disabled control is skipped with everything inside it.
bool DiffuserToucheDialogue(TWinControl& W, TMessage& M) {
  for (int i = 0; i < W.ControlCount(); ++i) {
    TControl* c = W.Controls(i);
    if (!c->Visible() || !c->Enabled()) continue;
    c->WndProc(M);
    if (M.Result) return true;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && DiffuserToucheDialogue(*w, M)) return true;
  }
  return false;
}
}  // namespace

void TForm::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CM_DIALOGKEY: {
      const auto k = static_cast<uint16_t>(M.WParam);
      const auto shift = static_cast<TShiftState>(M.LParam);
      // Ctrl+Tab fails this test and goes on to the broadcast below.
      if (k == VK_TAB && !(shift & ssCtrl)) {
        SelectNext(FActiveControl, !(shift & ssShift), true);
        M.Result = 1;
        return;
      }
      if (k == VK_LEFT || k == VK_UP || k == VK_RIGHT || k == VK_DOWN) {
        if (FActiveControl) SelectNext(FActiveControl, k == VK_RIGHT || k == VK_DOWN, false);
        // Arrows count as handled even when no control is active.
        M.Result = 1;
        return;
      }
      // Enter and Escape: the controls in turn (a default or cancel button takes it).
      TMessage diffuse{CM_DIALOGKEY, M.WParam, M.LParam, 0};
      if (DiffuserToucheDialogue(*this, diffuse)) {
        M.Result = 1;
        return;
      }
      return;
    }
    case CM_RELEASE:  // freed once the message that closed it is over
      // The form must have been made with new, and nothing may touch its members after this line.
      delete this;
      return;
    default:
      TCustomControl::WndProc(M);
  }
}

// A control not yet on a form counts as laid out at 96.
int PPIDe(const TControl& AControl) {
  const TForm* f = AControl.FormeParente();
  return f ? f->PixelsPerInch : 96;
}

void AdapterAResolutionForme(TControl& AControl, int APixelsParPouce) {
  // A control laid out for 96 and placed on a form at 144 is scaled by 144 over 96.
  if (const int ppi = PPIDe(AControl); ppi != APixelsParPouce) AControl.ScaleBy(ppi, APixelsParPouce);
}

/*
 * Sizes, places, frames and paints a window, and adds scroll bars when it is larger than the work
 * area. Showing a top-level form follows a fixed order: frame, screen resolution, fit to the work
 * area, anchor, the base class's showing, then the first placing. A posted message afterwards
 * brings the window inside its monitor, and a change of resolution posts another fit through
 * WndProc. FDecalage and FADecalage carry a requested place between the placing methods until the
 * window has been placed once. A form embedded in a parent skips the fit and the placing.
 */
#include "forms/VrSkinForm.h"

#include "forms/VrUtilitairesControles.h"

#include <algorithm>
#include <cmath>

#include "core/SingletonDictionnaireExtensions.h"
#include "forms/GestionSkin.h"
#include "forms/MonsieurFiche.h"
#include "forms/VrPanelTitre.h"
#include "forms/Theme.h"
#include "forms/VrStdCtrls.h"
#include "graphics/VrDPI.h"
#include "platform/ui/Application.h"

TVrSkinForm::TVrSkinForm(TComponent* AOwner, int AGenreSkin, TGenreFenetre AGenre) : TForm(AOwner, AGenre) {
  // A window keeps the size its layout gives it unless it asks to be resizeable.
  SetRedimensionnable(false);
  InitialiserFormeParDefaut(*this);
  // A form owned by another belongs to it on the desktop too: it stays above it.
  if (auto* f = dynamic_cast<TForm*>(AOwner); f && f != this) FormeProprietaire = f;
  // A negative kind, or a dictionary without a skin manager, leaves the holder without a skin.
  if (AGenreSkin >= 0) {
    IPtr<IGestionSkin> g;
    if (TSingletonDictionnaireExtensions::TryGet(g)) FSkinnable.SetVrSkinData(g->SkinData(AGenreSkin));
  }
}

TVrSkinForm::~TVrSkinForm() = default;

// The result is a set of bits: 5 (1 and 4) when the width was cut to the work area, 10 (2 and 8)
// when the height was, 1 or 2 alone when the form was only moved left or up. With a work area of
// 1920 by 1040 and a bar 17 thick, an 800 by 1200 form becomes 817 by 1040 and gives 10.
uint8_t TVrSkinForm::AjusterPositionEtTaille() {
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  if (Parent() || !systeme) return 0;
  const TRect zone = ZoneTravailReference();
  TRect r = BoundsRect();
  uint8_t drapeaux = 0;
  bool ascenseurs = true;
  AutoriserAscenseurs(ascenseurs);
  if (r.Width() > zone.Width()) {
    if (ascenseurs) {
      AdapterBordureAuStyle();
      // The bar takes room at the bottom: the form grows by it, within the work area.
      if (!FAscenseurHAjoute) r.Bottom = r.Top + std::min(r.Height() + FDefilement.Epaisseur(), zone.Height());
      FAscenseurHAjoute = true;
      // The range is the client width before the cut, so the full width of the content stays
      // reachable once the window is narrower.
      HorzScrollBar().SetRange(ClientRect().Width());
      HorzScrollBar().SetPosition(0);
    }
    r.Left = zone.Left;
    r.Right = zone.Right;
    drapeaux = 5;
  } else if (FAscenseurHAjoute && HorzScrollBar().Range() <= ClientRect().Width()) {
    MasquerAscenseurHorizontal();
    // MasquerAscenseurHorizontal has already resized the form; without taking its new height here,
    // the SetBounds at the end would put the old one back.
    r = Rect(r.Left, r.Top, r.Right, r.Top + Height());
  }
  if (r.Height() > zone.Height()) {
    if (ascenseurs) {
      AdapterBordureAuStyle();
      // Capped at the work area's width, so making room for the vertical bar cannot make the form
      // too wide after the width was settled above.
      if (!FAscenseurVAjoute) r.Right = r.Left + std::min(r.Width() + FDefilement.Epaisseur(), zone.Width());
      FAscenseurVAjoute = true;
      VertScrollBar().SetRange(ClientRect().Height());
    }
    r.Top = zone.Top;
    r.Bottom = zone.Bottom;
    drapeaux |= 10;
  } else if (FAscenseurVAjoute && VertScrollBar().Range() <= ClientRect().Height()) {
    MasquerAscenseurVertical();
    r = Rect(r.Left, r.Top, r.Left + Width(), r.Bottom);
  }
  // A form to be centred gets its place later, so only its size matters here. For the others just
  // the right and bottom edges are checked; WM_AJUSTERMONITEUR deals with the left and top ones.
  if (Position != TPosition::poScreenCenter && Position != TPosition::poMainFormCenter &&
      Position != TPosition::poOwnerFormCenter) {
    if (r.Right > zone.Right) {
      r.Offset(zone.Right - r.Right, 0);
      drapeaux |= 1;
    }
    if (r.Bottom > zone.Bottom) {
      r.Offset(0, zone.Bottom - r.Bottom);
      drapeaux |= 2;
    }
  }
  if (r.Left != Left() || r.Top != Top() || r.Width() != Width() || r.Height() != Height()) {
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    Realign();
  }
  return drapeaux;
}

void TVrSkinForm::PosterMessageDiffere() { Application().PostMessage(this, WM_MESSAGEDIFFERE); }

void TVrSkinForm::SetVisible(bool AVisible) {
  // Only the passage from hidden to visible prepares the window; showing a visible form again does
  // not anchor or fit it anew.
  const bool montrer = AVisible && !Visible();
  if (montrer) {
    FUneFoisMontree = true;
    if (!Parent()) {
      // The desktop link needs the owner's window to exist already, and a link set earlier is not
      // replaced.
      if (FormeProprietaire && FormeProprietaire->FenetreCreee() && !Fenetre().Proprietaire())
        Fenetre().SetProprietaire(FormeProprietaire->Fenetre().Id());
      AppliquerCadre();
      // Fitted to the work area at the size it will show at: at 192 pixels per inch a dialog
      // laid out at 96 is twice as large.
      PrendreResolutionEcran();
      (void)AjusterPositionEtTaille();
      // Positionner, further down, reads the anchor, the saved position and the offset recorded
      // here.
      MemoriserAncre();
    }
  }
  TForm::SetVisible(AVisible);
  if (montrer) FPostResize.SurVisible();
  if (Parent()) return;
  if (montrer && !FPositionnee) {
    // Set before the call, because SetDecalage, which CentrerSur uses, moves the window only once
    // this flag is true. It also keeps a form hidden and shown again where it was.
    FPositionnee = true;
    Positionner();
  }
  // Once the window is up (the desktop may have placed it), it is kept inside its monitor.
  Application().PostMessage(this, WM_AJUSTERMONITEUR);
}

// ---- placing ----

bool TVrSkinForm::Maximisee() const {
  return FenetreCreee() && const_cast<TVrSkinForm*>(this)->Fenetre().Etat() == TFenetreSysteme::TEtatFenetre::efMaximise;
}

// Before the first placing the offset is only stored, for Positionner to apply; afterwards the
// window moves at once. A maximised window ignores the request altogether.
void TVrSkinForm::SetDecalage(TPoint ADecalage) {
  if (Maximisee()) return;
  FDecalage = ADecalage;
  FADecalage = true;
  if (FPositionnee) (void)AppliquerDecalage(ADecalage);
}

void TVrSkinForm::SetPositionFiche(TPosition APosition) {
  // Folds the six values into four, so the tests on Position need not look for poDefault or
  // poDesktopCenter.
  switch (APosition) {
    case TPosition::poDesigned:
    case TPosition::poDefault: Position = TPosition::poDesigned; break;
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter: Position = TPosition::poScreenCenter; break;
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter: Position = APosition; break;
  }
}

TForm* TVrSkinForm::Ancre() const {
  // The anchor may have gone since: only a form still alive counts.
  if (!FAncre) return nullptr;
  // The search compares pointers without reading through FAncre, which may point to a form already
  // destroyed.
  const auto& formes = Application().Formes();
  return std::find(formes.begin(), formes.end(), FAncre) != formes.end() ? FAncre : nullptr;
}

// A form that implements IVrForm answers for itself; for another form the base Modal flag decides,
// and no anchor counts as not modal.
bool TVrSkinForm::AncreEstModale() const {
  TForm* a = Ancre();
  if (!a) return false;
  if (auto* v = dynamic_cast<IVrForm*>(a)) return v->EstModale();
  return a->Modal();
}

void TVrSkinForm::MemoriserAncre() {
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  // An offset of 0,0 counts as none, even when asked for, and is replaced by the mouse's point.
  // With the mouse at 500,300 on a screen at 192 pixels per inch the result is 564,300, since 32
  // design pixels become 64.
  if (!FADecalage || (FDecalage.X == 0 && FDecalage.Y == 0)) {
    // No place asked: the mouse's point, a cursor's width to its right, for the kinds that use it.
    FPositionSauvee = Position;
    if (systeme) {
      const TPoint souris = systeme->PositionSouris();
      FDecalage = {souris.X + MulDiv96(32, PPIDe(*this)), souris.Y};
    }
  } else {
    // A requested place wins over centring: the saved position no longer names a centred kind,
    // whatever Position says.
    FPositionSauvee = TPosition::poDesigned;
  }
  FAncre = FichePremierPlan(this);
  FFermetureForcee = false;
}

// Picks the monitor by the anchor, else by the main form; when neither is visible, or there is
// none, the form's own bounds decide.
TRect TVrSkinForm::ZonePlacement() const {
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  if (!systeme) return BoundsRect();
  const TForm* reference = Ancre();
  if (!reference) reference = Application().MainForm();
  // A hidden main form has no monitor of its own to lend.
  if (reference && reference != this && !reference->Visible()) reference = nullptr;
  return systeme->ZoneTravailPres(reference ? reference->BoundsRect() : BoundsRect());
}

bool TVrSkinForm::AppliquerDecalage(TPoint APoint) {
  // 0,0 means that no place is known: the window stays put and the caller gets false.
  if (APoint.X == 0 && APoint.Y == 0) return false;
  const TRect zone = ZonePlacement();
  // Keeps one axis inside the work area. With an area from 0 to 1920 and a width of 800, 1500
  // becomes 1120 because 2300 passes the end, and -50 becomes 0.
  auto placer = [](int AValeur, int ATaille, int ADebut, int AFin) {
    if (AValeur < ADebut) return ADebut;
    if (AValeur + ATaille > AFin) return AFin - ATaille;
    return AValeur;
  };
  SetBounds(placer(APoint.X, Width(), zone.Left, zone.Right), placer(APoint.Y, Height(), zone.Top, zone.Bottom), Width(),
            Height());
  return true;
}

void TVrSkinForm::Positionner() {
  TForm* ancre = Ancre();
  // With nothing to anchor to, the form is centred on the main form if that is visible, else in
  // the work area.
  if (!ancre) {
    CentrerSur(nullptr);
    return;
  }
  const bool centreSurAncre = FPositionSauvee == TPosition::poMainFormCenter || FPositionSauvee == TPosition::poOwnerFormCenter;
  if (FADecalage) {
    (void)AppliquerDecalage(FDecalage);
    return;
  }
  // Over a modal window the form is placed whether or not it is modal itself: centred when its
  // kind says so, at the mouse's point otherwise. With poScreenCenter it is not moved.
  if (AncreEstModale()) {
    if (centreSurAncre) CentrerSur(ancre);
    else if (FPositionSauvee != TPosition::poScreenCenter) (void)AppliquerDecalage(FDecalage);
    return;
  }
  // Over a window that is not modal, a modal one is centred on it when its kind says so, else it
  // goes to the mouse; a window that is not modal stays where its owner put it.
  if (!EstModale()) return;
  if (centreSurAncre || FPositionSauvee == TPosition::poScreenCenter)
    CentrerSur(ancre);
  else
    (void)AppliquerDecalage(FDecalage);
}

// Tries first to the left of R and below it, then to the right and above, each axis on its own.
// With an area starting at 0, R from 100 to 150 and a form 300 wide, the left side would start at
// -200, so the form goes to 150.
void TVrSkinForm::PositionnerPresDe(const TRect& R) {
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  if (!systeme) return;
  // The top left corner of R alone chooses the monitor, so an R that straddles two screens counts
  // for the one holding that corner.
  const TRect zone = systeme->ZoneTravailPres(RectTaille(R.Left, R.Top, 1, 1));
  // With room on neither side: the work area's edge on the side of the larger corner distance.
  const auto distance = [](int ADx, int ADy) { return std::hypot(static_cast<double>(ADx), static_cast<double>(ADy)); };
  const bool versLaFin = distance(zone.Right - R.Right, zone.Bottom - R.Bottom) > distance(R.Left - zone.Left, R.Top - zone.Top);
  int x = R.Left - Width();
  if (x < zone.Left) {
    x = R.Right;
    if (x + Width() > zone.Right) x = versLaFin ? zone.Right - Width() : zone.Left;
  }
  int y = R.Bottom;
  if (y + Height() > zone.Bottom) {
    y = R.Top - Height();
    if (y < zone.Top) y = versLaFin ? zone.Bottom - Height() : zone.Top;
  }
  // Going through SetDecalage lets this be called before the form is shown: the place is kept and
  // applied at the first showing.
  SetDecalage({x, y});
}

void TVrSkinForm::CentrerSurParent() {
  TForm* parent = FormeProprietaire ? FormeProprietaire : dynamic_cast<TForm*>(Owner());
  CentrerSur(parent && parent != this ? parent : nullptr);
}

// ---- frame and moving ----

void TVrSkinForm::AppliquerCadre() {
  if (!FenetreCreee() && !TSystemeFenetres::Courant()) return;
  const bool redim = BorderStyle == TFormBorderStyle::bsSizeable || BorderStyle == TFormBorderStyle::bsSizeToolWin;
  // Maximising is offered only with a resizeable border; FMaximiser alone has no effect.
  Fenetre().SetCadre(BorderStyle != TFormBorderStyle::bsNone, redim, redim && FMaximiser);
}

void TVrSkinForm::SetRedimensionnable(bool AValeur) {
  FRedimensionnable = AValeur;
  // A borderless form keeps bsNone; the wish is remembered in FRedimensionnable, and
  // SetSansBordure applies it when the border comes back.
  if (!FSansBordure) BorderStyle = AValeur ? TFormBorderStyle::bsSizeable : TFormBorderStyle::bsSingle;
  if (AValeur && !Parent()) {
    // The user cannot make a window smaller than 100 pixels square at 96 pixels per inch.
    TSizeConstraints c = Constraints();
    const int minimum = MulDiv96(100, PixelsPerInch);
    // A larger minimum set by someone else is kept. At 192 pixels per inch the floor is 200, and
    // it remains when resizing is turned off again.
    c.MinWidth = std::max(c.MinWidth, minimum);
    c.MinHeight = std::max(c.MinHeight, minimum);
    SetConstraints(c);
  }
  if (FenetreCreee()) AppliquerCadre();
}

void TVrSkinForm::SetMaximiser(bool AValeur) {
  FMaximiser = AValeur;
  SetRedimensionnable(FRedimensionnable);
}

void TVrSkinForm::SetMargesMinimales(bool AValeur) {
  FMargesMinimales = AValeur;
  Realign();
  Invalidate();
}

void TVrSkinForm::DeplacerALaSouris(TBoutonSouris ABouton) {
  if (ABouton != TBoutonSouris::mbLeft || Parent()) return;
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  if (!systeme || !FenetreCreee()) return;
  // Both captures are given up before the desktop takes over the move, since it needs the mouse
  // events that they would keep here.
  Application().SetCaptureControl(nullptr);
  Fenetre().CapturerSouris(false);
  Fenetre().DeplacerALaSouris(ABouton, systeme->PositionSouris());
}



void TVrSkinForm::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_AJUSTERMONITEUR: {
      TSystemeFenetres* systeme = TSystemeFenetres::Courant();
      // SetVisible posts this message on hiding as well, so a hidden form must ignore it.
      if (!Visible() || !systeme) return;
      const TRect zone = systeme->ZoneTravailPres(BoundsRect());
      int l = std::max(Left(), zone.Left), t = std::max(Top(), zone.Top);
      // The size is limited first: with a width no greater than the area's, pulling the right edge
      // in cannot push the left edge out.
      const int w = std::min(Width(), zone.Width()), h = std::min(Height(), zone.Height());
      if (l + w > zone.Right) l = zone.Right - w;
      if (t + h > zone.Bottom) t = zone.Bottom - h;
      if (l != Left() || t != Top() || w != Width() || h != Height()) SetBounds(l, t, w, h);
      return;
    }
    case WM_DPICHANGED:
      // The base class handles the new resolution first; the fit is posted so that it measures the
      // form after this message is done.
      TForm::WndProc(AMessage);
      // On a screen of another scale the window is fitted to its work area again.
      if (Visible() && !Parent()) PosterMessageDiffere();
      return;
    case WM_MESSAGEDIFFERE:
      // A vertical bar whose range no longer matches the client height is removed and its width
      // given back before the fit measures the form.
      if (FAscenseurVAjoute && VertScrollBar().Range() != ClientRect().Height()) MasquerAscenseurVertical();
      (void)AjusterPositionEtTaille();
      return;
    case WM_HSCROLL:
    case WM_VSCROLL:
      (void)TraiterDefilement(AMessage);
      return;
    case CM_DIALOGKEY:
      TForm::WndProc(AMessage);
      // Escape that no control kept for itself nor took (a cancel button) closes a top-level
      // form, whichever of its controls has the keyboard.
      if (!AMessage.Result && static_cast<uint16_t>(AMessage.WParam) == VK_ESCAPE && !Parent()) {
        AMessage.Result = 1;
        Close();
      }
      return;
    default:
      TForm::WndProc(AMessage);
  }
}

void TVrSkinForm::Release() {
  // Posting lets a handler of this very form call Release and still return to a live object.
  // Without an application nothing is posted.
  if (TApplication* a = ApplicationSiCreee()) a->PostMessage(this, CM_RELEASE);
}

void TVrSkinForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Compared before the base call overwrites the size; a plain move does not restart FPostResize.
  const bool taille = AWidth != Width() || AHeight != Height();
  TForm::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (taille && TSystemeFenetres::Courant()) FPostResize.Relancer();
}

void TVrSkinForm::DoPostResize() {
  if (OnPostResize) OnPostResize(this);
  // The caption is aligned within the client area, so a new size moves it and the whole form has
  // to be repainted.
  if (!FShowCaption.empty()) Invalidate();
}

void TVrSkinForm::SetShowCaption(const std::string& ATexte) {
  FShowCaption = ATexte;
  Invalidate();
}

void TVrSkinForm::SetShowCaptionFormat(TypePCaptionFormat AFormat) {
  FShowCaptionFormat = AFormat;
  Invalidate();
}

void TVrSkinForm::SetShowCaptionHAlign(TAlignment AAlignement) {
  FShowCaptionHAlign = AAlignement;
  Invalidate();
}

void TVrSkinForm::SetShowCaptionVAlign(TVerticalAlignment AAlignement) {
  FShowCaptionVAlign = AAlignement;
  Invalidate();
}

void TVrSkinForm::SetParent(TWinControl* AParent) {
  // Applies on first being embedded only; moving from one parent to another changes neither frame
  // nor bounds here.
  if (AParent && !Parent()) {
    LargeurBordure = 0;
    Position = TPosition::poDesigned;
    BorderStyle = TFormBorderStyle::bsNone;
    // Embedded, it takes the size its parent gives it.
    TSizeConstraints c = Constraints();
    // SetRedimensionnable may have left a minimum of 100 design pixels, which would stop a smaller
    // parent from fitting the form into its space.
    c.MinWidth = c.MinHeight = 0;
    SetConstraints(c);
    SetBounds(0, 0, Width(), Height());
  }
  TForm::SetParent(AParent);
}

void TVrSkinForm::SetSansBordure(bool AValeur) {
  FSansBordure = AValeur;
  if (AValeur) {
    BorderStyle = TFormBorderStyle::bsNone;
    if (FenetreCreee()) AppliquerCadre();
  } else {
    // Chooses the border style again from the remembered wish and updates the frame if the window
    // exists.
    SetRedimensionnable(FRedimensionnable);
  }
  Invalidate();
}

void TVrSkinForm::CentrerSur(TForm* AForme) {
  if (Parent()) return;
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  if (!AForme) AForme = Application().MainForm();
  // A hidden form cannot serve as a reference. The work area is used instead, and that place is
  // applied without being recorded as a requested offset.
  if (!AForme || !AForme->Visible() || !systeme) {
    if (!systeme) return;
    const TRect zone = systeme->ZoneTravailPres(BoundsRect());
    (void)AppliquerDecalage({zone.Left + (zone.Width() - Width()) / 2, zone.Top + (zone.Height() - Height()) / 2});
    return;
  }
  // Centring a form on itself keeps its present place but records it as requested, so a later
  // first placing does not send it to the mouse.
  if (AForme == this) {
    SetDecalage({Left(), Top()});
    return;
  }
  const TRect r = AForme->BoundsRect();
  // Over a form 800 wide starting at 100, one 400 wide starts at 300.
  SetDecalage({r.Left + (r.Width() - Width()) / 2, r.Top + (r.Height() - Height()) / 2});
  // Before the first placing SetDecalage has only stored the offset, so the bounds are set here
  // directly; Positionner applies it again, limited to the work area.
  if (!FPositionnee) SetBounds(FDecalage.X, FDecalage.Y, Width(), Height());
}

void TVrSkinForm::EffacerFond(TCanvas& ACanvas) {
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = ThemeCourant().Couleur("forme.fond");
  ACanvas.FillRect(ClientRect());
}

void TVrSkinForm::Paint() {
  TCanvas& c = Canvas();
  if (FMargesMinimales && FSansBordure) {
    c.Pen.Color = ThemeCourant().Couleur("lien.texte");
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = ThemeCourant().Couleur("forme.fond");
    c.Rectangle(Rect(0, 0, Width() - 2, Height() - 2));
  }
  // Emptied first, so that no rectangle of an earlier caption survives once the text is gone.
  FRectCaption = {};
  if (!FShowCaption.empty()) {
    c.Font = Font();
    if (FShowCaptionFormat == pcfCustomized) c.Font.Color = ThemeCourant().Couleur("forme.texte");
    TRect z = ClientRect();
    if (FMargesMinimales) z.Inflate(-2, -2);
    DessinerFondControle(c, ThemeCourant().Couleur("forme.fond"), z, FShowCaption, FShowCaptionHAlign, FShowCaptionVAlign,
                         FShowCaptionFormat, FRectCaption);
  }
  // The border comes last, over the caption's background, and only for forms that have no frame
  // from the desktop.
  if (!FSansBordure || LargeurBordure <= 0) return;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurBordure != clNone ? CouleurBordure : ThemeCourant().Couleur("forme.bordure");
  const TRect r = ClientRect();
  const int b = LargeurBordureEcran();
  c.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + b));
  c.FillRect(Rect(r.Left, r.Bottom - b, r.Right, r.Bottom));
  c.FillRect(Rect(r.Left, r.Top, r.Left + b, r.Bottom));
  c.FillRect(Rect(r.Right - b, r.Top, r.Right, r.Bottom));
}

int TVrSkinForm::LargeurBordureEcran() const { return MulDiv96(LargeurBordure, PixelsPerInch); }

// Needs a running window system, which AjusterPositionEtTaille checks before calling.
TRect TVrSkinForm::ZoneTravailReference() const {
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  // The monitor of the window this one belongs to, else of the foreground one, else its own.
  TForm* reference = FormeProprietaire ? FormeProprietaire : dynamic_cast<TForm*>(Owner());
  if (!reference || reference == this || !reference->Visible()) reference = FichePremierPlan();
  if (!reference || reference == this || !reference->Visible()) return systeme->ZoneTravailPres(BoundsRect());
  return systeme->ZoneTravailPres(reference->BoundsRect());
}

void TVrSkinForm::SetIdentifiantAide(const std::string& AIdentifiant, TVrBoutonTitre* ABoutonAide) {
  // The identifier is kept even without a button, since AideDemandee reads it whoever calls.
  FIdentifiantAide = AIdentifiant;
  if (!ABoutonAide) return;
  ABoutonAide->OnClick = [this](TControl* ASender) { AideDemandee(ASender); };
  const TypeInfoChar aide = TypeInfoChar::CreateBasic(0xF128, clNone, efsNormal, rNormal);
  ABoutonAide->SetImages(aide, aide);
}

void TVrSkinForm::AideDemandee(TControl* ASender) {
  IPtr<IMonsieurFiche> aide = AideFiches();
  // The help topic comes first; with no identifier or no help service the request goes to the
  // event.
  if (!FIdentifiantAide.empty() && aide) {
    aide->AfficherAide(FIdentifiantAide);
    return;
  }
  if (OnBoutonAideTitreClick) OnBoutonAideTitreClick(ASender);
}

TForm* FichePremierPlan() { return FichePremierPlan(nullptr); }

// ---- scroll bars ----

void TVrSkinForm::AutoriserAscenseurs(bool& AAutoriser) {
  // A maximised window gets no bars; otherwise the caller's value is left as it came.
  if (FenetreCreee() && Fenetre().Etat() == TFenetreSysteme::TEtatFenetre::efMaximise) AAutoriser = false;
}

void TVrSkinForm::AdapterBordureAuStyle() {
  // Under the theme the style does not draw the bars: the form scrolls with the wheel itself.
  FDefilementMolette = true;
  // A factory already installed is kept. AjusterPositionEtTaille calls this before setting a
  // range, so the themed bars are in place by then.
  if (!FDefilement.FabriqueBarre)
    FDefilement.FabriqueBarre = [](TWinControl* AHote) -> TScrollBar* { return new TVrScrollBar(AHote); };
}

void TVrSkinForm::AjusterAscenseurs() {
  if (FDefilement.AjusterAscenseurs()) Realign();
}

void TVrSkinForm::MasquerAscenseurHorizontal() {
  // Undoes the growth that made room for the bar, by one bar thickness; without this test a second
  // call would shrink the form again.
  if (!FAscenseurHAjoute) return;
  FAscenseurHAjoute = false;
  const int e = FDefilement.Epaisseur();
  HorzScrollBar().SetPosition(0);
  HorzScrollBar().SetRange(0);
  SetBounds(Left(), Top(), Width(), std::max(0, Height() - e));
  Realign();
}

void TVrSkinForm::MasquerAscenseurVertical() {
  // Same rule on the width: a form widened from 800 to 817 for a bar 17 thick goes back to 800.
  if (!FAscenseurVAjoute) return;
  FAscenseurVAjoute = false;
  const int e = FDefilement.Epaisseur();
  VertScrollBar().SetPosition(0);
  VertScrollBar().SetRange(0);
  SetBounds(Left(), Top(), std::max(0, Width() - e), Height());
  Realign();
}

void TVrSkinForm::AlignControls(TRect& ARect) {
  FDefilement.UseWheelForScrolling = false;
  // The scrolling helper works on the rectangle before the margins are taken off and the controls
  // aligned, and finishes once they have their places.
  FDefilement.AvantAlignement(ARect);
  if (FMargesMinimales) ARect.Inflate(-2, -2);
  TForm::AlignControls(ARect);
  FDefilement.ApresAlignement();
}

bool TVrSkinForm::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  if (TForm::DoMouseWheel(AShift, ADelta, AMousePos)) return true;
  // The flag is set only by AdapterBordureAuStyle, so a form that never needed bars leaves the
  // wheel to others.
  if (!FDefilementMolette || !VertScrollBar().IsScrollBarVisible()) return false;
  // Turning the wheel down gives a negative delta and raises the position. Each call moves one
  // step, whatever the size of the delta.
  VertScrollBar().SetPosition(VertScrollBar().Position() + (ADelta < 0 ? KCranMolette : -KCranMolette));
  return true;
}

bool TVrSkinForm::TraiterDefilement(TMessage& M) {
  const TEvenementDefilement& e = M.Msg == WM_HSCROLL ? OnDefilementHorizontal : OnDefilementVertical;
  if (e) {
    int position = static_cast<int>(M.LParam);
    e(this, static_cast<uint8_t>(M.WParam), position);
    // The handler may change the position; it is written back so that the scrolling below uses the
    // changed value.
    M.LParam = position;
  }
  return FDefilement.TraiterMessage(M);
}

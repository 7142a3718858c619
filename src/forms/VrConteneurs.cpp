/*
 * Paints the page control, the scroll box and the tool bar as flat filled rectangles, asking the
 * theme for its colours at each paint, while the tool bar adds a colour set chosen once in its
 * constructor. The scroll box's messages go through its WndProc, which lets the owner correct a
 * scroll position before the base class acts on it and passes size and visibility changes to the
 * deferred resize notice. The tool bar's setters change the first button of an action, lay the bar
 * out again only if that button differed, then change the action.
 */
#include "forms/VrConteneurs.h"

#include <algorithm>

#include "core/SingletonDictionnaireExtensions.h"
#include "forms/GestionSkin.h"
#include "forms/Theme.h"
#include "forms/VrStdCtrls.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"

namespace {
constexpr int KPasMolette = 120;

// Leaves the canvas with a solid brush in this colour, so the painters below set the brush to
// bsClear before they draw text over a fill.
void Remplir(TCanvas& C, const TRect& R, TColor ACouleur) {
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = ACouleur;
  C.FillRect(R);
}
}  // namespace

// ---- page control ----

void TVrTabSheet::EffacerFond(TCanvas& C) { Remplir(C, ClientRect(), ThemeCourant().Couleur("onglet.actif.fond")); }

TVrPageControl::TVrPageControl(TComponent* AOwner) : TPageControl(AOwner) {
  InitialiserPoliceParDefaut(&Font());
  // Laid out at 96 like every control on no form yet: its form scales it with the rest.
  SetTabHeight(KHauteurOnglets);
}

// The new height is the present one times AM / AD, cut to a whole pixel: 20 going from 96 to 144
// becomes 30. The product is taken in 64 bits so that it cannot overflow, and an AD of 0 leaves
// the tab height alone.
void TVrPageControl::ScaleBy(int AM, int AD) {
  TPageControl::ScaleBy(AM, AD);
  // From the height it has (it was taken from 96 each time: half its height on going back from 192 to 96).
  if (AD) SetTabHeight(static_cast<int>(static_cast<int64_t>(TabHeight()) * AM / AD));
}

void TVrPageControl::EffacerFond(TCanvas& C) { Remplir(C, ClientRect(), ThemeCourant().Couleur("forme.fond")); }

void TVrPageControl::PeindreCadre(TCanvas& C, const TRect& D) {
  // The border is what remains visible of a rectangle one pixel larger on each side once the
  // display area is filled over it.
  Remplir(C, Rect(D.Left - 1, D.Top - 1, D.Right + 1, D.Bottom + 1), ThemeCourant().Couleur("onglet.bordure"));
  Remplir(C, D, ThemeCourant().Couleur("onglet.actif.fond"));
}

void TVrPageControl::PeindreOnglet(TCanvas& C, int AIndex, const TRect& R, bool AActif, bool ASurvol) {
  const TTheme& t = ThemeCourant();
  const char* etat = AActif ? "actif" : ASurvol ? "survol" : "normal";
  // The active tab opens onto its page: no line under it.
  const TRect r = AActif ? Rect(R.Left, R.Top, R.Right, R.Bottom + 1) : R;
  Remplir(C, r, t.Couleur("onglet.bordure"));
  // With R from 0 to 20, an active tab is filled over rows 1 to 20, across the frame's line, while
  // another is filled over rows 1 to 18 and keeps row 19 as its lower border.
  Remplir(C, Rect(r.Left + 1, r.Top + 1, r.Right - 1, AActif ? r.Bottom : r.Bottom - 1), t.Couleur("onglet", etat, "fond"));
  if (AActif) Remplir(C, Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Top + 3), t.Couleur("onglet.actif.trait"));
  C.Font = Font();
  C.Font.Color = Enabled() ? t.Couleur("onglet", "normal", "texte") : t.Couleur("onglet", "desactive", "texte");
  if (AActif) C.Font.Style = C.Font.Style | fsBold;
  C.Brush.Style = TBrushStyle::bsClear;
  // The caption is centred in R, not in the rectangle lengthened for the active tab, so it does
  // not shift when the tab is chosen.
  TRect texte = R;
  C.DrawText(Pages(AIndex)->Caption(), texte, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- scroll box ----

TVrScrollBox::TVrScrollBox(TComponent* AOwner) : TScrollBox(AOwner) {
  InitialiserPoliceParDefaut(&Font());
  BorderStyle = TFormBorderStyle::bsNone;
  Defilement().FabriqueBarre = [](TWinControl* AHote) -> TScrollBar* { return new TVrScrollBar(AHote); };
  Defilement().UseWheelForScrolling = true;
  HorzScrollBar().Margin = 0;
  VertScrollBar().Margin = 0;
}

TVrScrollBox::~TVrScrollBox() = default;

void TVrScrollBox::EffacerFond(TCanvas& C) { Remplir(C, ClientRect(), ThemeCourant().Couleur("forme.fond")); }

bool TVrScrollBox::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  // Calls TCustomControl's version directly, past TScrollBox's, so that the class library's own
  // scrolling does not take the notch before the fixed step below.
  if (TCustomControl::DoMouseWheel(AShift, ADelta, AMousePos)) return true;
  if (MoletteDefilement && VertScrollBar().IsScrollBarVisible()) {
    // A negative delta raises the position. Two notches move 240 pixels; less than one notch
    // divides to 0, which max lifts to 1, so it still moves 120.
    VertScrollBar().SetPosition(VertScrollBar().Position() + (ADelta < 0 ? KPasMolette : -KPasMolette) * std::max(1, std::abs(ADelta) / KCranMolette));
    return true;
  }
  return TScrollBox::DoMouseWheel(AShift, ADelta, AMousePos);
}

void TVrScrollBox::DoPostResize() {
  if (OnPostResize) OnPostResize(this);
}

void TVrScrollBox::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const TScrollEvent& e = M.Msg == WM_HSCROLL ? OnHScroll : OnVScroll;
      if (e) {
        // LParam carries the position both ways: the handler gets a copy it may change, and the
        // result is written back before the base class handles the message at the end of the
        // method.
        int position = static_cast<int>(M.LParam);
        e(this, static_cast<TScrollCode>(M.WParam), position);
        M.LParam = position;
      }
      break;
    }
    case WM_SIZE:
      TScrollBox::WndProc(M);
      FPostResize.Relancer();
      return;
    case CM_VISIBLECHANGED:
      TScrollBox::WndProc(M);
      // A non-zero WParam means the control is being shown; hiding it does not reach the deferred
      // notice.
      if (M.WParam) FPostResize.SurVisible();
      return;
    default:
      break;
  }
  TScrollBox::WndProc(M);
}

// ---- tool bar ----

TVrToolBar::TVrToolBar(TComponent* AOwner) : TToolBar(AOwner) {
  InitialiserPoliceParDefaut(&Font());
  IPtr<IGestionSkin> skin;
  // The registered skin comes first, then the first predefined set; if there is neither,
  // JeuCouleurs keeps its default value.
  if (TSingletonDictionnaireExtensions::TryGet(skin) && skin)
    JeuCouleurs = skin->JeuCouleurSkin(1);
  else if (const auto jeux = JeuxCouleursPredefinis(); !jeux.empty())
    JeuCouleurs = jeux.front();
}

TColor TVrToolBar::FondEffectif() const { return CouleurFond == clNone ? ThemeCourant().Couleur("forme.fond") : CouleurFond; }
TColor TVrToolBar::TexteEffectif() const { return CouleurTexte == clNone ? ThemeCourant().Couleur("forme.texte") : CouleurTexte; }

void TVrToolBar::EffacerFond(TCanvas& C) { Remplir(C, ClientRect(), FondEffectif()); }

// A null AAction would match a button that has no action, so both setters test the action before
// calling this.
TToolButton* TVrToolBar::BoutonDe(TCustomAction* AAction) const {
  for (int i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->Action() == AAction) return Buttons(i);
  return nullptr;
}

void TVrToolBar::Reagencer() {
  // Turning the automatic size off and on lays the buttons out again.
  if (AutoSize()) {
    SetAutoSize(false);
    SetAutoSize(true);
  } else {
    Reorganiser();
  }
}

void TVrToolBar::SetBoutonActionLibelle(TCustomAction* AAction, const std::string& ALibelle) {
  // The button is compared before the action is changed: had the action already passed its caption
  // on to the button, no difference would be found and the layout would be skipped.
  if (TToolButton* b = AAction ? BoutonDe(AAction) : nullptr; b && b->Caption() != ALibelle) {
    b->SetCaption(ALibelle);
    Reagencer();
  }
  if (AAction) AAction->SetCaption(ALibelle);
}

void TVrToolBar::SetBoutonActionVisible(TCustomAction* AAction, bool AVisible) {
  if (TToolButton* b = AAction ? BoutonDe(AAction) : nullptr; b && b->Visible() != AVisible) {
    b->SetVisible(AVisible);
    Reagencer();
  }
  if (AAction) AAction->SetVisible(AVisible);
}

void TVrToolBar::PeindreBouton(TCanvas& C, TToolButton* B, const TRect& R, TCustomDrawState S) {
  TColor texte, fond;
  // The order decides when several states are set: a button both pressed and hot takes the pressed
  // colours.
  if (S & cdsSelected) {
    texte = JeuCouleurs.CouleurClaire;
    fond = JeuCouleurs.CouleurFoncee;
  } else if (S & cdsHot) {
    texte = TexteEffectif();
    fond = JeuCouleurs.CouleurFoncee;
  } else {
    texte = (S & cdsDisabled) ? JeuCouleurs.CouleurMoyen : TexteEffectif();
    fond = FondEffectif();
  }
  // The whole height of the tool bar.
  const TRect r = Rect(R.Left, 0, R.Right, std::max(R.Bottom, Height() - B->Top()));
  // For a bar 30 high, a button at 4 and an R.Bottom of 22, r ends at max(22, 26) = 26, the bar's
  // lower edge counted from the button's top.
  Remplir(C, r, fond);
  C.Font = Font();
  C.Font.Color = texte;
  C.Brush.Style = TBrushStyle::bsClear;
  TRect t = r;
  C.DrawText(B->Caption(), t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

/*
 * Draws a title bar and places its children lazily. Setters store their value and call Invalider,
 * which only marks the layout as stale. Paint then runs Disposer when that mark is set or when
 * ADeplacer finds a child that moved, appeared or vanished since the last layout. Disposer works
 * inward from both edges and leaves the title's place in FRectTitre, which Paint uses to draw the
 * text and WndProc to decide on the hint. A click on a standard button first flips the button's
 * own state, then goes through ClicBouton to the caller's event.
 */
#include "forms/VrPanelTitre.h"

#include <algorithm>
#include <cassert>

#include "forms/MonsieurFiche.h"
#include "forms/Theme.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/VrDrawHTML.h"
#include "html/VrHTMLUtils.h"
#include "platform/ui/Formes.h"
#include "platform/canvas/CanvasCairo.h"

namespace {

// One standard button. GlypheBas shows while the button is down, a null Hint gives an empty hint,
// and GroupePropre makes the button a toggle, because SetBoutonVisible then gives it a group index
// other than 0.
struct TBoutonStandard {
  TypeCodeChar Glyphe;
  TypeCodeChar GlypheBas;
  const TResourceString* Hint;
  bool GroupePropre;
};

// Numbers 1 to 9.
constexpr TBoutonStandard KBoutons[9] = {
    {0xE9D0, 0xE9D0, nullptr, true},
    {0xE9DA, 0xE9DA, &VrPanelTitre_RS_Photo, true},
    {0xF2BC, 0xF2BC, &VrPanelTitre_RS_FicheContact, true},
    {0xF040, 0xF040, nullptr, true},
    {0xF128, 0xF128, &VrPanelTitre_RS_Aide, false},
    {0xF08D, 0xF08D, nullptr, true},
    {0xF2D0, 0xF2D2, nullptr, true},
    {0xF013, 0xF013, &VrPanelTitre_RS_ParametresAffichage, false},
    {0xE98A, 0xE98A, nullptr, false},
};

bool EstSeparateur(const TControl* C) { return dynamic_cast<const TTitleSep*>(C) != nullptr; }

// A title button whose LargeurFixe was cleared by the caller is not counted here, so it shrinks
// like an ordinary control.
bool EstBoutonGlyphe(const TControl* C) {
  auto* b = dynamic_cast<const TVrBoutonTitre*>(C);
  return b && b->LargeurFixe;
}

}  // namespace

// ---- glyph buttons, separators, icon ----

TVrBoutonTitre::TVrBoutonTitre(TComponent* AOwner) : TCustomControl(AOwner) {
  TabStop = false;
  ShowHint = true;
  SetBounds(0, 0, 22, 22);
}

void TVrBoutonTitre::SetImages(const TypeInfoChar& ANormal, const TypeInfoChar& ABas) {
  FNormal = ANormal;
  FBas = ABas;
  Invalidate();
}

// Changes the look only and never raises a click, so code can set the state without calling the
// button's handler.
void TVrBoutonTitre::SetDown(bool ADown) {
  if (FDown == ADown) return;
  FDown = ADown;
  Invalidate();
}

// The state flips before the inherited Click, so a handler that reads Down() gets the new value;
// the expand button depends on this. With GroupIndex 0 nothing toggles, and without AllowAllUp a
// button that is down stays down.
void TVrBoutonTitre::Click() {
  if (GroupIndex != 0 && (AllowAllUp || !FDown)) SetDown(!FDown);
  TCustomControl::Click();
}

void TVrBoutonTitre::MouseEnter() {
  FSurvol = true;
  Invalidate();
  TCustomControl::MouseEnter();
}

void TVrBoutonTitre::MouseLeave() {
  FSurvol = false;
  Invalidate();
  TCustomControl::MouseLeave();
}

void TVrBoutonTitre::EffacerFond(TCanvas& ACanvas) {
  // The band's colour shows through.
  auto* panel = dynamic_cast<TVrCustomPanelTitre*>(Parent());
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = panel ? panel->CouleurFond() : CouleurFondForme();
  ACanvas.FillRect(ClientRect());
}

void TVrBoutonTitre::Paint() {
  // The down background wins over the hover one; a button that is neither keeps the background
  // from EffacerFond.
  TCanvas& c = Canvas();
  // A disabled button keeps no hover look, also when it was disabled under the pointer.
  if ((FSurvol && Enabled()) || FDown) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = FDown ? CouleurGrilleSeparateur() : CouleurFondSaisie(false);
    c.FillRect(ClientRect());
  }
  TypeInfoChar g = FDown ? FBas : FNormal;
  // The colour given to SetImages is replaced at each painting, so a change of theme or of the
  // enabled state shows at the next repaint.
  g.FontColor = Enabled() ? CouleurTexteParDefaut(true) : CouleurGrisee(ThemeSombreActif());
  DessinerSarpFont(c, ClientRect(), g, taCenter, taVerticalCenter);
}

void TTitleSep::Paint() {
  Canvas().Brush.Style = TBrushStyle::bsSolid;
  Canvas().Brush.Color = CouleursNeutres[5];
  Canvas().FillRect(ClientRect());
}

void TVrIconeTitre::Paint() {
  TypeInfoChar g = Glyphe;
  // With clNone the glyph keeps its own colour. Inside the title panel, Paint of the panel sets
  // Couleur to the title's text colour beforehand.
  if (Couleur != clNone) g.FontColor = Couleur;
  DessinerSarpFont(Canvas(), ClientRect(), g, taCenter, taVerticalCenter);
}

// ---- the panel ----

TVrCustomPanelTitre::TVrCustomPanelTitre(TComponent* AOwner) : TVrSkinPanel(AOwner) {
  TFont f = Font();
  InitialiserPoliceControle(&f, CouleurTexteParDefaut(true));
  SetFont(f);
  ShowHint = true;
  FEspacement = MulDiv96(5, PPIDe(*this));
  // A virtual call made in a constructor runs this class's version, so an override of
  // SetNiveauTitre in a derived class is not reached from here.
  SetNiveauTitre(TypeTitre::TT_Principal);
}

TVrCustomPanelTitre::~TVrCustomPanelTitre() {
  // Zone controls can outlive the panel, so their link back to it is cut here. Separators were not
  // registered by AjouterControle and have nothing to undo.
  for (auto& zone : FZones)
    for (TCtrlRef& r : zone)
      if (!r.Separateur) r.Controle->RemoveFreeNotification(this);
  if (FExpandControl) FExpandControl->RemoveFreeNotification(this);
}

void TVrCustomPanelTitre::Notification(TComponent* AComponent, TOperation AOperation) {
  TVrSkinPanel::Notification(AComponent, AOperation);
  if (AOperation != TOperation::opRemove) return;
  // A control freed elsewhere is dropped from each place that may hold its pointer, otherwise the
  // next Disposer would use a dead object.
  for (auto& zone : FZones)
    std::erase_if(zone, [&](const TCtrlRef& r) { return r.Controle == AComponent; });
  if (AComponent == FExpandControl) FExpandControl = nullptr;
  if (AComponent == FControleGauche) FControleGauche = nullptr;
  if (AComponent == FBoutonExpand) FBoutonExpand = nullptr;
  for (auto*& b : FBoutons)
    if (b == AComponent) b = nullptr;
  Invalider();
}

void TVrCustomPanelTitre::Invalider() {
  FDispositionNecessaire = true;
  // Before the first layout, or while hidden or without a parent, no repaint is requested; the
  // mark stays set until a painting comes.
  if (Visible() && Parent() && FDisposeUneFois) Invalidate();
}

TColor TVrCustomPanelTitre::CouleurFond() const {
  // A colour of the panel's own goes before the level's. The secondary and application command
  // levels fall to the default case and blend with the form.
  if (CouleurPanneau != clNone) return CouleurPanneau;
  const bool sombre = ThemeSombreActif();
  switch (FNiveauTitre) {
    case TypeTitre::TT_Principal:
      return sombre ? CouleursNeutres[8] : CouleursNeutres[4];
    case TypeTitre::TT_SecondaireSkin:
      if (TVrSkinData* d = const_cast<TVrCustomPanelTitre*>(this)->GetVrSkinData()) return d->JeuCouleur.CouleurFoncee;
      return 0x00D7FF;
    case TypeTitre::TT_PiedDePage:
      return sombre ? TColor(0x808080) : CouleursNeutres[3];
    default:
      return CouleurFondForme();
  }
}

TColor TVrCustomPanelTitre::CouleurTexte() const {
  if (FCouleurTexteTitre != clNone) return FCouleurTexteTitre;
  // A band of a message kind's colour takes the theme's title text.
  if (CouleurPanneau != clNone) return ThemeCourant().Couleur("titre.texte");
  return CouleurTexteParDefaut(true);
}

// Sets the height again from the level, so a height of the caller's own must be given with
// SetHauteurTitre after this call. Only the bold bit of the style changes: removed for a footer,
// added for the other levels. At 144 dots per inch the main level's 26 becomes 39.
void TVrCustomPanelTitre::SetNiveauTitre(TypeTitre ANiveau) {
  FNiveauTitre = ANiveau;
  FStyleTitre = ANiveau == TypeTitre::TT_PiedDePage ? (FStyleTitre & ~fsBold) : (FStyleTitre | fsBold);
  // At the window's resolution (96 until it is on one; the window scales it with itself).
  FHauteur = MulDiv96(ANiveau == TypeTitre::TT_Principal ? 26 : 22, PPIDe(*this));
  AppliquerNiveau();
}

// Takes pixels at the current resolution; ScaleBy scales the value later along with the rest.
void TVrCustomPanelTitre::SetHauteurTitre(int AHauteur) {
  FHauteur = AHauteur;
  AppliquerNiveau();
}

// Calls the inherited SetBounds directly, so that FHauteur also applies at the application command
// level, where this class's SetBounds would keep the height it is given.
void TVrCustomPanelTitre::AppliquerNiveau() {
  TVrSkinPanel::SetBounds(Left(), Top(), Width(), FHauteur);
  Invalider();
}

void TVrCustomPanelTitre::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The level decides the height.
  if (FNiveauTitre != TypeTitre::TT_CommandesApplication) AHeight = FHauteur;
  // Compared before the inherited call, which changes Width() and Height(). A plain move needs no
  // new layout.
  const bool taille = AWidth != Width() || AHeight != Height();
  TVrSkinPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (taille) Invalider();
}

void TVrCustomPanelTitre::ScaleBy(int AM, int AD) {
  TVrSkinPanel::ScaleBy(AM, AD);
  // Multiplies before dividing and drops the fraction: from 96 to 120, a spacing of 5 becomes 6
  // and a height of 26 becomes 32. The gaps stored with zone controls are left alone, because
  // Disposer converts them from 96 at each layout.
  FEspacement = FEspacement * AM / AD;
  FHauteur = FHauteur * AM / AD;
  AppliquerNiveau();
}

void TVrCustomPanelTitre::SetTitre(const std::string& ATitre) {
  SetCaption(ATitre);
  Invalider();
}

void TVrCustomPanelTitre::SetOptionTitre(TFontStyles AStyle) {
  // The bold weight is written into the HTML around the title, so the document has to be built
  // again.
  FDocumentTitreAJour = false;
  FStyleTitre = AStyle;
  Invalider();
}

void TVrCustomPanelTitre::SetCouleurTexteTitre(TColor AColor) {
  FCouleurTexteTitre = AColor;
  Invalider();
}

void TVrCustomPanelTitre::SetIcone(const TypeInfoChar& AGlyphe) {
  // An existing icon is reused; a left control of another type is deleted and replaced. The icon
  // is a square of the panel's height, and its final position comes from Disposer.
  auto* icone = dynamic_cast<TVrIconeTitre*>(FControleGauche);
  if (!icone) {
    delete FControleGauche;
    icone = new TVrIconeTitre(this);
    icone->SetParent(this);
    FControleGauche = icone;
  }
  icone->SetBounds(icone->Left(), 0, Height(), Height());
  icone->Glyphe = AGlyphe;
  icone->Invalidate();
  Invalider();
}

void TVrCustomPanelTitre::SetIdentifiantAide(const std::string& AIdentifiant) {
  const bool avant = !FIdentifiantAide.empty();
  FIdentifiantAide = AIdentifiant;
  // When both the old and the new identifier are empty, the help button is left as it is, so one
  // that the caller showed with SetBoutonVisible stays.
  if (avant || !AIdentifiant.empty()) MettreAJourBoutonAide();
  Invalider();
}

void TVrCustomPanelTitre::MettreAJourBoutonAide() {
  IPtr<IMonsieurFiche> aide = AideFiches();
  const bool visible = !FIdentifiantAide.empty() && aide;
  SetBoutonVisible(Aide, visible);
  if (visible) SetTexteBouton(Aide, aide->TexteAide(FIdentifiantAide));
}

TVrBoutonTitre* TVrCustomPanelTitre::Bouton(int ANumero) const {
  assert(ANumero >= 1 && ANumero <= 9);
  return FBoutons[ANumero - 1];
}

// Showing creates the button and hiding deletes it, so a pointer obtained from Bouton is valid
// only until the button is hidden, and a hint set by the caller is lost with it.
void TVrCustomPanelTitre::SetBoutonVisible(int ANumero, bool AVisible) {
  assert(ANumero >= 1 && ANumero <= 9);
  TVrBoutonTitre*& b = FBoutons[ANumero - 1];
  if (AVisible == (b != nullptr)) return;
  if (!AVisible) {
    delete b;
    b = nullptr;
  } else {
    const TBoutonStandard& s = KBoutons[ANumero - 1];
    b = new TVrBoutonTitre(this);
    b->SetParent(this);
    b->AllowAllUp = true;
    // Any index other than 0 makes the button toggle. SetDown touches no other button, so the
    // toggles are independent of one another.
    b->GroupIndex = s.GroupePropre ? ANumero : 0;
    b->Hint = s.Hint ? LoadResString(*s.Hint) : std::string();
    b->SetImages(TypeInfoChar::CreateBasic(s.Glyphe, CouleurTexteParDefaut(true), efsNormal, rNormal),
                 TypeInfoChar::CreateBasic(s.GlypheBas, CouleurTexteParDefaut(true), efsNormal, rNormal));
    // This button is down exactly when FAfficherCoursSelection is false. A click flips the button,
    // then ClicBouton flips the flag, so the two stay opposite; a button created again must start
    // from the flag.
    if (ANumero == BasculeCours) b->SetDown(!FAfficherCoursSelection);
    b->OnClick = [this, ANumero](TControl*) { ClicBouton(ANumero); };
  }
  Invalider();
}

void TVrCustomPanelTitre::SetTexteBouton(int ANumero, const std::string& AHint) {
  // The text is dropped when the button is hidden, so show the button first.
  if (TVrBoutonTitre* b = Bouton(ANumero)) b->Hint = AHint;
  Invalider();
}

// Runs after the button has toggled. An event without a handler is skipped.
void TVrCustomPanelTitre::ClicBouton(int ANumero) {
  auto appeler = [this](const TEvenementControle& E) {
    if (E) E(this);
  };
  switch (ANumero) {
    case BasculeCours:
      FAfficherCoursSelection = !FAfficherCoursSelection;
      appeler(OnBasculeCoursClick);
      break;
    case Photo: appeler(OnPhotoClick); break;
    case Contact: appeler(OnContactClick); break;
    case Assistant: appeler(OnAssistantClick); break;
    // The help page of the identifier when the help of the windows answers, else the caller.
    case Aide:
      if (IPtr<IMonsieurFiche> aide = AideFiches(); aide && !FIdentifiantAide.empty()) aide->AfficherAide(FIdentifiantAide);
      else appeler(OnAideClick);
      break;
    case Punaise: appeler(OnPunaiseClick); break;
    case PleinEcran: appeler(OnPleinEcranClick); break;
    case Configuration: appeler(OnConfigurationClick); break;
    case Quitter: appeler(OnQuitterClick); break;
    default: break;
  }
}

int TVrCustomPanelTitre::AjouterControle(TControl* AControle, int AZone, int AEspacement) {
  assert(AZone >= 0 && AZone <= 2);
  // Also answers -1 for a null control. The test must come before SetParent, because
  // ContientControle counts any title button whose parent is this panel.
  if (!AControle || ContientControle(AControle)) return -1;
  AControle->SetAlign(TAlign::alNone);
  AControle->SetAnchors(akLeft | akTop);
  TFont f = Font();
  // The control takes the panel's font but keeps its own text colour.
  f.Color = AControle->Font().Color;
  AControle->SetFont(f);
  AControle->SetParent(this);
  const bool separateur = EstSeparateur(AControle);
  if (!separateur) AControle->FreeNotification(this);
  // The width at this moment becomes the preferred width, from which later shrinking is computed.
  // The order of adding is the order in the zone.
  FZones[AZone].push_back({AControle, AEspacement, AControle->Width(), -1, false, separateur});
  Invalider();
  return static_cast<int>(FZones[AZone].size()) - 1;
}

void TVrCustomPanelTitre::AjouterSeparateur(int AZone) {
  auto* s = new TTitleSep(this);
  s->Name = "Sep" + std::to_string(FZones[AZone].size());
  s->SetBounds(0, 1, 1, Height() - 2);
  // The 8 is a gap at 96 dots per inch. It is used before the separator when a control precedes
  // it, and also replaces the own gap of the control that follows it.
  AjouterControle(s, AZone, 8);
}

bool TVrCustomPanelTitre::ContientControle(TControl* AControle) const {
  // Covers the standard buttons and the expand button, which are not in any zone.
  if (auto* b = dynamic_cast<TVrBoutonTitre*>(AControle); b && b->Parent() == this) return true;
  for (const auto& zone : FZones)
    for (const TCtrlRef& r : zone)
      if (r.Controle == AControle) return true;
  return false;
}

void TVrCustomPanelTitre::SetExpandControl(TControl* AControle) {
  if (AControle == FExpandControl) return;
  if (FExpandControl) FExpandControl->RemoveFreeNotification(this);
  // Only a control with the same parent as the panel is accepted, so both must be placed before
  // this call. Any other control counts as null and removes the expand button.
  FExpandControl = AControle && AControle->Parent() == Parent() ? AControle : nullptr;
  if (!FExpandControl) {
    delete FBoutonExpand;
    FBoutonExpand = nullptr;
  } else {
    FExpandControl->FreeNotification(this);
    if (!FBoutonExpand) {
      FBoutonExpand = new TVrBoutonTitre(this);
      FBoutonExpand->SetParent(this);
      FBoutonExpand->AllowAllUp = true;
      FBoutonExpand->GroupIndex = -2;
      FBoutonExpand->Hint = LoadResString(VrPanelTitre_RS_Deployer);
      FBoutonExpand->SetImages(TypeInfoChar::CreateBasic(0xE95D, CouleurTexteParDefaut(true), efsNormal, rPetit),
                               TypeInfoChar::CreateBasic(0xE96C, CouleurTexteParDefaut(true), efsNormal, rPetit));
      // Click has already flipped the button, so Down() is the state the user asked for.
      FBoutonExpand->OnClick = [this](TControl*) { SetExpanded(FBoutonExpand->Down()); };
    }
    FBoutonExpand->SetDown(FExpanded);
    SynchroniserExpand();
  }
  Invalider();
}

// Without an expand control only the flag is kept; SetExpandControl applies it later.
void TVrCustomPanelTitre::SetExpanded(bool AValeur) {
  FExpanded = AValeur;
  if (FBoutonExpand) FBoutonExpand->SetDown(AValeur);
  SynchroniserExpand();
}

// Safe to repeat: OnExpand or OnCollapse is raised only when the visibility really changes, which
// lets Disposer call this at each layout.
void TVrCustomPanelTitre::SynchroniserExpand() {
  if (!FExpandControl) return;
  const bool avant = FExpandControl->Visible();
  if (FExpanded) {
    if (FExpandControl->Align() != TAlign::alTop && FExpandControl->Align() != TAlign::alClient)
      FExpandControl->SetAlign(TAlign::alTop);
    // Set before showing, so that the control takes its place just under the title bar among the
    // aligned controls.
    FExpandControl->SetTop(Top() + Height());
  }
  FExpandControl->SetVisible(FExpanded);
  if (avant != FExpanded) {
    const TEvenementControle& e = FExpanded ? OnExpand : OnCollapse;
    if (e) e(this);
  }
}

// A caption equal to the component's name counts as no title, since such a caption is the usual
// default and not a text chosen by the caller.
bool TVrCustomPanelTitre::AUnTitre() const { return !FTitreHtml.empty() || (!Caption().empty() && Caption() != Name); }

void TVrCustomPanelTitre::SetTitreHtml(const std::string& AHtml) {
  FTitreHtml = AHtml;
  // The document is created once, at the first HTML title. PreparerDocumentTitre uses it without a
  // test, so it is called only when FTitreHtml is not empty.
  if (!FDocumentTitre) {
    FDocumentTitre = std::make_unique<THtmlDocument>();
    FDocumentTitre->SetDocMargin(0);
  }
  FDocumentTitreAJour = false;
  Invalider();
}

void TVrCustomPanelTitre::PreparerDocumentTitre() {
  FDocumentTitre->SetDefaultFont(Font().Name, Font().Size(), FStyleTitre);
  // The title colour is the default: the title's own colours stay.
  const TColor couleur = CouleurTexte();
  // The HTML is parsed again only after a change of text, style or colour. Comparing the colour
  // also catches a change of theme, which resets no flag here.
  if (FDocumentTitreAJour && couleur == FCouleurDocumentTitre) return;
  FDocumentTitreAJour = true;
  FCouleurDocumentTitre = couleur;
  FDocumentTitre->SetHTMLString("<div style=\"color:" + CouleurVersHtml(couleur) +
                                 ((FStyleTitre & fsBold) ? ";font-weight:bold" : "") + "\">" + FTitreHtml + "</div>");
}

TSize TVrCustomPanelTitre::MesurerTitreHtml() {
  PreparerDocumentTitre();
  // A one-pixel image is enough as a surface because doCalcSize only measures. The box of 4000
  // leaves the title room to take its natural width.
  TImage i(1, 1);
  TCanvasImage c(i);
  TypeDrawErrors e = 0;
  const TRect r = FDocumentTitre->Draw(c, Rect(0, 0, 4000, 4000), Options({doCalcSize, doCompactMode}), e);
  return {r.Width(), r.Height()};
}

// Compares with the values recorded at the end of Disposer. Separators are left out because the
// layout itself shows and hides them. A change of width alone is not looked at.
bool TVrCustomPanelTitre::ADeplacer() const {
  for (const auto& zone : FZones)
    for (const TCtrlRef& r : zone)
      if (!r.Separateur && (r.Controle->Left() != r.DernierLeft || r.Controle->Visible() != r.DernierVisible)) return true;
  for (TVrBoutonTitre* b : FBoutons)
    if (b && b->Visible() != b->VisibleDernierLayout) return true;
  return false;
}

void TVrCustomPanelTitre::ConfigurerSeparateurs(std::vector<TCtrlRef>& AZone) {
  // Separators only between visible controls: never first, last or two in a row.
  TCtrlRef* enAttente = nullptr;
  bool controleAvant = false;
  for (TCtrlRef& r : AZone) {
    if (r.Separateur) {
      r.Controle->SetVisible(false);
      // With A, separator, hidden control, separator, B, only the first separator waits, and it is
      // shown when B is reached. A separator still waiting at the end stays hidden.
      if (controleAvant && !enAttente) enAttente = &r;
    } else if (r.Controle->Visible()) {
      if (enAttente) enAttente->Controle->SetVisible(true);
      enAttente = nullptr;
      controleAvant = true;
    }
  }
}

bool TVrCustomPanelTitre::LargeurFixe(const TCtrlRef& R) { return R.Separateur || EstBoutonGlyphe(R.Controle); }

void TVrCustomPanelTitre::Disposer() {
  if (!Parent() || Destroying()) return;
  // Cleared first, so that a handler called during the layout can ask for another one by setting
  // it again.
  FDispositionNecessaire = false;
  FDisposeUneFois = true;
  const int H = Height();
  auto centrer = [H](TControl* C, int AX, int AW) {
    // A control keeps its height up to that of the panel: 22 in a panel of 26 is placed at 2.
    const int h = std::min(C->Height(), H);
    C->SetBounds(AX, (H - h) / 2, AW, h);
  };
  // 1. Standard buttons from the right edge, number 9 first.
  int droite = Width() - FEspacement;
  for (int i = 8; i >= 0; --i)
    if (TVrBoutonTitre* b = FBoutons[i]; b && b->Visible()) {
      centrer(b, droite - b->Width(), b->Width());
      droite = b->Left() - FEspacement;
    }
  // Takes back the gap subtracted after the last button placed. With a width of 400, a spacing of
  // 5 and one button of 22, the button sits at 373 and the zones end at 373; with no button they
  // end at 400.
  droite += FEspacement;
  for (TVrBoutonTitre* b : FBoutons)
    if (b) b->VisibleDernierLayout = b->Visible();
  // 2. Expand button and icon.
  int gauche = FNiveauTitre == TypeTitre::TT_Secondaire ? 2 * FEspacement : 0;
  if (FBoutonExpand) {
    centrer(FBoutonExpand, gauche + FEspacement, FBoutonExpand->Width());
    gauche = FBoutonExpand->Left() + FBoutonExpand->Width();
    SynchroniserExpand();
  }
  if (FControleGauche && FControleGauche->Visible()) {
    FControleGauche->SetBounds(std::max(gauche, FEspacement), 0, H, H);
    gauche = FControleGauche->Left() + FControleGauche->Width();
  }
  // 3. Preferred widths and separators.
  for (auto& zone : FZones) {
    // The current width becomes the preferred one only if something else moved the control.
    // Otherwise it may be a width this method shrank: a control of 100 reduced to 60 would never
    // grow back. A width of 0 is ignored for the same reason.
    for (TCtrlRef& r : zone)
      if (!r.Separateur && r.Controle->Left() != r.DernierLeft && r.Controle->Width() > 0)
        r.LargeurPreferee = r.Controle->Width();
    ConfigurerSeparateurs(zone);
  }
  const int ppp = PPIDe(*this);
  // The gap of a control comes from its nearest visible predecessor when that is a separator, else
  // from the control itself. A control with a gap of 4 after a separator of 8 gets 8.
  auto ecart = [ppp](const std::vector<TCtrlRef>& AZone, size_t AIndex) {
    for (size_t j = AIndex; j-- > 0;)
      if (AZone[j].Controle->Visible()) return MulDiv96(AZone[j].Separateur ? AZone[j].Espacement : AZone[AIndex].Espacement, ppp);
    return MulDiv96(AZone[AIndex].Espacement, ppp);
  };
  // 4. Room, shrinking and the title.
  FRectTitre = TRect{};
  const bool commandes = FNiveauTitre == TypeTitre::TT_CommandesApplication;
  double facteur = 1;
  if (gauche < droite) {
    const int S = droite - gauche;
    // N is the full width wanted by zones 0 and 1, fixe the part that cannot shrink. With S = 200,
    // N = 260 and fixe = 60, the factor is 140 / 200 = 0.7, so a control of 100 gets 70 and the
    // total is 200 again. Zone 2 is not counted, as it lives on what remains.
    int N = 0, fixe = 0;
    for (int z = 0; z < 2; ++z)
      for (size_t i = 0; i < FZones[z].size(); ++i) {
        const TCtrlRef& r = FZones[z][i];
        if (!r.Controle->Visible()) continue;
        const int e = ecart(FZones[z], i);
        N += e + r.LargeurPreferee;
        fixe += e + (LargeurFixe(r) ? r.LargeurPreferee : 0);
      }
    // What keeps its width (gaps, glyph buttons) is taken off before the others shrink, so that
    // the zones still end inside the panel.
    if (S < N && !commandes) facteur = N > fixe ? std::max(0.0, static_cast<double>(S - fixe) / (N - fixe)) : 0.0;
    if (facteur == 1 && N < S && AUnTitre()) {
      TCanvas& c = Canvas();
      c.Font = Font();
      c.Font.Style = FStyleTitre;
      if (gauche == 0 || FControleGauche) gauche += FEspacement;
      const int naturelle = FTitreHtml.empty() ? c.TextWidth(Caption()) : MesurerTitreHtml().cx;
      // The title gives way before the controls do. With droite at 400, gauche at 5 and N = 250, a
      // title of 180 gets 145. When the controls themselves have to shrink, FRectTitre stays empty
      // and no title is drawn.
      const int l = std::min(naturelle, std::max(0, droite - gauche - N));
      FRectTitre = Rect(gauche, 0, gauche + l, H);
      gauche += l;
    }
  }
  auto largeur = [facteur](const TCtrlRef& r) {
    // The cast rounds down, so the shrunk widths cannot add up to more than the room available.
    return LargeurFixe(r) ? r.LargeurPreferee : static_cast<int>(r.LargeurPreferee * facteur);
  };
  // Can also happen once a long title has taken the whole space, for instance when only zone 2 has
  // controls.
  if (gauche >= droite && !commandes) {
    // 6. No room at all.
    for (int z = 0; z < 2; ++z)
      for (TCtrlRef& r : FZones[z]) r.Controle->SetWidth(0);
  } else {
    // 5. Zone 0 from the left, zone 1 from the right, zone 2 shares what remains.
    for (size_t i = 0; i < FZones[0].size(); ++i) {
      TCtrlRef& r = FZones[0][i];
      if (!r.Controle->Visible()) continue;
      gauche += ecart(FZones[0], i);
      centrer(r.Controle, gauche, largeur(r));
      // Placed again because centrer keeps the old height, while a separator must follow the
      // height of the panel.
      if (r.Separateur) r.Controle->SetBounds(gauche, 1, 1, H - 2);
      gauche += r.Controle->Width();
    }
    for (size_t i = 0; i < FZones[1].size(); ++i) {
      TCtrlRef& r = FZones[1][i];
      if (!r.Controle->Visible()) continue;
      const int l = largeur(r);
      // The first control added is the rightmost. The limit keeps a control from running over what
      // was placed on the left.
      const int x = std::max(gauche, droite - l);
      centrer(r.Controle, x, l);
      if (r.Separateur) r.Controle->SetBounds(x, 1, 1, H - 2);
      droite = x - ecart(FZones[1], i);
    }
    int visibles = 0;
    for (const TCtrlRef& r : FZones[2]) visibles += r.Controle->Visible();
    if (visibles > 0 && droite > gauche) {
      // Each share includes its gap: 200 pixels for three controls give 66 each, and with a gap of
      // 5 a width of 61. The 2 pixels left over stay empty at the right.
      const int part = (droite - gauche) / visibles;
      for (size_t i = 0; i < FZones[2].size(); ++i) {
        TCtrlRef& r = FZones[2][i];
        if (!r.Controle->Visible()) continue;
        const int e = ecart(FZones[2], i);
        centrer(r.Controle, gauche + e, std::max(0, part - e));
        gauche += part;
      }
    }
  }
  for (auto& zone : FZones)
    for (TCtrlRef& r : zone) {
      // Recorded after all the moves, otherwise ADeplacer would take this layout's own changes for
      // new ones and lay out at every painting.
      r.DernierLeft = r.Controle->Left();
      r.DernierVisible = r.Controle->Visible();
    }
  // 7. Tab order: zone 0, zone 2, zone 1 reversed, then the standard buttons.
  std::vector<TControl*> ordre;
  for (const TCtrlRef& r : FZones[0]) ordre.push_back(r.Controle);
  for (const TCtrlRef& r : FZones[2]) ordre.push_back(r.Controle);
  // Zone 1 is filled from the right, so reversing it makes the Tab key go from left to right.
  for (auto it = FZones[1].rbegin(); it != FZones[1].rend(); ++it) ordre.push_back(it->Controle);
  // Hidden buttons are null here; the dynamic_cast below turns them into null again and they are
  // skipped.
  for (TVrBoutonTitre* b : FBoutons) ordre.push_back(b);
  int n = 0;
  for (TControl* c : ordre)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible() && w->Left() > 0) w->SetTabOrder(n++);
  // Raised last, with the final positions recorded, so a control moved by the handler is noticed
  // at the next painting.
  if (OnCtrlPosUpdated) OnCtrlPosUpdated(this);
}

void TVrCustomPanelTitre::EffacerFond(TCanvas& ACanvas) {
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = CouleurFond();
  ACanvas.FillRect(ClientRect());
}

void TVrCustomPanelTitre::Paint() {
  // Must come before any drawing, since the layout decides FRectTitre.
  if (FDispositionNecessaire || ADeplacer()) Disposer();
  if (auto* icone = dynamic_cast<TVrIconeTitre*>(FControleGauche)) icone->Couleur = CouleurTexte();
  TCanvas& c = Canvas();
  if (!FTitreHtml.empty() && !FRectTitre.IsEmpty()) {
    // Centred on the height of a line of the title font.
    PreparerDocumentTitre();
    c.Font = Font();
    c.Font.Style = FStyleTitre;
    const int h = c.TextHeight("0");
    // A line of 16 in a height of 26 starts at 5. An HTML title of several lines starts at the
    // same place and runs on downward.
    const int haut = FRectTitre.Top + (FRectTitre.Height() - h) / 2;
    TypeDrawErrors e = 0;
    c.Brush.Style = TBrushStyle::bsClear;
    FDocumentTitre->Draw(c, Rect(FRectTitre.Left, haut, FRectTitre.Right, FRectTitre.Bottom),
                         Options({doCompactMode, doDoNotEraseBkg}), e);
  } else if (AUnTitre() && !FRectTitre.IsEmpty()) {
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font = Font();
    c.Font.Style = FStyleTitre;
    c.Font.Color = CouleurTexte();
    TRect z = FRectTitre;
    // DT_NOPREFIX draws an ampersand as typed, and DT_END_ELLIPSIS ends a cut title with dots.
    c.DrawText(Caption(), z, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  if (FNiveauTitre == TypeTitre::TT_Secondaire) {
    const TRect cr = ClientRect();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = CouleurBleue(ThemeSombreActif());
    c.FillRect(Rect(2, cr.Bottom - 1, cr.Right, cr.Bottom));
    const int cote = MulDiv96(3, PPIDe(*this));
    c.Brush.Color = clBlack;
    c.FillRect(RectTaille(FEspacement, (cr.Height() - cote) / 2, cote, cote));
  }
}

void TVrCustomPanelTitre::WndProc(TMessage& AMessage) {
  // The inherited handling runs first, so the title replaces the hint text it leaves.
  TVrSkinPanel::WndProc(AMessage);
  if (AMessage.Msg != CM_HINTSHOW || !AMessage.LParam) return;
  auto* info = reinterpret_cast<THintInfo*>(AMessage.LParam);
  // An empty FRectTitre contains no point, so a title that was not drawn offers no hint.
  if (!info->HintStr || !FRectTitre.Contains(info->CursorPos) || !AUnTitre()) return;
  TCanvas& c = Canvas();
  // The widths below must be measured in the title's font and style, as in Disposer, or a cut
  // title could be missed.
  c.Font = Font();
  c.Font.Style = FStyleTitre;
  // A cut title is offered whole.
  if (!FTitreHtml.empty()) {
    const TSize n = MesurerTitreHtml();
    if (n.cx > FRectTitre.Width() || n.cy > FRectTitre.Height())
      *info->HintStr = "<div style=\"font-weight: bold\">" + FTitreHtml + "</div>";
  } else if (c.TextWidth(Caption()) > FRectTitre.Width())
    *info->HintStr = "<div style=\"font-weight: bold\">" + TexteVersHtmlAvecBr(Caption()) + "</div>";
}

void TVrPanelTitre::SetIcone(uint32_t ACode) {
  FIcone = ACode;
  // The glyph carries no colour of its own; the panel's Paint supplies the title's text colour,
  // which therefore follows later changes.
  TVrCustomPanelTitre::SetIcone(TypeInfoChar::CreateBasic(static_cast<TypeCodeChar>(ACode), clNone, efsNormal, rNormal));
}

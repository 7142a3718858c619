/*
 * Runs a pop-up window around one selection list. Executer and ExecuterListe reset the state and
 * load the rows, then Afficher sizes, places and shows the window, and Fermer or the closing of
 * the window records the result that ends the wait. Meanwhile the list calls back through
 * TConteneur to refresh the buttons, end the window or ask for another size. Sizes go through
 * AjusterFenetreAutourDe to SetBounds, which holds the minimum, then to AjusterAEcran. FResultat
 * below zero means no result yet, and FAjustementInterne separates the window's own size changes
 * from the user's.
 */
#include "listext/VrSelec.h"

#include <algorithm>

#include "core/ObjetInterfacable.h"
#include "forms/MonsieurFiche.h"
#include "forms/Theme.h"
#include "forms/VrUtilitairesControles.h"
#include "graphics/VrDPI.h"
#include "listext/ContenuSelecEnum.h"
#include "platform/ui/Application.h"

namespace {
// The button row's height serves twice, for the panel itself and in HauteurSupplementaire, so both
// must keep using the same constant.
constexpr int32_t KHauteurBoutons = 22, KMarge = 3, KLargeurBouton = 69, KLargeurBoutonCustom = 73, KLargeurBoutonAide = 20;
constexpr TypeCodeChar KGlypheAide = 0xF128;  // the question mark of the symbol font
}  // namespace

// When one edge passes, sliding along that axis alone keeps the window clear of the anchor, since
// the other axis still starts 5 pixels beyond it. Example: anchor right 900, width 200, work area
// right 1000: x starts at 905, passes by 105 and becomes 800, still below the anchor.
TPoint PositionSelecPresDe(const TRect& AAncre, int32_t ALargeur, int32_t& AHauteur, const TRect& Z) {
  int32_t x = AAncre.Right + 5, y = AAncre.Bottom + 5;
  const int32_t depasseX = x + ALargeur - Z.Right, depasseY = y + AHauteur - Z.Bottom;
  if (depasseX > 0 && depasseY <= 0) {
    x -= depasseX;
  } else if (depasseY > 0 && depasseX <= 0) {
    y -= depasseY;
  } else if (depasseX > 0 && depasseY > 0) {
    // Past both edges, sliding on both axes could cover the anchor. A window wider than high goes
    // to its left and slides up; another goes above it and slides left. The clamp to the work area
    // wins over keeping the anchor uncovered.
    if (ALargeur > AHauteur) {
      x = std::max(Z.Left, AAncre.Left - ALargeur - 5);
      y -= depasseY;
    } else {
      y = std::max(Z.Top, AAncre.Top - AHauteur - 5);
      x -= depasseX;
    }
  }
  // Sliding up can pass the top when the window is taller than the work area. Example: area 0 to
  // 600, height 700, anchor bottom 100: y goes from 105 to -100, so the height is cut to 600 and y
  // set to 0. The height is not cut below 20.
  if (y < Z.Top) {
    AHauteur = std::max(20, AHauteur - (Z.Top - y));
    y = Z.Top;
  }
  // A window wider than the work area keeps its left edge visible and overflows on the right, as
  // the width is never cut here.
  x = std::max(x, Z.Left);
  return {x, y};
}

// The window's face for its list.
class TVrSelec::TConteneur : public TObjetInterfacable, public IContainerListeSelec {
 public:
  explicit TConteneur(TVrSelec& AFenetre) : TObjetInterfacable(true), F(AFenetre) {}
  void ActualiserValidation(IListeSelec*) override { F.ActualiserValidation(); }
  void SurFinValidation(IListeSelec*, uint8_t AResultat) override { F.SurFinValidation(AResultat); }
  void SurRequeteTraitee(IListeSelec*, uint8_t, int32_t) override {}
  void SetEditionEnCours(IListeSelec*, bool AEnCours) override { F.SetEditionEnCours(AEnCours); }
  void AjusterTaille(IListeSelec*, int32_t ALargeur, int32_t AHauteur) override { F.AjusterTaille(ALargeur, AHauteur); }

 private:
  // Points back at the window that holds this object in FConteneur, so it must not be used once
  // the window is gone.
  TVrSelec& F;
};

TVrSelec::TVrSelec(const std::string& ACaption, const TRect& AAncre)
    : TVrSkinForm(FichePremierPlan()), FAncre(AAncre) {
  SetCaption(ACaption);
  KeyPreview = true;
  FConteneur = Creer<TConteneur>(*this);
  FListe = new TListeSelec(FConteneur, this);
  FPanelBoutons = new TVrSkinPanel(this);
  FPanelBoutons->SetParent(this);
  FPanelBoutons->SetHeight(KHauteurBoutons);
  FPanelBoutons->SetAlign(TAlign::alBottom);
  BoutonFermer = new TVrButton(this);
  BoutonFermer->SetParent(FPanelBoutons);
  BoutonFermer->SetCaption(LoadResString(VrSelec_RS_Annuler));
  BoutonFermer->Cancel = true;
  BoutonFermer->SetWidth(KLargeurBouton);
  BoutonFermer->SetAlign(TAlign::alRight);
  BoutonFermer->OnClick = [this](TControl*) { Fermer(rsAnnule); };
  BoutonValider = new TVrButton(this);
  BoutonValider->SetParent(FPanelBoutons);
  BoutonValider->SetCaption(LoadResString(VrSelec_RS_Valider));
  BoutonValider->Default = true;
  // Stays off until ActualiserValidation finds that the list can be validated.
  BoutonValider->SetEnabled(false);
  BoutonValider->SetWidth(KLargeurBouton);
  BoutonValider->SetAlign(TAlign::alRight);
  BoutonValider->OnClick = [this](TControl*) {
    // After ExecuterListe the click closes directly. Otherwise the list validates first and its
    // answer comes back through SurFinValidation, which decides whether to close.
    if (FValiderFerme) Fermer(rsValide);
    else (void)FListe->Valider();
  };
  BoutonCustom = new TVrButton(this);
  BoutonCustom->SetParent(FPanelBoutons);
  BoutonCustom->SetCaption(LoadResString(VrSelec_RS_Nouveau));
  BoutonCustom->SetWidth(KLargeurBoutonCustom);
  BoutonCustom->SetAlign(TAlign::alRight);
  BoutonCustom->SetVisible(false);
  BoutonCustom->OnClick = [this](TControl*) { BoutonCustomClick(); };
  BoutonAide = new TVrFlatBoutonImage(this);
  BoutonAide->SetParent(FPanelBoutons);
  BoutonAide->SetWidth(KLargeurBoutonAide);
  BoutonAide->SetAlign(TAlign::alLeft);
  BoutonAide->SetGlyphe(KGlypheAide, clNone);
  BoutonAide->ShowHint = true;
  BoutonAide->SetVisible(false);
  BoutonAide->OnClick = [this](TControl* ASender) { AideDemandee(ASender); };
  FPanelPrincipal = new TVrSkinPanel(this);
  FPanelPrincipal->SetParent(this);
  FPanelPrincipal->SetAlign(TAlign::alClient);
  FPanelPrincipal->OnPeindre = [this](TControl*) {
    // The panel's caption stands in for a list without rows (MontrerListeOuLibelle).
    if (FPanelPrincipal->Caption().empty()) return;
    TCanvas& c = FPanelPrincipal->Canvas();
    c.Font = FPanelPrincipal->Font();
    c.Font.Color = ThemeCourant().Couleur("forme.texte");
    TRect place;
    DessinerFondControle(c, ThemeCourant().Couleur("panneau.fond"), FPanelPrincipal->ClientRect(),
                         FPanelPrincipal->Caption(), taCenter, taVerticalCenter, pcfDefault, place);
  };
  FListe->SetParent(FPanelPrincipal);
  FListe->SetAlign(TAlign::alClient);
  // Set late on purpose of order: until this pointer exists SetBounds applies no minimum, because
  // TailleMinimale needs the list and the buttons.
  FListeChoix = &FListe->ListeInterne();
  // Escape cancels, a click elsewhere too (unless the window stays or is modal).
  OnDeactivate = [this](TControl*) {
    // FEnCours is still false during loading and first sizing, so losing the focus then does not
    // cancel.
    if (FEnCours && (FOptions & (OptionSelec(cSelecResterSurPerteFocus) | OptionSelec(cSelecModale))) == 0)
      Fermer(rsAnnule);
  };
  OnClose = [this](TForm*, TCloseAction& AAction) {
    // Closing without going through Fermer leaves no result; recording a cancel here is also what
    // ends the wait loop in Afficher.
    if (FResultat < 0) FResultat = rsAnnule;
    if (ModalResult() == mrNone) SetModalResult(FResultat);
    // A window that frees itself goes once the message that closed it is over; its destructor
    // frees the provider it was given to free.
    AAction = (FOptions & OptionSelec(cSelecAutodetruire)) != 0 && (FOptions & OptionSelec(cSelecModale)) == 0
                  ? TCloseAction::caFree
                  : TCloseAction::caHide;
  };
  if (!FAncre.IsEmpty()) SetDecalage({FAncre.Right + 5, FAncre.Bottom + 5});
  // As wide as its buttons need: the list widens it when it asks for more.
  SetBounds(Left(), Top(), LargeurBoutons() + LargeurSupplementaire() + Width() - ClientRect().Width(), Height());
}

TVrSelec::~TVrSelec() {
  // A control of another owner goes back to it, out of the window.
  if (FControleAttache && FControleAttache->Owner() != this) FControleAttache->SetParent(nullptr);
  // The list lets go of its grid and its provider before the provider is freed, and the provider
  // is freed only when the caller gave it away with cSelecDetruireContenu.
  FListe->DetacherListeChoix();
  TContenuSelec* contenu = FListe->DetacherContenu();
  if ((FOptions & OptionSelec(cSelecDetruireContenu)) != 0 && contenu) contenu->Liberer();
}

void TVrSelec::SetBoutonCustom(const std::string& ACaption, TypeActionCustom AAction) {
  BoutonCustom->SetCaption(ACaption);
  // Nothing here resizes the window: the new width counts at the next sizing, through
  // LargeurBoutons.
  BoutonCustom->SetWidth(std::max(KLargeurBoutonCustom, BoutonCustom->LargeurNaturelle()));
  BoutonCustom->SetVisible(!ACaption.empty());
  FActionCustom = std::move(AAction);
}

void TVrSelec::BoutonCustomClick() {
  if (!FActionCustom) return;
  TTremalinListe& g = FListeChoix->Liste();
  const TPoint o = g.ClientToScreen({0, 0});
  const TRect client = g.ClientRect();
  // The client rectangle is moved to screen coordinates, so the action can place a window of its
  // own over or beside the grid.
  const TypeResultatActionCustom r = FActionCustom(TRect{o.X, o.Y, o.X + client.Width(), o.Y + client.Height()});
  if (r == cActionNeutre) return;
  // Forgetting takes two steps: the choice is emptied here, then the reload below is told not to
  // keep a selection.
  if (r == cActionMajOublierSelection) FListe->SetChoix({}, {});
  if (!FListe->Recharger(r == cActionMajGarderSelection)) Fermer(rsAbandonne);
}

void TVrSelec::SetControleAttache(TControl* AControle, TypeAlignementAttache AAlignement, bool ADisposer) {
  // The previous control is handed back only if it is a different one with another owner; one
  // owned by the window keeps its parent.
  if (FControleAttache && FControleAttache != AControle && FControleAttache->Owner() != this)
    FControleAttache->SetParent(nullptr);
  FControleAttache = AControle;
  FAlignementAttache = AControle ? AAlignement : aaAucun;
  // With the sizes at zero the new control takes no room until DisposerControleAttache measures
  // it, either now or when Afficher runs.
  FLargeurAttache = FHauteurAttache = 0;
  if (!AControle) return;
  AControle->SetParent(this);
  if (ADisposer) DisposerControleAttache();
}

void TVrSelec::DisposerControleAttache() {
  if (!FControleAttache) return;
  // Measured before the alignment, which can stretch the control along the window's edge.
  FLargeurAttache = FControleAttache->Width();
  FHauteurAttache = FControleAttache->Height();
  // Indexed by TypeAlignementAttache, so the entries must follow that enum's order: none, top,
  // bottom, left, right.
  static constexpr TAlign KAlign[] = {TAlign::alNone, TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight};
  FControleAttache->SetAlign(KAlign[FAlignementAttache]);
  FControleAttache->SetVisible(true);
  // A control at the side is the list's shortest height: the list grows to it.
  if ((FAlignementAttache == aaGauche || FAlignementAttache == aaDroite) && FListeChoix->Height() < FHauteurAttache)
    FListeChoix->SetHeight(FHauteurAttache);
}

void TVrSelec::SetIdentifiantAide(const std::string& AIdentifiant, TVrBoutonTitre* ABoutonAide) {
  TVrSkinForm::SetIdentifiantAide(AIdentifiant, ABoutonAide);
  IPtr<IMonsieurFiche> aide = AideFiches();
  // Without a help service or an identifier the text is empty, which hides the button and, through
  // KeyDown, leaves F1 to the base form.
  const std::string texte = aide && !AIdentifiant.empty() ? aide->TexteAide(AIdentifiant) : std::string();
  BoutonAide->Hint = texte;
  BoutonAide->SetVisible(!texte.empty());
}

void TVrSelec::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_F1 && AShift == 0 && BoutonAide->Visible()) {
    // Zeroing the key marks it as handled, so the focused control does not receive it as well.
    AKey = 0;
    AideDemandee(BoutonAide);
    return;
  }
  TVrSkinForm::KeyDown(AKey, AShift);
}

// Example with the widths set at construction: 69 + 69 + 3 = 141, then 217 with the custom button
// at 73 and 240 with the help button at 20. The validate button counts even when
// AppliquerModeFermeture has hidden it.
int32_t TVrSelec::LargeurBoutons() const {
  int32_t l = BoutonFermer->Width() + BoutonValider->Width() + KMarge;
  if (BoutonCustom->Visible()) l += BoutonCustom->Width() + KMarge;
  if (BoutonAide->Visible()) l += BoutonAide->Width() + KMarge;
  return l;
}

// Only a control at the left or right takes width from the list; one above or below takes height
// instead, in HauteurSupplementaire.
int32_t TVrSelec::LargeurSupplementaire() const {
  return FAlignementAttache == aaGauche || FAlignementAttache == aaDroite ? FLargeurAttache : 0;
}

int32_t TVrSelec::HauteurSupplementaire() const {
  int32_t h = FAlignementAttache == aaHaut || FAlignementAttache == aaBas ? FHauteurAttache : 0;
  if (FPanelBoutons->Visible()) h += KHauteurBoutons;
  return h;
}


// A control above or below sets a least width, one at the side a least height. Example: buttons
// 141, list minimum 60, control at the left 50 by 120: the client needs 141 + 50 = 191 by 120 + 22
// = 142.
TSize TVrSelec::TailleMinimale() const {
  int32_t l = LargeurBoutons(), h = FListe->HauteurMin();
  if (FAlignementAttache == aaHaut || FAlignementAttache == aaBas) {
    l = std::max(l, FLargeurAttache);
  } else {
    h = std::max(h, FHauteurAttache);
  }
  return {l + LargeurSupplementaire(), h + HauteurSupplementaire()};
}

void TVrSelec::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The frame's thickness turns client sizes into window sizes; it is read before the base call
  // changes both.
  const int32_t cadreL = Width() - ClientRect().Width(), cadreH = Height() - ClientRect().Height();
  // A change counts as the user's only while the window runs, is visible and is not sizing itself.
  const bool parUtilisateur = FAjustementInterne == 0 && FEnCours && Visible();
  if (FListe && FListeChoix) {
    // Never smaller than the list and the buttons need.
    const TSize m = TailleMinimale();
    AWidth = std::max({AWidth, m.cx + cadreL, KLargeurMinimale});
    AHeight = std::max({AHeight, m.cy + cadreH, KHauteurMinimale});
  }
  // Compared after the minimum is applied, so dragging below the minimum from the smallest size is
  // not a change.
  const bool changement = AWidth != Width() || AHeight != Height();
  const int hauteurAvant = Height();
  TVrSkinForm::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!parUtilisateur || !changement || !FListe) return;
  FRedimensionneeParUtilisateur = true;
  // A new height: the list counts again the rows it shows.
  if (AHeight != hauteurAvant) (void)FListe->AjusterNombreLignesSelonHauteur();
  if (FListe->Option(cSansAjusterLargeurAuto)) return;
  // The columns share the new width; the grid takes their widths.
  FListe->AjusterLargeursColonnes(ClientRect().Width() - LargeurSupplementaire());
  TTremalinListe& g = FListeChoix->Liste();
  const std::vector<int32_t>& visibles = FListe->ColonnesVisibles();
  // In check mode the grid has one column ahead of the list's own, so the first visible column is
  // grid column 1.
  const int32_t decalage = FListe->ModeCoche() ? 1 : 0;
  for (size_t i = 0; i < visibles.size(); ++i) {
    const int32_t col = static_cast<int32_t>(i) + decalage, w = FListe->LargeurCourante(visibles[i]);
    if (col < g.ColCount() && w > 0) g.SetColWidths(col, w);
  }
}

// The monitor is chosen by the visible owner form first, then by the anchor, then by the reference
// area. Without a window system the result is empty and AjusterAEcran does nothing.
TRect TVrSelec::ZoneTravail() const {
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  if (!systeme) return {};
  if (TForm* parent = dynamic_cast<TForm*>(Owner()); parent && parent != this && parent->Visible())
    return systeme->ZoneTravailPres(parent->BoundsRect());
  if (!FAncre.IsEmpty()) return systeme->ZoneTravailPres(FAncre);
  return ZoneTravailReference();
}

// Takes the list's size and adds what surrounds it. Example: list 200 by 150, control above 30
// high, frame 16 by 39: the window asks for 216 by 150 + 30 + 22 + 39 = 241.
void TVrSelec::AjusterFenetreAutourDe(int32_t ALargeur, int32_t AHauteur, int32_t AMinimum) {
  {
    // A counter, not a flag, because these adjustments nest: AjusterAEcran raises it and then
    // calls PositionnerPresAncre, which raises it again.
    ++FAjustementInterne;
    const int32_t cadreL = Width() - ClientRect().Width(), cadreH = Height() - ClientRect().Height();
    SetBounds(Left(), Top(), ALargeur + LargeurSupplementaire() + cadreL, AHauteur + HauteurSupplementaire() + cadreH);
    --FAjustementInterne;
  }
  AjusterAEcran(AMinimum);
}

void TVrSelec::AjusterAEcran(int32_t AMinimum) {
  // A hidden window is skipped, so the sizing done before the first Show leaves placement to
  // PositionnerPresAncre.
  if (!Resizeable() || !Visible()) return;
  const TRect zone = ZoneTravail();
  if (zone.IsEmpty()) return;
  ++FAjustementInterne;
  int32_t depasse = Top() + Height() - zone.Bottom;
  // The first pass only moves the window; later passes shrink the list before moving. Example: 80
  // pixels too low, list 200, minimum 150: the list gives 50 and the window moves for the other
  // 30.
  if (depasse > 0 && FAjusteeUneFois) {
    // The list gives up what it can above its minimum.
    const int32_t cede = std::min(depasse, std::max(0, FListe->Height() - AMinimum));
    if (cede > 0) SetBounds(Left(), Top(), Width(), Height() - cede);
    // Measured again because SetBounds may have refused part of the cut to hold its minimum.
    depasse = Top() + Height() - zone.Bottom;
  }
  if (depasse > 0) {
    // A one-pixel anchor that makes the usual placement lift the window by the overflow at the
    // same left. Example: top 500, overflow 30: the anchor spans 464 to 465, and 465 + 5 gives
    // 470.
    if (FAncre.IsEmpty()) FAncre = RectTaille(Left() - 6, Top() - depasse - 6, 1, 1);
    PositionnerPresAncre();
  }
  --FAjustementInterne;
  FAjusteeUneFois = true;
}

void TVrSelec::PositionnerPresAncre() {
  if (FAncre.IsEmpty()) return;
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  const TRect zone = systeme ? systeme->ZoneTravailPres(FAncre) : FAncre;
  int32_t h = Height();
  // The height goes by reference and may come back smaller; SetBounds can still raise it to the
  // minimum.
  const TPoint p = PositionSelecPresDe(FAncre, Width(), h, zone);
  ++FAjustementInterne;
  SetBounds(p.X, p.Y, Width(), h);
  --FAjustementInterne;
  SetDecalage(p);
  // Later calls then return at once, which leaves the window where the user drags it. It also
  // makes AncreEstModale answer true and ZoneTravail stop using the anchor.
  FAncre = {};  // placed once
}

int TVrSelec::Executer(TContenuSelec* AContenu, TypeOptionsSelec AOptions, TypeOptionsListeSelec AOptionsListe) {
  FEnCours = false;
  FOptions = AOptions;
  // Must be negative again before each run, or the wait loop in Afficher would end at once with
  // the previous result.
  FResultat = -1;
  SetModalResult(mrNone);
  SetRedimensionnable((AOptions & OptionSelec(cSelecResizeable)) != 0);
  if (!FListe->DefinirContenu(AContenu, AOptionsListe)) {
    Fermer(rsAbandonne);
    // Never shown, so never closed: a window that frees itself goes all the same.
    if ((AOptions & OptionSelec(cSelecAutodetruire)) != 0 && (AOptions & OptionSelec(cSelecModale)) == 0) Release();
    return rsAbandonne;
  }
  FListe->AttacherListeChoix(FListeChoix);
  AppliquerModeFermeture();
  return Afficher();
}

// Runs after the content is loaded, since it reads the options the list then holds. A list that
// does not colour its selection but has check boxes keeps both buttons, unless the window asks for
// the close button or the list is in pure edition.
void TVrSelec::AppliquerModeFermeture() {
  // A list that only shows has one button, which closes.
  const TypeOptionsListeSelec o = FListe->Options();
  if ((o.Contient(cSelecSansColorierSelection) && !o.ContientUne({cSelecAvecCheck, cSelecEditableDoubleClic, cSelecEditableCrayon})) ||
      (FOptions & OptionSelec(cSelecAvecBoutonFermer)) != 0 || o.Contient(cSelecEditionPure)) {
    BoutonValider->SetVisible(false);
    BoutonFermer->SetCaption(LoadResString(VrSelec_RS_Fermer));
    BoutonFermer->OnClick = [this](TControl*) {
      // The only button closes with the choice the list holds.
      if (!FListe->Option(cSelecEditionPure) && !FValiderFerme) {
        // Without this flag a successful validation would come back through SurFinValidation and
        // close the window with 1 before the cancel below.
        FValidationSilencieuse = true;
        (void)FListe->Valider();
        FValidationSilencieuse = false;
      }
      Fermer(rsAnnule);
    };
  }
}

int TVrSelec::Afficher() {
  // The test after Show reads this copy, not a member of a window that may free itself.
  const TypeOptionsSelec AOptions = FOptions;
  ActualiserValidation();
  // Must come before the sizes are worked out, so that the attached control's room is counted.
  DisposerControleAttache();
  // A width already asked for through AjusterTaille, or left by an earlier run, is kept; otherwise
  // the wider of the list and the button row is taken.
  if (FDerniereLargeur <= 0) FDerniereLargeur = std::max(FListe->LargeurPreferee(), LargeurBoutons());
  const int32_t largeur = (FOptions & OptionSelec(cSelecSansAdapterLargeur)) != 0 ? FListeChoix->Width() : FDerniereLargeur;
  const int32_t hauteur =
      (FOptions & OptionSelec(cSelecSansAdapterHauteur)) != 0 ? FListe->Height() : FListe->HauteurPreferee();
  AjusterFenetreAutourDe(largeur, hauteur, FListe->Height());
  PositionnerPresAncre();
  MontrerListeOuLibelle();
  // The list's grid takes the keys.
  if (FListeChoix->Liste().CanFocus()) SetActiveControl(&FListeChoix->Liste());
  // Set after the sizing and before the window shows: from here a lost focus can cancel and a size
  // change can be the user's.
  FEnCours = true;
  if ((AOptions & OptionSelec(cSelecModale)) != 0) {
    const int r = ShowModal();
    FEnCours = false;
    return r;
  }
  Show();
  if ((AOptions & OptionSelec(cSelecAutodetruire)) != 0) return rsRetourImmediat;
  while (FResultat < 0 && !Application().Terminated()) Application().HandleMessage();
  FEnCours = false;
  return FResultat < 0 ? rsAbandonne : FResultat;
}

void TVrSelec::ActualiserValidation() { BoutonValider->SetEnabled(FListe->EstValidable()); }

void TVrSelec::SurFinValidation(uint8_t AResultat) {
  // The single button ends the window itself, so the list's answer is ignored during its
  // validation. Results other than the two below leave the window open.
  if (FValidationSilencieuse) return;
  if (AResultat == rvValide) Fermer(rsValide);
  else if (AResultat == rvRienACharger) Fermer(rsAbandonne);
}

void TVrSelec::SetEditionEnCours(bool AEnCours) {
  BoutonFermer->SetEnabled(!AEnCours);
  BoutonCustom->SetEnabled(!AEnCours);
  // When editing ends, the button goes back to what the list allows rather than simply on.
  BoutonValider->SetEnabled(!AEnCours && FListe->EstValidable());
}

// The width is at least the button row's and that of a control above or below, unless
// cSelecSansAdapterLargeur keeps the grid's. It is remembered even while hidden, so that Afficher
// can start from it.
void TVrSelec::AjusterTaille(int32_t ALargeur, int32_t AHauteur) {
  int32_t l = (FOptions & OptionSelec(cSelecSansAdapterLargeur)) != 0 ? FListeChoix->Width()
                                                                      : std::max(ALargeur, LargeurBoutons());
  if ((FAlignementAttache == aaHaut || FAlignementAttache == aaBas) && FLargeurAttache > l) l = FLargeurAttache;
  int32_t h = AHauteur;
  // While running, the list may ask to grow but not to shrink: at 180 high, a request for 120
  // keeps 180. Before the run, 120 is taken.
  if ((FOptions & OptionSelec(cSelecSansAdapterHauteur)) != 0 || h <= 0 || (FEnCours && h < FListe->Height()))
    h = FListe->Height();
  // The height before the change becomes the floor for the screen fitting, which can take back
  // only the growth. Example: from 180 to 260 with 50 too low, the list ends at 210.
  const int32_t avant = FListe->Height();
  if (Visible()) AjusterFenetreAutourDe(l, h, avant);
  FDerniereLargeur = l;
  MontrerListeOuLibelle();
}

void TVrSelec::MontrerListeOuLibelle() {
  // An empty list gives way to the main panel's caption, when it has one.
  const bool visible = FListe->NombreLignes() > 0 || FPanelPrincipal->Caption().empty();
  if (FListe->Visible() != visible) {
    FListe->SetVisible(visible);
    // The panel paints its caption itself, so it must be redrawn when the list uncovers or covers
    // it.
    FPanelPrincipal->Invalidate();
  }
}

// The result is stored before Close, or OnClose would record a cancel. A modal window is ended by
// its modal result, and a hidden one just keeps the code.
void TVrSelec::Fermer(int AResultat) {
  FResultat = AResultat;
  SetModalResult(AResultat);
  if ((FOptions & OptionSelec(cSelecModale)) == 0 && Visible()) Close();
}

TypeRangs TVrSelec::ExecuterListe(TContenuSelec* AContenu, int32_t ANombre, const TypeRangs& ASelection, int& AResultat,
                                  TypeOptionsSelec AOptions, TypeOptionsListeSelec AOptionsListe) {
  FEnCours = false;
  // Freeing itself is masked out because Afficher would then return 0 at once, before any choice
  // could be read from the list. Staying open on lost focus is dropped too.
  FOptions = static_cast<TypeOptionsSelec>(AOptions & ~(OptionSelec(cSelecResterSurPerteFocus) | OptionSelec(cSelecAutodetruire)));
  FResultat = -1;
  SetModalResult(mrNone);
  const int32_t largeur = std::max(FListe->LargeurPreferee(), ClientRect().Width() - LargeurSupplementaire());
  FListe->DefinirContenuSimple(AContenu, ANombre, ASelection, AOptionsListe, largeur);
  FListe->AttacherListeChoix(FListeChoix);
  FValiderFerme = true;
  SetRedimensionnable((FOptions & OptionSelec(cSelecResizeable)) != 0);
  AppliquerModeFermeture();
  AResultat = Afficher();
  // Only a cancel empties the answer; with 1 or 3 the list's selection is returned, as a copy.
  if (AResultat == rsAnnule) return {};
  return FListe->GetSelection().EnTableauCopie();
}

TypeRangs TSaisieStd::SaisirEnumerationsAvecRetourModalResult(
    const std::string& ATitre, const std::vector<std::string>& ALabels, const std::vector<std::string>& AHints,
    const std::vector<TImage*>& AGraphics, const std::vector<TypeInfoChar>& ASarpFonts, const TypeRangs& ASelection,
    const TRect& ARectProtege, TypeOptionsSelec AOptionsFiche, TypeOptionsListeSelec AOptionsListe,
    const std::string& ATitreCol, TControl* AControleParallele, int& AModalResult) {
  // Declared before the window and so destroyed after it: the list refers to this content while
  // the window exists.
  TContenuSelecEnum contenu(ALabels, AHints, AGraphics, ASarpFonts, ATitreCol);
  TVrSelec f(ATitre, ARectProtege);
  f.Liste().NombreLignesFixes = ATitreCol.empty() ? 0 : 1;
  TypeOptionsListeSelec options = AOptionsListe;
  options.Inclure(cSelecAvecMultiSelection);
  // The column is as wide as the longest line of the labels, pictures included, its margins at the
  // resolution the texts are measured at (the window's 96 until it shows and scales the column).
  const int ppp = PPIMiseEnPage(f.Liste());
  int32_t large = 0;
  for (size_t r = 0; r < ALabels.size(); ++r) {
    // The picture list may be shorter than the labels or hold nulls; such rows add no width.
    int32_t image = r < AGraphics.size() && AGraphics[r] ? AGraphics[r]->Width() + MulDiv96(10, ppp) : 0;
    for (const std::string& ligne : TContenuSelecEnum::LignesLabel(ALabels[r]))
      large = std::max(large, f.Liste().LargeurTexte(ligne) + image);
  }
  // Example at 96 dpi: a text of 120 with a picture of 16 needs 120 + 16 + 10 = 146, and the
  // column margin makes it 156.
  f.Liste().Initialiser({0}, {large + MulDiv96(10, ppp)});
  // Not laid out yet: Afficher does it once the rows are loaded.
  if (AControleParallele) f.SetControleAttache(AControleParallele, aaHaut, false);
  TypeRangs r = f.ExecuterListe(&contenu, static_cast<int32_t>(ALabels.size()), ASelection, AModalResult, AOptionsFiche,
                                options);
  // The selection is already copied into the result, so the list can let go of its grid and of the
  // local content before both locals are destroyed.
  f.Liste().DetacherListeChoix();
  (void)f.Liste().DetacherContenu();
  return r;
}

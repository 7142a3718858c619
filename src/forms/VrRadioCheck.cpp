/*
 * Draws check boxes and radio buttons whose caption is an HTML document, with links and node
 * events. A change of text or font rebuilds the document and lays it out; layout and painting
 * share DisposerOuPeindre, so both place the box and the text alike. The mouse methods keep the
 * link under the pointer and the press position, and a release on a link sets FClicLien, which
 * makes the next Click skip the toggle. A radio button replaces the state change: it turns off the
 * others of its group and moves among them with the arrow keys.
 */
#include "forms/VrRadioCheck.h"

#include <algorithm>
#include <cstdlib>

#include "core/ProcessusExterne.h"
#include "forms/VrFlatBoutonImage.h"
#include "graphics/VrDPI.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/VrDrawHTML.h"
#include "html/VrHTMLUtils.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"

namespace {
constexpr int KHauteurLigne = 17;
constexpr int KToleranceClic = 4;  // the desktop's double-click distance
constexpr int KDelaiReaffichageHint = 300;

// The length of the first UTF-8 character of ATexte at APos.
size_t LongueurCaractere(const std::string& ATexte, size_t APos) {
  const auto c = static_cast<unsigned char>(ATexte[APos]);
  // The leading bits of the first byte give the length: 0xC3 shifted right by 5 is 6, so two
  // bytes. A byte that cannot start a character counts as one, and a character cut off by the end
  // of the text is limited to what is left. APos must be inside the text.
  const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return std::min(n, ATexte.size() - APos);
}
}  // namespace

// Splits the caption into the text before the accelerator, its character and the text after,
// escapes each part, then puts the tags around them. "&Oui && non" gives an empty first part, an
// underlined "O" and "ui & non".
std::string TVrCheckBox::LibelleVersHtml(const std::string& ALibelle) {
  std::string t = ALibelle;
  // A single mark at the very end has no character to underline and is dropped; a doubled one
  // stays and becomes an ampersand.
  if (!t.empty() && t.back() == '&' && (t.size() < 2 || t[t.size() - 2] != '&')) t.pop_back();
  // Accelerator marks resolved on the plain text; everything the user wrote is escaped, so a
  // caption is never read as markup.
  std::string avant, accel, apres;
  std::string* cible = &avant;
  for (size_t i = 0; i < t.size();) {
    if (t[i] == '&') {
      // The doubled mark is tested first, or its second half would be taken for an accelerator.
      if (i + 1 < t.size() && t[i + 1] == '&') {
        *cible += '&';
        i += 2;
        continue;
      }
      ++i;
      // The first mark alone makes an accelerator; later single marks vanish and the character
      // after them is ordinary text.
      if (cible == &avant && i < t.size()) {
        // A whole character is taken, since cutting an accented letter between its bytes would
        // give invalid UTF-8.
        const size_t n = LongueurCaractere(t, i);
        accel = t.substr(i, n);
        i += n;
        cible = &apres;
      }
      continue;
    }
    *cible += t[i++];
  }
  // Escapes the text and turns its line breaks (CR LF or a lone LF) into tags.
  auto html = [](const std::string& s) {
    std::string crlf;
    for (size_t i = 0; i < s.size(); ++i) {
      // A lone LF gets its CR here because the conversion below works on CR LF pairs: "a", LF, "b"
      // becomes "a", CR, LF, "b".
      if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) crlf += '\r';
      crlf += s[i];
    }
    return TexteCrLfVersBr(crlf);
  };
  std::string corps = html(avant);
  // The third part is filled only once an accelerator was found, so leaving it out otherwise loses
  // no text.
  if (!accel.empty()) corps += "<span style=\"text-decoration: underline;\">" + html(accel) + "</span>" + html(apres);
  return "<pre style=\"font-family: Arial;\">" + corps + "</pre>";
}

TVrCheckBox::TVrCheckBox(TComponent* AOwner) : TCustomControl(AOwner), FDocument(std::make_unique<THtmlDocument>()) {
  FDocument->SetLineSpacing(lsMemo);
  FDocument->SetDocMargin(0);
  InitialiserPoliceParDefaut(&Font());
  TabStop = true;
  PreparerControleSaisie(this, seClient);
  TCustomControl::SetBounds(0, 0, 17, 17);
  FRectTexte = Rect(17, 0, 17, Height());
}

TVrCheckBox::~TVrCheckBox() { FLien = nullptr; }

int TVrCheckBox::Echelle(int A) const {
  return MulDiv96(A, PPIDe(*this));
}

// A grey state that is not allowed becomes checked. Setting the current state again does nothing,
// so OnClick reports real changes only.
void TVrCheckBox::SetState(TCheckBoxState AValeur) {
  if (AValeur == cbGrayed && !AllowGrayed && !EstRadio()) AValeur = cbChecked;
  if (FState == AValeur) return;
  FState = AValeur;
  Invalidate();
  // The base method is named on purpose: the class's own Click would toggle the state again.
  TControl::Click();
}

void TVrCheckBox::SetChecked(bool AValeur) { SetState(AValeur ? cbChecked : cbUnchecked); }

void TVrCheckBox::SetCocheSansEvenement(bool AValeur) {
  TEvenementControle e = std::move(OnClick);
  // A handler that has been moved from is not sure to be empty, so it is cleared before the state
  // changes.
  OnClick = nullptr;
  SetChecked(AValeur);
  OnClick = std::move(e);
}

// Goes from unchecked to checked, then through grey if it is allowed, then back to unchecked.
void TVrCheckBox::Basculer() {
  switch (FState) {
    case cbUnchecked:
      SetState(cbChecked);
      break;
    case cbChecked:
      SetState(AllowGrayed ? cbGrayed : cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbUnchecked);
      break;
  }
}

void TVrCheckBox::Click() {
  // The flag serves once: the click that a link took is swallowed here, and the next one toggles
  // again.
  if (FClicLien) {
    FClicLien = false;
    return;
  }
  Basculer();
}

void TVrCheckBox::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_SPACE) {
    Click();
    // Clearing the key marks it as handled.
    AKey = 0;
    return;
  }
  TCustomControl::KeyDown(AKey, AShift);
}

void TVrCheckBox::SetHTMLCaption(bool AValeur) {
  FHTMLCaption = AValeur;
  DefinirSource();
}

void TVrCheckBox::SetAutoSize(bool AValeur) {
  FAutoSize = AValeur;
  // Turning the automatic size off keeps the size reached so far.
  if (AValeur) Disposer();
}

void TVrCheckBox::SetWordWrap(bool AValeur) {
  FWordWrap = AValeur;
  Disposer();
}

void TVrCheckBox::SetTargetWidth(int AValeur) {
  FTargetWidth = AValeur;
  Disposer();
}

void TVrCheckBox::SetTargetHeight(int AValeur) {
  FTargetHeight = AValeur;
  Disposer();
}

std::string TVrCheckBox::SourceDocument() const { return FDocument->HTMLString(); }

void TVrCheckBox::DefinirSource() {
  // The link is a node of the document, so it must be forgotten before Reset drops the content.
  // The spacing and margin are set again after it, and the layout comes last because it measures
  // the new source.
  FLien = nullptr;
  FDocument->Reset();
  FDocument->SetLineSpacing(lsMemo);
  FDocument->SetDocMargin(0);
  FDocument->SetHTMLString(FHTMLCaption ? Caption() : LibelleVersHtml(Caption()));
  Disposer();
}

void TVrCheckBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool taille = AWidth != Width() || AHeight != Height();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A mere move keeps the layout; a new size can change the wrapping.
  if (taille) Disposer();
}

void TVrCheckBox::SetParent(TWinControl* AParent) {
  TCustomControl::SetParent(AParent);
  // Without a parent no layout is done, so this is where a control built beforehand gets its first
  // one.
  Disposer();
}

void TVrCheckBox::ScaleBy(int AM, int AD) {
  TCustomControl::ScaleBy(AM, AD);
  Disposer();
}

void TVrCheckBox::Disposer() {
  // FDisposition stops a resize made by the layout from starting another one.
  if (FDisposition || Destroying() || !Parent()) return;
  // The canvas of one pixel is there only to measure text; nothing is painted on it.
  TImage i(1, 1);
  TCanvasImage c(i);
  DisposerOuPeindre(c, false);
}

// Measures the caption, sizes the control when it is automatic and this is not a paint, places the
// text and the box, then paints if asked. The text is measured again at each paint, so the
// positions match the font and size of that moment.
void TVrCheckBox::DisposerOuPeindre(TCanvas& C, bool APeindre) {
  if (Destroying() || !Parent()) return;
  FDisposition = true;
  const int b = Echelle(EstRadio() ? 12 : 11);
  // Box and gap add up to 16 for both kinds, 12 + 4 and 11 + 5, so their captions line up in a
  // column before scaling.
  const int ecart = Echelle(EstRadio() ? 4 : 5);
  const int p2 = Echelle(2), p1 = Echelle(1), ligne = Echelle(KHauteurLigne);
  const TRect clientParent = Parent()->ClientRect();
  int largeur, hauteur;
  // The width offered to the text: the control's own if its alignment or a fixed size decides it,
  // else the target width, else the room up to the parent's right edge, but not less than the
  // present width.
  if (Align() == TAlign::alTop || Align() == TAlign::alBottom) largeur = Width();
  else if (!FAutoSize) largeur = Width();
  else if (FTargetWidth) largeur = Echelle(FTargetWidth);
  else largeur = std::max(Width(), clientParent.Width() - Left());
  if (Align() == TAlign::alLeft || Align() == TAlign::alRight) hauteur = Height();
  else if (!FAutoSize) hauteur = Height();
  else if (FTargetHeight) hauteur = Echelle(FTargetHeight);
  else hauteur = std::max(Height(), clientParent.Height() - Top());

  const int debutTexte = b + ecart;
  TRect disposition;
  if (FWordWrap) {
    // The caption's frame takes p2 at its right: the text wraps before it, inside the width.
    disposition = Rect(debutTexte, 0, std::max(debutTexte + 1, largeur - p2), std::max(1, hauteur));
  } else {
    // Without wrapping the frame must be wider than any line. The length of the source times the
    // font height is a generous bound: 50 bytes at a height of 13 give 650 pixels. The height may
    // be negative, hence the absolute value.
    const int l = std::max(largeur, static_cast<int>(FDocument->HTMLString().size()) * std::abs(Font().Height));
    disposition = Rect(debutTexte, 0, debutTexte + l, ligne);
  }
  C.Font = Font();
  // The standard text colour means that none was chosen, so the theme's is used.
  const TColor texte = Font().Color == clWindowText ? CouleurTexteParDefaut(true) : Font().Color;
  FDocument->SetColorFont(texte);
  FDocument->SetColorBack(clNone);
  FDocument->SetDefaultFont(Font().Name, Font().Size(), Font().Style);
  FDocument->SetVCLEnabled(Enabled());
  TypeDrawErrors e = 0;
  const TRect mesure = FDocument->Draw(C, disposition, Options({doCalcSize, doCompactMode}), e);
  // The caption is tested as well as the source, because even an empty caption is wrapped in tags
  // and gives a source that is not empty.
  const bool contenu = !FDocument->HTMLString().empty() && !Caption().empty() && mesure.Width() > 0;
  const int droiteTexte = contenu ? mesure.Right : debutTexte;
  const int basTexte = contenu ? mesure.Bottom : 0;

  // A paint does not resize. The alignment decides which side is free: the height at the top or
  // bottom, the width at the left or right, neither when the control fills its parent.
  if (FAutoSize && !APeindre) {
    const int w = contenu ? droiteTexte + p2 : b;
    const int h = std::max(ligne, basTexte + 2 * p1);
    switch (Align()) {
      case TAlign::alTop:
      case TAlign::alBottom:
        TCustomControl::SetBounds(Left(), Top(), Width(), h);
        break;
      case TAlign::alLeft:
      case TAlign::alRight:
        TCustomControl::SetBounds(Left(), Top(), w, Height());
        break;
      case TAlign::alClient:
        break;
      default:
        TCustomControl::SetBounds(Left(), Top(), w, h);
        break;
    }
  }
  FRectTexte = contenu ? Rect(debutTexte - p2, p1, droiteTexte + p2, basTexte + p1)
                       : Rect(debutTexte, 0, debutTexte, 0);
  int decalage = 0;
  FRectBoite = Rect(0, 0, b, b);
  if (TexteAGauche) {
    FRectBoite = Rect(Width() - b, 0, Width(), b);
    // Taken before the rectangle moves to the left edge. Text starting at 16 has its frame at 14,
    // so the shift is -14 and the text is drawn from 2, still inside its frame.
    decalage = -FRectTexte.Left;
    FRectTexte = Rect(0, FRectTexte.Top, FRectTexte.Width(), FRectTexte.Bottom);
  }
  const int zero = C.TextHeight("0");
  // Centres the box on the first line, not on the whole caption. With a box of 11, digits 15 high
  // and the text at 1, it starts at 1 + 2 = 3, and both have their middle at 8.5. The maximum
  // keeps it inside the control.
  const int haut = std::max(0, FRectTexte.Top - (b - zero) / 2);
  FRectBoite = Rect(FRectBoite.Left, haut, FRectBoite.Right, haut + b);

  if (APeindre && Showing()) {
    TypeEtatCaseACocher etat;
    etat.Coche = Coche();
    etat.Partiel = State() == cbGrayed;
    etat.Actif = Enabled();
    TGraphicsGDIPlus g(C);
    if (EstRadio()) DessinerBoutonRadioGDIPlus(g, C, FRectBoite, etat);
    else DessinerCaseACocherGDIPlus(g, C, FRectBoite, etat);
    // The frame used for measuring is reused and only shifted, so the lines break where they did
    // when the size was computed.
    TRect zone = disposition;
    zone.SetLocation(zone.Left + decalage, zone.Top + p1);
    FDocument->Draw(C, zone, Options({doCompactMode, doDoNotEraseBkg}), e);
    if (Focused() && FRectTexte.Width() > 0) {
      C.Brush.Style = TBrushStyle::bsSolid;
      C.Brush.Color = CouleurBordureFocus();
      C.FrameRect(FRectTexte);
    }
  }
  FDisposition = false;
}

// The parent's background, painted just before, shows around the box and behind the caption: the
// form's colour of the theme, or a panel's own.
void TVrCheckBox::EffacerFond(TCanvas&) {}

void TVrCheckBox::Paint() { DisposerOuPeindre(Canvas(), true); }

std::string TVrCheckBox::LienSousPointeur() const { return FLien ? FLien->URL() : std::string(); }

// Tells whether the caption keeps the click for itself; false lets the box toggle.
bool TVrCheckBox::ClicLibelle(TPoint AP, TShiftState AShift) {
  if (!FRectTexte.Contains(AP)) return false;
  const int d = Echelle(KToleranceClic);
  // A release too far from the press is a drag and does not follow the link.
  if (std::abs(AP.X - FPointAppui.X) > d || std::abs(AP.Y - FPointAppui.Y) > d) return false;
  if (FLien && (AShift & ssLeft)) {
    // By default the link opens and the box stays as it is; the handler can change either
    // decision.
    bool executer = true, cocher = false;
    if (OnBeforeBrowse) OnBeforeBrowse(this, FLien, executer, cocher);
    // Only the safe opener: web and mail addresses, a bare host name as http.
    if (executer && !FLien->URL().empty()) OuvrirUrl(FLien->URL());
    return !cocher;
  }
  std::vector<THtmlBlock*> blocs;
  std::vector<THtmlInLine*> enLigne;
  FDocument->GetContentsAt(AP, blocs, enLigne);
  if ((blocs.empty() && enLigne.empty()) || !HitNodeMouseUp) return false;
  return HitNodeMouseUp(this, AShift, blocs, enLigne);
}

void TVrCheckBox::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  FPointAppui = {AX, AY};
  // Cleared at each press, as a flag left by a release that no click followed would swallow the
  // next real click.
  FClicLien = false;
  if (HitNodeMouseDown) {
    std::vector<THtmlBlock*> blocs;
    std::vector<THtmlInLine*> enLigne;
    FDocument->GetContentsAt({AX, AY}, blocs, enLigne);
    if (!blocs.empty() || !enLigne.empty()) HitNodeMouseDown(this, AShift, blocs, enLigne);
  }
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
}

void TVrCheckBox::MouseMove(TShiftState AShift, int AX, int AY) {
  THtmlContent* n = nullptr;
  FLien = nullptr;
  if (FRectTexte.Contains({AX, AY}) && FDocument->HitTest(AX, AY, n) && n) {
    // A link around the node comes first, so text nested inside an anchor counts as the link; the
    // node's own address is the second choice.
    THtmlContent* a = FDocument->GetAHrefParent(n);
    if (a && !a->URL().empty()) FLien = a;
    else if (!n->URL().empty()) FLien = n;
  }
  Cursor = FLien ? KCurseurClic : crDefault;
  // Nodes are reported only away from links, and the lists may be empty, which lets the handler
  // see that the pointer left a node.
  if (!FLien && HitNodeMouseMove) {
    std::vector<THtmlBlock*> blocs;
    std::vector<THtmlInLine*> enLigne;
    FDocument->GetContentsAt({AX, AY}, blocs, enLigne);
    HitNodeMouseMove(this, AShift, blocs, enLigne);
  }
  TCustomControl::MouseMove(AShift, AX, AY);
}

void TVrCheckBox::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  // The click that follows a left release is dropped when the caption took it (a link).
  const TShiftState etat = AButton == TBoutonSouris::mbLeft ? static_cast<TShiftState>(AShift | ssLeft) : AShift;
  const bool pris = ClicLibelle({AX, AY}, etat);
  if (AButton == TBoutonSouris::mbLeft) FClicLien = pris;
  TCustomControl::MouseUp(AButton, AShift, AX, AY);
}

void TVrCheckBox::WndProc(TMessage& M) {
  TCustomControl::WndProc(M);
  switch (M.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      DefinirSource();
      break;
    case CM_ENABLEDCHANGED:
      // The enabled state changes colours, not sizes, so a repaint is enough.
      Invalidate();
      break;
    case CM_MOUSELEAVE:
      FLien = nullptr;
      break;
    case CM_HINTSHOW: {
      auto* info = reinterpret_cast<THintInfo*>(M.LParam);
      if (!info || !info->HintStr) break;
      const TPoint p = info->CursorPos;  // already in the control's client coordinates
      std::vector<THtmlBlock*> blocs;
      std::vector<THtmlInLine*> enLigne;
      FDocument->GetContentsAt(p, blocs, enLigne);
      std::string titre;
      // The first title found wins, and the inline nodes are asked before the blocks, so a link's
      // title comes before that of its paragraph. With no title the control's own hint stays.
      for (THtmlInLine* n : enLigne)
        if (titre.empty() && !static_cast<THtmlContent*>(n)->Title().empty())
          titre = static_cast<THtmlContent*>(n)->Title();
      for (THtmlBlock* n : blocs)
        if (titre.empty() && !static_cast<THtmlContent*>(n)->Title().empty())
          titre = static_cast<THtmlContent*>(n)->Title();
      if (!titre.empty()) {
        *info->HintStr = titre;
        info->ReshowTimeout = KDelaiReaffichageHint;
      }
      break;
    }
    default:
      break;
  }
}

// ---- radio buttons ----

void TVrRadioButton::SetChecked(bool AValeur) {
  // Besides saving work, this ends the chain of calls: the Click below comes back through Basculer
  // with the button already checked.
  if (FCoche == AValeur) return;
  FCoche = AValeur;
  // Tab thus stops at the checked button, and the arrow keys reach the others.
  TabStop = AValeur;
  Invalidate();
  // Turning a button off ends here, without an event and without touching the rest of the group.
  if (!AValeur) return;
  auto eteindre = [this](TVrRadioButton* r) {
    if (r && r != this && r->GroupeIndex == GroupeIndex) r->SetChecked(false);
  };
  // An explicit group list replaces the search among the parent's children; in both cases
  // GroupeIndex must match.
  if (Groupe) {
    for (TVrRadioButton* r : *Groupe) eteindre(r);
  } else if (Parent()) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) eteindre(dynamic_cast<TVrRadioButton*>(Parent()->Controls(i)));
  }
  if (!FClicsDesactives) Click();
}

void TVrRadioButton::SetCocheSansEvenement(bool AValeur) {
  // The flag holds back the Click at the end of SetChecked, while the others of the group are
  // still turned off.
  FClicsDesactives = true;
  SetChecked(AValeur);
  FClicsDesactives = false;
}

// A click cannot turn a radio button off. The event is held back during the change and fired once
// afterwards, even when the button was already checked.
void TVrRadioButton::Basculer() {
  FClicsDesactives = true;
  SetChecked(true);
  FClicsDesactives = false;
  TControl::Click();
}

void TVrRadioButton::Click() { TVrCheckBox::Click(); }

void TVrRadioButton::KeyDown(uint16_t& AKey, TShiftState AShift) {
  const bool suivant = AKey == VK_RIGHT || AKey == VK_DOWN;
  // Other keys, and arrows with Ctrl or Alt, follow the check box's path, where the space bar
  // checks the button.
  if ((!suivant && AKey != VK_LEFT && AKey != VK_UP) || (AShift & (ssCtrl | ssAlt))) {
    TVrCheckBox::KeyDown(AKey, AShift);
    return;
  }
  std::vector<TVrRadioButton*> groupe;
  auto ajouter = [&](TVrRadioButton* r) {
    // Hidden and disabled buttons are passed over, but this one is kept whatever its state, since
    // the move starts from its position.
    if (r && r->GroupeIndex == GroupeIndex && (r == this || (r->Visible() && r->Enabled()))) groupe.push_back(r);
  };
  if (Groupe) {
    for (TVrRadioButton* r : *Groupe) ajouter(r);
  } else if (Parent()) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) ajouter(dynamic_cast<TVrRadioButton*>(Parent()->Controls(i)));
  }
  const auto ici = std::find(groupe.begin(), groupe.end(), this);
  // With no other button to go to, or if this one is missing from the explicit list, the arrow is
  // treated as an ordinary key.
  if (groupe.size() < 2 || ici == groupe.end()) {
    TVrCheckBox::KeyDown(AKey, AShift);
    return;
  }
  const size_t n = groupe.size(), i = static_cast<size_t>(ici - groupe.begin());
  // Wraps at both ends: of three buttons, right from index 2 gives 0 and left from 0 gives (0 + 3
  // - 1) % 3 = 2. Adding n first keeps the unsigned index from going below zero.
  TVrRadioButton* cible = groupe[suivant ? (i + 1) % n : (i + n - 1) % n];
  AKey = 0;
  if (cible->CanFocus()) cible->SetFocus();
  // Basculer rather than SetChecked, so the move fires OnClick once, as a mouse click would.
  if (!cible->Coche()) cible->Basculer();
}

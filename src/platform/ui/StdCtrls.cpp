/*
 * Draws and drives a push button, a text label and a one-line edit. The button turns mouse, Space
 * and dialog-key input into two state flags and a click. In the edit, typing, paste, cut and
 * deletion all pass through Inserer, then RemplacerPlage; SetText replaces the whole text itself.
 * Both routes announce the change through AvantRemplacement before touching FTexte, and end in
 * Modifie, which repaints and fires OnChange. The selection is FSelStart and FSelLength, with
 * FAncre telling which end stays put. Paint and PositionAuPoint share the scroll position
 * FPremier, and must compute the text's left edge alike.
 */
#include "platform/ui/StdCtrls.h"

#include <algorithm>

#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
  TabStop = true;
  SetBounds(0, 0, 75, 25);
}

// Dialog keys stop here and never reach the base class. Result becomes 1 only when the button
// really clicked; a disabled or hidden default button leaves it untouched, so the sender can tell
// that the key was not used.
void TButton::WndProc(TMessage& M) {
  if (M.Msg == CM_DIALOGKEY) {
    const auto k = static_cast<uint16_t>(M.WParam);
    if ((k == VK_RETURN && Default) || (k == VK_ESCAPE && Cancel)) {
      if (Enabled() && Showing()) {
        Click();
        M.Result = 1;
      }
    }
    return;
  }
  TCustomControl::WndProc(M);
}

void TButton::Click() {
  // The form gets its result before the base click runs, so whatever that click triggers finds the
  // result already set and may still change it.
  if (TForm* f = FormeParente(); f && ModalResult != mrNone) f->SetModalResult(ModalResult);
  TCustomControl::Click();
}

void TButton::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush.Color = FEnfonce ? clBtnShadow : (FSurvol ? clBtnHighlight : clBtnFace);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Pen.Color = Focused() || Default ? clHighlight : clBtnShadow;
  c.Rectangle(r);
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = Enabled() ? clBtnText : clGrayText;
  TRect t = r;
  c.DrawText(Caption(), t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TButton::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (AButton == TBoutonSouris::mbLeft) {
    FEnfonce = true;
    Invalidate();
  }
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
}

void TButton::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  // Pressed() is already false by the time the base class handles the release.
  if (FEnfonce) {
    FEnfonce = false;
    Invalidate();
  }
  TCustomControl::MouseUp(AButton, AShift, AX, AY);
}

void TButton::MouseEnter() {
  FSurvol = true;
  Invalidate();
  TCustomControl::MouseEnter();
}

void TButton::MouseLeave() {
  FSurvol = false;
  Invalidate();
  TCustomControl::MouseLeave();
}

void TButton::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TCustomControl::KeyDown(AKey, AShift);
  // The key is read after the base call, which receives it by reference and may change it.
  // Auto-repeat only sets the flag again, so holding Space still gives one click.
  if (AKey == VK_SPACE) {
    FEnfonce = true;
    Invalidate();
  }
}

void TButton::KeyUp(uint16_t& AKey, TShiftState AShift) {
  TCustomControl::KeyUp(AKey, AShift);
  // FEnfonce must be set: a Space pressed in another control and released here does not click. The
  // flag is cleared before Click, so the button is no longer drawn pressed if the click takes long
  // or opens a window.
  if (AKey == VK_SPACE && FEnfonce) {
    FEnfonce = false;
    Invalidate();
    Click();
  }
}

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetColor(clNone);
  SetBounds(0, 0, 65, 17);
}

void TLabel::Paint() {
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = Enabled() ? Font().Color : clGrayText;
  TRect r = ClientRect();
  c.DrawText(Caption(), r, DT_LEFT | DT_WORDBREAK);
}

// ---- TEdit ----

namespace {
bool EstSubstitutBas(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }
// At most this many UTF-16 units show in ALargeur pixels (a character is at least 2 pixels wide).
int UnitesVisibles(int ALargeur) { return std::max(16, ALargeur / 2 + 2); }
// A position moved off the inside of a surrogate pair, forward or back.
int Frontiere(std::u16string_view ATexte, int AI, bool AAvancer) {
  // The ends of the text count as boundaries, so only positions strictly inside are tested. With a
  // pair at units 4 and 5, position 5 becomes 6 going forward and 4 going back; 4 and 6 stay.
  if (AI > 0 && AI < static_cast<int>(ATexte.size()) && EstSubstitutBas(ATexte[static_cast<size_t>(AI)]))
    return AAvancer ? AI + 1 : AI - 1;
  return AI;
}
}  // namespace

TEdit::TEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  TabStop = true;
  Cursor = crIBeam;
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
}

std::string TEdit::Text() const { return DepuisUtf16(FTexte); }

void TEdit::SetText(const std::string& AText) {
  std::u16string t = VersUtf16(AText);
  // The limit applies to text set by the program as well, but ReadOnly does not. The cut text
  // cannot be empty here, since MaxLength is at least 1, so back() is valid.
  if (MaxLength > 0 && static_cast<int>(t.size()) > MaxLength) {
    t.resize(static_cast<size_t>(MaxLength));
    if (t.back() >= 0xD800 && t.back() <= 0xDBFF) t.pop_back();  // never half a character
  }
  // Compared after the cut: setting an equal text fires nothing, so an OnChange handler that sets
  // the same text again does not loop.
  if (t == FTexte) return;
  AvantRemplacement(0, static_cast<int>(FTexte.size()), t, true);
  FTexte = std::move(t);
  FSelStart = std::min(FSelStart, static_cast<int>(FTexte.size()));
  FSelLength = 0;
  FAncre = FSelStart;
  Modifie();
}

void TEdit::SetAlignment(TAlignment AValeur) {
  if (AValeur == FAlignment) return;
  FAlignment = AValeur;
  Invalidate();
}

// Extra pixels to the left of the text. For a text of 60 pixels in a width of 100, that is 40 when
// right-aligned and 20 when centred; it is 0 once the text fills the width or is partly scrolled
// out.
int TEdit::DecalageAlignement(int ALargeurTexte, int ALargeur, bool AToutVisible) const {
  if (!AToutVisible || ALargeurTexte >= ALargeur) return 0;
  switch (FAlignment) {
    case taRightJustify: return ALargeur - ALargeurTexte;
    case taCenter: return (ALargeur - ALargeurTexte) / 2;
    default: return 0;
  }
}

void TEdit::SetSel(int AStart, int ALength) {
  const int n = static_cast<int>(FTexte.size());
  AStart = std::clamp(AStart, 0, n);
  // The length is limited by what remains after the clamped start: in a text of 10 units, start 8
  // and length 5 select 2. The anchor is the start, so the caret lies at the right end.
  ALength = std::clamp(ALength, 0, n - AStart);
  FSelStart = AStart;
  FSelLength = ALength;
  FAncre = AStart;
  Invalidate();
}

std::string TEdit::SelText() const {
  return DepuisUtf16(FTexte.substr(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength)));
}

void TEdit::Modifie() {
  Invalidate();
  Change();
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

// Replaces the selection with the filtered text; an empty text therefore just deletes the
// selection, which is how cut, Backspace and Delete use it.
void TEdit::Inserer(std::u16string ATexte) {
  if (ReadOnly) return;
  // One line: line breaks and other control characters are dropped.
  std::erase_if(ATexte, [](char16_t c) { return c < 0x20 || c == 0x7F; });
  if (MaxLength > 0) {
    // Changed in place: a keystroke costs the same whatever the length of the text.
    const int place = MaxLength - (static_cast<int>(FTexte.size()) - FSelLength);
    // The selected units count as free, since they are about to go: with a limit of 10, a text of
    // 9 and 3 selected, 4 units fit. With no room left, the insertion is emptied, but a selection
    // is still deleted.
    if (place <= 0) {
      ATexte.clear();
    } else if (static_cast<int>(ATexte.size()) > place) {
      ATexte.resize(static_cast<size_t>(place));
      // Never half a character.
      if (!ATexte.empty() && ATexte.back() >= 0xD800 && ATexte.back() <= 0xDBFF) ATexte.pop_back();
    }
  }
  // Nothing to insert and nothing to delete: no change is announced.
  if (ATexte.empty() && FSelLength == 0) return;
  RemplacerPlage(FSelStart, FSelLength, ATexte);
}

void TEdit::RemplacerPlage(int ADebut, int ALongueur, std::u16string_view ATexte) {
  const int n = static_cast<int>(FTexte.size());
  ADebut = std::clamp(ADebut, 0, n);
  ALongueur = std::clamp(ALongueur, 0, n - ADebut);
  // Must precede the replacement, so that an override can still read the old text through
  // TexteUtf16. The range it receives is already clamped.
  AvantRemplacement(ADebut, ALongueur, ATexte, false);
  FTexte.replace(static_cast<size_t>(ADebut), static_cast<size_t>(ALongueur), ATexte);
  FSelStart = ADebut + static_cast<int>(ATexte.size());
  FSelLength = 0;
  FAncre = FSelStart;
  // Comes last, so that OnChange sees the new text and caret together.
  Modifie();
}

void TEdit::SelectionnerDepuis(int AAncre, int ACaret) {
  const int n = static_cast<int>(FTexte.size());
  AAncre = std::clamp(AAncre, 0, n);
  ACaret = std::clamp(ACaret, 0, n);
  FAncre = AAncre;
  // Unlike SetSel, the caret may end up on the left: anchor 5 and caret 2 give start 2 and length
  // 3.
  FSelStart = std::min(AAncre, ACaret);
  FSelLength = std::abs(ACaret - AAncre);
  Invalidate();
}

void TEdit::Deplacer(int APosition, bool AEtendre) {
  const int n = static_cast<int>(FTexte.size());
  APosition = std::clamp(APosition, 0, n);
  if (APosition < n && APosition > 0 && EstSubstitutBas(FTexte[static_cast<size_t>(APosition)])) {
    // Inside a surrogate pair: go past it in the direction of the move.
    const int caret = FAncre == FSelStart ? FSelStart + FSelLength : FSelStart;
    // With a pair at units 4 and 5, Right from 4 asks for 5 and gets 6; Left from 6 asks for 5 and
    // gets 4. Rounding in one fixed direction would block the caret on one side of the pair.
    APosition += APosition > caret ? 1 : -1;
  }
  if (!AEtendre) {
    FAncre = APosition;
    FSelStart = APosition;
    FSelLength = 0;
  } else {
    FSelStart = std::min(FAncre, APosition);
    FSelLength = std::abs(APosition - FAncre);
  }
  Invalidate();
}

void TEdit::CopyToClipboard() {
  if (FSelLength > 0) TSystemeFenetres::Courant()->EcrirePressePapiers(SelText());
}

void TEdit::CutToClipboard() {
  if (ReadOnly || FSelLength == 0) return;
  CopyToClipboard();
  Inserer({});
}

void TEdit::PasteFromClipboard() { Inserer(VersUtf16(TSystemeFenetres::Courant()->LirePressePapiers())); }

void TEdit::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TCustomControl::KeyDown(AKey, AShift);
  const bool etendre = AShift & ssShift;
  const int caret = FAncre == FSelStart ? FSelStart + FSelLength : FSelStart;
  switch (AKey) {
    case VK_LEFT:
      // Without Shift, an arrow first collapses the selection to the edge on its side: with units
      // 3 to 7 selected, Left goes to 3 and Right to 7.
      Deplacer(FSelLength && !etendre ? FSelStart : caret - 1, etendre);
      break;
    case VK_RIGHT:
      Deplacer(FSelLength && !etendre ? FSelStart + FSelLength : caret + 1, etendre);
      break;
    case VK_HOME:
      Deplacer(0, etendre);
      break;
    case VK_END:
      Deplacer(static_cast<int>(FTexte.size()), etendre);
      break;
    case VK_BACK:
      // With nothing selected, the previous character is selected first, then deleted like any
      // selection. Going through Deplacer removes a surrogate pair whole.
      if (FSelLength == 0 && caret > 0) Deplacer(caret - 1, true);
      Inserer({});
      break;
    case VK_DELETE:
      if (AShift & ssShift) {
        CutToClipboard();
        break;
      }
      if (FSelLength == 0 && caret < static_cast<int>(FTexte.size())) Deplacer(caret + 1, true);
      Inserer({});
      break;
    case 'A':
      if (AShift & ssCtrl) SelectAll();
      break;
    case 'C':
    case VK_INSERT:
      if (AShift & ssCtrl) CopyToClipboard();
      else if (AKey == VK_INSERT && (AShift & ssShift)) PasteFromClipboard();
      break;
    case 'X':
      if (AShift & ssCtrl) CutToClipboard();
      break;
    case 'V':
      if (AShift & ssCtrl) PasteFromClipboard();
      break;
    default:
      return;
  }
}

void TEdit::KeyPress(uint32_t& AKey) {
  TCustomControl::KeyPress(AKey);
  // Control characters, Backspace and Enter among them, also arrive as key presses and must not
  // become text; editing keys are handled in KeyDown.
  if (AKey < 0x20 || AKey == 0x7F) return;
  std::string u;
  AjouterCodePoint(u, static_cast<char32_t>(AKey));
  Inserer(VersUtf16(u));
}

int TEdit::FinVisible(int ALargeur) const {
  const int n = static_cast<int>(FTexte.size());
  // Twice the visible count, because Paint lets the caret lie up to one such count after FPremier
  // and then looks up its position in the measured part. For 115 pixels the count is 59, so up to
  // 118 units are measured.
  return Frontiere(FTexte, std::min(n, FPremier + 2 * UnitesVisibles(ALargeur)), false);
}

int TEdit::PositionAuPoint(int AX) {
  TCanvas& c = Canvas();
  // Measuring happens outside Paint here, so the font must be set for the widths to match the
  // drawn text.
  c.Font = Font();
  // The text may have become shorter since the last painting; an old FPremier past its end would
  // make substr throw.
  FPremier = Frontiere(FTexte, std::clamp(FPremier, 0, static_cast<int>(FTexte.size())), false);
  const int largeur = std::max(0, Width() - 2 * Marge() - ReserveDroite());
  const int fin = FinVisible(largeur);
  // Left of the edit: one character further, so that a drag scrolls.
  if (AX < 0 && FPremier > 0) return Frontiere(FTexte, FPremier - 1, false);
  const std::vector<int> p =
      c.PositionsCaracteres(DepuisUtf16(FTexte.substr(static_cast<size_t>(FPremier), static_cast<size_t>(fin - FPremier))));
  const bool toutVisible = FPremier == 0 && fin == static_cast<int>(FTexte.size());
  const int x = AX - Marge() - DecalageAlignement(p.back(), largeur, toutVisible);
  // Takes the nearest boundary between characters: with boundaries at 0, 7 and 14, x = 10 gives
  // the second. On a tie the left one wins.
  int meilleur = 0;
  for (size_t i = 0; i < p.size(); ++i)
    if (std::abs(p[i] - x) < std::abs(p[static_cast<size_t>(meilleur)] - x)) meilleur = static_cast<int>(i);
  return FPremier + meilleur;
}

void TEdit::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft) return;
  if (AShift & ssDouble) {
    SelectAll();
    return;
  }
  Deplacer(PositionAuPoint(AX), AShift & ssShift);
}

void TEdit::MouseMove(TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseMove(AShift, AX, AY);
  // Dragging keeps the anchor set by the press and moves only the caret.
  if ((AShift & ssLeft) && MouseCapture()) Deplacer(PositionAuPoint(AX), true);
}

void TEdit::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = Enabled() ? Color() : clBtnFace;
  c.Pen.Color = Focused() ? clHighlight : clBtnShadow;
  c.Rectangle(r);
  const int n = static_cast<int>(FTexte.size());
  const int caret = Caret();
  // Keep the caret visible.
  const int largeur = std::max(0, r.Width() - 2 * Marge() - ReserveDroite());
  FPremier = std::clamp(FPremier, 0, n);
  // Scrolling left is settled before measuring, so that the caret's index into the positions is
  // never negative.
  if (caret < FPremier) FPremier = caret;
  FPremier = Frontiere(FTexte, std::max(FPremier, caret - UnitesVisibles(largeur)), false);
  int fin = FinVisible(largeur);
  std::string texte = DepuisUtf16(FTexte.substr(static_cast<size_t>(FPremier), static_cast<size_t>(fin - FPremier)));
  std::vector<int> p = c.PositionsCaracteres(texte);
  if (p[static_cast<size_t>(caret - FPremier)] > largeur) {
    // Scrolled right: the first position that leaves the caret inside.
    int i = 0;
    while (i < caret - FPremier && p[static_cast<size_t>(caret - FPremier)] - p[static_cast<size_t>(i)] > largeur) ++i;
    // Rounded forward, since going back a unit could push the caret out on the right again. With
    // the caret at 150 pixels and a width of 115, the text restarts at the first boundary at or
    // after 35. The end and the positions are then taken anew, as they count from FPremier.
    FPremier = Frontiere(FTexte, FPremier + i, true);
    fin = FinVisible(largeur);
    texte = DepuisUtf16(FTexte.substr(static_cast<size_t>(FPremier), static_cast<size_t>(fin - FPremier)));
    p = c.PositionsCaracteres(texte);
  }
  const int xc = p[static_cast<size_t>(caret - FPremier)];
  const int x0 = Marge() + DecalageAlignement(p.back(), largeur, FPremier == 0 && fin == n);
  const int hauteur = c.TextHeight("0");
  const int y0 = (r.Height() - hauteur) / 2;
  TSauvegardeCanvas s(c);
  c.IntersectClipRect(Rect(1, 1, std::max(1, r.Right - 1 - ReserveDroite()), r.Bottom - 1));
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = Enabled() ? clWindowText : clGrayText;
  c.TextOut(x0, y0, texte);
  // Clamped to the measured part, so both ends are valid indexes; a selection wholly outside it
  // becomes empty and is not drawn.
  const int sa = std::clamp(FSelStart, FPremier, fin), sb = std::clamp(FSelStart + FSelLength, FPremier, fin);
  if (sb > sa) {
    const int a = x0 + p[static_cast<size_t>(sa - FPremier)], b = x0 + p[static_cast<size_t>(sb - FPremier)];
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = Focused() ? clHighlight : clBtnShadow;
    c.FillRect(Rect(a, y0, b, y0 + hauteur));
    TSauvegardeCanvas s2(c);
    c.IntersectClipRect(Rect(a, y0, b, y0 + hauteur));
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Color = clHighlightText;
    // The whole visible text is drawn again from the same x0, clipped to the highlight, so the
    // glyphs fall exactly where the first pass put them.
    c.TextOut(x0, y0, texte);
  }
  if (Focused()) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clWindowText;
    // The caret goes in the gap between two characters: the previous one's trailing column, never
    // over the first column of the glyph after it; but where the previous glyph's ink reaches its
    // trailing column (a slash, an asterisk) and the next one's leaves its first column clear, in
    // that first column.
    int x = x0 + xc - 1;
    if (caret > FPremier) {
      const int avant = Frontiere(FTexte, caret - 1, false);
      const auto encre = [&](int ADebut, int AFin) {
        return c.LimitesEncre(DepuisUtf16(FTexte.substr(static_cast<size_t>(ADebut), static_cast<size_t>(AFin - ADebut))));
      };
      // Ink limits count from the character's own left, hence its position is added: a glyph at 20
      // with ink up to 7 reaches a caret at 27. At the end of the text there is no next glyph, so
      // the caret may move right freely.
      if (const auto e = encre(avant, caret); e && p[static_cast<size_t>(avant - FPremier)] + e->Right >= xc) {
        const int apres = caret < n ? Frontiere(FTexte, caret + 1, true) : caret;
        const auto s = apres > caret ? encre(caret, apres) : std::nullopt;
        if (!s || s->Left > 0) x = x0 + xc;
      }
    }
    // Keeps the caret off the frame's column when an override makes the margin zero.
    x = std::max(1, x);
    c.FillRect(Rect(x, y0, x + 1, y0 + hauteur));
    // The caret's rectangle is passed in form coordinates at each focused painting, so it follows
    // typing and scrolling.
    if (TForm* f = FormeParente(); f && f->FenetreCreee()) {
      const TPoint o = PositionDansForme();
      f->Fenetre().PositionSaisie(RectTaille(o.X + x, o.Y + y0, 1, hauteur));
    }
  }
}

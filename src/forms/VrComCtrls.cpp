/*
 * Extends the basic edit with a button, a placeholder text, tips and a bounded undo, and derives a
 * password edit that keeps its text away from the base. Mouse and key events go through FMoniteur
 * and posted messages for the button, while text changes reach AvantRemplacement, which records
 * them or clears the history. The counters FProfondeurMessage and FFrappeEnCours tell that code
 * whether a change comes from message handling and from typing. The password edit holds the real
 * characters in FSecret, gives the base a string of masks, and routes its own editing through
 * Remplacer.
 */
#include "forms/VrComCtrls.h"

#include <algorithm>
#include <cstdio>

#include "core/VrTickCount.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrDrawTypes.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/crypto/Crypto.h"
#include "platform/rtl/Utf16.h"
#include "platform/rtl/Assertion.h"
#include "platform/ui/Application.h"

namespace {
constexpr size_t KPasAnnulationMax = 100;
const std::string KGlypheReveler = "\xEF\x81\xAE";   // U+F06E
const std::string KGlypheEffacer = "\xEF\x80\x8D";   // U+F00D

// Counts the edit's own message handling while it runs.
struct TProfondeur {
  // A counter and not a flag, because handling one message can cause another; the destructor
  // lowers it on each way out, exceptions included.
  explicit TProfondeur(int& A) : N(A) { ++N; }
  ~TProfondeur() { --N; }
  TProfondeur(const TProfondeur&) = delete;
  TProfondeur& operator=(const TProfondeur&) = delete;
  int& N;
};
}  // namespace

TVrCustomEdit::TVrCustomEdit(TComponent* AOwner) : TEdit(AOwner) {
  InitialiserPoliceControle(&Font(), CouleurTexteParDefaut(true));
  SetColor(CouleurFondSaisie(false));
  PreparerControleSaisie(this, seBorder);
}

TVrCustomEdit::~TVrCustomEdit() { FGlypheBouton.clear(); }

int TVrCustomEdit::HauteurStandard() const { return MulDiv96(20, PPIDe(*this)); }

int TVrCustomEdit::Marge() const { return Bordure ? MulDiv96(4, PPIDe(*this)) : TEdit::Marge(); }

void TVrCustomEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // With the standard height imposed, the requested AHeight is ignored.
  TEdit::SetBounds(ALeft, ATop, AWidth, HauteurStandardImposee ? HauteurStandard() : AHeight);
}

void TVrCustomEdit::SetEnabled(bool AEnabled) {
  TEdit::SetEnabled(AEnabled);
  SetColor(CouleurFondSaisie(!Enabled() || ReadOnly));
}

void TVrCustomEdit::SetReadOnly(bool AValeur) {
  // Going through this method instead of writing ReadOnly directly updates the background and asks
  // for a repaint at once.
  ReadOnly = AValeur;
  SetColor(CouleurFondSaisie(!Enabled() || ReadOnly));
  Invalidate();
}

void TVrCustomEdit::SetTexteComplement(const std::string& ATexte) {
  FTexteComplement = ATexte;
  Invalidate();
}

void TVrCustomEdit::SetButtonGlyph(const std::string& AGlyphe, TColor ACouleur) {
  // A picture takes precedence over a glyph when the button is placed and drawn, so it must go for
  // the glyph to show.
  FImageBouton.reset();
  FGlypheBouton = AGlyphe;
  FCouleurGlyphe = ACouleur;
  Invalidate();
}

void TVrCustomEdit::ClearButton() {
  FImageBouton.reset();
  FGlypheBouton.clear();
  Invalidate();
}

void TVrCustomEdit::SetButtonPicture(const TImage& AImage) {
  FImageBouton = std::make_unique<TImage>(AImage);
  Invalidate();
}

void TVrCustomEdit::AfficherCommeLibelle() {
  // Calling again has no effect; without this test each call would move the edit down another 3
  // pixels.
  if (FCommeLibelle) return;
  FCommeLibelle = true;
  ReadOnly = true;
  SetColor(CouleurFondForme());
  SetBounds(Left(), Top() + 3, Width(), Height());
  Invalidate();
}

TRect TVrCustomEdit::RectBouton() const {
  if (!HasButton() || !FImageBouton) return RectBoutonSaisie(*this, HasButton());
  // The picture at its own size, centred vertically, as far from the right edge as from the top.
  const int w = FImageBouton->Width(), h = FImageBouton->Height();
  // A 16 by 16 picture in an edit of 200 by 20 gets a gap of 2 and starts at 200 - 2 - 16 = 182. A
  // picture taller than the edit starts at the top, with no gap.
  const int haut = std::max(0, (Height() - h) / 2);
  return RectTaille(Width() - haut - w, haut, w, h);
}

TRect TVrCustomEdit::RectTexte() const {
  TRect r = ClientRect();
  if (HasButton()) r.Right = std::max(r.Left, RectBouton().Left);
  return r;
}

// The width the button takes from the text, from its left edge to the right of the client area;
// zero without a button.
int TVrCustomEdit::ReserveDroite() { return HasButton() ? std::max(0, ClientRect().Right - RectBouton().Left) : 0; }

void TVrCustomEdit::FocusSiPossible() {
  if (CanFocus()) SetFocus();
}

void TVrCustomEdit::ShowInfoTip(const std::string& ATexte) {
  // Every keystroke settles the tip, mostly with no text: the focus is looked up only for one.
  FMoniteur.MontrerTip(ATexte, ATexte.find_first_not_of(' ') != std::string::npos && Focused());
}

void TVrCustomEdit::DoButtonDown() {
  if (OnButtonDown) OnButtonDown(this);
}

void TVrCustomEdit::DoButtonUp() {
  // Cleared before the handler is called, since MouseUp takes a non-zero point for a press still
  // under way.
  FMoniteur.PointAppui = {};
  if (OnButtonUp) OnButtonUp(this);
}

// Takes the last step back by putting the removed text in place of the inserted one. If "b" was
// replaced by "xy" at position 1, two units at 1 become "b" again. The step leaves the history, so
// there is no redo.
bool TVrCustomEdit::Undo() {
  if (FAnnulations.empty() || ReadOnly) return false;
  const TPasAnnulation p = std::move(FAnnulations.back());
  FAnnulations.pop_back();
  // While this is set, AvantRemplacement ignores changes; the undo would otherwise record itself
  // as a new step.
  FAnnulationEnCours = true;
  RemplacerPlage(p.Debut, static_cast<int>(p.Insere.size()), p.Supprime);
  FAnnulationEnCours = false;
  FSuiteFrappe = false;
  SetSel(p.SelStart, p.SelLength);
  return true;
}

// Tells whether an insertion continues the last step: typed, with nothing removed, and placed
// exactly where that step's text ends. A step begun at 5 with "bon" accepts only position 8.
// Typing "le chat" makes two steps, "le " and "chat".
bool TVrCustomEdit::ProlongeFrappe(int ADebut, int ALongueur, std::u16string_view AInsere) const {
  if (FFrappeEnCours == 0 || !FSuiteFrappe || FAnnulations.empty() || ALongueur != 0 || AInsere.empty()) return false;
  const TPasAnnulation& p = FAnnulations.back();
  if (!p.Frappe || p.Insere.empty() || ADebut != p.Debut + static_cast<int>(p.Insere.size())) return false;
  // A word starts a new step: a character other than a space after a space.
  return !(p.Insere.back() == u' ' && AInsere.front() != u' ');
}

void TVrCustomEdit::AvantRemplacement(int ADebut, int ALongueur, std::u16string_view AInsere, bool AProgramme) {
  if (FAnnulationEnCours) return;
  // A text set by the program outside the user's actions starts a new history.
  if (AProgramme && FProfondeurMessage == 0) {
    // The recorded positions refer to the text being replaced, so they could not be applied to the
    // new one.
    OublierAnnulations();
    return;
  }
  MemoriserAnnulation(ADebut, ALongueur, AInsere);
}

void TVrCustomEdit::MemoriserAnnulation(int ADebut, int ALongueur, std::u16string_view AInsere) {
  // Worked out before FSuiteFrappe is updated on the next line, because the test reads its
  // previous value.
  const bool prolonge = ProlongeFrappe(ADebut, ALongueur, AInsere);
  FSuiteFrappe = FFrappeEnCours > 0;
  if (prolonge) {
    std::u16string& insere = FAnnulations.back().Insere;
    if (AInsere.size() == 1)
      insere.push_back(AInsere.front());
    else
      insere.append(AInsere);
    return;
  }
  // A bounded history.
  if (FAnnulations.size() >= KPasAnnulationMax) FAnnulations.pop_front();
  // Must run while the edit still holds the old text and selection, as both are saved from it.
  // ADebut must not lie beyond the end of the text, or substr throws.
  const std::u16string_view t = TexteUtf16();
  FAnnulations.push_back({ADebut, std::u16string(t.substr(static_cast<size_t>(ADebut), static_cast<size_t>(ALongueur))),
                          std::u16string(AInsere), SelStart(), SelLength(), FFrappeEnCours > 0});
}

void TVrCustomEdit::OublierAnnulations() {
  FAnnulations.clear();
  FSuiteFrappe = false;
}

// Handles the button's messages, focus changes, hints and Return itself, and passes the rest to
// the base with the depth counted, so that changes made meanwhile enter the undo history.
void TVrCustomEdit::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_VR_BOUTON_ENFONCE:
      if (Enabled()) {
        ArreterMoniteur(1);
        DoButtonDown();
        FMoniteur.Demarrer(TMoniteurSaisie::KTenu);
      }
      return;
    case WM_VR_BOUTON_RELACHE:
      ArreterMoniteur(2);
      return;
    case CM_ENTER:
      // MouseDown compares this time with its own to recognise the click that gave the focus.
      FEntree = TickCountMs();
      FSuiteFrappe = false;
      break;
    case CM_EXIT:
      ArreterMoniteur(1);
      ArreterMoniteur(2);
      break;
    case CM_HINTSHOW:
      if (!HintPermis()) {
        M.Result = 1;
        return;
      }
      break;
    case WM_KILLFOCUS:
      if (OnKillFocus) OnKillFocus(this);
      break;
    case WM_KEYUP:
      TEdit::WndProc(M);
      // The key may have removed the last character, and the placeholder must then appear.
      if (GetTextLen() == 0 && !FTexteComplement.empty()) Invalidate();
      return;
    case WM_KEYDOWN:
      if (static_cast<uint16_t>(M.WParam) == VK_RETURN) {
        // The handler may change r: mrNone swallows the key, mrOk runs OnExit before the dialog
        // gets it, and another result goes to the dialog without OnExit. In each case Return stays
        // out of the base edit.
        TModalResult r = mrOk;
        if (OnModalResult) OnModalResult(this, r);
        if (r == mrNone) {
          M.Result = 1;
          return;
        }
        if (r == mrOk && OnExit) OnExit(this);
        // The dialog has the key (its default button).
        if (TForm* f = FormeParente()) f->Perform(CM_DIALOGKEY, VK_RETURN, 0);
        M.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TProfondeur p(FProfondeurMessage);
  TEdit::WndProc(M);
}

void TVrCustomEdit::KeyDown(uint16_t& AKey, TShiftState AShift) {
  switch (AKey) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
      FSuiteFrappe = false;  // what is typed next goes elsewhere: a new step
      break;
    default:
      break;
  }
  if (AKey == 'Z' && (AShift & ssCtrl)) {
    Undo();
    // The key is consumed here so that it is not handled a second time further on.
    AKey = 0;
    return;
  }
  const bool collage = (AKey == 'V' && (AShift & ssCtrl)) || (AKey == VK_INSERT && (AShift & ssShift));
  // Taken before the paste: the length that remains once the selection has been replaced.
  const int longueur = GetTextLen() - SelLength();
  TEdit::KeyDown(AKey, AShift);
  if (collage) AvertirCollage(longueur);
}

// Compares what was asked for with the limit, in UTF-16 units. With a maximum of 10 and 5 units
// kept, pasting 5 says nothing and pasting 6 shows the tip. A maximum of zero or less means no
// limit.
void TVrCustomEdit::AvertirCollage(int ALongueur) {
  if (MaxLength <= 0 || ReadOnly) return;
  const int colle = static_cast<int>(VersUtf16(TSystemeFenetres::Courant()->LirePressePapiers()).size());
  if (ALongueur + colle <= MaxLength) return;
  char m[200];
  // The resource string is the format and receives a single int, so a translation must expect
  // exactly that argument; a message over 199 bytes is cut.
  std::snprintf(m, sizeof m, LoadResString(VrComCtrls_RS_MaxLengthClip).c_str(), MaxLength);
  ShowInfoTip(m);
}

void TVrCustomEdit::KeyPress(uint32_t& AKey) {
  // The tip is settled before the character goes in, so that what the change says stays shown.
  if (ReadOnly && AKey != VK_ESCAPE && AKey != VK_RETURN && AKey != VK_TAB && AKey >= 0x20)
    ShowInfoTip(LoadResString(VrComCtrls_RS_ReadOnly));
  else if (FMoniteur.Actif(TMoniteurSaisie::KTip) || FMoniteur.FenetreTip())
    ShowInfoTip({});  // most keystrokes have no tip to show and none to close: nothing to settle then
  // Marks the insertion as typed, which lets ProlongeFrappe join it to the previous characters.
  TProfondeur frappe(FFrappeEnCours);
  TEdit::KeyPress(AKey);
}

void TVrCustomEdit::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  // The click that brings the focus finds no button drawn yet: it only places the caret.
  const bool clicDEntree = FEntree == TickCountMs();
  if (AButton == TBoutonSouris::mbLeft && HasButton() && IsButtonVisible() && !clicDEntree && RectBouton().Contains({AX, AY})) {
    // The press stays out of the base edit, so the caret and the selection are kept.
    FMoniteur.AppuyerBouton(AX, AY);
    return;
  }
  FSuiteFrappe = false;
  TEdit::MouseDown(AButton, AShift, AX, AY);
  // After the base has placed the caret, which would otherwise undo the full selection.
  if (AButton == TBoutonSouris::mbLeft && FMoniteur.TripleClic(AShift)) SelectAll();
}

void TVrCustomEdit::MouseMove(TShiftState AShift, int AX, int AY) {
  // While the button is held, moves go to the monitor and do not extend a text selection.
  if (BoutonTenu()) {
    FMoniteur.DeplacerPendantAppui(AX, AY);
    return;
  }
  TEdit::MouseMove(AShift, AX, AY);
}

void TVrCustomEdit::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  // A press may have begun on the button and left it since: the point recorded at the press still
  // marks it as unfinished, and the release must be reported all the same.
  if (BoutonTenu() || !(FMoniteur.PointAppui == TPoint{})) {
    SetMouseCapture(false);
    Application().PostMessage(this, WM_VR_BOUTON_RELACHE);
    FocusSiPossible();
    return;
  }
  TEdit::MouseUp(AButton, AShift, AX, AY);
}

void TVrCustomEdit::Paint() {
  // The background follows the theme, which may change while the edit lives.
  if (const TColor fond = FCommeLibelle ? CouleurFondForme() : CouleurFondSaisie(!Enabled() || ReadOnly); Color() != fond)
    SetColor(fond);
  TCanvas& c = Canvas();
  const bool vide = GetTextLen() == 0;
  // A descendant may draw the text itself and return true; the frame and button are drawn
  // afterwards in either case, over the text.
  if (!PeindreTexte(c)) {
    if (!vide || FTexteComplement.empty()) {
      TEdit::Paint();
    } else {
      TRect r = ClientRect();
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = CouleurFondSaisie(!Enabled() || ReadOnly);
      c.FillRect(r);
      InitialiserPolice(&c.Font, fsItalic, 8, CouleurTexteParDefaut(false));
      c.Font.Name = "Arial";
      c.Brush.Style = TBrushStyle::bsClear;
      // For a client width of 200 and a text of 50, the right limit is 198: right alignment gives
      // x = 147, and centring gives 2 + 98 - 25 - 2 = 73.
      const int l = c.TextWidth(FTexteComplement), droite = r.Right - 2;
      int x = MulDiv96(4, PPIDe(*this));
      if (Alignment() == taRightJustify) x = droite - l - 1;
      else if (Alignment() == taCenter) x = 2 + (droite - 2) / 2 - l / 2 - 2;
      c.TextOut(x, 1 + (r.Height() - c.TextHeight("0")) / 2 - 1, FTexteComplement);
    }
  }
  PeindreCadreEtBouton(c);
}

void TVrCustomEdit::Invalidate() {
  // Requests made before the next painting are merged into one. The flag is lowered in
  // PeindreContenu, so a painting that bypassed it would block later requests.
  if (FPeintureAttendue) return;
  TEdit::Invalidate();
  FPeintureAttendue = true;
}

void TVrCustomEdit::PeindreContenu(TCanvas& ACanvas) {
  // Lowered before painting, so that a request made during the painting still leads to another
  // one.
  FPeintureAttendue = false;
  TEdit::PeindreContenu(ACanvas);
}

// The frame takes the edit's own colour when shown as a label or without border, then FocusColor
// with the focus, then the ordinary border colour.
void TVrCustomEdit::PeindreCadreEtBouton(TCanvas& c) {
  const TRect r = ClientRect();
  c.Brush.Style = TBrushStyle::bsSolid;
  // Shown as a label: the background all round, no frame.
  c.Brush.Color = FCommeLibelle || !Bordure ? Color() : Focused() ? FocusColor : CouleurBordureSaisie();
  c.FrameRect(r);
  if (!HasButton()) return;
  if (FImageBouton) {
    const TRect b = RectBouton();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = Color();
    // Filled even when the button is hidden, which removes a picture drawn earlier.
    c.FillRect(b);
    if (IsButtonVisible()) DessinerGraphicDansRect(c, b, FImageBouton.get(), 2, 2);
    return;
  }
  DessinerBoutonSaisie(c, RectBouton(), Font(), FGlypheBouton, FCouleurGlyphe, !Enabled() || ReadOnly, IsButtonVisible());
}

// ---- TVrEditPassword ----

namespace {
// A new buffer for AAncien's text: the old one is wiped before it is freed.
void Echanger(std::u32string& ACible, std::u32string ANouveau) {
  // The whole capacity is wiped and not just the current length, since a longer former text may
  // have left characters past the end.
  crypto::Effacer(ACible.data(), ACible.capacity() * sizeof(char32_t));
  if (TVrEditPassword::ObservateurEffacement) TVrEditPassword::ObservateurEffacement(ACible.data(), ACible.capacity());
  // The wiped buffer passes to the parameter and is freed with it on return.
  ACible.swap(ANouveau);
}
std::u32string VersUtf32(const std::string& ATexte) {
  std::u32string t;
  std::u16string u = VersUtf16(ATexte);
  // There are at most as many code points as UTF-16 units, so the string does not grow while it is
  // filled and leaves no abandoned buffer holding part of the password.
  t.reserve(u.size());
  for (size_t i = 0; i < u.size(); ++i) {
    char32_t c = u[i];
    // Joins a surrogate pair: D83D DE00 gives 10000 + F400 + 200 = 1F600 in hexadecimal. A high
    // surrogate in last position is kept as it is.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size()) c = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
    t.push_back(c);
  }
  crypto::Effacer(u.data(), u.size() * sizeof(char16_t));
  return t;
}
// UTF-16 units of a part of a password, counted in place (no copy left behind).
int Utf16De(const std::u32string& ATexte, size_t ADebut = 0, size_t ALongueur = std::u32string::npos) {
  int n = 0;
  // The npos case is handled apart because adding ADebut to it would wrap around.
  const size_t fin = ALongueur == std::u32string::npos ? ATexte.size() : std::min(ATexte.size(), ADebut + ALongueur);
  for (size_t i = ADebut; i < fin; ++i) n += ATexte[i] > 0xFFFF ? 2 : 1;
  return n;
}
}  // namespace

TVrEditPassword::TVrEditPassword(TComponent* AOwner) : TVrEdit(AOwner) { SetButtonMode(TModeBouton::mbReveler); }

// Wipes the password before its memory is released.
TVrEditPassword::~TVrEditPassword() { Echanger(FSecret, {}); }

// Makes a copy in clear that belongs to the caller; PeindreTexte wipes its own after use.
std::string TVrEditPassword::Text() const {
  std::string s;
  for (char32_t c : FSecret) AjouterCodePoint(s, c);
  return s;
}

void TVrEditPassword::SetText(const std::string& AText) {
  Echanger(FSecret, VersUtf32(AText));
  Afficher(static_cast<int>(FSecret.size()));
}

int TVrEditPassword::LongueurUtf16() const { return Utf16De(FSecret); }

void TVrEditPassword::SetButtonMode(TModeBouton AMode) {
  FMode = AMode;
  switch (AMode) {
    case TModeBouton::mbReveler:
      SetButtonGlyph(KGlypheReveler, clNone);
      break;
    case TModeBouton::mbEffacer:
      SetButtonGlyph(KGlypheEffacer, clNone);
      break;
    case TModeBouton::mbSansBouton:
      ClearButton();
      // With no button left, no release would bring the mask back, so a password shown in clear is
      // hidden here.
      if (FPasswordChar == 0) FPasswordChar = FCaractereSauve;
      break;
  }
}

void TVrEditPassword::SetPasswordChar(char32_t AMasque) {
  VR_ASSERT(AMasque >= 0x20 && AMasque != 0x7F && AMasque <= 0x10FFFF);
  FCaractereSauve = AMasque;
  // Zero means the password is being shown: the new mask is then only remembered, and it takes
  // effect when the button is released.
  if (FPasswordChar != 0) FPasswordChar = AMasque;
  Afficher(SelStart());
}

bool TVrEditPassword::IsButtonVisible() const { return !FSecret.empty() && Focused(); }

void TVrEditPassword::Afficher(int ACaret) {
  // The base edit holds one mask character per character of the password.
  std::string un, masque;
  AjouterCodePoint(un, FCaractereSauve);
  masque.reserve(un.size() * FSecret.size());
  for (size_t i = 0; i < FSecret.size(); ++i) masque += un;
  // Remplacer uses the edit's selection directly as indexes into FSecret, which relies on this one
  // mask per character.
  TEdit::SetText(masque);
  SetSel(ACaret, 0);
  Invalidate();
}

// Replaces the selection by ATexte in FSecret; typing, pasting, deleting and the clear button come
// through here. An empty text deletes the selection.
void TVrEditPassword::Remplacer(const std::u32string& ATexte) {
  if (ReadOnly) return;
  const size_t debut = static_cast<size_t>(std::min<int>(SelStart(), static_cast<int>(FSecret.size())));
  const size_t longueur = std::min<size_t>(static_cast<size_t>(SelLength()), FSecret.size() - debut);
  std::u32string t;
  // Room for the longest possible result, so that the string does not reallocate and leave a
  // partial password behind.
  t.reserve(FSecret.size() + ATexte.size());
  t.append(FSecret, 0, debut);
  // The selected units count as free: with a maximum of 8, a full password and 3 units selected, 3
  // remain. A character above FFFF uses two of them.
  int place = MaxLength > 0 ? MaxLength - Utf16De(FSecret) + Utf16De(FSecret, debut, longueur) : 1 << 30;
  size_t ajoutes = 0;
  for (char32_t c : ATexte) {
    if (c < 0x20 || c == 0x7F) continue;
    const int n = c > 0xFFFF ? 2 : 1;
    // Stops at the first character that does not fit, so what is kept is an unbroken beginning of
    // the text.
    if (n > place) break;
    place -= n;
    t.push_back(c);
    ++ajoutes;
  }
  t.append(FSecret, debut + longueur, std::u32string::npos);
  // The secret changes first, since Afficher derives the number of masks from it, and OnChange
  // comes last, when both agree.
  Echanger(FSecret, std::move(t));
  Afficher(static_cast<int>(debut + ajoutes));
  if (OnChange) OnChange(this);
}

void TVrEditPassword::KeyDown(uint16_t& AKey, TShiftState AShift) {
  const bool ctrl = AShift & ssCtrl, maj = AShift & ssShift;
  std::u32string rien;
  switch (AKey) {
    case 'C':
    case 'X':
    case 'Z':
      if (ctrl) {  // never copied, cut nor undone
        AKey = 0;
        return;
      }
      break;
    case VK_INSERT:
      if (ctrl) {
        AKey = 0;
        return;
      }
      if (maj) {
        const std::string p = TSystemeFenetres::Courant()->LirePressePapiers();
        Remplacer(VersUtf32(p));
        AKey = 0;
        return;
      }
      break;
    case 'V':
      if (ctrl) {
        // Computed before Remplacer changes the secret and the selection; AvertirCollage needs the
        // length without the selected part.
        const int longueur = LongueurUtf16() - Utf16De(FSecret, static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength()));
        Remplacer(VersUtf32(TSystemeFenetres::Courant()->LirePressePapiers()));
        AvertirCollage(longueur);
        AKey = 0;
        return;
      }
      break;
    case VK_BACK:
      // With nothing selected, the previous character is selected and then removed like any
      // selection.
      if (SelLength() == 0 && SelStart() > 0) SetSel(SelStart() - 1, 1);
      Remplacer(rien);
      AKey = 0;
      return;
    case VK_DELETE:
      // Shift+Delete is a cut, refused like Ctrl+X.
      if (maj) {
        AKey = 0;
        return;
      }
      if (SelLength() == 0 && SelStart() < static_cast<int>(FSecret.size())) SetSel(SelStart(), 1);
      Remplacer(rien);
      AKey = 0;
      return;
    default:
      break;
  }
  TVrEdit::KeyDown(AKey, AShift);
}

void TVrEditPassword::KeyPress(uint32_t& AKey) {
  // The handler runs first and may change the key; setting it to zero cancels it through the next
  // test. The character then goes to Remplacer and is not handed to the base edit.
  if (OnKeyPress) OnKeyPress(this, AKey);
  if (AKey < 0x20 || AKey == 0x7F) return;
  if (ReadOnly) {
    ShowInfoTip(LoadResString(VrComCtrls_RS_ReadOnly));
    return;
  }
  Remplacer(std::u32string(1, static_cast<char32_t>(AKey)));
  ShowInfoTip({});
}

void TVrEditPassword::WndProc(TMessage& M) {
  // The base's mask is what the edit holds: the generic undo and its comparison stay out.
  switch (M.Msg) {
    case WM_VR_BOUTON_ENFONCE:
    case WM_VR_BOUTON_RELACHE:
    case CM_ENTER:
    case CM_EXIT:
    case CM_HINTSHOW:
    case WM_KILLFOCUS:
    case WM_KEYUP:
      TVrEdit::WndProc(M);
      return;
    case WM_KEYDOWN:
      if (static_cast<uint16_t>(M.WParam) == VK_RETURN) {
        TVrEdit::WndProc(M);
        return;
      }
      break;
    default:
      break;
  }
  TEdit::WndProc(M);
  // The base may have moved the caret or the selection over the masks, so the edit is painted
  // again.
  if (M.Msg == WM_CHAR || M.Msg == WM_KEYDOWN) Invalidate();
}

void TVrEditPassword::DoButtonDown() {
  TVrEdit::DoButtonDown();
  if (IsButtonVisible() && FMode == TModeBouton::mbReveler) {
    if (FPasswordChar != 0) FCaractereSauve = FPasswordChar;
    // Zero marks the password as shown; the mask was saved just before so that the release can
    // restore it.
    FPasswordChar = 0;
    SetSel(static_cast<int>(FSecret.size()), 0);
    Invalidate();
  }
}

void TVrEditPassword::DoButtonUp() {
  TVrEdit::DoButtonUp();
  // The focus may be gone or the password emptied since the press: the mask is put back even then,
  // and the button's action is skipped.
  if (!IsButtonVisible()) {
    if (FPasswordChar == 0) FPasswordChar = FCaractereSauve ? FCaractereSauve : U'*';
    Invalidate();
    return;
  }
  if (FMode == TModeBouton::mbReveler) {
    FPasswordChar = FCaractereSauve ? FCaractereSauve : U'*';
    SetSel(static_cast<int>(FSecret.size()), 0);
  } else if (FMode == TModeBouton::mbEffacer) {
    // Selects the whole text and goes through Remplacer, so that clearing respects ReadOnly and
    // raises OnChange like any other change.
    SetSel(0, static_cast<int>(FSecret.size()));
    Remplacer({});
  }
  Invalidate();
}

bool TVrEditPassword::PeindreTexte(TCanvas& c) {
  // While masked, the base edit paints its own mask characters.
  if (!Revele()) return false;
  // Shown in clear while the button is held: drawn here, never handed to the base edit.
  const TRect r = ClientRect();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFondSaisie(!Enabled() || ReadOnly);
  c.FillRect(r);
  c.Font = Font();
  c.Brush.Style = TBrushStyle::bsClear;
  std::string t = Text();
  const int h = c.TextHeight("0");
  TSauvegardeCanvas s(c);
  // Keeps a long password from running under the button; the saved state confines this clip to the
  // text.
  c.IntersectClipRect(RectTexte());
  c.TextOut(Marge(), (r.Height() - h) / 2, t);
  // The copy in clear is wiped as soon as it has been drawn.
  crypto::Effacer(t);
  return true;
}

/*
 * Keeps a list of items, a chosen index and, except in the csDropDownList style, an inner text
 * field that must agree with that index. The item methods and SetItemIndex only send CB_*
 * messages; WndProc does the work and shifts FItemIndex as rows move. Arrow keys, the wheel,
 * letter search and the drop-down list all end in ChoixUtilisateur, which selects and then fires
 * the events. Typing in the field takes another path: SurFrappeChamp completes the text, then
 * derives the index from it.
 */
#include "platform/ui/ComboBox.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "platform/rtl/Assertion.h"
#include "platform/rtl/Texte.h"
#include "platform/rtl/Utf16.h"
#include "platform/thread/Horloge.h"
#include "platform/ui/Application.h"

namespace {
constexpr uint16_t KToucheF4 = 115;
constexpr int KDelaiRecherche = 1000;  // ms between letters of one search in a closed list

// Case-insensitive for ASCII letters; other characters compare as they are.
bool CommencePar(const std::string& ATexte, const std::string& ADebut) {
  // Also keeps ATexte[i] below within bounds. An empty ADebut matches any text.
  if (ADebut.size() > ATexte.size()) return false;
  for (size_t i = 0; i < ADebut.size(); ++i)
    if (MinusculeAscii(ATexte[i]) != MinusculeAscii(ADebut[i])) return false;
  return true;
}
// The text field of an editable box: the box draws the frame around it.
class TChampCombo : public TEdit {
 public:
  using TEdit::TEdit;

 protected:
  // The inherited paint runs first, so the frame in the background colour covers the field's own
  // edge.
  void Paint() override {
    TEdit::Paint();
    TCanvas& c = Canvas();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = Enabled() ? Color() : clBtnFace;
    c.FrameRect(ClientRect());
  }
};
// Ordering shared by SetSorted and the sorted insertion in WndProc; both must use the same one,
// since the binary search relies on it. "abc" and "ABC" count as equal.
bool AvantSansCasse(const std::string& A, const std::string& B) {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                      [](char x, char y) { return MinusculeAscii(x) < MinusculeAscii(y); });
}
}  // namespace

// FStyle starts as csDropDown, so CreerChamp makes a field here and moves the tab stop to it. The
// size is set first because the field is placed from it.
TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomControl(AOwner) {
  TabStop = true;
  SetColor(clWindow);
  TCustomControl::SetBounds(0, 0, 145, 21);
  CreerChamp();
}

// Both callbacks capture this box, so an open list loses them before it is destroyed and cannot
// call into a box being torn down.
TCustomComboBox::~TCustomComboBox() {
  if (FListe && FListe->Ouverte()) {
    FListe->OnFermeture = nullptr;
    FListe->OnChoix = nullptr;
  }
  FListe.reset();
}

// The text is read before the style changes and carried over. Going to csDropDownList keeps it
// only if an item equals it exactly; otherwise nothing is chosen. The other styles have a field,
// which takes any text.
void TCustomComboBox::SetStyle(TComboBoxStyle AStyle) {
  if (AStyle == FStyle) return;
  const std::string t = Text();
  FStyle = AStyle;
  if (FStyle == TComboBoxStyle::csDropDownList) {
    // Out of the tab order first: a control leaves its parent's lists while it is still whole.
    FChamp->SetParent(nullptr);
    delete FChamp;
    FChamp = nullptr;
    TabStop = true;
    FItemIndex = IndexOf(t);
  } else {
    // FStyle must already be set, as CreerChamp tests it. Between two styles with a field this
    // call does nothing and the existing field stays.
    CreerChamp();
    FChamp->SetText(t);
  }
  Invalidate();
}

void TCustomComboBox::CreerChamp() {
  if (FChamp || FStyle == TComboBoxStyle::csDropDownList) return;
  FChamp = new TChampCombo(this);
  FChamp->SetColor(Color());
  FChamp->SetParent(this);
  FChamp->MaxLength = FMaxLength;
  FChamp->SetFont(Font());
  const TRect r = RectElement();
  FChamp->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // The box is reached through its field.
  TabStop = false;
  FChamp->TabStop = true;
  // Opening and list-moving keys are handled by the box, then zeroed so the field does not act on
  // them too. Home and End are not passed on and still move the caret.
  FChamp->OnKeyDown = [this](TControl*, uint16_t& AKey, TShiftState AShift) {
    const bool ouvrir = (AKey == VK_DOWN && (AShift & ssAlt)) || AKey == KToucheF4;
    if (ouvrir || AKey == VK_UP || AKey == VK_DOWN || AKey == VK_PRIOR || AKey == VK_NEXT) {
      KeyDown(AKey, AShift);
      AKey = 0;
    }
    // Only a printable character sets this again, in OnKeyPress, so deleting text does not bring
    // the completion straight back.
    FCompletion = false;
  };
  FChamp->OnKeyPress = [this](TControl*, uint32_t& AKey) {
    if (AKey >= 0x20) AKey = AvecCasse(AKey);
    FCompletion = AKey >= 0x20 && AKey != 0x7F;
    if (OnKeyPress) OnKeyPress(this, AKey);
  };
  FChamp->OnChange = [this](TControl*) { SurFrappeChamp(); };
  // The box's border colour depends on whether the field has the focus, so both changes repaint
  // the box.
  FChamp->OnEnter = [this](TControl*) { Invalidate(); };
  FChamp->OnExit = [this](TControl*) { Invalidate(); };
}

// Uses ICU's one-to-one mapping, so one character always gives one character: "ß" stays "ß" in
// upper case.
char32_t TCustomComboBox::AvecCasse(char32_t ACar) const {
  switch (FCharCase) {
    case TEditCharCase::ecUpperCase: return static_cast<char32_t>(u_toupper(static_cast<UChar32>(ACar)));
    case TEditCharCase::ecLowerCase: return static_cast<char32_t>(u_tolower(static_cast<UChar32>(ACar)));
    default: return ACar;
  }
}

void TCustomComboBox::SetCharCase(TEditCharCase ACase) {
  FCharCase = ACase;
  if (!FChamp || ACase == TEditCharCase::ecNormal) return;
  // The text already there takes the case too.
  std::string t;
  const std::string texte = FChamp->Text();
  // Goes by code point rather than by byte, with LireCodePoint moving p forward, so accented
  // letters change case as well.
  for (size_t p = 0; p < texte.size();) AjouterCodePoint(t, AvecCasse(LireCodePoint(texte, p)));
  if (t != texte) FChamp->SetText(t);
}

void TCustomComboBox::SurFrappeChamp() {
  // Completes only after a typed character and with the caret at the very end, so an edit in the
  // middle of the text is left alone. SelStart counts UTF-16 units, hence the converted length.
  if (FCompletion && AutoComplete && FChamp->SelStart() == static_cast<int>(LongueurUtf16(FChamp->Text()))) {
    // Completed from the first item that starts with what was typed; the added part stays
    // selected, so the next letter replaces it.
    FCompletion = false;
    // With an item "Paris", typing "pa" gives the field "Paris" and selects 3 units from position
    // 2, "ris". The item's own capitals replace the typed ones. FCompletion is already cleared, so
    // a change event raised by SetText cannot complete a second time.
    const std::string tape = FChamp->Text();
    const int n = Chercher(tape, 0);
    if (n >= 0 && FItems[static_cast<size_t>(n)].size() > tape.size()) {
      const int debut = static_cast<int>(LongueurUtf16(tape));
      FChamp->SetText(FItems[static_cast<size_t>(n)]);
      FChamp->SetSel(debut, static_cast<int>(LongueurUtf16(FChamp->Text())) - debut);
    }
  }
  FCompletion = false;
  // The index is brought up to date before OnChange, so a handler reads an ItemIndex that matches
  // the text.
  ChampVersIndex();
  if (OnChange) OnChange(this);
}

// Text that equals no item exactly, capitals included, gives -1.
void TCustomComboBox::ChampVersIndex() {
  if (!FChamp) return;
  const int n = IndexOf(FChamp->Text());
  if (n != FItemIndex) {
    FItemIndex = n;
    Invalidate();
  }
}

// Looks at each item once, starting at ADepart and wrapping round: with 3 items and ADepart 3, the
// order is 0, 1, 2. An empty list skips the loop, so there is no modulo by zero.
int TCustomComboBox::Chercher(const std::string& ADebut, int ADepart) const {
  VR_ASSERT(ADepart >= 0);
  const int n = static_cast<int>(FItems.size());
  for (int k = 0; k < n; ++k) {
    const int i = (ADepart + k) % n;
    if (CommencePar(FItems[static_cast<size_t>(i)], ADebut)) return i;
  }
  return -1;
}

int TCustomComboBox::AddItem(const std::string& AItem) {
  // The message carries only the address of the string. WndProc copies it into FItems, so AItem
  // need not outlive the call.
  return static_cast<int>(Perform(CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(&AItem)));
}

void TCustomComboBox::InsertItem(int AIndex, const std::string& AItem) {
  Perform(CB_INSERTSTRING, AIndex, reinterpret_cast<intptr_t>(&AItem));
}

void TCustomComboBox::DeleteItem(int AIndex) { Perform(CB_DELETESTRING, AIndex); }

void TCustomComboBox::ClearItems() { Perform(CB_RESETCONTENT); }

// Sends one message per item, so a descendant watching WndProc sees each of them. The reset also
// drops the choice.
void TCustomComboBox::SetItems(const std::vector<std::string>& AItems) {
  ClearItems();
  for (const std::string& s : AItems) AddItem(s);
}

// Exact comparison, unlike the search and the sort, which ignore ASCII case. Among duplicates the
// first one wins.
int TCustomComboBox::IndexOf(const std::string& AItem) const {
  const auto i = std::find(FItems.begin(), FItems.end(), AItem);
  return i == FItems.end() ? -1 : static_cast<int>(i - FItems.begin());
}

void TCustomComboBox::SetSorted(bool ASorted) {
  FSorted = ASorted;
  if (!ASorted) return;
  // Sorting moves the items, so the choice is remembered by its text and looked up again
  // afterwards.
  const std::string choisi = FItemIndex >= 0 ? FItems[static_cast<size_t>(FItemIndex)] : std::string();
  std::stable_sort(FItems.begin(), FItems.end(), AvantSansCasse);
  if (FItemIndex >= 0) FItemIndex = IndexOf(choisi);
  Invalidate();
}

void TCustomComboBox::SetItemIndex(int AIndex) { Perform(CB_SETCURSEL, AIndex); }

std::string TCustomComboBox::Text() const {
  if (FChamp) return FChamp->Text();
  return FItemIndex >= 0 ? FItems[static_cast<size_t>(FItemIndex)] : std::string();
}

// A field accepts any text and the index follows it. Without a field, text that is not among the
// items clears the choice.
void TCustomComboBox::SetText(const std::string& AText) {
  if (FChamp) {
    FChamp->SetText(AText);
    ChampVersIndex();
    return;
  }
  SetItemIndex(IndexOf(AText));
}

void TCustomComboBox::SetMaxLength(int AMaxLength) {
  // Kept in the box as well, so a field created later by a style change gets the same limit.
  FMaxLength = std::max(0, AMaxLength);
  if (FChamp) FChamp->MaxLength = FMaxLength;
}

// Created at first need rather than in the constructor, where a descendant's CreerListe could not
// be reached yet. FListeCreee also records a null answer, so CreerListe is called once at most.
IListeDeroulante* TCustomComboBox::Liste() {
  if (!FListeCreee) {
    FListeCreee = true;
    FListe = CreerListe();
    if (FListe) {
      FListe->OnChoix = [this](int AIndex) {
        if (AIndex >= 0 && AIndex < static_cast<int>(FItems.size())) ChoixUtilisateur(AIndex);
      };
      FListe->OnFermeture = [this] {
        Invalidate();
        if (OnCloseUp) OnCloseUp(this);
      };
    }
  }
  return FListe.get();
}

bool TCustomComboBox::DroppedDown() const { return FListe && FListe->Ouverte(); }

void TCustomComboBox::SetDroppedDown(bool ADroppedDown) { Perform(CB_SHOWDROPDOWN, ADroppedDown ? 1 : 0); }

void TCustomComboBox::ChoixUtilisateur(int AIndex) {
  if (AIndex < 0 || AIndex >= static_cast<int>(FItems.size())) return;
  // Worked out before SetItemIndex overwrites the index and the text. Choosing the current item
  // again therefore fires OnSelect but not OnChange.
  const bool change = AIndex != FItemIndex || (FChamp && FChamp->Text() != FItems[static_cast<size_t>(AIndex)]);
  SetItemIndex(AIndex);
  if (FChamp) FChamp->SelectAll();
  if (OnSelect) OnSelect(this);
  if (change && OnChange) OnChange(this);
}

void TCustomComboBox::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      const std::string& s = *reinterpret_cast<const std::string*>(M.LParam);
      size_t i = FItems.size();
      // A sorted box ignores the requested position and inserts after the items that compare
      // equal. Otherwise a negative index appends, and one past the end is cut down to the end.
      if (FSorted)
        i = static_cast<size_t>(std::upper_bound(FItems.begin(), FItems.end(), s, AvantSansCasse) - FItems.begin());
      else if (M.Msg == CB_INSERTSTRING && M.WParam >= 0)
        i = std::min(static_cast<size_t>(M.WParam), FItems.size());
      FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(i), s);
      // Keeps the same item chosen: with index 2, inserting at 1 or at 2 gives 3, and inserting at
      // 3 leaves 2. An index of -1 stays -1.
      if (FItemIndex >= static_cast<int>(i)) ++FItemIndex;
      M.Result = static_cast<intptr_t>(i);
      Invalidate();
      return;
    }
    case CB_DELETESTRING: {
      const intptr_t i = M.WParam;
      if (i < 0 || i >= static_cast<intptr_t>(FItems.size())) {
        M.Result = -1;
        return;
      }
      FItems.erase(FItems.begin() + i);
      // Deleting the chosen item leaves nothing chosen; deleting one before it moves the index
      // down by one.
      if (FItemIndex == i)
        FItemIndex = -1;
      else if (FItemIndex > i)
        --FItemIndex;
      M.Result = static_cast<intptr_t>(FItems.size());
      Invalidate();
      return;
    }
    case CB_RESETCONTENT:
      FItems.clear();
      FItemIndex = -1;
      Invalidate();
      return;
    case CB_SETCURSEL: {
      const intptr_t i = M.WParam;
      // An index out of range means no choice, which also empties the field.
      FItemIndex = i >= 0 && i < static_cast<intptr_t>(FItems.size()) ? static_cast<int>(i) : -1;
      if (FChamp) FChamp->SetText(FItemIndex >= 0 ? FItems[static_cast<size_t>(FItemIndex)] : std::string());
      M.Result = FItemIndex;
      Invalidate();
      return;
    }
    case CB_SETDROPPEDWIDTH:
      FLargeurDeroulee = static_cast<int>(M.WParam);
      return;
    case CB_SHOWDROPDOWN:
      if (M.WParam && !DroppedDown() && Enabled()) {
        IListeDeroulante* l = Liste();
        if (!l) return;
        // DroppedWidth is read only after these two calls, because AdjustDropDown may change it
        // with CB_SETDROPPEDWIDTH. A box without a list has returned already and fires no
        // OnDropDown.
        if (OnDropDown) OnDropDown(this);
        AdjustDropDown();
        l->Ouvrir(*this, FItems, FItemIndex, DroppedWidth(), DropDownCount);
        Invalidate();
      } else if (!M.WParam && DroppedDown()) {
        FListe->Fermer();
      }
      return;
    default:
      break;
  }
  TCustomControl::WndProc(M);
}

void TCustomComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The inherited call comes first, since RectElement works from the new width and height.
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FChamp) {
    const TRect r = RectElement();
    FChamp->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
}

void TCustomComboBox::SetEnabled(bool AEnabled) {
  if (!AEnabled) SetDroppedDown(false);
  TCustomControl::SetEnabled(AEnabled);
  if (FChamp) FChamp->SetEnabled(AEnabled);
}

// A square as wide as the box is high: a box of 145 by 21 has its button from x = 124 to 145. A
// box narrower than it is high is all button.
TRect TCustomComboBox::RectBouton() const {
  const int h = Height();
  return Rect(std::max(0, Width() - h), 0, Width(), h);
}

TRect TCustomComboBox::RectElement() const {
  const TRect b = RectBouton();
  // Leaves 2 pixels for the border: 145 by 21 gives (2, 2) to (124, 19). The lower limits of 2
  // make a tiny box's rectangle empty instead of inverted.
  return Rect(2, 2, std::max(2, b.Left), std::max(2, Height() - 2));
}

void TCustomComboBox::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  const bool focus = Focused() || (FChamp && FChamp->Focused());
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = Enabled() ? Color() : clBtnFace;
  c.Pen.Color = focus || DroppedDown() ? clHighlight : clBtnShadow;
  c.Rectangle(r);
  // A field paints itself, so the item is drawn only when there is none, clipped so that a
  // descendant's drawing cannot run into the button or border.
  if (!FChamp) {
    TSauvegardeCanvas s(c);
    c.IntersectClipRect(RectElement());
    PeindreElement(c, RectElement());
  }
  PeindreBouton(c, RectBouton());
}

void TCustomComboBox::PeindreElement(TCanvas& c, const TRect& ARect) {
  // The highlight is dropped while the list is open.
  const bool focus = Focused() && !DroppedDown();
  c.Font = Font();
  if (focus) {
    c.Brush.Color = clHighlight;
    c.FillRect(ARect);
  }
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = !Enabled() ? clGrayText : (focus ? clHighlightText : clWindowText);
  TRect t = ARect;
  t.Left += 2;
  c.DrawText(Text(), t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void TCustomComboBox::PeindreBouton(TCanvas& c, const TRect& ARect) {
  // A small arrow pointing down, centred in the button.
  const int a = std::max(3, ARect.Height() / 4);
  const int cx = (ARect.Left + ARect.Right) / 2, cy = (ARect.Top + ARect.Bottom) / 2;
  const TPoint p[3] = {{cx - a, cy - a / 2}, {cx + a, cy - a / 2}, {cx, cy + a / 2 + 1}};
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = Enabled() ? clWindowText : clGrayText;
  c.Pen.Color = c.Brush.Color;
  c.Polygon(p);
}

void TCustomComboBox::KeyDown(uint16_t& AKey, TShiftState AShift) {
  // The inherited call comes first, and the tests below use whatever key it leaves in AKey.
  TCustomControl::KeyDown(AKey, AShift);
  const int n = static_cast<int>(FItems.size());
  const bool ouvrir = (AKey == VK_DOWN && (AShift & ssAlt)) || (AKey == VK_UP && (AShift & ssAlt)) || AKey == KToucheF4;
  if (ouvrir) {
    SetDroppedDown(!DroppedDown());
    AKey = 0;
    return;
  }
  if (DroppedDown() || n == 0) return;
  // With nothing chosen (-1), Down and Up both go to item 0. With 8 visible rows, the page keys
  // move by 7 and stop at the ends. Home and End return with the key untouched when there is a
  // field.
  int i = FItemIndex;
  switch (AKey) {
    case VK_DOWN: i = std::min(n - 1, i + 1); break;
    case VK_UP: i = i < 0 ? 0 : std::max(0, i - 1); break;
    case VK_NEXT: i = std::min(n - 1, std::max(0, i) + std::max(1, DropDownCount - 1)); break;
    case VK_PRIOR: i = std::max(0, i - std::max(1, DropDownCount - 1)); break;
    case VK_HOME:
      if (FChamp) return;
      i = 0;
      break;
    case VK_END:
      if (FChamp) return;
      i = n - 1;
      break;
    default:
      return;
  }
  AKey = 0;
  if (i != FItemIndex) ChoixUtilisateur(i);
}

void TCustomComboBox::KeyPress(uint32_t& AKey) {
  TCustomControl::KeyPress(AKey);
  if (FChamp || AKey < 0x20 || AKey == 0x7F || FItems.empty()) return;
  // A closed list: letters typed in a row search the items that start with them; one letter
  // again goes to the next such item.
  const int64_t maintenant = HorlogeCourante().TickCountMs();
  if (maintenant - FDerniereLettre > KDelaiRecherche) FRecherche.clear();
  FDerniereLettre = maintenant;
  std::string lettre;
  AjouterCodePoint(lettre, static_cast<char32_t>(AKey));
  // With "Paris", "Pau" and "Rome", a first "p" chooses "Paris" and a second "p" moves to "Pau",
  // FRecherche still being "p". Typing "a" instead makes it "pa".
  const bool repetee = FRecherche == lettre;
  if (!repetee) FRecherche += lettre;
  // A first or repeated letter starts after the current item so that it moves on. A longer search
  // starts on the current item, which stays chosen if it still matches. Past the last item,
  // Chercher wraps round.
  const int depart = repetee || FRecherche.size() == lettre.size() ? FItemIndex + 1 : std::max(0, FItemIndex);
  const int i = Chercher(FRecherche, std::max(0, depart));
  if (i >= 0 && i != FItemIndex) ChoixUtilisateur(i);
}

void TCustomComboBox::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft || !Enabled()) return;
  if (FChamp) {
    if (FChamp->CanFocus()) FChamp->SetFocus();
    // With a field, only a press on the button arms the opening; a press on the border just moves
    // the focus. Without one, the whole box acts as the button.
    FAppui = RectBouton().Contains({AX, AY});
  } else {
    if (CanFocus()) SetFocus();
    FAppui = true;
  }
}

void TCustomComboBox::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseUp(AButton, AShift, AX, AY);
  // The list opens at the release of a press on the box: the press's own capture is over then, and
  // the list takes the mouse. A press while the list is down went to the list (which closed).
  const bool appui = FAppui;
  FAppui = false;
  if (AButton == TBoutonSouris::mbLeft && appui && ClientRect().Contains({AX, AY})) SetDroppedDown(!DroppedDown());
}

bool TCustomComboBox::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  if (DroppedDown() || FItems.empty() || ADelta == 0) return TCustomControl::DoMouseWheel(AShift, ADelta, AMousePos);
  const int n = static_cast<int>(FItems.size());
  // Moves one item per event whatever the size of ADelta, upwards when it is positive. From -1
  // either direction gives item 0. At the ends the index stays put, yet the event still counts as
  // handled.
  const int i = std::clamp(FItemIndex + (ADelta > 0 ? -1 : 1), 0, n - 1);
  if (i != FItemIndex) ChoixUtilisateur(i);
  return true;
}

void TCustomComboBox::DoEnter() {
  TCustomControl::DoEnter();
  Invalidate();
}

void TCustomComboBox::DoExit() {
  // The list must not stay open once the box has lost the focus.
  SetDroppedDown(false);
  TCustomControl::DoExit();
  Invalidate();
}

/*
 * Builds trees of menu items and runs them as popup menus or from a form's menu bar. Parent items
 * own their children, and an item linked to an action copies its state from it. TPopupMenu::Popup
 * and TBarreMenu::Ouvrir create a TSessionMenu on the stack; its Executer opens the windows, pumps
 * messages and returns the chosen item, which is clicked once the session is destroyed. While it
 * runs, the session takes the application's key messages and the pointer capture, and the TVueMenu
 * controls pass it painting and mouse input. The static Courante points to the running session and
 * keeps a second menu from opening.
 */
#include "platform/ui/Menus.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include <unicode/uchar.h>

#include "platform/rtl/Texte.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"
#include "platform/ws/Timer.h"

// ---- captions ----

std::string SansAccelerateur(std::string_view ACaption) {
  // Drops each accelerator mark and turns a doubled one into a literal ampersand: "Cu&t" gives
  // "Cut" and "A && B" gives "A & B". A single ampersand at the very end is dropped too.
  std::string r;
  r.reserve(ACaption.size());
  for (size_t i = 0; i < ACaption.size(); ++i) {
    if (ACaption[i] == '&') {
      if (i + 1 < ACaption.size() && ACaption[i + 1] == '&') r += '&';
      else continue;
      // Steps over the second ampersand of the pair; otherwise it would be read as a mark of its
      // own.
      ++i;
      continue;
    }
    r += ACaption[i];
  }
  return r;
}

// Returns the lower-cased character after the first single ampersand, or 0 when there is none. In
// "R&&D &Plan" the pair is skipped and the answer is 'p'. The loop stops one byte early, so a
// final ampersand counts for nothing and i + 1 stays in range.
char32_t Accelerateur(std::string_view ACaption) {
  for (size_t i = 0; i + 1 < ACaption.size(); ++i) {
    if (ACaption[i] != '&') continue;
    if (ACaption[i + 1] == '&') {
      ++i;
      continue;
    }
    // The mark may precede a multi-byte character, so a whole code point is read rather than one
    // byte.
    size_t p = i + 1;
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(LireCodePoint(ACaption, p))));
  }
  return 0;
}

// Compares captions as the user reads them, so "&Open" and "open" match; case is ignored for ASCII
// letters.
bool MemeCaption(std::string_view A, std::string_view B) { return EgauxSansCasseAscii(SansAccelerateur(A), SansAccelerateur(B)); }

// ---- items ----

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Frees the children first, then leaves the parent. Remove gives up the parent's pointer without
// freeing it, so an item deleted directly is not deleted a second time by its parent.
TMenuItem::~TMenuItem() {
  Clear();
  if (FParent) FParent->Remove(this);
  if (FAction) FAction->RetirerClient(this);
}

// Checking a radio item unchecks its siblings with the same GroupIndex. Unchecking touches no
// sibling, so a group may end up with nothing checked. The siblings' FChecked is written directly,
// which avoids going through this method again for each of them.
void TMenuItem::SetChecked(bool A) {
  FChecked = A;
  if (!A || !RadioItem || !FParent) return;
  for (const auto& i : FParent->FItems)
    if (i.get() != this && i->RadioItem && i->GroupIndex == GroupIndex) i->FChecked = false;
}

void TMenuItem::SetAction(TCustomAction* AAction) { LierAction(FAction, AAction, *this, *this); }

// Copies the action's state into the item. Checked goes through SetChecked, so an action that
// checks a radio item also unchecks the rest of its group.
void TMenuItem::ActionChange(TCustomAction* A) {
  FCaption = A->Caption();
  Hint = A->Hint();
  FShortCut = A->GetShortCut();
  SetChecked(A->Checked());
  FEnabled = A->Enabled();
  FVisible = A->Visible();
  FImageIndex = A->ImageIndex();
  AutoCheck = A->AutoCheck;
}

// Gives the action a chance to refresh itself. Callers do this just before reading Visible or
// Enabled, so that a menu opens, and a shortcut is matched, on current state.
void TMenuItem::InitiateAction() {
  if (FAction) FAction->Update();
}

void TMenuItem::Notification(TComponent* AComponent, TOperation AOperation) {
  TComponent::Notification(AComponent, AOperation);
  // The item doesn't own its action, so the pointer is dropped when the action goes; Click and the
  // destructor would otherwise use a freed object.
  if (AOperation == TOperation::opRemove && AComponent == FAction) FAction = nullptr;
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

int TMenuItem::IndexOf(const TMenuItem* AItem) const {
  auto it = std::find_if(FItems.begin(), FItems.end(), [AItem](const auto& I) { return I.get() == AItem; });
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* AItem) { Insert(Count(), AItem); }

// Takes ownership of AItem, which must have been allocated with new, and removes it from its
// former parent first. An index out of range is brought to the nearest end.
void TMenuItem::Insert(int AIndex, TMenuItem* AItem) {
  assert(AItem && AItem != this && "a menu item is inserted into another one");
  if (AItem->FParent) AItem->FParent->Remove(AItem);
  // The clamp has to follow the removal, since AItem may already be a child here. Moving one of
  // three children to index 3 leaves a Count of 2, and the index becomes 2, the new end.
  AIndex = std::clamp(AIndex, 0, Count());
  FItems.insert(FItems.begin() + AIndex, std::unique_ptr<TMenuItem>(AItem));
  AItem->FParent = this;
}

// Takes a child out of the list and hands its ownership to the caller. An index out of range,
// including a negative one converted by Delete, makes at() throw std::out_of_range.
std::unique_ptr<TMenuItem> TMenuItem::Extraire(size_t AIndex) {
  std::unique_ptr<TMenuItem> i = std::move(FItems.at(AIndex));
  FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(AIndex));
  // With no parent left, the item's destructor won't call Remove on a list that has already let go
  // of it.
  i->FParent = nullptr;
  return i;
}

// Detaches without freeing, the opposite of Delete. An item that isn't a child of this one is
// ignored.
void TMenuItem::Remove(TMenuItem* AItem) {
  const int n = IndexOf(AItem);
  if (n >= 0) (void)Extraire(static_cast<size_t>(n)).release();  // the caller keeps it
}

// Each item leaves the list before it is freed, so its destructor finds nothing to take out.
void TMenuItem::Delete(int AIndex) { Extraire(static_cast<size_t>(AIndex)).reset(); }

// Works from the back, so no remaining child has to shift, and the list is consistent whenever a
// child's destructor runs.
void TMenuItem::Clear() {
  while (!FItems.empty()) Extraire(FItems.size() - 1).reset();
}

// Searches the direct children only and returns the first match; sub-menus are not entered.
TMenuItem* TMenuItem::Find(std::string_view ACaption) const {
  for (const auto& i : FItems)
    if (MemeCaption(i->Caption(), ACaption)) return i.get();
  return nullptr;
}

// Climbs to the top of the tree, because the TMenu constructor sets FMenu on its root item. For a
// detached branch the answer is whatever its own topmost item holds.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->FParent) i = i->FParent;
  return i->FMenu;
}

// A linked action takes the click over entirely: neither AutoCheck nor OnClick is used here in
// that case.
void TMenuItem::Click() {
  if (FAction) {
    FAction->Execute();
    return;
  }
  // Clicking a radio item always checks it, while another AutoCheck item toggles. The state
  // changes before OnClick, so the handler sees the new value.
  if (AutoCheck) SetChecked(RadioItem ? true : !FChecked);
  if (OnClick) OnClick(this);
}

// ---- menus ----

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(this)) {
  FItems->FMenu = this;
  Font.Name = "Tahoma";
  Font.SetSize(8);
}

TMenu::~TMenu() {
  MarquerDestruction();
  // The items are freed here, in the body, while the menu's other fields still exist.
  FItems.reset();
}

void TMenu::Notification(TComponent* AComponent, TOperation AOperation) {
  TComponent::Notification(AComponent, AOperation);
  if (AOperation == TOperation::opRemove && AComponent == Images) Images = nullptr;
}

namespace {
// Depth-first search for a leaf with this shortcut. A hidden or disabled item hides its whole
// branch, so a shortcut inside a disabled sub-menu doesn't fire. Each item is refreshed before it
// is tested.
TMenuItem* ChercherRaccourci(TMenuItem* AParent, TShortCut AShortCut) {
  for (int n = 0; n < AParent->Count(); ++n) {
    TMenuItem* i = AParent->Items(n);
    i->InitiateAction();
    if (!i->Visible() || !i->Enabled()) continue;
    if (i->Count() == 0 && i->GetShortCut() == AShortCut) return i;
    if (TMenuItem* t = ChercherRaccourci(i, AShortCut)) return t;
  }
  return nullptr;
}

// Counts visible children only: an item whose children are all hidden behaves as a plain command,
// with no arrow and no sub-menu.
bool AvecSousItems(const TMenuItem* AItem) {
  for (int n = 0; n < AItem->Count(); ++n)
    if (AItem->Items(n)->Visible()) return true;
  return false;
}
}  // namespace

bool TMenu::IsShortCut(uint16_t AKey, TShiftState AShift) {
  const TShortCut s = ShortCut(AKey, AShift);
  // A value with its low 13 bits all zero is refused before the search, so a shortcut of 0 can't
  // match a leaf whose own shortcut is 0.
  if ((s & 0x1FFF) == 0) return false;
  TMenuItem* i = ChercherRaccourci(FItems.get(), s);
  if (!i) return false;
  i->Click();
  return true;
}

// Returns the room an item asks for. A separator reports width 0, leaving the level's width to the
// other items. The margins must agree with where DessinerItem and DessinerDecorations put the
// caption, the shortcut and the arrow.
TSize TMenu::MesurerItem(TMenuItem* AItem, TCanvas& C) {
  if (AItem->IsLine()) return {0, Echelle(7)};
  C.Font = Font;
  if (AItem->Default) C.Font.Style |= fsBold;
  // The height is the same for all captions in one font, since "Ag" is measured instead of the
  // text. With a text height of 13 and a scale of one, 13 + 8 is 21, raised to the minimum of 22.
  const int h = std::max(C.TextHeight("Ag") + Echelle(8), Echelle(22));
  int w = LargeurGouttiere(h) + Echelle(6) + C.TextWidth(SansAccelerateur(AItem->Caption())) + Echelle(24);
  if (const std::string r = ShortCutToText(AItem->GetShortCut()); !r.empty()) w += C.TextWidth(r) + Echelle(24);
  return {w, h};
}

TColor TMenu::CouleurFond() const { return clWindow; }
TColor TMenu::CouleurCadre() const { return clBtnShadow; }
TColor TMenu::CouleurSelection(bool) const { return clHighlight; }
TColor TMenu::CouleurTexte(uint32_t AEtat) const {
  // Greyed wins over selected: a disabled item under the selection keeps grey text.
  if (AEtat & (edMenuGrise | edMenuDesactive | edMenuInactif)) return clGrayText;
  return (AEtat & edMenuSelectionne) ? clHighlightText : clWindowText;
}

// Owner drawing replaces the background, image and caption only, and needs both the menu's
// OwnerDraw and a handler on the item. The decorations are drawn afterwards in either case, and a
// separator never reaches the handler.
void TMenu::PeindreItem(TMenuItem* AItem, TCanvas& C, const TRect& R, uint32_t AEtat) {
  TSauvegardeCanvas garde(C);
  if (!AItem->IsLine()) {
    if (OwnerDraw && AItem->OnAdvancedDrawItem)
      AItem->OnAdvancedDrawItem(AItem, C, R, AEtat);
    else
      DessinerItem(AItem, C, R, AEtat);
  } else {
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = CouleurFond();
    C.FillRect(R);
  }
  DessinerDecorations(AItem, C, R, AEtat);
}

void TMenu::DessinerItem(TMenuItem* AItem, TCanvas& C, const TRect& R, uint32_t AEtat) {
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = (AEtat & edMenuSelectionne) ? CouleurSelection((AEtat & (edMenuGrise | edMenuDesactive)) != 0) : CouleurFond();
  C.FillRect(R);
  const int gouttiere = LargeurGouttiere(R.Height());
  DessinerImage(AItem, C, R, !(AEtat & (edMenuGrise | edMenuDesactive)));
  C.Font = Font;
  if (AItem->Default) C.Font.Style |= fsBold;
  C.Font.Color = CouleurTexte(AEtat);
  // The background is already filled, so the text is drawn without a fill that would cover it.
  C.Brush.Style = TBrushStyle::bsClear;
  TRect t = R;
  t.Left += gouttiere + Echelle(6);
  t.Right -= Echelle(20);
  // The raw caption is passed, with its ampersands, for DrawText to turn into underlines; the
  // shortcut text uses DT_NOPREFIX instead.
  C.DrawText(AItem->Caption(), t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
}

// The parent's SubMenuImages take precedence over the menu's own Images for the items directly
// below that parent.
const TImageList* TMenu::ImagesDe(const TMenuItem* AItem) const {
  return AItem->Parent() && AItem->Parent()->SubMenuImages ? AItem->Parent()->SubMenuImages : Images;
}

// Draws the item's picture centred in the gutter and returns whether there was one. A valid index
// into the image list wins; otherwise the item's Bitmap is tried. A 16-pixel image in a 22-pixel
// gutter starts at (22 - 16) / 2 = 3.
bool TMenu::DessinerImage(TMenuItem* AItem, TCanvas& C, const TRect& R, bool AActif) const {
  const int gouttiere = LargeurGouttiere(R.Height());
  const TImageList* images = ImagesDe(AItem);
  if (images && AItem->ImageIndex() >= 0 && AItem->ImageIndex() < images->Count()) {
    const TImage& im = images->Image(AItem->ImageIndex());
    images->Draw(C, R.Left + (gouttiere - im.Width()) / 2, R.Top + (R.Height() - im.Height()) / 2, AItem->ImageIndex(), AActif);
    return true;
  }
  if (AItem->Bitmap.Empty()) return false;
  C.Draw(R.Left + (gouttiere - AItem->Bitmap.Width()) / 2, R.Top + (R.Height() - AItem->Bitmap.Height()) / 2,
         AItem->Bitmap, AActif ? 255 : 96);
  return true;
}

// Draws what goes on top of an item: the separator line, the check mark, the shortcut and the
// sub-menu arrow. It runs after owner drawing too, so handlers don't have to draw these.
void TMenu::DessinerDecorations(TMenuItem* AItem, TCanvas& C, const TRect& R, uint32_t AEtat) {
  TSauvegardeCanvas garde(C);
  if (AItem->IsLine()) {
    const int y = (R.Top + R.Bottom) / 2;
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = CouleurCadre();
    // The gutter is worked out from a standard 22-unit row, as the separator's own row is much
    // lower and would place the line's start differently from the items around it.
    C.FillRect(Rect(R.Left + LargeurGouttiere(Echelle(22)), y, R.Right - Echelle(4), y + 1));
    return;
  }
  const TColor texte = CouleurTexte(AEtat);
  const int gouttiere = LargeurGouttiere(R.Height());
  const TImageList* images = ImagesDe(AItem);
  const bool image = (images && AItem->ImageIndex() >= 0) || !AItem->Bitmap.Empty();
  const int cx = R.Left + gouttiere / 2, cy = (R.Top + R.Bottom) / 2;
  C.Pen.Color = texte;
  C.Brush.Color = texte;
  C.Brush.Style = TBrushStyle::bsSolid;
  if (AItem->Checked() && AItem->RadioItem) {
    const int r = Echelle(3);
    // The extra 1 makes up for the exclusive right and bottom edges: with r = 3 the box is 7
    // pixels wide and centred on cx.
    C.Ellipse(Rect(cx - r, cy - r, cx + r + 1, cy + r + 1));
  } else if (AItem->Checked() && !image) {
    const int e = Echelle(1);
    C.Pen.Width = std::max(1, Echelle(2));
    // The tick is three points around the gutter's centre. With e = 1 it runs from (cx - 4, cy)
    // down to (cx - 1, cy + 3) and up to (cx + 4, cy - 3).
    const TPoint p[] = {{cx - 4 * e, cy}, {cx - e, cy + 3 * e}, {cx + 4 * e, cy - 3 * e}};
    C.Polyline(p);
    C.Pen.Width = 1;
  } else if (AItem->Checked()) {
    // A checked item with a picture gets a frame around the gutter, since a tick would cover the
    // picture.
    C.Brush.Style = TBrushStyle::bsClear;
    C.Rectangle(Rect(R.Left + 1, R.Top + 1, R.Left + gouttiere - 1, R.Bottom - 1));
  }
  if (const std::string r = ShortCutToText(AItem->GetShortCut()); !r.empty()) {
    C.Font = Font;
    C.Font.Color = texte;
    C.Brush.Style = TBrushStyle::bsClear;
    TRect t = R;
    t.Right -= Echelle(20);
    C.DrawText(r, t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  }
  if (AvecSousItems(AItem)) {
    const int x = R.Right - Echelle(12), d = Echelle(4);
    C.Brush.Style = TBrushStyle::bsSolid;
    const TPoint p[] = {{x, cy - d}, {x + d, cy}, {x, cy + d}};
    C.Polygon(p);
  }
}

// ---- an open menu ----

// The control that fills the window of one open level; every pointer message goes to the session
// in screen coordinates, since the pointer is held by the first level's window.
class TVueMenu : public TCustomControl {
 public:
  TVueMenu(TComponent* AOwner, TSessionMenu& ASession, size_t ANiveau)
      : TCustomControl(AOwner), FSession(ASession), FNiveau(ANiveau) {}
  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint() override;

 private:
  // The session outlives its views: its destructor frees the windows before the session itself is
  // gone.
  TSessionMenu& FSession;
  // Position in the session's FNiveaux. Levels are added and removed at the end, so the number
  // stays right for as long as this window's level is open.
  size_t FNiveau;
};

// One open level of the menu. Items and Rects run in parallel and cover only the items visible at
// opening, so an index here is not an index into Parent's children.
struct TNiveauMenu {
  TMenuItem* Parent = nullptr;
  // Freed by the session: FermerDepuis moves the window to FFenetresFermees when the level closes.
  TForm* Fenetre = nullptr;
  TVueMenu* Vue = nullptr;
  std::vector<TMenuItem*> Items;
  std::vector<TRect> Rects;  // in the content, which scrolls by Decalage when taller than the screen
  // Index of the selected entry in Items, or -1 for none.
  int Choisi = -1;
  int Decalage = 0;
  int HauteurContenu = 0;
  // Converts a row from content to view coordinates: a row at Top 100 with Decalage 30 is drawn at
  // 70.
  TRect RectVue(size_t AIndex) const {
    TRect r = Rects[AIndex];
    r.Offset(0, -Decalage);
    return r;
  }
};

// The running of one menu, from opening to choice. It lives on its caller's stack: the constructor
// takes over the key messages, Executer loops until Terminer sets FFini, and the destructor gives
// everything back. FNiveaux holds the open chain, first level first; keys and the wheel act on its
// last entry.
class TSessionMenu {
 public:
  TSessionMenu(TMenu& AMenu, TPopupMenu* APopup, TBarreMenu* ABarre);
  ~TSessionMenu();
  // Opens the first level at a point, or under the bar's item rectangle, and runs the loop until
  // the menu closes; answers the chosen item.
  TMenuItem* Executer(TMenuItem* ARacine, const TRect& AAncre, bool ASousLaBarre, bool ASelectionnerPremier);
  // Closes the windows and records the answer, but doesn't click: the caller does that after
  // Executer returns.
  void Terminer(TMenuItem* AChoix);
  void Souris(uint32_t AMsg, TPoint AEcran);
  void Touche(uint16_t AKey, TShiftState AShift);
  void Caractere(char32_t ACar);
  void Molette(int ADelta);
  void Peindre(size_t ANiveau, TCanvas& C);
  std::vector<TForm*> Fenetres() const;
  TMenuItem* Selection() const;
  TRect RectItem(const TMenuItem* AItem) const;
  // The session begun last, or null; FPrecedente restores the one before it when this one is
  // destroyed.
  static TSessionMenu* Courante;
  TPopupMenu* Popup() const { return FPopup; }
  TBarreMenu* Barre() const { return FBarre; }
  bool Fini() const { return FFini; }

 private:
  void Ouvrir(TMenuItem* AParent, const TRect& AAncre, int AGenre, bool ASelectionnerPremier);
  void FermerDepuis(size_t ANiveau);
  void Selectionner(size_t ANiveau, int AIndex);
  void Defiler(TNiveauMenu& N, int ADecalage);
  void Deplacer(int ASens);
  // AClavier selects the first entry of a sub-menu that opens; with the mouse nothing is selected
  // in it.
  void Activer(size_t ANiveau, int AIndex, bool AClavier);
  int ItemAuPoint(const TNiveauMenu& N, TPoint AEcran) const;
  // The pointer went from FDernierPoint to AEcran towards the open sub-menu of level ANiveau
  // (inside the triangle between the previous point and the sub-menu's near edge).
  bool VersSousMenu(size_t ANiveau, TPoint AEcran) const;
  // Once the pointer has rested KDelaiSousMenu on an item, its sub-menu opens and others close.
  void SurDelaiSousMenu();

  TMenu& FMenu;
  std::unique_ptr<TTimer> FDelaiSousMenu;
  // The level the pointer was on when the delay was last started. It may have closed by the time
  // the timer fires, so SurDelaiSousMenu checks it again.
  size_t FNiveauDelai = 0;
  // The last pointer position inside a level. It starts negative, which VersSousMenu reads as no
  // earlier point to compare with.
  TPoint FDernierPoint{-1, -1};
  TPopupMenu* FPopup;
  TBarreMenu* FBarre;
  // Opening a level may move the elements, so a reference to one is not to be used after a call to
  // Ouvrir. Closing levels leaves references to the earlier ones valid.
  std::vector<TNiveauMenu> FNiveaux;
  std::vector<std::unique_ptr<TForm>> FFenetresFermees;  // closed levels' windows, freed with the session
  std::function<void(TMsg&, bool&)> FOnMessage;
  TSessionMenu* FPrecedente;
  bool FFini = false;
  TMenuItem* FChoix = nullptr;
};

TSessionMenu* TSessionMenu::Courante = nullptr;

void TVueMenu::Paint() { FSession.Peindre(FNiveau, Canvas()); }

void TVueMenu::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
      // Mouse messages stop here and don't reach the base class, so its own press and capture
      // handling stays out of the way.
      FSession.Souris(M.Msg, ClientToScreen(PointDeLParam(M.LParam)));
      return;
    case WM_MOUSEWHEEL:
      // The wheel's turn is the signed high word of WParam: 0xFF88 there means -120.
      FSession.Molette(static_cast<int16_t>((M.WParam >> 16) & 0xFFFF));
      return;
    default:
      TCustomControl::WndProc(M);
  }
}

TSessionMenu::TSessionMenu(TMenu& AMenu, TPopupMenu* APopup, TBarreMenu* ABarre)
    : FMenu(AMenu), FPopup(APopup), FBarre(ABarre), FPrecedente(Courante) {
  Courante = this;
  FDelaiSousMenu = std::make_unique<TTimer>();
  FDelaiSousMenu->SetInterval(KDelaiSousMenu);
  FDelaiSousMenu->OnTimer = [this] { SurDelaiSousMenu(); };
  TApplication& a = Application();
  a.CancelHint();
  // The previous handler is kept for messages the menu doesn't take and is put back by the
  // destructor.
  FOnMessage = a.OnMessage;
  // The keyboard stays with the window that had it: the menu takes the application's keys.
  a.OnMessage = [this](TMsg& M, bool& Traite) {
    switch (M.Message.Msg) {
      case WM_KEYDOWN:
        Touche(static_cast<uint16_t>(M.Message.WParam), static_cast<TShiftState>(M.Message.LParam));
        Traite = true;
        return;
      case WM_KEYUP:
        // The release is swallowed like the press, so the focused window doesn't receive half of a
        // key stroke.
        Traite = true;
        return;
      case WM_CHAR:
        Caractere(static_cast<char32_t>(M.Message.WParam));
        Traite = true;
        return;
      default:
        if (FOnMessage) FOnMessage(M, Traite);
    }
  };
}

// The handler goes back first, since the one installed captures this session. The windows are then
// freed while the session their views refer to still exists.
TSessionMenu::~TSessionMenu() {
  TApplication& a = Application();
  a.OnMessage = std::move(FOnMessage);
  FermerDepuis(0);
  FFenetresFermees.clear();
  Courante = FPrecedente;
}

// ARacine needs at least one visible child, because Ouvrir adds no level otherwise; both callers
// test AvecSousItems beforehand. The call blocks until the menu is closed and returns null when
// nothing was chosen.
TMenuItem* TSessionMenu::Executer(TMenuItem* ARacine, const TRect& AAncre, bool ASousLaBarre, bool ASelectionnerPremier) {
  Ouvrir(ARacine, AAncre, ASousLaBarre ? 1 : 0, ASelectionnerPremier);
  TApplication& a = Application();
  struct TFin : TInterfacedObject, IConditionFinDAttente {
    TSessionMenu* S;
    explicit TFin(TSessionMenu* AS) : S(AS) {}
    bool EstTerminee(bool AArret, bool) override { return AArret || S->FFini || Application().Terminated(); }
  };
  IPtr<IConditionFinDAttente> fin = CreerInterface<TFin>(this);
  // When the application supplies its own modal wait, that one runs the loop; otherwise messages
  // are handled here until the condition holds.
  if (a.AttenteModale)
    a.AttenteModale(fin);
  else
    while (!fin->EstTerminee(a.Terminated(), false)) a.HandleMessage(fin);
  // The wait can also end because the application stops; the levels still have to close then, with
  // no choice.
  if (!FFini) Terminer(nullptr);
  return FChoix;
}

void TSessionMenu::Terminer(TMenuItem* AChoix) {
  // The first call decides. A later Terminer(nullptr), for example from CloseMenu, can't erase a
  // choice already made.
  if (FFini) return;
  FFini = true;
  FChoix = AChoix;
  FermerDepuis(0);
}

// AGenre: 0 the first level at a point, 1 the first level under the bar, 2 a sub-menu beside its item.
void TSessionMenu::Ouvrir(TMenuItem* AParent, const TRect& AAncre, int AGenre, bool ASelectionnerPremier) {
  TNiveauMenu n;
  n.Parent = AParent;
  for (int i = 0; i < AParent->Count(); ++i) {
    TMenuItem* item = AParent->Items(i);
    // Must precede the Visible test, as updating the action may show or hide the item.
    item->InitiateAction();
    if (item->Visible()) n.Items.push_back(item);
  }
  if (n.Items.empty()) return;
  TSystemeFenetres& s = *TSystemeFenetres::Courant();
  FMenu.PixelsPerInch = s.PPIEcran();
  // The captions at the screen's resolution too: the font keeps its size in points.
  if (FMenu.Font.PixelsPerInch > 0 && FMenu.Font.PixelsPerInch != FMenu.PixelsPerInch) {
    // Scaled in 64 bits so the product can't overflow: a Height of -11 at 96 becomes -11 * 144 /
    // 96 = -16 at 144.
    FMenu.Font.Height = static_cast<int>(static_cast<int64_t>(FMenu.Font.Height) * FMenu.PixelsPerInch / FMenu.Font.PixelsPerInch);
    // Recorded so that the next opening doesn't scale the font a second time.
    FMenu.Font.PixelsPerInch = FMenu.PixelsPerInch;
  }
  // A one-pixel image is enough: its canvas serves to measure text, and nothing is drawn on it.
  TImage mesure(1, 1);
  TCanvasImage cm(mesure);
  const int marge = FMenu.Echelle(2) + 1;
  int largeur = 0, y = marge;
  std::vector<int> hauteurs;
  for (TMenuItem* i : n.Items) {
    const TSize t = FMenu.MesurerItem(i, cm);
    largeur = std::max(largeur, t.cx);
    // The right edge waits until the widest item is known. With a margin of 3, rows of 22, 7 and
    // 22 start at 3, 25 and 32, and the content ends at 54 + 3 = 57.
    n.Rects.push_back(Rect(marge, y, 0, y + t.cy));
    y += t.cy;
  }
  largeur += 2 * marge;
  largeur = std::max(largeur, FMenu.Echelle(120));
  for (TRect& r : n.Rects) r.Right = largeur - marge;
  const TRect travail = s.ZoneTravail();
  n.HauteurContenu = y + marge;
  // Taller than the screen: the level scrolls (wheel, or the keyboard's selection).
  const int hauteur = std::min(n.HauteurContenu, std::max(travail.Height(), 1));
  TRect b = RectTaille(AAncre.Left, AAncre.Top, largeur, hauteur);
  // At a point, the window flips to the other side of it when it would overflow: opened at x = 950
  // with a width of 120 and a right limit of 1000, it goes to 830.
  if (AGenre == 0) {
    if (b.Right > travail.Right) b.SetLocation(AAncre.Left - largeur, b.Top);
    if (b.Bottom > travail.Bottom) b.SetLocation(b.Left, AAncre.Top - hauteur);
  } else if (AGenre == 1) {
    b.SetLocation(AAncre.Left, AAncre.Bottom);
    // It moves above the bar only if it fits there entirely; otherwise it stays below and the
    // final clamp shifts it up.
    if (b.Bottom > travail.Bottom && AAncre.Top - hauteur >= travail.Top) b.SetLocation(b.Left, AAncre.Top - hauteur);
  } else {
    // Overlaps the parent level by 2 pixels. Raising it by the margin puts its first row level
    // with the item it opens from.
    b.SetLocation(AAncre.Right - 2, AAncre.Top - marge);
    if (b.Right > travail.Right) b.SetLocation(AAncre.Left - largeur + 2, b.Top);
    if (b.Bottom > travail.Bottom) b.SetLocation(b.Left, travail.Bottom - hauteur);
  }
  // Keeps the window in the work area whichever way it was placed. The inner max keeps the upper
  // bound from falling below the lower one, which std::clamp doesn't allow, when the level is
  // larger than the area; it then starts at the left or top edge.
  b.SetLocation(std::clamp(b.Left, travail.Left, std::max(travail.Left, travail.Right - largeur)),
                std::clamp(b.Top, travail.Top, std::max(travail.Top, travail.Bottom - hauteur)));
  const size_t niveau = FNiveaux.size();
  n.Fenetre = new TForm(nullptr, TGenreFenetre::gfPopup);
  n.Fenetre->BorderStyle = TFormBorderStyle::bsNone;
  n.Fenetre->PixelsPerInch = FMenu.PixelsPerInch;
  n.Vue = new TVueMenu(n.Fenetre, *this, niveau);
  n.Vue->SetParent(n.Fenetre);
  n.Vue->SetAlign(TAlign::alClient);
  n.Fenetre->SetBounds(b.Left, b.Top, b.Width(), b.Height());
  // The level is stored before its window shows, because Peindre looks it up by number. From here
  // on n is moved from and only ouvert is used.
  FNiveaux.push_back(std::move(n));
  TNiveauMenu& ouvert = FNiveaux.back();
  ouvert.Fenetre->Show();
  if (niveau == 0) {
    // The first level holds the pointer: a press anywhere else comes to it and closes the menu.
    Application().SetCaptureControl(ouvert.Vue);
    ouvert.Fenetre->Fenetre().CapturerSouris(true);
  }
  if (ASelectionnerPremier) {
    // Starting from no selection, a step down lands on the first entry that isn't a separator.
    Selectionner(niveau, -1);
    Deplacer(1);
  }
  if (FMenu.OnNiveauOuvert) FMenu.OnNiveauOuvert(AParent);
}

// Closes the levels from the deepest down to ANiveau, inclusive; a number past the end closes
// nothing. The pointer capture is released with the first level, the one that took it.
void TSessionMenu::FermerDepuis(size_t ANiveau) {
  while (FNiveaux.size() > ANiveau) {
    TNiveauMenu& n = FNiveaux.back();
    if (FNiveaux.size() == 1) {
      // Compared first so that a capture taken since by another control is left in place.
      if (Application().CaptureControl() == n.Vue) Application().SetCaptureControl(nullptr);
      if (n.Fenetre->FenetreCreee()) n.Fenetre->Fenetre().CapturerSouris(false);
    }
    n.Fenetre->Hide();
    // Freed with the session: a level often closes from its own window's message.
    FFenetresFermees.emplace_back(n.Fenetre);
    FNiveaux.pop_back();
  }
}

void TSessionMenu::Peindre(size_t ANiveau, TCanvas& C) {
  // A closed level's window exists until the session ends and could still ask to be painted.
  if (ANiveau >= FNiveaux.size()) return;
  const TNiveauMenu& n = FNiveaux[ANiveau];
  const TRect client = n.Vue->ClientRect();
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = FMenu.CouleurFond();
  C.FillRect(client);
  for (size_t i = 0; i < n.Items.size(); ++i) {
    TMenuItem* item = n.Items[i];
    uint32_t etat = 0;
    if (static_cast<int>(i) == n.Choisi) etat |= edMenuSelectionne;
    if (!item->Enabled()) etat |= edMenuGrise | edMenuDesactive;
    if (item->Checked()) etat |= edMenuCoche;
    const TRect r = n.RectVue(i);
    // Rows scrolled entirely out of view are skipped.
    if (r.Bottom <= client.Top || r.Top >= client.Bottom) continue;
    FMenu.PeindreItem(item, C, r, etat);
  }
  // The frame comes last, over any row that scrolling has cut at the edge.
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = FMenu.CouleurCadre();
  C.FrameRect(client);
}

std::vector<TForm*> TSessionMenu::Fenetres() const {
  std::vector<TForm*> r;
  for (const TNiveauMenu& n : FNiveaux) r.push_back(n.Fenetre);
  return r;
}

// Returns the item's rectangle in screen coordinates, or an empty one if no open level shows it.
// Scrolling is taken into account, so the result may lie outside the window.
TRect TSessionMenu::RectItem(const TMenuItem* AItem) const {
  for (const TNiveauMenu& n : FNiveaux)
    for (size_t i = 0; i < n.Items.size(); ++i)
      if (n.Items[i] == AItem) {
        const TRect v = n.RectVue(i);
        const TPoint hg = n.Vue->ClientToScreen({v.Left, v.Top});
        return RectTaille(hg.X, hg.Y, v.Width(), v.Height());
      }
  return {};
}

TMenuItem* TSessionMenu::Selection() const {
  if (FNiveaux.empty()) return nullptr;
  const TNiveauMenu& n = FNiveaux.back();
  return n.Choisi >= 0 ? n.Items[static_cast<size_t>(n.Choisi)] : nullptr;
}

// AIndex is a position in the level's Items, or -1 to clear. It changes the selection and scrolls,
// but doesn't open or close sub-menus itself; they close only if Defiler moves the level.
void TSessionMenu::Selectionner(size_t ANiveau, int AIndex) {
  TNiveauMenu& n = FNiveaux[ANiveau];
  if (n.Choisi == AIndex) return;
  n.Choisi = AIndex;
  if (AIndex >= 0) {
    // The selection stays in view.
    const TRect r = n.Rects[static_cast<size_t>(AIndex)];
    const int hauteur = n.Vue->ClientRect().Height();
    // Scrolls just enough, plus a small margin. In a view 100 high at offset 0, a row ending at
    // 120 asks for 120 + 2 + 1 - 100 = 23 with a scale of one. Defiler limits the result at both
    // ends.
    if (r.Top < n.Decalage) Defiler(n, r.Top - FMenu.Echelle(2) - 1);
    else if (r.Bottom > n.Decalage + hauteur) Defiler(n, r.Bottom + FMenu.Echelle(2) + 1 - hauteur);
  }
  n.Vue->Invalidate();
}

// N must be an element of FNiveaux, since its number is found by comparing addresses. The offset
// is kept between 0 and the hidden part of the content, and a request that changes nothing leaves
// the sub-menus open.
void TSessionMenu::Defiler(TNiveauMenu& N, int ADecalage) {
  const int maximum = std::max(0, N.HauteurContenu - N.Vue->ClientRect().Height());
  const int d = std::clamp(ADecalage, 0, maximum);
  if (d == N.Decalage) return;
  N.Decalage = d;
  // Sub-menus stay beside the item they came from: they close when it moves.
  for (size_t i = 0; i < FNiveaux.size(); ++i)
    if (&FNiveaux[i] == &N) {
      FermerDepuis(i + 1);
      break;
    }
  N.Vue->Invalidate();
}

void TSessionMenu::Molette(int ADelta) {
  if (FFini || FNiveaux.empty()) return;
  TNiveauMenu& n = FNiveaux.back();
  // Each full notch of 120 moves three rows: with rows of 22, an offset of 100 becomes 34. The
  // integer division comes first, so a turn smaller than 120 doesn't scroll.
  Defiler(n, n.Decalage - ADelta / 120 * 3 * (n.Rects.empty() ? 20 : n.Rects[0].Height()));
}

// Moves the selection of the last level by one, wrapping around and skipping separators. Disabled
// items can be selected; Activer refuses them. At least one level must be open.
void TSessionMenu::Deplacer(int ASens) {
  TNiveauMenu& n = FNiveaux.back();
  const int nb = static_cast<int>(n.Items.size());
  int i = n.Choisi;
  for (int essai = 0; essai < nb; ++essai) {
    // Adding nb keeps the remainder from going negative: moving up from 0 among 5 entries gives (0
    // - 1 + 5) % 5 = 4. At most nb steps are tried, so a level made only of separators ends the
    // loop with no change.
    i = i < 0 ? (ASens > 0 ? 0 : nb - 1) : (i + ASens + nb) % nb;
    if (!n.Items[static_cast<size_t>(i)]->IsLine()) {
      Selectionner(FNiveaux.size() - 1, i);
      return;
    }
  }
}

// Opens the item's sub-menu, or ends the session with the item as the choice. An index of -1, a
// separator or a disabled item does nothing.
void TSessionMenu::Activer(size_t ANiveau, int AIndex, bool AClavier) {
  if (AIndex < 0) return;
  TNiveauMenu& n = FNiveaux[ANiveau];
  TMenuItem* item = n.Items[static_cast<size_t>(AIndex)];
  if (item->IsLine() || !item->Enabled()) return;
  if (AvecSousItems(item)) {
    // For the mouse, a sub-menu already open is left alone. For the keyboard it is reopened, so
    // that its first entry becomes selected.
    if (FNiveaux.size() > ANiveau + 1 && FNiveaux[ANiveau + 1].Parent == item) {
      if (AClavier) {
        FermerDepuis(ANiveau + 1);
      } else {
        return;
      }
    }
    FermerDepuis(ANiveau + 1);
    const TRect r = n.RectVue(static_cast<size_t>(AIndex));
    const TPoint hg = n.Vue->ClientToScreen({r.Left, r.Top});
    const TPoint bd = n.Vue->ClientToScreen({r.Right, r.Bottom});
    // The corners are computed before the call, and n isn't used after it, because adding a level
    // may move the elements of FNiveaux.
    Ouvrir(item, Rect(hg.X, hg.Y, bd.X + FMenu.Echelle(2), bd.Y), 2, AClavier);
    return;
  }
  Terminer(item);
}

// Returns the row under a screen point, separators included, or -1. The client area is tested as
// well, since a scrolled row can extend beyond the window.
int TSessionMenu::ItemAuPoint(const TNiveauMenu& N, TPoint AEcran) const {
  const TPoint p = N.Vue->ScreenToClient(AEcran);
  for (size_t i = 0; i < N.Rects.size(); ++i)
    if (N.RectVue(i).Contains(p) && N.Vue->ClientRect().Contains(p)) return static_cast<int>(i);
  return -1;
}

void TSessionMenu::Souris(uint32_t AMsg, TPoint AEcran) {
  if (FFini) return;
  const bool appui = AMsg == WM_LBUTTONDOWN || AMsg == WM_LBUTTONDBLCLK || AMsg == WM_RBUTTONDOWN || AMsg == WM_MBUTTONDOWN ||
                     AMsg == WM_RBUTTONDBLCLK || AMsg == WM_MBUTTONDBLCLK;
  // Releasing the middle button isn't counted, so it chooses nothing.
  const bool relache = AMsg == WM_LBUTTONUP || AMsg == WM_RBUTTONUP;
  int niveau = -1;
  // Searched from the deepest level because a sub-menu overlaps its parent and lies on top of it.
  for (int i = static_cast<int>(FNiveaux.size()) - 1; i >= 0; --i)
    if (FNiveaux[static_cast<size_t>(i)].Fenetre->BoundsRect().Contains(AEcran)) {
      niveau = i;
      break;
    }
  if (niveau < 0) {
    // Outside the menu: on the bar, another top item takes over; any press elsewhere closes.
    if (FBarre && FBarre->Showing()) {
      const TPoint p = FBarre->ScreenToClient(AEcran);
      for (int i = 0; FBarre->FMenu && i < FBarre->FMenu->Items()->Count(); ++i)
        if (FBarre->RectItem(i).Contains(p)) {
          if (i != FBarre->FOuvert && (appui || AMsg == WM_MOUSEMOVE)) {
            // The session only notes which top item comes next and ends; the loop in
            // TBarreMenu::Ouvrir then opens it. A press on the item already open leaves FSuivant
            // at -1, so the menu just closes.
            FBarre->FSuivant = i;
            Terminer(nullptr);
          } else if (appui) {
            Terminer(nullptr);
          }
          return;
        }
    }
    // A release outside doesn't close, so the button that opened the menu may come up away from
    // it.
    if (appui) Terminer(nullptr);
    return;
  }
  const auto nv = static_cast<size_t>(niveau);
  const TPoint precedent = FDernierPoint;
  FDernierPoint = AEcran;
  const int index = ItemAuPoint(FNiveaux[nv], AEcran);
  if (index < 0) return;
  TMenuItem* item = FNiveaux[nv].Items[static_cast<size_t>(index)];
  if (AMsg == WM_MOUSEMOVE) {
    // A sub-menu the pointer heads into stays open (a diagonal move crosses other items); the
    // items under the pointer take over only once it rests there a moment.
    const bool sousOuvert = FNiveaux.size() > nv + 1 && FNiveaux[nv + 1].Parent == item;
    if (FNiveaux.size() > nv + 1 && !sousOuvert) {
      // VersSousMenu compares with FDernierPoint, which already holds the new position, so the
      // previous one is put back for the call.
      FDernierPoint = precedent;
      const bool versSous = VersSousMenu(nv, AEcran);
      FDernierPoint = AEcran;
      if (versSous) {
        FNiveauDelai = nv;
        // Switched off and on to start the delay afresh: the sub-menu stays while the pointer
        // keeps heading for it.
        FDelaiSousMenu->SetEnabled(false);
        FDelaiSousMenu->SetEnabled(true);
        return;
      }
    }
    const bool autre = FNiveaux[nv].Choisi != index;
    Selectionner(nv, index);
    // The direct sub-menu stays open until the delay decides, while anything deeper closes at
    // once.
    if (FNiveaux.size() > nv + 2) FermerDepuis(nv + 2);
    FNiveauDelai = nv;
    // Back on the item whose sub-menu is open, nothing is pending any more. Otherwise the delay
    // restarts when the item changes, and a small move within the same item doesn't postpone it.
    if (sousOuvert) FDelaiSousMenu->SetEnabled(false);
    else if (autre || !FDelaiSousMenu->GetEnabled()) {
      FDelaiSousMenu->SetEnabled(false);
      FDelaiSousMenu->SetEnabled(true);
    }
    return;
  }
  if (appui) {
    FDelaiSousMenu->SetEnabled(false);
    Selectionner(nv, index);
    const bool sousOuvert = FNiveaux.size() > nv + 1 && FNiveaux[nv + 1].Parent == item;
    // A press opens a sub-menu without waiting for the delay. A command is chosen on release
    // instead, so the user can still slide to another item.
    if (!sousOuvert) FermerDepuis(nv + 1);
    if (!sousOuvert && AvecSousItems(item) && item->Enabled()) Activer(nv, index, false);
    return;
  }
  if (relache && !AvecSousItems(item)) Activer(nv, index, false);
}

bool TSessionMenu::VersSousMenu(size_t ANiveau, TPoint AEcran) const {
  // There must be a sub-menu to head for and an earlier position to measure from.
  if (FNiveaux.size() <= ANiveau + 1 || FDernierPoint.X < 0) return false;
  const TRect sous = FNiveaux[ANiveau + 1].Fenetre->BoundsRect();
  const TRect ici = FNiveaux[ANiveau].Fenetre->BoundsRect();
  // The sub-menu's edge that faces the level the pointer is on.
  const int bord = sous.Left >= ici.Left + ici.Width() / 2 ? sous.Left : sous.Right;
  const TPoint a = FDernierPoint, b{bord, sous.Top}, c{bord, sous.Bottom};
  if (AEcran.X == a.X && AEcran.Y == a.Y) return false;
  // Cross product whose sign tells on which side of the line PQ the point R lies, in 64 bits to
  // avoid overflow.
  auto cote = [](TPoint P, TPoint Q, TPoint R) {
    return static_cast<int64_t>(Q.X - P.X) * (R.Y - P.Y) - static_cast<int64_t>(Q.Y - P.Y) * (R.X - P.X);
  };
  const int64_t d1 = cote(a, b, AEcran), d2 = cote(b, c, AEcran), d3 = cote(c, a, AEcran);
  const bool negatif = d1 < 0 || d2 < 0 || d3 < 0, positif = d1 > 0 || d2 > 0 || d3 > 0;
  // The point is inside when the signs don't conflict; zero, on an edge, counts as inside. From
  // (0,0) towards an edge at x = 100 from -50 to 50, the point (10,0) gives 500, 9000 and 500, so
  // it is heading there.
  return !(negatif && positif);
}

void TSessionMenu::SurDelaiSousMenu() {
  // Makes the timer fire once per start; the next pointer move starts it again if needed.
  FDelaiSousMenu->SetEnabled(false);
  if (FFini || FNiveauDelai >= FNiveaux.size()) return;
  const size_t nv = FNiveauDelai;
  TNiveauMenu& n = FNiveaux[nv];
  // The item under the pointer now (it may have come to rest on another one than selected).
  const int sous = ItemAuPoint(n, FDernierPoint);
  if (sous >= 0 && sous != n.Choisi) Selectionner(nv, sous);
  if (n.Choisi < 0) return;
  TMenuItem* item = n.Items[static_cast<size_t>(n.Choisi)];
  if (FNiveaux.size() > nv + 1 && FNiveaux[nv + 1].Parent == item) return;
  FermerDepuis(nv + 1);
  if (AvecSousItems(item) && item->Enabled()) Activer(nv, n.Choisi, false);
}

// Acts on the deepest level. The delay is cancelled first, so a resting pointer doesn't undo what
// the keyboard selects.
void TSessionMenu::Touche(uint16_t AKey, TShiftState) {
  if (FFini || FNiveaux.empty()) return;
  FDelaiSousMenu->SetEnabled(false);
  const size_t dernier = FNiveaux.size() - 1;
  TNiveauMenu& n = FNiveaux.back();
  switch (AKey) {
    case VK_UP:
      Deplacer(-1);
      break;
    case VK_DOWN:
      Deplacer(1);
      break;
    case VK_HOME:
      Selectionner(dernier, -1);
      Deplacer(1);
      break;
    case VK_END:
      Selectionner(dernier, -1);
      Deplacer(-1);
      break;
    case VK_RIGHT:
      if (n.Choisi >= 0 && AvecSousItems(n.Items[static_cast<size_t>(n.Choisi)]) &&
          n.Items[static_cast<size_t>(n.Choisi)]->Enabled())
        Activer(dernier, n.Choisi, true);
      else if (FBarre && FBarre->FMenu && FBarre->FMenu->Items()->Count() > 0) {
        // With no sub-menu to enter, the right arrow goes to the next top item, wrapping around:
        // after 3 of 4 comes (3 + 1) % 4 = 0. A popup menu has no bar, and the key does nothing
        // there.
        FBarre->FSuivant = (FBarre->FOuvert + 1) % FBarre->FMenu->Items()->Count();
        Terminer(nullptr);
      }
      break;
    case VK_LEFT:
      // The left arrow first backs out of one sub-menu; at the first level it goes to the previous
      // top item, where 0 of 4 leads to (0 + 4 - 1) % 4 = 3.
      if (dernier > 0) {
        FermerDepuis(dernier);
      } else if (FBarre && FBarre->FMenu && FBarre->FMenu->Items()->Count() > 0) {
        const int nb = FBarre->FMenu->Items()->Count();
        FBarre->FSuivant = (FBarre->FOuvert + nb - 1) % nb;
        Terminer(nullptr);
      }
      break;
    case VK_RETURN:
    case VK_SPACE:
      Activer(dernier, n.Choisi, true);
      break;
    case VK_ESCAPE:
      // Escape closes one level at a time, and the whole menu from the first.
      if (dernier > 0)
        FermerDepuis(dernier);
      else
        Terminer(nullptr);
      break;
    case VK_MENU:
    case VK_F1 + 9:  // F10
      Terminer(nullptr);
      break;
    default:
      break;
  }
}

void TSessionMenu::Caractere(char32_t ACar) {
  // Space is left out because Touche already treats it as a confirmation.
  if (FFini || FNiveaux.empty() || ACar == ' ') return;
  const auto car = static_cast<char32_t>(u_tolower(static_cast<UChar32>(ACar)));
  TNiveauMenu& n = FNiveaux.back();
  std::vector<int> trouves;
  for (size_t i = 0; i < n.Items.size(); ++i)
    if (Accelerateur(n.Items[i]->Caption()) == car) trouves.push_back(static_cast<int>(i));
  if (trouves.empty()) return;
  const size_t dernier = FNiveaux.size() - 1;
  // A letter that belongs to one item activates it at once; if that item is disabled, it is only
  // selected.
  if (trouves.size() == 1) {
    Selectionner(dernier, trouves[0]);
    Activer(dernier, trouves[0], true);
    return;
  }
  // Several items share the letter: each press moves to the next one.
  auto suivant = std::upper_bound(trouves.begin(), trouves.end(), n.Choisi);
  // The matches are in ascending order, as upper_bound requires. With matches 1, 4 and 6, a
  // selection of 4 leads to 6, and 6 wraps to 1. The item is only selected; Enter confirms it.
  Selectionner(dernier, suivant == trouves.end() ? trouves[0] : *suivant);
}

// ---- popup menu ----

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

// The flag lives on the stack of a running Popup and tells it that this object is gone. Ending the
// session hides the levels and lets its loop return.
TPopupMenu::~TPopupMenu() {
  if (FDetruit) *FDetruit = true;
  if (FSession) FSession->Terminer(nullptr);
}

void TPopupMenu::DoPopup() {
  if (OnPopup) OnPopup(this);
}

void TPopupMenu::Popup(int AX, int AY) {
  // One menu at a time: a menu already open closes first.
  if (TSessionMenu::Courante) {
    // The call then returns without opening the new menu: the earlier session is still further up
    // the stack and ends when its own loop sees FFini.
    TSessionMenu::Courante->Terminer(nullptr);
    return;
  }
  // Runs before the items are examined, so an OnPopup handler can still fill in or hide them.
  DoPopup();
  if (!AvecSousItems(Items())) return;
  TMenuItem* choix = nullptr;
  bool detruit = false;
  FDetruit = &detruit;
  {
    TSessionMenu session(*this, this, nullptr);
    FSession = &session;
    choix = session.Executer(Items(), Rect(AX, AY, AX, AY), false, false);
    // A menu freed while it was open (its owner went) is left alone.
    if (detruit) return;
    FSession = nullptr;
  }
  FDetruit = nullptr;
  // The close notification comes before the click, and by then the session is gone, so the clicked
  // item may open a menu of its own.
  DoClose();
  if (choix) choix->Click();
}

// A finished session exists until Popup unwinds, so its end is checked as well as its presence.
bool TPopupMenu::EnCours() const { return FSession && !FSession->Fini(); }

void TPopupMenu::CloseMenu() {
  if (FSession) FSession->Terminer(nullptr);
}

std::vector<TForm*> TPopupMenu::FenetresOuvertes() const { return FSession ? FSession->Fenetres() : std::vector<TForm*>{}; }

TMenuItem* TPopupMenu::ItemSelectionne() const { return FSession ? FSession->Selection() : nullptr; }

// ---- main menu bar ----

TBarreMenu::TBarreMenu(TComponent* AOwner) : TCustomControl(AOwner) {
  SetAlign(TAlign::alTop);
  SetHeight(22);
}

// Warns a running Ouvrir through its stack flag, ends the session if it belongs to this bar, then
// gives the form back its own key handling.
TBarreMenu::~TBarreMenu() {
  if (FDetruit) *FDetruit = true;
  if (TSessionMenu::Courante && TSessionMenu::Courante->Barre() == this) TSessionMenu::Courante->Terminer(nullptr);
  MarquerDestruction();
  Brancher(false);
}

void TBarreMenu::SetMenu(TMainMenu* AMenu) {
  // The bar doesn't own the menu; the free notification is what lets Notification clear FMenu when
  // the menu goes first.
  if (FMenu) FMenu->RemoveFreeNotification(this);
  FMenu = AMenu;
  if (FMenu) FMenu->FreeNotification(this);
  Invalidate();
}

void TBarreMenu::SetParent(TWinControl* AParent) {
  TCustomControl::SetParent(AParent);
  // Taken out of its form, the bar keeps the hook (it does nothing while the bar is not showing):
  // a form being destroyed takes its children out while it can no longer be touched, and tells
  // the bar when it goes.
  TForm* f = AParent ? FormeParente() : nullptr;
  if (f && f != FForme) {
    // Brancher(true) does nothing while a form is hooked, so the old form must be released before
    // the new one is taken.
    Brancher(false);
    Brancher(true);
  }
}

void TBarreMenu::Notification(TComponent* AComponent, TOperation AOperation) {
  TCustomControl::Notification(AComponent, AOperation);
  if (AOperation != TOperation::opRemove) return;
  if (AComponent == FMenu) FMenu = nullptr;
  if (AComponent == FForme) {
    // The form is going away, so the saved handler is dropped and nothing is restored on it.
    FForme = nullptr;
    FKeyDownForme = nullptr;
  }
}

// Hooks the form's key events or puts back what was saved. Asking for the state already in place
// does nothing, so the saved handler can't be replaced by the bar's own.
void TBarreMenu::Brancher(bool ABrancher) {
  if (ABrancher == (FForme != nullptr)) return;
  if (ABrancher) {
    FForme = FormeParente();
    if (!FForme) {
      FForme = nullptr;
      return;
    }
    FForme->FreeNotification(this);
    FKeyPreviewForme = FForme->KeyPreview;
    FKeyDownForme = FForme->OnKeyDown;
    FForme->KeyPreview = true;
    FForme->OnKeyDown = [this](TControl* S, uint16_t& AKey, TShiftState AShift) {
      // The form's earlier handler sees the key first and can consume it by setting it to 0. The
      // bar does the same to the keys it takes.
      if (FKeyDownForme) FKeyDownForme(S, AKey, AShift);
      if (AKey && CleForme(AKey, AShift)) AKey = 0;
    };
  } else {
    FForme->RemoveFreeNotification(this);
    FForme->KeyPreview = FKeyPreviewForme;
    FForme->OnKeyDown = std::move(FKeyDownForme);
    FKeyDownForme = nullptr;
    FForme = nullptr;
  }
}

// Tries F10, then Alt with a letter, then the shortcuts of the whole menu. Ouvrir returns only
// once the menu has closed, and the bar's fields aren't touched after it, as the bar may be gone.
bool TBarreMenu::CleForme(uint16_t& AKey, TShiftState AShift) {
  if (!FMenu || !Showing() || !Enabled()) return false;
  if (AKey == VK_F1 + 9 && AShift == 0) {
    Ouvrir(0);
    return true;
  }
  // Ctrl with Alt is excluded, since AltGr characters arrive that way on Windows.
  if ((AShift & ssAlt) && !(AShift & ssCtrl) && AKey >= 'A' && AKey <= 'Z') {
    for (int i = 0; i < FMenu->Items()->Count(); ++i) {
      TMenuItem* t = FMenu->Items()->Items(i);
      // The key code is an upper-case letter and Accelerateur answers in lower case: 'F' - 'A' +
      // 'a' is 'f'.
      if (t->Visible() && t->Enabled() && Accelerateur(t->Caption()) == static_cast<char32_t>(AKey - 'A' + 'a')) {
        Ouvrir(i);
        return true;
      }
    }
  }
  return FMenu->IsShortCut(AKey, AShift);
}

// Works out a top item's place from the caption widths, for painting and hit-testing alike, so the
// two agree. Texts of 30 and 40 give items at 2 to 48 and 48 to 104. Hidden items take no room and
// get an empty rectangle. The canvas font is changed on the way.
TRect TBarreMenu::RectItem(int AIndex) {
  if (!FMenu || AIndex < 0 || AIndex >= FMenu->Items()->Count()) return {};
  TCanvas& c = Canvas();
  c.Font = FMenu->Font;
  int x = 2;
  for (int i = 0; i < FMenu->Items()->Count(); ++i) {
    TMenuItem* t = FMenu->Items()->Items(i);
    if (!t->Visible()) {
      if (i == AIndex) return {};
      continue;
    }
    const int l = c.TextWidth(SansAccelerateur(t->Caption())) + 16;
    if (i == AIndex) return Rect(x, 0, x + l, Height());
    x += l;
  }
  return {};
}

void TBarreMenu::Paint() {
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = FMenu ? FMenu->CouleurFond() : clBtnFace;
  c.FillRect(ClientRect());
  if (!FMenu) return;
  for (int i = 0; i < FMenu->Items()->Count(); ++i) {
    TMenuItem* t = FMenu->Items()->Items(i);
    if (!t->Visible()) continue;
    const TRect r = RectItem(i);
    // The item under the pointer is highlighted only while no menu is open; after that the open
    // one is.
    uint32_t etat = (i == FOuvert || (FOuvert < 0 && i == FSurvol)) ? edMenuSelectionne : 0;
    if (!t->Enabled()) etat |= edMenuGrise | edMenuDesactive;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = (etat & edMenuSelectionne) ? FMenu->CouleurSelection(!t->Enabled()) : FMenu->CouleurFond();
    c.FillRect(r);
    c.Brush.Style = TBrushStyle::bsClear;
    // Set again for each item because drawing the text needs this item's colour.
    c.Font = FMenu->Font;
    c.Font.Color = FMenu->CouleurTexte(etat);
    TRect tr = r;
    c.DrawText(t->Caption(), tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = FMenu->CouleurCadre();
  c.FillRect(Rect(0, Height() - 1, Width(), Height()));
}

void TBarreMenu::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft || !FMenu) return;
  for (int i = 0; i < FMenu->Items()->Count(); ++i)
    if (RectItem(i).Contains({AX, AY})) {
      // The press opens the menu: the capture of the press would keep the pointer from it.
      SetMouseCapture(false);
      Ouvrir(i, false);
      return;
    }
}

// Tracks the top item under the pointer and repaints only when it changes. While a menu is open,
// the session holds the pointer and follows the bar itself.
void TBarreMenu::MouseMove(TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseMove(AShift, AX, AY);
  int s = -1;
  for (int i = 0; FMenu && i < FMenu->Items()->Count(); ++i)
    if (RectItem(i).Contains({AX, AY})) s = i;
  if (s != FSurvol) {
    FSurvol = s;
    Invalidate();
  }
}

void TBarreMenu::MouseLeave() {
  TCustomControl::MouseLeave();
  if (FSurvol >= 0) {
    FSurvol = -1;
    Invalidate();
  }
}

// Opens a top item's menu and stays in the loop while the session asks for a neighbour through
// FSuivant. The guard refuses a second opening while one is running, whether from this bar or
// another menu.
void TBarreMenu::Ouvrir(int AIndex, bool AClavier) {
  if (!FMenu || FOuvert >= 0 || TSessionMenu::Courante) return;
  int i = AIndex;
  const bool clavier = AClavier;
  while (i >= 0 && i < FMenu->Items()->Count()) {
    TMenuItem* t = FMenu->Items()->Items(i);
    t->InitiateAction();
    if (!t->Visible() || !t->Enabled()) return;
    if (!AvecSousItems(t)) {
      // A top item with no visible children works as a button.
      t->Click();
      return;
    }
    // Both fields must be set before the session runs: Souris and Touche read FOuvert to find the
    // neighbour, and a leftover FSuivant would open another menu after a plain close.
    FOuvert = i;
    FSuivant = -1;
    Invalidate();
    const TRect r = RectItem(i);
    const TPoint hg = ClientToScreen({r.Left, r.Top}), bd = ClientToScreen({r.Right, r.Bottom});
    TMenuItem* choix = nullptr;
    bool detruit = false;
    FDetruit = &detruit;
    {
      TSessionMenu session(*FMenu, nullptr, this);
      choix = session.Executer(t, Rect(hg.X, hg.Y, bd.X, bd.Y), true, clavier);
      // The bar was destroyed while its menu was open, so none of its fields may be touched from
      // here on.
      if (detruit) return;
    }
    FDetruit = nullptr;
    FOuvert = -1;
    Invalidate();
    if (choix) {
      // Clicked with the session gone and FOuvert reset, so the handler may open a menu again.
      choix->Click();
      return;
    }
    // After Escape this is -1 and the loop ends; after an arrow key or a move along the bar it is
    // the next top item.
    i = FSuivant;
    FSuivant = -1;
  }
}

// ---- for the tests and drivers ----

std::vector<TForm*> FenetresMenuOuvertes() {
  // Gives an empty list when no menu is open; otherwise the windows run from the first level to
  // the deepest.
  return TSessionMenu::Courante ? TSessionMenu::Courante->Fenetres() : std::vector<TForm*>{};
}

TRect RectItemMenuOuvert(const TMenuItem* AItem) {
  // In screen coordinates, and empty both when no menu is open and when the item isn't in an open
  // level.
  return TSessionMenu::Courante ? TSessionMenu::Courante->RectItem(AItem) : TRect{};
}

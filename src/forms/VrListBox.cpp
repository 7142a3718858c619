/*
 * Shows a scrolling list of texts, either inside a window or as a pop-up under a host control. The
 * base list keeps a selected index and a top index; painting, hit testing and scrolling all derive
 * from these and the item height. The pop-up puts that list in its own borderless form, sizes it
 * to its content and the work area, and borrows the mouse capture and the host form's keyboard
 * events between DropDown and Hide. A choice closes the list first and is reported afterwards. The
 * linker at the end forwards the pop-up's events to callbacks that can be set later.
 */
#include "forms/VrListBox.h"

#include <algorithm>
#include <cmath>

#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Assertion.h"
#include "platform/ui/Application.h"

namespace {
constexpr TColor KCadreSurvol = 0xE47501;
constexpr intptr_t KHauteurElement = 0x01A0;  // the list-box message that sets the item height
}  // namespace

// ---- list box ----

TVrListBox::TVrListBox(TComponent* AOwner) : TCustomControl(AOwner) {
  TabStop = true;
  SetBounds(0, 0, 120, 96);
  TFont f = Font();
  InitialiserPoliceControle(&f, CouleurTexteParDefaut(true));
  SetFont(f);
  SetColor(CouleurFondSaisie(false));
}

void TVrListBox::SetItems(const std::vector<std::string>& AItems) { SetItems(std::vector<std::string>(AItems)); }

// Replacing the items also ends virtual mode, and drops the selection and scroll position without
// calling OnChange.
void TVrListBox::SetItems(std::vector<std::string>&& AItems) {
  FItems = std::move(AItems);
  FTexteVirtuel = nullptr;
  FNombreVirtuel = 0;
  FItemIndex = -1;
  FTopIndex = 0;
  Invalidate();
}

// Virtual mode: no texts are stored, and ATexte is asked for a row's text each time Element needs
// it. Items() is empty meanwhile, so code that must serve both modes goes through NombreElements
// and Element.
void TVrListBox::SetElementsVirtuels(int ANombre, TTexteElement ATexte) {
  VR_ASSERT(ANombre >= 0 && ATexte);
  FItems.clear();
  FTexteVirtuel = std::move(ATexte);
  FNombreVirtuel = ANombre;
  FItemIndex = -1;
  FTopIndex = 0;
  Invalidate();
}

std::string_view TVrListBox::Element(int AIndex) const {
  VR_ASSERT(AIndex >= 0 && AIndex < NombreElements());
  return FTexteVirtuel ? FTexteVirtuel(AIndex) : std::string_view(FItems[static_cast<size_t>(AIndex)]);
}

void TVrListBox::SetItemIndex(int AIndex) {
  // An index out of range means no selection. OnChange is not called from here; the mouse and
  // keyboard paths call it themselves after a user's change.
  if (AIndex < -1 || AIndex >= NombreElements()) AIndex = -1;
  if (AIndex == FItemIndex) return;
  FItemIndex = AIndex;
  RendreVisible(AIndex);
  Invalidate();
}

void TVrListBox::SetTopIndex(int AIndex) {
  // The last top index still fills the view: 10 items with 4 visible rows stop at 6. A list
  // shorter than its view stays at 0.
  const int dernier = std::max(0, NombreElements() - LignesVisibles());
  AIndex = std::clamp(AIndex, 0, dernier);
  if (AIndex == FTopIndex) return;
  FTopIndex = AIndex;
  // The hook runs once the new top index is in place, since an override reads it.
  SurDefilement();
  Invalidate();
}

void TVrListBox::SetItemHeight(int AHauteur) {
  // At least 1, because LignesVisibles and ItemAtPos divide by it.
  FItemHeight = std::max(1, AHauteur);
  Invalidate();
}

void TVrListBox::ScaleBy(int AM, int AD) {
  TCustomControl::ScaleBy(AM, AD);
  if (AD > 0) SetItemHeight(static_cast<int>(std::lround(static_cast<double>(FItemHeight) * AM / AD)));
}

int TVrListBox::LignesVisibles() const { return std::max(1, ClientRect().Height() / FItemHeight); }

bool TVrListBox::BarreDefilementVisible() const { return NombreElements() > LignesVisibles(); }

TRect TVrListBox::ItemRect(int AIndex) const {
  VR_ASSERT(AIndex >= 0 && AIndex < NombreElements());
  const int droite = ClientRect().Right - (BarreDefilementVisible() ? LargeurBarreDefilement() : 0);
  return Rect(0, (AIndex - FTopIndex) * FItemHeight, droite, (AIndex - FTopIndex + 1) * FItemHeight);
}

int TVrListBox::ItemAtPos(TPoint P) const {
  // A point outside the rows, on the scroll bar or below the last item gives -1. With top index 3
  // and rows of 16 pixels, Y = 40 gives 3 + 2 = 5.
  if (P.X < 0 || P.Y < 0 || P.Y >= ClientRect().Height()) return -1;
  if (P.X >= ClientRect().Right - (BarreDefilementVisible() ? LargeurBarreDefilement() : 0)) return -1;
  const int n = FTopIndex + P.Y / FItemHeight;
  return n < NombreElements() ? n : -1;
}

void TVrListBox::RendreVisible(int AIndex) {
  if (AIndex < 0) return;
  // Scrolls no further than needed: with 4 visible rows, item 9 below the view brings the top
  // index to 6.
  if (AIndex < FTopIndex)
    SetTopIndex(AIndex);
  else if (AIndex >= FTopIndex + LignesVisibles())
    SetTopIndex(AIndex - LignesVisibles() + 1);
}

void TVrListBox::FocusSiPossible() {
  if (CanFocus()) SetFocus();
}

void TVrListBox::DeplacerSelection(bool ABas) {
  if (NombreElements() == 0) return;
  // With nothing selected (-1), both directions lead to the first item.
  const int n = std::clamp(FItemIndex + (ABas ? 1 : -1), 0, NombreElements() - 1);
  if (n == FItemIndex) return;
  SetItemIndex(n);
  if (OnChange) OnChange(this);
}

void TVrListBox::Paint() {
  TCanvas& c = Canvas();
  c.Font = Font();
  c.Brush.Color = CouleurFondSaisie(!Enabled());
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(ClientRect());
  // One row more than fits whole, for the part of a row showing at the bottom.
  const int fin = std::min(NombreElements(), FTopIndex + LignesVisibles() + 1);
  for (int i = FTopIndex; i < fin; ++i) {
    uint32_t etat = i == FItemIndex ? odSelected : 0;
    if (i == FItemIndex && Focused()) etat |= odFocused;
    const int niveau = c.Save();
    const TRect r = ItemRect(i);
    // Each row is clipped to its rectangle and the canvas state restored, so an overriding
    // DessinerElement cannot spill its drawing or clip into the next row.
    c.IntersectClipRect(r);
    DessinerElement(i, r, etat);
    c.Restore(niveau);
  }
  if (BarreDefilementVisible()) {
    const TRect cr = ClientRect();
    const TRect barre = Rect(cr.Right - LargeurBarreDefilement(), 0, cr.Right, cr.Bottom);
    c.Brush.Color = CouleurFondFenetre();
    c.FillRect(barre);
    const int n = NombreElements();
    // The thumb's share of the bar is the visible share of the items: 200 pixels with 10 of 50
    // rows visible give 40, and top index 20 puts it at 160 * 20 / 40 = 80. ClicBarreDefilement
    // repeats this calculation and must change with it.
    const int hauteur = std::max(8, barre.Height() * LignesVisibles() / n);
    const int haut = (barre.Height() - hauteur) * FTopIndex / std::max(1, n - LignesVisibles());
    c.Brush.Color = CouleurBordure();
    c.FillRect(Rect(barre.Left + 3, haut + 1, barre.Right - 3, haut + hauteur - 1));
  }
}

void TVrListBox::DessinerElement(int AIndex, const TRect& ARect, uint32_t AEtat) {
  VR_ASSERT(AIndex >= 0 && AIndex < NombreElements());
  TCanvas& c = Canvas();
  const bool choisi = (AEtat & odSelected) != 0;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = choisi ? CouleurFondSelection() : CouleurFondSaisie(!Enabled());
  c.FillRect(ARect);
  c.Font = Font();
  // The theme may have changed since the font was set.
  c.Font.Color = choisi ? CouleurTexteSelection() : CouleurTexteParDefaut(Enabled());
  c.Brush.Style = TBrushStyle::bsClear;
  c.TextOut(ARect.Left + 2, ARect.Top + (ARect.Height() - c.TextHeight("0")) / 2, Element(AIndex));
}

bool TVrListBox::ClicBarreDefilement(TPoint P) {
  if (!BarreDefilementVisible() || P.X < ClientRect().Right - LargeurBarreDefilement() || P.X >= ClientRect().Right)
    return false;
  const int n = NombreElements();
  const int hauteur = ClientRect().Height();
  const int haut = (hauteur - std::max(8, hauteur * LignesVisibles() / n)) * FTopIndex / std::max(1, n - LignesVisibles());
  // A press above the thumb goes back one page; anywhere else on the bar, the thumb included, goes
  // forward one. SetTopIndex clamps at both ends.
  SetTopIndex(FTopIndex + (P.Y < haut ? -LignesVisibles() : LignesVisibles()));
  return true;
}

void TVrListBox::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  FocusSiPossible();
  if (AButton == TBoutonSouris::mbLeft && !ClicBarreDefilement({AX, AY})) {
    const int n = ItemAtPos({AX, AY});
    if (n >= 0 && n != FItemIndex) {
      SetItemIndex(n);
      if (OnChange) OnChange(this);
    }
  }
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
}

void TVrListBox::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TCustomControl::KeyDown(AKey, AShift);
  if (AKey == VK_DOWN || AKey == VK_UP) {
    DeplacerSelection(AKey == VK_DOWN);
    // A zero key tells the caller that the arrow has been used.
    AKey = 0;
  }
}

bool TVrListBox::DoMouseWheel(TShiftState, int ADelta, TPoint) {
  // One wheel notch of 120 moves three rows; a positive delta scrolls towards the top.
  SetTopIndex(FTopIndex - ADelta / 120 * 3);
  return true;
}

intptr_t TVrListBox::TouchesVoulues() const { return DLGC_WANTARROWS; }

// ---- pop-up list ----

TAutoCloseListBox::TAutoCloseListBox(TComponent* AOwner, TWinControl* AHote)
    : TVrListBox(AOwner), FHote(AHote), FFenetre(new TForm(this, TGenreFenetre::gfPopup)) {
  FFenetre->BorderStyle = TFormBorderStyle::bsNone;
  // The form is owned by the list while the list is displayed inside it.
  SetParent(FFenetre);
  NombreLignesMax = 8;
}

// The handlers placed on the host form capture this list, so they must be taken off before it
// goes.
TAutoCloseListBox::~TAutoCloseListBox() { BrancherClavierHote(false); }

bool TAutoCloseListBox::DroppedDown() const { return FFenetre->Visible(); }

int TAutoCloseListBox::LargeurContenu() {
  TCanvas& c = Canvas();
  c.Font = Font();
  const int zero = c.TextHeight("0");
  if (Items().empty()) return 5 * zero;
  int l = 0;
  for (const std::string& s : Items()) l = std::max(l, c.TextWidth(s));
  // The bar's width is added by the same row limit that DropDown uses for the height. One text
  // height serves as side margin: a widest text of 100 with a height of 13 gives 113 without the
  // bar.
  if (static_cast<int>(Items().size()) > NombreLignesMax) l += LargeurBarreDefilement();
  return l + zero;
}

void TAutoCloseListBox::PrendreResolutionHote() {
  // Scaled by its first show instead, the window kept the size measured at 96 around a list laid
  // out again at the screen's resolution, a font taken from the host scaled twice.
  FFenetre->PrendreResolutionEcran();
  if (FHote) FFenetre->ChangerResolution(PPIDe(*FHote));
}

void TAutoCloseListBox::DropDown(TPoint AHautGaucheHote, const std::vector<std::string>& AItems, int ALargeurMin,
                                 int AHauteurHote, int AChoisi) {
  // The resolution comes first: the font measured below and PixelsPerInch both depend on it.
  PrendreResolutionHote();
  TCanvas& c = Canvas();
  c.Font = Font();
  // The margin is 4 pixels at 96 per inch and 6 at 144.
  const int m = static_cast<int>(std::lround(4.0 * FFenetre->PixelsPerInch / 96));
  const int hauteurElement = HauteurElementImposee > 0 ? HauteurElementImposee : c.TextHeight("0") + m;
  SetItems(AItems);
  const TPoint origine = FHote ? FHote->ClientToScreen({0, 0}) : TPoint{0, 0};
  const int hautHote = AHautGaucheHote.Y + origine.Y;
  const int n = std::min(static_cast<int>(AItems.size()), NombreLignesMax);
  FBornes = RectTaille(AHautGaucheHote.X + origine.X, hautHote + AHauteurHote + 1,
                       std::max(LargeurContenu(), ALargeurMin), hauteurElement * n + m);
  const TRect travail = TSystemeFenetres::Courant()->ZoneTravailPres(FBornes);
  // Too low for the work area, the list takes the larger side of the host. With the area 0..1000,
  // a host at 900 of height 20 and a list of 150, it starts at 921 with 79 below and 900 above, so
  // it moves up to 750.
  if (FBornes.Bottom > travail.Bottom) {
    const int dessous = travail.Bottom - FBornes.Top;
    const int dessus = hautHote - travail.Top;
    FBornes.SetHeight(std::min(FBornes.Height(), std::max(dessus, dessous)));
    if (dessus > dessous) FBornes.SetLocation(FBornes.Left, hautHote - FBornes.Height());
  }
  Perform(KHauteurElement, 0, hauteurElement);
  FHautCache = 0;
  FAppuiHorsClient = false;
  FFenetre->SetBounds(FBornes.Left, FBornes.Top, FBornes.Width(), FBornes.Height());
  // The rows sit between two half margins, so that the first row is whole under the window's top.
  FFenetre->SetColor(CouleurFondSaisie(false));
  SetBounds(0, m / 2, FBornes.Width(), std::max(hauteurElement, FBornes.Height() - m));
  FFenetre->Show();
  SetItemIndex(AChoisi);
  // Puts the chosen item on the last visible row when it lies beyond the first page: item 9 with 8
  // rows gives top index 2. No choice (-1) gives 0.
  SetTopIndex(std::max(0, AChoisi - LignesVisibles() + 1));
  FHautCache = TopIndex();
  SetFocus();
  // With the mouse captured, presses outside the list also reach MouseDown, which closes it.
  Application().SetCaptureControl(this);
  FFenetre->Fenetre().CapturerSouris(true);
  BrancherClavierHote(true);
}

void TAutoCloseListBox::Hide() {
  FRectHote = TRect{};
  // Read before the form is hidden: focus goes back to the host only if the list was really
  // showing. The host's own handlers are restored before that, so the focus change does not run
  // the list's deactivation handler.
  const bool visible = DroppedDown();
  BrancherClavierHote(false);
  if (Application().CaptureControl() == this) Application().SetCaptureControl(nullptr);
  if (FFenetre->FenetreCreee()) FFenetre->Fenetre().CapturerSouris(false);
  if (visible && FHote) {
    // A form keeps the control that had its focus.
    if (auto* f = dynamic_cast<TForm*>(FHote))
      f->Activer();
    else if (FHote->CanFocus())
      FHote->SetFocus();
  }
  FFenetre->Hide();
  // Called last, and also when the list was already hidden.
  if (OnFermeture) OnFermeture(this);
}

// FFormeHote doubles as the hooked state, so repeating a call changes nothing. The host's key
// handlers are replaced, not chained, while the list is open, and the saved ones overwrite
// whatever is there on release: nothing else should set them in between.
void TAutoCloseListBox::BrancherClavierHote(bool ABrancher) {
  if (ABrancher == (FFormeHote != nullptr)) return;
  if (ABrancher) {
    FFormeHote = FHote ? FHote->FormeParente() : nullptr;
    if (!FFormeHote) return;
    FFormeHote->FreeNotification(this);
    FKeyPreviewHote = FFormeHote->KeyPreview;
    FKeyUpHote = FFormeHote->OnKeyUp;
    FKeyDownHote = FFormeHote->OnKeyDown;
    FFormeHote->OnKeyDown = [this](TControl*, uint16_t& AKey, TShiftState AShift) { KeyDown(AKey, AShift); };
    FDeactivateHote = FFormeHote->OnDeactivate;
    FFormeHote->KeyPreview = true;
    FFormeHote->OnKeyUp = [this](TControl*, uint16_t& AKey, TShiftState AShift) { KeyUp(AKey, AShift); };
    // The host's window losing the keyboard to another window: the list goes, unless the mouse is
    // on the host (its own click decides).
    FFormeHote->OnDeactivate = [this](TControl*) {
      // FRectHote is in the coordinates of the host's parent; when it is empty this test is
      // skipped and the list closes.
      if (!FRectHote.IsEmpty() && FHote && FHote->Parent()) {
        const TPoint p = FHote->Parent()->ScreenToClient(TSystemeFenetres::Courant()->PositionSouris());
        if (FRectHote.Contains(p)) return;
      }
      // Posted rather than closed at once, because Hide replaces the very OnDeactivate handler
      // that is running.
      Application().PostMessage(this, WM_FERMERLISTE);
    };
  } else {
    FFormeHote->RemoveFreeNotification(this);
    FFormeHote->KeyPreview = FKeyPreviewHote;
    FFormeHote->OnKeyUp = std::move(FKeyUpHote);
    FFormeHote->OnKeyDown = std::move(FKeyDownHote);
    FKeyDownHote = nullptr;
    FFormeHote->OnDeactivate = std::move(FDeactivateHote);
    FKeyUpHote = nullptr;
    FDeactivateHote = nullptr;
    FFormeHote = nullptr;
  }
}

void TAutoCloseListBox::Notification(TComponent* AComponent, TOperation AOperation) {
  TVrListBox::Notification(AComponent, AOperation);
  // The host form going first: nothing of it is given back.
  if (AOperation == TOperation::opRemove && AComponent == FFormeHote) {
    // With this null, a later BrancherClavierHote(false) returns at once and does not write to a
    // destroyed form.
    FFormeHote = nullptr;
    FKeyUpHote = nullptr;
    FKeyDownHote = nullptr;
    FDeactivateHote = nullptr;
  }
}

void TAutoCloseListBox::Selection() {
  // OnFermeture therefore comes before OnSelection. Hide leaves the item index alone, so the
  // handler can still read the choice.
  Hide();
  if (OnSelection) OnSelection(this);
}

void TAutoCloseListBox::DessinerElement(int AIndex, const TRect& ARect, uint32_t AEtat) {
  if (OnDessinerElement)
    OnDessinerElement(this, AIndex, ARect, AEtat);
  else
    TVrListBox::DessinerElement(AIndex, ARect, AEtat);
}

void TAutoCloseListBox::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == KHauteurElement) {
    SetItemHeight(static_cast<int>(AMessage.LParam));
    return;
  }
  if (AMessage.Msg == WM_FERMERLISTE) {
    // The message was posted, and the list may have closed since.
    if (DroppedDown()) Hide();
    return;
  }
  TVrListBox::WndProc(AMessage);
}

void TAutoCloseListBox::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  const TPoint p{AX, AY};
  if (!ClientRect().Contains(p)) {
    // A press outside the list (the mouse is ours while it is down): it closes.
    if (DroppedDown()) Hide();
    return;
  }
  const bool barre = BarreDefilementVisible() && AX >= ClientRect().Right - LargeurBarreDefilement();
  // Remembers a press on the scroll bar, so that its release, even over a row, is not taken for a
  // choice.
  if (AButton == TBoutonSouris::mbLeft) FAppuiHorsClient = barre;
  TVrListBox::MouseDown(AButton, AShift, AX, AY);
}

void TAutoCloseListBox::MouseMove(TShiftState AShift, int AX, int AY) {
  TVrListBox::MouseMove(AShift, AX, AY);
  if (!DroppedDown()) return;
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFondSaisie(false);
  // Rubs out the earlier hover frame by redrawing the visible rows' borders in the background
  // colour, from the top index kept in FHautCache. The frames go straight to the canvas, without
  // repainting the rows.
  for (int i = FHautCache; i < static_cast<int>(Items().size()) && ItemRect(i).Top < ClientRect().Bottom; ++i)
    c.FrameRect(ItemRect(i));
  const int n = ItemAtPos({AX, AY});
  if (n >= 0) {
    c.Brush.Color = KCadreSurvol;
    c.FrameRect(ItemRect(n));
  }
}

void TAutoCloseListBox::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TVrListBox::MouseUp(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft || !DroppedDown()) return;
  const bool horsClient = FAppuiHorsClient;
  FAppuiHorsClient = false;
  // The row under the release is the one chosen, whichever row was pressed.
  if (!horsClient && ItemAtPos({AX, AY}) >= 0) {
    SetItemIndex(ItemAtPos({AX, AY}));
    Selection();
  }
}

void TAutoCloseListBox::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TVrListBox::KeyDown(AKey, AShift);
  // Return and Escape are swallowed here and act in KeyUp. Closing on the press would unhook the
  // keyboard early and leave the release to the host.
  if (DroppedDown() && (AKey == VK_RETURN || AKey == VK_ESCAPE)) AKey = 0;
}

void TAutoCloseListBox::KeyUp(uint16_t& AKey, TShiftState AShift) {
  TVrListBox::KeyUp(AKey, AShift);
  if (!DroppedDown()) return;
  if (AKey == VK_RETURN) {
    Selection();
    AKey = 0;
  } else if (AKey == VK_ESCAPE) {
    Hide();
    AKey = 0;
  }
}

// Keeps the frame clearing in MouseMove starting at the first row now in view.
void TAutoCloseListBox::SurDefilement() { FHautCache = TopIndex(); }

// ---- the combo box's binding ----

TAutoCloseListBoxAbstractLinker::TAutoCloseListBoxAbstractLinker(TWinControl* AParent)
    : FListe(new TAutoCloseListBox(AParent, AParent)) {
  // The callback is looked up at each event, so it may be set or changed after construction.
  FListe->OnSelection = [this](TControl*) {
    if (FOnSelection) FOnSelection();
  };
  FListe->OnFermeture = [this](TControl*) {
    if (FOnFermeture) FOnFermeture();
  };
}

void TAutoCloseListBoxAbstractLinker::SetOnDrawItem(TDrawItemEvent AEvenement) {
  FOnDrawItem = std::move(AEvenement);
  // The list's handler is set only while there is an event to call; without it the list draws its
  // rows itself.
  if (FOnDrawItem)
    FListe->OnDessinerElement = [this](TVrListBox* S, int N, const TRect& R, uint32_t E) { FOnDrawItem(S, N, R, E); };
  else
    FListe->OnDessinerElement = nullptr;
}

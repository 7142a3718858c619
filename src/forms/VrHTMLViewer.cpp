/*
 * Shows an HTML document in a scrolling control and lets the user select, copy, zoom, follow links
 * and edit form fields. The document is drawn once on a recording, and painting replays it shifted
 * by the scroll position, with the selection and hover effects laid over it. A new text, size,
 * theme or zoom leads to Reorganiser, which records again, sizes the control and sets the scroll
 * range. Mouse points are turned into document coordinates before they are tested against nodes.
 * Node pointers kept for hover, editing and debugging are valid only while their nodes live, so
 * they are cleared before content is replaced. Short timers group layouts, watch for a pointer
 * that has left and close editors that lost the focus.
 */
#include "forms/VrHTMLViewer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/OptionsLibrairies.h"
#include "core/ProcessusExterne.h"
#include "forms/Theme.h"
#include "forms/VrListBox.h"
#include "forms/VrPopupMenu.h"
#include "platform/ui/Memo.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Utf16.h"
#include "platform/rtl/Nombres.h"

namespace {
// Tall enough for any text the program shows; the recording canvas holds no pixels.
constexpr int KHauteurMax = 1 << 22;
constexpr uint16_t KVkPaveZero = 0x60;
constexpr int KDoubleClic = 4;  // the system's double-click rectangle at 96 pixels per inch
// A string and not a char: the line-drawing character takes several bytes in UTF-8.
const char* const KTrait = "─";

std::string Repeter(const char* AMotif, int N) {
  std::string r;
  for (int i = 0; i < N; ++i) r += AMotif;
  return r;
}
// True for an empty string as well, so a block without content counts as blank.
bool EstBlanc(const std::string& A) {
  return std::all_of(A.begin(), A.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}
// Ends the line only if one is open: "a" becomes "a\r\n", while an empty text or one that already
// ends in a line break is left alone. Nested blocks that each ask for a new line thus add no empty
// lines.
void FinirLigne(std::string& A) {
  if (!A.empty() && !(A.size() >= 2 && A.compare(A.size() - 2, 2, "\r\n") == 0)) A += "\r\n";
}
// Walks the tree depth first and appends to R. Inline containers write straight into R; a block's
// text is first built in a string of its own, so that it can be dropped when blank or decorated as
// a whole.
void ConvertirTexte(const THtmlContent* AHC, std::string& R) {
  for (const auto& e : AHC->ChildNodes()) {
    const THtmlContent* c = e.get();
    if (!c->EstBlock()) {
      const auto* hi = static_cast<const THtmlInLine*>(c);
      if (hi->InLineType() == hiBr) R += "\r\n";
      else if (hi->InLineType() == hiHr) R += Repeter(KTrait, 51) + "\r\n";
      else if (hi->InLineType() == hiText) {
        std::string t = hi->ClearText();
        if (R.empty() || R.back() != ' ') R += ' ';
        // A text made only of spaces finds no other character and is erased whole, which leaves
        // just the single space added above.
        t.erase(0, t.find_first_not_of(' '));  // one space between two texts
        R += t;
      } else ConvertirTexte(c, R);
      continue;
    }
    const auto type = static_cast<const THtmlBlock*>(c)->BlockType();
    if (type == hbHead || type == hbMeta || type == hbScript || type == hbLink) continue;
    // Cells stay on the line of their row; any other block starts a new line.
    if (type != hbTd) FinirLigne(R);
    std::string t;
    ConvertirTexte(c, t);
    if (EstBlanc(t)) continue;
    if (type == hbLi) t = "● " + t;
    else if (type == hbTable || type == hbFieldSet) {
      // 49 dashes and two corners make 51 characters, the width of a horizontal rule.
      t = "┌" + Repeter(KTrait, 49) + "┐\r\n" + t;
      std::string encadre;
      // Puts a bar after each line break, the one that ends the top border included, so every
      // content line starts with "│ ". A table inside another gets one bar per level, since its
      // text is already framed when the outer one is handled.
      for (size_t i = 0; i < t.size(); ++i) {
        encadre += t[i];
        if (t[i] == '\n' && i > 0 && t[i - 1] == '\r') encadre += "│ ";
      }
      t = std::move(encadre);
      FinirLigne(t);
      t += "└" + Repeter(KTrait, 49) + "┘\r\n";
    } else if (type == hbTd) t += "│ ";
    R += t;
  }
}
bool Inactif(const THtmlInLine* AHI) { return AHI->Disabled(); }
// False for null and for blocks, so a true result also allows the cast to THtmlInLine.
bool EstChamp(const THtmlContent* AHC) {
  if (!AHC || AHC->EstBlock()) return false;
  const auto t = static_cast<const THtmlInLine*>(AHC)->InLineType();
  return t == hiInput || t == hiSelect || t == hiTextArea;
}
bool EstBoutonPoussoir(const THtmlInLine* AHI) {
  return AHI->InLineType() == hiInput &&
         (AHI->InputType() == iaSubmit || AHI->InputType() == iaButton || AHI->InputType() == iaFlat);
}
// Smallest rectangle around a node: its own rectangles if it has some, otherwise the extents of
// its children, found recursively. Children without extent are left out, and a node with nothing
// to show gives an empty rectangle at the origin.
TRect Bornes(const THtmlContent* AHC) {
  TRect r{};
  // The first rectangle is copied, not merged: merging with the initial zeros would stretch the
  // result to the document's origin.
  bool premier = true;
  std::vector<TRect> enfants;
  if (AHC->Rects().empty())  // an inline container has the extent of what it holds
    for (const auto& c : AHC->ChildNodes())
      if (const TRect b = Bornes(c.get()); b.Width() > 0 || b.Height() > 0) enfants.push_back(b);
  for (const TRect& x : AHC->Rects().empty() ? enfants : AHC->Rects()) {
    if (premier) r = x;
    else {
      r.Left = std::min(r.Left, x.Left);
      r.Top = std::min(r.Top, x.Top);
      r.Right = std::max(r.Right, x.Right);
      r.Bottom = std::max(r.Bottom, x.Bottom);
    }
    premier = false;
  }
  return r;
}
// From document to window coordinates. Only the vertical changes, because the viewer does not
// scroll sideways.
TRect Decale(TRect R, int ADy) {
  R.Top -= ADy;
  R.Bottom -= ADy;
  return R;
}
}  // namespace

// The editor of text areas: a memo that keeps to the field's length (UTF-16 units; 0: none).
class TMemoChamp : public TMemo {
 public:
  using TMemo::TMemo;
  int MaxLength = 0;

 protected:
  // The selected text is about to be replaced, so its length counts as free. With a limit of 10, a
  // text of 8 and 3 units selected, 10 - (8 - 3) = 5 units may come in, and a longer insertion is
  // cut to 5. With no room left the input is refused.
  bool Accepter(std::u16string& ATexte, bool AFrappe) override {
    if (MaxLength > 0) {
      const int reste = MaxLength - (LongueurTexte() - SelLength());
      if (reste <= 0) return false;
      if (static_cast<int>(ATexte.size()) > reste) ATexte.resize(static_cast<size_t>(reste));
    }
    return TMemo::Accepter(ATexte, AFrappe);
  }
};

// The viewer's bar in the theme's colours.
class TBarreVisionneuse : public TScrollBar {
 public:
  using TScrollBar::TScrollBar;

 protected:
  // Read from the current theme at each call and not stored, so the bar follows a theme change
  // without being told.
  TCouleursBarre Couleurs() const override {
    const TTheme& t = ThemeCourant();
    TCouleursBarre c;
    c.Fond = t.Couleur("panneau.fond");
    c.Fleche = t.Couleur("forme.texte");
    c.FlecheSurvol = t.Couleur("bouton.survol.bordure");
    c.Pouce = t.Couleur("bouton.normal.bordure");
    c.PouceSurvol = t.Couleur("bouton.survol.bordure");
    c.PouceEnfonce = t.Couleur("bouton.enfonce.bordure");
    c.Desactive = t.Couleur("bouton.desactive.texte");
    return c;
  }
};

// Needs no viewer: the document is prepared here if it was not yet. The root itself writes
// nothing, only its children do.
std::string TexteBrutDocument(THtmlDocument& ADocument) {
  if (!ADocument.DocumentReady()) ADocument.PrepareDocument();
  std::string r;
  ConvertirTexte(&ADocument, r);
  return r;
}

// Reading order: from top to bottom, then from left to right. PeindreSelection and TexteSelection
// rely on it, as they recognise a line by neighbouring fragments with the same top.
void TListTxtInfo::Trier() {
  std::stable_sort(begin(), end(), [](const TRectTextInfo& A, const TRectTextInfo& B) {
    return A.FTxtRect.Top != B.FTxtRect.Top ? A.FTxtRect.Top < B.FTxtRect.Top : A.FTxtRect.Left < B.FTxtRect.Left;
  });
}

// One opener shared by all viewers. The reference lets a caller put another function in its place;
// with an empty one, a click on a link opens nothing.
std::function<void(const std::string&)>& TVrCustomHTMLViewer::OuvreurLiens() {
  static std::function<void(const std::string&)> o = [](const std::string& AUrl) { OuvrirUrl(AUrl); };
  return o;
}

TRect TVrCustomHTMLViewer::FRectDebug{};

// ---------------------------------------------------------------------------------------------
// Creation, content and layout

TVrCustomHTMLViewer::TVrCustomHTMLViewer(TComponent* AOwner) : TCustomControl(AOwner), FDocument(std::make_unique<THtmlDocument>()) {
  TabStop = true;
  ShowHint = true;
  // No colour of its own: CouleurFond then gives the theme's background.
  SetColor(clNone);
  InitialiserPoliceParDefaut(&Font());
  for (int i = 0; i < tiNombre; ++i) {
    FTimers[i] = std::make_unique<TTimer>();
    // The index is captured by value, so each timer keeps its own identifier after the loop ends.
    FTimers[i]->OnTimer = [this, i] { SurTimer(static_cast<TIdTimer>(i)); };
  }
  FBarre = new TBarreVisionneuse(this);
  FBarre->SetKind(TScrollBarKind::sbVertical);
  FBarre->Hide();
  FBarre->SetParent(this);
  FBarre->OnChange = [this](TControl*) {
    // Nothing to do when the bar merely catches up with a position the viewer already has.
    if (FBarre->Position() == FPosition) return;
    // The editor was placed for the old scroll position and would stay behind while its field
    // moves.
    FermerEditeur();
    FPosition = FBarre->Position();
    Invalidate();
    NotifierDefilement();
  };
  ConstruireMenu();
  FPopup = new TVrPopupMenu(this);
  OnAfficherMenu = [](TVrCustomHTMLViewer* AViewer, TPoint AEcran) { AViewer->MontrerPopup(AEcran); };
}

// The popup is rebuilt from FMenu each time it opens, so ticks, captions and visibility changed
// since the last time show up without further work.
void TVrCustomHTMLViewer::MontrerPopup(TPoint AEcran) {
  FPopup->Items()->Clear();
  for (size_t i = 0; i < FMenu.size(); ++i) {
    const TEntreeMenuVisionneuse& e = FMenu[i];
    if (!e.Visible) continue;
    // The handler keeps the entry's index and looks it up again at the click, so it runs the
    // action the entry has at that moment. An entry without an action gets an empty handler.
    TMenuItem* m = FPopup->AjouterItem(e.Caption, e.OnClick ? TMenuEvent([this, i](TComponent*) {
      if (FMenu[i].OnClick) FMenu[i].OnClick();
    })
                                                            : TMenuEvent());
    m->SetEnabled(e.Enabled);
    m->SetChecked(e.Checked);
  }
  FPopup->PopupComponent = this;
  FPopup->Popup(AEcran.X, AEcran.Y);
}

TVrCustomHTMLViewer::~TVrCustomHTMLViewer() {
  MarquerDestruction();
  // No timer may fire into an object that is being taken apart.
  for (auto& t : FTimers) t->SetEnabled(false);
  // The editors go with the viewer: their focus changes must not call back into it.
  for (TWinControl* e : {static_cast<TWinControl*>(FEditeurLigne), static_cast<TWinControl*>(FEditeurMemo),
                         static_cast<TWinControl*>(FEditeurListe)})
    if (e) {
      e->OnExit = nullptr;
      e->OnKeyDown = nullptr;
      e->OnClick = nullptr;
    }
  FBarre->OnChange = nullptr;
  if (FDebugger) {
    // The window is reached through FDebugger, so it must be fetched before that is cleared.
    TForm* f = FDebugger->Fenetre();
    FDebugger = nullptr;  // released before its window goes
    FFenetreDebug = nullptr;
    delete f;
  }
}

void TVrCustomHTMLViewer::ScaleBy(int AM, int AD) {
  TCustomControl::ScaleBy(AM, AD);
  // Laid out again at the new resolution, its size kept.
  if (FDocument->DocumentReady() && AM != AD) {
    // The new layout may resize a viewer that is not aligned, to a width or height limit given
    // earlier; the scaled size is put back afterwards. Mode 2 keeps the scroll position.
    const int l = Width(), h = Height();
    Reorganiser(2);
    if (Align() == TAlign::alNone) SetBounds(Left(), Top(), l, h);
  }
}

void TVrCustomHTMLViewer::SetParent(TWinControl* AParent) {
  TCustomControl::SetParent(AParent);
  if (AParent && FDocument->DocumentReady()) Reorganiser(2);
}

bool TVrCustomHTMLViewer::SetHTML(const std::string& AText) {
  // Closed while the edited field still exists, since closing may write the editor's text into it.
  FermerEditeur();
  EffacerSelection();
  FDispose = false;
  FEnregistrement.Vider({0, 0});
  // SetHTMLString replaces the content these pointers lead into, so they are all forgotten before
  // it.
  FDernierNoeud = FNoeudSurvol = FNoeudSortie = nullptr;
  FBoutonEnfonce = nullptr;
  FNoeudDebug = nullptr;
  FParentsAffiches.clear();
  FDocument->SetHTMLString(AText);
  DocumentCharge();
  return FDocument->DocumentReady();
}

void TVrCustomHTMLViewer::DocumentCharge() {
  AfficherDebugger(false);
  FMenu[emContoursBlocs].Checked = false;
  FMenu[emContoursInlines].Checked = false;
  FPosition = 0;
  // Handed over before PrepareDocument, so that it is in place while the document is prepared.
  FDocument->OnDecodeClass = OnDecodeClass;
  FDocument->PrepareDocument();
  Recharger();
  TFont f = Font();
  f.SetSize(std::max(1, FDocument->FontSize()));
  FEnregistrement.Font = f;
  // Height of one line in the document's base font, at least 1 so that a scroll step always moves.
  FPasLigne = std::max(1, FEnregistrement.TextExtent("0").cy);
  if (OnDocumentLoaded) OnDocumentLoaded(this);
}

// Lays out 50 ms after the last addition and not at once: a run of additions starts the timer
// again each time and ends in a single layout, which then scrolls to the end.
bool TVrCustomHTMLViewer::AjouterHTML(const std::string& AText) {
  const bool ok = FDocument->AppendDocument(AText);
  if (ok) DemarrerTimer(tiAjout, 50);
  return ok;
}

// Only stores the limits, and the next layout applies them. A value of 0 leaves that dimension
// free.
void TVrCustomHTMLViewer::SetTailleImposee(int AWidth, int AMaxHeight) {
  FLargeurImposee = AWidth;
  FHauteurMax = AMaxHeight;
}

// Each option is one bit of the result, found by shifting 1 by its number. Measuring and drawing
// share all the other options, so that both lay out in the same way.
TypeDrawOptions TVrCustomHTMLViewer::OptionsDessin(bool AMesure) const {
  TypeDrawOptions o = Options({doViewerMode});
  if (AMesure) o |= 1u << doCalcSize;
  if (!HTMLFontSize) o |= 1u << doForceFontSize;
  if (CompactMode) o |= 1u << doCompactMode;
  return o;
}

int TVrCustomHTMLViewer::LargeurBarre() const { return KEpaisseurBarreDefilement; }

TRect TVrCustomHTMLViewer::ZoneDocument() const {
  return Rect(0, 0, std::max(0, Width() - (FBarreVisible ? LargeurBarre() : 0)), Height());
}

TColor TVrCustomHTMLViewer::CouleurFond() const { return Color() == clNone ? ThemeCourant().Couleur("forme.fond") : Color(); }
// The viewer's font colour is the document's text colour; the default text colour (of either
// theme: a viewer made before a theme change keeps it) follows the current theme.
TColor TVrCustomHTMLViewer::CouleurTexte() {
  const TColor c = Font().Color;
  // White counts as a default too, so a viewer set to white on purpose is still shown in the
  // theme's text colour.
  if (c == clWindowText || c == clNone || c == CouleurTexteParDefaut(true) || c == clWhite)
    return ThemeCourant().Couleur("forme.texte");
  return c;
}

// Measures through the same document and recording that serve the display. Once the viewer is laid
// out, the recording is therefore made again at its own size afterwards; ARappel runs before that,
// while the document is still in its measured state.
TRect TVrCustomHTMLViewer::TailleNecessaire(int AWidth, const std::function<void(THtmlDocument&)>& ARappel) {
  const int marge = RemoveScroll ? 0 : LargeurBarre();
  FEnregistrement.Font.PixelsPerInch = Font().PixelsPerInch;
  TypeDrawErrors e = 0;
  const TRect r = FDocument->Draw(FEnregistrement, Rect(0, 0, std::max(1, AWidth - marge), KHauteurMax), OptionsDessin(true), e);
  if (ARappel) ARappel(*FDocument);
  if (FDispose) Enregistrer(FLargeurDocument, FHauteurDocument);
  return r;
}

// Replaces the recording with a fresh drawing of the document at the given width and returns the
// extent drawn. The height only sizes the recording; the drawing itself may go down to
// KHauteurMax. A document that is not ready leaves an empty recording.
TRect TVrCustomHTMLViewer::Enregistrer(int ALargeur, int AHauteur) {
  // The document's points at the viewer's resolution (twice the pixels at 192 dpi).
  FEnregistrement.Font.PixelsPerInch = Font().PixelsPerInch;
  FLargeurDocument = ALargeur;
  FHauteurDocument = AHauteur;
  FEnregistrement.Vider({ALargeur, AHauteur});
  FOperationsApresDessin = 0;
  if (!FDocument->DocumentReady()) return {};
  FDocument->SetVCLEnabled(Enabled());
  TypeDrawErrors e = 0;
  const TRect r = FDocument->Draw(FEnregistrement, Rect(0, 0, std::max(1, ALargeur), KHauteurMax), OptionsDessin(false), e);
  // RedessinerNoeud compares with this count to know how much has been added since the full
  // drawing.
  FOperationsApresDessin = FEnregistrement.NombreOperations();
  return r;
}

// Changes the document's settings but lays nothing out; Recharger and Paint follow it with
// Reorganiser.
void TVrCustomHTMLViewer::AppliquerCouleursEtPolice() {
  FDocument->SetColorFont(CouleurTexte());
  FDocument->SetColorBack(CouleurFond());
  FDocument->SetDefaultFont(Font().Name, Font().Size(), Font().Style);
}

// Full layout with the viewer's current colours and font. It also scrolls back to the top, as it
// uses mode 0.
void TVrCustomHTMLViewer::Recharger() {
  FDernierNoeud = FNoeudSurvol = FNoeudSortie = nullptr;
  FEffetNoeud = 0;
  AfficherDebugger(false);
  AppliquerCouleursEtPolice();
  Reorganiser(0);
}

// AMode says where to scroll afterwards: 0 to the top, 1 to the end, 2 to stay in place as far as
// the new range allows.
void TVrCustomHTMLViewer::Reorganiser(int AMode) {
  EffacerSelection();
  ArreterTimer(tiTaille);
  // Comes before FDispose is cleared: closing an editor may itself run a whole layout, which would
  // set the flag again.
  FermerEditeur();
  // Stays false until the sizes are settled. WM_SIZE starts its layout timer only when the flag is
  // set, so the resizing done below does not call for another layout.
  FDispose = false;
  FParentsAffiches.clear();
  FNoeudDebug = nullptr;
  FThemeDispose = ThemeCourant().Nom();
  int w = Width(), h = Height();
  if (!FDocument->DocumentReady()) {
    if (FHauteurMax > 0) h = std::min(h, FHauteurMax);
    FPosition = FRange = 0;
    FBarreVisible = false;
    Enregistrer(w, 0);
  } else {
    Cursor = crHourGlass;
    // Room for the bar is kept even when none will show, so the text wraps the same way whether or
    // not the content turns out to need one.
    const int marge = RemoveScroll ? 0 : LargeurBarre();
    const int largeur = std::max(1, (FLargeurImposee > 0 ? FLargeurImposee : Width()) - marge);
    // One painting pass gives both the extent and the recording (a measuring pass stops at 65535).
    const TRect r = Enregistrer(largeur, 0);
    if (FHauteurMax > 0) h = std::min(FHauteurMax, r.Bottom);
    // The imposed width only bounds the layout. The control then takes the width the content
    // really reached, plus the bar's margin.
    if (FLargeurImposee > 0) w = r.Right + marge;
    const int contenu = std::min(KHauteurMax, r.Bottom);
    if (AutoScroll && !RemoveScroll && contenu > h) {
      FRange = contenu;
      FBarreVisible = true;
      if (AMode == 0) FPosition = 0;
      else if (AMode == 1) FPosition = FRange;
    } else {
      FPosition = FRange = 0;
      FBarreVisible = false;
    }
    // The recording was made with height 0 because the extent was not known yet. The stored height
    // serves the overlays and later recordings, and covers at least the visible area.
    FHauteurDocument = std::max(contenu, h);
    Cursor = crDefault;
  }
  // Only the dimension that the alignment leaves free is changed; a viewer that fills its parent
  // keeps its size.
  switch (Align()) {
    case TAlign::alNone: SetBounds(Left(), Top(), w, h); break;
    case TAlign::alTop:
    case TAlign::alBottom: SetHeight(h); break;
    case TAlign::alLeft:
    case TAlign::alRight: SetWidth(w); break;
    default: break;
  }
  // Done after the resize, as the limit depends on the final height. For a range of 1000 and a
  // height of 300 the last position is 700.
  FPosition = std::clamp(FPosition, 0, std::max(0, FRange - Height()));
  MettreAJourBarre();
  FDispose = true;
  Dessiner();
}

// Takes any value and brings it into range, so callers may pass FRange for the end or a negative
// number for the top.
void TVrCustomHTMLViewer::SetPosition(int APosition) {
  const int p = std::clamp(APosition, 0, std::max(0, FRange - Height()));
  if (FBarre->Position() != p) FBarre->SetPosition(p);
  // Tested after the bar has moved: the bar's OnChange may already have taken the new position
  // over and redrawn.
  if (p == FPosition) return;
  FPosition = p;
  Invalidate();
}

void TVrCustomHTMLViewer::MettreAJourBarre() {
  FBarre->SetVisible(FBarreVisible);
  if (!FBarreVisible) return;
  FBarre->SetBounds(Width() - LargeurBarre(), 0, LargeurBarre(), Height());
  // Positions run from 0 to FRange - 1 and a page is one window height: with a range of 1000 and a
  // height of 300, the last page covers 700 to 999.
  FBarre->SetParams(FPosition, 0, std::max(0, FRange - 1));
  FBarre->SetPageSize(Height());
  FBarre->SetSmallChange(FPasLigne);
}

// Each scroll starts the wait again, so OnPostScroll is raised once, 500 ms after the last
// movement.
void TVrCustomHTMLViewer::NotifierDefilement() {
  ArreterTimer(tiDefilement);
  if (OnPostScroll) DemarrerTimer(tiDefilement, 500);
}

void TVrCustomHTMLViewer::SetEditable(bool A) {
  // An open editor hands its text to the field before the setting changes.
  FermerEditeur();
  FEditable = A;
}

// ---------------------------------------------------------------------------------------------
// Timers

void TVrCustomHTMLViewer::DemarrerTimer(TIdTimer AId, uint32_t AMs) {
  FTimers[AId]->SetInterval(AMs);
  // Switched off and on so that a timer already running counts its full delay again.
  FTimers[AId]->SetEnabled(false);
  FTimers[AId]->SetEnabled(true);
}

void TVrCustomHTMLViewer::ArreterTimer(TIdTimer AId) { FTimers[AId]->SetEnabled(false); }

void TVrCustomHTMLViewer::SurTimer(TIdTimer AId) {
  switch (AId) {
    // Reorganiser stops this timer itself.
    case tiTaille: Reorganiser(0); break;
    case tiEditeur:
      // Runs every 50 ms as long as an editor is open, and closes it once the focus has gone
      // elsewhere.
      if (!FEditeurCourant) ArreterTimer(tiEditeur);
      else if (!FEditeurCourant->Focused()) FermerEditeur();
      break;
    case tiZoom:
      ArreterTimer(tiZoom);
      // Cleared before the redraw, so that the zoom figure disappears together with the old
      // layout.
      FZoomAffiche = false;
      if (FDispose) Recharger();
      else Repaint();
      if (OnPostZoom) OnPostZoom(this);
      Dessiner();
      break;
    case tiAjout:
      ArreterTimer(tiAjout);
      Reorganiser(1);
      break;
    case tiSurvol: TimerSurvol(); break;
    case tiDefilement:
      ArreterTimer(tiDefilement);
      if (OnPostScroll) OnPostScroll(this);
      break;
    case tiNombre: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Messages, keys and the wheel

void TVrCustomHTMLViewer::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_SIZE:
      FermerEditeur();
      MettreAJourBarre();
      // Dragging a border sends many sizes; the wait is restarted at each one and a single layout
      // follows the last.
      if (FDispose) DemarrerTimer(tiTaille, 50);
      M.Result = 0;
      return;
    case CM_VISIBLECHANGED:
      TCustomControl::WndProc(M);
      if (Visible() && FDocument->DocumentReady()) Reorganiser(0);
      return;
    case CM_ENABLEDCHANGED:
      TCustomControl::WndProc(M);
      // The enabled state is part of the recording, so changing it calls for a new one.
      if (FDispose) Enregistrer(FLargeurDocument, FHauteurDocument);
      Invalidate();
      return;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
      TCustomControl::WndProc(M);
      AppliquerCouleursEtPolice();
      return;
    case CM_MOUSELEAVE:
      TCustomControl::WndProc(M);
      Cursor = crDefault;
      FDansZone = false;
      if (FLienSurvole) FinSurvolLien();
      return;
    case WM_CONTEXTMENU: {
      // The viewer's own menu, and no other: the window it lies on keeps its menu for itself.
      const TPoint client = ScreenToClient(PointDeLParam(M.LParam));
      bool traite = false;
      if (OnContextPopup) OnContextPopup(this, client, traite);
      if (!traite) MenuContextuel(client);
      return;
    }
    case CM_HINTSHOW: {
      auto* info = reinterpret_cast<THintInfo*>(M.LParam);
      const std::string t = HintAuPoint(VersDocument(info->CursorPos.X, info->CursorPos.Y));
      if (t.empty()) {
        // A result other than 0 tells the sender not to show a hint.
        M.Result = 1;
        return;
      }
      *info->HintStr = t;
      info->ReshowTimeout = 300;
      info->HideTimeout = 5000;
      info->HintColor = clWhite;
      M.Result = 0;
      return;
    }
    default: TCustomControl::WndProc(M);
  }
}

void TVrCustomHTMLViewer::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_TAB) return;  // the focus may still leave the viewer
  // Every key but Tab is consumed at the end, even one that did nothing here.
  const bool ctrl = (AShift & ssCtrl) != 0;
  const int avant = FPosition;
  if (AKey == VK_ESCAPE) FermerEditeur();
  else if (ctrl && (AKey == '0' || AKey == KVkPaveZero)) {
    FDocument->SetZoomFactor(1.0f);
    Recharger();
  } else if (ctrl && AKey == 'A') SelectionnerTout();
  else if (ctrl && AKey == 'C') CopierSelection();
  else if (FBarreVisible) {
    switch (AKey) {
      case VK_PRIOR: SetPosition(FPosition - Height()); break;
      case VK_NEXT: SetPosition(FPosition + Height()); break;
      case VK_END: SetPosition(FRange); break;
      case VK_HOME: SetPosition(0); break;
      case VK_UP: SetPosition(FPosition - 10); break;
      case VK_DOWN: SetPosition(FPosition + 10); break;
      default: break;
    }
  }
  // Only a real move counts: Page Up at the very top raises no scroll event.
  if (FPosition != avant) NotifierDefilement();
  AKey = 0;
}

bool TVrCustomHTMLViewer::DoMouseWheel(TShiftState AShift, int ADelta, TPoint) {
  // The wheel is left to the editor that has the focus.
  if (FEditeurCourant && FEditeurCourant->Focused()) return false;
  if ((AShift & ssCtrl) && (OptionsLibrairiesGlobales().debug || (AutoScroll && !RemoveScroll))) {
    Zoomer(ADelta > 0);
    return true;
  }
  if (!FBarreVisible) return false;
  // One text line at the current zoom plus the line spacing: a step of 16 at zoom 2 with a spacing
  // of 4 gives 36 pixels.
  const int pas = static_cast<int>(std::lround(FPasLigne * FDocument->ZoomFactor())) + FDocument->LineSpacingPx();
  SetPosition(FPosition + (ADelta > 0 ? -pas : pas));
  NotifierDefilement();
  return true;
}

void TVrCustomHTMLViewer::Zoomer(bool AAvant) {
  const float z = FDocument->ZoomFactor();
  // Doubles and halves up to 1, then goes by whole steps: 0.5, 1, 2, 3 and back the same way. At
  // exactly 1, forward gives 2 and backward 0.5.
  const float n = z <= 1.0f ? (AAvant ? z * 2.0f : z * 0.5f) : (AAvant ? z + 1.0f : z - 1.0f);
  FDocument->SetZoomFactor(n);
  FZoomAffiche = true;
  Invalidate();
  // Only the figure is shown at once; the costly layout waits until the zoom has been still for
  // 500 ms.
  DemarrerTimer(tiZoom, 500);
}

// ---------------------------------------------------------------------------------------------
// Painting

void TVrCustomHTMLViewer::Repaint() {
  Dessiner();
  TCustomControl::Repaint();
}

// Asks for a repaint and sets the hover watch anew. The timer is stopped first and comes back only
// if a rollover link or a node with a hover effect is still concerned, so a caller that wants it
// running must start it after this call.
void TVrCustomHTMLViewer::Dessiner() {
  if (!Parent()) return;
  ArreterTimer(tiSurvol);
  Invalidate();
  if (!FDispose || (FEditeurCourant && FEditeurCourant->Visible())) return;
  if (FLienSurvole) {
    const THtmlContent* a = FDocument->GetAHrefParent(FLienSurvole);
    // Asks the handler again for the effect. NoeudsSouris counts on this when it clears an effect
    // and calls here.
    if (a && !a->EstBlock() && static_cast<const THtmlInLine*>(a)->FUrlType == utRollOver) DemarrerTimer(tiSurvol, 200);
  } else if (FNoeudSurvol && FDansZone) NoeudSurvol(FNoeudSurvol, 0);
}

void TVrCustomHTMLViewer::Paint() {
  TCanvas& c = Canvas();
  // Compared with the theme of the last layout. Reorganiser stores the new name, so the work is
  // done once per theme change and not at each painting.
  if (FDispose && FThemeDispose != ThemeCourant().Nom()) {
    // Another theme: the document takes its colours and keeps its place. The nodes that took the
    // document's text colour when it was read take the new one (they kept the old theme's).
    const TColor ancienne = FDocument->FColors[fcsFont];
    AppliquerCouleursEtPolice();
    const TColor nouvelle = FDocument->FColors[fcsFont];
    if (nouvelle != ancienne)
      for (THtmlContent* n : FDocument->FlatChildNodes())
        if (n->FColors[fcsFont] == ancienne) n->FColors[fcsFont] = nouvelle;
    Reorganiser(2);
  }
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFond();
  c.FillRect(ClientRect());
  if (FDispose) {
    const TRect zone = ZoneDocument();
    {
      const TSauvegardeCanvas garde(c);
      c.IntersectClipRect(zone);
      // Played moved up by the scroll position, for the visible band only: at position 700 with a
      // height of 300, that is 700 to 1000 in the document.
      FEnregistrement.Rejouer(c, FPosition, FPosition, FPosition + zone.Bottom);
      // Overlays are drawn in document coordinates on a recording, then played shifted.
      TCanvasDiffere calque;
      calque.Vider({zone.Right, FHauteurDocument});
      // The later overlays cover the earlier ones.
      PeindreSelection(calque);
      PeindreSoulignement(calque);
      PeindreEffetNoeud(calque);
      if (FMenu[emContoursBlocs].Checked || FMenu[emContoursInlines].Checked)
        FDocument->ShowDebugBorders(calque, FMenu[emContoursBlocs].Checked, FMenu[emContoursInlines].Checked);
      PeindreParents(calque);
      if (FDebugger && FNoeudDebug) DessinerBoitesDebugSur(calque, FNoeudDebug);
      calque.Rejouer(c, FPosition, FPosition, FPosition + zone.Bottom);
      // Drawn straight on the window: its place depends on the viewer's size and must not move
      // with the document.
      PeindreZoom(c);
    }
    // The owner draws over the finished picture, on the same canvas.
    if (OnAfterDraw) {
      // Whatever the owner changes on the canvas is undone when the block ends.
      const TSauvegardeCanvas garde(c);
      OnAfterDraw(this);
    }
  }
}

// Merges neighbouring fragments that share a top into one band and tints each band once. Fragments
// from 10 to 50 and from 55 to 90 on a line give one band from 10 to 90, with no gap between words
// and no darker overlap. The selection must be sorted.
void TVrCustomHTMLViewer::PeindreSelection(TCanvas& C) const {
  if (FSelection.empty()) return;
  auto voiler = [&](TRect b) {
    b.Inflate(1, 1);
    C.MelangerRect(b, CouleurBordureFocus(), 48);
  };
  TRect bande = FSelection.front().FTxtRect;
  for (size_t i = 1; i < FSelection.size(); ++i) {
    const TRect& r = FSelection[i].FTxtRect;
    if (r.Top == bande.Top) bande.Right = std::max(bande.Right, r.Right), bande.Bottom = std::max(bande.Bottom, r.Bottom);
    else {
      voiler(bande);
      bande = r;
    }
  }
  // The loop tints a band only when the next one begins, so the last is still to be done.
  voiler(bande);
}

void TVrCustomHTMLViewer::PeindreSoulignement(TCanvas& C) {
  if (!FLienSurvole) return;
  THtmlContent* a = FDocument->GetAHrefParent(FLienSurvole);
  if (!a || a->EstBlock() || static_cast<THtmlInLine*>(a)->FUrlType != utRollOver) return;
  C.Pen.Width = a->RealDPISize(1);
  C.Pen.Color = FLienSurvole->ColorFont();
  C.Pen.Style = TPenStyle::psSolid;
  // Everything below the link is underlined, whatever its depth, so a link made of several styled
  // pieces gets a line under each of them.
  std::vector<const THtmlContent*> pile{a};
  while (!pile.empty()) {
    const THtmlContent* n = pile.back();
    pile.pop_back();
    for (const auto& e : n->ChildNodes()) pile.push_back(e.get());
    if (n == a) continue;
    for (const TRect& r : n->Rects()) {
      // Raised by the pen's width, to keep the line within the text's rectangle.
      const int y = r.Bottom - C.Pen.Width;
      C.MoveTo(r.Left, y);
      C.LineTo(r.Right, y);
    }
  }
}

void TVrCustomHTMLViewer::PeindreEffetNoeud(TCanvas& C) {
  // The handler may set other bits; without one of these two there is nothing to tint.
  if (!FNoeudSurvol || !(FEffetNoeud & EffetNoeud({noeSelection, noeSelectionSkin}))) return;
  const TColor couleur = (FEffetNoeud & EffetNoeud({noeSelection})) ? CouleurBordureFocus() : ThemeCourant().Couleur("liste.selection");
  TRect r = Bornes(FNoeudSurvol);
  if (FEffetNoeud & EffetNoeud({noeEncadre})) {
    r = Rect(r.Left - 3, r.Top - 3, r.Right + 2, r.Bottom + 2);
    VoilerRect(C, 30, r, couleur, couleur);
  } else VoilerRect(C, 30, r, clNone, couleur);
}

void TVrCustomHTMLViewer::PeindreParents(TCanvas& C) {
  if (FParentsAffiches.empty()) return;
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = 0x000080;
  // All the frames come first, so that no frame crosses a label.
  for (const THtmlContent* n : FParentsAffiches) C.FrameRect(Bornes(n));
  C.Font = Font();
  C.Font.Color = 0xFFFFFF;
  int numero = 1;
  for (const THtmlContent* n : FParentsAffiches) {
    // The rank, followed by the node's id if it has one: "2 [menu]".
    const std::string t = n->Id().empty() ? std::to_string(numero) : std::to_string(numero) + " [" + n->Id() + "]";
    const TSize s = C.TextExtent(t);
    const TRect b = Bornes(n);
    TPoint p;
    // Left edge, top edge, right edge, and round again.
    switch ((numero - 1) % 3) {
      case 0: p = {b.Left, (b.Top + b.Bottom - s.cy) / 2}; break;
      case 1: p = {(b.Left + b.Right - s.cx) / 2, b.Top - s.cy / 2}; break;
      default: p = {b.Right - s.cx, (b.Top + b.Bottom - s.cy) / 2}; break;
    }
    C.TextOut(p.X, p.Y, t);
    ++numero;
  }
}

void TVrCustomHTMLViewer::PeindreZoom(TCanvas& C) {
  if (!FZoomAffiche) return;
  const float z = FDocument->ZoomFactor();
  // Whole factors are shown without decimals, as "X 2"; the others with two.
  const std::string t = z == std::floor(z) ? "X " + std::to_string(static_cast<int>(z))
                                            : "X " + ReelEnTexte(static_cast<double>(z), 'f', 2);
  C.Font = Font();
  C.Font.SetSize(48);
  TSize s = C.TextExtent(t);
  // Too large for the viewer at size 48, the figure falls back to 12 and is measured again, since
  // it is centred by its extent.
  if (s.cx > Width() || s.cy > Height()) {
    C.Font.SetSize(12);
    s = C.TextExtent(t);
  }
  C.Brush.Style = TBrushStyle::bsClear;
  TextOutAvecContour(C, (ZoneDocument().Right - s.cx) / 2, (Height() - s.cy) / 2, t, 0xFFFFFF, 0x444444);
}

// ---------------------------------------------------------------------------------------------
// Pointer

void TVrCustomHTMLViewer::EvenementHitTest(const TVrHTMLViewerHitTestEvent& AEvent, TShiftState AShift, TPoint P) {
  // Without a handler the search for nodes is spared.
  if (!AEvent) return;
  std::vector<THtmlBlock*> blocs;
  std::vector<THtmlInLine*> inlines;
  FDocument->GetContentsAt(P, blocs, inlines);
  AEvent(this, AShift, blocs, inlines);
}

void TVrCustomHTMLViewer::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
  SourisBas(AButton, AShift, VersDocument(AX, AY));
}

void TVrCustomHTMLViewer::MouseMove(TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseMove(AShift, AX, AY);
  // Lets Dessiner raise the hover effect again; cleared when the pointer leaves.
  FDansZone = true;
  SourisBouge(AShift, VersDocument(AX, AY));
}

void TVrCustomHTMLViewer::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseUp(AButton, AShift, AX, AY);
  SourisHaut(AButton, AShift, VersDocument(AX, AY));
}

void TVrCustomHTMLViewer::Click() {
  TCustomControl::Click();
  if (OnViewerClick) OnViewerClick(this);
}

void TVrCustomHTMLViewer::SourisBas(TBoutonSouris AButton, TShiftState AShift, TPoint P) {
  FermerEditeur();
  if (CanFocus()) SetFocus();
  FBoutonEnfonce = nullptr;
  if (AButton == TBoutonSouris::mbLeft) {
    if (FAncre != TPoint{}) Invalidate();
    // FAncre starts a selection and is cleared as soon as it no longer applies, while FPointBas
    // stays to tell a click from a drag at release. The point (0, 0) stands for no anchor.
    FAncre = P;
    FPointBas = P;
    FEditeurCourant = nullptr;
    FChampSurvole = nullptr;
    THtmlInLine* hi = nullptr;
    if (FDocument->HitTestInline(P.X, P.Y, EnsembleInLines({hiInput}), hi) && !Inactif(hi) && EstBoutonPoussoir(hi)) {
      FBoutonEnfonce = hi;
      hi->SetDown(true);
      RedessinerNoeud(hi);
      Dessiner();
    }
  }
  if (OnViewerMouseDown) OnViewerMouseDown(this, AButton, AShift, P.X, P.Y);
  EvenementHitTest(OnHitTestMouseDown, AShift, P);
}

void TVrCustomHTMLViewer::SourisBouge(TShiftState AShift, TPoint P) {
  // While an editor is open, pointer moves neither select nor hover.
  if (FEditeurCourant && FEditeurCourant->Visible()) return;
  if (AShift & ssLeft) {
    THtmlInLine* hi = nullptr;
    // Set when the pointer is still in the same text rectangle as at the last move, in which case
    // the selection is not computed again.
    bool inchange = false;
    if (FDocument->HitTestInline(P.X, P.Y, EnsembleInLines({hiText}), hi))
      for (const TRect& r : hi->Rects())
        if (r.Contains(P)) {
          inchange = r == FDernierRectTexte;
          FDernierRectTexte = r;
          break;
        }
    if (!inchange && SelectText && FAncre != TPoint{} && P != FAncre) {
      TListTxtInfo l;
      SelectionnerEntre(FAncre, P, l);
      if (l != FSelection) {
        FSelection = std::move(l);
        Dessiner();
      }
    }
  } else {
    FAncre = {};
    FDernierRectTexte = {};
    THtmlContent* n = nullptr;
    int curseur = Cursor;
    // Tells whether the node handlers still have to run: links, editable fields and empty areas
    // are dealt with here and end the search.
    bool suite = true;
    if (!FDocument->HitTest(P.X, P.Y, n)) {
      if (FChampSurvole) FinSurvolChamp();
      else if (FLienSurvole) FinSurvolLien();
      FDernierNoeud = FNoeudSurvol = nullptr;
      if (FEffetNoeud) {
        FEffetNoeud = 0;
        Dessiner();
      }
      if (FNoeudSortie) {
        NoeudSortie(FNoeudSortie, AShift);
        FNoeudSortie = nullptr;
      }
      curseur = crDefault;
      suite = false;
    } else if (n == FChampSurvole) {
      // Still on the same field: the watch for a pointer that leaves is simply extended.
      DemarrerTimer(tiSurvol, 200);
      suite = false;
    } else {
      if (FChampSurvole) FinSurvolChamp();
      else if (FLienSurvole && n != FLienSurvole) FinSurvolLien();
      if (!n->URL().empty() && !n->EstBlock()) {
        SurvolerLien(static_cast<THtmlInLine*>(n));
        if (FLienSurvole == n) curseur = CursorEdit;
        suite = false;
      } else if (FDocument->TestInLineType(n, EnsembleInLines({hiText}))) {
        if (SelectText) curseur = crIBeam;
      } else if (FEditable && EstChamp(n) && !Inactif(static_cast<THtmlInLine*>(n)) && !static_cast<THtmlInLine*>(n)->FReadOnly) {
        curseur = CursorEdit;
        SurvolerChamp(static_cast<THtmlInLine*>(n));
        suite = false;
      } else curseur = crDefault;
    }
    ChoisirCurseur(curseur, P);
    if (suite) {
      if (FDebugger) {
        Dessiner();
        DessinerBoitesDebug(n);
        if (FMenu[emNavigation].Checked) FDebugger->SelectionnerNoeud(n);
      }
      NoeudsSouris(n, AShift);
    }
  }
  EvenementHitTest(OnHitTestMove, AShift, P);
  if (OnViewerMouseMove) OnViewerMouseMove(this, AShift, P.X, P.Y);
}

void TVrCustomHTMLViewer::NoeudsSouris(THtmlContent* ANoeud, TShiftState AShift) {
  // Handlers sit on elements, so a text stands for its parent, and moving between a text and its
  // element is no change.
  if (FDocument->TestInLineType(ANoeud, EnsembleInLines({hiText})) && ANoeud->Parent()) ANoeud = ANoeud->Parent();
  if (ANoeud == FDernierNoeud) return;
  FDernierNoeud = ANoeud;
  THtmlContent* survol = ANoeud;
  while (survol && survol->FOnMouseOver.empty()) survol = survol->Parent();
  if (survol != FNoeudSurvol) {
    FNoeudSurvol = survol;
    // With an effect on screen, Dessiner removes it and calls NoeudSurvol for the new node itself;
    // calling it here too would raise the event twice.
    if (FEffetNoeud) {
      FEffetNoeud = 0;
      Dessiner();
    } else if (survol) NoeudSurvol(survol, AShift);
  }
  THtmlContent* sortie = ANoeud;
  while (sortie && sortie->FOnMouseOut.empty()) sortie = sortie->Parent();
  // The exit event is raised only when the nearest ancestor that handles it changes, so moving
  // about inside that ancestor stays silent.
  if (FNoeudSortie && FNoeudSortie != sortie) NoeudSortie(FNoeudSortie, AShift);
  FNoeudSortie = sortie;
}

// The handler answers through FEffetNoeud, which is cleared first so that a silent handler means
// no effect. An effect starts the watch that will remove it if the pointer leaves.
void TVrCustomHTMLViewer::NoeudSurvol(THtmlContent* AHC, TShiftState AShift) {
  if (!NodeOnMouseOver || AHC->FOnMouseOver.empty()) return;
  FEffetNoeud = 0;
  NodeOnMouseOver(this, AShift, AHC->FOnMouseOver, AHC, FEffetNoeud);
  if (FEffetNoeud) {
    Invalidate();
    DemarrerTimer(tiSurvol, 200);
  }
}

void TVrCustomHTMLViewer::NoeudSortie(THtmlContent* AHC, TShiftState AShift) {
  if (!NodeOnMouseOut || AHC->FOnMouseOut.empty()) return;
  NodeOnMouseOut(this, AShift, AHC->FOnMouseOut, AHC);
  DemarrerTimer(tiSurvol, 200);
}

// The handler receives the cursor proposed by the viewer, and its answer is final.
void TVrCustomHTMLViewer::ChoisirCurseur(int ACurseur, TPoint P) {
  if (NodeOnCustomCursor) {
    std::vector<THtmlBlock*> blocs;
    std::vector<THtmlInLine*> inlines;
    FDocument->GetContentsAt(P, blocs, inlines);
    ACurseur = NodeOnCustomCursor(this, ACurseur, blocs, inlines);
  }
  Cursor = ACurseur;
}

void TVrCustomHTMLViewer::SurvolerLien(THtmlInLine* AHI) {
  // No hover while a press or a selection is under way.
  if (FAncre != TPoint{}) return;
  if (!AHI) {
    FinSurvolLien();
    return;
  }
  if (AHI == FLienSurvole) return;
  if (FLienSurvole) FinSurvolLien();
  FLienSurvole = AHI;
  Dessiner();
}

void TVrCustomHTMLViewer::FinSurvolLien() {
  FLienSurvole = nullptr;
  Dessiner();
}

void TVrCustomHTMLViewer::SurvolerChamp(THtmlInLine* AHI) {
  if (FAncre != TPoint{}) return;
  if (!AHI) {
    FinSurvolChamp();
    return;
  }
  if (AHI == FChampSurvole) return;
  if (FChampSurvole) FinSurvolChamp();
  FChampSurvole = AHI;
  // The field draws itself according to this flag, so it must be set before the node is drawn
  // again.
  AHI->Over = true;
  RedessinerNoeud(AHI);
  Dessiner();
  // Started after Dessiner, which stops this timer.
  DemarrerTimer(tiSurvol, 200);
}

void TVrCustomHTMLViewer::FinSurvolChamp() {
  if (!FChampSurvole) return;
  FChampSurvole->Over = false;
  // Redrawn while the pointer to the field is still known, and with the flag already cleared.
  RedessinerNoeud(FChampSurvole);
  FChampSurvole = nullptr;
  Dessiner();
}

void TVrCustomHTMLViewer::RedessinerNoeud(THtmlContent* AHC) {
  // The node is drawn again over itself at the end of the recording; a long series of redraws
  // is folded into a new recording.
  if (!FDispose) return;
  // After a full drawing of 1000 operations, for instance, redraws are added until the count
  // passes 5000; then everything is recorded afresh.
  if (FEnregistrement.NombreOperations() > FOperationsApresDessin + 4000) Enregistrer(FLargeurDocument, FHauteurDocument);
  else FDocument->ReDrawNode(AHC);
  Invalidate();
}

// Polls the pointer to catch an exit that no message announced. As long as the pointer is inside,
// it returns and lets the timer run; otherwise it ends every hover state.
void TVrCustomHTMLViewer::TimerSurvol() {
  const TPoint p = ScreenToClient(TSystemeFenetres::Courant() ? TSystemeFenetres::Courant()->PositionSouris() : TPoint{-1, -1});
  if (p.X >= 0 && p.Y >= 0 && p.X < Width() && p.Y < Height()) return;
  FDansZone = false;
  FDernierNoeud = FNoeudSurvol = nullptr;
  FEffetNoeud = 0;
  if (FNoeudSortie) {
    NoeudSortie(FNoeudSortie, 0);
    FNoeudSortie = nullptr;
  }
  // Comes after NoeudSortie, which starts this very timer again.
  ArreterTimer(tiSurvol);
  if (FLienSurvole) FinSurvolLien();
  else if (FChampSurvole) FinSurvolChamp();
  else Dessiner();
  ArreterTimer(tiSurvol);
}

void TVrCustomHTMLViewer::SourisHaut(TBoutonSouris AButton, TShiftState AShift, TPoint P) {
  // Comes up at the release of any button, before the events are raised.
  if (FBoutonEnfonce) {
    FBoutonEnfonce->SetDown(false);
    RedessinerNoeud(FBoutonEnfonce);
    Dessiner();
    FBoutonEnfonce = nullptr;
  }
  auto finir = [&] {
    if (OnViewerMouseUp) OnViewerMouseUp(this, AButton, AShift, P.X, P.Y);
    EvenementHitTest(OnHitTestMouseUp, AShift, P);
  };
  if (AButton != TBoutonSouris::mbLeft) return finir();
  // The tolerance grows with the resolution: 4 pixels at 96 per inch, 8 at 192.
  const int dx = MulDiv96(KDoubleClic, PPIDe(*this)), dy = dx;
  const bool clic = std::abs(FPointBas.X - P.X) <= dx && std::abs(FPointBas.Y - P.Y) <= dy;
  // Copied because EffacerSelection clears the anchor, which clicHitTest still needs.
  const TPoint a = FAncre;
  const bool avecAncre = a != TPoint{};
  // A press at (100, 50) released at (102, 51) is a click: the anchor is cleared and the node
  // under the pointer is activated below. Released at (140, 50), the anchor stays and the gesture
  // ends as a selection.
  if (avecAncre && std::abs(a.X - P.X) <= dx && std::abs(a.Y - P.Y) <= dy) {
    EffacerSelection();
    Dessiner();
  }
  auto clicHitTest = [&] {
    if (avecAncre && std::abs(a.X - P.X) < dx && std::abs(a.Y - P.Y) < dy) EvenementHitTest(OnHitTestClick, AShift, P);
  };
  if (FAncre != TPoint{} || !clic) return clicHitTest();
  THtmlContent* n = nullptr;
  if (FDocument->HitTest(P.X, P.Y, n)) {
    if (EstChamp(n)) {
      // True means the field has used up the click; otherwise the search for a click handler goes
      // on.
      if (ActiverChamp(static_cast<THtmlInLine*>(n))) return clicHitTest();
    } else if (!n->URL().empty()) {
      bool executer = true;
      THtmlContent* lien = FDocument->GetAHrefParent(n);
      // The owner can refuse the navigation. It is shown the link element where there is one, not
      // the text or image inside it.
      if (OnBeforeBrowse) OnBeforeBrowse(this, lien ? lien : n, executer);
      if (executer && OuvreurLiens()) OuvreurLiens()(n->URL());
      return clicHitTest();
    }
    // The nearest ancestor with a click handler receives the event, itself included.
    THtmlContent* c = n;
    while (c && c->FOnClick.empty()) c = c->Parent();
    if (c && NodeOnMouseClick) NodeOnMouseClick(this, AShift, c->FOnClick, c);
  }
  clicHitTest();
  finir();
}

std::string TVrCustomHTMLViewer::HintAuPoint(TPoint P) {
  std::vector<THtmlContent*> noeuds;
  const auto& liste = FDocument->FlatChildNodes();
  // Walked backwards, so nodes later in the list come first and the first title found wins. OnHint
  // then gets all the nodes and may change the text; an empty one shows no hint.
  for (auto it = liste.rbegin(); it != liste.rend(); ++it)
    if (Bornes(*it).Contains(P)) noeuds.push_back(*it);
  std::string t;
  for (THtmlContent* n : noeuds)
    if (!n->Title().empty()) {
      t = DecoderEntitesTolerant(n->Title(), GetEntitesHtmlParDefaut());
      break;
    }
  if (OnHint) OnHint(this, noeuds, t);
  return t;
}

// ---------------------------------------------------------------------------------------------
// Selection

void TVrCustomHTMLViewer::EffacerSelection() {
  // Draws nothing: callers repaint when they are done.
  FAncre = {};
  FSelection.clear();
  FLienSurvole = nullptr;
  FChampSurvole = nullptr;
}

// Gathers the text rectangles between two points, whichever comes first. On a single line, those
// that meet the horizontal span are taken. Over several lines: on the first those reaching the
// start point or beyond, on the last those beginning before the end point, and everything between.
void TVrCustomHTMLViewer::SelectionnerEntre(TPoint AP1, TPoint AP2, TListTxtInfo& AListe) const {
  AListe.clear();
  // The upper point is the start, even if the drag went upwards.
  const TPoint s = AP2.Y <= AP1.Y ? AP2 : AP1;
  const TPoint e = AP2.Y <= AP1.Y ? AP1 : AP2;
  const int largeur = Width();
  const int bandeHaut = s.Y, bandeBas = e.Y + 1;
  const int xMin = std::min(s.X, e.X), xMax = std::max(s.X, e.X);
  bool multi = false;
  for (THtmlContent* n : FDocument->FlatChildNodes()) {
    // Rotated text does not follow lines and is left out.
    if (!FDocument->TestInLineType(n, EnsembleInLines({hiText})) || n->TextAngle() != 0) continue;
    const auto* hi = static_cast<const THtmlInLine*>(n);
    if (hi->Rects().empty() || EstBlanc(hi->ClearText())) continue;
    for (size_t i = 0; i < hi->Rects().size(); ++i) {
      const TRect& r = hi->Rects()[i];
      if (r.Bottom <= bandeHaut || r.Top >= bandeBas) continue;
      const bool horizontal = r.Right > 0 && r.Left < largeur;
      const bool surDebut = r.Top <= s.Y && s.Y < r.Bottom && horizontal;
      const bool apresDebut = surDebut && r.Right >= s.X;
      const bool surFin = r.Top <= e.Y && e.Y < r.Bottom && horizontal;
      const bool avantFin = surFin && r.Left <= e.X;
      const bool dedans = r.Top > s.Y && r.Bottom < e.Y + 1;
      if (!multi && (dedans || surDebut != surFin)) {
        multi = true;
        AListe.clear();
      }
      const bool pris = multi ? (apresDebut || avantFin || dedans) : (r.Right >= xMin && r.Left <= xMax);
      if (!pris) continue;
      // A rectangle already taken is not added twice, or its text would be copied twice.
      if (std::any_of(AListe.begin(), AListe.end(), [&](const TRectTextInfo& x) { return x.FTxtRect == r; })) continue;
      // The piece of text that belongs to this rectangle, or the node's whole text if the pieces
      // do not go that far.
      AListe.push_back({i < hi->TextArray().size() ? hi->TextArray()[i] : hi->ClearText(), r});
    }
  }
  AListe.Trier();
}

void TVrCustomHTMLViewer::SelectionnerTout() {
  if (!FDocument->DocumentReady()) return;
  EffacerSelection();
  const TRect r = Bornes(FDocument.get());
  // One less than the bottom, to land inside the last line, since a rectangle's bottom is not part
  // of it. The maximum covers an empty document.
  SelectionnerEntre({r.Left, r.Top}, {r.Right, std::max(r.Top, r.Bottom - 1)}, FSelection);
  Dessiner();
}

// Fragments with the same top are joined as they stand, and a change of top starts a new line; the
// list must therefore be sorted.
std::string TVrCustomHTMLViewer::TexteSelection() const {
  std::string t;
  int haut = 0;
  bool premier = true;
  for (const TRectTextInfo& f : FSelection) {
    if (f.FTxtInfo.empty()) continue;
    if (!premier && f.FTxtRect.Top != haut) t += "\r\n";
    t += f.FTxtInfo;
    haut = f.FTxtRect.Top;
    premier = false;
  }
  return t;
}

void TVrCustomHTMLViewer::CopierSelection() {
  if (TSystemeFenetres* s = TSystemeFenetres::Courant()) s->EcrirePressePapiers(TexteSelection());
}

// ---------------------------------------------------------------------------------------------
// Form fields

bool TVrCustomHTMLViewer::ActiverChamp(THtmlInLine* AHI) {
  // Returns true when the click is finished, false when the caller should still look for a click
  // handler. Opening an editor gives false.
  FEditeurCourant = nullptr;
  if (Inactif(AHI) || !FEditable) return true;
  if (AHI->InLineType() == hiInput) {
    switch (AHI->InputType()) {
      case iaSubmit:
      case iaButton:
      case iaFlat:
        Dessiner();
        if (OnButtonClick) OnButtonClick(this, AHI);
        return true;
      case iaCheckbox:
      case iaToggleSwitch:
      case iaRadio: {
        // A click turns a radio button on, never off; the other two are switched over.
        const bool etat = AHI->InputType() == iaRadio ? true : !AHI->Checked();
        bool accepter = true;
        if (OnCanCheck) OnCanCheck(this, AHI, accepter, etat);
        if (!accepter) return false;
        // The radio group is made by name over the whole document. Its other members are cleared
        // and redrawn before the chosen one is set.
        if (AHI->InputType() == iaRadio)
          for (THtmlContent* n : FDocument->FlatChildNodes())
            if (n != AHI && FDocument->TestInLineType(n, EnsembleInLines({hiInput})) &&
                static_cast<THtmlInLine*>(n)->Name() == AHI->Name()) {
              static_cast<THtmlInLine*>(n)->SetChecked(false);
              RedessinerNoeud(n);
            }
        AHI->SetChecked(etat);
        RedessinerNoeud(AHI);
        Dessiner();
        if (OnInlineChanged) OnInlineChanged(this, AHI);
        return true;
      }
      case iaChips:
      case iaHidden: return false;
      case iaText: OuvrirEditeurLigne(AHI); break;
    }
  } else if (AHI->InLineType() == hiSelect) OuvrirListe(AHI);
  else if (AHI->InLineType() == hiTextArea) OuvrirMemo(AHI);
  if (FEditeurCourant) {
    if (FEditeurCourant->CanFocus()) FEditeurCourant->SetFocus();
    DemarrerTimer(tiEditeur, 50);
  }
  return false;
}

void TVrCustomHTMLViewer::PoliceEditeur(THtmlInLine* AHI, TFont& AFont) {
  AFont = Font();
  if (!AHI->FontName().empty()) AFont.Name = AHI->FontName();
  const int taille = AHI->FontSize() > 0 ? AHI->FontSize() : Font().Size();
  // The editor's text must match the zoomed field: size 10 at zoom 1.5 gives 15, and never less
  // than 1.
  AFont.SetSize(std::max(1, static_cast<int>(std::lround(taille * FDocument->ZoomFactor()))));
  if (AHI->FontStyles()) AFont.Style = AHI->FontStyles();
  AFont.Color = ThemeCourant().Couleur("forme.texte");
}

void TVrCustomHTMLViewer::OuvrirEditeurLigne(THtmlInLine* AHI) {
  // Created at the first use, then kept and filled again for each field; the viewer owns it.
  if (!FEditeurLigne) {
    FEditeurLigne = new TEdit(this);
    FEditeurLigne->Hide();
    FEditeurLigne->SetParent(this);
    FEditeurLigne->OnKeyDown = [this](TControl*, uint16_t& AKey, TShiftState) {
      // Both keys close the editor in the same way, and closing offers the text to the field.
      if (AKey == VK_ESCAPE || AKey == VK_RETURN) {
        AKey = 0;
        FermerEditeur();
      }
    };
    FEditeurLigne->OnExit = [this](TControl*) { FermerEditeur(); };
  }
  TEdit* ed = FEditeurLigne;
  // A text input of length 0 has no limit.
  ed->MaxLength = std::max(0, AHI->FMaxLength);
  ed->ReadOnly = AHI->FReadOnly;
  ed->SetText(AHI->Value());
  TFont f;
  PoliceEditeur(AHI, f);
  ed->SetFont(f);
  TypePrepareEdit mode = peSelectEnd;
  // The owner may change the mode, which decides whether the text is selected, erased, or left
  // with the caret at its end.
  if (OnPrepareEdit) OnPrepareEdit(this, AHI, ed->Text(), mode);
  if (mode == peEraseAll) ed->SetText("");
  // Positions in the editor count UTF-16 units, not the bytes of the string.
  const int n = static_cast<int>(LongueurUtf16(ed->Text()));
  if (mode == peSelectAll) ed->SetSel(0, n);
  else ed->SetSel(n, 0);
  PlacerEtMontrer(AHI, ed);
}

void TVrCustomHTMLViewer::OuvrirMemo(THtmlInLine* AHI) {
  if (!FEditeurMemo) {
    FEditeurMemo = new TMemoChamp(this);
    FEditeurMemo->Hide();
    FEditeurMemo->SetParent(this);
    FEditeurMemo->SetWordWrap(true);
    FEditeurMemo->WantTabs = false;
    FEditeurMemo->OnKeyDown = [this](TControl*, uint16_t& AKey, TShiftState) {
      // Only Escape closes: Return has to start a new line here.
      if (AKey == VK_ESCAPE) {
        AKey = 0;
        FermerEditeur();
      }
    };
    FEditeurMemo->OnExit = [this](TControl*) { FermerEditeur(); };
  }
  TMemoChamp* ed = FEditeurMemo;
  ed->SetText(AHI->ClearText());
  // A text area of length 0 opens read-only.
  ed->ReadOnly = AHI->FReadOnly || AHI->FMaxLength == 0;
  ed->MaxLength = std::max(0, AHI->FMaxLength);
  TFont f;
  PoliceEditeur(AHI, f);
  ed->SetFont(f);
  TypePrepareEdit mode = peSelectEnd;
  if (OnPrepareEdit) OnPrepareEdit(this, AHI, ed->Text(), mode);
  // Placed before the caret is set, so that bringing it into view works with the final size.
  PlacerEtMontrer(AHI, ed);
  if (mode == peEraseAll) ed->SetText("");
  if (mode == peSelectAll) ed->SelectAll();
  else {
    ed->SetSel(ed->LongueurTexte(), 0);
    ed->RendreCurseurVisible();
  }
}

void TVrCustomHTMLViewer::OuvrirListe(THtmlInLine* AHI) {
  if (!FEditeurListe) {
    FEditeurListe = new TVrListBox(this);
    FEditeurListe->Hide();
    FEditeurListe->SetParent(this);
    FEditeurListe->OnClick = [this](TControl*) { ClicListe(); };
    FEditeurListe->OnExit = [this](TControl*) { FermerEditeur(); };
  }
  TFont f;
  PoliceEditeur(AHI, f);
  FEditeurListe->SetFont(f);
  FEnregistrement.Font = f;
  // Three spaces are the least width, for a list with short options or none.
  int largeur = FEnregistrement.TextExtent("   ").cx;
  std::vector<std::string> items;
  for (const auto& c : AHI->ChildNodes())
    if (FDocument->TestInLineType(c.get(), EnsembleInLines({hiOption}))) {
      items.push_back(FDocument->GetNodeText(c.get()).empty() ? static_cast<THtmlInLine*>(c.get())->ClearText()
                                                               : FDocument->GetNodeText(c.get()));
      largeur = std::max(largeur, FEnregistrement.TextExtent(items.back()).cx);
    }
  FEditeurListe->SetItems(items);
  // Nothing is chosen at opening; ClicListe ignores an index below 0.
  FEditeurListe->SetItemIndex(-1);
  // One row more than the options: 3 options of height 20 give 80. PlacerEtMontrer then fits the
  // width to the field and the viewer.
  FEditeurListe->SetBounds(0, 0, largeur + 8, FEditeurListe->ItemHeight() * (static_cast<int>(items.size()) + 1));
  PlacerEtMontrer(AHI, FEditeurListe);
}

void TVrCustomHTMLViewer::PlacerEtMontrer(THtmlInLine* AHI, TWinControl* AEditeur) {
  SurvolerChamp(AHI);
  FEditeurCourant = AEditeur;
  FChampEdite = AHI;
  const auto& rects = AHI->Rects();
  if (!rects.empty()) {
    // The line editor covers the field's second rectangle when there are several, the other
    // editors start from the first. The scroll position is taken off, as the editor lives in
    // window coordinates.
    TRect r = Decale(AEditeur == FEditeurLigne && rects.size() > 1 ? rects[1] : rects[0], FPosition);
    if (AEditeur == FEditeurListe) {
      const int m = AHI->RealDPISize(1);
      // At least as wide as the field, yet never wider than the viewer less its margins.
      const int largeur = std::min(std::max(AEditeur->Width(), rects[0].Width()), Width() - 4 * m);
      r = RectTaille(rects[0].Left, rects[0].Bottom - FPosition, largeur, AEditeur->Height());
      // Narrowed, not moved, to stay under its field: in a viewer of 400 with m at 1, a list from
      // 100 to 450 ends at 398.
      if (r.Right + 2 * m > Width()) r.Right = Width() - 2 * m;
    }
    AEditeur->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
  AEditeur->Show();
  AEditeur->BringToFront();
}

void TVrCustomHTMLViewer::ClicListe() {
  if (!FEditeurListe || FEditeurListe->ItemIndex() < 0 || !FChampEdite) return;
  FinSurvolChamp();
  FChampEdite->SetClearText(FEditeurListe->Items()[FEditeurListe->ItemIndex()]);
  FChampEdite->FContentModified = true;
  RedessinerNoeud(FChampEdite);
  // Hiding the list can take the focus from it and call FermerEditeur; the flag makes that call
  // return at once.
  FFermetureEnCours = true;
  FEditeurListe->Hide();
  FFermetureEnCours = false;
  FEditeurCourant = nullptr;
  FChampEdite = nullptr;
  ArreterTimer(tiEditeur);
  Dessiner();
}

// Ends the current editing: offers the text to the field, records the document again and gives the
// focus back. It may be called at any time, since without a visible editor it only ends the
// field's hover.
void TVrCustomHTMLViewer::FermerEditeur() {
  if (FFermetureEnCours) return;
  FFermetureEnCours = true;
  FinSurvolChamp();
  if (!FEditeurCourant || !FEditeurCourant->Visible()) {
    FFermetureEnCours = false;
    return;
  }
  ArreterTimer(tiEditeur);
  bool recharger = false;
  THtmlInLine* champ = FChampEdite;
  // A list has nothing to hand over here: its choice is written by ClicListe, and closing it
  // otherwise changes nothing.
  if (champ && FEditeurCourant != FEditeurListe) {
    const bool memo = FEditeurCourant == FEditeurMemo;
    const std::string texte = memo ? FEditeurMemo->Text() : FEditeurLigne->Text();
    bool accepter = true;
    // The owner is asked only if the text differs from what the field holds.
    if (OnCanEdit && texte != (memo ? champ->ClearText() : champ->Value())) OnCanEdit(this, champ, accepter, texte);
    if (accepter) {
      const TRect avant = Bornes(champ);
      if (memo) {
        champ->SetClearText(texte);  // frees the area's text nodes: forget every pointer to a node
        FDernierNoeud = FNoeudSurvol = FNoeudSortie = FNoeudDebug = nullptr;
        FParentsAffiches.clear();
        FEffetNoeud = 0;
      } else champ->SetValue(texte);
      // The field is laid out again with the rest: a field that grew moves what follows it.
      Enregistrer(FLargeurDocument, FHauteurDocument);
      // A field that kept its place and size only needs a repaint. If it changed, the whole
      // document is laid out, because the scroll range may have changed with it.
      recharger = Bornes(champ) != avant;
      if (!recharger) Dessiner();
      if (OnInlineChanged) OnInlineChanged(this, champ);
    }
  }
  // The keyboard comes back to the viewer only from its own editor (not when it went elsewhere).
  const bool focus = FEditeurCourant->Focused();
  // The focus was read just before, as a hidden editor no longer has it.
  FEditeurCourant->Hide();
  FEditeurCourant = nullptr;
  FChampEdite = nullptr;
  // Lowered before Recharger, which comes back here through Reorganiser and returns at once
  // because no editor is current any more.
  FFermetureEnCours = false;
  if (recharger) Recharger();
  if (focus && CanFocus() && Showing()) SetFocus();
}

void TVrCustomHTMLViewer::DessinerBoitesDebugSur(TCanvas& C, const THtmlContent* AHC) const {
  C.Pen.Width = 2;
  C.Pen.Style = TPenStyle::psSolid;
  C.Pen.Color = AHC->EstBlock() ? 0x0000FF : 0x00FF00;
  C.Brush.Style = TBrushStyle::bsClear;
  // A node without rectangles of its own is outlined by the extent of its children.
  if (AHC->Rects().empty()) C.Rectangle(Bornes(AHC));
  for (const TRect& r : AHC->Rects()) C.Rectangle(r);
}

/*
 * Shows a month of days as an HTML table inside a grid control, under a month box and a year box,
 * and opens the same calendar as a pop-up under a masked date edit. The model holds the dates and
 * limits: user actions change it first, then Marquer refreshes the personalised dates and
 * SynchroniserNavigation copies the model back into the boxes and the grid. Clicks and the hover
 * frame rely on cell rectangles left by the last drawing, so a layout must come before any lookup.
 * The date edit keeps a model of its own, hands its settings to a new pop-up at each opening and
 * takes the date back in CloseUp.
 */
#include "inputs/VrCalendar.h"

#include "platform/ui/Formes.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cmath>

#include "core/ParametresRegionaux.h"
#include "forms/Theme.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/VrDrawHTML.h"
#include "html/VrHTMLUtils.h"
#include "inputs/CanvasMesure.h"
#include "platform/ui/Application.h"

namespace {


TColor Couleur(const char* AElement) { return ThemeCourant().Couleur(AElement); }

// The grid's fixed light greys vanish on the dark theme's black: its own greys stand in for them.
TModeleCalendrier::TCouleursGrille CouleursGrille() {
  TModeleCalendrier::TCouleursGrille c;
  if (ThemeCourant().Sombre()) {
    c.Interdite = Couleur("bouton.desactive.texte");
    c.Passee = Couleur("bouton.desactive.fond");
    c.Quadrillage = CouleurGrilleSeparateur();
  }
  return c;
}

int AnneeDe(TDateTime ADate) {
  int a, m, j;
  DecodeDate(ADate, a, m, j);
  return a;
}

// "\xEF\x81\xB3": the calendar glyph of the symbol font (U+F073).
constexpr const char* KGlypheCalendrier = "\xEF\x81\xB3";

}  // namespace

// ---- navigation -----------------------------------------------------------------------------------

TSpinEditCalendar::TSpinEditCalendar(TComponent* AOwner, TVrCustomMonthCalendar* ACalendrier)
    : TVrSpinEdit(AOwner), FCalendrier(ACalendrier) {
  SetValueType(vtInteger);
  SetMaxLength(4);
  OnChange = [this](TControl*) {
    if (OnValeur) OnValeur(this);
  };
}

// A raw value of NaN reads as year 0, since converting NaN to int is undefined; other values lose
// their fraction.
int TSpinEditCalendar::Value() const {
  const double v = const_cast<TSpinEditCalendar*>(this)->Edit().ValeurBrute();
  return std::isnan(v) ? 0 : static_cast<int>(v);
}

void TSpinEditCalendar::SetValue(int AValeur) { Edit().SetValueSansNotification(AValeur); }

bool TSpinEditCalendar::DoSpecialKey(uint16_t AKey) { return FCalendrier->ToucheNavigation(this, AKey); }

// Tab and all other keys are claimed only when the calendar belongs to a date edit. A calendar
// placed on a form leaves them to the dialog handling, so that Tab still moves between controls.
intptr_t TSpinEditCalendar::TouchesSpeciales() const {
  return FCalendrier->EditDate() ? DLGC_WANTALLKEYS | DLGC_WANTTAB : 0;
}

TComboCalendar::TComboCalendar(TComponent* AOwner, TVrCustomMonthCalendar* ACalendrier)
    : TVrComboBox(AOwner), FCalendrier(ACalendrier) {}

// These three keys go to the calendar only while the list is closed; with the list open the base
// class receives them, so that they act on the list before they can close the whole calendar.
void TComboCalendar::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_TAB || AKey == VK_RETURN || AKey == VK_ESCAPE) {
    if (!DroppedDown()) {
      FCalendrier->ToucheNavigation(this, AKey);
      AKey = 0;
      return;
    }
  }
  TVrComboBox::KeyDown(AKey, AShift);
}

intptr_t TComboCalendar::TouchesVoulues() const {
  return TVrComboBox::TouchesVoulues() | (FCalendrier->EditDate() ? DLGC_WANTALLKEYS | DLGC_WANTTAB : 0);
}

// ---- grid -----------------------------------------------------------------------------------------

TGrilleCalendrier::TGrilleCalendrier(TComponent* AOwner, TVrCustomMonthCalendar* ACalendrier)
    : TCustomControl(AOwner), FCalendrier(ACalendrier) {
  TabStop = true;
}

// Brings the cell rectangles up to date before a lookup. The HTML is rebuilt at each call and
// compared with the document's, so any change of the model that shows in it is noticed without a
// separate flag; the drawing pass is skipped when HTML and size are both unchanged.
void TGrilleCalendrier::Disposer() {
  const std::string html = FCalendrier->Modele().ConstruireHtml(CouleursGrille());
  const TSize taille{Width(), Height()};
  THtmlDocument& d = FCalendrier->Document();
  if (taille == FTailleDisposee && d.HTMLString() == html && d.DocumentReady()) return;
  // A painting pass on the measuring canvas leaves the cells' rectangles as the next painting will.
  FCalendrier->PreparerDocument();
  TypeDrawErrors e = 0;
  d.Draw(CanvasMesure(FCalendrier->Font()), ClientRect(), Options({doDoNotEraseBkg}), e);
  FTailleDisposee = taille;
}

// Row 0 is the header and rows 1 to 6 are the weeks. Answers null outside that range or when the
// document holds no such cell, so callers must test the result.
THtmlContent* TGrilleCalendrier::Cellule(int ALigne, int AColonne) {
  if (ALigne < 0 || ALigne > 6 || AColonne < 0 || AColonne > 6) return nullptr;
  Disposer();
  THtmlDocument& d = FCalendrier->Document();
  if (ALigne == 0) {
    // The header's cells have no id: the first row's cells, in order.
    for (THtmlContent* n : d.FlatChildNodes())
      if (d.TestBlockType(n, EnsembleBlocs({hbTr}))) {
        // The counter advances only on td children, because the type test comes first in the
        // condition; other nodes of the row do not shift the columns.
        int i = 0;
        for (const auto& enfant : n->ChildNodes())
          if (d.TestBlockType(enfant.get(), EnsembleBlocs({hbTd})) && i++ == AColonne) return enfant.get();
        return nullptr;
      }
    return nullptr;
  }
  // A day's cell carries its whole day number as id. Row 2, column 3 is (2 - 1) * 7 + 3 = 10 days
  // after the first date shown.
  const std::string id =
      std::to_string(JourEntier(FCalendrier->Modele().PremiereDateAffichee()) + (ALigne - 1) * 7 + AColonne);
  for (THtmlContent* n : d.FlatChildNodes())
    if (d.TestBlockType(n, EnsembleBlocs({hbTd})) && n->Id() == id) return n;
  return nullptr;
}

// A cell may own several rectangles; the result encloses them all. The union starts from the first
// one, as starting from an empty rectangle would stretch it to the corner of the grid. A missing
// cell gives an empty rectangle.
TRect TGrilleCalendrier::RectCellule(int ALigne, int AColonne) {
  THtmlContent* n = Cellule(ALigne, AColonne);
  if (!n || n->Rects().empty()) return {};
  TRect r = n->Rects().front();
  for (const TRect& x : n->Rects()) r = Rect(std::min(r.Left, x.Left), std::min(r.Top, x.Top),
                                             std::max(r.Right, x.Right), std::max(r.Bottom, x.Bottom));
  return r;
}

// The reverse of Cellule: the id under the point, less the first date shown, gives an index from 0
// to 41. With a first date numbered 45290, the id 45300 gives 10. The id must be a number to its
// last character; header cells have none and give -1, like a point outside the cells.
int TGrilleCalendrier::CelluleAuPoint(TPoint P) {
  Disposer();
  THtmlBlock* td = nullptr;
  if (!FCalendrier->Document().HitTestBlock(P.X, P.Y, EnsembleBlocs({hbTd}), td) || !td) return -1;
  int64_t jour = 0;
  const std::string& id = td->Id();
  const auto [fin, erreur] = std::from_chars(id.data(), id.data() + id.size(), jour);
  if (id.empty() || erreur != std::errc() || fin != id.data() + id.size()) return -1;
  const int64_t i = jour - JourEntier(FCalendrier->Modele().PremiereDateAffichee());
  return i >= 0 && i < 42 ? static_cast<int>(i) : -1;
}

void TGrilleCalendrier::Paint() {
  TCanvas& c = Canvas();
  c.Brush.Color = CouleurNoirOuBlanc();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(ClientRect());
  c.Font = FCalendrier->Font();
  FCalendrier->PreparerDocument();
  THtmlDocument& d = FCalendrier->Document();
  TypeDrawErrors e = 0;
  d.Draw(c, ClientRect(), Options({doDoNotEraseBkg}), e);
  // Recorded before the RectCellule calls below: they go through Disposer, which then finds the
  // layout current and does not draw the document a second time.
  FTailleDisposee = {Width(), Height()};
  // The header's separator.
  c.Pen.Color = Couleur("forme.bordure");
  c.Pen.Width = 1;
  const TRect entete = RectCellule(0, 0);
  if (!entete.IsEmpty()) {
    c.MoveTo(0, entete.Bottom - 1);
    c.LineTo(FCalendrier->Width(), entete.Bottom - 1);
  }
  // A forbidden day gets no frame under the mouse. The index turns back into a cell by division:
  // 16 is row 1 + 16 / 7 = 3, column 16 % 7 = 2.
  if (FSurvol >= 0 && !FCalendrier->Modele().EstDateInterdite(FCalendrier->Modele().PremiereDateAffichee() + FSurvol)) {
    const TRect r = RectCellule(1 + FSurvol / 7, FSurvol % 7);
    c.Brush.Style = TBrushStyle::bsClear;
    c.Pen.Color = 0x00E47501;
    c.Rectangle(r);
  }
}

void TGrilleCalendrier::MouseMove(TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseMove(AShift, AX, AY);
  const int i = CelluleAuPoint({AX, AY});
  // The grid is repainted only when the mouse enters another cell, not at each movement, because a
  // painting draws the whole document.
  if (i != FSurvol) {
    FSurvol = i;
    Invalidate();
  }
}

void TGrilleCalendrier::MouseLeave() {
  TCustomControl::MouseLeave();
  if (FSurvol != -1) {
    FSurvol = -1;
    Invalidate();
  }
}

// The day is chosen on release, by the cell under the mouse at that moment, even if the button
// went down on another one.
void TGrilleCalendrier::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseUp(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft) return;
  const int i = CelluleAuPoint({AX, AY});
  if (i >= 0) FCalendrier->CelluleChoisie(i);
}

void TGrilleCalendrier::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (FCalendrier->ToucheGrille(AKey, AShift)) {
    AKey = 0;
    return;
  }
  TCustomControl::KeyDown(AKey, AShift);
}

// ---- calendar -------------------------------------------------------------------------------------

TVrCustomMonthCalendar::TVrCustomMonthCalendar(TComponent* AOwner)
    : TVrSkinPanel(AOwner), FDocument(std::make_unique<THtmlDocument>()), FEditDate(dynamic_cast<TVrEditDateCalendar*>(AOwner)) {
  // The calendar's own colour, the grey of its days outside the month: the structure spy shows it.
  // The theme paints the panel's background over it, as a style does for a panel it draws whole.
  SetColor(TColor(0x00776E6B));
  // Black texts take the theme's text colour; the background is the theme's white or black.
  FDocument->SetCouleursAuto(true);
  FGrille = new TGrilleCalendrier(this, this);
  FGrille->SetParent(this);
  FCombo = new TComboCalendar(this, this);
  FCombo->SetParent(this);
  FCombo->TabStop = true;
  FCombo->OnChange = [this](TControl*) { MoisChoisi(); };
  FSpin = new TSpinEditCalendar(this, this);
  FSpin->SetParent(this);
  FSpin->OnValeur = [this](TControl*) { AnneeChoisie(); };
  FCombo->SetTabOrder(0);
  FSpin->SetTabOrder(1);
  FGrille->SetTabOrder(2);
}

TVrCustomMonthCalendar::~TVrCustomMonthCalendar() = default;

void TVrCustomMonthCalendar::ChangementSkin() {
  // Until this is set, SynchroniserNavigation returns at once and ScaleBy measures nothing, so
  // setters called earlier change the model alone. It has to come before SetDate below, which ends
  // in that synchronisation.
  FCree = true;
  AjusterTaille();
  if (FTodayDefault) SetDate(AujourdHui());
  // An empty month box is filled now, whatever the date (a calendar without today's date, as the
  // date edit's pop-up is, had its list built before and would find it unchanged).
  if (FCombo->Items().empty()) FListeMoisSale = true;
  SynchroniserNavigation();
}

// Asks the personalisation for the 42 days of the grid, both ends included, hence + 41. The range
// depends on the month shown, so this follows a change of date in the model and comes before the
// grid is redrawn.
void TVrCustomMonthCalendar::Marquer() {
  if (!FPersonnalisation) return;
  const TDateTime f = FModele.PremiereDateAffichee();
  FModele.DatesMarquees.clear();
  const TypeStyleDateMarquees defaut;
  FPersonnalisation->MarquerDates(f, f + 41, FModele.DatesMarquees, defaut);
}

void TVrCustomMonthCalendar::SetDate(TDateTime ADate) {
  FModele.SetDate(ADate);
  Marquer();
  SynchroniserNavigation();
}

void TVrCustomMonthCalendar::SetTodayDefault(bool AValeur) {
  FTodayDefault = AValeur;
  if (AValeur) SetDate(AujourdHui());
}

void TVrCustomMonthCalendar::SetFirstDayOfWeek(TbsDaysOfWeek AJour) {
  FModele.FirstDayOfWeek = AJour;
  SynchroniserNavigation();
}

void TVrCustomMonthCalendar::SetBoldDays(bool AValeur) {
  FBoldDays = AValeur;
  Invalidate();
}

void TVrCustomMonthCalendar::SetDateMin(TDateTime ADate) {
  if (ADate == FModele.DateMin()) return;
  FModele.SetDateMin(ADate);
  SynchroniserNavigation();
}

void TVrCustomMonthCalendar::SetDateMax(TDateTime ADate) {
  if (ADate == FModele.DateMax()) return;
  FModele.SetDateMax(ADate);
  SynchroniserNavigation();
}

void TVrCustomMonthCalendar::SetBornes(TDateTime AMin, TDateTime AMax, TDateTime ADate) {
  FModele.SetBornes(AMin, AMax, ADate);
  SynchroniserNavigation();
}

// The month labels depend on the mode, so the list is flagged for refilling even if the model
// later reports no change. Before the skin is applied only the flag is set; ChangementSkin does
// the measuring.
void TVrCustomMonthCalendar::SetModeAffichageMois(TypeModeAffichageMois AMode) {
  if (AMode == FModele.ModeAffichageMois) return;
  FModele.ModeAffichageMois = AMode;
  FListeMoisSale = true;
  if (FCree) {
    AjusterTaille();
    SynchroniserNavigation();
  }
}

// Adds the days to the model one by one; nothing here withdraws days given earlier.
void TVrCustomMonthCalendar::SetDatesInterdites(const std::set<int64_t>& AJours) {
  for (int64_t j : AJours) FModele.AjouterDateInterdite(static_cast<TDateTime>(j));
}

void TVrCustomMonthCalendar::SetPersonnalisationCalendrier(const IPtr<IPersonnalisationCalendrier>& APersonnalisation) {
  FPersonnalisation = APersonnalisation;
  if (!FPersonnalisation) return;
  FPersonnalisation->Initialiser(*this);
  FPersonnalisation->DefinirPresentation(CoefficientLargeur, FModele.Quadrillage, FModele.GriserDatesPassees);
}

// Shared by measuring, layout and painting, so that all three work on the same content, font and
// background. The HTML is handed over only when it differs, which spares the document a new parse
// at each painting.
void TVrCustomMonthCalendar::PreparerDocument() {
  const std::string html = FModele.ConstruireHtml(CouleursGrille());
  if (html != FDocument->HTMLString()) FDocument->SetHTMLString(html);
  FDocument->SetDefaultFont(Font().Name, Font().Size(), Font().Style);
  FDocument->SetColorBack(CouleurNoirOuBlanc());
}

// Measures the document for a width of seven times the long name of Sunday, then sizes the
// calendar from the result and places the boxes above the grid. It must run again after a change
// of font, resolution or month display, as the bounds come from measured text.
void TVrCustomMonthCalendar::AjusterTaille() {
  PreparerDocument();
  TCanvas& c = CanvasMesure(Font());
  TypeDrawErrors e = 0;
  const TRect r = FDocument->Draw(c, Rect(0, 0, 7 * c.TextWidth(ParametresRegionaux().LongDayNames[Sun]), 65535),
                                  Options({doCalcSize}), e);
  // The navigation strip is one and a half times 20 pixels scaled to the resolution: 30 at 96, 45
  // at 144.
  const int navigation = static_cast<int>(1.5 * MulDiv96(20, PPIDe(*this)));
  const int largeur = static_cast<int>(r.Width() * CoefficientLargeur);
  SetBounds(Left(), Top(), largeur, r.Height() + navigation);
  const int w = largeur;
  const bool spinVisible = !FModele.AvecAnnee();
  FSpin->SetVisible(spinVisible);
  const int y = (navigation - FCombo->Height()) / 2;
  if (!spinVisible) {
    const int cw = static_cast<int>(0.8 * w);
    FCombo->SetBounds((w - cw) / 2, y, cw, FCombo->Height());
  } else {
    // For a width of 200: month box 120, year box 60, gap 20 / 4 = 5 and margin (200 - 185) / 2 =
    // 7. The year box is placed from the right edge, at 133, so both margins stay equal and the
    // pixel lost by the division goes to the gap.
    const int cw = static_cast<int>(0.6 * w), sw = static_cast<int>(0.3 * w), g = static_cast<int>(0.1 * w) / 4;
    const int x = (w - cw - sw - g) / 2;
    FCombo->SetBounds(x, y, cw, FCombo->Height());
    FSpin->SetBounds(w - x - sw, y, sw, FSpin->Height());
  }
  FGrille->SetBounds(0, navigation, w, Height() - navigation);
}

void TVrCustomMonthCalendar::ScaleBy(int AM, int AD) {
  TVrSkinPanel::ScaleBy(AM, AD);
  if (FCree) AjusterTaille();
}

// Copies the model into the boxes. FSynchro makes MoisChoisi and AnneeChoisie ignore the change
// events raised meanwhile; without it each assignment would be taken for a choice of the user and
// written back to the model.
void TVrCustomMonthCalendar::SynchroniserNavigation() {
  if (!FCree || FSynchro) return;
  FSynchro = true;
  int a, m, j;
  DecodeDate(FModele.Date(), a, m, j);
  // A minimum date of 0 stands for no lower limit and is not decoded as a date.
  FSpin->SetMinValue(FModele.DateMin() != 0 ? AnneeDe(FModele.DateMin()) : 0);
  FSpin->SetMaxValue(AnneeDe(FModele.DateMax()));
  FSpin->SetValue(a);
  const bool change = FModele.RemplirMois();
  if (change || FListeMoisSale) {
    FCombo->SetItems(FModele.LibellesMois());
    FListeMoisSale = false;
  }
  const int i = FModele.IndiceMois(a, m);
  const int n = static_cast<int>(FCombo->Items().size());
  // An index of -2 selects the last month of the list, any other negative one the first. With an
  // empty list, -2 gives -1, that is no selection, which the test below relies on.
  FCombo->SetItemIndex(i >= 0 ? i : (i == -2 ? n - 1 : 0));
  FSynchro = false;
  // A rebuilt list may not contain the model's month, so the month now selected is sent back to
  // the model. FSynchro must be cleared first, or MoisChoisi would do nothing. That call
  // synchronises again, and the exchange ends once RemplirMois reports no change.
  if (change && FCombo->ItemIndex() >= 0) MoisChoisi();
  FGrille->Invalidate();
}

void TVrCustomMonthCalendar::MoisChoisi() {
  if (FSynchro) return;
  FModele.MoisChoisi(FCombo->ItemIndex());
  Marquer();
  SynchroniserNavigation();
}

// Does by hand the part of SynchroniserNavigation that concerns the month box and the grid, as the
// full one would also write the year box. A year the model does not take leaves everything as it
// was.
void TVrCustomMonthCalendar::AnneeChoisie() {
  if (FSynchro) return;
  if (FModele.AnneeChoisie(FSpin->Value())) {
    Marquer();
    FSynchro = true;  // the year stays as typed while it is being typed
    FModele.RemplirMois();
    FCombo->SetItems(FModele.LibellesMois());
    int a, m, j;
    DecodeDate(FModele.Date(), a, m, j);
    FCombo->SetItemIndex(std::max(0, FModele.IndiceMois(a, m)));
    FSynchro = false;
    FGrille->Invalidate();
  }
}

void TVrCustomMonthCalendar::ChangerMois(int AAnnees, int AMois) {
  FModele.ChangerMois(AAnnees, AMois);
  Marquer();
  SynchroniserNavigation();
}

void TVrCustomMonthCalendar::CelluleChoisie(int AIndice) {
  const auto grille = FModele.Grille();
  if (AIndice < 0 || AIndice >= 42) return;
  // The index refers to the grid as displayed, which is why the cells are read before the model
  // moves. A refused day stops here: OnNumberClick is not raised and a pop-up stays open.
  if (!FModele.Cliquer(grille[static_cast<size_t>(AIndice)].Date)) return;
  Marquer();
  SynchroniserNavigation();
  if (OnNumberClick) OnNumberClick(this);
}

// Answers whether the key was used, not whether the date moved: an arrow that the model refuses
// still answers true. The date edit depends on this, because it cancels and closes the pop-up on
// false. Escape is used only in a pop-up; elsewhere it is left to the form.
bool TVrCustomMonthCalendar::ToucheGrille(uint16_t AKey, TShiftState AShift) {
  TypeToucheCalendrier t;
  switch (AKey) {
    case VK_LEFT: t = TypeToucheCalendrier::Gauche; break;
    case VK_RIGHT: t = TypeToucheCalendrier::Droite; break;
    case VK_UP: t = TypeToucheCalendrier::Haut; break;
    case VK_DOWN: t = TypeToucheCalendrier::Bas; break;
    case VK_PRIOR: t = TypeToucheCalendrier::PageHaut; break;
    case VK_NEXT: t = TypeToucheCalendrier::PageBas; break;
    case VK_HOME: t = TypeToucheCalendrier::Debut; break;
    case VK_END: t = TypeToucheCalendrier::Fin; break;
    case VK_RETURN:
      if (OnNumberClick) OnNumberClick(this);
      return true;
    case VK_ESCAPE:
      if (!FEditDate) return false;
      Fermer(false);
      return true;
    default: return false;
  }
  (void)AShift;
  if (FModele.Deplacer(t)) {
    Marquer();
    SynchroniserNavigation();
  }
  return true;
}

// Serves the two boxes inside a pop-up. Tab switches between them, and with only two the direction
// does not matter; if the other box cannot take the focus, it stays, but the key still counts as
// used. Return closes with the date, any other key without it.
bool TVrCustomMonthCalendar::ToucheNavigation(TWinControl* ASource, uint16_t AKey) {
  if (!FEditDate) return false;
  if (AKey == VK_TAB) {
    TWinControl* autre = ASource == FCombo ? static_cast<TWinControl*>(FSpin) : FCombo;
    if (autre->CanFocus()) autre->SetFocus();
    return true;
  }
  Fermer(AKey == VK_RETURN);
  return true;
}

// A calendar placed on a form has nothing to close; the pop-up's own Fermer passes the request to
// its edit.
void TVrCustomMonthCalendar::Fermer(bool) {}

// ---- pop-up -------------------------------------------------------------------------------------

TVrPopupMonthCalendar::TVrPopupMonthCalendar(TVrEditDateCalendar* AEdit)
    : TVrMonthCalendar(AEdit), FEdit(AEdit), FFenetre(new TForm(AEdit, TGenreFenetre::gfPopup)) {
  FFenetre->BorderStyle = TFormBorderStyle::bsNone;
  // The window shows only as the thin frame DropDown leaves around the calendar, so it takes the
  // border colour.
  FFenetre->SetColor(Couleur("forme.bordure"));
}

void TVrPopupMonthCalendar::Fermer(bool AAccepter) { FEdit->CloseUp(AAccepter); }

// ---- date edit ------------------------------------------------------------------------------------

TVrEditDateCalendar::TVrEditDateCalendar(TComponent* AOwner) : TVrCustomMaskEdit(AOwner) {
  SetButtonGlyph(KGlypheCalendrier);
  DateSeparator = ParametresRegionaux().DateSeparator;
  SetEditMask(FModele.MasqueSaisie());
  FDate = AujourdHui();
  FDateTapee = FDate;
  FModele.Calendrier.SetDate(FDate);
  FOccupe = true;
  SetText(FModele.TexteDate(FDate));
  FOccupe = false;
  OnChange = [this](TControl*) { VerifierTexte(); };
  // Validation always accepts: instead of refusing a text without a valid date, it puts back the
  // last date held, or the empty mask when there was none.
  OnValidation = [this](TControl*, bool& AAccepte) {
    AAccepte = true;
    const TModeleEditionDate::TVerification v = FModele.VerifierTexte(EditText());
    if (v.Acceptee && v.Date != 0) return;
    if (FDate != 0)
      SetDate(FDate);
    else
      Effacer();
  };
}

// The handlers placed on the host form and the application capture this edit, so they must be
// withdrawn before it goes. When the calendar is already closed, the call finds nothing to
// restore.
TVrEditDateCalendar::~TVrEditDateCalendar() {
  BrancherHote(false);
  FDropped = false;
}

void TVrEditDateCalendar::SetBounds(int ALeft, int ATop, int AWidth, int) {
  TVrCustomMaskEdit::SetBounds(ALeft, ATop, AWidth, HauteurStandard());
}

// A date outside what the model allows is replaced by its correction, and 0 clears the edit. The
// fields are set before the text because the text's change event leads to VerifierTexte, which
// raises the date events; an unchanged text is not written again.
void TVrEditDateCalendar::SetDate(TDateTime ADate) {
  if (ADate == 0) {
    Effacer();
    return;
  }
  const TModeleCalendrier::TCorrection c = FModele.Calendrier.CorrigerDate(ADate);
  if (c.Raison != 0) ADate = c.Date;
  FDate = ADate;
  FDateTapee = ADate;
  FModele.Calendrier.SetDate(ADate);
  const std::string t = FModele.TexteDate(ADate);
  if (t != EditText()) SetText(t);
}

// Only OnDateChange is held back; OnDateChanging may still be called. The handler is put back on
// an exception too, and cleared explicitly after the move, since a moved-from function has no
// guaranteed state.
void TVrEditDateCalendar::SetDateSansEvenement(TDateTime ADate) {
  TEvenementControle e = std::move(OnDateChange);
  OnDateChange = nullptr;
  try {
    SetDate(ADate);
  } catch (...) {
    OnDateChange = std::move(e);
    throw;
  }
  OnDateChange = std::move(e);
}

void TVrEditDateCalendar::SetTodayDefault(bool AValeur) {
  FTodayDefault = AValeur;
  if (AValeur) SetDate(FModele.Calendrier.CorrigerDate(AujourdHui()).Date);
}

// The last limit given wins: with a maximum of 44990, a minimum of 45000 raises the maximum to
// 45000. A date left below the minimum is then moved up to it without OnDateChange; an empty edit
// stays empty. SetDateMax mirrors this.
void TVrEditDateCalendar::SetDateMin(TDateTime ADate) {
  TModeleCalendrier& c = FModele.Calendrier;
  c.SetDateMin(static_cast<TDateTime>(JourEntier(ADate)));
  if (c.DateMin() > c.DateMax()) c.SetDateMax(c.DateMin());
  if (FDate != 0 && c.DateMin() > FDate) SetDateSansEvenement(c.DateMin());
}

void TVrEditDateCalendar::SetDateMax(TDateTime ADate) {
  TModeleCalendrier& c = FModele.Calendrier;
  c.SetDateMax(static_cast<TDateTime>(JourEntier(ADate)));
  if (c.DateMin() > c.DateMax()) c.SetDateMin(c.DateMax());
  if (FDate != 0 && FDate > c.DateMax()) SetDateSansEvenement(c.DateMax());
}

// OnDateChanging may put another date in place of the empty one, so the text is chosen only after
// it. FOccupe keeps VerifierTexte from treating the new text as typed, and covers OnDateChange as
// well.
void TVrEditDateCalendar::Effacer() {
  FOccupe = true;
  TDateTime nouvelle = 0;
  if (OnDateChanging) OnDateChanging(this, FDate, nouvelle);
  if (nouvelle == 0)
    SetText(FModele.TexteVide());
  else
    SetText(FModele.TexteDate(nouvelle));
  FDate = nouvelle;
  FModele.Calendrier.SetDate(nouvelle);
  if (OnDateChange) OnDateChange(this);
  FOccupe = false;
}

// Runs at each change of the text. A full date is taken over, an empty text clears the date, and a
// text the model refuses shows its advice while the last date stays. FOccupe is set before
// SetDate, whose rewriting of the text would otherwise come back here.
void TVrEditDateCalendar::VerifierTexte() {
  if (FOccupe) return;
  const TModeleEditionDate::TVerification v = FModele.VerifierTexte(EditText());
  if (v.Acceptee && v.Date != 0) {
    ShowInfoTip({});
    TDateTime d = v.Date;
    if (OnDateChanging) OnDateChanging(this, FDate, d);
    FOccupe = true;
    FDate = d;
    SetDate(d);
    if (OnDateChange) OnDateChange(this);
    FOccupe = false;
  } else if (v.Acceptee) {
    ShowInfoTip({});
    if (FDate != 0) Effacer();
  } else {
    ShowInfoTip(v.Conseil);
  }
}

void TVrEditDateCalendar::DoButtonDown() {
  TVrCustomMaskEdit::DoButtonDown();
  DropDown();
}

void TVrEditDateCalendar::DropDown() {
  if (FDropped) return;
  if (FPopup) {  // a closed one not freed yet
    delete FPopup;
    FPopup = nullptr;
  }
  FDropped = true;
  FPopup = new TVrPopupMonthCalendar(this);
  FPopup->OnNumberClick = [this](TControl*) { CloseUp(true); };
  TModeleCalendrier& m = FModele.Calendrier;
  FPopup->SetBornes(m.DateMin(), m.DateMax(), FDateTapee);
  if (m.DateMin() == 0) FPopup->SetDateMin(0);
  FPopup->SetJoursInterdits(m.JoursInterdits);
  FPopup->SetPersonnalisationCalendrier(FPersonnalisation);
  FPopup->SetDatesInterdites(m.DatesInterdites());
  FPopup->SetModeAffichageMois(ModeAffichageMoisValeur);
  FPopup->SetFirstDayOfWeek(FirstDayOfWeek);
  FPopup->Font().SetSize(Font().Size());
  FPopup->SetTodayDefault(FTodayDefault);
  // The calendar opens on the edit's date or, if that is empty or not allowed, on today brought
  // within the limits. A limit of 0 is skipped here, as it means none.
  if (!FTodayDefault) {
    TDateTime d = FDate;
    if (d == 0 || m.CorrigerDate(d).Raison != 0) {
      d = AujourdHui();
      if (m.DateMin() != 0 && d < m.DateMin()) d = m.DateMin();
      if (m.DateMax() != 0 && d > m.DateMax()) d = m.DateMax();
    }
    FPopup->SetDate(d);
  }
  // The pop-up opens at the resolution of the edit's window (its monitor), and the calendar, built
  // at 96, is laid out at it once, before the window takes its size from it: scaled by its first
  // show instead, the window kept twice the size measured at 96 around a calendar measured again.
  TForm& fenetre = FPopup->Fenetre();
  fenetre.PrendreResolutionEcran();
  fenetre.ChangerResolution(PPIDe(*this));
  FPopup->SetParent(&fenetre);
  AdapterAResolutionForme(*FPopup);
  const int cadre = MulDiv96(1, fenetre.PixelsPerInch);
  FPopup->SetBounds(cadre, cadre, FPopup->Width(), FPopup->Height());
  FPopup->AjusterTaille();
  // Under the edit; above it near the bottom of the screen, right-aligned near the right edge; a
  // frame of one pixel at 96 around the calendar.
  const auto placer = [this, &fenetre, cadre] {
    TPoint p = ClientToScreen({0, 0});
    const int lw = FPopup->Width() + 2 * cadre, lh = FPopup->Height() + 2 * cadre;
    const TRect travail = TSystemeFenetres::Courant()->ZoneTravail();
    // An edit at 1800, 100 wide, with a window 222 wide on a work area ending at 1920, gives 1800
    // + 100 - 222 = 1678: the right edges of both meet at 1900. Vertically, the window goes above
    // the edit by its own height when it would pass the bottom.
    if (p.X + lw > travail.Right) p.X = p.X + Width() - lw;
    if (p.Y + Height() + lh > travail.Bottom)
      p.Y -= lh;
    else
      p.Y += Height();
    fenetre.SetBounds(p.X, p.Y, lw, lh);
    FPopup->SetBounds(cadre, cadre, FPopup->Width(), FPopup->Height());
  };
  placer();
  fenetre.Show();
  // Shown at another resolution than the one it was measured at, the calendar measured itself again
  // (its texts do not scale exactly): the window fits it anew rather than leave a band.
  if (fenetre.Width() != FPopup->Width() + 2 * cadre || fenetre.Height() != FPopup->Height() + 2 * cadre ||
      FPopup->Left() != cadre)
    placer();
  FPopup->Grille().SetFocus();
  const TModeleEditionDate::TVerification v = FModele.VerifierTexte(EditText());
  // Kept for the next opening, where SetBornes receives it together with the limits.
  if (v.Acceptee && v.Date != 0) FDateTapee = v.Date;
  BrancherHote(true);
}

// Lends the host form's keys and the application's messages to the calendar while it is open.
// Connecting saves the handlers in place and disconnecting gives them back. Connecting twice in a
// row would save this edit's own handlers as the host's; DropDown avoids it by returning when
// already open.
void TVrEditDateCalendar::BrancherHote(bool ABrancher) {
  TApplication* a = ApplicationSiCreee();
  if (ABrancher) {
    FFormeHote = FormeParente();
    if (FFormeHote) {
      FFormeHote->FreeNotification(this);
      // A pop-up never takes the keyboard: the host form's keys serve the calendar.
      FKeyPreviewHote = FFormeHote->KeyPreview;
      FKeyDownHote = FFormeHote->OnKeyDown;
      FFormeHote->KeyPreview = true;
      FFormeHote->OnKeyDown = [this](TControl*, uint16_t& AKey, TShiftState AShift) {
        if (!FDropped || !FPopup) return;
        // The key belongs to the calendar, but its character may still reach the edit; KeyPress
        // drops it as long as this flag is set.
        FAvalerCaractere = true;
        TWinControl* cible = FPopup->Fenetre().ActiveControl();
        // With the month or year box active the key goes to that box, whose own handling passes
        // Tab, Return and Escape to ToucheNavigation. On the grid, a key ToucheGrille does not use
        // cancels and closes.
        if (cible && cible != &FPopup->Grille()) {
          cible->Perform(WM_KEYDOWN, AKey, AShift);
        } else if (!FPopup->ToucheGrille(AKey, AShift)) {
          if (OnCancel) OnCancel(this);
          CloseUp(false);
        }
        // CloseUp may already have put the host's handler back over this one, so only the
        // parameter is used from here on, nothing captured.
        AKey = 0;
      };
      FKeyPressHote = FFormeHote->OnKeyPress;
      FFormeHote->OnKeyPress = [this](TControl*, uint32_t& AKey) {
        if (!FDropped || !FPopup) return;
        const uint32_t k = AKey;
        AKey = 0;
        // A character for the year or the month goes there; on the days it gives the calendar up.
        TWinControl* cible = FPopup->Fenetre().ActiveControl();
        if (cible && cible != &FPopup->Grille()) {
          cible->Perform(WM_CHAR, k);
          return;
        }
        if (OnCancel) OnCancel(this);
        CloseUp(false);
      };
    }
    if (a) {
      // A press on any other window of the program than a pop-up closes the calendar.
      FOnMessage = a->OnMessage;
      // Remembers that the handler was really installed: the saved one may be empty, so it cannot
      // tell. Without this, disconnecting a closed edit would wipe the application's handler.
      FMessageBranche = true;
      a->OnMessage = [this](TMsg& M, bool& Handled) {
        // Closing puts the previous handler back, which frees this one: nothing of it is used after.
        TVrEditDateCalendar* edit = this;
        const std::function<void(TMsg&, bool&)> precedent = FOnMessage;
        const uint32_t m = M.Message.Msg;
        bool fermer = false;
        if (FDropped && FPopup && (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
                                   m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK) &&
            M.Fenetre != FPopup->Fenetre().Fenetre().Id()) {
          TForm* f = nullptr;
          for (TForm* x : Application().Formes())
            if (x->FenetreCreee() && x->Fenetre().Id() == M.Fenetre) f = x;
          // A window that belongs to none of the program's forms counts as outside too. The press
          // itself is not marked as handled, so it still reaches its target after the calendar
          // closes.
          fermer = !f || f->Fenetre().Genre() != TGenreFenetre::gfPopup;
        }
        if (precedent) precedent(M, Handled);
        if (fermer) edit->CloseUp(false);
      };
    }
  } else {
    if (FFormeHote) {
      FFormeHote->RemoveFreeNotification(this);
      FFormeHote->KeyPreview = FKeyPreviewHote;
      FFormeHote->OnKeyDown = std::move(FKeyDownHote);
      FFormeHote->OnKeyPress = std::move(FKeyPressHote);
      FKeyDownHote = nullptr;
      FKeyPressHote = nullptr;
      FFormeHote = nullptr;
    }
    if (a && FMessageBranche) a->OnMessage = std::move(FOnMessage);
    FOnMessage = nullptr;
    FMessageBranche = false;
  }
}

void TVrEditDateCalendar::Notification(TComponent* AComponent, TOperation AOperation) {
  TVrCustomMaskEdit::Notification(AComponent, AOperation);
  // The host form going first: nothing of it is given back.
  if (AOperation == TOperation::opRemove && AComponent == FFormeHote) {
    FFormeHote = nullptr;
    FKeyDownHote = nullptr;
    FKeyPressHote = nullptr;
  }
}

// A key that reaches the edit itself was not taken by the calendar, so its character is let
// through again. KeyUp does the same once the key is released.
void TVrEditDateCalendar::KeyDown(uint16_t& AKey, TShiftState AShift) {
  FAvalerCaractere = false;
  TVrCustomMaskEdit::KeyDown(AKey, AShift);
}

void TVrEditDateCalendar::KeyUp(uint16_t& AKey, TShiftState AShift) {
  FAvalerCaractere = false;
  TVrCustomMaskEdit::KeyUp(AKey, AShift);
}

void TVrEditDateCalendar::KeyPress(uint32_t& AKey) {
  if (FAvalerCaractere) {
    AKey = 0;
    return;
  }
  TVrCustomMaskEdit::KeyPress(AKey);
}

// FDropped is cleared first so that a second call made during the closing returns at once.
// OnCloseUp is raised before the date is taken over, so its handler still sees the old date.
void TVrEditDateCalendar::CloseUp(bool AAccepter) {
  if (!FDropped || !FPopup) return;
  FDropped = false;
  BrancherHote(false);
  FPopup->Fenetre().Hide();
  if (OnCloseUp) OnCloseUp(this);
  if (AAccepter) SetDate(FPopup->Date());
  // The call may come from the pop-up's own click or key handler, so the pop-up is only hidden
  // here and freed by a posted message, once that handler has returned.
  Application().PostMessage(this, WM_LIBERER_CALENDRIER);
  FocusSiPossible();
}

void TVrEditDateCalendar::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_LIBERER_CALENDRIER) {
    // If the calendar was opened again before the message arrived, DropDown has already freed the
    // old pop-up and the present one is in use, so it is kept. The window's address is read before
    // the calendar that gives it is deleted.
    if (!FDropped && FPopup) {
      TForm* f = &FPopup->Fenetre();
      delete FPopup;
      delete f;
      FPopup = nullptr;
    }
    return;
  }
  TVrCustomMaskEdit::WndProc(AMessage);
}

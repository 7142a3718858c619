/*
 * Two halves of a structure inspector: a floating overlay that marks controls on the screen, and a
 * debug view that writes an HTML report on the selected control. The overlay turns controls into
 * rectangles, texts and arrows relative to its own top-left corner, stores them, then shows and
 * paints itself from those lists alone. The debug view's check boxes write into FParametres, and
 * the report is rebuilt from there for the current selection. The form picks the controls of the
 * selected one's class from its tree and hands them to the overlay to be framed and counted.
 */
#include "diagnostics/EspionStructureF11.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <typeinfo>

#include "core/FragmentSgml.h"
#include "core/I_MessageSimple.h"
#include "core/OptionsLibrairies.h"
#include "forms/VrHTMLViewerMenu.h"
#include "forms/VrComCtrls.h"
#include "forms/VrComboBox.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrPopupMenu.h"
#include "forms/I_InfoDebug.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrNumericEdit.h"
#include "platform/ui/EtatClavier.h"
#include "list/VrSkinListe.h"
#include "list/InspectionListe.h"
#include "forms/VrPanneauxDisposition.h"
#include "forms/VrPanelTitre.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinPanel.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "html/VrHTMLUtils.h"
#include "graphics/VrJeuxCouleurs.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "listext/VrTreeviewListe.h"
#include "platform/rtl/EcritureAtomique.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/ToolBar.h"
#include "platform/ws/DialogueFichiers.h"
#include "shell/ApplicationTremalinVcl.h"
#include "diagnostics/EspionF11Outils.h"

using namespace espion_f11;

namespace {

// Whether a text holds an element the HTML viewer knows ("<b>", "</td>", "<table border=1>"...): a
// lone "<" or a comparison such as "a<b" in a sentence does not count.
bool ContientBaliseHtml(std::string_view ATexte) {
  // Lower-case names only, since the name found is lowered before the lookup. With the scan below
  // stopping at 8 characters, an element with a longer name added here would never match.
  static constexpr std::array<std::string_view, 30> KElements = {
      "a",  "b",     "big",  "br",   "center", "code", "div",   "em", "font", "h1",  "h2",  "h3",    "hr", "i",     "img",
      "li", "ol",    "p",    "pre",  "small",  "span", "strong", "sub", "sup", "table", "td", "th",  "tr",   "u",  "ul"};
  // A rejected "<" does not end the search: the scan starts again one character further, so a real
  // element after a comparison is still found.
  for (size_t i = ATexte.find('<'); i != std::string_view::npos; i = ATexte.find('<', i + 1)) {
    size_t debut = i + 1;
    if (debut < ATexte.size() && ATexte[debut] == '/') ++debut;
    size_t fin = debut;
    while (fin < ATexte.size() && fin - debut < 8 && std::isalnum(static_cast<unsigned char>(ATexte[fin]))) ++fin;
    // Nothing after the "<", or a name that runs to the end of the text: "a<b" stops here because
    // no character follows the "b".
    if (fin == debut || fin >= ATexte.size()) continue;
    const char suivant = ATexte[fin];
    // The character after the name must end it. A name cut at 8 characters is followed by another
    // letter or digit and is refused here.
    if (suivant != '>' && suivant != ' ' && suivant != '/') continue;
    // In "if a<b then" the name "b" is followed by a space and passes the test above, but no ">"
    // comes later, so it is not taken for an element.
    if (ATexte.find('>', fin) == std::string_view::npos) continue;
    const std::string nom = EnMinusculesAscii(ATexte.substr(debut, fin - debut));
    if (std::find(KElements.begin(), KElements.end(), nom) != KElements.end()) return true;
  }
  return false;
}

// A text a control gives of itself for the debug view: HTML (marked as HTML content, or holding an
// element) goes to the viewer as it stands; plain text is escaped.
std::string TexteInfoDebugHtml(const std::string& ALigne) {
  if (EstContenuHtml(ALigne)) {
    // The extraction needs a variable to put a width in; the value is not used here.
    int largeur = 0;
    return ExtraireContenuHtml(ALigne, largeur, 0);
  }
  return ContientBaliseHtml(ALigne) ? ALigne : EncoderHtml(ALigne);
}

// The index is the category number used throughout: the same position in FParametres.Categories,
// CBCategories and KNomsCases, the genre returned by a control, and bit 1 << i of the mask sent to
// it. Reordering one means reordering them all.
constexpr const char* KCaptionsCategories[6] = {"Erreur", "Recommandation", "InfoColonnes", "Menu", "Infos", "SurAccederHint"};

// A section of the debug view: its title and its body, nothing when the body is empty.
std::string Section(const std::string& ATitre, const std::string& ACorps) {
  if (ACorps.empty()) return {};
  return "<div style=\"text-decoration: underline; font-weight: bold;font-size: 12pt; margin-bottom: 6px;\">" + ATitre +
         "</div>" + ACorps;
}


// The low byte is red and the high byte blue, so the digits read in reverse pairs of the HTML
// notation: A6 CA F0 becomes F0CAA6.
constexpr TColor KCouleurSurimpression = TColor(0xF0CAA6);  // #A6CAF0
constexpr TColor KCouleurSurimpressionCache = TColor(0x008CFF);  // #FF8C00
constexpr TColor KVertCadre = TColor(0x008000);
constexpr TColor KFondTexte = TColor(0x000080);  // #800000
// Where no compositor blends, the outline each frame keeps (black, white and a line of the colour).
constexpr int KEpaisseurContour = 3;
}  // namespace

TWCtrlFrameRect::TWCtrlFrameRect(TComponent* AOwner) : TForm(AOwner, TGenreFenetre::gfBulle) {
  // Floating like a hint: above the windows, and never holding the pointer as a pop-up does.
  BorderStyle = TFormBorderStyle::bsNone;
  // About 59% opaque, so that the framed controls stay readable under the fill.
  Fenetre().SetOpacite(150.0 / 255.0);
  SetEnabled(false);
  // The pointer goes through to the controls it frames.
  Fenetre().SetTransparentSouris(true);
}

// Empties the four lists the painting reads. FCouleur and FTailleFleche keep their old values,
// which does no harm: both framing methods set the colour before showing, and the size is set
// before an arrow is added.
void TWCtrlFrameRect::Vider() {
  FCadres.clear();
  FCadresCouleur.clear();
  FTextes.clear();
  FFleches.clear();
}

// Frames the given controls, the first being the current one on which colours, margins, children
// and arrows are based. Only rectangles and texts are kept, no control pointer, so the overlay
// does not follow a control that moves until this is called again. An empty list or a mode above 2
// hides the window.
void TWCtrlFrameRect::Encadrer(const std::vector<TControl*>& AControles, uint8_t AMode) {
  Vider();
  if (AControles.empty() || AMode > 2) {
    Hide();
    return;
  }
  TControl* courant = AControles.front();
  auto* w = dynamic_cast<TWinControl*>(courant);
  // R: every framed control, in mode 0 with the current one's children.
  TRect r = RectEcranControle(courant);
  for (TControl* c : AControles) r = UnionRect(r, RectEcranControle(c));
  if (w && AMode == 0)
    for (int i = 0; i < w->ControlCount(); ++i) r = UnionRect(r, RectEcranControle(w->Controls(i)));
  // Mode 1: the room the align layout leaves around the control.
  const bool avecMarges = AMode == 1 && courant->AlignWithMargins() && courant->Parent();
  const TMargins& m = courant->Margins();
  // With margins of 3 all round, a control at (10,10)-(50,30) gives a window of (7,7)-(53,33).
  if (avecMarges) r = Rect(r.Left - m.Left, r.Top - m.Top, r.Right + m.Right, r.Bottom + m.Bottom);
  // Turns screen coordinates into window coordinates. It reads r by reference, so r must have its
  // final value before the first call; widening it later would shift the marks already stored.
  auto dansR = [&r](TRect ARect) {
    ARect.Offset(-r.Left, -r.Top);
    return ARect;
  };
  for (TControl* c : AControles) FCadres.push_back(dansR(RectEcranControle(c)));
  FCouleur = EstReellementVisible(courant) ? KCouleurSurimpression : KCouleurSurimpressionCache;
  // The marks' unit: the width of "0" in the bold 8-point font of the texts.
  TCanvas* canvas = &Canvas();
  canvas->Font.SetSize(8);
  canvas->Font.Style = fsBold;
  // At least 1, so that the gap beside the texts and the arrow size computed from it cannot be
  // zero.
  const int w0 = std::max(1, canvas->TextWidth("0"));
  if (w && AMode == 0) {
    for (int i = 0; i < w->ControlCount(); ++i) {
      TControl* c = w->Controls(i);
      const TRect rc = dansR(RectEcranControle(c));
      FCadresCouleur.push_back({rc, EstReellementVisible(c) ? KVertCadre : CouleurRouge(Sombre()), false});
      // White dots over the solid frame just added at the same place. The painting follows the
      // order of the list, so this entry has to come second.
      FCadresCouleur.push_back({rc, clWhite, true});
      // Windowed children only, as the tab order belongs to them. The number sits at the top
      // right, one "0" away from the edge; its width is measured with the bold 8-point font set
      // above, which is also the one it is painted with.
      if (auto* wc = dynamic_cast<TWinControl*>(c)) {
        const std::string ordre = std::to_string(wc->TabOrder());
        FTextes.push_back({{rc.Right - w0 - canvas->TextWidth(ordre), rc.Top}, ordre, 8});
      }
    }
  }
  if (w && AMode == 2) FCadresCouleur.push_back({dansR(RectClientEcran(w)), KVertCadre, false});
  if (AMode == 1) {
    // r was already widened by the margins, so this red frame is the edge of the window itself.
    // With four zero margins it would only cover the control's own frame, and is left out.
    if (avecMarges && (m.Left || m.Top || m.Right || m.Bottom))
      FCadresCouleur.push_back({Rect(0, 0, r.Width(), r.Height()), CouleurRouge(Sombre()), false});
    // The class library's containers with a padding are the group boxes.
    if (auto* g = dynamic_cast<TCustomGroupBox*>(courant);
        g && (g->Padding.Left || g->Padding.Top || g->Padding.Right || g->Padding.Bottom)) {
      // The first frame is the current control's, since FCadres was filled in the order of
      // AControles.
      TRect c = FCadres.front();
      c = Rect(c.Left + g->Padding.Left, c.Top + g->Padding.Top, c.Right - g->Padding.Right, c.Bottom - g->Padding.Bottom);
      FCadresCouleur.push_back({c, KVertCadre, false});
    }
  }
  // A control that sticks out of its parent's client area: a red arrow on each side it crosses,
  // and the parent's area framed in red (both placed where the parent is on the screen).
  if (TWinControl* parent = courant->Parent()) {
    // Both rectangles are in the parent's coordinates and can be compared directly; pr below is
    // the same client area moved into the window's coordinates for drawing.
    const TRect p = parent->ClientRect();
    const TRect b = courant->BoundsRect();
    if (b.Left < p.Left || b.Top < p.Top || b.Right > p.Right || b.Bottom > p.Bottom) {
      const TRect pr = dansR(RectClientEcran(parent));
      // One and a half digits, rounded to the nearest: a "0" of 6 pixels gives 9, one of 7 gives
      // 11.
      FTailleFleche = int(w0 * 1.5 + 0.5);
      const int a = FTailleFleche;
      // The arrows are centred in the part of the parent's area that the window covers. If the
      // control lies wholly outside its parent this part is empty and no arrow is placed.
      const TRect v = IntersectionRect(pr, Rect(0, 0, r.Width(), r.Height()));
      if (!v.IsEmpty()) {
        const int y = v.Top + (v.Height() - a) / 2, x = v.Left + (v.Width() - a) / 2;
        if (b.Left < p.Left) FFleches.push_back({{v.Left, y}, dfGauche});
        if (b.Right > p.Right) FFleches.push_back({{v.Right - a, y}, dfDroite});
        if (b.Bottom > p.Bottom) FFleches.push_back({{x, v.Bottom - a}, dfBas});
        if (b.Top < p.Top) FFleches.push_back({{x, v.Top}, dfHaut});
      }
      // r is not widened for the parent, so only the part of this frame that falls inside the
      // window can be seen.
      FCadresCouleur.push_back({pr, CouleurRouge(Sombre()), false});
    }
  }
  Montrer(r);
}

// Covers the container and frames the client area of the controls found in it, with their count at
// the top left. The window also grows to take in those that stick out of the container.
void TWCtrlFrameRect::EncadrerIdentiques(TControl* ACourant, TWinControl* AConteneur, const std::vector<TControl*>& AIdentiques) {
  Vider();
  if (!ACourant || !AConteneur) {
    Hide();
    return;
  }
  TRect r = RectEcranControle(AConteneur);
  std::vector<TRect> ecran;
  for (TControl* c : AIdentiques) {
    ecran.push_back(RectClientEcran(c));
    r = UnionRect(r, ecran.back());
  }
  // A second pass, because the origin of r is known only once all the rectangles have been joined.
  for (TRect e : ecran) {
    e.Offset(-r.Left, -r.Top);
    FCadres.push_back(e);
  }
  // Nothing found: the container itself is framed, and the text announces 0.
  if (FCadres.empty()) FCadres.push_back(Rect(0, 0, r.Width(), r.Height()));
  FCouleur = KCouleurSurimpression;
  FTextes.push_back({{0, 0}, Format("%0:d %1:s trouvé(s)", {int(AIdentiques.size()), NomClasseControle(ACourant)}), 10});
  Montrer(r);
}

// The size must be chosen exactly as in PeindreContenu (8 points means bold, other sizes plain),
// otherwise the text would not fit the rectangle cut out for it. The canvas font is left changed.
TRect TWCtrlFrameRect::RectTexte(const TTexteSurimpression& ATexte) {
  TCanvas& c = Canvas();
  c.Font.SetSize(ATexte.Taille);
  c.Font.Style = ATexte.Taille == 8 ? fsBold : 0;
  const TSize t = c.TextExtent(ATexte.Texte);
  return RectTaille(ATexte.Position.X, ATexte.Position.Y, t.cx, t.cy);
}

// The window's shape as a list of rectangles, for a display without blending: only the lines,
// texts and arrows remain and the controls show through between them. Dotted frames are skipped
// because a solid one lies at the same place.
std::vector<TRect> TWCtrlFrameRect::Contour() {
  std::vector<TRect> forme;
  auto bord = [&forme](const TRect& R) {
    // Thinner on small rectangles so that opposite sides do not overlap: a height of 4 gives 2,
    // and a height of 1 still gives 1. The left and right strips run between the top and bottom
    // ones; what comes out empty is erased at the end.
    const int e = std::min({KEpaisseurContour, std::max(1, R.Width() / 2), std::max(1, R.Height() / 2)});
    forme.push_back(Rect(R.Left, R.Top, R.Right, R.Top + e));
    forme.push_back(Rect(R.Left, R.Bottom - e, R.Right, R.Bottom));
    forme.push_back(Rect(R.Left, R.Top + e, R.Left + e, R.Bottom - e));
    forme.push_back(Rect(R.Right - e, R.Top + e, R.Right, R.Bottom - e));
  };
  for (const TRect& r : FCadres) bord(r);
  for (const TCadreCouleur& c : FCadresCouleur)
    if (!c.Pointille) bord(c.Rect);
  for (const TTexteSurimpression& t : FTextes) forme.push_back(RectTexte(t));
  for (const TFlecheSurimpression& f : FFleches) forme.push_back(RectTaille(f.Position.X, f.Position.Y, FTailleFleche + 2, FTailleFleche + 2));
  std::erase_if(forme, [](const TRect& R) { return R.IsEmpty(); });
  return forme;
}

// Last step of both framing methods, to be called once the lists are filled, since the shape is
// computed from them. The size is kept at 1 pixel or more.
void TWCtrlFrameRect::Montrer(const TRect& AEcran) {
  SetBounds(AEcran.Left, AEcran.Top, std::max(1, AEcran.Width()), std::max(1, AEcran.Height()));
  TSystemeFenetres* s = TSystemeFenetres::Courant();
  Fenetre().SetForme(s && !s->Composite() ? Contour() : std::vector<TRect>{});
  Show();
  // The marks can change while the position and size stay the same, so a repaint is asked for
  // explicitly.
  Invalidate();
}

// Paints from the back to the front: fill, black and white frames, coloured frames, arrows, then
// texts, which therefore stay readable over everything else.
void TWCtrlFrameRect::PeindreContenu(TCanvas& C) {
  // Blended by the compositor where there is one (half-transparent); without one only the
  // outlines are left of the window (its shape).
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = FCouleur;
  C.FillRect(ClientRect());
  for (const TRect& rc : FCadres) {
    C.Brush.Color = clBlack;
    C.FrameRect(rc);
    TRect dedans = rc;
    dedans.Inflate(-1, -1);
    C.Brush.Color = clWhite;
    C.FrameRect(dedans);
  }
  for (const TCadreCouleur& c : FCadresCouleur) {
    if (c.Pointille) {
      C.Pen.Color = c.Couleur;
      // FrameRect draws with the brush, Rectangle with the pen: the brush is cleared so that the
      // inside is not filled, then both styles are put back for the next solid frame.
      C.Pen.Style = TPenStyle::psDot;
      C.Brush.Style = TBrushStyle::bsClear;
      C.Rectangle(c.Rect);
      C.Pen.Style = TPenStyle::psSolid;
      C.Brush.Style = TBrushStyle::bsSolid;
    } else {
      C.Brush.Color = c.Couleur;
      C.FrameRect(c.Rect);
    }
  }
  for (const TFlecheSurimpression& f : FFleches)
    (void)DessinerFleche(C, f.Position.X, f.Position.Y, FTailleFleche, f.Direction, CouleurRouge(Sombre()), CouleurRouge(Sombre()));
  for (const TTexteSurimpression& t : FTextes) {
    C.Font.SetSize(t.Taille);
    C.Font.Style = t.Taille == 8 ? fsBold : 0;
    C.Font.Color = clWhite;
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = KFondTexte;
    C.TextOut(t.Position.X, t.Position.Y, t.Texte);
  }
}

// ---- The debug view ----

void TFicheEspionStructureF11::CreerVueDebug() {
  // Builds the debug side once: a bar of check boxes on top, the HTML viewer in the remaining
  // space. The boxes take their state from FParametres, which must be loaded before.
  auto* filtres = new TPanneauRedimensionne(this);
  PanelFiltres = filtres;
  filtres->Name = "PanelFiltres";
  filtres->SetParent(this);
  filtres->SetAlign(TAlign::alClient);
  PanelTitreInfosDebug = new TVrFlowPanel(this);
  PanelTitreInfosDebug->Name = "PanelTitreInfosDebug";
  PanelTitreInfosDebug->SetParent(filtres);
  PanelTitreInfosDebug->SetAlign(TAlign::alTop);
  PanelTitreInfosDebug->SetHeight(KHauteurBarreDebug);
  PanelTitreInfosDebug->ParentBackground = false;
  PanelTitreInfosDebug->SetColor(CouleurGrilleSeparateur());
  PanelTitreInfosDebug->Ecart = 6;
  auto caseDebug = [this](const char* ANom, const char* ACaption, bool ACochee) {
    auto* c = new TVrCheckBox(this);
    c->Name = ANom;
    c->SetParent(PanelTitreInfosDebug);
    c->SetCaption(ACaption);
    c->SetHeight(KHauteurBarreDebug);
    // The state is set before OnClick is attached and without an event: CBInfosDebugClick reads
    // all eight boxes, and the later ones do not exist yet at this point.
    c->SetCocheSansEvenement(ACochee);
    c->OnClick = [this, c](TControl*) { CBInfosDebugClick(c); };
    return c;
  };
  CBPictures = caseDebug("CBPictures", "Images", FParametres.Images);
  CBEfficiency = caseDebug("CBEfficiency", "Efficience", FParametres.Efficience);
  static constexpr const char* KNomsCases[6] = {"CBErreur", "CBRecommandation", "CBInfoColonnes", "CBMenu", "CBInfos", "CBSurAccederHint"};
  for (int i = 0; i < 6; ++i) CBCategories[i] = caseDebug(KNomsCases[i], KCaptionsCategories[i], FParametres.Categories[i]);
  HTMLViewer = new TVrHTMLViewer(this);
  HTMLViewer->Name = "HTMLViewer";
  HTMLViewer->SetParent(filtres);
  HTMLViewer->SetAlign(TAlign::alClient);
  HTMLViewer->OnAfterDraw = [this](TVrCustomHTMLViewer* AViewer) { HTMLViewerAfterDraw(AViewer); };
  filtres->PostResize = [this] { PanelFiltresPostResize(); };
  // The height is worked out once here, as the handler has only just been attached.
  PanelFiltresPostResize();
}


// Gives the bar one row, or two when the visible boxes do not fit the panel's width. Three boxes
// of 100 with a gap of 6 need 312, as the first has no gap before it. Two rows is the maximum,
// however narrow the panel.
void TFicheEspionStructureF11::PanelFiltresPostResize() {
  if (!PanelTitreInfosDebug) return;
  int largeur = 0;
  for (int i = 0; i < PanelTitreInfosDebug->ControlCount(); ++i) {
    const TControl* c = PanelTitreInfosDebug->Controls(i);
    if (c->Visible()) largeur += c->Width() + (largeur ? PanelTitreInfosDebug->Ecart : 0);
  }
  const int hauteur = largeur <= PanelFiltres->ClientRect().Right - PanelFiltres->ClientRect().Left ? KHauteurBarreDebug : 2 * KHauteurBarreDebug;
  // Set only when it differs, to avoid a needless new layout from inside a resize handler.
  if (PanelTitreInfosDebug->Height() != hauteur) PanelTitreInfosDebug->SetHeight(hauteur);
}

// Writes a red hint in the place of images whose picture is absent or empty. It runs after the
// viewer has drawn, and its clipping keeps the text inside the document area.
void TFicheEspionStructureF11::HTMLViewerAfterDraw(TVrCustomHTMLViewer* AViewer) {
  TCanvas& c = AViewer->Canvas();
  c.IntersectClipRect(AViewer->ZoneDocument());
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = CouleurRouge(ThemeSombreActif());
  THtmlDocument& doc = AViewer->Document();
  for (THtmlContent* n : doc.FlatChildNodes()) {
    if (!doc.TestInLineType(n, EnsembleInLines({hiImg}))) continue;
    const auto* image = static_cast<const THtmlInLine*>(n);
    if (image->Picture() && !image->Picture()->Empty()) continue;
    for (const TRect& r : image->Rects()) {
      TRect dans = AViewer->VersClient(r);
      // Saved for each rectangle: clipping only ever narrows, so without going back to the former
      // region a second image would be clipped to the first one's area.
      const TSauvegardeCanvas garde(c);
      c.IntersectClipRect(dans);
      c.DrawText("Agrandir pour voir l'image", dans, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
  }
}

void TFicheEspionStructureF11::CBInfosDebugClick(TVrCheckBox* ABox) {
  // Alt+click keeps the clicked box alone, and ticks it even if the click had just cleared it.
  // Images and Efficience are on the same bar and are cleared too. No event is raised, so this
  // handler is not entered again for the other boxes.
  if (ModificateursEnfonces() & ssAlt) {
    for (int i = 0; i < PanelTitreInfosDebug->ControlCount(); ++i)
      if (auto* c = dynamic_cast<TVrCheckBox*>(PanelTitreInfosDebug->Controls(i))) c->SetCocheSansEvenement(c == ABox);
  }
  for (int i = 0; i < 6; ++i) FParametres.Categories[i] = CBCategories[i]->Checked();
  FParametres.Efficience = CBEfficiency->Checked();
  FParametres.Images = CBPictures->Checked();
  if (TControl* c = ControleSelectionne()) RafraichirVueDebug(c);
}

// Builds the whole report as one string in a fixed order: efficiency, images, categories, menu. It
// reads the settings from FParametres, not from the boxes, so these must be copied there first.
// AControle must not be null.
void TFicheEspionStructureF11::RafraichirVueDebug(TControl* AControle) {
  std::string h;
  if (FParametres.Efficience) {
    // Per class: visible (the control and every parent up the chain Visible) and invisible ones.
    std::map<std::string, std::pair<int, int>> comptes;
    // Counts a control and then everything below it. A control that is Visible under a hidden
    // parent counts as invisible, because the parent's state is passed down. The map sorts the
    // rows by class name.
    std::function<void(TControl*, bool)> compter = [&](TControl* C, bool AVisible) {
      const bool v = AVisible && C->Visible();
      auto& e = comptes[NomClasseControle(C)];
      (v ? e.first : e.second)++;
      if (auto* w = dynamic_cast<TWinControl*>(C))
        for (int i = 0; i < w->ControlCount(); ++i) compter(w->Controls(i), v);
    };
    // The selected control's own parents count: below a hidden one, nothing is visible.
    bool chaineVisible = true;
    for (const TControl* p = AControle; p; p = p->Parent()) chaineVisible = chaineVisible && p->Visible();
    // The count starts at the children: the selected control is not part of its own figures.
    if (auto* w = dynamic_cast<TWinControl*>(AControle))
      for (int i = 0; i < w->ControlCount(); ++i) compter(w->Controls(i), chaineVisible);
    auto efficacite = [](int v, int i) -> std::string {
      // Avoids a division by zero. Only the total row can get here, when there are no children,
      // since a class in the map has at least one control.
      if (v + i == 0) return ".";
      // Rounded before the thresholds are applied: 1 visible out of 4 gives 25%, in red; 1 out of
      // 3 gives 33%, in orange; 59 out of 200 is 29.5%, rounded to 30% and so orange.
      const int p = int(double(v) * 100 / (v + i) + 0.5);
      const std::string t = std::to_string(p) + "%";
      if (p < 30) return "<span style=\"font-weight: bold; background-color: red; color: white;\">" + t + "</span>";
      if (p < 50) return "<span style=\"font-weight: bold; background-color: orange; color: white;\">" + t + "</span>";
      return t;
    };
    std::string lignes;
    int tv = 0, ti = 0;
    for (const auto& [classe, e] : comptes) {
      lignes += "<tr><td style=\"text-align: left;\">" + classe + "</td><td>" + (e.first ? std::to_string(e.first) : "") +
                "</td><td>" + (e.second ? std::to_string(e.second) : "") + "</td><td>" + efficacite(e.first, e.second) +
                "</td></tr>";
      tv += e.first;
      ti += e.second;
    }
    h += Section("Efficience", "<table border=\"1\" style=\"text-align: center;\"><tr><th>CLASS</th><th>VISIBLE</th><th>INVISIBLE</th><th>EFFICACITE</th></tr>" +
         lignes + "<tr><th>" + std::to_string(comptes.size()) + "</th><th>" + std::to_string(tv) + "</th><th>" +
         std::to_string(ti) + "</th><th>" + efficacite(tv, ti) + "</th></tr></table>");
  }
  if (FParametres.Images) {
    std::string images;
    if (auto* w = dynamic_cast<TWinControl*>(AControle)) GenererHtmlImages(images, w, true);
    h += Section("Images", images);
  }
  // The sections of the categories ticked, then the control's menu unless it gave one itself.
  bool menuDonne = false;
  if (auto* info = dynamic_cast<IInfoDebug*>(AControle)) {
    TypeDebugGeneriques genres = 0;
    // One bit per ticked category: Erreur (0) and Menu (3) ticked give 1 + 8 = 9.
    for (int i = 0; i < 6; ++i)
      if (FParametres.Categories[i]) genres |= TypeDebugGeneriques(1u << i);
    const TypeDicoDebug dico = info->InfosDebug(genres);
    for (const auto& [genre, texte] : dico.Infos()) {
      if (genre == dgInfosMenu) menuDonne = true;
      // The filter is applied again to the answer, so a category the control gives without being
      // asked is not shown; the bound protects the two arrays of six.
      if (genre < 6 && FParametres.Categories[genre]) h += Section(KCaptionsCategories[genre], TexteInfoDebugHtml(texte));
    }
  }
  if (!menuDonne && FParametres.Categories[dgInfosMenu])
    if (auto* menu = dynamic_cast<TVrPopupMenu*>(AControle->PopupMenu))
      h += Section(KCaptionsCategories[dgInfosMenu], menu->EnTableHTML());
  FDerniereVue = h;
  (void)HTMLViewer->SetHTML(h);
  // The commands the control publishes, in the tree's menu.
  CmdDebug->Clear();
  if (auto* commandes = dynamic_cast<ICommandesDebug*>(AControle)) {
    const TDbgCommandList liste = commandes->CommandesDebug();
    for (size_t i = 0; i < liste.size(); ++i) {
      auto* item = new TDrawMenuItem(PopupMenu);
      item->SetCaption(liste[i].Caption);
      item->Tag = intptr_t(i);
      // The command may refresh the view, which rebuilds this menu: nothing of the item is used
      // once it runs.
      item->OnClick = [this, i](TComponent*) { ExecuterCommande(i); };
      CmdDebug->Add(item);
    }
  }
}

// Runs the command at this position for the control selected now. The list is asked for again, so
// it may differ from the one the menu was built from; an index beyond its end does nothing.
void TFicheEspionStructureF11::ExecuterCommande(size_t AIndex) {
  auto* commandes = dynamic_cast<ICommandesDebug*>(ControleSelectionne());
  if (!commandes) return;
  const TDbgCommandList liste = commandes->CommandesDebug();
  if (AIndex >= liste.size()) return;
  // A command with an action runs it; one with only a class name opens that class's source
  // instead. The action is copied first, and nothing is read after it returns.
  if (const std::function<void()> executer = liste[AIndex].Executer) {
    executer();
  } else if (!liste[AIndex].ClassName.empty()) {
    // The class's constructor looked for in the unit of EdUnit, then in its uses.
    std::string erreur;
    if (!FSources->OuvrirSourceClasse(EdUnit->Text(), liste[AIndex].ClassName, erreur) && !erreur.empty())
      AfficherErreur(erreur, Caption());
  }
}

// Finds the controls of the same class as AControle under a common container and passes them to
// the overlay. Node number 0 stands for "none": in a mode other than 3 or 4 the start stays 0 and
// the overlay is hidden.
void TFicheEspionStructureF11::EncadrerIdentiques(TControl* AControle) {
  // The container: from the selected control's node (mode 3) or the tree's root (mode 4) up to the
  // first form, frame or scroll box.
  uint32_t depart = FParametres.ModeSurimpression == 3 ? TVControls->ChercherNoeudParData(AControle) : 0;
  if (FParametres.ModeSurimpression == 4) {
    const std::vector<uint32_t> racines = TVControls->GetNumerosFils(0);
    depart = racines.empty() ? 0 : racines.front();
  }
  // The tree's nodes carry the control pointers as their data; this gives the control back from a
  // node number.
  auto controle = [this](uint32_t N) { return static_cast<TControl*>(DataNoeud(TVControls->GetNoeud(N))); };
  while (depart && !EstConteneurDefilant(controle(depart))) depart = TVControls->GetNumeroPere(depart);
  if (!depart) {
    Surimpression->Hide();
    return;
  }
  const std::string classe = NomClasseControle(AControle);
  std::vector<TControl*> identiques;
  // Walks down the whole branch, parents before children. A node without a control is not counted,
  // but its children are still visited. The container itself is not examined, so it is not in the
  // count even when it has the same class.
  std::function<void(uint32_t)> parcourir = [&](uint32_t N) {
    for (uint32_t f : TVControls->GetNumerosFils(N)) {
      TControl* c = controle(f);
      if (c && NomClasseControle(c) == classe) identiques.push_back(c);
      parcourir(f);
    }
  };
  parcourir(depart);
  // The cast relies on the climb above, which stopped on a form, a frame or a scroll box, all
  // windowed controls.
  Surimpression->EncadrerIdentiques(AControle, static_cast<TWinControl*>(controle(depart)), identiques);
}

/*
 * Shows the document of an HTML viewer as a tree, one node per box, and compares where each box
 * was computed with where it was drawn. RemplirArbre must be called to fill the tree, which the
 * constructor leaves empty; each node then carries a plain pointer to its box, so the tree has to
 * be refilled when the document's boxes change. Selecting a node fills the memo and shows the box
 * in the viewer, while SelectionnerNoeud selects from code with that reaction held back by
 * FSelectionInterne. VerifierDisposition goes over the same nodes and marks those whose rectangles
 * disagree.
 */
#include "diagnostics/VrHTMLTVDebugger.h"

#include <algorithm>

#include "forms/VrHTMLViewer.h"
#include "html/VrHTMLUtils.h"
#include "list/AscenseursListe.h"
#include "platform/rtl/Format.h"

namespace {

constexpr int KHauteurMemo = 89;
// Where a box brought into view stands under the viewer's top edge.
constexpr int KMargeHautViewer = 20;
// The mark of a box drawn elsewhere than computed.
constexpr TColor KCouleurAnomalie = clRed;

bool EstCelluleTableau(const THtmlContent& AHC) {
  if (!AHC.EstBlock()) return false;
  // The cast holds only because EstBlock was tested first.
  const TypeHtmlBlock t = static_cast<const THtmlBlock&>(AHC).BlockType();
  return t == hbTd || t == hbTh;
}

}  // namespace

TVrHtmlDebugger::TVrHtmlDebugger(TComponent* AOwner, TVrCustomHTMLViewer* AViewer)
    : TVrSkinForm(AOwner), TObjetInterfacable(false), FViewer(AViewer) {
  Name = "VrHtmlDebugger";
  SetCaption(LoadResString(VrHTMLTVDebugger_RS_Titre));
  Position = TPosition::poDesigned;
  KeyPreview = true;
  SetRedimensionnable(true);
  SetMaximiser(false);
  SetBounds(0, 0, 624, 441);
  Memo = new TMemo(this);
  Memo->SetParent(this);
  Memo->SetAlign(TAlign::alBottom);
  Memo->SetHeight(KHauteurMemo);
  Memo->Font().Name = "Courier New";
  Memo->Font().Height = -11;
  Memo->ReadOnly = true;
  TVDebug = new TVrTreeviewListe(this);
  TVDebug->SetParent(this);
  TVDebug->SetAlign(TAlign::alClient);
  TVDebug->SetActiverEdition(false);
  TVDebug->SetActiverDragDrop(false);
  TVDebug->SetAvecBouton(bDeploiement, true);
  TVDebug->SetAvecBouton(bRecherche, true);
  TVDebug->SetAvecBouton(bExport, false);
  // The layout check.
  TVDebug->ListeCaracteres.push_back(TypeInfoChar::CreateBasic(0xF071, KCouleurAnomalie, efsNormal, rNormal));
  BoutonVerifier = TVDebug->AjouterBoutonAscenseur(true, -1);
  BoutonVerifier->SetGlyphe(KGlypheVerificationHtml, clNone);
  BoutonVerifier->OnClick = [this](TControl*) { (void)VerifierDisposition(); };
  TVDebug->OnNodeChange = [this](uint32_t ANumero, const TypeTreeNode& ANode) { TVDebugNodeChange(ANumero, ANode); };
  // Refuses every tick: the tree only displays the document.
  TVDebug->OnNodeChecking = [](uint32_t, const TypeTreeNode&, bool& AAccept) { AAccept = false; };
  TVDebug->OnNodeAccederHint = [](uint32_t, const TypeTreeNode& ANode, std::string& AHint) {
    if (const auto* hc = static_cast<const THtmlContent*>(DataNoeud(ANode))) AHint = TexteHint(*hc);
  };
}

std::string TVrHtmlDebugger::TexteNoeud(const THtmlContent& AHC) {
  std::string t = Format(KFormatTypeNoeudHtml, {EncoderTexteHtml(AHC.TypeToString())});
  std::string style;
  // Builds the style of a sample letter "F", drawn in the box's own font and colour. A box in
  // Arial without a colour gives "font-family: Arial;". The name is encoded because it comes from
  // the document.
  if (!AHC.FontName().empty()) style += "font-family: " + EncoderTexteHtml(AHC.FontName()) + ";";
  // The box's own colour; without one the tree's text colour.
  if (AHC.FColors[fcsFont] != clNone) style += " color: " + CouleurVersHtml(AHC.FColors[fcsFont]) + ";";
  t += style.empty() ? std::string("&nbsp;F&nbsp;") : "<span style=\"" + style + "\">&nbsp;F&nbsp;</span>";
  // The debug line holds the document's own text: shown as text, never read as markup.
  return t + EncoderTexteHtml(AHC.DebugLine(false));
}

std::string TVrHtmlDebugger::TexteMemo(const THtmlContent& AHC) {
  std::string t = AHC.DebugLine(false) + "\r\n" + AHC.InfosToString();
  const auto& calc = AHC.CalcRects();
  const auto& dessin = AHC.Rects();
  // The two lists may differ in length; only the rectangles present in both are compared.
  for (size_t i = 0; i < std::min(calc.size(), dessin.size()); ++i) {
    const TRect& c = calc[i];
    const TRect& d = dessin[i];
    if (c == d) continue;
    t += "\r\n" + Format(KFormatRectsDifferents, {c.Left, c.Top, c.Right, c.Bottom, c.Width(), c.Height(), d.Left, d.Top,
                                                  d.Right, d.Bottom, d.Width(), d.Height()});
  }
  return t;
}

std::string TVrHtmlDebugger::TexteHint(const THtmlContent& AHC) {
  const std::string titre = AHC.Title();
  if (titre.empty()) return {};
  return Format("<div>Title: %s<div>", {EncoderTexteHtml(titre)});
}

// A table cell may be moved or widened between computing and drawing, but must keep its height;
// any other box must match exactly. Computed (0,0,50,20) and drawn (0,10,50,30), a cell passes and
// another box fails; drawn (0,0,50,30), both fail, as the height goes from 20 to 30. A box with no
// pair of rectangles to compare passes.
bool TVrHtmlDebugger::DispositionConforme(const THtmlContent& AHC) {
  const auto& calc = AHC.CalcRects();
  const auto& dessin = AHC.Rects();
  const bool cellule = EstCelluleTableau(AHC);
  for (size_t i = 0; i < std::min(calc.size(), dessin.size()); ++i) {
    const TRect& c = calc[i];
    const TRect& d = dessin[i];
    if (c == d) continue;
    if (c.Width() == d.Width() && c.Height() == d.Height()) {
      if (!cellule) return false;
    } else if (!cellule || c.Height() != d.Height())
      return false;
  }
  return true;
}

// Depth first: a box's node is added before its children, which need its number as their parent.
void TVrHtmlDebugger::AjouterFils(uint32_t ANoeud, const THtmlContent& AHC) {
  for (const auto& fils : AHC.ChildNodes()) {
    const uint32_t n = TVDebug->AjouterNoeud(ANoeud, [&] {
      TypeTreeNode t;
      t.DefaultHtmlTreeNode(TexteNoeud(*fils), fils.get());
      return t;
    }());
    AjouterFils(n, *fils);
  }
}

void TVrHtmlDebugger::RemplirArbre() {
  const bool maj = TVDebug->BeginUpdate();
  // The old nodes hold pointers to boxes, so they go before the document is read again.
  TVDebug->Vider();
  THtmlDocument& doc = FViewer->Document();
  TypeTreeNode racine;
  racine.DefaultHtmlTreeNode(TexteNoeud(doc), &doc);
  AjouterFils(TVDebug->AjouterNoeud(0, racine), doc);
  if (maj) TVDebug->EndUpdate();
  if (const uint32_t premier = TVDebug->PremierNoeud()) TVDebug->AfficherNoeud(premier);
}

// A box without a node is ignored. While the flag is up TVDebugNodeChange returns at once, so the
// viewer does not scroll and the memo keeps its text.
void TVrHtmlDebugger::SelectionnerNoeud(THtmlContent* AHC) {
  const uint32_t n = NoeudDe(AHC);
  if (!n) return;
  FSelectionInterne = true;
  TVDebug->SelectionnerNoeud(n);
  FSelectionInterne = false;
}

void TVrHtmlDebugger::TVDebugNodeChange(uint32_t, const TypeTreeNode& ANode) {
  if (FSelectionInterne) return;
  auto* hc = static_cast<THtmlContent*>(DataNoeud(ANode));
  if (!hc) return;
  Memo->SetText(TexteMemo(*hc));
  MontrerDansViewer(hc);
}

void TVrHtmlDebugger::MontrerDansViewer(THtmlContent* AHC) {
  if (!AHC->Rects().empty()) {
    const int haut = AHC->Rects().front().Top;
    const int position = FViewer->Position();
    // Scrolls only when the top of the first rectangle is out of view. At position 100 with a
    // height of 400, a top of 499 stays put, 500 moves to 480, and 10 moves to 0 since the
    // position never goes negative.
    if (haut < position || haut >= position + FViewer->ZoneDocument().Height())
      FViewer->SetPosition(std::max(0, haut - KMargeHautViewer));
  }
  // The page is redrawn first and the debug boxes go on top; the other way round the page would
  // cover them.
  FViewer->Dessiner();
  FViewer->DessinerBoitesDebug(AHC);
}

int TVrHtmlDebugger::VerifierDisposition() {
  int marques = 0;
  std::vector<uint32_t> aMontrer;
  const bool maj = TVDebug->BeginUpdate();
  for (const uint32_t n : TVDebug->NumerosNoeuds()) {
    TypeTreeNode noeud = TVDebug->GetNoeud(n);
    const auto* hc = static_cast<const THtmlContent*>(DataNoeud(noeud));
    const bool anomalie = hc && !DispositionConforme(*hc);
    // Sound nodes are written back too, which clears the marks of an earlier check.
    noeud.FontColor = anomalie ? KCouleurAnomalie : 0;
    // Image 0 is the mark the constructor adds to ListeCaracteres, which must stay first there.
    noeud.LeftImageIndex = anomalie ? std::vector<int32_t>{0} : std::vector<int32_t>{};
    TVDebug->ModifierNoeud(n, noeud);
    if (anomalie) {
      ++marques;
      aMontrer.push_back(n);
    }
  }
  // Marked nodes may lie in closed branches: a second pass brings them into sight, still inside
  // the update.
  for (const uint32_t n : aMontrer) TVDebug->Modele().RendreVisible(n);
  if (maj) TVDebug->EndUpdate();
  return marques;
}

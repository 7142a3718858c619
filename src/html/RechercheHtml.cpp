// Hit testing, node text, word search and the layout dump.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <unicode/uchar.h>

#include "core/Chaine.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/TableHtml.h"
#include "html/VrDrawHTML.h"
#include "platform/rtl/Utf16.h"

namespace {

// An empty list gives false, so a node without rectangles is simply missed.
bool Contient(const std::vector<TRect>& ARects, int AX, int AY) {
  return std::any_of(ARects.begin(), ARects.end(), [&](const TRect& r) { return r.Contains({AX, AY}); });
}

// The text normalised for the search, with the byte offset in the source of each normalised byte.
struct TTexteNormalise {
  std::string Texte;
  // Holds one entry more than Texte has bytes: the last is the size of the source, so the end of a
  // match that reaches the end of the text can be looked up like any other offset.
  std::vector<size_t> Origine;
};

// Works one code point at a time, so that each byte written can be traced to the source character
// it came from. With case ignored and diacritics kept, the UTF-8 text "éa" gives "ÉA" and Origine
// {0, 0, 2, 3}: both bytes of É point to offset 0, A points to 2, and 3 is the source size.
TTexteNormalise Normaliser(const std::string& ATexte, TypeSearchSensitives ASensibles) {
  TTexteNormalise r;
  size_t p = 0;
  while (p < ATexte.size()) {
    const size_t debut = p;
    const char32_t cp = LireCodePoint(ATexte, p);
    if (cp < 0x80) {
      // ASCII has no diacritics: only the case may change.
      const char c = static_cast<char>(cp);
      // ASensibles is a bit set indexed by the enumerator. A bit that is off means the difference
      // is folded away, here by going to upper case.
      r.Texte += (ASensibles & (1u << ssCaseSensitive)) ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      r.Origine.push_back(debut);
      continue;
    }
    std::string morceau;
    AjouterCodePoint(morceau, cp);
    if (!(ASensibles & (1u << ssDiacriticsSensitive))) morceau = SupprimerDiacritiques(morceau);
    // u_toupper maps one code point to one code point, so ß stays ß instead of becoming SS. The
    // case is folded after the diacritics, on whatever their removal left.
    if (!(ASensibles & (1u << ssCaseSensitive))) {
      std::string haut;
      size_t q = 0;
      while (q < morceau.size()) AjouterCodePoint(haut, static_cast<char32_t>(u_toupper(static_cast<UChar32>(LireCodePoint(morceau, q)))));
      morceau = haut;
    }
    // Each byte of the folded character gets the offset of its source character, which keeps
    // Origine in step with Texte even when the two have different lengths.
    for (size_t i = 0; i < morceau.size(); ++i) r.Origine.push_back(debut);
    r.Texte += morceau;
  }
  r.Origine.push_back(ATexte.size());
  return r;
}

// Takes ownership of the node but leaves its FParent alone, so the caller has to set it. A
// position at or past the end appends.
void Inserer(THtmlContent* AParent, size_t APosition, std::unique_ptr<THtmlContent> ANoeud) {
  auto& l = AParent->FChildNodes;
  if (APosition >= l.size()) l.push_back(std::move(ANoeud));
  else l.insert(l.begin() + static_cast<long>(APosition), std::move(ANoeud));
}

// Gives the size of the list when the node is not among the children, so the result is an index
// only for a real child.
size_t IndexDans(THtmlContent* AParent, const THtmlContent* ANoeud) {
  auto& l = AParent->FChildNodes;
  return static_cast<size_t>(std::find_if(l.begin(), l.end(), [&](const auto& p) { return p.get() == ANoeud; }) - l.begin());
}

}  // namespace

// Runs passes in a fixed priority: inputs and selects, text areas, other inline nodes, blocks,
// then the document itself; the first hit ends the search. Each pass walks the flat list
// backwards, so of two nodes holding the point the later one in the list wins. AHtmlContent is
// null whenever the result is false.
bool THtmlDocument::HitTest(int AX, int AY, THtmlContent*& AHtmlContent) {
  AHtmlContent = nullptr;
  if (!DocumentReady()) return false;
  auto balayer = [&](auto&& test) {
    for (auto it = FFlatChildNodes.rbegin(); it != FFlatChildNodes.rend(); ++it)
      if (test(*it)) {
        AHtmlContent = *it;
        return true;
      }
    return false;
  };
  if (balayer([&](THtmlContent* n) { return TestInLineType(n, EnsembleInLines({hiInput, hiSelect})) && Contient(n->FRects, AX, AY); }))
    return true;
  if (balayer([&](THtmlContent* n) {
        return TestInLineType(n, EnsembleInLines({hiTextArea})) && !n->FRects.empty() && n->FRects[0].Contains({AX, AY});
      }))
    return true;
  // Inline nodes come before blocks, otherwise a click on text could report the paragraph or cell
  // around it.
  if (balayer([&](THtmlContent* n) { return !n->EstBlock() && Contient(n->FRects, AX, AY); })) return true;
  // The first rectangle of a block stands for the whole of it: a table cell, for instance, stores
  // its padded inside as a second rectangle.
  if (balayer([&](THtmlContent* n) { return n->EstBlock() && !n->FRects.empty() && n->FRects[0].Contains({AX, AY}); })) return true;
  if (!FRects.empty() && FRects[0].Contains({AX, AY})) {
    AHtmlContent = this;
    return true;
  }
  return false;
}

// Looks at each rectangle of a block, where HitTest looks at the first. The cast relies on
// TestBlockType accepting blocks alone.
bool THtmlDocument::HitTestBlock(int AX, int AY, TypeHtmlsBlock ABlockTypes, THtmlBlock*& AHtmlBlock) {
  AHtmlBlock = nullptr;
  for (auto it = FFlatChildNodes.rbegin(); it != FFlatChildNodes.rend(); ++it)
    if (TestBlockType(*it, ABlockTypes) && Contient((*it)->FRects, AX, AY)) {
      AHtmlBlock = static_cast<THtmlBlock*>(*it);
      return true;
    }
  return false;
}

// Uses the single ZoneRect of the node instead of its list of rectangles, so the answer can differ
// from that of HitTest for text spread over several lines.
bool THtmlDocument::HitTestInline(int AX, int AY, TypeHtmlsInLine AInlineTypes, THtmlInLine*& AHtmlInLine) {
  AHtmlInLine = nullptr;
  for (auto it = FFlatChildNodes.rbegin(); it != FFlatChildNodes.rend(); ++it)
    if (TestInLineType(*it, AInlineTypes) && (*it)->ZoneRect().Contains({AX, AY})) {
      AHtmlInLine = static_cast<THtmlInLine*>(*it);
      return true;
    }
  return false;
}

// Both lists are emptied first and then filled in the order of the flat list. A node without
// rectangles is judged by its ZoneRect.
void THtmlDocument::GetContentsAt(TPoint APt, std::vector<THtmlBlock*>& ABlocks, std::vector<THtmlInLine*>& AInlines) {
  ABlocks.clear();
  AInlines.clear();
  for (THtmlContent* n : FFlatChildNodes) {
    const bool dedans = n->FRects.empty() ? n->ZoneRect().Contains(APt) : Contient(n->FRects, APt.X, APt.Y);
    if (!dedans) continue;
    if (n->EstBlock()) ABlocks.push_back(static_cast<THtmlBlock*>(n));
    else AInlines.push_back(static_cast<THtmlInLine*>(n));
  }
}

// The climb starts at the node itself, so a link returns itself. It stops at the first block, so a
// link placed around a block is not found from inside that block. Null gives null.
THtmlContent* THtmlDocument::GetAHrefParent(THtmlContent* AHC) const {
  for (THtmlContent* n = AHC; n && !n->EstBlock(); n = n->FParent)
    if (static_cast<THtmlInLine*>(n)->FInLineType == hiA) return n;
  return nullptr;
}

// Walks the subtree with its own stack instead of recursion, so deep nesting does not use up the
// call stack. The pieces are joined without a separator.
std::string THtmlDocument::GetNodeText(const THtmlContent* AHC) const {
  if (!AHC) return {};
  std::string t;
  std::vector<const THtmlContent*> pile{AHC};
  while (!pile.empty()) {
    const THtmlContent* n = pile.back();
    pile.pop_back();
    if (TestInLineType(n, EnsembleInLines({hiText}))) t += static_cast<const THtmlInLine*>(n)->FClearText;
    // Children are pushed last to first, so the first child is popped next and the text comes out
    // in reading order.
    for (auto it = n->FChildNodes.rbegin(); it != n->FChildNodes.rend(); ++it) pile.push_back(it->get());
  }
  return t;
}

// Changes the tree: a text node with matches is split, and each match moves into a new coloured
// span. The result lists the text nodes inside these spans. For "un" with case ignored, "Un mot,
// un" matches bytes 0 to 2 and 8 to 10, and becomes a highlight "Un", the text " mot, ", a
// highlight "un" and an empty text.
std::vector<THtmlContent*> THtmlDocument::SearchWords(const std::vector<std::string>& AWords, TypeSearchSensitives ASensitives) {
  std::vector<THtmlContent*> resultat;
  if (!PrepareDocument()) return resultat;
  for (const std::string& mot : AWords) {
    const std::string motNormalise = Normaliser(mot, ASensitives).Texte;
    // An empty word would be found at every position with a step of zero, and the search loop
    // below would not end.
    if (motNormalise.empty()) continue;
    // A copy, because the loop adds nodes to FFlatChildNodes, which would invalidate its
    // iterators. The copy is taken anew for each word, so a later word can also match inside the
    // pieces made for an earlier one.
    const std::vector<THtmlContent*> noeuds = FFlatChildNodes;
    for (auto it = noeuds.rbegin(); it != noeuds.rend(); ++it) {
      if (!TestInLineType(*it, EnsembleInLines({hiText}))) continue;
      auto* texte = static_cast<THtmlInLine*>(*it);
      if (texte->FClearText.empty()) continue;
      // Copied because texteNoeud overwrites FClearText while later pieces are still being cut
      // from the full text.
      const std::string source = texte->FClearText;
      const TTexteNormalise n = Normaliser(source, ASensitives);
      // The matches, as byte ranges of the document's own text.
      std::vector<std::pair<size_t, size_t>> trouves;
      // The search resumes after the whole match, so matches do not overlap: "aa" in "aaaa" is
      // found at 0 and 2. This keeps the ranges sorted and disjoint, as the splitting below needs.
      for (size_t p = n.Texte.find(motNormalise); p != std::string::npos; p = n.Texte.find(motNormalise, p + motNormalise.size()))
        trouves.emplace_back(n.Origine[p], n.Origine[p + motNormalise.size()]);
      if (trouves.empty()) continue;
      // The node becomes: [text before] highlight [text between] highlight ... text after (kept even empty).
      THtmlContent* parent = texte->FParent;
      const size_t position = IndexDans(parent, texte);
      // The node is taken out of its slot before the slot is erased. It stays alive in original,
      // so texte and the pointer held by the flat list remain valid.
      std::unique_ptr<THtmlContent> original = std::move(parent->FChildNodes[position]);
      parent->FChildNodes.erase(parent->FChildNodes.begin() + static_cast<long>(position));
      std::vector<std::unique_ptr<THtmlContent>> suite;
      // The first call reuses the original node with a shorter text and empties original; later
      // calls create nodes. Since the closing piece is always requested, the original is put back
      // in the tree even when matches cover all its text.
      auto texteNoeud = [&](const std::string& ATexte) -> std::unique_ptr<THtmlContent> {
        if (original) {
          texte->FClearText = ATexte;
          return std::move(original);
        }
        auto t = std::make_unique<THtmlInLine>(hiText);
        t->FParent = parent;
        t->FDocument = this;
        t->FInternalUse = true;
        t->FState = closed;
        t->FClearText = ATexte;
        t->InitDrawFunc();
        FFlatChildNodes.push_back(t.get());
        return t;
      };
      std::vector<THtmlContent*> duNoeud;
      size_t debut = 0;
      for (const auto& [d, f] : trouves) {
        // Skipped when the match begins where the previous one ended, or at the start of the text,
        // so no empty node is made there.
        if (d > debut) suite.push_back(texteNoeud(source.substr(debut, d - debut)));
        auto span = std::make_unique<THtmlInLine>(hiSpan);
        span->FParent = parent;
        span->FDocument = this;
        span->FInternalUse = true;
        span->FState = closed;
        span->FColors[fcsBkg] = CouleurBordureFocus();
        span->FColors[fcsFont] = CouleurTexteSelection();
        span->InitDrawFunc();
        auto enfant = std::make_unique<THtmlInLine>(hiText);
        enfant->FParent = span.get();
        enfant->FDocument = this;
        enfant->FInternalUse = true;
        enfant->FState = closed;
        enfant->FClearText = source.substr(d, f - d);
        enfant->InitDrawFunc();
        // The raw pointers are taken before ownership moves into the span and the tree; moving a
        // unique_ptr does not change the address of the node.
        duNoeud.push_back(enfant.get());
        FFlatChildNodes.push_back(span.get());
        FFlatChildNodes.push_back(enfant.get());
        span->FChildNodes.push_back(std::move(enfant));
        suite.push_back(std::move(span));
        debut = f;
      }
      suite.push_back(texteNoeud(source.substr(debut)));
      // The pieces take the place the original had, in order, and the siblings after it shift to
      // the right.
      for (size_t k = 0; k < suite.size(); ++k) Inserer(parent, position + k, std::move(suite[k]));
      // Nodes are visited from the last: the matches of earlier nodes go before.
      resultat.insert(resultat.begin(), duNoeud.begin(), duNoeud.end());
    }
  }
  FWordsSelected = !resultat.empty();
  return resultat;
}

namespace {
void Rect(std::ostringstream& S, const TRect& R) { S << '(' << R.Left << ',' << R.Top << ',' << R.Right << ',' << R.Bottom << ')'; }

// Writes one line per node, indented by two spaces per level, then its children.
void Dump(std::ostringstream& S, const THtmlContent* N, int ANiveau) {
  S << std::string(size_t(ANiveau) * 2, ' ') << N->TypeToString();
  if (!N->EstBlock()) {
    const auto* hi = static_cast<const THtmlInLine*>(N);
    if (hi->FInLineType == hiText || hi->FInLineType == hiOption) S << " \"" << hi->FClearText << '"';
  }
  if (!N->FFullyVisible) S << " cut";
  // A node that is its own FDocument gets no colours or borders in the dump.
  if (N != N->FDocument) {
    if (N->FColors[fcsFont] != clNone) S << " color=" << CouleurVersHtml(N->FColors[fcsFont]);
    if (N->FColors[fcsBkg] != clNone) S << " background=" << CouleurVersHtml(N->FColors[fcsBkg]);
    if (N->HasBorders()) S << " border=" << N->FBorderPixels[bTop] << ',' << N->FBorderPixels[bRight] << ',' << N->FBorderPixels[bBottom] << ',' << N->FBorderPixels[bLeft];
  }
  const auto& rects = N->FRects;
  for (size_t i = 0; i < rects.size(); ++i) {
    S << ' ';
    Rect(S, rects[i]);
    if (!N->EstBlock()) {
      const auto* hi = static_cast<const THtmlInLine*>(N);
      // Rectangles and FTextArray run in parallel for inline nodes, one text fragment per
      // rectangle; a rectangle beyond the fragments is printed alone.
      if (i < hi->FTextArray.size()) S << '"' << hi->FTextArray[i] << '"';
    }
  }
  S << '\n';
  for (const auto& c : N->FChildNodes) Dump(S, c.get(), ANiveau + 1);
}
}  // namespace

std::string DumpDisposition(const THtmlDocument& ADocument) {
  std::ostringstream s;
  Dump(s, &ADocument, 0);
  return s.str();
}

// Lists the ancestors from the root down to this node, one per line and three spaces deeper each
// time. The last line is indentation without text, ready for the caller to go on: for two nodes it
// has six spaces.
std::string THtmlContent::GetDepth() const {
  std::vector<const THtmlContent*> chemin;
  for (const THtmlContent* n = this; n; n = n->FParent) chemin.insert(chemin.begin(), n);
  std::string t;
  for (size_t i = 0; i < chemin.size(); ++i) t += std::string(i * 3, ' ') + "<" + chemin[i]->TypeToString() + ">\r\n";
  return t + std::string(chemin.size() * 3, ' ');
}

std::string THtmlContent::DebugLine(bool AParentTree) const {
  std::string t = AParentTree ? GetDepth() + " " : std::string();
  if (!FId.empty()) t += " ID: " + FId + " ";
  if (!FFullyVisible) t += " OVERFLW!";
  if (FOverflowAttribute == oaHidden) t += " Overflow: hidden";
  return t;
}

// Gathers only properties that differ from their default or empty value, so a short answer means a
// plain node.
std::string THtmlContent::InfosToString() const {
  std::vector<std::string> items;
  auto rect = [](const char* ANom, int A, int B, int C, int D) {
    return std::string(ANom) + "[" + std::to_string(A) + "," + std::to_string(B) + "," + std::to_string(C) + "," + std::to_string(D) + "]";
  };
  if (!FftName.empty() || FftSize >= 1) items.push_back("[" + FftName + " " + std::to_string(FftSize) + "]");
  if (FftStyles) items.push_back(StylesPoliceVersCss(FftStyles));
  static const char* const KRoles[] = {"Bkg", "FtClr", "Bordr"};
  // KRoles is indexed by the enumerator value, so its order has to follow the enum. A colour equal
  // to the document's is left out, as it tells nothing about this node.
  for (int r : {int(fcsBkg), int(fcsFrame), int(fcsFont)})
    if (FColors[size_t(r)] != clNone && (!FDocument || FDocument->FColors[size_t(r)] != FColors[size_t(r)]))
      items.push_back(std::string(KRoles[r]) + " " + CouleurVersHtml(FColors[size_t(r)]));
  if (FWidth > 0) items.push_back("width:" + std::to_string(FWidth));
  if (FWidthPerCent > 0) items.push_back("width:" + std::to_string(FWidthPerCent) + "%");
  // The sides are printed left, top, right, bottom, whereas the layout dump prints borders from
  // the top clockwise.
  auto boite = [&](const char* ANom, const TBorderPixels& P) {
    if (!BorduresNulles(P)) items.push_back(rect(ANom, P[bLeft], P[bTop], P[bRight], P[bBottom]));
  };
  boite("BordPx", FBorderPixels);
  boite("MargPx", FMarginPixels);
  boite("PaddPx", FPaddingPixels);
  auto pourcents = [&](const char* ANom, const TRect& R) {
    if (R.Left || R.Top || R.Right || R.Bottom) items.push_back(rect(ANom, R.Left, R.Top, R.Right, R.Bottom));
  };
  pourcents("Marg%", FMarginPerCent);
  pourcents("Padd%", FPaddingPerCent);
  if (!FRects.empty()) items.push_back(rect("DrawRect", FRects[0].Left, FRects[0].Top, FRects[0].Right, FRects[0].Bottom));
  if (FHAlign != haLeft && FHAlign != haInherit) items.push_back(std::string("align: ") + HAlignNames[FHAlign]);
  std::string t;
  for (const auto& i : items) t += (t.empty() ? "" : ", ") + i;
  return t;
}

std::string THtmlInLine::InfosToString() const {
  std::string t = THtmlContent::InfosToString();
  if (!FName.empty()) t += ", name=" + FName;
  if (!FValue.empty()) t += ", value=" + FValue;
  if (FInLineType == hiInput && (FInputAttribute == iaCheckbox || FInputAttribute == iaRadio || FInputAttribute == iaToggleSwitch))
    t += ", checked=" + std::to_string(int(FChecked)) + ", disabled=" + std::to_string(int(FDisabled));
  return t;
}

std::string THtmlInLine::DebugLine(bool AParentTree) const {
  std::string t = THtmlContent::DebugLine(AParentTree);
  if (!FURL.empty()) t += "  => @" + FURL;
  if (!FClearText.empty()) t += " " + FClearText;
  return t;
}

std::string THtmlBlock::DebugLine(bool AParentTree) const {
  std::string t = THtmlContent::DebugLine(AParentTree);
  if (FBlockType == hbTable && FTM) {
    // Indexed by Layout, so the names must keep the order of its values. Nothing is added before
    // the first layout has created FTM.
    static const char* const KDispositions[] = {" Collapsed", " Expanded", " Fixed"};
    t += KDispositions[FTM->Layout];
  }
  return t;
}

// Writes the stored source string, not the node tree, so the splitting done by a search is not
// saved. Binary mode keeps the line endings as they are.
void THtmlDocument::SaveToFile(const std::string& AFileName) const {
  std::ofstream f(AFileName, std::ios::binary | std::ios::trunc);
  f << FHTMLString;
  // Closed before the test, so that an error while flushing the last bytes is reported too.
  f.close();
  if (!f) throw Exception("Impossible d'écrire le fichier " + AFileName);
}

// Solid frames show FRects and dotted ones FCalcRects. For a table the dotted frame has the width
// its columns had before they were shrunk or expanded.
void THtmlDocument::ShowDebugBorders(TCanvas& ACanvas, bool ABlocks, bool AInlines) const {
  if (!FLoaded || (!ABlocks && !AInlines)) return;
  TSauvegardeCanvas garde(ACanvas);
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  for (const THtmlContent* n : FFlatChildNodes) {
    if (n->EstBlock() && ABlocks) {
      const auto* b = static_cast<const THtmlBlock*>(n);
      ACanvas.Pen.Width = 1;
      if (b->FBlockType == hbTable) {
        ACanvas.Pen.Width = 2;
        // A table that has no manager yet is shown as a fixed one.
        const int d = b->FTM ? b->FTM->Layout : TTableManager::tlFixed;
        ACanvas.Pen.Color = d == TTableManager::tlCollapsed ? 0x0000FF : d == TTableManager::tlExpanded ? 0x008000 : 0xFF0000;
      } else {
        ACanvas.Pen.Color = (b->FBlockType == hbTd || b->FBlockType == hbTh) ? 0x800000 : 0xFFFF00;
      }
      ACanvas.Pen.Style = TPenStyle::psSolid;
      for (const auto& r : b->FRects) ACanvas.Rectangle(r);
      ACanvas.Pen.Width = 1;
      ACanvas.Pen.Style = TPenStyle::psDot;
      ACanvas.Pen.Color = 0x00FF00;
      for (const auto& r : b->FCalcRects) ACanvas.Rectangle(r);
    } else if (!n->EstBlock() && AInlines) {
      ACanvas.Pen.Width = 1;
      ACanvas.Pen.Style = TPenStyle::psSolid;
      ACanvas.Pen.Color = 0x00FF00;
      for (const auto& r : n->FRects) ACanvas.Rectangle(r);
    }
  }
}

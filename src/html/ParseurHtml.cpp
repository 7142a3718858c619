// The document: its state, and the turning of markup into a node tree. Markup is never rejected:
// unknown tags are ignored, stray closing tags too, unclosed elements run to the end, misplaced
// table parts are moved before their table or dropped, and nesting deeper than the engine draws
// is flattened into the deepest element kept.
#include <algorithm>
#include <cmath>

#include "core/OptimInitRegEx.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/TableHtml.h"
#include "html/VrDrawHTML.h"
#include "core/VrTickCount.h"
#include "platform/rtl/Utf16.h"

namespace {
// Deeper elements are not created: their content goes to the deepest element kept.
constexpr int KProfondeurMax = 100;

bool EstLettre(const std::string& S, size_t I) {
  const unsigned char c = static_cast<unsigned char>(S[I]);
  if (c < 0x80) return std::isalpha(c) != 0;
  // A letter outside ASCII: any lead byte of a multi-byte character that is not punctuation.
  size_t p = I;
  const char32_t cp = LireCodePoint(S, p);
  return cp >= 0xC0 && !(cp >= 0x2000 && cp <= 0x2BFF) && !(cp >= 0xE000 && cp <= 0xF8FF);
}

int Profondeur(const THtmlContent* AHC) {
  int n = 0;
  for (const THtmlContent* p = AHC; p && p->FParent; p = p->FParent) ++n;
  return n;
}

// Closing an element also closes whatever is still open beneath it. FOuverts is left alone;
// GetCurrentNode and CloseTag skip the closed entries.
void CloseNodeTree(THtmlContent* AHC) {
  if (AHC->FState == closed) return;
  AHC->FState = closed;
  for (auto& c : AHC->FChildNodes) CloseNodeTree(c.get());
}
}  // namespace

THtmlDocument::THtmlDocument() : THtmlBlock(hbDiv) {
  FDocument = this;
  FEntitesHtml = &GetEntitesHtmlParDefaut();
  Reset();
}

THtmlDocument::~THtmlDocument() {
  FFlatChildNodes.clear();
  // Children first, while the document they point to still exists.
  FChildNodes.clear();
}

void THtmlDocument::Reset() {
  FPrepareTime = FDrawingTime = 0;
  FLoaded = false;
  FTxtOverflowAttribute = toaEllipsis;
  FWhiteSpace = whsNormal;
  SetDefaultFont("Arial", 8, 0);
  FHTMLString.clear();
  FPlainText.clear();
  FColors[fcsFont] = clWindowText;
  FPagesHeights.clear();
  FDernierePasse.PageIndex = 0;
  FFlatChildNodes.clear();
  FChildNodes.clear();
  FVClEnabled = true;
  FOverrideFtClr = 0;
}

void THtmlDocument::SetHTMLString(const std::string& AHtml) {
  Reset();
  FHTMLString = AHtml;
}

// The reset drops the source text and the tree, so this has to come before SetHTMLString.
void THtmlDocument::SetCouleursAuto(bool A) {
  FCouleursAuto = A;
  Reset();
}

void THtmlDocument::SetDefaultFont(const std::string& AFontName, int AFontSize, TFontStyles AFontStyles) {
  FftName = AFontName;
  FftSize = AFontSize;
  FFtUnit = puPt;
  FftStyles = AFontStyles;
}

void THtmlDocument::SetZoomFactor(float AZoom) {
  // Written as a negation so that NaN is refused as well; a refused value leaves the current zoom.
  if (!(AZoom >= 0.25f && AZoom <= 8.0f)) return;
  const float entier = std::nearbyint(AZoom);
  FZoomFactor = std::abs(AZoom - entier) <= 0.1f ? entier : AZoom;
}

int THtmlDocument::DocMargin() const { return RealDPISize(FDocMargin == -1 ? 3 : FDocMargin); }

TVrPngImage* THtmlDocument::ImageCache(const std::string& ANom) {
  IPtr<IGestionCacheImages> cache = FCacheImages;
  if (!cache) cache = TSingletonDictionnaireExtensions::Get<IGestionCacheImages>(true);
  if (!cache) return nullptr;
  try {
    return cache->Image(ANom);
  } catch (const Exception&) {
    return nullptr;  // an unknown image leaves the element without a picture
  }
}

bool THtmlDocument::TestBlockType(const THtmlContent* AHC, TypeHtmlsBlock ATypes) const {
  // ATypes holds one bit per enum value. The null and EstBlock tests must precede the cast, and
  // they let callers pass a null parent.
  return AHC && AHC->EstBlock() && (ATypes & (1u << static_cast<const THtmlBlock*>(AHC)->FBlockType));
}

bool THtmlDocument::TestInLineType(const THtmlContent* AHC, TypeHtmlsInLine ATypes) const {
  return AHC && !AHC->EstBlock() && (ATypes & (1u << static_cast<const THtmlInLine*>(AHC)->FInLineType));
}

// Closed entries are removed only when they reach the end of FOuverts, so some may remain below an
// open one. With nothing open, the document itself receives the content.
THtmlContent* THtmlDocument::GetCurrentNode() {
  // The last opened node in document order: the opened nodes in creation order, closed ones dropped.
  while (!FOuverts.empty() && FOuverts.back()->FState != opened) FOuverts.pop_back();
  return FOuverts.empty() ? this : FOuverts.back();
}

bool THtmlDocument::PrepareDocument() {
  const int64_t debut = TickCountMs();
  FChildNodes.clear();
  FFlatChildNodes.clear();
  FWordsSelected = false;
  FPlainText.clear();
  if (FHTMLString.empty()) return false;
  if (OnBackgroundReady) FColors[fcsBkg] = clNone;
  FDocument = this;
  // Declarations and comments end at their first ">"; they leave the document's source text too.
  std::string source = FHTMLString;
  if (source.find("<!") != std::string::npos) {
    std::string sans;
    sans.reserve(source.size());
    size_t pos = 0;
    while (true) {
      const size_t d = source.find("<!", pos);
      const size_t f = d == std::string::npos ? std::string::npos : source.find('>', d);
      if (f == std::string::npos) {
        // A declaration with no closing ">" is kept with all that follows, and Tokeniser then
        // reads its "<" as text because "!" does not start a tag.
        sans.append(source, pos, std::string::npos);
        break;
      }
      sans.append(source, pos, d - pos);
      pos = f + 1;
    }
    source = std::move(sans);
    FHTMLString = source;
  }
  FState = opened;
  FOuverts.clear();
  try {
    Tokeniser(source);
  } catch (const Exception&) {
    // The tree built so far stays.
  }
  FOuverts.clear();
  // Repairs tables once the tree is complete. After a move before the table, the nodes in between
  // shift by one and i + 1 is the next unvisited node; after a drop, the next node has slid into
  // index i, so i stays.
  for (size_t i = 0; i < FFlatChildNodes.size();) {
    THtmlContent* n = FFlatChildNodes[i];
    bool ejecter = false;
    if (TestBlockType(n->FParent, EnsembleBlocs({hbTable}))) ejecter = !TestBlockType(n, EnsembleBlocs({hbTr, hbCaption}));
    else if (TestBlockType(n->FParent, EnsembleBlocs({hbTr}))) ejecter = !TestBlockType(n, EnsembleBlocs({hbTd, hbTh}));
    if (!ejecter || EjectTableNode(n)) ++i;
  }
  FState = closed;
  FPrepareTime = static_cast<double>(TickCountMs() - debut);
  return DocumentReady();
}

namespace {
// Inline elements that stand on a line of their own: white space next to them is dropped as
// between blocks.
constexpr TypeHtmlsInLine KEnLignesSeparees = EnsembleInLines({hiBr, hiHr, hiPre, hiTextArea});
}  // namespace

void THtmlDocument::Tokeniser(const std::string& S) {
  FDernierEnLigne = FBlancEnAttente = false;
  const size_t n = S.size();
  // texte marks the start of the text not yet handed over, i the place where the scan resumes;
  // both are equal at the start of each round.
  size_t texte = 0, i = 0;
  while (i < n) {
    // The next "<" that starts a tag: followed by "/" or a letter.
    size_t lt = i;
    while (true) {
      lt = S.find('<', lt);
      if (lt == std::string::npos || lt + 1 >= n) break;
      if (S[lt + 1] == '/' || EstLettre(S, lt + 1)) break;
      ++lt;
    }
    if (lt == std::string::npos) {
      AddTextNode(S.substr(texte));
      return;
    }
    if (lt + 1 >= n) {
      AddTextNode(S.substr(texte, lt - texte));  // a trailing "<" is dropped
      return;
    }
    if (lt > texte) AddTextNode(S.substr(texte, lt - texte));
    size_t p = lt + 1;
    if (S[p] != '/') {
      const size_t finNom = S.find_first_of(" />\t\r\n", p);
      if (finNom == std::string::npos) return;  // a tag cut off by the end creates nothing
      const std::string nom = S.substr(p, finNom - p);
      size_t sup = S.find('>', finNom);
      THtmlContent* noeud = OpenTag(nom);
      // Attributes are parsed on the node just opened, with the final ">" included. If no ">"
      // follows, the rest of the source is taken as attributes and the scan ends.
      if (noeud) noeud->ParseAttributes(S.substr(finNom, sup == std::string::npos ? std::string::npos : sup - finNom + 1));
      if (sup == std::string::npos) return;
      i = sup + 1;
    } else {
      ++p;
      const size_t finNom = S.find_first_of(" >", p);
      if (finNom == std::string::npos) return;
      CloseTag(S.substr(p, finNom - p));
      const size_t sup = S.find('>', finNom);
      if (sup == std::string::npos) return;
      i = sup + 1;
    }
    texte = i;
  }
}

THtmlContent* THtmlDocument::OpenTag(const std::string& AName) {
  const std::string nom = EnMinusculesAscii(AName);
  if (const int b = ChercherNom(HtmlBlockNames, nom); b >= 0) {
    THtmlBlock* parent = this;
    // A block hangs from the innermost open block, passing over open inline elements. When a div
    // opens inside a b, it is added to the block around b, not to b, which stays in FOuverts below
    // the div and can become current again once the div closes.
    for (auto it = FOuverts.rbegin(); it != FOuverts.rend(); ++it)
      if ((*it)->EstBlock() && (*it)->FState == opened) {
        parent = static_cast<THtmlBlock*>(*it);
        break;
      }
    if (Profondeur(parent) >= KProfondeurMax) return nullptr;
    THtmlBlock* bloc = parent->AddBlockChild(static_cast<TypeHtmlBlock>(b));
    FOuverts.push_back(bloc);
    FDernierEnLigne = FBlancEnAttente = false;
    return bloc;
  }
  if (const int h = ChercherNom(HtmlInLineNames, nom); h >= 0 && h != hiText) {
    THtmlContent* courant = GetCurrentNode();
    if (Profondeur(courant) >= KProfondeurMax) return nullptr;
    if (!courant->EstBlock() && static_cast<THtmlInLine*>(courant)->FInLineType == hiTextArea) return nullptr;
    if (!courant->CanAddChild()) return nullptr;
    const bool separee = (KEnLignesSeparees & (1u << h)) != 0;
    // One space between two pieces of inline content ("<b>a</b> <i>b</i>").
    if (FBlancEnAttente && !separee && h != hiOption && !TestInLineType(courant, EnsembleInLines({hiSelect})))
      courant->AddInlineChild(hiText)->FClearText.assign(1, ' ');
    FBlancEnAttente = false;
    FDernierEnLigne = !separee;
    THtmlInLine* hi = courant->AddInlineChild(static_cast<TypeHtmlInLine>(h));
    if (hi->FState == opened) FOuverts.push_back(hi);
    return hi;
  }
  return nullptr;
}

void THtmlDocument::CloseTag(const std::string& AName) {
  if (AName.empty() || FFlatChildNodes.empty()) return;
  const std::string nom = EnMinusculesAscii(AName);
  const int b = ChercherNom(HtmlBlockNames, nom);
  const int h = b >= 0 ? -1 : ChercherNom(HtmlInLineNames, nom);
  if (b < 0 && h < 0) return;
  // White space before the end of a block goes; before the end of inline content it waits on.
  if (b >= 0 || (KEnLignesSeparees & (1u << h)) != 0) FDernierEnLigne = FBlancEnAttente = false;
  // Only the innermost open match and its subtree close. If a b is closed after a div was opened
  // inside it, the div stays open, because OpenTag did not place it under b. Without a match
  // nothing closes.
  for (auto it = FOuverts.rbegin(); it != FOuverts.rend(); ++it) {
    THtmlContent* c = *it;
    if (c->FState != opened) continue;
    if ((b >= 0 && TestBlockType(c, 1u << b)) || (h >= 0 && TestInLineType(c, 1u << h))) {
      CloseNodeTree(c);
      return;
    }
  }
}

void THtmlDocument::AddTextNode(const std::string& AText) {
  if (AText.empty()) return;
  THtmlContent* courant = GetCurrentNode();
  std::string t;
  const bool saisie = TestInLineType(courant, EnsembleInLines({hiInput, hiTextArea}));
  bool pre = false;
  for (THtmlContent* p = courant; p; p = p->FParent)
    if (TestInLineType(p, EnsembleInLines({hiPre}))) pre = true;
  if (saisie) t = SupprimerCaracteres(AText, "\t\n", true);
  else if (pre) t = SupprimerCaracteres(AText, "\n", true);
  else {
    if (AText.find_first_not_of(" \t\r\n") == std::string::npos) {
      // White space between tags makes no node of its own; it is remembered only after inline
      // content, for AddTextNode or OpenTag to turn into one space.
      FBlancEnAttente = FDernierEnLigne;
      return;
    }
    t = SupprimerCaracteres(AText, "\t\n\r", false);
    if (FBlancEnAttente && t.front() != ' ') t.insert(t.begin(), ' ');
    FBlancEnAttente = false;
    FDernierEnLigne = true;
  }
  if (t.empty()) return;
  THtmlInLine* receveur;
  if (TestInLineType(courant, EnsembleInLines({hiOption}))) receveur = static_cast<THtmlInLine*>(courant);
  else {
    if (!courant->CanAddChild()) return;
    receveur = courant->AddInlineChild(hiText);
  }
  // Decoding comes last, after the white-space tests on the raw text, so a space written as a
  // character reference counts as content. The append matters for an option, which gathers
  // successive pieces of text in its own FClearText.
  receveur->FClearText += DecoderEntitesTolerant(t, *FEntitesHtml);
}

// Removes AHC and its whole subtree from the flat list. The subtree is gathered first and sorted
// so that one pass over the list can look up each node by binary search; the nodes must still be
// alive and linked.
void THtmlDocument::RetirerDeLaListe(THtmlContent* AHC) {
  std::vector<THtmlContent*> sousArbre;
  std::vector<THtmlContent*> pile{AHC};
  while (!pile.empty()) {
    THtmlContent* n = pile.back();
    pile.pop_back();
    sousArbre.push_back(n);
    for (auto& c : n->FChildNodes) pile.push_back(c.get());
  }
  std::sort(sousArbre.begin(), sousArbre.end());
  std::erase_if(FFlatChildNodes, [&](THtmlContent* n) { return std::binary_search(sousArbre.begin(), sousArbre.end(), n); });
}

// Takes a misplaced node out of its row or table. Returns true when it was moved before a table
// and false when it was dropped with its subtree, which tells PrepareDocument not to advance.
bool THtmlDocument::EjectTableNode(THtmlContent* AHC) {
  THtmlContent* ancienParent = AHC->FParent;
  auto& freres = ancienParent->FChildNodes;
  auto it = std::find_if(freres.begin(), freres.end(), [&](const auto& p) { return p.get() == AHC; });
  // Ownership is taken before the erase, which would otherwise destroy the node. On the early
  // return noeud deletes the subtree, so RetirerDeLaListe has to run before that.
  std::unique_ptr<THtmlContent> noeud = std::move(*it);
  freres.erase(it);
  AHC->FParent = nullptr;
  THtmlContent* table = nullptr;
  // The search starts above the former parent: from a row it can meet the row's table, while from
  // a table it needs an enclosing one.
  for (THtmlContent* p = ancienParent->FParent; p; p = p->FParent)
    if (TestBlockType(p, EnsembleBlocs({hbTable}))) {
      table = p;
      break;
    }
  if (!table) {
    RetirerDeLaListe(AHC);
    return false;  // the node goes with its subtree
  }
  THtmlContent* parentTable = table->FParent;
  auto& liste = parentTable->FChildNodes;
  auto pos = std::find_if(liste.begin(), liste.end(), [&](const auto& p) { return p.get() == table; });
  liste.insert(pos, std::move(noeud));
  // Flat list: the node (alone; its descendants keep their places) just before the table.
  auto itFlat = std::find(FFlatChildNodes.begin(), FFlatChildNodes.end(), AHC);
  const size_t index = static_cast<size_t>(itFlat - FFlatChildNodes.begin());
  FFlatChildNodes.erase(itFlat);
  auto itTable = std::find(FFlatChildNodes.begin(), FFlatChildNodes.end(), table);
  // With table, tr, div, text, td in the list and the div ejected, the order becomes div, table,
  // tr, text, td; the text is still a child of the div.
  FFlatChildNodes.insert(itTable, AHC);
  (void)index;
  AHC->FParent = parentTable;
  return true;
}

bool THtmlDocument::AppendDocument(const std::string& AHtml) {
  if (FChildNodes.empty()) {
    FHTMLString = AHtml;
    return PrepareDocument();
  }
  // The new part is parsed in a document of its own, so its parser state starts afresh and a false
  // result leaves this document unchanged.
  THtmlDocument temporaire;
  temporaire.FRegistreObjets = FRegistreObjets;
  temporaire.FCacheImages = FCacheImages;
  temporaire.SetHTMLString(AHtml);
  const bool ok = temporaire.PrepareDocument();
  if (ok) {
    for (auto& c : temporaire.FChildNodes) {
      // Only the top-level nodes need a new parent. Moving the owning pointers does not move the
      // nodes in memory, so deeper links and the flat list's pointers remain valid.
      c->FParent = this;
      FChildNodes.push_back(std::move(c));
    }
    temporaire.FChildNodes.clear();
    for (THtmlContent* n : temporaire.FFlatChildNodes) {
      // FDocument is switched in each node of the flat list, since temporaire is destroyed on
      // return, and InitDrawFunc runs after the switch.
      n->FDocument = this;
      n->InitDrawFunc();
      FFlatChildNodes.push_back(n);
    }
    temporaire.FFlatChildNodes.clear();
    FHTMLString += AHtml;
    FPrepareTime += temporaire.FPrepareTime;
    // The plain text read before holds only the first part.
    FPlainText.clear();
  }
  return ok;
}

// The result is kept in FPlainText, and both arguments matter only while that is empty. A later
// call returns the stored text as it is.
std::string THtmlDocument::ToPlainText(bool AForceDecode, bool AFiltrerIndentations) {
  if (FPlainText.empty()) {
    if (AForceDecode && !DocumentReady()) PrepareDocument();
    if (DocumentReady()) {
      // Only text nodes count here; an option's text, stored in the option itself, is left out.
      for (THtmlContent* n : FFlatChildNodes)
        if (TestInLineType(n, EnsembleInLines({hiText}))) FPlainText += static_cast<THtmlInLine*>(n)->FClearText;
    } else {
      if (FHTMLString.empty()) return {};
      FPlainText = DecoderEntitesTolerant(SupprimerBalisesHtml(FHTMLString, false), *FEntitesHtml);
    }
    if (AFiltrerIndentations) {
      auto blanc = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
      std::string r;
      size_t i = 0;
      const std::string& t = FPlainText;
      while (i < t.size()) {
        if (!blanc(t[i])) {
          r += t[i++];
          continue;
        }
        size_t j = i;
        while (j < t.size() && blanc(t[j])) ++j;
        // A lone blank stays as it is. A longer run shrinks to its last character, or to nothing
        // at the very start: two spaces, "a", a space, a newline and "b" become "a", a newline and
        // "b".
        if (j - i == 1) r += t[i];
        else if (i != 0) r += t[j - 1];
        i = j;
      }
      // A text made only of several blanks gives an empty r and is kept unfiltered. t refers to
      // FPlainText, so the assignment waits until the loop is done.
      if (!r.empty() || t.find_first_not_of(" \t\r\n") != std::string::npos) FPlainText = r;
    }
  }
  return FPlainText;
}

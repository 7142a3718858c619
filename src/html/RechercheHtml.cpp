// Hit testing, node text, word search and the layout dump.
#include <algorithm>
#include <cctype>
#include <sstream>

#include <unicode/uchar.h>

#include "core/Chaine.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/VrDrawHTML.h"
#include "platform/rtl/Utf16.h"

namespace {

bool Contient(const std::vector<TRect>& ARects, int AX, int AY) {
  return std::any_of(ARects.begin(), ARects.end(), [&](const TRect& r) { return r.Contains({AX, AY}); });
}

// The text normalised for the search, with the byte offset in the source of each normalised byte.
struct TTexteNormalise {
  std::string Texte;
  std::vector<size_t> Origine;
};

TTexteNormalise Normaliser(const std::string& ATexte, TypeSearchSensitives ASensibles) {
  TTexteNormalise r;
  size_t p = 0;
  while (p < ATexte.size()) {
    const size_t debut = p;
    const char32_t cp = LireCodePoint(ATexte, p);
    if (cp < 0x80) {
      // ASCII has no diacritics: only the case may change.
      const char c = static_cast<char>(cp);
      r.Texte += (ASensibles & (1u << ssCaseSensitive)) ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      r.Origine.push_back(debut);
      continue;
    }
    std::string morceau;
    AjouterCodePoint(morceau, cp);
    if (!(ASensibles & (1u << ssDiacriticsSensitive))) morceau = SupprimerDiacritiques(morceau);
    if (!(ASensibles & (1u << ssCaseSensitive))) {
      std::string haut;
      size_t q = 0;
      while (q < morceau.size()) AjouterCodePoint(haut, static_cast<char32_t>(u_toupper(static_cast<UChar32>(LireCodePoint(morceau, q)))));
      morceau = haut;
    }
    for (size_t i = 0; i < morceau.size(); ++i) r.Origine.push_back(debut);
    r.Texte += morceau;
  }
  r.Origine.push_back(ATexte.size());
  return r;
}

void Inserer(THtmlContent* AParent, size_t APosition, std::unique_ptr<THtmlContent> ANoeud) {
  auto& l = AParent->FChildNodes;
  if (APosition >= l.size()) l.push_back(std::move(ANoeud));
  else l.insert(l.begin() + static_cast<long>(APosition), std::move(ANoeud));
}

size_t IndexDans(THtmlContent* AParent, const THtmlContent* ANoeud) {
  auto& l = AParent->FChildNodes;
  return static_cast<size_t>(std::find_if(l.begin(), l.end(), [&](const auto& p) { return p.get() == ANoeud; }) - l.begin());
}

}  // namespace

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
  if (balayer([&](THtmlContent* n) { return !n->EstBlock() && Contient(n->FRects, AX, AY); })) return true;
  if (balayer([&](THtmlContent* n) { return n->EstBlock() && !n->FRects.empty() && n->FRects[0].Contains({AX, AY}); })) return true;
  if (!FRects.empty() && FRects[0].Contains({AX, AY})) {
    AHtmlContent = this;
    return true;
  }
  return false;
}

bool THtmlDocument::HitTestBlock(int AX, int AY, TypeHtmlsBlock ABlockTypes, THtmlBlock*& AHtmlBlock) {
  AHtmlBlock = nullptr;
  for (auto it = FFlatChildNodes.rbegin(); it != FFlatChildNodes.rend(); ++it)
    if (TestBlockType(*it, ABlockTypes) && Contient((*it)->FRects, AX, AY)) {
      AHtmlBlock = static_cast<THtmlBlock*>(*it);
      return true;
    }
  return false;
}

bool THtmlDocument::HitTestInline(int AX, int AY, TypeHtmlsInLine AInlineTypes, THtmlInLine*& AHtmlInLine) {
  AHtmlInLine = nullptr;
  for (auto it = FFlatChildNodes.rbegin(); it != FFlatChildNodes.rend(); ++it)
    if (TestInLineType(*it, AInlineTypes) && (*it)->ZoneRect().Contains({AX, AY})) {
      AHtmlInLine = static_cast<THtmlInLine*>(*it);
      return true;
    }
  return false;
}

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

THtmlContent* THtmlDocument::GetAHrefParent(THtmlContent* AHC) const {
  for (THtmlContent* n = AHC; n && !n->EstBlock(); n = n->FParent)
    if (static_cast<THtmlInLine*>(n)->FInLineType == hiA) return n;
  return nullptr;
}

std::string THtmlDocument::GetNodeText(const THtmlContent* AHC) const {
  if (!AHC) return {};
  std::string t;
  std::vector<const THtmlContent*> pile{AHC};
  while (!pile.empty()) {
    const THtmlContent* n = pile.back();
    pile.pop_back();
    if (TestInLineType(n, EnsembleInLines({hiText}))) t += static_cast<const THtmlInLine*>(n)->FClearText;
    for (auto it = n->FChildNodes.rbegin(); it != n->FChildNodes.rend(); ++it) pile.push_back(it->get());
  }
  return t;
}

std::vector<THtmlContent*> THtmlDocument::SearchWords(const std::vector<std::string>& AWords, TypeSearchSensitives ASensitives) {
  std::vector<THtmlContent*> resultat;
  if (!PrepareDocument()) return resultat;
  for (const std::string& mot : AWords) {
    const std::string motNormalise = Normaliser(mot, ASensitives).Texte;
    if (motNormalise.empty()) continue;
    const std::vector<THtmlContent*> noeuds = FFlatChildNodes;
    for (auto it = noeuds.rbegin(); it != noeuds.rend(); ++it) {
      if (!TestInLineType(*it, EnsembleInLines({hiText}))) continue;
      auto* texte = static_cast<THtmlInLine*>(*it);
      if (texte->FClearText.empty()) continue;
      const std::string source = texte->FClearText;
      const TTexteNormalise n = Normaliser(source, ASensitives);
      // The matches, as byte ranges of the document's own text.
      std::vector<std::pair<size_t, size_t>> trouves;
      for (size_t p = n.Texte.find(motNormalise); p != std::string::npos; p = n.Texte.find(motNormalise, p + motNormalise.size()))
        trouves.emplace_back(n.Origine[p], n.Origine[p + motNormalise.size()]);
      if (trouves.empty()) continue;
      // The node becomes: [text before] highlight [text between] highlight ... text after (kept even empty).
      THtmlContent* parent = texte->FParent;
      const size_t position = IndexDans(parent, texte);
      std::unique_ptr<THtmlContent> original = std::move(parent->FChildNodes[position]);
      parent->FChildNodes.erase(parent->FChildNodes.begin() + static_cast<long>(position));
      std::vector<std::unique_ptr<THtmlContent>> suite;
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
        duNoeud.push_back(enfant.get());
        FFlatChildNodes.push_back(span.get());
        FFlatChildNodes.push_back(enfant.get());
        span->FChildNodes.push_back(std::move(enfant));
        suite.push_back(std::move(span));
        debut = f;
      }
      suite.push_back(texteNoeud(source.substr(debut)));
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

void Dump(std::ostringstream& S, const THtmlContent* N, int ANiveau) {
  S << std::string(size_t(ANiveau) * 2, ' ') << N->TypeToString();
  if (!N->EstBlock()) {
    const auto* hi = static_cast<const THtmlInLine*>(N);
    if (hi->FInLineType == hiText || hi->FInLineType == hiOption) S << " \"" << hi->FClearText << '"';
  }
  if (!N->FFullyVisible) S << " cut";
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

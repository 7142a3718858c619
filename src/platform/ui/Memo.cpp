/*
 * A multi-line text editor that lays out, paints and edits its own text. The text is a list of
 * paragraphs stored without their line breaks, while positions count UTF-16 units over the whole
 * text, with one unit per break; Localiser converts between the two. User edits go through
 * Changer, which records undo, lets Appliquer replace and remeasure the touched paragraphs, raises
 * the events and scrolls to the caret. Layout is done on demand: methods that need visual lines
 * call MettreEnPage first, and it returns at once when nothing relevant changed. Painting, mouse
 * and keyboard all read the same prefix widths and line starts.
 */
#include "platform/ui/Memo.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/Image.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Formes.h"

namespace {

constexpr int KLargeurBarre = 14;
constexpr int KPousseeMin = 16;  // the scroll bar's thumb never gets smaller
constexpr int KLignesParCran = 3;
// Every prefix of a segment is measured, so the cost grows quickly with its length. Longer runs
// are cut into several segments.
constexpr size_t KSegmentMax = 48;
// Past this many segments the cache is emptied as a whole.
constexpr size_t KCacheMax = 20000;

bool EstSubstitutHaut(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool EstSubstitutBas(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }
bool EstBlanc(char16_t C) { return C == u' ' || C == u'\t' || C == 0xA0; }
// Digits count as letters, and the 0x20 bit folds ASCII case. From 0xC0 on everything counts
// except the multiplication and division signs and the general punctuation block, so words in
// other scripts are selected whole.
bool EstLettre(char16_t C) {
  if (C >= u'0' && C <= u'9') return true;
  if ((C | 0x20) >= u'a' && (C | 0x20) <= u'z') return true;
  return C >= 0xC0 && C != 0xD7 && C != 0xF7 && !(C >= 0x2000 && C <= 0x206F);
}

// Normalised line breaks: "\r\n" and "\r" become "\n".
std::u16string Normaliser(std::u16string ATexte) {
  std::u16string r;
  r.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] == u'\r') {
      r += u'\n';
      if (i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') ++i;
    } else {
      r += ATexte[i];
    }
  }
  return r;
}

// Prefix widths of short runs of text, for one font: words come back again and again in a text, so
// laying out a paragraph again costs a few look-ups per word.
class TCacheLargeurs {
 public:
  TCanvas& Canvas() { return FCanvas; }
  // Entry i of the result is the width of the first i units, entry 0 being 0. The reference is
  // good only until the cache is emptied, so use it before the next call.
  const std::vector<int>& Largeurs(const std::u16string& ASegment, const TFont& APolice) {
    // The cache serves one font at a time. It is shared by all memos, so two memos with different
    // fonts empty it in turn.
    if (!(APolice == FPolice) || FCache.size() > KCacheMax) {
      FCache.clear();
      FPolice = APolice;
    }
    auto it = FCache.find(ASegment);
    if (it != FCache.end()) return it->second;
    FCanvas.Font = APolice;
    std::vector<int> l(ASegment.size() + 1, 0);
    for (size_t i = 1; i <= ASegment.size(); ++i) {
      if (i < ASegment.size() && EstSubstitutBas(ASegment[i])) {
        l[i] = l[i - 1];  // the inner unit of a pair sits at its start
        continue;
      }
      // Each prefix is measured whole instead of adding up single characters, so any adjustment
      // between neighbours is included.
      l[i] = FCanvas.TextExtent(DepuisUtf16(ASegment.substr(0, i))).cx;
    }
    return FCache.emplace(ASegment, std::move(l)).first->second;
  }

 private:
  TImage FImage{1, 1};
  TCanvasImage FCanvas{FImage};
  TFont FPolice;
  std::unordered_map<std::u16string, std::vector<int>> FCache;
};

TCacheLargeurs& Cache() {
  static TCacheLargeurs c;
  return c;
}

}  // namespace

TMemo::TMemo(TComponent* AOwner) : TCustomControl(AOwner) {
  TabStop = true;
  Cursor = crIBeam;
  SetColor(clWindow);
  // An empty text is one empty paragraph. Localiser, the layout and painting count on the list
  // having at least one.
  FParagraphes.resize(1);
  SetBounds(0, 0, 185, 89);
}

// ---- The text ----

std::string TMemo::Text() const {
  std::u16string r;
  for (size_t i = 0; i < FParagraphes.size(); ++i) {
    if (i) r += u'\n';
    r += FParagraphes[i].Texte;
  }
  return DepuisUtf16(r);
}

// Replaces everything without an undo step and whatever ReadOnly says. The old length is kept
// because Appliquer changes FLongueur and the events need the number of units removed.
void TMemo::SetText(const std::string& AText) {
  FAnnulations.clear();
  FRetablissements.clear();
  const int ancienne = FLongueur;
  const std::u16string t = Normaliser(VersUtf16(AText));
  Appliquer(0, FLongueur, t);
  FAncre = FCurseur = 0;
  FHaut = FGauche = 0;
  Changement(0, ancienne, t);
}

std::string TMemo::Paragraphe(int AIndice) const {
  return DepuisUtf16(FParagraphes.at(static_cast<size_t>(AIndice)).Texte);
}

int TMemo::DebutParagraphe(int AIndice) const {
  int p = 0;
  for (int i = 0; i < AIndice && i < NombreParagraphes(); ++i) p += static_cast<int>(FParagraphes[static_cast<size_t>(i)].Texte.size()) + 1;
  return p;
}

int TMemo::ParagrapheDePosition(int APosition) const {
  int p = 0, c = 0;
  Localiser(APosition, p, c);
  return p;
}

// The position just before a break belongs to the paragraph it ends. In "ab\ncd", position 2 is
// paragraph 0, column 2, and position 3 is paragraph 1, column 0. Positions outside the text are
// brought to its nearest end.
void TMemo::Localiser(int APosition, int& AParagraphe, int& AColonne) const {
  APosition = std::clamp(APosition, 0, FLongueur);
  int debut = 0;
  for (size_t i = 0; i < FParagraphes.size(); ++i) {
    const int n = static_cast<int>(FParagraphes[i].Texte.size());
    if (APosition <= debut + n || i + 1 == FParagraphes.size()) {
      AParagraphe = static_cast<int>(i);
      AColonne = APosition - debut;
      return;
    }
    debut += n + 1;
  }
}

// A range reaching outside the text is cut, so the result can be shorter than asked, or empty.
// Callers that read its first unit must check the position first.
std::u16string TMemo::Copie(int ADebut, int ALongueur) const {
  ADebut = std::clamp(ADebut, 0, FLongueur);
  ALongueur = std::clamp(ALongueur, 0, FLongueur - ADebut);
  int p = 0, c = 0;
  Localiser(ADebut, p, c);
  std::u16string r;
  while (ALongueur > 0 && p < NombreParagraphes()) {
    const std::u16string& t = FParagraphes[static_cast<size_t>(p)].Texte;
    const int n = std::min(ALongueur, static_cast<int>(t.size()) - c);
    r.append(t, static_cast<size_t>(c), static_cast<size_t>(n));
    ALongueur -= n;
    // The break is copied only when more is wanted. From "ab\ncd", Copie(1, 3) takes "b", then the
    // break, then "c".
    if (ALongueur > 0) {
      r += u'\n';
      --ALongueur;
    }
    ++p;
    c = 0;
  }
  return r;
}

std::string TMemo::TexteEntre(int ADebut, int ALongueur) const { return DepuisUtf16(Copie(ADebut, ALongueur)); }

std::string TMemo::SelText() const { return TexteEntre(SelStart(), SelLength()); }

// Replaces a range and nothing more: undo, selection and events belong to the callers. The range
// must lie inside the text, and AInsere must use "\n" for its breaks. The first paragraph's head,
// the new text and the last paragraph's tail are joined, then split again. Example: in "ab\ncd",
// replacing 3 units at 1 with "X" leaves the single paragraph "aXd".
void TMemo::Appliquer(int ADebut, int ALongueur, const std::u16string& AInsere) {
  int p1 = 0, c1 = 0, p2 = 0, c2 = 0;
  Localiser(ADebut, p1, c1);
  Localiser(ADebut + ALongueur, p2, c2);
  TParagraphe& premier = FParagraphes[static_cast<size_t>(p1)];
  const TParagraphe& dernier = FParagraphes[static_cast<size_t>(p2)];
  const std::u16string contenu = premier.Texte.substr(0, static_cast<size_t>(c1)) + AInsere +
                                 dernier.Texte.substr(static_cast<size_t>(c2));
  std::vector<TParagraphe> nouveaux(1);
  for (char16_t c : contenu) {
    if (c == u'\n') nouveaux.emplace_back();
    else nouveaux.back().Texte += c;
  }
  // Underlines of the text left alone follow it; those of the words touched go.
  for (const TSoulignement& s : premier.Soulignements)
    if (s.Debut + s.Longueur < c1) nouveaux.front().Soulignements.push_back(s);
  const int dernierLongueur = static_cast<int>(dernier.Texte.size());
  const int nouveauDernier = static_cast<int>(nouveaux.back().Texte.size());
  for (TSoulignement s : dernier.Soulignements)
    if (s.Debut > c2 || (s.Debut == c2 && ALongueur + static_cast<int>(AInsere.size()) == 0)) {
      // The tail is unchanged, so an underline keeps its distance from the paragraph's end. When
      // "cd ef" becomes "X ef", an underline at 3 moves by 4 - 5 to 2.
      s.Debut += nouveauDernier - dernierLongueur;
      nouveaux.back().Soulignements.push_back(s);
    }
  // Without a valid layout the new paragraphs stay unmeasured and MettreEnPage measures everything
  // later. Otherwise only the paragraphs replaced are measured and the line total is adjusted.
  const bool misEnPage = FLargeurMiseEnPage >= 0;
  for (int i = p1; i <= p2; ++i) {
    const TParagraphe& a = FParagraphes[static_cast<size_t>(i)];
    FLongueur -= static_cast<int>(a.Texte.size()) + 1;
    if (misEnPage && a.Mesure) FLignesTotal -= static_cast<int>(a.Coupures.size());
  }
  // The references premier and dernier are dead from here on, so all that is needed from them must
  // be copied before.
  FParagraphes.erase(FParagraphes.begin() + p1, FParagraphes.begin() + p2 + 1);
  for (TParagraphe& n : nouveaux) {
    // In the example above the length goes from 5 to -1 as both old paragraphs are taken out, then
    // to 3 with "aXd".
    FLongueur += static_cast<int>(n.Texte.size()) + 1;
    if (misEnPage) {
      Mesurer(n, Cache().Canvas(), FLargeurMiseEnPage);
      FLignesTotal += static_cast<int>(n.Coupures.size());
    }
  }
  FParagraphes.insert(FParagraphes.begin() + p1, std::make_move_iterator(nouveaux.begin()),
                      std::make_move_iterator(nouveaux.end()));
  // FLongueur counts one break per paragraph but the last, as the paragraphs removed and added did.
  Invalidate();
}

// The way in for recorded changes. It does not look at ReadOnly; callers that act for the user
// must. The removed text is copied and the selection saved before Appliquer runs, since undo needs
// both.
void TMemo::Changer(int ADebut, int ALongueur, std::u16string AInsere, bool AFrappe) {
  if (ALongueur == 0 && AInsere.empty()) return;
  TChangement ch{ADebut, Copie(ADebut, ALongueur), AInsere, FAncre, FCurseur, AFrappe};
  // A run of typing is one step of undo.
  if (AFrappe && ALongueur == 0 && !FAnnulations.empty()) {
    TChangement& d = FAnnulations.back();
    // Typing joins the last step only when it continues exactly at its end: "a" at 5 then "b" at 6
    // become "ab". A line break starts a new step, and the letters typed after it join that step.
    if (d.Frappe && d.Debut + static_cast<int>(d.Insere.size()) == ADebut && AInsere != u"\n") {
      d.Insere += AInsere;
      // Marks the change as already merged, so it is not pushed below.
      ch.Debut = -1;
    }
  }
  if (ch.Debut >= 0) FAnnulations.push_back(std::move(ch));
  // A new change makes the undone steps obsolete: their positions no longer fit the text.
  FRetablissements.clear();
  Appliquer(ADebut, ALongueur, AInsere);
  FAncre = FCurseur = ADebut + static_cast<int>(AInsere.size());
  FXVoulu = -1;
  Changement(ADebut, ALongueur, AInsere);
  RendreCurseurVisible();
}

// Call it once the text and the selection are both in place, because handlers may read them.
void TMemo::Changement(int ADebut, int ARetire, const std::u16string& AInsere) {
  if (OnModification) OnModification(this, ADebut, ARetire, DepuisUtf16(AInsere));
  if (OnChange) OnChange(this);
  if (OnSelectionChange) OnSelectionChange(this);
}

// Asked before typed or pasted text goes in. The callers insert the text as it stands on return
// and drop it when the answer is false. Remplacer, cutting, undo and redo do not ask.
bool TMemo::Accepter(std::u16string&, bool) { return true; }

void TMemo::ReplaceSel(const std::string& ATexte) {
  if (ReadOnly) return;
  std::u16string t = Normaliser(VersUtf16(ATexte));
  if (!Accepter(t, false)) return;
  Changer(SelStart(), SelLength(), std::move(t), false);
}

// For the program: it ignores ReadOnly and Accepter, but the change can still be undone.
void TMemo::Remplacer(int ADebut, int ALongueur, const std::string& ATexte) {
  ADebut = std::clamp(ADebut, 0, FLongueur);
  ALongueur = std::clamp(ALongueur, 0, FLongueur - ADebut);
  Changer(ADebut, ALongueur, Normaliser(VersUtf16(ATexte)), false);
}

// The anchor goes to the start and the caret to the end. The view does not scroll.
void TMemo::SetSel(int AStart, int ALength) {
  AStart = std::clamp(AStart, 0, FLongueur);
  ALength = std::clamp(ALength, 0, FLongueur - AStart);
  FAncre = AStart;
  FCurseur = AStart + ALength;
  FXVoulu = -1;
  Invalidate();
  if (OnSelectionChange) OnSelectionChange(this);
}

// Leaves FXVoulu alone: the vertical moves need it kept, so other callers must reset it
// themselves.
void TMemo::Deplacer(int APosition, bool AEtendre) {
  APosition = std::clamp(APosition, 0, FLongueur);
  int p = 0, c = 0;
  Localiser(APosition, p, c);
  const std::u16string& t = FParagraphes[static_cast<size_t>(p)].Texte;
  if (c > 0 && c < static_cast<int>(t.size()) && EstSubstitutBas(t[static_cast<size_t>(c)]))
    APosition += APosition > FCurseur ? 1 : -1;  // never inside a pair
  FCurseur = APosition;
  if (!AEtendre) FAncre = APosition;
  Invalidate();
  RendreCurseurVisible();
  if (OnSelectionChange) OnSelectionChange(this);
}

void TMemo::CopyToClipboard() {
  if (SelLength() > 0) TSystemeFenetres::Courant()->EcrirePressePapiers(SelText());
}

void TMemo::CutToClipboard() {
  if (ReadOnly || SelLength() == 0) return;
  CopyToClipboard();
  Changer(SelStart(), SelLength(), {}, false);
}

void TMemo::PasteFromClipboard() { ReplaceSel(TSystemeFenetres::Courant()->LirePressePapiers()); }

void TMemo::Undo() {
  if (FAnnulations.empty() || ReadOnly) return;
  TChangement ch = std::move(FAnnulations.back());
  FAnnulations.pop_back();
  // The roles of the two texts are swapped. If "cat" at 4 was replaced by "do", 2 units are
  // removed at 4 and "cat" goes back in.
  Appliquer(ch.Debut, static_cast<int>(ch.Insere.size()), ch.Retire);
  FAncre = ch.AncreAvant;
  FCurseur = ch.CurseurAvant;
  Changement(ch.Debut, static_cast<int>(ch.Insere.size()), ch.Retire);
  // Once the step is redone, new typing must not be merged into it.
  ch.Frappe = false;
  FRetablissements.push_back(std::move(ch));
  RendreCurseurVisible();
}

void TMemo::Redo() {
  if (FRetablissements.empty() || ReadOnly) return;
  TChangement ch = std::move(FRetablissements.back());
  FRetablissements.pop_back();
  Appliquer(ch.Debut, static_cast<int>(ch.Retire.size()), ch.Insere);
  FAncre = FCurseur = ch.Debut + static_cast<int>(ch.Insere.size());
  Changement(ch.Debut, static_cast<int>(ch.Retire.size()), ch.Insere);
  FAnnulations.push_back(std::move(ch));
  RendreCurseurVisible();
}

void TMemo::ClearUndo() {
  FAnnulations.clear();
  FRetablissements.clear();
}

void TMemo::SetWordWrap(bool AValeur) {
  if (FRetourLigne == AValeur) return;
  FRetourLigne = AValeur;
  // No usable width has this value, so the next MettreEnPage lays out every paragraph.
  FLargeurMiseEnPage = -1;
  FGauche = 0;
  Invalidate();
}

void TMemo::SetSoulignements(const std::vector<TSoulignement>& ASoulignements) {
  for (TParagraphe& p : FParagraphes) p.Soulignements.clear();
  std::vector<TSoulignement> tries = ASoulignements;
  // Sorted by start, the underlines can be handed out in one forward walk over the paragraphs.
  std::sort(tries.begin(), tries.end(), [](const auto& a, const auto& b) { return a.Debut < b.Debut; });
  size_t p = 0;
  int debut = 0;
  for (TSoulignement s : tries) {
    while (p + 1 < FParagraphes.size() && s.Debut > debut + static_cast<int>(FParagraphes[p].Texte.size())) {
      debut += static_cast<int>(FParagraphes[p].Texte.size()) + 1;
      ++p;
    }
    s.Debut -= debut;
    const int n = static_cast<int>(FParagraphes[p].Texte.size());
    if (s.Debut < 0 || s.Longueur <= 0 || s.Debut >= n) continue;
    // An underline stops at its paragraph's end. In "ab\ncd", one at 3 with length 9 becomes start
    // 0, length 2 in the second paragraph.
    s.Longueur = std::min(s.Longueur, n - s.Debut);
    FParagraphes[p].Soulignements.push_back(s);
  }
  Invalidate();
}

std::vector<TSoulignement> TMemo::Soulignements() const {
  std::vector<TSoulignement> r;
  int debut = 0;
  for (const TParagraphe& p : FParagraphes) {
    for (TSoulignement s : p.Soulignements) {
      s.Debut += debut;
      r.push_back(s);
    }
    debut += static_cast<int>(p.Texte.size()) + 1;
  }
  return r;
}

// APosition must lie inside the text. An apostrophe or hyphen belongs to a word only between two
// letters: in "l'eau," position 2 gives 0 to 5, without the comma. Where no word touches the
// position, both bounds equal it.
void TMemo::BornesMot(int APosition, int& ADebut, int& AFin) const {
  int p = 0, c = 0;
  Localiser(APosition, p, c);
  const std::u16string& t = FParagraphes[static_cast<size_t>(p)].Texte;
  const int base = APosition - c;
  int a = c, b = c;
  auto lettre = [&](int i) {
    const char16_t ch = t[static_cast<size_t>(i)];
    return EstLettre(ch) || EstSubstitutHaut(ch) || EstSubstitutBas(ch) ||
           ((ch == u'\'' || ch == u'-' || ch == 0x2019) && i > 0 && i + 1 < static_cast<int>(t.size()) &&
            EstLettre(t[static_cast<size_t>(i - 1)]) && EstLettre(t[static_cast<size_t>(i + 1)]));
  };
  while (a > 0 && lettre(a - 1)) --a;
  while (b < static_cast<int>(t.size()) && lettre(b)) ++b;
  ADebut = base + a;
  AFin = base + b;
}

// ---- Layout ----

TRect TMemo::ZoneTexte() const {
  TRect r = ClientRect();
  return Rect(r.Left + 1, r.Top + 1, std::max(r.Left + 1, r.Right - 1), std::max(r.Top + 1, r.Bottom - 1));
}

TCanvas& TMemo::CanvasMesure() { return Cache().Canvas(); }

int TMemo::HauteurLigne() {
  if (FHauteurLigne == 0 || !(FPoliceMiseEnPage == Font())) {
    TCanvas& c = CanvasMesure();
    c.Font = Font();
    // At least 1, because the line height is used as a divisor.
    FHauteurLigne = std::max(1, c.TextHeight("0"));
  }
  return FHauteurLigne;
}

// Fills X, the width of the text before each unit, and Coupures, the column where each visual line
// starts. Coupures begins with 0, so even an empty paragraph has one line.
void TMemo::Mesurer(TParagraphe& AP, TCanvas&, int ALargeur) {
  const std::u16string& t = AP.Texte;
  AP.X.assign(t.size() + 1, 0);
  size_t i = 0;
  while (i < t.size()) {
    // A segment: a run of non-blanks then its blanks, cut short for long runs.
    size_t j = i;
    while (j < t.size() && !EstBlanc(t[j]) && j - i < KSegmentMax) ++j;
    while (j < t.size() && EstBlanc(t[j]) && j - i < KSegmentMax) ++j;
    // A segment must not end inside a surrogate pair, so the second unit is taken along.
    if (j < t.size() && EstSubstitutBas(t[j])) ++j;
    const std::vector<int>& l = Cache().Largeurs(t.substr(i, j - i), Font());
    for (size_t k = 1; k <= j - i; ++k) AP.X[i + k] = AP.X[i] + l[k];
    i = j;
  }
  AP.Coupures.assign(1, 0);
  // Example with units 10 wide and a width of 60: in "abc def ghi" six units fit, which ends
  // inside "def", so the break goes back to 4. The next line breaks at 8, and Coupures is 0, 4, 8.
  if (FRetourLigne && ALargeur > 0) {
    size_t s = 0;
    while (true) {
      size_t e = s;
      while (e < t.size() && AP.X[e + 1] - AP.X[s] <= ALargeur) ++e;
      if (e >= t.size()) break;
      // Break after the last blank of the line; blanks at the end may hang past the edge.
      size_t b = e;
      while (b < t.size() && EstBlanc(t[b])) ++b;
      if (b == e) {
        while (b > s && !EstBlanc(t[b - 1])) --b;
        // A word wider than the line is cut at the edge. At least one unit is taken, or the loop
        // would not advance in a very narrow memo.
        if (b == s) b = std::max(e, s + 1);
      }
      if (b < t.size() && EstSubstitutBas(t[b])) ++b;
      // Nothing is left to show on a further line, so none is started.
      if (b >= t.size()) break;
      AP.Coupures.push_back(static_cast<int>(b));
      s = b;
    }
  }
  AP.Mesure = true;
}

// The wrap width depends on whether the scroll bar shows, and the bar depends on the number of
// lines. So the text is laid out at one of two widths, full or less the bar, and again at the
// other when the result calls for it.
void TMemo::MettreEnPage() {
  const TRect z = ZoneTexte();
  const int pleine = z.Width() - 2 * MargeTexte;
  // Must come before tout: HauteurLigne notices a new font by comparing it with FPoliceMiseEnPage,
  // which tout overwrites.
  const int hauteur = HauteurLigne();
  const bool policeChangee = !(FPoliceMiseEnPage == Font());
  auto tout = [&](int ALargeur) {
    FLargeurMiseEnPage = ALargeur;
    FPoliceMiseEnPage = Font();
    FLignesTotal = 0;
    for (TParagraphe& p : FParagraphes) {
      Mesurer(p, CanvasMesure(), ALargeur);
      FLignesTotal += static_cast<int>(p.Coupures.size());
    }
  };
  const bool barreToujours = !HideScrollBars;
  const int etroite = pleine - KLargeurBarre;
  if (!policeChangee && (FLargeurMiseEnPage == pleine || FLargeurMiseEnPage == etroite)) {
    // Still right unless the bar came or went.
    const bool deborde = FLignesTotal * hauteur > z.Height();
    const int voulue = (barreToujours || deborde) ? etroite : pleine;
    // Without wrapping, the width does not change the line breaks, so there is nothing to redo.
    if (voulue == FLargeurMiseEnPage || !FRetourLigne) return;
    if (voulue == pleine) {
      tout(pleine);
      // The full width is kept only if the text really fits there without the bar.
      if (FLignesTotal * hauteur > z.Height()) tout(etroite);
    } else {
      tout(etroite);
    }
    return;
  }
  tout(barreToujours ? etroite : pleine);
  if (!barreToujours && FLignesTotal * hauteur > z.Height()) tout(etroite);
}

int TMemo::NombreLignesVisuelles() {
  MettreEnPage();
  return FLignesTotal;
}

// Counts whole lines only, and at least one, so that paging moves even in a very low memo.
int TMemo::LignesParPage() { return std::max(1, ZoneTexte().Height() / HauteurLigne()); }

int TMemo::PremiereLigneVisible() { return FHaut; }

TRect TMemo::RectBarreDefilement() {
  MettreEnPage();
  const TRect z = ZoneTexte();
  const bool visible = !HideScrollBars || FLignesTotal * HauteurLigne() > z.Height();
  // An empty rectangle means no bar; callers test for it.
  if (!visible) return {};
  return Rect(z.Right - KLargeurBarre, z.Top, z.Right, z.Bottom);
}

void TMemo::DefilerVers(int ALigne) {
  MettreEnPage();
  // The last page stays full: with 10 lines and 4 per page, the top line is at most 6.
  const int max = std::max(0, FLignesTotal - LignesParPage());
  const int h = std::clamp(ALigne, 0, max);
  if (h == FHaut) return;
  FHaut = h;
  Invalidate();
}

void TMemo::Defiler(int ALignes) { DefilerVers(FHaut + ALignes); }

int TMemo::LigneVisuelleDe(int APosition) {
  MettreEnPage();
  int p = 0, c = 0;
  Localiser(APosition, p, c);
  int ligne = 0;
  for (int i = 0; i < p; ++i) ligne += static_cast<int>(FParagraphes[static_cast<size_t>(i)].Coupures.size());
  const auto& cp = FParagraphes[static_cast<size_t>(p)].Coupures;
  // A position where a line wraps belongs to the line it starts. With Coupures 0, 4, 8, column 4
  // is on the second line.
  const int dans = static_cast<int>(std::upper_bound(cp.begin(), cp.end(), c) - cp.begin()) - 1;
  return ligne + std::max(0, dans);
}

// AX is measured from the start of the text, sideways scrolling included. The nearest boundary
// wins: with units 10 wide, 14 gives the first boundary (4 away) rather than the second (6 away).
// On a tie the left one stays, which also keeps the result out of surrogate pairs, as both units
// share one X.
int TMemo::PositionDeLigneVisuelle(int ALigne, int AX) {
  MettreEnPage();
  ALigne = std::clamp(ALigne, 0, std::max(0, FLignesTotal - 1));
  int debut = 0;
  for (const TParagraphe& p : FParagraphes) {
    const int n = static_cast<int>(p.Coupures.size());
    if (ALigne < n) {
      const int s = p.Coupures[static_cast<size_t>(ALigne)];
      const int e = ALigne + 1 < n ? p.Coupures[static_cast<size_t>(ALigne + 1)] : static_cast<int>(p.Texte.size());
      int meilleur = s;
      for (int i = s; i <= e; ++i) {
        if (i == e && ALigne + 1 < n) break;  // the end of a wrapped line is the next line's start
        if (std::abs(p.X[static_cast<size_t>(i)] - p.X[static_cast<size_t>(s)] - AX) <
            std::abs(p.X[static_cast<size_t>(meilleur)] - p.X[static_cast<size_t>(s)] - AX))
          meilleur = i;
      }
      return debut + meilleur;
    }
    ALigne -= n;
    debut += static_cast<int>(p.Texte.size()) + 1;
  }
  return FLongueur;
}

int TMemo::PositionAuPoint(TPoint APoint) {
  const TRect z = ZoneTexte();
  // Integer division rounds towards zero, so a point just above the text would give the top line.
  // The extra 1 makes it the line before, and dragging above the memo scrolls up.
  const int ligne = FHaut + (APoint.Y - z.Top) / HauteurLigne() - (APoint.Y < z.Top ? 1 : 0);
  return PositionDeLigneVisuelle(ligne, APoint.X - z.Left - MargeTexte + FGauche);
}

// In the control's coordinates, and outside the visible area when the position is scrolled away.
// Coupures starts with 0, so there is an entry to step back to.
TPoint TMemo::PointDePosition(int APosition) {
  MettreEnPage();
  const TRect z = ZoneTexte();
  int p = 0, c = 0;
  Localiser(APosition, p, c);
  const TParagraphe& par = FParagraphes[static_cast<size_t>(p)];
  const int ligne = LigneVisuelleDe(APosition);
  const auto& cp = par.Coupures;
  const int s = *(std::upper_bound(cp.begin(), cp.end(), c) - 1);
  return {z.Left + MargeTexte - FGauche + par.X[static_cast<size_t>(c)] - par.X[static_cast<size_t>(s)],
          z.Top + (ligne - FHaut) * HauteurLigne()};
}

void TMemo::RendreCurseurVisible() {
  // Scrolls no further than needed: the caret's line becomes the top or the bottom line.
  const int ligne = LigneVisuelleDe(FCurseur);
  if (ligne < FHaut) DefilerVers(ligne);
  else if (ligne >= FHaut + LignesParPage()) DefilerVers(ligne - LignesParPage() + 1);
  // Without wrapping, the view follows the caret sideways.
  int gauche = 0;
  if (!FRetourLigne) {
    const int x = PointDePosition(FCurseur).X + FGauche - ZoneTexte().Left - MargeTexte;
    const int largeur = std::max(1, FLargeurMiseEnPage);
    // Keeps the caret between the left edge and the last visible pixel. With a width of 100, a
    // caret at 250 and no scrolling yet, the view moves to 151 and shows the caret at 99.
    gauche = std::clamp(FGauche, std::max(0, x - largeur + 1), x);
  }
  if (gauche != FGauche) {
    FGauche = gauche;
    Invalidate();
  }
}

// ---- Input ----

void TMemo::WndProc(TMessage& M) {
  if (M.Msg == WM_GETDLGCODE) {
    intptr_t r = TouchesVoulues();
    // Enter is claimed only when it is to make a new line; otherwise it stays with the form for
    // its default button.
    if (M.WParam == VK_RETURN && WantReturns) r |= DLGC_WANTALLKEYS;
    M.Result = r;
    return;
  }
  TCustomControl::WndProc(M);
}

intptr_t TMemo::TouchesVoulues() const {
  return DLGC_WANTARROWS | DLGC_WANTCHARS | (WantTabs ? DLGC_WANTTAB : 0);
}

void TMemo::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TCustomControl::KeyDown(AKey, AShift);
  const bool etendre = AShift & ssShift;
  const bool ctrl = AShift & ssCtrl;
  const int debut = SelStart(), fin = SelStart() + SelLength();
  auto verticale = [&](int ALignes) {
    const TPoint p = PointDePosition(FCurseur);
    // The first vertical move notes the caret's x and the following ones aim at it, so crossing a
    // short line does not lose the column.
    if (FXVoulu < 0) FXVoulu = p.X - ZoneTexte().Left - MargeTexte + FGauche;
    const int x = FXVoulu;
    Deplacer(PositionDeLigneVisuelle(LigneVisuelleDe(FCurseur) + ALignes, x), etendre);
    FXVoulu = x;
  };
  switch (AKey) {
    case VK_LEFT:
    case VK_RIGHT: {
      const bool gauche = AKey == VK_LEFT;
      int cible;
      // Without Shift, an arrow key drops the selection and goes to its edge instead of moving by
      // one.
      if (SelLength() && !etendre) {
        cible = gauche ? debut : fin;
      } else if (ctrl) {
        int a = 0, b = 0;
        cible = FCurseur;
        if (gauche) {
          while (cible > 0 && !EstLettre(Copie(cible - 1, 1)[0])) --cible;
          // Spaces and breaks before the caret were skipped, so this finds the previous word: in
          // "one two" the caret goes from 4 to 3 and then to 0. To the right it goes from 0 past
          // "one" and the space to 4.
          BornesMot(cible, a, b);
          cible = a;
        } else {
          BornesMot(cible, a, b);
          cible = std::max(b, cible);
          while (cible < FLongueur && !EstLettre(Copie(cible, 1)[0])) ++cible;
        }
      } else {
        cible = FCurseur + (gauche ? -1 : 1);
      }
      Deplacer(cible, etendre);
      FXVoulu = -1;
      break;
    }
    case VK_UP:
      verticale(-1);
      break;
    case VK_DOWN:
      verticale(1);
      break;
    case VK_PRIOR:
      verticale(-LignesParPage());
      break;
    case VK_NEXT:
      verticale(LignesParPage());
      break;
    case VK_HOME:
    case VK_END: {
      int cible = AKey == VK_HOME ? 0 : FLongueur;
      if (!ctrl) {
        const int ligne = LigneVisuelleDe(FCurseur);
        // The large x lies beyond any real line, so the nearest boundary is the line's last one.
        cible = AKey == VK_HOME ? PositionDeLigneVisuelle(ligne, 0) : PositionDeLigneVisuelle(ligne, 1 << 28);
      }
      Deplacer(cible, etendre);
      FXVoulu = -1;
      break;
    }
    case VK_BACK:
    case VK_DELETE:
      if (AKey == VK_DELETE && etendre) {
        CutToClipboard();
        break;
      }
      if (ReadOnly) break;
      if (SelLength() == 0) {
        int a = FCurseur, b = FCurseur;
        if (AKey == VK_BACK) {
          a = FCurseur - 1;
          // A pair is removed whole: with the caret at 2 after one, both units from 0 go. Delete
          // does the same forwards.
          if (a > 0 && EstSubstitutBas(Copie(a, 1)[0])) --a;
        } else {
          b = FCurseur + 1;
          if (b < FLongueur && EstSubstitutBas(Copie(b, 1)[0])) ++b;
        }
        a = std::max(0, a);
        b = std::min(FLongueur, b);
        // At the start or the end of the text the range is empty and nothing happens.
        if (a < b) Changer(a, b - a, {}, false);
      } else {
        Changer(debut, fin - debut, {}, false);
      }
      break;
    case VK_RETURN:
      // Shift+Enter makes a new line even when WantReturns is off. When this returns early the key
      // is left uncleared.
      if (ReadOnly || !(WantReturns || etendre) || ctrl) return;
      {
        std::u16string t = u"\n";
        if (Accepter(t, true)) Changer(SelStart(), SelLength(), t, true);
      }
      AKey = 0;
      break;
    case VK_TAB:
      if (ReadOnly || !WantTabs || ctrl) return;
      {
        std::u16string t = u"\t";
        if (Accepter(t, true)) Changer(SelStart(), SelLength(), t, true);
      }
      AKey = 0;
      break;
    case VK_INSERT:
      // Insert alone switches the overwriting that KeyPress applies.
      if (ctrl) CopyToClipboard();
      else if (etendre) PasteFromClipboard();
      else if (!(AShift & ssAlt)) Remplacement = !Remplacement;
      break;
    case 'A':
      if (ctrl) SelectAll();
      break;
    case 'C':
      if (ctrl) CopyToClipboard();
      break;
    case 'X':
      if (ctrl) CutToClipboard();
      break;
    case 'V':
      if (ctrl) PasteFromClipboard();
      break;
    case 'Z':
      if (ctrl && etendre) Redo();
      else if (ctrl) Undo();
      break;
    case 'Y':
      if (ctrl) Redo();
      break;
    default:
      return;
  }
}

void TMemo::KeyPress(uint32_t& AKey) {
  TCustomControl::KeyPress(AKey);
  // Enter and Tab are below 0x20 and were dealt with in KeyDown.
  if (AKey < 0x20 || AKey == 0x7F || ReadOnly) return;
  std::string u;
  AjouterCodePoint(u, static_cast<char32_t>(AKey));
  std::u16string t = VersUtf16(u);
  if (!Accepter(t, true) || t.empty()) return;
  int longueur = SelLength();
  if (Remplacement && longueur == 0) {
    int p = 0, c = 0;
    Localiser(FCurseur, p, c);
    const std::u16string& ligne = FParagraphes[static_cast<size_t>(p)].Texte;
    // Overwriting takes a whole pair, and at the end of a paragraph it inserts, so the line break
    // is not eaten.
    if (c < static_cast<int>(ligne.size())) longueur = EstSubstitutHaut(ligne[static_cast<size_t>(c)]) ? 2 : 1;
  }
  // Only pure insertion counts as typing; a character that replaces something is its own undo
  // step.
  Changer(SelStart(), longueur, std::move(t), longueur == 0);
}

void TMemo::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft) return;
  const TRect barre = RectBarreDefilement();
  if (!barre.IsEmpty() && barre.Contains({AX, AY})) {
    const int total = std::max(1, FLignesTotal);
    const int haut = barre.Top + barre.Height() * FHaut / total;
    const int taille = std::max(KPousseeMin, barre.Height() * LignesParPage() / total);
    if (AY < haut) {
      Defiler(-LignesParPage());
    } else if (AY >= haut + taille) {
      Defiler(LignesParPage());
    } else {
      FGlisseBarre = true;
      FGlisseDepart = AY;
      FGlisseHaut = FHaut;
    }
    return;
  }
  if (AShift & ssDouble) {
    int a = 0, b = 0;
    BornesMot(PositionAuPoint({AX, AY}), a, b);
    SetSel(a, b - a);
    return;
  }
  Deplacer(PositionAuPoint({AX, AY}), AShift & ssShift);
  FXVoulu = -1;
}

void TMemo::MouseMove(TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseMove(AShift, AX, AY);
  if (!(AShift & ssLeft) || !MouseCapture()) return;
  if (FGlisseBarre) {
    const TRect barre = RectBarreDefilement();
    // Counted from where the drag began, so rounding does not add up: 10 pixels in a bar 87 high
    // with 20 lines move 200 / 87 = 2 lines.
    if (barre.Height() > 0) DefilerVers(FGlisseHaut + (AY - FGlisseDepart) * std::max(1, FLignesTotal) / barre.Height());
    return;
  }
  // The caret follows the pointer while the anchor stays, and Deplacer scrolls when the pointer
  // leaves the text.
  Deplacer(PositionAuPoint({AX, AY}), true);
}

void TMemo::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  FGlisseBarre = false;
  TCustomControl::MouseUp(AButton, AShift, AX, AY);
}

bool TMemo::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  (void)AShift;
  (void)AMousePos;
  // One notch is 120, and a positive delta goes up: 120 gives -3 lines.
  Defiler(-ADelta / 120 * KLignesParCran);
  return true;
}

// ---- Painting ----

TColor TMemo::CouleurFond() const { return Enabled() ? Color() : clBtnFace; }

void TMemo::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFond();
  c.Pen.Color = Focused() ? clHighlight : clBtnShadow;
  c.Rectangle(r);
  PeindreTexte(c);
}

void TMemo::PeindreBarre(TCanvas& c) {
  const TRect barre = RectBarreDefilement();
  if (barre.IsEmpty()) return;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = clBtnFace;
  c.FillRect(barre);
  const int total = std::max(1, FLignesTotal);
  const int taille = std::min(barre.Height(), std::max(KPousseeMin, barre.Height() * LignesParPage() / total));
  // The thumb is placed as in MouseDown, then kept inside the bar. Change both together, or
  // presses will miss what is drawn.
  const int haut = std::min(barre.Bottom - taille, barre.Top + barre.Height() * FHaut / total);
  c.Brush.Color = clBtnShadow;
  c.FillRect(Rect(barre.Left + 3, haut + 1, barre.Right - 3, haut + taille - 1));
}

void TMemo::PeindreTexte(TCanvas& c) {
  MettreEnPage();
  DefilerVers(FHaut);  // within range after a change
  const TRect z = ZoneTexte();
  const TRect barre = RectBarreDefilement();
  const TRect zt = barre.IsEmpty() ? z : Rect(z.Left, z.Top, barre.Left, z.Bottom);
  const int h = HauteurLigne();
  {
  // The clip and font set here last until the end of this block; the scroll bar lies outside the
  // clip and is painted after it.
  TSauvegardeCanvas sauvegarde(c);
  c.IntersectClipRect(zt);
  c.Font = Font();
  c.Font.Color = Enabled() ? clWindowText : clGrayText;
  const int x0 = zt.Left + MargeTexte - FGauche;
  if (FLongueur == 0 && !TexteIndicatif.empty()) {
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Style = fsItalic;
    c.Font.Color = clGrayText;
    c.TextOut(x0, zt.Top, TexteIndicatif);
    c.Font.Style = Font().Style;
  }
  const int selA = SelStart(), selB = SelStart() + SelLength();
  int ligne = 0, debut = 0;
  // One line more than fits whole, for the one cut by the bottom edge.
  const int derniere = FHaut + zt.Height() / h + 1;
  for (const TParagraphe& p : FParagraphes) {
    const int n = static_cast<int>(p.Coupures.size());
    if (ligne + n <= FHaut) {
      ligne += n;
      debut += static_cast<int>(p.Texte.size()) + 1;
      continue;
    }
    if (ligne > derniere) break;
    for (int k = 0; k < n; ++k, ++ligne) {
      if (ligne < FHaut || ligne > derniere) continue;
      const int s = p.Coupures[static_cast<size_t>(k)];
      const int e = k + 1 < n ? p.Coupures[static_cast<size_t>(k + 1)] : static_cast<int>(p.Texte.size());
      const int y = zt.Top + (ligne - FHaut) * h;
      // X counts from the paragraph's start, so the line's own start is subtracted to place its
      // first unit at x0.
      auto xDe = [&](int i) { return x0 + p.X[static_cast<size_t>(i)] - p.X[static_cast<size_t>(s)]; };
      const std::string texte = DepuisUtf16(std::u16string_view(p.Texte).substr(static_cast<size_t>(s), static_cast<size_t>(e - s)));
      c.Brush.Style = TBrushStyle::bsClear;
      c.TextOut(x0, y, texte);
      // Underlines: a wave (or dots) along the bottom of the line.
      for (const TSoulignement& u : p.Soulignements) {
        const int a = std::max(u.Debut, s), b = std::min(u.Debut + u.Longueur, e);
        if (a >= b) continue;
        const int xa = xDe(a), xb = xDe(b);
        const int yb = y + h - 2;
        if (u.Lien) {
          TSauvegardeCanvas s2(c);
          // The whole line is drawn again through a clip, not just the link's part, so its
          // characters land exactly on those already drawn. The selection below does the same.
          c.IntersectClipRect(Rect(xa, y, xb, y + h));
          c.Brush.Style = TBrushStyle::bsSolid;
          c.Brush.Color = CouleurFond();
          c.FillRect(Rect(xa, y, xb, y + h));
          c.Brush.Style = TBrushStyle::bsClear;
          c.Font.Color = u.Couleur;
          c.TextOut(x0, y, texte);
          c.Brush.Style = TBrushStyle::bsSolid;
          c.Brush.Color = u.Couleur;
          c.FillRect(Rect(xa, yb, xb, yb + 1));
        } else if (u.Pointille) {
          c.Brush.Style = TBrushStyle::bsSolid;
          c.Brush.Color = u.Couleur;
          for (int x = xa; x < xb; x += 2) c.FillRect(Rect(x, yb, x + 1, yb + 1));
        } else {
          std::vector<TPoint> vague;
          // The points step by 2 and alternate between one pixel below yb and one above it, which
          // makes the zigzag.
          for (int x = xa; x <= xb; x += 2) vague.push_back({x, ((x - xa) / 2) % 2 ? yb - 1 : yb + 1});
          c.Pen.Color = u.Couleur;
          c.Pen.Style = TPenStyle::psSolid;
          c.Polyline(vague);
        }
      }
      // Selection: the part of the line selected (and its line break, shown as a small block).
      const int sa = std::max(selA - debut, s), sb = std::min(selB - debut, e);
      // The break belongs to the paragraph's last visual line. In "ab\ncd" a selection from 1 to 3
      // covers "b" and the break, so a block a third of the line height wide follows the "b".
      const bool sautSelectionne = k + 1 == n && selA - debut <= e && selB - debut > e;
      if (sa < sb || sautSelectionne) {
        const int xa = xDe(std::min(sa, e)), xb = xDe(std::max(std::min(sb, e), std::min(sa, e))) + (sautSelectionne ? h / 3 : 0);
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = Focused() ? clHighlight : clBtnShadow;
        c.FillRect(Rect(xa, y, xb, y + h));
        TSauvegardeCanvas s2(c);
        c.IntersectClipRect(Rect(xa, y, xb, y + h));
        c.Brush.Style = TBrushStyle::bsClear;
        c.Font.Color = clHighlightText;
        c.TextOut(x0, y, texte);
      }
      const int cc = FCurseur - debut;
      // A caret where a line wraps is drawn at the start of the next line, as LigneVisuelleDe
      // counts it. Only the paragraph's last line can have it at its end.
      const bool ici = cc >= s && (cc < e || (cc == e && k + 1 == n));
      if (Focused() && ici) {
        const int xc = xDe(cc);
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = clWindowText;
        c.FillRect(Rect(xc, y, xc + 1, y + h));
        // Fenetre() would create the window, so painting first checks that there is one. The
        // caret's rectangle is given in the form's coordinates.
        if (TForm* f = FormeParente(); f && f->FenetreCreee()) {
          const TPoint o = PositionDansForme();
          f->Fenetre().PositionSaisie(RectTaille(o.X + xc, o.Y + y, 1, h));
        }
      }
    }
    debut += static_cast<int>(p.Texte.size()) + 1;
  }
  }
  PeindreBarre(c);
}

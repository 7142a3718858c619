/*
 * Edits HTML source with word completion and colouring, and hosts that editor in a modal window. A
 * typed character leads to a search for the word at the caret; matching vocabulary fills the
 * pop-up list, and the chosen word comes back through InsererSuggestion, which rewrites the
 * caret's line. Edits also restart a timer that recolours that one line, but not before
 * ColorerTout has run once. FFormats, with one entry per paragraph, links the parts: the colouring
 * fills it, Changement keeps it aligned with the text, and Paint draws its runs over the memo's
 * own painting.
 */
#include "forms/VrHTMLMemoDebug.h"
#include "forms/VrUtilitairesControles.h"

#include <algorithm>

#include "forms/VrControlesSkin.h"
#include "graphics/VrCouleurs.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/VrHTMLUtils.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"

namespace {
// Colour values hold blue in the high byte and red in the low one, so 0x00FF0000 is blue.
constexpr TColor KBleu = 0x00FF0000;
constexpr TColor KRouge = 0x000000FF;
constexpr TColor KPourpre = 0x00800080;
// These end a word for completion. The hyphen is not among them, so a name such as font-size is
// completed as one word.
constexpr std::u16string_view KDelimiteurs = u"\n\r \"#(),/:;<>[]{}";
constexpr std::u16string_view KArrets = u" \"/:;>";
constexpr int KLargeurListe = 30, KHauteurListe = 6;  // in widths and heights of "0"

// The colours of tags, names and values are kept where they read on the editor's background; on
// the dark theme's the blue and the purple do not, and are lightened until they do.
TColor CouleurLisible(TColor ACouleur, TColor AFond) {
  constexpr double KContrasteLisible = 4.5;
  if (LuminanceRelative(AFond) >= 0.5) return ACouleur;
  TColor c = ACouleur;
  // The 20 steps bound the loop for a background on which the contrast is not reached.
  for (int i = 0; i < 20 && RapportContraste(c, AFond) < KContrasteLisible; ++i) c = EclaircirCouleur(c, 8);
  return c;
}

template <size_t N>
void Ajouter(std::vector<std::string>& AListe, const std::array<const char*, N>& ATable) {
  for (const char* n : ATable) AListe.emplace_back(n);
}

int EspacesDebut(const std::u16string& ALigne) {
  int n = 0;
  while (n < static_cast<int>(ALigne.size()) && ALigne[static_cast<size_t>(n)] == u' ') ++n;
  return n;
}

// Gives an empty string for a blank line, which Formater relies on to drop it. For " <b> " the
// ends are 1 and 3, so 3 characters are kept.
std::string Rogner(const std::string& s) {
  const size_t d = s.find_first_not_of(" \t\r");
  if (d == std::string::npos) return {};
  const size_t f = s.find_last_not_of(" \t\r");
  return s.substr(d, f - d + 1);
}
}  // namespace

// ---- completion list ----

TSuggestListBox::TSuggestListBox(TComponent* AOwner, TWinControl* AProprietaire)
    : TVrListBox(AOwner), FFenetre(new TForm(this, TGenreFenetre::gfPopup)) {
  VR_ASSERT_MSG(AProprietaire, "a suggestion list needs a windowed owner");
  FFenetre->BorderStyle = TFormBorderStyle::bsNone;
  // Ownership and parenting run in opposite directions: the list owns the form as a component,
  // while the form is the list's visual parent. As the list fills the form, Montrer has only the
  // form to size.
  SetParent(FFenetre);
  SetAlign(TAlign::alClient);
  TabStop = false;
}

void TSuggestListBox::Montrer(const TRect& ABornesEcran) {
  if (FFenetre->BoundsRect() != ABornesEcran)
    FFenetre->SetBounds(ABornesEcran.Left, ABornesEcran.Top, ABornesEcran.Width(), ABornesEcran.Height());
  // Shown without activation: the keyboard stays with the owner's window.
  if (!FFenetre->Visible()) FFenetre->Show();
}

void TSuggestListBox::Cacher() {
  if (FFenetre->Visible()) FFenetre->Hide();
}

bool TSuggestListBox::Visible() const { return FFenetre->Visible(); }

void TSuggestListBox::DblClick() {
  TVrListBox::DblClick();
  // Posted, not called, so that the choice, which hides this window and moves the focus, runs
  // after the double click has been fully handled.
  Application().PostMessage(this, WM_VR_VALIDER_SUGGESTION);
}

void TSuggestListBox::WndProc(TMessage& M) {
  // The private message ends here and does not reach the base; other messages go through the base
  // first, and then Return posts the same validation as a double click.
  if (M.Msg == WM_VR_VALIDER_SUGGESTION) {
    Valider();
    return;
  }
  TVrListBox::WndProc(M);
  if (M.Msg == WM_KEYDOWN && static_cast<uint16_t>(M.WParam) == VK_RETURN)
    Application().PostMessage(this, WM_VR_VALIDER_SUGGESTION);
  else if (M.Msg == WM_CANCELMODE)
    Cacher();
}

// InsererSuggestion hides the list itself, so hiding it here is needed only when no valid row is
// selected.
void TSuggestListBoxHTMLMemoDebug::Valider() {
  if (ItemIndex() >= 0 && ItemIndex() < static_cast<int>(Items().size()))
    FEditeur->InsererSuggestion(Items()[static_cast<size_t>(ItemIndex())]);
  else
    Cacher();
}

// ---- the editor ----

TVrHTMLMemoDebug::TVrHTMLMemoDebug(TComponent* AOwner) : TMemo(AOwner) {
  Font().Name = "Courier New";
  Font().SetSize(9);
  WantReturns = true;
  WantTabs = false;
  SetWordWrap(false);
  // The editor plays three parts here: component owner of the list, the windowed owner it
  // requires, and the receiver of the chosen word.
  FSuggestions = new TSuggestListBoxHTMLMemoDebug(this, this, this);
  FFormats.resize(1);
}

// The timer's handler uses this editor, so the timer goes before the other members do.
TVrHTMLMemoDebug::~TVrHTMLMemoDebug() { FTimer.reset(); }

// Built on the first call and kept. The order of the tables is the order in which completion
// proposes words, so block tags come before attributes and value names.
const std::vector<std::string>& TVrHTMLMemoDebug::Vocabulaire() {
  if (!FVocabulaire.empty()) return FVocabulaire;
  Ajouter(FVocabulaire, HtmlBlockNames);
  Ajouter(FVocabulaire, HtmlInLineNames);
  Ajouter(FVocabulaire, HtmlStyleNames);
  Ajouter(FVocabulaire, HtmlAttributeNames);
  Ajouter(FVocabulaire, DataUriPrefixes);
  Ajouter(FVocabulaire, TextDecorationNames);
  Ajouter(FVocabulaire, FontStyleNames);
  Ajouter(FVocabulaire, FontSizeNames);
  Ajouter(FVocabulaire, FontWeightNames);
  Ajouter(FVocabulaire, OlTypeNames);
  Ajouter(FVocabulaire, UlTypeNames);
  Ajouter(FVocabulaire, InputTypeNames);
  Ajouter(FVocabulaire, HAlignNames);
  Ajouter(FVocabulaire, VAlignNames);
  Ajouter(FVocabulaire, OverflowNames);
  Ajouter(FVocabulaire, TxtOverflowNames);
  Ajouter(FVocabulaire, WhiteSpaceNames);
  return FVocabulaire;
}

// An index out of range gives a shared empty line instead of failing. The reference into FFormats
// holds only until that table next changes.
const std::vector<TVrHTMLMemoDebug::TFormatCar>& TVrHTMLMemoDebug::FormatsLigne(int ALigne) const {
  static const std::vector<TFormatCar> vide;
  return ALigne >= 0 && ALigne < static_cast<int>(FFormats.size()) ? FFormats[static_cast<size_t>(ALigne)] : vide;
}

// The column counts UTF-16 units, so callers convert the paragraph with VersUtf16 before indexing
// it.
void TVrHTMLMemoDebug::LigneCurseur(int& ALigne, int& AColonne) const {
  ALigne = ParagrapheDePosition(Curseur());
  AColonne = Curseur() - DebutParagraphe(ALigne);
}

// Widens from the caret both ways to the nearest delimiters; AFin is exclusive. In "<div>" with
// the caret at column 3 it gives 1 and 4. Between two delimiters it returns false, with both
// bounds at the caret.
bool TVrHTMLMemoDebug::MotSousCurseur(int& ADebut, int& AFin) const {
  int ligne, col;
  LigneCurseur(ligne, col);
  const std::u16string t = VersUtf16(Paragraphe(ligne));
  int d = col;
  while (d > 0 && KDelimiteurs.find(t[static_cast<size_t>(d - 1)]) == std::u16string_view::npos) --d;
  int f = col;
  while (f < static_cast<int>(t.size()) && KDelimiteurs.find(t[static_cast<size_t>(f)]) == std::u16string_view::npos) ++f;
  ADebut = d;
  AFin = f;
  return f > d;
}

// ---- colouring ----

std::vector<TVrHTMLMemoDebug::TFormatCar> TVrHTMLMemoDebug::ColorerLigne(const std::u16string& L,
                                                                         const std::vector<std::string>& AVocabulaire) {
  const size_t n = L.size();
  // The passes below overwrite one another, so their order matters. For <a href="x"> the whole tag
  // 0-11 turns blue, then 2-7 red, 8-10 purple, and last 0-2 blue again, which leaves the closing
  // bracket blue too.
  std::vector<TFormatCar> f(n);
  auto marquer = [&](size_t a, size_t b, TColor ACouleur, bool AVague = false) {
    for (size_t i = a; i <= b && i < n; ++i) f[i] = {ACouleur, true, AVague};
  };
  std::vector<std::pair<size_t, size_t>> balises;
  for (size_t i = L.find(u'<'); i != std::u16string::npos; i = L.find(u'<', i + 1)) {
    const size_t j = L.find(u'>', i + 1);
    // A tag without its closing bracket on the same line stays plain, since lines are coloured
    // independently.
    if (j == std::u16string::npos) break;
    marquer(i, j, KBleu);
    balises.emplace_back(i, j);
    i = j;
  }
  if (balises.empty()) return f;
  int attributs = 0;
  for (const auto& [a, b] : balises)
    for (size_t k = a; k <= b; ++k) {
      if (L[k] != u' ') continue;
      // A space inside a quoted value also starts a red stretch up to the next equals sign; the
      // quote pass that follows paints the value purple over it.
      const size_t e = L.find(u'=', k + 1);
      if (e == std::u16string::npos || e > b) break;
      marquer(k, e, KRouge);
      ++attributs;
      k = e;
    }
  if (attributs > 0) {
    for (const auto& [a, b] : balises)
      for (size_t k = a; k <= b; ++k) {
        if (L[k] != u'"') continue;
        const size_t e = L.find(u'"', k + 1);
        if (e == std::u16string::npos || e > b) break;
        marquer(k, e, KPourpre);
        k = e;
      }
    for (const auto& [a, b] : balises) {
      const size_t e = L.find(u' ', a);
      // The space found may lie beyond this tag, in the text or in a later tag, hence the test
      // against b.
      if (e != std::u16string::npos && e < b) marquer(a, e, KBleu);
    }
  }
  for (const auto& [a, b] : balises) {
    size_t e = a + 1;
    while (e < b && L[e] != u' ' && L[e] != u'/' && L[e] != u'>') ++e;
    // The name is empty for a closing tag, where the slash comes first, so closing tags are not
    // checked against the vocabulary.
    if (e == a + 1) continue;
    const std::string nom = DepuisUtf16(L.substr(a + 1, e - a - 1));
    // The comparison is exact, letter case included.
    if (std::find(AVocabulaire.begin(), AVocabulaire.end(), nom) == AVocabulaire.end())
      marquer(a + 1, e - 1, KRouge, true);
  }
  return f;
}

void TVrHTMLMemoDebug::ColorerLigneCurseur() {
  int ligne, col;
  LigneCurseur(ligne, col);
  FFormats.resize(static_cast<size_t>(NombreParagraphes()));
  FFormats[static_cast<size_t>(ligne)] = ColorerLigne(VersUtf16(Paragraphe(ligne)), Vocabulaire());
  Invalidate();
}

void TVrHTMLMemoDebug::ColorerTout() {
  // Called for its effect: it fills FVocabulaire, which the loop passes directly.
  Vocabulaire();
  Font().Name = "Courier New";
  FFormats.assign(static_cast<size_t>(NombreParagraphes()), {});
  for (int i = 0; i < NombreParagraphes(); ++i)
    FFormats[static_cast<size_t>(i)] = ColorerLigne(VersUtf16(Paragraphe(i)), FVocabulaire);
  // From here on ApresCaractere starts its timer; before, typing triggers no colouring.
  FColorationVive = true;
  Invalidate();
}

void TVrHTMLMemoDebug::Changement(int ADebut, int ARetire, const std::u16string& AInsere) {
  // The formats follow the text until the line is coloured again.
  const int ligne = ParagrapheDePosition(ADebut);
  // The paragraph count already reflects the edit while FFormats still has its former size, so the
  // difference is the number of lines gained or lost.
  const int difference = NombreParagraphes() - static_cast<int>(FFormats.size());
  if (static_cast<size_t>(ligne) < FFormats.size() && difference == 0) {
    auto& f = FFormats[static_cast<size_t>(ligne)];
    const size_t col = static_cast<size_t>(std::max(0, ADebut - DebutParagraphe(ligne)));
    if (col <= f.size()) {
      // Removed characters lose their formats and inserted ones get plain formats: replacing one
      // of 3 characters by two leaves 2, then 4 entries. The count is cut to the end of the line's
      // formats.
      f.erase(f.begin() + static_cast<long>(col), f.begin() + static_cast<long>(std::min(f.size(), col + static_cast<size_t>(ARetire))));
      f.insert(f.begin() + static_cast<long>(col), AInsere.size(), TFormatCar{});
    }
  } else if (difference > 0) {
    // New lines get empty entries just after the edited one, so the lines below keep their
    // colours. Paint leaves an empty entry to the memo's own drawing.
    FFormats.insert(FFormats.begin() + std::min<long>(ligne + 1, static_cast<long>(FFormats.size())),
                    static_cast<size_t>(difference), std::vector<TFormatCar>{});
  } else if (difference < 0) {
    const long debut = std::min<long>(ligne + 1, static_cast<long>(FFormats.size()));
    FFormats.erase(FFormats.begin() + debut, FFormats.begin() + std::min<long>(debut - difference, static_cast<long>(FFormats.size())));
  }
  FFormats.resize(static_cast<size_t>(NombreParagraphes()));
  TMemo::Changement(ADebut, ARetire, AInsere);
}

void TVrHTMLMemoDebug::Paint() {
  TMemo::Paint();
  TCanvas& c = Canvas();
  const TRect z = ZoneTexte();
  const TRect barre = RectBarreDefilement();
  // The coloured runs must stop at the scroll bar, or they would be drawn over it.
  const TRect zt = barre.IsEmpty() ? z : Rect(z.Left, z.Top, barre.Left, z.Bottom);
  const int h = HauteurLigne();
  if (h <= 0) return;
  TSauvegardeCanvas sauvegarde(c);
  c.IntersectClipRect(zt);
  const int premiere = PremiereLigneVisible();
  // The extra line covers one that is partly visible at the bottom: a zone 100 high with lines of
  // 16 gives 6, plus 1. The count is capped at the last paragraph.
  const int derniere = std::min(NombreParagraphes() - 1, premiere + zt.Height() / h + 1);
  const int selA = SelStart(), selB = SelStart() + SelLength();
  for (int ligne = premiere; ligne <= derniere; ++ligne) {
    const auto& f = FormatsLigne(ligne);
    if (f.empty()) continue;
    const std::string texte = Paragraphe(ligne);
    const int debut = DebutParagraphe(ligne);
    const TPoint o = PointDePosition(debut);
    c.Font = Font();
    const std::u16string t16 = VersUtf16(texte);
    // The editor's own measure of the line (kept until the line changes).
    auto xDe = [&](int i) { return PointDePosition(debut + i).X; };
    // After a line is split or joined its formats can be longer or shorter than its text until it
    // is coloured again, so only the common length is drawn.
    const int n = std::min(static_cast<int>(f.size()), static_cast<int>(t16.size()));
    for (int a = 0; a < n;) {
      int b = a + 1;
      while (b < n && f[static_cast<size_t>(b)] == f[static_cast<size_t>(a)]) ++b;
      const TFormatCar& fc = f[static_cast<size_t>(a)];
      // Selected characters keep the selection's look.
      const bool choisi = selA - debut < b && selB - debut > a;
      if (!(fc == TFormatCar{}) && !choisi) {
        const TRect r = Rect(xDe(a), o.Y, xDe(b), o.Y + h);
        TSauvegardeCanvas s2(c);
        // Keeps bold glyphs from spilling over the neighbouring runs; s2 gives the wider clip back
        // at the end of the run.
        c.IntersectClipRect(r);
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = CouleurFond();
        c.FillRect(r);
        c.Brush.Style = TBrushStyle::bsClear;
        c.Font.Color = CouleurLisible(fc.Couleur, CouleurSysteme(CouleurFond()));
        c.Font.Style = fc.Gras ? fsBold : 0;
        // Only the run: the face is fixed-pitch, so its characters stand where the line put them.
        c.TextOut(r.Left, o.Y, DepuisUtf16(t16.substr(static_cast<size_t>(a), static_cast<size_t>(b - a))));
        if (fc.Vague) {
          std::vector<TPoint> vague;
          const int yb = o.Y + h - 2;
          for (int v = r.Left; v <= r.Right; v += 2) vague.push_back({v, ((v - r.Left) / 2) % 2 ? yb - 1 : yb + 1});
          c.Pen.Style = TPenStyle::psSolid;
          c.Pen.Color = CouleurLisible(KRouge, CouleurSysteme(CouleurFond()));
          c.Polyline(vague);
        }
      }
      a = b;
    }
    const int cc = Curseur() - debut;
    // Drawn after the runs, whose background fill would otherwise cover the caret.
    if (Focused() && cc >= 0 && cc <= static_cast<int>(t16.size()) && ParagrapheDePosition(Curseur()) == ligne) {
      const int xc = xDe(cc);
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = clWindowText;
      c.FillRect(Rect(xc, o.Y, xc + 1, o.Y + h));
    }
  }
}

// ---- keys ----

bool TVrHTMLMemoDebug::HomeIndente() {
  int ligne, col;
  LigneCurseur(ligne, col);
  const int n = EspacesDebut(VersUtf16(Paragraphe(ligne)));
  // False hands the key to the memo's ordinary Home. With 4 leading spaces and the caret at column
  // 9, a first Home goes to column 4 and a second one gets the ordinary behaviour.
  if (n == 0 || col == n) return false;
  SetSel(DebutParagraphe(ligne) + n, 0);
  return true;
}

bool TVrHTMLMemoDebug::RetourArriereIndente() {
  if (SelLength() != 0 || ReadOnly) return false;
  int ligne, col;
  LigneCurseur(ligne, col);
  const std::u16string t = VersUtf16(Paragraphe(ligne));
  int n = 0;
  while (n < col && t[static_cast<size_t>(col - n - 1)] == u' ') ++n;
  // n counts the spaces just left of the caret; fewer than two are left to the ordinary Backspace.
  if (n < 2) return false;
  int effaces;
  if (n == col) {
    const int precedente = ligne > 0 ? EspacesDebut(VersUtf16(Paragraphe(ligne - 1))) : 0;
    // Only spaces stand before the caret: go back to the previous line's indentation if it is
    // smaller, otherwise to column 0. With 6 spaces under a line indented by 4, two are removed;
    // under one indented by 6, all six.
    effaces = precedente < n ? n - precedente : n;
  } else {
    // After some text one space is kept: of 4 spaces following a word, 3 go.
    effaces = n - 1;
  }
  const int p = DebutParagraphe(ligne) + col - effaces;
  Remplacer(p, effaces, {});
  SetSel(p, 0);
  return true;
}

// Runs after the memo has handled Return, so the caret should stand at the start of the new line;
// any other place means there is nothing to indent. Below a line with 4 leading spaces it inserts
// 4 and puts the caret after them.
void TVrHTMLMemoDebug::IndenterNouvelleLigne() {
  int ligne, col;
  LigneCurseur(ligne, col);
  if (col != 0 || ligne == 0) return;
  const int n = EspacesDebut(VersUtf16(Paragraphe(ligne - 1)));
  if (n == 0) return;
  Remplacer(Curseur(), 0, std::string(static_cast<size_t>(n), ' '));
  SetSel(DebutParagraphe(ligne) + n, 0);
}

void TVrHTMLMemoDebug::KeyDown(uint16_t& AKey, TShiftState AShift) {
  // While the list is open these keys act on it and are consumed by zeroing AKey, so the caret
  // does not move. Others, Backspace included, go on to the memo.
  if (FSuggestions->Visible()) {
    switch (AKey) {
      case VK_RIGHT:
        FSuggestions->Cacher();
        AKey = 0;
        return;
      case VK_DOWN:
      case VK_UP:
        FSuggestions->DeplacerSelection(AKey == VK_DOWN);
        AKey = 0;
        return;
      case VK_RETURN:
        FSuggestions->Valider();
        AKey = 0;
        return;
      case VK_ESCAPE:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_END:
      case VK_HOME:
      case VK_LEFT:
        FSuggestions->Cacher();
        AKey = 0;
        return;
      default:
        break;
    }
  } else if (AShift == 0 && ((AKey == VK_BACK && RetourArriereIndente()) || (AKey == VK_HOME && HomeIndente()))) {
    // Reached only without modifiers, so Shift+Home still goes to the memo. The helpers have
    // already changed the text or the caret, hence the return before the base call.
    AKey = 0;
    ApresCaractere();
    return;
  }
  // Copied because the base call receives AKey by reference and may change it.
  const uint16_t touche = AKey;
  TMemo::KeyDown(AKey, AShift);
  // Backspace and Return reach the text here rather than as characters.
  if (touche == VK_BACK) {
    // Backspace refreshes an open list but does not open one.
    if (FSuggestions->Visible()) ActualiserSuggestions();
    ApresCaractere();
  } else if (touche == VK_RETURN) {
    IndenterNouvelleLigne();
    ApresCaractere();
  }
}

void TVrHTMLMemoDebug::KeyPress(uint32_t& AKey) {
  const uint32_t c = AKey;
  TMemo::KeyPress(AKey);
  // The characters from ! to ( and Escape refresh an open list without opening one; other
  // characters from the space up may open it. The base call comes first, so the search sees the
  // text after the key.
  if ((c >= 33 && c <= 40) || c == 27) {
    if (FSuggestions->Visible()) ActualiserSuggestions();
  } else if (c >= 0x20) {
    ActualiserSuggestions();
  }
  ApresCaractere();
}

// Waits for a pause in typing: each call restarts the delay, so keys at 0 and 150 ms give one
// colouring at about 350 ms. The handler stops the timer, which makes it fire once per pause.
void TVrHTMLMemoDebug::ApresCaractere() {
  if (!FColorationVive) return;
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->OnTimer = [this] {
      FTimer->SetEnabled(false);
      ColorerLigneCurseur();
    };
  }
  FTimer->SetEnabled(false);
  FTimer->SetInterval(KDelaiColoration);
  FTimer->SetEnabled(true);
}

void TVrHTMLMemoDebug::WndProc(TMessage& M) {
  // The host form losing the activation, a modal loop or a lost capture close the completion list.
  if (M.Msg == WM_CANCELMODE || M.Msg == WM_CAPTURECHANGED || M.Msg == CM_CANCELMODE) FSuggestions->Cacher();
  TMemo::WndProc(M);
}

void TVrHTMLMemoDebug::DoExit() {
  FSuggestions->Cacher();
  TMemo::DoExit();
}

void TVrHTMLMemoDebug::ActualiserSuggestions() {
  int debut, fin;
  if (!MotSousCurseur(debut, fin)) {
    FSuggestions->Cacher();
    return;
  }
  int ligne, col;
  LigneCurseur(ligne, col);
  const std::u16string t = VersUtf16(Paragraphe(ligne));
  // Words are proposed only inside a tag opened on this line. From the word in "<div st" the
  // search meets the opening bracket and goes on; in "<b>te" it meets the closing one and stops.
  int k = debut - 1;
  while (k >= 0 && t[static_cast<size_t>(k)] != u'<' && t[static_cast<size_t>(k)] != u'>') --k;
  if (k < 0 || t[static_cast<size_t>(k)] == u'>') return;
  // Only the columns are kept for InsererSuggestion, which takes the line from the caret.
  FDebutMot = debut;
  FFinMot = fin;
  const std::string mot = DepuisUtf16(t.substr(static_cast<size_t>(debut), static_cast<size_t>(fin - debut)));
  std::vector<std::string> proposes;
  for (const std::string& v : Vocabulaire())
    if (v.compare(0, mot.size(), mot) == 0) proposes.push_back(v);
  if (proposes.empty()) {
    FSuggestions->Cacher();
    return;
  }
  FSuggestions->SetItems(proposes);
  // A zero width means not yet measured; a 1 by 1 image is enough to get a canvas for measuring
  // the list's font.
  if (FZeroListe.cx == 0) {
    TImage i(1, 1);
    TCanvasImage c(i);
    c.Font = FSuggestions->Font();
    FZeroListe = c.TextExtent("0");
  }
  const TSize zero = FZeroListe;
  const int largeur = KLargeurListe * zero.cx, hauteur = KHauteurListe * zero.cy;
  const TPoint p = PointDePosition(DebutParagraphe(ligne) + debut);
  int y = p.Y + HauteurLigne();
  // Flips the list above the line when it would pass the editor's bottom. For p.Y 200, lines of
  // 15, a list 90 high and an editor of 280, 215 + 90 is too much, so y becomes 110.
  if (y + hauteur > Height()) y = p.Y - hauteur;
  const TPoint ecran = ClientToScreen({p.X, y});
  // Selecting the first row lets Return accept it at once.
  FSuggestions->SetItemIndex(0);
  FSuggestions->Montrer(RectTaille(ecran.X, ecran.Y, largeur, hauteur));
}

void TVrHTMLMemoDebug::InsererSuggestion(const std::string& AMot) {
  FSuggestions->Cacher();
  if (CanFocus()) SetFocus();
  int ligne, col;
  LigneCurseur(ligne, col);
  const std::u16string t = VersUtf16(Paragraphe(ligne));
  const int debut = std::min(FDebutMot, static_cast<int>(t.size()));
  // The line may have changed since the columns were stored, so both are brought back inside it,
  // with the end not before the start.
  const int fin = std::clamp(FFinMot, debut, static_cast<int>(t.size()));
  const std::u16string avant = t.substr(0, static_cast<size_t>(debut));
  const std::u16string apres = t.substr(static_cast<size_t>(fin));
  const std::u16string mot = VersUtf16(AMot);
  bool ouvrante = false;
  // Tells a tag being opened from anything else: going back, the opening bracket must come before
  // any stop character. "<di" qualifies; "</di" stops at the slash and "<div st" at the space.
  for (int k = debut - 1; k >= 0; --k) {
    const char16_t ch = avant[static_cast<size_t>(k)];
    if (ch == u'<') {
      ouvrante = true;
      break;
    }
    if (KArrets.find(ch) != std::u16string_view::npos) break;
  }
  const bool arretApres = apres.find_first_of(KArrets.data(), 0, KArrets.size()) != std::u16string::npos;
  std::u16string ligneNeuve = avant + mot;
  // With nothing after the caret, "<di" completed with div becomes "<div></div>". The caret then
  // lands at column 4, before the bracket, ready for an attribute.
  if (!arretApres && ouvrante) ligneNeuve += u"></" + mot + u">";
  ligneNeuve += apres;
  const int p = DebutParagraphe(ligne);
  Remplacer(p, static_cast<int>(t.size()), DepuisUtf16(ligneNeuve));
  SetSel(p + debut + static_cast<int>(mot.size()), 0);
  ApresCaractere();
}

// ---- formatting ----

void TVrHTMLMemoDebug::Formater() {
  Application().SetCurseurGlobal(crHourGlass);
  Font().Name = "Courier New";
  Font().SetSize(9);
  std::string t;
  for (char ch : Text()) {
    if (ch == '\t') continue;
    if (ch == '<') t += "\n<";
    else if (ch == '>') t += ">\n";
    else t += ch;
  }
  std::vector<std::string> lignes;
  size_t d = 0;
  while (d <= t.size()) {
    // A missing line break gives the end of the text, so the last piece is taken too; d then
    // passes the size and ends the loop.
    const size_t f = std::min(t.find('\n', d), t.size());
    const std::string l = CompacterEspaces(Rogner(t.substr(d, f - d)));
    if (!l.empty()) lignes.push_back(l);
    d = f + 1;
  }
  std::string sortie;
  // A closing tag lowers the level before it is written, an opening one raises it after.
  // "<p>a<br/></p>" gives <p> at 0, a and <br/> at 2 spaces, </p> at 0; the slash before the
  // bracket keeps <br/> from raising the level.
  int niveau = 0;
  for (const std::string& l : lignes) {
    int ici = niveau;
    if (l.rfind("</", 0) == 0) {
      // Surplus closing tags stay at level 0, since a negative level would break the indentation
      // width.
      niveau = std::max(0, niveau - 1);
      ici = niveau;
    } else if (l[0] == '<' && !(l.size() >= 2 && l[l.size() - 2] == '/')) {
      ++niveau;
    }
    if (!sortie.empty()) sortie += '\n';
    sortie += std::string(static_cast<size_t>(2 * ici), ' ') + l;
  }
  SetText(sortie);
  // Comes after SetText because it reads the paragraphs back from the editor.
  ColorerTout();
  Application().SetCurseurGlobal(crDefault);
}

void TVrHTMLMemoDebug::ConvertirEnChaine() {
  std::string r;
  // The result is built in full before SetText replaces the paragraphs being read.
  for (int i = 0; i < NombreParagraphes(); ++i) r += (i == 0 ? "  '" : "\n+ '") + Paragraphe(i) + "'";
  SetText(r + ";");
}

bool TVrHTMLMemoDebug::AfficherSourceHTML(const std::string& AHtml, TRect& ARect, TApplyProc ARappel) {
  TShowSourceForm f(nullptr);
  // The text must be in place before the window becomes visible, since SetVisible formats it then.
  f.Editeur->SetText(AHtml);
  f.Rappel = std::move(ARappel);
  AppliquerRectangleFenetreDebug(ARect, &f);
  const bool ok = f.ShowModal() == mrOk;
  // Written back however the window was closed, so a cancelled one also returns its bounds.
  ARect = f.BoundsRect();
  return ok;
}

// ---- source window ----

TShowSourceForm::TShowSourceForm(TComponent* AOwner) : TVrSkinForm(AOwner) {
  Name = "ShowSourceForm";
  // Lets the form's KeyDown see Escape before the focused editor does.
  KeyPreview = true;
  SetBounds(0, 0, 640, 480);
  Position = TPosition::poScreenCenter;
  BtnApply = new TVrButton(this);
  BtnApply->SetParent(this);
  BtnApply->SetCaption(LoadResString(VrHTMLMemoDebug_RS_Appliquer));
  BtnApply->ModalResult = mrOk;
  BtnApply->SetAnchors(akRight | akBottom);
  // The editor is created further down; the handler reads the pointer when clicked, by which time
  // it is set.
  BtnApply->OnClick = [this](TControl*) {
    if (Rappel) Rappel(Editeur->Text());
  };
  BtnConvertir = new TVrButton(this);
  BtnConvertir->SetParent(this);
  BtnConvertir->SetCaption(LoadResString(VrHTMLMemoDebug_RS_Chaine));
  BtnConvertir->SetAnchors(akRight | akBottom);
  BtnConvertir->OnClick = [this](TControl*) { Editeur->ConvertirEnChaine(); };
  const int h = BtnApply->Height();
  // For a client width of 640 the buttons cover 550-634 and 460-544, which leaves 6 pixels at the
  // edge and between them. The editor's height leaves 6 above and below them.
  BtnApply->SetBounds(ClientRect().Right - 90, ClientRect().Bottom - h - 6, 84, h);
  BtnConvertir->SetBounds(ClientRect().Right - 180, ClientRect().Bottom - h - 6, 84, h);
  Editeur = new TVrHTMLMemoDebug(this);
  Editeur->SetParent(this);
  Editeur->SetBounds(0, 0, ClientRect().Width(), ClientRect().Height() - h - 12);
  Editeur->SetAnchors(akLeft | akTop | akRight | akBottom);
}

void TShowSourceForm::SetVisible(bool AVisible) {
  // Formats only on the change from hidden to visible, so a repeated call does not reformat text
  // being edited.
  if (AVisible && !Visible()) Editeur->Formater();
  TVrSkinForm::SetVisible(AVisible);
}

void TShowSourceForm::KeyDown(uint16_t& AKey, TShiftState AShift) {
  // With the completion list open, Escape only closes the list: the edits stay.
  if (AKey == VK_ESCAPE && !Editeur->Suggestions().Visible()) {
    SetModalResult(mrCancel);
    AKey = 0;
    return;
  }
  TVrSkinForm::KeyDown(AKey, AShift);
}

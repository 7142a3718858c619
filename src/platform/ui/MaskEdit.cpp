/*
 * Turns an edit mask into a list of positions and runs a one-line edit whose text must follow it.
 * Analyser builds the positions. The edit then works on a shown text that has one UTF-16 unit per
 * position, so an index in that text is also an index in the mask. DepuisTexte and VersTexte
 * convert between this shown text and the value seen by the program. Typing, erasing and pasting
 * change a copy of the shown text, record the old one for undo and hand the copy to Afficher.
 * FAVerifier remembers that the user changed something, and leaving the edit then checks it.
 */
#include "platform/ui/MaskEdit.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>

#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"

namespace {
// Each step holds the whole shown text; when the list is full the oldest step is dropped.
constexpr size_t KPasAnnulationMax = 100;

bool EstChiffre(char16_t C) { return C >= u'0' && C <= u'9'; }
bool EstLettre(char16_t C) {
  // Half of a surrogate pair is no letter by itself. The range test below takes accented Latin
  // letters even where the C locale's iswalpha refuses them, leaving out the multiplication and
  // division signs.
  if (C >= 0xD800 && C <= 0xDFFF) return false;
  return std::iswalpha(static_cast<wint_t>(C)) || (C >= 0xC0 && C <= 0x24F && C != 0xD7 && C != 0xF7);
}
char16_t Casse(char16_t C, int8_t ACasse) {
  if (ACasse > 0) return static_cast<char16_t>(std::towupper(static_cast<wint_t>(C)));
  if (ACasse < 0) return static_cast<char16_t>(std::towlower(static_cast<wint_t>(C)));
  return C;
}
[[noreturn]] void Refuser(std::string_view AMasque, const char* ARaison) {
  char m[300];
  std::snprintf(m, sizeof m, RS_MasqueInvalide, ARaison);
  (void)AMasque;
  throw EMasqueInvalide(m);
}
}  // namespace

// Works on a local result, so a refused mask leaves the caller's untouched. Example: "!>L0:9;0;*"
// gives four positions (a required upper-case letter, a required digit, the literal ':' and an
// optional digit), with blanks on the left, literals left out of the value and '*' as the blank.
TMasqueSaisie TMasqueSaisie::Analyser(std::string_view AMasque, char ASeparateurDate, char ASeparateurHeure) {
  if (!EstUtf8Valide(AMasque)) Refuser(AMasque, "texte UTF-8 incorrect");
  const std::u16string m = VersUtf16(AMasque);
  TMasqueSaisie r;
  int8_t casse = 0;
  size_t i = 0;
  if (!m.empty() && m[0] == u'!') {
    r.FBlancsAGauche = true;
    i = 1;
  }
  auto litteral = [&r](char16_t C) {
    TPositionMasque p;
    p.Litteral = C;
    r.FPositions.push_back(p);
  };
  for (; i < m.size(); ++i) {
    const char16_t c = m[i];
    if (c == u';') break;
    // Tested after the ';' above, so a mask of exactly KPositionsMax positions may still have its
    // other fields.
    if (r.FPositions.size() >= KPositionsMax) Refuser(AMasque, "trop de positions");
    TPositionMasque p;
    p.Casse = casse;
    switch (c) {
      case u'\\':
        // The next unit is taken as it is, so even ';' can be a literal here instead of ending the
        // positions.
        if (++i >= m.size()) Refuser(AMasque, "'\\' en fin de masque");
        litteral(m[i]);
        continue;
      case u'>':
        if (i + 1 < m.size() && m[i + 1] == u'<') {
          casse = 0;
          ++i;
        } else {
          casse = 1;
        }
        continue;
      case u'<': casse = -1; continue;
      // The separators are fixed at this point: changing TimeSeparator or DateSeparator later has
      // no effect until the mask is set again. The cast through unsigned char stops a byte above
      // 0x7F from being sign-extended.
      case u':': litteral(static_cast<char16_t>(static_cast<unsigned char>(ASeparateurHeure))); continue;
      case u'/': litteral(static_cast<char16_t>(static_cast<unsigned char>(ASeparateurDate))); continue;
      case u'_': litteral(u' '); continue;
      case u'L': p.Genre = TGenrePositionMasque::Lettre; p.Requise = true; break;
      case u'l': p.Genre = TGenrePositionMasque::Lettre; break;
      case u'A': p.Genre = TGenrePositionMasque::Alphanumerique; p.Requise = true; break;
      case u'a': p.Genre = TGenrePositionMasque::Alphanumerique; break;
      case u'C': p.Genre = TGenrePositionMasque::Caractere; p.Requise = true; break;
      case u'c': p.Genre = TGenrePositionMasque::Caractere; break;
      case u'0': p.Genre = TGenrePositionMasque::Chiffre; p.Requise = true; break;
      case u'9': p.Genre = TGenrePositionMasque::Chiffre; break;
      case u'#': p.Genre = TGenrePositionMasque::ChiffreOuSigne; break;
      default: litteral(c); continue;
    }
    r.FPositions.push_back(p);
  }
  // The other fields: keep literals, then the blank character.
  if (i < m.size() && m[i] == u';') {
    ++i;
    // The field is one unit long. When it is empty, as in "L;;*", the literals stay in the value
    // and the blank is still read.
    if (i < m.size() && m[i] != u';') r.FGarderLitteraux = m[i++] != u'0';
    if (i < m.size() && m[i] == u';') {
      ++i;
      if (i < m.size()) {
        const char16_t b = m[i];
        if (b >= 0xD800 && b <= 0xDFFF) Refuser(AMasque, "caractère de blanc hors du plan de base");
        // A control character is ignored and the default blank stays.
        if (b >= 0x20) r.FBlanc = b;
      }
    }
  }
  return r;
}

bool TMasqueSaisie::Editable(int AIndex) const {
  // Any index may be asked about, negative or past the end, so callers can test a caret that
  // stands after the last position.
  return AIndex >= 0 && AIndex < Taille() && FPositions[static_cast<size_t>(AIndex)].Genre != TGenrePositionMasque::Litteral;
}

std::optional<char16_t> TMasqueSaisie::Accepter(int AIndex, char16_t AC) const {
  // Control characters and surrogates are refused before the kind of position is looked at, so
  // even a position that takes any character refuses them.
  if (!Editable(AIndex) || AC < 0x20 || AC == 0x7F || (AC >= 0xD800 && AC <= 0xDFFF)) return std::nullopt;
  const TPositionMasque& p = FPositions[static_cast<size_t>(AIndex)];
  bool ok = false;
  switch (p.Genre) {
    case TGenrePositionMasque::Lettre: ok = EstLettre(AC); break;
    case TGenrePositionMasque::Alphanumerique: ok = EstLettre(AC) || EstChiffre(AC); break;
    case TGenrePositionMasque::Caractere: ok = true; break;
    case TGenrePositionMasque::Chiffre: ok = EstChiffre(AC); break;
    case TGenrePositionMasque::ChiffreOuSigne: ok = EstChiffre(AC) || AC == u'+' || AC == u'-'; break;
    case TGenrePositionMasque::Litteral: break;
  }
  if (!ok) return std::nullopt;
  return Casse(AC, p.Casse);
}

std::u16string TMasqueSaisie::TexteVide() const {
  std::u16string t;
  t.reserve(FPositions.size());
  for (const TPositionMasque& p : FPositions) t.push_back(p.Genre == TGenrePositionMasque::Litteral ? p.Litteral : FBlanc);
  return t;
}

// Example without literals, mask "!99/99;0" and text "123": the editable positions are 0, 1, 3 and
// 4, the shift is 4 - 3 = 1, and the result is "_1/23".
std::u16string TMasqueSaisie::DepuisTexte(std::u16string_view ATexte) const {
  std::u16string t = TexteVide();
  const int n = Taille();
  if (FGarderLitteraux) {
    // Position by position.
    for (int i = 0; i < n && i < static_cast<int>(ATexte.size()); ++i)
      if (Editable(i))
        if (const auto c = Accepter(i, ATexte[static_cast<size_t>(i)])) t[static_cast<size_t>(i)] = *c;
    return t;
  }
  // Only the filled positions are in the text: they fill the editable positions in turn, from the
  // right when the blanks go left.
  std::vector<int> editables;
  for (int i = 0; i < n; ++i)
    if (Editable(i)) editables.push_back(i);
  const size_t k = std::min(editables.size(), ATexte.size());
  const size_t decalage = FBlancsAGauche ? editables.size() - k : 0;
  for (size_t j = 0; j < k; ++j) {
    const int i = editables[decalage + j];
    // A refused character still uses up its position, which stays blank, so the characters after
    // it keep their places. This is how the spaces written by VersTexte come back as blanks in a
    // digit position.
    if (const auto c = Accepter(i, ATexte[j])) t[static_cast<size_t>(i)] = *c;
  }
  return t;
}

// Example: with "99/99;0" the shown text "_1/23" gives " 123". A typed character equal to the
// blank is also read as unfilled.
std::u16string TMasqueSaisie::VersTexte(std::u16string_view AAffiche) const {
  std::u16string t;
  const int n = std::min(Taille(), static_cast<int>(AAffiche.size()));
  for (int i = 0; i < n; ++i) {
    const char16_t c = AAffiche[static_cast<size_t>(i)];
    if (!Editable(i)) {
      if (FGarderLitteraux) t.push_back(c);
    } else if (c == FBlanc) {
      t.push_back(u' ');
    } else {
      t.push_back(c);
    }
  }
  return t;
}

int TMasqueSaisie::PremiereErreur(std::u16string_view AAffiche) const {
  for (int i = 0; i < Taille(); ++i) {
    if (!Editable(i)) continue;
    // Positions past the end of the text count as blank, so a short text is reported at its first
    // missing required position.
    const char16_t c = i < static_cast<int>(AAffiche.size()) ? AAffiche[static_cast<size_t>(i)] : FBlanc;
    // A space counts as unfilled even where the position would accept one.
    const bool rempli = c != FBlanc && c != u' ' && Accepter(i, c).has_value();
    if (FPositions[static_cast<size_t>(i)].Requise && !rempli) return i;
  }
  return -1;
}

int TMasqueSaisie::EditableSuivante(int AIndex) const {
  for (int i = std::max(0, AIndex); i < Taille(); ++i)
    if (Editable(i)) return i;
  return -1;
}

int TMasqueSaisie::EditablePrecedente(int AIndex) const {
  // The search starts strictly before AIndex, so Backspace with the caret on a position finds the
  // one to its left.
  for (int i = std::min(AIndex, Taille()) - 1; i >= 0; --i)
    if (Editable(i)) return i;
  return -1;
}

// ---- TCustomMaskEdit ----

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const std::string& AMasque) {
  // The mask is read before any member changes, so an exception leaves the edit as it was. The
  // value must also be taken before FMasque is replaced, because Text() reads the shown text
  // through the current mask.
  TMasqueSaisie m = TMasqueSaisie::Analyser(AMasque, DateSeparator, TimeSeparator);
  const std::string valeur = Text();
  FMasqueTexte = AMasque;
  FMasque = std::move(m);
  FAnnulations.clear();
  if (IsMasked()) MaxLength = 0;
  SetText(valeur);
}

std::string TCustomMaskEdit::Text() const {
  if (!IsMasked()) return TEdit::Text();
  return DepuisUtf16(FMasque.VersTexte(TexteUtf16()));
}

// Text set by the program starts a new undo history and is not checked on leaving until the user
// changes it.
void TCustomMaskEdit::SetText(const std::string& AText) {
  FAnnulations.clear();
  FAVerifier = false;
  if (!IsMasked()) {
    TEdit::SetText(AText);
    return;
  }
  Afficher(FMasque.DepuisTexte(VersUtf16(AText)), 0);
  FAnnulations.clear();
}

void TCustomMaskEdit::Afficher(std::u16string AAffiche, int ACaret) {
  // While the flag is set AvantRemplacement records nothing, so a change written here does not add
  // a second undo step to the one its caller recorded.
  FEcriture = true;
  TEdit::SetText(DepuisUtf16(AAffiche));
  FEcriture = false;
  SetSel(ACaret, 0);
}

// Copies the whole shown text and ignores its arguments, which is why Taper and Effacer pass dummy
// ones. It must run before the text changes, or the step would hold the new text.
void TCustomMaskEdit::AvantRemplacement(int, int, std::u16string_view, bool) {
  if (FEcriture || !IsMasked()) return;
  if (FAnnulations.size() >= KPasAnnulationMax) FAnnulations.erase(FAnnulations.begin());
  FAnnulations.emplace_back(TexteUtf16());
}

bool TCustomMaskEdit::Undo() {
  if (FAnnulations.empty() || ReadOnly) return false;
  std::u16string t = std::move(FAnnulations.back());
  FAnnulations.pop_back();
  // Afficher records no step, so the undone text cannot be brought back by a further undo.
  Afficher(std::move(t), SelStart());
  FModifie = true;
  FAVerifier = true;
  return true;
}

void TCustomMaskEdit::ValidateError() {}

void TCustomMaskEdit::ValidateEdit() {
  // Only what the user changed is checked: an optional field passed through stays quiet.
  if (!IsMasked() || !FAVerifier) return;
  const int erreur = FMasque.PremiereErreur(TexteUtf16());
  if (erreur < 0) return;
  // The caret is placed and ValidateError called before the throw, so the user sees the position
  // whatever the catcher does.
  SetSel(erreur, 0);
  ValidateError();
  throw EDBEditError(RS_SaisieMasqueInvalide);
}

void TCustomMaskEdit::Reset() {
  if (!FModifie) return;
  SetText(FTexteEntree);
  FModifie = false;
}

// Works on a copy of the shown text and writes it once at the end. Example with "99/99" and the
// caret at 2, on the '/': typing '5' fills position 3 and moves the caret to 4, while typing '/'
// only moves it to 3.
bool TCustomMaskEdit::Taper(char16_t AC) {
  if (ReadOnly) return false;
  std::u16string t(TexteUtf16());
  if (SelLength() > 0) {
    // The selection is blanked, then the character goes to its first position; a refused
    // character leaves the selection as it was.
    const int debut = SelStart();
    if (const int p = FMasque.EditableSuivante(debut); p < 0 || !FMasque.Accepter(p, AC)) return false;
    for (int i = debut; i < debut + SelLength(); ++i)
      if (FMasque.Editable(i)) t[static_cast<size_t>(i)] = FMasque.Blanc();
    SetSel(debut, 0);
  }
  int p = FMasque.EditableSuivante(Caret());
  // A literal typed where it stands steps over it.
  if (Caret() < FMasque.Taille() && !FMasque.Editable(Caret()) && FMasque.Position(Caret()).Litteral == AC) {
    SetSel(Caret() + 1, 0);
    return true;
  }
  if (p < 0) return false;
  const auto c = FMasque.Accepter(p, AC);
  if (!c) return false;
  // The edit still shows the text with the selection filled, so blanking the selection and typing
  // over it are undone in one step.
  AvantRemplacement(0, 0, {}, false);
  t[static_cast<size_t>(p)] = *c;
  const int suivante = FMasque.EditableSuivante(p + 1);
  // After the last editable position the caret goes just behind it; otherwise it skips any
  // literals up to the next one.
  Afficher(std::move(t), suivante < 0 ? p + 1 : suivante);
  FModifie = true;
  FAVerifier = true;
  return true;
}

// Blanks the editable positions from ADebut up to but not including AFin; literals stay. If they
// are all blank already, only the caret moves and no undo step is recorded.
void TCustomMaskEdit::Effacer(int ADebut, int AFin) {
  if (ReadOnly) return;
  std::u16string t(TexteUtf16());
  bool change = false;
  for (int i = std::max(0, ADebut); i < std::min(AFin, FMasque.Taille()); ++i)
    if (FMasque.Editable(i) && t[static_cast<size_t>(i)] != FMasque.Blanc()) {
      t[static_cast<size_t>(i)] = FMasque.Blanc();
      change = true;
    }
  if (!change) {
    SetSel(ADebut, 0);
    return;
  }
  AvantRemplacement(0, 0, {}, false);
  Afficher(std::move(t), ADebut);
  FModifie = true;
  FAVerifier = true;
}

void TCustomMaskEdit::Coller() {
  const std::u16string p = VersUtf16(TSystemeFenetres::Courant()->LirePressePapiers());
  // A refused character is skipped, and the loop ends once no editable position is left. So
  // "12/34" and "1234" pasted into an empty "99/99" both give "12/34". Each accepted character is
  // its own undo step.
  for (char16_t c : p)
    if (!Taper(c) && FMasque.EditableSuivante(Caret()) < 0) break;
}

void TCustomMaskEdit::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (!IsMasked()) {
    if (AKey == 'Z' && (AShift & ssCtrl)) {
      AKey = 0;
      return;
    }
    TEdit::KeyDown(AKey, AShift);
    return;
  }
  // A masked edit does not pass the key to TEdit::KeyDown, so the event has to be raised here.
  if (OnKeyDown) OnKeyDown(this, AKey, AShift);
  const bool ctrl = AShift & ssCtrl, maj = AShift & ssShift;
  const int n = FMasque.Taille();
  const int caret = Caret();
  // The anchor is the end of the selection opposite the caret. For a selection from 2 to 5, a
  // caret at 2 gives anchor 5 and a caret at 5 gives anchor 2.
  const int ancre = caret == SelStart() ? SelStart() + SelLength() : SelStart();
  auto aller = [&](int APosition) {
    APosition = std::clamp(APosition, 0, n);
    if (maj)
      SelectionnerDepuis(SelLength() ? ancre : caret, APosition);
    else
      SetSel(APosition, 0);
  };
  switch (AKey) {
    case VK_LEFT: {
      if (SelLength() && !maj) {
        aller(SelStart());
        break;
      }
      const int p = FMasque.EditablePrecedente(caret);
      aller(p < 0 ? caret : p);
      break;
    }
    case VK_RIGHT: {
      if (SelLength() && !maj) {
        aller(SelStart() + SelLength());
        break;
      }
      // Literals are stepped over: in "12/34" the caret goes from 1 to 3.
      const int p = FMasque.EditableSuivante(caret + 1);
      aller(p < 0 ? n : p);
      break;
    }
    case VK_HOME: aller(maj ? 0 : std::max(0, FMasque.EditableSuivante(0))); break;
    case VK_END: aller(n); break;
    case VK_BACK:
      if (SelLength()) {
        Effacer(SelStart(), SelStart() + SelLength());
      } else if (const int p = FMasque.EditablePrecedente(caret); p >= 0) {
        Effacer(p, p + 1);
      }
      break;
    case VK_DELETE:
      if (maj) {
        if (SelLength()) {
          CopyToClipboard();
          Effacer(SelStart(), SelStart() + SelLength());
        }
      } else if (SelLength()) {
        Effacer(SelStart(), SelStart() + SelLength());
      } else if (const int p = FMasque.EditableSuivante(caret); p >= 0) {
        Effacer(p, p + 1);
        // Effacer left the caret on the blanked position, which may lie behind a literal; Delete
        // keeps it where it was.
        SetSel(caret, 0);
      }
      break;
    case VK_ESCAPE:
      if (!FModifie) return;  // the dialog's
      Reset();
      break;
    case 'A':
      if (!ctrl) return;
      SelectAll();
      break;
    case 'C':
      if (!ctrl) return;
      CopyToClipboard();
      break;
    case VK_INSERT:
      if (ctrl)
        CopyToClipboard();
      else if (maj)
        Coller();
      else
        return;
      break;
    case 'X':
      if (!ctrl) return;
      if (SelLength()) {
        CopyToClipboard();
        Effacer(SelStart(), SelStart() + SelLength());
      }
      break;
    case 'V':
      if (!ctrl) return;
      Coller();
      break;
    case 'Z':
      if (!ctrl) return;
      Undo();
      break;
    default:
      return;
  }
  // Reached only by the keys handled above. The cases that return leave the key for whoever comes
  // next.
  AKey = 0;
}

void TCustomMaskEdit::KeyPress(uint32_t& AKey) {
  if (!IsMasked()) {
    TEdit::KeyPress(AKey);
    return;
  }
  if (OnKeyPress) OnKeyPress(this, AKey);
  if (AKey < 0x20 || AKey == 0x7F) return;
  // A code above 0xFFFF needs two units and cannot fit one position. The key is cleared below even
  // when refused, so the character goes no further.
  if (AKey > 0xFFFF || !Taper(static_cast<char16_t>(AKey))) ValidateError();
  AKey = 0;
}

void TCustomMaskEdit::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CM_ENTER:
      // The value Reset goes back to, taken before the user can change anything.
      FTexteEntree = Text();
      FModifie = false;
      if (IsMasked() && SelLength() == 0) SetSel(std::max(0, FMasque.EditableSuivante(0)), 0);
      break;
    case CM_EXIT:
      // The text must fill the mask: the edit keeps its text, shows where it is short and says so.
      try {
        ValidateEdit();
        FAVerifier = false;
      } catch (const EDBEditError&) {
        // The edit still handles its exit, and the exception is reported here instead of leaving
        // the message handler. FAVerifier stays set, so the next exit checks again.
        TEdit::WndProc(M);
        Application().HandleException(std::current_exception());
        return;
      }
      break;
    default:
      break;
  }
  TEdit::WndProc(M);
}

/*
 * Carries out each text operation in the form that suits it: ICU strings for case, folding and
 * ligatures, UTF-16 for positions, code points for character lists and escapes, and plain bytes
 * where UTF-8 can be searched directly. ReplierChaine is the centre of the folding; the diacritic
 * and ligature functions call it, and NettoyerNomFichier chains ligatures, ASCII conversion and
 * removal. The collator and the transliterator are created on first use, then shared under a
 * mutex. A failure of ICU raises an exception in folding, while comparison and transliteration
 * fall back to a simpler result.
 */
#include "core/Chaine.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <utility>

#include "core/ExceptionSysteme.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Utf16.h"

namespace {

// The length is narrowed to int32_t, so S must stay below 2 GiB. ICU replaces malformed UTF-8 with
// U+FFFD instead of failing.
icu::UnicodeString U(std::string_view S) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(S.data(), static_cast<int32_t>(S.size())));
}

std::string Utf8(const icu::UnicodeString& S) {
  std::string r;
  S.toUTF8String(r);
  return r;
}

// Common exit of the folding code: contradictory flags and ICU errors alike surface as one system
// exception naming FoldString.
[[noreturn]] void EchecRepli() {
  throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, EINVAL, "FoldString");
}

const icu::Normalizer2& Normaliseur(UNormalization2Mode AMode, const char* ANom) {
  UErrorCode e = U_ZERO_ERROR;
  // ICU owns this shared instance, so the reference returned stays valid and must not be deleted.
  // ANom picks the data and AMode the direction: "nfc" with UNORM2_DECOMPOSE yields NFD.
  const icu::Normalizer2* n = icu::Normalizer2::getInstance(nullptr, ANom, AMode, e);
  if (U_FAILURE(e) || !n) EchecRepli();
  return *n;
}

icu::UnicodeString Normaliser(const icu::UnicodeString& S, UNormalization2Mode AMode, const char* ANom = "nfc") {
  UErrorCode e = U_ZERO_ERROR;
  icu::UnicodeString r = Normaliseur(AMode, ANom).normalize(S, e);
  if (U_FAILURE(e)) EchecRepli();
  return r;
}

// Ligatures that Unicode does not decompose, with their letters.
const char* LigatureSansDecomposition(UChar32 c) {
  switch (c) {
    case 0x00C6: return "AE";
    case 0x00E6: return "ae";
    case 0x0152: return "OE";
    case 0x0153: return "oe";
    case 0x00DF: return "ss";
    default: return nullptr;
  }
}

// Ligatures whose compatibility decomposition gives their letters (IJ, DŽ, LJ, NJ, DZ, ﬀ..ﬆ).
bool LigatureCompatible(UChar32 c) {
  return c == 0x0132 || c == 0x0133 || (c >= 0x01C4 && c <= 0x01CC) || (c >= 0x01F1 && c <= 0x01F3) ||
         (c >= 0xFB00 && c <= 0xFB06);
}

// Normalises the ligatures alone and copies the rest untouched: "ﬁ²" becomes "fi²", whereas NFKC
// over the whole text would also turn ² into 2.
icu::UnicodeString DevelopperLigaturesU(const icu::UnicodeString& S) {
  icu::UnicodeString r;
  for (int32_t i = 0; i < S.length();) {
    UChar32 c = S.char32At(i);
    // Advances by two units for a character beyond U+FFFF, so a surrogate pair is read once.
    i += U16_LENGTH(c);
    if (const char* l = LigatureSansDecomposition(c)) {
      r += icu::UnicodeString(l, "");
    } else if (LigatureCompatible(c)) {
      // The composing mode keeps accented letters in one piece: U+01C4 becomes D followed by the
      // single character Ž.
      r += Normaliser(icu::UnicodeString(c), UNORM2_COMPOSE, "nfkc");
    } else {
      r += c;
    }
  }
  return r;
}

icu::UnicodeString ReplierChiffres(const icu::UnicodeString& S) {
  icu::UnicodeString r;
  for (int32_t i = 0; i < S.length();) {
    UChar32 c = S.char32At(i);
    i += U16_LENGTH(c);
    // Tests the general category, so the Arabic digit U+0663 becomes 3 while ² and Roman numeral
    // characters, which are not decimal digits, stay as they are.
    if (u_charType(c) == U_DECIMAL_DIGIT_NUMBER) r += static_cast<UChar32>('0' + u_charDigitValue(c));
    else r += c;
  }
  return r;
}

// A collator of the user's default locale that ignores case only.
bool EgauxSansCasse(const icu::UnicodeString& A, const icu::UnicodeString& B) {
  static std::mutex verrou;
  static std::unique_ptr<icu::Collator> collateur;
  std::lock_guard<std::mutex> v(verrou);
  if (!collateur) {
    UErrorCode e = U_ZERO_ERROR;
    // The POSIX locale's tailoring orders by code point, case included: use the root rules there.
    icu::Locale locale = icu::Locale::getDefault();
    if (std::string_view(locale.getVariant()) == "POSIX") locale = icu::Locale::getRoot();
    collateur.reset(icu::Collator::createInstance(locale, e));
    if (U_FAILURE(e) || !collateur) {
      // Leaves the pointer empty so that the next call tries again; this comparison falls back to
      // case folding without locale rules.
      collateur.reset();
      return A.caseCompare(B, U_FOLD_CASE_DEFAULT) == 0;
    }
    // Secondary strength counts accents but not case: "é" equals "É" and differs from "e".
    collateur->setStrength(icu::Collator::SECONDARY);
  }
  UErrorCode e = U_ZERO_ERROR;
  return collateur->compare(A, B, e) == UCOL_EQUAL && U_SUCCESS(e);
}

}  // namespace

// Upper-casing by the root rules keeps the result independent of the user's locale, such as the
// Turkish dotted i. Accents still count, and ß becomes SS, so "STRASSE" contains "straße". ICU
// does not find an empty T, which gives false here, whereas Contient gives true.
bool ContientTexte(std::string_view S, std::string_view T) {
  icu::UnicodeString s = U(S);
  icu::UnicodeString t = U(T);
  s.toUpper(icu::Locale::getRoot());
  t.toUpper(icu::Locale::getRoot());
  return s.indexOf(t) >= 0;
}

bool CommenceParLocale(std::string_view P, std::string_view S) {
  icu::UnicodeString p = U(P);
  icu::UnicodeString s = U(S);
  if (p.length() > s.length()) return false;
  // Compares a prefix of the same number of UTF-16 units. A composed "é" in P therefore does not
  // match "e" plus U+0301 in S, since only the "e" is cut out.
  return EgauxSansCasse(p, icu::UnicodeString(s, 0, p.length()));
}

bool FinitParTexte(std::string_view X, std::string_view S) {
  icu::UnicodeString x = U(X);
  icu::UnicodeString s = U(S);
  // An empty suffix matches here, unlike in FinitPar.
  if (x.isEmpty()) return true;
  if (x.length() > s.length()) return false;
  const int32_t debut = s.length() - x.length();
  // A suffix that would start on the second half of a surrogate pair is not a character boundary,
  // so it cannot match.
  if (U16_IS_TRAIL(s.charAt(debut))) return false;
  return EgauxSansCasse(x, icu::UnicodeString(s, debut));
}

bool Contient(std::string_view S, std::string_view T) { return S.find(T) != std::string_view::npos; }

bool CommencePar(std::string_view P, std::string_view S) { return S.substr(0, P.size()) == P; }

bool FinitPar(std::string_view X, std::string_view S) {
  if (X.empty() || X.size() > S.size()) return false;
  // A UTF-8 suffix cannot begin inside a character when it is itself well formed; a suffix that
  // begins with a continuation byte would stand for half a character.
  const unsigned char premier = static_cast<unsigned char>(S[S.size() - X.size()]);
  if ((premier & 0xC0) == 0x80) return false;
  return S.substr(S.size() - X.size()) == X;
}

// N is tested before the cast, which would turn a negative count into a huge one.
std::string Gauche(std::string_view S, int32_t N) { return N <= 0 ? std::string() : CopieUtf16(S, 0, static_cast<size_t>(N)); }

std::string SousChaine(std::string_view S, int32_t ADebut, int32_t N) {
  if (N <= 0) return {};
  // Moving the start does not shorten N: a start of -1 with N = 3 asks for the first three units.
  if (ADebut < 1) ADebut = 1;
  return CopieUtf16(S, static_cast<size_t>(ADebut - 1), static_cast<size_t>(N));
}

// Searches in UTF-16 so that the result is already in the program's units: "b" in "é😀b" is at 4,
// as the emoji takes two. An empty T gives 0.
int32_t PositionDepuis(std::string_view T, std::string_view S, int32_t ADebut) {
  const std::u16string s = VersUtf16(S);
  const std::u16string t = VersUtf16(T);
  if (ADebut < 1) ADebut = 1;
  if (t.empty() || static_cast<size_t>(ADebut) > s.size()) return 0;
  size_t p = s.find(t, static_cast<size_t>(ADebut - 1));
  return p == std::u16string::npos ? 0 : static_cast<int32_t>(p + 1);
}

int32_t DernierePosition(std::string_view T, std::string_view S, int32_t ADebut) {
  const std::u16string s = VersUtf16(S);
  const std::u16string t = VersUtf16(T);
  if (t.empty() || s.size() < t.size()) return 0;
  // For "bc" in "abcabc" this is 6 - 2 + 1 = 5, also the result with the default ADebut. With
  // ADebut = 4, rfind starts at index 3 and finds the one at index 1, so the result is 2.
  const int32_t dernierPossible = static_cast<int32_t>(s.size() - t.size()) + 1;
  if (ADebut <= 0 || ADebut > dernierPossible) ADebut = dernierPossible;
  size_t p = s.rfind(t, static_cast<size_t>(ADebut - 1));
  return p == std::u16string::npos ? 0 : static_cast<int32_t>(p + 1);
}

void SupprimerCaracteres(std::string& S, std::string_view AListe) {
  std::u32string liste;
  for (size_t i = 0; i < AListe.size();) liste += LireCodePoint(AListe, i);
  std::string r;
  for (size_t i = 0; i < S.size();) {
    const size_t debut = i;
    char32_t c = LireCodePoint(S, i);
    // Copies the original bytes of the character. Comparing whole code points keeps a listed
    // character from matching part of another one.
    if (liste.find(c) == std::u32string::npos) r.append(S, debut, i - debut);
  }
  S = std::move(r);
}

std::string ExtraireJusquA(std::string& S, char32_t C) {
  std::string c;
  AjouterCodePoint(c, C);
  size_t p = S.find(c);
  // "a" and "a;" both return "a" and leave S empty, so a caller looping until S is empty does not
  // see a final empty item.
  if (p == std::string::npos) return std::exchange(S, std::string());
  std::string r = S.substr(0, p);
  S.erase(0, p + c.size());
  return r;
}

int32_t ContientCaractere(char32_t C, std::string_view S) {
  std::string c;
  AjouterCodePoint(c, C);
  return S.find(c) != std::string_view::npos ? 1 : 0;
}

void AjouterAvecSeparateur(std::string& S, std::string_view T, std::string_view ASeparateur) {
  // The test looks at S, not at the number of items: adding "" and then "b" gives "b" with no
  // separator, while adding "" to "a" leaves a trailing one.
  if (!S.empty()) S += ASeparateur;
  S += T;
}

void AjouterLigne(std::string& S, std::string_view T) { AjouterAvecSeparateur(S, T, "\r\n"); }

std::vector<std::string> DecouperChaine(std::string_view S, std::string_view ASeparateur, int32_t AMaximum,
                                        bool ASupprimerEspaces) {
  std::vector<std::string> r;
  if (AMaximum == 0) return r;
  auto garnir = [&](std::string_view APartie) {
    if (ASupprimerEspaces) {
      while (!APartie.empty() && static_cast<unsigned char>(APartie.front()) <= 32) APartie.remove_prefix(1);
      while (!APartie.empty() && static_cast<unsigned char>(APartie.back()) <= 32) APartie.remove_suffix(1);
    }
    r.emplace_back(APartie);
  };
  size_t debut = 0;
  for (;;) {
    // Counts the parts still allowed. With a maximum of 2, "a,b,c" gives "a", then the counter
    // reaches 0 and the rest "b,c" goes out whole. A negative maximum moves away from 0 and so
    // sets no limit.
    --AMaximum;
    size_t sep = std::string_view::npos;
    // An empty separator would be found again at the same place without end, so it is not searched
    // for and S comes back as one part.
    if (AMaximum != 0 && !ASeparateur.empty()) sep = S.find(ASeparateur, debut);
    if (sep == std::string_view::npos) {
      garnir(S.substr(debut));
      return r;
    }
    garnir(S.substr(debut, sep - debut));
    debut = sep + ASeparateur.size();
  }
}

std::string JoindreChaines(const std::vector<std::string>& AChaines, int32_t ADernier, char32_t ASeparateur,
                           char32_t AEchappement) {
  std::string r;
  for (int32_t i = 0; i <= ADernier && i < static_cast<int32_t>(AChaines.size()); ++i) {
    const std::string& item = AChaines[static_cast<size_t>(i)];
    for (size_t p = 0; p < item.size();) {
      char32_t c = LireCodePoint(item, p);
      if (c == ASeparateur || c == AEchappement) AjouterCodePoint(r, AEchappement);
      AjouterCodePoint(r, c);
    }
    // The last item gets a separator too: "a,b" and "c" with a backslash as escape give a\,b,c,
    // and an empty list stays distinct from a list of one empty item, which gives a lone comma.
    AjouterCodePoint(r, ASeparateur);
  }
  return r;
}

std::vector<std::string> DecouperChaineEchappee(std::string_view S, char32_t ASeparateur, char32_t AEchappement) {
  std::vector<std::string> r;
  std::string item;
  // True while characters have been read since the last separator; still true at the end, it means
  // that the closing separator is missing.
  bool itemOuvert = false;
  for (size_t p = 0; p < S.size();) {
    char32_t c = LireCodePoint(S, p);
    if (c == AEchappement) {
      if (p >= S.size()) throw Exception(LoadResString(Chaine_RS_TableauChainesMalForme));
      // The character after an escape is taken literally, be it a separator or another escape.
      AjouterCodePoint(item, LireCodePoint(S, p));
      itemOuvert = true;
    } else if (c == ASeparateur) {
      r.push_back(std::move(item));
      // A moved-from string has an unspecified content, so it is cleared before the next item.
      item.clear();
      itemOuvert = false;
    } else {
      AjouterCodePoint(item, c);
      itemOuvert = true;
    }
  }
  if (itemOuvert) throw Exception(LoadResString(Chaine_RS_TableauChainesMalForme));
  return r;
}

std::string ReplierChaine(std::string_view S, uint32_t AFlags) {
  if (S.empty()) return {};
  // Composing and decomposing contradict each other, so asking for both is refused.
  if ((AFlags & MAP_PRECOMPOSED) && (AFlags & MAP_COMPOSITE)) EchecRepli();
  icu::UnicodeString u = U(S);
  if (AFlags & MAP_EXPAND_LIGATURES) u = DevelopperLigaturesU(u);
  if (AFlags & MAP_FOLDCZONE) u = Normaliser(u, UNORM2_COMPOSE, "nfkc");
  if (AFlags & MAP_FOLDDIGITS) u = ReplierChiffres(u);
  // Has to follow the compatibility step, which composes and would undo an earlier decomposition.
  if (AFlags & MAP_COMPOSITE) u = Normaliser(u, UNORM2_DECOMPOSE);
  if (AFlags & MAP_PRECOMPOSED) u = Normaliser(u, UNORM2_COMPOSE);
  return Utf8(u);
}

std::string SupprimerDiacritiques(std::string_view S) {
  if (S.empty()) return {};
  icu::UnicodeString decompose = U(ReplierChaine(S, MAP_COMPOSITE));
  icu::UnicodeString sans;
  for (int32_t i = 0; i < decompose.length();) {
    UChar32 c = decompose.char32At(i);
    i += U16_LENGTH(c);
    // "é" is now "e" plus U+0301, and dropping the mark leaves "e". Letters without a
    // decomposition, such as ø, pass unchanged.
    if (c < 0x0300 || c > 0x036F) sans += c;
  }
  return ReplierChaine(Utf8(sans), MAP_PRECOMPOSED);
}

std::string DevelopperLigatures(std::string_view S) { return ReplierChaine(S, MAP_EXPAND_LIGATURES); }

std::string ConvertirEnAscii(std::string_view S) {
  static std::mutex verrou;
  static std::unique_ptr<icu::Transliterator> translit;
  icu::UnicodeString u = U(S);
  {
    std::lock_guard<std::mutex> v(verrou);
    if (!translit) {
      UErrorCode e = U_ZERO_ERROR;
      // Other scripts are first written in Latin letters, then reduced to ASCII. If creation
      // fails, the text goes on as it is, its non-ASCII characters become "?" below, and the next
      // call tries again.
      translit.reset(icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, e));
      if (U_FAILURE(e)) translit.reset();
    }
    if (translit) translit->transliterate(u);
  }
  std::string r;
  for (int32_t i = 0; i < u.length();) {
    UChar32 c = u.char32At(i);
    i += U16_LENGTH(c);
    r += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return r;
}

std::string NettoyerNomFichier(std::string_view S) {
  std::string r = ConvertirEnAscii(DevelopperLigatures(S));
  for (char& c : r)
    if (c == ' ') c = '_';
  // Comes last so that it also removes the "?" that ConvertirEnAscii puts for characters it cannot
  // render. "Été 1/2" gives "Ete_12", and a text made of such characters alone gives an empty
  // name.
  SupprimerCaracteres(r, "?*,\"~/\\<>:|");
  return r;
}

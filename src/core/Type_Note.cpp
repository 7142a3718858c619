/*
 * Compares, orders and formats marks whose special conditions are NaN patterns. Ordinary
 * arithmetic and comparison cannot tell these patterns apart, so functions test for a plain value
 * or a given pattern before computing. The text functions send numbers through FormaterNombreNote
 * and build on NoteToStr where special marks need words.
 */
#include "core/Type_Note.h"

#include <cmath>
#include <cstdio>

#include "core/ParametresRegionaux.h"
#include "platform/rtl/Nombres.h"

namespace {
bool Est(TypeNote A, const TypeNote& B) { return NotesEgales(A, B); }
const char* const CMasquee = "xx,xx";
}  // namespace

bool EstUneValeur(TypeNote ANote) { return CategorieReel(ANote.Valeur) == 2; }
// The == operator would not do: a NaN differs even from itself, so no special mark would ever be
// recognised.
bool NotesEgales(TypeNote A, TypeNote B) { return ReelsEgaux(&A.Valeur, &B.Valeur); }
bool CoefficientEstUneValeur(double ACoefficient) { return CategorieReel(ACoefficient) == 2; }

// Gives the sort key. The two marks counting as zero share -0.0, congratulations become infinity,
// and other special marks keep their own pattern.
double ValeurDeComparaison(TypeNote ANote) {
  if (EstUneValeur(ANote)) return ANote.Valeur;
  if (Est(ANote, NoteZeroAbsent) || Est(ANote, NoteZeroNonRendu)) return -0.0;
  if (Est(ANote, NoteFelicitations)) return INFINITY;
  return ANote.Valeur;
}

// Returns true when the order differs. NoteZeroAbsent and NoteZeroNonRendu give zero here although
// NotesEgales tells them apart, so a set ordered this way holds only one of them.
bool ComparerNotes(TypeNote A, TypeNote B, int32_t& AResultat) {
  double a = ValeurDeComparaison(A), b = ValeurDeComparaison(B);
  AResultat = ComparerReelsParBits(&a, &b);
  return AResultat != 0;
}
int TCompareTypeNote::Compare(const TypeNote& A, const TypeNote& B) {
  int32_t r;
  ComparerNotes(A, B, r);
  return r;
}
// ADefaut is the answer as soon as either mark is special.
bool EstSuperieure(TypeNote A, TypeNote B, bool ADefaut) {
  if (EstUneValeur(A) && EstUneValeur(B)) return A.Valeur > B.Valeur;
  return ADefaut;
}
// Special marks pass through unchanged, so an absence stays an absence whatever the coefficient.
TypeNote AppliquerCoefficient(TypeNote ANote, double ACoefficient) {
  return EstUneValeur(ANote) ? TypeNote(ANote.Valeur * ACoefficient) : ANote;
}

std::string FormaterNombreNote(double AValeur, bool AAvecZero, int ADecimales, bool AFixes) {
  if (ADecimales < 0) ADecimales = 0;
  // Halves away from zero, as the class library's float formatting rounds.
  double echelle = std::pow(10.0, ADecimales);
  // Rounds the absolute value and leaves the sign for the end: 0.125 with two decimals gives 0.13,
  // and -0.125 gives -0.13.
  double arrondi = std::round(std::fabs(AValeur) * echelle) / echelle;
  std::string t = ReelEnTexte(arrondi, 'f', ADecimales);
  size_t point = t.find('.');
  std::string entier = t.substr(0, point), decimales = point == std::string::npos ? "" : t.substr(point + 1);
  if (!AFixes)
    while (!decimales.empty() && decimales.back() == '0') decimales.pop_back();
  // The sign is not counted in the two digits: 7 becomes 07 and -7 becomes -07.
  if (AAvecZero && entier.size() < 2) entier = "0" + entier;
  std::string r = entier;
  if (!decimales.empty()) r += ParametresRegionaux().DecimalSeparator + decimales;
  // A negative value that rounds to zero, such as -0.001 with two decimals, loses its minus sign.
  bool nul = arrondi == 0;
  return (AValeur < 0 && !nul) ? "-" + r : r;
}

// Tests the special patterns first, then plain values; any other pattern gives an empty text.
// AIDNB takes precedence over ASIDI, which only affects NoteNonNote. Outside the IDNB format, a
// star distinguishes the marks counting as zero.
std::string TUtilitaireNoteString::NoteToStr(TypeNote N, bool AAvecZero, int ANb, double ABaremeGeneral, bool AAvecFelicitations,
                                             bool AIDNB, bool AAfficherDecimale, bool ASIDI) {
  if (Est(N, NoteAbsent)) return LoadResString(AIDNB ? Type_Note_RS_ChaineAbsentIDNB : Type_Note_RS_ChaineAbsent);
  if (Est(N, NoteDispense)) return LoadResString(AIDNB ? Type_Note_RS_ChaineDispenseIDNB : Type_Note_RS_ChaineDispense);
  if (Est(N, NoteNonNote))
    return LoadResString(AIDNB ? Type_Note_RS_ChaineNonNoteIDNB : (ASIDI ? Type_Note_RS_ChaineNonNoteSIDI : Type_Note_RS_ChaineNonNote));
  if (Est(N, NoteInapte)) return LoadResString(AIDNB ? Type_Note_RS_ChaineDispenseIDNB : Type_Note_RS_ChaineInapte);
  if (Est(N, NoteNonRendu)) return LoadResString(AIDNB ? Type_Note_RS_ChaineNonNoteIDNB : Type_Note_RS_ChaineNonRendu);
  if (Est(N, NoteZeroAbsent)) return AIDNB ? LoadResString(Type_Note_RS_ChaineAbsentIDNB) : LoadResString(Type_Note_RS_ChaineZeroAbsent) + "*";
  if (Est(N, NoteZeroNonRendu))
    return AIDNB ? LoadResString(Type_Note_RS_ChaineNonNoteIDNB) : LoadResString(Type_Note_RS_ChaineZeroNonRendu) + "*";
  if (Est(N, NoteFelicitations))
    return FormaterNombreNote(ABaremeGeneral, false, ANb, true) + (AAvecFelicitations ? LoadResString(Type_Note_RS_ChaineFelicitations) : "");
  if (Est(N, NoteMasquee)) return CMasquee;
  if (EstUneValeur(N)) return FormaterNombreNote(N.Valeur, AAvecZero, ANb, AAfficherDecimale);
  return {};
}

// With AAvecFelicitations, a mark above the scale is shown as the scale and a plus: 22 out of 20
// gives 20+ when ANb is 0. Otherwise 22 stays 22.
std::string TUtilitaireNoteString::NoteToStrBareme(TypeNote N, double ABareme, int ANb, double ABaremeGeneral, bool AAvecFelicitations) {
  std::string r = NoteToStr(N, false, ANb, ABaremeGeneral, AAvecFelicitations, false, true, false);
  if (AAvecFelicitations && (Est(N, NoteFelicitations) || (EstUneValeur(N) && N.Valeur > ABareme)))
    r = NoteToStr(ABareme, false, ANb, ABaremeGeneral, AAvecFelicitations, false, true, false) + "+";
  return r;
}

std::string TUtilitaireNoteString::CoefficientToStr(double C, bool AAvecZero, int ANb) {
  if (CoefficientEstUneValeur(C)) return FormaterNombreNote(C, AAvecZero, ANb, true);
  if (Est(C, NoteMasquee)) return CMasquee;
  return {};
}

std::string TUtilitaireNoteString::BaremeToStr(double B, bool AAvecDecimale, int ANb) {
  if (Est(B, NoteMasquee)) return CMasquee;
  if (CoefficientEstUneValeur(B)) return FormaterNombreNote(B, false, ANb, AAvecDecimale);
  return {};
}

// A zero or special bonus gives no text. Positive ones gain a plus sign, and a minus already
// present is kept: 2 gives +2, -2 stays -2.
std::string TUtilitaireNoteString::BonusToStr(double ABonus, int ANb, double ABaremeGeneral, bool AAvecFelicitations) {
  if (!CoefficientEstUneValeur(ABonus) || ABonus == 0) return {};
  std::string r = NoteToStr(ABonus, false, ANb, ABaremeGeneral, AAvecFelicitations, false, true, false);
  return r.find('-') == std::string::npos ? "+" + r : r;
}

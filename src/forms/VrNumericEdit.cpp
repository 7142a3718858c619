/*
 * Keeps a numeric edit's text and its stored double in step. Typed text goes through Change, which
 * cleans a copy, reports what it refused, reads the value back and rewrites the edit only if
 * something differs; values set by code or by a step go through Appliquer, which bounds them,
 * writes the text and then runs Change itself. FGarde marks the class's own writes so that Change
 * ignores them. FValeur may stay outside the bounds while typing goes on, and losing the focus
 * sends it through Appliquer. NaN stands for an empty edit throughout.
 */
#include "forms/VrNumericEdit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/ParametresRegionaux.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Texte.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"
#include "platform/rtl/Nombres.h"

namespace {
constexpr double KEntierMin = -2147483648.0;
constexpr double KEntierMax = 2147483647.0;
// NaN never equals itself, so emptiness is tested with std::isnan and a comparison with an empty
// FValeur is false.
const double KVide = std::numeric_limits<double>::quiet_NaN();

bool EstChiffre(char16_t C) { return C >= u'0' && C <= u'9'; }
// Counts the digits of the whole part, sign left out: 23.59 gives 2, -100 gives 3, and anything
// below 1 in size gives 1, which also keeps log10 away from zero.
int Chiffres(double AValeur) {
  const double e = std::trunc(std::fabs(AValeur));
  return e < 1 ? 1 : static_cast<int>(std::floor(std::log10(e))) + 1;
}
// Keeps the sign of the value: -7.5 gives -0.5, hence the std::fabs wherever minutes are worked
// out.
double Fraction(double AValeur) { return AValeur - std::trunc(AValeur); }
// A result longer than 399 characters is cut, since snprintf never writes past the buffer.
std::string Formater(const char* AFormat, auto... AArgs) {
  char b[400];
  std::snprintf(b, sizeof b, AFormat, AArgs...);
  return b;
}
}  // namespace

TVrNumericEdit::TVrNumericEdit(TComponent* AOwner) : TVrCustomEdit(AOwner) {
  RecalculerChiffres();
  // FValeur already starts at 0, so the first text is written with the guard up and is not handled
  // as typing.
  FGarde = true;
  TEdit::SetText(TexteDeValeur(0));
  FGarde = false;
}

// A custom separator wins whatever the kind; without one, the kind picks the locale's decimal or
// time separator.
char TVrNumericEdit::Separateur() const {
  if (FCustomSeparator) return FCustomSeparator;
  switch (FValueType) {
    case vtFloat: return ParametresRegionaux().DecimalSeparator;
    case vtHours:
    case vtTime: return ParametresRegionaux().TimeSeparator;
    default: return 0;
  }
}

// Accepts more than the active separator, so that '.' can be typed where ',' is shown; Change and
// KeyPress then put Separateur() in its place.
bool TVrNumericEdit::EstSeparateur(char16_t C) const {
  if (C == u',' || C == u'.' || C == u';') return true;
  // A letter chosen as the separator is taken in either case.
  const auto egal = [C](char S) {
    // The test on S keeps a kind without a separator (0) from matching, and the limit on C makes
    // the narrowing to char lossless.
    return S && C < 0x80 && MinusculeAscii(static_cast<char>(C)) == MinusculeAscii(S);
  };
  if (egal(Separateur()) || egal(ParametresRegionaux().DecimalSeparator)) return true;
  return (FValueType == vtHours || FValueType == vtTime) && egal(ParametresRegionaux().TimeSeparator);
}

std::string TVrNumericEdit::TexteDeValeur(double V) const {
  // Whatever is asked, the whole part shown stays a 32-bit number (an infinity, 1e300).
  if (!std::isnan(V)) V = std::clamp(V, KEntierMin, KEntierMax);
  // Emptiness has a text of its own: hours and times show zeros, the other kinds show nothing.
  if (std::isnan(V)) {
    const std::string s(1, Separateur());
    if (FValueType == vtTime) return "00" + s + "00";
    if (FValueType == vtHours) return FShowDigits ? "0" + s + "00" : "0" + s + "0";
    return {};
  }
  if (FValueType == vtInteger) return std::to_string(static_cast<long long>(std::trunc(V)));
  if (FValueType == vtTime) {
    const long long h = static_cast<long long>(std::trunc(V));
    // Rounded rather than truncated, because 0.29 * 100 can fall just under 29 in binary. With ':'
    // as the separator, 7.5 is written 07:50.
    const long long m = std::llround(std::fabs(Fraction(V)) * 100);
    return Formater("%.2lld%c%.2lld", h, Separateur(), m);
  }
  // Without FShowDigits a whole value is written with no separator at all, and the loop below
  // strips trailing zeros: 1.50 becomes 1.5.
  if (!FShowDigits && Fraction(V) == 0) return std::to_string(static_cast<long long>(std::trunc(V)));
  std::string t = ReelEnTexte(V, 'f', FDecimal);
  if (const size_t p = t.find('.'); p != std::string::npos) {
    t[p] = Separateur();
    if (!FShowDigits) {
      while (t.size() > p + 1 && t.back() == '0') t.pop_back();
    }
  }
  return t;
}

// Reads the text with '.' as the decimal point, which from_chars expects whatever the locale. The
// whole text must be consumed, so "12a" gives nothing rather than 12; an empty text, NaN and
// infinities give nothing too.
std::optional<double> TVrNumericEdit::ValeurDeTexte(const std::string& ATexte) const {
  std::string t = ATexte;
  if (const char s = Separateur(); s) {
    if (const size_t p = t.find(s); p != std::string::npos) t[p] = '.';
  }
  if (t.empty()) return std::nullopt;
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || std::isnan(v) || std::isinf(v)) return std::nullopt;
  return v;
}

double TVrNumericEdit::Value() const {
  if (std::isnan(FValeur)) return FValueType == vtHours || FValueType == vtTime ? 0 : FMinValue;
  if (!BornesDefinies()) return FValeur;
  // std::clamp requires a low bound no greater than the high one, so the high bound is raised to
  // FMinValue when it lies below it.
  return std::clamp(FValeur, FMinValue, std::max(FMinValue, FMaxValue));
}

void TVrNumericEdit::SetValue(double AValeur) { Appliquer(AValeur); }

// Takes OnChange away while the value is applied and puts it back afterwards; it is emptied
// explicitly because a move need not leave it empty. OnInputErrors stays in place and can still be
// called.
void TVrNumericEdit::SetValueSansNotification(double AValeur) {
  TEvenementControle e = std::move(OnChange);
  OnChange = nullptr;
  Appliquer(AValeur);
  OnChange = std::move(e);
}

void TVrNumericEdit::EcrireTexte(const std::string& ATexte) { TEdit::SetText(ATexte); }

// The single path for values that do not come from typing. The order matters: bounds first, then
// the text made from the bounded value, then one explicit Change for the notification.
void TVrNumericEdit::Appliquer(double V) {
  if (std::isnan(V)) {
    EcrireTexte(TexteDeValeur(KVide));
    // Stored after the write: the guard is down here, and a Change caused by the write would read
    // 00:00 as 0 instead of empty.
    FValeur = KVide;
    ShowInfoTip({});
    return;
  }
  // Whatever the kind and the bounds, the whole part stays a 32-bit number (the hours of a long
  // typed duration, a value past a single bound).
  V = std::clamp(V, KEntierMin, KEntierMax);
  if (FValueType == vtHours || FValueType == vtTime) {
    // With two decimals, 7.75 means 75 minutes, so it becomes 7.59 and a range error is reported.
    const int d = std::min(FDecimal, 2);
    if (std::llround(std::fabs(Fraction(V)) * std::pow(10, d)) > 59) {
      V = std::trunc(V) + (V < 0 ? -0.59 : 0.59);
      RapporterErreurs(ieBadRange);
    }
    // Caps the hours and keeps the minutes: 25.30 against a maximum of 23.59 becomes 23.30.
    if (FMaxValue != 0 && std::trunc(V) >= FMaxValue) V = std::trunc(FMaxValue) + Fraction(V);
    if (V < 0 && !NegatifsPermis()) V = 0;
  } else if (BornesDefinies()) {
    // A bound of 0 counts as not set, except that a maximum with a zero minimum still turns
    // negative values into 0.
    if (FMinValue != 0 && FMinValue > V) V = FMinValue;
    if (FMaxValue != 0) {
      if (V < 0 && FMinValue == 0) V = 0;
      if (V > FMaxValue) V = FMaxValue;
    }
  }
  // The same value, shown as it would be written: nothing changes and nothing is told.
  const std::string texte = TexteDeValeur(V);
  if (V == FValeur && Text() == texte) return;
  FValeur = V;
  // The guard is up for the write only, so Change runs once, by the call below, and not also from
  // inside SetText.
  FGarde = true;
  EcrireTexte(texte);
  FGarde = false;
  Change();
  // Change has just read the value back from the text, which holds only FDecimal digits: 1.23456
  // shown as 1.23 would be stored as 1.23. This restores the full value.
  FValeur = V;
}

// Sets how many digits Change lets stand before the separator; 0 means no limit. Unbounded hours
// keep the count they have, which SetValueType sets to 0.
void TVrNumericEdit::RecalculerChiffres() {
  if (!BornesDefinies()) {
    switch (FValueType) {
      // Whole and decimal numbers without bounds: as many digits as the whole numbers hold.
      case vtInteger:
      case vtFloat: FChiffresEntiers = 10; break;
      case vtTime: FChiffresEntiers = 2; break;
      case vtHours: break;
    }
    return;
  }
  if (FValueType == vtTime) {
    FChiffresEntiers = 2;
    return;
  }
  // The wider bound decides: -100 and 50 allow 3 digits. The sign is not counted here, and Change
  // allows one more character for it.
  int n = FMinValue != 0 ? Chiffres(FMinValue) : 0;
  if (FMaxValue != 0) n = std::max(n, Chiffres(FMaxValue));
  FChiffresEntiers = n;
}

// Switching to hours or times overwrites the separator, the decimals, FShowDigits and the maximum,
// so callers set their own after the kind. The digit count is refreshed before Appliquer because
// the Change it runs cuts the text to that count.
void TVrNumericEdit::SetValueType(TypeValueType AType) {
  FValueType = AType;
  if (AType == vtFloat) {
    FCustomSeparator = 0;
  } else if (AType == vtHours || AType == vtTime) {
    FCustomSeparator = ParametresRegionaux().TimeSeparator;
    FShowDigits = true;
    FDecimal = 2;
    FMaxValue = AType == vtTime ? 23.59 : 0;
    if (AType == vtHours) FChiffresEntiers = 0;
  }
  RecalculerChiffres();
  Appliquer(FValeur);
  AjusterLargeur();
}

void TVrNumericEdit::SetMinValue(double AValeur) {
  FMinValue = std::max(AValeur, KEntierMin);
  RecalculerChiffres();
  Appliquer(FValeur);
  AjusterLargeur();
}

void TVrNumericEdit::SetMaxValue(double AValeur) {
  FMaxValue = std::min(AValeur, KEntierMax);
  RecalculerChiffres();
  Appliquer(FValeur);
  AjusterLargeur();
}

void TVrNumericEdit::SetDecimal(int ADecimal) {
  FDecimal = std::clamp(ADecimal, 0, 15);
  RecalculerChiffres();
  Appliquer(FValeur);
  AjusterLargeur();
}

void TVrNumericEdit::SetShowDigits(bool AValeur) {
  if (AValeur == FShowDigits) return;
  FShowDigits = AValeur;
  Appliquer(FValeur);
}

// A 0 is accepted and hands the choice back to the locale's separator.
void TVrNumericEdit::SetCustomSeparator(char ASeparateur) {
  if (ASeparateur == ',' || ASeparateur == '.' || ASeparateur == ';' || (ASeparateur >= '0' && ASeparateur <= '9') ||
      ASeparateur == ParametresRegionaux().DecimalSeparator)
    return;
  FCustomSeparator = ASeparateur;
  Appliquer(FValeur);
}

int TVrNumericEdit::Hours() const {
  if (FValueType != vtHours && FValueType != vtTime) return 0;
  return std::isnan(FValeur) ? 0 : static_cast<int>(std::clamp(std::trunc(FValeur), KEntierMin, KEntierMax));
}

int TVrNumericEdit::Minutes() const {
  if (FValueType != vtHours && FValueType != vtTime) return 0;
  // Rounding matters here as well: a stored 7.29 must give 29, not 28.
  return std::isnan(FValeur) ? 0 : static_cast<int>(std::llround(std::fabs(Fraction(FValeur)) * 100));
}

void TVrNumericEdit::SetHours(int AHeures) {
  if (FValueType != vtHours && FValueType != vtTime) return;
  // Value() reads an empty edit as 0 here; setting 9 on 7.50 gives 9.50.
  Appliquer(AHeures + Fraction(Value()));
}

void TVrNumericEdit::SetMinutes(int AMinutes) {
  if (FValueType != vtHours && FValueType != vtTime) return;
  // Minutes need both decimals, or 7.45 would be shown with one digit. They are limited to 59
  // before Appliquer sees them.
  FDecimal = 2;
  Appliquer(std::trunc(Value()) + std::clamp(AMinutes, 0, 59) / 100.0);
}

int TVrNumericEdit::ReserveDroite() {
  if (FUnitText.empty()) return TVrCustomEdit::ReserveDroite();
  // The unit's box, measured as it is painted, so that digits never run under it.
  TFont f;
  // Style, size and font name must match those in Paint, or the reserved width no longer fits the
  // unit; the 4 extra pixels include the 2 that Paint leaves before the text.
  InitialiserPolice(&f, fsBold | fsItalic, Font().Size(), CouleurTexteParDefaut(false));
  f.Name = "Arial";
  return MesurerTexteAvecPolice(&f, FUnitText, PPIDe(*this)).cx + 4;
}

void TVrNumericEdit::SetUnitText(const std::string& ATexte) {
  FUnitText = ATexte;
  // Numbers with a unit line up on their last digit, against the unit.
  SetAlignment(taRightJustify);
  AjusterLargeur();
  Invalidate();
}

void TVrNumericEdit::SetAutosize(bool AValeur) {
  FAutosize = AValeur;
  AjusterLargeur();
}

// Builds a sample text of nines from the kind, the digit counts and the unit, and takes its
// measured width in the edit's font. Hours and times end the sample with 59.
void TVrNumericEdit::AjusterLargeur() {
  if (!FAutosize) return;
  std::string exemple;
  const std::string s(1, Separateur() ? Separateur() : ',');
  switch (FValueType) {
    case vtInteger: exemple.assign(static_cast<size_t>(std::max(1, FChiffresEntiers)), '9'); break;
    case vtFloat:
      exemple.assign(static_cast<size_t>(std::max(Chiffres(std::max(std::fabs(FMinValue), std::fabs(FMaxValue))), 1)), '9');
      if (FDecimal > 0) exemple += s + std::string(static_cast<size_t>(FDecimal), '9');
      break;
    case vtHours: exemple = std::string(static_cast<size_t>(FChiffresEntiers), '9') + s + "59"; break;
    case vtTime: exemple = "23" + s + "59"; break;
  }
  if (exemple.empty()) exemple = "999";
  const std::string mesure = FUnitText.empty() ? " " + exemple + " " : " " + exemple + "  " + FUnitText + " ";
  const int l = MesurerTexteAvecPolice(&Font(), mesure, PPIDe(*this)).cx + 2 * 2;
  SetBounds(Left(), Top(), l, Height());
}

// Adds one line of text per error flag, lets OnInputErrors rewrite the result, then shows it.
// Called with 0 it passes an empty text, which Change relies on to clear the tip after a correct
// entry.
void TVrNumericEdit::RapporterErreurs(TInputErrors AErreurs) {
  std::string t;
  const bool heures = FValueType == vtHours || FValueType == vtTime;
  if (AErreurs & ieBadChar) {
    if (FValueType == vtInteger) {
      t += LoadResString(NegatifsPermis() ? VrNumericEdit_RS_IntegerCharMinus : VrNumericEdit_RS_IntegerChar);
    } else {
      std::string liste = NegatifsPermis() ? ", ; . -" : ", ; . ";
      if (heures) {
        // Each separator is added only if the list lacks it: with ':' in every role, the list
        // becomes ", ; . :" with a single colon.
        for (const char c : {Separateur(), ParametresRegionaux().TimeSeparator, ':'})
          if (c && liste.find(c) == std::string::npos) liste += std::string(liste.back() == ' ' ? "" : " ") + c;
      }
      t += Formater(LoadResString(VrNumericEdit_RS_NumbersAndChars).c_str(), liste.c_str());
    }
    t += "\n";
  }
  if (AErreurs & ieBadRange) {
    if (FValueType == vtTime) {
      t += Formater(LoadResString(VrNumericEdit_RS_HoursValue).c_str(), 23, std::string(1, Separateur()).c_str(), 59) + "\n";
    } else if (BornesDefinies()) {
      // Without bounds there are no limits to quote, so a range error adds no text, though the
      // handler still receives the flag.
      t += Formater(LoadResString(VrNumericEdit_RS_BadRangeValue).c_str(), TexteDeValeur(FMinValue).c_str(), TexteDeValeur(FMaxValue).c_str()) + "\n";
    }
  }
  if (AErreurs & ieDoublePrecision) t += (heures ? LoadResString(VrNumericEdit_RS_TimePrecision) : Formater(LoadResString(VrNumericEdit_RS_ValuePrecision).c_str(), FDecimal)) + "\n";
  if (AErreurs && OnInputErrors) OnInputErrors(this, AErreurs, t);
  while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
  ShowInfoTip(t);
}

// Works on a copy of the text and follows the caret through each correction. Zeros and signs go
// first, then foreign characters and extra separators, and lengths are cut last, since the counts
// are right only once the rest is gone.
void TVrNumericEdit::Change() {
  if (FGarde) return;
  std::u16string s(TexteUtf16());
  const std::u16string avant = s;
  int caret = SelStart();
  TInputErrors erreurs = 0;
  bool unCaractere = false;
  const char16_t sep = static_cast<unsigned char>(Separateur());
  const bool heures = FValueType == vtHours || FValueType == vtTime;
  const int n = FChiffresEntiers;
  // Moves the caret back only for a character removed before it. The loops that call it run from
  // the end, so an erasure never shifts a position still to be visited.
  auto retirer = [&](size_t AIndex) {
    s.erase(AIndex, 1);
    if (static_cast<int>(AIndex) < caret) --caret;
  };
  if (s.empty()) {
    FValeur = KVide;
    ShowInfoTip({});
  } else {
    // Leading zeros.
    if (FValueType != vtTime) {
      // "007" becomes "7" and "000" becomes "0". "0,5" loses its zero here and gets it back
      // further down, so it ends up unchanged and is not rewritten. Times are left out because
      // they show two-digit hours.
      size_t k = 0;
      while (k < s.size() && s[k] == u'0') ++k;
      if (k) {
        s.erase(0, k);
        if (s.empty()) {
          s = u"0";
          caret = 1;
        } else {
          caret = std::max(0, caret - static_cast<int>(k));
        }
      }
    }
    // One sign, first, and only where negatives are allowed.
    for (size_t i = s.size(); i-- > 0;)
      if (s[i] == u'-' && !(i == 0 && NegatifsPermis() && s.size() > 1)) {
        // A '-' survives only as the first character, with something after it: "1-2" becomes "12",
        // and a lone '-' is removed.
        retirer(i);
        erreurs |= ieBadRange;
      }
    int p = -1;  // index of the separator
    if (FValueType == vtInteger) {
      for (size_t i = s.size(); i-- > 0;)
        if (!EstChiffre(s[i]) && s[i] != u'-') {
          retirer(i);
          erreurs |= ieBadChar;
        }
      // The sign does not use up a digit: with 3 digits allowed, "-1234" is cut to "-123".
      if (n > 0 && !s.empty()) {
        if (s[0] == u'-' && static_cast<int>(s.size()) > n + 1) {
          s.resize(static_cast<size_t>(n + 1));
          erreurs |= ieBadRange;
        } else if (s[0] != u'-' && static_cast<int>(s.size()) > n) {
          s.resize(static_cast<size_t>(n));
          erreurs |= ieBadRange;
        }
      }
    } else {
      // Read from the right, so the last separator is the one kept: "1,2.3" becomes "12,3" when
      // ',' is active. The index p moves left with each removal before it.
      for (size_t i = s.size(); i-- > 0;) {
        if (EstSeparateur(s[i])) {
          if (p < 0) {
            s[i] = sep;
            p = static_cast<int>(i);
          } else {
            retirer(i);
            --p;
          }
        } else if (!EstChiffre(s[i]) && s[i] != u'-') {
          retirer(i);
          if (p > static_cast<int>(i)) --p;
          erreurs |= ieBadChar;
        }
      }
      if (p == 0) {
        s.insert(0, 1, u'0');
        p = 1;
        caret = 2;
      }
      if (p >= 0) {
        const int apres = static_cast<int>(s.size()) - p - 1;
        // "12," becomes "12,0" with the caret before the added zero, which is selected so that the
        // next digit typed replaces it.
        if (apres == 0) {
          s.push_back(u'0');
          caret = p + 1;
          unCaractere = true;
        } else if (heures) {
          if (apres >= 2) {
            // Minutes above 59 are only reported at this point: 7:75 stays in the text as 7.75,
            // and Appliquer brings it to 7.59 when the focus leaves. Digits after the second are
            // cut.
            const int minutes = (s[static_cast<size_t>(p + 1)] - u'0') * 10 + (s[static_cast<size_t>(p + 2)] - u'0');
            if (minutes > 59) erreurs |= ieDoublePrecision;
            if (apres > 2) s.resize(static_cast<size_t>(p + 3));
          }
        } else if (apres > FDecimal) {
          s.resize(static_cast<size_t>(p + 1 + FDecimal));
          caret = static_cast<int>(s.size());
          erreurs |= ieDoublePrecision;
        }
      }
      if (n > 0 && !s.empty()) {
        const bool signe = s[0] == u'-';
        if (p < 0) {
          const int limite = n + (signe ? 1 : 0);
          // Typing past the last digit allowed brings the separator by itself.
          if (static_cast<int>(s.size()) > limite) {
            // With 2 digits allowed, "235" becomes "23:5" in a time. Only one character past the
            // limit is kept.
            s = s.substr(0, static_cast<size_t>(limite)) + sep + s[static_cast<size_t>(limite)];
            p = limite;
            caret = static_cast<int>(s.size());
          }
        } else if (signe) {
          if (p > n + 1) {
            s = s.substr(0, static_cast<size_t>(n + 1)) + s.substr(static_cast<size_t>(p));
            p = n + 1;
            caret = std::min(caret, p);
            erreurs |= ieBadRange;
          }
        } else if (p > n) {
          // The caret just past the limit means a digit was typed at the end of a full whole part.
          // It moves over the separator and replaces the first digit there: 3 typed after the 12
          // of "12:45" gives "12:35".
          if (caret == n + 1) {
            std::u16string suite = s.substr(static_cast<size_t>(p) + 1);
            if (!suite.empty()) suite.erase(0, 1);
            s = s.substr(0, static_cast<size_t>(n)) + sep + s[static_cast<size_t>(n)] + suite;
            p = n;
            caret = p + 2;
          } else {
            s = s.substr(0, static_cast<size_t>(n)) + s.substr(static_cast<size_t>(p));
            if (!heures) {
              p = n;
              caret = std::min(caret, p);
              erreurs |= ieBadRange;
            }
          }
        }
      }
    }
    // A value outside the bounds is reported but stored as typed, because a number being typed can
    // pass through values below the minimum: 1 on the way to 15, with a minimum of 10.
    const std::string texte = DepuisUtf16(s);
    if (!(erreurs & ieBadRange) && BornesDefinies())
      if (const auto v = ValeurDeTexte(texte); v && (*v < FMinValue || *v > FMaxValue)) erreurs |= ieBadRange;
    RapporterErreurs(erreurs);
    const auto v = ValeurDeTexte(texte);
    FValeur = v ? *v : KVide;
  }
  if (s != avant) {
    // The caret is set after the write, from the position followed through the corrections.
    FGarde = true;
    TEdit::SetText(DepuisUtf16(s));
    FGarde = false;
    SetSel(caret, unCaractere ? 1 : 0);
  }
  TVrCustomEdit::Change();
}

// Digits, control characters and any key in a read-only edit go straight to the inherited
// handling. The rest is a sign, a separator or a refusal, and a key set to 0 is swallowed.
void TVrNumericEdit::KeyPress(uint32_t& AKey) {
  const uint32_t k = AKey;
  if (ReadOnly || k < 0x20 || k == 0x7F || (k >= '0' && k <= '9')) {
    TVrCustomEdit::KeyPress(AKey);
    return;
  }
  // Called here because signs and refused keys do not reach the inherited KeyPress. Only a key set
  // to 0 counts: the tests below use the copy k, so putting another key in its place changes
  // nothing.
  if (OnKeyPress) {
    OnKeyPress(this, AKey);
    if (AKey == 0) return;
  }
  std::u16string t(TexteUtf16());
  const char16_t sep = static_cast<unsigned char>(Separateur());
  // The minus key toggles the sign wherever the caret is: "12" becomes "-12", and "-12" becomes
  // "12".
  if (k == '-') {
    AKey = 0;
    if (!NegatifsPermis()) {
      RapporterErreurs(ieBadRange);
      return;
    }
    const int c = SelStart();
    if (!t.empty() && t[0] == u'-')
      t.erase(0, 1);
    else if (t.find(u'-') == std::u16string::npos)
      t.insert(0, 1, u'-');
    else
      return;
    TEdit::SetText(DepuisUtf16(t));
    SetSel(c + 1, 0);
    return;
  }
  if (k <= 0xFFFF && EstSeparateur(static_cast<char16_t>(k)) && FValueType != vtInteger) {
    // A second separator is not inserted: the caret jumps past the one already there, so typing
    // 12,5 over an existing separator works naturally.
    if (const size_t p = t.find(sep); p != std::u16string::npos) {
      SetSel(static_cast<int>(p) + 1, 0);
      AKey = 0;
      return;
    }
    AKey = sep;
    TVrCustomEdit::KeyPress(AKey);
    return;
  }
  RapporterErreurs(ieBadChar);
  AKey = 0;
}

void TVrNumericEdit::KeyDown(uint16_t& AKey, TShiftState AShift) {
  const bool maj = AShift & ssShift;
  if ((FValueType == vtHours || FValueType == vtTime) && !(AShift & (ssShift | ssCtrl | ssAlt)) &&
      (AKey == VK_END || AKey == VK_HOME)) {
    // Home and End select the first or last character instead of just moving the caret, so that
    // the next digit overwrites it.
    const int n = GetTextLen();
    SetSel(AKey == VK_END ? std::max(0, n - 1) : 0, n > 0 ? 1 : 0);
    AKey = 0;
    return;
  }
  if (SupportUpDownKeys && (AKey == VK_PRIOR || AKey == VK_NEXT || AKey == VK_UP || AKey == VK_DOWN)) {
    // The key is swallowed even when no step is made, in a read-only edit or on a text that does
    // not convert.
    if (!ReadOnly && ValeurDeTexte(Text())) Pas(AKey == VK_PRIOR || AKey == VK_UP, AKey == VK_PRIOR || AKey == VK_NEXT);
    AKey = 0;
    return;
  }
  if (AKey == VK_BACK && !ReadOnly && GetTextLen() > 0 && SelLength() == 0) {
    // A separator left last goes with the character before it.
    std::u16string t(TexteUtf16());
    // Tries the deletion on a copy. In "12,5" with the caret last it leaves "12,", so the text
    // becomes "12"; otherwise Change would complete it to "12,0" again and the separator could not
    // be erased this way. In other cases the copy is dropped and the key handled as usual.
    t.erase(static_cast<size_t>(std::max(0, SelStart() - 1)), 1);
    if (!t.empty() && EstSeparateur(t.back())) {
      t.pop_back();
      TEdit::SetText(DepuisUtf16(t));
      SetSel(static_cast<int>(t.size()), 0);
      AKey = 0;
      return;
    }
  }
  const bool gaucheDroite = (AKey == VK_LEFT || AKey == VK_RIGHT) && !maj && !ReadOnly;
  // The one-character selection is dropped first, so that the inherited arrow handling starts from
  // a plain caret.
  if (gaucheDroite && SelLength() == 1) SetSel(SelStart(), 0);
  TVrCustomEdit::KeyDown(AKey, AShift);
  // The caret moves as an overwrite cursor: one character stays selected.
  if (gaucheDroite && SelStart() < GetTextLen()) SetSel(SelStart(), 1);
}

bool TVrNumericEdit::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  if (Enabled() && SupportUpDownWheel && !ReadOnly && ADelta != 0 && ValeurDeTexte(Text())) {
    // What the focused control of each form around the edit had under way ends first (an open
    // list closes without choosing), as a click would end it.
    for (TWinControl* c = Parent(); c; c = c->Parent())
      if (auto* f = dynamic_cast<TForm*>(c); f && f->Active() && f->ActiveControl() && f->ActiveControl() != this)
        f->ActiveControl()->Perform(CM_CANCELMODE, 0, reinterpret_cast<intptr_t>(this));
    // Only the sign of ADelta counts: one wheel message makes one step, whatever its size.
    Pas(ADelta > 0, false);
    return true;
  }
  return TVrCustomEdit::DoMouseWheel(AShift, ADelta, AMousePos);
}

// Starts from the number in the text, computes the stepped value with its carry, bounds it and
// hands it to Appliquer.
void TVrNumericEdit::Pas(bool AMonter, bool ADix) {
  const auto lu = ValeurDeTexte(Text());
  if (!lu) return;
  double v = *lu;
  const std::u16string t(TexteUtf16());
  const size_t p = Separateur() ? t.find(static_cast<char16_t>(static_cast<unsigned char>(Separateur()))) : std::u16string::npos;
  // A caret after the separator steps the last decimal: with an Increment of 1 and two decimals
  // the step is 0.01, which is one minute for hours.
  double d = p != std::u16string::npos && SelStart() >= static_cast<int>(p) + 1 ? Increment * std::pow(10.0, -FDecimal) : Increment;
  if (ADix) d *= 10;
  const bool heures = FValueType == vtHours || FValueType == vtTime;
  const double f = std::isnan(FValeur) ? 0 : std::fabs(Fraction(FValeur));
  if (AMonter) {
    // Carries at 60 minutes: 7.59 plus 0.01 gives 8.00, and so does 7.55 plus 0.10. The threshold
    // lies half a minute above 0.59 to absorb binary rounding. Decimal numbers likewise stop at
    // the next whole number: 1.95 plus 0.10 gives 2.
    if (d < 1 && heures && d + f > 0.595)
      v = std::trunc(v) + 1;
    else if (d < 1 && FValueType == vtFloat && d + f > 0.995)
      v = std::trunc(v) + 1;
    else
      v += d;
  } else if (d < 1 && heures && f - d < -0.005) {
    // Below the whole hour: the last minute of the hour before.
    v = std::trunc(v) - 1 + 0.59;
  } else {
    v -= d;
  }
  // Removes the binary residue that repeated steps of 0.01 would build up.
  v = std::round(v * 1e6) / 1e6;
  v = BornesDefinies() ? std::clamp(v, FMinValue, std::max(FMinValue, FMaxValue)) : std::clamp(v, KEntierMin, KEntierMax);
  const double avant = Value();
  const int caret = SelStart();
  Appliquer(v);
  // Keeping the caret in place keeps the same step size for the next key or wheel turn.
  SetSel(std::min(caret, GetTextLen()), 0);
  // Compared through Value(), so a step stopped by a bound raises neither event.
  if (Value() > avant && OnValueUp) OnValueUp(this);
  if (Value() < avant && OnValueDown) OnValueDown(this);
}

void TVrNumericEdit::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CM_EXIT:
      // An empty hours or time edit gets its zeros back but remains empty in FValeur; other kinds
      // keep their empty text. A filled edit is read again and bounded by Appliquer.
      if (std::isnan(FValeur)) {
        if (FValueType == vtHours || FValueType == vtTime) Appliquer(KVide);
      } else {
        const auto v = ValeurDeTexte(Text());
        Appliquer(v ? *v : FMinValue);
      }
      ShowInfoTip({});
      break;
    case CM_FONTCHANGED:
      // The inherited handling comes first, then the width is measured again, since AjusterLargeur
      // depends on the font.
      TVrCustomEdit::WndProc(M);
      RecalculerChiffres();
      AjusterLargeur();
      return;
    default:
      break;
  }
  TVrCustomEdit::WndProc(M);
}

void TVrNumericEdit::Paint() {
  TVrCustomEdit::Paint();
  if (FUnitText.empty()) return;
  // The unit, right of the number, inside the border.
  TCanvas& c = Canvas();
  InitialiserPolice(&c.Font, fsBold | fsItalic, Font().Size(), CouleurTexteParDefaut(false));
  c.Font.Name = "Arial";
  // The strip filled below has exactly the width kept free by ReserveDroite, and it is filled
  // before the text because the text is drawn with a clear brush.
  const int l = ReserveDroite();
  const TRect r = Rect(Width() - 1 - l, 1, Width() - 1, Height() - 1);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFondSaisie(!Enabled() || ReadOnly);
  c.FillRect(r);
  c.Brush.Style = TBrushStyle::bsClear;
  c.TextOut(r.Left + 2, (Height() - c.TextHeight(FUnitText)) / 2, FUnitText);
}

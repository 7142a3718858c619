/*
 * Builds text from a format string and a list of typed arguments. Format reads each specifier in
 * the order index, left alignment, width, precision and type letter, then converts one argument,
 * pads it and appends it. Reals go through Flottant, which replaces the point in the digits with
 * the separators of the shared FormatSettings. A malformed specifier or an unsuitable argument
 * raises EConvertError, whose message is itself built by Format.
 */
#include "platform/rtl/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Nombres.h"
#include "platform/rtl/Utf16.h"

namespace {

// The largest width or precision accepted, written or given by "*".
constexpr int CNombreMaxFormat = 100000;

RESOURCESTRING(SysConst_RS_SInvalidFormat, "Format '%s' invalide ou incompatible avec l'argument");
RESOURCESTRING(SysConst_RS_SArgumentMissing, "Aucun argument pour le format '%s'");

// The resource text must itself be a valid format for one string argument, or this function and
// Format would call each other without end.
[[noreturn]] void FormatInvalide(std::string_view AFormat) {
  throw EConvertError(Format(LoadResString(SysConst_RS_SInvalidFormat), {AFormat}));
}
[[noreturn]] void ArgumentManquant(std::string_view AFormat) {
  throw EConvertError(Format(LoadResString(SysConst_RS_SArgumentMissing), {AFormat}));
}

std::string Hexa(uint64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "%llX", static_cast<unsigned long long>(v));
  return b;
}

// A signed 32-bit value is cut to its own width before it is widened, so -1 prints as FFFFFFFF
// with "x", not as sixteen F's.
uint64_t NonSigne(const TVarRec& a) {
  if (a.Bits() == 32 && !a.NonSigne()) return static_cast<uint32_t>(static_cast<int32_t>(a.Entier()));
  return static_cast<uint64_t>(a.Entier());
}

std::string AvecMinimumChiffres(std::string chiffres, int precision) {
  if (precision > 0 && static_cast<int>(chiffres.size()) < precision)
    chiffres.insert(0, static_cast<size_t>(precision) - chiffres.size(), '0');
  return chiffres;
}

void RemplacerPoint(std::string& s, char sep) {
  for (char& c : s)
    if (c == '.') c = sep;
}

// A separator goes in wherever the digits still to copy are a multiple of three: 1234567 gets one
// before the 2 and one before the 5. The minus sign is set aside first, since counting it would
// turn -123456 into "-,123,456".
std::string AvecMilliers(const std::string& fixe, const std::string& sepMilliers, char sepDecimal) {
  size_t debut = (!fixe.empty() && fixe[0] == '-') ? 1 : 0;
  size_t point = fixe.find('.');
  size_t finEntier = point == std::string::npos ? fixe.size() : point;
  std::string entier = fixe.substr(debut, finEntier - debut);
  std::string groupes;
  for (size_t i = 0; i < entier.size(); ++i) {
    if (i > 0 && (entier.size() - i) % 3 == 0) groupes += sepMilliers;
    groupes += entier[i];
  }
  std::string r = fixe.substr(0, debut) + groupes;
  if (point != std::string::npos) {
    r += sepDecimal;
    r += fixe.substr(point + 1);
  }
  return r;
}

std::string Flottant(char type, double v, int precision, const TFormatSettings& fs) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  switch (type) {
    case 'e': {
      // Precision counts significant digits here, 15 when absent and held to 1..18; one stands
      // before the point, hence p - 1 below.
      int p = precision < 0 ? 15 : (precision > 18 ? 18 : (precision < 1 ? 1 : precision));
      std::string s = ReelEnTexte(v, 'E', p - 1);
      // Exponent with at least three digits, as "E+003".
      size_t e = s.find('E');
      std::string mant = s.substr(0, e);
      char signe = s[e + 1];
      std::string exp = s.substr(e + 2);
      while (exp.size() < 3) exp.insert(0, "0");
      RemplacerPoint(mant, fs.DecimalSeparator);
      return mant + "E" + signe + exp;
    }
    case 'f':
    case 'n':
    case 'm': {
      int p = precision < 0 ? 2 : (precision > 18 ? 18 : precision);
      std::string s = ReelEnTexte(v, 'f', p);
      if (type == 'f') {
        RemplacerPoint(s, fs.DecimalSeparator);
        return s;
      }
      return AvecMilliers(s, fs.ThousandSeparator, fs.DecimalSeparator);
    }
    default: {  // 'g'
      int p = precision < 0 ? 15 : (precision > 18 ? 18 : (precision < 1 ? 1 : precision));
      std::string s = ReelEnTexte(v, 'G', p);
      size_t e = s.find('E');
      // The exponent loses its plus sign and leading zeros: "E+05" becomes "E5" and "E-07" becomes
      // "E-7".
      if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        char signe = s[e + 1];
        std::string exp = s.substr(e + 2);
        while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
        s = mant + "E" + (signe == '-' ? "-" : "") + exp;
      }
      RemplacerPoint(s, fs.DecimalSeparator);
      return s;
    }
  }
}

}  // namespace

namespace {
TInitialiseurFormatSettings GInitialiseurFormats = nullptr;
}  // namespace

void DefinirInitialiseurFormatSettings(TInitialiseurFormatSettings AInitialiseur) { GInitialiseurFormats = AInitialiseur; }

TFormatSettings& FormatSettings() {
  // The initialiser is consulted only when this static is built, at the first call, so it must be
  // set before anything is formatted.
  static TFormatSettings settings = GInitialiseurFormats ? GInitialiseurFormats() : TFormatSettings{};
  return settings;
}

std::string Format(std::string_view fmt, std::span<const TVarRec> args) {
  std::string r;
  r.reserve(fmt.size() + 16);
  size_t prochain = 0;
  const TFormatSettings& fs = FormatSettings();
  size_t i = 0;
  while (i < fmt.size()) {
    char c = fmt[i];
    if (c != '%') {
      r += c;
      ++i;
      continue;
    }
    size_t debutSpec = i;
    ++i;
    if (i >= fmt.size()) FormatInvalide(fmt);
    if (fmt[i] == '%') {
      r += '%';
      ++i;
      continue;
    }
    // Reads a written number or takes one from the arguments for "*"; without either it answers
    // false and leaves valeur alone. A "*" uses up an argument, so "%*d" takes the width first and
    // then the value.
    auto lireNombre = [&](int& valeur) -> bool {
      if (i < fmt.size() && fmt[i] == '*') {
        ++i;
        if (prochain >= args.size()) ArgumentManquant(fmt);
        const TVarRec& a = args[prochain++];
        if (a.Type() != TVarRec::TypeVarRec::vrEntier) FormatInvalide(fmt);
        // Capped as a written number is; a negative one means none given.
        const bool auDelaDe2Puissance63 = a.NonSigne() && a.Bits() == 64 && a.Entier() < 0;
        // Entier() shows an unsigned value of 2^63 or more as negative, which would otherwise pass
        // for no number given.
        if (auDelaDe2Puissance63 || a.Entier() > CNombreMaxFormat) FormatInvalide(fmt);
        valeur = a.Entier() < 0 ? -1 : static_cast<int>(a.Entier());
        return true;
      }
      if (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
        valeur = 0;
        while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
          valeur = valeur * 10 + (fmt[i] - '0');
          // Checked after each digit, so the multiplication by ten cannot overflow an int.
          if (valeur > CNombreMaxFormat) FormatInvalide(fmt);
          ++i;
        }
        return true;
      }
      return false;
    };
    int nombre = -1;
    bool aNombre = lireNombre(nombre);
    // Only the colon tells an index from a width: "%1:5d" is argument 1 in width 5, "%5d" just a
    // width.
    if (aNombre && i < fmt.size() && fmt[i] == ':') {
      ++i;
      if (nombre < 0) FormatInvalide(fmt);
      // The index is zero-based and moves the running position for good: "%1:s %s" takes arguments
      // 1 and 2.
      prochain = static_cast<size_t>(nombre);
      nombre = -1;
      aNombre = false;
    }
    bool gauche = false;
    if (i < fmt.size() && fmt[i] == '-') {
      gauche = true;
      ++i;
    }
    int largeur = -1;
    if (aNombre)
      largeur = nombre;
    else
      lireNombre(largeur);
    int precision = -1;
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      precision = 0;
      // A point with no number after it means precision 0, while a negative "*" leaves -1, as if
      // there were no point.
      if (!lireNombre(precision)) precision = 0;
    }
    if (i >= fmt.size()) FormatInvalide(fmt);
    // Setting this bit folds ASCII capitals to lower case, so "%X" and "%x" are the same and both
    // print capital digits.
    char type = static_cast<char>(fmt[i] | 0x20);
    ++i;
    if (prochain >= args.size()) ArgumentManquant(fmt.substr(debutSpec, i - debutSpec));
    const TVarRec& a = args[prochain++];
    std::string valeur;
    using K = TVarRec::TypeVarRec;
    switch (type) {
      case 'd':
        if (a.Type() != K::vrEntier) FormatInvalide(fmt);
        if (a.NonSigne() && a.Bits() == 64) {
          valeur = AvecMinimumChiffres(std::to_string(static_cast<uint64_t>(a.Entier())), precision);
        } else if (a.Entier() < 0) {
          // Negated as unsigned because the lowest int64_t has no positive counterpart. The sign
          // is added after the zeros, so -5 with precision 3 gives "-005".
          uint64_t absolu = 0 - static_cast<uint64_t>(a.Entier());
          valeur = "-" + AvecMinimumChiffres(std::to_string(absolu), precision);
        } else {
          valeur = AvecMinimumChiffres(std::to_string(a.Entier()), precision);
        }
        break;
      case 'u':
        if (a.Type() != K::vrEntier) FormatInvalide(fmt);
        valeur = AvecMinimumChiffres(std::to_string(NonSigne(a)), precision);
        break;
      case 'x':
        if (a.Type() != K::vrEntier) FormatInvalide(fmt);
        valeur = AvecMinimumChiffres(Hexa(NonSigne(a)), precision);
        break;
      case 'p':
        if (a.Type() != K::vrPointeur) FormatInvalide(fmt);
        valeur = AvecMinimumChiffres(Hexa(reinterpret_cast<uintptr_t>(a.Pointeur())), 16);
        break;
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        double v;
        // An integer argument is refused here, not converted.
        if (a.Type() == K::vrFlottant)
          v = a.Flottant();
        else
          FormatInvalide(fmt);
        valeur = Flottant(type, v, precision, fs);
        break;
      }
      case 's':
        if (a.Type() != K::vrChaine) FormatInvalide(fmt);
        // For a string, precision is a maximum length; for integers it is a minimum number of
        // digits.
        valeur = precision >= 0 ? CopieUtf16(a.Chaine(), 0, static_cast<size_t>(precision)) : a.Chaine();
        break;
      default:
        FormatInvalide(fmt);
    }
    // Width is measured with LongueurUtf16, not in bytes, and a longer value is never cut.
    size_t longueur = LongueurUtf16(valeur);
    if (largeur > 0 && longueur < static_cast<size_t>(largeur)) {
      std::string blancs(static_cast<size_t>(largeur) - longueur, ' ');
      valeur = gauche ? valeur + blancs : blancs + valeur;
    }
    r += valeur;
  }
  return r;
}

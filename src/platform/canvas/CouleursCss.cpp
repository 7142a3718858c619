/*
 * Converts between CSS colour text and TColor. LireCouleurCss trims and lowercases its input, then
 * chooses by shape: a leading # goes to the hexadecimal reader, text without a parenthesis to the
 * keyword table, and the rest is split into a function name and arguments, with hsl() finished by
 * HslVersRgb. KNoms serves both directions, by binary search on the name and by a scan on the
 * value, and both rely on its alphabetical order. The readers answer false on refusal and write
 * AColor only once the text is accepted.
 */
#include "platform/canvas/CouleursCss.h"
#include "platform/rtl/Texte.h"
#include "platform/rtl/Hexadecimal.h"
#include "platform/rtl/Nombres.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Red sits in the low byte, so values read backwards from CSS notation: aliceblue, #F0F8FF, is
// 0x00FFF8F0. Names must be lower case, because lookup lowercases only the text it searches for.
struct TNomCouleur {
  const char* Nom;
  TColor Valeur;
};

// The CSS colour keywords, sorted, as 0x00BBGGRR.
constexpr TNomCouleur KNoms[] = {
    {"aliceblue", 0x00FFF8F0},
    {"antiquewhite", 0x00D7EBFA},
    {"aqua", 0x00FFFF00},
    {"aquamarine", 0x00D4FF7F},
    {"azure", 0x00FFFFF0},
    {"beige", 0x00DCF5F5},
    {"bisque", 0x00C4E4FF},
    {"black", 0x00000000},
    {"blanchedalmond", 0x00CDEBFF},
    {"blue", 0x00FF0000},
    {"blueviolet", 0x00E22B8A},
    {"brown", 0x002A2AA5},
    {"burlywood", 0x0087B8DE},
    {"cadetblue", 0x00A09E5F},
    {"chartreuse", 0x0000FF7F},
    {"chocolate", 0x001E69D2},
    {"coral", 0x00507FFF},
    {"cornflowerblue", 0x00ED9564},
    {"cornsilk", 0x00DCF8FF},
    {"crimson", 0x003C14DC},
    {"cyan", 0x00FFFF00},
    {"darkblue", 0x008B0000},
    {"darkcyan", 0x008B8B00},
    {"darkgoldenrod", 0x000B86B8},
    {"darkgray", 0x00A9A9A9},
    {"darkgreen", 0x00006400},
    {"darkgrey", 0x00A9A9A9},
    {"darkkhaki", 0x006BB7BD},
    {"darkmagenta", 0x008B008B},
    {"darkolivegreen", 0x002F6B55},
    {"darkorange", 0x00008CFF},
    {"darkorchid", 0x00CC3299},
    {"darkred", 0x0000008B},
    {"darksalmon", 0x007A96E9},
    {"darkseagreen", 0x008FBC8F},
    {"darkslateblue", 0x008B3D48},
    {"darkslategray", 0x004F4F2F},
    {"darkslategrey", 0x004F4F2F},
    {"darkturquoise", 0x00D1CE00},
    {"darkviolet", 0x00D30094},
    {"deeppink", 0x009314FF},
    {"deepskyblue", 0x00FFBF00},
    {"dimgray", 0x00696969},
    {"dimgrey", 0x00696969},
    {"dodgerblue", 0x00FF901E},
    {"firebrick", 0x002222B2},
    {"floralwhite", 0x00F0FAFF},
    {"forestgreen", 0x00228B22},
    {"fuchsia", 0x00FF00FF},
    {"gainsboro", 0x00DCDCDC},
    {"ghostwhite", 0x00FFF8F8},
    {"gold", 0x0000D7FF},
    {"goldenrod", 0x0020A5DA},
    {"gray", 0x00808080},
    {"green", 0x00008000},
    {"greenyellow", 0x002FFFAD},
    {"grey", 0x00808080},
    {"honeydew", 0x00F0FFF0},
    {"hotpink", 0x00B469FF},
    {"indianred", 0x005C5CCD},
    {"indigo", 0x0082004B},
    {"ivory", 0x00F0FFFF},
    {"khaki", 0x008CE6F0},
    {"lavender", 0x00FAE6E6},
    {"lavenderblush", 0x00F5F0FF},
    {"lawngreen", 0x0000FC7C},
    {"lemonchiffon", 0x00CDFAFF},
    {"lightblue", 0x00E6D8AD},
    {"lightcoral", 0x008080F0},
    {"lightcyan", 0x00FFFFE0},
    {"lightgoldenrodyellow", 0x00D2FAFA},
    {"lightgray", 0x00D3D3D3},
    {"lightgreen", 0x0090EE90},
    {"lightgrey", 0x00D3D3D3},
    {"lightpink", 0x00C1B6FF},
    {"lightsalmon", 0x007AA0FF},
    {"lightseagreen", 0x00AAB220},
    {"lightskyblue", 0x00FACE87},
    {"lightslategray", 0x00998877},
    {"lightslategrey", 0x00998877},
    {"lightsteelblue", 0x00DEC4B0},
    {"lightyellow", 0x00E0FFFF},
    {"lime", 0x0000FF00},
    {"limegreen", 0x0032CD32},
    {"linen", 0x00E6F0FA},
    {"magenta", 0x00FF00FF},
    {"maroon", 0x00000080},
    {"mediumaquamarine", 0x00AACD66},
    {"mediumblue", 0x00CD0000},
    {"mediumorchid", 0x00D355BA},
    {"mediumpurple", 0x00DB7093},
    {"mediumseagreen", 0x0071B33C},
    {"mediumslateblue", 0x00EE687B},
    {"mediumspringgreen", 0x009AFA00},
    {"mediumturquoise", 0x00CCD148},
    {"mediumvioletred", 0x008515C7},
    {"midnightblue", 0x00701919},
    {"mintcream", 0x00FAFFF5},
    {"mistyrose", 0x00E1E4FF},
    {"moccasin", 0x00B5E4FF},
    {"navajowhite", 0x00ADDEFF},
    {"navy", 0x00800000},
    {"oldlace", 0x00E6F5FD},
    {"olive", 0x00008080},
    {"olivedrab", 0x00238E6B},
    {"orange", 0x0000A5FF},
    {"orangered", 0x000045FF},
    {"orchid", 0x00D670DA},
    {"palegoldenrod", 0x00AAE8EE},
    {"palegreen", 0x0098FB98},
    {"paleturquoise", 0x00EEEEAF},
    {"palevioletred", 0x009370DB},
    {"papayawhip", 0x00D5EFFF},
    {"peachpuff", 0x00B9DAFF},
    {"peru", 0x003F85CD},
    {"pink", 0x00CBC0FF},
    {"plum", 0x00DDA0DD},
    {"powderblue", 0x00E6E0B0},
    {"purple", 0x00800080},
    {"red", 0x000000FF},
    {"rosybrown", 0x008F8FBC},
    {"royalblue", 0x00E16941},
    {"saddlebrown", 0x0013458B},
    {"salmon", 0x007280FA},
    {"sandybrown", 0x0060A4F4},
    {"seagreen", 0x00578B2E},
    {"seashell", 0x00EEF5FF},
    {"sienna", 0x002D52A0},
    {"silver", 0x00C0C0C0},
    {"skyblue", 0x00EBCE87},
    {"slateblue", 0x00CD5A6A},
    {"slategray", 0x00908070},
    {"slategrey", 0x00908070},
    {"snow", 0x00FAFAFF},
    {"springgreen", 0x007FFF00},
    {"steelblue", 0x00B48246},
    {"tan", 0x008CB4D2},
    {"teal", 0x00808000},
    {"thistle", 0x00D8BFD8},
    {"tomato", 0x004763FF},
    {"turquoise", 0x00D0E040},
    {"violet", 0x00EE82EE},
    {"wheat", 0x00B3DEF5},
    {"white", 0x00FFFFFF},
    {"whitesmoke", 0x00F5F5F5},
    {"yellow", 0x0000FFFF},
    {"yellowgreen", 0x0032CD9A},
};

// The result is a view into the caller's characters and must not outlive them. The casts are
// needed because std::isspace is undefined for negative char values.
std::string_view SansBlancs(std::string_view ATexte) {
  while (!ATexte.empty() && std::isspace(static_cast<unsigned char>(ATexte.front()))) ATexte.remove_prefix(1);
  while (!ATexte.empty() && std::isspace(static_cast<unsigned char>(ATexte.back()))) ATexte.remove_suffix(1);
  return ATexte;
}

// One argument of rgb()/hsl(): a number, or a percentage of AEchelle; clamped to 0..AMax.
bool LireComposante(std::string_view ATexte, double AEchelle, double AMax, double& AValeur) {
  // The copy must live to the end of the function, since reste is a view into it.
  const std::string t(SansBlancs(ATexte));
  if (t.empty()) return false;
  double v = 0;
  const size_t lus = LireReel(t, v);
  if (lus == 0) return false;
  std::string_view reste = SansBlancs(std::string_view(t).substr(lus));
  // With a scale of 255, "50%" becomes 127.5, which the rgb() caller rounds to 128. Anything else
  // after the number refuses the argument.
  if (reste == "%") v = v * AEchelle / 100.0;
  else if (!reste.empty()) return false;
  AValeur = std::clamp(v, 0.0, AMax);
  return true;
}
}  // namespace

bool CouleurCssDepuisNom(std::string_view ANom, TColor& AColor) {
  const std::string n = MinusculesAscii(SansBlancs(ANom));
  auto it = std::lower_bound(std::begin(KNoms), std::end(KNoms), n,
                             [](const TNomCouleur& e, const std::string& v) { return std::string_view(e.Nom) < v; });
  // The search gives the first name not below the text, which may be another word: "gren" lands on
  // "grey" and is refused here.
  if (it == std::end(KNoms) || n != it->Nom) return false;
  AColor = it->Valeur;
  return true;
}

// The # is optional here, but LireCouleurCss comes this way only when it is present, so "F00" is
// read by a direct call alone.
bool CouleurCssDepuisHexa(std::string_view ATexte, TColor& AColor) {
  std::string_view t = SansBlancs(ATexte);
  if (!t.empty() && t.front() == '#') t.remove_prefix(1);
  int v[6];
  // This test also keeps the loop within v. Forms with alpha digits, of length 4 or 8, are
  // refused.
  if (t.size() != 3 && t.size() != 6) return false;
  for (size_t i = 0; i < t.size(); ++i)
    if ((v[i] = ValeurChiffreHexa(t[i])) < 0) return false;
  // Multiplying by 17 repeats a digit: A is 10, and 170 is AA.
  if (t.size() == 3) {
    // The short form doubles each digit: "#F00" is pure red.
    AColor = RGBCouleur(uint8_t(v[0] * 17), uint8_t(v[1] * 17), uint8_t(v[2] * 17));
  } else {
    AColor = RGBCouleur(uint8_t(v[0] * 16 + v[1]), uint8_t(v[2] * 16 + v[3]), uint8_t(v[4] * 16 + v[5]));
  }
  return true;
}

TColor HslVersRgb(double ATeinte, double ASaturation, double ALuminosite) {
  // std::fmod keeps the sign of its operand, so 360 is added and the remainder taken again: -30
  // becomes 330. The hue is then a fraction of a turn.
  const double h = std::fmod(std::fmod(ATeinte, 360.0) + 360.0, 360.0) / 360.0;
  const double s = std::clamp(ASaturation, 0.0, 1.0), l = std::clamp(ALuminosite, 0.0, 1.0);
  // m2 is the highest channel level and m1 the lowest. Saturation 0 makes both equal to the
  // lightness, which gives a grey.
  const double m2 = l <= 0.5 ? l * (s + 1) : l + s - l * s;
  const double m1 = 2 * l - m2;
  // Each channel reads the same curve a third of a turn apart, so t stays between -1/3 and 4/3 and
  // one correction brings it back into range. For hue 120 at full saturation and half lightness,
  // green falls on the plateau m2 = 1 and the others on m1 = 0.
  auto canal = [&](double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    double v;
    if (t * 6 < 1) v = m1 + (m2 - m1) * t * 6;
    else if (t * 2 < 1) v = m2;
    else if (t * 3 < 2) v = m1 + (m2 - m1) * (2.0 / 3 - t) * 6;
    else v = m1;
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  return RGBCouleur(canal(h + 1.0 / 3), canal(h), canal(h - 1.0 / 3));
}

bool LireCouleurCss(std::string_view ATexte, TColor& AColor) {
  const std::string t = MinusculesAscii(SansBlancs(ATexte));
  if (t.empty()) return false;
  if (t.front() == '#') return CouleurCssDepuisHexa(t, AColor);
  const size_t p = t.find('(');
  if (p == std::string::npos) return CouleurCssDepuisNom(t, AColor);
  // Blanks before the parenthesis are accepted, as in "rgb (1,2,3)".
  const std::string fonction(SansBlancs(std::string_view(t).substr(0, p)));
  std::string_view args = std::string_view(t).substr(p + 1);
  const size_t q = args.find(')');
  // The closing parenthesis is required, and only blanks may follow it.
  if (q == std::string_view::npos || !SansBlancs(args.substr(q + 1)).empty()) return false;
  args = args.substr(0, q);
  std::vector<std::string_view> parties;
  size_t debut = 0;
  // The loop yields at least one part, and keeps empty ones: "1,,3" gives three parts, the middle
  // one refused later by LireComposante. The parts are views into t.
  while (true) {
    const size_t v = args.find(',', debut);
    parties.push_back(args.substr(debut, v == std::string_view::npos ? std::string_view::npos : v - debut));
    if (v == std::string_view::npos) break;
    debut = v + 1;
  }
  if (fonction == "rgb" || fonction == "rgba") {
    // Parts after the third are neither read nor checked, so the alpha of rgba() has no effect on
    // the result. Arguments separated by blanks alone form a single part and are refused.
    if (parties.size() < 3) return false;
    double c[3];
    for (int i = 0; i < 3; ++i)
      if (!LireComposante(parties[size_t(i)], 255, 255, c[i])) return false;
    // Components beyond 255 are held at 255, never wrapped.
    AColor = RGBCouleur(uint8_t(std::lround(c[0])), uint8_t(std::lround(c[1])), uint8_t(std::lround(c[2])));
    return true;
  }
  if (fonction == "hsl" || fonction == "hsla") {
    if (parties.size() < 3) return false;
    double h, s, l;
    // The hue is not limited here, since HslVersRgb wraps it round the circle.
    if (!TexteEnReel(SansBlancs(parties[0]), h)) return false;
    // With a scale of 100, "50%" and "50" both read as 50, passed on as 0.5.
    if (!LireComposante(parties[1], 100, 100, s) || !LireComposante(parties[2], 100, 100, l)) return false;
    AColor = HslVersRgb(h, s / 100, l / 100);
    return true;
  }
  return false;
}

// Compares exact values, so a system colour, being negative, matches nothing. The scan from the
// start makes 0x00FFFF00 answer "aqua" rather than "cyan".
bool NomCssDepuisCouleur(TColor AColor, std::string& ANom) {
  for (const auto& e : KNoms)
    if (e.Valeur == AColor) {
      ANom = e.Nom;
      return true;
    }
  return false;
}

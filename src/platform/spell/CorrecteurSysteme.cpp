/*
 * Lists the hunspell dictionaries of a folder, cuts text into words and checks those words through
 * hunspell's C interface. Text is first decoded into characters that carry both their byte and
 * UTF-16 offsets, so a word can be located in either unit. A checker owns one hunspell handle from
 * Ouvrir to its destructor. Words go in through VersDictionnaire and suggestions come out through
 * DepuisDictionnaire, so callers deal in UTF-8 whatever encoding the dictionary declares.
 */
#include "platform/spell/CorrecteurSysteme.h"

#include <hunspell.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/rtl/Texte.h"

namespace fs = std::filesystem;

std::string DossierDictionnairesSysteme() {
  const char* env = std::getenv("SOLVARD_HUNSPELL_DIR");
  // A variable set to an empty text counts as unset.
  return env && *env ? env : "/usr/share/hunspell";
}

std::vector<TDictionnaireSysteme> DictionnairesInstalles(const std::string& ADossier) {
  std::vector<TDictionnaireSysteme> r;
  std::error_code ec;
  // Errors land in ec instead of being thrown, so a missing or unreadable folder gives an empty
  // list.
  for (fs::directory_iterator it(ADossier, ec), fin; !ec && it != fin; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != ".aff") continue;
    fs::path dic = p;
    dic.replace_extension(".dic");
    if (!fs::exists(dic, ec)) continue;
    std::string langue = p.stem().string();
    std::replace(langue.begin(), langue.end(), '_', '-');
    r.push_back({langue, p.string(), dic.string()});
  }
  std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.Langue < b.Langue; });
  return r;
}

std::string DossierOrthographeUtilisateur() {
  if (const char* env = std::getenv("SOLVARD_SPELLING_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/solvard/spelling";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/solvard/spelling";
}

std::string NomLangueLocalise(const std::string& ATag, const std::string& ALangueInterface) {
  UErrorCode statut = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(ATag, statut);
  if (U_FAILURE(statut)) return {};
  // A tag such as "und" parses without error yet carries no language, so there is nothing to name.
  if (locale.isBogus() || !*locale.getLanguage()) return {};
  icu::UnicodeString nom;
  // Names the language part alone: "fr-FR" and "fr-CA" get the same answer.
  locale.getDisplayLanguage(icu::Locale(ALangueInterface.c_str()), nom);
  std::string r;
  nom.toUTF8String(r);
  // ICU answers the code itself for a language it has no name for.
  if (r.empty() || r == locale.getLanguage()) return {};
  return r;
}

namespace {

// One decoded character and its place in both units: Octet and Taille are in bytes, U16 in UTF-16
// units. C is negative for an ill-formed sequence.
struct TCaractere {
  UChar32 C;
  size_t Octet;
  size_t Taille;
  size_t U16;
};

std::vector<TCaractere> Decoder(std::string_view ATexte) {
  std::vector<TCaractere> r;
  r.reserve(ATexte.size());
  const auto* s = reinterpret_cast<const uint8_t*>(ATexte.data());
  int32_t n = static_cast<int32_t>(ATexte.size());
  int32_t i = 0;
  size_t u16 = 0;
  while (i < n) {
    int32_t debut = i;
    UChar32 c;
    // Moves i past the sequence it reads. For "é", U+1F600 and "a" in a row, the byte offsets are
    // 0, 2 and 6, the UTF-16 offsets 0, 1 and 3, since a character above 0xFFFF takes a surrogate
    // pair.
    U8_NEXT(s, i, n, c);
    r.push_back({c, static_cast<size_t>(debut), static_cast<size_t>(i - debut), u16});
    u16 += c > 0xFFFF ? 2 : 1;
  }
  return r;
}

// The sign test keeps ill-formed sequences out of words before the ICU property lookups.
bool EstLettre(UChar32 C) { return C >= 0 && (u_isalnum(C) || u_hasBinaryProperty(C, UCHAR_ALPHABETIC)); }
bool EstJointure(UChar32 C) { return C == '\'' || C == 0x2019 || C == '-'; }

}  // namespace

std::vector<TMotTexte> DecouperMots(std::string_view ATexte) {
  std::vector<TCaractere> cs = Decoder(ATexte);
  std::vector<TMotTexte> r;
  size_t i = 0;
  while (i < cs.size()) {
    if (!EstLettre(cs[i].C)) {
      ++i;
      continue;
    }
    size_t debut = i;
    while (i < cs.size()) {
      if (EstLettre(cs[i].C)) {
        ++i;
      } else if (EstJointure(cs[i].C) && i + 1 < cs.size() && EstLettre(cs[i + 1].C)) {
        // Takes the joint and the letter after it together, so a word cannot end on a joint:
        // "mot-" gives "mot", and "a--b" gives two words.
        i += 2;
      } else {
        break;
      }
    }
    TMotTexte m;
    m.Debut = cs[debut].U16;
    // Lengths run to the end of the last character, not to its start: "l'été" measures 4 + 1 - 0 =
    // 5 UTF-16 units and, below, 5 + 2 - 0 = 7 bytes.
    m.Longueur = cs[i - 1].U16 + (cs[i - 1].C > 0xFFFF ? 2 : 1) - m.Debut;
    m.DebutOctet = cs[debut].Octet;
    m.LongueurOctet = cs[i - 1].Octet + cs[i - 1].Taille - m.DebutOctet;
    r.push_back(m);
  }
  return r;
}

std::string MinusculesUnicode(std::string_view ATexte) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(ATexte.data(), static_cast<int32_t>(ATexte.size())));
  // The root locale keeps the result the same on every machine; under a Turkish locale "I" would
  // become a dotless i.
  u.toLower(icu::Locale::getRoot());
  std::string r;
  u.toUTF8String(r);
  return r;
}

std::unique_ptr<TCorrecteurHunspell> TCorrecteurHunspell::Ouvrir(const TDictionnaireSysteme& ADictionnaire) {
  std::error_code ec;
  // Checked beforehand because Hunspell_create can return a handle even when the files are absent.
  if (!fs::is_regular_file(ADictionnaire.FichierAff, ec) || !fs::is_regular_file(ADictionnaire.FichierDic, ec))
    return nullptr;
  std::unique_ptr<TCorrecteurHunspell> r(new TCorrecteurHunspell());
  r->FHandle = Hunspell_create(ADictionnaire.FichierAff.c_str(), ADictionnaire.FichierDic.c_str());
  if (!r->FHandle) return nullptr;
  r->FLangue = ADictionnaire.Langue;
  std::string enc = Hunspell_get_dic_encoding(r->FHandle) ? Hunspell_get_dic_encoding(r->FHandle) : "";
  // FEncodage stays empty for UTF-8, and also when the dictionary names no encoding; both
  // conversions then skip ICU.
  if (!enc.empty() && !EgauxSansCasseAscii(enc, "UTF-8") && !EgauxSansCasseAscii(enc, "UTF8")) r->FEncodage = enc;
  return r;
}

TCorrecteurHunspell::~TCorrecteurHunspell() {
  if (FHandle) Hunspell_destroy(FHandle);
}

std::string TCorrecteurHunspell::VersDictionnaire(std::string_view AMot) const {
  // Typographic apostrophes are written straight in the dictionaries.
  std::string mot;
  mot.reserve(AMot.size());
  for (size_t i = 0; i < AMot.size(); ++i) {
    if (AMot.compare(i, 3, "\xE2\x80\x99") == 0) {
      mot += '\'';
      // With the loop's own increment, this passes the three bytes of U+2019.
      i += 2;
    } else {
      mot += AMot[i];
    }
  }
  if (FEncodage.empty()) return mot;
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(mot);
  // This first call has no buffer and only measures the converted text. The second writes it with
  // one more byte for the terminating zero, which the resize then drops.
  int32_t taille = u.extract(0, u.length(), nullptr, 0, FEncodage.c_str());
  std::string r(static_cast<size_t>(taille) + 1, '\0');
  u.extract(0, u.length(), r.data(), taille + 1, FEncodage.c_str());
  r.resize(static_cast<size_t>(taille));
  return r;
}

std::string TCorrecteurHunspell::DepuisDictionnaire(const char* AMot) const {
  if (FEncodage.empty()) return AMot;
  icu::UnicodeString u(AMot, FEncodage.c_str());
  std::string r;
  u.toUTF8String(r);
  return r;
}

bool TCorrecteurHunspell::Correct(std::string_view AMot) const {
  std::string mot = VersDictionnaire(AMot);
  if (Hunspell_spell(FHandle, mot.c_str()) != 0) return true;
  // A compound is right when each of its parts is ("arc-en-ciel" is listed, "vient-il" is not).
  if (mot.find('-') == std::string::npos) return false;
  size_t debut = 0;
  // "vient-il" is tried as "vient" then "il". The bound includes mot.size() so that a trailing
  // hyphen still yields its empty last part, which refuses the word.
  while (debut <= mot.size()) {
    size_t fin = mot.find('-', debut);
    if (fin == std::string::npos) fin = mot.size();
    std::string partie = mot.substr(debut, fin - debut);
    if (partie.empty() || Hunspell_spell(FHandle, partie.c_str()) == 0) return false;
    debut = fin + 1;
  }
  return true;
}

std::vector<std::string> TCorrecteurHunspell::Suggestions(std::string_view AMot) const {
  std::string mot = VersDictionnaire(AMot);
  char** liste = nullptr;
  int n = Hunspell_suggest(FHandle, &liste, mot.c_str());
  std::vector<std::string> r;
  // Each entry is copied into a string of ours before hunspell frees its list.
  for (int i = 0; i < n; ++i) r.push_back(DepuisDictionnaire(liste[i]));
  if (liste) Hunspell_free_list(FHandle, &liste, n);
  return r;
}

void TCorrecteurHunspell::Ajouter(std::string_view AMot) {
  // Converted just as Correct does, so that a later check looks up the same bytes.
  std::string mot = VersDictionnaire(AMot);
  Hunspell_add(FHandle, mot.c_str());
}

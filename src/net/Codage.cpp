/*
 * Compares texts by Unicode case folding and tests a candidate text against a set of rules.
 * VerifierString decodes the text once into code points, then runs the repetition, length,
 * character class and forbidden text checks in turn, each with its own error output. None of them
 * cuts the others short, so the caller learns of every broken rule at once.
 */
#include "net/Codage.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <set>

#include "platform/rtl/Utf16.h"

namespace {

bool MemeTexteSansCasse(const std::string& A, const std::string& B) {
  std::u16string a = VersUtf16(A), b = VersUtf16(B);
  UErrorCode erreur = U_ZERO_ERROR;
  int r = u_strCaseCompare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                           reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()),
                           U_FOLD_CASE_DEFAULT, &erreur);
  // An ICU error makes the texts count as different, whatever r holds.
  return U_SUCCESS(erreur) && r == 0;
}

std::u16string PlierCasse(const std::string& ATexte) {
  std::u16string t = VersUtf16(ATexte);
  // Folding can lengthen a text: U+0390 becomes three UTF-16 units, the most that one unit can
  // give. The extra unit keeps the buffer from being empty.
  std::u16string r(t.size() * 3 + 1, u'\0');
  UErrorCode erreur = U_ZERO_ERROR;
  const int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(r.data()), static_cast<int32_t>(r.size()),
                                  reinterpret_cast<const UChar*>(t.data()), static_cast<int32_t>(t.size()), U_FOLD_CASE_DEFAULT,
                                  &erreur);
  if (U_FAILURE(erreur)) return t;
  r.resize(static_cast<size_t>(n));
  return r;
}

std::vector<char32_t> CodePoints(const std::string& ATexte) {
  std::vector<char32_t> r;
  size_t i = 0;
  while (i < ATexte.size()) r.push_back(LireCodePoint(ATexte, i));
  return r;
}

}  // namespace

bool ContientSansCasse(const std::string& ATexte, const std::string& AMot) {
  if (AMot.empty()) return false;
  // Both sides are folded, so "STRASSE" contains "straße": ß folds to ss.
  return PlierCasse(ATexte).find(PlierCasse(AMot)) != std::u16string::npos;
}

bool TCustomCodage::VerifierString(const std::string& AString, int32_t ANbCaracteresMin, bool ASansRepetition,
                                   TypesPwdChar AObligatoires, const std::vector<std::string>& AChainesInterdites,
                                   const TypeOccurences& AOccurencesMin, TypesPwdChar& AErrTypesManquants,
                                   bool& AErrTropCourt, bool& AErrRepetitions, bool& AErrChaines) {
  AErrTypesManquants = {};
  AErrTropCourt = false;
  AErrRepetitions = false;
  AErrChaines = false;
  std::array<int32_t, NombreTypesPwdChar> compteurs{};
  const std::vector<char32_t> caracteres = CodePoints(AString);

  if (ASansRepetition) {
    std::set<char32_t> vus;
    for (char32_t c : caracteres) {
      if (!vus.insert(c).second) {
        AErrRepetitions = true;
        break;
      }
    }
  }

  // The signed cast keeps a negative minimum negative; in an unsigned comparison it would become a
  // huge bound.
  AErrTropCourt = static_cast<int64_t>(LongueurUtf16(AString)) < ANbCaracteresMin;

  if (!AObligatoires.EstVide()) {
    for (char32_t c : caracteres) {
      const bool chiffre = c >= U'0' && c <= U'9';
      const bool minuscule = c >= U'a' && c <= U'z';
      const bool majuscule = c >= U'A' && c <= U'Z';
      if (chiffre) ++compteurs[tcNum];
      // A letter counts in two classes: 'A' raises tcLet and tcMaj. Letters outside ASCII, such as
      // 'é', fall under tcSpe.
      if (minuscule || majuscule) ++compteurs[tcLet];
      if (minuscule) ++compteurs[tcMin];
      if (majuscule) ++compteurs[tcMaj];
      if (!chiffre && !minuscule && !majuscule) ++compteurs[tcSpe];
    }
    for (int t = 0; t < NombreTypesPwdChar; ++t) {
      auto type = static_cast<TypePwdChar>(t);
      if (!AObligatoires.Contient(type)) continue;
      // A negative bound means one. So does 0 in effect, because a count of zero is tested
      // separately below. With a bound of 2 for tcNum, "a1b" has one digit and tcNum is reported.
      const int32_t minimum = AOccurencesMin[static_cast<size_t>(t)] < 0 ? 1 : AOccurencesMin[static_cast<size_t>(t)];
      if (compteurs[static_cast<size_t>(t)] == 0 || compteurs[static_cast<size_t>(t)] < minimum)
        AErrTypesManquants.Inclure(type);
    }
  }

  for (const auto& interdite : AChainesInterdites) {
    // The whole text has to match: forbidding "secret" does not reject "secret1".
    if (MemeTexteSansCasse(AString, interdite)) {
      AErrChaines = true;
      break;
    }
  }

  return !AErrTropCourt && !AErrRepetitions && !AErrChaines && AErrTypesManquants.EstVide();
}

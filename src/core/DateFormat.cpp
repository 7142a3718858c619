/*
 * Reads typed dates and writes dates, times, durations and intervals, taking the order of day,
 * month and year from where their letters stand in the regional ShortDateFormat.
 * CalculerMasquesDate turns that order into a format with "/", which FormaterDateHeure trims or
 * extends by the option flags before FormatDateTime puts in the regional separator.
 * FormaterIntervalleDates is assembled from FormaterDateHeure and FormaterHeure.
 */
#include "core/DateFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/FragmentSgml.h"
#include "core/Times.h"
#include "core/XMLUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Texte.h"

namespace {
// Counts from 1; 0 means absent, so a missing letter sorts before the others.
size_t Pos(const std::string& s, char c) {
  size_t p = s.find(c);
  return p == std::string::npos ? 0 : p + 1;
}
}  // namespace

// Takes 0 to 65535. AValeur is 0 on failure, which ChaineVersDate relies on.
bool ChaineVersMot(const std::string& ATexte, uint16_t& AValeur) {
  int32_t v;
  if (!TryStrToInt(ATexte, v) || v < 0 || v > 65535) {
    AValeur = 0;
    return false;
  }
  AValeur = static_cast<uint16_t>(v);
  return true;
}

// Splits at the regional separator and needs only a first number other than 0. Reading stops at
// the first bad part and the rest stay 0: in day, month, year order "5/3" gives day 5, month 3,
// year 0.
bool ChaineVersDate(const std::string& ATexte, uint16_t& AAnnee, uint16_t& AMois, uint16_t& AJour) {
  char sep = ParametresRegionaux().DateSeparator;
  std::string parties[3];
  size_t p = ATexte.find(sep);
  parties[0] = ATexte.substr(0, p);
  if (p != std::string::npos) {
    std::string reste = ATexte.substr(p + 1);
    size_t q = reste.find(sep);
    parties[1] = reste.substr(0, q);
    if (q != std::string::npos) parties[2] = reste.substr(q + 1);
  }
  uint16_t n[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    if (parties[i].empty() && i > 0) break;
    if (!ChaineVersMot(parties[i], n[i])) break;
  }
  if (n[0] == 0) return false;
  std::string f = MinusculesAscii(ParametresRegionaux().ShortDateFormat);
  size_t y = Pos(f, 'y'), m = Pos(f, 'm'), d = Pos(f, 'd');
  uint16_t an, mois, jour;
  if (y < m && m < d) an = n[0], mois = n[1], jour = n[2];
  else if (d < m && m < y) jour = n[0], mois = n[1], an = n[2];
  else mois = n[0], jour = n[1], an = n[2];
  // A missing day becomes 1 and 45 becomes 31, while a missing month stays 0 so the caller can
  // tell. The year is passed on as typed, 24 staying 24.
  AJour = std::clamp<uint16_t>(jour, 1, 31);
  AMois = mois == 0 ? 0 : std::clamp<uint16_t>(mois, 1, 12);
  AAnnee = an;
  return true;
}

void CalculerMasquesDate(std::string& AFormatAffichage, std::string& AMasqueSaisie, std::string& ATexteVide) {
  std::string f = ParametresRegionaux().ShortDateFormat;
  for (char& c : f) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string s(1, ParametresRegionaux().DateSeparator);
  size_t d = Pos(f, 'D'), m = Pos(f, 'M'), y = Pos(f, 'Y');
  // Only a year-first order needs its own mask; the other orders share one, since day and month
  // both take two digits.
  if (y < m && m < d) {
    AMasqueSaisie = "!0000\\" + s + "90\\" + s + "90;1;0";
    AFormatAffichage = "yyyy/mm/dd";
    ATexteVide = "0000" + s + "00" + s + "00";
    return;
  }
  AMasqueSaisie = "!90\\" + s + "90\\" + s + "0000;1;0";
  ATexteVide = "00" + s + "00" + s + "0000";
  AFormatAffichage = (d < m && m < y) ? "dd/mm/yyyy" : "mm/dd/yyyy";
}

// Whole days are added to the hours: 1.5 gives 24 + 12, so 36 hours. The range test is written
// negated because a NaN fails the comparison and must come out empty.
std::string DureeEnChaine(TDateTime ADuree, TypeDateTimeFormat AOptions) {
  // NaN, an infinity or more days than the range of dates holds: no duration to show.
  if (!(std::fabs(ADuree) <= DateHeureMax - DateHeureMin)) return {};
  int h, mi, s, ms;
  DecodeTime(ADuree, h, mi, s, ms);
  int64_t heures = static_cast<int64_t>(std::trunc(ADuree)) * 24 + h;
  std::string sh(1, TCustomTime::SeparateurHeure);
  if (AOptions & dfAvecSecondes)
    return Format("%.2d%s%.2d%s%.2d%s", {heures, sh, mi, std::string(TCustomTime::SuffixeMinute), s,
                                          std::string(1, TCustomTime::SuffixeSeconde)});
  return Format("%.2d%s%.2d", {heures, sh, mi});
}

// Minutes are "nn", since FormatDateTime reads "m" as the month.
std::string FormaterHeure(TDateTime ADate, TypeDateTimeFormat AOptions) {
  return FormatDateTime((AOptions & dfAvecSecondes) ? "hh:nn:ss" : "hh:nn", ADate);
}

std::string FormaterDateHeure(TDateTime ADate, TypeDateTimeFormat AOptions) {
  if (!EstDateHeureValide(ADate)) return {};
  std::string format, masque, vide;
  CalculerMasquesDate(format, masque, vide);
  if (AOptions & dfPrefixeNomJour) format = "ddd " + format;
  else if (AOptions & dfPrefixeNomJourLong) format = "dddd " + format;
  // With neither year flag the year goes, along with one slash: "dd/mm/yyyy" becomes "dd/mm" and
  // "yyyy/mm/dd" becomes "mm/dd". dfAnnee2Digits wins if both are set.
  if (AOptions & dfAnnee2Digits) {
    format = RemplacerTout(format, "yyyy", "yy");
  } else if (!(AOptions & dfAnnee4Digits)) {
    size_t p = format.find("/yyyy");
    if (p != std::string::npos) format.erase(p, 5);
    else if ((p = format.find("yyyy/")) != std::string::npos) format.erase(p, 5);
  }
  std::string r = FormatDateTime(format, ADate);
  if (AOptions & (dfAvecHeures | dfAvecSecondes))
    r = Format("%s %s %s", {r, LoadResString(DateFormat_RS_ALHeure), FormaterHeure(ADate, AOptions)});
  return r;
}

std::string FormaterIntervalleDates(TDateTime ADebut, TDateTime AFin, TypeDateTimeFormat AOptions) {
  // An end that is no date leaves the start alone (empty when it is none either).
  if (!EstDateHeureValide(ADebut) || !EstDateHeureValide(AFin)) return FormaterDateHeure(ADebut, AOptions);
  if (std::floor(ADebut) != std::floor(AFin))
    return FormatRes(DateFormat_RS_DuAu, {FormaterDateHeure(ADebut, AOptions), FormaterDateHeure(AFin, AOptions)});
  // Same day, different times: with dfAvecHeures alone the date comes once, then both times, such
  // as "05/03 de 08:00 à 10:30".
  if ((AOptions & dfAvecHeures) && ADebut != AFin)
    return FormatRes(DateFormat_RS_EntreLesHeures,
                     {FormaterDateHeure(ADebut, static_cast<TypeDateTimeFormat>(AOptions & ~dfAvecHeures)),
                      FormaterHeure(ADebut, AOptions), FormaterHeure(AFin, AOptions)});
  return FormaterDateHeure(ADebut, AOptions);
}

std::string FormatAffichageDateRegional() {
  std::string affichage, masque, vide;
  CalculerMasquesDate(affichage, masque, vide);
  std::string format;
  for (size_t i = 0; i < affichage.size(); ++i) {
    if (affichage.compare(i, 2, "%s") == 0) {
      format += '/';
      ++i;
    } else {
      format += affichage[i];
    }
  }
  return format;
}

/*
 * Keeps a selected date within bounds and forbidden days, draws its month as a grid of 42 cells or
 * as HTML, and checks dates typed as text. Dates are day numbers whose fraction is the time of
 * day, so comparisons of days go through JourEntier. Clicks, keys and month or year choices all
 * end by changing FDate, from which the grid is computed again at each call. RemplirMois has to
 * run before the month labels, indices or choices are used, since they read the list it stores.
 */
#include "inputs/ModeleCalendrier.h"

#include <ctime>

#include "core/DateFormat.h"
#include "html/VrHTMLUtils.h"
#include "platform/rtl/Format.h"
#include "platform/thread/Horloge.h"

namespace {

constexpr int64_t SecondesDe1601A1970 = 11'644'473'600;

TDateTime PremierDuMois(TDateTime ADate) {
  int a, m, j;
  DecodeDate(ADate, a, m, j);
  return EncodeDate(a, m, 1);
}

bool EstBissextile(int A) { return (A % 4 == 0 && A % 100 != 0) || A % 400 == 0; }

}  // namespace

TDateTime AujourdHui() {
  // The clock's milliseconds count from 1601 while time_t counts seconds from 1970, hence the
  // division and the shift. The local time is then used, so the day changes at local midnight.
  std::time_t t = static_cast<std::time_t>(HorlogeCourante().HeureSystemeMs() / 1000 - SecondesDe1601A1970);
  std::tm local{};
  localtime_r(&t, &local);
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int JoursDansMois(int AAnnee, int AMois) {
  static constexpr int jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // AMois must be from 1 to 12, as it indexes the table directly.
  return AMois == 2 && EstBissextile(AAnnee) ? 29 : jours[AMois - 1];
}

TDateTime IncMonth(TDateTime ADate, int AMois) {
  int a, m, j;
  DecodeDate(ADate, a, m, j);
  // Months are counted from year 0 so that division carries the year both ways. For 31 January
  // 2023 plus 1, the total is 24277, giving year 2023 and month 2, and the day is cut to 28. For
  // 15 January 2023 minus 1, 24275 gives December 2022.
  int total = a * 12 + (m - 1) + AMois;
  a = total / 12;
  m = total % 12 + 1;
  j = std::min(j, JoursDansMois(a, m));
  // The time of day is set aside and added back, since EncodeDate returns a whole day.
  TDateTime heure = ADate - JourEntier(ADate);
  return EncodeDate(a, m, j) + heure;
}

TModeleCalendrier::TModeleCalendrier()
    : FDate(AujourdHui()), FDateMin(EncodeDate(1900, 12, 31)), FDateMax(EncodeDate(2099, 12, 28)) {}

void TModeleCalendrier::SetDate(TDateTime ADate) {
  // A bound of 0 means there is none on that side.
  if (FDateMin != 0 && FDateMin > ADate) ADate = FDateMin;
  if (FDateMax != 0 && ADate > FDateMax) ADate = FDateMax;
  FDate = ADate;
}

void TModeleCalendrier::SetDateMin(TDateTime ADate) {
  if (ADate == FDateMin) return;
  FDateMin = ADate;
  // Moving a bound past the selected date drags the date along, so the selection stays inside the
  // bounds.
  if (FDateMin != 0 && FDateMin > FDate) FDate = FDateMin;
}

void TModeleCalendrier::SetDateMax(TDateTime ADate) {
  if (ADate == FDateMax) return;
  FDateMax = ADate;
  if (FDateMax != 0 && FDate > FDateMax) FDate = FDateMax;
}

void TModeleCalendrier::SetBornes(TDateTime AMin, TDateTime AMax, TDateTime ADate) {
  // The bounds may come in either order and are cut to whole days before the date is clamped
  // between them.
  FDateMin = static_cast<TDateTime>(JourEntier(std::min(AMin, AMax)));
  FDateMax = static_cast<TDateTime>(JourEntier(std::max(AMin, AMax)));
  FDate = FDateMin > ADate ? FDateMin : (ADate > FDateMax ? FDateMax : ADate);
}

void TModeleCalendrier::AjouterPeriodeInterdite(TDateTime APremiere, TDateTime ADerniere) {
  // Both ends are included; a last day before the first adds nothing.
  for (int64_t j = JourEntier(APremiere); j <= ADerniere; ++j) FDatesInterdites.insert(j);
}

void TModeleCalendrier::AjouterDatesInterdites(const std::vector<TDateTime>& ADates) {
  for (TDateTime d : ADates) AjouterDateInterdite(d);
}

bool TModeleCalendrier::EstDateInterdite(TDateTime ADate) const {
  if (FDateMin != 0 && FDateMin > ADate) return true;
  if (FDateMax != 0 && ADate > FDateMax) return true;
  // DayOfWeek counts from 1 and the enum from 0, hence the subtraction.
  if (JoursInterdits & JourDansEnsemble(static_cast<TbsDaysOfWeek>(DayOfWeek(ADate) - 1))) return true;
  return FDatesInterdites.contains(JourEntier(ADate));
}

int TModeleCalendrier::DecalagePremiereCellule() const {
  int w = DayOfWeek(PremierDuMois(FDate));
  // The result is the day position of the first cell, where 1 is the 1st of the month and 0 the
  // day before. With FirstDayOfWeek at 1 and w at 4, k is 3 and the result is -1, which puts the
  // 1st in the third cell.
  int k = (w - static_cast<int>(FirstDayOfWeek) + 7) % 7;
  int decalage = 2 - k;
  // A value of 2 would start the grid on the 2nd and lose the 1st, so a whole week is taken off.
  // Results run from -5 to 1; at -5 the 1st sits in the seventh cell and a 31st in cell 37, so 42
  // cells always hold the month.
  return decalage == 2 ? -5 : decalage;
}

TDateTime TModeleCalendrier::PremiereDateAffichee() const {
  return PremierDuMois(FDate) + DecalagePremiereCellule() - 1;
}

std::array<TModeleCalendrier::TCellule, 42> TModeleCalendrier::Grille() const {
  std::array<TCellule, 42> r;
  int a, m, j;
  DecodeDate(FDate, a, m, j);
  int jours = JoursDansMois(a, m);
  TDateTime premier = PremierDuMois(FDate);
  int decalage = DecalagePremiereCellule();
  int64_t aujourdhui = JourEntier(AujourdHui());
  for (int i = 0; i < 42; ++i) {
    // Positions below 1 fall in the previous month and those above jours in the next one; plain
    // day arithmetic gives their dates.
    int p = decalage + i;
    TCellule& c = r[static_cast<size_t>(i)];
    c.Date = premier + p - 1;
    c.DansLeMois = p >= 1 && p <= jours;
    c.Interdite = EstDateInterdite(c.Date);
    // A forbidden day is not shown as selected, even when it is the current date.
    c.Selectionnee = JourEntier(c.Date) == JourEntier(FDate) && !c.Interdite;
    c.EstAujourdHui = JourEntier(c.Date) == aujourdhui;
    c.Passee = GriserDatesPassees && JourEntier(c.Date) < aujourdhui;
  }
  return r;
}

// Builds a header row and six week rows from Grille. Within a cell, later rules override earlier
// ones: past-day shading or grid lines, then a marked date's border, then the text colours or the
// selection, and last the border of today.
std::string TModeleCalendrier::ConstruireHtml(const TCouleursGrille& ACouleurs) const {
  constexpr TColor Gris = 0x00776E6B, Selection = 0x00E47501;
  const TColor Interdit = ACouleurs.Interdite, Passe = ACouleurs.Passee;
  std::string html = "<tr>";
  for (TbsDaysOfWeek j : EnTetes()) {
    const std::string& nom = ParametresRegionaux().ShortDayNames[j];
    if (JoursInterdits & JourDansEnsemble(j))
      html += Format("<td style=\"color: %s;\">%s</td>", {CouleurVersHtml(Interdit), EncoderTexteHtml(nom)});
    else
      html += Format("<td style=\"color: black;\">%s</td>", {EncoderTexteHtml(nom)});
  }
  html += "</tr>";
  int64_t aujourdhui = JourEntier(AujourdHui());
  auto grille = Grille();
  for (int ligne = 0; ligne < 6; ++ligne) {
    html += "<tr>";
    for (int colonne = 0; colonne < 7; ++colonne) {
      const TCellule& c = grille[static_cast<size_t>(ligne * 7 + colonne)];
      int a, m, j;
      DecodeDate(c.Date, a, m, j);
      TColorsArray couleurs = CouleursHtml(clNone, clNone, clNone);  // background, text, border
      TFontStyles styles = 0;
      uint16_t bordure = 0;
      TColor surlignage = clNone;
      auto marque = DatesMarquees.find(JourEntier(c.Date));
      bool marquee = marque != DatesMarquees.end();
      if (GriserDatesPassees && JourEntier(c.Date) < aujourdhui) surlignage = Passe;
      else if (Quadrillage) couleurs[2] = ACouleurs.Quadrillage;
      // A forbidden day ignores its mark, so the forbidden colour is what the user sees.
      if (marquee && !c.Interdite) {
        couleurs[2] = marque->second.CouleurBordure;
        bordure = marque->second.Bordure;
      }
      if (c.Date != FDate || c.Interdite) {
        if (c.Interdite) {
          couleurs[1] = Interdit;
        } else if (!marquee) {
          if (!c.DansLeMois) {
            styles = fsItalic;
            couleurs[1] = Gris;
          }
        } else {
          couleurs[1] = marque->second.CouleurTexte;
          // A marked day keeps its own styles and gains italics outside the month, the same cue
          // unmarked days get.
          styles = static_cast<TFontStyles>(marque->second.Styles | (c.DansLeMois ? 0 : fsItalic));
        }
      } else {
        couleurs[1] = clHighlightText;
        // Replaces the shading of a past day, so the selection stays visible there.
        surlignage = Selection;
      }
      // Done last so that it wins over the grid and mark borders; it is left out when past days
      // are shaded.
      if (!GriserDatesPassees && JourEntier(c.Date) == aujourdhui) couleurs[2] = Gris;
      std::string texte = std::to_string(j);
      texte = surlignage == clNone
                  ? "<div style=\"margin: 1px;\">" + texte + "</div>"
                  : "<div style=\"margin: 1px; background-color:" + CouleurVersHtml(surlignage) + ";\">" + texte +
                        "</div>";
      // The id carries the whole-day number, the same key DatesMarquees and the forbidden days
      // use.
      html += Format("<td id=\"%d\" border=\"%d\" style=\"%s %s\">%s</td>",
                     {static_cast<int64_t>(JourEntier(c.Date)), static_cast<int32_t>(bordure), CouleursVersCss(couleurs),
                      StylesPoliceVersCss(styles), texte});
    }
    html += "</tr>";
  }
  return "<table style=\"width: 100%; text-align: center;\">" + html + "</table>";
}

std::array<TbsDaysOfWeek, 7> TModeleCalendrier::EnTetes() const {
  std::array<TbsDaysOfWeek, 7> r{};
  // Rotates the week: a FirstDayOfWeek of 1 gives 1, 2, 3, 4, 5, 6, 0.
  for (int i = 0; i < 7; ++i) r[static_cast<size_t>(i)] = static_cast<TbsDaysOfWeek>((FirstDayOfWeek + i) % 7);
  return r;
}

bool TModeleCalendrier::AvecAnnee() const {
  // The full list needs both ends; otherwise RemplirMois falls back to the months of the current
  // year, and the labels carry no year.
  return ModeAffichageMois == MAM_TousEntreMinEtMax && FDateMin != 0 && FDateMax != 0;
}

bool TModeleCalendrier::RemplirMois() {
  std::vector<TDateTime> mois;
  if (AvecAnnee()) {
    // Starting from the 1st keeps the last month in the list. For bounds of 15 November 2023 and
    // 10 February 2024, 1 February is still within the limit, whereas stepping from the 15th would
    // miss it.
    for (TDateTime d = PremierDuMois(FDateMin); d <= FDateMax; d = IncMonth(d, 1)) mois.push_back(d);
  } else {
    int a, m, j, debut = 1, fin = 12;
    DecodeDate(FDate, a, m, j);
    int am, mm, jm;
    if (FDateMin != 0) {
      DecodeDate(FDateMin, am, mm, jm);
      // A bound shortens the list only when it falls in the year shown: with a minimum of 10 March
      // 2024, the list for 2024 starts at 3.
      if (am == a) debut = mm;
    }
    if (FDateMax != 0) {
      DecodeDate(FDateMax, am, mm, jm);
      if (am == a) fin = mm;
    }
    for (int i = debut; i <= fin; ++i) mois.push_back(EncodeDate(a, i, 1));
  }
  // Compared before the move, so the caller learns whether the displayed list has to be rebuilt.
  bool change = mois != FMoisAffiches;
  FMoisAffiches = std::move(mois);
  return change;
}

std::vector<std::string> TModeleCalendrier::LibellesMois() const {
  std::vector<std::string> r;
  for (TDateTime d : FMoisAffiches) {
    int a, m, j;
    DecodeDate(d, a, m, j);
    std::string l = ParametresRegionaux().LongMonthNames[static_cast<size_t>(m - 1)];
    if (AvecAnnee()) l += " " + std::to_string(a);
    r.push_back(l);
  }
  return r;
}

int TModeleCalendrier::IndiceMois(int AAnnee, int AMois) const {
  for (size_t i = 0; i < FMoisAffiches.size(); ++i) {
    int a, m, j;
    DecodeDate(FMoisAffiches[i], a, m, j);
    if (a == AAnnee && m == AMois) return static_cast<int>(i);
  }
  if (FMoisAffiches.empty()) return -1;
  int a, m, j;
  DecodeDate(FMoisAffiches.front(), a, m, j);
  return a < AAnnee || m <= AMois ? -2 : -1;
}

void TModeleCalendrier::ChangerMois(int AAnnees, int AMois) {
  // The first step is left unclamped because it may pass outside the bounds on the way. Going from
  // December 2023 to January 2024 is -11 months, which lands in January 2023, then +1 year; only
  // the final date goes through SetDate.
  FDate = IncMonth(FDate, AMois);
  SetDate(IncMonth(FDate, 12 * AAnnees));
}

void TModeleCalendrier::MoisChoisi(int AIndice) {
  if (AIndice < 0 || AIndice >= static_cast<int>(FMoisAffiches.size())) return;
  int a, m, j, ac, mc, jc;
  DecodeDate(FMoisAffiches[static_cast<size_t>(AIndice)], a, m, j);
  DecodeDate(FDate, ac, mc, jc);
  // Choosing the month already shown changes nothing; otherwise the day is kept as far as the new
  // month allows.
  if (a != ac || m != mc) ChangerMois(a - ac, m - mc);
}

bool TModeleCalendrier::AnneeChoisie(int AAnnee) {
  if (AAnnee < 1761 || AAnnee > 9999) return false;
  int a, m, j;
  DecodeDate(FDate, a, m, j);
  if (AAnnee != a) ChangerMois(AAnnee - a, 0);
  // True says that the year was acceptable, not that it was reached: SetDate may have stopped at a
  // bound.
  return true;
}

bool TModeleCalendrier::Cliquer(TDateTime ADate) {
  if (EstDateInterdite(ADate)) return false;
  // The time of day is dropped, so a clicked date is a whole day.
  SetDate(static_cast<TDateTime>(JourEntier(ADate)));
  return true;
}

// Finds a target for the key, then walks day by day in the direction of pas until a permitted day
// is met. With Saturday and Sunday forbidden, Right on a Friday lands on Monday.
bool TModeleCalendrier::Deplacer(TypeToucheCalendrier ATouche) {
  TDateTime depart = static_cast<TDateTime>(JourEntier(FDate));
  int a, m, j;
  DecodeDate(depart, a, m, j);
  TDateTime cible = depart;
  int pas = 1;
  switch (ATouche) {
    case TypeToucheCalendrier::Gauche: cible = depart - 1; pas = -1; break;
    case TypeToucheCalendrier::Droite: cible = depart + 1; break;
    case TypeToucheCalendrier::Haut: cible = depart - 7; pas = -1; break;
    case TypeToucheCalendrier::Bas: cible = depart + 7; break;
    case TypeToucheCalendrier::PageHaut: cible = IncMonth(depart, -1); pas = -1; break;
    case TypeToucheCalendrier::PageBas: cible = IncMonth(depart, 1); break;
    // Home searches forwards and End backwards, so both look for a permitted day inside the month
    // first.
    case TypeToucheCalendrier::Debut: cible = EncodeDate(a, m, 1); break;
    case TypeToucheCalendrier::Fin: cible = EncodeDate(a, m, JoursDansMois(a, m)); pas = -1; break;
  }
  // Forbidden days are stepped over; the bounds end the search.
  TDateTime basse = FDateMin != 0 ? FDateMin : EncodeDate(1761, 1, 1);
  TDateTime haute = FDateMax != 0 ? FDateMax : EncodeDate(9999, 12, 31);
  // The count limits the walk to roughly ten years of days, so a calendar with nearly everything
  // forbidden still answers.
  for (int essais = 0; essais < 3700 && cible >= JourEntier(basse) && cible <= haute; ++essais, cible += pas) {
    if (!EstDateInterdite(cible)) {
      // Coming back to the starting day means there was nowhere to go: Home on the 10th with the
      // 1st to the 9th forbidden answers false.
      if (JourEntier(cible) == JourEntier(depart)) return false;
      // Assigned without SetDate, as EstDateInterdite has just checked the bounds too.
      FDate = cible;
      return true;
    }
  }
  return false;
}

// Pairs a replacement date with a reason: 0 accepted, 1 out of bounds, 2 forbidden weekday, 3
// forbidden date. Out of bounds proposes the nearest bound, while 2 and 3 propose the current
// date. The tests follow the order of EstDateInterdite, so the first reason met is the one
// reported.
TModeleCalendrier::TCorrection TModeleCalendrier::CorrigerDate(TDateTime ADate) const {
  if (FDateMin != 0 && FDateMin > ADate) return {FDateMin, 1};
  if (FDateMax != 0 && ADate > FDateMax) return {FDateMax, 1};
  if (JoursInterdits & JourDansEnsemble(static_cast<TbsDaysOfWeek>(DayOfWeek(ADate) - 1))) return {FDate, 2};
  if (FDatesInterdites.contains(JourEntier(ADate))) return {FDate, 3};
  return {ADate, 0};
}

TModeleEditionDate::TModeleEditionDate() {
  CalculerMasquesDate(FFormatAffichage, FMasqueSaisie, FTexteVide);
  // Removes the lower bound that the calendar's own constructor sets at 31 December 1900.
  Calendrier.SetDateMin(0);
  Calendrier.SetDateMax(EncodeDate(2100, 12, 31));
}

std::string TModeleEditionDate::TexteDate(TDateTime ADate) const { return FormatDateTime(FFormatAffichage, ADate); }

bool TModeleEditionDate::LireTexte(const std::string& ATexte, TDateTime& ADate) const {
  // The three numbers in the order of the display format's letters.
  std::vector<int> nombres;
  std::string courant;
  // The added space closes the last number, which would otherwise never be pushed.
  for (char c : ATexte + ' ') {
    if (c >= '0' && c <= '9') {
      // A fifth digit in a row is refused, which also keeps stoi within range.
      if (courant.size() >= 4) return false;
      courant += c;
    } else if (!courant.empty()) {
      nombres.push_back(std::stoi(courant));
      courant.clear();
    } else if (c != ' ' && c != ParametresRegionaux().DateSeparator && c != '/' && c != '-' && c != '.') {
      return false;
    }
  }
  if (nombres.size() != 3) return false;
  size_t y = FFormatAffichage.find('y'), m = FFormatAffichage.find('m'), d = FFormatAffichage.find('d');
  int an, mois, jour;
  // The order of the letters decides: "5/3/2024" is 5 March when d comes before m and y, and 3 May
  // when the month comes first.
  if (y < m && m < d) an = nombres[0], mois = nombres[1], jour = nombres[2];
  else if (d < m && m < y) jour = nombres[0], mois = nombres[1], an = nombres[2];
  else mois = nombres[0], jour = nombres[1], an = nombres[2];
  // The month is checked before JoursDansMois is called, because that function indexes a table
  // with it. ADate is written only once everything has passed.
  if (an < 1 || an > 9999 || mois < 1 || mois > 12 || jour < 1 || jour > JoursDansMois(an, mois)) return false;
  ADate = EncodeDate(an, mois, jour);
  return true;
}

TModeleEditionDate::TVerification TModeleEditionDate::VerifierTexte(const std::string& ATexte) const {
  TVerification r;
  TDateTime d = 0;
  bool lue = LireTexte(ATexte, d);
  if (lue && Calendrier.CorrigerDate(d).Raison == 0) {
    size_t p = FFormatAffichage.find('y');
    // The year is read from the text at the place it has in the format. With dd/mm/yyyy,
    // "01/02/202" is a readable date in the year 202, so it is returned without acceptance and
    // without advice.
    if (p != std::string::npos && p < ATexte.size()) {
      std::string annee = ATexte.substr(p, 4);
      int valeur = 0;
      for (char c : annee)
        if (c >= '0' && c <= '9') valeur = valeur * 10 + (c - '0');
      if (valeur < 1900) return r;  // the year is still being typed
    }
    r.Acceptee = true;
    r.Date = d;
    return r;
  }
  if (ATexte.empty() || ATexte == FTexteVide) {
    r.Acceptee = true;  // an empty edit holds no date
    return r;
  }
  // 4 stands for text that could not be read as a date and leads to the format message; the other
  // reasons come from CorrigerDate.
  int raison = lue ? Calendrier.CorrigerDate(d).Raison : 4;
  switch (raison) {
    case 1:
      r.Conseil = FormatRes(ModeleCalendrier_RS_BadRange,
                            {TexteDate(Calendrier.DateMin()), TexteDate(Calendrier.DateMax())});
      break;
    case 2:
      r.Conseil = FormatRes(ModeleCalendrier_RS_ForbiddenDOW,
                            {ParametresRegionaux().LongDayNames[static_cast<size_t>(DayOfWeek(d) - 1)]});
      break;
    case 3: r.Conseil = LoadResString(ModeleCalendrier_RS_ForbiddenDate); break;
    default: r.Conseil = LoadResString(ModeleCalendrier_RS_BadFormat); break;
  }
  return r;
}

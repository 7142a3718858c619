// The month calendar and the date edit without their windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "core/ParametresRegionaux.h"
#include "JourFixe.h"
#include "inputs/ModeleCalendrier.h"
#include "platform/thread/Horloge.h"

namespace {

// Exercises the month calendar and the date editor built on it as plain objects. Each test gets a
// fresh fixture whose member fixes the clock and the region before a model is built, because a new
// model takes its date from the clock, and month names and date formats follow the region. The
// tests then set bounds and forbidden days, change the date by assignment, click, list or key, and
// read the outcome from the date, the grid, the HTML or the advice text.
class ModeleCalendrierTest : public ::testing::Test {
 protected:
  TJourFixe FJour;
};

TEST_F(ModeleCalendrierTest, AujourdhuiEtDefautsViennentDeLHorloge) {
  EXPECT_EQ(AujourdHui(), D(15, 3, 2024));
  TModeleCalendrier c;
  EXPECT_EQ(c.Date(), D(15, 3, 2024));
  EXPECT_EQ(c.DateMin(), D(31, 12, 1900));
  EXPECT_EQ(c.DateMax(), D(28, 12, 2099));
}

TEST_F(ModeleCalendrierTest, LaGrilleCommenceDansLaColonneDuPremierDuMois) {
  TModeleCalendrier c;
  c.SetDate(D(10, 9, 2024));  // 1 September 2024 is a Sunday
  // The offset is the day number of the first cell, counted from the month shown: with Monday
  // first, a Sunday falls at index 6, and -5 + 6 = 1.
  EXPECT_EQ(c.DecalagePremiereCellule(), -5);
  EXPECT_EQ(c.Grille()[6].Date, D(1, 9, 2024));
  c.SetDate(D(10, 4, 2024));  // 1 April 2024 is a Monday
  EXPECT_EQ(c.DecalagePremiereCellule(), 1);
  auto g = c.Grille();
  EXPECT_EQ(g[0].Date, D(1, 4, 2024));
  // Six weeks of cells run past the month: index 29 is 30 April, so index 41 is twelve days later.
  EXPECT_EQ(g[41].Date, D(12, 5, 2024));
  EXPECT_FALSE(g[41].DansLeMois);
  EXPECT_TRUE(g[9].Selectionnee);
  // With Sunday first, each weekday moves one column right, which takes Monday 1 April from index
  // 0 to index 1.
  c.FirstDayOfWeek = Sun;
  EXPECT_EQ(c.EnTetes()[1], Mon);
  EXPECT_EQ(c.Grille()[1].Date, D(1, 4, 2024));
}

TEST_F(ModeleCalendrierTest, BornesJoursEtDatesInterdits) {
  TModeleCalendrier c;
  c.SetDateMin(D(1, 1, 2024));
  c.SetDate(D(5, 5, 2023));
  // A date below the minimum is raised to it instead of being refused.
  EXPECT_EQ(c.Date(), D(1, 1, 2024));
  // Zero removes the bound, so the same date is now kept.
  c.SetDateMin(0);
  c.SetDate(D(5, 5, 2023));
  EXPECT_EQ(c.Date(), D(5, 5, 2023));
  c.AjouterJourInterdit(Sun);
  EXPECT_TRUE(c.EstDateInterdite(D(7, 5, 2023)));
  // The time of day is dropped before storing, so noon and midnight of 10 May count as one entry.
  c.AjouterDateInterdite(D(10, 5, 2023) + 0.5);
  c.AjouterDateInterdite(D(10, 5, 2023));
  EXPECT_EQ(c.DatesInterdites().size(), 1u);
  // Both ends belong to the period: 20, 21 and 22 May bring the count from 1 to 4.
  c.AjouterPeriodeInterdite(D(20, 5, 2023), D(22, 5, 2023));
  EXPECT_EQ(c.DatesInterdites().size(), 4u);
  c.SetDate(D(10, 5, 2023));
  auto g = c.Grille();
  for (const auto& cellule : g)
    if (cellule.Date == D(10, 5, 2023)) {
      EXPECT_TRUE(cellule.Interdite);
      EXPECT_FALSE(cellule.Selectionnee);  // drawn as forbidden, not highlighted
    }
  EXPECT_FALSE(c.Cliquer(D(21, 5, 2023)));
  EXPECT_TRUE(c.Cliquer(D(2, 6, 2023) + 0.3));
  EXPECT_EQ(c.Date(), D(2, 6, 2023));
  // Bounds given in reverse order are swapped first, and then the requested 2030 date is brought
  // down to the maximum.
  c.SetBornes(D(31, 12, 2024), D(1, 1, 2024), D(5, 5, 2030));
  EXPECT_EQ(c.DateMin(), D(1, 1, 2024));
  EXPECT_EQ(c.Date(), D(31, 12, 2024));
}

TEST_F(ModeleCalendrierTest, LaGrilleSEcritEnHtmlAvecSelectionJoursInterditsEtDatesMarquees) {
  TModeleCalendrier c;
  c.SetDate(D(10, 4, 2024));
  c.AjouterJourInterdit(Sun);
  // The key is the whole day number, the same number that identifies the cell in the HTML.
  c.DatesMarquees[JourEntier(D(12, 4, 2024))] = TypeStyleDateMarquees{fsBold, 0x000000FF, 0x0000FF00, 2};
  std::string html = c.ConstruireHtml();
  size_t cellules = 0;
  // Header cells carry no id, so the count covers the 6 x 7 day cells alone.
  for (size_t p = html.find("<td id="); p != std::string::npos; p = html.find("<td id=", p + 1)) ++cellules;
  EXPECT_EQ(cellules, 42u);
  EXPECT_TRUE(html.starts_with("<table style=\"width: 100%; text-align: center;\"><tr><td style=\"color: black;\">"));
  EXPECT_NE(html.find("<td style=\"color: #E2E2E2;\">"), std::string::npos);  // Sunday's header greyed
  // Cuts out one day's cell from its id up to its closing tag; a day absent from the grid gives an
  // empty string.
  auto cellule = [&](TDateTime ADate) {
    size_t p = html.find("<td id=\"" + std::to_string(JourEntier(ADate)) + "\"");
    return p == std::string::npos ? std::string() : html.substr(p, html.find("</td>", p) - p);
  };
  EXPECT_NE(cellule(D(10, 4, 2024)).find("background-color:#0175E4;\">10</div>"), std::string::npos);
  EXPECT_NE(cellule(D(12, 4, 2024)).find("border=\"2\""), std::string::npos);
  EXPECT_NE(cellule(D(12, 4, 2024)).find("bold"), std::string::npos);
  EXPECT_EQ(cellule(D(14, 4, 2024)).find("background-color"), std::string::npos);
  EXPECT_NE(cellule(D(1, 5, 2024)).find("italic"), std::string::npos);  // outside the month
}

TEST_F(ModeleCalendrierTest, ListeDesMoisParAnneeOuEntreLesBornes) {
  TModeleCalendrier c;
  c.SetBornes(D(15, 11, 2023), D(10, 2, 2024), D(1, 12, 2023));
  // True means that the list changed. In this mode it covers the months of the current date's year
  // that lie within the bounds, hence two for 2023.
  EXPECT_TRUE(c.RemplirMois());
  EXPECT_EQ(c.MoisAffiches().size(), 2u);  // November and December 2023
  EXPECT_EQ(c.LibellesMois().front(), "novembre");
  c.ModeAffichageMois = MAM_TousEntreMinEtMax;
  EXPECT_TRUE(c.RemplirMois());
  // Nothing has changed since the previous call, so the list is left as it is.
  EXPECT_FALSE(c.RemplirMois());
  EXPECT_EQ(c.LibellesMois(), (std::vector<std::string>{"novembre 2023", "décembre 2023", "janvier 2024",
                                                        "février 2024"}));
  // Indexes count from zero in the displayed list, and a month outside it gives -2.
  EXPECT_EQ(c.IndiceMois(2024, 1), 2);
  EXPECT_EQ(c.IndiceMois(2025, 1), -2);
  c.MoisChoisi(3);
  EXPECT_EQ(c.Date(), D(1, 2, 2024));
  EXPECT_FALSE(c.AnneeChoisie(1700));
  c.SetBornes(0.0, 0.0, D(31, 1, 2024));
  c.SetDateMin(0);
  c.SetDateMax(0);
  c.SetDate(D(31, 1, 2024));
  EXPECT_TRUE(c.AnneeChoisie(2025));
  // The year choice led to 31 January 2025; one month later has no 31st, and 2025 is not a leap
  // year.
  c.ChangerMois(0, 1);
  EXPECT_EQ(c.Date(), D(28, 2, 2025));  // the day clamped to the month
}

TEST_F(ModeleCalendrierTest, LeClavierSauteLesJoursInterditsEtSArreteAuxBornes) {
  TModeleCalendrier c;
  c.SetBornes(D(1, 3, 2024), D(31, 3, 2024), D(15, 3, 2024));  // a Friday
  c.AjouterJourInterdit(Sat);
  c.AjouterJourInterdit(Sun);
  // From Friday 15 the step passes over Saturday and Sunday to reach Monday 18.
  EXPECT_TRUE(c.Deplacer(TypeToucheCalendrier::Droite));
  EXPECT_EQ(c.Date(), D(18, 3, 2024));
  EXPECT_TRUE(c.Deplacer(TypeToucheCalendrier::Haut));
  EXPECT_EQ(c.Date(), D(11, 3, 2024));
  EXPECT_TRUE(c.Deplacer(TypeToucheCalendrier::Fin));
  EXPECT_EQ(c.Date(), D(29, 3, 2024));  // the 31st is a Sunday
  // A page down would leave March, past the upper bound, so the move is refused and the date
  // stays.
  EXPECT_FALSE(c.Deplacer(TypeToucheCalendrier::PageBas));
  EXPECT_EQ(c.Date(), D(29, 3, 2024));
  EXPECT_TRUE(c.Deplacer(TypeToucheCalendrier::Debut));
  EXPECT_EQ(c.Date(), D(1, 3, 2024));
  EXPECT_FALSE(c.Deplacer(TypeToucheCalendrier::Gauche));
}

TEST_F(ModeleCalendrierTest, LaSaisieDUneDateSuitLOrdreRegionalEtExpliqueLesRefus) {
  TModeleEditionDate e;
  EXPECT_EQ(e.FormatAffichage(), "dd/mm/yyyy");
  EXPECT_EQ(e.TexteDate(D(5, 1, 2024)), "05/01/2024");
  TDateTime d = 0;
  EXPECT_TRUE(e.LireTexte("05/01/2024", d));
  EXPECT_EQ(d, D(5, 1, 2024));
  EXPECT_FALSE(e.LireTexte("31/02/2024", d));
  auto v = e.VerifierTexte("05/01/2024");
  EXPECT_TRUE(v.Acceptee);
  EXPECT_EQ(v.Date, D(5, 1, 2024));
  // Refused without any advice, so that the user is not interrupted halfway through the year.
  v = e.VerifierTexte("05/01/0020");  // the year is being typed
  EXPECT_FALSE(v.Acceptee);
  EXPECT_EQ(v.Conseil, "");
  e.Calendrier.SetBornes(D(1, 1, 2024), D(31, 12, 2024), D(1, 6, 2024));
  EXPECT_EQ(e.VerifierTexte("05/01/2023").Conseil, "La date doit être comprise entre 01/01/2024 et 31/12/2024");
  e.Calendrier.AjouterJourInterdit(Sun);
  EXPECT_EQ(e.VerifierTexte("07/01/2024").Conseil, "Ce jour de la semaine (dimanche) n'est pas autorisé");
  // 8 January 2024 is a Monday, so the refusal comes from the list of dates and not from the
  // weekday rule.
  e.Calendrier.AjouterDateInterdite(D(8, 1, 2024));
  EXPECT_EQ(e.VerifierTexte("08/01/2024").Conseil, "Cette date ne fait pas partie des dates autorisées");
  EXPECT_EQ(e.VerifierTexte("32/13/2024").Conseil, "Ce format de date n'est pas valide");
  EXPECT_TRUE(e.VerifierTexte(e.TexteVide()).Acceptee);
  // A forbidden Sunday is replaced by the calendar's current date, 1 June, which the checks above
  // left unchanged.
  EXPECT_EQ(e.Calendrier.CorrigerDate(D(7, 1, 2024)).Date, D(1, 6, 2024));
}

}  // namespace

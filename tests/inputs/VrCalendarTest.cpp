// The month calendar and the date edit on the headless screen, on a clock that reads Friday
// 15 March 2024 in UTC, with French regional settings unless a case says otherwise.
#include <cstdlib>
#include <ctime>
#include <optional>

#include "VerificationsTest.h"
#include "JourFixe.h"
#include "core/ObjetInterfacable.h"
#include "core/ParametresRegionaux.h"
#include "forms/EnvironnementFormes.h"
#include "forms/Theme.h"
#include "forms/VrHint.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/VrDrawHTML.h"
#include "html/VrHTMLUtils.h"
#include "inputs/VrCalendar.h"
#include "list/MoniteurTest.h"
#include "graphics/VrDPI.h"
#include "platform/canvas/CanvasCairo.h"

namespace {

// Puts the calendar and the date edit on a virtual screen and drives them through the pilot's
// clicks and keys. The helpers wait until the screen is idle, so that a test always measures
// controls already laid out.
class CalendrierTest : public FormesCouleursTest {
 protected:
  void SetUp() override {
    FormesCouleursTest::SetUp();
    Principale->SetBounds(0, 0, 600, 500);
  }
  TVrMonthCalendar* Calendrier(int AX = 10, int AY = 10) {
    auto* c = new TVrMonthCalendar(Principale);
    c->SetLeft(AX);
    c->SetTop(AY);
    c->SetParent(Principale);
    E.Pilote.JusquAuRepos();
    return c;
  }
  // The screen point of day AIndice (0..41) of a calendar's grid.
  TPoint Jour(TVrCustomMonthCalendar& C, int AIndice) {
    // Row 0 of the grid holds the day names, hence the 1 +. Index 23, for example, is row 1 + 3 =
    // 4, column 2.
    const TRect r = C.Grille().RectCellule(1 + AIndice / 7, AIndice % 7);
    return TEcranVirtuel::Ecran(C.Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  TVrEditDateCalendar* EditDate(int AY = 20) {
    auto* e = new TVrEditDateCalendar(Principale);
    e->SetParent(Principale);
    e->SetBounds(20, AY, 120, 20);
    E.Pilote.JusquAuRepos();
    return e;
  }
  // The focus comes from a click, as for a user, so the control goes through its usual entry path.
  void Focus(TWinControl* AC) {
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(*AC, 5, 5));
    E.Pilote.Avancer(1000);
  }
  // Home puts the caret on the first digit, and what is typed then overwrites the mask without its
  // separators: "01042024" gives 01/04/2024.
  void Taper(TVrEditDateCalendar* AE, const std::string& ATexte) {
    Focus(AE);
    E.Pilote.Touche(VK_HOME);
    E.Pilote.Taper(ATexte);
  }
  // Installed over the screen's clock for the whole test.
  TJourFixe FJour{E.Horloge.TickCountMs()};
};

TEST_F(CalendrierTest, SOuvreAujourdhuiAvecLaNavigationDuMois) {
  TVrMonthCalendar* c = Calendrier();
  EXPECT_EQ(c->Date(), D(15, 3, 2024));
  EXPECT_EQ(c->ComboMois().Items().size(), 12u);
  // Months are indexed from 0, so March is 2 here and in the other checks of ItemIndex.
  EXPECT_EQ(c->ComboMois().Items()[2], "mars");
  EXPECT_EQ(c->ComboMois().ItemIndex(), 2);
  EXPECT_EQ(c->SpinAnnee().Value(), 2024);
  EXPECT_TRUE(c->SpinAnnee().Visible());
  // March 2024 starts on a Friday: the fifth column of the first row, Monday first.
  EXPECT_EQ(c->Modele().Grille()[4].Date, D(1, 3, 2024));
}

// The calendar's colour is the grey of its days outside the month; the theme still paints the band
// of its navigation.
TEST_F(CalendrierTest, SaCouleurEstLeGrisDesJoursHorsDuMoisSousLeFondDuTheme) {
  TVrMonthCalendar* c = Calendrier();
  EXPECT_EQ(c->Color(), TColor(0x00776E6B));
  const TPoint p = c->PositionDansForme();
  // The point lies inside the navigation band at the top of the calendar, so it must show the
  // theme's panel colour and not Color().
  EXPECT_EQ(E.Pilote.Image(Principale->Fenetre().Id()).Couleur(p.X + 1, p.Y + 1), ThemeCourant().Couleur("panneau.fond"));
}

TEST_F(CalendrierTest, LeClavierDeplaceLaDateDansLesBornes) {
  TVrMonthCalendar* c = Calendrier();
  // The bound and the two forbidden weekdays are set while the date is Friday the 15th, which
  // respects them all.
  c->SetDateMax(D(20, 3, 2024));
  c->AjouterJourInterdit(Sat);
  c->AjouterJourInterdit(Sun);
  Focus(&c->Grille());
  EXPECT_TRUE(c->Grille().Focused());
  E.Pilote.Touche(VK_RIGHT);  // Saturday and Sunday are skipped
  EXPECT_EQ(c->Date(), D(18, 3, 2024));
  // One week further would be the 25th, past the maximum of the 20th. The move is refused as a
  // whole, not shortened to the bound.
  E.Pilote.Touche(VK_DOWN);  // past the upper bound: nothing
  EXPECT_EQ(c->Date(), D(18, 3, 2024));
  E.Pilote.Touche(VK_PRIOR);  // 18 February is a Sunday: back to the Friday
  // Forbidden days are skipped in the direction of the move: from the 18th back over the 17th, a
  // Saturday, to the 16th. Going right, the skip went forward instead.
  EXPECT_EQ(c->Date(), D(16, 2, 2024));
  EXPECT_EQ(c->ComboMois().ItemIndex(), 1);
}

TEST_F(CalendrierTest, UnClicChoisitUnJourPermisEtPrevient) {
  TVrMonthCalendar* c = Calendrier();
  int clics = 0;
  c->OnNumberClick = [&](TControl*) { ++clics; };
  c->AjouterDateInterdite(D(20, 3, 2024));
  // The 1st of March is at index 4, so day n is at 4 + n - 1, and the 20th at 4 + 19 = 23.
  E.Pilote.Cliquer(Jour(*c, 4 + 19));  // the 20th: forbidden
  EXPECT_EQ(c->Date(), D(15, 3, 2024));
  // A refused click neither changes the date nor calls OnNumberClick.
  EXPECT_EQ(clics, 0);
  // The grid starts on Monday 26 February; 41 days later, its last cell is 7 April.
  E.Pilote.Cliquer(Jour(*c, 41));  // a day of April
  EXPECT_EQ(c->Date(), D(7, 4, 2024));
  EXPECT_EQ(clics, 1);
  // Choosing a day outside the month shown makes the navigation follow to that month.
  EXPECT_EQ(c->ComboMois().ItemIndex(), 3);
}

TEST_F(CalendrierTest, LeMoisEtLAnneeDeLaNavigationDeplacentLaDate) {
  TVrMonthCalendar* c = Calendrier();
  c->ComboMois().SetItemIndex(6);
  // The index was set from code, so the event a user's choice would raise is called by hand; the
  // calendar changes its month from there. The day, 15, is kept.
  c->ComboMois().OnChange(&c->ComboMois());
  EXPECT_EQ(c->Date(), D(15, 7, 2024));
  Focus(&c->SpinAnnee());
  E.Pilote.Touche(VK_UP);
  EXPECT_EQ(c->Date(), D(15, 7, 2025));
  c->SpinAnnee().Edit().SetText("1700");  // outside 1761..9999: ignored
  EXPECT_EQ(c->Date(), D(15, 7, 2025));
}

// The year has its two spin buttons beside its field: a click steps the year, held at the bounds.
TEST_F(CalendrierTest, LesBoutonsDeLAnneeLaChangentDansLesBornes) {
  TVrMonthCalendar* c = Calendrier();
  c->SetDate(D(15, 7, 2024));
  TSpinEditCalendar& s = c->SpinAnnee();
  EXPECT_TRUE(s.BoutonHaut().Visible());
  EXPECT_GT(s.BoutonHaut().Left(), s.Edit().Left() + s.Edit().Width() - 1) << "beside the field";
  // The button ends one pixel before the right edge of the spin edit.
  EXPECT_EQ(s.BoutonHaut().Left() + s.BoutonHaut().Width(), s.Width() - 1);
  E.Pilote.Cliquer(TEcranVirtuel::Centre(s.BoutonHaut()));
  EXPECT_EQ(c->Date(), D(15, 7, 2025));
  EXPECT_EQ(s.Edit().Text(), "2025");
  E.Pilote.Cliquer(TEcranVirtuel::Centre(s.BoutonBas()));
  E.Pilote.Cliquer(TEcranVirtuel::Centre(s.BoutonBas()));
  EXPECT_EQ(c->Date(), D(15, 7, 2023));
  // From July 2023, one more year would give 15 July 2024, past this maximum, so both the date and
  // the text of the field must stay in 2023.
  c->SetDateMax(D(31, 12, 2023));
  E.Pilote.Cliquer(TEcranVirtuel::Centre(s.BoutonHaut()));
  EXPECT_EQ(c->Date(), D(15, 7, 2023)) << "no year past the upper bound";
  EXPECT_EQ(s.Edit().Text(), "2023");
}

TEST_F(CalendrierTest, TousLesMoisEntreLesBornesAvecLeurAnnee) {
  TVrMonthCalendar* c = Calendrier();
  // From November 2023 to February 2024 there are four months. The bounds cross a new year, so
  // each entry carries its year and the separate year field is hidden.
  c->SetBornes(D(1, 11, 2023), D(28, 2, 2024), D(15, 1, 2024));
  c->SetModeAffichageMois(MAM_TousEntreMinEtMax);
  const auto& items = c->ComboMois().Items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items.front(), "novembre 2023");
  EXPECT_EQ(items.back(), "février 2024");
  EXPECT_FALSE(c->SpinAnnee().Visible());
  c->SetDate(D(1, 1, 2020));
  // A date outside the bounds is brought to the nearest one, whereas a forbidden day inside them
  // is refused.
  EXPECT_EQ(c->Date(), D(1, 11, 2023));
}

// A customisation that leaves a visible trace of each call: Initialiser forbids Saturdays,
// DefinirPresentation doubles the width and turns the grid lines on, and MarquerDates notes the
// period it is given before marking one day of it.
class TPersonnalisation : public TObjetInterfacable, public IPersonnalisationCalendrier {
 public:
  TPersonnalisation() : TObjetInterfacable(true) {}
  void Initialiser(IGestionCalendrier& G) override { G.AjouterJourInterdit(Sat); }
  void MarquerDates(TDateTime APremiere, TDateTime ADerniere, std::map<int64_t, TypeStyleDateMarquees>& ADates,
                    const TypeStyleDateMarquees& ADefaut) override {
    Periodes.emplace_back(APremiere, ADerniere);
    TypeStyleDateMarquees s = ADefaut;
    s.Styles = fsBold;
    // Dates are keyed by their whole day number. The marked day is the eleventh of the period, so
    // it depends on the first day the calendar passes in.
    ADates[JourEntier(APremiere) + 10] = s;
  }
  void DefinirPresentation(double& ACoefficient, bool& AQuadrillage, bool&) override {
    ACoefficient = 2;
    AQuadrillage = true;
  }
  std::vector<std::pair<TDateTime, TDateTime>> Periodes;
};

TEST_F(CalendrierTest, LaPersonnalisationMarqueLesJoursAffichesAChaqueChangement) {
  TVrMonthCalendar* c = Calendrier();
  auto* p = Creer<TPersonnalisation>();
  c->SetPersonnalisationCalendrier(IPtr<IPersonnalisationCalendrier>(p));
  // The presentation and the forbidden day are in force as soon as the customisation is set,
  // before any change of date.
  EXPECT_EQ(c->CoefficientLargeur, 2);
  EXPECT_TRUE(c->Modele().Quadrillage);
  EXPECT_TRUE(c->JoursInterdits() & JourDansEnsemble(Sat));
  c->SetDate(D(10, 5, 2024));
  ASSERT_FALSE(p->Periodes.empty());
  EXPECT_EQ(p->Periodes.back().first, D(29, 4, 2024));  // the Monday of the first row
  // The period covers the whole grid of 42 cells, days of the neighbouring months included.
  EXPECT_EQ(p->Periodes.back().second, D(29, 4, 2024) + 41);
  // A mark kept from an earlier period would show up here as a second entry. The one left is 29
  // April + 10 days, the 9th of May.
  EXPECT_EQ(c->DatesMarquees().size(), 1u);
  EXPECT_EQ(c->DatesMarquees().begin()->first, JourEntier(D(9, 5, 2024)));
}

class DateEditTest : public CalendrierTest {};

TEST_F(DateEditTest, UneDateTapeeEstPriseEtPrevient) {
  TVrEditDateCalendar* e = EditDate();
  EXPECT_EQ(e->EditText(), "15/03/2024");
  std::vector<std::pair<TDateTime, TDateTime>> avant;
  int changes = 0;
  // The new date is passed by reference, so a handler could change it; this one only notes the old
  // and new dates.
  e->OnDateChanging = [&](TControl*, TDateTime A, TDateTime& N) { avant.emplace_back(A, N); };
  e->OnDateChange = [&](TControl*) { ++changes; };
  // The field is never empty while typing: after "01" it reads 01/03/2024, already a valid date.
  // That is why the test compares the first old date and the last new one, and not a fixed number
  // of changes.
  Taper(e, "01042024");
  EXPECT_EQ(e->Date(), D(1, 4, 2024));
  // Each text that forms an allowed date on the way is taken.
  EXPECT_EQ(changes, static_cast<int>(avant.size()));
  ASSERT_FALSE(avant.empty());
  EXPECT_EQ(avant.front().first, D(15, 3, 2024));
  EXPECT_EQ(avant.back().second, D(1, 4, 2024));
  EXPECT_TRUE(e->InfoTip().empty());
}

// Texte is the digits typed and Conseil the exact tip expected for the refusal.
struct CasRefus {
  const char* Nom;
  const char* Texte;
  const char* Conseil;
};

class Refus : public DateEditTest, public ::testing::WithParamInterface<CasRefus> {};

TEST_P(Refus, MontreLaRaisonEtNePrendRien) {
  TVrEditDateCalendar* e = EditDate();
  // With only 2024 allowed, a year still being typed, such as 2020 after "202", falls outside the
  // bounds and cannot be taken on the way.
  e->SetDateMin(D(1, 1, 2024));
  e->SetDateMax(D(31, 12, 2024));
  e->AjouterJourInterdit(Sun);
  e->AjouterDateInterdite(D(1, 5, 2024));
  Focus(e);
  // The field is emptied first, so that the date is 0 and any refused date taken by mistake would
  // show.
  e->SelectAll();
  E.Pilote.Touche(VK_DELETE);
  ASSERT_EQ(e->Date(), 0);
  Taper(e, GetParam().Texte);
  EXPECT_EQ(e->InfoTip(), GetParam().Conseil);
  EXPECT_EQ(e->Date(), 0);  // nothing refused was taken
}

// Each text breaks one rule only: 17 March 2024 is within the bounds but a Sunday, 1 May is a
// Wednesday but forbidden by itself, and 31 February does not exist.
INSTANTIATE_TEST_SUITE_P(
    Calendrier, Refus,
    ::testing::Values(CasRefus{"HorsBornes", "01062023", "La date doit être comprise entre 01/01/2024 et 31/12/2024"},
                      CasRefus{"Dimanche", "17032024", "Ce jour de la semaine (dimanche) n'est pas autorisé"},
                      CasRefus{"DateInterdite", "01052024", "Cette date ne fait pas partie des dates autorisées"},
                      CasRefus{"Format", "31022024", "Ce format de date n'est pas valide"}),
    testsolvard::NomDuCas());

// The reason a typed date is refused opens 20 pixels right of the edit, at 96 as at 192 pixels per
// inch.
TEST_F(DateEditTest, LaRaisonDuRefusSOuvreVingtPixelsADroiteDeLEdit) {
  for (const int ppi : {96, 192}) {
    SCOPED_TRACE(ppi);
    if (ppi == 192) {
      Principale->ScaleBy(2, 1);
      Principale->PixelsPerInch = 192;
    }
    // The first edit is still on the form and has been scaled with it, so the second one is placed
    // lower, clear of it.
    TVrEditDateCalendar* e = EditDate(ppi == 96 ? 20 : 120);
    Taper(e, "31022024");
    ASSERT_FALSE(e->InfoTip().empty());
    TInfoTipWindow* tip = e->FenetreInfoTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->Visible());
    // The gap grows with the resolution: 20 * 96 / 96 = 20 pixels, then 20 * 192 / 96 = 40.
    EXPECT_EQ(tip->Left(), e->ClientToScreen({0, 0}).X + e->Width() + 20 * ppi / 96);
  }
}

TEST_F(DateEditTest, UneAnneeEnCoursDeFrappeNEstNiPriseNiRefusee) {
  TVrEditDateCalendar* e = EditDate();
  // The last two digits overwrite the "20" of 2024, so the text reads 1024. Such a year may still
  // be unfinished, so the date stays at the last one taken and no tip appears.
  Taper(e, "010410");  // 01/04/2024 is taken on the way, then 01/04/1024 waits for its year
  EXPECT_EQ(e->EditText(), "01/04/1024");
  EXPECT_EQ(e->Date(), D(1, 4, 2024));
  EXPECT_TRUE(e->InfoTip().empty());
}

TEST_F(DateEditTest, EffacerJusquAuMasqueVideEfface) {
  TVrEditDateCalendar* e = EditDate();
  // Starts at -1, because 0 is the empty date and must be seen to come from the handler.
  TDateTime vue = -1;
  e->OnDateChanging = [&](TControl*, TDateTime, TDateTime& N) { vue = N; };
  Focus(e);
  e->SelectAll();
  // Deleting everything leaves the mask's zeros, which count as an empty date and not as a wrong
  // one: it goes through OnDateChanging like any other.
  E.Pilote.Touche(VK_DELETE);
  EXPECT_EQ(vue, 0);
  EXPECT_EQ(e->Date(), 0);
  EXPECT_EQ(e->EditText(), "00/00/0000");
}

TEST_F(DateEditTest, LeCalendrierDeroulantPrendLeJourClique) {
  TVrEditDateCalendar* e = EditDate();
  int fermetures = 0;
  e->OnCloseUp = [&](TControl*) { ++fermetures; };
  e->DropDown();
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(e->DroppedDown());
  TVrPopupMonthCalendar* p = e->Popup();
  // The calendar opens flush with the bottom edge of the field.
  EXPECT_EQ(p->Fenetre().Top(), e->ClientToScreen({0, 0}).Y + e->Height());
  EXPECT_EQ(p->Date(), D(15, 3, 2024));
  // The popup's grid is indexed like the other calendar's: day 21 of March is at 4 + 20.
  E.Pilote.Cliquer(Jour(*p, 4 + 20));  // the 21st
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(e->Date(), D(21, 3, 2024));
  EXPECT_EQ(e->EditText(), "21/03/2024");
  EXPECT_EQ(fermetures, 1);
  // The popup closes from inside its own click handler, so it is freed only once the screen is
  // idle. From here on, p must not be used.
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(e->Popup(), nullptr);  // freed after its handlers
}

TEST_F(DateEditTest, LeClavierDuCalendrierDeroulant) {
  TVrEditDateCalendar* e = EditDate();
  Focus(e);
  e->DropDown();
  E.Pilote.JusquAuRepos();
  // The arrow moves the popup's date only, from the 15th to the 16th; Enter then passes it to the
  // edit.
  E.Pilote.Touche(VK_RIGHT);
  E.Pilote.Touche(VK_RETURN);
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(e->Date(), D(16, 3, 2024));
  int annulations = 0;
  e->OnCancel = [&](TControl*) { ++annulations; };
  e->DropDown();
  E.Pilote.JusquAuRepos();
  // Moves the popup's date a week on, so that Escape has something to give up: the edit must keep
  // the 16th.
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(e->Date(), D(16, 3, 2024));
  e->DropDown();
  E.Pilote.JusquAuRepos();
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*Principale, 500, 400));  // a press elsewhere closes it
  EXPECT_FALSE(e->DroppedDown());
}

TEST_F(DateEditTest, DetruitPendantLeDeroulementRendLaFormeHote) {
  TVrEditDateCalendar* e = EditDate();
  Focus(e);
  // Noted before opening, because the form must get back the value it had once the drop-down is
  // gone, even if the edit dies first.
  const bool kp = Principale->KeyPreview;
  e->DropDown();
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(e->DroppedDown());
  // The edit is destroyed with its popup still open, so it has to undo its hold on the form by
  // itself.
  delete e;
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Principale->KeyPreview, kp);
  // No check follows this key and this click: they must simply not reach the destroyed edit or its
  // popup.
  E.Pilote.Touche(VK_RIGHT);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*Principale, 500, 400));
}

TEST_F(DateEditTest, UnJourInterditGardeLaDateEtUnMinimumRepousseLeMaximum) {
  TVrEditDateCalendar* e = EditDate();
  e->AjouterJourInterdit(Sun);
  // The 17th is a Sunday: the assignment is dropped and the previous date kept, with no move to a
  // neighbouring day.
  e->SetDate(D(17, 3, 2024));
  EXPECT_EQ(e->Date(), D(15, 3, 2024));
  // This minimum lies beyond the maximum in force, which is pushed up to the same day; the date is
  // then brought to the only day left.
  e->SetDateMin(D(1, 1, 2230));
  EXPECT_EQ(e->DateMax(), D(1, 1, 2230));
  EXPECT_EQ(e->Date(), D(1, 1, 2230));
}

TEST_F(DateEditTest, QuitterAvecUnTexteFauxRemetLaDate) {
  TVrEditDateCalendar* e = EditDate();
  // The text becomes 99/03/2024, which is no date: the tip appears and the old date stays.
  Taper(e, "99");
  EXPECT_EQ(e->Date(), D(15, 3, 2024));
  EXPECT_FALSE(e->InfoTip().empty());
  // Another control that can take the focus is needed, since it is on leaving the edit that its
  // text is put back.
  auto* autre = new TVrEdit(Principale);
  autre->SetParent(Principale);
  autre->SetBounds(300, 300, 100, 20);
  E.Pilote.JusquAuRepos();
  Focus(autre);
  EXPECT_TRUE(autre->Focused());
  EXPECT_EQ(e->EditText(), "15/03/2024");
}

TEST_F(DateEditTest, LaNavigationDuCalendrierDeroulantFermeAuClavier) {
  TVrEditDateCalendar* e = EditDate();
  Focus(e);
  e->DropDown();
  E.Pilote.JusquAuRepos();
  TVrPopupMonthCalendar* p = e->Popup();
  p->ComboMois().SetFocus();
  E.Pilote.JusquAuRepos();
  E.Pilote.Touche(VK_TAB);  // to the year
  EXPECT_EQ(p->Fenetre().ActiveControl(), &p->SpinAnnee().Edit());
  E.Pilote.Touche(VK_UP);
  // The year changes in the popup at once, but reaches the edit only with Enter.
  EXPECT_EQ(p->Date(), D(15, 3, 2025));
  E.Pilote.Touche(VK_RETURN);  // Enter in the year takes the date
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(e->Date(), D(15, 3, 2025));
  E.Pilote.JusquAuRepos();
  e->DropDown();
  E.Pilote.JusquAuRepos();
  // The popup is a new object at each opening, so its pointer has to be fetched again.
  p = e->Popup();
  p->SpinAnnee().SetFocus();
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.Touche(VK_TAB);  // back to the month
  EXPECT_EQ(p->Fenetre().ActiveControl(), &p->ComboMois());
  E.Pilote.Touche(VK_ESCAPE);  // Escape in the month gives up
  EXPECT_FALSE(e->DroppedDown());
  // The popup had gone down to 2024; Escape drops that change.
  EXPECT_EQ(e->Date(), D(15, 3, 2025));
  E.Pilote.JusquAuRepos();
  e->DropDown();
  E.Pilote.JusquAuRepos();
  e->Popup()->SpinAnnee().SetFocus();
  E.Pilote.Touche(VK_ESCAPE);  // and in the year
  EXPECT_FALSE(e->DroppedDown());
}

TEST_F(CalendrierTest, LaGrilleEstLeTableauHtmlDisposeParSonDocument) {
  TVrMonthCalendar* c = Calendrier();
  E.Pilote.Image(Principale->Fenetre().Id());  // painted once
  EXPECT_EQ(c->Document().HTMLString(), c->Modele().ConstruireHtml());
  // Sized by the table laid out seven long Sunday names wide, under the navigation bar.
  THtmlDocument mesure;
  // A second document with the same HTML and the same font gives the expected size without relying
  // on the calendar's own layout.
  mesure.SetHTMLString(c->Modele().ConstruireHtml());
  mesure.SetDefaultFont(c->Font().Name, c->Font().Size(), c->Font().Style);
  TImage image(1, 1);
  TCanvasImage canvas(image);
  canvas.Font = c->Font();
  TypeDrawErrors e = 0;
  // The width offered is seven times the name of Sunday, and the height is large enough not to
  // limit the table; doCalcSize asks for the size.
  const TRect r = mesure.Draw(canvas, Rect(0, 0, 7 * canvas.TextWidth(ParametresRegionaux().LongDayNames[Sun]), 65535),
                              Options({doCalcSize}), e);
  ASSERT_GT(r.Height(), 0);
  EXPECT_EQ(c->Width(), static_cast<int>(r.Width() * c->CoefficientLargeur));
  // The 30 pixels added are the height of the navigation band, which is also where the grid
  // starts.
  EXPECT_EQ(c->Height(), r.Height() + 30);
  EXPECT_EQ(c->Grille().Top(), 30);
  // Each day's rectangle is its table cell's: the cell found there carries the day's number as id.
  for (int i : {0, 4 + 14, 41}) {
    const TRect cellule = c->Grille().RectCellule(1 + i / 7, i % 7);
    ASSERT_FALSE(cellule.IsEmpty()) << i;
    const TPoint centre{(cellule.Left + cellule.Right) / 2, (cellule.Top + cellule.Bottom) / 2};
    // Goes the opposite way to RectCellule: the centre of a cell's rectangle must lead back to the
    // same index.
    EXPECT_EQ(c->Grille().CelluleAuPoint(centre), i);
    THtmlBlock* td = nullptr;
    ASSERT_TRUE(c->Document().HitTestBlock(centre.X, centre.Y, EnsembleBlocs({hbTd}), td));
    EXPECT_EQ(td->Id(), std::to_string(JourEntier(c->Modele().Grille()[static_cast<size_t>(i)].Date)));
  }
  // The header's cells are no days.
  const TRect entete = c->Grille().RectCellule(0, 2);
  ASSERT_FALSE(entete.IsEmpty());
  EXPECT_EQ(c->Grille().CelluleAuPoint({(entete.Left + entete.Right) / 2, (entete.Top + entete.Bottom) / 2}), -1);
  EXPECT_LE(entete.Bottom, c->Grille().RectCellule(1, 2).Top);
  // The frame under the mouse sits on the hovered cell, and not on a forbidden one.
  c->AjouterDateInterdite(D(20, 3, 2024));
  // Moves the mouse over a day, then reads the pixel halfway down the left edge of its cell, where
  // the frame is drawn. The point is converted from the grid to the form, because the image is the
  // form's.
  const auto couleurCadre = [&](int AIndice) {
    E.Pilote.Deplacer(Jour(*c, AIndice));
    EXPECT_EQ(c->Grille().Survol(), AIndice);
    const TRect r = c->Grille().RectCellule(1 + AIndice / 7, AIndice % 7);
    const TPoint p = Principale->ScreenToClient(TEcranVirtuel::Ecran(c->Grille(), r.Left, (r.Top + r.Bottom) / 2));
    return E.Pilote.Image(Principale->Fenetre().Id()).Couleur(p.X, p.Y);
  };
  // The 19th is allowed and gets the frame; the 20th is forbidden and does not, though Survol
  // reports both as hovered.
  EXPECT_EQ(couleurCadre(4 + 18), TColor(0x00E47501));
  EXPECT_NE(couleurCadre(4 + 19), TColor(0x00E47501));
}

TEST_F(CalendrierTest, BornesParDefautEtPremierJourDeLaSemaine) {
  TVrMonthCalendar* c = Calendrier();
  EXPECT_EQ(c->DateMin(), D(31, 12, 1900));
  EXPECT_EQ(c->DateMax(), D(28, 12, 2099));
  c->SetDate(D(1, 1, 1800));
  EXPECT_EQ(c->Date(), D(31, 12, 1900));
  c->SetDateMax(0);
  // Day 0 of a TDateTime falls in 1899, which becomes the highest year of the field. The grid
  // below still shows September 2024, so a maximum of 0 does not hold the date back.
  EXPECT_EQ(c->SpinAnnee().MaxValue(), 1899);
  c->SetFirstDayOfWeek(Sun);
  c->SetDate(D(1, 9, 2024));  // a Sunday
  EXPECT_EQ(c->Modele().Grille()[0].Date, D(1, 9, 2024));
  c->SetFirstDayOfWeek(Mon);
  // With Monday first, the row starts on 26 August and Sunday the 1st moves to its last column.
  EXPECT_EQ(c->Modele().Grille()[6].Date, D(1, 9, 2024));
}

TEST_F(DateEditTest, UneTouchePendantLeDeroulementAnnuleSansSeTaper) {
  TVrEditDateCalendar* e = EditDate();
  Focus(e);
  int annulations = 0;
  e->OnCancel = [&](TControl*) { ++annulations; };
  e->DropDown();
  E.Pilote.JusquAuRepos();
  // The edit has the focus, so the key closes the calendar and counts as a cancellation; the digit
  // itself is lost.
  E.Pilote.Taper("5");
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(annulations, 1);
  EXPECT_EQ(e->EditText(), "15/03/2024");
  EXPECT_EQ(e->Date(), D(15, 3, 2024));
  // A key then its character, as a keyboard sends them: the character is not typed either.
  e->DropDown();
  E.Pilote.JusquAuRepos();
  E.Pilote.ToucheEtTexte('7', "7");
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(e->EditText(), "15/03/2024");
  // Digits typed in the year go to the year.
  E.Pilote.JusquAuRepos();
  e->DropDown();
  E.Pilote.JusquAuRepos();
  e->Popup()->SpinAnnee().SetFocus();
  // The year is selected so that the new digits replace it. Here the focus is inside the calendar,
  // so typing does not close it.
  e->Popup()->SpinAnnee().Edit().SelectAll();
  E.Pilote.Taper("2026");
  ASSERT_TRUE(e->DroppedDown());
  EXPECT_EQ(e->Popup()->Date(), D(15, 3, 2026));
  E.Pilote.Touche(VK_RETURN);
  EXPECT_EQ(e->Date(), D(15, 3, 2026));
}

TEST_F(DateEditTest, PresDuBasDeLEcranIlSOuvreAuDessusEtAujourdhuiParDefaut) {
  // The form is at the bottom right of the screen, so the calendar has no room below the edit and,
  // if wider than the form, none to the right.
  Principale->SetBounds(1000, 900, 260, 100);
  TVrEditDateCalendar* e = EditDate(40);
  e->SetDate(D(2, 2, 2024));
  e->SetTodayDefault(false);
  e->SetDate(D(2, 2, 2024));
  e->DropDown();
  E.Pilote.JusquAuRepos();
  TForm& f = e->Popup()->Fenetre();
  // The bottom of the popup touches the top of the edit, and its right edge must stay within the
  // 1280 pixels of the screen.
  EXPECT_EQ(f.Top() + f.Height(), e->ClientToScreen({0, 0}).Y);
  EXPECT_LE(f.Left() + f.Width(), 1280);
  EXPECT_EQ(e->Popup()->Date(), D(2, 2, 2024));
  e->CloseUp(false);
  e->SetTodayDefault(true);
  e->SetDate(D(2, 2, 2024));
  e->DropDown();
  E.Pilote.JusquAuRepos();
  // With today as the default, the calendar opens on the 15th of March although the edit holds
  // another date.
  EXPECT_EQ(e->Popup()->Date(), D(15, 3, 2024));
}

// Without today's date (the date edit's default), the pop-up calendar's month box still offers the
// twelve months, the date's own selected.
TEST_F(DateEditTest, WithoutTodayByDefaultThePopupsMonthBoxOffersTheMonths) {
  TVrEditDateCalendar* e = EditDate();
  e->SetTodayDefault(false);
  e->SetDate(D(2, 2, 2024));
  e->DropDown();
  E.Pilote.JusquAuRepos();
  ASSERT_NE(e->Popup(), nullptr);
  const TComboCalendar& mois = e->Popup()->ComboMois();
  EXPECT_EQ(mois.Items().size(), 12u);
  // The date is in February, so index 1 is selected.
  EXPECT_EQ(mois.ItemIndex(), 1);
  e->CloseUp(false);
}

// The pop-up calendar is exactly the calendar it holds inside its one-pixel frame, at each scale
// (at 192 the window kept the size laid out at 96 scaled twice: an empty band right and below),
// the frame twice as thick on a screen at 192.
class PopupEchelle : public CalendrierTest, public ::testing::WithParamInterface<int> {};

TEST_P(PopupEchelle, ThePopupIsTheCalendarInItsFrame) {
  const int ppp = GetParam();
  DefinirDPIEcranCourant(0);  // the painters follow the main form
  // Puts the resolution back to 96 on leaving the test, even when a failed ASSERT ends it early.
  testsolvard::TGardeReglage garde([] { DefinirDPIEcranCourant(96); });
  // Results go out through references because ASSERT_NE needs a function that returns nothing;
  // when it fails, it leaves only this lambda.
  const auto mesurer = [this](TSize& ACalendrier, TSize& AFenetre, TImage& AImage) {
    TVrEditDateCalendar* e = EditDate();
    e->DropDown();
    E.Pilote.JusquAuRepos();
    ASSERT_NE(e->Popup(), nullptr);
    TVrPopupMonthCalendar& p = *e->Popup();
    TForm& f = p.Fenetre();
    ACalendrier = {p.Width(), p.Height()};
    AFenetre = {f.Width(), f.Height()};
    const int cadre = MulDiv96(1, f.PixelsPerInch);
    EXPECT_EQ(p.Left(), cadre);
    EXPECT_EQ(p.Top(), cadre);
    EXPECT_EQ(f.Width(), p.Width() + 2 * cadre);
    EXPECT_EQ(f.Height(), p.Height() + 2 * cadre);
    EXPECT_EQ(p.Grille().Top() + p.Grille().Height(), p.Height()) << "the days reach the calendar's bottom";
    // Taken while the calendar is still open, since its window goes away with CloseUp.
    AImage = E.Pilote.Image(f.Fenetre().Id());
    e->CloseUp(false);
    E.Pilote.JusquAuRepos();
    delete e;
  };
  TSize calendrier96, fenetre96, calendrier, fenetre;
  TImage image96(1, 1), image(1, 1);
  // This first measure, before the resolution changes, is the reference for the second one.
  mesurer(calendrier96, fenetre96, image96);
  E.Systeme.SetPPIEcran(ppp);
  DeplacerSurMoniteur(E, *Principale, ppp);
  mesurer(calendrier, fenetre, image);
  // Laid out again at the screen's resolution (not only the 96 layout scaled).
  EXPECT_GE(calendrier.cx, calendrier96.cx * ppp * 9 / (96 * 10));
  // The size must reach nine tenths of the exact scale: at 192, at least 192 * 9 / 960 = 1.8 times
  // the height at 96, since text does not grow in exact proportion.
  EXPECT_GE(calendrier.cy, calendrier96.cy * ppp * 9 / (96 * 10));
  // The frame's colour all round, and no band of the window's colour inside it.
  const int cadre = MulDiv96(1, ppp);
  // The corner pixel belongs to the frame and gives the colour the right and bottom edges are
  // compared with.
  const TColor bord = image.Couleur(0, 0);
  for (int i = 0; i < cadre; ++i) {
    EXPECT_EQ(image.Couleur(image.Width() - 1 - i, image.Height() / 2), bord) << i;
    EXPECT_EQ(image.Couleur(image.Width() / 2, image.Height() - 1 - i), bord) << i;
  }
  // One pixel further in, past the frame's thickness, the calendar must begin; finding the frame's
  // colour there would mean a wider band.
  EXPECT_NE(image.Couleur(image.Width() - 1 - cadre, image.Height() / 2), bord);
  EXPECT_NE(image.Couleur(image.Width() / 2, image.Height() - 1 - cadre), bord);
}

INSTANTIATE_TEST_SUITE_P(Calendrier, PopupEchelle, ::testing::Values(96, 192),
                         [](const auto& I) { return "Ppp" + std::to_string(I.param); });

struct CasLocale {
  const char* Nom;
  const char* Locale;
  const char* Texte;
  const char* Mois;
};

class Locales : public CalendrierTest, public ::testing::WithParamInterface<CasLocale> {};

TEST_P(Locales, LaDateEtLesMoisSuiventLaRegion) {
  // Set before the controls are created, so that the date format and the month names are those of
  // the region from the start.
  DefinirLocaleRegionale(GetParam().Locale);
  TVrEditDateCalendar* e = EditDate();
  EXPECT_EQ(e->EditText(), GetParam().Texte);
  TVrMonthCalendar* c = Calendrier(10, 60);
  EXPECT_EQ(c->ComboMois().Items()[2], GetParam().Mois);
}

INSTANTIATE_TEST_SUITE_P(Calendrier, Locales,
                         ::testing::Values(CasLocale{"Francais", "fr-FR", "15/03/2024", "mars"},
                                           CasLocale{"Americain", "en-US", "03/15/2024", "March"},
                                           CasLocale{"Allemand", "de-DE", "15.03.2024", "März"}),
                         testsolvard::NomDuCas());

// Nom also ends the name of the reference image, for instance "calendrier_clair".
struct CasImage {
  const char* Nom;
  bool Sombre;
};

class ImagesCalendrier : public CalendrierTest, public ::testing::WithParamInterface<CasImage> {};

TEST_P(ImagesCalendrier, CorrespondALaReference) {
  // The theme is chosen first, because the form's background colour on the next line is taken from
  // it.
  Skin()->SetThemeSombre(GetParam().Sombre);
  Principale->SetColor(CouleurFondForme());
  Principale->SetBounds(0, 0, 420, 300);
  TVrMonthCalendar* c = Calendrier(10, 10);
  c->AjouterJourInterdit(Sun);
  // Gives the picture days before the minimum, the 1st to the 4th, beside the forbidden Sundays,
  // the chosen day and the grid lines.
  c->SetDateMin(D(5, 3, 2024));
  c->SetDate(D(21, 3, 2024));
  c->SetQuadrillage(true);
  TVrEditDateCalendar* e = EditDate(10);
  // Placed from the calendar's real width, known only once it is laid out, so that the two never
  // overlap.
  e->SetLeft(c->Left() + c->Width() + 10);
  // The mouse rests on the 26th, an allowed Tuesday, so that the hover frame is part of the
  // picture.
  E.Pilote.Deplacer(Jour(*c, 4 + 25));
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()), std::string("calendrier_") + GetParam().Nom);
}

INSTANTIATE_TEST_SUITE_P(Calendrier, ImagesCalendrier,
                         ::testing::Values(CasImage{"clair", false}, CasImage{"sombre", true}),
                         testsolvard::NomDuCas());

}  // namespace

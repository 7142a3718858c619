// The pop-up selection window on the headless screen: where it opens beside its anchor, Escape
// and Annuler cancel, Valider and a double click validate and return the picked rows, a provider
// with nothing to load abandons, a click elsewhere cancels a window that does not stay.

#include "listext/VrSelec.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "forms/EnvironnementFormes.h"
#include "forms/MonsieurFiche.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"
#include "listext/ContenuSelecTest.h"

using namespace testlistext;

// Calls PositionSelecPresDe directly, without a window, in a 1000 by 700 area. Each expected point
// follows from a gap of 5 pixels around the anchor: a right edge at 200 and a bottom edge at 120
// give {205, 125}. The last four checks hold for all the cases: whatever the anchor, the rectangle
// stays inside the area.
TEST(VrSelec, LaFenetreSOuvreAuPresDeSonAncreSansSortirDeLEcran) {
  struct TCas {
    const char* Nom;
    TRect Ancre;
    int32_t Largeur, Hauteur;
    TPoint Attendu;
    // The height is an expected result as well as an input, because a window taller than the area
    // is shortened: 900 asked in an area of 700 comes back as 700, with the top at 0.
    int32_t HauteurAttendue;
  };
  const TRect zone{0, 0, 1000, 700};
  // When one axis overflows, the window slides back to that edge: 955 + 250 passes 1000, so X is
  // 1000 - 250 = 750. When both overflow, sliding on both would cover the anchor, so one axis
  // jumps to its other side. The taller window goes above, Y = 650 - 5 - 300 = 345; the wider one
  // goes left, X = 900 - 5 - 300 = 595, and its Y slides to 700 - 200 = 500.
  const TCas cas[] = {
      {"ADroiteEtEnDessous", {100, 100, 200, 120}, 250, 300, {205, 125}, 300},
      {"BordDroitSeulRecule", {850, 100, 950, 120}, 250, 300, {750, 125}, 300},
      {"BasSeulRemonte", {100, 600, 200, 620}, 250, 300, {205, 400}, 300},
      {"CoinPlusHauteQueLargeAuDessus", {900, 650, 990, 680}, 250, 300, {750, 345}, 300},
      {"CoinPlusLargeQueHauteAGauche", {900, 650, 990, 680}, 300, 200, {595, 500}, 200},
      {"TropHauteRemplitLaZoneDepuisLeHaut", {100, 650, 200, 680}, 250, 900, {205, 0}, 700},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // A copy, because the call may change the height it is given and the table entry is const. The
    // checks below must use this h and not c.Hauteur, or the bottom edge of the shortened window
    // would be computed from the 900 first asked.
    int32_t h = c.Hauteur;
    const TPoint p = PositionSelecPresDe(c.Ancre, c.Largeur, h, zone);
    EXPECT_EQ(p.X, c.Attendu.X);
    EXPECT_EQ(p.Y, c.Attendu.Y);
    EXPECT_EQ(h, c.HauteurAttendue);
    EXPECT_GE(p.X, zone.Left);
    EXPECT_LE(p.X + c.Largeur, zone.Right);
    EXPECT_GE(p.Y, zone.Top);
    EXPECT_LE(p.Y + h, zone.Bottom);
  }
}

namespace {

// Watches a window: its target is null once the window is freed.
struct TTemoin : TComponent {
  // Compared by address in Notification, which clears it when that same component announces its
  // removal. The pointer can be tested against null after the window has freed itself, where the
  // test's own pointer would dangle.
  TComponent* Cible;
  explicit TTemoin(TComponent* C) : TComponent(nullptr), Cible(C) { FreeNotification(C); }
  void Notification(TComponent* A, TOperation O) override {
    if (O == TOperation::opRemove && A == Cible) Cible = nullptr;
  }
};

// Shared set-up for the tests that run the window. Executer blocks until the window closes, so a
// test first hands its user actions to Ensuite, then calls Executer; the actions run while the
// window is open, and the checks on the result follow the return.
class VrSelecEcranTest : public FormesTest {
 protected:
  // Four rows, so the valid content ranks are 0 to 3 in this order: rank 2 is Paris. The provider
  // also records what it is asked, in Journal, and the validated ranks, in ValideS, which the
  // tests read once the window has closed.
  TContenuTest Contenu{{"Lyon", "Nantes", "Paris", "Lille"}};
  // Clicks a cell of a content row in the window's list.
  void CliquerLigne(TVrSelec& F, int32_t ARang, int32_t AColonneGrille, TShiftState AShift = 0) {
    TTremalinListe& g = F.ListeChoix().Liste();
    // ARang counts content rows from 0, while CellRect counts the title rows too. With one title
    // row, content rank 2 is grid row 3. The click then goes to the middle of the cell, converted
    // to screen coordinates.
    const TRect r = g.CellRect(AColonneGrille, ARang + g.FixedRows());
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), TBoutonSouris::mbLeft,
                     AShift);
  }
};

}  // namespace

TEST_F(VrSelecEcranTest, EchapAnnule) {
  TVrSelec f("Villes", {120, 120, 200, 140});
  // Queued before Executer, since that call returns only once the window is closed: a key sent
  // after it would come too late, and nothing would end the wait.
  Ensuite([&] { E.Pilote.Touche(VK_ESCAPE); });
  EXPECT_EQ(f.Executer(&Contenu, OptionSelec(cSelecModale), {cSelecAvecCheck}), rsAnnule);
}

TEST_F(VrSelecEcranTest, TroisCochesPuisValiderRendentLesLignes) {
  TVrSelec f("Villes", {120, 120, 200, 140});
  // Starts at the opposite of the expected value, so that the check after Executer also fails if
  // the script never ran. It is read before the first click because the rows checked next are what
  // enables the button.
  bool valideAvant = true;
  Ensuite([&] {
    valideAvant = f.BoutonValider->Enabled();
    for (int r : {0, 1, 3}) {
      CliquerLigne(f, r, 0);
      // Lets a second go by between clicks so that they stay separate single clicks. A double
      // click on a row validates the window, which would close it before the three rows are
      // checked.
      E.Pilote.Avancer(1000);
    }
    E.Pilote.JusquAuRepos();
    Cliquer(f.BoutonValider);
  });
  EXPECT_EQ(f.Executer(&Contenu, OptionSelec(cSelecModale), {cSelecAvecCheck}), rsValide);
  EXPECT_FALSE(valideAvant);
  // The same ranks must be found on both sides: those handed to the provider on validation, and
  // those the list still holds after the window has closed. Rank 2, never clicked, is missing from
  // both.
  EXPECT_EQ(Contenu.ValideS, (TypeRangs{0, 1, 3}));
  EXPECT_EQ(f.Liste().GetRangsSelectionnes(), (TypeRangs{0, 1, 3}));
}

TEST_F(VrSelecEcranTest, UnDoubleClicSurUneLigneValide) {
  TVrSelec f("Villes", {120, 120, 200, 140});
  Ensuite([&] {
    CliquerLigne(f, 2, 0);
    // The second press carries ssDouble on the same row, the way a double click follows its first
    // click. The validation must return that row although the list has no check column here and
    // Valider is never pressed.
    CliquerLigne(f, 2, 0, ssDouble);
  });
  EXPECT_EQ(f.Executer(&Contenu, OptionSelec(cSelecModale), {}), rsValide);
  EXPECT_EQ(Contenu.ValideS, (TypeRangs{2}));
}

TEST_F(VrSelecEcranTest, RienAChargerAbandonne) {
  // Set before Executer, which is where the loading takes place. No script is queued: the call
  // must return by itself with rsAbandonne, a result distinct from the rsAnnule of a user who
  // gives up.
  Contenu.RienACharger = true;
  TVrSelec f("Villes", {});
  EXPECT_EQ(f.Executer(&Contenu, OptionSelec(cSelecModale), {}), rsAbandonne);
}

TEST_F(VrSelecEcranTest, UnClicAilleursAnnuleUneFenetreQuiNeResteePas) {
  TVrSelec f("Villes", {120, 120, 200, 140});
  // Declared outside the script so that the other window outlives the lambda that creates it and
  // is still there while Executer unwinds.
  std::unique_ptr<TForm> autre;
  Ensuite([&] { autre = ActiverAutreFenetre(); });
  // No option at all: the window is neither modal nor told to stay when it loses the focus.
  // Executer still waits for the outcome here, unlike with cSelecAutodetruire, where it answers
  // rsRetourImmediat.
  EXPECT_EQ(f.Executer(&Contenu, 0, {cSelecAvecCheck}), rsAnnule);
}

// The window beside its anchor with two rows checked, in each theme.
class ImagesVrSelecTest : public VrSelecEcranTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesVrSelecTest, RessembleASaReference) {
  const bool sombre = GetParam();
  // The theme is chosen before the window is built, so that the construction and the painting both
  // happen under it.
  Skin()->SetThemeSombre(sombre);
  TVrSelec f("Villes", {120, 120, 200, 140});
  TImage image;
  Ensuite([&] {
    CliquerLigne(f, 0, 0);
    E.Pilote.Avancer(1000);
    CliquerLigne(f, 2, 0);
    E.Pilote.Avancer(1000);
    E.Pilote.JusquAuRepos();
    // The picture has to be taken inside the script, while the window is on the screen; Escape
    // closes it just after. The comparison waits until Executer has returned, so a difference from
    // the reference cannot leave the modal loop open.
    image = E.Pilote.Image(f.Fenetre().Id());
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_EQ(f.Executer(&Contenu, OptionSelec(cSelecModale), {cSelecAvecCheck}), rsAnnule);
  ComparerAvecReference(image, std::string("fenetre_selection") + (sombre ? "_sombre" : "_clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesVrSelecTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

TEST_F(VrSelecEcranTest, LaSaisieDEnumerationsRendLesValeursChoisiesOuRienSiAnnulee) {
  int resultat = -1;
  Ensuite([&] {
    // The window is created inside the static call, so the test has no variable for it and reaches
    // it as the active form. The cast also verifies that the form in front really is the selection
    // window.
    auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    // The general box of the title: every value.
    TTremalinListe& g = f->ListeChoix().Liste();
    const TRect r = g.CellRect(0, 0);
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    E.Pilote.JusquAuRepos();
    Cliquer(f->BoutonValider);
  });
  TypeRangs choix = TSaisieStd::SaisirEnumerationsAvecRetourModalResult(
      "Jours", {"Lundi", "Mardi", "Mercredi\r\n(milieu)"}, {}, {}, {}, {1}, {120, 120, 200, 140},
      OptionSelec(cSelecModale), {cSelecAvecCheck}, "Jour", nullptr, resultat);
  // The outcome comes back through the last argument, the chosen ranks through the return value.
  // resultat starts at -1 so that a call that never writes it cannot pass for a validation.
  EXPECT_EQ(resultat, rsValide);
  EXPECT_EQ(choix, (TypeRangs{0, 1, 2}));

  Ensuite([&] { E.Pilote.Touche(VK_ESCAPE); });
  choix = TSaisieStd::SaisirEnumerationsAvecRetourModalResult("Jours", {"Lundi", "Mardi"}, {}, {}, {}, {1}, {},
                                                             OptionSelec(cSelecModale), {cSelecAvecCheck}, "", nullptr,
                                                             resultat);
  EXPECT_EQ(resultat, rsAnnule);
  // A cancelled input returns an empty list even though the same {1} is passed as in the first
  // call. An empty list alone does not say that the user cancelled; a caller has to look at
  // resultat for that.
  EXPECT_TRUE(choix.empty());
}

// The values to pick (the journal's categories) on a screen of 192 pixels per inch: the window is
// twice its width at 96 (the column's margin was scaled once more with the window) and the check
// column and the values fit in the list as at 96 (the room of the check column was counted at 96:
// the values ran under the scroll bar).
TEST_F(VrSelecEcranTest, TheEnumerationsAt192AreTwiceTheirWidthAt96AndFitTheirList) {
  // A monitor this large leaves room for the window at twice its width; on a smaller one the work
  // area could limit it and the ratio would prove nothing.
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  struct TMesure {
    // Index 0 holds the measures at 96 pixels per inch, index 1 those at 192. They start at 0, so
    // a script that never measured is caught by the strict comparison at the end: 0 is not greater
    // than 0 / 2.
    int Fenetre = 0, Colonnes = 0, Liste = 0;
  } mesures[2];
  for (int i = 0; i < 2; ++i) {
    const int ppp = i == 0 ? 96 : 192;
    E.Systeme.SetPPIEcran(ppp);
    DefinirDPIEcranCourant(ppp);  // the main form of the test stays at 96
    int resultat = -1;
    Ensuite([&, i] {
      auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
      ASSERT_NE(f, nullptr);
      E.Pilote.JusquAuRepos();
      TTremalinListe& g = f->ListeChoix().Liste();
      mesures[i].Fenetre = f->Width();
      // A grid of n columns has n - 1 lines between them, hence one pixel added from the second
      // column on. With widths of 20 and 300 the columns take 321 pixels, the figure to compare
      // with the width of the list.
      for (int c = 0; c < g.ColCount(); ++c) mesures[i].Colonnes += g.GetColWidths(c) + (c > 0 ? 1 : 0);  // the lines between
      mesures[i].Liste = g.Width();
      E.Pilote.Touche(VK_ESCAPE);
    });
    (void)TSaisieStd::SaisirEnumerationsAvecRetourModalResult(
        "Catégories", {"Connexions à la console d'hébergement et à ses services", "Installation"}, {}, {}, {}, {}, {},
        OptionSelec(cSelecModale), {cSelecAvecCheck}, "Catégorie", nullptr, resultat);
  }
  // This density is set by a free function and not on the test's environment, so it is put back to
  // 96 before the checks; the tests that follow measure at that density.
  DefinirDPIEcranCourant(96);
  // Two pixels of tolerance absorb the rounding of the scaled parts: a window of 321 at 96 may
  // measure from 640 to 644 at 192.
  EXPECT_NEAR(mesures[1].Fenetre, 2 * mesures[0].Fenetre, 2);
  for (const TMesure& m : mesures) {
    // The upper bound alone would also accept columns that collapsed. Asking for more than half
    // the list as well shows that they were really scaled along with the window.
    EXPECT_GT(m.Colonnes, m.Liste / 2);
    EXPECT_LE(m.Colonnes, m.Liste);
  }
}

// ---- sizes: the list's preferred height, the smallest window, the user's resizing ----

namespace {

class VrSelecTaillesTest : public VrSelecEcranTest {
 protected:
  // Runs the window modally with AScript once it is up, then cancels it.
  int Pendant(TVrSelec& F, TypeOptionsSelec AOptions, std::function<void()> AScript) {
    // AScript is copied into the queued step, while the window is held by reference. That
    // reference stays valid because Executer returns only after the step has closed the window
    // with Fermer.
    Ensuite([&, AScript] {
      // Waits for the pending layout and painting to finish, so that the script starts from
      // settled sizes and can compare later ones with them.
      E.Pilote.JusquAuRepos();
      AScript();
      F.Fermer(rsAnnule);
    });
    return F.Executer(&Contenu, OptionSelec(cSelecModale) | AOptions, {cSelecAvecCheck});
  }
};

}  // namespace

TEST_F(VrSelecTaillesTest, LaFenetreMontreToutesLesLignesDeSaListe) {
  TVrSelec f("Villes", {120, 120, 200, 140});
  (void)Pendant(f, 0, [&] {
    TTremalinListe& g = f.ListeChoix().Liste();
    // Both sides are grid row numbers that count the titles, so the last row is RowCount() - 1. If
    // it is fully visible in a freshly opened list, no row needs scrolling.
    EXPECT_EQ(g.DrawInfo().LastFullVisibleRow, g.RowCount() - 1);
    EXPECT_EQ(f.ListeChoix().Height(), f.Liste().HauteurPreferee());
  });
}

TEST_F(VrSelecTaillesTest, UneListeDeCentLignesEnMontreVingtCinq) {
  Contenu.Textes.assign(100, "ville");
  // Texts and states are parallel vectors, one entry per row, so both are resized to the same
  // count before the window loads them.
  Contenu.Etats.assign(100, cEtatDecoche);
  TVrSelec f("Villes", {});
  (void)Pendant(f, 0, [&] {
    TTremalinListe& g = f.ListeChoix().Liste();
    // Turns a grid row number into a count of content rows. With one title row and row 25 as the
    // last fully visible one, 25 - 1 + 1 gives 25.
    const int32_t visibles = g.DrawInfo().LastFullVisibleRow - g.FixedRows() + 1;
    EXPECT_EQ(visibles, f.Liste().NombreLignesVisiblesMax());
    EXPECT_EQ(visibles, 25);
  });
}

TEST_F(VrSelecTaillesTest, RegleDesTailles) {
  struct TCas {
    const char* Nom;
    TypeOptionsSelec Options;
    // Acts on the open window. Verifier runs after the layout has settled again and receives the
    // size measured just before this action, so a case can check a growth without knowing the
    // absolute sizes.
    std::function<void(TVrSelec&)> Agir;
    std::function<void(TVrSelec&, TSize AAvant)> Verifier;
  };
  const TCas cas[] = {
      {"JamaisPlusPetiteQueLeMinimum", OptionSelec(cSelecResizeable),
       [](TVrSelec& F) { F.SetBounds(F.Left(), F.Top(), 10, 10); },
       [](TVrSelec& F, TSize) {
         // The minimum is a client size, so it is compared with the client rectangle;
         // KLargeurMinimale is compared with the outer width. A request of 10 by 10 must be raised
         // to satisfy both, and leave the list its own smallest height.
         const TSize m = F.TailleMinimale();
         EXPECT_GE(F.ClientRect().Width(), m.cx);
         EXPECT_GE(F.ClientRect().Height(), m.cy);
         EXPECT_GE(F.Width(), TVrSelec::KLargeurMinimale);
         EXPECT_GE(F.ListeChoix().Height(), F.Liste().HauteurMin());
       }},
      {"LeMinimumCompteLesBoutons", 0,
       [](TVrSelec& F) {
         // The button is added while the window is open, so the minimum must be worked out again
         // from the buttons now shown. The window is not resizeable here: the limit applies to a
         // change of bounds made by code as well.
         F.SetBoutonCustom("Ajouter une ville", [](const TRect&) { return cActionNeutre; });
         F.SetBounds(F.Left(), F.Top(), 10, 10);
       },
       [](TVrSelec& F, TSize) {
         EXPECT_GE(F.ClientRect().Width(), F.BoutonValider->Width() + F.BoutonFermer->Width() + F.BoutonCustom->Width());
       }},
      {"LUtilisateurQuiAgranditEstRetenuEtLesColonnesSuivent", OptionSelec(cSelecResizeable),
       [](TVrSelec& F) { F.SetBounds(F.Left(), F.Top(), F.Width() + 120, F.Height() + 40); },
       [](TVrSelec& F, TSize AAvant) {
         // With cSelecResizeable, a change of bounds coming from outside the window counts as the
         // user's. The window remembers it, and a later request from the list no longer shrinks
         // it.
         EXPECT_TRUE(F.RedimensionneeParUtilisateur());
         EXPECT_EQ(F.Width(), AAvant.cx + 120);
         TTremalinListe& g = F.ListeChoix().Liste();
         int32_t colonnes = 0;
         for (int32_t c = 0; c < g.ColCount(); ++c) colonnes += g.GetColWidths(c);
         // The column starts at the 200 given to Initialiser and the window widens by 120. More
         // than 260 in total means that over half of the new width went to the columns, with some
         // margin left for what else the list draws.
         EXPECT_GT(colonnes, 200 + 60);  // the content column took the new room
       }},
      {"UneListeQuiDemandeMoinsGardeSaHauteur", 0,
       [](TVrSelec& F) { F.AjusterTaille(F.ListeChoix().Width(), 30); },
       [](TVrSelec& F, TSize AAvant) {
         // AjusterTaille is the list's own request, here for 30 pixels, less than it has. The
         // height does not go down, and the request is not mistaken for a resizing by the user.
         EXPECT_EQ(F.Height(), AAvant.cy);
         EXPECT_FALSE(F.RedimensionneeParUtilisateur());
       }},
      {"UneListeQuiDemandePlusGrandit", 0, [](TVrSelec& F) { F.AjusterTaille(F.ListeChoix().Width() + 50, 300); },
       [](TVrSelec& F, TSize AAvant) {
         // A larger request is granted to the list itself, not to the whole window: the list
         // becomes exactly 300 high, and the 50 pixels added to its width are found again in the
         // window's width.
         EXPECT_EQ(F.ListeChoix().Height(), 300);
         EXPECT_EQ(F.Width(), AAvant.cx + 50);
         EXPECT_EQ(F.DerniereLargeur(), F.ListeChoix().Width());
       }},
      {"SansAdapterHauteurLaListeGardeLaSienne", OptionSelec(cSelecSansAdapterHauteur),
       [](TVrSelec& F) { F.AjusterTaille(F.ListeChoix().Width(), 300); },
       [](TVrSelec& F, TSize AAvant) { EXPECT_EQ(F.Height(), AAvant.cy); }},
      {"SansAdapterLargeurLaListeGardeLaSienne", OptionSelec(cSelecSansAdapterLargeur),
       [](TVrSelec& F) { F.AjusterTaille(F.ListeChoix().Width() + 80, 0); },
       [](TVrSelec& F, TSize AAvant) { EXPECT_EQ(F.Width(), AAvant.cx); }},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TVrSelec f("Villes", {120, 120, 200, 140});
    // Done before the window runs, so that each case opens with the same column width of 200, the
    // base of the 200 + 60 check above.
    f.Liste().Initialiser({0}, {200});
    (void)Pendant(f, c.Options, [&] {
      const TSize avant{f.Width(), f.Height()};
      c.Agir(f);
      E.Pilote.JusquAuRepos();
      c.Verifier(f, avant);
    });
  }
}

// Resized by the user, the list counts the rows its new height shows: the most and the fewest it asks for.
TEST_F(VrSelecTaillesTest, UneHauteurDonneeParLUtilisateurFixeLeNombreDeLignesMontrees) {
  TVrSelec f("Villes", {120, 120, 200, 140});
  (void)Pendant(f, OptionSelec(cSelecResizeable), [&] {
    TTremalinListe& g = f.ListeChoix().Liste();
    // One row's pitch is its height plus the line under it. Leaving the line out would make three
    // rows fall short by three line widths, and the third added row would not be fully visible.
    const int32_t ligne = g.DefaultRowHeight() + g.DrawInfo().EffectiveHorzLineWidth;
    f.SetBounds(f.Left(), f.Top(), f.Width(), f.Height() + 3 * ligne);
    E.Pilote.JusquAuRepos();
    // The list opened with its four rows, and the window grew by exactly three pitches: 4 + 3 = 7.
    // The most and the fewest rows take the same value, which fixes the height the list will ask
    // for from now on.
    EXPECT_EQ(f.Liste().NombreLignesVisiblesMax(), 7);
    EXPECT_EQ(f.Liste().NombreLignesMin(), 7);
    f.SetBounds(f.Left(), f.Top(), f.Width(), 10);
    E.Pilote.JusquAuRepos();
    // A height of 10 is below the minimum, so the window stops at its smallest size; the count
    // follows the rows really shown there, 2, and not the height requested.
    EXPECT_EQ(f.Liste().NombreLignesVisiblesMax(), 2);
    EXPECT_GE(f.ListeChoix().Height(), f.Liste().HauteurMin());
  });
}

TEST_F(VrSelecTaillesTest, LaTailleDonneeParLUtilisateurResteQuandLaListeDemandeMoins) {
  TVrSelec f("Villes", {120, 120, 200, 140});
  (void)Pendant(f, OptionSelec(cSelecResizeable), [&] {
    f.SetBounds(f.Left(), f.Top(), f.Width() + 60, f.Height() + 80);
    E.Pilote.JusquAuRepos();
    // Read back after the layout instead of computed from the request, so that the comparison
    // below uses the size the window really took.
    const TSize voulue{f.Width(), f.Height()};
    f.AjusterTaille(100, 40);
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(f.Height(), voulue.cy);
    EXPECT_TRUE(f.RedimensionneeParUtilisateur());
  });
}

// ---- the custom button ----

TEST_F(VrSelecEcranTest, LeBoutonPersonnaliseNApparaitQuAvecUnLibelle) {
  TVrSelec f("Villes", {});
  // A button without an action assigned stays hidden, though it already has a default caption. The
  // caption given to SetBoutonCustom decides: a text shows the button, an empty one hides it
  // again, and a null action is accepted with it.
  EXPECT_FALSE(f.BoutonCustom->Visible());
  EXPECT_EQ(f.BoutonCustom->Caption(), "Nouveau");
  f.SetBoutonCustom("Tester", [](const TRect&) { return cActionNeutre; });
  EXPECT_TRUE(f.BoutonCustom->Visible());
  EXPECT_EQ(f.BoutonCustom->Caption(), "Tester");
  f.SetBoutonCustom("", nullptr);
  EXPECT_FALSE(f.BoutonCustom->Visible());
}

TEST_F(VrSelecEcranTest, LActionDuBoutonPersonnaliseRechargeCommeElleLeDit) {
  struct TCas {
    const char* Nom;
    TypeResultatActionCustom Reponse;
    // Copied to the provider inside the action, not before the opening: the first loading must
    // succeed for the window to appear, and only the reloading that follows the action fails.
    bool RienACharger;
    bool Recharge;
    TypeRangs Choix;  // the choice after the action
    int Resultat;
  };
  // Row 1 is chosen before the action. A neutral answer leaves the list alone; the two others
  // reload it, keeping {1} or emptying the choice. In the last case the reload finds nothing, and
  // the window must end with rsAbandonne by itself.
  const TCas cas[] = {
      {"NeutreNeChangeRien", cActionNeutre, false, false, {1}, rsAnnule},
      {"MajGarderSelection", cActionMajGarderSelection, false, true, {1}, rsAnnule},
      {"MajOublierSelection", cActionMajOublierSelection, false, true, {}, rsAnnule},
      {"UnRechargementQuiEchoueAbandonne", cActionMajGarderSelection, true, true, {1}, rsAbandonne},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TContenuTest contenu{{"Lyon", "Nantes", "Paris"}};
    TVrSelec f("Villes", {120, 120, 200, 140});
    TRect recu;
    f.SetBoutonCustom("Ajouter", [&](const TRect& R) {
      recu = R;
      contenu.RienACharger = c.RienACharger;
      return c.Reponse;
    });
    TypeRangs choix;
    Ensuite([&] {
      CliquerLigne(f, 1, 0);
      E.Pilote.Avancer(1000);
      E.Pilote.JusquAuRepos();
      // Forgets the loading done at the opening. Without this, the "Charger" it left in the
      // journal would look like a reload, and the neutral case would fail.
      contenu.Journal.clear();
      Cliquer(f.BoutonCustom);
      E.Pilote.JusquAuRepos();
      choix = f.Liste().GetRangsSelectionnes();
      // A failed reload has already closed the window and set its result. Closing it again with
      // rsAnnule would hide the rsAbandonne expected, so the script only closes a window that is
      // still waiting.
      if (f.ModalResult() == mrNone) f.Fermer(rsAnnule);
    });
    EXPECT_EQ(f.Executer(&contenu, OptionSelec(cSelecModale), {cSelecAvecCheck}), c.Resultat);
    EXPECT_EQ(contenu.AEntendu("Recharger") || contenu.AEntendu("Charger"), c.Recharge);
    if (c.Resultat != rsAbandonne) {
      EXPECT_EQ(choix, c.Choix);
    }
    // The action was given the list's rectangle on the screen.
    TTremalinListe& g = f.ListeChoix().Liste();
    EXPECT_EQ(recu.Left, g.ClientToScreen({0, 0}).X);
    EXPECT_EQ(recu.Top, g.ClientToScreen({0, 0}).Y);
    EXPECT_EQ(recu.Width(), g.ClientRect().Width());
  }
}

// The rows the custom button adds are shown at once: the list asks its window for the room.
TEST_F(VrSelecEcranTest, UneFenetreOuverteGranditQuandSonBoutonPersonnaliseAjouteDesLignes) {
  TVrSelec f("Villes", {120, 120, 200, 140});
  // Adds three rows to the four already loaded, with a state for each new text, then asks for a
  // reload that keeps the selection. That reload makes the list read the new rows and ask its
  // window for more height.
  f.SetBoutonCustom("Ajouter", [&](const TRect&) {
    for (const char* v : {"Metz", "Brest", "Nice"}) {
      Contenu.Textes.push_back(v);
      Contenu.Etats.push_back(cEtatDecoche);
    }
    return cActionMajGarderSelection;
  });
  int32_t avant = 0, apres = 0, lignes = 0, derniereVisible = 0;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    avant = f.Height();
    Cliquer(f.BoutonCustom);
    E.Pilote.JusquAuRepos();
    TTremalinListe& g = f.ListeChoix().Liste();
    apres = f.Height();
    lignes = g.RowCount() - g.FixedRows();
    derniereVisible = g.DrawInfo().LastFullVisibleRow;
    EXPECT_EQ(f.ListeChoix().Height(), f.Liste().HauteurPreferee());
    f.Fermer(rsAnnule);
  });
  (void)f.Executer(&Contenu, OptionSelec(cSelecModale), {cSelecAvecCheck});
  EXPECT_EQ(lignes, 7);
  const int32_t ligne = f.ListeChoix().Liste().DefaultRowHeight();
  // Three default row heights without the lines between rows, hence a lower bound: with rows of 20
  // and lines of 1, the growth would be 63 for a bound of 60.
  EXPECT_GE(apres - avant, 3 * ligne);
  EXPECT_EQ(derniereVisible, f.ListeChoix().Liste().RowCount() - 1);
}

TEST_F(VrSelecEcranTest, LeBoutonPersonnaliseEstInactifPendantUneEdition) {
  TVrSelec f("Villes", {});
  f.SetBoutonCustom("Ajouter", [](const TRect&) { return cActionNeutre; });
  // While an edition is in progress neither the custom button nor the closing button can be used,
  // so no reload or closing can start in the middle of it. Ending the edition gives the custom
  // button back.
  f.SetEditionEnCours(true);
  EXPECT_FALSE(f.BoutonCustom->Enabled());
  EXPECT_FALSE(f.BoutonFermer->Enabled());
  f.SetEditionEnCours(false);
  EXPECT_TRUE(f.BoutonCustom->Enabled());
}

// ---- the close-only window ----

TEST_F(VrSelecEcranTest, AvecLeBoutonFermerSeulFermerValideLeChoixPuisAnnule) {
  TVrSelec f("Villes", {});
  bool validerVisible = true;
  std::string libelle;
  Ensuite([&] {
    validerVisible = f.BoutonValider->Visible();
    libelle = f.BoutonFermer->Caption();
    CliquerLigne(f, 2, 0);
    E.Pilote.Avancer(1000);
    E.Pilote.JusquAuRepos();
    Cliquer(f.BoutonFermer);
  });
  // The closing button first validates the choice, then closes with rsAnnule. A caller in this
  // mode must therefore take the rows from what the provider received, {2} here, and cannot rely
  // on the result to know whether something was chosen.
  EXPECT_EQ(f.Executer(&Contenu, OptionSelec(cSelecModale) | OptionSelec(cSelecAvecBoutonFermer), {cSelecAvecCheck}),
            rsAnnule);
  EXPECT_FALSE(validerVisible);
  EXPECT_EQ(libelle, "Fermer");
  EXPECT_TRUE(Contenu.AEntendu("Valider"));
  EXPECT_EQ(Contenu.ValideS, (TypeRangs{2}));
}

// A window that frees itself answers at once; closed, it goes, and with it the provider it was
// given to free.
TEST_F(VrSelecEcranTest, UneFenetreAutodetruiteSeLibereAvecSonContenuUneFoisFermee) {
  for (const bool detruireContenu : {false, true}) {
    SCOPED_TRACE(detruireContenu ? "AvecSonContenu" : "SansSonContenu");
    auto contenu = std::make_unique<TContenuTest>(std::vector<std::string>{"Lyon", "Nantes"});
    // A flag shared with the provider, which stays readable after the provider is destroyed.
    // Reading a member of contenu itself would touch freed memory in the case where the window
    // deletes it.
    const std::shared_ptr<const bool> contenuVivant = contenu->Vivant();
    auto* f = new TVrSelec("Villes", {120, 120, 200, 140});
    TTemoin temoin(f);
    // Without cSelecModale the call returns while the window is still open, so the test goes on to
    // close it itself. cSelecResterSurPerteFocus keeps a change of focus in the meantime from
    // cancelling it.
    TypeOptionsSelec options = OptionSelec(cSelecAutodetruire) | OptionSelec(cSelecResterSurPerteFocus);
    if (detruireContenu) options |= OptionSelec(cSelecDetruireContenu);
    EXPECT_EQ(f->Executer(contenu.get(), options, {cSelecAvecCheck}), rsRetourImmediat);
    E.Pilote.JusquAuRepos();
    ASSERT_TRUE(f->Visible());
    E.Pilote.Touche(VK_ESCAPE);
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(temoin.Cible, nullptr) << "the window is freed";
    EXPECT_EQ(*contenuVivant, !detruireContenu);
    // Gives up the ownership without deleting, since the window has already done it; the
    // unique_ptr would otherwise delete the provider a second time. In the other case the pointer
    // still owns it and frees it at the end of the turn.
    if (detruireContenu) (void)contenu.release();  // freed with the window
  }
}

// A window that frees itself but whose content has nothing to load is never shown, and goes all the
// same, with its content when it was given to free.
TEST_F(VrSelecEcranTest, UneFenetreAutodetruiteDontLeContenuNeSeChargePasSeLibereAussi) {
  auto contenu = std::make_unique<TContenuTest>(std::vector<std::string>{"Lyon"});
  contenu->RienACharger = true;
  const std::shared_ptr<const bool> contenuVivant = contenu->Vivant();
  auto* f = new TVrSelec("Villes", {120, 120, 200, 140});
  TTemoin temoin(f);
  // The provider is handed over with release(), so the window alone must free it. After this call
  // f may already be gone: the test looks only at the witness and the shared flag, once the queue
  // is empty.
  EXPECT_EQ(f->Executer(contenu.release(), OptionSelec(cSelecAutodetruire) | OptionSelec(cSelecDetruireContenu), {}), rsAbandonne);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(temoin.Cible, nullptr) << "the window is freed";
  EXPECT_FALSE(*contenuVivant) << "and its content with it";
}

// A plain list of rows asked with the close button alone has a single button, which closes.
TEST_F(VrSelecEcranTest, UneListeSimpleAvecLeBoutonFermerSeulNAQueCeBouton) {
  TVrSelec f("Villes", {});
  bool validerVisible = true;
  std::string libelle;
  Ensuite([&] {
    validerVisible = f.BoutonValider->Visible();
    libelle = f.BoutonFermer->Caption();
    Cliquer(f.BoutonFermer);
  });
  int resultat = -1;
  (void)f.ExecuterListe(&Contenu, 4, {}, resultat, OptionSelec(cSelecModale) | OptionSelec(cSelecAvecBoutonFermer), {});
  EXPECT_EQ(resultat, rsAnnule);
  EXPECT_FALSE(validerVisible);
  EXPECT_EQ(libelle, "Fermer");
}

// A plain list of short rows takes at least the window's width at its creation, which the buttons
// need: its one column fills the window even when it does not fit the columns to the width.
TEST_F(VrSelecEcranTest, UneListeSimpleDeLignesCourtesPrendLaLargeurDesBoutons) {
  TVrSelec f("Villes", {});
  EXPECT_EQ(f.Width(), TVrSelec::KLargeurMinimale) << "its buttons need less than its smallest width";
  // Measured before the list is run: this is the client width at creation, the floor that the
  // single column must reach even though its rows are short and cSansAjusterLargeurAuto is set.
  const int32_t client = f.ClientRect().Width();
  int32_t colonne = 0, grille = 0, largeur = 0;
  Ensuite([&] {
    colonne = f.ListeChoix().Liste().GetColWidths(0);
    grille = f.ListeChoix().Liste().ClientRect().Width();
    largeur = f.ClientRect().Width();
    Cliquer(f.BoutonFermer);
  });
  int resultat = -1;
  (void)f.ExecuterListe(&Contenu, 4, {}, resultat, OptionSelec(cSelecModale), {cSansAjusterLargeurAuto});
  EXPECT_EQ(resultat, rsAnnule);
  EXPECT_EQ(colonne, client);
  EXPECT_EQ(grille, colonne) << "the column fills the grid";
  EXPECT_EQ(largeur, f.Liste().LargeurPreferee()) << "the window fits its list";
}

// ---- help ----

namespace {

// Stand-alone help service that opens nothing: it keeps the identifiers it is asked to show, in
// order, and derives the hint from the identifier, so that both can be compared exactly.
class TAideSelec : public TObjetInterfacable, public IMonsieurFiche {
 public:
  TAideSelec() : TObjetInterfacable(true) {}
  void AfficherAide(const std::string& AIdentifiant) override { Affichees.push_back(AIdentifiant); }
  std::string TexteAide(const std::string& AIdentifiant) override { return "Aide : " + AIdentifiant; }
  std::vector<std::string> Affichees;
};

}  // namespace

TEST_F(VrSelecEcranTest, LAideSeMontreAvecUnePageEtSOuvreParSonBoutonOuF1) {
  TVrSelec f("Villes", {});
  f.SetIdentifiantAide("ChoixVille");
  EXPECT_FALSE(f.BoutonAide->Visible()) << "no help service";
  IPtr<IMonsieurFiche> service = CreerInterface<IMonsieurFiche, TAideSelec>();
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IMonsieurFiche::IID,
                                                                                 IPtr<IInterface>(service));
  auto* aide = dynamic_cast<TAideSelec*>(service.get());
  // Set a second time because the first call found no service. Setting the identifier is what
  // makes the window look for the service, show the button and fetch its hint.
  f.SetIdentifiantAide("ChoixVille");
  EXPECT_TRUE(f.BoutonAide->Visible());
  EXPECT_EQ(f.BoutonAide->Hint, "Aide : ChoixVille");
  Ensuite([&] {
    Cliquer(f.BoutonAide);
    E.Pilote.Touche(VK_F1);
    E.Pilote.JusquAuRepos();
    f.Fermer(rsAnnule);
  });
  (void)f.Executer(&Contenu, OptionSelec(cSelecModale), {cSelecAvecCheck});
  // The same identifier twice: once for the click on the button, once for F1.
  EXPECT_EQ(aide->Affichees, (std::vector<std::string>{"ChoixVille", "ChoixVille"}));
  (void)InscrireAideFiches("");
}

// ---- an attached control ----

TEST_F(VrSelecEcranTest, UnControleAttacheEnHautElargitEtRehausseLaFenetre) {
  auto panneau = std::make_unique<TVrSkinPanel>(nullptr);
  panneau->SetBounds(0, 0, 400, 30);
  TVrSelec f("Villes", {120, 120, 200, 140});
  f.SetControleAttache(panneau.get(), aaHaut, true);
  int32_t largeur = 0, hautListe = 0;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    largeur = f.ClientRect().Width();
    // The difference of two screen positions gives the top of the list inside the window's client
    // area, whatever panels lie between them. At least 30 means that the attached panel has its
    // full height above the list.
    hautListe = f.ListeChoix().ClientToScreen({0, 0}).Y - f.ClientToScreen({0, 0}).Y;
    f.Fermer(rsAnnule);
  });
  (void)f.Executer(&Contenu, OptionSelec(cSelecModale), {cSelecAvecCheck});
  EXPECT_GE(largeur, 400);
  EXPECT_GE(hautListe, 30);
  EXPECT_EQ(panneau->Parent(), &f);
}

// ---- the work area ----

TEST_F(VrSelecTaillesTest, UneListePlusHauteQueLEcranRemplitLaZoneDepuisLeHaut) {
  // Thirty rows of three text lines each, with the row heights adapted to their text: enough to
  // pass the height of the screen well before the last row.
  Contenu.Textes.assign(30, "ligne\nsur trois\nlignes");
  Contenu.Etats.assign(30, cEtatDecoche);
  const TRect ancre{100, 300, 200, 320};
  TVrSelec f("Villes", ancre);
  const TRect zone = TSystemeFenetres::Courant()->ZoneTravailPres(ancre);
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    // The window takes the whole height of the work area and ignores the anchor vertically, like
    // the too-high case of PositionSelecPresDe, where the top goes to 0 and the height becomes
    // that of the area.
    EXPECT_EQ(f.Top(), zone.Top);
    EXPECT_EQ(f.Height(), zone.Height());
    EXPECT_EQ(f.ListeChoix().Height(), f.ClientRect().Height() - 22);
    f.Fermer(rsAnnule);
  });
  (void)f.Executer(&Contenu, OptionSelec(cSelecModale), {cSelecAvecCheck, cSelecAdapterHauteurLignes});
}

// Without an anchor the window keeps its list's height and gets no scroll bars of its own: the
// list scrolls its rows.
TEST_F(VrSelecTaillesTest, UneListePlusHauteQueLEcranSansAncreNeDonnePasDAscenseursALaFenetre) {
  Contenu.Textes.assign(30, "ligne\nsur trois\nlignes");
  Contenu.Etats.assign(30, cEtatDecoche);
  TVrSelec f("Villes", {});
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    const TRect zone = TSystemeFenetres::Courant()->ZoneTravailPres(f.BoundsRect());
    // A range of 0 means that the form has nothing to scroll. Its width equal to the list's
    // confirms that no bar takes room beside the list.
    EXPECT_EQ(f.VertScrollBar().Range(), 0);
    EXPECT_EQ(f.HorzScrollBar().Range(), 0);
    EXPECT_EQ(f.Width(), f.ListeChoix().Width());
    EXPECT_EQ(f.Top(), zone.Top);
    EXPECT_EQ(f.Height(), zone.Height());
    EXPECT_EQ(f.ListeChoix().Height(), f.ClientRect().Height() - 22);
    f.Fermer(rsAnnule);
  });
  (void)f.Executer(&Contenu, OptionSelec(cSelecModale), {cSelecAvecCheck, cSelecAdapterHauteurLignes});
}

TEST_F(VrSelecTaillesTest, UneFenetreQuiGranditPlusQueLEcranRemontePuisNeGardeQueCeQuiTient) {
  const TRect ancre{100, 600, 200, 620};
  TVrSelec f("Villes", ancre);
  const TRect zone = TSystemeFenetres::Courant()->ZoneTravailPres(ancre);
  (void)Pendant(f, OptionSelec(cSelecResizeable), [&] {
    const int32_t avant = f.ListeChoix().Height();
    // More than the room below: the window moves up.
    f.AjusterTaille(f.ListeChoix().Width(), zone.Bottom - f.Top());
    E.Pilote.JusquAuRepos();
    EXPECT_LE(f.Top() + f.Height(), zone.Bottom);
    EXPECT_GE(f.Top(), zone.Top);
    EXPECT_GT(f.ListeChoix().Height(), avant);
    // Fitted once, a list asking for more than the area leaves keeps only the growth that fits:
    // the window stays where it is and ends at the area's bottom.
    const int32_t ajustee = f.ListeChoix().Height(), haut = f.Top();
    f.AjusterTaille(f.ListeChoix().Width(), zone.Height() * 2);
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(f.Top(), haut);
    EXPECT_EQ(f.Top() + f.Height(), zone.Bottom);
    EXPECT_GE(f.ListeChoix().Height(), ajustee);
  });
}

// The window belongs to the modal window in front; a window in front that is not modal leaves it
// to the main form, as does the modal one once closed.
TEST_F(VrSelecEcranTest, LaFenetreAppartientALaFicheDuPremierPlan) {
  std::unique_ptr<TForm> autre = ActiverAutreFenetre();
  ASSERT_EQ(Application().ActiveForm(), autre.get());
  {
    TVrSelec f("Villes", {120, 120, 200, 140});
    EXPECT_EQ(f.Owner(), Principale) << "a window in front that is not modal";
  }
  // A visible form cannot be shown modally, so it is hidden first, and the queue is emptied before
  // ShowModal.
  autre->Hide();
  E.Pilote.JusquAuRepos();
  TComponent* proprietaire = nullptr;
  Ensuite([&] {
    // Built while the modal loop of the other form is running, the one moment when that form must
    // become the owner. The window is local to the script, so it is gone before the form that owns
    // it is freed.
    TVrSelec f("Villes", {120, 120, 200, 140});
    proprietaire = f.Owner();
    autre->SetModalResult(mrOk);
  });
  autre->ShowModal();
  EXPECT_EQ(proprietaire, autre.get());
  autre.reset();
  E.Pilote.JusquAuRepos();
  // Back to the main form once the other window is gone.
  TVrSelec f("Villes", {120, 120, 200, 140});
  EXPECT_EQ(f.Owner(), Principale);
}

TEST_F(VrSelecEcranTest, UneListeVideSEffaceDerriereLeLibelleDuPanneau) {
  struct TCas {
    const char* Nom;
    std::vector<std::string> Lignes;
    std::string Libelle;
    bool ListeVisible;
  };
  const TCas cas[] = {
      {"VideAvecLibelle", {}, "Aucune ville", false},
      {"VideSansLibelle", {}, "", true},
      {"AvecLignesEtLibelle", {"Lyon", "Nantes"}, "Aucune ville", true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TContenuTest contenu{c.Lignes};
    TVrSelec f("Villes", {120, 120, 200, 140});
    f.PanelPrincipal().SetCaption(c.Libelle);
    // Starts at the opposite of what the case expects, so a script that did not run fails the
    // comparison in all three cases.
    bool visible = !c.ListeVisible;
    int sombres = 0;  // the caption's pixels, in the panel's middle band
    Ensuite([&] {
      visible = f.Liste().Visible();
      E.Pilote.JusquAuRepos();
      const TImage image = E.Pilote.Image(f.Fenetre().Id());
      const TRect p = f.PanelPrincipal().BoundsRect();
      // Skips the top and bottom thirds of the panel: for a height of 90 starting at 0, rows 30 to
      // 59 are scanned. Borders are left out this way, and the dark pixels found come from the
      // caption centred in the panel.
      for (int y = p.Top + p.Height() / 3; y < p.Bottom - p.Height() / 3; ++y)
        for (int x = p.Left; x < p.Right; ++x)
          if ((image.Couleur(x, y) & 0xFF) < 0x60) ++sombres;
      E.Pilote.Touche(VK_ESCAPE);
    });
    EXPECT_EQ(f.Executer(&contenu, OptionSelec(cSelecModale), {cSelecAvecCheck}), rsAnnule);
    EXPECT_EQ(visible, c.ListeVisible);
    if (!c.ListeVisible) {
      EXPECT_GT(sombres, 20);
    }
  }
}

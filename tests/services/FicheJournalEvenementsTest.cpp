// The journal viewer's window on the headless screen over a source of prepared extracts: the
// category column, panel and grouping button follow the categories present; the category choice
// goes through the standard enumeration selection; sorting, grouping and refreshing keep the
// selected rows; the message column does not sort; the period reaches back to older journals.
#include "services/Fiche_JournalEvenements.h"

#include <gtest/gtest.h>

#include "core/DateHeure.h"
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"
#include "list/MoniteurTest.h"
#include "listext/VrSelec.h"
#include "services/SourceJournalEssai.h"
#include "VerificationsTest.h"

namespace {

class FicheJournalEvenements : public FormesCouleursTest {
 protected:
  TFicheModaleJournalEvenements& Fiche(std::vector<std::string> AExtraits, std::vector<std::string> ACodes = {}) {
    Source = IPtr<TSourceEssai>(Creer<TSourceEssai>(std::move(AExtraits)));
    F.reset(new TFicheModaleJournalEvenements(Principale));
    F->Preparer(IPtr<ISourceJournalEvenements>(Source.get()), ACodes, {}, nullptr, nullptr, nullptr);
    F->Show();
    E.Pilote.JusquAuRepos();
    return *F;
  }
  TFrameJournalDesEvenements& Frame() { return *F->Frame; }
  // The messages of the shown rows, "=Name" for a group row.
  std::vector<std::string> Lignes() {
    std::vector<std::string> r;
    TTableAffEvenement& t = *Frame().Table();
    for (int32_t rang = 1; rang <= t.RelaisListe20(); ++rang) {
      TypeAffEvenement e = t.Lire(t.RelaisListe17(rang));
      r.push_back(e.FEstUnCumul ? "=" + e.Categorie : e.Msg);
    }
    return r;
  }
  void Selectionner(const std::string& AMessage) {
    TTableAffEvenement& t = *Frame().Table();
    for (int32_t rang = 1; rang <= t.RelaisListe20(); ++rang)
      if (t.Lire(t.RelaisListe17(rang)).Msg == AMessage) Frame().ListeEvenements->AjouterLigneSelection(static_cast<uint32_t>(rang));
  }
  std::vector<std::string> MessagesSelectionnes() {
    std::vector<std::string> r;
    for (uint32_t n : Frame().ArticlesSelectionnes()) r.push_back(Frame().Table()->Lire(n).Msg);
    return r;
  }
  void TearDown() override {
    F.reset();
    FormesCouleursTest::TearDown();
  }
  IPtr<TSourceEssai> Source;
  std::unique_ptr<TFicheModaleJournalEvenements> F;
};

TEST_F(FicheJournalEvenements, OneCategoryShowsNoCategoryColumnPanelNorGroupingButton) {
  Fiche({Extrait({Evenement("2026-03-05T10:00:00Z", "HIST", "0", "a"), Evenement("2026-03-05T11:00:00Z", "HIST", "0", "b")},
                 false)},
        {"HIST"});
  TVrSkinListe& l = *Frame().ListeEvenements;
  EXPECT_LE(l.NumeroColonne("colCategorie"), 0);
  EXPECT_GT(l.NumeroColonne("colMessage"), 0);
  EXPECT_FALSE(Frame().PanelCat->Visible());
  EXPECT_FALSE(l.GetAvecBouton(bCumulEnListe));
  EXPECT_EQ(l.LibelleExtraction().Caption(), "2");
  EXPECT_EQ(F->Caption(), "Journal des événements");
  EXPECT_EQ(F->BtnFermer->Caption(), "Fermer");
}

TEST_F(FicheJournalEvenements, TwoOfThreeCategoriesChosenThroughTheSelectionWindow) {
  Fiche(TroisCategories());
  EXPECT_EQ(Frame().LabelCat->Caption(), "Catégories (Toutes)");
  EXPECT_TRUE(Frame().PanelCat->Visible());
  // Cancelling changes nothing.
  Ensuite([&] { E.Pilote.Touche(VK_ESCAPE); });
  Frame().BtnCategorieClick();
  EXPECT_EQ(Frame().LabelCat->Caption(), "Catégories (Toutes)");
  EXPECT_EQ(Lignes().size(), 4u);  // events only: no grouping
  // Unticking the first name (Base) and validating keeps the two others.
  Ensuite([&] {
    auto* s = dynamic_cast<TVrSelec*>(Application().ActiveForm());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Caption(), "Sélection des catégories");
    TTremalinListe& g = s->ListeChoix().Liste();
    const TRect r = g.CellRect(0, 1);
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    E.Pilote.JusquAuRepos();
    Cliquer(s->BoutonValider);
  });
  Frame().BtnCategorieClick();
  EXPECT_EQ(Frame().Table()->CategoriesSelectionnees(), (std::vector<std::string>{"Historique", "Sauvegarde"}));
  EXPECT_EQ(Frame().LabelCat->Caption(), "Catégories (2/3)");
  EXPECT_EQ(Frame().PanelCat->Hint, "Historique\r\nSauvegarde");
  EXPECT_EQ(Frame().ListeEvenements->LibelleExtraction().Caption(), "3");
}

TEST_F(FicheJournalEvenements, GroupingHidesTheCategoryColumnAndEnablesTheExpandButton) {
  Fiche(TroisCategories());
  TVrSkinListe& l = *Frame().ListeEvenements;
  ASSERT_TRUE(l.GetAvecBouton(bCumulEnListe));
  EXPECT_TRUE(l.EstColonneVisibleParNom("colCategorie"));
  EXPECT_FALSE(l.GetBouton(bDeploiement).Enabled());
  Selectionner("base lente");
  l.GetBouton(bCumulEnListe).SetEnfonce(true);
  Frame().BoutonFamillesClick();
  EXPECT_FALSE(l.EstColonneVisibleParNom("colCategorie"));
  EXPECT_TRUE(l.GetBouton(bDeploiement).Enabled());
  EXPECT_EQ(Lignes().front(), "=Base");
  EXPECT_EQ(MessagesSelectionnes(), (std::vector<std::string>{"base lente"}));
  l.GetBouton(bCumulEnListe).SetEnfonce(false);
  Frame().BoutonFamillesClick();
  EXPECT_TRUE(l.EstColonneVisibleParNom("colCategorie"));
  EXPECT_FALSE(l.GetBouton(bDeploiement).Enabled());
  EXPECT_EQ(MessagesSelectionnes(), (std::vector<std::string>{"base lente"}));
}

TEST_F(FicheJournalEvenements, SortingAllowedOnEveryColumnButTheMessage) {
  Fiche(TroisCategories());
  struct TCas {
    const char* Colonne;
    bool Autorise;
  };
  for (const TCas& c : {TCas{"colDate", true}, TCas{"colNiveau", true}, TCas{"colCategorie", true}, TCas{"colMessage", false}}) {
    bool autorise = !c.Autorise;
    Frame().ListeEvenementsSurAutoriserTri(c.Colonne, autorise);
    EXPECT_EQ(autorise, c.Autorise) << c.Colonne;
  }
  Selectionner("sauvegarde échouée");
  Frame().ListeEvenements->SetNomColonneTri(1, "colNiveau");
  Frame().ListeEvenementsSurTrierColonnes();
  EXPECT_EQ(Frame().Table()->ColonneTri(), colNiveau);
  EXPECT_EQ(MessagesSelectionnes(), (std::vector<std::string>{"sauvegarde échouée"}));
}

// The level's title clicked twice, as a user does: the levels one way, then the other; two events
// of one level keep the newer first.
TEST_F(FicheJournalEvenements, ATitleClickedTwiceSortsItsColumnOneWayThenTheOther) {
  Fiche(TroisCategories());
  TVrSkinListe& l = *Frame().ListeEvenements;
  TTremalinListe& g = l.Liste();
  const TRect titre = g.CellRect(g.Colonnes().IndiceColonneAffichee("colNiveau") - 1 + g.FixedCols(), 0);
  std::vector<std::vector<std::string>> ordres;
  for (int i = 0; i < 2; ++i) {
    E.Pilote.Avancer(700);  // not a double click
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, titre.Left + 6, (titre.Top + titre.Bottom) / 2));
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(Frame().Table()->ColonneTri(), colNiveau);
    ordres.push_back(Lignes());
  }
  using V = std::vector<std::string>;
  EXPECT_EQ(ordres, (std::vector<V>{V{"mise à jour installée", "version 3 trouvée", "base lente", "sauvegarde échouée"},
                                    V{"sauvegarde échouée", "base lente", "mise à jour installée", "version 3 trouvée"}}));
}

TEST_F(FicheJournalEvenements, RefreshingKeepsTheSelectedRowsAndAddsNewEvents) {
  Fiche(TroisCategories());
  Selectionner("base lente");
  Source->Extraits[0] = Extrait({Evenement("2026-03-05T10:00:00Z", "HIST", "0", "mise à jour installée"),
                                 Evenement("2026-03-05T11:00:00Z", "BASE", "1", "base lente"),
                                 Evenement("2026-03-05T12:00:00Z", "BASE", "0", "base rapide"),
                                 Evenement("2026-03-04T09:00:00Z", "SAUVEGARDE", "2", "sauvegarde échouée")},
                                true);
  Cliquer(Frame().BtnRafraichir);
  E.Pilote.JusquAuRepos();
  // A refresh reads every journal: the new event and the oldest one.
  EXPECT_EQ(Lignes().size(), 6u);
  EXPECT_EQ(Frame().ListeEvenements->LibelleExtraction().Caption(), "6");
  EXPECT_EQ(MessagesSelectionnes(), (std::vector<std::string>{"base lente"}));
}

TEST_F(FicheJournalEvenements, AnEarlierStartLoadsOlderJournalsThenBoundsTheCalendars) {
  Fiche(TroisCategories());
  EXPECT_FALSE(Frame().Table()->ToutCharge());
  EXPECT_EQ(Frame().DCDu->Date(), EncodeDate(2026, 3, 1));
  // The period runs to the end of what is loaded.
  EXPECT_EQ(Frame().DCAu->Date(), Frame().Table()->FinAffiche());
  EXPECT_EQ(Frame().DCDu->DateMax(), Frame().Table()->FinAffiche());
  EXPECT_EQ(Frame().DCAu->DateMin(), EncodeDate(2026, 3, 1));
  Frame().DCDu->SetDateMin(EncodeDate(2026, 1, 1));
  Frame().DCDu->SetDateSansEvenement(EncodeDate(2026, 1, 1));
  Frame().DCDateChange();
  EXPECT_TRUE(Frame().Table()->ToutCharge());
  EXPECT_EQ(Frame().ListeEvenements->LibelleExtraction().Caption(), "5");
  EXPECT_EQ(Frame().DCDu->DateMin(), EncodeDate(2026, 2, 20));
  EXPECT_EQ(Frame().DCAu->DateMin(), EncodeDate(2026, 2, 20));
  EXPECT_EQ(Frame().DCDu->Date(), EncodeDate(2026, 2, 20));
}

TEST_F(FicheJournalEvenements, AnEmptyJournalDisablesTheDates) {
  Fiche({"<AUTRE/>"});
  EXPECT_FALSE(Frame().DCDu->Enabled());
  EXPECT_FALSE(Frame().DCAu->Enabled());
  EXPECT_EQ(Frame().ListeEvenements->LibelleExtraction().Caption(), "0");
  // Today in both, never a date of zeros.
  EXPECT_EQ(Frame().DCDu->Date(), AujourdHui());
  EXPECT_EQ(Frame().DCAu->Date(), AujourdHui());
  EXPECT_EQ(Frame().DCDu->Text().find("00/00"), std::string::npos) << Frame().DCDu->Text();
}

// In both themes, at 96 pixels per inch and on a screen at 192.
class ImagesFicheJournal : public FicheJournalEvenements, public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(ImagesFicheJournal, TheViewerInBothThemes) {
  const auto [sombre, ppp] = GetParam();
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  E.Systeme.SetPPIEcran(ppp);
  DefinirDPIEcranCourant(ppp);  // the main form of the test stays at 96
  Skin()->SetThemeSombre(sombre);
  Fiche(TroisCategories());
  // A period that does not depend on today's date.
  Frame().DCAu->SetDateSansEvenement(EncodeDate(2026, 3, 5));
  Frame().DCDateChange();
  E.Pilote.Avancer(1000);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(F->PixelsPerInch, ppp);
  const TImage image = E.Pilote.Image(F->Fenetre().Id());
  DefinirDPIEcranCourant(0);
  // At most 0.01 % of the pixels: dates in another order show.
  ComparerAvecReference(image, std::string("journal_evenements") + (sombre ? "_sombre" : "_clair") + (ppp == 96 ? "" : "_192"), 1);
}

// The count under the list is centred in its cell both ways, in both themes and at both resolutions.
TEST_P(ImagesFicheJournal, TheEventCountIsCentredInItsCell) {
  const auto [sombre, ppp] = GetParam();
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  E.Systeme.SetPPIEcran(ppp);
  DefinirDPIEcranCourant(ppp);
  testsolvard::TGardeReglage garde([] { DefinirDPIEcranCourant(0); });
  Skin()->SetThemeSombre(sombre);
  Fiche(TroisCategories());
  E.Pilote.JusquAuRepos();
  TVrLabel& l = Frame().ListeEvenements->LibelleExtraction().Label();
  ASSERT_EQ(l.Caption(), "4");
  const TImage image = E.Pilote.Image(F->Fenetre().Id());
  const TPoint o = F->ScreenToClient(l.ClientToScreen({0, 0}));
  const TColor fond = image.Couleur(o.X + 1, o.Y + 1);
  // The rows and columns of the cell that hold ink of the digit.
  int haut = l.Height(), bas = -1, gauche = l.Width(), droite = -1;
  for (int y = 0; y < l.Height(); ++y)
    for (int x = 0; x < l.Width(); ++x) {
      const TColor c = image.Couleur(o.X + x, o.Y + y);
      const int e = std::max({std::abs(RougeDe(c) - RougeDe(fond)), std::abs(VertDe(c) - VertDe(fond)),
                              std::abs(BleuDe(c) - BleuDe(fond))});
      if (e <= 96) continue;
      haut = std::min(haut, y), bas = std::max(bas, y), gauche = std::min(gauche, x), droite = std::max(droite, x);
    }
  ASSERT_GE(bas, 0) << "no digit drawn in the count's cell";
  const int tolerance = ppp / 96 + 1;
  EXPECT_LE(std::abs(haut - (l.Height() - 1 - bas)), tolerance) << "ink rows " << haut << ".." << bas << " of " << l.Height();
  EXPECT_LE(std::abs(gauche - (l.Width() - 1 - droite)), tolerance) << "ink columns " << gauche << ".." << droite << " of " << l.Width();
}

// A stand-in for the program's sending of the journal: its presence offers the mail button.
class TEnvoiEssai : public TObjetInterfacable, public IEnvoiJournalAssistance {
 public:
  TEnvoiEssai() : TObjetInterfacable(true) {}
  void Envoyer(const IPtr<IInformationApplication>&, const IPtr<ISessionsClientsHttp>&, const IPtr<IAttente>&,
               const IPtr<ISourceJournalEvenements>&) override {}
};

// The mail button beside "Rafraîchir" is a framed square of the same height on the same line, in
// both themes and at both resolutions.
TEST_P(ImagesFicheJournal, TheMailButtonIsAFramedSquareInLineWithRefresh) {
  const auto [sombre, ppp] = GetParam();
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  E.Systeme.SetPPIEcran(ppp);
  DefinirDPIEcranCourant(ppp);
  testsolvard::TGardeReglage garde([] { DefinirDPIEcranCourant(0); });
  TDictionnaireExtensions& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  d.AjouterExtension(IEnvoiJournalAssistance::IID, CreerInterface<IInterface, TEnvoiEssai>());
  testsolvard::TGardeReglage retrait([&] { d.SupprimerExtension(IEnvoiJournalAssistance::IID); });
  Skin()->SetThemeSombre(sombre);
  Fiche(TroisCategories());
  E.Pilote.JusquAuRepos();
  TVrFlatBoutonImage& m = *Frame().BtnAssistance;
  TVrButton& r = *Frame().BtnRafraichir;
  ASSERT_TRUE(m.Visible());
  EXPECT_EQ(m.Height(), r.Height());
  EXPECT_EQ(m.Width(), m.Height());
  EXPECT_EQ(m.Top(), r.Top());
  EXPECT_EQ(m.Height(), 28 * ppp / 96);
  const TImage image = E.Pilote.Image(F->Fenetre().Id());
  const TPoint o = F->ScreenToClient(m.ClientToScreen({0, 0}));
  const TColor fond = image.Couleur(o.X - 2, o.Y + m.Height() / 2);
  auto ecart = [&](int AX, int AY) {
    const TColor c = image.Couleur(o.X + AX, o.Y + AY);
    return std::max({std::abs(RougeDe(c) - RougeDe(fond)), std::abs(VertDe(c) - VertDe(fond)), std::abs(BleuDe(c) - BleuDe(fond))});
  };
  // The frame: one line on each side, the middle of each edge.
  const int w = m.Width(), h = m.Height();
  for (const TPoint p : {TPoint{0, h / 2}, TPoint{w - 1, h / 2}, TPoint{w / 2, 0}, TPoint{w / 2, h - 1}})
    EXPECT_GT(ecart(p.X, p.Y), 24) << "no frame at " << p.X << "," << p.Y;
  // Inside the frame, out of the envelope: the face, not the frame again.
  EXPECT_LE(ecart(2 * ppp / 96 + 1, h / 2), ecart(0, h / 2) / 2);
}

// The viewer opened beside a main window at 96 and then moved alone to a monitor at 192: its list
// follows it (rows, columns, bars and texts laid out at 192, not at the main window's 96), and it
// looks as when opened on that monitor.
TEST_F(FicheJournalEvenements, MovedAloneToAMonitorAt192ItsListFollowsIt) {
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  DefinirDPIEcranCourant(0);  // the painters follow the main form, which stays at 96
  testsolvard::TGardeReglage garde([] { DefinirDPIEcranCourant(0); });
  Fiche(TroisCategories());
  Frame().DCAu->SetDateSansEvenement(EncodeDate(2026, 3, 5));
  Frame().DCDateChange();
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = Frame().ListeEvenements->Liste();
  const int ligne = g.DefaultRowHeight(), titre = g.HauteurTitreTri, colonne = g.GetColWidths(0);
  DeplacerSurMoniteur(E, *F, 192);
  E.Pilote.Avancer(1000);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Principale->PixelsPerInch, 96);
  EXPECT_EQ(F->PixelsPerInch, 192);
  EXPECT_EQ(g.PPIListe(), 192);
  EXPECT_EQ(g.DefaultRowHeight(), 2 * ligne);
  EXPECT_EQ(g.HauteurTitreTri, 2 * titre);
  EXPECT_NEAR(g.GetColWidths(0), 2 * colonne, 2);
  ComparerAvecReference(E.Pilote.Image(F->Fenetre().Id()), "journal_evenements_clair_192", 1);
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesFicheJournal, ::testing::Combine(::testing::Bool(), ::testing::Values(96, 192)),
                         [](const auto& I) {
                           return std::string(std::get<0>(I.param) ? "sombre" : "clair") + (std::get<1>(I.param) == 96 ? "" : "192");
                         });

}  // namespace

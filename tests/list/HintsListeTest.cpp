// The hint zones of the grid and the context menu of the list, over the clients screen.

#include "list/HintsListe.h"

#include "list/HintsCelluleListe.h"
#include "list/HintsHtmlListe.h"

#include "forms/VrPopupMenu.h"
#include "html/VrHTMLUtils.h"
#include "list/ElementsCelluleTest.h"
#include "list/InspectionListe.h"

namespace {

// At (5,5) the pictogram and "texte 1" both contain the point, and the pictogram's flag decides.
// At (50,5) only the two texts do, and the later one is taken. The last argument bounds the
// abscissa: with 40, the same point gives nothing.
TEST(HintZoneAuPointTest, APictogramWinsOverTextAndTheLastDeclaredTextWins) {
  const std::vector<TypeDrawHint> zones = {{true, "picto", Rect(0, 0, 20, 20)},
                                           {false, "texte 1", Rect(0, 0, 100, 20)},
                                           {false, "texte 2", Rect(10, 0, 100, 20)}};
  EXPECT_EQ(HintZoneAuPoint(zones, {5, 5}, 200), "picto");
  EXPECT_EQ(HintZoneAuPoint(zones, {50, 5}, 200), "texte 2");
  EXPECT_EQ(HintZoneAuPoint(zones, {50, 5}, 40), "");  // beyond the grid's width
  EXPECT_EQ(HintZoneAuPoint(zones, {5, 50}, 200), "");
}

// Puts four clients on the main form with a popup menu that counts its openings. The list sorts
// them by name, so grid rows 1 to 4 are Bernard, Durand, Martin and Petit, whatever the order
// given in SetUp; row 0 holds the titles.
class MenuContextuelListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    L = PoserEcranClients(Principale, 380, Table,
                          {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"), Client("Martin", 4500, "Paris"),
                           Client("Petit", 80, "Lille")});
    Menu = new TVrPopupMenu(Principale);
    // The count goes up when the menu is about to show, so a test can tell an opened menu from a
    // click that was ignored.
    Menu->OnInitBeforePopup = [this](TComponent*) { ++Ouvertures; };
    L->PopupMenu = Menu;
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    // The list lets go of the menu before the forms are taken down, so it holds no pointer to it
    // while they are destroyed.
    L->PopupMenu = nullptr;
    FormesTest::TearDown();
  }
  // Gives a point 5 pixels right and 4 down from the cell's top left corner, in screen
  // coordinates, as both the pilot's mouse and PointMenuContextuel expect.
  TPoint Ecran(int ACol, int ARow) {
    const TRect r = L->Liste().CellRect(ACol, ARow);
    return TEcranVirtuel::Ecran(L->Liste(), r.Left + 5, r.Top + 4);
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
  TVrPopupMenu* Menu = nullptr;
  int Ouvertures = 0;
};

TEST_F(MenuContextuelListeTest, OnlyOverTheSelection) {
  L->Liste().SelectionClicDroit = false;
  TPoint p;
  // No row is selected yet, so the point is refused even though it lies on a data row. Once row 2
  // is selected, the same point is accepted and handed back unchanged.
  EXPECT_FALSE(PointMenuContextuel(L->Liste(), Ecran(1, 2), p));
  L->Liste().SelectionnerLigne({1, 2});
  ASSERT_TRUE(PointMenuContextuel(L->Liste(), Ecran(1, 2), p));
  EXPECT_EQ(p, Ecran(1, 2));
}

TEST_F(MenuContextuelListeTest, TheMenuKeyOpensUnderTheFirstSelectedRow) {
  TPoint p;
  // The point (-1,-1) stands for the keyboard, which has no pointer position. Without a selection
  // there is no row to open under, so the call fails.
  EXPECT_FALSE(PointMenuContextuel(L->Liste(), {-1, -1}, p));
  L->Liste().SelectionnerLigne({1, 3});
  // Rows 3 and 4 are now selected. The menu is anchored to row 3, the upper one, at the bottom
  // right corner of its cell in column 0.
  L->Liste().SelectionnerPlageLignes({1, 4});
  ASSERT_TRUE(PointMenuContextuel(L->Liste(), {-1, -1}, p));
  const TRect r = L->Liste().RectCellule(0, 3, false);
  EXPECT_EQ(p, L->Liste().ClientToScreen({r.Right, r.Bottom}));
}

TEST_F(MenuContextuelListeTest, ARightClickOnASelectedRowOpensTheListsMenu) {
  // With selection by right click off, the first click leaves row 2 unselected and opens nothing.
  // Otherwise that click could select the row itself and the two halves of the test would not
  // differ.
  L->Liste().SelectionClicDroit = false;
  E.Pilote.Cliquer(Ecran(1, 2), TBoutonSouris::mbRight);
  EXPECT_EQ(Ouvertures, 0);
  L->Liste().SelectionnerLigne({1, 2});
  E.Pilote.Cliquer(Ecran(1, 2), TBoutonSouris::mbRight);
  EXPECT_EQ(Ouvertures, 1);
}

}  // namespace

namespace {

// Asks for a cell's hint directly by column and row, without mouse or delay, and builds the
// expected HTML with the same helpers as the list.
class HintsGrilleTest : public MenuContextuelListeTest {
 protected:
  std::string Hint(int ACol, int ARow) {
    THintInfo info;
    const std::string texte = HintCelluleGrille(L->Liste(), ACol, ARow, &info);
    // Checked at each call: a cell with a hint sets the reshow delay to 400, and a cell without
    // one leaves it at 0.
    EXPECT_EQ(info.ReshowTimeout, texte.empty() ? 0 : 400);
    return texte;
  }
  // A plain text in the list's HTML hint form.
  std::string Html(const std::string& ATexte) {
    // The point size is read from the list rather than written as a number, so the expected text
    // follows the size its cells really use.
    return TexteHtmlStyle(TexteCrLfVersBr(ATexte), {clNone, clNone, clNone}, 0, 0, L->Liste().TaillePoliceCellules());
  }
};

TEST_F(HintsGrilleTest, ADataCellWhoseTextFitsHasNoHintUnlessForced) {
  EXPECT_EQ(Hint(2, 1), "");
  // The rank counts data rows from 1, so rank 1 is Bernard's row. Row 2 fails the condition and
  // stays without a hint, which shows that the answer is taken cell by cell.
  L->SurForcerHint = [](TVrCustomSkinListe*, int ARang, const std::string& ANom) { return ARang == 1 && ANom == "Ville"; };
  EXPECT_EQ(Hint(2, 1), Html("Nantes"));  // Bernard's town: the rows are sorted by name
  EXPECT_EQ(Hint(2, 2), "");
}

TEST_F(HintsGrilleTest, ATextCutByItsColumnIsItsHint) {
  // At 20 pixels the name no longer fits its column, which is what makes the full text worth a
  // hint.
  L->Liste().SetColWidths(0, 20);
  EXPECT_EQ(Hint(0, 1), Html("Bernard"));
}

TEST_F(HintsGrilleTest, TheOwnersHintComesFirstWhenTheCellCannotShowIt) {
  // The owner gets the column counted from 1: grid column 1 arrives as 2, hence "Montant 2,3" for
  // cell (1,3). Only row 3 gets the long ending, too wide for the cell; "Montant 2,2" fits and so
  // gives no hint.
  L->SurAccederHint = [](TVrCustomSkinListe*, int ACol, int ALigne, const std::string& ANom, int&) {
    return ANom + " " + std::to_string(ACol) + "," + std::to_string(ALigne) + (ALigne == 3 ? " de la commande & <suite>" : "");
  };
  EXPECT_EQ(Hint(1, 3), Html("Montant 2,3 de la commande & <suite>"));
  EXPECT_EQ(Hint(1, 2), "");  // it fits
}

TEST_F(HintsGrilleTest, TheTitlesEdgeAdvisesTheAutomaticWidth) {
  L->ShowHintTitre = true;
  L->OnHintTitre = [](TVrCustomSkinListe*, int ACol, int) { return "Titre " + std::to_string(ACol); };
  L->Liste().SetOptions(Avec(L->Liste().Options(), goColSizing));
  // The cursor tells the title's edge from its middle. The resizing cursor brings the advice in
  // place of the owner's title hint, and the normal cursor brings that hint back. Here the owner
  // receives grid column 1 as 1.
  L->Liste().Cursor = KCurseurRedimColonne;
  EXPECT_EQ(Hint(1, 0), Html("Double-cliquer pour redimensionner automatiquement la colonne"));
  L->Liste().Cursor = L->Liste().NormalCursor;
  EXPECT_EQ(Hint(1, 0), Html("Titre 1"));
}

// The kind of cell decides, not its text: the same address in a standard cell gives nothing. A
// link cell's own font colour replaces the default link colour, its address is escaped for HTML,
// and an empty address gives no hint.
TEST(HintLienCelluleTest, MailAndLinkCellsShowTheirAddressInTheirLinkColour) {
  TypeInfosCell mail;
  mail.CreateMail("jean@exemple.fr");
  EXPECT_EQ(HintLienCellule(mail),
            MarquerContenuHtml(SpanStyle("jean@exemple.fr", fsUnderline, CouleursHtml(clNone, KCouleurLienHint, clNone)), 0));
  TypeInfosCell lien;
  lien.CreateLink("https://exemple.fr/?a=1&b=<2>", nullptr);
  lien.FFontColor = 0x00AA00;
  EXPECT_EQ(HintLienCellule(lien), MarquerContenuHtml(SpanStyle("https://exemple.fr/?a=1&amp;b=&lt;2&gt;", fsUnderline,
                                                                CouleursHtml(clNone, 0x00AA00, clNone)),
                                                      0));
  TypeInfosCell texte;
  texte.CreateStd("jean@exemple.fr", taLeftJustify, "");
  EXPECT_EQ(HintLienCellule(texte), "");
  TypeInfosCell vide;
  vide.CreateMail("");
  EXPECT_EQ(HintLienCellule(vide), "");
}

TEST_F(HintsGrilleTest, TitleHintsOnlyWithShowHintTitre) {
  L->OnHintTitre = [](TVrCustomSkinListe*, int ACol, int) { return "Titre " + std::to_string(ACol); };
  EXPECT_EQ(Hint(1, 0), "");
  L->ShowHintTitre = true;
  EXPECT_EQ(Hint(1, 0), Html("Titre 1"));
}

}  // namespace

namespace {

// A selection widened with Shift and an arrow ends with the key: the hints come back at once (they
// waited for a mouse release before).
TEST_F(HintsGrilleTest, HintsComeBackAfterShiftWithAnArrow) {
  // The name must be cut, otherwise the cell would have no hint to bring back.
  L->Liste().SetColWidths(0, 20);
  L->Liste().SetFocus();
  L->Liste().SelectionnerLigne({1, 1});
  E.Pilote.JusquAuRepos();
  // The keys only reach the list if it has the focus; without this check a key lost elsewhere
  // would leave the state normal and prove nothing.
  ASSERT_TRUE(L->Liste().Focused());
  for (const uint16_t touche : {VK_DOWN, VK_UP, VK_NEXT}) {
    SCOPED_TRACE(touche);
    E.Pilote.Touche(touche, ssShift);
    // The state must already be normal after the key alone, since no mouse button is pressed or
    // released in this loop.
    EXPECT_EQ(L->Liste().EtatGrille(), egNormal);
    const TRect r = L->Liste().CellRect(0, 1);
    E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), r.Left + 3, r.Top + 3));
    E.Pilote.Avancer(Application().HintPause + 10);
    ASSERT_TRUE(Application().HintVisible());
    EXPECT_EQ(Application().HintCourant(), Html("Bernard"));
    // The pointer leaves the window before the next key.
    E.Pilote.Deplacer({1, 1});
    // Waiting past the hide delay lets the shown hint go, so the next round cannot pass on the
    // hint of the previous key.
    E.Pilote.Avancer(Application().HintHidePause + 10);
  }
}

// The plain path through the application: the pointer stops on the cell, the virtual clock passes
// the hint delay, and the full name shows without any key or click.
TEST_F(HintsGrilleTest, ThePointerRestingOnACutTextShowsIt) {
  L->Liste().SetColWidths(0, 20);
  E.Pilote.JusquAuRepos();
  const TRect r = L->Liste().CellRect(0, 1);
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), r.Left + 3, r.Top + 3));
  E.Pilote.Avancer(Application().HintPause + 10);
  ASSERT_TRUE(Application().HintVisible());
  EXPECT_EQ(Application().HintCourant(), Html("Bernard"));
}

}  // namespace

namespace {

// The elements a cell may show under the pointer: an HTML cell (Bernard), a drawn control (Durand),
// a grouping button (Martin's group row).
class HintsElementsTest : public ElementsCelluleTest {
 protected:
  HintsElementsTest() : ElementsCelluleTest(false) {}
  // Starts from the set-up of FormesTest and then mounts its own screen, with the HTML cell and
  // the three clients these tests need. TearDown goes to the same level to match.
  void SetUp() override {
    FormesTest::SetUp();
    Monter({100, 100, 640, 320}, {10, 10, 600, 260},
           "<span title=\"Fiche du client\">Voir la fiche</span> "
           "<a href=\"https://exemple.fr/c?id=1&amp;v=2\" title=\"Lien\">adresse</a>",
           {"Durand", "Bernard", "Martin"}, 200);
    L->Liste().Invalidate();
    // The repaint has to be finished before a test looks for a node, because the tests aim at the
    // zones of the laid-out document.
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override { FormesTest::TearDown(); }
  // Fills the hint request by hand and calls the composer at once, with no delay to wait for. P is
  // in the list's client coordinates, and the text comes back through the pointer in HintStr.
  std::string Hint(TPoint P) {
    std::string texte;
    THintInfo info;
    info.HintControl = &L->Liste();
    info.CursorPos = P;
    info.HintStr = &texte;
    ComposerHintGrille(L->Liste(), info);
    return texte;
  }
  // The middle of the first node of the document that satisfies APred.
  TPoint CentreNoeud(const std::function<bool(THtmlContent*)>& APred) {
    for (THtmlContent* n : Doc.FlatChildNodes())
      if (APred(n)) return Centre(n->ZoneRect());
    // The function returns a value, so a fatal assertion cannot be used here. The failure is
    // recorded and a point outside the list is returned.
    ADD_FAILURE() << "no such node";
    return {-1, -1};
  }
};

TEST_F(HintsElementsTest, AnHtmlNodeGivesItsTitleAndALinkItsAddressUnderlined) {
  // A single document is cached, that of Bernard's cell, the only one shown as HTML.
  ASSERT_EQ(L->Liste().Peintre()->TailleCacheHtml(), 1u);
  const TPoint fiche = CentreNoeud([](THtmlContent* n) { return n->Title() == "Fiche du client"; });
  EXPECT_EQ(Hint(fiche), "Fiche du client");
  const TPoint lien = CentreNoeud([](THtmlContent* n) { return !n->URL().empty(); });
  // The link also has the title "Lien", but its address is what shows. Unlike the plain title
  // above, it comes marked as HTML, so the marker is taken off before the content is compared.
  const std::string h = Hint(lien);
  int largeur = 0;
  ASSERT_TRUE(EstContenuHtml(h)) << h;
  const std::string contenu = ExtraireContenuHtml(h, largeur, 0);
  EXPECT_NE(contenu.find("https://exemple.fr/c?id=1&amp;v=2"), std::string::npos) << contenu;
  EXPECT_NE(contenu.find("underline"), std::string::npos) << contenu;
  EXPECT_EQ(contenu, SpanStyle("https://exemple.fr/c?id=1&amp;v=2", fsUnderline,
                               CouleursHtml(clNone, KCouleurLienHint, clNone)));
}

// While a row is dragged, the pointer resting on a cell that has a hint shows none: the drag's
// picture is what follows the pointer.
TEST_F(HintsElementsTest, NoHintShowsWhileARowIsDragged) {
  TTremalinListe& g = L->Liste();
  g.SetOruOptions(Avec(g.OruOptions(), AvecDragDrop));
  int32_t durand = -1;
  // The row is looked up by name because the sort decides where Durand stands.
  for (int32_t r = g.FixedRows(); r < g.RowCount(); ++r)
    if (Table.Lire(g.NumeroArticle(r)).Nom == "Durand") durand = r;
  ASSERT_GE(durand, 0);
  const TPoint fiche = CentreNoeud([](THtmlContent* n) { return n->Title() == "Fiche du client"; });
  // The cell must have a hint when nothing is dragged, or its absence later would prove nothing.
  ASSERT_EQ(Hint(fiche), "Fiche du client");
  const TRect nom = g.CellRect(1, durand);
  const TPoint depart{nom.Left + 5, nom.Top + 4};
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(g, depart.X, depart.Y));
  E.Pilote.Appuyer(TEcranVirtuel::Ecran(g, depart.X, depart.Y));
  // Twelve pixels with the left button held are enough to turn the press into a drag, which the
  // next line confirms.
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(g, depart.X, depart.Y + 12), ssLeft);
  ASSERT_TRUE(g.Glisser().EnCours());
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(g, fiche.X, fiche.Y), ssLeft);
  E.Pilote.Avancer(Application().HintPause + 10);
  EXPECT_FALSE(Application().HintVisible()) << Application().HintCourant();
  // Escape ends the drag while the button is still down; the release that follows leaves the pilot
  // with no button pressed.
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_FALSE(g.Glisser().EnCours());
  E.Pilote.Relacher(TEcranVirtuel::Ecran(g, fiche.X, fiche.Y));
}

// The pointer over a link of an HTML cell shows the hand cursor; elsewhere in the document the
// list's normal cursor comes back.
TEST_F(HintsElementsTest, ALinkInAnHtmlCellShowsTheHandCursor) {
  const TPoint lien = CentreNoeud([](THtmlContent* n) { return !n->URL().empty(); });
  const TPoint fiche = CentreNoeud([](THtmlContent* n) { return n->Title() == "Fiche du client"; });
  struct TCas {
    const char* Nom;
    TPoint Point;
    bool Main;
  };
  // The link comes twice, with the text between, so the cursor is checked both when it changes to
  // the hand and when it changes back.
  for (const TCas& c : {TCas{"lien", lien, true}, TCas{"texte", fiche, false}, TCas{"lien encore", lien, true}}) {
    SCOPED_TRACE(c.Nom);
    E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), c.Point.X, c.Point.Y));
    EXPECT_EQ(L->Liste().Cursor == crHandPoint, c.Main) << L->Liste().Cursor;
  }
}

// The owner hears of the document's nodes under the pointer, except over a link, which the list
// handles itself (the hand cursor, the address opened at the click).
TEST_F(HintsElementsTest, TheOwnerHearsOfTheNodesUnderThePointerExceptOverALink) {
  const TPoint lien = CentreNoeud([](THtmlContent* n) { return !n->URL().empty(); });
  const TPoint fiche = CentreNoeud([](THtmlContent* n) { return n->Title() == "Fiche du client"; });
  int mouvements = 0;
  L->OnHtmlNodeMouseMove = [&](TVrCustomSkinListe*, int, int, TAbstractInfoColonne*, const std::vector<THtmlBlock*>&,
                               const std::vector<THtmlInLine*>&) { ++mouvements; };
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), fiche.X, fiche.Y));
  EXPECT_EQ(mouvements, 1);
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), lien.X, lien.Y));
  // The hand cursor proves that the pointer did reach the link, so the count still at 1 means the
  // owner was not told, not that the move was lost.
  EXPECT_EQ(L->Liste().Cursor, crHandPoint);
  EXPECT_EQ(mouvements, 1);
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), fiche.X, fiche.Y + 1));
  EXPECT_EQ(mouvements, 2);
}

TEST_F(HintsElementsTest, ADrawnControlGivesItsHintEvenDisabled) {
  const TPoint p = PointBouton();
  // The same point is asked twice, with the control enabled and then disabled, and must give its
  // hint both times.
  for (bool actif : {true, false}) {
    Bouton->FixerEnabled(actif);
    const std::string h = Hint(p);
    ASSERT_TRUE(EstContenuHtml(h)) << h;
    EXPECT_NE(h.find("Ouvrir la fiche"), std::string::npos) << h;
  }
}

TEST_F(HintsElementsTest, AGroupingButtonGivesTheOwnersTextEvenInPaintSpyMode) {
  // Row 3 is Martin's group row.
  const TPoint p = PointBoutonCumul(3, 1);
  EXPECT_EQ(Hint(p), "");  // no owner's text, a text that fits: no hint
  uint32_t numero = 0;
  L->OnBoutonCumulHint = [&numero](uint32_t ANumero, xi::TypeBoutonCumul) {
    numero = ANumero;
    return std::string("Ajouter au groupe");
  };
  EXPECT_EQ(Hint(p), "Ajouter au groupe");
  // The owner is given the article's number, not the row or the rank.
  EXPECT_EQ(numero, L->Liste().NumeroArticle(3));
  L->Liste().Peintre()->EspionActif = true;
  EXPECT_EQ(Hint(p), "Ajouter au groupe");
  // Elsewhere the spy lists the cell's painters after the hint.
  L->Liste().SetColWidths(2, 12);
  const TRect r = L->Liste().CellRect(2, 1);
  const std::string h = Hint({r.Left + 3, r.Top + 3});
  // Switched off before the assertions, since a failed ASSERT leaves the test at once.
  L->Liste().Peintre()->EspionActif = false;
  ASSERT_TRUE(EstContenuHtml(h)) << h;
  EXPECT_NE(h.find(">Lyon</div><br/><b><u>"), std::string::npos) << h;
  EXPECT_NE(h.find("<b><u>Liste des proc peinture</b></u><ol><li>"), std::string::npos) << h;
}

// The spy switched on from the list's debug commands: the pointer resting on a grouping button shows
// the owner's text alone, without the cell's inspection table; elsewhere the inspection is shown.
TEST_F(HintsElementsTest, AGroupingButtonsHintIsWholeWithTheSpySwitchedOnFromItsCommand) {
  L->OnBoutonCumulHint = [](uint32_t, xi::TypeBoutonCumul) { return std::string("Ajouter au groupe"); };
  const TCommandesDebugListe commandes = CommandesDebug(*L);
  // The commands are taken by position: the first switches the spy on and the second switches it
  // off, so at least two must exist.
  ASSERT_GE(commandes.Commandes().size(), 2u);
  const TCommandeDebugListe& activer = commandes.Commandes()[0];
  activer.Execute(activer);
  E.Pilote.JusquAuRepos();
  // The question is asked without naming a list: the spy's state is not held by this one alone,
  // which is why the test ends by running the second command.
  ASSERT_TRUE(EspionPeinturesActif());
  // Leaves the list long enough for the old hint to vanish, then rests on the given client point
  // past the hint delay. An empty string means that no hint came up.
  auto reposer = [&](TPoint AClient) {
    E.Pilote.Deplacer({1, 1});
    E.Pilote.Avancer(Application().HintHidePause + 10);
    E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), AClient.X, AClient.Y));
    E.Pilote.Avancer(Application().HintPause + 10);
    return Application().HintVisible() ? Application().HintCourant() : std::string();
  };
  EXPECT_EQ(reposer(PointBoutonCumul(3, 1)), "Ajouter au groupe");
  const TRect r = L->Liste().CellRect(2, 1);
  EXPECT_NE(reposer({r.Left + 3, r.Top + 3}).find("Info colonne"), std::string::npos);
  const TCommandeDebugListe& desactiver = commandes.Commandes()[1];
  desactiver.Execute(desactiver);
  E.Pilote.JusquAuRepos();
}

}  // namespace

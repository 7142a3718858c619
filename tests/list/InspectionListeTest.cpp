// The inspection tools of the lists: the cell inspection hint (head text, column, position, the
// row provider's view, the cell's description and elements, its export text, the data escaped),
// the paint spy that turns it on for the grid's hints, the debug commands in their order, the
// structure description and the report on SurAccederHint, written to the user's private temporary
// folder and handed to the opener.

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "VerificationsTest.h"
#include "forms/EnvironnementFormes.h"
#include "forms/ToastTemoin.h"
#include "forms/VrHint.h"
#include "forms/VrToastControle.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/VrHTMLUtils.h"
#include "list/EcranClientsTest.h"
#include "list/InspectionListe.h"
#include "core/OptionsLibrairies.h"
#include "graphics/DebuggerListeImage.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/ui/Messages.h"

namespace {

// A column of pictures: one image and nothing else, or a text with its own export text.
class TInfoColonneLogo : public TInfoColonne {
 public:
  // The article's number decides the cell: 1 and 3 give a picture without text, 2 gives a text
  // whose export differs from what is displayed. The tests rely on this parity to pick a cell of
  // each kind.
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& ACell) override {
    if (ANumero % 2 == 1) {
      ACell.CreateImage("Logo", taCenter, "", taVerticalCenter);
    } else {
      ACell.CreateStd("Export", taLeftJustify, "Exporté en CSV");
      ACell.CustomExportCSV = "Exporté";
    }
    return true;
  }
};

// The list has four columns, Nom, Montant, Ville and Logo, at indexes 0 to 3, and one title row,
// so clients start at row 1. Sorted by name, the client whose name starts with '<' is on row 1,
// Durand on row 2 and Martin on row 3.
class InspectionListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 520, 320);
    // Numeros keeps the article numbers in the order the clients are given here, not in the sorted
    // order of the rows: Numeros[1] belongs to the client shown on row 1, Numeros[0] to the one on
    // row 2.
    L = PoserEcranClients(Principale, 490, Table,
                          {Client("Durand", 1200, "Lyon"), Client("<b>Bernard & fils</b>", 300, "Nantes"),
                           Client("Martin", 4500, "Paris")},
                          &Numeros);
    L->Name = "ListeClients";
    auto logo = std::make_unique<TInfoColonneLogo>();
    logo->Create("Logo", "Logo", "Logo", 60, "", false, nullptr);
    (void)L->AjouterInfoColonne(logo.release());
    // The pending work is run before any test asks for a cell's rectangle, since the column just
    // added changes the layout.
    E.Pilote.JusquAuRepos();
  }
  // The spy and the report opener are set through free functions and not on the list, so they
  // would outlive it. An opener left in place could also keep references to a finished test's
  // local variables.
  void TearDown() override {
    DefinirEspionPeintures(false);
    DefinirOuvreurRapport(nullptr);
    FormesTest::TearDown();
  }
  // Asks for the inspection at a point three pixels inside the cell's top left corner, checks that
  // the answer carries the HTML mark, then returns the content without that mark. AHint stands for
  // the hint the cell would have shown by itself.
  std::string Inspection(int ACol, int ARow, const std::string& AHint = "") {
    const TRect r = L->Liste().CellRect(ACol, ARow);
    std::string t;
    HintInspectionCellule(L->Liste(), t, AHint, r.Left + 3, r.Top + 3);
    EXPECT_TRUE(EstContenuHtml(t));
    int largeur = 0;
    return ExtraireContenuHtml(t, largeur, 0);
  }
  static bool Contient(const std::string& ATexte, const std::string& AMorceau) {
    return ATexte.find(AMorceau) != std::string::npos;
  }
  TTableClients Table;
  std::vector<uint32_t> Numeros;
  TVrSkinListe* L = nullptr;
};

TEST_F(InspectionListeTest, ACellWithoutHintIsDescribedUnderTheItalicHeadText) {
  // Sorted by name: "<b>Bernard & fils</b>" comes first.
  const std::string h = Inspection(0, 1);
  // rfind with a start position of 0 can only match at the very beginning, so this checks a
  // prefix: the head text must be followed at once by the table.
  EXPECT_EQ(h.rfind("<i>Pas de hint sur place suffisante</i><table", 0), 0u);
  EXPECT_TRUE(Contient(h, LigneInfo("Nom", "Nom")));
  EXPECT_TRUE(Contient(h, LigneInfo("ClassName", "TColonneClient")));
  EXPECT_TRUE(Contient(h, LigneInfo("Coord", "Col 0, Row 1")));
  EXPECT_TRUE(Contient(h, LigneInfo("Rang", "1")));
  EXPECT_TRUE(Contient(h, EnTeteInfo("Interfaceur liste")));
  // The row shown first is the second client added, so the number proves that the inspection goes
  // from the row to its article instead of taking the row as the number.
  EXPECT_TRUE(Contient(h, LigneInfo("Numero", std::to_string(Numeros[1]))));
  EXPECT_TRUE(Contient(h, LigneInfo("GestionParente", "False")));
  EXPECT_TRUE(Contient(h, LigneInfo("TypeInfoCell", "dwTexte")));
  EXPECT_TRUE(Contient(h, LigneInfo("ToString", "&lt;b&gt;Bernard &amp; fils&lt;/b&gt;"))) << "data never read as markup";
  EXPECT_TRUE(Contient(h, LigneInfo("ExportCSV", "&lt;b&gt;Bernard &amp; fils&lt;/b&gt;")));
  // The escaped rows above could be right while another row still held the raw name, so the whole
  // content is searched for the tag.
  EXPECT_FALSE(Contient(h, "<b>Bernard"));
  EXPECT_EQ(h.substr(h.size() - 8), "</table>");
}

// A plain hint is escaped, while one marked as HTML keeps its tags. In both cases it replaces the
// italic head text instead of being added to it.
TEST_F(InspectionListeTest, TheHintComesFirstPlainOrHtml) {
  EXPECT_EQ(Inspection(2, 2, "Lyon & co").rfind("Lyon &amp; co<table", 0), 0u);
  EXPECT_EQ(Inspection(2, 2, MarquerContenuHtml("<u>Lyon</u>", 0)).rfind("<u>Lyon</u><table", 0), 0u);
}

// The point lies ten pixels past the grid's right edge. No row is written, yet the head text and
// the table's opening and closing tags remain, so the result is still well formed.
TEST_F(InspectionListeTest, APointOutsideTheColumnsGivesAnEmptyTable) {
  std::string t;
  HintInspectionCellule(L->Liste(), t, "", L->Liste().Width() + 10, 40);
  int largeur = 0;
  EXPECT_EQ(ExtraireContenuHtml(t, largeur, 0),
            "<i>Pas de hint sur place suffisante</i><table style=\"border: 1px black solid; font-family: courier new; "
            "margin-top: 12px;\"></table>");
}

TEST_F(InspectionListeTest, APictureAloneAndACustomExportTextAreShownAsSuch) {
  // Durand (first article) shows the picture, Martin (third) too, Bernard (second) the export text.
  const std::string image = Inspection(3, 2);
  // A picture without text is summed up on one ElementInfo row, so the left, centre and right
  // element rows must not repeat it.
  EXPECT_TRUE(Contient(image, LigneInfo("ElementInfo", "Logo, ")));
  EXPECT_FALSE(Contient(image, "EltsInfosLeft"));
  EXPECT_FALSE(Contient(image, "EltsInfosCenter"));
  EXPECT_FALSE(Contient(image, "EltsInfosRight"));
  const std::string texte = Inspection(3, 1);
  EXPECT_TRUE(Contient(texte, LigneInfo("CustomExportCSV", "Exporté")));
  // The custom text takes the place of the ordinary export row. The opening tag is part of the
  // search because "CustomExportCSV" itself ends with "ExportCSV" and would match a shorter one.
  EXPECT_FALSE(Contient(texte, "<td>ExportCSV</td>"));
  EXPECT_FALSE(Contient(texte, "ElementInfo"));
}

TEST_F(InspectionListeTest, ThePaintSpyTurnsTheGridsHintIntoTheInspection) {
  const TCommandesDebugListe commandes = CommandesDebug(*L);
  // c refers to the list held by commandes, so that object is kept in a named variable for as long
  // as the commands are used.
  const auto& c = commandes.Commandes();
  ASSERT_GE(c.size(), 5u);
  EXPECT_EQ(c[0].Name, "Activer espion structure peintures");
  EXPECT_EQ(c[1].Name, "Désactiver espion structure peintures");
  EXPECT_EQ(c[2].Name, "ClampInView pire cellule");
  // Sends the grid the message that asks for a hint, with the cursor inside the Ville cell of row
  // 2. Perform returns once the message is handled, so the answer can be written straight into the
  // local string through HintStr.
  auto hint = [&] {
    const TRect r = L->Liste().CellRect(2, 2);
    std::string texte;
    THintInfo info;
    info.HintControl = &L->Liste();
    info.CursorPos = {r.Left + 3, r.Top + 3};
    info.HintStr = &texte;
    (void)L->Liste().Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info));
    return texte;
  };
  // With the spy off this cell gives no hint at all, so the text found after the first command can
  // only come from the inspection.
  EXPECT_EQ(hint(), "");
  c[0].Execute(c[0]);
  EXPECT_TRUE(EspionPeinturesActif());
  EXPECT_TRUE(Contient(hint(), LigneInfo("Coord", "Col 2, Row 2")));
  c[1].Execute(c[1]);
  EXPECT_FALSE(EspionPeinturesActif());
  EXPECT_EQ(hint(), "");
}

// Pixels of the spy's count marks (green, orange or red behind the number) in a cell as the window shows it.
int PixelsMarquesEspion(TEcranVirtuel& E, TVrSkinListe& L, TForm& F, int ACol, int ARow) {
  const TRect r = L.Liste().CellRect(ACol, ARow);
  // CellRect gives coordinates in the grid while the image is that of the whole window, so the
  // grid's position in the form is added to each pixel read.
  const TPoint p = L.Liste().PositionDansForme();
  const auto image = E.Pilote.Image(F.Fenetre().Id());
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const TColor c = image.Couleur(p.X + x, p.Y + y);
      if (c == CouleurVerte(false) || c == CouleurOrange(false) || c == CouleurRouge(false)) ++n;
    }
  return n;
}

// Escape clears the marks and the counters behind them but leaves the spy active, so marks and
// inspection are two separate states.
TEST_F(InspectionListeTest, EscapeTakesTheSpysMarksOffTheCellsForTheFollowingPaintsToo) {
  const TCommandesDebugListe commandes = CommandesDebug(*L);
  const auto& c = commandes.Commandes();
  c[0].Execute(c[0]);
  E.Pilote.JusquAuRepos();
  // Without marks at this stage, the zero expected after Escape would prove nothing, hence the
  // assertions that stop the test.
  ASSERT_GT(PixelsMarquesEspion(E, *L, *Principale, 1, 2), 0);
  ASSERT_GT(L->Liste().Peintre()->FMaxPeintres, 0);
  // The key goes to the focused control, so the grid must have the focus before Escape is typed.
  L->Liste().SetFocus();
  E.Pilote.Taper("\x1b");
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(PixelsMarquesEspion(E, *L, *Principale, 1, 2), 0);
  EXPECT_EQ(L->Liste().Peintre()->FMaxPeintres, 0);
  EXPECT_EQ(L->Liste().Peintre()->FCelluleMaxPeintres, TListCoord::Aucune());
  // A later paint leaves them off; the hint inspection stays on.
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(PixelsMarquesEspion(E, *L, *Principale, 1, 2), 0);
  EXPECT_TRUE(EspionPeinturesActif());
  // Switching the spy on again shows them again.
  c[0].Execute(c[0]);
  E.Pilote.JusquAuRepos();
  EXPECT_GT(PixelsMarquesEspion(E, *L, *Principale, 1, 2), 0);
}

// Three columns share TColonneClient and give a single command, followed by the one for the logo
// column and the one for the table. Commands not tied to a class have an empty ClassName, which
// leaves nothing after the '|'.
TEST_F(InspectionListeTest, TheCommandsNameTheUnitsOfTheColumnsAndOfTheTable) {
  std::vector<std::string> noms;
  const TCommandesDebugListe commandes = CommandesDebug(*L);
  for (const TCommandeDebugListe& c : commandes.Commandes()) noms.push_back(c.Name + "|" + c.ClassName);
  EXPECT_EQ(noms, (std::vector<std::string>{"Activer espion structure peintures|", "Désactiver espion structure peintures|",
                                            "ClampInView pire cellule|",
                                            "Ouvrir unité infocolonne TColonneClient|TColonneClient",
                                            "Ouvrir unité infocolonne TInfoColonneLogo|TInfoColonneLogo",
                                            "Ouvrir unité table affichage " + Table.Interfaceur()->NomClasseTable() + "|" +
                                                Table.Interfaceur()->NomClasseTable()}))
      << "no report without SurAccederHint";
  // The handler answers nothing, yet the report command is added at the end of the list: its
  // presence counts, not what it returns.
  L->SurAccederHint = [](TVrCustomSkinListe*, int, int, const std::string&, int&) { return std::string(); };
  EXPECT_EQ(CommandesDebug(*L).Commandes().back().Name, "Exporter le rapport éradication SurAccederHint");
}

TEST_F(InspectionListeTest, TheDescriptionGivesTheFixedCountsAndTheColumnTables) {
  // The second argument is a set of bits, one per section, each at the position given by its dg
  // constant. With 0 the general section is still filled, and it is the only one.
  const TypeDicoDebug seul = InfosDebugListe(*L, 0);
  EXPECT_EQ(seul.Infos().size(), 1u);
  EXPECT_EQ(seul.Info(dgInfos), "FixedCols: 0<br>FixedRows: 1");
  const TypeDicoDebug d = InfosDebugListe(*L, (1u << dgInfosColonnes) | (1u << dgSurAccederHint));
  const std::string cols = d.Info(dgInfosColonnes);
  EXPECT_TRUE(Contient(cols, "Triées visibles"));
  for (const char* n : {"<td>Nom</td>", "<td>Montant</td>", "<td>Ville</td>", "<td>Logo</td>"}) EXPECT_TRUE(Contient(cols, n)) << n;
  EXPECT_TRUE(Contient(cols, "<td>TColonneClient</td>"));
  // TInfoColonneLogo loses its prefix, whereas TColonneClient does not start with it and is
  // written whole.
  EXPECT_TRUE(Contient(cols, "<td>Logo</td><td>4</td>")) << "the class name less its TInfoColonne";
  // The section was asked for by its bit, so the empty text comes from the absence of a handler.
  EXPECT_EQ(d.Info(dgSurAccederHint), "") << "no event, no report";
}

// First checks what the panel leaves out when nothing special is set, then adds a right column,
// bottom rows, sort keys and a menu, and checks that each appears.
TEST_F(InspectionListeTest, ThePanelAddsTitleHeightsFixedZonesSortKeysAndItsMenu) {
  const TypeDicoDebug simple = L->InfosDebug(0);
  EXPECT_TRUE(Contient(simple.Info(dgInfos), "FixedCols: 0<br>FixedRows: 1<br>NombreTris: "));
  EXPECT_FALSE(Contient(simple.Info(dgInfos), "Calcul automatique"));
  EXPECT_FALSE(Contient(simple.Info(dgInfos), "FixedBottomRows"));
  EXPECT_EQ(simple.Info(dgInfosColonnes), "") << "no right column, no column table without dgInfosColonnes";
  EXPECT_EQ(simple.Info(dgInfosMenu), "");

  TInfoColonne note;
  note.Create("Note&", "N", "Note <finale>", 50, "", false, nullptr);
  L->SetNombreFixedBottomRows(2);
  (void)L->ZonesFixes()->AjouterColonneDroite(&note, 2);
  // The number of sort keys is set before the keys themselves, which are numbered from 1.
  L->SetNombreTris(2);
  L->SetNomColonneTri(1, "Ville");
  L->SetNomColonneTri(2, "Nom");
  L->HauteursTitresManuelles = true;
  // The menu is filled only when the pop-up event runs, so its description has to trigger that
  // event first. The test on Count keeps a second run from adding the item twice.
  L->GetPopupMenuListe()->OnPopup = [this](TComponent*) {
    TVrPopupMenu* menu = L->GetPopupMenuListe();
    if (menu->Items()->Count() > 0) return;
    auto* copier = new TMenuItem(menu);
    copier->SetCaption("Copier la ligne");
    menu->Items()->Add(copier);
  };
  E.Pilote.JusquAuRepos();

  const TypeDicoDebug d = L->InfosDebug(1u << dgInfosMenu);
  const std::string infos = d.Info(dgInfos);
  EXPECT_TRUE(Contient(infos, "<br>Calcul automatique des hauteurs titre désactivé<br>Calcul automatique des hauteurs "
                              "titre incompatible<br><div>2 FixedBottomRows</div><br>NombreTris: 2<br>- Tri1 : Ville"
                              "<br>- Tri2 : Nom"))
      << infos;
  // The width and rectangle are read from the column after the layout has settled, so the expected
  // text follows the real geometry instead of fixed numbers.
  const TRect r = note.Rect();
  // Only the menu's bit was asked for: a right column is enough to fill this section. The name and
  // title hold '&', '<' and '>' to show that both are escaped, as in "Note&amp;".
  EXPECT_EQ(d.Info(dgInfosColonnes),
            "<table border=\"1\"><tr><th>Rang</th><th>Nom</th><th>Titre</th><th>Largeur</th><th>Rect</th></tr><tr><td>1</td>"
            "<td>Note&amp;</td><td>Note &lt;finale&gt;</td><td>" +
                std::to_string(note.Largeur) + "</td><td>(" + std::to_string(r.Left) + "," + std::to_string(r.Top) +
                ") (" + std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")</td></tr></table>");
  EXPECT_TRUE(Contient(d.Info(dgInfosMenu), "Copier la ligne")) << "the pop-up event builds the items first";

  // A stored title height alone: the grid's own computation is off, the panel's flag is not set.
  L->HauteursTitresManuelles = false;
  // Giving row 0 a height of its own produces only the "incompatible" line. The "désactivé" line
  // depends on HauteursTitresManuelles, just set back to false.
  L->Liste().SetRowHeights(0, 47);
  const std::string hauteur = L->InfosDebug(0).Info(dgInfos);
  EXPECT_FALSE(Contient(hauteur, "désactivé"));
  EXPECT_TRUE(Contient(hauteur, "Calcul automatique des hauteurs titre incompatible"));
  L->SetNombreFixedBottomRows(0);
  // The right column was added by the address of the local variable note, so it is taken out
  // before that variable is destroyed at the end of the test.
  L->ZonesFixes()->ViderColonnesDroite();
}

TEST_F(InspectionListeTest, TheSpyReachesTheDescriptionAndTheCommandsThroughItsInterfaces) {
  L->SetNombreTris(1);
  L->SetNomColonneTri(1, "Ville");
  // The list is first seen as a plain TControl, so the interface is found at run time from the
  // object's real type, as a tool that knows nothing of lists would have to do.
  auto* info = dynamic_cast<IInfoDebug*>(static_cast<TControl*>(L));
  ASSERT_NE(info, nullptr);
  const TypeDicoDebug dico = info->InfosDebug(1u << dgInfos);
  EXPECT_TRUE(Contient(dico.Info(dgInfos), "<br>FixedRows: 1<br>")) << dico.Info(dgInfos);
  EXPECT_TRUE(Contient(dico.Info(dgInfos), "<br>- Tri1 : Ville")) << dico.Info(dgInfos);
  auto* commandes = dynamic_cast<ICommandesDebug*>(static_cast<TControl*>(L));
  ASSERT_NE(commandes, nullptr);
  const TDbgCommandList liste = commandes->CommandesDebug();
  // The interface gives as many commands as CommandesDebug, and the size is asserted before
  // indexes 0 and 1 are used.
  ASSERT_EQ(liste.size(), CommandesDebug(*L).Commandes().size());
  EXPECT_EQ(liste[0].Caption, "Activer espion structure peintures");
  liste[0].Executer();
  EXPECT_TRUE(EspionPeinturesActif());
  liste[1].Executer();
  EXPECT_FALSE(EspionPeinturesActif());
}

// Only the Nom column gets an answer, and none of its three texts repeats what the list shows by
// itself: 0 repeats and 3 differences. The other columns produce the remark that the handler
// returns nothing.
TEST_F(InspectionListeTest, AHandlerWithHintsOfItsOwnIsReportedSpecific) {
  L->SurAccederHint = [](TVrCustomSkinListe*, int, int ARang, const std::string& ANom, int&) -> std::string {
    return ANom == "Nom" ? "Client n°" + std::to_string(ARang) : "";
  };
  const std::string r = RapportSurAccederHint(*L);
  // The two counts are the repeats, then the differences, followed by the differing texts with
  // their rows.
  EXPECT_TRUE(Contient(r, "<td>Nom</td><td>0</td><td>3</td><td>Row 1, Client n°1<br></td>"));
  EXPECT_TRUE(Contient(r, "Aucun doublon => SurAccederHint spécifique ?"));
  EXPECT_TRUE(Contient(r, "SurAccederHint ne renvoie rien"));
  EXPECT_TRUE(Contient(r, "GetInfosCell : renseigner seulement les hints non déductibles"));
}

TEST_F(InspectionListeTest, AHandlerThatRepeatsTheAutomaticHintIsReportedUseless) {
  // On "Logo" the handler answers the cell's own hint: what the list shows without it.
  L->SurAccederHint = [this](TVrCustomSkinListe*, int ACol, int ARang, const std::string& ANom, int&) -> std::string {
    if (ANom != "Logo") return {};
    TypeInfosCell c;
    TRect r;
    // The handler receives a column and a rank that both start at 1, while GetInfosCellule takes
    // grid coordinates. With one fixed row, column 4 and rank 2 become column 3 and row 2. A cell
    // that is not described gives an empty answer.
    return L->Liste().GetInfosCellule(ACol - 1, ARang + L->Liste().FixedRows() - 1, c, r) ? c.FHint : std::string();
  };
  const std::string r = RapportSurAccederHint(*L);
  // One answer repeats the cell's own hint and none differs, which makes 100% of repeats and leads
  // to the advice to remove the handler.
  EXPECT_TRUE(Contient(r, "<td>Logo</td><td>1</td><td>0</td>"));
  EXPECT_TRUE(Contient(r, "DOUBLONS (100%) => SurAccederHint inutile ?"));
  EXPECT_TRUE(Contient(r, "AUCUNE DIFFERENCE TROUVEE - Supprimer SurAccederHint ???"));
}

// With 403 clients and a distinct answer for each Montant cell, every answer is a difference, so
// the limit is reached after exactly 200 calls, well before the last row.
TEST_F(InspectionListeTest, AColumnStopsAtTwoHundredDifferences) {
  for (int i = 0; i < 400; ++i) (void)Table.Ajouter(Client("Zed" + std::to_string(1000 + i), i, "Caen"));
  Table.Reinitialiser();
  E.Pilote.JusquAuRepos();
  int appels = 0;
  L->SurAccederHint = [&](TVrCustomSkinListe*, int, int ARang, const std::string& ANom, int&) -> std::string {
    // Calls for the other columns return before the counter, so appels measures the Montant column
    // alone.
    if (ANom != "Montant") return {};
    ++appels;
    return "Montant " + std::to_string(ARang);
  };
  const std::string r = RapportSurAccederHint(*L);
  EXPECT_TRUE(Contient(r, "Stoppé à 200 différences trouvées => SurAccederHint spécifique (à conserver) ?"));
  EXPECT_EQ(appels, 200) << "a long list is not read to the end";
}

TEST_F(InspectionListeTest, TheReportIsWrittenToThePrivateTemporaryFolderAndOpened) {
  L->SurAccederHint = [](TVrCustomSkinListe*, int, int ARang, const std::string& ANom, int&) -> std::string {
    return ANom == "Nom" ? "Client " + std::to_string(ARang) : "";
  };
  // The name holds a parent folder step and a space. The report is expected as ListeClients.html,
  // so a list's name cannot lead the file out of the private folder.
  L->Name = "../Liste Clients";
  std::vector<std::string> ouverts;
  DefinirOuvreurRapport([&](const std::string& AChemin) {
    ouverts.push_back(AChemin);
    return true;
  });
  // The commands are copied out, since the object returned by CommandesDebug is gone at the end of
  // this statement.
  const auto commandes = CommandesDebug(*L).Commandes();
  commandes.back().Execute(commandes.back());
  const std::string attendu = DossierTemporairePrive() + "/ListeClients.html";
  ASSERT_EQ(ouverts, std::vector<std::string>{attendu}) << "never C:\\TEMP, never outside the private folder";
  struct stat st {};
  ASSERT_EQ(::stat(attendu.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions: 0600 lets only the owner read and
  // write the report, which holds clients' data.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::stringstream contenu;
  contenu << std::ifstream(attendu).rdbuf();
  EXPECT_TRUE(Contient(contenu.str(), "Aucun doublon => SurAccederHint spécifique ?"));
  std::remove(attendu.c_str());
  // An opener that fails: the list says so.
  auto* fabrique = Creer<TFabriqueToastTemoin>();
  // Holds a reference to the factory for the rest of the test, so fabrique stays valid whatever is
  // done to the global pointer.
  IPtr<IInstanciateursServicesComposants> garde(fabrique);
  InstanciateursServicesComposants() = garde;
  DefinirOuvreurRapport([](const std::string&) { return false; });
  // An opener that returns false makes the export return an empty path, and the user gets one
  // message naming the file.
  EXPECT_EQ(ExporterRapportSurAccederHint(*L), "");
  ASSERT_NE(fabrique->Dernier, nullptr);
  EXPECT_EQ(fabrique->Dernier->Textes, std::vector<std::string>{"Le rapport " + attendu + " n'a pas pu être ouvert."});
  InstanciateursServicesComposants() = nullptr;
  // The failure concerns the opening, so a report may still be on the disk and is removed here as
  // well.
  std::remove(attendu.c_str());
}

TEST_F(InspectionListeTest, TheImagesAWindowPaintedAreListedWithTheStructureSpyOn) {
  // The string starts with some content to show that the function replaces it, even when there is
  // nothing to list.
  std::string html = "ancien";
  // Tracing off: painting records nothing.
  GenererHtmlImages(html, Principale, false);
  EXPECT_EQ(html, "");
  // The option is global and stays on until the guard puts it back, which also covers the ASSERT
  // below leaving the test early.
  testsolvard::TGardeReglage garde([] { OptionsLibrairiesGlobales().EspionStructureTremalin = false; });
  OptionsLibrairiesGlobales().EspionStructureTremalin = true;
  GenererHtmlImages(html, Principale, false);
  ASSERT_EQ(html.rfind("<table border=\"1\"><tr><th>SarpFont</th></tr>", 0), 0u) << html.substr(0, 200);
  // The zoom buttons' glyphs of the horizontal bar, by code, with the glyph element.
  EXPECT_TRUE(Contient(html, "<td>#F00E</td>"));
  EXPECT_TRUE(Contient(html, "sarpcode"));
  // With the last argument true the pictures are embedded as PNG data next to the glyph codes.
  GenererHtmlImages(html, Principale, true);
  EXPECT_TRUE(Contient(html, "<td>#F00E</td>"));
  EXPECT_TRUE(Contient(html, "data:image/png;base64,"));
  // Reset is static: the record of painted images is not tied to this window, so it is emptied
  // before another test runs.
  TDebuggerListeImage::Reset();
}

TEST(InspectionListe, GlyphCodesAndElementRows) {
  EXPECT_EQ(CodeEtNomGlyphe(""), "");
  // The three bytes are the UTF-8 form of a single code point, U+F00D, so the code shown is the
  // character's and not its bytes. Only the first six characters are compared, which leaves the
  // name after the colon free.
  EXPECT_EQ(CodeEtNomGlyphe("\xEF\x80\x8D").substr(0, 6), "#F00D:");
  // Neither an empty list nor a list holding only an empty element gives a row, so the table never
  // shows a label with nothing beside it.
  EXPECT_EQ(LigneElementsInfo("EltsInfosLeft", {}), "");
  EXPECT_EQ(LigneElementsInfo("EltsInfosLeft", {TElementInfo{}}), "") << "an empty element says nothing";
  EXPECT_EQ(LigneInfo("A", "B"), "<tr><td>A</td><td>B</td></tr>");
  EXPECT_EQ(NomTypeDrawCell(dwSplittedCell), std::string("dwSplittedCell"));
}

}  // namespace

namespace {

// Reuses the list and clients of the inspection tests. The parameter chooses the theme, true for
// the dark one.
class ImagesInspectionTest : public InspectionListeTest, public ::testing::WithParamInterface<bool> {};

// The inspection hint of a cell in the program's hint window, in the light and dark themes.
TEST_P(ImagesInspectionTest, MatchesItsReference) {
  // The theme is set before the hint window is created, so that its measurement and painting both
  // use it.
  Skin()->SetThemeSombre(GetParam());
  std::string texte;
  const TRect r = L->Liste().CellRect(2, 2);
  HintInspectionCellule(L->Liste(), texte, "Lyon", r.Left + 3, r.Top + 3);
  auto* hint = new TVrHintCommun(Principale);
  // The text is measured with a limit of 600 for the width, and the window is then opened at
  // exactly the size found, which makes the size part of the comparison.
  const TRect taille = hint->CalcHintRect(600, texte);
  hint->ActivateHint(RectTaille(120, 120, taille.Width(), taille.Height()), texte);
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(hint->Fenetre().Id()),
                        GetParam() ? "liste_inspection_hint_sombre" : "liste_inspection_hint_clair");
  // The hint has done its work once its image is compared, so it is deleted here without waiting
  // for the form that owns it.
  delete hint;
}

INSTANTIATE_TEST_SUITE_P(Inspection, ImagesInspectionTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace

// The F11 control spy on the headless screen: the tree of the window under the pointer with the
// control there selected, the captions that flag hidden, lone and unnamed controls, the branch
// counts, the invisibles toggle, the report with its doubtful settings in red, one change applied
// to two selected controls, the overlay framing them, the F11 key of the application, and the
// window's reference pictures in both themes.

#include "diagnostics/EspionStructureF11.h"

#include <gtest/gtest.h>

#include "core/OptionsLibrairies.h"
#include "forms/EnvironnementFormes.h"
#include "forms/VrComCtrls.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrNumericEdit.h"
#include "forms/VrPanneauxDisposition.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinPanel.h"
#include "graphics/ReferencesImages.h"
#include "html/VrHTMLUtils.h"
#include "listext/VrTreeviewListe.h"
#include "shell/ApplicationTremalinVcl.h"
#include "VerificationsTest.h"
#include "core/I_MessageSimple.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "diagnostics/RechercheSourcesUnites.h"
#include "forms/VrHTMLViewerMenu.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrComboBox.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrGroupBox.h"
#include "forms/VrPopupMenu.h"
#include "graphics/VrDrawFunctions.h"
#include "list/AscenseursListe.h"
#include "list/VrSkinListe.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/ToolBar.h"
#include "platform/ws/DialogueFichiers.h"
#include "charts/VrPickColorDialog.h"
#include "platform/ui/FenetreHint.h"
#include "shell/MessagesEnregistres.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

using namespace testsolvard;

namespace {

// A panel that publishes two commands.
class TPanneauCommandes : public TVrSkinPanel {
 public:
  using TVrSkinPanel::TVrSkinPanel;
  // The two fixed commands only record their name in Lances, so a test can see which ran and in
  // what order. Entries of Classes come after them: with two classes set the list has four
  // commands, and index 2 is the first one that names a class. The lambdas hold this panel's
  // address, so it must outlive the lists it hands out.
  TDbgCommandList CommandesDebug() override {
    TDbgCommandList l{{"Recalculer", 0, [this] { Lances.push_back("Recalculer"); }}, {"Vider", 1, [this] { Lances.push_back("Vider"); }}};
    l.insert(l.end(), Classes.begin(), Classes.end());
    return l;
  }
  std::vector<std::string> Lances;
  TDbgCommandList Classes;  // commands that open a class's source
};

// A panel whose description mixes plain text and HTML.
class TPanneauInfos : public TVrSkinPanel {
 public:
  using TVrSkinPanel::TVrSkinPanel;
  // Lignes go in under the one category held in Genre, whatever the caller asked for, while the
  // advice is added only when the mask has the dgRecommande bit. That difference lets a test tell
  // a category the spy did not ask for from one it merely hid.
  TypeDicoDebug InfosDebug(TypeDebugGeneriques AGenres) override {
    TypeDicoDebug d;
    for (const std::string& l : Lignes) d.AjouterInfo(Genre, l);
    if (AGenres & (1u << dgRecommande)) d.AjouterInfo(dgRecommande, "Nommer le panneau");
    return d;
  }
  std::vector<std::string> Lignes;
  // Set this before the spy opens: the debug view takes the category from it when it is built.
  TypeDebugGenerique Genre = dgInfos;
};

// The form holds seven controls below it: PanelHaut with BtnA and BtnB, PanelCache with LblCache,
// and a nameless panel with PanelRempli. The expected captions, counts and positions in the tests
// come from this layout, so a control added or moved here changes many of them. The controls
// belong to the form; the spy is deleted apart, in TearDown.
class EspionStructureF11Test : public FormesCouleursTest {
 protected:
  // The base set-up runs first because Principale is used straight after it. The last step waits
  // until the form is idle, so that the alignment of PanelRempli is done before a test opens the
  // spy.
  void SetUp() override {
    FormesCouleursTest::SetUp();
    Principale->Name = "Principale";
    Principale->SetBounds(40, 40, 420, 300);
    Haut = Panneau(Principale, "PanelHaut", 10, 10, 380, 120);
    BtnA = Bouton(Haut, "BtnA", 10, 10);
    BtnB = Bouton(Haut, "BtnB", 120, 10);
    // Three anchors and a hint whose display is not turned on give BtnB the two settings the
    // report shows in red. BtnA keeps plain left and top anchors for comparison.
    BtnB->SetAnchors(akLeft | akTop | akRight);
    BtnB->Hint = "Enregistre la fiche";
    Cache = Panneau(Principale, "PanelCache", 10, 140, 100, 50);
    // Only the panel is hidden. LblCache keeps its own visible state, so a test that finds it
    // flagged INVISIBLE proves that the spy looks at the parents too.
    Cache->Hide();
    auto* l = new TVrLabel(Principale);
    l->Name = "LblCache";
    l->SetParent(Cache);
    l->SetCaption("Caché");
    // A container whose only child fills it, and has no name.
    Seul = Panneau(Principale, "", 120, 140, 100, 50);
    // The 10 by 10 size does not last: alClient stretches this panel over the whole of Seul, which
    // makes the lone filling child that the suggestions look for.
    Rempli = Panneau(Seul, "PanelRempli", 0, 0, 10, 10);
    Rempli->SetAlign(TAlign::alClient);
    E.Pilote.JusquAuRepos();
  }
  // The spy goes first, while the controls it shows are still there. The two hooks outlive a test,
  // and an idle handler may hold references to a test's local variables, so both are cleared here
  // even when an assertion ended the test early.
  void TearDown() override {
    delete Espion;
    Application().OnIdle = nullptr;
    TFicheEspionStructureF11::LectureMemoire() = nullptr;
    FormesCouleursTest::TearDown();
  }
  // The owner is the form even when the parent is another panel, so the parent can change without
  // touching who frees the control, and the spy's owner field reads "Principale :TVrSkinForm" for
  // nested controls as well.
  TVrSkinPanel* Panneau(TWinControl* AParent, const std::string& ANom, int AX, int AY, int AW, int AH) {
    auto* p = new TVrSkinPanel(Principale);
    p->Name = ANom;
    p->SetParent(AParent);
    p->SetBounds(AX, AY, AW, AH);
    return p;
  }
  // The caption starts equal to the name, and the size is 100 by 26 for each button; the overlay
  // tests compute their expected frames from these two numbers.
  TVrButton* Bouton(TWinControl* AParent, const std::string& ANom, int AX, int AY) {
    auto* b = new TVrButton(Principale);
    b->Name = ANom;
    b->SetParent(AParent);
    b->SetCaption(ANom);
    b->SetBounds(AX, AY, 100, 26);
    return b;
  }
  // Opens the spy with Show, so the test keeps running beside it; the F11 key path instead returns
  // only once the spy is closed. ASouris stands for the control under the pointer and AActif for
  // the one that had the focus. The memory reader is replaced before the spy is created, so that
  // its first reading is already the fixed one.
  void Ouvrir(TControl* ASouris, TypeParametresEspionF11 AParametres = {}, TControl* AActif = nullptr) {
    // Fixed process figures: the bottom line (and the pictures) do not depend on the machine.
    TFicheEspionStructureF11::LectureMemoire() = [] { return TypeMemoireProcessus{uint64_t(12) * 1048576, 9, 1024}; };
    Espion = new TFicheEspionStructureF11(&Application(), AParametres, ASouris, AActif);
    // No sources here: the fields of the units stay empty whatever the machine holds.
    Espion->SetRechercheSources(std::make_unique<TRechercheSourcesUnites>("/solvard-sans-sources"));
    Espion->Show();
    E.Pilote.JusquAuRepos();
  }
  // The screen point of a node's row in the tree (the node shown first).
  TPoint PointNoeud(TControl* AControle) {
    // The row is measured after AfficherNoeud and the wait, because bringing the node into view
    // can scroll the list. The point lies 60 pixels into the row at half its height, and holds
    // only until the tree scrolls or is rebuilt. The control must have a node.
    TVrTreeviewListe* t = Espion->TVControls;
    const uint32_t n = t->ChercherNoeudParData(AControle);
    t->AfficherNoeud(n);
    E.Pilote.JusquAuRepos();
    const TRect r = t->Liste().CellRect(0, t->LigneDeNoeud(n));
    return t->Liste().ClientToScreen({r.Left + 60, (r.Top + r.Bottom) / 2});
  }
  // Node number 0 means that the tree has no node for the control. The text "(absent)" then takes
  // the place of a caption, so a failed comparison prints something readable and no node is read
  // with a number that does not exist.
  std::string Caption(TControl* AControle) {
    const uint32_t n = Espion->TVControls->ChercherNoeudParData(AControle);
    return n ? Espion->TVControls->GetNoeud(n).Caption : std::string("(absent)");
  }
  // A field's text replaced as a user does: a click, Ctrl+A, the new text.
  void Remplacer(TControl* AChamp, const std::string& ATexte) {
    // The click gives the field the focus, and Ctrl+A selects the old text so that the typed one
    // replaces it. After the final wait the value can be checked on the control while the field
    // still has the focus.
    Cliquer(AChamp);
    E.Pilote.Touche('A', ssCtrl);
    E.Pilote.Taper(ATexte);
    E.Pilote.JusquAuRepos();
  }
  // The mouse wheel over a list box: ACrans items down (up when negative).
  void Molette(TControl* AListe, int ACrans) {
    // A negative wheel delta moves down the list, hence the reversed sign: ACrans = 1 sends one
    // step of -120, and ACrans = -2 sends two steps of +120. The steps are sent one by one, each
    // moving the choice by one item.
    for (int i = 0; i < std::abs(ACrans); ++i) E.Pilote.Molette(TEcranVirtuel::Centre(*AListe), ACrans > 0 ? -120 : 120);
    E.Pilote.JusquAuRepos();
  }
  // A click on a box of the debug bar: its state changes and its click runs.
  static void CliquerCase(TVrCheckBox* ACase) { ACase->SetChecked(!ACase->Checked()); }
  // Unlike Caption, this does not look for a missing node: use it only for a control that the tree
  // shows.
  TypeTreeNode Noeud(TControl* AControle) { return Espion->TVControls->GetNoeud(Espion->TVControls->ChercherNoeudParData(AControle)); }

  // These point to controls owned by the form. A test that deletes one sets its pointer to null,
  // so that nothing later in the test reaches a freed control.
  TVrSkinPanel *Haut = nullptr, *Cache = nullptr, *Seul = nullptr, *Rempli = nullptr;
  TVrButton *BtnA = nullptr, *BtnB = nullptr;
  // Stays null until Ouvrir is called, which suits the test that opens the spy with the F11 key;
  // deleting a null pointer in TearDown does nothing.
  TFicheEspionStructureF11* Espion = nullptr;
};

// The brackets in a caption give the number of descendants, then the control's own depth over the
// greatest depth in its branch. The form reads 7 - 0/2, and PanelHaut, one level down with two
// buttons, reads 2 - 1/2. A leaf such as BtnA has no brackets.
TEST_F(EspionStructureF11Test, TheTreeShowsTheWindowAndSelectsTheControlUnderThePointer) {
  Ouvrir(BtnA);
  EXPECT_EQ(Espion->ControleSelectionne(), BtnA);
  EXPECT_EQ(Espion->NoeudSouris(), Espion->TVControls->ChercherNoeudParData(BtnA));
  // 7 controls under the form, three levels below it.
  EXPECT_EQ(Caption(Principale), "Principale: TVrSkinForm [ 7 - 0/2 ]");
  EXPECT_EQ(Noeud(Principale).Numeros, (std::vector<uint32_t>{7, 0, 2}));
  EXPECT_EQ(Noeud(Principale).FontStyles, fsBold | fsUnderline);
  EXPECT_EQ(Caption(BtnA), "BtnA: TVrButton");
  EXPECT_EQ(Caption(Haut), "PanelHaut: TVrSkinPanel [ 2 - 1/2 ]");
  EXPECT_EQ(Caption(Cache), "INVISIBLE - PanelCache: TVrSkinPanel [ 1 - 1/2 ]");
  EXPECT_EQ(Caption(Cache->Controls(0)), "INVISIBLE - LblCache: TVrLabel");
  EXPECT_EQ(Caption(Seul), "[PAS DE NOM]: TVrSkinPanel [ 1 - 1/2 ]");
  EXPECT_EQ(Noeud(Seul).LeftImageIndex, std::vector<int32_t>{1});
  EXPECT_EQ(Espion->EdName->Text(), "BtnA");
  EXPECT_EQ(Espion->EdClassName->Text(), "TVrButton");
  EXPECT_EQ(Espion->EdOwner->Text(), "Principale :TVrSkinForm");
}

TEST_F(EspionStructureF11Test, WithoutTheInvisiblesAHiddenPanelAndItsChildrenHaveNoNode) {
  Ouvrir(BtnA);
  // The spy starts with the invisible controls shown, so the button must be down here; otherwise
  // the click below would turn them on instead of off.
  ASSERT_TRUE(Espion->BtnInvisibles->EstEnfonce());
  Cliquer(Espion->BtnInvisibles);
  EXPECT_EQ(Caption(Cache), "(absent)");
  EXPECT_EQ(Caption(Cache->Controls(0)), "(absent)");
  // PanelCache and its label leave the count, 7 - 2 = 5, while the greatest depth stays 2 thanks
  // to the other two branches.
  EXPECT_EQ(Caption(Principale), "Principale: TVrSkinForm [ 5 - 0/2 ]");
  EXPECT_FALSE(Espion->Parametres().AfficherInvisibles);
  EXPECT_EQ(Espion->ControleSelectionne(), BtnA) << "the selection stays";
}

// Ligne is compared whole, with the leading spaces that line up the labels, so a change of padding
// in the report breaks a case as surely as a change of words.
struct TCasRapport {
  const char* Nom;
  const char* Ligne;
  bool Alerte;
};

TEST_F(EspionStructureF11Test, TheReportShowsTheDoubtfulSettingsInRed) {
  Ouvrir(BtnB);
  // The lines are taken straight from RapportControle, before any HTML is made, so the text and
  // the alert flag can be checked apart. The open spy serves for the check on DernierRapport,
  // where the alert has become a red cell.
  const std::vector<TypeLigneRapportEspion> lignes = RapportControle(BtnB);
  const TCasRapport cas[] = {
      {"anchors that do not scale", "Anchors incompatible DPI ! [akLeft,akTop,akRight]", true},
      {"a hint never shown", "Hint sans ShowHint :Enregistre la fiche", true},
      {"the hint itself", "         Hint : Enregistre la fiche", false},
      {"the tag", "          Tag : 0", false},
  };
  for (const TCasRapport& c : cas) {
    auto it = std::find_if(lignes.begin(), lignes.end(), [&](const auto& L) { return L.Texte == c.Ligne; });
    ASSERT_NE(it, lignes.end()) << c.Nom;
    EXPECT_EQ(it->Alerte, c.Alerte) << c.Nom;
  }
  EXPECT_NE(Espion->DernierRapport().find("color: red;\">Anchors incompatible DPI ! [akLeft,akTop,akRight]</td>"),
            std::string::npos)
      << Espion->DernierRapport();
  // Left and top anchors only: a plain line.
  const auto a = RapportControle(BtnA);
  EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](const auto& L) { return L.Texte == "      Anchors : akLeft,akTop" && !L.Alerte; }));
}

// With three lines, "a" and "b" share the first row and "c<" has the second to itself, with no
// empty cell beside it. An alert in the second cell gives that cell its colour, and the "<" comes
// out escaped.
TEST_F(EspionStructureF11Test, TheReportPutsTwoLinesPerRowAndTheLastOneAloneWhenOdd) {
  EXPECT_EQ(HtmlRapport({{"a", false}, {"b", true}, {"c<", false}}),
            "<table style=\"width: 100%;\"><tr><td style=\"width: 50%;\">a</td><td style=\"color: red;\">b</td></tr>"
            "<tr><td style=\"width: 50%;\">c&lt;</td></tr></table>");
}

TEST_F(EspionStructureF11Test, AChangeGoesToBothSelectedControlsAndTheOverlayFramesThem) {
  Ouvrir(BtnA);
  // The order given matters: the last control in the list becomes the current one, and its frame
  // comes first in the overlay's list. The frames are therefore expected as BtnB, then BtnA.
  Espion->SelectionnerControles({BtnA, BtnB});
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Espion->ControlesSelectionnes(), (std::vector<TControl*>{BtnA, BtnB}));
  // Writing the field applies the width to both selected controls. Their left edges differ, 10 and
  // 120, so the check on BtnB's left shows that the other fields are not copied from one control
  // to the other.
  Espion->EdWidth->SetText("90");
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(BtnA->Width(), 90);
  EXPECT_EQ(BtnB->Width(), 90);
  EXPECT_EQ(BtnB->Left(), 120) << "only the width changes";
  Espion->CBEnabled->SetChecked(false);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(BtnA->Enabled());
  EXPECT_FALSE(BtnB->Enabled());
  // The overlay spans both buttons and frames each, the current one (the last selected) first.
  EXPECT_EQ(Espion->ControleSelectionne(), BtnB);
  TWCtrlFrameRect* s = Espion->Surimpression;
  ASSERT_TRUE(s->Visible());
  const TRect a = RectEcranControle(BtnA), b = RectEcranControle(BtnB);
  EXPECT_EQ(RectTaille(s->Left(), s->Top(), s->Width(), s->Height()), UnionRect(a, b));
  ASSERT_EQ(s->Cadres().size(), 2u);
  // Frames are measured from the overlay's own corner, which is BtnA's corner here. BtnB starts at
  // 120 and BtnA at 10, so its frame lies at 110, and the whole overlay is 110 + 90 = 200 wide and
  // 26 high.
  EXPECT_EQ(s->Cadres()[0], RectTaille(b.Left - a.Left, 0, 90, 26));
  EXPECT_EQ(s->Cadres()[1], RectTaille(0, 0, 90, 26));
  EXPECT_EQ(s->CouleurFond(), TColor(0xF0CAA6));
  // The overlay lies over the controls it frames, so its window has to be disabled for the mouse
  // to go on working with what is underneath.
  EXPECT_FALSE(s->Fenetre().Enabled()) << "it takes no input";
  EXPECT_LT(s->Fenetre().Opacite(), 1.0);
}

// From one bounds field to the next, a value typed in each: every value reaches the control, the
// focus goes where the user clicks (a field left does not take it back), and the tree still answers.
TEST_F(EspionStructureF11Test, TheBoundsFieldsAreFilledOneAfterTheOtherAsTheUserClicksThem) {
  Ouvrir(BtnA);
  ASSERT_EQ(Espion->ControleSelectionne(), BtnA);
  Remplacer(Espion->EdLeft, "15");
  Remplacer(Espion->EdWidth, "90");
  Remplacer(Espion->EdHeight, "30");
  // This click takes the focus out of the height field, which makes its value count like the two
  // before it. Nothing is typed in the top field, so BtnA's top must still be 10 afterwards.
  Cliquer(Espion->EdTop);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Espion->ActiveControl(), Espion->EdTop);
  EXPECT_EQ(BtnA->Left(), 15);
  EXPECT_EQ(BtnA->Top(), 10);
  EXPECT_EQ(BtnA->Width(), 90);
  EXPECT_EQ(BtnA->Height(), 30);
  EXPECT_EQ(Caption(BtnA).rfind("BtnA", 0), 0u) << Caption(BtnA);
  // A field left unchanged changes nothing.
  const int avant = BtnB->Width();
  // Two clicks move the focus through the fields with nothing typed. BtnB is not selected, and its
  // width serves as a witness that leaving a field writes to no other control.
  Cliquer(Espion->EdLeft);
  Cliquer(Espion->EdWidth);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Espion->ActiveControl(), Espion->EdWidth);
  EXPECT_EQ(BtnA->Left(), 15);
  EXPECT_EQ(BtnB->Width(), avant);
}

// On a 1920 x 1080 screen at 192 pixels per inch the spy is laid out at that resolution within the
// work area: its bounds fields stay on the screen and inside the window.
TEST_F(EspionStructureF11Test, AtTwiceTheResolutionTheSpyFitsTheScreenWithItsFieldsInside) {
  // The screen and its resolution are set before the spy is opened, since the test checks the size
  // and place it takes when opening.
  E.Systeme.SetMoniteurs({RectTaille(0, 0, 1920, 1080)});
  E.Systeme.SetPPIEcran(192);
  Ouvrir(BtnA);
  EXPECT_EQ(Espion->PixelsPerInch, 192);
  EXPECT_LE(Espion->Left() + Espion->Width(), 1920);
  EXPECT_LE(Espion->Top() + Espion->Height(), 1080);
  for (TVrNumericEdit* champ : {Espion->EdLeft, Espion->EdTop, Espion->EdWidth, Espion->EdHeight}) {
    // The bottom right corner of each field is turned into screen coordinates, so that it can be
    // compared with the window's edges however deeply the field is nested in panels.
    const TPoint coin = champ->ClientToScreen({champ->Width(), champ->Height()});
    EXPECT_LE(coin.X, Espion->Left() + Espion->Width()) << champ->Name;
    EXPECT_LE(coin.Y, Espion->Top() + Espion->Height()) << champ->Name;
  }
  EXPECT_GE(Espion->EdWidth->Height(), 40) << "the fields are drawn at twice their size";
}

// A control the program frees while the spy is open (a frame replaced, a pop-up that frees itself)
// leaves the tree and the selection; the next paint and the next edit touch only what lives.
TEST_F(EspionStructureF11Test, AControlFreedWhileTheSpyIsOpenLeavesItsTreeAndItsSelection) {
  Ouvrir(BtnA);
  Espion->SelectionnerControles({BtnA, BtnB});
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Espion->ControlesSelectionnes(), (std::vector<TControl*>{BtnA, BtnB}));
  // After the delete the address is only a key to search the tree with; kept as a plain pointer to
  // void, it cannot be used as a control by mistake.
  const void* ancienB = BtnB;
  // Deleted directly, with no call to the spy: the next check comes before any message is
  // processed, so the spy has to drop the node while the control is being destroyed. The same
  // search is repeated after the wait, to catch a rebuilt tree that would bring the node back.
  delete BtnB;
  BtnB = nullptr;
  EXPECT_EQ(Espion->TVControls->ChercherNoeudParData(ancienB), 0u) << "its node goes at once";
  for (TControl* c : Espion->ControlesSelectionnes()) EXPECT_EQ(c, BtnA);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Espion->TVControls->ChercherNoeudParData(ancienB), 0u);
  EXPECT_NE(Caption(Haut), "(absent)");
  EXPECT_EQ(Espion->TVControls->GetNumerosFils(Espion->TVControls->ChercherNoeudParData(Haut)).size(), 1u);
  Espion->SelectionnerControles({BtnA});
  // An edit made after the deletion must still reach BtnA, which shows that the spy keeps working
  // on its remaining selection.
  Remplacer(Espion->EdWidth, "70");
  EXPECT_EQ(BtnA->Width(), 70);
  // The mouse's own control freed: the tree stays on its window.
  delete BtnA;
  // With both buttons gone PanelHaut must keep its node, now without children, although the
  // control the spy was opened on no longer exists.
  BtnA = nullptr;
  E.Pilote.JusquAuRepos();
  EXPECT_NE(Caption(Haut), "(absent)");
  EXPECT_TRUE(Espion->TVControls->GetNumerosFils(Espion->TVControls->ChercherNoeudParData(Haut)).empty());
}

TEST_F(EspionStructureF11Test, AHiddenControlGetsAnOrangeOverlayAndModeFiveNone) {
  Ouvrir(BtnA);
  Espion->SelectionnerControles({Cache});
  E.Pilote.JusquAuRepos();
  // The lowest byte of a TColor is red, so 0x008CFF is red 255, green 140 and blue 0, an orange.
  // It tells a hidden control from the shown ones, which get 0xF0CAA6.
  EXPECT_EQ(Espion->Surimpression->CouleurFond(), TColor(0x008CFF));
  Espion->SetModeSurimpression(5);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(Espion->Surimpression->Visible());
}

TEST_F(EspionStructureF11Test, TheDebugViewCountsTheDescendantsByClass) {
  Ouvrir(Principale);
  const std::string& v = Espion->DerniereVueDebug();
  // TVrSkinPanel: 3 shown (PanelHaut, the lone one, PanelRempli), 1 hidden: 75 %.
  EXPECT_NE(v.find("<tr><td style=\"text-align: left;\">TVrSkinPanel</td><td>3</td><td>1</td><td>75%</td></tr>"), std::string::npos) << v;
  // The one label is not hidden itself, but its parent is, so it counts as hidden: nothing in the
  // shown column, 1 in the other, and 0 / (0 + 1) = 0 %. That share is the one written in white on
  // red.
  EXPECT_NE(v.find("<tr><td style=\"text-align: left;\">TVrLabel</td><td></td><td>1</td><td><span style=\"font-weight: bold; "
                   "background-color: red; color: white;\">0%</span></td></tr>"),
            std::string::npos)
      << v;
}

TEST_F(EspionStructureF11Test, ReleasingF11OpensTheSpyOverTheControlUnderTheMouseOnlyWithTheOption) {
  // The guards put the option and the factory back when the test ends, even if an assertion leaves
  // it early. The factory's old value is saved before InstallerEspionF11 replaces it.
  TGardeReglage option([s = OptionsLibrairiesGlobales().EspionStructureTremalin] { OptionsLibrairiesGlobales().EspionStructureTremalin = s; });
  auto sauve = TApplicationTremalinVcl::FabriqueEspionF11();
  TGardeReglage fabrique([sauve] { TApplicationTremalinVcl::FabriqueEspionF11() = sauve; });
  InstallerEspionF11();
  TApplicationTremalinVcl application(nullptr, nullptr);
  // Nothing tells the key handler which control to show: it takes the one under the mouse, so the
  // pointer has to be on BtnB before the key message is handled.
  E.Pilote.Deplacer(TEcranVirtuel::Centre(*BtnB));
  // The function keys have consecutive codes, so VK_F1 + 10 is F11 and VK_F1 + 9, used at the end,
  // is F10. The message is a key release, the event that opens the spy.
  const TMsg f11{Principale->Fenetre().Id(), {WM_KEYUP, VK_F1 + 10, 0, 0}};

  OptionsLibrairiesGlobales().EspionStructureTremalin = false;
  EXPECT_FALSE(application.TraiterToucheEspionF11(f11));

  OptionsLibrairiesGlobales().EspionStructureTremalin = true;
  TControl* vu = nullptr;
  std::string titre;
  // Queued before the key is handled, because the call below returns only when the spy has closed.
  // The action reads the selection and the title while the spy is open, then closes it with
  // Escape. If no spy is open it leaves at once, and vu stays null for the check to report.
  Ensuite([&] {
    TFicheEspionStructureF11* e = TInstanciateurF11::EspionOuvert();
    if (!e) return;
    vu = e->ControleSelectionne();
    titre = e->Caption();
    E.Pilote.Touche(VK_ESCAPE);
  });
  EXPECT_TRUE(application.TraiterToucheEspionF11(f11));
  EXPECT_EQ(vu, BtnB);
  EXPECT_EQ(titre, "Emplacement contrôle sous le curseur");
  EXPECT_EQ(TInstanciateurF11::EspionOuvert(), nullptr);
  EXPECT_FALSE(application.TraiterToucheEspionF11({0, {WM_KEYUP, VK_F1 + 9, 0, 0}})) << "F10 is not the spy's";
}

TEST_F(EspionStructureF11Test, TheTreeButtonsFindTheActiveTheHoveredAndTheDeepestControlsAndTheSuggestions) {
  Ouvrir(BtnA, {}, BtnB);
  Cliquer(Espion->BtnActif);
  EXPECT_EQ(Espion->ControleSelectionne(), BtnB) << "the control that had the focus";
  Cliquer(Espion->BtnSouris);
  EXPECT_EQ(Espion->ControleSelectionne(), BtnA) << "the control under the pointer";
  // PanelCache is selected first so that the button has to move the selection. BtnA, BtnB,
  // LblCache and PanelRempli all lie at level 2, and the first of them in the tree is the one
  // chosen.
  Espion->SelectionnerControles({Cache});
  Cliquer(Espion->BtnPlusProfond);
  EXPECT_EQ(Espion->ControleSelectionne(), BtnA) << "the first node two levels down";
  EXPECT_EQ(Espion->BtnPlusProfond->Hint, "Afficher le noeud le plus profond dans l'arbre [2]");
  // The lone alClient child's container is the one doubtful placement.
  Cliquer(Espion->BtnSuggestions);
  EXPECT_EQ(Espion->ControlesSelectionnes(), std::vector<TControl*>{Seul});

  // When there is nothing to suggest, the spy says so with a message. A recorder is put on top of
  // the message stack to keep the text, and the guard takes it off again when the test ends.
  auto messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
  IPtr<IPileGestionMessageSimple> pile;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(pile));
  pile->Empiler(IPtr<IGestionMessageSimple>(messages));
  TGardeReglage retrait([pile] { pile->Depiler(); });
  // Without alClient the nameless panel is no longer a doubtful container. The tree has to be
  // built again before the click, so that the suggestions come from the new alignment.
  Rempli->SetAlign(TAlign::alNone);
  Espion->ConstruireArbre();
  Cliquer(Espion->BtnSuggestions);
  EXPECT_EQ(messages->Textes, std::vector<std::string>{"Aucun conseil disponible dans cet arbre"});
}

// The hint spells out the figures of the caption and adds the direct children, 3 here: PanelHaut,
// PanelCache and the nameless panel. For a lone filling child the advice names the container by
// its class and the child by its name. A leaf gives an empty string.
TEST_F(EspionStructureF11Test, ANodesHintCountsItsBranchAndAdvisesOnALoneAlClientChild) {
  Ouvrir(BtnA);
  const uint32_t racine = Espion->TVControls->ChercherNoeudParData(Principale);
  const std::string h = Espion->HintNoeud(racine, Noeud(Principale));
  for (const char* ligne : {"<td>Nombre de fils directs</td><td style=\"text-align: center;\"><b>3</td>",
                            "<td>Nombre de contrôles total sous ce père</td><td style=\"text-align: center;\"><b>7</td>",
                            "<td>Profondeur du contrôle dans sa branche</td><td style=\"text-align: center;\"><b>0</td>",
                            "<td>Profondeur max de la branche</td><td style=\"text-align: center;\"><b>2</td>"})
    EXPECT_NE(h.find(ligne), std::string::npos) << ligne;
  const std::string seul = Espion->HintNoeud(Espion->TVControls->ChercherNoeudParData(Seul), Noeud(Seul));
  EXPECT_NE(seul.find("TVrSkinPanel ne contient que PanelRempli aligné alClient</div>"), std::string::npos) << seul;
  EXPECT_EQ(Espion->HintNoeud(Espion->TVControls->ChercherNoeudParData(BtnA), Noeud(BtnA)), "") << "a leaf has none";
}

TEST_F(EspionStructureF11Test, TheMenuMovesAControlAmongItsSiblingsAndExportsABranchIndented) {
  Ouvrir(BtnA);
  // A right click on a node opens the tree's menu.
  bool ouvert = false;
  // OnPopup fires as the menu opens, so the look at EnCours is queued to run once the menu is up,
  // and the menu is closed from there. The handler is removed right after the right click, before
  // its local flag can go out of use.
  Espion->PopupMenu->OnPopup = [&](TComponent*) {
    Ensuite([&] {
      ouvert = Espion->PopupMenu->EnCours();
      Espion->PopupMenu->CloseMenu();
    });
  };
  E.Pilote.Cliquer(PointNoeud(BtnA), TBoutonSouris::mbRight);
  Espion->PopupMenu->OnPopup = nullptr;
  EXPECT_TRUE(ouvert);
  Espion->PopupMenu->Items()->Find("BringToFront")->Click();
  E.Pilote.JusquAuRepos();
  // The last index among the siblings is the front, so BringToFront moves BtnA from 0 to 1 in
  // PanelHaut, and SendToBack brings it back to 0. The order of the nodes in the tree must follow.
  EXPECT_EQ(Haut->Controls(1), BtnA);
  const uint32_t haut = Espion->TVControls->ChercherNoeudParData(Haut);
  EXPECT_EQ(Espion->TVControls->GetNumerosFils(haut).back(), Espion->TVControls->ChercherNoeudParData(BtnA)) << "the tree follows";
  Espion->PopupMenu->Items()->Find("SendToBack")->Click();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Haut->Controls(0), BtnA);

  // The process number keeps test programs that run at the same time from sharing the file. The
  // path has no extension: the export adds ".txt" itself, which is why the file is read and
  // removed under that name.
  const std::string chemin = (std::filesystem::temp_directory_path() / ("solvard-espion-export-" + std::to_string(getpid()))).string();
  TGardeReglage nettoyage([chemin] {
    std::error_code e;
    std::filesystem::remove(chemin + ".txt", e);
    OublierReponsesFichiers();
  });
  // Answers in place of the file dialog. It accepts only a request to save, so an export that
  // asked to open a file would be cancelled and leave no file to read.
  ScripterReponseFichiers([chemin](const TDemandeFichiers& ADemande, std::vector<std::string>& AFichiers) {
    AFichiers = {chemin};
    return ADemande.Enregistrer;
  });
  Espion->SelectionnerControles({Principale});
  Espion->PopupMenu->Items()->Find("Export Childs")->Click();
  std::ifstream f(chemin + ".txt");
  std::vector<std::string> lignes;
  for (std::string l; std::getline(f, l);) lignes.push_back(l);
  // One line for the form and one for each of its seven descendants, parents before children, with
  // four more spaces at each level.
  ASSERT_EQ(lignes.size(), 8u);
  EXPECT_EQ(lignes[0], "Principale: TVrSkinForm [ 7 - 0/2 ]");
  EXPECT_EQ(lignes[1], "    PanelHaut: TVrSkinPanel [ 2 - 1/2 ]");
  EXPECT_EQ(lignes[2], "        BtnA: TVrButton");
}

struct TCasParent {
  const char* Nom;
  const char* Controle;
  const char* Cible;
  bool Accepte;
};

// The table calls ChangerParent directly, and the second half does the same with the mouse. The
// cases run in order on the same controls: the first moves BtnB into the nameless panel, where it
// stays, and the last check of the test counts on finding it there.
TEST_F(EspionStructureF11Test, ANodeDroppedOnAContainerMovesItsControlThereAndNowhereElse) {
  Ouvrir(BtnA);
  // The nameless panel cannot be found by its name, so the table calls it "Seul" and the pointer
  // is compared instead. Any other name must be one of those listed, or the result is null.
  auto controle = [this](const std::string& ANom) -> TControl* {
    for (TControl* c : {static_cast<TControl*>(Principale), static_cast<TControl*>(Haut), static_cast<TControl*>(BtnA),
                        static_cast<TControl*>(BtnB), static_cast<TControl*>(Seul), static_cast<TControl*>(Rempli)})
      if (c->Name == ANom || (ANom == "Seul" && c == Seul)) return c;
    return nullptr;
  };
  const TCasParent cas[] = {
      {"into a panel", "BtnB", "Seul", true},
      {"onto a button, no container", "BtnA", "BtnB", false},
      {"under itself", "PanelHaut", "BtnA", false},
      {"into its own child", "Seul", "PanelRempli", false},
      {"the main form", "Principale", "PanelHaut", false},
  };
  for (const TCasParent& c : cas) {
    TControl* x = controle(c.Controle);
    TWinControl* avant = x->Parent();
    EXPECT_EQ(Espion->ChangerParent(x, controle(c.Cible)), c.Accepte) << c.Nom;
    EXPECT_EQ(x->Parent(), c.Accepte ? controle(c.Cible) : avant) << c.Nom;
  }
  // The main form's node does not move.
  const TPoint forme = PointNoeud(Principale);
  // Pressed, moved by 30 pixels and released, as for a real drag. No window with the drag text may
  // have been created at this point, which is why this part runs before the first accepted drag.
  E.Pilote.Appuyer(forme);
  E.Pilote.Deplacer({forme.X, forme.Y + 30}, ssLeft);
  E.Pilote.Relacher({forme.X, forme.Y + 30});
  EXPECT_EQ(Espion->FenetreGlisser(), nullptr) << "no drag, no text";
  // With the mouse, as a developer drags in the tree: BtnA's node onto PanelCache's node, the
  // text under the pointer saying what the drop does.
  const TPoint de = PointNoeud(BtnA), vers = PointNoeud(Cache);
  // The short move of 8 pixels with the button held starts the drag, and the second move takes it
  // to the target. The text is checked before the release, since the release hides it.
  E.Pilote.Appuyer(de);
  E.Pilote.Deplacer({de.X, de.Y + 8}, ssLeft);
  E.Pilote.Deplacer(vers, ssLeft);
  E.Pilote.JusquAuRepos();
  ASSERT_NE(Espion->FenetreGlisser(), nullptr);
  EXPECT_TRUE(Espion->FenetreGlisser()->Visible());
  EXPECT_EQ(Espion->FenetreGlisser()->Caption(), "Modifier le parent du contrôle BtnA");
  E.Pilote.Relacher(vers);
  EXPECT_FALSE(Espion->FenetreGlisser()->Visible());
  EXPECT_EQ(BtnA->Parent(), Cache);
  EXPECT_EQ(Espion->TVControls->GetNumeroPere(Espion->TVControls->ChercherNoeudParData(BtnA)),
            Espion->TVControls->ChercherNoeudParData(Cache));
  EXPECT_EQ(Espion->ControleSelectionne(), BtnA);
  // Onto a button's node the drop is refused.
  const TPoint de2 = PointNoeud(BtnB);
  // LblCache is a label, which cannot hold other controls, so the drop must leave BtnB with the
  // parent it had.
  auto* label = Cache->Controls(0);
  const TPoint surLabel = PointNoeud(label);
  E.Pilote.Appuyer(de2);
  E.Pilote.Deplacer({de2.X, de2.Y + 8}, ssLeft);
  E.Pilote.Deplacer(surLabel, ssLeft);
  E.Pilote.Relacher(surLabel);
  EXPECT_EQ(BtnB->Parent(), Seul);
}

TEST_F(EspionStructureF11Test, TheOverlayModesFrameTheClientAreaThePaddingAndTheControlsOfTheSameClass) {
  auto* groupe = new TVrGroupBox(Principale);
  groupe->Name = "Groupe";
  groupe->SetParent(Principale);
  groupe->SetBounds(240, 140, 140, 80);
  // Four different values, so that two sides swapped by mistake would show. In a box of 140 by 80
  // the padding leaves a frame from 4, 6 to 140 - 8 = 132 and 80 - 10 = 70.
  groupe->Padding = {4, 6, 8, 10};
  E.Pilote.JusquAuRepos();
  Ouvrir(groupe);
  TWCtrlFrameRect* s = Espion->Surimpression;
  // Keeps the solid frames of one colour and leaves the dotted ones out, so each check below sees
  // only the frame it is about.
  auto couleurs = [s](TColor ACouleur) {
    std::vector<TRect> r;
    for (const auto& c : s->CadresCouleur())
      if (c.Couleur == ACouleur && !c.Pointille) r.push_back(c.Rect);
    return r;
  };
  Espion->CBCtrlInfos->SetItemIndex(1);
  Espion->SetModeSurimpression(1);
  EXPECT_EQ(couleurs(TColor(0x008000)), std::vector<TRect>{Rect(4, 6, 132, 70)}) << "the padding";
  Espion->SetModeSurimpression(2);
  TRect client = groupe->ClientRect();
  EXPECT_EQ(couleurs(TColor(0x008000)), std::vector<TRect>{client}) << "the client area";

  // Mode 3: the buttons of the form, both framed, counted and named.
  Espion->SelectionnerControles({BtnA});
  Espion->SetModeSurimpression(3);
  EXPECT_EQ(Espion->CBCtrlInfos->ItemIndex(), 3);
  ASSERT_EQ(s->Cadres().size(), 2u);
  const TRect a = RectEcranControle(BtnA), f = RectEcranControle(Principale);
  // In this mode the overlay covers the whole form, so a frame is measured from the form's corner
  // and not from that of the selected button.
  EXPECT_EQ(s->Cadres()[0], RectTaille(a.Left - f.Left, a.Top - f.Top, 100, 26));
  ASSERT_EQ(s->Textes().size(), 1u);
  EXPECT_EQ(s->Textes()[0].Texte, "2 TVrButton trouvé(s)");
  EXPECT_EQ(s->CouleurFond(), TColor(0xF0CAA6));
  Espion->SetModeSurimpression(4);
  EXPECT_EQ(s->Textes()[0].Texte, "2 TVrButton trouvé(s)");

  // Mode 0: a button that sticks out of its panel on the right: a red arrow and the panel in red.
  BtnB->SetLeft(330);
  Espion->SelectionnerControles({BtnB});
  Espion->SetModeSurimpression(0);
  // BtnB now ends at 330 + 100 = 430 in a panel 380 wide, which is 50 pixels too far on the right;
  // the other sides are within the panel, hence a single arrow.
  ASSERT_EQ(s->Fleches().size(), 1u);
  EXPECT_EQ(s->Fleches()[0].Direction, int(dfDroite));
  EXPECT_EQ(couleurs(CouleurRouge(false)).size(), 1u);
}

TEST_F(EspionStructureF11Test, WithoutACompositorTheOverlayKeepsOnlyItsOutlinesAndTheControlShowsThrough) {
  // Turned off before the spy opens, so that the overlay is shaped from its first display.
  E.Systeme.SetComposite(false);
  Ouvrir(BtnA);
  TWCtrlFrameRect* s = Espion->Surimpression;
  ASSERT_TRUE(s->Visible());
  const std::vector<TRect>& forme = s->Fenetre().Forme();
  ASSERT_FALSE(forme.empty());
  const TPoint centre = TEcranVirtuel::Centre(*BtnA);
  const TRect r = RectEcranControle(BtnA);
  // DansForme takes points measured from the overlay's corner. The middle of the button must lie
  // outside the window's shape and its left edge at the same height inside, which leaves just the
  // outline on the screen.
  EXPECT_FALSE(s->Fenetre().DansForme({centre.X - s->Left(), centre.Y - s->Top()})) << "the inside shows through";
  EXPECT_TRUE(s->Fenetre().DansForme({r.Left - s->Left(), centre.Y - s->Top()})) << "the frame stays";
  EXPECT_EQ(E.Systeme.FenetreAuPoint(centre), &Principale->Fenetre()) << "the pointer reaches the control";
  // The overlay does not notice the change by itself in this test: Rafraichir makes it drop the
  // shape and cover its whole area again.
  E.Systeme.SetComposite(true);
  Espion->Rafraichir();
  EXPECT_TRUE(s->Fenetre().Forme().empty()) << "blended whole where a compositor is";
}

TEST_F(EspionStructureF11Test, TheUnitFieldsOpenTheSourcesAndListTheUsesGroupedByComment) {
  // mkdtemp needs a name ending in six X and writes the real one into the same string, so the path
  // used from here on is made from it after the call.
  std::string modele = (std::filesystem::temp_directory_path() / "solvard-espion-XXXXXX").string();
  ASSERT_NE(mkdtemp(modele.data()), nullptr);
  const std::filesystem::path d(modele);
  TGardeReglage nettoyage([d] {
    std::error_code e;
    std::filesystem::remove_all(d, e);
  });
  // The parent folder is created first, because opening a stream for writing does not create
  // missing folders.
  auto ecrire = [](const std::filesystem::path& P, const std::string& T) {
    std::filesystem::create_directories(P.parent_path());
    std::ofstream(P) << T;
  };
  // The comment line above an include names its group in the menu, so Boutons.h goes under "//
  // Boutons" and Base.h, with nothing above it, under the group without comments. The other header
  // declares TVrButton ahead of defining it, as real headers do.
  ecrire(d / "src/VrSkinForm.h", "#pragma once\n#include \"Base.h\"\n// Boutons\n#include \"Boutons.h\"\n\nclass TVrSkinForm : public TForm {};\n");
  ecrire(d / "src/VrSkinForm.cpp", "#include \"VrSkinForm.h\"\n");
  ecrire(d / "src/Boutons.h", "#pragma once\nclass TVrButton;\nclass TVrButton : public TControl {\n};\n");
  ecrire(d / "src/Boutons.cpp", "#include \"Boutons.h\"\nTVrButton::TVrButton(TComponent* AOwner) {}\n");
  ecrire(d / "src/Base.cpp", "\n");
  // The source folders are known through this file alone, and each entry names a source relative
  // to the temporary folder.
  ecrire(d / "compile_commands.json", "[" R"({"directory":")" + d.string() + R"(","file":"src/VrSkinForm.cpp"},)" +
                                          R"({"directory":")" + d.string() + R"(","file":"src/Boutons.cpp"},)" +
                                          R"({"directory":")" + d.string() + R"(","file":"src/Base.cpp"}])");
  auto* p = new TPanneauCommandes(Principale);
  p->Name = "PanelCommandes";
  p->SetParent(Principale);
  p->SetBounds(240, 200, 100, 40);
  // These two commands have no function, only a class name: TVrButton has a constructor in the
  // sources written above, TInconnue has none.
  p->Classes = {{"Source du bouton", 2, nullptr, "TVrButton"}, {"Source absente", 3, nullptr, "TInconnue"}};
  E.Pilote.JusquAuRepos();
  Ouvrir(BtnA);
  std::vector<std::string> ouverts;
  // The search starts two folders below the one holding compile_commands.json, as from a built
  // program, and has to climb to find it.
  auto recherche = std::make_unique<TRechercheSourcesUnites>(d / "build" / "bin");
  // Takes the place of opening an editor: the path is kept for the checks, and true reports that
  // the file was opened.
  recherche->Ouvrir = [&ouverts](const std::string& AChemin) {
    ouverts.push_back(AChemin);
    return true;
  };
  Espion->SetRechercheSources(std::move(recherche));
  EXPECT_EQ(Espion->EdUnit->Text(), "VrSkinForm") << "the form's unit";
  EXPECT_EQ(Espion->EdClassUnit->Text(), "Boutons") << "the unit that declares the class";
  Cliquer(Espion->BtnOpenUnit);
  Cliquer(Espion->BtnOpenClassUnit);
  EXPECT_EQ(ouverts, (std::vector<std::string>{(d / "src/VrSkinForm.cpp").string(), (d / "src/Boutons.cpp").string()}));
  // The menu is filled by this call, so its items can be read only afterwards; the result tells
  // whether there is something to show.
  ASSERT_TRUE(Espion->BtnDropDownUsesClick());
  TMenuItem* uses = Espion->PopupMenuUses->Items()->Items(0);
  EXPECT_EQ(uses->Caption(), "Uses Interface (2)");
  ASSERT_EQ(uses->Count(), 2);
  EXPECT_EQ(uses->Items(0)->Caption(), "// Pas de commentaires (1)");
  EXPECT_EQ(uses->Items(1)->Caption(), "// Boutons (1)");
  uses->Items(1)->Items(0)->Click();
  EXPECT_EQ(ouverts.back(), (d / "src/Boutons.cpp").string());

  // A control's commands that name a class come first in the uses menu, and open that class's
  // source (its constructor found among the unit's uses).
  Espion->SelectionnerControles({p});
  ouverts.clear();
  ASSERT_TRUE(Espion->BtnDropDownUsesClick());
  TMenuItem* racine = Espion->PopupMenuUses->Items();
  // The two commands that name a class, a separator, then the group of uses. The panel's two other
  // commands have no class and so stay out of this menu.
  ASSERT_EQ(racine->Count(), 4);
  EXPECT_EQ(racine->Items(0)->Caption(), "Source du bouton");
  EXPECT_EQ(racine->Items(1)->Caption(), "Source absente");
  EXPECT_TRUE(racine->Items(2)->IsLine());
  EXPECT_EQ(racine->Items(3)->Caption(), "Uses Interface (2)");
  racine->Items(0)->Click();
  EXPECT_EQ(ouverts, (std::vector<std::string>{(d / "src/Boutons.cpp").string()}));
  racine->Items(1)->Click();
  EXPECT_EQ(ouverts.size(), 1u) << "a class whose constructor is nowhere opens nothing";
  // The commands that run something keep running it from the tree's menu.
  ASSERT_EQ(Espion->CmdDebug->Count(), 4);
  Espion->CmdDebug->Items(0)->Click();
  EXPECT_EQ(p->Lances, (std::vector<std::string>{"Recalculer"}));
  // Index 2 is the first command after the two fixed ones. It opens the same source as the uses
  // menu did, so a second path is added to the one already recorded.
  Espion->CmdDebug->Items(2)->Click();
  EXPECT_EQ(ouverts.size(), 2u);
  Espion->SelectionnerControles({BtnA});

  // Without the sources: nothing to open, the buttons stay off.
  Espion->SetRechercheSources(std::make_unique<TRechercheSourcesUnites>(d / "ailleurs"));
  // The file has to go before the next search, which starts inside the same folder and would
  // otherwise climb to it again.
  std::filesystem::remove(d / "compile_commands.json");
  Espion->SetRechercheSources(std::make_unique<TRechercheSourcesUnites>(d / "build"));
  EXPECT_EQ(Espion->EdUnit->Text(), "");
  EXPECT_FALSE(Espion->BtnOpenUnit->Enabled());
  EXPECT_FALSE(Espion->BtnOpenClassUnit->Enabled());
}

TEST_F(EspionStructureF11Test, TheCommandsAControlPublishesRunFromTheTreesMenu) {
  auto* p = new TPanneauCommandes(Principale);
  p->Name = "PanelCommandes";
  p->SetParent(Principale);
  p->SetBounds(240, 200, 100, 40);
  E.Pilote.JusquAuRepos();
  Ouvrir(p);
  ASSERT_EQ(Espion->CmdDebug->Count(), 2);
  EXPECT_EQ(Espion->CmdDebug->Items(1)->Caption(), "Vider");
  // Clicked in the reverse of their order in the menu, so the record shows that each item runs its
  // own command.
  Espion->CmdDebug->Items(1)->Click();
  Espion->CmdDebug->Items(0)->Click();
  EXPECT_EQ(p->Lances, (std::vector<std::string>{"Vider", "Recalculer"}));
  // A control without commands empties the submenu.
  Espion->SelectionnerControles({BtnA});
  EXPECT_EQ(Espion->CmdDebug->Count(), 0);
}

TEST_F(EspionStructureF11Test, TheBottomLineShowsTheProcessMemoryAndDescriptors) {
  Ouvrir(BtnA);
  // 12 times 1048576 bytes shows as 12Mo, and the next two figures are the descriptors in use and
  // their limit, 9 and 1024, as Ouvrir set them.
  EXPECT_EQ(Espion->LblInfos->Caption(), " RAM: 12Mo - Handles: 9/1024 - Handles GDI: 0/0 ");
  // Read again at each build of the tree, a new selection does not replace it.
  TFicheEspionStructureF11::LectureMemoire() = [] { return TypeMemoireProcessus{uint64_t(20) * 1048576, 11, 2048}; };
  // Hiding the invisible controls builds the tree again, which reads the new figures. The
  // selection made afterwards must leave the line as it is.
  Espion->SetAfficherInvisibles(false);
  E.Pilote.JusquAuRepos();
  Espion->SelectionnerControles({BtnB});
  EXPECT_EQ(Espion->LblInfos->Caption(), " RAM: 20Mo - Handles: 11/2048 - Handles GDI: 0/0 ");
}

TEST_F(EspionStructureF11Test, TheDebugBarTicksFromTheSettingsAndAnAltClickLeavesOneBoxOn) {
  // Starts from the default settings and changes two of them, so a box that shows a default can be
  // told from one that follows the settings passed in.
  TypeParametresEspionF11 p;
  p.Categories[dgInfosMenu] = true;
  p.Images = false;
  Ouvrir(BtnA, p);
  auto* const* cases = Espion->CBCategories;
  std::vector<std::string> captions;
  for (int i = 0; i < 6; ++i) captions.push_back(cases[i]->Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"Erreur", "Recommandation", "InfoColonnes", "Menu", "Infos", "SurAccederHint"}));
  EXPECT_FALSE(Espion->CBPictures->Checked());
  EXPECT_TRUE(Espion->CBEfficiency->Checked());
  EXPECT_TRUE(cases[dgInfosMenu]->Checked());
  EXPECT_FALSE(cases[dgInfosColonnes]->Checked());
  // A plain click changes its own box; the view follows the settings.
  CliquerCase(Espion->CBEfficiency);
  // The box writes to the settings and the view is rebuilt from them within the same click, so
  // there is no wait before the text is searched.
  EXPECT_FALSE(Espion->Parametres().Efficience);
  EXPECT_EQ(Espion->DerniereVueDebug().find("Efficience"), std::string::npos);
  CliquerCase(Espion->CBEfficiency);
  EXPECT_NE(Espion->DerniereVueDebug().find("Efficience"), std::string::npos);
  // With Alt held, the clicked box alone stays on.
  E.Systeme.SetModificateursEnfonces(ssAlt);
  CliquerCase(cases[dgInfos]);
  // The key state is global to the simulated system and has to be cleared, or later clicks would
  // count as Alt clicks too.
  E.Systeme.SetModificateursEnfonces(0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cases[i]->Checked(), i == dgInfos) << captions[size_t(i)];
  EXPECT_FALSE(Espion->CBEfficiency->Checked());
  EXPECT_FALSE(Espion->CBPictures->Checked());
  const TypeParametresEspionF11 apres = Espion->Parametres();
  EXPECT_TRUE(apres.Categories[dgInfos]);
  EXPECT_FALSE(apres.Categories[dgErreur]);
  EXPECT_FALSE(apres.Efficience);
  // Only the Infos category is left on, and a button gives no text for it, so the view must be
  // empty, without even a title.
  EXPECT_EQ(Espion->DerniereVueDebug(), "");
}

TEST_F(EspionStructureF11Test, TheDebugBarTakesTwoLinesWhenItsBoxesDoNotFit) {
  Ouvrir(BtnA);
  Espion->SetBounds(0, 0, 1600, 640);
  E.Pilote.JusquAuRepos();
  // One line of boxes takes 22 pixels and two take 44. The last category box is the one to watch:
  // level with the pictures box at a width of 1600, it drops to the second line at 900 and must
  // still end within the bar.
  EXPECT_EQ(Espion->PanelTitreInfosDebug->Height(), 22);
  EXPECT_EQ(Espion->CBCategories[5]->Top(), Espion->CBPictures->Top());
  Espion->SetBounds(0, 0, 900, 640);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Espion->PanelTitreInfosDebug->Height(), 44);
  EXPECT_GT(Espion->CBCategories[5]->Top(), Espion->CBPictures->Top());
  EXPECT_LE(Espion->CBCategories[5]->Top() + Espion->CBCategories[5]->Height(), 44);
}

TEST_F(EspionStructureF11Test, TheMenuSectionShowsTheControlsPopupMenuOnlyWithItsBox) {
  auto* menu = new TVrPopupMenu(Principale);
  auto* item = new TMenuItem(menu);
  item->SetCaption("Actualiser la fiche");
  menu->Items()->Add(item);
  Haut->PopupMenu = menu;
  TypeParametresEspionF11 p;
  // With the efficiency and pictures sections off, the menu's caption can come only from the
  // section under test.
  p.Efficience = false;
  p.Images = false;
  Ouvrir(Haut, p);
  Espion->SelectionnerControles({Haut});
  EXPECT_EQ(Espion->DerniereVueDebug().find("Actualiser la fiche"), std::string::npos);
  CliquerCase(Espion->CBCategories[dgInfosMenu]);
  const std::string& v = Espion->DerniereVueDebug();
  EXPECT_NE(v.find(">Menu</div>"), std::string::npos) << v;
  EXPECT_NE(v.find("Actualiser la fiche"), std::string::npos) << v;
  Haut->PopupMenu = nullptr;
}

// A control's description lines: HTML shown as HTML, plain text escaped.
// The chooser of the text field: the caption, the hint or the name of the selected control,
// shown and written back by "Appliquer Texte".
TEST_F(EspionStructureF11Test, TheTextChooserShowsAndWritesTheCaptionTheHintOrTheName) {
  Ouvrir(BtnB);
  // The steps add up from one case to the next: the chooser starts on the caption, one step
  // reaches the hint, one more the name, and two back return to the caption. The last case still
  // expects "BtnB", which proves that renaming the button left its caption alone.
  struct {
    const char* Nom;
    int Crans;
    std::string Montre, Nouveau;
    std::function<std::string()> Lire;
  } cas[] = {
      {"hint", 1, "Enregistre la fiche", "Enregistre tout", [this] { return BtnB->Hint; }},
      {"name", 1, "BtnB", "BtnEnregistrer", [this] { return BtnB->Name; }},
      {"caption", -2, "BtnB", "Enregistrer", [this] { return BtnB->Caption(); }},
  };
  for (const auto& c : cas) {
    Molette(Espion->CBChangeString, c.Crans);
    EXPECT_EQ(Espion->EdCaption->Text(), c.Montre) << c.Nom;
    Remplacer(Espion->EdCaption, c.Nouveau);
    Cliquer(Espion->BtnApplyString);
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(c.Lire(), c.Nouveau) << c.Nom;
  }
  EXPECT_EQ(Espion->EdName->Text(), "BtnEnregistrer");
  // An empty text shows what is missing.
  Espion->SelectionnerControles({Seul});
  // Two steps down from the caption, where the table ended, lead to the name again. The field
  // stays empty and the notice is shown as its placeholder text, so it cannot be applied as a name
  // by accident.
  Molette(Espion->CBChangeString, 2);
  EXPECT_EQ(Espion->EdCaption->Text(), "");
  EXPECT_EQ(Espion->EdCaption->TexteComplement(), "[PAS DE NOM]");
  Molette(Espion->CBChangeString, -1);
  EXPECT_EQ(Espion->EdCaption->TexteComplement(), "<pas de hint défini>");
}

// The alignment, the padding and the two colours, changed from the panel on the control selected;
// AlignWithMargins and the margins stay disabled for a control that is not aligned.
TEST_F(EspionStructureF11Test, TheBoxModelAndColourFieldsChangeTheSelectedControl) {
  OptionsLibrairiesGlobales().EspionStructureTremalin = true;  // the colour dialog's hexadecimal field
  auto* groupe = new TVrGroupBox(Principale);
  groupe->Name = "Groupe";
  groupe->SetParent(Principale);
  groupe->SetBounds(240, 140, 140, 80);
  E.Pilote.JusquAuRepos();
  Ouvrir(groupe);
  Remplacer(Espion->EdPdLeft, "12");
  EXPECT_EQ(groupe->Padding.Left, 12);
  EXPECT_TRUE(Espion->EdPdLeft->Focused()) << "the edited field keeps the focus";
  EXPECT_FALSE(Espion->EdMgLeft->Enabled());
  EXPECT_FALSE(Espion->CBAlignWithMargins->Enabled());

  Espion->SelectionnerControles({BtnA});
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(Espion->EdPdLeft->Enabled()) << "a button has no padding";
  // One step goes from alNone to alTop. The left edge and the width are then set by the alignment
  // and their fields are disabled, while the top stays open to editing because it decides the
  // order among aligned controls.
  Molette(Espion->CBAlign, 1);
  EXPECT_EQ(BtnA->Align(), TAlign::alTop);
  EXPECT_TRUE(Espion->EdTop->Enabled());
  EXPECT_FALSE(Espion->EdLeft->Enabled());
  EXPECT_FALSE(Espion->EdWidth->Enabled());

  // The hexadecimal text is in TColor order, blue first and red last: "0000FF" is red, which the
  // field then names clRed. Cible is double-clicked to open the dialog, and Lire tells where the
  // colour must arrive.
  struct {
    const char* Nom;
    TControl* Cible;  // double-clicked
    const char* Hexa;
    TColor Attendue;
    std::function<TColor()> Lire;
  } couleurs[] = {
      {"background from its swatch", Espion->PColor, "00FF00", 0x00FF00, [this] { return BtnA->Color(); }},
      {"font from its field", Espion->EdFtClr, "0000FF", 0x0000FF, [this] { return BtnA->Font().Color; }},
  };
  for (const auto& c : couleurs) {
    bool vu = false;
    // Once the dialog the double click opens is idle: the colour typed, then OK.
    Application().OnIdle = [&](bool&) {
      auto* d = dynamic_cast<TVrPickColorDialog*>(Application().ActiveForm());
      if (!d || vu) return;
      // Set before anything is typed, because typing waits for the program to be idle, which can
      // call this handler again while it is still running.
      vu = true;
      Remplacer(d->EdHexColor, c.Hexa);
      Cliquer(d->Bouton(VrBOK));
    };
    E.Pilote.DoubleCliquer(TEcranVirtuel::Centre(*c.Cible));
    E.Pilote.JusquAuRepos();
    EXPECT_TRUE(vu) << c.Nom;
    EXPECT_EQ(c.Lire(), c.Attendue) << c.Nom;
  }
  EXPECT_EQ(Espion->EdColor->Text(), "clLime");
  EXPECT_EQ(Espion->PColor->Color(), TColor(0x00FF00));
  EXPECT_EQ(Espion->EdFtClr->Text(), "clRed");
  EXPECT_NE(Espion->DernierRapport().find("Font : Arial (8) -11px, clRed"), std::string::npos) << Espion->DernierRapport();
  Application().OnIdle = nullptr;
  OptionsLibrairiesGlobales().EspionStructureTremalin = false;
}

// The control chosen in the tree is brought into view in the scrolling box that holds it.
TEST_F(EspionStructureF11Test, TheChosenControlIsScrolledIntoView) {
  auto* boite = new TScrollBox(Principale);
  boite->Name = "Defilante";
  boite->SetParent(Principale);
  boite->SetBounds(240, 140, 150, 80);
  // The button's top is at 400 in a box 80 pixels high, so it is well out of view until the box
  // scrolls.
  TVrButton* loin = Bouton(boite, "BtnLoin", 10, 400);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(boite->VertScrollBar().Position(), 0);
  Ouvrir(BtnA);
  Espion->SelectionnerControles({loin});
  E.Pilote.JusquAuRepos();
  EXPECT_GT(boite->VertScrollBar().Position(), 0);
  // A control's top is measured in the scrolled view and shrinks as the bar moves on, so top and
  // bottom can be compared directly with the visible area.
  EXPECT_GE(loin->Top(), 0);
  EXPECT_LE(loin->Top() + loin->Height(), boite->ClientRect().Height()) << "the button shows whole in the box";
}

// A button sized to its caption keeps the bounds its window gave it when only its font's colour
// changes; a larger font sizes it to its caption again.
TEST_F(EspionStructureF11Test, TheFontColourKeepsAButtonsBoundsAndTheFontSizeResizesIt) {
  OptionsLibrairiesGlobales().EspionStructureTremalin = true;  // the colour dialog's hexadecimal field
  Ouvrir(BtnA);
  const TRect avant = BtnA->BoundsRect();
  // The button was made 100 by 26 by hand, not by its caption. A colour change that sized it again
  // would show at once.
  ASSERT_EQ(avant, RectTaille(10, 10, 100, 26));
  bool vu = false;
  Application().OnIdle = [&](bool&) {
    auto* d = dynamic_cast<TVrPickColorDialog*>(Application().ActiveForm());
    if (!d || vu) return;
    vu = true;
    Remplacer(d->EdHexColor, "0000FF");
    Cliquer(d->Bouton(VrBOK));
  };
  E.Pilote.DoubleCliquer(TEcranVirtuel::Centre(*Espion->EdFtClr));
  E.Pilote.JusquAuRepos();
  Application().OnIdle = nullptr;
  ASSERT_TRUE(vu);
  EXPECT_EQ(BtnA->Font().Color, TColor(0x0000FF));
  EXPECT_EQ(BtnA->BoundsRect(), avant) << "a new colour leaves the size alone";

  Remplacer(Espion->EdFontSize, "9");
  EXPECT_EQ(BtnA->Font().Size(), 9);
  // As large as a button of that font and caption made afresh.
  TVrButton temoin(nullptr);
  // The extra button has neither owner nor parent and takes its natural size from the caption and
  // font. Comparing with it avoids writing text widths into the test.
  temoin.SetCaption(BtnA->Caption());
  temoin.SetFont(BtnA->Font());
  // Right-aligned, it keeps its right edge.
  EXPECT_EQ(BtnA->BoundsRect(), Rect(avant.Right - temoin.Width(), 10, avant.Right, 10 + temoin.Height()))
      << "the new size sizes the button again";
  OptionsLibrairiesGlobales().EspionStructureTremalin = false;
}

// AlignWithMargins and the margins, edited for an aligned panel, place it again; the size
// constraints show in the report until the tree's menu removes them from the windowed controls.
TEST_F(EspionStructureF11Test, TheMarginsPlaceTheAlignedControlAndTheMenuRemovesTheSizeConstraints) {
  Ouvrir(Haut);
  Molette(Espion->CBAlign, 1);
  ASSERT_EQ(Haut->Align(), TAlign::alTop);
  ASSERT_TRUE(Espion->CBAlignWithMargins->Enabled());
  EXPECT_FALSE(Espion->EdMgTop->Enabled()) << "the margins wait for AlignWithMargins";
  EXPECT_EQ(Espion->EdMgTop->Value(), 3);
  // Taken after the alignment, when the panel already spans the form. The default margin of 3 on
  // each side then makes it 6 narrower and puts it at 3, 3, with its height of 120 kept.
  const int largeur = Haut->Width();
  Cliquer(Espion->CBAlignWithMargins);
  EXPECT_TRUE(Haut->AlignWithMargins());
  EXPECT_TRUE(Espion->EdMgTop->Enabled());
  EXPECT_EQ(Haut->BoundsRect(), RectTaille(3, 3, largeur - 6, 120));
  Remplacer(Espion->EdMgTop, "10");
  EXPECT_EQ(Haut->Margins(), (TMargins{3, 10, 3, 3}));
  EXPECT_EQ(Haut->Top(), 10);
  EXPECT_EQ(Espion->EdTop->Value(), 10);
  EXPECT_TRUE(Espion->EdMgTop->Focused()) << "the edited field keeps the focus";
  // Mode 1 frames the room the margins take, in red, around the control.
  Espion->SetModeSurimpression(1);
  TWCtrlFrameRect* s = Espion->Surimpression;
  EXPECT_EQ(s->Cadres().front(), RectTaille(3, 10, largeur - 6, 120));
  ASSERT_EQ(s->CadresCouleur().size(), 1u);
  // The room includes the margins: 3 + (largeur - 6) + 3 gives the full width, and 10 above, 120
  // for the panel and 3 below give 133.
  EXPECT_EQ(s->CadresCouleur()[0].Rect, RectTaille(0, 0, largeur, 133));
  EXPECT_EQ(s->CadresCouleur()[0].Couleur, CouleurRouge(false));
  Espion->SetModeSurimpression(0);

  auto* libelle = new TVrLabel(Principale);
  libelle->SetParent(Cache);
  libelle->SetConstraints({.MinWidth = 30, .MinHeight = 0, .MaxWidth = 0, .MaxHeight = 0});
  // The limits leave room for the button's present 100 by 26, so setting them does not resize it
  // and only the report changes.
  BtnA->SetConstraints({.MinWidth = 50, .MinHeight = 20, .MaxWidth = 200, .MaxHeight = 40});
  E.Pilote.JusquAuRepos();
  Espion->ConstruireArbre();
  Espion->SelectionnerControles({BtnA});
  E.Pilote.JusquAuRepos();
  EXPECT_NE(Espion->DernierRapport().find("  Constraints : W(50 &gt; 200) , H(20 &gt; 40 )"), std::string::npos)
      << Espion->DernierRapport();
  Espion->SelectionnerControles({libelle, BtnA});
  // Both controls are selected, but the label has no window of its own, so its minimum width of 30
  // must survive while BtnA's four limits return to zero.
  Espion->PopupMenu->Items()->Find("Remove size constraints")->Click();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(BtnA->Constraints(), TSizeConstraints{});
  EXPECT_EQ(libelle->Constraints().MinWidth, 30) << "a control without a window keeps its limits";
  Espion->SelectionnerControles({BtnA});
  EXPECT_EQ(Espion->DernierRapport().find("Constraints"), std::string::npos) << Espion->DernierRapport();
}

// Lines of the report that depend on the kind of control.
TEST_F(EspionStructureF11Test, TheReportTellsALabelsAutomaticHintAndAFormWhoseWindowDisagrees) {
  auto* libelle = new TVrLabel(Principale);
  libelle->Name = "LblTitre";
  libelle->SetParent(Haut);
  libelle->SetBounds(10, 60, 80, 18);
  libelle->SetCaption("Titre");
  E.Pilote.JusquAuRepos();
  Ouvrir(libelle);
  EXPECT_NE(Espion->DernierRapport().find("AutoShowHint : True"), std::string::npos) << Espion->DernierRapport();
  // A form shown while its window is not.
  Espion->SelectionnerControles({Principale});
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Espion->DernierRapport().find("Desynchronisation"), std::string::npos) << Espion->DernierRapport();
  // Hides the system window without telling the form, which still believes it is shown. Selecting
  // the form again has the report compare the two states, and the window is shown again at the end
  // so that the form closes in a consistent state.
  Principale->Fenetre().SetVisible(false);
  Espion->SelectionnerControles({Principale});
  E.Pilote.JusquAuRepos();
  EXPECT_NE(Espion->DernierRapport().find("color: red;\">Desynchronisation Vcl Enabled/Visible !</td>"), std::string::npos)
      << Espion->DernierRapport();
  Principale->Fenetre().SetVisible(true);
}

// Below a hidden panel nothing counts as visible, even a shown panel selected in it.
TEST_F(EspionStructureF11Test, TheEfficiencyCountsTheWholeParentChain) {
  // This panel is shown in itself, but PanelCache above it is hidden. Counting from the selected
  // panel down would call the label visible, while following the parents up to the form does not.
  auto* dedans = Panneau(Cache, "PanelDedans", 0, 0, 80, 40);
  auto* l = new TVrLabel(Principale);
  l->SetParent(dedans);
  l->SetCaption("x");
  E.Pilote.JusquAuRepos();
  Ouvrir(BtnA);
  Espion->SelectionnerControles({dedans});
  E.Pilote.JusquAuRepos();
  EXPECT_NE(Espion->DerniereVueDebug().find("<tr><td style=\"text-align: left;\">TVrLabel</td><td></td><td>1</td>"), std::string::npos)
      << Espion->DerniereVueDebug();
}

// A control's texts go under their own categories, as the debug bar ticks them.
TEST_F(EspionStructureF11Test, TheDebugViewShowsAControlsTextsUnderTheirCategories) {
  auto* p = new TPanneauInfos(Principale);
  p->Name = "PanelInfos";
  p->SetParent(Principale);
  p->SetBounds(240, 200, 100, 40);
  p->Genre = dgErreur;
  p->Lignes = {"Jeu de couleurs absent"};
  E.Pilote.JusquAuRepos();
  Ouvrir(p);
  const std::string& vue = Espion->DerniereVueDebug();
  EXPECT_NE(vue.find(">Erreur</div>Jeu de couleurs absent"), std::string::npos) << vue;
  EXPECT_NE(vue.find(">Recommandation</div>Nommer le panneau"), std::string::npos) << vue;
  EXPECT_EQ(vue.find(">Infos</div>"), std::string::npos) << vue;
  // The panel adds its advice only when asked for that category, so the missing text shows that
  // the tick reaches the mask passed to InfosDebug.
  CliquerCase(Espion->CBCategories[dgRecommande]);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Espion->DerniereVueDebug().find("Nommer le panneau"), std::string::npos) << "a category not ticked is not asked for";
  EXPECT_NE(Espion->DerniereVueDebug().find(">Erreur</div>"), std::string::npos);
}

// Nom becomes part of the test's name, Ligne is what the panel publishes, and DansLaVue is the
// HTML that must follow the category's title directly.
struct CasLigneInfo {
  const char* Nom;
  std::string Ligne;
  std::string DansLaVue;
};

class LignesInfosEspionF11Test : public EspionStructureF11Test, public ::testing::WithParamInterface<CasLigneInfo> {};

TEST_P(LignesInfosEspionF11Test, VaDansLaVueDeDebug) {
  auto* p = new TPanneauInfos(Principale);
  p->Name = "PanelInfos";
  p->SetParent(Principale);
  p->SetBounds(240, 200, 100, 40);
  p->Lignes = {GetParam().Ligne};
  E.Pilote.JusquAuRepos();
  Ouvrir(p);
  EXPECT_NE(Espion->DerniereVueDebug().find(">Infos</div>" + GetParam().DansLaVue), std::string::npos)
      << Espion->DerniereVueDebug();
}

// Text without real elements is escaped, even "x<y>z", which has the shape of a tag. Known
// elements pass unchanged, in capitals too. Content marked as HTML passes as well, and its marker
// must not appear in the view.
INSTANTIATE_TEST_SUITE_P(
    Cas, LignesInfosEspionF11Test,
    ::testing::Values(CasLigneInfo{"TexteBrutEchappe", "Largeur < 10 & hauteur > 2", "Largeur &lt; 10 &amp; hauteur &gt; 2"},
                      CasLigneInfo{"ComparaisonSansElementEchappee", "x<y>z", "x&lt;y&gt;z"},
                      CasLigneInfo{"BalisesTellesQuelles", "Colonne <b>Nom</b> : <span style=\"color: red;\">cachée</span>",
                                   "Colonne <b>Nom</b> : <span style=\"color: red;\">cachée</span>"},
                      CasLigneInfo{"TableauTelQuel", "<TABLE border=1><tr><td>1</td></tr></TABLE>",
                                   "<TABLE border=1><tr><td>1</td></tr></TABLE>"},
                      CasLigneInfo{"ContenuMarqueHtmlSansSonMarqueur", MarquerContenuHtml("<i>penché</i>", 300), "<i>penché</i>"}),
    NomDuCas{});

TEST_F(EspionStructureF11Test, APictureThatCannotBeLoadedSaysToWidenTheDebugViewOverItself) {
  auto* p = new TPanneauInfos(Principale);
  p->Name = "PanelInfos";
  p->SetParent(Principale);
  p->SetBounds(240, 200, 100, 40);
  // The picture that loads is plain white and as large as the missing one, so red pixels found
  // over it could come only from a warning drawn in the wrong place.
  const TImage blanche(160, 30, clWhite);
  p->Lignes = {"<img src=\"images/absente.png\" style=\"width: 160px; height: 30px;\">",
               ImageVersBaliseImg(&blanche, ifPng, TRect{}, "", "chargee")};
  E.Pilote.JusquAuRepos();
  Ouvrir(p);
  TVrHTMLViewer* vue = Espion->HTMLViewer;
  std::vector<const THtmlInLine*> images;
  for (THtmlContent* n : vue->Document().FlatChildNodes())
    if (vue->Document().TestInLineType(n, EnsembleInLines({hiImg}))) images.push_back(static_cast<const THtmlInLine*>(n));
  ASSERT_EQ(images.size(), 2u);
  ASSERT_EQ(images[0]->Picture(), nullptr);
  ASSERT_NE(images[1]->Picture(), nullptr);
  // The red pixels of the spy's picture within an image's rectangle.
  const TImage ecran = E.Pilote.Image(Espion->Fenetre().Id());
  // The image's rectangle goes from the document to the viewer, then to the screen, then to the
  // spy's window, because the picture examined is that of the whole window. A pixel counts as red
  // when its low byte is above 150 and the other two are below 110.
  auto rouges = [&](const THtmlInLine* AImage) {
    const TRect r = vue->VersClient(AImage->Rects().at(0));
    const TPoint h = Espion->ScreenToClient(TEcranVirtuel::Ecran(*vue, r.Left, r.Top));
    int n = 0;
    for (int y = h.Y; y < h.Y + r.Height(); ++y)
      for (int x = h.X; x < h.X + r.Width(); ++x) {
        const TColor c = ecran.Couleur(x, y);
        n += (c & 0xFF) > 150 && ((c >> 8) & 0xFF) < 110 && ((c >> 16) & 0xFF) < 110;
      }
    return n;
  };
  EXPECT_GT(rouges(images[0]), 30);
  EXPECT_EQ(rouges(images[1]), 0);
}

// The boxes of the options panel: each shows the selected controls' state and changes it on both
// selected controls at once; where the library's class has no such property the box stays
// disabled and says so in its hint.
struct CasOptionEspion {
  const char* Nom;
  std::function<TControl*(TComponent* AOwner)> Creer;
  // A pointer to a member of the spy's window, so that a single test body serves every box; it is
  // applied to the open spy once the controls are selected.
  TVrCheckBox* TFicheEspionStructureF11::*Case;
  std::function<bool(TControl*)> Lire;  // null: the box is not available for this control
  bool AlerteAutosize = false;           // the report warns of AutoSize on a windowed control
};

class OptionsEspionF11Test : public EspionStructureF11Test, public ::testing::WithParamInterface<CasOptionEspion> {};

TEST_P(OptionsEspionF11Test, MontreLEtatEtLeChangeSurLesDeuxControles) {
  const CasOptionEspion& cas = GetParam();
  TControl* c[2];
  // The two controls lie side by side, from 230 to 310 and from 320 to 400, so neither covers the
  // other.
  for (int i = 0; i < 2; ++i) {
    c[i] = cas.Creer(Principale);
    c[i]->Name = "Opt" + std::to_string(i);
    c[i]->SetParent(Principale);
    c[i]->SetBounds(230 + 90 * i, 140, 80, 60);
  }
  E.Pilote.JusquAuRepos();
  Ouvrir(c[0]);
  Espion->SelectionnerControles({c[0], c[1]});
  E.Pilote.JusquAuRepos();
  TVrCheckBox* boite = Espion->*cas.Case;
  EXPECT_EQ(Espion->DernierRapport().find("Autosize non recommandé sur un TWinControl") != std::string::npos, cas.AlerteAutosize)
      << Espion->DernierRapport();
  if (!cas.Lire) {
    EXPECT_FALSE(boite->Enabled());
    EXPECT_FALSE(boite->Checked());
    EXPECT_EQ(boite->Hint, "Propriété absente de la bibliothèque de classes pour ce contrôle");
    return;
  }
  ASSERT_TRUE(boite->Enabled());
  // The state is read from the second control, the last selected and so the current one, which is
  // the control the box shows. After the click both must have the opposite value, the first
  // included.
  const bool avant = cas.Lire(c[1]);
  EXPECT_EQ(boite->Checked(), avant);
  CliquerCase(boite);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(cas.Lire(c[0]), !avant);
  EXPECT_EQ(cas.Lire(c[1]), !avant);
  EXPECT_EQ(boite->Checked(), !avant) << "the refresh reads the new state back";
}

// Gives the table a plain function for each class, so that a case can name the kind of control
// without building it before the form exists.
template <typename T>
static TControl* CreerControle(TComponent* AOwner) {
  return new T(AOwner);
}
// This cast and those in the functions below are not checked, so a reader must be paired in the
// table with the class its case creates.
static bool BarreHVisible(TControl* C) { return static_cast<TScrollBox*>(C)->HorzScrollBar().IsScrollBarVisible(); }
static bool BarreVVisible(TControl* C) { return static_cast<TScrollBox*>(C)->VertScrollBar().IsScrollBarVisible(); }
// A list has one setting for both bars, so ssBoth counts as true here and in ListeV. Turning one
// bar off must leave the other as it was.
static bool ListeH(TControl* C) {
  const TScrollStyle s = static_cast<TVrSkinListe*>(C)->ScrollBars();
  return s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth;
}
static bool ListeV(TControl* C) {
  const TScrollStyle s = static_cast<TVrSkinListe*>(C)->ScrollBars();
  return s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth;
}

// A null reader marks a property the class does not have, and the test then expects a disabled,
// unticked box with its hint. The toolbar is the one case that must raise the AutoSize warning.
INSTANTIATE_TEST_SUITE_P(
    Cas, OptionsEspionF11Test,
    ::testing::Values(
        CasOptionEspion{"VScrollDUnConteneurDefilant", CreerControle<TScrollBox>, &TFicheEspionStructureF11::CBVScroll, BarreVVisible},
        CasOptionEspion{"HScrollDUnConteneurDefilant", CreerControle<TScrollBox>, &TFicheEspionStructureF11::CBHScroll, BarreHVisible},
        CasOptionEspion{"VScrollDUneListe", CreerControle<TVrSkinListe>, &TFicheEspionStructureF11::CBVScroll, ListeV},
        CasOptionEspion{"HScrollDUneListe", CreerControle<TVrSkinListe>, &TFicheEspionStructureF11::CBHScroll, ListeH},
        CasOptionEspion{"ScrollAbsentDUnBouton", CreerControle<TVrButton>, &TFicheEspionStructureF11::CBVScroll, nullptr},
        CasOptionEspion{"AutosizeDUnBouton", CreerControle<TVrButton>, &TFicheEspionStructureF11::CBAutosize,
                        [](TControl* C) { return static_cast<TVrButton*>(C)->AutoSize(); }},
        CasOptionEspion{"AutosizeDUneCase", CreerControle<TVrCheckBox>, &TFicheEspionStructureF11::CBAutosize,
                        [](TControl* C) { return static_cast<TVrCheckBox*>(C)->AutoSize(); }},
        CasOptionEspion{"AutosizeDUneBarreOutilsAvertit", CreerControle<TToolBar>, &TFicheEspionStructureF11::CBAutosize,
                        [](TControl* C) { return static_cast<TToolBar*>(C)->AutoSize(); }, true},
        CasOptionEspion{"AutosizeAbsentDUnLibelle", CreerControle<TVrLabel>, &TFicheEspionStructureF11::CBAutosize, nullptr},
        CasOptionEspion{"DoubleBufferedAbsent", CreerControle<TVrSkinPanel>, &TFicheEspionStructureF11::CBDoubleBuffered, nullptr},
        CasOptionEspion{"SeBorderAbsent", CreerControle<TVrSkinPanel>, &TFicheEspionStructureF11::CBseBorder, nullptr},
        CasOptionEspion{"SeClientAbsent", CreerControle<TVrSkinPanel>, &TFicheEspionStructureF11::CBseClient, nullptr},
        CasOptionEspion{"SeFontAbsent", CreerControle<TVrSkinPanel>, &TFicheEspionStructureF11::CBseFont, nullptr}),
    NomDuCas{});

// The spy's window over the test form in both themes.
class ImagesEspionF11Test : public EspionStructureF11Test, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesEspionF11Test, CorrespondASaReference) {
  const bool sombre = GetParam();
  // The option and the skin are both set before the spy opens, so that its window is built and
  // drawn entirely in the chosen theme.
  OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = sombre;
  Skin()->SetThemeSombre(sombre);
  Ouvrir(BtnB);
  Espion->SetBounds(0, 0, 1000, 640);
  E.Pilote.JusquAuRepos();
  // 0.03 %: one property shown wrong (a check box, a few digits) must show.
  ComparerAvecReference(E.Pilote.Image(Espion->Fenetre().Id()), std::string("espion_f11_") + (sombre ? "sombre" : "clair"), 3);
}

// The overlay's picture in mode 0 over a panel whose button sticks out on the right: the panel
// framed, its children in green with their tab orders, the red arrow and the parent in red.
TEST_P(ImagesEspionF11Test, LaSurimpressionCorrespondASaReference) {
  const bool sombre = GetParam();
  OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = sombre;
  Skin()->SetThemeSombre(sombre);
  // The button now ends at 320 + 100 = 420, beyond the panel's 380. The first picture is taken
  // with the panel selected and the second with the button itself, when the arrow is drawn.
  BtnB->SetLeft(320);
  Ouvrir(BtnB);
  Espion->SelectionnerControles({Haut});
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Espion->Surimpression->Fenetre().Id()),
                        std::string("espion_f11_surimpression_") + (sombre ? "sombre" : "clair"));
  Espion->SelectionnerControles({BtnB});
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Espion->Surimpression->Fenetre().Id()),
                        std::string("espion_f11_surimpression_depasse_") + (sombre ? "sombre" : "clair"));
}

// The parameter is the dark theme flag: false gives the "Clair" pictures and true the "Sombre"
// ones, in line with the names of the reference files.
INSTANTIATE_TEST_SUITE_P(Themes, ImagesEspionF11Test, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "Sombre" : "Clair"); });

}  // namespace

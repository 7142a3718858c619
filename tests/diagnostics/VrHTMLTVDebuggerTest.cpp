// The HTML layout debugger over a real viewer on the headless screen: the box tree of the document,
// the memo and highlight of the selected box, the viewer scrolled to it, the layout check that
// marks the boxes drawn elsewhere than computed, the hints, the factories reached from the viewer's
// context menu, and its picture in each theme.

#include "diagnostics/VrHTMLTVDebugger.h"

#include <gtest/gtest.h>

#include "core/OptionsLibrairies.h"
#include "diagnostics/InstanciateurHtmlDebug.h"
#include "forms/EnvironnementFormes.h"
#include "forms/VrHTMLMemoDebug.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrPopupMenu.h"
#include "graphics/ReferencesImages.h"
#include "VerificationsTest.h"
#include "shell/InstanciateursServicesComposants.h"

namespace {

std::string Paragraphes(int N) {
  std::string t;
  for (int i = 1; i <= N; ++i) t += "<p>Paragraphe " + std::to_string(i) + " du texte.</p>";
  return t;
}

class HtmlDebuggerTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 500, 400);
    V = new TVrHTMLViewer(Principale);
    V->SetParent(Principale);
    V->SetBounds(10, 10, 300, 200);
    InstanciateursServicesComposants() = CreerInterface<IInstanciateursServicesComposants, TInstanciateursServicesComposants>();
    RecenserInstanciateursHtmlDebug();
  }
  void TearDown() override {
    RecenserInstanciateursHtmlDebug(false);
    InstanciateursServicesComposants() = nullptr;
    OptionsLibrairiesGlobales().debug = false;
    FormesTest::TearDown();
  }
  // Loads the document and opens the debugger from the viewer's context menu.
  TVrHtmlDebugger& Ouvrir(const std::string& AHtml) {
    V->SetHTML(AHtml);
    E.Pilote.JusquAuRepos();
    OptionsLibrairiesGlobales().debug = true;
    Choisir("Voir debugger");
    auto* d = V->Debugger() ? dynamic_cast<TVrHtmlDebugger*>(V->Debugger()->Fenetre()) : nullptr;
    EXPECT_NE(d, nullptr);
    return *d;
  }
  // Right-clicks the viewer and picks the entry ACaption of its pop-up menu with the keys.
  // AEnsuite runs on the loop once the chosen entry has run its course (in a modal window's loop).
  void Choisir(const std::string& ACaption, std::function<void()> AEnsuite = {}) {
    V->Popup()->OnNiveauOuvert = [this, ACaption, AEnsuite](TMenuItem* AParent) {
      int rang = 0;
      for (int i = 0; i < AParent->Count(); ++i) {
        TMenuItem* item = AParent->Items(i);
        if (!item->Visible() || item->IsLine()) continue;
        ++rang;
        if (item->Caption() == ACaption) break;
      }
      E.Systeme.Poster([this, rang, AEnsuite] {
        for (int i = 0; i < rang; ++i) E.Pilote.Touche(VK_DOWN);
        E.Pilote.Touche(VK_RETURN);
        if (AEnsuite) E.Systeme.Poster(AEnsuite);
      });
    };
    E.Pilote.Cliquer(TEcranVirtuel::Centre(*V), TBoutonSouris::mbRight);
    E.Pilote.JusquAuRepos();
    V->Popup()->OnNiveauOuvert = nullptr;
  }
  // The first box of a block kind, or the first text box holding ATexte.
  THtmlContent* Bloc(TypeHtmlBlock AType) {
    for (THtmlContent* n : V->Document().FlatChildNodes())
      if (n->EstBlock() && static_cast<THtmlBlock*>(n)->BlockType() == AType) return n;
    ADD_FAILURE() << "no block of kind " << int(AType);
    return nullptr;
  }
  THtmlContent* Texte(const std::string& ATexte) {
    for (THtmlContent* n : V->Document().FlatChildNodes())
      if (!n->EstBlock() && static_cast<THtmlInLine*>(n)->ClearText().find(ATexte) != std::string::npos) return n;
    ADD_FAILURE() << "no text box holds " << ATexte;
    return nullptr;
  }
  TVrHTMLViewer* V = nullptr;
};

int NombreBoites(const THtmlContent& AHC) {
  int n = 1;
  for (const auto& f : AHC.ChildNodes()) n += NombreBoites(*f);
  return n;
}

}  // namespace

TEST_F(HtmlDebuggerTest, TheTreeHoldsEveryBoxOfTheDocumentInOrder) {
  TVrHtmlDebugger& d = Ouvrir("<p title=\"un titre\">Texte <b>a &lt;b&gt; gras</b></p><table><tr><td>cellule</td></tr></table>");
  EXPECT_EQ(d.Owner(), Principale) << "owned by the viewer's form";
  EXPECT_EQ(d.TVDebug->NombreNoeuds(), NombreBoites(V->Document()));
  // The document first and selected, then its boxes depth first.
  const uint32_t racine = d.TVDebug->PremierNoeud();
  EXPECT_EQ(DataNoeud(d.TVDebug->GetNoeud(racine)), &V->Document());
  EXPECT_EQ(d.TVDebug->GetNumeroNoeudCourant(), racine);
  const THtmlContent* p = V->Document().ChildNodes().front().get();
  const uint32_t noeudP = d.NoeudDe(p);
  EXPECT_EQ(d.TVDebug->GetNumeroPere(noeudP), racine);
  EXPECT_EQ(d.TVDebug->GetNumerosFils(noeudP).size(), p->ChildNodes().size());
  // A node's text: the kind in red, the font sample, the debug line with the document's text as text.
  const std::string html = d.TVDebug->GetNoeud(d.NoeudDe(Texte("gras"))).HtmlDocument;
  EXPECT_EQ(html.rfind("<span style=\"font-weight: bold; color: red; font-family: Courier New;\">", 0), 0u) << html;
  EXPECT_NE(html.find("&nbsp;F&nbsp;"), std::string::npos);
  EXPECT_NE(html.find("a &lt;b&gt; gras"), std::string::npos) << "the document's markup is not read as the tree's";
  // Hints: the box's title, none without one.
  std::string hint;
  d.TVDebug->OnNodeAccederHint(noeudP, d.TVDebug->GetNoeud(noeudP), hint);
  EXPECT_EQ(hint, "<div>Title: un titre<div>");
  hint.clear();
  d.TVDebug->OnNodeAccederHint(racine, d.TVDebug->GetNoeud(racine), hint);
  EXPECT_EQ(hint, "");
  // Check boxes cannot be toggled.
  bool accepte = true;
  d.TVDebug->OnNodeChecking(noeudP, d.TVDebug->GetNoeud(noeudP), accepte);
  EXPECT_FALSE(accepte);
}

TEST_F(HtmlDebuggerTest, SelectingABoxBelowTheViewScrollsItTwentyPixelsUnderTheTopAndHighlightsIt) {
  TVrHtmlDebugger& d = Ouvrir(Paragraphes(30));
  THtmlContent* loin = Texte("Paragraphe 25");
  ASSERT_GT(loin->Rects().front().Top, V->ZoneDocument().Height());
  d.TVDebug->AfficherNoeud(d.NoeudDe(loin));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(V->Position(), loin->Rects().front().Top - 20);
  EXPECT_EQ(V->NoeudDebug(), loin);
  EXPECT_EQ(d.Memo->Text().rfind(loin->DebugLine(false), 0), 0u) << d.Memo->Text();
  // A box already in view does not move the viewer.
  const int position = V->Position();
  THtmlContent* voisin = Texte("Paragraphe 26");
  d.TVDebug->AfficherNoeud(d.NoeudDe(voisin));
  EXPECT_EQ(V->Position(), position);
  // The viewer's own selection reaches the tree without running the node change.
  const std::string memo = d.Memo->Text();
  d.SelectionnerNoeud(loin);
  EXPECT_EQ(d.TVDebug->GetNumeroNoeudCourant(), d.NoeudDe(loin));
  EXPECT_EQ(d.Memo->Text(), memo);
}

struct CasDisposition {
  const char* Nom;
  TypeHtmlBlock Bloc;
  int DecalageY, ElargissementX, AgrandissementY;
  bool Marque;
};

class DispositionTest : public HtmlDebuggerTest, public ::testing::WithParamInterface<CasDisposition> {};

TEST_P(DispositionTest, TheLayoutCheckMarksOnlyTheBoxesDrawnOutOfPlace) {
  TVrHtmlDebugger& d = Ouvrir("<div><p>Un paragraphe</p><table><tr><td>Une cellule</td><td>Autre</td></tr></table></div>" +
                              Paragraphes(3));
  EXPECT_EQ(d.VerifierDisposition(), 0) << "a fresh layout is drawn where it was computed";
  THtmlContent* boite = Bloc(GetParam().Bloc);
  ASSERT_FALSE(boite->Rects().empty());
  // The viewer lays the blocks out without measuring them first: their computed rectangles are
  // those a measuring pass leaves, where the drawing put them.
  if (boite->CalcRects().empty()) boite->FCalcRects = boite->FRects;
  EXPECT_EQ(d.VerifierDisposition(), 0);
  const TRect avant = boite->Rects().front();
  const TRect calcule = boite->CalcRects().front();
  TRect& dessin = boite->FRects.front();
  dessin.Offset(0, GetParam().DecalageY);
  dessin.Right += GetParam().ElargissementX;
  dessin.Bottom += GetParam().AgrandissementY;
  EXPECT_EQ(d.VerifierDisposition(), GetParam().Marque ? 1 : 0);
  const uint32_t n = d.NoeudDe(boite);
  const TypeTreeNode noeud = d.TVDebug->GetNoeud(n);
  EXPECT_EQ(noeud.FontColor, GetParam().Marque ? clRed : 0);
  if (GetParam().Marque) {
    EXPECT_GE(d.TVDebug->LigneDeNoeud(n), 0) << "its parents open";
    d.TVDebug->AfficherNoeud(n);
    EXPECT_NE(d.Memo->Text().find("Calc rect [" + std::to_string(calcule.Left) + "," + std::to_string(calcule.Top)), std::string::npos)
        << d.Memo->Text();
    EXPECT_NE(TVrHtmlDebugger::TexteMemo(*boite).find("\r\nDraw rect ["), std::string::npos);
  }
  // A second run reflects the current layout.
  dessin = avant;
  EXPECT_EQ(d.VerifierDisposition(), 0);
  EXPECT_EQ(d.TVDebug->GetNoeud(n).FontColor, 0);
  EXPECT_TRUE(d.TVDebug->GetNoeud(n).LeftImageIndex.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cas, DispositionTest,
    ::testing::Values(CasDisposition{"CelluleDixPixelsPlusBas", hbTd, 10, 0, 0, false},
                      CasDisposition{"CelluleElargie", hbTd, 0, 8, 0, false},
                      CasDisposition{"CelluleRehaussee", hbTd, 0, 0, 6, true},
                      CasDisposition{"ParagrapheElargi", hbP, 0, 12, 0, true},
                      CasDisposition{"ParagrapheDeplace", hbP, 5, 0, 0, true}),
    testsolvard::NomDuCas());

// The check runs from the tree's own button, clicked as a developer would: a paragraph drawn wider
// than computed turns red, and a second click after the layout is mended clears it.
TEST_F(HtmlDebuggerTest, TheCheckButtonOfTheTreeMarksABoxDrawnOutOfPlace) {
  TVrHtmlDebugger& d = Ouvrir("<div><p>Un paragraphe</p></div>" + Paragraphes(2));
  d.SetBounds(40, 40, 624, 441);
  E.Pilote.JusquAuRepos();
  THtmlContent* p = Bloc(hbP);
  ASSERT_FALSE(p->Rects().empty());
  if (p->CalcRects().empty()) p->FCalcRects = p->FRects;
  const TRect avant = p->Rects().front();
  p->FRects.front().Right += 12;
  ASSERT_TRUE(d.BoutonVerifier->Showing());
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*d.BoutonVerifier));
  E.Pilote.JusquAuRepos();
  const uint32_t n = d.NoeudDe(p);
  EXPECT_EQ(d.TVDebug->GetNoeud(n).FontColor, clRed);
  EXPECT_GE(d.TVDebug->LigneDeNoeud(n), 0) << "its parents open";
  p->FRects.front() = avant;
  E.Pilote.Avancer(1000);  // never a double click
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*d.BoutonVerifier));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(d.TVDebug->GetNoeud(n).FontColor, 0);
}

TEST_F(HtmlDebuggerTest, TheFactoriesServeOnlyAViewerAndTheSourceEditorOpensFromTheMenu) {
  TInstanciateurTVDebugger fabrique;
  EXPECT_EQ(fabrique.CreerDebugger(Principale), nullptr) << "a control that is not a viewer is none";
  V->SetHTML("<p>source</p>");
  E.Pilote.JusquAuRepos();
  OptionsLibrairiesGlobales().debug = true;
  std::string montre;
  Choisir("Voir le source", [&] {
    auto* f = dynamic_cast<TShowSourceForm*>(Application().ActiveForm());
    if (!f) return ADD_FAILURE() << "no source window";
    montre = f->Editeur->Text();
    f->SetModalResult(mrCancel);
  });
  EXPECT_NE(montre.find("source"), std::string::npos) << montre;
  // Withdrawn: the entries do nothing.
  RecenserInstanciateursHtmlDebug(false);
  V->Menu()[emDebugger].OnClick();
  EXPECT_EQ(V->Debugger(), nullptr);
}

TEST_F(HtmlDebuggerTest, TheDebuggerGoesWithItsFormBeforeTheViewer) {
  (void)Ouvrir("<p>un</p>");
  // The form frees its components last first: the debugger goes before the viewer.
  delete Principale;
  Principale = nullptr;
  SUCCEED();
}

// ---- Pictures

struct CasImage {
  const char* Nom;
  bool Sombre;
};

class ImagesHtmlDebuggerTest : public HtmlDebuggerTest, public ::testing::WithParamInterface<CasImage> {};

TEST_P(ImagesHtmlDebuggerTest, DebuggerInTheTheme) {
  OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = GetParam().Sombre;
  Skin()->SetThemeSombre(GetParam().Sombre);
  TVrHtmlDebugger& d = Ouvrir("<h2>Titre</h2><p style=\"color: #0060C0\">Un <b>texte</b> bleu.</p>"
                              "<table border=\"1\"><tr><td>Code</td><td>42</td></tr></table>");
  d.SetBounds(40, 40, 624, 441);
  THtmlContent* p = Bloc(hbP);
  p->FCalcRects = p->FRects;
  p->FRects.front().Right += 30;
  (void)d.VerifierDisposition();
  d.TVDebug->AfficherNoeud(d.NoeudDe(p));
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(d.TForm::Fenetre().Id()), std::string("debugger_html_") + GetParam().Nom);
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesHtmlDebuggerTest, ::testing::Values(CasImage{"clair", false}, CasImage{"sombre", true}),
                         testsolvard::NomDuCas());

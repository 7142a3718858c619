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
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinPanel.h"
#include "graphics/ReferencesImages.h"
#include "listext/VrTreeviewListe.h"
#include "shell/ApplicationTremalinVcl.h"
#include "VerificationsTest.h"

using namespace testsolvard;

namespace {

class EspionStructureF11Test : public FormesCouleursTest {
 protected:
  void SetUp() override {
    FormesCouleursTest::SetUp();
    Principale->Name = "Principale";
    Principale->SetBounds(40, 40, 420, 300);
    Haut = Panneau(Principale, "PanelHaut", 10, 10, 380, 120);
    BtnA = Bouton(Haut, "BtnA", 10, 10);
    BtnB = Bouton(Haut, "BtnB", 120, 10);
    BtnB->SetAnchors(akLeft | akTop | akRight);
    BtnB->Hint = "Enregistre la fiche";
    Cache = Panneau(Principale, "PanelCache", 10, 140, 100, 50);
    Cache->Hide();
    auto* l = new TVrLabel(Principale);
    l->Name = "LblCache";
    l->SetParent(Cache);
    l->SetCaption("Caché");
    // A container whose only child fills it, and has no name.
    Seul = Panneau(Principale, "", 120, 140, 100, 50);
    Rempli = Panneau(Seul, "PanelRempli", 0, 0, 10, 10);
    Rempli->SetAlign(TAlign::alClient);
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    delete Espion;
    FormesCouleursTest::TearDown();
  }
  TVrSkinPanel* Panneau(TWinControl* AParent, const std::string& ANom, int AX, int AY, int AW, int AH) {
    auto* p = new TVrSkinPanel(Principale);
    p->Name = ANom;
    p->SetParent(AParent);
    p->SetBounds(AX, AY, AW, AH);
    return p;
  }
  TVrButton* Bouton(TWinControl* AParent, const std::string& ANom, int AX, int AY) {
    auto* b = new TVrButton(Principale);
    b->Name = ANom;
    b->SetParent(AParent);
    b->SetCaption(ANom);
    b->SetBounds(AX, AY, 100, 26);
    return b;
  }
  void Ouvrir(TControl* ASouris, TypeParametresEspionF11 AParametres = {}) {
    Espion = new TFicheEspionStructureF11(&Application(), AParametres, ASouris, nullptr);
    Espion->Show();
    E.Pilote.JusquAuRepos();
  }
  std::string Caption(TControl* AControle) {
    const uint32_t n = Espion->TVControls->ChercherNoeudParData(AControle);
    return n ? Espion->TVControls->GetNoeud(n).Caption : std::string("(absent)");
  }
  TypeTreeNode Noeud(TControl* AControle) { return Espion->TVControls->GetNoeud(Espion->TVControls->ChercherNoeudParData(AControle)); }

  TVrSkinPanel *Haut = nullptr, *Cache = nullptr, *Seul = nullptr, *Rempli = nullptr;
  TVrButton *BtnA = nullptr, *BtnB = nullptr;
  TFicheEspionStructureF11* Espion = nullptr;
};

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
  Espion->CBInvisibles->SetChecked(false);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Caption(Cache), "(absent)");
  EXPECT_EQ(Caption(Cache->Controls(0)), "(absent)");
  EXPECT_EQ(Caption(Principale), "Principale: TVrSkinForm [ 5 - 0/2 ]");
  EXPECT_FALSE(Espion->Parametres().AfficherInvisibles);
  EXPECT_EQ(Espion->ControleSelectionne(), BtnA) << "the selection stays";
}

struct TCasRapport {
  const char* Nom;
  const char* Ligne;
  bool Alerte;
};

TEST_F(EspionStructureF11Test, TheReportShowsTheDoubtfulSettingsInRed) {
  Ouvrir(BtnB);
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

TEST_F(EspionStructureF11Test, TheReportPutsTwoLinesPerRowAndTheLastOneAloneWhenOdd) {
  EXPECT_EQ(HtmlRapport({{"a", false}, {"b", true}, {"c<", false}}),
            "<table style=\"width: 100%;\"><tr><td style=\"width: 50%;\">a</td><td style=\"color: red;\">b</td></tr>"
            "<tr><td style=\"width: 50%;\">c&lt;</td></tr></table>");
}

TEST_F(EspionStructureF11Test, AChangeGoesToBothSelectedControlsAndTheOverlayFramesThem) {
  Ouvrir(BtnA);
  Espion->SelectionnerControles({BtnA, BtnB});
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Espion->ControlesSelectionnes(), (std::vector<TControl*>{BtnA, BtnB}));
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
  EXPECT_EQ(s->Cadres()[0], RectTaille(b.Left - a.Left, 0, 90, 26));
  EXPECT_EQ(s->Cadres()[1], RectTaille(0, 0, 90, 26));
  EXPECT_EQ(s->CouleurFond(), TColor(0xF0CAA6));
  EXPECT_FALSE(s->Fenetre().Enabled()) << "it takes no input";
  EXPECT_LT(s->Fenetre().Opacite(), 1.0);
}

TEST_F(EspionStructureF11Test, AHiddenControlGetsAnOrangeOverlayAndModeFiveNone) {
  Ouvrir(BtnA);
  Espion->SelectionnerControles({Cache});
  E.Pilote.JusquAuRepos();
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
  EXPECT_NE(v.find("<tr><td style=\"text-align: left;\">TVrLabel</td><td></td><td>1</td><td><span style=\"font-weight: bold; "
                   "background-color: red; color: white;\">0%</span></td></tr>"),
            std::string::npos)
      << v;
}

TEST_F(EspionStructureF11Test, ReleasingF11OpensTheSpyOverTheControlUnderTheMouseOnlyWithTheOption) {
  TGardeReglage option([s = OptionsLibrairiesGlobales().EspionStructureTremalin] { OptionsLibrairiesGlobales().EspionStructureTremalin = s; });
  auto sauve = TApplicationTremalinVcl::FabriqueEspionF11();
  TGardeReglage fabrique([sauve] { TApplicationTremalinVcl::FabriqueEspionF11() = sauve; });
  InstallerEspionF11();
  TApplicationTremalinVcl application(nullptr, nullptr);
  E.Pilote.Deplacer(TEcranVirtuel::Centre(*BtnB));
  const TMsg f11{Principale->Fenetre().Id(), {WM_KEYUP, VK_F1 + 10, 0, 0}};

  OptionsLibrairiesGlobales().EspionStructureTremalin = false;
  EXPECT_FALSE(application.TraiterToucheEspionF11(f11));

  OptionsLibrairiesGlobales().EspionStructureTremalin = true;
  TControl* vu = nullptr;
  std::string titre;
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

// The spy's window over the test form in both themes.
class ImagesEspionF11Test : public EspionStructureF11Test, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesEspionF11Test, CorrespondASaReference) {
  const bool sombre = GetParam();
  OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = sombre;
  Skin()->SetThemeSombre(sombre);
  Ouvrir(BtnB);
  Espion->SetBounds(0, 0, 1000, 640);
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Espion->Fenetre().Id()), std::string("espion_f11_") + (sombre ? "sombre" : "clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesEspionF11Test, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "Sombre" : "Clair"); });

}  // namespace

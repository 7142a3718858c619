// The column descriptor of a selection list paints what its provider describes: pictures and
// glyphs in cells, the kinds of cells (total, shaded, deactivated, colour, grouping, fixed), cell
// buttons, merged columns and rows, and the fixed bottom rows; its pictures in both themes.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/PeintreCellules.h"
#include "list/VrSkinListe.h"
#include "listext/ContenuSelecTest.h"
#include "listext/InfoColonneListeSelec.h"
#include "listext/VrListeSelec.h"
#include "platform/canvas/CanvasCairo.h"

using namespace testlistext;

namespace {

constexpr TColor KCouleurImage = 0x2080E0;
constexpr TypeCodeChar KGlypheRouage = 0xF013;

// A provider whose cells are described row by row.
class TContenuPeinture : public TContenuTest {
 public:
  TContenuPeinture() : TContenuTest({"Lyon", "Nantes", "Paris", "Lille", "Brest"}), Image(16, 16, KCouleurImage) {}

  std::string GetTexteCellule(TListeSelec* L, int32_t C, int32_t R) override {
    ++TextesDemandes[{C, R}];
    if (R == -1) return TextesCreation.count(C) ? TextesCreation[C] : std::string();
    const std::string t = TContenuTest::GetTexteCellule(L, C, R);
    return C == 1 && !t.empty() ? t + " (b)" : t;
  }
  bool GetOptionsAffichageCellule(TListeSelec*, int32_t C, int32_t R, TypeOptionsAffichageCellule& O) override {
    if (auto it = Options.find(R); it != Options.end()) it->second(C, O);
    return true;
  }
  TImage* GetImageCellule(TListeSelec*, int32_t C, int32_t R, TypeOptionsAffichageImageCellule& O) override {
    if (!Images.count(R) || C != 0) return nullptr;
    O = OptionsImage;
    return &Image;
  }
  TypeInfoChar GetInfoCharCellule(TListeSelec*, int32_t C, int32_t R, TypeOptionsAffichageImageCellule& O) override {
    if (!Glyphes.count(R) || C != 0) return TypeInfoChar::Empty();
    O.HAlign = Glyphes[R];
    return TypeInfoChar::CreateBasic(KGlypheRouage, clNone, efsNormal, rNormal);
  }
  void ApresDessinCellule(TListeSelec*, int32_t C, int32_t R, const TypeOptionsAffichageCellule&, TCanvas*,
                          const TRect&) override {
    Journal.push_back("ApresDessinCellule " + std::to_string(C) + " " + std::to_string(R));
  }
  std::string GetTexteLigneBas(TListeSelec*, int32_t C, int32_t L, TypeOptionsAffichageCellule&) override {
    Journal.push_back("GetTexteLigneBas " + std::to_string(C) + " " + std::to_string(L));
    return C == 0 ? "Total" : "5";
  }
  void ApresDessinLigneBas(TListeSelec*, int32_t C, int32_t L, const TypeOptionsAffichageCellule& O, TCanvas*,
                           const TRect&) override {
    Journal.push_back("ApresDessinLigneBas " + std::to_string(C) + " " + std::to_string(L) + " " +
                      std::to_string(O.FTypeCellule));
  }
  std::string GetHintLigneBas(TListeSelec*, int32_t C, int32_t L) override {
    return "bas " + std::to_string(C) + " " + std::to_string(L);
  }
  void SurDoubleClicLigneBas(TListeSelec*, int32_t C, int32_t L, const TRect& R) override {
    Journal.push_back("SurDoubleClicLigneBas " + std::to_string(C) + " " + std::to_string(L) + " " +
                      std::to_string(R.Width() > 0));
  }

  std::string GetLibelleTitre(TListeSelec*, int32_t C, TypeLigneTitre) override { return C == 0 ? Titre : "B"; }
  std::string GetLibelleTitreSecondaire(TListeSelec*, int32_t, TypeLigneTitre) override { return "Court"; }
  bool GetOptionsAffichageTitre(TListeSelec*, TypeLigneTitre, int32_t C, TypeOptionsAffichageTitre& O) override {
    if (C == 0 && OptionsTitre) OptionsTitre(O);
    return TitreAffiche;
  }
  TImage* GetImageTitre(TListeSelec*, int32_t C, TypeLigneTitre, TypeOptionsAffichageImageTitre&) override {
    return C == 0 && ImageTitre ? &Image : nullptr;
  }
  TypeInfoChar GetInfoCharTitre(TListeSelec*, int32_t C, TypeLigneTitre) override {
    return C == 0 && GlypheTitre ? TypeInfoChar::CreateBasic(KGlypheRouage, clNone, efsNormal, rNormal)
                                 : TypeInfoChar::Empty();
  }
  void ApresDessinTitre(TListeSelec*, TypeLigneTitre L, int32_t C, TCanvas*, const TRect&) override {
    Journal.push_back("ApresDessinTitre " + std::to_string(L) + " " + std::to_string(C));
  }
  void DessinerSurcouche(TListeSelec*, int32_t C, int32_t R, const TRect&, TCanvas*, bool ACreation,
                         bool& ARafraichir) override {
    Journal.push_back("DessinerSurcouche " + std::to_string(C) + " " + std::to_string(R) + " " + std::to_string(ACreation));
    ARafraichir = true;
  }

  bool EstCochePassive(TListeSelec*, int32_t R) override { return Passives.count(R) != 0; }
  bool EstCocheSansCadre(int32_t R) override { return SansCadre.count(R) != 0; }
  bool AvantDessinCoche(TListeSelec*, int32_t R, TRect&, TypeEtatCoche E, TCanvas* C) override {
    Journal.push_back("AvantDessinCoche " + std::to_string(R) + " " + std::to_string(E) + " " + std::to_string(C != nullptr));
    return !PeintesParLeFournisseur.count(R);
  }

  std::set<int32_t> Passives, SansCadre, PeintesParLeFournisseur;
  std::string Titre = "Ville";
  bool TitreAffiche = true, ImageTitre = false, GlypheTitre = false;
  std::function<void(TypeOptionsAffichageTitre&)> OptionsTitre;
  std::map<int32_t, std::function<void(int32_t, TypeOptionsAffichageCellule&)>> Options;
  std::map<int32_t, bool> Images;
  std::map<int32_t, TAlignment> Glyphes;
  TypeOptionsAffichageImageCellule OptionsImage = TypeOptionsAffichageImageCellule::Create();
  std::map<std::pair<int32_t, int32_t>, int> TextesDemandes;
  std::map<int32_t, std::string> TextesCreation;  // the row being created, by column
  TImage Image;
};

class InfoColonneListeSelecTest : public FormesTest {
 protected:
  void Monter(TypeOptionsListeSelec AOptions = {}) {
    Principale->SetBounds(100, 100, 320, 240);
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 290, 200);
    Selec.Initialiser({0, 1}, {130, 110});
    Selec.NombreLignesFixes = 1;
    ASSERT_TRUE(Selec.DefinirContenu(&Contenu, AOptions));
    Selec.AttacherListeChoix(L);
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    if (L) Selec.DetacherListeChoix();
    FormesTest::TearDown();
  }
  TInfoColonneListeSelec* Colonne(int32_t AColGrille) {
    return dynamic_cast<TInfoColonneListeSelec*>(L->Liste().InfoColonneVisible(AColGrille));
  }
  // Paints one cell through its column on a picture; answers the painters it called, in order.
  std::vector<std::string> Peindre(int32_t ACol, int32_t ARang, TListOruDrawState AEtat = 0) {
    const int32_t ligne = ARang + L->Liste().FixedRows();
    return Espionner(ACol, ligne, false, [&](TRect& R) { Colonne(ACol)->DessinerCellule(ACol, ligne, R, AEtat); });
  }

  // Paints the new-row line's cell of a grid column through its column; answers the painters it called.
  std::vector<std::string> PeindreCreation(int32_t ACol) {
    const int32_t ligne = L->Liste().FixedRows() - 1;
    return Espionner(ACol, ligne, false, [&](TRect& R) { Colonne(ACol)->DessinerCelluleCreation(ACol, ligne, R, 0); });
  }

  // Paints the title cell of a grid column through its column; answers the painters it called.
  std::vector<std::string> PeindreTitre(int32_t ACol) {
    return Espionner(ACol, 0, true, [&](TRect& R) { Colonne(ACol)->DessinerCelluleTitre(ACol, 0, R, 0); });
  }

  // Runs ADessiner on the rectangle of cell (ACol, ALigne) over a white picture, the painters'
  // spy on; answers the painters called meanwhile.
  std::vector<std::string> Espionner(int32_t ACol, int32_t ALigne, bool ATitre, const std::function<void(TRect&)>& ADessiner) {
    TTremalinListe& g = L->Liste();
    TPeintreCellules& p = *g.Peintre();
    TRect r = g.CellRect(ACol, ALigne);
    Image = TImage(g.Width(), g.Height(), 0xFFFFFF);
    TCanvasImage canvas(Image);
    g.FixerCanvasPeinture(&canvas);
    g.PreparerPolice(canvas, ATitre);
    p.EspionActif = true;
    const size_t avant = p.PeintresCellule().size();
    ADessiner(r);
    std::vector<std::string> noms(p.PeintresCellule().begin() + static_cast<std::ptrdiff_t>(avant),
                                  p.PeintresCellule().end());
    p.EspionActif = false;
    canvas.Terminer();
    g.FixerCanvasPeinture(nullptr);
    return noms;
  }

  TContenuPeinture Contenu;
  TListeSelec Selec;
  TVrSkinListe* L = nullptr;
  TImage Image;
};

// ---- what each described cell is painted with ----

struct CasPeinture {
  const char* Nom;
  std::function<void(TContenuPeinture&)> Decrire;
  std::vector<std::string> Peintres;
};

class PeintresDesCellules : public InfoColonneListeSelecTest, public ::testing::WithParamInterface<CasPeinture> {};

TEST_P(PeintresDesCellules, LaColonnePeintAvecLePeintreDuGenreDeCellule) {
  Monter();
  GetParam().Decrire(Contenu);
  TypeInfosCell infos;
  TListOruDrawState etat = 0;
  // None of these cells is a plain text: the list leaves their painting to the column.
  EXPECT_FALSE(Colonne(0)->GetInfosCell(2, etat, infos));
  EXPECT_EQ(Peindre(0, 1), GetParam().Peintres);
  EXPECT_TRUE(Contenu.AEntendu("ApresDessinCellule 0 1"));
}

const CasPeinture KCasPeinture[] = {
    {"Image", [](TContenuPeinture& C) { C.Images[1] = true; }, {"DrawPicCell"}},
    {"ImageAGauche",
     [](TContenuPeinture& C) {
       C.Images[1] = true;
       C.OptionsImage.HAlign = taLeftJustify;
     },
     {"FillStdCell", "DrawPicCell"}},
    {"GlypheAGauche", [](TContenuPeinture& C) { C.Glyphes[1] = taLeftJustify; },
     {"FillStdCell", "DrawSarpFontType", "DrawStdCell"}},
    {"GlypheCentreCacheLeTexte", [](TContenuPeinture& C) { C.Glyphes[1] = taCenter; }, {"FillStdCell", "DrawSarpFontType"}},
    {"Total", [](TContenuPeinture& C) { C.Options[1] = [](int32_t, auto& O) { O.InitTotal(tsDarkTotal); }; },
     {"DrawTotalCell"}},
    {"TotalEditable",
     [](TContenuPeinture& C) {
       C.Options[1] = [](int32_t, auto& O) {
         O.InitTotal(tsLightTotal);
         O.EstEditable = true;
       };
     },
     {"DrawEditableTotalCell"}},
    {"Ombree", [](TContenuPeinture& C) { C.Options[1] = [](int32_t, auto& O) { O.FTypeCellule = caa_Shade; }; },
     {"DrawShadeCell"}},
    {"Desactivee", [](TContenuPeinture& C) { C.Options[1] = [](int32_t, auto& O) { O.FTypeCellule = caa_Deactivated; }; },
     {"DrawDeactivatedCell"}},
    {"Couleur",
     [](TContenuPeinture& C) {
       C.Options[1] = [](int32_t, auto& O) {
         O.FTypeCellule = caa_Couleur;
         O.FCouleur = 0x00C000;
       };
     },
     {"FillStdCell"}},
    {"Cumul", [](TContenuPeinture& C) { C.Options[1] = [](int32_t, auto& O) { O.FTypeCellule = caa_Cumul; }; },
     {"DrawStdCumul"}},
    {"Fixe", [](TContenuPeinture& C) { C.Options[1] = [](int32_t, auto& O) { O.FFixedCell = true; }; }, {"DrawFixedCell"}},
    {"Marges",
     [](TContenuPeinture& C) {
       C.Options[1] = [](int32_t, auto& O) {
         O.Indentation = 1;
         O.MargeGauche = 4;
       };
     },
     {"FillStdCell", "DrawStdCell"}},
};

INSTANTIATE_TEST_SUITE_P(Genres, PeintresDesCellules, ::testing::ValuesIn(KCasPeinture),
                         [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(InfoColonneListeSelecTest, UneCelluleDeTexteResteDecriteALaListeAvecSaPolice) {
  Monter();
  Contenu.Options[1] = [](int32_t, auto& O) {
    O.FontStyles = fsBold;
    O.FontColor = 0x0000FF;
  };
  TypeInfosCell infos;
  TListOruDrawState etat = 0;
  ASSERT_TRUE(Colonne(0)->GetInfosCell(2, etat, infos));
  EXPECT_EQ(infos.FTexte, "Nantes");
  EXPECT_EQ(infos.FFontStyle, fsBold);
  EXPECT_EQ(infos.FFontColor, 0x0000FFu);
}

TEST_F(InfoColonneListeSelecTest, LaLigneNouveauMontreLeTexteDuFournisseurEtUneCaseVide) {
  Monter({cSelecAvecCheck, cSelecAvecLigneNouveau});
  ASSERT_EQ(L->Liste().FixedRows(), 2);
  Contenu.TextesCreation[0] = "Rennes";
  Contenu.TextesDemandes.clear();
  EXPECT_EQ(PeindreCreation(0), (std::vector<std::string>{"FillStdCell"}));  // the check column: an empty cell
  EXPECT_EQ(Contenu.TextesDemandes.count(std::make_pair(-1, -1)), 0u);
  EXPECT_EQ(PeindreCreation(1), (std::vector<std::string>{"DrawStdCell"}));
  EXPECT_EQ((Contenu.TextesDemandes[{0, -1}]), 1);
  // The provider's text, dark on the cell's background, in the cell's band.
  const TRect r = L->Liste().CellRect(1, 1);
  int sombres = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if ((Image.Couleur(x, y) & 0xFF) < 0x60) ++sombres;
  EXPECT_GT(sombres, 20);
  EXPECT_EQ(PeindreCreation(2), (std::vector<std::string>{"DrawStdCell"}));
  EXPECT_EQ((Contenu.TextesDemandes[{1, -1}]), 1);
}

TEST_F(InfoColonneListeSelecTest, UneImageDemandeSaLargeurPlusHuitPixels) {
  Monter();
  Contenu.Images[1] = true;
  (void)Peindre(0, 1);
  EXPECT_EQ(Colonne(0)->MargeLargeurMaxCol(), 16 + 8);
  // The picture is painted inside the cell.
  const TRect r = L->Liste().CellRect(0, 1 + L->Liste().FixedRows());
  int pixels = 0;
  for (int y = 0; y < Image.Height(); ++y)
    for (int x = 0; x < Image.Width(); ++x)
      if ((Image.Couleur(x, y) & 0xFFFFFF) == KCouleurImage) {
        ++pixels;
        EXPECT_TRUE(x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) << x << "," << y;
      }
  EXPECT_EQ(pixels, 16 * 16);
}

TEST_F(InfoColonneListeSelecTest, UneCelluleCouleurMontreUnCarreRetireDeDeuxPixels) {
  Monter();
  Contenu.Options[1] = [](int32_t, auto& O) {
    O.FTypeCellule = caa_Couleur;
    O.FCouleur = 0x00C000;
  };
  (void)Peindre(0, 1);
  const TRect r = L->Liste().CellRect(0, 1 + L->Liste().FixedRows());
  EXPECT_EQ(Image.Couleur(r.Left + 5, (r.Top + r.Bottom) / 2) & 0xFFFFFF, 0x00C000u);
  EXPECT_EQ(Image.Couleur(r.Left + 2, (r.Top + r.Bottom) / 2) & 0xFFFFFF, 0u);  // the black outline
  EXPECT_NE(Image.Couleur(r.Left, (r.Top + r.Bottom) / 2) & 0xFFFFFF, 0x00C000u);
}

TEST_F(InfoColonneListeSelecTest, UnTextePourLExportSeulementNEstPasDemandeALEcran) {
  Monter();
  Contenu.Images[1] = true;
  Contenu.OptionsImage.TextePourExportCSVUniquement = true;
  Contenu.TextesDemandes.clear();
  (void)Peindre(0, 1);
  EXPECT_EQ((Contenu.TextesDemandes[{0, 1}]), 0);
}

// ---- titles ----

struct CasTitre {
  const char* Nom;
  std::function<void(TContenuPeinture&)> Decrire;
  std::vector<std::string> Peintres;
};

class PeintresDesTitres : public InfoColonneListeSelecTest, public ::testing::WithParamInterface<CasTitre> {};

TEST_P(PeintresDesTitres, LeTitrePeintCeQueLeFournisseurDecrit) {
  Monter();
  GetParam().Decrire(Contenu);
  EXPECT_EQ(PeindreTitre(0), GetParam().Peintres);
  // The provider's turn comes last, whatever was painted (title row -1: the last one).
  EXPECT_TRUE(Contenu.AEntendu("ApresDessinTitre -1 0"));
}

const CasTitre KCasTitre[] = {
    {"Simple", [](TContenuPeinture&) {}, {"DrawTitle"}},
    {"Image", [](TContenuPeinture& C) { C.ImageTitre = true; }, {"DrawPicTitle"}},
    {"Glyphe", [](TContenuPeinture& C) { C.GlypheTitre = true; }, {"DrawSarpFontTitle"}},
    {"Coche",
     [](TContenuPeinture& C) {
       C.OptionsTitre = [](TypeOptionsAffichageTitre& O) {
         O.FAfficherCoche = true;
         O.FEtatCocheSelec = csCocheVerteAvecCadre;
       };
     },
     {"DrawTitle", "DrawStdCocheTitle"}},
    {"NonAfficheSansImage", [](TContenuPeinture& C) { C.TitreAffiche = false; }, {}},
};

INSTANTIATE_TEST_SUITE_P(Genres, PeintresDesTitres, ::testing::ValuesIn(KCasTitre),
                         [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(InfoColonneListeSelecTest, UnTitreFusionnePrendLesColonnesDeSaSuite) {
  Monter();
  Contenu.OptionsTitre = [](TypeOptionsAffichageTitre& O) {
    O.FCelluleFusionnee = true;
    O.FColsContenuFusion = {0, 1};
    O.FTopRowFusion = O.FBottomRowFusion = -1;
  };
  Contenu.ImageTitre = true;
  TTremalinListe& g = L->Liste();
  TRect r = g.CellRect(0, 0);
  Colonne(0)->DessinerCelluleTitre(0, 0, r, 0);
  EXPECT_EQ(r.Left, g.CellRect(0, 0).Left);
  EXPECT_EQ(r.Right, g.CellRect(1, 0).Right);
}

TEST_F(InfoColonneListeSelecTest, LaSurcoucheEstCelleDuFournisseur) {
  Monter();
  bool rafraichir = false;
  TCanvasImage canvas(Image = TImage(10, 10));
  Colonne(1)->DessinerCelluleOverlay(1, 3 + L->Liste().FixedRows(), RectTaille(0, 0, 10, 10), &canvas, false, rafraichir);
  EXPECT_TRUE(Contenu.AEntendu("DessinerSurcouche 1 3 0"));
  EXPECT_TRUE(rafraichir);
  canvas.Terminer();
}

// ---- grouping lines ----

TEST_F(InfoColonneListeSelecTest, LesLignesDeCumulSontDecritesParLeFournisseur) {
  struct TCas {
    const char* Nom;
    TypeOptionsListeSelec Options;
    int32_t ColGrille;
    std::function<void(TContenuPeinture&)> Decrire;
    xi::TypeDessinCumul Dessin;
    bool Editable;
    std::string Texte;
    bool CelluleDecrite;
    int32_t Niveau = 1;
    uint32_t Numero = 1;
  };
  const TCas cas[] = {
      // Level 0: no grouping colours, hence no merge over the line.
      {"SansFusionLaLigneEstPeinteParSesColonnes", {}, 0, [](TContenuPeinture&) {}, xi::dcLigneCustom, false, "", false, 0},
      // A grouping level merges the line: the provider's text becomes the line's.
      {"UnNiveauFusionneLaLigneEtDonneSonTexte", {}, 0, [](TContenuPeinture&) {}, xi::dcLigne, false, "Nantes", false},
      {"UneLigneFusionneeADroiteDecritSaCellule", {}, 0,
       [](TContenuPeinture& C) {
         C.Options[1] = [](int32_t, auto& O) {
           O.FusionLigneEntiere = true;
           O.HAlign = taRightJustify;
         };
       },
       xi::dcLigne, false, "Nantes", true},
      {"UnGlypheDecritSaCellule", {}, 0,
       [](TContenuPeinture& C) {
         C.Glyphes[1] = taLeftJustify;
         C.Options[1] = [](int32_t, auto& O) { O.FusionLigneEntiere = true; };
       },
       xi::dcLigne, false, "Nantes", true},
      {"AvecCochesLesColonnesPeignentLaLigne", {cSelecAvecCheck}, 1, [](TContenuPeinture&) {}, xi::dcLigneCustom, false,
       "", false},
      {"LaColonneDesCochesRendLaLigneEditable", {cSelecAvecCheck}, 0, [](TContenuPeinture&) {}, xi::dcLigneCustom, true,
       "", false},
      // An article number the provider has no row for: the line stays as the list describes it.
      {"UnNumeroSansLigneLaisseLaLigneTelleQuelle", {}, 0, [](TContenuPeinture&) {}, xi::dcLigne, false, "", false, 1, 99},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    if (L) {
      // A new list for each case.
      Selec.DetacherListeChoix();
      delete L;
      L = nullptr;
    }
    Contenu.Options.clear();
    Contenu.Glyphes.clear();
    Monter(c.Options);
    c.Decrire(Contenu);
    TypeInfoCumul cumul = TypeInfoCumul::CreateLevel(true, c.Niveau, c.Niveau == 0 ? 0 : 2, xi::dcLigne);
    TypeInfosCell cellule;
    EXPECT_TRUE(Colonne(c.ColGrille)->CompleterInfosCumul(c.Numero, cumul, cellule));
    EXPECT_EQ(cumul.DessinCumul, c.Dessin);
    EXPECT_EQ(cumul.AOption(xi::ocEditable), c.Editable);
    EXPECT_EQ(cumul.Texte, c.Texte);
    EXPECT_EQ(cellule.Initialized(), c.CelluleDecrite);
    EXPECT_EQ(Contenu.TextesDemandes.count({0, static_cast<int32_t>(c.Numero)}), c.Numero == 99 ? 0u : 1u);
  }
}

TEST_F(InfoColonneListeSelecTest, UneCelluleDeCumulPersonnaliseeSePeintAuNiveauDeSaLigne) {
  Monter();
  TTremalinListe& g = L->Liste();
  TPeintreCellules& p = *g.Peintre();
  const TRect cellule = g.CellRect(1, 1 + g.FixedRows());
  Image = TImage(g.Width(), g.Height(), 0xFFFFFF);
  TCanvasImage canvas(Image);
  g.FixerCanvasPeinture(&canvas);
  p.EspionActif = true;
  const size_t avant = p.PeintresCellule().size();
  TypeInfoCumul cumul = TypeInfoCumul::CreateLevel(true, 2, 3, xi::dcLigneCustom);
  Colonne(1)->DessinerCumulPersonnalise(1, cellule, {40, cellule.Top, g.Width(), cellule.Bottom}, 0, cumul);
  const std::vector<std::string> noms(p.PeintresCellule().begin() + static_cast<std::ptrdiff_t>(avant),
                                      p.PeintresCellule().end());
  p.EspionActif = false;
  canvas.Terminer();
  g.FixerCanvasPeinture(nullptr);
  EXPECT_EQ(noms, (std::vector<std::string>{"DrawStdCumul"}));
  EXPECT_TRUE(Contenu.AEntendu("ApresDessinCellule 0 1"));  // the whole line shows the first column
}

// ---- check boxes ----

struct CasCoche {
  const char* Nom;
  std::function<void(TContenuPeinture&)> Decrire;
  bool AvecCadre;        // the box keeps its frame
  bool PeinteParLaListe; // false: the provider painted it
};

class CochesDesLignes : public InfoColonneListeSelecTest, public ::testing::WithParamInterface<CasCoche> {};

TEST_P(CochesDesLignes, LaCocheGardeOuPerdSonCadreEtLeFournisseurPasseAvant) {
  const CasCoche& c = GetParam();
  c.Decrire(Contenu);
  Monter({cSelecAvecCheck});
  // The description the list's searches and exports read.
  TypeInfosCell infos;
  TListOruDrawState etat = 0;
  ASSERT_TRUE(Colonne(0)->GetInfosCell(2, etat, infos));
  EXPECT_EQ(infos.FDrawCell, dwCoche);
  EXPECT_EQ(infos.FCocheSansCadre, !c.AvecCadre);
  // On screen: the empty cell, then the box unless the provider painted it.
  Contenu.Journal.clear();
  EXPECT_EQ(Peindre(0, 1), c.PeinteParLaListe ? (std::vector<std::string>{"FillStdCell", "DrawStdCoche"})
                                              : (std::vector<std::string>{"FillStdCell"}));
  EXPECT_TRUE(Contenu.AEntendu("AvantDessinCoche 1 " + std::to_string(Contenu.Etats[1]) + " 1"));
  // An unchecked box without frame leaves nothing but the cell's background.
  const TRect r = L->Liste().CellRect(0, 1 + L->Liste().FixedRows());
  const TColor fond = Image.Couleur(r.Left + 1, r.Top + 1);
  int autres = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (Image.Couleur(x, y) != fond) ++autres;
  if (Contenu.Etats[1] == cEtatDecoche) {
    EXPECT_EQ(autres > 0, c.AvecCadre && c.PeinteParLaListe);
  } else {
    EXPECT_GT(autres, 0);  // the mark shows, with or without its frame
  }
}

const CasCoche KCasCoches[] = {
    {"Normale", [](TContenuPeinture&) {}, true, true},
    {"Passive", [](TContenuPeinture& C) { C.Passives = {1}; }, false, true},
    {"SansCadre", [](TContenuPeinture& C) { C.SansCadre = {1}; }, false, true},
    {"PseudoMixte", [](TContenuPeinture& C) { C.Etats[1] = cEtatPseudoMixte; }, false, true},
    {"MixteGardeSonCadre", [](TContenuPeinture& C) { C.Etats[1] = cEtatMixte; }, true, true},
    {"CocheeSansCadre", [](TContenuPeinture& C) { C.Etats[1] = cEtatCoche, C.SansCadre = {1}; }, false, true},
    {"PeinteParLeFournisseur", [](TContenuPeinture& C) { C.PeintesParLeFournisseur = {1}; }, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cas, CochesDesLignes, ::testing::ValuesIn(KCasCoches),
                         [](const auto& I) { return std::string(I.param.Nom); });

// With two title rows (and with the new-row line after them), the general box is painted once,
// on the last title row.
TEST_F(InfoColonneListeSelecTest, LaCocheGeneraleNEstPeinteQueSurLaDerniereLigneDeTitre) {
  for (const bool nouveau : {false, true}) {
    SCOPED_TRACE(nouveau ? "AvecLigneNouveau" : "SansLigneNouveau");
    if (L) Selec.DetacherListeChoix();
    delete L;
    L = nullptr;
    Principale->SetBounds(100, 100, 320, 240);
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 290, 200);
    Selec.Initialiser({0, 1}, {130, 110});
    Selec.NombreLignesFixes = 2;
    TypeOptionsListeSelec options{cSelecAvecCheck};
    if (nouveau) options.Inclure(cSelecAvecLigneNouveau);
    ASSERT_TRUE(Selec.DefinirContenu(&Contenu, options));
    Selec.AttacherListeChoix(L);
    E.Pilote.JusquAuRepos();
    const int32_t titres = L->Liste().FixedRows() - (nouveau ? 1 : 0);
    ASSERT_EQ(titres, 2);
    for (int32_t ligne = 0; ligne < titres; ++ligne) {
      const auto peintres =
          Espionner(0, ligne, true, [&](TRect& R) { Colonne(0)->DessinerCelluleTitre(0, ligne, R, 0); });
      EXPECT_EQ(std::count(peintres.begin(), peintres.end(), std::string("DrawStdCocheTitle")), ligne == 1 ? 1 : 0)
          << "title row " << ligne;
    }
  }
}

// ---- merged cells ----

TEST_F(InfoColonneListeSelecTest, UneLigneFusionneeMontreLeTexteDeLaPremiereColonneSurToutelaLigne) {
  Monter();
  Contenu.Options[2] = [](int32_t, auto& O) { O.FusionLigneEntiere = true; };
  TTremalinListe& g = L->Liste();
  const int32_t ligne = 2 + g.FixedRows();
  TRect r = g.CellRect(1, ligne);
  int32_t colonne = 1;
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(2, false);
  o.FusionLigneEntiere = true;
  Colonne(1)->Fusionner(2, r, colonne, o, false);
  EXPECT_EQ(colonne, 0);
  EXPECT_EQ(r.Left, g.CellRect(0, ligne).Left);
  EXPECT_EQ(r.Right, g.CellRect(1, ligne).Right);
  // Painting the second column asks the first column's text.
  Contenu.TextesDemandes.clear();
  (void)Peindre(1, 2);
  EXPECT_EQ((Contenu.TextesDemandes[{0, 2}]), 1);
  EXPECT_EQ((Contenu.TextesDemandes[{1, 2}]), 0);
}

TEST_F(InfoColonneListeSelecTest, DesColonnesFusionneesPrennentLeRectangleDeLeurSuite) {
  Monter();
  TTremalinListe& g = L->Liste();
  const int32_t ligne = 1 + g.FixedRows();
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(1, false);
  o.ColsContenuAFusionner = {1, 0, 7};  // unsorted, with a column the list does not show
  TRect r = g.CellRect(1, ligne);
  int32_t colonne = 1;
  Colonne(1)->Fusionner(1, r, colonne, o, false);
  EXPECT_EQ(colonne, 0);
  EXPECT_EQ(r.Left, g.CellRect(0, ligne).Left);
  EXPECT_EQ(r.Right, g.CellRect(1, ligne).Right);
  // Two rows merged: the rectangle goes down to the second one.
  o.RowsViewAFusionner[0] = 1;
  o.RowsViewAFusionner[1] = 2;
  r = g.CellRect(0, ligne);
  colonne = 0;
  Colonne(0)->Fusionner(1, r, colonne, o, false);
  EXPECT_EQ(r.Bottom, g.CellRect(0, ligne + 1).Bottom);
}

TEST_F(InfoColonneListeSelecTest, UneCelluleHorsDeToutesLesSuitesGardeSonRectangle) {
  Monter();
  TTremalinListe& g = L->Liste();
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(1, false);
  o.ColsContenuAFusionner = {1};
  const TRect avant = g.CellRect(0, 1 + g.FixedRows());
  TRect r = avant;
  int32_t colonne = 0;
  Colonne(0)->Fusionner(1, r, colonne, o, false);
  EXPECT_EQ(colonne, 0);
  EXPECT_EQ(r, avant);
}

// ---- cell buttons ----

TEST_F(InfoColonneListeSelecTest, UnBoutonDeCelluleSePlaceADroiteEtRetrecitLeTexte) {
  Monter();
  int clics = 0;
  Contenu.Options[0] = [&clics](int32_t C, auto& O) {
    if (C != 0) return;
    TypeBoutonCellule b;
    b.Nom = "plus";
    b.GenreBouton = GB_Autre;
    b.SarpFont = KGlypheRouage;
    b.Hint = "Réglages";
    b.Pos = ptpRightPicCenterTxt;
    b.OnClick = [&clics](void*) { ++clics; };
    O.FBoutonsCellule.push_back(b);
  };
  // Through the list's own paint: the buttons live on its canvas.
  L->Invalidate();
  E.Pilote.JusquAuRepos();
  TDrawButton* b = L->Liste().Controles().ChercherDrawButton("plus");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(b->Hint(), "Réglages");
  const TRect cellule = L->Liste().CellRect(0, L->Liste().FixedRows());
  const TRect bornes = b->Bornes();
  EXPECT_LE(bornes.Right, cellule.Right - 2);
  EXPECT_GT(bornes.Left, (cellule.Left + cellule.Right) / 2);
  // The button is drawn on the window: its frame and glyph stand out of the cell's background.
  const TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  const TPoint grille = L->Liste().ClientToScreen({0, 0}), forme = Principale->ClientToScreen({0, 0});
  const TPoint o{grille.X - forme.X, grille.Y - forme.Y};
  const TColor fond = image.Couleur(o.X + cellule.Left + 3, o.Y + cellule.Bottom - 3);
  int marques = 0;
  for (int y = bornes.Top; y < bornes.Bottom; ++y)
    for (int x = bornes.Left; x < bornes.Right; ++x) marques += image.Couleur(o.X + x, o.Y + y) != fond;
  EXPECT_GT(marques, bornes.Width() * bornes.Height() / 10);
  // A click on it reaches the provider's handler.
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (bornes.Left + bornes.Right) / 2, (bornes.Top + bornes.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(clics, 1);
}

TEST_F(InfoColonneListeSelecTest, UnBoutonPlusLargeQueSaCelluleNEstNiPlaceNiMontre) {
  Monter();
  L->Liste().SetColWidths(0, 8);
  Contenu.Options[0] = [](int32_t C, auto& O) {
    if (C != 0) return;
    TypeBoutonCellule b;
    b.Nom = "large";
    b.GenreBouton = GB_Autre;
    b.Btn3Pts = true;
    O.FBoutonsCellule.push_back(b);
  };
  // Through the list's own paint: the buttons live on its canvas.
  L->Invalidate();
  E.Pilote.JusquAuRepos();
  TDrawButton* b = L->Liste().Controles().ChercherDrawButton("large");
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->Visible());
}

// ---- fixed bottom rows ----

TEST_F(InfoColonneListeSelecTest, LesLignesDuBasSontDesTotauxDemandesAuFournisseur) {
  Monter();
  L->SetNombreFixedBottomRows(1);
  E.Pilote.JusquAuRepos();
  L->Invalidate();
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(Contenu.AEntendu("GetTexteLigneBas 0 0"));
  EXPECT_TRUE(Contenu.AEntendu("GetTexteLigneBas 1 0"));
  EXPECT_TRUE(Contenu.AEntendu("ApresDessinLigneBas 1 0 " + std::to_string(caa_Total)));
  EXPECT_EQ(Colonne(1)->HintFixedBottomRow(0), "bas 1 0");
  Colonne(0)->DoubleClickFixedBottomRow(0, 0);
  EXPECT_TRUE(Contenu.AEntendu("SurDoubleClicLigneBas 0 0 1"));
}

// ---- pictures ----

class ImagesColonneListeSelecTest : public InfoColonneListeSelecTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesColonneListeSelecTest, RessembleASaReference) {
  const bool sombre = GetParam();
  Contenu.Images[0] = true;
  Contenu.ImageTitre = true;
  Contenu.Glyphes[1] = taLeftJustify;
  Contenu.Options[2] = [](int32_t, auto& O) { O.FusionLigneEntiere = true; };
  Contenu.Options[3] = [](int32_t C, auto& O) {
    if (C == 1) {
      O.FTypeCellule = caa_Couleur;
      O.FCouleur = 0x3060F0;
    } else {
      O.InitTotal(tsDarkTotal);
    }
  };
  Contenu.Options[4] = [](int32_t C, auto& O) {
    if (C != 1) return;
    TypeBoutonCellule b;
    b.Nom = "rouage";
    b.GenreBouton = GB_Autre;
    b.SarpFont = KGlypheRouage;
    b.Pos = ptpRightPicCenterTxt;
    O.FBoutonsCellule.push_back(b);
  };
  Monter();
  L->SetNombreFixedBottomRows(1);
  Skin()->SetThemeSombre(sombre);
  Principale->SetColor(CouleurFondForme());
  L->Invalidate();
  E.Pilote.JusquAuRepos();
  TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  // Exact but for a few pixels of anti-aliasing: a lost cell button must show.
  ComparerAvecReference(image, std::string("colonne_liste_selection") + (sombre ? "_sombre" : "_clair"), 1);
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesColonneListeSelecTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace

// Boxes with and without their frame, checked, unchecked and pseudo-mixed, in each theme: rows 0
// and 1 framed (checked, unchecked), 2 passive and checked, 3 pseudo-mixed, 4 frameless unchecked.
class ImagesCochesListeSelecTest : public InfoColonneListeSelecTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesCochesListeSelecTest, RessembleASaReference) {
  const bool sombre = GetParam();
  Contenu.Etats = {cEtatCoche, cEtatDecoche, cEtatCoche, cEtatPseudoMixte, cEtatDecoche};
  Contenu.Passives = {2};
  Contenu.SansCadre = {4};
  Monter({cSelecAvecCheck});
  Skin()->SetThemeSombre(sombre);
  Principale->SetColor(CouleurFondForme());
  Contenu.Journal.clear();
  L->Invalidate();
  E.Pilote.JusquAuRepos();
  // The list's own painting lets the provider in before each box.
  for (int r = 0; r < 5; ++r)
    EXPECT_TRUE(Contenu.AEntendu("AvantDessinCoche " + std::to_string(r) + " " + std::to_string(Contenu.Etats[r]) + " 1"));
  TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  ComparerAvecReference(image, std::string("coches_liste_selection") + (sombre ? "_sombre" : "_clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesCochesListeSelecTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

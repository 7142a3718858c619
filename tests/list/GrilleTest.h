#pragma once
// The set-up of the grid model's tests: the headless screen on a virtual clock, a form holding one
// grid, a host that records what the grid tells its panel, and two row providers: a small Xi table
// of articles (with groups when asked) and a synthetic provider of any number of rows (rank r shows
// article r) for the cost checks.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "list/TremalinListe.h"
#include "list/TypeInfoColonne.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/Formes.h"
#include "xi/InterfaceurListePlat.h"
#include "xi/XiTableAffListe.h"

namespace grilletest {
VR_ENREGISTREMENT(TypeArticle, (std::string, Nom), (int32_t, Valeur), (uint32_t, FNumeroPere), (bool, FEstUnCumul),
                  (bool, FEstDeploye), (int32_t, FValeurTri), (bool, FVisible));
}  // namespace grilletest
using grilletest::TypeArticle;

inline TypeArticle Article(std::string ANom, int32_t AValeur, uint32_t APere = 0, bool ACumul = false) {
  TypeArticle a{};
  a.Nom = std::move(ANom);
  a.Valeur = AValeur;
  a.FNumeroPere = APere;
  a.FEstUnCumul = ACumul;
  a.FEstDeploye = true;
  a.FValeurTri = AValeur;  // the rank field the display index sorts on
  return a;
}

// Articles sorted by Valeur; group rows (FEstUnCumul) are selectable, expandable groups of level 1.
class TTableArticles : public xi::TXiTableAffListe<TypeArticle> {
 public:
  int32_t Comparer(const TypeArticle& a, const TypeArticle& b) override { return a.Valeur - b.Valeur; }
  void RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeArticle& E) override {
    AInfo = xi::TypeInfoCumul::CreateLevel(E.FEstDeploye, 1, 2, xi::dcLigne);
    AInfo.OptionsCumul |= (1u << xi::ocSelectionnable) | OptionsCumulEnPlus;
    AInfo.NumeroArticle = ANumero;
    AInfo.Texte = TexteCumul ? TexteCumul(ANumero, E) : E.Nom;
    if (AjusterCumul) AjusterCumul(AInfo, E);
  }
  // Changes the grouping state of a group row, when set.
  std::function<void(xi::TypeInfoCumul&, const TypeArticle&)> AjusterCumul;
  xi::TypeOptionsCumul OptionsCumulEnPlus = 0;
  // The text of a group row, when set (its name otherwise).
  std::function<std::string(uint32_t, const TypeArticle&)> TexteCumul;
  void Plate() { DefinirTris("", "", "", "", "FValeurTri", ""); }
  void Arborescente() { DefinirTris("FNumeroPere", "FEstUnCumul", "", "FEstDeploye", "FValeurTri", "FVisible"); }
  IPtr<xi::IInterfaceurListe> Fournisseur() { return IPtr<xi::IInterfaceurListe>(Interfaceur()); }
};

// A column that shows one field of the article as text.
class TColonneChamp : public TInfoColonne {
 public:
  std::function<std::string(uint32_t)> Texte;
  std::function<int32_t(uint32_t)> Span;  // the cell's ColSpan, when set
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& AInfosCell) override {
    AInfosCell.CreateStd(Texte(ANumero), taLeftJustify, "");
    if (Span) AInfosCell.ColSpan = Span(ANumero);
    ++Descriptions;
    return true;
  }
  int64_t Descriptions = 0;
};

// Rank r shows article r; nothing else.
class TIndexSynthetique : public xi::TIndexXi {
 public:
  explicit TIndexSynthetique(int32_t ANombre) : TIndexXi(nullptr), N(ANombre) {}
  uint32_t Premier(int32_t& ARang, xi::LeafNodeRef&, uint32_t&, uint32_t& ANumero) override {
    ARang = 1;
    return ANumero = N > 0 ? 1 : 0;
  }
  uint32_t Suivant(int32_t& ARang, xi::LeafNodeRef&, uint32_t&, uint32_t& ANumero) override {
    ++ARang;
    return ANumero = ARang <= N ? static_cast<uint32_t>(ARang) : 0;
  }
  uint32_t NumeroParRang(int32_t ARang) override { return ARang >= 1 && ARang <= N ? static_cast<uint32_t>(ARang) : 0; }
  int32_t RangDeNumero(uint32_t ANumero) override {
    return ANumero >= 1 && ANumero <= static_cast<uint32_t>(N) ? static_cast<int32_t>(ANumero) : 0;
  }
  std::vector<uint32_t> Numeros() override { return {}; }
  int32_t Nombre() override { return N; }
  int32_t N;
};

class TFournisseurSynthetique : public xi::TInterfaceurListePlat {
 public:
  explicit TFournisseurSynthetique(int32_t ANombre)
      : TInterfaceurListePlat(Index, "TFournisseurSynthetique"), Index(ANombre) {}
  TIndexSynthetique Index;
};

// Records the grid's relays; the questions answer as an owner would.
class THoteTest : public THoteTremalinListe {
 public:
  void DoSelection() override { ++Selections; }
  void DoRequeteSelectionBloc() override { ++Blocs; }
  void DoRowCountChanged() override { ++ChangementsNombreLignes; }
  void DoColWidthsChanged() override { ++ChangementsLargeurs; }
  void DoTopLeftChanged() override { ++ChangementsTopLeft; }
  void DoDeploiement(bool ADeployer) override { Deploiements.push_back(ADeployer); }
  void DoBoutonCumulClick(uint32_t ANumero, TypeBoutonCumul, const TRect&) override { BoutonsCumul.push_back(ANumero); }
  void DoDrawControlClick(TDrawControl*, uint32_t, int32_t) override { ++Controles; }
  void DoClick() override { ++Clics; }
  void AfficherMessage(uint8_t, const std::string& AMessage, int32_t) override { Messages.push_back(AMessage); }
  void DoCalcColWidth(int32_t, int32_t& AWidth, bool& AAccept) override {
    AWidth = LargeurImposee;
    AAccept = LargeurAcceptee;
  }
  void DoDblClick() override { ++DoubleClics; }
  void DoMouseUp(TBoutonSouris, TShiftState, int32_t, int32_t) override { ++Relachements; }
  void ActiverBoutonsZoom(bool AArriere, bool AAvant) override { Zoom = {AArriere, AAvant}; }
  bool DoRequeteSelection(const TListCoord& ACell) override { return !Refusees.contains(ACell.Y); }
  int32_t NombreTris() override { return static_cast<int32_t>(ColonnesTri.size()); }
  std::string GetNomColonneTri(int32_t ACle) override {
    return ACle >= 1 && ACle <= NombreTris() ? ColonnesTri[static_cast<size_t>(ACle - 1)] : std::string();
  }
  void TriSurTitre(const std::string& ANom, int32_t, int32_t) override { Tris.push_back(ANom); }
  void DoAutoriserChangerTailleColonne(int32_t, bool& AAccept) override { AAccept = true; }
  bool RechercheVisible() override { return RechercheAffichee || !Recherche.empty(); }
  void FermerRecherche(bool) override {
    RechercheAffichee = false;
    ++FermeturesRecherche;
  }
  bool RechercheAffichee = false;
  int FermeturesRecherche = 0;
  std::string TexteRechercheIntelligente() override { return Recherche; }
  std::string Recherche;
  bool DoRequeteSuppression(const TListCoord&) override { return true; }
  // The owner's type-ahead search, when set: the data-row rank it finds (-1 none).
  bool SurParseur(const std::string& ATexte, int32_t& ARang) override {
    if (!Parseur) return false;
    ++Parseurs;
    ARang = Parseur(ATexte);
    return true;
  }
  std::function<int32_t(const std::string&)> Parseur;
  int Parseurs = 0;
  void DoSuppression() override { ++Suppressions; }

  int Selections = 0, Blocs = 0, ChangementsNombreLignes = 0, ChangementsLargeurs = 0, ChangementsTopLeft = 0;
  int Clics = 0, DoubleClics = 0, Relachements = 0, Suppressions = 0, Controles = 0;
  std::vector<bool> Deploiements;
  std::vector<uint32_t> BoutonsCumul;  // the articles whose grouping button was clicked
  std::pair<bool, bool> Zoom{false, false};
  std::map<int32_t, bool> Refusees;
  std::vector<std::string> ColonnesTri;
  std::vector<std::string> Messages;
  int32_t LargeurImposee = 0;
  bool LargeurAcceptee = true;
  std::vector<std::string> Tris;
};

// Reaches the grid's internals that the tests set directly.
class TTremalinListeTestApi {
 public:
  static void DefinirZoom(TTremalinListe& G, double AZoom) { G.FZoom = AZoom; }
  static uint8_t& EtatSouris(TTremalinListe& G) { return G.FEtatSouris; }
  static bool& EnEditionCellule(TTremalinListe& G) { return G.FEnEditionCellule; }
};

class GrilleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Forme = Application().CreateForm<TForm>();
    Forme->SetBounds(100, 100, 420, 260);
    Grille = new TTremalinListe(Forme, &Hote);
    Grille->SetParent(Forme);
    Grille->SetBounds(0, 0, 400, 240);
    Grille->SetDefaultRowHeight(20);
    Forme->Show();
  }
  void TearDown() override {
    if (Grille) Grille->SetInterfaceurListe(nullptr);
  }
  // Three columns: Nom, Valeur, and the article's number.
  void AjouterColonnes(std::function<std::string(uint32_t)> ANom, std::function<std::string(uint32_t)> AValeur) {
    auto ajouter = [&](const std::string& ANomCol, std::function<std::string(uint32_t)> ATexte) {
      auto c = TInfoColonne::CreerNom<TColonneChamp>(ANomCol, 100, "");
      c->Texte = std::move(ATexte);
      Colonnes.push_back(c.get());
      Grille->AjouterInfoColonne(c.release());
    };
    ajouter("Nom", std::move(ANom));
    ajouter("Valeur", std::move(AValeur));
    ajouter("Numero", [](uint32_t n) { return std::to_string(n); });
    Grille->SetFixedCols(0);
  }
  void LierTable() {
    AjouterColonnes([this](uint32_t n) { return Table.Lire(n).Nom; },
                    [this](uint32_t n) { return std::to_string(Table.Lire(n).Valeur); });
    Grille->SetInterfaceurListe(Table.Fournisseur());
    Grille->DefinirNombreLignes(Table.RelaisListe20(), 0, 0);
  }
  // The table holds n articles named "a1".."an" with values 10, 20, ...
  void Remplir(int32_t n) {
    Table.Plate();
    for (int32_t i = 1; i <= n; ++i) (void)Table.Ajouter(Article("a" + std::to_string(i), 10 * i));
  }
  std::string NomLigne(int32_t ARow) { return Table.Lire(Grille->NumeroArticle(ARow)).Nom; }
  std::vector<std::string> NomsSelectionnes() {
    std::vector<std::string> r;
    for (uint32_t rang : Grille->LignesSelectionnees()) r.push_back(NomLigne(static_cast<int32_t>(rang) + Grille->FixedRows() - 1));
    return r;
  }
  TPoint Ecran(int32_t AX, int32_t AY) { return TEcranVirtuel::Ecran(*Grille, AX, AY); }
  // The centre of a cell on the screen.
  TPoint CentreCellule(int32_t ACol, int32_t ARow) {
    Grille->CalculerInfosDessin();
    const TRect r = Grille->RectCellule(ACol, ARow);
    return Ecran((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  TEcranVirtuel E;
  TTableArticles Table;
  THoteTest Hote;
  TForm* Forme = nullptr;
  TTremalinListe* Grille = nullptr;
  std::vector<TColonneChamp*> Colonnes;
};

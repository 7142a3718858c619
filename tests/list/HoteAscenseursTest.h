/*
 * Stands in for the panel in front of the scroll bars. It answers their questions from public
 * fields that a test sets first, and turns their requests into counters or Journal entries, whose
 * order is that of the calls. A scroll request writes Gauche and Haut, which the bars read back at
 * their next question; nothing is laid out or drawn.
 */
#pragma once
// A list for the bars' tests: columns and rows of given sizes, the first shown column and row, and
// a record of what the bars asked of the panel.

#include <string>
#include <vector>

#include "list/AscenseursListe.h"

class THoteAscenseursTest : public IHoteAscenseurs {
 public:
  // With a line of 1 pixel after each column these take 436 pixels, more than the width of 300, so
  // there is something to scroll.
  std::vector<int> Colonnes{30, 80, 80, 80, 80, 80};
  // One title row and 100 data rows of 20 pixels. The parentheses matter: braces would make a list
  // of two rows, 101 and 20 pixels high.
  std::vector<int> Lignes = std::vector<int>(101, 20);
  int FixesC = 1, FixesL = 1, Gauche = 1, Haut = 1;
  int Largeur = 300, Hauteur = 200;
  bool Edition = false, Zoom = true, MiseAJour = false;
  int Dispositions = 0, Differees = 0, Recherches = 0, Zooms = 0, Focus = 0, Niveaux = 0;
  std::vector<std::string> Journal;

  int ColCount() override { return static_cast<int>(Colonnes.size()); }
  int RowCount() override { return static_cast<int>(Lignes.size()); }
  int FixedCols() override { return FixesC; }
  int FixedRows() override { return FixesL; }
  int LeftCol() override { return Gauche; }
  int TopRow() override { return Haut; }
  // The checked access throws on a column outside the list, so a bar that asks too far fails its
  // test instead of reading stray memory.
  int LargeurColonne(int ACol) override { return Colonnes.at(static_cast<size_t>(ACol)); }
  int HauteurLigne(int ARow) override { return Lignes.at(static_cast<size_t>(ARow)); }
  int LigneEntreColonnes() override { return 1; }
  int LigneEntreLignes() override { return 1; }
  int LargeurGrille() override { return Largeur; }
  int HauteurGrille() override { return Hauteur; }
  // Takes off column 0 and its line, the one fixed column of the default set-up: 300 - 30 - 1 =
  // 269. The rows follow the same rule: 200 - 20 - 1 = 179.
  int TailleVisibleColonnes() override { return Largeur - Colonnes[0] - 1; }
  int TailleVisibleLignes() override { return Hauteur - Lignes[0] - 1; }
  // The cell is stored as asked, without bounds, so a test sees exactly what the bar computed.
  void DeplacerTopLeft(int ACol, int ARow) override {
    Gauche = ACol;
    Haut = ARow;
  }
  void AjusterPositionAffichage() override {}
  bool EnEditionCellule() override { return Edition; }
  void ArreterRecherche() override { ++Recherches; }
  bool ZoomPossible() override { return Zoom; }
  // Adds up the steps rather than the calls: one step forward and one back give 0.
  void ZoomerDe(int APas) override { Zooms += APas; }
  void RendreFocusGrille() override { ++Focus; }
  bool EnMiseAJour() override { return MiseAJour; }
  void DiffererAscenseurs() override { ++Differees; }
  void CalculerDisposition() override { ++Dispositions; }
  int HauteurAscenseurH() override { return 18; }
  int LargeurAscenseurV() override { return 18; }
  void DebutDefilement(TControl*) override { Journal.push_back("debut"); }
  void FinDefilement(TControl*) override { Journal.push_back("fin"); }
  void ClicBoutonInterne(TypeBoutonInterne AKind, TVrFlatBoutonImage*) override {
    Journal.push_back(NomBoutonInterne(AKind));
  }
  int NombreNiveaux() override { return Niveaux; }
  void ClicNiveau(int ATag) override { Journal.push_back("niveau " + std::to_string(ATag)); }
  bool AvecEvenementCSV() override { return false; }
  void DoBoutonCSVClick() override { Journal.push_back("evenement csv"); }
  void CopierListe(int ANiveau) override { Journal.push_back("copier liste " + std::to_string(ANiveau)); }
  // The default maximum of -1 means no levels and returns false; both bounds are written in either
  // case.
  bool NiveauxPremiereColonne(int& AMin, int& AMax) override {
    AMin = NiveauMin;
    AMax = NiveauMax;
    return NiveauMax >= 0;
  }
  bool StatistiquesDisponibles() override { return FabriqueStatistiques; }
  std::string LibelleStatistiques() override { return StatistiquesOuvertes ? "Quitter" : "Activer"; }
  void CommandeStatistiques() override {
    // The state flips at each command, so the label goes from "Activer" to "Quitter" and back.
    StatistiquesOuvertes = !StatistiquesOuvertes;
    Journal.push_back("statistiques");
  }
  int NiveauMin = -1, NiveauMax = -1;
  bool FabriqueStatistiques = false, StatistiquesOuvertes = false;
  void CopierSelection() override { Journal.push_back("copier selection"); }
  bool ADesColonnes() override { return true; }
  bool ADesLignesOuCellulesSelectionnees() override { return Selection; }
  bool Selection = false;
};

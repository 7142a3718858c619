#pragma once
// The first tab of a list's statistics window: for the selected cells, one column per source column
// and cell kind (with a "Calculs groupés" column when a kind spans several columns) and five rows,
// "Min", "Max", "Somme", "Moyenne" and "Occurence"; with "Détailler par niveau", the five rows are
// repeated for each grouping level. The figures come from the list's statistics source; choosing a
// "Min" or "Max" result shows the cell that holds it in the list.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "charts/I_GenerationStatistiquesListe.h"
#include "charts/OngletStatistiques.h"
#include "charts/VrGrilleTextes.h"
#include "core/ObjetInterfacable.h"
#include "forms/VrPanelTitre.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinPanel.h"
#include "list/StatistiquesListe.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(FicheCP_FonctionsStats_RS_Detailler, "Détailler par niveau");
RESOURCESTRING(FicheCP_FonctionsStats_RS_Fonctions, "Fonctions");
RESOURCESTRING(FicheCP_FonctionsStats_RS_Nombre, "Nombre");
RESOURCESTRING(FicheCP_FonctionsStats_RS_Date, "Date");
RESOURCESTRING(FicheCP_FonctionsStats_RS_Heures, "Heures");
RESOURCESTRING(FicheCP_FonctionsStats_RS_VolumeHoraire, "Volume horaire");
RESOURCESTRING(FicheCP_FonctionsStats_RS_Valeur, "Valeur");
RESOURCESTRING(FicheCP_FonctionsStats_RS_CalculsGroupes, "Calculs groupés");
RESOURCESTRING(FicheCP_FonctionsStats_RS_Min, "Min");
RESOURCESTRING(FicheCP_FonctionsStats_RS_Max, "Max");
RESOURCESTRING(FicheCP_FonctionsStats_RS_Somme, "Somme");
RESOURCESTRING(FicheCP_FonctionsStats_RS_Moyenne, "Moyenne");
RESOURCESTRING(FicheCP_FonctionsStats_RS_Occurence, "Occurence");

// A column of the result table: the kind it summarises and its source column (-1: every column of
// that kind, 0: the function names).
struct TColonneStat {
  TypeDrawCell FType = dwDefault;
  int32_t FColonneSource = 0;
  std::string FTitre;
  std::string FGroupe;  // the kind's title when the kind spans several columns
};

// One level of the result table and its results per source column.
struct TNiveauStat {
  int32_t FNiveau = -1;
  int32_t FRangAffiche = 0;
  std::string FLevelString;
  std::map<int32_t, TFuncResult> FFuncResults;
};

// The title of a kind's column.
[[nodiscard]] std::string TitreTypeStat(TypeDrawCell AType);
// The name of a function row.
[[nodiscard]] std::string NomFonction(TFuncType AType);

class TFormFonctionsStats : public TOngletStatistiques {
 public:
  TFormFonctionsStats(TComponent* AOwner, IInterface* ASource);
  ~TFormFonctionsStats() override;

  void Rafraichir() override;
  void DebuterSelection() override {}
  void SignalerSelectionEnCours() override {}
  bool ADesDonnees() override { return !FNiveaux.empty(); }

  [[nodiscard]] const std::vector<TColonneStat>& Colonnes() const { return FColonnes; }
  [[nodiscard]] const std::vector<TNiveauStat>& Niveaux() const { return FNiveaux; }
  // The grouping levels of the cells (more than one enables "Détailler par niveau").
  [[nodiscard]] size_t NombreNiveauxSelection() const { return FNombreNiveaux; }
  [[nodiscard]] TVrCheckBox* CBSepLvl() const { return FCBSepLvl; }
  [[nodiscard]] TVrPanelTitre* PanelTitre() const { return FPanelTitre; }
  [[nodiscard]] TVrGrilleTextes* ListeFunc() const { return FListeFunc; }
  // The client height that shows the title, the table's titles and at most ten of its rows.
  [[nodiscard]] int HauteurVoulue() const { return FHauteurVoulue; }
  // The cells that hold the chosen "Min" or "Max" results (column of the table, row of the table).
  [[nodiscard]] std::vector<TListCoord> CellulesDesResultats(int32_t AColonne, int32_t ALigne) const;
  // The text of a result cell of the table.
  [[nodiscard]] std::string TexteResultat(const TNiveauStat& ANiveau, const TColonneStat& AColonne, TFuncType AType) const;

 private:
  void RemplirGrille();
  void ListeFuncSurSelection();

  TVrPanelTitre* FPanelTitre = nullptr;
  TVrCheckBox* FCBSepLvl = nullptr;
  TVrGrilleTextes* FListeFunc = nullptr;
  std::vector<TColonneStat> FColonnes;
  std::vector<TNiveauStat> FNiveaux;
  // Table row -> (level, function); a heading row has function -1.
  std::vector<std::pair<size_t, int>> FLignesTable;
  size_t FNombreNiveaux = 0;
  int FHauteurVoulue = 0;
};

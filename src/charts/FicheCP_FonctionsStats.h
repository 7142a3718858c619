#pragma once
// The first tab of a list's statistics window: for the selected cells, one column per source column
// and cell kind (with a "Calculs groupés" column when a kind spans several columns) and five rows,
// "Min", "Max", "Somme", "Moyenne" and "Occurence"; with "Détailler par niveau", the five rows are
// repeated for each grouping level. The figures come from the list's statistics source; choosing a
// "Min" or "Max" result shows the cell that holds it in the list.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "charts/I_GenerationStatistiquesListe.h"
#include "charts/OngletStatistiques.h"
#include "core/ObjetInterfacable.h"
#include "forms/VrPanelTitre.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinPanel.h"
#include "list/StatistiquesListe.h"
#include "list/TypeInfoColonne.h"
#include "list/VrSkinListe.h"
#include "xi/XiTableAffListe.h"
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

namespace fichecpfonctionsstats {
// One row of the result table: a level row (FCumul) with its rank and name, or one of the five
// function rows under it (FNumeroPere). FNiveau is the level's place in the form's levels, whose
// results per source column the level's function rows read.
VR_ENREGISTREMENT(TLigneAffichage, (int32_t, FChampTri), (bool, FVisible), (bool, FEstDeploye), (uint32_t, FNumeroPere),
                  (bool, FCumul), (int32_t, FFuncType), (int32_t, FRangAffiche), (std::string, FLevelString),
                  (int32_t, FNiveau));
}  // namespace fichecpfonctionsstats
using fichecpfonctionsstats::TLigneAffichage;

// The rows of the result list: the level rows are one-line groups, expanded, titled with their
// level's name; the rows of a level follow it in the order of the functions.
class TXiLignesAffichage : public xi::TXiTableAffListe<TLigneAffichage> {
 public:
  TXiLignesAffichage();
  void RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TLigneAffichage& E) override;
  int32_t Comparer(const TLigneAffichage& A, const TLigneAffichage& B) override;
  [[nodiscard]] const TLigneAffichage& LireLigne(uint32_t ANumero) const {
    return *static_cast<const TLigneAffichage*>(EnregistrementParNumero(ANumero));
  }
};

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

class TFormFonctionsStats;

// A column of the result list: its cells are the results of its kind and source column, shown as
// the source list shows them ("Calculs groupés": as plain totals).
class TInfoColStat : public TInfoColonne {
 public:
  TInfoColStat(TFormFonctionsStats& AForme, const TColonneStat& AColonne) : FForme(AForme), FColonne(AColonne) {}
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState& AState, TypeInfosCell& ACell) override;
  [[nodiscard]] const TColonneStat& Stat() const { return FColonne; }

 private:
  TFormFonctionsStats& FForme;
  TColonneStat FColonne;
};

class TFormFonctionsStats : public TOngletStatistiques {
 public:
  TFormFonctionsStats(TComponent* AOwner, IInterface* ASource);
  ~TFormFonctionsStats() override;
  void SetParent(TWinControl* AParent) override;

  void Rafraichir() override;
  void DebuterSelection() override {}
  void SignalerSelectionEnCours() override {}
  bool ADesDonnees() override { return !FTable->NumerosArticles().empty(); }

  [[nodiscard]] const std::vector<TColonneStat>& Colonnes() const { return FColonnes; }
  [[nodiscard]] const std::vector<TNiveauStat>& Niveaux() const { return FNiveaux; }
  // The grouping levels of the cells (more than one enables "Détailler par niveau").
  [[nodiscard]] size_t NombreNiveauxSelection() const { return FNombreNiveaux; }
  [[nodiscard]] TVrCheckBox* CBSepLvl() const { return FCBSepLvl; }
  [[nodiscard]] TVrPanelTitre* PanelTitre() const { return FPanelTitre; }
  [[nodiscard]] TVrSkinListe* ListeFunc() const { return FListeFunc; }
  [[nodiscard]] TXiLignesAffichage& Table() const { return *FTable; }
  // The cells of the source list that hold the "Min" and "Max" results selected in the result list.
  [[nodiscard]] std::vector<TListCoord> CellulesDesResultats() const;
  // The result of a function row for a column (null when the level has none for it).
  [[nodiscard]] const TypeInfosCell* Resultat(const TLigneAffichage& ALigne, const TColonneStat& AColonne) const;

 private:
  void RemplirListe();
  void ListeFuncSurSelection();

  TVrPanelTitre* FPanelTitre = nullptr;
  TVrCheckBox* FCBSepLvl = nullptr;
  TVrSkinListe* FListeFunc = nullptr;
  std::unique_ptr<TXiLignesAffichage> FTable;
  std::vector<TColonneStat> FColonnes;
  std::vector<TNiveauStat> FNiveaux;
  size_t FNombreNiveaux = 0;
};

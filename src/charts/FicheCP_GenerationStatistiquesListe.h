#pragma once
// The second tab of a list's statistics window: how the values of a column, or of the selected
// cells, are distributed, as a pie with its legend (one slice per group of the list's statistics
// source). Clicking a slice lists, on the right, the texts of the rows of that slice (or of another
// column of those rows) with how often each occurs.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "charts/I_GenerationStatistiquesListe.h"
#include "charts/OngletStatistiques.h"
#include "charts/VrGrilleTextes.h"
#include "charts/VrPieGraph.h"
#include "core/ObjetInterfacable.h"
#include "charts/VrSplitter.h"
#include "forms/VrComboBox.h"
#include "forms/VrConteneurs.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrPanelTitre.h"
#include "forms/VrSkinPanel.h"
#include "list/StatistiquesListe.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(FicheCP_GenerationStatistiquesListe_RS_DonneesARepartir, "Données source à répartir");
RESOURCESTRING(FicheCP_GenerationStatistiquesListe_RS_AfficherLibelles, "Afficher les libellés de");
RESOURCESTRING(FicheCP_GenerationStatistiquesListe_RS_DonneesSources, "<Données sources>");
RESOURCESTRING(FicheCP_GenerationStatistiquesListe_RS_SelectionPerso, "Sélection personnalisée");
RESOURCESTRING(FicheCP_GenerationStatistiquesListe_RS_Series, "%d séries");
RESOURCESTRING(FicheCP_GenerationStatistiquesListe_RS_ValeursDe, "Valeurs de %s");
RESOURCESTRING(FicheCP_GenerationStatistiquesListe_RS_Libelle, "Libellé");
RESOURCESTRING(FicheCP_GenerationStatistiquesListe_RS_Occurence, "Occurence");

// Texts with their counts, the most frequent first, ties in the order of the texts without regard
// to ASCII letter case (then by the texts themselves, so the order is exact).
[[nodiscard]] std::vector<std::pair<std::string, int32_t>> TrierOccurences(const std::map<std::string, int32_t>& AComptes);
// The title a column shows in the choosers (its position + 1 when it has none).
[[nodiscard]] std::string TitreColonneStat(const TAbstractInfoColonne& AColonne, size_t APosition);

class TFormGenerationStatistiquesListe : public TOngletStatistiques {
 public:
  TFormGenerationStatistiquesListe(TComponent* AOwner, IInterface* ASource);
  ~TFormGenerationStatistiquesListe() override;

  void Rafraichir() override;
  void DebuterSelection() override;
  void SignalerSelectionEnCours() override {}
  bool ADesDonnees() override { return FPieGraph->Serie().Count() > 0; }

  void CBColonnesChange();
  void CBCaptionsChange();
  void PieGraphValueClick(TGraphValue* AValeur);

  [[nodiscard]] TVrPieGraph* PieGraph() const { return FPieGraph; }
  [[nodiscard]] TVrPieLegend* PieLegend() const { return FPieLegend; }
  [[nodiscard]] TVrComboBox* CBColonnes() const { return FCBColonnes; }
  [[nodiscard]] TVrComboBox* CBCaptions() const { return FCBCaptions; }
  [[nodiscard]] TVrGrilleTextes* ValueList() const { return FValueList; }
  [[nodiscard]] TVrLabel* LblValues() const { return FLblValues; }
  [[nodiscard]] TVrScrollBox* SBLegend() const { return FSBLegend; }
  [[nodiscard]] TVrSkinPanel* PanelRight() const { return FPanelRight; }

  // After the tab's size changed: the legend's box takes what the table of texts leaves it (at most
  // the legend's height), and gives way when the table does not show all its rows.
  void VrSkinFormPostResize();

 protected:
  void AlignControls(TRect& ARect) override;

 private:
  void Reinitialiser();
  void RemplirCamembert();
  void MarquerColonnes();

  std::vector<TAbstractInfoColonne*> FColonnes;
  TAbstractInfoColonne* FColonneValeurs = nullptr;
  TAbstractInfoColonne* FColonneLibelles = nullptr;
  std::vector<TypeInfosCell> FCellulesLibelles;
  bool FRemplissage = false;
  bool FAjustementLegende = false;

  TVrSkinPanel* FPanelLeft = nullptr;
  TVrPanelTitre* FPanelTitreLeft = nullptr;
  TVrComboBox* FCBColonnes = nullptr;
  TVrPieGraph* FPieGraph = nullptr;
  TVrSkinPanel* FPanelRight = nullptr;
  TVrPanelTitre* FPanelTitreRight = nullptr;
  TVrComboBox* FCBCaptions = nullptr;
  TVrLabel* FLblValues = nullptr;
  TVrGrilleTextes* FValueList = nullptr;
  TVrSplitter* FVrSplitterRight = nullptr;
  TVrScrollBox* FSBLegend = nullptr;
  TVrPieLegend* FPieLegend = nullptr;
};

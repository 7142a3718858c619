#pragma once
// The third tab of a list's statistics window: the values of one list column as a point cloud of
// its sorted numbers (or a bar chart of how often each text occurs), or one column against another
// (the sum of the ordinate's numbers per abscissa value, or the count of each pair of texts).

#include <cstdint>
#include <string>
#include <vector>

#include "charts/I_GenerationStatistiquesListe.h"
#include "charts/OngletStatistiques.h"
#include "charts/VrGraphiques.h"
#include "core/ObjetInterfacable.h"
#include "forms/VrComboBox.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrPanelTitre.h"
#include "forms/VrSkinPanel.h"
#include "list/StatistiquesListe.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(FicheCP_GenerationGraphiquePointHisto_RS_ColonneOrd, "Colonne des ordonnées");
RESOURCESTRING(FicheCP_GenerationGraphiquePointHisto_RS_ColonneAbs, "Colonne des abscisses");
RESOURCESTRING(FicheCP_GenerationGraphiquePointHisto_RS_Choisir,
               "Sélectionner une colonne en ordonnée contenant des valeurs numériques");
RESOURCESTRING(FicheCP_GenerationGraphiquePointHisto_RS_SelectionPerso, "Sélection personnalisée");
RESOURCESTRING(FicheCP_GenerationGraphiquePointHisto_RS_Nuage, "Nuage des valeurs de points de \"%s\"");
RESOURCESTRING(FicheCP_GenerationGraphiquePointHisto_RS_Repartition, "Répartition de \"%s\"");
RESOURCESTRING(FicheCP_GenerationGraphiquePointHisto_RS_RepartitionValeursPar, "Répartition des valeurs de \"%s\" par \"%s\"");
RESOURCESTRING(FicheCP_GenerationGraphiquePointHisto_RS_RepartitionPar, "Répartition de \"%s\" par \"%s\"");

// A cell counts as a number in these charts (a date only when it holds one).
[[nodiscard]] bool CelluleNumerique(const TypeInfosCell& ACellule);
// A kind is charted as numbers.
[[nodiscard]] bool TypeNumerique(TypeDrawCell AType);
// An ordinate of the chart written as a cell of the ordinate's kind shows it for statistics, with the
// display settings of AModele (a cell of that kind): amounts rounded to 1/10000 with "€", dates,
// times, marks on 1, scales, bonuses, durations; any other kind as a whole number.
[[nodiscard]] std::string TexteOrdonneeStat(const TypeInfosCell& AModele, double AValeur);

// The chart's look in this tab (font, axes, bars, colours, texts), set once at creation.
inline constexpr TColor KBleuCiel = 0x00F0CAA6;
inline constexpr TColor KBleuAlice = 0x00FFF8F0;
void ConfigurerGraphique(TVrGraphique& AGraphique);

// Points drawn at the same place: the rectangles of the points, sorted by their left then top sides,
// walked so that each rectangle meeting the group so far joins it. Each group of more than one point
// gives the rectangle it covers and how many points it holds.
struct TPointsConfondus {
  TRect Rect;
  int Nombre = 0;
};
[[nodiscard]] std::vector<TPointsConfondus> GrouperPointsConfondus(std::vector<TRect> ARects);

class TFormGenerationGraphiquePointHisto : public TOngletStatistiques {
 public:
  TFormGenerationGraphiquePointHisto(TComponent* AOwner, IInterface* ASource);

  void Rafraichir() override;
  void DebuterSelection() override;
  void SignalerSelectionEnCours() override {}
  bool ADesDonnees() override { return FGraphique->Series.Count() > 0; }

  void CBColonneOrdChange();
  void CBColonneAbsChange();

  [[nodiscard]] TVrGraphique* Graphique() const { return FGraphique; }
  [[nodiscard]] TVrComboBox* CBColonneOrd() const { return FCBColonneOrd; }
  [[nodiscard]] TVrComboBox* CBColonneAbs() const { return FCBColonneAbs; }
  // The groups of points drawn at the same place in the last picture (a disc with their number).
  [[nodiscard]] const std::vector<TPointsConfondus>& PointsConfondus() const { return FPointsConfondus; }

 private:
  void ReinitialiserGraphique();
  void MarquerColonnes();
  void Calculer();
  void VrGraphiqueRecreateBuffer();
  void CalculerUneColonne(std::vector<TypeInfosCell>& AOrd, TypeDrawCell ATypeOrd, const std::string& ATitreOrd);
  void CalculerDeuxColonnes(const std::vector<TypeInfosCell>& AOrd, const std::vector<TypeInfosCell>& AAbs,
                            const std::string& ATitreOrd, const std::string& ATitreAbs);

  std::vector<TAbstractInfoColonne*> FColonnes;
  TAbstractInfoColonne* FColonneOrd = nullptr;
  TAbstractInfoColonne* FColonneAbs = nullptr;
  // A cell of the ordinate's kind whose settings the ordinate labels take.
  TypeInfosCell FModeleOrd;
  bool FCalcul = false;
  std::vector<TPointsConfondus> FPointsConfondus;

  TVrPanelTitre* FPanelTitre = nullptr;
  TVrComboBox* FCBColonneOrd = nullptr;
  TVrLabel* FLblCaptionColAbs = nullptr;
  TVrComboBox* FCBColonneAbs = nullptr;
  TVrGraphique* FGraphique = nullptr;
};

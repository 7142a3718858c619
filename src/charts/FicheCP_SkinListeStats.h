#pragma once
// The statistics window of a list ("Graphique"): a title panel that shows the selected range and
// three tabs over the same statistics source, "Statistiques numériques", "Statistiques Camembert"
// and "Statistique point / histogramme". The list refreshes it at each change of its selection and
// closes it when it leaves its statistics mode. Made only by TInstanciateurStatistiquesListe.

#include "charts/FicheCP_FonctionsStats.h"
#include "charts/FicheCP_GenerationGraphiquePointHisto.h"
#include "charts/FicheCP_GenerationStatistiquesListe.h"
#include "charts/I_GenerationStatistiquesListe.h"
#include "core/ObjetInterfacable.h"
#include "forms/VrConteneurs.h"
#include "forms/VrPanelTitre.h"
#include "forms/VrSkinForm.h"
#include "list/I_InstanciateursServicesListe.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(FicheCP_SkinListeStats_RS_Numeriques, "Statistiques numériques");
RESOURCESTRING(FicheCP_SkinListeStats_RS_Camembert, "Statistiques Camembert");
RESOURCESTRING(FicheCP_SkinListeStats_RS_PointHisto, "Statistique point / histogramme");
RESOURCESTRING(FicheCP_SkinListeStats_RS_SelectionnerCellules, "Sélectionner des cellules");
RESOURCESTRING(FicheCP_SkinListeStats_RS_Plage, "Plage de sélection de %s à %s");
RESOURCESTRING(FicheCP_SkinListeStats_RS_EnCours, "En cours de sélection");

// Counted by the list's reference, and freed by Release (posted) once the list let it go: the
// window may be closed from inside its own close handler.
class TFormSkinListeStats : public TVrSkinForm,
                            public TObjetInterfacable,
                            public virtual IFicheStats,
                            public virtual IFenetreStatistiquesListe {
 public:
  TFormSkinListeStats(TComponent* AOwner, IInterface* ASource);
  ~TFormSkinListeStats() override;

  // IFicheStats / IFenetreStatistiquesListe
  void Rafraichir() override;
  void DebuterSelection() override;
  void SignalerSelectionEnCours() override;
  bool ADesDonnees() override;
  void Recommencer() override { DebuterSelection(); }

  void Positionner() override;

  [[nodiscard]] TVrPanelTitre* PanelTitre() const { return FPanelTitre; }
  [[nodiscard]] TVrPageControl* PageCtrlStats() const { return FPageCtrlStats; }
  [[nodiscard]] TVrTabSheet* TSFunc() const { return FTSFunc; }
  [[nodiscard]] TVrTabSheet* TSPie() const { return FTSPie; }
  [[nodiscard]] TVrTabSheet* TSHistoBase() const { return FTSHistoBase; }
  [[nodiscard]] TFormFonctionsStats* Numeriques() const { return FFonctions; }
  [[nodiscard]] TFormGenerationStatistiquesListe* Camembert() const { return FCamembert; }
  [[nodiscard]] TFormGenerationGraphiquePointHisto* PointHisto() const { return FPointHisto; }
  [[nodiscard]] const std::string& Titre() const { return FTitre; }

 private:
  void SetTitre(const std::string& ATitre);

  IPtr<IInterface> FSource;
  IPtr<IDataAccess> FAcces;
  IPtr<IDataSourceListe> FSourceListe;
  TVrPanelTitre* FPanelTitre = nullptr;
  TVrPageControl* FPageCtrlStats = nullptr;
  TVrTabSheet* FTSFunc = nullptr;
  TVrTabSheet* FTSPie = nullptr;
  TVrTabSheet* FTSHistoBase = nullptr;
  // Owned by the window as components.
  TFormFonctionsStats* FFonctions = nullptr;
  TFormGenerationStatistiquesListe* FCamembert = nullptr;
  TFormGenerationGraphiquePointHisto* FPointHisto = nullptr;
  std::string FTitre;
};

// The factory the lists' registry hands out: every list's statistics command opens this window.
class TInstanciateurStatistiquesListe : public TObjetInterfacable, public virtual IInstanciateursServicesListe {
 public:
  TInstanciateurStatistiquesListe() : TObjetInterfacable(true) {}
  bool AvecFenetreStatistiques() override { return true; }
  // Owned by the form that holds the list (else the main form); not shown here.
  IPtr<IFenetreStatistiquesListe> CreerFenetreStatistiques(TVrCustomSkinListe& AListe, IInterface* ASource) override;
};

// Registers the factory for every list of the program (main thread).
void RecenserInstanciateurStatistiquesListe();

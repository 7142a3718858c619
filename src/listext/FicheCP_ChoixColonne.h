#pragma once
// The column chooser, "Personnalisation de la liste": which columns of a list are shown ("Colonnes
// affichées") or hidden ("Colonnes cachées"), in which order the shown ones come, and how many
// leading shown columns form the grouping levels. A transfer panel carries the two lists; every
// column is an element numbered by its place in the names sorted by long label. The dynamic
// variant adds, at the top, one number per source of generated columns: raising it adds that
// source's columns, lowering it takes them out.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "forms/VrComboBox.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrGroupBox.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrPanneauxDisposition.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "list/I_FicheCPColonne.h"
#include "listext/VrSkinTransfert.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(FicheCP_ChoixColonne_RS_TitreGBDefinition, "Définition des cumuls");
RESOURCESTRING(FicheCP_ChoixColonne_RS_DefinitionCumuls,
               ": seules les colonnes marquées de ce symbole sont cumulables, leur ordre détermine leur niveau de cumul.");
RESOURCESTRING(FicheCP_ChoixColonne_RS_NombreCumuls, "Nombre de rubriques à cumuler :");
RESOURCESTRING(FicheCP_ChoixColonne_RS_Valider, "Valider");
RESOURCESTRING(FicheCP_ChoixColonne_RS_Annuler, "Annuler");
RESOURCESTRING(FicheCP_ChoixColonne_RS_LargeursParDefaut, "Largeur par défaut des colonnes");
RESOURCESTRING(FicheCP_ChoixColonne_RS_ColonnesAffichees, "Colonnes affichées");
RESOURCESTRING(FicheCP_ChoixColonne_RS_ColonnesDisponibles, "Colonnes cachées");
RESOURCESTRING(FicheCP_ChoixColonne_RS_Toutes, "Toutes");
RESOURCESTRING(FicheCP_ChoixColonne_RS_Aucune, "Aucune");
RESOURCESTRING(FicheCP_ChoixColonne_RS_ProblemeCumul, "Seules les colonnes marquées de (Σ) peuvent être cumulables");
RESOURCESTRING(FicheCP_ChoixColonne_RS_ModificationImpossible, "Modification impossible");

class TFicheCPChoixColonne : public TVrSkinForm, public TObjetInterfacable, public IFicheCPChoixColonne {
 public:
  // Freed when its last interface reference goes: made by Creer<> (the factory does).
  explicit TFicheCPChoixColonne(TComponent* AOwner);
  ~TFicheCPChoixColonne() override;

  // ---- IFicheCPChoixColonne ----
  void Initialiser(const std::vector<TypeDescriptifColonne>& ADescriptifs, int32_t ANombreMaxPropose,
                   const std::string& ATitre, bool AAutoriserZeroCumul, int32_t ANombreCumuls,
                   int32_t ANombreCumulsMax, bool AAvecLibelleCourt) override;
  void DefinirActionLargeursParDefaut(std::function<void()> AAction) override;
  void DefinirDecorateur(const IPtr<IDecorateurChoixColonne>& ADecorateur) override;
  void RetirerDecorateur() override;
  void Reinitialiser() override;
  void DefinirCumulsIndependantsOrdre(bool AValeur) override { FCumulsIndependantsOrdre = AValeur; }
  void DefinirAvecSurcolonnes(bool AValeur) override { FAvecSurcolonnes = AValeur; }
  void DefinirSurcolonnes(const std::map<int32_t, TypeDescriptifColonne>& ASurcolonnes, bool AValeur) override;
  int32_t GetEtatColonnes(std::vector<std::pair<std::string, bool>>& AEtat) override;
  void GetNomsAffiches(std::vector<std::string>& ANoms) override;
  void GetDescripteursResultat(std::vector<TypeDescriptifColonne>& ADescriptifs) override;
  int32_t GetNombreCumuls() override { return FNombreCumuls; }
  int32_t GetNombreCumulsMax() override { return FNombreCumulsMax; }
  bool GetToutesFixes() override { return FToutesFixes; }
  std::string GetNomColonne(TypeListeSelection AZone, int32_t ALigne) override;
  const std::vector<std::string>& GetCumulees() override { return FCumulees; }
  const std::map<std::string, TypeDescriptifColonne>& GetDescripteurs() override { return FDescripteurs; }
  TModalResult ShowModal() override { return TVrSkinForm::ShowModal(); }
  bool GetCumulsIndependantsOrdre() override { return FCumulsIndependantsOrdre; }

  // ---- Rules (also what the transfer panel asks) ----
  // May element AElement move by this request.
  [[nodiscard]] bool ReglePassage(uint32_t AElement, TypeRequete ARequete);
  // May the selected shown rows move from row AAncienne to row ANouvelle (1-based).
  [[nodiscard]] bool RegleDeplacement(int32_t AAncienne, int32_t ANouvelle);
  // Whether ANombre levels are possible now; DefinirNombreCumuls sets them when they are.
  [[nodiscard]] bool NombreCumulsValide(int32_t ANombre);
  bool DefinirNombreCumuls(int32_t ANombre);
  void RecalculerCumuls();
  // The combo's choice: refused with a message when not valid, the combo going back.
  void CBNombresCumulsChange();

  [[nodiscard]] TVrSkinTransfert* Transfert() const { return FPanneauTransfert; }
  [[nodiscard]] const std::vector<std::string>& Noms() const { return FNoms; }
  [[nodiscard]] const std::vector<std::string>& Ordre() const { return FOrdre; }

  TVrSkinPanel* PanelPiedDePage = nullptr;
  TVrButton* BtnFermer = nullptr;
  TVrButton* BtnAnnuler = nullptr;
  TVrButton* BtnLargeursParDefaut = nullptr;
  TVrButton* BtnFicheAide = nullptr;
  TVrGroupBox* GB_DefinitionCumul = nullptr;
  // The grouping box: its explanation (an HTML text with the grouping symbol) over the number of
  // levels, in a grid panel fitted to them after every resize.
  TVrGridPanel* PanelDefinitionCumuls = nullptr;
  TVrHTMLViewer* HTMLViewerDefinitionCumuls = nullptr;
  TVrLabel* LabelNombreCumuls = nullptr;
  TVrComboBox* CBNombresCumuls = nullptr;

 void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Places the footer's buttons and the grouping box's content.
  virtual void Disposer();

 protected:
  // The element of a name (its place in FNoms, from 1); 0 when unknown.
  [[nodiscard]] uint32_t ElementDe(const std::string& ANom) const;
  [[nodiscard]] std::string NomDe(uint32_t AElement) const;
  [[nodiscard]] const TypeDescriptifColonne& Descriptif(const std::string& ANom) const;

  std::vector<std::string> FNoms, FOrdre, FCumulees;
  std::map<std::string, TypeDescriptifColonne> FDescripteurs;
  int32_t FNombreCumuls = 0, FNombreCumulsMax = 0;
  bool FToutesFixes = false;
  bool FAvecLibelleCourt = false;
  bool FAutoriserZeroCumul = true;
  bool FCumulsIndependantsOrdre = false;
  bool FAvecSurcolonnes = false;
  std::function<void()> FSurModification;
  IPtr<IDecorateurChoixColonne> FDecorateur;
  IPtr<ITransfertOrigineDestination> FTransfert;
  TVrSkinTransfert* FPanneauTransfert = nullptr;
  std::map<int32_t, TypeDescriptifColonne> FSurcolonnes;

 private:
  void ChargerDescriptifs(const std::vector<TypeDescriptifColonne>& ADescriptifs);
  void ConstruireTransfert();
  void MettreAJourVisible(const std::vector<uint32_t>& AElements);
  void DeplacerColonne(uint32_t AElementA, uint32_t AElementB);
  [[nodiscard]] bool Groupee(const std::string& ANom) const;
  [[nodiscard]] std::vector<std::string> NomsSelectionnesDestination();
  // The caption of a dragged row (APosition: 0-based on its side), as HTML with the column's picture
  // or glyph.
  [[nodiscard]] std::string TexteGlisser(bool ADestination, int32_t APosition);
  void AjusterDefinitionCumuls();
  // The explanation's text, loaded again in another theme (the document keeps its colours).
  void ChargerDefinitionCumuls();
  std::string FThemeDefinitionCumuls;
  void SynchroniserCombo();
};

class TFicheCPChoixColonneDynamique : public TFicheCPChoixColonne {
 public:
  TFicheCPChoixColonneDynamique(TComponent* AOwner,
                                std::vector<IPtr<IUtilitaireAffichageColonneDynamique>> ASources);
  ~TFicheCPChoixColonneDynamique() override;
  // A source's number changed to AValeur (the position of the chosen item).
  void ChangerValeur(size_t ASource, int32_t AValeur);

  TVrSkinPanel* ZoneDynamique() const { return FZoneDynamique; }
  // The combo box of each source that has a row (null for the others).
  std::vector<TVrComboBox*> Combos;

 void Disposer() override;

 private:
  std::vector<IPtr<IUtilitaireAffichageColonneDynamique>> FDynamiques;
  TVrSkinPanel* FZoneDynamique = nullptr;
};

#pragma once
// TVrTreeviewListe: a tree shown in the skinned list. One column, one row per shown node; the
// list's grouping display gives the indentation and the expand buttons, dotted level lines are
// drawn over the grid, and each node has an optional check control, glyphs and icons, a plain or
// HTML caption and optional counts. Captions are edited in place, nodes are created and deleted
// from the title buttons, moved with the arrow buttons or dragged within the list.
//
// The nodes live in the tree table model (TTableAffTreeList), which the control creates and owns;
// callers work with node numbers and TypeTreeNode records.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/VrSarpFontCombinaisons.h"
#include "list/TypeInfoColonne.h"
#include "list/VrSkinListe.h"
#include "listext/VrTreeTabAffList.h"
#include "platform/canvas/Image.h"

class TVrTreeviewListe;

// A node with its place: the node's index among its siblings, its data row from 0.
struct TypeNodeInfo {
  uint32_t Numero = 0;
  TypeTreeNode Node;
  int32_t Index = -1;
  int32_t AbsoluteIndex = -1;
};

// The single column: paints the node cells and the path title, edits captions in place.
class TInfoColonneTreeList : public TAbstractInfoColonne {
 public:
  // CreateColTreeList.
  explicit TInfoColonneTreeList(TVrTreeviewListe* AListe);
  void DessinerCumulPersonnalise(uint32_t ANumero, const TRect& ACellRect, const TRect& ALineRect,
                                 TListOruDrawState AState, const TypeInfoCumul& AInfosCumul) override;
  bool CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfosCumul, TypeInfosCell& ASpecialiserCell) override;
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) override;
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override;

 private:
  // Draws the glyphs then the icons of AIndex from AX; answers where the next thing starts.
  int DessinerImages(TCanvas& C, const std::vector<int32_t>& AIndex, int AX, const TRect& ACell, bool AAvecPlace);
  TVrTreeviewListe* FTreeview;
};

class TVrTreeviewListe : public TVrCustomSkinListe {
 public:
  explicit TVrTreeviewListe(TComponent* AOwner);
  ~TVrTreeviewListe() override;

  TTableAffTreeList& Modele() { return *FModele; }
  // Glyphs and icons the image indexes of the nodes point into (owned; callers fill them).
  std::vector<TypeInfoChar> ListeCaracteres;
  std::vector<std::unique_ptr<TImage>> ListeIcones;

  // ---- Nodes ----
  uint32_t AjouterFils(uint32_t APere, TypePositionNoeud APosition, const TypeTreeNode& ANode);
  uint32_t AjouterNoeud(uint32_t APere, const TypeTreeNode& ANode) { return AjouterFils(APere, pnDernier, ANode); }
  void SupprimerNoeuds(const std::vector<uint32_t>& ANumeros);
  void Vider();
  void ModifierNoeud(uint32_t ANumero, const TypeTreeNode& ANode);
  [[nodiscard]] bool LireNoeud(uint32_t ANumero, TypeTreeNode& ANode) const { return FModele->LireNoeud(ANumero, ANode); }
  // Raises EExceptionArticleInexistant when the node does not exist.
  [[nodiscard]] TypeTreeNode GetNoeud(uint32_t ANumero);
  uint32_t GetNumeroPere(uint32_t ANumero) { return FModele->GetNumeroPere(ANumero); }
  std::vector<uint32_t> GetNumerosFils(uint32_t ANumero) { return FModele->FilsPourListe(ANumero, true); }
  uint32_t FrereSuivant(uint32_t ANumero) { return FModele->FrereSuivant(ANumero); }
  uint32_t FrerePrecedent(uint32_t ANumero) { return FModele->FrerePrecedent(ANumero); }
  bool EstDescendantDe(uint32_t ANumero, uint32_t AAncetre) { return FModele->EstDescendantDe(ANumero, AAncetre); }
  uint32_t ChercherNoeudParData(const void* AData);
  uint32_t PremierNoeud() { return FModele->PremierNoeud(); }
  int32_t NombreNoeuds() const { return FModele->NombreNoeuds(); }
  std::vector<uint32_t> NumerosNoeuds() const { return FModele->NumerosNoeuds(); }
  int32_t NiveauMax() const { return FModele->NiveauMax(); }

  // ---- Rows and selection ----
  void DeployerNoeud(uint32_t ANumero, bool ARecursif);
  void SelectionnerNoeud(uint32_t ANumero);
  void AfficherNoeud(uint32_t ANumero);
  std::vector<uint32_t> GetNumerosSelection();
  void SetNumerosSelection(const std::vector<uint32_t>& ANumeros);
  uint32_t GetNumeroNoeudCourant();
  void EditerNoeudCourant();
  void BasculerCoche(uint32_t ANumero);
  // The grid row of a node, -1 when it has no shown row; the node of a grid row, 0 for none.
  [[nodiscard]] int32_t LigneDeNoeud(uint32_t ANumero);
  [[nodiscard]] uint32_t NoeudDeLigne(int32_t ALigne);
  // The node of a data row (from 1); False when the row has no node.
  [[nodiscard]] bool NodeInfoDeLigne(int32_t ALigneDonnees, TypeNodeInfo& AInfo);
  // The dotted segments of the last paint of the level lines (tests look at them).
  struct TSegment {
    TPoint A, B;
  };
  const std::vector<TSegment>& SegmentsNiveaux() const { return FSegments; }
  // The path the title shows (without its leading " \").
  [[nodiscard]] std::string CheminNoeudCourant(int ALargeurMax);

  // ---- Options ----
  bool ShowChildCount = false;
  bool ShowCheckCount = false;
  bool LockButtons = false;
  bool GetShowLines() const { return FShowLines; }
  void SetShowLines(bool A);
  bool GetShowNodePath() const { return FShowNodePath; }
  void SetShowNodePath(bool A);
  bool GetVariableRowHeight() const { return FVariableRowHeight; }
  void SetVariableRowHeight(bool A);
  bool GetVariableIconSpacing() const { return FVariableIconSpacing; }
  void SetVariableIconSpacing(bool A);
  void SetActiverCreation(bool A);
  void SetActiverDragDrop(bool A);
  void SetActiverEdition(bool A);
  void SetActiverMultiSelection(bool A);
  void SetActiverSuppression(bool A);
  bool ActiverCreation() const { return FActiverCreation; }
  bool ActiverEdition() const { return FActiverEdition; }

  // ---- Events ----
  TProcAcceptEditingEvent OnNodeEditing;
  TProcNodeEvent OnNodeEdited;
  TProcNodeEvent OnNodeChange;
  TProcAcceptNodeEvent OnNodeChanging;
  TProcAcceptNodeEvent OnNodeExpanding, OnNodeCollapsing;
  TProcNodeEvent OnNodeExpanded, OnNodeCollapsed;
  TProcAcceptNodeEvent OnNodeChecking;
  TProcCheckNodeEvent OnNodeChecked;
  std::function<void(const TypeNodeInfo& AOrigine, const TypeNodeInfo& ADestination, bool& AAccept)> OnNodeUpDown;
  TProcEtatFlecheEvent OnNodeAcceptUpDown;
  std::function<TypeInfosCell(uint32_t ANumero, const TypeTreeNode& ANode)> OnNodeCountInfos;
  TProcDeletingEvent OnNodeDeleting;
  TProcNodeStringEvent OnNodeAccederHint;
  TProcAcceptNodeEvent OnNodeForcerHint;
  std::function<bool(const TypeNodeInfo& AOrigine)> OnDragCreate;
  std::function<void(const TypeNodeInfo& AOrigine, const TypeNodeInfo& ADestination, TypeDropKind AGenre, bool AAccepte)>
      OnDragInfos;
  std::function<void(const TypeNodeInfo& AOrigine, TypeNodeInfo& ADestination, TypeDropKind& AGenre, bool& AAccept)>
      OnDropInfos;
  // A drag that another list started, while OnDragInfos or OnDropInfos run for it (null
  // otherwise): those then get an origin numbered 0 and read what is dragged here.
  [[nodiscard]] TDragControlTremalin* GlisserExterne() const { return FGlisserExterne; }

  // ---- Overridden behaviour of the list ----
  void SetParent(TWinControl* AParent) override;
  [[nodiscard]] bool BeginUpdate() override;
  void EndUpdate() override;
  void MettreAJour() override;
  void CalculerDisposition() override;
  void DoBoutonFlecheClick(intptr_t ATag) override;
  [[nodiscard]] bool DoUpdateEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled) override;
  void DoDeploiement(bool ADeployer) override;
  void DoBeforeMouseDown(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void DoMouseMove(TShiftState AShift, int32_t AX, int32_t AY) override;
  void DoMouseUp(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void DoKeyDown(uint16_t& AKey, TShiftState AShift) override;
  // Drags from other lists, through the grid's drag loop.
  void DoDragInfos(TTremalinListe* AGrille, TDragControlTremalin* ADrag, TDragStateListe AEtat, const TListCoord& AOrigine,
                   const TListCoord& ADestination) override;
  void DoDropInfos(TTremalinListe* AGrille, TDragControlTremalin* ADrag, TDropTargetInfo AInfo, const TListCoord& AOrigine,
                   const TListCoord& ADestination) override;

  // ---- Drag state (read by the drop feedback and the tests) ----
  [[nodiscard]] bool EnGlisser() const { return FGlisser; }
  [[nodiscard]] bool DestinationGlisser(TypeNodeInfo& ADestination, TypeDropKind& AGenre);

 private:
  friend class TInfoColonneTreeList;
  void Reconstruire();
  void AjouterParBoutonPlus();
  void SupprimerSelectionNoeuds();
  void DessinerLignesNiveaux(TCanvas& C);
  void DessinerRetourGlisser(TCanvas& C);
  // The destination and kind of a drag over a point; False when refused there.
  bool CalculerDepot(int32_t AX, int32_t AY, TypeNodeInfo& ADestination, TypeDropKind& AGenre);
  // The same for a drag from another list over grid row ALigne at AY: it counts as coming from above.
  bool CalculerDepotExterne(int32_t ALigne, int32_t AY, TypeNodeInfo& ADestination, TypeDropKind& AGenre);
  void ColorerNiveaux();
  int LargeurCoche() const;

  std::unique_ptr<TTableAffTreeList> FModele;
  TInfoColonneTreeList* FColonne = nullptr;  // owned by the grid
  std::vector<uint32_t> FSelectionSauvee;
  bool FSecondClic = false;
  bool FShowLines = true;
  bool FShowNodePath = false;
  bool FVariableRowHeight = false;
  bool FVariableIconSpacing = false;
  bool FActiverCreation = false;
  bool FActiverEdition = false;
  bool FMiseAJourModele = false;
  std::vector<TSegment> FSegments;
  // Drag within the list.
  TypeNodeInfo FOrigineGlisser;
  TPoint FPointAppui{-1, -1};
  bool FAppuiGlisser = false;
  bool FGlisser = false;
  bool FDepotValide = false;
  TypeNodeInfo FDestinationGlisser;
  TypeDropKind FGenreGlisser = dkUp;
  TDragControlTremalin* FGlisserExterne = nullptr;  // the source list's, while the handlers run
  bool FSurvolExterne = false;                      // a drag from another list is over this one
};

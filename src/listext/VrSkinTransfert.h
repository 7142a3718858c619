#pragma once
// TVrSkinTransfert: two lists side by side, the origin on the left (its elements always in
// ascending order) and the destination on the right (in the order they arrived or were moved),
// with four buttons between them: "Tous >", "< Aucun", ">>" and "<<". Rows move by the buttons, by
// a double click and by dragging them to the other list; the destination is reordered by its arrow
// buttons or by dragging a row inside it. The panel knows its rows only as element numbers: what a
// row shows (the columns), whether an element may move and what a move means are its owner's.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "forms/VrControlesSkin.h"
#include "forms/VrSkinPanel.h"
#include "list/VrDragControlTremalin.h"
#include "list/VrSkinListe.h"
#include "listext/I_TransfertOrigineDestination.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrSkinTransfert_RS_Aucun, "< Aucun");
RESOURCESTRING(VrSkinTransfert_RS_Tous, "Tous >");
RESOURCESTRING(VrSkinTransfert_RS_LigneFixe, "Cette ligne ne peut pas être déplacée");
RESOURCESTRING(VrSkinTransfert_RS_DepotMonoRefuse, "Cette ligne ne peut pas être déposée ici");
RESOURCESTRING(VrSkinTransfert_RS_DepotMultiRefuse, "Ces lignes ne peuvent pas être déposées ici");
RESOURCESTRING(VrSkinTransfert_RS_AjouterSelection, "Ajouter les lignes sélectionnées de la liste de gauche");
RESOURCESTRING(VrSkinTransfert_RS_ImpossibleAjouterSelection, "Ces lignes ne peuvent pas être ajoutées");
RESOURCESTRING(VrSkinTransfert_RS_RetirerSelection, "Retirer les lignes sélectionnées de la liste de droite");
RESOURCESTRING(VrSkinTransfert_RS_ImpossibleRetirerSelection,
               "Ces lignes ne peuvent pas être retirées de la liste de droite");
RESOURCESTRING(VrSkinTransfert_RS_IndexHorsLimites_D, "Index de liste hors limites (%d)");

class TVrSkinTransfert : public TVrSkinPanel, public TObjetInterfacable, public ITransfertOrigineDestination {
 public:
  explicit TVrSkinTransfert(TComponent* AOwner);
  ~TVrSkinTransfert() override;

  void SetParent(TWinControl* AParent) override;

  // ---- ITransfertOrigineDestination ----
  std::vector<uint32_t> GetElementsOrigine() override { return FElementsOrigine; }
  std::vector<uint32_t> GetElementsDestination() override { return FElementsDestination; }
  std::vector<uint32_t> GetSelectionDestination() override;
  void DeplacerDestination(int32_t AAnciennePosition, int32_t ANouvellePosition) override;
  void TrierDestination(const std::function<int(uint32_t, uint32_t)>& AComparer) override;
  void AjouterDestination(uint32_t AElement) override { FElementsDestination.push_back(AElement); }
  void AjouterOrigine(uint32_t AElement) override;
  void Vider() override;
  void MettreAJour() override;
  bool AjouterElement(uint32_t AElement, bool ADestination, bool ARafraichir) override;
  void RetirerElement(uint32_t AElement) override;
  void SetOnMoveItem(TTriEvent AEvenement) override;
  void DefinirLibellesTousAucun(const std::string& ATous, const std::string& AAucun) override;
  void AjouterColonne(bool ADestination, TAbstractInfoColonne* AColonne) override;
  void ViderColonnes() override;
  void RegrouperTitresColonnes() override;
  TControl* GetControle() override { return this; }
  void SetOnListeChange(TNotifyTransfert AEvenement) override { OnListeChange = std::move(AEvenement); }
  void SetSurRequetePassage(TRequetePassage AEvenement) override { SurRequetePassage = std::move(AEvenement); }
  void SetSurRequeteTransfert(TRequeteTransfert AEvenement) override { SurRequeteTransfert = std::move(AEvenement); }
  void SetOnAcceptMove(TTriAcceptEvent AEvenement) override { OnAcceptMove = std::move(AEvenement); }
  void SetSurInfoDragDestination(TChaineTransfertEvent AEvenement) override {
    SurInfoDragDestination = std::move(AEvenement);
  }
  void SetSurInfoDragOrigine(TChaineTransfertEvent AEvenement) override { SurInfoDragOrigine = std::move(AEvenement); }
  void SetSurPassageVersOrigine(TPassageEvent AEvenement) override { SurPassageVersOrigine = std::move(AEvenement); }
  void SetSurPassageVersDestination(TPassageEvent AEvenement) override {
    SurPassageVersDestination = std::move(AEvenement);
  }
  void SetSurAutoriserBoutonHaut(TRequeteAutoriser AEvenement) override { SurAutoriserBoutonHaut = std::move(AEvenement); }
  void SetSurAutoriserBoutonBas(TRequeteAutoriser AEvenement) override { SurAutoriserBoutonBas = std::move(AEvenement); }

  // ---- Hints ----
  // The first hint given for an element stays.
  void AjouterHint(uint32_t AElement, const std::string& AHint);
  void ViderHints() { FHints.clear(); }
  [[nodiscard]] std::string HintLigne(bool ADestination, int32_t ALigne) const;

  // ---- The four moves, and the reordering of the destination by a distance ----
  void TransfererSelectionVersDestination();  // ">>"
  void TransfererSelectionVersOrigine();      // "<<"
  void TransfererToutVersDestination();       // "Tous >"
  void TransfererToutVersOrigine();           // "< Aucun"
  void DeplacerSelectionDestination(int32_t ADistance);

  bool ToutSelectionnerSurToutTransferer = false;
  TVrSkinListe* SkinListeOrigine = nullptr;
  TVrSkinListe* SkinListeDestination = nullptr;
  TVrSkinPanel* PanelMilieu = nullptr;
  TVrButton* BoutonSelecVersDest = nullptr;  // ">>"
  TVrButton* BoutonSelecVersOrig = nullptr;  // "<<"
  TVrButton* BoutonToutVersDest = nullptr;   // "Tous >"
  TVrButton* BoutonToutVersOrig = nullptr;   // "< Aucun"

  TNotifyTransfert OnListeChange;
  TTriEvent OnMoveItem;
  TTriAcceptEvent OnAcceptMove;
  TRequetePassage SurRequetePassage;
  TRequeteTransfert SurRequeteTransfert;
  TRequeteEvent SurAvancerOrigine, SurAvancerDestination, SurAccederAuPremierOrigine, SurAccederAuPremierDestination;
  TNotifyTransfert SurSauverOrigine, SurRestaurerOrigine, SurSauverDestination, SurRestaurerDestination;
  TNotifyTransfert SurSuppressionOrigine, SurSuppressionDestination;
  TNotifyTransfert SurSelectionOrigine, SurSelectionDestination;
  TChaineTransfertEvent SurInfoDragOrigine, SurInfoDragDestination;
  TPassageEvent SurPassageVersOrigine, SurPassageVersDestination;
  TRequeteAutoriser SurAutoriserBoutonHaut, SurAutoriserBoutonBas;

 protected:
  void AlignControls(TRect& ARect) override;

 private:
  TVrSkinListe* CreerListe(const char* ANom, TAlign AAlign);
  TVrButton* CreerBouton(const std::string& ACaption, std::function<void()> AClic);
  void DisposerColonnes(TVrSkinListe* AListe);
  void MettreAJourBoutons();
  void EtatFleches(bool& ABas, bool& AHaut);
  [[nodiscard]] static std::vector<uint32_t> Selection(TVrSkinListe* AListe);
  static void Selectionner(TVrSkinListe* AListe, const std::vector<uint32_t>& ARangs);
  [[nodiscard]] bool Passe(uint32_t AElement, TypeRequete ARequete) const;
  // The destination's search is open: its hidden rows must not move with "< Aucun".
  [[nodiscard]] bool RecherchesAffichee() const { return SkinListeDestination->RechercheVisible(); }
  // Candidates of a request (rows of their side), then the move; see the four moves.
  void Transferer(TypeRequete ARequete);
  void SurSelectionListe(TVrSkinListe* AListe);
  void SurAppui(TVrSkinListe* AListe, TBoutonSouris AButton, TShiftState AShift, int AX, int AY);
  void SurRelachement(TVrSkinListe* AListe, TBoutonSouris AButton, TShiftState AShift, int AX, int AY);
  // Dragging goes through the lists' own drag: AGrille is the grid under the mouse (for a drop
  // outside, the source's), the drag's control the grid it started from.
  void InfosGlisser(TTremalinListe* AGrille, TDragControlTremalin& ADrag, TDragStateListe AEtat,
                    const TListCoord& AOrigine, const TListCoord& ADestination);
  void Deposer(TTremalinListe* AGrille, TDragControlTremalin& ADrag, TDropTargetInfo AInfo, const TListCoord& AOrigine,
               const TListCoord& ADestination);
  // The end of a drag from the origin: released where no list took it, outside both lists, it runs
  // ">>" when ">>" is enabled. (AX, AY): the pointer in the origin grid's client coordinates.
  void FinGlisserOrigine(TControl* ACible, int32_t AX, int32_t AY, bool ADepose);

  bool FListesPretes = false;
  bool FDoubleClic = false;
  bool FEnSelection = false;
  std::map<uint32_t, std::string> FHints;
  std::vector<uint32_t> FElementsOrigine;
  std::vector<uint32_t> FElementsDestination;
};

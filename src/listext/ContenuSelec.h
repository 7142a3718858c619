#pragma once
// The content provider of a selection list. The list owns no data: every text, check state and
// decision about a row comes from an object of a class derived from TContenuSelec, whose virtual
// operations each user overrides as needed. The list holds its provider by plain reference and
// never frees it. TContenuSelecSimple shows rows whose validation always succeeds and whose cells
// cannot be edited.
//
// Rows (ARang) are content rows from 0; -1 is the new-row line and lower values title rows.
// Columns (AColonne) are the content column numbers declared to the list, -1 the check column.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "list/TypesListeTremalin.h"
#include "listext/Type_ListeSelec.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ws/SystemeFenetres.h"
#include "xi/I_InterfaceurListe.h"

RESOURCESTRING(VrListeSelec_RS_MessageParDefautSuppressionArticleNonSupprimable,
               "La sélection ne peut pas être supprimée.");
RESOURCESTRING(VrListeSelec_RS_SuppressionImpossible, "Suppression impossible !");

class TListeSelec;
class THtmlDocument;
class THtmlBlock;
class THtmlInLine;
class TAbstractInfoColonne;

// What the provider says about one cell before it is painted.
struct TypeOptionsAffichageCellule {
  int32_t FRang = 0;
  bool FFixedCell = false;
  TypeAffichageCellule FTypeCellule = caa_Standard;
  bool FAfficherEnHtml = false;
  bool FConserverFondCelluleHtml = true;
  TColor FCouleur = 0;
  bool FEstSelectionne = false;
  TypeTotalStyle FTotalStyle = tsDarkTotal;
  std::vector<TypeBoutonCellule> FBoutonsCellule;
  bool AlternerCouleurs = false;
  bool EstEditable = false;
  bool FusionLigneEntiere = false;
  std::vector<int32_t> ColsContenuAFusionner;
  int32_t RowsViewAFusionner[2] = {0, 0};
  TAlignment HAlign = taLeftJustify;
  TVerticalAlignment VAlign = taAlignTop;
  TFontStyles FontStyles = 0;
  TColor FontColor = 0;
  bool FontColorMemeSurSelection = false;
  TBrushStyle BrushStyle = TBrushStyle::bsSolid;
  int32_t Indentation = 0;
  int32_t MargeGauche = 0;
  int32_t MargeDroite = 0;
  int32_t DecalageDroiteTexte = -1;
  bool AppliquerHauteurLigneDefaut = false;
  xi::TypeInfoCumul InfosCumul;  // the grouping line a cumul cell belongs to

  // A cleared record for a row; a fixed cell takes the list's default font colour.
  static TypeOptionsAffichageCellule Create(int32_t ARang, bool AFixedCell);
  void InitStandard();
  void InitTotal(TypeTotalStyle ATotalStyle);
  // A cell of a grouping line of level ALvl, bold, merged over the line.
  void InitCumul(int32_t ALvl, bool AEditable);
  void AfficherHtml(bool AConserverFondCellule);
  // The list's draw state of the cell (alternate rows left to the list).
  [[nodiscard]] TListOruDrawState GetState() const;
};

struct TypeOptionsAffichageImageCellule {
  TAlignment HAlign = taCenter;
  TVerticalAlignment VAlign = taVerticalCenter;
  bool TextePourExportCSVUniquement = false;  // the text serves the export only
  TColor FontColor = 0;
  std::string Hint;
  static TypeOptionsAffichageImageCellule Create() { return {}; }
};

struct TypeOptionsAffichageTitre {
  bool FCelluleFusionnee = false;
  std::vector<int32_t> FColsContenuFusion;
  TypeLigneTitre FBottomRowFusion = 0;
  TypeLigneTitre FTopRowFusion = 0;
  std::vector<TypeBoutonCellule> FBoutonsCellule;
  bool FAfficherCoche = false;
  TypeCocheSelec FEtatCocheSelec = csPasDeCoche;
  std::string FTitreColBtnCle;
  TBrushStyle BrushStyle = TBrushStyle::bsSolid;
  static TypeOptionsAffichageTitre Create() { return {}; }
};

// How a title shows its picture: where the picture goes beside the text, and whether it is left
// out when the main title fits in the cell.
struct TypeOptionsAffichageImageTitre {
  TPicTextPosition Position = ptpCenterPicRightTxt;
  bool SansImageSiTexteTient = false;
};

// A provider operation that a class must override was called on one that does not.
class EAbstractError : public Exception {
 public:
  using Exception::Exception;
};

class TContenuSelec : public TObjetInterfacable {
 public:
  explicit TContenuSelec(bool AAutoLiberation) : TObjetInterfacable(AAutoLiberation) {}

  // Texts of the information labels, set by subclasses (empty: the list's own text).
  std::function<std::string()> FonctionLibelleSelection, FonctionLibelleExtraction;

  virtual IPtr<xi::IInterfaceurListe> GetInterfaceurListe() { return nullptr; }
  virtual void AvantChangementTri(TListeSelec*) {}
  virtual void ApresChangementTri(TListeSelec*) {}
  // True: the choice is accepted.
  virtual bool Valider(TListeSelec* AListe, const TypeRangs& ASelection, const TypeRangs& ADecoches);
  // (Re)load: sets the row count and the user's sets; False = loaded, True = nothing taken.
  virtual bool Charger(TListeSelec* AListe, TypeRangs& ASelection, TypeRangs& ADecoches, int32_t& ANombreLignes,
                       bool ARecharger);
  virtual bool EstCochePassive(TListeSelec*, int32_t) { return false; }
  virtual void GetGenreSelectionCellule(TListeSelec*, int32_t, int32_t, TypeCellSelectKind& AGenre) { AGenre = ctkRow; }
  virtual int32_t GetNombreLignes(TListeSelec* AListe);
  virtual void ApresAttachement(TListeSelec*) {}
  virtual bool EstSelectionnable(TListeSelec*, int32_t /*ARang*/, int32_t /*AColonne*/) { return true; }
  virtual void AjusterSelectionnable(TListeSelec*, int32_t /*ARang*/, int32_t /*AColonne*/, bool& /*ASelectionnable*/) {}
  // Checks ARangs one by one, through the list's propagation rules.
  virtual void CocherLignes(TListeSelec* AListe, TypeEtatCoche AEtat, const TypeRangs& ARangs);
  // The content row of a grouping line's article number; False: the line has none.
  virtual bool GetRangDeNumero(uint32_t /*ANumero*/, int32_t& ARang) {
    ARang = 0;
    return false;
  }
  // The row provider's article number of a content row; False: the row has none. Fitting row
  // heights asks it for the row's grouping level.
  virtual bool GetNumeroDeRang(int32_t /*ARang*/, uint32_t& ANumero) {
    ANumero = 0;
    return false;
  }
  virtual bool AjusterSelectionApresChangement(TListeSelec*, bool /*AAjout*/, bool /*AParCoche*/, TypeRangs&, TypeRangs&) {
    return false;
  }
  // The rows whose check follows ARang's (ARang included).
  virtual TypeRangs GetLignesLiees(int32_t ARang) { return {ARang}; }
  virtual void ApresMiseEnPlace(TListeSelec*) {}
  virtual bool CompleterSelection(TListeSelec*, TypeRangs&, TypeRangs&) { return false; }
  virtual TypeEtatCoche GetEtatCoche(TListeSelec*, int32_t) { return cEtatDecoche; }
  virtual TypeEtatCoche GetEtatCocheGenerale(TListeSelec* AListe);
  virtual bool EstCochable(int32_t) { return true; }
  virtual bool EstCocheSansCadre(int32_t) { return false; }
  virtual bool EstCocheModifiable(int32_t ARang) { return EstCochable(ARang) && !EstCocheVerrouillee(ARang); }
  // A press on the general check box; True = the list makes ARangs the chosen rows.
  virtual bool ClicCocheGenerale(TListeSelec* AListe, TypeEtatCoche AEtatGeneral, TypeRangs& ARangs);
  virtual bool AvantDessinCoche(TListeSelec*, int32_t, TRect&, TypeEtatCoche, TCanvas*) { return true; }
  virtual void AvantDecocherIncompatible(TListeSelec*, int32_t) {}
  virtual void SurDeploiement(TListeSelec* AListe, bool ADeployer);
  virtual void SurBoutonDeploiement(TListeSelec*, bool) {}
  virtual void SurClicBoutonCumul(TListeSelec*, int32_t, xi::TypeBoutonCumul, const TRect&) {}
  virtual std::string GetHintBoutonCumul(TListeSelec*, int32_t, xi::TypeBoutonCumul) { return {}; }
  // A press on a title row (AZone its negative position) or on the list's empty part (AZone 0).
  virtual void SurClicHorsCellule(TListeSelec*, int32_t /*AZone*/, int32_t /*AColonne*/, TPoint) {}
  virtual void SurChangementSelection(TListeSelec*) {}
  virtual void SurClicCellule(TListeSelec*, int32_t, int32_t, TShiftState, TPoint) {}
  virtual void SurToucheEnfoncee(TListeSelec*, uint16_t&, TShiftState) {}
  // In-place edit of one cell: AGenre 0 single click, 1 pencil or F2, 2 creation.
  virtual bool ModifierCellule(TListeSelec*, uint8_t /*AGenre*/, int32_t /*AColonne*/, int32_t& /*ARang*/) { return false; }
  // Editing a whole row: phase 0 before (False cancels), 2 nothing changed, 3 changed.
  virtual bool ModifierLigne(TListeSelec*, uint8_t /*APhase*/, int32_t& /*ARang*/) { return false; }
  virtual bool Creer(TListeSelec*) { return true; }
  // Creation through the new-row line: 0 starts, 1 next column, 2 cancelled, 3 done.
  virtual void SurEtatCreation(TListeSelec*, uint8_t) {}
  // An exception escaped: 1 modification, 2 creation, 3 deletion; False = raised again.
  virtual bool GererException(uint8_t, const Exception&) { return false; }
  virtual void SignalerSuppressionImpossible(TListeSelec* AListe, const TypeRangs& ARangs);
  virtual bool ValiderSurDoubleClic(TListeSelec*) { return false; }
  virtual bool ConfirmerSuppression(TListeSelec*, const TypeRangs&) { return false; }
  virtual void Supprimer(TListeSelec*, const TypeRangs&) {}
  virtual bool PeutSupprimer(TListeSelec* AListe, const TypeRangs& ARangs, std::string& AMessage);
  // A drag (AControle) starts from the list at AOrigine: whether it may go on.
  virtual bool PeutGlisser(TListeSelec* AListe, TDragControlTremalin* AControle, const TypeCoordListeSelec& AOrigine);
  // A drag of the list's rows moves over the list (after the list decided whether it may drop).
  virtual void SurInfosGlisser(TListeSelec*, TDragControlTremalin* /*AControle*/, TDragStateListe /*AEtat*/,
                               const TypeCoordListeSelec& /*AOrigine*/, const TypeCoordListeSelec& /*ADestination*/) {}
  virtual std::string GetLibelleGlisser(TListeSelec*, const TypeCoordListeSelec&) { return {}; }
  // After a drop of the list's rows on the list, whatever it came to.
  virtual void ApresDepot(TListeSelec*, TDragControlTremalin* /*AControle*/, TDropTargetInfo /*ACible*/,
                          const TypeCoordListeSelec& /*AOrigine*/, const TypeCoordListeSelec& /*ADestination*/) {}
  virtual bool PeutDeplacer(TListeSelec*, TypeCoordListeSelec&, TypeCoordListeSelec&, bool /*AParGlisser*/) { return true; }
  // Moves the row; its new row, negative when not moved.
  virtual int32_t Deplacer(TListeSelec*, const TypeCoordListeSelec&, const TypeCoordListeSelec&) { return -1; }
  virtual void GetLignesVoisines(TListeSelec*, int32_t ARang, int32_t& APrecedente, int32_t& ASuivante) {
    APrecedente = ARang - 1;
    ASuivante = ARang + 1;
  }
  // Incremental search: the row found, -1 none, -2 the list searches.
  virtual int32_t Rechercher(TListeSelec*, const std::string&) { return -2; }
  virtual std::string GetTexteRecherche(TListeSelec* AListe, int32_t AColonne, int32_t ARang) {
    return GetTexteCellule(AListe, AColonne, ARang);
  }
  virtual void SurTri(TListeSelec*, int32_t, int32_t) {}
  virtual bool AutoriserTri(TListeSelec*, int32_t, TPoint) { return true; }
  // A row was checked: every other checked row answering False is unchecked.
  virtual bool SontCompatibles(TListeSelec*, int32_t /*ARangCoche*/, int32_t /*ARang*/) { return true; }
  virtual std::string GetTexteCellule(TListeSelec*, int32_t, int32_t) { return {}; }
  virtual bool GetOptionsAffichageCellule(TListeSelec*, int32_t, int32_t, TypeOptionsAffichageCellule&) { return true; }
  virtual std::string GetTexteLigneBas(TListeSelec*, int32_t, int32_t, TypeOptionsAffichageCellule&) { return {}; }
  virtual TImage* GetImageCellule(TListeSelec*, int32_t, int32_t, TypeOptionsAffichageImageCellule&) { return nullptr; }
  virtual TypeInfoChar GetInfoCharCellule(TListeSelec*, int32_t, int32_t, TypeOptionsAffichageImageCellule&) { return {}; }
  virtual void ApresDessinCellule(TListeSelec*, int32_t, int32_t, const TypeOptionsAffichageCellule&, TCanvas*,
                                  const TRect&) {}
  // With cSelecAvecDocumentHtml, the document shown in an HTML cell (owned by the provider).
  virtual THtmlDocument* GetDocumentHtml(TListeSelec*, int32_t, int32_t) { return nullptr; }
  // The mouse was released on a node of an HTML cell (AColonne, ARang).
  virtual void SurClicNoeudHtml(TListeSelec*, int32_t /*AColonne*/, int32_t /*ARang*/, TAbstractInfoColonne*,
                                const std::vector<THtmlBlock*>& /*ABlocs*/, const std::vector<THtmlInLine*>& /*AInlines*/) {}
  // A link of an HTML cell is about to be followed; AExecuter False keeps it shut.
  virtual void AvantNavigationHtml(TListeSelec*, int32_t /*AColonne*/, int32_t /*ARang*/, THtmlInLine* /*ALien*/,
                                   bool& /*AExecuter*/) {}
  // The list dropped the cell controls it had been given (scrolling, resizing, new row heights).
  virtual void ApresNettoyageControles(TListeSelec*) {}
  // The cells of the fixed bottom rows (ALigne from 0).
  virtual TImage* GetImageLigneBas(TListeSelec*, int32_t, int32_t, TypeOptionsAffichageImageCellule&) { return nullptr; }
  virtual void ApresDessinLigneBas(TListeSelec*, int32_t, int32_t, const TypeOptionsAffichageCellule&, TCanvas*,
                                   const TRect&) {}
  virtual std::string GetHintLigneBas(TListeSelec*, int32_t, int32_t) { return {}; }
  virtual void SurDoubleClicLigneBas(TListeSelec*, int32_t, int32_t, const TRect&) {}
  virtual std::string GetLibelleTitre(TListeSelec*, int32_t, TypeLigneTitre) { return {}; }
  virtual std::string GetLibelleTitreSecondaire(TListeSelec*, int32_t, TypeLigneTitre) { return {}; }
  virtual bool GetOptionsAffichageTitre(TListeSelec*, TypeLigneTitre, int32_t, TypeOptionsAffichageTitre&) { return true; }
  virtual TImage* GetImageTitre(TListeSelec*, int32_t, TypeLigneTitre, TypeOptionsAffichageImageTitre&) { return nullptr; }
  virtual TypeInfoChar GetInfoCharTitre(TListeSelec*, int32_t, TypeLigneTitre) { return {}; }
  virtual void ApresDessinTitre(TListeSelec*, TypeLigneTitre, int32_t, TCanvas*, const TRect&) {}
  // Painting over a cell (the overlay); ARafraichir asks for the overlay to be painted again.
  virtual void DessinerSurcouche(TListeSelec*, int32_t, int32_t, const TRect&, TCanvas*, bool /*ASurLigneCreation*/,
                                 bool& /*ARafraichir*/) {}
  virtual bool EstLectureSeule(TListeSelec*, int32_t, int32_t) { return false; }
  virtual bool EstCocheVerrouillee(int32_t) { return false; }
  // The hint of a cell; AForcer shows it even when the text fits.
  virtual std::string GetHintCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang, bool& AForcer);
  virtual std::string GetHintTitre(TListeSelec*, int32_t, TypeLigneTitre) { return {}; }
  virtual int32_t GetHauteurLigne(TListeSelec* AListe, int32_t ARang);
  virtual bool AjusterLargeurColonne(int32_t) { return true; }
  // Whether the choice may be validated: by default when the user changed something.
  virtual bool EstValidable(TListeSelec* AListe, const TypeEnsembleRangs& ASelection, const TypeEnsembleRangs& ADecoches);
  virtual bool EstCandidatRecherche(TListeSelec*, int32_t) { return true; }
  virtual void SurRechercheTrouvee(TListeSelec*, int32_t) {}
};

// Shows rows; validation always succeeds; nothing can be edited. Its Charger takes nothing, so the
// row count and sets the attaching code gave stay.
class TContenuSelecSimple : public TContenuSelec {
 public:
  using TContenuSelec::TContenuSelec;
  bool Valider(TListeSelec*, const TypeRangs&, const TypeRangs&) override { return true; }
  bool Charger(TListeSelec*, TypeRangs&, TypeRangs&, int32_t&, bool) override { return true; }
  bool EstLectureSeule(TListeSelec*, int32_t, int32_t) override { return true; }
};

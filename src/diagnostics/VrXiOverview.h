#pragma once
// The table viewer, "Contenu de la table xi": the content of the Xi table behind a list, one column
// per field, sorted, grouped and filtered by each field's kind; its selected article found back in
// the list it came from. Opened by every list's table-viewer button through the factory registered
// at start (RecenserInstanciateurVisualisateurTableAffXi).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "diagnostics/VrXiTableOverview.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrPopupMenu.h"
#include "forms/VrSmartSearch.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "list/I_FicheVisuTableAff.h"
#include "list/VrSkinListe.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrXiOverview_RS_Titre, "Contenu de la table xi");
RESOURCESTRING(VrXiOverview_RS_PasDIndex,
               "Il n'y a aucun index affichage défini dans la TXiTableAffListe : utiliser SetChamps ou SetIndexAffichage "
               "depuis la table pour en déclarer un.\r\n\r\nLa liste se sert de l'index affichage pour\r\n"
               "- résoudre les rangs/numéros\r\n- translater la sélection sur changement de tri\r\n"
               "- fiabiliser la sélection sur des opérations de stats/export/recherche\r\n"
               "- proposer des commandes de clavier plus précises");
RESOURCESTRING(VrXiOverview_RS_AnnulerFiltrage, "Annuler filtrage");
RESOURCESTRING(VrXiOverview_RS_RechercherDansListe, "Rechercher et trouver dans liste appelante");
RESOURCESTRING(VrXiOverview_RS_DeclarerIndex,
               "Il faut déclarer un index affichage (SetChamps ou SetIndexAffichage) pour bénéficier de la résolution "
               "numéro/rang");
RESOURCESTRING(VrXiOverview_RS_ArticleNonVisible, "L'article n'est pas visible dans la liste");
RESOURCESTRING(VrXiOverview_RS_PasDInterfaceur, "La table d'affichage de cette liste n'implémente pas IInterfaceurListe");
RESOURCESTRING(VrXiOverview_RS_PasDeXi, "Attention ! FXi de l'interfaceur n'est pas assigné !");
RESOURCESTRING(VrXiOverview_RS_ReelInvalide, "'%s' n'est pas une valeur à virgule flottante correcte");
RESOURCESTRING(VrXiOverview_RS_EntierInvalide, "'%s' n'est pas une valeur entière correcte");

// The filter operators of the column menu.
enum class TypeOperateurFiltre : uint8_t {
  ofEgal, ofSuperieur, ofSuperieurOuEgal, ofDifferent, ofInferieurOuEgal, ofInferieur,
  ofContient, ofNeContientPas, ofContientStrict, ofNeContientPasStrict
};
// The operator's menu caption ("=", ">", ..., "NOT Contains (Case sensitive)").
[[nodiscard]] const char* LibelleOperateurFiltre(TypeOperateurFiltre AOperateur);
// Whether the operator is offered for a field of this kind (order operators on reals and integers,
// text operators on the others, "=" and "<>" everywhere).
[[nodiscard]] bool OperateurPropose(TypeOperateurFiltre AOperateur, TypeAffichable AType);

class TFicheVisuTableXi;
class TXiOverview;

// The viewer's display table: the source table's content, with the row provider of the list it came
// from, which tells the grouping level of each source article.
class TTableAffDebug : public TAffichageTableXi {
 public:
  explicit TTableAffDebug(const IPtr<xi::IInterfaceurListe>& AInterfaceurSource) : FInterfaceurSource(AInterfaceurSource) {}
  // The source list's grouping information of the article behind a row; false without a row
  // provider, or when the provider has none for it.
  bool InfoCumulSource(uint32_t ANumero, xi::TypeInfoCumul& AInfo);

 private:
  IPtr<xi::IInterfaceurListe> FInterfaceurSource;
};

// A column of the viewer: a field of the source table, whose cells take, on the rows of the source
// list's grouping articles above its deepest level, the background the source list gives that level.
class TInfoColonneDebug : public TInfoColXi {
 public:
  TInfoColonneDebug(TTableAffDebug& ATable, int32_t AChamp, TXiOverview& AVue)
      : TInfoColXi(ATable, AChamp), FAffichageXi(ATable), FVue(AVue) {}
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState& AEtat, TypeInfosCell& ACell) override;

 private:
  TTableAffDebug& FAffichageXi;
  TXiOverview& FVue;
};

class TXiOverview : public TVrSkinForm {
 public:
  // Loads the source table (the row provider's) into the viewer; AHandler finds an article back in
  // the calling list. Modeless: shown at once, with the search command; otherwise shown modally.
  TXiOverview(TComponent* AOwner, TPoint APosition, xi::TCustomXi& ASource,
              const IPtr<xi::IInterfaceurListe>& AInterfaceur, const IPtr<IHandlerEventFicheVisuTableAff>& AHandler,
              bool ANonModale, TVrCustomSkinListe* AListeSource = nullptr);
  ~TXiOverview() override;
  // The list the viewer was opened from (null when none, or once it is gone): its grouping rows
  // keep their level's colour here.
  [[nodiscard]] TVrCustomSkinListe* ListeSource() const { return FListeSource; }

  [[nodiscard]] TTableAffDebug& Table() { return *FTable; }
  [[nodiscard]] TVrSkinListe& Liste() { return *ListeValeurs; }
  [[nodiscard]] IFicheVisuTableAff* Fiche() const;

  // The list's column ACol (from 1) sorts the table.
  void TrierSurColonne(int32_t ACol);
  // Adds or removes grouping by the field.
  void BasculerGroupement(int32_t AChamp);
  // Marks filtered every data row of the field that does not satisfy the operator against the
  // entered text. A real or integer field reads the text as such ("." stands for the decimal
  // separator) and raises EConvertError otherwise; a blank text changes nothing.
  void AppliquerFiltre(int32_t AChamp, TypeOperateurFiltre AOperateur, const std::string& ATexte);
  // "Annuler filtrage": every row shown again, the search panel hidden.
  void AnnulerFiltrage();
  // The distinct texts of the field over all data rows, sorted.
  [[nodiscard]] std::vector<std::string> Candidats(int32_t AChamp);
  // Selects the viewer's row of a source article and scrolls it into view.
  void SelectionnerArticle(uint32_t ANumeroDistant);
  // "Rechercher et trouver dans liste appelante": the first selected row's article selected in the
  // calling list; false (after its message) without display index or when the list cannot show it.
  bool TrouverDansListeAppelante();
  // The source article of the first selected row (0: none).
  [[nodiscard]] uint32_t ArticleDeLaSelection();
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // The column menu, before it shows for a field: the grouping tick, the operators of its kind.
  void PreparerMenuColonne(int32_t AChamp);
  // An operator of the column menu: the filter entry shows, offering the field's texts.
  void ChoisirOperateur(TypeOperateurFiltre AOperateur);
  // The filter entry's text applied with the chosen operator on the menu's field.
  void ValiderFiltre();
  // The list's pop-up menu, before it shows: the search command only on a selected article.
  void PreparerMenuListe();
  [[nodiscard]] TMenuItem* MenuOperateur(TypeOperateurFiltre AOperateur) const {
    return FMenusOperateurs[static_cast<size_t>(AOperateur)];
  }

  // The last offset from the owner of a viewer, shared by all ("none" at start: -65535, -65535).
  static TPoint& DernierDecalage();

  TVrPopupMenu* PopupMenuCols = nullptr;
  TMenuItem* MnuGroupBy = nullptr;
  TVrSmartSearch* EdFilter = nullptr;
  TVrPopupMenu* MenuListe = nullptr;
  TMenuItem* MnuRechercherDansListe = nullptr;

  TVrLabel* LBlPasDIndex = nullptr;
  TVrSkinListe* ListeValeurs = nullptr;
  TVrSkinPanel* PanelSearch = nullptr;
  TVrButton* BtnCancelFilter = nullptr;
  TVrLabel* LblFiltre = nullptr;

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  void Disposer();
  TPoint OrigineProprietaire() const;
  std::unique_ptr<TTableAffDebug> FTable;
  IPtr<IHandlerEventFicheVisuTableAff> FHandler;
  IPtr<TFicheVisuTableXi> FFiche;
  bool FNonModale;
  std::array<TMenuItem*, 10> FMenusOperateurs{};
  TVrCustomSkinListe* FListeSource = nullptr;
  int32_t FChampMenu = -1;
  TypeOperateurFiltre FOperateur = TypeOperateurFiltre::ofEgal;
};

// The factory the lists use (registered at start; nil answers after a message).
class TInstanciateurVisualisateurTableAffXi : public TObjetInterfacable, public virtual IInstanciateurFicheVisuTableAff {
 public:
  TInstanciateurVisualisateurTableAffXi() : TObjetInterfacable(true) {}
  IPtr<IFicheVisuTableAff> CreerFiche(TVrCustomSkinListe* AListe, TPoint APosition,
                                      const IPtr<xi::IInterfaceurListe>& AInterfaceur,
                                      const IPtr<IHandlerEventFicheVisuTableAff>& AHandler, bool AModifiable) override;
};

// Registers the factory (nil-safe to call again); RetirerInstanciateur... removes it.
void RecenserInstanciateurVisualisateurTableAffXi();
void RetirerInstanciateurVisualisateurTableAffXi();

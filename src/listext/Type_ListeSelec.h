#pragma once
// What callers and hosting windows know of a selection list without knowing its frame: the
// options, the check states of a row, the cell coordinate, the cell-button record, the list seen
// from outside (IListeSelec) and the window that hosts one (IContainerListeSelec).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/GenericsEnsemble.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "list/TypesListeTremalin.h"
#include "platform/rtl/Interface.h"

class TListeSelec;
class TVrPopupMenu;

// The options of a selection list, in the order of their bits.
enum TypeOptionListeSelec : uint8_t {
  cSelecAvecMultiSelection,         // 0
  cSelecAvecCheck,                  // 1
  cSelecAvecLigneNouveau,           // 2
  cSelecCentrer,                    // 3
  cSelecSansSeparateurColonne,      // 4
  cSelecSansParseur,                // 5
  cSelecEditableDoubleClic,         // 6
  cSelecEditableCrayon,             // 7
  cSelecEditionPure,                // 8
  cSelecSupprPoubelle,              // 9
  cSelecSupprAvecInfoFantome,       // 10
  cSelecSupprSansInfoFantome,       // 11
  cSelecDropAvecInfoFantome,        // 12
  cSelecSansColorierSelection,      // 13
  cSelecSelectionCellule,           // 14
  cSelecToujoursValidable,          // 15
  cSelecSelectionVideNonValidable,  // 16
  cSelecItererCreation,             // 17
  cSansAjusterLargeurAuto,          // 18
  cSelecLectureSeule,               // 19
  cSelecSansScrollBars,             // 20
  cSelecAvecBoutonsFleches,         // 21
  cSelecSansBoutonRecherche,        // 22
  cSelecAvecColonnesManuelles,      // 23
  cSelecAdapterHauteurLignes,       // 24
  cSelecSansCocheGenerale,          // 25
  cSelecAvecDocumentHtml,           // 26
  cSelecParseurSurColonneDeTri,     // 27
};
inline constexpr int KNombreOptionsListeSelec = 28;

// A set of options held in one 32-bit word, bit n for option n (the stored form).
class TypeOptionsListeSelec {
 public:
  constexpr TypeOptionsListeSelec() = default;
  constexpr TypeOptionsListeSelec(std::initializer_list<TypeOptionListeSelec> AOptions) {
    for (TypeOptionListeSelec o : AOptions) FMot |= Bit(o);
  }
  static constexpr TypeOptionsListeSelec DepuisMot(uint32_t AMot) {
    TypeOptionsListeSelec r;
    r.FMot = AMot & ((1u << KNombreOptionsListeSelec) - 1);
    return r;
  }
  [[nodiscard]] constexpr uint32_t Mot() const { return FMot; }
  [[nodiscard]] constexpr bool Contient(TypeOptionListeSelec AOption) const { return (FMot & Bit(AOption)) != 0; }
  // Any of the options.
  [[nodiscard]] constexpr bool ContientUne(TypeOptionsListeSelec AOptions) const { return (FMot & AOptions.FMot) != 0; }
  constexpr void Inclure(TypeOptionListeSelec AOption) { FMot |= Bit(AOption); }
  constexpr void Exclure(TypeOptionListeSelec AOption) { FMot &= ~Bit(AOption); }
  [[nodiscard]] constexpr bool EstVide() const { return FMot == 0; }
  constexpr bool operator==(const TypeOptionsListeSelec&) const = default;

 private:
  static constexpr uint32_t Bit(TypeOptionListeSelec AOption) { return 1u << static_cast<unsigned>(AOption); }
  uint32_t FMot = 0;
};

// The check state of a row. Only cEtatCoche counts as chosen; every state but cEtatDecoche counts
// when the list tells whether anything is chosen.
enum TypeEtatCoche : uint8_t { cEtatDecoche, cEtatCoche, cEtatMixte, cEtatPseudoCoche, cEtatPseudoMixte };

// A cell: content column, then content row.
struct TypeCoordListeSelec {
  int32_t Colonne = 0;
  int32_t Rang = 0;
  static constexpr TypeCoordListeSelec Create(int32_t AColonne, int32_t ARang) { return {AColonne, ARang}; }
  constexpr bool operator==(const TypeCoordListeSelec&) const = default;
};

enum TypeGenreBoutonCellule : uint8_t { GB_Action, GB_Parametre, GB_Popup, GB_Autre };

// A button drawn inside a cell or a title.
struct TypeBoutonCellule {
  std::string Nom;
  std::string Image5Etats;  // name of a five-state image
  TypeGenreBoutonCellule GenreBouton = GB_Action;
  TypeInfoChar InfoChar;  // a glyph of the symbol font
  uint16_t SarpFont = 0;
  TVrPopupMenu* PopupMenu = nullptr;  // not owned
  bool Btn3Pts = false;               // an ellipsis button
  std::string Hint;
  std::function<void(void* Sender)> OnClick;
  TPicTextPosition Pos = ptpLeftPicCenterTxt;
};

enum TypeAffichageCellule : uint8_t { caa_Standard, caa_Shade, caa_Total, caa_Deactivated, caa_Cumul, caa_Couleur };
using TypeLigneTitre = int32_t;

using TypeRangs = std::vector<int32_t>;
using TypeEnsembleRangs = TypeEnsemble<int32_t>;

// The list seen from outside.
class IListeSelec : public virtual IInterface {
 public:
  VR_INTERFACE(IListeSelec, "{B3956FC4-6E94-41CB-AEAC-12AEC2F420EA}");
  // The chosen rows, ascending.
  virtual TypeRangs GetRangsSelectionnes() = 0;
  // Makes the chosen rows equal to ARangs, through the check rules.
  virtual void SetRangsSelectionnes(const TypeRangs& ARangs) = 0;
  // The rows that row actions (edit, delete) apply to.
  virtual TypeRangs GetRangsCourants() = 0;
  virtual bool EstSelectionNonVide() = 0;
  // The rows the provider declares selectable for the current column.
  virtual TypeRangs GetRangsSelectionnables() = 0;
  virtual TypeEnsembleRangs GetSelection() = 0;
  virtual TypeEnsembleRangs GetDecoches() = 0;
  virtual std::vector<TypeCoordListeSelec> GetCellulesSelectionnees() = 0;
  virtual void SelectionnerRangs(const TypeRangs& ARangs) = 0;
  virtual bool EstValidable() = 0;
  virtual TListeSelec* GetListe() = 0;
};

// What a validation attempt came to.
enum TypeResultatValidation : uint8_t { rvRecharge = 0, rvRienACharger = 2, rvValide = 3 };
// A request the list carried out.
enum TypeRequeteTraitee : uint8_t { rtCreation = 0, rtModification = 1, rtSuppression = 2, rtDeplacement = 3 };
// The row given with a deletion or a move.
inline constexpr int32_t KRangRequeteSansLigne = static_cast<int32_t>(0x80000000u);

// The window that hosts a list; the list calls it with its own IListeSelec.
class IContainerListeSelec : public virtual IInterface {
 public:
  VR_INTERFACE(IContainerListeSelec, "{2A5C2E56-5A7A-4A8D-9EF5-3946E80FCB84}");
  // The choice changed: the window re-evaluates its validate command from EstValidable.
  virtual void ActualiserValidation(IListeSelec* AListe) = 0;
  virtual void SurFinValidation(IListeSelec* AListe, uint8_t AResultat) = 0;
  virtual void SurRequeteTraitee(IListeSelec* AListe, uint8_t AGenre, int32_t ARang) = 0;
  // An edit, creation, deletion or drag starts (True) or ends (False).
  virtual void SetEditionEnCours(IListeSelec* AListe, bool AEnCours) = 0;
  // The list asks for room (its preferred size).
  virtual void AjusterTaille(IListeSelec* AListe, int32_t ALargeur, int32_t AHauteur) = 0;
};

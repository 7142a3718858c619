#pragma once
// The options list, "Configuration": the options of one or more options wrappers, one row per
// option (identifier, description, type, value, whether it holds its default) under a group row
// per wrapper. A value is edited in place (a Boolean flips, the other kinds go through the typed
// value dialog), options are put back to their defaults, the options files saved or deleted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/OptionsWrapper.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrPopupMenu.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "list/VrSkinListe.h"
#include "platform/rtl/ResourceString.h"
#include "xi/XiTableAffListe.h"

RESOURCESTRING(VrFicParametrageTremalin_RS_Titre, "Configuration");
RESOURCESTRING(VrFicParametrageTremalin_RS_Ok, "Ok");
RESOURCESTRING(VrFicParametrageTremalin_RS_Annuler, "Annuler");
RESOURCESTRING(VrFicParametrageTremalin_RS_ValeursParDefaut, "Réinitialiser les valeurs par defaut [DEPLOYES]");
RESOURCESTRING(VrFicParametrageTremalin_RS_Sauvegarder, "Sauvegarder");
RESOURCESTRING(VrFicParametrageTremalin_RS_SupprimerSauvegarde, "Supprimer sauvegarde");
RESOURCESTRING(VrFicParametrageTremalin_RS_HintSauvegarder, "Sauvegarder les options");
RESOURCESTRING(VrFicParametrageTremalin_RS_Fermer, "Fermer");
RESOURCESTRING(VrFicParametrageTremalin_RS_Exemple, "Exemple");
RESOURCESTRING(VrFicParametrageTremalin_RS_JeuxDeTests, "Jeux de tests");
RESOURCESTRING(VrFicParametrageTremalin_RS_ValeurParDefaut, "Valeur par défaut");
RESOURCESTRING(VrFicParametrageTremalin_RS_Selection, "%d / %d");

enum class TypeColonneListe : uint8_t { colId, colProp, colDesc, colType, colVal, colDefault };

namespace parametrage {
// One row: a wrapper's group row (FEstGroupe) or an option (FIdxWrapper in its wrapper, FIndexWrapper
// in the window's list of wrappers). FPereBackup is an option's group row; FNumeroPere its parent
// now: the group row in grouped mode, none (a top-level row) in flat mode.
VR_ENREGISTREMENT(TypeOption, (int32_t, FChampTri), (bool, FVisible), (uint32_t, FPereBackup), (uint32_t, FNumeroPere),
                  (bool, FEstDeploye), (bool, FEstGroupe), (int32_t, FIdxWrapper), (int32_t, FIndexWrapper),
                  (bool, FDefault), (std::string, FProp), (std::string, FDesc), (std::string, FType),
                  (std::string, FVal));
}  // namespace parametrage
using parametrage::TypeOption;

class TTableAffOptions : public xi::TXiTableAffListe<TypeOption> {
 public:
  TTableAffOptions();
  int32_t Comparer(const TypeOption& A, const TypeOption& B) override;
  void RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeOption& E) override;
  // Group rows show only in grouped mode.
  bool EstAffichable(const TypeOption& E) override { return Groupe || !E.FEstGroupe; }
  TypeColonneListe ColonneTri = TypeColonneListe::colProp;
  // Rows grouped under their wrapper (True), or every option at the top level.
  bool Groupe = true;
};

class TVrFicheParametrageTremalin : public TVrSkinForm, public TObjetInterfacable, public IOptionSaisiesDiverses {
 public:
  // AAppliquerImmediatement: edits reach the bound data at once; the window then owns the wrappers.
  TVrFicheParametrageTremalin(TComponent* AOwner, std::vector<TOptionsWrapper*> AWrappers, bool AAppliquerImmediatement,
                              bool AAvecExemple = false);
  ~TVrFicheParametrageTremalin() override;

  // ---- IOptionSaisiesDiverses: the typed value dialog, centred on the list ----
  bool SaisirValeur(TypeValeurProp& AValeur, const std::string& ATitre, intptr_t AParametre,
                    const std::vector<std::string>& ANoms, int32_t AMinOrdinal) override;

  // Fills the table from the wrappers' current values.
  void Remplir();
  // The table's row of option AOption of wrapper AWrapper (0: none).
  [[nodiscard]] uint32_t LigneOption(int32_t AWrapper, int32_t AOption);
  [[nodiscard]] TypeOption Ligne(uint32_t ANumero);
  // The edit of a cell: the "Défaut" column puts the option back to its default, the others edit it.
  void EditerCellule(uint32_t ANumero, TypeColonneListe AColonne);
  void RetablirDefaut(uint32_t ANumero);
  // "Réinitialiser les valeurs par defaut [DEPLOYES]": every option of every wrapper.
  void ValeursParDefaut();
  void Sauvegarder();
  void SupprimerSauvegarde();
  // "Valeur par défaut" of the pop-up menu: every selected option.
  void ValeursParDefautSelection();
  // The list's level button: grouped and flat modes in turn.
  void BasculerGroupement();
  [[nodiscard]] bool EstGroupe() const { return FTable->Groupe; }
  // "Exemple": the sample options in a modal window of their own, applied on OK.
  void OuvrirExemple();
  // The information line: the current row's wrapper, the selected and option rows counted.
  void AfficherInfos();
  // The column widths spread over the list's width.
  void RepartirLargeurs();

  // A screen narrower than the window shrinks it to the screen: the list scrolls and spreads its
  // columns itself, the window never takes scroll bars.
  void AutoriserAscenseurs(bool& AAutoriser) override { AAutoriser = false; }

  [[nodiscard]] TTableAffOptions& Table() { return *FTable; }
  [[nodiscard]] bool AppliquerImmediatement() const { return FAppliquerImmediatement; }

  TVrSkinListe* ListeParam = nullptr;
  TVrSkinPanel* PanelBouton = nullptr;
  TVrButton* BtnFermer = nullptr;
  TVrButton* BtnAnnuler = nullptr;
  TVrSkinPanel* PanelValeursParDefaut = nullptr;
  TVrButton* BtnValeursParDefaut = nullptr;
  TVrButton* BtnSave = nullptr;
  TVrButton* BtnDelete = nullptr;
  TVrButton* BtnDemo = nullptr;
  TVrPopupMenu* PopUpListe = nullptr;
  TMenuItem* CmdValeurParDefaut = nullptr;

 private:
  void RemplirTextes(uint32_t ANumero);
  void Appliquer(int32_t AWrapper);
  std::vector<TOptionsWrapper*> FWrappers;
  bool FAppliquerImmediatement;
  std::unique_ptr<TTableAffOptions> FTable;
};

// The options of AWrappers in a modeless window owned by the main form that applies every change at
// once and owns the wrappers; "Exemple" shows with AAvecExemple.
TVrFicheParametrageTremalin* AfficherFicheParametrage(std::vector<TOptionsWrapper*> AWrappers, const std::string& ATitre,
                                                      bool AAvecExemple);
// The options of AWrapper, read from its file first, in a modal window; edits stay in the wrapper's
// values (the caller applies them on OK). Answers the modal result.
int ConfigurerOptions(TOptionsWrapper& AWrapper, const std::string& ATitre, bool AAvecExemple);

// "Options debug" of the launcher's internal menu opens the list of the launcher's options.
void RecenserAfficheurOptionsDebug();
void RetirerAfficheurOptionsDebug();

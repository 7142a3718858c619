#pragma once
// Saved column layouts of a list: what is kept per column (rank, width, second size, shown,
// allowed, editable, sort key) and per list (state, grouping levels), and the maker of columns the
// grid does not have yet. The column-settings utility a screen attaches to a grid (it provides the
// store and the known column names) is in I_UtilitaireAffichageColonne.h.
//
// Flags of a save or a load, by bit: 0 ranks, 1 widths, 2 shown, 3 allowed, 4 editable, 5 sort
// keys, 6 list state, 7 levels.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "list/I_UtilitaireAffichageColonne.h"
#include "platform/rtl/Interface.h"

class TAbstractInfoColonne;
class TTremalinListe;

using TypeOptionsColonnes = uint8_t;
inline constexpr TypeOptionsColonnes KColRangs = 1, KColLargeurs = 2, KColVisibles = 4, KColAutorisees = 8,
                                     KColEditables = 16, KColTris = 32, KColEtatListe = 64, KColNiveaux = 128;
inline constexpr TypeOptionsColonnes KColToutes = 0xFF;

// A sort key held for a column: its number (1 or 2) and, when known, its direction (+1 or -1).
struct TypeCleTriColonne {
  int32_t Numero = -1;
  std::optional<int8_t> Sens;
};

class IPersistanceColonnes : public virtual IInterface {
 public:
  VR_INTERFACE(IPersistanceColonnes, "{7C1E4B92-0D5A-4E61-9F3B-8A2D6C0E5B17}");
  // ---- writing (a save) ----
  // First call of a save: the resolution the widths are in, and what is saved.
  virtual void DebuterEcriture(int32_t APPI, TypeOptionsColonnes AFlags) = 0;
  virtual void DefinirRang(const std::string& ANom, int32_t ARang) = 0;
  virtual void DefinirLargeur(const std::string& ANom, int32_t ALargeur) = 0;
  virtual void DefinirLargeurMM(const std::string& ANom, int32_t ALargeurMM) = 0;
  virtual void DefinirVisible(const std::string& ANom, bool AVisible) = 0;
  virtual void DefinirAutorisee(const std::string& ANom, bool AAutorisee) = 0;
  virtual void DefinirEditable(const std::string& ANom, bool AEditable) = 0;
  // ANumero -1 when the column is no sort key (AEstCle False).
  virtual void DefinirCleTri(const std::string& ANom, bool AEstCle, int32_t ANumero, bool AAvecFournisseur,
                             int8_t ASens) = 0;
  virtual void DefinirEtatListe(int32_t AEtat) = 0;
  virtual void DefinirNiveaux(int32_t ANombre, int32_t ACourant) = 0;

  // ---- reading (a load); an empty answer means "not held" ----
  [[nodiscard]] virtual bool ConnaitColonne(const std::string& ANom) = 0;
  // The saved width converted to APPI.
  [[nodiscard]] virtual std::optional<int32_t> Largeur(const std::string& ANom, int32_t APPI) = 0;
  [[nodiscard]] virtual std::optional<int32_t> LargeurMM(const std::string& ANom) = 0;
  [[nodiscard]] virtual std::optional<bool> Autorisee(const std::string& ANom) = 0;
  [[nodiscard]] virtual std::optional<bool> Editable(const std::string& ANom) = 0;
  [[nodiscard]] virtual std::optional<int32_t> Rang(const std::string& ANom) = 0;
  [[nodiscard]] virtual std::optional<bool> Visible(const std::string& ANom) = 0;
  [[nodiscard]] virtual std::optional<TypeCleTriColonne> CleTri(const std::string& ANom) = 0;
  [[nodiscard]] virtual std::optional<int32_t> EtatListe() = 0;
  // The number of levels and the current level.
  [[nodiscard]] virtual std::optional<std::pair<int32_t, int32_t>> Niveaux() = 0;
};

// Makes the column of a name the grid does not have (not yet added to it); nil when it cannot.
class IInstanciateurInfoColonne : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurInfoColonne, "{C4A09E37-6F12-4B8D-93E5-1D7B2F0A8C46}");
  [[nodiscard]] virtual TAbstractInfoColonne* CreerColonne(const std::string& ANom,
                                                           const IPtr<IUtilitaireAffichageColonneStr>& AUtilitaire,
                                                           TTremalinListe* AListe) = 0;
};

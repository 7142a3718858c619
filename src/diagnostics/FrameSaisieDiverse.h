#pragma once
// A small frame that edits one value of a given kind with the control that suits it (numeric
// edit, text edit, combo box of value names, a column of check boxes for a set, date edit), and the
// modal dialog around it that the options list uses for every option that is not a Boolean.

#include <memory>
#include <string>
#include <vector>

#include "core/EncodageSetOf.h"
#include "core/SauvegardeurProprietes.h"
#include "forms/VrSkinPanel.h"

class TVrScrollBox;
class TVrComboBox;
class TVrEdit;
class TVrNumericEdit;
class TVrEditDateCalendar;
class TVrCheckBox;

// The kinds of value: 0 Integer, 1 Cardinal, 2 Int64, 3 real, 4 text, 5 set, 6 date and time.
enum TGenreSaisie : uint8_t { gsInteger, gsCardinal, gsInt64, gsReel, gsTexte, gsEnsemble, gsDateHeure };

class TFrameDeSaisieDiverse : public TVrSkinFrame {
 public:
  explicit TFrameDeSaisieDiverse(TComponent* AOwner);
  ~TFrameDeSaisieDiverse() override;
  static constexpr int KLargeurConception = 396;
  static constexpr int KHauteurConception = 96;
  static constexpr int KHauteurMax = 800;
  static constexpr int KMarge = 3;

  // Prepares the frame for AValeur (read as the kind's value; a set as its ATaille first bytes).
  void Initialiser(TGenreSaisie AGenre, const TypeValeurProp& AValeur, const std::vector<std::string>& ANomsValeurs,
                   int32_t AValeurMin, int32_t ATaille);
  // Writes the entered value into AValeur when it reads as a value of the kind; false otherwise
  // (AValeur untouched).
  [[nodiscard]] bool LireValeur(TypeValeurProp& AValeur) const;
  [[nodiscard]] bool AvecNomsValeurs() const { return !NomsValeurs.empty(); }

  // Runs the dialog (caption ACaption, centred on ACentrerSur when given): true when the user
  // confirmed with OK and the entry was valid; AValeur is written only then. An entry that does
  // not read as a value is refused with a message and the dialog stays open.
  [[nodiscard]] static bool Saisir(TypeValeurProp& AValeur, const std::string& ACaption, TControl* ACentrerSur,
                                   TGenreSaisie AGenre, const std::vector<std::string>& ANomsValeurs, int32_t AValeurMin,
                                   int32_t ATaille);

  TVrScrollBox* ScrollBoxSaisie = nullptr;
  TVrComboBox* ComboSaisie = nullptr;
  TVrEdit* EditChaine = nullptr;
  TVrNumericEdit* EditNumerique = nullptr;
  TVrEditDateCalendar* EditDate = nullptr;
  TGenreSaisie Genre = gsInteger;
  std::vector<std::string> NomsValeurs;
  int32_t ValeurMin = 0;
  TControl* ControleSaisie = nullptr;
  int32_t Taille = 0;
  std::vector<std::unique_ptr<TVrCheckBox>> CasesACocher;

 private:
  void EditKeyDown(TControl* ASender, uint16_t& AKey, TShiftState AShift);
  void Disposer();
};

// Maps the kind of an option's value to the frame's and runs the dialog; on true the new value is
// in AValeur. Booleans, sub-trees and blobs have no dialog (false).
[[nodiscard]] bool SaisirValeurPropriete(TypeValeurProp& AValeur, const std::string& ACaption, TControl* ACentrerSur,
                                         const std::vector<std::string>& ANomsValeurs, int32_t AValeurMin);

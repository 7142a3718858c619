#pragma once
// The correction dialog as other windows see it, its factory, and the counter record the multi-line
// entry hands its owner.
#include <cstdint>
#include <functional>
#include <string>

#include "core/ObjetInterfacable.h"
#include "platform/canvas/Geometrie.h"
#include "platform/rtl/Interface.h"

class TControl;

enum class TypeMemoFontColor : uint8_t { mfcDefault, mfcRed, mfcGreen, mfcBlue, mfcOrange, mfcGrayed };

struct TCountCharInfo {
  int32_t FTxtLength = 0;
  std::string FCaption;
  TypeMemoFontColor FCaptionClr = TypeMemoFontColor::mfcGrayed;
};
using TOnCountCharProc = std::function<void(TControl* ASender, const std::string& AText, TCountCharInfo& AInfos)>;

class ISpellRichEditDialog : public virtual IInterface {
 public:
  VR_INTERFACE(ISpellRichEditDialog, "{92E8971C-5710-4D1B-9466-C4FFFD6E81CD}");
  virtual void SetTexte(const std::string& ATexte) = 0;
  // The text cut to the advisory limit.
  virtual std::string GetTexte() = 0;
  virtual bool EstModifie() = 0;
  virtual void SetLongueurMaxAutorisee(int ALongueur) = 0;
};

// May the dialog close? (false: a silent check starts again from the top.)
using TOnFermerCorrecteur = std::function<bool(ISpellRichEditDialog& ADialogue)>;
using TOnErreurAffichee = std::function<void(ISpellRichEditDialog& ADialogue)>;

// Modes of the dialog: 0 a silent check (shown only when an error is found), 1 modal.
inline constexpr uint8_t ModeCorrecteurSilencieux = 0;
inline constexpr uint8_t ModeCorrecteurModal = 1;
// Alignments in the anchor: 0 start, 1 end, 2 centre.

class IInstanciateurSpellRichEditDialog : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurSpellRichEditDialog, "{2A6EE5C1-74F9-4F95-B31F-3E9C325E9847}");
  // Shows the dialog modally; true when it closed with OK, ANouveauTexte then holding its text.
  virtual bool AfficherCorrecteur(TControl* AControle, int ALongueurMax, const TRect& AAncre, uint8_t AAlignementH,
                                  uint8_t AAlignementV, const std::string& ATexte, std::string& ANouveauTexte,
                                  TOnCountCharProc AOnCountChar, TOnFermerCorrecteur AOnFermer,
                                  TOnErreurAffichee AOnErreurAffichee, uint8_t AMode) = 0;
  // While a dialog is shown: its text handed back in AAncienTexte and replaced. False otherwise.
  virtual bool EchangerTexte(const std::string& ATexte, std::string& AAncienTexte) = 0;
};

// Where the entries find the dialog's factory: the program's component-factory registry once the
// application installed it; nothing (no dialog) before.
using TFournisseurInstanciateurCorrection = std::function<IPtr<IInstanciateurSpellRichEditDialog>()>;
void DefinirFournisseurInstanciateurCorrection(TFournisseurInstanciateurCorrection AFournisseur);
[[nodiscard]] IPtr<IInstanciateurSpellRichEditDialog> InstanciateurCorrection();

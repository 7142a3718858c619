#pragma once
// The static text of the skinned windows with its visual presets: plain, main information (bold),
// dark band, warning (red, bold italic) and two hyperlink looks that underline under the pointer.
// The caption is its own hint, shown only when the caption does not fit.

#include <functional>
#include <string>

#include "platform/ui/StdCtrls.h"

enum class TypeLblStyle : uint8_t { lDefault, lHyperText, lBaseConnaissance, LMainInformation, lDark, lWarning };

using TOnHint = std::function<void(TControl* ASender, THintInfo& AInfo)>;

class TVrCustomLabel : public TLabel {
 public:
  explicit TVrCustomLabel(TComponent* AOwner);
  TypeLblStyle LblStyle() const { return FLblStyle; }
  void SetLblStyle(TypeLblStyle AStyle);
  // An explicit hint: the caption no longer replaces it.
  void SetHint(const std::string& AHint);
  bool HintAutomatique() const { return FHintAutomatique; }
  bool EstLien() const { return FLblStyle == TypeLblStyle::lHyperText || FLblStyle == TypeLblStyle::lBaseConnaissance; }
  bool Transparent = true;
  bool WordWrap = false;
  // DT_* alignment flags (DT_WORDBREAK wraps as WordWrap does).
  uint32_t Alignement = DT_LEFT;
  // Opened through the safe URL opener when a hyperlink label is clicked (empty: nothing).
  std::string Adresse;
  TOnHint OnHint;
  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint() override;
  void Click() override;

 private:
  void AppliquerStyle(bool AChaud);
  uint32_t FormatTexte() const;
  // The font colour the preset gave, so that a theme change recolours what the preset coloured.
  TColor FCouleurPreset = clNone;
  bool FPresetSombre = false;
  TypeLblStyle FLblStyle = TypeLblStyle::lDefault;
  bool FApplication = false;
  bool FChaud = false;
  bool FHintAutomatique = true;
};

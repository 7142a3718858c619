#pragma once
// The system's file-open dialog from a few plain parameters: a filter of descriptions and masks
// separated by "|", the folder of a first file, the classic open options.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ws/DialogueFichiers.h"

enum TOpenOption : uint8_t {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
  ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
  ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify,
  ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = uint32_t;
constexpr TOpenOptions OptionOuverture(TOpenOption AOption) { return 1u << AOption; }

class TVrDialogueFichiers {
 public:
  TVrDialogueFichiers() = delete;
  // The file types of a filter "Texte|*.txt|Tous|*.*": one per description and mask, in order; a
  // trailing description without a mask is dropped.
  static std::vector<TTypeFichier> TypesDuFiltre(const std::string& AFiltre);
  // The chooser's request for these parameters.
  static TDemandeFichiers Demande(const std::vector<std::string>& AFichiers, const std::string& AFiltre,
                                  const std::string& AExtensionDefaut, const std::string& ADossierDefaut,
                                  const std::string& ATitre, const std::string& ALibelleOk, TOpenOptions AOptions);
  // True when the user confirmed: AFichiers then holds the chosen paths; cancelled, it is unchanged.
  static bool ChoisirFichiers(std::vector<std::string>& AFichiers, const std::string& AFiltre,
                              const std::string& AExtensionDefaut, const std::string& ADossierDefaut,
                              const std::string& ATitre, const std::string& ALibelleOk, TOpenOptions AOptions);
};
